// The layout of the tree list with columns in the registry store or an INI file: grid switches,
// row and band-row counts, row height, the order, visibility and width of the bands, and the
// place, visibility, width and sort of the columns. Stored values are checked as they are read:
// a value out of range keeps the current setting.
#include <algorithm>
#include <exception>
#include <vector>

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Scopes.h"
#include "treelist/zmTLControl.h"
#include "treelist/zmUtils.h"

namespace {

// Largest stored row height that is taken. A larger value keeps the current height.
constexpr Integer kMostRowHeight = 10000;
// Largest stored band or column width that is taken. Negative or larger values keep the current
// width.
constexpr Integer kMostWidth = 100000;

// An entry of the band or column order: the stored position, then the current one for ties.
template <class T>
struct TOrderEntry {
  // Position read from the store. It is the main sort key.
  Integer Stored;
  // Position before the read. Entries with the same stored position keep their present relative
  // order, so two columns that both stored Index 2 stay as they were to each other.
  Integer Current;
  // Band or column that is moved once the entries are sorted.
  T* Item;
  // Store section the entry was read from. It is kept so a column's placement values come from the
  // same section later.
  String Section;
};

// Orders entries by stored position, then by current position. The result only depends on these
// two keys.
template <class T>
void SortOrder(std::vector<TOrderEntry<T>>& Entries) {
  std::stable_sort(Entries.begin(), Entries.end(), [](const TOrderEntry<T>& A, const TOrderEntry<T>& B) {
    return A.Stored != B.Stored ? A.Stored < B.Stored : A.Current < B.Current;
  });
}

// A stored integer in [Least, Most], else Default.
Integer ReadInRange(TzmRegIniWrapper* Wrapper, const String& Section, const String& Ident, Integer Default,
                    Integer Least, Integer Most) {
  // A missing entry gives Default. Default itself is never range-checked. For example, a stored
  // BandRowCount of 0 with Least 1 gives Default.
  Integer value = Wrapper->ReadInteger(Section, Ident, Default);
  return value >= Least && value <= Most ? value : Default;
}

}  // namespace

// Adds a leading backslash if one is missing and strips every trailing one. "Software\App\"
// becomes "\Software\App". An empty path stays empty, and "\" becomes empty.
String NormalizeLayoutPath(const String& Path) {
  String p = Path;
  if (!p.empty() && p[0] != '\\') p.insert(p.begin(), '\\');
  while (!p.empty() && p.back() == '\\') p.pop_back();
  return p;
}

// The section of an unnamed column depends on its IndexOfColumn. It is therefore only found again
// if the column sits at the same index when read as when written.
String TCustomzmTreeListControl::ColumnSection(const String& Path, TzmTreeListColumn* Column) {
  // "#" is no part of a component name: an unnamed column never shares a named one's section.
  String name = Column->GetName();
  if (name.empty()) name = "#" + IntToStr(IndexOfColumn(Column));
  // Named columns go under Path\Columns\<name>, so their settings follow the name whatever the
  // column's position.
  return Path + "\\Columns\\" + name;
}

// ---------------------------------------------------------------------------------------------
// Writing

void TCustomzmTreeListControl::WriteControlLayout(TzmRegIniWrapper* Wrapper, const String& Path) {
  // Control-wide values go in Path itself. Each band gets the section Path\Band\Band<n>, numbered
  // in collection order.
  Wrapper->WriteBool(Path, "ShowGrid", GetShowGrid());
  Wrapper->WriteBool(Path, "ShowPreviewGrid", GetShowPreviewGrid());
  Wrapper->WriteInteger(Path, "BandRowCount", FBandRowCount);
  Wrapper->WriteInteger(Path, "DefaultRowHeight", GetRowHeight());
  // -1 marks the automatic count. ReadControlLayout keeps the automatic count when it reads it
  // back.
  Wrapper->WriteInteger(Path, "HeaderPanelRowCount", IsAutoHeaderPanelRowCount() ? -1 : FHeaderPanelRowCount);
  for (Integer n = 0; n < FBands->GetCount(); ++n) {
    TzmTreeListBand* band = FBands->GetItem(n);
    String section = Path + "\\Band\\Band" + IntToStr(n);
    // ReadLayout finds a band again by this ID, not by the section number.
    Wrapper->WriteInteger(section, "ID", band->GetID());
    Wrapper->WriteBool(section, "Visible", band->GetVisible());
    Wrapper->WriteInteger(section, "Index", band->GetIndex());
    Wrapper->WriteInteger(section, "Width", band->GetWidth());
  }
}

