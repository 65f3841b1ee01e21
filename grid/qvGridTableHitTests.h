// What lies under a point of a table view's parts: the header, the group-by box, the footers,
// the filter box and the indicator hand these out; the site asks them for the cursor and the
// drag object, the grid menus map them to hit types.
#pragma once

#include "grid/qvGridCustomTableView.h"

class TqvGridColumn;

class TqvGridGroupByBoxHitTest : public TqvCustomGridViewHitTest {
  QJ_CLASS(TqvGridGroupByBoxHitTest, TqvCustomGridViewHitTest)
 public:
  static Integer HitTestCode() { return 201; }
};

// A column header cell; the container kind tells header, group-by box or customization form.
class TqvGridColumnHeaderHitTest : public TqvCustomGridColumnHitTest {
  QJ_CLASS(TqvGridColumnHeaderHitTest, TqvCustomGridColumnHitTest)
 public:
  static Integer HitTestCode() { return 202; }
  TqvGridColumn* GetGridColumn() const;
  // The controller's moving object while the column can move.
  TqvDragAndDropObjectClass GetDragAndDropObjectClass() const override;
};

class TqvGridColumnHeaderHorzSizingEdgeHitTest : public TqvCustomGridColumnHitTest {
  QJ_CLASS(TqvGridColumnHeaderHorzSizingEdgeHitTest, TqvCustomGridColumnHitTest)
 public:
  static Integer HitTestCode() { return 203; }
  static TCursor Cursor() { return crSizeWE; }
  // TqvGridColumnHorzSizingObject.
  static TqvDragAndDropObjectClass DragAndDropObjectClass();
};

class TqvGridColumnHeaderFilterButtonHitTest : public TqvCustomGridColumnHitTest {
  QJ_CLASS(TqvGridColumnHeaderFilterButtonHitTest, TqvCustomGridColumnHitTest)
 public:
  static Integer HitTestCode() { return 204; }
};

class TqvGridFooterHitTest : public TqvCustomGridViewHitTest {
  QJ_CLASS(TqvGridFooterHitTest, TqvCustomGridViewHitTest)
 public:
  static Integer HitTestCode() { return 205; }
};

class TqvGridFooterCellHitTest : public TqvCustomGridColumnHitTest {
  QJ_CLASS(TqvGridFooterCellHitTest, TqvCustomGridColumnHitTest)
 public:
  static Integer HitTestCode() { return 206; }
};

class TqvGridGroupFooterHitTest : public TqvGridFooterHitTest {
  QJ_CLASS(TqvGridGroupFooterHitTest, TqvGridFooterHitTest)
 public:
  static Integer HitTestCode() { return 207; }
};

class TqvGridGroupFooterCellHitTest : public TqvGridFooterCellHitTest {
  QJ_CLASS(TqvGridGroupFooterCellHitTest, TqvGridFooterCellHitTest)
 public:
  static Integer HitTestCode() { return 208; }
  // The data row the group footer closes (the footer menu finds the grouping level from it);
  // -1 when unknown.
  Integer GetRowIndex() const { return FRowIndex; }
  void SetRowIndex(Integer AValue) { FRowIndex = AValue; }

 private:
  Integer FRowIndex = -1;
};

class TqvGridFilterHitTest : public TqvCustomGridViewHitTest {
  QJ_CLASS(TqvGridFilterHitTest, TqvCustomGridViewHitTest)
 public:
  static Integer HitTestCode() { return 209; }
};

class TqvGridFilterActivateButtonHitTest : public TqvCustomGridViewHitTest {
  QJ_CLASS(TqvGridFilterActivateButtonHitTest, TqvCustomGridViewHitTest)
 public:
  static Integer HitTestCode() { return 210; }
};

class TqvGridFilterCloseButtonHitTest : public TqvCustomGridViewHitTest {
  QJ_CLASS(TqvGridFilterCloseButtonHitTest, TqvCustomGridViewHitTest)
 public:
  static Integer HitTestCode() { return 211; }
};

class TqvGridFilterCustomizeButtonHitTest : public TqvCustomGridViewHitTest {
  QJ_CLASS(TqvGridFilterCustomizeButtonHitTest, TqvCustomGridViewHitTest)
 public:
  static Integer HitTestCode() { return 212; }
};

class TqvGridRowIndicatorHitTest : public TqvGridRecordHitTest {
  QJ_CLASS(TqvGridRowIndicatorHitTest, TqvGridRecordHitTest)
 public:
  static Integer HitTestCode() { return 213; }
};

class TqvGridRowSizingEdgeHitTest : public TqvGridRecordHitTest {
  QJ_CLASS(TqvGridRowSizingEdgeHitTest, TqvGridRecordHitTest)
 public:
  static Integer HitTestCode() { return 214; }
  static TCursor Cursor() { return crSizeNS; }
  // TqvGridRowSizingObject.
  static TqvDragAndDropObjectClass DragAndDropObjectClass();
};

class TqvGridIndicatorHitTest : public TqvCustomGridViewHitTest {
  QJ_CLASS(TqvGridIndicatorHitTest, TqvCustomGridViewHitTest)
 public:
  static Integer HitTestCode() { return 215; }
};

// A mouse down on a row's level indent does not act on the record.
class TqvGridRowLevelIndentHitTest : public TqvGridRecordHitTest {
  QJ_CLASS(TqvGridRowLevelIndentHitTest, TqvGridRecordHitTest)
 public:
  static Integer HitTestCode() { return 216; }
  static bool CanClick() { return false; }
  bool CanClickRecord() const override { return CanClick(); }
};

// The pointer is over the customization form.
class TqvGridCustomozationFormHitTest : public TqvCustomGridViewHitTest {
  QJ_CLASS(TqvGridCustomozationFormHitTest, TqvCustomGridViewHitTest)
 public:
  static Integer HitTestCode() { return 217; }
};

// The header outside every column cell.
class TqvGridHeaderHitTest : public TqvCustomGridViewHitTest {
  QJ_CLASS(TqvGridHeaderHitTest, TqvCustomGridViewHitTest)
 public:
  static Integer HitTestCode() { return 218; }
};

// The preview line of a data row: a cell of the preview column.
class TqvGridPreviewHitTest : public TqvGridRecordCellHitTest {
  QJ_CLASS(TqvGridPreviewHitTest, TqvGridRecordCellHitTest)
 public:
  static Integer HitTestCode() { return 231; }
};
