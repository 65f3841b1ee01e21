// The real editor program on an X display of its own: started in a temporary folder, it opens a
// sample through File Open by keyboard, edits a channel name in place, switches to radio, saves,
// and opens its settings dialog; the saved bytes are those of the edited sample rebuilt from its
// views. It downloads from a fake receiver, edits a channel and uploads: the receiver gets the
// edited image. It edits channels and a favourite group by mouse and keyboard (a PID in place,
// a reorder by dragging, a delete, an add; channels dragged into a group, reordered there and one
// deleted), saves, opens the image again and compares. On a full image its channel grid takes
// input after a mode switch hid the focused channel. The window manager's close request during a
// transfer cancels it before the window closes, and during the settings dialog only brings the
// dialog forward; an upload to a slow but steady reader completes. Under openbox: a name typed
// without Enter is asked about and saved when Exit, File Close or Alt+F4 ends the image, the
// cells take typing after Alt+F4's question was cancelled, the window closed maximised starts
// maximised again, and every kind of dialog is the modal dialog of the window it stands on, with
// the keyboard, ended by the window manager as by its own close box; the settings dialog's refusal
// box takes the mouse (with and without a window manager); the question whether to replace a file
// draws its close box disabled and refuses the close; the settings dialog and its refusal stay
// above another program's window while a file dialog goes behind it with the editor and comes
// back above it, the refusal box dropping its focus rectangle while the other program is active;
// Tab and Shift+Tab round both pages, every stop showing the keyboard focus while it holds the
// keyboard only, a grid also when Shift+Tab comes back after Tab out of its cell editor; a lit
// page tab goes plain once the pointer leaves it upwards, straight out or across the menu bar, and
// for a menu the keyboard opened away from it; the menus light no line and let go of the item the
// pointer left; a right click at a column border of the header opens the header's menu; a refused
// cell left by a click on another row or on a page tab asks once.
// Screenshots of each step go to QJ_E2E_SHOT_DIR when it is set.
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "app/SampleImage.h"
#include "app/UChannelEditor.h"
#include "app/UConfig.h"
#include "app/UTransport.h"
#include "editors/qvImageComboBox.h"
#include "grid/qvGridTableView.h"
#include "lookandfeel/qvLookAndFeels.h"
#include "pagecontrol/qvPC.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/net/LoopbackServer.h"
#include "platform/os/WinMenus.h"
#include "platform/rtl/FileTestSupport.h"
#include "platform/rtl/Registry.h"
#include "statusbar/zmStatusBar.h"
#include "support/CaseNames.h"
#include "support/EditorProgram.h"
#include "support/MeasuredEditor.h"
#include "support/ImageViewsFixture.h"
#include "support/IdleScript.h"
#include "support/WindowParts.h"
#include "support/PixelProbe.h"
#include "support/ReceiverBytes.h"
#include "support/XDisplay.h"
#include "support/XDisplayScreen.h"

