// The "Table" view kind: records shown as rows under a header of columns, with a group-by box,
// a footer, an indicator, a preview line and a new item row.
//
// Map of this header:
//   TqvGridGroupFootersMode, TqvGridPreviewPlace                   modes
//   TqvGridTableOptionsView/Customize/Behavior, TqvGridPreview     the view's options
//   TqvGridTableViewStyles, TqvGridTableViewStyleSheet,
//   TqvGridTableBackgroundBitmaps                                  styles and bitmaps
//   TqvGridColumnOptions, TqvGridColumnStyles, TqvGridColumn       columns
//   TqvCustomGridRow and its kinds, TqvGridViewData                rows
//   TqvGridTableController, TqvGridTablePainter, the footer,
//   filter box and indicator painters                              handlers (hit tests of the
//                                                                  parts: qvGridTableHitTests.h)
//   TqvGridRowFootersViewInfo, TqvCustomGridRowViewInfo,
//   TqvCustomGridRowPainter, TqvGridCellViewInfo,
//   TqvGridDataCellViewInfo, TqvGridDataRowCellsAreaViewInfo, the
//   data, new item and group row layouts and their painters        row layouts
//   TqvGridRowsPainter, TqvGridRowsViewInfo                        the rows
//   TqvCustomGridPartViewInfo, the header's column cells,
//   TqvGridColumnContainerViewInfo, TqvGridHeaderViewInfoSpecific,
//   TqvGridHeaderViewInfo,
//   the group-by box, footer and group footers, filter box and its
//   buttons, the indicator, TqvGridTableViewInfo                   the layout object and its parts
//   the moving and sizing drag objects                             columns and rows by the mouse
//   TqvGridTableView                                               the view
//
// Where the parts live: qvGridTableView.cpp (the view, its registration), qvGridTableViewOptions.cpp
// (options, preview, styles, bitmaps), qvGridTableViewColumns.cpp (columns, and the summary items
// of grid/qvGridTableSummary.h), qvGridTableViewRows.cpp (rows, view data),
// qvGridTableViewRowLayout.cpp (row layouts, data cells, row painters), qvGridTableViewLayout.cpp
// (the rows, the parts and the layout object), qvGridTableViewHeader.cpp (the bands of column
// cells, the header and its cells), qvGridTableViewController.cpp (the controller), qvGridTableViewFooter.cpp (the
// footer, group footers and a row's footers), qvGridTableViewParts.cpp (the group-by box, the
// filter box, the indicator and the layout object's hit test), qvGridTableViewPainter.cpp (the
// table painter, the footer, filter box and indicator painters, the grid lines of the data cells
// and scrolling the rows by moving the window image), qvGridFilterPopup.cpp (the column filter drop-down and the
// controller's part of it), qvGridTableViewHeaderDrag.cpp (moving columns, sizing columns and
// rows), qvGridTableCustomizationForm.cpp (the customization form and the controller's
// Customization), qvGridTableViewMasterRows.cpp (the view's measuring for its master and the
// controller's rules for a partly visible last detail).
// Master rows with their details inside, and what they ask of the view: grid/qvGridMasterRows.h.
#pragma once

#include "core/qvAutoWidth.h"
#include "core/qvDataPipeline.h"
#include "platform/forms/FeedbackWindow.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/Scopes.h"
#include "grid/qvGridCustomTableView.h"
#include "grid/qvGridFilterPopup.h"
#include "grid/qvGridTableHitTests.h"

class TqvGridColumn;
class TqvGridColumnHeaderFilterButtonViewInfo;
class TqvGridTableController;
class TqvGridTableCustomizationForm;
class TqvGridTableView;
class TqvGridTableViewInfo;

using TqvGridTableCustomizationFormClass = const TMetaClassFor<TqvGridTableCustomizationForm, TqvGridTableController*>*;

enum TqvGridGroupFootersMode { gfInvisible, gfVisibleWhenExpanded, gfAlwaysVisible };
enum TqvGridPreviewPlace { ppBottom, ppTop };

// The table view's texts, which a host may replace (see TqvResourceStringOverrides).
extern const TResourceString sqvGridNewItemRowInfoText;
extern const TResourceString sqvGridGroupByBoxCaption;
extern const TResourceString sqvGridFilterIsEmpty;
extern const TResourceString sqvGridFilterCustomizeButtonCaption;

// The text a new item row shows until it is focused.
String GetNewItemRowDefaultInfoText();

// ---------------------------------------------------------------------------------------------
// Options. Setters clamp at their lower bound; a size change measures the view again, Changed
// lays it out.

class TqvGridTableOptionsView : public TqvCustomGridTableOptionsView {
  QJ_CLASS(TqvGridTableOptionsView, TqvCustomGridTableOptionsView)
 public:
  static constexpr Integer DefaultIndicatorWidth = 12;
  static constexpr Integer DefaultNewItemRowSeparatorWidth = 6;
  static constexpr Integer MinNewItemRowSeparatorWidth = 2;

  explicit TqvGridTableOptionsView(TqvCustomGridView* AGridView);
  // The table options through their setters, then the inherited ones.
  void Assign(TPersistent* Source) override;

  // In slot order.
  // Negative heights become 0 (automatic).
  virtual Integer CheckDataRowHeight(Integer AValue) { return std::max<Integer>(0, AValue); }
  virtual Integer CheckGroupRowHeight(Integer AValue) { return std::max<Integer>(0, AValue); }

  bool GetColumnAutoWidth() const { return FColumnAutoWidth; }
  void SetColumnAutoWidth(bool AValue) { SetSizeFlag(FColumnAutoWidth, AValue); }
  Integer GetDataRowHeight() const { return FDataRowHeight; }
  void SetDataRowHeight(Integer AValue) { SetSizeValue(FDataRowHeight, CheckDataRowHeight(AValue)); }
  bool GetExpandButtonsForEmptyDetails() const { return FExpandButtonsForEmptyDetails; }
  void SetExpandButtonsForEmptyDetails(bool AValue) { SetLayoutValue(FExpandButtonsForEmptyDetails, AValue); }
  bool GetFooter() const { return FFooter; }
  void SetFooter(bool AValue) { SetSizeFlag(FFooter, AValue); }
  TColor GetGridLineColorValue() const { return FGridLineColor; }
  void SetGridLineColor(TColor AValue) { SetLayoutValue(FGridLineColor, AValue); }
  TqvGridLines GetGridLines() const { return FGridLines; }
  void SetGridLines(TqvGridLines AValue);
  bool GetGroupByBox() const { return FGroupByBox; }
  void SetGroupByBox(bool AValue) { SetSizeFlag(FGroupByBox, AValue); }
  TqvGridGroupFootersMode GetGroupFooters() const { return FGroupFooters; }
  void SetGroupFooters(TqvGridGroupFootersMode AValue);
  Integer GetGroupRowHeight() const { return FGroupRowHeight; }
  void SetGroupRowHeight(Integer AValue) { SetSizeValue(FGroupRowHeight, CheckGroupRowHeight(AValue)); }
  bool GetHeader() const { return FHeader; }
  void SetHeader(bool AValue) { SetSizeFlag(FHeader, AValue); }
  bool GetHeaderAutoHeight() const { return GetItemCaptionAutoHeight(); }
  void SetHeaderAutoHeight(bool AValue) { SetItemCaptionAutoHeight(AValue); }
  bool GetHeaderEndEllipsis() const { return GetItemCaptionEndEllipsis(); }
  void SetHeaderEndEllipsis(bool AValue) { SetItemCaptionEndEllipsis(AValue); }
  Integer GetHeaderHeight() const { return FHeaderHeight; }
  void SetHeaderHeight(Integer AValue) { SetSizeValue(FHeaderHeight, std::max<Integer>(0, AValue)); }
  bool GetIndicator() const { return FIndicator; }
  void SetIndicator(bool AValue) { SetSizeFlag(FIndicator, AValue); }
  Integer GetIndicatorWidth() const { return FIndicatorWidth; }
  void SetIndicatorWidth(Integer AValue) { SetSizeValue(FIndicatorWidth, std::max<Integer>(0, AValue)); }
  bool GetNewItemRow() const { return FNewItemRow; }
  // The view data makes or frees its new item record; the data controller follows (which ends
  // an edit and clears the selection).
  void SetNewItemRow(bool AValue);
  const String& GetNewItemRowInfoText() const { return FNewItemRowInfoText; }
  void SetNewItemRowInfoText(const String& AValue) { SetLayoutValue(FNewItemRowInfoText, AValue); }
  bool IsNewItemRowInfoTextStored() const { return FNewItemRowInfoText != GetNewItemRowDefaultInfoText(); }
  TColor GetNewItemRowSeparatorColorValue() const { return FNewItemRowSeparatorColor; }
  void SetNewItemRowSeparatorColor(TColor AValue) { SetLayoutValue(FNewItemRowSeparatorColor, AValue); }
  Integer GetNewItemRowSeparatorWidth() const { return FNewItemRowSeparatorWidth; }
  void SetNewItemRowSeparatorWidth(Integer AValue) {
    SetSizeValue(FNewItemRowSeparatorWidth, std::max(MinNewItemRowSeparatorWidth, AValue));
  }
  TColor GetRowSeparatorColorValue() const { return FRowSeparatorColor; }
  void SetRowSeparatorColor(TColor AValue) { SetLayoutValue(FRowSeparatorColor, AValue); }
  Integer GetRowSeparatorWidth() const { return FRowSeparatorWidth; }
  void SetRowSeparatorWidth(Integer AValue) { SetSizeValue(FRowSeparatorWidth, std::max<Integer>(0, AValue)); }

  // Colours for drawing: the property, or the painter's default for clDefault.
  TColor GetGridLineColor() const;
  TColor GetNewItemRowSeparatorColor() const;
  TColor GetRowSeparatorColor() const;
  TqvGridTableView* GetGridView() const;

 protected:
  // The header's auto height lays the view out, it does not measure it again.
  void ItemCaptionAutoHeightChanged() override { Changed(); }

 protected:
  // A changed value measures the view again (size) or lays it out (layout).
  template <class T>
  void SetSizeValue(T& AField, const T& AValue) {
    if (AField == AValue) return;
    AField = AValue;
    SizeChanged();
  }
  template <class T>
  void SetLayoutValue(T& AField, const T& AValue) {
    if (AField == AValue) return;
    AField = AValue;
    Changed();
  }

 private:
  void SetSizeFlag(bool& AField, bool AValue) { SetSizeValue(AField, AValue); }

  bool FColumnAutoWidth = false;
  Integer FDataRowHeight = 0;
  bool FExpandButtonsForEmptyDetails = true;
  bool FFooter = false;
  TColor FGridLineColor = clDefault;
  TqvGridLines FGridLines = glBoth;
  bool FGroupByBox = true;
  TqvGridGroupFootersMode FGroupFooters = gfInvisible;
  Integer FGroupRowHeight = 0;
  bool FHeader = true;
  Integer FHeaderHeight = 0;
  bool FIndicator = false;
  Integer FIndicatorWidth = DefaultIndicatorWidth;
  bool FNewItemRow = false;
  String FNewItemRowInfoText;
  TColor FNewItemRowSeparatorColor = clDefault;
  Integer FNewItemRowSeparatorWidth = DefaultNewItemRowSeparatorWidth;
  TColor FRowSeparatorColor = clDefault;
  Integer FRowSeparatorWidth = 0;
};

class TqvGridTableOptionsCustomize : public TqvCustomGridTableOptionsCustomize {
  QJ_CLASS(TqvGridTableOptionsCustomize, TqvCustomGridTableOptionsCustomize)
 public:
  using TqvCustomGridTableOptionsCustomize::TqvCustomGridTableOptionsCustomize;
  void Assign(TPersistent* Source) override;

  bool GetColumnFiltering() const { return FColumnFiltering; }
  void SetColumnFiltering(bool AValue);
  bool GetColumnGrouping() const { return ItemGrouping; }
  void SetColumnGrouping(bool AValue) { ItemGrouping = AValue; }
  bool GetColumnHorzSizing() const { return FColumnHorzSizing; }
  void SetColumnHorzSizing(bool AValue);
  bool GetColumnMoving() const { return ItemMoving; }
  void SetColumnMoving(bool AValue) { ItemMoving = AValue; }
  bool GetColumnSorting() const { return ItemSorting; }
  void SetColumnSorting(bool AValue) { ItemSorting = AValue; }

  bool ColumnHiding = false;
  bool ColumnHidingOnGrouping = true;
  bool DataRowSizing = false;
  bool GroupRowSizing = false;

 private:
  bool FColumnFiltering = true;
  bool FColumnHorzSizing = true;
};

class TqvGridTableOptionsBehavior : public TqvCustomGridTableOptionsBehavior {
  QJ_CLASS(TqvGridTableOptionsBehavior, TqvCustomGridTableOptionsBehavior)
 public:
  using TqvCustomGridTableOptionsBehavior::TqvCustomGridTableOptionsBehavior;
  void Assign(TPersistent* Source) override;
  bool ExpandMasterRowOnDblClick = true;
};

// The line under (or above) each data row that shows the text of one column.
class TqvGridPreview : public TqvCustomGridOptions {
  QJ_CLASS(TqvGridPreview, TqvCustomGridOptions)
 public:
  static constexpr Integer DefaultLeftIndent = 20;
  static constexpr Integer DefaultMaxLineCount = 3;
  static constexpr Integer DefaultRightIndent = 5;

  using TqvCustomGridOptions::TqvCustomGridOptions;
  // While a clone is made from its pattern, the column at the source column's index.
  void Assign(TPersistent* Source) override;
  void Notification(TComponent* AComponent, TOperation AOperation) override;

  bool GetAutoHeight() const { return FAutoHeight; }
  void SetAutoHeight(bool AValue) { SetShownValue(FAutoHeight, AValue); }
  TqvGridColumn* GetColumn() const { return FColumn; }
  // A column of another view reads as none. The old column comes back into the column layout,
  // the new one leaves it.
  void SetColumn(TqvGridColumn* AValue);
  Integer GetLeftIndent() const { return FLeftIndent; }
  void SetLeftIndent(Integer AValue) { SetShownValue(FLeftIndent, std::max<Integer>(0, AValue)); }
  Integer GetMaxLineCount() const { return FMaxLineCount; }
  void SetMaxLineCount(Integer AValue) { SetShownValue(FMaxLineCount, std::max<Integer>(0, AValue)); }
  TqvGridPreviewPlace GetPlace() const { return FPlace; }
  void SetPlace(TqvGridPreviewPlace AValue) { SetShownValue(FPlace, AValue); }
  Integer GetRightIndent() const { return FRightIndent; }
  void SetRightIndent(Integer AValue) { SetShownValue(FRightIndent, std::max<Integer>(0, AValue)); }
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool AValue);
  // Visible and a column set.
  bool IsActive() const { return FVisible && FColumn; }
  TqvGridTableView* GetGridView() const;

 private:
  // A size change only while the preview shows.
  template <class T>
  void SetShownValue(T& AField, const T& AValue) {
    if (AField == AValue) return;
    AField = AValue;
    if (FVisible) inherited::GetGridView()->SizeChanged();
  }

  bool FAutoHeight = true;
  TqvGridColumn* FColumn = nullptr;
  Integer FLeftIndent = DefaultLeftIndent;
  Integer FMaxLineCount = DefaultMaxLineCount;
  TqvGridPreviewPlace FPlace = ppBottom;
  Integer FRightIndent = DefaultRightIndent;
  bool FVisible = false;
};

// ---------------------------------------------------------------------------------------------
// Styles and bitmaps

// Sender view, ARecord, ALevel, out AStyle.
using TqvGridGetGroupStyleEvent =
    std::function<void(TqvGridTableView* Sender, TqvCustomGridRecord* ARecord, Integer ALevel, TqvStyle*& AStyle)>;
// Sender view, AColumn, out AStyle.
using TqvGridGetHeaderStyleEvent =
    std::function<void(TqvGridTableView* Sender, TqvGridColumn* AColumn, TqvStyle*& AStyle)>;

// FilterBox (7), Footer (8), Group (9), GroupByBox (10), Header (11), NewItemRowInfoText (12),
// Indicator (13) and Preview (14) after the content styles.
class TqvGridTableViewStyles : public TqvCustomGridTableViewStyles {
  QJ_CLASS(TqvGridTableViewStyles, TqvCustomGridTableViewStyles)
 public:
  static constexpr Integer vsFilterBox = 7, vsFooter = 8, vsGroup = 9, vsGroupByBox = 10, vsHeader = 11,
                           vsNewItemRowInfoText = 12, vsIndicator = 13, vsPreview = 14;

  using TqvCustomGridTableViewStyles::TqvCustomGridTableViewStyles;
  void Assign(TPersistent* Source) override;
  // AData: nullptr, a record, a TqvGridDataCellPos, or for Group a TqvGridGroupStylePos.
  void GetDefaultViewParams(Integer Index, TObject* AData, TqvViewParams& AParams) override;
  // The preview column's content is the preview's.
  void GetContentParams(TqvCustomGridRecord* ARecord, TqvCustomGridTableItem* AItem, TqvViewParams& AParams) override;
  // A group row's content is its group's at level -1.
  void GetRecordContentParams(TqvCustomGridRecord* ARecord, TqvCustomGridTableItem* AItem,
                              TqvViewParams& AParams) override;

  // In slot order; each event's style comes first.
  virtual void GetFooterParams(TqvCustomGridRecord* ARecord, TqvCustomGridTableItem* AItem, TqvViewParams& AParams);
  // With a record the event hears the record's level, else ALevel.
  virtual void GetGroupParams(TqvCustomGridRecord* ARecord, Integer ALevel, TqvViewParams& AParams);
  virtual void GetHeaderParams(TqvGridColumn* AColumn, TqvViewParams& AParams);
  virtual void GetPreviewParams(TqvCustomGridRecord* ARecord, TqvCustomGridTableItem* AItem, TqvViewParams& AParams);

  TqvGridTableView* GetGridTableView() const;
  TqvStyle* GetFilterBox() const { return GetValue(vsFilterBox); }
  void SetFilterBox(TqvStyle* AValue) { SetValue(vsFilterBox, AValue); }
  TqvStyle* GetFooter() const { return GetValue(vsFooter); }
  void SetFooter(TqvStyle* AValue) { SetValue(vsFooter, AValue); }
  TqvStyle* GetGroup() const { return GetValue(vsGroup); }
  void SetGroup(TqvStyle* AValue) { SetValue(vsGroup, AValue); }
  TqvStyle* GetGroupByBox() const { return GetValue(vsGroupByBox); }
  void SetGroupByBox(TqvStyle* AValue) { SetValue(vsGroupByBox, AValue); }
  TqvStyle* GetHeader() const { return GetValue(vsHeader); }
  void SetHeader(TqvStyle* AValue) { SetValue(vsHeader, AValue); }
  TqvStyle* GetIndicator() const { return GetValue(vsIndicator); }
  void SetIndicator(TqvStyle* AValue) { SetValue(vsIndicator, AValue); }
  TqvStyle* GetNewItemRowInfoText() const { return GetValue(vsNewItemRowInfoText); }
  void SetNewItemRowInfoText(TqvStyle* AValue) { SetValue(vsNewItemRowInfoText, AValue); }
  TqvStyle* GetPreview() const { return GetValue(vsPreview); }
  void SetPreview(TqvStyle* AValue) { SetValue(vsPreview, AValue); }

  TqvGridGetCellStyleEvent OnGetFooterStyle;
  TqvGridGetGroupStyleEvent OnGetGroupStyle;
  TqvGridGetHeaderStyleEvent OnGetHeaderStyle;
  TqvGridGetCellStyleEvent OnGetPreviewStyle;
};

