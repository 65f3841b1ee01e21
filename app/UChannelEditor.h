// The program's main window: the image in its views, the TV and radio modes, the satellite
// filter of the transponders, and the file, transfer and settings commands.
//
// Where the parts live: UChannelEditor.cpp (the window built in code, start and close),
// UChannelEditorTables.cpp (the seven table views: columns, editors, options, events),
// UChannelEditorEditing.cpp (editing in the views: cells, adding, deleting, reordering),
// UChannelEditorViews.cpp (the view data, combo lists, view loads, modes, satellite filter,
// numbering), UChannelEditorFavorites.cpp (the favourites view: the group or genre shown, drops
// from the channel view, reordering, deleting, following a favourite to its channel),
// UChannelEditorCommands.cpp (open and closed states, loading an
// image, the file commands, the save question, the receiver transfer), UChannelEditorLayout.cpp
// (the first layout: column widths from the font, the window's size and place in the work area).
#pragma once

#include <unordered_set>
#include <vector>

#include "app/DBImage.h"
#include "app/ImageViews.h"
#include "app/UConfig.h"
#include "app/UTransport.h"
#include "app/ViewColumns.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"

class TOpenDialog;
class TPanel;
class TSaveDialog;
class TSplitter;
class TqvCustomDataController;
class TqvCustomGridRecord;
class TqvCustomGridTableView;
class TqvGridColumn;
class TqvGridTableView;
class TqvEditRepository;
class TqvEditRepositoryImageComboBoxItem;
class TqvEditRepositoryMaskItem;
class TqvEditRepositoryTextItem;
class TqvGrid;
class TqvGridLevel;
class TqvGridPopupMenu;
class TqvImageComboBox;
class TqvLookAndFeelController;
class TqvPageControl;
class TqvTabSheet;
class TzmStatusBar;

namespace ChannelEditorTexts {
constexpr const char* AppTitle = "QJ Editor v2.1";
constexpr const char* Caption = "QJ Editor v2.3";
constexpr const char* LoadedCaption = "QJ Editor v2.3 : ";
constexpr const char* NotDBFile = "This is not DB file";
constexpr const char* CannotRead = "Can not read file !";
constexpr const char* CannotSave = "This image can not be saved.";
constexpr const char* SaveQuestion = "The image has changed. Save it?";
constexpr const char* FileFilter = "DB Data File(*.IMG)|*.img|All File(*.*)|*.*";
constexpr const char* InitialDir = "./";
}  // namespace ChannelEditorTexts

// The window's seven table views. tvChanTmp and tvFavTmp are never shown: they hold rows while
// they are moved.
struct TChannelTableViews {
  TqvGridTableView* tvSATTable = nullptr;
  TqvGridTableView* tvTPTable = nullptr;
  TqvGridTableView* tvChanTable = nullptr;
  TqvGridTableView* tvChanTmp = nullptr;
  TqvGridTableView* tvFavTV = nullptr;
  TqvGridTableView* tvFavRadio = nullptr;
  TqvGridTableView* tvFavTmp = nullptr;
};

// The data of the window's seven views, in one place: the window reads and writes the views'
// values only through these controllers, the data controllers of the table views.
struct TChannelViewData {
  TqvCustomDataController* tvSATTable = nullptr;
  TqvCustomDataController* tvTPTable = nullptr;
  TqvCustomDataController* tvChanTable = nullptr;
  TqvCustomDataController* tvChanTmp = nullptr;
  TqvCustomDataController* tvFavTV = nullptr;
  TqvCustomDataController* tvFavRadio = nullptr;
  TqvCustomDataController* tvFavTmp = nullptr;

  TImageViews ImageViews() const { return {tvSATTable, tvTPTable, tvChanTable}; }
  // The views the window empties.
  std::vector<TqvCustomDataController*> Shown() const {
    return {tvSATTable, tvTPTable, tvChanTable, tvFavTV, tvFavRadio};
  }
};

