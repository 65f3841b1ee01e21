// The "Banded Table" view kind: a table view whose columns stand in rows inside bands; a band
// may be fixed at the left or right edge so that it does not scroll horizontally.
//
// Map of this header:
//   TqvGridBandFixedKind, band events                               kinds and events
//   TqvGridBandOptions, TqvGridBandRow, TqvGridBandRows             a band's options and rows
//   TqvGridBand, TqvGridBands                                       the bands
//   TqvGridBandedColumnPosition, TqvGridBandedColumnOptions,
//   TqvGridBandedColumn                                             columns and their places
//   the view's options, styles, style sheet and bitmaps
//   header layout: hit tests, zone, TqvGridBandedColumnHeaderViewInfo,
//   TqvGridBandHeaderViewInfo, TqvGridBandRowViewInfo,
//   TqvGridBandRowsViewInfo, TqvGridBandViewInfo, TqvGridBandsViewInfo,
//   TqvGridBandedHeaderViewInfo                                     bands over column cells
//   TqvGridBandedTableViewInfo                                      the layout object
//   TqvGridBandedTableView                                          the view
//
// Where the parts live: qvGridBandedTableViewBands.cpp (rows, bands, the band collection),
// qvGridBandedTableView.cpp (columns, options, styles, the view and its registration),
// qvGridBandedTableViewHeader.cpp (the header layout and its hit tests).
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "grid/qvGridTableView.h"
#include "platform/rtl/Collection.h"

class TqvGridBand;
class TqvGridBandRows;
class TqvGridBandedColumn;
class TqvGridBandedTableView;

enum TqvGridBandFixedKind { fkNone, fkLeft, fkRight };

using TqvGridBandEvent = std::function<void(TqvGridBandedTableView* Sender, TqvGridBand* ABand)>;
using TqvGridBandGetHeaderStyle =
    std::function<void(TqvGridBandedTableView* Sender, TqvGridBand* ABand, TqvStyle*& AStyle)>;
using TqvGridBandCustomDrawHeaderEvent = std::function<void(TqvGridBandedTableView* Sender, TqvCanvas* ACanvas,
                                                            TqvCustomGridCellViewInfo* AViewInfo, bool& ADone)>;

// ---------------------------------------------------------------------------------------------
// A band's options and rows

// Plain flags: a change lays nothing out.
class TqvGridBandOptions : public TPersistent {
  QJ_CLASS(TqvGridBandOptions, TPersistent)
 public:
  explicit TqvGridBandOptions(TqvGridBand* ABand) : FBand(ABand) {}
  void Assign(TPersistent* Source) override;
  TqvGridBand* GetBand() const { return FBand; }

  // No column comes in from another band by dragging, and none of its own leaves that way.
  bool HoldOwnColumnsOnly = false;
  bool Moving = true;
  bool Sizing = true;

 private:
  TqvGridBand* FBand;
};

// One row of a band: its columns in row order. Every change of the columns rebuilds the visible
// columns and then the band's visible rows.
class TqvGridBandRow {
 public:
  explicit TqvGridBandRow(TqvGridBandRows* ABandRows) : FBandRows(ABandRows) {}

  TqvGridBandRows* GetBandRows() const { return FBandRows; }
  Integer GetCount() const { return static_cast<Integer>(FColumns.size()); }
  TqvGridBandedColumn* GetItem(Integer AIndex) const { return FColumns.at(static_cast<size_t>(AIndex)); }
  Integer GetVisibleCount() const { return static_cast<Integer>(FVisibleColumns.size()); }
  TqvGridBandedColumn* GetVisibleItem(Integer AIndex) const {
    return FVisibleColumns.at(static_cast<size_t>(AIndex));
  }
  Integer GetIndex() const;
  Integer GetVisibleIndex() const;
  // A column is shown, or the row has none yet.
  bool IsVisible() const;
  bool IsLast() const;
  // The most lines any visible column of the row spans; 0 for a row not visible.
  Integer GetLineCount() const;
  // Lines taken by the visible rows above this one.
  Integer GetLineOffset() const;
  Integer IndexOf(TqvGridBandedColumn* AColumn) const;
  Integer VisibleIndexOf(TqvGridBandedColumn* AColumn) const;
  // AIndex clamped into 0..Count.
  void Insert(Integer AIndex, TqvGridBandedColumn* AColumn);
  // A row left empty is freed at once (this object with it).
  void Delete(Integer AIndex);
  // The target counts the moving column itself: moving right lands one place before AToIndex.
  void Move(Integer AFromIndex, Integer AToIndex);
  void RefreshVisibleItems();

 private:
  TqvGridBandRows* FBandRows;
  std::vector<TqvGridBandedColumn*> FColumns;
  std::vector<TqvGridBandedColumn*> FVisibleColumns;
};

// The rows of a band, owned, with the visible ones in order.
class TqvGridBandRows {
 public:
  explicit TqvGridBandRows(TqvGridBand* ABand) : FBand(ABand) {}

  TqvGridBand* GetBand() const { return FBand; }
  Integer GetCount() const { return static_cast<Integer>(FRows.size()); }
  TqvGridBandRow* GetItem(Integer AIndex) const { return FRows.at(static_cast<size_t>(AIndex)).get(); }
  Integer GetVisibleCount() const { return static_cast<Integer>(FVisibleRows.size()); }
  TqvGridBandRow* GetVisibleItem(Integer AIndex) const { return FVisibleRows.at(static_cast<size_t>(AIndex)); }
  TqvGridBandRow* GetFirstVisible() const { return FVisibleRows.empty() ? nullptr : FVisibleRows.front(); }
  TqvGridBandRow* GetLastVisible() const { return FVisibleRows.empty() ? nullptr : FVisibleRows.back(); }
  Integer IndexOf(const TqvGridBandRow* ARow) const;
  Integer VisibleIndexOf(const TqvGridBandRow* ARow) const;
  // Appends empty rows or frees rows at the end.
  void SetCount(Integer AValue);
  TqvGridBandRow* Insert(Integer AIndex);
  void Remove(TqvGridBandRow* ARow);
  // Places AColumn at row ARowIndex, column AColIndex; -1 stands for none (a row -1 takes the
  // column out). A row index at or beyond the count appends one row; a column index -1 or
  // beyond the row appends to it.
  void MoveColumn(TqvGridBandedColumn* AColumn, Integer ARowIndex, Integer AColIndex);
  // The row holding AColumn; nullptr when none.
  TqvGridBandRow* RowOfColumn(const TqvGridBandedColumn* AColumn) const;
  Integer IndexOfColumn(const TqvGridBandedColumn* AColumn) const;
  void RefreshVisibleItems();
  // The visible row AColumn's row is, rebuilt.
  void RefreshColumnRowVisibleItems(TqvGridBandedColumn* AColumn);
  Integer GetLineOffset(Integer AVisibleIndex) const;
  // The visible row that covers line ALine; -1 past the last one.
  Integer GetVisibleIndexAtLine(Integer ALine) const;

