// The editor's two remembered settings and the dialog that changes the first:
// - the receiver's address and port, in the settings file "./config.ini" (section "SETTOPINFO");
// - the main window's placement, in the per-user store under "ZentavoChannelEditorState2.1".
//
// The main window reads the settings at start-up (LoadSettings), opens the dialog from its menu
// command (ShowConfigDialog), restores its placement when it is created (LoadWindowState, shown
// with its next Show) and saves it when it closes (SaveWindowState).
//
// Where the parts live: UConfig.cpp (settings file, address and port rules, window state),
// UConfigDialog.cpp (the dialog).
#pragma once

#include <optional>

#include "platform/forms/Forms.h"

class TButton;
class TLabel;
class TRegistry;
class TqvLabel;
class TqvTextEdit;
class Variant;

// The receiver setting: its dotted IPv4 address and TCP port, and what of the settings file these
// two cannot hold. Every member has an initializer, so {address, port} is a whole setting.
struct TSTBAddr {
  String Address{};
  Integer Port = 0;
  // The port as the file writes it when that is no integer (Port is then NoPort): the dialog
  // shows it and a save writes it back. Unset for a port that is a number.
  std::optional<String> PortText{};
  // Why the settings file could not be read; empty when it was.
  String ReadError{};
  friend bool operator==(const TSTBAddr&, const TSTBAddr&) = default;
};

namespace ReceiverSettings {
constexpr const char* FileName = "./config.ini";  // relative to the working folder
constexpr const char* Section = "SETTOPINFO";
constexpr const char* AddressKey = "ADDR";
constexpr const char* PortKey = "PORT";
// An address in the receiver's private LAN.
constexpr const char* DefaultAddress = "192.168.0.100";
constexpr Integer DefaultPort = 9090;
constexpr Integer NoPort = 0;  // the connection refuses it before any networking
constexpr Integer MinPort = 1024;
constexpr Integer MaxPort = 65000;
}  // namespace ReceiverSettings

// The texts the settings show to the user; a host may replace them.
extern const TResourceString SInvalidReceiverAddress;  // invalid IP Address
extern const TResourceString SReceiverAddressZeros;    // the same, with the address to write instead
extern const TResourceString SInvalidReceiverPort;     // invalid Port No., with the range accepted
extern const TResourceString SReceiverPortNoNumber;    // a port in the file that is no number
extern const TResourceString SSettingsReadError;       // the file and the system's reason
extern const TResourceString SSettingsUnreadWrite;     // the same, when a save would replace it

// Exactly four decimal parts 0..255, without signs, blanks or leading zeros.
bool IsValidReceiverAddress(const String& AText);
// Decimal digits only, 1024..65000; APort is untouched on failure.
bool TryReceiverPort(const String& AText, Integer& APort);
// Why the dialog refuses what the user typed, "invalid IP Address" or "invalid Port No." and
// what would be accepted; empty when the rules above accept it.
String ReceiverAddressRefusal(const String& AText);
String ReceiverPortRefusal(const String& AText);

TSTBAddr DefaultSTBAddr();
// The settings of the file, as it holds them: a value that breaks the rules above is kept as it
// is (a port that is no integer is NoPort, with its text), and only a value the file lacks (a
// missing file lacks both) takes its default. A file that exists but cannot be read (a folder,
// no permission) gives neither address nor port but the reason: nothing is known of the
// receiver, and no transfer may go anywhere.
TSTBAddr LoadSettings(const String& AFileName = ReceiverSettings::FileName);
// Writes both values in one replacement of the file (other lines of it stay). Raises when the
// file cannot be read (it is never replaced unseen) or written; the file is then unchanged.
void SaveSettings(const TSTBAddr& AAddr, const String& AFileName = ReceiverSettings::FileName);
// The port as the dialog shows it: the file's text when that is no integer, nothing when the
// file could not be read, else the number.
String ReceiverPortText(const TSTBAddr& AAddr);
// Why no transfer can go where the settings say, known before any connection is tried: the file
// could not be read, or its port is text that is no number. Empty when the connection is left to
// judge them (it takes dotted IPv4 addresses and TCP's ports only, and never empty ones).
String ReceiverSettingsFailure(const TSTBAddr& AAddr);

