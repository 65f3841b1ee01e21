// Text output: TextOut, ExtTextOut, tabbed text, justification and DrawText layout.
#include <algorithm>
#include <cstring>

#include "platform/os/GdiTextEngine.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Stands for "no clip": intersecting a rectangle with it through max and min, as FillBackground,
// UnderlinePrefix and LineMayShow do, leaves that rectangle as it is.
constexpr TRect kNoClip{-(1 << 29), -(1 << 29), 1 << 29, 1 << 29};
const String kEllipsis = "...";

// A null text gives an empty string, and a negative count takes the text up to its terminator.
// Otherwise exactly count bytes are copied, so ("abcdef", 3) gives "abc".
String TextSlice(const char* text, int count) {
  if (!text) return {};
  if (count < 0) return String(text);
  return String(text, size_t(count));
}

// Paints the part of surfaceRect that lies inside clip with the DC's background colour; both
// rectangles are in surface coordinates.
void FillBackground(TDC& dc, const TRect& surfaceRect, const TRect& clip) {
  TFillSource src;
  src.Solid = TargetPixel(dc, dc.State.BkColor);
  TRect r{std::max(surfaceRect.Left, clip.Left), std::max(surfaceRect.Top, clip.Top),
          std::min(surfaceRect.Right, clip.Right), std::min(surfaceRect.Bottom, clip.Bottom)};
  FillSurfaceRect(dc, r, src, PATCOPY);
}

// A piece of a line placed at an x offset from the line start (tabs split lines into pieces).
struct TRun {
  String Text;
  // Pixels from the start of the line, as PlaceRuns computes them after tab expansion.
  Integer X = 0;
};

// Tab stops: an interval, or explicit positions (relative to the origin) then single spaces.
struct TTabStops {
  Integer Interval = 0;
  std::vector<Integer> Positions;

  // Returns the first stop strictly right of x, so a piece ending exactly on a stop jumps to the
  // next one: with Interval 32, x 40 gives 64 and x 64 gives 96. Explicit positions are tried in
  // list order. Past the last position, or with neither form set, the tab becomes one space wide.
  Integer Next(Integer x, Integer spaceWidth) const {
    if (Positions.empty()) return Interval > 0 ? (x / Interval + 1) * Interval : x + spaceWidth;
    for (Integer p : Positions)
      if (p > x) return p;
    return x + spaceWidth;
  }
};

// Splits at tabs (when expanding) and places the pieces; returns the total width.
Integer PlaceRuns(TFontFace& face, const String& text, const TTabStops* tabs, Integer origin, std::vector<TRun>* runs) {
  // Without tab stops, or with no tab in the text, the whole text is one run at offset 0.
  if (!tabs || text.find('\t') == String::npos) {
    if (runs && !text.empty()) runs->push_back({text, 0});
    return face.Width(text);
  }
  Integer x = 0;
  size_t start = 0;
  while (true) {
    size_t tab = tabs ? text.find('\t', start) : String::npos;
    String piece = text.substr(start, tab == String::npos ? String::npos : tab - start);
    if (runs && !piece.empty()) runs->push_back({piece, x});
    x += face.Width(piece);
    if (tab == String::npos) break;
    // Stops are counted from the tab origin, so x is shifted into that frame and back. With origin
    // 10, Interval 32 and a 20-pixel piece, Next(30) is 32 and the next piece starts 22 from the
    // line start. Consecutive tabs give empty pieces that add no run but still move to the
    // following stop.
    x = tabs->Next(x + origin, face.Width(" ")) - origin;
    start = tab + 1;
  }
  return x;
}

// Carries what the render helpers need: the DC, its font face and the clip in surface coordinates.
struct TTextJob {
  TDC* DC = nullptr;
  TFontFace* Face = nullptr;
  TRect Clip = kNoClip;  // surface coordinates
};