 private:
  TqvGridBand* FBand;
  std::vector<std::unique_ptr<TqvGridBandRow>> FRows;
  std::vector<TqvGridBandRow*> FVisibleRows;
};

// ---------------------------------------------------------------------------------------------
// Bands

class TqvGridBands;

// Background (0), Content (1) and Header (2) of a band. Background defaults to the view's band
// background, Content to the view's content of the record and column, Header to the view's
// band header.
class TqvGridBandStyles : public TqvCustomGridStyles {
  QJ_CLASS(TqvGridBandStyles, TqvCustomGridStyles)
 public:
  static constexpr Integer bsBackground = 0, bsContent = 1, bsHeader = 2;

  using TqvCustomGridStyles::TqvCustomGridStyles;
  void Assign(TPersistent* Source) override;
  TqvCustomGridView* GetGridView() const override;
  // AData: the band, or for Content a TqvGridDataCellPos.
  void GetDefaultViewParams(Integer Index, TObject* AData, TqvViewParams& AParams) override;
  // OnGetHeaderStyle's style first.
  void GetHeaderParams(TqvViewParams& AParams);
  TqvGridBand* GetBand() const;

  TqvStyle* GetBackground() const { return GetValue(bsBackground); }
  void SetBackground(TqvStyle* AValue) { SetValue(bsBackground, AValue); }
  TqvStyle* GetContent() const { return GetValue(bsContent); }
  void SetContent(TqvStyle* AValue) { SetValue(bsContent, AValue); }
  TqvStyle* GetHeader() const { return GetValue(bsHeader); }
  void SetHeader(TqvStyle* AValue) { SetValue(bsHeader, AValue); }

  TqvGridBandGetHeaderStyle OnGetHeaderStyle;
};

// A titled block of columns. Stored as "Band<index>" with "Caption", "Width", "Visible",
// "Hidden" and "Index".
class TqvGridBand : public TCollectionItem, public IqvStoredLayoutObject {
  QJ_CLASS(TqvGridBand, TCollectionItem)
 public:
  explicit TqvGridBand(TCollection* ACollection);
  ~TqvGridBand() override;
  // Every column leaves the band, last first; the visible bands are listed again once the band
  // has left.
  void BeforeDestruction() override;
  // Another band's settings through the setters; Hidden is not copied.
  void Assign(TPersistent* Source) override;
  // A visible band that moved lists the visible bands again.
  void SetIndex(Integer AValue) override;

  // IqvStoredLayoutObject
  String GetObjectName() override;
  bool GetProperties(TStrings* AProperties) override;
  void GetPropertyValue(const String& AName, Variant& AValue) override;
  // A value that does not convert raises EPropertyConvertError; the band keeps its settings.
  void SetPropertyValue(const String& AName, const Variant& AValue) override;

  // In slot order.
  // More than one visible band.
  virtual bool CanHide();
  virtual bool CanMove();
  virtual bool CanSize();
  virtual void HiddenChanged();
  virtual void DoHeaderClick();
  // Width 0, then the best fit of every visible column of the visible rows.
  virtual void ApplyBestFit();

  TqvGridBands* GetBands() const;
  TqvGridBandedTableView* GetGridView() const;
  Integer GetVisibleIndex() const;
  bool IsFirst() const;
  bool IsLast() const;
  bool IsFirstNonEmpty() const;
  bool IsLastNonEmpty() const;
  Integer GetColumnCount() const { return static_cast<Integer>(FColumns.size()); }
  TqvGridBandedColumn* GetColumn(Integer AIndex) const { return FColumns.at(static_cast<size_t>(AIndex)); }
  Integer GetRowIndexOfColumn(const TqvGridBandedColumn* AColumn) const { return FRows->IndexOfColumn(AColumn); }
  Integer GetColIndexOfColumn(const TqvGridBandedColumn* AColumn) const;
  TqvGridBandRows* GetRows() const { return FRows.get(); }
  TqvGridBandOptions* GetOptions() const { return FOptions.get(); }
  void SetOptions(TqvGridBandOptions* AValue) { FOptions->Assign(AValue); }
  TqvGridBandStyles* GetStyles() const { return FStyles.get(); }
  void SetStyles(TqvGridBandStyles* AValue) { FStyles->Assign(AValue); }

  // Joins at the end of row 0 (made when the band has none).
  void AddColumn(TqvGridBandedColumn* AColumn);
  void RemoveColumn(TqvGridBandedColumn* AColumn);
  // The column joins this band, then takes row ARowIndex, column AColIndex.
  void MoveColumn(TqvGridBandedColumn* AColumn, Integer ARowIndex, Integer AColIndex);

  const String& GetCaption() const { return FCaption; }
  void SetCaption(const String& AValue);
  TqvGridBandFixedKind GetFixedKind() const { return FFixedKind; }
  void SetFixedKind(TqvGridBandFixedKind AValue);
  TAlignment GetHeaderAlignmentHorz() const { return FHeaderAlignmentHorz; }
  void SetHeaderAlignmentHorz(TAlignment AValue);
  TAlignment GetAlignment() const { return FHeaderAlignmentHorz; }
  void SetAlignment(TAlignment AValue) { SetHeaderAlignmentHorz(AValue); }
  TqvAlignmentVert GetHeaderAlignmentVert() const { return FHeaderAlignmentVert; }
  void SetHeaderAlignmentVert(TqvAlignmentVert AValue);
  bool GetHidden() const { return FHidden; }
  void SetHidden(bool AValue);
  bool GetVisible() const { return FVisible; }
  // The columns whose shown state changes are told to the view one by one.
  void SetVisible(bool AValue);
  Integer GetWidth() const { return FWidth; }
  // Negative becomes 0 (the widest row decides).
  void SetWidth(Integer AValue);

