// An image combo box's list open on its value, an item beyond the list's first rows: the item is
// in view and highlighted.
#include "editors/qvImageComboBox.h"
#include "tools/gallery/GalleryPage.h"

namespace {

constexpr const char* kGenres[] = {"ETC",       "MOVIE",   "NEWS",     "SHOW",     "SPORTS", "CHILDREN",
                                   "MUSIC",     "ART",     "EDUCATION", "LEISURE", "SHOPPING", "ADULT",
                                   "USER_A",    "USER_B",  "USER_C",   "USER_D"};
constexpr Integer kShopping = 10;

// A list closes when its form is activated, so it opens once the shown page handles a message
// posted while it was built.
class TListOpener : public TWinControl {
  QJ_INLINE_CLASS(TListOpener, TWinControl)
 public:
  static constexpr UINT OpenMessage = WM_USER + 1;
  TListOpener(TComponent* AOwner, TqvImageComboBox* ACombo) : TWinControl(AOwner), FCombo(ACombo) {}

 protected:
  void WndProc(TMessage& Message) override {
    if (Message.Msg == OpenMessage)
      FCombo->SetDroppedDown(true);
    else
      inherited::WndProc(Message);
  }

 private:
  TqvImageComboBox* FCombo;
};

void BuildDropDownListPage(TWinControl* Parent) {
  AddLabel(Parent, kMargin, kMargin, "Image combo box: its list opens on SHOPPING, beyond the first eight rows",
           3 * kCellWidth);
  auto* combo = New<TqvImageComboBox>(Parent);
  combo->SetBounds(kMargin, kMargin + kLabelHeight + 4, kCellWidth, 21);
  combo->SetParent(Parent);
  TqvImageComboBoxProperties* properties = combo->GetProperties();
  for (Integer i = 0; i < Integer(std::size(kGenres)); ++i) {
    TqvImageComboBoxItem* item = properties->GetItems()->Add();
    item->SetDescription(kGenres[i]);
    item->SetValue(i);
  }
  combo->SetEditValue(kShopping);
  auto* opener = New<TListOpener>(Parent, combo);
  opener->SetBounds(0, 0, 0, 0);
  opener->SetParent(Parent);
  PostMessage(opener->GetHandle(), TListOpener::OpenMessage, 0, 0);
}

const TGalleryPageRegistration DropDownListPage("Drop-down list", 306, &BuildDropDownListPage);

}  // namespace