namespace {

constexpr uint32_t kSilver = 0xC0C0C0;

// A menu of the menu bar: its title, and its items (lines included) where its open menu shows
// them, together in one box.
struct TMenuLayout {
  TPoint Bar;
  std::vector<TPoint> Items;
  TRect ItemsBox;
};

// A message box's buttons and close box from its window's top left corner, and the close box's
// pixels as the box draws them while it is active.
struct TBoxLayout {
  std::vector<TPoint> Buttons;
  TRect CloseBox;
  std::vector<uint32_t> CloseBoxPixels;
};

// Where the editor's parts lie on the screen: the same window built on the headless screen
// (the placement and the metrics are the program's own, whatever the backend).
struct TEditorLayout {
  TPoint ChannelTab, TVPanel, RadioPanel, FirstChannelName;
  // The page tabs "Channel Edit" and "SAT & TP Edit".
  TRect ChannelTabRect, SatelliteTabRect;
  // The settings dialog's buttons, from its window's top left corner.
  TPoint CloseButtonOffset, ApplyButtonOffset;
  // The name cells of the first channel rows and the left ends of their number cells, the video
  // PID cell of the second (its left end: the column passes the window's width), the name cells of
  // the first favourite rows and the favourites combo.
  TPoint ChannelNames[6], ChannelRowStarts[6], SecondChannelVideo, FavoriteNames[3], FavoriteCombo;
  TRect FavoriteGrid;
  // The border between the Satellite and the Transponder cells of the channel header, half-way
  // down.
  TPoint ChannelHeaderBorder;
  // The File menu (File Save As .. is its item 5) and the Transport menu (SETTOP IP Config, a
  // line, Transfer To PC, Transfer To SETTOP).
  TMenuLayout File, Transport;
  // Transponder Add, the first item of the transponder view's popup menu as Shift+F10 opens it.
  TPoint TransponderAddItem;
  TRect Window, StatusText;
  // The transfer dialog's close box and copy animation, from its window's top left corner.
  TPoint TransferCloseBox;
  TRect TransferAnimation;
  // The settings dialog's refusal of a port (OK), and the file dialog's question whether to replace
  // the sample (Yes, No).
  TBoxLayout RefusalBox, ReplaceQuestion;
};


// A cell of a view laid out with its records, on the screen.
TRect CellOnScreen(TqvGridTableView* view, Integer row, Integer column) {
  view->GetViewInfo()->Recalculate();
  TqvCustomGridRecordViewInfo* record = view->GetViewInfo()->GetRecordsViewInfo()->GetRecordViewInfo(row);
  TqvGridTableDataCellViewInfo* cell = record ? record->GetCellViewInfoByItem(view->GetColumn(column)) : nullptr;
  if (!cell) return {};
  const TRect& r = cell->GetBounds();
  const TPoint origin = view->GetSite()->ClientToScreen({0, 0});
  return TRect{origin.X + r.Left, origin.Y + r.Top, origin.X + r.Right, origin.Y + r.Bottom};
}

TPoint CellCentre(TqvGridTableView* view, Integer row, Integer column) {
  return RectCentre(CellOnScreen(view, row, column));
}

void MeasureRows(TfrmChannelEdit* form, TEditorLayout& layout) {
  TqvGridTableView* channels = form->GetTableViews().tvChanTable;
  channels->GetDataController()->SetRecordCount(8);
  TqvGridTableView* favorites = form->GetTableViews().tvFavTV;
  favorites->GetDataController()->SetRecordCount(3);
  Application->ProcessMessages();
  layout.FirstChannelName = CellCentre(channels, 0, ChanColumn::CH_NAME);
  for (Integer i = 0; i < 6; ++i) {
    layout.ChannelNames[i] = CellCentre(channels, i, ChanColumn::CH_NAME);
    const TRect number = CellOnScreen(channels, i, ChanColumn::CH_SEQ);
    layout.ChannelRowStarts[i] = {number.Left + 3, (number.Top + number.Bottom) / 2};
  }
  const TRect satellite =
      channels->GetViewInfo()->GetHeaderViewInfo()->FindItem(channels->GetColumn(ChanColumn::CH_SATNO))->GetBounds();
  layout.ChannelHeaderBorder = channels->GetSite()->ClientToScreen({satellite.Right, (satellite.Top + satellite.Bottom) / 2});
  const TRect video = CellOnScreen(channels, 1, ChanColumn::CH_VIDEO);
  layout.SecondChannelVideo = {video.Left + 8, (video.Top + video.Bottom) / 2};
  for (Integer i = 0; i < 3; ++i) layout.FavoriteNames[i] = CellCentre(favorites, i, FavColumn::Name);
  TControl* combo = form->GetFavoriteCombo();
  layout.FavoriteCombo = combo->ClientToScreen({combo->GetWidth() / 2, combo->GetHeight() / 2});
  TControl* grid = static_cast<TControl*>(form->FindComponent("tvFavorite"));
  const TPoint origin = grid->ClientToScreen({0, 0});
  layout.FavoriteGrid = TRect{origin.X, origin.Y, origin.X + grid->GetWidth(), origin.Y + grid->GetHeight()};
}

void MeasureTransferDialog(TfrmChannelEdit* form, TEditorLayout& layout) {
  auto* dialog = New<TfrmTransport>(nullptr, DefaultSTBAddr(), *form, TfrmTransport::TDirection::ToPC);
  dialog->Show();
  const TRect window = dialog->GetBoundsRect();
  const TPoint closeBox = RectCentre(CloseBoxOf(dialog->GetHandle()));
  layout.TransferCloseBox = {closeBox.X - window.Left, closeBox.Y - window.Top};
  TAnimate* animation = dialog->GetAnimation();
  const TPoint at = animation->ClientToScreen({0, 0});
  layout.TransferAnimation = TRect{at.X - window.Left, at.Y - window.Top, at.X - window.Left + animation->GetWidth(),
                                   at.Y - window.Top + animation->GetHeight()};
  Free(dialog);
}

// Opens the menu on the headless screen and reads where its items show.
TMenuLayout MeasureMenu(TfrmChannelEdit* form, UINT index) {
  TMenuLayout layout;
  RECT bar{};
  GetMenuItemRect(form->GetHandle(), form->GetMainMenu()->GetHandle(), index, &bar);
  layout.Bar = RectCentre(bar);
  HMENU menu = form->GetMainMenu()->GetItems()->GetItem(Integer(index))->GetHandle();
  RunWhenIdle({[&] {
    for (int pos = 0; pos < GetMenuItemCount(menu); ++pos) {
      RECT item{};
      GetMenuItemRect(nullptr, menu, UINT(pos), &item);
      layout.Items.push_back(RectCentre(item));
      if (pos == 0) layout.ItemsBox = TRect{item.Left, item.Top, item.Right, item.Top};
      layout.ItemsBox.Bottom = item.Bottom;
    }
    Headless::PressKey(VK_ESCAPE);
  }, [] { Headless::PressKey(VK_ESCAPE); }});
  Headless::Click(layout.Bar.X, layout.Bar.Y);
  Application->ProcessMessages();
  Headless::SetIdleHandler(nullptr);
  return layout;
}

// Shows the message box on the headless screen over its owner and reads where its parts show.
TBoxLayout MeasureBox(HWND owner, const String& text, const String& caption, UINT flags, int buttons) {
  TBoxLayout layout;
  OnceIdle([&] {
    HWND box = GetActiveWindow();
    RECT window;
    GetWindowRect(box, &window);
    for (int i = 0; i < buttons; ++i) {
      const TPoint c = MessageBoxButtonCentre(box, i, buttons);
      layout.Buttons.push_back({c.X - window.Left, c.Y - window.Top});
    }
    const TRect closeBox = CloseBoxOf(box);
    layout.CloseBox = TRect{closeBox.Left - window.Left, closeBox.Top - window.Top, closeBox.Right - window.Left,
                            closeBox.Bottom - window.Top};
    const TSurface& surface = *Headless::WindowSurface(box);
    for (Integer y = layout.CloseBox.Top; y < layout.CloseBox.Bottom; ++y)
      for (Integer x = layout.CloseBox.Left; x < layout.CloseBox.Right; ++x)
        layout.CloseBoxPixels.push_back(surface.Pixels[size_t(y * surface.Width + x)] & 0xFFFFFF);
    Headless::PressKey(VK_RETURN);
  });
  MessageBox(owner, text.c_str(), caption.c_str(), flags);
  Headless::SetIdleHandler(nullptr);
  return layout;
}

// The settings dialog's buttons, and the refusal of a port over it.
void MeasureSettingsDialog(TEditorLayout& layout) {
  TSTBAddr settings = DefaultSTBAddr();
  auto* dialog = New<TfrmConfig>(nullptr, settings);
  dialog->Show();
  auto offset = [&](TControl* c) {
    const TPoint p = c->ClientToScreen({c->GetWidth() / 2, c->GetHeight() / 2});
    return TPoint{p.X - dialog->GetLeft(), p.Y - dialog->GetTop()};
  };
  layout.CloseButtonOffset = offset(dialog->GetCloseButton());
  layout.ApplyButtonOffset = offset(dialog->GetApplyButton());
  layout.RefusalBox =
      MeasureBox(dialog->GetHandle(), ReceiverPortRefusal("99999"), ChannelEditorTexts::AppTitle, MB_OK | MB_ICONHAND, 1);
  Free(dialog);
}

// Where the transponder view's popup menu shows its first item when Shift+F10 opens it from the
// keyboard, on the page of the satellites and transponders.
TPoint MeasureTransponderMenu(TfrmChannelEdit* form) {
  auto* menu = static_cast<TPopupMenu*>(form->FindComponent("TPopup"));
  form->GetTableViews().tvTPTable->GetSite()->SetFocus();
  TPoint item;
  Headless::SetIdleHandler([&] {
    RECT r;
    if (!GetMenuItemRect(nullptr, menu->GetHandle(), 0, &r)) return;
    item = RectCentre(r);
    Headless::PressKey(VK_ESCAPE);
  });
  Headless::PressKey(VK_F10, ksShift);
  Application->ProcessMessages();
  Headless::SetIdleHandler(nullptr);
  return item;
}

TEditorLayout MeasureLayout(const String& folder) {
  TEditorLayout layout;
  TMeasuredEditor measured(folder);
  TfrmChannelEdit* form = measured.Form;
  layout.Window = form->GetBoundsRect();
  TqvPageControl* pages = form->GetPageControl();
  for (Integer x = 0; x < pages->GetWidth(); ++x)
    if (pages->GetTabAt(x, 8) == 1) {
      layout.ChannelTab = pages->ClientToScreen({x + 20, 8});
      break;
    }
  layout.TransponderAddItem = MeasureTransponderMenu(form);
  pages->SetActivePage(form->GetSheet(1));
  layout.ChannelTabRect = TabOnScreen(pages, 1);
  layout.SatelliteTabRect = TabOnScreen(pages, 0);
  // Beside the caption, not on it.
  auto plain = [](TControl* c) { return c->ClientToScreen({8, c->GetHeight() / 2}); };
  MeasureRows(form, layout);
  layout.TVPanel = plain(form->GetTVPanel());
  layout.RadioPanel = plain(form->GetRadioPanel());
  layout.File = MeasureMenu(form, 0);
  layout.Transport = MeasureMenu(form, 1);
  TzmStatusBar* bar = form->GetStatusBar();
  const TPoint barOrigin = bar->ClientToScreen({0, 0});
  layout.StatusText = TRect{barOrigin.X + 220, barOrigin.Y + 5, barOrigin.X + 400, barOrigin.Y + bar->GetHeight() - 5};
  MeasureSettingsDialog(layout);
  const String replace = Format("%s already exists.\nDo you want to replace it?", {folder + "/sample.img"});
  layout.ReplaceQuestion = MeasureBox(form->GetHandle(), replace, MessageDlgCaption(mtWarning),
                                      MessageDlgFlags(mtWarning, mbYesNo), 2);
  MeasureTransferDialog(form, layout);
  return layout;
}

// A point of a window given from its top left corner, on the screen.
TPoint Beside(const TRect& ABounds, TPoint AOffset) { return {ABounds.Left + AOffset.X, ABounds.Top + AOffset.Y}; }

// Where a window stands on the screen.
TRect XWindowBounds(const std::string& window) {
  const std::string geometry = XDoOutput("getwindowgeometry --shell " + window);
  auto value = [&](const char* key) {
    const size_t at = geometry.find(std::string(key) + "=");
    return at == std::string::npos ? 0 : Integer(std::atoi(geometry.c_str() + at + std::strlen(key) + 1));
  };
  const Integer x = value("X"), y = value("Y");
  return TRect{x, y, x + value("WIDTH"), y + value("HEIGHT")};
}

// Some visible window has the title (an extended regular expression).
bool WindowShows(const std::string& title) {
  return !XDoOutput("search --onlyvisible --name '" + title + "'").empty();
}

// The titles of the settings dialog and of the transfer dialog (it keeps the title it was made with).
constexpr const char* kSettingsDialog = "^SETTOP Config Setting$";
constexpr const char* kTransferDialogs = "^(frmTransport|Transfer to PC|Transfer to SETTOP)$";
// The title of the editor's own boxes: its questions and its refusals (the application's).
constexpr const char* kApplicationBoxes = "^QJ Editor v2.1$";

// The area of a name cell's text.
TRect TextAround(TPoint cell) { return TRect{cell.X - 40, cell.Y - 4, cell.X + 40, cell.Y + 4}; }

// Edits a cell in place: a double-click on the cell focuses its row and allows editing, F2 opens
// the editor; the keys, the text, Return. The editor takes them in the order the server has them.
bool EditCellInPlace(TPoint cell, const std::string& keys, const std::string& text) {
  return XDoRun("mousemove " + XPos(cell) + " click --repeat 2 --delay 40 1") && XDoRun("key F2") &&
         XDoRun("key " + keys) && XDoRun("type --delay 20 '" + text + "'") && XDoRun("key Return");
}

// Presses the left button at one point, moves out of the drag square and on to the other point,
// and releases the button there.
bool XDrag(TPoint from, TPoint to) {
  return XDoRun("mousemove " + XPos(from) + " mousedown 1") &&
         XDoRun("mousemove " + XPos({from.X, from.Y + 6}) + " mousemove " + XPos({from.X, from.Y + 10})) &&
         XDoRun("mousemove " + XPos(to) + " mousemove " + XPos({to.X + 3, to.Y})) && XDoRun("mouseup 1");
}

// A system colour as the screen reader gives it, 0x00RRGGBB.
uint32_t ScreenColour(TColor colour) { return PixelOfColor(ColorToRGB(colour)); }

// The sample image the seed makes, the same for the same seed.
TDBImage SampleOfSeed(int seed, TSampleSize size = TSampleSize::Small) {
  TDBImage image;
  BuildSampleImage(image, seed, size);
  return image;
}

String FirstTVName(const TDBImage& image) { return image.Channel(image.OrderList(true).front()).Name; }

// What a save or an upload writes: the sample rebuilt from its views, the first TV channel named anew.
TDBImage RebuiltWithFirstName(const TDBImage& sample, const String& name) {
  TDBImage rebuilt = sample;
  TImageViewsFixture views;
  views.Load(sample);
  views.Channels->SetValue(0, ChanColumn::CH_NAME, name);
  RebuildImage(rebuilt, views.Views());
  return rebuilt;
}

// How long closing the transfer dialog took: from the start of the close box's click (or the
// Escape key) and from the input tool's return (the button released, the key up) to the dialog
// gone; -1 when it did not go.
struct TClosingTime {
  long long FromInput = -1, FromRelease = -1;
};

// What differs between the tests' editors.
struct TEditorStart {
  int Display = 0;                   // the first X display number to try
  std::string Answers{};             // the message boxes' answers, one after another (none: the boxes show)
  std::string Files = "sample.img";  // the file dialogs' answers, separated by ';'
  bool WindowManager = false;        // openbox manages the windows
};

// The stage of a test: a temporary folder that is the editor's working folder and its settings
// home, where a test puts a sample image or the address of a fake receiver; the editor's parts
// measured on the headless screen; an X server of the test's own with a reader of its screen; the
// editor program on it, and what the user sees and does there. The pieces go in the reverse order
// they came in: the editor first, the receiver after the server.
class QJEditProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    QJ_NEEDS_PROGRAMS("Xvfb", "xdotool");
  }

  // ---------------------------------------------------------------- setting the stage

  String SampleFile() const { return Folder.File("sample.img"); }
  // The image File Open is answered with by default.
  bool WriteSample(const TDBImage& image) { return WriteImageFile(SampleFile(), image); }

  // A fake receiver on loopback, the one config.ini names.
  template <class TReceiver, class... TArgs>
  TReceiver& StartReceiver(TArgs&&... args) {
    auto receiver = std::make_shared<TReceiver>(std::forward<TArgs>(args)...);
    std::ofstream(Folder.File("config.ini")) << "[SETTOPINFO]\nADDR=127.0.0.1\nPORT=" << receiver->Port() << "\n";
    FReceiver = receiver;
    return *receiver;
  }

  // Measures the editor's parts, then starts the display and the editor.
  void Start(const TEditorStart& start) {
    Layout = MeasureLayout(Folder.Path());
    ASSERT_NO_FATAL_FAILURE(StartDisplay(start.Display, start.WindowManager));
    ASSERT_NO_FATAL_FAILURE(StartEditor(start.Answers, start.Files));
  }
  // An Xvfb server from the display number on, openbox on it when asked, and a reader of its screen.
  void StartDisplay(int display, bool windowManager = false) {
    FServer.emplace();
    ASSERT_TRUE(FServer->Start(display, "1280x800x24")) << "Xvfb did not start";
    if (windowManager) {
      FManager.emplace();
      ASSERT_TRUE(FManager->Start()) << "openbox did not take the screen over";
    }
    FScreen.emplace(FServer->Display());
    ASSERT_TRUE(FScreen->Ok());
  }
  // The editor on the display, until its main window shows (visible, under a window manager).
  void StartEditor(const std::string& answers = "", const std::string& files = "sample.img") {
    FEditor.emplace(Folder.Path(), FServer->Display(), answers, files);
    Window = FManager ? WaitForVisibleWindow("^QJ Editor v2.3$") : WaitForMainWindow();
    ASSERT_FALSE(Window.empty()) << "the main window did not show";
  }

  const TXvfbServer& Server() const { return *FServer; }
  TXScreenReader& Screen() { return *FScreen; }
  TEditorProcess& Editor() { return *FEditor; }
  // A connection of the test's own to the display, as a task bar has one.
  TXWindowManagerClient& Desktop() {
    if (!FDesktop) FDesktop.emplace(FServer->Display());
    return *FDesktop;
  }
  uint64_t MainWindowId() const { return std::stoull(Window); }

  // ---------------------------------------------------------------- what the user sees

  std::vector<uint32_t> AreaPixels(const TRect& r) { return ::AreaPixels(*FScreen, r); }

  // Some pixel of the area is dark: text was drawn there.
  bool HasText(const TRect& r) {
    for (uint32_t p : AreaPixels(r))
      if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 200) return true;
    return false;
  }
  // The status panel names an open image (or the receiver it came from).
  bool StatusNamesAnImage() { return HasText(Layout.StatusText); }
  // The TV or the radio panel shows pressed.
  bool PanelSelected(TPoint panel) { return FScreen->Pixel(panel.X, panel.Y) == kSilver; }

  bool WaitUntilStill(const TRect& r, std::vector<uint32_t>& last) { return ::WaitUntilStill(*FScreen, r, last); }

  // What the message boxes said, one after another.
  std::string BoxesLog() const { return ReadWholeFile(Folder.File("boxes.log")); }
  bool BoxSaid(const std::string& text) const { return BoxesLog().find(text) != std::string::npos; }
  bool NoBoxShown() const { return !std::ifstream(Folder.File("boxes.log")).good(); }

  // The window manager has the window as the modal dialog of the window it stands on (by default
  // the main window), of one size, and it has the keyboard.
  ::testing::AssertionResult IsADialogWithTheKeys(const std::string& dialog, uint64_t standsOn) {
    const uint64_t id = std::stoull(dialog);
    TXWindowManagerClient& desktop = Desktop();
    const std::vector<std::string> type = desktop.Atoms(id, "_NET_WM_WINDOW_TYPE");
    if (desktop.OverrideRedirect(id) || type != std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"})
      return ::testing::AssertionFailure() << "not a managed dialog";
    if (desktop.TransientFor(id) != standsOn)
      return ::testing::AssertionFailure() << "it stands on " << desktop.TransientFor(id);
    const std::vector<std::string> state = desktop.Atoms(id, "_NET_WM_STATE");
    if (std::find(state.begin(), state.end(), "_NET_WM_STATE_MODAL") == state.end())
      return ::testing::AssertionFailure() << "not modal";
    const TXSizeHints hints = desktop.SizeHints(id);
    const TXGeometry place = desktop.Geometry(id);
    if (hints.MinWidth != place.Width || hints.MaxWidth != place.Width || hints.MinHeight != place.Height ||
        hints.MaxHeight != place.Height)
      return ::testing::AssertionFailure() << "it can be sized";
    if (!WaitFor([&] { return desktop.Focus() == id; }))
      return ::testing::AssertionFailure() << "the keyboard is with " << desktop.Focus();
    return ::testing::AssertionSuccess();
  }
  bool MainWindowHasTheKeys() { return WaitFor([&] { return Desktop().Focus() == MainWindowId(); }); }

  // The editor's window to QJ_E2E_SHOT_DIR/<name>.ppm when that is set, or a part of the screen.
  void SaveShot(const char* name) { SaveShot(Layout.Window, name); }
  void SaveShot(const TRect& r, const char* name) {
    const char* dir = std::getenv("QJ_E2E_SHOT_DIR");
    if (!dir) return;
    const std::vector<uint32_t> pixels = AreaPixels(r);
    std::ofstream out(std::string(dir) + "/" + name + ".ppm", std::ios::binary);
    out << "P6\n" << r.Width() << " " << r.Height() << "\n255\n";
    for (uint32_t p : pixels) out << char(p >> 16) << char(p >> 8) << char(p);
  }

  // ---------------------------------------------------------------- what the user does

  // File Open by keyboard; the dialog answers.
  ::testing::AssertionResult OpenTheSample() {
    if (!FocusWindow(Window)) return ::testing::AssertionFailure() << "the main window took no focus";
    if (!XDoRun("key ctrl+o") || !WaitFor([&] { return StatusNamesAnImage(); }))
      return ::testing::AssertionFailure() << "File Open showed no image name";
    return ::testing::AssertionSuccess();
  }

  // File Open by keyboard, then the channel sheet in TV mode.
  ::testing::AssertionResult OpenOnTheChannelSheet() {
    if (::testing::AssertionResult opened = OpenTheSample(); !opened) return opened;
    // The window takes no input until the open has filled the views, and the status panel may name
    // the image before: a click in between is dropped, so the tab is clicked until the sheet shows.
    auto sheetShows = [&] { return PanelSelected(Layout.TVPanel); };
    if (!WaitFor([&] { return XClick(Layout.ChannelTab) && WaitFor(sheetShows, std::chrono::seconds(2)); }))
      return ::testing::AssertionFailure() << "the channel sheet did not show";
    return ::testing::AssertionSuccess();
  }

  // Appends to a name in place; true once the cell shows a changed name, held still.
  bool AppendToChannelName(TPoint cell, const std::string& text) {
    const TRect area = TextAround(cell);
    const std::vector<uint32_t> before = AreaPixels(area);
    std::vector<uint32_t> after;
    return EditCellInPlace(cell, "End", text) && WaitFor([&] { return WaitUntilStill(area, after) && after != before; });
  }

  // Opens a menu of the bar; true once the menu shows: the editor may take its time to open it,
  // and a click before that lands on the window beneath. What lies beneath is taken once it held
  // still for three reads in a row: a repaint of the window still under way would pass for the
  // menu.
  bool OpenMenu(const TMenuLayout& menu) {
    std::vector<uint32_t> beneath;
    const bool still = WaitUntilStill(menu.ItemsBox, beneath);
    // The window takes no input while it opens an image: a click then is dropped, and the menu is
    // clicked again when it did not show within five seconds.
    auto menuShows = [&] { return AreaPixels(menu.ItemsBox) != beneath; };
    auto openMenu = [&] { return XClick(menu.Bar) && WaitFor(menuShows, std::chrono::seconds(5)); };
    return still && WaitFor(openMenu);
  }
  // Opens a menu and clicks an item once the menu shows.
  bool ClickMenuItem(const TMenuLayout& menu, size_t item) { return OpenMenu(menu) && XClick(menu.Items.at(item)); }
  bool ClickTransportItem(size_t item) { return ClickMenuItem(Layout.Transport, item); }

  // The settings dialog from the Transport menu, until it paints: where it stands and what it shows.
  void OpenTheSettings(TRect& bounds, std::vector<uint32_t>& painted) {
    ASSERT_TRUE(ClickTransportItem(0));
    const std::string dialog = WaitForVisibleWindow(kSettingsDialog);
    ASSERT_FALSE(dialog.empty());
    bounds = XWindowBounds(dialog);
    ASSERT_TRUE(WaitUntilStill(bounds, painted)) << "the dialog paints";
  }
  TPoint SettingsCloseButton(const TRect& bounds) const { return Beside(bounds, Layout.CloseButtonOffset); }

  // The transfer dialog shows and its copy animation moves (it paints while the data move); then
  // the user closes it by its close box, or by Escape, and it goes.
  TClosingTime CloseTheMovingTransferDialog(bool byEscape, const char* shot) {
    const std::string dialog = WaitForVisibleWindow(kTransferDialogs);
    EXPECT_FALSE(dialog.empty()) << "the dialog shows";
    if (dialog.empty()) return {};
    const TRect bounds = XWindowBounds(dialog);
    const TRect& a = Layout.TransferAnimation;
    auto animation = [&] { return FScreen->Pixels(bounds.Left + a.Left, bounds.Top + a.Top, a.Width(), a.Height()); };
    const std::vector<uint32_t> frame = animation();
    EXPECT_TRUE(WaitFor([&] { return animation() != frame; })) << "the copy animation moves";
    SaveShot(shot);
    using Clock = std::chrono::steady_clock;
    const auto input = Clock::now();
    if (byEscape)
      XDoRun("key Escape");
    else
      XClick({bounds.Left + Layout.TransferCloseBox.X, bounds.Top + Layout.TransferCloseBox.Y});
    const auto released = Clock::now();
    while (WindowShows(kTransferDialogs)) {
      if (Clock::now() > input + std::chrono::seconds(20)) return {};
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto gone = Clock::now();
    auto ms = [](Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
    return {ms(gone - input), ms(gone - released)};
  }

  // The window manager's close request to the main window, as a taskbar's Close makes it: openbox
  // is asked, where it runs; else the test's connection sends the request as a manager would.
  void RequestClose() {
    TXWindowManagerClient client(FServer->Display());
    ASSERT_TRUE(client.Ok());
    if (FManager)
      client.AskToClose(std::stoull(Window));
    else
      client.SendProtocol(std::stoull(Window), "WM_DELETE_WINDOW", 0);
  }

  // Exit by its shortcut in the main window, and the program ends well.
  void ExitByKeyboard(const char* why = "") {
    ASSERT_TRUE(FocusWindow(Window)) << "the main window takes the keys";
    ASSERT_TRUE(XDoRun("key ctrl+z"));
    EXPECT_EQ(Editor().WaitExit(), 0) << why;
  }

  TTempFolder Folder;
  TEditorLayout Layout;
  std::string Window;  // the main window, as xdotool names it

 private:
  TEnvScope FSettingsHome{"XDG_CONFIG_HOME", Folder.Path()};
  std::shared_ptr<void> FReceiver;
  std::optional<TXvfbServer> FServer;
  std::optional<TXWindowManagerProcess> FManager;
  std::optional<TXScreenReader> FScreen;
  std::optional<TXWindowManagerClient> FDesktop;
  std::optional<TEditorProcess> FEditor;
};

TEST_F(QJEditProgram, OpensByKeyboardSwitchesToRadioSavesAndShowsItsSettings) {
  const TDBImage sample = SampleOfSeed(11);
  ASSERT_TRUE(WriteSample(sample));
  ASSERT_NO_FATAL_FAILURE(Start({.Display = 171}));
  // The program draws its own caption bar: the text after "QJ Editor v2.3" shows a load or a save.
  const TRect captionTail{Layout.Window.Left + 110, Layout.Window.Top + 4, Layout.Window.Left + 500,
                          Layout.Window.Top + 18};
  const std::vector<uint32_t> startCaption = AreaPixels(captionTail);
  EXPECT_TRUE(WaitFor([&] { return !StatusNamesAnImage(); })) << "the status panel starts empty";
  SaveShot("editor-start");

  // File Open by keyboard; the dialog answers with the sample.
  ASSERT_TRUE(OpenTheSample());
  EXPECT_TRUE(WaitFor([&] { return AreaPixels(captionTail) != startCaption; })) << "the caption names the image";
  const std::vector<uint32_t> loadedCaption = AreaPixels(captionTail);
  SaveShot("editor-satellites");

  // The channel sheet in TV mode, then radio.
  ASSERT_TRUE(XClick(Layout.ChannelTab));
  const bool channelSheet = WaitFor([&] { return PanelSelected(Layout.TVPanel); });
  SaveShot("editor-channels-tv");
  ASSERT_TRUE(channelSheet) << "the channel sheet shows with TV selected at " << Layout.TVPanel.X << ","
                            << Layout.TVPanel.Y << " after a click at " << Layout.ChannelTab.X << ","
                            << Layout.ChannelTab.Y;

  // The first channel's name edited in place.
  ASSERT_TRUE(AppendToChannelName(Layout.FirstChannelName, " Ed"));
  SaveShot("editor-channel-edited");
  ASSERT_TRUE(XClick(Layout.RadioPanel));
  EXPECT_TRUE(WaitFor([&] { return PanelSelected(Layout.RadioPanel) && !PanelSelected(Layout.TVPanel); }))
      << "radio selected";
  SaveShot("editor-channels-radio");

  // File Save writes the image rebuilt from the views, with the edited name.
  const TDBImage expected = RebuiltWithFirstName(sample, FirstTVName(sample) + " Ed");
  ASSERT_NE(std::memcmp(sample.Data(), expected.Data(), TDBImage::Size), 0) << "a save compacts this sample";
  ASSERT_TRUE(XDoRun("key ctrl+s"));
  EXPECT_TRUE(WaitFor([&] {
    TDBImage saved;
    return ReadImageFile(SampleFile(), saved) && std::memcmp(saved.Data(), expected.Data(), TDBImage::Size) == 0;
  })) << "the file holds the image rebuilt from the views";
  EXPECT_TRUE(WaitFor([&] { return AreaPixels(captionTail) != loadedCaption; })) << "the caption names the saved file";

  // The settings dialog from the Transport menu, closed by its button.
  TRect bounds;
  std::vector<uint32_t> painted;
  ASSERT_NO_FATAL_FAILURE(OpenTheSettings(bounds, painted));
  SaveShot("editor-settings");
  const TPoint close = SettingsCloseButton(bounds);
  ASSERT_TRUE(XClick(close));
  const bool closed = WaitFor([&] { return !WindowShows(kSettingsDialog); });
  SaveShot("editor-settings-closed");
  ASSERT_TRUE(closed) << "clicked at " << close.X << "," << close.Y;

  // Exit: nothing changed since the save, so no question.
  ASSERT_NO_FATAL_FAILURE(ExitByKeyboard());
  EXPECT_TRUE(NoBoxShown()) << "no message box was shown";
}

// Channels and a favourite group edited by mouse and keyboard, in the order a user might: every
// step waits for what it shows, and the saved file is read back.
TEST_F(QJEditProgram, EditsChannelsAndAFavouriteGroupByMouseSavesAndOpensThemAgain) {
  constexpr int kGroup = 3;
  TDBImage sample = SampleOfSeed(17);
  sample.SetFavoriteList(kGroup, true, {});
  ASSERT_TRUE(WriteSample(sample));
  const std::vector<uint16_t> s = sample.OrderList(true);
  // Both delete questions are answered OK; File Open runs twice.
  ASSERT_NO_FATAL_FAILURE(Start({.Display = 191, .Answers = "ok,ok", .Files = "sample.img;sample.img"}));
  ASSERT_TRUE(OpenOnTheChannelSheet());

  // The second channel's video PID typed in place, the view scrolled back; the first channel
  // dragged below the fourth.
  const std::vector<uint32_t> beforeEdit = AreaPixels(Layout.Window);
  ASSERT_TRUE(EditCellInPlace(Layout.SecondChannelVideo, "End BackSpace BackSpace BackSpace BackSpace", "ABC"));
  EXPECT_TRUE(WaitFor([&] { return AreaPixels(Layout.Window) != beforeEdit; }));
  SaveShot("editor-pid-edited");
  const std::vector<uint32_t> scrolled = AreaPixels(Layout.Window);
  ASSERT_TRUE(XDoRun("key Home"));
  ASSERT_TRUE(WaitFor([&] { return AreaPixels(Layout.Window) != scrolled; })) << "the view scrolled back";
  const TRect firstName = TextAround(Layout.ChannelNames[0]);
  const std::vector<uint32_t> firstBefore = AreaPixels(firstName);
  ASSERT_TRUE(XDrag(Layout.ChannelNames[0], Layout.ChannelNames[3]));
  EXPECT_TRUE(WaitFor([&] { return AreaPixels(firstName) != firstBefore; })) << "the dragged channel left the first row";
  SaveShot("editor-channels-reordered");

  // The sixth channel deleted with the Delete key (the question answered OK).
  ASSERT_TRUE(XClick(Layout.ChannelNames[5]));
  ASSERT_TRUE(XDoRun("key Delete"));
  ASSERT_TRUE(WaitFor([&] { return BoxSaid("Channel ?"); }));
  SaveShot("editor-channel-deleted");

  // Favourite group 3 chosen in its combo, filled by dragging the first three channels into it.
  ASSERT_TRUE(XClick(Layout.FavoriteCombo));
  ASSERT_TRUE(XDoRun("key Down Down Down Return"));
  for (int row = 0; row < 3; ++row) {
    ASSERT_TRUE(XDrag(Layout.ChannelNames[row], Layout.FavoriteNames[0]));
    EXPECT_TRUE(WaitFor([&] { return HasText(TextAround(Layout.FavoriteNames[row])); })) << "favourite " << row;
  }
  SaveShot("editor-favourites-filled");
  SaveShot(Layout.FavoriteGrid, "editor-favourite-group");
  // The third favourite dragged onto the first, then the second deleted.
  const TRect firstFavourite = TextAround(Layout.FavoriteNames[0]);
  const TRect thirdFavourite = TextAround(Layout.FavoriteNames[2]);
  const std::vector<uint32_t> firstBeforeMove = AreaPixels(firstFavourite);
  ASSERT_TRUE(XDrag(Layout.FavoriteNames[2], Layout.FavoriteNames[0]));
  EXPECT_TRUE(WaitFor([&] { return AreaPixels(firstFavourite) != firstBeforeMove; }))
      << "the third favourite moved to the first row";
  SaveShot("editor-favourites-reordered");
  ASSERT_TRUE(XClick(Layout.FavoriteNames[1]));
  ASSERT_TRUE(XDoRun("key Delete"));
  EXPECT_TRUE(WaitFor([&] { return !HasText(thirdFavourite); })) << "two favourites left";
  SaveShot("editor-favourite-deleted");

  // A channel added from the channel view's popup menu (the view shows its last rows then), then
  // File Save.
  const std::vector<uint32_t> beforeAdd = AreaPixels(firstName);
  ASSERT_TRUE(XDoRun("mousemove " + XPos(Layout.ChannelNames[2]) + " click 3"));
  ASSERT_TRUE(XDoRun("key Down Return"));
  EXPECT_TRUE(WaitFor([&] { return AreaPixels(firstName) != beforeAdd; })) << "the view went to the new last row";
  SaveShot("editor-channel-added");
  ASSERT_TRUE(XDoRun("key ctrl+s"));

  // The saved order: the first channel after the fourth, the sixth gone, the new one last.
  std::vector<uint16_t> order = {s[1], s[2], s[3], s[0], s[4]};
  order.insert(order.end(), s.begin() + 6, s.end());
  const std::vector<uint16_t> group = {s[3], s[2]};
  TDBImage saved;
  ASSERT_TRUE(WaitFor([&] {
    return ReadImageFile(SampleFile(), saved) && saved.OrderList(true).size() == order.size() + 1 &&
           saved.FavoriteList(kGroup, true) == group;
  })) << "the file holds the edits";
  std::vector<uint16_t> savedOrder = saved.OrderList(true);
  const uint16_t added = savedOrder.back();
  savedOrder.pop_back();
  EXPECT_EQ(savedOrder, order);
  EXPECT_EQ(std::find(order.begin(), order.end(), added), order.end()) << "a new slot";
  EXPECT_NE(saved.SlotNumber(added), 0xFFFF);
  EXPECT_EQ(saved.Channel(s[1]).VideoPid, 0x0ABC);
  EXPECT_EQ(saved.FavoriteList(kGroup, false), sample.FavoriteList(kGroup, false)) << "the radio list stays";
  SaveShot("editor-saved");

  // Opened again: the group shows its two favourites.
  ASSERT_TRUE(XDoRun("key ctrl+d"));
  ASSERT_TRUE(WaitFor([&] { return !StatusNamesAnImage(); })) << "closed";
  ASSERT_TRUE(XDoRun("key ctrl+o"));
  ASSERT_TRUE(WaitFor([&] { return StatusNamesAnImage(); })) << "opened again";
  ASSERT_TRUE(XClick(Layout.ChannelTab));
  ASSERT_TRUE(XClick(Layout.FavoriteCombo));
  ASSERT_TRUE(XDoRun("key Down Down Down Return"));
  EXPECT_TRUE(WaitFor([&] {
    return HasText(TextAround(Layout.FavoriteNames[0])) && HasText(TextAround(Layout.FavoriteNames[1])) &&
           !HasText(thirdFavourite);
  })) << "the reopened group holds two favourites";
  SaveShot("editor-favourites-reopened");

  ASSERT_NO_FATAL_FAILURE(ExitByKeyboard());
  const std::string log = BoxesLog();
  EXPECT_NE(log.find("Delete selected Channel ?"), std::string::npos) << log;
  EXPECT_NE(log.find("Delete selected Favorite ?"), std::string::npos) << log;
  EXPECT_EQ(log.find("Save it?"), std::string::npos) << "nothing changed after the save: " << log;
}

// A right click at a column border of the channel header opens the header's menu, on either side
// of the border. A question asked by a command of a grid's popup menu shows in front of the main
// window, active, and takes the keys: the popup menu handing the keyboard back must not bring the
// main window over it.
TEST_F(QJEditProgram, AQuestionFromAPopupMenuShowsInFrontAndTakesTheKeys) {
  ASSERT_TRUE(WriteSample(SampleOfSeed(19)));
  ASSERT_NO_FATAL_FAILURE(Start({.Display = 173}));
  ASSERT_TRUE(OpenOnTheChannelSheet());

  // A right click in the sizing zone at a column border of the header, on either side of it,
  // opens the header's menu, which reaches far below where the view's own two lines would end.
  for (const int side : {-3, 3}) {
    const TPoint at{Layout.ChannelHeaderBorder.X + side, Layout.ChannelHeaderBorder.Y};
    const TRect farBelow{at.X + 10, at.Y + 120, at.X + 110, at.Y + 140};
    std::vector<uint32_t> plain;
    ASSERT_TRUE(WaitUntilStill(farBelow, plain));
    ASSERT_TRUE(XDoRun("mousemove " + XPos(at) + " click 3"));
    EXPECT_TRUE(WaitFor([&] { return AreaPixels(farBelow) != plain; })) << "the header's menu, " << side << " px";
    SaveShot(side < 0 ? "editor-header-border-menu-left" : "editor-header-border-menu-right");
    ASSERT_TRUE(XDoRun("key Escape"));
    ASSERT_TRUE(WaitFor([&] { return AreaPixels(farBelow) == plain; })) << "the menu closed";
  }

  // Channel Delete from the channel view's popup menu.
  ASSERT_TRUE(XClick(Layout.ChannelNames[2]));
  ASSERT_TRUE(XDoRun("click 3"));
  ASSERT_TRUE(XDoRun("key Down Down Return"));
  const std::string box = WaitForVisibleWindow("^Warning$");
  ASSERT_FALSE(box.empty()) << "the question shows";
  const TRect bounds = XWindowBounds(box);
  const TPoint onCaption{bounds.Left + bounds.Width() * 2 / 3, bounds.Top + 6};
  const uint32_t caption = ScreenColour(clActiveCaption);
  const bool inFront = WaitFor([&] { return Screen().Pixel(onCaption.X, onCaption.Y) == caption; });
  SaveShot("editor-popup-question");
  EXPECT_TRUE(inFront) << "the question's active caption shows at " << onCaption.X << "," << onCaption.Y;

  // Escape answers the question: nothing was deleted, so Exit asks nothing.
  ASSERT_TRUE(XDoRun("key Escape"));
  EXPECT_TRUE(WaitFor([&] { return !WindowShows("^Warning$"); }));
  ExitByKeyboard();
}

// The channel grid after a switch to radio that hid its focused TV channel, on a full image:
// clicks focus, arrows move, Delete asks, an edit in place reaches the saved file, and the grid
// works again in TV mode.
TEST_F(QJEditProgram, ChannelGridTakesInputAfterAModeSwitchHidesItsFocusedChannel) {
  const TDBImage sample = SampleOfSeed(23, TSampleSize::Full);
  ASSERT_TRUE(WriteSample(sample));
  ASSERT_NO_FATAL_FAILURE(Start({.Display = 175, .Answers = "cancel"}));
  ASSERT_TRUE(OpenOnTheChannelSheet());
  const uint32_t focusColour = ScreenColour(clHighlight);
  // Only the row shows the focus.
  auto onlyFocused = [&](int row) {
    for (int i = 0; i < 6; ++i) {
      const TPoint p = Layout.ChannelRowStarts[i];
      if ((Screen().Pixel(p.X, p.Y) == focusColour) != (i == row)) return false;
    }
    return true;
  };

  ASSERT_TRUE(XClick(Layout.ChannelNames[2]));
  ASSERT_TRUE(WaitFor([&] { return onlyFocused(2); })) << "TV row 3 focused";
  ASSERT_TRUE(XClick(Layout.RadioPanel));
  ASSERT_TRUE(WaitFor([&] { return PanelSelected(Layout.RadioPanel); })) << "radio selected";
  EXPECT_TRUE(WaitFor([&] { return onlyFocused(-1); })) << "the TV channel is hidden: no row focused";
  SaveShot("editor-radio-unfocused");

  ASSERT_TRUE(XClick(Layout.ChannelNames[1]));
  EXPECT_TRUE(WaitFor([&] { return onlyFocused(1); })) << "a click focuses radio row 2";
  ASSERT_TRUE(XDoRun("key Down"));
  EXPECT_TRUE(WaitFor([&] { return onlyFocused(2); })) << "Down moves to radio row 3";
  SaveShot("editor-radio-focused");
  ASSERT_TRUE(XDoRun("key Delete"));
  EXPECT_TRUE(WaitFor([&] { return BoxSaid("Channel ?"); })) << "Delete asks";

  // Radio row 3 renamed in place and saved.
  const String radioName = sample.Channel(sample.OrderList(false)[2]).Name;
  ASSERT_TRUE(AppendToChannelName(Layout.ChannelNames[2], " Ed"));
  ASSERT_TRUE(XDoRun("key ctrl+s"));
  EXPECT_TRUE(WaitFor([&] {
    TDBImage saved;
    return ReadImageFile(SampleFile(), saved) && saved.OrderList(false).size() > 2 &&
           saved.Channel(saved.OrderList(false)[2]).Name == radioName + " Ed";
  })) << "the edited radio name is saved";

  ASSERT_TRUE(XClick(Layout.TVPanel));
  ASSERT_TRUE(WaitFor([&] { return PanelSelected(Layout.TVPanel); })) << "TV again";
  ASSERT_TRUE(XClick(Layout.ChannelNames[0]));
  ASSERT_TRUE(XDoRun("key Down"));
  EXPECT_TRUE(WaitFor([&] { return onlyFocused(1); })) << "the TV rows take clicks and keys";
  SaveShot("editor-tv-again");

  ExitByKeyboard();
}

// File Open of a pipe nobody writes to: the editor says at once that it is no file it can read
// and goes on taking input (a blocking open held it for ever).
TEST_F(QJEditProgram, RefusesToOpenAPipeAndStaysResponsive) {
  ASSERT_EQ(::mkfifo(Folder.File("pipe.img").c_str(), 0600), 0);
  ASSERT_NO_FATAL_FAILURE(StartDisplay(175));
  // The refusal is answered OK.
  ASSERT_NO_FATAL_FAILURE(StartEditor("ok", "pipe.img"));
  ASSERT_TRUE(FocusWindow(Window)) << "the main window takes the keys";
  ASSERT_TRUE(XDoRun("key ctrl+o"));
  // The log writes the line break as a blank.
  const std::string refusal = "Can not read file ! Cannot open file \"" + Folder.File("pipe.img") + "\". Not a regular file";
  EXPECT_TRUE(WaitFor([&] { return BoxSaid(refusal); })) << BoxesLog();

  ExitByKeyboard("the editor takes its keys after the refusal");
}

// The editor under a sanitizer or on a busy machine takes seconds between the steps of a
// transfer: the fake receiver waits as long as the test does.
constexpr int kPatientWaitMs = 20000;

bool WaitReadablePatiently(int fd) {
  pollfd p = {fd, POLLIN, 0};
  return ::poll(&p, 1, kPatientWaitMs) > 0;
}

std::string ReadPatiently(int fd, size_t n) {
  std::string data;
  std::vector<char> chunk(65536);
  while (data.size() < n && WaitReadablePatiently(fd)) {
    const ssize_t got = ::recv(fd, chunk.data(), std::min(chunk.size(), n - data.size()), 0);
    if (got <= 0) break;
    data.append(chunk.data(), size_t(got));
  }
  return data;
}

// A receiver on loopback for one download and one upload, one connection each: it sends the image
// and keeps what the editor uploads.
class TEditorFakeReceiver {
 public:
  explicit TEditorFakeReceiver(const TDBImage& AImage) : FListener(loopback::OpenListener(2)) {
    const std::string image = ImageBytes(AImage);
    FThread = std::thread([this, image] {
      Serve(8, HeaderBytes(0x0101, 690524) + U32Bytes(0x10) + image, DownloadRequest);
      Serve(8 + TDBImage::Size, HeaderBytes(0x0102, 4) + U32Bytes(0x10), Uploaded);
    });
  }
  ~TEditorFakeReceiver() {
    Answer.Open();
    ::shutdown(FListener, SHUT_RDWR);
    FThread.join();
    ::close(FListener);
  }
  int Port() const { return loopback::PortOf(FListener); }

  std::string DownloadRequest, Uploaded;
  std::atomic<int> Requests{0};
  std::atomic<int> Done{0};
  // The receiver takes its time over its first answer until the test opens this (what shows
  // meanwhile is seen however busy the machine is).
  loopback::Gate Answer;

 private:
  void Serve(size_t requestSize, const std::string& reply, std::string& request) {
    if (!WaitReadablePatiently(FListener)) return;
    const int connection = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) return;
    request = ReadPatiently(connection, requestSize);
    ++Requests;
    Answer.Wait(kPatientWaitMs);
    loopback::WriteAll(connection, reply);
    ReadPatiently(connection, 1);  // until the editor closes
    ::close(connection);
    ++Done;
  }
  int FListener;
  std::thread FThread;
};

TEST_F(QJEditProgram, DownloadsFromTheReceiverAndUploadsTheImageBack) {
  const TDBImage sample = SampleOfSeed(13);
  TEditorFakeReceiver& receiver = StartReceiver<TEditorFakeReceiver>(sample);
  // Exit asks whether to save the edited image: No.
  ASSERT_NO_FATAL_FAILURE(Start({.Display = 181, .Answers = "no"}));
  ASSERT_TRUE(WaitFor([&] { return !StatusNamesAnImage(); }));

  // Transfer To PC: the dialog shows while the image comes, then the image is open.
  ASSERT_TRUE(ClickTransportItem(2));
  ASSERT_TRUE(WaitFor([&] { return receiver.Requests == 1; })) << "the download was asked for";
  EXPECT_TRUE(WaitFor([&] { return WindowShows(kTransferDialogs); })) << "the dialog shows while the receiver answers";
  SaveShot("editor-transfer-to-pc");
  receiver.Answer.Open();
  ASSERT_TRUE(WaitFor([&] { return receiver.Done == 1; })) << "the download ended";
  ASSERT_TRUE(WaitFor([&] { return !WindowShows(kTransferDialogs); }));
  EXPECT_EQ(receiver.DownloadRequest, HeaderBytes(0x0101, 0));
  EXPECT_TRUE(WaitFor([&] { return StatusNamesAnImage(); })) << "the panel names the receiver";
  SaveShot("editor-downloaded");

  // A channel edited before the upload.
  ASSERT_TRUE(XClick(Layout.ChannelTab));
  ASSERT_TRUE(WaitFor([&] { return PanelSelected(Layout.TVPanel); }));
  ASSERT_TRUE(AppendToChannelName(Layout.FirstChannelName, " Up"));
  SaveShot("editor-downloaded-edited");

  // Transfer To SETTOP sends the image rebuilt from the views, with the edit.
  ASSERT_TRUE(ClickTransportItem(3));
  ASSERT_TRUE(WaitFor([&] { return receiver.Done == 2; })) << "the upload ended";
  ASSERT_EQ(receiver.Uploaded.size(), 8 + TDBImage::Size);
  EXPECT_EQ(receiver.Uploaded.substr(0, 8), HeaderBytes(0x0102, 690520));
  const TDBImage expected = RebuiltWithFirstName(sample, FirstTVName(sample) + " Up");
  EXPECT_EQ(std::memcmp(receiver.Uploaded.data() + 8, expected.Data(), TDBImage::Size), 0);
  ASSERT_TRUE(WaitFor([&] { return !WindowShows(kTransferDialogs); }));

  ASSERT_NO_FATAL_FAILURE(ExitByKeyboard());
  const std::string log = BoxesLog();
  EXPECT_NE(log.find("The image has changed. Save it?"), std::string::npos) << log;
}

// ------------------------------------------------------------------ cancelled transfers

// A receiver on loopback for one transfer that does its part slowly (trickles a download's reply
// or reads an upload bit by bit) until the editor ends the connection, and notes how it did.
class TSlowReceiver {
 public:
  // ARecvBufferSize: the connection's receive buffer (0: the system's).
  explicit TSlowReceiver(int ARecvBufferSize = 0) : FListener(loopback::OpenListener(1, ARecvBufferSize)) {}
  ~TSlowReceiver() {
    FStop = true;
    ::shutdown(FListener, SHUT_RDWR);
    if (FThread.joinable()) FThread.join();
    ::close(FListener);
  }
  int Port() const { return loopback::PortOf(FListener); }

  // Answers a download with a good header and status, then the image in pieces of APiece bytes
  // every 30 ms.
  void Trickle(size_t APiece, const TDBImage& AImage) {
    const std::string image = ImageBytes(AImage);
    Serve([this, APiece, image](int fd) {
      ReadPatiently(fd, 8);
      if (!loopback::WriteAll(fd, HeaderBytes(0x0101, 690524) + U32Bytes(0x10)))
        return FailedSend();
      // On a steady beat: a piece that came late would let a waiting receive run out.
      auto beat = std::chrono::steady_clock::now();
      for (size_t at = 0; at + APiece <= image.size() && !FStop; at += APiece) {
        beat += std::chrono::milliseconds(kGapMs);
        std::this_thread::sleep_until(beat);
        // The editor's end shows as the stream becoming readable.
        pollfd p = {fd, POLLIN, 0};
        if (::poll(&p, 1, 0) > 0) return loopback::ReadToTheEnd(fd);
        if (::send(fd, image.data() + at, APiece, MSG_NOSIGNAL) != ssize_t(APiece)) return FailedSend();
        ++Progress;
      }
      return std::string("the trickle ran out");
    });
  }
  // Reads an upload APiece bytes every AGapMs; with AReply, answers once the whole upload is in
  // and then waits for the editor's end.
  void ReadSlowly(size_t APiece = 400, int AGapMs = kGapMs, std::string AReply = "") {
    Serve([this, APiece, AGapMs, AReply = std::move(AReply)](int fd) {
      std::vector<char> chunk(APiece);
      auto beat = std::chrono::steady_clock::now();
      while (!FStop && WaitReadablePatiently(fd)) {
        const ssize_t got = ::recv(fd, chunk.data(), chunk.size(), 0);
        if (got == 0) return std::string("end");
        if (got < 0) return std::string(errno == ECONNRESET ? "reset" : std::strerror(errno));
        Progress += size_t(got);
        if (!AReply.empty() && Progress == 8 + TDBImage::Size) {
          if (!loopback::WriteAll(fd, AReply)) return FailedSend();
          return loopback::ReadToTheEnd(fd);
        }
        beat += std::chrono::milliseconds(AGapMs);
        std::this_thread::sleep_until(beat);
      }
      return std::string("stopped");
    });
  }

  std::atomic<size_t> Progress{0};  // the pieces sent, or the bytes read
  std::atomic<bool> Ended{false};
  std::string Ending;               // how the editor ended the connection, once Ended

 private:
  static constexpr int kGapMs = 30;

  static std::string FailedSend() { return errno == ECONNRESET ? "reset" : std::strerror(errno); }

  void Serve(std::function<std::string(int)> AScript) {
    FThread = std::thread([this, AScript = std::move(AScript)] {
      if (!WaitReadablePatiently(FListener)) return;
      const int connection = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) return;
      Ending = AScript(connection);
      Ended = true;
      ::close(connection);
    });
  }

  int FListener;
  std::atomic<bool> FStop{false};
  std::thread FThread;
};

