// The main window's table views: their columns, editors and options, the levels that show them,
// the events that drive the window (satellite filter, in-place edits), and editing in the views
// (hexadecimal cells, the transponder choices following their transponders' edits, adding in a
// sorted view or not, deleting and reordering transponders and channels).
#include <map>
#include <tuple>

#include "ChannelEditorWindowFixture.h"
#include "app/ImageViews.h"
#include "grid/qvGridPopupMenu.h"
#include "grid/qvGridTableView.h"
#include "support/CaseNames.h"
#include "support/ControlPixels.h"
#include "support/IdleScript.h"
#include "support/ListItemShown.h"
#include "support/MouseInput.h"

namespace {

// ------------------------------------------------------------------ columns and options

struct TColumnRow {
  // Each row describes one column, in the view's column order: the test reads Columns[i] for the
  // view's column i, so the rows must match the view's columns both in count and in order.
  const char* Caption;
  const char* Editor;  // "" for the default text editor
  bool Editable;
  bool Sortable;
  bool Visible;
  char Type;  // 'i' integer, 'l' 64-bit integer, 's' string
};

// Maps a row's type letter to the value type class that the data controller must report for that
// column. 'i' gives the integer type and 'l' the 64-bit one. Any other letter, 's' included, falls
// to the string type, so a mistyped letter in a row is checked as a string column.
TqvValueTypeClass ColumnValueType(char AType) {
  switch (AType) {
    case 'i': return TqvIntegerValueType::Class();
    case 'l': return TqvLargeIntValueType::Class();
    default: return TqvStringValueType::Class();
  }
}

// One view's expected setup. View is a pointer to a member of TChannelTableViews, so the test
// picks the view out of the form it opens through Form->GetTableViews().*View. Name must equal
// that view's component name, since the test compares the two.
struct TViewCase {
  const char* Name;
  TqvGridTableView* TChannelTableViews::*View;
  std::vector<TColumnRow> Columns;
  bool CellSelect;
  bool MultiSelect;
  // When true, the view's data controller must have an active filter and the view must never show
  // its filter panel (fvNever). When false, the filter panel is not checked at all.
  bool Filtered;
  // Checked two ways: true means vertical scroll bars only with column auto-width on; false means
  // both scroll bars with auto-width off.
  bool VertScrollOnly;
  TDragMode Drag;
};

// Shared by tvFavTV and tvFavRadio. Every column is read-only except the hidden fourth integer
// column, which is the only one marked editable.
const std::vector<TColumnRow> kFavouriteColumns = {{"No", "CenterText", false, true, true, 'i'},
                                                   {"Ch Name", "", false, true, true, 's'},
                                                   {"SID(Hex)", "MIHexStr", false, true, true, 's'},
                                                   {"", "", true, true, false, 'i'}};

// Five views, each checked column by column by CarryTheirColumnsEditorsAndOptions. Only
// tvChanTable and the two favourite views drag automatically, and only tvSATTable and the
// favourite views show vertical scroll bars alone.
const TViewCase kViewCases[] = {
    {"tvSATTable",
     &TChannelTableViews::tvSATTable,
     {{"No", "CenterText", false, false, true, 'i'},
      {"Satellite Name", "", false, false, true, 's'},
      {"LNB Freq", "ICBFreq", true, false, true, 'i'}},
     true,
     false,
     false,
     true,
     dmManual},
    {"tvTPTable",
     &TChannelTableViews::tvTPTable,
     {{"No", "CenterText", false, false, true, 'i'},
      {"Frequency", "CenterText", true, true, true, 'l'},
      {"Polarization", "ICBPol", true, true, true, 'i'},
      {"Symbol Rate", "CenterText", true, true, true, 'l'},
      {"DVBType", "ICBDVBType", true, true, true, 'i'},
      {"FEC", "ICBFec", true, true, true, 'i'},
      {"SatNumber", "", true, true, false, 's'},
      {"Tp No", "", true, true, false, 'i'}},
     true,
     true,
     true,
     false,
     dmManual},
    {"tvChanTable",
     &TChannelTableViews::tvChanTable,
     {{"No", "CenterText", false, true, true, 'i'},
      {"Ch Name", "", true, true, true, 's'},
      {"SID(Hex)", "MIHexStr", true, true, true, 's'},
      {"Satellite", "ICBSatellite", true, true, true, 'i'},
      {"Transponder", "ICBTransponder", true, true, true, 'i'},
      {"Genre", "ICBGenre", true, true, true, 'i'},
      {"Type", "ICBType", true, true, true, 'i'},
      {"Video(Hex)", "MIHexStr", true, true, true, 's'},
      {"Audio(Hex)", "MIHexStr", true, true, true, 's'},
      {"Pmt(Hex)", "MIHexStr", true, true, true, 's'},
      {"PCR(Hex)", "MIHexStr", true, true, true, 's'},
      {"TV_RADIO", "", true, true, false, 'i'},
      {"Ch_NO", "", true, true, false, 'i'}},
     true,
     true,
     true,
     false,
     dmAutomatic},
    {"tvFavTV", &TChannelTableViews::tvFavTV, kFavouriteColumns, false, true, false, true, dmAutomatic},
    // Read-only like tvFavTV: nothing typed there would be stored.
    {"tvFavRadio", &TChannelTableViews::tvFavRadio, kFavouriteColumns, false, true, false, true, dmAutomatic},
};

class ChannelEditorViews : public ChannelEditorWindow, public ::testing::WithParamInterface<TViewCase> {};

// Walks every column of the view against its row, then the view-wide options. The last five checks
// hold for every view: no column filtering or moving, no deleting through the grid, no group-by
// box, and an indicator column.
TEST_P(ChannelEditorViews, CarryTheirColumnsEditorsAndOptions) {
  const TViewCase& c = GetParam();
  TqvGridTableView* view = Form->GetTableViews().*c.View;
  ASSERT_TRUE(view);
  EXPECT_EQ(view->GetName(), c.Name);
  // Asserted before the loop because the loop indexes c.Columns by the view's column count; a
  // count mismatch must stop the test rather than read past the vector.
  ASSERT_EQ(view->GetColumnCount(), Integer(c.Columns.size()));
  TqvCustomDataController* data = view->GetDataController();
  for (Integer i = 0; i < view->GetColumnCount(); ++i) {
    const TColumnRow& row = c.Columns[i];
    TqvGridColumn* column = view->GetColumn(i);
    EXPECT_EQ(column->GetCaption(), row.Caption) << i;
    TqvEditRepositoryItem* editor = column->GetRepositoryItem();
    // A column without a repository item compares as an empty String, which is how the rows
    // written as "" match the default text editor.
    EXPECT_EQ(editor ? editor->GetName() : String(), row.Editor) << row.Caption;
    EXPECT_EQ(column->GetOptions()->GetEditing(), row.Editable) << row.Caption;
    EXPECT_EQ(column->GetOptions()->GetSorting(), row.Sortable) << row.Caption;
    EXPECT_EQ(column->GetVisible(), row.Visible) << row.Caption;
    // The value type is read from the data controller by the same index i as the column, so column
    // and item positions are expected to coincide.
    EXPECT_EQ(data->GetItemValueTypeClass(i), ColumnValueType(row.Type)) << row.Caption;
  }
  EXPECT_EQ(view->GetOptionsSelection()->GetCellSelect(), c.CellSelect);
  EXPECT_EQ(view->GetOptionsSelection()->GetMultiSelect(), c.MultiSelect);
  EXPECT_EQ(data->GetFilter()->GetActive(), c.Filtered);
  if (c.Filtered) {
    EXPECT_EQ(view->GetFiltering()->GetVisible(), fvNever);
  }
  EXPECT_EQ(view->GetOptionsView()->GetScrollBars(), c.VertScrollOnly ? ssVertical : ssBoth);
  EXPECT_EQ(view->GetOptionsView()->GetColumnAutoWidth(), c.VertScrollOnly);
  EXPECT_EQ(view->GetEvents()->GetDragMode(), c.Drag);
  EXPECT_FALSE(view->GetOptionsCustomize()->GetColumnFiltering());
  EXPECT_FALSE(view->GetOptionsCustomize()->GetColumnMoving());
  EXPECT_FALSE(view->GetOptionsData()->GetDeleting());
  EXPECT_FALSE(view->GetOptionsView()->GetGroupByBox());
  EXPECT_TRUE(view->GetOptionsView()->GetIndicator());
}

INSTANTIATE_TEST_SUITE_P(Views, ChannelEditorViews, ::testing::ValuesIn(kViewCases),
                         TCaseNameFromDescription());

// Pairs each table view of the form with the data controller that Views() hands out, including the
// scratch views tvChanTmp and tvFavTmp that no level shows.
TEST_F(ChannelEditorWindow, ViewDataAreTheTableViewsDataControllers) {
  const TChannelTableViews& t = Form->GetTableViews();
  const TChannelViewData& d = Views();
  const std::pair<TqvGridTableView*, TqvCustomDataController*> pairs[] = {
      {t.tvSATTable, d.tvSATTable}, {t.tvTPTable, d.tvTPTable},   {t.tvChanTable, d.tvChanTable},
      {t.tvChanTmp, d.tvChanTmp},   {t.tvFavTV, d.tvFavTV},       {t.tvFavRadio, d.tvFavRadio},
      {t.tvFavTmp, d.tvFavTmp}};
  for (const auto& [view, data] : pairs) EXPECT_EQ(view->GetDataController(), data) << view->GetName();
  // The channel scratch view carries all ChanColumn::Count columns, and the favourite scratch view
  // carries four, as many as kFavouriteColumns lists.
  EXPECT_EQ(t.tvChanTmp->GetColumnCount(), ChanColumn::Count);
  EXPECT_EQ(t.tvFavTmp->GetColumnCount(), 4);

  // Each grid's level shows its view; the scratch views belong to their grids but no level.
  struct TLevelRow {
    const char* Grid;
    TqvGridTableView* View;
  };
  for (const TLevelRow& row : {TLevelRow{"tvSAT", t.tvSATTable}, TLevelRow{"tvTP", t.tvTPTable},
                               TLevelRow{"tvChannel", t.tvChanTable}, TLevelRow{"tvFavorite", t.tvFavTV}}) {
    // Each grid is looked up by its component name, and the first item of its root level must show
    // the row's view; the favourite grid starts on tvFavTV.
    auto* grid = static_cast<TqvGrid*>(Form->FindComponent(row.Grid));
    EXPECT_EQ(grid->GetRootLevel()->GetItem(0)->GetGridView(), row.View) << row.Grid;
  }
  // The scratch views have a grid but no level, so they hold data without ever being shown.
  for (TqvGridTableView* scratch : {t.tvChanTmp, t.tvFavTmp}) {
    EXPECT_FALSE(scratch->GetLevel()) << scratch->GetName();
    EXPECT_TRUE(scratch->GetGrid()) << scratch->GetName();
  }
}

// The favourite level follows the mode. pnRadioClick swaps in tvFavRadio, which then holds the
// radio list of favourite group 0, and pnTVClick brings tvFavTV back.
TEST_F(ChannelEditorWindow, FavouritesLevelShowsTheViewOfTheMode) {
  Open(WriteSample("sample.img"));
  const TChannelTableViews& t = Form->GetTableViews();
  EXPECT_EQ(Form->GetFavoriteLevel()->GetGridView(), t.tvFavTV);
  Form->pnRadioClick(nullptr);
  EXPECT_EQ(Form->GetFavoriteLevel()->GetGridView(), t.tvFavRadio);
  EXPECT_EQ(t.tvFavRadio->GetDataController()->GetRecordCount(), Integer(Sample.FavoriteList(0, false).size()));
  Form->pnTVClick(nullptr);
  EXPECT_EQ(Form->GetFavoriteLevel()->GetGridView(), t.tvFavTV);
}

TEST_F(ChannelEditorWindow, GridPopupMenuListsTheViewsMenusWithoutHitTypes) {
  TqvGridPopupMenu* menu = Form->GetGridPopupMenu();
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->GetName(), "GridPopupMenu");
  EXPECT_EQ(menu->GetGrid(), Form->FindComponent("tvChannel"));
  EXPECT_TRUE(menu->GetAlwaysFireOnPopup());
  const TChannelTableViews& t = Form->GetTableViews();
  // The popup list must hold exactly these four entries, in this order. Both favourite views share
  // FavPopup, and tvSATTable has no entry.
  const std::pair<const char*, TqvGridTableView*> entries[] = {
      {"TPopup", t.tvTPTable}, {"ChanPopup", t.tvChanTable}, {"FavPopup", t.tvFavTV}, {"FavPopup", t.tvFavRadio}};
  ASSERT_EQ(menu->GetPopupMenus()->GetCount(), Integer(std::size(entries)));
  for (Integer i = 0; i < menu->GetPopupMenus()->GetCount(); ++i) {
    TqvPopupMenuInfo* info = menu->GetPopupMenus()->GetItem(i);
    EXPECT_EQ(info->GetPopupMenu(), Form->FindComponent(entries[i].first)) << i;
    EXPECT_EQ(info->GetGridView(), entries[i].second) << i;
    // A hit type mask of zero on every entry; OpensTheMenuOfThePlaceAlone below shows what a right
    // click then opens.
    EXPECT_EQ(info->GetHitTypes(), 0u) << i;
  }
}

