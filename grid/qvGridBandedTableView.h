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
//   TqvGridBandedHeaderViewInfoSpecific,
//   TqvGridBandedHeaderViewInfo                                     bands over column cells
//   TqvGridBandedDataRowCellsAreaItemViewInfo,
//   TqvGridBandedDataRowCellsAreaViewInfo,
//   TqvGridBandedRowsViewInfo                                       data rows under the bands
//   TqvGridBandedTableViewInfo                                      the layout object
//   band, header, footer, cells area, rows and table painters       painting
//   TqvGridBandedTableView                                          the view
//   TqvGridBandedTableController                                    keyboard, customization
//   TqvGridBandedTableViewOperationHelper                           the band headers switch
//
// Where the parts live: qvGridBandedTableViewBands.cpp (rows, bands, the band collection),
// qvGridBandedTableView.cpp (columns, options, styles, the view and its registration),
// qvGridBandedTableViewHeader.cpp (the header layout and its hit tests),
// qvGridBandedTableViewRows.cpp (data rows, scrolling areas and the layout object),
// qvGridBandedTableViewPainter.cpp (painting),
// qvGridBandedTableViewKeys.cpp (the controller's keyboard navigation),
// qvGridBandedTableViewMouse.cpp (the controller's mouse state, dragging and sizing),
// qvGridBandedTableCustomizationForm.cpp (the customization form's Bands page, the operations).
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "grid/qvGridTableView.h"
#include "grid/qvGridUIOperations.h"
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
  // "Band<index>"; a band made from a stored layout keeps its stored name until loading ends.
  String GetObjectName() override;
  bool GetProperties(TStrings* AProperties) override;
  void GetPropertyValue(const String& AName, Variant& AValue) override;
  // A value that does not convert raises EPropertyConvertError; the band keeps its settings.
  // "Index" read while the view loads waits for TqvGridBands::ApplyLoadedIndexes, so that the
  // names of the other bands still match their stored entries.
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
  // With ColumnAutoWidth every visible band's laid out width is written into its Width before
  // and after the new width is set.
  virtual void ForceWidth(Integer AValue);

  TqvGridBands* GetBands() const;
  TqvGridBandedTableView* GetGridView() const;
  // Expires when the band is freed (a handler may free the band the mouse works on).
  TAliveToken AliveToken() const { return FAlive.Token(); }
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
  friend class TqvGridBands;
  void LayoutChanged();
  void SizeChanged();
  bool IsViewLoading() const;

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
  // While the view loads: the name of the stored entry this band was made for, and the "Index"
  // read for it (-1 none).
  String FStoredName;
  Integer FLoadedIndex = -1;
  TAliveFlag FAlive;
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
  // IqvStoredLayoutParent: a band for the class name "TqvGridBand" and a name "Band<index>",
  // else nothing.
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
  // The "Index" values read while the view loaded, set in ascending order, each clamped into
  // the collection; the stored names end. True when a band moved.
  bool ApplyLoadedIndexes();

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
  // A stored layout read while the view loads: the band index it names, taken once the bands
  // stand at their stored indexes; and whether the entry was damaged (a band index naming no
  // band or not a number, a negative or unreadable row or place), which keeps the column where
  // it was.
  std::optional<Integer> LoadedBandIndex;
  bool LoadedPlaceRejected = false;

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
  // A column of a fixed band is cut off only when no editing area is left between the fixed
  // bands.
  bool IsFocusedCellPartlyHidden() override;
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
  // A position entry read while the view loads; a damaged one marks the place rejected.
  void SetStoredPlace(const String& AName, const Variant& AValue);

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
  // TqvGridBandHeaderMovingObject while the band can move.
  TqvDragAndDropObjectClass GetDragAndDropObjectClass() const override;
};

// The strip over a band header's right edge.
class TqvGridBandHeaderSizingEdgeHitTest : public TqvGridBandHitTest {
  QJ_CLASS(TqvGridBandHeaderSizingEdgeHitTest, TqvGridBandHitTest)
 public:
  static Integer HitTestCode() { return 254; }
  static TCursor Cursor() { return crqvHorzSize; }
  // TqvGridBandSizingObject.
  static TqvDragAndDropObjectClass DragAndDropObjectClass();
};

