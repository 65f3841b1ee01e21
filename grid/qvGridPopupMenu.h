// The grid's popup menus: a component beside a grid that, when a right click over it asks for a
// context menu, finds what lies under the cursor and shows the menu registered for that view and
// hit type (the application's own entries first, then the library's built-in header and footer
// menus) instead of the grid's own PopupMenu, and lets the registered menus' shortcuts work while
// the grid has the focus. Also the standard menu the built-in menus are made of: items made from
// registered menu operations, always owner-drawn, with the operations' images in one shared
// 16 x 16 image list.
//
// Where the parts live:
//   hit types, entries, the menu components, the context popup    qvGridPopupMenu.cpp
//   menu operations and their registry, the standard menu          qvGridPopupMenuStandard.cpp
// The header and footer menus' operations and images: grid/qvGridBuiltInMenus.h.
#pragma once

#include <functional>
#include <vector>

#include "grid/qvGridUIOperations.h"
#include "platform/forms/Menus.h"

class TqvCustomGridHitTest;
class TqvCustomGridPopupMenu;
class TqvGridPopupMenu;
class TCustomImageList;

QJ_EXCEPTION(EqvGridPopupMenu, Exception)

extern const TResourceString sqvGridPopupMenuInfoRegistered;
extern const TResourceString sqvGridPopupMenuOperationNone;

// ---------------------------------------------------------------------------------------------
// Hit types

enum TqvGridViewHitType : Byte {
  gvhtGridNone, gvhtGridTab, gvhtNone, gvhtTab, gvhtCell, gvhtExpandButton, gvhtRecord, gvhtNavigator,
  gvhtPreview, gvhtColumnHeader, gvhtColumnHeaderFilterButton, gvhtFilter, gvhtFooter, gvhtFooterCell,
  gvhtGroupFooter, gvhtGroupFooterCell, gvhtGroupByBox, gvhtIndicator, gvhtRowIndicator, gvhtRowLevelIndent,
  gvhtBand, gvhtBandHeader, gvhtRowCaption, gvhtSeparator,
  // A hit code no hit type stands for; no set contains it.
  gvhtUnknown = 255,
};
using TqvGridViewHitTypes = Cardinal;  // bit (1 << hit type)
constexpr TqvGridViewHitTypes gvhtBit(TqvGridViewHitType AType) {
  return AType <= gvhtSeparator ? TqvGridViewHitTypes(1u << AType) : 0;
}
constexpr bool HasHitType(TqvGridViewHitTypes ATypes, TqvGridViewHitType AType) { return (ATypes & gvhtBit(AType)) != 0; }

// A point outside the view's site adds this to the hit code.
constexpr Integer qvGridOutsideSiteHitCodeOffset = 1000;
// The grid hit code a hit type stands for.
Integer GetHitCodeByHitType(TqvGridViewHitType AType);
// The hit type of a grid hit code; gvhtUnknown for a code of no hit type.
TqvGridViewHitType GetHitTypeByHitCode(Integer ACode);

// ---------------------------------------------------------------------------------------------
// Entries

// Shows ASenderMenu for the hit test at the screen point (X, Y).
using TqvGridOnPopupProc =
    std::function<void(TComponent* ASenderMenu, TqvCustomGridHitTest* AHitTest, Integer X, Integer Y)>;
using TqvGridBeforePopupProc = std::function<void(TComponent* ASenderMenu, TqvCustomGridHitTest* AHitTest, Integer X,
                                                  Integer Y, bool& AllowPopup)>;
// What a menu command runs on click, with the clicked item as Sender.
using TqvGridPopupMenuItemHandler = TNotifyEvent;
using TqvGridPopupMenuParams = std::vector<Variant>;
using TqvGridPopupMenuItemClickProc =
    std::function<void(TMenuItem* ASender, TqvCustomGridHitTest* AHitTest, TqvGridPopupMenuItemHandler& AHandler,
                       TqvGridPopupMenuParams* AParams, bool& AHandled)>;

