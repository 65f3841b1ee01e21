// The column filter drop-down: its list, its size and place under the header cell, and what
// choosing a line does to the data controller's filter.
#include "grid/qvGridFilterPopup.h"

#include <algorithm>

#include "core/qvClasses.h"
#include "editors/qvListBox.h"
#include "grid/qvGridTableView.h"
#include "platform/rtl/Scopes.h"

QJ_IMPLEMENT_CLASS(TqvGridFilterPopup)

namespace {
// Text starts this far from a line's left edge; the widest text gets twice that in width.
constexpr Integer FilterPopupTextOffset = 2;
}  // namespace

TqvGridFilterPopup::TqvGridFilterPopup(TqvCustomGridTableView* AGridView)
    : TqvCustomPopupWindow(AGridView->GetGrid()), FGridView(AGridView), FValueTexts(new TStringList) {
  // The owner rect is read in the grid control's client coordinates, which is why
  // CalculateOwnerBounds converts the header bounds out of the site's.
  SetOwnerRectParent(AGridView->GetGrid());
  SetHorzAlign(phaRight);
  SetCaptureFocus(true);
  SetIsTopMost(true);
  // Like the editors' drop-downs: the hooks close it, no nested message loop.
  SetIsModal(false);
}

void TqvGridFilterPopup::AfterConstruction() {
  inherited::AfterConstruction();
  // CreateListBox is virtual, so it is called here and not in the constructor, where a derived
  // class's override would not be reached.
  CreateListBox();
}

// Unregisters the free notification so a column outliving the popup does not call back into a
// destroyed object.
TqvGridFilterPopup::~TqvGridFilterPopup() { SetColumn(nullptr); }

TqvDataFilterCriteria* TqvGridFilterPopup::GetFilter() const { return FGridView->GetDataController()->GetFilter(); }

TqvCanvas* TqvGridFilterPopup::GetListCanvas() const { return FListBox->GetInnerListBox()->GetQVCanvas(); }

// The free notification makes Notification run when the column is destroyed; the previous column's
// registration is dropped first so only the current column can reach the popup.
void TqvGridFilterPopup::SetColumn(TqvGridColumn* AColumn) {
  if (FColumn == AColumn) return;
  if (FColumn) FColumn->RemoveFreeNotification(this);
  FColumn = AColumn;
  if (FColumn) FColumn->FreeNotification(this);
}

void TqvGridFilterPopup::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // The button belongs to the header of the column being removed, so it is forgotten too, and an
  // open popup closes without applying anything.
  if (Operation != opRemove || AComponent != FColumn) return;
  FColumn = nullptr;
  FFilterButton = nullptr;
  if (IsOpen()) CloseUp(false);
}

void TqvGridFilterPopup::CreateListBox() {
  FListBox = New<TqvListBox>(this);
  if (TqvCustomGrid* grid = FGridView->GetGrid())
    FListBox->GetStyle()->GetLookAndFeel()->SetMasterLookAndFeel(grid->GetLookAndFeel());
  // Owner-drawn lines go through DrawItem; AdjustListSize sets their fixed height. Hot tracking is
  // off because ListMouseMove moves the selection itself.
  FListBox->SetListStyle(lbOwnerDrawFixed);
  FListBox->GetStyle()->SetBorderStyle(cbsNone);
  FListBox->GetStyle()->SetHotTrack(false);
  FListBox->GetStyle()->SetTransparentBorder(false);
  FListBox->SetParent(this);
  FListBox->SetOnDrawItem([this](TqvListBox*, TqvCanvas* ACanvas, Integer AIndex, TRect ARect, TOwnerDrawState AState) {
    DrawItem(ACanvas, AIndex, ARect, AState);
  });
  FListBox->OnKeyDown = [this](TObject*, Word& Key, TShiftState) { ListKeyDown(Key); };
  FListBox->OnMouseMove = [this](TObject*, TShiftState, Integer X, Integer Y) { ListMouseMove(X, Y); };
  FListBox->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, Integer X, Integer Y) { ListMouseUp(X, Y); };
}

