// Image editor: values to pictures (with bitmap, JPEG and icon fixtures made here, truncated and
// oversized ones among them), conversion to the graphic class on paste and load, the commands and
// their keys, the context menu's rules, scrolling, layout and painting.
#include <cstdio>
#include <optional>

#include "../lookandfeel/qvControlsTestSupport.h"
#include "editors/qvImage.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Jpeg.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/Streams.h"
#include "qvEditorsTestSupport.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Fixture files

String BytesOf(TGraphic& AGraphic) {
  // Saves the graphic in its own file format into an in-memory stream, so the returned string
  // holds the same bytes a file or a stored field value would; every fixture below starts from it.
  TStringStream stream;
  AGraphic.SaveToStream(&stream);
  return stream.GetDataString();
}

void Fill(TBitmap& ABitmap, Integer W, Integer H, TColor AColor) {
  // The pixel format is fixed to 24 bits before sizing, so each pixel holds the fill colour's red,
  // green and blue exactly; PictureBytesRoundTrip relies on this when it reads clTeal back.
  ABitmap.SetPixelFormat(pf24bit);
  ABitmap.SetSize(W, H);
  ABitmap.GetCanvas()->GetBrush()->SetColor(AColor);
  // Filling the whole 0..W by 0..H rectangle gives every pixel the one colour, so tests can count
  // coloured pixels or compare sizes without caring about the pixel data.
  ABitmap.GetCanvas()->FillRect(Rect(0, 0, W, H));
}

String BmpFile(Integer W, Integer H, TColor AColor = clRed) {
  TBitmap bitmap;
  Fill(bitmap, W, H, AColor);
  return BytesOf(bitmap);
}

// JPEG encoding is lossy, so tests that use these fixtures compare only the decoded size and
// class, never pixel colours.
String JpegFile(Integer W, Integer H, TColor AColor = clBlue) {
  TBitmap bitmap;
  Fill(bitmap, W, H, AColor);
  TJPEGImage jpeg;
  jpeg.Assign(&bitmap);
  // Compress encodes the assigned pixels into the JPEG data that SaveToStream then writes out.
  jpeg.Compress();
  return BytesOf(jpeg);
}

// Writes V little-endian in place: Put16(S, 2, 0x0100) stores 0x00 at offset 2 and 0x01 at offset
// 3. The string must already reach At + 1, since nothing grows it.
void Put16(String& S, size_t At, uint16_t V) {
  S[At] = char(V & 0xFF);
  S[At + 1] = char(V >> 8);
}
// Writes V as four little-endian bytes in place, lowest first: 40 becomes 0x28, 0, 0, 0. The
// string must already reach At + 3.
void Put32(String& S, size_t At, uint32_t V) {
  for (int i = 0; i < 4; ++i) S[At + size_t(i)] = char((V >> (8 * i)) & 0xFF);
}

// A bitmap file whose header claims W x H pixels, with the data of a small one.
String BmpClaiming(Integer W, Integer H) {
  // Offsets 18 and 22 are the width and height fields of the info header that follows the 14-byte
  // file header. The pixel data stays that of a 4 x 4 image, so only the header disagrees with it.
  String s = BmpFile(4, 4);
  Put32(s, 18, uint32_t(W));
  Put32(s, 22, uint32_t(H));
  return s;
}

// A small JPEG image whose frame header claims W x H pixels (big-endian after the marker).
String JpegClaiming(Integer W, Integer H) {
  // Scans for the 0xFF 0xC0 start-of-frame marker, starting past the two-byte start-of-image
  // marker; i + 9 < size keeps i + 8 in range. After the marker come a two-byte length and a
  // precision byte, so height sits at i + 5 and width at i + 7. For W = 16000 = 0x3E80 the bytes
  // are 0x3E then 0x80. Only the first such marker is patched.
  String s = JpegFile(8, 8);
  for (size_t i = 2; i + 9 < s.size(); ++i)
    if (uint8_t(s[i]) == 0xFF && uint8_t(s[i + 1]) == 0xC0) {
      s[i + 5] = char(H >> 8), s[i + 6] = char(H & 0xFF);
      s[i + 7] = char(W >> 8), s[i + 8] = char(W & 0xFF);
      break;
    }
  return s;
}

// An icon file of one 2 x 2 true-colour image.
String IcoFile() {
  // Zero-filled, so every field not set below reads as zero. The 86 bytes are a 6-byte directory,
  // one 16-byte entry, a 40-byte info header, 2 x 2 pixels of 4 bytes, and a mask of two rows each
  // padded to 4 bytes.
  String d(6 + 16 + 40 + 2 * 2 * 4 + 2 * 4, '\0');
  // Offset 2 holds the resource type (1 for an icon) and offset 4 the number of images, here one.
  Put16(d, 2, 1);
  Put16(d, 4, 1);
  // The entry's width and height bytes, each 2.
  d[6] = 2, d[7] = 2;
  Put16(d, 10, 1);
  Put16(d, 12, 32);
  // The image's byte count: 86 - 22 = 64, which is the 40-byte header plus 16 bytes of pixels plus
  // 8 bytes of mask.
  Put32(d, 14, uint32_t(d.size() - 22));
  // The image starts at offset 22, right after the directory and its single entry.
  Put32(d, 18, 22);
  Put32(d, 22, 40);
  Put32(d, 26, 2);
  // The header's height is 4, twice the visible 2: an icon image's height covers both the colour
  // rows and the mask rows.
  Put32(d, 30, 4);
  Put16(d, 34, 1);
  Put16(d, 36, 32);
  // Pixels start at 62 = 22 + 40, right after the info header; the mask bytes from 78 to 85 stay
  // zero.
  for (size_t p = 0; p < 4; ++p) Put32(d, 62 + p * 4, 0xFF00FF00);
  return d;
}

// Prefixes the data with eight bytes whose last four hold the data's length. The value table shows
// LoadPictureFromValue skips such a prefix only when that length matches: one byte appended
// afterwards (HeaderOfAnotherLength) makes the value unreadable, and a zero length (HeaderOnly)
// loads nothing.
String WithHeader(const String& AData) {
  String header(8, '\0');
  Put16(header, 0, 1);
  Put16(header, 2, 0x0100);
  Put32(header, 4, uint32_t(AData.size()));
  return header + AData;
}

const char* ClassNameOf(const TPicture& APicture) {
  // Gives "none" when the picture holds no graphic, the spelling the Loaded and Stored columns use
  // for an empty picture.
  return APicture.GetGraphic() ? APicture.GetGraphic()->ClassType()->Name : "none";
}

// ---------------------------------------------------------------------------------------------
// Values to pictures

struct TValueCase {
  const char* Name;
  // The value is built only when the test calls Value(), not when the table is made, so each case
  // decodes its own fresh bytes.
  std::function<Variant()> Value;
  // The class handed to LoadPictureFromValue; nullptr lets the loader go by the bytes, as
  // BitmapWithoutClass shows by still yielding a TBitmap.
  TGraphicClass Class;
  const char* Loaded;  // the graphic's class, "none" for an empty picture
  // The picture's expected width and height; every row expecting "none" also expects {0, 0}.
  TSize Size;
};