void TCustomzmTreeListControl::WriteColumnLayout(TzmRegIniWrapper* Wrapper, const String& Section,
                                                 TzmTreeListColumn* Column) {
  Wrapper->WriteInteger(Section, "BandIndex", Column->GetBandIndex());
  Wrapper->WriteInteger(Section, "RowIndex", Column->GetRowIndex());
  Wrapper->WriteInteger(Section, "ColIndex", Column->GetColIndex());
  Wrapper->WriteBool(Section, "Visible", Column->GetVisible());
  // Read back as the column's stored position when the columns are reordered.
  Wrapper->WriteInteger(Section, "Index", IndexOfColumn(Column));
  Wrapper->WriteInteger(Section, "Width", Column->GetWidth());
  Wrapper->WriteInteger(Section, "Sorted", static_cast<Integer>(Column->GetSorted()));
  // Read back as SortedOrder. The range for it is -1 to ColumnCount() - 1.
  Wrapper->WriteInteger(Section, "SortedOrder", IndexOfSortedColumn(Column));
  Wrapper->WriteInteger(Section, "StoredRowIndex", Column->GetStoredRowIndex());
}

// Sections under p are erased first, so bands or columns that no longer exist leave no sections
// behind to be read later. The wrapper is owned here; Store is not.
void TCustomzmTreeListControl::WriteLayout(TObject* Store, const String& Path) {
  String p = NormalizeLayoutPath(Path);
  TOwned<TzmRegIniWrapper> wrapper = MakeOwned<TzmRegIniWrapper>();
  wrapper->SetRegIniObject(Store);
  wrapper->EraseSectionsWithPrefix(p);
  WriteControlLayout(wrapper.get(), p);
  for (TzmTreeListColumn* column : FColumnList) WriteColumnLayout(wrapper.get(), ColumnSection(p, column), column);
}

// ---------------------------------------------------------------------------------------------
// Reading

void TCustomzmTreeListControl::BeginLayoutRead() {
  // Paired with EndLayoutRead by the scope in ReadLayout. The setters below then make their
  // changes inside one update.
  BeginUpdate();
  // One re-sort when the read ends, whatever the columns' sort settings it brings.
  BeginSorting();
}

// Ends in the reverse order of BeginLayoutRead. The TFinally runs EndUpdate even when EndSorting
// throws.
void TCustomzmTreeListControl::EndLayoutRead() {
  TFinally endUpdate([this] { EndUpdate(); });
  EndSorting();
}

void TCustomzmTreeListControl::ReadControlLayout(TzmRegIniWrapper* Wrapper, const String& Path) {
  // Each default is the current value, so a missing entry passes the current setting back to its
  // setter.
  SetShowGrid(Wrapper->ReadBool(Path, "ShowGrid", GetShowGrid()));
  SetShowPreviewGrid(Wrapper->ReadBool(Path, "ShowPreviewGrid", GetShowPreviewGrid()));
  // Valid range is 1 to FBandMaxRowCount.
  SetBandRowCount(ReadInRange(Wrapper, Path, "BandRowCount", FBandRowCount, 1, FBandMaxRowCount));
  SetRowHeight(ReadInRange(Wrapper, Path, "DefaultRowHeight", GetRowHeight(), 1, kMostRowHeight));
  Integer rows = Wrapper->ReadInteger(Path, "HeaderPanelRowCount", FHeaderPanelRowCount);
  // -1 was written while the count followed the columns: it still does.
  if (rows == -1 || rows < 1 || rows > FHeaderPanelMaxRowCount) return;
  // The automatic count is cleared before the explicit count is set.
  ClearAutoHeaderPanelRowCount();
  SetHeaderPanelRowCount(rows);
}

// Reads only visibility, width and sort. Band, row and stored row indexes are read later by
// ReadLayout, after the columns are reordered.
void TCustomzmTreeListControl::ReadColumnLayout(TzmRegIniWrapper* Wrapper, const String& Section,
                                                TzmTreeListColumn* Column) {
  Column->SetVisible(Wrapper->ReadBool(Section, "Visible", Column->GetVisible()));
  Column->SetWidth(ReadInRange(Wrapper, Section, "Width", Column->GetWidth(), 0, kMostWidth));
  // Only the values csNone through csUp pass. Anything else keeps the column's current sort.
  Integer sorted = ReadInRange(Wrapper, Section, "Sorted", static_cast<Integer>(Column->GetSorted()),
                               static_cast<Integer>(TzmTreeListColumnSort::csNone),
                               static_cast<Integer>(TzmTreeListColumnSort::csUp));
  Column->SetSorted(static_cast<TzmTreeListColumnSort>(sorted));
  // A missing or out-of-range SortedOrder becomes -1, not the current one.
  Column->SetSortedOrder(ReadInRange(Wrapper, Section, "SortedOrder", -1, -1, ColumnCount() - 1));
}

