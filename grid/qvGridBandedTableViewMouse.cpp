// The banded table view's controller and the mouse: the bands and columns being moved or sized,
// and which columns and bands keep their widths meanwhile.
#include <algorithm>

#include "grid/qvGridBandedTableCustomizationForm.h"
#include "grid/qvGridTableHitTests.h"
#include "platform/rtl/Scopes.h"
#include "platform/rtl/SysUtils.h"

QJ_IMPLEMENT_CLASS(TqvGridBandedColumnHeaderMovingObject)
QJ_IMPLEMENT_CLASS(TqvGridBandHeaderMovingObject)
QJ_IMPLEMENT_CLASS(TqvGridBandSizingObject)
QJ_IMPLEMENT_CLASS(TqvGridColumnVertSizingObject)

// ---------------------------------------------------------------------------------------------
// Widths kept while sizing

bool TqvGridBandedTableController::IsColumnFixedDuringHorzSizing(TqvGridColumn* AColumn) {
  // Both items must be banded columns; otherwise nothing is kept fixed.
  auto* forced = As<TqvGridBandedColumn>(GetForcingWidthItem());
  auto* column = As<TqvGridBandedColumn>(AColumn);
  if (!forced || !column) return false;
  if (column == forced) return true;
  TqvGridBandRow* row = forced->GetPosition()->GetRow();
  // Besides the forced column itself, columns are held only within its own row, and not when the
  // forced column IsRight.
  if (!row || forced->IsRight() || column->GetPosition()->GetRow() != row) return false;
  const Integer place = row->VisibleIndexOf(column);
  // Only visible columns to the left of the forced one are held. For example, in a row A, B, C
  // with B forced, A is fixed and C is not.
  return place != -1 && place < row->VisibleIndexOf(forced);
}

bool TqvGridBandedTableController::IsBandFixedDuringSizing(TqvGridBand* ABand) {
  TqvGridBand* sizing = GetSizingBand();
  if (!sizing || !ABand) return false;
  if (ABand == sizing) return true;
  // When the sizing band IsLast, only that band keeps its width.
  if (sizing->IsLast()) return false;
  const Integer index = ABand->GetVisibleIndex();
  // Otherwise every visible band before the sizing band keeps its width. Hidden bands (index -1)
  // never do.
  return index != -1 && index < sizing->GetVisibleIndex();
}

void TqvGridBandedTableController::RelayoutForLeftPos() {
  TqvGridBandedTableView* view = GetGridView();
  TqvGridPreview* preview = view->GetPreview();
  // With an active auto-height preview and a nonzero fixed-kind set, a horizontal scroll triggers
  // a full SizeChanged instead of the inherited relayout.
  if (preview->IsActive() && preview->GetAutoHeight() && view->GetBands()->GetFixedKinds() != 0)
    view->SizeChanged();
  else
    inherited::RelayoutForLeftPos();
}

// ---------------------------------------------------------------------------------------------
// Pressed band

void TqvGridBandedTableController::InvalidateBandHeader(TqvGridBand* ABand) {
  // A null or hidden band has no view info, so nothing is repainted for it.
  if (TqvGridBandViewInfo* band = FindBandViewInfo(GetGridView(), ABand))
    GetGridView()->GetPainter()->InvalidateRect(band->GetHeaderViewInfo()->GetBounds());
}

void TqvGridBandedTableController::SetPressedBand(TqvGridBand* AValue) {
  TqvGridBand* old = GetPressedBand();
  if (old == AValue) return;
  // Both the old and the new header are repainted. Either may be null, which lets passing null
  // simply clear the pressed state.
  FPressedBand.Set(AValue);
  InvalidateBandHeader(old);
  InvalidateBandHeader(AValue);
}

bool TqvGridBandedTableController::PressBandHeader(TqvCustomGridHitTest* AHitTest, TMouseButton AButton,
                                                   TShiftState AShift) {
  auto* hitTest = As<TqvGridBandHitTest>(AHitTest);
  // Only a left click inside a band's header container is handled here.
  if (AButton != mbLeft || !hitTest || !hitTest->GetBand() || hitTest->GetBandContainerKind() != bckHeader)
    return false;
  TqvGridBand* band = hitTest->GetBand();
  const bool doubleClick = (AShift & ssDouble) != 0;
  // A single click on the header presses the band and fires its header click. A double click on
  // the header does nothing here.
  if (hitTest->GetHitTestCode() == TqvGridBandHeaderHitTest::HitTestCode() && !doubleClick) {
    SetPressedBand(band);
    band->DoHeaderClick();
    return true;
  }
  // A double click on the sizing edge applies best fit.
  if (hitTest->GetHitTestCode() == TqvGridBandHeaderSizingEdgeHitTest::HitTestCode() && doubleClick) {
    band->ApplyBestFit();
    return true;
  }
  return false;
}