  TNotifyEvent OnHeaderClick;

 private:
  void LayoutChanged();
  void SizeChanged();

  String FCaption;
  std::vector<TqvGridBandedColumn*> FColumns;
  TqvGridBandFixedKind FFixedKind = fkNone;
  TAlignment FHeaderAlignmentHorz = taCenter;
  TqvAlignmentVert FHeaderAlignmentVert = vaCenter;
  bool FHidden = false;
  std::unique_ptr<TqvGridBandOptions> FOptions;
  std::unique_ptr<TqvGridBandRows> FRows;
  TOwned<TqvGridBandStyles> FStyles;
  bool FVisible = true;
  Integer FWidth = 0;
};

// The bands of a view, with the visible ones ordered left-fixed, scrolling, right-fixed. Stored
// as "Bands" with one child per band.
class TqvGridBands : public TOwnedCollection, public IqvStoredLayoutObject, public IqvStoredLayoutParent {
  QJ_CLASS(TqvGridBands, TOwnedCollection)
 public:
  explicit TqvGridBands(TqvGridBandedTableView* AGridView);
  // The bands go while the visible list still exists.
  ~TqvGridBands() override;

  // IqvStoredLayoutObject: no properties of its own.
  String GetObjectName() override { return "Bands"; }
  bool GetProperties(TStrings*) override { return false; }
  void GetPropertyValue(const String&, Variant& AValue) override { AValue = Variant::Null(); }
  void SetPropertyValue(const String&, const Variant&) override {}
  // IqvStoredLayoutParent: a band for the class name "TqvGridBand", else nothing.
  TObject* CreateChild(const String& AObjectName, const String& AClassName) override;
  void DeleteChild(const String& AObjectName, TObject* AObject) override;
  void GetChildren(TStrings* AChildren) override;

  TqvGridBandedTableView* GetGridView() const { return FGridView; }
  TqvGridBand* Add() { return static_cast<TqvGridBand*>(TCollection::Add()); }
  TqvGridBand* GetItem(Integer AIndex) const { return static_cast<TqvGridBand*>(TCollection::GetItem(AIndex)); }
  Integer GetVisibleCount() const { return static_cast<Integer>(FVisibleItems.size()); }
  TqvGridBand* GetVisibleItem(Integer AIndex) const { return FVisibleItems.at(static_cast<size_t>(AIndex)); }
  Integer VisibleIndexOf(const TqvGridBand* ABand) const;
  Integer GetFixedLeftCount() const { return FFixedLeftCount; }
  Integer GetFixedRightCount() const { return FFixedRightCount; }
  // 0 none fixed, 1 left only, 2 right only, 3 both.
  Integer GetFixedKinds() const;
  Integer GetFirstIndex(TqvGridBandFixedKind AKind) const;
  Integer GetLastIndex(TqvGridBandFixedKind AKind) const;
  // The most visible rows of any visible band.
  Integer GetVisibleRowCount() const;
  TqvGridBand* GetFirstNonEmptyBand() const;
  TqvGridBand* GetLastNonEmptyBand() const;
  void RefreshVisibleBands();

 protected:
  // A band that joined is listed.
  void Notify(TCollectionItem* AItem, TCollectionNotification AAction) override;

 private:
  TqvGridBandedTableView* FGridView;
  std::vector<TqvGridBand*> FVisibleItems;
  Integer FFixedLeftCount = 0;
  Integer FFixedRightCount = 0;
};

// ---------------------------------------------------------------------------------------------
// Columns

// Where a column stands: its band, row, place in the row and the lines it spans. While the
// column loads, row and column indexes are only saved; RestoreColumnPositions applies them.
class TqvGridBandedColumnPosition : public TqvCustomGridTableItemCustomOptions {
  QJ_CLASS(TqvGridBandedColumnPosition, TqvCustomGridTableItemCustomOptions)
 public:
  using TqvCustomGridTableItemCustomOptions::TqvCustomGridTableItemCustomOptions;
  // Band, row and column index of another position, in that order.
  void Assign(TPersistent* Source) override;

  TqvGridBandedColumn* GetColumn() const;
  TqvGridBand* GetBand() const { return FBand; }
  TqvGridBandRow* GetRow() const;
  // The band's collection index; -1 without a band.
  Integer GetBandIndex() const;
  // Out of range: the column leaves its band.
  void SetBandIndex(Integer AValue);
  Integer GetRowIndex() const;
  // Negative values are ignored.
  void SetRowIndex(Integer AValue);
  Integer GetColIndex() const;
  void SetColIndex(Integer AValue);
  Integer GetLineCount() const { return FLineCount; }
  // Below 1 becomes 1.
  void SetLineCount(Integer AValue);
  Integer GetVisibleBandIndex() const;
  Integer GetVisibleRowIndex() const;
  Integer GetVisibleColIndex() const;
  // The current band, row and column indexes become the saved ones.
  void SaveParams();

  Integer SavedBandIndex = 0;
  Integer SavedColIndex = -1;
  Integer SavedRowIndex = -1;
  // Set while saved indexes are applied: the setters act although the view loads.
  bool IgnoreLoadingState = false;

 private:
  friend class TqvGridBand;
  bool IsLoading() const;
  // The view's visible columns follow the new place; a size change.
  void PlaceChanged();
  TqvGridBand* FBand = nullptr;
  Integer FLineCount = 1;
};

class TqvGridBandedColumnOptions : public TqvGridColumnOptions {
  QJ_CLASS(TqvGridBandedColumnOptions, TqvGridColumnOptions)
 public:
  using TqvGridColumnOptions::TqvGridColumnOptions;
  void Assign(TPersistent* Source) override;
  bool GetVertSizing() const { return FVertSizing; }
  void SetVertSizing(bool AValue);

 private:
  bool FVertSizing = true;
};

// Content defaults to the content of the column's band for the record and the column.
class TqvGridBandedColumnStyles : public TqvGridColumnStyles {
  QJ_CLASS(TqvGridBandedColumnStyles, TqvGridColumnStyles)
 public:
  using TqvGridColumnStyles::TqvGridColumnStyles;
  void GetDefaultViewParams(Integer Index, TObject* AData, TqvViewParams& AParams) override;
};

