// The banded table view's customization form: the Bands page first, listing the bands that are
// not shown, and the Columns page behind it.
#include "GalleryGrid.h"
#include "GalleryPage.h"
#include "grid/qvGridBandedTableCustomizationForm.h"

namespace {

// A banded view of a channel list with the bands named; AHidden bands are not shown.
TqvGridBandedTableView* AddBandedSample(TWinControl* Parent, const TRect& R, std::initializer_list<const char*> ABands,
                                        std::initializer_list<Integer> AHidden) {
  auto* view = AddGalleryGridView<TqvGridBandedTableView>(Parent, R);
  view->GetOptionsView()->SetGroupByBox(false);
  for (const char* caption : ABands) view->GetBands()->Add()->SetCaption(caption);
  // One column per band, each taking its band's caption and a width of 70, so every band holds
  // exactly one column; with {"Service", "Transponder", "Audio", "Flags"} this makes four columns
  // at band indexes 0 to 3.
  for (Integer i = 0; i < view->GetBands()->GetCount(); ++i) {
    TqvGridBandedColumn* column = view->CreateColumn();
    column->SetCaption(view->GetBands()->GetItem(i)->GetCaption());
    column->SetWidth(70);
    column->GetPosition()->SetBandIndex(i);
  }
  // Runs after the columns are placed and takes band indexes, so {1, 3} hides Transponder and
  // Flags together with their columns' band.
  for (Integer index : AHidden) view->GetBands()->GetItem(index)->SetVisible(false);
  return view;
}

void ShowForm(TWinControl* Parent, TqvGridBandedTableView* AView, const TRect& R) {
  // The form class comes from the view's controller and the form is created over that controller,
  // then parented into the page so it sits beside its grid.
  auto* form = AView->GetController()->GetCustomizationFormClass()->Create(AView->GetController());
  form->SetParent(Parent);
  form->SetBoundsRect(R);
  form->Show();
}

void BuildBandedCustomizationPage(TWinControl* Parent) {
  const Integer top = kMargin + kLabelHeight;
  AddLabel(Parent, kMargin, kMargin, "Bands page: the bands not shown", 400);
  TqvGridBandedTableView* view =
      AddBandedSample(Parent, Bounds(kMargin, top, 240, 90), {"Service", "Transponder", "Audio", "Flags"}, {1, 3});
  ShowForm(Parent, view, Bounds(kMargin + 260, top, 180, 200));

  // The first grid ends at kMargin + 240 and its form at kMargin + 440, so the second sample
  // starts 40 px further right.
  const Integer right = kMargin + 480;
  AddLabel(Parent, right, kMargin, "Without band moving: the Columns page only", 400);
  TqvGridBandedTableView* fixed = AddBandedSample(Parent, Bounds(right, top, 240, 90), {"Service", "Audio"}, {1});
  fixed->GetOptionsCustomize()->BandMoving = false;
  // Column 0 sits in band 0 (Service), so the form has a column that is not shown.
  fixed->GetColumn(0)->SetVisible(false);
  ShowForm(Parent, fixed, Bounds(right + 260, top, 180, 200));
}

const TGalleryPageRegistration BandedCustomizationPageRegistration("Banded customization", 801,
                                                                   &BuildBandedCustomizationPage);

}  // namespace
