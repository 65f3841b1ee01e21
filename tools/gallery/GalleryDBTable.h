// The channels of the DB Table page: a database of channel-like rows and the grouped view over
// it, shared by the page and the end-to-end test that drives the same view on a database file.
#pragma once

#include "GalleryGrid.h"
#include "dataaware/qvGridDBTableView.h"
#include "platform/data/DBSQLite.h"

// Channels(Id INTEGER PRIMARY KEY, Name VARCHAR(24) NOT NULL, Satellite VARCHAR(16),
// Frequency INTEGER, Polarisation VARCHAR(1), SymbolRate INTEGER, Radio BOOLEAN,
// Encrypted BOOLEAN) with ARows rows spread over four orbital positions; names made of neutral
// words and a number ("Vega News 12").
inline void FillGalleryChannels(TSQLiteDatabase* ADb, Integer ARows) {
  ADb->ExecSQL(
      "CREATE TABLE Channels (Id INTEGER PRIMARY KEY, Name VARCHAR(24) NOT NULL, Satellite VARCHAR(16), "
      "Frequency INTEGER, Polarisation VARCHAR(1), SymbolRate INTEGER, Radio BOOLEAN, Encrypted BOOLEAN)");
  ADb->ExecSQL(Format(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %d), "
      "w(k, a, b) AS (VALUES (0, 'Alpha', 'News'), (1, 'Bravo', 'Sport'), (2, 'Nova', 'Music'), "
      "(3, 'Orion', 'Kids'), (4, 'Vega', 'Movies'), (5, 'Polar', 'Docs'), (6, 'Atlas', 'Info')) "
      "INSERT INTO Channels SELECT i, "
      "(SELECT a FROM w WHERE k = i %% 7) || ' ' || (SELECT b FROM w WHERE k = (i / 7) %% 7) || ' ' || (i / 49 + 1), "
      "CASE i %% 4 WHEN 0 THEN 'Satellite 13.0E' WHEN 1 THEN 'Satellite 19.2E' WHEN 2 THEN 'Satellite 23.5E' "
      "ELSE 'Satellite 28.2E' END, "
      "10700 + (i * 37) %% 2050, CASE i %% 2 WHEN 0 THEN 'H' ELSE 'V' END, 22000 + (i %% 3) * 5500, "
      "i %% 9 = 0, i %% 5 = 0 FROM n",
      {ARows}));
}

// Captions and widths of the open channels table's fields, which the columns take.
inline void LabelGalleryChannelFields(TDataSet* ADataSet) {
  const struct {
    const char* Field;
    const char* Label;
    Integer Width;
  } fields[] = {{"Polarisation", "Pol.", 6}, {"SymbolRate", "Symbol rate", 13}, {"Radio", "Radio", 8},
                {"Encrypted", "Encrypted", 12}};
  for (const auto& f : fields) {
    TField* field = ADataSet->FieldByName(f.Field);
    field->SetDisplayLabel(f.Label);
    field->SetDisplayWidth(f.Width);
  }
}

// A grid on Parent in R showing a DB table view with a column per field of the channels table
// but Id, on ASource (its dataset open). The view is returned; the grid goes to AGrid when asked
// for.
inline TqvGridDBTableView* AddGalleryDBTable(TWinControl* Parent, const TRect& R, TDataSource* ASource,
                                            TqvGrid** AGrid = nullptr) {
  LabelGalleryChannelFields(ASource->GetDataSet());
  auto* view = AddGalleryGridView<TqvGridDBTableView>(Parent, R, AGrid);
  view->BeginUpdate();
  for (const char* field : {"Name", "Satellite", "Frequency", "Polarisation", "SymbolRate", "Radio", "Encrypted"})
    view->CreateColumn()->GetDataBinding()->SetFieldName(field);
  view->GetDataController()->SetKeyFieldNames("Id");
  view->GetDataController()->SetDataSource(ASource);
  view->EndUpdate();
  return view;
}

// Grouped by satellite with the first position expanded and its first channel focused.
inline void GroupGalleryDBTable(TqvGridDBTableView* AView) {
  AView->GetColumn(1)->SetGroupIndex(0);
  AView->GetViewData()->GetRecord(0)->Expand(false);
  AView->GetController()->SetFocusedRowIndex(1);
}
