// The panel styles on painted bars: the base style's font, colour and copying; the text style's
// alignment, ellipses, image, hint panel and text event; state indicators side by side; keyboard
// states with the window system's keys (Insert toggled, a held lock key, the watcher's repaint,
// a bar freed while a key changes); a container panel placing its control, and a press on it
// that an edit's refusal to be left stops.
#include "StatusBarTestSupport.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/ImgList.h"
#include "platform/forms/StdCtrls.h"
#include "support/CaseNames.h"
#include "support/MouseInput.h"
#include "support/RefusedPress.h"

namespace {

class PanelStyles : public TStatusBarTest {
 protected:
  void SetUp() override {
    TStatusBarTest::SetUp();
    // Without a grip the last panel keeps no extra room for it and ends at x = 400, which the
    // pixel rectangles in these tests rely on.
    FForm = NewForm(400, 100, bsDialog);  // no grip
    FBar = AddBar(FForm);
  }
  template <class T>
  T* AddStyled(const char* AClassName, Integer AWidth = 0) {
    TzmStatusBarPanel* panel = AddPanel(FBar, AClassName);
    if (AWidth) panel->SetWidth(AWidth);
    return static_cast<T*>(panel->GetPanelStyle());
  }
  // The bounding box of the pixels of a colour within R of the bar.
  TRect InkOf(TColor AColor, const TRect& R) const {
    // The box starts inside out, with its left at R.Right and its right at R.Left, so the first
    // matching pixel sets all four edges through the min and max below.
    TRect box{R.Right, R.Bottom, R.Left, R.Top};
    for (Integer y = R.Top; y < R.Bottom; ++y)
      for (Integer x = R.Left; x < R.Right; ++x)
        if (ControlPixel(FBar, {x, y}) == Rgb(AColor)) {
          box.Left = std::min(box.Left, x);
          box.Top = std::min(box.Top, y);
          box.Right = std::max(box.Right, x + 1);
          box.Bottom = std::max(box.Bottom, y + 1);
        }
    // When no pixel matched, Right is still at or below Left and an empty TRect comes back; the
    // image test below depends on this when no image is drawn.
    return box.Right <= box.Left ? TRect() : box;
  }

