// The main window built in code: menus, pages, panels, grids, status bar, edit repository and
// file dialogs; start and close.
#include "app/UChannelEditor.h"

#include <iterator>

#include "editors/qvImageComboBox.h"
#include "editors/qvMaskEdit.h"
#include "editors/qvTextEdit.h"
#include "grid/qvGrid.h"
#include "grid/qvGridLevel.h"
#include "lookandfeel/qvLookAndFeels.h"
#include "pagecontrol/qvPC.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Menus.h"
#include "statusbar/zmStatusBar.h"

QJ_IMPLEMENT_CLASS(TfrmChannelEdit)

TfrmChannelEdit* frmChannelEdit = nullptr;

namespace {

// The window's placement as it is built, before the columns' fit and any saved window state
// change it.
constexpr Integer kFormLeft = 369;
constexpr Integer kFormTop = 162;
constexpr Integer kFormWidth = 800;
constexpr Integer kFormHeight = 566;

constexpr TqvPCStyleID kTabsStyle = 1;
constexpr SmallInt kTabHeight = 2;
constexpr Integer kSatellitePanelWidth = 300;
constexpr Integer kFavoritePanelWidth = 280;
constexpr Integer kCaptionPanelHeight = 22;
constexpr Integer kModeBarHeight = 26;
constexpr Integer kModePanelWidth = 90;
constexpr Integer kFavoriteDropDownRows = 16;
constexpr Integer kStatusPanelWidths[] = {200, 1500};

// The genres by their value.
constexpr const char* kGenreNames[] = {
    "ETC", "MOVIE", "NEWS", "SHOW", "SPORTS", "CHILDREN", "MUSIC", "ART",
    "EDUCATION", "LEISURE", "SHOPPING", "ADULT", "USER_A", "USER_B", "USER_C", "USER_D"};
// Keeps the list at exactly GenreCount names, so each genre value 0 to 15 has a description at its
// own index in ICBGenre.
static_assert(std::size(kGenreNames) == ImageLayout::GenreCount);

// The hexadecimal fields' mask, in the regular-expression mask language.
constexpr const char* kHexMask = "(\\d | [A-F] | [a-f])+";

// For example, Ctrl('O') gives the Ctrl+O shortcut.
TShortCut Ctrl(char AKey) { return ShortCut(Word(AKey), ssCtrl); }

// Centred cells keep their alignment in the in-place editor, so the text does not jump when the
// editor opens (editors align left while editing unless told otherwise).
void KeepAlignedWhileEditing(TqvCustomEditProperties* AProperties) {
  AProperties->GetAlignment()->SetHorz(taCenter);
  // Together with the centred alignment, this keeps the text at the same place while the cell is
  // being edited.
  AProperties->SetUseLeftAlignmentOnEditing(false);
}

}  // namespace

TfrmChannelEdit::TfrmChannelEdit(TComponent* AOwner, const String& ASettingsFile)
    : TForm(AOwner), FSettingsFile(ASettingsFile), FSTBAddr(DefaultSTBAddr()) {
  // All of the building below happens between BeginLoading and EndLoading.
  BeginLoading();
  SetName("frmChannelEdit");
  SetCaption("frmChannelEdit");
  SetBounds(kFormLeft, kFormTop, kFormWidth, kFormHeight);
  FLookAndFeelController = New<TqvLookAndFeelController>(this);
  FLookAndFeelController->SetName("qvLookAndFeelController1");
  FLookAndFeelController->SetKind(lfUltraFlat);
  // Menus are built before the pages because AddGrid attaches FTPopup, FChanPopup and FFavPopup,
  // which BuildMenus creates.
  BuildMenus();
  BuildEditRepository();
  BuildStatusBar();
  BuildPages();
  BuildDialogs();
  BuildTableViews();
  CreateViewData();
  // The menu's shortcuts need a control with the keyboard focus from the start.
  SetActiveControl(FSatGrid);
  EndLoading();
  // The handlers are attached only after EndLoading; the window's placement, column fit and
  // settings happen in FormCreate, not here.
  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
  OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
}

