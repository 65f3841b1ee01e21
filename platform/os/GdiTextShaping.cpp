// Simple runs of single-byte text. A text whose every byte alone is an item of the face's own
// font in a Latin or common-script run is one such item: it is shaped in full without being
// itemized. Once a face has shaped enough of them for learning to pay, a text whose every byte
// the font also draws as one glyph is laid out from a glyph cache of the font instead of being
// shaped; the first texts of a face (a program's start) learn nothing.
//
// The cache learns each byte's glyph and advance, and the advance of a glyph before each next
// one (kerning), by shaping it once the full way in the same kind of run; the layout of a text is
// then the glyph of each byte with the advance of its pair. Ligatures and pair adjustments of the
// second glyph are recognised when a pair is learnt and keep such texts on the full path. On its
// first use a face checks the cache against full shaping on sample texts and, if any differ (a
// font with contextual forms), shapes everything the full way.
#include <pango/pangocairo.h>

#include <array>
#include <memory>
#include <vector>

#include "platform/os/GdiTextEngine.h"
#include "platform/rtl/SysUtils.h"

namespace {

TSimpleShaping gSimpleShaping = TSimpleShaping::AfterWarmUp;

// Texts of plain bytes a face shapes in full before it learns its glyph cache.
constexpr size_t kWarmUpTexts = 64;

constexpr int32_t kUnknownWidth = INT32_MIN;
constexpr int32_t kComplexWidth = INT32_MIN + 1;

// Texts the cache must lay out exactly as full shaping does before a face trusts it: kerning
// pairs, ligature candidates, runs that begin with common characters, Windows-1252 letters.
const char* const kCheckTexts[] = {
    "AVAWATAYTaToTyVaWaYaLTLVLY", "fi fl ffi ff", "Das Erste HD 123", "(HD) 1.5 x", "1.5 HD", "12:30 - 14:00",
    "Caf\xE9 \xD6sterreich \xC4rger", "\x84quoted\x93 \x80 100", "r, y. f' T, Y; P. F,", "...", "11494 H 22000",
};

}  // namespace

// The two kinds of run a simple text forms: common characters only (digits, spaces,
// punctuation), or with Latin letters, whose run the common characters join.
enum TRunKind : uint8_t { rkCommon = 0, rkLatin = 1 };

struct TSimpleShaper {
  enum TByteState : uint8_t { kUnknown, kSimple, kComplex };
  enum TCacheState : uint8_t { kUnchecked, kUsable, kUnusable };

  // Alone, the byte is one item of the face's own font in a Latin or common run.
  TByteState ItemState[256] = {};
  // It also shapes as one plain glyph in both kinds of run (learnt for the glyph cache).
  TByteState GlyphState[256] = {};
  TRunKind Script[256] = {};
  // The glyph of each simple byte alone, per kind of run.
  std::array<std::array<PangoGlyphInfo, 256>, 2> Glyphs{};
  // The advance of the first glyph of each pair of simple bytes, per kind of run, a row per
  // first byte made when a text first has it (a face's texts use few of the 256).
  std::array<std::array<std::unique_ptr<std::array<int32_t, 256>>, 256>, 2> PairWidths;
  // An item of each kind of run: its analysis (font, script, language) shapes and is copied.
  std::array<PangoItem*, 2> Items{};
  bool ItemsKnown = false;  // both items are of the face's own font
  TCacheState Cache = kUnchecked;  // whether the cache lays texts out as full shaping does
  size_t ShapedInFull = 0;         // texts of plain bytes shaped as one item

  ~TSimpleShaper() {
    for (PangoItem* item : Items)
      if (item) pango_item_free(item);
  }
};

void TSimpleShaperDelete::operator()(TSimpleShaper* shaper) const { delete shaper; }

void SetSimpleTextShaping(TSimpleShaping mode) { gSimpleShaping = mode; }

