// The card view: its rows, options, styles and bitmaps, the view itself, its registration as
// the "Card View" view kind and its operation table.
#include "grid/qvGridCardView.h"

#include "grid/qvGridCustomView.h"
#include "platform/rtl/Scopes.h"

QJ_IMPLEMENT_CLASS(TqvGridCardViewRowOptions)
QJ_IMPLEMENT_CLASS(TqvGridCardViewRowStyles)
QJ_IMPLEMENT_CLASS(TqvGridCardViewRow)
QJ_IMPLEMENT_CLASS(TqvGridCardViewOptionsView)
QJ_IMPLEMENT_CLASS(TqvGridCardViewOptionsBehavior)
QJ_IMPLEMENT_CLASS(TqvGridCardViewOptionsData)
QJ_IMPLEMENT_CLASS(TqvGridCardViewOptionsSelection)
QJ_IMPLEMENT_CLASS(TqvGridCardViewStyles)
QJ_IMPLEMENT_CLASS(TqvGridCardViewStyleSheet)
QJ_IMPLEMENT_CLASS(TqvGridCardViewBackgroundBitmaps)
QJ_IMPLEMENT_CLASS(TqvGridCard)
QJ_IMPLEMENT_CLASS(TqvGridCardViewViewData)
QJ_IMPLEMENT_CLASS(TqvGridCardView)
QJ_IMPLEMENT_CLASS(TqvGridCardViewOperationHelper)

