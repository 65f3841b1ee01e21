// The table view's column filter drop-down, open under a header cell whose column is filtered.
#include "core/qvDataStorage.h"
#include "editors/qvListBox.h"
#include "grid/qvGrid.h"
#include "grid/qvGridLevel.h"
#include "grid/qvGridTableView.h"
#include "platform/forms/StdCtrls.h"
#include "tools/gallery/GalleryGrid.h"
#include "tools/gallery/GalleryPage.h"

namespace {

// Builds a 60-row, three-column string view of channels and filters its Provider column to ORF.
TqvGridTableView* AddFilteredTableView(TWinControl* Parent, const TRect& R) {
  auto* view = AddGalleryGridView(Parent, R);
  const struct {
    const char* Caption;
    Integer Width;
  } columns[] = {{"Channel", 150}, {"Provider", 130}, {"Satellite", 90}};
  TqvCustomDataController* data = view->GetDataController();
  for (const auto& column : columns) {
    TqvGridColumn* item = view->CreateColumn();
    item->SetCaption(column.Caption);
    item->SetWidth(column.Width);
    // Value types are set by the column's index in the data controller, which matches the order
    // the columns were created in.
    data->ChangeValueTypeClass(item->GetIndex(), TqvStringValueType::Class());
  }
  const char* const providers[] = {"ARD", "ZDFvision", "Sky Deutschland", "ORF", "SRG SSR", "BBC", "Canal+",
                                   "RAI", "TVP", "NOVA", "CT", "Digiturk", "ERT", "Mediaset", "RTL", "TF1",
                                   "TVE", "YLE"};
  constexpr Integer kProviders = sizeof(providers) / sizeof(providers[0]);
  {
    TUpdateScope update(data);
    constexpr Integer kRows = 60;
    data->SetRecordCount(kRows);
    for (Integer r = 0; r < kRows; ++r) {
      data->SetValue(r, 0, "Channel " + std::to_string(r + 1));
      // Rows 5, 16, 27, 38 and 49 get no provider. ORF is providers[3], so rows 3, 21, 39 and 57
      // hold it.
      if (r % 11 != 5) data->SetValue(r, 1, String(providers[r % kProviders]));
      // Odd rows get 19.2E and even rows 13.0E.
      data->SetValue(r, 2, r % 2 ? String("19.2E") : String("13.0E"));
    }
  }
  // The filter is added to the Provider column, with "ORF" as both its value and its display text.
  // It is then switched on, and the view info recalculated, while the page is still being built.
  view->GetColumn(1)->GetDataBinding()->AddToFilter(nullptr, okEqual, String("ORF"), "ORF", true);
  data->GetFilter()->SetActive(true);
  view->GetViewInfo()->Recalculate();
  return view;
}

// The drop-down closes when its form is activated, so it opens once the shown page handles a
// message posted while it was built.
class TFilterPopupOpener : public TWinControl {
  QJ_INLINE_CLASS(TFilterPopupOpener, TWinControl)
 public:
  // WM_USER + 1 lies in the range left free for a window class's own messages.
  static constexpr UINT OpenMessage = WM_USER + 1;
  // The opener keeps plain pointers to the view and the column; the view is placed on Parent, and
  // the opener is owned by Parent.
  TFilterPopupOpener(TComponent* AOwner, TqvGridTableView* AView, TqvGridColumn* AColumn)
      : TWinControl(AOwner), FView(AView), FColumn(AColumn) {}

 protected:
  // Every other message goes to the base procedure, so the opener still works as an ordinary
  // window.
  void WndProc(TMessage& Message) override {
    if (Message.Msg == OpenMessage)
      PressFilterButton();
    else
      inherited::WndProc(Message);
  }

 private:
  void PressFilterButton() {
    // Either lookup can come up empty: no header cell for the column, or no filter button in it.
    // Then nothing is pressed.
    TqvGridColumnHeaderViewInfo* cell = FView->GetViewInfo()->GetHeaderViewInfo()->FindItem(FColumn);
    if (TqvGridColumnHeaderAreaViewInfo* button = cell ? cell->FindArea(hakFilterButton) : nullptr)
      button->SetState(gcsPressed);
  }

  TqvGridTableView* FView;
  TqvGridColumn* FColumn;
};

void BuildGridFilterPopupPage(TWinControl* Parent) {
  const Integer top = kMargin + kLabelHeight;
  AddLabel(Parent, kMargin, kMargin, "Column filter drop-down: \"Provider\" filtered by ORF, 15 rows and a scroll bar",
           3 * kCellWidth);
  TqvGridTableView* view = AddFilteredTableView(Parent, Rect(kMargin, top, kMargin + 420, top + 420));
  auto* opener = New<TFilterPopupOpener>(Parent, view, view->GetColumn(1));
  // With a zero size the opener is never seen; it is there only for its window handle.
  opener->SetBounds(0, 0, 0, 0);
  opener->SetParent(Parent);
  // GetHandle creates the window if it has none yet. Posting rather than sending defers the press
  // until the page's message loop runs, after building has returned.
  PostMessage(opener->GetHandle(), TFilterPopupOpener::OpenMessage, 0, 0);
}

// Order 401 is shared with "Grid header"; sorting by name lists this page first.
const TGalleryPageRegistration GridFilterPopupPage("Grid filter drop-down", 401, &BuildGridFilterPopupPage);

}  // namespace