// The data a group style is resolved for: a group row or none, and a level.
class TqvGridGroupStylePos : public TObject {
  QJ_CLASS(TqvGridGroupStylePos, TObject)
 public:
  TqvGridGroupStylePos(TqvCustomGridRecord* ARecord, Integer ALevel) : Record(ARecord), Level(ALevel) {}
  TqvCustomGridRecord* Record;
  Integer Level;
};

class TqvGridTableViewStyleSheet : public TqvCustomStyleSheet {
  QJ_CLASS(TqvGridTableViewStyleSheet, TqvCustomStyleSheet)
 public:
  using TqvCustomStyleSheet::TqvCustomStyleSheet;
  TqvCustomStylesClass GetStyleSetClass() const override { return &TqvGridTableViewStyles::StaticClass(); }
};

// FilterBox (2), Footer (3), Header (4), Group (5), GroupByBox (6), Indicator (7), Preview (8),
// each defaulting to its style's bitmap.
class TqvGridTableBackgroundBitmaps : public TqvCustomGridTableBackgroundBitmaps {
  QJ_CLASS(TqvGridTableBackgroundBitmaps, TqvCustomGridTableBackgroundBitmaps)
 public:
  static constexpr Integer bbFilterBox = 2, bbFooter = 3, bbHeader = 4, bbGroup = 5, bbGroupByBox = 6,
                           bbIndicator = 7, bbPreview = 8;

  using TqvCustomGridTableBackgroundBitmaps::TqvCustomGridTableBackgroundBitmaps;
  void Assign(TPersistent* Source) override;
  Integer GetBitmapStyleIndex(Integer AIndex) const override;
};

// ---------------------------------------------------------------------------------------------
// Columns

class TqvGridColumnOptions : public TqvCustomGridTableItemOptions {
  QJ_CLASS(TqvGridColumnOptions, TqvCustomGridTableItemOptions)
 public:
  using TqvCustomGridTableItemOptions::TqvCustomGridTableItemOptions;
  void Assign(TPersistent* Source) override;
  bool GetHorzSizing() const { return FHorzSizing; }
  // A change notifies the column.
  void SetHorzSizing(bool AValue);

 private:
  bool FHorzSizing = true;
};

using TqvGridColumnGetFooterStyleEvent = std::function<void(TqvGridTableView* Sender, TqvCustomGridRecord* ARecord,
                                                            TqvGridColumn* AColumn, TqvStyle*& AStyle)>;

// Content (0), Footer (1) and Header (2); Footer and Header default to the view's for the column.
class TqvGridColumnStyles : public TqvCustomGridTableItemStyles {
  QJ_CLASS(TqvGridColumnStyles, TqvCustomGridTableItemStyles)
 public:
  static constexpr Integer isFooter = 1, isHeader = 2;

  using TqvCustomGridTableItemStyles::TqvCustomGridTableItemStyles;
  void Assign(TPersistent* Source) override;
  void GetDefaultViewParams(Integer Index, TObject* AData, TqvViewParams& AParams) override;
  void GetFooterParams(TqvCustomGridRecord* ARecord, TqvViewParams& AParams);
  void GetHeaderParams(TqvViewParams& AParams);
  TqvGridColumn* GetColumn() const;

  TqvStyle* GetFooter() const { return GetValue(isFooter); }
  void SetFooter(TqvStyle* AValue) { SetValue(isFooter, AValue); }
  TqvStyle* GetHeader() const { return GetValue(isHeader); }
  void SetHeader(TqvStyle* AValue) { SetValue(isHeader, AValue); }

  TqvGridColumnGetFooterStyleEvent OnGetFooterStyle;
  TqvGridGetHeaderStyleEvent OnGetHeaderStyle;
};

// The header and footer cells of a column are laid out by the header and footer parts; the
// events receive those cells.
using TqvGridColumnCustomDrawHeaderEvent =
    std::function<void(TqvGridTableView* Sender, TqvCanvas* ACanvas, TqvCustomGridCellViewInfo* AViewInfo, bool& ADone)>;
using TqvGridColumnUserFilteringEvent =
    std::function<void(TqvGridColumn* Sender, const Variant& AValue, const String& ADisplayText)>;
using TqvGridColumnEvent = std::function<void(TqvGridTableView* Sender, TqvGridColumn* AColumn)>;

// A column of a table view. Hidden reads True for the preview column, which leaves the column
// layout without storing Hidden.
class TqvGridColumn : public TqvCustomGridTableItem {
  QJ_CLASS(TqvGridColumn, TqvCustomGridTableItem)
 public:
  explicit TqvGridColumn(TComponent* AOwner);
  ~TqvGridColumn() override;
  // Stops being the preview column first.
  void BeforeDestruction() override;
  // The column settings, then the item's.
  void Assign(TPersistent* Source) override;

  // Item slots the column answers.
  bool GetStoredProperties(TStrings* AProperties) override;
  void GetStoredPropertyValue(const String& AName, Variant& AValue) override;
  void SetStoredPropertyValue(const String& AName, const Variant& AValue) override;
  bool CanHorzSize() override;
  void CaptionChanged() override;
  void ForceWidth(Integer AWidth) override;
  // The cells, the borders the view gives a cell of this column and, when visible, the header
  // and footer cells and the group footers.
  Integer GetBestFitWidth() override;
  bool GetFilterable() override { return CanFilter() && !GetHidden(); }
  bool HasFixedWidth() override;
  bool GetVisible() override;
  bool IsVisibleStored() override;
  TqvCustomGridTableItemOptionsClass GetOptionsClass() const override;
  TqvCustomStylesClass GetStylesClass() const override;

  // In slot order.
  // With ColumnAutoWidth the header's computed widths become the visible columns' widths.
  virtual void AssignAutoWidths();
  virtual bool IsBottom() { return true; }
  // The first visible column.
  virtual bool IsLeft();
  virtual bool IsMostBottom() { return IsBottom(); }
  virtual bool IsMostLeft() { return IsLeft(); }
  virtual bool IsMostRight() { return IsRight(); }
  // The last visible column.
  virtual bool IsRight();
  // The filterable columns are listed again and the customization form refilled.
  virtual void HiddenChanged();
  virtual bool HidesOnGrouping();
  virtual void DoCustomDrawFooterCell(TqvCanvas* ACanvas, TqvCustomGridCellViewInfo* AViewInfo, bool& ADone);
  virtual void DoCustomDrawHeader(TqvCanvas* ACanvas, TqvCustomGridCellViewInfo* AViewInfo, bool& ADone);
  // OnHeaderClick, then the view's column header click.
  virtual void DoHeaderClick();
  virtual void DoUserFiltering(const Variant& AValue, const String& ADisplayText);

  TqvGridTableView* GetGridView() const;
  // The column's filtering, and the view allows filtering from the column header.
  bool CanFilterFromHeader();
  TAlignment GetFooterAlignmentHorz();
  void SetFooterAlignmentHorz(TAlignment AValue);
  bool IsFooterAlignmentHorzStored();
  TBitmap* GetHeaderGlyph() const { return FHeaderGlyph.get(); }
  void SetHeaderGlyph(TBitmap* AValue);
  TAlignment GetHeaderGlyphAlignmentHorz() const { return FHeaderGlyphAlignmentHorz; }
  void SetHeaderGlyphAlignmentHorz(TAlignment AValue);
  TqvAlignmentVert GetHeaderGlyphAlignmentVert() const { return FHeaderGlyphAlignmentVert; }
  void SetHeaderGlyphAlignmentVert(TqvAlignmentVert AValue);
  // The hidden flag, or the column is the preview column.
  bool GetHidden() const;
  void SetHidden(bool AValue);
  bool IsHiddenStored() const { return FHidden && !IsPreviewColumn(); }
  bool IsPreviewColumn() const;
  // True makes the column the preview column; False clears the preview column when it is this.
  void SetIsPreviewColumn(bool AValue);
  bool HasCustomDrawFooterCell() const { return static_cast<bool>(OnCustomDrawFooterCell); }
  bool HasCustomDrawHeader() const { return static_cast<bool>(OnCustomDrawHeader); }
  TqvGridColumnOptions* GetOptions() const { return static_cast<TqvGridColumnOptions*>(inherited::GetOptions()); }
  TqvGridColumnStyles* GetStyles() const { return static_cast<TqvGridColumnStyles*>(inherited::GetStyles()); }

  TqvGridColumnCustomDrawHeaderEvent OnCustomDrawFooterCell;
  TqvGridColumnCustomDrawHeaderEvent OnCustomDrawHeader;
  TNotifyEvent OnHeaderClick;
  TqvGridColumnUserFilteringEvent OnUserFiltering;

 private:
  void GlyphChanged(TObject* Sender);

  TAlignment FFooterAlignmentHorz = taLeftJustify;
  bool FFooterAlignmentHorzAssigned = false;
  TOwned<TBitmap> FHeaderGlyph;
  TAlignment FHeaderGlyphAlignmentHorz = taLeftJustify;
  TqvAlignmentVert FHeaderGlyphAlignmentVert = vaCenter;
  bool FHidden = false;
};

// ---------------------------------------------------------------------------------------------
// Rows

// The common base of the table view's rows.
class TqvCustomGridRow : public TqvCustomGridRecord {
  QJ_CLASS(TqvCustomGridRow, TqvCustomGridRecord)
 public:
  using TqvCustomGridRecord::TqvCustomGridRecord;
  // In slot order.
  // A double click toggles the row's expanded state only when this answers True.
  virtual bool ExpandOnDblClick() { return GetExpandable(); }
  TqvGridTableView* GetGridView() const;
};

// A data row of a view that is not a master.
class TqvGridDataRow : public TqvCustomGridRow {
  QJ_CLASS(TqvGridDataRow, TqvCustomGridRow)
 public:
  using TqvCustomGridRow::TqvCustomGridRow;
  void Collapse(bool) override {}
  void Expand(bool) override {}
  bool HasCells() override { return true; }
};

class TqvGridNewItemRow : public TqvGridDataRow {
  QJ_CLASS(TqvGridNewItemRow, TqvGridDataRow)
 public:
  using TqvGridDataRow::TqvGridDataRow;
};

// A data row of a view whose level has visible child levels: it expands into its details.
class TqvGridMasterDataRow : public TqvGridDataRow {
  QJ_CLASS(TqvGridMasterDataRow, TqvGridDataRow)
 public:
  using TqvGridDataRow::TqvGridDataRow;
  void Collapse(bool ARecurse) override;
  void Expand(bool ARecurse) override;
  bool GetExpandable() override;
  bool GetExpanded() override;
  TqvCustomGridRecord* GetFirstFocusableChild() override;
  TqvCustomGridRecord* GetLastFocusableChild() override { return GetLastFocusableChildOf(true); }
  bool ExpandOnDblClick() override;

  // In slot order.
  // Some visible child level has detail records of this record.
  virtual bool HasChildren();

  // The last focusable record of the active detail; with ARecursive that record's own last
  // focusable child when it has one.
  TqvCustomGridRecord* GetLastFocusableChildOf(bool ARecursive);
  Integer GetDetailGridViewCount();
  // Made by the data controller on first request.
  TqvCustomGridView* GetDetailGridView(Integer AIndex);
  // A hidden active level falls back to the first visible child level (no repaint queued).
  Integer GetActiveDetailIndex();
  void SetActiveDetailIndex(Integer AValue);
  TqvCustomGridView* GetActiveDetailGridView();
  // Nothing is made to answer.
  bool ActiveDetailGridViewExists();
  TqvGridLevel* GetActiveDetailLevel();

 private:
  TqvCustomGridTableView* ActiveDetailTableView();
  // With ARecurse every record of each detail of an expanded row expands too.
  void ExpandDetails(bool ARecurse);
};

class TqvGridGroupRow : public TqvCustomGridRow {
  QJ_CLASS(TqvGridGroupRow, TqvCustomGridRow)
 public:
  using TqvCustomGridRow::TqvCustomGridRow;
  // The data controller's groups change the expanding of this row (the row is made again).
  void Collapse(bool ARecurse) override;
  void Expand(bool ARecurse) override;
  bool ExpandingFreesRecord() const override { return true; }
  bool GetExpandable() override { return true; }
  bool GetExpanded() override { return GetRowInfo().Expanded; }
  bool IsData() override { return false; }
  bool IsGroupLevel() override;

  // "Column : value", then a blank and the group summary text when there is one.
  String GetGroupRowText();
};

// The table view's rows: group, master or data row per row, and the new item row while
// OptionsView.NewItemRow is on.
class TqvGridViewData : public TqvCustomGridTableViewData {
  QJ_CLASS(TqvGridViewData, TqvCustomGridTableViewData)
 public:
  using TqvCustomGridTableViewData::TqvCustomGridTableViewData;
  TqvCustomGridRecordClass GetRecordClass(const TqvRowInfo& ARowInfo) override;
  TqvCustomGridRecordClass GetNewItemRecordClass() override { return &TqvGridNewItemRow::StaticClass(); }
  bool HasNewItemRecord() override;

  TqvCustomGridRow* GetRow(Integer AIndex) { return static_cast<TqvCustomGridRow*>(GetRecord(AIndex)); }
  Integer GetRowCount() const { return GetRecordCount(); }
  TqvGridNewItemRow* GetNewItemRow() const { return static_cast<TqvGridNewItemRow*>(GetNewItemRecord()); }
  TqvGridTableView* GetGridView() const;
};

// ---------------------------------------------------------------------------------------------
// Handlers

// Records scroll vertically, columns horizontally by pixels (LeftPos). Adds pressing and
// clicking column headers (sorting), scrolling while a header is dragged near the edges, the
// new item row's focus and the table's own keys. Lives in qvGridTableViewController.cpp.
class TqvGridTableController : public TqvCustomGridTableController {
  QJ_CLASS(TqvGridTableController, TqvCustomGridTableController)
 public:
  // Pixels a scroll step moves LeftPos; the edge zone of drag scrolling and the interval of a
  // drag of the site (a header dragged along the header).
  static constexpr Integer HorzScrollStep = 10;
  static constexpr Integer DragScrollZone = 15;
  static constexpr Cardinal HeaderDragScrollInterval = 35;

  using TqvCustomGridTableController::TqvCustomGridTableController;
  ~TqvGridTableController() override;

  // Overrides of the controller base.
  bool CanAppend() override;
  bool CanDelete(bool ACheckOptions = true) override;
  bool GetDesignHitTest(TqvCustomGridHitTest* AHitTest) override;
  // The base's record edge first; else 15 px zones at the scrollable area's sides.
  TqvScrollDirection GetDragScrollDirection(Integer X, Integer Y) override;
  // The new item row while no data row is focused and its flag is set.
  TqvCustomGridRecord* GetFocusedRecord() override;
  bool IsRecordsScrollHorizontal() override { return false; }
  TqvMouseWheelScrollingKind GetMouseWheelScrollingKind() override { return mwskVertical; }
  // The horizontal bar counts pixels.
  bool IsPixelScrollBar(TScrollBarKind AKind) override { return AKind == sbHorizontal; }
  // A focused new item row lets the focus go first.
  void FocusLost() override;
  void SetFocusedRecord(TqvCustomGridRecord* ARecord) override;
  void ScrollPageDown() override;
  void ScrollPageUp() override;
  // The top record index, then LeftPos, clamped again.
  void CheckCoordinates() override;
  // Drag scrolling and the pressed header end.
  void DoCancelMode() override;
  // The new item row with -1 and a new item row; other rows go to the base.
  void MakeRecordVisible(Integer ARowIndex) override;
  void InitScrollBarsParameters() override;
  void Scroll(TScrollBarKind AKind, TScrollCode ACode, Integer& APosition) override;
  void EndDragAndDrop(bool AAccepted) override;
  // Pages and the new item row, cells by Left and Right before the base; Home, End, arrows
  // after it.
  void DoKeyDown(Word& AKey, TShiftState AShift) override;
  // Also the arrows, and Home and End unless they move the focused cell.
  bool IsMultiSelectKey(Word AKey, TShiftState AShift, bool AFocusedRecordChanged) override;
  // A left press on a column header presses it and fires its click events.
  void MouseDown(TMouseButton AButton, TShiftState AShift, Integer X, Integer Y) override;
  // A release within the drag threshold of the press sorts by the pressed column.
  void MouseUp(TMouseButton AButton, TShiftState AShift, Integer X, Integer Y) override;
  // Scrolls the column's header cell into the scrollable area.
  void MakeItemVisible(TqvCustomGridTableItem* AItem) override;
  // With a partly visible last detail one more, so that the detail can be scrolled into view.
  Integer GetMaxTopRecordIndex() override;
  Integer GetScrollBarRecordCount() override;
  // Not while the last detail is partly visible.
  bool IsDataFullyVisible() override;
  // Also a detail tab of a master row.
  TOwned<TqvCustomGridDragOpenInfo> GetDragOpenInfo(TqvCustomGridHitTest* AHitTest) override;

  // In slot order.
  // While a column's width is forced: that column and the visible ones left of it (all but the
  // last visible column keep theirs).
  virtual bool IsColumnFixedDuringHorzSizing(TqvGridColumn* AColumn);
  // A layout change of this view only, when the picture cannot be moved.
  virtual void RelayoutForLeftPos();
  // The rows end at the last one, an expanded master row whose detail view does not show all of
  // its data; unless AAlways, only while more than one row is fully visible.
  virtual bool IsLastDetailPartlyVisible(bool AAlways);
  // The open customization form refills its list.
  virtual void RefreshCustomizationForm();
  // The drag object of a header cell whose column can move.
  virtual TqvDragAndDropObjectClass GetColumnHeaderMovingObjectClass();
  virtual TqvGridTableCustomizationFormClass GetCustomizationFormClass();

  // -- Horizontal position
  Integer GetLeftPos() const { return FLeftPos; }
  // Clamped to [0, data width - client width]; a change moves the picture (or lays the view
  // out while the grid is locked) and fires OnLeftPosChanged.
  void SetLeftPos(Integer AValue);
  // AValue clamped as SetLeftPos clamps it.
  Integer CheckLeftPos(Integer AValue);

  // -- Header press and click sorting
  TqvGridColumn* GetPressedColumn() const;
  // The old and new column's header cells repaint.
  void SetPressedColumn(TqvGridColumn* AValue);
  // A left press (not a double click) on a column's header cell in the header or the group-by
  // box presses the column and fires its click events; True when it did.
  bool PressColumnHeader(TqvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift);
  // The press ends; released within the drag threshold it sorts by the column.
  void ReleaseColumnHeader(TShiftState AShift, bool AInPressedArea);
  // With Ctrl the column's sorting goes; else plain sorts by the column alone (grouping kept),
  // Shift adds it or toggles it; a grouped column only toggles. Not for a column that cannot
  // sort. The cursor and the view's update come back on every path.
  void SortByColumn(TqvGridColumn* AColumn, TShiftState AShift);

  // -- Scrolling while dragging
  // Left and right run the drag-scroll timer at HeaderDragScrollInterval; anything else stops it.
  void SetHeaderDragScrollDirection(TqvScrollDirection AValue);
  // What a drag of the site passes on: sdLeft or sdRight within 15 px of the scrollable area's
  // sides, else sdNone.
  void CheckHeaderDragScroll(TPoint P);
  bool CanScrollInDirection(TqvScrollDirection ADirection);
  void ScrollInDirection(TqvScrollDirection ADirection);

  TqvGridTableView* GetGridView() const;
  TqvGridTableViewInfo* GetViewInfo() const;
  Integer GetFocusedColumnIndex() const { return GetFocusedItemIndex(); }
  void SetFocusedColumnIndex(Integer AValue) { SetFocusedItemIndex(AValue); }

