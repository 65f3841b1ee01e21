/*
 * Binds popup menu components to grid hit types and either a view or a view class, and picks which
 * menu to show when the grid asks for a context popup. Entries are TqvPopupMenuInfo items in a
 * TqvPopupMenuInfos collection owned by a menu component; their setters check for duplicates and
 * hold free notifications, so an entry is dropped when its menu goes and loses its view when the
 * view goes. TqvGridPopupMenu keeps its own per-view entries plus a TqvGridDefaultPopupMenu of
 * per-class entries, filled from a registry of built-in menu classes. On a context popup it
 * hit-tests the cursor, turns the hit code into a hit type, and tries its own entries before the
 * built-in ones, letting OnPopup veto each showing. Alive tokens let it stop when a handler frees
 * the component or the view.
 */
#include "grid/qvGridPopupMenu.h"

#include <array>

#include "core/qvClasses.h"
#include "grid/qvGridCustomView.h"
#include "grid/qvGridCustomViewCells.h"
#include "platform/rtl/Scopes.h"

// Raised by CheckDuplicate, formatted with the index of the entry that already holds the menu and
// view or class.
const TResourceString sqvGridPopupMenuInfoRegistered{64650, "This PopupMenuInfo is already registered. Index: %d"};
const TResourceString sqvGridPopupMenuOperationNone{64651, "None"};

QJ_IMPLEMENT_CLASS(EqvGridPopupMenu)
QJ_IMPLEMENT_CLASS(TqvPopupMenuInfo)
QJ_IMPLEMENT_CLASS(TqvPopupMenuInfos)
QJ_IMPLEMENT_CLASS(TqvCustomGridPopupMenu)
QJ_IMPLEMENT_CLASS(TqvGridDefaultPopupMenu)
QJ_IMPLEMENT_CLASS(TqvGridContextPopupNotification)
QJ_IMPLEMENT_CLASS(TqvGridPopupMenu)

namespace {

// The grid hit code of each hit type, in the order of the hit types.
constexpr std::array<Integer, gvhtSeparator + 1> kHitCodes = {
    1000, 1050, 0, 50, 102, 103, 101, 104, 231, 202, 204, 209, 205, 206, 207, 208, 201, 215, 213, 216, 252, 253, 301, 302,
};

// The hit types below this match an entry of any view.
constexpr TqvGridViewHitType kFirstViewHitType = gvhtNone;

// A function-local static, so RegisterBuiltInMenu called from the static initialisation of another
// unit finds the vector already constructed.
std::vector<TqvGridBuiltInMenuRegistration>& BuiltInMenuRegistry() {
  static std::vector<TqvGridBuiltInMenuRegistration> registry;
  return registry;
}

// Among the entries with AMenu, the one whose view class is AClass; with AInherits otherwise the
// one whose view class is the most derived ancestor of AClass.
TqvPopupMenuInfo* FindInfoByClass(TqvPopupMenuInfos* AInfos, TComponent* AMenu, TClass AClass, bool AInherits) {
  // Entries with no view class are never returned, so a per-view entry cannot match here.
  TqvPopupMenuInfo* best = nullptr;
  for (Integer i = 0; i < AInfos->GetCount(); ++i) {
    TqvPopupMenuInfo* info = AInfos->GetItem(i);
    TClass served = info->GetGridViewClass();
    if (info->GetPopupMenu() != AMenu || !served) continue;
    if (served == AClass) return info;
    // Keeping the candidate only when it derives from the current best makes the pick independent
    // of entry order: for C deriving from B deriving from A, entries for A then B give B, and
    // entries for B then A also give B.
    if (AInherits && AClass && AClass->InheritsFrom(served) && (!best || served->InheritsFrom(best->GetGridViewClass())))
      best = info;
  }
  return best;
}

// The entry loses AHitTypes, or goes when it had no others.
void RemoveHitTypes(TqvPopupMenuInfo* AInfo, TqvGridViewHitTypes AHitTypes) {
  // A null entry does nothing. For hit types {a, b}, removing {a} leaves {b}; removing {a, b}
  // frees the entry, which also takes it out of its collection.
  if (!AInfo) return;
  const TqvGridViewHitTypes rest = AInfo->GetHitTypes() & ~AHitTypes;
  if (rest == 0)
    Free(AInfo);
  else
    AInfo->SetHitTypes(rest);
}

}  // namespace

