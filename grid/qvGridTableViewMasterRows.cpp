// What master rows ask of the table view: the rest of the rows area under a row, the view's own
// measures when it is the detail of a master row, and the controller's rules for a last detail
// that does not show all of its data.
#include "grid/qvGridMasterRows.h"

#include <algorithm>

#include "grid/qvGridLevel.h"

// ---------------------------------------------------------------------------------------------
// Rows and layout object

Integer TqvGridRowsViewInfo::GetRowMaxHeight(Integer ARowTop) {
  // This is the room left under a row's top in the rows area, never negative.
  return std::max<Integer>(0, GetRowsAreaBounds().Bottom - ARowTop);
}

Integer TqvGridTableViewInfo::GetLevelIndentsWidth() {
  TqvGridTableView* view = GetGridView();
  // One level indent is counted per grouped column, plus one when detail levels are visible. For
  // example, 2 grouped columns with details and an indent of 16 give 48.
  return (view->GetGroupedColumnCount() + (view->HasVisibleDetailLevels() ? 1 : 0)) * GetLevelIndent();
}

void TqvGridTableViewInfo::GetHeight(Integer AMaxHeight, Integer& AHeight, bool& AFullyVisible) {
  TqvGridSite* site = GetSite();
  // The view is laid out at the parked left at the site's width within AMaxHeight, and the results
  // are read from that layout.
  MainCalculate(Bounds(qvGridSiteParkedLeft, 0, site->GetWidth(), std::max<Integer>(0, AMaxHeight)));
  TqvGridRowsViewInfo* rows = GetRowsViewInfo();
  const Integer recordCount = GetGridView()->GetViewData()->GetRecordCount();
  TqvCustomGridRecordViewInfo* last = rows->GetVisibleCount() > 0 ? rows->GetMadeItem(rows->GetVisibleCount() - 1) : nullptr;
  if (recordCount == 0 || !last) {
    // No room for a single row of the records there are: that is not all of the data.
    AHeight = GetNonRecordsAreaHeight() + rows->GetDataRowHeight();
    AFullyVisible = recordCount == 0;
  } else {
    // The last visible row's bottom plus the bottom parts give the height.
    AHeight = last->GetBounds().Bottom + GetBottomPartsHeight();
    TqvCustomGridTableController* controller = GetController();
    // All data is fully visible only if the fully visible rows from the top index reach the record
    // count and the controller also reports the data as fully visible.
    AFullyVisible = controller->GetTopRecordIndex() + rows->GetFullyVisibleCount() >= recordCount &&
                    controller->IsDataFullyVisible();
  }
  inherited::GetHeight(AMaxHeight, AHeight, AFullyVisible);
}

void TqvGridTableViewInfo::AfterCalculating() {
  inherited::AfterCalculating();
  // Only a real layout of a view showing details goes on to update detail views.
  if (IsInternal() || IsMeasuring()) return;
  TqvGridTableView* view = GetGridView();
  TqvGridLevel* level = view->GetLevel();
  if (!level || !view->HasVisibleDetailLevels()) return;
  TqvGridSite* site = GetSite();
  for (Integer i = 0; i < level->GetCount(); ++i) {
    TqvCustomGridView* pattern = level->GetItem(i)->GetGridView();
    for (Integer j = 0; pattern && j < pattern->GetCloneCount(); ++j) {
      TqvCustomGridView* detail = pattern->GetClone(j);
      // These are detail clones whose master is this view, that have a view info and are not yet
      // visible, and that sit unparked in this view's site. They are told to update their
      // visibility.
      if (detail->GetMasterGridView() != view || !detail->GetViewInfo() || detail->IsVisible()) continue;
      if (detail->GetSite()->GetParent() == site && !detail->GetSite()->IsParked())
        detail->GetViewInfo()->UpdateVisibility(true);
    }
  }
}

void TqvGridTableViewInfo::GetWidth(Integer AMaxWidth, Integer& AWidth) {
  // Auto width takes the site's client width; otherwise the indicator plus the data width is used.
  if (GetGridView()->GetOptionsView()->GetColumnAutoWidth())
    AWidth = GetSite()->GetClientWidth();
  else
    AWidth = GetIndicatorWidth() + GetDataWidth();
  inherited::GetWidth(AMaxWidth, AWidth);
}

// ---------------------------------------------------------------------------------------------
// Controller

bool TqvGridTableController::IsLastDetailPartlyVisible(bool AAlways) {
  if (!GetGridView()->HasVisibleDetailLevels()) return false;
  TqvGridRowsViewInfo* rows = GetViewInfo()->GetRowsViewInfo();
  if (!rows) return false;
  const Integer fully = rows->GetFullyVisibleCount();
  // Unless AAlways is set, one fully visible row is not enough.
  if (!AAlways && fully <= 1) return false;
  // This holds only when the view is scrolled to its last top index.
  if (GetTopRecordIndex() != inherited::GetScrollBarRecordCount() - fully) return false;
  const Integer visible = rows->GetVisibleCount();
  auto* last = visible > 0 ? dynamic_cast<TqvGridMasterDataRowViewInfo*>(rows->GetMadeItem(visible - 1)) : nullptr;
  if (!last || !last->IsDetailsSiteVisible()) return false;
  TqvGridDetailsSiteViewInfo* details = last->GetDetailsSiteViewInfo();
  if (!details->HasActiveGridView()) return false;
  TqvCustomGridController* detailController = details->GetActiveGridViewCached()->GetController();
  // The last visible row must be a master row showing details whose active view's controller
  // reports that not all of its data is visible.
  return detailController && !detailController->IsDataFullyVisible();
}

Integer TqvGridTableController::GetMaxTopRecordIndex() {
  // One more top index is allowed so the rest of the last detail can be scrolled into view.
  if (IsLastDetailPartlyVisible(false)) return GetTopRecordIndex() + 1;
  return inherited::GetMaxTopRecordIndex();
}

Integer TqvGridTableController::GetScrollBarRecordCount() {
  // The extra scroll position matches the one GetMaxTopRecordIndex allows.
  return inherited::GetScrollBarRecordCount() + (IsLastDetailPartlyVisible(false) ? 1 : 0);
}

bool TqvGridTableController::IsDataFullyVisible() {
  return inherited::IsDataFullyVisible() && !IsLastDetailPartlyVisible(false);
}

TOwned<TqvCustomGridDragOpenInfo> TqvGridTableController::GetDragOpenInfo(TqvCustomGridHitTest* AHitTest) {
  // Dragging over a details tab of a master data row opens that tab's level. A tab hit without a
  // master row or level gives nothing.
  if (auto* tab = As<TqvGridDetailsSiteTabHitTest>(AHitTest)) {
    auto* row = dynamic_cast<TqvGridMasterDataRow*>(tab->GetGridRecord());
    if (!row || !tab->GetLevel()) return nullptr;
    return MakeOwned<TqvGridDragOpenInfoMasterDataRowTab>(tab->GetLevel(), row);
  }
  return inherited::GetDragOpenInfo(AHitTest);
}
