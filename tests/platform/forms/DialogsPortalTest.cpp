// The open and save dialogs through the desktop's file chooser: a fake portal on a private session
// bus answers as each case says, and the dialog's result, what it sent and what it showed are
// checked; where the portal cannot answer, our own dialog shows. Also the reading of URIs and of
// the session bus's address.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "DialogsTestSupport.h"
#include "platform/rtl/Scopes.h"
#include "platform/rtl/FileTestSupport.h"
#include "platform/forms/DialogsPortal.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/StringList.h"
#include "support/CaseNames.h"
#include "support/FakePortal.h"
#include "support/XDisplay.h"

namespace {

const char* const kPortalImageFilter = "DB Data File(*.IMG)|*.img|All File(*.*)|*.*";
// Long enough for a busy machine; the dialog's loop waits this long on the bus thread.
constexpr DWORD kBusThreadWait = 20000;
// The call time-out of the cases whose portal never replies.
constexpr DWORD kShortCallTimeout = 300;

std::string FileUri(const std::string& Path) { return "file://" + Path; }

// Waits in real time for what another process does, up to the bus thread wait.
bool WaitUntil(const std::function<bool()>& Done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusThreadWait);
  while (!Done() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return Done();
}

// Scripts of the fake portal.
TPortalScript Answer(std::vector<std::string> Uris, uint32_t Response = 0) {
  TPortalScript script;
  script.Uris = std::move(Uris);
  script.Response = Response;
  return script;
}
TPortalScript AnswerWithFilter(std::vector<std::string> Uris, std::string Filter) {
  TPortalScript script = Answer(std::move(Uris));
  script.CurrentFilter = std::move(Filter);
  return script;
}
TPortalScript Behaving(TPortalBehaviour Behaviour, std::vector<std::string> Uris = {}) {
  TPortalScript script = Answer(std::move(Uris));
  script.Behaviour = Behaviour;
  return script;
}
TPortalScript MalformedAnswer() {
  TPortalScript script = Answer({"file:///tmp/x.img"});
  script.MalformedResponse = true;
  return script;
}
TPortalScript AnswerOnAnotherPath(std::vector<std::string> Uris) {
  TPortalScript script = Answer(std::move(Uris));
  script.UnpredictedHandle = true;
  return script;
}

class DialogsPortalTest : public TDialogsTest {
 protected:
  void SetUp() override {
    TDialogsTest::SetUp();
    Headless::SetThreadWait(kBusThreadWait);
    Files.File("chan.img");
    Files.File("notes.txt");
    Open = New<TOpenDialog>(nullptr);
    Open->SetFilter(kPortalImageFilter);
    Open->SetInitialDir(Files.Path);
    Save = New<TSaveDialog>(nullptr);
    Save->SetFilter(kPortalImageFilter);
    Save->SetInitialDir(Files.Path);
  }
  void TearDown() override {
    Portal.reset();
    SetFileChooserBus("");
    SetPortalCallTimeout(kPortalCallTimeout);
    Free(Open);
    Free(Save);
    TDialogsTest::TearDown();
  }

  // The bus and the portal on it; false when the bus did not come up.
  bool StartPortal(TPortalScript Script) {
    if (Bus.Address().empty()) return false;
    Portal = std::make_unique<TFakeFileChooserPortal>(Bus.Address());
    EXPECT_TRUE(Portal->Ready());
    Portal->SetScript(std::move(Script));
    SetFileChooserBus(Bus.Address());
    return true;
  }
  // Our own dialog, when it shows, is cancelled with Escape and its caption kept.
  void CancelOwnDialog() {
    Script({[this](TCustomForm* d) { OwnDialog = d->GetCaption(); }, Keys(VK_ESCAPE)});
  }

