// The "Card View" view kind: every record is a card, a framed block in which every visible item
// is one row (a caption at the left, the value at the right). Cards stand in columns that run
// from left to right, or in lines that run from top to bottom.
//
// Map of this header:
//   TqvGridCardViewRowOptions/Styles, TqvGridCardViewRow           rows
//   TqvGridCardViewOptionsView/Behavior/Data/Selection,
//   TqvGridCardViewStyles, TqvGridCardViewStyleSheet,
//   TqvGridCardViewBackgroundBitmaps                               the view's options, styles, bitmaps
//   TqvGridCard, TqvGridCardViewViewData                           records
//   TqvGridCardViewControllerImpl and its two directions,
//   TqvGridCardViewController                                      the controller
//   the caption and separator hit tests, TqvGridCardSizingObject   sizing cards by the mouse
//   the row cells, TqvGridCardRowViewInfo, TqvGridCardViewInfo,
//   TqvGridCardPainter, TqvGridCardsViewInfo and its directions,
//   the separators, TqvGridCardViewViewInfo, TqvGridCardViewPainter the layout and its painting
//   TqvGridCardView, TqvGridCardViewOperationHelper                the view and its operations
//
// Where the parts live: qvGridCardView.cpp (rows, options, styles, bitmaps, the view, its
// registration and operations), qvGridCardViewController.cpp (the controller, its strategies,
// the hit tests and sizing), qvGridCardViewLayout.cpp (the layout, the separators and painting).
#pragma once

#include <vector>

#include "grid/qvGridCustomTableView.h"
#include "grid/qvGridUIOperations.h"

class TqvGridCardView;
class TqvGridCardViewController;
class TqvGridCardViewInfo;
class TqvGridCardViewRow;
class TqvGridCardsViewInfo;

enum TqvGridCardViewLayoutDirection : Byte { ldHorizontal, ldVertical };
enum TqvGridCardViewRowKind : Byte { rkData, rkCaption };

// ---------------------------------------------------------------------------------------------
// Rows

class TqvGridCardViewRowOptions : public TqvCustomGridTableItemOptions {
  QJ_CLASS(TqvGridCardViewRowOptions, TqvCustomGridTableItemOptions)
 public:
  using TqvCustomGridTableItemOptions::TqvCustomGridTableItemOptions;
  void Assign(TPersistent* Source) override;
  bool GetShowCaption() const { return FShowCaption; }
  // A change is a size change of the view.
  void SetShowCaption(bool AValue);

 private:
  bool FShowCaption = true;
};

// Content (0), CaptionRow (1) and Caption (2); the last two default to the view's styles for
// the row.
class TqvGridCardViewRowStyles : public TqvCustomGridTableItemStyles {
  QJ_CLASS(TqvGridCardViewRowStyles, TqvCustomGridTableItemStyles)
 public:
  static constexpr Integer isCaptionRow = 1, isCaption = 2;

  using TqvCustomGridTableItemStyles::TqvCustomGridTableItemStyles;
  void Assign(TPersistent* Source) override;
  // AData is the record (or nullptr).
  void GetDefaultViewParams(Integer Index, TObject* AData, TqvViewParams& AParams) override;
  // OnGetCaptionStyle may give the style.
  void GetCaptionParams(TqvCustomGridRecord* ARecord, TqvViewParams& AParams);
  // OnGetCaptionRowStyle may give the style.
  void GetCaptionRowParams(TqvCustomGridRecord* ARecord, TqvViewParams& AParams);
  TqvGridCardViewRow* GetRow() const;

  TqvStyle* GetCaptionRow() const { return GetValue(isCaptionRow); }
  void SetCaptionRow(TqvStyle* AValue) { SetValue(isCaptionRow, AValue); }
  TqvStyle* GetCaption() const { return GetValue(isCaption); }
  void SetCaption(TqvStyle* AValue) { SetValue(isCaption, AValue); }

  TqvGridGetCellStyleEvent OnGetCaptionRowStyle;
  TqvGridGetCellStyleEvent OnGetCaptionStyle;
};

// One row of every card. A caption row is drawn in its caption row style and never takes the
// focus.
class TqvGridCardViewRow : public TqvCustomGridTableItem {
  QJ_CLASS(TqvGridCardViewRow, TqvCustomGridTableItem)
 public:
  using TqvCustomGridTableItem::TqvCustomGridTableItem;
  // The kind, then the item's settings.
  void Assign(TPersistent* Source) override;

  // The item's names, then "Kind".
  bool GetStoredProperties(TStrings* AProperties) override;
  void GetStoredPropertyValue(const String& AName, Variant& AValue) override;
  // A "Kind" that is no row kind raises EPropertyConvertError; the row keeps its kind.
  void SetStoredPropertyValue(const String& AName, const Variant& AValue) override;
  bool CanFocus() override;
  TqvCustomGridTableItemOptionsClass GetOptionsClass() const override;
  TqvCustomStylesClass GetStylesClass() const override;

  TqvGridCardViewRowKind GetKind() const { return FKind; }
  // A visible row that can no longer be focused gives up the focus; a size change.
  void SetKind(TqvGridCardViewRowKind AValue);
  // The header alignments of the item.
  TAlignment GetCaptionAlignmentHorz() const { return GetHeaderAlignmentHorz(); }
  void SetCaptionAlignmentHorz(TAlignment AValue) { SetHeaderAlignmentHorz(AValue); }
  TqvAlignmentVert GetCaptionAlignmentVert() const { return GetHeaderAlignmentVert(); }
  void SetCaptionAlignmentVert(TqvAlignmentVert AValue) { SetHeaderAlignmentVert(AValue); }

