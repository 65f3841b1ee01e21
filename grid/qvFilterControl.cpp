// The builder control: construction, fonts and settings, the link, applying, files, refreshing,
// scrolling and the window messages it reacts to.
#include "grid/qvFilterControl.h"

#include "editors/qvComboBox.h"

#include <algorithm>

#include "editors/qvTextEdit.h"
#include "platform/forms/Menus.h"
#include "platform/rtl/Scopes.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"

// The builder's own texts, each read through GetLocalizedResourceString when used, so LoadTexts
// can apply them again; the null string's text also decides IsNullStringStored.
const TResourceString sqvFilterControlRootCaption{64110, "<root>"};
const TResourceString sqvFilterControlAddCondition{64111, "Add &Condition"};
const TResourceString sqvFilterControlAddGroup{64112, "Add &Group"};
const TResourceString sqvFilterControlRemoveRow{64113, "&Remove Row"};
const TResourceString sqvFilterControlClearAll{64114, "Clear &All"};
const TResourceString sqvFilterControlAddConditionCaption{64115, "press the button to add a new condition"};
const TResourceString sqvFilterControlNullString{64116, "<empty>"};
// The four join captions, chosen by GetBoolOperatorCaption.
const TResourceString sqvFilterControlBoolAnd{64117, "AND"};
const TResourceString sqvFilterControlBoolOr{64118, "OR"};
const TResourceString sqvFilterControlBoolNotAnd{64119, "NOT AND"};
const TResourceString sqvFilterControlBoolNotOr{64120, "NOT OR"};

QJ_IMPLEMENT_CLASS(TqvCustomFilterControl)
QJ_IMPLEMENT_CLASS(TqvFilterControl)

String GetBoolOperatorCaption(TqvFilterJoinKind AKind) {
  // Any kind not listed, fjkAnd included, gets the AND caption.
  switch (AKind) {
    case fjkOr: return GetLocalizedResourceString(&sqvFilterControlBoolOr);
    case fjkNotAnd: return GetLocalizedResourceString(&sqvFilterControlBoolNotAnd);
    case fjkNotOr: return GetLocalizedResourceString(&sqvFilterControlBoolNotOr);
    default: return GetLocalizedResourceString(&sqvFilterControlBoolAnd);
  }
}

