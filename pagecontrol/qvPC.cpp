// The tab control: construction, properties, selection and change events, layout requests,
// styles and painting.
#include "pagecontrol/qvPC.h"

#include <algorithm>

#include "lookandfeel/zmThemeManager.h"
#include "pagecontrol/qvPCGoDialog.h"
#include "pagecontrol/qvPCPaintersFactory.h"
#include "platform/forms/ImgList.h"
#include "platform/rtl/Scopes.h"

QJ_IMPLEMENT_CLASS(TqvCustomTabControl)

namespace {

// The size a new control gets through SetBounds in the constructor, which keeps its current left
// and top.
constexpr Integer kDefaultWidth = 289;
constexpr Integer kDefaultHeight = 193;

}  // namespace

TqvCustomTabControl::TqvCustomTabControl(TComponent* AOwner)
    : TqvControl(AOwner), FThemeChangedNotificator(MakeOwned<TzmThemeChangedNotificator>()) {
  SetControlStyle(csAcceptsControls | csCaptureMouse | csClickEvents | csDoubleClicks | csOpaque);
  SetBounds(GetLeft(), GetTop(), kDefaultWidth, kDefaultHeight);
  SetKeys(dkBit(dkArrows));
  FVisibleTabList = MakeOwned<TqvVisibleTabList>(this);
  // ImageListChanged is virtual, so a page control's override also runs when the images change.
  FImageList = MakeOwned<TqvPCImageList>(this, [this] { ImageListChanged(); });
  FTabs = MakeOwned<TqvTabs>(this);
  // No painter exists yet, so any RequestLayout reached from here returns early; AfterConstruction
  // installs the first painter.
  FThemeChangedNotificator->OnThemeChanged = [this] { ThemeChanged(); };
}

// Members are released in this explicit order rather than in reverse declaration order, so the
// visible tab list is still there while the tabs and the painter go away.
TqvCustomTabControl::~TqvCustomTabControl() {
  FImageList.reset();
  FTabs.reset();
  FPainter.reset();
  FVisibleTabList.reset();
}

// The painter is chosen only once the object is fully built, so the virtual RequestLayout reached
// through ChooseDefaultStyle dispatches to any derived override.
void TqvCustomTabControl::AfterConstruction() {
  inherited::AfterConstruction();
  ChooseDefaultStyle();
}

void TqvCustomTabControl::BeforeDestruction() {
  // The arrow repeat stops and an open go dialog is closed through the virtual GoDialogClosed
  // before the inherited teardown runs.
  StopArrowTimer();
  if (FGoDialogOpen) GoDialogClosed();
  if (FGoDialog) FreeAndNil(FGoDialog);
  inherited::BeforeDestruction();
}

// ---------------------------------------------------------------------------------------------
// Properties

void TqvCustomTabControl::SetHideTabs(bool Value) {
  if (Value == FHideTabs) return;
  FHideTabs = Value;
  // Unlike most setters this asks for no RequestLayout, only a repaint and a realign of the
  // children.
  Invalidate();
  Realign();
}

void TqvCustomTabControl::SetHotTrack(bool Value) {
  if (Value == FHotTrack) return;
  FHotTrack = Value;
  UpdateHotTrack();
}

void TqvCustomTabControl::SetImageBorder(Integer Value) {
  // Negative values are ignored; a layout is only needed when some tab is visible.
  if (Value < 0 || Value == FImageBorder) return;
  FImageBorder = Value;
  if (FVisibleTabList->GetCount() > 0) RequestLayout();
}

TCustomImageList* TqvCustomTabControl::GetImages() const { return FImageList->GetImages(); }

void TqvCustomTabControl::SetImages(TCustomImageList* Value) { FImageList->SetImages(Value); }

void TqvCustomTabControl::SetMaxRotatedTabWidth(Integer Value) {
  // Example with a painter minimum of 40: -5 becomes 0 and stays 0, 10 becomes 40, 60 stays 60.
  Value = std::max<Integer>(Value, 0);
  if (Value > 0) Value = std::max(Value, FPainter->GetMinTabNormalWidth());
  if (Value == FMaxRotatedTabWidth) return;
  FMaxRotatedTabWidth = Value;
  // The limit only shapes the layout while tabs are rotated.
  if (FRotate && FVisibleTabList->GetCount() > 0) RequestLayout();
}

void TqvCustomTabControl::SetMultiLine(bool Value) {
  if (Value == FMultiLine) return;
  FMultiLine = Value;
  RequestLayout();
}

void TqvCustomTabControl::SetNavigatorPosition(TqvPCNavigatorPosition Value) {
  if (Value == FNavigatorPosition) return;
  FNavigatorPosition = Value;
  RequestLayout();
}

