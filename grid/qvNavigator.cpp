/*
 * Implements the parts of a record navigator that sit between a data source and the row that shows
 * it: a list of hosts to refresh, single buttons, and the fixed set of fifteen buttons. A button's
 * setters report to its collection's host through NavigatorContentChanged. A button's enabled
 * state combines its own flag with the collection's IsButtonEnabled, which the control-button
 * subclass answers from the source it fetches through OnGetDataSource. A click goes to the
 * button's own handler, else to OnButtonClick, else to DoButtonClick. The image list is followed
 * through a change link, and its freeing reaches ComponentRemoved through the host's owner
 * component.
 */
#include "grid/qvNavigator.h"

#include <algorithm>

#include "core/qvClasses.h"
#include "platform/forms/Controls.h"

QJ_IMPLEMENT_CLASS(TqvNavigatorControlNotifier)

void TqvNavigatorControlNotifier::AddNavigator(IqvNavigatorOwner* ANavigator) {
  // The linear search keeps each host at most once, so a single RemoveNavigator takes it out
  // again.
  if (std::find(FNavigators.begin(), FNavigators.end(), ANavigator) == FNavigators.end())
    FNavigators.push_back(ANavigator);
}

void TqvNavigatorControlNotifier::RemoveNavigator(IqvNavigatorOwner* ANavigator) {
  // Removes every occurrence; a host that is not listed leaves the list unchanged.
  std::erase(FNavigators, ANavigator);
}

void TqvNavigatorControlNotifier::RefreshNavigators() {
  // A refresh may add or remove hosts, so the loop walks a copy. The membership check then skips
  // hosts removed meanwhile, and hosts added during the loop wait for the next call.
  const std::vector<IqvNavigatorOwner*> navigators = FNavigators;
  for (IqvNavigatorOwner* navigator : navigators)
    if (std::find(FNavigators.begin(), FNavigators.end(), navigator) != FNavigators.end())
      navigator->RefreshNavigatorButtons();
}

// ---------------------------------------------------------------------------------------------
// Buttons

QJ_IMPLEMENT_CLASS(TqvNavigatorButton)
QJ_IMPLEMENT_CLASS(TqvCustomNavigatorButtons)
QJ_IMPLEMENT_CLASS(TqvNavigatorControlButtons)

namespace {

const TResourceString sqvNavigatorFirst{64580, "First record"};
const TResourceString sqvNavigatorPriorPage{64581, "Prior page"};
const TResourceString sqvNavigatorPrior{64582, "Prior record"};
const TResourceString sqvNavigatorNext{64583, "Next record"};
const TResourceString sqvNavigatorNextPage{64584, "Next page"};
const TResourceString sqvNavigatorLast{64585, "Last record"};
const TResourceString sqvNavigatorInsert{64586, "Insert record"};
const TResourceString sqvNavigatorDelete{64587, "Delete record"};
const TResourceString sqvNavigatorEdit{64588, "Edit record"};
const TResourceString sqvNavigatorPost{64589, "Post edit"};
const TResourceString sqvNavigatorCancel{64590, "Cancel edit"};
const TResourceString sqvNavigatorRefresh{64591, "Refresh data"};
const TResourceString sqvNavigatorSaveBookmark{64592, "Save Bookmark"};
const TResourceString sqvNavigatorGotoBookmark{64593, "Goto Bookmark"};
const TResourceString sqvNavigatorFilter{64594, "Filter data"};

// Indexed by TqvNavigatorButtonIndex, so the order must match the enum: nbDelete = 7 picks "Delete
// record".
const std::array<PResStringRec, TqvCustomNavigatorButtons::ButtonCount> NavigatorButtonHints = {
    &sqvNavigatorFirst,  &sqvNavigatorPriorPage, &sqvNavigatorPrior,        &sqvNavigatorNext,
    &sqvNavigatorNextPage, &sqvNavigatorLast,    &sqvNavigatorInsert,       &sqvNavigatorDelete,
    &sqvNavigatorEdit,   &sqvNavigatorPost,      &sqvNavigatorCancel,       &sqvNavigatorRefresh,
    &sqvNavigatorSaveBookmark, &sqvNavigatorGotoBookmark, &sqvNavigatorFilter};

}  // namespace

