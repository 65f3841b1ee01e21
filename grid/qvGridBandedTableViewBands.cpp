// The bands of a banded table view: a band's rows of columns, the bands and the collection that
// keeps the visible bands in their fixed-kind order.
#include <algorithm>

#include "grid/qvGridBandedTableView.h"
#include "platform/rtl/Scopes.h"
#include "platform/rtl/StringList.h"

QJ_IMPLEMENT_CLASS(TqvGridBandOptions)
QJ_IMPLEMENT_CLASS(TqvGridBandStyles)
QJ_IMPLEMENT_CLASS(TqvGridBand)
QJ_IMPLEMENT_CLASS(TqvGridBands)

namespace {
const char* const BandStoredPropertyNames[] = {"Caption", "Width", "Visible", "Hidden", "Index"};

// "Band" followed by decimal digits only.
bool IsStoredBandName(const String& AName) {
  static const String prefix = "Band";
  // The strict size check requires at least one character after the prefix, so "Band12" passes
  // while "Band" and "Band1a" fail.
  if (AName.size() <= prefix.size() || AName.compare(0, prefix.size(), prefix) != 0) return false;
  return std::all_of(AName.begin() + static_cast<std::ptrdiff_t>(prefix.size()), AName.end(),
                     [](char C) { return C >= '0' && C <= '9'; });
}

// Linear search by pointer identity; returns the position of the first match, or -1 when the item
// is absent.
template <class T>
Integer IndexInList(const std::vector<T*>& AList, const T* AItem) {
  auto it = std::find(AList.begin(), AList.end(), AItem);
  return it == AList.end() ? -1 : static_cast<Integer>(it - AList.begin());
}
}  // namespace

// Copies the three flags only from another band options object; any other source goes to the
// inherited Assign.
void TqvGridBandOptions::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TqvGridBandOptions*>(Source)) {
    HoldOwnColumnsOnly = source->HoldOwnColumnsOnly;
    Moving = source->Moving;
    Sizing = source->Sizing;
    return;
  }
  inherited::Assign(Source);
}

// ---------------------------------------------------------------------------------------------
// A row

Integer TqvGridBandRow::GetIndex() const { return FBandRows->IndexOf(this); }
// Position among the parent's visible rows, or -1 while this row is not visible.
Integer TqvGridBandRow::GetVisibleIndex() const { return FBandRows->VisibleIndexOf(this); }

// A row with no columns still counts as visible, but a row whose columns are all hidden does not.
bool TqvGridBandRow::IsVisible() const { return FColumns.empty() || !FVisibleColumns.empty(); }

bool TqvGridBandRow::IsLast() const { return FBandRows->GetLastVisible() == this; }

// The row's height in lines is the tallest visible column; for example, columns of 1 and 2 lines
// give 2, and a row with no visible columns gives 0.
Integer TqvGridBandRow::GetLineCount() const {
  Integer lines = 0;
  for (TqvGridBandedColumn* column : FVisibleColumns)
    lines = std::max(lines, column->GetPosition()->GetLineCount());
  return lines;
}

// The number of lines taken by the visible rows above this one.
Integer TqvGridBandRow::GetLineOffset() const { return FBandRows->GetLineOffset(GetVisibleIndex()); }

Integer TqvGridBandRow::IndexOf(TqvGridBandedColumn* AColumn) const { return IndexInList(FColumns, AColumn); }

Integer TqvGridBandRow::VisibleIndexOf(TqvGridBandedColumn* AColumn) const {
  return IndexInList(FVisibleColumns, AColumn);
}

// An out-of-range index is clamped, so index 10 in a row of 3 columns appends at position 3.
void TqvGridBandRow::Insert(Integer AIndex, TqvGridBandedColumn* AColumn) {
  AIndex = std::clamp<Integer>(AIndex, 0, GetCount());
  FColumns.insert(FColumns.begin() + AIndex, AColumn);
  RefreshVisibleItems();
}

// Deleting the last column removes this row from the owning rows, and erasing its unique_ptr
// destroys this object, so nothing may touch members after that call.
void TqvGridBandRow::Delete(Integer AIndex) {
  FColumns.erase(FColumns.begin() + AIndex);
  if (FColumns.empty()) {
    FBandRows->Remove(this);
    return;
  }
  RefreshVisibleItems();
}

