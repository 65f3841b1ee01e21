// The receiver settings dialog, placed on the page: as it opens, with new values typed in, as it
// opens on a settings file holding values its rules refuse (shown as the file holds them), and as
// it opens on a settings file that could not be read (saying why).
#include <cerrno>

#include "app/UConfig.h"
#include "core/qvClasses.h"
#include "editors/qvTextEdit.h"
#include "platform/rtl/FileUtils.h"
#include "tools/gallery/GalleryPage.h"

namespace {

constexpr Integer kConfigDialogGap = 40;
constexpr Integer kSecondColumn = 440;

// The settings the page's dialogs edit; Apply is never pressed on a page.
TSTBAddr& GalleryReceiverSettings() {
  static TSTBAddr settings = DefaultSTBAddr();
  return settings;
}

// Settings as a damaged config.ini gives them.
TSTBAddr& RefusedReceiverSettings() {
  static TSTBAddr settings{"300.1.2.3", 70000};
  return settings;
}

// Settings as a config.ini that is a folder gives them.
TSTBAddr& UnreadReceiverSettings() {
  static TSTBAddr settings{.ReadError = FormatLocalizedResourceString(
                               &SSettingsReadError, {ReceiverSettings::FileName, SysErrorMessage(EISDIR)})};
  return settings;
}

// Each dialog names itself frmConfig: owned apart, so that several fit on one page.
TfrmConfig* NewConfigDialog(TWinControl* Parent, TSTBAddr& ASettings = GalleryReceiverSettings()) {
  return New<TfrmConfig>(New<TComponent>(Parent), ASettings);
}

void BuildConfigDialogPage(TWinControl* Parent) {
  const Integer next = AddDialogSample(Parent, "As it opens", kMargin, NewConfigDialog(Parent)) + kConfigDialogGap;
  TfrmConfig* edited = NewConfigDialog(Parent);
  edited->GetIPAddr()->SetEditValue(String("10.0.0.200"));
  edited->GetPort()->SetEditValue(String("80"));
  AddDialogSample(Parent, "A new address and port typed in", next, edited);
  const Integer below = AddDialogSample(Parent, "As it opens on values the rules refuse", kMargin,
                                        NewConfigDialog(Parent, RefusedReceiverSettings()), kSecondColumn);
  AddDialogSample(Parent, "As it opens on a settings file that cannot be read", below + kConfigDialogGap,
                  NewConfigDialog(Parent, UnreadReceiverSettings()), kSecondColumn);
}

}  // namespace

const TGalleryPageRegistration ConfigDialogPage("Settings dialog", 600, &BuildConfigDialogPage);
