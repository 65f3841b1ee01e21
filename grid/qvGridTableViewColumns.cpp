// Columns of the table view, their options and styles, and the summary items naming them.
#include "grid/qvGridTableSummary.h"
#include "platform/rtl/Scopes.h"

QJ_IMPLEMENT_CLASS(TqvGridColumnOptions)
QJ_IMPLEMENT_CLASS(TqvGridColumnStyles)
QJ_IMPLEMENT_CLASS(TqvGridColumn)
QJ_IMPLEMENT_CLASS(TqvGridTableSummaryItem)
QJ_IMPLEMENT_CLASS(TqvGridTableSummaryGroupItemLink)

namespace {
// GetStoredProperties lists these names, and Get/SetStoredPropertyValue compare against the same
// literals. A name added here therefore needs a matching branch in both of those methods.
const char* const ColumnStoredPropertyNames[] = {"GroupIndex", "Width"};
// The one property that summary items and group item links expose. Its value is the linked
// column's component name, so the link is written and read back as a name rather than as a
// pointer.
const char* const SummaryColumnPropertyName = "Column";

// The column of the summary item's view whose component name is AName; none for a name no
// column has.
TqvGridColumn* FindColumnByName(TqvCustomDataController* ADataController, const String& AName) {
  // A null controller or an empty name returns nullptr without searching. An empty stored value
  // therefore clears the link.
  if (!ADataController || AName.empty()) return nullptr;
  // The search is linear over every item of the controller, and the dynamic_cast skips items that
  // are not grid columns. The first name match wins, so with duplicate names the column with the
  // lowest item index is taken.
  for (Integer i = 0; i < ADataController->GetItemCount(); ++i)
    if (auto* column = dynamic_cast<TqvGridColumn*>(ADataController->GetItem(i)))
      if (column->GetName() == AName) return column;
  return nullptr;
}

// A null column reads as an empty string, which FindColumnByName turns back into no column.
String ColumnName(TqvGridColumn* AColumn) { return AColumn ? AColumn->GetName() : String(); }
}  // namespace

// ---------------------------------------------------------------------------------------------
// Options and styles

void TqvGridColumnOptions::Assign(TPersistent* Source) {
  // Only HorzSizing is copied here. It goes through the setter, so Changed fires only when the
  // value differs. A source of another class skips this step and goes straight to the inherited
  // Assign.
  if (auto* source = dynamic_cast<TqvGridColumnOptions*>(Source)) SetHorzSizing(source->FHorzSizing);
  inherited::Assign(Source);
}

void TqvGridColumnOptions::SetHorzSizing(bool AValue) {
  // The early return keeps Changed from firing on writes that change nothing.
  if (FHorzSizing == AValue) return;
  FHorzSizing = AValue;
  Changed();
}

// The cast is unchecked, so the styles' item must be a TqvGridColumn or null. TqvGridColumn names
// this class in GetStylesClass.
TqvGridColumn* TqvGridColumnStyles::GetColumn() const { return static_cast<TqvGridColumn*>(GetItem()); }

void TqvGridColumnStyles::Assign(TPersistent* Source) {
  // The footer and header styles and both style events are copied before the inherited Assign
  // copies the rest.
  if (auto* source = dynamic_cast<TqvGridColumnStyles*>(Source)) {
    SetFooter(source->GetFooter());
    SetHeader(source->GetHeader());
    OnGetFooterStyle = source->OnGetFooterStyle;
    OnGetHeaderStyle = source->OnGetHeaderStyle;
  }
  inherited::Assign(Source);
}

// Footer and header defaults come from the view's styles for this column. For the footer, AData is
// passed as a record, and an AData that is not a record becomes null. Without a column or view, or
// for any other index, the inherited defaults apply.
void TqvGridColumnStyles::GetDefaultViewParams(Integer Index, TObject* AData, TqvViewParams& AParams) {
  TqvGridColumn* column = GetColumn();
  TqvGridTableView* view = column ? column->GetGridView() : nullptr;
  if (view && Index == isFooter) {
    view->GetStyles()->GetFooterParams(dynamic_cast<TqvCustomGridRecord*>(AData), column, AParams);
    return;
  }
  if (view && Index == isHeader) {
    view->GetStyles()->GetHeaderParams(column, AParams);
    return;
  }
  inherited::GetDefaultViewParams(Index, AData, AParams);
}

