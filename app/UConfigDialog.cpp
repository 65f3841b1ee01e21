// The settings dialog, built in code.
#include "app/UConfig.h"

#include "editors/qvLabel.h"
#include "editors/qvTextEdit.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/Variants.h"

// Builds the settings dialog in code: a label, a validated editor and a sample for each of address
// and port, a hidden file note, and buttons. The form's OnCreate fills the editors from the
// caller's TSTBAddr. Each editor validates through the address and port refusal rules, and Apply
// runs those same validations again. The file is written first, and the caller's settings change
// only if that write returns. A refusal or a failed save raises, which leaves the caller's
// settings as they were and the dialog open.
QJ_IMPLEMENT_CLASS(TfrmConfig)

namespace {

constexpr Integer kClientWidth = 360;
constexpr Integer kClientHeight = 132;
constexpr Integer kAddressRow = 20;
constexpr Integer kPortRow = 54;
constexpr Integer kLabelLeft = 16;
constexpr Integer kLabelWidth = 56;
constexpr Integer kEditLeft = 80;
constexpr Integer kEditWidth = 124;
constexpr Integer kEditHeight = 21;
constexpr Integer kSampleLeft = 214;
constexpr Integer kSampleWidth = 140;
constexpr Integer kTextOffset = 3;  // labels sit on the editors' text line
// The note on a settings file that could not be read: three lines below the fields, for which the
// dialog grows and its buttons move down.
constexpr Integer kNoteTop = kPortRow + kEditHeight + 8;
// Three wrapped lines of 18 pixels each, so 54. The note starts at 54 + 21 + 8 = 83, just below
// the port editor.
constexpr Integer kNoteHeight = 3 * 18;
// This sits below the port editor, whose bottom is at 54 + 21 = 75.
constexpr Integer kButtonTop = 94;
constexpr Integer kButtonWidth = 75;
constexpr Integer kButtonHeight = 25;
constexpr Integer kButtonGap = 8;
// The buttons are right-aligned with the labels' 16-pixel margin: Close at 360 - 16 - 75 = 269,
// and Apply at 269 - 8 - 75 = 186.
constexpr Integer kCloseLeft = kClientWidth - kLabelLeft - kButtonWidth;
constexpr Integer kApplyLeft = kCloseLeft - kButtonGap - kButtonWidth;

}  // namespace

TfrmConfig::TfrmConfig(TComponent* AOwner, TSTBAddr& ASettings, const String& AFileName)
    : TForm(AOwner), FSettings(ASettings), FFileName(AFileName) {
  BeginLoading();
  SetName("frmConfig");
  SetBorderStyle(bsDialog);
  SetFormStyle(fsStayOnTop);
  SetPosition(poMainFormCenter);
  SetCaption("SETTOP Config Setting");
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);
  BuildControls();
  SetActiveControl(FIPAddr);
  EndLoading();
  // The editors get their values in FormCreate through this handler, not in the constructor.
  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
}

void TfrmConfig::BuildControls() {
  AddLabel("lbIPAddr", "IP Addr", kAddressRow);
  FIPAddr = AddEditor("qvIPAddr", kAddressRow);
  FIPAddr->GetProperties()->OnValidate = [this](TObject* Sender, Variant& DisplayValue, TCaption& ErrorText,
                                                bool& Error) {
    qvIPAddrPropertiesValidate(Sender, DisplayValue, ErrorText, Error);
  };
  AddSample("qvLabel1", String("sample) ") + ReceiverSettings::DefaultAddress, kAddressRow);

  AddLabel("lbPort", "Port", kPortRow);
  FPort = AddEditor("qvPort", kPortRow);
  FPort->GetProperties()->OnValidate = [this](TObject* Sender, Variant& DisplayValue, TCaption& ErrorText,
                                              bool& Error) {
    qvPortPropertiesValidate(Sender, DisplayValue, ErrorText, Error);
  };
  AddSample("qvLabel2", "sample) 1234", kPortRow);
  FFileNote = AddFileNote();

  AddButton("btTryto", "Try to Connect..", kLabelLeft)->SetVisible(false);
  FApply = AddButton("btApply", "Apply", kApplyLeft);
  FApply->OnClick = [this](TObject* Sender) { btApplyClick(Sender); };
  FClose = AddButton("btClose", "Close", kCloseLeft);
  FClose->SetCancel(true);  // Escape closes the dialog as the button does
  FClose->OnClick = [this](TObject* Sender) { btCloseClick(Sender); };
}

TLabel* TfrmConfig::AddLabel(const char* AName, const char* ACaption, Integer ATop) {
  auto* label = New<TLabel>(this);
  label->SetName(AName);
  label->SetCaption(ACaption);
  // The label's height of 21 - 3 = 18 makes its bottom line up with the editor's bottom at row +
  // 21.
  label->SetBounds(kLabelLeft, ATop + kTextOffset, kLabelWidth, kEditHeight - kTextOffset);
  label->SetParent(this);
  return label;
}

