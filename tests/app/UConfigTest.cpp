// Receiver settings: the address and port rules, the settings file with damaged content and how far
// its values reach, the stored window state with clamping, the settings dialog (captions,
// validation, Apply, Close), and bad settings as the dialog, Apply and a transfer report them.
#include <sys/stat.h>

#include "app/ImageViews.h"
#include "app/UConfig.h"
#include "app/UTransport.h"
#include "editors/qvLabel.h"
#include "editors/qvTextEdit.h"
#include "platform/forms/ControlsTestSupport.h"
#include "platform/forms/StdCtrls.h"
#include "platform/os/WinDialogs.h"
#include "platform/rtl/FileTestSupport.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Variants.h"
#include "support/CaseNames.h"
#include "support/ControlPixels.h"
#include "support/IdleScript.h"

// Settings in a failure's output, field by field.
static void PrintTo(const TSTBAddr& AAddr, std::ostream* AStream) {
  *AStream << "{\"" << AAddr.Address << "\", " << AAddr.Port;
  // PortText and ReadError are printed only when set, so a failure on settings read from a plain
  // integer port shows just the address and port, and a port kept as text or a read failure shows
  // up beside them.
  if (AAddr.PortText) *AStream << ", port text \"" << *AAddr.PortText << '"';
  if (!AAddr.ReadError.empty()) *AStream << ", read error \"" << AAddr.ReadError << '"';
  *AStream << '}';
}

namespace {

// ------------------------------------------------------------------ address and port rules

struct TAddressCase {
  // Name labels the case in the test output. Text goes unchanged to IsValidReceiverAddress, blanks
  // included, and Valid is the answer the rules must give.
  const char* Name;
  const char* Text;
  bool Valid;
};

// Holds no state of its own; each case only calls IsValidReceiverAddress with its text.
class ReceiverAddress : public ::testing::TestWithParam<TAddressCase> {};

TEST_P(ReceiverAddress, StrictDottedDecimal) {
  // The quotes around the streamed text make leading or trailing blanks visible when a case fails.
  EXPECT_EQ(IsValidReceiverAddress(GetParam().Text), GetParam().Valid) << '"' << GetParam().Text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReceiverAddress,
    ::testing::Values(TAddressCase{"PrivateLan", "192.168.0.200", true}, TAddressCase{"Zeros", "0.0.0.0", true},
                      TAddressCase{"AllOnes", "255.255.255.255", true}, TAddressCase{"TenNet", "10.1.2.3", true},
                      TAddressCase{"ThreeParts", "192.168.200", false},
                      TAddressCase{"FiveParts", "1.2.3.4.5", false}, TAddressCase{"PartAbove255", "192.168.256.1", false},
                      TAddressCase{"LeadingZero", "192.168.01.1", false}, TAddressCase{"Octal", "010.0.0.1", false},
                      TAddressCase{"Hexadecimal", "0x7f.0.0.1", false}, TAddressCase{"Sign", "+1.2.3.4", false},
                      TAddressCase{"Negative", "-1.2.3.4", false}, TAddressCase{"LeadingBlank", " 1.2.3.4", false},
                      TAddressCase{"TrailingBlank", "1.2.3.4 ", false}, TAddressCase{"EmptyPart", "1..3.4", false},
                      TAddressCase{"TrailingDot", "1.2.3.4.", false}, TAddressCase{"Letters", "a.b.c.d", false},
                      TAddressCase{"HostName", "receiver", false}, TAddressCase{"Empty", "", false},
                      TAddressCase{"HugePart", "1.2.3.99999999999", false}),
    TCaseNameFromDescription());

struct TPortCase {
  const char* Name;
  const char* Text;
  // A zero here means the text must be refused. No accepted port can be 0 because the range starts
  // at 1024.
  Integer Expected;  // 0: refused
};

class ReceiverPort : public ::testing::TestWithParam<TPortCase> {};

TEST_P(ReceiverPort, DecimalFrom1024To65000) {
  // -7 is a value no accepted text can give, so the second check proves that a refusal leaves the
  // output untouched. For example, "12a" returns false and port stays -7, while "1024" returns
  // true and sets port to 1024.
  Integer port = -7;
  const bool valid = TryReceiverPort(GetParam().Text, port);
  EXPECT_EQ(valid, GetParam().Expected != 0) << '"' << GetParam().Text << '"';
  EXPECT_EQ(port, valid ? GetParam().Expected : -7) << "untouched on a refusal";
}

// Both ends of the range, 1024 and 65000, are accepted, and one step beyond either end is refused.
// "065000" is refused although its value is in range, so leading zeros are refused here as in
// addresses. The dollar and 0x forms show that hexadecimal is not taken. Signs, a leading blank, a
// fraction and a twenty-digit overflow are refused too.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReceiverPort,
    ::testing::Values(TPortCase{"BelowRange", "1023", 0}, TPortCase{"Lowest", "1024", 1024},
                      TPortCase{"Highest", "65000", 65000}, TPortCase{"AboveRange", "65001", 0},
                      TPortCase{"Default", "9090", 9090}, TPortCase{"TrailingLetter", "12a", 0},
                      TPortCase{"Empty", "", 0}, TPortCase{"Negative", "-2000", 0}, TPortCase{"Plus", "+2000", 0},
                      TPortCase{"Blank", " 2000", 0}, TPortCase{"Dollar", "$7D0", 0}, TPortCase{"HexPrefix", "0x7D0", 0},
                      TPortCase{"Overflow", "99999999999999999999", 0}, TPortCase{"SixDigits", "065000", 0},
                      TPortCase{"Fraction", "2000.5", 0}),
    TCaseNameFromDescription());

// ------------------------------------------------------------------ settings file

class SettingsFile : public ::testing::Test {
 protected:
  // Each test gets its own temporary folder, and the file in it is not created, so a test starts
  // from a missing settings file unless it writes one.
  TTempFolder Folder;
  // Initialised after Folder, because members are built in declaration order and this one needs
  // Folder's path.
  String FileName = Folder.File("config.ini");
};

TEST_F(SettingsFile, MissingFileGivesTheDefaults) {
  const TSTBAddr settings = LoadSettings(FileName);
  // 9090 is the port a missing file must give, and it also lies inside the 1024..65000 rule.
  EXPECT_EQ(settings.Port, 9090);
  EXPECT_EQ(settings.Address, ReceiverSettings::DefaultAddress);
  EXPECT_TRUE(IsValidReceiverAddress(settings.Address));
  // rfind with start position 0 can only match at the front, so this is a prefix test for
  // "192.168.".
  EXPECT_TRUE(settings.Address.rfind("192.168.", 0) == 0) << "an address of a private LAN";
}

