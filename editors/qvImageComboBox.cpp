// The image combo box: items, value and description mapping, the list with images, the paint
// model and the control.
#include "editors/qvImageComboBox.h"

#include <algorithm>

#include "core/qvVariants.h"
#include "editors/qvEditPaintUtils.h"
#include "platform/os/Gdi.h"
#include "platform/os/GdiScopes.h"
#include "platform/os/Windows.h"
#include "platform/rtl/Scopes.h"

QJ_IMPLEMENT_CLASS(TqvImageComboBoxItem)
QJ_IMPLEMENT_CLASS(TqvImageComboBoxItems)
QJ_IMPLEMENT_CLASS(TqvImageComboBoxListBox)
QJ_IMPLEMENT_CLASS(TqvImageComboBoxLookupData)
QJ_IMPLEMENT_CLASS(TqvImageComboBoxViewInfo)
QJ_IMPLEMENT_CLASS(TqvImageComboBoxViewData)
QJ_IMPLEMENT_CLASS(TqvCustomImageComboBoxProperties)
QJ_IMPLEMENT_CLASS(TqvImageComboBoxProperties)
QJ_IMPLEMENT_CLASS(TqvCustomImageComboBox)
QJ_IMPLEMENT_CLASS(TqvImageComboBox)
QJ_IMPLEMENT_CLASS(TqvEditRepositoryImageComboBoxItem)

