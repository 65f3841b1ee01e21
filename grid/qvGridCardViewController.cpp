// The card view's controller and its strategy object per layout direction.
#include "grid/qvGridCardView.h"

#include <algorithm>

// Handles keyboard navigation, scrolling and card-width dragging for a card grid view. A strategy
// object chosen by layout direction handles the direction-specific work: horizontal layouts move
// and scroll by columns, vertical layouts by lines. A key press goes first through the inherited
// handler, then through the cell-key handling, and only then to the strategy. Calls that may
// scroll or move focus can destroy the view, so the code takes an alive token before each one and
// checks it afterwards. RecreateImpl rebuilds the strategy from the current layout direction, as
// the constructor does.
QJ_IMPLEMENT_CLASS(TqvGridCardViewControllerImpl)
QJ_IMPLEMENT_CLASS(TqvGridCardViewControllerHorizontalImpl)
QJ_IMPLEMENT_CLASS(TqvGridCardViewControllerVerticalImpl)
QJ_IMPLEMENT_CLASS(TqvGridCardViewController)
QJ_IMPLEMENT_CLASS(TqvGridCardRowCaptionHitTest)
QJ_IMPLEMENT_CLASS(TqvGridCardViewSeparatorHitTest)
QJ_IMPLEMENT_CLASS(TqvGridCardSizingObject)

// ---------------------------------------------------------------------------------------------
// Sizing the cards

TqvDragAndDropObjectClass TqvGridCardViewSeparatorHitTest::DragAndDropObjectClass() {
  // Hits on a card separator start a card-sizing drag.
  return &TqvGridCardSizingObject::StaticClass();
}

TqvGridCardView* TqvGridCardSizingObject::GetGridView() const { return static_cast<TqvGridCardView*>(inherited::GetGridView()); }

TCursor TqvGridCardSizingObject::GetDragAndDropCursor(bool AAccepted) {
  // The horizontal resize cursor is shown only while the drop is accepted.
  return AAccepted ? crSizeWE : inherited::GetDragAndDropCursor(AAccepted);
}

void TqvGridCardSizingObject::Init(TPoint P, TqvCustomGridHitTest* AHitTest) {
  inherited::Init(P, AHitTest);
  // A negative separator index is clamped to 0, so the divisor in DirtyChanged is always at least
  // 1.
  if (auto* separator = dynamic_cast<TqvGridCardViewSeparatorHitTest*>(AHitTest))
    FSeparatorIndex = std::max<Integer>(0, separator->GetIndex());
}

void TqvGridCardSizingObject::DirtyChanged() {
  // The width is applied only when the dirty flag is cleared. The mouse travel is split over the
  // cards left of the separator (index + 1), since each of them grows. For example, a start width
  // of 100 and a 60 px drag at separator index 2 give 100 + 60 / 3 = 120, with integer division
  // truncating.
  if (GetDirty()) return;
  GetGridView()->GetOptionsView()->SetCardWidth(FStartCardWidth +
                                                (FCurrentX - GetStartPoint().X) / (FSeparatorIndex + 1));
}

void TqvGridCardSizingObject::BeginDragAndDrop() {
  FCurrentX = GetCurMousePos().X;
  // Both start values are captured before the inherited start, so later deltas are measured from
  // this width.
  FStartCardWidth = GetGridView()->GetOptionsView()->GetCardWidth();
  inherited::BeginDragAndDrop();
}

void TqvGridCardSizingObject::SetCurrentX(Integer AValue) {
  // An unchanged X leaves the object clean, so no width update is triggered.
  if (FCurrentX == AValue) return;
  FCurrentX = AValue;
  SetDirty(true);
}

void TqvGridCardSizingObject::DragAndDrop(TPoint P, bool& AAccepted) {
  SetCurrentX(P.X);
  // Every position is accepted, so the size follows the mouse anywhere.
  AAccepted = true;
  inherited::DragAndDrop(P, AAccepted);
}

void TqvGridCardSizingObject::AfterDragAndDrop(bool AAccepted) {
  inherited::AfterDragAndDrop(AAccepted);
  // A cancelled drag restores the width captured when the drag began.
  if (!AAccepted) GetGridView()->GetOptionsView()->SetCardWidth(FStartCardWidth);
}

// ---------------------------------------------------------------------------------------------
// Strategies

