// The open and save dialogs: the desktop's file chooser where the desktop has one, else a modal
// form of ours with a folder view, parent navigation, a typed folder path, the file name, the
// filter's types as a drop-down and the read-only check box.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/forms/Dialogs.h"
#include "platform/forms/DialogsInternal.h"
#include "platform/forms/DialogsPortal.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/os/Gdi.h"
#include "platform/os/Shell.h"
#include "platform/os/Theme.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Scopes.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"

// Runs the open and save dialogs. Execute first lets AnswerHeadless end the call. Otherwise
// ChooseFiles asks the desktop's chooser through AskDesktopFileChooser and falls back to
// TFileDialogForm only when the desktop reports no chooser. Both paths end in the dialog's file
// name and Files list: the chooser's URIs arrive through TakeChosenFiles, and the form's names
// through AcceptFileNames, which runs each name through CheckFileName and its prompts.
// TFileDialogForm lists one folder at a time with ListFolder, filtered by the masks of the
// TFileTypeBox choice or by a typed wildcard, and ExpandDialogPath resolves every typed path
// against the current folder.
QJ_IMPLEMENT_CLASS(TOpenDialog)
QJ_IMPLEMENT_CLASS(TSaveDialog)

namespace {

const TResourceString SOpenTitle = {61210, "Open"};
const TResourceString SSaveTitle = {61211, "Save As"};
const TResourceString SFileNotFound = {61212, "%s\nFile not found.\nCheck the file name and try again."};
const TResourceString SPathNotFound = {61213, "%s\nPath does not exist.\nCheck the path and try again."};
const TResourceString SReplaceFile = {61214, "%s already exists.\nDo you want to replace it?"};
const TResourceString SFolderNotFound = {61215, "%s\nThe folder does not exist."};
const TResourceString SNotLocalFile = {61221, "%s\nis not a file on this computer."};
const TResourceString SUnusableFileName = {61222, "%s\nThe file name has characters this program cannot use."};

// A name with * or ? is a filter to apply, not a file to open.
bool IsWildcard(const String& Name) { return Name.find_first_of("*?") != String::npos; }

// * and ? matching, letters compared without case.
bool MatchMask(const char* Name, const char* Mask) {
  for (; *Mask; ++Mask, ++Name) {
    if (*Mask == '*') {
      // A star tries every remaining suffix of the name, the empty one last, against the rest of
      // the mask; 'Readme.TXT' matches '*.txt' once the suffix '.TXT' is reached.
      for (const char* rest = Name;; ++rest) {
        if (MatchMask(rest, Mask + 1)) return true;
        if (!*rest) return false;
      }
    }
    // Both ? and a letter need one character of the name, so 'a?' does not match 'a'.
    if (!*Name) return false;
    if (*Mask != '?' &&
        std::tolower(static_cast<unsigned char>(*Mask)) != std::tolower(static_cast<unsigned char>(*Name)))
      return false;
  }
  // The whole name must be used up, so 'notes.txt1' does not match '*.txt'.
  return *Name == 0;
}

String CurrentFolder() {
  std::error_code error;
  std::filesystem::path cwd = std::filesystem::current_path(error);
  // Falls back to the root when the working folder cannot be read.
  return error ? String("/") : FileNameFromOs(cwd.string());
}

struct TFolderEntry {
  String Name;
  bool IsFolder;
};

// The folders and the files matching Masks, folders first, each sorted without case.
std::vector<TFolderEntry> ListFolder(const String& Folder, const String& Masks, bool ShowHidden) {
  std::vector<TFolderEntry> entries;
  std::error_code error;
  // An error opening or stepping through the folder ends the listing quietly, so an unreadable
  // folder shows as empty or partial.
  for (std::filesystem::directory_iterator it(FileNameToOs(Folder), error), end; !error && it != end;
       it.increment(error)) {
    String name = FileNameFromOs(it->path().filename().string());
    // Names starting with a dot count as hidden.
    if (!ShowHidden && !name.empty() && name[0] == '.') continue;
    std::error_code typeError;
    // An entry whose type cannot be read counts as a file and must match the masks.
    bool folder = it->is_directory(typeError);
    if (folder || MatchesFileMasks(name, Masks)) entries.push_back({name, folder});
  }
  std::sort(entries.begin(), entries.end(), [](const TFolderEntry& a, const TFolderEntry& b) {
    // Folders sort before files.
    if (a.IsFolder != b.IsFolder) return a.IsFolder;
    return CompareText(a.Name, b.Name) < 0;
  });
  return entries;
}

// Appended to folder names in the list to tell them apart from files.
constexpr char kFolderMark = '/';

// A menu caption that shows the text as it is ('&' marks no letter).
String LiteralMenuCaption(const String& Text) {
  String caption;
  // 'Text & Data' becomes 'Text && Data'.
  for (char c : Text) caption += c == '&' ? String("&&") : String(1, c);
  return caption;
}

// The file types as a drop-down list: the chosen type beside a drop button. A click, F4 or
// Alt+Down drops the list of types (a menu under the box, the chosen type checked); Up, Down,
// Home and End choose another type at once. OnChange follows every change of the choice.
class TFileTypeBox : public TFocusShowingControl {
  QJ_INLINE_CLASS(TFileTypeBox, TFocusShowingControl)
 public:
  explicit TFileTypeBox(TComponent* AOwner) : TFocusShowingControl(AOwner) {
    SetTabStop(true);
    SetColor(clWindow);
    FList = New<TPopupMenu>(this);
  }

