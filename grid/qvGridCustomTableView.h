// The common base of the table-like views: the grid data controller and the items' data
// bindings, the queued record changes, record hit tests, records and the view data, table
// items, the table options and content styles, and the table controller's focus, navigation
// and scrolling.
//
// Map of this header:
//   IqvGridDataControllerHooks, TqvGridDataController,
//   TqvGridItemDataBinding, TqvGridDefaultValuesProvider        data binding
//   TqvGridDataChange, TqvGridRecordChange,
//   TqvGridFocusedRecordChange                                  queued record changes
//   TqvGridRecordHitTest and relatives, TqvGridDragOpenInfoExpand,
//   TqvCustomGridTableDragAndDropObject                         hit tests and drags
//   TqvCustomGridRecord, TqvCustomGridTableViewData             records made on demand
//   TqvCustomGridTableItem, its options and styles              items (columns' base)
//   TqvCustomGridTable... options, styles, background bitmaps   the view's options
//   TqvGridEditingController                                    in-place cell editing
//   IqvGridTablePaintOffsetHooks, TqvGridIncSearcher,
//   TqvGridDragScroller, TqvGridMultiSelector                   the controller's hooks, helpers
//   TqvCustomGridTableController                                focus, navigation, scrolling,
//                                                               keys, mouse, selection, search
//   TqvGridTableCellViewInfo, TqvGridTableDataCellViewInfo,
//   TqvCustomGridRecordViewInfo, TqvCustomGridRecordsViewInfo,
//   their painters                                              cells and record layouts
//   TqvNavigatorSiteViewInfo, TqvNavigatorSitePainter           the built-in navigator's cell
//   TqvCustomGridTableViewInfo, TqvCustomGridTablePainter       layout object and painter
//   TqvCustomGridTableView                                      the view
//
// Where the parts live: qvGridDataControllerFor.h (the grid data controller's members, for
// either base), qvGridCustomTableViewDataController.cpp (binding, changes, hit tests),
// qvGridCustomTableViewData.cpp (records), qvGridCustomTableViewItems.cpp (items),
// qvGridCustomTableViewOptions.cpp (options, styles), qvGridCustomTableViewController.cpp
// (controller), qvGridCustomTableViewControllerInput.cpp (the controller's keys, mouse,
// selection, record commands and standard drags), qvGridCustomTableViewIncSearch.cpp (its
// incremental search), qvGridCustomTableViewDragScroll.cpp (its drag scrolling and pulling),
// qvGridCustomTableViewMultiSelect.cpp (its multi-selection),
// qvGridCustomTableViewEditing.cpp (the cell editing controller), qvGridCustomTableViewInfo.cpp
// (table layout object), qvGridCustomTableViewCells.cpp (record and data cells, the data cell
// painter), qvGridCustomTableViewRecordsViewInfo.cpp (record layouts, the records layout, their
// painters, the table painter), qvGridCustomTableView.cpp (the view),
// qvGridCustomTableViewServices.cpp (the navigator's data source, clipboard text, the stored
// layout), qvGridCustomTableViewNavigatorSite.cpp (the built-in navigator: its cell, the layout
// object as its host, the table painter's part).
//
// Records are made when asked for and freed at every refresh of the rows and when they leave
// the shown rows (TrimRecords at safe points): nobody keeps a record object across a change. Changes, hit tests and the controller keep row indexes and
// look the record up again.
#pragma once

#include <unordered_map>
#include <vector>

#include "core/qvData.h"
#include "core/qvFilter.h"
#include "editors/qvEdit.h"
#include "grid/qvFilterControl.h"
#include "grid/qvGrid.h"
#include "grid/qvGridCustomView.h"
#include "grid/qvGridCustomViewCells.h"
#include "grid/qvNavigator.h"

class TqvCustomGridRecord;
class TqvCustomGridRecordViewInfo;
class TqvCustomGridTableController;
class TqvCustomGridTableItem;
class TqvCustomGridTableView;
class TqvCustomGridTableViewData;
class TqvCustomGridTableViewInfo;
class TqvCustomGridTableViewInfoCacheItem;
class TqvGridDefaultValuesProvider;
class TqvGridItemDataBinding;
class TqvGridTableDataCellViewInfo;

using TqvGridItemDataBindingClass = const TMetaClassFor<TqvGridItemDataBinding, TqvCustomGridTableItem*>*;
// Any editor default values provider (a dataset-backed controller gives its own kind).
using TqvGridDefaultValuesProviderClass = TqvEditDefaultValuesProviderClass;

// ---------------------------------------------------------------------------------------------
// Grid data controller

// What a grid data controller answers for its view. The unbound controller handles nothing
// itself; a dataset-backed one moves its window of records and keeps its own scroll position.
class IqvGridDataControllerHooks : public virtual IInterface {
 public:
  // Adjusts the grid-mode buffer to what the view shows.
  virtual void AdjustGridModeBufferCount() = 0;
  // True when the controller scrolled its records (by one or by a page) itself.
  virtual bool ScrollRecords(bool AForward) = 0;
  virtual bool ScrollPage(bool AForward) = 0;
  virtual TqvGridItemDataBindingClass GetItemDataBindingClass() = 0;
  virtual TqvGridDefaultValuesProviderClass GetItemDefaultValuesProviderClass() = 0;
  virtual bool IsFocusedRecordFirst() = 0;
  virtual bool IsFocusedRecordLast() = 0;
  // A stored-layout property the view does not handle; True when the controller did.
  virtual bool ReadStoredProperty(const String& AName, Variant& AValue) = 0;
  // -1: the view's own position and count are used.
  virtual Integer GetScrollBarPos() = 0;
  virtual Integer GetScrollBarRecordCount() = 0;
  virtual bool WriteStoredProperty(const String& AName, const Variant& AValue) = 0;
  virtual bool SetScrollBarPos(Integer APos) = 0;
};

// The data controller of a table view (its owner): it asks the view about items, texts,
// selection and details. Written once for a data controller base of either family, the unbound
// controller below and the dataset controller of the data-aware layer; the members are defined
// in grid/qvGridDataControllerFor.h and instantiated once per base.
template <class TBase>
class TqvGridDataControllerFor : public TBase,
                                 public IqvGridDataControllerHooks,
                                 public IqvGridDataControllerViewLink {
 public:
  using TBase::TBase;

  // nullptr while the owner is not a table view.
  TqvCustomGridTableView* GetTableView() const;

  bool CanSelectRow(Integer ARowIndex) override;
  Integer GetDefaultActiveRelationIndex() const override;
  // The table item's ID, -1 for anything else.
  Integer GetItemID(TObject* AItem) const override;
  TqvSummaryItemClass GetSummaryItemClass() const override;
  TqvSummaryItemClass GetSummaryGroupItemLinkClass() const override;
  void ItemValueTypeClassChanged(Integer AItemIndex) override;
  TObject* GetItem(Integer AIndex) const override;
  String GetItemDisplayName(Integer AItemIndex) const override;
  bool ItemHasOwnDisplayText(Integer AItemIndex) const override;
  Integer GetItemValueSource(Integer AItemIndex) const override;
  // The editor properties format the value when they work with values; the item's
  // OnGetDisplayText has the last word.
  String GetDisplayText(Integer ARecordIndex, Integer AItemIndex) override;
  void FocusItemControl(Integer AItemIndex, bool& AHandled) override;
  void UpdateEditorsData() override;
  // The relation's level makes a detail clone for the master record.
  TObject* CreateDetailLinkObject(TqvCustomDataRelation* ARelation, Integer ARecordIndex) override;
  TqvCustomDataController* GetDetailDataController(TObject* ALinkObject) override;

  // IqvGridDataControllerHooks: nothing is handled here.
  void AdjustGridModeBufferCount() override {}
  bool ScrollRecords(bool) override { return false; }
  bool ScrollPage(bool) override { return false; }
  TqvGridItemDataBindingClass GetItemDataBindingClass() override;
  TqvGridDefaultValuesProviderClass GetItemDefaultValuesProviderClass() override;
  bool IsFocusedRecordFirst() override;
  bool IsFocusedRecordLast() override;
  bool ReadStoredProperty(const String&, Variant&) override { return false; }
  Integer GetScrollBarPos() override { return -1; }
  Integer GetScrollBarRecordCount() override { return -1; }
  bool WriteStoredProperty(const String&, const Variant&) override { return false; }
  bool SetScrollBarPos(Integer) override { return false; }

  // IqvGridDataControllerViewLink
  void GetFakeComponentLinks(std::vector<TComponent*>&) override {}
  TqvCustomGridView* GetGridView() override;

 protected:
  TqvCustomGridTableItem* TableItem(Integer AItemIndex) const;
};

// The unbound data controller of a table view.
class TqvGridDataController : public TqvGridDataControllerFor<TqvDataController> {
  QJ_CLASS(TqvGridDataController, TqvDataController)
 public:
  using TqvGridDataControllerFor<TqvDataController>::TqvGridDataControllerFor;
};

extern template class TqvGridDataControllerFor<TqvDataController>;

// The neutral provider of an item's editor defaults; its display format test is the binding's.
class TqvGridDefaultValuesProvider : public TqvCustomEditDefaultValuesProvider {
  QJ_CLASS(TqvGridDefaultValuesProvider, TqvCustomEditDefaultValuesProvider)
 public:
  explicit TqvGridDefaultValuesProvider(TPersistent* AOwner) : TqvCustomEditDefaultValuesProvider(AOwner) {}
  bool IsDisplayFormatDefined(bool AIsEditing) override;
};

// Links a table item to its field in the view's data controller.
class TqvGridItemDataBinding : public TPersistent {
 public:
  using MetaType = TMetaClassFor<TqvGridItemDataBinding, TqvCustomGridTableItem*>;
  QJ_CLASS(TqvGridItemDataBinding, TPersistent)

 public:
  // Makes the default values provider of the class the data controller's hooks give.
  explicit TqvGridItemDataBinding(TqvCustomGridTableItem* AItem);
  ~TqvGridItemDataBinding() override;
  // The value type class of another binding.
  void Assign(TPersistent* Source) override;

  // In slot order.
  // The view's data changed; nothing here (a dataset binding re-links its provider).
  virtual void InitDefaultValuesProvider() {}
  // Empty here.
  virtual String GetDefaultCaption() { return String(); }
  // The repository item registered for the field's value type (the text editor's when none).
  virtual TqvEditRepositoryItem* GetDefaultRepositoryItem();
  virtual Integer GetDefaultWidth() { return 64; }

  TqvCustomGridTableItem* GetItem() const { return FItem; }
  TqvCustomGridTableView* GetGridView() const;
  TqvCustomDataController* GetDataController() const;
  TqvDataFilterCriteria* GetFilter() const;
  TqvValueTypeClass GetValueTypeClass() const;
  void SetValueTypeClass(TqvValueTypeClass AValue);
  IqvEditDefaultValuesProvider* GetDefaultValuesProvider(TqvCustomEditProperties* AProperties = nullptr);
  // A condition on the item exists.
  bool GetFiltered() const;
  // False removes every condition on the item; True does nothing.
  void SetFiltered(bool AValue);
  // A condition on the item's field; the display text defaults to the value's text and passes
  // through the item's OnGetFilterDisplayText.
  TqvFilterCriteriaItem* AddToFilter(TqvFilterCriteriaItemList* AList, TqvFilterOperatorKind AOperatorKind,
                                     const Variant& AValue, const String& ADisplayText, bool AReplaceExisting);
  // The distinct values of the field, each line's object its entry in AValueList.
  void GetFilterStrings(TStrings* AStrings, TqvFilterValueList* AValueList);
  // The controller keeps display texts for the field, or the item has OnGetDisplayText.
  bool IsDisplayFormatDefined() const;

 private:
  TqvCustomGridTableItem* FItem;
  TOwned<TqvCustomEditDefaultValuesProvider> FDefaultValuesProvider;
};

// ---------------------------------------------------------------------------------------------
// Queued record changes

// The record list is rebuilt for the data controller's rows. Runs at once, even inside an
// update.
class TqvGridDataChange : public TqvCustomGridViewChange {
  QJ_CLASS(TqvGridDataChange, TqvCustomGridViewChange)
 public:
  using TqvCustomGridViewChange::TqvCustomGridViewChange;
  void Execute() override;
  bool WaitsForUnlock() override { return false; }
};

// A laid-out record (ARowIndex; -1 with ANewItemRecord) or one of its cells (AItem) is laid out
// again and repainted. The record is looked up when the change runs, never kept.
class TqvGridRecordChange : public TqvCustomGridViewChange {
  QJ_CLASS(TqvGridRecordChange, TqvCustomGridViewChange)
 public:
  TqvGridRecordChange(TqvCustomGridView* AGridView, Integer ARowIndex, bool ANewItemRecord,
                      TqvCustomGridTableItem* AItem);
  Integer GetRowIndex() const { return FRowIndex; }
  bool IsNewItemRecord() const { return FNewItemRecord; }
  TqvCustomGridTableItem* GetItem() const { return FItem; }
  void Execute() override;
  // By a later layout, size or data change of the same view.
  bool IsCoveredBy(TqvCustomGridChange* AChange) override;
  // Also the same record and item.
  bool SameAs(TqvCustomGridChange* AChange) override;
  size_t GetMergeKey() const override;

 private:
  Integer FRowIndex;
  bool FNewItemRecord;
  TqvCustomGridTableItem* FItem;
};

// The focused record is made visible; the previous and the new focused records (and the new
// item row when its focus changed) repaint. Only while the view is visible or a pattern.
class TqvGridFocusedRecordChange : public TqvCustomGridViewChange {
  QJ_CLASS(TqvGridFocusedRecordChange, TqvCustomGridViewChange)
 public:
  TqvGridFocusedRecordChange(TqvCustomGridView* AGridView, Integer AOldFocusedRowIndex, Integer AFocusedRowIndex,
                             bool ANewItemRowFocusChanged)
      : TqvCustomGridViewChange(AGridView),
        FOldFocusedRowIndex(AOldFocusedRowIndex),
        FFocusedRowIndex(AFocusedRowIndex),
        FNewItemRowFocusChanged(ANewItemRowFocusChanged) {}
  Integer GetOldFocusedRowIndex() const { return FOldFocusedRowIndex; }
  Integer GetFocusedRowIndex() const { return FFocusedRowIndex; }
  bool GetNewItemRowFocusChanged() const { return FNewItemRowFocusChanged; }
  void Execute() override;

 private:
  Integer FOldFocusedRowIndex;
  Integer FFocusedRowIndex;
  bool FNewItemRowFocusChanged;
};

// ---------------------------------------------------------------------------------------------
// Record hit tests and drags

// A record: it keeps the row index and the new-item flag, and looks the record up on request.
class TqvGridRecordHitTest : public TqvCustomGridViewHitTest {
  QJ_CLASS(TqvGridRecordHitTest, TqvCustomGridViewHitTest)
 public:
  static Integer HitTestCode() { return 101; }
  // Whether a mouse down on this part acts on the record (focuses it).
  static bool CanClick() { return true; }
  virtual bool CanClickRecord() const { return CanClick(); }

  // The new item record with the flag; else the record at the row when it lies in the list;
  // else nullptr.
  TqvCustomGridRecord* GetGridRecord() const;
  void SetGridRecord(TqvCustomGridRecord* ARecord);
  Integer GetRowIndex() const { return FRowIndex; }
  bool IsNewItemRecord() const { return FNewItemRecord; }

 private:
  TqvCustomGridTableViewData* ViewData() const;

  Integer FRowIndex = -1;
  bool FNewItemRecord = false;
};

// A cell of a record.
class TqvGridRecordCellHitTest : public TqvGridRecordHitTest {
  QJ_CLASS(TqvGridRecordCellHitTest, TqvGridRecordHitTest)
 public:
  static Integer HitTestCode() { return 102; }
  TqvCustomGridTableItem* GetItem() const { return FItem; }
  void SetItem(TqvCustomGridTableItem* AItem) { FItem = AItem; }

 private:
  TqvCustomGridTableItem* FItem = nullptr;
};

// The expand button of a record: a press there does not focus the record.
class TqvGridExpandButtonHitTest : public TqvGridRecordHitTest {
  QJ_CLASS(TqvGridExpandButtonHitTest, TqvGridRecordHitTest)
 public:
  static Integer HitTestCode() { return 103; }
  static bool CanClick() { return false; }
  bool CanClickRecord() const override { return CanClick(); }
};

// A column's cell in one of its containers; the column is watched like the view.
enum TqvGridItemContainerKind { ckNone, ckHeader, ckGroupByBox, ckCustomizationForm, ckFooter };

class TqvCustomGridColumnHitTest : public TqvCustomGridViewHitTest {
  QJ_CLASS(TqvCustomGridColumnHitTest, TqvCustomGridViewHitTest)
 public:
  // nullptr once the column is freed.
  TqvCustomGridTableItem* GetColumn() const { return FColumnAlive ? FColumn : nullptr; }
  void SetColumn(TqvCustomGridTableItem* AValue);
  TqvGridItemContainerKind GetColumnContainerKind() const { return FColumnContainerKind; }
  void SetColumnContainerKind(TqvGridItemContainerKind AValue) { FColumnContainerKind = AValue; }

 private:
  TqvCustomGridTableItem* FColumn = nullptr;
  TAliveToken FColumnAlive;
  TqvGridItemContainerKind FColumnContainerKind = ckNone;
};

