// Styles, Styles objects, style sheets and the style repository.
#include "lookandfeel/qvStyles.h"

#include <algorithm>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Scopes.h"

QJ_IMPLEMENT_CLASS(TqvCustomStyle)
QJ_IMPLEMENT_CLASS(TqvStyle)
QJ_IMPLEMENT_CLASS(TqvCustomStyles)
QJ_IMPLEMENT_CLASS(TqvStyles)
QJ_IMPLEMENT_CLASS(TqvCustomStyleSheet)
QJ_IMPLEMENT_CLASS(TqvStyleRepository)

const TResourceString SInvalidStyleParent = {61051, "A style's parent must be a style repository"};

namespace {

// Sheet chains are validated when they are set; the walks still stop after this many steps.
constexpr Integer kMaxSheetChain = 1000;

// A null parent passes through as nullptr, which takes the style or sheet out of its repository. A
// non-null component that is not a repository raises EInvalidCast with SInvalidStyleParent.
TqvStyleRepository* RepositoryOf(TComponent* Value) {
  auto* repository = As<TqvStyleRepository>(Value);
  if (Value && !repository) RaiseResourceError<EInvalidCast>(&SInvalidStyleParent);
  return repository;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TqvCustomStyle

void TqvCustomStyle::BeforeDestruction() {
  // The index is checked again on each step because a listener's StyleRemoved may remove
  // listeners. TqvCustomStyles does this through Delete, then ReleaseStyle, then RemoveListener.
  // That shrinks FListeners during the walk, and indexes that fall off the end are skipped.
  for (size_t i = FListeners.size(); i-- > 0;)
    if (i < FListeners.size()) FListeners[i]->StyleRemoved(this);
  // Leaving the repository after the listeners are told keeps the repository's list free of a
  // style that is being destroyed.
  MoveToRepository(nullptr);
  inherited::BeforeDestruction();
}

void TqvCustomStyle::Changed() {
  // The walk is the same reverse, bounds-checked one as in BeforeDestruction, because a
  // StyleChanged handler may add or remove listeners.
  for (size_t i = FListeners.size(); i-- > 0;)
    if (i < FListeners.size()) FListeners[i]->StyleChanged(this);
}

void TqvCustomStyle::AddListener(IqvStyleListener* AListener) {
  // Duplicates are ignored, so a listener registered twice still hears each change once.
  if (std::find(FListeners.begin(), FListeners.end(), AListener) == FListeners.end()) FListeners.push_back(AListener);
}

void TqvCustomStyle::RemoveListener(IqvStyleListener* AListener) { std::erase(FListeners, AListener); }

// The flag is a bit test on the assigned set. For example, svFont is bit 1 << 2 = 4, so a set of 5
// has the bitmap and the font assigned.
bool TqvCustomStyle::IsValueAssigned(const TqvStyle* AStyle, TqvStyleValue AValue) {
  return AStyle && (AStyle->GetAssignedValues() & svBit(AValue));
}

void TqvCustomStyle::MoveToRepository(TqvStyleRepository* ARepository) {
  // An early return for the current repository keeps AddItem from running twice. The old list is
  // left before the new one is joined.
  if (ARepository == FRepository) return;
  if (FRepository) FRepository->RemoveItem(this);
  FRepository = ARepository;
  if (FRepository) FRepository->AddItem(this);
}

TComponent* TqvCustomStyle::GetParentComponent() { return FRepository; }

void TqvCustomStyle::SetParentComponent(TComponent* Value) { MoveToRepository(RepositoryOf(Value)); }

// ---------------------------------------------------------------------------------------------
// TqvStyle

TqvStyle::TqvStyle(TComponent* AOwner)
    : TqvCustomStyle(AOwner), FBitmap(MakeOwned<TBitmap>()), FFont(MakeOwned<TFont>()) {
  // Edits to the owned bitmap and font reach BitmapChanged and FontChanged. These mark the value
  // assigned and notify listeners.
  FBitmap->OnChange = [this](TObject* Sender) { BitmapChanged(Sender); };
  FFont->OnChange = [this](TObject* Sender) { FontChanged(Sender); };
}

TqvStyle::~TqvStyle() {
  // The handlers are cleared so that no change event from the bitmap or font reaches this style
  // once its destruction has begun.
  FBitmap->OnChange = nullptr;
  FFont->OnChange = nullptr;
}

void TqvStyle::SetValueAssigned(TqvStyleValue AValue, bool AAssigned) {
  if (AAssigned)
    FAssignedValues |= svBit(AValue);
  else
    FAssignedValues &= ~svBit(AValue);
}

void TqvStyle::BitmapChanged(TObject*) {
  if (FRestoring) return;
  // The bitmap counts as assigned exactly while it is not empty, so assigning an empty bitmap
  // unassigns it.
  SetValueAssigned(svBitmap, !FBitmap->GetEmpty());
  Changed();
}

void TqvStyle::FontChanged(TObject*) {
  if (FRestoring) return;
  // Any font change marks the font assigned, even one that restores the earlier values.
  SetValueAssigned(svFont, true);
  Changed();
}

void TqvStyle::SetAssignedValues(TqvStyleValues Value) {
  // The whole set is replaced in one step, with a single notification when it differs.
  if (Value == FAssignedValues) return;
  FAssignedValues = Value;
  Changed();
}

void TqvStyle::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  // An unchanged colour returns above without notifying. clDefault removes svColor from the
  // assigned set.
  SetValueAssigned(svColor, Value != clDefault);
  Changed();
}

void TqvStyle::SetTextColor(TColor Value) {
  if (Value == FTextColor) return;
  FTextColor = Value;
  SetValueAssigned(svTextColor, Value != clDefault);
  Changed();
}

void TqvStyle::Assign(TPersistent* Source) {
  auto* source = As<TqvStyle>(Source);
  if (!source) return inherited::Assign(Source);
  // Each setter may notify on its own. The setters also mark values assigned (SetFont always marks
  // svFont), so SetAssignedValues runs last to make the source's assigned set win.
  SetBitmap(source->GetBitmap());
  SetColor(source->GetColor());
  SetFont(source->GetFont());
  SetTextColor(source->GetTextColor());
  SetAssignedValues(source->GetAssignedValues());
}

// One notification for the whole reset, however many values it touches.
void TqvStyle::RestoreDefaults() {
  {
    // While FRestoring is true, the bitmap's OnChange from Assign(nullptr) returns early, so no
    // notification fires mid-reset. The scope puts the flag back before Changed runs.
    TValueScope restoring(FRestoring, true);
    FAssignedValues = 0;
    FBitmap->Assign(nullptr);
    FColor = FTextColor = clDefault;
  }
  Changed();
}

// ---------------------------------------------------------------------------------------------
// TqvCustomStyles

void TqvCustomStyles::BeforeDestruction() {
  // FDestroying is set first so that NotifyStyleChanged returns early during Clear and
  // SetStyleSheet. Owners are then not told of parts while their Styles object is torn down.
  FDestroying = true;
  Clear();
  // Leaving the sheet also removes this object from the sheet's user list, so the sheet never
  // broadcasts to it afterwards.
  SetStyleSheet(nullptr);
  inherited::BeforeDestruction();
}

void TqvCustomStyles::Assign(TPersistent* Source) {
  // A source that is not a Styles object is ignored here.
  if (auto* source = As<TqvCustomStyles>(Source)) SetStyleSheet(source->GetStyleSheet());
}

bool TqvCustomStyles::Find(Integer Index, Integer& APosition) const {
  // This is a binary search over entries sorted by part number. Example: with entries 2, 5, 9,
  // Find(6) ends with lo = 2, so inserting there keeps 2, 5, 6, 9 sorted.
  Integer lo = 0, hi = GetCount() - 1;
  while (lo <= hi) {
    const Integer mid = (lo + hi) / 2;
    const Integer current = FEntries[size_t(mid)].Index;
    if (current == Index) {
      APosition = mid;
      return true;
    }
    if (current < Index)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  APosition = lo;
  return false;
}

bool TqvCustomStyles::IsOwnerWriting() const {
  auto* owner = As<TComponent>(const_cast<TqvCustomStyles*>(this)->GetOwner());
  return owner && owner->HasState(csWriting);
}

TqvStyle* TqvCustomStyles::GetValue(Integer Index) const {
  Integer position;
  // The own entry comes first. Otherwise the sheet's own Styles object is asked, which recurses
  // down the sheet chain. This fallback is skipped while the owner is being written, so only own
  // entries are streamed.
  if (Find(Index, position)) return FEntries[size_t(position)].Style;
  if (FStyleSheet && !IsOwnerWriting()) return FStyleSheet->GetStyles()->GetValue(Index);
  return nullptr;
}

bool TqvCustomStyles::UsesStyle(const TqvStyle* AStyle) const {
  return std::any_of(FEntries.begin(), FEntries.end(), [&](const TEntry& e) { return e.Style == AStyle; });
}

// A style that serves several parts keeps this listener until its last part lets it go.
void TqvCustomStyles::ReleaseStyle(TqvStyle* AStyle) {
  // This is called after the entry is replaced or erased, so UsesStyle sees the new state.
  if (!UsesStyle(AStyle)) AStyle->RemoveListener(this);
}

void TqvCustomStyles::SetValue(Integer Index, TqvStyle* AStyle) {
  // The comparison includes the sheet fallback. Setting a part to the style it already inherits
  // from the sheet creates no own entry, and setting a missing part to nullptr does nothing.
  if (AStyle == GetValue(Index)) return;
  Integer position;
  if (Find(Index, position)) {
    TqvStyle* old = FEntries[size_t(position)].Style;
    if (AStyle)
      FEntries[size_t(position)].Style = AStyle;
    else
      FEntries.erase(FEntries.begin() + position);
    // The old style is released only after the entry has changed, so the listener stays while
    // another part still uses the style.
    ReleaseStyle(old);
  } else {
    if (!AStyle) return;
    // Find's not-found position keeps the entries sorted.
    FEntries.insert(FEntries.begin() + position, {Index, AStyle});
  }
  // AddListener ignores duplicates, so a style shared by several parts registers this object once.
  if (AStyle) AStyle->AddListener(this);
  NotifyStyleChanged(Index);
}

void TqvCustomStyles::Delete(Integer APosition) {
  // The entry is copied before erase, because its index and style are needed for the release and
  // the notification.
  const TEntry entry = FEntries[size_t(APosition)];
  FEntries.erase(FEntries.begin() + APosition);
  ReleaseStyle(entry.Style);
  NotifyStyleChanged(entry.Index);
}

void TqvCustomStyles::Clear() {
  // The count is checked again because Delete notifies the owner, whose code may change the
  // entries.
  for (Integer i = GetCount() - 1; i >= 0; --i)
    if (i < GetCount()) Delete(i);
}

void TqvCustomStyles::StyleChanged(TqvCustomStyle* AStyle) {
  // The part numbers are collected first, since notifications run descendant code and sheet
  // broadcasts that may change FEntries.
  std::vector<Integer> indexes;
  for (const TEntry& e : FEntries)
    if (e.Style == AStyle) indexes.push_back(e.Index);
  for (Integer index : indexes) NotifyStyleChanged(index);
}

void TqvCustomStyles::StyleRemoved(TqvCustomStyle* AStyle) {
  // Every entry of the dying style is deleted. The last Delete also drops this listener through
  // ReleaseStyle.
  for (Integer i = GetCount() - 1; i >= 0; --i)
    if (i < GetCount() && FEntries[size_t(i)].Style == AStyle) Delete(i);
}

void TqvCustomStyles::NotifyStyleChanged(Integer Index) {
  if (FDestroying) return;
  // After the owner hears of the part, a sheet's own Styles object passes the part to every user
  // of the sheet. Users that are themselves sheets' Styles objects pass it on further.
  Changed(Index);
  if (FOwningStyleSheet) FOwningStyleSheet->BroadcastIndexChange(Index);
}

bool TqvCustomStyles::IsValidStyleSheet(TqvCustomStyleSheet* ASheet) const {
  if (!ASheet) return true;
  // A sheet must be of exactly this object's class, not a descendant, and must not be the object's
  // own sheet.
  if (ASheet == FOwningStyleSheet || ASheet->GetStyleSetClass() != ClassType()) return false;
  if (!FOwningStyleSheet) return true;
  TqvCustomStyleSheet* sheet = ASheet;
  // Reaching the own sheet along ASheet's chain would create a loop. The sheet is accepted only
  // when the chain ends within kMaxSheetChain steps.
  for (Integer step = 0; sheet && step < kMaxSheetChain; ++step) {
    if (sheet == FOwningStyleSheet) return false;
    sheet = sheet->GetStyles()->GetStyleSheet();
  }
  return !sheet;
}

void TqvCustomStyles::GatherIndexes(TqvCustomStyleSheet* ASheet, std::vector<Integer>& AIndexes) {
  // This collects every part number defined anywhere along the chain, without duplicates. These
  // are the parts whose look can change when the sheet changes.
  for (Integer step = 0; ASheet && step < kMaxSheetChain; ++step) {
    const TqvCustomStyles* styles = ASheet->GetStyles();
    for (const TEntry& e : styles->FEntries)
      if (std::find(AIndexes.begin(), AIndexes.end(), e.Index) == AIndexes.end()) AIndexes.push_back(e.Index);
    ASheet = styles->GetStyleSheet();
  }
}

void TqvCustomStyles::SetStyleSheet(TqvCustomStyleSheet* Value) {
  if (Value == FStyleSheet || !IsValidStyleSheet(Value)) return;
  std::vector<Integer> indexes;
  if (FStyleSheet) {
    FStyleSheet->DetachStyles(this);
    // Both chains are gathered into one vector, so each part is notified once. Example: an old
    // chain with parts 1 and 3 and a new one with 3 and 4 notify 1, 3, 4.
    if (!FDestroying) GatherIndexes(FStyleSheet, indexes);
  }
  FStyleSheet = Value;
  if (FStyleSheet) {
    FStyleSheet->AttachStyles(this);
    GatherIndexes(FStyleSheet, indexes);
  }
  for (Integer index : indexes) NotifyStyleChanged(index);
}

// ---------------------------------------------------------------------------------------------
// TqvStyles

void TqvStyles::GetViewParams(Integer Index, TObject* AData, const TqvStyle* AStyle, TqvViewParams& AParams) {
  // GetValue includes the sheet fallback, so "own" here may be a sheet's style.
  const TqvStyle* own = GetValue(Index);
  auto source = [&](TqvStyleValue AValue) -> const TqvStyle* {
    if (TqvCustomStyle::IsValueAssigned(AStyle, AValue)) return AStyle;
    if (TqvCustomStyle::IsValueAssigned(own, AValue)) return own;
    return nullptr;
  };
  AParams = TqvViewParams();
  // Without FUseBitmaps the styles' bitmaps are never read.
  if (FUseBitmaps)
    if (const TqvStyle* s = source(svBitmap)) AParams.Bitmap = s->GetBitmap();
  if (const TqvStyle* s = source(svColor)) AParams.Color = s->GetColor();
  if (const TqvStyle* s = source(svFont)) AParams.Font = s->GetFont();
  if (const TqvStyle* s = source(svTextColor)) AParams.TextColor = s->GetTextColor();
  // When every value is already filled, GetDefaultViewParams is not called. A missing bitmap
  // counts as filled when bitmaps are not used.
  const bool complete = (AParams.Bitmap || !FUseBitmaps) && AParams.Color != clDefault && AParams.Font &&
                        AParams.TextColor != clDefault;
  if (complete) return;
  TqvViewParams defaults;
  GetDefaultViewParams(Index, AData, defaults);
  // Each value still missing takes the default. Calling the defaults also raises the recorded
  // highest part.
  if (!AParams.Bitmap) AParams.Bitmap = defaults.Bitmap;
  if (AParams.Color == clDefault) AParams.Color = defaults.Color;
  if (!AParams.Font) AParams.Font = defaults.Font;
  if (AParams.TextColor == clDefault) AParams.TextColor = defaults.TextColor;
}

void TqvStyles::GetDefaultViewParams(Integer Index, TObject*, TqvViewParams& AParams) {
  AParams.Bitmap = nullptr;
  // The highest part ever asked for bounds the scan in ApplyDefaultFontChange.
  FMaxDefaultViewParamsIndex = std::max(FMaxDefaultViewParamsIndex, Index);
}

bool TqvStyles::UsesDefaultFont(Integer Index) { return !TqvCustomStyle::IsValueAssigned(GetValue(Index), svFont); }

TBitmap* TqvStyles::GetBitmap(Integer Index) {
  TqvStyle* style = GetValue(Index);
  // The part needs both the assigned flag and a non-empty bitmap.
  return TqvCustomStyle::IsValueAssigned(style, svBitmap) && !style->GetBitmap()->GetEmpty() ? style->GetBitmap()
                                                                                             : nullptr;
}

void TqvStyles::ApplyDefaultFontChange(TObject*, TFont* AFont) {
  // Parts with their own font, from the part's style or its sheet, are skipped. Only parts whose
  // default font is the very object AFont are notified.
  for (Integer i = 0; i <= FMaxDefaultViewParamsIndex; ++i) {
    if (!UsesDefaultFont(i)) continue;
    TqvViewParams defaults;
    GetDefaultViewParams(i, nullptr, defaults);
    if (defaults.Font == AFont) NotifyStyleChanged(i);
  }
}

// ---------------------------------------------------------------------------------------------
// TqvCustomStyleSheet

TqvCustomStyleSheet::TqvCustomStyleSheet(TComponent* AOwner)
    : TqvComponent(AOwner), FBuiltIn(AOwner && AOwner->HasState(csDesigning)) {}

void TqvCustomStyleSheet::AfterConstruction() {
  // Creating the Styles object after construction lets GetStyleSetClass resolve to the
  // descendant's class.
  inherited::AfterConstruction();
  TqvInterfacedPersistent* styles = GetStyleSetClass()->Create(this);
  FStyles.reset(As<TqvCustomStyles>(styles));
  // A class that does not yield a Styles object is freed before EInvalidCast is raised, so nothing
  // leaks.
  if (!FStyles) {
    Free(styles);
    RaiseResourceError<EInvalidCast>(&SInvalidStyleParent);
  }
  // Marking the owning sheet makes NotifyStyleChanged broadcast to this sheet's users and lets
  // IsValidStyleSheet reject loops.
  FStyles->FOwningStyleSheet = this;
}

void TqvCustomStyleSheet::BeforeDestruction() {
  while (!FUsers.empty()) FUsers.back()->SetStyleSheet(nullptr);
  MoveToRepository(nullptr);
  inherited::BeforeDestruction();
}

void TqvCustomStyleSheet::Assign(TPersistent* Source) {
  auto* source = As<TqvCustomStyleSheet>(Source);
  if (!source) return inherited::Assign(Source);
  SetCaption(source->GetCaption());
  SetStyles(source->GetStyles());
}

String TqvCustomStyleSheet::GetCaption() const { return FCaption.empty() ? GetName() : FCaption; }

void TqvCustomStyleSheet::SetCaption(const String& Value) {
  if (Value == FCaption) return;
  // A caption equal to the name is stored empty so that it follows later renames. Example: name
  // "Sheet1" with caption "SHEET1" stores nothing, and GetCaption answers "Sheet1".
  FCaption = SameText(Value, GetName()) ? String() : Value;
}

void TqvCustomStyleSheet::AttachStyles(TqvCustomStyles* AStyles) {
  if (std::find(FUsers.begin(), FUsers.end(), AStyles) == FUsers.end()) FUsers.push_back(AStyles);
}

void TqvCustomStyleSheet::DetachStyles(TqvCustomStyles* AStyles) { std::erase(FUsers, AStyles); }

void TqvCustomStyleSheet::BroadcastIndexChange(Integer Index) {
  // The loop walks a copy because notifications may attach or detach users. Users detached
  // meanwhile are skipped.
  const std::vector<TqvCustomStyles*> users = FUsers;
  for (TqvCustomStyles* user : users)
    if (std::find(FUsers.begin(), FUsers.end(), user) != FUsers.end()) user->NotifyStyleChanged(Index);
  UpdateFakeComponentLinks();
}

void TqvCustomStyleSheet::GetFakeComponentLinks(std::vector<TComponent*>& AList) {
  TComponent* owner = Owner();
  // This does nothing without an owner or own styles. Each outside owner is listed once.
  if (!owner || !FStyles) return;
  for (const TqvCustomStyles::TEntry& e : FStyles->FEntries) {
    TComponent* styleOwner = e.Style->Owner();
    if (styleOwner && styleOwner != owner && std::find(AList.begin(), AList.end(), styleOwner) == AList.end())
      AList.push_back(styleOwner);
  }
}

void TqvCustomStyleSheet::MoveToRepository(TqvStyleRepository* ARepository) {
  if (ARepository == FRepository) return;
  if (FRepository) FRepository->RemoveStyleSheet(this);
  FRepository = ARepository;
  if (FRepository) FRepository->AddStyleSheet(this);
}

TComponent* TqvCustomStyleSheet::GetParentComponent() { return FRepository; }

void TqvCustomStyleSheet::SetParentComponent(TComponent* Value) { MoveToRepository(RepositoryOf(Value)); }

// ---------------------------------------------------------------------------------------------
// TqvStyleRepository

void TqvStyleRepository::BeforeDestruction() {
  // Styles go first; each one's destruction tells its listeners through StyleRemoved. The sheets
  // follow.
  Clear();
  FreeAllStyleSheets();
  inherited::BeforeDestruction();
}

TqvCustomStyle* TqvStyleRepository::CreateItemEx(TqvCustomStyleClass AStyleClass, TComponent* AOwner) {
  // After these checks the static_cast is sound. The new style joins this repository even when
  // AOwner is another component.
  if (!AStyleClass || !AStyleClass->InheritsFrom(&TqvCustomStyle::StaticClass()) || !AStyleClass->CanCreate())
    RaiseResourceError<EInvalidCast>(&SInvalidStyleParent);
  auto* style = static_cast<TqvCustomStyle*>(AStyleClass->Create(AOwner));
  style->MoveToRepository(this);
  return style;
}

TqvCustomStyleSheet* TqvStyleRepository::CreateStyleSheetEx(TqvCustomStyleSheetClass ASheetClass, TComponent* AOwner) {
  if (!ASheetClass || !ASheetClass->InheritsFrom(&TqvCustomStyleSheet::StaticClass()) || !ASheetClass->CanCreate())
    RaiseResourceError<EInvalidCast>(&SInvalidStyleParent);
  auto* sheet = static_cast<TqvCustomStyleSheet*>(ASheetClass->Create(AOwner));
  sheet->MoveToRepository(this);
  return sheet;
}

void TqvStyleRepository::AddItem(TqvCustomStyle* AItem) {
  if (std::find(FItems.begin(), FItems.end(), AItem) == FItems.end()) FItems.push_back(AItem);
}

void TqvStyleRepository::RemoveItem(TqvCustomStyle* AItem) { std::erase(FItems, AItem); }

void TqvStyleRepository::AddStyleSheet(TqvCustomStyleSheet* ASheet) {
  if (std::find(FStyleSheets.begin(), FStyleSheets.end(), ASheet) == FStyleSheets.end()) FStyleSheets.push_back(ASheet);
}

void TqvStyleRepository::RemoveStyleSheet(TqvCustomStyleSheet* ASheet) { std::erase(FStyleSheets, ASheet); }

void TqvStyleRepository::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  // Only children owned by Root are passed on, styles before sheets.
  for (TqvCustomStyle* style : FItems)
    if (style->Owner() == Root) Proc(style);
  for (TqvCustomStyleSheet* sheet : FStyleSheets)
    if (sheet->Owner() == Root) Proc(sheet);
}

void TqvStyleRepository::Clear() {
  while (!FItems.empty()) Free(FItems.back());
}

void TqvStyleRepository::FreeAllStyleSheets() {
  while (!FStyleSheets.empty()) Free(FStyleSheets.back());
}

void InitStylesUnit() { RegisterClass(&TqvStyle::StaticClass()); }
