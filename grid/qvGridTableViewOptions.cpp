// Options, preview, styles and background bitmaps of the table view.
#include "grid/qvGridTableView.h"
#include "platform/rtl/Scopes.h"

QJ_IMPLEMENT_CLASS(TqvGridTableOptionsView)
QJ_IMPLEMENT_CLASS(TqvGridTableOptionsCustomize)
QJ_IMPLEMENT_CLASS(TqvGridTableOptionsBehavior)
QJ_IMPLEMENT_CLASS(TqvGridPreview)
QJ_IMPLEMENT_CLASS(TqvGridTableViewStyles)
QJ_IMPLEMENT_CLASS(TqvGridGroupStylePos)
QJ_IMPLEMENT_CLASS(TqvGridTableViewStyleSheet)
QJ_IMPLEMENT_CLASS(TqvGridTableBackgroundBitmaps)

const TResourceString sqvGridNewItemRowInfoText{64560, "Click here to add a new row"};

// The localized text serves as the default new item row info text in the options' constructor.
String GetNewItemRowDefaultInfoText() { return GetLocalizedResourceString(&sqvGridNewItemRowInfoText); }

namespace {
TqvGridTableView* GridTableViewOf(const TqvCustomGridOptions* AOptions) {
  return static_cast<TqvGridTableView*>(AOptions->GetGridView());
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// View options

TqvGridTableOptionsView::TqvGridTableOptionsView(TqvCustomGridView* AGridView)
    : TqvCustomGridTableOptionsView(AGridView), FNewItemRowInfoText(GetNewItemRowDefaultInfoText()) {}

TqvGridTableView* TqvGridTableOptionsView::GetGridView() const { return GridTableViewOf(this); }

void TqvGridTableOptionsView::Assign(TPersistent* Source) {
  // Every value goes through its setter so change handling runs, then the inherited options are
  // assigned. A source of another class only reaches the inherited Assign.
  if (auto* source = dynamic_cast<TqvGridTableOptionsView*>(Source)) {
    SetColumnAutoWidth(source->FColumnAutoWidth);
    SetDataRowHeight(source->FDataRowHeight);
    SetExpandButtonsForEmptyDetails(source->FExpandButtonsForEmptyDetails);
    SetFooter(source->FFooter);
    SetGridLineColor(source->FGridLineColor);
    SetGridLines(source->FGridLines);
    SetGroupByBox(source->FGroupByBox);
    SetGroupFooters(source->FGroupFooters);
    SetGroupRowHeight(source->FGroupRowHeight);
    SetHeader(source->FHeader);
    SetHeaderHeight(source->FHeaderHeight);
    SetIndicator(source->FIndicator);
    SetIndicatorWidth(source->FIndicatorWidth);
    SetNewItemRow(source->FNewItemRow);
    SetNewItemRowInfoText(source->FNewItemRowInfoText);
    SetNewItemRowSeparatorColor(source->FNewItemRowSeparatorColor);
    SetNewItemRowSeparatorWidth(source->FNewItemRowSeparatorWidth);
    SetRowSeparatorColor(source->FRowSeparatorColor);
    SetRowSeparatorWidth(source->FRowSeparatorWidth);
  }
  inherited::Assign(Source);
}

void TqvGridTableOptionsView::SetGridLines(TqvGridLines AValue) { SetSizeValue(FGridLines, AValue); }

void TqvGridTableOptionsView::SetGroupFooters(TqvGridGroupFootersMode AValue) { SetSizeValue(FGroupFooters, AValue); }

void TqvGridTableOptionsView::SetNewItemRow(bool AValue) {
  // An equal value returns early. Otherwise the view data, if present, rechecks its new item
  // record, and the data controller is switched to match.
  if (FNewItemRow == AValue) return;
  FNewItemRow = AValue;
  TqvGridTableView* view = GetGridView();
  if (TqvCustomGridTableViewData* viewData = view->GetViewData()) viewData->CheckNewItemRecord();
  view->GetDataController()->SetNewItemRowEnabled(AValue);
}

TColor TqvGridTableOptionsView::GetGridLineColor() const {
  // clDefault follows the look-and-feel painter.
  return FGridLineColor == clDefault ? GetLookAndFeelPainter()->DefaultGridLineColor() : FGridLineColor;
}

TColor TqvGridTableOptionsView::GetNewItemRowSeparatorColor() const {
  // The new item row separator's default is the painter's header color.
  return FNewItemRowSeparatorColor == clDefault ? GetLookAndFeelPainter()->DefaultHeaderColor()
                                                : FNewItemRowSeparatorColor;
}

TColor TqvGridTableOptionsView::GetRowSeparatorColor() const {
  return FRowSeparatorColor == clDefault ? GetLookAndFeelPainter()->DefaultRowSeparatorColor() : FRowSeparatorColor;
}

// ---------------------------------------------------------------------------------------------
// Customizing and behaviour

void TqvGridTableOptionsCustomize::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TqvGridTableOptionsCustomize*>(Source)) {
    // Filtering and horizontal sizing go through setters that call Changed; the other flags are
    // copied as plain fields with no notification.
    SetColumnFiltering(source->FColumnFiltering);
    ColumnHiding = source->ColumnHiding;
    ColumnHidingOnGrouping = source->ColumnHidingOnGrouping;
    SetColumnHorzSizing(source->FColumnHorzSizing);
    DataRowSizing = source->DataRowSizing;
    GroupRowSizing = source->GroupRowSizing;
  }
  inherited::Assign(Source);
}

