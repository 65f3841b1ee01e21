// Moving columns by their header cells and sizing columns and rows with the mouse.
#include <algorithm>

#include "grid/qvGridTableCustomizationForm.h"
#include "grid/qvGridTableView.h"
#include "platform/os/Gdi.h"
#include "platform/os/GdiScopes.h"
#include "platform/os/Windows.h"
#include "platform/rtl/Scopes.h"

// Drag-and-drop objects that move a grid column between the header, the group-by box and the
// customization form, and that size a column or a row with the mouse. A drag runs Init with the
// hit test under the mouse, then BeginDragAndDrop, DragAndDrop on each mouse move, EndDragAndDrop
// with the outcome and, for moving objects, AfterDragAndDrop to free the feedback. Setters that
// change the destination call SetDirty(true), and DirtyChanged hides the feedback while dirty and
// redraws it once clean. Moving objects show a picture of the source cell that follows the mouse,
// plus insert arrows. Sizing objects invert a mark strip on the grid canvas. Columns are held
// together with an alive token, so most steps first check that the column still exists.
QJ_IMPLEMENT_CLASS(TqvGridDragAndDropObject)
QJ_IMPLEMENT_CLASS(TqvCustomGridMovingObject)
QJ_IMPLEMENT_CLASS(TqvGridColumnHeaderMovingObject)
QJ_IMPLEMENT_CLASS(TqvCustomGridSizingObject)
QJ_IMPLEMENT_CLASS(TqvCustomGridColumnSizingObject)
QJ_IMPLEMENT_CLASS(TqvGridColumnHorzSizingObject)
QJ_IMPLEMENT_CLASS(TqvGridRowSizingObject)

namespace {

// Arrows are shifted back by this many pixels, so they straddle the place's edge instead of
// starting at it.
constexpr Integer kInsertArrowHalf = 5;

// Offsets a client rectangle by the screen position of the control's client origin.
TRect ToScreen(TControl* AControl, const TRect& R) {
  const TPoint origin = AControl->ClientToScreen({0, 0});
  return qvOffsetRect(R, origin.X, origin.Y);
}

}  // namespace

// The three getters narrow the base results to the table types; they rely on the drag running on a
// table view.
TqvGridTableController* TqvGridDragAndDropObject::GetController() const {
  return static_cast<TqvGridTableController*>(inherited::GetController());
}

TqvGridTableView* TqvGridDragAndDropObject::GetGridView() const {
  return static_cast<TqvGridTableView*>(inherited::GetGridView());
}

TqvGridTableViewInfo* TqvGridDragAndDropObject::GetViewInfo() const {
  return static_cast<TqvGridTableViewInfo*>(inherited::GetViewInfo());
}

// ---------------------------------------------------------------------------------------------
// Moving object: the picture and the insert arrows

TqvCustomGridMovingObject::TqvCustomGridMovingObject(TqvControl* AControl) : TqvGridDragAndDropObject(AControl) {}

TqvCustomGridMovingObject::~TqvCustomGridMovingObject() = default;

// An accepted drop shows the plain arrow; otherwise the cursor tells whether dropping here removes
// the column or does nothing.
TCursor TqvCustomGridMovingObject::GetDragAndDropCursor(bool AAccepted) {
  if (AAccepted) return crArrow;
  return CanRemove() ? crqvRemove : crqvNoDrop;
}

// Scales the grab point inside the source cell to the picture's size, so the picture keeps the
// same spot under the mouse even when it has a different resolution. Example: source Left 50,
// Width 100, start X 75, picture width 200 gives X = 25*200/100 = 50. An empty source returns {0,
// 0} so that MulDiv never gets a zero divisor.
TPoint TqvCustomGridMovingObject::GetDragImageHotSpot() {
  const TRect source = GetSourceBounds();
  if (source.Width() <= 0 || source.Height() <= 0) return {0, 0};
  const TPoint start = GetStartPoint();
  return {MulDiv(start.X - source.Left, FDragImage->GetWidth(), source.Width()),
          MulDiv(start.Y - source.Top, FDragImage->GetHeight(), source.Height())};
}

TRect TqvCustomGridMovingObject::GetArrowAreaBounds() { return GetViewInfo()->GetBounds(); }