namespace {

// The laid-out card of the focused record, or nullptr.
TqvGridCardViewInfo* FocusedCardViewInfo(TqvGridCardViewController* AController, TqvGridCardsViewInfo* ACards) {
  // A focused row index of -1 means no record is focused.
  const Integer row = AController->GetFocusedRowIndex();
  return row == -1 ? nullptr : static_cast<TqvGridCardViewInfo*>(ACards->GetRecordViewInfo(row));
}

// Before a move to the next column or line: without a focused record backward goes to the
// first record and forward to the last; else the focused record is made visible. True when the
// move goes on from the focused card.
bool StartCardUnitMove(TqvGridCardViewController* AController, bool AForward) {
  if (AController->GetFocusedRowIndex() == -1) {
    if (AForward)
      AController->GoToLast();
    else
      AController->GoToFirst();
    return false;
  }
  // Making the record visible can scroll and destroy the view, so the token reports whether the
  // move may continue.
  TAliveToken alive = AController->GetGridView()->AliveToken();
  AController->MakeFocusedRecordVisible();
  return static_cast<bool>(alive);
}
}  // namespace

TqvGridCardsViewInfo* TqvGridCardViewControllerImpl::GetCardsViewInfo() const {
  return FController->GetGridView()->GetViewInfo()->GetCardsViewInfo();
}

void TqvGridCardViewControllerImpl::KeyDown(Word& AKey, TShiftState) {
  TqvCustomDataController* dataController = FController->GetDataController();
  switch (AKey) {
    case VK_HOME:
      // In grid mode the data controller moves to its first or last record. Otherwise the move is
      // made on the loaded records.
      if (dataController->IsGridMode())
        dataController->GotoFirst();
      else
        FController->FocusNextRecordCore(-1, true, false, false);
      break;
    case VK_END:
      if (dataController->IsGridMode())
        dataController->GotoLast();
      else
        FController->FocusNextRecordCore(-1, false, false, true);
      break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
      const bool forward = AKey == VK_RIGHT || AKey == VK_DOWN;
      // Keys along the scroll direction cross units. In a horizontal layout LEFT/RIGHT give true
      // == true and move by column. In a vertical layout UP/DOWN give false == false and move by
      // line. All other arrows step to the neighbouring record.
      const bool acrossUnits = (AKey == VK_LEFT || AKey == VK_RIGHT) == IsRecordsScrollHorizontal();
      if (acrossUnits)
        FocusNextUnit(forward);
      else
        FController->FocusNextRecordCore(FController->GetFocusedRowIndex(), forward, false, false);
      break;
    }
    default: break;
  }
}

void TqvGridCardViewControllerImpl::LeaveDetail(bool AForward) {
  // This applies only to a detail view. The move starts from the last record going forward, or
  // from the first going backward, so it runs past this view's records.
  if (!FController->GetGridView()->IsDetail()) return;
  const Integer rowCount = FController->GetViewData()->GetRecordCount();
  FController->FocusNextRecordCore(AForward ? rowCount - 1 : 0, AForward, false, false);
}

Integer TqvGridCardViewControllerHorizontalImpl::GetScrollRecordCount() {
  TqvGridCardsViewInfo* cards = GetCardsViewInfo();
  // A scroll unit is a column, so the record count is the size of the first column. It is 0 when
  // there is no layout or no column.
  return cards && cards->GetColumnCount() > 0 ? static_cast<Integer>(cards->GetColumn(0).size()) : 0;
}

void TqvGridCardViewControllerHorizontalImpl::InitScrollBarsParameters() {
  TqvGridCardViewController* controller = GetController();
  controller->SetScrollBarInfo(sbHorizontal, 0, controller->GetScrollBarRecordCount() - 1, GetScrollRecordCount(),
                               controller->GetGridView()->GetViewInfo()->GetVisibleRecordCount(),
                               controller->GetScrollBarPos(), true, controller->CanHideHScrollBar());
  // The vertical bar is given an empty range (max -1), since cards scroll only horizontally here.
  controller->SetScrollBarInfo(sbVertical, 0, -1, 0, 0, 0, true, true);
}

