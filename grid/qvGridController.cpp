/*
 * The grid-wide controller sends mouse presses to the cell under the point, and sends moves and
 * releases to the cell holding the mouse capture when there is one. It passes cancel mode to the
 * active view's controller and opens a details tab when a drag rests on it. DragOver builds a
 * drag-open info from the hit test, StartDragOpening keeps or replaces that info and re-arms one
 * lazily made timer, and the timer handler opens the info once. The painter paints the top details
 * site and invalidates the grid, each view with its clones, and each site component. The view info
 * rebuilds that site on every Calculate and answers hit tests from it.
 */
#include <algorithm>

#include "grid/qvGrid.h"
#include "grid/qvGridCustomView.h"
#include "grid/qvGridCustomViewCells.h"
#include "grid/qvGridDetailsSite.h"
#include "grid/qvGridLevel.h"

QJ_IMPLEMENT_CLASS(TqvCustomGridNotification)
QJ_IMPLEMENT_CLASS(TqvCustomGridDragOpenInfo)
QJ_IMPLEMENT_CLASS(TqvGridDragOpenInfoTab)
QJ_IMPLEMENT_CLASS(TqvGridController)
QJ_IMPLEMENT_CLASS(TqvGridPainter)
QJ_IMPLEMENT_CLASS(TqvGridViewInfo)

// ---------------------------------------------------------------------------------------------
// Drag opening

bool TqvGridDragOpenInfoTab::Matches(TqvCustomGridDragOpenInfo* AInfo) {
  // Besides the base test, a tab info matches only one for the same level, so moving within one
  // tab does not restart the wait in StartDragOpening.
  return inherited::Matches(AInfo) && static_cast<TqvGridDragOpenInfoTab*>(AInfo)->FLevel == FLevel;
}

void TqvGridDragOpenInfoTab::Open() { FLevel->SetActive(true); }

TqvGridController::~TqvGridController() = default;

// While a cell view info holds the mouse capture, moves and releases go to it even when the point
// has left it; otherwise they go to the hit cell, which may be null.
TqvCustomGridCellViewInfo* TqvGridController::MouseTargetCell(TqvCustomGridHitTest* AHitTest) const {
  if (auto* captured = As<TqvCustomGridCellViewInfo>(FControl->GetMouseCaptureObject())) return captured;
  return AHitTest->GetViewInfo();
}

// A press on a tab may rebuild the layout or free the grid: nothing is touched afterwards.
void TqvGridController::MouseDown(TMouseButton AButton, TShiftState AShift, Integer X, Integer Y) {
  // A press goes only to the hit cell, never to a capturing one.
  TOwned<TqvCustomGridHitTest> hitTest = FControl->GetViewInfo()->GetHitTest({X, Y});
  if (TqvCustomGridCellViewInfo* cell = hitTest->GetViewInfo()) cell->MouseDown(hitTest.get(), AButton, AShift);
}

void TqvGridController::MouseMove(TShiftState AShift, Integer X, Integer Y) {
  TOwned<TqvCustomGridHitTest> hitTest = FControl->GetViewInfo()->GetHitTest({X, Y});
  if (TqvCustomGridCellViewInfo* cell = MouseTargetCell(hitTest.get())) cell->MouseMove(hitTest.get(), AShift);
}

void TqvGridController::MouseUp(TMouseButton AButton, TShiftState AShift, Integer X, Integer Y) {
  TOwned<TqvCustomGridHitTest> hitTest = FControl->GetViewInfo()->GetHitTest({X, Y});
  if (TqvCustomGridCellViewInfo* cell = MouseTargetCell(hitTest.get())) cell->MouseUp(hitTest.get(), AButton, AShift);
}

void TqvGridController::DoCancelMode() {
  if (TqvCustomGridView* view = FControl->GetActiveView()) view->GetController()->DoCancelMode();
}

// Only a hit on a details-site tab that has a level gives an info; any other hit gives null, which
// makes DragOver stop the opening.
TOwned<TqvCustomGridDragOpenInfo> TqvGridController::GetDragOpenInfo(TqvCustomGridHitTest* AHitTest) {
  auto* tab = As<TqvGridDetailsSiteTabHitTest>(AHitTest);
  if (!tab || !tab->GetLevel()) return nullptr;
  return MakeOwned<TqvGridDragOpenInfoTab>(tab->GetLevel());
}

// A new target restarts the wait; the same target lets it run on.
void TqvGridController::DragOver(TObject*, Integer X, Integer Y, TDragState AState, bool&) {
  if (!FControl->GetDragOpening()) return;
  TOwned<TqvCustomGridDragOpenInfo> info;
  // On dsDragLeave no hit test is made and info stays empty, so leaving the grid stops the wait.
  if (AState != dsDragLeave) info = GetDragOpenInfo(FControl->GetViewInfo()->GetHitTest({X, Y}).get());
  if (info)
    StartDragOpening(std::move(info));
  else
    StopDragOpening();
}

