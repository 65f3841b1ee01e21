// Simple runs of single-byte text are laid out from the font's glyph cache; the full path
// itemizes and shapes. On a table of texts and fonts both paths must draw the same pixels and
// give the same widths and character positions.
#include <gtest/gtest.h>

#include <pango/pango.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/GdiTextEngine.h"
#include "platform/rtl/SysUtils.h"
#include "support/CaseNames.h"
#include "tests/platform/os/GdiTestSupport.h"

namespace {

struct TFontCase {
  const char* Name;
  LONG Height;
  LONG Weight;
  bool Italic;
  const char* Face;
};

const TFontCase kFonts[] = {
    {"grid", -11, FW_NORMAL, false, "DejaVu Sans"},
    {"dialog", -13, FW_NORMAL, false, "DejaVu Sans"},
    {"bold caption", -12, FW_BOLD, false, "DejaVu Sans"},
    {"italic", -15, FW_NORMAL, true, "DejaVu Sans"},
    {"fixed", -12, FW_NORMAL, false, "DejaVu Sans Mono"},
    {"cell height", 18, FW_NORMAL, false, "DejaVu Serif"},
};

const char* const kTexts[] = {
    "Das Erste HD 123", "ZDF HD", "AVAWAT Ta To Ty LT", "fi fl ffi office", "11494 H 22000", "Astra 19.2E",
    "(HD) 1.5", "12:30 - 14:00", "Caf\xE9 TV", "\xD6sterreich", "\x84quoted\x93 \x80 100", "r, y. f' T, Y; P. F,",
    "a", " ", "  two  spaces  ", "\xA0nbsp\xA0", "x\ty", "soft\xADhyphen", "\xB5 \xAA \xBA \xDF \xFF", "...",
    "Wi-Fi & W.A.V.", "\x8A\x9A\x8E\x9E\x9F", "MiXeD CaSe 0123456789",
};

struct TRendering {
  std::vector<uint32_t> Pixels;
  int Width = 0;
  std::vector<int> Ends;
};

class GdiTextShaping : public ::testing::TestWithParam<TFontCase> {
 protected:
  ~GdiTextShaping() override { SetSimpleTextShaping(TSimpleShaping::AfterWarmUp); }

  // Fonts of one description share a face and its cache of shapes; a quality that drawing
  // ignores gives each path a face of its own.
  HFONT MakeFont(BYTE quality = 0) const {
    LOGFONT lf;
    lf.lfQuality = quality;
    lf.lfHeight = GetParam().Height;
    lf.lfWeight = GetParam().Weight;
    lf.lfItalic = GetParam().Italic;
    std::strcpy(lf.lfFaceName, GetParam().Face);
    return CreateFontIndirect(&lf);
  }

  // A face for each path: each text is laid out anew on each path.
  TRendering Render(const char* text, bool simple) {
    SetSimpleTextShaping(simple ? TSimpleShaping::Always : TSimpleShaping::Never);
    HFONT font = MakeFont(simple ? 1 : 2);
    HDC dc = FCanvas.DC();
    HGDIOBJ old = SelectObject(dc, font);
    FCanvas.Clear(RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 96));
    TextOut(dc, 3, 2, text, int(std::strlen(text)));
    RECT cell{3, 30, 63, 50};  // narrow: the ellipsis fitting measures many prefixes
    DrawText(dc, text, -1, &cell, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    RECT right{0, 52, 236, 76};
    DrawText(dc, text, -1, &right, DT_SINGLELINE | DT_RIGHT | DT_NOPREFIX);
    TRendering r;
    r.Pixels = FCanvas.Snapshot();
    SIZE size;
    int fit = 0;
    r.Ends.resize(std::strlen(text));
    GetTextExtentExPoint(dc, text, int(std::strlen(text)), -1, &fit, r.Ends.data(), &size);
    r.Width = size.cx;
    SelectObject(dc, old);
    DeleteObject(font);
    SetSimpleTextShaping(TSimpleShaping::AfterWarmUp);
    return r;
  }