struct TTrickleCase {
  const char* Name;
  size_t Piece;
  bool ByEscape;
};

class QJEditTrickle : public QJEditProgram, public ::testing::WithParamInterface<TTrickleCase> {};

// A receiver that trickles its reply (one byte or 400 bytes every 30 ms) holds neither the window
// nor the close box: the dialog paints and goes at once, and the receiver sees a reset, not a
// clean end of stream.
TEST_P(QJEditTrickle, TheDialogPaintsAndClosingItCancelsTheDownload) {
  const TTrickleCase& c = GetParam();
  TSlowReceiver& receiver = StartReceiver<TSlowReceiver>();
  receiver.Trickle(c.Piece, SampleOfSeed(23));
  ASSERT_NO_FATAL_FAILURE(Start({.Display = 201}));

  ASSERT_TRUE(ClickTransportItem(2));
  ASSERT_TRUE(WaitFor([&] { return receiver.Progress >= 3; })) << "the reply trickles";
  const TClosingTime closing = CloseTheMovingTransferDialog(c.ByEscape, "editor-trickle");
  ASSERT_GE(closing.FromInput, 0) << "the dialog went";
  RecordProperty("CloseToGoneMs", std::to_string(closing.FromInput));
  std::printf("%s: the dialog went %lld ms after the close began, %lld ms after the input tool returned\n", c.Name,
              closing.FromInput, closing.FromRelease);
  ASSERT_TRUE(WaitFor([&] { return receiver.Ended.load(); }));
  EXPECT_EQ(receiver.Ending, "reset") << "a cancelled download ends without a clean end of stream";
  SaveShot("editor-trickle-cancelled");

  ExitByKeyboard();
}

