// The DB Table view of the gallery's page on a real X display over a generated database file: a
// click on a header sorts the channels of the expanded satellite, a clicked cell takes typed
// text, moving down posts it, and the file opened again by another connection holds it.
#include <unistd.h>

#include "platform/data/DBFields.h"
#include "support/X11Screen.h"
#include "tools/gallery/GalleryDBTable.h"

namespace qvGridDBTableX11Tests {

using GridDBTableX11 = TX11UnitsTest<TqvLookAndFeelUnits>;

constexpr Integer kX11ChannelRows = 400;

// The value "v" a query of the database file gives, read by a connection of its own.
Variant FileValue(const String& AFileName, const String& ASQL) {
  TOwned<TSQLiteDatabase> db(New<TSQLiteDatabase>(nullptr));
  db->SetFileName(AFileName);
  TOwned<TSQLiteQuery> query(New<TSQLiteQuery>(nullptr));
  query->SetDatabase(db.get());
  query->GetSQL()->SetText(ASQL);
  query->Open();
  return query->FieldByName("v")->GetValue();
}

// The screen point inside the cell of a row and a visible column, a few pixels from its left.
TPoint CellPoint(TqvGridDBTableView* AView, Integer ARowIndex, Integer AColumn) {
  const TRect header = AView->GetViewInfo()->GetHeaderViewInfo()->GetItem(AColumn)->GetBounds();
  const TRect row = AView->GetViewData()->GetRecord(ARowIndex)->GetViewInfo()->GetBounds();
  return AView->GetSite()->ClientToScreen(Point(header.Left + 12, row.Top + row.Height() / 2));
}

TPoint HeaderPoint(TqvGridDBTableView* AView, Integer AColumn) {
  const TRect header = AView->GetViewInfo()->GetHeaderViewInfo()->GetItem(AColumn)->GetBounds();
  return AView->GetSite()->ClientToScreen(Point(header.Left + 12, header.Top + header.Height() / 2));
}

bool XClick(TPoint P) { return XDo("mousemove " + std::to_string(P.X) + " " + std::to_string(P.Y) + " click 1"); }

TEST_F(GridDBTableX11, SortEditPostAndReopen) {
  QJ_NEEDS_PROGRAMS("Xvfb", "xdotool");
  if (!InOwnProcess()) return;
  const String file = ::testing::TempDir() + "qj-db-table-" + IntToStr(getpid()) + ".db";
  unlink(file.c_str());
  {
    TOwned<TSQLiteDatabase> db(New<TSQLiteDatabase>(nullptr));
    db->SetFileName(file);
    FillGalleryChannels(db.get(), kX11ChannelRows);
  }
  StartScreen(256);

  auto* form = New<TForm>(nullptr);
  form->SetBorderStyle(bsNone);
  form->SetBounds(20, 20, 760, 520);
  form->SetColor(clBtnFace);
  auto* db = New<TSQLiteDatabase>(form);
  db->SetFileName(file);
  auto* table = New<TSQLiteTable>(form);
  table->SetDatabase(db);
  table->SetTableName("Channels");
  table->Open();
  auto* source = New<TDataSource>(form);
  source->SetDataSet(table);
  TqvGridDBTableView* view = AddGalleryDBTable(form, Rect(10, 10, 750, 510), source);
  GroupGalleryDBTable(view);
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return form->GetActive() && view->GetSite()->HandleAllocated(); }));

  // The frequency header sorts: the expanded satellite's first channel is its lowest frequency.
  const String lowest = VarToStr(FileValue(file, "SELECT min(Frequency) AS v FROM Channels WHERE Satellite = 'Satellite 13.0E'"));
  TqvGridDBColumn* frequency = view->GetColumn(2);
  ASSERT_TRUE(XClick(HeaderPoint(view, frequency->GetVisibleIndex())));
  ASSERT_TRUE(PumpUntil([&] { return frequency->GetSortOrder() == soAscending; })) << "the header click sorts";
  ASSERT_TRUE(PumpUntil([&] { return view->GetViewData()->GetRecord(1)->GetDisplayText(2) == lowest; }));

  // The channel of the lowest frequency takes a new name: a click on its name cell, typed text,
  // Return, and Down to post.
  const Integer channelId = FileValue(file,
                                      "SELECT Id AS v FROM Channels WHERE Satellite = 'Satellite 13.0E' "
                                      "ORDER BY Frequency, Id LIMIT 1")
                                .AsInteger();
  ASSERT_TRUE(XClick(CellPoint(view, 1, 0)));
  ASSERT_TRUE(PumpUntil([&] { return view->GetController()->GetFocusedRowIndex() == 1; })) << "the click focuses the row";
  ASSERT_TRUE(XDo("key F2"));
  ASSERT_TRUE(PumpUntil([&] { return view->GetController()->IsEditing(); })) << "F2 opens the editor";
  ASSERT_TRUE(XDo("type 'Renamed by hand'"));
  ASSERT_TRUE(XDo("key Return"));
  ASSERT_TRUE(PumpUntil([&] { return !view->GetController()->IsEditing(); }));
  ASSERT_TRUE(XDo("key Down"));
  ASSERT_TRUE(PumpUntil([&] { return !view->GetDataController()->IsEditing(); })) << "moving down posts";
  EXPECT_EQ(VarToStr(FileValue(file, "SELECT Name AS v FROM Channels WHERE Id = " + IntToStr(channelId))), "Renamed by hand");

  // Closed and opened again: a new view over the file finds the name.
  Free(form);
  auto* again = New<TForm>(nullptr);
  again->SetBounds(20, 20, 760, 520);
  auto* db2 = New<TSQLiteDatabase>(again);
  db2->SetFileName(file);
  auto* table2 = New<TSQLiteTable>(again);
  table2->SetDatabase(db2);
  table2->SetTableName("Channels");
  table2->Open();
  auto* source2 = New<TDataSource>(again);
  source2->SetDataSet(table2);
  TqvGridDBTableView* reopened = AddGalleryDBTable(again, Rect(10, 10, 750, 510), source2);
  again->Show();
  ASSERT_TRUE(table2->Locate("Id", channelId, 0));
  ASSERT_TRUE(PumpUntil([&] { return reopened->GetController()->GetFocusedRecord() != nullptr; }));
  EXPECT_EQ(reopened->GetController()->GetFocusedRecord()->GetDisplayText(0), "Renamed by hand");
  Free(again);
  unlink(file.c_str());
}

}  // namespace qvGridDBTableX11Tests
