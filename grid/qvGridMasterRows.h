// Master rows of the table view: a data row of a view whose level has visible children shows,
// under its cells, the details of its record (the active child view, with the level tabs), and
// a column on its left with the expand button.
//
// Map of this header:
//   TqvGridMasterTableViewInfoCacheItem, TqvGridTableViewInfoCache   the details' measures kept
//                                                                     between layouts
//   TqvGridDetailsSiteViewInfo                                        the details of one row
//   TqvGridExpandButtonCellViewInfo, TqvGridDetailsAreaViewInfo       the button column and the
//                                                                     cell under the data part
//   TqvGridMasterDataRowViewInfo                                      the row
//   the painters of the three
//   TqvGridDragOpenInfoMasterDataRowTab                               a drag resting on a tab
//
// Where the parts live: qvGridMasterRows.cpp; the table view's measuring for its master and
// the controller's rules for a partly visible last detail are the table view's (its map in
// grid/qvGridTableView.h).
#pragma once

#include "grid/qvGridDetailsSite.h"
#include "grid/qvGridTableView.h"

class TqvGridMasterDataRowViewInfo;

// ---------------------------------------------------------------------------------------------
// Layout cache

// The row's height and, once measured, the height, normal height, width and fully-visible state
// of its details. Forgetting them also makes the row's detail view measure itself anew.
class TqvGridMasterTableViewInfoCacheItem : public TqvCustomGridTableViewInfoCacheItem {
  QJ_CLASS(TqvGridMasterTableViewInfoCacheItem, TqvCustomGridTableViewInfoCacheItem)
 public:
  using TqvCustomGridTableViewInfoCacheItem::TqvCustomGridTableViewInfoCacheItem;
  void ResetValues(bool AKeepMaster) override;

  bool IsDetailsSiteHeightAssigned() const { return FHeightAssigned; }
  Integer GetDetailsSiteHeight() const { return FHeight; }
  bool GetDetailsSiteFullyVisible() const { return FFullyVisible; }
  void SetDetailsSiteHeight(Integer AValue, bool AFullyVisible);
  bool IsDetailsSiteNormalHeightAssigned() const { return FNormalHeightAssigned; }
  Integer GetDetailsSiteNormalHeight() const { return FNormalHeight; }
  void SetDetailsSiteNormalHeight(Integer AValue);
  bool IsDetailsSiteWidthAssigned() const { return FWidthAssigned; }
  Integer GetDetailsSiteWidth() const { return FWidth; }
  void SetDetailsSiteWidth(Integer AValue);

 private:
  Integer FHeight = 0;
  Integer FNormalHeight = 0;
  Integer FWidth = 0;
  bool FFullyVisible = true;
  bool FHeightAssigned = false;
  bool FNormalHeightAssigned = false;
  bool FWidthAssigned = false;
  bool FResetting = false;
};

// Master items while the view has visible detail levels, else the plain ones.
class TqvGridTableViewInfoCache : public TqvCustomGridTableViewInfoCache {
  QJ_CLASS(TqvGridTableViewInfoCache, TqvCustomGridTableViewInfoCache)
 public:
  using TqvCustomGridTableViewInfoCache::TqvCustomGridTableViewInfoCache;
  TqvCustomGridViewInfoCacheItemClass GetItemClass() const override;
};

// ---------------------------------------------------------------------------------------------
// The details of a row

// The detail area of an expanded master row: the row's active detail view with the tabs of its
// level, on the master view's canvas. Its measures come from the row's cache entry once taken.
class TqvGridDetailsSiteViewInfo : public TqvCustomGridDetailsSiteViewInfo {
 public:
  using MetaType = TMetaClassFor<TqvGridDetailsSiteViewInfo, TqvGridMasterDataRowViewInfo*>;
  QJ_CLASS(TqvGridDetailsSiteViewInfo, TqvCustomGridDetailsSiteViewInfo)

 public:
  explicit TqvGridDetailsSiteViewInfo(TqvGridMasterDataRowViewInfo* AMasterDataRowViewInfo);

  TqvCanvas* GetCanvas() override;
  TqvLookAndFeelPainterClass GetLookAndFeelPainter() override;
  // The row's active detail view, made by the data controller on first request.
  TqvCustomGridView* GetActiveGridView() override;
  TqvGridLevel* GetActiveLevel() override;
  // A tab makes its level the row's active detail.
  void SetActiveLevel(TqvGridLevel* ALevel) override;
  // Only while the row is expanded.
  bool GetVisible() override;
  // The row's detail height limit, and then the active level's MaxDetailHeight.
  Integer GetMaxHeight() override;
  Integer GetMaxNormalHeight() override;
  // The master's client width less the row's level indents and the button column.
  Integer GetMaxWidth() override;
  // From the row's cache entry, measured and stored there when it has none.
  Integer GetHeight() override;
  Integer GetNormalHeight() override;
  Integer GetWidth() override;
  // The tab names the master row.
  void InitTabHitTest(TqvGridDetailsSiteTabHitTest* AHitTest) override;

