// The table view as the user leaves it: sorted by a header click, several rows selected, a
// cell editor open, and the same view scrolled sideways.
#include "GalleryPage.h"
#include "core/qvDataStorage.h"
#include "grid/qvGrid.h"
#include "grid/qvGridLevel.h"
#include "grid/qvGridTableView.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/Scopes.h"

namespace {

// Channels over 200 rows in six text columns, multi-selection on.
TqvGridTableView* AddChannelTable(TWinControl* Parent, const TRect& R) {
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
  } columns[] = {{"No", 40}, {"Channel", 150}, {"SID", 60}, {"Provider", 120}, {"Frequency", 80}, {"Satellite", 90}};
  TqvGridDataController* data = view->GetDataController();
  for (const auto& column : columns) {
    TqvGridColumn* item = view->CreateColumn();
    item->SetCaption(column.Caption);
    item->SetWidth(column.Width);
    data->ChangeValueTypeClass(item->GetIndex(), TqvStringValueType::Class());
  }
  const char* const providers[] = {"ARD", "ZDFvision", "Sky Deutschland", "ORF", "SRG SSR"};
  {
    TUpdateScope update(data);
    constexpr Integer kRows = 200;
    data->SetRecordCount(kRows);
    for (Integer r = 0; r < kRows; ++r) {
      data->SetValue(r, 0, std::to_string(r + 1));
      data->SetValue(r, 1, "Channel " + std::to_string((r * 37) % kRows + 1));
      data->SetValue(r, 2, std::to_string(10000 + r * 7));
      data->SetValue(r, 3, String(providers[r % 5]));
      data->SetValue(r, 4, std::to_string(10714 + (r % 40) * 25));
      data->SetValue(r, 5, r % 2 ? "19.2E" : "13.0E");
    }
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
}

const TGalleryPageRegistration GridTableInputPageRegistration("Grid table input", 401, &BuildGridTableInputPage);

}  // namespace
