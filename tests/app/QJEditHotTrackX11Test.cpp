// The real editor program on an X display of its own, its lit parts with a menu open: the pointer
// lights the favourites combo's frame and lets it go again; a menu opened by a right click on the
// channel header, or by Shift+F10 over the pointer resting on the channel header, leaves nothing lit
// beside it, and once it closed the pointer lights the combo again. Screenshots of each step go to
// QJ_E2E_SHOT_DIR when it is set.
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/UChannelEditor.h"
#include "editors/qvImageComboBox.h"
#include "grid/qvGridTableView.h"
#include "lookandfeel/qvLookAndFeels.h"
#include "platform/rtl/FileTestSupport.h"
#include "support/CaseNames.h"
#include "support/EditorProgram.h"
#include "support/MeasuredEditor.h"
#include "support/PixelProbe.h"
#include "support/XDisplay.h"
#include "support/XDisplayScreen.h"

namespace {

// Where the parts the test points at lie on the screen: the same window built on the headless
// screen.
struct THotTrackLayout {
  TRect Window;
  TPoint ChannelTab;
  TRect Tabs;
  // The channel grid's rows (empty), its header row, a point on its first header cell where
  // Shift+F10 opens the grid's menu (at the grid's top left corner) and one on its last cell.
  TPoint ChannelRows;
  TRect ChannelHeader;
  TPoint UnderTheKeyboardMenu, LastHeaderCell;
  TRect FavoriteCombo;
};

TRect ControlOnScreen(TControl* AControl) {
  const TPoint origin = AControl->ClientToScreen({0, 0});
  return TRect{origin.X, origin.Y, origin.X + AControl->GetWidth(), origin.Y + AControl->GetHeight()};
}

THotTrackLayout MeasureHotTrackLayout(const String& folder) {
  THotTrackLayout layout;
  TMeasuredEditor measured(folder);
  TfrmChannelEdit* form = measured.Form;
  layout.Window = form->GetBoundsRect();
  TqvPageControl* pages = form->GetPageControl();
  const TRect channelTab = TabOnScreen(pages, 1);
  layout.ChannelTab = RectCentre(channelTab);
  const TRect satelliteTab = TabOnScreen(pages, 0);
  layout.Tabs = TRect{satelliteTab.Left, satelliteTab.Top, channelTab.Right, channelTab.Bottom};
  pages->SetActivePage(form->GetSheet(1));
  Application->ProcessMessages();
  TqvGridTableView* channels = form->GetTableViews().tvChanTable;
  channels->GetViewInfo()->Recalculate();
  TqvGridSite* site = channels->GetSite();
  const TRect rows = ControlOnScreen(site);
  TqvGridHeaderViewInfo* header = channels->GetViewInfo()->GetHeaderViewInfo();
  const TRect headerRow = header->GetBounds();
  layout.ChannelHeader = TRect{rows.Left, rows.Top + headerRow.Top, rows.Right, rows.Top + headerRow.Bottom};
  layout.ChannelRows = {rows.Left + rows.Width() / 2, rows.Top + rows.Height() / 2};
  layout.UnderTheKeyboardMenu = {rows.Left + 30, (layout.ChannelHeader.Top + layout.ChannelHeader.Bottom) / 2};
  const TRect last = header->GetItem(header->GetCount() - 1)->GetBounds();
  layout.LastHeaderCell = {rows.Left + std::min(last.Left + 10, rows.Width() - 20), layout.UnderTheKeyboardMenu.Y};
  layout.FavoriteCombo = ControlOnScreen(form->GetFavoriteCombo());
  return layout;
}

// How the menu opens over the channel header.
enum class TMenuOpening { RightClickOnTheHeader, ShiftF10OverTheRestingPointer };

struct TLitBesideMenuCase {
  const char* Name;
  TMenuOpening Opening;
  int Display;
};

void PrintTo(const TLitBesideMenuCase& c, std::ostream* os) { *os << c.Name; }

class QJEditHotTrack : public ::testing::TestWithParam<TLitBesideMenuCase> {
 protected:
  void SetUp() override { QJ_NEEDS_PROGRAMS("Xvfb", "xdotool"); }

  void Start() {
    Layout = MeasureHotTrackLayout(Folder.Path());
    FServer.emplace();
    ASSERT_TRUE(FServer->Start(GetParam().Display, "1280x800x24")) << "Xvfb did not start";
    FScreen.emplace(FServer->Display());
    ASSERT_TRUE(FScreen->Ok());
    FEditor.emplace(Folder.Path(), FServer->Display());
    Window = WaitForMainWindow();
    ASSERT_FALSE(Window.empty()) << "the main window did not show";
    ASSERT_TRUE(FocusWindow(Window));
  }