namespace {

// The color and style a builder font starts with; IsFontStored compares against the same values.
struct TFontDefault {
  TColor Color;
  TFontStyles Style;
};
// Indexed by TqvFilterControlFont, so the entries must follow the font order; a style of 0 is a
// plain font.
constexpr TFontDefault kFontDefaults[qvFilterControlFontCount] = {
    {clRed, fsUnderline}, {clGreen, fsUnderline}, {clMaroon, fsUnderline}, {clBlue, 0}};

// The row menu's items are tagged 0 to 3, and the tag is both the item's index, which LoadTexts
// uses through the rmi constants, and its image index.
constexpr Integer kRowMenuItemCount = 4;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction

TqvCustomFilterControl::TqvCustomFilterControl(TComponent* AOwner) : TqvControl(AOwner) {}

// The order matters: the criteria exist before the root row that wraps their root, and
// FConstructed is set last, so that FontChanged, LayoutChanged and FocusInsideChanged do nothing
// during the calls before it.
void TqvCustomFilterControl::AfterConstruction() {
  inherited::AfterConstruction();
  // The class comes from a virtual hook, so a descendant can supply its own criteria.
  FCriteria.reset(GetCriteriaClass()->Create(this));
  FRootRow = MakeOwned<TqvGroupViewInfo>(this, nullptr, FCriteria->GetRoot());
  // The row list starts with the root alone, as ClearRows restores it.
  FRowList.assign(1, FRootRow.get());
  FViewInfo.reset(GetViewInfoClass()->Create(this));
  for (Integer i = 0; i < qvFilterControlFontCount; ++i) {
    FFonts[i] = MakeOwned<TFont>();
    FFonts[i]->Assign(GetFont());
    FFonts[i]->SetColor(kFontDefaults[i].Color);
    FFonts[i]->SetStyle(kFontDefaults[i].Style);
    // OnChange is attached after the defaults are set, so setting them triggers no refresh.
    FFonts[i]->OnChange = [this](TObject* Sender) { FontsChanged(Sender); };
  }
  CreateInternalControls();
  // BoundsChanged may call Refresh here, but LayoutChanged returns at once while FConstructed is
  // false.
  SetBounds(GetLeft(), GetTop(), DefaultWidth, DefaultHeight);
  // Focus starts on the root's join operator, as after ClearRows.
  FFocusedInfo.Row = FRootRow.get();
  FFocusedInfo.HitKind = fhkBoolOperator;
  FHotTrackOnUnfocused = true;
  FNullString = GetLocalizedResourceString(&sqvFilterControlNullString);
  FShowLevelLines = true;
  UpdateKeys();
  // Paired with RemoveListener in BeforeDestruction.
  GetFormatController()->AddListener(this);
  SetParentColor(false);
  SetColor(clBtnFace);
  FConstructed = true;
}

void TqvCustomFilterControl::BeforeDestruction() {
  // Removed before the inherited teardown.
  GetFormatController()->RemoveListener(this);
  inherited::BeforeDestruction();
}

TqvCustomFilterControl::~TqvCustomFilterControl() {
  // Internal controls go first; the row list holds raw pointers into the root's tree and is
  // emptied before that tree is freed, and the root row wraps the criteria's root, so it goes
  // before the criteria.
  FValueEditor = nullptr;
  DestroyInternalControls();
  FRowList.clear();
  FRootRow.reset();
  FViewInfo.reset();
  FCriteria.reset();
}

void TqvCustomFilterControl::CreateInternalControls() {
  // The value style takes the value font and follows the control's look and feel.
  FValueStyle.reset(static_cast<TqvCustomEditStyle*>(TqvCustomEditStyle::StaticClass().Create(this, true)));
  FValueStyle->SetFont(GetFontValue());
  FValueStyle->GetLookAndFeel()->SetMasterLookAndFeel(GetLookAndFeel());
  FValueStyle->SetButtonTransparency(ebtHideUnselected);
  FMenu = New<TPopupMenu>(this);
  // Tags run 0 to kRowMenuItemCount - 1, and MenuItemClick receives the clicked item as Sender.
  for (Integer tag = 0; tag < kRowMenuItemCount; ++tag) {
    auto* item = New<TMenuItem>(FMenu);
    item->SetTag(tag);
    // The separator gets no image.
    if (tag != rmiSeparator) item->SetImageIndex(tag);
    item->OnClick = [this](TObject* Sender) { MenuItemClick(Sender); };
    FMenu->GetItems()->Add(item);
  }
  // The combo stays hidden until an element is edited; CreateWnd gives it this control as parent
  // once the handle exists.
  FCombo = static_cast<TqvComboBox*>(TqvCustomEdit::CreateInplace(&TqvComboBox::StaticClass(), this, true));
  FCombo->GetStyle()->GetLookAndFeel()->SetMasterLookAndFeel(GetLookAndFeel());
  FCombo->SetVisible(false);
  FCombo->SetParentColor(true);
  TqvComboBoxProperties* combo = FCombo->GetProperties();
  combo->SetDropDownListStyle(lsFixedList);
  // Hides the first button, if there is one.
  if (combo->GetButtons()->GetCount() > 0) combo->GetButtons()->GetItem(0)->SetVisible(false);
  FCombo->OnExit = [this](TObject*) { HideCombo(); };
  // A space is swallowed as a character, and on key down it is turned into Return, so space
  // confirms the choice.
  FCombo->OnKeyPress = [](TObject*, char& Key) {
    if (Key == ' ') Key = 0;
  };
  FCombo->OnKeyDown = [](TObject*, Word& Key, TShiftState) {
    if (Key == VK_SPACE) Key = VK_RETURN;
  };
  combo->OnPopup = [this](TObject*) {
    // The list shows plain entries, whatever the element's font underlines.
    if (TqvCustomTextEditLookupData* lookup = FCombo->GetLookupData())
      if (TqvCustomEditListBox* list = lookup->GetListBox()) list->GetFont()->SetStyle(0);
  };
  // The chosen entry is handled by ComboCloseUp.
  combo->OnCloseUp = [this](TObject*) { ComboCloseUp(); };
  FInplaceEditList = std::make_unique<TqvInplaceEditList>();
  // Created without an owner and handed out by GetDefaultProperties.
  FDefaultProperties = MakeOwned<TqvTextEditProperties>(nullptr);
}

void TqvCustomFilterControl::DestroyInternalControls() {
  FInplaceEditList.reset();
  FValueStyle.reset();
  FDefaultProperties.reset();
  // The combo is deactivated before it is freed; FreeAndNil leaves the pointers null, which the
  // FCombo checks elsewhere depend on.
  if (FCombo) FCombo->Deactivate();
  FreeAndNil(FCombo);
  FreeAndNil(FComboData);
  FreeAndNil(FMenu);
}

// Needs the menu from CreateInternalControls; it is called from CreateWnd and ends with one
// Refresh.
void TqvCustomFilterControl::LoadTexts() {
  TMenuItem* items = FMenu->GetItems();
  items->GetItem(rmiAddCondition)->SetCaption(GetLocalizedResourceString(&sqvFilterControlAddCondition));
  items->GetItem(rmiAddGroup)->SetCaption(GetLocalizedResourceString(&sqvFilterControlAddGroup));
  items->GetItem(rmiSeparator)->SetCaption("-");
  FRootRow->Caption = GetLocalizedResourceString(&sqvFilterControlRootCaption);
  FViewInfo->AddConditionCaption = GetLocalizedResourceString(&sqvFilterControlAddConditionCaption);
  FNullString = GetLocalizedResourceString(&sqvFilterControlNullString);
  Refresh();
}

// The combo can only be parented once this control has a window handle.
void TqvCustomFilterControl::CreateWnd() {
  inherited::CreateWnd();
  if (FCombo) FCombo->SetParent(this);
  LoadTexts();
}

// ---------------------------------------------------------------------------------------------
// Settings

void TqvCustomFilterControl::UpdateKeys() {
  // Tab is added to the wanted keys only when FWantTabs is set.
  TqvDialogKeys keys = dkBit(dkAllKeys) | dkBit(dkArrows) | dkBit(dkChars);
  if (FWantTabs) keys |= dkBit(dkTab);
  SetKeys(keys);
}

void TqvCustomFilterControl::SetWantTabs(bool Value) {
  FWantTabs = Value;
  UpdateKeys();
}

void TqvCustomFilterControl::SetNullString(const String& Value) {
  // An equal value changes nothing and avoids a refresh.
  if (FNullString == Value) return;
  FNullString = Value;
  Refresh();
}

bool TqvCustomFilterControl::IsNullStringStored() const {
  // Stored only when it differs from the localized default, so an unchanged text follows the
  // language it is shown in.
  return FNullString != GetLocalizedResourceString(&sqvFilterControlNullString);
}

void TqvCustomFilterControl::SetShowLevelLines(bool Value) {
  if (FShowLevelLines == Value) return;
  FShowLevelLines = Value;
  Invalidate();
}

// A font is stored when its name (case-insensitive), height or charset differs from the control's
// font, or when its color or style differs from its own default.
bool TqvCustomFilterControl::IsFontStored(TqvFilterControlFont AIndex) {
  TFont* font = GetFont(AIndex);
  TFont* own = TControl::GetFont();
  return !SameText(font->GetName(), own->GetName()) || font->GetHeight() != own->GetHeight() ||
         font->GetCharset() != own->GetCharset() || font->GetColor() != kFontDefaults[AIndex].Color ||
         font->GetStyle() != kFontDefaults[AIndex].Style;
}

void TqvCustomFilterControl::FontsChanged(TObject*) { Refresh(); }

// Copies name, height and charset to every builder font and keeps each one's color and style;
// during loading it waits unless reading or designing. Inside the update scope, each font's
// OnChange reaches Refresh while the lock count is raised and returns, leaving one refresh for the
// scope's end.
void TqvCustomFilterControl::FontChanged() {
  inherited::FontChanged();
  if (!FConstructed) return;
  if (HasState(csLoading) && !HasState(csReading) && !HasState(csDesigning)) return;
  TUpdateScope<TqvCustomFilterControl> update(*this);
  TFont* own = TControl::GetFont();
  for (auto& font : FFonts) {
    font->SetName(own->GetName());
    font->SetHeight(own->GetHeight());
    font->SetCharset(own->GetCharset());
  }
}

// ---------------------------------------------------------------------------------------------
// Updating

void TqvCustomFilterControl::EndUpdate() {
  // The count never goes below zero, and reaching zero, even from zero, triggers a Refresh.
  if (FLockCount > 0) --FLockCount;
  if (FLockCount == 0) Refresh();
}

void TqvCustomFilterControl::Refresh() {
  // Refresh is held while updates are locked or a layout is under way.
  if (FLockCount != 0 || FInLayoutChanged) return;
  // Both scopes restore their values on exit: a layout's own changes cannot start another, and
  // leaving needs no EndUpdate, so no second refresh follows.
  TValueScope inLayout(FInLayoutChanged, true);
  TCounterScope locked(FLockCount);
  LayoutChanged();
}

void TqvCustomFilterControl::LayoutChanged() {
  if (!FConstructed || HasState(csDestroying) || HasState(csLoading) || !HandleAllocated()) return;
  // While the combo's list is open, the layout stays as it is, so the list stays over its element.
  if (FCombo && FCombo->GetDroppedDown()) return;
  FViewInfo->Calculate();
  const Integer rowHeight = FViewInfo->RowHeight;
  // Scrolls up while the space below the add-condition line still fits another row plus 2 pixels:
  // client bottom 200, that line's bottom 170, row height 18 gives 30 >= 20, so FTopRow drops by
  // one and the layout is measured again.
  while (FTopRow > 0 && GetClientBounds().Bottom - FViewInfo->AddConditionRect.Bottom >= rowHeight + 2) {
    --FTopRow;
    FViewInfo->Calculate();
  }
  if (FLeftOffset > 0) {
    // Right 300, offset 50 and widest row 320 give an excess of 28, so the offset falls to 22; it
    // never goes below 0.
    const Integer excess = GetClientBounds().Right + FLeftOffset - FViewInfo->MaxRowWidth - 2;
    if (excess > 0) {
      FLeftOffset = std::max(0, FLeftOffset - excess);
      FViewInfo->Calculate();
    }
  }
  // Scroll ranges are set from the new layout before repainting.
  UpdateScrollBars();
  Invalidate();
}

bool TqvCustomFilterControl::HasItems() {
  IqvFilterControl* link = GetFilterLink();
  // False without a link or with a link that has no items.
  return link && link->GetCount() > 0;
}

void TqvCustomFilterControl::Loaded() {
  inherited::Loaded();
  Refresh();
}

void TqvCustomFilterControl::SetParent(TWinControl* AParent) {
  inherited::SetParent(AParent);
  Refresh();
}

void TqvCustomFilterControl::SetEnabled(bool Value) {
  inherited::SetEnabled(Value);
  Refresh();
}

void TqvCustomFilterControl::BoundsChanged() {
  inherited::BoundsChanged();
  // Without a handle there is nothing to lay out yet.
  if (HandleAllocated()) Refresh();
}

void TqvCustomFilterControl::LookAndFeelChanged(TqvLookAndFeel* Sender, TqvLookAndFeelValues AChangedValues) {
  inherited::LookAndFeelChanged(Sender, AChangedValues);
  Refresh();
}

void TqvCustomFilterControl::FocusChanged() {
  inherited::FocusChanged();
  FocusInsideChanged();
}

void TqvCustomFilterControl::FocusInsideChanged() {
  if (!FConstructed || HasState(csDestroying)) return;
  // The hot element is recomputed at the cursor, since what is shown as hot can depend on focus.
  UpdateHotInfoAtCursor();
  Refresh();
}

void TqvCustomFilterControl::UpdateHotInfoAtCursor() {
  // Needs a handle and a measured layout, whose row height is 0 before the first Calculate.
  if (!HandleAllocated() || FViewInfo->RowHeight == 0) return;
  const TPoint p = ScreenToClient(GetMouseCursorPos());
  FViewInfo->GetHitInfo(0, p, FHotInfo);
}

Integer TqvCustomFilterControl::GetBorderSize() const { return GetPainter()->GetBorderWidth(); }

void TqvCustomFilterControl::Paint() { FViewInfo->Paint(GetCanvas()); }

// ---------------------------------------------------------------------------------------------
// Scrolling

void TqvCustomFilterControl::InitScrollBarsParameters() {
  // Before the first layout there is no row height, and the bars are left as they are.
  const Integer rowHeight = FViewInfo ? FViewInfo->RowHeight : 0;
  if (rowHeight == 0) return;
  const TRect client = GetClientBounds();
  // Client height 180 with rows of 18 gives a vertical page of 10 - 1 = 9 rows; the horizontal
  // range is the widest row, its page the client width.
  SetScrollBarInfo(sbVertical, 0, GetRowCount() - 1, 1, client.Height() / rowHeight - 1, FTopRow, true, true);
  SetScrollBarInfo(sbHorizontal, 0, FViewInfo->MaxRowWidth, 1, client.Width(), FLeftOffset, true, true);
}

void TqvCustomFilterControl::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) {
  const bool vertical = AScrollBarKind == sbVertical;
  TqvControlScrollBar* bar = vertical ? GetVScrollBar() : GetHScrollBar();
  const Integer page = bar ? bar->GetData().PageSize : 0;
  // Lines move one row vertically and 8 pixels horizontally; pages use the bar's page size, 0
  // without a bar.
  const Integer line = vertical ? 1 : 8;
  Integer value = vertical ? FTopRow : FLeftOffset;
  switch (AScrollCode) {
    case scLineUp: value -= line; break;
    case scLineDown: value += line; break;
    case scPageUp: value -= page; break;
    case scPageDown: value += page; break;
    case scTrack: value = AScrollPos; break;
    // Other codes leave the position and AScrollPos untouched.
    default: return;
  }
  if (vertical) {
    SetTopRow(value);
    // The clamped position is passed back, so the bar matches the control.
    AScrollPos = FTopRow;
  } else {
    SetLeftOffset(value);
    AScrollPos = FLeftOffset;
  }
}