// ------------------------------------------------------------------ the views driven by the user

TEST_F(ChannelEditorInput, ClickedSatelliteRowFiltersTheTransponders) {
  // Page 0 holds the satellite and transponder views. A click on the second satellite's name must
  // narrow the transponder view to that satellite's transponders.
  OpenShown(0);
  Click(Tables().tvSATTable, 1, SatColumn::Name);
  ASSERT_EQ(Views().tvSATTable->GetFocusedRecordIndex(), 1);
  const uint8_t second = Sample.Satellites()[1].Id;
  size_t count = 0;
  // Counts the sample transponders whose SatelliteId is the second satellite's id. The view must
  // then number exactly that many rows, 1 to count.
  for (const auto& [index, tp] : Sample.Transponders()) count += tp.SatelliteId == second;
  EXPECT_EQ(ShownIntegers(Views().tvTPTable, TpColumn::No), OneToN(count));
  // Every filtered row carries the satellite id in SatNumber, compared as text because SatNumber
  // is a string column in the transponder view.
  for (Integer i = 0; i < Views().tvTPTable->GetFilteredRecordCount(); ++i)
    EXPECT_EQ(VarToStr(Views().tvTPTable->GetValue(Views().tvTPTable->GetRecordIndexByFilteredIndex(i),
                                                   TpColumn::SatNumber)),
              IntToStr(second));
}

// The satellites are chosen by row, and "LNB Freq" is the cell that keeps the focus: a click on
// it opens its editor whenever the view shows, and the choice reaches the image with the save.
TEST_F(ChannelEditorInput, SatelliteLnbIsChosenInPlaceAtAnyTime) {
  OpenShown(0);
  TqvGridTableView* satellites = Tables().tvSATTable;
  TqvGridColumn* lnb = satellites->GetColumn(SatColumn::LnbFreq);
  // No and Name refuse the focus, so a click on either moves the row and leaves the focus on LNB
  // Freq, which the next check proves.
  for (Integer column : {SatColumn::No, SatColumn::Name})
    EXPECT_FALSE(satellites->GetColumn(column)->GetOptions()->GetFocusing()) << column;
  Click(satellites, 1, SatColumn::Name);
  EXPECT_EQ(Views().tvSATTable->GetFocusedRecordIndex(), 1);
  EXPECT_EQ(satellites->GetController()->GetFocusedItem(), lnb);
  Click(satellites, 1, SatColumn::LnbFreq);
  ASSERT_TRUE(satellites->GetController()->IsEditing());
  // Taken while the editor is open, so this is the stored value before the drop-down choice.
  const Integer before = Views().tvSATTable->GetValue(1, SatColumn::LnbFreq).AsInteger();
  // The next LNB of the drop-down list.
  Press(VK_DOWN, ksAlt);
  Press(VK_DOWN);
  Press(VK_RETURN);
  const Integer chosen = Views().tvSATTable->GetValue(1, SatColumn::LnbFreq).AsInteger();
  // The data controller holds the choice as soon as Return ends the editor. The image keeps the
  // old LnbId until mnSaveClick writes the view values into the file.
  EXPECT_NE(chosen, before) << "posted at once";
  EXPECT_EQ(Form->GetDBImage().Satellites()[1].LnbId, before) << "the image changes with the save";
  Form->mnSaveClick(nullptr);
  TDBImage saved;
  ASSERT_TRUE(ReadImageFile(Form->GetSourceName(), saved));
  EXPECT_EQ(saved.Satellites()[1].LnbId, chosen);
}

// A channel's Genre list opens on its genre, SHOPPING, which lies beyond the list's first rows:
// the genre shows in the list, highlighted, when the double-click drops the list and when Alt+Down
// drops it again.
TEST_F(ChannelEditorInput, TheGenreListOpensOnTheChannelsGenre) {
  // Used both as the CH_GENRE value searched for and as the list index expected highlighted, so
  // the genre list's items must sit in genre-value order.
  static constexpr Integer kShopping = 10;
  OpenShown(1);
  TqvGridTableView* channels = Tables().tvChanTable;
  TqvCustomDataController* view = Views().tvChanTable;
  // Finds the first shown row whose genre equals kShopping. The search stops at the filtered
  // count, which the assert below uses to tell "not found".
  Integer row = 0;
  while (row < view->GetFilteredRecordCount() &&
         view->GetValue(view->GetRecordIndexByFilteredIndex(row), ChanColumn::CH_GENRE).AsInteger() != kShopping)
    ++row;
  ASSERT_LT(row, view->GetFilteredRecordCount()) << "the sample holds a SHOPPING channel";
  // Per the trace below, the double-click that opens this list-only cell's editor also drops its
  // list, so no extra key is needed before the first check.
  ASSERT_TRUE(OpenCellEditor(channels, row, ChanColumn::CH_GENRE));
  auto* genre = As<TqvCustomComboBox>(channels->GetController()->GetEditingController()->GetEdit());
  ASSERT_NE(genre, nullptr);
  ASSERT_EQ(genre->GetText(), "SHOPPING");
  auto expectShownHighlighted = [genre] {
    ASSERT_TRUE(genre->GetDroppedDown());
    ExpectItemShownHighlighted(genre->GetLookupData()->GetListBox(), kShopping);
  };
  {
    SCOPED_TRACE("dropped by the double-click's press on the list-only cell");
    expectShownHighlighted();
  }
  // Alt+Up closes the list while the editor stays open, so the next Alt+Down tests reopening on
  // the same value.
  Press(VK_UP, ksAlt);
  ASSERT_FALSE(genre->GetDroppedDown());
  Press(VK_DOWN, ksAlt);
  SCOPED_TRACE("dropped again by Alt+Down");
  expectShownHighlighted();
}

TEST_F(ChannelEditorInput, ChannelNameEditedInPlaceReachesItsSlotAndFavouriteRow) {
  OpenShown(1);
  TqvGridTableView* channels = Tables().tvChanTable;
  // The slot of the first TV channel in the sample's order list, which row 0 of the unsorted
  // channel view shows.
  const uint16_t slot = Sample.OrderList(true).front();
  // Moving to the row ends editing; a double-click allows it again.
  Click(channels, 1, ChanColumn::CH_NAME);
  Click(channels, 0, ChanColumn::CH_NAME);
  EXPECT_FALSE(channels->GetOptionsData()->GetEditing());
  DoubleClick(channels, 0, ChanColumn::CH_NAME);
  EXPECT_TRUE(channels->GetOptionsData()->GetEditing());
  Press(VK_F2);
  ASSERT_TRUE(channels->GetController()->IsEditing());
  Press(VK_END);
  Type(" Plus");
  Press(VK_RETURN);
  EXPECT_FALSE(channels->GetController()->IsEditing());
  // VK_END put the caret after the old name, so " Plus" is appended, not typed over it.
  const String edited = Sample.Channel(slot).Name + " Plus";
  EXPECT_EQ(VarToStr(Views().tvChanTable->GetValue(0, ChanColumn::CH_NAME)), edited);
  // Unlike the LNB choice, a channel name is written into the image's slot as soon as Return posts
  // it, and the form counts as modified.
  EXPECT_EQ(Form->GetDBImage().Channel(slot).Name, edited) << "written into the slot at once";
  EXPECT_TRUE(Form->GetModified());
  // Every favourite row that points at the edited slot must show the new name too; rows for other
  // slots are not checked.
  for (Integer r = 0; r < Views().tvFavTV->GetRecordCount(); ++r) {
    if (Views().tvFavTV->GetValue(r, FavColumn::Slot).AsInteger() == slot) {
      EXPECT_EQ(VarToStr(Views().tvFavTV->GetValue(r, FavColumn::Name)), edited);
    }
  }
}

