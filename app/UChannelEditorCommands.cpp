// The main window's commands: the open and closed states, loading an image, the file commands
// with the save question, and the window's side of a receiver transfer.
#include <cstring>

#include "app/UChannelEditor.h"

#include "core/qvCustomData.h"
#include "grid/qvGrid.h"
#include "pagecontrol/qvPC.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Menus.h"
#include "platform/os/Windows.h"
#include "platform/rtl/Scopes.h"
#include "statusbar/zmStatusBar.h"

using namespace ChannelEditorTexts;

// ---------------------------------------------------------------------------------------------
// Busy

TfrmChannelEdit::TBusyScope::TBusyScope(TfrmChannelEdit& AForm) : FForm(AForm) {
  if (FForm.FBusyCount++ == 0 && FForm.HandleAllocated()) EnableWindow(FForm.GetHandle(), FALSE);
}

// Disabling the window took the keyboard focus from it: its active control gets it back.
TfrmChannelEdit::TBusyScope::~TBusyScope() {
  if (--FForm.FBusyCount > 0 || !FForm.HandleAllocated()) return;
  EnableWindow(FForm.GetHandle(), TRUE);
  if (TWinControl* control = FForm.GetActiveControl(); control && control->CanFocus()) control->SetFocus();
}

// ---------------------------------------------------------------------------------------------
// Open and closed states

void TfrmChannelEdit::SetCommandsEnabled(bool Opened) {
  for (TMenuItem* item : {FmnOpen, FtoPC}) item->SetEnabled(!Opened);
  for (TMenuItem* item : {FmnClose, FmnSaveClose, FmnSave, FmnSaveAs, FtoSETTOP}) item->SetEnabled(Opened);
  for (TPopupMenu* popup : {FTPopup, FChanPopup})
    for (Integer i = 0; i < popup->GetItems()->GetCount(); ++i)
      if (TMenuItem* item = popup->GetItems()->GetItem(i); !item->IsLine()) item->SetEnabled(Opened);
}

void TfrmChannelEdit::SetOpenState(bool Opened) {
  FDBImage.Clear();
  FOpened = Opened;
  FSavable = false;
  FFromReceiver = false;
  SetCommandsEnabled(Opened);
  if (Opened) return;
  // A failed open or load leaves nothing of the image in the views.
  EmptyViews();
  FPageControl->SetActivePage(FSheets[0]);
}

void TfrmChannelEdit::SetStatusText(const String& AText) {
  FStatusBar->GetPanels()->GetItem(kStatusTextPanel)->SetText(AText);
  FStatusBar->Repaint();
}

void TfrmChannelEdit::ShowImageName(const String& ACaption, const String& AStatusText) {
  SetCaption(ACaption);
  Repaint();
  SetStatusText(AStatusText);
}

void TfrmChannelEdit::CloseImage() {
  EmptyViews();
  ShowImageName(Caption, "");
  SetOpenState(false);
}

// The views are filled with the window taking no input; the satellite grid gets the keyboard
// focus once it takes input again.
void TfrmChannelEdit::LoadImage(const String& Name) {
  bool loaded = false;
  {
    TBusyScope busy(*this);
    loaded = LoadIntoViews(Name);
  }
  if (loaded) FocusSatelliteGrid();
}

void TfrmChannelEdit::FocusSatelliteGrid() {
  if (FSatGrid->CanFocus()) FSatGrid->SetFocus();
}

bool TfrmChannelEdit::LoadIntoViews(const String& Name) {
  Application->ProcessMessages();
  if (!FDBImage.HasMagic()) {
    // The window was closed before: the caption stands, and the status panel keeps what it
    // showed (a transfer's last message).
    ReportError(NotDBFile);
    SetOpenState(false);
    return false;
  }
  FPageControl->SetActivePage(FSheets[0]);
  {
    TRollback close([this] { CloseImage(); });
    FillComboLists();
    LoadSatelliteView();
    Application->ProcessMessages();
    LoadTransponderView();
    LoadChannelView();
    SwitchMode(true);
    Application->ProcessMessages();
    ShowImageName(LoadedCaption + Name, Name);
    FSourceName = Name;
    FViewData.tvSATTable->ChangeFocusedRowIndex(0);
  }
  RememberSavedImage();
  // Told now rather than at the first save, which would fail whatever was edited meanwhile.
  if (const String reason = FDBImage.UnsavableReason(); !reason.empty())
    ReportError(MessageWithReason(CannotSave, reason));
  return true;
}

// ---------------------------------------------------------------------------------------------
// File commands

void TfrmChannelEdit::ReportError(const String& AText) {
  Application->MessageBox(AText, Application->GetTitle(), MB_OK);
}

// From the open state entered before the file is read to the loaded views, the window takes no
// input: nothing may close or reload the image half way.
void TfrmChannelEdit::mnOpenClick(TObject*) {
  if (GetBusy() || !QuerySaveChanges() || !FOpenDlg->Execute()) return;
  const String fileName = FOpenDlg->GetFileName();
  bool loaded = false;
  {
    TBusyScope busy(*this);
    SetOpenState(true);
    Application->ProcessMessages();
    String reason;
    if (ReadImageFile(fileName, FDBImage, &reason)) {
      loaded = LoadIntoViews(fileName);
    } else {
      ReportError(MessageWithReason(CannotRead, reason));
      CloseImage();
    }
  }
  if (loaded) FocusSatelliteGrid();
}