// AToIndex is an insertion slot counted before removal, so a forward move shifts it down by one:
// in A B C D, moving 0 to 3 gives slot 2 and the order B C A D.
void TqvGridBandRow::Move(Integer AFromIndex, Integer AToIndex) {
  if (AFromIndex < AToIndex) --AToIndex;
  AToIndex = std::clamp<Integer>(AToIndex, 0, GetCount() - 1);
  TqvGridBandedColumn* column = FColumns[static_cast<size_t>(AFromIndex)];
  FColumns.erase(FColumns.begin() + AFromIndex);
  FColumns.insert(FColumns.begin() + AToIndex, column);
  RefreshVisibleItems();
}

// The parent's visible list is rebuilt too, because whether this row is visible depends on its
// visible columns.
void TqvGridBandRow::RefreshVisibleItems() {
  FVisibleColumns.clear();
  for (TqvGridBandedColumn* column : FColumns)
    if (column->GetVisible()) FVisibleColumns.push_back(column);
  FBandRows->RefreshVisibleItems();
}

// ---------------------------------------------------------------------------------------------
// The rows of a band

Integer TqvGridBandRows::IndexOf(const TqvGridBandRow* ARow) const {
  // Compares against the raw pointers inside the owned unique_ptrs, which IndexInList cannot
  // match.
  for (size_t i = 0; i < FRows.size(); ++i)
    if (FRows[i].get() == ARow) return static_cast<Integer>(i);
  return -1;
}

Integer TqvGridBandRows::VisibleIndexOf(const TqvGridBandRow* ARow) const { return IndexInList(FVisibleRows, ARow); }

// A negative count becomes 0; growing appends empty rows, and shrinking destroys the trailing
// rows.
void TqvGridBandRows::SetCount(Integer AValue) {
  AValue = std::max<Integer>(0, AValue);
  while (GetCount() < AValue) FRows.push_back(std::make_unique<TqvGridBandRow>(this));
  if (GetCount() > AValue) FRows.resize(static_cast<size_t>(AValue));
  RefreshVisibleItems();
}

// The index is clamped to [0, count]; the returned row stays owned by this collection.
TqvGridBandRow* TqvGridBandRows::Insert(Integer AIndex) {
  AIndex = std::clamp<Integer>(AIndex, 0, GetCount());
  TqvGridBandRow* row = FRows.insert(FRows.begin() + AIndex, std::make_unique<TqvGridBandRow>(this))->get();
  RefreshVisibleItems();
  return row;
}

// A row that is not in this collection is ignored.
void TqvGridBandRows::Remove(TqvGridBandRow* ARow) {
  const Integer index = IndexOf(ARow);
  if (index == -1) return;
  FRows.erase(FRows.begin() + index);
  RefreshVisibleItems();
}

// A target row of -1 takes the column out of every row; a negative column index on another row
// appends the column at that row's end.
void TqvGridBandRows::MoveColumn(TqvGridBandedColumn* AColumn, Integer ARowIndex, Integer AColIndex) {
  TqvGridBandRow* current = RowOfColumn(AColumn);
  const Integer rowIndex = current ? IndexOf(current) : -1;
  const Integer colIndex = current ? current->IndexOf(AColumn) : -1;
  if (ARowIndex == rowIndex) {
    // Nothing to do if the column is in no row and the target is -1, or if it already sits at the
    // requested column.
    if (ARowIndex == -1 || AColIndex == colIndex) return;
    if (AColIndex == -1)
      current->Delete(colIndex);
    else
      current->Move(colIndex, AColIndex);
    return;
  }
  if (current) {
    const Integer countBefore = GetCount();
    current->Delete(colIndex);
    // If the source row emptied and was removed from above the target, the target shifts up; for
    // example, a column alone in row 0 moved to row 2 ends up in the new row 1.
    if (rowIndex < ARowIndex && GetCount() < countBefore) --ARowIndex;
  }
  if (ARowIndex < 0) return;
  // A target past the end is clamped to the count, and one new row is appended for it: with 2
  // rows, a target of 5 becomes 2 and SetCount(3) creates it.
  ARowIndex = std::min(ARowIndex, GetCount());
  if (ARowIndex == GetCount()) SetCount(ARowIndex + 1);
  TqvGridBandRow* target = GetItem(ARowIndex);
  if (AColIndex < 0) AColIndex = target->GetCount();
  target->Insert(AColIndex, AColumn);
}

