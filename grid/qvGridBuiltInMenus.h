// The built-in header and footer menus of table views: one menu operation per item, acting on
// the clicked column of the clicked view and reading its check mark and enabled state from them
// just before the menu opens. Registered with their images before the first standard menu is
// made (header operations first, then footer operations).
#pragma once

#include "core/qvDataGroups.h"
#include "core/qvDataSummary.h"
#include "grid/qvGridPopupMenu.h"

class TqvGridColumn;

extern const TResourceString sqvGridSortColumnAsc;
extern const TResourceString sqvGridSortColumnDesc;
extern const TResourceString sqvGridGroupByThisField;
extern const TResourceString sqvGridRemoveFromGrouping;
extern const TResourceString sqvGridGroupByBox;
extern const TResourceString sqvGridShowFooter;
extern const TResourceString sqvGridShowGroupFooter;
extern const TResourceString sqvGridRemoveColumn;
extern const TResourceString sqvGridFieldChooser;
extern const TResourceString sqvGridAlignmentSubMenu;
extern const TResourceString sqvGridAlignLeft;
extern const TResourceString sqvGridAlignRight;
extern const TResourceString sqvGridAlignCenter;
extern const TResourceString sqvGridBestFit;
extern const TResourceString sqvGridBestFitAllColumns;
extern const TResourceString sqvGridSumMenuItem;
extern const TResourceString sqvGridMinMenuItem;
extern const TResourceString sqvGridMaxMenuItem;
extern const TResourceString sqvGridCountMenuItem;
extern const TResourceString sqvGridAvgMenuItem;
extern const TResourceString sqvGridNoneMenuItem;

// ---------------------------------------------------------------------------------------------
// Header menu

class TqvGridHeaderPopupMenuOperation : public TqvGridTablePopupMenuOperation {
  QJ_CLASS(TqvGridHeaderPopupMenuOperation, TqvGridTablePopupMenuOperation)
 public:
  using TqvGridTablePopupMenuOperation::TqvGridTablePopupMenuOperation;
  static TClass MenuClass() { return &TqvGridStdHeaderMenu::StaticClass(); }

 protected:
  // The clicked column may hide: it can (never the last visible one) and the view lets the
  // user hide columns.
  bool CanHideColumn() const;
};

// Checked while the column is sorted in the item's order; a click sorts by this column alone
// (besides grouping), or removes its sorting when it already had that order.
class TqvGridSortColumn : public TqvGridHeaderPopupMenuOperation {
  QJ_CLASS(TqvGridSortColumn, TqvGridHeaderPopupMenuOperation)
 public:
  bool GetChecked() override;
  bool GetEnabled() override;

 protected:
  TqvGridSortColumn(TMenuItem* AMenuItem, TqvDataSortOrder AOrder);

 private:
  void Click();
  TqvDataSortOrder FOrder;
};

class TqvGridSortColumnAsc : public TqvGridSortColumn {
  QJ_CLASS(TqvGridSortColumnAsc, TqvGridSortColumn)
 public:
  explicit TqvGridSortColumnAsc(TMenuItem* AMenuItem) : TqvGridSortColumn(AMenuItem, soAscending) {}
};

class TqvGridSortColumnDesc : public TqvGridSortColumn {
  QJ_CLASS(TqvGridSortColumnDesc, TqvGridSortColumn)
 public:
  explicit TqvGridSortColumnDesc(TMenuItem* AMenuItem) : TqvGridSortColumn(AMenuItem, soDescending) {}
};

// Groups by the column as the last level (showing the group-by box, hiding the column when it
// may hide), or ungroups and shows it.
class TqvGridGroupByThisField : public TqvGridHeaderPopupMenuOperation {
  QJ_CLASS(TqvGridGroupByThisField, TqvGridHeaderPopupMenuOperation)
 public:
  explicit TqvGridGroupByThisField(TMenuItem* AMenuItem);
  // "Remove from grouping" while the column is grouped.
  String GetCaption() override;
  bool GetEnabled() override;

 private:
  void Click();
};

// A header item that shows and hides a part of the clicked view through its operation table.
class TqvGridShowingPartOperation : public TqvGridHeaderPopupMenuOperation {
  QJ_CLASS(TqvGridShowingPartOperation, TqvGridHeaderPopupMenuOperation)
 public:
  bool GetChecked() override;