  // -- Column filter drop-down
  virtual TqvGridFilterPopupClass GetFilterPopupClass();
  // Made on first use, kept until the controller goes.
  TqvGridFilterPopup* GetFilterPopup();
  bool HasFilterPopup();
  // Opens the drop-down under the header cell of the filter button that was pressed.
  void ShowFilterPopup(TqvGridColumnHeaderFilterButtonViewInfo* AFilterButton);
  // -- Header moving, sizing and the customization form
  TqvGridColumn* GetMovingColumn() const { return FMovingColumn; }
  void SetMovingColumn(TqvGridColumn* AValue) { FMovingColumn = AValue; }
  bool IsColumnMoving() const { return FMovingColumn != nullptr; }
  TqvGridColumn* GetSizingColumn() const { return FSizingColumn; }
  void SetSizingColumn(TqvGridColumn* AValue) { FSizingColumn = AValue; }
  // The customization form is shown.
  bool GetCustomization() const { return FCustomizationForm != nullptr; }
  // Shows the form (at CustomizationFormBounds, else 180 x 300 at the grid's bottom-right inside
  // the monitor's work area) or frees it; the grid's listeners hear nkCustomization and the view
  // fires OnCustomization.
  void SetCustomization(bool AValue);
  TqvGridTableCustomizationForm* GetCustomizationForm() const { return FCustomizationForm; }
  const TRect& GetCustomizationFormBounds() const { return FCustomizationFormBounds; }
  void SetCustomizationFormBounds(const TRect& AValue) { FCustomizationFormBounds = AValue; }
  // The form is being destroyed (closed by its caption button): Customization turns False.
  void CustomizationFormDestroyed(TqvGridTableCustomizationForm* AForm);

 protected:
  // Nothing at the data's end; else the drag of the site hides its feedback, the view scrolls,
  // repaints and shows the feedback again, and the drag finds its place under the mouse anew.
  void ScrollForDrag(TqvScrollDirection ADirection) override;

 private:
  // The default place of the form: at the grid's bottom-right, moved into the work area.
  TRect GetDefaultCustomizationFormBounds();
  void CustomizationChanged();
  // Frees the form without telling anybody (the controller is going).
  void DestroyCustomizationForm();
  // The focused record has cells and CellSelect is on: Home and End move the focused cell.
  bool HomeEndMoveCell();
  bool IsNewItemRowFocused();
  // The keys handled before the base; True when the key is used up.
  bool DoPageAndCellKeys(Word& AKey, TShiftState AShift);
  void DoKeysAfterBase(Word& AKey, TShiftState AShift);
  void GoToNewItemRow();
  void GoToTopVisibleRecord();
  void ScrollHorz(TScrollCode ACode, Integer& APosition);
  void ScrollVert(TScrollCode ACode, Integer& APosition);
  void InvalidateHeaderCell(TqvGridColumn* AColumn);

  Integer FLeftPos = 0;
  TqvGridColumn* FPressedColumn = nullptr;
  TAliveToken FPressedColumnAlive;
  // The popup is a form: the application may free it first (at shut-down, with its forms).
  struct TFilterPopupDeleter {
    TAliveToken Alive;
    void operator()(TqvGridFilterPopup* APopup) const;
  };
  std::unique_ptr<TqvGridFilterPopup, TFilterPopupDeleter> FFilterPopup;
  TqvGridColumn* FMovingColumn = nullptr;
  TqvGridColumn* FSizingColumn = nullptr;
  TqvGridTableCustomizationForm* FCustomizationForm = nullptr;
  TRect FCustomizationFormBounds;
};

class TqvGridFooterViewInfo;
class TqvGridHeaderViewInfo;

// Paints the whole table view: group-by box, filter box, indicator, header and footer, then the
// rows, whose cells hand their grid lines to the painter; the lines are drawn together after the
// rows.
class TqvGridTablePainter : public TqvCustomGridTablePainter {
  QJ_CLASS(TqvGridTablePainter, TqvCustomGridTablePainter)
 public:
  using TqvCustomGridTablePainter::TqvCustomGridTablePainter;
  void PaintContent() override;
  TqvGridTableViewInfo* GetViewInfo() const;

  // In slot order.
  // The header through its painter; the header leaves the background.
  virtual void DrawHeader();
  // The prompt or the cascade of cells with their connectors.
  virtual void DrawGroupByBox();
  // The text and the visible buttons.
  virtual void DrawFilterBox();
  // The header, row and footer cells of the indicator.
  virtual void DrawIndicator();
  virtual void DrawFooter();
  // Whether moving the window image may replace a repaint: not with automatic row heights, a
  // footer bitmap, or for a horizontal move a master view, a header bitmap or a new item row
  // that shows its info text.
  virtual bool CanScrollWindow(bool AVertical);
  // Lays the rows out ADelta records further and moves their pixels instead of repainting: only
  // the strip that comes free and the row with the focus rectangle repaint. False (nothing done)
  // when the image may not move or the site has no window.
  virtual bool ScrollRecords(Integer ADelta);
  // Lays the view out AShiftX pixels further right (negative: left) and moves the header's,
  // the rows' and the footer's pixels; False (nothing done) as ScrollRecords.
  virtual bool ScrollHorizontally(Integer AShiftX);

  // While the rows paint: R (one grid line wide) joins the lines drawn after the rows. Answers
  // False when no rows are being painted (the caller draws R itself).
  bool AddGridLine(const TRect& R);
  const std::vector<TRect>& GetGridLines() const { return FGridLines; }
  // While the scope lives, cells draw their grid lines at once, inside the clip of the moment,
  // instead of handing them to the lines drawn after the rows (for rows clipped part by part).
  TValueScope<bool> DrawGridLinesAtOnce() { return TValueScope<bool>(FCollectingGridLines, false); }

 protected:
  // A painted band leaves the background and the clip region: rows that reach into it (the
  // last one is often cut) paint nothing over it.
  void ExcludeBand(const TRect& R);

 private:
  // The row with the focus rectangle, the focused one or without a focused record the first one
  // shown, paints again after its pixels moved: the rectangle's dots keep their step to the
  // window, not to the pixels.
  void InvalidateFocusRectRow();
  // Every collected line in one call: a line one pixel high runs along its top, any other
  // along its left edge.
  void DrawGridLines();

  std::vector<TRect> FGridLines;
  bool FCollectingGridLines = false;
};

// Paints a footer band (the view's or a group's): separator, border, background and the visible
// summary cells.
class TqvGridFooterPainter : public TObject {
 public:
  using MetaType = TMetaClassFor<TqvGridFooterPainter, TqvCanvas*, TqvGridFooterViewInfo*>;
  QJ_CLASS(TqvGridFooterPainter, TObject)
 public:
  TqvGridFooterPainter(TqvCanvas* ACanvas, TqvGridFooterViewInfo* AFooter) : FCanvas(ACanvas), FViewInfo(AFooter) {}
  // The band, then its cells.
  void Paint();

  // In slot order.
  // Separator, background and border.
  virtual void DrawBand();
  // Every visible summary cell.
  virtual void DrawItems();

  TqvCanvas* GetCanvas() const { return FCanvas; }
  TqvGridFooterViewInfo* GetViewInfo() const { return FViewInfo; }

 private:
  TqvCanvas* FCanvas;
  TqvGridFooterViewInfo* FViewInfo;
};

using TqvGridFooterPainterClass = const TqvGridFooterPainter::MetaType*;

class TqvGridFilterViewInfo;
class TqvGridIndicatorViewInfo;

// Paints the filter box: its background and text, then every visible button.
class TqvGridFilterPainter : public TObject {
  QJ_CLASS(TqvGridFilterPainter, TObject)
 public:
  TqvGridFilterPainter(TqvCanvas* ACanvas, TqvGridFilterViewInfo* AFilterBox) : FCanvas(ACanvas), FViewInfo(AFilterBox) {}
  void Paint();

  // In slot order.
  // The view's OnCustomDrawPartBackground, else the filter box bitmap or colour; then the text.
  virtual void DrawContent();
  virtual void DrawButtons();

  TqvCanvas* GetCanvas() const { return FCanvas; }
  TqvGridFilterViewInfo* GetViewInfo() const { return FViewInfo; }

 private:
  TqvCanvas* FCanvas;
  TqvGridFilterViewInfo* FViewInfo;
};

// Paints the indicator column: its background, then the cell beside the header, one beside
// every laid-out row (kept out of the footer's cell) and the cell beside the footer.
class TqvGridIndicatorPainter : public TObject {
  QJ_CLASS(TqvGridIndicatorPainter, TObject)
 public:
  TqvGridIndicatorPainter(TqvCanvas* ACanvas, TqvGridIndicatorViewInfo* AIndicator)
      : FCanvas(ACanvas), FViewInfo(AIndicator) {}
  void Paint();

  // In slot order.
  virtual void DrawBackground();
  virtual void DrawItems();

  TqvCanvas* GetCanvas() const { return FCanvas; }
  TqvGridIndicatorViewInfo* GetViewInfo() const { return FViewInfo; }

 private:
  TqvCanvas* FCanvas;
  TqvGridIndicatorViewInfo* FViewInfo;
};

// ---------------------------------------------------------------------------------------------
// Layout

class TqvGridRowsViewInfo;
class TqvGridRowFooterViewInfo;
class TqvCustomGridRowViewInfo;

using TqvGridRowFooterViewInfoClass = const TMetaClassFor<TqvGridRowFooterViewInfo, TqvCustomGridRowViewInfo*, Integer>*;

// The group footers a row carries under its content, one per group it closes whose footer
// shows, each made on first use; outer groups' footers stand further left.
class TqvGridRowFootersViewInfo : public TObject {
 public:
  using MetaType = TMetaClassFor<TqvGridRowFootersViewInfo, TqvCustomGridRowViewInfo*>;
  QJ_CLASS(TqvGridRowFootersViewInfo, TObject)
 public:
  explicit TqvGridRowFootersViewInfo(TqvCustomGridRowViewInfo* ARowViewInfo) : FRowViewInfo(ARowViewInfo) {}
  ~TqvGridRowFootersViewInfo() override;

  // In slot order.
  // A group footer's height for each footer.
  virtual Integer CalculateHeight();
  // Of TqvGridRowFooterViewInfo.
  virtual TqvGridRowFooterViewInfoClass GetItemClass();
  // The first footer with something at P.
  virtual TOwned<TqvCustomGridHitTest> GetHitTest(TPoint P);

  // The footer level indexes (0: the innermost group the row closes) whose footers the row
  // carries, in rising order.
  const std::vector<Integer>& GetLevels();
  Integer GetCount() { return static_cast<Integer>(GetLevels().size()); }
  // The AIndex-th footer, made on first use and placed under the row's content; nullptr past
  // the footers.
  TqvGridRowFooterViewInfo* GetItem(Integer AIndex);
  // The largest width AColumn's cell needs in the footers.
  Integer GetBestFitWidth(TqvGridColumn* AColumn);
  // Every footer through the view's footer painter.
  void Paint(TqvCanvas* ACanvas);
  TqvCustomGridRowViewInfo* GetRowViewInfo() const { return FRowViewInfo; }

 private:
  TqvCustomGridRowViewInfo* FRowViewInfo;
  std::vector<Integer> FLevels;
  bool FLevelsMade = false;
  std::vector<TOwned<TqvGridRowFooterViewInfo>> FItems;
};

using TqvGridRowFootersViewInfoClass = const TqvGridRowFootersViewInfo::MetaType*;

// What every row's layout has: level indents, the group footers it closes, the bottom part
// (footers, separator, last grid line), sizing by the mouse. The footer view infos and the
// indicator item come with the footer and indicator parts; a row here knows the levels whose
// footers it carries.
class TqvCustomGridRowViewInfo : public TqvCustomGridRecordViewInfo {
  QJ_CLASS(TqvCustomGridRowViewInfo, TqvCustomGridRecordViewInfo)
 public:
  using TqvCustomGridRecordViewInfo::TqvCustomGridRecordViewInfo;
  ~TqvCustomGridRowViewInfo() override;
  // The group footers first.
  TOwned<TqvCustomGridHitTest> GetHitTest(TPoint P) override;
  // The bottom part here; row kinds add their own part.
  Integer CalculateHeight() override { return GetBottomPartHeight(); }
  Integer CalculateWidth() override;
  TColor GetBorderColor(TqvBorder) override;
  Integer GetBorderWidth(TqvBorder) override;

  // In slot order.
  virtual bool CanSize() { return false; }
  // AHeight less the non-data part, through the option's check, with the non-data part again.
  virtual void CheckHeight(Integer& AHeight) = 0;
  virtual Integer GetCellsHeight() { return GetContentHeight(); }
  // Footers, separator and the last horizontal grid line.
  virtual Integer GetBottomPartHeight();
  virtual Integer GetContentLeft();
  // Above the bottom part.
  Integer GetContentHeight() override { return GetHeight() - GetBottomPartHeight(); }
  virtual Integer GetCellsAreaLeft() { return GetContentLeft(); }
  virtual Integer GetCellsAreaWidth() { return GetContentWidth(); }
  // Of TqvGridRowFootersViewInfo.
  virtual TqvGridRowFootersViewInfoClass GetFootersViewInfoClass();
  // The bottom strip of the row, one grid line high.
  virtual TRect GetLastHorzGridLineBounds();
  virtual Integer GetCountingHeight() { return GetHeight(); }
  virtual Integer GetNonDataHeight() { return GetHeight() - GetCellsHeight(); }
  virtual Integer GetSizingHeight() { return GetHeight(); }
  // The bottom strip, from the content left moved left over the indent of every group the row
  // closes.
  virtual TRect GetSeparatorBounds();
  virtual TColor GetSeparatorColor();
  virtual bool HasSeparator() { return true; }
  // The row carries the footer of group level ALevel.
  virtual bool HasFooter(Integer ALevel);
  virtual bool HasLastHorzGridLine();
  // Stores AHeight less the non-data part as the option's row height when it differs.
  virtual void SetHeight(Integer AHeight) = 0;

  // Made on first use.
  TqvGridRowFootersViewInfo* GetFootersViewInfo();
  // The row's width less the level indents.
  Integer GetContentWidth() override;
  Integer GetSeparatorWidth();
  Integer GetLevel();
  // From the cells area left to the right; one pixel less at the right and bottom for the grid
  // lines drawn there.
  TRect GetFocusRectBounds() override;
  // From the content left, content high.
  TRect GetRecordContentBounds() override;
  // The whole row takes its indicator cell along: its kind follows the row's focus, selection
  // and editing.
  TRect GetBoundsForInvalidate(TqvCustomGridTableItem* AItem) override;
  // None: a data row does not expand (master and group rows have their buttons).
  TRect GetExpandButtonAreaBounds() override { return TRect(); }
  // The row closes its group at AOffset: its record is the last, or the next record's level is
  // below its level minus AOffset.
  bool ClosesGroupAt(Integer AOffset);
  TqvGridRowsViewInfo* GetRowsViewInfo() const;
  TqvGridTableViewInfo* GetTableViewInfo() const;
  TqvGridTableView* GetGridView() const;
  // The indent column of group level ALevel (below the row's level) beside the row.
  TRect GetLevelIndentBounds(Integer ALevel);
  // What of that column takes the group colour.
  TRect GetLevelIndentBackgroundBounds(Integer ALevel);

 private:
  TOwned<TqvGridRowFootersViewInfo> FFooters;
};

// What every row paints beside and under its cells: its group footers, its level indents, the
// last horizontal grid line, the separator; the base of the row painters.
class TqvCustomGridRowPainter : public TqvCustomGridRecordPainter {
  QJ_CLASS(TqvCustomGridRowPainter, TqvCustomGridRecordPainter)
 public:
  using TqvCustomGridRecordPainter::TqvCustomGridRecordPainter;
  TqvCustomGridRowViewInfo* GetViewInfo() const {
    return static_cast<TqvCustomGridRowViewInfo*>(inherited::GetViewInfo());
  }
  // The footers, the indents, the last horizontal grid line, then the separator over them.
  void DrawContent() override;

  // In slot order.
  virtual void DrawFooters();
  // Each level indent in the group colour (or bitmap) of its level with its grid-line strips.
  virtual void DrawIndents();
  virtual void DrawLastHorzGridLine();
  virtual void DrawSeparator();
};

// A cell a row holds besides its column cells (a data row's cells area, a group row's cell, a
// band's part of a data row): it knows its row and takes the data cell colours of the row's
// record.
class TqvGridCellViewInfo : public TqvGridTableCellViewInfo {
  QJ_CLASS(TqvGridCellViewInfo, TqvGridTableCellViewInfo)
 public:
  using TqvGridTableCellViewInfo::TqvGridTableCellViewInfo;
  void GetViewParams(TqvViewParams& AParams) override;

  TqvCustomGridRowViewInfo* GetRowViewInfo() const;
};

// The cell of a column in a data row: the grid lines the row gives it are its borders.
class TqvGridDataCellViewInfo : public TqvGridTableDataCellViewInfo {
 public:
  using MetaType = TqvGridCellMetaClassFor<TqvGridDataCellViewInfo, TqvCustomGridRecordViewInfo*, TqvCustomGridTableItem*>;
  QJ_CLASS(TqvGridDataCellViewInfo, TqvGridTableDataCellViewInfo)
 public:
  using TqvGridTableDataCellViewInfo::TqvGridTableDataCellViewInfo;
  // Then the row hears of it.
  void BeforeRecalculation() override;
  TqvBorders GetBorders() override;
  TColor GetBorderColor(TqvBorder) override;
  Integer GetBorderWidth(TqvBorder) override;
  TqvGridCellPainterClass GetPainterClass() override;
};

using TqvGridDataCellViewInfoClass = const TqvGridDataCellViewInfo::MetaType*;

// Hands its borders to the table painter's grid lines while the rows paint.
class TqvGridDataCellPainter : public TqvGridTableDataCellPainter {
  QJ_CLASS(TqvGridDataCellPainter, TqvGridTableDataCellPainter)
 public:
  using TqvGridTableDataCellPainter::TqvGridTableDataCellPainter;
  void DrawBorder(TqvBorder ASide) override;
};


// The preview line of a data row: the preview column's text over the cells area's width in the
// preview style, or in the selection colours as the row's data cells when it is selected (the
// content style of the preview column is the preview style), wrapped to at most the preview's
// line count, indented as the preview says.
class TqvGridPreviewCellViewInfo : public TqvGridDataCellViewInfo {
 public:
  using MetaType = TqvGridCellMetaClassFor<TqvGridPreviewCellViewInfo, TqvCustomGridRecordViewInfo*, TqvCustomGridTableItem*>;
  QJ_CLASS(TqvGridPreviewCellViewInfo, TqvGridDataCellViewInfo)
 public:
  using TqvGridDataCellViewInfo::TqvGridDataCellViewInfo;
  // As the rightmost cell's by the grid lines, without the bottom one while the line stands
  // above the cells.
  TqvBorders GetBorders() override;
  TBitmap* GetBackgroundBitmap() override;
  bool GetMultiLine() override { return true; }
  Integer GetMaxLineCount() override;
  TRect GetEditViewInfoBounds() override;
  TqvGridHitTestClass GetHitTestClass() override { return &TqvGridPreviewHitTest::StaticClass(); }
  TqvGridCellPainterClass GetPainterClass() override;

  TqvGridPreview* GetPreview() const;
};

using TqvGridPreviewCellViewInfoClass = const TqvGridPreviewCellViewInfo::MetaType*;

// The indents beside the text take the line's background too.
class TqvGridPreviewCellPainter : public TqvGridDataCellPainter {
  QJ_CLASS(TqvGridPreviewCellPainter, TqvGridDataCellPainter)
 public:
  using TqvGridDataCellPainter::TqvGridDataCellPainter;
  void DrawContent() override;
};

class TqvGridDataRowViewInfo;