// The strip over a column header cell's bottom edge.
class TqvGridColumnHeaderVertSizingEdgeHitTest : public TqvCustomGridColumnHitTest {
  QJ_CLASS(TqvGridColumnHeaderVertSizingEdgeHitTest, TqvCustomGridColumnHitTest)
 public:
  static Integer HitTestCode() { return 251; }
  static TCursor Cursor() { return crqvVertSize; }
  // TqvGridColumnVertSizingObject.
  static TqvDragAndDropObjectClass DragAndDropObjectClass();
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
  // The header cell P lies in, above or below the border.
  TOwned<TqvCustomGridHitTest> GetContextMenuHitTest(TPoint P) override { return HeaderCellHitTestAt(P); }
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
  TqvGridCellPainterClass GetPainterClass() override;
  // The band view info names the band first.
  void InitHitTest(TqvCustomGridHitTest* AHitTest) override;
  bool HoldsMouseWhilePressed() override { return true; }
  // The sizing edge of a band that can be sized, else the header cell.
  TOwned<TqvCustomGridHitTest> GetHitTest(TPoint P) override;
  // In the sizing edge: the band header P lies in, left or right of the border (this one's
  // where none does).
  TOwned<TqvCustomGridHitTest> GetContextMenuHitTest(TPoint P) override;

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
  // The view's OnCustomDrawPartBackground with this band.
  bool CustomDrawBackground(TqvCanvas* ACanvas) override;
  bool HasCustomDrawBackground() override;
  TBitmap* GetBackgroundBitmap() override;
  TColor GetBorderColor(TqvBorder) override;
  // Right for the last left-fixed band, left for the first right-fixed band.
  TqvBorders GetBorders() override;
  Integer GetBorderWidth(TqvBorder) override;
  // The width less the separators.
  Integer GetContentWidth() override;
  TqvGridHitTestClass GetHitTestClass() override { return &TqvGridBandHitTest::StaticClass(); }
  TqvGridCellPainterClass GetPainterClass() override;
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

// The column header cells take as many lines as the bands' rows do.
class TqvGridBandedHeaderViewInfoSpecific : public TqvGridHeaderViewInfoSpecific {
  QJ_CLASS(TqvGridBandedHeaderViewInfoSpecific, TqvGridHeaderViewInfoSpecific)
 public:
  using TqvGridHeaderViewInfoSpecific::TqvGridHeaderViewInfoSpecific;
  // LineCount lines of the item height.
  Integer CalculateHeight() override;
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
  TqvGridBandedTableView* GetGridView() const;

 private:
  TOwned<TqvGridBandsViewInfo> FBandsViewInfo;
};

// ---------------------------------------------------------------------------------------------
// Rows layout: data cells under their header cells, a cells area per band in every data row

class TqvGridBandedDataRowCellsAreaViewInfo;
class TqvGridBandedTableViewInfo;

// The part of a data row's cells a band covers: the band's content colour where its cells leave
// room, the lines between its rows and columns, the fixed band separator.
class TqvGridBandedDataRowCellsAreaItemViewInfo : public TqvGridCellViewInfo {
  QJ_CLASS(TqvGridBandedDataRowCellsAreaItemViewInfo, TqvGridCellViewInfo)
 public:
  TqvGridBandedDataRowCellsAreaItemViewInfo(TqvGridBandedDataRowCellsAreaViewInfo* ACellsArea,
                                            TqvGridBandViewInfo* ABandViewInfo);

