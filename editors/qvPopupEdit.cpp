// The popup edit: reparenting its PopupControl into the popup and back.
#include "editors/qvPopupEdit.h"

#include "platform/forms/Forms.h"
#include "platform/rtl/Scopes.h"

// The message RaiseResourceError uses in DoInitPopup when the PopupControl is the popup window,
// contains the edit or lies inside it.
const TResourceString sqvCircularReferencingError{62430, "Circular referencing is not allowed"};

QJ_IMPLEMENT_CLASS(TqvPopupEditPopupWindowViewInfo)
QJ_IMPLEMENT_CLASS(TqvPopupEditPopupWindow)
QJ_IMPLEMENT_CLASS(TqvCustomPopupEditProperties)
QJ_IMPLEMENT_CLASS(TqvPopupEditProperties)
QJ_IMPLEMENT_CLASS(TqvCustomPopupEdit)
QJ_IMPLEMENT_CLASS(TqvPopupEdit)
QJ_IMPLEMENT_CLASS(TqvEditRepositoryPopupItem)

namespace {

const TqvEditKindRegistration PopupEditRegistration(&TqvPopupEditProperties::StaticClass(),
                                                    &sqvEditDisplayTextPopupEdit);

// AControl is AAncestor or lies inside it.
bool IsInside(TControl* AControl, TControl* AAncestor) {
  // The walk starts at AControl itself, so a control counts as inside itself; a null AControl
  // gives false, and the walk ends at a control with no parent.
  for (TControl* c = AControl; c; c = c->GetParent())
    if (c == AAncestor) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Popup window

void TqvPopupEditPopupWindowViewInfo::DrawBorder(TqvCanvas* ACanvas, TRect& R) {
  DrawPopupEditPopupBorder(ACanvas, this, R);
}

TqvContainerViewInfoClass TqvPopupEditPopupWindow::GetViewInfoClass() const {
  return &TqvPopupEditPopupWindowViewInfo::StaticClass();
}

// ---------------------------------------------------------------------------------------------
// Properties

TqvCustomPopupEditProperties::TqvCustomPopupEditProperties(TPersistent* AOwner)
    : TqvCustomDropDownEditProperties(AOwner) {
  // The watch has no owner. It reports the freeing of FPopupControl so that the pointer is cleared
  // instead of left dangling.
  FPopupControlWatch = MakeOwned<TqvFreeNotificator>(nullptr);
  FPopupControlWatch->OnFreeNotification = [this](TComponent* AComponent) { FreeNotification(AComponent); };
  SetPopupAutoSize(true);
  SetPopupMinHeight(100);
  SetPopupMinWidth(100);
  SetPopupHeight(200);
  SetPopupWidth(250);
  SetPopupSizeable(true);
}

TqvCustomPopupEditProperties::~TqvCustomPopupEditProperties() {
  // The control is unregistered before the watch goes, so no notification reaches this object
  // while it is being destroyed.
  if (FPopupControl) FPopupControlWatch->RemoveFreeNotification(FPopupControl);
  FPopupControlWatch.reset();
}

TqvCustomEditClass TqvCustomPopupEditProperties::ContainerClass() { return &TqvPopupEdit::StaticClass(); }
TqvCustomEditClass TqvPopupEditProperties::ContainerClass() { return &TqvPopupEdit::StaticClass(); }

TqvCustomEditPopupWindowClass TqvCustomPopupEditProperties::GetPopupWindowClass() const {
  return &TqvPopupEditPopupWindow::StaticClass();
}

void TqvCustomPopupEditProperties::Assign(TPersistent* Source) {
  // A Source of any other class gets only the inherited copy and leaves the PopupControl as it is.
  auto* source = As<TqvCustomPopupEditProperties>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  TUpdateScope update(this);
  inherited::Assign(Source);
  // The control is copied through the setter, so the watch moves to the source's control. The same
  // control returns early.
  SetPopupControl(source->FPopupControl);
}

void TqvCustomPopupEditProperties::FreeNotification(TComponent* AComponent) {
  // The field is only cleared: the control is already being freed, so it is not unregistered from
  // the watch.
  if (AComponent && AComponent == FPopupControl) FPopupControl = nullptr;
}

void TqvCustomPopupEditProperties::SetPopupControl(TControl* Value) {
  // A repeated value returns early, so the same control is never registered with the watch twice.
  if (Value == FPopupControl) return;
  if (FPopupControl) FPopupControlWatch->RemoveFreeNotification(FPopupControl);
  FPopupControl = Value;
  if (FPopupControl) FPopupControlWatch->FreeNotification(FPopupControl);
}

TqvPopupEditProperties::TqvPopupEditProperties(TPersistent* AOwner) : TqvCustomPopupEditProperties(AOwner) {
  SetImmediateDropDown(true);
  SetImmediatePopup(true);
}

// ---------------------------------------------------------------------------------------------
// Popup edit

TqvCustomEditPropertiesClass TqvCustomPopupEdit::PropertiesClass() { return &TqvCustomPopupEditProperties::StaticClass(); }
TqvCustomEditPropertiesClass TqvPopupEdit::PropertiesClass() { return &TqvPopupEditProperties::StaticClass(); }

void TqvCustomPopupEdit::BeforeDestruction() {
  // The control goes back before the popup window (its parent meanwhile) is freed with the edit.
  if (HasPopupWindow() || FSaved.Saved) RestorePopupControlData();
  inherited::BeforeDestruction();
}

void TqvCustomPopupEdit::DoInitPopup() {
  TControl* control = GetProperties()->GetPopupControl();
  if (control) {
    // This covers three cases: the control is the popup window, the edit lies inside the control,
    // or the control lies inside the edit. The error is raised before the inherited step, so
    // nothing has been moved yet.
    const bool circular = control == GetPopupWindow() || IsInside(this, control) || IsInside(control, this);
    if (circular) RaiseResourceError(&sqvCircularReferencingError);
  }
  inherited::DoInitPopup();
}

TWinControl* TqvCustomPopupEdit::GetPopupFocusedControl() { return As<TWinControl>(GetProperties()->GetPopupControl()); }

void TqvCustomPopupEdit::CalculatePopupContentSize(TSize& ASize) {
  TControl* control = GetProperties()->GetPopupControl();
  // The content size is the control's current width and height, taken before it is aligned to the
  // popup. With no control the size is empty.
  ASize = control ? TSize{control->GetWidth(), control->GetHeight()} : TSize{};
}

void TqvCustomPopupEdit::PositionPopupContent(const TRect& AClientRect) {
  if (TControl* control = GetProperties()->GetPopupControl())
    control->SetBounds(AClientRect.Left, AClientRect.Top, AClientRect.Width(), AClientRect.Height());
}

void TqvCustomPopupEdit::PositionPopupWindow() {
  TControl* control = GetProperties()->GetPopupControl();
  if (!control) return;
  // The first save is the only one. A later positioning while open would otherwise record the
  // popup window as the parent and alClient as the Align.
  if (!FSaved.Saved) SavePopupControlData();
  control->SetParent(GetPopupWindow());
  control->SetVisible(true);
  inherited::PositionPopupWindow();
  control->SetAlign(alClient);
}

void TqvCustomPopupEdit::Notification(TComponent* AComponent, TOperation Operation) {
  // This is worked out before the inherited call, which may make the edit forget its popup window,
  // so that GetPopupWindow would no longer match afterwards.
  const bool popupGoing = Operation == opRemove && AComponent == GetPopupWindow();
  inherited::Notification(AComponent, Operation);
  // The window has let its children go already; it is forgotten before the control moves.
  if (popupGoing && FSaved.Saved) RestorePopupControlData();
}

void TqvCustomPopupEdit::PopupWindowClosed(TObject* Sender) {
  // The token is taken first because restoring moves controls, which can set off code that frees
  // the edit. The inherited step runs only if the edit still exists.
  TAliveToken alive = AliveToken();
  RestorePopupControlData();
  if (alive) inherited::PopupWindowClosed(Sender);
}

void TqvCustomPopupEdit::SavePopupControlData() {
  TControl* control = GetProperties()->GetPopupControl();
  if (!control) return;
  FSaved.Align = control->GetAlign();
  if (auto* form = As<TCustomForm>(control)) {
    FSaved.BorderStyle = form->GetBorderStyle();
    // A form shows without its border inside the popup. The saved style goes back on restore.
    form->SetBorderStyle(bsNone);
  }
  FSaved.Bounds = control->GetBoundsRect();
  FSaved.Parent = control->GetParent();
  // The token lets RestorePopupControlData tell whether the parent was freed while the popup was
  // open.
  if (FSaved.Parent) FSaved.ParentAlive = FSaved.Parent->AliveToken();
  FSaved.Visible = control->GetVisible();
  FSaved.Saved = true;
}

void TqvCustomPopupEdit::RestorePopupControlData() {
  TControl* control = GetProperties()->GetPopupControl();
  // When nothing was saved, or the control was freed and forgotten, only the record is reset, so
  // no stale parent pointer is kept.
  if (!FSaved.Saved || !control) {
    FSaved = TSavedControl{};
    return;
  }
  // The record is copied and cleared before anything moves. A nested call, set off by SetParent or
  // SetVisible, then finds nothing saved and does nothing.
  const TSavedControl saved = FSaved;
  FSaved = TSavedControl{};
  control->SetVisible(false);
  // A parent that is gone or going away (its form freed with the popup open) takes the control no
  // more; it must leave the popup window anyway, which may be going too.
  const bool parentGoing = saved.Parent && (!saved.ParentAlive || saved.Parent->HasState(csDestroying));
  // Even a parent that is going away must not leave the control in the popup window, so the
  // control is taken out to no parent.
  control->SetParent(parentGoing ? nullptr : saved.Parent);
  if (parentGoing) return;
  // Align is restored before the bounds because the control still carries alClient from the popup,
  // which would override the saved bounds.
  control->SetAlign(saved.Align);
  control->SetBoundsRect(saved.Bounds);
  if (auto* form = As<TCustomForm>(control)) form->SetBorderStyle(saved.BorderStyle);
  // Visibility comes last, once the parent, bounds and border are back in place.
  control->SetVisible(saved.Visible);
}