void TqvCustomTabControl::SetOptions(TqvPCOptions Value) {
  if (Value == FOptions) return;
  // The XOR holds the bits that differ. With FOptions holding pcoGoDialog (1) and Value holding
  // pcoSort (4), changed is 5: a layout is requested for the go dialog bit and the sort flag is
  // passed to the dialog.
  const TqvPCOptions changed = Value ^ FOptions;
  FOptions = Value;
  if (changed & (pcoBit(pcoGoDialog) | pcoBit(pcoNoArrows) | pcoBit(pcoTopToBottomText))) RequestLayout();
  // The dialog is only created outside design time (see CreateWnd), so it may be absent here.
  if ((changed & pcoBit(pcoSort)) && !IsDesigning() && FGoDialog) FGoDialog->SetSorted(Value & pcoBit(pcoSort));
}

void TqvCustomTabControl::SetOwnerDraw(bool Value) {
  if (Value == FOwnerDraw) return;
  FOwnerDraw = Value;
  Invalidate();
}

void TqvCustomTabControl::SetRaggedRight(bool Value) {
  if (Value == FRaggedRight) return;
  FRaggedRight = Value;
  // Ragged right only matters when the tabs wrap onto several rows.
  if (FMultiLine) RequestLayout();
}

void TqvCustomTabControl::SetRotate(bool Value) {
  if (Value == FRotate) return;
  FRotate = Value;
  RequestLayout();
}

void TqvCustomTabControl::SetScrollOpposite(bool Value) {
  if (Value == FScrollOpposite) return;
  FScrollOpposite = Value;
  if (!FMultiLine) return;
  // With an active tab whose row moves and at least one row, the rows are reordered in place
  // instead of a full layout; otherwise the children are only realigned.
  if (FActiveVisibleIndex != -1 && GetActiveRowMoves() && FRowCount > 0) {
    RotateRows();
    Realign();
    Invalidate();
  } else {
    Realign();
  }
}

void TqvCustomTabControl::SetShowFrame(bool Value) {
  if (Value == FShowFrame) return;
  FShowFrame = Value;
  RequestLayout();
}

void TqvCustomTabControl::SetTabPosition(TqvTabPosition Value) {
  if (Value == FTabPosition) return;
  FTabPosition = Value;
  RequestLayout();
}

void TqvCustomTabControl::SetTabs(TStrings* Value) { FTabs->Assign(Value); }

void TqvCustomTabControl::SetTabWidth(SmallInt Value) {
  if (Value == FTabWidth) return;
  FTabWidth = Value;
  RequestLayout();
}

void TqvCustomTabControl::SetTabHeight(SmallInt Value) {
  if (Value == FTabHeight) return;
  FTabHeight = Value;
  RequestLayout();
}

// ---------------------------------------------------------------------------------------------
// Styles

void TqvCustomTabControl::InstallPainter(TqvPCStyleID AStyle) {
  TqvPCPaintersFactory* factory = PaintersFactory();
  if (!factory) return;
  TqvPCPainterClass painterClass = factory->GetPainterClass(AStyle);
  // No painter is rebuilt when the factory knows no class for the style or the current painter
  // already is of that class.
  if (!painterClass || (FPainter && FPainter->ClassType() == painterClass)) return;
  factory->ReleasePainter(FPainter);
  FPainter = factory->CreatePainter(painterClass, this);
  // Rotated text bitmaps belong to the old painter's drawing, so they are dropped. Callers request
  // the layout themselves.
  FTabs->FreeRotatedTexts();
}

void TqvCustomTabControl::ChooseDefaultStyle() {
  TqvPCPaintersFactory* factory = PaintersFactory();
  if (!factory) return;
  TqvPCStyleID style = factory->GetStyleByLookAndFeel(GetLookAndFeel());
  // -1 means the look and feel matched no registered style.
  if (style == -1) style = factory->GetDefaultStyleID(GetLookAndFeel());
  InstallPainter(style);
  // FStyle stays 0, so later look-and-feel and theme changes choose the painter again.
  FStyle = qvPCDefaultStyle;
  RequestLayout();
}

void TqvCustomTabControl::SetStyle(TqvPCStyleID Value) {
  if (Value == qvPCDefaultStyle) {
    FStyle = qvPCDefaultStyle;
    ChooseDefaultStyle();
    return;
  }
  if (Value == FStyle) return;
  TqvPCPaintersFactory* factory = PaintersFactory();
  TqvPCPainterClass painterClass = factory ? factory->GetPainterClass(Value) : nullptr;
  // An unregistered id leaves FStyle and the painter unchanged.
  if (!painterClass) return;
  // The painter may already be of that class (chosen by the look and feel): the style is still
  // fixed from now on, so that a later look-and-feel change does not replace it.
  const bool samePainter = FPainter && FPainter->ClassType() == painterClass;
  FStyle = Value;
  if (samePainter) return;
  InstallPainter(Value);
  RequestLayout();
}

