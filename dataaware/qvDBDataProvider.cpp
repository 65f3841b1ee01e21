// The provider: construction, the list of every provider, the cross-provider tests, the modes it
// reports, walking and reading the dataset, and putting the dataset back where it was.
#include <algorithm>

#include "core/qvDataSearch.h"
#include "core/qvVariants.h"
#include "dataaware/qvDBData.h"
#include "platform/rtl/Scopes.h"

QJ_IMPLEMENT_CLASS(TqvDBDataLink)
QJ_IMPLEMENT_CLASS(TqvDBDataProvider)

namespace {

// Never destroyed: providers held by process-wide objects (the default editors' lookup combo box)
// leave it at exit, after the statics made before them are gone.
std::vector<TqvDBDataProvider*>& ProviderList() {
  // Built on first call, so a provider constructed during any unit's static initialization still
  // finds the list ready.
  static auto* providers = new std::vector<TqvDBDataProvider*>;
  return *providers;
}

}  // namespace

// The same list, read-only; in this file providers join it only in their constructor and leave it
// only in their destructor.
const std::vector<TqvDBDataProvider*>& DBDataProviders() { return ProviderList(); }

// ---------------------------------------------------------------------------------------------
// TqvValueDefDBReader

const TqvValueDefDBReader::TBinding& TqvValueDefDBReader::BindingOf(TqvValueDef* AValueDef) {
  // A linear search over the definitions this reader has met so far; only the first lookup of a
  // definition pays for the dynamic_cast below.
  for (const TBinding& binding : FBindings)
    if (binding.ValueDef == AValueDef) return binding;
  auto* dataField = dynamic_cast<TqvDBDataField*>(FieldOfValueDef(AValueDef));
  TField* field = dataField ? dataField->GetField() : nullptr;
  // A dataset field decides its own exclusion; any other definition falls back to the base
  // reader's rule and gets no TField.
  bool excluded = dataField ? dataField->IsReaderExcluded() : TqvValueDefReader::IsValueDefExcluded(AValueDef);
  FBindings.push_back({AValueDef, field, excluded});
  return FBindings.back();
}

bool TqvValueDefDBReader::IsValueDefExcluded(TqvValueDef* AValueDef) { return BindingOf(AValueDef).Excluded; }

String TqvValueDefDBReader::GetDisplayText(TqvValueDef* AValueDef) {
  TField* field = BindingOf(AValueDef).Field;
  // Without a bound TField the base reader supplies the text.
  return field ? field->GetDisplayText() : TqvValueDefReader::GetDisplayText(AValueDef);
}

Variant TqvValueDefDBReader::GetValue(TqvValueDef* AValueDef) {
  Variant holder;
  // The holder gives GetValueRef somewhere to put a value it builds, and the result is copied out
  // before the holder goes.
  return GetValueRef(AValueDef, holder);
}

const Variant& TqvValueDefDBReader::GetValueRef(TqvValueDef* AValueDef, Variant& AHolder) {
  TField* field = BindingOf(AValueDef).Field;
  if (!field) {
    AHolder = TqvValueDefReader::GetValue(AValueDef);
    return AHolder;
  }
  const Variant& value = field->CurrentValue(AHolder);
  // An Empty value from the field is reported as Null, so a record read here holds Null rather
  // than Empty for a bound field.
  if (!VarIsEmpty(value)) return value;
  AHolder = Null();
  return AHolder;
}

// ---------------------------------------------------------------------------------------------
// Construction

TqvDBDataProvider::TqvDBDataProvider(TqvCustomDataController* ADataController)
    : TqvCustomDataProvider(ADataController), FDataLink(New<TqvDBDataLink>(this)) {
  // Listing the provider here is what lets the cross-provider tests of other providers see it.
  ProviderList().push_back(this);
}