// Lets the test framework print a case by its Name when an expectation fails.
std::ostream& operator<<(std::ostream& os, const TValueCase& c) { return os << c.Name; }

class TqvImageValueTest : public ::testing::TestWithParam<TValueCase> {
 protected:
  void SetUp() override { ResetSysColors(); }
};

TEST_P(TqvImageValueTest, LoadsOrEmptiesWithoutAnError) {
  const TValueCase& c = GetParam();
  TPicture picture;
  Fill(*picture.GetBitmap(), 3, 3, clLime);  // whatever was there goes
  // No row may raise: truncated, oversized, mismatched or non-picture values all have to come back
  // as an empty picture rather than an exception.
  ASSERT_NO_THROW(LoadPictureFromValue(&picture, c.Value(), c.Class));
  EXPECT_STREQ(ClassNameOf(picture), c.Loaded);
  EXPECT_EQ(picture.GetWidth(), c.Size.cx);
  EXPECT_EQ(picture.GetHeight(), c.Size.cy);
}

// Class references used in the tables; FindGraphicClass and GetGraphicClass are compared against
// the same pointers.
const TGraphicClass kBitmap = &TBitmap::StaticClass();
const TGraphicClass kJpeg = &TJPEGImage::StaticClass();
const TGraphicClass kIcon = &TIcon::StaticClass();

// Bytes in one format read with another class (JpegReadAsBitmap, BitmapReadAsJpeg) load nothing,
// and so does a bitmap header whose claimed size exceeds the bound, even when the pixel bytes are
// only those of a 4 x 4 image.
INSTANTIATE_TEST_SUITE_P(
    Table, TqvImageValueTest,
    ::testing::Values(
        TValueCase{"Null", [] { return Null(); }, kBitmap, "none", {0, 0}},
        TValueCase{"Integer", [] { return Variant(42); }, kBitmap, "none", {0, 0}},
        TValueCase{"EmptyString", [] { return Variant(String()); }, kBitmap, "none", {0, 0}},
        TValueCase{"NotAPicture", [] { return Variant(String("a channel name")); }, kBitmap, "none", {0, 0}},
        TValueCase{"Bitmap", [] { return Variant(BmpFile(4, 3)); }, kBitmap, "TBitmap", {4, 3}},
        TValueCase{"BitmapWithoutClass", [] { return Variant(BmpFile(4, 3)); }, nullptr, "TBitmap", {4, 3}},
        TValueCase{"BitmapAfterHeader", [] { return Variant(WithHeader(BmpFile(5, 2))); }, kBitmap, "TBitmap", {5, 2}},
        TValueCase{"HeaderOfAnotherLength",
                   [] { return Variant(WithHeader(BmpFile(5, 2)) + "x"); }, kBitmap, "none", {0, 0}},
        TValueCase{"HeaderOnly", [] { return Variant(WithHeader(String())); }, kBitmap, "none", {0, 0}},
        TValueCase{"Jpeg", [] { return Variant(JpegFile(16, 8)); }, kJpeg, "TJPEGImage", {16, 8}},
        TValueCase{"JpegAfterHeader", [] { return Variant(WithHeader(JpegFile(8, 8))); }, kJpeg, "TJPEGImage", {8, 8}},
        TValueCase{"JpegReadAsBitmap", [] { return Variant(JpegFile(8, 8)); }, kBitmap, "none", {0, 0}},
        TValueCase{"BitmapReadAsJpeg", [] { return Variant(BmpFile(8, 8)); }, kJpeg, "none", {0, 0}},
        TValueCase{"Icon", [] { return Variant(IcoFile()); }, kIcon, "TIcon", {2, 2}},
        TValueCase{"TruncatedBitmap",
                   [] {
                     const String s = BmpFile(20, 20);
                     // Keeps the headers and the first half of the pixel rows, so the header reads
                     // correctly but the data runs out; the row expects an empty picture.
                     return Variant(s.substr(0, s.size() / 2));
                   },
                   kBitmap, "none", {0, 0}},
        TValueCase{"BitmapHeaderOnly", [] { return Variant(BmpFile(20, 20).substr(0, 20)); }, kBitmap, "none", {0, 0}},
        TValueCase{"TruncatedJpegHeader", [] { return Variant(JpegFile(16, 16).substr(0, 40)); }, kJpeg, "none", {0, 0}},
        TValueCase{"OversizedBitmap", [] { return Variant(BmpClaiming(5000, 5000)); }, kBitmap, "none", {0, 0}},
        TValueCase{"BitmapWiderThanAnySide", [] { return Variant(BmpClaiming(qvMaxPictureSide + 1, 1)); }, kBitmap,
                   "none", {0, 0}},
        // Without the bound the decoder would fill a gigabyte of pixels for these few bytes.
        TValueCase{"OversizedJpeg", [] { return Variant(JpegClaiming(16000, 16000)); }, kJpeg, "none", {0, 0}}));

// Dropping the last 40 bytes cuts into the end of the compressed data while the frame header stays
// whole. Unlike TruncatedJpegHeader, which keeps only the first 40 bytes, this still decodes at
// the 64-pixel width the header declares.
TEST(TqvImageValue, ATruncatedJpegScanDecodesToItsDeclaredSize) {
  const String s = JpegFile(64, 64);
  TPicture picture;
  LoadPictureFromValue(&picture, Variant(s.substr(0, s.size() - 40)), kJpeg);
  EXPECT_EQ(picture.GetWidth(), 64);
}

// An empty picture stores as Null. A filled one stores as a string that reloads with no class
// given, and the 24-bit fill keeps pixel (1, 1) exactly clTeal.
TEST(TqvImageValue, PictureBytesRoundTrip) {
  TPicture picture;
  EXPECT_TRUE(VarIsNull(PictureToValue(&picture)));
  Fill(*picture.GetBitmap(), 6, 2, clTeal);
  const Variant value = PictureToValue(&picture);
  ASSERT_TRUE(VarIsStr(value));
  TPicture back;
  LoadPictureFromValue(&back, value, nullptr);
  EXPECT_EQ(back.GetWidth(), 6);
  EXPECT_EQ(back.GetBitmap()->GetCanvas()->GetPixel(1, 1), clTeal);
}

