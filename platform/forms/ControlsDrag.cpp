// Drag and drop between controls of the program: a drag starts at once or once the mouse moved
// past the threshold, follows the mouse through a capture window, asks each target under the
// mouse (CM_DRAG) whether it accepts, and ends with a drop on an accepting target or a cancel.
#include <cstdlib>

#include "platform/forms/Controls.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Scopes.h"

// Drag state lives in one static TState owned by TDragManager, so only one drag exists at a time.
// Begin gives the mouse capture to a hidden window whose CaptureMessage turns moves into Start or
// DragTo and turns button or capture events into Done. A dock object sends the drag through DockTo
// and DockDone; any other object sends CM_DRAG messages to targets. ManualDock and ManualFloat
// move a control between dock sites, and a floating control that is not a form gets a
// TCustomDockForm host. ControlGoingAway clears references to a dying control so later messages
// never reach it.
QJ_IMPLEMENT_CLASS(TDragObject)
QJ_IMPLEMENT_CLASS(TBaseDragControlObject)
QJ_IMPLEMENT_CLASS(TDragControlObject)
QJ_IMPLEMENT_CLASS(TDragDockObject)
QJ_IMPLEMENT_CLASS(TCustomDockForm)

TCursor TDragObject::GetDragCursor(bool Accepted, Integer, Integer) { return Accepted ? crDrag : crNoDrop; }

void TDragObject::Finished(TObject*, Integer, Integer, bool) {}

// The control's end-drag event gets the target only when the drop was accepted; a cancel or
// refused drop reports nullptr.
void TBaseDragControlObject::Finished(TObject* Target, Integer X, Integer Y, bool Accepted) {
  if (FControl) FControl->DoEndDrag(Accepted ? Target : nullptr, X, Y);
}

// With no control the cursor is crNoDrop even when accepted.
TCursor TDragControlObject::GetDragCursor(bool Accepted, Integer, Integer) {
  return Accepted && FControl ? FControl->GetDragCursor() : crNoDrop;
}

TObject* TDragControlObject::GetSource() { return FControl; }

TDragDockObject::TDragDockObject(TControl* AControl) : TBaseDragControlObject(AControl) {}

// A dock drag shows the default cursor whether or not a site accepts.
TCursor TDragDockObject::GetDragCursor(bool, Integer, Integer) { return crDefault; }

// ---------------------------------------------------------------------------------------------

class TDragManager {
 public:
  static void Begin(TControl* Control, bool Immediate, Integer Threshold);
  static void Done(bool Drop);
  // The S.Control test keeps a null argument from matching the idle state.
  static bool IsDragging(const TControl* Control) { return S.Control && S.Control == Control; }
  // Stays null while a drag waits for the threshold, because Object is only set by Start.
  static TDragObject* Object() { return S.Active ? S.Object : nullptr; }
  static void ControlGone(TControl* Control);

 private:
  // Reset by assigning TState(), which gives every field its default.
  struct TState {
    TControl* Control = nullptr;
    TDragObject* Object = nullptr;
    // False between Begin and Start, while the mouse has not yet moved past the threshold.
    bool Active = false;
    TPoint StartPos;
    // Distance in pixels along either axis that starts a pending drag.
    Integer Threshold = 5;
    TControl* Target = nullptr;
    bool Accepted = false;
    // Hidden window from AllocateHWnd that holds the capture so mouse messages arrive at
    // CaptureMessage.
    HWND CaptureWnd = nullptr;
    TWinControl* DockSite = nullptr;  // a dock drag's site under the mouse
    // Example: the control's corner at (100,50) and a press at (110,60) give (-10,-10).
    TPoint FloatOffset;               // from the mouse to the control's top-left corner
  };
  static TState S;

  static void Start(TPoint Pos);
  static void DragTo(TPoint Pos);
  static void DockTo(TPoint Pos);
  static TWinControl* FindDockSite(TPoint Pos);
  static void DockDone(TState& s, bool Drop);
  static LRESULT Send(TControl* Target, TDragMessage Msg, TPoint Pos, TDragObject* Object);
  static void CaptureMessage(TMessage& M);
  static void Clear();
};