// A name takes at most the 19 characters its field holds: what the cell shows is what is saved.
TEST_F(ChannelEditorInput, ChannelNameEditorTakesNineteenCharacters) {
  OpenShown(1);
  TqvGridTableView* channels = Tables().tvChanTable;
  const uint16_t slot = Sample.OrderList(true).front();
  ASSERT_TRUE(OpenCellEditor(channels, 0, ChanColumn::CH_NAME));
  // Ctrl+A selects the whole old name, so the typed text replaces it. The 25 typed characters are
  // cut to the first 19, "Twenty-five charact", both in the cell and in the saved file.
  Press('A', ksCtrl);
  Type("Twenty-five characters!!!");
  Press(VK_RETURN);
  const String kept = "Twenty-five charact";
  EXPECT_EQ(VarToStr(Views().tvChanTable->GetValue(0, ChanColumn::CH_NAME)), kept);
  Form->mnSaveClick(nullptr);
  TDBImage saved;
  ASSERT_TRUE(ReadImageFile(Form->GetSourceName(), saved));
  EXPECT_EQ(saved.Channel(slot).Name, kept);
}

// Frequencies and symbol rates sort by their value; what is typed stays a decimal number.
TEST_F(ChannelEditorInput, FrequencyTypedInPlaceSortsAsANumber) {
  OpenShown(0);
  TqvGridTableView* transponders = Tables().tvTPTable;
  TqvCustomDataController* data = Views().tvTPTable;
  ASSERT_TRUE(OpenCellEditor(transponders, 1, TpColumn::Frequency));
  Press('A', ksCtrl);
  Type("1360872");
  Press(VK_RETURN);
  // The record index of the edited row is kept now, because the sort below moves filtered rows and
  // filtered index 1 then names another record.
  const Integer edited = data->GetRecordIndexByFilteredIndex(1);
  EXPECT_EQ(data->GetValue(edited, TpColumn::Frequency).AsInt64(), 1360872);
  // Values set straight into the data controller give the first rows 10233, 1360872, 0 and 3560,
  // and every later row 99999999. Ascending by value that starts 0, 3560, 10233, 1360872; as text
  // it would start "0", "10233", "1360872", "3560", so the check tells the two apart.
  data->SetValue(data->GetRecordIndexByFilteredIndex(0), TpColumn::Frequency, String("10233"));
  data->SetValue(data->GetRecordIndexByFilteredIndex(2), TpColumn::Frequency, String("0"));
  data->SetValue(data->GetRecordIndexByFilteredIndex(3), TpColumn::Frequency, String("3560"));
  for (Integer r = 4; r < data->GetFilteredRecordCount(); ++r)
    data->SetValue(data->GetRecordIndexByFilteredIndex(r), TpColumn::Frequency, String("99999999"));
  transponders->GetColumn(TpColumn::Frequency)->SetSortOrder(soAscending);
  const std::vector<Integer> shown = ShownIntegers(data, TpColumn::Frequency);
  ASSERT_GE(shown.size(), 4u);
  EXPECT_EQ(std::vector<Integer>(shown.begin(), shown.begin() + 4), (std::vector<Integer>{0, 3560, 10233, 1360872}));
  Form->mnSaveClick(nullptr);
  TDBImage saved;
  ASSERT_TRUE(ReadImageFile(Form->GetSourceName(), saved));
  // The transponder is found in the saved image by its TpNo id, not by its position, because a
  // saved entry's index need not match the view's record.
  const uint16_t id = uint16_t(data->GetValue(edited, TpColumn::TpNo).AsInteger());
  bool found = false;
  for (const auto& [index, tp] : saved.Transponders())
    if (tp.Id == id) found = tp.Frequency == 1360872;
  EXPECT_TRUE(found) << "the typed frequency is saved";
}

// A value still in the cell editor is not lost by a mode switch, a save, or a command that ends
// the image: that command ends the editor as Enter would, and then asks whether to save.
struct TPendingCase {
  const char* Name;
  // Runs the command under test. The shortcut cases press keys and ignore the form they are given.
  void (*Act)(TfrmChannelEdit* Form);
  int Answer;     // to the save question; 0: no question is asked
  bool Saves;     // the file holds the edit afterwards
};

class PendingEditInput : public ChannelEditorInput {
 protected:
  // The first TV channel's name, with a character typed into its cell editor and no Enter.
  void TypeIntoFirstName(const char* AText) {
    // Row 0 of the channel view shows the first TV channel, the slot the test then checks; VK_END
    // puts the typed text after the old name.
    ASSERT_TRUE(OpenCellEditor(Tables().tvChanTable, 0, ChanColumn::CH_NAME));
    Press(VK_END);
    Type(AText);
  }
};

class PendingEdit : public PendingEditInput, public ::testing::WithParamInterface<TPendingCase> {};

TEST_P(PendingEdit, ReachesTheImage) {
  const TPendingCase& c = GetParam();
  OpenShown(1);
  const uint16_t slot = Sample.OrderList(true).front();
  TypeIntoFirstName("!");
  // Queued before the command, so the save question the command may raise is answered at once; a
  // zero Answer queues nothing.
  if (c.Answer) BoxAnswers.push_back(c.Answer);
  // Some commands close or destroy the window, so the token and the source file name are taken
  // first; the image is read from the form only while it is both alive and open.
  TAliveToken alive = Form->AliveToken();
  const String source = Form->GetSourceName();
  c.Act(Form);
  // PostMessage only queues WM_SYSCOMMAND or WM_CLOSE, so the pump is what actually runs those
  // commands.
  Pump();
  const String edited = Sample.Channel(slot).Name + "!";
  EXPECT_EQ(Boxes, c.Answer ? std::vector<String>{"The image has changed. Save it?"} : std::vector<String>{});
  if (alive && Form->GetOpened()) {
    EXPECT_EQ(Form->GetDBImage().Channel(slot).Name, edited);
  }
  TDBImage saved;
  ASSERT_TRUE(ReadImageFile(source, saved));
  // The file on disk holds the typed name exactly when the case says the command saves. RadioMode
  // commits the name into the image without saving, so it is false there.
  EXPECT_EQ(saved.Channel(slot).Name == edited, c.Saves);
}

// Each command must end the cell editor as Enter would before doing its own work.
// FileCloseAnsweredNo and DownloadCancelled show that a refused save leaves the file as it was.
INSTANTIATE_TEST_SUITE_P(
    Commands, PendingEdit,
    ::testing::Values(
        TPendingCase{"RadioMode", [](TfrmChannelEdit* F) { F->pnRadioClick(nullptr); }, 0, false},
        TPendingCase{"Save", [](TfrmChannelEdit* F) { F->mnSaveClick(nullptr); }, 0, true},
        TPendingCase{"CloseBox", [](TfrmChannelEdit* F) { PostMessage(F->GetHandle(), WM_SYSCOMMAND, SC_CLOSE, 0); },
                     IDYES, true},
        TPendingCase{"WindowManagerClose", [](TfrmChannelEdit* F) { PostMessage(F->GetHandle(), WM_CLOSE, 0, 0); },
                     IDYES, true},
        // Ctrl+Z is Exit, though a user in a text cell may mean Undo.
        TPendingCase{"ExitShortcut", [](TfrmChannelEdit*) { Press('Z', ksCtrl); }, IDYES, true},
        TPendingCase{"FileCloseShortcut", [](TfrmChannelEdit*) { Press('D', ksCtrl); }, IDYES, true},
        TPendingCase{"FileCloseAnsweredNo", [](TfrmChannelEdit*) { Press('D', ksCtrl); }, IDNO, false},
        TPendingCase{"SaveAndClose", [](TfrmChannelEdit*) { Press('F', ksCtrl); }, 0, true},
        TPendingCase{"FileOpen", [](TfrmChannelEdit* F) { F->mnOpenClick(nullptr); }, IDYES, true},
        TPendingCase{"DownloadCancelled", [](TfrmChannelEdit* F) { F->toPCClick(nullptr); }, IDCANCEL, false}),
    TCaseNameFromDescription());

TEST_F(PendingEditInput, TransponderCellReachesTheSaveThatFileCloseAsksFor) {
  OpenShown(0);
  TqvGridTableView* transponders = Tables().tvTPTable;
  TqvCustomDataController* data = Views().tvTPTable;
  ASSERT_TRUE(OpenCellEditor(transponders, 1, TpColumn::Frequency));
  const Integer edited = data->GetRecordIndexByFilteredIndex(1);
  // Appending the digit "1" at the end of the decimal text multiplies the value by ten and adds
  // one; a frequency of 3560 would become 35601.
  const Int64 typed = data->GetValue(edited, TpColumn::Frequency).AsInt64() * 10 + 1;
  Press(VK_END);
  Type("1");
  // The id is read while the view still holds the record, because Ctrl+D closes the image and the
  // view with it.
  const uint16_t id = uint16_t(data->GetValue(edited, TpColumn::TpNo).AsInteger());
  const String source = Form->GetSourceName();
  BoxAnswers.push_back(IDYES);
  // Ctrl+D is File Close. It must end the editor so that the typed digit is part of the image that
  // the queued IDYES saves.
  Press('D', ksCtrl);
  EXPECT_EQ(Boxes, std::vector<String>{"The image has changed. Save it?"});
  EXPECT_FALSE(Form->GetOpened());
  TDBImage saved;
  ASSERT_TRUE(ReadImageFile(source, saved));
  Int64 frequency = 0;
  for (const auto& [index, tp] : saved.Transponders())
    if (tp.Id == id) frequency = tp.Frequency;
  EXPECT_EQ(frequency, typed) << "the typed digit is saved";
}

