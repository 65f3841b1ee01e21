// Menu handles and their items, and keyboard accelerator tables.
#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "platform/os/Gdi.h"
#include "platform/os/WinMenuInternal.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Owns every menu record, keyed by its handle. Handles are values of the Next counter cast to
// HMENU, so none is handed out twice in a run and none is ever null. The unique_ptr means erasing
// an entry destroys its record.
struct TMenuTable {
  std::unordered_map<HMENU, std::unique_ptr<TMenuRec>> Menus;
  uintptr_t Next = 0x20000;
};

// Built on first use, so menus can be created before any other set-up runs.
TMenuTable& Table() {
  static TMenuTable table;
  return table;
}

// Handles are counter values rather than addresses, so a stale handle misses in the table instead
// of pointing at freed memory. The bar flag is the only difference between CreateMenu and
// CreatePopupMenu.
HMENU NewMenu(bool bar) {
  auto rec = std::make_unique<TMenuRec>();
  rec->Handle = reinterpret_cast<HMENU>(Table().Next++);
  rec->IsBar = bar;
  // The handle is read before the move because rec is empty afterwards.
  HMENU h = rec->Handle;
  Table().Menus[h] = std::move(rec);
  return h;
}

// Searches by command id in three passes. First the commands directly in this menu, then each
// sub-menu depth-first in item order, and only then the popup items of this menu. A command nested
// anywhere below therefore wins over a popup item with the same id. Example: a popup item with Id
// 5 whose sub-menu holds command 5 yields the command.
bool FindById(TMenuRec* menu, UINT id, TMenuRec*& owner, int& index, int depth) {
  // A cycle of sub-menus stops after 33 levels instead of recursing without end.
  if (depth > 32) return false;  // a menu that contains itself ends here
  for (size_t i = 0; i < menu->Items.size(); ++i) {
    const TMenuItemRec& item = menu->Items[i];
    if (!item.SubMenu && item.Id == id) {
      owner = menu;
      index = static_cast<int>(i);
      return true;
    }
  }
  // FindMenuRec of a null SubMenu misses, since no handle is null, so command items are skipped
  // here.
  for (TMenuItemRec& item : menu->Items)
    if (TMenuRec* sub = FindMenuRec(item.SubMenu))
      if (FindById(sub, id, owner, index, depth + 1)) return true;
  // A sub-menu item is found by its id when no command has it.
  for (size_t i = 0; i < menu->Items.size(); ++i)
    if (menu->Items[i].SubMenu && menu->Items[i].Id == id) {
      owner = menu;
      index = static_cast<int>(i);
      return true;
    }
  return false;
}

// Applies the MF_ flags and content of AppendMenu/InsertMenu/ModifyMenu to an item.
bool ItemFromFlags(UINT flags, UINT_PTR id, LPCSTR content, TMenuItemRec& item) {
  // Starts from a fresh record, so nothing from an item the caller reused survives.
  item = TMenuItemRec();
  // A popup must name a live menu; otherwise the whole Append/Insert/Modify call fails.
  if (flags & MF_POPUP) {
    if (!FindMenuRec(reinterpret_cast<HMENU>(id))) return false;
    item.SubMenu = reinterpret_cast<HMENU>(id);
  }
  // For popup items this is the sub-menu handle truncated to UINT. That value is what the last
  // pass of FindById matches.
  item.Id = static_cast<UINT>(id);
  // Only the type and state bits are kept; flags such as MF_BYPOSITION or MF_POPUP do not leak
  // into Type or State.
  item.Type = flags & (MF_MENUBARBREAK | MF_MENUBREAK | MFT_RADIOCHECK | MFT_RIGHTORDER | MF_RIGHTJUSTIFY);
  item.State = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
  // Separator, bitmap, owner-draw and text are tried in that order. With MF_BITMAP the content
  // pointer carries the bitmap handle. With MF_OWNERDRAW it becomes the item data.
  if (flags & MF_SEPARATOR) {
    item.Type |= MFT_SEPARATOR;
  } else if (flags & MF_BITMAP) {
    item.Type |= MFT_BITMAP;
    item.TypeBitmap = reinterpret_cast<HBITMAP>(const_cast<char*>(content));
  } else if (flags & MF_OWNERDRAW) {
    item.Type |= MFT_OWNERDRAW;
    item.Data = reinterpret_cast<ULONG_PTR>(content);
  } else if (content) {
    item.Text = content;
  }
  return true;
}