 protected:
  TqvGridShowingPartOperation(TMenuItem* AMenuItem, Integer AOperationCode, const TResourceString* ACaption,
                              bool ABeginGroup);

 private:
  Integer FOperationCode;
};

class TqvGridGroupByBox : public TqvGridShowingPartOperation {
  QJ_CLASS(TqvGridGroupByBox, TqvGridShowingPartOperation)
 public:
  explicit TqvGridGroupByBox(TMenuItem* AMenuItem)
      : TqvGridShowingPartOperation(AMenuItem, gocGroupByBox, &sqvGridGroupByBox, false) {}
};

class TqvGridShowFooter : public TqvGridShowingPartOperation {
  QJ_CLASS(TqvGridShowFooter, TqvGridShowingPartOperation)
 public:
  explicit TqvGridShowFooter(TMenuItem* AMenuItem)
      : TqvGridShowingPartOperation(AMenuItem, gocFooter, &sqvGridShowFooter, true) {}
};

// Checked while group footers show; a click toggles gfInvisible and gfVisibleWhenExpanded.
class TqvGridShowGroupFooter : public TqvGridHeaderPopupMenuOperation {
  QJ_CLASS(TqvGridShowGroupFooter, TqvGridHeaderPopupMenuOperation)
 public:
  explicit TqvGridShowGroupFooter(TMenuItem* AMenuItem);
  bool GetChecked() override;

 private:
  void Click();
};

// Hides the column when it may hide.
class TqvGridRemoveColumn : public TqvGridHeaderPopupMenuOperation {
  QJ_CLASS(TqvGridRemoveColumn, TqvGridHeaderPopupMenuOperation)
 public:
  explicit TqvGridRemoveColumn(TMenuItem* AMenuItem);
  bool GetEnabled() override;

 private:
  void Click();
};

class TqvGridFieldChooser : public TqvGridShowingPartOperation {
  QJ_CLASS(TqvGridFieldChooser, TqvGridShowingPartOperation)
 public:
  explicit TqvGridFieldChooser(TMenuItem* AMenuItem)
      : TqvGridShowingPartOperation(AMenuItem, gocCustomization, &sqvGridFieldChooser, false) {}
  // Only where the view's operation table runs the customization form.
  bool GetVisible() override;
};

// The sub-menu of the align items; no action of its own.
class TqvGridAlignmentSubMenu : public TqvGridHeaderPopupMenuOperation {
  QJ_CLASS(TqvGridAlignmentSubMenu, TqvGridHeaderPopupMenuOperation)
 public:
  explicit TqvGridAlignmentSubMenu(TMenuItem* AMenuItem);
};

// Checked while the column's cells have the item's horizontal alignment; a column without
// properties of its own gets mask-edit properties first.
class TqvGridAlign : public TqvGridHeaderPopupMenuOperation {
  QJ_CLASS(TqvGridAlign, TqvGridHeaderPopupMenuOperation)
 public:
  static TqvGridPopupMenuOperationClass ParentOperationClass() { return &TqvGridAlignmentSubMenu::StaticClass(); }
  bool GetChecked() override;
  bool GetEnabled() override;

 protected:
  TqvGridAlign(TMenuItem* AMenuItem, TAlignment AAlignment, const TResourceString* ACaption);

 private:
  void Click();
  TAlignment FAlignment;
};

class TqvGridAlignLeft : public TqvGridAlign {
  QJ_CLASS(TqvGridAlignLeft, TqvGridAlign)
 public:
  explicit TqvGridAlignLeft(TMenuItem* AMenuItem) : TqvGridAlign(AMenuItem, taLeftJustify, &sqvGridAlignLeft) {}
};

class TqvGridAlignRight : public TqvGridAlign {
  QJ_CLASS(TqvGridAlignRight, TqvGridAlign)
 public:
  explicit TqvGridAlignRight(TMenuItem* AMenuItem) : TqvGridAlign(AMenuItem, taRightJustify, &sqvGridAlignRight) {}
};

class TqvGridAlignCenter : public TqvGridAlign {
  QJ_CLASS(TqvGridAlignCenter, TqvGridAlign)
 public:
  explicit TqvGridAlignCenter(TMenuItem* AMenuItem) : TqvGridAlign(AMenuItem, taCenter, &sqvGridAlignCenter) {}
};

