// Options, content styles and background bitmaps of table views, and the filter dialogs.
#include "grid/qvFilterControlDialog.h"
#include "grid/qvFilterDialog.h"
#include "grid/qvGridCustomTableView.h"

QJ_IMPLEMENT_CLASS(TqvCustomGridTableFiltering)
QJ_IMPLEMENT_CLASS(TqvCustomGridTableOptionsBehavior)
QJ_IMPLEMENT_CLASS(TqvCustomGridTableOptionsCustomize)
QJ_IMPLEMENT_CLASS(TqvCustomGridTableOptionsData)
QJ_IMPLEMENT_CLASS(TqvCustomGridTableOptionsSelection)
QJ_IMPLEMENT_CLASS(TqvCustomGridTableOptionsView)
QJ_IMPLEMENT_CLASS(TqvGridDataCellPos)
QJ_IMPLEMENT_CLASS(TqvCustomGridTableViewStyles)
QJ_IMPLEMENT_CLASS(TqvCustomGridTableBackgroundBitmaps)

namespace {
TqvCustomGridTableView* TableViewOf(const TqvCustomGridOptions* AOptions) {
  // The options of these classes are assumed to belong to a table view; the cast is not checked.
  return static_cast<TqvCustomGridTableView*>(AOptions->GetGridView());
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Filtering

TqvCustomGridTableView* TqvCustomGridTableFiltering::GetGridView() const { return TableViewOf(this); }

// Values go through the setters, so Changed fires only for values that differ, before the base
// class copies its own part.
void TqvCustomGridTableFiltering::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TqvCustomGridTableFiltering*>(Source)) {
    SetCustomizeDialog(source->FCustomizeDialog);
    SetDropDownWidth(source->FDropDownWidth);
    SetMaxDropDownCount(source->FMaxDropDownCount);
    SetVisible(source->FVisible);
  }
  inherited::Assign(Source);
}

void TqvCustomGridTableFiltering::SetCustomizeDialog(bool AValue) {
  if (FCustomizeDialog == AValue) return;
  FCustomizeDialog = AValue;
  Changed();
}

void TqvCustomGridTableFiltering::SetVisible(TqvGridTableFilterVisible AValue) {
  if (FVisible == AValue) return;
  FVisible = AValue;
  Changed();
}

Integer TqvCustomGridTableFiltering::GetDropDownCount(Integer ACount) const {
  // A maximum of 0 means no cap. Example: with a maximum of 8, 20 values give 8 and 5 values give
  // 5; with 0, 20 values give 20.
  return FMaxDropDownCount != 0 && ACount >= FMaxDropDownCount ? FMaxDropDownCount : ACount;
}

// Activation happens after a dialog has set criteria, so the filter applies at once.
void TqvCustomGridTableFiltering::ActivateFilter() { GetGridView()->GetDataController()->GetFilter()->SetActive(true); }

void TqvCustomGridTableFiltering::RunCustomizeDialog(TqvCustomGridTableItem* AItem) {
  TqvCustomGridTableView* view = GetGridView();
  TqvDataFilterCriteria* filter = view->GetDataController()->GetFilter();
  TqvCustomGrid* grid = view->GetGrid();
  TqvLookAndFeel* lookAndFeel = grid ? grid->GetLookAndFeel() : nullptr;
  // Without an item, or when the current filter is one that IsComplexFilter reports, the dialog
  // for the whole view's filter is shown. It activates the filter through the callback, and the
  // callback ignores its argument.
  if (!AItem || IsComplexFilter(filter)) {
    ShowFilterControlDialog(
        view, lookAndFeel, clDefault, [this](TObject*) { ActivateFilter(); }, view->OnFilterControlDialogShow,
        String());
    return;
  }
  // The item's own dialog activates the filter only when it returns true.
  if (ShowCustomFilterDialog(filter, AItem, AItem->GetProperties(), AItem->GetFilterCaption(),
                             AItem->GetDataBinding()->GetValueTypeClass(), lookAndFeel))
    ActivateFilter();
}

// ---------------------------------------------------------------------------------------------
// Behaviour, customizing, data