void TqvGridColumnStyles::GetFooterParams(TqvCustomGridRecord* ARecord, TqvViewParams& AParams) {
  TqvStyle* style = nullptr;
  TqvGridColumn* column = GetColumn();
  // The style starts null, and the handler may set it. Without a handler or a column,
  // GetViewParams receives a null style.
  if (OnGetFooterStyle && column) OnGetFooterStyle(column->GetGridView(), ARecord, column, style);
  GetViewParams(isFooter, ARecord, style, AParams);
}

void TqvGridColumnStyles::GetHeaderParams(TqvViewParams& AParams) {
  TqvStyle* style = nullptr;
  TqvGridColumn* column = GetColumn();
  // Works the same as the footer, except that there is no record, so the handler gets the view and
  // the column only.
  if (OnGetHeaderStyle && column) OnGetHeaderStyle(column->GetGridView(), column, style);
  GetViewParams(isHeader, nullptr, style, AParams);
}

// ---------------------------------------------------------------------------------------------
// Column: life

TqvGridColumn::TqvGridColumn(TComponent* AOwner) : TqvCustomGridTableItem(AOwner), FHeaderGlyph(MakeOwned<TBitmap>()) {
  // The bitmap's OnChange is routed to GlyphChanged, so edits to the owned glyph mark the column
  // changed.
  FHeaderGlyph->OnChange = [this](TObject* Sender) { GlyphChanged(Sender); };
}

TqvGridColumn::~TqvGridColumn() = default;

void TqvGridColumn::BeforeDestruction() {
  // The preview link is cleared first, while the view is still reachable, so the view's preview
  // does not keep pointing at a column that is going away. The glyph handler is detached last, so
  // the bitmap cannot call back into the column during destruction.
  SetIsPreviewColumn(false);
  inherited::BeforeDestruction();
  FHeaderGlyph->OnChange = nullptr;
}

// Glyph edits report Changed(1), whereas the alignment setters report Changed(0).
void TqvGridColumn::GlyphChanged(TObject*) { Changed(1); }

TqvGridTableView* TqvGridColumn::GetGridView() const { return static_cast<TqvGridTableView*>(inherited::GetGridView()); }

TqvCustomGridTableItemOptionsClass TqvGridColumn::GetOptionsClass() const {
  return &TqvGridColumnOptions::StaticClass();
}

TqvCustomStylesClass TqvGridColumn::GetStylesClass() const { return &TqvGridColumnStyles::StaticClass(); }

void TqvGridColumn::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TqvGridColumn*>(Source)) {
    // The source's effective value is copied, with any default already resolved. The flag is then
    // set explicitly, because the setter returns early when the value equals this column's current
    // default and would leave the flag unset.
    SetFooterAlignmentHorz(source->GetFooterAlignmentHorz());
    FFooterAlignmentHorzAssigned = true;
    SetHeaderGlyph(source->GetHeaderGlyph());
    SetHeaderGlyphAlignmentHorz(source->FHeaderGlyphAlignmentHorz);
    SetHeaderGlyphAlignmentVert(source->FHeaderGlyphAlignmentVert);
    SetHidden(source->FHidden);
    OnCustomDrawFooterCell = source->OnCustomDrawFooterCell;
    OnCustomDrawHeader = source->OnCustomDrawHeader;
    OnHeaderClick = source->OnHeaderClick;
    OnUserFiltering = source->OnUserFiltering;
  }
  inherited::Assign(Source);
}

// ---------------------------------------------------------------------------------------------
// Column: properties

TAlignment TqvGridColumn::GetFooterAlignmentHorz() {
  // An explicit value wins. Otherwise the binding's default values provider decides, and with no
  // binding or provider the result is taLeftJustify.
  if (FFooterAlignmentHorzAssigned) return FFooterAlignmentHorz;
  TqvGridItemDataBinding* binding = GetDataBinding();
  IqvEditDefaultValuesProvider* provider = binding ? binding->GetDefaultValuesProvider() : nullptr;
  return provider ? provider->DefaultAlignment() : taLeftJustify;
}

void TqvGridColumn::SetFooterAlignmentHorz(TAlignment AValue) {
  // The comparison is against the effective value, so writing the current default does nothing
  // outside loading. While loading, the write always goes through and marks the value as assigned.
  if (AValue == GetFooterAlignmentHorz() && !IsLoading()) return;
  FFooterAlignmentHorz = AValue;
  FFooterAlignmentHorzAssigned = true;
  Changed(0);
}

