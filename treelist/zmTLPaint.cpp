// Painting of the tree list: one pass over the draw info per paint message, area by area (group
// panel, band row, header rows, new-item row, indicator, footer panel, status panel), then the
// rows with their tree part, cells, previews, node footers, focus marks and grid lines. The cells
// themselves are drawn by zmTLCells.cpp. Grid lines are collected and drawn with one polyline call.
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/forms/ImgList.h"
#include "platform/os/GdiScopes.h"
#include "treelist/zmTL.h"
#include "treelist/zmTLDrawScopes.h"
#include "treelist/zmTLHelpers.h"
#include "treelist/zmTLResources.h"
#include "treelist/zmUtils.h"

namespace {

// Shadow colour of the ultra-flat look; other looks use the system button shadow colour.
constexpr COLORREF kUltraFlatShadow = RGB(160, 160, 160);
// Side in pixels of the expand button glyph bitmaps.
constexpr Integer kExpandGlyphSize = 12;
// Extra left indent of the status text when the close button is shown.
constexpr Integer kStatusTextIndent = 18;

// Shrinks each side by D; a negative D grows the rectangle.
TRect Inset(const TRect& R, Integer D) { return {R.Left + D, R.Top + D, R.Right - D, R.Bottom - D}; }

// Compares after ColorToRGB, so a system colour equals the RGB value it resolves to.
bool SameColor(TColor A, TColor B) { return ColorToRGB(A) == ColorToRGB(B); }

// The caller owns the brush; the painter keeps its brushes in owned GDI objects.
HBRUSH SolidBrushOf(TColor Color) { return CreateSolidBrush(ColorToRGB(Color)); }

}  // namespace

// One paint call: the brushes, the paint buffer and the draw info live as long as the painter,
// which releases them also when a hook raises.
class TzmTreeListPainter {
 public:
  explicit TzmTreeListPainter(TCustomzmTreeList& Tree);
  // Clears the tree's cell view text when the painter is destroyed, whether the paint finished or
  // a hook raised.
  ~TzmTreeListPainter() { T.FCellViewData->Text.clear(); }
  // Not copyable, as a copy would share the owned brushes and buffer.
  TzmTreeListPainter(const TzmTreeListPainter&) = delete;
  TzmTreeListPainter& operator=(const TzmTreeListPainter&) = delete;

  // Draws the areas in a fixed order with the rows last: the indicator, footer and status panels
  // exclude their rectangles from the clip region, so the row drawing after them cannot paint over
  // those areas.
  void Run();

 private:
  // Brush is created only for a column whose colour differs from the control's; a null brush means
  // the window brush applies.
  struct TColumnPaint {
    TOwnedGdiObject Brush;
    TColor Color = clWindow;
  };
  struct TCellColors {
    HBRUSH Brush = nullptr;
    TColor Text = clWindowText;
    TColor Back = clWindow;
  };

  // The canvas's device context, fetched on each call rather than stored.
  HDC DC() { return C->GetHandle(); }
  // Empty rectangles count as invisible; otherwise the test goes against the current clip region,
  // so excluded areas and clip rectangles hide parts.
  bool Visible(const TRect& R) { return !R.IsEmpty() && RectVisible(DC(), &R); }
  void Fill(const TRect& R, HBRUSH Brush) {
    if (!R.IsEmpty()) FillRect(DC(), &R, Brush);
  }
  // Clips the rectangle out for the rest of the paint, unless a saved DC scope around the call
  // restores the region.
  void Exclude(const TRect& R) { ExcludeClipRect(DC(), R.Left, R.Top, R.Right, R.Bottom); }
  // A grid line from (X1, Y1) to (X2, Y2), both ends included.
  void AddLine(Integer X1, Integer Y1, Integer X2, Integer Y2);
  // Flushes every collected segment in one PolyPolyline call with a one-pixel solid pen of Color,
  // then empties the list.
  void DrawLines(TColor Color);
  // Also sets the DC's text colour to the font's colour.
  void UseFont(TFont* Font);
  // The horizontal scroll offset that moves row content left, applied only when there is no left
  // fixed band item.
  Integer ScrollShift() const { return Info.LeftFixedItem < 0 ? T.FHorzOffset : 0; }

  // A header corner button: in the ultra-flat look a flat edge on three sides, a fill and an
  // inversion when pressed; in other looks a button face.
  void Corner(const TRect& R, HBRUSH Brush, bool Pressed);
  // A band caption or a column header. With Custom its hook runs first (it may change the text,
  // alignment, sort mark, font and colour, or draw the button itself and answer done).
  template <class THook>
  void HeaderButton(const TRect& Bounds, const TRect& VisibleBounds, TzmHeaderButtonContent& Content, TColor Back,
                    HBRUSH Brush, bool Custom, THook&& Hook);
  void GroupPanel();
  void BandRow();
  void HeaderRows();
  void NewItemRow();
  void Indicator();
  void FooterPanel();
  void StatusPanel();
  void Rows();
  // The node of the row after row I, also when that row lies below the rows area.
  TzmTreeListNode* NextRowNode(size_t I);
  // Where the level cells of a node's row start: one level further left without root lines.
  Integer LevelCellsLeft() const;
  // Where the line under a row starts, before the fixed bands cut it.
  Integer RowLineStart(TzmTreeListNode* Node, TzmTreeListNode* NextNode) const;
  void TreePart(const TzmTreeListRowDrawItem& Row, Integer Top, Integer Bottom, TzmTreeListNode* NextNode);
  void RowCells(const TzmTreeListRowDrawItem& Row, Integer Top, TzmTreeListNode* NextNode);
  // What the parts of a row's cells share.
  struct TRowPaint {
    const TzmTreeListRowDrawItem& Row;
    TzmTreeListNode* Node;
    Integer Top = 0, Bottom = 0;  // the row, node footers included
    Integer TopOffset = 0;        // a group row without grid starts one pixel lower
    Integer TextStart = 0;        // where the node's text starts
    Integer BandsRight = 0;       // the end of the bands, cut at the rows area with a right fixed band
    Integer CellsEnd = 0;         // above the preview and the node footers
    Integer CellBottom = 0;       // CellsEnd, cut at the bottom of the rows area
    bool FocusedRow = false;      // the focused node's row while the new-item row is not active
    bool RowSelect = false;       // focus marks cover the row, not a cell
    bool SingleHeaderRow = false;
    HBRUSH Brush = nullptr;
  };
  TRowPaint RowPaintOf(const TzmTreeListRowDrawItem& Row, Integer Top);
  TzmTreeListCellPaint CellPaint(const TRect& R, TzmTreeListNode* Node, Integer Column, bool Selected,
                                 const TCellColors& Colors, TzmTreeListCellKind Kind);
  void FullRowCell(const TRowPaint& R);
  // The cell of header item I, clipped to the item's visible part, with its focus mark.
  void ColumnCell(const TRowPaint& R, size_t I);
  TzmTreeListCellPaint ColumnCellPaint(const TRowPaint& R, size_t I, const TRect& Cell, bool InFocusedColumn);
  void DrawRowCell(TzmTreeListCellPaint& Paint, const TRect& Cell, bool Marked);
  // The cell's rectangle; with both grids its lines are collected and the right one left out of it.
  TRect ColumnCellRect(const TRowPaint& R, const TzmTreeListHeaderDrawItem& Item);
  // The last item of a band row where a fixed band meets the scrolling ones keeps its right line.
  bool AtFixedBandEdge(const TzmTreeListHeaderDrawItem& Item) const;
  void EmptyBandParts(const TRowPaint& R);
  void Preview(const TRowPaint& R);
  void RowFocusMark(const TRowPaint& R);
  void LevelGridLines(const TRowPaint& R);
  void LineUnderRow(const TRowPaint& R, TzmTreeListNode* NextNode);
  void NodeFooters(const TzmTreeListRowDrawItem& Row, Integer FootersTop);
  void FooterCell(TRect R, Integer Column, TzmTreeListNode* Node, Integer FooterIndex, TColor TextColor,
                  TColor BackColor, HBRUSH Brush);
  void FocusMark(const TRect& R);
  void SeparatorStrips(Integer Top, Integer Bottom);

  bool CellSelected(TzmTreeListNode* Node, bool InFocusedColumn, bool RowSelected);
  bool NewItemCellSelected(bool InFocusedColumn);
  TCellColors CellColors(TzmTreeListNode* Node, Integer HeaderItem, bool Selected);
  // Brush for the level cells and group rows of a level, from the level-colour handler when there
  // is one.
  HBRUSH LevelBrush(Integer Level);
  HBRUSH RowBrush(TzmTreeListNode* Node);
  // Parent rows get group styling only outside standard paint.
  bool IsParentRow(TzmTreeListNode* Node) const { return !T.FIsStandardPaint && Node->GetHasChildren(); }

