// The DB Table page: table views over an in-memory database of 3,000 channels, their columns
// bound to the fields by name (captions, widths and editors from the fields): one grouped by
// satellite with a position expanded and a channel focused, one in grid mode whose scroll bar
// stands at the dataset's record number.
#include "GalleryDBTable.h"
#include "GalleryPage.h"

namespace {

constexpr Integer kGalleryChannelRows = 3000;

TDataSource* OpenGalleryChannels(TWinControl* Parent, TSQLiteDatabase* ADb) {
  auto* table = New<TSQLiteTable>(Parent);
  table->SetDatabase(ADb);
  table->SetTableName("Channels");
  table->Open();
  auto* source = New<TDataSource>(Parent);
  source->SetDataSet(table);
  return source;
}

void BuildDBTableViewPage(TWinControl* Parent) {
  auto* db = New<TSQLiteDatabase>(Parent);
  FillGalleryChannels(db, kGalleryChannelRows);
  const Integer width = GalleryPageSize.cx - 2 * kNarrowMargin;

  Integer top = kNarrowMargin;
  AddLabel(Parent, kNarrowMargin, top, "Grouped by satellite: one position expanded, a channel focused", width);
  top += kLabelHeight + 4;
  TqvGridDBTableView* grouped =
      AddGalleryDBTable(Parent, Bounds(kNarrowMargin, top, width, 390), OpenGalleryChannels(Parent, db));
  GroupGalleryDBTable(grouped);
  top += 390 + kNarrowMargin;

  AddLabel(Parent, kNarrowMargin, top, "Grid mode: a window of rows, the scroll bar at the record number", width);
  top += kLabelHeight + 4;
  TDataSource* source = OpenGalleryChannels(Parent, db);
  source->GetDataSet()->SetRecNo(kGalleryChannelRows / 2);
  TqvGridDBTableView* gridMode =
      AddGalleryDBTable(Parent, Bounds(kNarrowMargin, top, width, GalleryPageSize.cy - top - kNarrowMargin), source);
  gridMode->GetDataController()->GetDataModeController()->SetGridMode(true);
}

const TGalleryPageRegistration DBTableViewPage("DB Table", 900, &BuildDBTableViewPage);

}  // namespace