  Integer CalculateWidth() override { return 0; }
  Integer CalculateHeight() override { return 0; }
  // The row's grid lines for a cell at the row's right and bottom edges, without the sides
  // that carry a fixed band separator.
  TqvBorders GetBorders() override;
  TColor GetBorderColor(TqvBorder) override;
  Integer GetBorderWidth(TqvBorder) override;
  // The selection colours while the row is drawn selected, else the band's content.
  void GetViewParams(TqvViewParams& AParams) override;
  bool CanDrawSelected() override { return true; }
  TqvGridCellPainterClass GetPainterClass() override;
  // Then the lines.
  void Calculate(Integer ALeft, Integer ATop, Integer AWidth = -1, Integer AHeight = -1) override;
  // Then the lines again.
  void Offset(Integer ADeltaX, Integer ADeltaY) override;
  // Then the row hears of it.
  void BeforeRecalculation() override;

  // In slot order.
  // One grid line left of every data cell but the first of its band row, above every data cell
  // below the first band row, as the rows view info asks for them.
  virtual void CalculateLines();
  // The separator's strip at the side that carries it; the bounds without one.
  virtual TRect GetFixedBandSeparatorBounds();

  // 1: a separator on the left, 2: on the right, 0: none.
  Integer GetSeparatorSide();
  TqvGridBandViewInfo* GetBandViewInfo() const { return FBandViewInfo; }
  const std::vector<TRect>& GetLines() const { return FLines; }

 private:
  TqvGridBandViewInfo* FBandViewInfo;
  TqvGridBandedDataRowCellsAreaViewInfo* FCellsArea;
  std::vector<TRect> FLines;
};

// The cells area of a data row (or of the new item row), one item per visible band; shown while
// the rows need it.
class TqvGridBandedDataRowCellsAreaViewInfo : public TqvGridDataRowCellsAreaViewInfo {
  QJ_CLASS(TqvGridBandedDataRowCellsAreaViewInfo, TqvGridDataRowCellsAreaViewInfo)
 public:
  using TqvGridDataRowCellsAreaViewInfo::TqvGridDataRowCellsAreaViewInfo;
  // Then item i from band i's left edge (item 0 from the area's left) to band i's right edge;
  // the items are made with the first layout, for the bands of this layout.
  void Calculate(Integer ALeft, Integer ATop, Integer AWidth = -1, Integer AHeight = -1) override;
  // Then every item.
  void Offset(Integer ADeltaX, Integer ADeltaY) override;
  void BeforeRecalculation() override;
  // The rows' CellsAreaVisible.
  bool HasNoColumns() override;

  Integer GetCount() const { return static_cast<Integer>(FItems.size()); }
  TqvGridBandedDataRowCellsAreaItemViewInfo* GetItem(Integer AIndex) const {
    return FItems.at(static_cast<size_t>(AIndex)).get();
  }

 private:
  std::vector<TOwned<TqvGridBandedDataRowCellsAreaItemViewInfo>> FItems;
};

// Data rows as high as the header's lines; the data width keeps fixed bands at the edges.
class TqvGridBandedRowsViewInfo : public TqvGridRowsViewInfo {
  QJ_CLASS(TqvGridBandedRowsViewInfo, TqvGridRowsViewInfo)
 public:
  using TqvGridRowsViewInfo::TqvGridRowsViewInfo;
  // Decides CellsAreaVisible.
  void Calculate() override;
  // Only for one-line rows.
  bool GetAutoRecordHeight() override;
  // The one-line height times the header's line count.
  Integer GetDataRowHeight() override;
  Integer GetDataRowLineHeight() override { return inherited::GetDataRowHeight(); }
  // W with room to spare; else left-fixed only W - LeftPos, right-fixed only C + LeftPos, both C.
  Integer GetDataWidth() override;
  // Only for one-line rows.
  bool CanDataRowSizing() override;
  bool IsDataRowHeightAssigned() override;
  // Rows do not move while bands are fixed at the left: the cells follow the header's.
  Integer GetRecordLeft(Integer AIndex) override;
  TqvCustomGridRecordsPainterClass GetPainterClass() override;
  TqvGridDataRowCellsAreaViewInfoClass GetDataRowCellsAreaViewInfoClass() override {
    return &TqvGridBandedDataRowCellsAreaViewInfo::StaticClass();
  }