  TCustomzmTreeList& T;
  const TzmTreeListAppearance& A;
  const TzmTreeListMetrics& M;
  TCanvas* C;
  TzmTreeListDrawInfo Info;
  TOwned<TBitmap> Buffer;
  // Brushes built once per paint; LevelBrushSlot holds the one custom level brush, rebuilt when
  // the level colour changes.
  TOwnedGdiObject BandBrush, HeaderBrush, GroupBrush, WindowBrush, ShadowBrush, SelectionBrush, TreeLineBrush,
      InactiveBrush, FooterBrush, SeparatorBrush, LevelBrushSlot;
  // Colour of LevelBrushSlot; clNone until a custom level colour has been made.
  TColor LevelColor = clNone;
  COLORREF ShadowColor;
  std::vector<TColumnPaint> Columns;  // one per header item
  // Endpoint pairs of grid line segments, two points per segment, drawn together by DrawLines.
  std::vector<POINT> Lines;
  // State read once in the constructor and used for the whole paint.
  bool FocusWithin;
  bool BothGrids;
  Integer FocusedColumn;
  bool NewItemActive;
};

// Builds every brush and the draw info once per paint, so all areas work from the same geometry
// and colours.
TzmTreeListPainter::TzmTreeListPainter(TCustomzmTreeList& Tree)
    : T(Tree),
      A(Tree.FAppearance),
      M(Tree.FMetrics),
      C(Tree.GetCanvas()),
      Buffer(MakeOwned<TBitmap>()),
      BandBrush(SolidBrushOf(A.BandBackColor)),
      HeaderBrush(SolidBrushOf(A.HeaderBackColor)),
      GroupBrush(SolidBrushOf(A.GroupRowBackColor)),
      WindowBrush(SolidBrushOf(Tree.GetColor())),
      SelectionBrush(SolidBrushOf(A.SelectionBackColor)),
      TreeLineBrush(SolidBrushOf(A.TreeLinesColor)),
      InactiveBrush(SolidBrushOf(A.InactiveSelectionBackColor)),
      FooterBrush(SolidBrushOf(A.FooterBackColor)),
      SeparatorBrush(SolidBrushOf(A.FixedBandSeparatorColor)),
      ShadowColor(Tree.FFrameLook == zmflUltraFlat ? kUltraFlatShadow : ColorToRGB(clBtnShadow)) {
  // ShadowBrush is declared before ShadowColor, so it is constructed before ShadowColor holds a
  // value and can only take the colour here in the body.
  ShadowBrush.Reset(CreateSolidBrush(ShadowColor));
  T.CalcDrawInfo(Info);
  FocusWithin = T.IsFocusedWithin();
  BothGrids = T.FShowGrid && T.FShowPreviewGrid;
  FocusedColumn = T.GetFocusedColumn();
  NewItemActive = T.IsNewItemRowActive();
  // Columns parallels Info.Headers: entry i holds the colour of header item i's column and, where
  // that colour differs from the control's, a brush of it.
  Columns.resize(Info.Headers.size());
  for (size_t i = 0; i < Info.Headers.size(); ++i) {
    TColor color = T.GetColumnColor(Info.Headers[i].ColumnIndex);
    Columns[i].Color = color;
    if (!SameColor(color, T.GetColor())) Columns[i].Brush.Reset(SolidBrushOf(color));
  }
}

void TzmTreeListPainter::AddLine(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  // The polyline leaves out its last point: one further along.
  Lines.push_back(POINT{X1, Y1});
  // A segment from (0, 7) to (9, 7) is stored as (0, 7) and (10, 7), so pixel 9 is drawn; a
  // vertical segment is extended in y the same way.
  Lines.push_back(POINT{X1 == X2 ? X2 : X2 + 1, Y1 == Y2 ? Y2 : Y2 + 1});
}

void TzmTreeListPainter::DrawLines(TColor Color) {
  if (Lines.empty()) return;
  // Every polyline has two points, one per segment.
  std::vector<DWORD> counts(Lines.size() / 2, 2);
  C->GetPen()->SetColor(Color);
  C->GetPen()->SetWidth(1);
  C->GetPen()->SetStyle(psSolid);
  PolyPolyline(DC(), Lines.data(), counts.data(), static_cast<DWORD>(counts.size()));
  Lines.clear();
}

void TzmTreeListPainter::UseFont(TFont* Font) {
  C->GetFont()->Assign(Font);
  SetTextColor(DC(), ColorToRGB(Font->GetColor()));
}

void TzmTreeListPainter::Run() {
  GroupPanel();
  BandRow();
  HeaderRows();
  NewItemRow();
  Indicator();
  FooterPanel();
  StatusPanel();
  Rows();
}

// ---------------------------------------------------------------------------------------------
// Areas

void TzmTreeListPainter::Corner(const TRect& R, HBRUSH Brush, bool Pressed) {
  if (!Visible(R)) return;
  TRect r = R;
  if (T.FFrameLook == zmflUltraFlat) {
    // BF_ADJUST shrinks r past the edges it draws, so the fill and inversion stay inside them.
    DrawEdge(DC(), &r, BDR_RAISEDOUTER, BF_TOP | BF_RIGHT | BF_BOTTOM | BF_FLAT | BF_ADJUST);
    FillRect(DC(), &r, Brush);
    if (Pressed) InvertRect(DC(), &r);
    return;
  }
  DrawButtonFace(DC(), r, Brush, Pressed, 0, T.FFrameLook);
}

// Without a hook the button is drawn straight through the buffer. With one, the DC state and font
// are saved around the hook, so its font, clip and colour changes last only for this button; a
// hook answering done skips the built-in drawing.
template <class THook>
void TzmTreeListPainter::HeaderButton(const TRect& Bounds, const TRect& VisibleBounds, TzmHeaderButtonContent& Content,
                                      TColor Back, HBRUSH Brush, bool Custom, THook&& Hook) {
  if (!Custom) {
    DrawHeaderButtonBuffered(DC(), Bounds, VisibleBounds, Brush, Buffer.get(), Content);
    return;
  }
  {
    TSavedDCScope saved(DC());
    TzmSavedFont font(C, T.FScratchFont.get(), true);
    // Clips to the visible part only when the button is cut, so the hook cannot draw beyond it.
    if (VisibleBounds != Bounds)
      IntersectClipRect(DC(), VisibleBounds.Left, VisibleBounds.Top, VisibleBounds.Right, VisibleBounds.Bottom);
    bool done = false;
    TColor color = Back;
    TOwnedGdiObject own;
    Hook(done, color);
    if (!done) {
      // A colour changed by the hook gets a brush of its own for this button only, held in own.
      if (!SameColor(color, Back)) {
        own.Reset(SolidBrushOf(color));
        Brush = own.Get();
      }
      // The hook may have changed the font, so the text colour is taken from it again.
      SetTextColor(DC(), ColorToRGB(C->GetFont()->GetColor()));
      DrawHeaderButtonBuffered(DC(), Bounds, VisibleBounds, Brush, Buffer.get(), Content);
    }
  }
  // Runs after the saved font and DC are restored, so the next button starts with the area's own
  // text colour.
  SetTextColor(DC(), ColorToRGB(C->GetFont()->GetColor()));
}

void TzmTreeListPainter::GroupPanel() {
  if (Visible(Info.GroupPanelRect))
    T.DrawGroupPanel(C, Info.GroupPanelRect, ShadowBrush.Get(), HeaderBrush.Get());
}

void TzmTreeListPainter::BandRow() {
  // The corner button is drawn pressed while the band button is held down.
  Corner(Info.BandCornerRect, BandBrush.Get(), T.FBandButtonDown);
  if (Visible(Info.BandRowRect) && !Info.Bands.empty()) {
    UseFont(T.FBandCaptionFont.get());
    bool custom = T.HasCustomDrawBand();
    for (const TzmTreeListBandDrawItem& item : Info.Bands) {
      if (!Visible(item.VisibleBounds)) continue;
      TzmHeaderButtonContent content;
      T.GetVisibleBandCaption(item.BandIndex, content.Text);
      content.Alignment = T.GetVisibleBandAlignment(item.BandIndex);
      content.Look = T.FFrameLook;
      // Band captions use the multi-line layout whenever there is more than one band row.
      content.MultiLineIndex = T.GetBandRowCount() > 1 ? 1 : 0;
      // Only the band being pressed while the mouse is down draws sunken.
      content.Pressed = T.FPressedBandDown && T.FPressedBand == item.BandIndex;
      HeaderButton(item.Bounds, item.VisibleBounds, content, A.BandBackColor, BandBrush.Get(), custom,
                   [&](bool& Done, TColor& Color) {
                     T.DoCustomDrawBand(item.BandIndex, C, Done, content.Alignment, C->GetFont(), Color, content.Text,
                                        item.VisibleBounds, item.Bounds);
                   });
    }
  }
  // The separators beside the fixed bands, down to the rows.
  Integer w = M.FixedBandSeparatorWidth;
  // A strip w pixels wide inside the left fixed area's right edge and another inside the right
  // fixed area's left edge; SeparatorStrips draws the same strips beside each row.
  if (Visible(Info.LeftFixedRect))
    Fill({Info.LeftFixedRect.Right - w, Info.LeftFixedRect.Top, Info.LeftFixedRect.Right, Info.LeftFixedRect.Bottom},
         SeparatorBrush.Get());
  if (Visible(Info.RightFixedRect))
    Fill({Info.RightFixedRect.Left, Info.RightFixedRect.Top, Info.RightFixedRect.Left + w, Info.RightFixedRect.Bottom},
         SeparatorBrush.Get());
}