bool TqvGridColumn::IsFooterAlignmentHorzStored() {
  // The flag is cleared briefly so that the getter yields the default, then restored. It stays
  // true on return either way. Example: with a provider default of taRightJustify and an assigned
  // taRightJustify, the method returns false and nothing is stored.
  if (!FFooterAlignmentHorzAssigned) return false;
  FFooterAlignmentHorzAssigned = false;
  const TAlignment defaultValue = GetFooterAlignmentHorz();
  FFooterAlignmentHorzAssigned = true;
  return FFooterAlignmentHorz != defaultValue;
}

// The source bitmap's contents are assigned into the column's own bitmap, and the pointer is not
// kept.
void TqvGridColumn::SetHeaderGlyph(TBitmap* AValue) { FHeaderGlyph->Assign(AValue); }

void TqvGridColumn::SetHeaderGlyphAlignmentHorz(TAlignment AValue) {
  if (FHeaderGlyphAlignmentHorz == AValue) return;
  FHeaderGlyphAlignmentHorz = AValue;
  Changed(0);
}

void TqvGridColumn::SetHeaderGlyphAlignmentVert(TqvAlignmentVert AValue) {
  if (FHeaderGlyphAlignmentVert == AValue) return;
  FHeaderGlyphAlignmentVert = AValue;
  Changed(0);
}

bool TqvGridColumn::IsPreviewColumn() const {
  TqvGridTableView* view = GetGridView();
  // There is no view means false. Otherwise the result is true only when the view's preview points
  // at this column.
  return view && view->GetPreview()->GetColumn() == this;
}

void TqvGridColumn::SetIsPreviewColumn(bool AValue) {
  TqvGridTableView* view = GetGridView();
  // With no view nothing happens. Clearing does nothing unless this column is currently the
  // preview column, so it never unsets another column.
  if (!view || AValue == IsPreviewColumn()) return;
  view->GetPreview()->SetColumn(AValue ? this : nullptr);
}

// The effective hidden state also counts being the preview column, while FHidden holds only the
// stored flag.
bool TqvGridColumn::GetHidden() const { return FHidden || IsPreviewColumn(); }

// The stored flag is compared: the preview column reads hidden without storing it.
void TqvGridColumn::SetHidden(bool AValue) {
  if (FHidden == AValue) return;
  FHidden = AValue;
  HiddenChanged();
}

void TqvGridColumn::HiddenChanged() {
  TqvGridTableView* view = GetGridView();
  // The hidden state feeds the filterable items list and the customization form, so both are
  // refreshed. Without a view there is nothing to refresh.
  if (!view) return;
  view->RefreshFilterableItemsList();
  view->RefreshCustomizationForm();
}

// The preview column never reads as visible, and its Visible is not stored, whatever the inherited
// state says.
bool TqvGridColumn::GetVisible() { return inherited::GetVisible() && !IsPreviewColumn(); }

bool TqvGridColumn::IsVisibleStored() { return !IsPreviewColumn() && inherited::IsVisibleStored(); }

// ---------------------------------------------------------------------------------------------
// Column: capabilities and position

bool TqvGridColumn::CanFilterFromHeader() {
  TqvGridTableView* view = GetGridView();
  // Filtering from the header needs both the column's own CanFilter and the view's ColumnFiltering
  // option.
  return CanFilter() && view && view->GetOptionsCustomize()->GetColumnFiltering();
}

bool TqvGridColumn::CanHorzSize() {
  TqvGridTableView* view = GetGridView();
  // Sizing needs both the view-wide ColumnHorzSizing option and the column's own HorzSizing. A
  // column without a view cannot be sized.
  return view && view->GetOptionsCustomize()->GetColumnHorzSizing() && GetOptions()->GetHorzSizing();
}

bool TqvGridColumn::HasFixedWidth() {
  // The column is fixed when the inherited rule says so or its own sizing is off. Otherwise it is
  // fixed only as the controller decides during the current width forcing.
  if (inherited::HasFixedWidth() || !GetOptions()->GetHorzSizing()) return true;
  TqvGridTableView* view = GetGridView();
  return view && view->GetController() && view->GetController()->IsColumnFixedDuringHorzSizing(this);
}

