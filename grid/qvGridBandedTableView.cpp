// The banded table view: column positions, the banded columns, the view's options, styles and
// bitmaps, the view and its registration as the "Banded Table" view kind.
#include "grid/qvGridBandedTableView.h"

#include <algorithm>
#include <tuple>

#include "grid/qvGrid.h"
#include "platform/rtl/Scopes.h"
#include "platform/rtl/StringList.h"

QJ_IMPLEMENT_CLASS(TqvGridBandedColumnPosition)
QJ_IMPLEMENT_CLASS(TqvGridBandedColumnOptions)
QJ_IMPLEMENT_CLASS(TqvGridBandedColumnStyles)
QJ_IMPLEMENT_CLASS(TqvGridBandedColumn)
QJ_IMPLEMENT_CLASS(TqvGridBandedTableOptionsCustomize)
QJ_IMPLEMENT_CLASS(TqvGridBandedTableOptionsView)
QJ_IMPLEMENT_CLASS(TqvGridBandedTableViewStyles)
QJ_IMPLEMENT_CLASS(TqvGridBandedTableViewStyleSheet)
QJ_IMPLEMENT_CLASS(TqvGridBandedTableBackgroundBitmaps)
QJ_IMPLEMENT_CLASS(TqvGridBandedTableView)

namespace {
// The names GetStoredProperties adds after the inherited ones. GetStoredPropertyValue and
// SetStoredPropertyValue match each of them by its literal text, so a renamed entry here must also
// be renamed in both of those methods.
const char* const BandedColumnStoredPropertyNames[] = {"BandIndex", "ColIndex", "RowIndex", "LineCount"};

// A static object. Its constructor registers the view class under "Banded Table" and also
// registers the column and style sheet classes. Its destructor unregisters only the view class.
const struct TBandedTableViewRegistration {
  TBandedTableViewRegistration() {
    GetRegisteredGridViews()->Register(&TqvGridBandedTableView::StaticClass(), "Banded Table");
    RegisterClass(&TqvGridBandedColumn::StaticClass());
    RegisterClass(&TqvGridBandedTableViewStyleSheet::StaticClass());
  }
  ~TBandedTableViewRegistration() {
    GetRegisteredGridViews()->Unregister(&TqvGridBandedTableView::StaticClass());
  }
} BandedTableViewRegistration;

// Left-fixed first, then right-fixed, then the scrolling bands.
Integer FixedKindRank(TqvGridBandFixedKind AKind) {
  // The rank is the first element of the visible-column sort key: left-fixed 0, right-fixed 1, and
  // fkNone falls through to 2. VisibleColumnPlace uses 3 for a column without a band.
  switch (AKind) {
    case fkLeft:
      return 0;
    case fkRight:
      return 1;
    case fkNone:
      break;
  }
  return 2;
}

// Where a visible column stands: fixed kind, band, row and place in the row.
std::array<Integer, 4> VisibleColumnPlace(TqvCustomGridTableItem* AItem) {
  // Every item is cast to a banded column. The std::array compares element by element, so the
  // fixed kind decides first, then the visible band, row and place. For example, a left-fixed
  // column at {0,0,1,2} sorts before a scrolling one at {2,1,0,0}. The visible indexes are -1 for
  // a column that is not actually visible.
  TqvGridBandedColumnPosition* position = static_cast<TqvGridBandedColumn*>(AItem)->GetPosition();
  TqvGridBand* band = position->GetBand();
  return {band ? FixedKindRank(band->GetFixedKind()) : 3, position->GetVisibleBandIndex(),
          position->GetVisibleRowIndex(), position->GetVisibleColIndex()};
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Column positions

TqvGridBandedColumn* TqvGridBandedColumnPosition::GetColumn() const {
  // The position is an item option, and its item is the owning banded column.
  return static_cast<TqvGridBandedColumn*>(GetItem());
}

// The band is set first because SetRowIndex and SetColIndex return early while the position has no
// band.
void TqvGridBandedColumnPosition::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TqvGridBandedColumnPosition*>(Source)) {
    SetBandIndex(source->GetBandIndex());
    SetRowIndex(source->GetRowIndex());
    SetColIndex(source->GetColIndex());
  }
  inherited::Assign(Source);
}

// IgnoreLoadingState lets RestoreColumnPositions apply saved indexes while the column itself still
// reports that it is loading.
bool TqvGridBandedColumnPosition::IsLoading() const { return !IgnoreLoadingState && GetColumn()->IsLoading(); }

