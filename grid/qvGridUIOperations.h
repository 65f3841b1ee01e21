// Numbered operations that elements outside a grid (its menus, a toolbar) run on a grid view:
// per view class an operation table knows which codes the class supports, whether one may run
// now, runs it and reads its state; a component ties the tables to one grid, follows its focused
// view and hands the grid's notifications on as events.
#pragma once

#include <functional>
#include <vector>

#include "grid/qvGrid.h"

class TqvCustomGridView;

// The operation codes.
enum TqvGridOperationCode : Integer {
  gocFirstRecord = 0,
  gocLastRecord = 1,
  gocPrevRecord = 2,
  gocNextRecord = 3,
  gocInsertRecord = 4,
  gocDelete = 5,
  gocCopyToClipboard = 6,
  gocCustomization = 100,
  gocGroupByBox = 101,
  gocIndicator = 102,
  gocInvertSelect = 103,
  gocHeader = 104,
  gocFooter = 105,
  gocBandHeaders = 106,
  gocGridLines = 107,
  gocColumnAutoWidth = 108,
  gocPreview = 109,
  gocShowEditButtons = 110,
  gocLayoutDirection = 111,
};

// What an operation runs on and whether it runs (True) or only reads its state (False).
class TqvCustomGridOperationHelperParameters : public TObject {
  QJ_CLASS(TqvCustomGridOperationHelperParameters, TObject)
 public:
  TqvCustomGridOperationHelperParameters(TqvCustomGridView* AGridView, bool AExecuteOperation)
      : FGridView(AGridView), FExecuteOperation(AExecuteOperation) {}
  TqvCustomGridView* GetGridView() const { return FGridView; }
  bool GetExecuteOperation() const { return FExecuteOperation; }

 private:
  TqvCustomGridView* FGridView;
  bool FExecuteOperation;
};

// Showing: the value to set when the operation runs, or the state read back.
class TqvShowingGridOperationHelperParameters : public TqvCustomGridOperationHelperParameters {
  QJ_CLASS(TqvShowingGridOperationHelperParameters, TqvCustomGridOperationHelperParameters)
 public:
  TqvShowingGridOperationHelperParameters(TqvCustomGridView* AGridView, bool AExecuteOperation, bool AShowing = false)
      : TqvCustomGridOperationHelperParameters(AGridView, AExecuteOperation), FShowing(AShowing) {}
  bool GetShowing() const { return FShowing; }
  void SetShowing(bool AValue) { FShowing = AValue; }

 private:
  bool FShowing;
};

// The operation table of one view class, filled when it is made.
class TqvCustomGridViewOperationHelper : public TObject {
 public:
  using MetaType = TMetaClassFor<TqvCustomGridViewOperationHelper>;
  QJ_CLASS(TqvCustomGridViewOperationHelper, TObject)

 public:
  using THandler = std::function<void(TqvCustomGridOperationHelperParameters* AParameters)>;

  // Registers the operations of the final class.
  void AfterConstruction() override { RegisterOperations(); }

  // In slot order.
  // This class's codes, after its parent's.
  virtual void RegisterOperations();
  virtual TClass GetViewClass() const;
  virtual bool IsOperationSupported(Integer ACode) const;
  // Codes above gocDelete are always enabled; the record codes need an active data controller.
  virtual bool IsOperationEnabled(TqvCustomGridView* AView, Integer ACode);
  // The handler of the first registration of the code; nothing for a code not registered.
  virtual void PerformOperation(Integer ACode, TqvCustomGridOperationHelperParameters* AParameters);

  // The Showing flag of showing parameters, False for others.
  static bool GetShowing(TqvCustomGridOperationHelperParameters* AParameters);
  // Sets it on showing parameters only.
  static void SetShowing(TqvCustomGridOperationHelperParameters* AParameters, bool AValue);

 protected:
  void RegisterOperation(Integer ACode, THandler AHandler);
  // A code whose handler sets a flag (running) or reads it into Showing (not running).
  template <class TView>
  void RegisterShowingOperation(Integer ACode, std::function<bool(TView*)> AGet, std::function<void(TView*, bool)> ASet);

 private:
  struct TRegistration {
    Integer Code;
    THandler Handler;
  };
  std::vector<TRegistration> FRegistrations;
};

template <class TView>
void TqvCustomGridViewOperationHelper::RegisterShowingOperation(Integer ACode, std::function<bool(TView*)> AGet,
                                                                std::function<void(TView*, bool)> ASet) {
  RegisterOperation(ACode, [AGet, ASet](TqvCustomGridOperationHelperParameters* AParameters) {
    auto* view = dynamic_cast<TView*>(AParameters->GetGridView());
    if (!view) return;
    if (AParameters->GetExecuteOperation())
      ASet(view, GetShowing(AParameters));
    else
      SetShowing(AParameters, AGet(view));
  });
}