// Each run is shaped on its own and drawn at x plus its offset, all at the same y.
void DrawRuns(TTextJob& job, const std::vector<TRun>& runs, Integer x, Integer y) {
  for (const TRun& r : runs) {
    TShapedText& shaped = job.Face->Shape(r.Text);
    RenderShaped(*job.DC, *job.Face, shaped, x + r.X, y, job.Clip);
  }
}

// Draws with the break characters widened by the DC's justification.
void DrawJustified(TTextJob& job, const String& text, Integer x, Integer y) {
  TDCState& s = job.DC->State;
  Integer spaces = Integer(std::count(text.begin(), text.end(), ' '));
  // Words are cut after their trailing space, so each gap follows one word. The extra pixels go to
  // the first count gaps. Count is BreakCount capped by the number of spaces, and at least 1 so
  // the division is defined. BreakExtra 10 over 3 gaps gives 4, 3, 3; later gaps get nothing.
  Integer count = std::max(1, std::min(s.BreakCount, spaces));
  Integer done = 0, pos = x;
  size_t start = 0;
  // When the text ends with a space, start reaches its size; that last pass finds an empty word
  // and stops.
  while (start <= text.size()) {
    size_t sp = text.find(' ', start);
    String word = text.substr(start, sp == String::npos ? String::npos : sp - start + 1);
    if (!word.empty()) RenderShaped(*job.DC, *job.Face, job.Face->Shape(word), pos, y, job.Clip);
    pos += job.Face->Width(word);
    if (sp == String::npos) break;
    if (done < count) pos += s.BreakExtra / count + (done < s.BreakExtra % count ? 1 : 0);
    ++done;
    start = sp + 1;
  }
}

// Adds all of BreakExtra whenever the text has a space, as DrawJustified hands every extra pixel
// to some gap once there is at least one.
Integer JustifiedWidth(TDC& dc, TFontFace& face, const String& text) {
  Integer w = face.Width(text);
  if (dc.State.BreakExtra == 0 || text.find(' ') == String::npos) return w;
  return w + dc.State.BreakExtra;
}

// Places the reference point according to the text alignment; returns the cell's top-left.
TPoint AlignedCell(TDC& dc, TFontFace& face, TPoint ref, Integer width) {
  UINT a = dc.State.TextAlign;
  TPoint p = ref;
  // In the Windows flags TA_CENTER includes the TA_RIGHT bit and TA_BASELINE includes TA_BOTTOM,
  // so each is compared in full before the narrower test. A centred 40-pixel text at x 100 starts
  // at 80.
  if ((a & TA_CENTER) == TA_CENTER) p.X -= width / 2;
  else if (a & TA_RIGHT) p.X -= width;
  if ((a & TA_BASELINE) == TA_BASELINE) p.Y -= face.Ascent;
  else if (a & TA_BOTTOM) p.Y -= face.Height();
  return p;
}

}  // namespace

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                const int* dx) {
  TDC* d = DCOf(dc);
  // A null text is accepted only with count 0; it draws nothing but can still move the current
  // position.
  if (!d || (!text && count > 0)) return FALSE;
  TFontFace& face = FaceOf(*d);
  String s = TextSlice(text, int(count));
  TTextJob job{d, &face, kNoClip};
  TRect surfRect = rect ? d->ToSurface(*rect) : TRect{};
  // The rectangle clips only with ETO_CLIPPED. With ETO_OPAQUE it is filled whole even when the
  // text is not clipped.
  if (rect && (options & ETO_CLIPPED)) job.Clip = surfRect;
  if (rect && (options & ETO_OPAQUE)) FillBackground(*d, surfRect, kNoClip);
  Integer width = 0;
  // With dx, the width is the sum of the per-character advances, so dx needs one entry per byte of
  // the text.
  if (dx) for (size_t i = 0; i < s.size(); ++i) width += dx[i];
  else width = JustifiedWidth(*d, face, s);
  bool updateCP = d->State.TextAlign & TA_UPDATECP;
  // Under TA_UPDATECP the x and y arguments are ignored and the text starts at the current
  // position.
  TPoint ref = updateCP ? d->State.CurPos : TPoint{x, y};
  // Rotated text is placed at the reference point as given; alignment offsets are applied only to
  // horizontal text.
  TPoint cell = face.AngleDegrees != 0 ? ref : AlignedCell(*d, face, ref, width);
  if (updateCP) {
    UINT a = d->State.TextAlign;
    // The current position moves forward by the width after left-aligned text and back by it for
    // right-aligned text. Centred text leaves it in place.
    if ((a & TA_CENTER) != TA_CENTER) d->State.CurPos.X += (a & TA_RIGHT) ? -width : width;
  }
  if (s.empty()) return TRUE;
  if (d->PathOpen) {
    // With a path open, the outlines join the path at the logical cell and nothing is painted.
    AddTextToPath(*d, cell, s);
    return TRUE;
  }
  TPoint sp = d->ToSurface(cell);
  // The opaque box spans the width by the face height from the cell's top-left. It is skipped for
  // rotated text.
  if (d->State.BkMode == OPAQUE && face.AngleDegrees == 0)
    FillBackground(*d, {sp.X, sp.Y, sp.X + width, sp.Y + face.Height()}, job.Clip);
  if (dx) {
    Integer pos = sp.X;
    for (size_t i = 0; i < s.size(); ++i) {
      // Each byte is shaped alone, and the pen moves by dx rather than by the glyph's own advance.
      RenderShaped(*d, face, face.Shape(String(1, s[i])), pos, sp.Y, job.Clip);
      pos += dx[i];
    }
  } else if (d->State.BreakExtra != 0) {
    DrawJustified(job, s, sp.X, sp.Y);
  } else {
    RenderShaped(*d, face, face.Shape(s), sp.X, sp.Y, job.Clip);
  }
  return TRUE;
}