class TfrmChannelEdit : public TForm, public ITransferTarget {
  QJ_CLASS(TfrmChannelEdit, TForm)
 public:
  // ASettingsFile: the receiver settings the window reads at start.
  explicit TfrmChannelEdit(TComponent* AOwner, const String& ASettingsFile = ReceiverSettings::FileName);
  ~TfrmChannelEdit() override;

  // -- Published handlers
  void FormCreate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void mnExitClick(TObject* Sender);
  void mnOpenClick(TObject* Sender);
  void mnCloseClick(TObject* Sender);
  void mnSaveClick(TObject* Sender);
  void mnSaveAsClick(TObject* Sender);
  void mnSaveCloseClick(TObject* Sender);
  void pnTVClick(TObject* Sender);
  void pnRadioClick(TObject* Sender);
  void tvSATTableFocusedRecordChanged();
  void ICBFavoritePropertiesChange(TObject* Sender);
  void IPSetingClick(TObject* Sender);
  void toPCClick(TObject* Sender);
  void toSETTOPClick(TObject* Sender);
  // Editing in the views
  void tvTPTableDblClick(TObject* Sender);
  void tvChanTableDblClick(TObject* Sender);
  // Bound to tvTPTable and tvChanTable: moving to another row ends editing in the view.
  void tvChanTableFocusedRecordChanged(TqvCustomGridTableView* Sender);
  void tvTPTableKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void tvChanTableKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void MIHexStrPropertiesValidate(TObject* Sender, Variant& DisplayValue, TCaption& ErrorText, bool& Error);
  // Frequency and Symbol Rate of tvTPTable take decimal numbers that fit 32 bits.
  void CenterTextPropertiesValidate(TObject* Sender, Variant& DisplayValue, TCaption& ErrorText, bool& Error);
  void tvChanTableDataControllerRecordChanged(TqvCustomDataController* ADataController, Integer ARecordIndex,
                                              Integer AItemIndex);
  // The channels' choice of the changed transponder shows its new values.
  void tvTPTableDataControllerRecordChanged(TqvCustomDataController* ADataController, Integer ARecordIndex,
                                            Integer AItemIndex);
  void TPNewClick(TObject* Sender);
  void TPDelClick(TObject* Sender);
  void CHANNewClick(TObject* Sender);
  void CHANDelClick(TObject* Sender);
  void tvChanTableDragOver(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept);
  void tvChanTableDragDrop(TObject* Sender, TObject* Source, Integer X, Integer Y);
  // Favourites: bound to both tvFavTV and tvFavRadio.
  void tvFavTVDragOver(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept);
  void tvFavTVDragDrop(TObject* Sender, TObject* Source, Integer X, Integer Y);
  void tvFavTVDblClick(TObject* Sender);
  void tvFavTVKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void FAVDelClick(TObject* Sender);

  // -- Operations
  void InitColumnValueTypes();
  void SetOpenState(bool Opened);
  void LoadImage(const String& Name);
  void FillComboLists();
  void LoadSatelliteView();
  void LoadTransponderView();
  void LoadChannelView();
  void SetTVMode(bool TV);
  void RenumberView(TqvCustomDataController* View);
  // Moving rows: the selected rows of a view, in selection order, through a scratch view.
  Integer CutSelectedRows(TqvGridTableView* Source, TqvGridTableView* Scratch);
  void CopySelectedRows(TqvGridTableView* Source, TqvGridTableView* Scratch);
  void InsertRowsAt(TqvGridTableView* Scratch, TqvGridTableView* Target, Integer Index);
  bool IsViewSorted(TqvGridTableView* View) const;
  // Where the selected rows of a view land when dropped on the record ATarget (-1: refused).
  static Integer DropIndex(Integer ALastCutRecord, Integer ATarget, Integer AMovedCount, Integer ARemaining);
  enum class TFavoriteAdd {
    Added,
    Skipped,    // the view shows the channel already, or the slot names none
    GroupFull,  // the shown group holds its most, which the user was told; the drop stops
  };
  // Adds the slot's channel to the favourites view.
  TFavoriteAdd CheckFavoriteAdd(Integer Slot);
  // The shown group's list in the image becomes the view's slots, in record order; a genre
  // list is not stored.
  void StoreFavoriteView();
  void DeleteSelectedFavorites();
  // The channels of the scratch rows get the genre, in the channel view and in the image, and
  // their rows are selected.
  void ApplyGenre(TqvGridTableView* Scratch, TqvGridTableView* Channels, Integer Genre);
  void RefreshFavoriteRow(uint16_t Slot);
  // The favourite group shown (0..6), or -1 while a genre is shown.
  Integer ShownFavoriteGroup() const;