  TqvGridCardView* GetGridView() const;
  TqvGridCardViewRowOptions* GetOptions() const {
    return static_cast<TqvGridCardViewRowOptions*>(inherited::GetOptions());
  }
  void SetOptions(TqvGridCardViewRowOptions* AValue) { inherited::SetOptions(AValue); }
  TqvGridCardViewRowStyles* GetStyles() const { return static_cast<TqvGridCardViewRowStyles*>(inherited::GetStyles()); }
  void SetStyles(TqvGridCardViewRowStyles* AValue) { inherited::SetStyles(AValue); }

 private:
  TqvGridCardViewRowKind FKind = rkData;
};

// ---------------------------------------------------------------------------------------------
// View options, styles and bitmaps. Setters clamp at their lower bound and never fail.

class TqvGridCardViewOptionsView : public TqvCustomGridTableOptionsView {
  QJ_CLASS(TqvGridCardViewOptionsView, TqvCustomGridTableOptionsView)
 public:
  static constexpr Integer MinCardWidth = 40;

  using TqvCustomGridTableOptionsView::TqvCustomGridTableOptionsView;
  void Assign(TPersistent* Source) override;

  char GetCaptionSeparator() const { return FCaptionSeparator; }
  void SetCaptionSeparator(char AValue);
  // 0: as wide as the widest shown caption.
  Integer GetCaptionWidth() const { return FCaptionWidth; }
  void SetCaptionWidth(Integer AValue);
  Integer GetCardBorderWidth() const { return FCardBorderWidth; }
  void SetCardBorderWidth(Integer AValue);
  Integer GetCardWidth() const { return FCardWidth; }
  // Also resizes the grid-mode buffer.
  void SetCardWidth(Integer AValue);
  TColor GetSeparatorColor() const { return FSeparatorColor; }
  void SetSeparatorColor(TColor AValue);
  Integer GetSeparatorWidth() const { return FSeparatorWidth; }
  void SetSeparatorWidth(Integer AValue);
  bool GetRowCaptionAutoHeight() const { return GetItemCaptionAutoHeight(); }
  void SetRowCaptionAutoHeight(bool AValue) { SetItemCaptionAutoHeight(AValue); }
  bool GetRowCaptionEndEllipsis() const { return GetItemCaptionEndEllipsis(); }
  void SetRowCaptionEndEllipsis(bool AValue) { SetItemCaptionEndEllipsis(AValue); }
  // SeparatorColor, or the look and feel's separator colour for clDefault.
  TColor GetActualSeparatorColor() const;

 private:
  void SetSizeValue(Integer& AField, Integer AValue);

  char FCaptionSeparator = ':';
  Integer FCaptionWidth = 0;
  Integer FCardBorderWidth = 2;
  Integer FCardWidth = 200;
  TColor FSeparatorColor = clDefault;
  Integer FSeparatorWidth = 2;
};

// Moving past the last row of a card goes on to the next card.
class TqvGridCardViewOptionsBehavior : public TqvCustomGridTableOptionsBehavior {
  QJ_CLASS(TqvGridCardViewOptionsBehavior, TqvCustomGridTableOptionsBehavior)
 public:
  explicit TqvGridCardViewOptionsBehavior(TqvCustomGridView* AGridView)
      : TqvCustomGridTableOptionsBehavior(AGridView) {
    FocusCellOnCycle = true;
  }
};

class TqvGridCardViewOptionsData : public TqvCustomGridTableOptionsData {
  QJ_CLASS(TqvGridCardViewOptionsData, TqvCustomGridTableOptionsData)
 public:
  using TqvCustomGridTableOptionsData::TqvCustomGridTableOptionsData;
};

class TqvGridCardViewOptionsSelection : public TqvCustomGridTableOptionsSelection {
  QJ_CLASS(TqvGridCardViewOptionsSelection, TqvCustomGridTableOptionsSelection)
 public:
  using TqvCustomGridTableOptionsSelection::TqvCustomGridTableOptionsSelection;
};

// Sender view, ARecord, out AStyle.
using TqvGridGetRecordStyleEvent =
    std::function<void(TqvCustomGridTableView* Sender, TqvCustomGridRecord* ARecord, TqvStyle*& AStyle)>;

// The table styles, then CaptionRow (7), CardBorder (8) and RowCaption (9).
class TqvGridCardViewStyles : public TqvCustomGridTableViewStyles {
  QJ_CLASS(TqvGridCardViewStyles, TqvCustomGridTableViewStyles)
 public:
  static constexpr Integer vsCaptionRow = 7, vsCardBorder = 8, vsRowCaption = 9;

  using TqvCustomGridTableViewStyles::TqvCustomGridTableViewStyles;
  void Assign(TPersistent* Source) override;
  // AData: nullptr, a record, or a TqvGridDataCellPos.
  void GetDefaultViewParams(Integer Index, TObject* AData, TqvViewParams& AParams) override;
  // A caption row's cells take the row's caption row params.
  void GetContentParams(TqvCustomGridRecord* ARecord, TqvCustomGridTableItem* AItem, TqvViewParams& AParams) override;

