// Fixture of the dataset table view tests: a grid on a shown form over an in-memory database of
// channels, and views of the "DB Table" kind whose columns name the table's fields.
#pragma once

#include <vector>

#include "dataaware/qvGridDBTableView.h"
#include "grid/qvGrid.h"
#include "grid/qvGridLevel.h"
#include "platform/data/DBFields.h"
#include "platform/data/DBSQLite.h"
#include "tests/lookandfeel/qvControlsTestSupport.h"

// Channels(Id INTEGER PRIMARY KEY, Name VARCHAR(20) NOT NULL UNIQUE, Freq INTEGER NOT NULL,
// Band VARCHAR(8), Radio BOOLEAN) with rows Id 1..n, Name "Channel <i>", Freq 10700 + i, Band "Low" for odd and
// "High" for even i, Radio i mod 3 = 0.
class TGridDBTableTest : public TqvControlsTest {
 protected:
  void SetUp() override {
    TqvControlsTest::SetUp();
    Form = NewForm(500, 400);
    Grid = New<TqvGrid>(Form);
    Grid->SetBounds(10, 10, 420, 300);
    Grid->SetParent(Form);
    Db = New<TSQLiteDatabase>(Form);
    Table = New<TSQLiteTable>(Form);
    Table->SetDatabase(Db);
    Table->SetTableName("Channels");
    Source = New<TDataSource>(Form);
    Source->SetDataSet(Table);
    Show(Form);
  }

  void OpenChannels(Integer ACount) {
    Db->ExecSQL(
        "CREATE TABLE Channels (Id INTEGER PRIMARY KEY, Name VARCHAR(20) NOT NULL UNIQUE, Freq INTEGER NOT NULL, "
        "Band VARCHAR(8), Radio BOOLEAN)");
    if (ACount > 0)
      Db->ExecSQL(Format(
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %d) "
          "INSERT INTO Channels SELECT i, 'Channel ' || i, 10700 + i, CASE i %% 2 WHEN 1 THEN 'Low' ELSE 'High' END, "
          "i %% 3 = 0 FROM n",
          {ACount}));
    Table->Open();
  }

  // A top level showing a new DB table view with a column per field name (named "col<field>"),
  // on the fixture's data source.
  TqvGridDBTableView* AddView(const std::vector<String>& AFieldNames, bool AGridMode = false) {
    auto* level = New<TqvGridLevel>(Form);
    Grid->GetRootLevel()->AddChild(level);
    auto* view = New<TqvGridDBTableView>(Form);
    level->SetGridView(view);
    view->BeginUpdate();
    for (const String& name : AFieldNames) {
      TqvGridDBColumn* column = view->CreateColumn();
      column->SetName("col" + name);
      column->GetDataBinding()->SetFieldName(name);
    }
    view->GetDataController()->GetDataModeController()->SetGridMode(AGridMode);
    view->GetDataController()->SetDataSource(Source);
    view->EndUpdate();
    Pump();
    return view;
  }
  // The text a cell shows.
  static String CellText(TqvGridDBTableView* AView, Integer ARowIndex, Integer AColumnIndex) {
    TqvCustomGridRecord* record = AView->GetViewData()->GetRecord(ARowIndex);
    return record ? record->GetDisplayText(AColumnIndex) : String("no record");
  }
  // The value of a field in the row of the file (another connection's view of the table).
  Variant StoredValue(const String& AField, Integer AId) {
    TOwned<TSQLiteQuery> query(New<TSQLiteQuery>(nullptr));
    query->SetDatabase(Db);
    query->GetSQL()->SetText(Format("SELECT %s AS v FROM Channels WHERE Id = %d", {AField, AId}));
    query->Open();
    return query->FieldByName("v")->GetValue();
  }

  TForm* Form = nullptr;
  TqvGrid* Grid = nullptr;
  TSQLiteDatabase* Db = nullptr;
  TSQLiteTable* Table = nullptr;
  TDataSource* Source = nullptr;
};