Integer GetHitCodeByHitType(TqvGridViewHitType AType) {
  // Types past gvhtSeparator have no code and give -1.
  return AType <= gvhtSeparator ? kHitCodes[AType] : -1;
}

TqvGridViewHitType GetHitTypeByHitCode(Integer ACode) {
  // Linear search over the table; the first hit type with that code wins, and an unlisted code,
  // such as a shifted code that has no entry, gives gvhtUnknown.
  for (size_t i = 0; i < kHitCodes.size(); ++i)
    if (kHitCodes[i] == ACode) return static_cast<TqvGridViewHitType>(i);
  return gvhtUnknown;
}

// ---------------------------------------------------------------------------------------------
// Entries

TqvCustomGridPopupMenu* TqvPopupMenuInfo::OwnerMenu() const {
  // Null when the entry is not in a TqvPopupMenuInfos; the setters then skip the duplicate check
  // and the free notifications.
  auto* infos = As<TqvPopupMenuInfos>(GetCollection());
  return infos ? infos->GetMenu() : nullptr;
}

void TqvPopupMenuInfo::BeforeDestruction() {
  BeginUpdate();
  // Clearing the menu removes the free notification on it, unless another entry of the same owner
  // still uses that menu.
  SetPopupMenu(nullptr);
  inherited::BeforeDestruction();
}

void TqvPopupMenuInfo::Assign(TPersistent* ASource) {
  auto* source = As<TqvPopupMenuInfo>(ASource);
  if (!source) {
    inherited::Assign(ASource);
    return;
  }
  // The collection and the entry stay in update while the fields are copied one by one; TFinally
  // ends both updates even if a setter throws.
  TCollection* collection = GetCollection();
  if (collection) collection->BeginUpdate();
  BeginUpdate();
  TFinally end([&] {
    EndUpdate();
    if (collection) collection->EndUpdate();
  });
  // The position is copied only within the same collection, where the source's index is
  // meaningful.
  if (collection && source->GetCollection() == collection) SetIndex(source->GetIndex());
  SetPopupMenu(source->GetPopupMenu());
  OnPopup = source->OnPopup;
  SetHitTypes(source->GetHitTypes());
  SetGridView(source->GetGridView());
  SetGridViewClass(source->GetGridViewClass());
}

void TqvPopupMenuInfo::CheckDuplicate(TComponent* AMenu, TqvCustomGridView* AView, TClass AViewClass) {
  TqvCustomGridPopupMenu* owner = OwnerMenu();
  // No check while the entry is updating, outside an owner, or without a menu.
  if (FUpdating || !owner || !AMenu) return;
  TqvPopupMenuInfo* found = nullptr;
  // With a view the owner's own lookup decides, which for TqvGridPopupMenu also searches its
  // built-in entries by the view's class; without a view only a default menu checks the class, and
  // only for an exact match.
  if (AView)
    found = owner->FindMenuInfo(AMenu, AView, true);
  else if (auto* builtIns = As<TqvGridDefaultPopupMenu>(owner); builtIns && AViewClass)
    found = builtIns->FindMenuInfoByClass(AMenu, AViewClass, false);
  // Finding this entry itself is no clash; while the owner loads, duplicates are tolerated.
  if (found && found != this && !owner->HasState(csLoading))
    RaiseResourceError<EqvGridPopupMenu>(&sqvGridPopupMenuInfoRegistered, {found->GetIndex()});
}

void TqvPopupMenuInfo::SetPopupMenu(TComponent* AValue) {
  if (FPopupMenu == AValue) return;
  TqvCustomGridPopupMenu* owner = OwnerMenu();
  // A menu already being destroyed is skipped, since it is dropping its notifications anyway.
  if (FPopupMenu && owner && !FPopupMenu->HasState(csDestroying)) {
    bool shared = false;
    for (Integer i = 0; i < owner->GetPopupMenuInfos()->GetCount() && !shared; ++i) {
      TqvPopupMenuInfo* other = owner->GetPopupMenuInfos()->GetItem(i);
      shared = other != this && other->GetPopupMenu() == FPopupMenu;
    }
    if (!shared) FPopupMenu->RemoveFreeNotification(owner);
  }
  // The check runs with the new menu and the current view and class, before the field changes.
  CheckDuplicate(AValue, FGridView, FGridViewClass);
  FPopupMenu = AValue;
  if (FPopupMenu && owner) FPopupMenu->FreeNotification(owner);
}