void TzmTreeListPainter::HeaderRows() {
  Corner(Info.HeaderCornerRect, HeaderBrush.Get(), T.FHeaderButtonDown);
  if (Visible(Info.HeaderRect) && !Info.Headers.empty()) {
    UseFont(T.FHeaderCaptionFont.get());
    Integer panelRows = T.GetHeaderPanelRowCount();
    for (size_t i = 0; i < Info.Headers.size(); ++i) {
      const TzmTreeListHeaderDrawItem& item = Info.Headers[i];
      // The shadow fill goes first, also for items whose button is out of view.
      if (Visible(item.FillBounds)) Fill(item.FillBounds, ShadowBrush.Get());
      if (!Visible(item.VisibleBounds)) continue;
      Integer column = item.ColumnIndex;
      TzmHeaderButtonContent content;
      content.Alignment = T.GetColumnHeaderAlignment(column);
      if (T.HasColumnHeaderGlyph(column)) content.Glyph = T.GetColumnHeaderGlyph(column);
      T.GetColumnHeaderCaption(column, content.Text);
      content.SortState = T.GetColumnSorted(column);
      content.DropDownState = T.GetHeaderButtonState(column);
      content.Look = T.FFrameLook;
      // Kind tells where the item lies in the panel's rows: 0 spanning all of them, 2 starting at
      // the top only, 1 reaching the bottom only, 3 neither. With three panel rows an item at row
      // 1 spanning 2 reaches the bottom but not the top, so Kind is 1.
      bool first = item.RowIndex == 0, last = item.RowIndex + item.RowSpan >= panelRows;
      content.Kind = first && last ? 0 : (first ? 2 : (last ? 1 : 3));
      // Multi-line layout when the item spans rows or the header has more than one line.
      content.MultiLineIndex = item.RowSpan > 1 || M.HeaderLineCount > 1 ? 1 : 0;
      content.Pressed = T.FPressedColumnDown && T.FPressedColumn == column;
      HeaderButton(item.Bounds, item.VisibleBounds, content, A.HeaderBackColor, HeaderBrush.Get(),
                   T.HasCustomDrawHeader(column), [&](bool& Done, TColor& Color) {
                     T.DoCustomDrawHeader(column, C, Done, content.SortState, content.Alignment, C->GetFont(), Color,
                                          content.Text, item.VisibleBounds, item.Bounds);
                   });
    }
  }
  // Band parts with no columns are filled with the shadow colour across the header.
  for (const TzmTreeListEmptyBandDrawItem& empty : Info.EmptyBands)
    if (Visible(empty.Bounds)) Fill(empty.Bounds, ShadowBrush.Get());
}

// ---------------------------------------------------------------------------------------------
// Selection and colours

bool TzmTreeListPainter::CellSelected(TzmTreeListNode* Node, bool InFocusedColumn, bool RowSelected) {
  bool multi = T.IsMultiSelect(), invert = T.IsInvertSelection();
  if (!RowSelected || (NewItemActive && !multi)) return false;
  bool selected = T.IsRowSelect() || (multi && !invert) || (multi && invert && (NewItemActive || Node != T.FFocusedNode)) ||
                  (InFocusedColumn && !invert) || (!InFocusedColumn && invert);
  if (selected && A.HideSelectionWhenInactive && !FocusWithin) selected = false;
  return selected;
}

// The new-item row's version: selected only while that row is active, by the same row-select,
// multi-select and column rules, without the inverted multi-select case for the focused node.
bool TzmTreeListPainter::NewItemCellSelected(bool InFocusedColumn) {
  bool invert = T.IsInvertSelection();
  bool selected = NewItemActive && (T.IsRowSelect() || (T.IsMultiSelect() && !invert) ||
                                    (InFocusedColumn && !invert) || (!InFocusedColumn && invert));
  if (selected && A.HideSelectionWhenInactive && !FocusWithin) selected = false;
  return selected;
}

// Without a handler, and when the handler answers the group row colour, the shared group brush is
// used. Any other colour reuses the cached brush if it matches the last one, else replaces it:
// levels alternating between two custom colours rebuild the brush at every switch.
HBRUSH TzmTreeListPainter::LevelBrush(Integer Level) {
  if (!T.HasLevelColorHandler()) return GroupBrush.Get();
  TColor color = A.GroupRowBackColor;
  T.DoGetLevelColor(Level, color);
  if (color == A.GroupRowBackColor) return GroupBrush.Get();
  if (color != LevelColor || !LevelBrushSlot.Get()) {
    LevelBrushSlot.Reset(SolidBrushOf(color));
    LevelColor = color;
  }
  return LevelBrushSlot.Get();
}

HBRUSH TzmTreeListPainter::RowBrush(TzmTreeListNode* Node) {
  // Parent rows and full rows outside standard paint take their level's brush, every other row the
  // window brush.
  return IsParentRow(Node) || (!T.FIsStandardPaint && T.IsNodeFullRow(Node)) ? LevelBrush(Node->GetLevel())
                                                                               : WindowBrush.Get();
}

// Picks brush and colours in this order: the focused node during an external drag with the focus
// elsewhere gets the active selection colours; a selected cell the active or inactive selection
// colours; a parent or full row outside standard paint the group text colour and its level brush;
// any other cell its column font's colour and the column colour. A HeaderItem below 0 skips the
// column part.
TzmTreeListPainter::TCellColors TzmTreeListPainter::CellColors(TzmTreeListNode* Node, Integer HeaderItem,
                                                               bool Selected) {
  TCellColors colors;
  if (!FocusWithin && T.FExternalDragObject && Node == T.FFocusedNode) {
    colors = {SelectionBrush.Get(), A.SelectionForeColor, A.SelectionBackColor};
    return colors;
  }
  if (Selected) {
    if (FocusWithin) colors = {SelectionBrush.Get(), A.SelectionForeColor, A.SelectionBackColor};
    else colors = {InactiveBrush.Get(), A.InactiveSelectionForeColor, A.InactiveSelectionBackColor};
    return colors;
  }
  TColor fontColor = T.GetFont()->GetColor();
  if (Node && !T.FIsStandardPaint && (Node->GetHasChildren() || T.IsNodeFullRow(Node))) {
    // clNone as the group text colour means the control font's colour.
    colors.Text = A.GroupRowForeColor == clNone ? fontColor : A.GroupRowForeColor;
    colors.Brush = LevelBrush(Node->GetLevel());
    // A level colour of the event colours the whole row, text background included.
    colors.Back = colors.Brush == GroupBrush.Get() ? A.GroupRowBackColor : LevelColor;
    return colors;
  }
  Integer column = HeaderItem >= 0 ? Info.Headers[static_cast<size_t>(HeaderItem)].ColumnIndex : -1;
  colors.Text = column >= 0 && T.IsColumnFontAssigned(column) ? T.GetColumnFont(column)->GetColor() : fontColor;
  if (HeaderItem >= 0 && Columns[static_cast<size_t>(HeaderItem)].Brush.Get()) {
    colors.Back = Columns[static_cast<size_t>(HeaderItem)].Color;
    colors.Brush = Columns[static_cast<size_t>(HeaderItem)].Brush.Get();
  } else {
    colors.Back = T.GetColor();
    colors.Brush = WindowBrush.Get();
  }
  return colors;
}

// With the focus inside, a focus rectangle is drawn unless the focus-cell option is set; with it
// elsewhere, an inverted frame, unless inactive focus marks are hidden or an external drag object
// is set.
void TzmTreeListPainter::FocusMark(const TRect& R) {
  if (R.IsEmpty()) return;
  if (FocusWithin) {
    if (!T.GetFocusCellOption()) DrawFocusRectangle(DC(), R);
    return;
  }
  if (!A.HideFocusRectWhenInactive && !T.FExternalDragObject) InvertFrame(DC(), R);
}

// ---------------------------------------------------------------------------------------------
// New-item row, indicator, footer and status panels