  // Each new list selects its first type, or none when the list is empty, without raising
  // OnChange.
  void SetTypes(std::vector<String> Names) {
    FTypes = std::move(Names);
    FIndex = FTypes.empty() ? -1 : 0;
    Invalidate();
  }
  Integer GetItemIndex() const { return FIndex; }
  // Sets the choice quietly: unlike a choice by key or from the list, it raises no OnChange.
  void SetItemIndex(Integer Value) {
    if (Value < 0 || Value >= Count() || Value == FIndex) return;
    FIndex = Value;
    Invalidate();
  }
  // Drops the list and returns once it closed (a type chosen from it has been taken).
  void DropDown() {
    if (FTypes.empty()) return;
    // Rebuilt on each drop, so the items and the checked one follow FTypes and FIndex.
    BuildList();
    // The list opens on the chosen type, as a drop-down list does.
    HiliteMenuItem(GetHandle(), FList->GetHandle(), static_cast<UINT>(FIndex), MF_BYPOSITION | MF_HILITE);
    // While FDropped is true, Paint shows the button pressed and no highlight; the scope restores
    // it when DropDown returns.
    TValueScope<bool> dropped(FDropped, true);
    Invalidate();
    const TPoint below = ClientToScreen({0, GetHeight()});
    FList->Popup(below.X, below.Y);
    // The repaint is only queued, so it draws after the scope has restored FDropped and shows any
    // newly chosen type.
    if (!FTypes.empty()) Invalidate();
  }
  TNotifyEvent OnChange;

