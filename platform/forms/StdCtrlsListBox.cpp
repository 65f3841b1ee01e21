// TCustomListBox over the "LISTBOX" window class; its items as a TStrings.
#include <algorithm>

#include "platform/forms/StdCtrls.h"
#include "platform/os/Gdi.h"
#include "platform/rtl/ClassesConsts.h"

// Keeps the list box's items in the list box window while a window exists, and in a saved string
// list (FSaveItems) before it exists or after it is destroyed. TListBoxStrings sends each TStrings
// call to one of three places: the OnData, OnDataObject and OnDataFind events for virtual styles,
// the saved list when there is no handle, or window messages. DestroyWnd copies the strings, their
// objects, the item index, the top index and the multi-selection into the save fields. CreateWnd
// replays them into the new window and resets those fields, so property setters that change window
// styles only need to call RecreateWnd. Owner drawing and selection notifications arrive through
// Dispatch as CN_ messages and end in DrawItem, MeasureItem, Changed and Click.
QJ_IMPLEMENT_CLASS(TCustomListBox)
QJ_IMPLEMENT_CLASS(TListBox)

namespace {

// Half a second between keys starts a new type-ahead search.
constexpr DWORD kAutoCompletePause = 500;

// Virtual styles are created as fixed owner-draw windows (see ListStyle), so they also take the
// single item height that LB_SETITEMHEIGHT sets from FItemHeight.
bool HasFixedOwnerHeight(TListBoxStyle Style) {
  return Style == lbOwnerDrawFixed || Style == lbVirtual || Style == lbVirtualOwnerDraw;
}

// Virtual styles add LBS_NODATA, so the window keeps only a count and no strings or item data;
// this is why every virtual read goes through the events. lbStandard and any other style get no
// extra bits.
DWORD ListStyle(TListBoxStyle Style) {
  switch (Style) {
    case lbOwnerDrawFixed: return LBS_OWNERDRAWFIXED;
    case lbOwnerDrawVariable: return LBS_OWNERDRAWVARIABLE;
    case lbVirtual:
    case lbVirtualOwnerDraw: return LBS_OWNERDRAWFIXED | LBS_NODATA;
    default: return 0;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The items: the window's strings and item data while there is a window, a string list before.

class TListBoxStrings : public TStrings {
  QJ_INLINE_CLASS(TListBoxStrings, TStrings)
 public:
  explicit TListBoxStrings(TCustomListBox* ListBox) : FListBox(ListBox) {}

  // A virtual list reports FCount as set by SetCount, not the window's own count.
  Integer GetCount() const override {
    if (FListBox->IsVirtual()) return FListBox->FCount;
    if (!FListBox->HandleAllocated()) return Saved()->GetCount();
    return static_cast<Integer>(Send(LB_GETCOUNT, 0, 0));
  }

  // Asks for the length first and allocates one extra character for the terminator that LB_GETTEXT
  // writes, then trims it. For "abc" the length is 3, the buffer holds 4, and the result is
  // resized back to 3. A negative error length is clamped to 0.
  String Get(Integer Index) const override {
    CheckIndex(Index);
    if (FListBox->IsVirtual()) return FListBox->DoGetData(Index);
    if (!FListBox->HandleAllocated()) return Saved()->Get(Index);
    auto length = static_cast<size_t>(std::max<LRESULT>(0, Send(LB_GETTEXTLEN, static_cast<WPARAM>(Index), 0)));
    String text(length + 1, '\0');
    Send(LB_GETTEXT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(length);
    return text;
  }

  TObject* GetObject(Integer Index) const override {
    CheckIndex(Index);
    if (FListBox->IsVirtual()) return FListBox->DoGetDataObject(Index);
    if (!FListBox->HandleAllocated()) return Saved()->GetObject(Index);
    // The window's per-item data holds the object pointer as an integer; SetItemData and AddObject
    // in CreateWnd store it the same way.
    return reinterpret_cast<TObject*>(Send(LB_GETITEMDATA, static_cast<WPARAM>(Index), 0));
  }

  void PutObject(Integer Index, TObject* AObject) override {
    CheckIndex(Index);
    // A virtual list has no per-item storage, so an object set here is dropped.
    if (FListBox->IsVirtual()) return;
    if (!FListBox->HandleAllocated()) {
      Saved()->PutObject(Index, AObject);
      return;
    }
    Send(LB_SETITEMDATA, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(AObject));
  }

  // The window has no message that replaces a string, so Put deletes the item and reinserts it
  // with its old object. Deleting can move or clear the selection, so the earlier item index is
  // restored if it is still in range.
  void Put(Integer Index, const String& S) override {
    CheckIndex(Index);
    if (FListBox->IsVirtual()) return;
    Integer selected = FListBox->GetItemIndex();
    TObject* object = GetObject(Index);
    Delete(Index);
    InsertObject(Index, S, object);
    if (selected >= 0 && selected < GetCount()) FListBox->SetItemIndex(selected);
  }

  Integer Add(const String& S) override {
    if (FListBox->IsVirtual()) return -1;
    if (!FListBox->HandleAllocated()) return Saved()->Add(S);
    // With LBS_SORT the window returns the sorted position, so the index can be anything up to the
    // count. A negative result, which covers both error codes, raises.
    LRESULT index = Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(S.c_str()));
    if (index < 0) throw EListError(&SListIndexError, {GetCount()});
    return static_cast<Integer>(index);
  }

  void Insert(Integer Index, const String& S) override {
    if (FListBox->IsVirtual()) return;
    // Index may equal the count, which appends.
    if (Index < 0 || Index > GetCount()) Error(&SListIndexError, Index);
    if (!FListBox->HandleAllocated()) {
      // A sorted saved list gets Add, which puts the string in sort order, instead of an insert at
      // a fixed position.
      if (Saved()->GetSorted())
        Saved()->Add(S);
      else
        Saved()->Insert(Index, S);
      return;
    }
    if (Send(LB_INSERTSTRING, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(S.c_str())) < 0)
      throw EListError(&SListIndexError, {Index});
  }

  void Delete(Integer Index) override {
    CheckIndex(Index);
    if (FListBox->IsVirtual()) return;
    if (!FListBox->HandleAllocated()) {
      Saved()->Delete(Index);
      return;
    }
    Send(LB_DELETESTRING, static_cast<WPARAM>(Index), 0);
  }

  void Clear() override {
    if (FListBox->IsVirtual()) {
      // SetCount also passes the zero count to the window when there is one.
      FListBox->SetCount(0);
      return;
    }
    if (!FListBox->HandleAllocated()) {
      Saved()->Clear();
      return;
    }
    Send(LB_RESETCONTENT, 0, 0);
  }

  Integer IndexOf(const String& S) const override {
    if (FListBox->IsVirtual()) return FListBox->DoFindData(S);
    if (!FListBox->HandleAllocated()) return Saved()->IndexOf(S);
    // A start index of -1 searches the whole list from the first item.
    LRESULT index = Send(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(S.c_str()));
    return index < 0 ? -1 : static_cast<Integer>(index);
  }

 protected:
  // While updating, WM_SETREDRAW with FALSE stops the window from painting. When the update ends,
  // painting is turned back on and Invalidate repaints what changed in the meantime. Without a
  // handle there is nothing to do.
  void SetUpdateState(bool Updating) override {
    if (!FListBox->HandleAllocated()) return;
    Send(WM_SETREDRAW, !Updating, 0);
    if (!Updating) FListBox->Invalidate();
  }

 private:
  LRESULT Send(UINT Msg, WPARAM W, LPARAM L) const { return SendMessage(FListBox->GetHandle(), Msg, W, L); }
  // Read on each call, not kept, because CreateWnd and DestroyWnd replace the list the list box
  // owns.
  TStringList* Saved() const { return FListBox->FSaveItems.get(); }
  void CheckIndex(Integer Index) const {
    // GetCount follows whichever store is active, so the valid range is always that of the current
    // items.
    if (Index < 0 || Index >= GetCount()) Error(&SListIndexError, Index);
  }

  TCustomListBox* FListBox;
};

// ---------------------------------------------------------------------------------------------
// TCustomListBox

TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TWinControl(AOwner),
      FItems(MakeOwned<TListBoxStrings>(this)),
      FSaveItems(MakeOwned<TStringList>()),
      FCanvas(MakeOwned<TControlCanvas>()) {
  FControlStyle = csSetCaption | csDoubleClicks | csOpaque;
  FCanvas->SetControl(this);
  SetBounds(0, 0, 121, 97);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
}

// Releases the device context the canvas may still hold before the canvas object is freed.
TCustomListBox::~TCustomListBox() { FCanvas->FreeHandle(); }

// Most properties become window styles here, which is why their setters recreate the window.
// LBS_HASSTRINGS and LBS_SORT are left out for virtual styles because an LBS_NODATA window keeps
// no strings. Multi-select uses extended selection (Shift and Ctrl ranges) when FExtendedSelect is
// set, and otherwise lets each click toggle an item.
void TCustomListBox::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  CreateSubClass(Params, "LISTBOX");
  Params.Style |= WS_HSCROLL | WS_VSCROLL | LBS_NOTIFY | ListStyle(FStyle);
  if (!IsVirtual()) Params.Style |= LBS_HASSTRINGS;
  if (FSorted && !IsVirtual()) Params.Style |= LBS_SORT;
  if (FMultiSelect) Params.Style |= FExtendedSelect ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
  if (!FIntegralHeight) Params.Style |= LBS_NOINTEGRALHEIGHT;
  if (FTabWidth != 0) Params.Style |= LBS_USETABSTOPS;
  if (FColumns > 0) Params.Style |= LBS_MULTICOLUMN;
  if (FBorderStyle == bsSingle) {
    if (GetCtl3D())
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    else
      Params.Style |= WS_BORDER;
  }
}

void TCustomListBox::CreateWnd() {
  inherited::CreateWnd();
  // Runs after the inherited creation, so FHandle is valid for every message below.
  if (HasFixedOwnerHeight(FStyle)) SendMessage(FHandle, LB_SETITEMHEIGHT, 0, FItemHeight);
  if (FTabWidth != 0) {
    // With a count of 1, the window places a tab stop every FTabWidth dialog units.
    int stops = FTabWidth;
    SendMessage(FHandle, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stops));
  }
  UpdateColumnWidth();
  SendMessage(FHandle, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(FScrollWidth), 0);
  if (IsVirtual()) {
    SendMessage(FHandle, LB_SETCOUNT, static_cast<WPARAM>(FCount), 0);
  } else {
    // The saved items are moved out and an empty list is left in their place, ready for the next
    // DestroyWnd. While the handle exists, TListBoxStrings no longer reads the saved list.
    auto saved = std::move(FSaveItems);
    FSaveItems = MakeOwned<TStringList>();
    for (Integer i = 0; i < saved->GetCount(); ++i) {
      LRESULT index = SendMessage(FHandle, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(saved->Get(i).c_str()));
      // With LBS_SORT a string can land at any position, so the object is attached at the index
      // LB_ADDSTRING returned, not at i.
      if (index >= 0) SendMessage(FHandle, LB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(saved->GetObject(i)));
    }
  }
  if (FMultiSelect) {
    // Saved flags are replayed by position, so they match items only as long as the item order is
    // the same as when they were saved.
    for (size_t i = 0; i < FSaveSelection.size(); ++i)
      if (FSaveSelection[i]) SendMessage(FHandle, LB_SETSEL, TRUE, static_cast<LPARAM>(i));
  }
  // The top index first: the item index after it scrolls its item into view, as it does with a window.
  SendMessage(FHandle, LB_SETTOPINDEX, static_cast<WPARAM>(FSaveTopIndex), 0);
  if (FSaveItemIndex >= 0) SetItemIndex(FSaveItemIndex);
  // Resets the save fields so that a later window does not replay stale state.
  FSaveSelection.clear();
  FSaveItemIndex = -1;
  FSaveTopIndex = 0;
}

// Captures all state while the handle is still valid, because once the inherited DestroyWnd has
// run, the getters fall back to the save fields. Selection flags are recorded only in
// multi-select. The rebuilt list accepts duplicates so that equal strings in the window are not
// lost. A virtual list keeps only FCount.
void TCustomListBox::DestroyWnd() {
  Integer count = GetCount();
  FSaveItemIndex = GetItemIndex();
  FSaveTopIndex = GetTopIndex();
  FSaveSelection.assign(static_cast<size_t>(FMultiSelect ? count : 0), 0);
  for (size_t i = 0; i < FSaveSelection.size(); ++i)
    FSaveSelection[i] = SendMessage(FHandle, LB_GETSEL, i, 0) > 0;
  if (!IsVirtual()) {
    auto saved = MakeOwned<TStringList>();
    saved->SetSorted(FSorted);
    saved->SetDuplicates(dupAccept);
    // FItems still reads from the window here, because the handle has not been released yet.
    for (Integer i = 0; i < count; ++i) saved->AddObject(FItems->Get(i), FItems->GetObject(i));
    FSaveItems = std::move(saved);
  }
  FCanvas->FreeHandle();
  inherited::DestroyWnd();
}

Integer TCustomListBox::GetCount() { return FItems->GetCount(); }

void TCustomListBox::SetCount(Integer Value) {
  // Negative values, and any call on a non-virtual list, are ignored.
  if (!IsVirtual() || Value < 0) return;
  FCount = Value;
  if (FHandle) SendMessage(FHandle, LB_SETCOUNT, static_cast<WPARAM>(Value), 0);
}

void TCustomListBox::CheckIndex(Integer Index) {
  if (Index < 0 || Index >= GetCount()) throw EListError(&SListIndexError, {Index});
}

Integer TCustomListBox::GetItemIndex() {
  if (!FHandle) return FSaveItemIndex;
  // In multi-select there is no single current selection, so the caret item stands in for the item
  // index. An empty list reports -1 without asking the window.
  if (FMultiSelect) return GetCount() > 0 ? static_cast<Integer>(SendMessage(FHandle, LB_GETCARETINDEX, 0, 0)) : -1;
  return static_cast<Integer>(SendMessage(FHandle, LB_GETCURSEL, 0, 0));
}

void TCustomListBox::SetItemIndex(Integer Value) {
  // -1 is allowed and clears the selection; any other out-of-range value is ignored silently.
  if (Value < -1 || Value >= GetCount()) return;
  if (!FHandle) {
    FSaveItemIndex = Value;
    return;
  }
  if (GetItemIndex() == Value) return;
  // In multi-select only the caret moves, and -1 is clamped to 0, so -1 does not clear the
  // selection there.
  if (FMultiSelect)
    SendMessage(FHandle, LB_SETCARETINDEX, static_cast<WPARAM>(std::max(0, Value)), 0);
  else
    SendMessage(FHandle, LB_SETCURSEL, static_cast<WPARAM>(Value), 0);
}

bool TCustomListBox::GetSelected(Integer Index) {
  CheckIndex(Index);
  // In single-select, an item is selected only if it is the current item.
  if (!FMultiSelect) return GetItemIndex() == Index;
  // Without a handle, indices past the end of the saved flags count as not selected.
  if (!FHandle) return static_cast<size_t>(Index) < FSaveSelection.size() && FSaveSelection[size_t(Index)];
  return SendMessage(FHandle, LB_GETSEL, static_cast<WPARAM>(Index), 0) > 0;
}

void TCustomListBox::SetSelected(Integer Index, bool Value) {
  CheckIndex(Index);
  if (!FMultiSelect) {
    if (Value)
      SetItemIndex(Index);
    else if (GetItemIndex() == Index)
      SetItemIndex(-1);
    return;
  }
  if (!FHandle) {
    // Grows the flags up to Index. For example, setting index 5 on empty flags makes 6 entries,
    // and only the last one is set.
    if (FSaveSelection.size() <= static_cast<size_t>(Index)) FSaveSelection.resize(size_t(Index) + 1, 0);
    FSaveSelection[size_t(Index)] = Value;
    return;
  }
  SendMessage(FHandle, LB_SETSEL, Value, Index);
}

Integer TCustomListBox::GetSelCount() {
  if (!FMultiSelect) return -1;
  // Returns -1 in single-select, so callers can tell it apart from a count of zero.
  if (!FHandle) return static_cast<Integer>(std::count(FSaveSelection.begin(), FSaveSelection.end(), 1));
  return static_cast<Integer>(SendMessage(FHandle, LB_GETSELCOUNT, 0, 0));
}

void TCustomListBox::ClearSelection() {
  if (!FMultiSelect) {
    SetItemIndex(-1);
    return;
  }
  if (!FHandle) {
    FSaveSelection.clear();
    return;
  }
  // LB_SETSEL with index -1 applies to all items.
  SendMessage(FHandle, LB_SETSEL, FALSE, -1);
}

void TCustomListBox::SelectAll() {
  if (!FMultiSelect) return;
  if (!FHandle) {
    // Without a handle, this sets a flag for every item that exists now.
    FSaveSelection.assign(static_cast<size_t>(GetCount()), 1);
    return;
  }
  SendMessage(FHandle, LB_SETSEL, TRUE, -1);
}

void TCustomListBox::DeleteSelected() {
  if (!FMultiSelect) {
    Integer index = GetItemIndex();
    if (index >= 0) FItems->Delete(index);
    return;
  }
  // Walks from the end so that a deletion does not shift items not yet checked. With items 1 and 3
  // of 5 selected, item 3 is deleted first, then item 1.
  for (Integer i = GetCount() - 1; i >= 0; --i)
    if (GetSelected(i)) FItems->Delete(i);
}

Integer TCustomListBox::GetTopIndex() { return FHandle ? static_cast<Integer>(SendMessage(FHandle, LB_GETTOPINDEX, 0, 0)) : FSaveTopIndex; }

void TCustomListBox::SetTopIndex(Integer Value) {
  if (Value < 0) return;
  if (!FHandle) {
    FSaveTopIndex = Value;
    return;
  }
  SendMessage(FHandle, LB_SETTOPINDEX, static_cast<WPARAM>(Value), 0);
}

Integer TCustomListBox::GetItemHeight() {
  // In standard style the window's height, which comes from its font, is used. Owner-draw styles
  // report the stored FItemHeight.
  if (FHandle && FStyle == lbStandard) return static_cast<Integer>(SendMessage(FHandle, LB_GETITEMHEIGHT, 0, 0));
  return FItemHeight;
}

void TCustomListBox::SetItemHeight(Integer Value) {
  // Values below 1 are ignored. Only fixed owner-draw and virtual styles pass the new height to
  // the window; variable owner-draw uses it as the starting height in CNMeasureItem.
  if (Value < 1 || Value == FItemHeight) return;
  FItemHeight = Value;
  if (FHandle && HasFixedOwnerHeight(FStyle)) SendMessage(FHandle, LB_SETITEMHEIGHT, 0, Value);
}

// Scans visible items from the top index and stops at the first item whose rectangle starts below
// the client area, or when the window reports an error. With no hit, the result is -1 when
// Existing is set, otherwise the count, meaning the slot after the last item. Without a handle
// nothing can be hit.
Integer TCustomListBox::ItemAtPos(TPoint Pos, bool Existing) {
  Integer count = GetCount();
  TRect client = GetClientRect();
  if (FHandle && count > 0 && client.Contains(Pos)) {
    for (Integer i = GetTopIndex(); i < count; ++i) {
      RECT r;
      if (SendMessage(FHandle, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)) == LB_ERR) break;
      if (r.Top >= client.Bottom) break;
      if (r.Contains(Pos)) return i;
    }
  }
  return Existing ? -1 : count;
}