// A menu that shows itself through a popup procedure (the standard menus).
class IqvPopupMenu : public virtual IInterface {
 public:
  virtual TqvGridOnPopupProc GetPopupProc() = 0;
};

// One registration: a menu for a set of hit types of a view (the application's) or of a view
// class (the built-ins).
class TqvPopupMenuInfo : public TCollectionItem {
  QJ_CLASS(TqvPopupMenuInfo, TCollectionItem)
 public:
  explicit TqvPopupMenuInfo(TCollection* ACollection) : TCollectionItem(ACollection) {}
  // Lets go of its menu first.
  void BeforeDestruction() override;
  // Index, menu, OnPopup, hit types, view and view class, inside an update of the collection.
  void Assign(TPersistent* ASource) override;

  // In slot order.
  virtual void BeginUpdate() { FUpdating = true; }
  virtual void EndUpdate() { FUpdating = false; }
  // Raises EqvGridPopupMenu when another entry has the menu for the view (or, for built-ins,
  // the view class), unless the owner is loading; skipped while updating.
  virtual void CheckDuplicate(TComponent* AMenu, TqvCustomGridView* AView, TClass AViewClass);

  TComponent* GetPopupMenu() const { return FPopupMenu; }
  // The owner hears of the menu's destruction (and no more of the old one's, unless another
  // entry keeps it).
  void SetPopupMenu(TComponent* AValue);
  TqvGridViewHitTypes GetHitTypes() const { return FHitTypes; }
  void SetHitTypes(TqvGridViewHitTypes AValue) { FHitTypes = AValue; }
  TqvCustomGridView* GetGridView() const { return FGridView; }
  void SetGridView(TqvCustomGridView* AValue);
  TClass GetGridViewClass() const { return FGridViewClass; }
  void SetGridViewClass(TClass AValue);
  bool IsUpdating() const { return FUpdating; }

  TqvGridOnPopupProc OnPopup;

 private:
  TqvCustomGridPopupMenu* OwnerMenu() const;

  TComponent* FPopupMenu = nullptr;
  TqvGridViewHitTypes FHitTypes = 0;
  TqvCustomGridView* FGridView = nullptr;
  TClass FGridViewClass = nullptr;
  bool FUpdating = false;
};

class TqvPopupMenuInfos : public TOwnedCollection {
  QJ_CLASS(TqvPopupMenuInfos, TOwnedCollection)
 public:
  explicit TqvPopupMenuInfos(TqvCustomGridPopupMenu* AOwner);
  TqvPopupMenuInfo* GetItem(Integer AIndex) const { return static_cast<TqvPopupMenuInfo*>(TCollection::GetItem(AIndex)); }
  TqvCustomGridPopupMenu* GetMenu() const { return FMenu; }

 private:
  TqvCustomGridPopupMenu* FMenu;
};

// ---------------------------------------------------------------------------------------------
// Menu components

class TqvCustomGridPopupMenu : public TComponent {
  QJ_CLASS(TqvCustomGridPopupMenu, TComponent)
 public:
  explicit TqvCustomGridPopupMenu(TComponent* AOwner);
  ~TqvCustomGridPopupMenu() override;

  // In slot order.
  // The entry of AMenu for AView; nullptr in the base.
  virtual TqvPopupMenuInfo* FindMenuInfo(TComponent* AMenu, TqvCustomGridView* AView, bool AWithBuiltIns);
  // The first entry whose platform menu takes the key message as a shortcut runs it.
  virtual bool IsShortCut(const TMessage& AMessage);

  TqvPopupMenuInfos* GetPopupMenuInfos() const { return FPopupMenuInfos.get(); }
  // A new entry, made inside its update flag.
  TqvPopupMenuInfo* AddMenuInfo(TComponent* AMenu, TqvGridViewHitTypes AHitTypes, TqvCustomGridView* AView,
                                TClass AViewClass, TqvGridOnPopupProc AOnPopup);

