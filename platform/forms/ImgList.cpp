// TCustomImageList over the drawing layer's image lists.
#include "platform/forms/ImgList.h"

#include <algorithm>

#include "platform/os/Gdi.h"
#include "platform/rtl/Scopes.h"

// Message texts with their numeric ids, used by the exceptions below.
const TResourceString SImageIndexError = {65220, "Invalid ImageList Index"};
const TResourceString SImageWriteFail = {65221, "Failed to write ImageList data to stream"};
const TResourceString SInvalidImageSize = {65222, "Invalid image size"};

QJ_IMPLEMENT_CLASS(TChangeLink)
QJ_IMPLEMENT_CLASS(TCustomImageList)
QJ_IMPLEMENT_CLASS(TImageList)

// ---------------------------------------------------------------------------------------------
// TChangeLink

TChangeLink::~TChangeLink() {
  // The link leaves its list on destruction; the list's destructor clears FSender in each link, so
  // neither side keeps a dangling pointer.
  if (FSender) FSender->UnRegisterChanges(this);
}

// RegisterChanges sets FSender and moves the link off any old list; a null Value only unregisters,
// which also clears FSender.
void TChangeLink::SetSender(TCustomImageList* Value) {
  if (Value == FSender) return;
  if (FSender) FSender->UnRegisterChanges(this);
  if (Value) Value->RegisterChanges(this);
}

void TChangeLink::Change() {
  // OnChange receives the list that sent the change.
  if (OnChange) OnChange(FSender);
}

// ---------------------------------------------------------------------------------------------
// TCustomImageList

namespace {

// Upper limit on each image side, checked by SetSize.
constexpr Integer kMaxImageSide = 4096;

COLORREF ListColor(TColor color) {
  // clNone and clDefault map to the list's own special values; other colours are resolved to plain
  // RGB.
  if (color == clNone) return CLR_NONE;
  if (color == clDefault) return CLR_DEFAULT;
  return ColorToRGB(color) & 0xFFFFFF;
}

UINT StyleBits(TDrawingStyle style, TImageType type) {
  // Indexed by TDrawingStyle, so that enum's order must stay focus, selected, normal, transparent;
  // itMask adds ILD_MASK to draw the mask.
  static const UINT kStyles[] = {ILD_FOCUS, ILD_SELECTED, ILD_NORMAL, ILD_TRANSPARENT};
  return kStyles[style] | (type == itMask ? ILD_MASK : 0);
}

}  // namespace

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomImageList::TCustomImageList(TComponent* AOwner, Integer AWidth, Integer AHeight) : TComponent(AOwner) {
  // Goes through SetSize so the sizes are checked.
  SetSize(AWidth, AHeight);
}

TCustomImageList::~TCustomImageList() {
  // Links are detached without being notified.
  for (TChangeLink* link : FClients) link->FSender = nullptr;
  if (FHandle) ImageList_Destroy(FHandle);
}

HIMAGELIST TCustomImageList::GetHandle() {
  // The handle is made lazily from the current size, mask flag and growth step; every list is
  // 32-bit colour.
  if (!FHandle) FHandle = ImageList_Create(FWidth, FHeight, ILC_COLOR32 | (FMasked ? ILC_MASK : 0), FAllocBy, FAllocBy);
  return FHandle;
}

void TCustomImageList::RecreateHandle() {
  // Destroys all images; the next GetHandle makes an empty list with the current settings.
  if (FHandle) ImageList_Destroy(FHandle);
  FHandle = nullptr;
}

void TCustomImageList::SetSize(Integer AWidth, Integer AHeight) {
  if (AWidth < 1 || AHeight < 1 || AWidth > kMaxImageSide || AHeight > kMaxImageSide)
    throw EInvalidOperation(&SInvalidImageSize);
  if (AWidth == FWidth && AHeight == FHeight) return;
  FWidth = AWidth;
  FHeight = AHeight;
  // ImageList_SetIconSize also removes every image from the list.
  if (FHandle) ImageList_SetIconSize(FHandle, FWidth, FHeight);
  Change();
}

// No handle means no images, so the count is 0 without creating one.
Integer TCustomImageList::GetCount() { return FHandle ? ImageList_GetImageCount(FHandle) : 0; }

void TCustomImageList::SetMasked(bool Value) {
  if (Value == FMasked) return;
  FMasked = Value;
  // The mask flag is fixed when the handle is made, so the list is destroyed and its images lost.
  RecreateHandle();
  Change();
}

void TCustomImageList::SetBkColor(TColor Value) {
  if (Value == FBkColor) return;
  FBkColor = Value;
  if (FHandle) ImageList_SetBkColor(FHandle, ListColor(Value));
  Change();
}

void TCustomImageList::SetBlendColor(TColor Value) {
  if (Value == FBlendColor) return;
  // The blend colour is used only when drawing.
  FBlendColor = Value;
  Change();
}

void TCustomImageList::SetDrawingStyle(TDrawingStyle Value) {
  if (Value == FDrawingStyle) return;
  FDrawingStyle = Value;
  Change();
}