namespace {

// A namespace-scope const object, so it is constructed during static initialization, before any
// code of this file is called.
const TqvEditKindRegistration ImageComboBoxRegistration(&TqvImageComboBoxProperties::StaticClass(),
                                                        &sqvEditDisplayTextImageComboBox);

// Yields the properties that own an items collection, or nullptr when the collection is not a
// TqvImageComboBoxItems or its owner is not image combo box properties.
TqvCustomImageComboBoxProperties* PropertiesOf(TCollection* ACollection) {
  auto* items = As<TqvImageComboBoxItems>(ACollection);
  return items ? As<TqvCustomImageComboBoxProperties>(items->GetOwner()) : nullptr;
}

// The integer types: two such values are equal exactly when their numbers are.
bool IsIntegerVariant(const Variant& AValue) { return IsOrdinalType(VarType(AValue)); }

// True only for an assigned list and 0 <= AIndex < count: with 3 images, indexes 0 to 2 pass,
// while -1 (the items' and defaults' initial index) and 3 fail, so nothing is drawn for them.
bool IsValidImageIndex(TCustomImageList* AImages, Integer AIndex) {
  return AImages && AIndex >= 0 && AIndex < AImages->GetCount();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Items

TqvImageComboBoxItem::TqvImageComboBoxItem(TCollection* Collection) : TCollectionItem(Collection) {
  // An item takes its own position as its image only when the owning properties' Images hold at
  // least as many images as the collection has items; otherwise FImageIndex keeps its initializer
  // -1. With 3 images and a count of 3, the item at index 2 gets image 2.
  TqvCustomImageComboBoxProperties* properties = PropertiesOf(Collection);
  if (properties && properties->GetImages() && properties->GetImages()->GetCount() >= Collection->GetCount())
    FImageIndex = GetIndex();
}

// Goes through the setters, so each field that differs raises Changed(false) and through it the
// collection's Update. Sources that are not items go to the base class.
void TqvImageComboBoxItem::Assign(TPersistent* Source) {
  auto* source = As<TqvImageComboBoxItem>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  SetDescription(source->FDescription);
  SetImageIndex(source->FImageIndex);
  SetValue(source->FValue);
}

void TqvImageComboBoxItem::SetDescription(const TCaption& Value) {
  if (Value == FDescription) return;
  FDescription = Value;
  Changed(false);
}

// Skipping an unchanged value avoids a Changed call, which would mark the value index stale and
// notify the properties for nothing.
void TqvImageComboBoxItem::SetImageIndex(Integer Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  Changed(false);
}

// The comparison is exact, type included, so an integer 1 replacing a floating 1.0 is stored and
// announced; this matters because only integer-typed values can enter the collection's value
// index.
void TqvImageComboBoxItem::SetValue(const Variant& Value) {
  if (VarEqualsExact(FValue, Value)) return;
  FValue = Value;
  Changed(false);
}

TqvImageComboBoxItems::TqvImageComboBoxItems(TPersistent* AOwner)
    : TOwnedCollection(AOwner, &TqvImageComboBoxItem::StaticClass()) {}

// Any item change drops the value index and is forwarded as a change of the owning properties,
// which leads to a repaint of the editors that use them.
void TqvImageComboBoxItems::Update(TCollectionItem*) {
  FValueIndexState = visStale;
  if (auto* properties = As<TqvCustomEditProperties>(GetOwner())) properties->Changed();
}

// Additions and removals shift positions, so the value index is dropped here too; this hook does
// not notify the properties.
void TqvImageComboBoxItems::Notify(TCollectionItem*, TCollectionNotification) { FValueIndexState = visStale; }

// A true result means AItem is the answer, nullptr included when no item has the value. False
// tells the caller to compare the items one by one.
bool TqvImageComboBoxItems::FindIntegerValue(const Variant& AValue, TqvImageComboBoxItem*& AItem) const {
  // Inside an update bracket an item's value may change unannounced.
  if (!IsIntegerVariant(AValue) || GetUpdateCount() > 0) return false;
  // The index is built lazily, on the first lookup after a change, not on each change.
  if (FValueIndexState == visStale) BuildValueIndex();
  // A collection found not indexable stays so until the next change, and every lookup falls back
  // to the linear search.
  if (FValueIndexState != visBuilt) return false;
  const auto found = FIndexOfValue.find(AValue.AsInt64());
  AItem = found == FIndexOfValue.end() ? nullptr : GetItem(found->second);
  return true;
}

// The state is set to visNotIndexable before the loop, so returning early at the first non-integer
// value leaves that state. The partly filled map is never read, because lookups use it only in the
// visBuilt state.
void TqvImageComboBoxItems::BuildValueIndex() const {
  FIndexOfValue.clear();
  FValueIndexState = visNotIndexable;
  for (Integer i = 0; i < GetCount(); ++i) {
    const Variant& value = GetItem(i)->GetValue();
    if (!IsIntegerVariant(value)) return;
    // emplace keeps an existing key, so duplicates map to the first item, as the linear search
    // would find: items 0 and 3 both valued 7 give 7 -> 0.
    FIndexOfValue.emplace(value.AsInt64(), i);  // the first item of a value keeps its place
  }
  FValueIndexState = visBuilt;
}

// ---------------------------------------------------------------------------------------------
// Properties

TqvCustomImageComboBoxProperties::TqvCustomImageComboBoxProperties(TPersistent* AOwner)
    : TqvCustomComboBoxProperties(AOwner) {
  // Both change links call Changed when their image list changes. The free notificator calls
  // FreeNotification when a watched list is destroyed, so no dangling list pointer is kept.
  FItems = MakeOwned<TqvImageComboBoxItems>(this);
  FImagesLink = MakeOwned<TChangeLink>();
  FImagesLink->OnChange = [this](TObject*) { Changed(); };
  FLargeImagesLink = MakeOwned<TChangeLink>();
  FLargeImagesLink->OnChange = [this](TObject*) { Changed(); };
  FImagesWatch = MakeOwned<TqvFreeNotificator>(nullptr);
  FImagesWatch->OnFreeNotification = [this](TComponent* AComponent) { FreeNotification(AComponent); };
  SetDropDownListStyle(lsFixedList);
  SetIncrementalSearch(true);
}

// Each assigned list drops its notification first, so a later destruction of the list does not
// call back into this object. The owned members are then reset in this explicit order: links,
// watch, items.
TqvCustomImageComboBoxProperties::~TqvCustomImageComboBoxProperties() {
  for (TCustomImageList* list : {FImages, FLargeImages})
    if (list) FImagesWatch->RemoveFreeNotification(list);
  FImagesLink.reset();
  FLargeImagesLink.reset();
  FImagesWatch.reset();
  FItems.reset();
}

TqvCustomEditClass TqvCustomImageComboBoxProperties::ContainerClass() { return &TqvImageComboBox::StaticClass(); }
TqvCustomEditClass TqvImageComboBoxProperties::ContainerClass() { return &TqvImageComboBox::StaticClass(); }

// These class hooks name the lookup data, view data and view info classes that belong to this
// editor.
TqvCustomTextEditLookupDataClass TqvCustomImageComboBoxProperties::LookupDataClass() {
  return &TqvImageComboBoxLookupData::StaticClass();
}

TqvCustomEditViewDataClass TqvCustomImageComboBoxProperties::ViewDataClass() {
  return &TqvImageComboBoxViewData::StaticClass();
}

TqvCustomEditViewInfoClass TqvCustomImageComboBoxProperties::ViewInfoClass() {
  return &TqvImageComboBoxViewInfo::StaticClass();
}

// The whole copy runs inside one update scope. Items are copied into this object's own collection,
// while the image lists are shared by pointer.
void TqvCustomImageComboBoxProperties::Assign(TPersistent* Source) {
  auto* source = As<TqvCustomImageComboBoxProperties>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  TUpdateScope update(this);
  inherited::Assign(Source);
  SetDefaultDescription(source->FDefaultDescription);
  SetDefaultImageIndex(source->FDefaultImageIndex);
  SetImageAlign(source->FImageAlign);
  SetImages(source->FImages);
  SetItems(source->FItems.get());
  SetLargeImages(source->FLargeImages);
  SetMultiLineText(source->FMultiLineText);
  SetShowDescriptions(source->FShowDescriptions);
}

void TqvCustomImageComboBoxProperties::SetDefaultDescription(const String& Value) { SetValue(FDefaultDescription, Value); }
void TqvCustomImageComboBoxProperties::SetDefaultImageIndex(Integer Value) { SetValue(FDefaultImageIndex, Value); }
void TqvCustomImageComboBoxProperties::SetImageAlign(TqvImageAlign Value) { SetValue(FImageAlign, Value); }
void TqvCustomImageComboBoxProperties::SetMultiLineText(bool Value) { SetValue(FMultiLineText, Value); }
void TqvCustomImageComboBoxProperties::SetShowDescriptions(bool Value) { SetValue(FShowDescriptions, Value); }

// Shared by SetImages and SetLargeImages. One watch object serves both fields.
void TqvCustomImageComboBoxProperties::SetImageList(TCustomImageList*& AField, TChangeLink* ALink,
                                                    TCustomImageList* AValue) {
  if (AField == AValue) return;
  // The other list may be the same one: it keeps its watch.
  TCustomImageList* other = &AField == &FImages ? FLargeImages : FImages;
  if (AField && AField != other) FImagesWatch->RemoveFreeNotification(AField);
  AField = AValue;
  // Retargeting the link makes changes of the new list, or of no list for nullptr, call Changed.
  ALink->SetSender(AValue);
  if (AValue) FImagesWatch->FreeNotification(AValue);
  Changed();
}

void TqvCustomImageComboBoxProperties::SetImages(TCustomImageList* Value) { SetImageList(FImages, FImagesLink.get(), Value); }

void TqvCustomImageComboBoxProperties::SetLargeImages(TCustomImageList* Value) {
  SetImageList(FLargeImages, FLargeImagesLink.get(), Value);
}

// Copies the given collection's items into FItems; Value itself stays with its owner.
void TqvCustomImageComboBoxProperties::SetItems(TqvImageComboBoxItems* Value) {
  FItems->Assign(Value);
  Changed();
}

// Both fields are checked independently because one list may sit in both. Only the pointers and
// link senders are cleared; no Changed is raised.
void TqvCustomImageComboBoxProperties::FreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  if (AComponent == FImages) {
    FImages = nullptr;
    FImagesLink->SetSender(nullptr);
  }
  if (AComponent == FLargeImages) {
    FLargeImages = nullptr;
    FLargeImagesLink->SetSender(nullptr);
  }
}

// Tries the integer index first. A true answer returns at once, even when it is nullptr, without
// the linear search.
TqvImageComboBoxItem* TqvCustomImageComboBoxProperties::GetItemByValue(const Variant& AValue) const {
  TqvImageComboBoxItem* indexed = nullptr;
  if (FItems->FindIntegerValue(AValue, indexed)) return indexed;
  for (Integer i = 0; i < FItems->GetCount(); ++i) {
    TqvImageComboBoxItem* item = FItems->GetItem(i);
    bool equal = false;
    try {
      equal = VarEqualsBooleanAware(item->GetValue(), AValue);
    } catch (const Exception&) {
      // Comparing values of incompatible types can throw; such an item is skipped and the search
      // goes on.
      equal = false;  // values that cannot be compared are not equal
    }
    if (equal) return item;
  }
  return nullptr;
}

// Returns nullptr whenever descriptions are hidden, so FindLookupText never matches then. Both
// sides are uppercased on every call, and the first match wins.
TqvImageComboBoxItem* TqvCustomImageComboBoxProperties::FindItemByDescription(const String& AText) const {
  if (!FShowDescriptions) return nullptr;
  const String text = AnsiUpperCase(AText);
  for (Integer i = 0; i < FItems->GetCount(); ++i)
    if (AnsiUpperCase(FItems->GetItem(i)->GetDescription()) == text) return FItems->GetItem(i);
  return nullptr;
}

// With ShowDescriptions off, the text is empty in both branches while the image still comes from
// the item or FDefaultImageIndex.
void TqvCustomImageComboBoxProperties::GetValueImageAndText(const Variant& AValue, Integer& AImageIndex,
                                                            String& AText) const {
  if (TqvImageComboBoxItem* item = GetItemByValue(AValue)) {
    AImageIndex = item->GetImageIndex();
    AText = FShowDescriptions ? item->GetDescription() : String();
  } else {
    AImageIndex = FDefaultImageIndex;
    AText = FShowDescriptions ? FDefaultDescription : String();
  }
}

// Unlike GetValueImageAndText, this ignores ShowDescriptions: the display value is always the
// item's Description, or FDefaultDescription for an unknown value.
void TqvCustomImageComboBoxProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool) {
  TqvImageComboBoxItem* item = GetItemByValue(AEditValue);
  ADisplayValue = item ? item->GetDescription() : FDefaultDescription;
}