 protected:
  // A removed menu frees its entries.
  void Notification(TComponent* AComponent, TOperation Operation) override;
  bool IsMenuShortCut(TqvPopupMenuInfos* AInfos, const TMessage& AMessage);

 private:
  TOwned<TqvPopupMenuInfos> FPopupMenuInfos;
};

// The built-in menus, registered by view class.
class TqvGridDefaultPopupMenu : public TqvCustomGridPopupMenu {
  QJ_CLASS(TqvGridDefaultPopupMenu, TqvCustomGridPopupMenu)
 public:
  using TqvCustomGridPopupMenu::TqvCustomGridPopupMenu;

  // Among the entries of AMenu, the one for exactly AViewClass; with AInherits otherwise the
  // one for the most derived ancestor of it.
  TqvPopupMenuInfo* FindMenuInfoByClass(TComponent* AMenu, TClass AViewClass, bool AInherits);
  // The view's class, with ancestors.
  TqvPopupMenuInfo* FindMenuInfo(TComponent* AMenu, TqvCustomGridView* AView, bool AWithBuiltIns) override;

  // In slot order.
  // Adds the hit types to the entry found with ancestors, or appends one; nothing without a class.
  virtual void RegisterPopupMenu(TComponent* AMenu, TqvGridViewHitTypes AHitTypes, TClass AViewClass,
                                 TqvGridOnPopupProc AOnPopup);
  // The exact entry loses the hit types, or goes when it had no others.
  virtual void UnregisterPopupMenu(TComponent* AMenu, TClass AViewClass, TqvGridViewHitTypes AHitTypes);
};

// The registry of built-in menu classes (the header and footer menus of table views).
struct TqvGridBuiltInMenuRegistration {
  const TComponent::MetaType* MenuClass;
  TqvGridViewHitTypes HitTypes;
  TClass ViewClass;
};
void RegisterBuiltInMenu(const TComponent::MetaType* AMenuClass, TqvGridViewHitTypes AHitTypes, TClass AViewClass);
const std::vector<TqvGridBuiltInMenuRegistration>& GetBuiltInMenus();

// The subscriber of a popup menu component: context popups and key-downs.
class TqvGridContextPopupNotification : public TqvCustomGridNotification {
  QJ_CLASS(TqvGridContextPopupNotification, TqvCustomGridNotification)
 public:
  explicit TqvGridContextPopupNotification(TqvGridPopupMenu* AOwner) : FOwner(AOwner) {}
  TqvGridNotificationKinds GetSupportedKinds() override;
  void Notify(TqvGridNotificationKind AKind, TMessage* AData) override;

 private:
  TqvGridPopupMenu* FOwner;
};

// The popup menu component of one grid.
class TqvGridPopupMenu : public TqvCustomGridPopupMenu {
  QJ_CLASS(TqvGridPopupMenu, TqvCustomGridPopupMenu)
 public:
  explicit TqvGridPopupMenu(TComponent* AOwner);
  ~TqvGridPopupMenu() override;
  // Makes the built-in menus.
  void AfterConstruction() override;

  // The own entry of AMenu for AView; with AWithBuiltIns otherwise the built-in entry of the
  // view's class or an ancestor.
  TqvPopupMenuInfo* FindMenuInfo(TComponent* AMenu, TqvCustomGridView* AView, bool AWithBuiltIns) override;
  // The own entries, then the built-in ones; nothing at design time.
  bool IsShortCut(const TMessage& AMessage) override;