 protected:
  void CreateParams(TCreateParams& Params) override {
    inherited::CreateParams(Params);
    // Gives the box a sunken client edge.
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  }
  void WndProc(TMessage& M) override {
    if (M.Msg == WM_GETDLGCODE) {
      // Keeps the dialog from taking the arrow keys for focus moves, so Up and Down change the
      // type.
      M.Result = DLGC_WANTARROWS;
      return;
    }
    inherited::WndProc(M);
  }
  void Paint() override {
    TCanvas* c = GetCanvas();
    const TRect client = GetClientRect();
    const TRect button = ButtonRect();
    // The text area and the button are painted separately. When the box is focused and not
    // dropped, the text area is filled with the highlight colour and framed with focus dots.
    c->GetBrush()->SetColor(GetEnabled() ? clWindow : clBtnFace);
    c->FillRect({client.Left, client.Top, button.Left, client.Bottom});
    PaintButton(button);
    TRect text{client.Left + 1, client.Top + 1, button.Left - 1, client.Bottom - 1};
    const bool highlighted = Focused() && !FDropped;
    if (highlighted) {
      c->GetBrush()->SetColor(clHighlight);
      c->FillRect(text);
    }
    if (FIndex >= 0) PaintType(FTypes[FIndex], {text.Left + 2, text.Top, text.Right - 2, text.Bottom}, highlighted);
    if (highlighted) c->DrawFocusRect(text);
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    if (CanFocus()) SetFocus();
    inherited::MouseDown(Button, Shift, X, Y);
    // Any left click, on the text or on the button, drops the list.
    if (Button == mbLeft) DropDown();
  }
  void KeyDown(Word& Key, TShiftState Shift) override {
    const bool alt = Shift & ssAlt;
    // F4, and Alt with Up or Down, drop the list instead of stepping.
    if (Key == VK_F4 || (alt && (Key == VK_DOWN || Key == VK_UP))) {
      Key = 0;
      DropDown();
      return;
    }
    // Choose ignores targets out of range, so Up on the first type, or End on an empty list, does
    // nothing.
    Integer to = FIndex;
    switch (Key) {
      case VK_UP:
      case VK_LEFT: to = FIndex - 1; break;
      case VK_DOWN:
      case VK_RIGHT: to = FIndex + 1; break;
      case VK_HOME: to = 0; break;
      case VK_END: to = Count() - 1; break;
      default: inherited::KeyDown(Key, Shift); return;
    }
    Key = 0;
    Choose(to);
  }

 private:
  Integer Count() const { return static_cast<Integer>(FTypes.size()); }

  // Every choice the user makes comes through here, and OnChange follows only a real change.
  void Choose(Integer Index) {
    if (Index < 0 || Index >= Count() || Index == FIndex) return;
    SetItemIndex(Index);
    if (OnChange) OnChange(this);
  }

  TRect ButtonRect() {
    const TRect client = GetClientRect();
    // The button is as wide as a vertical scroll bar, but never wider than the box.
    const Integer width = std::min<Integer>(GetSystemMetrics(SM_CXVSCROLL), client.Width());
    return {client.Right - width, client.Top, client.Right, client.Bottom};
  }