// A negative or too large position appends, so InsertPosition's -1 means the end of the menu.
bool InsertAt(HMENU menu, int pos, const TMenuItemRec& item) {
  TMenuRec* m = FindMenuRec(menu);
  if (!m) return false;
  if (pos < 0 || pos > static_cast<int>(m->Items.size())) pos = static_cast<int>(m->Items.size());
  m->Items.insert(m->Items.begin() + pos, item);
  return true;
}

// Where InsertMenu puts a new item: before the item named, at the end when there is none.
int InsertPosition(HMENU menu, UINT item, UINT flags, HMENU& target) {
  // When the reference item is found, possibly inside a sub-menu, the new item goes into the menu
  // that owns it, just before it. Otherwise it is appended to the menu passed in.
  target = menu;
  TMenuRec* owner = nullptr;
  int index = -1;
  if (LocateMenuItem(menu, item, flags, owner, index)) {
    target = owner->Handle;
    return index;
  }
  return -1;
}

// Applies only the fields fMask selects. MIIM_FTYPE cannot set MFT_BITMAP. MIIM_TYPE first clears
// the bitmap and the text, then sets whichever one the type calls for.
void ApplyInfo(TMenuItemRec& item, const MENUITEMINFO& info) {
  if (info.fMask & MIIM_FTYPE) item.Type = info.fType & ~MFT_BITMAP;
  if (info.fMask & MIIM_TYPE) {
    item.Type = info.fType;
    item.TypeBitmap = nullptr;
    item.Text.clear();
    if (info.fType & MFT_BITMAP)
      item.TypeBitmap = reinterpret_cast<HBITMAP>(info.dwTypeData);
    else if (!(info.fType & (MFT_SEPARATOR | MFT_OWNERDRAW)) && info.dwTypeData)
      item.Text = info.dwTypeData;
  }
  // Applied after MIIM_TYPE, so this text wins when both are set; a null string gives empty text.
  if (info.fMask & MIIM_STRING) item.Text = info.dwTypeData ? info.dwTypeData : "";
  if (info.fMask & MIIM_STATE) item.State = info.fState;
  if (info.fMask & MIIM_ID) item.Id = info.wID;
  // The sub-menu handle is not checked here; ValidInfo has done that before either caller gets
  // here.
  if (info.fMask & MIIM_SUBMENU) item.SubMenu = info.hSubMenu;
  if (info.fMask & MIIM_CHECKMARKS) {
    item.CheckedBitmap = info.hbmpChecked;
    item.UncheckedBitmap = info.hbmpUnchecked;
  }
  if (info.fMask & MIIM_DATA) item.Data = info.dwItemData;
  if (info.fMask & MIIM_BITMAP) item.Bitmap = info.hbmpItem;
}

// Requires a non-null info whose cbSize covers the whole struct. Any sub-menu it sets must be null
// or a live menu.
bool ValidInfo(const MENUITEMINFO* info) {
  if (!info || info->cbSize < sizeof(MENUITEMINFO)) return false;
  return !(info->fMask & MIIM_SUBMENU) || !info->hSubMenu || FindMenuRec(info->hSubMenu);
}

// Copies at most size-1 bytes and always terminates. Example: "File" into size 3 gives "Fi". A
// null buffer or a size of 0 writes nothing.
void CopyText(const String& text, char* buffer, UINT size) {
  if (!buffer || size == 0) return;
  size_t n = std::min<size_t>(size - 1, text.size());
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
}

// Merges state and type bits into the MF_ layout that GetMenuState returns.
UINT StateFlags(const TMenuItemRec& item) {
  UINT f = item.State & (MF_CHECKED | MF_HILITE | MF_DEFAULT | MF_GRAYED | MF_DISABLED);
  return f | (item.Type & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW | MF_MENUBARBREAK | MF_MENUBREAK));
}

// ------------------------------------------------------------------ accelerator tables

struct TAccelTable {
  // Each table holds its own copy of the ACCEL array passed to CreateAcceleratorTable.
  std::unordered_map<HACCEL, std::vector<ACCEL>> Tables;
  uintptr_t Next = 0x30000;
};

TAccelTable& Accels() {
  static TAccelTable table;
  return table;
}