void TqvGridFilterPopup::Popup(TqvGridColumnHeaderFilterButtonViewInfo* AFilterButton) {
  // Returns without changing anything when the popup is already open, so a second press cannot
  // switch columns under an open list.
  if (!AFilterButton || IsOpen() || !FGridView->GetGrid()) return;
  FFilterButton = AFilterButton;
  SetColumn(AFilterButton->GetColumn());
  // Button and column are set before the inherited Popup because InitPopup reads both.
  Popup(FListBox);
}

void TqvGridFilterPopup::FilterButtonDestroyed(TqvGridColumnHeaderFilterButtonViewInfo* AFilterButton) {
  if (FFilterButton == AFilterButton) FFilterButton = nullptr;
}

void TqvGridFilterPopup::InitPopup() {
  inherited::InitPopup();
  const TCursor cursor = Screen->GetCursor();
  Screen->SetCursor(crHourGlass);
  // TFinally restores the cursor even if loading the values throws.
  TFinally restoreCursor([cursor] { Screen->SetCursor(cursor); });
  TqvCustomGrid* grid = FGridView->GetGrid();
  SetPopupBorderStyle(grid->GetLookAndFeelPainter()->GetFilterPopupBorderStyle());
  GetFont()->Assign(grid->GetFont());
  TRect ownerBounds;
  CalculateOwnerBounds(ownerBounds);
  SetOwnerRect(ownerBounds);
  // The list canvas gets the grid's font before InitValues and AdjustListSize, because the widths
  // and the row height are measured with it. The items are assigned only after sizing, and the
  // selection last.
  GetListCanvas()->SetFont(GetFont());
  InitValues();
  AdjustListSize();
  FListBox->GetItems()->Assign(FValueTexts.get());
  FListBox->SetItemIndex(GetCriteriaItemIndex());
}

void TqvGridFilterPopup::CalculateOwnerBounds(TRect& ABounds) {
  // Without a button the result stays an empty rect.
  ABounds = TRect();
  if (!FFilterButton) return;
  const TRect cell = FFilterButton->GetHeaderViewInfo()->GetBounds();
  ABounds = FFilterButton->GetBounds();
  ABounds.Left = cell.Left;
  // Example: button (100,5,116,21) in a cell spanning 40..140 gives (40,5,140,21), still in site
  // coordinates.
  ABounds.Right = cell.Right;
  // The header's bounds are the site's; the popup is placed in the grid control's.
  TqvGridSite* site = FGridView->GetSite();
  TqvCustomGrid* grid = FGridView->GetGrid();
  // Without both window handles the bounds are left in site coordinates.
  if (!site || !grid || !site->HandleAllocated() || !grid->HandleAllocated()) return;
  const TPoint topLeft = grid->ScreenToClient(site->ClientToScreen(ABounds.TopLeft()));
  ABounds = TRect{topLeft.X, topLeft.Y, topLeft.X + ABounds.Width(), topLeft.Y + ABounds.Height()};
}

void TqvGridFilterPopup::InitValues() {
  // The value list is made once, from the filter, and reused; each opening clears it. Without a
  // column both the values and the lines stay empty.
  if (!FValues) FValues = GetFilter()->CreateValueList();
  FValues->Clear();
  FValueTexts->Clear();
  if (FColumn) FColumn->GetDataBinding()->GetFilterStrings(FValueTexts.get(), FValues.get());
}