// The built-in navigator's area.
class TqvGridNavigatorHitTest : public TqvCustomGridViewHitTest {
  QJ_CLASS(TqvGridNavigatorHitTest, TqvCustomGridViewHitTest)
 public:
  static Integer HitTestCode() { return 104; }
};

// Dragging over a collapsed record opens it after the wait (not recursively).
class TqvGridDragOpenInfoExpand : public TqvCustomGridDragOpenInfo {
  QJ_CLASS(TqvGridDragOpenInfoExpand, TqvCustomGridDragOpenInfo)
 public:
  TqvGridDragOpenInfoExpand(TqvCustomGridTableView* AGridView, Integer ARowIndex)
      : FGridView(AGridView), FRowIndex(ARowIndex) {}
  Integer GetRowIndex() const { return FRowIndex; }
  // Also the same view and row.
  bool Matches(TqvCustomGridDragOpenInfo* AInfo) override;
  void Open() override;

 private:
  TqvCustomGridTableView* FGridView;
  Integer FRowIndex;
};

// Base of the table views' drag-and-drop objects.
class TqvCustomGridTableDragAndDropObject : public TqvCustomGridDragAndDropObject {
  QJ_CLASS(TqvCustomGridTableDragAndDropObject, TqvCustomGridDragAndDropObject)
 public:
  using TqvCustomGridDragAndDropObject::TqvCustomGridDragAndDropObject;
  TqvCustomGridTableView* GetGridView() const;
  TqvCustomGridTableController* GetController() const;
  TqvCustomGridTableViewInfo* GetViewInfo() const;
};

// ---------------------------------------------------------------------------------------------
// Records and view data

// One row of the view, made when something asks for it and freed at the next refresh of the
// rows or once it is far from the shown rows. It keeps a copy of the data controller's row info.
class TqvCustomGridRecord : public TObject {
 public:
  using MetaType = TMetaClassFor<TqvCustomGridRecord, TqvCustomGridTableViewData*, const TqvRowInfo&, Integer>;
  QJ_CLASS(TqvCustomGridRecord, TObject)

 public:
  TqvCustomGridRecord(TqvCustomGridTableViewData* AViewData, const TqvRowInfo& ARowInfo, Integer AIndex)
      : FViewData(AViewData), FIndex(AIndex), FRowInfo(ARowInfo) {}
  ~TqvCustomGridRecord() override;

  // In slot order.
  virtual void Collapse(bool ARecurse) = 0;
  virtual void Expand(bool ARecurse) = 0;
  // A group row is made again by its own expansion.
  virtual bool ExpandingFreesRecord() const { return false; }
  virtual bool GetExpandable() { return false; }
  virtual bool GetExpanded() { return false; }
  virtual bool IsDrawnFocused();
  virtual bool IsDrawnSelected();
  virtual bool HasCells() { return false; }
  virtual bool IsData() { return true; }
  virtual bool IsFirst() { return FIndex == 0; }
  virtual bool IsLast();
  virtual bool IsGroupLevel() { return false; }
  // At level 0 the master record of a detail view (nullptr in a top view); else the nearest
  // earlier record of a lower level.
  virtual TqvCustomGridRecord* GetParentRecord();
  virtual bool GetSelected();
  virtual bool GetVisible();
  virtual void SetSelected(bool AValue);
  virtual String GetDisplayText(Integer AItemIndex);
  virtual Integer GetValueCount();
  virtual Variant GetValue(Integer AItemIndex);
  virtual bool CanFocus() { return true; }
  virtual TqvCustomGridRecord* GetFirstFocusableChild() { return nullptr; }
  virtual TqvCustomGridRecord* GetLastFocusableChild() { return nullptr; }
  // A record change of this record (AItem: one cell) joins the view's queue.
  virtual void Invalidate(TqvCustomGridTableItem* AItem = nullptr);
  // Left and Right collapse and expand; the number pad's *, + and - expand and collapse.
  virtual void KeyDown(Word& AKey, TShiftState AShift);
  // Swallowed once after KeyDown used a number-pad key.
  virtual void KeyPress(char& AKey);

  Integer GetIndex() const { return FIndex; }
  Integer GetRecordIndex() const { return FRowInfo.RecordIndex; }
  Integer GetLevel() const { return FRowInfo.Level; }
  const TqvRowInfo& GetRowInfo() const { return FRowInfo; }
  void SetRowInfo(const TqvRowInfo& AValue) { FRowInfo = AValue; }
  // Expand(False) or Collapse(False) when expandable and different.
  void SetExpanded(bool AValue);
  bool GetFocused();
  void SetFocused(bool AValue);
  bool IsNewItemRecord() const;
  bool IsEditing() const;
  // The record index lies in the data controller's records.
  bool IsValid() const;
  bool IsDragHighlighted() const;
  // The record is the last, or the next record's level is below its own minus ALevelOffset.
  bool IsLastChild(Integer ALevelOffset);
  void MakeVisible();
  TqvCustomGridTableViewData* GetViewData() const { return FViewData; }
  TqvCustomGridTableView* GetGridView() const;
  TqvCustomGridTableController* GetController() const;
  TqvCustomDataController* GetDataController() const;
  // The record's current layout; the layout clears it when it goes, and the record clears the
  // layout's link when it goes first.
  TqvCustomGridRecordViewInfo* GetViewInfo() const { return FViewInfo; }
  void SetViewInfo(TqvCustomGridRecordViewInfo* AValue) { FViewInfo = AValue; }
  bool HasViewInfo() const { return FViewInfo != nullptr; }
  // Layouts hold the record by it: made on first request.
  TAliveToken AliveToken();

 private:
  TqvCustomGridTableViewData* FViewData;
  Integer FIndex;
  TqvRowInfo FRowInfo;
  TqvCustomGridRecordViewInfo* FViewInfo = nullptr;
  bool FKeyHandled = false;
  std::unique_ptr<TAliveFlag> FAlive;
};

using TqvCustomGridRecordClass = const TqvCustomGridRecord::MetaType*;

// The rows of a table view as records, each made on first request, and the new item record.
class TqvCustomGridTableViewData : public TqvCustomGridViewData {
  QJ_CLASS(TqvCustomGridTableViewData, TqvCustomGridViewData)
 public:
  using TqvCustomGridViewData::TqvCustomGridViewData;
  ~TqvCustomGridTableViewData() override;

  // In slot order.
  virtual TqvCustomGridRecordClass GetRecordClass(const TqvRowInfo& ARowInfo) = 0;
  virtual TqvCustomGridRecordClass GetNewItemRecordClass() = 0;
  // The new item record made again, every record freed, ARecordCount empty slots, the editing
  // record looked up again, a size change queued.
  virtual void Refresh(Integer ARecordCount);
  // False here.
  virtual bool HasNewItemRecord() { return false; }

  // Made on first access; raises for an index outside the rows.
  TqvCustomGridRecord* GetRecord(Integer AIndex);
  Integer GetRecordCount() const { return FRecordCount; }
  // nullptr outside the rows.
  TqvCustomGridRecord* GetRecordByIndex(Integer AIndex);
  // The record of the row when it was made; nullptr otherwise (nothing is made).
  TqvCustomGridRecord* GetMadeRecord(Integer AIndex) const;
  // The new item record for the controller's new-record index, else the record of the row
  // that shows ARecordIndex; nullptr when none.
  TqvCustomGridRecord* GetRecordByRecordIndex(Integer ARecordIndex) override;
  Integer GetRecordIndexOf(TqvCustomGridRecord* ARecord) const { return ARecord ? ARecord->GetRecordIndex() : -1; }
  bool IsRecordIndexValid(Integer AIndex) const { return AIndex >= 0 && AIndex < GetRecordCount(); }
  // Records made so far (the new item record not counted).
  Integer GetMadeRecordCount() const;
  TqvCustomGridRecord* GetNewItemRecord() const { return FNewItemRecord.get(); }
  TqvCustomGridRecord* GetEditingRecord() const { return FEditingRecord; }
  TqvCustomGridTableView* GetGridView() const;
  TqvCustomGridTableController* GetController() const;

  // Every made record reads its row info again; none is freed.
  void RefreshRecordInfos();
  void UpdateEditingRecord();
  // Made or freed to follow HasNewItemRecord.
  void CheckNewItemRecord();
  // Every row from the first (the count read again after each, expanding adds rows).
  void Expand(bool ARecurse);
  // Every row from the last.
  void Collapse(bool ARecurse);
  void DestroyRecords();
  // Frees the records that are neither near the shown rows (a page and a margin each side) nor
  // focused nor edited. Put off while records are held; then runs when the last hold ends.
  void TrimRecords();
  // A trim once the made records are twice what a trim keeps: walks over many rows call it
  // between rows.
  void TrimRecordsWhenMany();
  // While held, made records stay: painting, hit tests and operations that keep records open a
  // hold (TqvGridRecordsHold).
  void BeginRecordsHold() { ++FRecordsHoldCount; }
  void EndRecordsHold();
  bool IsRecordsHeld() const { return FRecordsHoldCount > 0; }
  // The view's: the view data lives as long as its view.
  TAliveToken AliveToken() const;

  // Rows kept around the shown ones beyond a page each side.
  static constexpr Integer RecordsTrimMargin = 8;

 private:
  TqvRowInfo NewItemRowInfo() const;
  void MakeNewItemRecord();
  // The rows a trim keeps: [AFirst, ALast].
  void GetKeptRows(Integer& AFirst, Integer& ALast);

  // Keyed by row index: memory follows the records made, not the row count.
  std::unordered_map<Integer, TOwned<TqvCustomGridRecord>> FRecords;
  Integer FRecordCount = 0;
  Integer FRecordsHoldCount = 0;
  bool FTrimPending = false;
  TOwned<TqvCustomGridRecord> FNewItemRecord;
  TqvCustomGridRecord* FEditingRecord = nullptr;
};

// Keeps the made records of a view for a block (see BeginRecordsHold); a trim asked in the block
// runs at its end, unless the view died meanwhile.
using TqvGridRecordsHold = TUpdateScope<TqvCustomGridTableViewData, &TqvCustomGridTableViewData::BeginRecordsHold,
                                        &TqvCustomGridTableViewData::EndRecordsHold>;

// ---------------------------------------------------------------------------------------------
// Table items

// Base of an item's option objects: a change is a layout change of the item's view.
class TqvCustomGridTableItemCustomOptions : public TPersistent {
 public:
  using MetaType = TMetaClassFor<TqvCustomGridTableItemCustomOptions, TqvCustomGridTableItem*>;
  QJ_CLASS(TqvCustomGridTableItemCustomOptions, TPersistent)

 public:
  explicit TqvCustomGridTableItemCustomOptions(TqvCustomGridTableItem* AItem) : FItem(AItem) {}
  TPersistent* GetOwner() override;
  // Nothing to copy here.
  void Assign(TPersistent* Source) override;
  virtual void Changed();
  TqvCustomGridTableItem* GetItem() const { return FItem; }
  TqvCustomGridTableView* GetGridView() const;

 private:
  TqvCustomGridTableItem* FItem;
};

using TqvCustomGridTableItemOptionsClass = const TqvCustomGridTableItemCustomOptions::MetaType*;

enum TqvGridItemShowEditButtons { isebDefault, isebNever, isebAlways };

// What may be done with an item; every flag is on by default.
class TqvCustomGridTableItemOptions : public TqvCustomGridTableItemCustomOptions {
  QJ_CLASS(TqvCustomGridTableItemOptions, TqvCustomGridTableItemCustomOptions)
 public:
  using TqvCustomGridTableItemCustomOptions::TqvCustomGridTableItemCustomOptions;
  // The eight options, through the setters (grouping, moving and sorting directly).
  void Assign(TPersistent* Source) override;

  bool GetEditing() const { return FEditing; }
  // Off: the item stops being edited.
  void SetEditing(bool AValue);
  bool GetFiltering() const { return FFiltering; }
  // The view's filterable items are listed again.
  void SetFiltering(bool AValue);
  bool GetFocusing() const { return FFocusing; }
  // Off: the item gives up the focus.
  void SetFocusing(bool AValue);
  bool GetGrouping() const { return FGrouping; }
  void SetGrouping(bool AValue) { SetFlag(FGrouping, AValue); }
  bool GetIncSearch() const { return FIncSearch; }
  // Off while the item is searched: the search ends.
  void SetIncSearch(bool AValue);
  bool GetMoving() const { return FMoving; }
  void SetMoving(bool AValue) { SetFlag(FMoving, AValue); }
  bool GetSorting() const { return FSorting; }
  void SetSorting(bool AValue) { SetFlag(FSorting, AValue); }
  TqvGridItemShowEditButtons GetShowEditButtons() const { return FShowEditButtons; }
  void SetShowEditButtons(TqvGridItemShowEditButtons AValue);

 private:
  void SetFlag(bool& AField, bool AValue);

  bool FEditing = true;
  bool FFiltering = true;
  bool FFocusing = true;
  bool FGrouping = true;
  bool FIncSearch = true;
  bool FMoving = true;
  bool FSorting = true;
  TqvGridItemShowEditButtons FShowEditButtons = isebDefault;
};

// Sender view, ARecord, AItem, out AStyle.
using TqvGridGetCellStyleEvent =
    std::function<void(TqvCustomGridTableView* Sender, TqvCustomGridRecord* ARecord, TqvCustomGridTableItem* AItem,
                       TqvStyle*& AStyle)>;

// An item's Content style (index 0); its defaults are the view's content of the record.
class TqvCustomGridTableItemStyles : public TqvCustomGridStyles {
  QJ_CLASS(TqvCustomGridTableItemStyles, TqvCustomGridStyles)
 public:
  static constexpr Integer isContent = 0;

  using TqvCustomGridStyles::TqvCustomGridStyles;
  // Content and OnGetContentStyle.
  void Assign(TPersistent* Source) override;
  TqvCustomGridView* GetGridView() const override;
  // AData is the record (or nullptr).
  void GetDefaultViewParams(Integer Index, TObject* AData, TqvViewParams& AParams) override;
  // With a record, OnGetContentStyle may give the style.
  void GetContentParams(TqvCustomGridRecord* ARecord, TqvViewParams& AParams);
  TqvCustomGridTableItem* GetItem() const;

  TqvStyle* GetContent() const { return GetValue(isContent); }
  void SetContent(TqvStyle* AValue) { SetValue(isContent, AValue); }
  TqvGridGetCellStyleEvent OnGetContentStyle;
};

using TqvGridGetDisplayTextEvent =
    std::function<void(TqvCustomGridTableItem* Sender, TqvCustomGridRecord* ARecord, String& AText)>;
using TqvGridGetFilterDisplayTextEvent =
    std::function<void(TqvCustomGridTableItem* Sender, const Variant& AValue, String& ADisplayText)>;
using TqvGridGetFilterValuesEvent = std::function<void(TqvCustomGridTableItem* Sender, TqvFilterValueList* AValueList)>;
using TqvGridGetPropertiesEvent = std::function<void(TqvCustomGridTableItem* Sender, TqvCustomGridRecord* ARecord,
                                                     TqvCustomEditProperties*& AProperties)>;
// Sender item, ACanvas, the data cell, var ADone (the data cells are the record layout's).
using TqvGridTableDataCellCustomDrawEvent =
    std::function<void(TqvCustomGridTableItem* Sender, TqvCanvas* ACanvas, TqvCustomGridCellViewInfo* AViewInfo,
                       bool& ADone)>;

