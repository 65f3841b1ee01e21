// The layout of a tab control's tabs: the scrolled window and navigator buttons of a single
// line; the rows of a multi-line control (greedy filling, rebalancing, stretching); the order of
// the rows around the page; the positions across the line and the two bands of rows.
#include <algorithm>

#include "pagecontrol/qvPC.h"
#include "pagecontrol/qvPCConsts.h"
#include "pagecontrol/qvPCPainters.h"

// ---------------------------------------------------------------------------------------------
// Rows as pure geometry

Integer GetTabRowLength(std::span<const Integer> ALengths, Integer AFirst, Integer ALast, Integer AInterval) {
  // Adds up the lengths of tabs AFirst..ALast and one interval between each neighbouring pair,
  // with none at either end. For example, lengths 40, 50 and 60 with interval 3 give 150 + 2 * 3 =
  // 156.
  Integer length = 0;
  for (Integer i = AFirst; i <= ALast; ++i) length += ALengths[size_t(i)];
  return length + AInterval * (ALast - AFirst);
}

TqvPCLineIndexBoundsArray BalanceTabRows(std::span<const Integer> ALengths, const TqvPCLineIndexBoundsArray& ARows,
                                         Integer ALineLength, Integer AInterval) {
  const size_t rowCount = ARows.size();
  if (rowCount < 2) return ARows;
  // Prefix sums give the length of any run of tabs at once.
  const Integer first = ARows.front().First, last = ARows.back().Last;
  // prefix[k] holds the sum of the first k tabs of the range, so prefix has one slot more than the
  // range has tabs. The sums are kept in Int64.
  std::vector<Int64> prefix(size_t(last - first + 2), 0);
  for (Integer i = first; i <= last; ++i) prefix[size_t(i - first + 1)] = prefix[size_t(i - first)] + ALengths[size_t(i)];
  auto length = [&](Integer a, Integer b) -> Int64 {
    // Gives the same measure as GetTabRowLength, taken from two prefix sums instead of a loop.
    return prefix[size_t(b - first + 1)] - prefix[size_t(a - first)] + Int64(AInterval) * (b - a);
  };

  // For row j ending at tab e (between its greedy first tab and its greedy last one): the least
  // largest free space of rows 0..j, and the first tab of row j that gives it. A row only grows
  // at its front, taking tabs from the end of the row above; ties keep fewer tabs moved.
  struct TState {
    Int64 Value = 0;
    Integer First = 0;
  };
  std::vector<std::vector<TState>> states(rowCount);
  for (size_t j = 0; j < rowCount; ++j) {
    const Integer greedyFirst = ARows[j].First;
    // Only the last row's end is fixed, at the last tab. An earlier row may end anywhere from its
    // greedy first tab to its greedy last one, because the row below can take every tab but that
    // first.
    const Integer lowEnd = j + 1 == rowCount ? ARows[j].Last : greedyFirst;
    // states[j] is indexed by the end minus the row's greedy first tab. For the last row only the
    // entry of its last tab is filled.
    states[j].resize(size_t(ARows[j].Last - greedyFirst + 1));
    for (Integer e = lowEnd; e <= ARows[j].Last; ++e) {
      TState& state = states[j][size_t(e - greedyFirst)];
      Int64 c = length(greedyFirst, e);
      if (j == 0) {
        // The first row always starts at its greedy first tab, so its value is just its own free
        // space.
        state = {ALineLength - c, greedyFirst};
        continue;
      }
      const Integer aboveFirst = ARows[j - 1].First;
      auto above = [&](Integer AEnd) { return states[j - 1][size_t(AEnd - aboveFirst)].Value; };
      Integer rowFirst = greedyFirst;
      // The first candidate moves no tab: the row above then ends at its greedy last tab, which is
      // greedyFirst - 1.
      state = {std::max(above(rowFirst - 1), ALineLength - c), rowFirst};
      // Each step takes one more tab from the end of the row above. It stops when the row above
      // would lose its first tab or this row would no longer fit the line.
      while (rowFirst - 1 > aboveFirst) {
        const Integer moved = ALengths[size_t(rowFirst - 1)];
        if (c + moved + AInterval > ALineLength) break;
        --rowFirst;
        c += moved + AInterval;
        // The row above now ends at rowFirst - 1, and its best value for that end was filled in
        // the pass for row j - 1.
        const Int64 v = std::max(above(rowFirst - 1), ALineLength - c);
        if (v < state.Value) state = {v, rowFirst};
      }
    }
  }

  TqvPCLineIndexBoundsArray result(rowCount);
  // Walks back from the last row. Each row's chosen first tab fixes where the row above ends, and
  // that end selects the row above's state in turn.
  Integer end = ARows.back().Last;
  for (size_t j = rowCount; j-- > 0;) {
    const Integer rowFirst = states[j][size_t(end - ARows[j].First)].First;
    result[j] = {rowFirst, end};
    end = rowFirst - 1;
  }
  return result;
}