  void PaintType(const String& Name, const TRect& R, bool Highlighted) {
    TCanvas* c = GetCanvas();
    c->GetFont()->Assign(GetFont());
    // Makes sure the canvas has a handle and the font selected before raw GDI calls use its device
    // context.
    c->RequiredState(csHandleValid | csFontValid);
    HDC dc = c->GetHandle();
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(!GetEnabled() ? clGrayText : Highlighted ? clHighlightText : clWindowText));
    RECT r = R;
    // DT_NOPREFIX shows '&' as it is, and a name too long for the box ends in an ellipsis.
    DrawText(dc, Name.c_str(), static_cast<int>(Name.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }

  // The theme's drop button, or the classic scroll arrow button, pressed while the list is down.
  void PaintButton(const TRect& Button) {
    TCanvas* c = GetCanvas();
    c->RequiredState(csHandleValid);
    RECT r = Button;
    if (HTHEME theme = OpenThemeData(GetHandle(), u"ComboBox")) {
      const Integer state = !GetEnabled() ? BLS_DISABLED : FDropped ? BLS_PRESSED : BLS_NORMAL;
      // The rectangle is filled with the window colour before the theme part draws over it.
      c->GetBrush()->SetColor(clWindow);
      c->FillRect(Button);
      DrawThemeBackground(theme, c->GetHandle(), CP_DROPDOWNBUTTON, state, &r, nullptr);
      CloseThemeData(theme);
      return;
    }
    const UINT state = DFCS_SCROLLCOMBOBOX | (FDropped ? DFCS_PUSHED | DFCS_FLAT : 0u) | (GetEnabled() ? 0u : DFCS_INACTIVE);
    DrawFrameControl(c->GetHandle(), &r, DFC_SCROLL, state);
  }

  void BuildList() {
    TMenuItem* items = FList->GetItems();
    items->Clear();
    for (Integer i = 0; i < Count(); ++i) {
      // Each item calls Choose with its own index, and only the current type's item is created
      // checked.
      TMenuItem* item = NewItem(LiteralMenuCaption(FTypes[i]), scNone, i == FIndex, true,
                                [this, i](TObject*) { Choose(i); }, 0, "");
      item->SetRadioItem(true);
      items->Add(item);
    }
  }

  std::vector<String> FTypes;
  // Stays -1 only while there are no types.
  Integer FIndex = -1;
  bool FDropped = false;
  TPopupMenu* FList = nullptr;
};

// The dialog's form; it hands the chosen name to the dialog, which checks it.
class TFileDialogForm : public TForm {
  QJ_INLINE_CLASS(TFileDialogForm, TForm)
 public:
  TFileDialogForm(TOpenDialog* Dialog, const String& Folder, bool Save) : TForm(nullptr), FDialog(Dialog) {
    FFilters = ParseFileFilter(Dialog->GetFilter());
    SetBorderStyle(bsDialog);
    // An empty title gives the standard Open or Save As caption.
    SetCaption(Dialog->GetTitle().empty() ? LoadResString(Save ? &SSaveTitle : &SOpenTitle) : Dialog->GetTitle());
    SetClientWidth(440);
    BuildControls(Save);
    // The read-only box takes a row of its own when it shows.
    SetClientHeight(FReadOnly->GetVisible() ? 308 : 282);
    // The dialog's filter index is 1-based. An index outside the filters falls back to the first,
    // and with no filters the box ignores it.
    Integer index = Dialog->GetFilterIndex();
    if (index < 1 || index > static_cast<Integer>(FFilters.size())) index = 1;
    FTypes->SetItemIndex(index - 1);
    // Only the name part goes into the field; the folder comes in as Folder.
    FName->SetText(ExtractFileName(Dialog->GetFileName()));
    // If Folder is not a folder, nothing is listed and FCurrent stays empty.
    Navigate(Folder);
    // A form not shown yet takes its active control only while loading.
    BeginLoading();
    SetActiveControl(FName);
    EndLoading();
    CentreDialogForm(this);
  }

 private:
  template <class T>
  T* Add(const char* Name, Integer X, Integer Y, Integer W, Integer H) {
    auto* c = New<T>(this);
    c->SetName(Name);
    c->SetBounds(X, Y, W, H);
    c->SetParent(this);
    return c;
  }

  TLabel* AddLabel(const char* Caption, Integer Y, TWinControl* Focus) {
    auto* l = New<TLabel>(this);
    l->SetCaption(Caption);
    l->SetBounds(8, Y + 3, 90, 17);
    l->SetParent(this);
    l->SetFocusControl(Focus);
    return l;
  }

  void BuildControls(bool Save) {
    FFolder = Add<TEdit>("FolderEdit", 100, 8, 250, 23);
    AddLabel("Look &in:", 8, FFolder);
    auto* up = Add<TButton>("UpButton", 358, 8, 74, 23);
    up->SetCaption("&Up");
    up->OnClick = [this](TObject*) { GoUp(); };
    FList = Add<TListBox>("FileList", 8, 40, 424, 170);
    // Multi-select is on only with ofAllowMultiSelect, and SelectedFiles reads the selection only
    // then.
    FList->SetMultiSelect(FDialog->GetOptions() & ofAllowMultiSelect);
    FList->OnClick = [this](TObject*) { ListClicked(); };
    FList->OnDblClick = [this](TObject*) { Open(); };
    FList->OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
      // Backspace in the list goes to the parent folder.
      if (Key == VK_BACK) GoUp();
    };
    FName = Add<TEdit>("FileNameEdit", 100, 218, 250, 23);
    AddLabel("File &name:", 218, FName);
    FTypes = Add<TFileTypeBox>("TypeList", 100, 249, 250, 23);
    AddLabel("Files of &type:", 249, FTypes);
    std::vector<String> types;
    for (const TFileFilter& f : FFilters) types.push_back(f.Name);
    FTypes->SetTypes(std::move(types));
    // Choosing a type drops any typed wildcard, so the type's masks apply again, and relists the
    // folder.
    FTypes->OnChange = [this](TObject*) {
      FMask.clear();
      Fill();
    };
    FReadOnly = Add<TCheckBox>("ReadOnlyCheck", 100, 280, 200, 20);
    FReadOnly->SetCaption("Open as &read-only");
    FReadOnly->SetChecked(FDialog->GetOptions() & ofReadOnly);
    // Hidden for save dialogs and with ofHideReadOnly; the form height set in the constructor
    // depends on this.
    FReadOnly->SetVisible(!Save && !(FDialog->GetOptions() & ofHideReadOnly));
    auto* ok = Add<TButton>("OkButton", 358, 218, 74, 25);
    ok->SetCaption(Save ? "&Save" : "&Open");
    ok->SetDefault(true);
    // OK runs Open instead of closing the form itself; Open sets the modal result only once a name
    // is accepted.
    ok->OnClick = [this](TObject*) { Open(); };
    auto* cancel = Add<TButton>("CancelButton", 358, 249, 74, 25);
    cancel->SetCaption("Cancel");
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
  }