namespace {
// The stored name of a row's kind. GetStoredProperties lists it, and the get and set methods
// compare names against it, so saved rows read back only while all three agree.
const char* const CardRowKindPropertyName = "Kind";

// Reads the stored integer and accepts only rkData (0) or rkCaption (1).
TqvGridCardViewRowKind StoredCardRowKind(const Variant& AValue) {
  const Integer kind = StoredInteger(CardRowKindPropertyName, AValue);
  // The check runs before the cast, so a stored 2 never becomes an enum value. The error is raised
  // before SetKind, so the row keeps its kind.
  if (kind != rkData && kind != rkCaption) RaiseStoredValueError(CardRowKindPropertyName, AValue);
  return static_cast<TqvGridCardViewRowKind>(kind);
}

// A static object: its constructor registers the view class under "Card View", the row and style
// sheet classes, and the operation helper. Its destructor unregisters the view kind only.
const struct TCardViewRegistration {
  TCardViewRegistration() {
    GetRegisteredGridViews()->Register(&TqvGridCardView::StaticClass(), "Card View");
    RegisterClass(&TqvGridCardViewRow::StaticClass());
    RegisterClass(&TqvGridCardViewStyleSheet::StaticClass());
    RegisterGridViewOperationHelper(&TqvGridCardViewOperationHelper::StaticClass());
  }
  ~TCardViewRegistration() { GetRegisteredGridViews()->Unregister(&TqvGridCardView::StaticClass()); }
} CardViewRegistration;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Rows

void TqvGridCardViewRowOptions::Assign(TPersistent* Source) {
  // ShowCaption goes through its setter, so a different value notifies the item. The inherited
  // part is copied afterwards.
  if (auto* source = dynamic_cast<TqvGridCardViewRowOptions*>(Source)) SetShowCaption(source->FShowCaption);
  inherited::Assign(Source);
}

void TqvGridCardViewRowOptions::SetShowCaption(bool AValue) {
  if (FShowCaption == AValue) return;
  FShowCaption = AValue;
  // Options not attached to an item only store the value.
  if (TqvCustomGridTableItem* item = GetItem()) item->Changed(1);
}

TqvGridCardViewRow* TqvGridCardViewRowStyles::GetRow() const { return static_cast<TqvGridCardViewRow*>(GetItem()); }

void TqvGridCardViewRowStyles::Assign(TPersistent* Source) {
  inherited::Assign(Source);
  // The caption styles and their events come only from another card-row styles set. Any other
  // source gets just the inherited part.
  auto* source = dynamic_cast<TqvGridCardViewRowStyles*>(Source);
  if (!source) return;
  SetCaption(source->GetCaption());
  SetCaptionRow(source->GetCaptionRow());
  // The events are copied as they are, so both style sets then call the same handlers.
  OnGetCaptionRowStyle = source->OnGetCaptionRowStyle;
  OnGetCaptionStyle = source->OnGetCaptionStyle;
}

void TqvGridCardViewRowStyles::GetDefaultViewParams(Integer Index, TObject* AData, TqvViewParams& AParams) {
  TqvGridCardViewRow* row = GetRow();
  TqvGridCardView* view = row ? row->GetGridView() : nullptr;
  auto* record = dynamic_cast<TqvCustomGridRecord*>(AData);
  // The two caption indexes take the view's caption row and row caption params for this row.
  // Without a row or a view they fall through to the inherited defaults.
  if (view && Index == isCaptionRow) {
    view->GetStyles()->GetCaptionRowParams(record, row, AParams);
    return;
  }
  if (view && Index == isCaption) {
    view->GetStyles()->GetRowCaptionParams(record, row, AParams);
    return;
  }
  inherited::GetDefaultViewParams(Index, AData, AParams);
}

void TqvGridCardViewRowStyles::GetCaptionParams(TqvCustomGridRecord* ARecord, TqvViewParams& AParams) {
  TqvStyle* style = nullptr;
  TqvGridCardViewRow* row = GetRow();
  // The style stays nullptr unless the handler sets it. The handler gets the row's view, the
  // record and the row.
  if (OnGetCaptionStyle && row) OnGetCaptionStyle(row->GetGridView(), ARecord, row, style);
  GetViewParams(isCaption, ARecord, style, AParams);
}

void TqvGridCardViewRowStyles::GetCaptionRowParams(TqvCustomGridRecord* ARecord, TqvViewParams& AParams) {
  TqvStyle* style = nullptr;
  TqvGridCardViewRow* row = GetRow();
  if (OnGetCaptionRowStyle && row) OnGetCaptionRowStyle(row->GetGridView(), ARecord, row, style);
  GetViewParams(isCaptionRow, ARecord, style, AParams);
}

TqvGridCardView* TqvGridCardViewRow::GetGridView() const {
  return static_cast<TqvGridCardView*>(inherited::GetGridView());
}

void TqvGridCardViewRow::Assign(TPersistent* Source) {
  // The kind goes through SetKind, so a copied caption kind also gives up the focus and resizes.
  if (auto* source = dynamic_cast<TqvGridCardViewRow*>(Source)) SetKind(source->FKind);
  inherited::Assign(Source);
}

// The result is true after "Kind" has been added to the inherited names.
bool TqvGridCardViewRow::GetStoredProperties(TStrings* AProperties) {
  inherited::GetStoredProperties(AProperties);
  AProperties->Add(CardRowKindPropertyName);
  return true;
}

void TqvGridCardViewRow::GetStoredPropertyValue(const String& AName, Variant& AValue) {
  // The kind is stored as its enum number: rkData as 0, rkCaption as 1.
  if (AName == CardRowKindPropertyName)
    AValue = static_cast<Integer>(FKind);
  else
    inherited::GetStoredPropertyValue(AName, AValue);
}

void TqvGridCardViewRow::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  if (AName == CardRowKindPropertyName)
    SetKind(StoredCardRowKind(AValue));
  else
    inherited::SetStoredPropertyValue(AName, AValue);
}

// A caption row is never focusable, whatever the item allows.
bool TqvGridCardViewRow::CanFocus() { return inherited::CanFocus() && FKind == rkData; }

TqvCustomGridTableItemOptionsClass TqvGridCardViewRow::GetOptionsClass() const {
  return &TqvGridCardViewRowOptions::StaticClass();
}

TqvCustomStylesClass TqvGridCardViewRow::GetStylesClass() const { return &TqvGridCardViewRowStyles::StaticClass(); }

void TqvGridCardViewRow::SetKind(TqvGridCardViewRowKind AValue) {
  if (FKind == AValue) return;
  FKind = AValue;
  // FKind is set first because CanFocus reads it. A visible data row that turns into a caption row
  // loses the focus here.
  if (GetActuallyVisible() && !CanFocus()) SetFocused(false);
  Changed(1);
}

// ---------------------------------------------------------------------------------------------
// View options

void TqvGridCardViewOptionsView::Assign(TPersistent* Source) {
  // Each value goes through its setter, so clamping and change notices apply. A new card width
  // also posts the grid-mode buffer update.
  if (auto* source = dynamic_cast<TqvGridCardViewOptionsView*>(Source)) {
    SetCaptionSeparator(source->FCaptionSeparator);
    SetCaptionWidth(source->FCaptionWidth);
    SetCardBorderWidth(source->FCardBorderWidth);
    SetCardWidth(source->FCardWidth);
    SetSeparatorColor(source->FSeparatorColor);
    SetSeparatorWidth(source->FSeparatorWidth);
  }
  inherited::Assign(Source);
}