void TqvCustomFilterControl::SetTopRow(Integer Value) {
  // Before the first layout there is no row height to count visible rows with.
  const Integer rowHeight = FViewInfo ? FViewInfo->RowHeight : 0;
  // Twenty rows, client height 180, row height 18: 10 rows are visible, so the last top row is 20
  // - 10 + 1 = 11; the lower bound of 0 wins when all rows fit.
  const Integer last = rowHeight > 0 ? GetRowCount() - GetClientBounds().Height() / rowHeight + 1 : GetRowCount() - 1;
  Value = std::min(Value, last);
  Value = std::max(Value, 0);
  if (Value == FTopRow) return;
  FTopRow = Value;
  Refresh();
}

void TqvCustomFilterControl::SetLeftOffset(Integer Value) {
  const Integer maxWidth = FViewInfo ? FViewInfo->MaxRowWidth : 0;
  // A widest row of 500 in a client 300 wide allows offsets up to 201.
  Value = std::min(Value, maxWidth - GetClientBounds().Width() + 1);
  Value = std::max(Value, 0);
  if (Value == FLeftOffset) return;
  FLeftOffset = Value;
  Refresh();
}

// ---------------------------------------------------------------------------------------------
// Rows

Integer TqvCustomFilterControl::IndexOfRow(const TqvCustomRowViewInfo* ARow) const {
  auto it = std::find(FRowList.begin(), FRowList.end(), ARow);
  // -1 when the row is not in the list; the search is linear.
  return it == FRowList.end() ? -1 : static_cast<Integer>(it - FRowList.begin());
}