// The arrows stand at the place's left edge (kept inside the area), above and below it, or at
// its top beside it.
TRect TqvCustomGridMovingObject::CalculateArrowBounds(TFeedbackArrowSide ASide) {
  // Both edges are clamped to [area.Left, area.Right - 1], so arrows for a zone that is scrolled
  // partly out of view still appear at the view's border.
  TRect place = CalculateArrowsPlace();
  const TRect area = GetArrowAreaBounds();
  place.Left = std::clamp(place.Left, area.Left, area.Right - 1);
  place.Right = std::clamp(place.Right, area.Left, area.Right - 1);
  TRect r;
  switch (ASide) {
    case fasAbove:
    case fasBelow:
      r.Left = place.Left - kInsertArrowHalf;
      r.Right = r.Left + FeedbackArrowBreadth;
      r.Top = ASide == fasAbove ? place.Top - FeedbackArrowLength : place.Bottom;
      r.Bottom = r.Top + FeedbackArrowLength;
      break;
    case fasLeft:
    case fasRight:
      r.Top = place.Top - kInsertArrowHalf;
      r.Bottom = r.Top + FeedbackArrowBreadth;
      r.Left = ASide == fasLeft ? place.Left - FeedbackArrowLength : place.Right;
      r.Right = r.Left + FeedbackArrowLength;
      break;
  }
  // The result is in screen coordinates, because the arrows are shown in their own top-level
  // window.
  return ToScreen(GetControl(), r);
}

// Places the picture so that the hot spot sits under the screen point of P.
TRect TqvCustomGridMovingObject::GetDragImageBounds(TPoint P) {
  const TPoint screen = GetControl()->ClientToScreen(P);
  return Bounds(screen.X - FHotSpot.X, screen.Y - FHotSpot.Y, FDragImage->GetWidth(), FDragImage->GetHeight());
}

TRect TqvCustomGridMovingObject::GetSourceBounds() {
  // With no source cell the bounds are empty, and the picture and hot spot fall back to a 1x1
  // image and {0, 0}.
  if (TqvCustomGridCellViewInfo* cell = GetSourceItemViewInfo()) return cell->GetBounds();
  return {};
}

// The picture has the grid's resolution: on a high-DPI screen its text stays sharp.
void TqvCustomGridMovingObject::InitDragImage() {
  const TRect source = GetSourceBounds();
  const TWindowDC grid(GetControl()->GetHandle());
  // Each side is at least 1, so the bitmap is valid even for an empty source.
  FDragImage->SetSizeFor(grid.Handle(), std::max<Integer>(1, source.Width()), std::max<Integer>(1, source.Height()));
  TqvCustomGridCellViewInfo* cell = GetSourceItemViewInfo();
  // Without a cell the picture stays blank at its minimal size.
  if (!cell) return;
  TqvCanvas canvas(FDragImage->GetCanvas());
  HDC dc = FDragImage->GetCanvas()->GetHandle();
  POINT old{};
  // Moving the viewport origin by minus the cell's top-left makes the cell, which paints at its
  // client coordinates, land at the bitmap's (0, 0). The old origin is restored afterwards.
  SetViewportOrgEx(dc, -source.Left, -source.Top, &old);
  cell->Paint(&canvas);
  SetViewportOrgEx(dc, old.X, old.Y, nullptr);
}

void TqvCustomGridMovingObject::BeginDragAndDrop() {
  // The bitmap must exist before InitDragImage paints into it. The hot spot is computed after
  // that, because it depends on the picture's size.
  FDragImage = MakeOwned<TBitmap>();
  InitDragImage();
  FHotSpot = GetDragImageHotSpot();
  GetControl()->Repaint();
  inherited::BeginDragAndDrop();
}

void TqvCustomGridMovingObject::DragAndDrop(TPoint P, bool& AAccepted) {
  // The base runs first, so the destination and its dirty state are up to date before the picture
  // moves. The scroll check then works on the same point.
  inherited::DragAndDrop(P, AAccepted);
  ShowDragImage();
  GetController()->CheckHeaderDragScroll(P);
}

