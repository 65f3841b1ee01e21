// The lookup data of text editors (incremental search and navigation over the lookup items) and
// the list box of their drop-downs.
#include <algorithm>
#include <array>

#include "editors/qvTextEdit.h"
#include "platform/forms/Forms.h"
#include "platform/os/Gdi.h"
#include "platform/rtl/Scopes.h"
#include "platform/rtl/SysUtils.h"

QJ_IMPLEMENT_CLASS(TqvCustomEditListBox)
QJ_IMPLEMENT_CLASS(TqvCustomTextEditLookupData)

// ---------------------------------------------------------------------------------------------
// TqvCustomEditListBox

TqvCustomEditListBox::TqvCustomEditListBox(TComponent* AOwner) : TqvCustomInnerListBox(AOwner) {
  // Owner drawing sends every row through MeasureItem and DrawItem below, so rows take their
  // height from GetItemHeight.
  SetStyle(lbOwnerDrawVariable);
  SetBorderStyle(bsNone);
}

// Returning false leaves the row to DrawItem's own painting; true skips it.
bool TqvCustomEditListBox::DoDrawItem(Integer, const TRect&, TOwnerDrawState) { return false; }

// All rows share one height: 8 rows of 16 pixels give 128.
Integer TqvCustomEditListBox::GetHeight(Integer ARowCount, Integer) { return ARowCount * GetItemHeight(-1); }

String TqvCustomEditListBox::GetItem(Integer AIndex) { return GetItems()->Get(AIndex); }

Integer TqvCustomEditListBox::GetItemHeight(Integer) { return GetStandardItemHeight(); }

Integer TqvCustomEditListBox::GetStandardItemHeight() {
  TCanvas* canvas = GetCanvas();
  canvas->SetFont(GetFont());
  return canvas->TextHeight("Wg");
}

bool TqvCustomEditListBox::IsVisible() { return HandleAllocated() && IsWindowVisible(GetHandle()); }

// The rows are empty placeholders; an unchanged count keeps the list as it is, else the rows are
// rebuilt inside one update.
void TqvCustomEditListBox::SetItemCount(Integer ACount) {
  TStrings* items = GetItems();
  if (items->GetCount() == ACount) return;
  TUpdateScope<TStrings> update(*items);
  items->Clear();
  for (Integer i = 0; i < ACount; ++i) items->Add(String());
}

// The owner is told even when the index did not change.
void TqvCustomEditListBox::SetItemIndex(Integer Value) {
  TqvCustomInnerListBox::SetItemIndex(Value);
  DoSelectionChanged();
}

void TqvCustomEditListBox::MakeItemIndexVisible() {
  if (!HandleAllocated()) return;
  const Integer index = GetItemIndex();
  // Selecting an item scrolls it into view, also the item selected already.
  if (index >= 0) SendMessage(GetHandle(), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void TqvCustomEditListBox::Click() {
  // The token tells whether the list survived the inherited click, whose handlers may free it;
  // only then is the selection reported.
  TAliveToken alive = AliveToken();
  inherited::Click();
  if (alive) DoSelectionChanged();
}

void TqvCustomEditListBox::DoSelectionChanged() {
  // The lookup data's handler copies the list's index into its highlighted row.
  SetScrollBarsParameters();
  if (OnSelectionChanged) OnSelectionChanged(this);
}

void TqvCustomEditListBox::MeasureItem(Integer, Integer& Height) { Height = GetItemHeight(-1); }

void TqvCustomEditListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  // The background is filled even for an index outside the rows; text gets a 2-pixel indent on the
  // side where reading starts.
  if (DoDrawItem(Index, Rect, State)) return;
  TCanvas* canvas = GetCanvas();
  canvas->FillRect(Rect);
  if (Index < 0 || Index >= GetItems()->GetCount()) return;
  const bool rightToLeft = UseRightToLeftAlignment();
  TRect r = Rect;
  if (rightToLeft)
    r.Right -= 2;
  else
    r.Left += 2;
  String text = GetItem(Index);
  UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  if (rightToLeft) flags |= DT_RIGHT | DT_RTLREADING;
  canvas->GetBrush()->SetStyle(bsClear);
  ::DrawText(canvas->GetHandle(), text.data(), Integer(text.size()), &r, flags);
  canvas->GetBrush()->SetStyle(bsSolid);
}

void TqvCustomEditListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TAliveToken alive = AliveToken();
  inherited::MouseMove(Shift, X, Y);
  // Hot tracking: without mouse capture, the row under the pointer becomes the selection; a
  // destroyed list is left alone.
  if (!alive || !HandleAllocated() || GetCapture() == GetHandle()) return;
  const Integer index = ItemAtPos({X, Y}, true);
  if (index >= 0 && index != GetItemIndex()) SetItemIndex(index);
}