using TqvCustomGridViewOperationHelperClass = const TqvCustomGridViewOperationHelper::MetaType*;

// Custom table views: copying to the clipboard and the edit buttons.
class TqvGridCustomTableViewOperationHelper : public TqvCustomGridViewOperationHelper {
  QJ_CLASS(TqvGridCustomTableViewOperationHelper, TqvCustomGridViewOperationHelper)
 public:
  void RegisterOperations() override;
  TClass GetViewClass() const override;
};

// Table views: the parts shown, the selection inversion, grid lines, automatic widths and the
// preview (enabled only while it has a column).
class TqvGridTableViewOperationHelper : public TqvGridCustomTableViewOperationHelper {
  QJ_CLASS(TqvGridTableViewOperationHelper, TqvGridCustomTableViewOperationHelper)
 public:
  void RegisterOperations() override;
  TClass GetViewClass() const override;
  bool IsOperationEnabled(TqvCustomGridView* AView, Integer ACode) override;
};

// Adds an operation table of AClass to the registry (the base, custom table and table view
// tables are registered before the first use).
void RegisterGridViewOperationHelper(TqvCustomGridViewOperationHelperClass AClass);
// The table registered for exactly AViewClass, else the one of its most derived registered
// ancestor; nullptr when none serves it.
TqvCustomGridViewOperationHelper* GetViewOperationHelper(TClass AViewClass);

// An operation on a given view through the table of its class; False and nothing done without
// a view, a table supporting the code or while the operation is disabled.
bool IsViewOperationSupported(TqvCustomGridView* AView, Integer ACode);
bool IsViewOperationEnabled(TqvCustomGridView* AView, Integer ACode);
void DoViewShowingOperation(TqvCustomGridView* AView, Integer ACode, bool AValue);
bool IsViewOperationShowing(TqvCustomGridView* AView, Integer ACode);

class TqvCustomGridOperationHelper;

// The subscriber of an operation component: focused view, focused record, record count and
// customization.
class TqvGridNotifications : public TqvCustomGridNotification {
  QJ_CLASS(TqvGridNotifications, TqvCustomGridNotification)
 public:
  explicit TqvGridNotifications(TqvCustomGridOperationHelper* AOwner) : FOwner(AOwner) {}
  TqvGridNotificationKinds GetSupportedKinds() override;
  void Notify(TqvGridNotificationKind AKind, TMessage* AData) override;

 private:
  TqvCustomGridOperationHelper* FOwner;
};

// Runs the operations on the grid's focused view; every query answers False and nothing runs
// without a grid or a focused view.
class TqvCustomGridOperationHelper : public TComponent {
  QJ_CLASS(TqvCustomGridOperationHelper, TComponent)
 public:
  explicit TqvCustomGridOperationHelper(TComponent* AOwner);
  ~TqvCustomGridOperationHelper() override;

  TqvCustomGrid* GetGrid() const { return FGrid; }
  // The subscription moves from the old grid to the new one.
  void SetGrid(TqvCustomGrid* AValue);

  bool IsOperationSupported(Integer ACode) const;
  bool IsOperationEnabled(Integer ACode) const;
  // Runs the operation with AValue when it is enabled.
  void DoShowingOperation(Integer ACode, bool AValue);
  // The state the enabled operation reads back; False when it is not enabled.
  bool IsOperationShowing(Integer ACode) const;

  void SetCustomizationFormVisible(bool AValue) { DoShowingOperation(gocCustomization, AValue); }
  bool GetCustomizationFormVisible() const { return IsOperationShowing(gocCustomization); }
  void SetGroupByBoxVisible(bool AValue) { DoShowingOperation(gocGroupByBox, AValue); }
  bool GetGroupByBoxVisible() const { return IsOperationShowing(gocGroupByBox); }
  void SetFooterVisible(bool AValue) { DoShowingOperation(gocFooter, AValue); }
  bool GetFooterVisible() const { return IsOperationShowing(gocFooter); }

  // Told by the subscriber.
  void GridNotified(TqvGridNotificationKind AKind);

  TNotifyEvent OnUpdateOperations;
  TNotifyEvent OnFocusedRecordChanged;
  TNotifyEvent OnFieldChooserToggled;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Fires OnUpdateOperations unless this component or its grid is going away, or in design.
  virtual void UpdateOperations();

 private:
  TqvCustomGridView* FocusedView() const;

  TqvCustomGrid* FGrid = nullptr;
  TOwned<TqvGridNotifications> FNotifications;
};

class TqvGridOperationHelper : public TqvCustomGridOperationHelper {
  QJ_CLASS(TqvGridOperationHelper, TqvCustomGridOperationHelper)
 public:
  using TqvCustomGridOperationHelper::TqvCustomGridOperationHelper;
};