INSTANTIATE_TEST_SUITE_P(Receivers, QJEditTrickle,
                         ::testing::Values(TTrickleCase{"SingleBytesByTheCloseBox", 1, false},
                                           TTrickleCase{"Blocksof400BytesByTheCloseBox", 400, false},
                                           TTrickleCase{"Blocksof400BytesByEscape", 400, true}),
                         TCaseNameFromDescription());

// ------------------------------------------------------------------ close requests and slow links

struct TCloseDuringTransferCase {
  const char* Name;
  bool Upload;  // of an image with a channel deleted, asked about as the window closes; else a download
};

class QJEditCloseRequest : public QJEditProgram, public ::testing::WithParamInterface<TCloseDuringTransferCase> {};

// Under a window manager, a taskbar's Close of the main window while a transfer runs: the
// transfer is cancelled as by the dialog's close box (the receiver sees a reset), and only then
// does the window close, asking first whether to save a changed image.
TEST_P(QJEditCloseRequest, CancelsTheTransferAndThenCloses) {
  QJ_NEEDS_PROGRAMS("openbox");
  const TCloseDuringTransferCase& c = GetParam();
  const TDBImage sample = SampleOfSeed(31);
  ASSERT_TRUE(WriteSample(sample));
  // The upload waits on a small receive buffer; the download trickles.
  TSlowReceiver& receiver = StartReceiver<TSlowReceiver>(c.Upload ? 4096 : 0);
  if (c.Upload)
    receiver.ReadSlowly();
  else
    receiver.Trickle(400, sample);
  // The deletion is answered OK; the question as the window closes shows.
  ASSERT_NO_FATAL_FAILURE(Start({.Display = 221, .Answers = "ok", .WindowManager = true}));
  if (c.Upload) {
    ASSERT_TRUE(OpenOnTheChannelSheet());
    ASSERT_TRUE(XClick(Layout.ChannelNames[1]));
    ASSERT_TRUE(XDoRun("key Delete"));
    ASSERT_TRUE(WaitFor([&] { return BoxSaid("Channel ?"); }));
  }

  ASSERT_TRUE(ClickTransportItem(c.Upload ? 3 : 2));
  ASSERT_TRUE(WaitFor([&] { return receiver.Progress >= 3; })) << "the transfer runs";
  ASSERT_FALSE(WaitForVisibleWindow(kTransferDialogs).empty()) << "the dialog shows";
  RequestClose();
  if (c.Upload) {
    const std::string question = WaitForVisibleWindow(kApplicationBoxes);
    ASSERT_FALSE(question.empty()) << "the window asks whether to save";
    EXPECT_FALSE(WindowShows(kTransferDialogs)) << "the transfer ended before the question";
    // The question waits for its answer meanwhile.
    ASSERT_TRUE(WaitFor([&] { return receiver.Ended.load(); }));
    EXPECT_EQ(receiver.Ending, "reset") << "the transfer was cancelled";
    ASSERT_TRUE(IsADialogWithTheKeys(question, MainWindowId()));
    ASSERT_TRUE(XDoRun("key n"));
  } else {
    ASSERT_TRUE(WaitFor([&] { return receiver.Ended.load(); }));
    EXPECT_EQ(receiver.Ending, "reset") << "the transfer was cancelled";
  }
  EXPECT_EQ(Editor().WaitExit(), 0) << "the window closed after the transfer";
  TDBImage kept;
  EXPECT_TRUE(ReadImageFile(SampleFile(), kept) && std::memcmp(kept.Data(), sample.Data(), TDBImage::Size) == 0);
}