  std::vector<uint32_t> Pixels(const TRect& r) { return AreaPixels(*FScreen, r); }
  bool Still(const TRect& r, std::vector<uint32_t>& last) { return WaitUntilStill(*FScreen, r, last); }
  bool PointAt(TPoint p) { return XDoRun("mousemove " + XPos(p)); }

  // The channel page shows: the tab is clicked until the header row changed and holds still.
  bool ShowTheChannelPage() {
    std::vector<uint32_t> before, after;
    if (!Still(Layout.ChannelHeader, before)) return false;
    return WaitFor([&] { return XClick(Layout.ChannelTab) && Still(Layout.ChannelHeader, after) && after != before; });
  }

  void SaveShot(const char* name) {
    const char* dir = std::getenv("QJ_E2E_SHOT_DIR");
    if (!dir) return;
    const TRect r = Layout.Window;
    const std::vector<uint32_t> pixels = Pixels(r);
    std::ofstream out(std::string(dir) + "/" + name + ".ppm", std::ios::binary);
    out << "P6\n" << r.Width() << " " << r.Height() << "\n255\n";
    for (uint32_t p : pixels) out << char(p >> 16) << char(p >> 8) << char(p);
  }

  TTempFolder Folder;
  THotTrackLayout Layout;
  std::string Window;

 private:
  TEnvScope FSettingsHome{"XDG_CONFIG_HOME", Folder.Path()};
  std::optional<TXvfbServer> FServer;
  std::optional<TXScreenReader> FScreen;
  std::optional<TEditorProcess> FEditor;
};

// The pointer lights the combo's frame, goes to the channel header, and a menu opens over it there:
// the combo and the page tabs show plain beside the menu, and after it the pointer lights the combo
// again and lets it go.
TEST_P(QJEditHotTrack, NothingStaysLitBesideTheMenu) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(ShowTheChannelPage()) << "the channel page did not show";
  ASSERT_TRUE(XClick(Layout.ChannelRows)) << "the channel grid takes the keyboard";
  std::vector<uint32_t> plainCombo, plainTabs, litCombo;
  ASSERT_TRUE(Still(Layout.FavoriteCombo, plainCombo) && Still(Layout.Tabs, plainTabs));
  auto lightTheCombo = [&] {
    return PointAt(RectCentre(Layout.FavoriteCombo)) &&
           WaitFor([&] { return Still(Layout.FavoriteCombo, litCombo) && litCombo != plainCombo; });
  };
  ASSERT_TRUE(lightTheCombo()) << "the pointer lights the combo's frame";
  const bool byKeyboard = GetParam().Opening == TMenuOpening::ShiftF10OverTheRestingPointer;
  const TPoint rest = byKeyboard ? Layout.UnderTheKeyboardMenu : Layout.LastHeaderCell;
  ASSERT_TRUE(PointAt(rest) && WaitFor([&] { return Pixels(Layout.FavoriteCombo) == plainCombo; }))
      << "the combo goes plain as the pointer leaves it";
  const TRect menuCorner{rest.X + 4, rest.Y + 4, rest.X + 60, rest.Y + 30};
  std::vector<uint32_t> beneathTheMenu;
  ASSERT_TRUE(Still(menuCorner, beneathTheMenu));
  ASSERT_TRUE(XDoRun(byKeyboard ? "key shift+F10" : "click 3"));
  ASSERT_TRUE(WaitFor([&] { return Pixels(menuCorner) != beneathTheMenu; })) << "the menu opens over the pointer";
  std::vector<uint32_t> combo, tabs;
  EXPECT_TRUE(Still(Layout.FavoriteCombo, combo) && combo == plainCombo) << "the combo stays lit beside the menu";
  EXPECT_TRUE(Still(Layout.Tabs, tabs) && tabs == plainTabs) << "a page tab stays lit beside the menu";
  SaveShot(byKeyboard ? "hot-track-keyboard-menu" : "hot-track-header-menu");
  ASSERT_TRUE(XDoRun("key Escape"));
  ASSERT_TRUE(WaitFor([&] { return Pixels(menuCorner) == beneathTheMenu; })) << "the menu closes";
  EXPECT_TRUE(lightTheCombo()) << "the pointer lights the combo again";
  EXPECT_TRUE(PointAt(Layout.ChannelRows) && WaitFor([&] { return Pixels(Layout.FavoriteCombo) == plainCombo; }))
      << "and lets it go again";
}

INSTANTIATE_TEST_SUITE_P(
    Menus, QJEditHotTrack,
    ::testing::Values(TLitBesideMenuCase{"a right click on the channel header", TMenuOpening::RightClickOnTheHeader,
                                         286},
                      TLitBesideMenuCase{"Shift+F10 over the resting pointer",
                                         TMenuOpening::ShiftF10OverTheRestingPointer, 291}),
    TCaseNameFromDescription());

}  // namespace
