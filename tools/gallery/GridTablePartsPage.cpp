// The table view with all its parts: the group-by box with a grouped column, the header, the
// indicator, the new item row, group footers and the footer with summaries, and the filter box
// of an active filter, over 1,000 channel rows.
#include <string>

#include "GalleryPage.h"
#include "core/qvData.h"
#include "grid/qvGrid.h"
#include "grid/qvGridLevel.h"
#include "grid/qvGridTableSummary.h"
#include "grid/qvGridTableView.h"

namespace {

TqvGridTableView* AddPartsTableView(TWinControl* Parent, const TRect& R) {
  auto* grid = New<TqvGrid>(Parent);
  grid->SetBoundsRect(R);
  grid->SetParent(Parent);
  auto* level = New<TqvGridLevel>(Parent);
  grid->GetRootLevel()->AddChild(level);
  auto* view = New<TqvGridTableView>(Parent);
  level->SetGridView(view);
  const struct {
    const char* Caption;
    Integer Width;
  } columns[] = {{"No", 50}, {"Channel", 190}, {"SID", 70}, {"Provider", 150}, {"Frequency", 90}, {"Satellite", 110}};
  TqvCustomDataController* data = view->GetDataController();
  for (const auto& column : columns) {
    TqvGridColumn* item = view->CreateColumn();
    item->SetCaption(column.Caption);
    item->SetWidth(column.Width);
    data->ChangeValueTypeClass(item->GetIndex(), TqvStringValueType::Class());
  }
  const char* const providers[] = {"ARD", "ZDFvision", "Sky Deutschland", "ORF", "SRG SSR"};
  const char* const satellites[] = {"19.2E", "13.0E", "28.2E"};
  {
    TUpdateScope update(data);
    constexpr Integer kRows = 1000;
    data->SetRecordCount(kRows);
    for (Integer r = 0; r < kRows; ++r) {
      data->SetValue(r, 0, std::to_string(r + 1));
      data->SetValue(r, 1, "Channel " + std::to_string(r + 1));
      data->SetValue(r, 2, std::to_string(10000 + r * 7));
      data->SetValue(r, 3, String(providers[r % 5]));
      data->SetValue(r, 4, std::to_string(10714 + (r % 40) * 25));
      data->SetValue(r, 5, String(satellites[r % 3]));
    }
    TqvDataSummary* summary = data->GetSummary();
    TqvDataSummaryItem* count = summary->GetFooterSummaryItems()->Add();
    count->SetItemLink(view->GetColumn(1));
    count->SetKind(skCount);
    TqvDataSummaryItem* groupCount = summary->GetDefaultGroupSummaryItems()->Add();
    groupCount->SetItemLink(view->GetColumn(1));
    groupCount->SetKind(skCount);
    groupCount->SetPosition(spFooter);
  }
  TqvGridTableOptionsView* options = view->GetOptionsView();
  options->SetIndicator(true);
  options->SetNewItemRow(true);
  options->SetFooter(true);
  options->SetGroupFooters(gfVisibleWhenExpanded);
  view->GetFiltering()->SetVisible(fvAlways);
  data->GetFilter()->AddItem(nullptr, view->GetColumn(3), okNotEqual, "ORF", "ORF");
  data->GetFilter()->SetActive(true);
  view->GetColumn(5)->SetGroupIndex(0);
  view->GetViewData()->Expand(true);
  view->GetController()->SetFocusedRowIndex(2);
  view->GetViewInfo()->Recalculate();
  return view;
}

void BuildGridTablePartsPage(TWinControl* Parent) {
  AddLabel(Parent, kMargin, kMargin,
           "Table view: group-by box, indicator, new item row, group footers, footer, filter box", 4 * kCellWidth);
  AddPartsTableView(Parent, Rect(kMargin, kMargin + kLabelHeight, GalleryPageSize.cx - kMargin,
                                 kMargin + kLabelHeight + 420));
  AddLabel(Parent, kMargin, kMargin + kLabelHeight + 430, "The same without grouping, a hidden group-by box",
           4 * kCellWidth);
  TqvGridTableView* plain = AddPartsTableView(
      Parent, Rect(kMargin, kMargin + 2 * kLabelHeight + 430, GalleryPageSize.cx - kMargin, GalleryPageSize.cy - kMargin));
  plain->GetColumn(5)->SetGroupIndex(-1);
  plain->GetOptionsView()->SetGroupByBox(false);
  plain->GetViewInfo()->Recalculate();
}

const TGalleryPageRegistration GridTablePartsPageRegistration("Grid table parts", 401, &BuildGridTablePartsPage);

}  // namespace
