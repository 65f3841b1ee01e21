// The keyboard-state style, the key appearances and the keyboard-state watcher.
#include <algorithm>
#include <chrono>

#include "platform/forms/Controls.h"
#include "statusbar/zmStatusBar.h"

QJ_IMPLEMENT_CLASS(TzmStatusBarKeyStateAppearance)
QJ_IMPLEMENT_CLASS(TzmStatusBarKeyboardStateNotifier)
QJ_IMPLEMENT_CLASS(TzmStatusBarKeyboardStatePanelStyle)

namespace {

// Added to the wider caption's width in GetCellWidth. For example, captions 20 and 24 pixels wide
// give a 28-pixel cell.
constexpr Integer kCellTextMargins = 4;
// Counted only when FFullRect is false, the one case where DrawContent draws a panel border around
// each cell.
constexpr Integer kCellBorderWidths = 2;  // a cell's bevel, left and right
// GetMinWidth returns this when no key is shown or the style has no status bar, so the panel never
// measures zero.
constexpr Integer kNoKeysMinWidth = 50;

// Ties a key's index into FAppearances and its bit in the shown states to the virtual-key code the
// watcher polls, plus its default captions.
struct TKeyDefinition {
  TzmStatusBarKeyboardState Key;
  Word Code;
  const char* ActiveCaption;
  const char* InactiveCaption;
};

// In the order the keys are shown.
const TKeyDefinition kKeys[] = {
    {zmksCapsLock, VK_CAPITAL, "CAPS", "CAPS"},
    {zmksNumLock, VK_NUMLOCK, "NUM", "NUM"},
    {zmksScrollLock, VK_SCROLL, "SCRL", "SCRL"},
    {zmksInsert, VK_INSERT, "OVR", "INS"},
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Key appearance

TzmStatusBarKeyStateAppearance::TzmStatusBarKeyStateAppearance(TzmStatusBarKeyboardState AKey, Word ACode,
                                                               const String& AActiveCaption, TColor AActiveFontColor,
                                                               const String& AInactiveCaption,
                                                               TColor AInactiveFontColor, TNotifyEvent AOnChange)
    : FKey(AKey),
      FCode(ACode),
      FActiveCaption(AActiveCaption),
      FActiveFontColor(AActiveFontColor),
      FInactiveCaption(AInactiveCaption),
      FInactiveFontColor(AInactiveFontColor),
      FOnChange(std::move(AOnChange)) {}

// Copies only captions and colours. FKey, FCode and FOnChange stay as they are, so an appearance
// remains bound to its own key and owner. A single Changed call follows all four copies.
void TzmStatusBarKeyStateAppearance::Assign(TPersistent* Source) {
  auto* source = As<TzmStatusBarKeyStateAppearance>(Source);
  if (!source) return inherited::Assign(Source);
  FActiveCaption = source->FActiveCaption;
  FActiveFontColor = source->FActiveFontColor;
  FInactiveCaption = source->FInactiveCaption;
  FInactiveFontColor = source->FInactiveFontColor;
  Changed();
}

// These setters do no equality check. Every call fires Changed, and so StyleChanged, even when the
// value is the same.
void TzmStatusBarKeyStateAppearance::SetActiveCaption(const String& Value) {
  FActiveCaption = Value;
  Changed();
}

void TzmStatusBarKeyStateAppearance::SetActiveFontColor(TColor Value) {
  FActiveFontColor = Value;
  Changed();
}

void TzmStatusBarKeyStateAppearance::SetInactiveCaption(const String& Value) {
  FInactiveCaption = Value;
  Changed();
}

void TzmStatusBarKeyStateAppearance::SetInactiveFontColor(TColor Value) {
  FInactiveFontColor = Value;
  Changed();
}

// Sizes the cell for the wider of the two captions, so it keeps its width when the key toggles. It
// measures with the canvas's current font, so callers set the font first.
Integer TzmStatusBarKeyStateAppearance::GetCellWidth(TqvCanvas* ACanvas) const {
  return std::max(ACanvas->TextWidth(FActiveCaption), ACanvas->TextWidth(FInactiveCaption)) + kCellTextMargins;
}

// FOnChange may be empty. The panel style sets it to call StyleChanged.
void TzmStatusBarKeyStateAppearance::Changed() {
  if (FOnChange) FOnChange(this);
}

// ---------------------------------------------------------------------------------------------
// Watcher

Byte GetWindowSystemKeyState(Word AKey) {
  const SHORT state = GetKeyState(AKey);
  // Keeps only two bits: 0x80 when the key is held down and 0x01 when it is toggled on. A state
  // with both bits set gives 0x81. ReadKeys compares only these.
  return Byte(((state & 0x8000) ? 0x80 : 0) | (state & 0x01));
}

// FTarget is shared, holding the bar and its alive token, so repaints already queued can check it
// after the notifier is gone.
TzmStatusBarKeyboardStateNotifier::TzmStatusBarKeyboardStateNotifier(TControl* AStatusBar, TzmKeyStateReader AReader,
                                                                     Cardinal APollInterval)
    : TThread(false),
      FReader(std::move(AReader)),
      FPollInterval(APollInterval),
      FTarget(std::make_shared<TRepaintTarget>(TRepaintTarget{AStatusBar, AStatusBar->AliveToken()})) {
  SetPriority(tpIdle);
}

void TzmStatusBarKeyboardStateNotifier::BeforeDestruction() {
  FTarget->StatusBar = nullptr;  // repaints already posted find no target
  {
    // Under the key lock: a read under way ends before the stop is asked, none starts after it.
    std::lock_guard<std::mutex> guard(FLock);
    Terminate();
  }
  // Sent after the lock is released. It wakes WaitInterval at once, whose predicate now sees the
  // stop, instead of letting it sleep out the rest of the poll interval.
  FWake.notify_all();
  inherited::BeforeDestruction();
}

// The reader runs before the lock is taken. Storing the current state means the first poll reports
// no change for an untouched key. erase_if drops any earlier entry for the code, so adding a key
// twice leaves one entry with a fresh state.
void TzmStatusBarKeyboardStateNotifier::AddKey(Word ACode) {
  const Byte state = FReader(ACode);
  std::lock_guard<std::mutex> guard(FLock);
  std::erase_if(FKeys, [ACode](const TzmStatusBarKeyboardStateWatchedKey& key) { return key.Code == ACode; });
  FKeys.push_back({ACode, state});
}

// Codes are kept unique by AddKey, so erasing the first match removes the key. An unknown code is
// ignored.
void TzmStatusBarKeyboardStateNotifier::RemoveKey(Word ACode) {
  std::lock_guard<std::mutex> guard(FLock);
  auto it = std::find_if(FKeys.begin(), FKeys.end(),
                         [ACode](const TzmStatusBarKeyboardStateWatchedKey& key) { return key.Code == ACode; });
  if (it != FKeys.end()) FKeys.erase(it);
}

// Returns a copy made under the lock, so the caller can read it while the thread keeps updating
// FKeys.
std::vector<TzmStatusBarKeyboardStateWatchedKey> TzmStatusBarKeyboardStateNotifier::GetWatchedKeys() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FKeys;
}

// The loop ends once WaitInterval reports the stop. A repaint is posted only when some reading
// differs from the stored state.
void TzmStatusBarKeyboardStateNotifier::Execute() {
  while (WaitInterval())
    if (ReadKeys()) PostRepaint();
}

// wait_for releases FLock while sleeping, so AddKey, RemoveKey and GetWatchedKeys are not blocked
// during the interval.
bool TzmStatusBarKeyboardStateNotifier::WaitInterval() {
  std::unique_lock<std::mutex> lock(FLock);
  FWake.wait_for(lock, std::chrono::milliseconds(FPollInterval), [this] { return GetTerminated(); });
  return !GetTerminated();
}

// Holding the lock keeps FKeys from changing mid-loop and keeps BeforeDestruction from terminating
// between the check and the reads.
bool TzmStatusBarKeyboardStateNotifier::ReadKeys() {
  std::lock_guard<std::mutex> guard(FLock);
  if (GetTerminated()) return false;  // asked to stop since the wait ended
  bool changed = false;
  // Each stored state is updated, so a change posts one repaint only. If Caps Lock goes from 0x00
  // to 0x01, one poll returns true and the next returns false.
  for (TzmStatusBarKeyboardStateWatchedKey& key : FKeys) {
    const Byte state = FReader(key.Code);
    if (state == key.State) continue;
    key.State = state;
    changed = true;
  }
  return changed;
}

// The queued call captures a copy of the shared target rather than this. It does nothing once
// StatusBar is cleared or the alive token reports the bar gone.
void TzmStatusBarKeyboardStateNotifier::PostRepaint() {
  Queue([target = FTarget] {
    if (target->StatusBar && target->Alive) target->StatusBar->Invalidate();
  });
}

// ---------------------------------------------------------------------------------------------
// Keyboard-state style

TzmStatusBarKeyboardStatePanelStyle::TzmStatusBarKeyboardStatePanelStyle(TzmStatusBarPanel* AOwner)
    : TzmStatusBarPanelStyle(AOwner) {
  // Creates one appearance per kKeys entry, indexed by key. The active colour comes from the
  // style's font, the inactive colour is clBtnShadow, and any edit calls StyleChanged.
  for (const TKeyDefinition& key : kKeys)
    FAppearances[size_t(key.Key)] = MakeOwned<TzmStatusBarKeyStateAppearance>(
        key.Key, key.Code, key.ActiveCaption, GetFont()->GetColor(), key.InactiveCaption, clBtnShadow,
        [this](TObject*) { StyleChanged(); });
  // Without a status bar there is no watcher. IsKeyActive still reads key states directly when
  // drawing.
  if (TzmCustomStatusBar* bar = GetStatusBar()) {
    FNotifier = MakeOwned<TzmStatusBarKeyboardStateNotifier>(bar);
    for (const TKeyDefinition& key : kKeys) FNotifier->AddKey(key.Code);
  }
}

TzmStatusBarKeyboardStatePanelStyle::~TzmStatusBarKeyboardStatePanelStyle() = default;

// Unregisters every key before dropping the notifier.
void TzmStatusBarKeyboardStatePanelStyle::BeforeDestruction() {
  if (FNotifier) {
    for (const TKeyDefinition& key : kKeys) FNotifier->RemoveKey(key.Code);
    FNotifier.reset();
  }
  inherited::BeforeDestruction();
}

// Uses the setters, so StyleChanged fires only on a real change. Appearances are copied pairwise
// by index.
void TzmStatusBarKeyboardStatePanelStyle::Assign(TPersistent* Source) {
  inherited::Assign(Source);
  auto* source = As<TzmStatusBarKeyboardStatePanelStyle>(Source);
  if (!source) return;
  SetKeyboardStates(source->FKeyboardStates);
  SetFullRect(source->FFullRect);
  for (size_t i = 0; i < FAppearances.size(); ++i) FAppearances[i]->Assign(source->FAppearances[i].get());
}

void TzmStatusBarKeyboardStatePanelStyle::SetKeyboardStates(TzmStatusBarKeyboardStates Value) {
  // Bits outside zmksAll are masked off before the comparison, so they neither get stored nor
  // count as a change.
  Value &= zmksAll;
  if (Value == FKeyboardStates) return;
  FKeyboardStates = Value;
  StyleChanged();
}

void TzmStatusBarKeyboardStatePanelStyle::SetFullRect(bool Value) {
  if (Value == FFullRect) return;
  FFullRect = Value;
  StyleChanged();
}

// Follows kKeys order, not bit order.
std::vector<TzmStatusBarKeyStateAppearance*> TzmStatusBarKeyboardStatePanelStyle::GetShownKeys() const {
  std::vector<TzmStatusBarKeyStateAppearance*> keys;
  for (const TKeyDefinition& key : kKeys)
    if (FKeyboardStates & zmksBit(key.Key)) keys.push_back(GetKeyAppearance(key.Key));
  return keys;
}

// At design time every key draws as inactive. Otherwise the live toggled bit at paint time
// decides, not the watcher's stored state.
bool TzmStatusBarKeyboardStatePanelStyle::IsKeyActive(const TzmStatusBarKeyStateAppearance& AKey) const {
  TzmCustomStatusBar* bar = GetStatusBar();
  return !(bar && bar->HasState(csDesigning)) && IsKeyToggledOn(GetWindowSystemKeyState(AKey.GetCode()));
}

// For example, a 28-pixel cell gets 2 more for its border when FFullRect is false, making 30.
Integer TzmStatusBarKeyboardStatePanelStyle::GetCellWidth(TzmStatusBarKeyStateAppearance& AKey,
                                                          TqvCanvas* ACanvas) const {
  return AKey.GetCellWidth(ACanvas) + (FFullRect ? 0 : kCellBorderWidths);
}

void TzmStatusBarKeyboardStatePanelStyle::DrawContent(TqvCanvas* ACanvas, TRect R, TzmStatusBarPainterClass APainter) {
  inherited::DrawContent(ACanvas, R, APainter);
  TzmCustomStatusBar* bar = GetStatusBar();
  const bool enabled = !bar || bar->GetEnabled();
  ACanvas->SetFont(GetFont());
  const std::vector<TzmStatusBarKeyStateAppearance*> keys = GetShownKeys();
  Integer x = R.Left;
  for (TzmStatusBarKeyStateAppearance* key : keys) {
    const bool active = IsKeyActive(*key);
    const TRect cell{x, R.Top, x + GetCellWidth(*key, ACanvas), R.Bottom};
    TRect text = cell;
    if (!FFullRect) APainter->DrawPanelBorder(bar, GetPanel()->GetBevel(), text, ACanvas);
    ACanvas->GetFont()->SetColor(active ? key->GetActiveFontColor() : key->GetInactiveFontColor());
    // Uses a clear brush so the caption does not fill over the cell's background. The brush is set
    // back to solid afterwards for later drawing on the same canvas.
    ACanvas->GetBrush()->SetStyle(bsClear);
    ACanvas->DrawText(active ? key->GetActiveCaption() : key->GetInactiveCaption(), text,
                      tfHCenter | tfVCenter | tfSingleLine, enabled);
    ACanvas->GetBrush()->SetStyle(bsSolid);
    // The next cell starts after one separator, matching GetMinWidth's layout.
    x = cell.Right + APainter->GetSeparatorSize();
  }
}

Integer TzmStatusBarKeyboardStatePanelStyle::GetMinWidth() {
  const std::vector<TzmStatusBarKeyStateAppearance*> keys = GetShownKeys();
  TzmCustomStatusBar* bar = GetStatusBar();
  if (keys.empty() || !bar) return kNoKeysMinWidth;
  TqvCanvas* canvas = bar->GetCanvas();
  canvas->SetFont(GetFont());
  // Counts separators only between cells. Two 30-pixel cells with a 2-pixel separator give 2 + 60
  // = 62.
  Integer result = bar->GetPainterClass()->GetSeparatorSize() * Integer(keys.size() - 1);
  for (TzmStatusBarKeyStateAppearance* key : keys) result += GetCellWidth(*key, canvas);
  return result;
}

// Sets the field directly, so every key is shown by default without calling StyleChanged itself.
void TzmStatusBarKeyboardStatePanelStyle::RestoreDefaults() {
  FKeyboardStates = zmksAll;
  inherited::RestoreDefaults();
}