std::vector<Integer> FillTabRows(std::span<const Integer> ALengths, Integer ALineLength, Integer AInterval,
                                 bool ABalance) {
  const Integer count = static_cast<Integer>(ALengths.size());
  std::vector<Integer> rows(size_t(count), 0);
  // Rebalances the run AFirst..ALast, whose tabs lie in consecutive rows, and writes the new rows
  // back starting at the run's first row. The number of rows does not change.
  auto balance = [&](Integer AFirst, Integer ALast) {
    TqvPCLineIndexBoundsArray bounds;
    for (Integer i = AFirst; i <= ALast; ++i) {
      // A new bound starts wherever the row index differs from the tab before.
      if (i == AFirst || rows[size_t(i)] != rows[size_t(i - 1)]) bounds.push_back({i, i});
      bounds.back().Last = i;
    }
    const Integer baseRow = rows[size_t(AFirst)];
    const TqvPCLineIndexBoundsArray best = BalanceTabRows(ALengths, bounds, ALineLength, AInterval);
    for (size_t j = 0; j < best.size(); ++j)
      for (Integer i = best[j].First; i <= best[j].Last; ++i) rows[size_t(i)] = baseRow + Integer(j);
  };

  // used is the length taken in the current row, with each placed tab counting its trailing
  // interval. groupStart is the first tab after the latest long tab, where the current run of
  // ordinary tabs begins.
  Integer rowCount = 1, used = 0, groupStart = 0;
  for (Integer i = 0; i < count; ++i) {
    const Integer w = ALengths[size_t(i)];
    if (w >= ALineLength) {
      // A long tab starts a row of its own; the ordinary tabs before it form a group.
      if (used != 0) {
        ++rowCount;
        used = 0;
      }
      // The run is balanced only if it covers at least two rows: its last row is rowCount - 2, one
      // before the long tab's row.
      if (ABalance && i > groupStart && rows[size_t(groupStart)] < rowCount - 2) balance(groupStart, i - 1);
      groupStart = i + 1;
      rows[size_t(i)] = rowCount - 1;
      // The long tab's row is closed, so the next tab opens a fresh row. After the final tab no
      // empty row is added.
      if (i != count - 1) ++rowCount;
    } else if (used + w > ALineLength) {
      ++rowCount;
      rows[size_t(i)] = rowCount - 1;
      used = w + AInterval;
    } else {
      rows[size_t(i)] = rowCount - 1;
      used += w + AInterval;
    }
  }
  // The run after the last long tab is balanced only when it has two or more tabs spread over more
  // than one row.
  if (ABalance && count - groupStart > 1 && rows[size_t(groupStart)] < rowCount - 1) balance(groupStart, count - 1);
  return rows;
}