TqvGridBandRow* TqvGridBandedColumnPosition::GetRow() const {
  // The row is found by searching the band's rows; the result is nullptr without a band.
  return FBand ? FBand->GetRows()->RowOfColumn(GetColumn()) : nullptr;
}

// This is the band's collection index, not its visible index.
Integer TqvGridBandedColumnPosition::GetBandIndex() const { return FBand ? FBand->GetIndex() : -1; }

void TqvGridBandedColumnPosition::SetBandIndex(Integer AValue) {
  // An equal index does nothing, including -1 on a column that has no band.
  if (AValue == GetBandIndex()) return;
  TqvGridBandedColumn* column = GetColumn();
  TqvGridBandedTableView* view = column->GetGridView();
  // Without a view, or while the view is being destroyed, the column only leaves its current band.
  // The requested index is not applied and nothing is refreshed.
  if (!view || view->IsDestroying()) {
    if (FBand) FBand->RemoveColumn(column);
    return;
  }
  // Visibility is read before the move because GetActuallyVisible depends on the band's
  // visibility. For example, a move from a hidden band to a visible one turns false into true, and
  // ItemVisibilityChanged(column, true) is sent after the update scope closes.
  const bool wasShown = column->GetActuallyVisible();
  {
    TUpdateScope update(view);
    if (FBand) FBand->RemoveColumn(column);
    TqvGridBands* bands = view->GetBands();
    // An index outside 0..Count-1 leaves the column without a band, and GetBandIndex then reads
    // -1.
    if (AValue >= 0 && AValue < bands->GetCount()) bands->GetItem(AValue)->AddColumn(column);
    // The visible columns are sorted again by their new band, and the band's size may change.
    view->RefreshVisibleItemsList();
    view->SizeChanged();
  }
  if (column->GetActuallyVisible() != wasShown) view->ItemVisibilityChanged(column, !wasShown);
}

Integer TqvGridBandedColumnPosition::GetRowIndex() const {
  return FBand ? FBand->GetRowIndexOfColumn(GetColumn()) : -1;
}

void TqvGridBandedColumnPosition::SetRowIndex(Integer AValue) {
  if (GetColumn()->HasState(csUpdating) || !FBand) return;
  // Saved even when equal: an older saved row must not outlive the one just read.
  if (IsLoading()) {
    SavedRowIndex = AValue;
    return;
  }
  // A negative row or the current row does nothing outside loading.
  if (AValue < 0 || AValue == GetRowIndex()) return;
  // A column index of -1 appends the column to the target row. A row index at or past the row
  // count appends a new row.
  FBand->MoveColumn(GetColumn(), AValue, -1);
  PlaceChanged();
}

Integer TqvGridBandedColumnPosition::GetColIndex() const {
  return FBand ? FBand->GetColIndexOfColumn(GetColumn()) : -1;
}

void TqvGridBandedColumnPosition::SetColIndex(Integer AValue) {
  if (GetColumn()->HasState(csUpdating) || !FBand) return;
  if (IsLoading()) {
    SavedColIndex = AValue;
    return;
  }
  // Unlike SetRowIndex there is no equality check, so the same index still calls MoveColumn and
  // PlaceChanged.
  if (AValue < 0) return;
  // The column stays in its current row and takes place AValue in it.
  FBand->MoveColumn(GetColumn(), GetRowIndex(), AValue);
  PlaceChanged();
}

void TqvGridBandedColumnPosition::PlaceChanged() {
  // Without a view, only the column's Changed(1) runs.
  if (TqvGridBandedTableView* view = GetColumn()->GetGridView()) view->RefreshVisibleItemsList();
  GetColumn()->Changed(1);
}

void TqvGridBandedColumnPosition::SetLineCount(Integer AValue) {
  // For example, 0 or -3 becomes 1. Changed(1) fires only when the clamped value differs from the
  // current one.
  AValue = std::max<Integer>(1, AValue);
  if (FLineCount == AValue) return;
  FLineCount = AValue;
  GetColumn()->Changed(1);
}

Integer TqvGridBandedColumnPosition::GetVisibleBandIndex() const {
  // The result is -1 for a column that is hidden, even when it is in a band.
  return FBand && GetColumn()->GetActuallyVisible() ? FBand->GetVisibleIndex() : -1;
}