class TqvGridBandedColumn : public TqvGridColumn {
  QJ_CLASS(TqvGridBandedColumn, TqvGridColumn)
 public:
  using TqvGridColumn::TqvGridColumn;
  // Leaves its band first.
  void BeforeDestruction() override;
  // The position of a banded column first.
  void Assign(TPersistent* Source) override;
  // The inherited ones, then "BandIndex", "ColIndex", "RowIndex", "LineCount".
  bool GetStoredProperties(TStrings* AProperties) override;
  void GetStoredPropertyValue(const String& AName, Variant& AValue) override;
  void SetStoredPropertyValue(const String& AName, const Variant& AValue) override;
  void CreateSubobjects() override;
  void DestroySubobjects() override;
  // Only a column of a scrolling band scrolls.
  bool CanScroll() override;
  // Only a column in a visible band shows.
  bool GetActuallyVisible() override;
  TqvCustomGridTableItemOptionsClass GetOptionsClass() const override;
  TqvCustomStylesClass GetStylesClass() const override;
  bool IsBottom() override;
  bool IsLeft() override;
  bool IsMostBottom() override;
  bool IsMostLeft() override;
  bool IsMostRight() override;
  bool IsRight() override;

  // In slot order.
  virtual bool CanVertSize();

  TqvGridBandedTableView* GetGridView() const;
  TqvGridBandedColumnPosition* GetPosition() const { return FPosition.get(); }
  void SetPosition(TqvGridBandedColumnPosition* AValue) { FPosition->Assign(AValue); }
  TqvGridBandedColumnOptions* GetOptions() const {
    return static_cast<TqvGridBandedColumnOptions*>(inherited::GetOptions());
  }

 private:
  // A stored band index naming no band leaves the column where it is.
  void SetStoredBandIndex(Integer AValue);

  TOwned<TqvGridBandedColumnPosition> FPosition;
};

// ---------------------------------------------------------------------------------------------
// The view's options, styles and bitmaps

class TqvGridBandedTableOptionsCustomize : public TqvGridTableOptionsCustomize {
  QJ_CLASS(TqvGridBandedTableOptionsCustomize, TqvGridTableOptionsCustomize)
 public:
  using TqvGridTableOptionsCustomize::TqvGridTableOptionsCustomize;
  void Assign(TPersistent* Source) override;
  bool GetColumnVertSizing() const { return FColumnVertSizing; }
  // A change lays the view out.
  void SetColumnVertSizing(bool AValue);

  bool BandHiding = false;
  bool BandMoving = true;
  bool BandSizing = true;

 private:
  bool FColumnVertSizing = true;
};

class TqvGridBandedTableOptionsView : public TqvGridTableOptionsView {
  QJ_CLASS(TqvGridBandedTableOptionsView, TqvGridTableOptionsView)
 public:
  using TqvGridTableOptionsView::TqvGridTableOptionsView;
  void Assign(TPersistent* Source) override;

  bool GetBandHeaderEndEllipsis() const { return FBandHeaderEndEllipsis; }
  void SetBandHeaderEndEllipsis(bool AValue) { SetLayoutValue(FBandHeaderEndEllipsis, AValue); }
  // 0: automatic; negative becomes 0.
  Integer GetBandHeaderHeight() const { return FBandHeaderHeight; }
  void SetBandHeaderHeight(Integer AValue) { SetSizeValue(FBandHeaderHeight, std::max<Integer>(0, AValue)); }
  Integer GetBandHeaderLineCount() const { return FBandHeaderLineCount; }
  void SetBandHeaderLineCount(Integer AValue) { SetSizeValue(FBandHeaderLineCount, std::max<Integer>(1, AValue)); }
  bool GetBandHeaders() const { return FBandHeaders; }
  void SetBandHeaders(bool AValue) { SetLayoutValue(FBandHeaders, AValue); }
  TColor GetFixedBandSeparatorColorValue() const { return FFixedBandSeparatorColor; }
  void SetFixedBandSeparatorColor(TColor AValue) { SetLayoutValue(FFixedBandSeparatorColor, AValue); }
  // The stored colour, or the painter's for clDefault.
  TColor GetFixedBandSeparatorColor() const;
  Integer GetFixedBandSeparatorWidth() const { return FFixedBandSeparatorWidth; }
  void SetFixedBandSeparatorWidth(Integer AValue) { SetSizeValue(FFixedBandSeparatorWidth, std::max<Integer>(0, AValue)); }

 private:
  bool FBandHeaderEndEllipsis = false;
  Integer FBandHeaderHeight = 0;
  Integer FBandHeaderLineCount = 1;
  bool FBandHeaders = true;
  TColor FFixedBandSeparatorColor = clDefault;
  Integer FFixedBandSeparatorWidth = 2;
};

// BandBackground (15) and BandHeader (16) after the table view's styles.
class TqvGridBandedTableViewStyles : public TqvGridTableViewStyles {
  QJ_CLASS(TqvGridBandedTableViewStyles, TqvGridTableViewStyles)
 public:
  static constexpr Integer vsBandBackground = 15, vsBandHeader = 16;

  using TqvGridTableViewStyles::TqvGridTableViewStyles;
  void Assign(TPersistent* Source) override;
  void GetDefaultViewParams(Integer Index, TObject* AData, TqvViewParams& AParams) override;
  // OnGetBandHeaderStyle's style first.
  virtual void GetBandHeaderParams(TqvGridBand* ABand, TqvViewParams& AParams);

  TqvStyle* GetBandBackground() const { return GetValue(vsBandBackground); }
  void SetBandBackground(TqvStyle* AValue) { SetValue(vsBandBackground, AValue); }
  TqvStyle* GetBandHeader() const { return GetValue(vsBandHeader); }
  void SetBandHeader(TqvStyle* AValue) { SetValue(vsBandHeader, AValue); }

  TqvGridBandGetHeaderStyle OnGetBandHeaderStyle;
};

class TqvGridBandedTableViewStyleSheet : public TqvCustomStyleSheet {
  QJ_CLASS(TqvGridBandedTableViewStyleSheet, TqvCustomStyleSheet)
 public:
  using TqvCustomStyleSheet::TqvCustomStyleSheet;
  TqvCustomStylesClass GetStyleSetClass() const override { return &TqvGridBandedTableViewStyles::StaticClass(); }
};