// Scans every row, hidden ones included, and returns nullptr when no row holds the column.
TqvGridBandRow* TqvGridBandRows::RowOfColumn(const TqvGridBandedColumn* AColumn) const {
  for (const auto& row : FRows)
    for (Integer i = 0; i < row->GetCount(); ++i)
      if (row->GetItem(i) == AColumn) return row.get();
  return nullptr;
}

Integer TqvGridBandRows::IndexOfColumn(const TqvGridBandedColumn* AColumn) const {
  TqvGridBandRow* row = RowOfColumn(AColumn);
  return row ? IndexOf(row) : -1;
}

void TqvGridBandRows::RefreshVisibleItems() {
  FVisibleRows.clear();
  for (const auto& row : FRows)
    if (row->IsVisible()) FVisibleRows.push_back(row.get());
}

void TqvGridBandRows::RefreshColumnRowVisibleItems(TqvGridBandedColumn* AColumn) {
  if (TqvGridBandRow* row = RowOfColumn(AColumn)) row->RefreshVisibleItems();
}

// Sums the line counts of the visible rows before AVisibleIndex, capped at the visible count; with
// rows of 1, 2 and 1 lines, index 2 gives 3.
Integer TqvGridBandRows::GetLineOffset(Integer AVisibleIndex) const {
  Integer lines = 0;
  for (Integer i = 0; i < std::min(AVisibleIndex, GetVisibleCount()); ++i) lines += GetVisibleItem(i)->GetLineCount();
  return lines;
}

Integer TqvGridBandRows::GetVisibleIndexAtLine(Integer ALine) const {
  if (ALine < 0) return -1;
  Integer top = 0;
  for (Integer i = 0; i < GetVisibleCount(); ++i) {
    top += GetVisibleItem(i)->GetLineCount();
    if (ALine < top) return i;
  }
  return -1;
}

// ---------------------------------------------------------------------------------------------
// A band's styles

void TqvGridBandStyles::Assign(TPersistent* Source) {
  inherited::Assign(Source);
  auto* source = dynamic_cast<TqvGridBandStyles*>(Source);
  if (!source) return;
  // Copies every slot from bsBackground to bsHeader, so the loop covers only the values numbered
  // between those two.
  for (Integer i = bsBackground; i <= bsHeader; ++i) SetValue(i, source->GetValue(i));
  OnGetHeaderStyle = source->OnGetHeaderStyle;
}

// The owner is the band that created these styles; the cast yields nullptr for any other owner.
TqvGridBand* TqvGridBandStyles::GetBand() const {
  return dynamic_cast<TqvGridBand*>(const_cast<TqvGridBandStyles*>(this)->GetOwner());
}

TqvCustomGridView* TqvGridBandStyles::GetGridView() const {
  TqvGridBand* band = GetBand();
  return band ? band->GetGridView() : nullptr;
}

// Maps each slot to the owning view's styles and uses the inherited defaults when there is no band
// or no view; bsContent passes the record and item only when AData is a data cell position.
void TqvGridBandStyles::GetDefaultViewParams(Integer Index, TObject* AData, TqvViewParams& AParams) {
  TqvGridBand* band = GetBand();
  TqvGridBandedTableView* view = band ? band->GetGridView() : nullptr;
  if (!view) {
    inherited::GetDefaultViewParams(Index, AData, AParams);
    return;
  }
  TqvGridBandedTableViewStyles* styles = view->GetStyles();
  switch (Index) {
    case bsBackground:
      styles->GetViewParams(TqvGridBandedTableViewStyles::vsBandBackground, band, nullptr, AParams);
      break;
    case bsContent: {
      auto* cell = dynamic_cast<TqvGridDataCellPos*>(AData);
      styles->GetRecordContentParams(cell ? cell->Record : nullptr, cell ? cell->Item : nullptr, AParams);
      break;
    }
    case bsHeader:
      styles->GetBandHeaderParams(band, AParams);
      break;
    default:
      inherited::GetDefaultViewParams(Index, AData, AParams);
  }
}

