// The navigator control: a row of navigator buttons over its own client area, connected to a
// data source whose notifier tells it to refresh.
#include "grid/qvNavigator.h"

QJ_IMPLEMENT_CLASS(TqvNavigator)

TqvNavigator::TqvNavigator(TComponent* AOwner) : TqvControl(AOwner) {
  FButtons.reset(static_cast<TqvNavigatorControlButtons*>(TqvNavigatorControlButtons::StaticClass().Create(this)));
  FButtons->OnGetDataSource = [this]() -> IqvNavigator* { return FControl; };
  FViewInfo = MakeOwned<TqvNavigatorViewInfo>(this, false);
  SetShowHint(true);
}

TqvNavigator::~TqvNavigator() {
  ConnectControl(false);
  FViewInfo.reset();
  FButtons.reset();
}

void TqvNavigator::SetControl(IqvNavigator* AValue) {
  if (FControl == AValue) return;
  ConnectControl(false);
  FControl = AValue;
  ConnectControl(true);
  RefreshNavigatorButtons();
}

// A connected source lists the control with its notifier and, when it is a component, tells
// it before it goes. Its component is kept: when it tells, only its component part is left.
void TqvNavigator::ConnectControl(bool AConnect) {
  if (!FControl) return;
  if (TqvNavigatorControlNotifier* notifier = FControl->GetNotifier())
    AConnect ? notifier->AddNavigator(this) : notifier->RemoveNavigator(this);
  if (AConnect) FControlComponent = dynamic_cast<TComponent*>(FControl);
  if (!FControlComponent) return;
  AConnect ? FControlComponent->FreeNotification(this) : FControlComponent->RemoveFreeNotification(this);
  if (!AConnect) FControlComponent = nullptr;
}

void TqvNavigator::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (FButtons) FButtons->ComponentRemoved(AComponent);
  if (FControlComponent && AComponent == FControlComponent) {
    // The source goes with its notifier: nothing of it is asked any more.
    FControl = nullptr;
    FControlComponent = nullptr;
    RefreshNavigatorButtons();
  }
}

void TqvNavigator::SetEnabled(bool Value) {
  inherited::SetEnabled(Value);
  RefreshNavigatorButtons();
}

TCanvas* TqvNavigator::NavigatorPaintCanvas() { return GetCanvas()->GetCanvas(); }

bool TqvNavigator::NavigatorHasFocus() { return HandleAllocated() && Focused(); }

void TqvNavigator::RefreshNavigatorButtons() {
  if (FViewInfo) FViewInfo->UpdateEnabledStates();
}

void TqvNavigator::NavigatorContentChanged() {
  if (!FViewInfo || IsDestroying()) return;
  FViewInfo->MakeDirty();
  FitToButtons();
  Invalidate();
}

void TqvNavigator::FitToButtons() { SetBounds(GetLeft(), GetTop(), GetWidth(), GetHeight()); }

bool TqvNavigator::CanResize(Integer& NewWidth, Integer& NewHeight) {
  if (FViewInfo) {
    const TRect client = GetClientBounds();
    const Integer borderWidth = GetWidth() - client.Width(), borderHeight = GetHeight() - client.Height();
    Integer width = NewWidth - borderWidth, height = NewHeight - borderHeight;
    FViewInfo->Calculate(width, height);
    NewWidth = width + borderWidth;
    NewHeight = height + borderHeight;
  }
  return inherited::CanResize(NewWidth, NewHeight);
}

// A move alone keeps the row's layout, its hot and pressed buttons.
void TqvNavigator::BoundsChanged() {
  inherited::BoundsChanged();
  const TRect area = GetClientBounds();
  if (area == FArea) return;
  FArea = area;
  if (FViewInfo) FViewInfo->MakeDirty();
}

void TqvNavigator::Paint() {
  TqvCanvas* canvas = GetCanvas();
  canvas->SetBrushColor(clBtnFace);
  canvas->FillRect(GetClientBounds());
  FViewInfo->Paint();
}

void TqvNavigator::FocusChanged() {
  inherited::FocusChanged();
  Invalidate();
}

void TqvNavigator::LookAndFeelChanged(TqvLookAndFeel* Sender, TqvLookAndFeelValues AChangedValues) {
  inherited::LookAndFeelChanged(Sender, AChangedValues);
  NavigatorContentChanged();
}

void TqvNavigator::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft) FViewInfo->MouseDown(X, Y);
}

void TqvNavigator::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseMove(Shift, X, Y);
  FViewInfo->MouseMove(X, Y);
}

void TqvNavigator::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseUp(Button, Shift, X, Y);
  if (Button == mbLeft) FViewInfo->MouseUp(X, Y);
}

void TqvNavigator::DoCancelMode() {
  TAliveToken alive = AliveToken();
  inherited::DoCancelMode();
  if (alive) FViewInfo->CancelPress();
}

void TqvNavigator::MouseLeave(TControl* AControl) {
  inherited::MouseLeave(AControl);
  FViewInfo->MouseMove(-1, -1);
}