  // -- State
  TDBImage& GetDBImage() { return FDBImage; }
  const String& GetSourceName() const { return FSourceName; }
  bool GetTVMode() const { return FTVMode; }
  bool GetOpened() const { return FOpened; }
  // The image came from the receiver (set by a download, not guessed from its name).
  bool GetFromReceiver() const { return FFromReceiver; }
  // The image counts as changed exactly when a save would write other bytes than it wrote, or
  // would have written, when the image was opened or last saved: a cancelled edit, a value
  // entered as it was, sorting, grouping, selecting and the views' own numbering change nothing.
  // Rebuilds the image a save would write to compare (some milliseconds for a full image). An
  // image no save could write when it was opened counts as changed after any edit of the views'
  // values or of the image's own bytes, whether a save could write it now or not. Where the
  // comparison fails (a save could write the image before but not now, or memory ran out), the
  // image counts as changed.
  bool GetModified();
  // True while a load or a mode switch runs: the window takes no input then.
  bool GetBusy() const { return FBusyCount > 0; }
  const TSTBAddr& GetSTBAddr() const { return FSTBAddr; }
  const TChannelViewData& GetViewData() const { return FViewData; }
  const TChannelTableViews& GetTableViews() const { return FTables; }

  // -- Parts
  TMainMenu* GetMainMenu() const { return FMainMenu; }
  TqvPageControl* GetPageControl() const { return FPageControl; }
  TqvTabSheet* GetSheet(Integer AIndex) const { return FSheets[AIndex]; }
  TPanel* GetTVPanel() const { return FTVPanel; }
  TPanel* GetRadioPanel() const { return FRadioPanel; }
  TqvImageComboBox* GetFavoriteCombo() const { return FFavoriteCombo; }
  TqvGridLevel* GetFavoriteLevel() const { return FFavoriteLevel; }
  TqvGridPopupMenu* GetGridPopupMenu() const { return FGridPopupMenu; }
  TzmStatusBar* GetStatusBar() const { return FStatusBar; }
  TqvEditRepository* GetEditRepository() const { return FEditRepository; }
  TOpenDialog* GetOpenDialog() const { return FOpenDlg; }
  TSaveDialog* GetSaveDialog() const { return FSaveDlg; }
  // The text of the second status panel, the only one the window writes.
  String GetStatusText() const;
  static constexpr Integer kStatusTextPanel = 1;

  // -- ITransferTarget
  void ShowTransferStatus(const String& AText) override;
  void OpenReceivedImage(const TDBImage& AImage, const String& AAddress) override;
  void CloseReceivedImage() override;
  const TDBImage& RebuildUploadImage() override;

 private:
  // Construction (UChannelEditor.cpp)
  void BuildMenus();
  TMenuItem* AddMenuItem(TMenuItem* AParent, const char* AName, const char* ACaption, TShortCut AShortCut,
                         TNotifyEvent AOnClick);
  struct TPopupEntry {
    const char* Name;
    const char* Caption;
    TNotifyEvent OnClick;
  };
  TPopupMenu* AddPopup(const char* AName, std::vector<TPopupEntry> AItems);
  void BuildPages();
  void BuildSatelliteSheet();
  void BuildChannelSheet();
  TPanel* AddPanel(TWinControl* AParent, const char* AName, const String& ACaption, TAlign AAlign);
  TqvGrid* AddGrid(TWinControl* AParent, const char* AName, const char* ALevelName, TPopupMenu* APopup);
  TqvGridLevel* GridLevel(TqvGrid* AGrid) const;
  void BuildStatusBar();
  void BuildEditRepository();
  TqvEditRepositoryImageComboBoxItem* AddImageComboItem(const char* AName, bool ACentred,
                                                        std::vector<const char*> ADescriptions = {});
  void BuildDialogs();