  void GetCaptionRowParams(TqvCustomGridRecord* ARecord, TqvCustomGridTableItem* AItem, TqvViewParams& AParams);
  void GetCardBorderParams(TqvCustomGridRecord* ARecord, TqvViewParams& AParams);
  void GetRowCaptionParams(TqvCustomGridRecord* ARecord, TqvCustomGridTableItem* AItem, TqvViewParams& AParams);

  TqvStyle* GetCaptionRow() const { return GetValue(vsCaptionRow); }
  void SetCaptionRow(TqvStyle* AValue) { SetValue(vsCaptionRow, AValue); }
  TqvStyle* GetCardBorder() const { return GetValue(vsCardBorder); }
  void SetCardBorder(TqvStyle* AValue) { SetValue(vsCardBorder, AValue); }
  TqvStyle* GetRowCaption() const { return GetValue(vsRowCaption); }
  void SetRowCaption(TqvStyle* AValue) { SetValue(vsRowCaption, AValue); }

  TqvGridGetCellStyleEvent OnGetCaptionRowStyle;
  TqvGridGetRecordStyleEvent OnGetCardBorderStyle;
  TqvGridGetCellStyleEvent OnGetRowCaptionStyle;

 private:
  // The params of AIndex for the cell with AStyle first.
  void GetCellParams(Integer AIndex, TqvCustomGridRecord* ARecord, TqvCustomGridTableItem* AItem, TqvStyle* AStyle,
                     TqvViewParams& AParams);
};

class TqvGridCardViewStyleSheet : public TqvCustomStyleSheet {
  QJ_CLASS(TqvGridCardViewStyleSheet, TqvCustomStyleSheet)
 public:
  using TqvCustomStyleSheet::TqvCustomStyleSheet;
  TqvCustomStylesClass GetStyleSetClass() const override { return &TqvGridCardViewStyles::StaticClass(); }
};

// CaptionRow (2), CardBorder (3) and RowCaption (4), each defaulting to its style's bitmap; an
// empty RowCaption falls back to Content.
class TqvGridCardViewBackgroundBitmaps : public TqvCustomGridTableBackgroundBitmaps {
  QJ_CLASS(TqvGridCardViewBackgroundBitmaps, TqvCustomGridTableBackgroundBitmaps)
 public:
  static constexpr Integer bbCaptionRow = 2, bbCardBorder = 3, bbRowCaption = 4;

  using TqvCustomGridTableBackgroundBitmaps::TqvCustomGridTableBackgroundBitmaps;
  void Assign(TPersistent* Source) override;
  Integer GetBitmapStyleIndex(Integer AIndex) const override;
  TBitmap* GetBitmap(Integer AIndex) const override;
};

// ---------------------------------------------------------------------------------------------
// Records

class TqvGridCard : public TqvCustomGridRecord {
  QJ_CLASS(TqvGridCard, TqvCustomGridRecord)
 public:
  using TqvCustomGridRecord::TqvCustomGridRecord;
  void Collapse(bool) override {}
  void Expand(bool) override {}
  bool HasCells() override { return true; }
};

// Every row is a card; there is no new item record.
class TqvGridCardViewViewData : public TqvCustomGridTableViewData {
  QJ_CLASS(TqvGridCardViewViewData, TqvCustomGridTableViewData)
 public:
  using TqvCustomGridTableViewData::TqvCustomGridTableViewData;
  TqvCustomGridRecordClass GetRecordClass(const TqvRowInfo&) override { return &TqvGridCard::StaticClass(); }
  TqvCustomGridRecordClass GetNewItemRecordClass() override { return &TqvGridCard::StaticClass(); }
};

// ---------------------------------------------------------------------------------------------
// Controller

// What depends on the layout direction: which scroll bar carries the records and how many
// records one scroll unit moves.
class TqvGridCardViewControllerImpl : public TObject {
 public:
  using MetaType = TMetaClassFor<TqvGridCardViewControllerImpl, TqvGridCardViewController*>;
  QJ_CLASS(TqvGridCardViewControllerImpl, TObject)
 public:
  explicit TqvGridCardViewControllerImpl(TqvGridCardViewController* AController) : FController(AController) {}
  virtual bool IsRecordsScrollHorizontal() = 0;
  virtual TqvMouseWheelScrollingKind GetMouseWheelScrollingKind() = 0;
  virtual Integer GetScrollRecordCount() = 0;
  virtual void InitScrollBarsParameters() = 0;
  // Home and End go to the first and the last record; the arrows along the scroll unit go to
  // the previous and next record, the others to the next column or line. The shift state is
  // not looked at.
  virtual void KeyDown(Word& AKey, TShiftState AShift);
  // The card beside the focused one in the next column or line, forward or backward.
  virtual void FocusNextUnit(bool AForward) = 0;
  TqvGridCardViewController* GetController() const { return FController; }

 protected:
  TqvGridCardsViewInfo* GetCardsViewInfo() const;
  // In a detail view the focus goes on past the first (backward) or the last (forward)
  // record, towards the master; elsewhere nothing happens.
  void LeaveDetail(bool AForward);

 private:
  TqvGridCardViewController* FController;
};

using TqvGridCardViewControllerImplClass = const TqvGridCardViewControllerImpl::MetaType*;

