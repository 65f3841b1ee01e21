/*
 * Levels form a tree under a grid's root level; each may hold a grid view, and that view's data
 * controller carries one data relation per child level, so linking and unlinking children moves
 * relations between views' controllers. Adding or removing a child keeps the parent, the
 * visible-item list and the grid pointer of the whole subtree in step, activates the first visible
 * top level when none is active and reports size changes to the grid. Visibility, view assignment
 * and the active state feed the grid's focus code: hiding a level deactivates it and rechecks the
 * focused view. Detail clones of a level's view are built per master record on demand. The options
 * and styles objects belong to the level and pass their changes to it.
 */
#include "grid/qvGridLevel.h"

#include <algorithm>
#include <utility>

#include "core/qvClasses.h"
#include "core/qvCustomData.h"
#include "grid/qvGrid.h"
#include "grid/qvGridCustomView.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Scopes.h"

QJ_IMPLEMENT_CLASS(TqvGridLevelOptions)
QJ_IMPLEMENT_CLASS(TqvGridLevelStyles)
QJ_IMPLEMENT_CLASS(TqvGridLevel)

const TResourceString sqvGridLevelCycleError{64520, "Level \"%s\" cannot be placed under itself"};
const TResourceString sqvGridLevelRootError{64521, "The root level of a grid cannot be placed under a level"};
const TResourceString sqvGridLevelNoChildError{64522, "No level to add"};
const TResourceString sqvGridLevelParentError{64523, "\"%s\" is neither a grid nor a grid level"};