// BandBackground (9) and BandHeader (10), each defaulting to its style's bitmap.
class TqvGridBandedTableBackgroundBitmaps : public TqvGridTableBackgroundBitmaps {
  QJ_CLASS(TqvGridBandedTableBackgroundBitmaps, TqvGridTableBackgroundBitmaps)
 public:
  static constexpr Integer bbBandBackground = 9, bbBandHeader = 10;

  using TqvGridTableBackgroundBitmaps::TqvGridTableBackgroundBitmaps;
  void Assign(TPersistent* Source) override;
  Integer GetBitmapStyleIndex(Integer AIndex) const override;
};

// ---------------------------------------------------------------------------------------------
// Header layout: a row of band headers, and under each band its rows of column header cells.
// The layout classes cache what they measure (-1: not yet) until the next calculation.

class TqvGridBandedHeaderViewInfo;
class TqvGridBandsViewInfo;
class TqvGridBandViewInfo;
class TqvGridBandRowsViewInfo;

// What the header layout asks the banded controller (built with the mouse handling).
class IqvGridBandedLayoutController : public virtual IInterface {
 public:
  // The band whose header shows pressed; nullptr when none.
  virtual TqvGridBand* GetPressedBand() const = 0;
  // While a band is sized by the mouse: whether automatic band widths keep ABand's width.
  virtual bool IsBandFixedDuringSizing(TqvGridBand* ABand) = 0;
};

// Where a band hit test was made: a band header of the view or an entry of the customization
// form.
enum TqvGridBandContainerKind : Byte { bckHeader, bckCustomizationForm };

// A band (its background or the space under its rows), with the band's visible row at the
// point (-1 none).
class TqvGridBandHitTest : public TqvCustomGridViewHitTest {
  QJ_CLASS(TqvGridBandHitTest, TqvCustomGridViewHitTest)
 public:
  static Integer HitTestCode() { return 252; }
  TqvGridBand* GetBand() const { return FBand; }
  void SetBand(TqvGridBand* AValue) { FBand = AValue; }
  TqvGridBandContainerKind GetBandContainerKind() const { return FBandContainerKind; }
  void SetBandContainerKind(TqvGridBandContainerKind AValue) { FBandContainerKind = AValue; }
  Integer GetVisibleRowIndex() const { return FVisibleRowIndex; }
  void SetVisibleRowIndex(Integer AValue) { FVisibleRowIndex = AValue; }

 private:
  TqvGridBand* FBand = nullptr;
  TqvGridBandContainerKind FBandContainerKind = bckHeader;
  Integer FVisibleRowIndex = -1;
};

class TqvGridBandHeaderHitTest : public TqvGridBandHitTest {
  QJ_CLASS(TqvGridBandHeaderHitTest, TqvGridBandHitTest)
 public:
  static Integer HitTestCode() { return 253; }
};

// The strip over a band header's right edge.
class TqvGridBandHeaderSizingEdgeHitTest : public TqvGridBandHitTest {
  QJ_CLASS(TqvGridBandHeaderSizingEdgeHitTest, TqvGridBandHitTest)
 public:
  static Integer HitTestCode() { return 254; }
};

// The strip over a column header cell's bottom edge.
class TqvGridColumnHeaderVertSizingEdgeHitTest : public TqvCustomGridColumnHitTest {
  QJ_CLASS(TqvGridColumnHeaderVertSizingEdgeHitTest, TqvCustomGridColumnHitTest)
 public:
  static Integer HitTestCode() { return 251; }
};

// Where a dragged column header would go: before column ColIndex of visible row RowIndex of
// Band (ItemIndex: the visible index of the column under the point), or, with ItemIndex -1, into
// a new row inserted at visible row RowIndex.
struct TqvGridBandedColumnContainerZone {
  Integer ItemIndex = -1;
  TqvGridBand* Band = nullptr;
  Integer ColIndex = 0;
  Integer RowIndex = 0;

  bool IsNewRow() const { return ItemIndex == -1; }
  bool operator==(const TqvGridBandedColumnContainerZone&) const = default;
};

// A column header cell of a band row: as many lines high as its column spans.
class TqvGridBandedColumnHeaderViewInfo : public TqvGridColumnHeaderViewInfo {
  QJ_CLASS(TqvGridBandedColumnHeaderViewInfo, TqvGridColumnHeaderViewInfo)
 public:
  using TqvGridColumnHeaderViewInfo::TqvGridColumnHeaderViewInfo;
  bool GetMultiLinePainting() override;
  // Then the vertical sizing edge.
  void GetAreaViewInfoClasses(const std::function<void(TqvGridColumnHeaderAreaViewInfoClass)>& AProc) override;
  // Unlimited in a band of automatic width; else what the band row leaves: the last cell the
  // row less the others' minimum widths, any other cell the row less the widths before it and
  // the minimum widths after it.
  Integer GetMaxWidth() override;

  // In slot order.
  virtual bool HasVertSizingEdge();

  TqvGridBandedColumn* GetBandedColumn() const { return static_cast<TqvGridBandedColumn*>(GetColumn()); }
};

// An 8-pixel strip straddling a header cell's bottom edge; never painted, takes no room.
class TqvGridBandedColumnHeaderVertSizingEdgeViewInfo : public TqvGridColumnHeaderAreaViewInfo {
  QJ_CLASS(TqvGridBandedColumnHeaderVertSizingEdgeViewInfo, TqvGridColumnHeaderAreaViewInfo)
 public:
  static constexpr Integer SizingEdgeHeight = 8;

  using TqvGridColumnHeaderAreaViewInfo::TqvGridColumnHeaderAreaViewInfo;
  TqvGridColumnHeaderAreaKind GetKind() override { return hakVertSizingEdge; }
  bool OccupiesSpace() override { return false; }
  bool IsPassiveArea() override { return true; }
  TSize GetSize() override { return {0, SizingEdgeHeight}; }
  TqvAlignmentVert GetAlignmentVert() override { return vaBottom; }
  // The strip at the cell's bottom, full width, moved down by half its height.
  void Calculate(const TRect& AHeaderBounds, TRect& ATextAreaBounds) override;
  using TqvGridColumnHeaderAreaViewInfo::Calculate;
  TqvGridHitTestClass GetHitTestClass() override { return &TqvGridColumnHeaderVertSizingEdgeHitTest::StaticClass(); }
  TqvGridCellPainterClass GetPainterClass() override { return nullptr; }
};