class TqvGridBestFit : public TqvGridHeaderPopupMenuOperation {
  QJ_CLASS(TqvGridBestFit, TqvGridHeaderPopupMenuOperation)
 public:
  explicit TqvGridBestFit(TMenuItem* AMenuItem);
};

class TqvGridBestFitAllColumns : public TqvGridHeaderPopupMenuOperation {
  QJ_CLASS(TqvGridBestFitAllColumns, TqvGridHeaderPopupMenuOperation)
 public:
  explicit TqvGridBestFitAllColumns(TMenuItem* AMenuItem);
};

// ---------------------------------------------------------------------------------------------
// Footer menu

class TqvGridFooterPopupMenuOperation : public TqvGridTablePopupMenuOperation {
  QJ_CLASS(TqvGridFooterPopupMenuOperation, TqvGridTablePopupMenuOperation)
 public:
  using TqvGridTablePopupMenuOperation::TqvGridTablePopupMenuOperation;
  static TClass MenuClass() { return &TqvGridStdFooterMenu::StaticClass(); }
};

// Sets the summary of the clicked footer or group footer cell to the item's kind (None removes
// it). Enabled by the variant type of the column's values.
class TqvGridFooterMenuItem : public TqvGridFooterPopupMenuOperation {
  QJ_CLASS(TqvGridFooterMenuItem, TqvGridFooterPopupMenuOperation)
 public:
  bool GetChecked() override;
  bool GetEnabled() override;
  TqvSummaryKind GetSummaryKind() const { return FKind; }

  // In slot order.
  virtual void Execute();

  // The summary items a click on the footer menu's cell acts on: the footer's, or those of the
  // summary group that links the grouping column of the clicked group footer's level (the
  // default group items when none does); nullptr for other hit types.
  TqvDataSummaryItems* GetTargetSummaryItems() const;

 protected:
  TqvGridFooterMenuItem(TMenuItem* AMenuItem, TqvSummaryKind AKind, const TResourceString* ACaption);

 private:
  TqvDataSummaryItem* FindColumnFooterItem(TqvDataSummaryItems* AItems) const;
  TqvSummaryKind FKind;
};

class TqvGridSumMenuItem : public TqvGridFooterMenuItem {
  QJ_CLASS(TqvGridSumMenuItem, TqvGridFooterMenuItem)
 public:
  explicit TqvGridSumMenuItem(TMenuItem* AMenuItem) : TqvGridFooterMenuItem(AMenuItem, skSum, &sqvGridSumMenuItem) {}
};

class TqvGridMinMenuItem : public TqvGridFooterMenuItem {
  QJ_CLASS(TqvGridMinMenuItem, TqvGridFooterMenuItem)
 public:
  explicit TqvGridMinMenuItem(TMenuItem* AMenuItem) : TqvGridFooterMenuItem(AMenuItem, skMin, &sqvGridMinMenuItem) {}
};

class TqvGridMaxMenuItem : public TqvGridFooterMenuItem {
  QJ_CLASS(TqvGridMaxMenuItem, TqvGridFooterMenuItem)
 public:
  explicit TqvGridMaxMenuItem(TMenuItem* AMenuItem) : TqvGridFooterMenuItem(AMenuItem, skMax, &sqvGridMaxMenuItem) {}
};

class TqvGridCountMenuItem : public TqvGridFooterMenuItem {
  QJ_CLASS(TqvGridCountMenuItem, TqvGridFooterMenuItem)
 public:
  explicit TqvGridCountMenuItem(TMenuItem* AMenuItem)
      : TqvGridFooterMenuItem(AMenuItem, skCount, &sqvGridCountMenuItem) {}
};

class TqvGridAvgMenuItem : public TqvGridFooterMenuItem {
  QJ_CLASS(TqvGridAvgMenuItem, TqvGridFooterMenuItem)
 public:
  explicit TqvGridAvgMenuItem(TMenuItem* AMenuItem)
      : TqvGridFooterMenuItem(AMenuItem, skAverage, &sqvGridAvgMenuItem) {}
};

class TqvGridNoneMenuItem : public TqvGridFooterMenuItem {
  QJ_CLASS(TqvGridNoneMenuItem, TqvGridFooterMenuItem)
 public:
  explicit TqvGridNoneMenuItem(TMenuItem* AMenuItem) : TqvGridFooterMenuItem(AMenuItem, skNone, &sqvGridNoneMenuItem) {}
};