// Goes through the setters so the host hears only of real changes. The index and owning collection
// stay those of this button.
void TqvNavigatorButton::Assign(TPersistent* Source) {
  auto* source = As<TqvNavigatorButton>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  SetEnabled(source->FEnabled);
  FHint = source->FHint;
  SetImageIndex(source->FImageIndex);
  SetVisible(source->FVisible);
  OnClick = source->OnClick;
}

TPersistent* TqvNavigatorButton::GetOwner() { return FButtons; }

void TqvNavigatorButton::Click() {
  if (OnClick) {
    TNotifyEvent handler = OnClick;
    handler(this);
    return;
  }
  // Without an OnButtonClick handler, done stays false and the default DoButtonClick runs. A
  // handler sets ADone to true to suppress it.
  bool done = false;
  if (FButtons->OnButtonClick) {
    TqvNavigatorButtonClickEvent handler = FButtons->OnButtonClick;
    handler(FButtons, FIndex, done);
  }
  if (!done) FButtons->DoButtonClick(FIndex);
}

bool TqvNavigatorButton::GetActuallyEnabled() { return FEnabled && FButtons->IsButtonEnabled(FIndex); }

String TqvNavigatorButton::GetActualHint() { return FHint.empty() ? FButtons->GetButtonHint(FIndex) : FHint; }

// A hidden button is not laid out, so its enabled state does not concern the host.
void TqvNavigatorButton::SetEnabled(bool AValue) {
  if (FEnabled == AValue) return;
  FEnabled = AValue;
  if (FVisible) ContentChanged();
}

void TqvNavigatorButton::SetImageIndex(Integer AValue) {
  if (FImageIndex == AValue) return;
  FImageIndex = AValue;
  if (FVisible) ContentChanged();
}

// A visibility change adds a button to the row or removes one, so it always notifies.
void TqvNavigatorButton::SetVisible(bool AValue) {
  if (FVisible == AValue) return;
  FVisible = AValue;
  ContentChanged();
}

void TqvNavigatorButton::ContentChanged() {
  if (IqvNavigatorOwner* navigator = FButtons->GetNavigator()) navigator->NavigatorContentChanged();
}

TqvCustomNavigatorButtons::TqvCustomNavigatorButtons(IqvNavigatorOwner* ANavigator)
    : FNavigator(ANavigator), FImageChangeLink(MakeOwned<TChangeLink>()) {
  FImageChangeLink->OnChange = [this](TObject* Sender) { ImagesChanged(Sender); };
}

TqvCustomNavigatorButtons::~TqvCustomNavigatorButtons() {
  SetImagesLink(nullptr);
  DestroyButtons();
}

// Virtual calls made in a constructor do not reach subclass overrides, so a subclass's
// CreateButtons is only used when called from here.
void TqvCustomNavigatorButtons::AfterConstruction() {
  inherited::AfterConstruction();
  CreateButtons();
}

void TqvCustomNavigatorButtons::Assign(TPersistent* Source) {
  auto* source = As<TqvCustomNavigatorButtons>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  // Both collections have ButtonCount slots, so buttons are copied slot by slot.
  for (Integer i = 0; i < ButtonCount; ++i) GetButton(i)->Assign(source->GetButton(i));
  FConfirmDelete = source->FConfirmDelete;
  SetImages(source->GetImages());
}

TPersistent* TqvCustomNavigatorButtons::GetOwner() { return FNavigator ? FNavigator->NavigatorOwnerComponent() : nullptr; }

void TqvCustomNavigatorButtons::CreateButtons() {
  for (Integer i = 0; i < ButtonCount; ++i) FButtons[static_cast<size_t>(i)] = MakeOwned<TqvNavigatorButton>(this, i);
}

