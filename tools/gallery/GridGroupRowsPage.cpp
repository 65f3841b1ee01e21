// Group rows of the table view: channels grouped by satellite and provider, the first satellite
// expanded down to its channels, a group row selected, a separator between the rows.
#include "core/qvDataStorage.h"
#include "grid/qvGrid.h"
#include "grid/qvGridLevel.h"
#include "grid/qvGridTableView.h"
#include "platform/forms/StdCtrls.h"
#include "tools/gallery/GalleryGrid.h"
#include "tools/gallery/GalleryPage.h"

namespace {

// Both grids on the page are built here: three string columns 140 wide, and 18 channels.
TqvGridTableView* AddGroupedChannels(TWinControl* Parent, const TRect& R) {
  auto* view = AddGalleryGridView(Parent, R);
  const char* const captions[] = {"Channel", "Provider", "Satellite"};
  TqvCustomDataController* data = view->GetDataController();
  for (const char* caption : captions) {
    TqvGridColumn* column = view->CreateColumn();
    column->SetCaption(caption);
    column->SetWidth(140);
    data->ChangeValueTypeClass(column->GetIndex(), TqvStringValueType::Class());
  }
  const char* const providers[] = {"ARD", "ZDFvision", "ORF"};
  const char* const satellites[] = {"19.2E", "13.0E", "28.2E"};
  {
    TUpdateScope update(data);
    constexpr Integer kRows = 18;
    data->SetRecordCount(kRows);
    for (Integer r = 0; r < kRows; ++r) {
      data->SetValue(r, 0, "Channel " + std::to_string(r + 1));
      data->SetValue(r, 1, String(providers[r % 3]));
      // Providers cycle with every row, while the satellite changes every three rows: rows 0-2 get
      // 19.2E, 3-5 get 13.0E, 6-8 get 28.2E, and the pattern repeats from row 9. Each satellite
      // thus has six channels, two per provider.
      data->SetValue(r, 2, String(satellites[(r / 3) % 3]));
    }
  }
  // Satellite is the outer grouping level and Provider the inner one.
  view->GetColumn(2)->SetGroupIndex(0);
  view->GetColumn(1)->SetGroupIndex(1);
  // Row 0 is the first satellite's group row. It is expanded with its provider groups, as the
  // page's caption describes.
  view->GetViewData()->GetRow(0)->Expand(true);
  // Once row 0 is expanded, row 1 is its first provider group row, so the focused row is a group
  // row.
  view->GetController()->SetFocusedRowIndex(1);
  return view;
}

void BuildGridGroupRowsPage(TWinControl* Parent) {
  const Integer top = kMargin + kLabelHeight;
  AddLabel(Parent, kMargin, kMargin, "Group rows: two grouping levels, one satellite expanded, a group row focused",
           3 * kCellWidth);
  TqvGridTableView* plain = AddGroupedChannels(Parent, Rect(kMargin, top, kMargin + 460, top + 300));
  plain->GetViewInfo()->Recalculate();

  // The right grid starts one gap past the 460-wide left grid: 12 + 460 + 20 = 492.
  const Integer left = kMargin + 460 + kCellGap;
  AddLabel(Parent, left, kMargin, "Coloured groups, a row separator, cell auto height", 2 * kCellWidth);
  TqvGridTableView* styled = AddGroupedChannels(Parent, Rect(left, top, left + 460, top + 300));
  // The style is owned by Parent and set as the group style of the right grid only.
  auto* group = New<TqvStyle>(Parent);
  group->SetColor(TColor(0x00C0F0FF));
  styled->GetStyles()->SetGroup(group);
  styled->GetOptionsView()->SetRowSeparatorWidth(2);
  styled->GetOptionsView()->SetCellAutoHeight(true);
  // The right grid is recalculated after all of its options are set, so the layout takes in the
  // separator and the auto height.
  styled->GetViewInfo()->Recalculate();
}

const TGalleryPageRegistration GridGroupRowsPage("Grid group rows", 402, &BuildGridGroupRowsPage);

}  // namespace