// One item of a table-like view (a column): it owns its data binding, options, styles and
// optionally its own editor properties, chooses the editor properties its cells use, and knows
// what may be done with it. A value an item cannot take raises and leaves the item as it was.
class TqvCustomGridTableItem : public TComponent,
                               public IqvStoredLayoutObject,
                               public IqvEditRepositoryItemListener {
  QJ_CLASS(TqvCustomGridTableItem, TComponent)
 public:
  static constexpr Integer DefaultMinWidth = 20;

  explicit TqvCustomGridTableItem(TComponent* AOwner);
  ~TqvCustomGridTableItem() override;
  // CreateSubobjects of the final class.
  void AfterConstruction() override;
  // Leaves the repository item and the view.
  void BeforeDestruction() override;
  // Another table item's settings.
  void Assign(TPersistent* Source) override;

  // IqvStoredLayoutObject
  String GetObjectName() override { return GetStoredObjectName(); }
  bool GetProperties(TStrings* AProperties) override { return GetStoredProperties(AProperties); }
  void GetPropertyValue(const String& AName, Variant& AValue) override { GetStoredPropertyValue(AName, AValue); }
  void SetPropertyValue(const String& AName, const Variant& AValue) override { SetStoredPropertyValue(AName, AValue); }
  // IqvEditRepositoryItemListener
  void ItemRemoved(TqvEditRepositoryItem* Sender) override;
  void PropertiesChanged(TqvEditRepositoryItem* Sender) override;

  // In slot order.
  virtual void RepositoryItemPropertiesChanged(TqvEditRepositoryItem* Sender);
  virtual String GetStoredObjectName();
  // "Index", "Visible", "Caption", "SortOrder", "SortIndex".
  virtual bool GetStoredProperties(TStrings* AProperties);
  virtual void GetStoredPropertyValue(const String& AName, Variant& AValue);
  // A value that does not convert raises EPropertyConvertError; the item keeps its settings.
  virtual void SetStoredPropertyValue(const String& AName, const Variant& AValue);
  virtual void CreateDataBinding();
  virtual void DestroyDataBinding();
  virtual void CreateSubobjects();
  virtual void DestroySubobjects();
  virtual bool CanAutoHeight();
  virtual bool CanEdit();
  virtual bool CanFilter();
  virtual bool CanFocus();
  virtual bool CanGroup();
  virtual bool CanHide();
  virtual bool CanHorzSize() { return true; }
  virtual bool CanIncSearch();
  virtual bool CanInitEditing();
  virtual bool CanMove();
  virtual bool CanScroll() { return true; }
  virtual bool CanSort();
  virtual void CaptionChanged();
  // 0: a layout change of the view alone; 1: a size change.
  virtual void Changed(Integer AKind);
  // The view's data changed: the binding re-links its provider.
  virtual void DataChanged();
  // Sets the width while the controller holds this item as the forced one.
  virtual void ForceWidth(Integer AWidth);
  virtual bool GetActuallyVisible() { return GetVisible(); }
  virtual Integer GetBestFitWidth();
  virtual bool IsFocusedCellPartlyHidden() { return false; }
  virtual Variant GetEditValue();
  virtual bool GetFilterable() { return CanFilter(); }
  virtual void DoGetFilterDisplayText(const Variant& AValue, String& ADisplayText);
  // True while ForceWidth runs for this item.
  virtual bool HasFixedWidth();
  // The focused record's cell of this item when that record shows cells and is laid out.
  virtual TqvCustomGridCellViewInfo* GetFocusedCellViewInfo();
  virtual bool GetVisible() { return FVisible; }
  // The binding's default values provider installed under the properties' changed-lock.
  virtual void InitProperties(TqvCustomEditProperties* AProperties);
  virtual bool IsVisibleStored() { return !FVisible; }
  // The view's filterable items listed again, a size change.
  virtual void PropertiesChanged();
  virtual void PropertiesChangedHandler(TObject* Sender);
  virtual void SetEditValue(const Variant& AValue);
  // Joins (binding made) or leaves (binding freed) a view; the actual properties follow.
  virtual void SetGridView(TqvCustomGridTableView* AValue);
  virtual bool ShowButtons(bool AIsFocusedRecord);
  virtual bool ShowOnUngrouping() { return true; }
  virtual void ValueTypeClassChanged();
  virtual TqvCustomGridTableItemOptionsClass GetOptionsClass() const;
  virtual TqvCustomStylesClass GetStylesClass() const;
  virtual String GetDefaultCaption();
  virtual Integer GetDefaultWidth();
  virtual void InitStyle(TqvCustomEditStyle* AStyle, const TqvViewParams& AParams, bool AIsFocusedRecord);
  virtual void DoCustomDrawCell(TqvCanvas* ACanvas, TqvCustomGridCellViewInfo* AViewInfo, bool& ADone);
  virtual void DoGetDisplayText(TqvCustomGridRecord* ARecord, String& AText);
  virtual void DoGetFilterValues(TqvFilterValueList* AValueList);
  virtual TqvCustomEditProperties* DoGetProperties(TqvCustomGridRecord* ARecord);
  // ForceWidth(GetBestFitWidth) and a size change; nothing for a pattern view.
  virtual void ApplyBestFit();
  virtual Integer CalculateDefaultCellHeight(TqvCanvas* ACanvas, TFont* AFont);
  virtual TOwned<TqvCustomEditStyle> CreateEditStyle();
  // Caption and width unassigned.
  virtual void RestoreDefaults();

  // -- Identity
  TqvCustomGridTableView* GetGridView() const { return FGridView; }
  TqvCustomGridTableController* GetController() const;
  TqvCustomDataController* GetDataController() const;
  TqvGridItemDataBinding* GetDataBinding() const { return FDataBinding.get(); }
  Integer GetIndex() const { return FIndex; }
  // Moves the item in its view.
  void SetIndex(Integer AValue);
  Integer GetVisibleIndex() const { return FVisibleIndex; }
  Integer GetID() const { return FID; }
  // Set by the view: its own list positions and ID.
  void SetListPlace(Integer AIndex, Integer AVisibleIndex) { FIndex = AIndex, FVisibleIndex = AVisibleIndex; }
  void SetVisibleIndex(Integer AValue) { FVisibleIndex = AValue; }
  void SetID(Integer AValue) { FID = AValue; }
  // The item or its view is being read from a stream.
  bool IsLoading() const;
  bool IsDestroying() const;

  // -- Caption, visibility, alignment
  String GetCaption();
  void SetCaption(const String& AValue);
  bool IsCaptionAssigned() const { return FCaptionAssigned; }
  // Written only when assigned and different from the default caption.
  bool IsCaptionStored();
  // "IsCaptionAssigned" is stored only for an assigned empty caption, so that an empty caption
  // survives loading; a reader gives it back through SetCaptionAssigned.
  bool IsCaptionAssignedStored() { return FCaptionAssigned && FCaption.empty(); }
  void SetCaptionAssigned(bool AValue) { FCaptionAssigned = AValue; }
  String GetFilterCaption() { return GetCaption(); }
  void SetVisible(bool AValue);
  TAlignment GetHeaderAlignmentHorz() const { return FHeaderAlignmentHorzAssigned ? FHeaderAlignmentHorz : taLeftJustify; }
  void SetHeaderAlignmentHorz(TAlignment AValue);
  bool IsHeaderAlignmentHorzStored() const { return FHeaderAlignmentHorzAssigned && FHeaderAlignmentHorz != taLeftJustify; }
  TqvAlignmentVert GetHeaderAlignmentVert() const { return FHeaderAlignmentVertAssigned ? FHeaderAlignmentVert : vaTop; }
  void SetHeaderAlignmentVert(TqvAlignmentVert AValue);
  bool IsHeaderAlignmentVertStored() const { return FHeaderAlignmentVertAssigned && FHeaderAlignmentVert != vaTop; }

  // -- Widths
  // The assigned width or the default width.
  Integer GetWidth();
  // Raised to the effective minimum; stored, assigned, a size change.
  void SetWidth(Integer AValue);
  bool IsWidthAssigned() const { return FWidthAssigned; }
  // The minimum when the item can be sized, else the current width.
  Integer GetMinWidth();
  // Negative becomes 0.
  void SetMinWidth(Integer AValue);
  // The minimum width when the item can be sized, else 0.
  Integer GetEffectiveMinWidth();
  // AWidth raised to the effective minimum.
  Integer CheckWidthValue(Integer AWidth);

  // -- Editor properties
  TqvCustomEditPropertiesClass GetPropertiesClass() const { return FPropertiesClass; }
  // Recreates the own properties from the class (nullptr: none).
  void SetPropertiesClass(TqvCustomEditPropertiesClass AValue);
  // The registered class name of the own properties ("" for none).
  String GetPropertiesClassName() const;
  // An unknown name raises EPropertyConvertError and keeps the properties.
  void SetPropertiesClassName(const String& AValue);
  TqvCustomEditProperties* GetOwnProperties() const { return FProperties.get(); }
  // Copied into the existing own properties.
  void SetOwnProperties(TqvCustomEditProperties* AValue);
  TqvEditRepositoryItem* GetRepositoryItem() const { return FRepositoryItem; }
  void SetRepositoryItem(TqvEditRepositoryItem* AValue);
  // The properties the cells use, without the default values provider installed.
  TqvCustomEditProperties* GetActualProperties() const { return FActualProperties; }
  // The actual properties, ready (provider installed).
  TqvCustomEditProperties* GetProperties();
  // What DoGetProperties answers for ARecord, ready.
  TqvCustomEditProperties* GetPropertiesForRecord(TqvCustomGridRecord* ARecord);
  // The shared style of the item's cells, made on first use.
  TqvCustomEditStyle* GetEditStyle();

  // -- Data cells
  // The live data cells of the item; they are told when the item goes.
  void AddCell(TqvGridTableDataCellViewInfo* ACell) { FCells.push_back(ACell); }
  void RemoveCell(TqvGridTableDataCellViewInfo* ACell);
  Integer GetCellCount() const { return static_cast<Integer>(FCells.size()); }
  // During a layout one editor view data serves every cell of the item.
  void BeginCellViewDataCaching();
  void EndCellViewDataCaching();
  // The shared view data for AProperties while caching; nullptr otherwise and for per-record
  // properties (OnGetProperties): the cell then makes its own.
  TqvCustomEditViewData* GetCachedCellViewData(TqvCustomEditProperties* AProperties);

  // -- State through the controllers
  bool GetFocused();
  // True: the controller's focused item; False (only when focused): the next focusable item of
  // the record, or none.
  void SetFocused(bool AValue);
  bool IsFirst();
  bool IsLast();
  bool GetFiltered() const;
  void SetFiltered(bool AValue);
  TqvDataSortOrder GetSortOrder() const;
  void SetSortOrder(TqvDataSortOrder AValue);
  Integer GetSortIndex() const;
  void SetSortIndex(Integer AValue);
  Integer GetGroupIndex() const;
  void SetGroupIndex(Integer AValue);
  // Visibility remembered when the item was grouped (columns show again after ungrouping).
  bool GetWasVisibleBeforeGrouping() const { return FWasVisibleBeforeGrouping; }
  // The cell editor of the focused record edits this item.
  bool GetEditing() const;
  // True opens the editor (when the item and OnEditing allow it); False closes it unaccepted.
  void SetEditing(bool AValue);
  // The editor's state kept between its activations for this item.
  TqvCustomEditData*& GetEditDataRef() { return FEditData; }

  // -- Parts
  TqvCustomGridTableItemOptions* GetOptions() const { return FOptions.get(); }
  void SetOptions(TqvCustomGridTableItemOptions* AValue) { FOptions->Assign(AValue); }
  TqvCustomGridTableItemStyles* GetStyles() const { return FStyles.get(); }
  void SetStyles(TqvCustomGridTableItemStyles* AValue) { FStyles->Assign(AValue); }

  TqvGridTableDataCellCustomDrawEvent OnCustomDrawCell;
  TqvGridGetDisplayTextEvent OnGetDisplayText;
  TqvGridGetFilterDisplayTextEvent OnGetFilterDisplayText;
  TqvGridGetFilterValuesEvent OnGetFilterValues;
  // Changing it through SetOnGetProperties lays the view out again.
  TqvGridGetPropertiesEvent OnGetProperties;
  void SetOnGetProperties(TqvGridGetPropertiesEvent AValue);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void UpdateActualProperties();
  void ReleaseDefaultRepositoryItem();
  void RecreateOwnProperties();
  // The pooled cell editor of AProperties goes before they do.
  void ReleaseEditorOf(TqvCustomEditProperties* AProperties);
  Integer MeasureRecordWidth(TqvCustomEditViewData* AViewData, TqvCustomGridRecord* ARecord, TqvCanvas* ACanvas);

  TqvCustomGridTableView* FGridView = nullptr;
  Integer FIndex = -1;
  Integer FVisibleIndex = -1;
  Integer FID = -1;
  String FCaption;
  bool FCaptionAssigned = false;
  bool FVisible = true;
  Integer FMinWidth = DefaultMinWidth;
  Integer FWidth = 0;
  bool FWidthAssigned = false;
  TAlignment FHeaderAlignmentHorz = taLeftJustify;
  bool FHeaderAlignmentHorzAssigned = false;
  TqvAlignmentVert FHeaderAlignmentVert = vaTop;
  bool FHeaderAlignmentVertAssigned = false;
  bool FWasVisibleBeforeGrouping = true;
  TOwned<TqvGridItemDataBinding> FDataBinding;
  TOwned<TqvCustomGridTableItemOptions> FOptions;
  TOwned<TqvCustomGridTableItemStyles> FStyles;
  TqvCustomEditPropertiesClass FPropertiesClass = nullptr;
  TOwned<TqvCustomEditProperties> FProperties;
  TqvEditRepositoryItem* FRepositoryItem = nullptr;
  TqvEditRepositoryItem* FDefaultRepositoryItem = nullptr;
  TqvCustomEditProperties* FActualProperties = nullptr;
  TOwned<TqvCustomEditStyle> FEditStyle;
  TqvCustomEditData* FEditData = nullptr;
  std::vector<TqvGridTableDataCellViewInfo*> FCells;
  bool FCachingCellViewData = false;
  TOwned<TqvCustomEditViewData> FCachedCellViewData;
};

using TqvCustomGridTableItemClass = const TComponent::MetaType*;

// ---------------------------------------------------------------------------------------------
// Table options, content styles and the content bitmap. Setters clamp at their lower bound and
// never fail.

enum TqvGridTableFilterVisible { fvNever, fvNonEmpty, fvAlways };

class TqvCustomGridTableFiltering : public TqvCustomGridOptions {
  QJ_CLASS(TqvCustomGridTableFiltering, TqvCustomGridOptions)
 public:
  using TqvCustomGridOptions::TqvCustomGridOptions;
  void Assign(TPersistent* Source) override;

  bool GetCustomizeDialog() const { return FCustomizeDialog; }
  void SetCustomizeDialog(bool AValue);
  Integer GetDropDownWidth() const { return FDropDownWidth; }
  void SetDropDownWidth(Integer AValue) { FDropDownWidth = std::max<Integer>(0, AValue); }
  Integer GetMaxDropDownCount() const { return FMaxDropDownCount; }
  void SetMaxDropDownCount(Integer AValue) { FMaxDropDownCount = std::max<Integer>(0, AValue); }
  TqvGridTableFilterVisible GetVisible() const { return FVisible; }
  void SetVisible(TqvGridTableFilterVisible AValue);

  // The rows a column's filter drop-down shows for ACount values.
  Integer GetDropDownCount(Integer ACount) const;
  // The data controller's filter becomes active.
  void ActivateFilter();
  // The filter builder for nil or when the filter is too complex for one item; else the
  // custom filter dialog for AItem, which activates the filter when confirmed.
  void RunCustomizeDialog(TqvCustomGridTableItem* AItem);
  TqvCustomGridTableView* GetGridView() const;

 private:
  bool FCustomizeDialog = true;
  Integer FDropDownWidth = 0;
  Integer FMaxDropDownCount = 15;
  TqvGridTableFilterVisible FVisible = fvNonEmpty;
};

enum TqvGridDragFocusing { dfNone, dfDragOver, dfDragDrop };

class TqvCustomGridTableOptionsBehavior : public TqvCustomGridOptions {
  QJ_CLASS(TqvCustomGridTableOptionsBehavior, TqvCustomGridOptions)
 public:
  using TqvCustomGridOptions::TqvCustomGridOptions;
  void Assign(TPersistent* Source) override;
  void Notification(TComponent* AComponent, TOperation AOperation) override;

  bool AlwaysShowEditor = false;
  bool CellHints = false;
  TqvGridDragFocusing DragFocusing = dfNone;
  bool DragHighlighting = true;
  bool DragOpening = true;
  bool DragScrolling = true;
  bool FocusCellOnCycle = false;
  bool FocusFirstCellOnNewRecord = false;
  bool GoToNextCellOnEnter = false;
  bool ImmediateEditor = true;
  TqvCustomGridTableItem* IncSearchItem = nullptr;
  bool NavigatorHints = false;
  bool PullFocusing = false;

  Integer GetBestFitMaxRecordCount() const { return FBestFitMaxRecordCount; }
  void SetBestFitMaxRecordCount(Integer AValue) { FBestFitMaxRecordCount = std::max<Integer>(0, AValue); }
  bool GetFocusCellOnTab() const { return FFocusCellOnTab; }
  // The site takes the Tab key or gives it up.
  void SetFocusCellOnTab(bool AValue);
  bool GetIncSearch() const { return FIncSearch; }
  // Off: a running incremental search ends first.
  void SetIncSearch(bool AValue);

 private:
  Integer FBestFitMaxRecordCount = 0;
  bool FFocusCellOnTab = false;
  bool FIncSearch = false;
};

class TqvCustomGridTableOptionsCustomize : public TqvCustomGridOptions {
  QJ_CLASS(TqvCustomGridTableOptionsCustomize, TqvCustomGridOptions)
 public:
  using TqvCustomGridOptions::TqvCustomGridOptions;
  void Assign(TPersistent* Source) override;

  bool ItemGrouping = true;
  bool ItemMoving = true;
  bool ItemSorting = true;
};

class TqvCustomGridTableOptionsData : public TqvCustomGridOptions {
  QJ_CLASS(TqvCustomGridTableOptionsData, TqvCustomGridOptions)
 public:
  using TqvCustomGridOptions::TqvCustomGridOptions;
  void Assign(TPersistent* Source) override;

  bool Appending = false;
  bool CancelOnExit = true;
  bool DeletingConfirmation = true;

  bool GetDeleting() const { return FDeleting; }
  // The navigators refresh.
  void SetDeleting(bool AValue);
  bool GetEditing() const { return FEditing; }
  // Off: in-place editing ends; the navigators refresh.
  void SetEditing(bool AValue);
  bool GetInserting() const { return FInserting; }
  void SetInserting(bool AValue);

 private:
  void SetNavigatorFlag(bool& AField, bool AValue);

  bool FDeleting = true;
  bool FEditing = true;
  bool FInserting = true;
};

class TqvCustomGridTableOptionsSelection : public TqvCustomGridOptionsSelection {
  QJ_CLASS(TqvCustomGridTableOptionsSelection, TqvCustomGridOptionsSelection)
 public:
  using TqvCustomGridOptionsSelection::TqvCustomGridOptionsSelection;
  void Assign(TPersistent* Source) override;

  bool UnselectFocusedRecordOnExit = true;