void TqvGridTableOptionsCustomize::SetColumnFiltering(bool AValue) {
  // Changed fires only on a real change.
  if (FColumnFiltering == AValue) return;
  FColumnFiltering = AValue;
  Changed();
}

void TqvGridTableOptionsCustomize::SetColumnHorzSizing(bool AValue) {
  if (FColumnHorzSizing == AValue) return;
  FColumnHorzSizing = AValue;
  Changed();
}

void TqvGridTableOptionsBehavior::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TqvGridTableOptionsBehavior*>(Source))
    ExpandMasterRowOnDblClick = source->ExpandMasterRowOnDblClick;
  inherited::Assign(Source);
}

// ---------------------------------------------------------------------------------------------
// Preview

TqvGridTableView* TqvGridPreview::GetGridView() const { return GridTableViewOf(this); }

void TqvGridPreview::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TqvGridPreview*>(Source);
  // A source that is not a preview goes only to the inherited Assign; a preview source never
  // reaches it.
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  SetAutoHeight(source->FAutoHeight);
  TqvGridTableView* view = GetGridView();
  TqvGridColumn* column = source->FColumn;
  // While the view assigns from a pattern, the source column belongs to another view, so it is
  // mapped by index to this view's column. An index out of range gives none.
  if (column && view->GetAssigningPattern()) {
    const Integer index = column->GetIndex();
    column = index >= 0 && index < view->GetColumnCount() ? view->GetColumn(index) : nullptr;
  }
  SetColumn(column);
  SetLeftIndent(source->FLeftIndent);
  SetMaxLineCount(source->FMaxLineCount);
  SetPlace(source->FPlace);
  SetRightIndent(source->FRightIndent);
  SetVisible(source->FVisible);
}

void TqvGridPreview::Notification(TComponent* AComponent, TOperation AOperation) {
  // Only the pointer is cleared; none of the visibility updates SetColumn makes are done.
  if (AOperation == opRemove && AComponent == FColumn) FColumn = nullptr;
}

void TqvGridPreview::SetColumn(TqvGridColumn* AValue) {
  TqvGridTableView* view = GetGridView();
  // A column of another view is treated as none.
  if (AValue && AValue->GetGridView() != view) AValue = nullptr;
  if (FColumn == AValue) return;
  TqvGridColumn* previous = FColumn;
  view->BeginUpdate();
  // TFinally ends the update even when the code below throws.
  TFinally endUpdate([view] { view->EndUpdate(); });
  FColumn = AValue;
  if (previous) {
    // The old preview column gets back its own visibility, and the new one is reported as not
    // visible.
    view->ItemVisibilityChanged(previous, previous->GetVisible());
    previous->HiddenChanged();
  }
  if (FColumn) {
    view->ItemVisibilityChanged(FColumn, false);
    FColumn->HiddenChanged();
  }
}

