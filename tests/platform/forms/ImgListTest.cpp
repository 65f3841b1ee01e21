/*
 * Checks TImageList against bitmaps drawn in memory. The fixture fills a 4 x 4 list from an 8 x 4
 * strip and draws onto a 12 x 12 lime target, so a pixel still lime shows the image left it clear.
 * The tests cover how strips split into images, masking by key colour, plain, disabled and scaled
 * drawing, resources, Assign, and change notices through TChangeLink and OnChange, including links
 * and lists freed in either order.
 */
#include <cstdlib>

#include "ControlsTestSupport.h"
#include "platform/forms/ImgList.h"
#include "platform/os/Surface.h"
#include "tests/platform/forms/GraphicsTestSupport.h"

namespace {

// A strip of two 4 x 4 images on a fuchsia key: a red 2 x 2 square top-left, then a blue one.
void PaintStrip(TBitmap& strip) {
  // The strip is 8 wide, so a list of 4-wide images gets two images from it, and the blue square
  // at x 4..5 is the second image's top-left.
  FillBitmap(strip, 8, 4, clFuchsia);
  strip.GetCanvas()->GetBrush()->SetColor(clRed);
  strip.GetCanvas()->FillRect(Rect(0, 0, 2, 2));
  strip.GetCanvas()->GetBrush()->SetColor(clBlue);
  strip.GetCanvas()->FillRect(Rect(4, 0, 6, 2));
}

HBITMAP MakeStripResource() {
  TBitmap strip;
  PaintStrip(strip);
  // Hands the strip's bitmap handle to RegisterBitmapResource, which is given this function as the
  // maker of the resource.
  return strip.ReleaseHandle();
}

class ImgList : public GraphicsTestBase {
 protected:
  void SetUp() override {
    GraphicsTestBase::SetUp();
    PaintStrip(FStrip);
    FillBitmap(FTarget, 12, 12, clLime);
  }
  TColor At(Integer x, Integer y) { return PixelOf(FTarget, x, y); }