INSTANTIATE_TEST_SUITE_P(Transfers, QJEditCloseRequest,
                         ::testing::Values(TCloseDuringTransferCase{"DuringADownload", false},
                                           TCloseDuringTransferCase{"DuringAnUploadOfAChangedImage", true}),
                         TCaseNameFromDescription());

// The window manager asks the main window to close while the settings dialog is open: the dialog
// comes forward and nothing else happens; the editor goes on.
TEST_F(QJEditProgram, ACloseRequestWhileTheSettingsAreOpenBringsThemForward) {
  ASSERT_NO_FATAL_FAILURE(Start({.Display = 225}));
  TRect bounds;
  std::vector<uint32_t> settings;
  ASSERT_NO_FATAL_FAILURE(OpenTheSettings(bounds, settings));

  // Another client raises the main window over the dialog, then the request comes.
  ASSERT_TRUE(XDoRun("windowraise " + Window));
  ASSERT_TRUE(WaitFor([&] { return AreaPixels(bounds) != settings; })) << "the main window covers the dialog";
  RequestClose();
  EXPECT_TRUE(WaitFor([&] { return AreaPixels(bounds) == settings; })) << "the dialog came forward";
  SaveShot("editor-settings-close-request");

  // Its Close button, handled after the request, still finds the dialog and the editor running.
  ASSERT_TRUE(XClick(SettingsCloseButton(bounds)));
  ASSERT_TRUE(WaitFor([&] { return !WindowShows(kSettingsDialog); }));
  EXPECT_FALSE(WaitForMainWindow().empty()) << "the main window stays";
  EXPECT_TRUE(NoBoxShown()) << "no question was asked";

  ExitByKeyboard();
}

// ------------------------------------------------------------------ dialogs on the desktop

// The dialogs a user meets, by the way to them.
enum class TDialogKind {
  Settings,          // Transport > SETTOP IP Config
  Question,          // Delete on a channel
  FileOpen,          // File Open, our own dialog
  Transfer,          // Transfer To PC, from a receiver sending in small pieces
  RefusalByApply,    // the settings dialog's refusal of port 99999, raised by its Apply
  RefusalOnLeaving,  // the same, raised by leaving the field with Shift+Tab
  ReplaceQuestion,   // File Save As .. onto the open file: whether to replace it (Yes, No)
};

// How the user ends a dialog.
enum class TEnding { AltF4, TaskBarClose, OkButton, NoButton, CloseBox };

// The dialog's title (an extended regular expression).
const char* TitleOf(TDialogKind AKind) {
  switch (AKind) {
    case TDialogKind::Settings: return kSettingsDialog;
    case TDialogKind::Question:
    case TDialogKind::ReplaceQuestion: return "^Warning$";
    case TDialogKind::FileOpen: return "^Open$";
    case TDialogKind::Transfer: return kTransferDialogs;
    case TDialogKind::RefusalByApply:
    case TDialogKind::RefusalOnLeaving: return kApplicationBoxes;
  }
  return "";
}

bool IsRefusal(TDialogKind AKind) {
  return AKind == TDialogKind::RefusalByApply || AKind == TDialogKind::RefusalOnLeaving;
}

// The editor's dialogs, as the user reaches them and ends them.
class QJEditDialogs : public QJEditProgram {
 protected:
  // The user's way to the dialog.
  ::testing::AssertionResult Open(TDialogKind AKind) {
    switch (AKind) {
      case TDialogKind::Settings: return ::testing::AssertionResult(ClickTransportItem(0));
      case TDialogKind::Question:
        if (::testing::AssertionResult opened = OpenOnTheChannelSheet(); !opened) return opened;
        return ::testing::AssertionResult(XClick(Layout.ChannelNames[1]) && XDoRun("key Delete"));
      case TDialogKind::FileOpen: return ::testing::AssertionResult(FocusWindow(Window) && XDoRun("key ctrl+o"));
      case TDialogKind::Transfer: return ::testing::AssertionResult(ClickTransportItem(2));
      case TDialogKind::RefusalByApply:
      case TDialogKind::RefusalOnLeaving: return RefuseAPort(AKind == TDialogKind::RefusalByApply);
      case TDialogKind::ReplaceQuestion: return SaveAsTheOpenFile();
    }
    return ::testing::AssertionFailure();
  }

  // Port 99999 typed into the settings dialog, then its Apply clicked or the field left.
  ::testing::AssertionResult RefuseAPort(bool AByApply) {
    if (!ClickTransportItem(0)) return ::testing::AssertionFailure() << "the Transport menu";
    Settings = StandsOn = WaitForVisibleWindow(kSettingsDialog);
    if (Settings.empty() || !FocusWindow(Settings)) return ::testing::AssertionFailure() << "the settings dialog";
    SettingsBounds = XWindowBounds(Settings);
    if (!XDoRun("key Tab ctrl+a") || !XDoRun("type 99999")) return ::testing::AssertionFailure() << "typing";
    return ::testing::AssertionResult(AByApply ? XClick(Beside(SettingsBounds, Layout.ApplyButtonOffset))
                                               : XDoRun("key shift+Tab"));
  }

  // File Save As .. onto the file File Open opened, in our own file dialog.
  ::testing::AssertionResult SaveAsTheOpenFile() {
    if (::testing::AssertionResult opened = OpenTheSample(); !opened) return opened;
    if (!ClickMenuItem(Layout.File, kSaveAsItem)) return ::testing::AssertionFailure() << "the File menu";
    StandsOn = WaitForVisibleWindow("^Save As$");
    if (StandsOn.empty() || !FocusWindow(StandsOn)) return ::testing::AssertionFailure() << "the Save As dialog";
    return ::testing::AssertionResult(XDoRun("type sample.img") && XDoRun("key Return"));
  }

  // The message box's parts, where the dialog is one.
  const TBoxLayout* BoxOf(TDialogKind AKind) const {
    if (IsRefusal(AKind)) return &Layout.RefusalBox;
    return AKind == TDialogKind::ReplaceQuestion ? &Layout.ReplaceQuestion : nullptr;
  }

  // Ends the dialog that stands at ABounds the user's way.
  bool End(TEnding AEnding, const std::string& ADialog, const TRect& ABounds, const TBoxLayout* ABox) {
    switch (AEnding) {
      case TEnding::AltF4: return XDoRun("key alt+F4");
      case TEnding::TaskBarClose: Desktop().AskToClose(std::stoull(ADialog)); return true;
      case TEnding::OkButton: return XClick(Beside(ABounds, ABox->Buttons.at(0)));
      case TEnding::NoButton: return XClick(Beside(ABounds, ABox->Buttons.at(1)));
      case TEnding::CloseBox: return XClick(Beside(ABounds, RectCentre(ABox->CloseBox)));
    }
    return false;
  }

  // The box draws its close box disabled, as the window system draws a close box that does
  // nothing, tells the window manager it offers no close (its Motif hints list the functions it
  // offers, close left out), and refuses the close a window manager sends it all the same (openbox
  // keeps its close whatever the hints say).
  ::testing::AssertionResult OffersNoClose(const std::string& ABox, const TRect& ABounds) {
    const TBoxLayout& box = Layout.ReplaceQuestion;
    if (box.CloseBoxPixels == Layout.RefusalBox.CloseBoxPixels)
      return ::testing::AssertionFailure() << "a close box that does nothing is drawn as one that closes";
    const TRect& closeBox = box.CloseBox;
    const TRect onScreen{ABounds.Left + closeBox.Left, ABounds.Top + closeBox.Top, ABounds.Left + closeBox.Right,
                         ABounds.Top + closeBox.Bottom};
    if (AreaPixels(onScreen) != box.CloseBoxPixels) return ::testing::AssertionFailure() << "the close box's pixels";
    constexpr long kFunctionsGiven = 1, kAllFunctions = 1, kCloseFunction = 32;
    const uint64_t id = std::stoull(ABox);
    const std::vector<long> motif = Desktop().Longs(id, "_MOTIF_WM_HINTS");
    if (motif.size() < 2 || !(motif[0] & kFunctionsGiven) || (motif[1] & (kAllFunctions | kCloseFunction)))
      return ::testing::AssertionFailure() << "the window manager is not told that the box offers no close";
    // A ping sent after the close comes back once the close was handled.
    constexpr long kPingTime = 4711;
    Desktop().SendProtocol(id, "WM_DELETE_WINDOW", 0);
    Desktop().SendProtocol(id, "_NET_WM_PING", kPingTime);
    if (!WaitFor([&] { return Desktop().PingReturned(id, kPingTime); }) || !WindowShows("^Warning$"))
      return ::testing::AssertionFailure() << "the window manager's close ended the box";
    return ::testing::AssertionSuccess();
  }

  // The settings dialog's Escape, which ends it as its Close does without taking the fields: a click
  // on Close would take the focus from a field the dialog refuses to leave.
  bool CloseTheSettings() {
    return FocusWindow(Settings) && XDoRun("key Escape") && WaitFor([&] { return !WindowShows(kSettingsDialog); });
  }

  static constexpr size_t kSaveAsItem = 5;
  // The window a box over another dialog stands on; empty for the main window.
  std::string StandsOn;
  // The settings dialog over which a refusal shows, and where it stands.
  std::string Settings;
  TRect SettingsBounds;
};

struct TManagedDialogCase {
  const char* Name;
  TDialogKind Kind;
  TEnding Ending;
  bool WindowManager = true;  // openbox manages the windows
};

class QJEditManagedDialog : public QJEditDialogs, public ::testing::WithParamInterface<TManagedDialogCase> {};