bool TqvGridColumn::HidesOnGrouping() {
  TqvGridTableView* view = GetGridView();
  // Only the view-wide option counts, and no per-column setting is consulted.
  return view && view->GetOptionsCustomize()->ColumnHidingOnGrouping;
}

bool TqvGridColumn::IsLeft() {
  TqvGridTableView* view = GetGridView();
  // The column is leftmost when it is visible column 0. A view with no visible columns gives
  // false.
  return view && view->GetVisibleColumnCount() > 0 && view->GetVisibleColumn(0) == this;
}

bool TqvGridColumn::IsRight() {
  TqvGridTableView* view = GetGridView();
  // The count guard protects count - 1, and view is dereferenced only when the count is above 0,
  // which means a view exists.
  const Integer count = view ? view->GetVisibleColumnCount() : 0;
  return count > 0 && view->GetVisibleColumn(count - 1) == this;
}

void TqvGridColumn::CaptionChanged() {
  inherited::CaptionChanged();
  // The caption is shown in the customization form, so that form is refreshed after the inherited
  // handling.
  if (TqvGridTableView* view = GetGridView()) view->RefreshCustomizationForm();
}

// ---------------------------------------------------------------------------------------------
// Column: widths

void TqvGridColumn::AssignAutoWidths() {
  TqvGridTableView* view = GetGridView();
  // This applies only with column auto width and existing view info. Each visible column's Width
  // receives the width the view info computes for its header cell, all inside one update scope of
  // the view.
  if (!view || !view->GetOptionsView()->GetColumnAutoWidth() || !view->GetViewInfo()) return;
  TUpdateScope update(view);
  TqvGridTableViewInfo* viewInfo = view->GetViewInfo();
  for (Integer i = 0; i < view->GetVisibleColumnCount(); ++i) {
    TqvGridColumn* column = view->GetVisibleColumn(i);
    column->SetWidth(viewInfo->GetHeaderColumnWidth(column));
  }
}

void TqvGridColumn::ForceWidth(Integer AWidth) {
  // Before the inherited forcing, the shown auto widths are written into the columns so forcing
  // starts from what is on screen. Afterwards the recomputed widths are written back.
  AssignAutoWidths();
  inherited::ForceWidth(AWidth);
  AssignAutoWidths();
}

Integer TqvGridColumn::GetBestFitWidth() {
  // The inherited width is widened by one grid line for each of the left and right borders. For a
  // visible column it is then raised to the header, footer and group footer best fits, the first
  // two only when those are shown. Example: a width of 80 with both borders and a line of 1 gives
  // 82, and a header best fit of 90 raises it to 90.
  Integer width = inherited::GetBestFitWidth();
  TqvGridTableView* view = GetGridView();
  TqvGridTableViewInfo* viewInfo = view ? view->GetViewInfo() : nullptr;
  if (!viewInfo) return width;
  const TqvBorders borders = viewInfo->GetCellBorders(IsMostRight(), false);
  for (TqvBorder side : {bLeft, bRight})
    if (borders & qvBorder(side)) width += viewInfo->GetGridLineWidth();
  if (!GetVisible()) return width;
  TqvGridTableOptionsView* options = view->GetOptionsView();
  if (options->GetHeader()) width = std::max(width, viewInfo->GetHeaderCellBestFitWidth(this));
  if (options->GetFooter()) width = std::max(width, viewInfo->GetFooterCellBestFitWidth(this));
  return std::max(width, viewInfo->GetGroupFootersBestFitWidth(this));
}

// ---------------------------------------------------------------------------------------------
// Column: stored layout and events

bool TqvGridColumn::GetStoredProperties(TStrings* AProperties) {
  // Both names are appended to the inherited list, and the method always returns true.
  inherited::GetStoredProperties(AProperties);
  for (const char* name : ColumnStoredPropertyNames) AProperties->Add(name);
  return true;
}

void TqvGridColumn::GetStoredPropertyValue(const String& AName, Variant& AValue) {
  // Names other than these two are handed to the inherited handler.
  if (AName == "GroupIndex")
    AValue = GetGroupIndex();
  else if (AName == "Width")
    AValue = GetWidth();
  else
    inherited::GetStoredPropertyValue(AName, AValue);
}