// Names match whatever their case; an unregistered class such as TMetafile, or an empty name,
// gives nullptr.
TEST(TqvImageGraphicClasses, FoundByNameIgnoringCase) {
  EXPECT_EQ(FindGraphicClass("TBitmap"), kBitmap);
  EXPECT_EQ(FindGraphicClass("tjpegimage"), kJpeg);
  EXPECT_EQ(FindGraphicClass("TICON"), kIcon);
  EXPECT_EQ(FindGraphicClass("TMetafile"), nullptr);
  EXPECT_EQ(FindGraphicClass(""), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Conversion to the graphic class

struct TConvertCase {
  const char* Name;
  // Each case decodes a new source graphic, so a conversion cannot change what another case starts
  // from.
  std::function<TOwned<TGraphic>()> Source;
  // nullptr stands for an editor without a class; the table shows this converts to TBitmap.
  TGraphicClass Target;
  const char* Result;  // nullptr: refused
};

std::ostream& operator<<(std::ostream& os, const TConvertCase& c) { return os << c.Name; }

class TqvImageConvertTest : public ::testing::TestWithParam<TConvertCase> {};

// Wraps DecodeGraphic so the table's lambdas all return TOwned<TGraphic>, the type Source expects.
TOwned<TGraphic> Decoded(const String& AData, TGraphicClass AClass) { return DecodeGraphic(AData, AClass); }

// Refusals must raise EInvalidGraphic. Otherwise the result is stored as a value and read back
// with the target class; a value in another format loads empty (JpegReadAsBitmap), so a width of 0
// here would show the bytes are not in the target's format.
TEST_P(TqvImageConvertTest, ConvertsSoThatTheValueReadsBack) {
  const TConvertCase& c = GetParam();
  TOwned<TGraphic> source = c.Source();
  if (!c.Result) {
    EXPECT_THROW(ConvertGraphic(source.get(), c.Target), EInvalidGraphic);
    return;
  }
  TOwned<TGraphic> converted = ConvertGraphic(source.get(), c.Target);
  EXPECT_STREQ(converted->ClassType()->Name, c.Result);
  TPicture picture;
  picture.SetGraphic(converted.get());
  TPicture back;
  // With a null Target the loader goes by the bytes, the same path BitmapWithoutClass takes.
  LoadPictureFromValue(&back, PictureToValue(&picture), c.Target);
  EXPECT_EQ(back.GetWidth(), source->GetWidth()) << "the stored value reads back with the class";
}

// An icon converts to all three classes, while bitmaps and JPEG images cannot become icons; a
// missing class behaves like TBitmap.
INSTANTIATE_TEST_SUITE_P(
    Table, TqvImageConvertTest,
    ::testing::Values(
        TConvertCase{"BitmapToBitmap", [] { return Decoded(BmpFile(4, 4), kBitmap); }, kBitmap, "TBitmap"},
        TConvertCase{"BitmapWithoutClass", [] { return Decoded(BmpFile(4, 4), kBitmap); }, nullptr, "TBitmap"},
        TConvertCase{"JpegToBitmap", [] { return Decoded(JpegFile(8, 8), kJpeg); }, kBitmap, "TBitmap"},
        TConvertCase{"JpegWithoutClass", [] { return Decoded(JpegFile(8, 8), kJpeg); }, nullptr, "TBitmap"},
        TConvertCase{"BitmapToJpeg", [] { return Decoded(BmpFile(9, 5), kBitmap); }, kJpeg, "TJPEGImage"},
        TConvertCase{"IconToBitmap", [] { return Decoded(IcoFile(), kIcon); }, kBitmap, "TBitmap"},
        TConvertCase{"IconToJpeg", [] { return Decoded(IcoFile(), kIcon); }, kJpeg, "TJPEGImage"},
        TConvertCase{"IconToIcon", [] { return Decoded(IcoFile(), kIcon); }, kIcon, "TIcon"},
        TConvertCase{"BitmapToIcon", [] { return Decoded(BmpFile(4, 4), kBitmap); }, kIcon, nullptr},
        TConvertCase{"JpegToIcon", [] { return Decoded(JpegFile(8, 8), kJpeg); }, kIcon, nullptr}));

// ---------------------------------------------------------------------------------------------
// Properties

TEST(TqvImageProperties, GraphicClassNameDependsOnTheOwner) {
  // With a null owner the default name is TBitmap and is not stored. Setting "tbitmap" still
  // resolves, because the lookup ignores case, and TJPEGImage differs from the default, so it is
  // stored. An unknown name keeps its text but resolves to nullptr.
  TOwned<TqvImageProperties> column = MakeOwned<TqvImageProperties>(nullptr);
  EXPECT_EQ(column->GetGraphicClassName(), "TBitmap");
  EXPECT_EQ(column->GetGraphicClass(), kBitmap);
  EXPECT_FALSE(column->IsGraphicClassNameStored());
  column->SetGraphicClassName("tbitmap");
  EXPECT_EQ(column->GetGraphicClass(), kBitmap);
  column->SetGraphicClassName("TJPEGImage");
  EXPECT_TRUE(column->IsGraphicClassNameStored());
  column->SetGraphicClassName("TMetafile");
  EXPECT_EQ(column->GetGraphicClass(), nullptr);
  EXPECT_EQ(column->GetGraphicClassName(), "TMetafile") << "an unknown class keeps its name";
}

TEST(TqvImageProperties, TextsAndOperations) {
  TOwned<TqvImageProperties> properties = MakeOwned<TqvImageProperties>(nullptr);
  properties->SetCaption("(no logo)");
  // A Null value shows no text. Any picture value shows the caption, whatever the picture holds.
  EXPECT_EQ(properties->GetDisplayText(Null()), "");
  EXPECT_EQ(properties->GetDisplayText(Variant(BmpFile(2, 2))), "(no logo)");
  // esoAutoHeight is one bit of the returned set, so the test masks it out rather than comparing
  // the whole set.
  EXPECT_NE(properties->GetSupportedOperations() & esoAutoHeight, 0u);
  // The class must be registered under its name so it can be found by that name.
  EXPECT_EQ(GetRegisteredEditProperties()->FindByClassName("TqvImageProperties"), &TqvImageProperties::StaticClass());
}

TEST(TqvImageProperties, AssignCopiesTheSettingsAndTheMenuLayout) {
  TOwned<TqvImageProperties> a = MakeOwned<TqvImageProperties>(nullptr), b = MakeOwned<TqvImageProperties>(nullptr);
  a->SetCaption("c");
  a->SetCenter(false);
  a->SetStretch(true);
  a->SetCustomFilter("Pictures|*.bmp");
  a->SetGraphicClassName("TJPEGImage");
  a->SetGraphicTransparency(gtOpaque);
  a->GetPopupMenuLayout()->SetMenuItems(pmiBit(pmiCopy) | pmiBit(pmiCustom));
  a->GetPopupMenuLayout()->SetCustomMenuItemCaption("Send");
  // The glyph is filled at 4 x 4 so the copy can be recognised by its width.
  Fill(*a->GetPopupMenuLayout()->GetCustomMenuItemGlyph(), 4, 4, clRed);
  int changes = 0;
  // Counts notifications on the target only, so the count reflects Assign alone and not the
  // setters called on a.
  b->OnPropertiesChanged = [&](TObject*) { ++changes; };
  b->Assign(a.get());
  // Assign copies every setting but notifies once, not once per property.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(b->GetCaption(), "c");
  EXPECT_FALSE(b->GetCenter());
  EXPECT_TRUE(b->GetStretch());
  EXPECT_EQ(b->GetCustomFilter(), "Pictures|*.bmp");
  EXPECT_EQ(b->GetGraphicClass(), kJpeg);
  EXPECT_EQ(b->GetGraphicTransparency(), gtOpaque);
  EXPECT_EQ(b->GetPopupMenuLayout()->GetMenuItems(), pmiBit(pmiCopy) | pmiBit(pmiCustom));
  EXPECT_EQ(b->GetPopupMenuLayout()->GetCustomMenuItemCaption(), "Send");
  // Find may return null when there is no glyph, so this is an ASSERT: the width check below would
  // otherwise dereference null.
  ASSERT_NE(b->GetPopupMenuLayout()->FindCustomMenuItemGlyph(), nullptr);
  EXPECT_EQ(b->GetPopupMenuLayout()->FindCustomMenuItemGlyph()->GetWidth(), 4);
}

// ---------------------------------------------------------------------------------------------
// Layout without a control

struct TDestinationCase {
  TSize Picture;
  // The client area the picture is placed in; it need not start at the origin.
  TRect Content;
  bool Stretch, Center;
  // Scroll offset subtracted from the placement; only the last row sets it.
  TPoint Scroll;
  // The expected rectangle, which may extend past Content on either side when the picture is
  // larger.
  TRect Expected;
};

// Names each case by picture size and flags, since the struct has no Name field.
std::ostream& operator<<(std::ostream& os, const TDestinationCase& c) {
  return os << c.Picture << (c.Stretch ? " stretched" : "") << (c.Center ? " centred" : "");
}

class TqvImageDestinationTest : public ::testing::TestWithParam<TDestinationCase> {};

TEST_P(TqvImageDestinationTest, PlacesThePicture) {
  const TDestinationCase& c = GetParam();
  TPicture picture;
  Fill(*picture.GetBitmap(), c.Picture.cx, c.Picture.cy, clRed);
  TqvImageViewInfo info;
  info.SetPicture(&picture);
  info.Stretch = c.Stretch;
  info.Center = c.Center;
  info.ScrollPos = c.Scroll;
  // Unstretched and centred, 30 x 20 in 100 x 100 sits at ((100 - 30) / 2, (100 - 20) / 2) = (35,
  // 40). 300 x 200 in the same box gets (-100, -50), overflowing equally on each side. With
  // neither flag, content at (2, 2) and scroll (16, 8), the left is 2 - 16 = -14 and the top 2 - 8
  // = -6; adding 300 and 200 gives right 286 and bottom 194.
  EXPECT_EQ(info.GetDestination(c.Content), c.Expected);
}

// Stretch scales by the smaller ratio: 200 x 100 into 100 x 100 scales by 0.5 to 100 x 50,
// top-left unless centred, where it moves down (100 - 50) / 2 = 25. 100 x 200 in content from 10
// to 110 becomes 50 x 100 at left 10 + 25 = 35. 30 x 20 into 90 x 90 scales by min(3, 4.5) = 3 to
// 90 x 60, so stretching enlarges as well as shrinks.
INSTANTIATE_TEST_SUITE_P(
    Table, TqvImageDestinationTest,
    ::testing::Values(
        TDestinationCase{{200, 100}, {0, 0, 100, 100}, true, false, {}, {0, 0, 100, 50}},
        TDestinationCase{{200, 100}, {0, 0, 100, 100}, true, true, {}, {0, 25, 100, 75}},
        TDestinationCase{{100, 200}, {10, 10, 110, 110}, true, true, {}, {35, 10, 85, 110}},
        TDestinationCase{{30, 20}, {0, 0, 90, 90}, true, false, {}, {0, 0, 90, 60}},
        TDestinationCase{{30, 20}, {0, 0, 100, 100}, false, true, {}, {35, 40, 65, 60}},
        TDestinationCase{{300, 200}, {0, 0, 100, 100}, false, true, {}, {-100, -50, 200, 150}},
        TDestinationCase{{300, 200}, {2, 2, 102, 102}, false, false, {16, 8}, {-14, -6, 286, 194}}));

class TqvImageCellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSysColors();
    // Owner-less properties and a style made through its class's Create, the same pieces a grid
    // cell would use without a control.
    FProperties = MakeOwned<TqvImageProperties>(nullptr);
    FStyle.reset(static_cast<TqvCustomEditStyle*>(TqvCustomEditStyle::StaticClass().Create(nullptr, false)));
  }
  // Builds fresh view data from the current properties on each call, so property changes made
  // between calls take effect. The 10 x 10 canvas only supplies fonts and measuring.
  TSize ContentSize(const Variant& AValue, Integer AWidth = -1) {
    TEditorsCanvas canvas(10, 10);
    TqvEditSizeProperties size;
    size.Width = AWidth;
    TOwned<TqvCustomEditViewData> viewData = FProperties->CreateViewData(FStyle.get(), true);
    return viewData->GetEditContentSize(canvas.Canvas(), AValue, size);
  }
  TOwned<TqvImageProperties> FProperties;
  TOwned<TqvCustomEditStyle> FStyle;
};