BOOL TextOut(HDC dc, int x, int y, const char* text, int count) {
  // A negative count is refused here, while DrawText reads one as "up to the terminator".
  if (count < 0) return FALSE;
  return ExtTextOut(dc, x, y, 0, nullptr, text, UINT(count), nullptr);
}

BOOL SetTextJustification(HDC dc, int breakExtra, int breakCount) {
  TDC* d = DCOf(dc);
  if (!d) return FALSE;
  // A break count of zero or less clears the extra, so a nonzero BreakExtra always comes with a
  // BreakCount of at least 1.
  d->State.BreakExtra = breakCount > 0 ? breakExtra : 0;
  d->State.BreakCount = std::max(0, breakCount);
  return TRUE;
}

namespace {

TTabStops TabStopsOf(TFontFace& face, int n, const int* stops) {
  TTabStops t;
  // With no stops, there is one every eight average character widths. A single stop becomes the
  // interval, at least 1 pixel. Several stops are taken as positions.
  if (n <= 0 || !stops) t.Interval = 8 * face.AveCharWidth;
  else if (n == 1) t.Interval = std::max(1, stops[0]);
  else t.Positions.assign(stops, stops + n);
  return t;
}

}  // namespace

LONG TabbedTextOut(HDC dc, int x, int y, const char* text, int count, int tabPositions, const int* tabStops,
                   int tabOrigin) {
  TDC* d = DCOf(dc);
  if (!d || (!text && count > 0) || count < 0) return 0;
  TFontFace& face = FaceOf(*d);
  TTabStops tabs = TabStopsOf(face, tabPositions, tabStops);
  std::vector<TRun> runs;
  String s = TextSlice(text, count);
  // x - tabOrigin is the text start measured from tabOrigin, so the stops count from there in
  // logical units.
  Integer width = PlaceRuns(face, s, &tabs, x - tabOrigin, &runs);
  TPoint sp = d->ToSurface(TPoint{x, y});
  TTextJob job{d, &face, kNoClip};
  // Text alignment, the current position, justification and an open path play no part here, and
  // the background box is not clipped.
  if (d->State.BkMode == OPAQUE) FillBackground(*d, {sp.X, sp.Y, sp.X + width, sp.Y + face.Height()}, kNoClip);
  DrawRuns(job, runs, sp.X, sp.Y);
  // The width goes in the low word and the height in the high word, each cut to 16 bits.
  return MAKELONG(WORD(width), WORD(face.Height()));
}