TqvConditionViewInfo* TqvCustomFilterControl::GetFocusedCondition() const {
  // Null when the focused row is not a condition, such as the root or a group.
  return As<TqvConditionViewInfo>(FFocusedInfo.Row);
}

void TqvCustomFilterControl::Clear() {
  // Rows are cleared before the criteria, in one update.
  TUpdateScope<TqvCustomFilterControl> update(*this);
  ClearRows();
  FCriteria->Clear();
}

void TqvCustomFilterControl::ClearRows() {
  TUpdateScope<TqvCustomFilterControl> update(*this);
  // The value editor is hidden before the rows it may edit are freed.
  HideValueEditor(false);
  // The root row is kept; only its children are removed.
  FRootRow->ClearRows();
  FRowList.assign(1, FRootRow.get());
  FFocusedInfo.Row = FRootRow.get();
  FFocusedInfo.HitKind = fhkBoolOperator;
  FFocusedInfo.ValueIndex = -1;
  FHotInfo.Row = nullptr;
  FHotInfo.HitKind = fhkNone;
  // The root's join falls back to AND, and scrolling starts over.
  FRootRow->BoolOperator = fjkAnd;
  FTopRow = 0;
  FLeftOffset = 0;
}

namespace {

// Depth first, each group before its children, so the list follows the display order; the
// recursion is as deep as the groups are nested.
void CollectRows(TqvCustomRowViewInfo* ARow, std::vector<TqvCustomRowViewInfo*>& AList) {
  AList.push_back(ARow);
  if (auto* group = As<TqvGroupViewInfo>(ARow))
    for (TqvCustomRowViewInfo* child : group->Rows) CollectRows(child, AList);
}

}  // namespace