// The caption cell on top of a band; all band headers are equally high.
class TqvGridBandHeaderViewInfo : public TqvCustomGridViewCellViewInfo {
  QJ_CLASS(TqvGridBandHeaderViewInfo, TqvCustomGridViewCellViewInfo)
 public:
  // The strip over the right edge that sizes the band reaches this far to either side.
  static constexpr Integer SizingEdgeHalfWidth = 4;

  // Class-level: the cell base's height and a header border above and below.
  static Integer CellHeight(Integer ATextHeight, TqvLookAndFeelPainterClass APainter) {
    return inherited::CellHeight(ATextHeight, APainter) + 2 * APainter->GetHeaderBorderWidth();
  }

  explicit TqvGridBandHeaderViewInfo(TqvGridBandViewInfo* ABandViewInfo);

  Integer CalculateHeight() override;
  Integer CalculateWidth() override { return GetBounds().Width(); }
  // The view's band header handler.
  bool CustomDraw(TqvCanvas* ACanvas) override;
  TAlignment GetAlignmentHorz() override;
  TqvAlignmentVert GetAlignmentVert() override;
  TBitmap* GetBackgroundBitmap() override;
  TqvBorders GetBorders() override;
  TColor GetBorderColor(TqvBorder) override { return clBtnShadow; }
  Integer GetBorderWidth(TqvBorder) override;
  Integer GetHeight() override;
  TqvGridHitTestClass GetHitTestClass() override { return &TqvGridBandHeaderHitTest::StaticClass(); }
  bool GetHotTrack() override;
  bool GetMultiLinePainting() override;
  bool GetShowEndEllipsis() override;
  String GetText() override;
  void GetViewParams(TqvViewParams& AParams) override;
  bool GetVisible() override;
  bool HasCustomDraw() override;
  // The band view info names the band first.
  void InitHitTest(TqvCustomGridHitTest* AHitTest) override;
  // Pressed takes the mouse capture, normal gives it back.
  void StateChanged() override;
  // The sizing edge of a band that can be sized, else the header cell.
  TOwned<TqvCustomGridHitTest> GetHitTest(TPoint P) override;

  // In slot order.
  // Its state is pressed, or the controller's pressed band is its band.
  virtual bool IsPressed();
  // From 4 pixels left to 4 pixels right of the right edge, the cell's height.
  virtual TRect GetSizingEdgeBounds();

  TqvGridBandViewInfo* GetBandViewInfo() const { return FBandViewInfo; }
  TqvGridBand* GetBand() const;

 private:
  TqvGridBandViewInfo* FBandViewInfo;
};

// A band row's column header cells, left to right.
class TqvGridBandRowViewInfo : public TObject {
  QJ_CLASS(TqvGridBandRowViewInfo, TObject)
 public:
  TqvGridBandRowViewInfo(TqvGridBandRowsViewInfo* ARowsViewInfo, Integer AIndex);
  void AfterConstruction() override;

  // In slot order.
  // The header part's cell of every visible column of the row.
  virtual void AddItems();
  // The cells fill the band's content width, then stand side by side from ARect's left, each
  // its column's lines high.
  virtual void Calculate(const TRect& ARect);
  virtual void CalculateAutoWidths();
  // Line count x line height.
  virtual Integer CalculateHeight();
  // The band row's line count, at least 1.
  virtual Integer CalculateLineCount();
  virtual Integer CalculateMaxCellHeight();
  // The sum of the cells' widths.
  virtual Integer CalculateWidth();

  Integer GetHeight();
  Integer GetLineCount();
  // Lines of the visible rows above it in the band.
  Integer GetLineOffset();
  // The sum of the cells' minimum widths.
  Integer GetMinWidth();
  // Every column takes its cell's current width, in one update of the view.
  void AssignColumnWidths();
  Integer GetIndex() const { return FIndex; }
  TqvGridBandRow* GetBandRow() const;
  Integer GetCount() const { return static_cast<Integer>(FItems.size()); }
  TqvGridBandedColumnHeaderViewInfo* GetItem(Integer AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
  TqvGridBandRowsViewInfo* GetRowsViewInfo() const { return FRowsViewInfo; }
  const TRect& GetBounds() const { return FBounds; }

 private:
  std::vector<TqvGridBandedColumnHeaderViewInfo*> FItems;
  Integer FHeight = -1;
  Integer FIndex;
  Integer FLineCount = -1;
  TqvGridBandRowsViewInfo* FRowsViewInfo;
  TRect FBounds;
};

// The rows of a band under its header cell, stacked from the top.
class TqvGridBandRowsViewInfo : public TObject {
  QJ_CLASS(TqvGridBandRowsViewInfo, TObject)
 public:
  // Rows reach this far below the band while a column header is dragged (a new last row).
  static constexpr Integer DragExtension = 20;
  // The width of a band without a visible row.
  static constexpr Integer EmptyWidth = 50;

  explicit TqvGridBandRowsViewInfo(TqvGridBandViewInfo* ABandViewInfo);
  // A row view info per visible band row.
  void AfterConstruction() override;

  // In slot order.
  virtual void Calculate(const TRect& ARect);
  virtual void CalculateAutoWidths();
  // The widest row; 50 without a visible row.
  virtual Integer CalculateWidth();

  // The sum of the rows' line counts.
  Integer GetLineCount();
  // The largest minimum width of the rows.
  Integer GetMinWidth();
  // The visible row at APoint; the row count inside the rows but below every row; -1 outside.
  Integer GetRowIndexAt(TPoint APoint);
  Integer GetCount() const { return static_cast<Integer>(FItems.size()); }
  TqvGridBandRowViewInfo* GetItem(Integer AIndex) const { return FItems.at(static_cast<size_t>(AIndex)).get(); }
  TqvGridBandViewInfo* GetBandViewInfo() const { return FBandViewInfo; }
  const TRect& GetBounds() const { return FBounds; }