TEST_F(SettingsFile, SavedSettingsLoadAgainAndKeepTheOtherLines) {
  // A comment line and a foreign section are written first, so the checks below show that
  // SaveSettings merges its keys into the file instead of replacing the whole text.
  WriteWholeFile(FileName, "; written by hand\n[OTHER]\nKEY=kept\n");
  SaveSettings({"10.20.30.200", 4000}, FileName);
  EXPECT_EQ(LoadSettings(FileName), (TSTBAddr{"10.20.30.200", 4000}));
  const String text = ReadWholeFile(FileName);
  // The raw text is searched so that the section and key spellings on disk are fixed, not just
  // what LoadSettings reads back.
  EXPECT_NE(text.find("[SETTOPINFO]"), String::npos) << text;
  EXPECT_NE(text.find("ADDR=10.20.30.200"), String::npos) << text;
  EXPECT_NE(text.find("PORT=4000"), String::npos) << text;
  EXPECT_NE(text.find("; written by hand"), String::npos) << text;
  EXPECT_NE(text.find("KEY=kept"), String::npos) << text;
}

// A byte string with the NULs of the literal.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
  // N - 1 drops the literal's terminating NUL, and passing the length keeps any NULs inside the
  // text, which building from a plain char pointer would cut off at the first one. For example,
  // Bytes("a\0b") gives three bytes.
  return std::string(text, N - 1);
}

struct TDamagedCase {
  const char* Name;
  // A std::string rather than a char pointer, so the binary case can carry its embedded NULs.
  std::string Content;
  const char* Address;
  Integer Port;
  // Left null when the file's port is an integer, so the expected settings then carry no PortText.
  const char* PortText = nullptr;  // of a port that is no integer
};

// Reuses SettingsFile's temporary file and adds the case as a parameter.
class DamagedSettingsFile : public SettingsFile, public ::testing::WithParamInterface<TDamagedCase> {};

// Only a key the file lacks takes its default: anything else is what the user wrote, and a
// transfer goes there or fails, never to a receiver the user did not name.
TEST_P(DamagedSettingsFile, ValuesAreKeptAsTheFileHoldsThem) {
  const TDamagedCase& c = GetParam();
  WriteWholeFile(FileName, c.Content);
  TSTBAddr expected{c.Address, c.Port};
  // PortText is set only when the case names one, so a case without it expects no text to be kept.
  if (c.PortText) expected.PortText = c.PortText;
  EXPECT_EQ(LoadSettings(FileName), expected);
}

// Short names for the library's own constants, so that the cases follow any change to the
// defaults. kNoPort marks a port that is unknown rather than a usable number.
constexpr const char* kDefaultAddress = ReceiverSettings::DefaultAddress;
constexpr Integer kDefaultPort = ReceiverSettings::DefaultPort;
constexpr Integer kNoPort = ReceiverSettings::NoPort;

// "BlanksAroundValues" shows that section and key names are matched in any case, CRLF line ends
// are read, and blanks around values are trimmed. "ShortAddressAndLetterPort" keeps "10.1" as
// written, even though the address rules refuse it. A present but empty key gives an empty address
// and an empty PortText, which differs from a missing key. PORT=0 gives kNoPort with no text,
// while an overflowing port keeps its text. 80 and 70000 are kept outside the dialog's range.
// "$1388" reads as 5000. The binary bytes and a 5000-byte line without breaks give both defaults.
INSTANTIATE_TEST_SUITE_P(
    Contents, DamagedSettingsFile,
    ::testing::Values(
        TDamagedCase{"Good", "[SETTOPINFO]\nADDR=10.0.0.7\nPORT=5000\n", "10.0.0.7", 5000},
        TDamagedCase{"BlanksAroundValues", "[settopinfo]\r\n addr = 10.0.0.7 \r\nport= 5000\r\n", "10.0.0.7", 5000},
        TDamagedCase{"Empty", "", kDefaultAddress, kDefaultPort},
        TDamagedCase{"OtherSection", "[ELSE]\nADDR=10.0.0.7\nPORT=5000\n", kDefaultAddress, kDefaultPort},
        TDamagedCase{"OnlyThePort", "[SETTOPINFO]\nPORT=5000\n", kDefaultAddress, 5000},
        TDamagedCase{"OnlyTheAddress", "[SETTOPINFO]\nADDR=10.0.0.7\n", "10.0.0.7", kDefaultPort},
        TDamagedCase{"ShortAddressAndLetterPort", "[SETTOPINFO]\nADDR=10.1\nPORT=12a\n", "10.1", kNoPort, "12a"},
        TDamagedCase{"AddressPartAbove255", "[SETTOPINFO]\nADDR=300.1.2.3\nPORT=5000\n", "300.1.2.3", 5000},
        TDamagedCase{"HostNameAddress", "[SETTOPINFO]\nADDR=receiver.local\nPORT=5000\n", "receiver.local", 5000},
        TDamagedCase{"EmptyValues", "[SETTOPINFO]\nADDR=\nPORT=\n", "", kNoPort, ""},
        TDamagedCase{"PortZero", "[SETTOPINFO]\nPORT=0\n", kDefaultAddress, kNoPort},
        TDamagedCase{"PortThatOverflows", "[SETTOPINFO]\nPORT=99999999999\n", kDefaultAddress, kNoPort, "99999999999"},
        TDamagedCase{"PortBelowTheDialogsRange", "[SETTOPINFO]\nADDR=10.0.0.7\nPORT=80\n", "10.0.0.7", 80},
        TDamagedCase{"PortAboveTcpsRange", "[SETTOPINFO]\nPORT=70000\n", kDefaultAddress, 70000},
        TDamagedCase{"HexadecimalPort", "[SETTOPINFO]\nPORT=$1388\n", kDefaultAddress, 5000},
        TDamagedCase{"BinaryBytes", Bytes("\xff\xfe[SETT\0OPINFO]\nADDR=\x01\x02\nPORT\n==\n["), kDefaultAddress,
                     kDefaultPort},
        TDamagedCase{"NoLineBreaks", std::string(5000, 'x'), kDefaultAddress, kDefaultPort}),
    TCaseNameFromDescription());

// Nothing can be read, so nothing is known of the receiver: no address and no port, rather than
// the default receiver the user never named, and why.
TEST_F(SettingsFile, AFolderInsteadOfTheFileGivesNoReceiverAndRefusesToBeOverwritten) {
  // ASSERT stops the test if the folder cannot be made, since every check below depends on it.
  ASSERT_EQ(::mkdir(FileName.c_str(), 0700), 0) << "a folder where the file should be";
  // Only ReadError is set, so every other member is expected at its default value. That differs
  // from a missing file, which gives the default receiver. The reason at the end is the system's
  // text for reading a folder.
  EXPECT_EQ(LoadSettings(FileName),
            TSTBAddr{.ReadError = "The settings file \"" + FileName + "\" could not be read: Is a directory"});
  // Saving into the same path must throw rather than replace the folder.
  EXPECT_THROW(SaveSettings({"10.0.0.1", 2000}, FileName), Exception);
}

TEST_F(SettingsFile, AFileTheUserMayNotReadGivesNoReceiver) {
  WriteWholeFile(FileName, "[SETTOPINFO]\nADDR=10.0.0.7\nPORT=5000\n");
  ::chmod(FileName.c_str(), 0);
  ::chmod(Folder.Path().c_str(), 0755);
  // Runs as an ordinary user, since under POSIX the superuser reads a file whatever its mode.
  TOrdinaryUserScope user;
  // If the switch fails, the read would succeed, so the test stops here instead of reporting a
  // misleading mismatch.
  ASSERT_TRUE(user.Ok()) << "the file's permissions must apply";
  EXPECT_EQ(LoadSettings(FileName),
            TSTBAddr{.ReadError = "The settings file \"" + FileName + "\" could not be read: Permission denied"});
}