void TqvGridCardViewControllerHorizontalImpl::FocusNextColumn(bool AForward) {
  TqvGridCardViewController* controller = GetController();
  if (!StartCardUnitMove(controller, AForward)) return;
  TAliveToken alive = controller->GetGridView()->AliveToken();
  TqvGridCardsViewInfo* cards = GetCardsViewInfo();
  TqvGridCardViewInfo* card = FocusedCardViewInfo(controller, cards);
  if (!card) return;
  // The focused card's top is kept, so the target is the card at the same height in the next
  // column.
  const Integer y = card->GetBounds().Top;
  // This reads the view info on each call, so it sees the layout as rebuilt by a scroll.
  const auto edgeColumn = [this, AForward] { return AForward ? GetCardsViewInfo()->GetVisibleColumnCount() - 1 : 0; };
  Integer column = cards->FindColumn(card);
  if (column == edgeColumn()) {
    // At the edge column the view scrolls one column. If the card is still at the edge afterwards,
    // nothing more can scroll and focus leaves the detail.
    controller->ScrollByUnit(AForward);
    if (!alive) return;
    // Scrolling can replace the layout, so the cards and the focused card are looked up again.
    cards = GetCardsViewInfo();
    card = FocusedCardViewInfo(controller, cards);
    column = card ? cards->FindColumn(card) : -1;
    if (card && column == edgeColumn()) {
      LeaveDetail(AForward);
      return;
    }
  }
  Integer target;
  // A focused card that is no longer laid out (column -1) moves to the first visible column going
  // forward, or the last going backward.
  if (column == -1)
    target = AForward ? 0 : cards->GetVisibleColumnCount() - 1;
  else
    target = column + (AForward ? 1 : -1);
  // Targets outside the laid-out columns do nothing.
  if (target < 0 || target >= cards->GetColumnCount()) return;
  if (TqvGridCardViewInfo* targetCard = cards->GetCardAtPos(target, y))
    controller->SetFocusedRowIndex(targetCard->GetGridRecord()->GetIndex());
}

Integer TqvGridCardViewControllerVerticalImpl::GetScrollRecordCount() {
  TqvGridCardsViewInfo* cards = GetCardsViewInfo();
  // In a vertical layout a scroll unit is a line, and each line holds one card per column.
  return cards ? cards->GetColumnCount() : 0;
}

void TqvGridCardViewControllerVerticalImpl::InitScrollBarsParameters() {
  TqvGridCardViewController* controller = GetController();
  controller->SetScrollBarInfo(sbHorizontal, 0, -1, 0, 0, 0, true, controller->CanHideHScrollBar());
  controller->SetScrollBarInfo(sbVertical, 0, controller->GetScrollBarRecordCount() - 1, GetScrollRecordCount(),
                               controller->GetGridView()->GetViewInfo()->GetVisibleRecordCount(),
                               controller->GetScrollBarPos(), true, true);
}

void TqvGridCardViewControllerVerticalImpl::FocusNextLine(bool AForward) {
  TqvGridCardViewController* controller = GetController();
  if (!StartCardUnitMove(controller, AForward)) return;
  TAliveToken alive = controller->GetGridView()->AliveToken();
  const Integer perLine = GetScrollRecordCount();
  const Integer row = controller->GetFocusedRowIndex();
  if (perLine <= 0 || row == -1) return;
  TqvCustomGridTableViewData* viewData = controller->GetViewData();
  // With 4 cards per line, row 9 moves to row 13 going forward, or to row 5 going backward.
  Integer target = row + (AForward ? perLine : -perLine);
  const bool outOfRange = target < 0 || target > viewData->GetRecordCount() - 1;
  TqvCustomDataController* dataController = controller->GetDataController();
  const bool gridMode = dataController->IsGridMode();
  // In grid mode, reaching the edge is decided by the data controller's BOF/EOF flags rather than
  // by the loaded record count.
  const bool atEdge = gridMode ? (AForward ? dataController->IsEOF() : dataController->IsBOF()) : outOfRange;
  if (atEdge) {
    LeaveDetail(AForward);
    return;
  }
  // A target that is outside the loaded records or hidden first scrolls one line, then is clamped
  // to the records now present. For example, with 10 records, row 8 plus 4 per line gives 12,
  // which after the scroll becomes 9 if the count is still 10.
  if (outOfRange || !viewData->GetRecord(target)->GetVisible()) {
    controller->ScrollByUnit(AForward);
    if (!alive) return;
    target = std::clamp<Integer>(target, 0, std::max<Integer>(0, viewData->GetRecordCount() - 1));
  }
  controller->SetFocusedRowIndex(target);
}