namespace {

// Streamed levels are found by their class name.
[[maybe_unused]] const bool kGridLevelClassRegistered = (RegisterClass(&TqvGridLevel::StaticClass()), true);

// A level outside any grid uses the standard painter, so default colors can still be answered.
TqvLookAndFeelPainterClass LevelPainter(const TqvGridLevel* ALevel) {
  TqvCustomGrid* grid = ALevel ? ALevel->GetControl() : nullptr;
  return grid ? grid->GetLookAndFeelPainter() : TqvStandardLookAndFeelPainter::Class();
}

// Raises EInvalidOperation with the localized text; the overload below formats a level name into
// it.
[[noreturn]] void RaiseLevelError(const TResourceString& AMessage) {
  throw EInvalidOperation(GetLocalizedResourceString(&AMessage));
}

[[noreturn]] void RaiseLevelError(const TResourceString& AMessage, const String& AName) {
  throw EInvalidOperation(Format(GetLocalizedResourceString(&AMessage), {AName}));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Options

TqvGridLevelOptions::TqvGridLevelOptions(TqvGridLevel* ALevel) : FLevel(ALevel) {}

// Makes the level the owner of the options in the persistent chain.
TPersistent* TqvGridLevelOptions::GetOwner() { return FLevel; }

// Values go through the setters, so each one that differs notifies the level; a source of another
// class goes to the inherited Assign.
void TqvGridLevelOptions::Assign(TPersistent* Source) {
  auto* source = As<TqvGridLevelOptions>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  SetDetailFrameColor(source->GetDetailFrameColor());
  SetDetailFrameWidth(source->GetDetailFrameWidth());
  SetDetailTabsPosition(source->GetDetailTabsPosition());
}

void TqvGridLevelOptions::SetDetailFrameColor(TColor AValue) {
  if (AValue == FDetailFrameColor) return;
  FDetailFrameColor = AValue;
  // A color change only needs a new layout; width and tab position change sizes and pass true.
  FLevel->Changed(false);
}

TColor TqvGridLevelOptions::GetActualDetailFrameColor() const {
  // clDefault means the painter's fixed separator color, asked anew on each call so it follows the
  // grid's look and feel.
  if (FDetailFrameColor != clDefault) return FDetailFrameColor;
  return LevelPainter(FLevel)->DefaultFixedSeparatorColor();
}

void TqvGridLevelOptions::SetDetailFrameWidth(Integer AValue) {
  // Negative widths are clamped: -3 is stored as 0.
  AValue = std::max(AValue, 0);
  if (AValue == FDetailFrameWidth) return;
  FDetailFrameWidth = AValue;
  FLevel->Changed(true);
}

bool TqvGridLevelOptions::IsDetailFrameWidthStored() const {
  // The default counts as 0 for the root level and DefaultDetailFrameWidth for any other level;
  // only a differing width is streamed.
  return FDetailFrameWidth != (FLevel->IsRoot() ? 0 : DefaultDetailFrameWidth);
}

void TqvGridLevelOptions::SetDetailTabsPosition(TqvGridDetailTabsPosition AValue) {
  if (AValue == FDetailTabsPosition) return;
  FDetailTabsPosition = AValue;
  FLevel->Changed(true);
}

// ---------------------------------------------------------------------------------------------
// Styles

TqvGridLevel* TqvGridLevelStyles::GetLevel() const {
  // const_cast because GetOwner is not const; null when the owner is not a level.
  return As<TqvGridLevel>(const_cast<TqvGridLevelStyles*>(this)->GetOwner());
}

void TqvGridLevelStyles::Assign(TPersistent* Source) {
  // The inherited styles are copied first; the tab styles and the handler only when the source is
  // also level styles.
  inherited::Assign(Source);
  auto* source = As<TqvGridLevelStyles>(Source);
  if (!source) return;
  SetTab(source->GetTab());
  SetTabsBackground(source->GetTabsBackground());
  OnGetTabStyle = source->OnGetTabStyle;
}

void TqvGridLevelStyles::GetDefaultViewParams(Integer Index, TObject* AData, TqvViewParams& AParams) {
  inherited::GetDefaultViewParams(Index, AData, AParams);
  TqvGridLevel* level = GetLevel();
  // The font comes from the grid when the level belongs to one.
  if (TqvCustomGrid* grid = level ? level->GetControl() : nullptr) AParams.Font = grid->GetFont();
  TqvLookAndFeelPainterClass painter = LevelPainter(level);
  // Only the tab and tabs-background indexes get painter colors; the others keep the inherited
  // defaults.
  if (Index == lsTab) {
    AParams.Color = painter->DefaultTabColor();
    AParams.TextColor = painter->DefaultTabTextColor();
  } else if (Index == lsTabsBackground) {
    AParams.Color = painter->DefaultTabsBackgroundColor();
  }
}

// A handler that frees the level takes the styles along: the defaults are answered then.
void TqvGridLevelStyles::GetTabParams(TqvGridLevel* ATabLevel, TqvViewParams& AParams) {
  // Stays null unless the handler sets it, and a null style gives the default params.
  TqvStyle* style = nullptr;
  if (OnGetTabStyle) {
    TqvGridLevel* level = GetLevel();
    // A styles object with no level takes no token, and nothing is checked after the handler.
    TAliveToken alive = level ? level->AliveToken() : TAliveToken();
    TqvGridGetTabStyleEvent handler = OnGetTabStyle;
    handler(level, ATabLevel, style);
    if (level && !alive) {
      // The styles object went with the level, so only AParams is written before returning.
      AParams = TqvViewParams();
      return;
    }
  }
  GetViewParams(lsTab, ATabLevel, style, AParams);
}

void TqvGridLevelStyles::Changed(Integer AIndex) {
  inherited::Changed(AIndex);
  // Every style change is reported as a size change of the level's grid.
  if (TqvGridLevel* level = GetLevel()) level->Changed(true);
}

// ---------------------------------------------------------------------------------------------
// Construction and destruction

TqvGridLevel::TqvGridLevel(TComponent* AOwner)
    : TComponent(AOwner), FOptions(MakeOwned<TqvGridLevelOptions>(this)) {}

TqvGridLevel::~TqvGridLevel() = default;

void TqvGridLevel::AfterConstruction() {
  inherited::AfterConstruction();
  // Created here rather than in the constructor so that an override of GetStylesClass in a
  // subclass is called.
  TqvInterfacedPersistent* styles = GetStylesClass()->Create(this);
  FStyles.reset(As<TqvGridLevelStyles>(styles));
  if (!FStyles) {
    // A class that does not yield TqvGridLevelStyles has its object freed and raises EInvalidCast.
    Free(styles);
    throw EInvalidCast(Format("%s is not a %s", {styles ? styles->ClassName() : String("nil"),
                                                 TqvGridLevelStyles::StaticClass().ClassName()}));
  }
}

void TqvGridLevel::BeforeDestruction() {
  // After the inherited step the children are freed last-first; each child's own BeforeDestruction
  // removes it from FItems through RemoveChild, so the loop shrinks to empty.
  inherited::BeforeDestruction();
  while (!FItems.empty()) Free(FItems.back());
  // The clones of the view may outlive the level (they go with their master records).
  if (FGridView)
    for (Integer i = 0; i < FGridView->GetCloneCount(); ++i)
      if (FGridView->GetClone(i)->GetLevel() == this) FGridView->GetClone(i)->SetLevel(nullptr);
  // Dropping the view unlinks the children's relations and gives up the focus, as SetGridView
  // does.
  SetGridView(nullptr);
  // Leaving the parent last may make another top level active.
  if (FParent) FParent->RemoveChild(this);
}

TqvCustomStylesClass TqvGridLevel::GetStylesClass() const { return &TqvGridLevelStyles::StaticClass(); }

// ---------------------------------------------------------------------------------------------
// Tree

TqvGridLevel* TqvGridLevel::Add() {
  // The new level is owned by the grid's owner when attached, so it streams with it; otherwise by
  // this level's owner.
  TComponent* owner = FControl ? FControl->Owner() : Owner();
  auto* child = static_cast<TqvGridLevel*>(GetLevelClass()->Create(owner));
  AddChild(child);
  return child;
}

void TqvGridLevel::CheckNewChild(TqvGridLevel* AChild) const {
  if (!AChild) RaiseLevelError(sqvGridLevelNoChildError);
  if (AChild->IsRoot()) RaiseLevelError(sqvGridLevelRootError);
  // Walks up from this level to the top; meeting the child means it would be placed under itself.
  // With A over B, B->AddChild(A) meets A and raises.
  for (const TqvGridLevel* level = this; level; level = level->FParent)
    if (level == AChild) RaiseLevelError(sqvGridLevelCycleError, AChild->GetName());
}

void TqvGridLevel::AddChild(TqvGridLevel* AChild) {
  CheckNewChild(AChild);
  // A child that already has a parent leaves it first, which may deactivate it.
  if (AChild->FParent) AChild->FParent->RemoveChild(AChild);
  FItems.push_back(AChild);
  AChild->FParent = this;
  // The whole subtree takes this level's grid, null included.
  AChild->SetControlOfTree(FControl);
  // The visible list is rebuilt in FItems order, so the new child comes last among visible ones.
  RefreshVisibleItems();
  LinkChild(AChild);
  // Under the root, the first visible top level becomes active when the grid has none.
  if (IsRoot() && FControl && !FControl->GetActiveLevel() && GetVisibleCount() > 0)
    FControl->SetActiveLevel(GetVisibleItem(0));
  Changed(true);
}

// A level out of the tree keeps no grid: it must not reach a grid that may be freed before it.
void TqvGridLevel::RemoveChild(TqvGridLevel* AChild) {
  // A level that is not a child here is ignored.
  if (std::find(FItems.begin(), FItems.end(), AChild) == FItems.end()) return;
  std::erase(FItems, AChild);
  std::erase(FVisibleItems, AChild);
  AChild->FParent = nullptr;
  UnlinkChild(AChild);
  TqvCustomGrid* grid = FControl;
  // Read before the subtree loses its grid, since IsActive needs FControl; when true, grid is not
  // null.
  const bool wasActive = AChild->IsActive();
  AChild->SetControlOfTree(nullptr);
  TAliveToken alive = AliveToken();
  // SetActiveLevel with null picks the first visible top level left.
  if (wasActive) grid->SetActiveLevel(nullptr);
  // Activating another level may free this one.
  if (alive) Changed(true);
}

void TqvGridLevel::LinkChild(TqvGridLevel* AChild) {
  // Without a view here there is no controller to hold relations; LinkChild runs again when a view
  // is set.
  if (!FGridView) return;
  AChild->FDataRelation = FGridView->GetDataController()->GetRelations()->Add(AChild);
  if (TqvCustomGridView* view = AChild->FGridView) {
    TqvCustomDataController* controller = view->GetDataController();
    // The child's view attaches with its controller's own pattern flag.
    controller->AttachToRelation(AChild->FDataRelation, controller->GetPatternFlag());
  }
}

// Freeing the relation detaches the child's view and frees its clones (the master records'
// detail objects of that relation).
void TqvGridLevel::UnlinkChild(TqvGridLevel* AChild) { Free(std::exchange(AChild->FDataRelation, nullptr)); }

Integer TqvGridLevel::GetVisibleIndex() const {
  // -1 without a parent or when hidden; with children A, B hidden and C, C answers 1.
  if (!FParent) return -1;
  const auto& items = FParent->FVisibleItems;
  auto it = std::find(items.begin(), items.end(), this);
  return it == items.end() ? -1 : static_cast<Integer>(it - items.begin());
}

void TqvGridLevel::SetControlOfTree(TqvCustomGrid* AControl) {
  FControl = AControl;
  // Recursive, so every level below gets the same grid.
  for (TqvGridLevel* item : FItems) item->SetControlOfTree(AControl);
}

void TqvGridLevel::RefreshVisibleItems() {
  FVisibleItems.clear();
  for (TqvGridLevel* item : FItems)
    if (item->FVisible) FVisibleItems.push_back(item);
}

// ---------------------------------------------------------------------------------------------
// Predicates

bool TqvGridLevel::IsRoot() const { return FControl && FControl->GetRootLevel() == this; }

// A direct child of the root level, shown as a tab.
bool TqvGridLevel::IsTop() const { return FParent && FParent->IsRoot(); }

bool TqvGridLevel::IsActive() const { return FControl && FControl->GetActiveLevel() == this; }

bool TqvGridLevel::VisibleInTree() const {
  // Every level up to the top must have its own flag set.
  for (const TqvGridLevel* level = this; level; level = level->FParent)
    if (!level->FVisible) return false;
  return true;
}

bool TqvGridLevel::ActuallyVisible() const {
  if (IsRoot()) return true;
  if (!FVisible || !FParent) return false;
  // A top level shows only as the active tab; deeper levels follow their parent chain up to the
  // root.
  if (IsTop() && !IsActive()) return false;
  return FParent->ActuallyVisible();
}

void TqvGridLevel::SetActive(bool AValue) {
  if (AValue == IsActive() || !FControl) return;
  // Deactivating lets the grid pick the first visible top level, which may be this one again.
  if (!AValue)
    FControl->SetActiveLevel(nullptr);
  else if (IsTop())
    FControl->SetActiveLevel(this);
}

// ---------------------------------------------------------------------------------------------
// Properties

void TqvGridLevel::SetCaption(const String& AValue) {
  if (AValue == FCaption) return;
  FCaption = AValue;
  Changed(true);
}

void TqvGridLevel::SetMaxDetailHeight(Integer AValue) {
  // Clamped at 0, and 0 means no limit in LimitDetailHeight.
  AValue = std::max(AValue, 0);
  if (AValue == FMaxDetailHeight) return;
  FMaxDetailHeight = AValue;
  Changed(true);
}

void TqvGridLevel::LimitDetailHeight(Integer& AHeight) {
  // With 200 as the limit, a height of 350 becomes 200 and 150 stays.
  if (FMaxDetailHeight != 0 && FMaxDetailHeight < AHeight) AHeight = FMaxDetailHeight;
}

void TqvGridLevel::SetVisible(bool AValue) {
  if (AValue == FVisible) return;
  FVisible = AValue;
  // A shown view is attached before the parent's visible list changes, as a pattern unless its
  // level is top.
  if (AValue && FGridView) AttachView(true, !IsTop());
  if (FParent) FParent->ChildVisibilityChanged(this);
  TAliveToken alive = AliveToken();
  // Hiding deactivates; showing activates only when the grid has no active level.
  if (!AValue)
    SetActive(false);
  else if (FControl && !FControl->GetActiveLevel())
    SetActive(true);
  if (!alive) return;
  Changed(true);
  // The focused view may have been on this hidden level.
  if (FControl) FControl->CheckFocusedView();
  // A hidden view is detached last, after the focus has left it.
  if (alive && !AValue && FGridView) AttachView(false, !IsTop());
}

void TqvGridLevel::AttachView(bool AVisible, bool APattern) {
  if (!FGridView) return;
  TqvCustomDataController* controller = FGridView->GetDataController();
  if (AVisible)
    controller->AttachToRelation(FDataRelation, APattern);
  else
    controller->AttachToRelation(nullptr, true);
}

void TqvGridLevel::ChildVisibilityChanged(TqvGridLevel* /*AChild*/) {
  // The count before and after the rebuild goes to the view.
  const Integer oldCount = GetVisibleCount();
  RefreshVisibleItems();
  if (FGridView) FGridView->VisibleDetailLevelsChanged(this, oldCount, GetVisibleCount());
}

// The children's relations move from the old view's data controller to the new one's; the old
// view gives up the focus to the new one (or to nobody) and goes back to the grid that first
// hosted it.
void TqvGridLevel::SetGridView(TqvCustomGridView* AValue) {
  if (AValue == FGridView) return;
  // A view belongs to one level; the level holding it gives it up first.
  if (TqvGridLevel* other = AValue ? AValue->GetLevel() : nullptr)
    if (other->GetGridView() == AValue) other->SetGridView(nullptr);
  TqvCustomGridView* oldView = FGridView;
  if (oldView) {
    {
      // The children's relations are removed inside one update of the old view.
      TUpdateScope update(*oldView);
      for (TqvGridLevel* child : FItems) UnlinkChild(child);
    }
    oldView->SetLevel(nullptr);
  }
  FGridView = AValue;
  if (AValue) {
    // The new view joins this level's grid before it is attached.
    AValue->SetControl(FControl);
    if (FParent) FParent->RefreshVisibleItems();
    TUpdateScope update(*AValue);
    // Inside the new view's update, the old view's controller leaves its relation.
    if (oldView) oldView->GetDataController()->AttachToRelation(nullptr, true);
    AValue->SetLevel(this);
    // Attached only if visible, as a pattern unless the level is top.
    AttachView(FVisible, !IsTop());
    for (TqvGridLevel* child : FItems) LinkChild(child);
    Changed(false);
  } else if (oldView) {
    oldView->GetDataController()->AttachToRelation(nullptr, true);
  }
  // The focus changes below may free the old view.
  TAliveToken oldAlive = oldView ? oldView->AliveToken() : TAliveToken();
  if (AValue) {
    const bool oldWasFocused = oldView && oldView->IsFocused();
    const bool noFocus = !oldView && FControl && !FControl->GetFocusedView();
    // The new view takes the focus when the old one had it, or when it is the first view and
    // nothing in the grid is focused.
    if (oldWasFocused || noFocus) AValue->SetFocused(true);
  } else if (oldView) {
    oldView->SetFocused(false);
  }
  // Only a live old view not being destroyed goes back to its home grid.
  if (oldView && oldAlive && !oldView->IsDestroying() && oldView->GetHomeGrid())
    oldView->SetControl(oldView->GetHomeGrid());
}

void TqvGridLevel::Changed(bool ASize) {
  // Without a grid there is nobody to tell; true means size, false only layout.
  if (!FControl) return;
  if (ASize)
    FControl->SizeChanged();
  else
    FControl->LayoutChanged();
}

// ---------------------------------------------------------------------------------------------
// Detail clones

TqvCustomGridRecord* TqvGridLevel::FindMasterRecord(TqvCustomDataRelation* ARelation, Integer AMasterRecordIndex) const {
  // A relation whose controller does not implement IqvGridDataControllerViewLink gives no master
  // view, and any null on the way gives a null record.
  auto* link = dynamic_cast<IqvGridDataControllerViewLink*>(ARelation ? ARelation->GetDataController() : nullptr);
  TqvCustomGridView* master = link ? link->GetGridView() : nullptr;
  TqvCustomGridViewData* data = master ? master->GetViewData() : nullptr;
  return data ? data->GetRecordByRecordIndex(AMasterRecordIndex) : nullptr;
}

TqvCustomGridView* TqvGridLevel::CreateDetailClone(TqvCustomDataRelation* ARelation, Integer AMasterRecordIndex) {
  TqvCustomGridView* view = FGridView;
  // The handler may swap in another view or null; it may also free the level, and then no clone is
  // built.
  if (OnGetGridView) {
    TAliveToken alive = AliveToken();
    TqvGridLevelGetGridViewEvent handler = OnGetGridView;
    handler(this, FindMasterRecord(ARelation, AMasterRecordIndex), view);
    if (!alive) return nullptr;
  }
  // A hidden level or one without a view builds no clone.
  if (!view || !FVisible) return nullptr;
  return BuildDetailClone(view, ARelation, AMasterRecordIndex);
}

// Whatever the clone queues while it takes its pattern's settings is dropped with its update;
// a build that raises frees the clone after the update was closed.
TqvCustomGridView* TqvGridLevel::BuildDetailClone(TqvCustomGridView* APattern, TqvCustomDataRelation* ARelation,
                                                  Integer AMasterRecordIndex) {
  // The clone is owned by the grid's owner when there is a grid, else by the pattern's owner, and
  // has the pattern's class.
  TComponent* owner = FControl ? FControl->Owner() : APattern->Owner();
  auto* viewClass = static_cast<TqvCustomGridViewClass>(APattern->ClassType());
  auto* clone = static_cast<TqvCustomGridView*>(viewClass->Create(owner));
  {
    // If anything in this block raises, the clone is freed.
    TRollback freeClone([clone] { Free(clone); });
    clone->SetControl(FControl);
    // The update ends with its queued changes dropped.
    TUpdateScope<TqvCustomGridView, &TqvCustomGridView::BeginUpdate, &TqvCustomGridView::EndUpdateDiscardingChanges>
        build(*clone);
    {
      // The assigning flag is set only for the Assign.
      TLockSwitchScope<TqvCustomGridView, &TqvCustomGridView::SetAssigningPattern> assigning(clone);
      clone->Assign(APattern);
    }
    TqvCustomDataController* controller = clone->GetDataController();
    // The pattern's relations are copied, so the clone carries the same child relations.
    controller->GetRelations()->Assign(APattern->GetDataController()->GetRelations());
    // Joining the grid detached the clone as a pattern; a clone shows one master record.
    controller->AttachToRelation(nullptr, false);
    controller->SetMasterRelation(ARelation, AMasterRecordIndex);
    clone->SetLevel(this);
  }
  // Registered with its pattern only once the build has succeeded, outside the rollback.
  APattern->AddClone(clone);
  return clone;
}

// ---------------------------------------------------------------------------------------------
// Streaming

TComponent* TqvGridLevel::GetParentComponent() {
  // Top levels report the grid as parent so streaming nests them under it; deeper levels report
  // their level.
  if (IsTop()) return FControl;
  return FParent;
}

void TqvGridLevel::SetParentComponent(TComponent* Value) {
  // A grid takes the level under its root; any other parent, null included, raises EInvalidCast
  // with its name.
  if (auto* grid = As<TqvCustomGrid>(Value))
    grid->GetRootLevel()->AddChild(this);
  else if (auto* level = As<TqvGridLevel>(Value))
    level->AddChild(this);
  else
    throw EInvalidCast(Format(GetLocalizedResourceString(&sqvGridLevelParentError),
                              {Value ? Value->GetName() : String("nil")}));
}

void TqvGridLevel::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  // Only children owned by Root are streamed.
  for (TqvGridLevel* item : FItems)
    if (item->Owner() == Root) Proc(item);
}
