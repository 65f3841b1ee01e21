// The container: the frame it computes for each border style and state (hot tracking, focus,
// shadow, edges, native frame, disabled), the window region, the inner control it places, clips
// and keeps in colour and font agreement, colours flowing between control and style, and the
// keys and mouse it reacts to, through real input.
#include "lookandfeel/qvContainer.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "qvControlsTestSupport.h"

namespace {

// A container with an edit box inside, as the editors have.
class TEditContainer : public TqvContainer {
  QJ_INLINE_CLASS(TEditContainer, TqvContainer)
 public:
  // The edit has no border and no tab stop of its own. SetInnerControl hands it to the container,
  // which the tests below see placing it, colouring it, setting its font and passing focus to it.
  explicit TEditContainer(TComponent* AOwner) : TqvContainer(AOwner) {
    FEdit = New<TEdit>(this);
    FEdit->SetBorderStyle(bsNone);
    FEdit->SetTabStop(false);
    FEdit->SetParent(this);
    SetInnerControl(FEdit);
  }
  TEdit* GetEdit() const { return FEdit; }
  using TqvContainer::GetBorderExtent;

 private:
  TEdit* FEdit;
};

class Container : public TqvControlsTest {
 protected:
  void SetUp() override {
    TqvControlsTest::SetUp();
    FForm = NewForm();
  }
  TForm* Form() const { return FForm; }
  // The default is a 100 x 30 container at (10, 10) on the form, so the client rectangles below
  // are measured in that box.
  TqvContainer* NewContainer(TRect bounds = Rect(10, 10, 110, 40)) { return Add<TqvContainer>(FForm, bounds); }
  TEditContainer* NewEditContainer(TRect bounds = Rect(10, 10, 110, 40)) {
    return Add<TEditContainer>(FForm, bounds);
  }
  // Moves the mouse away from every container and refreshes c.
  static void Rest(TqvContainer* c) {
    // Pump lets the move be handled before the refresh, so the view info is computed with the
    // pointer away from c.
    Headless::MoveMouse(390, 290);
    Pump();
    c->ShortRefreshContainer(false);
  }
  // Returns (-1, -1, -1, -1) when the window has no region (GetWindowRgn gives ERROR). Otherwise
  // returns the region's bounding box in window coordinates. The scratch region is deleted in both
  // cases.
  static TRect RegionBox(TWinControl* c) {
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    TRect box;
    if (GetWindowRgn(c->GetHandle(), rgn) == ERROR)
      box = Rect(-1, -1, -1, -1);
    else
      GetRgnBox(rgn, &box);
    DeleteObject(rgn);
    return box;
  }
  // A window without a region counts every point as outside.
  static bool InRegion(TWinControl* c, Integer x, Integer y) {
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    const bool in = GetWindowRgn(c->GetHandle(), rgn) != ERROR && PtInRegion(rgn, x, y);
    DeleteObject(rgn);
    return in;
  }