// A port that is no number is written back as the file held it, for the file to say the same.
TEST_F(SettingsFile, APortThatIsNoNumberIsSavedAsItsText) {
  // The port is kNoPort and its text travels in PortText. The save must write the text, not the
  // number.
  SaveSettings({.Address = "10.0.0.7", .Port = kNoPort, .PortText = "12a"}, FileName);
  EXPECT_NE(ReadWholeFile(FileName).find("PORT=12a"), String::npos) << ReadWholeFile(FileName);
  // Loading the saved file gives back the same text and kNoPort, so the round trip is stable.
  EXPECT_EQ(LoadSettings(FileName), (TSTBAddr{.Address = "10.0.0.7", .Port = kNoPort, .PortText = "12a"}));
}

// ------------------------------------------------------------------ from the file to the connection

// A transfer connection whose connects stop where a socket would reach the network.
class TCountingTransferClient : public TTransferClient {
  QJ_INLINE_CLASS(TCountingTransferClient, TTransferClient)
 public:
  using TTransferClient::TTransferClient;
  // Counts each call of StartConnect, that is, each connect that got as far as a socket.
  Integer Starts = 0;

 protected:
  Integer StartConnect(Integer, Cardinal, Word) override {
    // Refusing every call means no connect ever succeeds, so Open must throw even in the valid
    // case, and the count alone tells which settings reached this point.
    ++Starts;
    return ECONNREFUSED;
  }
};

struct TReachCase {
  const char* Name;
  const char* Content;
  // Either 1 or 0 in the cases: one attempt for valid settings, none otherwise.
  Integer Starts;  // connects that reached a socket
};

// Reuses SettingsFile's temporary path and adds the case as a parameter.
class SettingsToConnection : public SettingsFile, public ::testing::WithParamInterface<TReachCase> {};

// What the file says and the rules refuse is kept, but it never reaches a name lookup or the
// network: the connect fails before any socket, as it does with nothing known of the receiver.
TEST_P(SettingsToConnection, OnlyAValidAddressAndPortReachASocket) {
  const TReachCase& c = GetParam();
  // A null Content stands for the case where a folder occupies the file's path, so that unreadable
  // settings go through the same Open call.
  if (c.Content)
    WriteWholeFile(FileName, c.Content);
  else
    ASSERT_EQ(::mkdir(FileName.c_str(), 0700), 0);
  // TOwned frees the client when the test ends. nullptr gives it no owner.
  TOwned<TCountingTransferClient> client(New<TCountingTransferClient>(nullptr));
  // Every case throws: invalid settings fail before StartConnect, and valid ones fail in the
  // overridden StartConnect.
  EXPECT_THROW(client->Open(LoadSettings(FileName), TransferProtocol::ConnectTimeout, [] { return true; }), Exception);
  // The count separates the two ways of failing, since the thrown exception alone does not.
  EXPECT_EQ(client->Starts, c.Starts);
  EXPECT_FALSE(client->Connected());
}

// Only the first case reaches StartConnect. A host name or the short form "127.1" stop before it
// as well, so nothing that needs a name lookup or a non-dotted form is passed on. A port of 70000
// and a letter port stop before it too, although the address is valid.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsToConnection,
    ::testing::Values(TReachCase{"ValidAddress", "[SETTOPINFO]\nADDR=127.0.0.1\nPORT=5000\n", 1},
                      TReachCase{"AddressPartAbove255", "[SETTOPINFO]\nADDR=300.1.2.3\nPORT=5000\n", 0},
                      TReachCase{"HostName", "[SETTOPINFO]\nADDR=receiver.local\nPORT=5000\n", 0},
                      TReachCase{"ShortForm", "[SETTOPINFO]\nADDR=127.1\nPORT=5000\n", 0},
                      TReachCase{"Junk", "[SETTOPINFO]\nADDR=\x01\x02 junk\nPORT=5000\n", 0},
                      TReachCase{"EmptyAddress", "[SETTOPINFO]\nADDR=\nPORT=5000\n", 0},
                      TReachCase{"PortAboveTcpsRange", "[SETTOPINFO]\nADDR=127.0.0.1\nPORT=70000\n", 0},
                      TReachCase{"PortThatIsNoNumber", "[SETTOPINFO]\nADDR=127.0.0.1\nPORT=12a\n", 0},
                      TReachCase{"AFolderInsteadOfTheFile", nullptr, 0}),
    TCaseNameFromDescription());

// ------------------------------------------------------------------ window state

class WindowState : public TFormsTest {
 protected:
  void SetUp() override {
    TFormsTest::SetUp();
    // The work area is read once per test and passed to the clamp cases' expected-rectangle
    // functions, so the expectations follow the screen the test runs on.
    Work = Screen->GetWorkAreaRect();
  }

  // A form with these outer bounds (NewForm sizes the client area instead).
  static TForm* PlacedForm(Integer left, Integer top, Integer width, Integer height) {
    auto* form = New<TForm>(nullptr);
    // Outer bounds are set directly, so stored Left, Top, Width and Height can be compared with
    // GetBoundsRect one to one.
    form->SetBounds(left, top, width, height);
    return form;
  }
  // A form placed as the main window's stored description places it.
  static TForm* MainLikeForm() { return PlacedForm(369, 162, 800, 566); }

  void Store(const std::vector<std::pair<const char*, Integer>>& values) {
    TRegistry registry;
    // Creates the key if it is absent. The test stops if it cannot be opened, since nothing could
    // be stored.
    ASSERT_TRUE(registry.OpenKey(String("\\") + WindowStateStore::Key, true));
    // Only the named values are written, so each case shows how LoadWindowState treats the values
    // it lacks.
    for (const auto& [name, value] : values) registry.WriteInteger(name, value);
  }
  Integer Stored(const char* name) {
    // Opened for reading only, so that reading back cannot create the key.
    TRegistry registry(KEY_READ);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(registry.OpenKeyReadOnly(String("\\") + WindowStateStore::Key));
    return registry.ReadInteger(name);
  }

  TTempFolder Home;
  // Points XDG_CONFIG_HOME into the test's own folder for the fixture's lifetime, so the stored
  // state goes there. Home is declared first so that its path exists when this member is built.
  TEnvScope HomeScope{"XDG_CONFIG_HOME", Home.Path()};
  TRect Work;
};

TEST_F(WindowState, MissingKeyChangesNothing) {
  TForm* form = MainLikeForm();
  // Nothing is stored in the fresh folder, so the bounds and the normal state must come out
  // unchanged.
  const TRect before = form->GetBoundsRect();
  LoadWindowState(form);
  EXPECT_EQ(form->GetBoundsRect(), before);
  EXPECT_EQ(form->GetWindowState(), wsNormal);
}