DWORD GetTabbedTextExtent(HDC dc, const char* text, int count, int tabPositions, const int* tabStops) {
  TDC* d = DCOf(dc);
  if (!d || (!text && count > 0) || count < 0) return 0;
  TFontFace& face = FaceOf(*d);
  TTabStops tabs = TabStopsOf(face, tabPositions, tabStops);
  // With origin 0, the stops count from the start of the text.
  Integer width = PlaceRuns(face, TextSlice(text, count), &tabs, 0, nullptr);
  return DWORD(MAKELONG(WORD(width), WORD(face.Height())));
}

// ---------------------------------------------------------------------------------------------
// DrawText

namespace {

struct TDrawLine {
  String Text;
  Integer Prefix = -1;  // index of the underlined character in Text
};

class TDrawTextLayout {
 public:
  // Tabs are expanded only with DT_EXPANDTABS, at every tabChars average widths (at least one).
  // Otherwise the face measures and draws them as a glyph.
  TDrawTextLayout(TFontFace& face, UINT format, Integer tabChars) : FFace(face), FFormat(format) {
    if (format & DT_EXPANDTABS) {
      FTabs.Interval = std::max(1, tabChars) * face.AveCharWidth;
      FExpand = true;
    }
  }

  // Origin 0 makes the stops count from each line's start.
  Integer Measure(const String& s) const { return PlaceRuns(FFace, s, FExpand ? &FTabs : nullptr, 0, nullptr); }
  std::vector<TRun> Runs(const String& s) const {
    std::vector<TRun> runs;
    PlaceRuns(FFace, s, FExpand ? &FTabs : nullptr, 0, &runs);
    return runs;
  }

  // Removes '&' markers; returns the index of the last marked character or -1.
  static Integer StripPrefixes(String& s) {
    String out;
    Integer prefix = -1;
    for (size_t i = 0; i < s.size(); ++i) {
      // "&&" keeps one '&' and marks nothing, and "&x" keeps x and records its output index. A
      // lone trailing '&' is dropped. "Save &As &Copy" becomes "Save As Copy" with prefix 8, the
      // C.
      if (s[i] == '&' && i + 1 < s.size()) {
        ++i;
        if (s[i] != '&') prefix = Integer(out.size());
      } else if (s[i] == '&') {
        continue;
      }
      out += s[i];
    }
    s = std::move(out);
    return prefix;
  }

  std::vector<TDrawLine> Lines(const String& text, Integer prefix, Integer width) const {
    std::vector<TDrawLine> lines;
    bool single = FFormat & DT_SINGLELINE;
    size_t p = 0;
    while (true) {
      // Breaks fall at CR, at LF, or at a CR LF pair taken as one. A single-line format never
      // breaks.
      size_t e = single ? String::npos : text.find_first_of("\r\n", p);
      size_t end = e == String::npos ? text.size() : e;
      if (!single && (FFormat & DT_WORDBREAK)) Wrap(text, p, end, prefix, width, lines);
      else lines.push_back(MakeLine(text, p, end, prefix));
      if (e == String::npos) break;
      p = e + 1;
      if (text[e] == '\r' && p < text.size() && text[p] == '\n') ++p;
      // A break at the very end adds no empty line: "a\n" gives one line, and "a\n\n" gives "a"
      // and "".
      if (p >= text.size()) break;
    }
    return lines;
  }