void StretchTabRow(std::span<Integer> ALengths, Integer ALineLength, Integer AInterval) {
  if (ALengths.empty()) return;
  Int64 total = 0;
  for (Integer w : ALengths) total += w;
  const Int64 free = ALineLength - (total + Int64(AInterval) * Int64(ALengths.size() - 1));
  if (free <= 0) return;
  Int64 remaining = free;
  for (size_t i = 0; i < ALengths.size(); ++i) {
    // When every length is zero, the first tab takes all the free space and the rest take none.
    const Int64 extra = i + 1 == ALengths.size() || total == 0 ? remaining : ALengths[i] * free / total;
    remaining -= extra;
    ALengths[i] += Integer(extra);
  }
}

// ---------------------------------------------------------------------------------------------
// The control's layout

bool TqvCustomTabControl::IsTabOrderReversed() const {
  const bool topToBottom = FOptions & pcoBit(pcoTopToBottomText);
  // Tabs run against the line's direction in two cases: top or bottom positions with rotated
  // top-to-bottom text, and left or right positions with unrotated bottom-to-top text.
  return IsHorizontalPosition() ? FRotate && topToBottom : !FRotate && !topToBottom;
}

TqvTabTextOrientation TqvCustomTabControl::GetTextOrientation() const {
  // Text reads horizontally for unrotated tabs at the top or bottom, and for rotated tabs at the
  // left or right. Otherwise the option chooses which way the vertical text reads.
  if (IsHorizontalPosition() != FRotate) return ttoHorizontal;
  return FOptions & pcoBit(pcoTopToBottomText) ? ttoTopToBottom : ttoBottomToTop;
}

Integer TqvCustomTabControl::GetTabsInterval(bool AWithinRow) const {
  const TPoint intervals = FPainter->GetTabsIntervals();
  // Within a row, unrotated tabs use the X interval and rotated ones the Y interval. Between rows
  // it is the other way round.
  return AWithinRow != FRotate ? intervals.X : intervals.Y;
}

bool TqvCustomTabControl::GetActiveRowMoves() const { return FPainter->GetPainterClass()->MovesActiveRow(); }

// A multi-line control places every visible tab once it has rows. A single line places
// FFirstVisibleTab up to FLastVisibleTab, clamped to the list. Both bounds are -1 when nothing is
// placed.
void TqvCustomTabControl::GetPlacedTabRange(Integer& AFirst, Integer& ALast) const {
  const Integer count = FVisibleTabList->GetCount();
  if (FMultiLine) {
    AFirst = FRowCount > 0 && count > 0 ? 0 : -1;
    ALast = AFirst == -1 ? -1 : count - 1;
    return;
  }
  AFirst = FFirstVisibleTab;
  ALast = FFirstVisibleTab == -1 ? -1 : std::min(FLastVisibleTab, count - 1);
}

TqvPCLineIndexBoundsArray TqvCustomTabControl::GetRowBounds() const {
  // Gives one bound per display row, holding the least and greatest visible index of its placed
  // tabs. Tabs whose display row is out of range are skipped, and a row with no tab keeps default
  // bounds.
  TqvPCLineIndexBoundsArray rows(size_t(std::max(FRowCount, 0)));
  Integer first, last;
  GetPlacedTabRange(first, last);
  for (Integer i = first; first != -1 && i <= last; ++i) {
    const Integer row = FVisibleTabList->GetTab(i)->GetDisplayRow();
    if (row < 0 || row >= FRowCount) continue;
    TqvPCLineIndexBounds& bounds = rows[size_t(row)];
    if (bounds.First == -1 || i < bounds.First) bounds.First = i;
    if (i > bounds.Last) bounds.Last = i;
  }
  return rows;
}

namespace {

// The tabs' lengths along the line, in visible order.
std::vector<Integer> VisibleTabLengths(TqvVisibleTabList* AList) {
  std::vector<Integer> lengths(size_t(AList->GetCount()));
  for (Integer i = 0; i < AList->GetCount(); ++i) lengths[size_t(i)] = AList->GetTab(i)->GetNormalLength();
  return lengths;
}

}  // namespace

