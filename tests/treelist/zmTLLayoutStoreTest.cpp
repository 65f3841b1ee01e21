// The tree list's stored layout: round trips through an INI file and the registry store, the
// order keys, bands found by their ID, paths, stale sections, unnamed columns, malformed values,
// and the automatic store and restore.
#include "platform/rtl/FileTestSupport.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"
#include "support/CaseNames.h"
#include "support/EnumNames.h"
#include "zmTLTestSupport.h"

namespace {

// Every column starts in band 0 except C, which SetUp moves into the added "Second" band. All
// stored sections sit under "\Tree"; as the index tests show, A's section is TreeColumn1 and B's
// is TreeColumn2.
class zmTLLayoutStore : public TzmTreeListTest {
 protected:
  void SetUp() override {
    TzmTreeListTest::SetUp();
    Tree->SetLayoutIniSection("\\Tree");
    Tree->GetBands()->Add()->SetCaption("Second");
    A = Column("A");
    B = Column("B");
    C = Column("C");
    C->SetBandIndex(1);
  }
  String File() { return Folder.File("layout.ini"); }
  std::vector<String> Order() {
    std::vector<String> names;
    for (Integer i = 0; i < Tree->ColumnCount(); ++i) names.push_back(Tree->ColumnAt(i)->GetCaption());
    return names;
  }
  // Writes Values into a fresh INI file, then reads the layout from it.
  void ReadIni(const std::vector<std::tuple<String, String, String>>& Values) {
    // The file is removed first so values from an earlier ReadIni in the same test cannot leak
    // into this read.
    std::remove(File().c_str());
    {
      TMemIniFile ini(File());
      for (const auto& [section, ident, value] : Values) ini.WriteString(section, ident, value);
      ini.UpdateFile();
    }
    Tree->LoadFromIniFile(File());
  }