  // In slot order.
  // More than one line, or a band without column cells, a fixed band or a band of fixed columns.
  virtual bool IsCellsAreaNeeded();
  virtual bool HasVertLines();
  // More than one line and vertical grid lines.
  virtual bool NeedsCellsAreaVertLines();
  // Two band rows or more and grid lines both ways.
  virtual bool NeedsCellsAreaHorzLines();

  bool GetCellsAreaVisible() const { return FCellsAreaVisible; }
  TqvGridBandsViewInfo* GetBandsViewInfo() const;
  TqvGridBandedTableViewInfo* GetViewInfo() const;

 private:
  bool FCellsAreaVisible = false;
};

// ---------------------------------------------------------------------------------------------
// The layout object

class TqvGridBandedTableViewInfo : public TqvGridTableViewInfo {
  QJ_CLASS(TqvGridBandedTableViewInfo, TqvGridTableViewInfo)
 public:
  using TqvGridTableViewInfo::TqvGridTableViewInfo;
  TqvCustomGridRecordsViewInfoClass GetRecordsViewInfoClass() const override {
    return &TqvGridBandedRowsViewInfo::StaticClass();
  }
  // Between the fixed groups.
  TRect GetEditingAreaBounds() override;
  // Between the fixed groups.
  TRect GetHScrollAreaBounds() override;
  // No horizontal image move while a band is fixed: the view is laid out again.
  bool CanOffsetView(Integer ADelta, Integer AOffsetX, Integer AOffsetY) override;
  TqvGridFooterPainterClass GetFooterPainterClass() const override;
  TqvCustomGridPartViewInfoClass GetHeaderViewInfoClass() const override {
    return &TqvGridBandedHeaderViewInfo::StaticClass();
  }
  TqvGridHeaderViewInfoSpecificClass GetHeaderViewInfoSpecificClass() const override {
    return &TqvGridBandedHeaderViewInfoSpecific::StaticClass();
  }
  // Under its header cell.
  Integer GetCellLeft(Integer AIndex, Integer AFlowLeft) override;
  // The column's LineCount lines.
  Integer GetCellHeight(Integer AIndex, Integer ALineHeight) override;
  // The lines of the visible band rows above the column's.
  Integer GetCellTopOffset(Integer AIndex, Integer ALineHeight) override;

  TqvGridBandedHeaderViewInfo* GetBandedHeaderViewInfo() const;
  TqvGridBandedTableView* GetGridView() const;
};

// ---------------------------------------------------------------------------------------------
// Painting: left-fixed bands first, then right-fixed, then the scrolled ones; each band leaves
// the clip region once painted, so scrolled bands never paint over fixed ones.

// A band header through the look and feel's header; pressed on the view's own canvas, at rest in
// a drag image.
class TqvGridBandHeaderPainter : public TqvCustomGridCellPainter {
  QJ_CLASS(TqvGridBandHeaderPainter, TqvCustomGridCellPainter)
 public:
  using TqvCustomGridCellPainter::TqvCustomGridCellPainter;
  // The look and feel's header frame is the border.
  void DrawBorders() override {}
  void DrawContent() override;
  bool ExcludeFromClipRect() override { return true; }
  // Then the pressed mark, also over a custom drawing.
  void DoPaint() override;

  // In slot order.
  virtual void DrawPressed();

  TqvGridBandHeaderViewInfo* GetViewInfo() const {
    return static_cast<TqvGridBandHeaderViewInfo*>(inherited::GetViewInfo());
  }
};

// A band: its header cell, its column header cells, its background where they leave room, its
// separator.
class TqvGridBandPainter : public TqvCustomGridCellPainter {
  QJ_CLASS(TqvGridBandPainter, TqvCustomGridCellPainter)
 public:
  using TqvCustomGridCellPainter::TqvCustomGridCellPainter;
  void DrawContent() override;
  bool ExcludeFromClipRect() override { return true; }

  // In slot order.
  virtual void DrawColumnHeaders();
  virtual void DrawHeader();