TfrmChannelEdit::~TfrmChannelEdit() {
  // Clears the global pointer only when it points to this window, so that it does not keep naming
  // a freed form.
  if (frmChannelEdit == this) frmChannelEdit = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Menus

TMenuItem* TfrmChannelEdit::AddMenuItem(TMenuItem* AParent, const char* AName, const char* ACaption,
                                        TShortCut AShortCut, TNotifyEvent AOnClick) {
  TMenuItem* item = NewItem(ACaption, AShortCut, false, true, std::move(AOnClick), 0, AName);
  // The item is returned so that callers can keep it in a field or disable it.
  AParent->Add(item);
  return item;
}

void TfrmChannelEdit::BuildMenus() {
  FMainMenu = New<TMainMenu>(this);
  FMainMenu->SetName("QJMainMenu");
  TMenuItem* root = FMainMenu->GetItems();

  // Top-level menus get no shortcut and no handler; they only hold their submenus.
  TMenuItem* file = AddMenuItem(root, "mnFile", "File", 0, nullptr);
  FmnOpen = AddMenuItem(file, "mnOpen", "File Open", Ctrl('O'), [this](TObject* S) { mnOpenClick(S); });
  FmnClose = AddMenuItem(file, "mnClose", "File Close", Ctrl('D'), [this](TObject* S) { mnCloseClick(S); });
  file->Add(NewLine());
  // "&&" shows a single ampersand in the caption, because a single "&" would mark the accelerator
  // letter.
  FmnSaveClose = AddMenuItem(file, "mnSaveClose", "File Save && Close", Ctrl('F'),
                             [this](TObject* S) { mnSaveCloseClick(S); });
  FmnSave = AddMenuItem(file, "mnSave", "File Save", Ctrl('S'), [this](TObject* S) { mnSaveClick(S); });
  FmnSaveAs = AddMenuItem(file, "mnSaveAs", "File Save As ..", 0, [this](TObject* S) { mnSaveAsClick(S); });
  file->Add(NewLine());
  AddMenuItem(file, "mnExit", "Exit", Ctrl('Z'), [this](TObject* S) { mnExitClick(S); });

  TMenuItem* transport = AddMenuItem(root, "mnTransport", "Transport", 0, nullptr);
  AddMenuItem(transport, "IPSeting", "SETTOP IP Config", 0, [this](TObject* S) { IPSetingClick(S); });
  transport->Add(NewLine());
  FtoPC = AddMenuItem(transport, "toPC", "Transfer To PC", 0, [this](TObject* S) { toPCClick(S); });
  FtoSETTOP = AddMenuItem(transport, "toSETTOP", "Transfer To SETTOP", 0, [this](TObject* S) { toSETTOPClick(S); });

  TMenuItem* help = AddMenuItem(root, "mnHelp", "Help", 0, nullptr);
  // About is added disabled and without a handler.
  AddMenuItem(help, "mnAbout", "About...", 0, nullptr)->SetEnabled(false);
  SetMenu(FMainMenu);

  // The editing commands of the views.
  FTPopup = AddPopup("TPopup", {{"TPNew", "Transponder Add", [this](TObject* S) { TPNewClick(S); }},
                                 {"", "-", nullptr},
                                 {"TPDel", "Transponder Delete", [this](TObject* S) { TPDelClick(S); }}});
  FChanPopup = AddPopup("ChanPopup", {{"CHANNew", "Channel Add", [this](TObject* S) { CHANNewClick(S); }},
                                      {"", "-", nullptr},
                                      {"CHANDel", "Channel Delete", [this](TObject* S) { CHANDelClick(S); }}});
  FFavPopup = AddPopup("FavPopup", {{"FAVDel", "Favorite Del", [this](TObject* S) { FAVDelClick(S); }}});
}

TPopupMenu* TfrmChannelEdit::AddPopup(const char* AName, std::vector<TPopupEntry> AItems) {
  auto* popup = New<TPopupMenu>(this);
  popup->SetName(AName);
  for (TPopupEntry& entry : AItems)
    popup->GetItems()->Add(NewItem(entry.Caption, 0, false, true, std::move(entry.OnClick), 0, entry.Name));
  return popup;
}

// ---------------------------------------------------------------------------------------------
// Pages, panels and grids

TPanel* TfrmChannelEdit::AddPanel(TWinControl* AParent, const char* AName, const String& ACaption, TAlign AAlign) {
  auto* panel = New<TPanel>(this);
  panel->SetName(AName);
  panel->SetCaption(ACaption);
  panel->SetAlign(AAlign);
  // The parent is set after name, caption and alignment.
  panel->SetParent(AParent);
  return panel;
}

TqvGrid* TfrmChannelEdit::AddGrid(TWinControl* AParent, const char* AName, const char* ALevelName,
                                  TPopupMenu* APopup) {
  auto* grid = New<TqvGrid>(this);
  grid->SetName(AName);
  grid->SetAlign(alClient);
  grid->SetParent(AParent);
  // The satellite grid passes nullptr and so gets no popup menu.
  if (APopup) grid->SetPopupMenu(APopup);
  // Each grid gets one level under its root level, named by ALevelName.
  TqvGridLevel* level = grid->GetRootLevel()->Add();
  level->SetName(ALevelName);
  return grid;
}

void TfrmChannelEdit::BuildPages() {
  FPageControl = New<TqvPageControl>(this);
  FPageControl->SetName("qvPageControl");
  FPageControl->SetAlign(alClient);
  FPageControl->SetParent(this);
  FPageControl->SetStyle(kTabsStyle);
  FPageControl->SetHotTrack(true);
  FPageControl->SetTabHeight(kTabHeight);
  FPageControl->GetLookAndFeel()->SetKind(lfUltraFlat);
  FPageControl->GetFont()->SetStyle(fsBold);
  const char* captions[] = {"SAT && TP Edit", "Channel Edit"};
  const char* names[] = {"qvTabSheet1", "qvTabSheet2"};
  // Two sheets: FSheets[0] holds the satellites and transponders, and FSheets[1] holds the
  // channels and favourites.
  for (Integer i = 0; i < 2; ++i) {
    FSheets[i] = New<TqvTabSheet>(this);
    FSheets[i]->SetName(names[i]);
    FSheets[i]->SetCaption(captions[i]);
    FSheets[i]->SetPageControl(FPageControl);
  }
  // Built after the sheets exist, because their panels are parented into FSheets.
  BuildSatelliteSheet();
  BuildChannelSheet();
}

void TfrmChannelEdit::BuildSatelliteSheet() {
  // The left panel is 300 wide with a splitter at that same left position, and the transponder
  // panel fills the rest.
  TPanel* left = AddPanel(FSheets[0], "pnSatellite", "", alLeft);
  left->SetBevelOuter(bvNone);
  left->SetWidth(kSatellitePanelWidth);
  AddPanel(left, "pnSatelliteCaption", "Satellite", alTop)->SetHeight(kCaptionPanelHeight);
  FSatGrid = AddGrid(left, "tvSAT", "tvSATLevel", nullptr);

  auto* splitter = New<TSplitter>(this);
  splitter->SetName("Splitter1");
  splitter->SetAlign(alLeft);
  splitter->SetParent(FSheets[0]);
  splitter->SetLeft(kSatellitePanelWidth);

  TPanel* right = AddPanel(FSheets[0], "pnTransponder", "", alClient);
  right->SetBevelOuter(bvNone);
  AddPanel(right, "pnTransponderCaption", "Transponder", alTop)->SetHeight(kCaptionPanelHeight);
  FTPGrid = AddGrid(right, "tvTP", "tvTPLevel", FTPopup);
}

void TfrmChannelEdit::BuildChannelSheet() {
  TPanel* favorites = AddPanel(FSheets[1], "pnFavorite", "", alRight);
  favorites->SetBevelOuter(bvNone);
  favorites->SetWidth(kFavoritePanelWidth);
  FFavoriteCombo = New<TqvImageComboBox>(this);
  FFavoriteCombo->SetName("ICBFavorite");
  FFavoriteCombo->SetAlign(alTop);
  FFavoriteCombo->SetParent(favorites);
  FFavoriteCombo->GetProperties()->SetDropDownRows(kFavoriteDropDownRows);
  FFavoriteCombo->GetProperties()->OnChange = [this](TObject* S) { ICBFavoritePropertiesChange(S); };
  FFavoriteGrid = AddGrid(favorites, "tvFavorite", "tvFavoriteLevel", FFavPopup);
  // The favourite grid's level is kept in its own field.
  FFavoriteLevel = GridLevel(FFavoriteGrid);

  TPanel* channels = AddPanel(FSheets[1], "pnChannel", "", alClient);
  channels->SetBevelOuter(bvNone);
  TPanel* modes = AddPanel(channels, "pnMode", "", alTop);
  modes->SetBevelOuter(bvNone);
  modes->SetHeight(kModeBarHeight);
  FTVPanel = AddPanel(modes, "pnTV", "TV", alLeft);
  FTVPanel->SetWidth(kModePanelWidth);
  FTVPanel->OnClick = [this](TObject* S) { pnTVClick(S); };
  FRadioPanel = AddPanel(modes, "pnRadio", "Radio", alLeft);
  FRadioPanel->SetWidth(kModePanelWidth);
  // Placed one pixel past the TV panel's right edge, so the left-aligned Radio panel lines up
  // after TV.
  FRadioPanel->SetLeft(FTVPanel->GetLeft() + kModePanelWidth + 1);
  FRadioPanel->OnClick = [this](TObject* S) { pnRadioClick(S); };
  // The TV panel is styled with true and the Radio panel with false.
  StyleModePanel(FTVPanel, true);
  StyleModePanel(FRadioPanel, false);
  FChannelGrid = AddGrid(channels, "tvChannel", "tvChannelLevel", FChanPopup);
}

// ---------------------------------------------------------------------------------------------
// Status bar, edit repository, dialogs

void TfrmChannelEdit::BuildStatusBar() {
  FStatusBar = New<TzmStatusBar>(this);
  FStatusBar->SetName("zmStatus");
  FStatusBar->SetParent(this);
  FStatusBar->GetLookAndFeel()->SetKind(lfUltraFlat);
  FStatusBar->GetLookAndFeel()->SetNativeStyle(false);
  // One text panel per width: the first is 200 wide and the second 1500.
  for (Integer width : kStatusPanelWidths) {
    TzmStatusBarPanel* panel = FStatusBar->GetPanels()->Add();
    panel->SetPanelStyleClass(&TzmStatusBarTextPanelStyle::StaticClass());
    panel->SetBevel(zmpbRaised);
    panel->SetWidth(width);
  }
}

TqvEditRepositoryImageComboBoxItem* TfrmChannelEdit::AddImageComboItem(const char* AName, bool ACentred,
                                                                       std::vector<const char*> ADescriptions) {
  auto* item = static_cast<TqvEditRepositoryImageComboBoxItem*>(
      FEditRepository->CreateItemEx(&TqvEditRepositoryImageComboBoxItem::StaticClass(), this));
  item->SetName(AName);
  TqvImageComboBoxProperties* properties = item->GetProperties();
  if (ACentred) properties->GetAlignment()->SetHorz(taCenter);
  // Each description's value is its index; for example, in ICBFec "3/4" is value 3 and "AUTO" is
  // 0.
  for (size_t value = 0; value < ADescriptions.size(); ++value) {
    TqvImageComboBoxItem* entry = properties->GetItems()->Add();
    entry->SetDescription(ADescriptions[value]);
    entry->SetValue(Integer(value));
  }
  return item;
}

void TfrmChannelEdit::BuildEditRepository() {
  FEditRepository = New<TqvEditRepository>(this);
  FEditRepository->SetName("qvEditRepository1");
  // ICBFreq gets no descriptions here and posts its value as soon as it changes.
  AddImageComboItem("ICBFreq", false)->GetProperties()->SetImmediatePost(true);
  AddImageComboItem("ICBPol", true, {"V", "H"});
  AddImageComboItem("ICBFec", true, {"AUTO", "1/2", "2/3", "3/4", "5/6", "6/7", "7/8", "8/9"});
  auto* centerText = static_cast<TqvEditRepositoryTextItem*>(
      FEditRepository->CreateItemEx(&TqvEditRepositoryTextItem::StaticClass(), this));
  centerText->SetName("CenterText");
  KeepAlignedWhileEditing(centerText->GetProperties());
  // ICBSatellite and ICBTransponder are created here without any items.
  AddImageComboItem("ICBSatellite", false);
  AddImageComboItem("ICBTransponder", true);
  AddImageComboItem("ICBType", true, {"SD", "HD"});
  AddImageComboItem("ICBDVBType", true, {"AUTO", "DVB-S", "DVB-S2"});
  auto* hex = static_cast<TqvEditRepositoryMaskItem*>(
      FEditRepository->CreateItemEx(&TqvEditRepositoryMaskItem::StaticClass(), this));
  hex->SetName("MIHexStr");
  TqvMaskEditProperties* hexProperties = hex->GetProperties();
  KeepAlignedWhileEditing(hexProperties);
  // The editor shows what is typed in upper case, while HexFieldText displays lower case;
  // TryHexFieldValue accepts either case.
  hexProperties->SetCharCase(ecUpperCase);
  hexProperties->SetMaskKind(emkRegExpr);
  hexProperties->SetEditMask(kHexMask);
  AddImageComboItem("ICBGenre", true, {std::begin(kGenreNames), std::end(kGenreNames)});
}

void TfrmChannelEdit::BuildDialogs() {
  FOpenDlg = New<TOpenDialog>(this);
  FOpenDlg->SetName("OpenDlg");
  FSaveDlg = New<TSaveDialog>(this);
  FSaveDlg->SetName("SaveDlg");
  // The save dialog passes through its TOpenDialog base, so both dialogs get the same filter and
  // initial folder.
  for (TOpenDialog* dialog : {FOpenDlg, static_cast<TOpenDialog*>(FSaveDlg)}) {
    dialog->SetFilter(ChannelEditorTexts::FileFilter);
    dialog->SetInitialDir(ChannelEditorTexts::InitialDir);
  }
  // As desktop file dialogs do: Open takes no name that does not exist, Save asks before it
  // replaces a file.
  FOpenDlg->SetOptions(FOpenDlg->GetOptions() | ofFileMustExist);
  FSaveDlg->SetOptions(FSaveDlg->GetOptions() | ofOverwritePrompt);
}

// ---------------------------------------------------------------------------------------------
// Start and close

// The columns are measured with values of their types; without a stored placement the window
// then opens at the size they need, inside the work area.
void TfrmChannelEdit::FormCreate(TObject*) {
  InitColumnValueTypes();
  FitColumnWidths();
  FitWindowToColumns();
  // Runs after the fit, so a stored placement overrides the fitted size.
  LoadWindowState(this);
  SetCaption(ChannelEditorTexts::Caption);
  Repaint();
  // The settings file's address replaces DefaultSTBAddr, which the constructor set.
  FSTBAddr = LoadSettings(FSettingsFile);
}

// While busy, closing is refused without asking; because && short-circuits, QuerySaveChanges runs
// only when the window is not busy.
void TfrmChannelEdit::FormCloseQuery(TObject*, bool& CanClose) { CanClose = !GetBusy() && QuerySaveChanges(); }

void TfrmChannelEdit::FormClose(TObject*, TCloseAction& Action) {
  SaveWindowState(this);
  // caFree has the window freed once it closes, after its state has been saved.
  Action = caFree;
}

void TfrmChannelEdit::mnExitClick(TObject*) { Close(); }

// The dialog gets the current address and the settings file path.
void TfrmChannelEdit::IPSetingClick(TObject*) { ShowConfigDialog(FSTBAddr, FSettingsFile); }

// Returns the text of the status bar panel at index kStatusTextPanel.
String TfrmChannelEdit::GetStatusText() const { return FStatusBar->GetPanels()->GetItem(kStatusTextPanel)->GetText(); }