  // Shortens a line that is wider than `width` with the ellipsis the format asks for.
  // `cut`: more text follows that is not shown, so the ellipsis is due even when the line fits.
  void Ellipsize(TDrawLine& line, Integer width, bool cut) const {
    if (!(FFormat & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))) return;
    if (!cut && Fits(line.Text, width)) return;
    // Path ellipsis applies only when the line itself is too wide; a cut line goes to the end
    // ellipsis below. It keeps the last separator and everything after it, and shortens what comes
    // before.
    if ((FFormat & DT_PATH_ELLIPSIS) && !cut) {
      size_t sep = line.Text.find_last_of("\\/");
      if (sep != String::npos && sep > 0) {
        String tail = line.Text.substr(sep);
        size_t keep = FitPrefix(line.Text.substr(0, sep), tail, width, false);
        // Indices before keep are unchanged, so a prefix there stays valid.
        if (keep > 0 || Measure(kEllipsis + tail) <= width) {
          line.Text = line.Text.substr(0, keep) + kEllipsis + tail;
          if (line.Prefix >= Integer(keep)) line.Prefix = -1;
          return;
        }
        // Otherwise the head is dropped and the result falls through to the end ellipsis.
        // "C:\dir\file.txt" in a very narrow cell becomes "...\file.txt", which is then cut again
        // from its end.
        line.Text = kEllipsis + tail;
        line.Prefix = -1;
      }
    }
    // Keeps the longest start that fits with "..." after it. DT_WORD_ELLIPSIS then cuts back to a
    // space.
    size_t keep = FitPrefix(line.Text, "", width, FFormat & DT_WORD_ELLIPSIS);
    line.Text = line.Text.substr(0, keep) + kEllipsis;
    if (line.Prefix >= Integer(keep)) line.Prefix = -1;
  }

 private:

  TDrawLine MakeLine(const String& text, size_t b, size_t e, Integer prefix) const {
    TDrawLine l;
    l.Text = text.substr(b, e - b);
    if (FFormat & DT_SINGLELINE) std::replace_if(l.Text.begin(), l.Text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    // The prefix index counts in the whole text. It is kept, shifted to the line, only when it
    // falls inside [b, e).
    if (prefix >= Integer(b) && prefix < Integer(e)) l.Prefix = prefix - Integer(b);
    return l;
  }

  // Greedy breaking between words; a word wider than the line stands alone, or is broken
  // inside when the format imitates an edit control.
  void Wrap(const String& text, size_t b, size_t e, Integer prefix, Integer width,
            std::vector<TDrawLine>& lines) const {
    size_t pos = b;
    do {
      // end marks the longest fitting stretch so far. Each added chunk is the whitespace before a
      // word plus the word, measured from the line start so that tabs and shaping count.
      size_t end = pos, scan = pos;
      while (scan < e) {
        size_t w = scan;
        while (w < e && IsSpaceOrTab(text[w])) ++w;
        while (w < e && !IsSpaceOrTab(text[w])) ++w;
        Integer measured = Measure(text.substr(pos, w - pos));
        if (measured <= width) {
          end = scan = w;
          continue;
        }
        // When not even the first chunk fits, an edit control breaks inside it; otherwise the
        // whole word takes the line and overflows.
        if (end == pos) end = (FFormat & DT_EDITCONTROL) ? pos + BreakInside(text.substr(pos, w - pos), width) : w;
        break;
      }
      // Reached for an empty source line (b equals e), which still yields one empty line.
      if (end == pos) end = e;
      // Trailing spaces are dropped from the line but tabs are kept, and the next line skips its
      // leading spaces.
      size_t trimmed = end;
      while (trimmed > pos && text[trimmed - 1] == ' ') --trimmed;
      lines.push_back(MakeLine(text, pos, trimmed, prefix));
      pos = end;
      while (pos < e && text[pos] == ' ') ++pos;
    } while (pos < e);
  }

  size_t BreakInside(const String& word, Integer width) const {
    // At least one character is taken even when it alone is too wide, so Wrap always advances. For
    // a six-letter word where only four fit, this gives 4.
    size_t n = 1;
    while (n < word.size() && Measure(word.substr(0, n + 1)) <= width) ++n;
    return n;
  }

  // With expanded tabs, a width depends on where the stops fall, so per-character advances cannot
  // predict it.
  bool Expands(const String& s) const { return FExpand && s.find('\t') != String::npos; }

  // The start of `s` that reaches past `width` by more than a character, when it has one, else
  // `s`. Whether a text fits and where its ellipsis goes depend on no more of it: the rest of a
  // long text in a narrow cell is neither shaped nor measured.
  String ReachingPart(const String& s, Integer width) const {
    if (Expands(s)) return s;
    // Once the summed advances pass width plus two average widths, the prefix up to that character
    // is measured properly. It is returned only if it is wider than width plus one average width.
    // The last character never triggers this, so a returned part is always shorter than s.
    const Integer reach = width + 2 * FFace.AveCharWidth;
    Integer x = 0;
    for (size_t i = 0; i + 1 < s.size(); ++i) {
      x += FFace.Advance(Byte(s[i]));
      if (x <= reach) continue;
      String part = s.substr(0, i + 1);
      return FFace.Width(part) > width + FFace.AveCharWidth ? part : s;
    }
    return s;
  }

  bool Fits(const String& s, Integer width) const {
    // When a shorter part already overflows, s counts as too wide without being shaped in full.
    return ReachingPart(s, width).size() == s.size() && Measure(s) <= width;
  }

  // The longest prefix of `s` that, followed by the ellipsis and `tail`, fits.
  size_t FitPrefix(const String& s, const String& tail, Integer width, bool atWords) const {
    size_t lo = 0;
    if (!Expands(s)) {
      // Estimate from the character positions of the string (of the part that can show), then
      // confirm by measuring.
      Integer extra = Measure(kEllipsis + tail);
      // ends[i] is where character i ends. lo counts the leading characters whose end, plus the
      // ellipsis and tail, stays within width. It then steps back while the real measurement
      // exceeds width.
      const std::vector<Integer>& ends = FFace.CharEnds(ReachingPart(s, width));
      while (lo < ends.size() && ends[lo] + extra <= width) ++lo;
      while (lo > 0 && Measure(s.substr(0, lo) + kEllipsis + tail) > width) --lo;
    } else {
      size_t hi = s.size();
      while (lo < hi) {
        // Rounding mid up keeps lo = mid from stalling; with 10 characters the first probe is 5.
        size_t mid = (lo + hi + 1) / 2;
        if (Measure(s.substr(0, mid) + kEllipsis + tail) <= width) lo = mid;
        else hi = mid - 1;
      }
    }
    if (atWords && lo < s.size()) {
      // The search starts at lo, the first dropped character, and the kept text ends before the
      // space it finds. With no space, or one only at index 0, the cut stays where it was.
      size_t sp = s.find_last_of(' ', lo);
      if (sp != String::npos && sp > 0) lo = sp;
    }
    return lo;
  }

  // Held by reference, so the layout must not outlive the face.
  TFontFace& FFace;
  UINT FFormat;
  TTabStops FTabs;
  bool FExpand = false;
};

void UnderlinePrefix(TTextJob& job, const TDrawTextLayout& layout, const TDrawLine& line, Integer x, Integer y) {
  if (line.Prefix < 0 || line.Prefix >= Integer(line.Text.size())) return;
  // The underline spans the marked character's left and right edges, measured with the line's tab
  // expansion.
  Integer x0 = layout.Measure(line.Text.substr(0, size_t(line.Prefix)));
  Integer x1 = layout.Measure(line.Text.substr(0, size_t(line.Prefix) + 1));
  TFillSource src;
  src.Solid = TargetPixel(*job.DC, job.DC->State.TextColor);
  // One pixel high, one row below the baseline, in the text colour, clipped to the job's clip.
  Integer uy = y + job.Face->Ascent + 1;
  TRect r{x + x0, uy, x + x1, uy + 1};
  TRect c{std::max(r.Left, job.Clip.Left), std::max(r.Top, job.Clip.Top), std::min(r.Right, job.Clip.Right),
          std::min(r.Bottom, job.Clip.Bottom)};
  FillSurfaceRect(*job.DC, c, src, PATCOPY);
}

// Whether a line from `top` (logical) may put a pixel inside the DC's clip and `clip` (surface);
// a glyph may reach a line's height above or below its line.
bool LineMayShow(TDC& dc, const TRect& clip, Integer top, Integer height) {
  const TRect reach = dc.Clip().Bounds();
  const Integer y = dc.ToSurface(TPoint{0, top}).Y;
  // Vertically, a line may reach one line height above its top and one below its bottom. With
  // height 16 and surface top 100, the band 84 to 132 is tested against both clips; horizontally
  // only the clips must overlap.
  return std::max({y - height, reach.Top, clip.Top}) < std::min({y + 2 * height, reach.Bottom, clip.Bottom}) &&
         std::max(reach.Left, clip.Left) < std::min(reach.Right, clip.Right);
}

int DrawTextCore(HDC dc, String text, LPRECT rect, UINT format, DRAWTEXTPARAMS* params, String* modified) {
  TDC* d = DCOf(dc);
  if (!d || !rect) return 0;
  Integer tabChars = 8;
  if (format & DT_TABSTOP) {
    // DT_TABSTOP carries the tab width in characters in bits 8 to 15. Clearing them keeps them
    // from being read as other flags. DT_TABSTOP | (4 << 8) gives 4.
    tabChars = Integer((format >> 8) & 0xFF);
    format &= ~0xFF00u;
  }
  // A positive iTabLength wins over the format.
  if (params && params->iTabLength > 0) tabChars = params->iTabLength;
  TFontFace& face = FaceOf(*d);
  TRect box = *rect;
  if (params) {
    box.Left += params->iLeftMargin;
    box.Right -= params->iRightMargin;
    // The whole text is reported as drawn, and this is set before the empty-text return.
    params->uiLengthDrawn = UINT(text.size());
  }
  if (text.empty()) {
    // With DT_CALCRECT, an empty text collapses the rectangle to its top-left corner.
    if (format & DT_CALCRECT) rect->Right = rect->Left, rect->Bottom = rect->Top;
    return 0;
  }
  Integer prefix = -1;
  if (!(format & DT_NOPREFIX)) prefix = TDrawTextLayout::StripPrefixes(text);
  // DT_HIDEPREFIX still strips the markers but underlines nothing.
  if (format & DT_HIDEPREFIX) prefix = -1;
  TDrawTextLayout layout(face, format, tabChars);
  std::vector<TDrawLine> lines = layout.Lines(text, prefix, box.Width());
  Integer lineHeight = face.Height();
  Integer total = lineHeight * Integer(lines.size());
  if (format & DT_CALCRECT) {
    Integer widest = 0;
    for (const TDrawLine& l : lines) widest = std::max(widest, layout.Measure(l.Text));
    // Left and Top stay as they are, and Right adds back the right margin. Widths are measured
    // before any ellipsis.
    rect->Right = box.Left + widest + (params ? params->iRightMargin : 0);
    rect->Bottom = rect->Top + total;
    return total;
  }
  Integer y = box.Top;
  if (format & DT_SINGLELINE) {
    // Only single-line text is placed vertically: with box height 40 and line height 16, it sits
    // 12 below the top.
    if (format & DT_VCENTER) y = box.Top + (box.Height() - lineHeight) / 2;
    else if (format & DT_BOTTOM) y = box.Bottom - lineHeight;
  }
  TTextJob job{d, &face, (format & DT_NOCLIP) ? kNoClip : d->ToSurface(box)};
  // An edit control shows no partly visible last line.
  size_t visible = lines.size();
  if ((format & DT_EDITCONTROL) && lineHeight > 0)
    visible = std::clamp<size_t>(size_t(std::max(0, box.Height() / lineHeight)), 1, lines.size());
  Integer lineTop = y;
  for (size_t i = 0; i < visible; ++i, lineTop += lineHeight) {
    TDrawLine& line = lines[i];
    // A line outside the DC's clip is neither fitted nor shaped, unless the caller wants it back.
    if (!(modified && i == 0) && !d->PathOpen && !LineMayShow(*d, job.Clip, lineTop, lineHeight)) continue;
    // Broken lines fit by construction: only the end of the text may be cut.
    if (i + 1 == visible && visible < lines.size()) layout.Ellipsize(line, box.Width(), true);
    else if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE) || i + 1 == lines.size())
      layout.Ellipsize(line, box.Width(), false);
    // Only the first line, after its ellipsis, goes back to the caller.
    if (modified && i == 0) *modified = line.Text;
    Integer w = layout.Measure(line.Text);
    Integer x = box.Left;
    // Centring a line wider than the box gives a negative offset, so the line starts left of the
    // box.
    if (format & DT_CENTER) x = box.Left + (box.Width() - w) / 2;
    else if (format & DT_RIGHT) x = box.Right - w;
    // Inside an open path the text's outlines join the path instead of being drawn.
    if (d->PathOpen) {
      // DT_PREFIXONLY adds nothing to the path, not even the underline.
      if (!(format & DT_PREFIXONLY)) AddTextToPath(*d, TPoint{x, lineTop}, line.Text);
      continue;
    }
    TPoint sp = d->ToSurface(TPoint{x, lineTop});
    if (!(format & DT_PREFIXONLY)) {
      // The background is filled line by line, only as wide as the text, and clipped like it.
      if (d->State.BkMode == OPAQUE) FillBackground(*d, {sp.X, sp.Y, sp.X + w, sp.Y + lineHeight}, job.Clip);
      DrawRuns(job, layout.Runs(line.Text), sp.X, sp.Y);
    }
    // With DT_PREFIXONLY, this underline is all that is drawn.
    UnderlinePrefix(job, layout, line, sp.X, sp.Y);
  }
  // For a single line placed lower, the height runs from the box top to the line's bottom: offset
  // 12 plus 16 gives 28.
  if (format & (DT_VCENTER | DT_BOTTOM) && (format & DT_SINGLELINE)) return y - box.Top + total;
  return total;
}

}  // namespace