TEST_F(WindowState, NormalPlacementRoundTrips) {
  TForm* form = PlacedForm(100, 120, 640, 480);
  // Shown before the bounds are read, so the comparison uses the rectangle the shown window
  // actually has.
  form->Show();
  const TRect placed = form->GetBoundsRect();
  ASSERT_TRUE(SaveWindowState(form));
  EXPECT_EQ(Stored("Left"), placed.Left);
  EXPECT_EQ(Stored("Top"), placed.Top);
  EXPECT_EQ(Stored("Width"), placed.Width());
  EXPECT_EQ(Stored("Height"), placed.Height());
  // 0 is the stored code for a normal window. The other tests store 1 for minimised and 2 for
  // maximised.
  EXPECT_EQ(Stored("State"), 0);

  // The second form starts from a different rectangle, so equal bounds after the load prove the
  // stored values were applied.
  TForm* next = MainLikeForm();
  LoadWindowState(next);
  EXPECT_EQ(next->GetBoundsRect(), placed);
  EXPECT_EQ(next->GetWindowState(), wsNormal);
}

TEST_F(WindowState, MaximisedWindowStoresItsNormalRectangleAndComesBackMaximised) {
  TForm* form = PlacedForm(60, 70, 500, 400);
  form->Show();
  const TRect normal = form->GetBoundsRect();
  // Maximising changes the bounds, which the ASSERT below confirms, so the stored values can be
  // told apart from the maximised rectangle.
  form->SetWindowState(wsMaximized);
  ASSERT_NE(form->GetBoundsRect(), normal);
  ASSERT_TRUE(SaveWindowState(form));
  EXPECT_EQ(Stored("Width"), normal.Width());
  EXPECT_EQ(Stored("Left"), normal.Left);
  EXPECT_EQ(Stored("State"), 2);

  TForm* next = MainLikeForm();
  LoadWindowState(next);
  // Shown before IsZoomed checks its handle, since the maximised state is expected to take effect
  // on the shown window.
  next->Show();
  EXPECT_TRUE(IsZoomed(next->GetHandle()));
  // Restoring must give the stored normal rectangle, not the bounds MainLikeForm placed.
  next->SetWindowState(wsNormal);
  EXPECT_EQ(next->GetBoundsRect(), normal) << "restoring gives the stored normal rectangle";
}

TEST_F(WindowState, MinimisedWindowComesBackMinimised) {
  TForm* form = PlacedForm(60, 70, 500, 400);
  form->Show();
  form->SetWindowState(wsMinimized);
  ASSERT_TRUE(SaveWindowState(form));
  EXPECT_EQ(Stored("State"), 1);
  // 500 is the width the form was placed with, so the stored size is that of the normal rectangle
  // while minimised.
  EXPECT_EQ(Stored("Width"), 500) << "the normal rectangle, not the icon's";

  TForm* next = MainLikeForm();
  LoadWindowState(next);
  next->Show();
  // Checked on the shown window's handle, as with the maximised case.
  EXPECT_TRUE(IsIconic(next->GetHandle()));
}

TEST_F(WindowState, UnwritableStoreIsReportedWithoutRaising) {
  TTempFolder other;
  const String notAFolder = other.File("file");
  WriteWholeFile(notAFolder, "x");
  // XDG_CONFIG_HOME now names a regular file, so no folder can be made under it. This inner scope
  // overrides the fixture's for this test only.
  TEnvScope scope("XDG_CONFIG_HOME", notAFolder);
  TForm* form = MainLikeForm();
  // The failure must come back as false rather than as an exception.
  EXPECT_FALSE(SaveWindowState(form));
}

struct TClampCase {
  const char* Name;
  std::vector<std::pair<const char*, Integer>> Values;
  // The expected bounds from the work area W and the form's own bounds F (369, 162, 800 x 566).
  TRect (*Expected)(const TRect& W);
  // The window state expected after the load.
  TWindowState State;
};

class WindowStateClamp : public WindowState, public ::testing::WithParamInterface<TClampCase> {};

TEST_P(WindowStateClamp, StoredValuesLandInsideTheWorkArea) {
  const TClampCase& c = GetParam();
  // Only the case's values are written, and any key it omits stays absent.
  Store(c.Values);
  TForm* form = MainLikeForm();
  LoadWindowState(form);
  EXPECT_EQ(form->GetBoundsRect(), c.Expected(Work));
  EXPECT_EQ(form->GetWindowState(), c.State);
}

// Off the right edge, the window keeps its size and moves so that its right side meets the work
// area's right side. With W.Right at 1920, for example, Left becomes 1520. Values above or left of
// the screen move to W.Left and W.Top. A size of 100000 shrinks to the whole work area. A negative
// or zero size grows to MinWidth and MinHeight. States 7 and -1 are ignored and give a normal
// window. Without stored bounds, the form keeps its own 369, 162, 800 x 566.
INSTANTIATE_TEST_SUITE_P(
    Values, WindowStateClamp,
    ::testing::Values(
        TClampCase{"OnlyState", {{"State", 0}}, [](const TRect&) { return Bounds(369, 162, 800, 566); }, wsNormal},
        TClampCase{"OffTheRightEdge",
                   {{"Left", 5000}, {"Top", 10}, {"Width", 400}, {"Height", 300}},
                   [](const TRect& W) { return Bounds(W.Right - 400, 10, 400, 300); },
                   wsNormal},
        TClampCase{"AboveAndLeftOfTheScreen",
                   {{"Left", -900}, {"Top", -50}, {"Width", 400}, {"Height", 300}},
                   [](const TRect& W) { return Bounds(W.Left, W.Top, 400, 300); },
                   wsNormal},
        TClampCase{"LargerThanTheWorkArea",
                   {{"Left", 30}, {"Top", 30}, {"Width", 100000}, {"Height", 100000}},
                   [](const TRect& W) { return W; },
                   wsNormal},
        TClampCase{"NegativeAndZeroSize",
                   {{"Left", 30}, {"Top", 40}, {"Width", -50}, {"Height", 0}},
                   [](const TRect&) { return Bounds(30, 40, WindowStateStore::MinWidth, WindowStateStore::MinHeight); },
                   wsNormal},
        TClampCase{"UnknownState", {{"State", 7}}, [](const TRect&) { return Bounds(369, 162, 800, 566); }, wsNormal},
        TClampCase{"NegativeState", {{"State", -1}}, [](const TRect&) { return Bounds(369, 162, 800, 566); }, wsNormal},
        TClampCase{"Maximised", {{"State", 2}}, [](const TRect&) { return Bounds(369, 162, 800, 566); }, wsMaximized}),
    TCaseNameFromDescription());

TEST_F(WindowState, ValuesOfAnotherTypeKeepTheFormsOwn) {
  {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(String("\\") + WindowStateStore::Key, true));
    // Width is written as a string and Left as binary data. Only Height is an integer.
    registry.WriteString("Width", "wide");
    registry.WriteInteger("Height", 400);
    registry.WriteBinaryData("Left", "\x01\x02", 2);
  }
  TForm* form = MainLikeForm();
  LoadWindowState(form);
  // Only Height is taken, and the form keeps its own Left, Top and Width.
  EXPECT_EQ(form->GetBoundsRect(), Bounds(369, 162, 800, 400));
}

// ------------------------------------------------------------------ settings dialog

// A real click, so that what the click raises reaches the application's message box.
void ClickButton(TButton* button) {
  // The button's centre, turned into screen coordinates, because Headless::Click takes a point on
  // the screen.
  const TPoint p = button->ClientToScreen({button->GetWidth() / 2, button->GetHeight() / 2});
  Headless::Click(p.X, p.Y);
}

