// The main window's seven table views: their columns, built from the views' column tables
// (ViewColumns.h), their options, and the events that bind them to the window.
#include "app/UChannelEditor.h"

#include "editors/qvEdit.h"
#include "editors/qvMaskEdit.h"
#include "editors/qvTextEdit.h"
#include "grid/qvGrid.h"
#include "grid/qvGridLevel.h"
#include "grid/qvGridPopupMenu.h"
#include "grid/qvGridTableView.h"
#include "platform/rtl/Scopes.h"

namespace {

// What a view allows beyond the options every view shares.
enum TViewFlag : unsigned {
  // Each flag is its own bit, so a view's flags combine with | and SetViewOptions tests each one
  // with &.
  vfRowSelect = 1,      // whole rows, no cell selection
  vfVertScroll = 2,     // a vertical scroll bar only, columns fit the width
  vfFiltered = 4,       // the filter is active, its box never shown
  vfMultiSelect = 8,
  vfDragAutomatic = 16,
};

// One column is created per entry. An entry without a name gets the view's name, "Column" and its
// Index counted from one: Index 2 on tvTPTable gives "tvTPTableColumn3".
void AddColumns(TComponent* AForm, TqvGridTableView* AView, std::span<const TViewColumn> AColumns) {
  for (const TViewColumn& def : AColumns) {
    TqvGridColumn* column = AView->CreateColumn();
    column->SetName(def.Name ? String(def.Name) : AView->GetName() + "Column" + IntToStr(def.Index + 1));
    column->SetCaption(def.Caption);
    // The editor is found among the form's components by its name, so it must name an edit
    // repository item the form owns.
    if (def.Editor) column->SetRepositoryItem(static_cast<TqvEditRepositoryItem*>(AForm->FindComponent(def.Editor)));
    // Editing and sorting are set both ways from the flags; hiding and focusing are only ever
    // switched off, so a column without those flags keeps the grid's default.
    column->GetOptions()->SetEditing(!(def.Flags & cfReadOnly));
    column->GetOptions()->SetSorting(!(def.Flags & cfNoSort));
    if (def.Flags & cfHidden) column->SetVisible(false);
    if (def.Flags & cfNoFocus) column->GetOptions()->SetFocusing(false);
  }
}

// Plain columns: the scratch views only hold values.
void AddPlainColumns(TqvGridTableView* AView, Integer ACount) {
  // These columns have no captions, editors or options, only names built as in AddColumns, e.g.
  // "tvChanTmpColumn1" for the first.
  for (Integer i = 0; i < ACount; ++i) AView->CreateColumn()->SetName(AView->GetName() + "Column" + IntToStr(i + 1));
}

// A name takes no more characters than its field in the image holds, so that what the cell
// shows is what a save stores.
void LimitChannelNames(TqvGridColumn* AColumn) {
  // The properties class is changed first, because the cast below and SetMaxLength need text edit
  // properties on the column.
  AColumn->SetPropertiesClass(&TqvTextEditProperties::StaticClass());
  static_cast<TqvTextEditProperties*>(AColumn->GetProperties())->SetMaxLength(ImageLayout::MaxChannelNameLength);
}

// The five settings before the flags hold for every view. A flag only switches an option on, so a
// view without it keeps the grid's default.
void SetViewOptions(TqvGridTableView* AView, unsigned AFlags) {
  AView->GetOptionsCustomize()->SetColumnFiltering(false);
  AView->GetOptionsCustomize()->SetColumnMoving(false);
  AView->GetOptionsData()->SetDeleting(false);
  AView->GetOptionsView()->SetGroupByBox(false);
  AView->GetOptionsView()->SetIndicator(true);
  if (AFlags & vfRowSelect) AView->GetOptionsSelection()->SetCellSelect(false);
  if (AFlags & vfVertScroll) {
    AView->GetOptionsView()->SetScrollBars(ssVertical);
    AView->GetOptionsView()->SetColumnAutoWidth(true);
  }
  if (AFlags & vfFiltered) {
    // The filter's criteria are set in code: ApplyModeFilter fills them for the channels and
    // tvSATTableFocusedRecordChanged for the transponders.
    AView->GetDataController()->GetFilter()->SetActive(true);
    AView->GetFiltering()->SetVisible(fvNever);
  }
  if (AFlags & vfMultiSelect) AView->GetOptionsSelection()->SetMultiSelect(true);
  if (AFlags & vfDragAutomatic) AView->GetEvents()->SetDragMode(dmAutomatic);
}

}  // namespace