void TqvCustomTabControl::LookAndFeelChanged(TqvLookAndFeel* Sender, TqvLookAndFeelValues AChangedValues) {
  inherited::LookAndFeelChanged(Sender, AChangedValues);
  // Only the default style follows the look and feel; a fixed style keeps its painter but is laid
  // out again.
  if (FStyle == qvPCDefaultStyle)
    ChooseDefaultStyle();
  else
    RequestLayout();
}

void TqvCustomTabControl::ThemeChanged() {
  // The theme notificator can still call during destruction; nothing is laid out then.
  if (IsDestroying()) return;
  if (FStyle == qvPCDefaultStyle)
    ChooseDefaultStyle();
  else
    RequestLayout();
}

// ---------------------------------------------------------------------------------------------
// Selection and change events

void TqvCustomTabControl::LockChangeEvents() { ++FChangeEventsLockCount; }

// Clamped at 0: an Unlock without a matching Lock leaves the count at 0 (max(-1, 0)).
void TqvCustomTabControl::UnlockChangeEvents() { FChangeEventsLockCount = std::max(FChangeEventsLockCount - 1, 0); }

bool TqvCustomTabControl::ChangeEventsLocked() const {
  return FChangeEventsLockCount > 0 || HasState(csLoading) || HasState(csDesigning);
}

bool TqvCustomTabControl::CanChange(Integer) {
  bool allow = true;
  // allow starts true and only the handler may clear it, so while events are locked every change
  // is allowed.
  if (!ChangeEventsLocked() && OnChanging) OnChanging(this, allow);
  return allow;
}

void TqvCustomTabControl::Change() {
  if (!ChangeEventsLocked() && OnChange) OnChange(this);
}

void TqvCustomTabControl::SetTabIndex(Integer Value) {
  // While loading the raw value is stored unchecked; Loaded applies it again through this setter.
  if (IsLoading()) {
    FTabIndex = Value;
    return;
  }
  if (Value < -1 || Value >= FTabs->GetCount()) return;
  // A control that requires a visible selection (the page control) turns a hidden tab into no
  // selection.
  if (RequireVisibleSelection() && Value != -1 && !FTabs->GetTab(Value)->GetVisible()) Value = -1;
  if (Value == FTabIndex) return;
  // OnChanging may destroy the control; the token tells whether it still exists before anything
  // else is touched.
  TAliveToken alive = AliveToken();
  if (!CanChange(Value) || !alive) return;
  ApplyTabIndex(Value);
}

void TqvCustomTabControl::ApplyTabIndex(Integer NewIndex) {
  TAliveToken alive = AliveToken();
  // The old selection is cleared first: with FTabIndex at -1 the active visible index is dropped,
  // every tab is unselected and the focus mark removed. Only then is the new index recorded and
  // its visible position computed.
  FTabIndex = -1;
  FTabs->UpdateActiveVisibleIndex();
  for (Integer i = 0; i < FTabs->GetCount(); ++i) FTabs->GetTab(i)->SetSelected(false);
  FTabs->SetFocusedTab(-1);
  FTabIndex = NewIndex;
  FTabs->UpdateActiveVisibleIndex();
  Change();
  // OnChange may destroy the control as well.
  if (!alive) return;
  // A single line scrolls the new active tab into its window.
  if (!FMultiLine && FActiveVisibleIndex != -1) MakeTabVisible(FActiveVisibleIndex);
  if (FMultiLine) {
    if (GetActiveRowMoves() && FRowCount > 0) {
      RotateRows();
      Realign();
      Invalidate();
    }
  } else if (NewIndex != -1) {
    // A single line with a new selection is laid out again; clearing the selection to -1 needs no
    // layout.
    RequestLayout();
  }
  UpdateHotTrack();
}

// ---------------------------------------------------------------------------------------------
// Layout requests

void TqvCustomTabControl::RequestLayout() {
  // Realign and the painter can lead back here; FInLayout makes such nested requests return at
  // once.
  if (IsLoading() || IsDestroying() || FInLayout || !FPainter) return;
  TValueScope inLayout(FInLayout, true);
  // A new painter may have a larger minimum tab width than the one the limit was clamped to.
  if (FMaxRotatedTabWidth > 0) FMaxRotatedTabWidth = std::max(FMaxRotatedTabWidth, FPainter->GetMinTabNormalWidth());
  FTabs->FreeRotatedTexts();
  // The images turn with the text before the tabs are measured: a turned image measures as turned.
  if (FImageList->HasImages())
    FImageList->SetRotation(FPainter->IsNativePainting() ? 0 : static_cast<Integer>(GetTextOrientation()));
  CalculateTabs();
  FTabs->RepaintImageTabs();
  Realign();
  Invalidate();
  // Computed after CalculateTabs, so the active visible index reflects the new placement.
  FTabs->UpdateActiveVisibleIndex();
  UpdateHotTrack();
}