// Cards in columns: the horizontal bar carries the records, a unit is one column of cards.
class TqvGridCardViewControllerHorizontalImpl : public TqvGridCardViewControllerImpl {
  QJ_CLASS(TqvGridCardViewControllerHorizontalImpl, TqvGridCardViewControllerImpl)
 public:
  using TqvGridCardViewControllerImpl::TqvGridCardViewControllerImpl;
  bool IsRecordsScrollHorizontal() override { return true; }
  TqvMouseWheelScrollingKind GetMouseWheelScrollingKind() override { return mwskHorizontal; }
  Integer GetScrollRecordCount() override;
  void InitScrollBarsParameters() override;
  void FocusNextUnit(bool AForward) override { FocusNextColumn(AForward); }
  // The card at the focused card's height in the column left or right of it, scrolling one
  // column when the focused card stands in the edge column.
  void FocusNextColumn(bool AForward);
};

// Cards in lines: the vertical bar carries the records, a unit is one line of cards.
class TqvGridCardViewControllerVerticalImpl : public TqvGridCardViewControllerImpl {
  QJ_CLASS(TqvGridCardViewControllerVerticalImpl, TqvGridCardViewControllerImpl)
 public:
  using TqvGridCardViewControllerImpl::TqvGridCardViewControllerImpl;
  bool IsRecordsScrollHorizontal() override { return false; }
  TqvMouseWheelScrollingKind GetMouseWheelScrollingKind() override { return mwskVertical; }
  Integer GetScrollRecordCount() override;
  void InitScrollBarsParameters() override;
  void FocusNextUnit(bool AForward) override { FocusNextLine(AForward); }
  // The card one line of cards above or below the focused one, scrolling one line first when
  // it is not shown.
  void FocusNextLine(bool AForward);
};

class TqvGridCardViewController : public TqvCustomGridTableController {
  QJ_CLASS(TqvGridCardViewController, TqvCustomGridTableController)
 public:
  explicit TqvGridCardViewController(TqvCustomGridView* AGridView);
  ~TqvGridCardViewController() override;

  TqvMouseWheelScrollingKind GetMouseWheelScrollingKind() override { return FImpl->GetMouseWheelScrollingKind(); }
  void InitScrollBarsParameters() override { FImpl->InitScrollBarsParameters(); }
  bool IsRecordsScrollHorizontal() override { return FImpl->IsRecordsScrollHorizontal(); }
  // Only the records bar exists: a line is one unit, pages page, the thumb as the base moves it.
  void Scroll(TScrollBarKind AKind, TScrollCode ACode, Integer& APosition) override;
  // The inherited keys, then with CellSelect the cell keys, then the strategy's keys.
  void DoKeyDown(Word& AKey, TShiftState AShift) override;
  // Also the arrows, Home and End, except Up, Down, Home and End moving between the rows of
  // the focused card.
  bool IsMultiSelectKey(Word AKey, TShiftState AShift, bool AFocusedRecordChanged) override;
  // Every row of a card shows with it: the focused record is made visible.
  void MakeItemVisible(TqvCustomGridTableItem*) override { MakeFocusedRecordVisible(); }

  // The strategy of the view's current layout direction replaces the old one.
  void RecreateImpl();
  TqvGridCardViewControllerImpl* GetImpl() const { return FImpl.get(); }
  Integer GetScrollRecordCount() { return FImpl->GetScrollRecordCount(); }
  // One column (horizontal) or one line (vertical) of cards, forward or backward.
  void ScrollByUnit(bool AForward);
  TqvGridCardView* GetGridView() const;

 private:
  TqvGridCardViewControllerImplClass GetImplClass() const;
  // With a focused record and CellSelect: Up and Down between the card's rows and on into the
  // neighbouring card, Home and End to its first and last row, Esc leaves the row, F2 focuses
  // the first row. True when the key needs nothing more.
  bool ProcessCellKeys(Word& AKey, TShiftState AShift);
  // Up, Down, Home and End move between the rows of the focused card.
  bool KeysMoveBetweenRows(bool AFocusedRecordChanged);

  TOwned<TqvGridCardViewControllerImpl> FImpl;
};

// ---------------------------------------------------------------------------------------------
// Hit tests and sizing

// The caption cell of a card row.
class TqvGridCardRowCaptionHitTest : public TqvGridRecordCellHitTest {
  QJ_CLASS(TqvGridCardRowCaptionHitTest, TqvGridRecordCellHitTest)
 public:
  static Integer HitTestCode() { return 301; }
};

// The grab area of a separator: dragging it sizes every card.
class TqvGridCardViewSeparatorHitTest : public TqvCustomGridViewHitTest {
  QJ_CLASS(TqvGridCardViewSeparatorHitTest, TqvCustomGridViewHitTest)
 public:
  static Integer HitTestCode() { return 302; }
  static TCursor Cursor() { return crSizeWE; }
  static TqvDragAndDropObjectClass DragAndDropObjectClass();
  // The separator's position among the grab areas.
  Integer GetIndex() const { return FIndex; }
  void SetIndex(Integer AValue) { FIndex = AValue; }

 private:
  Integer FIndex = -1;
};

// Sizes the cards while a separator is dragged: the card width grows by the mouse's way
// divided among the cards left of (or in the line before) the separator. Esc puts the width
// back.
class TqvGridCardSizingObject : public TqvCustomGridTableDragAndDropObject {
  QJ_CLASS(TqvGridCardSizingObject, TqvCustomGridTableDragAndDropObject)
 public:
  using TqvCustomGridTableDragAndDropObject::TqvCustomGridTableDragAndDropObject;
  TCursor GetDragAndDropCursor(bool AAccepted) override;
  bool GetImmediateStart() override { return true; }
  // The separator's index from the hit test.
  void Init(TPoint P, TqvCustomGridHitTest* AHitTest) override;
  Integer GetSeparatorIndex() const { return FSeparatorIndex; }
  Integer GetStartCardWidth() const { return FStartCardWidth; }
  TqvGridCardView* GetGridView() const;