  TqvGridBandViewInfo* GetViewInfo() const { return static_cast<TqvGridBandViewInfo*>(inherited::GetViewInfo()); }
};

class TqvGridBandedHeaderPainter : public TqvGridHeaderPainter {
  QJ_CLASS(TqvGridBandedHeaderPainter, TqvGridHeaderPainter)
 public:
  using TqvGridHeaderPainter::TqvGridHeaderPainter;
  // The bands.
  void DrawItems() override;

  // In slot order.
  virtual void DrawBands();
};

// The footer: cells of scrolled columns are kept out of the fixed bands' parts of the footer.
class TqvGridBandedFooterPainter : public TqvGridFooterPainter {
  QJ_CLASS(TqvGridBandedFooterPainter, TqvGridFooterPainter)
 public:
  using TqvGridFooterPainter::TqvGridFooterPainter;
  // Cells in visible-column order (left-fixed, right-fixed, scrolled); each change of group
  // clips the fixed parts the next cells must leave alone. The clip is whole again afterwards,
  // also when painting raises.
  void DrawItems() override;
};

// A cells area item: its band's content colour, the lines between band rows and columns, the
// fixed band separator, the grid-line borders.
class TqvGridBandedDataRowCellsAreaItemPainter : public TqvCustomGridCellPainter {
  QJ_CLASS(TqvGridBandedDataRowCellsAreaItemPainter, TqvCustomGridCellPainter)
 public:
  using TqvCustomGridCellPainter::TqvCustomGridCellPainter;
  // The lines, then the background.
  void DrawContent() override;
  // The separator first.
  void DoPaint() override;

  // In slot order.
  virtual void DrawFixedBandSeparator();
  virtual void DrawLines();

  TqvGridBandedDataRowCellsAreaItemViewInfo* GetViewInfo() const {
    return static_cast<TqvGridBandedDataRowCellsAreaItemViewInfo*>(inherited::GetViewInfo());
  }
};

// The rows: a data row's cells band by band while it has a cells area: each band's cells area
// item, then its cells; the band then leaves the clip region.
class TqvGridBandedRowsPainter : public TqvGridRowsPainter {
  QJ_CLASS(TqvGridBandedRowsPainter, TqvGridRowsPainter)
 public:
  using TqvGridRowsPainter::TqvGridRowsPainter;
  // Band by band in the cells area, fixed bands first; the table's cells without one.
  void DrawDataRowCells(TqvGridDataRowViewInfo* ARow) override;
};

class TqvGridBandedTablePainter : public TqvGridTablePainter {
  QJ_CLASS(TqvGridBandedTablePainter, TqvGridTablePainter)
 public:
  using TqvGridTablePainter::TqvGridTablePainter;
  void DrawHeader() override;
  // Not sideways with band bitmaps, nor while a band is fixed in a grouped view or one with a
  // preview.
  bool CanScrollWindow(bool AVertical) override;
  TqvGridBandedTableViewInfo* GetViewInfo() const;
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
  // The bands take their stored indexes, the columns their stored bands; then
  // RestoreColumnPositions.
  void UpdateAfterLoading() override;
  TqvCustomGridTableItemClass GetItemClass() const override { return &TqvGridBandedColumn::StaticClass(); }
  TqvGridViewHandlerClass GetControllerClass() const override;
  TqvGridViewHandlerClass GetViewInfoClass() const override { return &TqvGridBandedTableViewInfo::StaticClass(); }
  TqvGridViewHandlerClass GetPainterClass() const override { return &TqvGridBandedTablePainter::StaticClass(); }
  TqvCustomGridOptionsClass GetBackgroundBitmapsClass() const override;
  TqvCustomGridOptionsClass GetOptionsCustomizeClass() const override;
  TqvCustomGridOptionsClass GetOptionsViewClass() const override;
  TqvCustomStylesClass GetStylesClass() const override;

 private:
  // The stored bands of the columns read while loading; a rejected place is kept as it is.
  void ApplyLoadedColumnPlaces();