void TqvGridFilterPopup::AdjustListSize() {
  TqvCustomGridTableFiltering* filtering = FGridView->GetFiltering();
  const Integer count = FValueTexts->GetCount();
  // When fewer rows than values fit, a vertical scroll bar is needed, so its width is added below.
  const Integer rows = filtering->GetDropDownCount(count);
  TqvCanvas* canvas = GetListCanvas();
  const Integer itemHeight = canvas->TextHeight("Qq");
  Integer width = filtering->GetDropDownWidth();
  if (width == 0) {
    // Example with DropDownWidth 0: widest text 80 plus 2*2 gives 84; with 30 values and 10 rows
    // the scroll bar width is added; a 150-wide cell with 2 of borders then forces 148 if that is
    // larger.
    for (Integer i = 0; i < count; ++i) width = std::max(width, canvas->TextWidth(FValueTexts->Get(i)));
    width += 2 * FilterPopupTextOffset;
  }
  if (rows < count) width += GetSystemMetrics(SM_CXVSCROLL);
  const Integer cellWidth = FFilterButton ? FFilterButton->GetHeaderViewInfo()->GetBounds().Width() : 0;
  width = std::max(width, cellWidth - GetHorzBordersWidth());
  FListBox->SetItemHeight(itemHeight);
  FListBox->SetBounds(0, 0, width, itemHeight * rows);
}

Integer TqvGridFilterPopup::GetCriteriaItemIndex() {
  // Looks up the filter item linked to the column and maps it to its line. When the column has no
  // condition, the all entry's line is used instead.
  TqvFilterCriteriaItem* item = FColumn ? GetFilter()->FindItemByItemLink(FColumn) : nullptr;
  return item ? FValues->GetIndexOfCriteriaItem(item) : FValues->IndexOfKind(fvkAll);
}

void TqvGridFilterPopup::DrawItem(TqvCanvas* ACanvas, Integer AIndex, const TRect& ARect, TOwnerDrawState AState) {
  ACanvas->FillRect(ARect);
  TRect textBounds = ARect;
  textBounds.Left += FilterPopupTextOffset;
  // The index is checked against the item count before the text is read, since the list may call
  // this for an index it no longer holds.
  if (AIndex >= 0 && AIndex < FListBox->GetItems()->GetCount())
    ACanvas->DrawText(FListBox->GetItems()->Get(AIndex), textBounds, tfSingleLine | tfLeft | tfTop);
  if (AState & odFocused) ACanvas->DrawFocusRect(ARect);
}

void TqvGridFilterPopup::ListKeyDown(Word& Key) {
  if (Key == VK_RETURN) {
    // Zeroing the key keeps the list box from also handling Enter or Escape. With no current line,
    // Enter passes -1, which only closes the popup.
    Key = 0;
    ItemSelected(FListBox->GetItemIndex());
  } else if (Key == VK_ESCAPE) {
    Key = 0;
    CloseUp(false);
  }
}

void TqvGridFilterPopup::ListMouseMove(Integer X, Integer Y) {
  // With the second argument true, a point over no line gives -1, and the selection is then left
  // where it was.
  const Integer index = FListBox->ItemAtPos(TPoint{X, Y}, true);
  if (index != -1 && index != FListBox->GetItemIndex()) FListBox->SetItemIndex(index);
}

// Releasing over no line passes -1, which closes the popup without changing the filter.
void TqvGridFilterPopup::ListMouseUp(Integer X, Integer Y) { ItemSelected(FListBox->ItemAtPos(TPoint{X, Y}, true)); }

void TqvGridFilterPopup::ItemSelected(Integer AIndex) {
  // The entry is copied: closing clears the lines and a later load may refill the list.
  const bool valid = AIndex >= 0 && AIndex < FValueTexts->GetCount();
  // Each line's object, filled by GetFilterStrings, points at a TqvFilterValueItem.
  const TqvFilterValueItem entry = valid ? *reinterpret_cast<TqvFilterValueItem*>(FValueTexts->GetObject(AIndex))
                                         : TqvFilterValueItem();
  CloseUp(false);
  // The entry is applied only after closing, and not at all when the index was out of range or the
  // column was removed.
  if (!valid || !FColumn) return;
  ApplyEntry(entry);
}

