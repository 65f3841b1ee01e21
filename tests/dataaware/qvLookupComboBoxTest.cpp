// The lookup DB grid and the lookup combo box over the channel table: columns by field name,
// default captions and widths, the record-number scroll bar, key fields and texts, the grid-mode
// cache, lookup-field binding, circular links, registration and the filter builder's editor.
#include "dataaware/qvDBLookupComboBox.h"
#include "dataaware/qvEditDBRegisteredRepositoryItems.h"
#include "grid/qvFilterControlUtils.h"
#include "tests/dataaware/qvDBTestSupport.h"
#include "tests/editors/qvExtEditorsTestSupport.h"
#include "tests/editors/qvTextEditTestSupport.h"
#include "support/CaseNames.h"
#include "support/ListItemShown.h"

namespace qvLookupComboBoxTests {

// The in-memory database of the dataset tests, held by a fixture of the editor tests.
class TChannelData : public TqvDBTest {
  // Overrides TestBody with nothing so the database fixture can be held as the plain member Data
  // and used only for its tables, never run as a test of its own.
  void TestBody() override {}
};

// The channel table (Id, Name, Freq ...), a list of genres keyed by two fields, and a table of
// programmes whose Genre is a lookup field showing the genre's Title.
class LookupComboBoxTest : public TTextEditTest {
 protected:
  // The base set-up runs first; the extra tables are created before the channel table is opened,
  // and each test starts with a fresh Props that has no owner and is released in TearDown.
  void SetUp() override {
    TTextEditTest::SetUp();
    // Twelve channels; the tests below read their names as Ch1 .. Ch12 by Id, so key 3 shows
    // "Ch3".
    Data.CreateChannels(12);
    // Genres are keyed by two fields, so Id alone is not unique: Id 1 has both News (Part 1) and
    // Weather (Part 2), while Sport is the only row with Id 2.
    Data.Db->ExecSQL("CREATE TABLE Genres (Id INTEGER, Part INTEGER, Title VARCHAR(20), PRIMARY KEY (Id, Part))");
    Data.Db->ExecSQL("INSERT INTO Genres VALUES (1, 1, 'News'), (1, 2, 'Weather'), (2, 1, 'Sport')");
    Data.Db->ExecSQL("CREATE TABLE Programmes (Id INTEGER PRIMARY KEY, GenreId INTEGER, Name VARCHAR(20))");
    // Programme 1 points at genre 2 and programme 2 at genre 1, so through the lookup below they
    // show Sport and News.
    Data.Db->ExecSQL("INSERT INTO Programmes VALUES (1, 2, 'Match'), (2, 1, 'Headlines')");
    Data.Table->Open();
    Props = TOwned<TqvLookupComboBoxProperties>(New<TqvLookupComboBoxProperties>(nullptr));
  }
  void TearDown() override {
    // Props goes before Provider because Bind may have made Provider its default-values provider;
    // both are gone before the base tear-down.
    Props.reset();
    Provider.reset();
    TTextEditTest::TearDown();
  }
  // The channel list: key Id, columns Name and Freq.
  void UseChannels(TqvLookupComboBoxProperties* AProperties) {
    AProperties->SetListSource(Data.Source);
    AProperties->SetKeyFieldNames("Id");
    // Name comes first in the list, and it is the text the tests expect for a key, e.g. key 3
    // gives "Ch3"; Freq is only a second column.
    AProperties->SetListFieldNames("Name;Freq");
  }
  // Programmes with the lookup field Genre (GenreId -> Genres.Id, Title), opened.
  TField* MakeProgrammes() {
    // Programmes and its fields are owned by Data.Owner, so the test never frees them; each data
    // column gets a field created by hand, Name as a string and the other two as integers, beside
    // the lookup field added below.
    Programmes = New<TSQLiteTable>(Data.Owner.get());
    Programmes->SetDatabase(Data.Db);
    Programmes->SetTableName("Programmes");
    for (const char* name : {"Id", "GenreId", "Name"}) {
      TField* f = String(name) == "Name" ? static_cast<TField*>(New<TStringField>(Data.Owner.get()))
                                         : static_cast<TField*>(New<TIntegerField>(Data.Owner.get()));
      f->SetFieldName(name);
      f->SetDataSet(Programmes);
    }
    // Only Part 1 rows are read, so each Id has one title: 1 gives News, 2 gives Sport.
    Genres = Data.MakeQuery("SELECT * FROM Genres WHERE Part = 1");
    auto* genre = New<TStringField>(Data.Owner.get());
    genre->SetFieldName("Genre");
    // A lookup field: a programme's GenreId is matched against Genres.Id and the field shows that
    // genre's Title.
    genre->SetFieldKind(fkLookup);
    genre->SetKeyFields("GenreId");
    genre->SetLookupDataSet(Genres);
    genre->SetLookupKeyFields("Id");
    genre->SetLookupResultField("Title");
    genre->SetDataSet(Programmes);
    // Opened only after every field, the lookup one included, is attached to the table.
    Programmes->Open();
    return genre;
  }
  // The properties edit AField, as an editor of a dataset view would.
  void Bind(TqvCustomEditProperties* AProperties, TField* AField) {
    // Any earlier provider is replaced; Changed at the end is the call that makes the properties
    // take up the field, and it is also where a refused field throws.
    Provider = TOwned<TqvCustomDBEditDefaultValuesProvider>(New<TqvCustomDBEditDefaultValuesProvider>(nullptr));
    Provider->SetField(AField);
    AProperties->SetDefaultValuesProvider(Provider.get());
    AProperties->Changed();
  }
  // A Null value reads as the word Null, so it stays apart from an empty text in expectations and
  // failure messages.
  static String Text(const Variant& AValue) { return VarIsNull(AValue) ? String("Null") : VarToStr(AValue); }