// Each kind of dialog is, under openbox, the modal dialog of the window it stands on (the main
// window, or the settings dialog for its refusal) and has the keyboard. The user's way to end it
// ends it as its own close does: the window manager's close (Alt+F4, a task bar's Close) as its
// close box, a click on its OK, on its close box or on No. Ended, the settings are unchanged, the
// question answered Cancel, nothing opened, the transfer cancelled (the receiver sees a reset),
// nothing saved; the window it stood on has the keyboard again and the program goes on. A box
// without Cancel draws its close box disabled and offers the window manager no close.
TEST_P(QJEditManagedDialog, EndsAsTheUserAsksAndGivesTheKeysBack) {
  const TManagedDialogCase& c = GetParam();
  if (c.WindowManager) QJ_NEEDS_PROGRAMS("openbox");
  const TDBImage sample = SampleOfSeed(43);
  ASSERT_TRUE(WriteSample(sample));
  TSlowReceiver* receiver = nullptr;
  if (c.Kind == TDialogKind::Transfer) {
    receiver = &StartReceiver<TSlowReceiver>();
    receiver->Trickle(400, sample);
  }
  const bool answersOpen = c.Kind != TDialogKind::FileOpen;
  ASSERT_NO_FATAL_FAILURE(
      Start({.Display = 251, .Files = answersOpen ? "sample.img" : "", .WindowManager = c.WindowManager}));
  ASSERT_TRUE(Open(c.Kind));
  const char* title = TitleOf(c.Kind);
  const std::string dialog = WaitForVisibleWindow(title);
  ASSERT_FALSE(dialog.empty()) << "the dialog shows";
  const uint64_t standsOn = StandsOn.empty() ? MainWindowId() : std::stoull(StandsOn);
  if (c.WindowManager) {
    EXPECT_TRUE(IsADialogWithTheKeys(dialog, standsOn));
  }
  const TRect bounds = XWindowBounds(dialog);
  std::vector<uint32_t> painted;
  // A box is clicked where it shows its parts, once it painted them.
  if (BoxOf(c.Kind)) {
    ASSERT_TRUE(WaitUntilStill(bounds, painted)) << "the box paints";
  }
  SaveShot(bounds, ("editor-dialog-" + std::string(c.Name)).c_str());
  if (c.Kind == TDialogKind::ReplaceQuestion) {
    EXPECT_TRUE(OffersNoClose(dialog, bounds));
  }

  ASSERT_TRUE(End(c.Ending, dialog, bounds, BoxOf(c.Kind)));
  EXPECT_TRUE(WaitFor([&] { return !WindowShows(title); })) << "the dialog went";
  EXPECT_TRUE(WaitFor([&] { return Desktop().Focus() == standsOn; })) << "the keyboard is back";
  switch (c.Kind) {
    case TDialogKind::Settings:
      EXPECT_FALSE(std::filesystem::exists(Folder.File("config.ini"))) << "nothing applied";
      break;
    case TDialogKind::Question: break;  // a deletion would be asked about at Exit
    case TDialogKind::FileOpen: EXPECT_FALSE(StatusNamesAnImage()) << "nothing opened"; break;
    case TDialogKind::Transfer:
      ASSERT_TRUE(WaitFor([&] { return receiver->Ended.load(); }));
      EXPECT_EQ(receiver->Ending, "reset");
      EXPECT_TRUE(WaitFor([&] { return StatusNamesAnImage(); })) << "the status panel says it was cancelled";
      break;
    case TDialogKind::RefusalByApply:
    case TDialogKind::RefusalOnLeaving:
      ASSERT_TRUE(CloseTheSettings());
      EXPECT_FALSE(std::filesystem::exists(Folder.File("config.ini"))) << "nothing applied";
      break;
    case TDialogKind::ReplaceQuestion:
      ASSERT_TRUE(XDoRun("key Escape")) << "the Save As dialog stays after No";
      ASSERT_TRUE(WaitFor([&] { return !WindowShows("^Save As$"); }));
      break;
  }
  ASSERT_NO_FATAL_FAILURE(ExitByKeyboard("the program goes on and asks nothing"));
  EXPECT_TRUE(NoBoxShown()) << BoxesLog();
  TDBImage kept;
  EXPECT_TRUE(ReadImageFile(SampleFile(), kept) && std::memcmp(kept.Data(), sample.Data(), TDBImage::Size) == 0)
      << "nothing saved";
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, QJEditManagedDialog,
    ::testing::Values(
        TManagedDialogCase{"SettingsByATaskBar", TDialogKind::Settings, TEnding::TaskBarClose},
        TManagedDialogCase{"QuestionByAltF4", TDialogKind::Question, TEnding::AltF4},
        TManagedDialogCase{"OwnFileDialogByAltF4", TDialogKind::FileOpen, TEnding::AltF4},
        TManagedDialogCase{"TransferDialogByAltF4", TDialogKind::Transfer, TEnding::AltF4},
        TManagedDialogCase{"RefusalByApplyClosedByOK", TDialogKind::RefusalByApply, TEnding::OkButton},
        TManagedDialogCase{"RefusalOnLeavingClosedByItsCloseBox", TDialogKind::RefusalOnLeaving, TEnding::CloseBox},
        TManagedDialogCase{"RefusalByApplyClosedByItsCloseBoxWithoutAWindowManager", TDialogKind::RefusalByApply,
                           TEnding::CloseBox, false},
        TManagedDialogCase{"RefusalOnLeavingClosedByOKWithoutAWindowManager", TDialogKind::RefusalOnLeaving,
                           TEnding::OkButton, false},
        TManagedDialogCase{"ReplaceQuestionAnsweredNo", TDialogKind::ReplaceQuestion, TEnding::NoButton}),
    TCaseNameFromDescription());

// ------------------------------------------------------------------ a refused cell left by a click

// A cell the user leaves with a value its editor refuses, and where it is met on the screen: the
// cell, a cell of another row, the tab of the other page, the text typed and the refusal's box.
struct TRefusedCell {
  const char* Name;
  bool ChannelPage;  // on "Channel Edit"; else on "SAT & TP Edit"
  TRect Cell;
  TPoint OtherRow, OtherTab;
  std::string Typed;
  TBoxLayout Box;
};

// The first transponder's frequency typed with a letter, and the second channel's SID(Hex) with a
// fifth digit, measured on the headless screen with the other page's tab of each.
std::vector<TRefusedCell> MeasureRefusedCells(const String& folder, const TEditorLayout& layout) {
  TMeasuredEditor measured(folder);
  TfrmChannelEdit* form = measured.Form;
  auto cell = [&](const char* name, Integer page, TqvGridTableView* view, Integer row, Integer column, TPoint tab,
                  const char* typed, const char* refusal) {
    form->GetPageControl()->SetActivePage(form->GetSheet(page));
    view->GetDataController()->SetRecordCount(6);
    Application->ProcessMessages();
    const TBoxLayout box = MeasureBox(form->GetHandle(), refusal, ChannelEditorTexts::AppTitle, MB_OK | MB_ICONHAND, 1);
    return TRefusedCell{name, page == 1, CellOnScreen(view, row, column), CellCentre(view, 4, column), tab, typed, box};
  };
  const TChannelTableViews& views = form->GetTableViews();
  std::vector<TRefusedCell> cells = {
      cell("transponder frequency", 0, views.tvTPTable, 0, TpColumn::Frequency, layout.ChannelTab, "12a45",
           "Out of Range (0 ~ 4294967295)"),
      cell("channel SID", 1, views.tvChanTable, 1, ChanColumn::CH_SID, RectCentre(layout.SatelliteTabRect), "12345",
           "Out of Range (0000 ~ FFFF)")};
  return cells;
}

// How the user leaves the cell and answers the refusal.
struct TCellLeaving {
  const char* Name;
  bool ByTab;              // a click on the other page's tab; else on a cell of another row
  TEnding Answer;          // the box's OK or its close box, unless a key answers
  const char* Key = nullptr;  // Return or Escape
};

class QJEditCellRefusal : public QJEditDialogs {
 protected:
  // The cell's editor shows a selection: the highlight inside the cell's borders.
  bool ShowsASelection(const TRect& cell) {
    const uint32_t highlight = ScreenColour(clHighlight);
    for (uint32_t p : AreaPixels(TRect{cell.Left + 3, cell.Top + 3, cell.Right - 3, cell.Bottom - 3}))
      if (p == highlight) return true;
    return false;
  }
  // What the cell's editor holds: Shift+Home from its end selects all of it, which another client
  // then reads as the selection the editor offers.
  std::string EditorText(const TRect& cell) {
    TXPrimarySelection other(Server().Display());
    std::string text;
    if (!other.Ok() || !XDoRun("key End shift+Home") || !WaitFor([&] { return ShowsASelection(cell); })) return "";
    other.Request();
    return WaitFor([&] { return other.Arrived(text); }) ? text : "";
  }
  // Opens the cell's editor (its row clicked until the window takes input after the open) and
  // types over its text.
  ::testing::AssertionResult TypeOver(const TRefusedCell& c) {
    const TPoint at = RectCentre(c.Cell);
    auto rowShows = [&] { return ShowsASelection(TRect{c.Cell.Left - 40, c.Cell.Top, c.Cell.Left, c.Cell.Bottom}); };
    if (!WaitFor([&] { return XClick(at) && WaitFor(rowShows, std::chrono::seconds(2)); }))
      return ::testing::AssertionFailure() << "the row took no click";
    if (!XDoRun("mousemove " + XPos(at) + " click --repeat 2 --delay 40 1") || !XDoRun("key F2 End shift+Home") ||
        !XDoRun("type --delay 20 '" + c.Typed + "'"))
      return ::testing::AssertionFailure() << "typing";
    if (const std::string held = EditorText(c.Cell); held != c.Typed)
      return ::testing::AssertionFailure() << "the editor holds \"" << held << "\"";
    return ::testing::AssertionSuccess();
  }
  // The click leaves the cell and its refusal is answered; one box came, and the editor holds
  // the typed text, selected, in the cell on the page, with the keyboard.
  void LeaveAndAnswer(const TRefusedCell& c, const TCellLeaving& leaving) {
    ASSERT_TRUE(XClick(leaving.ByTab ? c.OtherTab : c.OtherRow));
    const std::string box = WaitForVisibleWindow(kApplicationBoxes);
    ASSERT_FALSE(box.empty()) << "the refusal shows";
    EXPECT_TRUE(IsADialogWithTheKeys(box, MainWindowId()));
    const TRect bounds = XWindowBounds(box);
    std::vector<uint32_t> painted;
    ASSERT_TRUE(WaitUntilStill(bounds, painted)) << "the box paints";
    SaveShot(bounds, (std::string("editor-cell-refusal-") + leaving.Name).c_str());
    ASSERT_TRUE(leaving.Key ? XDoRun(std::string("key ") + leaving.Key) : End(leaving.Answer, box, bounds, &c.Box));
    ASSERT_TRUE(WaitFor([&] { return !WindowShows(kApplicationBoxes); })) << "no second box comes";
    EXPECT_TRUE(MainWindowHasTheKeys());
    EXPECT_TRUE(WaitFor([&] { return ShowsASelection(c.Cell); })) << "the editor shows its text selected in the cell";
    // A key reaches the editor, not a box: End takes the selection away.
    ASSERT_TRUE(XDoRun("key End"));
    EXPECT_TRUE(WaitFor([&] { return !ShowsASelection(c.Cell); })) << "the editor takes the keys";
    EXPECT_FALSE(WindowShows(kApplicationBoxes)) << "no second box came";
    EXPECT_EQ(EditorText(c.Cell), c.Typed);
    EXPECT_EQ(PanelSelected(Layout.TVPanel), c.ChannelPage) << "the page stays";
  }
};

// Under openbox, a value the cell's editor refuses (a letter in a transponder's frequency, a fifth
// digit in a channel's SID) is asked about once when a click on another row or on the other page's
// tab leaves the cell, whether the box is answered by OK, its close box, Return or Escape: then no
// second box comes, the keyboard is back with the main window and the editor holds the typed
// text, selected, in the same cell, on the same page. One editor meets every way in turn.
TEST_F(QJEditCellRefusal, AClickLeavingTheCellAsksOnce) {
  QJ_NEEDS_PROGRAMS("openbox");
  const TDBImage sample = SampleOfSeed(53);
  ASSERT_TRUE(WriteSample(sample));
  ASSERT_NO_FATAL_FAILURE(Start({.Display = 266, .WindowManager = true}));
  const std::vector<TRefusedCell> cells = MeasureRefusedCells(Folder.Path(), Layout);
  const std::vector<TCellLeaving> leavings = {{"RowClickAnsweredByOK", false, TEnding::OkButton},
                                              {"TabClickAnsweredByTheCloseBox", true, TEnding::CloseBox},
                                              {"RowClickAnsweredByEscape", false, TEnding::OkButton, "Escape"},
                                              {"TabClickAnsweredByReturn", true, TEnding::OkButton, "Return"}};
  ASSERT_TRUE(OpenTheSample());
  for (const TRefusedCell& c : cells) {
    SCOPED_TRACE(c.Name);
    if (c.ChannelPage) {
      ASSERT_TRUE(XClick(Layout.ChannelTab));
      ASSERT_TRUE(WaitFor([&] { return PanelSelected(Layout.TVPanel); })) << "the channel page shows";
    }
    ASSERT_TRUE(TypeOver(c));
    for (const TCellLeaving& leaving : leavings) {
      SCOPED_TRACE(leaving.Name);
      ASSERT_NO_FATAL_FAILURE(LeaveAndAnswer(c, leaving));
    }
    // Escape gives the typed text up.
    ASSERT_TRUE(XDoRun("key Escape"));
  }
  // Every typed text was given up, so nothing a save writes changed: Exit asks nothing and the
  // file stays as it was.
  ASSERT_TRUE(XDoRun("key ctrl+z"));
  EXPECT_EQ(Editor().WaitExit(), 0) << "Exit ends the program at once";
  EXPECT_FALSE(BoxSaid("Save it?")) << BoxesLog();
  TDBImage kept;
  EXPECT_TRUE(ReadImageFile(SampleFile(), kept) && std::memcmp(kept.Data(), sample.Data(), TDBImage::Size) == 0)
      << "nothing saved";
}

struct TStackingCase {
  const char* Name;
  TDialogKind Kind;
  bool StaysOnTop;  // else it goes behind with the editor
};

class QJEditStacking : public QJEditDialogs, public ::testing::WithParamInterface<TStackingCase> {};

