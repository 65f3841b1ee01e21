// The base control's own scroll bars and size grip, and their layout: the settings are computed
// on data records until both visibilities settle, and only then applied to the bars, so a
// layout that needs several passes does not make them flicker.
#include <algorithm>

#include "lookandfeel/qvControls.h"
#include "platform/rtl/Scopes.h"

QJ_IMPLEMENT_CLASS(TqvControlScrollBar)
QJ_IMPLEMENT_CLASS(TqvSizeGrip)

namespace {

// Upper bound for ClampPageStep; the lower bound of 1 turns a zero or negative step into a
// one-unit step.
constexpr Integer kMaxPageStep = 32767;
// A descendant whose settings keep changing with every pass is cut off here.
constexpr Integer kMaxLayoutPasses = 16;

// Steps are 16-bit: a page of more pixels than that still pages forward, by the most it can.
TScrollBarInc ClampPageStep(Integer AStep) { return static_cast<TScrollBarInc>(std::clamp(AStep, 1, kMaxPageStep)); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// TqvControlScrollBar and TqvSizeGrip

TqvControlScrollBar::TqvControlScrollBar(TComponent* AOwner) : TqvScrollBar(AOwner) {
  // The bar starts hidden and without a frame, and csNoDesignVisible keeps it out of sight at
  // design time; ApplyData decides when it shows.
  SetColor(clBtnFace);
  FControlStyle = (FControlStyle & ~static_cast<TControlStyle>(csFramed)) | csNoDesignVisible;
  SetTabStop(false);
  SetVisible(false);
  // When owned by a TqvControl, the bar's look and feel follows the owner's.
  if (auto* control = As<TqvControl>(AOwner)) GetLookAndFeel()->SetMasterLookAndFeel(control->GetLookAndFeel());
}

// Copies the settings record computed by the layout onto the real bar. Range, position and steps
// are written only for a visible record, so a record that turns visible and disabled still carries
// the range from its last enabled pass. Visibility is set last, after the range.
void TqvControlScrollBar::ApplyData() {
  if (FData.Visible) {
    SetScrollParams(FData.Min, FData.Max, FData.Position, FData.PageSize, true);
    SetSmallChange(FData.SmallChange);
    SetLargeChange(FData.LargeChange);
  }
  SetEnabled(FData.Enabled);
  SetVisible(FData.Visible);
}

// Returns whether a press on the bar may go on. Without a parent nothing is needed. A TqvControl
// parent is asked to take focus only when it wants focus for clicks on its children. Any other
// parent decides through TakeFocusForPress.
bool TqvControlScrollBar::FocusParent() {
  TWinControl* parent = GetParent();
  if (!parent) return true;
  if (auto* control = As<TqvControl>(parent)) return !control->FocusWhenChildIsClicked(this) || control->FocusForPress();
  return parent->TakeFocusForPress();
}

bool TqvControlScrollBar::AcceptPress(TMouseButton Button, TShiftState Shift, Integer, Integer) {
  // Only a plain left press, not a double click, depends on the parent taking focus; other buttons
  // and double clicks are always accepted.
  return Button != mbLeft || (Shift & ssDouble) || FocusParent();
}

void TqvControlScrollBar::Dispatch(TMessage& Message) {
  // Answering 1 to the design hit test lets the bar take the mouse in the designer, so it can be
  // scrolled there.
  if (Message.Msg == CM_DESIGNHITTEST) {
    Message.Result = 1;
    return;
  }
  inherited::Dispatch(Message);
}

TqvSizeGrip::TqvSizeGrip(TComponent* AOwner) : TCustomControl(AOwner) {
  SetColor(clBtnFace);
  // Painted as a flat button-face square that fills the corner between the two bars.
  FControlStyle |= csNoDesignVisible;
}

void TqvSizeGrip::Paint() {
  TCanvas* canvas = GetCanvas();
  canvas->GetBrush()->SetColor(GetColor());
  canvas->FillRect(GetClientRect());
}

// ---------------------------------------------------------------------------------------------
// The control's bars

void TqvControl::CreateScrollBars() {
  // Controls whose HasScrollBars is false get no bars, and later methods test FHScrollBar to see
  // whether the three children exist. Both bars send their scrolls to ScrollBarScroll. Parents are
  // set later by SetScrollBarsParent, and DestroyScrollBars undoes the registration with the
  // settings controller.
  if (!HasScrollBars()) return;
  FHScrollBar = New<TqvControlScrollBar>(this);
  FHScrollBar->SetKind(sbHorizontal);
  FHScrollBar->OnScroll = [this](TObject* Sender, TScrollCode Code, Integer& Pos) { ScrollBarScroll(Sender, Code, Pos); };
  FVScrollBar = New<TqvControlScrollBar>(this);
  FVScrollBar->SetKind(sbVertical);
  FVScrollBar->OnScroll = [this](TObject* Sender, TScrollCode Code, Integer& Pos) { ScrollBarScroll(Sender, Code, Pos); };
  FSizeGrip = New<TqvSizeGrip>(this);
  GetSettingsController()->AddControl(this);
}

void TqvControl::DestroyScrollBars() {
  // FHScrollBar stands for all three children. The control leaves the settings controller before
  // the children go, and FreeAndNil leaves each pointer null so the !FHScrollBar checks elsewhere
  // see no bars.
  if (!FHScrollBar) return;
  if (TqvSettingsController* controller = FindSettingsController()) controller->RemoveControl(this);
  FreeAndNil(FSizeGrip);
  FreeAndNil(FVScrollBar);
  FreeAndNil(FHScrollBar);
}

void TqvControl::ScrollBarScroll(TObject* Sender, TScrollCode ScrollCode, Integer& ScrollPos) {
  // Sender is one of the two bars wired in CreateScrollBars; its kind tells Scroll which axis
  // moved.
  Scroll(static_cast<TqvScrollBar*>(Sender)->GetKind(), ScrollCode, ScrollPos);
}

void TqvControl::SetScrollBarsParent() {
  if (!FHScrollBar) return;
  FHScrollBar->SetParent(this);
  FVScrollBar->SetParent(this);
  FSizeGrip->SetParent(this);
}

bool TqvControl::IsInternalControl(TControl* AControl) const {
  // False for a null control and for a control without bars.
  return AControl && FHScrollBar && (AControl == FHScrollBar || AControl == FVScrollBar || AControl == FSizeGrip);
}

bool TqvControl::IsHScrollBarVisible() const {
  if (!FHScrollBar) return false;
  // While ComputeScrollBarsUntilStable runs, the settings record's visibility is reported instead
  // of the window's, so layout code sees the visibility being computed while the real bar stays as
  // it is.
  return FCalculatingScrollBarsParams ? FHScrollBar->GetData().Visible : FHScrollBar->GetVisible();
}

bool TqvControl::IsVScrollBarVisible() const {
  if (!FVScrollBar) return false;
  return FCalculatingScrollBarsParams ? FVScrollBar->GetData().Visible : FVScrollBar->GetVisible();
}

TRect TqvControl::GetHScrollBarBounds() {
  // A strip just below the client bounds, as wide as they are and as tall as the bar: client
  // (0,0,200,100) with a 17-pixel bar gives (0,100,200,117).
  TRect r = GetClientBounds();
  r.Top = r.Bottom;
  r.Bottom = r.Top + FHScrollBar->GetHeight();
  return r;
}

TRect TqvControl::GetVScrollBarBounds() {
  // A strip just right of the client bounds: client (0,0,200,100) with a 17-pixel bar gives
  // (200,0,217,100).
  TRect r = GetClientBounds();
  r.Left = r.Right;
  r.Right = r.Left + FVScrollBar->GetWidth();
  return r;
}

TRect TqvControl::GetSizeGripBounds() {
  // The corner where the two strips' extensions meet; with the examples above, (200,100,217,117).
  const TRect h = GetHScrollBarBounds(), v = GetVScrollBarBounds();
  return Rect(v.Left, h.Top, v.Right, h.Bottom);
}

void TqvControl::SetScrollBarsBounds() {
  // Only visible children are moved; a hidden one keeps its old bounds until it is shown and this
  // runs again.
  if (FHScrollBar->GetVisible()) FHScrollBar->SetBoundsRect(GetHScrollBarBounds());
  if (FVScrollBar->GetVisible()) FVScrollBar->SetBoundsRect(GetVScrollBarBounds());
  if (FSizeGrip->GetVisible()) FSizeGrip->SetBoundsRect(GetSizeGripBounds());
}

void TqvControl::ScrollBarMetricsChanged() {
  if (!FHScrollBar) return;
  const TSize size = GetScrollBarSize();
  // Nothing to do when the system sizes match the bars; otherwise BoundsChanged redoes the layout
  // with the new thickness.
  if (size.cy == FHScrollBar->GetHeight() && size.cx == FVScrollBar->GetWidth()) return;
  FHScrollBar->SetHeight(size.cy);
  FVScrollBar->SetWidth(size.cx);
  BoundsChanged();
}

void TqvControl::ScrollContent(TqvScrollDirection ADirection) {
  if (ADirection == sdNone || !FHScrollBar) return;
  // Up and down move the vertical bar, left and right the horizontal; right and down step forward.
  // sdLeft, for example, gives sbHorizontal with scLineUp, starting from the horizontal bar's
  // position.
  const TScrollBarKind kind = ADirection == sdUp || ADirection == sdDown ? sbVertical : sbHorizontal;
  const TScrollCode code = ADirection == sdRight || ADirection == sdDown ? scLineDown : scLineUp;
  Integer position = (kind == sbVertical ? FVScrollBar : FHScrollBar)->GetPosition();
  Scroll(kind, code, position);
}

// ---------------------------------------------------------------------------------------------
// Layout

bool TqvControl::IsScrollBarAllowed(TScrollBarKind AKind) const {
  // ssBoth allows both kinds, ssHorizontal or ssVertical only its own kind, and any other value
  // neither.
  return FScrollBars == ssBoth || FScrollBars == (AKind == sbHorizontal ? ssHorizontal : ssVertical);
}

// A range that is not bigger than the page has nothing to scroll: the bar hides when it may,
// else it shows disabled with its previous range.
void TqvControl::SetScrollBarInfo(TScrollBarKind AKind, Integer AMin, Integer AMax, Integer AStep, Integer APage,
                                  Integer APos, bool AAllowShow, bool AAllowHide) {
  if (!FHScrollBar) return;
  TqvScrollBarSettings& d = (AKind == sbHorizontal ? FHScrollBar : FVScrollBar)->GetData();
  // A bar that the control's FScrollBars forbids is hidden, whatever the caller allows.
  d.AllowShow = AAllowShow && IsScrollBarAllowed(AKind);
  d.AllowHide = AAllowHide;
  if (!d.AllowShow) {
    d.Visible = false;
    return;
  }
  // The Int64 sums keep Max - Min + 1 from overflowing. Min 0, Max 99 and a page of 100 give 100 <
  // 100, so there is nothing to scroll; a page of 50 shows an enabled bar. A position below Min
  // also counts as nothing to scroll.
  if (AMax >= AMin && Int64(APage) < Int64(AMax) - AMin + 1 && APos >= AMin) {
    d.PageSize = APage;
    d.Min = AMin;
    d.Max = AMax;
    d.SmallChange = ClampPageStep(AStep);
    d.LargeChange = ClampPageStep(APage);
    d.Position = APos;
    d.Enabled = d.Visible = true;
  } else if (AAllowHide) {
    d.Visible = false;
  } else {
    // Min, Max and Position are left as the record held them, so the disabled bar keeps its
    // previous range.
    d.Enabled = false;
    d.Visible = true;
  }
}

void TqvControl::ComputeScrollBarsUntilStable() {
  // A nested call made from InitScrollBarsParameters returns at once.
  if (FCalculatingScrollBarsParams) return;
  TAliveToken alive = AliveToken();
  TValueScope calculating(FCalculatingScrollBarsParams, true, alive);
  // Each computation starts from both records hidden.
  FHScrollBar->GetData().Visible = FVScrollBar->GetData().Visible = false;
  for (Integer pass = 0; pass < kMaxLayoutPasses; ++pass) {
    const bool h = IsHScrollBarVisible(), v = IsVScrollBarVisible();
    // InitScrollBarsParameters reads the visibilities through IsHScrollBarVisible and
    // IsVScrollBarVisible, which now answer from the records. A pass that leaves both unchanged,
    // or a control that was destroyed, ends the loop.
    InitScrollBarsParameters();
    if (!alive || (h == IsHScrollBarVisible() && v == IsVScrollBarVisible())) break;
  }
  if (alive) ApplyBothScrollBarsRule();
}

// Two bars that each show only because the other takes room both go: the content fits once
// neither bar is there.
void TqvControl::ApplyBothScrollBarsRule() {
  // Copies are taken because SetScrollBarInfo below rewrites the records.
  const TqvScrollBarSettings h = FHScrollBar->GetData(), v = FVScrollBar->GetData();
  if (!(h.Visible && h.Enabled && h.AllowHide && v.Visible && v.Enabled && v.AllowHide)) return;
  auto fits = [this](TScrollBarKind kind, const TqvScrollBarSettings& d, Integer other) {
    // The page widened by the other bar's thickness must cover the whole range. Page 200, range
    // 0..209 and a 17-pixel bar give 217 >= 210, so it fits; range 0..219 does not.
    return IsPixelScrollBar(kind) && Int64(other) + d.PageSize >= Int64(d.Max) - d.Min + 1;
  };
  const Integer vWidth = FVScrollBar->GetWidth(), hHeight = FHScrollBar->GetHeight();
  if (!fits(sbHorizontal, h, vWidth) || !fits(sbVertical, v, hHeight)) return;
  // Both pages grow by the other bar's thickness, so SetScrollBarInfo finds nothing to scroll and,
  // with AllowHide true, hides both.
  SetScrollBarInfo(sbHorizontal, h.Min, h.Max, h.SmallChange, h.PageSize + vWidth, h.Position, h.AllowShow, h.AllowHide);
  SetScrollBarInfo(sbVertical, v.Min, v.Max, v.SmallChange, v.PageSize + hHeight, v.Position, v.AllowShow, v.AllowHide);
}

// Re-entrant: a bar that appears or goes changes the client bounds, and BoundsChanged comes back
// here. When a nested pass ends where the outermost one began, the layout oscillates; the bar
// whose visibility would flip back then stays shown, disabled.
// Nothing without own bars (also while a descendant's constructor runs: they come after it).
void TqvControl::UpdateScrollBars() {
  if (!FHScrollBar) return;
  // Only the outermost call records the visibility the bars had when layout began; nested calls
  // compare against it.
  const bool outermost = !FUpdatingScrollBars;
  if (outermost) {
    FSavedHScrollBarVisible = FHScrollBar->GetVisible();
    FSavedVScrollBarVisible = FVScrollBar->GetVisible();
  }
  TAliveToken alive = AliveToken();
  TValueScope updating(FUpdatingScrollBars, true, alive);
  // Outermost calls start unstable. A nested call inherits the flag, so once oscillation is found,
  // deeper calls skip the computation.
  TValueScope stable(FScrollBarsStable, outermost ? false : FScrollBarsStable, alive);
  const bool oldH = FHScrollBar->GetVisible(), oldV = FVScrollBar->GetVisible();
  if (!FScrollBarsStable) {
    ComputeScrollBarsUntilStable();
    if (!alive) return;
    // Stable means a nested pass computed the very visibility the outermost call began with.
    // Example: both bars hidden at start, the outer pass shows the horizontal bar, BoundsChanged
    // re-enters, and the nested pass hides it again.
    FScrollBarsStable = !outermost && FHScrollBar->GetData().Visible == FSavedHScrollBarVisible &&
                        FVScrollBar->GetData().Visible == FSavedVScrollBarVisible;
    if (FScrollBarsStable) {
      const std::pair<TqvControlScrollBar*, bool> bars[] = {{FHScrollBar, FSavedHScrollBarVisible},
                                                            {FVScrollBar, FSavedVScrollBarVisible}};
      for (auto [bar, saved] : bars)
        if (saved != bar->GetVisible()) {
          bar->SetEnabled(false);
          bar->SetVisible(true);
        }
    } else {
      FHScrollBar->ApplyData();
      FVScrollBar->ApplyData();
    }
  }
  // A visibility change alters the client bounds. BoundsChanged re-enters this method and the
  // nested call finishes the layout, so this call stops.
  if (FHScrollBar->GetVisible() != oldH || FVScrollBar->GetVisible() != oldV) {
    BoundsChanged();
    return;
  }
  // The grip shows only when both bars do; bringing all three to the front keeps them above the
  // control's other children.
  FSizeGrip->SetVisible(FHScrollBar->GetVisible() && FVScrollBar->GetVisible());
  SetScrollBarsBounds();
  FHScrollBar->BringToFront();
  FVScrollBar->BringToFront();
  FSizeGrip->BringToFront();
}