void TqvGridBandStyles::GetHeaderParams(TqvViewParams& AParams) {
  TqvStyle* style = nullptr;
  // The style starts as null and is passed on unchanged unless the handler sets it.
  if (OnGetHeaderStyle) OnGetHeaderStyle(static_cast<TqvGridBandedTableView*>(GetGridView()), GetBand(), style);
  GetViewParams(bsHeader, GetBand(), style, AParams);
}

// ---------------------------------------------------------------------------------------------
// A band

TqvGridBand::TqvGridBand(TCollection* ACollection)
    : TCollectionItem(ACollection),
      FOptions(std::make_unique<TqvGridBandOptions>(this)),
      FRows(std::make_unique<TqvGridBandRows>(this)),
      FStyles(MakeOwned<TqvGridBandStyles>(this)) {}

TqvGridBand::~TqvGridBand() = default;

// The loop ends only if SetBandIndex(-1) takes the column out of FColumns, as RemoveColumn does.
// The collection is fetched before the inherited call, so the visible bands can be rebuilt
// afterwards.
void TqvGridBand::BeforeDestruction() {
  while (!FColumns.empty()) FColumns.back()->GetPosition()->SetBandIndex(-1);
  TqvGridBands* bands = GetBands();
  inherited::BeforeDestruction();
  if (bands) bands->RefreshVisibleBands();
}

// Each property goes through its setter, so every changed value fires the same layout, size and
// visibility notifications as a direct change.
void TqvGridBand::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TqvGridBand*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  SetHeaderAlignmentHorz(source->FHeaderAlignmentHorz);
  SetHeaderAlignmentVert(source->FHeaderAlignmentVert);
  SetCaption(source->FCaption);
  SetFixedKind(source->FFixedKind);
  SetOptions(source->GetOptions());
  SetStyles(source->GetStyles());
  SetVisible(source->FVisible);
  SetWidth(source->FWidth);
  OnHeaderClick = source->OnHeaderClick;
}

// Only a visible band's move changes the visible order, so a hidden band or an unchanged index
// skips the refresh.
void TqvGridBand::SetIndex(Integer AValue) {
  const Integer previous = GetIndex();
  inherited::SetIndex(AValue);
  if (FVisible && GetIndex() != previous)
    if (TqvGridBands* bands = GetBands()) bands->RefreshVisibleBands();
}

String TqvGridBand::GetObjectName() {
  // A band without a stored name is named by its current index, so the band at index 3 is "Band3".
  return FStoredName.empty() ? "Band" + std::to_string(GetIndex()) : FStoredName;
}

bool TqvGridBand::GetProperties(TStrings* AProperties) {
  for (const char* name : BandStoredPropertyNames) AProperties->Add(name);
  return true;
}

void TqvGridBand::GetPropertyValue(const String& AName, Variant& AValue) {
  if (AName == "Caption")
    AValue = FCaption;
  else if (AName == "Width")
    AValue = FWidth;
  else if (AName == "Visible")
    AValue = FVisible;
  else if (AName == "Hidden")
    AValue = FHidden;
  else if (AName == "Index")
    AValue = GetIndex();
  else
    AValue = Variant::Null();
}

// Unknown names are ignored. While the view loads, Index is only recorded in FLoadedIndex, with
// negatives raised to 0, and ApplyLoadedIndexes applies it later; otherwise it is clamped, so 9
// with 4 bands gives 3.
void TqvGridBand::SetPropertyValue(const String& AName, const Variant& AValue) {
  if (AName == "Caption")
    SetCaption(VarToStr(AValue));
  else if (AName == "Width")
    SetWidth(StoredInteger(AName, AValue));
  else if (AName == "Visible")
    SetVisible(StoredBoolean(AName, AValue));
  else if (AName == "Hidden")
    SetHidden(StoredBoolean(AName, AValue));
  else if (AName == "Index") {
    const Integer index = StoredInteger(AName, AValue);
    if (IsViewLoading())
      FLoadedIndex = std::max<Integer>(0, index);
    else if (TqvGridBands* bands = GetBands())
      SetIndex(std::clamp<Integer>(index, 0, bands->GetCount() - 1));
  }
}