TEST_F(TqvImageCellTest, ContentSizes) {
  // Without a caption an empty value still reports a height of 15, with no width.
  EXPECT_EQ(ContentSize(Null()), (TSize{0, 15}));
  EXPECT_EQ(ContentSize(Variant(BmpFile(30, 12))), (TSize{30, 12}));
  FProperties->SetStretch(true);
  // Stretched to a width of 50, 200 x 100 keeps its aspect ratio: 100 * 50 / 200 = 25.
  EXPECT_EQ(ContentSize(Variant(BmpFile(200, 100)), 50), (TSize{50, 25}));
  // At width 1, 4 x 6 gives 6 / 4 = 1.5 and 4 x 10 gives 10 / 4 = 2.5. Both come out as 2, which
  // rules out rounding half up, since that would give 3 for 2.5.
  EXPECT_EQ(ContentSize(Variant(BmpFile(4, 6)), 1), (TSize{1, 2})) << "1.5 rounds to even";
  EXPECT_EQ(ContentSize(Variant(BmpFile(4, 10)), 1), (TSize{1, 2})) << "2.5 rounds to even";
  EXPECT_EQ(ContentSize(Variant(BmpFile(200, 100)), 0), (TSize{200, 100})) << "no width: the picture's size";
  FProperties->SetCaption("(none)");
  TEditorsCanvas canvas(10, 10);
  canvas.Canvas()->SetFont(FStyle->GetFont());
  // With a caption an empty value measures as the caption's text in the style's font, so the
  // expected size is taken from the same canvas call.
  EXPECT_EQ(ContentSize(Null()), canvas.Canvas()->TextExtent("(none)"));
}

