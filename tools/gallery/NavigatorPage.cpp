// The navigator page: navigator controls of the fifteen buttons over data sources of 100 records,
// as it shows in the middle of the records, on the first and on the last record, while a record
// is edited, with one button hot and one pressed, with some buttons hidden and spread over a
// wider row, and on a disabled control.
#include "GalleryPage.h"
#include "grid/qvNavigator.h"
#include "lookandfeel/qvControls.h"

namespace {

// A data source that only answers: its record and editing state are set by the page.
class TGalleryNavigatorSource : public TComponent, public IqvNavigator {
  QJ_INLINE_CLASS(TGalleryNavigatorSource, TComponent)
 public:
  using TComponent::TComponent;
  bool CanDelete() override { return true; }
  bool CanEdit() override { return true; }
  bool CanInsert() override { return true; }
  bool IsBof() override { return Record == 0; }
  bool IsBookmarkAvailable() override { return Bookmark; }
  bool IsEditing() override { return Editing; }
  bool IsEof() override { return Record == 99; }
  void ClearBookmark() override { Bookmark = false; }
  void DoAction(Integer) override {}
  TqvNavigatorControlNotifier* GetNotifier() override { return nullptr; }
  bool IsActionSupported(Integer) override { return true; }

  Integer Record = 50;
  bool Editing = false;
  bool Bookmark = false;
};

// A navigator over its own source, at the width its buttons need unless AWidth is given.
TqvNavigator* AddNavigator(TWinControl* Parent, const String& ACaption, Integer Y, TGalleryNavigatorSource* ASource,
                           Integer AWidth = 0) {
  AddLabel(Parent, kMargin, Y, ACaption, 400);
  auto* navigator = New<TqvNavigator>(Parent);
  navigator->SetParent(Parent);
  navigator->SetControl(ASource);
  navigator->SetBounds(kMargin, Y + kLabelHeight + 2, AWidth, 24);
  return navigator;
}

// The pointer rests on the button at AIndex of the shown buttons (pressed with APressed).
void PointAt(TqvNavigator* ANavigator, Integer AIndex, bool APressed) {
  TqvNavigatorViewInfo* row = ANavigator->GetViewInfo();
  row->Update();
  const TRect bounds = row->GetButton(AIndex)->Bounds;
  const TPoint centre{(bounds.Left + bounds.Right) / 2, (bounds.Top + bounds.Bottom) / 2};
  row->MouseMove(centre.X, centre.Y);
  if (APressed) row->MouseDown(centre.X, centre.Y);
}

TGalleryNavigatorSource* NewSource(TWinControl* Parent, Integer ARecord = 50, bool AEditing = false,
                                   bool ABookmark = false) {
  auto* source = New<TGalleryNavigatorSource>(Parent);
  source->Record = ARecord;
  source->Editing = AEditing;
  source->Bookmark = ABookmark;
  return source;
}

void BuildNavigatorPage(TWinControl* Parent) {
  Integer y = kMargin;
  constexpr Integer step = 56;
  AddNavigator(Parent, "Browsing (record 51 of 100)", y, NewSource(Parent));
  y += step;
  AddNavigator(Parent, "On the first record", y, NewSource(Parent, 0));
  y += step;
  AddNavigator(Parent, "On the last record, a bookmark saved", y, NewSource(Parent, 99, false, true));
  y += step;
  AddNavigator(Parent, "Editing a record", y, NewSource(Parent, 50, true));
  y += step;
  PointAt(AddNavigator(Parent, "The pointer on \"Next record\"", y, NewSource(Parent)), nbNext, false);
  y += step;
  PointAt(AddNavigator(Parent, "\"Insert record\" held down", y, NewSource(Parent)), nbInsert, true);
  y += step;
  TqvNavigator* some = AddNavigator(Parent, "Moves and refresh only, spread over 480 pixels", y, NewSource(Parent), 480);
  for (Integer i = nbInsert; i <= nbCancel; ++i) some->GetButtons()->GetButton(i)->SetVisible(false);
  for (Integer i = nbSaveBookmark; i <= nbFilter; ++i) some->GetButtons()->GetButton(i)->SetVisible(false);
  some->SetBounds(some->GetLeft(), some->GetTop(), 480, some->GetHeight());
  y += step;
  AddNavigator(Parent, "On a disabled control", y, NewSource(Parent))->SetEnabled(false);
}

const TGalleryPageRegistration NavigatorPage("Navigator", 410, &BuildNavigatorPage);

}  // namespace