TDragManager::TState TDragManager::S;

namespace {

// Where the pointer was when the message being handled was made: a busy program receives a quick
// drag all at once and handles the press with the pointer already at the drag's end.
TPoint MessagePos() {
  // GET_X_LPARAM and GET_Y_LPARAM sign-extend each 16-bit half, so points left of or above the
  // primary monitor stay negative.
  const DWORD packed = GetMessagePos();
  return {GET_X_LPARAM(packed), GET_Y_LPARAM(packed)};
}

void ShowDragCursor(TCursor Cursor) {
  if (Screen) ::SetCursor(Screen->GetCursors(Cursor));
}

// A drag object the drag manager made for the drag dies with it.
void FreeAutoCreated(TDragObject* AObject) {
  // Objects supplied by an OnStartDrag handler are not auto-created and are left to their owner.
  if (AObject->GetAutoCreated()) delete AObject;
}

}  // namespace

void TDragManager::Begin(TControl* Control, bool Immediate, Integer Threshold) {
  // A second Begin while a drag is pending or running is ignored before the state is touched.
  if (S.Control || !Control) return;
  S = TState();
  S.Control = Control;
  S.StartPos = MessagePos();
  // A negative Threshold means the Mouse setting, or 5 when there is no Mouse.
  S.Threshold = Threshold < 0 ? (Mouse ? Mouse->GetDragThreshold() : 5) : Threshold;
  S.CaptureWnd = AllocateHWnd(CaptureMessage);
  SetCapture(S.CaptureWnd);
  // An immediate drag starts at the press point with no threshold test.
  if (Immediate) Start(S.StartPos);
}

void TDragManager::Start(TPoint Pos) {
  TControl* control = S.Control;
  TDragObject* object = nullptr;
  // The handler may supply an object or cancel the drag, and cancelling resets S.
  control->DoStartDrag(object);
  if (S.Control != control) return;  // the handler cancelled the drag
  if (!object) {
    // The kind of auto-created object decides the path for the whole drag: dock objects go to
    // DockTo and DockDone.
    object = control->GetDragKind() == dkDock ? static_cast<TDragObject*>(new TDragDockObject(control))
                                              : new TDragControlObject(control);
    object->FAutoCreated = true;
  }
  // A top-level control's bounds are already screen coordinates; a child's client origin is
  // converted to the screen.
  const TPoint origin = control->GetParent() ? control->ClientToScreen({0, 0}) : control->GetBoundsRect().TopLeft();
  S.FloatOffset = {origin.X - S.StartPos.X, origin.Y - S.StartPos.Y};
  S.Object = object;
  S.Active = true;
  object->FDragPos = Pos;
  // Finds the first target and sets the cursor right away instead of waiting for the next move.
  DragTo(Pos);
}

LRESULT TDragManager::Send(TControl* Target, TDragMessage Msg, TPoint Pos, TDragObject* Object) {
  TDragRec rec;
  rec.Pos = Pos;
  rec.Source = Object;
  rec.Target = Target;
  // rec lives on this stack frame, so it is valid only during the synchronous Perform; for
  // dmDragMove the result means acceptance.
  return Target->Perform(CM_DRAG, Msg, reinterpret_cast<LPARAM>(&rec));
}

void TDragManager::DragTo(TPoint Pos) {
  if (As<TDragDockObject>(S.Object)) {
    DockTo(Pos);
    return;
  }
  TControl* target = FindDragTarget(Pos, false);
  if (target != S.Target) {
    if (S.Target) Send(S.Target, dmDragLeave, Pos, S.Object);
    // A leave or enter handler may end the drag, and Done clears S, so each Send is followed by a
    // check before S is used again.
    if (!S.Active) return;
    S.Target = target;
    S.Object->FDragTargetControl = target;
    S.Object->FDragTarget = As<TWinControl>(target);
    S.Object->FDragPos = Pos;
    if (target) Send(target, dmDragEnter, Pos, S.Object);
    if (!S.Active) return;
  }
  S.Object->FDragPos = Pos;
  // Acceptance comes only from the dmDragMove reply; no target means not accepted.
  S.Accepted = S.Target && Send(S.Target, dmDragMove, Pos, S.Object) != 0;
  if (!S.Active) return;
  ShowDragCursor(S.Object->GetDragCursor(S.Accepted, Pos.X, Pos.Y));
}