  // Layout (UChannelEditorLayout.cpp)
  // Every column takes the width its caption and the values of a full image need at the current
  // font and resolution.
  void FitColumnWidths();
  // The panels of the self-fitting views take their columns' widths; the window takes the size
  // that shows the columns of both sheets, within the work area and centred in it.
  void FitWindowToColumns();

  // Table views (UChannelEditorTables.cpp)
  void BuildTableViews();
  TqvGridTableView* AddTableView(const char* AName, TqvGrid* AGrid, TqvGridLevel* ALevel);
  void BindEditingEvents();
  void BindFavoriteEvents();
  void BuildGridPopupMenu();

  // Editing (UChannelEditorEditing.cpp)
  void SetViewEditing(TqvGridTableView* AView, bool AEditing);
  // False when the record could not be focused: the view's filter hides it, or the focus
  // stayed on another row.
  bool FocusAddedRecord(TqvGridTableView* AView, Integer ARecord);
  void PostPendingEdits();
  // The channels whose column holds one of the values: their rows leave the favourites view,
  // their slots are freed and, with RemoveRows, their records are deleted.
  void DeleteChannelsWhere(const std::unordered_set<Integer>& Values, Integer Column, bool RemoveRows);
  static std::unordered_set<Integer> ValuesOf(TqvCustomDataController* AData, const std::vector<Integer>& ARecords,
                                              Integer AColumn);
  void RemoveComboItem(const char* AItemName, Integer AValue);
  void RemoveFavoriteRows(const std::unordered_set<uint16_t>& ASlots);
  std::vector<Integer> SelectedRecords(TqvGridTableView* AView);
  // A drag of AView's own rows over a data cell of another row than the focused one, in an
  // unsorted view: the rows may be moved there.
  bool IsReorderDrop(TqvGridTableView* AView, TObject* ASource, Integer X, Integer Y) const;
  // The rows selected in AView move to the drop point through the scratch view; the number of
  // rows moved (0: the drop point is no data cell).
  Integer MoveSelectedRows(TqvGridTableView* AView, TqvGridTableView* AScratch, Integer X, Integer Y);
  static bool DragStartedIn(TObject* ASource, TqvGridTableView* AView);
  // The record of the data cell at the point; -1 anywhere else.
  static Integer DataCellRecordAt(TqvGridTableView* AView, Integer X, Integer Y);
  // The first record, in record order, whose column holds the value; -1 when none does.
  static Integer FindRecord(TqvCustomDataController* AData, Integer AColumn, Integer AValue);
  // Deletes the records, the last first, so that the indexes stay valid.
  static void DeleteRecords(TqvCustomDataController* AData, std::vector<Integer> ARecords);
  bool ConfirmDelete(const char* AText);

  // View data (UChannelEditorViews.cpp)
  void CreateViewData();
  void ApplyModeFilter(bool TV);
  void StyleModePanel(TPanel* APanel, bool ASelected);
  void SwitchMode(bool TV);

  // Favourites (UChannelEditorFavorites.cpp)
  // The current favourites view shows the listed slots' channels, numbered from 1.
  void LoadFavoriteView(const std::vector<uint16_t>& AList);
  // The channels of the mode's order list with the genre, in list order.
  void LoadGenreView(Integer AGenre);
  TqvCustomDataController* CurrentFavoriteView() const;
  TqvGridTableView* CurrentFavoriteTable() const;
  void DropChannelsOnFavorites();
  void ReorderFavorites(Integer X, Integer Y);
  void FollowFavorite();
  void EmptyViews();

  // Input to the window is ignored while a load or a mode switch runs (painting goes on), with
  // the wait cursor shown. A command that changes the views (a drop, a delete) shows only the
  // wait cursor: a window disabled while it handles a drop would lose the click that follows it.
  class TBusyScope {
   public:
    explicit TBusyScope(TfrmChannelEdit& AForm);
    ~TBusyScope();
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