void TqvCustomGridTableOptionsBehavior::Assign(TPersistent* Source) {
  // Options with side effects (the Tab key of the site, a running search, the best-fit count) are
  // set through their setters; the rest are copied directly.
  if (auto* source = dynamic_cast<TqvCustomGridTableOptionsBehavior*>(Source)) {
    AlwaysShowEditor = source->AlwaysShowEditor;
    SetBestFitMaxRecordCount(source->FBestFitMaxRecordCount);
    CellHints = source->CellHints;
    DragFocusing = source->DragFocusing;
    DragHighlighting = source->DragHighlighting;
    DragOpening = source->DragOpening;
    DragScrolling = source->DragScrolling;
    FocusCellOnCycle = source->FocusCellOnCycle;
    SetFocusCellOnTab(source->FFocusCellOnTab);
    FocusFirstCellOnNewRecord = source->FocusFirstCellOnNewRecord;
    GoToNextCellOnEnter = source->GoToNextCellOnEnter;
    ImmediateEditor = source->ImmediateEditor;
    SetIncSearch(source->FIncSearch);
    IncSearchItem = source->IncSearchItem;
    NavigatorHints = source->NavigatorHints;
    PullFocusing = source->PullFocusing;
  }
  inherited::Assign(Source);
}

void TqvCustomGridTableOptionsBehavior::Notification(TComponent* AComponent, TOperation AOperation) {
  // Clearing the reference keeps the option from pointing at a removed component.
  if (AOperation == opRemove && AComponent == IncSearchItem) IncSearchItem = nullptr;
}

void TqvCustomGridTableOptionsBehavior::SetFocusCellOnTab(bool AValue) {
  if (FFocusCellOnTab == AValue) return;
  FFocusCellOnTab = AValue;
  TqvGridSite* site = GetGridView()->GetSite();
  if (!site) return;
  // Adding Tab to the site's dialog keys makes the site receive Tab itself. Without a site only
  // the field changes.
  const TqvDialogKeys keys = site->GetKeys();
  site->SetKeys(AValue ? keys | dkBit(dkTab) : keys & ~dkBit(dkTab));
}

// No incremental search runs at this level: the flag alone changes.
void TqvCustomGridTableOptionsBehavior::SetIncSearch(bool AValue) {
  if (FIncSearch == AValue) return;
  // Turning the search off first cancels a search the controller is running.
  if (!AValue)
    if (TqvCustomGridTableController* controller = TableViewOf(this)->GetController()) controller->CancelIncSearching();
  FIncSearch = AValue;
}

void TqvCustomGridTableOptionsCustomize::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TqvCustomGridTableOptionsCustomize*>(Source)) {
    ItemGrouping = source->ItemGrouping;
    ItemMoving = source->ItemMoving;
    ItemSorting = source->ItemSorting;
  }
  inherited::Assign(Source);
}

void TqvCustomGridTableOptionsData::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TqvCustomGridTableOptionsData*>(Source)) {
    Appending = source->Appending;
    CancelOnExit = source->CancelOnExit;
    SetDeleting(source->FDeleting);
    DeletingConfirmation = source->DeletingConfirmation;
    SetEditing(source->FEditing);
    SetInserting(source->FInserting);
  }
  inherited::Assign(Source);
}

// Shared by Deleting, Editing and Inserting; the view's navigators are refreshed only when the
// value really changes.
void TqvCustomGridTableOptionsData::SetNavigatorFlag(bool& AField, bool AValue) {
  if (AField == AValue) return;
  AField = AValue;
  TableViewOf(this)->RefreshNavigators();
}

void TqvCustomGridTableOptionsData::SetDeleting(bool AValue) { SetNavigatorFlag(FDeleting, AValue); }
// No in-place editor is open while the editing controller is not part of the view.
void TqvCustomGridTableOptionsData::SetEditing(bool AValue) {
  // The editor is hidden whenever false is passed, even if editing was already off.
  if (!AValue)
    if (TqvCustomGridTableController* controller = TableViewOf(this)->GetController())
      controller->GetEditingController()->HideEdit(false);
  SetNavigatorFlag(FEditing, AValue);
}
void TqvCustomGridTableOptionsData::SetInserting(bool AValue) { SetNavigatorFlag(FInserting, AValue); }

// ---------------------------------------------------------------------------------------------
// Selection and view

void TqvCustomGridTableOptionsSelection::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TqvCustomGridTableOptionsSelection*>(Source)) {
    SetCellSelect(source->FCellSelect);
    SetHideFocusRect(source->FHideFocusRect);
    SetHideSelection(source->FHideSelection);
    SetInvertSelect(source->FInvertSelect);
    // Multi-select is stored in the data controller, so it is read and written there and not in a
    // field of these options.
    SetMultiSelect(source->GetMultiSelect());
    UnselectFocusedRecordOnExit = source->UnselectFocusedRecordOnExit;
  }
  inherited::Assign(Source);
}

void TqvCustomGridTableOptionsSelection::SetFlag(bool& AField, bool AValue) {
  if (AField == AValue) return;
  AField = AValue;
  // Changed fires only for a new value.
  Changed();
}