  String Masks() const {
    if (!FMask.empty()) return FMask;
    Integer index = FTypes->GetItemIndex();
    // An empty result lets MatchesFileMasks accept every file, as happens when there are no
    // filters.
    return index >= 0 && index < static_cast<Integer>(FFilters.size()) ? FFilters[index].Masks : String();
  }

  void Fill() {
    // With ofForceShowHidden, names starting with a dot are listed too.
    FEntries = ListFolder(FCurrent, Masks(), FDialog->GetOptions() & ofForceShowHidden);
    TStrings* items = FList->GetItems();
    TUpdateScope update(items);
    items->Clear();
    // FEntries and the list items stay in the same order, which SelectedEntry relies on.
    for (const TFolderEntry& e : FEntries) items->Add(e.IsFolder ? e.Name + kFolderMark : e.Name);
  }

  bool Navigate(const String& Folder) {
    // Relative names resolve against FCurrent. A target that is not a folder changes nothing and
    // returns false.
    String target = ExpandDialogPath(Folder, FCurrent);
    if (!DirectoryExists(target)) return false;
    FCurrent = target;
    FFolder->SetText(FCurrent);
    Fill();
    return true;
  }

  void GoUp() {
    // At the root there is no parent; from /home/user the parent is /home.
    if (FCurrent != "/") Navigate(ExtractFileDir(FCurrent));
  }

  const TFolderEntry* SelectedEntry() {
    Integer index = FList->GetItemIndex();
    // Null when nothing is selected.
    return index >= 0 && index < static_cast<Integer>(FEntries.size()) ? &FEntries[index] : nullptr;
  }

  void ListClicked() {
    // Only files are copied to the name field; a folder is entered by a double click or Open.
    if (const TFolderEntry* e = SelectedEntry(); e && !e->IsFolder) FName->SetText(e->Name);
  }

  // The default button, Enter and a double click: what they do depends on where the focus is.
  void Open() {
    // Enter in the folder field goes to the typed folder, with a warning when that folder does not
    // exist.
    if (GetActiveControl() == FFolder) {
      if (!Navigate(FFolder->GetText()))
        MessageDlg(Format(LoadResString(&SFolderNotFound), {FFolder->GetText()}), mtWarning, mbOKOnly, 0);
      return;
    }
    if (GetActiveControl() == FList) {
      // Two or more selected files are accepted as they are; a single selected file takes the
      // single-name path below.
      if (std::vector<String> files = SelectedFiles(); files.size() > 1) {
        Accept(files);
        return;
      }
      const TFolderEntry* e = SelectedEntry();
      if (e && e->IsFolder) {
        Navigate(e->Name);
        return;
      }
      // A selected file replaces whatever is typed before the name is checked.
      if (e) FName->SetText(e->Name);
    }
    AcceptName(Trim(FName->GetText()));
  }

