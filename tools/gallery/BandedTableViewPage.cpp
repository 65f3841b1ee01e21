// The banded table view: channel columns in three bands of two band rows, the first band fixed
// at the left and the last at the right while the middle band is scrolled; beside it, the same
// with a column two lines high and automatic widths.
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
  // The text of column AColumn in record ARecord.
  auto text = [](Integer ARecord, Integer AColumn) -> String {
    const char* const providers[] = {"ARD", "ZDFvision", "Sky Deutschland", "ORF", "SRG SSR"};
    switch (AColumn) {
      case 0: return "Channel " + std::to_string(ARecord + 1);
      case 1: return std::to_string(ARecord + 1);
      case 2: return std::to_string(10714 + ARecord * 25);
      case 3: return ARecord % 2 == 0 ? "H" : "V";
      case 4: return std::to_string(22000 + (ARecord % 3) * 5500);
      case 5: return providers[ARecord % 5];
      case 6: return ARecord % 2 == 0 ? "3/4" : "5/6";
      case 7: return ARecord % 3 == 0 ? "yes" : "no";
      default: return ARecord % 4 == 0 ? "yes" : "no";
    }
  };
  constexpr Integer kRecordCount = 40;
  {
    TUpdateScope update(data);
    data->SetRecordCount(kRecordCount);
    for (Integer r = 0; r < kRecordCount; ++r)
      for (Integer c = 0; c < data->GetItemCount(); ++c) data->SetValue(r, c, text(r, c));
  }
  if (AMultiLine) {
    view->GetColumn(5)->GetPosition()->SetLineCount(2);
    view->GetOptionsView()->SetGridLines(glBoth);
    view->GetOptionsView()->SetColumnAutoWidth(true);
  }
  view->GetController()->SetFocusedRowIndex(1);
  view->GetViewInfo()->Recalculate();
  if (!AMultiLine) {
    // Its cells show (no info text): they keep to their bands like the data rows'.
    view->GetOptionsView()->SetNewItemRow(true);
    view->GetOptionsView()->SetNewItemRowInfoText("");
    view->GetController()->SetLeftPos(80);
    view->GetViewInfo()->Recalculate();
  }
  return view;
}

// Side by side: the scrolled view on the left, narrower than its bands, the other on the right.
void BuildBandedTableViewPage(TWinControl* Parent) {
  constexpr Integer kScrolledWidth = 440;
  constexpr Integer kGap = 10;
  const Integer rightLeft = kMargin + kScrolledWidth + kGap;
  const Integer gridTop = kMargin + kLabelHeight;
  const Integer bottom = GalleryPageSize.cy - kMargin;
  AddLabel(Parent, kMargin, kMargin, "Channel fixed left, Flags fixed right, Transponder scrolled, new item row", kScrolledWidth);
  AddChannelBands(Parent, Rect(kMargin, gridTop, kMargin + kScrolledWidth, bottom), false);
  AddLabel(Parent, rightLeft, kMargin, "Automatic widths, Provider two lines high, grid lines both ways",
           GalleryPageSize.cx - kMargin - rightLeft);
  AddChannelBands(Parent, Rect(rightLeft, gridTop, GalleryPageSize.cx - kMargin, bottom), true);
}

const TGalleryPageRegistration BandedTableViewPageRegistration("Banded table", 800, &BuildBandedTableViewPage);

}  // namespace