namespace {

// The single item the full path makes of a text; nullptr when it makes more than one.
PangoItem* SingleItem(const std::string& utf8, PangoAttrList* attrs) {
  GList* items = pango_itemize(TextContext(), utf8.c_str(), 0, int(utf8.size()), attrs, nullptr);
  if (items && !items->next) {
    auto* item = static_cast<PangoItem*>(items->data);
    g_list_free(items);
    return item;
  }
  g_list_free_full(items, reinterpret_cast<GDestroyNotify>(pango_item_free));
  return nullptr;
}

// Shapes utf8 as one item of the given kind; nullptr when a glyph is not one plain glyph per
// character of the face's font.
PangoGlyphString* ShapeAs(const TSimpleShaper& shaper, TRunKind kind, const std::string& utf8, int chars) {
  PangoGlyphString* glyphs = pango_glyph_string_new();
  const PangoItem* item = shaper.Items[kind];
  pango_shape_with_flags(utf8.c_str(), int(utf8.size()), utf8.c_str(), int(utf8.size()), &item->analysis, glyphs,
                         PANGO_SHAPE_ROUND_POSITIONS);
  bool plain = glyphs->num_glyphs == chars;
  for (int i = 0; plain && i < glyphs->num_glyphs; ++i) {
    const PangoGlyphInfo& g = glyphs->glyphs[i];
    plain = g.glyph != PANGO_GLYPH_EMPTY && !(g.glyph & PANGO_GLYPH_UNKNOWN_FLAG) && g.geometry.x_offset == 0 &&
            g.geometry.y_offset == 0 && g.attr.is_cluster_start;
  }
  if (plain) return glyphs;
  pango_glyph_string_free(glyphs);
  return nullptr;
}

// A byte is an item of its own when the full path itemizes it alone into one item of the face's
// own font in a Latin or common run.
void LearnItem(TSimpleShaper& shaper, TFontFace& face, Byte c) {
  shaper.ItemState[c] = TSimpleShaper::kComplex;
  if (c < 0x20 || c == 0x7F) return;
  std::string utf8 = AnsiToUtf8(String(1, char(c)));
  GUnicodeScript script = g_unichar_get_script(g_utf8_get_char(utf8.c_str()));
  if (script != G_UNICODE_SCRIPT_LATIN && script != G_UNICODE_SCRIPT_COMMON) return;
  PangoItem* item = SingleItem(utf8, face.Attrs);
  if (!item) return;
  bool ownFont = item->analysis.font == shaper.Items[rkLatin]->analysis.font;
  pango_item_free(item);
  if (!ownFont) return;
  shaper.Script[c] = script == G_UNICODE_SCRIPT_LATIN ? rkLatin : rkCommon;
  shaper.ItemState[c] = TSimpleShaper::kSimple;
}

// A byte of its own item is simple when the font draws it alone as one glyph in both kinds of run.
void LearnGlyph(TSimpleShaper& shaper, Byte c) {
  shaper.GlyphState[c] = TSimpleShaper::kComplex;
  std::string utf8 = AnsiToUtf8(String(1, char(c)));
  for (TRunKind kind : {rkCommon, rkLatin}) {
    PangoGlyphString* glyphs = ShapeAs(shaper, kind, utf8, 1);
    if (!glyphs) return;
    shaper.Glyphs[kind][c] = glyphs->glyphs[0];
    pango_glyph_string_free(glyphs);
  }
  shaper.GlyphState[c] = TSimpleShaper::kSimple;
}

// The advance of a's glyph before b's: their pair shaped once, taken when it is two glyphs, the
// same as alone, with b's advance untouched.
int32_t LearnPair(TSimpleShaper& shaper, TRunKind kind, Byte a, Byte b) {
  PangoGlyphString* glyphs = ShapeAs(shaper, kind, AnsiToUtf8(String{char(a), char(b)}), 2);
  int32_t width = kComplexWidth;
  if (glyphs && glyphs->glyphs[0].glyph == shaper.Glyphs[kind][a].glyph &&
      glyphs->glyphs[1].glyph == shaper.Glyphs[kind][b].glyph &&
      glyphs->glyphs[1].geometry.width == shaper.Glyphs[kind][b].geometry.width)
    width = glyphs->glyphs[0].geometry.width;
  if (glyphs) pango_glyph_string_free(glyphs);
  return width;
}

std::array<int32_t, 256>& PairRow(TSimpleShaper& shaper, TRunKind kind, Byte first) {
  std::unique_ptr<std::array<int32_t, 256>>& row = shaper.PairWidths[kind][first];
  if (!row) {
    row = std::make_unique<std::array<int32_t, 256>>();
    row->fill(kUnknownWidth);
  }
  return *row;
}

// The kind of run of a text of bytes that are items of their own; False for any other text.
bool SimpleKind(TSimpleShaper& shaper, TFontFace& face, const String& text, TRunKind& kind) {
  kind = rkCommon;
  for (unsigned char c : text) {
    if (shaper.ItemState[c] == TSimpleShaper::kUnknown) LearnItem(shaper, face, c);
    if (shaper.ItemState[c] != TSimpleShaper::kSimple) return false;
    if (shaper.Script[c] == rkLatin) kind = rkLatin;
  }
  return true;
}

// Walks a simple text, handing each byte and the advance of its glyph (the pair's advance, the
// last glyph's own) to AGlyph; False as soon as a byte or a pair is not simple.
template <class TGlyph>
bool Walk(TSimpleShaper& shaper, TFontFace& face, const String& text, TRunKind& kind, const TGlyph& AGlyph) {
  if (!SimpleKind(shaper, face, text, kind)) return false;
  for (unsigned char c : text) {
    if (shaper.GlyphState[c] == TSimpleShaper::kUnknown) LearnGlyph(shaper, c);
    if (shaper.GlyphState[c] != TSimpleShaper::kSimple) return false;
  }
  const size_t n = text.size();
  for (size_t i = 0; i + 1 < n; ++i) {
    Byte a = Byte(text[i]), b = Byte(text[i + 1]);
    int32_t& width = PairRow(shaper, kind, a)[b];
    if (width == kUnknownWidth) width = LearnPair(shaper, kind, a, b);
    if (width == kComplexWidth) return false;
  }
  for (size_t i = 0; i + 1 < n; ++i) AGlyph(i, Byte(text[i]), (*shaper.PairWidths[kind][Byte(text[i])])[Byte(text[i + 1])]);
  AGlyph(n - 1, Byte(text.back()), shaper.Glyphs[kind][Byte(text.back())].geometry.width);
  return true;
}

// The layout of a simple text as one run of glyphs.
bool LayOutRun(TSimpleShaper& shaper, TFontFace& face, const String& text, TShapedText& s) {
  TRunKind kind;
  if (!Walk(shaper, face, text, kind, [](size_t, Byte, int32_t) {})) return false;
  FillUtf8Offsets(s, text);
  const int n = int(text.size());
  PangoGlyphString* glyphs = pango_glyph_string_new();
  pango_glyph_string_set_size(glyphs, n);
  int x = 0;
  Walk(shaper, face, text, kind, [&](size_t i, Byte c, int32_t width) {
    glyphs->glyphs[i] = shaper.Glyphs[kind][c];
    glyphs->glyphs[i].geometry.width = width;
    glyphs->log_clusters[i] = int(s.Utf8Offsets[i]);
    x += width;
  });
  PangoItem* item = pango_item_copy(shaper.Items[kind]);
  item->offset = 0;
  item->length = int(s.Utf8.size());
  item->num_chars = n;
  s.Runs.push_back({item, glyphs, 0});
  s.Width = PANGO_PIXELS(x);
  return true;
}

bool SameLayout(const TShapedText& a, const TShapedText& b) {
  if (a.Width != b.Width) return false;
  std::vector<std::pair<PangoGlyph, int>> ga, gb;
  for (const TGlyphRun& r : a.Runs)
    for (int i = 0; i < r.Glyphs->num_glyphs; ++i) ga.push_back({r.Glyphs->glyphs[i].glyph, r.Glyphs->glyphs[i].geometry.width});
  for (const TGlyphRun& r : b.Runs)
    for (int i = 0; i < r.Glyphs->num_glyphs; ++i) gb.push_back({r.Glyphs->glyphs[i].glyph, r.Glyphs->glyphs[i].geometry.width});
  return ga == gb;
}

// The items of both kinds of run from one letter and one digit, both in the face's font.
TSimpleShaper& MakeShaper(TFontFace& face) {
  face.SimpleShaper.reset(new TSimpleShaper);
  TSimpleShaper& shaper = *face.SimpleShaper;
  shaper.Items[rkLatin] = SingleItem("a", face.Attrs);
  shaper.Items[rkCommon] = SingleItem("0", face.Attrs);
  shaper.ItemsKnown = shaper.Items[rkLatin] && shaper.Items[rkCommon] &&
                      shaper.Items[rkLatin]->analysis.font == shaper.Items[rkCommon]->analysis.font;
  return shaper;
}

// The check texts laid out both ways: the glyph cache is used only when they agree.
void CheckGlyphCache(TSimpleShaper& shaper, TFontFace& face) {
  shaper.Cache = TSimpleShaper::kUsable;
  for (const char* sample : kCheckTexts) {
    TShapedText fast, full;
    fast.Utf8 = full.Utf8 = AnsiToUtf8(sample);
    ShapeRuns(full, face.Attrs);
    if (LayOutRun(shaper, face, sample, fast) && !SameLayout(fast, full)) {
      shaper.Cache = TSimpleShaper::kUnusable;
      return;
    }
  }
}

}  // namespace