bool TqvGridBand::IsViewLoading() const {
  TqvGridBandedTableView* view = GetGridView();
  return view && view->IsLoading();
}

// At least one visible band must remain, so the last visible band cannot be hidden.
bool TqvGridBand::CanHide() {
  TqvGridBands* bands = GetBands();
  return bands && bands->GetVisibleCount() > 1;
}

// Both the view-wide customize option and this band's own option must allow it.
bool TqvGridBand::CanMove() {
  TqvGridBandedTableView* view = GetGridView();
  return view && view->GetOptionsCustomize()->BandMoving && FOptions->Moving;
}

bool TqvGridBand::CanSize() {
  TqvGridBandedTableView* view = GetGridView();
  return view && view->GetOptionsCustomize()->BandSizing && FOptions->Sizing;
}

void TqvGridBand::HiddenChanged() {
  if (TqvGridBandedTableView* view = GetGridView()) view->RefreshCustomizationForm();
}

void TqvGridBand::DoHeaderClick() {
  if (OnHeaderClick) OnHeaderClick(this);
}

// The width is reset to 0 directly, without SizeChanged, before each visible column in each
// visible row is fitted.
void TqvGridBand::ApplyBestFit() {
  FWidth = 0;
  for (Integer r = 0; r < FRows->GetVisibleCount(); ++r) {
    TqvGridBandRow* row = FRows->GetVisibleItem(r);
    for (Integer c = 0; c < row->GetVisibleCount(); ++c) row->GetVisibleItem(c)->ApplyBestFit();
  }
}

TqvGridBands* TqvGridBand::GetBands() const { return static_cast<TqvGridBands*>(GetCollection()); }

TqvGridBandedTableView* TqvGridBand::GetGridView() const {
  TqvGridBands* bands = GetBands();
  return bands ? bands->GetGridView() : nullptr;
}

Integer TqvGridBand::GetVisibleIndex() const {
  TqvGridBands* bands = GetBands();
  return bands ? bands->VisibleIndexOf(this) : -1;
}

bool TqvGridBand::IsFirst() const { return GetVisibleIndex() == 0; }

bool TqvGridBand::IsLast() const {
  const Integer index = GetVisibleIndex();
  // The -1 check keeps a hidden band from matching when there are no visible bands, since 0 - 1 is
  // also -1.
  return index != -1 && index == GetBands()->GetVisibleCount() - 1;
}

bool TqvGridBand::IsFirstNonEmpty() const {
  TqvGridBands* bands = GetBands();
  return bands && bands->GetFirstNonEmptyBand() == this;
}

bool TqvGridBand::IsLastNonEmpty() const {
  TqvGridBands* bands = GetBands();
  return bands && bands->GetLastNonEmptyBand() == this;
}

// Position of the column within its own row, or -1 when the column is in none of this band's rows.
Integer TqvGridBand::GetColIndexOfColumn(const TqvGridBandedColumn* AColumn) const {
  TqvGridBandRow* row = FRows->RowOfColumn(AColumn);
  return row ? row->IndexOf(const_cast<TqvGridBandedColumn*>(AColumn)) : -1;
}

// Sets the back-pointer and places the column at the end of row 0, creating row 0 if the band has
// no rows yet.
void TqvGridBand::AddColumn(TqvGridBandedColumn* AColumn) {
  FColumns.push_back(AColumn);
  AColumn->GetPosition()->FBand = this;
  FRows->MoveColumn(AColumn, 0, -1);
}

// The column leaves the rows first, which can drop a row it leaves empty, before the back-pointer
// is cleared and the column is erased from the list.
void TqvGridBand::RemoveColumn(TqvGridBandedColumn* AColumn) {
  FRows->MoveColumn(AColumn, -1, -1);
  AColumn->GetPosition()->FBand = nullptr;
  std::erase(FColumns, AColumn);
}

// SetBandIndex first makes this band the column's owner, then the rows place it at the requested
// row and column.
void TqvGridBand::MoveColumn(TqvGridBandedColumn* AColumn, Integer ARowIndex, Integer AColIndex) {
  AColumn->GetPosition()->SetBandIndex(GetIndex());
  FRows->MoveColumn(AColumn, ARowIndex, AColIndex);
}