void TqvCustomFilterControl::RebuildRowList() {
  FRowList.clear();
  CollectRows(FRootRow.get(), FRowList);
}

TqvCustomEditProperties* TqvCustomFilterControl::GetDefaultProperties() { return FDefaultProperties.get(); }

TqvFilterControlCriteriaClass TqvCustomFilterControl::GetCriteriaClass() const {
  // Virtual hooks: descendants can supply their own criteria and view info classes.
  return &TqvFilterControlCriteria::StaticClass();
}

TqvFilterControlViewInfoClass TqvCustomFilterControl::GetViewInfoClass() const {
  return &TqvFilterControlViewInfo::StaticClass();
}

void TqvCustomFilterControl::ChangeOperatorClass(TqvFilterOperatorClass&) {}

// ---------------------------------------------------------------------------------------------
// Link, apply and texts

bool TqvCustomFilterControl::ApplyFilter() {
  IqvFilterControl* link = GetFilterLink();
  // Without a link or link criteria nothing is applied.
  if (!link || !link->GetCriteria()) return false;
  if (!WriteCriteria()) {
    // Rows that cannot be written to the criteria get the focus instead.
    FocusIncompleteRow();
    return false;
  }
  TqvFilterCriteria* target = link->GetCriteria();
  // The link may share this control's criteria, and then nothing is copied either way.
  const bool differs = target != FCriteria.get();
  // The OnApplyFilter handler may destroy this control; the token lets the rebuild skip a dead
  // control.
  TAliveToken alive = AliveToken();
  {
    // Runs even when the copy or the handler throws: the rows are rebuilt from what the link now
    // holds, read back when the criteria differ.
    TFinally rebuild([&] {
      if (!alive) return;
      if (differs) FCriteria->Assign(link->GetCriteria());
      BuildRows();
    });
    if (differs) target->AssignThroughStream(FCriteria.get());
    if (OnApplyFilter) OnApplyFilter(this);
  }
  return true;
}