// Under openbox, another program's window is activated after the editor showed a dialog. The
// settings dialog, which stays on top, stays above it with its refusal box, while the main window
// goes behind, and the box shows its focus rectangle only while it has the keyboard; a file dialog
// goes behind with the editor, and comes back above it, active and with the keyboard, when a task
// bar brings the editor back.
TEST_P(QJEditStacking, AnotherProgramsWindowActivatedAfterADialog) {
  const TStackingCase& c = GetParam();
  QJ_NEEDS_PROGRAMS("openbox");
  ASSERT_NO_FATAL_FAILURE(Start({.Display = 256, .Files = "", .WindowManager = true}));
  ASSERT_TRUE(Open(c.Kind));
  const std::string dialog = WaitForVisibleWindow(TitleOf(c.Kind));
  ASSERT_FALSE(dialog.empty()) << "the dialog shows";
  const TRect bounds = XWindowBounds(dialog);
  const TPoint onCaption{bounds.Left + bounds.Width() * 2 / 3, bounds.Top + 6};
  const uint32_t activeCaption = ScreenColour(clActiveCaption);
  ASSERT_TRUE(WaitFor([&] { return Screen().Pixel(onCaption.X, onCaption.Y) == activeCaption; }));

  constexpr uint32_t kOtherProgramColour = 0x2E8B57;
  TXOtherProgramWindow other(Server().Display(), "Another program", {0, 0, 1280, 800}, kOtherProgramColour);
  ASSERT_TRUE(other.Ok());
  // Asked until the window manager has taken the window on and given it the keyboard.
  ASSERT_TRUE(WaitFor([&] {
    Desktop().AskToActivate(other.Id());
    return Desktop().Focus() == other.Id();
  })) << "the other program is active";
  auto covered = [&](TPoint p) { return Screen().Pixel(p.X, p.Y) == kOtherProgramColour; };
  EXPECT_TRUE(WaitFor([&] { return covered(Layout.TVPanel); })) << "the main window went behind";
  SaveShot({0, 0, 1280, 800}, ("editor-stacking-" + std::string(c.Name)).c_str());
  if (c.StaysOnTop) {
    EXPECT_FALSE(covered(RectCentre(bounds))) << "the refusal box stays above";
    EXPECT_FALSE(covered({SettingsBounds.Left + 20, SettingsBounds.Top + 6})) << "the settings dialog stays above";
    // The refusal's OK shows no focus rectangle while the other program has the keyboard, and shows
    // it again once a task bar gives the box the keyboard back.
    const TRect mark = MessageBoxFocusRectAround(Beside(bounds, Layout.RefusalBox.Buttons.at(0)));
    auto showsMark = [&](bool AShown) {
      const std::vector<uint32_t> pixels = AreaPixels(mark);
      return pixels.size() == size_t(mark.Width() * mark.Height()) &&
             IsDottedOutline(mark, [&](Integer x, Integer y) {
               return ColorOfPixel(pixels[size_t((y - mark.Top) * mark.Width() + x - mark.Left)]);
             }) == AShown;
    };
    EXPECT_TRUE(WaitFor([&] { return showsMark(false); })) << "the box shows no focus while another program is active";
    // Asked until the window manager gives the box the keyboard: a request it took before the
    // other program's activation settled may be overtaken by it.
    EXPECT_TRUE(WaitFor([&] {
      Desktop().AskToActivate(std::stoull(dialog));
      return WaitFor([&] { return showsMark(true); }, std::chrono::seconds(2));
    })) << "the box shows its focus again with the keyboard";
    ASSERT_TRUE(XClick(Beside(bounds, Layout.RefusalBox.Buttons.at(0))));
    ASSERT_TRUE(WaitFor([&] { return !WindowShows(TitleOf(c.Kind)); }));
    ASSERT_TRUE(CloseTheSettings());
  } else {
    EXPECT_TRUE(WaitFor([&] { return covered(RectCentre(bounds)); })) << "the dialog went behind with the editor";
    Desktop().AskToActivate(MainWindowId());
    EXPECT_TRUE(WaitFor([&] { return Screen().Pixel(onCaption.X, onCaption.Y) == activeCaption; }))
        << "the dialog is above again, active";
    EXPECT_TRUE(WaitFor([&] { return Desktop().Focus() == std::stoull(dialog); })) << "the dialog has the keyboard";
    ASSERT_TRUE(XDoRun("key Escape"));
    ASSERT_TRUE(WaitFor([&] { return !WindowShows(TitleOf(c.Kind)); }));
  }
  ExitByKeyboard();
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, QJEditStacking,
    ::testing::Values(TStackingCase{"SettingsAndItsRefusalStayOnTop", TDialogKind::RefusalByApply, true},
                      TStackingCase{"FileDialogGoesBehind", TDialogKind::FileOpen, false}),
    TCaseNameFromDescription());

// Under a window manager, a receiver that reads the upload steadily but slowly (4 KB every 50 ms,
// about 9 s for the image) through a small buffer, while the editor's socket took the whole image
// at once: the editor waits while the image still moves, and the upload completes. Before it, the
// Transport and File menus are pointed through, and a page tab lit by the pointer is left for the
// transponder view's menu opened from the keyboard.
TEST_F(QJEditProgram, AnUploadToASteadySlowReaderCompletes) {
  QJ_NEEDS_PROGRAMS("openbox");
  ASSERT_TRUE(WriteSample(SampleOfSeed(37)));
  TSlowReceiver& receiver = StartReceiver<TSlowReceiver>(4096);
  receiver.ReadSlowly(4096, 50, HeaderBytes(0x0102, 4) + U32Bytes(0x10));
  ASSERT_NO_FATAL_FAILURE(Start({.Display = 229, .WindowManager = true}));
  ASSERT_TRUE(OpenTheSample());

  // On the way, the menus light no line, and let go of the item the pointer lit once it leaves
  // them, onto the window or the desktop: nothing lit, they show as they opened, still open.
  auto pointAt = [&](TPoint p) { return XDoRun("mousemove " + XPos(p)); };
  auto letsGoOfTheHighlight = [&](const TMenuLayout& menu, size_t item, size_t line, TPoint away, const char* shot) {
    std::vector<uint32_t> opened;
    if (!OpenMenu(menu) || !WaitUntilStill(menu.ItemsBox, opened)) return ::testing::AssertionFailure() << "it opens";
    auto lit = [&] { return AreaPixels(menu.ItemsBox) != opened; };
    auto nothingLit = [&] { return AreaPixels(menu.ItemsBox) == opened; };
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    if (!pointAt(menu.Items.at(item)) || !WaitFor(lit))
      result = ::testing::AssertionFailure() << "the item lights";
    else if (!pointAt(menu.Items.at(line)) || !WaitFor(nothingLit))
      result = ::testing::AssertionFailure() << "the line is lit";
    else if (!pointAt(menu.Items.at(item)) || !WaitFor(lit))
      result = ::testing::AssertionFailure() << "the item lights again";
    else if (!pointAt(away) || !WaitFor(nothingLit))
      result = ::testing::AssertionFailure() << "the item stays lit";
    SaveShot(menu.ItemsBox, shot);
    // Out of the menu and out of the bar.
    return XDoRun("key Escape Escape") ? result : ::testing::AssertionFailure() << "it closes";
  };
  // Below the window, which leaves the screen's last rows to the desktop.
  const TPoint desktop{RectCentre(Layout.Window).X, Layout.Window.Bottom + 20};
  ASSERT_FALSE(Layout.Window.Contains(desktop));
  EXPECT_TRUE(letsGoOfTheHighlight(Layout.Transport, 0, 1, RectCentre(Layout.Window), "editor-menu-left-to-window"));
  EXPECT_TRUE(letsGoOfTheHighlight(Layout.File, 4, 2, desktop, "editor-menu-left-to-desktop"));

  // The page tab the pointer lit goes plain once the pointer, after a move still on it, reaches a
  // menu the keyboard opened away from it (Shift+F10 in the transponder view).
  const TRect tabs = UnionOf(Layout.SatelliteTabRect, Layout.ChannelTabRect);
  const TPoint onTab = RectCentre(Layout.ChannelTabRect);
  const TRect menuItem{Layout.TransponderAddItem.X - 20, Layout.TransponderAddItem.Y - 4,
                       Layout.TransponderAddItem.X + 20, Layout.TransponderAddItem.Y + 4};
  std::vector<uint32_t> plain, lit, beneathTheMenu;
  ASSERT_TRUE(XDoRun("key Tab")) << "the transponders take the keyboard";
  ASSERT_TRUE(WaitUntilStill(tabs, plain) && WaitUntilStill(menuItem, beneathTheMenu));
  ASSERT_TRUE(pointAt(onTab) && WaitFor([&] { return WaitUntilStill(tabs, lit) && lit != plain; }))
      << "the pointer lights the tab";
  ASSERT_TRUE(XDoRun("key shift+F10") && WaitFor([&] { return AreaPixels(menuItem) != beneathTheMenu; }))
      << "the menu opens";
  ASSERT_TRUE(pointAt({onTab.X + 3, onTab.Y + 1}) && pointAt(Layout.TransponderAddItem));
  EXPECT_TRUE(WaitFor([&] { return AreaPixels(tabs) == plain; })) << "the tab stays lit beside the menu";
  SaveShot(tabs, "editor-tab-left-for-a-keyboard-menu");
  ASSERT_TRUE(XDoRun("key Escape"));
  ASSERT_TRUE(WaitFor([&] { return AreaPixels(menuItem) == beneathTheMenu; })) << "the menu closes";

  ASSERT_TRUE(ClickTransportItem(3));
  ASSERT_TRUE(WaitFor([&] { return receiver.Ended.load(); })) << "the upload ended";
  EXPECT_EQ(receiver.Progress, 8 + TDBImage::Size) << "the receiver read the whole image";
  EXPECT_EQ(receiver.Ending, "end") << "the editor took the reply and ended cleanly";
  ASSERT_TRUE(WaitFor([&] { return !WindowShows(kTransferDialogs); }));

  ExitByKeyboard();
}

// An upload to a receiver that reads slowly through a small buffer: the dialog paints, its close
// box cancels the upload, and the receiver gets a reset after part of the image, never a clean
// end of stream that would pass the part for the whole.
TEST_F(QJEditProgram, ClosingTheDialogCancelsAnUploadToASlowReader) {
  ASSERT_TRUE(WriteSample(SampleOfSeed(29)));
  TSlowReceiver& receiver = StartReceiver<TSlowReceiver>(4096);
  receiver.ReadSlowly();
  ASSERT_NO_FATAL_FAILURE(Start({.Display = 211}));
  ASSERT_TRUE(OpenTheSample());

  ASSERT_TRUE(ClickTransportItem(3));
  ASSERT_TRUE(WaitFor([&] { return receiver.Progress > 0; })) << "the upload began";
  ASSERT_GE(CloseTheMovingTransferDialog(false, "editor-slow-upload").FromInput, 0) << "the dialog went";
  ASSERT_TRUE(WaitFor([&] { return receiver.Ended.load(); }));
  EXPECT_EQ(receiver.Ending, "reset") << "a cancelled upload ends without a clean end of stream";
  EXPECT_LT(receiver.Progress, 8 + TDBImage::Size) << "the receiver got part of the image";

  ExitByKeyboard();
}

// The normal place and the state the editor stored when it closed.
struct TStoredWindow {
  TRect Normal;
  Integer State = -1;
};

TStoredWindow StoredWindow() {
  using namespace WindowStateStore;
  TStoredWindow stored;
  TRegistry registry(KEY_READ);
  if (!registry.OpenKeyReadOnly(String("\\") + Key)) return stored;
  stored.Normal = Bounds(ReadIntegerDefault(registry, Left, -1), ReadIntegerDefault(registry, Top, -1),
                         ReadIntegerDefault(registry, Width, -1), ReadIntegerDefault(registry, Height, -1));
  stored.State = ReadIntegerDefault(registry, State, -1);
  return stored;
}

// The editor's main window under a window manager, as the window manager and the screen have it.
class TManagedMainWindow {
 public:
  TManagedMainWindow(TXWindowManagerClient& AClient, const std::string& AWindow)
      : FClient(AClient), FId(std::stoull(AWindow)) {}