// A view shown on a grid sits on the first item of the grid's root level.
TqvGridLevel* TfrmChannelEdit::GridLevel(TqvGrid* AGrid) const { return AGrid->GetRootLevel()->GetItem(0); }

// A view on the level, or, without one, attached to the grid but never shown.
TqvGridTableView* TfrmChannelEdit::AddTableView(const char* AName, TqvGrid* AGrid, TqvGridLevel* ALevel) {
  auto* view = New<TqvGridTableView>(this);
  view->SetName(AName);
  // Without a level the view is attached to the grid only. tvFavRadio is built this way yet is
  // shown later, when SwitchMode puts it on FFavoriteLevel.
  if (ALevel)
    ALevel->SetGridView(view);
  else
    view->SetControl(AGrid);
  return view;
}

// Views and their columns are created before any event is bound, since the three Bind/Build calls
// at the end read the views from FTables.
void TfrmChannelEdit::BuildTableViews() {
  // Each grid lays its views out once, when they are complete.
  TUpdateScope<TqvCustomGrid> satellites(FSatGrid), transponders(FTPGrid), channels(FChannelGrid),
      favorites(FFavoriteGrid);
  FTables.tvSATTable = AddTableView("tvSATTable", FSatGrid, GridLevel(FSatGrid));
  AddColumns(this, FTables.tvSATTable, kSatColumns);
  SetViewOptions(FTables.tvSATTable, vfVertScroll);

  FTables.tvTPTable = AddTableView("tvTPTable", FTPGrid, GridLevel(FTPGrid));
  AddColumns(this, FTables.tvTPTable, kTPColumns);
  // The transponders and channels are both filtered: the transponders by the focused satellite,
  // the channels by the TV or radio mode.
  SetViewOptions(FTables.tvTPTable, vfFiltered | vfMultiSelect);

  FTables.tvChanTable = AddTableView("tvChanTable", FChannelGrid, GridLevel(FChannelGrid));
  AddColumns(this, FTables.tvChanTable, kChanColumns);
  // It needs the column AddColumns has just created, looked up by its ChanColumn index.
  LimitChannelNames(FTables.tvChanTable->GetColumn(ChanColumn::CH_NAME));
  SetViewOptions(FTables.tvChanTable, vfFiltered | vfMultiSelect | vfDragAutomatic);
  // The scratch channel view gets ChanColumn::Count plain columns; InitColumnValueTypes later
  // gives them the value types of kChanColumns, as for tvChanTable.
  FTables.tvChanTmp = AddTableView("tvChanTmp", FChannelGrid, nullptr);
  AddPlainColumns(FTables.tvChanTmp, ChanColumn::Count);

  FTables.tvFavTV = AddTableView("tvFavTV", FFavoriteGrid, FFavoriteLevel);
  FTables.tvFavRadio = AddTableView("tvFavRadio", FFavoriteGrid, nullptr);
  // Both favourite views get the same columns and options, so swapping one for the other on
  // FFavoriteLevel keeps the same layout.
  for (TqvGridTableView* view : {FTables.tvFavTV, FTables.tvFavRadio}) {
    AddColumns(this, view, kFavColumns);
    SetViewOptions(view, vfRowSelect | vfVertScroll | vfMultiSelect | vfDragAutomatic);
  }
  FTables.tvFavTmp = AddTableView("tvFavTmp", FFavoriteGrid, nullptr);
  AddPlainColumns(FTables.tvFavTmp, FavColumn::Count);

  // A change of the focused satellite refilters the transponders and renumbers them.
  FTables.tvSATTable->OnFocusedRecordChanged = [this](TqvCustomGridTableView*, TqvCustomGridRecord*,
                                                      TqvCustomGridRecord*, bool) {
    tvSATTableFocusedRecordChanged();
  };
  BindEditingEvents();
  BindFavoriteEvents();
  BuildGridPopupMenu();
}