void TqvPopupMenuInfo::SetGridView(TqvCustomGridView* AValue) {
  if (FGridView == AValue) return;
  CheckDuplicate(FPopupMenu, AValue, FGridViewClass);
  FGridView = AValue;
  // The owner then hears when the view goes, and its Notification clears the entry's view.
  if (TqvCustomGridPopupMenu* owner = OwnerMenu(); owner && FGridView) FGridView->FreeNotification(owner);
}

void TqvPopupMenuInfo::SetGridViewClass(TClass AValue) {
  if (FGridViewClass == AValue) return;
  CheckDuplicate(FPopupMenu, FGridView, AValue);
  FGridViewClass = AValue;
}

TqvPopupMenuInfos::TqvPopupMenuInfos(TqvCustomGridPopupMenu* AOwner)
    : TOwnedCollection(AOwner, &TqvPopupMenuInfo::StaticClass()), FMenu(AOwner) {}

// ---------------------------------------------------------------------------------------------
// Menu components

TqvCustomGridPopupMenu::TqvCustomGridPopupMenu(TComponent* AOwner)
    : TComponent(AOwner), FPopupMenuInfos(MakeOwned<TqvPopupMenuInfos>(this)) {}

// The entries go first; Notification then sees a null collection and ignores removals arriving
// during the rest of destruction.
TqvCustomGridPopupMenu::~TqvCustomGridPopupMenu() { FPopupMenuInfos.reset(); }

// The base has no lookup, so a duplicate check by view never finds anything for it.
TqvPopupMenuInfo* TqvCustomGridPopupMenu::FindMenuInfo(TComponent*, TqvCustomGridView*, bool) { return nullptr; }

bool TqvCustomGridPopupMenu::IsShortCut(const TMessage& AMessage) { return IsMenuShortCut(GetPopupMenuInfos(), AMessage); }

bool TqvCustomGridPopupMenu::IsMenuShortCut(TqvPopupMenuInfos* AInfos, const TMessage& AMessage) {
  // Only menus that are TPopupMenu are asked; the first that claims the message ends the search.
  for (Integer i = 0; i < AInfos->GetCount(); ++i)
    if (auto* menu = As<TPopupMenu>(AInfos->GetItem(i)->GetPopupMenu()); menu && menu->IsShortCut(AMessage)) return true;
  return false;
}

TqvPopupMenuInfo* TqvCustomGridPopupMenu::AddMenuInfo(TComponent* AMenu, TqvGridViewHitTypes AHitTypes,
                                                      TqvCustomGridView* AView, TClass AViewClass,
                                                      TqvGridOnPopupProc AOnPopup) {
  // The setters run between BeginUpdate and EndUpdate, which TFinally closes even if a setter
  // throws.
  auto* info = static_cast<TqvPopupMenuInfo*>(FPopupMenuInfos->Add());
  info->BeginUpdate();
  TFinally end([info] { info->EndUpdate(); });
  info->SetPopupMenu(AMenu);
  info->SetHitTypes(AHitTypes);
  info->SetGridView(AView);
  info->SetGridViewClass(AViewClass);
  info->OnPopup = std::move(AOnPopup);
  return info;
}

void TqvCustomGridPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove || !FPopupMenuInfos) return;
  // Walks backwards because freeing an entry removes it from the collection.
  for (Integer i = FPopupMenuInfos->GetCount() - 1; i >= 0; --i) {
    TqvPopupMenuInfo* info = FPopupMenuInfos->GetItem(i);
    if (info->GetPopupMenu() == AComponent) {
      Free(info);
      continue;
    }
    // An entry whose view goes keeps its menu and hit types, with no view.
    if (info->GetGridView() == AComponent) {
      info->BeginUpdate();
      info->SetGridView(nullptr);
      info->EndUpdate();
    }
  }
}

TqvPopupMenuInfo* TqvGridDefaultPopupMenu::FindMenuInfoByClass(TComponent* AMenu, TClass AViewClass, bool AInherits) {
  return FindInfoByClass(GetPopupMenuInfos(), AMenu, AViewClass, AInherits);
}