  void AcceptName(const String& Name) {
    if (Name.empty()) return;
    // A wildcard such as '*.log' filters the list instead of closing the form.
    if (IsWildcard(Name)) {
      FMask = Name;
      Fill();
      return;
    }
    // A typed folder is entered and the name field cleared.
    if (DirectoryExists(ExpandDialogPath(Name, FCurrent))) {
      Navigate(Name);
      FName->SetText("");
      return;
    }
    Accept({Name});
  }

  // The files selected in a list that allows several.
  std::vector<String> SelectedFiles() {
    std::vector<String> files;
    // Empty for a single-select list.
    if (!FList->GetMultiSelect()) return files;
    for (Integer i = 0; i < static_cast<Integer>(FEntries.size()); ++i)
      if (!FEntries[i].IsFolder && FList->GetSelected(i)) files.push_back(FEntries[i].Name);
    return files;
  }

  void Accept(const std::vector<String>& Names) {
    // AcceptFileNames warns and returns false on a name it rejects, and the form then stays open.
    if (!FDialog->AcceptFileNames(Names, FCurrent)) return;
    // The chosen type goes back as a 1-based filter index.
    if (!FFilters.empty()) FDialog->SetFilterIndex(FTypes->GetItemIndex() + 1);
    // The read-only option is replaced by the check box's state, set or cleared.
    TOpenOptions options = FDialog->GetOptions() & ~ofReadOnly;
    FDialog->SetOptions(FReadOnly->GetChecked() ? options | ofReadOnly : options);
    SetModalResult(mrOk);
  }

  TOpenDialog* FDialog;
  std::vector<TFileFilter> FFilters;
  std::vector<TFolderEntry> FEntries;
  String FCurrent;
  String FMask;  // a typed wildcard name replaces the type's masks
  TEdit* FFolder = nullptr;
  TListBox* FList = nullptr;
  TEdit* FName = nullptr;
  TFileTypeBox* FTypes = nullptr;
  TCheckBox* FReadOnly = nullptr;
};

}  // namespace

// 'Text|*.txt|All|*.*' gives two filters. A pair whose masks are blank is dropped, and a last name
// without masks is ignored; masks are trimmed, while names are kept as they are.
std::vector<TFileFilter> ParseFileFilter(const String& Filter) {
  std::vector<String> parts = SplitAt(Filter, '|');
  std::vector<TFileFilter> filters;
  for (size_t i = 0; i + 1 < parts.size(); i += 2)
    if (!Trim(parts[i + 1]).empty()) filters.push_back({parts[i], Trim(parts[i + 1])});
  return filters;
}

bool MatchesFileMasks(const String& FileName, const String& Masks) {
  // Blank masks match every file.
  if (Trim(Masks).empty()) return true;
  for (const String& piece : SplitAt(Masks, ';')) {
    String mask = Trim(piece);
    // '*.*' counts as every file, so it also matches names without a dot, which MatchMask alone
    // would not.
    if (mask == "*.*" || mask == "*") return true;
    if (!mask.empty() && MatchMask(FileName.c_str(), mask.c_str())) return true;
  }
  return false;
}

// '../b/./c' on base '/x/y' gives '/x/b/c', and '..' above the root stays at the root.
String ExpandDialogPath(const String& Path, const String& BaseDir) {
  String full = Path;
  // Only a path starting with the delimiter is absolute. Other paths are joined to the base, or to
  // the working folder when the base is empty.
  if (full.empty() || full[0] != PathDelim) {
    String base = BaseDir.empty() ? CurrentFolder() : ExpandDialogPath(BaseDir);
    full = IncludeTrailingPathDelimiter(base) + full;
  }
  std::vector<String> segments;
  for (const String& segment : SplitAt(full, PathDelim)) {
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
  }
  String result;
  for (const String& s : segments) result += PathDelim + s;
  // The result never ends with a delimiter, except when it is the root itself.
  return result.empty() ? String(1, PathDelim) : result;
}

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFiles(MakeOwned<TStringList>()) {}

TOpenDialog::~TOpenDialog() = default;

void TOpenDialog::SetDefaultExt(const String& Value) {
  // '.txt' and 'txt' are both stored as 'txt'.
  FDefaultExt = !Value.empty() && Value[0] == '.' ? Value.substr(1) : Value;
}