void TDragManager::Done(bool Drop) {
  if (!S.Control) return;
  // S is reset before any handler runs, so handlers see no drag in progress and may begin a new
  // one.
  TState s = S;
  S = TState();
  // After WM_CAPTURECHANGED the capture already belongs to another window and must not be
  // released.
  if (GetCapture() == s.CaptureWnd) ReleaseCapture();
  DeallocateHWnd(s.CaptureWnd);
  // A drag that never passed the threshold only frees its window; no event or Finished call
  // follows.
  if (!s.Active) return;
  if (As<TDragDockObject>(s.Object)) {
    DockDone(s, Drop);
    return;
  }
  TPoint pos = s.Object->FDragPos;
  s.Object->FCancelling = !Drop;
  // The target is left before it takes a drop too: what it showed for the drag (a highlight, a
  // scroll at its edge) ends with the drag.
  bool accepted = false;
  if (s.Target) {
    // Taken before the leave message because its handler may destroy the target; a destroyed
    // target gets no drop.
    TAliveToken targetAlive = s.Target->AliveToken();
    Send(s.Target, dmDragLeave, pos, s.Object);
    accepted = Drop && s.Accepted && targetAlive;
  }
  s.Object->FDropped = accepted;
  if (accepted) Send(s.Target, dmDragDrop, pos, s.Object);
  // Finished gets client coordinates of the target after a drop and screen coordinates otherwise.
  TPoint local = accepted ? s.Target->ScreenToClient(pos) : pos;
  ShowDragCursor(crDefault);
  // Frees an auto-created object even if Finished throws.
  TFinally finished([&] { FreeAutoCreated(s.Object); });
  s.Object->Finished(accepted ? s.Target : nullptr, local.X, local.Y, accepted);
}

TWinControl* TDragManager::FindDockSite(TPoint Pos) {
  auto* client = As<TWinControl>(S.Control);
  // The walk goes from the control under the mouse up through its parents, so the innermost dock
  // site wins.
  for (TControl* c = FindDragTarget(Pos, true); c; c = c->GetParent()) {
    auto* site = As<TWinControl>(c);
    // The dragged control and its own children are skipped so a control can never dock into
    // itself.
    if (!site || !site->GetDockSite() || site == S.Control || (client && client->ContainsControl(site))) continue;
    RECT window;
    GetWindowRect(site->GetHandle(), &window);
    // The influence area starts as the site's window rectangle; GetSiteInfo may change it or
    // refuse with canDock.
    TRect influence = window;
    bool canDock = true;
    site->GetSiteInfo(S.Control, influence, Pos, canDock);
    if (canDock && influence.Contains(Pos)) return site;
  }
  return nullptr;
}

void TDragManager::DockTo(TPoint Pos) {
  auto* object = static_cast<TDragDockObject*>(S.Object);
  TWinControl* site = FindDockSite(Pos);
  bool accept = false;
  // The old site is told it was left before the new one is entered.
  if (site != S.DockSite && S.DockSite) {
    const TPoint p = S.DockSite->ScreenToClient(Pos);
    S.DockSite->DockOver(object, p.X, p.Y, dsDragLeave, accept);
    if (!S.Active) return;
  }
  // Computed before S.DockSite is replaced, which gives enter on a new site and move on the same
  // one.
  const bool entering = site != S.DockSite;
  S.DockSite = site;
  object->FDragPos = Pos;
  // Floating, the control keeps its size and follows the mouse.
  object->FDockRect = Bounds(Pos.X + S.FloatOffset.X, Pos.Y + S.FloatOffset.Y, S.Control->GetWidth(), S.Control->GetHeight());
  accept = false;
  if (site) {
    const TPoint p = site->ScreenToClient(Pos);
    site->DockOver(object, p.X, p.Y, entering ? dsDragEnter : dsDragMove, accept);
    if (!S.Active) return;
  }
  // DockDone reads FDockSite, so a refusing site is never docked into.
  object->FDockSite = accept ? site : nullptr;
  S.Accepted = accept;
  ShowDragCursor(object->GetDragCursor(accept, Pos.X, Pos.Y));
}

