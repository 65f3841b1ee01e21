// The table view's group-by box, filter box and indicator column, and what the layout object
// answers about the point under the mouse.
#include <algorithm>

#include "grid/qvGridTableCustomizationForm.h"
#include "grid/qvGridTableView.h"
#include "platform/rtl/SysUtils.h"

// Lays out and hit-tests the table view's parts around the rows: the group-by box with its cascade
// of grouped column cells, the filter box with its row of buttons, and the indicator column with
// its header, row and footer cells. Each part takes its visibility, style and text from the grid
// view's options, styles, filtering or data controller, computes a height, then its item
// positions, and answers a hit test by asking its items first before falling back to a hit test
// for the part itself. TqvGridTableViewInfo::GetHitTest chains these in order: customization form,
// indicator, each part with nonzero height, then the inherited test.
QJ_IMPLEMENT_CLASS(TqvGridGroupByBoxColumnHeaderViewInfo)
QJ_IMPLEMENT_CLASS(TqvCustomGridIndicatorItemViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridIndicatorHeaderItemViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridIndicatorRowItemViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridIndicatorFooterItemViewInfo)
QJ_IMPLEMENT_CLASS(TqvCustomGridIndicatorItemPainter)
QJ_IMPLEMENT_CLASS(TqvGridGroupByBoxViewInfo)
QJ_IMPLEMENT_CLASS(TqvCustomGridFilterButtonViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridFilterCloseButtonViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridFilterActivateButtonViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridFilterCustomizeButtonViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridFilterButtonsViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridFilterViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridIndicatorViewInfo)

const TResourceString sqvGridGroupByBoxCaption{64565, "Drag a column header here to group by that column"};
const TResourceString sqvGridFilterIsEmpty{64566, "<Filter is Empty>"};
const TResourceString sqvGridFilterCustomizeButtonCaption{64567, "Customize..."};