// The high bit of GetKeyState means the key is down.
bool Pressed(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// A virtual-key entry matches only key-down messages for that key. Each of Shift, Ctrl and Alt
// must be down exactly when the entry asks for it. Example: FVIRTKEY|FCONTROL with 'S' matches
// Ctrl+S but not Ctrl+Shift+S. A character entry matches WM_CHAR or WM_SYSCHAR with that code, and
// FALT must agree with whether it is WM_SYSCHAR.
bool KeyMatches(const ACCEL& a, const MSG& m) {
  bool keyDown = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
  bool charMsg = m.message == WM_CHAR || m.message == WM_SYSCHAR;
  if (a.fVirt & FVIRTKEY) {
    if (!keyDown || m.wParam != a.key) return false;
    return Pressed(VK_SHIFT) == ((a.fVirt & FSHIFT) != 0) && Pressed(VK_CONTROL) == ((a.fVirt & FCONTROL) != 0) &&
           Pressed(VK_MENU) == ((a.fVirt & FALT) != 0);
  }
  return charMsg && m.wParam == a.key && ((m.message == WM_SYSCHAR) == ((a.fVirt & FALT) != 0));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shared helpers

TMenuRec* FindMenuRec(HMENU menu) {
  // Returns null for unknown or destroyed handles.
  auto it = Table().Menus.find(menu);
  return it == Table().Menus.end() ? nullptr : it->second.get();
}

// By position only the top level of the menu is searched; a huge UINT, such as -1, fails the range
// check. By command the search goes into sub-menus, so owner may differ from the menu passed in.
bool LocateMenuItem(HMENU menu, UINT item, UINT flags, TMenuRec*& owner, int& index) {
  TMenuRec* m = FindMenuRec(menu);
  if (!m) return false;
  if (flags & MF_BYPOSITION) {
    if (item >= m->Items.size()) return false;
    owner = m;
    index = static_cast<int>(item);
    return true;
  }
  return FindById(m, item, owner, index, 0);
}

// Returns the first '&' followed by anything but '&'. A trailing '&' is ignored, since the loop
// stops before the last character. Example: "Save && &Quit" skips the pair at 5–6 and returns 'Q'.
char MnemonicOf(const String& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return AnsiUpperCase(text.substr(i + 1, 1))[0];
    ++i;  // "&&" is a plain ampersand
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Menus

HMENU CreateMenu() { return NewMenu(true); }
HMENU CreatePopupMenu() { return NewMenu(false); }

// The record is moved out and its entry erased before recursing. This keeps it alive while its
// items are walked, and a sub-menu that leads back here finds no entry and stops. Sub-menus are
// destroyed along with their parent.
BOOL DestroyMenu(HMENU menu) {
  auto it = Table().Menus.find(menu);
  if (it == Table().Menus.end()) return FALSE;
  std::unique_ptr<TMenuRec> rec = std::move(it->second);
  Table().Menus.erase(it);
  for (const TMenuItemRec& item : rec->Items)
    if (item.SubMenu) DestroyMenu(item.SubMenu);
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return FindMenuRec(menu) != nullptr; }

// The menu is checked first, so a bad handle fails before any item is built.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, LPCSTR content) {
  TMenuItemRec item;
  if (!FindMenuRec(menu) || !ItemFromFlags(flags, id, content, item)) return FALSE;
  return InsertAt(menu, -1, item);
}

// When the reference item is not found, the new item is appended to the menu passed in.
BOOL InsertMenu(HMENU menu, UINT item, UINT flags, UINT_PTR id, LPCSTR content) {
  TMenuItemRec rec;
  if (!FindMenuRec(menu) || !ItemFromFlags(flags, id, content, rec)) return FALSE;
  HMENU target = menu;
  int pos = InsertPosition(menu, item, flags, target);
  return InsertAt(target, pos, rec);
}

// Replaces the item in place. An old sub-menu is destroyed unless the new item keeps it. Item data
// survives unless the new item is owner-draw, and the bitmap always survives. SystemMenuChanged
// then receives the handle passed in, not the owner found.
BOOL ModifyMenu(HMENU menu, UINT item, UINT flags, UINT_PTR id, LPCSTR content) {
  TMenuRec* owner = nullptr;
  int index = -1;
  TMenuItemRec rec;
  if (!LocateMenuItem(menu, item, flags, owner, index) || !ItemFromFlags(flags, id, content, rec)) return FALSE;
  TMenuItemRec& old = owner->Items[static_cast<size_t>(index)];
  if (old.SubMenu && old.SubMenu != rec.SubMenu) DestroyMenu(old.SubMenu);
  rec.Data = (flags & MF_OWNERDRAW) ? rec.Data : old.Data;
  rec.Bitmap = old.Bitmap;
  old = rec;
  SystemMenuChanged(menu);
  return TRUE;
}

// Only detaches the item; a sub-menu stays alive, and the caller keeps its handle.
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags) {
  TMenuRec* owner = nullptr;
  int index = -1;
  if (!LocateMenuItem(menu, item, flags, owner, index)) return FALSE;
  owner->Items.erase(owner->Items.begin() + index);
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) {
  TMenuRec* owner = nullptr;
  int index = -1;
  if (!LocateMenuItem(menu, item, flags, owner, index)) return FALSE;
  // The sub-menu is read before erase, which invalidates the item reference; it is destroyed after
  // removal.
  HMENU sub = owner->Items[static_cast<size_t>(index)].SubMenu;
  owner->Items.erase(owner->Items.begin() + index);
  if (sub) DestroyMenu(sub);
  return TRUE;
}

// byPosition is mapped to MF_ flags so the lookup matches InsertMenu's.
BOOL InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info) {
  if (!FindMenuRec(menu) || !ValidInfo(info)) return FALSE;
  TMenuItemRec rec;
  ApplyInfo(rec, *info);
  HMENU target = menu;
  int pos = InsertPosition(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, target);
  return InsertAt(target, pos, rec);
}