 protected:
  // Once clean again the card width follows the mouse.
  void DirtyChanged() override;
  void BeginDragAndDrop() override;
  void DragAndDrop(TPoint P, bool& AAccepted) override;
  // A refused drag restores the width the cards had.
  void AfterDragAndDrop(bool AAccepted) override;

 private:
  void SetCurrentX(Integer AValue);

  Integer FSeparatorIndex = 0;
  Integer FStartCardWidth = 0;
  Integer FCurrentX = 0;
};

// ---------------------------------------------------------------------------------------------
// Layout

class TqvGridCardRowViewInfo;

// Paints one row of a card: its caption cell, its data cell, then the focus rectangle around
// the row while its data cell is the focused cell.
class TqvGridCardRowPainter : public TObject {
 public:
  using MetaType = TMetaClassFor<TqvGridCardRowPainter, TqvCanvas*, TqvGridCardRowViewInfo*>;
  QJ_CLASS(TqvGridCardRowPainter, TObject)
 public:
  TqvGridCardRowPainter(TqvCanvas* ACanvas, TqvGridCardRowViewInfo* AViewInfo) : FCanvas(ACanvas), FViewInfo(AViewInfo) {}
  // Hidden while the grid has no focus as OptionsSelection.HideFocusRect says.
  virtual void DrawFocusRect();
  virtual void Paint();
  TqvCanvas* GetCanvas() const { return FCanvas; }
  TqvGridCardRowViewInfo* GetViewInfo() const { return FViewInfo; }

 private:
  TqvCanvas* FCanvas;
  TqvGridCardRowViewInfo* FViewInfo;
};

using TqvGridCardRowPainterClass = const TqvGridCardRowPainter::MetaType*;

// A cell of a card row: a data cell of the row's item in the card.
class TqvGridCardRowCaptionViewInfo : public TqvGridTableDataCellViewInfo {
  QJ_CLASS(TqvGridCardRowCaptionViewInfo, TqvGridTableDataCellViewInfo)
 public:
  TqvGridCardRowCaptionViewInfo(TqvGridCardRowViewInfo* ARow);
  Integer CalculateHeight() override;
  // The card's caption width.
  Integer CalculateWidth() override;
  TAlignment GetAlignmentHorz() override;
  TqvAlignmentVert GetAlignmentVert() override;
  bool GetMultiLine() override;
  // The plain text cell painter.
  TqvGridCellPainterClass GetPainterClass() override;
  TqvGridHitTestClass GetHitTestClass() override { return &TqvGridCardRowCaptionHitTest::StaticClass(); }
  bool GetShowEndEllipsis() override;
  // The caption followed by the caption separator (none for #0).
  String GetText() override;
  void GetViewParams(TqvViewParams& AParams) override;
  TBitmap* GetBackgroundBitmap() override;
  bool HasBackgroundBitmap() override;
  bool HasHint() override { return false; }
  // The text width plus 4.
  Integer CalculateTextWidth();

 private:
  TqvGridCardRowViewInfo* FRow;
};

class TqvGridCardRowDataViewInfo : public TqvGridTableDataCellViewInfo {
  QJ_CLASS(TqvGridCardRowDataViewInfo, TqvGridTableDataCellViewInfo)
 public:
  TqvGridCardRowDataViewInfo(TqvGridCardRowViewInfo* ARow);
  Integer CalculateHeight() override;
  // What the caption leaves of the content width.
  Integer CalculateWidth() override;
  bool GetMultiLine() override { return GetAutoHeight(); }
  // An empty value of a row that hides its caption shows "<Caption>".
  Variant GetDisplayValue() override;
  void GetViewParams(TqvViewParams& AParams) override;
  TBitmap* GetBackgroundBitmap() override;
  bool HasBackgroundBitmap() override;

 private:
  TqvGridCardRowViewInfo* FRow;
};

// One row of a card: its caption cell at the left and its data cell beside it.
class TqvGridCardRowViewInfo : public TObject {
  QJ_CLASS(TqvGridCardRowViewInfo, TObject)
 public:
  TqvGridCardRowViewInfo(TqvGridCardViewInfo* ACardViewInfo, Integer AIndex);
  ~TqvGridCardRowViewInfo() override;

  void BeforeRecalculation();
  virtual TqvGridCardRowPainterClass GetPainterClass() const { return &TqvGridCardRowPainter::StaticClass(); }
  // Bounds := R; the caption cell, then the data cell, each with its own width.
  void Calculate(const TRect& R);
  // The larger cell height, once per layout.
  Integer GetHeight();
  TOwned<TqvCustomGridHitTest> GetHitTest(TPoint P);
  // The cell backgrounds: caption rows the CaptionRow bitmap, data rows the RowCaption bitmap
  // for the caption and the Content bitmap for the value.
  TBitmap* GetBackgroundBitmap(TqvGridTableCellViewInfo* ACell);
  bool HasBackgroundBitmap(TqvGridTableCellViewInfo* ACell);
  void GetCaptionViewParams(TqvViewParams& AParams);
  void GetDataViewParams(TqvViewParams& AParams);