// Built on PrepareDisplayValue, so the text used for display-text operations is the Description
// even when descriptions are hidden.
String TqvCustomImageComboBoxProperties::GetDisplayText(const Variant& AEditValue, bool) {
  Variant display;
  PrepareDisplayValue(AEditValue, display, false);
  return display.AsString();
}

// evsText only when a default values provider exists and reports a display format; otherwise
// evsValue.
TqvEditValueSource TqvCustomImageComboBoxProperties::GetEditValueSource(bool) const {
  IqvEditDefaultValuesProvider* provider = GetDefaultValuesProvider();
  return provider && provider->IsDisplayFormatDefined(false) ? evsText : evsValue;
}

// Buttons are offered only when some exist. Incremental search is offered only with descriptions
// shown, in line with FindItemByDescription.
TqvEditSupportedOperations TqvCustomImageComboBoxProperties::GetSupportedOperations() const {
  TqvEditSupportedOperations result = esoFiltering | esoHorzAlignment | esoSorting | esoSortingByDisplayText;
  if (GetButtons()->GetCount() > 0) result |= esoButtons;
  if (FShowDescriptions) result |= esoIncSearch;
  return result;
}

// ---------------------------------------------------------------------------------------------
// Lookup data

String TqvImageComboBoxLookupData::GetItem(Integer AIndex) {
  // Out-of-range indexes and missing properties give an empty string instead of failing.
  auto* properties = As<TqvCustomImageComboBoxProperties>(GetProperties());
  if (!properties || AIndex < 0 || AIndex >= properties->GetItems()->GetCount()) return String();
  return properties->GetItems()->GetItem(AIndex)->GetDescription();
}

