// The settings file, the address and port rules and the stored window state.
#include "app/UConfig.h"

#include <algorithm>

#include "core/qvClasses.h"
#include "platform/net/WinSock.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"

const TResourceString SInvalidReceiverAddress{63000, "invalid IP Address"};
const TResourceString SReceiverAddressZeros{63001, "invalid IP Address. Leading zeros are not accepted: write %s."};
const TResourceString SInvalidReceiverPort{63002, "invalid Port No. It must be a number from %d to %d."};
const TResourceString SReceiverPortNoNumber{63003, "Port \"%s\" is not a number"};
const TResourceString SSettingsReadError{63004, "The settings file \"%s\" could not be read: %s"};
const TResourceString SSettingsUnreadWrite{
    63005, "The settings file \"%s\" could not be written, since it could not be read: %s"};

namespace {

// The address with each part's leading zeros dropped ("192.168.001.002" is "192.168.1.2").
String WithoutLeadingZeros(const String& AText) {
  String result;
  bool partStart = true;
  for (size_t i = 0; i < AText.size(); ++i) {
    const bool digitFollows = i + 1 < AText.size() && IsDigitChar(AText[i + 1]);
    if (partStart && AText[i] == '0' && digitFollows) continue;
    result += AText[i];
    partStart = AText[i] == '.';
  }
  return result;
}

// The file's text of the port: an integer as the settings file reads one, else kept as written.
void ReadPort(TMemIniFile& AIni, TSTBAddr& AAddr) {
  using namespace ReceiverSettings;
  AAddr.Port = AIni.ReadInteger(Section, PortKey, NoPort);
  // Read with another default: text that is no integer gives it, text that reads as NoPort does not.
  if (AAddr.Port == NoPort && AIni.ReadInteger(Section, PortKey, NoPort + 1) != NoPort)
    AAddr.PortText = AIni.ReadString(Section, PortKey, "");
}

}  // namespace

bool IsValidReceiverAddress(const String& AText) {
  Cardinal address = 0;
  return WsParseIPv4(AText, address);
}

bool TryReceiverPort(const String& AText, Integer& APort) {
  constexpr size_t kMaxDigits = 5;  // 65000 has five
  if (AText.empty() || AText.size() > kMaxDigits) return false;
  if (!std::all_of(AText.begin(), AText.end(), IsDigitChar)) return false;
  const Integer port = StrToInt(AText);
  if (port < ReceiverSettings::MinPort || port > ReceiverSettings::MaxPort) return false;
  APort = port;
  return true;
}

String ReceiverAddressRefusal(const String& AText) {
  if (IsValidReceiverAddress(AText)) return "";
  const String written = WithoutLeadingZeros(AText);
  if (IsValidReceiverAddress(written)) return FormatLocalizedResourceString(&SReceiverAddressZeros, {written});
  return GetLocalizedResourceString(&SInvalidReceiverAddress);
}

String ReceiverPortRefusal(const String& AText) {
  using namespace ReceiverSettings;
  Integer port = 0;
  if (TryReceiverPort(AText, port)) return "";
  return FormatLocalizedResourceString(&SInvalidReceiverPort, {MinPort, MaxPort});
}

TSTBAddr DefaultSTBAddr() { return {ReceiverSettings::DefaultAddress, ReceiverSettings::DefaultPort}; }

// The rules above are for what the user types; a value the file holds is kept even when they
// refuse it, so that a transfer goes where the file says or nowhere (the connection takes dotted
// addresses only and never looks a name up).
TSTBAddr LoadSettings(const String& AFileName) {
  using namespace ReceiverSettings;
  TMemIniFile ini(AFileName);
  if (ini.GetLoadFailed())
    return {.ReadError = FormatLocalizedResourceString(&SSettingsReadError,
                                                       {AFileName, SysErrorMessage(ini.GetLoadError())})};
  TSTBAddr result = DefaultSTBAddr();
  if (ini.ValueExists(Section, AddressKey)) result.Address = ini.ReadString(Section, AddressKey, "");
  if (ini.ValueExists(Section, PortKey)) ReadPort(ini, result);
  return result;
}

