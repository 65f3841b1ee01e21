// Editing cells of the "DB Table" view: a post goes to the database, and a post the database
// refuses shows the engine's message and keeps the row focused, in edit, with the typed values,
// while the row in the database stays as it was.
#include <unistd.h>

#include "support/CaseNames.h"
#include "tests/dataaware/qvGridDBTableTestSupport.h"

namespace qvGridDBTableEditingTests {

class GridDBTableEditing : public TGridDBTableTest {
 protected:
  void TearDown() override {
    Application->OnException = nullptr;
    TGridDBTableTest::TearDown();
    if (!FileName.empty()) unlink(FileName.c_str());
  }
  // The database in a file of its own (another connection can lock it).
  void UseFile() {
    FileName = ::testing::TempDir() + "qj-db-table-" + IntToStr(getpid()) + ".db";
    unlink(FileName.c_str());
    Db->SetFileName(FileName);
    Db->SetBusyTimeout(0);
  }
  // The view over channels with row 1 and column AColumn focused; every exception that reaches
  // the application goes to Shown.
  TqvGridDBTableView* EditView(Integer AColumn) {
    OpenChannels(5);
    TqvGridDBTableView* view = AddView({"Name", "Freq"});
    Application->OnException = [this](TObject*, Exception* E) { Shown.push_back(E->Message()); };
    view->GetSite()->SetFocus();
    view->GetController()->FocusRecord(1, false);
    view->GetController()->SetFocusedItemIndex(AColumn);
    Pump();
    return view;
  }
  // The editor opened on the focused cell, its text replaced by AText, and Enter.
  static void TypeIntoCell(const String& AText) {
    Press(VK_F2);
    if (AText.empty())
      Press(VK_DELETE);
    else
      Type(AText);
    Press(VK_RETURN);
  }

  String FileName;
  std::vector<String> Shown;
};

TEST_F(GridDBTableEditing, APostedCellIsInTheDatabase) {
  TqvGridDBTableView* view = EditView(0);
  TypeIntoCell("Renamed");
  EXPECT_EQ(CellText(view, 1, 0), "Renamed") << "the row shows the typed value before the post";
  EXPECT_EQ(VarToStr(StoredValue("Name", 2)), "Channel 2");
  Press(VK_DOWN);
  EXPECT_TRUE(Shown.empty());
  EXPECT_FALSE(view->GetDataController()->IsEditing());
  EXPECT_EQ(VarToStr(StoredValue("Name", 2)), "Renamed");
  EXPECT_EQ(CellText(view, 1, 0), "Renamed");
  EXPECT_EQ(view->GetDataController()->GetFocusedRowIndex(), 2);
}

struct TRefusedPostCase {
  const char* Name;
  Integer Column;
  String Typed;
  // A part of the engine's message.
  String Message;
  bool LockedFile;
};
void PrintTo(const TRefusedPostCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class GridDBRefusedPost : public GridDBTableEditing, public ::testing::WithParamInterface<TRefusedPostCase> {};

TEST_P(GridDBRefusedPost, KeepsTheTypedValuesInEditAndTheRowInTheDatabase) {
  const TRefusedPostCase& c = GetParam();
  if (c.LockedFile) UseFile();
  TqvGridDBTableView* view = EditView(c.Column);
  const String field = c.Column == 0 ? "Name" : "Freq";
  const String before = VarToStr(StoredValue(field, 2));
  TOwned<TSQLiteDatabase> writer;
  if (c.LockedFile) {
    writer.reset(New<TSQLiteDatabase>(nullptr));
    writer->SetFileName(FileName);
    writer->ExecSQL("BEGIN IMMEDIATE");
  }
  TypeIntoCell(c.Typed);
  Press(VK_DOWN);

  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_NE(Shown[0].find(c.Message), String::npos) << Shown[0];
  TqvGridDBDataController* data = view->GetDataController();
  EXPECT_EQ(data->GetFocusedRowIndex(), 1);
  EXPECT_TRUE(data->IsEditing());
  EXPECT_EQ(Table->GetState(), dsEdit);
  EXPECT_EQ(CellText(view, 1, c.Column), c.Typed);
  EXPECT_EQ(VarToStr(Table->FieldByName(field)->GetValue()), c.Typed);
  writer.reset();
  EXPECT_EQ(VarToStr(StoredValue(field, 2)), before);

  Press(VK_ESCAPE);
  EXPECT_FALSE(data->IsEditing());
  EXPECT_EQ(CellText(view, 1, c.Column), before);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, GridDBRefusedPost,
    ::testing::Values(
        TRefusedPostCase{"a name another channel has", 0, "Channel 3", "UNIQUE constraint failed", false},
        TRefusedPostCase{"a required frequency left empty", 1, "", "Field 'Freq' must have a value", false},
        TRefusedPostCase{"a file another connection writes", 0, "Renamed", "database is locked", true}),
    TCaseNameFromDescription());

// The typed values are not lost: once the lock goes, the same row posts them.
TEST_F(GridDBTableEditing, ARowRefusedWhileTheFileWasLockedPostsOnceItIsFree) {
  UseFile();
  TqvGridDBTableView* view = EditView(0);
  TOwned<TSQLiteDatabase> writer(New<TSQLiteDatabase>(nullptr));
  writer->SetFileName(FileName);
  writer->ExecSQL("BEGIN IMMEDIATE");
  TypeIntoCell("Renamed");
  Press(VK_DOWN);
  ASSERT_EQ(Shown.size(), 1u);
  writer.reset();
  Press(VK_DOWN);
  EXPECT_EQ(Shown.size(), 1u);
  EXPECT_FALSE(view->GetDataController()->IsEditing());
  EXPECT_EQ(view->GetDataController()->GetFocusedRowIndex(), 2);
  EXPECT_EQ(VarToStr(StoredValue("Name", 2)), "Renamed");
}

TEST_F(GridDBTableEditing, ARowInsertedInTheViewIsPostedToTheDatabase) {
  TqvGridDBTableView* view = EditView(0);
  Press(VK_INSERT);
  ASSERT_EQ(Table->GetState(), dsInsert);
  TypeIntoCell("Inserted");
  view->GetController()->SetFocusedItemIndex(1);
  TypeIntoCell("12345");
  EXPECT_EQ(CellText(view, view->GetController()->GetFocusedRowIndex(), 0), "Inserted");
  view->GetDataController()->Post();
  Pump();
  EXPECT_TRUE(Shown.empty());
  EXPECT_EQ(VarToStr(Table->Lookup("Name", "Inserted", "Freq")), "12345");
  EXPECT_EQ(view->GetDataController()->GetRecordCount(), 6);
}

}  // namespace qvGridDBTableEditingTests
