// A table-like view built on the custom table bases, for tests and benchmarks: items of a plain
// item class, records with cells, and a layout object that stacks the records from the first
// one with their heights (RowHeight each, or the height given for a row) without making any
// layout cells.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/qvDataPipeline.h"
#include "grid/qvGridCustomTableView.h"

// Without data cells its cell in the focused record is that record's layout, so that the cell
// editor has a place while the record is laid out.
class TTestTableItem : public TqvCustomGridTableItem {
  QJ_INLINE_CLASS(TTestTableItem, TqvCustomGridTableItem)
 public:
  using TqvCustomGridTableItem::TqvCustomGridTableItem;
  TqvCustomGridCellViewInfo* GetFocusedCellViewInfo() override;
  bool IsFocusedCellPartlyHidden() override { return PartlyHidden; }
  bool PartlyHidden = false;
};

// A row with cells. A group row of the data controller expands through it (and is made again
// by that); another row expands when Expandable is set.
class TTestTableRecord : public TqvCustomGridRecord {
  QJ_INLINE_CLASS(TTestTableRecord, TqvCustomGridRecord)
 public:
  using TqvCustomGridRecord::TqvCustomGridRecord;
  bool IsGroupRow() const { return GetLevel() < GetDataController()->GetGroups()->GetGroupingItemCount(); }
  void Collapse(bool ARecurse) override {
    if (IsGroupRow())
      GetDataController()->GetGroups()->ChangeExpanding(GetIndex(), false, ARecurse);
    else
      Expanded = false;
  }
  void Expand(bool ARecurse) override {
    if (IsGroupRow())
      GetDataController()->GetGroups()->ChangeExpanding(GetIndex(), true, ARecurse);
    else
      Expanded = true;
  }
  bool ExpandingFreesRecord() const override { return IsGroupRow(); }
  bool GetExpandable() override { return Expandable || IsGroupRow(); }
  bool GetExpanded() override { return IsGroupRow() ? GetRowInfo().Expanded : Expanded; }
  bool HasCells() override { return !IsGroupRow(); }
  bool CanFocus() override { return !Unfocusable; }

  bool Expandable = false;
  bool Expanded = false;
  bool Unfocusable = false;
};

class TTestTableViewData : public TqvCustomGridTableViewData {
  QJ_INLINE_CLASS(TTestTableViewData, TqvCustomGridTableViewData)
 public:
  using TqvCustomGridTableViewData::TqvCustomGridTableViewData;
  TqvCustomGridRecordClass GetRecordClass(const TqvRowInfo&) override { return &TTestTableRecord::StaticClass(); }
  TqvCustomGridRecordClass GetNewItemRecordClass() override { return &TTestTableRecord::StaticClass(); }
  bool HasNewItemRecord() override { return NewItemRow; }
  bool NewItemRow = false;
};

// Records scroll vertically; making an item visible is noted. Up, Down, Home and End move the
// focus (with multi-selection following them) and a line scroll moves the top record, as a
// row-based view's controller does.
class TTestTableController : public TqvCustomGridTableController {
  QJ_INLINE_CLASS(TTestTableController, TqvCustomGridTableController)
 public:
  using TqvCustomGridTableController::TqvCustomGridTableController;
  bool IsRecordsScrollHorizontal() override { return false; }
  void MakeItemVisible(TqvCustomGridTableItem* AItem) override { LastItemMadeVisible = AItem; }
  void DoKeyDown(Word& AKey, TShiftState AShift) override {
    TqvCustomGridTableController::DoKeyDown(AKey, AShift);
    switch (AKey) {
      case VK_UP: GoToPrev(false, false); break;
      case VK_DOWN: GoToNext(false, false); break;
      case VK_HOME: FocusRecord(0, false); break;
      case VK_END: FocusRecord(GetViewData()->GetRecordCount() - 1, false); break;
      default: break;
    }
  }
  bool IsMultiSelectKey(Word AKey, TShiftState AShift, bool AFocusedRecordChanged) override {
    return AKey == VK_UP || AKey == VK_DOWN || AKey == VK_HOME || AKey == VK_END ||
           TqvCustomGridTableController::IsMultiSelectKey(AKey, AShift, AFocusedRecordChanged);
  }
  void Scroll(TScrollBarKind AKind, TScrollCode ACode, Integer&) override {
    if (AKind == sbVertical && (ACode == scLineUp || ACode == scLineDown)) ScrollRecords(ACode == scLineDown, 1);
  }
  TqvCustomGridTableItem* LastItemMadeVisible = nullptr;
};

class TTestTableView;