bool TqvCustomEditListBox::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  // An unhandled wheel scrolls one line per configured line, 3 without a Mouse object, up for a
  // positive delta; it counts as handled only when the last scroll message returns 0, so zero
  // lines never do.
  if (inherited::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (!HandleAllocated()) return false;
  const Integer lines = Mouse ? Mouse->GetWheelScrollLines() : 3;
  LRESULT result = 1;
  for (Integer i = 0; i < lines; ++i)
    result = SendMessage(GetHandle(), WM_VSCROLL, WheelDelta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
  return result == 0;
}

void TqvCustomEditListBox::Dispatch(TMessage& Message) {
  inherited::Dispatch(Message);
  // The list paints its selection as focused without taking the focus.
  if (Message.Msg == CM_SHOWINGCHANGED && HandleAllocated() && GetShowing()) {
    TMessage focus{WM_SETFOCUS, 0, 0, 0};
    DefaultHandler(focus);
  }
}

// ---------------------------------------------------------------------------------------------
// TqvCustomTextEditLookupData

TqvCustomTextEditLookupData::TqvCustomTextEditLookupData(TPersistent* AOwner)
    : TqvInterfacedPersistent(AOwner), FOwner(As<TqvCustomTextEdit>(AOwner)) {
  // ListDestroyed runs when the list made in InitializeList is freed elsewhere, for instance with
  // its owner edit.
  FListWatch = MakeOwned<TqvFreeNotificator>(nullptr);
  FListWatch->OnFreeNotification = [this](TComponent* AComponent) {
    if (AComponent == FList) ListDestroyed();
  };
}

TqvCustomTextEditLookupData::~TqvCustomTextEditLookupData() {
  // The list may outlive this object, so its callback, which captures this, and the free
  // notification go first.
  if (FList) {
    FList->OnSelectionChanged = nullptr;
    FListWatch->RemoveFreeNotification(FList);
  }
  FListWatch.reset();
}

TqvCustomTextEditProperties* TqvCustomTextEditLookupData::GetProperties() const {
  return FOwner ? FOwner->GetProperties() : nullptr;
}

String TqvCustomTextEditLookupData::GetItem(Integer AIndex) {
  // Without an owner edit or its properties there are no items and no text.
  TqvCustomTextEditProperties* properties = GetProperties();
  return properties ? properties->GetLookupItems()->Get(AIndex) : String();
}

Integer TqvCustomTextEditLookupData::GetItemCount() {
  TqvCustomTextEditProperties* properties = GetProperties();
  return properties ? properties->GetLookupItems()->GetCount() : 0;
}

void TqvCustomTextEditLookupData::ListSelectionChanged(TObject*) {
  // The highlight lives in FItemIndex, apart from FCurrentKey, the chosen item.
  if (FList) FItemIndex = FList->GetItemIndex();
}

void TqvCustomTextEditLookupData::ItemsChanged() {
  if (FList) FList->SetItemCount(GetItemCount());
}

bool TqvCustomTextEditLookupData::ContainsText(const String& AText) {
  // A whole, case-insensitive match; an empty AText matches only an empty item.
  const String text = AnsiUpperCase(AText);
  for (Integer i = 0, count = GetItemCount(); i < count; ++i)
    if (AnsiUpperCase(GetItem(i)) == text) return true;
  return false;
}

String TqvCustomTextEditLookupData::GetDisplayText(const Variant& AKey) {
  // The key is an item index: null, empty or out of range give an empty text.
  if (VarIsNull(AKey) || VarIsEmpty(AKey)) return String();
  const Integer key = AKey.AsInteger();
  return key >= 0 && key < GetItemCount() ? GetItem(key) : String();
}

bool TqvCustomTextEditLookupData::Locate(String& AText, String& ATail, bool ANext, bool AResetWhenNotFound) {
  // A case-insensitive prefix search from the first item, or after the highlighted one with ANext,
  // without wrapping. With items Apple, Apricot, Banana and text ap, Apple matches: AText becomes
  // Ap, ATail ple and item 0 is selected; ANext from there finds Apricot.
  const Integer count = GetItemCount();
  if (count == 0) return false;
  const size_t length = AText.size();
  if (length > 0) {
    const String key = AnsiUpperCase(AText);
    // The locale's upper case of every byte, looked up once: the search runs on every keystroke.
    static const std::array<char, 256> upper = [] {
      std::array<char, 256> table{};
      for (Integer c = 0; c < 256; ++c) table[size_t(c)] = AnsiUpperChar(char(c));
      return table;
    }();
    auto startsWithKey = [&](const String& AItem) {
      if (AItem.size() < length) return false;
      for (size_t j = 0; j < length; ++j)
        if (upper[static_cast<unsigned char>(AItem[j])] != key[j]) return false;
      return true;
    };
    for (Integer i = (ANext ? FItemIndex : -1) + 1; i < count; ++i) {
      const String item = GetItem(i);
      if (!startsWithKey(item)) continue;
      AText = item.substr(0, length);
      ATail = item.substr(length);
      SetItemIndex(i);
      return true;
    }
  }
  // No match: a fixed list keeps its selection; other styles clear it on reset, for empty text
  // with no empty item, and always in esEdit style.
  TqvCustomTextEditProperties* properties = GetProperties();
  const TqvEditEditingStyle style = properties ? properties->GetEditingStyle() : esEdit;
  if (style != esFixedList &&
      (AResetWhenNotFound || (AText.empty() && !ContainsText(String())) || style == esEdit))
    SetItemIndex(-1);
  return false;
}

void TqvCustomTextEditLookupData::SetItemIndex(Integer AIndex) {
  // -1 means no item; other indexes outside the items are ignored. Both the chosen key and the
  // highlight take the index.
  if (AIndex < -1 || AIndex >= GetItemCount()) return;
  FCurrentKey = AIndex;
  SetListItemIndex(AIndex);
}

void TqvCustomTextEditLookupData::SetListItemIndex(Integer AIndex) {
  // The list's callback rewrites FItemIndex, so it is assigned last. For -1 the list first moves
  // to row 0, scrolling to the top before the highlight goes.
  if (AIndex < -1 || AIndex >= GetItemCount() || AIndex == FItemIndex) return;
  if (FList && GetItemCount() > 0) {
    if (AIndex == -1) FList->SetItemIndex(0);
    FList->SetItemIndex(AIndex);
  }
  FItemIndex = AIndex;
}

void TqvCustomTextEditLookupData::SetCurrentKey(const Variant& AKey) {
  // An out-of-range key leaves FCurrentKey as it was. The select event fires on a changed key, or
  // on the same key when the edit's text differs from the item; the lock marks the owner as
  // updating from the lookup meanwhile.
  const Integer oldKey = FCurrentKey;
  const Integer key = LookupKeyToIndex(AKey);
  SetItemIndex(key);
  TLockSwitchScope<TqvCustomTextEdit, &TqvCustomTextEdit::SetLookupUpdating> updating(FOwner);
  if (FCurrentKey == oldKey) {
    if (key >= 0 && key < GetItemCount() && FOwner && FOwner->InternalGetText() != GetItem(key)) DoSelectItem();
  } else {
    DoSelectItem();
  }
}

void TqvCustomTextEditLookupData::SelectItem() {
  // Commits the highlight; on an unchanged key the event is raised here too.
  if (FItemIndex == -1) return;
  const Integer oldKey = FCurrentKey;
  SetCurrentKey(FItemIndex);
  if (FCurrentKey == oldKey) DoSelectItem();
}

void TqvCustomTextEditLookupData::DoSelectItem() {
  if (FOnSelectItem) FOnSelectItem(this);
}

void TqvCustomTextEditLookupData::SynchronizeItemIndex() {
  // Moves the highlight to the first item the edit's text begins with, unless the text already
  // names it ignoring case; no match resets it, except in a fixed list.
  if (!FOwner) return;
  String text = FOwner->InternalGetText();
  if (AnsiSameText(text, GetDisplayText(FItemIndex))) return;
  String tail;
  Locate(text, tail, false, true);
}

void TqvCustomTextEditLookupData::Go(TqvEditLookupDirection ADirection, bool ACycle) {
  // Moves start at the highlight, else the chosen key; a page is the drop-down rows less one. With
  // 20 items and 8 rows, page down from 5 gives 12 and from 15 gives 19; page up from 5 gives 0,
  // and with ACycle from 0 gives 19.
  const Integer count = GetItemCount();
  if (count == 0) return;
  const Integer cur = FItemIndex != -1 ? FItemIndex : FCurrentKey;
  TqvCustomTextEditProperties* properties = GetProperties();
  const Integer rows = properties ? properties->GetDropDownRows() : 8;
  Integer target = cur;
  switch (ADirection) {
    case eldFirst: target = 0; break;
    case eldLast: target = count - 1; break;
    case eldNext:
      target = cur + 1;
      if (target == count) target = ACycle ? 0 : cur;
      break;
    case eldPrev:
      target = cur - 1;
      if (target < 0) target = ACycle ? count - 1 : cur;
      break;
    case eldPageUp:
      if (cur == -1) {
        target = ACycle ? count - 1 : -1;
      } else {
        target = cur - rows + 1;
        if (target < 0) target = ACycle && cur == 0 ? count - 1 : 0;
      }
      break;
    case eldPageDown:
      target = cur == -1 ? rows - 1 : cur + rows - 1;
      if (target >= count) target = ACycle ? (cur == count - 1 ? 0 : count - 1) : count - 1;
      break;
  }
  // With the drop-down shown and the text not updated at once, only the highlight moves and
  // scrolls into view; otherwise the target is chosen at once.
  if (FList && FList->IsVisible() && !(properties && properties->GetImmediateUpdateText())) {
    SetListItemIndex(target);
    FList->MakeItemIndexVisible();
  } else {
    SetCurrentKey(target);
  }
}

void TqvCustomTextEditLookupData::InitializeList(TWinControl* AParent) {
  // The list is made once, owned by the edit and watched for its destruction; without a list class
  // nothing is set up.
  if (!FList) {
    if (TqvCustomEditListBoxClass listClass = GetListBoxClass()) {
      FList = listClass->Create(FOwner);
      FListWatch->FreeNotification(FList);
    }
  }
  if (!FList) return;
  if (FOwner) {
    TqvCustomEditStyle* style = FOwner->GetStyle();
    FList->SetColor(style->GetColor());
    FList->SetFont(style->GetFont());
    FList->GetCanvas()->SetFont(style->GetFont());
  }
  FList->SetParent(AParent);
  FList->OnSelectionChanged = [this](TObject* Sender) { ListSelectionChanged(Sender); };
  FList->SetItemCount(GetItemCount());
  // The index goes to the list only once it has a window or a parent; the final sync aligns the
  // highlight with the edit's text.
  if (FList->HandleAllocated() || FList->GetParent()) FList->SetItemIndex(FItemIndex);
  FList->UpdateItemHeight();
  SynchronizeItemIndex();
}

bool TqvCustomTextEditLookupData::IsMouseOverList(const TPoint& AScreenPoint) {
  if (!FList || !FList->GetParent()) return false;
  // The list's bounds are in its parent's client coordinates.
  const TPoint p = FList->GetParent()->ScreenToClient(AScreenPoint);
  return FList->GetBoundsRect().Contains(p);
}

void TqvCustomTextEditLookupData::PositionList(const TRect& ABounds) {
  if (!FList) return;
  FList->SetBoundsRect(ABounds);
  // The highlight was set while the list had other rows (its first window, another popup size).
  FList->MakeItemIndexVisible();
}