  // In slot order.
  // AllowPopup starts True; OnPopup may change it.
  virtual bool DoPopup(TComponent* AMenu, TqvCustomGridHitTest* AHitTest, Integer X, Integer Y);
  // Finds what lies under the cursor and shows the menu for it; True when some menu handled the
  // click.
  virtual bool TryPopup();
  // Nothing without a view; an entry found for (menu, view) with built-ins gets the hit types.
  virtual void RegisterPopupMenu(TComponent* AMenu, TqvGridViewHitTypes AHitTypes, TqvCustomGridView* AView,
                                 TqvGridOnPopupProc AOnPopup = nullptr);
  virtual void RegisterBuiltInPopupMenu(TComponent* AMenu, TqvGridViewHitTypes AHitTypes, TClass AViewClass,
                                        TqvGridOnPopupProc AOnPopup);
  virtual void UnregisterPopupMenu(TComponent* AMenu, TqvCustomGridView* AView, TqvGridViewHitTypes AHitTypes);
  virtual void UnregisterBuiltInPopupMenu(TComponent* AMenu, TClass AViewClass, TqvGridViewHitTypes AHitTypes);

  TqvCustomGrid* GetGrid() const { return FGrid; }
  void SetGrid(TqvCustomGrid* AValue);
  TqvPopupMenuInfos* GetPopupMenus() const { return GetPopupMenuInfos(); }
  // Clears the own entries and registers those of AValue (built-in ones by their view class).
  void SetPopupMenus(TqvPopupMenuInfos* AValue);
  bool GetUseBuiltInPopupMenus() const { return FUseBuiltInPopupMenus; }
  void SetUseBuiltInPopupMenus(bool AValue);
  bool GetAlwaysFireOnPopup() const { return FAlwaysFireOnPopup; }
  void SetAlwaysFireOnPopup(bool AValue) { FAlwaysFireOnPopup = AValue; }
  TqvGridDefaultPopupMenu* GetBuiltInPopupMenus() const { return FBuiltInPopupMenus; }
  TqvGridOperationHelper* GetOperationHelper() const { return FOperationHelper; }

  // The last popup: the view and the point (grid client coordinates) it came from and what lay
  // there, kept as a value of its own.
  TqvCustomGridView* GetPopupHitView() const { return FPopupHitViewAlive ? FPopupHitView : nullptr; }
  TPoint GetPopupHitPoint() const { return FPopupHitPoint; }
  TqvCustomGridHitTest* GetHitTest() const { return FHitTest.get(); }
  TqvGridViewHitType GetHitType() const { return FHitType; }

  // What TryPopup does once it read the hit test under the cursor (at AScreenPoint).
  bool PopupForHitTest(TOwned<TqvCustomGridHitTest> AHitTest, TPoint AScreenPoint);
  // Runs the grid's key-down notification: 1 in the message's Result when a shortcut took it.
  void KeyDown(TMessage* AMessage);

  TqvGridBeforePopupProc OnPopup;
  TqvGridPopupMenuItemClickProc OnMenuItemClick;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void CreateBuiltInMenus();
  void DestroyBuiltInMenus();
  void ReadHitTest(TOwned<TqvCustomGridHitTest> AHitTest, TPoint AScreenPoint);
  bool TryOwnEntries(TqvCustomGridView* AView, TPoint AScreenPoint);
  bool TryBuiltInEntries(TPoint AScreenPoint);
  bool ShowOwnMenu(TComponent* AMenu, TPoint AScreenPoint);
  TqvPopupMenuInfo* FindBuiltInEntry() const;

  TqvCustomGrid* FGrid = nullptr;
  TqvGridDefaultPopupMenu* FBuiltInPopupMenus;
  std::vector<TComponent*> FBuiltInMenus;
  TqvGridOperationHelper* FOperationHelper;
  TOwned<TqvGridContextPopupNotification> FNotification;
  bool FUseBuiltInPopupMenus = true;
  bool FAlwaysFireOnPopup = false;
  TqvCustomGridView* FPopupHitView = nullptr;
  TAliveToken FPopupHitViewAlive;
  TPoint FPopupHitPoint;
  TOwned<TqvCustomGridHitTest> FHitTest;
  TqvGridViewHitType FHitType = gvhtUnknown;
};