// ---------------------------------------------------------------------------------------------
// Window state

namespace WindowStateStore {
constexpr const char* Key = "ZentavoChannelEditorState2.1";  // directly under HKEY_CURRENT_USER
constexpr const char* Width = "Width";
constexpr const char* Height = "Height";
constexpr const char* Left = "Left";
constexpr const char* Top = "Top";
constexpr const char* State = "State";  // 0 normal, 1 minimised, 2 maximised
// A stored size below these is raised to them.
constexpr Integer MinWidth = 200;
constexpr Integer MinHeight = 150;
}  // namespace WindowStateStore

// The named integer value of the open key; ADefault when it is missing or holds no integer.
Integer ReadIntegerDefault(TRegistry& ARegistry, const String& AName, Integer ADefault);

// Restores the form's normal rectangle and state from the store (a missing key changes nothing,
// a missing value keeps the form's own). The rectangle is clamped into the work area of the
// monitor nearest to it; an unknown state is normal. The state shows with the form's next Show.
void LoadWindowState(TCustomForm* AForm);
// Stores the form's normal rectangle and state. False when the store could not be written
// (closing the window goes on).
bool SaveWindowState(TCustomForm* AForm);

// ---------------------------------------------------------------------------------------------
// Settings dialog

// "SETTOP Config Setting": the address and port of ASettings in two validated editors, and below
// them why the settings file could not be read, when it could not. Apply checks both fields and
// changes nothing unless both are valid; then it writes the file and ASettings and closes with
// mrOk. Close leaves everything as it was.
class TfrmConfig : public TForm {
  QJ_CLASS(TfrmConfig, TForm)
 public:
  TfrmConfig(TComponent* AOwner, TSTBAddr& ASettings, const String& AFileName = ReceiverSettings::FileName);

  TqvTextEdit* GetIPAddr() const { return FIPAddr; }
  TqvTextEdit* GetPort() const { return FPort; }
  TButton* GetApplyButton() const { return FApply; }
  TButton* GetCloseButton() const { return FClose; }

  void FormCreate(TObject* Sender);
  void btApplyClick(TObject* Sender);
  void btCloseClick(TObject* Sender);
  void qvIPAddrPropertiesValidate(TObject* Sender, Variant& DisplayValue, TCaption& ErrorText, bool& Error);
  void qvPortPropertiesValidate(TObject* Sender, Variant& DisplayValue, TCaption& ErrorText, bool& Error);

 private:
  void BuildControls();
  TLabel* AddLabel(const char* AName, const char* ACaption, Integer ATop);
  TqvLabel* AddSample(const char* AName, const String& ACaption, Integer ATop);
  TqvTextEdit* AddEditor(const char* AName, Integer ATop);
  TButton* AddButton(const char* AName, const char* ACaption, Integer ALeft);
  TLabel* AddFileNote();
  // Says why the settings file could not be read, below the fields, when it could not.
  void ShowFileNote();
  // Runs the editor's own validation on its text; on a refusal the editor takes the focus and
  // the error text is raised.
  void CheckField(TqvTextEdit* AEdit);

  TSTBAddr& FSettings;
  String FFileName;
  TqvTextEdit* FIPAddr = nullptr;
  TqvTextEdit* FPort = nullptr;
  TLabel* FFileNote = nullptr;
  TButton* FApply = nullptr;
  TButton* FClose = nullptr;
};

// Shows the dialog modally over the application's main form; true when Apply stored new settings.
bool ShowConfigDialog(TSTBAddr& ASettings, const String& AFileName = ReceiverSettings::FileName);