void TqvGridBandedTableController::MouseDown(TMouseButton AButton, TShiftState AShift, Integer X, Integer Y) {
  // The hit test is taken before the inherited handler runs, so the band pressed is the one under
  // the cursor at the moment of the press.
  TOwned<TqvCustomGridHitTest> hitTest = GetViewInfo()->GetHitTestAt(X, Y);
  TAliveToken alive = GetGridView()->AliveToken();
  inherited::MouseDown(AButton, AShift, X, Y);
  // PressBandHeader runs only if the inherited handling left the view alive. Its result is not
  // used.
  if (alive) PressBandHeader(hitTest.get(), AButton, AShift);
}

void TqvGridBandedTableController::MouseUp(TMouseButton AButton, TShiftState AShift, Integer X, Integer Y) {
  TAliveToken alive = GetGridView()->AliveToken();
  inherited::MouseUp(AButton, AShift, X, Y);
  // Every mouse release clears the pressed band, including releases that the press did not start.
  if (alive) SetPressedBand(nullptr);
}

void TqvGridBandedTableController::DoCancelMode() {
  TAliveToken alive = GetGridView()->AliveToken();
  inherited::DoCancelMode();
  if (alive) SetPressedBand(nullptr);
}

void TqvGridBandedTableController::EndDragAndDrop(bool AAccepted) {
  // The pressed band is cleared before the inherited drag end runs.
  SetPressedBand(nullptr);
  inherited::EndDragAndDrop(AAccepted);
}

TqvDragAndDropObjectClass TqvGridBandedTableController::GetColumnHeaderMovingObjectClass() {
  return &TqvGridBandedColumnHeaderMovingObject::StaticClass();
}

// ---------------------------------------------------------------------------------------------
// Hit tests and the band layout

TqvDragAndDropObjectClass TqvGridBandHeaderHitTest::GetDragAndDropObjectClass() const {
  TqvGridBand* band = GetBand();
  // Only bands that CanMove start a drag from their header.
  return band && band->CanMove() ? &TqvGridBandHeaderMovingObject::StaticClass() : nullptr;
}

TqvDragAndDropObjectClass TqvGridBandHeaderSizingEdgeHitTest::DragAndDropObjectClass() {
  return &TqvGridBandSizingObject::StaticClass();
}

TqvDragAndDropObjectClass TqvGridColumnHeaderVertSizingEdgeHitTest::DragAndDropObjectClass() {
  return &TqvGridColumnVertSizingObject::StaticClass();
}

TqvGridBandedHeaderViewInfo* FindBandedHeader(TqvGridBandedTableView* AView) {
  // The result is null for a null view or for view info that is not banded.
  auto* viewInfo = AView ? As<TqvGridBandedTableViewInfo>(AView->GetViewInfo()) : nullptr;
  return viewInfo ? viewInfo->GetBandedHeaderViewInfo() : nullptr;
}

TqvGridBandViewInfo* FindBandViewInfo(TqvGridBandedTableView* AView, TqvGridBand* ABand) {
  TqvGridBandedHeaderViewInfo* header = FindBandedHeader(AView);
  // Band view infos are indexed by the band's visible index, so hidden and null bands give -1 and
  // no result.
  const Integer index = ABand ? ABand->GetVisibleIndex() : -1;
  if (!header || index < 0) return nullptr;
  TqvGridBandsViewInfo* bands = header->GetBandsViewInfo();
  return index < bands->GetCount() ? bands->GetItem(index) : nullptr;
}

void TqvGridBand::ForceWidth(Integer AValue) {
  TqvGridBandedTableView* view = GetGridView();
  TqvGridBandedHeaderViewInfo* header = FindBandedHeader(view);
  // Band widths are assigned from the bands' view info both before and after SetWidth. This
  // happens only when a banded header exists and column auto width is on; otherwise SetWidth runs
  // alone.
  const bool autoWidth = header && view->GetOptionsView()->GetColumnAutoWidth();
  if (autoWidth) header->GetBandsViewInfo()->AssignBandWidths();
  SetWidth(AValue);
  if (autoWidth) header->GetBandsViewInfo()->AssignBandWidths();
}