  TTempFolder Folder;
  // Config is built from Folder.Path(). This works only because Folder is declared first, since
  // members are initialised in declaration order.
  TEnvScope Config{"XDG_CONFIG_HOME", Folder.Path()};
  TzmTreeListColumn *A = nullptr, *B = nullptr, *C = nullptr;
};

// ------------------------------------------------------------------ round trips

enum class TStoreKind { Ini, Registry };

// Each round-trip test runs once against the INI file and once against a registry key, through the
// same Save and Load calls.
class zmTLLayoutRoundTrip : public zmTLLayoutStore, public ::testing::WithParamInterface<TStoreKind> {
 protected:
  void Save() {
    if (GetParam() == TStoreKind::Ini) Tree->SaveToIniFile(File());
    else Tree->SaveToRegistry("Software\\QJ\\Tree");
  }
  void Load() {
    if (GetParam() == TStoreKind::Ini) Tree->LoadFromIniFile(File());
    else Tree->LoadFromRegistry("Software\\QJ\\Tree");
  }
};

// The test saves one layout, changes every stored setting, then loads. Each assertion checks a
// value that differs between the saved and the changed state.
TEST_P(zmTLLayoutRoundTrip, OrderWidthsVisibilityAndGridComeBack) {
  TzmTreeListBands* bands = Tree->GetBands();
  bands->GetItem(0)->SetWidth(210);
  B->SetWidth(140);
  C->SetVisible(false);
  Tree->SetShowGrid(true);
  Tree->SetBandRowCount(2);
  B->SetIndex(0);
  // Band "Second" is moved to the front, so the saved band order is Second then the original first
  // band, which is 210 wide.
  bands->GetItem(1)->SetIndex(0);
  Save();
  // The ID is taken after the save, while Second is at index 0, so it still names Second after the
  // reorder below.
  Integer second = bands->GetItem(0)->GetID();
  A->SetIndex(0);
  bands->GetItem(0)->SetIndex(1);
  // Second is found by its ID rather than by index, because the bands were just swapped back.
  static_cast<TzmTreeListBand*>(bands->FindItemID(second))->SetWidth(99);
  B->SetWidth(60);
  C->SetVisible(true);
  Tree->SetShowGrid(false);
  Tree->SetBandRowCount(1);
  Load();
  EXPECT_EQ(Order(), (std::vector<String>{"B", "A", "C"}));
  EXPECT_EQ(bands->GetItem(0)->GetCaption(), "Second");
  // The original first band comes back at index 1 with its saved width of 210, so the width
  // follows the band, not the position.
  EXPECT_EQ(bands->GetItem(1)->GetWidth(), 210);
  EXPECT_EQ(B->GetWidth(), 140);
  EXPECT_FALSE(C->GetVisible());
  EXPECT_TRUE(Tree->GetShowGrid());
  EXPECT_EQ(Tree->GetBandRowCount(), 2);
}

// With multi-sort on, the order in which columns were sorted is stored: C first, then A. Loading
// restores that order and clears B's sort, which was added only after the save.
TEST_P(zmTLLayoutRoundTrip, MultiSortComesBackInItsSortOrder) {
  Tree->SetExtraOptions(Tree->GetExtraOptions() | zmxMultiSort);
  C->SetSorted(TzmTreeListColumnSort::csUp);
  A->SetSorted(TzmTreeListColumnSort::csDown);
  Save();
  A->SetSorted(TzmTreeListColumnSort::csNone);
  C->SetSorted(TzmTreeListColumnSort::csNone);
  B->SetSorted(TzmTreeListColumnSort::csUp);
  Load();
  ASSERT_EQ(Tree->SortedColumnCount(), 2);
  EXPECT_EQ(Tree->SortedColumnAt(0), C);
  EXPECT_EQ(Tree->SortedColumnAt(1), A);
  EXPECT_EQ(A->GetSorted(), TzmTreeListColumnSort::csDown);
  EXPECT_EQ(B->GetSorted(), TzmTreeListColumnSort::csNone);
}

// The automatic header row count survives a plain round trip. An explicit count switches the
// automatic flag off, as the ASSERT checks.
TEST_P(zmTLLayoutRoundTrip, AnAutomaticHeaderRowCountStaysAutomatic) {
  Tree->SetExtraOptions(Tree->GetExtraOptions() | zmxAutoHeaderPanelRowCount);
  Save();
  Load();
  EXPECT_TRUE(Tree->GetExtraOptions() & zmxAutoHeaderPanelRowCount);
  Tree->SetHeaderPanelRowCount(3);
  ASSERT_FALSE(Tree->GetExtraOptions() & zmxAutoHeaderPanelRowCount);
  Save();
  Tree->SetHeaderPanelRowCount(1);
  Tree->SetExtraOptions(Tree->GetExtraOptions() | zmxAutoHeaderPanelRowCount);
  // The stored layout holds the explicit count of 3. Loading it turns the automatic flag off
  // again, although it was switched back on just before.
  Load();
  EXPECT_EQ(Tree->GetHeaderPanelRowCount(), 3);
  EXPECT_FALSE(Tree->GetExtraOptions() & zmxAutoHeaderPanelRowCount) << "a stored count ends the automatic one";
}

// Both columns lose their names, yet each gets its own width back, so the stored values are not
// matched to columns by name.
TEST_P(zmTLLayoutRoundTrip, UnnamedColumnsKeepTheirOwnValues) {
  A->SetName("");
  B->SetName("");
  A->SetWidth(70);
  B->SetWidth(130);
  Save();
  A->SetWidth(100);
  B->SetWidth(100);
  Load();
  EXPECT_EQ(A->GetWidth(), 70);
  EXPECT_EQ(B->GetWidth(), 130);
}

// Node strings are indexed by current column position. After C moves to index 0, string 0 is "c",
// and loading the saved order must move the strings along with the columns.
TEST_P(zmTLLayoutRoundTrip, TheNodesFollowTheirColumnsStrings) {
  TzmTreeListNode* node = Node("a");
  node->SetStrings(1, "b");
  node->SetStrings(2, "c");
  C->SetIndex(0);
  Save();
  C->SetIndex(2);
  Load();
  EXPECT_EQ(Order(), (std::vector<String>{"C", "A", "B"}));
  EXPECT_EQ(node->GetStrings(0), "c");
  EXPECT_EQ(node->GetStrings(1), "a");
}

INSTANTIATE_TEST_SUITE_P(Stores, zmTLLayoutRoundTrip, ::testing::Values(TStoreKind::Ini, TStoreKind::Registry),
                         [](const auto& Info) {
                           // The generator names the two instances "IniFile" and "Registry"
                           // instead of numbered parameters.
                           return NameOf(Info.param, {{TStoreKind::Ini, "IniFile"}, {TStoreKind::Registry, "Registry"}});
                         });

// ------------------------------------------------------------------ order keys, bands and paths

TEST_F(zmTLLayoutStore, IndexesSortAsNumbersWithTiesInTheCurrentOrder) {
  // The Index values are compared as numbers: 9 puts B first. A and C tie at 10 and keep their
  // current order, giving B, A, C.
  ReadIni({{"\\Tree\\Columns\\TreeColumn1", "Index", "10"},
           {"\\Tree\\Columns\\TreeColumn2", "Index", "9"},
           {"\\Tree\\Columns\\TreeColumn3", "Index", "10"}});
  EXPECT_EQ(Order(), (std::vector<String>{"B", "A", "C"}));
  // Now A=5, B=-7, and C's "x" is unreadable, so C keeps its current place 2. Sorting -7, 2, 5
  // gives B, C, A.
  ReadIni({{"\\Tree\\Columns\\TreeColumn1", "Index", "5"},
           {"\\Tree\\Columns\\TreeColumn2", "Index", "-7"},
           {"\\Tree\\Columns\\TreeColumn3", "Index", "x"}});
  EXPECT_EQ(Order(), (std::vector<String>{"B", "C", "A"})) << "-7, the unreadable one at its place 2, then 5";
}

TEST_F(zmTLLayoutStore, BandsAreFoundByTheirIdNotTheirSection) {
  TzmTreeListBands* bands = Tree->GetBands();
  Integer first = bands->GetItem(0)->GetID(), second = bands->GetItem(1)->GetID();
  // Section Band0 carries the second band's ID, so its width of 300 goes to that band. Band1 names
  // ID 4711, which no band has, so its 310 is applied nowhere.
  ReadIni({{"\\Tree\\Band\\Band0", "ID", IntToStr(second)},
           {"\\Tree\\Band\\Band0", "Width", "300"},
           {"\\Tree\\Band\\Band1", "ID", "4711"},
           {"\\Tree\\Band\\Band1", "Width", "310"}});
  EXPECT_EQ(static_cast<TzmTreeListBand*>(bands->FindItemID(second))->GetWidth(), 300);
  EXPECT_NE(static_cast<TzmTreeListBand*>(bands->FindItemID(first))->GetWidth(), 310) << "no band has that ID";
  ReadIni({{"\\Tree\\Band\\Band0", "Index", "1"}, {"\\Tree\\Band\\Band1", "ID", IntToStr(first)},
           {"\\Tree\\Band\\Band1", "Index", "0"}});
  EXPECT_EQ(bands->GetItem(0)->GetID(), first);
}

TEST_F(zmTLLayoutStore, PathsAreNormalised) {
  // A leading backslash is added and trailing ones are stripped. An empty path stays empty.
  EXPECT_EQ(NormalizeLayoutPath("Tree\\\\"), "\\Tree");
  EXPECT_EQ(NormalizeLayoutPath("\\Tree"), "\\Tree");
  EXPECT_EQ(NormalizeLayoutPath(""), "");
  // The section is given without a leading backslash and with a trailing one. The sections written
  // must still be the normalised "\Tree" and its sub-sections.
  Tree->SetLayoutIniSection("Tree\\");
  Tree->SaveToIniFile(File());
  TMemIniFile ini(File());
  EXPECT_TRUE(ini.SectionExists("\\Tree"));
  EXPECT_TRUE(ini.SectionExists("\\Tree\\Columns\\TreeColumn1"));
  EXPECT_TRUE(ini.SectionExists("\\Tree\\Band\\Band1"));
}

TEST_F(zmTLLayoutStore, AnIniFileDropsTheSectionsOfGoneColumnsTheRegistryKeepsThem) {
  Tree->SaveToIniFile(File());
  Tree->SaveToRegistry("Software\\QJ\\Tree");
  // After C is freed, the INI write drops TreeColumn3 but keeps the remaining columns' sections.
  // The registry store leaves the old key in place.
  Free(C);
  Tree->SaveToIniFile(File());
  Tree->SaveToRegistry("Software\\QJ\\Tree");
  TMemIniFile ini(File());
  EXPECT_FALSE(ini.SectionExists("\\Tree\\Columns\\TreeColumn3"));
  EXPECT_TRUE(ini.SectionExists("\\Tree\\Columns\\TreeColumn2"));
  TRegistry registry(KEY_READ);
  EXPECT_TRUE(registry.KeyExists("\\Software\\QJ\\Tree\\Columns\\TreeColumn3"));
}

TEST_F(zmTLLayoutStore, AnotherControlsSectionsSurviveTheWrite) {
  {
    TMemIniFile ini(File());
    // "\Tree2" begins with the text "\Tree". The test checks that writing "\Tree" does not remove
    // sections that merely share that prefix.
    ini.WriteInteger("\\Tree2", "ShowGrid", 1);
    ini.WriteInteger("\\Tree2\\Columns\\X", "Width", 5);
    ini.UpdateFile();
  }
  Tree->SaveToIniFile(File());
  TMemIniFile ini(File());
  EXPECT_TRUE(ini.SectionExists("\\Tree2"));
  EXPECT_TRUE(ini.SectionExists("\\Tree2\\Columns\\X"));
}

// ------------------------------------------------------------------ malformed values

struct TMalformedCase {
  // Section is appended to "\Tree", and an empty Section means the tree's own section. Read
  // returns the checked setting as text so the values before and after loading can be compared.
  const char* Name;
  const char* Section;  // under \Tree
  const char* Ident;
  const char* Value;
  std::function<String(TTestTreeList*)> Read;
};

// googletest prints a parameter through PrintTo, so a failure shows the case name instead of the
// struct's raw bytes.
void PrintTo(const TMalformedCase& Case, std::ostream* Out) { *Out << Case.Name; }

class zmTLLayoutMalformed : public zmTLLayoutStore, public ::testing::WithParamInterface<TMalformedCase> {};

// Each case writes one bad value into an otherwise empty file. The setting read back must equal
// the one before loading.
TEST_P(zmTLLayoutMalformed, AValueOutOfRangeKeepsTheSetting) {
  const TMalformedCase& c = GetParam();
  String before = c.Read(Tree);
  ReadIni({{String("\\Tree") + c.Section, c.Ident, c.Value}});
  EXPECT_EQ(c.Read(Tree), before);
}

// In the fixture's order the first column is A, whose section is TreeColumn1, so these cases write
// into the section of the column they read.
TzmTreeListColumn* First(TTestTreeList* T) { return T->ColumnAt(0); }

// Each value is either not a number or lies outside what its setting allows, for example a
// BandIndex of 42 with two bands, or a header row count of 0.
const TMalformedCase kMalformedCases[] = {
    {"SortedBeyondTheKinds", "\\Columns\\TreeColumn1", "Sorted", "7",
     [](TTestTreeList* T) { return IntToStr(static_cast<Integer>(First(T)->GetSorted())); }},
    {"SortedNegative", "\\Columns\\TreeColumn1", "Sorted", "-1",
     [](TTestTreeList* T) { return IntToStr(static_cast<Integer>(First(T)->GetSorted())); }},
    {"SortedNoNumber", "\\Columns\\TreeColumn1", "Sorted", "up",
     [](TTestTreeList* T) { return IntToStr(static_cast<Integer>(First(T)->GetSorted())); }},
    {"WidthNegative", "\\Columns\\TreeColumn1", "Width", "-50",
     [](TTestTreeList* T) { return IntToStr(First(T)->GetWidth()); }},
    {"WidthHuge", "\\Columns\\TreeColumn1", "Width", "2000000000",
     [](TTestTreeList* T) { return IntToStr(First(T)->GetWidth()); }},
    {"BandIndexBeyondTheBands", "\\Columns\\TreeColumn1", "BandIndex", "42",
     [](TTestTreeList* T) { return IntToStr(First(T)->GetBandIndex()); }},
    {"RowIndexNegative", "\\Columns\\TreeColumn1", "RowIndex", "-3",
     [](TTestTreeList* T) { return IntToStr(First(T)->GetRowIndex()); }},
    {"StoredRowIndexHuge", "\\Columns\\TreeColumn1", "StoredRowIndex", "999",
     [](TTestTreeList* T) { return IntToStr(First(T)->GetStoredRowIndex()); }},
    {"SortedOrderBelowMinusOne", "\\Columns\\TreeColumn1", "SortedOrder", "-9",
     [](TTestTreeList* T) { return IntToStr(First(T)->GetSortedOrder()); }},
    {"BandRowCountAboveTheMost", "", "BandRowCount", "99",
     [](TTestTreeList* T) { return IntToStr(T->GetBandRowCount()); }},
    {"RowHeightNegative", "", "DefaultRowHeight", "-4", [](TTestTreeList* T) { return IntToStr(T->GetRowHeight()); }},
    {"HeaderRowsZero", "", "HeaderPanelRowCount", "0",
     [](TTestTreeList* T) { return IntToStr(T->GetHeaderPanelRowCount()); }},
    {"BandWidthNegative", "\\Band\\Band0", "Width", "-10",
     [](TTestTreeList* T) { return IntToStr(T->GetBands()->GetItem(0)->GetWidth()); }},
};

INSTANTIATE_TEST_SUITE_P(Values, zmTLLayoutMalformed, ::testing::ValuesIn(kMalformedCases),
                         TCaseNameFromDescription());

TEST_F(zmTLLayoutStore, BandSectionsNeedTheirIdAndAMissingFileChangesNothing) {
  ReadIni({{"\\Tree\\Band\\Band0", "ID", "0"}});
  Tree->GetBands()->GetItem(0)->SetWidth(222);
  // This file's Band0 section has a Width but no ID, so the band is not matched and keeps its
  // width of 222.
  ReadIni({{"\\Tree\\Band\\Band0", "Width", "111"}});
  EXPECT_EQ(Tree->GetBands()->GetItem(0)->GetWidth(), 222) << "no ID: skipped";
  // Loading a file that does not exist leaves the column order unchanged.
  Tree->LoadFromIniFile(Folder.File("missing.ini"));
  EXPECT_EQ(Order(), (std::vector<String>{"A", "B", "C"}));
}

// ------------------------------------------------------------------ the automatic store and restore

TEST_F(zmTLLayoutStore, TheLayoutIsRestoredAfterLoadingAndStoredOnceBeforeDestruction) {
  {
    // The file is prepared with ShowGrid on under "\Auto", the section the new control is given
    // below.
    TMemIniFile ini(File());
    ini.WriteInteger("\\Auto", "ShowGrid", 1);
    ini.UpdateFile();
  }
  auto* tree = New<TTestTreeList>(Form);
  tree->SetName("Auto");
  tree->SetLayoutIniSection("\\Auto");
  tree->SetLayoutIniFile(File());
  tree->SetBehaviorOptions(tree->GetBehaviorOptions() | zmbStoreInIniFile);
  // BeginLoading and EndLoading stand in for a streamed load. With the store option set, the
  // layout is read from the file at the end of loading.
  tree->BeginLoading();
  tree->EndLoading();
  EXPECT_TRUE(tree->GetShowGrid()) << "restored after loading";
  tree->SetShowPreviewGrid(false);
  Free(tree);
  TMemIniFile ini(File());
  // The default of 1 makes a missing key fail the check, so 0 proves the destructor wrote
  // ShowPreviewGrid.
  EXPECT_EQ(ini.ReadInteger("\\Auto", "ShowPreviewGrid", 1), 0) << "stored before destruction";
}

TEST_F(zmTLLayoutStore, AStoreThatFailsInTheDestructorIsReportedAndTheControlStillGoes) {
  auto* tree = New<TTestTreeList>(Form);
  tree->SetName("Auto");
  tree->SetLayoutIniSection("\\Auto");
  // The file lies in folders that do not exist, so the store run by the destructor cannot write.
  tree->SetLayoutIniFile(Folder.File("no/such/folder/layout.ini"));
  tree->SetBehaviorOptions(tree->GetBehaviorOptions() | zmbStoreInIniFile);
  // The failing store must not escape Free. The expected single entry in Boxes shows the failure
  // is reported as one message instead.
  EXPECT_NO_THROW(Free(tree));
  EXPECT_EQ(Boxes.size(), 1u) << "the failure is shown";
}

}  // namespace