void TqvGridFilterPopup::ApplyEntry(const TqvFilterValueItem& AEntry) {
  TqvDataFilterCriteria* filter = GetFilter();
  TqvGridItemDataBinding* binding = FColumn->GetDataBinding();
  // The update scope groups the activation and the condition change into one filter update when
  // the function returns.
  TUpdateScope update(filter);
  // Relies on the enum order: any kind at or above fvkBlanks switches the filter on first.
  if (AEntry.EntryKind >= fvkBlanks) filter->SetActive(true);
  switch (AEntry.EntryKind) {
    case fvkAll:
      binding->SetFiltered(false);
      break;
    case fvkCustom:
      FGridView->GetFiltering()->RunCustomizeDialog(FColumn);
      break;
    case fvkBlanks:
    case fvkNonBlanks:
      // Blanks become an equal condition and non-blanks a not-equal one on the entry's value, both
      // captioned with the blank resource string.
      binding->AddToFilter(nullptr, AEntry.EntryKind == fvkBlanks ? okEqual : okNotEqual, AEntry.EntryValue,
                           GetFilterResourceString(&sqvFilterBlankCaption), true);
      break;
    case fvkUser:
      FColumn->DoUserFiltering(AEntry.EntryValue, AEntry.EntryText);
      break;
    case fvkValue:
      binding->AddToFilter(nullptr, okEqual, AEntry.EntryValue, AEntry.EntryText, true);
      break;
  }
}

void TqvGridFilterPopup::DoClosed() {
  // The lines are cleared here, which is why ItemSelected copies its entry before closing.
  FListBox->Clear();
  inherited::DoClosed();
  if (TqvCustomGrid* grid = FGridView->GetGrid()) grid->FocusChanged();
  // The button was pressed to open the popup; it is set back to normal here.
  if (FFilterButton) FFilterButton->SetState(gcsNormal);
}

// ---------------------------------------------------------------------------------------------
// The controller's drop-down and the filter button's link

void TqvGridTableController::TFilterPopupDeleter::operator()(TqvGridFilterPopup* APopup) const {
  // Alive is the popup's own token; once the popup has been destroyed elsewhere, it is neither
  // closed nor freed a second time.
  if (!Alive) return;
  APopup->CloseUp(false);
  Free(APopup);
}

// GetFilterPopup creates the popup through this metaclass, so returning a derived class's
// metaclass here changes which class is created.
TqvGridFilterPopupClass TqvGridTableController::GetFilterPopupClass() { return &TqvGridFilterPopup::StaticClass(); }

bool TqvGridTableController::HasFilterPopup() {
  // A popup destroyed elsewhere is released without deletion, so the next GetFilterPopup builds a
  // fresh one.
  if (FFilterPopup && !FFilterPopup.get_deleter().Alive) static_cast<void>(FFilterPopup.release());
  return static_cast<bool>(FFilterPopup);
}

TqvGridFilterPopup* TqvGridTableController::GetFilterPopup() {
  if (!HasFilterPopup()) {
    FFilterPopup.reset(GetFilterPopupClass()->Create(static_cast<TqvCustomGridTableView*>(GetGridView())));
    FFilterPopup.get_deleter().Alive = FFilterPopup->AliveToken();
  }
  return FFilterPopup.get();
}

void TqvGridTableController::ShowFilterPopup(TqvGridColumnHeaderFilterButtonViewInfo* AFilterButton) {
  // Only columns that allow filtering from the header open the drop-down.
  if (AFilterButton && AFilterButton->GetColumn()->CanFilterFromHeader()) GetFilterPopup()->Popup(AFilterButton);
}

void TqvGridColumnHeaderFilterButtonViewInfo::StateChanged() {
  inherited::StateChanged();
  // Only the pressed state opens the popup; DoClosed later returns the button to normal.
  if (GetState() != gcsPressed) return;
  if (TqvGridTableController* controller = GetHeaderViewInfo()->GetContainer()->GetViewInfo()->GetGridView()->GetController())
    controller->ShowFilterPopup(this);
}

TqvGridColumnHeaderFilterButtonViewInfo::~TqvGridColumnHeaderFilterButtonViewInfo() {
  TqvGridTableController* controller =
      GetHeaderViewInfo()->GetContainer()->GetViewInfo()->GetGridView()->GetController();
  // HasFilterPopup is checked first, so a dying button never creates a popup just to notify it.
  if (controller && controller->HasFilterPopup()) controller->GetFilterPopup()->FilterButtonDestroyed(this);
}