void TqvCustomTabControl::CalculateTabs() {
  // The reset runs first, so stale indexes, rows and bands are cleared even when there is no
  // visible tab to lay out.
  ResetTabLayout();
  if (FVisibleTabList->GetCount() == 0) return;
  MeasureTabs();
  if (FMultiLine) CalculateTabRows();
  else CalculateTabLine();
}

// Indexes past the visible tabs are dropped, and the rows and bands emptied.
void TqvCustomTabControl::ResetTabLayout() {
  const Integer visible = FVisibleTabList->GetCount();
  FBeforeBand = TRect();
  FAfterBand = TRect();
  // When tabs exist, -1 becomes 0. When there are none, any scroll position drops to -1 at the
  // next clamp.
  if (FFirstVisibleTab == -1 && visible > 0) FFirstVisibleTab = 0;
  if (FFirstVisibleTab >= visible) FFirstVisibleTab = visible - 1;
  // The last visible tab starts equal to the first, and PlaceRow moves it on when placing.
  FLastVisibleTab = FFirstVisibleTab;
  if (FHotTab >= visible) FHotTab = -1;
  if (FActiveVisibleIndex >= visible) FActiveVisibleIndex = -1;
  if (FPressedTab >= visible) FPressedTab = -1;
  FRowCount = 0;
  if (FTabIndex >= FTabs->GetCount()) FTabIndex = FTabs->GetCount() - 1;
  FRowsBeforePage = 0;
  FFilledRows.clear();
}

void TqvCustomTabControl::MeasureTabs() {
  // Measuring needs at least one tab in the collection, or it raises an error. Every tab is
  // measured, hidden ones included.
  if (FTabs->GetCount() == 0) RaisePCError("TqvCustomTabControl", "CalculateTabNormalSizes", &sqvPCNoTabs);
  FTabs->SetMeasuredTabHeight(FPainter->GetTabNormalHeight());
  for (Integer i = 0; i < FTabs->GetCount(); ++i) {
    TqvTab* tab = FTabs->GetTab(i);
    tab->SetNormalWidth(FPainter->GetTabNormalWidth(tab));
  }
}

// The bands of rows before and after the page span the tabs area along the line.
void TqvCustomTabControl::SetBandsAlongTabsArea() {
  const TRect& b = FTabsArea.Bounds;
  if (IsHorizontalPosition()) {
    FBeforeBand.Left = FAfterBand.Left = b.Left;
    FBeforeBand.Right = FAfterBand.Right = b.Right;
  } else {
    FBeforeBand.Top = FAfterBand.Top = b.Top;
    FBeforeBand.Bottom = FAfterBand.Bottom = b.Bottom;
  }
}

// Only the navigator buttons shown keep their hot and pressed marks.
void TqvCustomTabControl::DropMarksOfHiddenButtons() {
  FHotButtons &= FNavigatorButtons;
  FPressedButtons &= FNavigatorButtons;
}

void TqvCustomTabControl::CalculateTabRows() {
  // Multi-line layout never shows navigator buttons, so their marks are dropped and the tabs area
  // is taken without them.
  FNavigatorButtons = 0;
  DropMarksOfHiddenButtons();
  FTabsArea = FPainter->CalculateTabsArea(0);
  // With no room along the line the rows stay empty, and FRowCount remains 0 from the reset.
  if (FTabsArea.LineLength <= 0) return;
  FillRows();
  if (FRowCount == 1) {
    // One row is placed as a single line that needs no buttons, and not stretched.
    FFirstVisibleTab = 0;
    PlaceRow(0);
  } else {
    for (Integer row = 0; row < FRowCount; ++row) {
      // Rows are stretched to the line only for unrotated tabs with ragged right turned off.
      if (!FRotate && !FRaggedRight) StretchRow(row);
      PlaceRow(row);
    }
  }
  // This sets the bands' extent along the line. CalculateRowPositions, reached through RotateRows,
  // then sets their extent across, which needs FRowExtent from CalculateRowExtent first.
  SetBandsAlongTabsArea();
  CalculateRowExtent();
  RotateRows();
}