class ConfigDialog : public TFormsTest {
 protected:
  void SetUp() override {
    TFormsTest::SetUp();
    // The tests expect Apply to change the fixture's Settings, so the dialog is given that member
    // to update, together with the file it stores to.
    Dialog = New<TfrmConfig>(nullptr, Settings, FileName);
  }

  template <class T>
  T* Part(const char* name) {
    // dynamic_cast gives null for a missing name or a part of another type, and the EXPECT then
    // reports the name.
    auto* part = dynamic_cast<T*>(Dialog->FindComponent(name));
    EXPECT_TRUE(part) << name;
    return part;
  }
  void Enter(const String& address, const String& port) {
    // The value is set directly, without typing, so the field's exit validation is not triggered
    // while the test fills in the fields.
    Dialog->GetIPAddr()->SetEditValue(address);
    Dialog->GetPort()->SetEditValue(port);
  }
  // The error text Apply raises; empty when it raises nothing.
  String ApplyError() {
    try {
      // Calls the handler directly rather than clicking, so the exception it raises is caught here
      // instead of reaching the application's message box.
      Dialog->btApplyClick(Dialog->GetApplyButton());
    } catch (const Exception& e) {
      return e.Message();
    }
    // An empty result therefore means Apply accepted the fields.
    return "";
  }

  TTempFolder Folder;
  String FileName = Folder.File("config.ini");
  // Valid values that differ from the defaults, so the fields are seen to come from the settings
  // given, not from constants.
  TSTBAddr Settings{"192.168.7.20", 7000};
  TfrmConfig* Dialog = nullptr;
};

TEST_F(ConfigDialog, BuiltWithThePartsAndCaptions) {
  EXPECT_EQ(Dialog->GetCaption(), "SETTOP Config Setting");
  EXPECT_EQ(Dialog->GetBorderStyle(), bsDialog);
  EXPECT_EQ(Dialog->GetFormStyle(), fsStayOnTop);
  EXPECT_EQ(Dialog->GetPosition(), poMainFormCenter);
  EXPECT_EQ(Part<TLabel>("lbIPAddr")->GetCaption(), "IP Addr");
  EXPECT_EQ(Part<TLabel>("lbPort")->GetCaption(), "Port");
  // The address sample is built from the library's default address, so both show the same
  // receiver.
  EXPECT_EQ(Part<TqvLabel>("qvLabel1")->GetCaption(), String("sample) ") + ReceiverSettings::DefaultAddress);
  EXPECT_EQ(Part<TqvLabel>("qvLabel2")->GetCaption(), "sample) 1234");
  EXPECT_EQ(Part<TqvTextEdit>("qvIPAddr"), Dialog->GetIPAddr());
  EXPECT_EQ(Part<TqvTextEdit>("qvPort"), Dialog->GetPort());
  EXPECT_EQ(Part<TButton>("btApply")->GetCaption(), "Apply");
  EXPECT_EQ(Part<TButton>("btClose")->GetCaption(), "Close");
  TButton* tryTo = Part<TButton>("btTryto");
  EXPECT_EQ(tryTo->GetCaption(), "Try to Connect..");
  // Built but hidden. The test checks only its caption and that it stays hidden.
  EXPECT_FALSE(tryTo->GetVisible());
  // Checked to confirm the dialog has finished building before the tests use it.
  EXPECT_FALSE(Dialog->HasState(csLoading)) << "the loading phase ended";
}

TEST_F(ConfigDialog, FieldsShowTheCurrentSettings) {
  EXPECT_EQ(Dialog->GetIPAddr()->GetText(), "192.168.7.20");
  EXPECT_EQ(Dialog->GetPort()->GetText(), "7000");
}

// The dialog shows what the file holds, even values its own rules refuse; those are refused only
// when Apply would store them.
TEST_F(ConfigDialog, FieldsShowValuesTheRulesRefuseAndApplyRefusesThem) {
  // The dialog from SetUp is freed so it can be rebuilt, because the fields take their text from
  // the settings when the dialog is built.
  Free(Dialog);
  Settings = {"300.1.2.3", 80};
  Dialog = New<TfrmConfig>(nullptr, Settings, FileName);
  EXPECT_EQ(Dialog->GetIPAddr()->GetText(), "300.1.2.3");
  EXPECT_EQ(Dialog->GetPort()->GetText(), "80");
  // Shown before Apply, like the other Apply tests on a non-modal dialog.
  Dialog->Show();
  EXPECT_EQ(ApplyError(), "invalid IP Address");
  // The refused Apply leaves the settings exactly as loaded, and the file is not created.
  EXPECT_EQ(Settings, (TSTBAddr{"300.1.2.3", 80}));
  EXPECT_FALSE(FileExists(FileName)) << "nothing written";
}

// Refused values on show do not hold the user in the dialog: Close leaves at once.
TEST_F(ConfigDialog, ModalDialogWithRefusedValuesClosesWithoutAWord) {
  Free(Dialog);
  Settings = {"receiver.local", 80};
  // The modal dialog has no variable of its own, so the steps find it as the screen's active form.
  auto dialog = [] { return dynamic_cast<TfrmConfig*>(Screen->GetActiveCustomForm()); };
  // The queued step clicks Close once the dialog is up. No field is touched, so the refused values
  // are never validated.
  RunWhenIdle({[&] { ClickButton(dialog()->GetCloseButton()); }}, [&] { return dialog() != nullptr; });
  EXPECT_FALSE(ShowConfigDialog(Settings, FileName));
  // The streamed Boxes.front() is evaluated only when the check fails, that is, only when Boxes is
  // not empty.
  EXPECT_TRUE(Boxes.empty()) << Boxes.front();
  EXPECT_EQ(Settings, (TSTBAddr{"receiver.local", 80}));
  EXPECT_FALSE(FileExists(FileName));
}

// What the dialog says to a port out of its range, and to an address written with leading zeros.
constexpr const char* kPortRefusal = "invalid Port No. It must be a number from 1024 to 65000.";
// The address in the message is fixed text, the same whatever the user typed.
constexpr const char* kLeadingZerosRefusal = "invalid IP Address. Leading zeros are not accepted: write 192.168.1.2.";

struct TFieldCase {
  const char* Name;
  bool AddressField;
  const char* Text;
  // An empty string means the field accepts the text, and any other text is the expected refusal.
  const char* Error;  // "" when accepted
};

class ConfigDialogValidation : public ConfigDialog, public ::testing::WithParamInterface<TFieldCase> {};