void TqvGridPreview::SetVisible(bool AValue) {
  if (FVisible == AValue) return;
  FVisible = AValue;
  // Showing or hiding the preview is reported as a size change of the view.
  GetGridView()->SizeChanged();
}

// ---------------------------------------------------------------------------------------------
// Styles

TqvGridTableView* TqvGridTableViewStyles::GetGridTableView() const {
  // The dynamic_cast gives nullptr when the styles belong to another kind of view, and
  // GetContentParams checks for that.
  return dynamic_cast<TqvGridTableView*>(GetGridView());
}

void TqvGridTableViewStyles::Assign(TPersistent* Source) {
  inherited::Assign(Source);
  auto* source = dynamic_cast<TqvGridTableViewStyles*>(Source);
  if (!source) return;
  // The table-only style values from vsFilterBox to vsPreview are copied after the inherited ones,
  // followed by the four style events.
  for (Integer i = vsFilterBox; i <= vsPreview; ++i) SetValue(i, source->GetValue(i));
  OnGetFooterStyle = source->OnGetFooterStyle;
  OnGetGroupStyle = source->OnGetGroupStyle;
  OnGetHeaderStyle = source->OnGetHeaderStyle;
  OnGetPreviewStyle = source->OnGetPreviewStyle;
}

void TqvGridTableViewStyles::GetDefaultViewParams(Integer Index, TObject* AData, TqvViewParams& AParams) {
  inherited::GetDefaultViewParams(Index, AData, AParams);
  TqvLookAndFeelPainterClass painter = GetLookAndFeelPainter();
  auto* cell = dynamic_cast<TqvGridDataCellPos*>(AData);
  // AData may be a cell position, a record or a group style position, and the record is taken from
  // whichever it is.
  TqvCustomGridRecord* record = cell ? cell->Record : dynamic_cast<TqvCustomGridRecord*>(AData);
  if (auto* group = dynamic_cast<TqvGridGroupStylePos*>(AData)) record = group->Record;
  switch (Index) {
    case vsFilterBox:
      AParams.Color = painter->DefaultFilterBoxColor();
      AParams.TextColor = painter->DefaultFilterBoxTextColor();
      break;
    case vsFooter:
      AParams.Color = painter->DefaultFooterColor();
      AParams.TextColor = painter->DefaultFooterTextColor();
      break;
    case vsGroup:
      // Group and new item info text styles start from the record's content parameters and then
      // override colors.
      GetRecordContentParams(record, nullptr, AParams);
      AParams.Color = painter->DefaultGroupColor();
      AParams.TextColor = painter->DefaultGroupTextColor();
      break;
    case vsGroupByBox:
      AParams.Color = painter->DefaultGroupByBoxColor();
      AParams.TextColor = painter->DefaultGroupByBoxTextColor();
      break;
    case vsHeader:
      AParams.Color = painter->DefaultHeaderColor();
      AParams.TextColor = painter->DefaultHeaderTextColor();
      break;
    case vsNewItemRowInfoText:
      GetRecordContentParams(record, nullptr, AParams);
      AParams.TextColor = clGrayText;
      break;
    case vsIndicator:
      AParams.Color = painter->DefaultHeaderColor();
      break;
    case vsPreview:
      // Preview takes the preview item's own content style when the cell names one.
      if (cell && cell->Item)
        cell->Item->GetStyles()->GetContentParams(record, AParams);
      else
        GetRecordContentParams(record, nullptr, AParams);
      AParams.TextColor = painter->DefaultPreviewTextColor();
      break;
    default:
      break;
  }
}

void TqvGridTableViewStyles::GetContentParams(TqvCustomGridRecord* ARecord, TqvCustomGridTableItem* AItem,
                                              TqvViewParams& AParams) {
  TqvGridTableView* view = GetGridTableView();
  // A column set as the preview draws its content with the preview parameters.
  if (AItem && view && view->GetPreview()->GetColumn() == AItem)
    GetPreviewParams(ARecord, AItem, AParams);
  else
    inherited::GetContentParams(ARecord, AItem, AParams);
}

