/*
 * Keeps the grid's active top level and its focused view in step: making a level active moves the
 * focus to its view, and focusing a view whose level is top makes that level active.
 * SetFocusedView picks a replacement (the nearest live master, else the first live view under the
 * root) when the focus would go to nothing while a level is active, or to a view being destroyed.
 * ChangeFocusedView tells the old view, then the new one, and puts the old view back when the old
 * one raises. Each step that calls out to views or handlers holds an alive token and stops once
 * the grid is gone. The navigator queries are passed to the focused view when it implements
 * IqvNavigator.
 */
#include <algorithm>

#include "grid/qvGrid.h"
#include "grid/qvGridCustomView.h"
#include "grid/qvGridLevel.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Scopes.h"

// ---------------------------------------------------------------------------------------------
// Active level

TqvCustomGridView* TqvCustomGrid::GetActiveView() const { return FActiveLevel ? FActiveLevel->GetGridView() : nullptr; }

// A null level falls back to the first visible top level unless the grid is being destroyed, so
// clearing the active level while top levels are visible just picks one of them.
void TqvCustomGrid::SetActiveLevel(TqvGridLevel* ALevel) {
  if (ALevel == FActiveLevel) return;
  if (!ALevel && !IsDestroying() && FRootLevel && FRootLevel->GetVisibleCount() > 0)
    ALevel = FRootLevel->GetVisibleItem(0);
  // Checked again because the fallback may be the level that is already active.
  if (ALevel == FActiveLevel) return;
  FActiveLevel = ALevel;
  SizeChanged();
  // The tab-changed handler may free the grid; the focus moves to the new level's view only if it
  // did not.
  TAliveToken alive = AliveToken();
  // While loading, the active level is set silently.
  if (!HasState(csLoading) && FActiveLevel) DoActiveTabChanged(FActiveLevel);
  if (alive) SetFocusedView(GetActiveView());
}

void TqvCustomGrid::DoActiveTabChanged(TqvGridLevel* ALevel) {
  if (!OnActiveTabChanged) return;
  // The handler is copied so the call runs on its own copy even if it reassigns
  // OnActiveTabChanged.
  TqvGridActiveTabChangedEvent handler = OnActiveTabChanged;
  handler(this, ALevel);
}

// ---------------------------------------------------------------------------------------------
// Focused view

TqvCustomGridView* TqvCustomGrid::FindFocusReplacement(TqvCustomGridView* AOldView) const {
  // Walks up from the old view and takes the first master not being destroyed; for a clone two
  // levels deep whose master is dying, the grand-master is chosen.
  for (TqvCustomGridView* master = AOldView ? AOldView->GetMasterGridView() : nullptr; master;
       master = master->GetMasterGridView())
    if (!master->IsDestroying()) return master;
  // Otherwise the first live view of a top level, in item order, hidden levels included.
  for (Integer i = 0; i < FRootLevel->GetCount(); ++i) {
    TqvCustomGridView* view = FRootLevel->GetItem(i)->GetGridView();
    if (view && !view->IsDestroying()) return view;
  }
  return nullptr;
}

void TqvCustomGrid::SetFocusedView(TqvCustomGridView* AView) {
  // A view that cannot take the focus is ignored and the focus stays where it is.
  if (AView && !AView->CanFocus()) return;
  if (AView == FFocusedView) return;
  // Replaced are a request to clear the focus while a level is active, and a view that is being
  // destroyed.
  const bool replace = (!AView && GetActiveView()) || (AView && AView->IsDestroying());
  // While the grid itself is destroyed, the request passes as given.
  if (replace && !IsDestroying()) {
    AView = FindFocusReplacement(FFocusedView);
    if (AView == FFocusedView) return;
  }
  ChangeFocusedView(AView);
}

// When the old view refuses to lose the focus (its FocusChanged raises), it is focused again and
// the exception goes on. The rollback does not roll back itself: a second refusal while rolling
// back leaves the old view focused without asking anything more.
void TqvCustomGrid::ChangeFocusedView(TqvCustomGridView* AView) {
  TqvCustomGridView* prev = FFocusedView;
  // Stored before any notification, so the old view's FocusChanged already sees the new view as
  // focused.
  FFocusedView = AView;
  TAliveToken alive = AliveToken();
  if (prev) {
    // Taken before the old view loses the focus, to learn whether that loss took the keyboard
    // focus out of the grid.
    const bool hadFocus = IsFocused();
    {
      TRollback focusAgain([&] {
        if (!alive || FRollingBackFocus) return;
        // The flag stops the nested SetFocusedView from starting another rollback.
        TValueScope rollingBack(FRollingBackFocus, true, alive);
        // FFocusedView ends as prev even when SetFocusedView returns early or raises.
        TFinally keepPrev([&] {
          if (alive) FFocusedView = prev;
        });
        SetFocusedView(prev);
      });
      prev->FocusChanged(false);
    }
    if (!alive) return;
    // Focus that left the grid with the old view is brought back to the grid.
    if (hadFocus && !IsFocused() && CanFocusEx()) SetFocus();
  }
  if (!alive) return;
  if (AView) {
    AView->FocusChanged(true);
    if (!alive) return;
    TqvGridLevel* level = AView->GetLevel();
    // Only a top level becomes the active tab; focusing a detail view leaves the tabs as they are.
    if (level && level->IsTop()) level->SetActive(true);
  } else if (IsFocused() && CanFocusEx()) {
    SetFocus();
  }
  if (alive) DoFocusedViewChanged(prev, AView);
}

