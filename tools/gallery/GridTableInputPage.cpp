// The table view as the user leaves it: sorted by a header click, several rows selected, a
// cell editor open, the same view scrolled sideways, and a standard drag over its rows.
#include "GalleryGrid.h"
#include "GalleryPage.h"
#include "core/qvDataStorage.h"
#include "grid/qvGrid.h"
#include "grid/qvGridLevel.h"
#include "grid/qvGridTableView.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/Scopes.h"

namespace {

// A column of the sample: caption, width, value type and the value of a row.
struct TSampleColumn {
  const char* Caption;
  Integer Width;
  TqvValueTypeClass ValueType;
  Variant (*Value)(Integer ARow);
};

constexpr Integer kSampleRows = 200;

const TSampleColumn kSampleColumns[] = {
    {"No", 40, TqvIntegerValueType::Class(), [](Integer ARow) { return Variant(ARow + 1); }},
    {"Channel", 150, TqvStringValueType::Class(),
     [](Integer ARow) { return Variant("Channel " + std::to_string((ARow * 37) % kSampleRows + 1)); }},
    {"SID", 60, TqvIntegerValueType::Class(), [](Integer ARow) { return Variant(10000 + ARow * 7); }},
    {"Provider", 120, TqvStringValueType::Class(),
     [](Integer ARow) {
       static const char* const providers[] = {"ARD", "ZDFvision", "Sky Deutschland", "ORF", "SRG SSR"};
       return Variant(String(providers[ARow % 5]));
     }},
    {"Frequency", 80, TqvIntegerValueType::Class(), [](Integer ARow) { return Variant(10714 + (ARow % 40) * 25); }},
    {"Satellite", 90, TqvStringValueType::Class(),
     [](Integer ARow) { return Variant(String(ARow % 2 ? "19.2E" : "13.0E")); }},
};

// Channels over kSampleRows rows, multi-selection on.
TqvGridTableView* AddChannelTable(TWinControl* Parent, const TRect& R) {
  auto* view = AddGalleryGridView(Parent, R);
  TqvCustomDataController* data = view->GetDataController();
  for (const TSampleColumn& column : kSampleColumns) {
    TqvGridColumn* item = view->CreateColumn();
    item->SetCaption(column.Caption);
    item->SetWidth(column.Width);
    data->ChangeValueTypeClass(item->GetIndex(), column.ValueType);
  }
  {
    TUpdateScope update(data);
    data->SetRecordCount(kSampleRows);
    for (Integer r = 0; r < kSampleRows; ++r)
      for (Integer c = 0; c < view->GetColumnCount(); ++c) data->SetValue(r, c, kSampleColumns[c].Value(r));
  }
  view->GetOptionsSelection()->SetMultiSelect(true);
  return view;
}

// A plain click on the column's header, as the header hands it to the controller.
void ClickHeader(TqvGridTableView* AView, Integer AColumn) {
  TOwned<TqvGridColumnHeaderHitTest> hitTest = TqvCustomGridHitTest::Make<TqvGridColumnHeaderHitTest>(TPoint{});
  hitTest->SetGridView(AView);
  hitTest->SetColumn(AView->GetColumn(AColumn));
  hitTest->SetColumnContainerKind(ckHeader);
  TqvGridTableController* controller = AView->GetController();
  controller->PressColumnHeader(hitTest.get(), mbLeft, 0);
  controller->ReleaseColumnHeader(0, true);
}

// Rows 2 to 4 selected from the anchor, row 4 focused.
void SelectRows(TqvGridTableView* AView) {
  TqvGridTableController* controller = AView->GetController();
  controller->FocusRecord(2, true);
  controller->FocusRecord(4, false);
  AView->GetDataController()->SelectFromAnchor(4, false);
}

// A standard drag from the focused row 2 over rows 3 to 6, resting on row 7: the row under it is
// highlighted, the rows it passed over are not.
void DragOverRows(TqvGridTableView* AView) {
  AView->GetController()->FocusRecord(1, true);
  AView->GetViewInfo()->Recalculate();
  TqvCustomGridRecordsViewInfo* records = AView->GetViewInfo()->GetRecordsViewInfo();
  for (Integer row = 2; row <= 6; ++row)
    if (TqvCustomGridRecordViewInfo* record = records->GetRecordViewInfo(row)) {
      bool accept = true;
      const TRect& bounds = record->GetBounds();
      AView->GetController()->DragOver(AView->GetSite(), bounds.Left + 60, bounds.Top + 3, dsDragMove, accept);
    }
}

// The editor opens only in a focused site: at once when the page shows already, else once its
// form is activated.
void OpenEditorWhenShown(TqvGridTableView* AView, TWinControl* Parent) {
  const auto open = [AView] {
    if (!AView->GetSite()->CanFocus()) return;
    AView->GetSite()->SetFocus();
    AView->GetController()->GetEditingController()->ShowEdit();
  };
  if (AView->GetSite()->CanFocus()) {
    open();
    return;
  }
  auto* form = dynamic_cast<TCustomForm*>(Parent);
  if (!form) form = GetParentForm(Parent);
  if (!form) return;
  TNotifyEvent previous = form->OnActivate;
  form->OnActivate = [previous, open](TObject* Sender) {
    if (previous) previous(Sender);
    open();
  };
}

void BuildGridTableInputPage(TWinControl* Parent) {
  const Integer width = 560, height = 300;
  AddLabel(Parent, kMargin, kMargin, "Sorted by Channel, rows 3 to 5 selected, the Provider cell being edited",
           width);
  TqvGridTableView* edited =
      AddChannelTable(Parent, Rect(kMargin, kMargin + kLabelHeight, kMargin + width, kMargin + kLabelHeight + height));
  ClickHeader(edited, 1);
  SelectRows(edited);
  edited->GetController()->SetFocusedItemIndex(3);
  OpenEditorWhenShown(edited, Parent);

  const Integer top = kMargin + kLabelHeight + height + kCellGap;
  AddLabel(Parent, kMargin, top, "Sorted descending by SID, scrolled 120 px to the right", width);
  TqvGridTableView* scrolled =
      AddChannelTable(Parent, Rect(kMargin, top + kLabelHeight, kMargin + 400, top + kLabelHeight + height));
  ClickHeader(scrolled, 2);
  ClickHeader(scrolled, 2);
  SelectRows(scrolled);
  scrolled->GetController()->SetLeftPos(120);

  const Integer left = kMargin + width + kCellGap, dragWidth = GalleryPageSize.cx - kMargin - left;
  AddLabel(Parent, left, kMargin, "Dragged from row 2 over rows 3 to 6 to row 7", dragWidth);
  const Integer dragTop = kMargin + kLabelHeight;
  DragOverRows(AddChannelTable(Parent, Rect(left, dragTop, left + dragWidth, dragTop + height)));
}

const TGalleryPageRegistration GridTableInputPageRegistration("Grid table input", 401, &BuildGridTableInputPage);

}  // namespace