// ---------------------------------------------------------------------------------------------
// Sizing a band

void TqvGridBandSizingObject::Init(TPoint P, TqvCustomGridHitTest* AHitTest) {
  inherited::Init(P, AHitTest);
  auto* hitTest = As<TqvGridBandHitTest>(AHitTest);
  // When the hit test is not a band hit test, the sized band is null.
  FBand.Set(hitTest ? hitTest->GetBand() : nullptr);
}

TqvGridBandedTableView* TqvGridBandSizingObject::GetGridView() const {
  return static_cast<TqvGridBandedTableView*>(inherited::GetGridView());
}

TqvGridBandViewInfo* TqvGridBandSizingObject::GetBandViewInfo() const { return FindBandViewInfo(GetGridView(), GetBand()); }

TRect TqvGridBandSizingObject::GetSizingItemBounds() {
  TqvGridBandViewInfo* band = GetBandViewInfo();
  // An empty rectangle is returned when the band has no view info.
  return band ? band->GetContentBounds() : TRect{};
}

Integer TqvGridBandSizingObject::GetCurrentSize() {
  Integer size = inherited::GetCurrentSize();
  // CheckWidth takes the size by reference and may adjust the dragged width in place.
  if (TqvGridBandViewInfo* band = GetBandViewInfo()) band->CheckWidth(size);
  return size;
}

void TqvGridBandSizingObject::BeginDragAndDrop() {
  TqvGridBandViewInfo* band = GetBandViewInfo();
  SetStartSize(band ? band->GetContentWidth() : 0);
  // The sizing band is registered before the inherited start, so IsBandFixedDuringSizing answers
  // correctly for the whole drag.
  static_cast<TqvGridBandedTableController*>(GetController())->SetSizingBand(GetBand());
  inherited::BeginDragAndDrop();
}