void TqvCustomTabControl::ImageListChanged() { RequestLayout(); }

void TqvCustomTabControl::ScrollTabs(Integer Delta) {
  if (FMultiLine) return;
  // Delta -3 takes three steps of the back arrow, Delta 0 none; a multi-line control has no
  // scrolled window to move.
  for (Integer i = 0; i < std::abs(Delta); ++i) ArrowStep(Delta > 0 ? nbBottomRight : nbTopLeft);
}

Integer TqvCustomTabControl::GetTabAt(Integer X, Integer Y) {
  Integer first, last;
  GetPlacedTabRange(first, last);
  // first is -1 when no tab is placed.
  if (first == -1) return -1;
  auto hit = [&](Integer i) {
    return FVisibleTabList->GetTab(i)->GetVisibleRect().Contains({X, Y}) && FPainter->IsTabHit(i, X, Y);
  };
  // The active tab lies over its neighbours.
  if (FActiveVisibleIndex >= first && FActiveVisibleIndex <= last && hit(FActiveVisibleIndex)) return FActiveVisibleIndex;
  for (Integer i = first; i <= last; ++i)
    if (hit(i)) return i;
  return -1;
}

const String& TqvCustomTabControl::GetDisplayCaption(Integer Index) const {
  return FTabs->GetTab(Index)->GetDisplayCaption();
}

Integer TqvCustomTabControl::GetTabImageIndex(Integer Index) {
  Integer result = FTabs->GetTab(Index)->GetImageIndex();
  // OnGetImageIndex may replace the index; the result is checked afterwards. With 5 images, 5
  // gives -1 and 4 stays 4.
  if (OnGetImageIndex) OnGetImageIndex(this, Index, result);
  TCustomImageList* images = GetImages();
  if (result < 0 || !images || images->GetWidth() <= 0 || images->GetHeight() <= 0 || result >= images->GetCount())
    return -1;
  return result;
}

// ---------------------------------------------------------------------------------------------
// Window, lifecycle, painting

void TqvCustomTabControl::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // Without these class styles a resize does not force a full window repaint; Resize lays out and
  // invalidates instead.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TqvCustomTabControl::CreateWnd() {
  inherited::CreateWnd();
  // The dialog is made once, when the first window exists, and never at design time.
  if (!IsDesigning() && !FGoDialog) {
    FGoDialog = New<TqvPCGoDialog>(this);
    FGoDialog->SetSorted(FOptions & pcoBit(pcoSort));
  }
  RequestLayout();
  Realign();
}

void TqvCustomTabControl::Loaded() {
  inherited::Loaded();
  // Layouts were skipped while loading, so the first real one happens here.
  RequestLayout();
  const Integer stored = FTabIndex;
  TUpdateScope<TqvCustomTabControl, &TqvCustomTabControl::LockChangeEvents, &TqvCustomTabControl::UnlockChangeEvents>
      locked(this);
  // FTabIndex is cleared so that SetTabIndex sees a change; the lock keeps the restore from firing
  // OnChanging and OnChange.
  FTabIndex = -1;
  SetTabIndex(stored);
}

void TqvCustomTabControl::Resize() {
  inherited::Resize();
  RequestLayout();
  Realign();
}

void TqvCustomTabControl::FontChanged() {
  inherited::FontChanged();
  GetCanvas()->SetFont(GetFont());
  RequestLayout();
}

void TqvCustomTabControl::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Cleared pointers keep the control from using the dialog, the timer or the images after they
  // are freed.
  if (FImageList && AComponent == FImageList->GetImages()) FImageList->ImagesFreed();
  if (AComponent == FGoDialog) FGoDialog = nullptr;
  if (AComponent == FArrowTimer) FArrowTimer = nullptr;
}

void TqvCustomTabControl::AdjustClientRect(TRect& Rect) {
  if (!FPainter) return;
  TRect r = FPainter->GetDisplayRect();
  // An inverted display rectangle becomes empty: Left 10, Right 4 gives Right 10, a width of 0.
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  Rect = r;
}

void TqvCustomTabControl::Paint() {
  // The painter measures and draws with the canvas font, so it is synced with the control's font
  // before each paint.
  GetCanvas()->SetFont(GetFont());
  FPainter->Paint();
}
