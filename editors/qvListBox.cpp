// The list box editor: the framed inner list, its binding, read-only input and integral height.
#include "editors/qvListBox.h"

#include <algorithm>

#include "platform/forms/Forms.h"
#include "platform/rtl/Scopes.h"

QJ_IMPLEMENT_CLASS(TqvInnerListBox)
QJ_IMPLEMENT_CLASS(TqvListBox)

namespace {

// Default size that AfterConstruction gives a new list box while keeping its current position; a
// later SetBounds replaces it.
constexpr Integer kListBoxWidth = 121;
constexpr Integer kListBoxHeight = 97;
// The platform's list box messages, handed on to the inner list box.
constexpr UINT kFirstListBoxMessage = 0x0180, kLastListBoxMessage = 0x01B0;
// Room a horizontal scroll width needs beside the items.
constexpr Integer kScrollWidthMargin = 4;

// The virtual key codes from Page Up through Down arrow are contiguous, so Page Up, Page Down,
// End, Home and the four arrows all count as navigation.
bool IsNavigationKey(Word Key) { return Key >= VK_PRIOR && Key <= VK_DOWN; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Inner list box

TqvInnerListBox::TqvInnerListBox(TComponent* AOwner) : TqvCustomInnerListBox(AOwner) { SetTabStop(false); }

// Null when the container is not a TqvListBox, as before SetContainer runs; the callers below
// check for that.
TqvListBox* TqvInnerListBox::GetListBox() const { return As<TqvListBox>(GetContainer()); }

// Read-only only when there is a list box, it has a binding, and that binding refuses changes; a
// detached list or one without a binding stays editable.
bool TqvInnerListBox::IsReadOnly() const {
  TqvListBox* list = GetListBox();
  return list && list->GetDataBinding() && !list->GetDataBinding()->CanModify();
}

bool TqvInnerListBox::CanFocus() {
  TqvListBox* list = GetListBox();
  // Focus eligibility follows the container, so the inner list is never focusable on its own terms
  // while attached; the inherited rule applies only when detached.
  return list ? list->CanFocusEx() : inherited::CanFocus();
}

void TqvInnerListBox::KeyDown(Word& Key, TShiftState Shift) {
  // The container's key handler may destroy this control, so the token is checked before any
  // member is touched again.
  TAliveToken alive = AliveToken();
  if (TqvListBox* list = GetListBox()) list->KeyDown(Key, Shift);
  // A zero key means the container's handler consumed it.
  if (!alive || Key == 0) return;
  // Dropping navigation keys keeps the selection, and with it the bound value, from moving while
  // the binding refuses changes.
  if (IsReadOnly() && IsNavigationKey(Key)) {
    Key = 0;
    return;
  }
  // Calls the TListBox handler directly rather than the immediate base class's KeyDown.
  TListBox::KeyDown(Key, Shift);
}

void TqvInnerListBox::KeyPress(char& Key) {
  // Only codes 32 and up are intercepted, so control characters such as Esc, Enter and Backspace
  // take the inherited path.
  if (IsReadOnly() && static_cast<unsigned char>(Key) >= 32) {
    // The container still hears it (Esc and typing alike go there first).
    TAliveToken alive = AliveToken();
    if (TqvListBox* list = GetListBox()) list->KeyPress(Key);
    // Zeroing the key keeps incremental search from moving the selection; skipped when the
    // container's handler destroyed this control.
    if (alive) Key = 0;
    return;
  }
  inherited::KeyPress(Key);
}

void TqvInnerListBox::Click() {
  // A read-only list reports no click, so no selection change reaches listeners.
  if (IsReadOnly()) return;
  inherited::Click();
}

// The window class takes the focus at a press of a list that selects; a read-only list's window
// class does not see its left button (DefaultHandler), so the press takes it here.
bool TqvInnerListBox::AcceptPress(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The result of TakeFocusForPress decides acceptance, because DefaultHandler will discard this
  // button message and the window class never focuses the list itself.
  if (Button == mbLeft && IsReadOnly()) return TakeFocusForPress();
  return inherited::AcceptPress(Button, Shift, X, Y);
}

// The selection of a read-only list stays: its left button only focuses and reaches the
// mouse-down handlers, through the press dispatch.
void TqvInnerListBox::DefaultHandler(TMessage& Message) {
  // Both the press and the double-click are swallowed; every other message, including the button
  // release, still reaches the window class.
  if (IsReadOnly() && (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK)) return;
  inherited::DefaultHandler(Message);
}

void TqvInnerListBox::CreateWnd() {
  inherited::CreateWnd();
  // Each new window handle, including a recreated one, gets its mirrored scroll bar parameters set
  // again.
  SetScrollBarsParameters();
}

bool TqvInnerListBox::ExecuteAction(TBasicAction* Action) {
  // The list handles the action first; only when it declines does the container's binding try, so
  // data actions work while the inner list has focus.
  if (inherited::ExecuteAction(Action)) return true;
  TqvListBox* list = GetListBox();
  return list && list->GetDataBinding()->ExecuteAction(Action);
}

bool TqvInnerListBox::UpdateAction(TBasicAction* Action) {
  // Same order as ExecuteAction: the list first, then the container's binding.
  if (inherited::UpdateAction(Action)) return true;
  TqvListBox* list = GetListBox();
  return list && list->GetDataBinding()->UpdateAction(Action);
}

// ---------------------------------------------------------------------------------------------
// List box

TqvListBox::TqvListBox(TComponent* AOwner) : TqvContainer(AOwner) {}

void TqvListBox::AfterConstruction() {
  inherited::AfterConstruction();
  // The binding comes first because SetItems and the inner list's read-only checks go through it;
  // GetDataBindingClass is virtual, so descendants may supply another class.
  FDataBinding.reset(GetDataBindingClass()->Create(this, nullptr));
  // The handlers capture this and route binding notifications to the list box's own virtual
  // methods.
  FDataBinding->OnDataChange = [this](TObject*) { DataChange(); };
  FDataBinding->OnDataSetChange = [this](TObject*) { DataSetChange(); };
  FDataBinding->OnUpdateData = [this](TObject*) { UpdateData(); };
  FInnerListBox = New<TqvInnerListBox>(this);
  // SetContainer is what makes GetListBox return this list box for the inner list.
  FInnerListBox->SetContainer(this);
  FInnerListBox->SetParent(this);
  // The inner list takes the container style's look and feel as its master, so style changes reach
  // it.
  FInnerListBox->GetLookAndFeel()->SetMasterLookAndFeel(GetStyle()->GetLookAndFeel());
  SetInnerControl(FInnerListBox);
  // Integral height is off by default, so CanResize leaves this default size unsnapped.
  SetBounds(GetLeft(), GetTop(), kListBoxWidth, kListBoxHeight);
}

TqvListBox::~TqvListBox() {
  // The inner list is freed while the binding it consults through IsReadOnly still exists.
  FreeAndNil(FInnerListBox);
  FDataBinding.reset();
}

TqvCustomDataBindingClass TqvListBox::GetDataBindingClass() const { return &TqvDataBinding::StaticClass(); }

bool TqvListBox::IsInternalControl(TControl* AControl) const {
  // Scroll bars mirrored by the inner list count as the list box's own parts rather than separate
  // children.
  if (FInnerListBox && AControl &&
      (AControl == FInnerListBox->GetHScrollBar() || AControl == FInnerListBox->GetVScrollBar()))
    return true;
  return inherited::IsInternalControl(AControl);
}

// -- Forwarded settings

void TqvListBox::SetColumns(Integer Value) {
  FInnerListBox->SetColumns(Value);
  // A new column count changes the scroll range, so the mirrored bars are recomputed.
  FInnerListBox->SetScrollBarsParameters();
}

void TqvListBox::SetItemHeight(Integer Value) {
  FInnerListBox->SetItemHeight(Value);
  // A new item height changes the row height that integral height snaps to, so the bounds are
  // recalculated.
  SetInnerControlBounds();
}

void TqvListBox::SetItems(TStrings* Value) {
  FInnerListBox->SetItems(Value);
  // The new items may now contain, or no longer contain, the stored text; DataChanged lets the
  // binding reselect it.
  FDataBinding->DataChanged();
}

void TqvListBox::SetListStyle(TListBoxStyle Value) {
  FInnerListBox->SetStyle(Value);
  // The style decides how GetRowHeight measures a row, so the bounds are snapped again.
  SetInnerControlBounds();
}

void TqvListBox::SetScrollWidth(Integer Value) {
  FInnerListBox->SetScrollWidth(Value);
  // The scroll width decides whether AdjustIntegralHeight counts a horizontal bar.
  SetInnerControlBounds();
}

// -- Binding

void TqvListBox::DataChange() {
  // Without available data nothing is selected.
  if (!FDataBinding->IsDataAvailable()) {
    SetItemIndex(-1);
    return;
  }
  // Selects the item whose text equals the stored value; IndexOf gives -1 when none does, which
  // clears the selection. Items A, B, C with stored B select index 1.
  SetItemIndex(GetItems()->IndexOf(VarToStr(FDataBinding->GetStoredValue())));
}

void TqvListBox::UpdateData() {
  const Integer index = GetItemIndex();
  // With no selection an empty string is stored, not null.
  FDataBinding->StoreValue(index >= 0 ? GetItems()->Get(index) : String());
}

void TqvListBox::KeyPress(char& Key) {
  inherited::KeyPress(Key);
  // The reset runs after the container's own handlers, so a handler that zeroes the key also
  // prevents it.
  if (Key == char(VK_ESCAPE)) FDataBinding->Reset();
}

void TqvListBox::DoExit() {
  // FExiting blocks reentry when UpdateDataSource or SetFocus triggers another exit.
  if (IsDestroying() || FExiting) return;
  TValueScope exiting(FExiting, true, AliveToken());
  try {
    FDataBinding->UpdateDataSource();
  } catch (...) {
    SetFocus();
    throw;
  }
  inherited::DoExit();
}

bool TqvListBox::ExecuteAction(TBasicAction* Action) {
  // The binding sees the action only if the container did not handle it.
  return inherited::ExecuteAction(Action) || FDataBinding->ExecuteAction(Action);
}

bool TqvListBox::UpdateAction(TBasicAction* Action) {
  return inherited::UpdateAction(Action) || FDataBinding->UpdateAction(Action);
}

// -- Owner drawing

void TqvListBox::SetOnDrawItem(TqvListBoxDrawItemEvent Value) {
  FOnDrawItem = std::move(Value);
  if (!FOnDrawItem) {
    FInnerListBox->OnDrawItem = nullptr;
    return;
  }
  FInnerListBox->OnDrawItem = [this](TWinControl*, Integer Index, TRect Rect, TOwnerDrawState State) {
    if (FOnDrawItem) FOnDrawItem(this, FInnerListBox->GetQVCanvas(), Index, Rect, State);
  };
}

void TqvListBox::SetOnMeasureItem(TqvListBoxMeasureItemEvent Value) {
  FOnMeasureItem = std::move(Value);
  if (!FOnMeasureItem) {
    FInnerListBox->OnMeasureItem = nullptr;
    return;
  }
  FInnerListBox->OnMeasureItem = [this](TWinControl*, Integer Index, Integer& Height) {
    if (FOnMeasureItem) FOnMeasureItem(this, Index, Height);
  };
}

// -- Integral height

void TqvListBox::SetIntegralHeight(bool Value) {
  // An unchanged setting causes no relayout.
  if (Value == FIntegralHeight) return;
  FIntegralHeight = Value;
  SetInnerControlBounds();
}

bool TqvListBox::IsIntegralHeightApplied() const {
  const TAlign align = GetAlign();
  // Snapping is off while loading and for left, right and client alignment, where the parent
  // decides the height.
  return FIntegralHeight && !HasState(csLoading) && align != alLeft && align != alRight && align != alClient;
}

Integer TqvListBox::GetRowHeight(Integer AIndex) {
  Integer height = 0;
  // Fixed owner-draw styles use ItemHeight, the variable style lets OnMeasureItem adjust it, and
  // standard styles use the font height.
  switch (GetListStyle()) {
    case lbOwnerDrawFixed:
    case lbVirtualOwnerDraw: height = GetItemHeight(); break;
    case lbOwnerDrawVariable:
      height = GetItemHeight();
      // Beyond the last item the plain ItemHeight is used, so an empty list still has a row height
      // to snap to.
      if (FInnerListBox->OnMeasureItem && AIndex < FInnerListBox->GetCount())
        FInnerListBox->OnMeasureItem(FInnerListBox, AIndex, height);
      break;
    case lbStandard:
    case lbVirtual: height = GetCanvas()->FontHeight(GetFont()); break;
  }
  // A row of no height would never make the list taller.
  return std::max(height, 1);
}

// Adds row heights to the border extent from the top until the total reaches or passes AHeight. An
// exact hit keeps AHeight; otherwise the overshooting row is taken back unless it is the first.
// Borders 2+2, rows 13, no bars, AHeight 40: totals 17, 30, 43; 43 passes, so AHeight becomes 30.
void TqvListBox::AdjustIntegralHeight(Integer& AHeight) {
  TRect extent;
  GetBorderExtent(extent);
  const Integer vbar = GetSystemMetrics(SM_CXVSCROLL), hbar = GetSystemMetrics(SM_CYHSCROLL);
  // A scroll width of 0 means no horizontal scrolling; otherwise a small margin is added before it
  // is compared with the client width.
  const Integer scrollWidth = GetScrollWidth() > 0 ? GetScrollWidth() + kScrollWidthMargin : 0;
  const Integer count = FInnerListBox->GetCount();
  auto withBars = [&](Integer total, bool AVerticalBar) {
    // A vertical bar narrows the client width, which can in turn make the horizontal bar appear.
    const Integer width = GetWidth() - extent.Left - extent.Right - (AVerticalBar ? vbar : 0);
    return width < scrollWidth ? total + hbar : total;
  };
  Integer total = extent.Top + extent.Bottom;
  Integer index = 0;
  Integer candidate = 0;
  while (true) {
    total += GetRowHeight(index);
    // A vertical bar is assumed while items remain beyond the rows counted so far.
    candidate = withBars(total, index + 1 < count);
    if (candidate == AHeight) return;
    if (candidate > AHeight) break;
    ++index;
  }
  // At index 0 the first row alone overshoots and its candidate is kept, so the list is never
  // shorter than one row.
  if (index > 0) {
    total -= GetRowHeight(index);
    // With index rows now shown, a vertical bar is needed only if items remain beyond them.
    candidate = withBars(total, index < count);
  }
  AHeight = candidate;
}

bool TqvListBox::CanResize(Integer& NewWidth, Integer& NewHeight) {
  const bool result = inherited::CanResize(NewWidth, NewHeight);
  // Snapping applies only to resizes the base class accepts; NewHeight changes in place, NewWidth
  // never.
  if (result && IsIntegralHeightApplied()) AdjustIntegralHeight(NewHeight);
  return result;
}

void TqvListBox::PurgeInnerMouseMoves() {
  // Without a window handle there are no queued messages to drop.
  if (!FInnerListBox->HandleAllocated()) return;
  MSG msg;
  // Each PeekMessage call with PM_REMOVE takes one queued mouse move, so the empty loop runs until
  // none remain.
  while (PeekMessage(&msg, FInnerListBox->GetHandle(), WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
  }
}

void TqvListBox::SetInnerControlBounds() {
  // While loading, or before the inner list exists, bounds are left alone.
  if (HasState(csLoading) || !FInnerListBox) return;
  const TRect before = FInnerListBox->GetBoundsRect();
  if (IsIntegralHeightApplied()) {
    Integer height = GetHeight();
    AdjustIntegralHeight(height);
    // The container's own height is set to whole rows before the base class places the inner list
    // in it.
    SetHeight(height);
  }
  inherited::SetInnerControlBounds();
  // Mouse moves are purged only when the inner bounds actually changed.
  if (FInnerListBox->GetBoundsRect() != before) PurgeInnerMouseMoves();
}

// -- Messages

void TqvListBox::WndProc(TMessage& Message) {
  // List box messages sent to the container are answered by the inner list's window, so the
  // container handle acts as a list box handle.
  if (Message.Msg >= kFirstListBoxMessage && Message.Msg <= kLastListBoxMessage && FInnerListBox) {
    Message.Result = SendMessage(FInnerListBox->GetHandle(), Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  inherited::WndProc(Message);
}

void TqvListBox::Dispatch(TMessage& Message) {
  TAliveToken alive = AliveToken();
  inherited::Dispatch(Message);
  // After a selection change notification the mirrored scroll bars are resynchronized, unless
  // dispatching destroyed the control.
  if (alive && Message.Msg == WM_COMMAND && HIWORD(Message.WParam) == LBN_SELCHANGE && FInnerListBox)
    FInnerListBox->SetScrollBarsParameters();
}
