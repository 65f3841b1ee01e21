// The view controller's base: focus, mouse dispatch to the layout cells, cursors, internal drag
// start and the cell hint.
#include <algorithm>
#include <climits>

#include "grid/qvGrid.h"
#include "grid/qvGridCustomView.h"
#include "grid/qvGridCustomViewCells.h"
#include "platform/forms/Forms.h"

QJ_IMPLEMENT_CLASS(TqvCustomGridController)

namespace {

// The hint window's frame around its text: the text rectangle loses this much of the width
// and height the window computed for it, and the window gains this much around its client
// area beyond the window's own frame; the last cut at the bottom keeps the text where the
// cell shows it.
constexpr Integer kHintRightCut = 6;
constexpr Integer kHintBottomCut = 2;
constexpr Integer kHintFrameGrowth = 2;
constexpr Integer kHintFinalBottomCut = 4;

// Only while the site is dragging: the site's drag-and-drop object as a grid drag-and-drop object,
// else nullptr.
TqvCustomGridDragAndDropObject* RunningGridDragAndDropObject(TqvGridSite* ASite) {
  if (ASite->GetDragAndDropState() != ddsDragging) return nullptr;
  return As<TqvCustomGridDragAndDropObject>(ASite->GetDragAndDropObject());
}

}  // namespace

// Ends the hint's mouse tracking and frees the hint window before the controller goes.
TqvCustomGridController::~TqvCustomGridController() { HideHint(); }

// ---------------------------------------------------------------------------------------------
// Painting, focus and hit tests

void TqvCustomGridController::MouseLeave() { HideHint(); }

// Paint hooks reach the drag-and-drop object only during a running drag; otherwise they do
// nothing.
void TqvCustomGridController::AfterPaint() {
  if (TqvCustomGridDragAndDropObject* object = RunningGridDragAndDropObject(GetSite())) object->AfterPaint();
}

void TqvCustomGridController::BeforePaint() {
  if (TqvCustomGridDragAndDropObject* object = RunningGridDragAndDropObject(GetSite())) object->BeforePaint();
}

// A hit test that is not a view hit test is always accepted; a view hit test only when it names
// this controller's view.
bool TqvCustomGridController::CanHandleHitTest(TqvCustomGridHitTest* AHitTest) {
  auto* viewHitTest = As<TqvCustomGridViewHitTest>(AHitTest);
  return !viewHitTest || viewHitTest->GetGridView() == GetGridView();
}

// Any hit test that offers a drag-and-drop object class counts as a design hit test.
bool TqvCustomGridController::GetDesignHitTest(TqvCustomGridHitTest* AHitTest) {
  return AHitTest->GetDragAndDropObjectClass() != nullptr;
}

// Editing ends before the site leaves the tab order; the site of a view that is not visible is
// also taken off its parent.
void TqvCustomGridController::FocusLost() {
  EndEditing();
  TqvGridSite* site = GetSite();
  site->SetTabStop(false);
  if (!GetGridView()->IsVisible()) site->SetParent(nullptr);
}

void TqvCustomGridController::FocusGained() {
  TqvCustomGridView* view = GetGridView();
  TqvGridSite* site = GetSite();
  // Focusing the site can run code that frees it, so the token decides below whether the master is
  // still told.
  TAliveToken alive = site->AliveToken();
  site->SetTabStop(true);
  GetViewInfo()->UpdateVisibility(true);
  TqvCustomGrid* grid = GetControl();
  // The site takes the focus only when the grid itself is focused and the site can take it.
  if (grid && grid->IsFocused() && site->CanFocus()) site->SetFocus();
  if (!alive) return;
  if (TqvCustomGridView* master = view->GetMasterGridView()) master->GetController()->DetailFocused(view);
}

void TqvCustomGridController::ControlFocusChanged() { GetViewInfo()->ControlFocusChanged(); }