// Notes the focus rectangles the cells and records ask for.
class TTestTablePainter : public TqvCustomGridTablePainter {
  QJ_INLINE_CLASS(TTestTablePainter, TqvCustomGridTablePainter)
 public:
  using TqvCustomGridTablePainter::TqvCustomGridTablePainter;
  void DrawFocusRect(const TRect& R, bool AHideFocusRect) override {
    FocusRects.push_back(R);
    TqvCustomGridTablePainter::DrawFocusRect(R, AHideFocusRect);
  }
  static inline std::vector<TRect> FocusRects;
};

// Records stacked from the first one, each as high as the view says for its row; a record counts
// as shown when it starts inside the area and either fits or is the first.
class TTestRecordsViewInfo : public TqvCustomGridRecordsViewInfo {
  QJ_INLINE_CLASS(TTestRecordsViewInfo, TqvCustomGridRecordsViewInfo)
 public:
  using TqvCustomGridRecordsViewInfo::TqvCustomGridRecordsViewInfo;
  void Calculate() override;
  Integer CalculateVisibleCount() override;
  Integer GetRecordLeft(Integer) override { return GetAreaBounds().Left; }
  Integer GetRecordTop(Integer AIndex) override {
    TqvCustomGridRecordViewInfo* previous = AIndex > 0 ? GetMadeItem(AIndex - 1) : nullptr;
    return previous ? previous->GetBounds().Bottom : GetAreaBounds().Top;
  }
  // Forward the kept records move up by the leaving ones' heights, backward down by the new ones'.
  Integer GetPixelScrollSize(Integer ADelta) override;
  void OffsetRecord(Integer AIndex, Integer ADistance) override {
    if (TqvCustomGridRecordViewInfo* item = GetMadeItem(AIndex)) item->Offset(0, ADistance);
  }
  TqvCustomGridRecordViewInfoClass GetRecordViewInfoClass(TqvCustomGridRecord*) override;
  Integer RowHeight(Integer AIndex) const;
};

class TTestTableViewInfo : public TqvCustomGridTableViewInfo {
  QJ_INLINE_CLASS(TTestTableViewInfo, TqvCustomGridTableViewInfo)
 public:
  using TqvCustomGridTableViewInfo::TqvCustomGridTableViewInfo;
  static constexpr Integer RowHeight = 20;

  void Calculate() override {
    ++CalculationCount;
    TqvCustomGridTableViewInfo::Calculate();
  }
  Integer CalculateVisibleEqualHeightRecordCount() override;
  TqvCustomGridRecordsViewInfoClass GetRecordsViewInfoClass() const override {
    return &TTestRecordsViewInfo::StaticClass();
  }
  bool CanOffsetView(Integer, Integer, Integer) override { return !RefuseOffset; }
  Integer CalculationCount = 0;
  bool RefuseOffset = false;
};

class TTestTableView : public TqvCustomGridTableView {
  QJ_INLINE_CLASS(TTestTableView, TqvCustomGridTableView)
 public:
  using TqvCustomGridTableView::TqvCustomGridTableView;

  TTestTableItem* AddTestItem(const String& ACaption = String()) {
    auto* item = static_cast<TTestTableItem*>(CreateItem());
    if (!ACaption.empty()) item->SetCaption(ACaption);
    return item;
  }
  TTestTableController* Controller() const { return static_cast<TTestTableController*>(GetController()); }
  TTestTableViewData* Data() const { return static_cast<TTestTableViewData*>(GetViewData()); }
  TTestTableViewInfo* Info() const { return static_cast<TTestTableViewInfo*>(GetViewInfo()); }
  bool IsEqualHeightRecords() override { return RowHeights.empty(); }
  Integer GetRowHeight(Integer ARow) const {
    auto it = RowHeights.find(ARow);
    return it == RowHeights.end() ? TTestTableViewInfo::RowHeight : it->second;
  }

  // Heights of single rows; any entry makes the records unequal.
  std::map<Integer, Integer> RowHeights;
  // Records are laid out with a data cell per visible item (TTestCellRecordViewInfo).
  bool WithDataCells = false;
  // Every record keeps the expand button's strip at its left, so that the cells of the records
  // that can expand line up with the others'; set it when records can expand.
  bool ExpandButtonStrip = false;

 protected:
  TqvCustomGridTableItemClass GetItemClass() const override { return &TTestTableItem::StaticClass(); }
  TqvGridViewHandlerClass GetControllerClass() const override { return &TTestTableController::StaticClass(); }
  TqvGridViewHandlerClass GetPainterClass() const override { return &TTestTablePainter::StaticClass(); }
  TqvGridViewHandlerClass GetViewDataClass() const override { return &TTestTableViewData::StaticClass(); }
  TqvGridViewHandlerClass GetViewInfoClass() const override { return &TTestTableViewInfo::StaticClass(); }
};