  bool Maximized() {
    const std::vector<std::string> state = FClient.Atoms(FId, "_NET_WM_STATE");
    auto has = [&](const char* a) { return std::find(state.begin(), state.end(), a) != state.end(); };
    return has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ");
  }
  TRect Bounds() {
    const TXGeometry g = FClient.Geometry(FId);
    return ::Bounds(g.X, g.Y, g.Width, g.Height);
  }
  bool Stands(bool AMaximized, const TRect& APlace) { return Maximized() == AMaximized && Bounds() == APlace; }
  // The place the window asks the window manager for.
  TRect AskedPlace() {
    const TXSizeHints hints = FClient.SizeHints(FId);
    return ::Bounds(hints.X, hints.Y, hints.Width, hints.Height);
  }
  // A double click on the caption until the window stands as wanted: one the editor took while it
  // was still starting may be lost.
  bool DoubleClickCaptionUntil(bool AMaximized, const TRect& APlace) {
    return WaitFor([&] {
      if (Stands(AMaximized, APlace)) return true;
      const TRect r = Bounds();
      const TPoint caption{r.Left + r.Width() / 2, r.Top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
      return XDoRun("mousemove " + XPos(caption) + " click --repeat 2 --delay 50 1") &&
             WaitFor([&] { return Stands(AMaximized, APlace); }, std::chrono::seconds(5));
    });
  }
  // The window manager's close button.
  void Close() { FClient.SendProtocol(FId, "WM_DELETE_WINDOW", 0); }

 private:
  TXWindowManagerClient& FClient;
  uint64_t FId;
};

std::string DescribeRect(const TRect& r) {
  return std::to_string(r.Left) + "," + std::to_string(r.Top) + " " + std::to_string(r.Width()) + "x" +
         std::to_string(r.Height());
}

// Under a window manager with a panel at the top, the editor maximised from its caption is

// Under a window manager with a panel at the top, the editor maximised from its caption is
// maximised for the window manager, below the panel; closed so, it stores its normal place, starts
// again maximised and asks for that place, which a double click on the caption gives back.
TEST_F(QJEditProgram, ClosedMaximisedUnderAWindowManagerStartsMaximisedAndRestoresItsNormalPlace) {
  QJ_NEEDS_PROGRAMS("openbox");
  ASSERT_NO_FATAL_FAILURE(StartDisplay(336, true));
  TXWindowManagerClient taskBar(Server().Display());
  ASSERT_TRUE(taskBar.Ok());
  constexpr Integer kPanelHeight = 30;
  taskBar.ShowPanel(1280, kPanelHeight);
  const TRect belowPanel{0, kPanelHeight, 1280, 800};

  ASSERT_NO_FATAL_FAILURE(StartEditor());
  TManagedMainWindow first(taskBar, Window);
  ASSERT_TRUE(WaitFor([&] { return !first.Maximized() && first.Bounds().Top >= kPanelHeight; }));
  const TRect normal = first.Bounds();
  EXPECT_TRUE(first.DoubleClickCaptionUntil(true, belowPanel)) << DescribeRect(first.Bounds());
  first.Close();
  ASSERT_EQ(Editor().WaitExit(), 0);
  const TStoredWindow stored = StoredWindow();
  EXPECT_EQ(stored.State, Integer(wsMaximized));
  EXPECT_EQ(stored.Normal, normal) << DescribeRect(stored.Normal);

  ASSERT_NO_FATAL_FAILURE(StartEditor()) << "started again";
  TManagedMainWindow again(taskBar, Window);
  EXPECT_TRUE(WaitFor([&] { return again.Stands(true, belowPanel); })) << DescribeRect(again.Bounds());
  EXPECT_EQ(again.AskedPlace(), normal) << DescribeRect(again.AskedPlace());
  EXPECT_TRUE(again.DoubleClickCaptionUntil(false, normal)) << DescribeRect(again.Bounds());
  again.Close();
  ASSERT_EQ(Editor().WaitExit(), 0);
  EXPECT_EQ(StoredWindow().State, Integer(wsNormal));
}

// ------------------------------------------------------------------ keyboard stops

// The top of a control on the screen, as far down as its first rows.
TRect TopOnScreen(TControl* AControl, Integer AHeight) {
  const TPoint origin = AControl->ClientToScreen({0, 0});
  return TRect{origin.X, origin.Y, origin.X + AControl->GetWidth(),
               origin.Y + std::min(AHeight, AControl->GetHeight())};
}

// Where the main window's keyboard stops show the focus, besides the page tabs: the first rows of
// each grid (a focused row, or the first row without one) and the favourites combo.
struct TKeyboardStopAreas {
  TRect SatelliteGrid, TransponderGrid, ChannelGrid, FavoriteCombo, FavoriteGrid;
};

TKeyboardStopAreas MeasureKeyboardStops(const String& folder) {
  TMeasuredEditor measured(folder);
  TfrmChannelEdit* form = measured.Form;
  constexpr Integer kFirstRows = 90;
  auto top = [&](const char* AName) { return TopOnScreen(static_cast<TControl*>(form->FindComponent(AName)), kFirstRows); };
  TKeyboardStopAreas areas;
  areas.SatelliteGrid = top("tvSAT");
  areas.TransponderGrid = top("tvTP");
  form->GetPageControl()->SetActivePage(form->GetSheet(1));
  areas.ChannelGrid = top("tvChannel");
  areas.FavoriteCombo = top("ICBFavorite");
  areas.FavoriteGrid = top("tvFavorite");
  return areas;
}

// A stop of the round: where it shows the keyboard focus, and what shows there without the
// keyboard and with it.
struct TKeyboardStop {
  const char* Name;
  TRect Area;
  std::vector<uint32_t> Plain{}, Focused{};
};

class QJEditKeyboardStops : public QJEditProgram {
 protected:
  // Tab round the stops of a page in their order, from the first, which holds the keyboard: at
  // each stop something shows where the keyboard came and the mark goes where it left; then
  // Shift+Tab round back: each stop shows again what it showed with the keyboard, the one it came
  // from what it showed without.
  void RoundTheStops(std::vector<TKeyboardStop>& AStops) {
    const size_t n = AStops.size();
    ASSERT_TRUE(WaitUntilStill(AStops[0].Area, AStops[0].Focused)) << AStops[0].Name;
    for (size_t i = 0; i < n; ++i) {
      TKeyboardStop& from = AStops[i];
      TKeyboardStop& to = AStops[(i + 1) % n];
      if (i > 0) {
        ASSERT_TRUE(WaitUntilStill(from.Area, from.Focused)) << from.Name;
      }
      ASSERT_TRUE(WaitUntilStill(to.Area, to.Plain)) << to.Name;
      ASSERT_TRUE(XDoRun("key Tab"));
      ASSERT_TRUE(WaitFor([&] { return AreaPixels(to.Area) != to.Plain && AreaPixels(from.Area) != from.Focused; }))
          << "Tab from " << from.Name << " to " << to.Name;
      SaveShot((std::string("editor-keyboard-") + to.Name).c_str());
    }
    for (size_t i = 0; i < n; ++i) {
      TKeyboardStop& from = AStops[(n - i) % n];
      TKeyboardStop& to = AStops[n - i - 1];
      ASSERT_TRUE(XDoRun("key shift+Tab"));
      ASSERT_TRUE(WaitFor([&] { return AreaPixels(to.Area) == to.Focused && AreaPixels(from.Area) == from.Plain; }))
          << "Shift+Tab from " << from.Name << " to " << to.Name;
    }
  }
};

// Under openbox, Tab and Shift+Tab round both pages of the main window: every stop shows that it
// holds the keyboard (a grid without a focused row on its first row) and the one that gave it
// shows it no more; the status bar is no stop; Shift+Tab leaves each grid. The page tabs keep
// their focus rectangle on the tab Left and Right switch to. Lit by the pointer, the tab shows
// plain again as soon as the pointer leaves it upwards, straight out of the window or across the
// menu bar. Shift+Tab back after Tab out of an open cell editor shows the grid's focused row.
TEST_F(QJEditKeyboardStops, TabAndShiftTabRoundBothPagesShowingTheFocusAtEveryStop) {
  QJ_NEEDS_PROGRAMS("openbox");
  ASSERT_TRUE(WriteSample(SampleOfSeed(47)));
  const TKeyboardStopAreas areas = MeasureKeyboardStops(Folder.Path());
  ASSERT_NO_FATAL_FAILURE(Start({.Display = 261, .Answers = "no", .WindowManager = true}));
  // The window manager leaves the window where the program put it, as measured.
  ASSERT_TRUE(WaitFor([&] { return XWindowBounds(Window) == Layout.Window; })) << DescribeRect(XWindowBounds(Window));
  // The pointer rests on the status bar, away from every stop.
  ASSERT_TRUE(XDoRun("mousemove " + XPos(RectCentre(Layout.StatusText))));
  ASSERT_TRUE(OpenTheSample());
  const TRect tabs = UnionOf(Layout.SatelliteTabRect, Layout.ChannelTabRect);

  // The satellite grid holds the keyboard after the open.
  std::vector<TKeyboardStop> satellites{{"satellites", areas.SatelliteGrid},
                                        {"transponders", areas.TransponderGrid},
                                        {"satellite-tab", tabs}};
  ASSERT_NO_FATAL_FAILURE(RoundTheStops(satellites));
  TKeyboardStop& satelliteTab = satellites.back();
  ASSERT_TRUE(XDoRun("key shift+Tab"));
  ASSERT_TRUE(WaitFor([&] { return AreaPixels(tabs) == satelliteTab.Focused; })) << "the tabs hold the keyboard";
  ASSERT_TRUE(XDoRun("key Right"));
  ASSERT_TRUE(WaitFor([&] { return PanelSelected(Layout.TVPanel); })) << "Right switched the page";

  std::vector<TKeyboardStop> channels{{"channel-tab", tabs},
                                      {"favourites-combo", areas.FavoriteCombo},
                                      {"favourites", areas.FavoriteGrid},
                                      {"channels", areas.ChannelGrid}};
  ASSERT_NO_FATAL_FAILURE(RoundTheStops(channels));
  ASSERT_TRUE(XDoRun("key Left"));
  EXPECT_TRUE(WaitFor([&] { return !PanelSelected(Layout.TVPanel) && AreaPixels(tabs) == satelliteTab.Focused; }))
      << "Left went back with the rectangle";
  ASSERT_TRUE(XDoRun("key Right"));
  EXPECT_TRUE(WaitFor([&] { return PanelSelected(Layout.TVPanel) && AreaPixels(tabs) == channels[0].Focused; }))
      << "Right came back with the rectangle";
  ASSERT_TRUE(XDoRun("key Tab"));
  const std::vector<uint32_t>& unfocused = channels[0].Plain;
  EXPECT_TRUE(WaitFor([&] { return AreaPixels(tabs) == unfocused; })) << "Tab out took the rectangle away";

  // The pointer lights the tab, then leaves it: straight up out of the window, or onto the menu bar
  // (off its items) and on out.
  const TPoint onTab = RectCentre(Layout.ChannelTabRect), aboveTheWindow{onTab.X, Layout.Window.Top / 2},
               onTheMenuBar{Layout.Window.Right - 100, Layout.File.Bar.Y};
  std::vector<uint32_t> lit;
  auto lightTheTab = [&] {
    return XDoRun("mousemove " + XPos(onTab)) && WaitFor([&] { return WaitUntilStill(tabs, lit) && lit != unfocused; });
  };
  auto plainWithThePointerAt = [&](TPoint p) {
    return XDoRun("mousemove " + XPos(p)) && WaitFor([&] { return AreaPixels(tabs) == unfocused; });
  };
  ASSERT_TRUE(lightTheTab()) << "the pointer lights the tab";
  SaveShot(tabs, "editor-tab-lit");
  EXPECT_TRUE(plainWithThePointerAt(aboveTheWindow)) << "straight out";
  ASSERT_TRUE(lightTheTab()) << "the pointer lights the tab again";
  EXPECT_TRUE(plainWithThePointerAt(onTheMenuBar)) << "onto the menu bar";
  EXPECT_TRUE(plainWithThePointerAt(aboveTheWindow)) << "on out across the menu bar";
  SaveShot(tabs, "editor-tab-left-upwards");

  // Tab out of an open cell editor to the tabs, then Shift+Tab back: the channel grid shows its
  // focused row and cell as focused again, as a second Tab and Shift+Tab show them.
  const std::vector<uint32_t>& tabsFocused = channels[0].Focused;
  const TRect& grid = areas.ChannelGrid;
  ASSERT_TRUE(XDoRun("mousemove " + XPos(Layout.ChannelNames[2]) + " click --repeat 2 --delay 40 1") &&
              XDoRun("key F2 End") && XDoRun("type --delay 20 ' Tab'"));
  ASSERT_TRUE(XDoRun("key Tab"));
  std::vector<uint32_t> left, back;
  ASSERT_TRUE(WaitFor([&] { return AreaPixels(tabs) == tabsFocused; })) << "Tab out of the editor to the tabs";
  ASSERT_TRUE(WaitUntilStill(grid, left));
  ASSERT_TRUE(XDoRun("key shift+Tab"));
  EXPECT_TRUE(WaitFor([&] { return AreaPixels(tabs) == unfocused && WaitUntilStill(grid, back) && back != left; }))
      << "Shift+Tab back shows the grid's focused row";
  SaveShot(grid, "editor-grid-back-after-editor");
  ASSERT_TRUE(XDoRun("key Tab"));
  ASSERT_TRUE(WaitFor([&] { return AreaPixels(tabs) == tabsFocused && AreaPixels(grid) == left; })) << "a second Tab";
  ASSERT_TRUE(XDoRun("key shift+Tab"));
  EXPECT_TRUE(WaitFor([&] { return AreaPixels(tabs) == unfocused && AreaPixels(grid) == back; }))
      << "a second Shift+Tab shows the grid as the first did";
  // The edited name is not kept: Exit's question is answered No.
  ExitByKeyboard();
}

// ------------------------------------------------------------------ typing not yet committed

struct TPendingTypingCase {
  const char* Name;
  const char* Keys;  // the command, as xdotool names its keys
  bool Exits;        // the command ends the program; else it closes the image
};

class QJEditPendingTyping : public QJEditProgram, public ::testing::WithParamInterface<TPendingTypingCase> {};

// Under a window manager, a name typed into its cell without Enter is part of the image when a
// command ends it: the command asks whether to save (answered Yes) and the file holds the name.
TEST_P(QJEditPendingTyping, IsAskedAboutAndSaved) {
  const TPendingTypingCase& c = GetParam();
  QJ_NEEDS_PROGRAMS("openbox");
  const TDBImage sample = SampleOfSeed(37);
  ASSERT_TRUE(WriteSample(sample));
  ASSERT_NO_FATAL_FAILURE(Start({.Display = 241, .Answers = "yes", .WindowManager = true}));
  // The window manager leaves the window where the program put it, as measured.
  ASSERT_TRUE(WaitFor([&] { return XWindowBounds(Window) == Layout.Window; })) << DescribeRect(XWindowBounds(Window));
  ASSERT_TRUE(OpenOnTheChannelSheet());

  const TRect name = TextAround(Layout.FirstChannelName);
  const std::vector<uint32_t> before = AreaPixels(name);
  ASSERT_TRUE(XDoRun("mousemove " + XPos(Layout.FirstChannelName) + " click --repeat 2 --delay 40 1") &&
              XDoRun("key F2 End") && XDoRun("type --delay 20 ' Kept'"));
  std::vector<uint32_t> typed;
  ASSERT_TRUE(WaitFor([&] { return WaitUntilStill(name, typed) && typed != before; })) << "the typing shows";
  ASSERT_TRUE(XDoRun(std::string("key ") + c.Keys));

  const String kept = FirstTVName(sample) + " Kept";
  EXPECT_TRUE(WaitFor([&] {
    TDBImage saved;
    return ReadImageFile(SampleFile(), saved) && FirstTVName(saved) == kept;
  })) << "the typed name is saved";
  EXPECT_TRUE(BoxSaid("The image has changed. Save it?")) << BoxesLog();
  if (!c.Exits) {
    EXPECT_TRUE(WaitFor([&] { return !StatusNamesAnImage(); })) << "the image is closed";
    ASSERT_TRUE(XDoRun("key ctrl+z"));
  }
  EXPECT_EQ(Editor().WaitExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Commands, QJEditPendingTyping,
                         ::testing::Values(TPendingTypingCase{"ExitShortcut", "ctrl+z", true},
                                           TPendingTypingCase{"FileCloseShortcut", "ctrl+d", false},
                                           TPendingTypingCase{"WindowManagersClose", "alt+F4", true}),
                         TCaseNameFromDescription());

// The window manager takes the keyboard for its Alt+F4 and keeps the key releases that come
// meanwhile: the close question cancelled, the editor still types what it is given, with no Alt
// left held.
TEST_F(QJEditProgram, TypesAgainAfterTheWindowManagersCloseWasCancelled) {
  QJ_NEEDS_PROGRAMS("openbox");
  ASSERT_TRUE(WriteSample(SampleOfSeed(41)));
  // The close question: Cancel, then No at Exit.
  ASSERT_NO_FATAL_FAILURE(Start({.Display = 246, .Answers = "cancel,no", .WindowManager = true}));
  ASSERT_TRUE(OpenOnTheChannelSheet());
  ASSERT_TRUE(AppendToChannelName(Layout.ChannelNames[0], " One"));

  ASSERT_TRUE(XDoRun("key alt+F4"));
  ASSERT_TRUE(WaitFor([&] { return BoxSaid("Save it?"); }));
  EXPECT_TRUE(AppendToChannelName(Layout.ChannelNames[1], " Two")) << "the second name takes the typing";
  ASSERT_TRUE(XDoRun("key ctrl+z"));
  EXPECT_EQ(Editor().WaitExit(), 0);
}

}  // namespace