void TDragManager::DockDone(TState& s, bool Drop) {
  auto* object = static_cast<TDragDockObject*>(s.Object);
  ShowDragCursor(crDefault);
  object->FCancelling = !Drop;
  // A drop with no accepting site floats the control at FDockRect; a cancel leaves it where it is.
  TWinControl* site = Drop && s.Accepted ? object->FDockSite : nullptr;
  object->FDropped = site != nullptr;
  // DockDrop or ManualFloat may destroy the control, and then Finished is skipped.
  TAliveToken alive = s.Control->AliveToken();
  TFinally finished([object] { FreeAutoCreated(object); });
  if (site) {
    const TPoint p = site->ScreenToClient(object->FDragPos);
    site->DockDrop(object, p.X, p.Y);
  } else if (Drop) {
    s.Control->ManualFloat(object->FDockRect);
  }
  if (alive) object->Finished(site, object->FDragPos.X, object->FDragPos.Y, site != nullptr);
}

void TDragManager::Clear() {
  // Used when the dragged control goes away: no events are sent and only the window and an
  // auto-created object are freed.
  if (S.CaptureWnd) DeallocateHWnd(S.CaptureWnd);
  if (S.Object) FreeAutoCreated(S.Object);
  S = TState();
}

// For other controls the drag goes on, but it forgets them as target or dock site so no message
// reaches a destroyed control.
void TDragManager::ControlGone(TControl* Control) {
  if (!S.Control) return;
  if (S.Control == Control) {
    Clear();
    return;
  }
  if (S.DockSite == Control) S.DockSite = nullptr;
  if (S.Target == Control) {
    S.Target = nullptr;
    S.Accepted = false;
    if (S.Object) {
      S.Object->FDragTargetControl = nullptr;
      S.Object->FDragTarget = nullptr;
    }
  }
}

void TDragManager::CaptureMessage(TMessage& M) {
  switch (M.Msg) {
    case WM_MOUSEMOVE: {
      // Where this move was made, not where the pointer is now.
      POINT p{GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam)};
      ::ClientToScreen(S.CaptureWnd, &p);
      // Example: start (100,100) and threshold 5, a move to (104,105) starts the drag because dy
      // reaches 5.
      if (S.Active)
        DragTo(p);
      else if (S.Control && (std::abs(p.X - S.StartPos.X) >= S.Threshold || std::abs(p.Y - S.StartPos.Y) >= S.Threshold))
        Start(p);
      return;
    }
    // A left release drops; a right press or cancel mode cancels.
    case WM_LBUTTONUP: Done(true); return;
    case WM_RBUTTONDOWN:
    case WM_CANCELMODE: Done(false); return;
    case WM_CAPTURECHANGED:
      // LParam names the window taking the capture; the drag ends unless that is the capture
      // window itself.
      if (S.Control && reinterpret_cast<HWND>(M.LParam) != S.CaptureWnd) Done(false);
      return;
    // Messages not handled here get default window handling.
    default: M.Result = DefWindowProc(S.CaptureWnd, M.Msg, M.WParam, M.LParam);
  }
}

// ---------------------------------------------------------------------------------------------
// TControl's side

void TControl::BeginDrag(bool Immediate, Integer Threshold) {
  if (Dragging()) return;
  // The control gives up its own capture so the drag's capture window can take it.
  if (GetCaptureControl() == this) SetCaptureControl(nullptr);
  TDragManager::Begin(this, Immediate, Threshold);
}

void TControl::BeginAutoDrag() {
  // With no Mouse the drag is not immediate and -1 makes Begin use a threshold of 5.
  BeginDrag(Mouse ? Mouse->GetDragImmediate() : false, Mouse ? Mouse->GetDragThreshold() : -1);
}