void TqvGridBandSizingObject::EndDragAndDrop(bool AAccepted) {
  // The controller is fetched before the inherited end runs.
  auto* controller = static_cast<TqvGridBandedTableController*>(GetController());
  inherited::EndDragAndDrop(AAccepted);
  TqvGridBand* band = GetBand();
  if (AAccepted && band && GetBandViewInfo()) {
    const Integer size = GetCurrentSize();
    // The width is forced only for an accepted drag that actually changed the size. The event
    // fires only if the view survived ForceWidth.
    if (size != GetStartSize()) {
      TqvGridBandedTableView* view = GetGridView();
      TAliveToken alive = view->AliveToken();
      band->ForceWidth(size);
      if (alive) view->DoBandSizeChanged(band);
    }
  }
  // The sizing band is cleared whether or not the drop was accepted.
  controller->SetSizingBand(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Sizing a column's line count

TqvGridBandedTableView* TqvGridColumnVertSizingObject::GetGridView() const {
  return static_cast<TqvGridBandedTableView*>(inherited::GetGridView());
}

Integer TqvGridColumnVertSizingObject::GetLineHeight() const {
  TqvGridBandedHeaderViewInfo* header = FindBandedHeader(GetGridView());
  // The line height is at least 1, so the divisions by it below never divide by zero.
  return std::max<Integer>(1, header ? header->GetLineHeight() : 1);
}

Integer TqvGridColumnVertSizingObject::GetCurrentSize() {
  const Integer line = GetLineHeight();
  // The dragged height is snapped to whole lines, never fewer than one. For example, with a line
  // height of 20 a drag to 45 gives 2 lines, so the size is 40.
  const Integer lines = std::max<Integer>(1, MulDiv(inherited::GetCurrentSize(), 1, line));
  return lines * line;
}

void TqvGridColumnVertSizingObject::BeginDragAndDrop() {
  TqvGridColumnHeaderViewInfo* cell = GetHeaderCell();
  SetStartSize(cell ? cell->GetHeight() : 0);
  static_cast<TqvGridBandedTableController*>(GetController())
      ->SetVertSizingColumn(dynamic_cast<TqvGridBandedColumn*>(GetColumn()));
  inherited::BeginDragAndDrop();
}

void TqvGridColumnVertSizingObject::EndDragAndDrop(bool AAccepted) {
  auto* controller = static_cast<TqvGridBandedTableController*>(GetController());
  inherited::EndDragAndDrop(AAccepted);
  // The line count is applied only when the header cell still exists and the column is banded.
  auto* column = GetHeaderCell() ? dynamic_cast<TqvGridBandedColumn*>(GetColumn()) : nullptr;
  if (AAccepted && column) {
    TqvGridTableView* view = GetGridView();
    TAliveToken alive = view->AliveToken();
    // GetCurrentSize is always a whole multiple of the line height, so this division is exact and
    // at least 1.
    column->GetPosition()->SetLineCount(GetCurrentSize() / GetLineHeight());
    if (alive) view->DoColumnSizeChanged(column);
  }
  controller->SetVertSizingColumn(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Moving a column header

void TqvGridBandedColumnHeaderMovingObject::Init(TPoint P, TqvCustomGridHitTest* AHitTest) {
  inherited::Init(P, AHitTest);
  TqvGridColumn* column = GetColumn();
  // The column's alive token lets GetBandedColumn return null if the column is freed during the
  // drag.
  FColumnAlive = column ? column->AliveToken() : TAliveToken();
}

TqvGridBandedTableView* TqvGridBandedColumnHeaderMovingObject::GetGridView() const {
  return static_cast<TqvGridBandedTableView*>(inherited::GetGridView());
}

TqvGridBandedColumn* TqvGridBandedColumnHeaderMovingObject::GetBandedColumn() const {
  return FColumnAlive ? dynamic_cast<TqvGridBandedColumn*>(GetColumn()) : nullptr;
}

bool TqvGridBandedColumnHeaderMovingObject::IsHeaderDestination() const {
  // A header destination needs a banded zone that names a band.
  return GetDestinationKind() == ckHeader && FBandedZone && FBandedZone->Band;
}

void TqvGridBandedColumnHeaderMovingObject::DragAndDrop(TPoint P, bool& AAccepted) {
  TqvGridBandedHeaderViewInfo* header = FindBandedHeader(GetGridView());
  std::optional<TqvGridBandedColumnContainerZone> zone = header ? header->GetBandedZone(P) : std::nullopt;
  // The zone is recomputed at every move, but the drag is marked dirty only when the zone changes.
  if (zone != FBandedZone) {
    FBandedZone = zone;
    SetDirty(true);
  }
  inherited::DragAndDrop(P, AAccepted);
  // A header drop that falls outside every banded zone is refused.
  if (GetDestinationKind() == ckHeader && !IsHeaderDestination()) AAccepted = false;
}

bool TqvGridBandedColumnHeaderMovingObject::IsArrowPlaceVertical() {
  // Arrows lie horizontally only for a zone that inserts a new row.
  return !(IsHeaderDestination() && FBandedZone->IsNewRow());
}

TRect TqvGridBandedColumnHeaderMovingObject::GetArrowAreaBounds() {
  // For an unfixed target band, the arrows are limited to the horizontally scrolling area.
  if (IsHeaderDestination() && FBandedZone->Band->GetFixedKind() == fkNone)
    return GetViewInfo()->GetHScrollAreaBounds();
  return inherited::GetArrowAreaBounds();
}

TRect TqvGridBandedColumnHeaderMovingObject::CalculateArrowsPlace() {
  return IsHeaderDestination() ? CalculateHeaderArrowsPlace(*FBandedZone) : inherited::CalculateArrowsPlace();
}

TRect TqvGridBandedColumnHeaderMovingObject::CalculateHeaderArrowsPlace(const TqvGridBandedColumnContainerZone& AZone) {
  TqvGridBandedTableView* view = GetGridView();
  if (AZone.IsNewRow()) {
    TqvGridBandViewInfo* band = FindBandViewInfo(view, AZone.Band);
    if (!band) return {};
    TqvGridBandRowsViewInfo* rows = band->GetRowsViewInfo();
    TRect r = rows->GetBounds();
    // For a new row, the arrow area spans the band's rows from the bottom of the row above the
    // insertion point. RowIndex 0 keeps the rows' full bounds.
    if (AZone.RowIndex > 0 && AZone.RowIndex <= rows->GetCount()) r.Top = rows->GetItem(AZone.RowIndex - 1)->GetBounds().Bottom;
    return r;
  }
  TqvGridBandedHeaderViewInfo* header = FindBandedHeader(view);
  if (!header) return {};
  TRect r = header->GetZoneArrowsPlace(AZone.ItemIndex);
  if (AZone.ItemIndex < 0 || AZone.ItemIndex >= view->GetVisibleItemCount()) return r;
  // When the zone's column place differs from the item's own place, the drop goes after the item,
  // so the arrows collapse onto its right edge.
  if (AZone.ColIndex != view->GetVisibleColumn(AZone.ItemIndex)->GetPosition()->GetVisibleColIndex()) r.Left = r.Right;
  return r;
}

bool TqvGridBandedColumnHeaderMovingObject::IsNewPosition() {
  if (!IsHeaderDestination()) return inherited::IsNewPosition();
  TqvGridBandedColumn* column = GetBandedColumn();
  if (!column) return false;
  TqvGridBandedColumnPosition* position = column->GetPosition();
  const TqvGridBandedColumnContainerZone& zone = *FBandedZone;
  if (zone.Band != position->GetBand()) return true;
  const Integer row = position->GetVisibleRowIndex();
  if (zone.IsNewRow()) {
    TqvGridBandRow* own = position->GetRow();
    // A column that shares its row with others always moves when it is dropped into a new row.
    if (own && own->GetVisibleCount() > 1) return true;
    // A column alone in its row stays in place when the new row would sit directly above or below
    // that row.
    return zone.RowIndex != row && zone.RowIndex != row + 1;
  }
  if (zone.RowIndex != row) return true;
  const Integer place = position->GetVisibleColIndex();
  // Dropping just before or just after itself leaves the column where it is. For example, a column
  // at place 2 does not move for ColIndex 2 or 3.
  return zone.ColIndex != place && zone.ColIndex != place + 1;
}

bool TqvGridBandedColumnHeaderMovingObject::IsValidDestination() {
  if (GetDestinationKind() == ckHeader && !IsHeaderDestination()) return false;
  if (!inherited::IsValidDestination()) return false;
  if (!IsHeaderDestination()) return true;
  TqvGridBandedColumn* column = GetBandedColumn();
  TqvGridBand* own = column ? column->GetPosition()->GetBand() : nullptr;
  TqvGridBand* target = FBandedZone->Band;
  // If either the target band or the column's own band holds only its own columns, the column may
  // move only within its band.
  const bool holds = target->GetOptions()->HoldOwnColumnsOnly || (own && own->GetOptions()->HoldOwnColumnsOnly);
  return !holds || target == own;
}

void TqvGridBandedColumnHeaderMovingObject::ChangeColumnIndex() {
  TqvGridBandedColumn* column = GetBandedColumn();
  if (!IsHeaderDestination() || !column) return;
  const TqvGridBandedColumnContainerZone& zone = *FBandedZone;
  TqvGridBandedColumnPosition* position = column->GetPosition();
  position->SetBandIndex(zone.Band->GetIndex());
  TqvGridBandRows* rows = zone.Band->GetRows();
  // Zone indexes are visible indexes and are mapped to collection indexes. For example, with
  // visible rows at collection indexes 0 and 2, RowIndex 1 maps to 2. An index past the last
  // visible row appends at Count.
  const Integer visibleRow = std::clamp<Integer>(zone.RowIndex, 0, rows->GetVisibleCount());
  const Integer row = visibleRow == rows->GetVisibleCount() ? rows->GetCount() : rows->GetVisibleItem(visibleRow)->GetIndex();
  // For a new-row zone, a row is inserted at the mapped index first, and then the column joins it
  // through SetRowIndex.
  TqvGridBandRow* inserted = zone.IsNewRow() ? rows->Insert(row) : nullptr;
  position->SetRowIndex(row);
  // A row nobody joined does not stay.
  if (inserted && inserted->GetCount() == 0) rows->Remove(inserted);
  TqvGridBandRow* target = position->GetRow();
  if (!target) return;
  // The column place is mapped in the same way: past the last visible column it appends at Count,
  // otherwise it takes that visible column's collection index.
  const Integer place = std::clamp<Integer>(zone.ColIndex, 0, target->GetVisibleCount());
  position->SetColIndex(place == target->GetVisibleCount() ? target->GetCount()
                                                            : target->IndexOf(target->GetVisibleItem(place)));
}

// ---------------------------------------------------------------------------------------------
// Moving a band header

void TqvGridBandHeaderMovingObject::Init(TPoint P, TqvCustomGridHitTest* AHitTest) {
  inherited::Init(P, AHitTest);
  auto* hitTest = As<TqvGridBandHitTest>(AHitTest);
  FBand.Set(hitTest ? hitTest->GetBand() : nullptr);
  // The source kind defaults to bckHeader when the hit test is not a band hit test.
  FSourceKind = hitTest ? hitTest->GetBandContainerKind() : bckHeader;
}

TqvGridBandedTableView* TqvGridBandHeaderMovingObject::GetGridView() const {
  return static_cast<TqvGridBandedTableView*>(inherited::GetGridView());
}

TqvGridBandedTableController* TqvGridBandHeaderMovingObject::GetBandedController() const {
  return static_cast<TqvGridBandedTableController*>(GetController());
}

TqvGridBandsViewInfo* TqvGridBandHeaderMovingObject::GetBandsViewInfo() const {
  TqvGridBandedHeaderViewInfo* header = FindBandedHeader(GetGridView());
  return header ? header->GetBandsViewInfo() : nullptr;
}

void TqvGridBandHeaderMovingObject::SetDestination(TqvGridBandContainerKind AKind, Integer AIndex) {
  // The drag is marked dirty only when the destination actually changes.
  if (AKind == FDestinationKind && AIndex == FDestinationIndex) return;
  FDestinationKind = AKind;
  FDestinationIndex = AIndex;
  SetDirty(true);
}

void TqvGridBandHeaderMovingObject::BeginDragAndDrop() {
  // If a banded customization form is open, its bands page is shown.
  if (auto* form = dynamic_cast<TqvGridBandedTableCustomizationForm*>(GetController()->GetCustomizationForm()))
    form->ActivateBandsPage();
  GetBandedController()->SetMovingBand(GetBand());
  inherited::BeginDragAndDrop();
}

void TqvGridBandHeaderMovingObject::DragAndDrop(TPoint P, bool& AAccepted) {
  TOwned<TqvCustomGridHitTest> hitTest = GetViewInfo()->GetHitTest(P);
  // Over the customization form the destination index is -1. Elsewhere it is the insertion index
  // under the point, and -1 when there is none.
  if (hitTest && hitTest->GetHitTestCode() == TqvGridCustomozationFormHitTest::HitTestCode()) {
    SetDestination(bckCustomizationForm, -1);
  } else {
    TqvGridBandsViewInfo* bands = GetBandsViewInfo();
    SetDestination(bckHeader, bands ? bands->GetInsertionIndexAt(P) : -1);
  }
  // Acceptance is preset before the inherited handler sees it.
  AAccepted = FDestinationIndex != -1 || FDestinationKind == bckCustomizationForm;
  inherited::DragAndDrop(P, AAccepted);
}

bool TqvGridBandHeaderMovingObject::IsValidDestination() {
  TqvGridBand* band = GetBand();
  if (!band || FDestinationIndex == -1) return false;
  TqvGridBands* bands = band->GetBands();
  const TqvGridBandFixedKind kind = band->GetFixedKind();
  // The destination must lie within the band's fixed-kind group, from the group's first index to
  // one past its last.
  if (FDestinationIndex < bands->GetFirstIndex(kind) || FDestinationIndex > bands->GetLastIndex(kind) + 1) return false;
  // A hidden band may go anywhere in its group. A visible band gains nothing from its own index or
  // the index just after it.
  if (!band->GetVisible()) return true;
  const Integer index = band->GetVisibleIndex();
  return FDestinationIndex != index && FDestinationIndex != index + 1;
}

bool TqvGridBandHeaderMovingObject::CanRemove() {
  TqvGridBand* band = GetBand();
  // Only a band dragged from the header can be removed, and only when it CanHide and band hiding
  // or customization is on.
  if (!band || IsSourceCustomizationForm()) return false;
  return band->CanHide() && (GetGridView()->GetOptionsCustomize()->BandHiding || GetController()->GetCustomization());
}

Integer TqvGridBandHeaderMovingObject::GetArrowsBandIndex() {
  TqvGridBand* band = GetBand();
  if (FDestinationIndex == 0 || !band) return 0;
  // One past the end of the group, the arrows are drawn against the group's last band, at its
  // right edge.
  if (FDestinationIndex == band->GetBands()->GetLastIndex(band->GetFixedKind()) + 1) return FDestinationIndex - 1;
  return FDestinationIndex;
}

TRect TqvGridBandHeaderMovingObject::CalculateArrowsPlace() {
  TqvGridBandsViewInfo* bands = GetBandsViewInfo();
  const Integer index = GetArrowsBandIndex();
  if (!bands || index < 0 || index >= bands->GetCount()) return {};
  TRect r = bands->GetItem(index)->GetHeaderViewInfo()->GetBounds();
  // For example, with the group ending at index 3 and destination 4, band 3's header is used and
  // collapsed onto its right edge.
  if (index != FDestinationIndex) r.Left = r.Right;
  return r;
}

TRect TqvGridBandHeaderMovingObject::GetArrowAreaBounds() {
  TqvGridBand* band = GetBand();
  if (FDestinationKind == bckHeader && band && band->GetFixedKind() == fkNone)
    return GetViewInfo()->GetHScrollAreaBounds();
  return inherited::GetArrowAreaBounds();
}

TCustomListBox* TqvGridBandHeaderMovingObject::GetCustomizationFormListBox() {
  auto* form = dynamic_cast<TqvGridBandedTableCustomizationForm*>(GetController()->GetCustomizationForm());
  return form ? form->GetBandsListBox() : nullptr;
}

TqvCustomGridCellViewInfo* TqvGridBandHeaderMovingObject::GetSourceItemViewInfo() {
  if (IsSourceCustomizationForm()) return nullptr;
  TqvGridBandViewInfo* band = FindBandViewInfo(GetGridView(), GetBand());
  return band ? band->GetHeaderViewInfo() : nullptr;
}

TRect TqvGridBandHeaderMovingObject::GetSourceBounds() {
  auto* list = static_cast<TqvGridTableItemsListBox*>(GetCustomizationFormListBox());
  // When the drag started in the customization form's list, the source bounds come from the band's
  // list item.
  if (!IsSourceCustomizationForm() || !list) return inherited::GetSourceBounds();
  return list->GetItemBoundsIn(GetControl(), list->IndexOfItem(GetBand()));
}

void TqvGridBandHeaderMovingObject::InitDragImage() {
  auto* list = static_cast<TqvGridTableItemsListBox*>(GetCustomizationFormListBox());
  if (!IsSourceCustomizationForm() || !list) {
    inherited::InitDragImage();
    return;
  }
  // The drag image is painted from the list item rather than from a header.
  list->PaintItemImage(GetDragImage(), list->IndexOfItem(GetBand()), GetSourceBounds());
}

Integer TqvGridBandHeaderMovingObject::GetNewBandIndex() {
  TqvGridBand* band = GetBand();
  if (!band) return -1;
  TqvGridBands* bands = band->GetBands();
  Integer index;
  // The visible insertion index is converted to a collection index. For example, 0 or less gives
  // 0, and the visible count or more gives Count.
  if (FDestinationIndex <= 0)
    index = 0;
  else if (FDestinationIndex >= bands->GetVisibleCount())
    index = bands->GetCount();
  else if (TqvGridBand* at = bands->GetVisibleItem(FDestinationIndex); at->GetFixedKind() == band->GetFixedKind())
    index = at->GetIndex();
  else
    index = bands->GetVisibleItem(FDestinationIndex - 1)->GetIndex() + 1;
  // Taking the band out of its old place shifts later indexes down by one. For example, band 1
  // dropped before index 4 receives index 3.
  return band->GetIndex() < index ? index - 1 : index;
}

void TqvGridBandHeaderMovingObject::EndDragAndDrop(bool AAccepted) {
  // The moving band is cleared before the inherited end runs.
  GetBandedController()->SetMovingBand(nullptr);
  inherited::EndDragAndDrop(AAccepted);
  TqvGridBand* band = GetBand();
  if (!AAccepted || !band) return;
  TqvGridBandedTableView* view = GetGridView();
  TAliveToken alive = view->AliveToken();
  bool changed = false;
  // Index -1 means the customization form or no insertion point. The band is hidden there only if
  // CanRemove allows it.
  if (FDestinationIndex == -1) {
    if (CanRemove()) {
      band->SetVisible(false);
      changed = true;
    }
  } else if (IsValidDestination()) {
    TUpdateScope update(view);
    band->SetIndex(GetNewBandIndex());
    // The band is made visible again, so a band dragged in from the customization form reappears
    // at its new place.
    band->SetVisible(true);
    changed = true;
  }
  // The event fires only if the view survived and the band is still found.
  if (changed && alive && GetBand()) view->DoBandPosChanged(band);
}