  // Both fields are null until SetUp has built the form and its bar.
  TForm* FForm = nullptr;
  TzmStatusBar* FBar = nullptr;
};

// ------------------------------------------------------------------ base style

TEST_F(PanelStyles, FontFollowsTheBarUntilSetAndColourUntilAssigned) {
  auto* style = AddStyled<TzmStatusBarTextPanelStyle>("TzmStatusBarTextPanelStyle");
  // A new style reads the bar's font, so the bar's size change on the next line shows through it.
  EXPECT_TRUE(style->GetParentFont());
  FBar->GetFont()->SetSize(14);
  EXPECT_EQ(style->GetFont()->GetSize(), 14);
  // Changing anything on the style's own font detaches that font from the bar.
  style->GetFont()->SetStyle(fsBold);
  EXPECT_FALSE(style->GetParentFont()) << "a font of its own";
  // Once detached, the style keeps 14 while the bar goes down to 9.
  FBar->GetFont()->SetSize(9);
  EXPECT_EQ(style->GetFont()->GetSize(), 14);
  // Turning ParentFont back on picks up the bar's current size of 9, not the 14 the style held.
  style->SetParentFont(true);
  EXPECT_EQ(style->GetFont()->GetSize(), 9);
  // An unassigned colour reads the bar's colour, clBtnFace by default, and it follows the bar when
  // the bar turns yellow.
  EXPECT_EQ(style->GetColor(), clBtnFace);
  EXPECT_FALSE(style->IsColorAssigned());
  FBar->SetColor(clYellow);
  EXPECT_EQ(style->GetColor(), clYellow);
  style->SetColor(clAqua);
  EXPECT_EQ(style->GetColor(), clAqua);
  // RestoreDefaults drops the assigned colour, so the colour reads the bar's colour again.
  style->RestoreDefaults();
  EXPECT_FALSE(style->IsColorAssigned());
}

TEST_F(PanelStyles, AssignCopiesAlignmentAssignedColourAndOwnFont) {
  auto* source = AddStyled<TzmStatusBarTextPanelStyle>("TzmStatusBarTextPanelStyle");
  auto* target = AddStyled<TzmStatusBarTextPanelStyle>("TzmStatusBarTextPanelStyle");
  source->SetAlignment(taCenter);
  source->SetColor(clAqua);
  source->GetFont()->SetSize(20);
  source->SetEllipsisType(zmetSmartPath);
  source->SetImageIndex(3);
  // AutoHint is set on the target only, and after Assign it reads false.
  target->SetAutoHint(true);
  target->Assign(source);
  EXPECT_EQ(target->GetAlignment(), taCenter);
  EXPECT_EQ(target->GetColor(), clAqua);
  // The source's font was changed to size 20, so it is a font of its own and comes across with
  // ParentFont false.
  EXPECT_FALSE(target->GetParentFont());
  EXPECT_EQ(target->GetFont()->GetSize(), 20);
  EXPECT_EQ(target->GetEllipsisType(), zmetSmartPath);
  EXPECT_EQ(target->GetImageIndex(), 3);
  EXPECT_FALSE(target->GetAutoHint()) << "the defaults first";
  // A keyboard-state panel is handed a text style. The text-only settings have nowhere to go, and
  // only what both kinds share arrives.
  TzmStatusBarPanel* keys = AddPanel(FBar, "TzmStatusBarKeyboardStatePanelStyle");
  keys->SetPanelStyle(source);
  EXPECT_EQ(keys->GetPanelStyle()->GetAlignment(), taCenter) << "a style of another kind gives the common part";
}

// ------------------------------------------------------------------ text style

TEST_F(PanelStyles, TextIsAlignedInsideTwoPixelMargins) {
  TzmStatusBarPanel* left = AddPanel(FBar, "TzmStatusBarTextPanelStyle");
  TzmStatusBarPanel* right = AddPanel(FBar, "TzmStatusBarTextPanelStyle");
  left->SetWidth(200);
  left->SetText("WWW");
  right->SetText("WWW");
  right->GetPanelStyle()->SetAlignment(taRightJustify);
  Show(FForm);
  // The two panels lie at 0..200 and 202..400 with a 2-pixel separator between them. These boxes
  // cover each panel inside its 1-pixel bevel and below the top margin, and find every pixel that
  // is not clBtnFace.
  const TRect l = ControlInkBox(FBar, Rect(1, 3, 199, 19), clBtnFace), r = ControlInkBox(FBar, Rect(203, 3, 399, 19), clBtnFace);
  ASSERT_FALSE(l.IsEmpty());
  ASSERT_FALSE(r.IsEmpty());
  // The ink may begin one pixel right of bevel plus margin, 1 + 2 = 3, to allow for a glyph's side
  // bearing.
  EXPECT_LE(l.Left, 1 + 2 + 1) << "inside the bevel and the margin";
  EXPECT_GE(l.Left, 1 + 2);
  EXPECT_GE(r.Right, 399 - 2 - 1);
  EXPECT_LE(r.Right, 399 - 2);
  // Rows 3 to 19 put the middle at 11, and the ink's middle must fall within 2 of it.
  EXPECT_NEAR((l.Top + l.Bottom) / 2, 11, 2) << "centred in the panel area below the margin";
}

TEST_F(PanelStyles, EllipsesCutALongTextAtTheEndOrInThePath) {
  const String path =
      "C:\\Receivers\\Satellite\\Channel lists\\Backups\\autumn 2023\\before the update\\channels.dat";
  TzmStatusBarPanel* panel = AddPanel(FBar, "TzmStatusBarTextPanelStyle");
  panel->SetText(path);
  auto* style = static_cast<TzmStatusBarTextPanelStyle*>(panel->GetPanelStyle());
  style->SetAlignment(taRightJustify);
  style->SetEllipsisType(zmetTruncate);
  Show(FForm);
  // The path is measured with the style's own font on the bar's canvas, so the overflow check uses
  // the same font that paints it.
  TqvCanvas* canvas = FBar->GetCanvas();
  canvas->SetFont(style->GetFont());
  ASSERT_GT(canvas->TextWidth(path), 400) << "longer than the panel";
  // The whole line lies between the margins at 3 and 397 and fills most of the 394 pixels.
  const TRect text = ControlInkBox(FBar, Rect(1, 3, 399, 19), clBtnFace);
  EXPECT_GE(text.Left, 3) << "cut inside the margins";
  EXPECT_LE(text.Right, 397);
  EXPECT_GT(text.Width(), 300);
  // The last pixels of the line: three dots on the baseline, or the tall letters of the file name.
  const TRect end = ControlInkBox(FBar, Rect(text.Right - 8, 3, text.Right, 19), clBtnFace);
  EXPECT_LE(end.Height(), 3) << "an end ellipsis";
  style->SetEllipsisType(zmetSmartPath);
  Repaint(FBar);
  // After the switch to a path ellipsis, the columns just inside the right margin hold letters of
  // the file name, which are taller than dots.
  const TRect pathEnd = ControlInkBox(FBar, Rect(390, 3, 397, 19), clBtnFace);
  EXPECT_GT(pathEnd.Height(), 5) << "a path ellipsis keeps \"channels.dat\" at the end";
  // The cut path is still drawn in the window text colour somewhere in the panel.
  EXPECT_TRUE(Shows(FBar, Rect(3, 3, 397, 19), clWindowText));
}

TEST_F(PanelStyles, AnImageOfTheBarsListComesBeforeTheText) {
  // A one-image list filled with lime lets the drawn image be found by its colour alone.
  auto* images = New<TImageList>(FForm);
  images->SetSize(16, 16);
  TBitmap green;
  green.SetPixelFormat(pf32bit);
  green.SetSize(16, 16);
  green.GetCanvas()->GetBrush()->SetColor(clLime);
  green.GetCanvas()->FillRect(Rect(0, 0, 16, 16));
  images->Add(&green, nullptr);
  FBar->SetImages(images);
  TzmStatusBarPanel* panel = AddPanel(FBar, "TzmStatusBarTextPanelStyle");
  panel->SetText("WWW");
  auto* style = static_cast<TzmStatusBarTextPanelStyle*>(panel->GetPanelStyle());
  style->SetImageIndex(0);
  Show(FForm);
  // The content rectangle starts at x = 1 inside the bevel, so the image's left edge lands at 2.
  // Its 16 rows fill the panel area, rows 3 to 19.
  EXPECT_EQ(InkOf(clLime, Rect(0, 0, 100, 20)), Rect(2, 3, 18, 19)) << "x = R.Left + 1, centred";
  // The text begins only after the bevel, the 16-pixel image and two 2-pixel gaps: 1 + 16 + 2 + 2
  // = 21.
  EXPECT_GE(ControlInkBox(FBar, Rect(18, 3, 100, 19), clBtnFace).Left, 1 + 16 + 2 + 2) << "the text after the image";
  // The list holds a single image, so index 1 is out of range: nothing is drawn and no room is
  // kept for it.
  style->SetImageIndex(1);
  Repaint(FBar);
  EXPECT_EQ(InkOf(clLime, Rect(0, 0, 100, 20)), TRect()) << "an index equal to the count draws nothing";
  EXPECT_LE(ControlInkBox(FBar, Rect(1, 3, 100, 19), clBtnFace).Left, 4) << "and the text stays at the left";
}

TEST_F(PanelStyles, OnGetTextReplacesTheTextInTheNarrowedRectangle) {
  TzmStatusBarPanel* panel = AddPanel(FBar, "TzmStatusBarTextPanelStyle");
  // The panel text is empty, so any red ink can only come from the handler's text.
  panel->SetText("");
  auto* style = static_cast<TzmStatusBarTextPanelStyle*>(panel->GetPanelStyle());
  TRect seen;
  style->OnGetText = [&](TObject* Sender, const TRect& R, String& AText) {
    EXPECT_EQ(Sender, style);
    seen = R;
    AText = "Receiver 192.168.0.10:9000";
  };
  // A red bar font makes the handler's text easy to find by colour.
  FBar->GetFont()->SetColor(clRed);
  Show(FForm);
  // The handler gets the panel narrowed by the bevel and the 2-pixel margin, x = 0 + 1 + 2 = 3 and
  // 400 - 1 - 2 = 397. The rows are 3 to 19.
  EXPECT_EQ(seen, Rect(3, 3, 397, 19));
  EXPECT_TRUE(Shows(FBar, Rect(3, 3, 100, 19), clRed));
}

TEST_F(PanelStyles, DisabledBarsGreyTheirText) {
  TzmStatusBarPanel* panel = AddPanel(FBar, "TzmStatusBarTextPanelStyle");
  panel->SetText("WWWW");
  FBar->GetFont()->SetColor(clRed);
  FBar->SetEnabled(false);
  Show(FForm);
  // A disabled bar never uses the font colour; it draws the text embossed in the shadow colour
  // instead.
  EXPECT_FALSE(Shows(FBar, Rect(3, 3, 100, 19), clRed));
  EXPECT_TRUE(Shows(FBar, Rect(3, 3, 100, 19), clBtnShadow)) << "embossed";
}

TEST_F(PanelStyles, OnlyOneTextPanelTakesHints) {
  auto* first = AddStyled<TzmStatusBarTextPanelStyle>("TzmStatusBarTextPanelStyle");
  auto* second = AddStyled<TzmStatusBarTextPanelStyle>("TzmStatusBarTextPanelStyle");
  first->SetAutoHint(true);
  second->SetAutoHint(true);
  // Only one text panel on a bar can hold AutoHint, so turning it on for the second one turns it
  // off for the first.
  EXPECT_FALSE(first->GetAutoHint());
  EXPECT_TRUE(second->GetAutoHint());
  second->SetAutoHint(false);
  EXPECT_FALSE(second->GetAutoHint());
}

// ------------------------------------------------------------------ state indicators

TEST_F(PanelStyles, IndicatorsSitSideBySideSpacingApart) {
  auto* style = AddStyled<TzmStatusBarStateIndicatorPanelStyle>("TzmStatusBarStateIndicatorPanelStyle");
  EXPECT_EQ(style->GetSpacing(), 4);
  // With no indicators the minimum width falls back to 20.
  EXPECT_EQ(style->GetMinWidth(), 20) << "no indicators";
  style->GetIndicators()->Add()->SetIndicatorType(sitRed);
  TzmStatusBarStateIndicatorItem* hidden = style->GetIndicators()->Add();
  hidden->SetVisible(false);
  style->GetIndicators()->Add()->SetIndicatorType(sitGreen);
  // Spacing comes before, between and after each visible lamp: 4 + 16 + 4 + 16 + 4 = 44. The
  // hidden item adds nothing.
  EXPECT_EQ(style->GetMinWidth(), 44) << "two visible 16-pixel lamps";
  TzmStatusBarPanel* panel = style->GetPanel();
  // The panel's width follows its style by itself, as the minimum plus the 2-pixel bevel.
  EXPECT_EQ(panel->GetWidth(), 46) << "and the bevel";
  // A plain panel after it keeps the indicator panel from being the last one, which would
  // otherwise take the rest of the bar.
  AddPanel(FBar);
  Show(FForm);
  // The lamp centres lie at bevel 1 + spacing 4 + half a lamp 8 = 13, and at 13 + 16 + 4 = 33, on
  // the middle row.
  const TRgb red = ControlPixel(FBar, {1 + 4 + 8, 11}), green = ControlPixel(FBar, {1 + 4 + 20 + 8, 11});
  EXPECT_NE(red, green);
  EXPECT_NE(red, Rgb(clBtnFace));
  EXPECT_NE(green, Rgb(clBtnFace));
  // x = 1 + 4 + 16 + 2 = 23 falls in the middle of the 4-pixel gap that follows the first lamp.
  EXPECT_EQ(ControlPixel(FBar, {1 + 4 + 16 + 2, 11}), Rgb(clBtnFace)) << "the spacing between them";
  style->SetSpacing(10);
  // With spacing 10 the width becomes 10 + (16 + 10) + (16 + 10) for the lamps, plus 2 for the
  // bevel, which is 64.
  EXPECT_EQ(panel->GetWidth(), 10 + 26 + 26 + 2);
}

// ------------------------------------------------------------------ keyboard states

class KeyboardStatePanel : public PanelStyles {
 protected:
  void SetUp() override {
    PanelStyles::SetUp();
    // All four keys are red when active and blue when inactive, so a cell's state can be read from
    // the colour of its text.
    FStyle = AddStyled<TzmStatusBarKeyboardStatePanelStyle>("TzmStatusBarKeyboardStatePanelStyle");
    // A plain panel after it keeps the key panel from being the last one.
    AddPanel(FBar);
    for (TzmStatusBarKeyboardState key : {zmksCapsLock, zmksNumLock, zmksScrollLock, zmksInsert}) {
      FStyle->GetKeyAppearance(key)->SetActiveFontColor(clRed);
      FStyle->GetKeyAppearance(key)->SetInactiveFontColor(clBlue);
    }
    Show(FForm);
    FForm->SetFocus();
  }
  // The cells of the shown keys, left to right, in the bar's client coordinates.
  std::vector<TRect> Cells() {
    // Cells rebuilds the layout from the style's own figures. Each cell is its appearance's cell
    // width plus 2 for its border, and cells are 2 pixels apart on rows 2 to 20. Keys left out of
    // the KeyboardStates mask take no cell; with widths 40 and 30, for example, the cells are
    // 0..42 and 44..76.
    std::vector<TRect> cells;
    TqvCanvas* canvas = FBar->GetCanvas();
    canvas->SetFont(FStyle->GetFont());
    Integer x = 0;  // the panel has no bevel of its own; the cells have theirs
    for (TzmStatusBarKeyboardState key : {zmksCapsLock, zmksNumLock, zmksScrollLock, zmksInsert}) {
      if (!(FStyle->GetKeyboardStates() & zmksBit(key))) continue;
      const Integer w = FStyle->GetKeyAppearance(key)->GetCellWidth(canvas) + 2;
      cells.push_back(Rect(x, 2, x + w, 20));
      x += w + 2;
    }
    return cells;
  }