void TControl::EndDrag(bool Drop) {
  if (Dragging()) TDragManager::Done(Drop);
}

bool TControl::Dragging() const { return TDragManager::IsDragging(this); }

void TControl::DoStartDrag(TDragObject*& DragObject) {
  if (OnStartDrag) OnStartDrag(this, DragObject);
}

void TControl::DoEndDrag(TObject* Target, Integer X, Integer Y) {
  if (OnEndDrag) OnEndDrag(this, Target, X, Y);
}

void TControl::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  // A control without OnDragOver refuses; with a handler, acceptance starts as true.
  Accept = false;
  if (OnDragOver) {
    Accept = true;
    OnDragOver(this, Source, X, Y, State, Accept);
  }
}

void TControl::DragDrop(TObject* Source, Integer X, Integer Y) {
  if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

void TControl::CMDrag(TMessage& M) {
  auto* rec = reinterpret_cast<TDragRec*>(M.LParam);
  if (!rec || !rec->Source) return;
  TPoint p = ScreenToClient(rec->Pos);
  TObject* source = rec->Source->GetSource();
  switch (static_cast<TDragMessage>(M.WParam)) {
    case dmDragEnter:
    case dmDragLeave:
    case dmDragMove: {
      // Indexed by the message value, so the entries must keep the order and values of
      // dmDragEnter, dmDragLeave and dmDragMove.
      static const TDragState kState[] = {dsDragEnter, dsDragLeave, dsDragMove};
      bool accept = false;
      DragOver(source, p.X, p.Y, kState[M.WParam], accept);
      M.Result = accept ? 1 : 0;
      return;
    }
    case dmDragDrop: DragDrop(source, p.X, p.Y); return;
    // Replies with the control itself as the target.
    case dmFindTarget: M.Result = reinterpret_cast<LRESULT>(this); return;
    default: return;
  }
}

// ---------------------------------------------------------------------------------------------
// Docking

bool TControl::ManualDock(TWinControl* NewDockSite) {
  // A null site floats the control at its current screen position and size.
  if (!NewDockSite) {
    const TPoint origin = FParent ? ClientToScreen({0, 0}) : GetBoundsRect().TopLeft();
    return ManualFloat(Bounds(origin.X, origin.Y, FWidth, FHeight));
  }
  if (NewDockSite == FHostDockSite) return true;
  TWinControl* old = FHostDockSite;
  TAliveToken alive = AliveToken();
  // The old site may refuse, and its handler may destroy this control, which alive detects.
  if (old && !old->DoUnDock(NewDockSite, this)) return false;
  if (!alive) return false;
  FHostDockSite = NewDockSite;
  // The client is listed before DoAddDockClient; if that throws, the list, host and old site are
  // restored and the exception is rethrown.
  NewDockSite->FDockClients.push_back(this);
  try {
    NewDockSite->DoAddDockClient(this, NewDockSite->GetClientRect());
  } catch (...) {
    std::erase(NewDockSite->FDockClients, this);
    FHostDockSite = nullptr;
    if (old) old->DoRemoveDockClient(this);
    throw;
  }
  // The old site is told only after the new one holds the client; an emptied dock form releases
  // itself.
  if (old && alive) old->DoRemoveDockClient(this);
  return true;
}

bool TControl::ManualFloat(const TRect& ScreenPos) {
  TWinControl* old = FHostDockSite;
  // A control already floating in a dock form just moves its host.
  if (auto* host = As<TCustomDockForm>(old)) {
    host->SetBoundsRect(ScreenPos);
    return true;
  }
  TAliveToken alive = AliveToken();
  if (old && !old->DoUnDock(nullptr, this)) return false;
  if (!alive) return false;
  FHostDockSite = nullptr;
  // A form floats by itself and needs no host.
  if (auto* form = As<TCustomForm>(this)) {
    // A form floats by itself.
    SetParent(nullptr);
    SetBoundsRect(ScreenPos);
    if (old) old->DoRemoveDockClient(this);
    form->Show();
    return true;
  }
  // Any other control gets a new dock form owned by Application as its floating host.
  auto* host = New<TCustomDockForm>(Application);
  host->SetBoundsRect(ScreenPos);
  FHostDockSite = host;
  host->FDockClients.push_back(this);
  static_cast<TWinControl*>(host)->DoAddDockClient(this, host->GetClientRect());
  if (old) old->DoRemoveDockClient(this);
  host->Show();
  return true;
}

// Floating means hosted by a dock form, not merely having no parent.
bool TControl::GetFloating() const { return As<TCustomDockForm>(FHostDockSite) != nullptr; }

void TControl::NotifyHostDockSite(UINT AMessage, WPARAM AWParam) {
  if (!FHostDockSite) return;
  TDockNotifyRec rec{AMessage, AWParam, 0};
  // WParam carries the client and LParam the record; TCustomDockForm uses text and visibility
  // changes.
  FHostDockSite->Perform(CM_DOCKNOTIFICATION, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&rec));
}