   private:
    TfrmChannelEdit& FForm;
    TScreenCursorScope FWaitCursor{Screen, crHourGlass};
  };

  // Commands (UChannelEditorCommands.cpp)
  void SetCommandsEnabled(bool Opened);
  // LoadImage's work while the window takes no input; false for an image that is no database.
  bool LoadIntoViews(const String& Name);
  void FocusSatelliteGrid();
  // False when the user cancelled or a cell editor refused its value; true when the image may be
  // dropped (saved, refused, or unchanged).
  bool QuerySaveChanges();
  // Ends an open cell editor as Enter would; false (the refusal shown) when it refused its value.
  bool EndCellEditing();
  // What a save would write now becomes the unchanged image.
  void RememberSavedImage();
  void RememberOpenedTables();
  // GetModified's two judges: for an image a save could write when it was opened or last saved,
  // and for one it could not.
  bool RebuiltImageDiffers();
  bool EditedSinceOpened();
  bool SaveTo(const String& AFileName);
  bool RunSaveDialog(String& AFileName);
  bool SaveCurrent();
  void ReportError(const String& AText);
  // The second status panel: the image's name or a transfer's message; repainted at once.
  void SetStatusText(const String& AText);
  // The caption and the status panel name the image (or nothing, for the closed state).
  void ShowImageName(const String& ACaption, const String& AStatusText);
  // The closed state with views, favourites combo, caption and status panel emptied.
  void CloseImage();

  String FSettingsFile;
  TSTBAddr FSTBAddr;
  // Holds the edits ImageViews.h names as written at once; a save rebuilds the others into it.
  TDBImage FDBImage;
  String FSourceName;
  bool FTVMode = true;
  bool FOpened = false;
  bool FFromReceiver = false;
  Integer FBusyCount = 0;
  // What a save wrote or would have written when the image was opened or last saved, where a
  // save could write it then (FSavable); where it could not, the image as it stood then and the
  // views' stored values (FOpenedViewValues). FRebuiltImage is the comparison's scratch; the
  // images keep their pages from one image to the next.
  TDBImage FSavedImage;
  bool FSavable = false;
  TDBImage FRebuiltImage;
  std::vector<Variant> FOpenedViewValues;

  TChannelTableViews FTables;
  TChannelViewData FViewData;

  TqvLookAndFeelController* FLookAndFeelController = nullptr;
  TMainMenu* FMainMenu = nullptr;
  TMenuItem* FmnOpen = nullptr;
  TMenuItem* FmnClose = nullptr;
  TMenuItem* FmnSaveClose = nullptr;
  TMenuItem* FmnSave = nullptr;
  TMenuItem* FmnSaveAs = nullptr;
  TMenuItem* FtoPC = nullptr;
  TMenuItem* FtoSETTOP = nullptr;
  TPopupMenu* FTPopup = nullptr;
  TPopupMenu* FChanPopup = nullptr;
  TPopupMenu* FFavPopup = nullptr;
  TqvPageControl* FPageControl = nullptr;
  TqvTabSheet* FSheets[2] = {};
  TqvGrid* FSatGrid = nullptr;
  TqvGrid* FTPGrid = nullptr;
  TqvGrid* FChannelGrid = nullptr;
  TqvGrid* FFavoriteGrid = nullptr;
  TqvGridLevel* FFavoriteLevel = nullptr;
  TqvGridPopupMenu* FGridPopupMenu = nullptr;
  TPanel* FTVPanel = nullptr;
  TPanel* FRadioPanel = nullptr;
  TqvImageComboBox* FFavoriteCombo = nullptr;
  TzmStatusBar* FStatusBar = nullptr;
  TqvEditRepository* FEditRepository = nullptr;
  TOpenDialog* FOpenDlg = nullptr;
  TSaveDialog* FSaveDlg = nullptr;
};

// The main window while the program runs.
extern TfrmChannelEdit* frmChannelEdit;