Integer TqvGridBandedColumnPosition::GetVisibleRowIndex() const {
  TqvGridBandRow* row = GetRow();
  return row && GetColumn()->GetActuallyVisible() ? row->GetVisibleIndex() : -1;
}

Integer TqvGridBandedColumnPosition::GetVisibleColIndex() const {
  TqvGridBandRow* row = GetRow();
  // This is the column's place among the row's visible columns, not among all of its columns.
  return row && GetColumn()->GetActuallyVisible() ? row->VisibleIndexOf(GetColumn()) : -1;
}

// Each index is -1 when the column has no band.
void TqvGridBandedColumnPosition::SaveParams() {
  SavedBandIndex = GetBandIndex();
  SavedColIndex = GetColIndex();
  SavedRowIndex = GetRowIndex();
}

// ---------------------------------------------------------------------------------------------
// Banded columns

void TqvGridBandedColumnOptions::Assign(TPersistent* Source) {
  // The value goes through the setter, so Changed fires only on a difference.
  if (auto* source = dynamic_cast<TqvGridBandedColumnOptions*>(Source)) SetVertSizing(source->FVertSizing);
  inherited::Assign(Source);
}

void TqvGridBandedColumnOptions::SetVertSizing(bool AValue) {
  if (FVertSizing == AValue) return;
  FVertSizing = AValue;
  Changed();
}

void TqvGridBandedColumnStyles::GetDefaultViewParams(Integer Index, TObject* AData, TqvViewParams& AParams) {
  auto* column = static_cast<TqvGridBandedColumn*>(GetColumn());
  TqvGridBand* band = column && column->GetPosition() ? column->GetPosition()->GetBand() : nullptr;
  // Only Content is sent to the band's Content style, with a cell position of record and column as
  // data. A non-record AData gives a null record through the dynamic_cast. Every other index, and
  // a column without a band, falls back to the inherited defaults.
  if (Index == isContent && band) {
    TqvGridDataCellPos cell(dynamic_cast<TqvCustomGridRecord*>(AData), column);
    band->GetStyles()->GetViewParams(TqvGridBandStyles::bsContent, &cell, nullptr, AParams);
    return;
  }
  inherited::GetDefaultViewParams(Index, AData, AParams);
}

void TqvGridBandedColumn::BeforeDestruction() {
  // Leaving the band goes through SetBandIndex(-1). Without a view that only calls RemoveColumn on
  // the band.
  if (FPosition) FPosition->SetBandIndex(-1);
  inherited::BeforeDestruction();
}

void TqvGridBandedColumn::Assign(TPersistent* Source) {
  // The position is copied before the inherited settings.
  if (auto* source = dynamic_cast<TqvGridBandedColumn*>(Source)) FPosition->Assign(source->GetPosition());
  inherited::Assign(Source);
}

bool TqvGridBandedColumn::GetStoredProperties(TStrings* AProperties) {
  inherited::GetStoredProperties(AProperties);
  for (const char* name : BandedColumnStoredPropertyNames) AProperties->Add(name);
  return true;
}

void TqvGridBandedColumn::GetStoredPropertyValue(const String& AName, Variant& AValue) {
  if (AName == "BandIndex")
    AValue = FPosition->GetBandIndex();
  else if (AName == "ColIndex")
    AValue = FPosition->GetColIndex();
  else if (AName == "RowIndex")
    AValue = FPosition->GetRowIndex();
  else if (AName == "LineCount")
    AValue = FPosition->GetLineCount();
  else
    inherited::GetStoredPropertyValue(AName, AValue);
}

void TqvGridBandedColumn::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  // While loading, the three place entries are only recorded by SetStoredPlace, but LineCount is
  // applied at once. Outside loading, each entry goes through its setter.
  if (IsLoading() && (AName == "BandIndex" || AName == "ColIndex" || AName == "RowIndex"))
    SetStoredPlace(AName, AValue);
  else if (AName == "BandIndex")
    SetStoredBandIndex(StoredInteger(AName, AValue));
  else if (AName == "ColIndex")
    FPosition->SetColIndex(StoredInteger(AName, AValue));
  else if (AName == "RowIndex")
    FPosition->SetRowIndex(StoredInteger(AName, AValue));
  else if (AName == "LineCount")
    FPosition->SetLineCount(StoredInteger(AName, AValue));
  else
    inherited::SetStoredPropertyValue(AName, AValue);
}