TEST_P(ConfigDialogValidation, EditorsRefuseWithTheirTexts) {
  const TFieldCase& c = GetParam();
  TqvTextEdit* edit = c.AddressField ? Dialog->GetIPAddr() : Dialog->GetPort();
  // The value is passed by reference, so the editor may change it.
  Variant value = String(c.Text);
  TCaption errorText;
  bool error = false;
  // errorText and error are output parameters, and error says whether the text was refused.
  edit->GetProperties()->ValidateDisplayValue(value, errorText, error, edit);
  // *c.Error != 0 tests for an empty expected text without building a String.
  EXPECT_EQ(error, *c.Error != 0);
  // errorText is compared only when a refusal happened, since its content is not checked
  // otherwise.
  EXPECT_EQ(error ? errorText : "", c.Error);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ConfigDialogValidation,
    ::testing::Values(TFieldCase{"AddressLastPart200", true, "192.168.1.200", ""},
                      TFieldCase{"AddressThreeParts", true, "192.168.1", "invalid IP Address"},
                      TFieldCase{"AddressPartAbove255", true, "192.168.1.300", "invalid IP Address"},
                      TFieldCase{"AddressWithLeadingZeros", true, "192.168.001.002", kLeadingZerosRefusal},
                      TFieldCase{"AddressWithAZeroPart", true, "192.168.0.2", ""},
                      TFieldCase{"LeadingZerosAndAPartAbove255", true, "192.168.001.300", "invalid IP Address"},
                      TFieldCase{"Port1023", false, "1023", kPortRefusal},
                      TFieldCase{"Port1024", false, "1024", ""}, TFieldCase{"Port65000", false, "65000", ""},
                      TFieldCase{"Port65001", false, "65001", kPortRefusal},
                      TFieldCase{"Port12a", false, "12a", kPortRefusal}),
    TCaseNameFromDescription());

TEST_F(ConfigDialog, ApplyStoresBothValuesAndCloses) {
  Enter("10.0.0.200", "5050");
  // An empty text means Apply raised nothing.
  EXPECT_EQ(ApplyError(), "");
  EXPECT_EQ(Settings, (TSTBAddr{"10.0.0.200", 5050}));
  // What Apply stored in the file reads back equal to the updated settings.
  EXPECT_EQ(LoadSettings(FileName), Settings);
  // mrOk is what closes a modal dialog after a successful Apply.
  EXPECT_EQ(Dialog->GetModalResult(), mrOk);
}

struct TApplyRefusalCase {
  const char* Name;
  const char* Address;
  const char* Port;
  const char* Error;
};

class ConfigDialogApplyRefusal : public ConfigDialog, public ::testing::WithParamInterface<TApplyRefusalCase> {};

TEST_P(ConfigDialogApplyRefusal, ChangesNothing) {
  const TApplyRefusalCase& c = GetParam();
  const TSTBAddr before = Settings;
  // Shown first so that the refused field can take the focus, which is checked below.
  Dialog->Show();
  Enter(c.Address, c.Port);
  EXPECT_EQ(ApplyError(), c.Error);
  EXPECT_EQ(Settings, before);
  EXPECT_FALSE(FileExists(FileName)) << "nothing written";
  EXPECT_EQ(Dialog->GetModalResult(), mrNone) << "the dialog stays open";
  // The refused field is found from the message's prefix, which both address messages share, so
  // any other message points to the port.
  TqvTextEdit* refused = String(c.Error).starts_with("invalid IP Address") ? Dialog->GetIPAddr() : Dialog->GetPort();
  EXPECT_TRUE(refused->Focused()) << "the refused field takes the focus";
}

// With both fields bad, the address message comes back, so the address is checked first. The
// leading-zeros case has its own longer message.
INSTANTIATE_TEST_SUITE_P(
    Fields, ConfigDialogApplyRefusal,
    ::testing::Values(TApplyRefusalCase{"BadAddress", "10.0.0", "5050", "invalid IP Address"},
                      TApplyRefusalCase{"AddressWithLeadingZeros", "192.168.001.002", "5050", kLeadingZerosRefusal},
                      TApplyRefusalCase{"BadPort", "10.0.0.1", "12a", kPortRefusal},
                      TApplyRefusalCase{"PortOutOfRange", "10.0.0.1", "65001", kPortRefusal},
                      TApplyRefusalCase{"BothBad", "1.2.3.4.5", "", "invalid IP Address"}),
    TCaseNameFromDescription());

// The user's own settings file in a folder that takes no new files: Apply says why it could not
// store them, the dialog stays open and the file keeps what it held.
TEST_F(ConfigDialog, ApplyThatCannotReplaceTheFileSaysWhyAndStaysOpen) {
  Free(Dialog);
  const String held = "[SETTOPINFO]\nADDR=10.0.0.7\nPORT=5000\n";
  WriteWholeFile(FileName, held);
  // Only under the superuser is the file handed to the ids held in TOrdinaryUserScope, before the
  // folder is closed to writing.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(FileName.c_str(), TOrdinaryUserScope::kNobody, TOrdinaryUserScope::kNoGroup), 0);
  }
  ::chmod(Folder.Path().c_str(), 0555);
  const TSTBAddr before = Settings;
  auto dialog = [] { return dynamic_cast<TfrmConfig*>(Screen->GetActiveCustomForm()); };
  // The steps enter valid values, click Apply, which fails and shows its box, and then press
  // Escape to leave the dialog.
  RunWhenIdle({[&] {
                 dialog()->GetIPAddr()->SetEditValue(String("10.0.0.9"));
                 dialog()->GetPort()->SetEditValue(String("5050"));
               },
               [&] { ClickButton(dialog()->GetApplyButton()); },
               [] { Headless::PressKey(VK_ESCAPE); }},
              [&] { return dialog() != nullptr; });
  {
    TOrdinaryUserScope user;
    ASSERT_TRUE(user.Ok()) << "the folder's permissions must apply";
    // Runs as an ordinary user so that the folder's mode applies, and the modal dialog ends
    // without storing anything.
    EXPECT_FALSE(ShowConfigDialog(Settings, FileName));
  }
  ::chmod(Folder.Path().c_str(), 0700);
  // The one box holds the write failure with the system's reason and the promise that the file is
  // unchanged.
  EXPECT_EQ(Boxes, (std::vector<String>{"Cannot write file \"" + FileName +
                                        "\". Its folder refuses the temporary file the new content goes to first "
                                        "(Permission denied); the file is unchanged."}));
  EXPECT_EQ(Settings, before);
  // The file still holds exactly the text written before, byte for byte.
  EXPECT_EQ(ReadWholeFile(FileName), held);
}

TEST_F(ConfigDialog, CloseTakesNothing) {
  const TSTBAddr before = Settings;
  Dialog->Show();
  Enter("10.0.0.9", "5050");
  // The typed values are never validated or stored, and Settings and the file stay as they were.
  Dialog->btCloseClick(Dialog->GetCloseButton());
  EXPECT_EQ(Settings, before);
  EXPECT_FALSE(FileExists(FileName));
}

TEST_F(ConfigDialog, ModalDialogRefusesABadPortThenApplies) {
  Free(Dialog);
  auto dialog = [] { return dynamic_cast<TfrmConfig*>(Screen->GetActiveCustomForm()); };
  // The first Apply meets port 99, below 1024, and is refused with a box. The second, after the
  // port becomes 8080, stores both fields and ends the modal dialog with true.
  RunWhenIdle(
      {[&] {
         dialog()->GetIPAddr()->SetEditValue(String("172.16.0.200"));
         dialog()->GetPort()->SetEditValue(String("99"));
       },
       [&] { ClickButton(dialog()->GetApplyButton()); },
       [&] { dialog()->GetPort()->SetEditValue(String("8080")); },
       [&] { ClickButton(dialog()->GetApplyButton()); }},
      [&] { return dialog() != nullptr; });
  EXPECT_TRUE(ShowConfigDialog(Settings, FileName));
  // Exactly one box, the port refusal, so the accepted Apply shows none.
  EXPECT_EQ(Boxes, (std::vector<String>{kPortRefusal}));
  EXPECT_EQ(Settings, (TSTBAddr{"172.16.0.200", 8080}));
  EXPECT_EQ(LoadSettings(FileName), Settings);
}