  bool GetCellSelect() const { return FCellSelect; }
  // On: the first focusable item of the focused record is focused; off: no item is.
  void SetCellSelect(bool AValue);
  bool GetHideFocusRect() const { return FHideFocusRect; }
  void SetHideFocusRect(bool AValue) { SetFlag(FHideFocusRect, AValue); }
  bool GetHideSelection() const { return FHideSelection; }
  void SetHideSelection(bool AValue) { SetFlag(FHideSelection, AValue); }
  bool GetInvertSelect() const { return FInvertSelect; }
  void SetInvertSelect(bool AValue) { SetFlag(FInvertSelect, AValue); }
  // Kept by the data controller.
  bool GetMultiSelect() const;
  void SetMultiSelect(bool AValue);

 private:
  void SetFlag(bool& AField, bool AValue);

  bool FCellSelect = true;
  bool FHideFocusRect = true;
  bool FHideSelection = false;
  bool FInvertSelect = true;
};

enum TqvGridShowEditButtons { gsebNever, gsebForFocusedRecord, gsebAlways };

class TqvCustomGridTableOptionsView : public TqvCustomGridOptionsView {
  QJ_CLASS(TqvCustomGridTableOptionsView, TqvCustomGridOptionsView)
 public:
  using TqvCustomGridOptionsView::TqvCustomGridOptionsView;
  void Assign(TPersistent* Source) override;

  bool GetCellAutoHeight() const { return FCellAutoHeight; }
  void SetCellAutoHeight(bool AValue);
  bool GetCellEndEllipsis() const { return FCellEndEllipsis; }
  void SetCellEndEllipsis(bool AValue);
  Integer GetCellTextMaxLineCount() const { return FCellTextMaxLineCount; }
  void SetCellTextMaxLineCount(Integer AValue);
  bool GetItemCaptionAutoHeight() const { return FItemCaptionAutoHeight; }
  void SetItemCaptionAutoHeight(bool AValue);
  bool GetItemCaptionEndEllipsis() const { return FItemCaptionEndEllipsis; }
  void SetItemCaptionEndEllipsis(bool AValue);
  bool GetNavigator() const { return FNavigator; }
  void SetNavigator(bool AValue);
  Integer GetNavigatorOffset() const { return FNavigatorOffset; }
  void SetNavigatorOffset(Integer AValue);
  TqvGridShowEditButtons GetShowEditButtons() const { return FShowEditButtons; }
  void SetShowEditButtons(TqvGridShowEditButtons AValue);

 protected:
  // A size change here.
  virtual void ItemCaptionAutoHeightChanged();
  void SizeChanged();

 private:
  bool FCellAutoHeight = false;
  bool FCellEndEllipsis = false;
  Integer FCellTextMaxLineCount = 0;
  bool FItemCaptionAutoHeight = false;
  bool FItemCaptionEndEllipsis = false;
  bool FNavigator = false;
  Integer FNavigatorOffset = 50;
  TqvGridShowEditButtons FShowEditButtons = gsebNever;
};

// The pair a data cell's styles are resolved for.
class TqvGridDataCellPos : public TObject {
  QJ_CLASS(TqvGridDataCellPos, TObject)
 public:
  TqvGridDataCellPos(TqvCustomGridRecord* ARecord, TqvCustomGridTableItem* AItem) : Record(ARecord), Item(AItem) {}
  TqvCustomGridRecord* Record;
  TqvCustomGridTableItem* Item;
};

// Content (1), ContentEven (2), ContentOdd (3), Inactive (4), IncSearch (5), Selection (6) and
// OnGetContentStyle.
class TqvCustomGridTableViewStyles : public TqvCustomGridViewStyles {
  QJ_CLASS(TqvCustomGridTableViewStyles, TqvCustomGridViewStyles)
 public:
  static constexpr Integer vsContent = 1, vsContentEven = 2, vsContentOdd = 3, vsInactive = 4, vsIncSearch = 5,
                           vsSelection = 6;

  using TqvCustomGridViewStyles::TqvCustomGridViewStyles;
  void Assign(TPersistent* Source) override;
  // AData: nullptr, a record, or a TqvGridDataCellPos.
  void GetDefaultViewParams(Integer Index, TObject* AData, TqvViewParams& AParams) override;

  // In slot order.
  // OnGetContentStyle first; then ContentEven or ContentOdd by the record's position when that
  // style is assigned; else Content.
  virtual void GetViewContentParams(TqvCustomGridRecord* ARecord, TqvCustomGridTableItem* AItem, TqvViewParams& AParams);
  // The item's own content, or the record's without an item.
  virtual void GetContentParams(TqvCustomGridRecord* ARecord, TqvCustomGridTableItem* AItem, TqvViewParams& AParams);
  // Selection (active) or Inactive for a selected cell; else the content.
  virtual void GetDataCellParams(TqvCustomGridRecord* ARecord, TqvCustomGridTableItem* AItem,
                                 TqvCustomGridCellViewInfo* ACellViewInfo, bool AUseCellViewInfo,
                                 TqvViewParams& AParams);
  virtual void GetRecordContentParams(TqvCustomGridRecord* ARecord, TqvCustomGridTableItem* AItem, TqvViewParams& AParams);

  TqvCustomGridTableView* GetTableView() const;
  TqvStyle* GetContent() const { return GetValue(vsContent); }
  void SetContent(TqvStyle* AValue) { SetValue(vsContent, AValue); }
  TqvStyle* GetContentEven() const { return GetValue(vsContentEven); }
  void SetContentEven(TqvStyle* AValue) { SetValue(vsContentEven, AValue); }
  TqvStyle* GetContentOdd() const { return GetValue(vsContentOdd); }
  void SetContentOdd(TqvStyle* AValue) { SetValue(vsContentOdd, AValue); }
  TqvStyle* GetInactive() const { return GetValue(vsInactive); }
  void SetInactive(TqvStyle* AValue) { SetValue(vsInactive, AValue); }
  TqvStyle* GetIncSearch() const { return GetValue(vsIncSearch); }
  void SetIncSearch(TqvStyle* AValue) { SetValue(vsIncSearch, AValue); }
  TqvStyle* GetSelection() const { return GetValue(vsSelection); }
  void SetSelection(TqvStyle* AValue) { SetValue(vsSelection, AValue); }

  TqvGridGetCellStyleEvent OnGetContentStyle;
};

// Background (0) and Content (1, defaulting to the Content style's bitmap).
class TqvCustomGridTableBackgroundBitmaps : public TqvCustomGridBackgroundBitmaps {
  QJ_CLASS(TqvCustomGridTableBackgroundBitmaps, TqvCustomGridBackgroundBitmaps)
 public:
  static constexpr Integer bbContent = 1;

  using TqvCustomGridBackgroundBitmaps::TqvCustomGridBackgroundBitmaps;
  void Assign(TPersistent* Source) override;
  Integer GetBitmapStyleIndex(Integer AIndex) const override;
  TBitmap* GetContent() { return GetValue(bbContent); }
  void SetContent(TBitmap* AValue) { SetValue(bbContent, AValue); }
};

// ---------------------------------------------------------------------------------------------
// Table controller: focus, navigation, scrolling

// Opens one live editor over the focused cell of the item being edited, taken from a pool of
// hidden editors (one per editor properties object), routes its keys and events, writes its
// value into the data controller and hides it again. The editor is parked out of sight (it
// keeps the focus and its value) while its cell is scrolled out of view, until it takes the
// keyboard again or a key is typed into it.
//
// A value the editor or OnValidate refuses raises from the commit that tried it (a key, a
// click, a focus change) and leaves the editor open with the user's text; nothing is written.
class TqvGridEditingController : public TObject {
 public:
  using MetaType = TMetaClassFor<TqvGridEditingController, TqvCustomGridTableController*>;
  QJ_CLASS(TqvGridEditingController, TObject)

 public:
  explicit TqvGridEditingController(TqvCustomGridTableController* AController);
  // The start timer and every pooled editor go.
  ~TqvGridEditingController() override;

  // In slot order.
  // The editor is parked when its cell was not laid out again or is partly hidden.
  virtual void AfterLayoutOrScroll();
  virtual void BeforeLayoutOrScroll() { FPlaced = false; }
  // Not editing, or the editor does not hold the input focus or is being hidden.
  virtual bool CanRemoveEditFocus();
  // Always without AlwaysShowEditor; with it only while the grid keeps the input focus.
  virtual bool CanHideEditOnExit();
  // Whether a new focused record hides the editor with acceptance.
  virtual bool IsRecreateOnRecordChange();
  // Handlers saved and installed, the editor placed, loaded and announced (OnInitEdit).
  virtual void InitEdit();
  // True when an editor for AItem is ready over its cell.
  virtual bool PrepareEdit(TqvCustomGridTableItem* AItem, bool AIsMouseEvent);
  // Keys the editor does not use that belong to the controller.
  virtual void EditAfterKeyDown(TObject* Sender, Word& AKey, TShiftState AShift);
  virtual void EditChanged(TObject* Sender);
  // Whether the record may start its edit for the item.
  virtual void EditEditing(TObject* Sender, bool& AAllow);
  // Leaving the editor commits it (a new record left untouched is not taken over); a refused
  // value gives the focus back to the editor and raises.
  virtual void EditExit(TObject* Sender);
  // The view shows the change, and the grid notes whether it still holds the keyboard.
  virtual void EditFocusChanged(TObject* Sender);
  // Enter commits, Esc restores (and, unmodified, lets the record's edit be cancelled), Ctrl+Delete
  // deletes records.
  virtual void EditKeyDown(TObject* Sender, Word& AKey, TShiftState AShift);
  virtual void EditPostValue(TObject* Sender);
  virtual void EditValueChanged(TObject* Sender);
  // The keyboard went to AControl of the form: an editor parked out of sight that takes it (as
  // a refused value keeps it) comes into view over its cell.
  virtual void FocusedControlChanged(TWinControl* AControl);
  // With AAccept the editor must validate (else a silent abort keeps it open) and its value is
  // written; then it leaves its cell.
  virtual void HideEdit(bool AAccept);
  // The editor of AProperties goes (the properties are going away).
  virtual void RemoveEdit(TqvCustomEditProperties* AProperties);

  TqvCustomGridTableController* GetController() const { return FController; }
  TqvCustomGridTableView* GetGridView() const;
  TqvCustomGridTableItem* GetEditingItem() const { return FEditingItem; }
  // Not re-entered; a different item must allow editing and OnEditing must allow it, then it
  // is focused, the old editor hidden without accepting and the new one shown.
  void SetEditingItem(TqvCustomGridTableItem* AValue);
  bool IsEditing() const { return FEditingItem != nullptr; }
  TqvCustomEdit* GetEdit() const { return FEdit; }
  // AItem nullptr: the focused item.
  void ShowEdit(TqvCustomGridTableItem* AItem = nullptr);
  // The typed key becomes the first input.
  void ShowEditByKey(char AKey, TqvCustomGridTableItem* AItem = nullptr);
  // The click at X, Y (site coordinates) is replayed into the editor.
  void ShowEditByMouse(TShiftState AShift, Integer X, Integer Y, TqvCustomGridTableItem* AItem = nullptr);
  // The focused record's value of the item into the open editor, all its text selected.
  void UpdateEditValue();
  // A modified editor validates (raising on a refused value) and its value is written into
  // the data controller, only while the record it was opened on is still the focused one.
  void UpdateValue();
  // The view's focused record changed: the editor closes (accepted when
  // IsRecreateOnRecordChange) or loads the new record's value.
  void FocusedRecordChanged();
  void PlaceEdit();
  // The editor over its cell's bounds, with the cell's look.
  void UpdateEditPosition();
  bool IsEditPositionUpdatePending() const { return FEditPositionUpdatePending; }
  // The item's editor opens after the platform's double-click time.
  void StartEditAfterDelay(TqvCustomGridTableItem* AItem);
  void StopEditTimer();
  bool IsEditTimerRunning() const;
  bool IsErrorOnExit() const { return FErrorOnExit; }
  bool IsHiding() const { return FHiding; }
  bool IsPreparing() const { return FPreparing; }
  bool IsSettingItem() const { return FSettingItem; }
  const TqvInplaceEditList& GetEditList() const { return *FEditList; }

 private:
  void InstallHandlers();
  void UninstallHandlers();
  void HandFocusBack();
  void ParkEdit();
  void Activate(TqvCustomGridTableItem* AItem, const std::function<void(TqvCustomEditData*&)>& AActivation,
                bool AIsMouseEvent);
  TqvCustomEditProperties* EditingProperties() const;

  TqvCustomGridTableController* FController;
  std::unique_ptr<TqvInplaceEditList> FEditList;
  TqvCustomGridTableItem* FEditingItem = nullptr;
  TqvCustomEdit* FEdit = nullptr;
  TqvCustomEditProperties* FEditProperties = nullptr;
  // The data controller's record the editor was opened on.
  Integer FEditRecordIndex = -1;
  bool FSettingItem = false;
  bool FPreparing = false;
  bool FHiding = false;
  bool FPlaced = false;
  bool FEditPositionUpdatePending = false;
  bool FInitiating = false;
  bool FErrorOnExit = false;
  TNotifyEvent FSavedOnChange;
  TNotifyEvent FSavedOnEditValueChanged;
  TOwned<TTimer> FEditStartTimer;
  TqvCustomGridTableItem* FEditStartItem = nullptr;
};

using TqvGridEditingControllerClass = const TqvGridEditingController::MetaType*;

// What a move of the focus to another record came to. A move may run code (posting, events)
// that frees the view: callers stop at frrViewFreed and touch nothing of the view.
enum TqvFocusRecordResult { frrNotMoved, frrMoved, frrViewFreed };

// What the table controller hears around a paint of its view and a scroll of its records: the
// painter (through the grid controller's paint protocol), the layout object and the cell editor
// call these, nobody else.
class IqvGridTablePaintOffsetHooks : public virtual IInterface {
 public:
  // A pending placement of the editor first.
  virtual void BeforePaint() = 0;
  // Then the editor check asked for.
  virtual void AfterPaint() = 0;
  // The editor counts as not placed.
  virtual void BeforeOffset() = 0;
  // The editor follows its cell (or is parked) and the site's scroll bars the new offset.
  virtual void AfterOffset() = 0;
  // The editor opens or closes: the editor check asked for after the next paint is dropped.
  virtual void CancelCheckEditAfterPaint() = 0;
};

// Shift, Alt and Ctrl of a shift state: the keys the table controller's rules look at.
inline TShiftState ShiftKeysOf(TShiftState AShift) { return AShift & (ssShift | ssAlt | ssCtrl); }

// The table controller's incremental search (qvGridCustomTableViewIncSearch.cpp). The search
// itself is the data controller's; this picks the item it works on and turns keys into texts.
class TqvGridIncSearcher {
 public:
  explicit TqvGridIncSearcher(TqvCustomGridTableController* AController) : FController(AController) {}

  // The focused item with CellSelect, else OptionsBehavior.IncSearchItem, else the first
  // visible item; nullptr without visible items.
  TqvCustomGridTableItem* GetDefaultItem() const;
  // The item a running search works on; nullptr while none runs.
  TqvCustomGridTableItem* GetItem() const;
  String GetText() const;
  // Nothing when unchanged or no item can be searched; empty ends the search; else the text is
  // looked for from the focused record on.
  void SetText(const String& AValue);
  bool IsSearching() const;
  void Cancel();
  // Backspace shortens the text, Esc ends the search, Ctrl+Up and Ctrl+Down find the previous
  // and next match; those keys are cleared.
  void ProcessKey(Word& AKey, TShiftState AShift);
  // Backspace or a typed character while the controller's search item can be searched and no
  // record is edited: a character extends the text. True when the search took the key.
  bool TypeKey(char AKey);

 private:
  TqvCustomGridTableController* FController;
};

// The table controller's scrolling while something is dragged
// (qvGridCustomTableViewDragScroll.cpp): the drag-scroll timer of a drag near the records' edge
// or along the header, and pull focusing, whose timer walks the focus while the mouse is held
// beyond the records.
class TqvGridDragScroller {
 public:
  // ATick scrolls a step in the direction (the controller's ScrollForDrag).
  TqvGridDragScroller(TqvCustomGridTableController* AController, std::function<void(TqvScrollDirection)> ATick)
      : FController(AController), FTick(std::move(ATick)) {}

  // Every drag scroll runs on one timer: a new direction or interval starts it anew (the same
  // ones leave it ticking); sdNone stops it.
  void Start(TqvScrollDirection ADirection, Cardinal AInterval);
  void Stop();
  // The one drag-scroll timer runs (for a record drag or a drag of the site).
  bool IsScrolling() const;
  // Where the running drag scroll goes; sdNone while none runs.
  TqvScrollDirection GetDirection() const { return FDirection; }
  // Up (left) over the top record, down (right) over the last fully visible one; else sdNone.
  TqvScrollDirection GetRecordsEdgeDirection(Integer X, Integer Y) const;

  // A press on a record starts pulling; a release or cancel mode ends it.
  void StartPulling() { FPulling = true; }
  void StopPulling();
  bool IsPulling() const { return FPulling; }
  // The focus walks a record that way every 10 ms, the site repainting at once.
  void StartSelectionScroll(bool AForward);
  void StopSelectionScroll();
  bool IsSelectionScrolling() const;
  // False inside the records area; else whether the point lies after it.
  bool IsBeyondRecords(Integer X, Integer Y, bool& AForward) const;

 private:
  void SelectionScrollStep();

  TqvCustomGridTableController* FController;
  std::function<void(TqvScrollDirection)> FTick;
  TqvScrollDirection FDirection = sdNone;
  TOwned<TTimer> FTimer;
  bool FPulling = false;
  bool FSelectionScrollForward = true;
  TOwned<TTimer> FSelectionScrollTimer;
};