void TqvGridBandedColumn::SetStoredBandIndex(Integer AValue) {
  TqvGridBandedTableView* view = GetGridView();
  // For example, with 3 bands, 3 or -2 is ignored and -1 takes the column out of its band. Without
  // a view the value is also ignored.
  if (AValue < -1 || !view || AValue >= view->GetBands()->GetCount()) return;
  FPosition->SetBandIndex(AValue);
}

void TqvGridBandedColumn::SetStoredPlace(const String& AName, const Variant& AValue) {
  // The rollback marks the place rejected if this method is left before its end, for example when
  // StoredInteger cannot convert the value.
  TRollback reject([this] { FPosition->LoadedPlaceRejected = true; });
  const Integer value = StoredInteger(AName, AValue);
  if (AName == "BandIndex") {
    TqvGridBandedTableView* view = GetGridView();
    if (value < -1 || !view || value >= view->GetBands()->GetCount())
      FPosition->LoadedPlaceRejected = true;
    else
      FPosition->LoadedBandIndex = value;
  } else if (AName == "RowIndex") {
    // A negative row is rejected only when the column will have a band: the loaded band index if
    // one was read, else the current one. For example, BandIndex 2 followed by RowIndex -1 is
    // rejected, while BandIndex -1 followed by RowIndex -1 is kept.
    if (value < 0 && FPosition->LoadedBandIndex.value_or(FPosition->GetBandIndex()) >= 0)
      FPosition->LoadedPlaceRejected = true;
    // The row is saved even when rejected; ApplyLoadedColumnPlaces overwrites it for a rejected
    // place.
    FPosition->SavedRowIndex = value;
  } else {
    FPosition->SavedColIndex = value;
  }
}

void TqvGridBandedColumn::CreateSubobjects() {
  inherited::CreateSubobjects();
  // The position is made after the inherited subobjects and freed before them, in reverse order.
  FPosition = MakeOwned<TqvGridBandedColumnPosition>(this);
}

void TqvGridBandedColumn::DestroySubobjects() {
  FPosition.reset();
  inherited::DestroySubobjects();
}

bool TqvGridBandedColumn::CanScroll() {
  // FPosition is null outside the CreateSubobjects..DestroySubobjects span. The column then
  // neither scrolls nor shows.
  TqvGridBand* band = FPosition ? FPosition->GetBand() : nullptr;
  return inherited::CanScroll() && band && band->GetFixedKind() == fkNone;
}

bool TqvGridBandedColumn::GetActuallyVisible() {
  TqvGridBand* band = FPosition ? FPosition->GetBand() : nullptr;
  // A column in a hidden band stays hidden even when its own visibility is on.
  return inherited::GetActuallyVisible() && band && band->GetVisible();
}

TqvCustomGridTableItemOptionsClass TqvGridBandedColumn::GetOptionsClass() const {
  return &TqvGridBandedColumnOptions::StaticClass();
}

TqvCustomStylesClass TqvGridBandedColumn::GetStylesClass() const {
  return &TqvGridBandedColumnStyles::StaticClass();
}

bool TqvGridBandedColumn::IsBottom() {
  TqvGridBandRow* row = FPosition->GetRow();
  return row && row->IsLast();
}

bool TqvGridBandedColumn::IsLeft() {
  TqvGridBandRow* row = FPosition->GetRow();
  // The result is false for a row that has no visible column.
  return row && row->GetVisibleCount() > 0 && row->GetVisibleItem(0) == this;
}

bool TqvGridBandedColumn::IsMostBottom() {
  TqvGridBandRow* row = FPosition->GetRow();
  // IsBottom runs first, so the row and band are non-null here. For example, if band A has 2
  // visible rows and band B has 3, A's last row has index 1, 1+1 is not 3, and its columns are not
  // most-bottom.
  return IsBottom() && row->GetVisibleIndex() + 1 == FPosition->GetBand()->GetBands()->GetVisibleRowCount();
}

bool TqvGridBandedColumn::IsMostLeft() { return IsLeft() && FPosition->GetBand()->IsFirst(); }

bool TqvGridBandedColumn::IsMostRight() { return IsRight() && FPosition->GetBand()->IsLast(); }

bool TqvGridBandedColumn::IsRight() {
  TqvGridBandRow* row = FPosition->GetRow();
  return row && row->GetVisibleCount() > 0 && row->GetVisibleItem(row->GetVisibleCount() - 1) == this;
}