// Fills only the fields fMask asks for. For a bitmap item under MIIM_TYPE, dwTypeData receives the
// bitmap handle instead of text.
BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFO* info) {
  TMenuRec* owner = nullptr;
  int index = -1;
  if (!info || info->cbSize < sizeof(MENUITEMINFO) ||
      !LocateMenuItem(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, owner, index))
    return FALSE;
  const TMenuItemRec& it = owner->Items[static_cast<size_t>(index)];
  if (info->fMask & (MIIM_FTYPE | MIIM_TYPE)) info->fType = it.Type;
  if (info->fMask & MIIM_STATE) info->fState = it.State;
  if (info->fMask & MIIM_ID) info->wID = it.Id;
  if (info->fMask & MIIM_SUBMENU) info->hSubMenu = it.SubMenu;
  if (info->fMask & MIIM_CHECKMARKS) {
    info->hbmpChecked = it.CheckedBitmap;
    info->hbmpUnchecked = it.UncheckedBitmap;
  }
  if (info->fMask & MIIM_DATA) info->dwItemData = it.Data;
  if (info->fMask & MIIM_BITMAP) info->hbmpItem = it.Bitmap;
  if ((info->fMask & MIIM_TYPE) && (it.Type & MFT_BITMAP)) {
    info->dwTypeData = reinterpret_cast<char*>(it.TypeBitmap);
  } else if (info->fMask & (MIIM_STRING | MIIM_TYPE)) {
    CopyText(it.Text, info->dwTypeData, info->cch);
    // cch becomes the full length whatever was copied. Example: "Open" with cch 3 gives "Op" and
    // cch 4, so a first call with no buffer learns the size.
    info->cch = static_cast<UINT>(it.Text.size());
  }
  return TRUE;
}

BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info) {
  TMenuRec* owner = nullptr;
  int index = -1;
  if (!ValidInfo(info) || !LocateMenuItem(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, owner, index))
    return FALSE;
  ApplyInfo(owner->Items[static_cast<size_t>(index)], *info);
  SystemMenuChanged(menu);
  return TRUE;
}

// Returns the previous MF_CHECKED bit, or 0xFFFFFFFF when the item is not found. Only MF_CHECKED
// is taken from flags, and MF_UNCHECKED is zero.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  TMenuRec* owner = nullptr;
  int index = -1;
  if (!LocateMenuItem(menu, item, flags, owner, index)) return static_cast<DWORD>(-1);
  TMenuItemRec& it = owner->Items[static_cast<size_t>(index)];
  DWORD previous = it.State & MF_CHECKED;
  it.State = (it.State & ~MF_CHECKED) | (flags & MF_CHECKED);
  return previous;
}