  TChannelData Data;
  TOwned<TqvLookupComboBoxProperties> Props;
  TOwned<TqvCustomDBEditDefaultValuesProvider> Provider;
  // Both stay null until MakeProgrammes creates them.
  TSQLiteTable* Programmes = nullptr;
  TSQLiteQuery* Genres = nullptr;
};

// -- Lookup DB grid

class LookupDBGridTest : public LookupComboBoxTest {
 protected:
  // The list grid of a fresh lookup combo is taken out of its popup: put on the test form, given
  // bounds and fed the channel source directly, then the form is shown so the grid lays itself
  // out.
  void SetUp() override {
    LookupComboBoxTest::SetUp();
    FCombo = NewTextEdit<TqvLookupComboBox>();
    Grid = FCombo->GetProperties()->GetListGrid();
    Grid->SetParent(FormOf());
    Grid->SetBounds(10, 40, 300, 200);
    Grid->SetDataSource(Data.Source);
    ShowForm();
  }
  // The screen's first custom form, cast to a form; the grid is parented on it.
  TForm* FormOf() { return As<TForm>(Screen->GetCustomForm(0)); }
  TqvLookupComboBox* Combo() const { return FCombo; }
  TqvLookupDBGrid* Grid = nullptr;
  TqvLookupComboBox* FCombo = nullptr;
};

// Columns follow the order of the semicolon list; lookup by field name ignores case ("FREQ" finds
// Freq), an unknown name gives null, and a new list replaces the columns instead of adding to
// them.
TEST_F(LookupDBGridTest, ColumnsByFieldNamesInOrder) {
  Grid->SetColumnsFieldNames("Name;Freq");
  ASSERT_EQ(Grid->GetColumns()->GetCount(), 2);
  EXPECT_EQ(Grid->GetColumns()->GetItem(0)->GetFieldName(), "Name");
  EXPECT_EQ(Grid->GetColumns()->GetItem(1)->GetField(), Data.Field("Freq"));
  EXPECT_EQ(Grid->GetColumns()->ColumnByFieldName("FREQ"), Grid->GetColumns()->GetItem(1));
  EXPECT_EQ(Grid->GetColumns()->ColumnByFieldName("Price"), nullptr);
  Grid->SetColumnsFieldNames("Id");
  EXPECT_EQ(Grid->GetColumns()->GetCount(), 1);
}

// One sorting case: Name labels the case, the two flags go to the grid's options, and Names is the
// row order expected after an ascending sort on Name.
struct TSortCase {
  const char* Name;
  bool AnsiSort;
  bool CaseInsensitive;
  std::vector<String> Names;
};

// Sorted by name the list compares ordinally by default, so upper case comes before lower case;
// the case-insensitive option, with or without the locale's order, puts "arte" among the A's.
class LookupDBGridSorting : public LookupDBGridTest, public ::testing::WithParamInterface<TSortCase> {};

TEST_P(LookupDBGridSorting, FollowsTheSortOptions) {
  const TSortCase& c = GetParam();
  // Four channels are left and renamed by SQL, past the open dataset, so the table is closed and
  // opened again to read them.
  Data.Db->ExecSQL("DELETE FROM Channels WHERE Id > 4");
  Data.Db->ExecSQL(
      "UPDATE Channels SET Name = CASE Id WHEN 1 THEN 'Das Erste' WHEN 2 THEN 'ZDF' WHEN 3 THEN 'arte' "
      "ELSE '3sat' END");
  Data.Table->Close();
  Data.Table->Open();
  Grid->SetColumnsFieldNames("Name");
  Grid->GetOptions()->SetAnsiSort(c.AnsiSort);
  Grid->GetOptions()->SetCaseInsensitive(c.CaseInsensitive);
  Grid->GetColumns()->GetItem(0)->SetSortOrder(soAscending);
  // Texts are read row by row through the data controller, so they come out in the grid's sorted
  // order rather than the dataset's.
  TqvCustomDataController* controller = Grid->GetDataController();
  std::vector<String> names;
  for (Integer row = 0; row < controller->GetRowCount(); ++row)
    names.push_back(controller->GetRowDisplayText(controller->GetRowInfo(row), 0));
  EXPECT_EQ(names, c.Names);
}

// Ordinally "3sat" < "Das Erste" < "ZDF" < "arte" because the digit 3 sorts before capitals and
// capitals before small letters; without case, "arte" moves in front of "Das Erste".
INSTANTIATE_TEST_SUITE_P(
    Options, LookupDBGridSorting,
    ::testing::Values(TSortCase{"Ordinal", false, false, {"3sat", "Das Erste", "ZDF", "arte"}},
                      TSortCase{"CaseInsensitive", false, true, {"3sat", "arte", "Das Erste", "ZDF"}},
                      TSortCase{"LocaleCaseInsensitive", true, true, {"3sat", "arte", "Das Erste", "ZDF"}}),
    TCaseNameFromDescription());

// FieldName may name no field of the table ("Nope"); DisplayWidth counts digits; an empty Caption
// keeps the default caption, the field name.
struct TWidthCase {
  const char* Name;
  const char* FieldName;
  Integer DisplayWidth;
  bool ShowHeader;
  const char* Caption;
};

class LookupDBGridWidths : public LookupDBGridTest, public ::testing::WithParamInterface<TWidthCase> {};

TEST_P(LookupDBGridWidths, DefaultCaptionAndWidthComeFromTheField) {
  const TWidthCase& c = GetParam();
  // Set before the columns exist, so the default width is worked out with the header option
  // already in force.
  Grid->GetOptions()->SetShowHeader(c.ShowHeader);
  TField* field = Data.Table->FindField(c.FieldName);
  // An unknown field gets no display width; its column falls back to 64 pixels.
  if (field) field->SetDisplayWidth(c.DisplayWidth);
  Grid->SetColumnsFieldNames(c.FieldName);
  TqvLookupDBGridColumn* column = Grid->GetColumns()->GetItem(0);
  if (std::string(c.Caption).size() > 0) column->SetCaption(c.Caption);
  EXPECT_EQ(column->GetCaption(), std::string(c.Caption).empty() ? String(c.FieldName) : String(c.Caption));
  TqvCanvas* canvas = Grid->GetViewInfo()->GetCanvas();
  // The canvas takes the grid's font so the digit width measured here is the one the grid uses.
  canvas->SetFont(Grid->GetFont());
  // Width is the digit width times the display width plus 4; with a 7 pixel digit and 10 digits
  // that is 74. A shown header may widen it to the caption, and no column goes below 20: Freq at
  // one 7 pixel digit gives 11, raised to 20.
  Integer expected = field ? canvas->TextWidth("0") * c.DisplayWidth + 4 : 64;
  if (field && c.ShowHeader)
    expected = std::max(expected, Grid->GetLookAndFeelPainter()->GetHeaderWidthForText(
                                      canvas, qvAllBorders, column->GetCaption(), Grid->GetFont()));
  EXPECT_EQ(column->GetWidth(), std::max(expected, 20));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LookupDBGridWidths,
    ::testing::Values(TWidthCase{"UnknownFieldShowsItsNameAt64", "Nope", 0, true, ""},
                      TWidthCase{"TenDigitsWithoutHeader", "Name", 10, false, ""},
                      TWidthCase{"TenDigitsWithAShortHeader", "Name", 10, true, ""},
                      TWidthCase{"ALongHeaderWins", "Name", 2, true, "A caption longer than two digits"},
                      TWidthCase{"NeverBelowTheMinimum", "Freq", 1, false, ""}),
    TCaseNameFromDescription());

// Tries font sizes 6 to 19 until a size has a 7 pixel digit, then checks 7 × 10 + 4 = 74; the
// canvas font is set again after each size change so the measuring follows the grid.
TEST_F(LookupDBGridTest, ATenDigitFieldInASevenPixelDigitFontIs74Wide) {
  Grid->GetOptions()->SetShowHeader(false);
  Data.Field("Name")->SetDisplayWidth(10);
  Grid->SetColumnsFieldNames("Name");
  TqvCanvas* canvas = Grid->GetViewInfo()->GetCanvas();
  for (Integer size = 6; size < 20; ++size) {
    Grid->GetFont()->SetSize(size);
    canvas->SetFont(Grid->GetFont());
    if (canvas->TextWidth("0") == 7) {
      EXPECT_EQ(Grid->GetColumns()->GetItem(0)->GetWidth(), 74);
      return;
    }
  }
  GTEST_SKIP() << "no size of the test font has a 7 pixel digit";
}

TEST_F(LookupDBGridTest, GridModeScrollBarRunsOverRecordNumbers) {
  // Ids 13 to 1000 are added to the twelve channels, 1000 records in all; Refresh makes the open
  // table see them.
  Data.Db->ExecSQL("WITH RECURSIVE n(i) AS (SELECT 13 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                   "INSERT INTO Channels (Id, Name, Freq) SELECT i, 'Ch' || i, i FROM n");
  Data.Table->Refresh();
  Combo()->GetProperties()->SetGridMode(true);
  Grid->SetColumnsFieldNames("Name");
  // From the first record, RecNo 1, the scroll bar starts at position 0.
  Data.Table->First();
  // Sized for ten rows; Pump lets the grid lay out before its visible count is read.
  Grid->SetHeight(Grid->GetPopupHeight(10));
  Pump();
  ASSERT_EQ(Grid->GetViewInfo()->GetVisibleCount(), 10);
  TqvControlScrollBar* bar = Grid->GetVScrollBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetData().Min, 0);
  EXPECT_EQ(bar->GetData().Max, 1008);
  EXPECT_EQ(bar->GetData().PageSize, 10);
  EXPECT_EQ(bar->GetData().Position, 0);
  Integer pos = 500;
  // A thumb drag (scTrack) moves no record; only the final scPosition does, and position 500 lands
  // on RecNo 501 because positions start at 0 and record numbers at 1.
  bar->OnScroll(bar, scTrack, pos);
  EXPECT_EQ(Data.Table->GetRecNo(), 1) << "dragging the thumb does nothing";
  // OnScroll takes the position by reference, so it is set again before the second call; the call
  // leaves it at 500.
  pos = 500;
  bar->OnScroll(bar, scPosition, pos);
  EXPECT_EQ(Data.Table->GetRecNo(), 501);
  EXPECT_EQ(pos, 500);
}

// -- Lookup combo box: keys and texts

TEST_F(LookupComboBoxTest, TextsOfKeysAndKeysOfTexts) {
  UseChannels(Props.get());
  EXPECT_EQ(Props->GetListFieldNames(), "Name;Freq");
  EXPECT_EQ(Props->GetDisplayTextByKey(3), "Ch3");
  // A key that is not in the list, or that does not convert to the key field's type, gives an
  // empty text.
  EXPECT_EQ(Props->GetDisplayTextByKey(99), "");
  EXPECT_EQ(Props->GetDisplayTextByKey(String("not a number")), "") << "a key that does not convert is no key";
  // Id is the key but not one of Name;Freq, so the key is not shown; listing Id among the fields
  // changes that.
  EXPECT_FALSE(Props->IsKeyFieldDisplayed());
  Props->SetListFieldNames("Id;Name");
  EXPECT_TRUE(Props->IsKeyFieldDisplayed());
  EXPECT_EQ(Props->GetEditValueSource(false), evsText);
}

// With keys Id;Part the empty key is an array of two Nulls; an unknown text ("Cinema") converts to
// that empty key, while "Weather" gives (1, 2), the only row with Part 2. All genres are read
// here, so Id alone would not pick a row.
TEST_F(LookupComboBoxTest, TwoKeyFieldsGiveAnArrayOfNullsAsTheEmptyKey) {
  auto* edit = NewTextEdit<TqvLookupComboBox>();
  TqvLookupComboBoxProperties* p = edit->GetProperties();
  auto* genres = Data.MakeQuery("SELECT * FROM Genres");
  auto* source = New<TDataSource>(Data.Owner.get());
  source->SetDataSet(genres);
  p->SetListSource(source);
  p->SetKeyFieldNames("Id;Part");
  p->SetListFieldNames("Title");
  const Variant empty = p->GetEmptyKeyValue();
  ASSERT_TRUE(VarIsArray(empty));
  EXPECT_EQ(empty.ArrayHighBound() - empty.ArrayLowBound() + 1, 2);
  EXPECT_TRUE(VarIsNull(empty.GetElement(0)) && VarIsNull(empty.GetElement(1)));
  EXPECT_FALSE(p->IsKeyFieldDisplayed());
  Variant key;
  edit->DisplayToEditValue(String("Cinema"), key, true);
  ASSERT_TRUE(VarIsArray(key));
  EXPECT_TRUE(VarIsNull(key.GetElement(0)) && VarIsNull(key.GetElement(1)));
  edit->DisplayToEditValue(String("Weather"), key, true);
  ASSERT_TRUE(VarIsArray(key));
  EXPECT_EQ(key.GetElement(0).AsInteger(), 1);
  EXPECT_EQ(key.GetElement(1).AsInteger(), 2);
  EXPECT_EQ(p->GetDisplayTextByKey(VarArrayOf({2, 1})), "Sport");
}

// -- Grid mode

TEST_F(LookupComboBoxTest, GridModeCachesTextsAndMisses) {
  UseChannels(Props.get());
  Props->SetGridMode(true);
  // Grid mode turns incremental filtering off.
  EXPECT_FALSE(Props->UseIncrementalFiltering()) << "never in grid mode";
  EXPECT_EQ(Props->GetDisplayTextByKey(5), "Ch5");
  EXPECT_EQ(Props->GetDisplayTextByKey(50), "");
  // The cache holds misses as well as hits: Ch5 and the empty text for 50 are two entries.
  EXPECT_EQ(Props->GetDisplayTextCache()->GetCount(), 2);
  // Behind the controller's back: a cached miss is not located again.
  Data.Db->ExecSQL("INSERT INTO Channels (Id, Name) VALUES (50, 'Fifty')");
  // The row inserted by SQL is not seen: 50 is answered from the cached miss, without a new
  // search.
  EXPECT_EQ(Props->GetDisplayTextByKey(50), "");
  EXPECT_EQ(Props->GetDisplayTextCache()->GetCount(), 2);
  // Leaving grid mode and entering it again starts with an empty cache.
  Props->SetGridMode(false);
  Props->SetGridMode(true);
  EXPECT_EQ(Props->GetDisplayTextCache()->GetCount(), 0) << "switching grid mode off and on empties the cache";
}

TEST_F(LookupComboBoxTest, AChangeOfTheListsDataEmptiesTheCache) {
  UseChannels(Props.get());
  Props->SetGridMode(true);
  EXPECT_EQ(Props->GetDisplayTextByKey(4), "Ch4");
  ASSERT_EQ(Props->GetDisplayTextCache()->GetCount(), 1);
  // This change goes through the dataset's own Edit and Post, unlike the SQL insert above, and the
  // next lookup of key 4 gives the new name rather than the cached "Ch4".
  Data.Table->Locate("Id", 4, 0);
  Data.Table->Edit();
  Data.Field("Name")->SetAsString("Four");
  Data.Table->Post();
  EXPECT_EQ(Props->GetDisplayTextByKey(4), "Four");
}

// -- Lookup field binding

TEST_F(LookupComboBoxTest, ABoundLookupFieldDefinesTheListAndRefusesHandSettings) {
  TField* genre = MakeProgrammes();
  // Set before binding, to show the lookup field's result column ends up first regardless.
  Props->SetListFieldNames("Name");
  Bind(Props.get(), genre);
  ASSERT_TRUE(Props->HasLookupField());
  // Binding takes the list from the lookup field: Genres as the list data, Id as the key, Title as
  // the first column; the list source of its own stays null.
  EXPECT_EQ(Props->GetListGrid()->GetDataSource()->GetDataSet(), Genres);
  EXPECT_EQ(Props->GetKeyFieldNames(), "Id");
  EXPECT_EQ(Props->GetListColumnFieldName(0), "Title") << "the result field's column comes first";
  EXPECT_EQ(Props->GetListItemIndex(), 0);
  EXPECT_EQ(Props->GetListSource(), nullptr);
  EXPECT_EQ(Props->GetDisplayTextByKey(2), "Sport");
  EXPECT_EQ(Props->GetEditValueSource(true), evsKey);
  EXPECT_EQ(Props->GetEditValueSource(false), evsText);
  // Each of these settings belongs to the lookup field while it is bound, so each must throw with
  // the message checked below, and the key names stay as the field set them.
  const std::function<void()> refused[] = {[&] { Props->SetKeyFieldNames("Part"); },
                                           [&] { Props->SetListSource(Data.Source); },
                                           [&] { Props->SetListFieldIndex(1); }};
  for (const auto& set : refused) {
    try {
      set();
      ADD_FAILURE() << "a lookup-defined setting was taken";
    } catch (const EDatabaseError& E) {
      EXPECT_EQ(E.Message(), "Property already defined by lookup field");
    }
  }
  EXPECT_EQ(Props->GetKeyFieldNames(), "Id");
  // Removing the provider and calling Changed unbinds the field.
  Props->SetDefaultValuesProvider(nullptr);
  Props->Changed();
  EXPECT_FALSE(Props->HasLookupField());
  EXPECT_EQ(Props->GetKeyFieldNames(), "Id") << "unbinding keeps the settings";
}

// OnMaster picks the channel table's source, the detail's master, rather than the detail's own
// source.
struct TCircularCase {
  const char* Name;
  bool OnMaster;
};

class LookupCircularLinks : public LookupComboBoxTest, public ::testing::WithParamInterface<TCircularCase> {};

TEST_P(LookupCircularLinks, AListOnTheEditedDataSetIsRefusedAndNothingChanges) {
  // The edited field belongs to a detail query of the channel table.
  auto* detail = Data.MakeQuery("SELECT * FROM Channels WHERE Id = :Id", false);
  detail->SetDataSource(Data.Source);
  detail->Open();
  auto* detailSource = New<TDataSource>(Data.Owner.get());
  detailSource->SetDataSet(detail);
  Bind(Props.get(), detail->FieldByName("Name"));
  auto* other = New<TDataSource>(Data.Owner.get());
  other->SetDataSet(Data.MakeQuery("SELECT * FROM Genres"));
  // A valid list source is set first, so after the refusal it can be seen that nothing changed.
  Props->SetListSource(other);
  // Both choices would link the list back to the data the edited field belongs to, directly or
  // through its master.
  TDataSource* circular = GetParam().OnMaster ? Data.Source : detailSource;
  try {
    Props->SetListSource(circular);
    ADD_FAILURE() << "a circular list source was taken";
  } catch (const EDatabaseError& E) {
    EXPECT_EQ(E.Message(), "Circular datalinks are not allowed");
  }
  EXPECT_EQ(Props->GetListSource(), other);
}

INSTANTIATE_TEST_SUITE_P(Cases, LookupCircularLinks,
                         ::testing::Values(TCircularCase{"TheEditedDataSet", false},
                                           TCircularCase{"ItsMasterDataSet", true}),
                         TCaseNameFromDescription());

TEST_F(LookupComboBoxTest, ALookupFieldWhoseListIsTheEditedMasterIsRefusedBeforeItIsTaken) {
  // Programmes' master is the genre query; a lookup into that query is circular.
  TField* genre = MakeProgrammes();
  auto* genreSource = New<TDataSource>(Data.Owner.get());
  genreSource->SetDataSet(Genres);
  // The detail's master is the genre query, and the lookup field below looks up into that same
  // query.
  auto* detail = Data.MakeQuery("SELECT * FROM Programmes WHERE GenreId = :Id", false);
  detail->SetDataSource(genreSource);
  // The detail needs a GenreId field of its own as the lookup's key field.
  auto* key = New<TIntegerField>(Data.Owner.get());
  key->SetFieldName("GenreId");
  key->SetDataSet(detail);
  auto* circular = New<TStringField>(Data.Owner.get());
  circular->SetFieldName("Genre");
  circular->SetFieldKind(fkLookup);
  circular->SetKeyFields("GenreId");
  circular->SetLookupDataSet(Genres);
  circular->SetLookupKeyFields("Id");
  circular->SetLookupResultField("Title");
  circular->SetDataSet(detail);
  detail->Open();
  // The channel list is set up first, so it can be checked that the refusal leaves it in place.
  UseChannels(Props.get());
  Provider = TOwned<TqvCustomDBEditDefaultValuesProvider>(New<TqvCustomDBEditDefaultValuesProvider>(nullptr));
  Provider->SetField(circular);
  Props->SetDefaultValuesProvider(Provider.get());
  // The provider is set without Bind so the throw from Changed can be caught here; afterwards no
  // lookup field is held and the list grid, key and source are the channel ones.
  EXPECT_THROW(Props->Changed(), EDatabaseError);
  EXPECT_FALSE(Props->HasLookupField()) << "the refused field was not taken";
  EXPECT_EQ(Props->GetListGrid()->GetDataSource(), Data.Source);
  EXPECT_EQ(Props->GetKeyFieldNames(), "Id");
  (void)genre;
}

// -- The edit

TEST_F(LookupComboBoxTest, TypingLocatesAndPostingKeepsTheKey) {
  auto* edit = NewTextEdit<TqvLookupComboBox>();
  UseChannels(edit->GetProperties());
  ShowForm();
  Focus(edit);
  // Typed text is completed from the list: "Ch1" stays Ch1, and one more "1" makes "Ch11", whose
  // key 11 is the edit value once validated.
  Type("Ch1");
  EXPECT_EQ(edit->GetText(), "Ch1");
  Type("1");
  EXPECT_EQ(edit->GetText(), "Ch11");
  ASSERT_TRUE(edit->ValidateEdit(false));
  EXPECT_EQ(Text(edit->GetEditValue()), "11");
  // Typing opened the list, narrowed to "Ch11"; the open list takes the arrow keys, the key stays.
  ASSERT_TRUE(edit->GetDroppedDown());
  TqvCustomDataController* list = edit->GetProperties()->GetListGrid()->GetDataController();
  Press(VK_DOWN);
  // The open list's Down moves only its focused record, to index 10; the edit value keeps 11 until
  // a row is chosen.
  EXPECT_EQ(list->GetFocusedRecordIndex(), 10);
  EXPECT_EQ(Text(edit->GetEditValue()), "11");
  Press(VK_ESCAPE);
  ASSERT_FALSE(edit->GetDroppedDown());
  EXPECT_EQ(Text(edit->GetEditValue()), "11");
  // On the closed list the arrow keys move the key.
  Press(VK_DOWN);
  EXPECT_EQ(Text(edit->GetEditValue()), "12");
  EXPECT_EQ(edit->GetText(), "Ch12");
}

TEST_F(LookupComboBoxTest, TheDropDownListsTheRecordsAndTakesTheChosenRow) {
  auto* edit = NewTextEdit<TqvLookupComboBox>();
  UseChannels(edit->GetProperties());
  // Key 2 is set before the form is shown; the list opens on record index 1, the second row, Ch2.
  edit->SetEditValue(2);
  ShowForm();
  Focus(edit);
  Press(VK_F4);
  ASSERT_TRUE(edit->GetDroppedDown());
  TqvLookupDBGrid* grid = edit->GetProperties()->GetListGrid();
  EXPECT_TRUE(grid->GetPopupMode());
  EXPECT_EQ(grid->GetBorderSize(), 0);
  EXPECT_EQ(grid->GetDataController()->GetFocusedRecordIndex(), 1) << "the list opens on the key";
  // Two rows down is record index 3, key 4; Return takes it and closes the list.
  Press(VK_DOWN);
  Press(VK_DOWN);
  Press(VK_RETURN);
  EXPECT_FALSE(edit->GetDroppedDown());
  EXPECT_EQ(Text(edit->GetEditValue()), "4");
  EXPECT_EQ(edit->GetText(), "Ch4");
  // Closing must leave the list's data controller listening again.
  EXPECT_FALSE(grid->GetDataController()->IsListenerLocked());
}

// -- Registration

TEST_F(LookupComboBoxTest, RegisteredAsAnEditorAndAsTheLookupFieldsDefault) {
  TqvRegisteredClasses* registry = GetRegisteredEditProperties();
  bool listed = false;
  // An entry counts only if both the class and its display text match; the |= keeps a match found
  // on any pass.
  for (Integer i = 0; i < registry->GetCount(); ++i)
    listed |= registry->GetItem(i) == &TqvLookupComboBoxProperties::StaticClass() &&
              registry->GetDisplayText(i) == "LookupComboBox|Represents a lookup combo box control";
  EXPECT_TRUE(listed);
  TField* genre = MakeProgrammes();
  // A lookup field gets a lookup combo item by default; a plain field like Name gets an item whose
  // properties are not lookup ones.
  TqvEditRepositoryItem* item = GetDefaultDBEditRepositoryItems()->GetItemByField(genre);
  ASSERT_NE(item, nullptr);
  EXPECT_NE(As<TqvEditRepositoryLookupComboBoxItem>(item), nullptr);
  EXPECT_TRUE(item->GetProperties()->IsLookupEditProperties());
  EXPECT_FALSE(GetDefaultDBEditRepositoryItems()->GetItemByField(Data.Field("Name"))->GetProperties()->IsLookupEditProperties());
}

TEST_F(LookupComboBoxTest, TheFilterBuilderEntersALookupColumnsValueInALookupComboBox) {
  UseChannels(Props.get());
  TqvFilterEditHelperClass helper = GetFilterEditsController()->FindHelper(&TqvLookupComboBoxProperties::StaticClass());
  ASSERT_NE(helper, nullptr);
  // The same four operators are offered whichever way the second argument is set.
  const TqvFilterRowOperators expected =
      froBit(froEquals) | froBit(froNotEquals) | froBit(froBlank) | froBit(froNotBlank);
  EXPECT_EQ(helper->GetOperators(Props.get(), false), expected);
  EXPECT_EQ(helper->GetOperators(Props.get(), true), expected);
  // The created value edit carries the column's list settings, so key 7 still shows "Ch7", while
  // its style and drop-down options are the helper's.
  TOwned<TqvCustomEdit> edit(CreateValueEdit(helper, Props.get(), nullptr));
  auto* combo = As<TqvLookupComboBox>(edit.get());
  ASSERT_NE(combo, nullptr);
  TqvLookupComboBoxProperties* p = combo->GetProperties();
  EXPECT_EQ(p->GetDropDownListStyle(), lsFixedList);
  EXPECT_TRUE(p->GetDropDownSizeable());
  EXPECT_FALSE(p->GetDropDownAutoSize());
  EXPECT_TRUE(p->GetIncrementalFiltering());
  EXPECT_EQ(p->GetListFieldNames(), "Name;Freq");
  EXPECT_EQ(p->GetDisplayTextByKey(7), "Ch7");
}

// -- The open list under the mouse and the keys: a plain combo box and a lookup combo box alike

// A fixed-list combo of twelve entries "Ch1" .. "Ch12" showing four rows: a string list or a
// lookup grid over the channel table.
struct TListMouseCase {
  // Lookup chooses a lookup grid over the channels instead of a string list.
  const char* Name;
  bool Lookup;
};

class ComboListMouse : public LookupComboBoxTest, public ::testing::WithParamInterface<TListMouseCase> {
 protected:
  // Both kinds get twelve entries Ch1 .. Ch12, a fixed list and four drop-down rows, then the form
  // is shown and the combo focused. Grid is set only for the lookup kind, and every helper below
  // branches on it.
  TqvCustomComboBox* NewCombo() {
    TqvCustomComboBox* combo = nullptr;
    if (GetParam().Lookup) {
      auto* lookup = NewTextEdit<TqvLookupComboBox>();
      lookup->GetProperties()->SetListSource(Data.Source);
      lookup->GetProperties()->SetKeyFieldNames("Id");
      lookup->GetProperties()->SetListFieldNames("Name");
      Grid = lookup->GetProperties()->GetListGrid();
      combo = lookup;
    } else {
      auto* strings = NewTextEdit<TqvComboBox>();
      TStrings* items = strings->GetProperties()->GetItems();
      for (Integer i = 1; i <= 12; ++i) items->Add("Ch" + IntToStr(i));
      combo = strings;
    }
    TqvCustomComboBoxProperties* properties = combo->GetProperties();
    properties->SetDropDownListStyle(lsFixedList);
    properties->SetDropDownRows(4);
    ShowForm();
    Focus(combo);
    return combo;
  }
  // The list control itself, not as the edit answers it.
  TWinControl* List(TqvCustomComboBox* ACombo) const {
    // For the string kind the list box comes from the combo's lookup data.
    return Grid ? static_cast<TWinControl*>(Grid) : ACombo->GetLookupData()->GetListBox();
  }
  Integer TopRow(TqvCustomComboBox* ACombo) const {
    return Grid ? Grid->GetTopRowIndex() : ACombo->GetLookupData()->GetListBox()->GetTopIndex();
  }
  // The centre of a shown row in the list's client coordinates.
  TPoint RowCentre(TqvCustomComboBox* ACombo, Integer ARow) const {
    // A grid row is found through the view info; one that is not laid out gives the point (-1,
    // -1).
    if (Grid) {
      TqvLookupGridRowViewInfo* row = Grid->GetViewInfo()->FindRow(ARow);
      return row ? RectCentre(row->Bounds) : TPoint{-1, -1};
    }
    return RectCentre(ACombo->GetLookupData()->GetListBox()->ItemRect(ARow));
  }
  // The list's highlighted row: the list box's item or the lookup grid's focused row.
  Integer HighlightedRow(TqvCustomComboBox* ACombo) const {
    return Grid ? Grid->GetFocusedRowIndex() : ACombo->GetLookupData()->GetListBox()->GetItemIndex();
  }
  // Whether the row lies whole in the rows the list shows.
  ::testing::AssertionResult RowShown(TqvCustomComboBox* ACombo, Integer ARow) const {
    // A grid row counts as shown only if its bounds lie between 0 and the grid's client height.
    if (!Grid) return ShowsItemWhole(ACombo->GetLookupData()->GetListBox(), ARow);
    TqvLookupGridRowViewInfo* row = Grid->GetViewInfo()->FindRow(ARow);
    if (row && row->Bounds.Top >= 0 && row->Bounds.Bottom <= Grid->GetClientHeight())
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "row " << ARow << " is not shown whole, top row " << TopRow(ACombo);
  }
  TPoint InCombo(TqvCustomComboBox* ACombo, const TPoint& AListPoint) const {
    // A point in the list's client area mapped through the screen into the combo's client area, so
    // mouse events sent to the combo can land over the open list.
    return ACombo->ScreenToClient(List(ACombo)->ClientToScreen(AListPoint));
  }
  TqvLookupDBGrid* Grid = nullptr;
};

TEST_P(ComboListMouse, APressInTheEditDraggedIntoTheListChoosesTheRowUnderTheRelease) {
  TqvCustomComboBox* combo = NewCombo();
  // The press goes into the edit part, at half the combo's height.
  Down(combo, {20, combo->GetHeight() / 2});
  ASSERT_TRUE(combo->GetDroppedDown()) << "a press in a fixed-list combo opens it";
  // Row index 2 is the third entry, Ch3; its point must lie below the edit for the drag to leave
  // the edit.
  const TPoint target = InCombo(combo, RowCentre(combo, 2));
  ASSERT_GT(target.Y, combo->GetHeight()) << "the list lies below the edit";
  // The pointer moves to just above the row first, then onto its centre, before the release.
  MoveTo(combo, {target.X, target.Y - 2});
  MoveTo(combo, target);
  Up();
  EXPECT_FALSE(combo->GetDroppedDown());
  EXPECT_EQ(combo->GetText(), "Ch3");
}

TEST_P(ComboListMouse, TheWheelScrollsTheOpenListWhereverThePointerIs) {
  TqvCustomComboBox* combo = NewCombo();
  const struct {
    const char* Where;
    bool OverList;
  } places[] = {{"over the list", true}, {"over the edit", false}};
  // Each pass opens the list at the top, turns the wheel down and up once, then closes with Escape
  // so the next pass starts closed.
  for (const auto& place : places) {
    SCOPED_TRACE(place.Where);
    Press(VK_F4);
    ASSERT_TRUE(combo->GetDroppedDown());
    ASSERT_EQ(TopRow(combo), 0);
    if (place.OverList)
      MoveTo(List(combo), RowCentre(combo, 1));
    else
      MoveTo(combo, {20, combo->GetHeight() / 2});
    // A negative delta turns the wheel down, which must move the top row off 0.
    Headless::Wheel(-WHEEL_DELTA);
    Pump();
    EXPECT_GT(TopRow(combo), 0) << "a turn down scrolls";
    const Integer scrolled = TopRow(combo);
    Headless::Wheel(WHEEL_DELTA);
    Pump();
    EXPECT_LT(TopRow(combo), scrolled) << "a turn up scrolls back";
    EXPECT_TRUE(combo->GetDroppedDown()) << "the wheel leaves the list open";
    EXPECT_EQ(combo->GetText(), "") << "the wheel chooses nothing";
    Press(VK_ESCAPE);
    ASSERT_FALSE(combo->GetDroppedDown());
  }
}

TEST_P(ComboListMouse, TheListOpensOnItsValueAndTheKeysBringTheHighlightBackIntoView) {
  TqvCustomComboBox* combo = NewCombo();
  // The lookup kind takes key 10, the string kind the text Ch10; both are row index 9, which must
  // be highlighted and shown whole when the list opens.
  combo->SetEditValue(GetParam().Lookup ? Variant(10) : Variant("Ch10"));
  Pump();
  Press(VK_F4);
  ASSERT_TRUE(combo->GetDroppedDown());
  EXPECT_EQ(HighlightedRow(combo), 9);
  EXPECT_TRUE(RowShown(combo, 9));
  // Turns the wheel up, at most twelve times, until row 0 is on top, leaving the highlight out of
  // view.
  auto wheelToTheTop = [&] {
    MoveTo(List(combo), {5, 5});
    for (Integer turns = 0; turns < 12 && TopRow(combo) > 0; ++turns) {
      Headless::Wheel(WHEEL_DELTA);
      Pump();
    }
    ASSERT_EQ(TopRow(combo), 0);
  };
  wheelToTheTop();
  // End moves the highlight to the last row, index 11, and scrolls it into view.
  Press(VK_END);
  EXPECT_EQ(HighlightedRow(combo), 11);
  EXPECT_TRUE(RowShown(combo, 11));
  // Now the highlight is already on row 11 but scrolled out of the four rows shown; End must still
  // bring it back into view though it moves nothing.
  wheelToTheTop();
  Press(VK_END);
  EXPECT_EQ(HighlightedRow(combo), 11);
  EXPECT_TRUE(RowShown(combo, 11)) << "End on the last row";
}

INSTANTIATE_TEST_SUITE_P(Kinds, ComboListMouse,
                         ::testing::Values(TListMouseCase{"Strings", false}, TListMouseCase{"Lookup", true}),
                         TCaseNameFromDescription());

}  // namespace qvLookupComboBoxTests