void TqvGridTableViewStyles::GetRecordContentParams(TqvCustomGridRecord* ARecord, TqvCustomGridTableItem* AItem,
                                                    TqvViewParams& AParams) {
  // Group rows get group parameters at level -1; GetGroupParams then takes the record's own level
  // for the event.
  if (dynamic_cast<TqvGridGroupRow*>(ARecord))
    GetGroupParams(ARecord, -1, AParams);
  else
    inherited::GetRecordContentParams(ARecord, AItem, AParams);
}

void TqvGridTableViewStyles::GetFooterParams(TqvCustomGridRecord* ARecord, TqvCustomGridTableItem* AItem,
                                             TqvViewParams& AParams) {
  TqvStyle* style = nullptr;
  // The event may set a style; a style left at nullptr keeps the defaults.
  if (OnGetFooterStyle) OnGetFooterStyle(GetGridTableView(), ARecord, AItem, style);
  TqvGridDataCellPos cell(ARecord, AItem);
  GetViewParams(vsFooter, &cell, style, AParams);
}

void TqvGridTableViewStyles::GetGroupParams(TqvCustomGridRecord* ARecord, Integer ALevel, TqvViewParams& AParams) {
  TqvStyle* style = nullptr;
  // With a record the event gets that record's level; without one it gets ALevel.
  if (OnGetGroupStyle) OnGetGroupStyle(GetGridTableView(), ARecord, ARecord ? ARecord->GetLevel() : ALevel, style);
  // The group row's own content would lead back here: its group parameters start from none.
  TqvGridGroupStylePos group(dynamic_cast<TqvGridGroupRow*>(ARecord) ? nullptr : ARecord, ALevel);
  GetViewParams(vsGroup, &group, style, AParams);
}

void TqvGridTableViewStyles::GetHeaderParams(TqvGridColumn* AColumn, TqvViewParams& AParams) {
  TqvStyle* style = nullptr;
  if (OnGetHeaderStyle) OnGetHeaderStyle(GetGridTableView(), AColumn, style);
  // Header parameters pass no data to GetViewParams.
  GetViewParams(vsHeader, nullptr, style, AParams);
}

void TqvGridTableViewStyles::GetPreviewParams(TqvCustomGridRecord* ARecord, TqvCustomGridTableItem* AItem,
                                              TqvViewParams& AParams) {
  TqvStyle* style = nullptr;
  if (OnGetPreviewStyle) OnGetPreviewStyle(GetGridTableView(), ARecord, AItem, style);
  TqvGridDataCellPos cell(ARecord, AItem);
  GetViewParams(vsPreview, &cell, style, AParams);
}

// ---------------------------------------------------------------------------------------------
// Background bitmaps

void TqvGridTableBackgroundBitmaps::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TqvGridTableBackgroundBitmaps*>(Source))
    for (Integer i = bbFilterBox; i <= bbPreview; ++i) SetValue(i, source->GetValue(i));
  inherited::Assign(Source);
}

Integer TqvGridTableBackgroundBitmaps::GetBitmapStyleIndex(Integer AIndex) const {
  // Each table bitmap index is mapped to the style with the same role; any other index goes to the
  // inherited mapping.
  switch (AIndex) {
    case bbFilterBox:
      return TqvGridTableViewStyles::vsFilterBox;
    case bbFooter:
      return TqvGridTableViewStyles::vsFooter;
    case bbHeader:
      return TqvGridTableViewStyles::vsHeader;
    case bbGroup:
      return TqvGridTableViewStyles::vsGroup;
    case bbGroupByBox:
      return TqvGridTableViewStyles::vsGroupByBox;
    case bbIndicator:
      return TqvGridTableViewStyles::vsIndicator;
    case bbPreview:
      return TqvGridTableViewStyles::vsPreview;
    default:
      return inherited::GetBitmapStyleIndex(AIndex);
  }
}
