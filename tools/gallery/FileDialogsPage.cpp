// The editor's open and save dialogs as they show where the desktop has no file chooser of its
// own: a folder of sample images, the types as a drop-down.
#include <filesystem>
#include <fstream>

#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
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
}

}  // namespace

const TGalleryPageRegistration FileDialogsPage("Open and save dialogs", 600, &BuildFileDialogsPage);