// Shared by the caption, border and card widths after their own clamping. SizeChanged is called
// only when the stored value really changes.
void TqvGridCardViewOptionsView::SetSizeValue(Integer& AField, Integer AValue) {
  if (AField == AValue) return;
  AField = AValue;
  SizeChanged();
}

void TqvGridCardViewOptionsView::SetCaptionSeparator(char AValue) {
  if (FCaptionSeparator == AValue) return;
  FCaptionSeparator = AValue;
  SizeChanged();
}

// A negative caption width such as -5 is stored as 0.
void TqvGridCardViewOptionsView::SetCaptionWidth(Integer AValue) { SetSizeValue(FCaptionWidth, std::max<Integer>(0, AValue)); }

void TqvGridCardViewOptionsView::SetCardBorderWidth(Integer AValue) {
  // The border is at least 1 pixel: 0 or -2 becomes 1.
  SetSizeValue(FCardBorderWidth, std::max<Integer>(1, AValue));
}

void TqvGridCardViewOptionsView::SetCardWidth(Integer AValue) {
  // Example: 30 is raised to MinCardWidth (40). If the width already is 40, the early return skips
  // the buffer update below.
  const Integer width = std::max(MinCardWidth, AValue);
  if (FCardWidth == width) return;
  SetSizeValue(FCardWidth, width);
  // The view is cast to a table view to reach its controller, which posts a new grid-mode buffer
  // count after the width changes.
  static_cast<TqvCustomGridTableView*>(GetGridView())->GetController()->PostGridModeBufferCountUpdate();
}

void TqvGridCardViewOptionsView::SetSeparatorColor(TColor AValue) {
  if (FSeparatorColor == AValue) return;
  FSeparatorColor = AValue;
  Changed();
}

// Unlike the card sizes, the separator width keeps 0. -3 becomes 0, and a change calls Changed
// rather than SizeChanged.
void TqvGridCardViewOptionsView::SetSeparatorWidth(Integer AValue) {
  const Integer width = std::max<Integer>(0, AValue);
  if (FSeparatorWidth == width) return;
  FSeparatorWidth = width;
  Changed();
}

TColor TqvGridCardViewOptionsView::GetActualSeparatorColor() const {
  // clDefault is resolved on each call from the look and feel painter, so a new painter's colour
  // applies without storing it.
  return FSeparatorColor == clDefault ? GetLookAndFeelPainter()->DefaultSeparatorColor() : FSeparatorColor;
}

// ---------------------------------------------------------------------------------------------
// View styles and bitmaps

void TqvGridCardViewStyles::Assign(TPersistent* Source) {
  inherited::Assign(Source);
  auto* source = dynamic_cast<TqvGridCardViewStyles*>(Source);
  if (!source) return;
  // Copies styles 7 to 9 by index, which relies on the three card style indexes being consecutive.
  for (Integer i = vsCaptionRow; i <= vsRowCaption; ++i) SetValue(i, source->GetValue(i));
  OnGetCaptionRowStyle = source->OnGetCaptionRowStyle;
  OnGetCardBorderStyle = source->OnGetCardBorderStyle;
  OnGetRowCaptionStyle = source->OnGetRowCaptionStyle;
}

void TqvGridCardViewStyles::GetDefaultViewParams(Integer Index, TObject* AData, TqvViewParams& AParams) {
  // AData is a TqvGridDataCellPos when it comes through GetCellParams (record and item), or a bare
  // record (no item).
  auto* cell = dynamic_cast<TqvGridDataCellPos*>(AData);
  TqvCustomGridRecord* record = cell ? cell->Record : dynamic_cast<TqvCustomGridRecord*>(AData);
  TqvCustomGridTableItem* item = cell ? cell->Item : nullptr;
  // The card border takes the record's content params without an item and skips the inherited
  // defaults.
  if (Index == vsCardBorder) {
    GetRecordContentParams(record, nullptr, AParams);
    return;
  }
  inherited::GetDefaultViewParams(Index, AData, AParams);
  // The base GetContentParams is called on purpose. For a caption row, this class's override would
  // lead through the row's caption row styles back to this branch. Afterwards the header colours
  // replace the colour and text colour.
  if (Index == vsCaptionRow) {
    if (record) inherited::GetContentParams(record, item, AParams);
    AParams.Color = GetLookAndFeelPainter()->DefaultHeaderColor();
    AParams.TextColor = GetLookAndFeelPainter()->DefaultHeaderTextColor();
  } else if (Index == vsRowCaption && record) {
    // The override is used here, so the caption of a caption row takes that row's caption row
    // params.
    GetContentParams(record, item, AParams);
  }
}

