// The card view: channel rows as cards in columns (horizontal) and in lines (vertical), with a
// caption row, a row that hides its caption and one card focused.
#include <string>

#include "GalleryGrid.h"
#include "GalleryPage.h"
#include "core/qvData.h"
#include "grid/qvGridCardView.h"

namespace {

TqvGridCardView* AddChannelCards(TWinControl* Parent, const TRect& R, TqvGridCardViewLayoutDirection ADirection) {
  auto* view = AddGalleryGridView<TqvGridCardView>(Parent, R);
  const char* const captions[] = {"Channel", "Provider", "SID", "Frequency", "Notes"};
  TqvCustomDataController* data = view->GetDataController();
  for (const char* caption : captions) {
    TqvGridCardViewRow* row = view->CreateRow();
    row->SetCaption(caption);
    // The value type is set by the row's index, which is the data item index that SetValue fills
    // below.
    data->ChangeValueTypeClass(row->GetIndex(), TqvStringValueType::Class());
  }
  // Row 0 (Channel) becomes the caption row and row 4 (Notes) hides its caption.
  view->GetRow(0)->SetKind(rkCaption);
  view->GetRow(4)->GetOptions()->SetShowCaption(false);
  const char* const providers[] = {"ARD", "ZDFvision", "Sky Deutschland", "ORF", "SRG SSR"};
  {
    // The scope holds updates while the record count and all 60 × 5 values are set.
    TUpdateScope update(data);
    constexpr Integer kRows = 60;
    data->SetRecordCount(kRows);
    for (Integer r = 0; r < kRows; ++r) {
      data->SetValue(r, 0, "Channel " + std::to_string(r + 1));
      data->SetValue(r, 1, String(providers[r % 5]));
      // SID steps by 7 per record: record 2 gives 10014.
      data->SetValue(r, 2, std::to_string(10000 + r * 7));
      // Frequencies repeat every 40 records: record 41 gives 10714 + 25 = 10739.
      data->SetValue(r, 3, std::to_string(10714 + (r % 40) * 25));
      // Only every third record (0, 3, 6, …) has a note; the rest get an empty string.
      data->SetValue(r, 4, r % 3 == 0 ? String("scrambled") : String());
    }
  }
  view->SetLayoutDirection(ADirection);
  view->GetOptionsView()->SetCardWidth(180);
  // The focused row is the second card, and row 2 (SID) is its focused item.
  view->GetController()->SetFocusedRowIndex(1);
  view->GetController()->SetFocusedItem(view->GetRow(2));
  view->GetViewInfo()->Recalculate();
  return view;
}

void BuildCardViewPage(TWinControl* Parent) {
  // The height left after two margins, two labels and the 10 px gap between the views is split
  // evenly between them.
  const Integer half = (GalleryPageSize.cy - 2 * kMargin - 2 * kLabelHeight - 10) / 2;
  AddLabel(Parent, kMargin, kMargin, "Card view in columns: a caption row, a row without caption, a focused card",
           4 * kCellWidth);
  AddChannelCards(Parent, Rect(kMargin, kMargin + kLabelHeight, GalleryPageSize.cx - kMargin, kMargin + kLabelHeight + half),
                  ldHorizontal);
  // The second label starts 10 px below the first view's bottom.
  const Integer top = kMargin + kLabelHeight + half + 10;
  AddLabel(Parent, kMargin, top, "Card view in lines", 4 * kCellWidth);
  AddChannelCards(Parent, Rect(kMargin, top + kLabelHeight, GalleryPageSize.cx - kMargin, GalleryPageSize.cy - kMargin),
                  ldVertical);
}

const TGalleryPageRegistration CardViewPageRegistration("Card view", 800, &BuildCardViewPage);

}  // namespace
