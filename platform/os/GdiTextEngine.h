// Private text engine of the drawing layer: fonts resolved through pango/fontconfig, shaped
// Windows-1252 strings cached per font, and rendering into DC surfaces through cairo.
#pragma once

#include <array>
#include <bitset>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/GdiInternal.h"

typedef struct _PangoContext PangoContext;
typedef struct _PangoItem PangoItem;
typedef struct _PangoGlyphString PangoGlyphString;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoAttrList PangoAttrList;

// One run of glyphs of one font, placed at X (pango units) from the start of the string.
struct TGlyphRun {
  PangoItem* Item = nullptr;
  PangoGlyphString* Glyphs = nullptr;
  int X = 0;
};

// A shaped single-line string: its glyph runs and its advance in pixels.
struct TShapedText {
  std::string Utf8;
  std::vector<TGlyphRun> Runs;
  Integer Width = 0;
  std::vector<Integer> CharEnds;      // x after each character; filled on demand
  std::vector<size_t> Utf8Offsets;    // byte offset of each character, plus the end; on demand
  TShapedText() = default;
  TShapedText(const TShapedText&) = delete;
  TShapedText& operator=(const TShapedText&) = delete;
  ~TShapedText();
};

// The shapes a face keeps, about 1.5 KB each: many grid pages of cell texts. The least recently
// used go first.
constexpr size_t kShapeCacheLimit = 12288;

struct TSimpleShaper;
struct TSimpleShaperDelete {
  void operator()(TSimpleShaper* shaper) const;
};

struct TFontFace {
  PangoFontDescription* Desc = nullptr;
  PangoAttrList* Attrs = nullptr;  // the font as an attribute for itemizing
  Integer Ascent = 0;
  Integer Descent = 0;
  Integer InternalLeading = 0;
  Integer AveCharWidth = 0;
  Integer MaxCharWidth = 0;
  Integer UnderlineOffset = 1;  // below the baseline
  Integer UnderlineThickness = 1;
  Integer StrikeOffset = 4;     // above the baseline
  Integer StrikeThickness = 1;
  bool Underline = false;
  bool StrikeOut = false;
  bool FixedPitch = false;
  double AngleDegrees = 0;  // counter-clockwise
  LOGFONT Log;
  String Family;

  Integer Height() const { return Ascent + Descent; }
  // The cached shape of a string (measuring and drawing use the same one).
  TShapedText& Shape(const String& text);
  // A simple run is measured from the glyph cache alone, without being shaped or cached.
  Integer Width(const String& text);
  const std::vector<Integer>& CharEnds(const String& text);
  // The advance of one character alone, learnt once.
  Integer Advance(Byte c);
  // Whether the shape of a text is cached.
  bool HasShape(const String& text) const;
  ~TFontFace();

  // The glyph cache of simple runs (GdiTextShaping.cpp), made on first use.
  std::unique_ptr<TSimpleShaper, TSimpleShaperDelete> SimpleShaper;

 private:
  struct TCachedShape;
  using TShapeOrder = std::list<TCachedShape>;
  struct TCachedShape {
    String Text;
    size_t Hash = 0;
    std::unique_ptr<TShapedText> Shape;
    TShapeOrder::iterator Self;
  };
  // A slot of the index: empty, or an entry and its text's hash.
  struct TShapeSlot {
    size_t Hash = 0;
    TCachedShape* Entry = nullptr;
  };

  size_t Probe(const String& text, size_t hash) const;
  void Unindex(const TCachedShape& entry);
  void Reindex(size_t slots);

  std::array<Integer, 256> FAdvances{};
  std::bitset<256> FAdvanceKnown;
  // The cached shapes, least recently used first, and their index by text: open addressing
  // over a power of two of slots, at most half of them taken (a lookup reads one or two slots
  // instead of a chain of nodes).
  TShapeOrder FOrder;
  std::vector<TShapeSlot> FSlots;
};

// The one pango context of measuring and drawing.
PangoContext* TextContext();
// Shapes the whole of s.Utf8 the full way: itemized (fallback fonts where the face lacks a
// glyph), each item shaped with glyph positions rounded to whole pixels.
void ShapeRuns(TShapedText& s, PangoAttrList* attrs);
// Fills s.Utf8Offsets for the text s holds, unless they are there already.
void FillUtf8Offsets(TShapedText& s, const String& text);
// Lays out a text made only of simple single-byte characters from the face's glyph cache,
// without itemizing or shaping (s.Utf8 filled already); False, with s left as it was, for any
// other text. The result is the one ShapeRuns gives, to the pixel.
bool ShapeSimpleRun(TFontFace& face, const String& text, TShapedText& s);
// Shapes a text of simple single-byte characters in full as the one item that itemizing it
// gives (the face's own font, a Latin or common run), taken from the face instead of itemized
// again (s.Utf8 filled already); False, with s left as it was, for any other text.
bool ShapeOneItem(TFontFace& face, const String& text, TShapedText& s);
// The advance of a simple run in pixels, as its layout would give it; False for other texts.
bool SimpleRunWidth(TFontFace& face, const String& text, Integer& width);
// When faces lay simple runs out from their glyph cache: never (every text shaped in full),
// once a face has shaped enough texts in full for learning to pay (the default), or from a
// face's first text; for tests and benchmarks that compare the paths.
enum class TSimpleShaping { Never, AfterWarmUp, Always };
void SetSimpleTextShaping(TSimpleShaping mode);

// The face of the DC's selected font (the stock system font when the handle died).
TFontFace& FaceOf(TDC& dc);
TFontFace& FaceOfFont(HFONT font);

// Draws a shaped string with its layout's top-left at surface point (x, y), clipped to the DC's
// clip and to `clip` (surface coordinates), in the DC's text colour.
void RenderShaped(TDC& dc, TFontFace& face, TShapedText& shaped, double x, double y, const TRect& clip);