  bool IsCaptionRow() const;
  TqvGridCardViewRow* GetRow() const;
  TqvGridCardViewInfo* GetCardViewInfo() const { return FCardViewInfo; }
  Integer GetIndex() const { return FIndex; }
  const TRect& GetBounds() const { return FBounds; }
  TqvGridCardRowCaptionViewInfo* GetCaptionViewInfo() const { return FCaption.get(); }
  TqvGridCardRowDataViewInfo* GetDataViewInfo() const { return FData.get(); }

 private:
  // The view's cell params for a caption row: selection-aware, with the CaptionRow style.
  void GetCaptionRowViewParams(TqvViewParams& AParams);

  TqvGridCardViewInfo* FCardViewInfo;
  Integer FIndex;
  TRect FBounds;
  Integer FHeight = -1;
  TOwned<TqvGridCardRowCaptionViewInfo> FCaption;
  TOwned<TqvGridCardRowDataViewInfo> FData;
};

// The layout of one card: its border, then its rows stacked in its content bounds.
class TqvGridCardViewInfo : public TqvCustomGridRecordViewInfo {
  QJ_CLASS(TqvGridCardViewInfo, TqvCustomGridRecordViewInfo)
 public:
  TqvGridCardViewInfo(TqvCustomGridRecordsViewInfo* ARecordsViewInfo, TqvCustomGridRecord* ARecord);
  ~TqvGridCardViewInfo() override;

  // The common card height, or the border and the rows when cards size themselves.
  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  TqvGridCellPainterClass GetPainterClass() override;
  bool HasBackgroundBitmap() override { return false; }
  // Counted among the cards the cards area paints.
  bool GetVisible() override;
  bool GetAutoHeight() override;
  // The bounds less the card border (never inverted).
  TRect GetRecordContentBounds() override;
  TRect GetExpandButtonAreaBounds() override { return TRect(); }
  // The card border is painted by the card painter, not as cell borders.
  Integer GetBorderWidth(TqvBorder) override { return 0; }
  TColor GetBorderColor(TqvBorder) override { return GetCardBorderColor(); }
  void BeforeRecalculation() override;
  void Calculate(Integer ALeft, Integer ATop, Integer AWidth = -1, Integer AHeight = -1) override;
  // The first row under P, else the card.
  TOwned<TqvCustomGridHitTest> GetHitTest(TPoint P) override;
  TRect GetCellBoundsForItem(TqvCustomGridTableItem* AItem) override;
  TqvGridTableDataCellViewInfo* GetCellViewInfoByItem(TqvCustomGridTableItem* AItem) override;

  // The width of the caption cells, at most the content width; once per layout.
  Integer GetCaptionWidth();
  // What the caption leaves of the content width, at least 0.
  Integer GetDataWidth();
  Integer GetContentWidth() override;
  TColor GetCardBorderColor();
  TBitmap* GetCardBorderBitmap();
  Integer GetRowCount() const { return static_cast<Integer>(FRows.size()); }
  TqvGridCardRowViewInfo* GetRow(Integer AIndex) const { return FRows.at(static_cast<size_t>(AIndex)).get(); }
  TqvGridCardsViewInfo* GetCardsViewInfo() const;
  TqvGridCardView* GetGridView() const;

 private:
  Integer CalculateCaptionWidth();

  std::vector<TOwned<TqvGridCardRowViewInfo>> FRows;
  Integer FCaptionWidth = -1;
};

// Paints a card: its border, then its rows (each caption, value and focus rectangle).
class TqvGridCardPainter : public TqvCustomGridRecordPainter {
  QJ_CLASS(TqvGridCardPainter, TqvCustomGridRecordPainter)
 public:
  using TqvCustomGridRecordPainter::TqvCustomGridRecordPainter;
  TqvGridCardViewInfo* GetViewInfo() const { return static_cast<TqvGridCardViewInfo*>(inherited::GetViewInfo()); }
  void DoPaint() override;
  void DrawCardBorder();
  void DrawRows();
};

// The cards of the view, inside the client bounds less a margin of 7.
class TqvGridCardsViewInfo : public TqvCustomGridRecordsViewInfo {
  QJ_CLASS(TqvGridCardsViewInfo, TqvCustomGridRecordsViewInfo)
 public:
  static constexpr Integer CardIndent = 7;

  using TqvCustomGridRecordsViewInfo::TqvCustomGridRecordsViewInfo;
  // The bounds, then the common card height.
  void Calculate() override;
  TRect GetBounds() override;
  bool GetAutoRecordHeight() override;
  // Cards are laid out anew instead of being moved.
  Integer GetRecordLeft(Integer AIndex) override;
  Integer GetPixelScrollSize(Integer) override { return 0; }
  Integer GetRecordTop(Integer AIndex) override;
  void OffsetRecord(Integer, Integer) override {}
  TqvCustomGridRecordViewInfoClass GetRecordViewInfoClass(TqvCustomGridRecord*) override;
  bool CanOffset(Integer) override { return false; }