// The cells area of a data row: it shows where no column cell covers the row (a view without
// columns here; bands in a banded view), with the grid lines of a rightmost cell.
class TqvGridDataRowCellsAreaViewInfo : public TqvGridCellViewInfo {
 public:
  using MetaType = TqvGridCellMetaClassFor<TqvGridDataRowCellsAreaViewInfo, TqvGridDataRowViewInfo*>;
  QJ_CLASS(TqvGridDataRowCellsAreaViewInfo, TqvGridCellViewInfo)
 public:
  explicit TqvGridDataRowCellsAreaViewInfo(TqvGridDataRowViewInfo* ARow);
  // It takes the cells area the row gives it.
  Integer CalculateHeight() override { return 0; }
  Integer CalculateWidth() override { return 0; }
  // Right, and bottom while it reaches the row's bottom.
  TqvBorders GetBorders() override;
  TColor GetBorderColor(TqvBorder) override;
  Integer GetBorderWidth(TqvBorder) override;
  bool CanDrawSelected() override { return true; }

  // In slot order.
  // The row lays the area out and paints it only then: the view shows no column.
  virtual bool HasNoColumns();
  // No preview line under the cells.
  virtual bool IsAtRowBottom();

  TqvGridDataRowViewInfo* GetRowViewInfo() const;
};

using TqvGridDataRowCellsAreaViewInfoClass = const TqvGridDataRowCellsAreaViewInfo::MetaType*;

// A data row: a cell per visible column side by side in the cells area, the preview line.
class TqvGridDataRowViewInfo : public TqvCustomGridRowViewInfo {
  QJ_CLASS(TqvGridDataRowViewInfo, TqvCustomGridRowViewInfo)
 public:
  using TqvCustomGridRowViewInfo::TqvCustomGridRowViewInfo;
  ~TqvGridDataRowViewInfo() override;
  // The row, then each cell at its column's place.
  void CalculateAt(Integer ALeft, Integer ATop) override;
  // The cells and the preview take their colours again too: a focus change recalculates the row.
  void BeforeRecalculation() override;
  void Offset(Integer ADeltaX, Integer ADeltaY) override;
  // The cells first.
  TOwned<TqvCustomGridHitTest> GetHitTest(TPoint P) override;
  TqvGridTableDataCellViewInfo* GetCellViewInfoByItem(TqvCustomGridTableItem* AItem) override;
  TRect GetCellBoundsForItem(TqvCustomGridTableItem* AItem) override;
  TqvGridCellPainterClass GetPainterClass() override;
  // The data height, the preview and the bottom part.
  Integer CalculateHeight() override;
  bool CanSize() override;
  void CheckHeight(Integer& AHeight) override;
  Integer GetCellsHeight() override { return GetContentHeight() - GetPreviewHeight(); }
  void SetHeight(Integer AHeight) override;

  // In slot order.
  // Lays the cell of visible column AIndex out at ALeft, AWidth wide, at its top in the row's
  // lines.
  virtual void CalculateCell(Integer AIndex, Integer ALeft, Integer AWidth);
  // The rows' data row height (cells are as high as that line).
  virtual Integer GetDataHeight();
  // The cells area top with the column's offset in the row's lines.
  virtual Integer GetCellTop(Integer AIndex);
  // From the cells area left, content high, less the preview above or below.
  virtual TRect GetCellsAreaBounds();
  // The rows' class for a data row's cells area.
  virtual TqvGridDataRowCellsAreaViewInfoClass GetCellsAreaViewInfoClass();
  virtual TqvGridDataCellViewInfoClass GetCellViewInfoClass(Integer AIndex);
  virtual TqvGridPreviewCellViewInfoClass GetPreviewViewInfoClass();
  virtual bool HasPreview();
  // The cell of visible column AIndex is laid out with the row: every column's here.
  virtual bool IsCellVisible(Integer AIndex);
  // A cell of the row (a column's, or a part of the cells area) takes its colours again.
  virtual void CellRecalculated(TqvGridTableCellViewInfo* /*ACell*/) {}
  // Border set of the cell of a column.
  virtual TqvBorders GetCellBorders(bool AIsRight, bool AIsBottom);

  // The preview line's height, measured once per layout; 0 without a preview.
  Integer GetPreviewHeight();
  // Where the preview line goes: the cells area's width, above or below the cells.
  TRect GetPreviewBounds();
  // The cell of the visible column at AIndex, made on first use.
  TqvGridDataCellViewInfo* GetCellViewInfo(Integer AIndex);
  Integer GetCellCount() const { return static_cast<Integer>(FCells.size()); }
  // The preview line's cell, made with the row's layout; nullptr without a preview.
  TqvGridPreviewCellViewInfo* GetPreviewViewInfo() const { return FPreview.get(); }
  // Made with each layout of the row; nullptr while the column cells cover the row.
  TqvGridDataRowCellsAreaViewInfo* GetCellsAreaViewInfo() const { return FCellsArea.get(); }

 private:
  Integer CalculatePreviewHeight();
  void CalculateCells();
  void CalculateCellsArea();

  Integer FPreviewHeight = -1;
  std::vector<TOwned<TqvGridDataCellViewInfo>> FCells;
  TOwned<TqvGridPreviewCellViewInfo> FPreview;
  TOwned<TqvGridDataRowCellsAreaViewInfo> FCellsArea;
};

// Paints a data row's cells, then what every row and record paints.
class TqvGridDataRowPainter : public TqvCustomGridRowPainter {
  QJ_CLASS(TqvGridDataRowPainter, TqvCustomGridRowPainter)
 public:
  using TqvCustomGridRowPainter::TqvCustomGridRowPainter;
  // The cells and the preview line, then what every row paints.
  void DrawContent() override;

  // In slot order.
  // The rows painter's data row cells.
  virtual void DrawCells();
};

// The row in which a new record is entered: its info text shows until it is focused.
class TqvGridNewItemRowViewInfo : public TqvGridDataRowViewInfo {
  QJ_CLASS(TqvGridNewItemRowViewInfo, TqvGridDataRowViewInfo)
 public:
  using TqvGridDataRowViewInfo::TqvGridDataRowViewInfo;
  // Measured once.
  Integer CalculateHeight() override;
  // Shown whenever laid out: it is not one of the counted rows.
  bool GetVisible() override { return IsCalculated(); }
  // The common part and the new item row separator.
  Integer GetBottomPartHeight() override;
  bool HasPreview() override { return false; }
  bool HasSeparator() override { return false; }
  bool HasLastHorzGridLine() override { return false; }
  TRect GetSeparatorBounds() override;
  TColor GetSeparatorColor() override;

  // In slot order.
  // While the row is not drawn focused.
  virtual bool ShowInfoText();

  // The info text while it shows, else empty.
  String GetText() override;
  // From the left of the horizontally scrolled area to the row's content right or that area's
  // right, whichever comes first.
  TRect GetInfoTextBounds();
  // The info text's colours: the NewItemRowInfoText style for the row's record.
  void GetViewParams(TqvViewParams& AParams) override;
  TqvGridCellPainterClass GetPainterClass() override;

 private:
  Integer FHeight = -1;
};

// Paints the info text (centred, in the row's colours) or the cells, then the separator as an
// empty header cell.
class TqvGridNewItemRowPainter : public TqvGridDataRowPainter {
  QJ_CLASS(TqvGridNewItemRowPainter, TqvGridDataRowPainter)
 public:
  using TqvGridDataRowPainter::TqvGridDataRowPainter;
  void DrawContent() override;
  void AfterPaint() override;
  // An empty header cell, after the row: the row has no separator of the common kind.
  void DrawSeparator() override;
};

class TqvGridGroupRowViewInfo;

// The one cell of a group row: from the row's level indent to its right, the group text right of
// the expand button, in the group style of the row's level, or the selection colours whenever
// its record is drawn selected.
class TqvGridGroupCellViewInfo : public TqvGridCellViewInfo {
  QJ_CLASS(TqvGridGroupCellViewInfo, TqvGridCellViewInfo)
 public:
  using TqvGridCellViewInfo::TqvGridCellViewInfo;
  bool GetAlwaysSelected() override { return true; }
  bool CanDrawSelected() override { return true; }
  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  String GetText() override;
  // The content with room for the expand button on the left.
  TRect GetTextAreaBounds() override;
  TqvAlignmentVert GetAlignmentVert() override { return vaCenter; }
  TBitmap* GetBackgroundBitmap() override;
  // Right and bottom grid lines as the view gives them to the rightmost, bottom cell.
  TqvBorders GetBorders() override;
  TColor GetBorderColor(TqvBorder) override;
  Integer GetBorderWidth(TqvBorder) override { return 1; }
  // An expanded row's bottom line starts right of its expand button: the rows below are
  // indented one more level.
  TRect GetBorderBounds(TqvBorder ASide) override;
  bool HasCustomDraw() override;
  // The view's OnCustomDrawGroupCell.
  bool CustomDraw(TqvCanvas* ACanvas) override;
  TqvGridCellPainterClass GetPainterClass() override;

  // The part of the bottom border line under the expand button of an expanded row; empty
  // otherwise.
  TRect GetExpandedBottomBorderGap();
  TqvGridGroupRowViewInfo* GetRowViewInfo() const;
};

// Paints the cell, then fills the bottom border's gap under the expand button in the group
// colour (or bitmap) so that it joins the indent of the rows below.
class TqvGridGroupCellPainter : public TqvCustomGridCellPainter {
  QJ_CLASS(TqvGridGroupCellPainter, TqvCustomGridCellPainter)
 public:
  using TqvCustomGridCellPainter::TqvCustomGridCellPainter;
  void DrawBorders() override;
};

// A group row: the group cell at its level's indent with the expand button in its first indent
// column; a collapsed group may carry its own footer.
class TqvGridGroupRowViewInfo : public TqvCustomGridRowViewInfo {
  QJ_CLASS(TqvGridGroupRowViewInfo, TqvCustomGridRowViewInfo)
 public:
  TqvGridGroupRowViewInfo(TqvCustomGridRecordsViewInfo* ARecordsViewInfo, TqvCustomGridRecord* ARecord);
  ~TqvGridGroupRowViewInfo() override;
  // With cell auto height and no GroupRowHeight as high as the cell's text line or the expand
  // button; else the rows' group row height; then the bottom part.
  Integer CalculateHeight() override;
  bool CanSize() override;
  void CheckHeight(Integer& AHeight) override;
  void SetHeight(Integer AHeight) override;
  void CalculateAt(Integer ALeft, Integer ATop) override;
  void Offset(Integer ADeltaX, Integer ADeltaY) override;
  void BeforeRecalculation() override;
  TBitmap* GetBackgroundBitmap() override;
  // The whole row takes the selection colours.
  bool GetInvertSelect() override { return true; }
  // One level indent of the group cell's content.
  TRect GetExpandButtonAreaBounds() override;
  // A collapsed group shows its own footer under it when footers always show.
  bool HasFooter(Integer ALevel) override;
  // An expanded row's separator starts one level indent further right.
  TRect GetSeparatorBounds() override;
  TqvGridCellPainterClass GetPainterClass() override;

  // In slot order.
  // The strip between the common separator's left and an expanded row's separator left.
  virtual TRect GetExpandedGapBounds();

  TqvGridGroupCellViewInfo* GetCellViewInfo() const { return FCell.get(); }

 private:
  TOwned<TqvGridGroupCellViewInfo> FCell;
};

// The group cell, then what every record paints; the expanded gap in the group colour of the
// row's level.
class TqvGridGroupRowPainter : public TqvCustomGridRowPainter {
  QJ_CLASS(TqvGridGroupRowPainter, TqvCustomGridRowPainter)
 public:
  using TqvCustomGridRowPainter::TqvCustomGridRowPainter;
  void DrawContent() override;
  // On the group cell's colour: a themed button may leave its rounded corners to what lies
  // behind it, and the cell paints around the button only.
  void DrawExpandButton() override;
};

// Paints the new item row, then the rows.
class TqvGridRowsPainter : public TqvCustomGridRecordsPainter {
  QJ_CLASS(TqvGridRowsPainter, TqvCustomGridRecordsPainter)
 public:
  using TqvCustomGridRecordsPainter::TqvCustomGridRecordsPainter;
  void Paint() override;

  // In slot order.
  // The cells ARow made, then its cells area.
  virtual void DrawDataRowCells(TqvGridDataRowViewInfo* ARow);
};

// The rows: the new item row above them, then the rows from the top record down.
class TqvGridRowsViewInfo : public TqvCustomGridRecordsViewInfo {
  QJ_CLASS(TqvGridRowsViewInfo, TqvCustomGridRecordsViewInfo)
 public:
  using TqvCustomGridRecordsViewInfo::TqvCustomGridRecordsViewInfo;
  void Calculate() override;
  // The client bounds, as wide as the data.
  TRect GetBounds() override;
  Integer CalculateVisibleCount() override;
  // The rows stand LeftPos pixels left of the rows area.
  Integer GetRecordLeft(Integer) override;
  Integer GetRecordTop(Integer AIndex) override;
  Integer GetPixelScrollSize(Integer ADelta) override;
  void OffsetRecord(Integer AIndex, Integer ADistance) override;
  TqvCustomGridRecordViewInfoClass GetRecordViewInfoClass(TqvCustomGridRecord* ARecord) override;
  TqvCustomGridRecordsPainterClass GetPainterClass() override;
  // Where the first row would stand: as high as a data row, as wide as the data.
  TRect GetEmptyFocusRectBounds() override;

  // In slot order.
  virtual void CalculateConsts();
  virtual TRect GetRowsAreaBounds() { return FRowsAreaBounds; }
  virtual Integer GetDataRowHeight() { return FDataRowHeight; }
  virtual Integer CalculateGroupRowHeight();
  virtual Integer CalculateDataRowHeight();
  // The step between equally high rows: the row separator and the data row height.
  virtual Integer GetRowHeight();
  virtual Integer GetDataWidth();
  virtual Integer GetSeparatorWidth();
  virtual bool GetShowNewItemRow();
  // Of TqvGridNewItemRowViewInfo.
  virtual TqvCustomGridRecordViewInfoClass GetNewItemRowViewInfoClass();
  // Only with vertical lines alone, and no separator under the row (or under any row).
  virtual bool HasLastHorzGridLine(TqvCustomGridRowViewInfo* ARow);
  // "Qq" in the font or the expand button, whichever is higher, with a margin and the line.
  virtual Integer CalculateRowLineHeight(const TqvViewParams& AParams);
  // What is left of the rows area under a row starting at ARowTop (at least 0).
  virtual Integer GetRowMaxHeight(Integer ARowTop);
  // The height of a one-line data row: a data cell spans one such line here.
  virtual Integer GetDataRowLineHeight() { return GetDataRowHeight(); }
  // Rows may be sized by the mouse.
  virtual bool CanDataRowSizing();
  // Of TqvGridDataRowCellsAreaViewInfo.
  virtual TqvGridDataRowCellsAreaViewInfoClass GetDataRowCellsAreaViewInfoClass();
  // OptionsView.DataRowHeight decides the data row height.
  virtual bool IsDataRowHeightAssigned();

  // Space above and below a line of text in a row.
  static constexpr Integer TextLineMargin = 4;

  // AHeight with the horizontal grid line.
  Integer AdjustRecordHeight(Integer AHeight) override;
  Integer GetGroupRowHeight() const { return FGroupRowHeight; }
  // R less the grid lines on its right and bottom edges: a focus rectangle leaves them alone.
  TRect WithoutGridLines(TRect R) const;
  Integer GetFullyVisibleCount() const override { return FFullyVisibleCount; }
  TqvGridNewItemRowViewInfo* GetNewItemRowViewInfo() const { return FNewItemRow.get(); }
  TqvGridTableView* GetGridView() const;
  TqvGridTableViewInfo* GetViewInfo() const;

 private:
  void CalculateNewItemRow();

  TRect FRowsAreaBounds;
  Integer FDataRowHeight = 0;
  Integer FGroupRowHeight = 0;
  Integer FFullyVisibleCount = 0;
  TOwned<TqvGridNewItemRowViewInfo> FNewItemRow;
};

enum TqvGridPartAlignment { gpaTop, gpaBottom };

// A part laid out above or below the rows (group-by box, header, filter box, footer). The layout
// object makes the parts from its class getters, in that order, and stacks them.
class TqvCustomGridPartViewInfo : public TObject {
 public:
  using MetaType = TMetaClassFor<TqvCustomGridPartViewInfo, TqvGridTableViewInfo*>;
  QJ_CLASS(TqvCustomGridPartViewInfo, TObject)

 public:
  explicit TqvCustomGridPartViewInfo(TqvGridTableViewInfo* AViewInfo) : FViewInfo(AViewInfo) {}
  // A part that IsViewPart joins the view info's stack of parts, and leaves it when freed.
  void AfterConstruction() override;
  void BeforeDestruction() override;

  // In slot order.
  virtual TqvGridPartAlignment GetAlignment() { return gpaTop; }
  virtual bool GetVisible() { return true; }
  virtual Integer CalculateHeight() = 0;
  // The width of a part that is not full-width.
  virtual Integer CalculateWidth() { return 0; }
  // Spans the view from left to right (group-by box, filter box).
  virtual bool IsFullWidth() { return false; }
  // One of the parts the view info stacks; a group footer is not.
  virtual bool IsViewPart() { return true; }
  // Moves with the horizontal scroll position (header, footer).
  virtual bool IsScrollable() { return false; }

  // The height of a visible part (0 for a hidden one), taken before the bounds.
  void CalculateHeightOnce() { FHeight = GetVisible() ? CalculateHeight() : 0; }
  // Forgets what the previous layout measured.
  virtual void BeforeCalculate() {}
  // Lays the part out in its bounds (also a hidden part that answers IsAlwaysCalculated).
  virtual void Calculate() {}
  virtual bool IsAlwaysCalculated() { return false; }
  // What the part has at P (its cells first); nullptr for nothing of the part's.
  virtual TOwned<TqvCustomGridHitTest> GetHitTest(TPoint /*P*/) { return nullptr; }
  // Where a dragged column goes: the index before which a column dropped at APoint goes, -1
  // when the part takes no column there.
  virtual Integer GetZone(const TPoint& /*APoint*/) { return -1; }
  // The container kind of the columns' cells in the part (ckNone: no column cells).
  virtual TqvGridItemContainerKind GetContainerKind() { return ckNone; }
  // The insertion place of AZone: the insert arrows stand at its left edge, above its top and
  // below its bottom.
  virtual TRect GetZoneArrowsPlace(Integer /*AZone*/) { return GetBounds(); }
  // The view's OnCustomDrawPartBackground for the part; True: the handler drew the background.
  bool DoCustomDrawBackground(TqvCanvas* ACanvas);
  void SetBounds(const TRect& ABounds) { FBounds = ABounds; }
  Integer GetHeight() const { return FHeight; }
  const TRect& GetBounds() const { return FBounds; }
  TqvGridTableViewInfo* GetViewInfo() const { return FViewInfo; }

 private:
  TqvGridTableViewInfo* FViewInfo;
  Integer FHeight = 0;
  TRect FBounds;
};

using TqvCustomGridPartViewInfoClass = const TqvCustomGridPartViewInfo::MetaType*;

class TqvGridColumnContainerViewInfo;
class TqvGridHeaderViewInfo;
class TqvGridColumnHeaderViewInfo;

// The places a header cell gives to its sub-areas, in the order they are laid out (a banded
// view's cells add the vertical sizing edge).
enum TqvGridColumnHeaderAreaKind { hakHorzSizingEdge, hakFilterButton, hakSortingMark, hakGlyph, hakVertSizingEdge };