  TScratchFolder Files;
  TPrivateSessionBus Bus;
  std::unique_ptr<TFakeFileChooserPortal> Portal;
  TOpenDialog* Open = nullptr;
  TSaveDialog* Save = nullptr;
  String OwnDialog;
};

#define QJ_NEEDS_PORTAL(script)    \
  QJ_NEEDS_PROGRAMS("dbus-daemon"); \
  ASSERT_TRUE(StartPortal(script)) << "the private bus did not come up"

TEST_F(DialogsPortalTest, OpenAsksThePortalWithTitleTypesFolderAndModality) {
  QJ_NEEDS_PORTAL(Answer({FileUri(Files.Path + "/chan.img")}));
  CancelOwnDialog();
  ASSERT_TRUE(Open->Execute());
  EXPECT_EQ(Open->GetFileName(), Files.Path + "/chan.img");
  EXPECT_EQ(Open->GetFiles()->GetCount(), 1);
  EXPECT_EQ(OwnDialog, "") << "our own dialog did not show";
  const std::vector<TPortalCall> calls = Portal->Calls();
  ASSERT_EQ(calls.size(), 1u);
  const TPortalCall& call = calls[0];
  EXPECT_EQ(call.Method, "OpenFile");
  EXPECT_EQ(call.Title, "Open");
  EXPECT_EQ(call.ParentWindow, "") << "the headless screen names no window";
  const decltype(call.Filters) filters{{"DB Data File(*.IMG)", {"*.img"}}, {"All File(*.*)", {"*"}}};
  EXPECT_EQ(call.Filters, filters);
  EXPECT_EQ(call.CurrentFilter, "DB Data File(*.IMG)");
  EXPECT_EQ(call.CurrentFolder, Files.Path);
  EXPECT_TRUE(call.Modal);
  EXPECT_FALSE(call.Multiple);
  EXPECT_EQ(call.CurrentName, "");
  EXPECT_FALSE(call.HandleToken.empty());
}

TEST_F(DialogsPortalTest, SaveProposesTheNameAndTakesTheTypeTheUserChose) {
  QJ_NEEDS_PORTAL(AnswerWithFilter({FileUri(Files.Path + "/new%20copy.img")}, "All File(*.*)"));
  Save->SetTitle("Save the image");
  Save->SetFileName("chan.img");
  Save->SetFilterIndex(2);
  Save->SetOptions(Save->GetOptions() | ofOverwritePrompt);
  ASSERT_TRUE(Save->Execute());
  EXPECT_EQ(Save->GetFileName(), Files.Path + "/new copy.img") << "the URI's escapes decoded";
  EXPECT_EQ(Save->GetFilterIndex(), 2);
  EXPECT_TRUE(Boxes.empty()) << "the chooser asks its own questions";
  const std::vector<TPortalCall> calls = Portal->Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Method, "SaveFile");
  EXPECT_EQ(calls[0].Title, "Save the image");
  EXPECT_EQ(calls[0].CurrentName, "chan.img");
  EXPECT_EQ(calls[0].CurrentFilter, "All File(*.*)");
  EXPECT_EQ(calls[0].CurrentFolder, Files.Path);
}

TEST_F(DialogsPortalTest, SeveralFilesWhenTheDialogAllowsThem) {
  QJ_NEEDS_PORTAL(AnswerWithFilter({FileUri(Files.Path + "/chan.img"), FileUri(Files.Path + "/notes.txt")}, "All File(*.*)"));
  Open->SetOptions(Open->GetOptions() | ofAllowMultiSelect);
  ASSERT_TRUE(Open->Execute());
  ASSERT_EQ(Open->GetFiles()->GetCount(), 2);
  EXPECT_EQ(Open->GetFiles()->Get(1), Files.Path + "/notes.txt");
  EXPECT_EQ(Open->GetFileName(), Files.Path + "/chan.img");
  EXPECT_EQ(Open->GetFilterIndex(), 2);
  EXPECT_TRUE(Portal->Calls().at(0).Multiple);
}

TEST_F(DialogsPortalTest, AnAnswerOnAnotherRequestPathThanTheTokenNamesIsTaken) {
  QJ_NEEDS_PORTAL(AnswerOnAnotherPath({FileUri(Files.Path + "/chan.img")}));
  ASSERT_TRUE(Open->Execute());
  EXPECT_EQ(Open->GetFileName(), Files.Path + "/chan.img");
}

// Answers that are no file: each is a cancel, the dialog's name stays as it was, our own dialog
// does not show, and only a file the program cannot use is explained.
struct TBadAnswerCase {
  const char* Name;
  TPortalScript Script;
  const char* Box;  // the start of the message shown; "" for none
};

class DialogsPortalBadAnswers : public DialogsPortalTest, public ::testing::WithParamInterface<TBadAnswerCase> {};