void TqvCustomNavigatorButtons::DestroyButtons() {
  for (TOwned<TqvNavigatorButton>& button : FButtons) button.reset();
}

// The base ignores the index. It answers false with no host or with a disabled host control.
bool TqvCustomNavigatorButtons::IsButtonEnabled(Integer) {
  TWinControl* control = FNavigator ? FNavigator->NavigatorHostControl() : nullptr;
  return control && control->GetEnabled();
}

String TqvCustomNavigatorButtons::GetButtonHint(Integer AButtonIndex) {
  // An out-of-range index yields an empty hint instead of reading past the table.
  if (AButtonIndex < 0 || AButtonIndex >= ButtonCount) return String();
  return GetLocalizedResourceString(NavigatorButtonHints[static_cast<size_t>(AButtonIndex)]);
}

void TqvCustomNavigatorButtons::SetImages(TCustomImageList* AValue) {
  // Assigning the current list neither relinks nor notifies the host.
  if (GetImages() == AValue) return;
  SetImagesLink(AValue);
  if (FNavigator) FNavigator->NavigatorContentChanged();
}

void TqvCustomNavigatorButtons::SetImagesLink(TCustomImageList* AValue) {
  TComponent* owner = FNavigator ? FNavigator->NavigatorOwnerComponent() : nullptr;
  // The old list's free notification is dropped before the link switches. Without an owner
  // component, no notifications are registered at all.
  if (TCustomImageList* old = GetImages(); old && owner) old->RemoveFreeNotification(owner);
  FImageChangeLink->SetSender(AValue);
  if (AValue && owner) AValue->FreeNotification(owner);
}

// Clearing through SetImages also tells the host to lay the row out again.
void TqvCustomNavigatorButtons::ComponentRemoved(TComponent* AComponent) {
  if (AComponent && AComponent == GetImages()) SetImages(nullptr);
}

void TqvCustomNavigatorButtons::ImagesChanged(TObject*) {
  if (FNavigator) FNavigator->NavigatorContentChanged();
}

void TqvNavigatorControlButtons::DoButtonClick(Integer AButtonIndex) {
  // The action runs first, so the refresh sees the moved position. Without a source, only the
  // refresh happens.
  if (IqvNavigator* source = GetDataSource()) source->DoAction(AButtonIndex);
  if (IqvNavigatorOwner* navigator = GetNavigator()) navigator->RefreshNavigatorButtons();
}

bool TqvNavigatorControlButtons::IsButtonEnabled(Integer AButtonIndex) {
  IqvNavigator* source = GetDataSource();
  // A disabled host control disables every button before the source is asked. At the first record,
  // for example, IsBof is true: First, PriorPage and Prior go disabled while Next stays enabled.
  if (!source || !TqvCustomNavigatorButtons::IsButtonEnabled(AButtonIndex)) return false;
  switch (AButtonIndex) {
    case nbFirst:
    case nbPriorPage:
    case nbPrior:
      return !source->IsBof();
    case nbNext:
    case nbNextPage:
    case nbLast:
      return !source->IsEof();
    case nbInsert:
      return source->CanInsert();
    case nbDelete:
      return source->CanDelete();
    case nbEdit:
      // Edit is offered only outside editing; Post and Cancel are offered only during it.
      return source->CanEdit() && !source->IsEditing();
    case nbPost:
    case nbCancel:
      return source->CanEdit() && source->IsEditing();
    case nbGotoBookmark:
      return source->IsBookmarkAvailable();
    // Refresh, SaveBookmark and Filter fall here and are enabled whenever a source exists and the
    // host is enabled.
    default:
      return true;
  }
}

void TqvNavigatorControlButtons::ReleaseBookmark() {
  // Clears only when the source reports that a bookmark is set.
  if (IqvNavigator* source = GetDataSource(); source && source->IsBookmarkAvailable()) source->ClearBookmark();
}