// While dirty, both windows are hidden. Once clean, the arrows appear only for a valid
// destination, but the picture is always shown again.
void TqvCustomGridMovingObject::DirtyChanged() {
  if (GetDirty()) {
    HideFeedback();
    return;
  }
  if (IsValidDestination()) ShowArrows();
  ShowDragImage();
}

// Feedback is hidden during scrolling so it is not left over stale content. AfterScrolling puts it
// back at the new positions.
void TqvCustomGridMovingObject::BeforeScrolling() { HideFeedback(); }

void TqvCustomGridMovingObject::AfterScrolling() {
  if (IsValidDestination()) ShowArrows();
  ShowDragImage();
}

void TqvCustomGridMovingObject::AfterDragAndDrop(bool AAccepted) {
  inherited::AfterDragAndDrop(AAccepted);
  // Releasing the windows removes the feedback from the screen. Releasing the bitmap makes
  // ShowDragImage a no-op until the next drag.
  FDragImageWindow.reset();
  FArrowsWindow.reset();
  FDragImage.reset();
}

void TqvCustomGridMovingObject::ShowDragImage() {
  // Does nothing outside a drag, when no picture exists.
  if (!FDragImage) return;
  const TRect r = GetDragImageBounds(GetCurMousePos());
  // The window is made on first use. Later calls only move it while it is shown, which avoids
  // re-sending the bitmap on every mouse move.
  if (!FDragImageWindow) FDragImageWindow = MakeOwned<TFeedbackWindow>(nullptr);
  if (FDragImageWindow->IsShown())
    FDragImageWindow->MoveTo({r.Left, r.Top});
  else
    FDragImageWindow->ShowBitmap(FDragImage.get(), {r.Left, r.Top});
}

// Both arrows in one window shaped to them: lime, outlined in black, drawn at the grid's
// resolution so that on a high-DPI screen their slopes step by one device pixel.
void TqvCustomGridMovingObject::ShowArrows() {
  // A vertical place gets one arrow above and one below it; any other place gets one on the left
  // and one on the right.
  const TFeedbackArrowSide first = IsArrowPlaceVertical() ? fasAbove : fasLeft;
  const TFeedbackArrowSide second = IsArrowPlaceVertical() ? fasBelow : fasRight;
  const TRect firstBounds = CalculateArrowBounds(first);
  const TRect secondBounds = CalculateArrowBounds(second);
  const TRect all = UnionOf(firstBounds, secondBounds);
  // Arrow bounds are shifted to the union's top-left, so the pair is in the window's own
  // coordinates.
  const TFeedbackArrowPair pair{first, qvOffsetRect(firstBounds, -all.Left, -all.Top), second,
                                qvOffsetRect(secondBounds, -all.Left, -all.Top)};
  TBitmap picture;
  // The picture is one pixel larger than the union on each axis.
  PaintFeedbackArrows(&picture, TWindowDC(GetControl()->GetHandle()).Handle(), all.Width() + 1, all.Height() + 1, pair,
                      clLime);
  // The region cuts the window to the arrows' outline, so only the arrows cover the grid.
  HRGN region = FeedbackArrowsRegion(pair);
  if (!FArrowsWindow) FArrowsWindow = MakeOwned<TFeedbackWindow>(nullptr);
  FArrowsWindow->ShowBitmap(&picture, {all.Left, all.Top}, region);
}

void TqvCustomGridMovingObject::HideFeedback() {
  // Either window may not exist yet, so each is hidden only if created.
  if (FDragImageWindow) FDragImageWindow->HideFeedback();
  if (FArrowsWindow) FArrowsWindow->HideFeedback();
}

// ---------------------------------------------------------------------------------------------
// Column header moving object

TqvGridColumnHeaderMovingObject::TqvGridColumnHeaderMovingObject(TqvControl* AControl)
    : TqvCustomGridMovingObject(AControl) {}

void TqvGridColumnHeaderMovingObject::Init(TPoint P, TqvCustomGridHitTest* AHitTest) {
  inherited::Init(P, AHitTest);
  // Only a column header hit test gives a column and a source kind. Anything else leaves the
  // column null and the source ckNone, which makes every later column step bail out.
  auto* hitTest = As<TqvGridColumnHeaderHitTest>(AHitTest);
  FColumn = hitTest ? hitTest->GetGridColumn() : nullptr;
  // The alive token lets later steps detect that the column was destroyed during the drag.
  FColumnAlive = FColumn ? FColumn->AliveToken() : TAliveToken();
  FSourceKind = hitTest ? hitTest->GetColumnContainerKind() : ckNone;
}