TqvPopupMenuInfo* TqvGridDefaultPopupMenu::FindMenuInfo(TComponent* AMenu, TqvCustomGridView* AView, bool) {
  // Searches with inheritance, so a view of class C matches an entry registered for an ancestor of
  // C.
  return AView ? FindMenuInfoByClass(AMenu, AView->ClassType(), true) : nullptr;
}

void TqvGridDefaultPopupMenu::RegisterPopupMenu(TComponent* AMenu, TqvGridViewHitTypes AHitTypes, TClass AViewClass,
                                                TqvGridOnPopupProc AOnPopup) {
  if (!AViewClass) return;
  // The lookup follows inheritance: registering for B while an entry for its ancestor A holds the
  // same menu adds the hit types to A's entry, and AOnPopup is dropped.
  if (TqvPopupMenuInfo* info = FindMenuInfoByClass(AMenu, AViewClass, true))
    info->SetHitTypes(info->GetHitTypes() | AHitTypes);
  else
    AddMenuInfo(AMenu, AHitTypes, nullptr, AViewClass, std::move(AOnPopup));
}

void TqvGridDefaultPopupMenu::UnregisterPopupMenu(TComponent* AMenu, TClass AViewClass, TqvGridViewHitTypes AHitTypes) {
  // Only the exact class is removed; an ancestor's entry is left alone.
  RemoveHitTypes(FindMenuInfoByClass(AMenu, AViewClass, false), AHitTypes);
}

void RegisterBuiltInMenu(const TComponent::MetaType* AMenuClass, TqvGridViewHitTypes AHitTypes, TClass AViewClass) {
  // Appends as given; the same class registered twice gives two registrations.
  BuiltInMenuRegistry().push_back({AMenuClass, AHitTypes, AViewClass});
}

const std::vector<TqvGridBuiltInMenuRegistration>& GetBuiltInMenus() {
  // The standard menus register once, on the first call; the static's initialisation runs only
  // once even across threads.
  static const bool registered = (RegisterStandardGridMenus(), true);
  (void)registered;
  return BuiltInMenuRegistry();
}

// ---------------------------------------------------------------------------------------------
// The grid's popup menu component

TqvGridNotificationKinds TqvGridContextPopupNotification::GetSupportedKinds() {
  // The only kinds this subscriber handles.
  return nkBit(nkContextPopup) | nkBit(nkKeyDown);
}

void TqvGridContextPopupNotification::Notify(TqvGridNotificationKind AKind, TMessage* AData) {
  if (AKind == nkContextPopup) {
    // A result of 1 tells the grid the popup was handled.
    if (FOwner->TryPopup() && AData) AData->Result = 1;
  } else if (AKind == nkKeyDown && AData)
    FOwner->KeyDown(AData);
}

TqvGridPopupMenu::TqvGridPopupMenu(TComponent* AOwner)
    : TqvCustomGridPopupMenu(AOwner),
      FBuiltInPopupMenus(New<TqvGridDefaultPopupMenu>(this)),
      FOperationHelper(New<TqvGridOperationHelper>(this)),
      FNotification(MakeOwned<TqvGridContextPopupNotification>(this)) {}

TqvGridPopupMenu::~TqvGridPopupMenu() {
  // Unhooks from the grid before the built-in menus go.
  SetGrid(nullptr);
  DestroyBuiltInMenus();
}

void TqvGridPopupMenu::AfterConstruction() {
  inherited::AfterConstruction();
  // Built-in menus are created only once construction has finished and only if enabled.
  if (FUseBuiltInPopupMenus) CreateBuiltInMenus();
}

void TqvGridPopupMenu::CreateBuiltInMenus() {
  for (const TqvGridBuiltInMenuRegistration& r : GetBuiltInMenus()) {
    // Registrations with no class or a class that cannot create instances are skipped.
    if (!r.MenuClass || !r.MenuClass->CanCreate()) continue;
    TComponent* menu = r.MenuClass->Create(this);
    FBuiltInMenus.push_back(menu);
    auto* popup = dynamic_cast<IqvPopupMenu*>(menu);
    // A menu that is not an IqvPopupMenu gets a null handler, and FindBuiltInEntry skips entries
    // without one.
    RegisterBuiltInPopupMenu(menu, r.HitTypes, r.ViewClass, popup ? popup->GetPopupProc() : nullptr);
  }
}