void TqvGridController::StartDragOpening(TOwned<TqvCustomGridDragOpenInfo> AInfo) {
  if (FDragOpenInfo && FDragOpenInfo->Matches(AInfo.get())) return;
  FDragOpenInfo = std::move(AInfo);
  // The timer is made on the first drag opening and kept for later ones; it starts disabled so it
  // cannot fire before an interval is set.
  if (!FDragOpenTimer) {
    FDragOpenTimer = MakeOwned<TTimer>(nullptr);
    FDragOpenTimer->SetEnabled(false);
    FDragOpenTimer->SetOnTimer([this](TObject* Sender) { DragOpenTimerHandler(Sender); });
  }
  // Disabling before the new interval restarts the count, so a new target waits its full time. A
  // wait time of 0 or less becomes an interval of 1.
  FDragOpenTimer->SetEnabled(false);
  // A timer of interval 0 never fires: no wait opens after the timers' shortest interval.
  FDragOpenTimer->SetInterval(static_cast<Cardinal>(std::max(FControl->GetDragOpeningWaitTime(), 1)));
  FDragOpenTimer->SetEnabled(true);
}

void TqvGridController::EndDrag(TObject*, Integer, Integer) { StopDragOpening(); }

bool TqvGridController::IsDragOpenTimerRunning() const { return FDragOpenTimer && FDragOpenTimer->GetEnabled(); }

void TqvGridController::StopDragOpening() {
  // The info is dropped along with stopping the timer, so a tick already queued finds nothing to
  // open.
  FDragOpenInfo.reset();
  if (FDragOpenTimer) FDragOpenTimer->SetEnabled(false);
}

// Opening may free the grid (an event of it), so nothing of the controller is touched after it.
void TqvGridController::DragOpenTimerHandler(TObject*) {
  // The timer is stopped and the info moved onto the stack first, so one wait opens at most once
  // and the info stays alive while Open runs.
  FDragOpenTimer->SetEnabled(false);
  TOwned<TqvCustomGridDragOpenInfo> info = std::move(FDragOpenInfo);
  if (info) info->Open();
}

// ---------------------------------------------------------------------------------------------
// Painter and view info

void TqvGridPainter::Paint() { FControl->GetViewInfo()->GetDetailsSite()->Paint(FControl->GetCanvas()); }

void TqvGridPainter::Invalidate() {
  FControl->Invalidate();
  // Every view is refreshed together with its clones, then each component of the grid that is a
  // TqvGridSite.
  for (Integer i = 0; i < FControl->GetViewCount(); ++i) FControl->GetView(i)->RefreshWithClones(grkInvalidate);
  for (Integer i = 0; i < FControl->GetComponentCount(); ++i)
    if (auto* site = As<TqvGridSite>(FControl->GetComponent(i))) site->Invalidate();
}

TqvGridViewInfo::TqvGridViewInfo(TqvCustomGrid* AControl) : FControl(AControl) { RecreateDetailsSite(); }

TqvGridViewInfo::~TqvGridViewInfo() = default;

void TqvGridViewInfo::RecreateDetailsSite() {
  // The old site is freed before the new one is built on the root level.
  FDetailsSite.reset();
  FDetailsSite = TOwned<TqvGridTopDetailsSiteViewInfo>(static_cast<TqvGridTopDetailsSiteViewInfo*>(
      TqvGridTopDetailsSiteViewInfo::StaticClass().Create(FControl->GetRootLevel())));
}

void TqvGridViewInfo::Calculate() {
  TqvCustomGridView* active = FControl->GetActiveView();
  TqvGridLevel* root = FControl->GetRootLevel();
  // Each root-level view other than the active one that has a view info is told to update its
  // visibility before the site is rebuilt.
  for (Integer i = 0; i < root->GetCount(); ++i) {
    TqvCustomGridView* view = root->GetItem(i)->GetGridView();
    if (view && view != active && view->GetViewInfo()) view->GetViewInfo()->UpdateVisibility(true);
  }
  RecreateDetailsSite();
  // A site that is not visible is not laid out; a visible one is placed at the client area's
  // top-left corner.
  if (!FDetailsSite->GetVisible()) return;
  const TRect client = FControl->GetClientBounds();
  FDetailsSite->Calculate(client.Left, client.Top);
}

TOwned<TqvCustomGridHitTest> TqvGridViewInfo::GetHitTest(TPoint P) {
  // A point the site does not claim gets a TqvGridNoneHitTest rather than null.
  if (TOwned<TqvCustomGridHitTest> hitTest = FDetailsSite->GetHitTest(P)) return hitTest;
  return TqvCustomGridHitTest::Make<TqvGridNoneHitTest>(P);
}