void TqvGridCardViewStyles::GetContentParams(TqvCustomGridRecord* ARecord, TqvCustomGridTableItem* AItem,
                                             TqvViewParams& AParams) {
  auto* row = dynamic_cast<TqvGridCardViewRow*>(AItem);
  // Only card rows of kind rkCaption are redirected; a null item or any other item gets the
  // inherited content params.
  if (row && row->GetKind() == rkCaption)
    row->GetStyles()->GetCaptionRowParams(ARecord, AParams);
  else
    inherited::GetContentParams(ARecord, AItem, AParams);
}

void TqvGridCardViewStyles::GetCellParams(Integer AIndex, TqvCustomGridRecord* ARecord, TqvCustomGridTableItem* AItem,
                                          TqvStyle* AStyle, TqvViewParams& AParams) {
  // The cell position lives on the stack and is valid only during this call.
  TqvGridDataCellPos cell(ARecord, AItem);
  GetViewParams(AIndex, &cell, AStyle, AParams);
}

void TqvGridCardViewStyles::GetCaptionRowParams(TqvCustomGridRecord* ARecord, TqvCustomGridTableItem* AItem,
                                                TqvViewParams& AParams) {
  TqvStyle* style = nullptr;
  // The handler gets the table view, the record and the item, and may set the style.
  if (OnGetCaptionRowStyle) OnGetCaptionRowStyle(GetTableView(), ARecord, AItem, style);
  GetCellParams(vsCaptionRow, ARecord, AItem, style, AParams);
}

void TqvGridCardViewStyles::GetCardBorderParams(TqvCustomGridRecord* ARecord, TqvViewParams& AParams) {
  TqvStyle* style = nullptr;
  if (OnGetCardBorderStyle) OnGetCardBorderStyle(GetTableView(), ARecord, style);
  // The card border passes the record itself as data, so GetDefaultViewParams sees no item.
  GetViewParams(vsCardBorder, ARecord, style, AParams);
}

void TqvGridCardViewStyles::GetRowCaptionParams(TqvCustomGridRecord* ARecord, TqvCustomGridTableItem* AItem,
                                                TqvViewParams& AParams) {
  TqvStyle* style = nullptr;
  if (OnGetRowCaptionStyle) OnGetRowCaptionStyle(GetTableView(), ARecord, AItem, style);
  GetCellParams(vsRowCaption, ARecord, AItem, style, AParams);
}

void TqvGridCardViewBackgroundBitmaps::Assign(TPersistent* Source) {
  // Bitmap indexes 2 to 4 are copied before the inherited bitmaps.
  if (auto* source = dynamic_cast<TqvGridCardViewBackgroundBitmaps*>(Source))
    for (Integer i = bbCaptionRow; i <= bbRowCaption; ++i) SetValue(i, source->GetValue(i));
  inherited::Assign(Source);
}

// Maps each card bitmap to its style index: 2 to 7, 3 to 8, 4 to 9. Every other index goes to the
// base.
Integer TqvGridCardViewBackgroundBitmaps::GetBitmapStyleIndex(Integer AIndex) const {
  switch (AIndex) {
    case bbCaptionRow:
      return TqvGridCardViewStyles::vsCaptionRow;
    case bbCardBorder:
      return TqvGridCardViewStyles::vsCardBorder;
    case bbRowCaption:
      return TqvGridCardViewStyles::vsRowCaption;
    default:
      return inherited::GetBitmapStyleIndex(AIndex);
  }
}

TBitmap* TqvGridCardViewBackgroundBitmaps::GetBitmap(Integer AIndex) const {
  TBitmap* bitmap = inherited::GetBitmap(AIndex);
  // The fallback calls this method again with bbContent. Only bbRowCaption falls back, so that
  // call returns the inherited result and does not loop.
  if (!bitmap && AIndex == bbRowCaption) return GetBitmap(bbContent);
  return bitmap;
}