  TOwned<TqvGridBands> FBands;
};

// ---------------------------------------------------------------------------------------------
// The controller

// A band or column the mouse works on: reads nullptr once it is freed (a handler may free it).
template <class T>
class TqvGridWatched {
 public:
  T* Get() const { return FAlive ? FObject : nullptr; }
  void Set(T* AValue) {
    FObject = AValue;
    FAlive = AValue ? AValue->AliveToken() : TAliveToken();
  }

 private:
  T* FObject = nullptr;
  TAliveToken FAlive;
};

// Tab, Left and Right walk the first row of every band from left to right, then the next rows,
// matching the rows of neighbouring bands by the line they start on; with CellSelect, Up and Down
// move between the band rows of a record before they move to the neighbouring record.
class TqvGridBandedTableController : public TqvGridTableController, public IqvGridBandedLayoutController {
  QJ_CLASS(TqvGridBandedTableController, TqvGridTableController)
 public:
  using TqvGridTableController::TqvGridTableController;

  // Then the pressed band is released.
  void DoCancelMode() override;
  // The pressed band is released first.
  void EndDragAndDrop(bool AAccepted) override;
  // A left click on a band header presses the band and fires its click event; a double click
  // on a band's sizing edge fits the band to its columns.
  void MouseDown(TMouseButton AButton, TShiftState AShift, Integer X, Integer Y) override;
  // Then the pressed band is released.
  void MouseUp(TMouseButton AButton, TShiftState AShift, Integer X, Integer Y) override;
  // TqvGridBandedColumnHeaderMovingObject.
  TqvDragAndDropObjectClass GetColumnHeaderMovingObjectClass() override;

  // Up and Down try the band rows of the focused record first; a move to another record
  // focuses the bottom (Up) or top (Down) band row's column there.
  void DoKeyDown(Word& AKey, TShiftState AShift) override;
  // The next focusable column in navigation order; with ACycle from the other end when none
  // follows (AWrapped then). -1 when none.
  Integer FindNextItem(Integer AItemIndex, bool AForward, bool ACycle, bool& AWrapped) override;
  // With a first page of the bands not shown.
  TqvGridTableCustomizationFormClass GetCustomizationFormClass() override;
  // While a column's width is forced: that column, and the columns left of it in its band row
  // unless it is the last of the row.
  bool IsColumnFixedDuringHorzSizing(TqvGridColumn* AColumn) override;
  // Row heights follow the width while an automatic-height preview shows beside fixed bands:
  // a size change then, else a layout change.
  void RelayoutForLeftPos() override;

  // In slot order.
  // The visible columns following AItem (from the start without one) in navigation order;
  // nothing for a column not shown. Stops after (visible columns + 1) steps.
  virtual void FillNavigationItems(TqvGridBandedColumn* AItem, bool AForward, std::vector<TqvGridBandedColumn*>& AList);
  // While a band is sized by the mouse: that band, and the bands left of it unless it is the
  // last visible band.
  bool IsBandFixedDuringSizing(TqvGridBand* ABand) override;
  // The visible index of the focusable column in the band row above or below the column at
  // AColumnIndex (same place in the row, or the row's last column when it is shorter); -1 when
  // none.
  virtual Integer FindNextVertItem(Integer AColumnIndex, bool AForward, bool ACycle);

  // The column after AItem (from the start without one); nullptr at the end.
  TqvGridBandedColumn* GetNextNavigationItem(TqvGridBandedColumn* AItem, bool AForward);
  // Focuses the column FindNextVertItem finds; False when there is none.
  bool FocusNextVertItem(Integer AColumnIndex, bool AForward, bool ACycle);
  TqvGridBandedTableView* GetGridView() const;

  // -- What the mouse works on; each nullptr when none or once the band or column is freed.
  TqvGridBand* GetPressedBand() const override { return FPressedBand.Get(); }
  // The header cells of the band pressed before and of the band pressed now repaint.
  void SetPressedBand(TqvGridBand* AValue);
  TqvGridBand* GetMovingBand() const { return FMovingBand.Get(); }
  void SetMovingBand(TqvGridBand* AValue) { FMovingBand.Set(AValue); }
  TqvGridBand* GetSizingBand() const { return FSizingBand.Get(); }
  void SetSizingBand(TqvGridBand* AValue) { FSizingBand.Set(AValue); }
  TqvGridBandedColumn* GetVertSizingColumn() const { return FVertSizingColumn.Get(); }
  void SetVertSizingColumn(TqvGridBandedColumn* AValue) { FVertSizingColumn.Set(AValue); }