bool TqvGridBandedColumn::CanVertSize() {
  TqvGridBandedTableView* view = GetGridView();
  // The view's customize option and the column's own option must both be on; without a view the
  // result is false.
  return view && view->GetOptionsCustomize()->GetColumnVertSizing() && GetOptions()->GetVertSizing();
}

TqvGridBandedTableView* TqvGridBandedColumn::GetGridView() const {
  return static_cast<TqvGridBandedTableView*>(inherited::GetGridView());
}

// ---------------------------------------------------------------------------------------------
// Options, styles and bitmaps of the view

void TqvGridBandedTableOptionsCustomize::Assign(TPersistent* Source) {
  // The three band flags are copied directly, while vertical sizing goes through its setter so
  // Changed fires only on a difference.
  if (auto* source = dynamic_cast<TqvGridBandedTableOptionsCustomize*>(Source)) {
    BandHiding = source->BandHiding;
    BandMoving = source->BandMoving;
    BandSizing = source->BandSizing;
    SetColumnVertSizing(source->FColumnVertSizing);
  }
  inherited::Assign(Source);
}

void TqvGridBandedTableOptionsCustomize::SetColumnVertSizing(bool AValue) {
  if (FColumnVertSizing == AValue) return;
  FColumnVertSizing = AValue;
  Changed();
}

void TqvGridBandedTableOptionsView::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TqvGridBandedTableOptionsView*>(Source)) {
    // The setters apply the clamps (header height at least 0, line count at least 1, separator
    // width at least 0) and trigger layout or size changes.
    SetBandHeaderEndEllipsis(source->FBandHeaderEndEllipsis);
    SetBandHeaderHeight(source->FBandHeaderHeight);
    SetBandHeaderLineCount(source->FBandHeaderLineCount);
    SetBandHeaders(source->FBandHeaders);
    SetFixedBandSeparatorColor(source->FFixedBandSeparatorColor);
    SetFixedBandSeparatorWidth(source->FFixedBandSeparatorWidth);
  }
  inherited::Assign(Source);
}

TColor TqvGridBandedTableOptionsView::GetFixedBandSeparatorColor() const {
  // clDefault stands for the painter's fixed separator colour.
  return FFixedBandSeparatorColor == clDefault ? GetLookAndFeelPainter()->DefaultFixedSeparatorColor()
                                               : FFixedBandSeparatorColor;
}

void TqvGridBandedTableViewStyles::Assign(TPersistent* Source) {
  // Unlike the other Assign methods here, the inherited part runs first. The handler is copied
  // along with the two styles.
  inherited::Assign(Source);
  auto* source = dynamic_cast<TqvGridBandedTableViewStyles*>(Source);
  if (!source) return;
  SetBandBackground(source->GetBandBackground());
  SetBandHeader(source->GetBandHeader());
  OnGetBandHeaderStyle = source->OnGetBandHeaderStyle;
}

void TqvGridBandedTableViewStyles::GetDefaultViewParams(Integer Index, TObject* AData, TqvViewParams& AParams) {
  // The inherited defaults are computed first, then only the two band indexes are overwritten with
  // painter colours. The band header shares the column header's default colours.
  inherited::GetDefaultViewParams(Index, AData, AParams);
  TqvLookAndFeelPainterClass painter = GetLookAndFeelPainter();
  if (Index == vsBandBackground) {
    AParams.Color = painter->DefaultBandBackgroundColor();
    AParams.TextColor = painter->DefaultBandBackgroundTextColor();
  } else if (Index == vsBandHeader) {
    AParams.Color = painter->DefaultHeaderColor();
    AParams.TextColor = painter->DefaultHeaderTextColor();
  }
}

void TqvGridBandedTableViewStyles::GetBandHeaderParams(TqvGridBand* ABand, TqvViewParams& AParams) {
  TqvStyle* style = nullptr;
  // A handler may set the style; without one, or if it leaves it unset, the style stays nullptr
  // and the defaults apply. The band is passed as the data.
  if (OnGetBandHeaderStyle) OnGetBandHeaderStyle(static_cast<TqvGridBandedTableView*>(GetGridView()), ABand, style);
  GetViewParams(vsBandHeader, ABand, style, AParams);
}

void TqvGridBandedTableBackgroundBitmaps::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TqvGridBandedTableBackgroundBitmaps*>(Source))
    for (Integer i = bbBandBackground; i <= bbBandHeader; ++i) SetValue(i, source->GetValue(i));
  inherited::Assign(Source);
}