TRect TCustomListBox::ItemRect(Integer Index) {
  Integer count = GetCount();
  RECT r;
  if (Index >= 0 && Index < count) {
    SendMessage(GetHandle(), LB_GETITEMRECT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  // Only Index equal to the count has a slot after the last item; any other out-of-range index
  // gets an empty rectangle.
  if (Index != count) return TRect();
  if (count == 0) return Rect(0, 0, GetClientWidth(), GetItemHeight());
  SendMessage(GetHandle(), LB_GETITEMRECT, static_cast<WPARAM>(count - 1), reinterpret_cast<LPARAM>(&r));
  Integer height = r.Bottom - r.Top;
  // Places the slot under the last item with the same height. If the last item spans 32 to 48, the
  // result spans 48 to 64.
  return Rect(r.Left, r.Bottom, r.Right, r.Bottom + height);
}

void TCustomListBox::SetStyle(TListBoxStyle Value) {
  if (Value == FStyle) return;
  bool wasVirtual = IsVirtual();
  FStyle = Value;
  // A change between virtual and non-virtual drops the saved strings. The new style is already set
  // when RecreateWnd runs.
  if (wasVirtual != IsVirtual()) FSaveItems->Clear();
  RecreateWnd();
}

void TCustomListBox::SetColumns(Integer Value) {
  if (Value < 0 || Value == FColumns) return;
  // Only a change between zero and non-zero columns switches LBS_MULTICOLUMN and needs a new
  // window; any other change only recomputes the column width.
  bool recreate = (FColumns == 0) != (Value == 0);
  FColumns = Value;
  if (recreate)
    RecreateWnd();
  else
    UpdateColumnWidth();
}

void TCustomListBox::UpdateColumnWidth() {
  if (!FHandle || FColumns <= 0) return;
  // For a 200-pixel client area, 3 columns give 66 and 2 columns give 99. The width is always at
  // least 1.
  Integer width = std::max(1, (GetClientWidth() + FColumns - 3) / FColumns);
  SendMessage(FHandle, LB_SETCOLUMNWIDTH, static_cast<WPARAM>(width), 0);
}

void TCustomListBox::SetMultiSelect(bool Value) {
  if (Value == FMultiSelect) return;
  FMultiSelect = Value;
  RecreateWnd();
}

void TCustomListBox::SetExtendedSelect(bool Value) {
  if (Value == FExtendedSelect) return;
  FExtendedSelect = Value;
  // The extended-selection style is used only in multi-select, so the window is recreated only
  // then.
  if (FMultiSelect) RecreateWnd();
}

void TCustomListBox::SetIntegralHeight(bool Value) {
  if (Value == FIntegralHeight) return;
  FIntegralHeight = Value;
  RecreateWnd();
}

void TCustomListBox::SetSorted(bool Value) {
  if (Value == FSorted) return;
  FSorted = Value;
  // Duplicates are accepted before sorting is switched on, so equal strings survive the sort.
  FSaveItems->SetDuplicates(dupAccept);
  FSaveItems->SetSorted(Value);
  RecreateWnd();
}

void TCustomListBox::SetTabWidth(Integer Value) {
  // Negative values become 0, which turns tab stops off.
  Value = std::max(0, Value);
  if (Value == FTabWidth) return;
  FTabWidth = Value;
  RecreateWnd();
}

Integer TCustomListBox::GetScrollWidth() {
  return FHandle ? static_cast<Integer>(SendMessage(FHandle, LB_GETHORIZONTALEXTENT, 0, 0)) : FScrollWidth;
}

void TCustomListBox::SetScrollWidth(Integer Value) {
  FScrollWidth = std::max(0, Value);
  if (FHandle) SendMessage(FHandle, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(FScrollWidth), 0);
}

void TCustomListBox::SetBorderStyle(TBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  RecreateWnd();
}

String TCustomListBox::DoGetData(Integer Index) {
  String data;
  // Without an OnData handler, every virtual item reads as an empty string.
  if (OnData) OnData(this, Index, data);
  return data;
}

TObject* TCustomListBox::DoGetDataObject(Integer Index) {
  TObject* object = nullptr;
  if (OnDataObject) OnDataObject(this, Index, object);
  return object;
}

// Without an OnDataFind handler, nothing is found.
Integer TCustomListBox::DoFindData(const String& Data) { return OnDataFind ? OnDataFind(this, Data) : -1; }

Integer TCustomListBox::FindPrefix(const String& Prefix) {
  if (IsVirtual()) return DoFindData(Prefix);
  // LB_FINDSTRING matches the first item that starts with Prefix, searching from the first item
  // when the start index is -1.
  LRESULT index = SendMessage(GetHandle(), LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(Prefix.c_str()));
  return index < 0 ? -1 : static_cast<Integer>(index);
}

// Type-ahead of the class library: the characters typed in a row form a prefix to search for;
// the window's own one-letter search sees none of them.
void TCustomListBox::KeyPress(char& Key) {
  // The inherited handler runs first, so an OnKeyPress handler can change or cancel Key before the
  // search. Zero, Enter, Escape and Tab are left to the window.
  inherited::KeyPress(Key);
  if (!FAutoComplete || Key == 0 || Key == '\r' || Key == '\x1B' || Key == '\t') return;
  DWORD now = GetTickCount();
  // The subtraction is unsigned, so the pause is measured correctly even when the tick count wraps
  // around. Typing "a" and then "b" within 500 ms searches for "ab"; pausing and then typing "c"
  // searches for "c".
  if (now - FLastKeyTime >= kAutoCompletePause) FFilter.clear();
  FLastKeyTime = now;
  if (Key == '\b') {
    if (!FFilter.empty()) FFilter.pop_back();
  } else if (static_cast<unsigned char>(Key) >= 0x20) {
    FFilter += Key;
  } else {
    // Any other control character is passed on unchanged and does not touch the filter.
    return;
  }
  // Consuming the key stops the window's own one-letter search from moving the selection again.
  Key = 0;
  if (FFilter.empty()) return;
  Integer index = FindPrefix(FFilter);
  if (index < 0 || index == GetItemIndex()) return;
  // In multi-select, all items are deselected and only the match is selected before the caret
  // moves to it.
  if (FMultiSelect) {
    SendMessage(FHandle, LB_SETSEL, FALSE, -1);
    SendMessage(FHandle, LB_SETSEL, TRUE, index);
  }
  SetItemIndex(index);
  Click();
}

void TCustomListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  if (OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  // Default drawing when there is no OnDrawItem handler: fills the item and writes its text 2
  // pixels from the left.
  FCanvas->FillRect(Rect);
  if (Index < GetCount()) FCanvas->TextOut(Rect.Left + 2, Rect.Top, FItems->Get(Index));
}

void TCustomListBox::MeasureItem(Integer Index, Integer& Height) {
  // Without a handler, Height keeps the value CNMeasureItem passed in.
  if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

// The canvas is bound to the item's device context only for the inner scope. Font and brush are
// reset from the control for each item and switched to highlight colours when the item is
// selected. An itemID outside the items, such as the focus rectangle of an empty list, is only
// filled. The focus rectangle is drawn after the item.
void TCustomListBox::CNDrawItem(TMessage& M) {
  auto* ds = reinterpret_cast<DRAWITEMSTRUCT*>(M.LParam);
  if (!ds) return;
  TOwnerDrawState state = ItemStateToOwnerDrawState(ds->itemState);
  {
    TCanvasDCScope scope(FCanvas.get(), ds->hDC);
    FCanvas->SetFont(GetFont());
    FCanvas->GetBrush()->SetColor(GetColor());
    FCanvas->GetBrush()->SetStyle(bsSolid);
    if (state & odSelected) {
      FCanvas->GetBrush()->SetColor(clHighlight);
      FCanvas->GetFont()->SetColor(clHighlightText);
    }
    TRect r = ds->rcItem;
    if (static_cast<Integer>(ds->itemID) >= 0 && static_cast<Integer>(ds->itemID) < GetCount())
      DrawItem(static_cast<Integer>(ds->itemID), r, state);
    else
      FCanvas->FillRect(r);
    if (state & odFocused) FCanvas->DrawFocusRect(r);
  }
  M.Result = TRUE;
}

void TCustomListBox::CNMeasureItem(TMessage& M) {
  auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(M.LParam);
  if (!mi) return;
  Integer height = FItemHeight;
  // Only variable owner-draw asks per item; every other style gets FItemHeight, and a negative
  // height becomes 0.
  if (FStyle == lbOwnerDrawVariable) MeasureItem(static_cast<Integer>(mi->itemID), height);
  mi->itemHeight = static_cast<UINT>(std::max(0, height));
  M.Result = TRUE;
}

void TCustomListBox::CNCommand(TMessage& M) {
  switch (HIWORD(M.WParam)) {
    case LBN_SELCHANGE: {
      // Changed may run handlers that destroy the control, so Click is called only if the token
      // shows the control is still alive.
      TAliveToken alive = AliveToken();
      Changed();
      if (alive) Click();
      return;
    }
    case LBN_DBLCLK: DblClick(); return;
    default: return;
  }
}

void TCustomListBox::WMSize(TMessage& M) {
  // The inherited handling runs first, so the client width is already the new one when the column
  // width is recomputed.
  inherited::Dispatch(M);
  UpdateColumnWidth();
}

void TCustomListBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND: CNCommand(Message); return;
    case CN_DRAWITEM: CNDrawItem(Message); return;
    case CN_MEASUREITEM: CNMeasureItem(Message); return;
    case WM_SIZE: WMSize(Message); return;
    default: inherited::Dispatch(Message);
  }
}