// ---------------------------------------------------------------------------------------------
// Menu operations

class TqvGridPopupMenuOperation;

// The metaclass record of menu operations: a factory (from the menu item) and the class-level
// answers taken from each class's static hooks MenuClass and ParentOperationClass.
struct TqvGridPopupMenuOperationMetaClass : TMetaClassFor<TqvGridPopupMenuOperation, TMenuItem*> {
  using TFactory = TMetaClassFor<TqvGridPopupMenuOperation, TMenuItem*>;

  TClass (*GetMenuClass)() = nullptr;
  const TqvGridPopupMenuOperationMetaClass* (*GetParentOperationClass)() = nullptr;

  template <class Cls>
  static TqvGridPopupMenuOperationMetaClass Make(const char* AName, const TMetaClass* AParent) {
    TqvGridPopupMenuOperationMetaClass m;
    static_cast<TFactory&>(m) = TFactory::Make<Cls>(AName, AParent);
    m.GetMenuClass = &Cls::MenuClass;
    m.GetParentOperationClass = &Cls::ParentOperationClass;
    return m;
  }
};
using TqvGridPopupMenuOperationClass = const TqvGridPopupMenuOperationMetaClass*;

// One command of a standard menu, stored in its item's Tag. The item takes its caption and its
// enabled, checked and visible states from it just before the menu opens.
class TqvGridPopupMenuOperation : public TObject {
 public:
  using MetaType = TqvGridPopupMenuOperationMetaClass;
  QJ_CLASS(TqvGridPopupMenuOperation, TObject)

 public:
  explicit TqvGridPopupMenuOperation(TMenuItem* AMenuItem) : FMenuItem(AMenuItem) {}

  // Class-level answers; descendants hide them with their own.
  static TClass MenuClass() { return &TComponent::StaticClass(); }
  static TqvGridPopupMenuOperationClass ParentOperationClass() { return nullptr; }
  TClass GetMenuClass() const { return Meta()->GetMenuClass(); }
  TqvGridPopupMenuOperationClass GetParentOperationClass() const { return Meta()->GetParentOperationClass(); }

  // In slot order.
  // The caption's resource text, read through the host's replacements.
  virtual String GetCaption();
  virtual bool GetDefaultChecked() { return false; }
  virtual bool GetChecked() { return GetDefaultChecked(); }
  virtual bool GetDefaultEnabled() { return true; }
  virtual bool GetEnabled() { return GetDefaultEnabled(); }
  virtual bool GetDefaultVisible() { return true; }
  virtual bool GetVisible() { return GetDefaultVisible(); }

  bool GetBeginGroup() const { return FBeginGroup; }
  TMenuItem* GetMenuItem() const { return FMenuItem; }
  const TqvGridPopupMenuItemHandler& GetHandler() const { return FHandler; }
  // The list of the command that runs; nullptr otherwise.
  TqvGridPopupMenuParams* GetParams() const { return FParams; }
  // The popup menu component the item's menu belongs to (the owner of the items).
  TqvGridPopupMenu* GetGridPopupMenu() const;
  // Runs the command: OnMenuItemClick of the popup menu component may replace the handler or
  // cancel it; the parameter list lives while it runs.
  void Run(TMenuItem* AItem);

 protected:
  void SetBeginGroup(bool AValue) { FBeginGroup = AValue; }
  void SetHandler(TqvGridPopupMenuItemHandler AValue) { FHandler = std::move(AValue); }
  void SetCaptionText(const TResourceString* AValue) { FCaption = AValue; }

 private:
  const MetaType* Meta() const { return static_cast<const MetaType*>(ClassType()); }

  TMenuItem* FMenuItem;
  bool FBeginGroup = false;
  TqvGridPopupMenuItemHandler FHandler;
  const TResourceString* FCaption = &sqvGridPopupMenuOperationNone;
  TqvGridPopupMenuParams* FParams = nullptr;
};