// The question cancelled, the views take typing again: the next cell's editor gets the keys.
TEST_F(PendingEditInput, ACancelledQuestionLeavesTheKeysWithTheViews) {
  OpenShown(1);
  TypeIntoFirstName("!");
  // Cancelling the question keeps the image open. What follows checks that the keys go to a newly
  // opened editor and not to the dismissed box.
  BoxAnswers.push_back(IDCANCEL);
  Press('D', ksCtrl);
  ASSERT_EQ(Boxes, std::vector<String>{"The image has changed. Save it?"});
  TqvGridTableView* channels = Tables().tvChanTable;
  // Row 2's SID cell, another row than the one that was being edited, so the check covers a fresh
  // editor rather than the earlier one.
  ASSERT_TRUE(OpenCellEditor(channels, 2, ChanColumn::CH_SID));
  TqvCustomEdit* editor = channels->GetController()->GetEditingController()->GetEdit();
  const String before = editor->GetText();
  Press(VK_END);
  Type("1");
  EXPECT_EQ(editor->GetText(), before + "1");
}

// A value the cell editor refuses stops the command that would end the image: the refusal shows as
// Enter shows it, the editor stays open with the typed text and nothing is asked or closed.
struct TRefusedCase {
  const char* Name;
  void (*Act)(TfrmChannelEdit* Form);
};

class RefusedPendingEdit : public PendingEditInput {};