void TfrmChannelEdit::mnCloseClick(TObject*) {
  if (!GetBusy() && QuerySaveChanges()) CloseImage();
}

bool TfrmChannelEdit::RunSaveDialog(String& AFileName) {
  if (!FSaveDlg->Execute()) return false;
  AFileName = FSaveDlg->GetFileName();
  return true;
}

// The caption and the status panel name the file only after a complete write.
bool TfrmChannelEdit::SaveTo(const String& AFileName) {
  bool saved = false;
  {
    TScreenCursorScope hourglass(Screen, crHourGlass);
    PostPendingEdits();
    saved = SaveImage(AFileName, FDBImage, FViewData.ImageViews(), [this](const String& AText) { ReportError(AText); });
  }
  if (!saved) return false;
  ShowImageName(String(Caption) + " " + AFileName, AFileName);
  RememberSavedImage();
  return true;
}

// An image from the receiver has no file yet: it is saved under a name the user chooses.
bool TfrmChannelEdit::SaveCurrent() {
  String fileName = FSourceName;
  if (FFromReceiver && !RunSaveDialog(fileName)) return false;
  return SaveTo(fileName);
}

void TfrmChannelEdit::mnSaveClick(TObject*) {
  if (FOpened && !GetBusy()) SaveCurrent();
}

void TfrmChannelEdit::mnSaveAsClick(TObject*) {
  String fileName;
  if (FOpened && !GetBusy() && RunSaveDialog(fileName)) SaveTo(fileName);
}

void TfrmChannelEdit::mnSaveCloseClick(TObject*) {
  if (FOpened && !GetBusy() && SaveCurrent()) CloseImage();
}

// Both sides of the comparison are rebuilt the same way from the image and the views, so that
// what a rebuild normalises in a freshly opened image counts as no change.
void TfrmChannelEdit::RememberSavedImage() {
  FSavable = false;
  FOpenedViewValues.clear();
  try {
    RebuildImageInto(FDBImage, FViewData.ImageViews(), FSavedImage);
    FSavable = true;
  } catch (const Exception&) {
    RememberOpenedTables();
  }
}

// No save can write the image: the image as it stands and the views' stored values are kept.
void TfrmChannelEdit::RememberOpenedTables() {
  FSavedImage = FDBImage;
  try {
    FOpenedViewValues = StoredViewValues(FViewData.ImageViews());
  } catch (const EOutOfMemory&) {
    // No values are kept, and any close asks.
  }
}

bool TfrmChannelEdit::GetModified() {
  if (!FOpened) return false;
  try {
    return FSavable ? RebuiltImageDiffers() : EditedSinceOpened();
  } catch (const Exception&) {
    // A save would fail now where it could write the image before, or the views could not be
    // read (out of memory): the question is asked rather than an edit lost.
    return true;
  }
}

bool TfrmChannelEdit::RebuiltImageDiffers() {
  RebuildImageInto(FDBImage, FViewData.ImageViews(), FRebuiltImage);
  return std::memcmp(FSavedImage.Data(), FRebuiltImage.Data(), TDBImage::Size) != 0;
}

// A rebuild that fails cannot tell an edit: what the user edits is in the views' values and,
// for the edits written at once, in the image itself.
bool TfrmChannelEdit::EditedSinceOpened() {
  return std::memcmp(FSavedImage.Data(), FDBImage.Data(), TDBImage::Size) != 0 ||
         !SameStoredViewValues(StoredViewValues(FViewData.ImageViews()), FOpenedViewValues);
}

bool TfrmChannelEdit::QuerySaveChanges() {
  if (!FOpened) return true;
  if (!EndCellEditing()) return false;
  if (!GetModified()) return true;
  switch (Application->MessageBox(SaveQuestion, Application->GetTitle(), MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
      return SaveCurrent();
    case IDNO:
      return true;
    default:
      return false;
  }
}

// Typing still in a cell editor is part of the image: a command that ends the image ends the
// editor first, as Enter would, so that the edit counts and the save question sees it. A value
// the editor refuses is shown the way Enter shows it, and the editor stays open.
bool TfrmChannelEdit::EndCellEditing() {
  try {
    PostPendingEdits();
    return true;
  } catch (...) {
    Application->HandleException(this);
    return false;
  }
}

// ---------------------------------------------------------------------------------------------
// Receiver transfer

void TfrmChannelEdit::toPCClick(TObject*) {
  if (GetBusy() || !QuerySaveChanges()) return;
  RunTransferDialog(FSTBAddr, *this, TfrmTransport::TDirection::ToPC);
}

void TfrmChannelEdit::toSETTOPClick(TObject*) {
  if (FOpened && !GetBusy()) RunTransferDialog(FSTBAddr, *this, TfrmTransport::TDirection::ToSetTop);
}

// The panel holds one line: a failure's reason follows its message there.
void TfrmChannelEdit::ShowTransferStatus(const String& AText) { SetStatusText(StringReplace(AText, "\n", " ")); }

void TfrmChannelEdit::OpenReceivedImage(const TDBImage& AImage, const String& AAddress) {
  SetOpenState(true);
  FDBImage = AImage;
  FFromReceiver = true;
  LoadImage(AAddress);
}

void TfrmChannelEdit::CloseReceivedImage() { CloseImage(); }

const TDBImage& TfrmChannelEdit::RebuildUploadImage() {
  PostPendingEdits();
  RebuildImage(FDBImage, FViewData.ImageViews());
  return FDBImage;
}