namespace {

TSimpleShaper& ShaperOf(TFontFace& face) { return face.SimpleShaper ? *face.SimpleShaper : MakeShaper(face); }

TSimpleShaper* UsableShaper(TFontFace& face) {
  if (gSimpleShaping == TSimpleShaping::Never) return nullptr;
  TSimpleShaper& shaper = ShaperOf(face);
  if (!shaper.ItemsKnown) return nullptr;
  if (gSimpleShaping == TSimpleShaping::AfterWarmUp && shaper.ShapedInFull < kWarmUpTexts) return nullptr;
  if (shaper.Cache == TSimpleShaper::kUnchecked) CheckGlyphCache(shaper, face);
  return shaper.Cache == TSimpleShaper::kUsable ? &shaper : nullptr;
}


}  // namespace

bool ShapeSimpleRun(TFontFace& face, const String& text, TShapedText& s) {
  TSimpleShaper* shaper = text.empty() ? nullptr : UsableShaper(face);
  return shaper && LayOutRun(*shaper, face, text, s);
}

bool ShapeOneItem(TFontFace& face, const String& text, TShapedText& s) {
  if (text.empty()) return false;
  TSimpleShaper& shaper = ShaperOf(face);
  TRunKind kind;
  if (!shaper.ItemsKnown || !SimpleKind(shaper, face, text, kind)) return false;
  PangoItem* item = pango_item_copy(shaper.Items[kind]);
  item->offset = 0;
  item->length = int(s.Utf8.size());
  item->num_chars = int(text.size());
  PangoGlyphString* glyphs = pango_glyph_string_new();
  pango_shape_with_flags(s.Utf8.c_str(), item->length, s.Utf8.c_str(), item->length, &item->analysis, glyphs,
                         PANGO_SHAPE_ROUND_POSITIONS);
  s.Runs.push_back({item, glyphs, 0});
  s.Width = PANGO_PIXELS(pango_glyph_string_get_width(glyphs));
  ++shaper.ShapedInFull;
  return true;
}

bool SimpleRunWidth(TFontFace& face, const String& text, Integer& width) {
  TSimpleShaper* shaper = text.empty() ? nullptr : UsableShaper(face);
  if (!shaper) return false;
  int x = 0;
  TRunKind kind;
  if (!Walk(*shaper, face, text, kind, [&](size_t, Byte, int32_t advance) { x += advance; })) return false;
  width = PANGO_PIXELS(x);
  return true;
}