  // 2 x border plus, per visible row, the larger of its caption and data heights.
  Integer CalculateCardHeight();
  // Cards are as high as their rows need.
  bool IsCardAutoHeight();
  // CardWidth less both borders, at least 0.
  Integer GetCardContentWidth();
  Integer GetCommonCardHeight() const { return FCommonCardHeight; }
  // The cards placed, painted and hit-tested (a partly shown column counts).
  Integer GetPartVisibleCount() const { return FPartVisibleCount; }
  // Columns of cards (horizontal) or positions in the lines (vertical), each a list of cards.
  Integer GetColumnCount() const { return static_cast<Integer>(FColumns.size()); }
  const std::vector<TqvGridCardViewInfo*>& GetColumn(Integer AIndex) const {
    return FColumns.at(static_cast<size_t>(AIndex));
  }
  // Horizontal: the columns whose cards are all fully visible (the first one always).
  Integer GetVisibleColumnCount() const;
  // The column holding ACard; -1 when it is not laid out.
  Integer FindColumn(const TqvGridCardViewInfo* ACard) const;
  // The first card of column AColumn whose bottom edge lies below Y, else its last card.
  TqvGridCardViewInfo* GetCardAtPos(Integer AColumn, Integer Y) const;
  TqvGridCardViewInfo* GetCardViewInfo(Integer AIndex) { return static_cast<TqvGridCardViewInfo*>(GetItem(AIndex)); }
  TqvGridCardView* GetGridView() const;

 protected:
  void PlaceCard(Integer AColumn, Integer APosition, TqvGridCardViewInfo* ACard, Integer ALeft, Integer ATop);
  void SetPartVisibleCount(Integer AValue) { FPartVisibleCount = AValue; }
  void SetFullyVisibleCount(Integer AValue) { SetVisibleCount(AValue); }
  // The card's height, kept in its row's cache entry.
  Integer CardHeight(TqvGridCardViewInfo* ACard);

 private:
  Integer FCommonCardHeight = -1;
  Integer FPartVisibleCount = 0;
  std::vector<std::vector<TqvGridCardViewInfo*>> FColumns;
};

// Columns filled top to bottom, from left to right; a column sticking out at the right is
// painted but its cards are not fully visible.
class TqvGridCardsHorizontalViewInfo : public TqvGridCardsViewInfo {
  QJ_CLASS(TqvGridCardsHorizontalViewInfo, TqvGridCardsViewInfo)
 public:
  using TqvGridCardsViewInfo::TqvGridCardsViewInfo;
  void Calculate() override;
};

// Lines filled left to right, from top to bottom; a later line that does not fit whole is
// neither painted nor hit-tested.
class TqvGridCardsVerticalViewInfo : public TqvGridCardsViewInfo {
  QJ_CLASS(TqvGridCardsVerticalViewInfo, TqvGridCardsViewInfo)
 public:
  using TqvGridCardsViewInfo::TqvGridCardsViewInfo;
  void Calculate() override;
};

class TqvGridCardViewViewInfo;

// The separators between card columns (horizontal) or card lines (vertical) and the areas in
// which they are grabbed.
class TqvGridCardViewSeparatorsViewInfo : public TObject {
 public:
  using MetaType = TMetaClassFor<TqvGridCardViewSeparatorsViewInfo, TqvGridCardViewViewInfo*>;
  QJ_CLASS(TqvGridCardViewSeparatorsViewInfo, TObject)
 public:
  explicit TqvGridCardViewSeparatorsViewInfo(TqvGridCardViewViewInfo* AViewInfo) : FViewInfo(AViewInfo) {}
  // The separator rectangles from the laid-out cards.
  virtual void Calculate() = 0;
  virtual Integer GetItemCount() = 0;
  // Where separator AIndex is grabbed.
  virtual TRect GetItemBounds(Integer AIndex) = 0;
  // Inside the client bounds of a view whose cards can be sized: the first grab area at P.
  TOwned<TqvCustomGridHitTest> GetHitTest(TPoint P);
  Integer GetCount() const { return static_cast<Integer>(FRects.size()); }
  const TRect& GetRect(Integer AIndex) const { return FRects.at(static_cast<size_t>(AIndex)); }
  TqvGridCardViewViewInfo* GetViewInfo() const { return FViewInfo; }

 protected:
  std::vector<TRect>& Rects() { return FRects; }
  TqvGridCardsViewInfo* GetCardsViewInfo() const;

 private:
  TqvGridCardViewViewInfo* FViewInfo;
  std::vector<TRect> FRects;
};

using TqvGridCardViewSeparatorsViewInfoClass = const TqvGridCardViewSeparatorsViewInfo::MetaType*;

// One separator right of each card column, grabbed 3 pixels beside it.
class TqvGridCardViewSeparatorsHorizontalViewInfo : public TqvGridCardViewSeparatorsViewInfo {
  QJ_CLASS(TqvGridCardViewSeparatorsHorizontalViewInfo, TqvGridCardViewSeparatorsViewInfo)
 public:
  using TqvGridCardViewSeparatorsViewInfo::TqvGridCardViewSeparatorsViewInfo;
  void Calculate() override;
  Integer GetItemCount() override { return GetCount(); }
  TRect GetItemBounds(Integer AIndex) override;
};

// One separator under each line of cards; grabbed in the gap right of a card of the first line.
class TqvGridCardViewSeparatorsVerticalViewInfo : public TqvGridCardViewSeparatorsViewInfo {
  QJ_CLASS(TqvGridCardViewSeparatorsVerticalViewInfo, TqvGridCardViewSeparatorsViewInfo)
 public:
  using TqvGridCardViewSeparatorsViewInfo::TqvGridCardViewSeparatorsViewInfo;
  void Calculate() override;
  Integer GetItemCount() override;
  TRect GetItemBounds(Integer AIndex) override;
};