TEST_F(TqvImageCellTest, PaintsTheValueStretchedIntoTheCell) {
  FProperties->SetStretch(true);
  FProperties->SetCenter(true);
  TOwned<TqvCustomEditViewData> viewData = FProperties->CreateViewData(FStyle.get(), true);
  TOwned<TqvImageViewInfo> info(static_cast<TqvImageViewInfo*>(FProperties->GetViewInfoClass()->Create()));
  TEditorsCanvas canvas(60, 40);
  // A 40 x 10 picture in a 60 x 40 cell scales by min(60 / 40, 40 / 10) = 1.5 to 60 x 15, centred
  // vertically, so it crosses row 20 but not row 5.
  viewData->EditValueToViewInfo(canvas.Canvas(), Variant(BmpFile(40, 10, clRed)), info.get());
  viewData->Calculate(canvas.Canvas(), Rect(0, 0, 60, 40), Point(-1, -1), cmbNone, 0, info.get(), false);
  info->Draw(canvas.Canvas());
  // The ink box covering the whole cell shows the background is drawn outside the picture as well.
  EXPECT_EQ(canvas.InkBox(), Rect(0, 0, 60, 40)) << "the background fills the cell";
  EXPECT_EQ(canvas.Count(clRed), 60 * 15) << "60 x 15 at the centre";
  EXPECT_TRUE(canvas.Is(30, 20, clRed));
  EXPECT_FALSE(canvas.Is(30, 5, clRed));
}

// ---------------------------------------------------------------------------------------------
// The control

class TqvImageTest : public TqvControlsTest {
 protected:
  // Each test gets a new clipboard, and the previous one is kept for TearDown. The form is shown,
  // focused and pumped before any test runs, and after that exceptions raised through Application
  // are collected in Errors instead of being shown.
  void SetUp() override {
    TqvControlsTest::SetUp();
    FPreviousClipboard = SetClipboard(new TClipboard());
    FForm = NewForm(400, 300);
    FImage = New<TqvImage>(FForm);
    FImage->SetBounds(10, 10, 140, 100);
    FImage->SetParent(FForm);
    FImage->GetProperties()->OnChange = [this](TObject*) { ++Changes; };
    Show(FForm);
    FImage->SetFocus();
    Pump();
    Application->OnException = [this](TObject*, Exception* E) { Errors.push_back(E->Message()); };
  }
  // The dialog handler is removed first so no later test inherits an answer; temporary files are
  // removed, and the test's clipboard is swapped out and deleted.
  void TearDown() override {
    SetDialogExecuteHandler(&TOpenDialog::StaticClass(), nullptr);
    for (const String& f : FFiles) std::remove(f.c_str());
    // SetClipboard returns the clipboard it replaces, here the one made in SetUp, so deleting the
    // result frees it and restores the previous one.
    delete SetClipboard(FPreviousClipboard);
    TqvControlsTest::TearDown();
  }
  // Sets the value the way code does, not the way a user edit would;
  // AValueFromCodeIsNotAModification shows this neither modifies nor fires OnChange.
  void SetValue(const String& AData) { FImage->SetEditValue(Variant(AData)); }
  void PutBitmapOnClipboard(Integer W, Integer H, TColor AColor = clYellow) {
    TBitmap bitmap;
    Fill(bitmap, W, H, AColor);
    Clipboard()->Assign(&bitmap);
  }
  // fmCreate creates or truncates the file. Empty data skips the write, so EmptyFile gets a
  // zero-byte file. Every path is recorded for removal in TearDown, and the name's extension is
  // part of what LoadFromFile sees.
  String File(const String& AName, const String& AData) {
    const String path = "/tmp/qj-image-editor-" + AName;
    TFileStream f(path, fmCreate);
    if (!AData.empty()) f.WriteBuffer(AData.data(), Integer(AData.size()));
    FFiles.push_back(path);
    return path;
  }
  // Replaces the open dialog: no file cancels it, a file is set as the dialog's file name and
  // confirmed. The optional is captured by value, so the handler stays valid after this call
  // returns.
  void AnswerOpenDialog(std::optional<String> AFile) {
    SetDialogExecuteHandler(&TOpenDialog::StaticClass(), [AFile](TCommonDialog* D) {
      if (!AFile) return daCancel;
      static_cast<TOpenDialog*>(D)->SetFileName(*AFile);
      return daOk;
    });
  }
  // The stored value read back with the editor's graphic class.
  TSize ValueSize() {
    TPicture back;
    // A value stored in another format than the editor's class loads empty here and reads as {0,
    // 0}.
    LoadPictureFromValue(&back, FImage->GetEditValue(), FImage->GetGraphicClass());
    return {back.GetWidth(), back.GetHeight()};
  }

  TClipboard* FPreviousClipboard = nullptr;
  TForm* FForm = nullptr;
  TqvImage* FImage = nullptr;
  std::vector<String> FFiles;
  // Messages of exceptions that reach Application->OnException.
  std::vector<String> Errors;
  // Counts the properties' OnChange notifications.
  Integer Changes = 0;
};

TEST_F(TqvImageTest, AValueFromCodeIsNotAModification) {
  SetValue(BmpFile(30, 20));
  EXPECT_EQ(FImage->GetPicture()->GetWidth(), 30);
  EXPECT_FALSE(FImage->GetEditModified());
  EXPECT_EQ(Changes, 0);
  EXPECT_EQ(ValueSize(), (TSize{30, 20}));
}

TEST_F(TqvImageTest, DeleteMarksModifiedAndFiresTheChange) {
  SetValue(BmpFile(30, 20));
  // Clear is a user change: the value becomes Null, the editor is modified and exactly one change
  // fires.
  FImage->Clear();
  EXPECT_TRUE(VarIsNull(FImage->GetEditValue()));
  EXPECT_TRUE(FImage->GetModifiedAfterEnter());
  EXPECT_EQ(Changes, 1);
}

TEST_F(TqvImageTest, ImmediatePostPostsACommand) {
  int posted = 0;
  FImage->GetProperties()->SetImmediatePost(true);
  // Fires only on the way to a post. Setting the value from code must not trigger it, while Clear
  // under ImmediatePost does, once, and hands over the editor's own picture.
  FImage->GetProperties()->OnAssignPicture = [&](TObject*, TPicture* P) {
    ++posted;
    EXPECT_EQ(P, FImage->GetPicture());
  };
  SetValue(BmpFile(30, 20));
  EXPECT_EQ(posted, 0);
  FImage->Clear();
  EXPECT_EQ(posted, 1) << "validated on the way to the post";
}

struct TImageKeyCase {
  const char* Name;
  BYTE Key;
  unsigned Shift;
  // Applied after the value is set, so a read-only editor still holds a picture to copy.
  bool ReadOnly;
  // Copied: a bitmap is on the clipboard afterwards. Kept: the value is still non-null.
  bool Copied, Kept;
};

std::ostream& operator<<(std::ostream& os, const TImageKeyCase& c) { return os << c.Name; }

class TqvImageKeyTest : public TqvImageTest, public ::testing::WithParamInterface<TImageKeyCase> {};