// Each visible tab takes its row; a tab longer than the line is cut to it where that leaves it
// at least its minimum width.
void TqvCustomTabControl::FillRows() {
  const Integer lineLength = FTabsArea.LineLength;
  const std::vector<Integer> lengths = VisibleTabLengths(FVisibleTabList.get());
  const std::vector<Integer> rows =
      FillTabRows(lengths, lineLength, GetTabsInterval(true), !(FRotate && FRaggedRight));
  // FillTabRows numbers rows in tab order, so the last tab's row is the highest row index.
  FRowCount = rows.empty() ? 0 : rows.back() + 1;
  FFilledRows.assign(size_t(FRowCount), TqvPCLineIndexBounds());
  const bool cutLongTabs = !FRotate && FPainter->GetMinTabNormalWidth() < lineLength;
  for (Integer i = 0; i < FVisibleTabList->GetCount(); ++i) {
    TqvTab* tab = FVisibleTabList->GetTab(i);
    tab->SetRow(rows[size_t(i)]);
    if (cutLongTabs && lengths[size_t(i)] >= lineLength) tab->SetNormalWidth(lineLength);
    TqvPCLineIndexBounds& bounds = FFilledRows[size_t(rows[size_t(i)])];
    // Tabs are visited in order, so the first one seen in a row is its first tab and the latest
    // one its last.
    if (bounds.First == -1) bounds.First = i;
    bounds.Last = i;
  }
}

void TqvCustomTabControl::StretchRow(Integer ARow) {
  const TqvPCLineIndexBounds bounds = FFilledRows[size_t(ARow)];
  std::vector<Integer> widths;
  // The row's widths are copied out, stretched by StretchTabRow, and written back in the same
  // order.
  for (Integer i = bounds.First; i <= bounds.Last; ++i) widths.push_back(FVisibleTabList->GetTab(i)->GetNormalWidth());
  StretchTabRow(widths, FTabsArea.LineLength, GetTabsInterval(true));
  for (Integer i = bounds.First; i <= bounds.Last; ++i)
    FVisibleTabList->GetTab(i)->SetNormalWidth(widths[size_t(i - bounds.First)]);
}

// One line: all tabs from the first when they fit, else scrolled with navigator buttons.
void TqvCustomTabControl::CalculateTabLine() {
  FRowCount = 1;
  // A single line sits before the page for top and left positions and after it for bottom and
  // right.
  FRowsBeforePage = FTabPosition == tpTop || FTabPosition == tpLeft ? 1 : 0;
  const Integer savedFirst = FFirstVisibleTab;
  // The whole list is tried first from tab 0 without buttons. The saved scroll position is used
  // only if that fails.
  FFirstVisibleTab = 0;
  FNavigatorButtons = 0;
  FTabsArea = FPainter->CalculateTabsArea(0);
  // No room at all: the scroll position stays for when there is room again.
  bool placed = FTabsArea.LineLength > 0;
  if (!placed || !PlacedInFull()) {
    FFirstVisibleTab = savedFirst;
    // Buttons are tried only when the line has some room without them.
    placed = placed && PlaceWithNavigatorButtons();
  }
  // This runs once FNavigatorButtons is final, whether or not any tab was placed.
  DropMarksOfHiddenButtons();
  if (!placed) return;
  UpdateNavigatorButtonStates();
  SetBandsAlongTabsArea();
  // Only placed tabs get row 0. A single line never goes through RotateRows, so its display row is
  // set here as well.
  for (Integer i = FFirstVisibleTab; i <= std::min(FLastVisibleTab, FVisibleTabList->GetCount() - 1); ++i) {
    TqvTab* tab = FVisibleTabList->GetTab(i);
    tab->SetRow(0);
    tab->SetDisplayRow(0);
  }
  CalculateRowExtent();
  CalculateRowPositions();
}