// ---------------------------------------------------------------------------------------------
// Controller

TqvGridCardViewController::TqvGridCardViewController(TqvCustomGridView* AGridView)
    : TqvCustomGridTableController(AGridView) {
  // The strategy must exist before any key or scroll handling reaches it.
  RecreateImpl();
}

// The strategy is destroyed before the base controller's destructor runs.
TqvGridCardViewController::~TqvGridCardViewController() { FImpl.reset(); }

TqvGridCardView* TqvGridCardViewController::GetGridView() const {
  return static_cast<TqvGridCardView*>(inherited::GetGridView());
}

TqvGridCardViewControllerImplClass TqvGridCardViewController::GetImplClass() const {
  if (GetGridView()->GetLayoutDirection() == ldVertical) return &TqvGridCardViewControllerVerticalImpl::StaticClass();
  return &TqvGridCardViewControllerHorizontalImpl::StaticClass();
}

void TqvGridCardViewController::RecreateImpl() {
  // The old strategy is destroyed before the new one is created from the class chosen for the
  // layout direction.
  FImpl.reset();
  FImpl.reset(GetImplClass()->Create(this));
}

// One unit scrolls GetScrollRecordCount records.
void TqvGridCardViewController::ScrollByUnit(bool AForward) { ScrollRecords(AForward, GetScrollRecordCount()); }

void TqvGridCardViewController::Scroll(TScrollBarKind, TScrollCode ACode, Integer& APosition) {
  TAliveToken alive = GetGridView()->AliveToken();
  ScrollRecordsBar(ACode, APosition, GetScrollRecordCount());
  // The position is written back only if scrolling left the view alive.
  if (alive) APosition = GetScrollBarPos();
}

bool TqvGridCardViewController::KeysMoveBetweenRows(bool AFocusedRecordChanged) {
  // Vertical keys move between cells only with cell selection on, an item focused, and the focused
  // record unchanged by this key.
  return GetGridView()->GetOptionsSelection()->GetCellSelect() && GetFocusedItem() && !AFocusedRecordChanged;
}

bool TqvGridCardViewController::IsMultiSelectKey(Word AKey, TShiftState AShift, bool AFocusedRecordChanged) {
  if (inherited::IsMultiSelectKey(AKey, AShift, AFocusedRecordChanged)) return true;
  switch (AKey) {
    // LEFT and RIGHT always count as multi-select keys. The vertical keys, HOME and END count only
    // when they do not move between cells.
    case VK_LEFT:
    case VK_RIGHT: return true;
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END: return !KeysMoveBetweenRows(AFocusedRecordChanged);
    default: return false;
  }
}

bool TqvGridCardViewController::ProcessCellKeys(Word& AKey, TShiftState AShift) {
  // With no focused item, F2 focuses the first item. The key still goes on to record navigation.
  if (!GetFocusedItem()) {
    if (AKey == VK_F2) FocusFirstItem();
    return false;
  }
  // Plain means no shift-state keys are held. Modified HOME and END fall through to record
  // navigation.
  const bool plain = ShiftKeysOf(AShift) == 0;
  switch (AKey) {
    // Escape leaves cell focus but does not consume the key.
    case VK_ESCAPE: SetFocusedItem(nullptr); return false;
    case VK_UP:
    case VK_DOWN: return FocusNextCell(AKey == VK_DOWN, false);
    case VK_HOME:
      if (!plain) return false;
      FocusFirstItem();
      return true;
    case VK_END:
      if (!plain) return false;
      // From -1, this reaches the last item.
      FocusNextItem(-1, false, false, true);
      return true;
    default: return false;
  }
}

void TqvGridCardViewController::DoKeyDown(Word& AKey, TShiftState AShift) {
  TAliveToken alive = GetGridView()->AliveToken();
  inherited::DoKeyDown(AKey, AShift);
  // The inherited handler may have consumed the key (set to 0) or destroyed the view.
  if (!alive || AKey == 0) return;
  if (GetGridView()->GetOptionsSelection()->GetCellSelect() && GetFocusedRecord() && ProcessCellKeys(AKey, AShift))
    return;
  // Keys not used for cell navigation go to the layout strategy.
  if (alive && AKey != 0) FImpl->KeyDown(AKey, AShift);
}