TCursor TqvCustomGridController::GetCurrentCursor(Integer X, Integer Y) {
  TOwned<TqvCustomGridHitTest> hitTest = GetViewInfo()->GetHitTestAt(X, Y);
  return CanHandleHitTest(hitTest.get()) ? hitTest->GetCursor() : crDefault;
}

// ---------------------------------------------------------------------------------------------
// Drag and drop, keys, mouse

bool TqvCustomGridController::StartDragAndDrop(TPoint P) {
  TOwned<TqvCustomGridHitTest> hitTest = GetViewInfo()->GetHitTest(P);
  return StartDragAndDropOf(hitTest.get(), P);
}

// No hit test, one of another view, or one without a drag-and-drop object class: False and nothing
// changes. Setting the class on the site gives it its object, which is then initialised with the
// start point and the hit test.
bool TqvCustomGridController::StartDragAndDropOf(TqvCustomGridHitTest* AHitTest, TPoint P) {
  if (!AHitTest || !CanHandleHitTest(AHitTest)) return false;
  TqvDragAndDropObjectClass objectClass = AHitTest->GetDragAndDropObjectClass();
  if (!objectClass) return false;
  TqvGridSite* site = GetSite();
  site->SetDragAndDropObjectClass(objectClass);
  if (auto* object = As<TqvCustomGridDragAndDropObject>(site->GetDragAndDropObject())) object->Init(P, AHitTest);
  return true;
}

TqvHintWindowClass TqvCustomGridController::GetHintWindowClass() { return Application->GetHintWindowClass(); }

void TqvCustomGridController::KeyDown(Word& AKey, TShiftState AShift) {
  // DoKeyDown may free the view; the site's key event fires only while it still lives.
  TAliveToken alive = GetGridView()->AliveToken();
  DoKeyDown(AKey, AShift);
  if (alive) GetSite()->KeyDownEvent(AKey, AShift);
}

// The cell holding the mouse capture gets the move and release even when the mouse is elsewhere,
// so a pressed cell sees its release outside its bounds; otherwise the cell under the mouse.
TqvCustomGridCellViewInfo* TqvCustomGridController::MouseTargetCell(TqvCustomGridHitTest* AHitTest) const {
  if (auto* captured = As<TqvCustomGridCellViewInfo>(GetSite()->GetMouseCaptureObject())) return captured;
  return AHitTest->GetViewInfo();
}

void TqvCustomGridController::MouseDown(TMouseButton AButton, TShiftState AShift, Integer X, Integer Y) {
  // The double-click flag is recorded for every press; the press itself always goes to the cell
  // under the mouse, never to a captured one.
  FIsDblClick = (AShift & ssDouble) != 0;
  TOwned<TqvCustomGridHitTest> hitTest = GetViewInfo()->GetHitTestAt(X, Y);
  if (TqvCustomGridCellViewInfo* cell = hitTest->GetViewInfo()) cell->MouseDown(hitTest.get(), AButton, AShift);
}

void TqvCustomGridController::MouseMove(TShiftState AShift, Integer X, Integer Y) {
  TOwned<TqvCustomGridHitTest> hitTest = GetViewInfo()->GetHitTestAt(X, Y);
  if (TqvCustomGridCellViewInfo* cell = MouseTargetCell(hitTest.get())) cell->MouseMove(hitTest.get(), AShift);
}

void TqvCustomGridController::MouseUp(TMouseButton AButton, TShiftState AShift, Integer X, Integer Y) {
  TOwned<TqvCustomGridHitTest> hitTest = GetViewInfo()->GetHitTestAt(X, Y);
  if (TqvCustomGridCellViewInfo* cell = MouseTargetCell(hitTest.get())) cell->MouseUp(hitTest.get(), AButton, AShift);
}

// ---------------------------------------------------------------------------------------------
// Hint and scroll bars