 private:
  TqvGridBandViewInfo* FBandViewInfo;
  std::vector<TOwned<TqvGridBandRowViewInfo>> FItems;
  TRect FBounds;
};

// A band: its header cell on top, its rows below, the fixed band separator at the inner edge
// of a fixed group.
class TqvGridBandViewInfo : public TqvCustomGridViewCellViewInfo {
  QJ_CLASS(TqvGridBandViewInfo, TqvCustomGridViewCellViewInfo)
 public:
  TqvGridBandViewInfo(TqvGridBandsViewInfo* ABandsViewInfo, Integer AIndex);
  // The column cells, the header cell and the rows.
  void AfterConstruction() override;

  // The band's Width, or its widest row; its separators; at least the minimum width.
  Integer CalculateWidth() override;
  Integer CalculateHeight() override { return GetBounds().Height(); }
  TBitmap* GetBackgroundBitmap() override;
  TColor GetBorderColor(TqvBorder) override;
  // Right for the last left-fixed band, left for the first right-fixed band.
  TqvBorders GetBorders() override;
  Integer GetBorderWidth(TqvBorder) override;
  // The width less the separators.
  Integer GetContentWidth() override;
  TqvGridHitTestClass GetHitTestClass() override { return &TqvGridBandHitTest::StaticClass(); }
  void GetViewParams(TqvViewParams& AParams) override;
  // The width automatic widths gave it, else the calculated one.
  Integer GetWidth() override;
  // The band, its header container and no row.
  void InitHitTest(TqvCustomGridHitTest* AHitTest) override;
  void SetWidth(Integer AValue) override;
  // Then the header cell and the rows in their places.
  void Calculate(Integer ALeft, Integer ATop, Integer AWidth = -1, Integer AHeight = -1) override;
  // The header cell's, else the band's, with the row under the point (also in the strip
  // below the band while a column is dragged).
  TOwned<TqvCustomGridHitTest> GetHitTest(TPoint P) override;

  // In slot order.
  virtual void AddColumnHeaders();
  virtual void CalculateRowsAutoWidths();
  // The content bounds down to the band headers' height.
  virtual TRect GetHeaderBounds();
  // The content bounds below the header cell.
  virtual TRect GetRowsBounds();
  virtual bool CanSize();
  // Raised to the minimum width, then lowered to the maximum width.
  virtual void CheckWidth(Integer& AWidth);
  // Every column cell keeps its width in automatic widths; false without columns.
  virtual bool AreColumnsFixed();
  // Unlimited without ColumnAutoWidth; else the client less the widths before it and the
  // minimum widths after it (the last band: the minimum widths of all others).
  virtual Integer GetMaxWidth();
  // Separators and the rows' minimum width; the first band at least the level indents.
  virtual Integer GetMinWidth();

  // The separators it carries, left and right.
  Integer GetSeparatorsWidth();
  void InitAutoWidthItem(TqvAutoWidthItem* AItem);
  // Options.Sizing off, or the band keeps its width while another is sized by the mouse.
  bool IsFixedDuringAutoWidth();
  bool IsLast();
  Integer GetIndex() const { return FIndex; }
  TqvGridBand* GetBand() const;
  TqvGridBandsViewInfo* GetBandsViewInfo() const { return FBandsViewInfo; }
  TqvGridBandHeaderViewInfo* GetHeaderViewInfo() const { return FHeaderViewInfo.get(); }
  TqvGridBandRowsViewInfo* GetRowsViewInfo() const { return FRowsViewInfo.get(); }
  Integer GetColumnHeaderCount() const { return static_cast<Integer>(FColumnHeaders.size()); }
  TqvGridBandedColumnHeaderViewInfo* GetColumnHeader(Integer AIndex) const {
    return FColumnHeaders.at(static_cast<size_t>(AIndex));
  }

 private:
  TqvGridBandsViewInfo* FBandsViewInfo;
  std::vector<TqvGridBandedColumnHeaderViewInfo*> FColumnHeaders;
  TOwned<TqvGridBandHeaderViewInfo> FHeaderViewInfo;
  Integer FIndex;
  TOwned<TqvGridBandRowsViewInfo> FRowsViewInfo;
  Integer FWidth = -1;
};

// The visible bands of the header part, made on first use.
class TqvGridBandsViewInfo : public TObject {
  QJ_CLASS(TqvGridBandsViewInfo, TObject)
 public:
  // Band insertion slices reach this far above and below the band headers.
  static constexpr Integer InsertionMargin = 20;

  explicit TqvGridBandsViewInfo(TqvGridBandedHeaderViewInfo* AHeader);

  // In slot order.
  // Left-fixed bands from the left, right-fixed bands from the right, the others after the
  // left-fixed ones, moved by the horizontal position.
  virtual void Calculate();
  // BandHeaderHeight, else the highest band header cell times BandHeaderLineCount.
  virtual Integer CalculateBandHeadersHeight();
  virtual void CalculateRowsAutoWidths();
  virtual Integer CalculateHeight();
  virtual Integer CalculateWidth();
  // Left-fixed bands first, then right-fixed, then the others.
  virtual TOwned<TqvCustomGridHitTest> GetHitTest(TPoint P);

  // With ColumnAutoWidth the bands share the client width.
  void CalculateAutoWidths();
  Integer GetCount() const { return static_cast<Integer>(FItems.size()); }
  TqvGridBandViewInfo* GetItem(Integer AIndex);
  // 0 while band headers are hidden.
  Integer GetBandHeadersHeight();
  // 0 while column headers are hidden.
  Integer GetColumnHeadersHeight();
  // The most lines any band's visible rows take.
  Integer GetLineCount();
  // The most visible rows of any band.
  Integer GetRowCount();
  // The last left-fixed band or the first right-fixed one; nullptr for an empty group or fkNone.
  TqvGridBandViewInfo* GetFixedEdgeBand(TqvGridBandFixedKind AKind);
  // The slice of the band header strip (20 px above and below) at APoint: 0 before the first
  // band, the band count after the last; -1 outside or without bands.
  Integer GetInsertionIndexAt(TPoint APoint);
  // Every band's Width becomes its content width, in one update of the view.
  void AssignBandWidths();
  TqvGridBandedHeaderViewInfo* GetHeader() const { return FHeader; }
  TqvGridBandedTableView* GetGridView() const;

