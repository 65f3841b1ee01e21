// Master rows of the table view: satellites whose channels show inside the rows, one level
// without tabs, two levels with top tabs and a row showing its second level.
#include "core/qvDataStorage.h"
#include "grid/qvGrid.h"
#include "grid/qvGridLevel.h"
#include "grid/qvGridTableView.h"
#include "platform/forms/StdCtrls.h"
#include "tools/gallery/GalleryGrid.h"
#include "tools/gallery/GalleryPage.h"

namespace {

// Names and orbital positions are parallel arrays read by the same row index, for five satellites.
const char* const kMasterSatellites[] = {"Astra 1KR", "Hot Bird 13G", "Astra 2E", "Eutelsat 16A", "Thor 7"};
const char* const kMasterPositions[] = {"19.2E", "13.0E", "28.2E", "16.0E", "0.8W"};

TqvGridColumn* AddMasterDetailColumn(TqvGridTableView* AView, const char* ACaption, Integer AWidth) {
  TqvGridColumn* column = AView->CreateColumn();
  column->SetCaption(ACaption);
  column->SetWidth(AWidth);
  AView->GetDataController()->ChangeValueTypeClass(column->GetIndex(), TqvStringValueType::Class());
  return column;
}

// A child level of AMaster showing a pattern view with the given columns.
void AddDetailLevel(TWinControl* Parent, TqvGridTableView* AMaster, const char* ACaption, std::initializer_list<const char*> AColumns) {
  // Each call adds one child level to the view's level. The second call therefore creates level
  // index 1, the one FillDetail fills with frequencies.
  TqvGridLevel* level = AMaster->GetLevel()->Add();
  level->SetCaption(ACaption);
  // The level's view is owned by Parent and serves as the pattern; each master row's detail is
  // reached through GetDetailGridView.
  auto* pattern = New<TqvGridTableView>(Parent);
  level->SetGridView(pattern);
  pattern->GetOptionsView()->SetGroupByBox(false);
  for (const char* caption : AColumns) AddMasterDetailColumn(pattern, caption, 120);
}

// The detail of satellite ARow at level ALevel, filled with ACount entries.
void FillDetail(TqvGridTableView* AMaster, Integer ARow, Integer ALevel, Integer ACount) {
  // A row that is not a master data row, or that has no table view for the level, is left unfilled
  // without error.
  auto* row = dynamic_cast<TqvGridMasterDataRow*>(AMaster->GetViewData()->GetRow(ARow));
  auto* detail = row ? dynamic_cast<TqvGridTableView*>(row->GetDetailGridView(ALevel)) : nullptr;
  if (!detail) return;
  TqvCustomDataController* data = detail->GetDataController();
  TUpdateScope update(data);
  data->SetRecordCount(ACount);
  for (Integer r = 0; r < ACount; ++r) {
    if (ALevel == 0) {
      // Level 0 holds channels. For satellite row 2 these are "Channel 21" to "Channel 23", with
      // SIDs 28200 to 28202.
      data->SetValue(r, 0, "Channel " + std::to_string(ARow * 10 + r + 1));
      data->SetValue(r, 1, std::to_string(28000 + ARow * 100 + r));
    } else {
      // Any other level holds transponders: 10700, 10725 and 10750 MHz, with polarisation H, V, H.
      data->SetValue(r, 0, std::to_string(10700 + 25 * r) + " MHz");
      data->SetValue(r, 1, r % 2 ? String("V") : String("H"));
    }
  }
}

TqvGridTableView* AddSatellites(TWinControl* Parent, const TRect& R, bool ATwoLevels) {
  auto* view = AddGalleryGridView(Parent, R);
  view->GetOptionsView()->SetGroupByBox(false);
  AddMasterDetailColumn(view, "Satellite", 140);
  AddMasterDetailColumn(view, "Position", 80);
  TqvCustomDataController* data = view->GetDataController();
  {
    TUpdateScope update(data);
    data->SetRecordCount(5);
    for (Integer r = 0; r < 5; ++r) {
      data->SetValue(r, 0, String(kMasterSatellites[r]));
      data->SetValue(r, 1, String(kMasterPositions[r]));
    }
  }
  AddDetailLevel(Parent, view, "Channels", {"Channel", "SID"});
  if (ATwoLevels) {
    AddDetailLevel(Parent, view, "Transponders", {"Frequency", "Polarisation"});
    // Tabs are placed on top only when there are two levels; a single level shows without tabs.
    view->GetLevel()->GetOptions()->SetDetailTabsPosition(dtpTop);
  }
  return view;
}

void ExpandSatellite(TqvGridTableView* AView, Integer ARow, Integer AActiveLevel) {
  auto* row = dynamic_cast<TqvGridMasterDataRow*>(AView->GetViewData()->GetRow(ARow));
  if (!row) return;
  // Every level's detail is filled with three entries before the row is expanded, so the inactive
  // tab is filled as well.
  const Integer levels = AView->GetLevel()->GetCount();
  for (Integer level = 0; level < levels; ++level) FillDetail(AView, ARow, level, 3);
  // The active detail index chooses which level, and so which tab, the expanded row shows.
  row->SetActiveDetailIndex(AActiveLevel);
  row->Expand(false);
}

void BuildGridMasterDetailPage(TWinControl* Parent) {
  const Integer top = kMargin + kLabelHeight;
  AddLabel(Parent, kMargin, kMargin, "Channels under satellites: two rows expanded, no tabs", 2 * kCellWidth);
  TqvGridTableView* plain = AddSatellites(Parent, Rect(kMargin, top, kMargin + 460, top + 360), false);
  // Satellites 0 and 2 are expanded, each on its Channels level, and the focus is then put on row
  // 2.
  ExpandSatellite(plain, 0, 0);
  ExpandSatellite(plain, 2, 0);
  plain->GetController()->SetFocusedRowIndex(2);

  const Integer left = kMargin + 460 + kCellGap;
  AddLabel(Parent, left, kMargin, "Two detail levels on top tabs, the second row on its second tab",
           2 * kCellWidth);
  TqvGridTableView* tabs = AddSatellites(Parent, Rect(left, top, left + 460, top + 360), true);
  // Only the right grid is given horizontal grid lines.
  tabs->GetOptionsView()->SetGridLines(glHorizontal);
  ExpandSatellite(tabs, 0, 0);
  // Satellite 1 opens on level 1, the Transponders tab, while satellite 0 shows Channels.
  ExpandSatellite(tabs, 1, 1);
}

// Order 403 lists this page after the two 401 pages and the 402 group-rows page.
const TGalleryPageRegistration GridMasterDetailPage("Grid master-detail", 403, &BuildGridMasterDetailPage);

}  // namespace