void TqvGridColumn::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  // Values arrive as variants, and StoredInteger converts them before the setters apply them.
  // Unmatched names fall through to the inherited handler.
  if (AName == "GroupIndex")
    SetGroupIndex(StoredInteger(AName, AValue));
  else if (AName == "Width")
    SetWidth(StoredInteger(AName, AValue));
  else
    inherited::SetStoredPropertyValue(AName, AValue);
}

void TqvGridColumn::DoCustomDrawFooterCell(TqvCanvas* ACanvas, TqvCustomGridCellViewInfo* AViewInfo, bool& ADone) {
  // Handlers get the view, canvas and cell and may set ADone. Without a handler, ADone is left as
  // the caller passed it.
  if (OnCustomDrawFooterCell) OnCustomDrawFooterCell(GetGridView(), ACanvas, AViewInfo, ADone);
}

void TqvGridColumn::DoCustomDrawHeader(TqvCanvas* ACanvas, TqvCustomGridCellViewInfo* AViewInfo, bool& ADone) {
  if (OnCustomDrawHeader) OnCustomDrawHeader(GetGridView(), ACanvas, AViewInfo, ADone);
}

void TqvGridColumn::DoHeaderClick() {
  // The view is fetched before the handler runs. The handler may destroy the column, and in that
  // case the alive token stops the call into the view's DoColumnHeaderClick.
  TqvGridTableView* view = GetGridView();
  if (OnHeaderClick) {
    TAliveToken alive = AliveToken();
    OnHeaderClick(this);
    if (!alive) return;
  }
  if (view) view->DoColumnHeaderClick(this);
}

void TqvGridColumn::DoUserFiltering(const Variant& AValue, const String& ADisplayText) {
  // Only the user's handler is called here, receiving the value and its display text.
  if (OnUserFiltering) OnUserFiltering(this, AValue, ADisplayText);
}

// ---------------------------------------------------------------------------------------------
// Summary items

namespace {
// Shared by both summary classes. The list gains the single Column property.
bool ListSummaryColumnProperty(TStrings* AProperties) {
  AProperties->Add(SummaryColumnPropertyName);
  return true;
}

void ReadSummaryColumn(const String& AName, TObject* AItemLink, Variant& AValue) {
  // Other names leave AValue unchanged, and a link that is not a grid column reads as an empty
  // string.
  if (AName == SummaryColumnPropertyName) AValue = ColumnName(dynamic_cast<TqvGridColumn*>(AItemLink));
}

// The column is cleared first, then the column of that name taken (none for an unknown name).
void WriteSummaryColumn(TqvCustomDataSummaryItem* AItem, const String& AName, const Variant& AValue) {
  if (AName != SummaryColumnPropertyName) return;
  AItem->SetItemLink(nullptr);
  // The value is converted with VarToStr and looked up among the item's own data controller's
  // items.
  AItem->SetItemLink(FindColumnByName(AItem->GetDataController(), VarToStr(AValue)));
}
}  // namespace

// A link that is not a grid column reads as null.
TqvGridColumn* TqvGridTableSummaryItem::GetColumn() const { return dynamic_cast<TqvGridColumn*>(GetItemLink()); }

// Delegates to the same helpers as TqvGridTableSummaryGroupItemLink, so both classes store the
// column the same way.
bool TqvGridTableSummaryItem::GetProperties(TStrings* AProperties) { return ListSummaryColumnProperty(AProperties); }

void TqvGridTableSummaryItem::GetPropertyValue(const String& AName, Variant& AValue) {
  ReadSummaryColumn(AName, GetItemLink(), AValue);
}

void TqvGridTableSummaryItem::SetPropertyValue(const String& AName, const Variant& AValue) {
  WriteSummaryColumn(this, AName, AValue);
}

TqvGridColumn* TqvGridTableSummaryGroupItemLink::GetColumn() const {
  return dynamic_cast<TqvGridColumn*>(GetItemLink());
}

bool TqvGridTableSummaryGroupItemLink::GetProperties(TStrings* AProperties) {
  return ListSummaryColumnProperty(AProperties);
}

void TqvGridTableSummaryGroupItemLink::GetPropertyValue(const String& AName, Variant& AValue) {
  ReadSummaryColumn(AName, GetItemLink(), AValue);
}

void TqvGridTableSummaryGroupItemLink::SetPropertyValue(const String& AName, const Variant& AValue) {
  WriteSummaryColumn(this, AName, AValue);
}