TqvDBDataProvider::~TqvDBDataProvider() {
  // Before leaving, this provider is removed from every other provider's waiting list, so a later
  // NotifyRefreshAfterLoad elsewhere does not call into it.
  for (TqvDBDataProvider* provider : ProviderList()) {
    auto& waiting = provider->FRefreshAfterLoad;
    waiting.erase(std::remove(waiting.begin(), waiting.end(), this), waiting.end());
  }
  // Once the link is released GetDataSet returns nullptr, so AnyProviderOfDataSet finds nothing
  // for this provider from here on.
  FDataLink.reset();
  auto& list = ProviderList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

TqvDBDataController* TqvDBDataProvider::GetDBDataController() const {
  return static_cast<TqvDBDataController*>(GetDataController());
}

TDataSet* TqvDBDataProvider::GetDataSet() const { return FDataLink ? FDataLink->GetDataSet() : nullptr; }

void TqvDBDataProvider::SetDataSource(TDataSource* AValue) {
  if (FDataLink->GetDataSource() != AValue) FDataLink->SetDataSource(AValue);
}

TField* TqvDBDataProvider::FieldOf(TqvCustomDataField* AField) const {
  auto* field = dynamic_cast<TqvDBDataField*>(AField);
  return field ? field->GetField() : nullptr;
}

bool TqvDBDataProvider::DataSetInEditState() const {
  TDataSet* dataSet = GetDataSet();
  return dataSet && IsEditState(dataSet->GetState());
}

// ---------------------------------------------------------------------------------------------
// Cross-provider tests

template <class TProc>
bool TqvDBDataProvider::AnyProviderOfDataSet(bool AIncludeThis, const TProc& AProc) const {
  // With no dataset nothing is shared; otherwise the walk stops at the first provider on the same
  // dataset for which AProc answers true.
  TDataSet* dataSet = GetDataSet();
  if (!dataSet) return false;
  for (TqvDBDataProvider* provider : ProviderList())
    if ((AIncludeThis || provider != this) && provider->GetDataSet() == dataSet && AProc(provider)) return true;
  return false;
}

bool TqvDBDataProvider::IsChangeFromProviders() const {
  // In key navigation or grid mode, another provider's cursor move also counts as a source, not
  // only loads.
  bool movesCount = IsKeyNavigation() || GetDataController()->IsGridMode();
  const TqvDBDataProvider* source = nullptr;
  AnyProviderOfDataSet(true, [&](TqvDBDataProvider* P) {
    if (P->GetLoadCount() != 0 || P->FInNotifyAfterLoad || (movesCount && P->GetCursorMoveCount() != 0)) {
      source = P;
      return true;
    }
    return false;
  });
  if (!source) return false;
  // A change resent by NotifyRefreshAfterLoad is the provider's own unless a full refresh was
  // required.
  if (source->FInNotifyAfterLoad) return !FRefreshRequired;
  if (FRefreshRequired) return false;
  // Otherwise a required refresh, or a grid-mode controller with lookup usage, makes the change a
  // foreign one.
  return !(GetDataController()->IsGridMode() && GetDataController()->GetLookupUsageCount() != 0);
}

bool TqvDBDataProvider::IsOtherProviderLoading() {
  bool keyNavigation = IsKeyNavigation();
  return AnyProviderOfDataSet(false, [&](TqvDBDataProvider* P) {
    // A busy provider queues this one for a single later refresh, but only when its own controller
    // has no lookup usage; the find keeps duplicates out.
    if (P->GetLoadCount() == 0 && !(keyNavigation && P->GetCursorMoveCount() != 0)) return false;
    auto& waiting = P->FRefreshAfterLoad;
    if (P->GetDataController()->GetLookupUsageCount() == 0 && std::find(waiting.begin(), waiting.end(), this) == waiting.end())
      waiting.push_back(this);
    return true;
  });
}

bool TqvDBDataProvider::IsOtherProviderInserting() const {
  return AnyProviderOfDataSet(false, [](TqvDBDataProvider* P) { return P->FInInsert; });
}

bool TqvDBDataProvider::IsAnyEditRecordRunning() const {
  return AnyProviderOfDataSet(true, [](TqvDBDataProvider* P) { return P->FInEditRecord; });
}

bool TqvDBDataProvider::IsDetailLoading() const {
  return AnyProviderOfDataSet(true, [](TqvDBDataProvider* P) {
    return P->GetLoadCount() != 0 && P->GetDataController()->IsDetailMode();
  });
}

void TqvDBDataProvider::MarkRefreshRequired() {
  AnyProviderOfDataSet(true, [](TqvDBDataProvider* P) {
    // Controllers with detail mode 1 are left alone; returning false makes the walk visit every
    // provider of the dataset.
    if (P->GetDataController()->GetDetailMode() != 1) P->FRefreshRequired = true;
    return false;
  });
}

// Each waiting provider hears the data set change again; its own tests then find this provider
// notifying and take the change for a scroll unless it must refresh in full.
void TqvDBDataProvider::NotifyRefreshAfterLoad() {
  // Re-entry while notifying is ignored, since the refreshes below may reach this provider again.
  if (FInNotifyAfterLoad) return;
  TAliveToken alive = FAlive.Token();
  TValueScope<bool> notifying(FInNotifyAfterLoad, true, alive);
  // Each entry is popped before its refresh runs, because that refresh may change the list or
  // destroy this provider; the alive token ends the loop in the second case.
  while (alive && !FRefreshAfterLoad.empty()) {
    TqvDBDataProvider* provider = FRefreshAfterLoad.back();
    FRefreshAfterLoad.pop_back();
    provider->FDataLink->RunDataSetChanged();
  }
}

// ---------------------------------------------------------------------------------------------
// Modes

bool TqvDBDataProvider::IsUniDirectional() const {
  TDataSet* dataSet = GetDataSet();
  return dataSet && dataSet->IsUniDirectional();
}

bool TqvDBDataProvider::IsGridMode() const {
  TqvDBDataController* c = GetDBDataController();
  // Grid mode needs the mode's flag, a bidirectional dataset, no grouping and a detail mode other
  // than 1.
  return c->GetDataModeController()->GetGridMode() && !IsUniDirectional() && !GetGrouped() && c->GetDetailMode() != 1;
}

bool TqvDBDataProvider::IsSourceActive() const {
  TDataSet* dataSet = GetDataSet();
  return dataSet && dataSet->GetActive();
}

bool TqvDBDataProvider::IsSyncMode() const {
  TqvDBDataController* c = GetDBDataController();
  TqvDBDataModeController* modes = c->GetDataModeController();
  bool sync = IsSourceActive() && (IsGridMode() || modes->GetSyncMode()) && !IsUniDirectional();
  // Outside detail mode the plain rule holds. A detail syncs only with DetailInSyncMode; in SQL
  // mode its range must also be current, and without key navigation it must also be in grid mode.
  if (!c->IsDetailMode()) return sync;
  if (!modes->GetDetailInSyncMode()) return false;
  if (modes->GetDetailInSQLMode()) return sync && IsDetailRangeCurrent();
  if (!IsKeyNavigation()) return sync && IsGridMode();
  return sync;
}

bool TqvDBDataProvider::IsDataAvailable() const {
  TDataSet* dataSet = GetDataSet();
  // BeginLoad disables the controls, so during a load this answers false.
  return dataSet && dataSet->GetActive() && !dataSet->ControlsDisabled();
}

bool TqvDBDataProvider::IsStructureAvailable() const {
  TDataSet* dataSet = GetDataSet();
  // Persistent fields (default fields off) give a structure even while the dataset is closed.
  return dataSet && dataSet->GetFieldCount() > 0 && (dataSet->GetActive() || !dataSet->GetDefaultFields());
}

bool TqvDBDataProvider::IsKeyNavigation() const { return GetDBDataController()->IsKeyNavigation(); }

bool TqvDBDataProvider::IsSmartRefresh() const {
  return IsKeyNavigation() && GetDBDataController()->GetDataModeController()->GetSmartRefresh();
}

bool TqvDBDataProvider::IsSyncInsert() const { return GetDBDataController()->GetDataModeController()->GetSyncInsert(); }

// ---------------------------------------------------------------------------------------------
// Walking and reading

bool TqvDBDataProvider::IsBOF() const {
  TDataSet* dataSet = GetDataSet();
  return dataSet ? dataSet->GetBof() : TqvCustomDataProvider::IsBOF();
}

void TqvDBDataProvider::RecordLoaded(Integer ARecordIndex) {
  // Only normal-mode loads after a SavePosition look for the saved record; the first loaded record
  // whose bookmark matches becomes the sync index and stops further comparisons.
  if (!FSavedBookmarkPending || IsGridMode() || IsKeyNavigation()) return;
  TDataSet* dataSet = GetDataSet();
  if (dataSet->CompareBookmarks(FSavedPosition.Bookmark, dataSet->GetBookmark()) != 0) return;
  FSyncRecordIndex = ARecordIndex;
  FSavedBookmarkPending = false;
}

void TqvDBDataProvider::Prior() {
  if (TDataSet* dataSet = GetDataSet()) dataSet->Prior();
}

void TqvDBDataProvider::Next() {
  if (TDataSet* dataSet = GetDataSet()) dataSet->Next();
}

void TqvDBDataProvider::Last() {
  if (TDataSet* dataSet = GetDataSet()) dataSet->Last();
}

void TqvDBDataProvider::MoveBy(Integer ADistance) {
  if (TDataSet* dataSet = GetDataSet()) dataSet->MoveBy(ADistance);
}

// ---------------------------------------------------------------------------------------------
// Position

void TqvDBDataProvider::SavePosition() {
  TDataSet* dataSet = GetDataSet();
  if (!dataSet) return;
  FSavedPosition.Bookmark = dataSet->GetBookmark();
  FSavedPosition.ActiveRecord = dataSet->GetActiveRecord();
  FSavedPosition.Bof = dataSet->GetBof();
  FSavedPosition.Eof = dataSet->GetEof();
  // Pending only with a bookmark, so RecordLoaded never compares against an empty one.
  FSavedBookmarkPending = !FSavedPosition.Bookmark.empty();
}

// The record goes back to the row of the buffer it had, so the rows a grid shows do not jump. A
// record that is gone leaves the dataset where it is.
void TqvDBDataProvider::RestorePosition() {
  TDataSet* dataSet = GetDataSet();
  if (!dataSet || FSavedPosition.Bookmark.empty() || !dataSet->BookmarkValid(FSavedPosition.Bookmark)) return;
  try {
    dataSet->SetBookmark(FSavedPosition.Bookmark);
    Integer saved = FSavedPosition.ActiveRecord;
    Integer current = dataSet->GetActiveRecord();
    Integer buffers = dataSet->GetBufferCount();
    // Moving to the far edge of the buffer and back by the same distance leaves the record on its
    // old row. With 10 buffers, saved 2 and current 5, MoveBy(7) scrolls so the target sits on row
    // 9 and the record on row 2, and MoveBy(-7) lands on row 2; with saved 6 and current 2,
    // MoveBy(-6) then MoveBy(6) lands on row 6, given enough records on that side.
    if (saved < current) {
      dataSet->MoveBy(buffers - 1 - saved);
      dataSet->MoveBy(saved - buffers + 1);
    } else if (saved > current) {
      dataSet->MoveBy(-saved);
      dataSet->MoveBy(saved);
    }
    // A Prior or Next brings back the end flags the saved position had.
    if (FSavedPosition.Bof && !dataSet->GetBof()) dataSet->Prior();
    if (FSavedPosition.Eof && !dataSet->GetEof()) dataSet->Next();
  } catch (const EDatabaseError&) {
    // The position is only a courtesy: the records were read all the same.
  }
}

// ---------------------------------------------------------------------------------------------
// Counts and events of the source

void TqvDBDataProvider::BeginCursorMove() {
  TqvCustomDataProvider::BeginCursorMove();
  // A move that starts while the dataset is in edit state marks every provider of the dataset for
  // a full refresh.
  if (DataSetInEditState()) MarkRefreshRequired();
}

void TqvDBDataProvider::BeginLoad() {
  TqvCustomDataProvider::BeginLoad();
  TDataSet* dataSet = GetDataSet();
  if (!dataSet) return;
  dataSet->DisableControls();
  // A pending edit is cancelled before reading; its values are discarded, so the providers are
  // marked for a full refresh.
  if (dataSet->GetActive() && IsEditState(dataSet->GetState())) {
    MarkRefreshRequired();
    dataSet->Cancel();
  }
}

// The controls come back while the load still counts, so the data set change they send is this
// provider's own.
void TqvDBDataProvider::EndLoad() {
  TAliveToken alive = FAlive.Token();
  // The base EndLoad still runs if EnableControls raises, and is skipped when the change it sent
  // destroyed this provider.
  TFinally endLoad([&] {
    if (alive) TqvCustomDataProvider::EndLoad();
  });
  if (TDataSet* dataSet = GetDataSet()) dataSet->EnableControls();
}

void TqvDBDataProvider::ActiveChanged(bool AActive) {
  TAliveToken alive = FAlive.Token();
  TqvCustomDataProvider::ActiveChanged(AActive);
  if (!alive) return;
  TDataSet* dataSet = GetDataSet();
  // A closed source drops the field bindings unless it keeps persistent fields.
  if (!IsSourceActive() && (!dataSet || dataSet->GetDefaultFields() || dataSet->GetFieldCount() == 0))
    GetDBDataController()->UnbindFields();
}

void TqvDBDataProvider::Scrolled(Integer ADistance) {
  TqvDBDataController* c = GetDBDataController();
  TAliveToken alive = FAlive.Token();
  bool gridMode = IsGridMode();
  if (gridMode) {
    // In grid mode the sync index is the link's active buffer row; otherwise it moves with the
    // scroll, e.g. index 4 scrolled by -1 becomes 3.
    FSyncRecordIndex = FDataLink->GetActiveRecord();
    if (ADistance != 0) c->GridModeBufferScrolled();
    if (alive && !c->GetRelations()->IsEmpty()) c->CollapseDetails();
  } else {
    FSyncRecordIndex += ADistance;
  }
  // Each call above and below may destroy this provider, so the alive token is checked before
  // going on.
  if (!alive) return;
  TqvCustomDataProvider::Scrolled(ADistance);
  if (!alive) return;
  TDataSet* dataSet = GetDataSet();
  // Only a sequenced dataset can report positions for the scroll bars.
  if (gridMode && dataSet && dataSet->IsSequenced()) c->UpdateScrollBars();
}

void TqvDBDataProvider::LayoutChanged(Integer AKind) {
  // While any provider of the dataset loads as a detail, a layout change only rebinds fields, and
  // only when data is available.
  if (!IsDetailLoading()) return TqvCustomDataProvider::LayoutChanged(AKind);
  if (IsDataAvailable()) GetDBDataController()->RebindFields();
}