void TqvGridBand::SetCaption(const String& AValue) {
  if (FCaption == AValue) return;
  FCaption = AValue;
  LayoutChanged();
}

// The fixed kind decides where the band sits in the visible order, so both the view's item list
// and the visible bands are rebuilt.
void TqvGridBand::SetFixedKind(TqvGridBandFixedKind AValue) {
  if (FFixedKind == AValue) return;
  FFixedKind = AValue;
  if (TqvGridBandedTableView* view = GetGridView()) view->RefreshVisibleItemsList();
  if (TqvGridBands* bands = GetBands()) bands->RefreshVisibleBands();
}

void TqvGridBand::SetHeaderAlignmentHorz(TAlignment AValue) {
  if (FHeaderAlignmentHorz == AValue) return;
  FHeaderAlignmentHorz = AValue;
  LayoutChanged();
}

void TqvGridBand::SetHeaderAlignmentVert(TqvAlignmentVert AValue) {
  if (FHeaderAlignmentVert == AValue) return;
  FHeaderAlignmentVert = AValue;
  LayoutChanged();
}

void TqvGridBand::SetHidden(bool AValue) {
  if (FHidden == AValue) return;
  FHidden = AValue;
  HiddenChanged();
}

// Each column's actual visibility is recorded before the change, and the view is told only about
// columns whose visibility flipped. The copied list keeps the loop aligned with wasShown even if a
// notification changes FColumns.
void TqvGridBand::SetVisible(bool AValue) {
  if (FVisible == AValue) return;
  std::vector<bool> wasShown;
  for (TqvGridBandedColumn* column : FColumns) wasShown.push_back(column->GetActuallyVisible());
  FVisible = AValue;
  TqvGridBandedTableView* view = GetGridView();
  if (view) view->RefreshVisibleItemsList();
  if (TqvGridBands* bands = GetBands()) bands->RefreshVisibleBands();
  if (!view) return;
  const std::vector<TqvGridBandedColumn*> columns = FColumns;
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i]->GetActuallyVisible() != wasShown[i]) view->ItemVisibilityChanged(columns[i], !wasShown[i]);
  view->RefreshCustomizationForm();
}

// Negative widths become 0, and an unchanged width fires no size notification.
void TqvGridBand::SetWidth(Integer AValue) {
  AValue = std::max<Integer>(0, AValue);
  if (FWidth == AValue) return;
  FWidth = AValue;
  SizeChanged();
}

void TqvGridBand::LayoutChanged() {
  if (TqvGridBandedTableView* view = GetGridView()) view->LayoutChanged(true);
}

void TqvGridBand::SizeChanged() {
  if (TqvGridBandedTableView* view = GetGridView()) view->SizeChanged();
}

// ---------------------------------------------------------------------------------------------
// The bands

TqvGridBands::TqvGridBands(TqvGridBandedTableView* AGridView)
    : TOwnedCollection(AGridView, &TqvGridBand::StaticClass()), FGridView(AGridView) {}

TqvGridBands::~TqvGridBands() { Clear(); }

// Only band classes with a "Band" + digits name are created, and nullptr is returned otherwise;
// the name is kept only while loading and is cleared by ApplyLoadedIndexes.
TObject* TqvGridBands::CreateChild(const String& AObjectName, const String& AClassName) {
  if (AClassName != TqvGridBand::StaticClass().ClassName() || !IsStoredBandName(AObjectName)) return nullptr;
  TqvGridBand* band = Add();
  if (FGridView && FGridView->IsLoading()) band->FStoredName = AObjectName;
  return band;
}

// Frees only a band that belongs to this collection.
void TqvGridBands::DeleteChild(const String&, TObject* AObject) {
  auto* band = dynamic_cast<TqvGridBand*>(AObject);
  if (band && band->GetCollection() == this) Free(band);
}

void TqvGridBands::GetChildren(TStrings* AChildren) {
  for (Integer i = 0; i < GetCount(); ++i) AChildren->AddObject(String(), GetItem(i));
}

// Only additions refresh here; a removed band refreshes in its own BeforeDestruction.
void TqvGridBands::Notify(TCollectionItem* AItem, TCollectionNotification AAction) {
  inherited::Notify(AItem, AAction);
  if (AAction == cnAdded) RefreshVisibleBands();
}