// The table controller's multi-selection (qvGridCustomTableViewMultiSelect.cpp). The selection
// and its anchor are the data controller's; this follows keys and clicks, keeps a click's change
// until the release and swallows the key press after Ctrl+Space. It asks the controller's slots
// (IsMultiSelectActive, IsMultiSelectKey), so that a descendant's answers hold.
class TqvGridMultiSelector {
 public:
  explicit TqvGridMultiSelector(TqvCustomGridTableController* AController) : FController(AController) {}

  // MultiSelect is on and, with AFocusedViewOnly, the view is the grid's focused view.
  bool IsActive(bool AFocusedViewOnly) const;
  // Space and the page keys, or any key that moved the focus.
  static bool IsSelectKey(Word AKey, bool AFocusedRecordChanged);
  // Active for the focused view, and a key that selects.
  bool CanSelectByKey(Word AKey, TShiftState AShift, bool AFocusedRecordChanged) const;
  // A click on the focused record, on a part that acts on the record.
  bool CanSelectByMouse(TqvCustomGridHitTest* AHitTest) const;
  // Ctrl+Space toggles the focused record, Shift selects from the anchor, Ctrl alone moves the
  // anchor, anything else selects only the focused record. AKey is 0 when an earlier handler
  // used the key.
  void SelectByKey(Word AKey, TShiftState AShift);
  // Ctrl toggles, Shift selects from the anchor, a plain click selects only the record; a click
  // on a selected record (not a double click) waits for the release.
  void MouseDown(TqvGridRecordHitTest* AHitTest, TShiftState AShift);
  // The change a click waits for, when released on the record clicked.
  void MouseUp(TqvGridRecordHitTest* AHitTest, TShiftState AShift);
  // The postponed selection change of a click on a selected record is dropped.
  void ResetPostponedSelection() { FPostponedSelection = false; }
  bool IsSelectionPostponed() const { return FPostponedSelection; }
  // True once after Ctrl+Space toggled a record: the key press that follows is swallowed.
  bool TakeCtrlSpaceHandled();
  // The selection follows only the focused record.
  void SelectFocusedRecordOnly();
  // While multi-select is active: the anchor moves to the focused row, the only one selected.
  void SelectFocusedFromAnchor();
  // Every selected record repaints, then the focused one.
  void InvalidateSelection();
  // With UnselectFocusedRecordOnExit the record at ARowIndex, when it is the only one selected,
  // is unselected as the focus leaves the view.
  void UnselectOnExit(Integer ARowIndex);

 private:
  void ToggleFocusedRecordSelection();
  void Postpone(Integer ARowIndex);

  TqvCustomGridTableController* FController;
  bool FCtrlSpaceHandled = false;
  bool FPostponedSelection = false;
  // The row whose click waits for the release.
  Integer FPostponedRowIndex = -1;
};

// Keeps the focused item and the top record index; the focused record and the selection are
// the data controller's. Public operations take row indexes, never record objects kept across
// a change.
class TqvCustomGridTableController : public TqvCustomGridController, public IqvGridTablePaintOffsetHooks {
  QJ_CLASS(TqvCustomGridTableController, TqvCustomGridController)
 public:
  // A record dragged over the edge records scrolls the view this often (ms).
  static constexpr Cardinal RecordDragScrollInterval = 20;

  explicit TqvCustomGridTableController(TqvCustomGridView* AGridView);
  ~TqvCustomGridTableController() override;
  // The editing controller of GetEditingControllerClass.
  void AfterConstruction() override;

  // Overrides of the view hooks.
  void DetailFocused(TqvCustomGridView* ADetailView) override;
  // Nothing while the cell editor keeps the input focus; else the focused record repaints and
  // the editor is checked after the next paint.
  void FocusGained() override;
  void FocusLost() override;
  // Not while an open editor holds a value that does not validate.
  bool MayFocus() override;
  // The cell editor has the input focus.
  bool HasFocusedControls() override;
  // The editing controller hears where the keyboard went.
  void WndProc(TMessage& AMessage) override;
  // The editor is hidden with acceptance first.
  void BeginDragAndDrop() override;
  void EndDragAndDrop(bool AAccepted) override;
  void ControlFocusChanged() override;
  // The data controller's edit is cancelled when CanCancelOnExit, else it takes the editors'
  // values.
  void DoExit() override;
  // The editor is hidden (accepting unless the view is being destroyed); an editing data
  // controller posts (not while the view is being destroyed).
  void EndEditing() override;
  bool IsDataFullyVisible() override;

  // In slot order.
  virtual bool CanAppend();
  virtual bool CanDelete(bool ACheckOptions = true);
  virtual bool CanEdit();
  virtual bool CanHideHScrollBar();
  virtual bool CanInsert(bool ACheckOptions = true);
  // With automatic editors allowed and AlwaysShowEditor the focused item's editor opens.
  virtual void CheckEdit();
  // Not re-entered: AValue clamped to the rows and to GetMaxTopRecordIndex (in grid mode the
  // data controller's window moves first).
  virtual void CheckTopRecordIndex(Integer& AValue);
  // Not while loading or destroying: the new item is made visible, the focused record's cells
  // repaint, OnFocusedItemChanged fires.
  virtual void FocusedItemChanged(TqvCustomGridTableItem* APrevItem);
  virtual bool CanCancelOnExit();
  virtual TqvCustomGridRecord* GetFocusedRecord();
  virtual bool IsRecordsScrollHorizontal() = 0;
  virtual Integer GetMaxTopRecordIndex();
  virtual Integer GetScrollBarOffsetBegin();
  virtual Integer GetScrollBarOffsetEnd();
  virtual Integer GetScrollBarPos();
  virtual Integer GetScrollBarRecordCount();
  // How many records fill the view from AFromIndex in the direction.
  virtual Integer GetPageRecordCount(Integer AFromIndex, bool AForward);
  virtual void SetFocusedRecord(TqvCustomGridRecord* ARecord);
  virtual void SetScrollBarPos(Integer AValue);
  // MultiSelect is on and, with AFocusedViewOnly, the view is the grid's focused view.
  virtual bool IsMultiSelectActive(bool AFocusedViewOnly) { return FMultiSelector.IsActive(AFocusedViewOnly); }
  virtual void InvalidateFocusedRecord();
  virtual void FocusNextPage(bool ASelect);
  virtual void FocusPrevPage(bool ASelect);
  virtual void ScrollPage(bool AForward);
  virtual void ScrollRecords(bool AForward, Integer ACount);
  virtual void ScrollPageDown();
  virtual void ScrollPageUp();
  // The bar that carries the records: a line scrolls ALineRecords records, a page a page; the
  // thumb's position applies in grid mode when it is released, otherwise while it moves.
  void ScrollRecordsBar(TScrollCode ACode, Integer APosition, Integer ALineRecords);
  // The next focusable visible item from AItemIndex; -1 when none.
  virtual Integer FindNextItem(Integer AItemIndex, bool AForward, bool ACycle, bool& AWrapped);
  // The top record index applied again through the checked setter.
  virtual void CheckCoordinates();
  // Appended at the end (AAtEnd) when the view may append, else inserted when it may insert;
  // a new record then focuses its first cell with FocusFirstCellOnNewRecord.
  virtual void CreateNewRecord(bool AAtEnd);
  virtual void MakeItemVisible(TqvCustomGridTableItem* AItem) = 0;
  virtual void MakeRecordVisible(Integer ARowIndex);

  // -- Records
  // The record at the focused row when it lies in the list, else nullptr.
  Integer GetFocusedRowIndex() const;
  // False when the record refuses the focus or the data controller refuses the move.
  bool SetFocusedRowIndex(Integer ARowIndex);
  bool FocusRecord(Integer ARowIndex, bool ASelect);
  TqvFocusRecordResult FocusNextRecord(Integer ARowIndex, bool AForward, bool ASelect, bool AGoIntoDetail, bool ACycle);
  TqvFocusRecordResult FocusNextRecordCore(Integer ARowIndex, bool AForward, bool AGoIntoDetail, bool ACycle);
  // The next focusable record index from ARowIndex (-1: from outside the list); -1 when none.
  Integer FindNextRecordIndex(Integer ARowIndex, bool AForward, bool ACycle, bool& AWrapped);
  TqvFocusRecordResult GoToFirst();
  TqvFocusRecordResult GoToLast(bool AGoIntoDetail = false);
  TqvFocusRecordResult GoToNext(bool AGoIntoDetail, bool ASelect);
  TqvFocusRecordResult GoToPrev(bool AGoIntoDetail, bool ASelect);
  bool IsFocusedRecordFirst();
  bool IsFocusedRecordLast();
  void MakeFocusedRecordVisible();
  // The records layout's InvalidateFocusStandIn, while the view holds the keyboard.
  void InvalidateFocusStandIn();
  Integer GetSelectedRecordCount() const;
  // nullptr when there is none.
  TqvCustomGridRecord* GetSelectedRecord(Integer AIndex);

  // -- Items
  TqvCustomGridTableItem* GetFocusedItem() const { return FFocusedItem; }
  // False for an item that cannot be focused.
  bool SetFocusedItem(TqvCustomGridTableItem* AItem);
  Integer GetFocusedItemIndex() const;
  // -1 clears; an index outside the visible items is ignored.
  void SetFocusedItemIndex(Integer AValue);
  bool FocusNextItem(Integer AItemIndex, bool AForward, bool ACycleToNextRecord, bool ACycleInRecord);
  bool FocusNextCell(bool AForward, bool ANoRecordChange = false);
  bool FocusFirstItem() { return FocusNextItem(-1, true, false, false); }
  void MakeFocusedItemVisible();
  TqvCustomGridTableItem* GetForcingWidthItem() const { return FForcingWidthItem; }
  void SetForcingWidthItem(TqvCustomGridTableItem* AValue) { FForcingWidthItem = AValue; }

  // -- Top record index
  Integer GetTopRecordIndex() const { return FTopRecordIndex; }
  // Checked (CheckTopRecordIndex), then applied.
  void SetTopRecordIndex(Integer AValue);
  // Starts, once and only in grid mode, the 1 ms timer after which the data controller's
  // buffer follows what the view shows.
  void PostGridModeBufferCountUpdate();
  bool IsGridModeBufferCountUpdatePending() const { return FGridModeBufferCountUpdateTimer != nullptr; }
  // What the timer runs.
  void GridModeBufferCountUpdate();

  TqvCustomGridTableView* GetGridView() const;
  TqvCustomDataController* GetDataController() const;
  TqvCustomGridTableViewData* GetViewData() const;
  TqvCustomGridTableViewInfo* GetViewInfo() const;

  // -- Keys, mouse, selection, record commands and standard drags
  // (qvGridCustomTableViewControllerInput.cpp). Every handler stops, with the key cleared, when an event
  // it fires frees the view.
  // A running search sees the key first; then the record and the controller's keys, then the
  // multi-selection follows the key; the site repaints at once when the key scrolled.
  void KeyDown(Word& AKey, TShiftState AShift) override;
  // The focused record's keys (not for the cell editor's Enter), then pages, Tab and Enter
  // between cells, Esc, Insert, Delete and Ctrl+A.
  void DoKeyDown(Word& AKey, TShiftState AShift) override;
  // Swallowed after Ctrl+Space; typed text searches the search item; else the record's.
  void KeyPress(char& AKey) override;
  // The editor's pending start goes, the cell under the mouse focuses its record, then the
  // multi-selection and pull focusing start.
  void MouseDown(TMouseButton AButton, TShiftState AShift, Integer X, Integer Y) override;
  // While pulling: the record under the mouse gets the focus, or beyond the records the focus
  // walks every 10 ms.
  void MouseMove(TShiftState AShift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton AButton, TShiftState AShift, Integer X, Integer Y) override;
  // Pulling and a postponed selection end.
  void DoCancelMode() override;
  // An edited record is posted when modified, else cancelled.
  void BeforeStartDrag() override;
  // Only from a record.
  bool CanStartAutoDrag(Integer X, Integer Y) override;
  // The drag cursor for one record or for many.
  void StartDrag(TDragObject*& ADragObject) override;
  // Scrolling, opening, highlighting and focusing under the drag, by OptionsBehavior.
  void DragOver(TObject* ASource, Integer X, Integer Y, TDragState AState, bool& AAccept) override;
  void DragDrop(TObject* ASource, Integer X, Integer Y) override;
  void EndDrag(TObject* ATarget, Integer X, Integer Y) override;

  // In slot order.
  // Keys an open cell editor passes on to the controller.
  virtual bool IsKeyForController(Word AKey, TShiftState AShift);
  // Space and the page keys, or any key that moved the focus.
  virtual bool IsMultiSelectKey(Word AKey, TShiftState, bool AFocusedRecordChanged) {
    return TqvGridMultiSelector::IsSelectKey(AKey, AFocusedRecordChanged);
  }
  // Every selected record repaints, then the focused one.
  virtual void InvalidateSelection() { FMultiSelector.InvalidateSelection(); }
  // The focused item with CellSelect, else OptionsBehavior.IncSearchItem, else the first
  // visible item; nullptr without visible items.
  virtual TqvCustomGridTableItem* GetIncSearchingItem() { return FIncSearcher.GetDefaultItem(); }
  virtual TqvGridEditingControllerClass GetEditingControllerClass() const;
  // The selection (or the focused record) is deleted after OptionsData.DeletingConfirmation
  // asked.
  virtual void DeleteSelection();
  // Up (left) over the top record, down (right) over the last fully visible one.
  virtual TqvScrollDirection GetDragScrollDirection(Integer X, Integer Y) {
    return FDragScroller.GetRecordsEdgeDirection(X, Y);
  }
  // An expand button opens its record; nullptr for anything else.
  virtual TOwned<TqvCustomGridDragOpenInfo> GetDragOpenInfo(TqvCustomGridHitTest* AHitTest);

  // The incremental search's (TqvGridIncSearcher).
  TqvCustomGridTableItem* IncSearchingItem() const { return FIncSearcher.GetItem(); }
  String GetIncSearchingText() const { return FIncSearcher.GetText(); }
  void SetIncSearchingText(const String& AValue) { FIncSearcher.SetText(AValue); }
  bool IsIncSearching() const { return FIncSearcher.IsSearching(); }
  void CancelIncSearching() { FIncSearcher.Cancel(); }
  // Drag scrolling and pull focusing.
  TqvGridDragScroller* GetDragScroller() { return &FDragScroller; }
  TqvGridMultiSelector* GetMultiSelector() { return &FMultiSelector; }
  // The record under a standard drag with DragHighlighting; nullptr when none.
  TqvCustomGridRecord* GetDragHighlightedRecord() const;
  // Set while the cell editor passes its Enter on: the record does not see the key.
  void SetEnterFromEditor(bool AValue) { FEnterFromEditor = AValue; }

  // -- Cell editing (qvGridCustomTableViewEditing.cpp)
  TqvGridEditingController* GetEditingController() const { return FEditingController.get(); }
  bool IsEditing() const { return FEditingController && FEditingController->IsEditing(); }
  // Off while the editing controller hands the focus back and while a cell handles a click.
  bool GetAllowCheckEdit() const { return FAllowCheckEdit; }
  void SetAllowCheckEdit(bool AValue) { FAllowCheckEdit = AValue; }

 protected:
  // IqvGridTablePaintOffsetHooks.
  void BeforePaint() override;
  void AfterPaint() override;
  void BeforeOffset() override;
  void AfterOffset() override;
  void CancelCheckEditAfterPaint() override { FCheckEditAfterPaint = false; }

  // In slot order, the hooks of the controller's own key and mouse handling. Their rules are
  // the helpers' (TqvGridMultiSelector, TqvGridIncSearcher, TqvGridDragScroller); a descendant
  // overrides them here.
  virtual bool CanMultiSelectByKey(Word AKey, TShiftState AShift, bool AFocusedRecordChanged) {
    return FMultiSelector.CanSelectByKey(AKey, AShift, AFocusedRecordChanged);
  }
  virtual bool CanMultiSelectByMouse(TqvCustomGridHitTest* AHitTest) {
    return FMultiSelector.CanSelectByMouse(AHitTest);
  }
  virtual void ResetPostponedSelection() { FMultiSelector.ResetPostponedSelection(); }
  virtual void MultiSelectByKey(Word AKey, TShiftState AShift) { FMultiSelector.SelectByKey(AKey, AShift); }
  virtual void MultiSelectMouseDown(TqvGridRecordHitTest* AHitTest, TShiftState AShift) {
    FMultiSelector.MouseDown(AHitTest, AShift);
  }
  virtual void MultiSelectMouseUp(TqvGridRecordHitTest* AHitTest, TShiftState AShift) {
    FMultiSelector.MouseUp(AHitTest, AShift);
  }
  // A running search sees the key before the controller.
  virtual void ProcessIncSearchKey(Word& AKey, TShiftState AShift) { FIncSearcher.ProcessKey(AKey, AShift); }
  // Where pulling beyond the records walks the focus.
  virtual bool GetSelectionScrollDirection(Integer X, Integer Y, bool& AForward) {
    return FDragScroller.IsBeyondRecords(X, Y, AForward);
  }

  // One tick of the drag scroll: the site scrolls a line that way and repaints at once.
  virtual void ScrollForDrag(TqvScrollDirection ADirection);

 private:
  void SetDragHighlightedRow(Integer ARowIndex, bool ANewItemRecord);
  // The record (or another view part) under the point takes the focus.
  void DragFocus(Integer X, Integer Y);
  void ToggleFocusedRecordSelection();
  void DeleteWithConfirmation(bool ASelection);