// A sub-area of a header cell: placed in what is left of the cell's text area (areas that take
// room narrow it) or over the whole cell. Its hit test names the cell's column and band first.
class TqvGridColumnHeaderAreaViewInfo : public TqvCustomGridViewCellViewInfo {
 public:
  using MetaType = TqvGridCellMetaClassFor<TqvGridColumnHeaderAreaViewInfo, TqvGridColumnHeaderViewInfo*>;
  QJ_CLASS(TqvGridColumnHeaderAreaViewInfo, TqvCustomGridViewCellViewInfo)
 public:
  explicit TqvGridColumnHeaderAreaViewInfo(TqvGridColumnHeaderViewInfo* AHeaderViewInfo);

  // In slot order.
  virtual TqvGridColumnHeaderAreaKind GetKind() = 0;
  // Takes its width from the text area.
  virtual bool OccupiesSpace() { return true; }
  // Does not react to the mouse.
  virtual bool IsPassiveArea() = 0;
  // A height of 0 means the cell's height.
  virtual TSize GetSize() = 0;
  // Aligned in the header bounds or, when it takes room, in ATextAreaBounds, which it narrows.
  virtual void Calculate(const TRect& AHeaderBounds, TRect& ATextAreaBounds);
  using TqvCustomGridViewCellViewInfo::Calculate;

  Integer CalculateHeight() override { return GetBounds().Height(); }
  Integer CalculateWidth() override { return GetSize().cx; }
  TAlignment GetAlignmentHorz() override { return taRightJustify; }
  TqvAlignmentVert GetAlignmentVert() override { return vaCenter; }
  Integer GetBorderWidth(TqvBorder) override { return 0; }
  TColor GetBorderColor(TqvBorder) override { return clNone; }
  // The header cell fills the hit test (column and band) before the area names itself.
  void InitHitTest(TqvCustomGridHitTest* AHitTest) override;
  // Of the same column in the same kind of band.
  bool IsOwnHitTest(TqvCustomGridHitTest* AHitTest) override;

  TqvGridColumnHeaderViewInfo* GetHeaderViewInfo() const { return FHeaderViewInfo; }
  TqvGridColumn* GetColumn() const;

 protected:
  // The hit test of the cell of the container that P lies in, the area's own cell where none
  // does: what a sizing zone reaching over the cell's border is for a context menu.
  TOwned<TqvCustomGridHitTest> HeaderCellHitTestAt(TPoint P);

 private:
  TqvGridColumnHeaderViewInfo* FHeaderViewInfo;
};

using TqvGridColumnHeaderAreaViewInfoClass = const TqvGridColumnHeaderAreaViewInfo::MetaType*;

// Straddles the cell's right edge; a double click fits the column to its contents. Not drawn.
class TqvGridColumnHeaderHorzSizingEdgeViewInfo : public TqvGridColumnHeaderAreaViewInfo {
  QJ_CLASS(TqvGridColumnHeaderHorzSizingEdgeViewInfo, TqvGridColumnHeaderAreaViewInfo)
 public:
  static constexpr Integer SizingEdgeWidth = 8;

  using TqvGridColumnHeaderAreaViewInfo::TqvGridColumnHeaderAreaViewInfo;
  TqvGridColumnHeaderAreaKind GetKind() override { return hakHorzSizingEdge; }
  bool OccupiesSpace() override { return false; }
  bool IsPassiveArea() override { return false; }
  TSize GetSize() override { return {SizingEdgeWidth, 0}; }
  // Moved right by half its width.
  void Calculate(const TRect& AHeaderBounds, TRect& ATextAreaBounds) override;
  using TqvGridColumnHeaderAreaViewInfo::Calculate;
  TqvGridHitTestClass GetHitTestClass() override { return &TqvGridColumnHeaderHorzSizingEdgeHitTest::StaticClass(); }
  // The header cell P lies in, left or right of the border.
  TOwned<TqvCustomGridHitTest> GetContextMenuHitTest(TPoint P) override { return HeaderCellHitTestAt(P); }
  TqvGridCellPainterClass GetPainterClass() override { return nullptr; }
  // A left double click applies the column's best fit.
  bool MouseDown(TqvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
};

// The column's filter drop-down button: hot-tracked, a press toggles pressed and hot.
class TqvGridColumnHeaderFilterButtonViewInfo : public TqvGridColumnHeaderAreaViewInfo {
  QJ_CLASS(TqvGridColumnHeaderFilterButtonViewInfo, TqvGridColumnHeaderAreaViewInfo)
 public:
  using TqvGridColumnHeaderAreaViewInfo::TqvGridColumnHeaderAreaViewInfo;
  TqvGridColumnHeaderAreaKind GetKind() override { return hakFilterButton; }
  bool IsPassiveArea() override { return false; }
  // The painter's drop-down button extent.
  TSize GetSize() override;
  TqvGridHitTestClass GetHitTestClass() override { return &TqvGridColumnHeaderFilterButtonHitTest::StaticClass(); }
  TqvGridCellPainterClass GetPainterClass() override;
  bool GetHotTrack() override { return true; }
  bool IsDropDownButton() override { return true; }
  bool NeedsHotTrackCheck() override { return true; }
  // Pressed, it opens the column's filter drop-down.
  void StateChanged() override;
  // The column has a filter condition.
  bool IsActive();
  // An open filter drop-down forgets its button.
  ~TqvGridColumnHeaderFilterButtonViewInfo() override;
};

// The column's sort order mark.
class TqvGridColumnHeaderSortingMarkViewInfo : public TqvGridColumnHeaderAreaViewInfo {
  QJ_CLASS(TqvGridColumnHeaderSortingMarkViewInfo, TqvGridColumnHeaderAreaViewInfo)
 public:
  using TqvGridColumnHeaderAreaViewInfo::TqvGridColumnHeaderAreaViewInfo;
  TqvGridColumnHeaderAreaKind GetKind() override { return hakSortingMark; }
  bool IsPassiveArea() override { return true; }
  // The painter's sort mark area.
  TSize GetSize() override;
  TqvGridCellPainterClass GetPainterClass() override;
};

// The column's header glyph, placed by the column's glyph alignments.
class TqvGridColumnHeaderGlyphViewInfo : public TqvGridColumnHeaderAreaViewInfo {
  QJ_CLASS(TqvGridColumnHeaderGlyphViewInfo, TqvGridColumnHeaderAreaViewInfo)
 public:
  using TqvGridColumnHeaderAreaViewInfo::TqvGridColumnHeaderAreaViewInfo;
  TqvGridColumnHeaderAreaKind GetKind() override { return hakGlyph; }
  bool IsPassiveArea() override { return true; }
  TSize GetSize() override;
  TAlignment GetAlignmentHorz() override;
  TqvAlignmentVert GetAlignmentVert() override;
  TqvGridCellPainterClass GetPainterClass() override;
};

// Paints an area through the look-and-feel painter.
class TqvGridColumnHeaderFilterButtonPainter : public TqvCustomGridCellPainter {
  QJ_CLASS(TqvGridColumnHeaderFilterButtonPainter, TqvCustomGridCellPainter)
 public:
  using TqvCustomGridCellPainter::TqvCustomGridCellPainter;
  void DrawContent() override;
};

class TqvGridColumnHeaderSortingMarkPainter : public TqvCustomGridCellPainter {
  QJ_CLASS(TqvGridColumnHeaderSortingMarkPainter, TqvCustomGridCellPainter)
 public:
  using TqvCustomGridCellPainter::TqvCustomGridCellPainter;
  void DrawContent() override;
};

// The glyph at the area's top-left, with its transparent colour left out.
class TqvGridColumnHeaderGlyphPainter : public TqvCustomGridCellPainter {
  QJ_CLASS(TqvGridColumnHeaderGlyphPainter, TqvCustomGridCellPainter)
 public:
  using TqvCustomGridCellPainter::TqvCustomGridCellPainter;
  void DrawContent() override;
};

// One column's cell in the header: its bounds, caption text area, neighbours, borders and
// sub-areas, and its width (the column's, or the one automatic widths give it). A press holds
// the mouse capture until the cell is normal again.
class TqvGridColumnHeaderViewInfo : public TqvCustomGridViewCellViewInfo {
 public:
  using MetaType = TqvGridCellMetaClassFor<TqvGridColumnHeaderViewInfo, TqvGridColumnContainerViewInfo*, TqvGridColumn*>;
  QJ_CLASS(TqvGridColumnHeaderViewInfo, TqvCustomGridViewCellViewInfo)
 public:
  static constexpr Integer SizingEdgeWidth = TqvGridColumnHeaderHorzSizingEdgeViewInfo::SizingEdgeWidth;
  static constexpr Integer TextAreaAreasGap = 2;

  // Class-level: the painter's header height for the text height.
  static Integer CellHeight(Integer ATextHeight, TqvLookAndFeelPainterClass APainter) {
    return APainter->GetHeaderHeightForFont(ATextHeight);
  }

  TqvGridColumnHeaderViewInfo(TqvGridColumnContainerViewInfo* AContainer, TqvGridColumn* AColumn);
  // The sub-areas are made.
  void AfterConstruction() override;

  // In slot order.
  virtual bool HasAreasOnLeft();
  virtual bool HasAreasOnRight();
  // The text area is the content; each sub-area takes its place in it; the text keeps a gap
  // from the areas at either side.
  virtual void CalculateAreas();
  // Visible when any part of [ALeft, ALeft + AWidth) lies inside the client.
  virtual bool CalculateVisible(Integer ALeft, Integer AWidth);
  virtual bool HasFilterButton();
  virtual bool HasHorzSizingEdge();
  // A left press makes the cell pressed.
  virtual bool CanPress() { return true; }
  virtual bool HasSortingMark();
  // Clamps to GetMinWidth first, then to GetMaxWidth.
  virtual void CheckWidth(Integer& AWidth);
  // The area classes the cell has: sizing edge, filter button, sorting mark, glyph.
  virtual void GetAreaViewInfoClasses(const std::function<void(TqvGridColumnHeaderAreaViewInfoClass)>& AProc);
  virtual void AddAreaViewInfo(TqvGridColumnHeaderAreaViewInfoClass AClass);
  virtual Integer GetRealLeft() { return GetBounds().Right - GetRealWidth(); }
  // The cell is pressed or its column is the controller's pressed column.
  virtual bool IsPressed();
  // With ColumnAutoWidth no wider than the client leaves after the other columns.
  virtual Integer GetMaxWidth();
  virtual Integer GetMinWidth();
  virtual bool HasGlyph();
  // Borders, caption, gaps and the sub-areas that take room.
  virtual Integer CalculateNeededWidth();
  // The container kind hit tests carry.
  virtual TqvGridItemContainerKind GetContainerKind() { return ckHeader; }