// Returns the first part of the given container kind, or null when the view has none.
TqvCustomGridPartViewInfo* TqvGridColumnHeaderMovingObject::FindPart(TqvGridItemContainerKind AKind) {
  TqvGridTableViewInfo* viewInfo = GetViewInfo();
  for (Integer i = 0; i < viewInfo->GetPartCount(); ++i)
    if (viewInfo->GetPart(i)->GetContainerKind() == AKind) return viewInfo->GetPart(i);
  return nullptr;
}

// Parts of kind ckNone never take drops. The first part whose GetZone gives a zone of 0 or more
// wins. AZone is overwritten by each part examined and ends as -1 when no part matches.
TqvCustomGridPartViewInfo* TqvGridColumnHeaderMovingObject::FindDestinationPart(TPoint P, Integer& AZone) {
  TqvGridTableViewInfo* viewInfo = GetViewInfo();
  for (Integer i = 0; i < viewInfo->GetPartCount(); ++i) {
    TqvCustomGridPartViewInfo* part = viewInfo->GetPart(i);
    if (part->GetContainerKind() == ckNone) continue;
    AZone = part->GetZone(P);
    if (AZone >= 0) return part;
  }
  AZone = -1;
  return nullptr;
}

TqvCustomGridCellViewInfo* TqvGridColumnHeaderMovingObject::GetSourceItemViewInfo() {
  // A customization form source has no grid cell; its picture and bounds come from the form's list
  // box instead.
  if (!FColumnAlive || FSourceKind == ckCustomizationForm) return nullptr;
  TqvCustomGridPartViewInfo* part = FindPart(FSourceKind);
  // The part is hit-tested at the start point. Its cell is used only if it still shows this
  // column.
  TOwned<TqvCustomGridHitTest> hitTest = part ? part->GetHitTest(GetStartPoint()) : nullptr;
  auto* columnHitTest = As<TqvCustomGridColumnHitTest>(hitTest.get());
  if (columnHitTest && columnHitTest->GetColumn() == FColumn) return hitTest->GetViewInfo();
  // A header source falls back to searching the header for the column's cell; other sources give
  // no cell.
  if (FSourceKind == ckHeader) return GetViewInfo()->GetHeaderViewInfo()->FindItem(FColumn);
  return nullptr;
}

TRect TqvGridColumnHeaderMovingObject::GetSourceBounds() {
  TqvGridTableCustomizationForm* form = GetController()->GetCustomizationForm();
  // Falls back to the cell bounds when the source is not the form, or when the form is closed.
  if (!IsSourceCustomizationForm() || !form) return inherited::GetSourceBounds();
  TqvGridTableItemsListBox* list = form->GetItemsListBox();
  // The list item's rectangle is expressed in the grid control's coordinates, so the hot spot math
  // works as it does for grid cells.
  return list->GetItemBoundsIn(GetControl(), list->IndexOfItem(FColumn));
}

void TqvGridColumnHeaderMovingObject::InitDragImage() {
  TqvGridTableCustomizationForm* form = GetController()->GetCustomizationForm();
  if (!IsSourceCustomizationForm() || !form) {
    inherited::InitDragImage();
    return;
  }
  TqvGridTableItemsListBox* list = form->GetItemsListBox();
  // The list box paints the column's item into the picture, using the bounds above.
  list->PaintItemImage(GetDragImage(), list->IndexOfItem(FColumn), GetSourceBounds());
}

TCustomListBox* TqvGridColumnHeaderMovingObject::GetCustomizationFormListBox() {
  TqvGridTableCustomizationForm* form = GetController()->GetCustomizationForm();
  return form ? form->GetItemsListBox() : nullptr;
}

void TqvGridColumnHeaderMovingObject::BeginDragAndDrop() {
  // Switching an open form to its columns page lets it take the column. The moving column is set
  // before the base begin, so the repaint there already shows it.
  if (TqvGridTableCustomizationForm* form = GetController()->GetCustomizationForm()) form->ActivateColumnsPage();
  GetController()->SetMovingColumn(FColumn);
  inherited::BeginDragAndDrop();
}

