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
//   TqvGridBandedTableView                                          the view
//   TqvGridBandedTableController                                    keyboard, customization
//   TqvGridBandedTableViewOperationHelper                           the band headers switch
//
// Where the parts live: qvGridBandedTableViewBands.cpp (rows, bands, the band collection),
// qvGridBandedTableView.cpp (columns, options, styles, the view and its registration),
// qvGridBandedTableViewKeys.cpp (the controller's keyboard navigation),
// qvGridBandedTableViewMouse.cpp (the controller's mouse state, dragging and sizing),
// qvGridBandedTableViewCustomize.cpp (the customization form's Bands page, the operations).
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

// Tab, Left and Right walk the first row of every band from left to right, then the next rows,
// matching the rows of neighbouring bands by the line they start on; with CellSelect, Up and Down
// move between the band rows of a record before they move to the neighbouring record.
class TqvGridBandedTableController : public TqvGridTableController {
  QJ_CLASS(TqvGridBandedTableController, TqvGridTableController)
 public:
  using TqvGridTableController::TqvGridTableController;

  // Up and Down try the band rows of the focused record first; a move to another record
  // focuses the bottom (Up) or top (Down) band row's column there.
  void DoKeyDown(Word& AKey, TShiftState AShift) override;
  // The next focusable column in navigation order; with ACycle from the other end when none
  // follows (AWrapped then). -1 when none.
  Integer FindNextItem(Integer AItemIndex, bool AForward, bool ACycle, bool& AWrapped) override;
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
  virtual bool IsBandFixedDuringSizing(TqvGridBand* ABand);
  // The visible index of the focusable column in the band row above or below the column at
  // AColumnIndex (same place in the row, or the row's last column when it is shorter); -1 when
  // none.
  virtual Integer FindNextVertItem(Integer AColumnIndex, bool AForward, bool ACycle);

  // The column after AItem (from the start without one); nullptr at the end.
  TqvGridBandedColumn* GetNextNavigationItem(TqvGridBandedColumn* AItem, bool AForward);
  // Focuses the column FindNextVertItem finds; False when there is none.
  bool FocusNextVertItem(Integer AColumnIndex, bool AForward, bool ACycle);
  TqvGridBandedTableView* GetBandedView() const;

  // -- What the mouse works on; each nullptr when none or once the band or column is freed.
  TqvGridBand* GetMovingBand() const { return FMovingBand.Get(); }
  void SetMovingBand(TqvGridBand* AValue) { FMovingBand.Set(AValue); }
  TqvGridBand* GetSizingBand() const { return FSizingBand.Get(); }
  void SetSizingBand(TqvGridBand* AValue) { FSizingBand.Set(AValue); }
  TqvGridBandedColumn* GetVertSizingColumn() const { return FVertSizingColumn.Get(); }
  void SetVertSizingColumn(TqvGridBandedColumn* AValue) { FVertSizingColumn.Set(AValue); }

 private:
  // A pointer that reads nullptr once its object is freed.
  template <class T>
  class TWatched {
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

  TWatched<TqvGridBand> FMovingBand;
  TWatched<TqvGridBand> FSizingBand;
  TWatched<TqvGridBandedColumn> FVertSizingColumn;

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