String TOpenDialog::StartFolder() const {
  // Tries the initial folder first, then the folder of the current file name, then the working
  // folder; each is expanded.
  if (!FInitialDir.empty() && DirectoryExists(ExpandDialogPath(FInitialDir))) return ExpandDialogPath(FInitialDir);
  String fileDir = ExtractFileDir(FFileName);
  if (!fileDir.empty() && DirectoryExists(ExpandDialogPath(fileDir))) return ExpandDialogPath(fileDir);
  return CurrentFolder();
}

String TOpenDialog::CheckFileName(const String& Name, const String& Folder) {
  // Returns the full name to use, or '' to reject. Wildcards and folders are rejected without a
  // message, because the form handles those itself.
  String trimmed = Trim(Name);
  if (trimmed.empty() || IsWildcard(trimmed)) return "";
  String full = ExpandDialogPath(trimmed, Folder);
  if (DirectoryExists(full)) return "";
  // 'report' with the default extension 'txt' becomes 'report.txt'; a name with any extension is
  // kept as it is.
  if (!FDefaultExt.empty() && ExtractFileExt(full).empty()) full += "." + FDefaultExt;
  bool mustExist = FOptions & ofFileMustExist;
  // ofFileMustExist brings the path check with it.
  if ((mustExist || (FOptions & ofPathMustExist)) && !DirectoryExists(ExtractFileDir(full))) {
    MessageDlg(Format(LoadResString(&SPathNotFound), {full}), mtWarning, mbOKOnly, 0);
    return "";
  }
  if (mustExist && !FileExists(full)) {
    MessageDlg(Format(LoadResString(&SFileNotFound), {full}), mtWarning, mbOKOnly, 0);
    return "";
  }
  // Only save dialogs with ofOverwritePrompt ask, and any answer but Yes rejects the name.
  if (IsSaveDialog() && (FOptions & ofOverwritePrompt) && FileExists(full) &&
      MessageDlg(Format(LoadResString(&SReplaceFile), {full}), mtWarning, mbYesNo, 0) != mrYes)
    return "";
  return full;
}

bool TOpenDialog::AcceptFileNames(const std::vector<String>& Names, const String& Folder) {
  // All or nothing: one rejected name returns false and leaves the file name and Files as they
  // were. Otherwise the first name becomes the file name.
  std::vector<String> accepted;
  for (const String& name : Names) {
    String full = CheckFileName(name, Folder);
    if (full.empty()) return false;
    accepted.push_back(full);
  }
  if (accepted.empty()) return false;
  FFileName = accepted.front();
  FFiles->Clear();
  for (const String& full : accepted) FFiles->Add(full);
  return true;
}

String TOpenDialog::NextEnvironmentAnswer() { return NextDialogAnswer("QJ_FILEDIALOG_ANSWERS", ';'); }

bool TOpenDialog::TakeEnvironmentAnswer(const String& Answer) {
  // Takes the answer as given, without checks.
  FFileName = Answer;
  return true;
}