void TqvCustomGrid::DoFocusedViewChanged(TqvCustomGridView* APrevFocusedView, TqvCustomGridView* AFocusedView) {
  // Navigators are refreshed, then the grid notification is sent, then the event fires; any of
  // them may free the grid, so each is checked.
  if (IsDestroying()) return;
  TAliveToken alive = AliveToken();
  FNavigatorNotifier->RefreshNavigators();
  if (!alive) return;
  SendNotification(nkFocusedView);
  if (!alive || !OnFocusedViewChanged) return;
  TqvGridFocusedViewChangedEvent handler = OnFocusedViewChanged;
  handler(this, APrevFocusedView, AFocusedView);
}

void TqvCustomGrid::CheckFocusedView() {
  // Moves the focus only when the focused view can no longer take it: to the active view when that
  // one can, else to nothing, which SetFocusedView may replace.
  if (!FFocusedView || FFocusedView->CanFocus()) return;
  TqvCustomGridView* active = GetActiveView();
  SetFocusedView(active && active->CanFocus() ? active : nullptr);
}

// ---------------------------------------------------------------------------------------------
// Control focus

bool TqvCustomGrid::IsFocused() {
  // The grid counts as focused when it or a control inside it is the form's active control; an
  // inner TqvControl answers with its own IsFocused.
  if (Focused()) return true;
  TCustomForm* form = GetParentForm(this);
  TWinControl* active = form ? form->GetActiveControl() : nullptr;
  if (!active || active == this || !ContainsControl(active)) return false;
  if (auto* control = As<TqvControl>(active)) return control->IsFocused();
  return active->Focused();
}

bool TqvCustomGrid::IsFocusRefused() {
  // Also refuses while the focused view's controller has focused inner controls.
  return inherited::IsFocusRefused() || (FFocusedView && FFocusedView->GetController()->HasFocusedControls());
}

void TqvCustomGrid::GetTabOrderList(std::vector<TWinControl*>& List) {
  inherited::GetTabOrderList(List);
  DropOwnTabStopWhileFocusedInside(List);
}

void TqvCustomGrid::SetControlFocused(bool AFocused) {
  if (AFocused == FControlFocused) return;
  // A loss of focus is ignored while the focus is still inside the grid, so moving between the
  // grid and its inner controls is not a loss.
  if (!AFocused && IsFocused()) return;
  FControlFocused = AFocused;
  // The change is queued for the active view, which may be null.
  AddChange(MakeOwned<TqvGridControlFocusChange>(GetActiveView()));
}

// ---------------------------------------------------------------------------------------------
// Navigator: the focused view's

IqvNavigator* TqvCustomGrid::FocusedNavigator() const { return dynamic_cast<IqvNavigator*>(FFocusedView); }

// These queries answer false, and the commands below do nothing, when no view is focused or the
// focused view does not implement IqvNavigator.
bool TqvCustomGrid::CanDelete() {
  IqvNavigator* navigator = FocusedNavigator();
  return navigator && navigator->CanDelete();
}

bool TqvCustomGrid::CanEdit() {
  IqvNavigator* navigator = FocusedNavigator();
  return navigator && navigator->CanEdit();
}

bool TqvCustomGrid::CanInsert() {
  IqvNavigator* navigator = FocusedNavigator();
  return navigator && navigator->CanInsert();
}

bool TqvCustomGrid::IsBof() {
  IqvNavigator* navigator = FocusedNavigator();
  return navigator && navigator->IsBof();
}

bool TqvCustomGrid::IsBookmarkAvailable() {
  IqvNavigator* navigator = FocusedNavigator();
  return navigator && navigator->IsBookmarkAvailable();
}

bool TqvCustomGrid::IsEditing() {
  IqvNavigator* navigator = FocusedNavigator();
  return navigator && navigator->IsEditing();
}

bool TqvCustomGrid::IsEof() {
  IqvNavigator* navigator = FocusedNavigator();
  return navigator && navigator->IsEof();
}

void TqvCustomGrid::ClearBookmark() {
  if (IqvNavigator* navigator = FocusedNavigator()) navigator->ClearBookmark();
}

void TqvCustomGrid::DoAction(Integer AButtonIndex) {
  if (IqvNavigator* navigator = FocusedNavigator()) navigator->DoAction(AButtonIndex);
}
