// The page registry, the variants and the layout helpers.
#include "GalleryPage.h"

#include <algorithm>

#include "platform/forms/Forms.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/StdCtrls.h"

namespace {

// The registry is a function-local static, so it already exists when a TGalleryPageRegistration in
// another file's static initialisation adds to it, whatever order the files are initialised in.
std::vector<TGalleryPage>& Registry() {
  static std::vector<TGalleryPage> pages;
  return pages;
}

}  // namespace

TGalleryPageRegistration::TGalleryPageRegistration(const char* AName, Integer AOrder, TGalleryPageBuilder ABuild) {
  // Pages are kept in the order they registered, which depends on how the files were initialised.
  // A duplicate name or order is stored as a further page; nothing merges it.
  Registry().push_back({AName, AOrder, ABuild});
}

std::vector<TGalleryPage> GalleryPages() {
  // Sorts a copy, so the registry keeps its registration order and each call sorts again.
  std::vector<TGalleryPage> pages = Registry();
  std::sort(pages.begin(), pages.end(), [](const TGalleryPage& a, const TGalleryPage& b) {
    // Order first, then name. "Grid filter drop-down" and "Grid header" both have order 401, so
    // they are listed by name, with the drop-down first.
    return a.Order != b.Order ? a.Order < b.Order : a.Name < b.Name;
  });
  return pages;
}

const std::vector<TGalleryVariant>& GalleryVariants() {
  // Each kind appears twice, with Themes on and then off. The native variants keep lfUltraFlat as
  // their kind and set NativeStyle instead.
  static const std::vector<TGalleryVariant> variants = {
      {"flat-themes-on", lfFlat, false, true},           {"flat-themes-off", lfFlat, false, false},
      {"standard-themes-on", lfStandard, false, true},   {"standard-themes-off", lfStandard, false, false},
      {"ultraflat-themes-on", lfUltraFlat, false, true}, {"ultraflat-themes-off", lfUltraFlat, false, false},
      {"native-themes-on", lfUltraFlat, true, true},     {"native-themes-off", lfUltraFlat, true, false},
  };
  return variants;
}

void ApplyGalleryVariant(const TGalleryVariant& AVariant) {
  ThemeEngine::SetEnabled(AVariant.Themes);
  TqvLookAndFeel* root = RootLookAndFeel();
  root->SetKind(AVariant.Kind);
  root->SetNativeStyle(AVariant.NativeStyle);
}

TPoint Cell(Integer AIndex, Integer ATop, Integer ARowHeight) {
  // Four cells make a row. Index 5 is column 1 of row 1, so with the defaults X = 12 + 1 * (220 +
  // 20) = 252 and Y = 12 + 62 = 74.
  return {kMargin + (AIndex % 4) * (kCellWidth + kCellGap), ATop + (AIndex / 4) * ARowHeight};
}

TLabel* AddLabel(TWinControl* Parent, const String& ACaption, const TRect& R) {
  // Parent owns the label as a component, and SetParent makes it show on Parent.
  auto* label = New<TLabel>(Parent);
  label->SetParent(Parent);
  label->SetBoundsRect(R);
  label->SetCaption(ACaption);
  return label;
}

TLabel* AddLabel(TWinControl* Parent, Integer X, Integer Y, const String& ACaption, Integer AWidth) {
  return AddLabel(Parent, ACaption, Bounds(X, Y, AWidth, kLabelHeight));
}

Integer TextWidthIn(TFont* AFont, const String& AText) {
  // A bitmap that is never shown supplies a canvas, so the text is measured with the font's
  // settings copied in, and no window is needed.
  TBitmap measure;
  measure.GetCanvas()->GetFont()->Assign(AFont);
  return measure.GetCanvas()->TextWidth(AText);
}

Integer AddDialogSample(TWinControl* Parent, const String& ACaption, Integer Y, TWinControl* AForm, Integer X) {
  // The caption runs from X to the page's right margin: at X = kMargin it is 1000 - 12 - 12 = 976
  // wide.
  AddLabel(Parent, X, Y, ACaption, GalleryPageSize.cx - kMargin - X);
  AForm->SetParent(Parent);
  AForm->SetLeft(X);
  AForm->SetTop(Y + kLabelHeight);
  AForm->Show();
  // Read back after Show, so the result is the page coordinate just below the form as it was
  // placed.
  return AForm->GetTop() + AForm->GetHeight();
}

Integer AddFramedSample(TWinControl* Parent, const String& ACaption, Integer X, Integer Y, TCustomForm* AForm,
                        bool AActiveCaption) {
  AddLabel(Parent, X, Y, ACaption, AForm->GetWidth());
  // Parent owns the form as a component only. The form stays a top-level window, so it keeps its
  // frame.
  Parent->InsertComponent(AForm);
  // A dialog of the page's window, which a window manager keeps above it. The page's window is
  // made first: its frame moves the page on the screen.
  const HWND page = GetParentForm(Parent)->GetHandle();
  // The point under the caption is converted to screen coordinates, because a top-level form is
  // placed on the screen, not on the page.
  const TPoint at = Parent->ClientToScreen({X, Y + kLabelHeight});
  // poDesigned makes the form keep the bounds set next, rather than choosing its own place when
  // shown.
  AForm->SetPosition(poDesigned);
  AForm->SetBounds(at.X, at.Y, AForm->GetWidth(), AForm->GetHeight());
  SetWindowLongPtr(AForm->GetHandle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(page));
  // The caption keeps its look as the activation moves between the samples and the page.
  TWndMethod inherited = AForm->WindowProc;
  // The lambda keeps the previous window procedure and passes every message on to it; only
  // WM_NCACTIVATE is altered first.
  AForm->WindowProc = [inherited, AActiveCaption](TMessage& Message) {
    // WM_NCACTIVATE's WParam tells the frame whether to draw its caption as active. Forcing it to
    // AActiveCaption gives the same look whichever window really holds activation.
    if (Message.Msg == WM_NCACTIVATE) Message.WParam = AActiveCaption;
    inherited(Message);
  };
  AForm->Show();
  return Y + kLabelHeight + AForm->GetHeight();
}