// By default the influence rectangle stays unchanged and docking depends only on the DockSite
// flag.
void TWinControl::GetSiteInfo(TControl*, TRect&, TPoint, bool& CanDock) { CanDock = FDockSite; }

void TWinControl::DockOver(TDragDockObject* Source, Integer, Integer, TDragState, bool& Accept) {
  // When accepting with a handle, the drop rectangle becomes the whole client area in screen
  // coordinates.
  Accept = FDockSite;
  if (!Accept || !HandleAllocated()) return;
  const TPoint origin = ClientToScreen({0, 0});
  const TRect client = GetClientRect();
  Source->SetDockRect(Bounds(origin.X, origin.Y, client.Width(), client.Height()));
}

void TWinControl::DockDrop(TDragDockObject* Source, Integer, Integer) {
  if (Source && Source->GetControl()) Source->GetControl()->ManualDock(this);
}

void TWinControl::DoAddDockClient(TControl* Client, const TRect& ARect) {
  Client->SetParent(this);
  Client->SetBoundsRect(ARect);
}

// The default never refuses an undock.
bool TWinControl::DoUnDock(TWinControl*, TControl* Client) {
  std::erase(FDockClients, Client);
  return true;
}

TCustomDockForm::TCustomDockForm(TComponent* AOwner) : TCustomForm(AOwner) {
  // A sizable tool window that is itself a dock site.
  SetBorderStyle(bsSizeToolWin);
  SetDockSite(true);
}

void TCustomDockForm::DoAddDockClient(TControl* Client, const TRect& ARect) {
  inherited::DoAddDockClient(Client, ARect);
  // The client fills the host, and the caption follows the client's text.
  Client->SetAlign(alClient);
  SetCaption(Client->GetText());
}

void TCustomDockForm::DoRemoveDockClient(TControl* Client) {
  inherited::DoRemoveDockClient(Client);
  // Releases itself once its last client leaves.
  if (GetDockClientCount() == 0) Release();
}

void TCustomDockForm::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_DOCKNOTIFICATION) {
    auto* client = reinterpret_cast<TControl*>(Message.WParam);
    auto* rec = reinterpret_cast<TDockNotifyRec*>(Message.LParam);
    if (client && rec && rec->ClientMsg == CM_TEXTCHANGED) SetCaption(client->GetText());
    if (client && rec && rec->ClientMsg == CM_VISIBLECHANGED) SetVisible(client->GetVisible());
    return;
  }
  inherited::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
// Globals

TDragObject* ActiveDragObject() { return TDragManager::Object(); }

// Does nothing when no drag exists.
void CancelDrag() { TDragManager::Done(false); }

void ControlGoingAway(TControl* Control) {
  // Drag references are dropped before the application is told about the destruction.
  TDragManager::ControlGone(Control);
  if (Application) Application->ControlDestroying(Control);
}

void SendCancelMode(TControl* Sender) {
  TCustomForm* form = GetParentForm(Sender);
  if (!form || !form->GetActiveControl()) return;
  // The Sender goes in LParam so the active control can tell who asked.
  form->GetActiveControl()->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(Sender));
}