void TqvGridPopupMenu::DestroyBuiltInMenus() {
  std::vector<TComponent*> menus;
  // Swapping first keeps Notification's erase, reached while each menu is freed, off the vector
  // being walked; the built-in entries for these menus go through their free notifications.
  menus.swap(FBuiltInMenus);
  for (TComponent* menu : menus) Free(menu);
}

void TqvGridPopupMenu::SetUseBuiltInPopupMenus(bool AValue) {
  if (FUseBuiltInPopupMenus == AValue) return;
  // Turning it on creates a fresh set of menus; turning it off frees them.
  FUseBuiltInPopupMenus = AValue;
  if (AValue)
    CreateBuiltInMenus();
  else
    DestroyBuiltInMenus();
}

void TqvGridPopupMenu::SetGrid(TqvCustomGrid* AValue) {
  if (FGrid == AValue) return;
  FOperationHelper->SetGrid(AValue);
  if (FGrid) {
    // A grid being destroyed is only a component by now; its subscribers go with it.
    if (!FGrid->HasState(csDestroying)) FGrid->RemoveNotification(FNotification.get());
    FGrid->RemoveFreeNotification(this);
  }
  FGrid = AValue;
  if (FGrid) {
    FGrid->FreeNotification(this);
    FGrid->AddNotification(FNotification.get());
  }
}

void TqvGridPopupMenu::SetPopupMenus(TqvPopupMenuInfos* AValue) {
  // Assigning the own collection would clear the source before copying, so it is ignored.
  if (!AValue || AValue == GetPopupMenuInfos()) return;
  GetPopupMenuInfos()->Clear();
  for (Integer i = 0; i < AValue->GetCount(); ++i) {
    TqvPopupMenuInfo* source = AValue->GetItem(i);
    // Entries with a view become per-view entries here; the others go into the built-in menu, not
    // into this collection.
    if (source->GetGridView())
      RegisterPopupMenu(source->GetPopupMenu(), source->GetHitTypes(), source->GetGridView(), source->OnPopup);
    else
      RegisterBuiltInPopupMenu(source->GetPopupMenu(), source->GetHitTypes(), source->GetGridViewClass(),
                               source->OnPopup);
  }
}

void TqvGridPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FGrid) SetGrid(nullptr);
  // A built-in menu freed elsewhere leaves the list so DestroyBuiltInMenus will not free it again.
  std::erase(FBuiltInMenus, AComponent);
}

TqvPopupMenuInfo* TqvGridPopupMenu::FindMenuInfo(TComponent* AMenu, TqvCustomGridView* AView, bool AWithBuiltIns) {
  TqvPopupMenuInfos* infos = GetPopupMenuInfos();
  for (Integer i = 0; i < infos->GetCount(); ++i) {
    TqvPopupMenuInfo* info = infos->GetItem(i);
    // Own entries need an exact match on both menu and view.
    if (info->GetPopupMenu() == AMenu && info->GetGridView() == AView) return info;
  }
  // Built-in entries are searched by the view's class, following inheritance.
  return AWithBuiltIns ? FBuiltInPopupMenus->FindMenuInfo(AMenu, AView, true) : nullptr;
}

bool TqvGridPopupMenu::IsShortCut(const TMessage& AMessage) {
  // No shortcuts fire at design time.
  if (HasState(csDesigning)) return false;
  return IsMenuShortCut(GetPopupMenuInfos(), AMessage) || FBuiltInPopupMenus->IsShortCut(AMessage);
}

void TqvGridPopupMenu::KeyDown(TMessage* AMessage) {
  if (IsShortCut(*AMessage)) AMessage->Result = 1;
}

void TqvGridPopupMenu::RegisterPopupMenu(TComponent* AMenu, TqvGridViewHitTypes AHitTypes, TqvCustomGridView* AView,
                                         TqvGridOnPopupProc AOnPopup) {
  // A null view is ignored. Because built-in entries are searched too, registering a menu already
  // built in for the view's class merges the hit types into that built-in entry.
  if (!AView) return;
  if (TqvPopupMenuInfo* info = FindMenuInfo(AMenu, AView, true))
    info->SetHitTypes(info->GetHitTypes() | AHitTypes);
  else
    AddMenuInfo(AMenu, AHitTypes, AView, nullptr, std::move(AOnPopup));
}