  // The active detail view's controller hears the grid control's focus change.
  void ControlFocusChanged();
  // The detail view would be cut (as measured, or as kept in the cache entry).
  bool IsDetailFullyVisible();
  TqvGridMasterDataRowViewInfo* GetMasterDataRowViewInfo() const { return FMasterDataRowViewInfo; }
  TqvGridMasterDataRow* GetMasterDataRow() const;

 private:
  TqvGridMasterTableViewInfoCacheItem* GetCacheItem() const;
  void MeasureHeight();
  Integer LimitedByLevel(Integer AHeight);

  TqvGridMasterDataRowViewInfo* FMasterDataRowViewInfo;
  Integer FHeight = 0;
  bool FFullyVisible = true;
  Integer FNormalHeight = 0;
  bool FMeasured = false;
};

using TqvGridDetailsSiteViewInfoClass = const TqvGridDetailsSiteViewInfo::MetaType*;
using TqvGridMasterRowCellClass = const TqvGridTableCellViewInfo::MetaType*;

// The column left of a master row's cells, down beside its details: the expand button stands in
// it. Its right edge keeps its screen place while the rows scroll horizontally.
class TqvGridExpandButtonCellViewInfo : public TqvGridTableCellViewInfo {
  QJ_CLASS(TqvGridExpandButtonCellViewInfo, TqvGridTableCellViewInfo)
 public:
  using TqvGridTableCellViewInfo::TqvGridTableCellViewInfo;
  // The row's content height, and the details area's with visible details.
  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  TBitmap* GetBackgroundBitmap() override;
  // The grid lines of a bottom cell; the right one only beside the details of an expanded row
  // whose cells have bottom lines.
  TqvBorders GetBorders() override;
  TColor GetBorderColor(TqvBorder) override;
  Integer GetBorderWidth(TqvBorder) override;
  // The right line starts under the data part, one line higher with a bottom line.
  TRect GetBorderBounds(TqvBorder ASide) override;
  void GetViewParams(TqvViewParams& AParams) override;
  TqvGridCellPainterClass GetPainterClass() override;

  // The strip of the right border column beside the data part; empty without a right border.
  TRect GetRightBorderGapBounds();
  TqvGridMasterDataRowViewInfo* GetRowViewInfo() const;
};

// Paints the cell, then the right border column beside the data part in the cell's colour.
class TqvGridExpandButtonCellPainter : public TqvCustomGridCellPainter {
  QJ_CLASS(TqvGridExpandButtonCellPainter, TqvCustomGridCellPainter)
 public:
  using TqvCustomGridCellPainter::TqvCustomGridCellPainter;
  void DrawBorders() override;
};

// The cell under a master row's data part that holds the details: as wide as the details and
// one grid line higher, the horizontal grid line under the details being its bottom border.
class TqvGridDetailsAreaViewInfo : public TqvGridTableCellViewInfo {
  QJ_CLASS(TqvGridDetailsAreaViewInfo, TqvGridTableCellViewInfo)
 public:
  using TqvGridTableCellViewInfo::TqvGridTableCellViewInfo;
  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  // A bottom line with horizontal grid lines.
  TqvBorders GetBorders() override;
  TColor GetBorderColor(TqvBorder) override;
  Integer GetBorderWidth(TqvBorder) override;
  void GetViewParams(TqvViewParams& AParams) override;

  // What the bottom line takes with horizontal grid lines, known before the cell is laid out.
  Integer GetBottomLineWidth();
  TqvGridMasterDataRowViewInfo* GetRowViewInfo() const;
};

// ---------------------------------------------------------------------------------------------
// The row

// A data row whose cells stand one level indent further right, after the expand button column;
// an expanded row adds its details under the cells.
class TqvGridMasterDataRowViewInfo : public TqvGridDataRowViewInfo {
  QJ_CLASS(TqvGridMasterDataRowViewInfo, TqvGridDataRowViewInfo)
 public:
  // The count of a page stops before a row whose details do not fit.
  static constexpr Integer CountingStopHeight = 1073741823;

  using TqvGridDataRowViewInfo::TqvGridDataRowViewInfo;
  ~TqvGridMasterDataRowViewInfo() override;
  // The details area, the details and the expand button cell from their class getters.
  void AfterConstruction() override;
  // Then the cells go: the details hold the detail view, which needs the row.
  void BeforeDestruction() override;