// Steps run in order: control values, bands, column settings and order, column placement, then the
// multi-sort rebuild. All run inside one layout read.
void TCustomzmTreeListControl::ReadLayout(TObject* Store, const String& Path) {
  String p = NormalizeLayoutPath(Path);
  TOwned<TzmRegIniWrapper> wrapper = MakeOwned<TzmRegIniWrapper>();
  wrapper->SetRegIniObject(Store);
  TUpdateScope<TCustomzmTreeListControl, &TCustomzmTreeListControl::BeginLayoutRead,
               &TCustomzmTreeListControl::EndLayoutRead>
      read(this);
  ReadControlLayout(wrapper.get(), p);

  // Bands by their item ID, then their order.
  std::vector<TOrderEntry<TzmTreeListBand>> bands;
  // Only sections Band0 to Band<count-1> are looked at. A section with no ID, an unknown ID, or
  // the ID of a band already taken is skipped. The first such section wins.
  for (Integer n = 0; n < FBands->GetCount(); ++n) {
    String section = p + "\\Band\\Band" + IntToStr(n);
    Integer id = wrapper->ReadInteger(section, "ID", -1);
    if (id == -1) continue;
    auto* band = static_cast<TzmTreeListBand*>(FBands->FindItemID(id));
    if (!band || std::any_of(bands.begin(), bands.end(), [&](const auto& e) { return e.Item == band; })) continue;
    band->SetVisible(wrapper->ReadBool(section, "Visible", band->GetVisible()));
    band->SetWidth(ReadInRange(wrapper.get(), section, "Width", band->GetWidth(), 0, kMostWidth));
    bands.push_back({wrapper->ReadInteger(section, "Index", band->GetIndex()), band->GetIndex(), band, section});
  }
  SortOrder(bands);
  // For example, bands A, B, C storing Index 2, 0, 1 sort to B, C, A and get indexes 0, 1, 2.
  for (size_t i = 0; i < bands.size(); ++i) bands[i].Item->SetIndex(static_cast<Integer>(i));

  // Columns: their settings, then their order.
  std::vector<TOrderEntry<TzmTreeListColumn>> columns;
  // Sections and current indexes are taken before any column moves. An unnamed column's section
  // name holds its index, so it must match the index it had when written.
  for (TzmTreeListColumn* column : std::vector<TzmTreeListColumn*>(FColumnList))
    columns.push_back({0, IndexOfColumn(column), column, ColumnSection(p, column)});
  for (auto& entry : columns) {
    ReadColumnLayout(wrapper.get(), entry.Section, entry.Item);
    // With no stored Index, the column keeps its current position in the sort.
    entry.Stored = wrapper->ReadInteger(entry.Section, "Index", entry.Current);
  }
  SortOrder(columns);
  for (size_t i = 0; i < columns.size(); ++i) columns[i].Item->SetIndex(static_cast<Integer>(i));

  // Where each column sits, with the row indexes refreshed once at the end.
  {
    // Declared before the lock. It is destroyed after it, so ColumnsChanged runs once the
    // row-index refresh lock is released, even on an exception.
    TFinally changed([this] { ColumnsChanged(nullptr); });
    TCounterScope refreshLocked(FRowIndexRefreshLock);
    for (const auto& entry : columns) {
      TzmTreeListColumn* column = entry.Item;
      const String& section = entry.Section;
      // -1 is let through as well as every existing band index.
      column->SetBandIndex(ReadInRange(wrapper.get(), section, "BandIndex", column->GetBandIndex(), -1,
                                       FBands->GetCount() - 1));
      // RowIndex and StoredRowIndex must lie within 0 to FHeaderPanelMaxRowCount - 1.
      column->SetRowIndex(ReadInRange(wrapper.get(), section, "RowIndex", column->GetRowIndex(), 0,
                                      FHeaderPanelMaxRowCount - 1));
      column->SetStoredRowIndex(ReadInRange(wrapper.get(), section, "StoredRowIndex", column->GetStoredRowIndex(), 0,
                                            FHeaderPanelMaxRowCount - 1));
    }
  }
  // Runs after every column's SortedOrder has been set.
  if (IsMultiSort()) RebuildSortedColumns();
}

// ---------------------------------------------------------------------------------------------
// The automatic store and restore

void TCustomzmTreeListControl::LoadLayout() {
  // Runs once per control. The flag is set before loading, so a re-entrant call returns at once.
  // Registry and INI are both read when both are enabled, and the INI values are applied last.
  if (FLayoutRestored) return;
  FLayoutRestored = true;
  bool designing = HasState(csDesigning);
  if (HasBehavior(zmbStoreInRegistry) && !designing && !FLayoutRegistryKey.empty())
    LoadFromRegistry(FLayoutRegistryKey);
  if (HasBehavior(zmbStoreInIniFile) && !designing && !FLayoutIniFile.empty()) LoadFromIniFile(FLayoutIniFile);
}

void TCustomzmTreeListControl::SaveLayout() {
  // Runs once per control, like LoadLayout. Both stores are written when both behaviours are set.
  if (FLayoutStored) return;
  FLayoutStored = true;
  bool designing = HasState(csDesigning);
  if (HasBehavior(zmbStoreInRegistry) && !designing && !FLayoutRegistryKey.empty())
    SaveToRegistry(FLayoutRegistryKey);
  if (HasBehavior(zmbStoreInIniFile) && !designing && !FLayoutIniFile.empty()) SaveToIniFile(FLayoutIniFile);
}