// MFS_GRAYED spans both MF_GRAYED and MF_DISABLED. Both are cleared and then whichever of them
// flags holds is set, so MF_ENABLED clears both. Returns -1 when the item is missing.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  TMenuRec* owner = nullptr;
  int index = -1;
  if (!LocateMenuItem(menu, item, flags, owner, index)) return -1;
  TMenuItemRec& it = owner->Items[static_cast<size_t>(index)];
  BOOL previous = static_cast<BOOL>(it.State & MFS_GRAYED);
  it.State = (it.State & ~MFS_GRAYED) | (flags & (MF_GRAYED | MF_DISABLED));
  SystemMenuChanged(menu);
  return previous;
}

// First and last must lie in the same menu with first not after last. Each item in the range is
// checked only if it matches check, by index within that menu or by id. The checked item gains
// MFT_RADIOCHECK. Returns whether anything matched.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
  TMenuRec* firstOwner = nullptr;
  TMenuRec* lastOwner = nullptr;
  int from = -1, to = -1;
  if (!LocateMenuItem(menu, first, flags, firstOwner, from) || !LocateMenuItem(menu, last, flags, lastOwner, to) ||
      firstOwner != lastOwner || from > to)
    return FALSE;
  bool found = false;
  for (int i = from; i <= to; ++i) {
    TMenuItemRec& it = firstOwner->Items[static_cast<size_t>(i)];
    bool on = (flags & MF_BYPOSITION) ? static_cast<UINT>(i) == check : it.Id == check;
    found = found || on;
    it.State = on ? (it.State | MF_CHECKED) : (it.State & ~MF_CHECKED);
    if (on) it.Type |= MFT_RADIOCHECK;
  }
  return found;
}

// Passing -1 clears the default from every item, because index stays -1 and no position equals it.
// The item must sit directly in this menu; a match in a sub-menu fails.
BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
  TMenuRec* m = FindMenuRec(menu);
  if (!m) return FALSE;
  TMenuRec* owner = nullptr;
  int index = -1;
  bool none = item == static_cast<UINT>(-1);
  if (!none && (!LocateMenuItem(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, owner, index) || owner != m))
    return FALSE;
  for (size_t i = 0; i < m->Items.size(); ++i)
    m->Items[i].State = static_cast<int>(i) == index ? (m->Items[i].State | MFS_DEFAULT) : (m->Items[i].State & ~MFS_DEFAULT);
  return TRUE;
}

// Only the first item marked default counts. If it is disabled without GMDI_USEDISABLED, the
// result is -1 rather than a later item. With GMDI_GOINTOPOPUPS a popup's own default is
// preferred, falling back to the popup item itself.
UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT flags) {
  TMenuRec* m = FindMenuRec(menu);
  if (!m) return static_cast<UINT>(-1);
  for (size_t i = 0; i < m->Items.size(); ++i) {
    const TMenuItemRec& it = m->Items[i];
    if (!(it.State & MFS_DEFAULT)) continue;
    if (it.IsDisabled() && !(flags & GMDI_USEDISABLED)) return static_cast<UINT>(-1);
    if (it.SubMenu && (flags & GMDI_GOINTOPOPUPS)) {
      UINT inner = GetMenuDefaultItem(it.SubMenu, byPosition, flags);
      if (inner != static_cast<UINT>(-1)) return inner;
    }
    return byPosition ? static_cast<UINT>(i) : it.Id;
  }
  return static_cast<UINT>(-1);
}

// The menu bar is redrawn only when the menu is the window's current menu.
BOOL HiliteMenuItem(HWND wnd, HMENU menu, UINT item, UINT flags) {
  TMenuRec* owner = nullptr;
  int index = -1;
  if (!IsWindow(wnd) || !LocateMenuItem(menu, item, flags, owner, index)) return FALSE;
  TMenuItemRec& it = owner->Items[static_cast<size_t>(index)];
  it.State = (flags & MF_HILITE) ? (it.State | MF_HILITE) : (it.State & ~MF_HILITE);
  if (GetMenu(wnd) == menu) DrawMenuBar(wnd);
  return TRUE;
}

int GetMenuItemCount(HMENU menu) {
  TMenuRec* m = FindMenuRec(menu);
  return m ? static_cast<int>(m->Items.size()) : -1;
}

