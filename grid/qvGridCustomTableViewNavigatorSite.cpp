// The built-in navigator of table-like views: its cell left of the horizontal scroll bar, the
// layout object as the navigator's host, and the table painter's part.
#include "grid/qvGridCustomTableView.h"

QJ_IMPLEMENT_CLASS(TqvNavigatorSiteViewInfo)
QJ_IMPLEMENT_CLASS(TqvNavigatorSitePainter)

// ---------------------------------------------------------------------------------------------
// The cell

TqvCustomGridTableViewInfo* TqvNavigatorSiteViewInfo::GetTableViewInfo() const {
  // The cast relies on this cell belonging to a table view's layout object.
  return static_cast<TqvCustomGridTableViewInfo*>(GetGridViewInfo());
}

TqvNavigatorViewInfo* TqvNavigatorSiteViewInfo::GetNavigatorViewInfo() const {
  return GetTableViewInfo()->GetNavigatorViewInfo();
}

// The height is the navigator size measured by CalculateNavigator.
Integer TqvNavigatorSiteViewInfo::CalculateHeight() { return GetTableViewInfo()->GetNavigatorSize().cy; }

// The offset is part of the cell. Example: offset 10 and a navigator 150 wide give a cell 160
// wide; GetNavigatorButtonsBounds later takes the offset back off the right edge.
Integer TqvNavigatorSiteViewInfo::CalculateWidth() {
  return GetTableViewInfo()->GetNavigatorOffset() + GetTableViewInfo()->GetNavigatorSize().cx;
}

TqvGridCellPainterClass TqvNavigatorSiteViewInfo::GetPainterClass() { return &TqvNavigatorSitePainter::StaticClass(); }

void TqvNavigatorSiteViewInfo::GetViewParams(TqvViewParams& AParams) { AParams.Color = clBtnFace; }

// The cell is shown only while the view options turn the navigator on.
bool TqvNavigatorSiteViewInfo::GetVisible() {
  return static_cast<TqvCustomGridTableView*>(GetGridView())->GetOptionsView()->GetNavigator();
}

bool TqvNavigatorSiteViewInfo::MouseDown(TqvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState) {
  // Other buttons are reported as handled without reaching the navigator.
  if (AButton != mbLeft) return true;
  // Capturing the mouse makes moves and the release reach this cell even after the pointer leaves
  // it.
  SetMouseCapture(true);
  GetNavigatorViewInfo()->MouseDown(AHitTest->GetPos().X, AHitTest->GetPos().Y);
  return true;
}

bool TqvNavigatorSiteViewInfo::MouseMove(TqvCustomGridHitTest* AHitTest, TShiftState AShift) {
  inherited::MouseMove(AHitTest, AShift);
  GetNavigatorViewInfo()->MouseMove(AHitTest->GetPos().X, AHitTest->GetPos().Y);
  return true;
}

// The click may lay the view out again and free this cell: the row belongs to the layout
// object, which stays.
bool TqvNavigatorSiteViewInfo::MouseUp(TqvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState) {
  if (AButton != mbLeft) return true;
  TqvNavigatorViewInfo* navigator = GetNavigatorViewInfo();
  TAliveToken alive = AliveToken();
  navigator->MouseUp(AHitTest->GetPos().X, AHitTest->GetPos().Y);
  // The capture is released only if this cell still exists after the navigator handled the click.
  if (alive) SetMouseCapture(false);
  return true;
}

void TqvNavigatorSiteViewInfo::MouseLeave() {
  inherited::MouseLeave();
  // Position (-1, -1) lies outside every button and clears the hover. It is not sent while
  // captured, because a press is still in progress then.
  if (TqvNavigatorViewInfo* navigator = GetNavigatorViewInfo(); navigator && !HasMouseCapture())
    navigator->MouseMove(-1, -1);
}

void TqvNavigatorSiteViewInfo::CaptureLost() {
  inherited::CaptureLost();
  // Cancelling the press keeps a button from staying drawn as pressed after capture is taken away.
  if (TqvNavigatorViewInfo* navigator = GetNavigatorViewInfo()) navigator->CancelPress();
}

// ---------------------------------------------------------------------------------------------
// The layout object as the navigator's host

TqvCustomGridTableViewInfo::~TqvCustomGridTableViewInfo() = default;

TqvCustomNavigatorButtons* TqvCustomGridTableViewInfo::NavigatorButtonSet() {
  return GetGridView()->GetNavigatorButtons();
}

TCanvas* TqvCustomGridTableViewInfo::NavigatorPaintCanvas() {
  TqvCanvas* canvas = GetCanvas();
  // With no canvas yet, the navigator gets null.
  return canvas ? canvas->GetCanvas() : nullptr;
}

TWinControl* TqvCustomGridTableViewInfo::NavigatorHostControl() { return GetSite(); }

TqvLookAndFeel* TqvCustomGridTableViewInfo::NavigatorLookAndFeel() {
  TqvCustomGrid* grid = GetControl();
  // A view not placed in a grid gives no look-and-feel.
  return grid ? grid->GetLookAndFeel() : nullptr;
}