void TqvGridColumnHeaderMovingObject::SetDestination(TqvGridItemContainerKind AKind, Integer AZone) {
  // Only a real change of kind or zone marks the feedback dirty, so mouse moves within one zone do
  // not redraw it.
  if (AKind == FDestinationKind && AZone == FDestinationZone) return;
  FDestinationKind = AKind;
  FDestinationZone = AZone;
  SetDirty(true);
}

void TqvGridColumnHeaderMovingObject::DragAndDrop(TPoint P, bool& AAccepted) {
  TOwned<TqvCustomGridHitTest> hitTest = GetViewInfo()->GetHitTest(P);
  Integer zone = -1;
  // The customization form takes precedence over the parts behind it. Outside every part and the
  // form the destination is ckNone, and only that is refused.
  if (hitTest && hitTest->GetHitTestCode() == TqvGridCustomozationFormHitTest::HitTestCode()) {
    SetDestination(ckCustomizationForm, -1);
  } else if (TqvCustomGridPartViewInfo* part = FindDestinationPart(P, zone)) {
    SetDestination(part->GetContainerKind(), zone);
  } else {
    SetDestination(ckNone, -1);
  }
  AAccepted = FDestinationKind != ckNone;
  inherited::DragAndDrop(P, AAccepted);
}

bool TqvGridColumnHeaderMovingObject::IsNewPosition() {
  if (!FColumnAlive) return false;
  switch (FDestinationKind) {
    case ckHeader: {
      const Integer index = FColumn->GetVisibleIndex();
      // Header zones are insertion slots between visible columns. Slots index and index + 1 lie on
      // either side of the column, so dropping there keeps its place. Example: a column at visible
      // index 2 is moved by zones 0, 1, 4 and up, but not by 2 or 3. Coming from the group-by box,
      // any header zone counts as new.
      return FSourceKind == ckGroupByBox || FDestinationZone < index || FDestinationZone > index + 1;
    }
    case ckGroupByBox: {
      const Integer index = FColumn->GetGroupIndex();
      // Same rule as for the header, with the group index; slots next to the current group
      // position change nothing.
      return FDestinationZone < index || FDestinationZone > index + 1;
    }
    default: return false;
  }
}

bool TqvGridColumnHeaderMovingObject::IsValidDestination() {
  if (!FColumnAlive) return false;
  switch (FDestinationKind) {
    // A hidden column may be dropped in any header slot, and an ungrouped column in any group-by
    // box slot; otherwise the slot must be a new position.
    case ckHeader: return !FColumn->GetVisible() || IsNewPosition();
    case ckGroupByBox: return FColumn->GetGroupIndex() == -1 || IsNewPosition();
    default: return false;
  }
}

bool TqvGridColumnHeaderMovingObject::CanRemove() {
  if (!FColumnAlive) return false;
  switch (FSourceKind) {
    // Removing from the group-by box means ungrouping. Removing from the header means hiding,
    // which the column must allow and which needs either the ColumnHiding option or an active
    // customization. A column dragged from the form cannot be removed.
    case ckGroupByBox: return FColumn->CanGroup();
    case ckHeader:
      return FColumn->CanHide() &&
             (GetGridView()->GetOptionsCustomize()->ColumnHiding || GetController()->GetCustomization());
    default: return false;
  }
}

TRect TqvGridColumnHeaderMovingObject::CalculateArrowsPlace() {
  TqvCustomGridPartViewInfo* part = FindPart(FDestinationKind);
  // No part of the destination kind gives an empty place.
  return part ? part->GetZoneArrowsPlace(FDestinationZone) : TRect{};
}