 private:
  // A left press on a band header or its sizing edge; True when it was one.
  bool PressBandHeader(TqvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift);
  void InvalidateBandHeader(TqvGridBand* ABand);

  TqvGridWatched<TqvGridBand> FPressedBand;
  TqvGridWatched<TqvGridBand> FMovingBand;
  TqvGridWatched<TqvGridBand> FSizingBand;
  TqvGridWatched<TqvGridBandedColumn> FVertSizingColumn;

  // A focused record with cells, and CellSelect on.
  bool CanMoveBetweenBandRows();
  // From ARow of ABand, the next visible row in navigation order (to another band, or on to
  // the next line); False when the walk ends.
  bool StepToNextRow(TqvGridBand*& ABand, TqvGridBandRow*& ARow, bool AForward);
};

// The band headers switch (operation 106) besides the table view's operations.
class TqvGridBandedTableViewOperationHelper : public TqvGridTableViewOperationHelper {
  QJ_CLASS(TqvGridBandedTableViewOperationHelper, TqvGridTableViewOperationHelper)
 public:
  void RegisterOperations() override;
  TClass GetViewClass() const override;
};

// ---------------------------------------------------------------------------------------------
// Dragging and sizing with the mouse

// The banded header part of AView's layout; nullptr without one.
TqvGridBandedHeaderViewInfo* FindBandedHeader(TqvGridBandedTableView* AView);
// The band layout of AView's header for ABand; nullptr while the band is not laid out.
TqvGridBandViewInfo* FindBandViewInfo(TqvGridBandedTableView* AView, TqvGridBand* ABand);

// Moves a column header within its band, to a new band row or into another band. A band that
// holds its own columns only lets none in from other bands and none of its own out.
class TqvGridBandedColumnHeaderMovingObject : public TqvGridColumnHeaderMovingObject {
  QJ_CLASS(TqvGridBandedColumnHeaderMovingObject, TqvGridColumnHeaderMovingObject)
 public:
  using TqvGridColumnHeaderMovingObject::TqvGridColumnHeaderMovingObject;
  void Init(TPoint P, TqvCustomGridHitTest* AHitTest) override;
  // A new row zone's arrows point at the line between band rows.
  bool IsArrowPlaceVertical() override;
  // Over a scrolling band: only inside the scrolled area.
  TRect GetArrowAreaBounds() override;
  TRect CalculateArrowsPlace() override;
  bool IsValidDestination() override;
  // Band, then row (a new row inserted first), then the place in the row.
  void ChangeColumnIndex() override;
  bool IsNewPosition() override;

  // In slot order.
  // The rows' line for a new row zone; else the left or right edge of the cell.
  virtual TRect CalculateHeaderArrowsPlace(const TqvGridBandedColumnContainerZone& AZone);

  // The banded zone under the mouse while the header is the destination.
  const std::optional<TqvGridBandedColumnContainerZone>& GetBandedZone() const { return FBandedZone; }
  TqvGridBandedTableView* GetGridView() const;
  // nullptr once the column is freed.
  TqvGridBandedColumn* GetBandedColumn() const;

 protected:
  void DragAndDrop(TPoint P, bool& AAccepted) override;

 private:
  bool IsHeaderDestination() const;