 private:
  TqvGridBandedHeaderViewInfo* FHeader;
  Integer FBandHeadersHeight = -1;
  std::vector<TOwned<TqvGridBandViewInfo>> FItems;
  Integer FLineCount = -1;
  Integer FRowCount = -1;
};

// Band headers over the column header cells; the column cells stand in their bands' rows.
class TqvGridBandedHeaderViewInfo : public TqvGridHeaderViewInfo {
  QJ_CLASS(TqvGridBandedHeaderViewInfo, TqvGridHeaderViewInfo)
 public:
  using TqvGridHeaderViewInfo::TqvGridHeaderViewInfo;
  ~TqvGridBandedHeaderViewInfo() override;

  // Band headers or column headers shown.
  bool GetVisible() override;
  // Band headers and the column rows' lines.
  Integer CalculateHeight() override;
  // The sum of the band widths.
  Integer CalculateWidth() override;
  // The bands are made again for the visible bands of the moment.
  void BeforeCalculate() override;
  void CalculateAutoWidths() override;
  // Then every band row fills its band, with or without ColumnAutoWidth.
  void CalculateColumnWidths() override;
  void CalculateItems() override;
  // Only for one-line rows.
  bool GetAutoHeight() override;
  bool IsHeightAssigned() override;
  // Below the band headers.
  TRect GetItemsAreaBounds() override;
  TqvGridColumnHeaderViewInfoClass GetItemClass() override {
    return &TqvGridBandedColumnHeaderViewInfo::StaticClass();
  }
  // A band's answer, unless a column cell of the same band lies under the point.
  TOwned<TqvCustomGridHitTest> GetHitTest(TPoint P) override;

  // In slot order.
  virtual TOwned<TqvGridBandsViewInfo> CreateBandsViewInfo();

  // Where a dragged column header dropped at APoint goes; nothing outside every band or over
  // another view.
  std::optional<TqvGridBandedColumnContainerZone> GetBandedZone(const TPoint& APoint);
  // Made on first use.
  TqvGridBandsViewInfo* GetBandsViewInfo();
  // The cell height of one line of column headers.
  Integer GetLineHeight() { return GetItemHeight(); }
  TqvGridBandedTableView* GetBandedView() const;

 private:
  TOwned<TqvGridBandsViewInfo> FBandsViewInfo;
};

// ---------------------------------------------------------------------------------------------
// The layout object

class TqvGridBandedTableViewInfo : public TqvGridTableViewInfo {
  QJ_CLASS(TqvGridBandedTableViewInfo, TqvGridTableViewInfo)
 public:
  using TqvGridTableViewInfo::TqvGridTableViewInfo;
  TqvGridPartViewInfoClass GetHeaderViewInfoClass() const override {
    return &TqvGridBandedHeaderViewInfo::StaticClass();
  }

  TqvGridBandedHeaderViewInfo* GetBandedHeaderViewInfo() const;
  TqvGridBandedTableView* GetBandedView() const;
};

// ---------------------------------------------------------------------------------------------
// The view

class TqvGridBandedTableView : public TqvGridTableView {
  QJ_CLASS(TqvGridBandedTableView, TqvGridTableView)
 public:
  using TqvGridTableView::TqvGridTableView;
  ~TqvGridBandedTableView() override;
  // In the design state a new view starts with one band; at run time with none.
  void AfterConstruction() override;

  // The inherited links, then the owners of the bands' styles.
  void GetFakeComponentLinks(std::vector<TComponent*>& AList) override;
  // The bands first, then the columns.
  void GetStoredChildren(TStrings* AChildren) override;
  // Outside loading a new column joins the first visible band.
  void AddItem(TqvCustomGridTableItem* AItem) override;
  void ItemVisibilityChanged(TqvCustomGridTableItem* AItem, bool AVisible) override;
  // Left-fixed columns, then right-fixed, then scrolling; each by band, row and place.
  void RefreshVisibleItemsList() override;

  // In slot order.
  virtual void DoBandPosChanged(TqvGridBand* ABand);
  virtual void DoBandSizeChanged(TqvGridBand* ABand);
  virtual void DoCustomDrawBandHeader(TqvCanvas* ACanvas, TqvCustomGridCellViewInfo* AViewInfo, bool& ADone);

  bool HasCustomDrawBandHeader() const { return static_cast<bool>(OnCustomDrawBandHeader); }
  // The saved row and column indexes of every column applied, by band, row and place.
  void RestoreColumnPositions();

  TqvGridBands* GetBands() const { return FBands.get(); }
  void SetBands(TqvGridBands* AValue) { FBands->Assign(AValue); }
  TqvGridBandedColumn* CreateColumn() { return static_cast<TqvGridBandedColumn*>(CreateItem()); }
  TqvGridBandedColumn* GetColumn(Integer AIndex) const { return static_cast<TqvGridBandedColumn*>(GetItem(AIndex)); }
  TqvGridBandedColumn* GetVisibleColumn(Integer AIndex) const {
    return static_cast<TqvGridBandedColumn*>(GetVisibleItem(AIndex));
  }
  TqvGridBandedTableOptionsView* GetOptionsView() const;
  TqvGridBandedTableOptionsCustomize* GetOptionsCustomize() const;
  TqvGridBandedTableViewStyles* GetStyles() const;
  TqvGridBandedTableBackgroundBitmaps* GetBackgroundBitmaps() const;

  TqvGridBandEvent OnBandPosChanged;
  TqvGridBandEvent OnBandSizeChanged;
  TqvGridBandCustomDrawHeaderEvent OnCustomDrawBandHeader;

 protected:
  void CreateOptions() override;
  void DestroyOptions() override;
  // From a banded view: the bands and the three band events; then the inherited settings.
  void AssignSettings(TqvCustomGridView* ASource) override;
  // Ends with RestoreColumnPositions.
  void UpdateAfterLoading() override;
  TqvCustomGridTableItemClass GetItemClass() const override { return &TqvGridBandedColumn::StaticClass(); }
  TqvGridViewHandlerClass GetViewInfoClass() const override { return &TqvGridBandedTableViewInfo::StaticClass(); }
  TqvCustomGridOptionsClass GetBackgroundBitmapsClass() const override;
  TqvCustomGridOptionsClass GetOptionsCustomizeClass() const override;
  TqvCustomGridOptionsClass GetOptionsViewClass() const override;
  TqvCustomStylesClass GetStylesClass() const override;

 private:
  TOwned<TqvGridBands> FBands;
};