void TqvGridColumnHeaderMovingObject::ChangeColumnIndex() {
  TqvGridTableView* view = GetGridView();
  // A zone past the last visible column moves the column to the last index of all columns.
  if (FDestinationZone >= view->GetVisibleColumnCount()) {
    FColumn->SetIndex(view->GetColumnCount() - 1);
    return;
  }
  Integer index = view->GetVisibleColumn(FDestinationZone)->GetIndex();
  // Target is the index of the visible column now in that slot. When the moved column comes before
  // it, its own removal shifts the target down by one. Example: A0 B1 C2 D3, moving A to the slot
  // before D: D is at 3, A at 0 < 3, so A gets 2, giving B C A D.
  if (FColumn->GetIndex() < index) --index;
  FColumn->SetIndex(index);
}

bool TqvGridColumnHeaderMovingObject::DropOnHeader() {
  if (!IsValidDestination()) return false;
  ChangeColumnIndex();
  // A column dragged out of the group-by box is ungrouped, if grouping is allowed, and shown at
  // its new place.
  if (FSourceKind == ckGroupByBox && FColumn->CanGroup()) FColumn->SetGroupIndex(-1);
  FColumn->SetVisible(true);
  return true;
}

bool TqvGridColumnHeaderMovingObject::DropOnGroupByBox() {
  if (!IsValidDestination() || !FColumn->CanGroup()) return false;
  const Integer groupIndex = FColumn->GetGroupIndex();
  // The same shift as in ChangeColumnIndex: a grouped column moving to a later slot takes one
  // less. Example: group index 0 dropped in zone 2 becomes 1. An ungrouped column takes the zone
  // as it is.
  FColumn->SetGroupIndex(groupIndex != -1 && groupIndex < FDestinationZone ? FDestinationZone - 1 : FDestinationZone);
  // The column is hidden only when it both hides on grouping and may be hidden.
  if (FColumn->HidesOnGrouping() && FColumn->CanHide()) FColumn->SetVisible(false);
  return true;
}

bool TqvGridColumnHeaderMovingObject::DropOutside() {
  if (!CanRemove()) return false;
  // From the header, removal just hides the column.
  if (FSourceKind == ckHeader) {
    FColumn->SetVisible(false);
    return true;
  }
  // Read before ungrouping. The column is shown again only if it was visible before grouping,
  // shows on ungrouping, and was not dropped onto the customization form.
  const bool wasVisible = FColumn->GetWasVisibleBeforeGrouping();
  FColumn->SetGroupIndex(-1);
  if (FDestinationKind != ckCustomizationForm && FColumn->ShowOnUngrouping() && wasVisible) FColumn->SetVisible(true);
  return true;
}

void TqvGridColumnHeaderMovingObject::EndDragAndDrop(bool AAccepted) {
  TqvGridTableController* controller = GetController();
  // The moving column is cleared even for a cancelled drag.
  controller->SetMovingColumn(nullptr);
  inherited::EndDragAndDrop(AAccepted);
  // Nothing changes for a refused drop or a destroyed column.
  if (!AAccepted || !FColumnAlive) return;
  TqvGridTableView* view = GetGridView();
  // Taken before the drop, so a change of grouping can be detected after it.
  const Integer groupIndex = FColumn->GetGroupIndex();
  bool changed = false;
  {
    // The update scope ends at the block's close, before the column is checked again.
    TUpdateScope update(view);
    switch (FDestinationKind) {
      case ckHeader: changed = DropOnHeader(); break;
      case ckGroupByBox: changed = DropOnGroupByBox(); break;
      // Every destination other than the header and the group-by box, including the customization
      // form, is handled as a removal.
      default: changed = DropOutside(); break;
    }
  }
  // The column may no longer exist once the update has ended.
  if (!FColumnAlive) return;
  // When grouping changed, the focused record is brought back into view. Listeners hear of the
  // move only if a drop method reported a change.
  if (FColumn->GetGroupIndex() != groupIndex) controller->MakeFocusedRecordVisible();
  if (changed) view->DoColumnPosChanged(FColumn);
}

// ---------------------------------------------------------------------------------------------
// Sizing objects

TCursor TqvCustomGridSizingObject::GetDragAndDropCursor(bool) {
  // The cursor follows the sizing direction and ignores acceptance, matching the one shown on the
  // sizing edge.
  return IsHorizontalSizing() ? TqvGridColumnHeaderHorzSizingEdgeHitTest::Cursor()
                              : TqvGridRowSizingEdgeHitTest::Cursor();
}