 private:
  TForm* FForm = nullptr;
};

// One hot-tracking case: the style set, the style drawn at rest and when hot, and the thickness of
// each.
struct TBorderCase {
  TqvContainerBorderStyle Style;
  TqvContainerBorderStyle AtRest, WhenHot;
  Integer RestWidth, HotWidth;
};

class ContainerHotBorder : public Container, public ::testing::WithParamInterface<TBorderCase> {};

// For every style the client is (2, 2, 98, 28), a 2-pixel inset from 100 x 30, and it does not
// move when the border turns hot. This holds even for cbsNone, whose rest thickness is 0, so the
// frame can grow to its hot width under the client's margin.
TEST_P(ContainerHotBorder, TheDrawnBorderChangesWhileTheMouseIsOverItAndTheClientStays) {
  const TBorderCase& c = GetParam();
  Show(Form());
  auto* container = NewContainer();
  container->GetStyle()->SetBorderStyle(c.Style);
  Rest(container);
  const TRect client = container->GetViewInfo()->ClientRect;
  EXPECT_EQ(c.AtRest, container->GetViewInfo()->BorderStyle);
  EXPECT_EQ(c.RestWidth, container->GetViewInfo()->BorderThickness);
  MoveTo(container, {50, 15});
  EXPECT_EQ(c.WhenHot, container->GetViewInfo()->BorderStyle);
  EXPECT_EQ(c.HotWidth, container->GetViewInfo()->BorderThickness);
  EXPECT_EQ(client, container->GetViewInfo()->ClientRect);
  EXPECT_EQ(Rect(2, 2, 98, 28), client);
}

// When hot, none becomes flat, single becomes thick and flat becomes 3D. Thick and 3D stay as they
// are, and ultra flat is drawn as a 1-pixel single border in both states.
INSTANTIATE_TEST_SUITE_P(
    EachStyle, ContainerHotBorder,
    ::testing::Values(TBorderCase{cbsNone, cbsNone, cbsFlat, 0, 2}, TBorderCase{cbsSingle, cbsSingle, cbsThick, 1, 2},
                      TBorderCase{cbsThick, cbsThick, cbsThick, 2, 2}, TBorderCase{cbsFlat, cbsFlat, cbs3D, 2, 2},
                      TBorderCase{cbs3D, cbs3D, cbs3D, 2, 2}, TBorderCase{cbsUltraFlat, cbsSingle, cbsSingle, 1, 1}));

// With hot tracking and the transparent border both off, only the 1-pixel single border is
// reserved, so the client is (1, 1, 99, 29).
TEST_F(Container, WithoutHotTrackTheBorderNeverChanges) {
  Show(Form());
  auto* c = NewContainer();
  c->GetStyle()->SetBorderStyle(cbsSingle);
  c->GetStyle()->SetHotTrack(false);
  c->GetStyle()->SetTransparentBorder(false);
  MoveTo(c, {50, 15});
  EXPECT_EQ(cbsSingle, c->GetViewInfo()->BorderStyle);
  EXPECT_EQ(Rect(1, 1, 99, 29), c->GetViewInfo()->ClientRect);
}

// The button is pressed and released around focusing c. A second container then gets a press at
// (2, 2) and a move with the button still down, and it must not turn hot. Up releases the button
// at the end.
TEST_F(Container, AMouseMoveWithTheButtonHeldDoesNotMakeItHot) {
  Show(Form());
  auto* c = NewContainer();
  c->GetStyle()->SetBorderStyle(cbsSingle);
  Rest(c);
  Headless::MouseDown(0);
  Pump();
  c->SetFocus();
  Pump();
  Headless::MouseUp(0);
  Pump();
  auto* other = NewContainer(Rect(200, 10, 300, 40));
  other->GetStyle()->SetBorderStyle(cbsSingle);
  Rest(other);
  Down(other, {2, 2});
  MoveTo(other, {50, 15});
  EXPECT_FALSE(other->GetViewInfo()->ContainerState & cstBit(cstHot));
  Up();
}

// The pointer leaving the container, from its frame or from its inner control, is one leave: the
// watch of the visible bounds that ends with it tells the container nothing more. Moving from the
// frame onto the inner control keeps the frame hot.
TEST_F(Container, ThePointerLeavingIsOneLeave) {
  Show(Form());
  auto* c = NewEditContainer();
  c->GetStyle()->SetBorderStyle(cbsSingle);
  Integer leaves = 0;
  c->OnMouseLeave = [&](TObject*) { ++leaves; };
  // (1, 15) lies on the frame. (50, 15) lies on the inner edit, reached over the frame from (1,
  // 15). Each time, advancing the clock three timer periods lets the watch notice the pointer
  // left, and afterwards no watch remains.
  for (const TPoint from : {TPoint{1, 15}, TPoint{50, 15}}) {
    Rest(c);
    MoveTo(c, {1, 15});
    MoveTo(c, from);
    ASSERT_TRUE(c->GetViewInfo()->ContainerState & cstBit(cstHot)) << from.X;
    leaves = 0;
    Headless::MoveMouse(390, 290);
    Pump();
    Headless::AdvanceClock(3 * TMouseTrackingTimer::TrackingInterval);
    Pump();
    EXPECT_EQ(1, leaves) << from.X;
    EXPECT_FALSE(c->GetViewInfo()->ContainerState & cstBit(cstHot)) << from.X;
    EXPECT_TRUE(GetMouseTrackingTimerList().empty()) << from.X;
  }
}

// Rest has moved the pointer away, so the state is exactly the active bit with no hot bit. Focus
// alone draws the single border as thick.
TEST_F(Container, FocusMakesTheBorderHotAndTheStateActive) {
  Show(Form());
  auto* c = NewContainer();
  c->GetStyle()->SetBorderStyle(cbsSingle);
  c->SetFocus();
  Pump();
  Rest(c);
  EXPECT_EQ(cstBit(cstActive), c->GetViewInfo()->ContainerState);
  EXPECT_EQ(cbsThick, c->GetViewInfo()->BorderStyle);
}

// Ultra flat uses the button shadow colour at rest and highlight when hot. Turning hot tracking
// off drops back to shadow even with the pointer over it. Focus brings highlight back without hot
// tracking.
TEST_F(Container, TheUltraFlatBorderIsHighlightedWhenFocusedOrHot) {
  Show(Form());
  auto* c = NewContainer();
  c->GetStyle()->SetBorderStyle(cbsUltraFlat);
  Rest(c);
  EXPECT_EQ(clBtnShadow, c->GetViewInfo()->BorderColor);
  MoveTo(c, {50, 15});
  EXPECT_EQ(clHighlight, c->GetViewInfo()->BorderColor);
  c->GetStyle()->SetHotTrack(false);
  EXPECT_EQ(clBtnShadow, c->GetViewInfo()->BorderColor);
  c->SetFocus();
  Pump();
  EXPECT_EQ(clHighlight, c->GetViewInfo()->BorderColor);
}

// The shadow takes 3 pixels off the right and bottom of the client, from (98, 28) down to (95,
// 25).
TEST_F(Container, AShadowIsReservedPaintedAndInsideTheRegion) {
  Show(Form());
  auto* c = NewContainer();
  c->GetStyle()->SetBorderStyle(cbsSingle);
  c->GetStyle()->SetShadow(true);
  Rest(c);
  EXPECT_EQ(Rect(2, 2, 95, 25), c->GetViewInfo()->ClientRect);
  EXPECT_TRUE(c->GetViewInfo()->Shadow);
  // The frame is (1, 1, 96, 26); the shadow lies 3 pixels right and below, 3 in from the corners.
  EXPECT_TRUE(InRegion(c, 97, 10));
  EXPECT_TRUE(InRegion(c, 10, 27));
  EXPECT_FALSE(InRegion(c, 97, 2));
  EXPECT_FALSE(InRegion(c, 0, 0));

  TBitmap bmp;
  // A 32-bit bitmap of the container's size takes the drawing, so each pixel can be read as one
  // 32-bit word.
  bmp.SetPixelFormat(pf32bit);
  bmp.SetSize(100, 30);
  TqvCanvas canvas(bmp.GetCanvas());
  c->GetViewInfo()->Draw(&canvas);
  // The shadow is outside the clip afterwards, so the pixels are read from the bitmap.
  auto pixel = [&](Integer x, Integer y) { return TColor(bmp.ScanLine(y)[x] & 0xFFFFFF); };
  const TColor shadow = TColor(GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(shadow, pixel(97, 10));
  EXPECT_EQ(shadow, pixel(10, 27));
  EXPECT_NE(shadow, pixel(97, 2));
}

// The native style drops the shadow even though it is set, keeps the 2-pixel client inset, gives
// the window no region and shows all 100 x 30 pixels.
TEST_F(Container, ANativeFrameHasNoShadowAndNoRegion) {
  Show(Form());
  auto* c = NewContainer();
  c->GetStyle()->SetShadow(true);
  c->GetStyle()->GetLookAndFeel()->SetNativeStyle(true);
  Rest(c);
  EXPECT_TRUE(c->GetViewInfo()->NativeStyle);
  EXPECT_FALSE(c->GetViewInfo()->Shadow);
  EXPECT_EQ(Rect(2, 2, 98, 28), c->GetViewInfo()->ClientRect);
  EXPECT_EQ(Rect(-1, -1, -1, -1), RegionBox(c));
  TRect visible;
  c->GetVisibleBounds(visible);
  EXPECT_EQ(Rect(0, 0, 100, 30), visible);
}

// The ASSERT_NE ensures the theme's disabled and normal edit fills differ, so matching the
// disabled one proves that the state was used.
TEST_F(Container, ADisabledNativeFrameTakesTheThemesDisabledFill) {
  Show(Form());
  auto* c = NewContainer();
  c->GetStyle()->GetLookAndFeel()->SetNativeStyle(true);
  c->SetEnabled(false);
  Pump();
  EXPECT_EQ(ETS_DISABLED, c->GetViewInfo()->ThemeState);
  COLORREF disabled = 0;
  GetThemeColor(OpenTheme(totEdit), EP_EDITTEXT, ETS_DISABLED, TMT_FILLCOLOR, &disabled);
  COLORREF normal = 0;
  GetThemeColor(OpenTheme(totEdit), EP_EDITTEXT, ETS_NORMAL, TMT_FILLCOLOR, &normal);
  ASSERT_NE(disabled, normal);
  EXPECT_EQ(disabled, ColorToRGB(c->GetViewInfo()->BackgroundColor));
}

// With only the left and top edges, the visible bounds keep the 1-pixel lines at left 1 and top 1
// and stop at the client's right and bottom, 98 and 28. The window region matches them exactly.
TEST_F(Container, OnlyTheEdgesInTheStyleAreInsideTheRegionAndTheVisibleBounds) {
  Show(Form());
  auto* c = NewContainer();
  c->GetStyle()->SetBorderStyle(cbsSingle);
  c->GetStyle()->SetHotTrack(false);
  c->GetStyle()->SetEdges(qvBorder(bLeft) | qvBorder(bTop));
  Rest(c);
  TRect visible;
  c->GetVisibleBounds(visible);
  EXPECT_EQ(Rect(1, 1, 98, 28), visible);
  EXPECT_EQ(visible, RegionBox(c));
}

// When enabled, the edit takes the style's yellow. When disabled, the edit is disabled, both
// backgrounds become button face, and the edit's text turns button shadow.
TEST_F(Container, ADisabledContainerIsButtonFaceAndGreysItsInnerText) {
  Show(Form());
  auto* c = NewEditContainer();
  c->GetStyle()->SetColor(clYellow);
  Rest(c);
  EXPECT_EQ(clYellow, c->GetEdit()->GetColor());
  c->SetEnabled(false);
  Pump();
  EXPECT_FALSE(c->GetEdit()->GetEnabled());
  EXPECT_EQ(clBtnFace, c->GetViewInfo()->BackgroundColor);
  EXPECT_EQ(clBtnFace, c->GetEdit()->GetColor());
  EXPECT_EQ(clBtnShadow, c->GetEdit()->GetFont()->GetColor());
}

// The edit's bounds equal InnerEditRect: (2, 2, 95, 25) with the shadow. After a resize to 140 x
// 40 the same insets give (2, 2, 145, 45).
TEST_F(Container, TheInnerControlFillsTheClientRectangle) {
  Show(Form());
  auto* c = NewEditContainer();
  c->GetStyle()->SetShadow(true);
  Rest(c);
  EXPECT_EQ(c->GetViewInfo()->InnerEditRect, c->GetEdit()->GetBoundsRect());
  EXPECT_EQ(Rect(2, 2, 95, 25), c->GetEdit()->GetBoundsRect());
  c->SetBounds(10, 10, 150, 50);
  Pump();
  EXPECT_EQ(Rect(2, 2, 145, 45), c->GetEdit()->GetBoundsRect());
}

// Focusing the container gives the system focus to the edit's window, yet the container still
// reports Focused and its state is active.
TEST_F(Container, FocusGoesToTheInnerControl) {
  Show(Form());
  auto* c = NewEditContainer();
  c->SetFocus();
  Pump();
  EXPECT_EQ(c->GetEdit()->GetHandle(), GetFocus());
  EXPECT_TRUE(c->Focused());
  EXPECT_EQ(cstBit(cstActive), c->GetViewInfo()->ContainerState);
}

// Tab is handled: the key is zeroed and focus moves to the next container. Shift+Tab moves it
// back. Ctrl+Tab is left alone: the key stays VK_TAB and focus does not move.
TEST_F(Container, TabAndShiftTabMoveTheFocusOn) {
  Show(Form());
  auto* first = NewEditContainer(Rect(10, 10, 110, 40));
  auto* second = NewEditContainer(Rect(10, 50, 110, 80));
  auto* third = NewEditContainer(Rect(10, 90, 110, 120));
  second->SetFocus();
  Pump();
  Word key = VK_TAB;
  second->KeyDown(key, 0);
  Pump();
  EXPECT_EQ(0, key);
  EXPECT_TRUE(third->Focused());
  key = VK_TAB;
  third->KeyDown(key, ssShift);
  Pump();
  EXPECT_TRUE(second->Focused());
  key = VK_TAB;
  second->KeyDown(key, ssCtrl);
  EXPECT_EQ(VK_TAB, key);
  EXPECT_TRUE(second->Focused());
  EXPECT_FALSE(first->Focused());
}

// A colour set on the control is assigned in its style, so the form's later colour change does not
// reach the control.
TEST_F(Container, AColourSetOnTheControlIsAssignedInItsStyle) {
  Show(Form());
  auto* c = NewContainer();
  c->SetColor(clAqua);
  EXPECT_TRUE(c->GetStyle()->GetAssignedValues() & csvBit(csvColor));
  EXPECT_EQ(clAqua, c->GetStyle()->GetColor());
  Form()->SetColor(clLime);
  Pump();
  EXPECT_EQ(clAqua, c->GetColor());
}

// ParentColor overrides even an assigned style colour: the style itself then reports the form's
// lime, and the background is painted with it.
TEST_F(Container, ParentColorShowsTheParentsColourEvenWhenTheStyleAssignsOne) {
  Show(Form());
  auto* c = NewContainer();
  c->GetStyle()->SetColor(clAqua);
  Form()->SetColor(clLime);
  c->SetParentColor(true);
  Pump();
  EXPECT_EQ(clLime, c->GetStyle()->GetColor());
  Rest(c);
  EXPECT_EQ(clLime, c->GetViewInfo()->BackgroundColor);
}

// A change on the controller reaches the container's colour and font and goes on to the inner
// edit's font.
TEST_F(Container, AStyleChangeReachesTheControlsColourAndFont) {
  Show(Form());
  auto* c = NewEditContainer();
  auto* controller = New<TqvStyleController>(Form());
  c->GetStyle()->SetStyleController(controller);
  controller->GetStyle()->SetColor(clYellow);
  controller->GetStyle()->GetFont()->SetSize(15);
  EXPECT_EQ(clYellow, c->GetColor());
  EXPECT_EQ(15, c->GetFont()->GetSize());
  EXPECT_EQ(15, c->GetEdit()->GetFont()->GetSize());
}

// A font set through the control is copied into the style without setting the font bit.
TEST_F(Container, AFontSetOnTheControlGoesToTheStyleUnassigned) {
  Show(Form());
  auto* c = NewContainer();
  c->GetFont()->SetSize(17);
  EXPECT_EQ(17, c->GetStyle()->GetFont()->GetSize());
  EXPECT_FALSE(c->GetStyle()->GetAssignedValues() & csvBit(csvFont));
}

// The panel is moved 5 pixels left and up of the container's corner, which puts 5 more pixels of
// it over the frame. Its region starts at the client's edge, client.Left + 5 and client.Top + 5 in
// the panel's own coordinates, and keeps the rest of the panel up to 50 x 20.
TEST_F(Container, AnInnerControlSpillingOverTheClientIsClippedByItsRegion) {
  Show(Form());
  auto* c = NewContainer(Rect(10, 10, 110, 60));
  auto* child = Add<TPanel>(c, Rect(0, 0, 50, 20));
  Pump();
  const TRect client = c->GetViewInfo()->ClientRect;
  child->SetBounds(-5, -5, 50, 20);
  Pump();
  EXPECT_EQ(Rect(client.Left + 5, client.Top + 5, 50, 20), RegionBox(child));
}

TEST_F(Container, ABorderStyleTableGivesTheWidths) {
  // widths[s] is indexed by the style's numeric value, from cbsNone up to cbsUltraFlat.
  const Integer widths[] = {0, 1, 2, 2, 2, 1};
  for (Integer s = cbsNone; s <= cbsUltraFlat; ++s)
    EXPECT_EQ(widths[s], TqvContainer::GetBorderWidth(TqvContainerBorderStyle(s))) << s;
}

TEST_F(Container, FreedInsideItsOwnStyleChangeItDoesNotCrash) {
  Show(Form());
  auto* c = NewContainer();
  auto* controller = New<TqvStyleController>(Form());
  c->GetStyle()->SetStyleController(controller);
  // The handler frees the container while the controller is telling its style. Afterwards the
  // controller has no users left, and nothing is touched after the free.
  controller->OnStyleChanged = [c](TObject*, TqvContainerStyle* s) {
    if (s == c->GetStyle()) Free(c);
  };
  controller->GetStyle()->SetBorderStyle(cbsThick);
  EXPECT_EQ(0, controller->GetStyleCount());
}

}  // namespace