TComponent* TqvCustomGridTableViewInfo::NavigatorOwnerComponent() { return GetGridView(); }

bool TqvCustomGridTableViewInfo::NavigatorShowsHints() { return GetGridView()->GetOptionsBehavior()->NavigatorHints; }

void TqvCustomGridTableViewInfo::RefreshNavigatorButtons() {
  // Nothing happens before the navigator layout exists.
  if (FNavigatorViewInfo) FNavigatorViewInfo->UpdateEnabledStates();
}

void TqvCustomGridTableViewInfo::NavigatorContentChanged() {
  TqvCustomGridTableView* view = GetGridView();
  // Nothing is measured while the view is loading, being destroyed or is a pattern.
  if (!FNavigatorViewInfo || view->IsLoading() || view->IsDestroying() || view->IsPattern()) return;
  // A hidden navigator takes its size at the layout that shows it.
  if (!FNavigatorSiteViewInfo || !FNavigatorSiteViewInfo->GetVisible()) return;
  FNavigatorViewInfo->MakeDirty();
  TSize size{0, 0};
  // The size is measured into a local first, so it can be compared with the size from the last
  // CalculateNavigator.
  FNavigatorViewInfo->Calculate(size.cx, size.cy);
  // An unchanged size needs only a repaint. A new size changes the cell's width and the scroll bar
  // row cut from it, so a full layout runs. Example: buttons added make the navigator 175 wide
  // instead of 150, so LayoutChanged runs.
  if (size.cx == FNavigatorSize.cx && size.cy == FNavigatorSize.cy)
    view->Invalidate();
  else
    view->LayoutChanged(true);
}

Integer TqvCustomGridTableViewInfo::GetNavigatorOffset() { return GetGridView()->GetOptionsView()->GetNavigatorOffset(); }

TqvNavigatorSiteViewInfoClass TqvCustomGridTableViewInfo::GetNavigatorSiteViewInfoClass() const {
  return &TqvNavigatorSiteViewInfo::StaticClass();
}

TqvNavigatorViewInfoClass TqvCustomGridTableViewInfo::GetNavigatorViewInfoClass() const {
  return &TqvNavigatorViewInfo::StaticClass();
}

// The site's horizontal scroll bar row, its left edge moved past the navigator's cell.
TRect TqvCustomGridTableViewInfo::GetNavigatorSiteBounds() {
  TqvGridSite* site = GetSite();
  TRect r = site->GetClientBounds();
  // The row starts at the bottom of the client area and is as tall as the horizontal scroll bar,
  // or 0 high without one.
  r.Top = r.Bottom;
  r.Bottom = r.Top + (site->GetHScrollBar() ? site->GetHScrollBar()->GetHeight() : 0);
  // The left edge moves right by the cell's width when the cell is visible; the cell then ends
  // there. Example: client left 0, cell 160 wide: Left becomes 160, so the cell spans 0 to 160.
  AdjustHScrollBarBounds(r);
  r.Right = r.Left;
  r.Left = r.Right - FNavigatorSiteViewInfo->GetWidth();
  return r;
}

TRect TqvCustomGridTableViewInfo::GetNavigatorButtonsBounds() {
  TRect r = FNavigatorSiteViewInfo ? FNavigatorSiteViewInfo->GetBounds() : TRect();
  // The offset gap sits at the right, next to the scroll bar, and the width never goes below zero.
  // Example: cell 0 to 160 with offset 10 gives buttons 0 to 150.
  r.Right = std::max(r.Left, r.Right - GetNavigatorOffset());
  return r;
}

void TqvCustomGridTableViewInfo::AdjustHScrollBarBounds(TRect& R) {
  // The scroll bar row and GetNavigatorSiteBounds are both shifted by this one rule, so they stay
  // next to each other.
  if (FNavigatorSiteViewInfo && FNavigatorSiteViewInfo->GetVisible()) R.Left += FNavigatorSiteViewInfo->GetWidth();
}

void TqvCustomGridTableViewInfo::CalculateNavigator() {
  // This needs the cell to exist. A hidden navigator keeps its last measured size.
  if (!FNavigatorSiteViewInfo->GetVisible()) return;
  // The size is reset before the navigator writes its measured size into it.
  FNavigatorSize = {0, 0};
  FNavigatorViewInfo->Calculate(FNavigatorSize.cx, FNavigatorSize.cy);
  // Its width first: the scroll bar row it is cut from moves by it.
  FNavigatorSiteViewInfo->Calculate(0, 0);
  FNavigatorSiteViewInfo->CalculateBounds(GetNavigatorSiteBounds());
}

// ---------------------------------------------------------------------------------------------
// The table painter's part

void TqvCustomGridTablePainter::DrawNavigator() {
  TqvCustomGridTableViewInfo* viewInfo = GetViewInfo();
  // The navigator paints its buttons first, then the cell paints on the table painter's canvas.
  viewInfo->GetNavigatorViewInfo()->Paint();
  viewInfo->GetNavigatorSiteViewInfo()->Paint(GetCanvas());
}