Integer TqvGridBandedTableBackgroundBitmaps::GetBitmapStyleIndex(Integer AIndex) const {
  // Bitmap 9 maps to style 15 and bitmap 10 to style 16; other indexes go to the inherited
  // mapping.
  switch (AIndex) {
    case bbBandBackground:
      return TqvGridBandedTableViewStyles::vsBandBackground;
    case bbBandHeader:
      return TqvGridBandedTableViewStyles::vsBandHeader;
    default:
      return inherited::GetBitmapStyleIndex(AIndex);
  }
}

// ---------------------------------------------------------------------------------------------
// The view

TqvGridBandedTableView::~TqvGridBandedTableView() = default;

void TqvGridBandedTableView::AfterConstruction() {
  inherited::AfterConstruction();
  if (HasState(csDesigning)) FBands->Add();
}

void TqvGridBandedTableView::CreateOptions() {
  inherited::CreateOptions();
  // The bands are made after the inherited options and freed before them.
  FBands = MakeOwned<TqvGridBands>(this);
}

void TqvGridBandedTableView::DestroyOptions() {
  FBands.reset();
  inherited::DestroyOptions();
}

void TqvGridBandedTableView::AssignSettings(TqvCustomGridView* ASource) {
  if (auto* source = dynamic_cast<TqvGridBandedTableView*>(ASource)) {
    // The bands are copied before the inherited settings run.
    FBands->Assign(source->GetBands());
    OnBandPosChanged = source->OnBandPosChanged;
    OnBandSizeChanged = source->OnBandSizeChanged;
    OnCustomDrawBandHeader = source->OnCustomDrawBandHeader;
  }
  inherited::AssignSettings(ASource);
}

void TqvGridBandedTableView::UpdateAfterLoading() {
  // Order matters here. Bands first take their stored indexes so that each LoadedBandIndex names
  // the final collection position. Then columns join those bands, and only then are the saved rows
  // and places applied.
  inherited::UpdateAfterLoading();
  FBands->ApplyLoadedIndexes();
  ApplyLoadedColumnPlaces();
  RestoreColumnPositions();
}

void TqvGridBandedTableView::ApplyLoadedColumnPlaces() {
  // All columns are handled inside a single update of the view.
  TUpdateScope update(this);
  for (Integer i = 0; i < GetColumnCount(); ++i) {
    TqvGridBandedColumnPosition* position = GetColumn(i)->GetPosition();
    // For a rejected place, the saved indexes become the current ones, so RestoreColumnPositions
    // leaves the column where it was and its band is untouched.
    if (position->LoadedPlaceRejected) {
      position->SavedRowIndex = position->GetRowIndex();
      position->SavedColIndex = position->GetColIndex();
    } else if (position->LoadedBandIndex) {
      // An accepted band index moves the column into that band, which puts it at the end of row 0.
      // RestoreColumnPositions later places it in its saved row and place.
      position->SetBandIndex(*position->LoadedBandIndex);
    }
    // The loading fields are cleared for every column, so a later load starts from nothing.
    position->LoadedBandIndex.reset();
    position->LoadedPlaceRejected = false;
  }
}

void TqvGridBandedTableView::GetFakeComponentLinks(std::vector<TComponent*>& AList) {
  inherited::GetFakeComponentLinks(AList);
  for (Integer i = 0; i < FBands->GetCount(); ++i) FBands->GetItem(i)->GetStyles()->AddLinkedComponents(AList);
}

void TqvGridBandedTableView::GetStoredChildren(TStrings* AChildren) {
  // The bands are listed before the inherited children, so they come ahead of the columns.
  AChildren->AddObject(String(), FBands.get());
  inherited::GetStoredChildren(AChildren);
}

void TqvGridBandedTableView::AddItem(TqvCustomGridTableItem* AItem) {
  inherited::AddItem(AItem);
  // While loading, or with no visible band, a new column stays without a band and so is not
  // actually visible.
  if (IsLoading() || FBands->GetVisibleCount() == 0) return;
  static_cast<TqvGridBandedColumn*>(AItem)->GetPosition()->SetBandIndex(FBands->GetVisibleItem(0)->GetIndex());
}