inline Integer TTestTableViewInfo::CalculateVisibleEqualHeightRecordCount() {
  if (!static_cast<TTestTableView*>(GetGridView())->IsEqualHeightRecords()) return -1;
  return GetClientBounds().Height() / RowHeight;
}

// A record layout of its row's height across the client area, without borders.
class TTestRecordViewInfo : public TqvCustomGridRecordViewInfo {
  QJ_INLINE_CLASS(TTestRecordViewInfo, TqvCustomGridRecordViewInfo)
 public:
  using TqvCustomGridRecordViewInfo::TqvCustomGridRecordViewInfo;
  Integer CalculateHeight() override;
  Integer CalculateWidth() override { return GetGridViewInfo()->GetClientWidth(); }
  // How often a height was measured, over all record layouts.
  static inline Integer HeightMeasurements = 0;
  // A paint hook for tests that change the data while a record paints.
  bool HasCustomDraw() override { return static_cast<bool>(OnPaint); }
  bool CustomDraw(TqvCanvas*) override {
    OnPaint(this);
    return true;
  }
  static inline std::function<void(TTestRecordViewInfo*)> OnPaint;
  // The strip of the expand button at the left.
  TRect GetExpandButtonAreaBounds() override {
    TRect R = GetBounds();
    R.Right = R.Left + GetTableViewInfo()->GetExpandButtonSize() + 6;
    return R;
  }
  TColor GetBorderColor(TqvBorder) override { return clBlack; }
  Integer GetBorderWidth(TqvBorder) override { return 0; }
};

inline Integer TTestRecordsViewInfo::RowHeight(Integer AIndex) const {
  return static_cast<TTestTableView*>(GetViewInfo()->GetGridView())->GetRowHeight(GetRowIndex(AIndex));
}

inline void TTestRecordsViewInfo::Calculate() {
  TqvCustomGridRecordsViewInfo::Calculate();
  const TRect area = GetAreaBounds();
  Integer used = 0;
  for (Integer i = 0; i < GetMaxCount() && used < area.Height(); ++i) {
    TqvCustomGridRecordViewInfo* item = GetItem(i);
    if (!item) break;
    item->CalculateAt(area.Left, area.Top + used);
    used += item->GetHeight();
  }
  SetVisibleCount(CalculateVisibleCount());
}

inline Integer TTestRecordsViewInfo::CalculateVisibleCount() {
  const Integer height = GetAreaBounds().Height();
  Integer used = 0, shown = 0;
  for (Integer i = 0; i < GetCount() && used < height; ++i) {
    const Integer rowHeight = RowHeight(i);
    if (used + rowHeight > height && shown > 0) break;
    used += rowHeight;
    ++shown;
  }
  return shown;
}

inline Integer TTestRecordsViewInfo::GetPixelScrollSize(Integer ADelta) {
  Integer distance = 0;
  for (Integer i = 0; i < std::abs(ADelta); ++i)
    if (TqvCustomGridRecordViewInfo* item = GetMadeItem(i)) distance += item->GetHeight();
  return ADelta > 0 ? -distance : distance;
}

// A record layout with a data cell per visible item, side by side from the left (after the
// expand button strip the view keeps), each as wide as its item. With auto height the record is
// as high as its highest cell.
class TTestCellRecordViewInfo : public TTestRecordViewInfo {
  QJ_INLINE_CLASS(TTestCellRecordViewInfo, TTestRecordViewInfo)
 public:
  using TTestRecordViewInfo::TTestRecordViewInfo;
  bool GetAutoHeight() override { return GetRecordsViewInfo()->GetAutoRecordHeight(); }
  // As wide as its cells: the view's background shows beside them.
  Integer CalculateWidth() override {
    MakeCells();
    Integer width = CellsLeft() - GetBounds().Left;
    for (auto& cell : FCells) width += cell->GetItem() ? cell->GetItem()->GetWidth() : 0;
    return width;
  }
  Integer CalculateHeight() override {
    if (!GetAutoHeight()) return TTestRecordViewInfo::CalculateHeight();
    MakeCells();
    Integer height = 0;
    for (auto& cell : FCells) height = std::max(height, cell->CalculateHeight());
    return height;
  }
  void CalculateAt(Integer ALeft, Integer ATop) override {
    TTestRecordViewInfo::CalculateAt(ALeft, ATop);
    MakeCells();
    Integer x = CellsLeft();
    for (auto& cell : FCells) {
      const Integer width = cell->GetItem() ? cell->GetItem()->GetWidth() : 0;
      cell->Calculate(x, GetBounds().Top, width, GetBounds().Height());
      x += width;
    }
  }
  void Offset(Integer ADeltaX, Integer ADeltaY) override {
    TTestRecordViewInfo::Offset(ADeltaX, ADeltaY);
    for (auto& cell : FCells) cell->DoOffset(ADeltaX, ADeltaY);
  }
  TOwned<TqvCustomGridHitTest> GetHitTest(TPoint P) override {
    for (auto& cell : FCells)
      if (TOwned<TqvCustomGridHitTest> hitTest = cell->GetHitTest(P)) return hitTest;
    return TTestRecordViewInfo::GetHitTest(P);
  }
  TqvGridTableDataCellViewInfo* GetCellViewInfoByItem(TqvCustomGridTableItem* AItem) override {
    for (auto& cell : FCells)
      if (cell->GetItem() == AItem) return cell.get();
    return nullptr;
  }
  TRect GetCellBoundsForItem(TqvCustomGridTableItem* AItem) override {
    TqvGridTableDataCellViewInfo* cell = GetCellViewInfoByItem(AItem);
    return cell ? cell->GetBounds() : TRect();
  }
  TqvGridCellPainterClass GetPainterClass() override;
  Integer GetCellCount() const { return static_cast<Integer>(FCells.size()); }
  TqvGridTableDataCellViewInfo* GetCell(Integer AIndex) const { return FCells.at(static_cast<size_t>(AIndex)).get(); }