// PlaceRow(0) is true when every tab from the first shows at least its minimum part.
// FLastTabComplete adds that the last tab also ends inside the line.
bool TqvCustomTabControl::PlacedInFull() { return PlaceRow(0) && FLastTabComplete; }

// False when the buttons leave no room for tabs.
bool TqvCustomTabControl::PlaceWithNavigatorButtons() {
  TqvPCNavigatorButtons buttons = 0;
  // Arrows are shown unless both no-arrows and the Go dialog are set, so no-arrows on its own
  // still gets arrows.
  if (!((FOptions & pcoBit(pcoNoArrows)) && (FOptions & pcoBit(pcoGoDialog)))) buttons |= nbArrows;
  if (FOptions & pcoBit(pcoGoDialog)) buttons |= nbBit(nbGoDialog);
  FNavigatorButtons = buttons;
  FTabsArea = FPainter->CalculateTabsArea(buttons);
  if (FTabsArea.LineLength <= 0) return false;
  // If all tabs from the current first one fit with the buttons, earlier tabs are scrolled back in
  // to fill any space after the last.
  if (PlacedInFull()) ScrollBackToFillLine();
  return true;
}

// No empty space after the last tab while tabs are scrolled out at the start.
void TqvCustomTabControl::ScrollBackToFillLine() {
  // Each step brings one more tab in at the start. The first step that no longer fits is undone,
  // and the row is placed again so that positions and FLastVisibleTab match the start that was
  // kept.
  while (FFirstVisibleTab > 0) {
    --FFirstVisibleTab;
    if (!PlacedInFull()) {
      ++FFirstVisibleTab;
      PlaceRow(0);
      return;
    }
  }
}

bool TqvCustomTabControl::PlaceRow(Integer ARow) {
  const Integer visible = FVisibleTabList->GetCount();
  Integer first, last;
  // A single line, or the only row of a multi-line control, runs from the scroll position to the
  // last visible tab. A control with several rows uses each row's filled bounds.
  if (FRowCount < 2) {
    first = FFirstVisibleTab;
    last = visible - 1;
  } else {
    first = FFilledRows[size_t(ARow)].First;
    last = FFilledRows[size_t(ARow)].Last;
  }
  // An empty range counts as fitting.
  if (first < 0 || first > last) return true;
  const Integer start = IsHorizontalPosition() ? FTabsArea.StartRect.Left : FTabsArea.StartRect.Top;
  // start and end are inclusive coordinates along the line. A reversed row is filled from end back
  // toward start.
  const Integer end = start + FTabsArea.LineLength - 1;
  const bool reversed = IsTabOrderReversed();
  const Integer direction = reversed ? -1 : 1;
  const Integer interval = GetTabsInterval(true);
  const TPoint minPart = FPainter->GetMinTabVisiblePart();
  const Integer minVisible = FRotate ? minPart.Y : minPart.X;
  auto inside = [&](Integer p) { return p >= start && p <= end; };

  Integer p = reversed ? end : start;
  bool fits = true, complete = false;
  for (Integer i = first; i <= last; ++i) {
    TqvTab* tab = FVisibleTabList->GetTab(i);
    // far is the tab's last pixel in the row's direction. The stored position keeps the lower of
    // the two ends, so it is the tab's left or top edge either way. X holds the place along the
    // line and Y the place across it, which CalculateRowPositions fills.
    const Integer far = p + (tab->GetNormalLength() - 1) * direction;
    tab->SetPosition({std::min(p, far), tab->GetPosition().Y});
    complete = inside(far);
    const Integer next = far + (interval + 1) * direction;
    // The row fits only if every tab shows at least its minimum visible part.
    fits = fits && inside(p + (minVisible - 1) * direction);
    // The tab whose successor would start past the line is the last one visible. The row fits only
    // if that tab is also the range's last.
    if (!inside(next)) {
      FLastVisibleTab = i;
      FLastTabComplete = complete;
      return fits && i == last;
    }
    p = next;
  }
  // Only a single line updates FLastVisibleTab when the loop ends normally, since rows of a
  // multi-line control keep their filled bounds.
  if (FRowCount < 2) FLastVisibleTab = last;
  FLastTabComplete = complete;
  return fits;
}