void SaveSettings(const TSTBAddr& AAddr, const String& AFileName) {
  using namespace ReceiverSettings;
  TMemIniFile ini(AFileName);
  if (ini.GetLoadFailed())
    RaiseResourceError<EIniFileException>(&SSettingsUnreadWrite, {AFileName, SysErrorMessage(ini.GetLoadError())});
  ini.WriteString(Section, AddressKey, AAddr.Address);
  if (AAddr.PortText)
    ini.WriteString(Section, PortKey, *AAddr.PortText);
  else
    ini.WriteInteger(Section, PortKey, AAddr.Port);
  ini.UpdateFile();
}

String ReceiverPortText(const TSTBAddr& AAddr) {
  if (AAddr.PortText) return *AAddr.PortText;
  return AAddr.ReadError.empty() ? IntToStr(AAddr.Port) : String();
}

// An empty port is left to the connection, which has its own word for no port.
String ReceiverSettingsFailure(const TSTBAddr& AAddr) {
  if (!AAddr.ReadError.empty()) return AAddr.ReadError;
  if (AAddr.PortText && !AAddr.PortText->empty())
    return FormatLocalizedResourceString(&SReceiverPortNoNumber, {*AAddr.PortText});
  return "";
}

// ---------------------------------------------------------------------------------------------
// Window state

namespace {

const String kWindowStateKey = String("\\") + WindowStateStore::Key;

TWindowState StoredStateOf(Integer AValue) {
  switch (AValue) {
    case wsMinimized: return wsMinimized;
    case wsMaximized: return wsMaximized;
    default: return wsNormal;
  }
}

// The rectangle moved and shrunk into the work area of the monitor nearest to it.
TRect ClampToWorkArea(const TRect& ABounds) {
  using namespace WindowStateStore;
  const TRect work = Screen->MonitorFromRect(ABounds, mdNearest)->GetWorkareaRect();
  const Integer width = std::clamp(ABounds.Width(), std::min(MinWidth, work.Width()), work.Width());
  const Integer height = std::clamp(ABounds.Height(), std::min(MinHeight, work.Height()), work.Height());
  const Integer left = std::clamp(ABounds.Left, work.Left, work.Right - width);
  const Integer top = std::clamp(ABounds.Top, work.Top, work.Bottom - height);
  return Bounds(left, top, width, height);
}

}  // namespace

Integer ReadIntegerDefault(TRegistry& ARegistry, const String& AName, Integer ADefault) {
  if (!ARegistry.ValueExists(AName) || ARegistry.GetDataType(AName) != rdInteger) return ADefault;
  return ARegistry.ReadInteger(AName);
}

void LoadWindowState(TCustomForm* AForm) {
  using namespace WindowStateStore;
  TRegistry registry(KEY_READ);
  if (!registry.OpenKeyReadOnly(kWindowStateKey)) return;
  const TRect current = AForm->GetBoundsRect();
  const TRect stored = Bounds(ReadIntegerDefault(registry, Left, current.Left),
                              ReadIntegerDefault(registry, Top, current.Top),
                              ReadIntegerDefault(registry, Width, current.Width()),
                              ReadIntegerDefault(registry, Height, current.Height()));
  AForm->SetBoundsRect(ClampToWorkArea(stored));
  AForm->SetWindowState(StoredStateOf(ReadIntegerDefault(registry, State, wsNormal)));
}

bool SaveWindowState(TCustomForm* AForm) {
  using namespace WindowStateStore;
  TRect normal = AForm->GetBoundsRect();
  WINDOWPLACEMENT placement;
  if (AForm->HandleAllocated() && GetWindowPlacement(AForm->GetHandle(), &placement))
    normal = placement.rcNormalPosition;
  try {
    TRegistry registry(KEY_ALL_ACCESS);
    if (!registry.OpenKey(kWindowStateKey, true)) return false;
    registry.WriteInteger(Width, normal.Width());
    registry.WriteInteger(Height, normal.Height());
    registry.WriteInteger(Left, normal.Left);
    registry.WriteInteger(Top, normal.Top);
    registry.WriteInteger(State, AForm->GetWindowState());
    return true;
  } catch (const Exception&) {
    return false;
  }
}