Integer TqvImageComboBoxLookupData::GetItemCount() {
  auto* properties = As<TqvCustomImageComboBoxProperties>(GetProperties());
  return properties ? properties->GetItems()->GetCount() : 0;
}

// The current item becomes -1 when no item has the edit's value.
void TqvImageComboBoxLookupData::SynchronizeItemIndex() {
  auto* properties = As<TqvCustomImageComboBoxProperties>(GetProperties());
  TqvCustomTextEdit* edit = GetOwnerEdit();
  if (!properties || !edit) return;
  TqvImageComboBoxItem* item = properties->GetItemByValue(edit->GetEditValue());
  SetItemIndex(item ? item->GetIndex() : -1);
}

// ---------------------------------------------------------------------------------------------
// List box

TqvCustomImageComboBoxProperties* TqvImageComboBoxListBox::GetProperties() {
  // nullptr when the list has no edit or the edit's properties are of another class.
  TqvCustomComboBox* edit = GetEdit();
  return edit ? As<TqvCustomImageComboBoxProperties>(edit->GetProperties()) : nullptr;
}

TCustomImageList* TqvImageComboBoxListBox::GetImages() {
  TqvCustomImageComboBoxProperties* properties = GetProperties();
  if (!properties) return nullptr;
  // The drop-down list prefers LargeImages, while the edit itself lays out and paints with Images
  // only (see Calculate).
  return properties->GetLargeImages() ? properties->GetLargeImages() : properties->GetImages();
}