void TCustomImageList::SetImageType(TImageType Value) {
  if (Value == FImageType) return;
  FImageType = Value;
  Change();
}

void TCustomImageList::CheckIndex(Integer Index) {
  if (Index < 0 || Index >= GetCount()) throw EInvalidOperation(&SImageIndexError);
}

Integer TCustomImageList::Add(TBitmap* Image, TBitmap* Mask) {
  if (!Image || Image->GetEmpty()) throw EInvalidOperation(&SInvalidImageSize);
  HBITMAP mask = Mask && !Mask->GetEmpty() ? Mask->GetHandle() : nullptr;
  // ImageList_Add copies the bitmaps, so Image and Mask stay with the caller; a negative index
  // means it failed.
  Integer index = ImageList_Add(GetHandle(), Image->GetHandle(), mask);
  if (index < 0) throw EInvalidOperation(&SImageWriteFail);
  Change();
  return index;
}

Integer TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
  if (!Image || Image->GetEmpty()) throw EInvalidOperation(&SInvalidImageSize);
  if (MaskColor == clNone) return Add(Image, nullptr);  // no colour is transparent
  Integer index = ImageList_AddMasked(GetHandle(), Image->GetHandle(), ListColor(MaskColor));
  if (index < 0) throw EInvalidOperation(&SImageWriteFail);
  Change();
  return index;
}

void TCustomImageList::Replace(Integer Index, TBitmap* Image, TBitmap* Mask) {
  CheckIndex(Index);
  if (!Image || Image->GetEmpty()) throw EInvalidOperation(&SInvalidImageSize);
  HBITMAP mask = Mask && !Mask->GetEmpty() ? Mask->GetHandle() : nullptr;
  if (!ImageList_Replace(FHandle, Index, Image->GetHandle(), mask)) throw EInvalidOperation(&SImageWriteFail);
  Change();
}

void TCustomImageList::ReplaceMasked(Integer Index, TBitmap* NewImage, TColor MaskColor) {
  CheckIndex(Index);
  if (!NewImage || NewImage->GetEmpty()) throw EInvalidOperation(&SInvalidImageSize);
  // clDefault or clNone fall back to the image's own transparent colour; the mask is deleted after
  // the replace, whether it worked or not.
  TColor key = MaskColor == clDefault || MaskColor == clNone ? NewImage->GetTransparentColor() : MaskColor;
  HBITMAP mask = NewImage->MaskHandleFor(key);
  BOOL ok = ImageList_Replace(FHandle, Index, NewImage->GetHandle(), mask);
  DeleteObject(mask);
  if (!ok) throw EInvalidOperation(&SImageWriteFail);
  Change();
}

void TCustomImageList::Delete(Integer Index) {
  CheckIndex(Index);
  ImageList_Remove(FHandle, Index);
  Change();
}

void TCustomImageList::Clear() {
  // Index -1 removes every image; the handle and its settings stay.
  if (FHandle) ImageList_Remove(FHandle, -1);
  Change();
}

void TCustomImageList::Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, bool Enabled) {
  Draw(Canvas, X, Y, Index, FDrawingStyle, FImageType, Enabled);
}

void TCustomImageList::Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, TDrawingStyle ADrawingStyle,
                            TImageType AImageType, bool Enabled) {
  // A null canvas, empty list or bad index draws nothing instead of throwing.
  if (!Canvas || !FHandle || Index < 0 || Index >= GetCount()) return;
  DoDraw(Index, Canvas, X, Y, StyleBits(ADrawingStyle, AImageType), Enabled);
}

// On a high-DPI surface an image drawn plainly over what lies under it is made larger as pixel
// art, its slopes stepping by one device pixel like the other glyphs'.
void TCustomImageList::DoDraw(Integer Index, TCanvas* Canvas, Integer X, Integer Y, UINT Style, bool Enabled) {
  HDC dc = Canvas->GetHandle();
  // Plain means neither a mask nor a blend draw, and either transparent or the list has no
  // background colour.
  const bool plain = !(Style & (ILD_MASK | ILD_BLEND25 | ILD_BLEND50)) && ((Style & ILD_TRANSPARENT) || FBkColor == clNone);
  if (Enabled && plain && GetDeviceScale(dc) != 1 && Index >= 0 && Index < GetCount()) {
    TDeviceGlyphScope glyph(dc, Bounds(X, Y, FWidth, FHeight));
    glyph.DrawImage(FHandle, Index, {X, Y});
    return;
  }
  // Disabled images always go through ImageList_DrawDisabled, at any scale; zero sizes draw at the
  // list's own size.
  if (Enabled)
    ImageList_DrawEx(FHandle, Index, dc, X, Y, 0, 0, ListColor(FBkColor), ListColor(FBlendColor), Style);
  else
    ImageList_DrawDisabled(FHandle, Index, dc, X, Y);
}

bool TCustomImageList::GetBitmap(Integer Index, TBitmap* Image) {
  if (!Image || !FHandle || Index < 0 || Index >= GetCount()) return false;
  // The image is drawn with the list's own style and type over whatever the resized bitmap holds.
  Image->SetSize(FWidth, FHeight);
  Draw(Image->GetCanvas(), 0, 0, Index);
  return true;
}