void TzmTreeListPainter::NewItemRow() {
  const TRect& row = Info.NewItemRowRect;
  if (!Visible(row)) return;
  Integer shift = ScrollShift(), gap = M.NewItemRowGap;
  Integer cellLeft = Info.RowsRect.Left, cellRight = Info.RowsRect.Right;
  // The raised bar under the row, as wide as the bands, and under the indicator's cell too.
  {
    // The bar is gap pixels high at the row's bottom and scrolls with the content; a left fixed
    // band pins its start, a right fixed band cuts it at the rows area, and an indicator column
    // extends both bar and clip under the indicator.
    TRect bar{cellLeft - shift, row.Bottom - gap, cellLeft - shift + T.GetTotalBandsWidth(), row.Bottom};
    if (Info.LeftFixedItem >= 0) bar.Left = cellLeft;
    if (Info.RightFixedItem >= 0) bar.Right = std::min(bar.Right, cellRight);
    Integer clipLeft = cellLeft;
    if (M.IndicatorWidth > 0) bar.Left = clipLeft = std::min(bar.Left, row.Left);
    TSavedDCScope saved(DC());
    IntersectClipRect(DC(), clipLeft, row.Top, cellRight, row.Bottom);
    DrawEdge(DC(), &bar, T.FFrameLook == zmflStandard ? EDGE_RAISED : BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
    Fill(bar, HeaderBrush.Get());
  }
  // With both grids the cells stop one pixel short, leaving that pixel to a line.
  Integer top = row.Top, bottom = row.Top + M.RowHeight - (BothGrids ? 1 : 0);
  if (M.IndicatorWidth > 0) {
    TRect cell{row.Left, row.Top, row.Left + M.IndicatorWidth, row.Bottom - gap};
    DrawIndicatorCell(DC(), cell, cell, HeaderBrush.Get(), Buffer.get(),
                      (NewItemActive && T.FInteractionState == tlsEditing ? zigEdit : zigInsert) + 1, T.FFrameLook);
  }
  UseFont(T.GetFont());
  for (size_t i = 0; i < Info.Headers.size(); ++i) {
    const TzmTreeListHeaderDrawItem& item = Info.Headers[i];
    // Items of a multi-row header stack by RowIndex, one row height each.
    TRect cell{item.Bounds.Left, top + item.RowIndex * M.RowHeight, item.Bounds.Right, bottom};
    if (BothGrids) {
      // The cell's last column of pixels becomes its right grid line, collected for the batch.
      AddLine(cell.Right - 1, cell.Top, cell.Right - 1, cell.Bottom);
      --cell.Right;
    }
    if (!Visible(cell)) continue;
    TSavedDCScope saved(DC());
    // Clipped to the item's visible part, so a cell cut by a fixed band stays inside it.
    IntersectClipRect(DC(), item.VisibleBounds.Left, cell.Top, item.VisibleBounds.Right, cell.Bottom);
    bool inFocused = item.ColumnIndex == FocusedColumn;
    bool selected = NewItemCellSelected(inFocused);
    TCellColors colors = CellColors(T.FFocusedNode, static_cast<Integer>(i), selected);
    TzmTreeListCellPaint paint;
    paint.Rect = cell;
    paint.Node = T.FFocusedNode;
    paint.Column = item.ColumnIndex;
    paint.Selected = selected;
    paint.BackColor = colors.Back;
    paint.TextColor = colors.Text;
    paint.Brush = colors.Brush;
    paint.Kind = zmckNewItem;
    paint.AtLeftEdge = item.FirstOverall;
    paint.AtRightEdge = item.LastOverall;
    paint.CellColor = Columns[i].Brush.Get() ? Columns[i].Color : T.GetColor();
    paint.CellBrush = Columns[i].Brush.Get() ? Columns[i].Brush.Get() : WindowBrush.Get();
    T.DrawDataCell(C, Buffer.get(), paint);
    // Without row select or inverted selection only the focused column's cell gets a focus mark.
    if (selected && !T.IsRowSelect() && !T.IsInvertSelection() && inFocused) FocusMark(cell);
  }
  // Row select and inverted selection mark the whole row, from the rows area's left edge to the
  // end of the bands.
  if (NewItemActive && (T.IsRowSelect() || T.IsInvertSelection())) {
    TRect focus{cellLeft, top, cellLeft - shift + T.GetTotalBandsWidth(), bottom};
    if (Info.RightFixedItem >= 0) focus.Right = std::min(focus.Right, Info.RightFixedRect.Right);
    if (Info.LeftFixedItem >= 0) focus.Left = cellLeft;
    FocusMark(focus);
  }
  for (const TzmTreeListEmptyBandDrawItem& empty : Info.EmptyBands) {
    TRect part{empty.Bounds.Left, top, empty.Bounds.Right, bottom};
    Fill(part, WindowBrush.Get());
    if (BothGrids) AddLine(part.Right - 1, top, part.Right - 1, bottom);
  }
  if (T.FShowGrid) {
    // The line under the row spans the bands, stopping at the rows area's right edge.
    AddLine(cellLeft, bottom, std::min(cellLeft - shift + T.GetTotalBandsWidth(), cellRight) - 1, bottom);
    DrawLines(T.GetGridLinesColor());
  }
  // Without a grid the collected segments are dropped, so none of this row's reach the rows'
  // batch.
  Lines.clear();
}

// Draws one indicator cell per row, stepping y as Rows does, then excludes the indicator column
// over the rows area so the rows don't paint over it.
void TzmTreeListPainter::Indicator() {
  if (Info.IndicatorRect.IsEmpty() || M.IndicatorWidth == 0) return;
  Integer y = Info.RowsRect.Top;
  for (const TzmTreeListRowDrawItem& row : Info.Rows) {
    TRect cell{Info.IndicatorRect.Left, y, Info.IndicatorRect.Left + M.IndicatorWidth, y + row.Height};
    TRect visible = cell;
    // DrawIndicatorCell gets both the full cell and its visible part, which stops at the rows
    // area's bottom.
    visible.Bottom = std::min(visible.Bottom, Info.RowsRect.Bottom);
    // A row of height 0 still moves y down by one pixel.
    y += std::max(row.Height, 1);
    if (!Visible(visible)) continue;
    Integer glyph = T.GetRowIndicatorGlyph(row.Node);
    DrawIndicatorCell(DC(), cell, visible, HeaderBrush.Get(), Buffer.get(), glyph + 1, T.FFrameLook);
  }
  Exclude({Info.IndicatorRect.Left, Info.RowsRect.Top, Info.IndicatorRect.Left + M.IndicatorWidth, Info.RowsRect.Bottom});
}

// Draws a sunken edge, or a shadow frame in the ultra-flat look, then the footer text one pixel
// inside it; when nothing inside the frame is visible, only the frame is drawn.
void TzmTreeListPainter::FooterCell(TRect R, Integer Column, TzmTreeListNode* Node, Integer FooterIndex,
                                    TColor TextColor, TColor BackColor, HBRUSH Brush) {
  if (T.FFrameLook == zmflUltraFlat) FrameRect(DC(), &R, GetSysColorBrush(COLOR_BTNSHADOW));
  else DrawEdge(DC(), &R, BDR_SUNKENOUTER, BF_RECT);
  R = Inset(R, 1);
  if (!Visible(R)) return;
  TzmTreeListCellPaint paint;
  paint.Rect = R;
  paint.Node = Node;
  paint.Column = Column;
  paint.FooterIndex = FooterIndex;
  paint.TextColor = TextColor;
  paint.BackColor = BackColor;
  paint.Brush = Brush;
  paint.Kind = zmckFooter;
  SetTextColor(DC(), ColorToRGB(TextColor));
  SetBkColor(DC(), ColorToRGB(BackColor));
  T.DrawTextCell(C, Buffer.get(), paint);
}

// The footer panel: a border that depends on the look, a header-coloured fill, and a footer cell
// for each header item whose column has one, placed as in the header.
void TzmTreeListPainter::FooterPanel() {
  if (!Visible(Info.FooterRect)) return;
  TRect r = Info.FooterRect;
  // d is the border width: 1 for a flat control, 2 otherwise.
  Integer d = T.FIsFlat ? 1 : 2;
  bool scrolled = Info.LeftFixedItem < 0 && T.FHorzOffset != 0;
  // Scrolled content moves the left border d pixels outward, and content reaching past the panel
  // does the same to the right border.
  if (scrolled) r.Left -= d;
  if (Info.RightFixedItem < 0 && Info.ContentRight + 1 > r.Right) r.Right += d;
  if (T.FIsFlat) {
    DrawEdge(DC(), &r, BDR_SUNKENOUTER, BF_TOP);
    ++r.Top;
    if (T.FFrameLook == zmflUltraFlat) Fill(r, HeaderBrush.Get());
    else DrawEdge(DC(), &r, BDR_RAISEDINNER, BF_RECT);
  } else {
    FrameRect(DC(), &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    r = {r.Left, r.Top + 1, r.Right - 1, r.Bottom - 1};
    DrawEdge(DC(), &r, BDR_RAISEDINNER, BF_RECT);
  }
  r = Inset(r, 1);
  Fill(r, HeaderBrush.Get());
  UseFont(T.GetFont());
  {
    TSavedDCScope saved(DC());
    IntersectClipRect(DC(), r.Left, r.Top, r.Right, r.Bottom);
    for (size_t i = 0; i < Info.Headers.size(); ++i) {
      const TzmTreeListHeaderDrawItem& item = Info.Headers[i];
      if (!T.HasFooterCell(item.ColumnIndex)) continue;
      // Items take one footer row height for each header row they start below and span.
      Integer top = r.Top + item.RowIndex * M.FooterRowHeight;
      TRect cell{item.Bounds.Left, top, item.Bounds.Right, top + item.RowSpan * M.FooterRowHeight};
      // The first band's cells start no further left than the rows area.
      if (item.BandIndex == 0 && cell.Left < Info.RowsRect.Left) cell.Left = Info.RowsRect.Left;
      cell = Inset(cell, 1);
      // The first cell overall gets one more pixel of gap on its left, and the last cell of the
      // last band two on its right.
      if (item.FirstOverall) ++cell.Left;
      if (item.LastInRow && item.BandIndex == T.GetVisibleBandCount() - 1) cell.Right -= 2;
      FooterCell(cell, item.ColumnIndex, nullptr, -1, T.GetFont()->GetColor(), A.HeaderBackColor, HeaderBrush.Get());
    }
  }
  // Excluded so the rows cannot paint over the panel.
  Exclude(Info.FooterRect);
}

// Status text vertically centred on the shadow colour, indented when a close button is shown; the
// panel is then excluded from the rows' painting.
void TzmTreeListPainter::StatusPanel() {
  if (!Visible(Info.StatusRect)) return;
  const TRect& panel = Info.StatusRect;
  String text;
  T.GetStatusText(text);
  bool closeButton = T.HasStatusCloseButton();
  TRect textRect = Inset(panel, 2);
  if (closeButton) textRect.Left += kStatusTextIndent;
  DrawCellText(DC(), text, Length(text), panel, textRect, zmctVCenter, ShadowBrush.Get(), T.GetFont()->GetHandle(),
               ShadowColor, ColorToRGB(clBtnHighlight));
  if (closeButton) {
    TRect button;
    T.GetStatusCloseButtonRect(button);
    // The button shows pressed only while the cursor is over it and the mouse is down.
    bool pressed = T.FStatusCloseButtonHot && T.FStatusCloseButtonDown, hot = T.FStatusCloseButtonHot;
    FillRect(DC(), &button, GetSysColorBrush(pressed ? COLOR_WINDOWFRAME : (hot ? COLOR_WINDOW : COLOR_BTNFACE)));
    COLORREF cross = GetSysColor(pressed ? COLOR_WINDOW : (hot ? COLOR_WINDOWFRAME : COLOR_BTNTEXT));
    HPEN pen = CreatePen(PS_SOLID, 1, cross);
    HGDIOBJ old = SelectObject(DC(), pen);
    TRect x = Inset(button, 2);
    // Two passes one pixel apart make each diagonal of the cross two pixels thick; LineTo leaves
    // out the end point.
    for (Integer d = 0; d < 2; ++d) {
      MoveToEx(DC(), x.Left + d, x.Top, nullptr);
      LineTo(DC(), x.Right + d, x.Bottom);
      MoveToEx(DC(), x.Right - 1 - d, x.Top, nullptr);
      LineTo(DC(), x.Left - 1 - d, x.Bottom);
    }
    SelectObject(DC(), old);
    DeleteObject(pen);
  }
  Exclude(panel);
}

// ---------------------------------------------------------------------------------------------
// Rows

void TzmTreeListPainter::SeparatorStrips(Integer Top, Integer Bottom) {
  Integer w = M.FixedBandSeparatorWidth;
  if (!Info.LeftFixedRect.IsEmpty())
    Fill({Info.LeftFixedRect.Right - w, Top, Info.LeftFixedRect.Right, Bottom}, SeparatorBrush.Get());
  if (!Info.RightFixedRect.IsEmpty())
    Fill({Info.RightFixedRect.Left, Top, Info.RightFixedRect.Left + w, Bottom}, SeparatorBrush.Get());
}

// Fills the empty parts right of and below the rows first, then draws the tree part of every row
// in a clipped pass, then the cells of every row, and last all grid lines both collected, in one
// batch. Without a grid that batch is drawn in the control colour.
void TzmTreeListPainter::Rows() {
  if (Visible(Info.EmptyRightRect)) Fill(Info.EmptyRightRect, WindowBrush.Get());
  if (Visible(Info.BelowRowsRect)) Fill(Info.BelowRowsRect, WindowBrush.Get());
  if (Info.Bands.empty() || Info.Rows.empty()) return;

  // The tree part, clipped to the indent column of the first band.
  {
    TSavedDCScope saved(DC());
    // The clip ends at the indent column's scrolled right edge; max keeps its width from going
    // negative when that column is scrolled out.
    Integer left = Info.RowsRect.Left, right = left + Info.IndentClipWidth - ScrollShift();
    IntersectClipRect(DC(), left, Info.RowsRect.Top, std::max(right, left), Info.RowsRect.Bottom);
    bool dotted = T.FIsStandardPaint && A.TreeLinesVisible && A.TreeLinesStyle == zmtlDotted && HalftoneBrush();
    if (dotted) {
      // The dots fall where (x - cell area left) + (y - cell area top) is odd, wherever the area starts.
      bool sameParity = ((Info.RowsRect.Left + Info.RowsRect.Top) & 1) == 0;
      COLORREF lines = ColorToRGB(A.TreeLinesColor), back = ColorToRGB(T.GetColor());
      SetBkColor(DC(), sameParity ? lines : back);
      SetTextColor(DC(), sameParity ? back : lines);
    }
    Integer y = Info.RowsRect.Top;
    // Each row starts where the previous one ended, at least one pixel lower.
    for (size_t i = 0; i < Info.Rows.size(); ++i) {
      const TzmTreeListRowDrawItem& row = Info.Rows[i];
      TreePart(row, y, y + row.Height, NextRowNode(i));
      y += std::max(row.Height, 1);
    }
  }

  UseFont(T.GetFont());
  Integer y = Info.RowsRect.Top;
  for (size_t i = 0; i < Info.Rows.size(); ++i) {
    RowCells(Info.Rows[i], y, NextRowNode(i));
    y += std::max(Info.Rows[i].Height, 1);
  }
  if (T.FShowGrid) {
    // The line right of the content runs from the rows' top to the last row's bottom, or to the
    // rows area's bottom when there is no last row bottom.
    Integer bottom = Info.LastRowBottom >= 0 ? Info.LastRowBottom : Info.RowsRect.Bottom - 1;
    if (Info.ContentRight < Info.RowsRect.Right) AddLine(Info.ContentRight, Info.RowsRect.Top, Info.ContentRight, bottom);
  }
  DrawLines(T.FShowGrid ? T.GetGridLinesColor() : T.GetColor());
}

// For the last painted row the tree supplies the next visible node, which may be null at the end.
TzmTreeListNode* TzmTreeListPainter::NextRowNode(size_t I) {
  return I + 1 < Info.Rows.size() ? Info.Rows[I + 1].Node : T.GetNextVisible(Info.Rows[I].Node);
}

// Without root lines in standard paint, level 0's cell is moved one indent left, out of view.
Integer TzmTreeListPainter::LevelCellsLeft() const {
  return Info.RowsRect.Left - ScrollShift() - (!T.FRootLinesVisible && T.FIsStandardPaint ? M.Indent : 0);
}

// Without a grid a parent row's line starts after its own level cell. Otherwise it starts at the
// node's level, an indent less a pixel later under an expanded parent, an indent earlier for the
// last leaf of a list; a shallower next node moves it to that node's level, no next node to 0. The
// result stays within the indent column and the rows area. With a 16-pixel indent, a last leaf at
// level 2 before a level-1 node starts at 16.
Integer TzmTreeListPainter::RowLineStart(TzmTreeListNode* Node, TzmTreeListNode* NextNode) const {
  Integer cellLeft = Info.RowsRect.Left, step = M.Indent, level = Node->GetLevel();
  bool parent = Node->GetHasChildren();
  if (!T.FShowGrid && parent) return std::max(LevelCellsLeft() + (level + 1) * step, cellLeft);
  Integer extent = level * step + (Node->GetExpanded() && parent ? step - 1 : 0) - (!parent && Node->IsLast() ? step : 0);
  if (NextNode && NextNode->GetLevel() < level) extent = NextNode->GetLevel() * step;
  if (!NextNode) extent = 0;
  if (!T.FRootLinesVisible && T.FIsStandardPaint) extent -= step;
  extent = std::clamp(extent, 0, std::max(Info.IndentClipWidth, 0));
  return std::max(cellLeft + extent - ScrollShift(), cellLeft);
}

// Draws the part of a row left of the node's text: level cells, tree lines in standard paint, the
// expand button and the images, between BeginNodeAccess and EndNodeAccess for the node.
void TzmTreeListPainter::TreePart(const TzmTreeListRowDrawItem& Row, Integer Top, Integer Bottom,
                                  TzmTreeListNode* NextNode) {
  TzmTreeListNode* node = Row.Node;
  TzmNodeAccess access(&T, node, &TCustomzmTreeList::BeginNodeAccess, &TCustomzmTreeList::EndNodeAccess);
  Integer indent, textLeft;
  T.GetNodeIndent(node, indent, textLeft);
  Integer level = node->GetLevel(), step = M.Indent, gridW = Info.GridLineWidth;
  bool standard = T.FIsStandardPaint, parent = node->GetHasChildren();
  Integer left0 = LevelCellsLeft();
  // A parent row, or any row in standard paint, gets one more cell, for its own level, which holds
  // the button.
  Integer cells = level + (parent || standard ? 1 : 0);
  Integer rowBottom = Bottom - Row.FooterHeight;
  // Only the level cells above the line under the row leave it room.
  Integer lineStart = gridW > 0 ? RowLineStart(node, NextNode) : 0;
  bool groupTopGap = parent && !standard && !T.FShowGrid;
  // Level cells.
  for (Integer k = 0; k < cells; ++k) {
    // Each level cell leaves its last pixel for a grid line: with a 16-pixel indent, cell 1 covers
    // pixels 16 to 30 from left0.
    TRect cell{left0 + k * step, Top, left0 + k * step + step - 1, Bottom};
    // In standard paint without a grid that pixel is filled too; otherwise cells reaching past
    // where the line under the row starts leave the grid width at their bottom free for it.
    if (standard && !T.FShowGrid) ++cell.Right;
    else if (gridW > 0 && cell.Right > lineStart) cell.Bottom -= gridW;
    // The last cell of a group row without a grid starts one pixel down, as the row does.
    if (k == cells - 1 && groupTopGap) ++cell.Top;
    // Each node footer below a level shortens that level's cell by one footer height.
    cell.Bottom -= T.CountNodeFootersBelowLevel(node, k) * M.NodeFooterHeight;
    HBRUSH brush = WindowBrush.Get();
    if (!standard) brush = k > (parent ? level : level - 1) ? GroupBrush.Get() : LevelBrush(k);
    Fill(cell, brush);
  }
  Integer cellL = left0 + level * step;
  // A group row starts one pixel lower: the separator above it has the colour of the lines under rows.
  if (groupTopGap) Fill({cellL, Top, Info.RowsRect.Left - ScrollShift() + textLeft, Top + 1}, WindowBrush.Get());
  // cx is the vertical line's x in the middle of the node's level cell, cy the middle of the row
  // above its footers.
  Integer cx = cellL + step / 2 - 1, cy = Top + (rowBottom - Top) / 2;
  bool button = parent && A.ExpandButtonsVisible;
  if (standard && A.TreeLinesVisible) {
    bool dotted = A.TreeLinesStyle == zmtlDotted && HalftoneBrush();
    HBRUSH lines = dotted ? HalftoneBrush() : TreeLineBrush.Get();
    auto hline = [&](Integer x1, Integer x2, Integer y) { Fill({x1, y, x2, y + 1}, lines); };
    auto vline = [&](Integer x, Integer y1, Integer y2) { Fill({x, y1, x + 1, y2}, lines); };
    bool firstRoot = T.IsFirstNode(node), lastChild = node->IsLast();
    // The horizontal line starts right of the button, 5 pixels right of cx, when there is one.
    hline(button ? cx + 5 : cx, cellL + step, cy);
    if (button) {
      // Around a button the vertical line stops 4 pixels above the middle and resumes 5 below it;
      // the first root has no line above, the last child none below.
      if (!firstRoot) vline(cx, Top, cy - 4);
      if (!lastChild) vline(cx, cy + 5, rowBottom);
    } else {
      vline(cx, firstRoot ? cy : Top, lastChild ? cy + 1 : rowBottom);
    }
    Integer x = cx;
    // One indent further left per ancestor, a line crosses the row where that ancestor has later
    // siblings.
    for (TzmTreeListNode* ancestor = node->GetParent(); ancestor; ancestor = ancestor->GetParent()) {
      x -= step;
      if (!ancestor->IsLast()) vline(x, Top, rowBottom);
    }
  }
  // A one-pixel window-coloured line at the right end of a group row's level cells.
  if (parent && !standard) {
    Integer x = left0 + cells * step - 1;
    Fill({x, Top, x + 1, rowBottom}, WindowBrush.Get());
  }
  if (button) {
    // The button fills the node's level cell less its grid pixel and the grid width; a plus shows
    // for a collapsed node.
    TRect r{cellL, Top, cellL + step - 1, Bottom - gridW};
    bool plus = !node->GetExpanded();
    if (standard) DrawExpandButton(C, r, cy, plus);
    else if (T.FFrameLook == zmflUltraFlat) DrawFlatExpandButton(DC(), r, plus);
    else DrawBitmapExpandButton(C, r, plus);
  }
  // Images: the state image, then the node's (selected) image.
  HBRUSH brush = standard || (!parent && !T.IsNodeFullRow(node)) ? WindowBrush.Get() : LevelBrush(level);
  Integer x = Info.RowsRect.Left - ScrollShift() + indent;
  // Images stay inside the row: below a group row's gap, above the grid line and the node footers.
  Integer imageTop = Top + (groupTopGap ? 1 : 0), imageBottom = Bottom - gridW - Row.FooterHeight;
  Integer state = T.GetNodeStateIndex(node);
  if (state != -1) {
    TRect r{x, imageTop, x + M.StateImageWidth, imageBottom};
    Fill(r, brush);
    DrawImageCentered(C, r, T.FNodeStateImages, state);
    x = r.Right;
  }
  TRect r{x, imageTop, x + M.ImageWidth, imageBottom};
  Fill(r, brush);
  // A selected node uses its selected image, falling back to its normal image; with -1 no image is
  // drawn, but the image area is still filled.
  Integer image = node->GetSelected() ? T.GetNodeSelectedIndex(node) : T.GetNodeImageIndex(node);
  if (image == -1 && node->GetSelected()) image = T.GetNodeImageIndex(node);
  if (image != -1) DrawImageCentered(C, r, T.FNodeImages, image);
}

// The cell part of a row: one cell across it for a full row, else separator strips, column cells,
// empty band parts, preview, node footers and a row focus mark; then for both the level grid lines
// and, with a grid or on a parent row, the line under it.
void TzmTreeListPainter::RowCells(const TzmTreeListRowDrawItem& Row, Integer Top, TzmTreeListNode* NextNode) {
  TzmNodeAccess access(&T, Row.Node, &TCustomzmTreeList::BeginNodeAccess, &TCustomzmTreeList::EndNodeAccess);
  const TRowPaint r = RowPaintOf(Row, Top);
  // The separator above a group row, as in the tree part.
  if (r.TopOffset > 0)
    Fill({std::max(r.TextStart, Info.RowsRect.Left), Top, r.BandsRight, Top + r.TopOffset}, WindowBrush.Get());
  if (Row.FullRow) {
    FullRowCell(r);
  } else {
    SeparatorStrips(Top, r.Bottom);
    for (size_t i = 0; i < Info.Headers.size(); ++i) ColumnCell(r, i);
    EmptyBandParts(r);
    if (Row.PreviewLines > 0) Preview(r);
    NodeFooters(Row, r.Bottom - Row.FooterHeight);
    if (r.FocusedRow && r.RowSelect) RowFocusMark(r);
  }
  LevelGridLines(r);
  if (T.FShowGrid || IsParentRow(Row.Node)) LineUnderRow(r, NextNode);
}

TzmTreeListPainter::TRowPaint TzmTreeListPainter::RowPaintOf(const TzmTreeListRowDrawItem& Row, Integer Top) {
  // TRowPaint holds a reference to Row, so it must not outlive the draw info.
  TRowPaint r{Row, Row.Node};
  r.Top = Top;
  r.Bottom = Top + Row.Height;
  Integer cellLeft = Info.RowsRect.Left, shift = ScrollShift();
  r.BandsRight = cellLeft - shift + T.GetTotalBandsWidth();
  if (Info.RightFixedItem >= 0) r.BandsRight = std::min(r.BandsRight, Info.RowsRect.Right);
  r.TopOffset = IsParentRow(r.Node) && !T.FShowGrid ? 1 : 0;
  Integer indent, textLeft;
  T.GetNodeIndent(r.Node, indent, textLeft);
  r.TextStart = cellLeft - shift + textLeft;
  // Height of the preview under the cells: its lines, 2 pixels, one more with both grids, and the
  // grid line. Two 13-pixel lines with both grids and a 1-pixel grid give 26 + 2 + 1 + 1 = 30.
  Integer previewPart = Row.PreviewLines > 0
                            ? Row.PreviewLines * M.PreviewTextHeight + 2 + (BothGrids ? 1 : 0) + Info.GridLineWidth
                            : 0;
  // A row cut by the bottom of the rows area keeps its cells down to that edge: its line lies below it.
  r.CellsEnd = r.Bottom - Row.FooterHeight - previewPart;
  r.CellBottom = std::min(r.CellsEnd, Info.RowsRect.Bottom);
  r.FocusedRow = r.Node == T.FFocusedNode && !NewItemActive;
  // Inverted selection marks the row as row select does.
  r.RowSelect = T.IsRowSelect() || T.IsInvertSelection();
  r.SingleHeaderRow = T.GetHeaderPanelRowCount() == 1;
  r.Brush = RowBrush(r.Node);
  return r;
}

TzmTreeListCellPaint TzmTreeListPainter::CellPaint(const TRect& R, TzmTreeListNode* Node, Integer Column, bool Selected,
                                                   const TCellColors& Colors, TzmTreeListCellKind Kind) {
  TzmTreeListCellPaint paint;
  paint.Rect = R;
  paint.Node = Node;
  paint.Column = Column;
  paint.Selected = Selected;
  paint.BackColor = Colors.Back;
  paint.TextColor = Colors.Text;
  paint.Brush = Colors.Brush;
  paint.Kind = Kind;
  return paint;
}

// A full row is one cell from the node's text to the end of the bands, drawn as column 0 with no
// header item's colours.
void TzmTreeListPainter::FullRowCell(const TRowPaint& R) {
  TRect cell{R.TextStart, R.Top + R.TopOffset, R.BandsRight, R.CellBottom};
  bool selected = CellSelected(R.Node, false, R.Row.Selected);
  TzmTreeListCellPaint paint = CellPaint(cell, R.Node, 0, selected, CellColors(R.Node, -1, selected), zmckFullRow);
  paint.FocusedCell = FocusWithin && R.FocusedRow;
  paint.AtLeftEdge = paint.AtRightEdge = true;
  if (Visible(cell)) T.DrawTextCell(C, Buffer.get(), paint);
  if (R.FocusedRow) FocusMark(cell);
}

void TzmTreeListPainter::ColumnCell(const TRowPaint& R, size_t I) {
  const TzmTreeListHeaderDrawItem& item = Info.Headers[I];
  const TRect cell = ColumnCellRect(R, item);
  // Items with fill space below them in the header get the same space in the row filled with the
  // row's brush, down to the grid line.
  if (item.FillBounds.Height() > 0 && !R.SingleHeaderRow)
    Fill({item.Bounds.Left, cell.Bottom, item.Bounds.Right, R.CellBottom - Info.GridLineWidth}, R.Brush);
  if (cell.IsEmpty() || !Visible(cell)) return;
  bool inFocused = item.ColumnIndex == FocusedColumn;
  TzmTreeListCellPaint paint = ColumnCellPaint(R, I, cell, inFocused);
  bool marked = R.FocusedRow && !R.RowSelect && inFocused;
  // A cell wholly in view is drawn without touching the clip region.
  if (item.VisibleBounds.Left <= item.Bounds.Left && item.VisibleBounds.Right >= item.Bounds.Right)
    return DrawRowCell(paint, cell, marked);
  // A cell cut by a fixed band or its separator is drawn whole, clipped to its visible part.
  TSavedDCScope saved(DC());
  IntersectClipRect(DC(), item.VisibleBounds.Left, Info.RowsRect.Top, item.VisibleBounds.Right, Info.RowsRect.Bottom);
  DrawRowCell(paint, cell, marked);
}

TzmTreeListCellPaint TzmTreeListPainter::ColumnCellPaint(const TRowPaint& R, size_t I, const TRect& Cell,
                                                         bool InFocusedColumn) {
  const TzmTreeListHeaderDrawItem& item = Info.Headers[I];
  bool selected = CellSelected(R.Node, InFocusedColumn, R.Row.Selected);
  TCellColors colors = CellColors(R.Node, static_cast<Integer>(I), selected);
  TzmTreeListCellPaint paint = CellPaint(Cell, R.Node, item.ColumnIndex, selected, colors, zmckRow);
  // The focused node's cells count as focused while the focus is inside and the row is marked
  // whole or the cell lies in the focused column.
  paint.FocusedCell =
      FocusWithin && R.Node == T.FFocusedNode && (T.IsInvertSelection() || T.IsRowSelect() || InFocusedColumn);
  paint.MultiLine = item.RowSpan > 1 || R.Row.LineCount > 1;
  paint.AtLeftEdge = item.FirstOverall;
  paint.AtRightEdge = item.LastOverall;
  paint.CellColor = Columns[I].Brush.Get() ? Columns[I].Color : T.GetColor();
  paint.CellBrush = Columns[I].Brush.Get() ? Columns[I].Brush.Get() : WindowBrush.Get();
  return paint;
}

void TzmTreeListPainter::DrawRowCell(TzmTreeListCellPaint& Paint, const TRect& Cell, bool Marked) {
  T.DrawDataCell(C, Buffer.get(), Paint);
  if (Marked) FocusMark(Cell);
}

// With a row height of 18 and a row top of 100, an item at row index 1 spanning 1 runs from 118 to
// 136, or to 135 with both grids.
TRect TzmTreeListPainter::ColumnCellRect(const TRowPaint& R, const TzmTreeListHeaderDrawItem& Item) {
  TRect cell{Item.Bounds.Left, R.Top + R.TopOffset + Item.RowIndex * M.RowHeight, Item.Bounds.Right, 0};
  cell.Bottom = cell.Top + Item.RowSpan * M.RowHeight - (BothGrids ? 1 : 0);
  // A single header row stretches the cell down to the grid line above the preview, within the
  // rows area.
  if (R.SingleHeaderRow) cell.Bottom = std::min(R.CellsEnd - Info.GridLineWidth, Info.RowsRect.Bottom);
  cell.Bottom = std::min(cell.Bottom, R.CellBottom);
  if (Item.FirstOverall) cell.Left = std::max(cell.Left, R.TextStart);
  if (!BothGrids) return cell;
  // At a fixed band's edge the right line and the narrowing are left to the separator.
  if (!AtFixedBandEdge(Item)) {
    --cell.Right;
    if (cell.Right >= cell.Left) AddLine(cell.Right, cell.Top, cell.Right, cell.Bottom);
  }
  // Only items above the last header row get a line under them.
  if (!R.SingleHeaderRow && Item.RowIndex + Item.RowSpan < T.GetHeaderPanelRowCount())
    AddLine(cell.Left, cell.Bottom, cell.Right, cell.Bottom);
  return cell;
}

// True for the last item of a row in the left fixed band, or in the band just before the first
// right fixed band.
bool TzmTreeListPainter::AtFixedBandEdge(const TzmTreeListHeaderDrawItem& Item) const {
  if (!Item.LastInRow) return false;
  if (Info.LeftFixedItem >= 0 && Item.BandIndex == Info.Bands[0].BandIndex) return true;
  return Info.RightFixedItem >= 0 &&
         Item.BandIndex + 1 == Info.Bands[static_cast<size_t>(Info.RightFixedItem)].BandIndex;
}

// Band parts without columns are filled with the row brush above the footers, with a right grid
// line when both grids show.
void TzmTreeListPainter::EmptyBandParts(const TRowPaint& R) {
  for (const TzmTreeListEmptyBandDrawItem& empty : Info.EmptyBands) {
    TRect part{empty.Bounds.Left, R.Top, empty.Bounds.Right, R.Bottom - R.Row.FooterHeight};
    Fill(part, R.Brush);
    if (BothGrids) AddLine(part.Right - 1, R.Top, part.Right - 1, part.Bottom - 1);
  }
}

void TzmTreeListPainter::Preview(const TRowPaint& R) {
  // The preview lies between the cells and the footers, from the node's text to the end of the
  // bands, above the row's grid line.
  TRect preview{std::max(Info.RowsRect.Left, R.TextStart), R.CellBottom, R.BandsRight,
                R.Bottom - R.Row.FooterHeight - Info.GridLineWidth};
  if (BothGrids) {
    AddLine(preview.Left, preview.Top, preview.Right - 1, preview.Top);
    ++preview.Top;
  }
  if (!Visible(preview)) return;
  // The preview shows selected only with row select or multi-select, tested as a cell of the
  // focused column.
  bool selected = CellSelected(R.Node, true, R.Row.Selected) && (T.IsRowSelect() || T.IsMultiSelect());
  TCellColors colors = CellColors(R.Node, -1, selected);
  T.DrawPreview(C, preview, Buffer.get(), R.Node, colors.Back, colors.Text, colors.Brush, selected);
}

void TzmTreeListPainter::RowFocusMark(const TRowPaint& R) {
  Integer gridW = Info.GridLineWidth;
  TRect focus{std::max(R.TextStart, Info.RowsRect.Left), R.Top + R.TopOffset, R.BandsRight, R.CellBottom - gridW};
  if (R.SingleHeaderRow) focus.Bottom = R.CellBottom - gridW;
  FocusMark(focus);
}

// Collects a vertical line at the right pixel of each level cell: level + 1 of them in standard
// paint with a grid, none in standard paint without, level otherwise. Lines outside the indent
// column's visible part are skipped.
void TzmTreeListPainter::LevelGridLines(const TRowPaint& R) {
  Integer step = M.Indent, level = R.Node->GetLevel();
  Integer levels = T.FIsStandardPaint ? (T.FShowGrid ? level + 1 : 0) : level;
  Integer left0 = LevelCellsLeft(), cellLeft = Info.RowsRect.Left;
  Integer clipRight = cellLeft + Info.IndentClipWidth - ScrollShift();
  for (Integer k = 0; k < levels; ++k) {
    Integer x = left0 + k * step + step - 1;
    if (x >= cellLeft && x < clipRight) AddLine(x, R.Top, x, R.Bottom - R.Row.FooterHeight - 1);
  }
}

// Cut at the fixed bands' separators where only cells lie above it.
void TzmTreeListPainter::LineUnderRow(const TRowPaint& R, TzmTreeListNode* NextNode) {
  Integer start = RowLineStart(R.Node, NextNode);
  Integer y = R.Bottom - 1;
  // Without a grid the line reaches one pixel further, to the end of the bands.
  Integer end = R.BandsRight - 1 + (T.FShowGrid ? 0 : 1);
  // Rows with a preview, node footers or a full-row cell have more than cells above the line, so
  // it is not cut.
  bool cut = R.Row.PreviewLines == 0 && R.Row.FooterCount == 0 && !R.Row.FullRow;
  Integer w = M.FixedBandSeparatorWidth;
  // The piece left of the left separator ends before it, and the rest resumes past the left fixed
  // area.
  if (cut && !Info.LeftFixedRect.IsEmpty() && start < Info.LeftFixedRect.Right) {
    AddLine(start, y, Info.LeftFixedRect.Right - w - 1, y);
    start = Info.LeftFixedRect.Right;
  }
  // Likewise the piece before the right fixed area ends at its left edge, and the rest resumes
  // past the separator.
  if (cut && !Info.RightFixedRect.IsEmpty() && end >= Info.RightFixedRect.Left) {
    AddLine(start, y, Info.RightFixedRect.Left - 1, y);
    start = Info.RightFixedRect.Left + w;
  }
  // Nothing is added when the start has passed the end.
  if (start <= end) AddLine(start, y, end, y);
}

// Draws each of the row's node footers as a strip from its level's indent to the end of the bands,
// with a footer cell for each column shown in it.
void TzmTreeListPainter::NodeFooters(const TzmTreeListRowDrawItem& Row, Integer FootersTop) {
  TzmTreeListNode* node = Row.Node;
  Integer shift = ScrollShift(), step = M.Indent;
  Integer totalRight = Info.RowsRect.Left + T.GetTotalBandsWidth() - (BothGrids ? 1 : 0);
  for (Integer j = 0; j < Row.FooterCount; ++j) {
    Integer level = T.GetNodeFooterLevel(node, j);
    // A footer for level L starts L + 1 indents in; a negative level starts at the rows area's
    // left edge.
    TRect r{Info.RowsRect.Left + (level >= 0 ? (level + 1) * step : 0), FootersTop + j * M.NodeFooterHeight, totalRight,
            FootersTop + (j + 1) * M.NodeFooterHeight};
    if (!T.FRootLinesVisible && T.FIsStandardPaint) r.Left -= step;
    // Scrolls with the content only without a left fixed band.
    if (Info.LeftFixedItem < 0) {
      r.Left -= shift;
      r.Right -= shift;
    }
    if (Info.RightFixedItem >= 0) {
      r.Right = std::min(r.Right, Info.RowsRect.Right - (BothGrids ? 1 : 0));
      r.Left = std::min(r.Left, Info.RightFixedRect.Left);
    }
    r.Left = std::max(r.Left, Info.RowsRect.Left);
    if (BothGrids) {
      AddLine(r.Left, r.Top, r.Right, r.Top);
      AddLine(r.Right, r.Top, r.Right, r.Bottom - 1);
      ++r.Top;
    }
    TColor back = A.FooterBackColor;
    HBRUSH brush = FooterBrush.Get();
    // With a level-colour handler the strip takes the level brush, and its background colour is
    // the last cached custom level colour, or the group row colour while none has been cached.
    if (T.HasLevelColorHandler()) {
      brush = LevelBrush(level);
      back = LevelColor == clNone ? A.GroupRowBackColor : LevelColor;
    }
    Fill(r, brush);
    for (const TzmTreeListHeaderDrawItem& item : Info.Headers) {
      if (!T.IsRowFooterCellShown(node, item.ColumnIndex, j)) continue;
      TRect cell{item.Bounds.Left, r.Top + item.RowIndex * M.FooterRowHeight, item.Bounds.Right,
                 r.Top + (item.RowIndex + item.RowSpan) * M.FooterRowHeight};
      cell.Left = std::max(cell.Left, r.Left);
      cell = Inset(cell, 1);
      FooterCell(cell, item.ColumnIndex, node, j, A.FooterForeColor, back, brush);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The control's side

void TCustomzmTreeList::Paint() {
  // One painter per paint call; it releases its brushes and buffer when Paint returns or raises.
  TzmTreeListPainter painter(*this);
  painter.Run();
}

// An override other than clNone takes precedence over the appearance's grid colour.
TColor TCustomzmTreeList::GetGridLinesColor() {
  return FAppearance.GridLinesColorOverride != clNone ? FAppearance.GridLinesColorOverride
                                                      : FAppearance.GridLinesColor;
}

// For the focused node, while the new-item row has no focus: the edit glyph while it is being
// edited, the multi-arrow with more than one node selected under multi-select, else the arrow.
// Other selected nodes show a dot, the rest no glyph (-1).
Integer TCustomzmTreeList::GetRowIndicatorGlyph(TzmTreeListNode* Node) {
  if (!Node) return -1;
  if (Node == FFocusedNode && !FNewItemRowFocused) {
    if (FInteractionState == tlsEditing && FEditorNode == Node) return zigEdit;
    return IsMultiSelect() && GetSelectedCount() > 1 ? zigMultiArrow : zigArrow;
  }
  return IsNodeSelected(Node) ? zigMultiDot : -1;
}

// Draws both expand glyphs on 12-pixel bitmaps: raised edges, a button face, a 6 by 2 minus bar in
// the middle, and for the plus a 2 by 6 bar across it. A missing bitmap is skipped.
void TCustomzmTreeList::CreateExpandButtonGlyphs() {
  for (bool plus : {false, true}) {
    TBitmap* bitmap = plus ? ExpandPlusBitmap() : ExpandMinusBitmap();
    if (!bitmap) continue;
    bitmap->SetSize(kExpandGlyphSize, kExpandGlyphSize);
    HDC dc = bitmap->GetCanvas()->GetHandle();
    TRect r{0, 0, kExpandGlyphSize, kExpandGlyphSize};
    DrawEdge(dc, &r, BDR_RAISEDINNER, BF_LEFT | BF_TOP);
    DrawEdge(dc, &r, BDR_RAISEDOUTER, BF_RIGHT | BF_BOTTOM | BF_ADJUST);
    DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RIGHT | BF_BOTTOM | BF_ADJUST);
    // Left and top move in by one pixel here, as the left and top edges were drawn without
    // BF_ADJUST.
    r.Left += 1;
    r.Top += 1;
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    TRect minus{3, 5, 9, 7};
    FillRect(dc, &minus, GetSysColorBrush(COLOR_BTNTEXT));
    if (plus) {
      TRect bar{5, 3, 7, 9};
      FillRect(dc, &bar, GetSysColorBrush(COLOR_BTNTEXT));
    }
  }
}