TEST_P(DialogsPortalBadAnswers, AreACancel) {
  QJ_NEEDS_PORTAL(GetParam().Script);
  CancelOwnDialog();
  Open->SetFileName("before.img");
  EXPECT_FALSE(Open->Execute());
  EXPECT_EQ(Open->GetFileName(), "before.img");
  EXPECT_EQ(Open->GetFiles()->GetCount(), 0);
  EXPECT_EQ(OwnDialog, "");
  if (*GetParam().Box) {
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].substr(0, std::strlen(GetParam().Box)), GetParam().Box) << Boxes[0];
  } else {
    EXPECT_TRUE(Boxes.empty()) << Boxes[0];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Portal, DialogsPortalBadAnswers,
    ::testing::Values(
        TBadAnswerCase{"CancelledByTheUser", Answer({"file:///tmp/x.img"}, 1), ""},
        TBadAnswerCase{"EndedOtherwise", Answer({}, 2), ""},
        TBadAnswerCase{"EmptyList", Answer({}), ""},
        TBadAnswerCase{"MalformedResponse", MalformedAnswer(), ""},
        TBadAnswerCase{"PortalVanishes", Behaving(TPortalBehaviour::ReplyThenVanish), ""},
        TBadAnswerCase{"WebAddress", Answer({"https://example.com/chan.img"}), "https://example.com/chan.img\nis not"},
        TBadAnswerCase{"OtherHost", Answer({"file://server/share/chan.img"}), "file://server/share/chan.img\nis not"},
        TBadAnswerCase{"BrokenEscape", Answer({"file:///tmp/a%zz.img"}), "file:///tmp/a%zz.img\nis not"},
        TBadAnswerCase{"OneOfTwoNoFile", Answer({"file:///tmp/a.img", "sftp://host/b.img"}), "sftp://host/b.img\nis not"},
        TBadAnswerCase{"NameOutsideTheCodePage", Answer({"file:///tmp/%E6%97%A5.img"}), "/tmp/?.img\nThe file name"}),
    TCaseNameFromDescription());

// No reply, no portal, a portal without a chooser, a bus nothing listens on: our own dialog.
TEST_F(DialogsPortalTest, APortalThatNeverRepliesGivesWayToOurDialog) {
  QJ_NEEDS_PORTAL(Behaving(TPortalBehaviour::NoReply));
  SetPortalCallTimeout(kShortCallTimeout);
  CancelOwnDialog();
  EXPECT_FALSE(Open->Execute());
  EXPECT_EQ(OwnDialog, "Open");
  EXPECT_EQ(Portal->Calls().size(), 1u);
}

TEST_F(DialogsPortalTest, APortalWithoutAFileChooserGivesWayToOurDialog) {
  QJ_NEEDS_PORTAL(Behaving(TPortalBehaviour::RefuseCall));
  CancelOwnDialog();
  EXPECT_FALSE(Save->Execute());
  EXPECT_EQ(OwnDialog, "Save As");
}

TEST_F(DialogsPortalTest, ABusWithoutAPortalGivesWayToOurDialog) {
  QJ_NEEDS_PROGRAMS("dbus-daemon");
  ASSERT_FALSE(Bus.Address().empty()) << "the private bus did not come up";
  SetFileChooserBus(Bus.Address());
  CancelOwnDialog();
  EXPECT_FALSE(Open->Execute());
  EXPECT_EQ(OwnDialog, "Open");
}

TEST_F(DialogsPortalTest, ABusNothingListensOnGivesWayToOurDialog) {
  SetFileChooserBus("unix:path=" + Files.Path + "/no-bus");
  CancelOwnDialog();
  EXPECT_FALSE(Open->Execute());
  EXPECT_EQ(OwnDialog, "Open");
}

// While the portal's dialog is up, our loop runs: the program's windows repaint and take no input
// until the answer; then they take it again.
TEST_F(DialogsPortalTest, OurWindowsPaintAndWaitDisabledWhileThePortalAsks) {
  QJ_NEEDS_PORTAL(Behaving(TPortalBehaviour::ReplyThenHold, {FileUri(Files.Path + "/chan.img")}));
  TForm* main = NewForm();
  auto* label = New<TLabel>(main);
  label->SetParent(main);
  label->SetCaption("Before");
  main->Show();
  Application->ProcessMessages();
  bool enabledMeanwhile = true;
  const TSurface* surface = Headless::WindowSurface(main->GetHandle());
  ASSERT_NE(surface, nullptr);
  const TPixelVector before = surface->Pixels;
  TPixelVector meanwhile;
  RunWhenIdle({[&] {
                 label->SetCaption("While the portal asks");
                 PostMessage(nullptr, WM_NULL, 0, 0);
               },
               [&] {
                 meanwhile = surface->Pixels;
                 enabledMeanwhile = IsWindowEnabled(main->GetHandle());
                 Portal->RespondNow();
               }},
              [&] { return Portal->Holding(); });
  ASSERT_TRUE(Open->Execute());
  EXPECT_NE(meanwhile, before) << "the label repainted while the portal asked";
  EXPECT_FALSE(enabledMeanwhile);
  EXPECT_TRUE(IsWindowEnabled(main->GetHandle()));
  EXPECT_EQ(Portal->CloseCalls(), 0);
}