bool TCustomImageList::GetInstRes(HINSTANCE Instance, TResType ResType, const String& Name, Integer Width,
                                  TLoadResources LoadFlags, TColor MaskColor) {
  // Other resource types and a missing resource give false; other load errors propagate.
  if (ResType != rtBitmap) return false;
  TBitmap strip;
  try {
    strip.LoadFromResourceName(Instance, Name);
  } catch (const EResNotFound&) {
    return false;
  }
  // Clear, SetSize and AddMasked each call Change; while FUpdateCount is above zero Change only
  // records FChanged, and EndUpdate reports it once.
  TUpdateScope update(this);
  Clear();
  // Width 0 or less makes square images from the strip's height, e.g. a 64 x 16 strip becomes four
  // 16 x 16 images.
  SetSize(Width > 0 ? Width : strip.GetHeight(), strip.GetHeight());
  // Transparent loading without a colour takes the strip's bottom-left pixel.
  AddMasked(&strip, MaskColor == clNone && (LoadFlags & lrTransparent) ? clDefault : MaskColor);
  return true;
}

bool TCustomImageList::GetResource(TResType ResType, const String& Name, Integer Width, TLoadResources LoadFlags,
                                   TColor MaskColor) {
  // Same as GetInstRes with a null instance.
  return GetInstRes(nullptr, ResType, Name, Width, LoadFlags, MaskColor);
}

bool TCustomImageList::ResourceLoad(TResType ResType, const String& Name, TColor MaskColor) {
  if (ResType != rtBitmap) return false;
  TBitmap strip;
  try {
    strip.LoadFromResourceName(nullptr, Name);
  } catch (const EResNotFound&) {
    return false;
  }
  // Unlike GetInstRes, the strip is appended at the list's current size, without clearing.
  AddMasked(&strip, MaskColor);
  return true;
}

bool TCustomImageList::FileLoad(TResType ResType, const String& Name, TColor MaskColor) {
  if (ResType != rtBitmap) return false;
  TBitmap strip;
  // File errors from LoadFromFile propagate; only a non-bitmap type gives false.
  strip.LoadFromFile(Name);
  AddMasked(&strip, MaskColor);
  return true;
}

void TCustomImageList::Assign(TPersistent* Source) {
  auto* src = As<TCustomImageList>(Source);
  if (!src) {
    inherited::Assign(Source);
    return;
  }
  if (src == this) return;
  TUpdateScope update(this);
  // The old images are dropped; the first ImageList_Add rebuilds the handle from the copied
  // settings.
  RecreateHandle();
  FWidth = src->FWidth;
  FHeight = src->FHeight;
  FMasked = src->FMasked;
  FBkColor = src->FBkColor;
  FBlendColor = src->FBlendColor;
  FDrawingStyle = src->FDrawingStyle;
  FImageType = src->FImageType;
  FAllocBy = src->FAllocBy;
  for (Integer i = 0; i < src->GetCount(); ++i) {
    HBITMAP image = nullptr, mask = nullptr;
    // Images whose bitmaps cannot be read are skipped, so later ones shift down one index; the
    // bitmaps returned are deleted after adding.
    if (!ImageList_GetImageBitmaps(src->FHandle, i, &image, &mask)) continue;
    ImageList_Add(GetHandle(), image, mask);
    DeleteObject(image);
    DeleteObject(mask);
  }
  if (FHandle) ImageList_SetBkColor(FHandle, ListColor(FBkColor));
  Change();
}

void TCustomImageList::RegisterChanges(TChangeLink* Value) {
  // A link already attached here is left alone; one attached to another list is moved.
  if (!Value || Value->FSender == this) return;
  if (Value->FSender) Value->FSender->UnRegisterChanges(Value);
  Value->FSender = this;
  FClients.push_back(Value);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* Value) {
  // A link that is not registered is ignored.
  auto it = std::find(FClients.begin(), FClients.end(), Value);
  if (it == FClients.end()) return;
  FClients.erase(it);
  Value->FSender = nullptr;
}

void TCustomImageList::EndUpdate() {
  // Extra EndUpdate calls stop at zero; a change recorded during the update is reported once when
  // the count reaches zero.
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0 && FChanged) Change();
}

void TCustomImageList::Change() {
  FChanged = true;
  if (FUpdateCount > 0) return;
  FChanged = false;
  // The loop stops as soon as the token reports the list gone.
  TAliveToken alive = AliveToken();
  // A link may leave (or the list go away) while the others are told.
  std::vector<TChangeLink*> clients = FClients;
  for (TChangeLink* link : clients) {
    if (!alive) return;
    // Each link is checked against the current list, so one removed by an earlier handler is not
    // called.
    if (std::find(FClients.begin(), FClients.end(), link) != FClients.end()) link->Change();
  }
  // The list's own OnChange runs after all links.
  if (alive && OnChange) OnChange(this);
}