namespace {

// What the desktop's chooser is asked for a dialog: its title, types, folder, name and owner.
TFileChooserQuestion ChooserQuestion(TOpenDialog* Dialog) {
  TFileChooserQuestion question;
  question.Save = Dialog->IsSaveDialog();
  // Several files are allowed only for an open dialog with ofAllowMultiSelect.
  question.Multiple = !question.Save && (Dialog->GetOptions() & ofAllowMultiSelect);
  question.Title = Dialog->GetTitle().empty() ? LoadResString(question.Save ? &SSaveTitle : &SOpenTitle)
                                              : Dialog->GetTitle();
  question.Filters = ParseFileFilter(Dialog->GetFilter());
  // The chooser's index is 0-based.
  question.FilterIndex = Dialog->GetFilterIndex() - 1;
  question.Folder = Dialog->StartFolder();
  question.Name = ExtractFileName(Dialog->GetFileName());
  // The owner is the active window, or else the main form if its window exists.
  HWND owner = GetActiveWindow();
  if (!owner && Application->GetMainForm() && Application->GetMainForm()->HandleAllocated())
    owner = Application->GetMainForm()->GetHandle();
  question.ParentWindow = ExternalWindowHandle(owner);
  return question;
}

// Asks the desktop's chooser and runs our message loop, the program's windows disabled as for a
// dialog of ours, until it answers. An application that ends meanwhile gives the question up.
TFileChooserAnswer AskDesktopFileChooser(const TFileChooserQuestion& Question) {
  TFileChooserRequest request(Question);
  // An answer ready at once, such as no chooser, returns before any window is disabled.
  if (request.Finished()) return request.Answer();
  TModalWindowsScope modal;
  while (!request.Finished()) {
    // Each pass handles one message, which lets the request finish.
    Application->HandleMessage();
    if (Application->GetTerminated()) {
      TFileChooserAnswer cancelled;
      cancelled.Result = TFileChooserResult::Cancelled;
      return cancelled;
    }
  }
  return request.Answer();
}

// The file a chosen URI names, in the code page; "" (after saying why) for one that is no local
// file or whose name the code page cannot hold.
String FileNameFromChooser(const std::string& Uri) {
  const std::string path = LocalPathFromUri(Uri);
  if (path.empty()) {
    MessageDlg(Format(LoadResString(&SNotLocalFile), {Utf8ToAnsi(Uri)}), mtWarning, mbOKOnly, 0);
    return "";
  }
  const String name = FileNameFromOs(path);
  // Converting the name back must give the same path; otherwise the code page lost characters.
  if (FileNameToOs(name) != path) {
    MessageDlg(Format(LoadResString(&SUnusableFileName), {name}), mtWarning, mbOKOnly, 0);
    return "";
  }
  return name;
}

// Takes the chooser's files (the chooser asked its own questions: the overwrite, a missing name);
// false, with the dialog as it was, when one of them cannot be used.
bool TakeChosenFiles(TOpenDialog* Dialog, const TFileChooserAnswer& Answer) {
  std::vector<String> names;
  for (const std::string& uri : Answer.Uris) {
    String name = FileNameFromChooser(uri);
    // Rejects before anything on the dialog is touched.
    if (name.empty()) return false;
    names.push_back(name);
  }
  if (names.empty()) return false;
  Dialog->SetFileName(names.front());
  TStrings* files = Dialog->GetFiles();
  files->Clear();
  for (const String& name : names) files->Add(name);
  // -1 means the chooser reported no type, and the filter index stays as it was.
  if (Answer.FilterIndex >= 0) Dialog->SetFilterIndex(Answer.FilterIndex + 1);
  return true;
}

// The desktop's chooser, or the form of ours where there is none.
bool ChooseFiles(TOpenDialog* Dialog) {
  const TFileChooserAnswer answer = AskDesktopFileChooser(ChooserQuestion(Dialog));
  switch (answer.Result) {
    case TFileChooserResult::Chosen: return TakeChosenFiles(Dialog, answer);
    case TFileChooserResult::Cancelled: return false;
    case TFileChooserResult::NoChooser: break;
  }
  TOwned<TForm> form(CreateFileDialogForm(Dialog));
  // True only when the form closes with OK.
  return form->ShowModal() == mrOk;
}

}  // namespace

bool TOpenDialog::Execute() {
  switch (AnswerHeadless()) {
    case daCancel: return false;
    // daOk hands FFileName and the start folder to AcceptFileName without showing anything.
    case daOk: return AcceptFileName(FFileName, StartFolder());
    case daShow: break;
  }
  // OnShow and OnClose bracket both the chooser and the form.
  if (OnShow) OnShow(this);
  const bool chosen = ChooseFiles(this);
  if (OnClose) OnClose(this);
  return chosen;
}

TForm* CreateFileDialogForm(TOpenDialog* Dialog) {
  // The caller owns the returned form.
  return New<TFileDialogForm>(Dialog, Dialog->StartFolder(), Dialog->IsSaveDialog());
}