 private:
  Integer CellsLeft() {
    const bool strip = static_cast<TTestTableView*>(GetGridView())->ExpandButtonStrip;
    return strip ? GetExpandButtonAreaBounds().Right : GetBounds().Left;
  }
  void MakeCells() {
    if (!FCells.empty() || !GetGridRecord() || !GetGridRecord()->HasCells()) return;
    TqvCustomGridTableView* view = GetGridView();
    for (Integer i = 0; i < view->GetVisibleItemCount(); ++i)
      FCells.emplace_back(TqvGridTableDataCellViewInfo::StaticClass().Create(this, view->GetVisibleItem(i)));
  }
  std::vector<TOwned<TqvGridTableDataCellViewInfo>> FCells;
};

// The record's expand button (on the strip the view keeps, in the view's background colour) and
// focus rectangle, and its cells between them.
class TTestCellRecordPainter : public TqvCustomGridRecordPainter {
  QJ_INLINE_CLASS(TTestCellRecordPainter, TqvCustomGridRecordPainter)
 public:
  using TqvCustomGridRecordPainter::TqvCustomGridRecordPainter;
  void BeforePaint() override {
    TqvCustomGridRecordViewInfo* record = GetViewInfo();
    if (static_cast<TTestTableView*>(record->GetGridView())->ExpandButtonStrip) {
      GetCanvas()->GetBrush()->SetColor(record->GetGridViewInfo()->GetBackgroundColor());
      GetCanvas()->FillRect(record->GetExpandButtonAreaBounds());
    }
    TqvCustomGridRecordPainter::BeforePaint();
  }
  void DrawContent() override {
    auto* record = static_cast<TTestCellRecordViewInfo*>(GetViewInfo());
    for (Integer i = 0; i < record->GetCellCount(); ++i) record->GetCell(i)->Paint(GetCanvas());
  }
};

inline TqvGridCellPainterClass TTestCellRecordViewInfo::GetPainterClass() {
  return &TTestCellRecordPainter::StaticClass();
}

inline TqvCustomGridRecordViewInfoClass TTestRecordsViewInfo::GetRecordViewInfoClass(TqvCustomGridRecord*) {
  if (static_cast<TTestTableView*>(GetViewInfo()->GetGridView())->WithDataCells)
    return &TTestCellRecordViewInfo::StaticClass();
  return &TTestRecordViewInfo::StaticClass();
}

inline Integer TTestRecordViewInfo::CalculateHeight() {
  ++HeightMeasurements;
  TqvCustomGridRecord* record = GetGridRecord();
  return record ? static_cast<TTestTableView*>(GetGridView())->GetRowHeight(record->GetIndex())
                : TTestTableViewInfo::RowHeight;
}


inline TqvCustomGridCellViewInfo* TTestTableItem::GetFocusedCellViewInfo() {
  if (TqvCustomGridCellViewInfo* cell = TqvCustomGridTableItem::GetFocusedCellViewInfo()) return cell;
  TqvCustomGridTableController* controller = GetController();
  TqvCustomGridRecord* record = controller ? controller->GetFocusedRecord() : nullptr;
  if (!record) return nullptr;
  TqvCustomGridRecordsViewInfo* records = GetGridView()->GetViewInfo()->GetRecordsViewInfo();
  TqvCustomGridRecordViewInfo* layout = records ? records->GetRecordViewInfo(record->GetIndex()) : nullptr;
  return layout && layout->GetVisible() ? layout : nullptr;
}