// An application that ends while the portal asks gives the question up: the portal is told to
// close its dialog.
TEST_F(DialogsPortalTest, AnEndingApplicationClosesThePortalsDialog) {
  QJ_NEEDS_PORTAL(Behaving(TPortalBehaviour::ReplyThenHold, {FileUri(Files.Path + "/chan.img")}));
  // An application object of the case's own: the program's stays unterminated for the others.
  TOwned<TApplication> ending(New<TApplication>(nullptr));
  {
    TValueScope<TApplication*> application(Application, ending.get());
    RunWhenIdle({[] { PostQuitMessage(0); }}, [&] { return Portal->Holding(); });
    EXPECT_FALSE(Open->Execute());
    EXPECT_TRUE(Application->GetTerminated());
  }
  EXPECT_TRUE(WaitUntil([&] { return Portal->CloseCalls() == 1; })) << "the portal was told to close its dialog";
}

// The bus itself going away while the portal asks is a cancel too.
TEST_F(DialogsPortalTest, ABusThatClosesWhileThePortalAsksIsACancel) {
  QJ_NEEDS_PORTAL(Behaving(TPortalBehaviour::ReplyThenHold, {FileUri(Files.Path + "/chan.img")}));
  CancelOwnDialog();
  RunWhenIdle({[&] { Bus.Stop(); }}, [&] { return Portal->Holding(); });
  EXPECT_FALSE(Open->Execute());
  EXPECT_EQ(OwnDialog, "");
}

TEST(DialogsPortalUris, LocalPathsOfFileUris) {
  struct TUriCase {
    const char* Uri;
    const char* Path;
  } cases[] = {
      {"file:///home/u/chan.img", "/home/u/chan.img"},
      {"file:///home/u/new%20copy.img", "/home/u/new copy.img"},
      {"file://localhost/a/b.img", "/a/b.img"},
      {"FILE:///a.img", "/a.img"},
      {"file:///data/%C3%A9t%C3%A9.img", "/data/\xC3\xA9t\xC3\xA9.img"},
      {"file://server/a.img", ""},
      {"https://example.com/a.img", ""},
      {"file:relative.img", ""},
      {"file:///a%2", ""},
      {"file:///a%00b", ""},
      {"", ""},
  };
  for (const TUriCase& c : cases) EXPECT_EQ(LocalPathFromUri(c.Uri), c.Path) << c.Uri;
}

TEST(DialogsPortalBus, TheSessionBusAddressComesFromTheEnvironmentWithoutStartingOne) {
  TScratchFolder runtime;
  const std::string socketPath = runtime.Path + "/bus";
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  TScratchFolder empty;
  EXPECT_EQ(SessionBusAddressFrom("unix:path=/run/x/bus", runtime.Path.c_str()), "unix:path=/run/x/bus");
  EXPECT_EQ(SessionBusAddressFrom("", runtime.Path.c_str()), "") << "set but empty: no bus";
  EXPECT_EQ(SessionBusAddressFrom(nullptr, runtime.Path.c_str()), "unix:path=" + socketPath);
  EXPECT_EQ(SessionBusAddressFrom(nullptr, empty.Path.c_str()), "") << "no socket there";
  EXPECT_EQ(SessionBusAddressFrom(nullptr, nullptr), "");
  EXPECT_EQ(SessionBusAddressFrom(nullptr, ""), "");
  ::close(listener);
}

TEST(DialogsPortalBus, TheHeadlessScreenAsksNoPortal) {
  TEnvScope bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nowhere/bus");
  EXPECT_EQ(FileChooserBusAddress(), "");
  SetFileChooserBus("unix:path=/test/bus");
  EXPECT_EQ(FileChooserBusAddress(), "unix:path=/test/bus");
  SetFileChooserBus("");
}

}  // namespace