TEST_P(TqvImageKeyTest, ClipboardKeys) {
  const TImageKeyCase& c = GetParam();
  SetValue(BmpFile(12, 7, clRed));
  FImage->GetProperties()->SetReadOnly(c.ReadOnly);
  // Text on the clipboard beforehand means any bitmap found there afterwards came from the key.
  Clipboard()->SetAsText("before");
  // Ctrl+C and Ctrl+Insert copy and keep the picture. Ctrl+X and Shift+Delete copy and clear it,
  // except in a read-only editor, where Shift+Delete only copies. Delete alone neither copies nor
  // clears.
  Press(c.Key, c.Shift);
  EXPECT_EQ(Clipboard()->HasFormat(CF_BITMAP), c.Copied);
  EXPECT_EQ(!VarIsNull(FImage->GetEditValue()), c.Kept);
}

INSTANTIATE_TEST_SUITE_P(Table, TqvImageKeyTest,
                         ::testing::Values(TImageKeyCase{"CtrlC", 'C', ksCtrl, false, true, true},
                                           TImageKeyCase{"CtrlInsert", VK_INSERT, ksCtrl, false, true, true},
                                           TImageKeyCase{"CtrlX", 'X', ksCtrl, false, true, false},
                                           TImageKeyCase{"ShiftDelete", VK_DELETE, ksShift, false, true, false},
                                           TImageKeyCase{"ShiftDeleteReadOnly", VK_DELETE, ksShift, true, true, true},
                                           TImageKeyCase{"DeleteAlone", VK_DELETE, 0, false, false, true}));

TEST_F(TqvImageTest, PasteKeysTakeTheClipboardPicture) {
  PutBitmapOnClipboard(9, 4);
  Press('V', ksCtrl);
  EXPECT_EQ(FImage->GetPicture()->GetWidth(), 9);
  // Clearing between the pastes means the width of 9 afterwards can only come from the
  // Shift+Insert paste.
  FImage->Clear();
  Press(VK_INSERT, ksShift);
  EXPECT_EQ(FImage->GetPicture()->GetWidth(), 9);
  EXPECT_TRUE(FImage->GetModifiedAfterEnter());
}

struct TPasteCase {
  const char* ClassName;
  // The graphic's class name after the paste; nullptr means the paste is refused and the old value
  // kept.
  const char* Stored;  // the graphic after the paste, nullptr: refused and kept
};

std::ostream& operator<<(std::ostream& os, const TPasteCase& c) { return os << c.ClassName; }

class TqvImagePasteTest : public TqvImageTest, public ::testing::WithParamInterface<TPasteCase> {};

TEST_P(TqvImagePasteTest, APasteIsStoredInTheGraphicClass) {
  const TPasteCase& c = GetParam();
  FImage->GetProperties()->SetGraphicClassName(c.ClassName);
  // An icon-class editor starts with an icon value, so "the picture stays" compares against a real
  // picture, not Null.
  if (FImage->GetGraphicClass() == kIcon) SetValue(IcoFile());
  PutBitmapOnClipboard(9, 4);
  const Variant before = FImage->GetEditValue();
  if (!c.Stored) {
    // An icon class refuses a bitmap paste with EInvalidGraphic, matching the refused BitmapToIcon
    // conversion; an empty class name stores a TBitmap.
    EXPECT_THROW(FImage->PasteFromClipboard(), EInvalidGraphic);
    EXPECT_TRUE(VarEqualsExact(FImage->GetEditValue(), before)) << "the picture stays";
    return;
  }
  FImage->PasteFromClipboard();
  EXPECT_STREQ(ClassNameOf(*FImage->GetPicture()), c.Stored);
  EXPECT_EQ(ValueSize(), (TSize{9, 4})) << "the value reads back";
}

INSTANTIATE_TEST_SUITE_P(Table, TqvImagePasteTest,
                         ::testing::Values(TPasteCase{"", "TBitmap"}, TPasteCase{"TBitmap", "TBitmap"},
                                           TPasteCase{"TJPEGImage", "TJPEGImage"}, TPasteCase{"TIcon", nullptr}));

TEST_F(TqvImageTest, PasteWithoutAPictureDoesNothing) {
  SetValue(BmpFile(3, 3));
  Clipboard()->SetAsText("text");
  // With no picture on the clipboard the paste neither raises nor modifies the editor.
  FImage->PasteFromClipboard();
  EXPECT_EQ(FImage->GetPicture()->GetWidth(), 3);
  EXPECT_FALSE(FImage->GetModifiedAfterEnter());
}

struct TLoadCase {
  const char* Name;
  const char* ClassName;
  // The extension matters: valid bitmap bytes saved as k.txt are refused.
  const char* FileName;
  std::function<String()> Data;
  const char* Stored;  // nullptr: refused with a message, the picture kept
  TSize Size;
};

std::ostream& operator<<(std::ostream& os, const TLoadCase& c) { return os << c.Name; }

class TqvImageLoadTest : public TqvImageTest, public ::testing::WithParamInterface<TLoadCase> {};

TEST_P(TqvImageLoadTest, ALoadedFileIsStoredInTheGraphicClass) {
  const TLoadCase& c = GetParam();
  FImage->GetProperties()->SetGraphicClassName(c.ClassName);
  SetValue(FImage->GetGraphicClass() == kIcon  ? IcoFile()
           : FImage->GetGraphicClass() == kJpeg ? JpegFile(3, 3)
                                                : BmpFile(3, 3));
  const Variant before = FImage->GetEditValue();
  // The file is written before the dialog handler is installed, and its path is recorded for
  // removal.
  AnswerOpenDialog(File(c.FileName, c.Data()));
  // A refused file raises EInvalidGraphic and leaves both the value and the modified state as they
  // were. The same size bound as for values rejects the oversized headers here too.
  if (!c.Stored) {
    EXPECT_THROW(FImage->LoadFromFile(), EInvalidGraphic);
    EXPECT_TRUE(VarEqualsExact(FImage->GetEditValue(), before)) << "the picture stays";
    EXPECT_FALSE(FImage->GetModifiedAfterEnter());
    return;
  }
  FImage->LoadFromFile();
  // A file in another format is converted to the editor's class: a .bmp loaded into a TJPEGImage
  // editor is stored as JPEG data.
  EXPECT_STREQ(ClassNameOf(*FImage->GetPicture()), c.Stored);
  EXPECT_EQ(ValueSize(), c.Size) << "the value reads back";
  EXPECT_TRUE(FImage->GetModifiedAfterEnter());
}