void TqvCustomTabControl::CalculateRowExtent() {
  // Unrotated rows are as deep as the measured tab height. Rotated rows are as deep as the widest
  // placed tab, capped by FMaxRotatedTabWidth when that is at least 1.
  if (!FRotate) {
    FRowExtent = FTabs->GetMeasuredTabHeight();
    return;
  }
  Integer first, last, extent = 0;
  GetPlacedTabRange(first, last);
  for (Integer i = first; first != -1 && i <= last; ++i)
    extent = std::max(extent, FVisibleTabList->GetTab(i)->GetNormalWidth());
  if (FMaxRotatedTabWidth >= 1) extent = std::min(extent, FMaxRotatedTabWidth);
  FRowExtent = extent;
}

void TqvCustomTabControl::RotateRows() {
  const bool topToBottom = FOptions & pcoBit(pcoTopToBottomText);
  const bool rotatedBottomToTop = FRotate && !topToBottom;
  const bool unrotatedTopToBottom = !FRotate && topToBottom;
  bool reversed = false;
  // Chooses whether the filled row order is inverted into display rows, before the active-row and
  // bottom/right adjustments below.
  switch (FTabPosition) {
    case tpTop: reversed = rotatedBottomToTop; break;
    case tpBottom: reversed = !rotatedBottomToTop; break;
    case tpLeft: reversed = unrotatedTopToBottom; break;
    case tpRight: reversed = !unrotatedTopToBottom; break;
  }
  const Integer visible = FVisibleTabList->GetCount();
  for (Integer i = 0; i < visible; ++i) {
    TqvTab* tab = FVisibleTabList->GetTab(i);
    tab->SetDisplayRow(reversed ? FRowCount - tab->GetRow() - 1 : tab->GetRow());
  }
  // before counts the rows placed before the page; by default all rows are.
  Integer before = FRowCount;
  if (FActiveVisibleIndex >= 0 && FActiveVisibleIndex < visible && GetActiveRowMoves()) {
    const Integer active = FRowCount == 0 ? 0 : FVisibleTabList->GetTab(FActiveVisibleIndex)->GetDisplayRow();
    if (FScrollOpposite) {
      // With scroll opposite, the rows after the active one move to the far side of the page, and
      // the active row becomes the last row before it.
      before = active + 1;
    } else if (FRowCount > 0) {
      for (Integer i = 0; i < visible; ++i) {
        TqvTab* tab = FVisibleTabList->GetTab(i);
        // The rows rotate so the active row becomes row FRowCount - 1, the one next to the page.
        // With 3 rows and the active one in row 0, rows 0, 1, 2 become 2, 0, 1.
        tab->SetDisplayRow((tab->GetDisplayRow() + FRowCount - active - 1) % FRowCount);
      }
    }
  }
  FRowsBeforePage = before;
  // For bottom and right positions the page lies before the tabs, so both the display rows and the
  // count before the page are mirrored.
  if (FTabPosition == tpBottom || FTabPosition == tpRight) {
    for (Integer i = 0; i < visible; ++i) {
      TqvTab* tab = FVisibleTabList->GetTab(i);
      tab->SetDisplayRow(FRowCount - tab->GetDisplayRow() - 1);
    }
    FRowsBeforePage = FRowCount - FRowsBeforePage;
  }
  CalculateRowPositions();
}

