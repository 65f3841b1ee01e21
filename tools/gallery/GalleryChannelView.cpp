/*
 * Builds a channel grid view on Parent in R and returns it. It adds the channel columns plus a
 * string column used as the preview line, and fills rows with a provider name per row. It also
 * sets channel-name counts in the footer and in each group's footer, and turns on an active
 * filter, grouping by satellite with all groups expanded, and the third row focused.
 */
#include "GalleryChannelView.h"

#include <string>

#include "GalleryGrid.h"
#include "grid/qvGridTableSummary.h"
#include "support/ChannelTableView.h"

TqvGridTableView* AddChannelGridView(TWinControl* Parent, const TRect& R) {
  auto* view = AddGalleryGridView(Parent, R);
  ChannelTable::AddColumns(view, Parent);
  TqvGridColumn* preview = view->CreateColumn();
  preview->SetCaption("Provider");
  TqvCustomDataController* data = view->GetDataController();
  // The preview column holds strings, so the String values written below match its value type.
  data->ChangeValueTypeClass(preview->GetIndex(), TqvStringValueType::Class());
  constexpr Integer kRows = 1000;
  ChannelTable::FillRows(view, kRows);
  const char* const providers[] = {"ARD, free to air", "ZDFvision, free to air", "Sky Deutschland, encrypted",
                                   "ORF, encrypted", "SRG SSR, free to air"};
  {
    TUpdateScope update(data);
    // r % 5 cycles the five providers, so row 7 shows "Sky Deutschland, encrypted".
    for (Integer r = 0; r < kRows; ++r) data->SetValue(r, preview->GetIndex(), String(providers[r % 5]));
    TqvDataSummary* summary = data->GetSummary();
    TqvDataSummaryItem* count = summary->GetFooterSummaryItems()->Add();
    count->SetItemLink(view->GetColumn(ChannelTable::Name));
    count->SetKind(skCount);
    TqvDataSummaryItem* groupCount = summary->GetDefaultGroupSummaryItems()->Add();
    groupCount->SetItemLink(view->GetColumn(ChannelTable::Name));
    groupCount->SetKind(skCount);
    groupCount->SetPosition(spFooter);
  }
  view->GetPreview()->SetColumn(preview);
  view->GetPreview()->SetVisible(true);
  TqvGridTableOptionsView* options = view->GetOptionsView();
  options->SetIndicator(true);
  options->SetNewItemRow(true);
  options->SetNavigator(true);
  options->SetFooter(true);
  options->SetGroupFooters(gfVisibleWhenExpanded);
  view->GetFiltering()->SetVisible(fvAlways);
  data->GetFilter()->AddItem(nullptr, view->GetColumn(ChannelTable::Type), okEqual, 0, "SD");
  data->GetFilter()->SetActive(true);
  view->GetColumn(ChannelTable::Satellite)->SetGroupIndex(0);
  view->GetViewData()->Expand(true);
  view->GetController()->SetFocusedRowIndex(2);
  // Layout is recalculated last, after the grouping, filter and preview changes above.
  view->GetViewInfo()->Recalculate();
  return view;
}
