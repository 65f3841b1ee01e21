// The editor program's File Open and File Save As under Xvfb, both ways: through the desktop's file
// chooser (a fake portal on a private session bus, which checks what the editor asked and answers
// with files), and, with no session bus, through our own dialog (a missing name refused, the
// question before a file is replaced). Every step waits for what it must see; screenshots of our
// dialog go to QJ_E2E_SHOT_DIR when it is set.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "app/SampleImage.h"
#include "app/UChannelEditor.h"
#include "lookandfeel/qvLookAndFeels.h"
#include "platform/forms/Menus.h"
#include "platform/os/WinMenus.h"
#include "platform/rtl/FileTestSupport.h"
#include "support/FakePortal.h"
#include "support/IdleScript.h"
#include "support/MeasuredEditor.h"
#include "support/XDisplay.h"
#include "support/XDisplayScreen.h"

namespace {

// Polls on real time until the condition holds. The limit only stops a wait for what never comes:
// a minute, since on a loaded machine the sanitizer build's editor may take more than twenty
// seconds to show its window.
bool WaitUntilSeen(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

// What xdotool prints (its first line); empty when it fails.
std::string XDoFirstLine(const std::string& args) {
  std::string output;
  if (FILE* pipe = ::popen((FindProgram("xdotool") + " " + args + " 2>/dev/null").c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    ::pclose(pipe);
  }
  return output.substr(0, output.find('\n'));
}

bool XDoCommand(const std::string& args) { return std::system((FindProgram("xdotool") + " " + args).c_str()) == 0; }

bool XClickAt(TPoint p) {
  return XDoCommand("mousemove " + std::to_string(p.X) + " " + std::to_string(p.Y) + " click 1");
}

// The visible window whose whole title is Title, as xdotool names it (decimal); "" when none
// showed within the wait.
std::string WaitForTitle(const std::string& Title) {
  std::string window;
  WaitUntilSeen([&] { return !(window = XDoFirstLine("search --onlyvisible --name '^" + Title + "$'")).empty(); });
  return window;
}

bool TitleGone(const std::string& Title) {
  return WaitUntilSeen([&] { return XDoFirstLine("search --onlyvisible --name '^" + Title + "$'").empty(); });
}

// Where the File menu and its Save As item show: the editor's window built on the headless
// screen (its placement comes from the per-user store, the same for the program).
struct TFileMenuPlaces {
  TPoint FileMenu, SaveAs;
};

TFileMenuPlaces MeasureFileMenu(const String& Folder) {
  TFileMenuPlaces places;
  TMeasuredEditor measured(Folder);
  TfrmChannelEdit* form = measured.Form;
  RECT bar{};
  GetMenuItemRect(form->GetHandle(), form->GetMainMenu()->GetHandle(), 0, &bar);
  places.FileMenu = {(bar.Left + bar.Right) / 2, (bar.Top + bar.Bottom) / 2};
  TMenuItem* file = form->GetMainMenu()->GetItems()->GetItem(0);
  UINT saveAs = 0;
  while (saveAs < UINT(file->GetCount()) && file->GetItem(Integer(saveAs))->GetName() != "mnSaveAs") ++saveAs;
  RunWhenIdle({[&] {
                 RECT item{};
                 GetMenuItemRect(nullptr, file->GetHandle(), saveAs, &item);
                 places.SaveAs = {(item.Left + item.Right) / 2, (item.Top + item.Bottom) / 2};
                 Headless::PressKey(VK_ESCAPE);
               },
               [] { Headless::PressKey(VK_ESCAPE); }});
  Headless::Click(places.FileMenu.X, places.FileMenu.Y);
  Application->ProcessMessages();
  Headless::SetIdleHandler(nullptr);
  return places;
}

// The editor started in a folder on a display, with a session bus (an address) or none; killed at
// the end unless it exited. Message boxes are answered from a list and logged in the folder.
class TChooserEditor {
 public:
  TChooserEditor(const String& Folder, const std::string& Display, const std::string& BusAddress,
                 const std::string& BoxAnswers) {
    const std::string program = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "QJEdit").string();
    FPid = ::fork();
    if (FPid != 0) return;
    if (::chdir(Folder.c_str()) != 0) ::_exit(126);
    ::setenv("DISPLAY", Display.c_str(), 1);
    ::setenv("QJ_BACKEND", "x11", 1);
    ::setenv("XDG_CONFIG_HOME", Folder.c_str(), 1);
    // No bus of the user's: the one given, or none at all.
    ::setenv("XDG_RUNTIME_DIR", Folder.c_str(), 1);
    if (BusAddress.empty())
      ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
      ::setenv("DBUS_SESSION_BUS_ADDRESS", BusAddress.c_str(), 1);
    ::unsetenv("QJ_FILEDIALOG_ANSWERS");
    ::setenv("QJ_MESSAGEBOX_LOG", (Folder + "/boxes.log").c_str(), 1);
    if (!BoxAnswers.empty()) ::setenv("QJ_MESSAGEBOX_ANSWERS", BoxAnswers.c_str(), 1);
    ::execl(program.c_str(), "QJEdit", nullptr);
    ::_exit(127);
  }
  ~TChooserEditor() {
    if (FPid <= 0 || FExited) return;
    ::kill(FPid, SIGKILL);
    ::waitpid(FPid, nullptr, 0);
  }
  // The exit status once it ended within the wait; -1 otherwise.
  int WaitExit() {
    int status = 0;
    if (!WaitUntilSeen([&] { return ::waitpid(FPid, &status, WNOHANG) == FPid; })) return -1;
    FExited = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t FPid = -1;
  bool FExited = false;
};


// The whole screen to QJ_E2E_SHOT_DIR/<name>.ppm when that is set.
void SaveScreenShot(const std::string& Display, const char* Name) {
  const char* dir = std::getenv("QJ_E2E_SHOT_DIR");
  if (!dir) return;
  TXScreenReader screen(Display);
  const std::vector<uint32_t> pixels = screen.Pixels(0, 0, kXDisplayWidth, kXDisplayHeight);
  std::ofstream out(std::string(dir) + "/" + Name + ".ppm", std::ios::binary);
  out << "P6\n" << kXDisplayWidth << " " << kXDisplayHeight << "\n255\n";
  for (uint32_t p : pixels) out << char(p >> 16) << char(p >> 8) << char(p);
}

// File Save As from the File menu: the item is clicked once the open menu shows it.
bool ChooseSaveAs(const std::string& Display, const TFileMenuPlaces& Menu) {
  TXScreenReader screen(Display);
  auto item = [&] { return screen.Pixels(Menu.SaveAs.X - 20, Menu.SaveAs.Y - 3, 40, 6); };
  const std::vector<uint32_t> closed = item();
  return XClickAt(Menu.FileMenu) && WaitUntilSeen([&] { return item() != closed; }) && XClickAt(Menu.SaveAs);
}

std::string MainTitle(const String& File) { return "QJ Editor v2.3 : " + File; }

String FirstChannelName(const TDBImage& Image) { return Image.Channel(Image.OrderList(true).front()).Name; }

// The file holds an image saved from Sample (a save may compact it: the channels keep their order).
bool HoldsImageOf(const String& File, const TDBImage& Sample) {
  TDBImage saved;
  return ReadImageFile(File, saved) && !saved.OrderList(true).empty() && FirstChannelName(saved) == FirstChannelName(Sample);
}

TEST(QJEditFileChooser, OpenAndSaveAsGoThroughTheDesktopsChooser) {
  QJ_NEEDS_PROGRAMS("Xvfb", "xdotool", "dbus-daemon");
  TTempFolder folder;
  TEnvScope home("XDG_CONFIG_HOME", folder.Path());
  const TFileMenuPlaces menu = MeasureFileMenu(folder.Path());
  TDBImage sample;
  BuildSampleImage(sample, 23, TSampleSize::Small);
  const String file = folder.File("sample.img");
  ASSERT_TRUE(WriteImageFile(file, sample));
  TPrivateSessionBus bus;
  ASSERT_FALSE(bus.Address().empty()) << "dbus-daemon did not start";
  TFakeFileChooserPortal portal(bus.Address());
  ASSERT_TRUE(portal.Ready());
  TPortalScript answer;
  answer.Uris = {"file://" + file};
  portal.SetScript(answer);

  TXvfbServer server;
  ASSERT_TRUE(server.Start(211, "1280x800x24")) << "Xvfb did not start";
  TChooserEditor editor(folder.Path(), server.Display(), bus.Address(), "");
  const std::string window = WaitForTitle("QJ Editor v2.3");
  ASSERT_FALSE(window.empty()) << "the main window did not show";

  XDoCommand("windowfocus --sync " + window);
  ASSERT_TRUE(XDoCommand("key ctrl+o"));
  ASSERT_TRUE(WaitUntilSeen([&] { return portal.Calls().size() == 1; })) << "File Open asked the portal";
  ASSERT_FALSE(WaitForTitle(MainTitle(file)).empty()) << "the chosen file opened";
  TPortalCall open = portal.Calls()[0];
  EXPECT_EQ(open.Method, "OpenFile");
  EXPECT_EQ(open.Title, "Open");
  char parent[32];
  std::snprintf(parent, sizeof parent, "x11:%lx", std::stoul(window));
  EXPECT_EQ(open.ParentWindow, parent) << "modal to the main window";
  const decltype(open.Filters) filters{{"DB Data File(*.IMG)", {"*.img"}}, {"All File(*.*)", {"*"}}};
  EXPECT_EQ(open.Filters, filters);
  EXPECT_EQ(open.CurrentFolder, folder.Path()) << "the editor's folder";

  const String copy = folder.File("copy.img");
  answer.Uris = {"file://" + copy};
  portal.SetScript(answer);
  ASSERT_TRUE(ChooseSaveAs(server.Display(), menu));
  ASSERT_TRUE(WaitUntilSeen([&] { return portal.Calls().size() == 2; })) << "Save As asked the portal";
  EXPECT_TRUE(WaitUntilSeen([&] { return HoldsImageOf(copy, sample); })) << "the image went to the chosen file";
  EXPECT_EQ(portal.Calls()[1].Method, "SaveFile");
  EXPECT_EQ(portal.Calls()[1].Title, "Save As");
  EXPECT_EQ(portal.Calls()[1].ParentWindow, parent);

  XDoCommand("windowfocus --sync " + window);
  ASSERT_TRUE(XDoCommand("key ctrl+z"));
  EXPECT_EQ(editor.WaitExit(), 0);
  EXPECT_FALSE(std::filesystem::exists(folder.File("boxes.log"))) << ReadWholeFile(folder.File("boxes.log"));
}

// With no session bus our own dialog shows at once: Open refuses a missing name and stays, Save As
// asks before it replaces a file (No keeps the dialog, Yes replaces it).
TEST(QJEditFileChooser, WithoutABusOurDialogRefusesMissingNamesAndAsksBeforeReplacing) {
  QJ_NEEDS_PROGRAMS("Xvfb", "xdotool");
  TTempFolder folder;
  TEnvScope home("XDG_CONFIG_HOME", folder.Path());
  const TFileMenuPlaces menu = MeasureFileMenu(folder.Path());
  TDBImage sample, other;
  BuildSampleImage(sample, 29, TSampleSize::Small);
  BuildSampleImage(other, 31, TSampleSize::Small);
  const String file = folder.File("sample.img"), target = folder.File("other.img");
  ASSERT_TRUE(WriteImageFile(file, sample));
  ASSERT_TRUE(WriteImageFile(target, other));
  const String boxes = folder.File("boxes.log");

  TXvfbServer server;
  ASSERT_TRUE(server.Start(216, "1280x800x24")) << "Xvfb did not start";
  TChooserEditor editor(folder.Path(), server.Display(), "", "ok,no,yes");
  const std::string window = WaitForTitle("QJ Editor v2.3");
  ASSERT_FALSE(window.empty()) << "the main window did not show";

  XDoCommand("windowfocus --sync " + window);
  ASSERT_TRUE(XDoCommand("key ctrl+o"));
  const std::string open = WaitForTitle("Open");
  ASSERT_FALSE(open.empty()) << "our Open dialog shows";
  XDoCommand("windowfocus --sync " + open);
  ASSERT_TRUE(XDoCommand("type --delay 20 missing.img") && XDoCommand("key Return"));
  ASSERT_TRUE(WaitUntilSeen([&] { return ReadWholeFile(boxes).find("File not found.") != std::string::npos; }))
      << ReadWholeFile(boxes);
  EXPECT_FALSE(WaitForTitle("Open").empty()) << "the dialog stays open";
  SaveScreenShot(server.Display(), "chooser-own-open-refused");
  XDoCommand("windowfocus --sync " + open);
  ASSERT_TRUE(XDoCommand("key ctrl+a") && XDoCommand("type --delay 20 sample.img") && XDoCommand("key Return"));
  ASSERT_FALSE(WaitForTitle(MainTitle(file)).empty()) << "the named file opened";

  ASSERT_TRUE(ChooseSaveAs(server.Display(), menu));
  const std::string save = WaitForTitle("Save As");
  ASSERT_FALSE(save.empty()) << "our Save As dialog shows";
  XDoCommand("windowfocus --sync " + save);
  ASSERT_TRUE(XDoCommand("type --delay 20 other.img") && XDoCommand("key Return"));
  SaveScreenShot(server.Display(), "chooser-own-save-as");
  const std::string question = "other.img already exists. Do you want to replace it?|no";
  ASSERT_TRUE(WaitUntilSeen([&] { return ReadWholeFile(boxes).find(question) != std::string::npos; }))
      << ReadWholeFile(boxes);
  EXPECT_TRUE(HoldsImageOf(target, other)) << "No replaced nothing";
  EXPECT_FALSE(WaitForTitle("Save As").empty()) << "the dialog stays open";
  XDoCommand("windowfocus --sync " + save);
  ASSERT_TRUE(XDoCommand("key Return"));
  EXPECT_TRUE(WaitUntilSeen([&] { return HoldsImageOf(target, sample); })) << "Yes replaced the file";
  EXPECT_TRUE(TitleGone("Save As"));

  XDoCommand("windowfocus --sync " + window);
  ASSERT_TRUE(XDoCommand("key ctrl+z"));
  EXPECT_EQ(editor.WaitExit(), 0);
}

}  // namespace