namespace {

// Text height + this: the margins of a text line in a part.
constexpr Integer PartTextLineMargin = 4;

// Makes a hit test of class T at P and fills it from the layout object; used when a point lies in
// a part but over none of its items.
template <class T>
TOwned<TqvCustomGridHitTest> MakePartHitTest(TqvGridTableViewInfo* AViewInfo, TPoint P) {
  TOwned<TqvCustomGridHitTest> hitTest = TqvCustomGridHitTest::Make(&T::StaticClass(), P);
  AViewInfo->InitHitTest(hitTest.get());
  return hitTest;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Group-by box

bool TqvGridGroupByBoxViewInfo::GetVisible() { return GetViewInfo()->GetGridView()->GetOptionsView()->GetGroupByBox(); }

// The box holds one cell per grouped column, in the view's grouping order.
Integer TqvGridGroupByBoxViewInfo::GetCount() { return GetViewInfo()->GetGridView()->GetGroupedColumnCount(); }

TqvGridColumn* TqvGridGroupByBoxViewInfo::GetColumn(Integer AIndex) {
  return GetViewInfo()->GetGridView()->GetGroupedColumn(AIndex);
}

// A column gets its header style, and null gets the box's own style.
void TqvGridGroupByBoxViewInfo::GetViewParams(TqvGridColumn* AColumn, TqvViewParams& AParams) {
  TqvGridTableViewStyles* styles = GetViewInfo()->GetGridView()->GetStyles();
  if (AColumn)
    styles->GetHeaderParams(AColumn, AParams);
  else
    styles->GetViewParams(TqvGridTableViewStyles::vsGroupByBox, nullptr, nullptr, AParams);
}

// A column without a cell in the box measures 0.
Integer TqvGridGroupByBoxViewInfo::GetColumnWidth(TqvGridColumn* AColumn) {
  TqvGridColumnHeaderViewInfo* cell = FindItem(AColumn);
  return cell ? cell->CalculateNeededWidth() : 0;
}

Integer TqvGridGroupByBoxViewInfo::CalculateCascadeHeight(Integer AItemHeight, Integer ACount) {
  // Cells step down by half the item height, so n cells need n + 1 half steps, plus the pixel the
  // halving drops for odd heights and the band margin. E.g. height 21 and two cells: 10 * 3 + 1 =
  // 31, plus BandMargin.
  return AItemHeight / 2 * (ACount + 1) + AItemHeight % 2 + BandMargin;
}

Integer TqvGridGroupByBoxViewInfo::CalculateHeight() {
  // With no grouped columns the box shows one line of caption text, so its height comes from that
  // line.
  if (GetCount() != 0) return CalculateCascadeHeight(GetItemHeight(), GetCount());
  TqvViewParams params;
  GetViewParams(nullptr, params);
  return GetViewInfo()->GetTextLineHeight(params.Font) + PartTextLineMargin + TextMargin + BandMargin;
}

void TqvGridGroupByBoxViewInfo::CalculateItems() {
  // Cells run left to right and step down, each starting CellsSpacing past the previous cell's
  // right edge and GetCascadeStep lower.
  Integer x = GetBounds().Left + CellsLeftOffset;
  Integer y = GetBounds().Top + CellsTopOffset;
  for (Integer i = 0; i < GetCount(); ++i) {
    TqvGridColumnHeaderViewInfo* cell = GetItem(i);
    cell->Calculate(x, y, -1, GetItemHeight());
    x = cell->GetBounds().Right + CellsSpacing;
    y += GetCascadeStep();
  }
}

String TqvGridGroupByBoxViewInfo::GetText() {
  // The caption shows only while nothing is grouped; otherwise the text is empty and the painter
  // draws none.
  return GetCount() == 0 ? GetLocalizedResourceString(&sqvGridGroupByBoxCaption) : String();
}

TRect TqvGridGroupByBoxViewInfo::GetTextBounds() {
  TRect r = GetBounds();
  r.Left += TextLeftOffset;
  return r;
}

TOwned<TqvCustomGridHitTest> TqvGridGroupByBoxViewInfo::GetHitTest(TPoint P) {
  // Cells are asked first, so a point on a cell hits that column and any other point in the box
  // hits the box; null internal items are skipped.
  if (GetHeight() == 0 || !GetBounds().Contains(P)) return nullptr;
  for (Integer i = 0; i < GetCount(); ++i)
    if (TqvGridColumnHeaderViewInfo* cell = GetInternalItem(i))
      if (TOwned<TqvCustomGridHitTest> hitTest = cell->GetHitTest(P)) return hitTest;
  return MakePartHitTest<TqvGridGroupByBoxHitTest>(GetViewInfo(), P);
}

TBitmap* TqvGridGroupByBoxViewInfo::GetBackgroundBitmap() {
  return GetViewInfo()->GetGridView()->GetBackgroundBitmaps()->GetBitmap(TqvGridTableBackgroundBitmaps::bbGroupByBox);
}

// ---------------------------------------------------------------------------------------------
// Filter box buttons

TqvCustomGridFilterButtonViewInfo::TqvCustomGridFilterButtonViewInfo(TqvGridFilterViewInfo* AFilterBox)
    : TqvCustomGridViewCellViewInfo(AFilterBox->GetViewInfo()), FFilterBox(AFilterBox) {}

// Hidden while the filter is empty.
bool TqvCustomGridFilterButtonViewInfo::GetVisible() { return !FFilterBox->GetFilter()->IsEmpty(); }

TqvGridCellPainterClass TqvGridFilterCloseButtonViewInfo::GetPainterClass() {
  return &TqvGridFilterCloseButtonPainter::StaticClass();
}

TqvGridCellPainterClass TqvGridFilterActivateButtonViewInfo::GetPainterClass() {
  return &TqvGridFilterActivateButtonPainter::StaticClass();
}

TqvGridCellPainterClass TqvGridFilterCustomizeButtonViewInfo::GetPainterClass() {
  return &TqvGridFilterCustomizeButtonPainter::StaticClass();
}

TSize TqvGridFilterCloseButtonViewInfo::GetSize() {
  return GetFilterBox()->GetViewInfo()->GetLookAndFeelPainter()->GetFilterCloseButtonExtent();
}

void TqvGridFilterCloseButtonViewInfo::Click() { GetFilterBox()->GetFilter()->Clear(); }

TSize TqvGridFilterActivateButtonViewInfo::GetSize() {
  return GetFilterBox()->GetViewInfo()->GetLookAndFeelPainter()->GetFilterActivateButtonExtent();
}

void TqvGridFilterActivateButtonViewInfo::Click() {
  // Each click flips the filter's active flag.
  TqvDataFilterCriteria* filter = GetFilterBox()->GetFilter();
  filter->SetActive(!filter->GetActive());
}

bool TqvGridFilterCustomizeButtonViewInfo::GetVisible() {
  // Shown whenever the view's filtering allows the customize dialog, even with an empty filter.
  return GetFilterBox()->GetViewInfo()->GetGridView()->GetFiltering()->GetCustomizeDialog();
}

String TqvGridFilterCustomizeButtonViewInfo::GetText() { return GetLocalizedResourceString(&sqvGridFilterCustomizeButtonCaption); }

TSize TqvGridFilterCustomizeButtonViewInfo::GetSize() {
  TqvGridTableViewInfo* viewInfo = GetFilterBox()->GetViewInfo();
  TqvLookAndFeelPainterClass painter = viewInfo->GetLookAndFeelPainter();
  TqvViewParams params;
  GetFilterBox()->GetViewParams(params);
  // Measuring sets the filter box font on the layout object's canvas, the same font the button
  // painter uses.
  TqvCanvas* canvas = viewInfo->GetCanvas();
  if (params.Font) canvas->SetFont(params.Font);
  // Width and height get the same frame: two borders, the line margin and two text margins. E.g.
  // border 2 and text margin 3 give 4 + 4 + 6 = 14, added to the text width and to the font
  // height.
  const Integer frame = 2 * painter->GetButtonBorderWidth() + PartTextLineMargin + 2 * painter->GetButtonTextMargin();
  return {canvas->TextWidth(GetText()) + frame, canvas->FontHeight(params.Font) + frame};
}

void TqvGridFilterCustomizeButtonViewInfo::Click() {
  GetFilterBox()->GetViewInfo()->GetGridView()->GetFiltering()->RunCustomizeDialog(nullptr);
}

TqvGridFilterButtonsViewInfo::TqvGridFilterButtonsViewInfo(TqvGridFilterViewInfo* AFilterBox)
    : FFilterBox(AFilterBox) {}

void TqvGridFilterButtonsViewInfo::AddItems() {
  // Order counts for layout: buttons on each side are placed in this order, working inwards from
  // that side's edge.
  FItems.emplace_back(TqvGridFilterCloseButtonViewInfo::StaticClass().Create(FFilterBox));
  FItems.emplace_back(TqvGridFilterActivateButtonViewInfo::StaticClass().Create(FFilterBox));
  FItems.emplace_back(TqvGridFilterCustomizeButtonViewInfo::StaticClass().Create(FFilterBox));
}

// Left-aligned buttons fill from the left and right-aligned ones from the right, each
// ButtonsOffset from the edge and from its neighbour; hidden buttons take no space.
void TqvGridFilterButtonsViewInfo::Calculate(const TRect& AArea) {
  Integer left = AArea.Left + ButtonsOffset;
  Integer right = AArea.Right - ButtonsOffset;
  for (auto& button : FItems) {
    if (!button->GetVisible()) continue;
    const TSize size = button->GetSize();
    // Halves the summed edges to center the button vertically: area 100 to 130 and height 20 give
    // 210 / 2 = 105, so the button spans 105 to 125.
    const Integer top = MulDiv(AArea.Top + AArea.Bottom - size.cy, 1, 2);
    if (button->IsRightAligned()) {
      button->Calculate(right - size.cx, top, size.cx, size.cy);
      right -= size.cx + ButtonsOffset;
    } else {
      button->Calculate(left, top, size.cx, size.cy);
      left += size.cx + ButtonsOffset;
    }
  }
}

TqvCustomGridFilterButtonViewInfo* TqvGridFilterButtonsViewInfo::GetButtonAt(TPoint P) {
  for (auto& button : FItems)
    if (button->GetVisible() && button->GetBounds().Contains(P)) return button.get();
  return nullptr;
}

Integer TqvGridFilterButtonsViewInfo::GetSideWidth(bool ARight) {
  Integer width = 0;
  for (auto& button : FItems)
    if (button->GetVisible() && button->IsRightAligned() == ARight) width += button->GetSize().cx + ButtonsOffset;
  // Each visible button on that side adds its width plus one offset, and one more offset is added
  // for the edge. E.g. buttons 16 and 20 wide give 36 plus three offsets; no button gives 0.
  return width == 0 ? 0 : width + ButtonsOffset;
}

Integer TqvGridFilterButtonsViewInfo::GetMaxHeight() {
  Integer height = 0;
  for (auto& button : FItems)
    if (button->GetVisible()) height = std::max(height, button->GetSize().cy);
  // 0 when no button is visible, which CalculateHeight reads as having no buttons.
  return height;
}

// ---------------------------------------------------------------------------------------------
// Filter box

void TqvGridFilterViewInfo::AfterConstruction() {
  inherited::AfterConstruction();
  // Created here rather than in a constructor, so a call to GetButtonsViewInfoClass reaches any
  // override.
  FButtons.reset(GetButtonsViewInfoClass()->Create(this));
  FButtons->AddItems();
}

TqvGridFilterButtonsViewInfoClass TqvGridFilterViewInfo::GetButtonsViewInfoClass() {
  return &TqvGridFilterButtonsViewInfo::StaticClass();
}

TqvDataFilterCriteria* TqvGridFilterViewInfo::GetFilter() const { return GetViewInfo()->GetDataController()->GetFilter(); }

bool TqvGridFilterViewInfo::GetVisible() {
  // fvNever and any value not listed give false.
  switch (GetViewInfo()->GetGridView()->GetFiltering()->GetVisible()) {
    case fvAlways:
      return true;
    case fvNonEmpty:
      return !GetFilter()->IsEmpty();
    case fvNever:
      break;
  }
  return false;
}

void TqvGridFilterViewInfo::GetViewParams(TqvViewParams& AParams) {
  GetViewInfo()->GetGridView()->GetStyles()->GetViewParams(TqvGridTableViewStyles::vsFilterBox, nullptr, nullptr,
                                                            AParams);
}

String TqvGridFilterViewInfo::GetText() {
  const String caption = GetFilter()->GetFilterCaption();
  return caption.empty() ? GetLocalizedResourceString(&sqvGridFilterIsEmpty) : caption;
}

Integer TqvGridFilterViewInfo::CalculateHeight() {
  TqvViewParams params;
  GetViewParams(params);
  const Integer text = GetViewInfo()->GetTextLineHeight(params.Font) + PartTextLineMargin + TextMargin;
  const Integer buttons = FButtons->GetMaxHeight();
  // The larger of the text line and the tallest button plus ButtonsMargin; with no visible button
  // only the text counts.
  return std::max(text, buttons == 0 ? 0 : buttons + ButtonsMargin);
}

void TqvGridFilterViewInfo::Calculate() {
  FButtons->Calculate(GetButtonsArea());
  FTextAreaBounds = GetBounds();
  FTextAreaBounds.Left += FButtons->GetSideWidth(false) + TextAreaIndent;
  // The text area is the bounds less each side's buttons and an indent, so the caption cannot run
  // under a button.
  FTextAreaBounds.Right -= FButtons->GetSideWidth(true) + TextAreaIndent;
}

TOwned<TqvCustomGridHitTest> TqvGridFilterViewInfo::GetHitTest(TPoint P) {
  if (!GetBounds().Contains(P)) return nullptr;
  // A visible button under P takes the hit; anywhere else in the box hits the filter box.
  if (TqvCustomGridFilterButtonViewInfo* button = FButtons->GetButtonAt(P)) return button->GetHitTest(P);
  return MakePartHitTest<TqvGridFilterHitTest>(GetViewInfo(), P);
}

// ---------------------------------------------------------------------------------------------
// Indicator

bool TqvGridIndicatorViewInfo::GetVisible() { return FViewInfo->GetGridView()->GetOptionsView()->GetIndicator(); }

Integer TqvGridIndicatorViewInfo::GetWidth() { return FViewInfo->GetIndicatorWidth(); }

void TqvGridIndicatorViewInfo::Calculate(Integer ALeft, Integer ATop) {
  TqvGridHeaderViewInfo* header = FViewInfo->GetHeaderViewInfo();
  TqvGridFooterViewInfo* footer = FViewInfo->GetFooterViewInfo();
  const Integer headerHeight = header ? header->GetHeight() : 0;
  const Integer footerHeight = footer ? footer->GetHeight() : 0;
  // The column spans header, client and footer heights; a missing header or footer counts as 0.
  FBounds = Bounds(ALeft, ATop, GetWidth(), headerHeight + FViewInfo->GetClientHeight() + footerHeight);
  FHeaderItemBounds = headerHeight != 0 ? Bounds(ALeft, ATop, GetWidth(), headerHeight) : TRect();
  // E.g. bounds ending at 400 and a footer 24 high give a footer cell from 376 to 400; an absent
  // or zero-height band gives an empty rectangle.
  FFooterItemBounds = footerHeight != 0 ? Rect(ALeft, FBounds.Bottom - footerHeight, FBounds.Right, FBounds.Bottom)
                                        : TRect();
}

std::vector<TqvCustomGridRowViewInfo*> TqvGridIndicatorViewInfo::GetRows() {
  std::vector<TqvCustomGridRowViewInfo*> rows;
  TqvGridRowsViewInfo* rowsViewInfo = FViewInfo->GetRowsViewInfo();
  if (!rowsViewInfo) return rows;
  // The new-item row comes first, then each visible made item that is a row; other items are
  // skipped.
  if (TqvGridNewItemRowViewInfo* newItemRow = rowsViewInfo->GetNewItemRowViewInfo()) rows.push_back(newItemRow);
  for (Integer i = 0; i < rowsViewInfo->GetVisibleCount(); ++i)
    if (auto* row = dynamic_cast<TqvCustomGridRowViewInfo*>(rowsViewInfo->GetMadeItem(i))) rows.push_back(row);
  return rows;
}

TRect TqvGridIndicatorViewInfo::GetRowItemBounds(TqvCustomGridRowViewInfo* ARow) {
  // Empty when the indicator is hidden or no row is given; AddRowIndicatorItem then makes no cell
  // and hit tests skip the row.
  if (!GetVisible() || !ARow) return TRect();
  return Rect(FBounds.Left, ARow->GetBounds().Top, FBounds.Right, ARow->GetBounds().Bottom);
}

TRect TqvGridIndicatorViewInfo::GetRowItemBounds(TqvCustomGridRecord* ARecord) {
  // A record shown in none of the listed rows gives an empty rectangle.
  for (TqvCustomGridRowViewInfo* row : GetRows())
    if (row->GetGridRecord() == ARecord) return GetRowItemBounds(row);
  return TRect();
}

TRect TqvGridIndicatorViewInfo::GetRowSizingEdgeBounds(TqvCustomGridRowViewInfo* ARow) {
  const Integer bottom = ARow->GetBounds().Bottom;
  // The edge straddles the row's bottom: bottom 200 and a half height of 3 give 197 to 203,
  // reaching into the next row.
  return Rect(FBounds.Left, bottom - SizingEdgeHalfHeight, FBounds.Right, bottom + SizingEdgeHalfHeight);
}

TOwned<TqvCustomGridIndicatorItemViewInfo> TqvGridIndicatorViewInfo::AddRowIndicatorItem(TqvCustomGridRowViewInfo* ARow) {
  const TRect r = GetRowItemBounds(ARow);
  if (r.IsEmpty()) return nullptr;
  TOwned<TqvCustomGridIndicatorItemViewInfo> item(TqvGridIndicatorRowItemViewInfo::StaticClass().Create(this, ipRow, ARow));
  item->Calculate(r.Left, r.Top, r.Width(), r.Height());
  return item;
}

TqvIndicatorKind TqvGridIndicatorViewInfo::GetRowIndicatorKind(TqvCustomGridRowViewInfo* ARow) {
  TqvCustomGridRecord* record = ARow->GetGridRecord();
  // Checks run in order: no record, new item, editing (insert or edit by the data controller's
  // state), then focus and multi-selection.
  if (!record) return indNone;
  if (record->IsNewItemRecord()) return indInsert;
  if (record->IsEditing())
    return (FViewInfo->GetDataController()->GetEditState() & dceInsert) ? indInsert : indEdit;
  // Selection counts only with multi-select on: focused and selected gives indMultiArrow, focused
  // alone indArrow, selected alone indMultiDot, neither indNone.
  const bool multiSelected = FViewInfo->GetGridView()->GetOptionsSelection()->GetMultiSelect() && record->GetSelected();
  if (record->GetFocused()) return multiSelected ? indMultiArrow : indArrow;
  return multiSelected ? indMultiDot : indNone;
}

// A row's sizing edge reaches into the next row's cell, so the edges are asked first.
TOwned<TqvCustomGridHitTest> TqvGridIndicatorViewInfo::GetHitTest(TPoint P) {
  if (!GetVisible() || !FBounds.Contains(P)) return nullptr;
  const std::vector<TqvCustomGridRowViewInfo*> rows = GetRows();
  auto makeRowHitTest = [this, P](TqvGridHitTestClass AClass, TqvCustomGridRowViewInfo* ARow) {
    TOwned<TqvCustomGridHitTest> hitTest = TqvCustomGridHitTest::Make(AClass, P);
    FViewInfo->InitHitTest(hitTest.get());
    hitTest->SetViewInfo(ARow);
    static_cast<TqvGridRecordHitTest*>(hitTest.get())->SetGridRecord(ARow->GetGridRecord());
    return hitTest;
  };
  for (TqvCustomGridRowViewInfo* row : rows)
    if (row->CanSize() && GetRowSizingEdgeBounds(row).Contains(P))
      return makeRowHitTest(&TqvGridRowSizingEdgeHitTest::StaticClass(), row);
  // The row cells come after the edges; a point in the column over no row hits the indicator
  // itself.
  for (TqvCustomGridRowViewInfo* row : rows)
    if (GetRowItemBounds(row).Contains(P)) return makeRowHitTest(&TqvGridRowIndicatorHitTest::StaticClass(), row);
  return MakePartHitTest<TqvGridIndicatorHitTest>(FViewInfo, P);
}

// ---------------------------------------------------------------------------------------------
// Indicator cells

TqvCustomGridIndicatorItemViewInfo::TqvCustomGridIndicatorItemViewInfo(TqvGridIndicatorViewInfo* AIndicator,
                                                                       TqvGridIndicatorItemPlace APlace,
                                                                       TqvCustomGridRowViewInfo* ARow)
    : TqvCustomGridViewCellViewInfo(AIndicator->GetViewInfo()), FIndicator(AIndicator), FPlace(APlace), FRow(ARow) {}

TqvGridHitTestClass TqvCustomGridIndicatorItemViewInfo::GetHitTestClass() {
  return &TqvGridIndicatorHitTest::StaticClass();
}

// Every indicator cell takes the view's indicator style.
void TqvCustomGridIndicatorItemViewInfo::GetViewParams(TqvViewParams& AParams) {
  FIndicator->GetViewInfo()->GetGridView()->GetStyles()->GetViewParams(TqvGridTableViewStyles::vsIndicator, nullptr,
                                                                        nullptr, AParams);
}

bool TqvCustomGridIndicatorItemViewInfo::HasCustomDraw() {
  return FIndicator->GetViewInfo()->GetGridView()->HasCustomDrawIndicatorCell();
}

bool TqvCustomGridIndicatorItemViewInfo::CustomDraw(TqvCanvas* ACanvas) {
  bool done = false;
  // The result is whatever the handler leaves in done, which starts false.
  FIndicator->GetViewInfo()->GetGridView()->DoCustomDrawIndicatorCell(ACanvas, this, done);
  return done;
}

TqvGridCellPainterClass TqvGridIndicatorHeaderItemViewInfo::GetPainterClass() {
  return &TqvGridIndicatorHeaderItemPainter::StaticClass();
}

TqvGridCellPainterClass TqvGridIndicatorRowItemViewInfo::GetPainterClass() {
  return &TqvGridIndicatorRowItemPainter::StaticClass();
}

TqvIndicatorKind TqvGridIndicatorRowItemViewInfo::GetIndicatorKind() {
  // The kind is worked out from this cell's row on every call.
  return GetIndicator()->GetRowIndicatorKind(GetRow());
}

TRect TqvGridIndicatorRowItemViewInfo::GetSizingEdgeBounds() {
  return GetIndicator()->GetRowSizingEdgeBounds(GetRow());
}

TqvGridCellPainterClass TqvGridIndicatorFooterItemViewInfo::GetPainterClass() {
  return &TqvGridIndicatorFooterItemPainter::StaticClass();
}

// ---------------------------------------------------------------------------------------------
// Part backgrounds

bool TqvCustomGridPartViewInfo::DoCustomDrawBackground(TqvCanvas* ACanvas) {
  TqvGridTableView* view = FViewInfo->GetGridView();
  // With no handler, nothing is called and the caller fills the background itself.
  if (!view->HasCustomDrawPartBackground()) return false;
  bool done = false;
  view->DoCustomDrawPartBackground(ACanvas, this, done);
  return done;
}

// ---------------------------------------------------------------------------------------------
// The layout object's hit test

// Over the customization form first: it may stand over the site.
TOwned<TqvCustomGridHitTest> TqvGridTableViewInfo::GetHitTest(TPoint P) {
  if (TqvGridTableCustomizationForm* form = GetGridView()->GetController()->GetCustomizationForm()) {
    // The form's bounds are in screen coordinates, so P is converted from the site's client
    // coordinates first.
    if (form->GetVisible() && form->GetBoundsRect().Contains(GetSite()->ClientToScreen(P))) {
      TOwned<TqvCustomGridHitTest> hitTest = TqvCustomGridHitTest::Make<TqvGridCustomozationFormHitTest>(P);
      InitHitTest(hitTest.get());
      return hitTest;
    }
  }
  if (GetBounds().Contains(P)) {
    // The indicator is asked before the parts, and parts with zero height are skipped.
    if (FIndicator)
      if (TOwned<TqvCustomGridHitTest> hitTest = FIndicator->GetHitTest(P)) return hitTest;
    for (auto& part : FParts)
      if (part->GetHeight() != 0)
        if (TOwned<TqvCustomGridHitTest> hitTest = part->GetHitTest(P)) return hitTest;
  }
  // Points outside the bounds, or inside but over no part, go to the inherited hit test.
  return inherited::GetHitTest(P);
}