class TqvGridCardViewViewInfo : public TqvCustomGridTableViewInfo {
  QJ_CLASS(TqvGridCardViewViewInfo, TqvCustomGridTableViewInfo)
 public:
  using TqvCustomGridTableViewInfo::TqvCustomGridTableViewInfo;
  // The separators too.
  void CreateViewInfos() override;
  void DestroyViewInfos(bool AIsRecreating) override;
  // Every calculation makes the cards anew, then the separators follow them; a new common
  // card height resizes the grid-mode buffer.
  void Calculate() override;
  // A separator's grab area first.
  TOwned<TqvCustomGridHitTest> GetHitTest(TPoint P) override;
  // Laid out where parked sites lie at AMaxHeight: down to the lowest shown card, or one card
  // without records.
  void GetHeight(Integer AMaxHeight, Integer& AHeight, bool& AFullyVisible) override;
  // Right to the last column when every column's first card shows whole; 0 without cards.
  void GetWidth(Integer AMaxWidth, Integer& AWidth) override;
  TqvGridCardViewSeparatorsViewInfo* GetSeparatorsViewInfo() const { return FSeparatorsViewInfo.get(); }
  TqvCustomGridRecordsViewInfoClass GetRecordsViewInfoClass() const override;
  bool CanOffset(Integer) override { return false; }
  // CeilDiv(screen width, CardWidth + 7) x CeilDiv(screen height, card height + 7) + 2.
  Integer GetDefaultGridModeBufferCount() override;
  TqvGridCardsViewInfo* GetCardsViewInfo() const {
    return static_cast<TqvGridCardsViewInfo*>(GetRecordsViewInfo());
  }
  TqvGridCardView* GetGridView() const;

 private:
  TqvGridCardViewSeparatorsViewInfoClass GetSeparatorsViewInfoClass() const;

  TOwned<TqvGridCardViewSeparatorsViewInfo> FSeparatorsViewInfo;
  // The common card height of the last layout; -1 before the first.
  Integer FCardHeight = -1;
};

// Paints the separators before the background fills what nothing covered.
class TqvGridCardViewPainter : public TqvCustomGridTablePainter {
  QJ_CLASS(TqvGridCardViewPainter, TqvCustomGridTablePainter)
 public:
  using TqvCustomGridTablePainter::TqvCustomGridTablePainter;
  void DrawBackground() override;
  void DrawSeparators();
};

// ---------------------------------------------------------------------------------------------
// The view

class TqvGridCardView : public TqvCustomGridTableView {
  QJ_CLASS(TqvGridCardView, TqvCustomGridTableView)
 public:
  using TqvCustomGridTableView::TqvCustomGridTableView;

  TqvCustomGridTableItemClass GetItemClass() const override { return &TqvGridCardViewRow::StaticClass(); }
  TqvCustomGridOptionsClass GetOptionsBehaviorClass() const override;
  TqvCustomGridOptionsClass GetOptionsDataClass() const override;
  // The dragged separators size every card; always True.
  virtual bool CanSizeCards() { return true; }

  TqvGridCardViewLayoutDirection GetLayoutDirection() const { return FLayoutDirection; }
  // The controller's strategy follows, and the view is sized again.
  void SetLayoutDirection(TqvGridCardViewLayoutDirection AValue);
  TqvGridCardViewRow* CreateRow() { return static_cast<TqvGridCardViewRow*>(CreateItem()); }
  Integer GetRowCount() const { return GetItemCount(); }
  TqvGridCardViewRow* GetRow(Integer AIndex) const { return static_cast<TqvGridCardViewRow*>(GetItem(AIndex)); }
  TqvGridCardViewRow* GetVisibleRow(Integer AIndex) const {
    return static_cast<TqvGridCardViewRow*>(GetVisibleItem(AIndex));
  }

  TqvGridCardViewController* GetController() const;
  TqvGridCardViewOptionsView* GetOptionsView() const;
  TqvGridCardViewViewInfo* GetViewInfo() const;
  TqvGridCardViewStyles* GetStyles() const;
  TqvGridCardViewBackgroundBitmaps* GetBackgroundBitmaps() const;
  void SetOptionsView(TqvGridCardViewOptionsView* AValue) { GetOptionsView()->Assign(AValue); }
  void SetStyles(TqvGridCardViewStyles* AValue) { GetStyles()->Assign(AValue); }
  void SetBackgroundBitmaps(TqvGridCardViewBackgroundBitmaps* AValue) { GetBackgroundBitmaps()->Assign(AValue); }

 protected:
  // From another card view: the layout direction, then the table view's settings.
  void AssignSettings(TqvCustomGridView* ASource) override;
  TqvGridViewHandlerClass GetControllerClass() const override;
  TqvGridViewHandlerClass GetPainterClass() const override;
  TqvGridViewHandlerClass GetViewDataClass() const override;
  TqvGridViewHandlerClass GetViewInfoClass() const override;
  TqvCustomGridOptionsClass GetBackgroundBitmapsClass() const override;
  TqvCustomGridOptionsClass GetOptionsSelectionClass() const override;
  TqvCustomGridOptionsClass GetOptionsViewClass() const override;
  TqvCustomStylesClass GetStylesClass() const override;

 private:
  TqvGridCardViewLayoutDirection FLayoutDirection = ldHorizontal;
};

// The layout direction switch (operation 111) besides the custom table view's operations.
class TqvGridCardViewOperationHelper : public TqvGridCustomTableViewOperationHelper {
  QJ_CLASS(TqvGridCardViewOperationHelper, TqvGridCustomTableViewOperationHelper)
 public:
  void RegisterOperations() override;
  TClass GetViewClass() const override;
};
