/*
 * Checks the GDI text calls by measuring and drawing on a 200×80 TPixelCanvas whose DC holds a
 * DejaVu Sans font with a 13-pixel character height. The GdiText fixture selects that font and
 * caches its TEXTMETRIC. Tests then compare pixels or reported rectangles with expectations built
 * from Width and LineHeight. OpaqueBox and RedBox find where text landed by filling its cell in
 * opaque red and taking the bounding box of the red pixels; InkBox covers transparent drawing. The
 * destructor selects the stock font before deleting the pinned one, so the DC never holds a
 * deleted font.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/os/GdiTextEngine.h"
#include "tests/platform/os/GdiTestSupport.h"

namespace {

// A negative height asks for the character height rather than the cell height, and escapement is
// in tenths of a degree, so callers pass 900 for upright text.
HFONT PinnedFont(LONG height = -13, LONG weight = FW_NORMAL, LONG escapement = 0) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfEscapement = escapement;
  std::strcpy(lf.lfFaceName, "DejaVu Sans");
  return CreateFontIndirect(&lf);
}

class GdiText : public ::testing::Test {
 protected:
  GdiText() : FCanvas(200, 80) {
    FFont = PinnedFont();
    SelectObject(DC(), FFont);
    GetTextMetrics(DC(), &FMetrics);
  }
  ~GdiText() override {
    SelectObject(DC(), GetStockObject(SYSTEM_FONT));
    DeleteObject(FFont);
  }
  HDC DC() const { return FCanvas.DC(); }
  // Measures with whatever font is selected at the time, so a test that swaps in another font gets
  // that font's widths.
  int Width(const char* s) {
    SIZE size;
    GetTextExtentPoint32(DC(), s, int(std::strlen(s)), &size);
    return size.cx;
  }
  // Comes from the metrics cached for the pinned font, so it stays that font's cell height even
  // while another font is selected.
  int LineHeight() const { return FMetrics.tmHeight; }
  // In opaque mode the text cell is filled with the background colour: its box shows where
  // the layout put the text, to the pixel.
  RECT OpaqueBox(const char* text, RECT r, UINT format) {
    FCanvas.Clear(kWhite);
    SetBkMode(DC(), OPAQUE);
    SetBkColor(DC(), kRed);
    SetTextColor(DC(), kBlack);
    // With DT_TABSTOP the second byte holds the tab size, so no clip flag can be added.
    DrawText(DC(), text, -1, &r, (format & DT_TABSTOP) ? format : format | DT_NOCLIP);
    return RedBox();
  }
  RECT RedBox() const {
    // Starts inverted, so a canvas with no red pixel gives Left > Right, an empty box that no
    // expected rectangle matches.
    RECT box{1000, 1000, -1, -1};
    for (int y = 0; y < FCanvas.Height(); ++y)
      for (int x = 0; x < FCanvas.Width(); ++x) {
        COLORREF c = FCanvas.At(x, y);
        // Only pixels with red at least 250 that are not white count: the red cell fill, not the
        // glyph pixels darkened into it. One match at (12, 7) gives {12, 7, 13, 8}, since Right
        // and Bottom are exclusive.
        if (GetRValue(c) < 250 || c == kWhite) continue;
        box.Left = std::min(box.Left, x);
        box.Top = std::min(box.Top, y);
        box.Right = std::max(box.Right, x + 1);
        box.Bottom = std::max(box.Bottom, y + 1);
      }
    return box;
  }

  TPixelCanvas FCanvas;
  HFONT FFont;
  TEXTMETRIC FMetrics;
};

TEST_F(GdiText, MetricsOfThePinnedFont) {
  // The cell height must split exactly into ascent plus descent, and the 13 to 17 band leaves room
  // for leading above the 13-pixel characters.
  EXPECT_EQ(FMetrics.tmHeight, FMetrics.tmAscent + FMetrics.tmDescent);
  EXPECT_GE(FMetrics.tmHeight, 13);
  EXPECT_LE(FMetrics.tmHeight, 17);
  EXPECT_GT(FMetrics.tmAveCharWidth, 4);
  EXPECT_TRUE(FMetrics.tmPitchAndFamily & TMPF_TRUETYPE);
  char face[LF_FACESIZE];
  GetTextFace(DC(), LF_FACESIZE, face);
  EXPECT_STREQ(face, "DejaVu Sans");
  // A positive height asks for the cell height.
  HFONT cell = PinnedFont(20);
  HGDIOBJ old = SelectObject(DC(), cell);
  TEXTMETRIC tm;
  GetTextMetrics(DC(), &tm);
  EXPECT_NEAR(tm.tmHeight, 20, 1);
  SelectObject(DC(), old);
  DeleteObject(cell);
}

TEST_F(GdiText, ExtentsAreStableAndMonotonic) {
  EXPECT_EQ(Width(""), 0);
  int w1 = Width("Channel");
  EXPECT_EQ(Width("Channel"), w1);
  EXPECT_GT(Width("Channels"), w1);
  EXPECT_GT(Width("WWW"), Width("iii"));
  SIZE size;
  EXPECT_TRUE(GetTextExtentPoint32(DC(), "Wg", 2, &size));
  // The extent height is the full cell height, not the ink height of these letters.
  EXPECT_EQ(size.cy, LineHeight());
  EXPECT_FALSE(GetTextExtentPoint32(nullptr, "x", 1, &size));
  // Windows-1252 letters are real glyphs, not replacement marks.
  EXPECT_NE(Width("\xE9"), Width("?"));
  EXPECT_GT(Width("\x80"), 0);
  HFONT bold = PinnedFont(-13, FW_BOLD);
  HGDIOBJ old = SelectObject(DC(), bold);
  int boldWidth = Width("Channel");
  SelectObject(DC(), old);
  DeleteObject(bold);
  EXPECT_GT(boldWidth, w1);
}

TEST_F(GdiText, DrawnInkStaysInsideTheMeasuredCell) {
  SetBkMode(DC(), TRANSPARENT);
  TextOut(DC(), 10, 10, "Hamburg 11.493 H", 16);
  RECT ink = FCanvas.InkBox(kWhite);
  int w = Width("Hamburg 11.493 H");
  // The right edge allows one pixel of overhang past the advance width, and the ink must cover
  // nearly all of the measured width, so a truncated string fails.
  EXPECT_GE(ink.Left, 10);
  EXPECT_LE(ink.Right, 10 + w + 1);
  EXPECT_GE(ink.Top, 10);
  EXPECT_LE(ink.Bottom, 10 + LineHeight());
  EXPECT_GT(ink.Right - ink.Left, w - 4);
  // Anti-aliased: some pixels are neither black nor white.
  int grey = 0;
  // Counted only inside the ink box; any pixel that is neither pure white nor pure black is a
  // blended edge.
  for (int y = ink.Top; y < ink.Bottom; ++y)
    for (int x = ink.Left; x < ink.Right; ++x) grey += FCanvas.At(x, y) != kWhite && FCanvas.At(x, y) != kBlack;
  EXPECT_GT(grey, 0);
}

TEST_F(GdiText, DrawingIsDeterministic) {
  SetBkMode(DC(), TRANSPARENT);
  TextOut(DC(), 3, 3, "Astra 19.2E", 11);
  // Redrawing on a cleared canvas at the same spot must give the same pixels, so nothing left
  // behind by the first draw changes rendering.
  auto first = FCanvas.Snapshot();
  FCanvas.Clear(kWhite);
  TextOut(DC(), 3, 3, "Astra 19.2E", 11);
  EXPECT_EQ(FCanvas.Snapshot(), first);
}

TEST_F(GdiText, DrawTextAlignment) {
  struct Case {
    UINT Format;
    const char* Text;
  };
  const RECT r{10, 5, 190, 65};
  const Case cases[] = {
      {DT_LEFT | DT_SINGLELINE, "Left"},
      {DT_CENTER | DT_SINGLELINE, "Centre"},
      {DT_RIGHT | DT_SINGLELINE, "Right"},
      {DT_LEFT | DT_SINGLELINE | DT_VCENTER, "Middle"},
      {DT_RIGHT | DT_SINGLELINE | DT_BOTTOM, "Bottom"},
      {DT_LEFT | DT_VCENTER, "Not centred"},  // only single lines centre vertically
  };
  for (const Case& k : cases) {
    // The expected box starts as the top-left cell and moves as the flags say. A 40-pixel text
    // centred in the 180-pixel rectangle gets Left = 10 + (180 - 40) / 2 = 80.
    int w = Width(k.Text), h = LineHeight();
    RECT expect{r.Left, r.Top, r.Left + w, r.Top + h};
    if (k.Format & DT_CENTER) expect.Left = r.Left + (r.Width() - w) / 2;
    if (k.Format & DT_RIGHT) expect.Left = r.Right - w;
    // Vertical placement needs DT_SINGLELINE. With a 15-pixel line in the 60-pixel rectangle,
    // DT_VCENTER gives Top = 5 + 45 / 2 = 27, rounding down.
    if ((k.Format & DT_SINGLELINE) && (k.Format & DT_VCENTER)) expect.Top = r.Top + (r.Height() - h) / 2;
    if ((k.Format & DT_SINGLELINE) && (k.Format & DT_BOTTOM)) expect.Top = r.Bottom - h;
    expect.Right = expect.Left + w;
    expect.Bottom = expect.Top + h;
    EXPECT_EQ(OpaqueBox(k.Text, r, k.Format), expect) << k.Text;
  }
}

TEST_F(GdiText, CalcRectMatchesTheDrawnExtent) {
  const char* texts[] = {"Single", "Two\nlines", "Three\r\nshort\rlines", "Word wrapped text that does not fit"};
  for (const char* t : texts) {
    // A zero-height rectangle lets DT_CALCRECT extend Bottom to hold every line, and the return
    // value must equal that height.
    RECT calc{20, 10, 120, 10};
    int h = DrawText(DC(), t, -1, &calc, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(h, calc.Bottom - calc.Top) << t;
    EXPECT_EQ(h % LineHeight(), 0) << t;
    // Drawn into a rectangle tall enough for every line, the red box must match the calculated
    // rectangle edge for edge, so measuring and drawing break lines alike.
    RECT drawn = OpaqueBox(t, {20, 10, 120, 80}, DT_WORDBREAK);
    EXPECT_EQ(drawn.Left, calc.Left) << t;
    EXPECT_EQ(drawn.Top, calc.Top) << t;
    EXPECT_EQ(drawn.Right, calc.Right) << t;
    EXPECT_EQ(drawn.Bottom, calc.Bottom) << t;
  }
  RECT multi{0, 0, 500, 0};
  EXPECT_EQ(DrawText(DC(), "a\nbb\nccc", -1, &multi, DT_CALCRECT), 3 * LineHeight());
  // Without DT_SINGLELINE each newline starts a line, and the calculated width is that of the
  // widest line.
  EXPECT_EQ(multi.Right, Width("ccc"));
  RECT single{0, 0, 500, 0};
  DrawText(DC(), "a\nbb", -1, &single, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(single.Bottom, LineHeight());
  RECT empty{5, 5, 50, 50};
  EXPECT_EQ(DrawText(DC(), "", 0, &empty, DT_CALCRECT), 0);
  EXPECT_EQ(DrawText(nullptr, "x", 1, &empty, 0), 0);
}

TEST_F(GdiText, DrawTextClipsToItsRectangleUnlessNoClip) {
  SetBkMode(DC(), TRANSPARENT);
  RECT r{10, 10, 30, 30};
  // The 20-pixel rectangle is far narrower than the text. Ink past x = 20 shows that drawing
  // happened, and ink ending by x = 30 shows the cut.
  DrawText(DC(), "Wide clipped text", -1, &r, DT_SINGLELINE);
  RECT ink = FCanvas.InkBox(kWhite);
  EXPECT_GE(ink.Left, 10);
  EXPECT_LE(ink.Right, 30);
  EXPECT_GT(ink.Right, 20);
  FCanvas.Clear(kWhite);
  DrawText(DC(), "Wide clipped text", -1, &r, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(FCanvas.InkBox(kWhite).Right, 60);
  // The DC's own clip still applies.
  FCanvas.Clear(kWhite);
  // The DC clip stops ink at x = 15 even with DT_NOCLIP; SelectClipRgn with null then removes it.
  IntersectClipRect(DC(), 0, 0, 15, 80);
  DrawText(DC(), "Wide clipped text", -1, &r, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_LE(FCanvas.InkBox(kWhite).Right, 15);
  SelectClipRgn(DC(), nullptr);
}

TEST_F(GdiText, WordBreakTable) {
  struct Case {
    const char* Text;
    const char* FitWidthOf;  // the rectangle is exactly as wide as this text
    UINT Extra;
    int Lines;
  };
  const Case cases[] = {
      {"aaa bbb ccc", "aaa bbb ccc", 0, 1},
      {"aaa bbb ccc", "aaa bbb", 0, 2},
      {"aaa bbb ccc", "aaa", 0, 3},
      {"aaa   bbb", "aaa", 0, 2},          // blanks at the break vanish
      {"abcdefghij xy", "abcd", 0, 2},     // a long word stands alone
      {"abcdefghij", "abcd", DT_EDITCONTROL, 3},  // or is broken like an edit control does
      {"one\ntwo three", "two three", 0, 2},
  };
  for (const Case& k : cases) {
    // Bottom 0 lets DT_CALCRECT grow the height. "aaa bbb ccc" in the width of "aaa bbb" breaks
    // after bbb, which gives 2 lines.
    RECT r{0, 0, Width(k.FitWidthOf), 0};
    int h = DrawText(DC(), k.Text, -1, &r, DT_WORDBREAK | DT_CALCRECT | k.Extra);
    EXPECT_EQ(h, k.Lines * LineHeight()) << k.Text << " in " << k.FitWidthOf;
  }
}

TEST_F(GdiText, EllipsesShortenToFit) {
  char buf[64];
  std::strcpy(buf, "Transponder list of satellite");
  // The cell fits only "Transponder li", so the text must be shortened, and DT_MODIFYSTRING writes
  // the shortened text back into buf.
  RECT r{0, 0, Width("Transponder li"), 20};
  DrawTextEx(DC(), buf, -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING, nullptr);
  EXPECT_EQ(std::string(buf).substr(std::strlen(buf) - 3), "...");
  EXPECT_LE(Width(buf), r.Right);
  EXPECT_EQ(std::strncmp(buf, "Transponder", 11), 0);
  char path[64];
  std::strcpy(path, "C:\\Receiver\\Backups\\channels.dat");
  // Two pixels of slack over the expected result. A path ellipsis keeps the last component, the 13
  // characters of "\channels.dat", and drops text before it.
  RECT p{0, 0, Width("C:\\Rec...\\channels.dat") + 2, 20};
  DrawTextEx(DC(), path, -1, &p, DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_MODIFYSTRING, nullptr);
  std::string s = path;
  EXPECT_NE(s.find("..."), std::string::npos) << s;
  EXPECT_EQ(s.substr(s.size() - 13), "\\channels.dat") << s;
  EXPECT_LE(Width(path), p.Right);
  // Word-broken text is cut with an ellipsis only at its end, and an edit control shows no
  // partly visible line: the last whole line takes the ellipsis.
  RECT two{0, 0, Width("aaa bbb"), 2 * LineHeight() + LineHeight() / 2};
  SetTextColor(DC(), kBlack);
  SetBkMode(DC(), OPAQUE);
  SetBkColor(DC(), kRed);
  FCanvas.Clear(kWhite);
  DrawText(DC(), "aaa bbb ccc ddd eee", -1, &two, DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS);
  RECT drawn = RedBox();
  // The red cells end at exactly two lines, so the half line below them is not drawn.
  EXPECT_EQ(drawn.Bottom, 2 * LineHeight());
  EXPECT_LE(drawn.Right, two.Right);
  // Text that fits is left alone.
  char fits[16] = "Short";
  RECT wide{0, 0, 150, 20};
  DrawTextEx(DC(), fits, -1, &wide, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING, nullptr);
  EXPECT_STREQ(fits, "Short");
}

// A long text in a narrow cell is cut where the whole text would be cut, with the longest start
// that fits before its ellipsis, though only the part that can show is shaped.
TEST_F(GdiText, EllipsesOfLongTextsKeepTheLongestStartThatFits) {
  // Each text is cut at four cell widths, and every text is longer than the widest cell.
  const char* const texts[] = {
      "Das Erste HD 1234567 with a long tail of words that never shows", "AVAVAVAVAVAVAVAVAVAVAVAVAVAVAV",
      "office fi fl ffi office fi fl ffi office", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii",
      "Caf\xE9 \xD6sterreich \x84quoted\x93 \x80 100 Caf\xE9 \xD6sterreich"};
  for (const char* text : texts)
    for (int width : {20, 47, 90, 131}) {
      char buf[128];
      std::strcpy(buf, text);
      RECT r{0, 0, width, 20};
      DrawTextEx(DC(), buf, -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING | DT_NOPREFIX, nullptr);
      const std::string cut = buf;
      // Even the narrowest cell must leave at least the ellipsis.
      ASSERT_GE(cut.size(), 3u);
      const size_t kept = cut.size() - 3;
      EXPECT_EQ(cut.substr(0, kept) + "...", std::string(text).substr(0, kept) + "...") << text;
      // With nothing kept, the lone ellipsis may be wider than the cell, so the fit is checked
      // only when a character survives.
      if (kept > 0) {
        EXPECT_LE(Width(buf), width) << text << " in " << width;
      }
      // One more source character plus the ellipsis must overflow. At width 47, a result keeping 5
      // characters fails if 6 characters and "..." still fit.
      const std::string longer = std::string(text).substr(0, kept + 1) + "...";
      EXPECT_GT(Width(longer.c_str()), width) << text << " in " << width << ": \"" << cut << "\" could keep more";
    }
}

// Shaping follows what can show: the tail of a long text cut by its ellipsis, and lines outside
// the clip, are not shaped (unless the caller asks for the text as drawn).
TEST_F(GdiText, OnlyTextThatCanShowIsShaped) {
  TFontFace& face = FaceOfFont(FFont);
  const String longText = "Astra 19.2E transponder 11494 H 22000 of a text far wider than its cell";
  RECT narrow{0, 0, 60, 20};
  // In the 60-pixel cell only the start before the ellipsis can show. Black pixels prove something
  // was drawn, yet the whole string must have no shape.
  DrawText(DC(), longText.c_str(), -1, &narrow, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  EXPECT_FALSE(face.HasShape(longText));
  EXPECT_GT(FCanvas.Count(kBlack), 0);
  const String hidden = "Hot Bird 13E below the clip";
  HRGN top = CreateRectRgn(0, 0, 200, 20);
  SelectClipRgn(DC(), top);
  RECT below{0, 40, 200, 60};
  DrawText(DC(), hidden.c_str(), -1, &below, DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_FALSE(face.HasShape(hidden));
  char asked[64] = "Hot Bird 13E asked for below the clip";
  // DT_MODIFYSTRING asks for the text as drawn, so even outside the clip the string is cut and
  // gets its ellipsis.
  DrawTextEx(DC(), asked, -1, &below, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING | DT_NOPREFIX, nullptr);
  EXPECT_EQ(std::string(asked).substr(std::strlen(asked) - 3), "...");
  RECT inside{0, 0, 200, 20};
  // The same text inside the clip is shaped, which ties the earlier miss to the clip.
  DrawText(DC(), hidden.c_str(), -1, &inside, DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_TRUE(face.HasShape(hidden));
  SelectClipRgn(DC(), nullptr);
  DeleteObject(top);
}

TEST_F(GdiText, PrefixesAreHiddenAndUnderlined) {
  // A wide rectangle with zero height makes the calculated width show which characters the prefix
  // handling keeps.
  RECT calc{0, 0, 300, 0};
  DrawText(DC(), "&File", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(calc.Right, Width("File"));
  calc = {0, 0, 300, 0};
  DrawText(DC(), "&File", -1, &calc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(calc.Right, Width("&File"));
  calc = {0, 0, 300, 0};
  DrawText(DC(), "Save && exit", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(calc.Right, Width("Save & exit"));
  // The underline sits one pixel below the baseline under the marked character only.
  SetBkMode(DC(), TRANSPARENT);
  SetTextColor(DC(), kRed);
  RECT r{10, 10, 200, 40};
  // DT_PREFIXONLY draws only the underline, in the red text colour, so every red pixel belongs to
  // it.
  DrawText(DC(), "E&xit", -1, &r, DT_SINGLELINE | DT_PREFIXONLY);
  // With an ascent of 12 the line lies at y = 23. It runs from the end of "E" to the end of "Ex".
  int y = 10 + FMetrics.tmAscent + 1;
  int x0 = 10 + Width("E"), x1 = 10 + Width("Ex");
  for (int x = 0; x < 200; ++x) EXPECT_EQ(FCanvas.At(x, y) == kRed, x >= x0 && x < x1) << x;
  // The red count equals the underline width, so the line is one pixel thick and nothing else is
  // red.
  EXPECT_EQ(FCanvas.Count(kRed), x1 - x0);
}

TEST_F(GdiText, DrawTextExMargins) {
  DRAWTEXTPARAMS params;
  params.iLeftMargin = 7;
  params.iRightMargin = 5;
  char text[] = "Margins";
  RECT calc{10, 0, 150, 0};
  // The calculated width includes both margins, and uiLengthDrawn reports all 7 characters.
  DrawTextEx(DC(), text, -1, &calc, DT_CALCRECT | DT_SINGLELINE, &params);
  EXPECT_EQ(calc.Right, 10 + 7 + Width("Margins") + 5);
  EXPECT_EQ(params.uiLengthDrawn, 7u);
  FCanvas.Clear(kWhite);
  SetBkMode(DC(), OPAQUE);
  SetBkColor(DC(), kRed);
  RECT r{10, 0, 150, 20};
  // Right alignment keeps the right margin, so the red cell ends at 150 - 5 = 145.
  DrawTextEx(DC(), text, -1, &r, DT_SINGLELINE | DT_RIGHT, &params);
  EXPECT_EQ(RedBox().Right, 145);
  DRAWTEXTPARAMS wrong;
  // A cbSize that is not the structure size makes the call return 0.
  wrong.cbSize = 3;
  EXPECT_EQ(DrawTextEx(DC(), text, -1, &r, DT_SINGLELINE, &wrong), 0);
}

TEST_F(GdiText, TabsExpand) {
  RECT r{0, 0, 400, 0};
  DrawText(DC(), "a\tb", -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
  // Default tab stops lie every 8 average character widths, so "b" starts at the first stop after
  // the narrow "a".
  EXPECT_EQ(r.Right, 8 * FMetrics.tmAveCharWidth + Width("b"));
  // DT_TABSTOP takes the tab size, here 4 characters, from bits 8 to 15 of the format.
  RECT box = OpaqueBox("a\tb", {0, 0, 200, 40}, DT_SINGLELINE | DT_EXPANDTABS | DT_TABSTOP | (4 << 8));
  EXPECT_EQ(box.Right, 4 * FMetrics.tmAveCharWidth + Width("b"));
  int stops[] = {50, 120};
  // With explicit stops at 50 and 120, "y" starts at 50 and "z" at 120. The low word is the width
  // and the high word the height.
  DWORD ext = GetTabbedTextExtent(DC(), "x\ty\tz", 5, 2, stops);
  EXPECT_EQ(LOWORD(ext), 120 + Width("z"));
  EXPECT_EQ(HIWORD(ext), LineHeight());
  int interval = 30;
  // A single entry is an interval that repeats, so "y" starts at 30.
  ext = GetTabbedTextExtent(DC(), "x\ty", 3, 1, &interval);
  EXPECT_EQ(LOWORD(ext), 30 + Width("y"));
  LONG drawn = TabbedTextOut(DC(), 0, 0, "x\ty", 3, 1, &interval, 0);
  EXPECT_EQ(LOWORD(drawn), LOWORD(ext));
}

TEST_F(GdiText, ExtTextOutOpaqueClippedAndAligned) {
  SetBkColor(DC(), kRed);
  SetBkMode(DC(), TRANSPARENT);
  RECT r{5, 5, 25, 20};
  // ETO_OPAQUE fills r with the red background even in transparent mode, and ETO_CLIPPED keeps
  // glyphs inside r, so the ink box is exactly r.
  ExtTextOut(DC(), 5, 5, ETO_OPAQUE | ETO_CLIPPED, &r, "Clipped text", 12, nullptr);
  RECT ink = FCanvas.InkBox(kWhite);
  EXPECT_EQ(ink, r);
  FCanvas.Clear(kWhite);
  SetBkMode(DC(), OPAQUE);
  SetTextAlign(DC(), TA_RIGHT | TA_BOTTOM);
  // TA_RIGHT | TA_BOTTOM makes (100, 50) the bottom-right corner of the cell.
  ExtTextOut(DC(), 100, 50, 0, nullptr, "Abc", 3, nullptr);
  EXPECT_EQ(RedBox(), Rect(100 - Width("Abc"), 50 - LineHeight(), 100, 50));
  FCanvas.Clear(kWhite);
  SetTextAlign(DC(), TA_CENTER | TA_BASELINE);
  // TA_BASELINE puts the baseline on y = 50, so the cell starts ascent pixels above it. TA_CENTER
  // halves the width with integer division: a 31-pixel text gives Left = 100 - 15 = 85 and Right =
  // 116.
  ExtTextOut(DC(), 100, 50, 0, nullptr, "Abcd", 4, nullptr);
  EXPECT_EQ(RedBox(), Rect(100 - Width("Abcd") / 2, 50 - FMetrics.tmAscent, 100 - Width("Abcd") / 2 + Width("Abcd"),
                           50 - FMetrics.tmAscent + LineHeight()));
  // Updating the current position moves it past the text.
  SetTextAlign(DC(), TA_UPDATECP);
  MoveToEx(DC(), 10, 10, nullptr);
  // With TA_UPDATECP the given (0, 0) is ignored. Drawing starts at the current position (10, 10)
  // and moves it past the text.
  TextOut(DC(), 0, 0, "ab", 2);
  POINT cp;
  GetCurrentPositionEx(DC(), &cp);
  EXPECT_EQ(cp, Point(10 + Width("ab"), 10));
  SetTextAlign(DC(), TA_LEFT | TA_TOP);
  // A spacing array places each character.
  FCanvas.Clear(kWhite);
  int dx[] = {20, 20, 20};
  // Each "i" advances 20 pixels whatever its own width, so the opaque cell spans 3 × 20 = 60.
  ExtTextOut(DC(), 0, 0, 0, nullptr, "iii", 3, dx);
  EXPECT_EQ(RedBox(), Rect(0, 0, 60, LineHeight()));
}

TEST_F(GdiText, ExtentExFitsCharacters) {
  int fit = -1;
  int dx[8];
  SIZE size;
  int limit = Width("abc");
  // With the limit at Width("abc"), exactly three characters fit. dx holds running totals, so
  // dx[2] equals the limit, while size still covers all eight.
  EXPECT_TRUE(GetTextExtentExPoint(DC(), "abcdefgh", 8, limit, &fit, dx, &size));
  EXPECT_EQ(fit, 3);
  EXPECT_EQ(dx[2], limit);
  EXPECT_EQ(size.cx, Width("abcdefgh"));
  // Without a fit pointer every running total is still filled. The totals never decrease, and the
  // last equals the full width.
  EXPECT_TRUE(GetTextExtentExPoint(DC(), "abcdefgh", 8, -1, nullptr, dx, &size));
  EXPECT_EQ(dx[7], size.cx);
  for (int i = 1; i < 8; ++i) EXPECT_GE(dx[i], dx[i - 1]);
  int widths[3];
  EXPECT_TRUE(GetCharWidth32(DC(), 'a', 'c', widths));
  EXPECT_EQ(widths[0], Width("a"));
  EXPECT_FALSE(GetCharWidth32(DC(), 'c', 'a', widths));
}

TEST_F(GdiText, JustificationWidensBreaks) {
  SetBkMode(DC(), OPAQUE);
  SetBkColor(DC(), kRed);
  // Ten extra pixels spread over one break character widen the single space in "a b" by all 10.
  SetTextJustification(DC(), 10, 1);
  TextOut(DC(), 0, 0, "a b", 3);
  EXPECT_EQ(RedBox().Right, Width("a b") + 10);
  SetTextJustification(DC(), 0, 0);
}

TEST_F(GdiText, UnderlineSpansTheTextBelowTheBaseline) {
  LOGFONT lf;
  // Copies the pinned font's LOGFONT and sets only the underline, so the fixture's metrics still
  // describe the cell.
  GetObject(FFont, sizeof lf, &lf);
  lf.lfUnderline = 1;
  HFONT underlined = CreateFontIndirect(&lf);
  SelectObject(DC(), underlined);
  SetBkMode(DC(), TRANSPARENT);
  TextOut(DC(), 10, 10, "mmmm", 4);
  int w = Width("mmmm");
  SelectObject(DC(), FFont);
  DeleteObject(underlined);
  int best = 0;
  // Scans from the baseline to the cell bottom. The row with the most dark pixels is the
  // underline, and it must darken every column of the text.
  for (int y = 10 + FMetrics.tmAscent; y < 10 + LineHeight(); ++y) {
    int dark = 0;
    for (int x = 10; x < 10 + w; ++x) dark += GetRValue(FCanvas.At(x, y)) < 128;
    best = std::max(best, dark);
  }
  EXPECT_EQ(best, w);
}

TEST_F(GdiText, RotatedTextRunsUpwards) {
  HFONT up = PinnedFont(-13, FW_NORMAL, 900);
  SelectObject(DC(), up);
  SetBkMode(DC(), TRANSPARENT);
  // Starting near the canvas bottom, upright text rises from y = 75. The ink is taller than wide
  // and stays within a pixel of the start point.
  TextOut(DC(), 20, 75, "Vertical", 8);
  RECT ink = FCanvas.InkBox(kWhite);
  SelectObject(DC(), FFont);
  DeleteObject(up);
  EXPECT_GT(ink.Bottom - ink.Top, ink.Right - ink.Left);
  EXPECT_LE(ink.Bottom, 76);
  EXPECT_GE(ink.Left, 19);
}

TEST_F(GdiText, MonochromeTargetsStayTwoColoured) {
  HDC mono = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap(60, 20, 1, 1, nullptr);
  SelectObject(mono, bmp);
  RECT all{0, 0, 60, 20};
  FillRect(mono, &all, GetStockObject(WHITE_BRUSH));
  SelectObject(mono, FFont);
  SetBkMode(mono, TRANSPARENT);
  TextOut(mono, 2, 2, "Mask", 4);
  int black = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) {
      COLORREF c = GetPixel(mono, x, y);
      // A 1-bit bitmap holds only black and white, so blended pixels must not appear. More than 10
      // black pixels show the text was drawn.
      ASSERT_TRUE(c == kBlack || c == kWhite);
      black += c == kBlack;
    }
  EXPECT_GT(black, 10);
  DeleteDC(mono);
  DeleteObject(bmp);
}

TEST_F(GdiText, OutlinedTextThroughPaths) {
  // While the path is open, TextOut records outlines instead of drawing, so no black pixel
  // appears.
  BeginPath(DC());
  SetBkMode(DC(), TRANSPARENT);
  TextOut(DC(), 10, 10, "O", 1);
  EndPath(DC());
  EXPECT_EQ(FCanvas.Count(kBlack), 0);
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  SelectObject(DC(), pen);
  EXPECT_TRUE(StrokePath(DC()));
  RECT ink = FCanvas.InkBox(kWhite);
  EXPECT_GT(ink.Right - ink.Left, 5);
  EXPECT_GE(ink.Left, 10);
  EXPECT_GE(ink.Top, 10);
  EXPECT_GT(FCanvas.Count(kRed), 10);
  SelectObject(DC(), GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

// DrawText inside an open path adds the text where it would have drawn it; nothing is drawn.
TEST_F(GdiText, DrawTextJoinsAnOpenPath) {
  RECT r{10, 10, 110, 40};
  BeginPath(DC());
  // DT_RIGHT puts the glyph against the right edge at 110, so its outline lies past x = 90.
  DrawText(DC(), "O", 1, &r, DT_RIGHT);
  EndPath(DC());
  EXPECT_EQ(FCanvas.Count(kBlack), 0);
  // The path becomes the clip, so the red fill covers only the glyph's area; SelectClipRgn with
  // null removes that clip afterwards.
  SelectClipPath(DC(), RGN_COPY);
  HBRUSH red = CreateSolidBrush(kRed);
  RECT all{0, 0, 200, 100};
  FillRect(DC(), &all, red);
  SelectClipRgn(DC(), nullptr);
  DeleteObject(red);
  RECT ink = FCanvas.InkBox(kWhite);
  EXPECT_GT(FCanvas.Count(kRed), 10);
  EXPECT_LE(ink.Right, 110);
  EXPECT_GT(ink.Left, 90);
}

}  // namespace