Integer TqvCustomGridSizingObject::GetDeltaSize() {
  const TPoint start = GetStartPoint();
  // Only the sizing axis counts; the other coordinate of the destination is not tracked.
  return IsHorizontalSizing() ? FDestPointX - start.X : FDestPointY - start.Y;
}

TRect TqvCustomGridSizingObject::GetHorzSizingMarkBounds() {
  const TRect item = GetSizingItemBounds();
  const Integer x = item.Left + GetCurrentSize();
  // A strip of mark width whose right edge is at the sized width, from the item's top down to the
  // view's bottom.
  return {x - GetSizingMarkWidth(), item.Top, x, GetViewInfo()->GetBounds().Bottom};
}

TRect TqvCustomGridSizingObject::GetVertSizingMarkBounds() {
  const TRect item = GetSizingItemBounds();
  const TRect bounds = GetViewInfo()->GetBounds();
  const Integer y = item.Top + GetCurrentSize();
  // A strip across the whole view width whose bottom edge is at the sized height.
  return {bounds.Left, y - GetSizingMarkWidth(), bounds.Right, y};
}

TRect TqvCustomGridSizingObject::GetSizingMarkBounds() {
  return IsHorizontalSizing() ? GetHorzSizingMarkBounds() : GetVertSizingMarkBounds();
}

void TqvCustomGridSizingObject::SetDestPointX(Integer AValue) {
  // Marks dirty only on a real change, so the mark is not redrawn when the mouse moves along the
  // other axis.
  if (AValue == FDestPointX) return;
  FDestPointX = AValue;
  SetDirty(true);
}

void TqvCustomGridSizingObject::SetDestPointY(Integer AValue) {
  if (AValue == FDestPointY) return;
  FDestPointY = AValue;
  SetDirty(true);
}

void TqvCustomGridSizingObject::BeginDragAndDrop() {
  // Destination starts at the start point, so the size delta is 0 when the drag begins.
  FDestPointX = GetStartPoint().X;
  FDestPointY = GetStartPoint().Y;
  inherited::BeginDragAndDrop();
}

void TqvCustomGridSizingObject::DragAndDrop(TPoint P, bool& AAccepted) {
  if (IsHorizontalSizing())
    SetDestPointX(P.X);
  else
    SetDestPointY(P.Y);
  // Sizing accepts every point; the size limits are applied in GetCurrentSize.
  AAccepted = true;
  inherited::DragAndDrop(P, AAccepted);
}

// Inverting is its own undo: inverting the same rectangle again erases the mark. This is why the
// drawn bounds are kept.
void TqvCustomGridSizingObject::InvertMark() { GetCanvas()->InvertRect(FMarkBounds); }

void TqvCustomGridSizingObject::DirtyChanged() {
  if (GetDirty()) {
    // The old mark is erased only if it is on screen, since a second inversion would draw it
    // instead.
    if (FMarkShown) InvertMark();
    FMarkShown = false;
    return;
  }
  // New bounds are saved before drawing, so the next dirty pass erases exactly this strip.
  FMarkBounds = GetSizingMarkBounds();
  InvertMark();
  FMarkShown = true;
}

void TqvCustomGridColumnSizingObject::Init(TPoint P, TqvCustomGridHitTest* AHitTest) {
  inherited::Init(P, AHitTest);
  auto* hitTest = As<TqvCustomGridColumnHitTest>(AHitTest);
  // Any column hit test may start sizing, but only a TqvGridColumn is kept; other column types
  // leave the column null.
  FColumn = hitTest ? dynamic_cast<TqvGridColumn*>(hitTest->GetColumn()) : nullptr;
  FColumnAlive = FColumn ? FColumn->AliveToken() : TAliveToken();
}

TqvGridColumnHeaderViewInfo* TqvCustomGridColumnSizingObject::GetHeaderCell() {
  TqvGridHeaderViewInfo* header = GetViewInfo()->GetHeaderViewInfo();
  // Null when the column is gone or the view has no header.
  return FColumnAlive && header ? header->FindItem(FColumn) : nullptr;
}

TRect TqvCustomGridColumnSizingObject::GetSizingItemBounds() {
  TqvGridColumnHeaderViewInfo* cell = GetHeaderCell();
  return cell ? cell->GetBounds() : TRect{};
}