String TqvCustomFilterControl::GetFilterCaption() {
  // The criteria are written from the rows first; an empty root gives an empty string.
  WriteCriteria();
  return FCriteria->GetRoot()->GetCount() == 0 ? String() : FCriteria->GetFilterCaption();
}

String TqvCustomFilterControl::GetFilterText() {
  WriteCriteria();
  return FCriteria->GetRoot()->GetCount() == 0 ? String() : FCriteria->GetFilterText();
}

void TqvCustomFilterControl::FillItemList(TStrings* AStrings) {
  if (!AStrings || !HasItems()) return;
  IqvFilterControl* link = GetFilterLink();
  TUpdateScope<TStrings> update(*AStrings);
  AStrings->Clear();
  for (Integer i = 0; i < link->GetCount(); ++i) {
    TqvCustomEditProperties* properties = link->GetProperties(i);
    // Only items whose properties support filtering are listed; each entry's object is the item's
    // index in the link, not its position in the list.
    if (properties && (properties->GetSupportedOperations() & esoFiltering))
      AStrings->AddObject(link->GetCaption(i), reinterpret_cast<TObject*>(static_cast<intptr_t>(i)));
  }
}

void TqvCustomFilterControl::FillOperatorList(TStrings* AStrings) {
  TqvConditionViewInfo* condition = GetFocusedCondition();
  if (!AStrings || !HasItems() || !condition) return;
  TUpdateScope<TStrings> update(*AStrings);
  AStrings->Clear();
  // Only the operators the focused condition supports are listed, each with its operator value as
  // the object.
  for (Integer op = froEquals; op < qvFilterRowOperatorCount; ++op)
    if (froIncludes(condition->SupportedOperators, TqvFilterRowOperator(op)))
      AStrings->AddObject(GetOperatorCaption(op), reinterpret_cast<TObject*>(static_cast<intptr_t>(op)));
}