class TqvGridColumn;
class TqvGridTableView;

// A command on the clicked column of a table view.
class TqvGridTablePopupMenuOperation : public TqvGridPopupMenuOperation {
  QJ_CLASS(TqvGridTablePopupMenuOperation, TqvGridPopupMenuOperation)
 public:
  using TqvGridPopupMenuOperation::TqvGridPopupMenuOperation;
  // The popup's view; nullptr without a popup menu component.
  TqvCustomGridView* GetGridView() const;
  TqvGridTableView* GetTableView() const;
  TqvGridViewHitType GetHitType() const;
  // The column of the popup's column hit test; nullptr for other hit tests.
  TqvGridColumn* GetColumn() const;
  // The popup menu component's operation helper (on the grid's focused view).
  TqvGridOperationHelper* GetOperationHelper() const;
};

// The registry of menu operations, in registration order, with their images in one shared list.
struct TqvGridPopupMenuOperationEntry {
  TqvGridPopupMenuOperationClass OperationClass;
  Integer ImageIndex;
};
class TqvGridPopupMenuOperations {
 public:
  // With a resource name the bitmap is added to the shared list (made on the first image at
  // that image's size) with its own transparent colour; the entry keeps the image's index, -1
  // without one or for a resource that is not there.
  static void RegisterOperation(TqvGridPopupMenuOperationClass AClass, const char* ABitmapResourceName);
  static const std::vector<TqvGridPopupMenuOperationEntry>& GetEntries();
  // The shared image list; nullptr before the first image.
  static TCustomImageList* GetImages();
};

// ---------------------------------------------------------------------------------------------
// The standard menu

// A menu whose items are made from the registered operations of its class and its ancestors.
class TStdGridPopupMenu : public TPopupMenu, public IqvPopupMenu {
  QJ_CLASS(TStdGridPopupMenu, TPopupMenu)
 public:
  explicit TStdGridPopupMenu(TComponent* AOwner);
  ~TStdGridPopupMenu() override;
  // Takes the shared images and makes the items.
  void AfterConstruction() override;

  // In slot order.
  // Draws an item in the classic menu look with its operation's image.
  virtual void AdvancedDrawItem(TObject* ASender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState AState);
  virtual void CreateItems();
  virtual void PopupAt(TComponent* ASenderMenu, TqvCustomGridHitTest* AHitTest, Integer X, Integer Y);
  TqvGridOnPopupProc GetPopupProc() override;

  // Every item (depth-first) that carries an operation takes its states from it.
  void UpdateItems() { UpdateItems(GetItems()); }
  // The operation an item of this menu carries; nullptr for separators and other items.
  TqvGridPopupMenuOperation* GetItemOperation(TMenuItem* AItem) const;

 protected:
  void DoPopup(TObject* Sender) override;

 private:
  TMenuItem* NewOwnerDrawnItem();
  TMenuItem* FindParentItem(TMenuItem* AItems, TqvGridPopupMenuOperationClass AClass) const;
  void UpdateItems(TMenuItem* AItems);
  void FreeItems();

  std::vector<TOwned<TqvGridPopupMenuOperation>> FOperations;
};

class TqvGridStdHeaderMenu : public TStdGridPopupMenu {
  QJ_CLASS(TqvGridStdHeaderMenu, TStdGridPopupMenu)
 public:
  using TStdGridPopupMenu::TStdGridPopupMenu;
};

class TqvGridStdFooterMenu : public TStdGridPopupMenu {
  QJ_CLASS(TqvGridStdFooterMenu, TStdGridPopupMenu)
 public:
  using TStdGridPopupMenu::TStdGridPopupMenu;
};

// Registers the header and footer menus and their operations (grid/qvGridBuiltInMenus.h); run
// once before the first use of either registry.
void RegisterStandardGridMenus();