void TqvGridPopupMenu::RegisterBuiltInPopupMenu(TComponent* AMenu, TqvGridViewHitTypes AHitTypes, TClass AViewClass,
                                                TqvGridOnPopupProc AOnPopup) {
  FBuiltInPopupMenus->RegisterPopupMenu(AMenu, AHitTypes, AViewClass, std::move(AOnPopup));
}

void TqvGridPopupMenu::UnregisterPopupMenu(TComponent* AMenu, TqvCustomGridView* AView, TqvGridViewHitTypes AHitTypes) {
  // Only own entries; built-in ones are left alone.
  RemoveHitTypes(FindMenuInfo(AMenu, AView, false), AHitTypes);
}

void TqvGridPopupMenu::UnregisterBuiltInPopupMenu(TComponent* AMenu, TClass AViewClass, TqvGridViewHitTypes AHitTypes) {
  FBuiltInPopupMenus->UnregisterPopupMenu(AMenu, AViewClass, AHitTypes);
}

bool TqvGridPopupMenu::DoPopup(TComponent* AMenu, TqvCustomGridHitTest* AHitTest, Integer X, Integer Y) {
  // Without a handler the popup is allowed.
  bool allow = true;
  if (OnPopup) OnPopup(AMenu, AHitTest, X, Y, allow);
  return allow;
}

// The view comes from the same hit test as the column the menu acts on: the view under the
// cursor, the focused view only where no view was hit (the grid's own tabs). A cell that stands
// for another one here (a header's sizing zone for the header cell the point lies in) gives
// the hit test the menu keeps.
void TqvGridPopupMenu::ReadHitTest(TOwned<TqvCustomGridHitTest> AHitTest, TPoint AScreenPoint) {
  // The client point is kept for the menu's operations, in the grid's coordinates.
  FPopupHitPoint = FGrid->ScreenToClient(AScreenPoint);
  TqvCustomGridCellViewInfo* cell = AHitTest->GetViewInfo();
  TOwned<TqvCustomGridHitTest> menuHitTest = cell ? cell->GetContextMenuHitTest(AHitTest->GetPos()) : nullptr;
  FHitTest = menuHitTest ? std::move(menuHitTest) : std::move(AHitTest);
  auto* viewHitTest = As<TqvCustomGridViewHitTest>(FHitTest.get());
  FPopupHitView = viewHitTest && viewHitTest->GetGridView() ? viewHitTest->GetGridView() : FGrid->GetFocusedView();
  // The token lets FindBuiltInEntry tell whether this view was freed after the hit test.
  FPopupHitViewAlive = FPopupHitView ? FPopupHitView->AliveToken() : TAliveToken();
  Integer code = FHitTest->GetHitTestCode();
  TqvGridSite* site = FPopupHitView ? FPopupHitView->GetSite() : nullptr;
  // A point outside the view's site shifts the code, so it maps to a different hit type, or to
  // gvhtUnknown if the shifted code is not in the table.
  if (!site || !site->GetClientRect().Contains(site->ScreenToClient(AScreenPoint)))
    code += qvGridOutsideSiteHitCodeOffset;
  FHitType = GetHitTypeByHitCode(code);
}

bool TqvGridPopupMenu::TryPopup() {
  if (!FGrid) return false;
  TPoint screen;
  // Uses the current cursor position, not coordinates from the message.
  GetCursorPos(&screen);
  return PopupForHitTest(FGrid->GetViewInfo()->GetHitTest(FGrid->ScreenToClient(screen)), screen);
}

bool TqvGridPopupMenu::PopupForHitTest(TOwned<TqvCustomGridHitTest> AHitTest, TPoint AScreenPoint) {
  if (!FGrid || !AHitTest) return false;
  ReadHitTest(std::move(AHitTest), AScreenPoint);
  // Own entries are matched against the pattern view, not the clone that was hit.
  TqvCustomGridView* view = FPopupHitView ? FPopupHitView->GetPatternGridView() : nullptr;
  auto alive = AliveToken();
  const bool handled = TryOwnEntries(view, AScreenPoint);
  // If a handler freed this component, its members must not be touched again.
  if (!alive) return handled;
  return handled || TryBuiltInEntries(AScreenPoint);
}