TqvLabel* TfrmConfig::AddSample(const char* AName, const String& ACaption, Integer ATop) {
  auto* label = New<TqvLabel>(this);
  label->SetName(AName);
  label->SetCaption(ACaption);
  label->SetBounds(kSampleLeft, ATop + kTextOffset, kSampleWidth, kEditHeight - kTextOffset);
  label->SetParent(this);
  return label;
}

TqvTextEdit* TfrmConfig::AddEditor(const char* AName, Integer ATop) {
  auto* edit = New<TqvTextEdit>(this);
  edit->SetName(AName);
  edit->SetBounds(kEditLeft, ATop, kEditWidth, kEditHeight);
  edit->SetParent(this);
  return edit;
}

TLabel* TfrmConfig::AddFileNote() {
  auto* note = New<TLabel>(this);
  note->SetName("lbSettingsFile");
  note->SetAutoSize(false);
  note->SetWordWrap(true);
  note->SetBounds(kLabelLeft, kNoteTop, kClientWidth - 2 * kLabelLeft, kNoteHeight);
  note->SetVisible(false);
  note->SetParent(this);
  return note;
}

TButton* TfrmConfig::AddButton(const char* AName, const char* ACaption, Integer ALeft) {
  auto* button = New<TButton>(this);
  button->SetName(AName);
  button->SetCaption(ACaption);
  button->SetBounds(ALeft, kButtonTop, kButtonWidth, kButtonHeight);
  button->SetParent(this);
  return button;
}

void TfrmConfig::FormCreate(TObject*) {
  FIPAddr->SetEditValue(FSettings.Address);
  // This shows the file's own text for a port that is no number, and nothing when the file could
  // not be read.
  FPort->SetEditValue(ReceiverPortText(FSettings));
  ShowFileNote();
}

void TfrmConfig::ShowFileNote() {
  // With no read error, the dialog keeps its 132-pixel height and the note stays hidden.
  if (FSettings.ReadError.empty()) return;
  FFileNote->SetCaption(FSettings.ReadError);
  FFileNote->SetVisible(true);
  // With a note, the client grows to 132 + 54 = 186 and both buttons move from 94 to 148, clear of
  // the note's bottom at 83 + 54 = 137.
  SetClientHeight(kClientHeight + kNoteHeight);
  FApply->SetTop(kButtonTop + kNoteHeight);
  FClose->SetTop(kButtonTop + kNoteHeight);
}

void TfrmConfig::qvIPAddrPropertiesValidate(TObject*, Variant& DisplayValue, TCaption& ErrorText, bool& Error) {
  // An empty refusal accepts the text and leaves Error and ErrorText as the editor passed them.
  const String refusal = ReceiverAddressRefusal(VarToStr(DisplayValue));
  if (refusal.empty()) return;
  Error = true;
  ErrorText = refusal;
}

void TfrmConfig::qvPortPropertiesValidate(TObject*, Variant& DisplayValue, TCaption& ErrorText, bool& Error) {
  const String refusal = ReceiverPortRefusal(VarToStr(DisplayValue));
  if (refusal.empty()) return;
  Error = true;
  ErrorText = refusal;
}

void TfrmConfig::CheckField(TqvTextEdit* AEdit) {
  // This validates the text exactly as it stands, so Apply also catches a field the user never
  // left.
  Variant value = AEdit->GetText();
  TCaption errorText;
  bool error = false;
  AEdit->GetProperties()->ValidateDisplayValue(value, errorText, error, AEdit);
  if (!error) return;
  // Focus is moved only when the editor can take it. Its text is selected so the user can type
  // over it.
  if (AEdit->CanFocus()) AEdit->SetFocus();
  AEdit->SelectAll();
  // The raise ends btApplyClick before anything is saved.
  throw Exception(errorText);
}

void TfrmConfig::btApplyClick(TObject*) {
  CheckField(FIPAddr);
  CheckField(FPort);
  // The new setting has no PortText and no ReadError, since both fields just passed validation.
  TSTBAddr settings{FIPAddr->GetText(), 0};
  // The port check above has accepted this text, so this fills in the number.
  TryReceiverPort(FPort->GetText(), settings.Port);
  SaveSettings(settings, FFileName);
  FSettings = settings;
  SetModalResult(mrOk);
}

void TfrmConfig::btCloseClick(TObject*) { Close(); }

bool ShowConfigDialog(TSTBAddr& ASettings, const String& AFileName) {
  // With no owner, TOwned frees the dialog when the function returns. Only Apply sets mrOk.
  TOwned<TfrmConfig> dialog(New<TfrmConfig>(nullptr, ASettings, AFileName));
  return dialog->ShowModal() == mrOk;
}