INSTANTIATE_TEST_SUITE_P(
    Table, TqvImageLoadTest,
    ::testing::Values(
        TLoadCase{"BitmapAsBitmap", "TBitmap", "a.bmp", [] { return BmpFile(7, 5); }, "TBitmap", {7, 5}},
        TLoadCase{"JpegAsBitmap", "TBitmap", "b.jpg", [] { return JpegFile(16, 8); }, "TBitmap", {16, 8}},
        TLoadCase{"JpegWithoutClass", "", "c.jpeg", [] { return JpegFile(8, 16); }, "TBitmap", {8, 16}},
        TLoadCase{"BitmapAsJpeg", "TJPEGImage", "d.bmp", [] { return BmpFile(7, 5); }, "TJPEGImage", {7, 5}},
        TLoadCase{"IconAsIcon", "TIcon", "e.ico", [] { return IcoFile(); }, "TIcon", {2, 2}},
        TLoadCase{"BitmapAsIcon", "TIcon", "f.bmp", [] { return BmpFile(7, 5); }, nullptr, {}},
        TLoadCase{"TruncatedBitmap", "TBitmap", "g.bmp", [] { return BmpFile(40, 40).substr(0, 300); }, nullptr, {}},
        TLoadCase{"EmptyFile", "TBitmap", "h.bmp", [] { return String(); }, nullptr, {}},
        TLoadCase{"OversizedBitmap", "TBitmap", "i.bmp", [] { return BmpClaiming(5000, 5000); }, nullptr, {}},
        TLoadCase{"OversizedJpeg", "TBitmap", "j.jpg", [] { return JpegClaiming(16000, 16000); }, nullptr, {}},
        TLoadCase{"UnknownExtension", "TBitmap", "k.txt", [] { return BmpFile(2, 2); }, nullptr, {}}));

TEST_F(TqvImageTest, ACancelledLoadChangesNothing) {
  SetValue(BmpFile(3, 3));
  AnswerOpenDialog(std::nullopt);
  // Cancelling the dialog leaves the picture and the modified state untouched.
  FImage->LoadFromFile();
  EXPECT_EQ(FImage->GetPicture()->GetWidth(), 3);
  EXPECT_FALSE(FImage->GetModifiedAfterEnter());
}

TEST_F(TqvImageTest, TheEditCountsAsFocusedWhileItsDialogIsOpen) {
  // Another edit takes focus first, so the check inside the dialog cannot pass merely because the
  // image editor already had focus.
  auto* other = Add<TEdit>(FForm, Rect(200, 10, 300, 30));
  other->SetFocus();
  Pump();
  ASSERT_FALSE(FImage->IsEditFocused());
  bool focusedMeanwhile = false;
  SetDialogExecuteHandler(&TOpenDialog::StaticClass(), [&](TCommonDialog*) {
    // Read while the dialog runs: the image editor must count as focused now, and no longer once
    // the dialog has closed.
    focusedMeanwhile = FImage->IsEditFocused();
    return daCancel;
  });
  FImage->LoadFromFile();
  EXPECT_TRUE(focusedMeanwhile);
  EXPECT_FALSE(FImage->IsEditFocused());
}

TEST_F(TqvImageTest, AReadOnlyEditorLoadsNothing) {
  // A read-only editor never opens the dialog, so the handler must not be reached.
  FImage->GetProperties()->SetReadOnly(true);
  bool asked = false;
  SetDialogExecuteHandler(&TOpenDialog::StaticClass(), [&](TCommonDialog*) {
    asked = true;
    return daCancel;
  });
  FImage->LoadFromFile();
  EXPECT_FALSE(asked);
}

// ---------------------------------------------------------------------------------------------
// Context menu

enum TMenuEntry { meCut, meCopy, mePaste, meDelete, meLoad, meSave, meCustom };
// Item index of each TMenuEntry. The nine items run cut 0, copy 1, paste 2, delete 3, separator 4,
// load 5, save 6, separator 7, custom 8.
constexpr Integer kEntryPositions[] = {0, 1, 2, 3, 5, 6, 8};

struct TMenuCase {
  const char* Name;
  const char* ClassName;
  bool ReadOnly, Empty, BitmapOnClipboard;
  // Expected enabled state of each entry, in TMenuEntry order.
  std::array<bool, 7> Enabled;
};

std::ostream& operator<<(std::ostream& os, const TMenuCase& c) { return os << c.Name; }

class TqvImageMenuTest : public TqvImageTest, public ::testing::WithParamInterface<TMenuCase> {};

TEST_P(TqvImageMenuTest, EnablesTheEntries) {
  const TMenuCase& c = GetParam();
  FImage->GetProperties()->SetGraphicClassName(c.ClassName);
  if (!c.Empty)
    SetValue(FImage->GetGraphicClass() == kIcon   ? IcoFile()
             : FImage->GetGraphicClass() == kJpeg ? JpegFile(4, 4)
                                                  : BmpFile(4, 4));
  FImage->GetProperties()->SetReadOnly(c.ReadOnly);
  if (c.BitmapOnClipboard)
    PutBitmapOnClipboard(2, 2);
  else
    Clipboard()->SetAsText("text");
  // The menu is refreshed before reading, so the states reflect the class, value, read-only flag
  // and clipboard set above.
  FImage->UpdateImageMenu();
  TMenuItem* items = FImage->GetImageMenu()->GetItems();
  // Cut, copy and save need a picture; cut, delete, paste and load need a writable editor; paste
  // also needs a bitmap on the clipboard. An icon class disables cut, copy and paste even with a
  // bitmap there. Custom is enabled in every row, and an empty class behaves like TJPEGImage here.
  for (Integer e = meCut; e <= meCustom; ++e)
    EXPECT_EQ(items->GetItem(kEntryPositions[e])->GetEnabled(), c.Enabled[size_t(e)]) << "entry " << e;
}

//                                            cut    copy   paste  delete load   save   custom
INSTANTIATE_TEST_SUITE_P(
    Table, TqvImageMenuTest,
    ::testing::Values(
        TMenuCase{"EmptyBitmap", "TBitmap", false, true, true, {false, false, true, false, true, false, true}},
        TMenuCase{"Bitmap", "TBitmap", false, false, false, {true, true, false, true, true, true, true}},
        TMenuCase{"ReadOnly", "TBitmap", true, false, true, {false, true, false, false, false, true, true}},
        TMenuCase{"Jpeg", "TJPEGImage", false, false, true, {true, true, true, true, true, true, true}},
        TMenuCase{"Icon", "TIcon", false, false, true, {false, false, false, true, true, true, true}},
        TMenuCase{"NoClass", "", false, false, true, {true, true, true, true, true, true, true}}));