  std::optional<TqvGridBandedColumnContainerZone> FBandedZone;
  TAliveToken FColumnAlive;
};

// Moves a band header among the bands of its fixed group, off the view (hiding it), or from the
// customization form back onto the band headers.
class TqvGridBandHeaderMovingObject : public TqvCustomGridMovingObject {
  QJ_CLASS(TqvGridBandHeaderMovingObject, TqvCustomGridMovingObject)
 public:
  using TqvCustomGridMovingObject::TqvCustomGridMovingObject;
  // The band and where the drag started from the band header hit test.
  void Init(TPoint P, TqvCustomGridHitTest* AHitTest) override;
  // Not from the form; the band can hide and hiding by dragging is allowed or the form is open.
  bool CanRemove() override;
  TRect CalculateArrowsPlace() override;
  // Over a scrolling band: only inside the scrolled area.
  TRect GetArrowAreaBounds() override;
  TCustomListBox* GetCustomizationFormListBox() override;
  TRect GetSourceBounds() override;
  TqvCustomGridCellViewInfo* GetSourceItemViewInfo() override;
  void InitDragImage() override;
  bool IsSourceCustomizationForm() override { return FSourceKind == bckCustomizationForm; }
  // Inside the band's fixed group, not in front of the band itself nor right after it.
  bool IsValidDestination() override;

  // The visible band whose header cell carries the arrows.
  Integer GetArrowsBandIndex();
  // The collection index the band takes for the destination.
  Integer GetNewBandIndex();
  TqvGridBand* GetBand() const { return FBand.Get(); }
  TqvGridBandContainerKind GetSourceKind() const { return FSourceKind; }
  TqvGridBandContainerKind GetDestinationKind() const { return FDestinationKind; }
  Integer GetDestinationIndex() const { return FDestinationIndex; }
  // Either change marks the picture for drawing again.
  void SetDestination(TqvGridBandContainerKind AKind, Integer AIndex);
  TqvGridBandedTableView* GetGridView() const;

 protected:
  // The form's Bands page comes forward and the controller knows the moving band.
  void BeginDragAndDrop() override;
  // The form, else the band insertion slice under the point.
  void DragAndDrop(TPoint P, bool& AAccepted) override;
  // Off the view the band hides (when it may); on a valid slice it moves there and shows.
  void EndDragAndDrop(bool AAccepted) override;

 private:
  TqvGridBandedTableController* GetBandedController() const;
  TqvGridBandsViewInfo* GetBandsViewInfo() const;

  TqvGridWatched<TqvGridBand> FBand;
  TqvGridBandContainerKind FSourceKind = bckHeader;
  TqvGridBandContainerKind FDestinationKind = bckHeader;
  Integer FDestinationIndex = -1;
};

// A band's width by the sizing edge of its header, clamped by the band's layout; an accepted
// new width is forced.
class TqvGridBandSizingObject : public TqvCustomGridSizingObject {
  QJ_CLASS(TqvGridBandSizingObject, TqvCustomGridSizingObject)
 public:
  using TqvCustomGridSizingObject::TqvCustomGridSizingObject;
  // The band from the band sizing edge hit test.
  void Init(TPoint P, TqvCustomGridHitTest* AHitTest) override;
  Integer GetCurrentSize() override;
  TRect GetSizingItemBounds() override;
  Integer GetSizingMarkWidth() override { return 2; }

  TqvGridBand* GetBand() const { return FBand.Get(); }
  TqvGridBandedTableView* GetGridView() const;

 protected:
  void BeginDragAndDrop() override;
  void EndDragAndDrop(bool AAccepted) override;

 private:
  TqvGridBandViewInfo* GetBandViewInfo() const;

  TqvGridWatched<TqvGridBand> FBand;
};

// A column's line count by the bottom edge of its header cell; the mark snaps to whole lines.
class TqvGridColumnVertSizingObject : public TqvCustomGridColumnSizingObject {
  QJ_CLASS(TqvGridColumnVertSizingObject, TqvCustomGridColumnSizingObject)
 public:
  using TqvCustomGridColumnSizingObject::TqvCustomGridColumnSizingObject;
  // Whole lines, at least one, of the header's line height.
  Integer GetCurrentSize() override;
  bool IsHorizontalSizing() override { return false; }

  // The header's line height; at least 1.
  Integer GetLineHeight() const;
  TqvGridBandedTableView* GetGridView() const;

 protected:
  void BeginDragAndDrop() override;
  void EndDragAndDrop(bool AAccepted) override;
};