  // The data row's, and the details area's with visible details (the details limited to what
  // is left of the rows area under the data part).
  Integer CalculateHeight() override;
  void CalculateAt(Integer ALeft, Integer ATop) override;
  void Offset(Integer ADeltaX, Integer ADeltaY) override;
  void BeforeRecalculation() override;
  // The data row's less the details area.
  Integer GetContentHeight() override;
  Integer GetCellsAreaLeft() override;
  Integer GetCellsAreaWidth() override;
  // From the content left to the cells, as high as the data part.
  TRect GetExpandButtonAreaBounds() override;
  // A page being counted stops before a row whose details would be cut, unless it is the first;
  // else the height the details need uncut.
  Integer GetCountingHeight() override;
  // The details' own hit tests inside them.
  TOwned<TqvCustomGridHitTest> GetHitTest(TPoint P) override;
  void ControlFocusChanged() override;
  void VisibilityChanged(bool AVisible) override;
  // The details show and their active level is that of ADetailView.
  bool IsDetailVisible(TqvCustomGridView* ADetailView) override;
  TqvGridCellPainterClass GetPainterClass() override;

  // In slot order.
  // The rest of the rows area under a data part of AHeight, starting at the row's top.
  virtual Integer GetMaxDetailHeight(Integer AHeight);
  virtual TqvGridMasterRowCellClass GetDetailsAreaViewInfoClass();
  virtual TqvGridDetailsSiteViewInfoClass GetDetailsSiteViewInfoClass();
  virtual TqvGridMasterRowCellClass GetExpandButtonCellViewInfoClass();

  TqvGridDetailsAreaViewInfo* GetDetailsAreaViewInfo() const { return FDetailsArea.get(); }
  TqvGridDetailsSiteViewInfo* GetDetailsSiteViewInfo() const { return FDetailsSite.get(); }
  TqvGridExpandButtonCellViewInfo* GetExpandButtonCellViewInfo() const { return FExpandButtonCell.get(); }
  // The row is expanded (its details show).
  bool IsDetailsSiteVisible();
  // The details' height limit taken at the last height calculation.
  Integer GetDetailHeightLimit() const { return FDetailHeightLimit; }
  // The details area's height with visible details, else 0.
  Integer GetDetailsAreaHeight();
  TqvGridMasterDataRow* GetMasterDataRow() const;

 private:
  // The details site and area under the data part; only in a real layout, or to bring back a
  // detail view parked by its measuring.
  void CalculateDetails();
  bool NeedsDetailsLayout();

  TOwned<TqvGridDetailsAreaViewInfo> FDetailsArea;
  TOwned<TqvGridDetailsSiteViewInfo> FDetailsSite;
  TOwned<TqvGridExpandButtonCellViewInfo> FExpandButtonCell;
  Integer FDetailHeightLimit = 0;
  Integer FCalculatingTop = 0;
};

// The expand button cell with its button, the details and their area, then the data row.
class TqvGridMasterDataRowPainter : public TqvGridDataRowPainter {
  QJ_CLASS(TqvGridMasterDataRowPainter, TqvGridDataRowPainter)
 public:
  using TqvGridDataRowPainter::TqvGridDataRowPainter;
  // Also when only the details area is on the canvas.
  bool CanPaint() override;
  void DrawContent() override;
  // The details may reach beyond the row's cells: the view's background leaves them too.
  void AfterPaint() override;
  // The button goes with its cell, after the cell's background.
  void DrawExpandButton() override {}

  // In slot order.
  virtual void DrawDetailsSite();
  virtual void DrawDetailsArea();
  virtual void DrawExpandButtonCell();

  TqvGridMasterDataRowViewInfo* GetRowViewInfo() const;
};

// ---------------------------------------------------------------------------------------------
// Drag opening

// A drag resting on a detail tab of a master row: that level becomes the row's active detail.
class TqvGridDragOpenInfoMasterDataRowTab : public TqvGridDragOpenInfoTab {
  QJ_CLASS(TqvGridDragOpenInfoMasterDataRowTab, TqvGridDragOpenInfoTab)
 public:
  TqvGridDragOpenInfoMasterDataRowTab(TqvGridLevel* ALevel, TqvGridMasterDataRow* ARow);
  // Also the same row.
  bool Matches(TqvCustomGridDragOpenInfo* AInfo) override;
  // Nothing once the row is gone.
  void Open() override;
  // nullptr once the row was freed.
  TqvGridMasterDataRow* GetGridRecord() const;

 private:
  TqvGridMasterDataRow* FGridRecord;
  TAliveToken FGridRecordAlive;
};