void TqvGridColumnHorzSizingObject::BeginDragAndDrop() {
  TqvGridColumnHeaderViewInfo* cell = GetHeaderCell();
  // Start size is the header cell's width, or 0 without a cell. The sizing column is set before
  // the base begin.
  SetStartSize(cell ? cell->GetWidth() : 0);
  GetController()->SetSizingColumn(GetColumn());
  inherited::BeginDragAndDrop();
}

Integer TqvGridColumnHorzSizingObject::GetCurrentSize() {
  Integer size = inherited::GetCurrentSize();
  // The header cell's CheckWidth is applied to the size, when the cell exists, before it is
  // returned.
  if (TqvGridColumnHeaderViewInfo* cell = GetHeaderCell()) cell->CheckWidth(size);
  return size;
}

// Down to the parts below the rows.
TRect TqvGridColumnHorzSizingObject::GetHorzSizingMarkBounds() {
  TRect r = inherited::GetHorzSizingMarkBounds();
  // The mark's bottom is raised by the bottom parts' height.
  r.Bottom -= GetViewInfo()->GetBottomPartsHeight();
  return r;
}

void TqvGridColumnHorzSizingObject::EndDragAndDrop(bool AAccepted) {
  // The sizing column is cleared for cancelled drags too.
  GetController()->SetSizingColumn(nullptr);
  inherited::EndDragAndDrop(AAccepted);
  TqvGridColumnHeaderViewInfo* cell = GetHeaderCell();
  if (!AAccepted || !cell) return;
  const Integer size = GetCurrentSize();
  // An unchanged size leaves the column and its listeners alone.
  if (size == GetStartSize()) return;
  TqvGridColumn* column = GetColumn();
  TqvGridTableView* view = GetGridView();
  // The cell's width minus its real width is the extra part the cell shows, which is removed to
  // get the column's own width. Example: cell width 120, real width 110, new size 150 gives
  // ForceWidth(140).
  column->ForceWidth(size - (cell->GetWidth() - cell->GetRealWidth()));
  view->SizeChanged();
  view->DoColumnSizeChanged(column);
}

void TqvGridRowSizingObject::Init(TPoint P, TqvCustomGridHitTest* AHitTest) {
  inherited::Init(P, AHitTest);
  auto* hitTest = As<TqvGridRecordHitTest>(AHitTest);
  // Only a record hit test gives a row; anything else leaves -1, which disables the row steps.
  FRowIndex = hitTest ? hitTest->GetRowIndex() : -1;
}

TqvCustomGridRowViewInfo* TqvGridRowSizingObject::GetRowViewInfo() {
  if (FRowIndex < 0) return nullptr;
  // Null for a negative index, or when the record at that index is not a row.
  return dynamic_cast<TqvCustomGridRowViewInfo*>(GetViewInfo()->GetRowsViewInfo()->GetRecordViewInfo(FRowIndex));
}

TRect TqvGridRowSizingObject::GetSizingItemBounds() {
  TqvCustomGridRowViewInfo* row = GetRowViewInfo();
  return row ? row->GetBounds() : TRect{};
}

Integer TqvGridRowSizingObject::GetCurrentSize() {
  Integer size = inherited::GetCurrentSize();
  // The row's CheckHeight is applied to the size, when the row exists, before it is returned.
  if (TqvCustomGridRowViewInfo* row = GetRowViewInfo()) row->CheckHeight(size);
  return size;
}

void TqvGridRowSizingObject::BeginDragAndDrop() {
  TqvCustomGridRowViewInfo* row = GetRowViewInfo();
  // Start size is the row's height, or 0 without a row.
  SetStartSize(row ? row->GetHeight() : 0);
  inherited::BeginDragAndDrop();
}

void TqvGridRowSizingObject::EndDragAndDrop(bool AAccepted) {
  inherited::EndDragAndDrop(AAccepted);
  TqvCustomGridRowViewInfo* row = GetRowViewInfo();
  if (!AAccepted || !row) return;
  const Integer size = GetCurrentSize();
  // The height is set only for an accepted drop on an existing row whose size really changed.
  if (size != GetStartSize()) row->SetHeight(size);
}