int DrawText(HDC dc, const char* text, int count, LPRECT rect, UINT format) {
  if (!text && count != 0) return 0;
  // The text is const here, so DT_MODIFYSTRING is removed; a negative count reads up to the
  // terminator.
  return DrawTextCore(dc, TextSlice(text, count), rect, format & ~DT_MODIFYSTRING, nullptr, nullptr);
}

int DrawTextEx(HDC dc, char* text, int count, LPRECT rect, UINT format, DRAWTEXTPARAMS* params) {
  if (!text && count != 0) return 0;
  // A size that does not match the structure fails before anything is drawn.
  if (params && params->cbSize != sizeof(DRAWTEXTPARAMS)) return 0;
  String source = TextSlice(text, count);
  String modified;
  // The text is written back only when there is a buffer and one of the ellipsis flags is set.
  bool modify = (format & DT_MODIFYSTRING) && text && (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS));
  int h = DrawTextCore(dc, source, rect, format, params, modify ? &modified : nullptr);
  // The caller's buffer holds the text plus room for the ellipsis.
  if (modify && !modified.empty() && modified != source) {
    // At most the source length plus four characters are copied. A terminator follows when the
    // count was negative or the copy stopped short of that bound.
    size_t n = std::min(modified.size(), source.size() + 4);
    std::memcpy(text, modified.data(), n);
    if (count < 0 || n < source.size() + 4) text[n] = 0;
  }
  return h;
}
