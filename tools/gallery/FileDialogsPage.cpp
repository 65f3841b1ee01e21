// The editor's open and save dialogs as they show where the desktop has no file chooser of its
// own: a folder of sample images, the types as a drop-down; and the questions before a file is
// replaced, framed: one only Yes or No answer has its close box disabled.
#include <filesystem>
#include <fstream>

#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/os/WinMenus.h"
#include "tools/gallery/GalleryPage.h"

namespace {

constexpr Integer kFileDialogColumn = 490;
constexpr Integer kFileDialogGap = 24;
const char* const kGalleryImageFilter = "DB Data File(*.IMG)|*.img|All File(*.*)|*.*";

// The same folder for every page and run, so the shots list the same entries.
String GallerySampleFolder() {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qj-gallery-file-dialog";
  std::error_code error;
  std::filesystem::create_directories(folder / "old", error);
  for (const char* name : {"backup.img", "sample.img", "notes.txt"})
    if (!std::filesystem::exists(folder / name, error)) std::ofstream(folder / name) << "x";
  return folder.string();
}

// The dialog's form, owned by the page with its dialog.
TForm* NewFileDialogForm(TWinControl* Parent, TOpenDialog* ADialog) {
  ADialog->SetFilter(kGalleryImageFilter);
  ADialog->SetInitialDir(GallerySampleFolder());
  TForm* form = CreateFileDialogForm(ADialog);
  Parent->InsertComponent(form);
  return form;
}

const char* const kReplaceQuestion = "sample.img already exists.\nDo you want to replace it?";

// A question without Cancel refuses its close: its window menu greys Close.
void RefuseClose(TCustomForm* AForm) {
  EnableMenuItem(GetSystemMenu(AForm->GetHandle(), FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
}

// The Yes or No question in an active and an inactive caption, and below them one with Cancel,
// whose close box answers it.
void AddReplaceQuestions(TWinControl* Parent, Integer X, Integer Y) {
  TForm* active = CreateMessageDialog(kReplaceQuestion, mtWarning, mbYesNo);
  const Integer below = AddFramedSample(Parent, "Yes or No: no close, active", X, Y, active, true);
  RefuseClose(active);
  TForm* inactive = CreateMessageDialog(kReplaceQuestion, mtWarning, mbYesNo);
  AddFramedSample(Parent, "Yes or No: no close, inactive", X + active->GetWidth() + kCellGap, Y, inactive, false);
  RefuseClose(inactive);
  AddFramedSample(Parent, "With Cancel: the close box cancels", X, below + kFileDialogGap,
                  CreateMessageDialog(kReplaceQuestion, mtWarning, mbYesNoCancel), false);
}

void BuildFileDialogsPage(TWinControl* Parent) {
  const Integer next =
      AddDialogSample(Parent, "Open", kMargin, NewFileDialogForm(Parent, New<TOpenDialog>(Parent))) + kFileDialogGap;
  auto* save = New<TSaveDialog>(Parent);
  save->SetFileName("sample.img");
  save->SetFilterIndex(2);
  AddDialogSample(Parent, "Save As, all files listed", kMargin, NewFileDialogForm(Parent, save),
                  kMargin + kFileDialogColumn);
  auto* readOnly = New<TOpenDialog>(Parent);
  readOnly->SetOptions(ofReadOnly | ofEnableSizing);
  AddDialogSample(Parent, "Open with the read-only box", next, NewFileDialogForm(Parent, readOnly));
  AddReplaceQuestions(Parent, kMargin + kFileDialogColumn, next);
}

}  // namespace

const TGalleryPageRegistration FileDialogsPage("Open and save dialogs", 600, &BuildFileDialogsPage);