void TqvCustomGridTableOptionsSelection::SetCellSelect(bool AValue) {
  if (FCellSelect == AValue) return;
  FCellSelect = AValue;
  TqvCustomGridTableController* controller = TableViewOf(this)->GetController();
  if (!controller) return;
  // Turning cell selection on focuses the first item, and turning it off clears the focused item.
  // Without a controller only the field changes.
  if (AValue)
    controller->FocusFirstItem();
  else
    controller->SetFocusedItem(nullptr);
}

bool TqvCustomGridTableOptionsSelection::GetMultiSelect() const {
  return TableViewOf(this)->GetDataController()->GetMultiSelect();
}

void TqvCustomGridTableOptionsSelection::SetMultiSelect(bool AValue) {
  TableViewOf(this)->GetDataController()->SetMultiSelect(AValue);
}

void TqvCustomGridTableOptionsView::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TqvCustomGridTableOptionsView*>(Source)) {
    SetCellAutoHeight(source->FCellAutoHeight);
    SetCellEndEllipsis(source->FCellEndEllipsis);
    SetCellTextMaxLineCount(source->FCellTextMaxLineCount);
    SetItemCaptionAutoHeight(source->FItemCaptionAutoHeight);
    SetItemCaptionEndEllipsis(source->FItemCaptionEndEllipsis);
    SetNavigator(source->FNavigator);
    SetNavigatorOffset(source->FNavigatorOffset);
    SetShowEditButtons(source->FShowEditButtons);
  }
  inherited::Assign(Source);
}

// Options that change sizes (auto heights, line count, navigator, navigator offset) call
// SizeChanged; options that change only drawing (ellipses, edit buttons) call Changed.
void TqvCustomGridTableOptionsView::SizeChanged() { GetGridView()->SizeChanged(); }

void TqvCustomGridTableOptionsView::ItemCaptionAutoHeightChanged() { SizeChanged(); }

void TqvCustomGridTableOptionsView::SetCellAutoHeight(bool AValue) {
  if (FCellAutoHeight == AValue) return;
  FCellAutoHeight = AValue;
  SizeChanged();
}

void TqvCustomGridTableOptionsView::SetCellEndEllipsis(bool AValue) {
  if (FCellEndEllipsis == AValue) return;
  FCellEndEllipsis = AValue;
  Changed();
}

void TqvCustomGridTableOptionsView::SetCellTextMaxLineCount(Integer AValue) {
  // Negative values are stored as 0; e.g. -3 becomes 0.
  AValue = std::max<Integer>(0, AValue);
  if (FCellTextMaxLineCount == AValue) return;
  FCellTextMaxLineCount = AValue;
  SizeChanged();
}

void TqvCustomGridTableOptionsView::SetItemCaptionAutoHeight(bool AValue) {
  if (FItemCaptionAutoHeight == AValue) return;
  FItemCaptionAutoHeight = AValue;
  ItemCaptionAutoHeightChanged();
}

void TqvCustomGridTableOptionsView::SetItemCaptionEndEllipsis(bool AValue) {
  if (FItemCaptionEndEllipsis == AValue) return;
  FItemCaptionEndEllipsis = AValue;
  Changed();
}

void TqvCustomGridTableOptionsView::SetNavigator(bool AValue) {
  if (FNavigator == AValue) return;
  FNavigator = AValue;
  SizeChanged();
}

void TqvCustomGridTableOptionsView::SetNavigatorOffset(Integer AValue) {
  // Negative offsets are stored as 0.
  AValue = std::max<Integer>(0, AValue);
  if (FNavigatorOffset == AValue) return;
  FNavigatorOffset = AValue;
  SizeChanged();
}

void TqvCustomGridTableOptionsView::SetShowEditButtons(TqvGridShowEditButtons AValue) {
  if (FShowEditButtons == AValue) return;
  FShowEditButtons = AValue;
  Changed();
}

// ---------------------------------------------------------------------------------------------
// Content styles

TqvCustomGridTableView* TqvCustomGridTableViewStyles::GetTableView() const {
  // Gives null when the styles belong to a view that is not a table view.
  return dynamic_cast<TqvCustomGridTableView*>(GetGridView());
}

void TqvCustomGridTableViewStyles::Assign(TPersistent* Source) {
  inherited::Assign(Source);
  auto* source = dynamic_cast<TqvCustomGridTableViewStyles*>(Source);
  if (!source) return;
  // The copy relies on the style indexes from vsContent to vsSelection being contiguous.
  for (Integer i = vsContent; i <= vsSelection; ++i) SetValue(i, source->GetValue(i));
  OnGetContentStyle = source->OnGetContentStyle;
}