  // AWidth -1: the width the header gives the cell.
  void Calculate(Integer ALeft, Integer ATop, Integer AWidth = -1, Integer AHeight = -1) override;
  // The caption's height in the header font (wrapped with HeaderAutoHeight).
  Integer CalculateHeight() override;
  Integer CalculateWidth() override { return GetWidth(); }
  TRect CalculateContentBounds() override;
  void Offset(Integer ADeltaX, Integer ADeltaY) override;
  TAlignment GetAlignmentHorz() override;
  TqvAlignmentVert GetAlignmentVert() override;
  void GetViewParams(TqvViewParams& AParams) override;
  // The painter's header sides for the neighbours.
  TqvBorders GetBorders() override;
  Integer GetBorderWidth(TqvBorder) override;
  TColor GetBorderColor(TqvBorder) override { return clBtnShadow; }
  String GetText() override;
  bool GetMultiLine() override;
  bool GetMultiLinePainting() override;
  bool GetShowEndEllipsis() override;
  TRect GetTextAreaBounds() override { return FTextAreaBounds; }
  bool GetHotTrack() override;
  TqvGridHitTestClass GetHitTestClass() override { return &TqvGridColumnHeaderHitTest::StaticClass(); }
  // The sub-areas first (the sizing edge reaches into the next cell), then the cell.
  TOwned<TqvCustomGridHitTest> GetHitTest(TPoint P) override;
  // The column and the container kind go into the hit test.
  void InitHitTest(TqvCustomGridHitTest* AHitTest) override;
  // Of the same column in the same kind of band.
  bool IsOwnHitTest(TqvCustomGridHitTest* AHitTest) override;
  TqvGridCellPainterClass GetPainterClass() override;
  // The column's handler first, then the view's unless the column's finished the drawing.
  bool CustomDraw(TqvCanvas* ACanvas) override;
  bool HasCustomDraw() override;
  // A left press (not a double click) on a cell that CanPress makes it pressed; the other
  // buttons and hot tracking follow the cell base.
  bool MouseDown(TqvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  // While it holds the capture: pressed over itself, hot elsewhere.
  bool MouseMove(TqvCustomGridHitTest* AHitTest, TShiftState AShift) override;
  // A pressed cell turns normal; sorting by the click is the controller's.
  bool MouseUp(TqvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  bool HoldsMouseWhilePressed() override { return true; }
  Integer GetWidth() override;
  void SetWidth(Integer AValue) override;

  void InitAutoWidthItem(TqvAutoWidthItem* AItem);
  bool IsFixed();
  Integer GetIndex();
  // The width less the level indent the leftmost cell carries.
  Integer GetRealWidth();
  TqvGridColumn* GetColumn() const { return FColumn; }
  TqvGridColumnContainerViewInfo* GetContainer() const { return FContainer; }
  TqvBorders GetNeighbors() const { return FNeighbors; }
  Integer GetAreaCount() const { return static_cast<Integer>(FAreas.size()); }
  TqvGridColumnHeaderAreaViewInfo* GetArea(Integer AIndex) const { return FAreas.at(static_cast<size_t>(AIndex)).get(); }
  // The area of that kind, or nullptr when the cell has none.
  TqvGridColumnHeaderAreaViewInfo* FindArea(TqvGridColumnHeaderAreaKind AKind) const;

 private:
  TqvGridColumnContainerViewInfo* FContainer;
  TqvGridColumn* FColumn;
  std::vector<TOwned<TqvGridColumnHeaderAreaViewInfo>> FAreas;
  TRect FTextAreaBounds;
  TqvBorders FNeighbors = 0;
  Integer FRealWidth = 0;
  Integer FWidth = -1;
};

using TqvGridColumnHeaderViewInfoClass = const TqvGridColumnHeaderViewInfo::MetaType*;

// Paints a header cell through the look-and-feel painter's header drawing with the band's
// background behind it, then its areas; a pressed cell on the view's own canvas is marked.
// The cell draws no grid borders and leaves the clip region.
class TqvGridColumnHeaderPainter : public TqvCustomGridCellPainter {
  QJ_CLASS(TqvGridColumnHeaderPainter, TqvCustomGridCellPainter)
 public:
  using TqvCustomGridCellPainter::TqvCustomGridCellPainter;
  TqvGridColumnHeaderViewInfo* GetViewInfo() const {
    return static_cast<TqvGridColumnHeaderViewInfo*>(inherited::GetViewInfo());
  }
  void DrawContent() override;
  void DrawBorders() override {}
  bool ExcludeFromClipRect() override { return true; }
  void AfterPaint() override;

  // In slot order.
  // Normal on other canvases; on the view's own the cell state, pressed whenever IsPressed.
  virtual TqvButtonState GetState();
  virtual void DrawAreas();
};

// A band of column cells (header, group-by box, footer): a cell per column the band shows, made
// on first use and freed with the band, all as high as the band's item height.
class TqvGridColumnContainerViewInfo : public TqvCustomGridPartViewInfo {
  QJ_CLASS(TqvGridColumnContainerViewInfo, TqvCustomGridPartViewInfo)
 public:
  explicit TqvGridColumnContainerViewInfo(TqvGridTableViewInfo* AViewInfo);
  ~TqvGridColumnContainerViewInfo() override;

  // The cells are made again for the columns of the moment.
  void BeforeCalculate() override;
  // Lays the cells out.
  void Calculate() override { CalculateItems(); }

  // In slot order.
  // The highest cell; without one a line of the band's font in a header cell.
  virtual Integer CalculateItemHeight();
  // Cells grow to fit their wrapped text.
  virtual bool GetAutoHeight() { return false; }
  virtual TqvGridColumn* GetColumn(Integer AIndex) = 0;
  // The columns the cells show.
  virtual Integer GetCount() = 0;
  // MinWidth, plus the level indent for the leftmost column.
  virtual Integer GetColumnMinWidth(TqvGridColumn* AColumn);
  // The neighbours a cell has.
  virtual TqvBorders GetItemBorders(TqvGridColumn* /*AColumn*/) { return 0; }
  // Width, plus the level indent for the leftmost column.
  virtual Integer GetColumnWidth(TqvGridColumn* AColumn);
  virtual TqvGridColumnHeaderViewInfoClass GetItemClass() { return &TqvGridColumnHeaderViewInfo::StaticClass(); }
  virtual bool IsHeightAssigned() { return false; }
  virtual TRect GetItemsAreaBounds() { return GetBounds(); }
  // The band to the client's right edge.
  virtual TRect GetZonesAreaBounds();
  // The cells in their places.
  virtual void CalculateItems() = 0;
  // The cells share the client width (ColumnAutoWidth of a header).
  virtual bool IsAutoWidth() { return false; }
  // The band's own hit test behind its cells; nullptr: the band answers nothing of its own.
  virtual TqvGridHitTestClass GetHitTestClass() { return nullptr; }
  // The band's background bitmap, nullptr without one.
  virtual TBitmap* GetBackgroundBitmap() = 0;
  // Tiles the background bitmap into R; False without one.
  virtual bool DrawBackground(TqvCanvas* ACanvas, const TRect& R);
  // A column's cell; the band's own for nullptr.
  virtual void GetViewParams(TqvGridColumn* AColumn, TqvViewParams& AParams) = 0;

  // A cell's hit test, else the band's own inside its bounds; nothing while hidden.
  TOwned<TqvCustomGridHitTest> GetHitTest(TPoint P) override;
  // The index before which a column dropped at APoint goes (the cell count after the last
  // cell); -1 outside the zones or while the band is hidden.
  Integer GetZone(const TPoint& APoint) override;
  // The cell's bounds before a cell; after the last cell a line at its right edge; the band
  // without cells.
  TRect GetZoneArrowsPlace(Integer AZone) override;
  // Made on first use.
  TqvGridColumnHeaderViewInfo* GetItem(Integer AIndex);
  // nullptr while not made.
  TqvGridColumnHeaderViewInfo* GetInternalItem(Integer AIndex);
  // The cell of a column the band shows; nullptr for another column.
  TqvGridColumnHeaderViewInfo* FindItem(TqvGridColumn* AColumn);
  // The visible cell whose bounds hold P; nullptr where none does.
  TqvGridColumnHeaderViewInfo* FindItemAt(TPoint P);
  // Measured once per layout.
  Integer GetItemHeight();
  // The indents in front of the data cells; only the leftmost cells carry them.
  Integer GetLevelIndent();

 private:
  std::vector<TOwned<TqvGridColumnHeaderViewInfo>> FItems;
  Integer FItemHeight = -1;
};

// What the column header kind decides of the header's height: the table view's header is one
// line of cells high; a banded view's counts its band rows' lines.
class TqvGridHeaderViewInfoSpecific : public TObject {
 public:
  using MetaType = TMetaClassFor<TqvGridHeaderViewInfoSpecific, TqvGridHeaderViewInfo*>;
  QJ_CLASS(TqvGridHeaderViewInfoSpecific, TObject)

 public:
  explicit TqvGridHeaderViewInfoSpecific(TqvGridHeaderViewInfo* AContainerViewInfo)
      : FContainerViewInfo(AContainerViewInfo) {}

  // In slot order.
  // The header's item height.
  virtual Integer CalculateHeight() { return GetItemHeight(); }

  Integer GetHeight() { return CalculateHeight(); }
  Integer GetItemHeight();
  TqvGridTableViewInfo* GetGridViewInfo() const;
  TqvGridHeaderViewInfo* GetContainerViewInfo() const { return FContainerViewInfo; }

 private:
  TqvGridHeaderViewInfo* FContainerViewInfo;
};

using TqvGridHeaderViewInfoSpecificClass = const TqvGridHeaderViewInfoSpecific::MetaType*;

// The column header: a cell per visible column, side by side from the left, as high as the
// highest caption (or OptionsView.HeaderHeight). A hidden header still lays its cells out: the
// data cells and the footer take their columns' places from it. Its height is what the
// specifics the view info names answer.
class TqvGridHeaderViewInfo : public TqvGridColumnContainerViewInfo {
  QJ_CLASS(TqvGridHeaderViewInfo, TqvGridColumnContainerViewInfo)
 public:
  // Zones reach this far above and below the header.
  static constexpr Integer ZonesAreaMargin = 15;

  explicit TqvGridHeaderViewInfo(TqvGridTableViewInfo* AViewInfo);
  ~TqvGridHeaderViewInfo() override;

  bool GetVisible() override;
  // The specifics' height (the item height: column widths first, since a wrapped caption's
  // height depends on its width).
  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  bool IsScrollable() override { return true; }
  // The column widths are measured again too.
  void BeforeCalculate() override;
  bool IsAlwaysCalculated() override { return true; }

  // In slot order.
  virtual void CalculateAutoWidths();
  virtual void CalculateColumnWidths();

  // The column widths first; an assigned height, else the highest caption.
  Integer CalculateItemHeight() override;
  bool GetAutoHeight() override;
  bool IsHeightAssigned() override;
  // Left unless leftmost, right unless rightmost.
  TqvBorders GetItemBorders(TqvGridColumn* AColumn) override;
  // Also 15 px above and below.
  TRect GetZonesAreaBounds() override;
  void CalculateItems() override;
  bool IsAutoWidth() override;
  TqvGridHitTestClass GetHitTestClass() override { return &TqvGridHeaderHitTest::StaticClass(); }
  // The view's header background bitmap, nullptr without one.
  TBitmap* GetBackgroundBitmap() override;
  void GetViewParams(TqvGridColumn* AColumn, TqvViewParams& AParams) override;
  // The visible columns.
  Integer GetCount() override;
  TqvGridColumn* GetColumn(Integer AIndex) override;
  TqvGridItemContainerKind GetContainerKind() override { return ckHeader; }

  // Sets every visible column's width to its cell's real width, in one update of the view.
  void AssignColumnWidths();
  // The cell's width when it is laid out to fit its caption and areas.
  Integer GetItemBestFitWidth(TqvGridColumn* AColumn);
  // The width a visible column's data cells take (the column's own for another column).
  Integer GetColumnRealWidth(TqvGridColumn* AColumn);
  TqvGridHeaderViewInfoSpecific* GetSpecific() const { return FSpecific.get(); }

 private:
  // Automatic widths once per layout, before anything asks a width.
  void CheckColumnWidths();

  TOwned<TqvGridHeaderViewInfoSpecific> FSpecific;
  bool FColumnWidthsCalculated = false;
};

// Paints a band of column cells inside its bounds: the cells before or after the band's
// background as DrawItemsFirst says; the band then leaves the clip region.
class TqvGridColumnContainerPainter : public TObject {
  QJ_CLASS(TqvGridColumnContainerPainter, TObject)
 public:
  TqvGridColumnContainerPainter(TqvCanvas* ACanvas, TqvCustomGridPartViewInfo* AViewInfo)
      : FCanvas(ACanvas), FViewInfo(AViewInfo) {}

  // In slot order.
  virtual bool DrawItemsFirst() { return true; }
  // The band's colour over its bounds.
  virtual void DrawBackground() = 0;
  virtual void DrawItems() = 0;

  void Paint();
  TqvCanvas* GetCanvas() const { return FCanvas; }
  TqvCustomGridPartViewInfo* GetViewInfo() const { return FViewInfo; }

 private:
  TqvCanvas* FCanvas;
  TqvCustomGridPartViewInfo* FViewInfo;
};

// The header: the look-and-feel painter says whether the cells come before the background; the
// background is the band's bitmap or its colour.
class TqvGridHeaderPainter : public TqvGridColumnContainerPainter {
  QJ_CLASS(TqvGridHeaderPainter, TqvGridColumnContainerPainter)
 public:
  TqvGridHeaderPainter(TqvCanvas* ACanvas, TqvGridColumnContainerViewInfo* AViewInfo)
      : TqvGridColumnContainerPainter(ACanvas, AViewInfo) {}
  TqvGridColumnContainerViewInfo* GetViewInfo() const {
    return static_cast<TqvGridColumnContainerViewInfo*>(inherited::GetViewInfo());
  }
  bool DrawItemsFirst() override;
  void DrawBackground() override;
  // The visible cells that were made.
  void DrawItems() override;
};

// The group-by box: the header's painting with the band's prompt over the background and the
// connectors that lead from each cell to the next.
class TqvGridGroupByBoxPainter : public TqvGridHeaderPainter {
  QJ_CLASS(TqvGridGroupByBoxPainter, TqvGridHeaderPainter)
 public:
  static constexpr Integer ConnectorInset = 8;
  static constexpr Integer ConnectorLength = 4;

  using TqvGridHeaderPainter::TqvGridHeaderPainter;
  // The prompt over the band's background; the connectors once the cells and the background
  // are both down, whichever the look and feel paints first.
  void DrawBackground() override;
  void DrawItems() override;

 private:
  // From each cell but the last down and across to the next cell of the cascade.
  void DrawConnectors();
};

// A grouped column's cell in the group-by box: a header cell without a sizing edge.
class TqvGridGroupByBoxColumnHeaderViewInfo : public TqvGridColumnHeaderViewInfo {
  QJ_CLASS(TqvGridGroupByBoxColumnHeaderViewInfo, TqvGridColumnHeaderViewInfo)
 public:
  using TqvGridColumnHeaderViewInfo::TqvGridColumnHeaderViewInfo;
  TqvGridItemContainerKind GetContainerKind() override { return ckGroupByBox; }
};

// The grouped columns as a cascade of header cells above the header; a prompt while no column
// is grouped.
class TqvGridGroupByBoxViewInfo : public TqvGridColumnContainerViewInfo {
  QJ_CLASS(TqvGridGroupByBoxViewInfo, TqvGridColumnContainerViewInfo)
 public:
  static constexpr Integer CellsLeftOffset = 6;
  static constexpr Integer CellsTopOffset = 8;
  static constexpr Integer CellsSpacing = 4;
  static constexpr Integer TextLeftOffset = 6;
  // Added to the band's text line (and its margins) or to the cascade.
  static constexpr Integer BandMargin = 16;
  static constexpr Integer TextMargin = 2;

  using TqvGridColumnContainerViewInfo::TqvGridColumnContainerViewInfo;
  // A drop here groups: the band is not a second header.
  TqvGridItemContainerKind GetContainerKind() override { return ckGroupByBox; }
  bool GetVisible() override;
  // The prompt's line, or the cascade's steps.
  Integer CalculateHeight() override;
  bool IsFullWidth() override { return true; }
  // The cells first, then the band.
  TOwned<TqvCustomGridHitTest> GetHitTest(TPoint P) override;
  Integer GetCount() override;
  TqvGridColumn* GetColumn(Integer AIndex) override;
  TqvGridColumnHeaderViewInfoClass GetItemClass() override {
    return &TqvGridGroupByBoxColumnHeaderViewInfo::StaticClass();
  }
  TBitmap* GetBackgroundBitmap() override;
  // The cascade: each cell right of and a step below the one before.
  void CalculateItems() override;
  // The width the cell needs.
  Integer GetColumnWidth(TqvGridColumn* AColumn) override;
  // A grouped column's cell; the band's own style for nullptr.
  void GetViewParams(TqvGridColumn* AColumn, TqvViewParams& AParams) override;

  // The band's height for ACount cells of AItemHeight: a step per cell and one more.
  static Integer CalculateCascadeHeight(Integer AItemHeight, Integer ACount);
  // Half the item height.
  Integer GetCascadeStep() { return GetItemHeight() / 2; }
  // The prompt while no column is grouped, else empty.
  String GetText();
  // The band with its left edge moved right; the prompt is centred in it vertically.
  TRect GetTextBounds();
};

class TqvGridFooterViewInfo;

// A summary cell under a column: the footer summary item's text; invisible without one. No
// sub-areas, never pressed.
class TqvGridFooterCellViewInfo : public TqvGridColumnHeaderViewInfo {
  QJ_CLASS(TqvGridFooterCellViewInfo, TqvGridColumnHeaderViewInfo)
 public:
  using TqvGridColumnHeaderViewInfo::TqvGridColumnHeaderViewInfo;
  void GetAreaViewInfoClasses(const std::function<void(TqvGridColumnHeaderAreaViewInfoClass)>&) override {}
  bool CanPress() override { return false; }
  bool IsPressed() override { return false; }
  TqvGridItemContainerKind GetContainerKind() override { return ckFooter; }
  // The header cell's measure and the cell offset on both sides.
  Integer CalculateNeededWidth() override;
  // The bounds shrink by the cell offset.
  void Calculate(Integer ALeft, Integer ATop, Integer AWidth = -1, Integer AHeight = -1) override;
  // Visible only with a summary item under a visible header cell.
  bool CalculateVisible(Integer ALeft, Integer AWidth) override;
  String GetText() override;
  TRect GetTextAreaBounds() override;
  TqvGridHitTestClass GetHitTestClass() override;
  bool HasCustomDraw() override;
  // The column's OnCustomDrawFooterCell, then the view's unless that one finished.
  bool CustomDraw(TqvCanvas* ACanvas) override;
  TqvGridCellPainterClass GetPainterClass() override;

  // In slot order.
  // The index of the column's item among the summary items, -1 without one.
  virtual Integer GetSummaryItemIndex();
  virtual String GetSummaryText(Integer AItemIndex);

  bool HasSummaryItem() { return GetSummaryItemIndex() != -1; }
  TqvGridFooterViewInfo* GetFooter() const;
};

// A summary cell as the look and feel draws footer cells, in the column's footer alignment.
class TqvGridFooterCellPainter : public TqvCustomGridCellPainter {
  QJ_CLASS(TqvGridFooterCellPainter, TqvCustomGridCellPainter)
 public:
  using TqvCustomGridCellPainter::TqvCustomGridCellPainter;
  void DrawContent() override;
  // The look and feel draws the cell's frame with its content.
  void DrawBorders() override {}
};

// The footer under the rows: a summary cell under every visible column, in the header's places,
// inside borders, below a separator line.
class TqvGridFooterViewInfo : public TqvGridHeaderViewInfo {
  QJ_CLASS(TqvGridFooterViewInfo, TqvGridHeaderViewInfo)
 public:
  static constexpr Integer SeparatorWidth = 1;

  using TqvGridHeaderViewInfo::TqvGridHeaderViewInfo;
  // Summary cells: a column dropped here is dropped outside the header, not moved.
  TqvGridItemContainerKind GetContainerKind() override { return ckFooter; }
  Integer GetZone(const TPoint&) override { return -1; }
  bool GetVisible() override;
  TqvGridPartAlignment GetAlignment() override { return gpaBottom; }
  // Borders, the item height and the separator.
  Integer CalculateHeight() override;
  // The header's width.
  Integer CalculateWidth() override;
  bool IsAlwaysCalculated() override { return false; }
  TOwned<TqvCustomGridHitTest> GetHitTest(TPoint P) override;
  TqvGridColumnHeaderViewInfoClass GetItemClass() override { return &TqvGridFooterCellViewInfo::StaticClass(); }
  TBitmap* GetBackgroundBitmap() override;
  // Widths come from the header.
  void CalculateColumnWidths() override {}
  void CalculateItems() override;
  // The header-style height and the cell offset above and below.
  Integer CalculateItemHeight() override;
  bool GetAutoHeight() override { return false; }
  bool IsHeightAssigned() override { return false; }
  // The bounds below the separator less the borders.
  TRect GetItemsAreaBounds() override;
  void GetViewParams(TqvGridColumn* AColumn, TqvViewParams& AParams) override;

  // In slot order.
  // The cell of visible column AIndex under its header cell, or marked invisible.
  virtual void CalculateItem(Integer AIndex);
  virtual Integer GetItemLeftBound(Integer AIndex);
  virtual Integer GetItemTopBound(Integer AIndex);
  virtual TRect GetSeparatorBounds();
  virtual TColor GetSeparatorColor();
  virtual Integer GetSeparatorWidth() { return HasSeparator() ? SeparatorWidth : 0; }
  virtual bool HasSeparator() { return true; }
  // The header cell of that index is visible.
  virtual bool IsItemVisible(Integer AIndex);
  // The bounds below the separator.
  virtual TRect GetBordersBounds();
  // The cells' width less what this footer leaves out on the left.
  virtual Integer GetLeftIndent() { return 0; }
  virtual TqvGridHitTestClass GetBandHitTestClass() { return &TqvGridFooterHitTest::StaticClass(); }
  virtual TqvGridHitTestClass GetCellHitTestClass() { return &TqvGridFooterCellHitTest::StaticClass(); }

  TqvBorders GetBorders();
  Integer GetBorderWidth();
  Integer GetActualBorderWidth(TqvBorder ASide);
  // Borders, item height and separator: the band's full height.
  Integer CalculateBandHeight();
  TqvGridFooterCellViewInfo* GetFooterItem(Integer AIndex) {
    return static_cast<TqvGridFooterCellViewInfo*>(GetItem(AIndex));
  }
};

// A summary cell of a group footer: the group footer item of its column for the footer's group
// level, its text for the row's record.
class TqvGridRowFooterCellViewInfo : public TqvGridFooterCellViewInfo {
  QJ_CLASS(TqvGridRowFooterCellViewInfo, TqvGridFooterCellViewInfo)
 public:
  using TqvGridFooterCellViewInfo::TqvGridFooterCellViewInfo;
  Integer GetSummaryItemIndex() override;
  String GetSummaryText(Integer AItemIndex) override;

  TqvGridRowFooterViewInfo* GetRowFooter() const;
};

// The footer of one group a row closes: the view's footer without a separator, indented by the
// levels it does not summarise. A row's footers make it; it is no part of the view's stack.
class TqvGridRowFooterViewInfo : public TqvGridFooterViewInfo {
 public:
  using MetaType = TMetaClassFor<TqvGridRowFooterViewInfo, TqvCustomGridRowViewInfo*, Integer>;
  QJ_CLASS(TqvGridRowFooterViewInfo, TqvGridFooterViewInfo)
 public:
  // AIndex: the footer level index among the row's footers (0 the innermost).
  TqvGridRowFooterViewInfo(TqvCustomGridRowViewInfo* ARow, Integer AIndex);
  bool GetVisible() override { return true; }
  TqvGridPartAlignment GetAlignment() override { return gpaTop; }
  // The header's width less the indent.
  Integer CalculateWidth() override;
  bool HasSeparator() override { return false; }
  // A cell's hit test names the data row the footer closes.
  TOwned<TqvCustomGridHitTest> GetHitTest(TPoint P) override;
  TqvGridColumnHeaderViewInfoClass GetItemClass() override { return &TqvGridRowFooterCellViewInfo::StaticClass(); }
  bool IsViewPart() override { return false; }
  Integer GetLeftIndent() override;
  TqvGridHitTestClass GetBandHitTestClass() override { return &TqvGridGroupFooterHitTest::StaticClass(); }
  TqvGridHitTestClass GetCellHitTestClass() override { return &TqvGridGroupFooterCellHitTest::StaticClass(); }

  // The group level summarised: one less while footers show only under expanded groups.
  Integer GetGroupLevel();
  Integer GetIndex() const { return FIndex; }
  TqvCustomGridRowViewInfo* GetRow() const { return FRow; }

 private:
  TqvCustomGridRowViewInfo* FRow;
  Integer FIndex;
};

class TqvGridFilterViewInfo;

// A button of the filter box: placed left unless right-aligned, shown only with a filter. It
// tracks the mouse: hot under it, pressed while the left button holds it (with the mouse
// capture); released over it, it runs its action.
class TqvCustomGridFilterButtonViewInfo : public TqvCustomGridViewCellViewInfo {
 public:
  using MetaType = TqvGridCellMetaClassFor<TqvCustomGridFilterButtonViewInfo, TqvGridFilterViewInfo*>;
  QJ_CLASS(TqvCustomGridFilterButtonViewInfo, TqvCustomGridViewCellViewInfo)
 public:
  explicit TqvCustomGridFilterButtonViewInfo(TqvGridFilterViewInfo* AFilterBox);
  bool GetVisible() override;
  bool GetHotTrack() override { return true; }
  bool HoldsMouseWhilePressed() override { return true; }
  Integer CalculateHeight() override { return GetSize().cy; }
  Integer CalculateWidth() override { return GetSize().cx; }
  TColor GetBorderColor(TqvBorder) override { return clNone; }
  Integer GetBorderWidth(TqvBorder) override { return 0; }

  // In slot order.
  virtual TSize GetSize() = 0;
  virtual bool IsRightAligned() { return false; }

  // The look and feel's state for the cell's state.
  TqvButtonState GetButtonState() { return GridCellStateToButtonState(GetState()); }
  TqvGridFilterViewInfo* GetFilterBox() const { return FFilterBox; }

 private:
  TqvGridFilterViewInfo* FFilterBox;
};

class TqvGridFilterCloseButtonViewInfo : public TqvCustomGridFilterButtonViewInfo {
  QJ_CLASS(TqvGridFilterCloseButtonViewInfo, TqvCustomGridFilterButtonViewInfo)
 public:
  using TqvCustomGridFilterButtonViewInfo::TqvCustomGridFilterButtonViewInfo;
  TSize GetSize() override;
  TqvGridHitTestClass GetHitTestClass() override { return &TqvGridFilterCloseButtonHitTest::StaticClass(); }
  TqvGridCellPainterClass GetPainterClass() override;
  // Clears the filter.
  void Click() override;
};

class TqvGridFilterActivateButtonViewInfo : public TqvCustomGridFilterButtonViewInfo {
  QJ_CLASS(TqvGridFilterActivateButtonViewInfo, TqvCustomGridFilterButtonViewInfo)
 public:
  using TqvCustomGridFilterButtonViewInfo::TqvCustomGridFilterButtonViewInfo;
  TSize GetSize() override;
  TqvGridHitTestClass GetHitTestClass() override { return &TqvGridFilterActivateButtonHitTest::StaticClass(); }
  TqvGridCellPainterClass GetPainterClass() override;
  // Switches the filter on or off.
  void Click() override;
};

class TqvGridFilterCustomizeButtonViewInfo : public TqvCustomGridFilterButtonViewInfo {
  QJ_CLASS(TqvGridFilterCustomizeButtonViewInfo, TqvCustomGridFilterButtonViewInfo)
 public:
  using TqvCustomGridFilterButtonViewInfo::TqvCustomGridFilterButtonViewInfo;
  // With the customize dialog allowed, also without a filter.
  bool GetVisible() override;
  // The caption in the filter box's font, with the button's borders and margins.
  TSize GetSize() override;
  bool IsRightAligned() override { return true; }
  TqvGridHitTestClass GetHitTestClass() override { return &TqvGridFilterCustomizeButtonHitTest::StaticClass(); }
  TqvGridCellPainterClass GetPainterClass() override;
  // The filter builder for the whole filter.
  void Click() override;

  String GetText() override;
};

// The close button as the look and feel draws it in the button's state.
class TqvGridFilterCloseButtonPainter : public TqvCustomGridCellPainter {
  QJ_CLASS(TqvGridFilterCloseButtonPainter, TqvCustomGridCellPainter)
 public:
  using TqvCustomGridCellPainter::TqvCustomGridCellPainter;
  void DrawContent() override;
};

// The activate check box: checked while the filter is active.
class TqvGridFilterActivateButtonPainter : public TqvCustomGridCellPainter {
  QJ_CLASS(TqvGridFilterActivateButtonPainter, TqvCustomGridCellPainter)
 public:
  using TqvCustomGridCellPainter::TqvCustomGridCellPainter;
  void DrawContent() override;
};

// A push button with the caption in the filter box's font.
class TqvGridFilterCustomizeButtonPainter : public TqvCustomGridCellPainter {
  QJ_CLASS(TqvGridFilterCustomizeButtonPainter, TqvCustomGridCellPainter)
 public:
  using TqvCustomGridCellPainter::TqvCustomGridCellPainter;
  void DrawContent() override;
};

// The filter box's buttons: close, activate and customize, in that order.
class TqvGridFilterButtonsViewInfo : public TObject {
 public:
  using MetaType = TMetaClassFor<TqvGridFilterButtonsViewInfo, TqvGridFilterViewInfo*>;
  QJ_CLASS(TqvGridFilterButtonsViewInfo, TObject)
 public:
  static constexpr Integer ButtonsOffset = 4;

  explicit TqvGridFilterButtonsViewInfo(TqvGridFilterViewInfo* AFilterBox);

  // In slot order.
  virtual void AddItems();
  // Left buttons from the left, right ones from the right, every one centred vertically.
  virtual void Calculate(const TRect& AArea);
  // The first visible button at P.
  virtual TqvCustomGridFilterButtonViewInfo* GetButtonAt(TPoint P);

  // The room the visible buttons of one side take, with the gap to the text.
  Integer GetSideWidth(bool ARight);
  // The tallest visible button, 0 without one.
  Integer GetMaxHeight();
  Integer GetCount() const { return static_cast<Integer>(FItems.size()); }
  TqvCustomGridFilterButtonViewInfo* GetItem(Integer AIndex) const { return FItems.at(static_cast<size_t>(AIndex)).get(); }
  TqvGridFilterViewInfo* GetFilterBox() const { return FFilterBox; }

 private:
  TqvGridFilterViewInfo* FFilterBox;
  std::vector<TOwned<TqvCustomGridFilterButtonViewInfo>> FItems;
};

using TqvGridFilterButtonsViewInfoClass = const TqvGridFilterButtonsViewInfo::MetaType*;

// The filter's text at the bottom of the view with its buttons; shown always, or while the
// filter is not empty.
class TqvGridFilterViewInfo : public TqvCustomGridPartViewInfo {
  QJ_CLASS(TqvGridFilterViewInfo, TqvCustomGridPartViewInfo)
 public:
  static constexpr Integer TextMargin = 6;
  static constexpr Integer ButtonsMargin = 8;
  static constexpr Integer TextAreaIndent = 3;

  using TqvCustomGridPartViewInfo::TqvCustomGridPartViewInfo;
  // The buttons from their class getter, with their items.
  void AfterConstruction() override;
  bool GetVisible() override;
  TqvGridPartAlignment GetAlignment() override { return gpaBottom; }
  // The text line or the tallest button, with their margins.
  Integer CalculateHeight() override;
  bool IsFullWidth() override { return true; }
  // The buttons, then the text area between them.
  void Calculate() override;
  // The buttons first.
  TOwned<TqvCustomGridHitTest> GetHitTest(TPoint P) override;

  // In slot order.
  virtual TRect GetButtonsArea() { return GetBounds(); }
  virtual TqvGridFilterButtonsViewInfoClass GetButtonsViewInfoClass();

  // The filter's caption, or the empty filter's text.
  String GetText();
  const TRect& GetTextAreaBounds() const { return FTextAreaBounds; }
  void GetViewParams(TqvViewParams& AParams);
  TqvGridFilterButtonsViewInfo* GetButtons() const { return FButtons.get(); }
  TqvDataFilterCriteria* GetFilter() const;

 private:
  TOwned<TqvGridFilterButtonsViewInfo> FButtons;
  TRect FTextAreaBounds;
};

// Which cell of the indicator column.
enum TqvGridIndicatorItemPlace { ipHeader, ipRow, ipFooter };

class TqvCustomGridIndicatorItemViewInfo;

// The indicator column left of the rows: a cell beside the header, one beside each laid-out row
// (asked from the rows, so it follows them when they scroll), one beside the footer.
class TqvGridIndicatorViewInfo : public TObject {
 public:
  using MetaType = TMetaClassFor<TqvGridIndicatorViewInfo, TqvGridTableViewInfo*>;
  QJ_CLASS(TqvGridIndicatorViewInfo, TObject)

 public:
  // The row sizing edge reaches this far above and below a row's bottom.
  static constexpr Integer SizingEdgeHalfHeight = 4;

  explicit TqvGridIndicatorViewInfo(TqvGridTableViewInfo* AViewInfo) : FViewInfo(AViewInfo) {}

  // In slot order.
  virtual bool GetVisible();
  virtual Integer GetWidth();
  // At ALeft from ATop: the header band, the client and the footer band high.
  virtual void Calculate(Integer ALeft, Integer ATop);
  // Row, then header and footer cells.
  virtual TOwned<TqvCustomGridHitTest> GetHitTest(TPoint P);
  virtual TqvIndicatorKind GetRowIndicatorKind(TqvCustomGridRowViewInfo* ARow);
  // The 8 px strip across the row's bottom edge.
  virtual TRect GetRowSizingEdgeBounds(TqvCustomGridRowViewInfo* ARow);
  // The cell beside ARow, laid out in GetRowItemBounds, for the caller to paint; nullptr for a
  // row without a cell.
  virtual TOwned<TqvCustomGridIndicatorItemViewInfo> AddRowIndicatorItem(TqvCustomGridRowViewInfo* ARow);

  // The cell beside ARecord's row; empty when the record has no laid-out row.
  TRect GetRowItemBounds(TqvCustomGridRecord* ARecord);
  TRect GetRowItemBounds(TqvCustomGridRowViewInfo* ARow);
  // Empty while the header or the footer band is hidden.
  const TRect& GetHeaderItemBounds() const { return FHeaderItemBounds; }
  const TRect& GetFooterItemBounds() const { return FFooterItemBounds; }
  const TRect& GetBounds() const { return FBounds; }
  // The laid-out rows, the new item row first.
  std::vector<TqvCustomGridRowViewInfo*> GetRows();
  TqvGridTableViewInfo* GetViewInfo() const { return FViewInfo; }

 private:
  TqvGridTableViewInfo* FViewInfo;
  TRect FBounds;
  TRect FHeaderItemBounds;
  TRect FFooterItemBounds;
};

using TqvGridIndicatorViewInfoClass = const TqvGridIndicatorViewInfo::MetaType*;

// One cell of the indicator column, made for a paint: beside the header, a row or the footer.
// The view's OnCustomDrawIndicatorCell may draw it instead; the place tells a handler which.
class TqvCustomGridIndicatorItemViewInfo : public TqvCustomGridViewCellViewInfo {
 public:
  using MetaType = TqvGridCellMetaClassFor<TqvCustomGridIndicatorItemViewInfo, TqvGridIndicatorViewInfo*,
                                           TqvGridIndicatorItemPlace, TqvCustomGridRowViewInfo*>;
  QJ_CLASS(TqvCustomGridIndicatorItemViewInfo, TqvCustomGridViewCellViewInfo)
 public:
  // ARow: the row beside a row cell, nullptr for the header and footer cells.
  TqvCustomGridIndicatorItemViewInfo(TqvGridIndicatorViewInfo* AIndicator, TqvGridIndicatorItemPlace APlace,
                                     TqvCustomGridRowViewInfo* ARow);
  // The bounds are given.
  Integer CalculateHeight() override { return GetHeight(); }
  Integer CalculateWidth() override { return GetWidth(); }
  TColor GetBorderColor(TqvBorder) override { return clNone; }
  Integer GetBorderWidth(TqvBorder) override { return 0; }
  TqvGridHitTestClass GetHitTestClass() override;
  // The view's indicator style.
  void GetViewParams(TqvViewParams& AParams) override;
  bool HasCustomDraw() override;
  bool CustomDraw(TqvCanvas* ACanvas) override;

  // In slot order.
  // The row's mark; indNone beside the header and the footer.
  virtual TqvIndicatorKind GetIndicatorKind() { return indNone; }
  // The row's sizing edge; empty beside the header and the footer.
  virtual TRect GetSizingEdgeBounds() { return TRect(); }

  TqvGridIndicatorItemPlace GetPlace() const { return FPlace; }
  // nullptr beside the header and the footer.
  TqvCustomGridRowViewInfo* GetRow() const { return FRow; }
  TqvGridIndicatorViewInfo* GetIndicator() const { return FIndicator; }

 private:
  TqvGridIndicatorViewInfo* FIndicator;
  TqvGridIndicatorItemPlace FPlace;
  TqvCustomGridRowViewInfo* FRow;
};

// The cell beside the header: a header cell without text.
class TqvGridIndicatorHeaderItemViewInfo : public TqvCustomGridIndicatorItemViewInfo {
  QJ_CLASS(TqvGridIndicatorHeaderItemViewInfo, TqvCustomGridIndicatorItemViewInfo)
 public:
  TqvGridIndicatorHeaderItemViewInfo(TqvGridIndicatorViewInfo* AIndicator, TqvGridIndicatorItemPlace,
                                     TqvCustomGridRowViewInfo*)
      : TqvCustomGridIndicatorItemViewInfo(AIndicator, ipHeader, nullptr) {}
  TqvGridCellPainterClass GetPainterClass() override;
};

// The cell beside a row: the indicator bitmap and the row's mark; its bottom edge sizes the row.
class TqvGridIndicatorRowItemViewInfo : public TqvCustomGridIndicatorItemViewInfo {
  QJ_CLASS(TqvGridIndicatorRowItemViewInfo, TqvCustomGridIndicatorItemViewInfo)
 public:
  TqvGridIndicatorRowItemViewInfo(TqvGridIndicatorViewInfo* AIndicator, TqvGridIndicatorItemPlace,
                                  TqvCustomGridRowViewInfo* ARow)
      : TqvCustomGridIndicatorItemViewInfo(AIndicator, ipRow, ARow) {}
  TqvGridCellPainterClass GetPainterClass() override;
  TqvIndicatorKind GetIndicatorKind() override;
  TRect GetSizingEdgeBounds() override;
};

// The cell beside the footer: the footer's separator, background and border.
class TqvGridIndicatorFooterItemViewInfo : public TqvCustomGridIndicatorItemViewInfo {
  QJ_CLASS(TqvGridIndicatorFooterItemViewInfo, TqvCustomGridIndicatorItemViewInfo)
 public:
  TqvGridIndicatorFooterItemViewInfo(TqvGridIndicatorViewInfo* AIndicator, TqvGridIndicatorItemPlace,
                                     TqvCustomGridRowViewInfo*)
      : TqvCustomGridIndicatorItemViewInfo(AIndicator, ipFooter, nullptr) {}
  TqvGridCellPainterClass GetPainterClass() override;
};

// An indicator cell; the painted cell leaves the clip region.
class TqvCustomGridIndicatorItemPainter : public TqvCustomGridCellPainter {
  QJ_CLASS(TqvCustomGridIndicatorItemPainter, TqvCustomGridCellPainter)
 public:
  using TqvCustomGridCellPainter::TqvCustomGridCellPainter;
  TqvCustomGridIndicatorItemViewInfo* GetViewInfo() const {
    return static_cast<TqvCustomGridIndicatorItemViewInfo*>(inherited::GetViewInfo());
  }
  void DrawBorders() override {}
  bool ExcludeFromClipRect() override { return true; }
};

class TqvGridIndicatorHeaderItemPainter : public TqvCustomGridIndicatorItemPainter {
  QJ_CLASS(TqvGridIndicatorHeaderItemPainter, TqvCustomGridIndicatorItemPainter)
 public:
  using TqvCustomGridIndicatorItemPainter::TqvCustomGridIndicatorItemPainter;
  void DrawContent() override;
};

class TqvGridIndicatorRowItemPainter : public TqvCustomGridIndicatorItemPainter {
  QJ_CLASS(TqvGridIndicatorRowItemPainter, TqvCustomGridIndicatorItemPainter)
 public:
  using TqvCustomGridIndicatorItemPainter::TqvCustomGridIndicatorItemPainter;
  void DrawContent() override;
};

class TqvGridIndicatorFooterItemPainter : public TqvCustomGridIndicatorItemPainter {
  QJ_CLASS(TqvGridIndicatorFooterItemPainter, TqvCustomGridIndicatorItemPainter)
 public:
  using TqvCustomGridIndicatorItemPainter::TqvCustomGridIndicatorItemPainter;
  void DrawContent() override;
};

// ---------------------------------------------------------------------------------------------
// Moving and sizing columns and rows with the mouse

// A drag on a table view's site; the controller's drag scrolling hides its feedback around each
// step.
class TqvGridDragAndDropObject : public TqvCustomGridTableDragAndDropObject {
  QJ_CLASS(TqvGridDragAndDropObject, TqvCustomGridTableDragAndDropObject)
 public:
  using TqvCustomGridTableDragAndDropObject::TqvCustomGridTableDragAndDropObject;
  TqvGridTableController* GetController() const;
  TqvGridTableView* GetGridView() const;
  TqvGridTableViewInfo* GetViewInfo() const;

  // In slot order.
  virtual void AfterScrolling() {}
  virtual void BeforeScrolling() {}
};

// Moves a header-like item: a picture of it follows the mouse and lime insert arrows show where
// it would go, both in feedback windows over the screen.
class TqvCustomGridMovingObject : public TqvGridDragAndDropObject {
  QJ_CLASS(TqvCustomGridMovingObject, TqvGridDragAndDropObject)
 public:
  explicit TqvCustomGridMovingObject(TqvControl* AControl);
  ~TqvCustomGridMovingObject() override;
  // The arrow cursor while accepted; else the remove cursor when the item can be removed, the
  // no-drop cursor otherwise.
  TCursor GetDragAndDropCursor(bool AAccepted) override;
  void AfterScrolling() override;
  void BeforeScrolling() override;

  // In slot order.
  // The insertion place is a vertical line between cells.
  virtual bool IsArrowPlaceVertical() { return true; }
  // The press point mapped into the picture.
  virtual TPoint GetDragImageHotSpot();
  virtual bool CanRemove() = 0;
  // The insertion place (client coordinates).
  virtual TRect CalculateArrowsPlace() = 0;
  // The arrow on ASide of the place, in screen coordinates.
  virtual TRect CalculateArrowBounds(TFeedbackArrowSide ASide);
  virtual TRect GetArrowAreaBounds();
  // The customization form's list of hidden items; nullptr when the form is closed.
  virtual TCustomListBox* GetCustomizationFormListBox() = 0;
  // The picture's screen rectangle for the mouse at the client point P.
  virtual TRect GetDragImageBounds(TPoint P);
  // The dragged cell's bounds, or the list item's mapped into the site; empty without a source.
  virtual TRect GetSourceBounds();
  virtual TqvCustomGridCellViewInfo* GetSourceItemViewInfo() { return nullptr; }
  // The picture of the source, painted as on a buffer.
  virtual void InitDragImage();
  virtual bool IsSourceCustomizationForm() = 0;
  virtual bool IsValidDestination() = 0;

  TFeedbackWindow* GetDragImageWindow() const { return FDragImageWindow.get(); }
  TFeedbackWindow* GetArrowsWindow() const { return FArrowsWindow.get(); }
  TBitmap* GetDragImage() const { return FDragImage.get(); }

 protected:
  void BeginDragAndDrop() override;
  void DragAndDrop(TPoint P, bool& AAccepted) override;
  // Dirty hides the picture and the arrows; clean shows the arrows (for a valid destination)
  // and then the picture.
  void DirtyChanged() override;
  // The feedback goes.
  void AfterDragAndDrop(bool AAccepted) override;

 private:
  void ShowDragImage();
  void ShowArrows();
  void HideFeedback();

  TOwned<TBitmap> FDragImage;
  TPoint FHotSpot;
  TOwned<TFeedbackWindow> FDragImageWindow;
  TOwned<TFeedbackWindow> FArrowsWindow;
};

// Moves a column: among the header cells, into or within the group-by box, or out (hidden, or
// ungrouped). Esc or a lost capture changes nothing.
class TqvGridColumnHeaderMovingObject : public TqvCustomGridMovingObject {
  QJ_CLASS(TqvGridColumnHeaderMovingObject, TqvCustomGridMovingObject)
 public:
  explicit TqvGridColumnHeaderMovingObject(TqvControl* AControl);
  // The column and the source kind from the column header hit test.
  void Init(TPoint P, TqvCustomGridHitTest* AHitTest) override;
  bool CanRemove() override;
  TRect CalculateArrowsPlace() override;
  TCustomListBox* GetCustomizationFormListBox() override;
  TRect GetSourceBounds() override;
  TqvCustomGridCellViewInfo* GetSourceItemViewInfo() override;
  void InitDragImage() override;
  bool IsSourceCustomizationForm() override { return FSourceKind == ckCustomizationForm; }
  bool IsValidDestination() override;

  // In slot order.
  virtual void ChangeColumnIndex();
  // The drop changes the place: not in front of the column itself nor right after it.
  virtual bool IsNewPosition();

  TqvGridColumn* GetColumn() const { return FColumn; }
  TqvGridItemContainerKind GetSourceKind() const { return FSourceKind; }
  TqvGridItemContainerKind GetDestinationKind() const { return FDestinationKind; }
  // -1 without a zone.
  Integer GetDestinationZone() const { return FDestinationZone; }

 protected:
  // The form's columns page comes forward and the controller knows the moving column.
  void BeginDragAndDrop() override;
  void DragAndDrop(TPoint P, bool& AAccepted) override;
  void EndDragAndDrop(bool AAccepted) override;

 private:
  // The part that offers a zone at P (group-by box before header), else nullptr.
  TqvCustomGridPartViewInfo* FindDestinationPart(TPoint P, Integer& AZone);
  void SetDestination(TqvGridItemContainerKind AKind, Integer AZone);
  // What a drop does; whether it changed anything.
  bool DropOnHeader();
  bool DropOnGroupByBox();
  bool DropOutside();
  TqvCustomGridPartViewInfo* FindPart(TqvGridItemContainerKind AKind);

  TqvGridColumn* FColumn = nullptr;
  TAliveToken FColumnAlive;
  TqvGridItemContainerKind FSourceKind = ckNone;
  TqvGridItemContainerKind FDestinationKind = ckNone;
  Integer FDestinationZone = -1;
};

// Sizes something from the point the mouse went down; starts at once. The mark showing the new
// edge is inverted on the site while the object is clean.
class TqvCustomGridSizingObject : public TqvGridDragAndDropObject {
  QJ_CLASS(TqvCustomGridSizingObject, TqvGridDragAndDropObject)
 public:
  using TqvGridDragAndDropObject::TqvGridDragAndDropObject;
  bool GetImmediateStart() override { return true; }
  TCursor GetDragAndDropCursor(bool AAccepted) override;

  // In slot order.
  // The start size moved by the mouse.
  virtual Integer GetCurrentSize() { return FStartSize + GetDeltaSize(); }
  virtual Integer GetDeltaSize();
  virtual TRect GetHorzSizingMarkBounds();
  virtual bool IsHorizontalSizing() { return true; }
  virtual TRect GetSizingItemBounds() = 0;
  virtual TRect GetSizingMarkBounds();
  virtual Integer GetSizingMarkWidth() = 0;
  virtual TRect GetVertSizingMarkBounds();

  Integer GetDestPointX() const { return FDestPointX; }
  void SetDestPointX(Integer AValue);
  Integer GetDestPointY() const { return FDestPointY; }
  void SetDestPointY(Integer AValue);
  Integer GetStartSize() const { return FStartSize; }

 protected:
  void SetStartSize(Integer AValue) { FStartSize = AValue; }
  void BeginDragAndDrop() override;
  void DragAndDrop(TPoint P, bool& AAccepted) override;
  // The mark is inverted once to show it and once more to hide it.
  void DirtyChanged() override;

 private:
  void InvertMark();

  Integer FDestPointX = 0;
  Integer FDestPointY = 0;
  Integer FStartSize = 0;
  bool FMarkShown = false;
  TRect FMarkBounds;
};

// Sizes a column by its header cell's edge.
class TqvCustomGridColumnSizingObject : public TqvCustomGridSizingObject {
  QJ_CLASS(TqvCustomGridColumnSizingObject, TqvCustomGridSizingObject)
 public:
  using TqvCustomGridSizingObject::TqvCustomGridSizingObject;
  // The column from the column hit test.
  void Init(TPoint P, TqvCustomGridHitTest* AHitTest) override;
  TRect GetSizingItemBounds() override;
  Integer GetSizingMarkWidth() override { return 1; }

  TqvGridColumn* GetColumn() const { return FColumn; }
  // The column's header cell; nullptr once the column left the header.
  TqvGridColumnHeaderViewInfo* GetHeaderCell();

 private:
  TqvGridColumn* FColumn = nullptr;
  TAliveToken FColumnAlive;
};

// A column's width: clamped by its header cell (minimum, then the room automatic widths leave);
// an accepted end forces the new width.
class TqvGridColumnHorzSizingObject : public TqvCustomGridColumnSizingObject {
  QJ_CLASS(TqvGridColumnHorzSizingObject, TqvCustomGridColumnSizingObject)
 public:
  using TqvCustomGridColumnSizingObject::TqvCustomGridColumnSizingObject;
  Integer GetCurrentSize() override;
  TRect GetHorzSizingMarkBounds() override;

 protected:
  void BeginDragAndDrop() override;
  void EndDragAndDrop(bool AAccepted) override;
};

// A row's height by its indicator's bottom edge, clamped by the row's height check.
class TqvGridRowSizingObject : public TqvCustomGridSizingObject {
  QJ_CLASS(TqvGridRowSizingObject, TqvCustomGridSizingObject)
 public:
  using TqvCustomGridSizingObject::TqvCustomGridSizingObject;
  // The row from the row sizing edge hit test.
  void Init(TPoint P, TqvCustomGridHitTest* AHitTest) override;
  bool IsHorizontalSizing() override { return false; }
  Integer GetCurrentSize() override;
  TRect GetSizingItemBounds() override;
  Integer GetSizingMarkWidth() override { return 1; }
  // The row's layout; nullptr once it is not laid out.
  TqvCustomGridRowViewInfo* GetRowViewInfo();

 protected:
  void BeginDragAndDrop() override;
  void EndDragAndDrop(bool AAccepted) override;

 private:
  Integer FRowIndex = -1;
};

// Stacks, from top to bottom: group-by box, header, the rows, footer, filter box; the indicator
// column on the left of the rows. Answers the measures the rows, the cells and the controller
// use.
class TqvGridTableViewInfo : public TqvCustomGridTableViewInfo {
  QJ_CLASS(TqvGridTableViewInfo, TqvCustomGridTableViewInfo)
 public:
  static constexpr Integer GridLineWidth = 1;

  using TqvCustomGridTableViewInfo::TqvCustomGridTableViewInfo;
  TqvCustomGridRecordsViewInfoClass GetRecordsViewInfoClass() const override {
    return &TqvGridRowsViewInfo::StaticClass();
  }
  // The parts (group-by box, header, filter box, footer), then the records.
  void CreateViewInfos() override;
  // Inside the view: the indicator, the visible parts in their order, then the rows.
  TOwned<TqvCustomGridHitTest> GetHitTest(TPoint P) override;
  void DestroyViewInfos(bool AIsRecreating) override;
  // The parts' heights, their bounds, then the records; a new data row height updates the
  // grid-mode buffer later.
  void Calculate() override;
  // Less the indicator on the left and the parts above and below.
  TRect GetDefaultClientBounds() override;
  // (view height - non-records height) div the step between rows; -1 for unequal rows.
  Integer CalculateVisibleEqualHeightRecordCount() override;
  // The screen's height in data rows and two; 0 before the data row height is known (the
  // controller asks again later).
  Integer GetDefaultGridModeBufferCount() override;

  // In slot order.
  // Of the footers' painter.
  virtual TqvGridFooterPainterClass GetFooterPainterClass() const { return &TqvGridFooterPainter::StaticClass(); }
  virtual TqvCustomGridPartViewInfoClass GetGroupByBoxViewInfoClass() const {
    return &TqvGridGroupByBoxViewInfo::StaticClass();
  }
  virtual TqvCustomGridPartViewInfoClass GetHeaderViewInfoClass() const { return &TqvGridHeaderViewInfo::StaticClass(); }
  // Of the header's specifics.
  virtual TqvGridHeaderViewInfoSpecificClass GetHeaderViewInfoSpecificClass() const {
    return &TqvGridHeaderViewInfoSpecific::StaticClass();
  }
  virtual TqvCustomGridPartViewInfoClass GetFilterViewInfoClass() const { return &TqvGridFilterViewInfo::StaticClass(); }
  virtual TqvCustomGridPartViewInfoClass GetFooterViewInfoClass() const { return &TqvGridFooterViewInfo::StaticClass(); }
  virtual TqvGridIndicatorViewInfoClass GetIndicatorViewInfoClass() const {
    return &TqvGridIndicatorViewInfo::StaticClass();
  }
  // Where APart goes: top parts stack down to the rows, bottom parts down from them.
  virtual TRect CalculatePartBounds(TqvCustomGridPartViewInfo* APart);
  virtual Integer GetGridLineWidth() { return GridLineWidth; }
  virtual TColor GetGridLineColor();
  // Borders of a cell by the grid lines.
  virtual TqvBorders GetCellBorders(bool AIsRight, bool AIsBottom);
  // The width of a column's header cell laid out to fit.
  virtual Integer GetHeaderCellBestFitWidth(TqvGridColumn* AColumn);
  // Of its footer cell; 0 while the footer is hidden.
  virtual Integer GetFooterCellBestFitWidth(TqvGridColumn* AColumn);
  // The widest of its cells in the group footers of the laid-out rows.
  virtual Integer GetGroupFootersBestFitWidth(TqvGridColumn* AColumn);
  // The width the header gives a visible column (its real width, without the level indent); its
  // own width without a header part.
  virtual Integer GetHeaderColumnWidth(TqvGridColumn* AColumn);
  // The header's width, or the client width with ColumnAutoWidth when the header has none.
  virtual Integer GetDataWidth();
  // Where the data cell of visible column AIndex starts: AFlowLeft, right after the cell before it.
  virtual Integer GetCellLeft(Integer /*AIndex*/, Integer AFlowLeft) { return AFlowLeft; }
  // How high the data cell of visible column AIndex is in lines of ALineHeight: one line here.
  virtual Integer GetCellHeight(Integer /*AIndex*/, Integer ALineHeight) { return ALineHeight; }
  // How far below the top of the cells the data cell of visible column AIndex starts.
  virtual Integer GetCellTopOffset(Integer /*AIndex*/, Integer /*ALineHeight*/) { return 0; }
  // The height of a group footer: the footer band without its separator.
  virtual Integer GetGroupFooterHeight();
  // The parts above and below the rows and the new item row.
  virtual Integer GetNonRecordsAreaHeight();
  // The moved pixels and the strip to repaint when the rows scroll by ADelta records.
  virtual void GetVScrollRects(Integer ADelta, TRect& AScrollRect, TRect& AUncoveredRect);
  // The same for a horizontal move by AShiftX pixels.
  virtual void GetHScrollRects(Integer AShiftX, TRect& AScrollRect, TRect& AUncoveredRect);

  Integer FitHeightToWholeRecords(Integer AHeight) override { return FitHeightToWholeRecords(AHeight, false); }
  // The parts and ACount data rows.
  Integer GetHeightForRecordCount(Integer ACount) override;
  // The client area extended left over the indicator, from the rows area top.
  TRect GetVScrollAreaBounds() override;
  // The client area extended up over the header and down over the footer.
  TRect GetHScrollAreaBounds() override;
  // For a master's layout: laid out parked at AMaxHeight, down to the last laid-out row and the
  // parts below; fully visible when the fully shown rows reach the last one and the controller
  // reports all data shown.
  void GetHeight(Integer AMaxHeight, Integer& AHeight, bool& AFullyVisible) override;
  // The client width with ColumnAutoWidth, else the indicator and the data.
  void GetWidth(Integer AMaxWidth, Integer& AWidth) override;
  // The indents of the grouped columns, and one for the expand buttons of a master view.
  Integer GetLevelIndentsWidth();
  // Then the details no row shows any more (a collapsed row, a row scrolled away) leave the
  // view's site.
  void AfterCalculating() override;

  // Whole rows in AHeight (at least one, at most the rows, one more with AOneMore): the height
  // they take with the parts.
  Integer FitHeightToWholeRecords(Integer AHeight, bool AOneMore);
  Integer GetIndicatorWidth();
  Integer GetTopPartsHeight() { return GetPartsHeight(gpaTop); }
  Integer GetBottomPartsHeight() { return GetPartsHeight(gpaBottom); }
  Integer GetPartCount() const { return static_cast<Integer>(FParts.size()); }
  TqvCustomGridPartViewInfo* GetPart(Integer AIndex) const { return FParts.at(static_cast<size_t>(AIndex)); }
  // A part joins the stack when made, in making order, and leaves it when freed.
  void RegisterPart(TqvCustomGridPartViewInfo* APart) { FParts.push_back(APart); }
  void UnregisterPart(TqvCustomGridPartViewInfo* APart);
  // AFooter (the view's or a group's) through a painter of GetFooterPainterClass.
  void PaintFooter(TqvCanvas* ACanvas, TqvGridFooterViewInfo* AFooter) const;
  // GridLines draws horizontal lines (glBoth or glHorizontal).
  bool HasHorzGridLines();
  // The height of a line of text ("Qq") in AFont, or in the canvas's font.
  Integer GetTextLineHeight(TFont* AFont);
  TqvGridRowsViewInfo* GetRowsViewInfo() const { return static_cast<TqvGridRowsViewInfo*>(GetRecordsViewInfo()); }
  TqvGridTableView* GetGridView() const;
  // The header part, or nullptr when the class getter gives none.
  TqvGridHeaderViewInfo* GetHeaderViewInfo() const;
  TqvGridGroupByBoxViewInfo* GetGroupByBoxViewInfo() const { return FindPart<TqvGridGroupByBoxViewInfo>(); }
  TqvGridFooterViewInfo* GetFooterViewInfo() const;
  TqvGridFilterViewInfo* GetFilterViewInfo() const { return FindPart<TqvGridFilterViewInfo>(); }
  TqvGridIndicatorViewInfo* GetIndicatorViewInfo() const { return FIndicator.get(); }
  // The first part of exactly class T.
  template <class T>
  T* FindPart() const {
    for (auto& part : FParts)
      if (part->IsExactly<T>()) return static_cast<T*>(part);
    return nullptr;
  }
  // The controller's horizontal position: the header cells and the rows stand that far left.
  Integer GetLeftPos() const;

 private:
  void AddPart(TqvCustomGridPartViewInfoClass AClass);
  Integer GetPartsHeight(TqvGridPartAlignment AAlignment);
  // The height of the header or the footer part (the first scrollable part at that side).
  Integer GetScrollablePartHeight(TqvGridPartAlignment AAlignment);

  // The parts this view info made, and the stack of parts, in the order they registered.
  std::vector<TOwned<TqvCustomGridPartViewInfo>> FOwnedParts;
  std::vector<TqvCustomGridPartViewInfo*> FParts;
  TOwned<TqvGridIndicatorViewInfo> FIndicator;
};

// ---------------------------------------------------------------------------------------------
// The view

using TqvGridTableCellCustomDrawEvent =
    std::function<void(TqvGridTableView* Sender, TqvCanvas* ACanvas, TqvCustomGridCellViewInfo* AViewInfo, bool& ADone)>;
// AViewInfo: the view info whose background is to be drawn, a part (TqvCustomGridPartViewInfo) or a
// banded view's band (a cell view info).
using TqvGridPartCustomDrawBackgroundEvent =
    std::function<void(TqvGridTableView* Sender, TqvCanvas* ACanvas, TObject* AViewInfo, bool& ADone)>;

class TqvGridTableView : public TqvCustomGridTableView {
  QJ_CLASS(TqvGridTableView, TqvCustomGridTableView)
 public:
  using TqvCustomGridTableView::TqvCustomGridTableView;
  ~TqvGridTableView() override;

  // Overrides of the view's slots.
  bool CanOffset(Integer ARecordCountDelta) override;
  // Rows scrolled vertically move the window image where the painter allows it; else the view
  // repaints.
  void Offset(Integer ARecordCountDelta, Integer AShiftX, Integer AShiftY) override;
  bool NeedsSizeChangeOnResize() override;
  bool IsEqualHeightRecords() override;
  void LookAndFeelChanged() override;
  void RemoveItem(TqvCustomGridTableItem* AItem) override;
  void ItemVisibilityChanged(TqvCustomGridTableItem* AItem, bool AVisible) override;
  bool GetStoredProperties(TStrings* AProperties) override;
  void GetStoredPropertyValue(const String& AName, Variant& AValue) override;
  void SetStoredPropertyValue(const String& AName, const Variant& AValue) override;
  // TqvGridTableSummaryItem and TqvGridTableSummaryGroupItemLink (grid/qvGridTableSummary.h).
  TqvSummaryItemClass GetSummaryItemClass() const override;
  TqvSummaryItemClass GetSummaryGroupItemLinkClass() const override;

  // In slot order.
  // False while the grid's change queue is locked.
  virtual bool CanOffsetHorz();
  virtual TqvCustomGridOptionsClass GetPreviewClass() const { return &TqvGridPreview::StaticClass(); }
  virtual void DoColumnHeaderClick(TqvGridColumn* AColumn);
  virtual void DoColumnPosChanged(TqvGridColumn* AColumn);
  virtual void DoColumnSizeChanged(TqvGridColumn* AColumn);
  virtual void DoCustomDrawColumnHeader(TqvCanvas* ACanvas, TqvCustomGridCellViewInfo* AViewInfo, bool& ADone);
  virtual void DoCustomDrawFooterCell(TqvCanvas* ACanvas, TqvCustomGridCellViewInfo* AViewInfo, bool& ADone);
  virtual void DoCustomDrawGroupCell(TqvCanvas* ACanvas, TqvCustomGridCellViewInfo* AViewInfo, bool& ADone);
  virtual void DoCustomDrawIndicatorCell(TqvCanvas* ACanvas, TqvCustomGridCellViewInfo* AViewInfo, bool& ADone);
  virtual void DoCustomDrawPartBackground(TqvCanvas* ACanvas, TObject* AViewInfo, bool& ADone);
  virtual void DoCustomization();
  virtual void DoLeftPosChanged();

  // -- Columns
  TqvGridColumn* CreateColumn() { return static_cast<TqvGridColumn*>(CreateItem()); }
  Integer GetColumnCount() const { return GetItemCount(); }
  TqvGridColumn* GetColumn(Integer AIndex) const { return static_cast<TqvGridColumn*>(GetItem(AIndex)); }
  Integer GetVisibleColumnCount() const { return GetVisibleItemCount(); }
  TqvGridColumn* GetVisibleColumn(Integer AIndex) const { return static_cast<TqvGridColumn*>(GetVisibleItem(AIndex)); }
  // In grouping order.
  Integer GetGroupedColumnCount() const;
  TqvGridColumn* GetGroupedColumn(Integer AIndex) const;
  void RefreshCustomizationForm();

  bool HasCustomDrawColumnHeader() const { return static_cast<bool>(OnCustomDrawColumnHeader); }
  bool HasCustomDrawFooterCell() const { return static_cast<bool>(OnCustomDrawFooterCell); }
  bool HasCustomDrawGroupCell() const { return static_cast<bool>(OnCustomDrawGroupCell); }
  bool HasCustomDrawIndicatorCell() const { return static_cast<bool>(OnCustomDrawIndicatorCell); }
  bool HasCustomDrawPartBackground() const { return static_cast<bool>(OnCustomDrawPartBackground); }

  // -- Parts
  TqvGridTableController* GetController() const;
  TqvGridViewData* GetViewData() const;
  TqvGridTableViewInfo* GetViewInfo() const;
  TqvGridTableOptionsView* GetOptionsView() const;
  void SetOptionsView(TqvGridTableOptionsView* AValue) { GetOptionsView()->Assign(AValue); }
  TqvGridTableOptionsCustomize* GetOptionsCustomize() const;
  void SetOptionsCustomize(TqvGridTableOptionsCustomize* AValue) { GetOptionsCustomize()->Assign(AValue); }
  TqvGridTableOptionsBehavior* GetOptionsBehavior() const;
  void SetOptionsBehavior(TqvGridTableOptionsBehavior* AValue) { GetOptionsBehavior()->Assign(AValue); }
  TqvGridTableViewStyles* GetStyles() const;
  void SetStyles(TqvGridTableViewStyles* AValue) { GetStyles()->Assign(AValue); }
  TqvGridTableBackgroundBitmaps* GetBackgroundBitmaps() const;
  TqvGridPreview* GetPreview() const { return FPreview.get(); }
  void SetPreview(TqvGridPreview* AValue) { FPreview->Assign(AValue); }

  TqvGridColumnEvent OnColumnHeaderClick;
  TqvGridColumnEvent OnColumnPosChanged;
  TqvGridColumnEvent OnColumnSizeChanged;
  TqvGridColumnCustomDrawHeaderEvent OnCustomDrawColumnHeader;
  TqvGridColumnCustomDrawHeaderEvent OnCustomDrawFooterCell;
  TqvGridTableCellCustomDrawEvent OnCustomDrawGroupCell;
  TqvGridTableCellCustomDrawEvent OnCustomDrawIndicatorCell;
  TqvGridPartCustomDrawBackgroundEvent OnCustomDrawPartBackground;
  TNotifyEvent OnCustomization;
  TNotifyEvent OnLeftPosChanged;

 protected:
  void CreateOptions() override;
  void DestroyOptions() override;
  // OptionsCustomize and the ten events, the inherited settings, then the preview (the columns
  // exist by then).
  void AssignSettings(TqvCustomGridView* ASource) override;
  TqvGridViewHandlerClass GetControllerClass() const override { return &TqvGridTableController::StaticClass(); }
  TqvGridViewHandlerClass GetPainterClass() const override { return &TqvGridTablePainter::StaticClass(); }
  TqvGridViewHandlerClass GetViewDataClass() const override { return &TqvGridViewData::StaticClass(); }
  TqvGridViewHandlerClass GetViewInfoClass() const override { return &TqvGridTableViewInfo::StaticClass(); }
  // Master rows keep their details' measures.
  TqvGridViewHandlerClass GetViewInfoCacheClass() const override;
  TqvCustomGridTableItemClass GetItemClass() const override { return &TqvGridColumn::StaticClass(); }
  TqvCustomGridOptionsClass GetBackgroundBitmapsClass() const override;
  TqvCustomGridOptionsClass GetOptionsBehaviorClass() const override;
  TqvCustomGridOptionsClass GetOptionsCustomizeClass() const override;
  TqvCustomGridOptionsClass GetOptionsViewClass() const override;
  TqvCustomStylesClass GetStylesClass() const override;

 private:
  TOwned<TqvGridPreview> FPreview;
};