// GetImages returns nullptr without properties, so GetProperties() is non-null past the early
// return. The strip is the image width plus 4 on the aligned side: for R.Left 0, R.Right 200 and
// 16-wide images, iaLeft gives 0..20 and iaRight 180..200.
TRect TqvImageComboBoxListBox::GetImageRect(const TRect& R) {
  TCustomImageList* images = GetImages();
  if (!images) return TRect{};
  TRect r = R;
  if (GetProperties()->GetImageAlign() == iaLeft)
    r.Right = r.Left + images->GetWidth() + 4;
  else
    r.Left = r.Right - images->GetWidth() - 4;
  return r;
}

// w is the wrapping width left for text and a the minimum height an image needs. FTextWidth is 0
// unless GetHeight set it for multi-line text, so then w is not positive and the single-line
// branch runs. Example: FTextWidth 200 with 16x16 images gives w = 200 - 2 - 20 = 178 and a = 18;
// text wrapping to three 13-pixel lines yields max(18, 39 + 2) = 41.
Integer TqvImageComboBoxListBox::MeasureItemHeight(Integer AIndex) {
  TqvCustomImageComboBoxProperties* properties = GetProperties();
  TCustomImageList* images = GetImages();
  Integer w = FTextWidth - 2, a = 0;
  if (images) {
    w -= images->GetWidth() + 4;
    a = images->GetHeight() + 2;
  }
  TCanvas* canvas = GetCanvas();
  canvas->SetFont(GetFont());
  if (properties && properties->GetMultiLineText() && w > 0 && AIndex >= 0) {
    String text = GetItem(AIndex);
    RECT r{0, 0, w, a};
    ::DrawText(canvas->GetHandle(), text.data(), Integer(text.size()), &r,
               DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    return std::max<Integer>(a, r.Bottom - r.Top + 2);
  }
  return std::max(canvas->TextHeight("Wg") + 2, a);
}

Integer TqvImageComboBoxListBox::GetItemHeight(Integer AIndex) { return MeasureItemHeight(AIndex); }

// Sets FTextWidth before measuring, so the per-item heights depend on this call. The width is the
// popup owner's width less the popup's client extents, and is computed only for multi-line text
// with a popup window.
Integer TqvImageComboBoxListBox::GetHeight(Integer ARowCount, Integer AMaxHeight) {
  TqvCustomImageComboBoxProperties* properties = GetProperties();
  TqvCustomComboBox* edit = GetEdit();
  FTextWidth = 0;
  FHasVScrollBar = false;
  const bool multiLine = properties && properties->GetMultiLineText() && edit && edit->GetPopupWindow();
  if (multiLine) {
    TRect e;
    edit->GetPopupWindow()->GetViewInfo()->GetClientExtent(e);
    FTextWidth = edit->GetPopupWindow()->GetPopupOwnerRect().Width() - e.Left - e.Right;
  }
  auto sum = [&] {
    Integer height = 0;
    for (Integer i = 0; i < ARowCount; ++i) height += MeasureItemHeight(i);
    return height;
  };
  Integer height = sum();
  const Integer count = GetItems()->GetCount();
  // A vertical scroll bar takes width from the text, so narrower rows may wrap to more lines;
  // heights are measured again with that width. The result may still exceed AMaxHeight.
  if (multiLine && (height > AMaxHeight || ARowCount < count)) {
    FTextWidth -= GetSystemMetrics(SM_CXVSCROLL);
    FHasVScrollBar = true;
    height = sum();
  }
  return height;
}

// Nothing is done while the list has no window handle.
void TqvImageComboBoxListBox::UpdateItemHeight() {
  if (HandleAllocated()) RecreateWnd();
}

// a is the image room (image width + 8) or a 4-pixel margin. Example: 16-wide images and a widest
// description of 90 give 114, plus the scroll bar width when DropDownRows is less than the item
// count. ShowDescriptions is not taken into account.
Integer TqvImageComboBoxListBox::GetContentWidth() {
  TqvCustomImageComboBoxProperties* properties = GetProperties();
  if (!properties) return 0;
  TCustomImageList* images = GetImages();
  const Integer a = images ? images->GetWidth() + 8 : 4;
  TCanvas* canvas = GetCanvas();
  canvas->SetFont(GetFont());
  Integer width = a;
  TqvImageComboBoxItems* items = properties->GetItems();
  for (Integer i = 0; i < items->GetCount(); ++i)
    width = std::max(width, a + canvas->TextWidth(items->GetItem(i)->GetDescription()));
  if (properties->GetDropDownRows() < items->GetCount()) width += GetSystemMetrics(SM_CXVSCROLL);
  return width;
}

// An OnDrawItem handler replaces all drawing here, the background fill included.
void TqvImageComboBoxListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  if (OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  TCanvas* canvas = GetCanvas();
  canvas->FillRect(Rect);
  TqvCustomImageComboBoxProperties* properties = GetProperties();
  if (!properties || Index < 0 || Index >= properties->GetItems()->GetCount()) return;
  TqvImageComboBoxItem* item = properties->GetItems()->GetItem(Index);
  const bool rightToLeft = UseRightToLeftAlignment();
  // Single-line text is centered vertically. Multi-line text wraps from the top, matching the
  // wrapped heights measured in MeasureItemHeight.
  UINT flags = properties->GetMultiLineText() ? (DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK)
                                              : (DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
  if (rightToLeft) flags |= DT_RIGHT | DT_RTLREADING;
  TRect r = Rect;
  if (rightToLeft)
    r.Right -= 2;
  else
    r.Left += 2;
  // The image strip is reserved even when the item's index is invalid, so the texts of all items
  // line up. The image is centered vertically within the strip, 1 pixel in from its left edge.
  if (TCustomImageList* images = GetImages()) {
    const TRect imageRect = GetImageRect(r);
    if (IsValidImageIndex(images, item->GetImageIndex()))
      images->Draw(canvas, imageRect.Left + 1, imageRect.Top + (imageRect.Height() - images->GetHeight()) / 2,
                   item->GetImageIndex(), GetEnabled());
    if (properties->GetImageAlign() == iaLeft)
      r.Left = imageRect.Right;
    else
      r.Right = imageRect.Left;
  }
  if (r.IsEmpty()) return;
  String text = item->GetDescription();
  // A clear brush stops DrawText from painting a background over the fill; the solid style is
  // restored afterwards.
  canvas->GetBrush()->SetStyle(bsClear);
  ::DrawText(canvas->GetHandle(), text.data(), Integer(text.size()), &r, flags);
  canvas->GetBrush()->SetStyle(bsSolid);
}

// ---------------------------------------------------------------------------------------------
// View info and view data

void TqvImageComboBoxViewInfo::Offset(Integer DX, Integer DY) {
  // The image rectangle moves with the inherited rectangles, so a moved view info paints its image
  // in the right place.
  inherited::Offset(DX, DY);
  ImageRect = qvOffsetRect(ImageRect, DX, DY);
}

void TqvImageComboBoxViewInfo::Paint(TqvCanvas* ACanvas) {
  if (!Bounds.IsEmpty() && IsValidImageIndex(Images, ImageIndex)) {
    {
      // The saved DC is restored at the end of this block, so the clip set for the image does not
      // limit the text that follows.
      TCanvasSavedDCScope saved(ACanvas->GetCanvas());
      TRect clip = ImageRect;
      clip.Left = std::max(clip.Left, ClientRect.Left);
      clip.Top = std::max(clip.Top, ClientRect.Top);
      clip.Right = std::min(clip.Right, ClientRect.Right);
      clip.Bottom = std::min(clip.Bottom, ClientRect.Bottom);
      ACanvas->IntersectClipRect(clip);
      if (Transparent)
        Images->Draw(ACanvas->GetCanvas(), ImageRect.Left, ImageRect.Top, ImageIndex, Enabled);
      else
        DrawImageListImage(ACanvas, Images, ImageIndex, nullptr, Enabled, BackgroundColor, ImageRect);
    }
    // Applied after the restore, so the inherited paint leaves the opaque image alone; a
    // transparent image gets no exclusion.
    if (!Transparent) ACanvas->ExcludeClipRect(ImageRect);
  }
  inherited::Paint(ACanvas);
}

TqvCustomImageComboBoxProperties* TqvImageComboBoxViewData::GetProperties() const {
  // The unchecked cast relies on this view data being used only with image combo box properties.
  return static_cast<TqvCustomImageComboBoxProperties*>(TqvCustomComboBoxViewData::GetProperties());
}

void TqvImageComboBoxViewData::Calculate(TqvCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                         TqvMouseButton AButton, TShiftState AShift, TqvCustomEditViewInfo* AViewInfo,
                                         bool AIsMouseEvent) {
  inherited::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* viewInfo = static_cast<TqvImageComboBoxViewInfo*>(AViewInfo);
  TqvCustomImageComboBoxProperties* properties = GetProperties();
  viewInfo->ImageAlign = properties->GetImageAlign();
  viewInfo->Images = properties->GetImages();
  viewInfo->ShowDescriptions = properties->GetShowDescriptions();
  // The text rectangle: the client area less the buttons.
  const TRect r = viewInfo->InnerEditRect;
  TRect text = r;
  viewInfo->ImageRect = TRect{};
  if (TCustomImageList* images = viewInfo->Images) {
    const Integer w = images->GetWidth(), h = images->GetHeight();
    TRect image;
    if (!viewInfo->ShowDescriptions) {
      image.Left = r.Left + (r.Width() - w) / 2;
    } else if (viewInfo->ImageAlign == iaRight) {
      image.Left = r.Right - 2 - w;
      text.Right = r.Right - w - 4;
    } else {
      image.Left = r.Left + 2;
      text.Left = r.Left + w + 4;
    }
    image.Right = image.Left + w;
    image.Top = r.Top + (r.Height() - h) / 2;
    image.Bottom = image.Top + h;
    viewInfo->ImageRect = image;
  }
  if (!viewInfo->ShowDescriptions) viewInfo->Text.clear();
  // The text (and the inner edit) stay clear of the image.
  viewInfo->TextRect = {text.Left + 2, text.Top + 1, text.Right - 2, text.Bottom - 1};
  // The inner edit is narrowed only when an image and descriptions both show. With descriptions
  // hidden, the image may lie over it.
  if (viewInfo->Images && viewInfo->ShowDescriptions) {
    viewInfo->InnerEditRect.Left = std::max(viewInfo->InnerEditRect.Left, text.Left);
    viewInfo->InnerEditRect.Right = std::min(viewInfo->InnerEditRect.Right, text.Right);
  }
  viewInfo->RowsValid = false;
  if (!IsInplace) viewInfo->DrawSelected = false;
}

void TqvImageComboBoxViewData::DisplayValueToDrawText(const Variant& ADisplayValue,
                                                      TqvCustomTextEditViewInfo* AViewInfo) {
  inherited::DisplayValueToDrawText(ADisplayValue, AViewInfo);
  auto* viewInfo = static_cast<TqvImageComboBoxViewInfo*>(AViewInfo);
  TqvCustomTextEdit* edit = GetTextEdit();
  if (!edit) return;
  TqvCustomImageComboBoxProperties* properties = GetProperties();
  // The lookup's current key is preferred, so the image and text follow the list's current item.
  // Otherwise, or when the key maps outside the items, they come from the edit value.
  const Variant key = edit->GetLookupData() ? edit->GetLookupData()->GetCurrentKey() : Variant(-1);
  const Integer index = LookupKeyToIndex(key);
  if (index >= 0 && index < properties->GetItems()->GetCount()) {
    TqvImageComboBoxItem* item = properties->GetItems()->GetItem(index);
    viewInfo->ImageIndex = item->GetImageIndex();
    viewInfo->Text = properties->GetShowDescriptions() ? item->GetDescription() : String();
  } else {
    properties->GetValueImageAndText(edit->GetEditValue(), viewInfo->ImageIndex, viewInfo->Text);
  }
}

void TqvImageComboBoxViewData::EditValueToViewInfo(TqvCanvas* ACanvas, const Variant& AEditValue,
                                                   TqvCustomEditViewInfo* AViewInfo) {
  // Uses the edit value alone, with no lookup data involved.
  inherited::EditValueToViewInfo(ACanvas, AEditValue, AViewInfo);
  auto* viewInfo = static_cast<TqvImageComboBoxViewInfo*>(AViewInfo);
  GetProperties()->GetValueImageAndText(AEditValue, viewInfo->ImageIndex, viewInfo->Text);
  viewInfo->RowsValid = false;
}

// The text as the other text editors measure it, room above and below included, so that an image
// combo box stands as high as a combo box beside it.
TSize TqvImageComboBoxViewData::GetEditContentSize(TqvCanvas* ACanvas, const Variant& AEditValue,
                                                   const TqvEditSizeProperties&) {
  Integer imageIndex = -1;
  String text;
  GetProperties()->GetValueImageAndText(AEditValue, imageIndex, text);
  // The given size properties are ignored in favor of default ones, and the text is measured
  // single-line. Example: text 60 wide with 16-wide images gives 81; without images, 61.
  TSize size = CalculateEditTextSize(ACanvas, this, text, false, TqvEditSizeProperties(), tlSingleLine);
  if (TCustomImageList* images = GetProperties()->GetImages())
    size.cx += images->GetWidth() + 5;
  else
    size.cx += 1;
  return size;
}

// ---------------------------------------------------------------------------------------------
// Control

TqvCustomEditPropertiesClass TqvCustomImageComboBox::PropertiesClass() {
  return &TqvCustomImageComboBoxProperties::StaticClass();
}
TqvCustomEditPropertiesClass TqvImageComboBox::PropertiesClass() { return &TqvImageComboBoxProperties::StaticClass(); }

// Maps a lookup key to its item's Value, or Null when it falls outside the items. For a key of
// index 2, the result is item 2's Value.
void TqvCustomImageComboBox::LookupKeyToEditValue(const Variant& AKey, Variant& AEditValue) {
  const Integer key = LookupKeyToIndex(AKey);
  TqvImageComboBoxItems* items = GetProperties()->GetItems();
  AEditValue = key >= 0 && key < items->GetCount() ? items->GetItem(key)->GetValue() : Null();
}

void TqvCustomImageComboBox::DisplayToEditValue(const Variant&, Variant& AEditValue, bool) {
  // The display text is ignored; only the lookup's current key decides the value.
  LookupKeyToEditValue(GetLookupData() ? GetLookupData()->GetCurrentKey() : Variant(-1), AEditValue);
}

void TqvCustomImageComboBox::SynchronizeDisplayValue() {
  // SynchronizeLookupItem can lead to this control being destroyed; the token is checked before
  // any further member is used.
  TAliveToken alive = AliveToken();
  SynchronizeLookupItem();
  if (!alive) return;
  ResetFindSelection();
  UpdateDisplayedText();
}

// After the inherited update, the inner edit text is replaced by the description of the lookup's
// current item, or by the text for the edit value. The image index is received only to satisfy
// GetValueImageAndText.
void TqvCustomImageComboBox::UpdateDisplayedText() {
  inherited::UpdateDisplayedText();
  Integer imageIndex = -1;
  String text;
  TqvCustomTextEditLookupData* lookup = GetLookupData();
  const Integer key = lookup ? lookup->GetItemIndex() : -1;
  TqvImageComboBoxItems* items = GetProperties()->GetItems();
  if (key >= 0 && key < items->GetCount())
    text = GetProperties()->GetShowDescriptions() ? items->GetItem(key)->GetDescription() : String();
  else
    GetProperties()->GetValueImageAndText(GetEditValue(), imageIndex, text);
  SetInnerEditValue(text);
}

// For multi-line text, the width is set to 0, and the list's row heights are measured against the
// popup owner's width in GetHeight. Otherwise the popup is widened to the list's content width.
void TqvCustomImageComboBox::CalculatePopupContentSize(TSize& ASize) {
  inherited::CalculatePopupContentSize(ASize);
  if (GetProperties()->GetMultiLineText()) {
    ASize.cx = 0;
    return;
  }
  IqvTextEditLookupData* lookup = GetILookupData();
  if (auto* list = lookup ? As<TqvImageComboBoxListBox>(lookup->GetList()) : nullptr)
    ASize.cx = std::max(ASize.cx, list->GetContentWidth());
}
