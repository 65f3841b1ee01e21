// The channel view with all the table view's parts at a size where each shows: the group-by box
// with the grouped satellite column, the header, the indicator, the new item row, preview lines,
// group footers and the footer with counts, the filter box of an active filter and the
// navigator; below it the same view ungrouped, the group-by box hidden, with only vertical grid
// lines, a row separator, the footer and indicator cells custom drawn and the filter box's close
// button hot.
#include "GalleryChannelView.h"
#include "GalleryPage.h"
#include "grid/qvGridTableView.h"

namespace {

void CustomDrawCells(TqvGridTableView* AView) {
  AView->OnCustomDrawFooterCell = [](TqvGridTableView*, TqvCanvas* ACanvas, TqvCustomGridCellViewInfo*, bool&) {
    ACanvas->SetBrushColor(clInfoBk);
  };
  AView->OnCustomDrawIndicatorCell = [](TqvGridTableView*, TqvCanvas* ACanvas, TqvCustomGridCellViewInfo* AViewInfo,
                                        bool& ADone) {
    auto* item = As<TqvCustomGridIndicatorItemViewInfo>(AViewInfo);
    if (!item || item->GetPlace() != ipRow || item->GetIndicatorKind() != indNone) return;
    ACanvas->SetBrushColor(clInfoBk);
    ACanvas->FillRect(AViewInfo->GetBounds());
    ADone = true;
  };
}

void BuildGridTablePartsPage(TWinControl* Parent) {
  constexpr Integer kFirstHeight = 400;
  AddLabel(Parent, kMargin, kMargin,
           "Channel view: group-by box, indicator, new item row, preview, group footers, footer, filter box",
           6 * kCellWidth);
  AddChannelGridView(Parent, Rect(kMargin, kMargin + kLabelHeight, GalleryPageSize.cx - kMargin,
                                  kMargin + kLabelHeight + kFirstHeight));
  const Integer top = kMargin + kLabelHeight + kFirstHeight + kCellGap;
  AddLabel(Parent, kMargin, top,
           "Ungrouped, vertical grid lines, a row separator, custom-drawn footer and indicator cells, close "
           "button hot",
           6 * kCellWidth);
  TqvGridTableView* plain = AddChannelGridView(
      Parent, Rect(kMargin, top + kLabelHeight, GalleryPageSize.cx - kMargin, GalleryPageSize.cy - kMargin));
  plain->GetColumn(3)->SetGroupIndex(-1);
  plain->GetColumn(3)->SetVisible(true);
  plain->GetOptionsView()->SetGroupByBox(false);
  plain->GetOptionsView()->SetGridLines(glVertical);
  plain->GetOptionsView()->SetRowSeparatorWidth(2);
  plain->GetPreview()->SetVisible(false);
  CustomDrawCells(plain);
  plain->GetViewInfo()->Recalculate();
  plain->GetViewInfo()->GetFilterViewInfo()->GetButtons()->GetItem(0)->SetState(gcsHot);
}

const TGalleryPageRegistration GridTablePartsPageRegistration("Grid table parts", 401, &BuildGridTablePartsPage);

}  // namespace