  // No owner, with 4 x 4 images.
  TImageList FList{nullptr, 4, 4};
  TBitmap FStrip;
  TBitmap FTarget;
};

TEST_F(ImgList, StripsAddOneImagePerWidth) {
  EXPECT_EQ(FList.GetCount(), 0);
  // AddMasked returns the index of the first image it added; 8 / 4 gives two images. Add then
  // appends at index 2.
  EXPECT_EQ(FList.AddMasked(&FStrip, clFuchsia), 0);
  EXPECT_EQ(FList.GetCount(), 2);
  EXPECT_EQ(FList.Add(&FStrip, nullptr), 2);
  EXPECT_EQ(FList.GetCount(), 4);
  FList.Delete(0);
  EXPECT_EQ(FList.GetCount(), 3);
  FList.Clear();
  EXPECT_EQ(FList.GetCount(), 0);
}

TEST_F(ImgList, BadArgumentsRaise) {
  TBitmap empty;
  // Each bad call throws, and the count is still 2 afterwards, so a failed call leaves the list as
  // it was.
  EXPECT_THROW(FList.Add(&empty, nullptr), EInvalidOperation);
  EXPECT_THROW(FList.AddMasked(nullptr, clNone), EInvalidOperation);
  EXPECT_THROW(FList.Delete(0), EInvalidOperation);
  FList.AddMasked(&FStrip, clFuchsia);
  EXPECT_THROW(FList.Delete(2), EInvalidOperation);
  EXPECT_THROW(FList.Replace(-1, &FStrip, nullptr), EInvalidOperation);
  EXPECT_THROW(FList.SetWidth(0), EInvalidOperation);
  EXPECT_EQ(FList.GetCount(), 2);
  // Index 7 is out of range: Draw neither throws nor paints, and (0,0) stays lime.
  EXPECT_NO_THROW(FList.Draw(FTarget.GetCanvas(), 0, 0, 7));
  EXPECT_EQ(At(0, 0), clLime);
}

TEST_F(ImgList, MaskedImagesDrawTransparently) {
  FList.AddMasked(&FStrip, clFuchsia);
  // Image 1's blue square lands at (2..3, 2..3); the rest of the image is fuchsia key, so (4,4)
  // and (5,2) show the target.
  FList.Draw(FTarget.GetCanvas(), 2, 2, 1);
  EXPECT_EQ(At(2, 2), clBlue);
  EXPECT_EQ(At(3, 3), clBlue);
  EXPECT_EQ(At(4, 4), clLime) << "the key colour is clear";
  EXPECT_EQ(At(5, 2), clLime);
}

TEST_F(ImgList, UnmaskedListsDrawOpaque) {
  FList.SetMasked(false);
  FList.Add(&FStrip, nullptr);
  FList.Draw(FTarget.GetCanvas(), 0, 0, 0);
  EXPECT_EQ(At(0, 0), clRed);
  // With masking off, the key colour is drawn like any other colour.
  EXPECT_EQ(At(3, 3), clFuchsia);
}

TEST_F(ImgList, NoMaskColourMakesOpaqueImages) {
  FList.AddMasked(&FStrip, clNone);
  FList.Draw(FTarget.GetCanvas(), 0, 0, 0);
  EXPECT_EQ(At(3, 3), clFuchsia);
}

// The strip's bottom-left pixel (0,3) is fuchsia, because the red square fills only rows 0 and 1.
// That makes fuchsia the key, so (3,3) draws clear.
TEST_F(ImgList, DefaultMaskColourIsTheBottomLeftPixel) {
  FList.AddMasked(&FStrip, clDefault);
  FList.Draw(FTarget.GetCanvas(), 0, 0, 0);
  EXPECT_EQ(At(0, 0), clRed);
  EXPECT_EQ(At(3, 3), clLime);
}

TEST_F(ImgList, DisabledDrawingEmbossesTheGlyph) {
  FList.AddMasked(&FStrip, clFuchsia);
  // Image 0's red square sits at (2..3, 2..3) and turns to shadow. Its highlight copy, one pixel
  // down and right, shows at (4,4) and not at (5,5), and no red is left anywhere.
  FList.Draw(FTarget.GetCanvas(), 2, 2, 0, false);
  TColor shadow = static_cast<TColor>(ColorToRGB(clBtnShadow));
  TColor highlight = static_cast<TColor>(ColorToRGB(clBtnHighlight));
  EXPECT_EQ(At(2, 2), shadow);
  EXPECT_EQ(At(3, 3), shadow);
  EXPECT_EQ(At(4, 4), highlight) << "the highlight one pixel down and right";
  EXPECT_EQ(At(5, 5), clLime);
  EXPECT_EQ(CountColor(FTarget, Rect(0, 0, 12, 12), clRed), 0);
}

TEST_F(ImgList, GetBitmapDrawsOverTheBitmap) {
  FList.AddMasked(&FStrip, clFuchsia);
  TBitmap out;
  // Image 1 is copied into a 4 x 4 bitmap: blue top-left, and white where the key is clear. Index
  // 5 is past the two images, so that call returns false.
  EXPECT_TRUE(FList.GetBitmap(1, &out));
  EXPECT_EQ(out.GetWidth(), 4);
  EXPECT_EQ(out.GetHeight(), 4);
  EXPECT_EQ(PixelOf(out, 0, 0), clBlue);
  EXPECT_EQ(PixelOf(out, 3, 3), clWhite);
  EXPECT_FALSE(FList.GetBitmap(5, &out));
}

TEST_F(ImgList, ReplaceMaskedSwapsOneImage) {
  FList.AddMasked(&FStrip, clFuchsia);
  TBitmap green;
  FillBitmap(green, 4, 4, clYellow);
  green.GetCanvas()->SetPixel(0, 0, clNavy);
  // Only image 0 is replaced, keyed on yellow, so only the navy pixel at (0,0) draws and (1,1)
  // stays lime.
  FList.ReplaceMasked(0, &green, clYellow);
  FList.Draw(FTarget.GetCanvas(), 0, 0, 0);
  EXPECT_EQ(At(0, 0), clNavy);
  EXPECT_EQ(At(1, 1), clLime);
}

TEST_F(ImgList, NewSizeOrMaskingEmptiesTheList) {
  FList.AddMasked(&FStrip, clFuchsia);
  // A new size empties the list. With 2 x 2 images the 8 x 4 strip then gives 4 images, so it
  // splits along its width only. Turning masking off empties the list again.
  FList.SetSize(2, 2);
  EXPECT_EQ(FList.GetCount(), 0);
  EXPECT_EQ(FList.AddMasked(&FStrip, clFuchsia), 0);
  EXPECT_EQ(FList.GetCount(), 4);
  FList.SetMasked(false);
  EXPECT_EQ(FList.GetCount(), 0);
}

TEST_F(ImgList, ChangeLinksHearEveryChange) {
  TChangeLink link;
  std::vector<TObject*> senders;
  link.OnChange = [&](TObject* s) { senders.push_back(s); };
  FList.RegisterChanges(&link);
  EXPECT_EQ(link.GetSender(), &FList);
  FList.AddMasked(&FStrip, clFuchsia);
  FList.Delete(0);
  FList.SetBkColor(clWhite);
  // Three changes give three notices, each with the list as sender. Once the link is unregistered
  // its sender is null and Clear reaches it no more.
  EXPECT_EQ(senders, (std::vector<TObject*>{&FList, &FList, &FList}));
  FList.UnRegisterChanges(&link);
  EXPECT_EQ(link.GetSender(), nullptr);
  FList.Clear();
  EXPECT_EQ(senders.size(), 3u);
}

TEST_F(ImgList, UpdatesBatchNotifications) {
  int changes = 0;
  FList.OnChange = [&](TObject*) { ++changes; };
  FList.BeginUpdate();
  FList.AddMasked(&FStrip, clFuchsia);
  FList.Add(&FStrip, nullptr);
  EXPECT_EQ(changes, 0);
  // Two changes inside one update give one notice at EndUpdate; an update with no change gives
  // none.
  FList.EndUpdate();
  EXPECT_EQ(changes, 1);
  FList.BeginUpdate();
  FList.EndUpdate();
  EXPECT_EQ(changes, 1);
}

TEST_F(ImgList, LinksAndListsOutliveEachOther) {
  auto* list = New<TImageList>(nullptr);
  {
    TChangeLink early;
    early.SetSender(list);
    // The early link is destroyed before Clear, so the list must no longer call it. Freeing the
    // list sets the late link's sender to null.
    list->Clear();
  }
  TChangeLink late;
  late.SetSender(list);
  Free(list);
  EXPECT_EQ(late.GetSender(), nullptr);
}

TEST_F(ImgList, ALinkMayLeaveWhileBeingTold) {
  TChangeLink first, second;
  int secondCalls = 0;
  // The first link unregisters the second while the notice is going out, and the second is then
  // not called.
  first.OnChange = [&](TObject*) { second.SetSender(nullptr); };
  second.OnChange = [&](TObject*) { ++secondCalls; };
  first.SetSender(&FList);
  second.SetSender(&FList);
  FList.Clear();
  EXPECT_EQ(secondCalls, 0);
  EXPECT_EQ(second.GetSender(), nullptr);
}

TEST_F(ImgList, OwnedListsGoWithTheirOwner) {
  auto* owner = New<TComponent>(nullptr);
  auto* list = New<TImageList>(owner);
  TChangeLink link;
  link.SetSender(list);
  // Freeing the owner frees the list it owns, and the list clears its links as it goes.
  Free(owner);
  EXPECT_EQ(link.GetSender(), nullptr);
}

TEST_F(ImgList, ResourceStripsLoadByName) {
  RegisterBitmapResource("QJTESTSTRIP", &MakeStripResource);
  TImageList list(nullptr);
  // The resource was registered in upper case and is found by a mixed-case name. Width 0 gives 4 x
  // 4 images here, two from the strip, and ResourceLoad appends two more.
  EXPECT_TRUE(list.GetResource(rtBitmap, "QJTestStrip", 0, 0, clFuchsia));
  EXPECT_EQ(list.GetWidth(), 4);
  EXPECT_EQ(list.GetHeight(), 4);
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_TRUE(list.ResourceLoad(rtBitmap, "QJTestStrip", clFuchsia));
  EXPECT_EQ(list.GetCount(), 4);
  // Index 3 is the appended copy's blue image.
  list.Draw(FTarget.GetCanvas(), 0, 0, 3);
  EXPECT_EQ(At(0, 0), clBlue);
  EXPECT_EQ(At(3, 3), clLime);
  EXPECT_FALSE(list.GetResource(rtBitmap, "QJNoSuchStrip", 0, 0, clFuchsia));
  EXPECT_EQ(list.GetCount(), 4);
  // Width 4 with lrTransparent replaces the list, leaving two images. The key area still draws
  // clear even though the mask colour is clNone.
  EXPECT_TRUE(list.GetResource(rtBitmap, "QJTestStrip", 4, lrTransparent, clNone));
  EXPECT_EQ(list.GetCount(), 2);
  list.Draw(FTarget.GetCanvas(), 6, 6, 0);
  EXPECT_EQ(At(6, 6), clRed);
  EXPECT_EQ(At(9, 9), clLime);
  // Unregisters the maker so later tests do not find the resource.
  RegisterBitmapResource("QJTESTSTRIP", nullptr);
}

TEST_F(ImgList, AssignCopiesImagesAndSettings) {
  FList.AddMasked(&FStrip, clFuchsia);
  FList.SetBkColor(clWhite);
  TImageList copy(nullptr);
  copy.Assign(&FList);
  EXPECT_EQ(copy.GetWidth(), 4);
  EXPECT_EQ(copy.GetCount(), 2);
  EXPECT_EQ(copy.GetBkColor(), clWhite);
  // The copied background colour is reset to clNone before drawing, so (3,3) is checked against
  // the target showing through the key.
  copy.SetBkColor(clNone);
  copy.Draw(FTarget.GetCanvas(), 0, 0, 1);
  EXPECT_EQ(At(0, 0), clBlue);
  EXPECT_EQ(At(3, 3), clLime);
}

// On a form of a 192-dpi screen a masked image is made larger as pixel art: the two device rows
// of a logical row of a triangle's slope differ, where an image of one pixel a unit made larger
// repeats every row, and its key colour leaves the form's pixels as they were.
class ImgListAtHighDpi : public TFormsTest {};

TEST_F(ImgListAtHighDpi, MaskedImagesAreMadeLargerAsPixelArt) {
  Headless::SetScreenDpi(192);
  TForm* form = NewForm(40, 40);
  form->SetColor(clWhite);
  form->Show();
  Pump();
  TBitmap triangle;
  FillBitmap(triangle, 7, 7, clFuchsia);
  for (Integer y = 0; y < 7; ++y)
    for (Integer x = 0; x <= 3 - std::abs(y - 3); ++x) triangle.GetCanvas()->SetPixel(x, y, clBlack);
  TImageList list(nullptr, 7, 7);
  list.AddMasked(&triangle, clFuchsia);
  HDC dc = GetDC(form->GetHandle());
  TCanvas canvas;
  canvas.SetHandle(dc);
  list.Draw(&canvas, 10, 10, 0);
  canvas.SetHandle(nullptr);
  ReleaseDC(form->GetHandle(), dc);
  const TSurface* s = Headless::WindowSurface(form->GetHandle());
  RECT window;
  GetWindowRect(form->GetHandle(), &window);
  const TPoint origin = form->ClientToScreen({0, 0});
  auto device = [&](Integer x, Integer y) {
    // Reads device pixels: the client origin's offset inside the window, doubled at 192 dpi, plus
    // a device offset. The top byte is masked off.
    return s->Row(2 * (origin.Y - window.Top) + y)[2 * (origin.X - window.Left) + x] & 0xFFFFFF;
  };
  auto width = [&](Integer y) {
    Integer n = 0;
    // Logical x 10..16 drawn at 10 covers device x 20..33, 14 pixels in all.
    for (Integer x = 20; x < 34; ++x) n += device(x, y) == 0;
    return n;
  };
  Integer finer = 0;
  // Compares the two device rows of each logical row. Plain doubling would make every pair equal
  // and leave finer at 0.
  for (Integer y = 20; y < 34; y += 2) finer += width(y) != width(y + 1);
  EXPECT_GT(finer, 0);
  // Device (33,20) is the right end of the first row, a key pixel, so it must show the white form.
  EXPECT_EQ(device(33, 20), 0xFFFFFFu) << "the key colour is clear";
}

}  // namespace
