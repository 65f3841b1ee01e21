// The banded table view: channel columns in three bands of two band rows, the first band fixed
// at the left and the last at the right while the middle band is scrolled; below, the same with
// a column two lines high and automatic widths.
#include <string>

#include "GalleryGrid.h"
#include "GalleryPage.h"
#include "core/qvData.h"
#include "grid/qvGridBandedTableView.h"

namespace {

struct TBandedColumnSpec {
  const char* Caption;
  Integer Band, Row, Width;
};

TqvGridBandedTableView* AddChannelBands(TWinControl* Parent, const TRect& R, bool AMultiLine) {
  auto* view = AddGalleryGridView<TqvGridBandedTableView>(Parent, R);
  view->GetOptionsView()->SetGroupByBox(false);
  const char* const bands[] = {"Channel", "Transponder", "Flags"};
  for (const char* caption : bands) view->GetBands()->Add()->SetCaption(caption);
  view->GetBands()->GetItem(0)->SetFixedKind(fkLeft);
  view->GetBands()->GetItem(2)->SetFixedKind(fkRight);
  const TBandedColumnSpec columns[] = {{"Name", 0, 0, 110},      {"No.", 0, 1, 110},      {"Frequency", 1, 0, 120},
                                       {"Polarity", 1, 0, 90},    {"Symbol rate", 1, 0, 120}, {"Provider", 1, 1, 200},
                                       {"FEC", 1, 1, 130},        {"Scrambled", 2, 0, 80},   {"Favourite", 2, 1, 80}};
  TqvCustomDataController* data = view->GetDataController();
  for (const TBandedColumnSpec& spec : columns) {
    TqvGridBandedColumn* column = view->CreateColumn();
    column->SetCaption(spec.Caption);
    column->SetWidth(spec.Width);
    column->GetPosition()->SetBandIndex(spec.Band);
    column->GetPosition()->SetRowIndex(spec.Row);
    data->ChangeValueTypeClass(column->GetIndex(), TqvStringValueType::Class());
  }
  const char* const providers[] = {"ARD", "ZDFvision", "Sky Deutschland", "ORF", "SRG SSR"};
  {
    TUpdateScope update(data);
    constexpr Integer kRows = 40;
    data->SetRecordCount(kRows);
    for (Integer r = 0; r < kRows; ++r) {
      data->SetValue(r, 0, "Channel " + std::to_string(r + 1));
      data->SetValue(r, 1, std::to_string(r + 1));
      data->SetValue(r, 2, std::to_string(10714 + (r % 40) * 25));
      data->SetValue(r, 3, r % 2 == 0 ? String("H") : String("V"));
      data->SetValue(r, 4, std::to_string(22000 + (r % 3) * 5500));
      data->SetValue(r, 5, String(providers[r % 5]));
      data->SetValue(r, 6, r % 2 == 0 ? String("3/4") : String("5/6"));
      data->SetValue(r, 7, r % 3 == 0 ? String("yes") : String("no"));
      data->SetValue(r, 8, r % 4 == 0 ? String("yes") : String("no"));
    }
  }
  if (AMultiLine) {
    view->GetColumn(5)->GetPosition()->SetLineCount(2);
    view->GetOptionsView()->SetGridLines(glBoth);
    view->GetOptionsView()->SetColumnAutoWidth(true);
  }
  view->GetController()->SetFocusedRowIndex(1);
  view->GetViewInfo()->Recalculate();
  if (!AMultiLine) {
    view->GetController()->SetLeftPos(80);
    view->GetViewInfo()->Recalculate();
  }
  return view;
}

void BuildBandedTableViewPage(TWinControl* Parent) {
  const Integer half = (GalleryPageSize.cy - 2 * kMargin - 2 * kLabelHeight - 10) / 2;
  AddLabel(Parent, kMargin, kMargin, "Banded table: Channel fixed left, Flags fixed right, Transponder scrolled",
           4 * kCellWidth);
  // Narrower than the bands, so that the middle band scrolls between the fixed ones.
  constexpr Integer kScrolledWidth = 440;
  AddChannelBands(Parent, Rect(kMargin, kMargin + kLabelHeight, kMargin + kScrolledWidth, kMargin + kLabelHeight + half),
                  false);
  const Integer top = kMargin + kLabelHeight + half + 10;
  AddLabel(Parent, kMargin, top, "Automatic widths, Provider two lines high, grid lines both ways", 4 * kCellWidth);
  AddChannelBands(Parent, Rect(kMargin, top + kLabelHeight, GalleryPageSize.cx - kMargin, GalleryPageSize.cy - kMargin),
                  true);
}

const TGalleryPageRegistration BandedTableViewPageRegistration("Banded table", 800, &BuildBandedTableViewPage);

}  // namespace