  using TIndexTest = std::function<bool(Integer)>;
  static Integer FindNextIndex(Integer AStart, Integer ACount, bool& AWrapped, const TIndexTest& ATest, bool ACycle,
                               bool AForward);
  void InternalSetTopRecordIndex(Integer AValue);
  // Runs AAction; a commit the open cell editor refuses (a value its validation or the value
  // type does not take) is shown to the user instead of leaving the operation: False then, and
  // the editor stays open with the user's text.
  bool CommitsEditor(const std::function<void()>& AAction);
  bool LeaveEditedRecord(Integer& ARowIndex, bool AForward, bool& AMovedByCancel);
  TqvFocusRecordResult FocusTargetRecord(Integer ARowIndex, bool AForward, bool AGoIntoDetail, bool ACycle);
  IqvGridDataControllerHooks* Hooks() const;

  TqvCustomGridTableItem* FFocusedItem = nullptr;
  TqvCustomGridTableItem* FForcingWidthItem = nullptr;
  Integer FTopRecordIndex = 0;
  bool FMakeVisibleOnFocus = true;
  bool FCheckingTopRecordIndex = false;
  TOwned<TTimer> FGridModeBufferCountUpdateTimer;
  TOwned<TqvGridEditingController> FEditingController;
  TqvGridIncSearcher FIncSearcher{this};
  bool FAllowCheckEdit = true;
  bool FCheckEditAfterPaint = false;
  bool FEnterFromEditor = false;
  TqvGridMultiSelector FMultiSelector{this};
  TqvGridDragScroller FDragScroller{this, [this](TqvScrollDirection ADirection) { ScrollForDrag(ADirection); }};
  Integer FDragHighlightedRowIndex = -1;
  bool FDragHighlightedNewItemRecord = false;
};

// ---------------------------------------------------------------------------------------------
// Record layouts

class TqvCustomGridRecordsViewInfo;

// A cell of a record layout. Its selected state is taken once per layout.
class TqvGridTableCellViewInfo : public TqvCustomGridViewCellViewInfo {
 public:
  using MetaType = TqvGridCellMetaClassFor<TqvGridTableCellViewInfo, TqvCustomGridRecordViewInfo*>;
  QJ_CLASS(TqvGridTableCellViewInfo, TqvCustomGridViewCellViewInfo)
 public:
  explicit TqvGridTableCellViewInfo(TqvCustomGridRecordViewInfo* ARecordViewInfo);

  // In slot order.
  // The view's answer for the record without an item.
  virtual bool CalculateSelected();
  virtual bool GetAlwaysSelected() { return false; }
  virtual bool CanDrawSelected() { return false; }

  // The cached selected state is taken again.
  void Calculate(Integer ALeft, Integer ATop, Integer AWidth = -1, Integer AHeight = -1) override;
  TqvGridHitTestClass GetHitTestClass() override { return &TqvGridRecordHitTest::StaticClass(); }
  // The record goes into the hit test.
  void InitHitTest(TqvCustomGridHitTest* AHitTest) override;
  // The records layout's bitmap, when the record layout gives this cell one.
  TBitmap* GetBackgroundBitmap() override;
  // The record layout handles the press first; the cell's own press follows only when the
  // record handled it and the cell still exists.
  bool MouseDown(TqvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  Integer GetBorderWidth(TqvBorder) override { return 0; }
  TColor GetBorderColor(TqvBorder) override { return clWindowFrame; }

  TqvCustomGridRecordViewInfo* GetRecordViewInfo() const { return FRecordViewInfo; }
  // nullptr once the record was freed.
  TqvCustomGridRecord* GetGridRecord() const;
  TqvCustomGridTableView* GetGridView() const;
  // Cached per layout.
  bool GetSelected();

 private:
  TqvCustomGridRecordViewInfo* FRecordViewInfo;
  bool FSelected = false;
  bool FSelectedCalculated = false;
};

// The cell of an item's value in a record: drawn by the item's editor view info without a live
// control. The item knows its live cells and lends them its editor view data during a layout.
class TqvGridTableDataCellViewInfo : public TqvGridTableCellViewInfo {
 public:
  using MetaType =
      TqvGridCellMetaClassFor<TqvGridTableDataCellViewInfo, TqvCustomGridRecordViewInfo*, TqvCustomGridTableItem*>;
  QJ_CLASS(TqvGridTableDataCellViewInfo, TqvGridTableCellViewInfo)
 public:
  TqvGridTableDataCellViewInfo(TqvCustomGridRecordViewInfo* ARecordViewInfo, TqvCustomGridTableItem* AItem);
  ~TqvGridTableDataCellViewInfo() override;

  // In slot order.
  // Fills AEditViewInfo for the value with the mouse at AMousePos.
  virtual void CalculateEditViewInfo(TqvCustomEditViewInfo* AEditViewInfo, TPoint AMousePos);
  virtual bool IsEditHotTrack() { return GetHotTrack(); }
  // The record layout's auto height.
  virtual bool GetAutoHeight();
  // The record's display text for editors that show text, else its value.
  virtual Variant GetDisplayValue();
  // The editor's bounds less a pixel on each side, cut to the editing area for scrolling items.
  virtual TRect GetEditBounds();
  virtual TRect GetEditViewInfoBounds() { return GetContentBounds(); }
  virtual TRect GetContentOffsets() { return TRect{1, 1, 1, 1}; }
  virtual Integer GetMaxLineCount();
  virtual Variant GetValue();
  // The highlight of the typed prefix in the searching cell, none elsewhere.
  virtual void InitIncSearchParams(TqvCustomEditViewData* AViewData);
  virtual bool IsSearchingCell();
  // The item fills the editor style from the cell's params.
  virtual void InitStyle();
  // Laid out again in place (ARecalculate) and repainted.
  virtual void Refresh(bool ARecalculate);