// Escape acts as the Close button, from whichever field has the focus: nothing typed is taken.
TEST_F(ConfigDialog, EscapeClosesTheModalDialogWithoutTakingTheFields) {
  Free(Dialog);
  const TSTBAddr before = Settings;
  auto dialog = [] { return dynamic_cast<TfrmConfig*>(Screen->GetActiveCustomForm()); };
  // Stays true only if the third step never runs.
  bool closedByEscape = true;
  RunWhenIdle({[&] {
                 dialog()->GetPort()->SetEditValue(String("8080"));
                 // The focus moves to the address field, away from the port just edited, so Escape
                 // comes from a field other than the one changed.
                 dialog()->GetIPAddr()->SetFocus();
               },
               [&] { Headless::PressKey(VK_ESCAPE); },
               [&] {
                 // Reached only if the dialog is still up after Escape. It records that and closes
                 // the dialog so the test can end.
                 closedByEscape = false;
                 dialog()->Close();
               }},
              [&] { return dialog() != nullptr; });
  EXPECT_FALSE(ShowConfigDialog(Settings, FileName));
  EXPECT_TRUE(closedByEscape);
  EXPECT_EQ(Settings, before);
  EXPECT_FALSE(FileExists(FileName));
  EXPECT_TRUE(Boxes.empty());
}

// The refusal a button's click or the field's exit raises in the modal dialog (which stays on top)
// comes in a box of its own that takes the mouse: a click on its OK ends it, and the dialog's
// buttons are left as they were, none held down or hot.
struct TRefusalCase {
  const char* Name;
  // False means the refusal is raised by Shift+Tab leaving the port field.
  bool ByApply;  // else by leaving the field with Shift+Tab
};

class ConfigDialogRefusalBox : public ConfigDialog, public ::testing::WithParamInterface<TRefusalCase> {};

TEST_P(ConfigDialogRefusalBox, TakesTheMouse) {
  Free(Dialog);
  // The test's box collector is removed, so the refusal opens a real message box window whose
  // class is checked at the end.
  Application->SetMessageBoxFunc(nullptr);
  auto dialog = [] { return dynamic_cast<TfrmConfig*>(Screen->GetActiveCustomForm()); };
  // Returns the screen point centred across a window's client area, fromBottom pixels above its
  // lower edge.
  auto centre = [](HWND wnd, Integer fromBottom) {
    RECT client;
    GetClientRect(wnd, &client);
    POINT p{client.Width() / 2, client.Height() - fromBottom};
    ClientToScreen(wnd, &p);
    return p;
  };
  String boxClass;
  TButton* apply = nullptr;
  RunWhenIdle({[&] {
                 apply = dialog()->GetApplyButton();
                 dialog()->GetPort()->SetFocus();
                 dialog()->GetPort()->SelectAll();
                 // 99999 is above 65000, so both ways of leaving the field meet a refusal.
                 Headless::TypeText("99999");
                 if (GetParam().ByApply)
                   ClickButton(apply);
                 else
                   Headless::PressKey(VK_TAB, ksShift);
               },
               [&] {
                 HWND box = GetActiveWindow();
                 boxClass = GetClassName(box);
                 // 23 pixels above the box's lower edge, centred across it, is where this test
                 // clicks to hit the OK button.
                 const TPoint ok = centre(box, 23);
                 Headless::Click(ok.X, ok.Y);
               },
               [&] { Headless::MoveMouse(5, 5); },
               [&] {
                 EXPECT_EQ(GetActiveWindow(), dialog()->GetHandle()) << "the box went";
                 // A point near the left edge at half height, compared on both buttons.
                 const TPoint face{4, apply->GetHeight() / 2};
                 // Close was never pressed, so matching its pixel shows Apply is drawn neither
                 // held down nor hot.
                 EXPECT_EQ(ControlPixelOf(apply, face), ControlPixelOf(dialog()->GetCloseButton(), face))
                     << "Apply is drawn as Close is: not held down, not hot";
                 // Escape ends the dialog, which is why ShowConfigDialog returns false.
                 Headless::PressKey(VK_ESCAPE);
               }},
              [&] { return dialog() != nullptr; });
  EXPECT_FALSE(ShowConfigDialog(Settings, FileName));
  // The class name shows the refusal came in a standard message box.
  EXPECT_EQ(boxClass, MESSAGEBOX_CLASS);
}

INSTANTIATE_TEST_SUITE_P(Refusals, ConfigDialogRefusalBox,
                         ::testing::Values(TRefusalCase{"RaisedByApply", true},
                                           TRefusalCase{"RaisedByLeavingTheField", false}),
                         TCaseNameFromDescription());

// ------------------------------------------------------------------ bad settings, from the dialog to a transfer

// How the settings file is bad: what it says, or that it cannot be read at all.
enum class TSettingsFileKind { Text, Folder, NoOneMayRead };

struct TBadSettingsCase {
  const char* Name;
  // Text writes Content, Folder puts a folder at the path, and NoOneMayRead writes Content with no
  // permissions.
  TSettingsFileKind Kind;
  const char* Content;  // of a text file; of the file no one may read
  // What the dialog shows: its two fields and its note on the file ("" when it has none).
  const char* Address;
  const char* Port;
  // May contain %s for the file's name, which ForFile fills in.
  const char* Note;
  const char* ApplyError;      // Apply of a good address and port; "" when it stores them
  const char* TransferReason;  // below the connect's failure
};

// A case's text with the file's name for "%s".
String ForFile(const char* AText, const String& AFileName) { return Format(AText, {AFileName}); }

// The main window's side of a transfer: the status panel's text.
class TStatusPanelTarget : public ITransferTarget {
 public:
  // Keeps only the last status text, which the transfer test compares.
  void ShowTransferStatus(const String& AText) override { Panel = AText; }
  // Any received image fails the test, since no connect may succeed.
  void OpenReceivedImage(const TDBImage&, const String&) override { ADD_FAILURE() << "nothing is received"; }
  void CloseReceivedImage() override {}
  // Returns an empty image member, since the transfer never gets far enough to send it.
  const TDBImage& RebuildUploadImage() override { return Image; }
  String Panel;
  TDBImage Image;
};