TEST_F(TqvImageTest, MenuItemsShowByTheLayout) {
  TqvPopupMenuLayout* layout = FImage->GetProperties()->GetPopupMenuLayout();
  FImage->UpdateImageMenu();
  TMenuItem* items = FImage->GetImageMenu()->GetItems();
  // The default layout: separator 4 is visible with load and save, while the custom entry and its
  // separator 7 are hidden.
  ASSERT_EQ(items->GetCount(), 9);
  EXPECT_EQ(items->GetItem(0)->GetCaption(), "Cu&t");
  EXPECT_EQ(items->GetItem(6)->GetCaption(), "Save &As...");
  EXPECT_TRUE(items->GetItem(4)->GetVisible());
  EXPECT_FALSE(items->GetItem(7)->GetVisible()) << "no custom entry, no second separator";
  EXPECT_FALSE(items->GetItem(8)->GetVisible());
  // With only copy and custom, cut is hidden, separator 4 goes because neither load nor save
  // shows, and separator 7 appears with the custom caption.
  layout->SetMenuItems(pmiBit(pmiCopy) | pmiBit(pmiCustom));
  layout->SetCustomMenuItemCaption("&Send");
  FImage->UpdateImageMenu();
  EXPECT_FALSE(items->GetItem(0)->GetVisible());
  EXPECT_TRUE(items->GetItem(1)->GetVisible());
  EXPECT_FALSE(items->GetItem(4)->GetVisible()) << "neither load nor save";
  EXPECT_TRUE(items->GetItem(7)->GetVisible());
  EXPECT_EQ(items->GetItem(8)->GetCaption(), "&Send");
}

TEST_F(TqvImageTest, TheKeyboardOpensTheMenuAtTenTen) {
  // The escape is queued to run once the popup is up, so the menu closes again and Press returns.
  RunWhenIdle({[] { Headless::PressKey(VK_ESCAPE); }});
  Press(VK_APPS);
  ASSERT_NE(FImage->GetImageMenu(), nullptr);
  // Opened from the keyboard, the menu appears at client point (10, 10) converted to screen
  // coordinates.
  EXPECT_EQ(FImage->GetImageMenu()->GetPopupPoint(), FImage->ClientToScreen({10, 10}));
}

TEST_F(TqvImageTest, TheCustomEntryRunsTheCustomClick) {
  int clicks = 0;
  FImage->GetProperties()->OnCustomClick = [&](TObject* S) {
    EXPECT_EQ(S, FImage);
    ++clicks;
  };
  FImage->GetProperties()->GetPopupMenuLayout()->SetMenuItems(pmiBit(pmiCustom));
  // The queued keys choose the custom entry, the only one the layout leaves visible.
  RunWhenIdle({[] { Headless::PressKey(VK_DOWN); }, [] { Headless::PressKey(VK_RETURN); }});
  const TPoint at = FImage->ClientToScreen({30, 30});
  Headless::Click(at.X, at.Y, 1);
  Pump();
  EXPECT_EQ(clicks, 1);
  // Opened by the mouse, the menu's popup point is the click position, and the custom handler
  // receives the editor as its sender.
  EXPECT_EQ(FImage->GetImageMenu()->GetPopupPoint(), at);
}

TEST_F(TqvImageTest, AnOwnPopupMenuReplacesTheBuiltInOne) {
  auto* own = New<TPopupMenu>(FForm);
  own->GetItems()->Add(NewItem("Own", 0, false, true, nullptr));
  FImage->SetPopupMenu(own);
  RunWhenIdle({[] { Headless::PressKey(VK_ESCAPE); }});
  Press(VK_APPS);
  // With its own popup menu set, the editor builds no image menu and shows its own with itself as
  // the popup component.
  EXPECT_EQ(FImage->GetImageMenu(), nullptr);
  EXPECT_EQ(own->GetPopupComponent(), FImage);
}

// ---------------------------------------------------------------------------------------------
// Scrolling

TEST_F(TqvImageTest, APictureLargerThanTheEditScrollsByEightPixelLines) {
  // Centring is turned off because a centred picture gets no scroll bars; 300 x 200 is larger than
  // the 140 x 100 editor in both directions.
  FImage->GetProperties()->SetCenter(false);
  SetValue(BmpFile(300, 200));
  ASSERT_TRUE(FImage->GetHScrollBar()->GetVisible());
  ASSERT_TRUE(FImage->GetVScrollBar()->GetVisible());
  const TRect content = FImage->GetViewInfo()->ContentRect;
  Integer pos = 0;
  // One line down moves by 8 pixels; the var position is passed in but the editor's scroll
  // position is what is checked.
  FImage->GetVScrollBar()->OnScroll(FImage->GetVScrollBar(), scLineDown, pos);
  EXPECT_EQ(FImage->GetScrollPos(), (TPoint{0, 8}));
  FImage->GetHScrollBar()->OnScroll(FImage->GetHScrollBar(), scBottom, pos);
  // scBottom limits the position to the picture width less the visible width, so the picture's
  // right edge meets the content's right edge.
  EXPECT_EQ(FImage->GetScrollPos().X, 300 - content.Width()) << "limited to the picture less the page";
  EXPECT_EQ(FImage->GetViewInfo()->GetDestination(content).Left, content.Left - (300 - content.Width()));
  SetValue(BmpFile(310, 210));
  // Loading a new value resets the scroll position to (0, 0).
  EXPECT_EQ(FImage->GetScrollPos(), (TPoint{0, 0})) << "a new picture starts at the top left";
}

TEST_F(TqvImageTest, AScrollPositionNeverGoesBelowZero) {
  FImage->GetProperties()->SetCenter(false);
  SetValue(BmpFile(400, 20));  // wider than the edit, not taller
  EXPECT_TRUE(FImage->GetHScrollBar()->GetVisible());
  EXPECT_FALSE(FImage->GetVScrollBar()->GetVisible());
  Integer pos = 50;
  // The picture is no taller than the editor, so a request of 50 is written back through the var
  // parameter as 0, and a page down leaves the position at (0, 0).
  FImage->GetVScrollBar()->OnScroll(FImage->GetVScrollBar(), scPosition, pos);
  EXPECT_EQ(pos, 0);
  FImage->GetVScrollBar()->OnScroll(FImage->GetVScrollBar(), scPageDown, pos);
  EXPECT_EQ(FImage->GetScrollPos(), (TPoint{0, 0}));
}

TEST_F(TqvImageTest, CentredOrStretchedPicturesDoNotScroll) {
  // Default centring hides the bars even for a picture larger than the editor; turning it off
  // shows them, and stretching hides them again.
  SetValue(BmpFile(300, 200));
  EXPECT_FALSE(FImage->GetHScrollBar()->GetVisible()) << "centred by default";
  FImage->GetProperties()->SetCenter(false);
  EXPECT_TRUE(FImage->GetHScrollBar()->GetVisible());
  FImage->GetProperties()->SetStretch(true);
  EXPECT_FALSE(FImage->GetHScrollBar()->GetVisible());
  EXPECT_FALSE(FImage->GetVScrollBar()->GetVisible());
}

TEST_F(TqvImageTest, AutoSizeTakesThePicturesSize) {
  SetValue(BmpFile(60, 30));
  // With AutoSize on, the content rectangle takes exactly the picture's 60 x 30.
  FImage->SetAutoSize(true);
  const TRect content = FImage->GetViewInfo()->ContentRect;
  EXPECT_EQ(content.Width(), 60);
  EXPECT_EQ(content.Height(), 30);
}

}  // namespace