void TqvCustomTabControl::CalculateRowPositions() {
  const bool horizontal = IsHorizontalPosition();
  const TRect& start = FTabsArea.StartRect;
  const TRect& bounds = FTabsArea.Bounds;
  const Integer extent = FRowExtent, interval = GetTabsInterval(false);
  const Integer nearEdge = horizontal ? start.Top : start.Left;
  const Integer farEdge = horizontal ? start.Bottom : start.Right;
  const Integer lo = horizontal ? bounds.Top : bounds.Left;
  const Integer hi = horizontal ? bounds.Bottom : bounds.Right;
  const Integer before = FRowsBeforePage;

  Integer first, last;
  GetPlacedTabRange(first, last);
  for (Integer i = first; first != -1 && i <= last; ++i) {
    TqvTab* tab = FVisibleTabList->GetTab(i);
    const Integer r = tab->GetDisplayRow();
    // Rows before the page stack from the near edge: with extent 20, interval 3 and near edge 0,
    // rows 0 and 1 start at 0 and 23. Rows after the page stack so the last one ends at the far
    // edge: with far edge 200 and three rows after, they start at 134, 157 and 180.
    const Integer across = r < before ? r * (extent + interval) + nearEdge
                                      : farEdge - (FRowCount - r) * extent - (FRowCount - r - 1) * interval;
    tab->SetPosition({tab->GetPosition().X, across});
  }
  // The before band ends where its last row ends, plus the area's adjustment, and never past the
  // bounds. The after band likewise starts where its first row starts.
  Integer beforeHi = std::min(hi, (extent + interval) * before + nearEdge + FTabsArea.BeforeBandAdjust - interval);
  Integer afterLo =
      std::max(lo, farEdge - (FRowCount - before) * (extent + interval) + interval + FTabsArea.AfterBandAdjust);
  // When rows lie on both sides of the page, the two bands are kept BandGap apart within the
  // bounds. For top or left tabs the after band is pushed out; otherwise the before band is pulled
  // in.
  if (before > 0 && before < FRowCount) {
    if (FTabPosition == tpTop || FTabPosition == tpLeft)
      afterLo = std::max(afterLo, std::min(beforeHi + FTabsArea.BandGap, hi));
    else
      beforeHi = std::min(beforeHi, std::max(afterLo - FTabsArea.BandGap, lo));
  }
  if (horizontal) {
    FBeforeBand.Top = lo;
    FBeforeBand.Bottom = beforeHi;
    FAfterBand.Top = afterLo;
    FAfterBand.Bottom = hi;
  } else {
    FBeforeBand.Left = lo;
    FBeforeBand.Right = beforeHi;
    FAfterBand.Left = afterLo;
    FAfterBand.Right = hi;
  }
  // The painter's corrections follow the active tab.
  for (Integer i = first; first != -1 && i <= last; ++i) FVisibleTabList->GetTab(i)->SetCorrection(FPainter->GetTabCorrection(i));
}

void TqvCustomTabControl::MakeTabVisible(Integer VisibleIndex) {
  // Indexes outside the visible tabs are ignored. Only FFirstVisibleTab changes here; no tab is
  // placed.
  if (VisibleIndex < 0 || VisibleIndex >= FVisibleTabList->GetCount()) return;
  // A tab before the line becomes the first one shown.
  if (VisibleIndex < FFirstVisibleTab) {
    FFirstVisibleTab = VisibleIndex;
    return;
  }
  // A tab already shown in full needs no scrolling.
  if (VisibleIndex < FLastVisibleTab || (VisibleIndex == FLastVisibleTab && FLastTabComplete)) return;
  FFirstVisibleTab = VisibleIndex;
  const TqvPCTabsArea area = FPainter->CalculateTabsArea(FNavigatorButtons);
  if (area.LineLength <= 0) return;
  const Integer interval = GetTabsInterval(true);
  Integer sum = FVisibleTabList->GetTab(VisibleIndex)->GetNormalLength() + interval;
  while (sum < area.LineLength && FFirstVisibleTab > 0) {
    --FFirstVisibleTab;
    sum += FVisibleTabList->GetTab(FFirstVisibleTab)->GetNormalLength() + interval;
    if (sum > area.LineLength) {
      ++FFirstVisibleTab;
      break;
    }
  }
}