  TzmStatusBarKeyboardStatePanelStyle* FStyle = nullptr;
};

TEST_F(KeyboardStatePanel, KeysAndAppearancesStartAsListed) {
  EXPECT_EQ(FStyle->GetKeyboardStates(), zmksAll);
  EXPECT_FALSE(FStyle->GetFullRect());
  EXPECT_TRUE(FStyle->HasOwnBorders());
  EXPECT_FALSE(FStyle->CanSizing());
  const char* const active[] = {"CAPS", "NUM", "SCRL", "OVR"};
  const char* const inactive[] = {"CAPS", "NUM", "SCRL", "INS"};
  // The arrays are indexed by the key's enum value, so they follow the order CapsLock, NumLock,
  // ScrollLock, Insert.
  const Word codes[] = {20, 144, 145, 45};
  for (TzmStatusBarKeyboardState key : {zmksCapsLock, zmksNumLock, zmksScrollLock, zmksInsert}) {
    TzmStatusBarKeyStateAppearance* a = FStyle->GetKeyAppearance(key);
    EXPECT_EQ(a->GetKey(), key);
    EXPECT_EQ(a->GetCode(), codes[key]);
    EXPECT_EQ(a->GetActiveCaption(), active[key]);
    EXPECT_EQ(a->GetInactiveCaption(), inactive[key]);
  }
  // A fresh style is used because the fixture recoloured its own keys. By default Insert's active
  // colour is the style's font colour and its inactive colour is clBtnShadow.
  auto* fresh = AddStyled<TzmStatusBarKeyboardStatePanelStyle>("TzmStatusBarKeyboardStatePanelStyle");
  EXPECT_EQ(fresh->GetInsertKeyAppearance()->GetActiveFontColor(), fresh->GetFont()->GetColor());
  EXPECT_EQ(fresh->GetInsertKeyAppearance()->GetInactiveFontColor(), clBtnShadow);
  ASSERT_NE(fresh->GetNotifier(), nullptr);
  // The watcher has one entry for each of the four keys.
  EXPECT_EQ(fresh->GetNotifier()->GetWatchedKeys().size(), 4u);
}

TEST_F(KeyboardStatePanel, MinimumWidthIsTheCellsAndTheGapsBetweenThem) {
  const std::vector<TRect> cells = Cells();
  // The minimum width runs from the first cell's left edge to the last cell's right edge: the
  // cells plus the 2-pixel gaps between them, with nothing after the last.
  EXPECT_EQ(FStyle->GetMinWidth(), cells.back().Right - cells.front().Left);
  FStyle->SetKeyboardStates(zmksBit(zmksInsert));
  EXPECT_EQ(FStyle->GetMinWidth(), Cells()[0].Width());
  FStyle->SetFullRect(true);
  // FullRect draws no cell borders, so the 2 added per cell for them falls away.
  EXPECT_EQ(FStyle->GetMinWidth(), Cells()[0].Width() - 2) << "no cell borders";
  FStyle->SetKeyboardStates(0);
  // With no keys shown the minimum width falls back to 50.
  EXPECT_EQ(FStyle->GetMinWidth(), 50);
}

TEST_F(KeyboardStatePanel, InsertToggledOnShowsOvrInTheActiveColour) {
  // All four keys are shown, so the fourth cell is Insert's.
  const TRect insertCell = Cells()[3];
  EXPECT_TRUE(ShowsInk(FBar, insertCell, clBlue));
  EXPECT_FALSE(ShowsInk(FBar, insertCell, clRed));
  Headless::PressKey(VK_INSERT);
  // Pump lets the key change be handled before the bar is painted again.
  Pump();
  Repaint(FBar);
  EXPECT_TRUE(ShowsInk(FBar, insertCell, clRed)) << "OVR";
  EXPECT_FALSE(ShowsInk(FBar, insertCell, clBlue));
  EXPECT_TRUE(ShowsInk(FBar, Cells()[0], clBlue)) << "Caps Lock is off";
  // The cell's left column is the shadow of the sunken edge it draws for itself.
  EXPECT_EQ(ControlPixel(FBar, {insertCell.Left, 10}), Rgb(clBtnShadow)) << "each cell in the panel's bevel";
}

TEST_F(KeyboardStatePanel, AHeldLockKeyStillShowsOn) {
  // Caps Lock is the first cell.
  const TRect caps = Cells()[0];
  Headless::KeyDown(VK_CAPITAL);
  Pump();
  Repaint(FBar);
  EXPECT_TRUE(ShowsInk(FBar, caps, clRed)) << "down and toggled on";
  Headless::KeyUp(VK_CAPITAL);
  Pump();
  Repaint(FBar);
  // Releasing the key leaves the lock on, because the cell shows the toggle and not whether the
  // key is held.
  EXPECT_TRUE(ShowsInk(FBar, caps, clRed));
  Headless::KeyDown(VK_CAPITAL);
  Pump();
  Repaint(FBar);
  EXPECT_TRUE(ShowsInk(FBar, caps, clBlue)) << "pressed again: off while still held";
  // The key is released so that it is not left down for the tests that follow.
  Headless::KeyUp(VK_CAPITAL);
}

TEST_F(KeyboardStatePanel, TheWatcherRepaintsTheBarWhenAKeyChanges) {
  const TRect num = Cells()[1];
  ASSERT_TRUE(ShowsInk(FBar, num, clBlue));
  Headless::PressKey(VK_NUMLOCK);
  // Nothing here calls Repaint, so the red can only appear if the watcher invalidates the bar on
  // its own. PumpUntil keeps handling messages until it sees red or gives up.
  EXPECT_TRUE(PumpUntil([&] { return ShowsInk(FBar, num, clRed); })) << "no repaint asked for by anyone else";
}

TEST_F(KeyboardStatePanel, ABarFreedWhileAKeyChangesIsNotTouched) {
  TzmStatusBarKeyboardStateNotifier* watcher = FStyle->GetNotifier();
  watcher->SetPriority(tpNormal);  // at idle priority a busy machine may not run it in time
  // This reads the watcher's own record of the key, so the free below happens only after the
  // watcher has seen the toggle and posted its repaint.
  auto sawScrollLock = [watcher] {
    for (const TzmStatusBarKeyboardStateWatchedKey& key : watcher->GetWatchedKeys())
      if (key.Code == VK_SCROLL) return IsKeyToggledOn(key.State);
    return false;
  };
  Headless::PressKey(VK_SCROLL);
  Pump();
  ASSERT_TRUE(WaitUntil(sawScrollLock)) << "the watcher saw the key and posts a repaint of the bar";
  // The watcher goes with the bar, and the repaints it posted run as it goes, finding no bar; one
  // left for the loop below that reached the freed bar would use freed memory, which the
  // sanitizer build reports.
  Free(FForm);  // while the watcher's repaint of the bar is on its way
  // Both pointers are cleared so that nothing after the free reaches the freed objects.
  FForm = nullptr;
  FBar = nullptr;
  Pump();
}

TEST_F(KeyboardStatePanel, FullRectDrawsOneFieldWithoutCellBorders) {
  FStyle->SetFullRect(true);
  Repaint(FBar);
  // With FullRect the panel draws a bevel of its own, so column 0 holds its shadow.
  EXPECT_EQ(ControlPixel(FBar, {0, 10}), Rgb(clBtnShadow)) << "the panel's bevel";
  // No highlight anywhere inside the field means no cell edges were drawn.
  EXPECT_FALSE(ShowsInk(FBar, Rect(2, 4, FStyle->GetMinWidth(), 18), clBtnHighlight)) << "no cell edges";
}

// ------------------------------------------------------------------ container

TEST_F(PanelStyles, AContainerTakesThePanelsContentRectangleAndItsControlFillsIt) {
  TzmStatusBarPanel* panel = AddPanel(FBar, "TzmStatusBarContainerPanelStyle");
  // The width is set and a plain panel follows, so the container panel keeps 150 pixels instead of
  // taking the rest of the bar.
  panel->SetWidth(150);
  AddPanel(FBar);
  auto* style = static_cast<TzmStatusBarContainerPanelStyle*>(panel->GetPanelStyle());
  EXPECT_EQ(style->GetContainer(), nullptr) << "made at run time: none";
  auto* container = New<TzmStatusBarContainerControl>(FForm);
  container->SetName("Progress");
  container->SetParent(FBar);
  auto* inner = New<TPanel>(FForm);
  inner->SetParent(container);
  style->SetContainer(container);
  EXPECT_EQ(container->GetPanelStyle(), style);
  Show(FForm);
  // The container fills the panel inside its 1-pixel bevel: x 1 to 149 and rows 3 to 19.
  EXPECT_EQ(container->GetBoundsRect(), Rect(1, 3, 149, 19));
  // AlignControl is on by default, so the inner panel fills the container's 148 × 16 client area.
  EXPECT_EQ(inner->GetBoundsRect(), Rect(0, 0, 148, 16));
  // The lookup finds "Progress" from "progress", so names are matched without regard to case.
  EXPECT_EQ(FBar->FindContainer("progress"), container);
  panel->SetVisible(false);
  // Hiding the panel hides its container too.
  EXPECT_FALSE(container->GetVisible());
  panel->SetVisible(true);
  style->SetAlignControl(false);
  // With AlignControl off, the bounds set here, 20 × 5 at (5, 5), survive a repaint.
  inner->SetBounds(5, 5, 20, 5);
  Repaint(FBar);
  EXPECT_EQ(inner->GetBoundsRect(), Rect(5, 5, 25, 10)) << "left where it is";
}

TEST_F(PanelStyles, FreeingTheContainerLeavesThePanelWithoutAStyle) {
  TzmStatusBarPanel* panel = AddPanel(FBar, "TzmStatusBarContainerPanelStyle");
  auto* container = New<TzmStatusBarContainerControl>(FForm);
  container->SetParent(FBar);
  static_cast<TzmStatusBarContainerPanelStyle*>(panel->GetPanelStyle())->SetContainer(container);
  Free(container);
  // Freeing the container removes the panel's whole style, not just the style's link to the
  // container.
  EXPECT_EQ(panel->GetPanelStyle(), nullptr);
}

TEST_F(PanelStyles, ReplacingTheStyleFreesItsContainer) {
  TzmStatusBarPanel* panel = AddPanel(FBar, "TzmStatusBarContainerPanelStyle");
  auto* container = New<TzmStatusBarContainerControl>(FForm);
  container->SetParent(FBar);
  static_cast<TzmStatusBarContainerPanelStyle*>(panel->GetPanelStyle())->SetContainer(container);
  TAliveToken alive = container->AliveToken();
  // Changing the style class frees the old style's container, which the token reports as no longer
  // alive.
  panel->SetPanelStyleClassName("TzmStatusBarTextPanelStyle");
  EXPECT_FALSE(alive);
}

TEST_F(PanelStyles, AContainerOutlivesABarThatIsFreed) {
  TzmStatusBarPanel* panel = AddPanel(FBar, "TzmStatusBarContainerPanelStyle");
  auto* container = New<TzmStatusBarContainerControl>(FForm);
  container->SetParent(FBar);
  static_cast<TzmStatusBarContainerPanelStyle*>(panel->GetPanelStyle())->SetContainer(container);
  TAliveToken alive = container->AliveToken();
  // The container belongs to the form, so freeing the bar leaves it alive, with its link to the
  // style cleared.
  Free(FBar);
  FBar = nullptr;
  ASSERT_TRUE(alive) << "its owner frees it";
  EXPECT_EQ(container->GetPanelStyle(), nullptr);
}

// Where a click lands on the bar while an edit on the form refuses to be left.
enum class TBarPress {
  AContainersControl,    // the control of a container panel, which takes the focus
  ADoubleClick,          // two clicks there within the double-click time
  ARightClick,           // the right button there
  ATextPanel,            // a text panel of the bar, which takes no focus
};

struct TBarPressCase {
  // Name is what the test output prints for the case.
  const char* Name;
  TBarPress Press;
  // Refusals lists the exception messages expected from the edit, and Log the press events
  // expected, in order.
  std::vector<String> Refusals;
  std::vector<std::string> Log;
  friend void PrintTo(const TBarPressCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }
};

class BarPressRefused : public PanelStyles, public ::testing::WithParamInterface<TBarPressCase> {};

// A press on the container's control asks the edit for the focus once, and the refusal stops it
// there: neither it nor its release reaches the control's events. A text panel asks for no focus:
// its click is the bar's, and the edit keeps the focus unasked.
TEST_P(BarPressRefused, StopsThereWhenTheFocusIsRefused) {
  TzmStatusBarPanel* panel = AddPanel(FBar, "TzmStatusBarContainerPanelStyle");
  panel->SetWidth(150);
  AddPanel(FBar);
  auto* container = New<TzmStatusBarContainerControl>(FForm);
  container->SetParent(FBar);
  static_cast<TzmStatusBarContainerPanelStyle*>(panel->GetPanelStyle())->SetContainer(container);
  auto* edit = New<TEdit>(FForm);
  edit->SetBounds(10, 10, 100, 21);
  edit->SetParent(FForm);
  Show(FForm);
  edit->SetFocus();
  Pump();
  std::vector<String> refusals;
  // The edit's refusal reaches the application as an exception, and its message is collected here.
  Application->OnException = [&](TObject*, Exception* E) { refusals.push_back(E->Message()); };
  RefuseToBeLeft(edit, "Out of range");
  std::vector<std::string> log;
  // The container's and the bar's press events are written into one log, so their relative order
  // can be checked too.
  NotePressEvents(container, "container", log);
  NotePressEvents(FBar, "bar", log);
  const TPoint inContainer = ClientCentre(container);
  switch (GetParam().Press) {
    case TBarPress::AContainersControl: Click(container, inContainer); break;
    case TBarPress::ADoubleClick: DoubleClick(container, inContainer); break;
    case TBarPress::ARightClick: Click(container, inContainer, mbRight); break;
    // x = 200 lies past the 150-pixel container panel, in the panel that follows it.
    case TBarPress::ATextPanel: Click(FBar, {200, FBar->GetHeight() / 2}); break;
  }
  // The handler captures locals, so it is removed before the checks and does not outlive them.
  Application->OnException = nullptr;
  EXPECT_EQ(refusals, GetParam().Refusals);
  EXPECT_EQ(log, GetParam().Log);
  EXPECT_TRUE(edit->Focused());
  // A refused press must not leave the mouse captured.
  EXPECT_EQ(GetCapture(), nullptr);
}

// Each container case, the double click included, expects exactly one refusal and no events. Only
// the text panel case logs the bar's down, click and up, and it expects no refusal.
INSTANTIATE_TEST_SUITE_P(
    Cases, BarPressRefused,
    ::testing::Values(TBarPressCase{"a container's control", TBarPress::AContainersControl, {"Out of range"}, {}},
                      TBarPressCase{"a double click", TBarPress::ADoubleClick, {"Out of range"}, {}},
                      TBarPressCase{"a right click", TBarPress::ARightClick, {"Out of range"}, {}},
                      TBarPressCase{"a text panel",
                                    TBarPress::ATextPanel,
                                    {},
                                    {"bar mouse down", "bar click", "bar mouse up"}}),
    TCaseNameFromDescription());

// A container as an inherited form would bring it.
class TAncestorContainer : public TzmStatusBarContainerControl {
  QJ_INLINE_CLASS(TAncestorContainer, TzmStatusBarContainerControl)
 public:
  explicit TAncestorContainer(TComponent* AOwner) : TzmStatusBarContainerControl(AOwner) {
    // The csAncestor flag makes the container look as if it came from an ancestor form.
    SetComponentStateFlag(csAncestor, true);
  }
};

TEST_F(PanelStyles, AtDesignTimeTheContainerIsMadeAndNamed) {
  FBar->SetName("StatusBar1");
  FBar->SetDesigning(true);
  TzmStatusBarPanel* panel = AddPanel(FBar, "TzmStatusBarContainerPanelStyle");
  auto* style = static_cast<TzmStatusBarContainerPanelStyle*>(panel->GetPanelStyle());
  ASSERT_NE(style->GetContainer(), nullptr);
  // A container made at design time is named after the bar, followed by Container and the panel's
  // ID.
  EXPECT_EQ(style->GetContainer()->GetName(), "StatusBar1Container" + IntToStr(panel->GetID()));
  EXPECT_EQ(style->GetContainer()->Owner(), FForm);
  EXPECT_EQ(style->GetContainer()->GetParent(), FBar);
  EXPECT_TRUE(style->CanDelete());
  // The bar is put back to run time so that the rest of the test teardown runs as usual.
  FBar->SetDesigning(false);
}

TEST_F(PanelStyles, AStyleWhoseContainerCameFromAnAncestorCannotBeDeletedAtDesignTime) {
  TzmStatusBarPanel* panel = AddPanel(FBar, "TzmStatusBarContainerPanelStyle");
  auto* style = static_cast<TzmStatusBarContainerPanelStyle*>(panel->GetPanelStyle());
  auto* container = New<TAncestorContainer>(FForm);
  container->SetParent(FBar);
  style->SetContainer(container);
  // A style whose container came from an ancestor reports that it cannot be deleted.
  EXPECT_FALSE(style->CanDelete());
  FBar->SetDesigning(true);
  // At design time, clearing the style class throws and leaves the style in place.
  EXPECT_THROW(panel->SetPanelStyleClassName(""), Exception);
  EXPECT_EQ(panel->GetPanelStyle(), style) << "kept";
  FBar->SetDesigning(false);
  panel->SetPanelStyleClassName("");
  EXPECT_EQ(panel->GetPanelStyle(), nullptr) << "at run time it goes";
}

TEST_F(PanelStyles, AssignLinksTheContainerOfTheSameName) {
  auto* source = AddStyled<TzmStatusBarContainerPanelStyle>("TzmStatusBarContainerPanelStyle");
  auto* target = AddStyled<TzmStatusBarContainerPanelStyle>("TzmStatusBarContainerPanelStyle");
  auto* container = New<TzmStatusBarContainerControl>(FForm);
  container->SetName("Gauge");
  container->SetParent(FBar);
  source->SetContainer(container);
  source->SetAlignControl(false);
  // Assign copies AlignControl, moves the container to the target and clears it from the source.
  target->Assign(source);
  EXPECT_FALSE(target->GetAlignControl());
  EXPECT_EQ(target->GetContainer(), container);
  EXPECT_EQ(source->GetContainer(), nullptr) << "a container serves one panel";
}

}  // namespace