  TPixelCanvas FCanvas{240, 80};
};

// Whether a text takes the simple path with a fresh face of the font.
bool LaidOutSimply(HFONT font, const String& text) {
  TFontFace& face = FaceOfFont(font);
  TShapedText shaped;
  shaped.Utf8 = AnsiToUtf8(text);
  size_t offset = 0;
  for (char c : text) {
    shaped.Utf8Offsets.push_back(offset);
    offset += AnsiToUtf8(String(1, c)).size();
  }
  shaped.Utf8Offsets.push_back(offset);
  return ShapeSimpleRun(face, text, shaped);
}

TEST_P(GdiTextShaping, BothPathsDrawTheSamePixelsAndPositions) {
  for (const char* text : kTexts) {
    TRendering full = Render(text, false);
    TRendering simple = Render(text, true);
    EXPECT_EQ(simple.Width, full.Width) << GetParam().Name << ": \"" << text << "\"";
    EXPECT_EQ(simple.Ends, full.Ends) << GetParam().Name << ": \"" << text << "\"";
    EXPECT_TRUE(simple.Pixels == full.Pixels) << GetParam().Name << ": \"" << text << "\" draws differently";
  }
}

// The path is really taken for plain texts, and never for texts with control characters.
TEST_P(GdiTextShaping, PlainTextsTakeTheSimplePath) {
  SetSimpleTextShaping(TSimpleShaping::Always);
  HFONT font = MakeFont();
  EXPECT_TRUE(LaidOutSimply(font, "Das Erste HD 123")) << GetParam().Name;
  EXPECT_TRUE(LaidOutSimply(font, "12:30")) << GetParam().Name;
  EXPECT_FALSE(LaidOutSimply(font, "x\ty")) << GetParam().Name;
  DeleteObject(font);
}

// A face learns its glyph cache only once it has shaped enough texts for learning to pay: the
// few texts of a program's start are shaped in full, one shaping each.
TEST_P(GdiTextShaping, TheGlyphCacheWaitsUntilAFaceHasShapedManyTexts) {
  HFONT font = MakeFont(3);
  TFontFace& face = FaceOfFont(font);
  EXPECT_FALSE(LaidOutSimply(font, "Das Erste HD 123")) << GetParam().Name;
  int shaped = 0;
  while (!LaidOutSimply(font, "Das Erste HD 123") && shaped < 1000) face.Shape("Channel " + std::to_string(++shaped));
  EXPECT_GT(shaped, 10) << GetParam().Name;
  EXPECT_LT(shaped, 1000) << GetParam().Name;
  DeleteObject(font);
}

// A text of the face's plain bytes is shaped in full as the one item itemizing it gives.
TEST_P(GdiTextShaping, OneItemShapingGivesWhatItemizingGives) {
  HFONT font = MakeFont();
  TFontFace& face = FaceOfFont(font);
  auto glyphsOf = [](const TShapedText& s) {
    std::vector<std::vector<int>> out;
    for (const TGlyphRun& r : s.Runs)
      for (int i = 0; i < r.Glyphs->num_glyphs; ++i) {
        const PangoGlyphInfo& g = r.Glyphs->glyphs[i];
        out.push_back({int(g.glyph), g.geometry.width, g.geometry.x_offset, g.geometry.y_offset,
                       r.Item->offset + r.Glyphs->log_clusters[i]});
      }
    return out;
  };
  int shapedAsOne = 0;
  for (const char* text : kTexts) {
    TShapedText itemized, one;
    itemized.Utf8 = one.Utf8 = AnsiToUtf8(text);
    ShapeRuns(itemized, face.Attrs);
    if (!ShapeOneItem(face, text, one)) continue;
    ++shapedAsOne;
    ASSERT_EQ(itemized.Runs.size(), 1u) << GetParam().Name << ": \"" << text << "\"";
    EXPECT_EQ(one.Runs[0].Item->analysis.font, itemized.Runs[0].Item->analysis.font) << text;
    EXPECT_EQ(one.Runs[0].Item->analysis.script, itemized.Runs[0].Item->analysis.script) << text;
    EXPECT_EQ(one.Runs[0].Item->analysis.level, itemized.Runs[0].Item->analysis.level) << text;
    EXPECT_EQ(glyphsOf(one), glyphsOf(itemized)) << GetParam().Name << ": \"" << text << "\"";
    EXPECT_EQ(one.Width, itemized.Width) << text;
  }
  EXPECT_GT(shapedAsOne, 10) << GetParam().Name;
  TShapedText tab;
  tab.Utf8 = "x\ty";
  EXPECT_FALSE(ShapeOneItem(face, "x\ty", tab)) << "a control character is itemized";
  EXPECT_TRUE(tab.Runs.empty());
  DeleteObject(font);
}

// The end of each character is where pango places its trailing edge, also inside ligatures.
TEST_P(GdiTextShaping, CharacterEndsAreThoseOfPango) {
  HFONT font = MakeFont();
  TFontFace& face = FaceOfFont(font);
  for (bool simple : {false, true}) {
    SetSimpleTextShaping(simple ? TSimpleShaping::Always : TSimpleShaping::Never);
    for (const char* text : kTexts) {
      const String s = String(text) + (simple ? "" : " ");  // new to the cache on each path
      const std::vector<Integer> ends = face.CharEnds(s);
      TShapedText& shaped = face.Shape(s);
      std::vector<Integer> expected;
      Integer last = 0;
      size_t offset = 0, run = 0;
      for (size_t i = 0; i < s.size(); ++i) {
        while (run + 1 < shaped.Runs.size() &&
               size_t(shaped.Runs[run].Item->offset + shaped.Runs[run].Item->length) <= offset)
          ++run;
        const TGlyphRun& r = shaped.Runs[run];
        int x = 0;
        pango_glyph_string_index_to_x(r.Glyphs, const_cast<char*>(shaped.Utf8.c_str()) + r.Item->offset,
                                      r.Item->length, &r.Item->analysis, int(offset) - r.Item->offset, TRUE, &x);
        last = std::max(last, Integer(PANGO_PIXELS(x + r.X)));
        expected.push_back(i + 1 == s.size() ? shaped.Width : last);
        offset += AnsiToUtf8(s.substr(i, 1)).size();
      }
      EXPECT_EQ(ends, expected) << GetParam().Name << (simple ? " simple" : " full") << ": \"" << text << "\"";
    }
  }
  DeleteObject(font);
}

// A face keeps its most recently used shapes up to its limit, each found again by its own text
// whatever was evicted around it.
TEST(GdiShapeCache, KeepsTheMostRecentShapesUpToItsLimit) {
  LOGFONT lf;
  lf.lfHeight = -12;
  lf.lfQuality = 4;  // a face of its own
  std::strcpy(lf.lfFaceName, "DejaVu Sans");
  HFONT font = CreateFontIndirect(&lf);
  TFontFace& face = FaceOfFont(font);
  auto text = [](size_t i) { return "Channel " + std::to_string(i); };
  for (size_t i = 0; i < kShapeCacheLimit; ++i) face.Shape(text(i));
  face.Shape(text(0));  // used again: the next ones go first
  for (size_t i = kShapeCacheLimit; i < kShapeCacheLimit + 1000; ++i) face.Shape(text(i));
  EXPECT_TRUE(face.HasShape(text(0)));
  size_t kept = 0, wrong = 0;
  for (size_t i = 1; i < kShapeCacheLimit + 1000; ++i) {
    const bool evicted = i <= 1000;
    EXPECT_EQ(face.HasShape(text(i)), !evicted) << text(i);
    if (evicted) continue;
    ++kept;
    if (face.Shape(text(i)).Utf8 != text(i)) ++wrong;
  }
  EXPECT_EQ(kept + 1, kShapeCacheLimit);
  EXPECT_EQ(wrong, 0u);
  DeleteObject(font);
}

INSTANTIATE_TEST_SUITE_P(Fonts, GdiTextShaping, ::testing::ValuesIn(kFonts), TCaseNameFromDescription());

}  // namespace