void TqvGridBandedTableView::ItemVisibilityChanged(TqvCustomGridTableItem* AItem, bool AVisible) {
  auto* column = static_cast<TqvGridBandedColumn*>(AItem);
  // The column's row rebuilds its visible list before the inherited handling runs.
  if (TqvGridBand* band = column->GetPosition() ? column->GetPosition()->GetBand() : nullptr)
    band->GetRows()->RefreshColumnRowVisibleItems(column);
  inherited::ItemVisibilityChanged(AItem, AVisible);
}

void TqvGridBandedTableView::RefreshVisibleItemsList() {
  inherited::RefreshVisibleItemsList();
  // The inherited list is rebuilt first, then re-sorted by the key from VisibleColumnPlace.
  SortVisibleItems([](TqvCustomGridTableItem* A, TqvCustomGridTableItem* B) {
    return VisibleColumnPlace(A) < VisibleColumnPlace(B);
  });
}

void TqvGridBandedTableView::DoBandPosChanged(TqvGridBand* ABand) {
  if (OnBandPosChanged) OnBandPosChanged(this, ABand);
}

void TqvGridBandedTableView::DoBandSizeChanged(TqvGridBand* ABand) {
  if (OnBandSizeChanged) OnBandSizeChanged(this, ABand);
}

void TqvGridBandedTableView::DoCustomDrawBandHeader(TqvCanvas* ACanvas, TqvCustomGridCellViewInfo* AViewInfo,
                                                    bool& ADone) {
  if (OnCustomDrawBandHeader) OnCustomDrawBandHeader(this, ACanvas, AViewInfo, ADone);
}

void TqvGridBandedTableView::RestoreColumnPositions() {
  std::vector<TqvGridBandedColumnPosition*> positions;
  for (Integer i = 0; i < GetColumnCount(); ++i) positions.push_back(GetColumn(i)->GetPosition());
  // Positions are sorted by band, saved row and saved place, so each row is filled from left to
  // right; ties keep the column order. Columns without a band sort first because their band index
  // is -1, and their setters do nothing.
  std::stable_sort(positions.begin(), positions.end(),
                   [](TqvGridBandedColumnPosition* A, TqvGridBandedColumnPosition* B) {
                     return std::tuple(A->GetBandIndex(), A->SavedRowIndex, A->SavedColIndex) <
                            std::tuple(B->GetBandIndex(), B->SavedRowIndex, B->SavedColIndex);
                   });
  for (TqvGridBandedColumnPosition* position : positions) {
    // IgnoreLoadingState is held true while the setters run, so they move the column instead of
    // only saving the indexes.
    TValueScope ignoreLoading(position->IgnoreLoadingState, true);
    // The row comes before the place because SetColIndex moves within the current row. A saved row
    // of -1 is ignored.
    position->SetRowIndex(position->SavedRowIndex);
    position->SetColIndex(position->SavedColIndex);
  }
  // The visible list is sorted once after all the moves.
  RefreshVisibleItemsList();
}

TqvGridBandedTableOptionsView* TqvGridBandedTableView::GetOptionsView() const {
  // Each accessor casts to the class that its matching Get*Class override below names.
  return static_cast<TqvGridBandedTableOptionsView*>(inherited::GetOptionsView());
}

TqvGridBandedTableOptionsCustomize* TqvGridBandedTableView::GetOptionsCustomize() const {
  return static_cast<TqvGridBandedTableOptionsCustomize*>(inherited::GetOptionsCustomize());
}

TqvGridBandedTableViewStyles* TqvGridBandedTableView::GetStyles() const {
  return static_cast<TqvGridBandedTableViewStyles*>(inherited::GetStyles());
}

TqvGridBandedTableBackgroundBitmaps* TqvGridBandedTableView::GetBackgroundBitmaps() const {
  return static_cast<TqvGridBandedTableBackgroundBitmaps*>(inherited::GetBackgroundBitmaps());
}

TqvCustomGridOptionsClass TqvGridBandedTableView::GetBackgroundBitmapsClass() const {
  return &TqvGridBandedTableBackgroundBitmaps::StaticClass();
}

TqvCustomGridOptionsClass TqvGridBandedTableView::GetOptionsCustomizeClass() const {
  return &TqvGridBandedTableOptionsCustomize::StaticClass();
}

TqvCustomGridOptionsClass TqvGridBandedTableView::GetOptionsViewClass() const {
  return &TqvGridBandedTableOptionsView::StaticClass();
}

TqvCustomStylesClass TqvGridBandedTableView::GetStylesClass() const {
  return &TqvGridBandedTableViewStyles::StaticClass();
}
