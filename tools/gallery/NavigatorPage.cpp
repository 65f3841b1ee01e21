// The navigator page: a row of the fifteen navigator buttons over a data source of 100 records,
// as it shows in the middle of the records, on the first and on the last record, while a record
// is edited, with one button hot and one pressed, with some buttons hidden and spread over a
// wider row, and on a disabled host.
#include "GalleryPage.h"
#include "grid/qvNavigator.h"
#include "lookandfeel/qvControls.h"

namespace {

// A data source that only answers: its record and editing state are set by the page.
class TGalleryNavigatorSource : public IqvNavigator {
 public:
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

// A control that shows one navigator row over its client area.
class TGalleryNavigatorHost : public TqvControl, public IqvNavigatorOwner {
  QJ_INLINE_CLASS(TGalleryNavigatorHost, TqvControl)
 public:
  explicit TGalleryNavigatorHost(TComponent* AOwner) : TqvControl(AOwner) {
    Buttons.reset(static_cast<TqvNavigatorControlButtons*>(TqvNavigatorControlButtons::StaticClass().Create(this)));
    Buttons->OnGetDataSource = [this]() -> IqvNavigator* { return &Source; };
    Row = MakeOwned<TqvNavigatorViewInfo>(this, false);
  }

  TRect NavigatorArea() override { return GetClientRect(); }
  TqvCustomNavigatorButtons* NavigatorButtonSet() override { return Buttons.get(); }
  TCanvas* NavigatorPaintCanvas() override { return GetCanvas()->GetCanvas(); }
  TWinControl* NavigatorHostControl() override { return this; }
  bool NavigatorHasFocus() override { return false; }
  TqvLookAndFeel* NavigatorLookAndFeel() override { return GetLookAndFeel(); }
  TComponent* NavigatorOwnerComponent() override { return this; }
  bool NavigatorShowsHints() override { return true; }
  bool NavigatorIsTabStop() override { return false; }
  void RefreshNavigatorButtons() override { Row->UpdateEnabledStates(); }
  void NavigatorContentChanged() override {
    Row->MakeDirty();
    Invalidate();
  }

  // The row's width for its buttons at their own sizes.
  Integer NaturalWidth() {
    Integer width = 0, height = 0;
    Row->Calculate(width, height);
    Row->MakeDirty();
    return width;
  }

  TGalleryNavigatorSource Source;
  TOwned<TqvNavigatorControlButtons> Buttons;
  TOwned<TqvNavigatorViewInfo> Row;

 protected:
  void Paint() override {
    GetCanvas()->GetCanvas()->GetBrush()->SetColor(clBtnFace);
    GetCanvas()->FillRect(GetClientRect());
    Row->Paint();
  }
};

TGalleryNavigatorHost* AddNavigator(TWinControl* Parent, const String& ACaption, Integer Y, Integer AWidth = 0) {
  AddLabel(Parent, kMargin, Y, ACaption, 400);
  auto* host = New<TGalleryNavigatorHost>(Parent);
  host->SetParent(Parent);
  host->SetTabStop(false);
  host->SetBounds(kMargin, Y + kLabelHeight + 2, 10, 24);
  host->SetBounds(kMargin, Y + kLabelHeight + 2, AWidth > 0 ? AWidth : host->NaturalWidth(), 24);
  return host;
}

// The pointer rests on the button at AIndex of the shown buttons (pressed with APressed).
void PointAt(TGalleryNavigatorHost* AHost, Integer AIndex, bool APressed) {
  AHost->Row->Update();
  const TRect bounds = AHost->Row->GetButton(AIndex)->Bounds;
  const TPoint centre{(bounds.Left + bounds.Right) / 2, (bounds.Top + bounds.Bottom) / 2};
  AHost->Row->MouseMove(centre.X, centre.Y);
  if (APressed) AHost->Row->MouseDown(centre.X, centre.Y);
}

void BuildNavigatorPage(TWinControl* Parent) {
  Integer y = kMargin;
  constexpr Integer step = 56;
  AddNavigator(Parent, "Browsing (record 51 of 100)", y);
  y += step;
  AddNavigator(Parent, "On the first record", y)->Source.Record = 0;
  y += step;
  TGalleryNavigatorHost* last = AddNavigator(Parent, "On the last record, a bookmark saved", y);
  last->Source.Record = 99;
  last->Source.Bookmark = true;
  y += step;
  AddNavigator(Parent, "Editing a record", y)->Source.Editing = true;
  y += step;
  PointAt(AddNavigator(Parent, "The pointer on \"Next record\"", y), nbNext, false);
  y += step;
  PointAt(AddNavigator(Parent, "\"Insert record\" held down", y), nbInsert, true);
  y += step;
  TGalleryNavigatorHost* some = AddNavigator(Parent, "Moves and refresh only, spread over 480 pixels", y, 480);
  for (Integer i = nbInsert; i <= nbCancel; ++i) some->Buttons->GetButton(i)->SetVisible(false);
  for (Integer i = nbSaveBookmark; i <= nbFilter; ++i) some->Buttons->GetButton(i)->SetVisible(false);
  y += step;
  AddNavigator(Parent, "On a disabled host", y)->SetEnabled(false);
}

const TGalleryPageRegistration NavigatorPage("Navigator", 410, &BuildNavigatorPage);

}  // namespace