// ---------------------------------------------------------------------------------------------
// The view

void TqvGridCardView::AssignSettings(TqvCustomGridView* ASource) {
  // Only a card view source passes its direction. It is set before the inherited settings are
  // copied.
  if (auto* source = As<TqvGridCardView>(ASource)) SetLayoutDirection(source->FLayoutDirection);
  inherited::AssignSettings(ASource);
}

void TqvGridCardView::SetLayoutDirection(TqvGridCardViewLayoutDirection AValue) {
  if (FLayoutDirection == AValue) return;
  FLayoutDirection = AValue;
  // The controller may not exist yet. The strategy is swapped before SizeChanged, so the resize
  // already sees the new direction.
  if (TqvGridCardViewController* controller = GetController()) controller->RecreateImpl();
  SizeChanged();
}

// These class getters supply the card view's own controller, painter, view data, view info, option
// sets, bitmaps and styles in place of the table view's.
TqvGridViewHandlerClass TqvGridCardView::GetControllerClass() const {
  return &TqvGridCardViewController::StaticClass();
}
TqvGridViewHandlerClass TqvGridCardView::GetPainterClass() const { return &TqvGridCardViewPainter::StaticClass(); }
TqvGridViewHandlerClass TqvGridCardView::GetViewDataClass() const { return &TqvGridCardViewViewData::StaticClass(); }
TqvGridViewHandlerClass TqvGridCardView::GetViewInfoClass() const { return &TqvGridCardViewViewInfo::StaticClass(); }
TqvCustomGridOptionsClass TqvGridCardView::GetBackgroundBitmapsClass() const {
  return &TqvGridCardViewBackgroundBitmaps::StaticClass();
}
TqvCustomGridOptionsClass TqvGridCardView::GetOptionsBehaviorClass() const {
  return &TqvGridCardViewOptionsBehavior::StaticClass();
}
TqvCustomGridOptionsClass TqvGridCardView::GetOptionsDataClass() const {
  return &TqvGridCardViewOptionsData::StaticClass();
}
TqvCustomGridOptionsClass TqvGridCardView::GetOptionsSelectionClass() const {
  return &TqvGridCardViewOptionsSelection::StaticClass();
}
TqvCustomGridOptionsClass TqvGridCardView::GetOptionsViewClass() const {
  return &TqvGridCardViewOptionsView::StaticClass();
}
TqvCustomStylesClass TqvGridCardView::GetStylesClass() const { return &TqvGridCardViewStyles::StaticClass(); }

// The typed getters cast the base objects. They rely on those objects having been made from the
// classes named above.
TqvGridCardViewController* TqvGridCardView::GetController() const {
  return static_cast<TqvGridCardViewController*>(inherited::GetController());
}
TqvGridCardViewViewInfo* TqvGridCardView::GetViewInfo() const {
  return static_cast<TqvGridCardViewViewInfo*>(inherited::GetViewInfo());
}
TqvGridCardViewOptionsView* TqvGridCardView::GetOptionsView() const {
  return static_cast<TqvGridCardViewOptionsView*>(inherited::GetOptionsView());
}
TqvGridCardViewStyles* TqvGridCardView::GetStyles() const {
  return static_cast<TqvGridCardViewStyles*>(inherited::GetStyles());
}
TqvGridCardViewBackgroundBitmaps* TqvGridCardView::GetBackgroundBitmaps() const {
  return static_cast<TqvGridCardViewBackgroundBitmaps*>(inherited::GetBackgroundBitmaps());
}

// ---------------------------------------------------------------------------------------------
// Operations

void TqvGridCardViewOperationHelper::RegisterOperations() {
  inherited::RegisterOperations();
  // The layout direction is a two-state operation: "on" means vertical. Turning it off sets
  // ldHorizontal, and both go through SetLayoutDirection.
  RegisterShowingOperation<TqvGridCardView>(
      gocLayoutDirection,
      [](TqvGridCardView* AView) { return AView->GetLayoutDirection() == ldVertical; },
      [](TqvGridCardView* AView, bool AVertical) { AView->SetLayoutDirection(AVertical ? ldVertical : ldHorizontal); });
}

// Ties this helper's operations to card views.
TClass TqvGridCardViewOperationHelper::GetViewClass() const { return &TqvGridCardView::StaticClass(); }