// The settings as the main window reads them from the case's file, as a user the file's
// permissions apply to.
class BadSettings : public TFormsTest, public ::testing::WithParamInterface<TBadSettingsCase> {
 protected:
  void SetUp() override {
    TFormsTest::SetUp();
    MakeFile();
    // Loaded as the file's user, so an unreadable file gives its read error, just as it would for
    // the main window.
    AsTheFilesUser([&] { Settings = LoadSettings(FileName); });
  }
  void MakeFile() {
    const TBadSettingsCase& c = GetParam();
    switch (c.Kind) {
      case TSettingsFileKind::Text: WriteWholeFile(FileName, c.Content); return;
      case TSettingsFileKind::Folder: ASSERT_EQ(::mkdir(FileName.c_str(), 0700), 0); return;
      case TSettingsFileKind::NoOneMayRead:
        WriteWholeFile(FileName, c.Content);
        ::chmod(FileName.c_str(), 0);
        ::chmod(Folder.Path().c_str(), 0755);
        return;
    }
  }
  template <class F>
  void AsTheFilesUser(F AStep) {
    // For the other kinds the step runs as the current user. A void function may return a void
    // call like this.
    if (GetParam().Kind != TSettingsFileKind::NoOneMayRead) return AStep();
    TOrdinaryUserScope user;
    // Without the switch, the superuser would read the file, and the case would test nothing.
    ASSERT_TRUE(user.Ok()) << "the file's permissions must apply";
    AStep();
  }
  // The dialog's note on the settings file: "" while it shows none.
  static String NoteOf(TfrmConfig* ADialog) {
    auto* note = dynamic_cast<TLabel*>(ADialog->FindComponent("lbSettingsFile"));
    // A missing or hidden note gives an empty string, matching the cases' "" for no note.
    return note && note->GetVisible() ? note->GetCaption() : String();
  }

  TTempFolder Folder;
  String FileName = Folder.File("config.ini");
  TSTBAddr Settings;
};

TEST_P(BadSettings, TheDialogShowsWhatTheFileHolds) {
  const TBadSettingsCase& c = GetParam();
  // A note-free case expects Format to leave its empty text empty.
  auto* dialog = New<TfrmConfig>(nullptr, Settings, FileName);
  EXPECT_EQ(dialog->GetIPAddr()->GetText(), c.Address);
  EXPECT_EQ(dialog->GetPort()->GetText(), c.Port);
  EXPECT_EQ(NoteOf(dialog), ForFile(c.Note, FileName));
  Free(dialog);
}

// A file that could not be read is never replaced: Apply says it could not write it, and why.
TEST_P(BadSettings, ApplySaysWhetherItCouldStoreTheFields) {
  const TBadSettingsCase& c = GetParam();
  const TSTBAddr before = Settings;
  auto* dialog = New<TfrmConfig>(nullptr, Settings, FileName);
  dialog->GetIPAddr()->SetEditValue(String("10.0.0.9"));
  dialog->GetPort()->SetEditValue(String("5050"));
  String error;
  // Apply runs under the same user as the load, so an unreadable file stays unreadable here too.
  AsTheFilesUser([&] {
    try {
      dialog->btApplyClick(dialog->GetApplyButton());
    } catch (const Exception& e) {
      error = e.Message();
    }
  });
  EXPECT_EQ(error, ForFile(c.ApplyError, FileName));
  // Apply either stores both fields, closes and raises nothing, or raises and changes nothing.
  const bool stored = error.empty();
  const TSTBAddr fields{"10.0.0.9", 5050};
  EXPECT_EQ(Settings, stored ? fields : before);
  EXPECT_EQ(dialog->GetModalResult(), stored ? mrOk : mrNone);
  if (stored) {
    // What was stored reads back as the fields, so the file was rewritten in full.
    EXPECT_EQ(LoadSettings(FileName), fields);
  }
  Free(dialog);
}

// The transfer dialog opens and its connect fails with the reason, in the dialog and in the main
// window's status panel, without a message box.
TEST_P(BadSettings, ATransferOpensAndItsConnectFailsWithTheReason) {
  const TBadSettingsCase& c = GetParam();
  TStatusPanelTarget target;
  auto* dialog = New<TfrmTransport>(nullptr, Settings, target, TfrmTransport::TDirection::ToPC);
  // The transfer dialog ends with mrOk although its connect fails, and the failure is reported in
  // the label and the status panel.
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  // The expected text is the fixed failure line combined by MessageWithReason with the case's
  // reason, with the file's name filled in.
  const String failure = MessageWithReason("Socket Connected Failed !!!", ForFile(c.TransferReason, FileName));
  EXPECT_EQ(dialog->GetMessageLabel()->GetCaption(), failure);
  EXPECT_EQ(target.Panel, failure);
  // The streamed Boxes.front() is evaluated only when Boxes is not empty, which is when the check
  // fails.
  EXPECT_TRUE(Boxes.empty()) << Boxes.front();
  EXPECT_FALSE(dialog->GetClient()->Connected());
  Free(dialog);
}

// The same texts serve as the dialog's note and as the transfer's reason, since nothing else is
// known of the receiver.
constexpr const char* kFolderNote = "The settings file \"%s\" could not be read: Is a directory";
constexpr const char* kNoReadNote = "The settings file \"%s\" could not be read: Permission denied";

// For readable text, the fields show the file's text as written and Apply stores a good address
// and port. The transfer names the reason, such as "Port 70000 is out of range (0..65535)", a
// range wider than the dialog's 1024..65000. For a folder or an unreadable file, both fields are
// empty, the note names the read failure, Apply refuses to write, and the transfer gives the
// note's reason.
INSTANTIATE_TEST_SUITE_P(
    Files, BadSettings,
    ::testing::Values(
        TBadSettingsCase{"PortAboveTcpsRange", TSettingsFileKind::Text, "[SETTOPINFO]\nADDR=127.0.0.1\nPORT=70000\n",
                         "127.0.0.1", "70000", "", "", "Port 70000 is out of range (0..65535)"},
        TBadSettingsCase{"NegativePort", TSettingsFileKind::Text, "[SETTOPINFO]\nADDR=127.0.0.1\nPORT=-1\n",
                         "127.0.0.1", "-1", "", "", "Port -1 is out of range (0..65535)"},
        TBadSettingsCase{"PortThatIsNoNumber", TSettingsFileKind::Text, "[SETTOPINFO]\nADDR=127.0.0.1\nPORT=abc\n",
                         "127.0.0.1", "abc", "", "", "Port \"abc\" is not a number"},
        TBadSettingsCase{"EmptyPort", TSettingsFileKind::Text, "[SETTOPINFO]\nADDR=127.0.0.1\nPORT=\n", "127.0.0.1",
                         "", "", "", "No port to connect to"},
        TBadSettingsCase{"AddressWithLeadingZeros", TSettingsFileKind::Text,
                         "[SETTOPINFO]\nADDR=127.000.000.001\nPORT=5000\n", "127.000.000.001", "5000", "", "",
                         "Host \"127.000.000.001\" is not a dotted IPv4 address"},
        TBadSettingsCase{"AFolderInsteadOfTheFile", TSettingsFileKind::Folder, "", "", "", kFolderNote,
                         "The settings file \"%s\" could not be written, since it could not be read: Is a directory",
                         kFolderNote},
        TBadSettingsCase{"AFileNoOneMayRead", TSettingsFileKind::NoOneMayRead,
                         "[SETTOPINFO]\nADDR=127.0.0.1\nPORT=5000\n", "", "", kNoReadNote,
                         "The settings file \"%s\" could not be written, since it could not be read: Permission denied",
                         kNoReadNote}),
    TCaseNameFromDescription());

}  // namespace