// Both favourite views go to the same tvFav* handlers, which get the sending view as S and can
// tell TV from radio by it.
void TfrmChannelEdit::BindFavoriteEvents() {
  for (TqvGridTableView* view : {FTables.tvFavTV, FTables.tvFavRadio}) {
    TqvCustomGridViewEvents* events = view->GetEvents();
    events->SetOnDragOver([this](TObject* S, TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
      tvFavTVDragOver(S, Source, X, Y, State, Accept);
    });
    events->SetOnDragDrop(
        [this](TObject* S, TObject* Source, Integer X, Integer Y) { tvFavTVDragDrop(S, Source, X, Y); });
    events->SetOnDblClick([this](TObject* S) { tvFavTVDblClick(S); });
    events->SetOnKeyDown([this](TObject* S, Word& Key, TShiftState Shift) { tvFavTVKeyDown(S, Key, Shift); });
  }
}

// The entries name no hit type, so that each grid's own popup and the built-in header and
// footer menus stay the ones that show.
void TfrmChannelEdit::BuildGridPopupMenu() {
  FGridPopupMenu = New<TqvGridPopupMenu>(this);
  FGridPopupMenu->SetName("GridPopupMenu");
  FGridPopupMenu->SetGrid(FChannelGrid);
  // Set so that the OnPopup handling runs on every popup the menu shows.
  FGridPopupMenu->SetAlwaysFireOnPopup(true);
  // FFavPopup is registered for both favourite views, so the same menu shows in either mode.
  const std::pair<TPopupMenu*, TqvGridTableView*> entries[] = {{FTPopup, FTables.tvTPTable},
                                                                {FChanPopup, FTables.tvChanTable},
                                                                {FFavPopup, FTables.tvFavTV},
                                                                {FFavPopup, FTables.tvFavRadio}};
  for (const auto& [menu, view] : entries) FGridPopupMenu->RegisterPopupMenu(menu, 0, view);
}

void TfrmChannelEdit::BindEditingEvents() {
  // Both views share one focused-record handler, which gets the view that changed as Sender.
  for (TqvGridTableView* view : {FTables.tvTPTable, FTables.tvChanTable})
    view->OnFocusedRecordChanged = [this](TqvCustomGridTableView* Sender, TqvCustomGridRecord*, TqvCustomGridRecord*,
                                          bool) { tvChanTableFocusedRecordChanged(Sender); };
  FTables.tvTPTable->GetEvents()->SetOnDblClick([this](TObject* S) { tvTPTableDblClick(S); });
  FTables.tvChanTable->GetEvents()->SetOnDblClick([this](TObject* S) { tvChanTableDblClick(S); });
  FTables.tvTPTable->GetEvents()->SetOnKeyDown(
      [this](TObject* S, Word& Key, TShiftState Shift) { tvTPTableKeyDown(S, Key, Shift); });
  FTables.tvChanTable->GetEvents()->SetOnKeyDown(
      [this](TObject* S, Word& Key, TShiftState Shift) { tvChanTableKeyDown(S, Key, Shift); });
  FTables.tvChanTable->GetEvents()->SetOnDragOver(
      [this](TObject* S, TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
        tvChanTableDragOver(S, Source, X, Y, State, Accept);
      });
  FTables.tvChanTable->GetEvents()->SetOnDragDrop(
      [this](TObject* S, TObject* Source, Integer X, Integer Y) { tvChanTableDragDrop(S, Source, X, Y); });
  FTables.tvChanTable->GetDataController()->OnRecordChanged =
      [this](TqvCustomDataController* AData, Integer ARecord, Integer AItem) {
        tvChanTableDataControllerRecordChanged(AData, ARecord, AItem);
      };
  // An edit of a transponder record updates the description of its ICBTransponder choice, so that
  // the channel cells showing that choice show the new text.
  FTables.tvTPTable->GetDataController()->OnRecordChanged =
      [this](TqvCustomDataController* AData, Integer ARecord, Integer AItem) {
        tvTPTableDataControllerRecordChanged(AData, ARecord, AItem);
      };
  // The handlers hang on the repository items, so every column that edits with CenterText or
  // MIHexStr is validated by them.
  static_cast<TqvEditRepositoryItem*>(FindComponent("CenterText"))->GetProperties()->OnValidate =
      [this](TObject* S, Variant& DisplayValue, TCaption& ErrorText, bool& Error) {
        CenterTextPropertiesValidate(S, DisplayValue, ErrorText, Error);
      };
  static_cast<TqvEditRepositoryItem*>(FindComponent("MIHexStr"))->GetProperties()->OnValidate =
      [this](TObject* S, Variant& DisplayValue, TCaption& ErrorText, bool& Error) {
        MIHexStrPropertiesValidate(S, DisplayValue, ErrorText, Error);
      };
}