TEST_F(RefusedPendingEdit, KeepsTheWindowAndTheEditorOpen) {
  const std::vector<TRefusedCase> cases = {
      {"CloseBox", [](TfrmChannelEdit* F) { PostMessage(F->GetHandle(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
      {"ExitShortcut", [](TfrmChannelEdit*) { Press('Z', ksCtrl); }},
      {"FileCloseShortcut", [](TfrmChannelEdit*) { Press('D', ksCtrl); }},
      {"FileOpen", [](TfrmChannelEdit* F) { F->mnOpenClick(nullptr); }},
  };
  OpenShown(1);
  TqvGridTableView* channels = Tables().tvChanTable;
  // "12345" after the existing SID text makes more than four hexadecimal digits, which the SID
  // check refuses, as the FiveDigits case of HexCells shows.
  ASSERT_TRUE(OpenCellEditor(channels, 0, ChanColumn::CH_SID));
  Press(VK_END);
  Type("12345");
  TqvCustomEdit* editor = channels->GetController()->GetEditingController()->GetEdit();
  const String typed = editor->GetText();
  ASSERT_GT(typed.size(), 4u);
  TAliveToken alive = Form->AliveToken();
  // All four commands run against the same open editor. Boxes is cleared each time, so each
  // command must show the refusal exactly once, leave the window open and leave the typed text
  // unchanged.
  for (const TRefusedCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Boxes.clear();
    c.Act(Form);
    Pump();
    // Asserted so that a command that did destroy the window ends the test before Form is used
    // again.
    ASSERT_TRUE(alive);
    EXPECT_EQ(Boxes, std::vector<String>{"Out of Range (0000 ~ FFFF)"});
    EXPECT_TRUE(Form->GetOpened());
    EXPECT_TRUE(channels->GetController()->IsEditing());
    EXPECT_EQ(editor->GetText(), typed);
  }
}

// The grid popup menu's entries name no hit type: a right click on a channel shows the grid's own
// menu with the editing commands, one on a column header the library's header menu, and each
// click opens that menu alone.
enum class TChannelGridPlace { Cell, Header };

struct TChannelGridMenuCase {
  const char* Name;
  TChannelGridPlace Place;
  const char* Shown;
};

// Lets googletest print a case by its name alone in its messages.
void PrintTo(const TChannelGridMenuCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class ChannelGridRightClick : public ChannelEditorInput,
                              public ::testing::WithParamInterface<TChannelGridMenuCase> {
 protected:
  // Returns the first built-in popup menu that is a standard header menu, or nullptr when none is
  // registered; the test asserts on that nullptr.
  TPopupMenu* HeaderMenu() const {
    TqvPopupMenuInfos* infos = Form->GetGridPopupMenu()->GetBuiltInPopupMenus()->GetPopupMenuInfos();
    for (Integer i = 0; i < infos->GetCount(); ++i)
      if (auto* menu = As<TqvGridStdHeaderMenu>(infos->GetItem(i)->GetPopupMenu())) return menu;
    return nullptr;
  }
  // The view info is recalculated first so the header bounds are current. The point is the centre
  // of the column's header, turned into screen coordinates for the click.
  TPoint HeaderPoint(TqvGridTableView* AView, Integer AColumn) const {
    AView->GetViewInfo()->Recalculate();
    const TRect r = AView->GetViewInfo()->GetHeaderViewInfo()->FindItem(AView->GetColumn(AColumn))->GetBounds();
    return AView->GetSite()->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  }
};

TEST_P(ChannelGridRightClick, OpensTheMenuOfThePlaceAlone) {
  OpenShown(1);
  std::vector<std::string> opened;
  TPopupMenu* header = HeaderMenu();
  ASSERT_TRUE(header);
  auto* channel = static_cast<TPopupMenu*>(Form->FindComponent("ChanPopup"));
  // Each menu that opens appends its name. The test expects exactly one entry, so a click that
  // opened both menus, or neither, fails.
  channel->OnPopup = [&opened](TObject*) { opened.push_back("ChanPopup"); };
  header->OnPopup = [&opened](TObject*) { opened.push_back("header menu"); };
  size_t closed = 0;
  // A popup menu runs its own loop until it is closed. The idle handler presses Esc once for each
  // menu that has opened and not yet been closed, so the click returns.
  Headless::SetIdleHandler([&] {
    if (closed < opened.size()) {
      ++closed;
      Headless::PressKey(VK_ESCAPE);
    }
  });
  TqvGridTableView* view = Tables().tvChanTable;
  const TPoint p = GetParam().Place == TChannelGridPlace::Header ? HeaderPoint(view, ChanColumn::CH_NAME)
                                                                   : CellPoint(view, 2, ChanColumn::CH_NAME);
  Headless::Click(p.X, p.Y, 1);
  Pump();
  // Cleared before the test ends, because the handler captures opened and closed by reference and
  // both die with the test.
  Headless::SetIdleHandler(nullptr);
  EXPECT_EQ(opened, std::vector<std::string>{GetParam().Shown});
}

INSTANTIATE_TEST_SUITE_P(Places, ChannelGridRightClick,
                         ::testing::Values(TChannelGridMenuCase{"Channel", TChannelGridPlace::Cell, "ChanPopup"},
                                           TChannelGridMenuCase{"ColumnHeader", TChannelGridPlace::Header,
                                                                "header menu"}),
                         TCaseNameFromDescription());

// A mode switch takes input from the window while it filters away the focused channel: the
// channel grid takes clicks, keys, editing and the delete question afterwards, in both modes.
TEST_F(ChannelEditorInput, ChannelGridWorksAfterAModeSwitchHidesItsFocusedChannel) {
  OpenShown(1);
  TqvGridTableView* channels = Tables().tvChanTable;
  TqvCustomDataController* data = channels->GetDataController();
  Click(channels, 2, ChanColumn::CH_NAME);
  // Clicks 8 pixels in from the panel's left edge, at half its height, as a user would click the
  // mode panel rather than calling its handler.
  auto clickPanel = [](TPanel* APanel) {
    const TPoint p = APanel->ClientToScreen({8, APanel->GetHeight() / 2});
    Headless::Click(p.X, p.Y);
    Pump();
  };
  clickPanel(Form->GetRadioPanel());
  ASSERT_FALSE(Form->GetTVMode());
  // Switching to radio filters the focused TV channel away, so no row is focused, yet the grid
  // must keep the input focus.
  EXPECT_EQ(data->GetFocusedRowIndex(), -1) << "the TV channel is hidden";
  EXPECT_TRUE(channels->GetSite()->Focused());

  // After the switch, clicks, arrow keys, double-click with F2 and the Delete question must all
  // still work. The editor is left with Esc before Delete so that Delete reaches the view.
  Click(channels, 1, ChanColumn::CH_NAME);
  EXPECT_EQ(data->GetFocusedRowIndex(), 1);
  Press(VK_DOWN);
  EXPECT_EQ(data->GetFocusedRowIndex(), 2);
  DoubleClick(channels, 2, ChanColumn::CH_NAME);
  Press(VK_F2);
  EXPECT_TRUE(channels->GetController()->IsEditing());
  Press(VK_ESCAPE);
  BoxAnswers.push_back(IDCANCEL);
  Press(VK_DELETE);
  EXPECT_EQ(Boxes, (std::vector<String>{"Delete selected Channel ?"}));

  // Back in TV mode, row 0 and Down must focus row 1, proving the grid's focus works again after
  // the filter changed twice.
  clickPanel(Form->GetTVPanel());
  ASSERT_TRUE(Form->GetTVMode());
  Click(channels, 0, ChanColumn::CH_NAME);
  Press(VK_DOWN);
  EXPECT_EQ(data->GetFocusedRowIndex(), 1);
}

// ------------------------------------------------------------------ transponder choices

// A transponder's choice shows the transponder as it is: an edit of its frequency, polarisation
// or symbol rate changes the drop-down's item and the cells of its channels at once.
struct TTransponderEditCase {
  const char* Name;
  Integer Column;
  const char* Typed;  // into the cell's text; nullptr: the other item of the cell's list is chosen
};

// The transponder as the edit leaves it.
TTransponderEntry Edited(TTransponderEntry ATransponder, const TTransponderEditCase& ACase) {
  if (ACase.Column == TpColumn::Frequency) ATransponder.Frequency = uint32_t(StrToInt(ACase.Typed));
  if (ACase.Column == TpColumn::SymbolRate) ATransponder.SymbolRate = uint32_t(StrToInt(ACase.Typed));
  if (ACase.Column == TpColumn::Polarization) ATransponder.Polarisation = ATransponder.Polarisation ? 0 : 1;
  return ATransponder;
}

class TransponderEdits : public ChannelEditorInput, public ::testing::WithParamInterface<TTransponderEditCase> {
 protected:
  // Looks up the ICBTransponder item whose value is the transponder id and returns its
  // description. With no such item it records a failure and returns an empty String, so the
  // comparison fails too.
  String ChoiceText(uint16_t AId) {
    auto* choices = static_cast<TqvImageComboBoxProperties*>(
        static_cast<TqvEditRepositoryItem*>(Form->FindComponent("ICBTransponder"))->GetProperties());
    for (Integer i = 0; i < choices->GetItems()->GetCount(); ++i)
      if (choices->GetItems()->GetItem(i)->GetValue().AsInteger() == AId)
        return choices->GetItems()->GetItem(i)->GetDescription();
    ADD_FAILURE() << "no choice for transponder " << AId;
    return {};
  }
  // The texts of the transponder cells of the channel rows in sight that show the transponder.
  std::vector<String> ShownChannelTexts(uint16_t AId) {
    TqvGridTableView* view = Tables().tvChanTable;
    TqvCustomDataController* data = view->GetDataController();
    TqvCustomGridRecordsViewInfo* rows = view->GetViewInfo()->GetRecordsViewInfo();
    std::vector<String> texts;
    for (Integer i = 0; i < rows->GetCount(); ++i) {
      TqvCustomGridRecordViewInfo* row = rows->GetMadeItem(i);
      if (!row || !row->GetGridRecord()) continue;
      if (data->GetValue(row->GetGridRecord()->GetRecordIndex(), ChanColumn::CH_TRANS).AsInteger() != AId) continue;
      texts.push_back(row->GetCellViewInfoByItem(view->GetColumn(ChanColumn::CH_TRANS))->GetText());
    }
    return texts;
  }
};

TEST_P(TransponderEdits, ChangeTheTextTheirChannelsShow) {
  const TTransponderEditCase& c = GetParam();
  OpenShown(1);
  // The first TV channel's transponder.
  const uint16_t id = Sample.Channel(Sample.OrderList(true).front()).TransponderId;
  TTransponderEntry tp;
  for (const auto& [index, entry] : Sample.Transponders())
    if (entry.Id == id) tp = entry;
  // The expected choice text is built by the fixture's TransponderChoiceText from the
  // transponder's fields, both before and after the edit.
  const String before = TransponderChoiceText(tp);
  // The first channel's row among them.
  const size_t rows = ShownChannelTexts(id).size();
  ASSERT_GE(rows, 1u);
  ASSERT_EQ(ShownChannelTexts(id), std::vector<String>(rows, before));

  Form->GetPageControl()->SetActivePage(Form->GetSheet(0));
  Pump();
  // The satellite row is clicked by the transponder's SatelliteId, so this relies on the sample's
  // satellite ids matching their rows in the view.
  Click(Tables().tvSATTable, tp.SatelliteId, SatColumn::Name);
  TqvCustomDataController* transponders = Views().tvTPTable;
  Integer row = -1;
  // Finds the filtered row showing the transponder by its TpNo, since the satellite filter decides
  // which rows are shown.
  for (Integer r = 0; r < transponders->GetFilteredRecordCount() && row < 0; ++r)
    if (transponders->GetValue(transponders->GetRecordIndexByFilteredIndex(r), TpColumn::TpNo).AsInteger() == id) row = r;
  ASSERT_GE(row, 0);
  TqvGridTableView* view = Tables().tvTPTable;
  if (c.Typed) {
    ASSERT_TRUE(OpenCellEditor(view, row, c.Column));
    Press('A', ksCtrl);
    Type(c.Typed);
  } else {
    // A double-click on the cell opens its editor with the list dropped down.
    Click(view, row, c.Column);
    DoubleClick(view, row, c.Column);
    auto* edit = As<TqvCustomDropDownEdit>(view->GetController()->GetEditingController()->GetEdit());
    ASSERT_TRUE(edit && edit->GetDroppedDown());
    // Up from polarisation 1 or Down from 0 reaches the other item, the same flip that Edited
    // applies; Return closes the list.
    Press(tp.Polarisation ? VK_UP : VK_DOWN);
    Press(VK_RETURN);
  }
  // This Return posts the edited value and ends the editor, for typed text and list choice alike.
  Press(VK_RETURN);
  ASSERT_FALSE(Tables().tvTPTable->GetController()->IsEditing());
  const String after = TransponderChoiceText(Edited(tp, c));
  ASSERT_NE(after, before);
  EXPECT_EQ(ChoiceText(id), after) << "the drop-down's item";

  // Switching back to the channel page makes the view lay out its rows again, so their texts are
  // read as shown now.
  Form->GetPageControl()->SetActivePage(Form->GetSheet(1));
  Pump();
  EXPECT_EQ(ShownChannelTexts(id), std::vector<String>(rows, after));
}

INSTANTIATE_TEST_SUITE_P(Columns, TransponderEdits,
                         ::testing::Values(TTransponderEditCase{"Frequency", TpColumn::Frequency, "12000"},
                                           TTransponderEditCase{"SymbolRate", TpColumn::SymbolRate, "30500"},
                                           TTransponderEditCase{"Polarization", TpColumn::Polarization, nullptr}),
                         TCaseNameFromDescription());

// ------------------------------------------------------------------ hexadecimal cells

struct THexCase {
  const char* Name;
  const char* Typed;
  const char* Shown;  // nullptr: refused
};

class HexCells : public ChannelEditorWindow, public ::testing::WithParamInterface<THexCase> {};

// The validator is called directly, with no editor as sender. An accepted value is rewritten as
// four lower-case digits with leading zeros ("1F" gives "001f"). A refused one sets the error and
// leaves the text as typed.
TEST_P(HexCells, ShowFourLowerCaseDigitsOrRefuse) {
  const THexCase& c = GetParam();
  Variant value = String(c.Typed);
  TCaption error;
  bool refused = false;
  Form->MIHexStrPropertiesValidate(nullptr, value, error, refused);
  EXPECT_EQ(refused, c.Shown == nullptr);
  if (c.Shown) {
    EXPECT_EQ(VarToStr(value), c.Shown);
  } else {
    EXPECT_EQ(error, "Out of Range (0000 ~ FFFF)");
    EXPECT_EQ(VarToStr(value), c.Typed) << "the typed text stays";
  }
}

// "00001" is refused although its value fits, because it has five characters. Empty text, non-hex
// letters and a sign are refused too.
INSTANTIATE_TEST_SUITE_P(Texts, HexCells,
                         ::testing::Values(THexCase{"ThreeDigits", "ABC", "0abc"}, THexCase{"TwoDigits", "1F", "001f"},
                                           THexCase{"FourDigits", "FFFF", "ffff"}, THexCase{"Zero", "0", "0000"},
                                           THexCase{"FiveDigits", "12345", nullptr}, THexCase{"LeadingZeros", "00001", nullptr},
                                           THexCase{"Empty", "", nullptr}, THexCase{"NotHex", "XY", nullptr},
                                           THexCase{"Sign", "-1", nullptr}),
                         TCaseNameFromDescription());

TEST_F(ChannelEditorWindow, HexValueTypedInAPidCellIsStoredAsANumber) {
  Open(WriteSample("sample.img"));
  const uint16_t slot = Sample.OrderList(true).front();
  // "ABC" passes validation as "0abc"; written into the video cell, it reaches the slot as the
  // number 0x0ABC, not as text.
  Variant value = String("ABC");
  TCaption error;
  bool refused = false;
  Form->MIHexStrPropertiesValidate(nullptr, value, error, refused);
  ASSERT_FALSE(refused);
  Views().tvChanTable->SetValue(0, ChanColumn::CH_VIDEO, value);
  EXPECT_EQ(Form->GetDBImage().Channel(slot).VideoPid, 0x0ABC);
}

TEST_F(ChannelEditorWindow, RecordThatCannotBeWrittenLeavesItsSlotAndSaysWhy) {
  Open(WriteSample("sample.img"));
  const uint16_t slot = Sample.OrderList(true).front();
  const std::string before = ImageBytes(Form->GetDBImage());
  // "zz" goes straight into the data controller, skipping the validator. The write into the image
  // is refused, the image bytes stay equal, and one box quotes the text.
  Views().tvChanTable->SetValue(0, ChanColumn::CH_PMT, String("zz"));
  EXPECT_TRUE(ImageBytes(Form->GetDBImage()) == before) << "slot " << slot << " untouched";
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_NE(Boxes.front().find("zz"), String::npos) << Boxes.front();
}

struct TNumberCase {
  const char* Name;
  const char* Typed;
  bool Accepted;
};

class TransponderNumbers : public ChannelEditorInput, public ::testing::WithParamInterface<TNumberCase> {};

// A frequency that is no 32-bit decimal number would make every later save fail.
TEST_P(TransponderNumbers, FrequencyCellTakesOnly32BitDecimals) {
  OpenShown(0);
  TqvGridTableView* transponders = Tables().tvTPTable;
  ASSERT_TRUE(OpenCellEditor(transponders, 1, TpColumn::Frequency));
  TqvGridEditingController* editing = transponders->GetController()->GetEditingController();
  ASSERT_EQ(editing->GetEditingItem(), transponders->GetColumn(TpColumn::Frequency));
  Variant value = String(GetParam().Typed);
  TCaption error;
  bool refused = false;
  // With the open frequency editor as sender, the text is checked. "4294967295" is the largest
  // accepted, "4294967296" is one too many, and empty text, letters, a sign or a leading space are
  // refused.
  Form->CenterTextPropertiesValidate(editing->GetEdit(), value, error, refused);
  EXPECT_EQ(refused, !GetParam().Accepted);
  if (refused) {
    EXPECT_EQ(error, "Out of Range (0 ~ 4294967295)");
  }
  // Another editor of the same repository item is not checked.
  refused = false;
  // The same text from a nullptr sender, standing for another editor of the shared CenterText
  // item, passes unchecked.
  Form->CenterTextPropertiesValidate(nullptr, value, error, refused);
  EXPECT_FALSE(refused);
}

INSTANTIATE_TEST_SUITE_P(Texts, TransponderNumbers,
                         ::testing::Values(TNumberCase{"Frequency", "12345", true}, TNumberCase{"Zero", "0", true},
                                           TNumberCase{"Largest", "4294967295", true},
                                           TNumberCase{"TooLarge", "4294967296", false},
                                           TNumberCase{"Empty", "", false}, TNumberCase{"Letters", "12a", false},
                                           TNumberCase{"Negative", "-1", false},
                                           TNumberCase{"Spaces", " 1", false}),
                         TCaseNameFromDescription());

// Centred cells open their editor centred too: the text does not jump when editing starts.
struct TCentredCellCase {
  const char* Name;
  Integer Page;
  TqvGridTableView* TChannelTableViews::*View;
  Integer Column;
  // Lets googletest print a case by its name alone.
  friend void PrintTo(const TCentredCellCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }
};

class CentredCells : public ChannelEditorInput, public ::testing::WithParamInterface<TCentredCellCase> {};

TEST_P(CentredCells, KeepTheirAlignmentWhileEditing) {
  const TCentredCellCase& c = GetParam();
  OpenShown(c.Page);
  TqvGridTableView* view = Tables().*c.View;
  ASSERT_TRUE(OpenCellEditor(view, 1, c.Column));
  TqvGridEditingController* editing = view->GetController()->GetEditingController();
  auto* edit = As<TqvCustomTextEdit>(editing->GetEdit());
  ASSERT_TRUE(edit);
  // The alignment is read from the inner text edit's helper, since that is where the editor draws
  // its text.
  EXPECT_EQ(As<TqvCustomInnerTextEdit>(edit->GetInnerControl())->GetHelper()->GetAlignment(), taCenter);
}

INSTANTIATE_TEST_SUITE_P(Cells, CentredCells,
                         ::testing::Values(TCentredCellCase{"Frequency", 0, &TChannelTableViews::tvTPTable, TpColumn::Frequency},
                                           TCentredCellCase{"Sid", 1, &TChannelTableViews::tvChanTable, ChanColumn::CH_SID}),
                         TCaseNameFromDescription());

// ------------------------------------------------------------------ deleting

// The slots of the channel records of a kind, in record order.
std::vector<Integer> ChannelSlots(TqvCustomDataController* AChannels, Integer AKind) {
  std::vector<Integer> slots;
  for (Integer r = 0; r < AChannels->GetRecordCount(); ++r)
    if (AChannels->GetValue(r, ChanColumn::CH_GB).AsInteger() == AKind)
      slots.push_back(AChannels->GetValue(r, ChanColumn::CH_NO).AsInteger());
  return slots;
}

TEST_F(ChannelEditorWindow, DeletingATransponderDeletesItsChannelsEverywhere) {
  Open(WriteSample("sample.img"));
  TqvCustomDataController* transponders = Views().tvTPTable;
  // The first transponder of the first satellite with channels of both kinds.
  const Integer record = transponders->GetRecordIndexByFilteredIndex(0);
  const Integer id = transponders->GetValue(record, TpColumn::TpNo).AsInteger();
  std::vector<uint16_t> gone;
  for (bool tv : {true, false})
    for (uint16_t slot : Sample.OrderList(tv))
      if (Sample.Channel(slot).TransponderId == id) gone.push_back(slot);
  ASSERT_FALSE(gone.empty());
  const Integer channelsBefore = Views().tvChanTable->GetRecordCount();
  const Integer shownBefore = transponders->GetFilteredRecordCount();

  // The focus is moved through the table view's data controller, and the selection is narrowed to
  // row 0, so exactly this transponder is the selected one when TPDelClick runs.
  Form->GetTableViews().tvTPTable->GetDataController()->ChangeFocusedRecordIndex(record);
  transponders->ClearSelection();
  transponders->SelectRows(0, 0);
  BoxAnswers.push_back(IDOK);
  Form->TPDelClick(nullptr);
  ASSERT_EQ(Boxes, std::vector<String>{"Delete selected Transponder ?"});

  EXPECT_EQ(Views().tvChanTable->GetRecordCount(), channelsBefore - Integer(gone.size()));
  for (Integer kind : {0, 1})
    for (Integer slot : ChannelSlots(Views().tvChanTable, kind))
      EXPECT_EQ(std::find(gone.begin(), gone.end(), slot), gone.end()) << slot;
  // Each deleted channel's slot must read 0xFFFF as its number in the image, and no favourite
  // group of either kind may still list it.
  for (uint16_t slot : gone) EXPECT_EQ(Form->GetDBImage().SlotNumber(slot), 0xFFFF) << slot;
  for (int group = 0; group < ImageLayout::FavoriteGroupCount; ++group)
    for (bool tv : {true, false})
      for (uint16_t slot : Form->GetDBImage().FavoriteList(group, tv))
        EXPECT_EQ(std::find(gone.begin(), gone.end(), slot), gone.end()) << "group " << group;
  // Both views numbered again, the transponder view without the deleted row.
  EXPECT_EQ(ShownIntegers(Views().tvTPTable, TpColumn::No), OneToN(size_t(shownBefore - 1)));
  EXPECT_EQ(ShownIntegers(Views().tvChanTable, ChanColumn::CH_SEQ),
            OneToN(size_t(Views().tvChanTable->GetFilteredRecordCount())));
  // The transponder drop-down used by the channel view must lose the deleted transponder's item as
  // well.
  auto* choices = static_cast<TqvImageComboBoxProperties*>(
      static_cast<TqvEditRepositoryItem*>(Form->FindComponent("ICBTransponder"))->GetProperties());
  for (Integer i = 0; i < choices->GetItems()->GetCount(); ++i)
    EXPECT_NE(choices->GetItems()->GetItem(i)->GetValue().AsInteger(), id);
  EXPECT_TRUE(Form->GetModified());
}

TEST_F(ChannelEditorWindow, CancelledDeleteChangesNothing) {
  Open(WriteSample("sample.img"));
  const std::string before = ImageBytes(Form->GetDBImage());
  const Integer channels = Views().tvChanTable->GetRecordCount();
  // Rows 0 to 2 are selected, so a delete has something to remove. Both questions are cancelled,
  // and the image bytes, the record count and the modified flag must stay as they were.
  Views().tvChanTable->SelectRows(0, 2);
  BoxAnswers.push_back(IDCANCEL);
  Form->CHANDelClick(nullptr);
  BoxAnswers.push_back(IDCANCEL);
  Form->TPDelClick(nullptr);
  EXPECT_EQ(Boxes, (std::vector<String>{"Delete selected Channel ?", "Delete selected Transponder ?"}));
  EXPECT_EQ(Views().tvChanTable->GetRecordCount(), channels);
  EXPECT_TRUE(ImageBytes(Form->GetDBImage()) == before);
  EXPECT_FALSE(Form->GetModified());
}

TEST_F(ChannelEditorWindow, DeletingAChannelShownInTheFavouritesRemovesItsRows) {
  Open(WriteSample("sample.img"));
  const std::vector<uint16_t> group = Sample.FavoriteList(0, true);
  ASSERT_FALSE(group.empty());
  const uint16_t slot = group.front();
  TqvCustomDataController* channels = Views().tvChanTable;
  Integer record = -1;
  for (Integer r = 0; r < channels->GetRecordCount() && record < 0; ++r)
    if (channels->GetValue(r, ChanColumn::CH_NO).AsInteger() == slot) record = r;
  ASSERT_GE(record, 0);
  channels->ClearSelection();
  // SelectRows takes row indices, so the record is turned into its row first. The same row is
  // passed as start and end, to select this channel alone.
  channels->SelectRows(channels->GetRowIndexByRecordIndex(record, false), channels->GetRowIndexByRecordIndex(record, false));
  BoxAnswers.push_back(IDOK);
  Form->CHANDelClick(nullptr);
  std::vector<Integer> kept;
  for (uint16_t s : group)
    if (s != slot) kept.push_back(s);
  // The favourite group loses only the deleted slot, keeps the others' order and is numbered 1 to
  // n again. The TV channel rows are one fewer.
  EXPECT_EQ(ShownIntegers(Views().tvFavTV, FavColumn::Slot), kept);
  EXPECT_EQ(ShownIntegers(Views().tvFavTV, FavColumn::No), OneToN(kept.size()));
  EXPECT_EQ(ShownIntegers(channels, ChanColumn::CH_SEQ), OneToN(Sample.OrderList(true).size() - 1));
}

// Delete asks the question of the focused view's own command: the channel question on page 1 and
// the transponder question on page 0. Both are cancelled.
TEST_F(ChannelEditorInput, DeleteKeyRunsTheViewsDeleteCommand) {
  OpenShown(1);
  Click(Tables().tvChanTable, 2, ChanColumn::CH_NAME);
  BoxAnswers.push_back(IDCANCEL);
  Press(VK_DELETE);
  Form->GetPageControl()->SetActivePage(Form->GetSheet(0));
  Pump();
  Click(Tables().tvTPTable, 0, TpColumn::Frequency);
  BoxAnswers.push_back(IDCANCEL);
  Press(VK_DELETE);
  EXPECT_EQ(Boxes, (std::vector<String>{"Delete selected Channel ?", "Delete selected Transponder ?"}));
}

// ------------------------------------------------------------------ adding

TEST_F(ChannelEditorWindow, ChannelAddedInRadioModeEndsTheRadioList) {
  Open(WriteSample("sample.img"));
  Form->pnRadioClick(nullptr);
  const size_t radios = Sample.OrderList(false).size();
  Form->CHANNewClick(nullptr);
  // Adding in radio mode shows no box. The new record is the last record, the last shown row,
  // numbered radios + 1, in a radio slot and at the end of the radio order list.
  EXPECT_TRUE(Boxes.empty());
  TqvCustomDataController* channels = Views().tvChanTable;
  ASSERT_EQ(channels->GetFilteredRecordCount(), Integer(radios + 1));
  const Integer record = channels->GetRecordIndexByFilteredIndex(Integer(radios));
  EXPECT_EQ(record, channels->GetRecordCount() - 1);
  EXPECT_EQ(channels->GetValue(record, ChanColumn::CH_SEQ).AsInteger(), Integer(radios + 1));
  const Integer slot = channels->GetValue(record, ChanColumn::CH_NO).AsInteger();
  EXPECT_GE(slot, ImageLayout::FirstRadioSlot);
  EXPECT_EQ(Form->GetDBImage().OrderList(false).back(), slot);
  EXPECT_EQ(channels->GetFocusedRecordIndex(), record);
  // The new row is focused with editing on and the name column focused, so typing can go straight
  // into the name.
  EXPECT_TRUE(Form->GetTableViews().tvChanTable->GetOptionsData()->GetEditing());
  EXPECT_EQ(Form->GetTableViews().tvChanTable->GetController()->GetFocusedItem(),
            Form->GetTableViews().tvChanTable->GetColumn(ChanColumn::CH_NAME));
}

// A channel added after a delete never takes a live channel's place in the order list, and the
// saved image lists every live channel once.
TEST_F(ChannelEditorWindow, ChannelAddedAfterADeleteKeepsEveryLiveChannel) {
  const String file = WriteSample("sample.img");
  Open(file);
  TqvCustomDataController* channels = Views().tvChanTable;
  channels->ClearSelection();
  // Row 1 is deleted and a channel added right after. Every live TV slot must still appear in the
  // image's TV order list.
  channels->SelectRows(1, 1);
  BoxAnswers.push_back(IDOK);
  Form->CHANDelClick(nullptr);
  Form->CHANNewClick(nullptr);
  const std::vector<Integer> live = ChannelSlots(channels, 0);
  for (Integer slot : live) {
    const std::vector<uint16_t> listed = Form->GetDBImage().OrderList(true);
    EXPECT_NE(std::find(listed.begin(), listed.end(), slot), listed.end()) << "slot " << slot << " listed";
  }
  Form->mnSaveClick(nullptr);
  TDBImage saved;
  ASSERT_TRUE(ReadImageFile(file, saved));
  std::vector<Integer> listed;
  for (uint16_t slot : saved.OrderList(true)) listed.push_back(slot);
  // The saved TV order list must equal the live slots in record order: every live channel listed
  // exactly once, with no freed slot left behind.
  EXPECT_EQ(listed, live);
}

TEST_F(ChannelEditorWindow, TransponderAddedForTheFocusedSatelliteCanBeChosenAtOnce) {
  Open(WriteSample("sample.img"));
  TqvCustomDataController* transponders = Views().tvTPTable;
  const Integer shown = transponders->GetFilteredRecordCount();
  // After Open the first satellite is focused, so the new transponder belongs to it and is
  // numbered one past the rows that were shown.
  Form->TPNewClick(nullptr);
  EXPECT_TRUE(Boxes.empty());
  ASSERT_EQ(transponders->GetFilteredRecordCount(), shown + 1);
  const Integer record = transponders->GetRecordCount() - 1;
  EXPECT_EQ(transponders->GetValue(record, TpColumn::No).AsInteger(), shown + 1);
  EXPECT_EQ(VarToStr(transponders->GetValue(record, TpColumn::SatNumber)), IntToStr(Sample.Satellites().front().Id));
  const Integer id = transponders->GetValue(record, TpColumn::TpNo).AsInteger();
  EXPECT_EQ(transponders->GetFocusedRecordIndex(), record);
  TqvGridTableView* view = Form->GetTableViews().tvTPTable;
  EXPECT_TRUE(view->GetOptionsSelection()->GetCellSelect());
  EXPECT_EQ(view->GetController()->GetFocusedItem(), view->GetColumn(TpColumn::Frequency));
  auto* choices = static_cast<TqvImageComboBoxProperties*>(
      static_cast<TqvEditRepositoryItem*>(Form->FindComponent("ICBTransponder"))->GetProperties());
  // The new id must be the last item of the transponder drop-down, ready to be chosen in the
  // channel view at once.
  EXPECT_EQ(choices->GetItems()->GetItem(choices->GetItems()->GetCount() - 1)->GetValue().AsInteger(), id);
}

// Wherever the view's sorting puts a new record, it is the focused row, in sight, with the
// command's column focused: what the user types next goes into it and into no other record.
struct TSortedAddCase {
  const char* Name;
  bool Channels;      // Channel Add, else Transponder Add
  bool Radio;         // the channel view shows the radio channels
  Integer Satellite;  // the satellite row clicked first: its transponders are shown
  Integer SortColumn;
  TqvDataSortOrder Order;
  const char* Typed;
};

class SortedAdd : public ChannelEditorInput, public ::testing::WithParamInterface<TSortedAddCase> {
 protected:
  // The row lies wholly among the rows the view shows.
  static bool InSight(TqvGridTableView* AView, Integer ARow) {
    TqvCustomGridTableController* controller = AView->GetController();
    const Integer top = controller->GetTopRecordIndex();
    return ARow >= top && ARow < top + AView->GetViewInfo()->GetRecordsViewInfo()->GetFullyVisibleCount();
  }
};

TEST_P(SortedAdd, FocusesTheNewRecordAndTypingGoesIntoIt) {
  const TSortedAddCase& c = GetParam();
  OpenShown(c.Channels ? 1 : 0);
  if (c.Radio) Form->pnRadioClick(nullptr);
  if (!c.Channels) Click(Tables().tvSATTable, c.Satellite, SatColumn::Name);
  TqvGridTableView* view = c.Channels ? Tables().tvChanTable : Tables().tvTPTable;
  TqvCustomDataController* data = view->GetDataController();
  // A click on row 0 puts the focus in the view before the sort, and the pump lets the view lay
  // out the sorted rows.
  Click(view, 0, RowNumberColumn);
  view->GetColumn(c.SortColumn)->SetSortOrder(c.Order);
  Pump();

  Item(c.Channels ? "CHANNew" : "TPNew")->Click();
  Pump();
  // The command appends, so the new record is the last record whatever row the sort shows it at.
  const Integer added = data->GetRecordCount() - 1;
  const Integer row = data->GetRowIndexByRecordIndex(added, false);
  // Without this, a case whose sort left the new record as the last row would not test the focus
  // move at all.
  ASSERT_NE(row, data->GetFilteredRecordCount() - 1) << "the sorting puts the new record before the last row";
  EXPECT_EQ(data->GetFocusedRecordIndex(), added);
  EXPECT_TRUE(InSight(view, row)) << "row " << row;
  TqvGridColumn* column = view->GetColumn(c.Channels ? ChanColumn::CH_NAME : TpColumn::Frequency);
  EXPECT_EQ(view->GetController()->GetFocusedItem(), column);
  if (c.Channels) {
    EXPECT_TRUE(view->GetOptionsData()->GetEditing());
  } else {
    EXPECT_TRUE(view->GetOptionsSelection()->GetCellSelect());
    // Editing ends with the move to the new row; a double-click on the focused row allows it.
    DoubleClick(view, data->GetFocusedRowIndex(), TpColumn::Frequency);
  }
  Type(c.Typed);
  Press(VK_RETURN);
  // Ctrl+S saves. The file must hold the typed value in the new record, and ExpectChannelSlotsAsIn
  // or ExpectTranspondersAsIn checks that the sample's other entries are unchanged.
  Press('S', ksCtrl);

  TDBImage saved;
  ASSERT_TRUE(ReadImageFile(Form->GetSourceName(), saved));
  if (c.Channels) {
    const uint16_t slot = uint16_t(data->GetValue(added, ChanColumn::CH_NO).AsInteger());
    EXPECT_EQ(saved.Channel(slot).Name, c.Typed);
    EXPECT_NE(saved.SlotNumber(slot), 0xFFFF);
    ExpectChannelSlotsAsIn(Sample, saved);
  } else {
    const uint16_t id = uint16_t(data->GetValue(added, TpColumn::TpNo).AsInteger());
    ExpectTranspondersAsIn(Sample, saved);
    bool found = false;
    for (const auto& [index, tp] : saved.Transponders())
      if (tp.Id == id) found = tp.Frequency == uint32_t(StrToInt(c.Typed));
    EXPECT_TRUE(found) << "the new transponder is saved with the typed frequency";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Views, SortedAdd,
    ::testing::Values(
        // The new channel's satellite sorts it among the first satellite's, far below the top rows.
        TSortedAddCase{"ChannelsBySatellite", true, false, 0, ChanColumn::CH_SATNO, soAscending, "Newcomer"},
        TSortedAddCase{"RadioChannelsByName", true, true, 0, ChanColumn::CH_NAME, soAscending, "Newcomer"},
        TSortedAddCase{"TranspondersByFrequency", false, false, 0, TpColumn::Frequency, soAscending, "12345"},
        TSortedAddCase{"AnotherSatellitesTranspondersBySymbolRate", false, false, 2, TpColumn::SymbolRate,
                       soAscending, "12345"}),
    TCaseNameFromDescription());

struct TLimitCase {
  const char* Name;
  void (*Prepare)(TfrmChannelEdit* Form);
  // A pointer to the command handler, called as (Form->*Command)(nullptr) after Prepare.
  void (TfrmChannelEdit::*Command)(TObject*);
  const char* Message;
};

// Every transponder entry whose first 16-bit word reads 0xFFFF is set to 0, so no entry reads
// 0xFFFF any more. TPNewClick must then answer "No free transponder entry is left in the image."
void FillTransponderTable(TfrmChannelEdit* Form) {
  for (Integer i = 0; i < ImageLayout::TransponderCount; ++i)
    if (Form->GetDBImage().U16(TDBImage::TransponderOffset(i)) == 0xFFFF)
      Form->GetDBImage().SetU16(TDBImage::TransponderOffset(i), 0);
}
// Writes each TV slot's own index into its Number field, for every slot below FirstRadioSlot, so
// that Channel Add finds no free TV slot.
void FillTVSlots(TfrmChannelEdit* Form) {
  for (Integer slot = 0; slot < ImageLayout::FirstRadioSlot; ++slot)
    Form->GetDBImage().SetU16(TDBImage::SlotOffset(slot) + ImageLayout::Slot::Number, uint16_t(slot));
}
// Appends records with TpNo 0 until the view holds TransponderCount of them, inside one update
// scope. The view reaches its count limit while the image is unchanged.
void AddTransponderRows(TfrmChannelEdit* Form) {
  TqvCustomDataController* tp = Form->GetViewData().tvTPTable;
  TUpdateScope bracket(tp);
  while (tp->GetRecordCount() < ImageLayout::TransponderCount) tp->SetValue(tp->AppendRecord(), TpColumn::TpNo, 0);
}
// Appends empty channel records until the view holds SlotCount, so Channel Add meets its count
// limit before looking at the image.
void AddChannelRows(TfrmChannelEdit* Form) {
  TqvCustomDataController* ch = Form->GetViewData().tvChanTable;
  TUpdateScope bracket(ch);
  while (ch->GetRecordCount() < ImageLayout::SlotCount) ch->AppendRecord();
}
// Leaves no satellite row, so Transponder Add has no satellite to add for.
void EmptySatelliteView(TfrmChannelEdit* Form) { Form->GetViewData().tvSATTable->SetRecordCount(0); }

class AddLimits : public ChannelEditorWindow, public ::testing::WithParamInterface<TLimitCase> {};

TEST_P(AddLimits, RefuseWithAMessageAndChangeNothing) {
  Open(WriteSample("sample.img"));
  GetParam().Prepare(Form);
  // The image bytes and record counts are taken after Prepare, so the checks measure only what the
  // refused command changed.
  const std::string image = ImageBytes(Form->GetDBImage());
  const Integer transponders = Views().tvTPTable->GetRecordCount();
  const Integer channels = Views().tvChanTable->GetRecordCount();
  (Form->*GetParam().Command)(nullptr);
  EXPECT_EQ(Boxes, std::vector<String>{GetParam().Message});
  EXPECT_TRUE(ImageBytes(Form->GetDBImage()) == image);
  EXPECT_EQ(Views().tvTPTable->GetRecordCount(), transponders);
  EXPECT_EQ(Views().tvChanTable->GetRecordCount(), channels);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddLimits,
    ::testing::Values(
        TLimitCase{"FourThousandTransponders", &AddTransponderRows, &TfrmChannelEdit::TPNewClick,
                   "Out of Max Transponder Count (4000)"},
        TLimitCase{"NoFreeTransponderEntry", &FillTransponderTable, &TfrmChannelEdit::TPNewClick,
                   "No free transponder entry is left in the image."},
        TLimitCase{"NoSatellite", &EmptySatelliteView, &TfrmChannelEdit::TPNewClick, "Select a satellite first."},
        TLimitCase{"TenThousandChannels", &AddChannelRows, &TfrmChannelEdit::CHANNewClick,
                   "Out of Max Channel Count (limit 10000)"},
        TLimitCase{"AllTVSlotsTaken", &FillTVSlots, &TfrmChannelEdit::CHANNewClick,
                   "No free channel slot is left in the image."}),
    TCaseNameFromDescription());

// ------------------------------------------------------------------ reordering

struct TDropCase {
  const char* Name;
  Integer LastCut, Target, Moved, Remaining;
  Integer Expected;
};

class DropTargets : public ::testing::TestWithParam<TDropCase> {};

// Reading the expected values: ThreeRowsDown cuts three rows ending at row 3, the target 7 becomes
// row 4 among the seven left, and landing after it gives 5. Upward moves land at the target
// itself, as OneRowUp gives 2, and a target of −1 stays −1.
TEST_P(DropTargets, DownLandsAfterAndUpBeforeTheTarget) {
  const TDropCase& c = GetParam();
  EXPECT_EQ(TfrmChannelEdit::DropIndex(c.LastCut, c.Target, c.Moved, c.Remaining), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DropTargets,
                         ::testing::Values(TDropCase{"OneRowDown", 1, 4, 1, 9, 4},
                                           TDropCase{"ThreeRowsDown", 3, 7, 3, 7, 5},
                                           TDropCase{"OneRowUp", 6, 2, 1, 9, 2},
                                           TDropCase{"BlockUp", 8, 0, 2, 8, 0},
                                           TDropCase{"PastTheEnd", 0, 9, 1, 9, 9},
                                           TDropCase{"NoTarget", 0, -1, 1, 9, -1}),
                         TCaseNameFromDescription());

TEST_F(ChannelEditorInput, DraggedChannelsLandAtTheDropRowAndReachTheSavedOrder) {
  OpenShown(1);
  TqvGridTableView* view = Tables().tvChanTable;
  TqvCustomDataController* channels = Views().tvChanTable;
  const std::vector<Integer> before = ChannelSlots(channels, 0);
  // Rows 1 and 2 are selected, with row 1 focused, as the rows to drag.
  channels->ChangeFocusedRecordIndex(1);
  channels->ClearSelection();
  channels->SelectRows(1, 2);
  // Over a data cell of another row the drop is accepted; over the focused row it is not.
  bool accept = false;
  const TPoint target = view->GetSite()->ScreenToClient(CellPoint(view, 4, ChanColumn::CH_NAME));
  // A drag from the same site over row 4 is accepted. Over the focused row, or from the
  // transponder view's site, it is refused.
  Form->tvChanTableDragOver(view->GetSite(), view->GetSite(), target.X, target.Y, dsDragMove, accept);
  EXPECT_TRUE(accept);
  const TPoint focused = view->GetSite()->ScreenToClient(CellPoint(view, 1, ChanColumn::CH_NAME));
  Form->tvChanTableDragOver(view->GetSite(), view->GetSite(), focused.X, focused.Y, dsDragMove, accept);
  EXPECT_FALSE(accept);
  Form->tvChanTableDragOver(view->GetSite(), Form->GetTableViews().tvTPTable->GetSite(), target.X, target.Y,
                            dsDragMove, accept);
  EXPECT_FALSE(accept) << "a drag from another view";

  // Dropping rows 1–2 on row 4: the last cut is 2, the target 4 becomes row 2 of what remains, and
  // the block goes after it at 3, giving before[0], before[3], before[4], before[1], before[2],
  // before[5].
  Form->tvChanTableDragDrop(view->GetSite(), view->GetSite(), target.X, target.Y);
  const std::vector<Integer> expected = {before[0], before[3], before[4], before[1], before[2], before[5]};
  std::vector<Integer> after = ChannelSlots(channels, 0);
  after.resize(expected.size());
  EXPECT_EQ(after, expected);
  EXPECT_EQ(ShownIntegers(channels, ChanColumn::CH_SEQ), OneToN(before.size()));
  // Record 4, the second moved row, keeps the focus. CH_SEQ is numbered again, the form is
  // modified, and the saved order list begins with the same six slots.
  EXPECT_EQ(channels->GetFocusedRecordIndex(), 4);
  EXPECT_TRUE(Form->GetModified());

  Form->mnSaveClick(nullptr);
  TDBImage saved;
  ASSERT_TRUE(ReadImageFile(Form->GetSourceName(), saved));
  const std::vector<uint16_t> list = saved.OrderList(true);
  std::vector<Integer> order(list.begin(), list.begin() + 6);
  EXPECT_EQ(order, expected);
}

// A channel dragged down by the mouse: the rows passed over lose the highlight again, so that
// what shows highlighted when the button is released is the channel that moves and its target.
TEST_F(ChannelEditorInput, AChannelDraggedDownHighlightsOnlyWhatMoves) {
  OpenShown(1);
  TqvGridTableView* view = Tables().tvChanTable;
  TqvCustomDataController* channels = Views().tvChanTable;
  const std::vector<Integer> before = ChannelSlots(channels, 0);
  std::vector<TPoint> path, probes;
  // For rows 0 to 8, the mouse path runs over the name cells of rows 0–3, and probes sit 70 pixels
  // right of each satellite cell's point, where the cell shows its background.
  for (Integer row = 0; row <= 8; ++row) {
    const TPoint name = CellPoint(view, row, ChanColumn::CH_NAME);
    const TPoint satellite = CellPoint(view, row, ChanColumn::CH_SATNO);
    if (row <= 3) path.push_back(name);
    // Beside the satellite's name, where the cell shows its background.
    probes.push_back(view->GetSite()->ScreenToClient({satellite.X + 70, satellite.Y}));
  }
  // Two small moves, 3 and 6 pixels below row 0's point, follow the press so that it becomes a
  // drag before the mouse leaves row 0.
  path.insert(path.begin() + 1, {{path[0].X, path[0].Y + 3}, {path[0].X, path[0].Y + 6}});
  auto shade = [&](Integer ARow) { return ControlPixelOf(view->GetSite(), probes[size_t(ARow)]); };
  // Row 8 is never touched by the drag, so its shade is the plain background that the passed-over
  // rows must return to.
  const TRgb plain = shade(8);

  ASSERT_TRUE(PressAndMoveAlong(path)) << "the press became a drag";
  const TRgb highlighted = shade(0);
  EXPECT_NE(highlighted, plain) << "the dragged channel";
  EXPECT_EQ(shade(1), plain) << "passed over";
  EXPECT_EQ(shade(2), plain) << "passed over";
  EXPECT_EQ(shade(3), highlighted) << "under the mouse";
  Up();

  // Row 0 dropped on row 3 lands after it: before[1], before[2], before[3], before[0], before[4].
  // The moved channel, now row 3, is focused and the only selected row, and no drag highlight
  // remains.
  const std::vector<Integer> expected = {before[1], before[2], before[3], before[0], before[4]};
  std::vector<Integer> after = ChannelSlots(channels, 0);
  after.resize(expected.size());
  EXPECT_EQ(after, expected);
  ASSERT_EQ(view->GetController()->GetSelectedRecordCount(), 1);
  EXPECT_EQ(channels->GetFocusedRowIndex(), 3);
  EXPECT_TRUE(channels->IsRowSelected(3));
  EXPECT_EQ(view->GetController()->GetDragHighlightedRecord(), nullptr);
}

TEST_F(ChannelEditorInput, SortedChannelViewRefusesDrops) {
  OpenShown(1);
  TqvGridTableView* view = Tables().tvChanTable;
  // With a sort order on a column, the drop over row 3 must be refused even though accept starts
  // as true.
  view->GetColumn(ChanColumn::CH_NAME)->SetSortOrder(soAscending);
  Views().tvChanTable->ChangeFocusedRecordIndex(0);
  const TPoint target = view->GetSite()->ScreenToClient(CellPoint(view, 3, ChanColumn::CH_NAME));
  bool accept = true;
  Form->tvChanTableDragOver(view->GetSite(), view->GetSite(), target.X, target.Y, dsDragMove, accept);
  EXPECT_FALSE(accept);
}

}  // namespace

namespace {

// The indicator beside the satellite view's rows shows its arrow beside the focused row only,
// once the load or a click focused it.
TEST_F(ChannelEditorInput, FocusedRowShowsTheIndicatorArrow) {
  OpenShown(0);
  TqvGridTableView* satellites = Tables().tvSATTable;
  // For each record, the indicator bounds are shrunk by one pixel on every side, and a row counts
  // as showing the arrow when that area holds black ink on the button face colour.
  auto arrowRows = [satellites] {
    std::vector<Integer> rows;
    for (Integer i = 0; i < satellites->GetViewData()->GetRecordCount(); ++i) {
      TqvCustomGridRecord* record = satellites->GetViewData()->GetRecord(i);
      const TRect r = satellites->GetViewInfo()->GetIndicatorViewInfo()->GetRowItemBounds(record);
      const TRect inside{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
      if (ControlShowsInk(satellites->GetSite(), inside, clBlack, clBtnFace)) rows.push_back(i);
    }
    return rows;
  };
  EXPECT_EQ(arrowRows(), std::vector<Integer>{0}) << "after the load";
  // Clicking row 2 and then row 1 checks that the arrow follows the focus and that each earlier
  // row loses it.
  for (Integer row : {2, 1}) {
    Click(satellites, row, SatColumn::Name);
    EXPECT_EQ(arrowRows(), std::vector<Integer>{row}) << "after a click";
  }
}

}  // namespace