bool TqvGridPopupMenu::TryOwnEntries(TqvCustomGridView* AView, TPoint AScreenPoint) {
  auto alive = AliveToken();
  bool result = false;
  TqvPopupMenuInfos* infos = GetPopupMenuInfos();
  for (Integer i = 0; alive && i < infos->GetCount(); ++i) {
    TqvPopupMenuInfo* info = infos->GetItem(i);
    // Hit types below kFirstViewHitType accept an entry of any view; the rest need the entry's
    // view to be the pattern view.
    if (!HasHitType(info->GetHitTypes(), FHitType)) continue;
    if (info->GetGridView() != AView && FHitType >= kFirstViewHitType) continue;
    if (!info->OnPopup) {
      // Entries without a handler show their menu and the search goes on, so the result is that of
      // the last such entry.
      result = ShowOwnMenu(info->GetPopupMenu(), AScreenPoint);
      continue;
    }
    // A handler without a menu runs only when FAlwaysFireOnPopup is set.
    if (!info->GetPopupMenu() && !FAlwaysFireOnPopup) continue;
    // Copied before DoPopup, since that handler may change or free the entry.
    TqvGridOnPopupProc onPopup = info->OnPopup;
    TComponent* menu = info->GetPopupMenu();
    if (DoPopup(menu, FHitTest.get(), AScreenPoint.X, AScreenPoint.Y) && alive)
      onPopup(menu, FHitTest.get(), AScreenPoint.X, AScreenPoint.Y);
    // The first matching entry with a handler ends the search, even when DoPopup vetoes it.
    return true;
  }
  return result;
}

bool TqvGridPopupMenu::ShowOwnMenu(TComponent* AMenu, TPoint AScreenPoint) {
  if (!AMenu) return false;
  // IqvPopupMenu is tried before TPopupMenu; any other component is not shown and gives false. A
  // veto still counts as handled.
  if (auto* popup = dynamic_cast<IqvPopupMenu*>(AMenu)) {
    if (DoPopup(AMenu, FHitTest.get(), AScreenPoint.X, AScreenPoint.Y))
      popup->GetPopupProc()(AMenu, FHitTest.get(), AScreenPoint.X, AScreenPoint.Y);
    return true;
  }
  if (auto* menu = As<TPopupMenu>(AMenu)) {
    if (DoPopup(AMenu, FHitTest.get(), AScreenPoint.X, AScreenPoint.Y)) menu->Popup(AScreenPoint.X, AScreenPoint.Y);
    return true;
  }
  return false;
}

TqvPopupMenuInfo* TqvGridPopupMenu::FindBuiltInEntry() const {
  // A view freed since the hit test gives no class, so only hit types below kFirstViewHitType can
  // then match.
  TClass viewClass = FPopupHitView && FPopupHitViewAlive ? FPopupHitView->ClassType() : nullptr;
  TqvPopupMenuInfos* infos = FBuiltInPopupMenus->GetPopupMenuInfos();
  TqvPopupMenuInfo* best = nullptr;
  for (Integer i = 0; i < infos->GetCount(); ++i) {
    TqvPopupMenuInfo* info = infos->GetItem(i);
    TClass served = info->GetGridViewClass();
    // An entry needs the hit type, a menu and a handler.
    if (!HasHitType(info->GetHitTypes(), FHitType) || !info->GetPopupMenu() || !info->OnPopup) continue;
    // Below kFirstViewHitType, or on an exact class match, the first such entry wins at once;
    // otherwise the entry for the nearest ancestor class is kept.
    if (FHitType < kFirstViewHitType || (served && served == viewClass)) return info;
    if (viewClass && served && viewClass->InheritsFrom(served) &&
        (!best || served->InheritsFrom(best->GetGridViewClass())))
      best = info;
  }
  return best;
}

bool TqvGridPopupMenu::TryBuiltInEntries(TPoint AScreenPoint) {
  TqvPopupMenuInfo* info = FindBuiltInEntry();
  if (!info) return false;
  // Copied before DoPopup, which may change the entries; the result is true even when DoPopup
  // vetoes.
  TqvGridOnPopupProc onPopup = info->OnPopup;
  TComponent* menu = info->GetPopupMenu();
  auto alive = AliveToken();
  if (DoPopup(menu, FHitTest.get(), AScreenPoint.X, AScreenPoint.Y) && alive)
    onPopup(menu, FHitTest.get(), AScreenPoint.X, AScreenPoint.Y);
  return true;
}