Integer TqvGridBands::VisibleIndexOf(const TqvGridBand* ABand) const { return IndexInList(FVisibleItems, ABand); }

// Bit mask of the fixed kinds in use: 1 for left and 2 for right, so bands fixed on both sides
// give 3.
Integer TqvGridBands::GetFixedKinds() const { return (FFixedLeftCount > 0 ? 1 : 0) | (FFixedRightCount > 0 ? 2 : 0); }

// The visible list runs left, then unfixed, then right; with 2 left, 3 unfixed and 1 right band,
// the first indexes are 0, 2 and 5.
Integer TqvGridBands::GetFirstIndex(TqvGridBandFixedKind AKind) const {
  switch (AKind) {
    case fkLeft:
      return 0;
    case fkNone:
      return FFixedLeftCount;
    case fkRight:
      return GetVisibleCount() - FFixedRightCount;
  }
  return -1;
}

// With the same layout, the last indexes are 1, 4 and 5; a kind with no bands gets a last index
// one below its first.
Integer TqvGridBands::GetLastIndex(TqvGridBandFixedKind AKind) const {
  switch (AKind) {
    case fkLeft:
      return FFixedLeftCount - 1;
    case fkNone:
      return GetFirstIndex(fkRight) - 1;
    case fkRight:
      return GetVisibleCount() - 1;
  }
  return -1;
}

// The row count shown is the largest visible row count among the visible bands.
Integer TqvGridBands::GetVisibleRowCount() const {
  Integer count = 0;
  for (TqvGridBand* band : FVisibleItems) count = std::max(count, band->GetRows()->GetVisibleCount());
  return count;
}

TqvGridBand* TqvGridBands::GetFirstNonEmptyBand() const {
  for (TqvGridBand* band : FVisibleItems)
    if (band->GetRows()->GetVisibleCount() > 0) return band;
  return nullptr;
}

TqvGridBand* TqvGridBands::GetLastNonEmptyBand() const {
  for (auto it = FVisibleItems.rbegin(); it != FVisibleItems.rend(); ++it)
    if ((*it)->GetRows()->GetVisibleCount() > 0) return *it;
  return nullptr;
}

// Clears every stored name and applies the recorded indexes in ascending order, stable for ties,
// each capped at count - 1 and then reset to -1. Returns true if any band changed position.
bool TqvGridBands::ApplyLoadedIndexes() {
  std::vector<TqvGridBand*> loaded;
  for (Integer i = 0; i < GetCount(); ++i) {
    TqvGridBand* band = GetItem(i);
    band->FStoredName.clear();
    if (band->FLoadedIndex >= 0) loaded.push_back(band);
  }
  std::stable_sort(loaded.begin(), loaded.end(),
                   [](const TqvGridBand* A, const TqvGridBand* B) { return A->FLoadedIndex < B->FLoadedIndex; });
  bool moved = false;
  for (TqvGridBand* band : loaded) {
    const Integer previous = band->GetIndex();
    band->SetIndex(std::min(band->FLoadedIndex, GetCount() - 1));
    band->FLoadedIndex = -1;
    moved = moved || band->GetIndex() != previous;
  }
  return moved;
}

// The three insertion points keep the left, unfixed and right groups each in collection order:
// bands A (unfixed), B (left), C (right) and D (left) give B D A C, with 2 left and 1 right.
void TqvGridBands::RefreshVisibleBands() {
  FVisibleItems.clear();
  FFixedLeftCount = FFixedRightCount = 0;
  for (Integer i = 0; i < GetCount(); ++i) {
    TqvGridBand* band = GetItem(i);
    if (!band->GetVisible()) continue;
    switch (band->GetFixedKind()) {
      case fkLeft:
        FVisibleItems.insert(FVisibleItems.begin() + FFixedLeftCount++, band);
        break;
      case fkNone:
        FVisibleItems.insert(FVisibleItems.end() - FFixedRightCount, band);
        break;
      case fkRight:
        FVisibleItems.push_back(band);
        ++FFixedRightCount;
        break;
    }
  }
  // No size change is requested while the view is being destroyed.
  if (FGridView && !FGridView->IsDestroying()) FGridView->SizeChanged();
}