// ---------------------------------------------------------------------------------------------
// Files

void TqvCustomFilterControl::LoadFromFile(const String& AFileName) {
  // Raises when there is nothing to build conditions on; the file is opened for reading with
  // writes denied, and the owned stream closes it on exit.
  if (!HasItems()) RaiseResourceError<EqvFilterControlError>(&sqvFilterControlCantBuild);
  TOwned<TFileStream> stream = MakeOwned<TFileStream>(AFileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream.get());
}

void TqvCustomFilterControl::LoadFromStream(TStream* AStream) {
  if (!HasItems()) RaiseResourceError<EqvFilterControlError>(&sqvFilterControlCantBuild);
  HideValueEditor(false);
  // Read and converted beside the shown filter: a stream that fails anywhere changes nothing.
  TOwned<TqvFilterControlCriteria> loaded(GetCriteriaClass()->Create(this));
  loaded->ReadData(AStream);
  TOwned<TqvGroupViewInfo> root = BuildRoot(loaded.get());
  TUpdateScope<TqvCustomFilterControl> update(*this);
  // Then, in one update, the criteria are replaced, the old rows cleared, the new ones taken over
  // from the built root and the row list rebuilt.
  FCriteria->Assign(loaded.get());
  ClearRows();
  AdoptRows(root.get());
  RebuildRowList();
}

void TqvCustomFilterControl::SaveToFile(const String& AFileName) {
  // Checked before the file is created, so an incomplete filter leaves an existing file untouched.
  if (!WriteCriteria()) {
    FocusIncompleteRow();
    Abort();
  }
  TOwned<TFileStream> stream = MakeOwned<TFileStream>(AFileName, fmCreate);
  FCriteria->WriteData(stream.get());
}

void TqvCustomFilterControl::SaveToStream(TStream* AStream) {
  if (!WriteCriteria()) {
    FocusIncompleteRow();
    Abort();
  }
  FCriteria->WriteData(AStream);
}

// ---------------------------------------------------------------------------------------------
// Messages

void TqvCustomFilterControl::Dispatch(TMessage& Message) {
  inherited::Dispatch(Message);
  // A change of enabled state is shown again, once the control is constructed.
  if (Message.Msg == CM_ENABLEDCHANGED && FConstructed) Refresh();
}

// ---------------------------------------------------------------------------------------------
// The published builder

TqvFilterControl::TqvFilterControl(TComponent* AOwner) : TqvCustomFilterControl(AOwner) {}

TqvFilterControl::~TqvFilterControl() {
  // Paired with the FreeNotification taken in SetLinkComponent.
  if (FLinkComponent) FLinkComponent->RemoveFreeNotification(this);
}

// Null when there is no link or the component lacks the interface.
IqvFilterControl* TqvFilterControl::GetFilterLink() { return dynamic_cast<IqvFilterControl*>(FLinkComponent); }

void TqvFilterControl::SetLinkComponent(TComponent* AComponent) {
  // A component without the filter interface is ignored, and nothing changes.
  if (AComponent && !dynamic_cast<IqvFilterControl*>(AComponent)) return;
  if (FLinkComponent != AComponent) {
    if (FLinkComponent) FLinkComponent->RemoveFreeNotification(this);
    FLinkComponent = AComponent;
    if (FLinkComponent) FLinkComponent->FreeNotification(this);
  }
  // Even the same component is read again; no link clears the builder.
  if (FLinkComponent)
    UpdateFromLink();
  else
    Clear();
}

void TqvFilterControl::UpdateFromLink() {
  // Called only with a link; criteria missing from it clear the builder.
  TqvFilterCriteria* criteria = GetFilterLink()->GetCriteria();
  if (!criteria) {
    Clear();
    return;
  }
  // Shared criteria are not copied into themselves.
  if (criteria != GetCriteria()) GetCriteria()->Assign(criteria);
  BuildRows();
}

void TqvFilterControl::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // A freed link is forgotten; the builder is cleared unless it is being destroyed itself.
  if (Operation == opRemove && AComponent == FLinkComponent) {
    FLinkComponent = nullptr;
    if (!HasState(csDestroying)) Clear();
  }
}