// The content styles take the painter's content colors. Inactive and selection first take the
// cell's content params when AData is a data cell position, so everything but the colors comes
// from the content; then the painter's colors replace the colors.
void TqvCustomGridTableViewStyles::GetDefaultViewParams(Integer Index, TObject* AData, TqvViewParams& AParams) {
  inherited::GetDefaultViewParams(Index, AData, AParams);
  TqvLookAndFeelPainterClass painter = GetLookAndFeelPainter();
  auto* cell = dynamic_cast<TqvGridDataCellPos*>(AData);
  switch (Index) {
    case vsContent:
    case vsContentEven:
    case vsContentOdd:
      AParams.Color = painter->DefaultContentColor();
      AParams.TextColor = painter->DefaultContentTextColor();
      break;
    case vsInactive:
      if (cell) GetContentParams(cell->Record, cell->Item, AParams);
      AParams.Color = painter->DefaultInactiveColor();
      AParams.TextColor = painter->DefaultInactiveTextColor();
      break;
    case vsIncSearch:
      // clDefault leaves the choice of incremental search colors to whoever paints them.
      AParams.Color = clDefault;
      AParams.TextColor = clDefault;
      break;
    case vsSelection:
      if (cell) GetContentParams(cell->Record, cell->Item, AParams);
      AParams.Color = painter->DefaultSelectionColor();
      AParams.TextColor = painter->DefaultSelectionTextColor();
      break;
    default:
      break;
  }
}

void TqvCustomGridTableViewStyles::GetViewContentParams(TqvCustomGridRecord* ARecord, TqvCustomGridTableItem* AItem,
                                                        TqvViewParams& AParams) {
  TqvStyle* style = nullptr;
  // The event may supply a style for the record and item; it is not asked when there is no record.
  if (ARecord && OnGetContentStyle) OnGetContentStyle(GetTableView(), ARecord, AItem, style);
  if (ARecord) {
    // Even record indexes use vsContentEven and odd ones vsContentOdd, e.g. index 4 uses even and
    // 5 uses odd. The style applies only if it has been assigned; otherwise plain vsContent is
    // used, with the record as data.
    const Integer index = ARecord->GetIndex() % 2 == 0 ? vsContentEven : vsContentOdd;
    if (GetValue(index)) {
      TqvGridDataCellPos cell(ARecord, AItem);
      GetViewParams(index, &cell, style, AParams);
      return;
    }
  }
  GetViewParams(vsContent, ARecord, style, AParams);
}

void TqvCustomGridTableViewStyles::GetContentParams(TqvCustomGridRecord* ARecord, TqvCustomGridTableItem* AItem,
                                                    TqvViewParams& AParams) {
  // An item's own styles take priority; with no item the record level is used.
  if (AItem)
    AItem->GetStyles()->GetContentParams(ARecord, AParams);
  else
    GetRecordContentParams(ARecord, nullptr, AParams);
}

void TqvCustomGridTableViewStyles::GetRecordContentParams(TqvCustomGridRecord* ARecord, TqvCustomGridTableItem* AItem,
                                                          TqvViewParams& AParams) {
  GetViewContentParams(ARecord, AItem, AParams);
}

void TqvCustomGridTableViewStyles::GetDataCellParams(TqvCustomGridRecord* ARecord, TqvCustomGridTableItem* AItem,
                                                     TqvCustomGridCellViewInfo* ACellViewInfo, bool AUseCellViewInfo,
                                                     TqvViewParams& AParams) {
  TqvCustomGridTableView* view = GetTableView();
  // When AUseCellViewInfo is false, no cell layout is passed, so the decision rests on the record
  // and item alone.
  const bool selected = view->DrawDataCellSelected(ARecord, AItem, AUseCellViewInfo ? ACellViewInfo : nullptr,
                                                   AUseCellViewInfo);
  if (!selected) {
    GetContentParams(ARecord, AItem, AParams);
    return;
  }
  TqvGridDataCellPos cell(ARecord, AItem);
  // A selected cell uses vsSelection when its record is drawn active and vsInactive otherwise,
  // without an event style. Both start from the cell's content params through
  // GetDefaultViewParams.
  GetViewParams(view->DrawRecordActive(ARecord) ? vsSelection : vsInactive, &cell, nullptr, AParams);
}

// ---------------------------------------------------------------------------------------------
// Background bitmaps

void TqvCustomGridTableBackgroundBitmaps::Assign(TPersistent* Source) {
  // Content is copied before the base class copies its part.
  if (auto* source = dynamic_cast<TqvCustomGridTableBackgroundBitmaps*>(Source)) SetContent(source->GetContent());
  inherited::Assign(Source);
}

Integer TqvCustomGridTableBackgroundBitmaps::GetBitmapStyleIndex(Integer AIndex) const {
  // The content bitmap is tied to the vsContent style; other bitmaps keep the base mapping.
  return AIndex == bbContent ? TqvCustomGridTableViewStyles::vsContent : inherited::GetBitmapStyleIndex(AIndex);
}