// Popup items give -1 rather than their Id.
UINT GetMenuItemID(HMENU menu, int pos) {
  TMenuRec* m = FindMenuRec(menu);
  if (!m || pos < 0 || pos >= static_cast<int>(m->Items.size()) || m->Items[static_cast<size_t>(pos)].SubMenu)
    return static_cast<UINT>(-1);
  return m->Items[static_cast<size_t>(pos)].Id;
}

// For a popup, the low byte of the flags is kept, MF_POPUP is added and the item count goes in
// bits 8 and up. Example: 3 items adds 0x300.
UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  TMenuRec* owner = nullptr;
  int index = -1;
  if (!LocateMenuItem(menu, item, flags, owner, index)) return static_cast<UINT>(-1);
  const TMenuItemRec& it = owner->Items[static_cast<size_t>(index)];
  UINT state = StateFlags(it);
  if (TMenuRec* sub = FindMenuRec(it.SubMenu)) state = (state & 0xFF) | MF_POPUP | (static_cast<UINT>(sub->Items.size()) << 8);
  return state;
}

// Returns null for command items as well as for bad positions.
HMENU GetSubMenu(HMENU menu, int pos) {
  TMenuRec* m = FindMenuRec(menu);
  if (!m || pos < 0 || pos >= static_cast<int>(m->Items.size())) return nullptr;
  return m->Items[static_cast<size_t>(pos)].SubMenu;
}

// With no buffer or a non-positive maxCount, returns the full length. Otherwise returns the copied
// length. Example: "Exit" with maxCount 3 gives "Ex" and 2.
int GetMenuString(HMENU menu, UINT item, char* buffer, int maxCount, UINT flags) {
  TMenuRec* owner = nullptr;
  int index = -1;
  if (!LocateMenuItem(menu, item, flags, owner, index)) return 0;
  const String& text = owner->Items[static_cast<size_t>(index)].Text;
  if (!buffer || maxCount <= 0) return static_cast<int>(text.size());
  CopyText(text, buffer, static_cast<UINT>(maxCount));
  return static_cast<int>(std::min<size_t>(text.size(), static_cast<size_t>(maxCount - 1)));
}

// ---------------------------------------------------------------------------------------------
// Accelerator tables

HACCEL CreateAcceleratorTable(const ACCEL* accels, int count) {
  // Null or an empty count gives a null handle; the entries are copied.
  if (!accels || count <= 0) return nullptr;
  HACCEL h = reinterpret_cast<HACCEL>(Accels().Next++);
  Accels().Tables[h] = std::vector<ACCEL>(accels, accels + count);
  return h;
}

// erase returns how many entries went, so an unknown handle gives FALSE.
BOOL DestroyAcceleratorTable(HACCEL table) { return Accels().Tables.erase(table) ? TRUE : FALSE; }

// With no output buffer, returns the entry count. Otherwise it copies and returns up to count
// entries, and a negative count copies none.
int CopyAcceleratorTable(HACCEL table, ACCEL* out, int count) {
  auto it = Accels().Tables.find(table);
  if (it == Accels().Tables.end()) return 0;
  int n = static_cast<int>(it->second.size());
  if (!out) return n;
  n = std::min(n, std::max(count, 0));
  std::copy_n(it->second.begin(), n, out);
  return n;
}

// Returns 0 without looking while GetMenuOwner returns a window. Otherwise the first matching
// entry in table order wins, and its key is consumed.
int TranslateAccelerator(HWND wnd, HACCEL table, const MSG* msg) {
  auto it = Accels().Tables.find(table);
  if (!msg || !IsWindow(wnd) || it == Accels().Tables.end() || GetMenuOwner()) return 0;
  for (const ACCEL& a : it->second) {
    if (!KeyMatches(a, *msg)) continue;
    // An accelerator of a disabled menu command does nothing, as on the platform.
    HMENU bar = GetMenu(wnd);
    // The state is -1 when the window has no menu bar or the command is not on it; such commands
    // are still sent. The high word 1 of wParam marks an accelerator as the source.
    UINT state = bar ? GetMenuState(bar, a.cmd, MF_BYCOMMAND) : static_cast<UINT>(-1);
    if (state != static_cast<UINT>(-1) && (state & MFS_GRAYED)) return 1;
    SendMessage(wnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}