void TqvCustomGridController::ShowHint(const TRect& AHintBounds, const TRect& ATextRect, TFont* AFont,
                                       bool AMultiLine, const String& AText) {
  if (FHintWindow) {
    // The same text at the same rectangle changes nothing; otherwise the old tracking ends before
    // the hint is shown again.
    if (FHintWindow->GetCaption() == AText && FHintTextRect == ATextRect) return;
    EndMouseTracking(this);
  } else {
    TqvHintWindowClass windowClass = GetHintWindowClass();
    // The configured class must descend from THintWindow, else EInvalidCast; the window has no
    // owner and takes the application's hint colour.
    if (!windowClass->InheritsFrom(&THintWindow::StaticClass()))
      throw EInvalidCast(Format("%s is not a THintWindow", {windowClass->ClassName()}));
    FHintWindow = TOwned<THintWindow>(static_cast<THintWindow*>(windowClass->Create(nullptr)));
    FHintWindow->SetColor(Application->GetHintColor());
  }
  FHintTextRect = ATextRect;
  // The cell's font is used, but the window's own text colour is kept.
  if (AFont) {
    const TColor textColor = FHintWindow->GetFont()->GetColor();
    FHintWindow->SetFont(AFont);
    FHintWindow->GetFont()->SetColor(textColor);
  }

  // Multi-line text wraps at the text rectangle's width; INT_MAX gives single-line text unlimited
  // width.
  TRect r = FHintWindow->CalcHintRect(AMultiLine ? ATextRect.Width() : INT_MAX, AText, nullptr);
  r.Right -= kHintRightCut;
  r.Bottom -= kHintBottomCut;
  const TPoint origin = GetSite()->ClientToScreen(ATextRect.TopLeft());
  // The trimmed rectangle moves so its top-left lands on the text rectangle's top-left in screen
  // coordinates.
  r = qvOffsetRect(r, origin.X - r.Left, origin.Y - r.Top);
  // Measured at its size: an empty window has no room for its frame.
  FHintWindow->SetBoundsRect(r);
  FHintWindow->HandleNeeded();
  RECT window;
  GetWindowRect(FHintWindow->GetHandle(), &window);
  const TPoint clientOrigin = FHintWindow->GetClientOrigin();
  // The frame's width on each side is the client origin's distance from the window's corner; with
  // a 1-pixel frame, growX is 3, so a 100-wide rectangle becomes 106 wide.
  const Integer growX = clientOrigin.X - window.Left + kHintFrameGrowth;
  const Integer growY = clientOrigin.Y - window.Top + kHintFrameGrowth;
  r = {r.Left - growX, r.Top - growY, r.Right + growX, r.Bottom + growY};
  const TRect work = GetMonitorWorkArea(r);
  // The hint moves right or down only when it starts left of or above the monitor's work area;
  // then it is clipped at the work area's right and bottom edges.
  r = qvOffsetRect(r, std::max(work.Left - r.Left, 0), std::max(work.Top - r.Top, 0));
  r.Right = std::min(r.Right, work.Right);
  r.Bottom = std::min(r.Bottom, work.Bottom) - kHintFinalBottomCut;
  // A work area smaller than the hint leaves an empty window, never a negative size.
  r.Right = std::max(r.Right, r.Left);
  r.Bottom = std::max(r.Bottom, r.Top);

  FHintWindow->ActivateHint(r, AText);
  // This controller is the tracking caller, and its MouseLeave hides the hint once the mouse
  // leaves AHintBounds.
  BeginMouseTracking(GetSite(), AHintBounds, this);
}

void TqvCustomGridController::HideHint() {
  // Also runs when no hint is shown.
  EndMouseTracking(this);
  FHintWindow.reset();
}

// Scroll bar settings and updates are handed to the site as they are.
void TqvCustomGridController::SetScrollBarInfo(TScrollBarKind AKind, Integer AMin, Integer AMax, Integer AStep,
                                               Integer APage, Integer APosition, bool AAllowShow, bool AAllowHide) {
  GetSite()->SetScrollBarInfo(AKind, AMin, AMax, AStep, APage, APosition, AAllowShow, AAllowHide);
}

void TqvCustomGridController::UpdateScrollBars() { GetSite()->UpdateScrollBars(); }