  void Calculate(Integer ALeft, Integer ATop, Integer AWidth = -1, Integer AHeight = -1) override;
  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  bool CalculateSelected() override;
  void GetViewParams(TqvViewParams& AParams) override;
  TqvGridHitTestClass GetHitTestClass() override { return &TqvGridRecordCellHitTest::StaticClass(); }
  void InitHitTest(TqvCustomGridHitTest* AHitTest) override;
  TqvGridCellPainterClass GetPainterClass() override;
  bool GetShowEndEllipsis() override;
  bool GetMultiLine() override;
  // The text the editor view info shows (text editors), kept for hints and best fit.
  String GetText() override { return FText; }
  // The cell shows editor buttons, or the editor tracks the mouse and the cell may start it.
  bool GetHotTrack() override;
  // The item's handler first, then the view's.
  bool CustomDraw(TqvCanvas* ACanvas) override;
  bool HasCustomDraw() override;
  // The editor view info's colours (and font of text editors) onto the canvas and back.
  void BeforeCustomDraw(TqvCanvas* ACanvas) override;
  void AfterCustomDraw(TqvCanvas* ACanvas) override;
  // Focuses the cell's item; a plain left click on a hot-tracking editor opens it at once.
  bool MouseDown(TqvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  // OnCellClick, then a plain left click on the focused cell opens its editor (see the .cpp).
  bool MouseUp(TqvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  // Over a hot-tracking cell the editor parts under the mouse are checked.
  bool MouseMove(TqvCustomGridHitTest* AHitTest, TShiftState AShift) override;
  void StateChanged() override;
  // The editor view info moves too.
  void Offset(Integer ADeltaX, Integer ADeltaY) override;
  bool HasHint() override;
  TRect GetHintBounds() override;
  // Only while the parent form is active: the editor decides whether its text is cut.
  bool NeedsHint(TPoint AMousePoint, String& AText, TRect& ATextRect, bool& AMultiLine) override;

  TqvCustomGridTableItem* GetItem() const { return FItem; }
  // The item is going away: the cell stops asking it.
  void ItemRemoved() { FItem = nullptr; }
  TqvCustomEditProperties* GetProperties() const { return FProperties; }
  TqvCustomEditViewInfo* GetEditViewInfo() const { return FEditViewInfo.get(); }
  // The item is focused, the record drawn focused and the item's focused cell is this one.
  bool GetFocused();
  // Its item is the editing item and it is the focused cell.
  bool IsEditing() { return FItem && FItem->GetEditing() && GetFocused(); }
  bool ShowButtons();
  // The point the editor parts were last calculated for.
  TPoint GetMousePos() const { return FMousePos; }
  bool WasFocusedBeforeClick() const { return FWasFocusedBeforeClick; }

 private:
  // The editor view info for AMousePos compared with the shown one; a difference repaints.
  void CheckEditHotTrack(TPoint AMousePos);
  TOwned<TqvCustomEditViewInfo> CreateEditViewInfo();
  // The item's properties for the record.
  void UpdateProperties();
  // The editor style filled for the cell, and the item's shared view data for it, or a view
  // data of the cell's own kept in AOwn.
  TqvCustomEditViewData* StyledViewData(TOwned<TqvCustomEditViewData>& AOwn);
  TqvCustomGridTableViewInfo* GetTableViewInfo() const;

  TqvCustomGridTableItem* FItem;
  TqvCustomEditProperties* FProperties = nullptr;
  TOwned<TqvCustomEditViewInfo> FEditViewInfo;
  TqvCustomEditStyle* FEditStyle = nullptr;
  String FText;
  TPoint FMousePos;
  bool FKeepMousePos = false;
  bool FWasFocusedBeforeClick = false;
};

// Paints a data cell: the background bitmap, the editor view info, the focus rectangle.
class TqvGridTableDataCellPainter : public TqvCustomGridCellPainter {
  QJ_CLASS(TqvGridTableDataCellPainter, TqvCustomGridCellPainter)
 public:
  using TqvCustomGridCellPainter::TqvCustomGridCellPainter;
  TqvGridTableDataCellViewInfo* GetViewInfo() const {
    return static_cast<TqvGridTableDataCellViewInfo*>(inherited::GetViewInfo());
  }
  void DrawContent() override;
  // The focus rectangle after the cell.
  void AfterPaint() override;
  // Around the content of a focused cell when records are not inverted and no editor is open.
  virtual void DrawFocusRect();
};

// The layout of one shown record. The record and its layout forget each other when either goes
// first; a layout whose record was freed by a refresh answers nullptr and is skipped.

class TqvCustomGridRecordViewInfo : public TqvCustomGridViewCellViewInfo {
 public:
  using MetaType = TqvGridCellMetaClassFor<TqvCustomGridRecordViewInfo, TqvCustomGridRecordsViewInfo*, TqvCustomGridRecord*>;
  QJ_CLASS(TqvCustomGridRecordViewInfo, TqvCustomGridViewCellViewInfo)
 public:
  // Takes the record's back link unless another layout holds it already (then detached).
  TqvCustomGridRecordViewInfo(TqvCustomGridRecordsViewInfo* ARecordsViewInfo, TqvCustomGridRecord* ARecord);
  ~TqvCustomGridRecordViewInfo() override;

  // In slot order.
  // The look-and-feel painter's square, indented, centred vertically in R; empty for empty R.
  virtual void CalculateExpandButtonBounds(TRect& R);
  // The view's answer, cached per layout.
  virtual bool GetSelected();
  virtual void ControlFocusChanged();
  virtual bool GetAutoHeight() { return false; }
  virtual TRect GetBackgroundBitmapBounds() { return GetBounds(); }
  virtual bool CellHasBackgroundBitmap(TqvGridTableCellViewInfo* /*ACell*/) { return HasBackgroundBitmap(); }
  virtual TRect GetRecordContentBounds() { return GetBounds(); }
  // Where a click toggles an expandable record (master and group rows say).
  virtual TRect GetExpandButtonAreaBounds() = 0;
  virtual TRect GetFocusRectBounds() { return GetBounds(); }
  virtual bool GetHideFocusRect();
  virtual bool GetInvertSelect();
  // A click on AHitTest acts on the record (focuses it).
  virtual bool CanClickAt(TqvCustomGridHitTest* AHitTest);
  // The record shows ADetailView as its details.
  virtual bool IsDetailVisible(TqvCustomGridView* /*ADetailView*/) { return false; }
  virtual void VisibilityChanged(bool /*AVisible*/) {}
  // Focuses the record through the controller; False when the view went away meanwhile.
  virtual bool MouseDownOnRecord(TMouseButton AButton, TShiftState AShift);
  // The item's cell bounds, or the record's without an item.
  virtual TRect GetBoundsForInvalidate(TqvCustomGridTableItem* AItem);
  // Empty here.
  virtual TRect GetCellBoundsForItem(TqvCustomGridTableItem* /*AItem*/) { return TRect(); }
  virtual TqvGridTableDataCellViewInfo* GetCellViewInfoByItem(TqvCustomGridTableItem* /*AItem*/) { return nullptr; }
  // Laid out at the point with its own width and the height of its row's cache entry (asked
  // and stored there when not assigned); an expandable record gets its expand button.
  virtual void CalculateAt(Integer ALeft, Integer ATop);

  // Its position in the records layout is below the number of visible records.
  bool GetVisible() override;
  // A record hit test naming the record; the expand button's inside its area.
  TqvGridHitTestClass GetHitTestClass() override { return &TqvGridRecordHitTest::StaticClass(); }
  TOwned<TqvCustomGridHitTest> GetHitTest(TPoint P) override;
  void InitHitTest(TqvCustomGridHitTest* AHitTest) override;
  TBitmap* GetBackgroundBitmap() override;
  TqvGridCellPainterClass GetPainterClass() override;
  // A left click on the expand button toggles the record; otherwise the record is focused.
  bool MouseDown(TqvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  // The expand button moves too.
  void Offset(Integer ADeltaX, Integer ADeltaY) override;
  // The records layout forgets its mouse point and search cell.
  void BeforeRecalculation() override;

  // BeforeRecalculation, CalculateAt at its own top-left, AfterRecalculation.
  void RecalculateRecord();
  // The view's answer.
  bool GetFocused();
  // The first record shown while the view holds the keyboard without a focused record: it
  // carries the focus rectangle, without being focused or selected.
  bool IsFocusStandIn();
  // Cached per layout.
  bool GetExpanded();
  const TRect& GetExpandButtonBounds() const { return FExpandButtonBounds; }
  TqvCustomGridTableView* GetGridView() const;
  TqvCustomGridTableViewInfo* GetTableViewInfo() const;
  // The view info cache entry of its row; nullptr for a record outside the rows.
  TqvCustomGridTableViewInfoCacheItem* GetCacheItem() const;
  // nullptr once the record was freed (also for a detached layout).
  TqvCustomGridRecord* GetGridRecord() const { return FRecordAlive ? FRecord : nullptr; }
  bool IsDetached() const { return FDetached; }
  TqvCustomGridRecordsViewInfo* GetRecordsViewInfo() const { return FRecordsViewInfo; }
  // Its position in the records layout; -1 when not listed.
  Integer GetIndex() const;
  bool IsCalculated() const { return FCalculated; }
  void Calculate(Integer ALeft, Integer ATop, Integer AWidth = -1, Integer AHeight = -1) override;

 private:
  TqvCustomGridRecordsViewInfo* FRecordsViewInfo;
  bool FCalculated = false;
  TqvCustomGridRecord* FRecord;
  TAliveToken FRecordAlive;
  bool FDetached;
  TRect FExpandButtonBounds;
  bool FExpanded = false;
  bool FExpandedCalculated = false;
  bool FSelected = false;
  bool FSelectedCalculated = false;
};

// Paints a record layout: its expand button and background bitmap, then (for an inverted
// selection, or as the focus stand-in) its focus rectangle. Rows paint their cells.
class TqvCustomGridRecordPainter : public TqvCustomGridCellPainter {
  QJ_CLASS(TqvCustomGridRecordPainter, TqvCustomGridCellPainter)
 public:
  using TqvCustomGridCellPainter::TqvCustomGridCellPainter;
  TqvCustomGridRecordViewInfo* GetViewInfo() const {
    return static_cast<TqvCustomGridRecordViewInfo*>(inherited::GetViewInfo());
  }
  void BeforePaint() override;
  void AfterPaint() override;
  // Nothing: the cells are drawn by the rows.
  void DrawContent() override {}
  void DrawBorders() override {}

  // In slot order.
  virtual void DrawExpandButton();
  virtual void DrawFocusRect();
};

using TqvCustomGridRecordViewInfoClass = const TqvCustomGridRecordViewInfo::MetaType*;

// The layouts of the shown records: position i shows row first + i (downward) or first - i
// (upward). Scrolling by fewer records than are shown keeps the layouts that stay and lays out
// only the new ones.
class TqvCustomGridRecordsPainter;
using TqvCustomGridRecordsPainterClass = const TMetaClassFor<TqvCustomGridRecordsPainter, TqvCanvas*, TqvCustomGridRecordsViewInfo*>*;

class TqvCustomGridRecordsViewInfo : public TObject {
 public:
  using MetaType = TMetaClassFor<TqvCustomGridRecordsViewInfo, TqvCustomGridTableViewInfo*>;
  QJ_CLASS(TqvCustomGridRecordsViewInfo, TObject)

 public:
  explicit TqvCustomGridRecordsViewInfo(TqvCustomGridTableViewInfo* AViewInfo) : FViewInfo(AViewInfo) {}
  ~TqvCustomGridRecordsViewInfo() override;

  // In slot order.
  // The items drop their cached editor view data.
  virtual void AfterCalculating();
  // The background bitmap is taken; the items cache their editor view data.
  virtual void BeforeCalculating();
  virtual void ResetMouseAndSearchCell();
  // The search cell is looked up again after an offset.
  virtual void BeforeOffset();
  // The bounds; descendants lay their records out.
  virtual void Calculate();
  virtual TRect GetBounds();
  // The focused cell of the searched item while a search runs; cached.
  virtual TqvGridTableDataCellViewInfo* GetIncSearchingCellViewInfo();
  // How many records show; 0 here.
  virtual Integer CalculateVisibleCount() { return 0; }
  virtual bool GetAutoRecordHeight() { return GetAutoDataCellHeight(); }
  virtual bool GetAutoDataCellHeight();
  // The view's content bitmap.
  virtual TBitmap* GetBackgroundBitmap();
  virtual Integer GetRecordLeft(Integer AIndex) = 0;
  // The pixels that ADelta records scroll.
  virtual Integer GetPixelScrollSize(Integer ADelta) = 0;
  virtual Integer GetRecordTop(Integer AIndex) = 0;
  virtual void OffsetRecord(Integer AIndex, Integer ADistance) = 0;
  // The layout class of a record.
  virtual TqvCustomGridRecordViewInfoClass GetRecordViewInfoClass(TqvCustomGridRecord* ARecord) = 0;
  // To every layout whose record exists.
  virtual void ControlFocusChanged();
  virtual void VisibilityChanged(bool AVisible);
  virtual TqvCustomGridRecordsPainterClass GetPainterClass();
  // Records are laid out and |ADelta| is below their count.
  virtual bool CanOffset(Integer ADelta);
  virtual Integer AdjustRecordHeight(Integer AHeight) { return AHeight; }
  virtual TOwned<TqvCustomGridHitTest> GetHitTest(TPoint P);
  virtual void OffsetRecords(Integer ADelta);
  // Where the focus rectangle shows while the view holds the keyboard without records: empty
  // here (nowhere).
  virtual TRect GetEmptyFocusRectBounds() { return TRect(); }

  // The view holds the keyboard without a focused record: the first record shown carries the
  // focus rectangle, as a list's first row does, or without records GetEmptyFocusRectBounds.
  bool ShowsFocusWithoutFocusedRecord();
  // The first record shown paints again, or without records the place of the rectangle.
  void InvalidateFocusStandIn();
  // BeforeCalculating, Calculate, AfterCalculating; every layout made before goes first.
  void MainCalculate();
  Integer GetCount() const { return static_cast<Integer>(FItems.size()); }
  // The layout at AIndex; at the end of the list one is made for the row of that position.
  // nullptr for a layout whose record is gone, or past the records.
  TqvCustomGridRecordViewInfo* GetItem(Integer AIndex);
  // The layout made so far at AIndex (nullptr when its record is gone).
  TqvCustomGridRecordViewInfo* GetMadeItem(Integer AIndex) const;
  Integer IndexOf(const TqvCustomGridRecordViewInfo* ARecordViewInfo) const;
  // Rows from the first one to the end (downward) or to the start (upward).
  Integer GetMaxCount();
  // The entry at the row's position, nullptr when the row is not laid out.
  TqvCustomGridRecordViewInfo* GetRecordViewInfo(Integer ARowIndex);
  Integer GetVisibleCount() const { return FVisibleCount; }
  // The records that show whole; the visible ones here, rows leave out a last one cut off.
  virtual Integer GetFullyVisibleCount() const { return FVisibleCount; }
  Integer GetLastScrollDistance() const { return FLastScrollDistance; }
  // Through a painter of GetPainterClass.
  void Paint();
  // The background bitmap taken at the start of the layout.
  TBitmap* GetCalculatedBackgroundBitmap() const { return FBackgroundBitmap; }
  TqvCustomGridTableViewInfo* GetViewInfo() const { return FViewInfo; }
  Integer GetRowIndex(Integer AIndex) const;

 protected:
  void SetVisibleCount(Integer AValue) { FVisibleCount = AValue; }
  const TRect& GetAreaBounds() const { return FBounds; }

 private:
  TqvCustomGridRecordViewInfo* MakeItem(Integer AIndex);
  // The items lend their editor view data to all their cells while records are laid out.
  void SetCellViewDataCaching(bool AValue);

  TqvCustomGridTableViewInfo* FViewInfo;
  TRect FBounds;
  std::vector<TOwned<TqvCustomGridRecordViewInfo>> FItems;
  Integer FLastScrollDistance = 0;
  Integer FVisibleCount = 0;
  TBitmap* FBackgroundBitmap = nullptr;
  TqvGridTableDataCellViewInfo* FIncSearchingCell = nullptr;
  bool FIncSearchingCellCalculated = false;
};

// Paints the records of a records layout.
class TqvCustomGridRecordsPainter : public TObject {
 public:
  using MetaType = TMetaClassFor<TqvCustomGridRecordsPainter, TqvCanvas*, TqvCustomGridRecordsViewInfo*>;
  QJ_CLASS(TqvCustomGridRecordsPainter, TObject)
 public:
  TqvCustomGridRecordsPainter(TqvCanvas* ACanvas, TqvCustomGridRecordsViewInfo* AViewInfo)
      : FCanvas(ACanvas), FViewInfo(AViewInfo) {}
  // Every laid-out layout whose record exists paints itself and leaves the background.
  virtual void Paint();
  TqvCanvas* GetCanvas() const { return FCanvas; }
  TqvCustomGridRecordsViewInfo* GetViewInfo() const { return FViewInfo; }

 private:
  TqvCanvas* FCanvas;
  TqvCustomGridRecordsViewInfo* FViewInfo;
};

using TqvCustomGridRecordsViewInfoClass = const TqvCustomGridRecordsViewInfo::MetaType*;

// ---------------------------------------------------------------------------------------------
// The built-in navigator's cell

// The cell of a table view's built-in navigator: left of the horizontal scroll bar, as wide as
// the navigator's buttons and NavigatorOffset, shown while OptionsView.Navigator is on. The
// mouse goes on to the navigator's row.
class TqvNavigatorSiteViewInfo : public TqvCustomGridViewCellViewInfo {
  QJ_CLASS(TqvNavigatorSiteViewInfo, TqvCustomGridViewCellViewInfo)
 public:
  using TqvCustomGridViewCellViewInfo::TqvCustomGridViewCellViewInfo;

  Integer CalculateHeight() override;
  // The navigator's width and NavigatorOffset.
  Integer CalculateWidth() override;
  TColor GetBorderColor(TqvBorder /*ASide*/) override { return clBtnFace; }
  Integer GetBorderWidth(TqvBorder /*ASide*/) override { return 0; }
  bool GetHotTrack() override { return true; }
  TqvGridHitTestClass GetHitTestClass() override { return &TqvGridNavigatorHitTest::StaticClass(); }
  TqvGridCellPainterClass GetPainterClass() override;
  // The button face colour.
  void GetViewParams(TqvViewParams& AParams) override;
  // OptionsView.Navigator.
  bool GetVisible() override;
  // The press is the navigator's; the cell holds the mouse until the release.
  bool MouseDown(TqvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  bool MouseMove(TqvCustomGridHitTest* AHitTest, TShiftState AShift) override;
  bool MouseUp(TqvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  // The navigator's hot button goes.
  void MouseLeave() override;
  // A press the cell lost the mouse for is cancelled.
  void CaptureLost() override;

  TqvCustomGridTableViewInfo* GetTableViewInfo() const;
  TqvNavigatorViewInfo* GetNavigatorViewInfo() const;
};

// Paints the navigator's cell and takes it out of the clip region.
class TqvNavigatorSitePainter : public TqvCustomGridCellPainter {
  QJ_CLASS(TqvNavigatorSitePainter, TqvCustomGridCellPainter)
 public:
  using TqvCustomGridCellPainter::TqvCustomGridCellPainter;
  bool ExcludeFromClipRect() override { return true; }
};

using TqvNavigatorSiteViewInfoClass = const TqvNavigatorSiteViewInfo::MetaType*;
using TqvNavigatorViewInfoClass = const TqvNavigatorViewInfo::MetaType*;

// ---------------------------------------------------------------------------------------------
// Layout object of table views: what the controller asks of it

// It is the host of the view's built-in navigator (IqvNavigatorOwner): the navigator's row is
// made once and kept while the inner view infos are made again.
class TqvCustomGridTableViewInfo : public TqvCustomGridViewInfo, public IqvNavigatorOwner {
  QJ_CLASS(TqvCustomGridTableViewInfo, TqvCustomGridViewInfo)
 public:
  using TqvCustomGridViewInfo::TqvCustomGridViewInfo;
  ~TqvCustomGridTableViewInfo() override;

  // IqvNavigatorOwner of the built-in navigator: its buttons' bounds, the view's buttons, the
  // site's canvas, the site, the grid's look and feel, the view, OptionsBehavior.NavigatorHints;
  // never focused, never a tab stop.
  TRect NavigatorArea() override { return GetNavigatorButtonsBounds(); }
  TqvCustomNavigatorButtons* NavigatorButtonSet() override;
  TCanvas* NavigatorPaintCanvas() override;
  TWinControl* NavigatorHostControl() override;
  bool NavigatorHasFocus() override { return false; }
  TqvLookAndFeel* NavigatorLookAndFeel() override;
  TComponent* NavigatorOwnerComponent() override;
  bool NavigatorShowsHints() override;
  bool NavigatorIsTabStop() override { return false; }
  void RefreshNavigatorButtons() override;
  // Unless loading or destroying: a navigator that needs the same size repaints the view,
  // another size lays this view out again.
  void NavigatorContentChanged() override;
  // The scroll bar starts right of the visible navigator.
  void AdjustHScrollBarBounds(TRect& R) override;

  // The records layout of GetRecordsViewInfoClass.
  void CreateViewInfos() override;
  void DestroyViewInfos(bool AIsRecreating) override;
  // Then the expand button metrics.
  void BeforeCalculating() override;
  // The records layout first.
  void Calculate() override;
  // A real layout re-applies the controller's top record index.
  void AfterCalculating() override;
  // To the records layout (for visibility before the base step).
  void ControlFocusChanged() override;
  void VisibilityChanged(bool AVisible) override;
  bool IsInternalUse() const override { return FForcedFirstRecordIndex != -1; }
  // Inside the client bounds the records layout's hit test, outside them the navigator's
  // cell's, else the base's.
  TOwned<TqvCustomGridHitTest> GetHitTest(TPoint P) override;
  virtual TqvCustomGridRecordsViewInfoClass GetRecordsViewInfoClass() const = 0;
  TqvCustomGridRecordsViewInfo* GetRecordsViewInfo() const { return FRecordsViewInfo.get(); }

  // The built-in navigator, in slot order.
  // The site's bounds without NavigatorOffset at the right.
  virtual TRect GetNavigatorButtonsBounds();
  virtual Integer GetNavigatorOffset();
  // Directly left of the horizontal scroll bar.
  virtual TRect GetNavigatorSiteBounds();
  virtual TqvNavigatorSiteViewInfoClass GetNavigatorSiteViewInfoClass() const;
  virtual TqvNavigatorViewInfoClass GetNavigatorViewInfoClass() const;
  TqvNavigatorSiteViewInfo* GetNavigatorSiteViewInfo() const { return FNavigatorSiteViewInfo.get(); }
  // nullptr until the view infos were made.
  TqvNavigatorViewInfo* GetNavigatorViewInfo() const { return FNavigatorViewInfo.get(); }
  // What the navigator asked for at the last layout.
  TSize GetNavigatorSize() const { return FNavigatorSize; }

  // In slot order.
  // How many records of equal height fit; -1: not computable that way.
  virtual Integer CalculateVisibleEqualHeightRecordCount() { return -1; }
  // 0: the data controller's default.
  virtual Integer GetDefaultGridModeBufferCount() { return 0; }
  // The records layout's visible records.
  virtual Integer GetVisibleRecordCount();
  // A real layout, not measuring, and the controller allows it.
  virtual bool CanCheckCoordinates();
  // The records layout's answer.
  virtual bool CanOffset(Integer ADelta);
  // True here; a descendant may refuse, and the view is then laid out again.
  virtual bool CanOffsetView(Integer /*ADelta*/, Integer /*AOffsetX*/, Integer /*AOffsetY*/) { return true; }
  // Moves the records by ADelta (or, for 0, the horizontal position: nothing here); the view
  // is laid out again when CanOffsetView refuses.
  virtual void DoOffset(Integer ADelta, Integer AOffsetX, Integer AOffsetY);
  // The records layout drops its cached search cell.
  virtual void BeforeOffset();
  virtual void OffsetRecords(Integer ADelta);
  // The picture moved by pixels: laid out again at the controller's new position.
  virtual void OffsetBounds(Integer /*AOffsetX*/, Integer /*AOffsetY*/) { Recalculate(); }
  // The client bounds here.
  virtual TRect GetScrollableAreaBounds() { return GetClientBounds(); }
  // Where editors may show, and the areas that scroll: the scrollable area here.
  virtual TRect GetEditingAreaBounds() { return GetScrollableAreaBounds(); }
  virtual TRect GetHScrollAreaBounds() { return GetScrollableAreaBounds(); }
  virtual TRect GetVScrollAreaBounds() { return GetScrollableAreaBounds(); }
  // Indent 3; level indent = the expand button size + 2 x 3.
  virtual void CalculateExpandButtonParams();
  // Unchanged and 0 here; the table view's layout object answers.
  virtual Integer FitHeightToWholeRecords(Integer AHeight) { return AHeight; }
  virtual Integer GetHeightForRecordCount(Integer /*ACount*/) { return 0; }

  // The look-and-feel painter's expand button size.
  Integer GetExpandButtonSize() const;
  Integer GetExpandButtonIndent() const { return FExpandButtonIndent; }
  Integer GetLevelIndent() const { return FLevelIndent; }

  // The forced first record or the controller's top record index.
  Integer GetFirstRecordIndex() const;
  Integer GetForcedFirstRecordIndex() const { return FForcedFirstRecordIndex; }
  // Makes this a measuring view info laid out from AIndex in the direction.
  void SetForcedFirstRecordIndex(Integer AIndex, bool ADownward) {
    FForcedFirstRecordIndex = AIndex;
    FCalculateDownward = ADownward;
  }
  bool GetCalculateDownward() const { return FCalculateDownward; }
  bool GetAllowCheckCoordinates() const { return FAllowCheckCoordinates; }
  void SetAllowCheckCoordinates(bool AValue) { FAllowCheckCoordinates = AValue; }
  TqvCustomGridTableView* GetGridView() const;
  TqvCustomGridTableController* GetController() const;

 private:
  // The navigator's size and its cell, when the cell is visible.
  void CalculateNavigator();

  TOwned<TqvCustomGridRecordsViewInfo> FRecordsViewInfo;
  TOwned<TqvNavigatorSiteViewInfo> FNavigatorSiteViewInfo;
  TOwned<TqvNavigatorViewInfo> FNavigatorViewInfo;
  TSize FNavigatorSize{0, 0};
  Integer FForcedFirstRecordIndex = -1;
  bool FCalculateDownward = true;
  bool FAllowCheckCoordinates = true;
  Integer FExpandButtonIndent = 3;
  Integer FLevelIndent = 0;
};

// The measurements of a row kept between layouts: its record's height.
class TqvCustomGridTableViewInfoCacheItem : public TqvCustomGridViewInfoCacheItem {
  QJ_CLASS(TqvCustomGridTableViewInfoCacheItem, TqvCustomGridViewInfoCacheItem)
 public:
  using TqvCustomGridViewInfoCacheItem::TqvCustomGridViewInfoCacheItem;
  // The height is measured again at the next layout.
  void ResetValues(bool /*AKeepMaster*/) override { FRecordHeightAssigned = false; }
  Integer GetRecordHeight() const { return FRecordHeight; }
  bool IsRecordHeightAssigned() const { return FRecordHeightAssigned; }
  void SetRecordHeight(Integer AValue) {
    FRecordHeight = AValue;
    FRecordHeightAssigned = true;
  }
  // The view data's record at the entry's row.
  TqvCustomGridRecord* GetGridRecord() const;

 private:
  Integer FRecordHeight = 0;
  bool FRecordHeightAssigned = false;
};

// Per-row entries of table views.
class TqvCustomGridTableViewInfoCache : public TqvCustomGridViewInfoCache {
  QJ_CLASS(TqvCustomGridTableViewInfoCache, TqvCustomGridViewInfoCache)
 public:
  using TqvCustomGridViewInfoCache::TqvCustomGridViewInfoCache;
  TqvCustomGridViewInfoCacheItemClass GetItemClass() const override {
    return &TqvCustomGridTableViewInfoCacheItem::StaticClass();
  }
};

// Paints the content of a table view: its records.
class TqvCustomGridTablePainter : public TqvCustomGridPainter {
  QJ_CLASS(TqvCustomGridTablePainter, TqvCustomGridPainter)
 public:
  using TqvCustomGridPainter::TqvCustomGridPainter;
  // The built-in navigator while its cell is visible, then the records.
  void PaintContent() override;
  // Then the focus rectangle of a view without records, over the background.
  void AfterPaint() override;
  // The navigator's buttons, then its cell.
  virtual void DrawNavigator();
  TqvCustomGridTableViewInfo* GetViewInfo() const;
};

// ---------------------------------------------------------------------------------------------
// The view

using TqvGridCanSelectRecordEvent =
    std::function<void(TqvCustomGridTableView* Sender, TqvCustomGridRecord* ARecord, bool& AAllow)>;
using TqvGridFocusedItemChangedEvent = std::function<void(
    TqvCustomGridTableView* Sender, TqvCustomGridTableItem* APrevFocusedItem, TqvCustomGridTableItem* AFocusedItem)>;
using TqvGridFocusedRecordChangedEvent =
    std::function<void(TqvCustomGridTableView* Sender, TqvCustomGridRecord* APrevFocusedRecord,
                       TqvCustomGridRecord* AFocusedRecord, bool ANewItemRecordFocusingChanged)>;
// Sender view, ACanvas, the data cell, var ADone.
using TqvGridViewCustomDrawCellEvent = std::function<void(TqvCustomGridTableView* Sender, TqvCanvas* ACanvas,
                                                          TqvCustomGridCellViewInfo* AViewInfo, bool& ADone)>;
// Sender view, the data cell, AButton, AShift, var AHandled.
using TqvGridCellClickEvent = std::function<void(TqvCustomGridTableView* Sender, TqvCustomGridCellViewInfo* ACellViewInfo,
                                                 TMouseButton AButton, TShiftState AShift, bool& AHandled)>;
using TqvGridEditingEvent =
    std::function<void(TqvCustomGridTableView* Sender, TqvCustomGridTableItem* AItem, bool& AAllow)>;
using TqvGridCustomTableItemEvent = std::function<void(TqvCustomGridTableView* Sender, TqvCustomGridTableItem* AItem)>;
using TqvGridInitEditEvent =
    std::function<void(TqvCustomGridTableView* Sender, TqvCustomGridTableItem* AItem, TqvCustomEdit* AEdit)>;
using TqvGridCustomTableViewEvent = std::function<void(TqvCustomGridTableView* Sender)>;

// What a stored layout of a table view holds besides its items.
enum TqvGridStorageOption : Byte { gsoUseFilter = 1, gsoUseSummary = 2 };
using TqvGridStorageOptions = Byte;

// The common base of the views that show records in cells of items. This base holds the item
// lists, the option objects and content styles, the answers to the data controller, the
// handling of its notifications that the records need and the drawing states. Descendants
// choose the item, record, controller and layout classes.
class TqvCustomGridTableView : public TqvCustomGridView, public IqvFilterControl, public IqvNavigator {
  QJ_CLASS(TqvCustomGridTableView, TqvCustomGridView)
 public:
  using TqvCustomGridView::TqvCustomGridView;

  // IqvNavigator: the controller's and the data controller's answers; DoAction runs button
  // AButtonIndex's action.
  bool CanDelete() override;
  bool CanEdit() override;
  bool CanInsert() override;
  bool IsBof() override;
  bool IsBookmarkAvailable() override;
  bool IsEditing() override;
  bool IsEof() override;
  void ClearBookmark() override;
  void DoAction(Integer AButtonIndex) override;
  TqvNavigatorControlNotifier* GetNotifier() override { return FNavigatorNotifier.get(); }
  bool IsActionSupported(Integer) override { return true; }

  // IqvFilterControl over the filterable items.
  String GetCaption(Integer AIndex) override { return GetFilterableItem(AIndex)->GetFilterCaption(); }
  Integer GetCount() override { return GetFilterableItemCount(); }
  TqvFilterCriteria* GetCriteria() override;
  Integer GetItemLink(Integer AIndex) override { return GetFilterableItem(AIndex)->GetID(); }
  String GetFieldName(Integer) override { return String(); }
  TqvCustomEditProperties* GetProperties(Integer AIndex) override { return GetFilterableItem(AIndex)->GetProperties(); }
  // The stored-layout properties keep their name beside the filter control's item properties.
  using TqvCustomGridView::GetProperties;
  TqvValueTypeClass GetValueTypeClass(Integer AIndex) override;

  // Items leave first (each through RemoveItem).
  void BeforeDestruction() override;
  // Data, layout, focused-record, selection, search and updated-record notifications, then the
  // navigators follow.
  void UpdateControl(TqvUpdateControlInfo* AInfo) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The items named after the old name (the owner's, compared without case) follow the new one;
  // an item whose new name would clash keeps its old one.
  void SetName(const String& NewName) override;
  // A pattern hands it to its clones; another view reloads its data when details appear or go.
  void VisibleDetailLevelsChanged(TqvGridLevel* ALevel, Integer AOldCount, Integer ANewCount) override;
  // The detail's master record is laid out here and its layout shows the detail.
  bool IsDetailVisible(TqvCustomGridView* ADetailView) override;
  // Each item's defaults too.
  void RestoreDefaults() override;
  // After the inherited links, the owners of the items' styles.
  void GetFakeComponentLinks(std::vector<TComponent*>& AList) override;

  // In slot order (after the inherited ones).
  // The view info may move its records by ARecordCountDelta; False while the grid is locked.
  virtual bool CanOffset(Integer ARecordCountDelta);
  // OnCanSelectRecord with the record of the row (nullptr outside the rows).
  virtual bool DoCanSelectRecord(Integer ARowIndex);
  // The item's cell editor would open; not handled here.
  virtual void FocusItemControl(Integer AItemIndex, bool& ADone);
  // The first visible child level of the view's level; -1 when none.
  virtual Integer GetDefaultActiveDetailIndex();
  virtual bool IsEqualHeightRecords() { return true; }
  // The view laid out again for a new top record.
  virtual void Offset(Integer ARecordCountDelta, Integer AShiftX, Integer AShiftY);
  // The open cell editor's value is written.
  virtual void UpdateEditorsData();
  // A new ID, the data controller's field, the view set, visible.
  virtual void AddItem(TqvCustomGridTableItem* AItem);
  virtual void RemoveItem(TqvCustomGridTableItem* AItem);
  // ANewIndex clamped to the items.
  virtual void ChangeItemIndex(TqvCustomGridTableItem* AItem, Integer ANewIndex);
  virtual void ItemVisibilityChanged(TqvCustomGridTableItem* AItem, bool AVisible);
  virtual void RefreshVisibleItemsList();
  virtual TqvCustomGridTableItemClass GetItemClass() const = 0;
  virtual TqvGridItemDataBindingClass GetItemDataBindingClass();
  virtual TqvCustomGridOptionsClass GetFilteringClass() const;
  virtual TqvCustomGridOptionsClass GetOptionsBehaviorClass() const;
  virtual TqvCustomGridOptionsClass GetOptionsCustomizeClass() const;
  virtual TqvCustomGridOptionsClass GetOptionsDataClass() const;
  virtual TqvSummaryItemClass GetSummaryItemClass() const { return nullptr; }
  virtual TqvSummaryItemClass GetSummaryGroupItemLinkClass() const { return nullptr; }
  // The item's display-text event.
  virtual void GetDisplayText(Integer ARecordIndex, Integer AItemIndex, String& AText);
  // The item refreshes its editor properties.
  virtual void ItemValueTypeClassChanged(Integer AItemIndex);
  // The records were rebuilt: the layout cache and the view data follow the rows.
  virtual void RecordCountChanged();
  // Handled (True) stops the cell's own click handling.
  virtual bool DoCellClick(TqvCustomGridCellViewInfo* ACellViewInfo, TMouseButton AButton, TShiftState AShift);
  // Whether AItem may start editing.
  virtual bool DoEditing(TqvCustomGridTableItem* AItem);
  virtual void DoEditChanged(TqvCustomGridTableItem* AItem);
  virtual void DoEditValueChanged(TqvCustomGridTableItem* AItem);
  virtual void DoInitEdit(TqvCustomGridTableItem* AItem, TqvCustomEdit* AEdit);
  virtual TqvCustomNavigatorButtonsClass GetNavigatorButtonsClass() const;
  // False here; row-based views answer True.
  virtual bool IsRowBasedView() { return false; }

  // -- Clipboard, stored layout
  // The visible items' captions, then the rows (the selected ones unless ACopyAll) as text.
  void CopyToClipboard(bool ACopyAll);
  // The clipboard text of the rows, as CopyToClipboard writes it.
  String GetClipboardText(bool ACopyAll);
  TqvGridStorageOptions GetStorageOptions() const { return FStorageOptions; }
  void SetStorageOptions(TqvGridStorageOptions AValue) { FStorageOptions = AValue; }
  // Filter and summary properties as the options ask, then the inherited ones.
  bool GetStoredProperties(TStrings* AProperties) override;
  void GetStoredPropertyValue(const String& AName, Variant& AValue) override;
  // A value that does not convert raises and the property keeps its value.
  void SetStoredPropertyValue(const String& AName, const Variant& AValue) override;
  // An item for the item class's name; with the summary option, the summary object the name
  // asks for; nullptr for a name that does not parse or names no summary group.
  TObject* CreateStoredObject(const String& AObjectName, const String& AClassName) override;
  // Every item; with the summary option the summary objects, named by their positions.
  void GetStoredChildren(TStrings* AChildren) override;

  // -- Items
  TqvCustomGridTableItem* CreateItem();
  Integer GetItemCount() const { return static_cast<Integer>(FItems.size()); }
  TqvCustomGridTableItem* GetItem(Integer AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
  Integer IndexOfItem(TqvCustomGridTableItem* AItem) const;
  Integer GetVisibleItemCount() const { return static_cast<Integer>(FVisibleItems.size()); }
  TqvCustomGridTableItem* GetVisibleItem(Integer AIndex) const { return FVisibleItems.at(static_cast<size_t>(AIndex)); }
  Integer GetFilterableItemCount() const { return static_cast<Integer>(FFilterableItems.size()); }
  TqvCustomGridTableItem* GetFilterableItem(Integer AIndex) const {
    return FFilterableItems.at(static_cast<size_t>(AIndex));
  }
  TqvCustomGridTableItem* FindItemByID(Integer AID) const;
  // The first item whose name is exactly AName; nullptr when none.
  TqvCustomGridTableItem* FindItemByName(const String& AName) const;
  // The item the data controller groups by at grouping level AIndex.
  Integer GetGroupingItemCount() const;
  TqvCustomGridTableItem* GetGroupingItem(Integer AIndex) const;
  void RefreshFilterableItemsList();
  // Frees every item, the last first, and starts the IDs again at 0.
  void ClearItems();
  // ApplyBestFit of AItem, or of every visible item.
  void ApplyBestFit(TqvCustomGridTableItem* AItem = nullptr);

  // -- Hooks of the data controller
  // The properties format the value when they work with values (edit value source 0).
  bool GetPropertiesDisplayText(Integer ARecordIndex, Integer AItemIndex, String& AText);
  bool IsItemSortByDisplayText(Integer AItemIndex);
  Integer GetItemValueSource(Integer AItemIndex);

  // -- Drawing states
  bool DrawRecordFocused(TqvCustomGridRecord* ARecord);
  bool DrawRecordActive(TqvCustomGridRecord* ARecord);
  bool DrawRecordSelected(TqvCustomGridRecord* ARecord);
  // Selection colours for AItem's cell of ARecord. A table cell may always take its record's;
  // with AUseViewInfo its record layout's states are read, else the record's.
  bool DrawDataCellSelected(TqvCustomGridRecord* ARecord, TqvCustomGridTableItem* AItem,
                            TqvCustomGridCellViewInfo* ACellViewInfo, bool AUseViewInfo);

  // -- Events
  void DoFocusedItemChanged(TqvCustomGridTableItem* APrevItem, TqvCustomGridTableItem* AItem);
  void DoTopRecordIndexChanged();
  bool HasCustomDrawCell() const { return static_cast<bool>(OnCustomDrawCell); }
  void DoCustomDrawCell(TqvCanvas* ACanvas, TqvCustomGridCellViewInfo* AViewInfo, bool& ADone);
  // The built-in navigator, the navigators attached to the view and, for the focused view, the
  // grid's navigators follow the view's state.
  void RefreshNavigators();
  TqvNavigatorControlButtons* GetNavigatorButtons() const { return FNavigatorButtons.get(); }
  void SetNavigatorButtons(TqvNavigatorControlButtons* AValue) { FNavigatorButtons->Assign(AValue); }
  TqvNavigatorControlNotifier* GetNavigatorNotifier() const { return FNavigatorNotifier.get(); }
  // Set by a data cell while it handles a mouse press.
  bool IsCellClickInProgress() const { return FCellClickInProgress; }
  void SetCellClickInProgress(bool AValue) { FCellClickInProgress = AValue; }
  // A detail view's master record is scrolled into its view, not while one of its cells is
  // being clicked.
  void MakeMasterRecordVisible();

  // -- Parts
  // What the data controller answers for the view; nullptr for a controller without hooks.
  IqvGridDataControllerHooks* GetDataControllerHooks() const;
  TqvCustomGridTableController* GetController() const;
  TqvCustomGridTableViewData* GetViewData() const;
  TqvCustomGridTableViewInfo* GetViewInfo() const;
  TqvCustomGridTableFiltering* GetFiltering() const { return FFiltering.get(); }
  TqvCustomGridTableOptionsBehavior* GetOptionsBehavior() const { return FOptionsBehavior.get(); }
  TqvCustomGridTableOptionsCustomize* GetOptionsCustomize() const { return FOptionsCustomize.get(); }
  TqvCustomGridTableOptionsData* GetOptionsData() const { return FOptionsData.get(); }
  TqvCustomGridTableOptionsSelection* GetOptionsSelection() const;
  TqvCustomGridTableOptionsView* GetOptionsView() const;
  TqvCustomGridTableViewStyles* GetStyles() const;
  TqvCustomGridTableBackgroundBitmaps* GetBackgroundBitmaps() const;
  // The record of the master view that owns this detail view; nullptr when none.
  TqvCustomGridRecord* GetMasterRecord() const;

  TqvGridCanSelectRecordEvent OnCanSelectRecord;
  TqvGridCellClickEvent OnCellClick;
  TqvGridViewCustomDrawCellEvent OnCustomDrawCell;
  TqvGridEditingEvent OnEditing;
  TqvGridCustomTableItemEvent OnEditChanged;
  TqvGridCustomTableItemEvent OnEditValueChanged;
  TNotifyEvent OnFilterControlDialogShow;
  TqvGridFocusedItemChangedEvent OnFocusedItemChanged;
  TqvGridFocusedRecordChangedEvent OnFocusedRecordChanged;
  TqvGridInitEditEvent OnInitEdit;
  TqvGridCustomTableViewEvent OnSelectionChanged;
  TNotifyEvent OnTopRecordIndexChanged;

 protected:
  // The item lists and the notifier, then the handlers, then the navigator buttons shown by
  // the layout object.
  void CreateHandlers() override;
  void DestroyHandlers() override;
  // MultiSelect starts off.
  void ConnectDataController() override;
  void CreateOptions() override;
  // From another table view: its items (with their IDs), the next ID, the option objects, the
  // navigator buttons and the events; then the inherited settings.
  void AssignSettings(TqvCustomGridView* ASource) override;
  // The first focusable item.
  void FocusAfterLoading() override;
  // The data reloaded inside an update.
  void UpdateAfterLoading() override;
  void DestroyOptions() override;
  TqvCustomDataControllerClass GetDataControllerClass() const override;
  TqvGridViewHandlerClass GetViewDataClass() const override = 0;
  TqvCustomGridOptionsClass GetBackgroundBitmapsClass() const override;
  TqvCustomGridOptionsClass GetOptionsSelectionClass() const override;
  TqvCustomGridOptionsClass GetOptionsViewClass() const override;
  TqvCustomStylesClass GetStylesClass() const override;
  // Entries that keep record heights.
  TqvGridViewHandlerClass GetViewInfoCacheClass() const override;

  virtual void DataChanged();
  virtual void DataLayoutChanged();
  virtual void FocusedRecordChanged(Integer APrevRowIndex, Integer ARowIndex, bool ANewItemRecordFocusingChanged);
  virtual void RecordUpdated(Integer ARecordIndex);
  // The listed rows repaint, or the whole layout when none is listed.
  virtual void SelectionChanged(TqvSelectionChangedInfo* AInfo);
  virtual void SearchChanged();
  // The visible items reordered by ALess, equal ones kept in order, each told its new visible
  // index.
  void SortVisibleItems(const std::function<bool(TqvCustomGridTableItem*, TqvCustomGridTableItem*)>& ALess);

 private:
  void AssignEvents(TqvCustomGridTableView* ASource);
  bool DataCellPassesSelection(TqvCustomGridRecord* ARecord, TqvCustomGridTableItem* AItem,
                               TqvCustomGridRecordViewInfo* ACachedRecord);
  // The item of a stored child, named AObjectName; nullptr when the name cannot be taken.
  TqvCustomGridTableItem* CreateStoredItem(const String& AObjectName);
  void RefreshItemIndexes();
  Integer GetNextItemID() { return FNextItemID++; }
  void ReleaseItemID(Integer AID);
  TqvCustomGridRecord* RecordOfRow(Integer ARowIndex);

  std::vector<TqvCustomGridTableItem*> FItems;
  std::vector<TqvCustomGridTableItem*> FVisibleItems;
  std::vector<TqvCustomGridTableItem*> FFilterableItems;
  Integer FNextItemID = 0;
  TOwned<TqvCustomGridTableFiltering> FFiltering;
  TOwned<TqvCustomGridTableOptionsBehavior> FOptionsBehavior;
  TOwned<TqvCustomGridTableOptionsCustomize> FOptionsCustomize;
  TOwned<TqvCustomGridTableOptionsData> FOptionsData;
  TOwned<TqvNavigatorControlNotifier> FNavigatorNotifier;
  TOwned<TqvNavigatorControlButtons> FNavigatorButtons;
  bool FCellClickInProgress = false;
  TqvGridStorageOptions FStorageOptions = 0;
};
