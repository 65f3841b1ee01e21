// Menu layout and drawing, the menu bar in the non-client area, and the modal loop that tracks
// the bar and pop-up menus with the keyboard and the mouse.
#include <algorithm>
#include <functional>
#include <memory>

#include "platform/os/Gdi.h"
#include "platform/os/WinMenuInternal.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Pop-up geometry in pixels: the border around the items, a separator's row, the check column on
// the left, the arrow column on the right, the gap before accelerator text, the padding on each
// side of a bar item, and how far a sub-menu overlaps its parent.
constexpr int kPopupBorder = 3;
constexpr int kSeparatorHeight = 9;
constexpr int kCheckColumn = 20;
constexpr int kArrowColumn = 16;
constexpr int kAccelGap = 16;
constexpr int kBarItemPadding = 7;
constexpr int kSubMenuOverlap = 3;
// Sent as the flags word of WM_MENUSELECT, with a null menu, when no item is lit or the menu
// closes.
constexpr UINT kNoItem = 0xFFFF;

// Both comparisons are strict, so rectangles that only share an edge do not overlap: a {0,0,10,10}
// and b {10,0,20,10} give max left 10 < min right 10, which is false.
bool MenuOverlaps(const TRect& a, const TRect& b) {
  return std::max(a.Left, b.Left) < std::min(a.Right, b.Right) && std::max(a.Top, b.Top) < std::min(a.Bottom, b.Bottom);
}
TRect Moved(const TRect& r, int dx, int dy) { return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy}; }

// ------------------------------------------------------------------ fonts and measuring

HFONT MenuFont(bool bold) {
  // Both fonts are made once and kept for the process. The bold one copies the stock GUI font's
  // LOGFONT with only the weight changed, so MFS_DEFAULT items differ only in weight.
  static HFONT normal = GetStockObject(DEFAULT_GUI_FONT);
  static HFONT heavy = [] {
    LOGFONT lf;
    GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    lf.lfWeight = FW_BOLD;
    return CreateFontIndirect(&lf);
  }();
  return bold ? heavy : normal;
}

// A memory DC for measuring text; deleted with the scope.
struct TMeasureDC {
  // The DC is created in the member initializer before the constructor body selects the normal
  // menu font into it. Copies are deleted so that DeleteDC runs exactly once.
  HDC DC = CreateCompatibleDC(nullptr);
  TMeasureDC() { SelectObject(DC, MenuFont(false)); }
  ~TMeasureDC() { DeleteDC(DC); }
  TMeasureDC(const TMeasureDC&) = delete;
  TMeasureDC& operator=(const TMeasureDC&) = delete;
};

// The caption and the right-aligned accelerator text after a tab.
void SplitText(const String& text, String& caption, String& accel) {
  // With no tab, find gives npos, so substr(0, npos) keeps the whole text and the accelerator is
  // empty. For example, "&Open\tCtrl+O" gives caption "&Open" and accelerator "Ctrl+O".
  size_t tab = text.find('\t');
  caption = text.substr(0, tab);
  accel = tab == String::npos ? String() : text.substr(tab + 1);
}

TSize TextSize(HDC dc, const String& text, bool bold) {
  // DT_CALCRECT measures without drawing. Without DT_NOPREFIX an ampersand is taken as the
  // underline prefix and adds no width. The normal font is selected again afterwards so the DC
  // stays as TMeasureDC set it.
  SelectObject(dc, MenuFont(bold));
  RECT r{0, 0, 0, 0};
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
  SelectObject(dc, MenuFont(false));
  return {r.Width(), r.Height()};
}

TSize BitmapSize(HBITMAP bitmap) {
  BITMAP bm;
  // A null or unreadable bitmap measures 0 by 0, which callers take as "no picture". The height is
  // made absolute so a negative stored height still counts as rows.
  if (!bitmap || !GetObject(bitmap, sizeof bm, &bm)) return {0, 0};
  return {bm.bmWidth, std::abs(bm.bmHeight)};
}

// The owner answers WM_MEASUREITEM by filling the size. The height starts at the system menu row,
// so an owner that sets only the width keeps a standard row. Without an owner no message is sent.
TSize MeasureOwnerDrawn(HWND owner, const TMenuItemRec& item) {
  MEASUREITEMSTRUCT mis;
  mis.CtlType = ODT_MENU;
  mis.itemID = item.Id;
  mis.itemData = item.Data;
  mis.itemHeight = static_cast<UINT>(GetSystemMetrics(SM_CYMENU));
  if (owner) SendMessage(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
  return {static_cast<int>(mis.itemWidth), static_cast<int>(mis.itemHeight)};
}

struct TItemMetrics {
  int Width = 0;   // caption (or content) width
  int Accel = 0;   // accelerator text width
  int Height = 0;
};

// Separators, owner-drawn items and bitmap items return early and never carry accelerator width. A
// text row is as tall as the largest of text + 6, picture + 2 and menu row − 1. For example, text
// 13 high, no picture and SM_CYMENU 19 give max(19, 2, 18) = 19.
TItemMetrics MeasurePopupItem(HDC dc, HWND owner, const TMenuItemRec& item) {
  TItemMetrics m;
  if (item.IsSeparator()) {
    m.Height = kSeparatorHeight;
    return m;
  }
  if (item.Type & MFT_OWNERDRAW) {
    TSize s = MeasureOwnerDrawn(owner, item);
    m.Width = s.cx;
    m.Height = s.cy;
    return m;
  }
  if (item.Type & MFT_BITMAP) {
    TSize s = BitmapSize(item.TypeBitmap);
    m.Width = s.cx;
    m.Height = s.cy + 2;
    return m;
  }
  String caption, accel;
  SplitText(item.Text, caption, accel);
  bool bold = (item.State & MFS_DEFAULT) != 0;
  TSize t = TextSize(dc, caption, bold);
  TSize pic = BitmapSize(item.Bitmap);
  // A picture beside the text adds its width plus a 4-pixel gap; without one, the caption width
  // stands alone.
  m.Width = t.cx + (pic.cx ? pic.cx + 4 : 0);
  m.Accel = accel.empty() ? 0 : TextSize(dc, accel, bold).cx;
  m.Height = std::max({t.cy + 6, pic.cy + 2, GetSystemMetrics(SM_CYMENU) - 1});
  return m;
}

// Bar items ignore accelerator text and are always measured in normal weight, with padding on both
// sides: a 30-pixel caption gives a 44-pixel item.
int BarItemWidth(HDC dc, HWND owner, const TMenuItemRec& item) {
  if (item.Type & MFT_OWNERDRAW) return MeasureOwnerDrawn(owner, item).cx;
  if (item.Type & MFT_BITMAP) return BitmapSize(item.TypeBitmap).cx + 2 * kBarItemPadding;
  String caption, accel;
  SplitText(item.Text, caption, accel);
  return TextSize(dc, caption, false).cx + 2 * kBarItemPadding;
}

// ------------------------------------------------------------------ layouts

struct TPopupLayout {
  std::vector<TRect> Items;  // client coordinates
  TSize Size;
  int AccelLeft = 0;  // where accelerator texts start
};

// The layout takes two passes. The first measures every item to find the widest caption and the
// widest accelerator. The second stacks the rows at that common width. For example, width 80 and
// accelerator 40 give inner 20+80+16+40+16 = 172 and a pop-up 178 wide. An unknown menu gives an
// empty layout of size 0.
TPopupLayout LayoutPopup(HMENU menu, HWND owner) {
  TPopupLayout layout;
  TMenuRec* m = FindMenuRec(menu);
  if (!m) return layout;
  TMeasureDC measure;
  std::vector<TItemMetrics> metrics;
  int width = 0, accel = 0;
  for (const TMenuItemRec& item : m->Items) {
    metrics.push_back(MeasurePopupItem(measure.DC, owner, item));
    width = std::max(width, metrics.back().Width);
    accel = std::max(accel, metrics.back().Accel);
  }
  // The accelerator gap is counted only when some item has accelerator text; otherwise the caption
  // column runs straight into the arrow column.
  int inner = kCheckColumn + width + (accel ? kAccelGap + accel : 0) + kArrowColumn;
  int y = kPopupBorder;
  for (const TItemMetrics& im : metrics) {
    layout.Items.push_back({kPopupBorder, y, kPopupBorder + inner, y + im.Height});
    y += im.Height;
  }
  // This is set even when no item has an accelerator; DrawMenuItem reads it only for items that
  // have one.
  layout.AccelLeft = kPopupBorder + kCheckColumn + width + kAccelGap;
  layout.Size = {inner + 2 * kPopupBorder, y + kPopupBorder};
  return layout;
}

// Items of a bar laid out in rows from `origin` within `width`; returns the bar's height.
int LayoutBar(HMENU menu, HWND owner, TPoint origin, int width, std::vector<TRect>& items) {
  // Cleared first so that the rectangles always match the menu's items index for index, even when
  // the menu is unknown and 0 is returned.
  items.clear();
  TMenuRec* m = FindMenuRec(menu);
  if (!m) return 0;
  TMeasureDC measure;
  int row = GetSystemMetrics(SM_CYMENU);
  int x = origin.X, y = origin.Y;
  for (const TMenuItemRec& item : m->Items) {
    int w = BarItemWidth(measure.DC, owner, item);
    bool breakRow = (item.Type & (MFT_MENUBREAK | MFT_MENUBARBREAK)) != 0;
    // A row breaks only after at least one item is on it, so an item wider than the whole bar
    // still gets a row of its own. With width 100 and items 44, 44 and 30, the third starts at x
    // 88, and 88 + 30 > 100 moves it to the next row.
    if (x > origin.X && (breakRow || x + w > origin.X + width)) {
      x = origin.X;
      y += row;
    }
    items.push_back(Bounds(x, y, w, row));
    x += w;
  }
  // The height is rows × row + 1: two rows of 19 give 39.
  return y + row - origin.Y + 1;  // the line under the bar
}

// ------------------------------------------------------------------ item drawing

struct TItemLook {
  // Bar items are not filled with the highlight colour; a lit bar item gets a raised edge, or a
  // sunken one (Pushed) while its pop-up is open.
  bool Selected = false;
  bool Bar = false;
  bool Pushed = false;  // a bar item with its pop-up open
  int AccelLeft = 0;
};

// Disabled text on an unlit row is drawn twice: first in the highlight colour one pixel right and
// down, then in gray on top, which gives an embossed look. On a lit row it is only gray, with no
// shadow.
void DrawItemText(HDC dc, const String& text, RECT r, UINT format, bool disabled, bool selected, COLORREF color) {
  if (disabled && !selected) {
    RECT shadow = Moved(r, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &shadow, format);
    color = GetSysColor(COLOR_GRAYTEXT);
  } else if (disabled) {
    color = GetSysColor(COLOR_GRAYTEXT);
  }
  SetTextColor(dc, color);
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
}

void DrawBitmapAt(HDC dc, HBITMAP bitmap, int x, int y) {
  TSize s = BitmapSize(bitmap);
  if (!s.cx) return;
  // The bitmap goes into a temporary DC, and the old object is put back before that DC is deleted,
  // so the bitmap is not left selected anywhere.
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bitmap);
  BitBlt(dc, x, y, s.cx, s.cy, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
}

// Marks are drawn in the text colour straight onto the item, like glyphs of a font.
void FillShape(HDC dc, COLORREF color, const std::function<void()>& draw) {
  // Brush and pen share the colour so closed shapes such as Ellipse are filled and outlined alike.
  // The old objects are selected back before the new ones are deleted, as GDI requires.
  HBRUSH brush = CreateSolidBrush(color);
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
  draw();
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

// The tick, three pixel rows thick, the rows stacked at the device pixels of a high-DPI menu.
void DrawTick(HDC dc, const RECT& box, COLORREF color) {
  // The tick's 7-by-7 box is centred in the check box. The scope rectangle reaches one pixel above
  // it because the tip point c sits at y − 1. The polyline is drawn glyph.Length(3) times, each
  // pass one device row lower.
  int x = box.Left + (box.Width() - 7) / 2, y = box.Top + (box.Height() - 7) / 2;
  TDeviceGlyphScope glyph(dc, {x, y - 1, x + 8, y + 7});
  const TPoint a = glyph.Map(TPoint{x, y + 2}), b = glyph.Map(TPoint{x + 2, y + 4}), c = glyph.Map(TPoint{x + 7, y - 1});
  FillShape(glyph.DC(), color, [&] {
    for (int i = 0; i < glyph.Length(3); ++i) {
      POINT tick[3] = {{a.X, a.Y + i}, {b.X, b.Y + i}, {c.X, c.Y + i}};
      Polyline(glyph.DC(), tick, 3);
    }
  });
}

void DrawBullet(HDC dc, const RECT& box, COLORREF color) {
  // A 6-by-6 dot centred in the check box, filled and outlined in the mark colour.
  int cx = (box.Left + box.Right) / 2, cy = (box.Top + box.Bottom) / 2;
  TDeviceGlyphScope glyph(dc, {cx - 3, cy - 3, cx + 3, cy + 3});
  const TRect dot = glyph.Rect();
  FillShape(glyph.DC(), color, [&] { Ellipse(glyph.DC(), dot.Left, dot.Top, dot.Right, dot.Bottom); });
}

void DrawSubMenuArrow(HDC dc, const RECT& r, COLORREF color) {
  // A right-pointing triangle 4 pixels wide and 8 high, starting 5 pixels into the arrow column
  // and centred on the row.
  int x = r.Right - kArrowColumn + 5, cy = (r.Top + r.Bottom) / 2;
  const POINT arrow[3] = {{x, cy - 4}, {x + 4, cy}, {x, cy + 4}};
  TDeviceGlyphScope glyph(dc, {x, cy - 4, x + 5, cy + 5});
  glyph.ConvexPolygon(arrow, 3, color);
}

void DrawCheck(HDC dc, const TMenuItemRec& item, const RECT& r, COLORREF color) {
  bool checked = (item.State & MFS_CHECKED) != 0;
  // An item's own check bitmaps take precedence and are drawn in both states. Without them an
  // unchecked item shows nothing, and a checked one shows a bullet for MFT_RADIOCHECK or a tick
  // otherwise.
  HBITMAP own = checked ? item.CheckedBitmap : item.UncheckedBitmap;
  int size = GetSystemMetrics(SM_CXMENUCHECK);
  // The check box is centred across the check column and down the row. With SM_CXMENUCHECK 13 in a
  // 19-pixel row, it starts 3 pixels right of the row's left edge and 3 pixels down.
  RECT box = Bounds(r.Left + (kCheckColumn - size) / 2, r.Top + (r.Height() - size) / 2, size, size);
  if (own)
    DrawBitmapAt(dc, own, box.Left, box.Top);
  else if (checked && (item.Type & MFT_RADIOCHECK))
    DrawBullet(dc, box, color);
  else if (checked)
    DrawTick(dc, box, color);
}

void DrawOwnerItem(HDC dc, HWND owner, HMENU menu, const TMenuItemRec& item, const RECT& r, const TItemLook& look) {
  DRAWITEMSTRUCT dis;
  dis.CtlType = ODT_MENU;
  dis.itemID = item.Id;
  dis.itemAction = ODA_DRAWENTIRE;
  // Only the item's disabled, checked and default states and the row's selection are passed; the
  // owner paints the whole row, background included, because nothing is filled before the message.
  dis.itemState = (look.Selected ? ODS_SELECTED : 0) | (item.IsDisabled() ? ODS_GRAYED | ODS_DISABLED : 0) |
                  ((item.State & MFS_CHECKED) ? ODS_CHECKED : 0) | ((item.State & MFS_DEFAULT) ? ODS_DEFAULT : 0);
  dis.hwndItem = reinterpret_cast<HWND>(menu);
  dis.hDC = dc;
  dis.rcItem = r;
  dis.itemData = item.Data;
  // SaveDC and RestoreDC around the message keep any font, colour or mode the owner leaves in the
  // DC from reaching the items drawn after it.
  int saved = SaveDC(dc);
  SendMessage(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
  RestoreDC(dc, saved);
}

void DrawSeparator(HDC dc, const RECT& r) {
  // A band 2 pixels tall at the row's vertical centre, inset one pixel on each side, whose etched
  // top edge draws the line.
  RECT line{r.Left + 1, r.Top + r.Height() / 2 - 1, r.Right - 1, r.Top + r.Height() / 2 + 1};
  DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
}

void DrawMenuItem(HDC dc, HWND owner, HMENU menu, const TMenuItemRec& item, const RECT& r, const TItemLook& look) {
  // Owner-drawn items bypass all of the drawing below, including the background and the bar edge.
  if (item.Type & MFT_OWNERDRAW) return DrawOwnerItem(dc, owner, menu, item, r, look);
  bool hilite = look.Selected && !look.Bar;
  // The background is filled before the bar edge and the content, so separators and bitmap items,
  // which return early, still get the right fill.
  FillRect(dc, &r, GetSysColorBrush(hilite ? COLOR_HIGHLIGHT : COLOR_MENU));
  if (look.Bar && look.Selected) {
    RECT edge = r;
    DrawEdge(dc, &edge, look.Pushed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  }
  if (item.IsSeparator()) return DrawSeparator(dc, r);
  if (item.Type & MFT_BITMAP) {
    TSize s = BitmapSize(item.TypeBitmap);
    int left = look.Bar ? r.Left + kBarItemPadding : r.Left + kCheckColumn;
    return DrawBitmapAt(dc, item.TypeBitmap, left, r.Top + (r.Height() - s.cy) / 2);
  }
  COLORREF color = GetSysColor(hilite ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
  String caption, accel;
  SplitText(item.Text, caption, accel);
  SetBkMode(dc, TRANSPARENT);
  SelectObject(dc, MenuFont((item.State & MFS_DEFAULT) != 0));
  UINT format = DT_SINGLELINE | DT_VCENTER;
  RECT text = r;
  if (look.Bar) {
    // A pushed bar item's caption moves one pixel right and down to look pressed. It is drawn as
    // unselected so a disabled bar item keeps its embossed shadow even while lit.
    if (look.Pushed) text = Moved(text, 1, 1);
    DrawItemText(dc, caption, text, format | DT_CENTER, item.IsDisabled(), false, color);
  } else {
    // On a disabled item the check mark and the sub-menu arrow stay gray even when the row is
    // highlighted.
    COLORREF markColor = item.IsDisabled() ? GetSysColor(COLOR_GRAYTEXT) : color;
    DrawCheck(dc, item, r, markColor);
    text.Left += kCheckColumn;
    // Pop-up text starts after the check column and, when there is a picture, after the picture
    // and a 4-pixel gap, matching the width MeasurePopupItem counted.
    if (item.Bitmap) {
      TSize pic = BitmapSize(item.Bitmap);
      DrawBitmapAt(dc, item.Bitmap, text.Left, r.Top + (r.Height() - pic.cy) / 2);
      text.Left += pic.cx + 4;
    }
    DrawItemText(dc, caption, text, format, item.IsDisabled(), look.Selected, color);
    if (!accel.empty()) {
      // Accelerators are drawn from the common AccelLeft up to the arrow column, with DT_NOPREFIX
      // so an ampersand shows as written.
      RECT a{look.AccelLeft, r.Top, r.Right - kArrowColumn, r.Bottom};
      DrawItemText(dc, accel, a, format | DT_NOPREFIX, item.IsDisabled(), look.Selected, color);
    }
    if (item.SubMenu) DrawSubMenuArrow(dc, r, markColor);
  }
  // The normal font is selected back because DC callers such as PaintMenuBar draw several items
  // with the same DC.
  SelectObject(dc, MenuFont(false));
}

// ------------------------------------------------------------------ the tracker

struct TLevel {
  HMENU Menu = nullptr;
  HWND Wnd = nullptr;  // the pop-up window; nullptr for the bar
  // The index of the lit item, or -1 when none is; Light never leaves a separator lit here.
  int Selected = -1;
  // The item the keyboard (or the program) lit: lit again when the pointer leaves the items, so
  // that only the pointer's own highlight goes with it. -1: none, as in a menu the mouse opened.
  int Resting = -1;
  // Item rectangles in screen coordinates let HitTest compare the pointer's position across all
  // levels without converting it.
  std::vector<TRect> Items;  // screen coordinates
  TRect Bounds;              // screen coordinates
  int AccelLeft = 0;         // pop-up client coordinates
};

// One modal menu session. Level 0 is the bar in bar mode, or the first pop-up otherwise. Each
// deeper level is a sub-menu opened from the item lit in the level below it, so closing a level
// closes everything above it too.
class TMenuTracker {
 public:
  TMenuTracker(HWND owner, UINT flags, bool bar) : FOwner(owner), FFlags(flags), FBarMode(bar) {}
  UINT Run(HMENU menu, TPoint at, const RECT* exclude, int openBarItem, char barMnemonic);
  void Cancel() { FDone = true; }
  bool Shown() const { return FShown; }

  HWND Owner() const { return FOwner; }
  bool BarMode() const { return FBarMode; }
  const std::vector<TLevel>& Levels() const { return FLevels; }
  const TLevel* LevelOf(HWND wnd) const;

 private:
  HWND FOwner;
  UINT FFlags;
  bool FBarMode;
  bool FDone = false;
  bool FChosen = false;
  UINT FCommand = 0;
  // A button release chooses an item only once the pointer has moved over, or pressed in, the
  // pop-ups; the release of the click that opened a bar item therefore chooses nothing.
  bool FMouseUsed = false;
  // Set by an Alt or F10 press made while the menu runs, so that only the release of such a press
  // leaves the menu.
  bool FLeaveKeyDown = false;
  bool FShown = false;
  // The window given the capture: the owner in bar mode, the first pop-up otherwise. The loop ends
  // when the capture moves elsewhere.
  HWND FCaptureWnd = nullptr;
  std::vector<TLevel> FLevels;

  bool Notify() const { return !(FFlags & TPM_NONOTIFY); }
  TMenuItemRec* Item(size_t level, int index);
  bool IsBar(size_t level) const { return FBarMode && level == 0; }

  void EnterBar(HMENU bar);
  bool OpenPopup(HMENU menu, const TRect& anchor, bool fromBar, int parentIndex, TPoint at, const RECT* exclude);
  bool OpenSubMenuOf(size_t level, bool selectFirst);
  void CloseLevelsAbove(size_t level);
  void Select(size_t level, int index);
  void Light(size_t level, int index);
  void PointerOffItems();
  void Repaint(size_t level);
  void Choose(size_t level, int index);
  void Activate(size_t level, int index);
  int Step(size_t level, int from, int delta) const;

  void Loop();
  void HandleMessage(MSG& m);
  void HandleKey(const MSG& m);
  void HandleChar(BYTE ch);
  void MoveOnBar(int delta);
  void HandleMouse(const MSG& m);
  bool HitTest(TPoint screen, size_t& level, int& index) const;
  void Finish();
};

std::vector<TMenuTracker*>& Trackers() {
  // Sessions nest only through TPM_RECURSE. The last one pushed is the active one for EndMenu,
  // GetMenuOwner and bar painting, while pop-up painting searches them all.
  static std::vector<TMenuTracker*> stack;
  return stack;
}

TMenuTracker* ActiveTracker() { return Trackers().empty() ? nullptr : Trackers().back(); }

const TLevel* TMenuTracker::LevelOf(HWND wnd) const {
  for (const TLevel& l : FLevels)
    if (l.Wnd == wnd) return &l;
  return nullptr;
}

TMenuItemRec* TMenuTracker::Item(size_t level, int index) {
  // Out-of-range levels and indices, -1 included, give null, so callers may pass Selected
  // directly.
  if (level >= FLevels.size()) return nullptr;
  TMenuRec* m = FindMenuRec(FLevels[level].Menu);
  if (!m || index < 0 || index >= static_cast<int>(m->Items.size())) return nullptr;
  return &m->Items[static_cast<size_t>(index)];
}

// ------------------------------------------------------------------ the pop-up window

LRESULT PopupProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

void RegisterPopupClass() {
  static bool done = false;
  WNDCLASSEX probe;
  // The class is registered again if it has gone, even after an earlier success, by checking with
  // GetClassInfoEx first.
  if (done && GetClassInfoEx(nullptr, POPUPMENU_CLASS, &probe)) return;
  WNDCLASSEX wc;
  wc.style = CS_SAVEBITS | CS_DROPSHADOW;
  wc.lpfnWndProc = PopupProc;
  wc.lpszClassName = POPUPMENU_CLASS;
  wc.hCursor = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW));
  RegisterClassEx(&wc);
  done = true;
}

const TLevel* FindPopupLevel(HWND wnd, HWND& owner) {
  // Every session is searched, not only the active one, because pop-ups of an outer session stay
  // on screen under a recursive one and still receive WM_PAINT.
  for (TMenuTracker* t : Trackers())
    if (const TLevel* l = t->LevelOf(wnd)) {
      owner = t->Owner();
      return l;
    }
  return nullptr;
}

void PaintPopup(HWND wnd, HDC dc) {
  HWND owner = nullptr;
  const TLevel* level = FindPopupLevel(wnd, owner);
  RECT client;
  GetClientRect(wnd, &client);
  // The background and the raised frame are painted even when no level owns the window, so a stray
  // paint still leaves a plain pop-up.
  FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
  DrawEdge(dc, &client, EDGE_RAISED, BF_RECT);
  TMenuRec* m = level ? FindMenuRec(level->Menu) : nullptr;
  if (!m) return;
  TPoint o = level->Bounds.TopLeft();
  for (size_t i = 0; i < m->Items.size() && i < level->Items.size(); ++i) {
    // Level rectangles are in screen coordinates; shifting them by the pop-up's screen origin
    // gives client coordinates for drawing.
    RECT r = Moved(level->Items[i], -o.X, -o.Y);
    TItemLook look;
    look.Selected = static_cast<int>(i) == level->Selected;
    look.AccelLeft = level->AccelLeft;
    DrawMenuItem(dc, owner, level->Menu, m->Items[i], r, look);
  }
}

LRESULT PopupProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      if (HDC dc = BeginPaint(wnd, &ps)) {
        PaintPopup(wnd, dc);
        EndPaint(wnd, &ps);
      }
      return 0;
    }
    // WM_PAINT fills the whole client area, so erasing would only cause flicker.
    case WM_ERASEBKGND: return 1;
    // Clicking a pop-up must not take activation from the owner, whose title and keyboard focus
    // stay as they were.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    default: return DefWindowProc(wnd, msg, wParam, lParam);
  }
}

// ------------------------------------------------------------------ placement

TRect WorkArea() {
  RECT wa;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &wa, 0);
  return wa;
}

TPoint FitInto(TPoint p, TSize s, const TRect& wa) {
  // Each axis is clamped into the work area. When the menu is larger than the area, the max is
  // applied last, so the left or top edge stays visible. For example, an area 0 to 1000 with width
  // 300 at x 900 gives min(900, 700) = 700.
  p.X = std::max(wa.Left, std::min(p.X, wa.Right - s.cx));
  p.Y = std::max(wa.Top, std::min(p.Y, wa.Bottom - s.cy));
  return p;
}

TPoint PlaceTracked(TPoint at, TSize s, UINT flags, const RECT* exclude) {
  TRect wa = WorkArea();
  TPoint p = at;
  // The alignment flags first place the menu relative to the point.
  if (flags & TPM_RIGHTALIGN) p.X -= s.cx;
  else if (flags & TPM_CENTERALIGN) p.X -= s.cx / 2;
  if (flags & TPM_BOTTOMALIGN) p.Y -= s.cy;
  else if (flags & TPM_VCENTERALIGN) p.Y -= s.cy / 2;
  // If the menu still overflows the work area, it flips to the other side of the point. For
  // example, at x 900 with width 200 and a right edge of 1000, 1100 > 1000 moves it to x 700.
  if (p.X + s.cx > wa.Right) p.X = at.X - s.cx;
  if (p.Y + s.cy > wa.Bottom) p.Y = at.Y - s.cy;
  p = FitInto(p, s, wa);
  TRect menu = Bounds(p.X, p.Y, s.cx, s.cy);
  // If the placed menu covers the excluded rectangle, it moves below or above it (TPM_VERTICAL),
  // or to its right or left, choosing whichever side has room.
  if (exclude && MenuOverlaps(menu, *exclude)) {
    if (flags & TPM_VERTICAL)
      p.Y = exclude->Bottom + s.cy <= wa.Bottom ? exclude->Bottom : exclude->Top - s.cy;
    else
      p.X = exclude->Right + s.cx <= wa.Right ? exclude->Right : exclude->Left - s.cx;
  }
  return p;
}

TPoint PlaceBelow(const TRect& anchor, TSize s) {
  TRect wa = WorkArea();
  TPoint p{anchor.Left, anchor.Bottom};
  // The pop-up flips above the bar item only when it fits there; otherwise it stays below and is
  // clamped.
  if (p.Y + s.cy > wa.Bottom && anchor.Top - s.cy >= wa.Top) p.Y = anchor.Top - s.cy;
  return FitInto(p, s, wa);
}

TPoint PlaceBeside(const TRect& parent, const TRect& item, TSize s) {
  TRect wa = WorkArea();
  // The sub-menu overlaps its parent by kSubMenuOverlap, and its top border lines up with the
  // item's row. When there is no room on the right it opens on the parent's left, overlapping by
  // the same amount.
  TPoint p{parent.Right - kSubMenuOverlap, item.Top - kSubMenuOverlap};
  if (p.X + s.cx > wa.Right) p.X = parent.Left - s.cx + kSubMenuOverlap;
  return FitInto(p, s, wa);
}

// ------------------------------------------------------------------ the bar's geometry

// The frame border of a window: its client inset without edges and scroll bars.
int FrameBorder(const TWindowRec* w, const TRect& windowRect) {
  // Scroll-bar and client-edge styles are removed so the inset is only the frame. The left inset
  // stands for both sides.
  TRect inner = DefaultClientRect(w->Style & ~(WS_VSCROLL | WS_HSCROLL), w->ExStyle & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE),
                                  windowRect);
  return inner.Left - windowRect.Left;
}

// The bar's screen rectangle: below the caption, inside the frame.
TRect BarArea(const TWindowRec* w) {
  TRect win = WindowScreenRect(w);
  int border = FrameBorder(w, win);
  TRect inner = DefaultClientRect(w->Style & ~(WS_VSCROLL | WS_HSCROLL), w->ExStyle & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE), win);
  // The rectangle spans from the frame's inner left to its inner right and starts where the client
  // area would begin without the bar.
  return {win.Left + border, inner.Top, win.Right - border, inner.Top + MenuBarHeight(w)};
}

HMENU BarMenu(const TWindowRec* w) {
  if (!w || w->IsChildWindow()) return nullptr;
  // For a top-level window the Id slot holds the bar's menu handle, which SetMenu stores there; it
  // counts only if it names a known menu record.
  auto menu = reinterpret_cast<HMENU>(w->Id);
  TMenuRec* m = FindMenuRec(menu);
  return m ? menu : nullptr;
}

std::vector<TRect> BarItems(TWindowRec* w) {
  std::vector<TRect> items;
  TRect area = BarArea(w);
  LayoutBar(BarMenu(w), w->Handle, area.TopLeft(), area.Width(), items);
  return items;
}

// ------------------------------------------------------------------ tracker operations

// The first item highlighted beforehand (HiliteMenuItem), -1 when none is.
int HilitedItem(HMENU menu) {
  TMenuRec* m = FindMenuRec(menu);
  if (!m) return -1;
  for (size_t i = 0; i < m->Items.size(); ++i)
    if ((m->Items[i].State & MF_HILITE) && !m->Items[i].IsSeparator()) return static_cast<int>(i);
  return -1;
}

void TMenuTracker::Repaint(size_t level) {
  if (level >= FLevels.size()) return;
  // A pop-up is repainted at once. The bar level has no window, so the owner's whole non-client
  // frame is redrawn to show the bar's new highlight.
  if (FLevels[level].Wnd) {
    InvalidateRect(FLevels[level].Wnd, nullptr, FALSE);
    UpdateWindow(FLevels[level].Wnd);
  } else if (TWindowRec* w = FindWindowRec(FOwner)) {
    DrawNonClientFrame(w);
  }
}

// The keyboard's (or the program's) choice of item.
void TMenuTracker::Select(size_t level, int index) {
  Light(level, index);
  // Unlike Light, Select also remembers the item as Resting, which PointerOffItems lights again
  // once the pointer leaves the items.
  if (level < FLevels.size()) FLevels[level].Resting = FLevels[level].Selected;
}

// Lights the item (-1: none; a separator is never lit) and tells the owner.
void TMenuTracker::Light(size_t level, int index) {
  if (level >= FLevels.size()) return;
  if (const TMenuItemRec* item = Item(level, index); item && item->IsSeparator()) index = -1;
  // Returning when nothing changed avoids a repaint and a repeated WM_MENUSELECT on every mouse
  // move.
  if (FLevels[level].Selected == index) return;
  FLevels[level].Selected = index;
  Repaint(level);
  if (!Notify()) return;
  TMenuItemRec* item = Item(level, index);
  if (!item) {
    SendMessage(FOwner, WM_MENUSELECT, MAKEWPARAM(0, kNoItem), 0);
    return;
  }
  UINT flags = (item->State & (MF_CHECKED | MF_DEFAULT)) | (item->IsDisabled() ? MF_GRAYED : 0) | MF_HILITE |
               (item->Type & (MF_BITMAP | MF_OWNERDRAW));
  UINT id = item->Id;
  // For an item that opens a sub-menu, the id word carries its position with MF_POPUP, as
  // WM_MENUSELECT expects: the third item sends 2.
  if (item->SubMenu) {
    flags |= MF_POPUP;
    id = static_cast<UINT>(index);
  }
  SendMessage(FOwner, WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(flags)),
              reinterpret_cast<LPARAM>(FLevels[level].Menu));
}

// The pointer is over no item (a line, a border, or off the menus): the deepest pop-up shows
// again the item the keyboard had lit, or none. The items whose sub-menus are open stay lit, and
// so does the bar's item.
void TMenuTracker::PointerOffItems() {
  const size_t deepest = FLevels.size() - 1;
  // The bar level is never relit here, so its item stays lit while the pointer wanders.
  if (!IsBar(deepest)) Light(deepest, FLevels[deepest].Resting);
}

void TMenuTracker::CloseLevelsAbove(size_t level) {
  while (FLevels.size() > level + 1) {
    // The level is copied before it is popped, so its window and menu remain available for
    // DestroyWindow and WM_UNINITMENUPOPUP after the vector shrinks. Levels close deepest first.
    TLevel closing = FLevels.back();
    FLevels.pop_back();
    if (closing.Wnd) DestroyWindow(closing.Wnd);
    if (Notify()) SendMessage(FOwner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(closing.Menu), 0);
  }
  // The remaining level is repainted so the item whose sub-menu closed is drawn as no longer
  // pushed.
  Repaint(level);
}

bool TMenuTracker::OpenPopup(HMENU menu, const TRect& anchor, bool fromBar, int parentIndex, TPoint at, const RECT* exclude) {
  if (!FindMenuRec(menu)) return false;
  // WM_INITMENUPOPUP goes out before layout so the owner can change the items first. The owner may
  // also end the menu or destroy this one, which is why both are checked again afterwards.
  if (Notify()) SendMessage(FOwner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(static_cast<WORD>(parentIndex), 0));
  if (FDone || !FindMenuRec(menu)) return false;
  TPopupLayout layout = LayoutPopup(menu, FOwner);
  // parentIndex −1 marks the pop-up of TrackPopupMenuEx, which is placed at the point. A sub-menu
  // of the bar opens below its item, and one of a pop-up opens beside its parent.
  TPoint p = parentIndex < 0 ? PlaceTracked(at, layout.Size, FFlags, exclude)
             : fromBar       ? PlaceBelow(anchor, layout.Size)
                             : PlaceBeside(FLevels.back().Bounds, anchor, layout.Size);
  RegisterPopupClass();
  TLevel level;
  level.Menu = menu;
  level.Bounds = Bounds(p.X, p.Y, layout.Size.cx, layout.Size.cy);
  level.AccelLeft = layout.AccelLeft;
  // Layout rectangles are offset by the window's position so the level holds screen coordinates.
  for (TRect r : layout.Items) level.Items.push_back(Bounds(r.Left + p.X, r.Top + p.Y, r.Width(), r.Height()));
  level.Wnd = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, POPUPMENU_CLASS, "", WS_POPUP, p.X, p.Y,
                             layout.Size.cx, layout.Size.cy, FOwner, nullptr, nullptr, nullptr);
  if (!level.Wnd) return false;
  FLevels.push_back(level);
  // The new level starts on the item the program lit beforehand with HiliteMenuItem, or on none.
  Select(FLevels.size() - 1, HilitedItem(menu));
  ShowWindow(level.Wnd, SW_SHOWNOACTIVATE);
  UpdateWindow(level.Wnd);
  return true;
}

bool TMenuTracker::OpenSubMenuOf(size_t level, bool selectFirst) {
  TMenuItemRec* item = Item(level, FLevels[level].Selected);
  // Only the lit item, and only an enabled one with a sub-menu, opens anything. A false return
  // lets callers treat the item as a leaf.
  if (!item || !item->SubMenu || item->IsDisabled()) return false;
  // Deeper levels are closed first so only one chain of sub-menus is ever open.
  CloseLevelsAbove(level);
  TRect anchor = FLevels[level].Items[static_cast<size_t>(FLevels[level].Selected)];
  if (!OpenPopup(item->SubMenu, anchor, IsBar(level), FLevels[level].Selected, {}, nullptr)) return false;
  if (IsBar(level)) Repaint(level);
  // The keyboard opens a sub-menu with its first selectable item lit; the mouse opens it with
  // none.
  if (selectFirst) Select(FLevels.size() - 1, Step(FLevels.size() - 1, -1, 1));
  return true;
}

int TMenuTracker::Step(size_t level, int from, int delta) const {
  TMenuRec* m = FindMenuRec(FLevels[level].Menu);
  if (!m || m->Items.empty()) return -1;
  int n = static_cast<int>(m->Items.size());
  int i = from;
  for (int tries = 0; tries < n; ++tries) {
    // From −1, the first try takes the first or last item; after that the index wraps. With 4
    // items, from 3 and +1 gives 0, and ((0 − 1) % 4 + 4) % 4 = 3 going back. A menu of only
    // separators gives −1.
    i = from < 0 && tries == 0 ? (delta > 0 ? 0 : n - 1) : ((i + delta) % n + n) % n;
    if (!m->Items[static_cast<size_t>(i)].IsSeparator()) return i;
  }
  return -1;
}

void TMenuTracker::Choose(size_t level, int index) {
  TMenuItemRec* item = Item(level, index);
  // Disabled items, separators and items with sub-menus are ignored, and the menu stays open.
  if (!item || item->IsSeparator() || item->IsDisabled() || item->SubMenu) return;
  FCommand = item->Id;
  FChosen = true;
  FDone = true;
}

// Enter on an item, or its letter: opens its sub-menu or chooses it.
void TMenuTracker::Activate(size_t level, int index) {
  Select(level, index);
  TMenuItemRec* item = Item(level, index);
  if (!item) return;
  if (item->SubMenu)
    OpenSubMenuOf(level, true);
  else
    Choose(level, index);
}

void TMenuTracker::MoveOnBar(int delta) {
  // If a pop-up was open under the old bar item, the new item's pop-up opens too, with its first
  // item lit.
  bool wasOpen = FLevels.size() > 1;
  CloseLevelsAbove(0);
  Select(0, Step(0, FLevels[0].Selected, delta));
  if (wasOpen) OpenSubMenuOf(0, true);
}

// ------------------------------------------------------------------ keyboard

void TMenuTracker::HandleKey(const MSG& m) {
  size_t deepest = FLevels.size() - 1;
  bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
  if (!down) {
    // Alt or F10 pressed and released within the menu leaves it; the release of the Alt that
    // entered it (Alt+letter) does not.
    if ((m.wParam == VK_MENU || m.wParam == VK_F10) && FLeaveKeyDown) FDone = true;
    return;
  }
  // Keys act on the deepest level only.
  TLevel& level = FLevels[deepest];
  switch (m.wParam) {
    case VK_UP:
    case VK_DOWN:
      if (IsBar(deepest))
        OpenSubMenuOf(0, true);
      else
        Select(deepest, Step(deepest, level.Selected, m.wParam == VK_DOWN ? 1 : -1));
      return;
    case VK_HOME:
    case VK_END:
      if (!IsBar(deepest)) Select(deepest, Step(deepest, -1, m.wParam == VK_HOME ? 1 : -1));
      return;
    case VK_LEFT:
      // Left closes the deepest pop-up back to its parent pop-up. When the parent is the bar it
      // moves along the bar instead. A tracked pop-up with no parent ignores it.
      if (deepest > 0 && !IsBar(deepest - 1))
        CloseLevelsAbove(deepest - 1);
      else if (FBarMode)
        MoveOnBar(-1);
      return;
    case VK_RIGHT:
      // Right opens the lit item's sub-menu when it has one, and otherwise moves along the bar in
      // bar mode.
      if (!IsBar(deepest) && OpenSubMenuOf(deepest, true)) return;
      if (FBarMode) MoveOnBar(1);
      return;
    case VK_RETURN:
      if (level.Selected >= 0) Activate(deepest, level.Selected);
      return;
    case VK_ESCAPE:
      // Escape closes one level at a time; with a pop-up open under the bar, it returns to the bar
      // with its item still lit.
      if (deepest == 0)
        FDone = true;
      else
        CloseLevelsAbove(deepest - 1);
      return;
    case VK_MENU:
    case VK_F10:
      // A key held since before the menu opened (the F10 of Shift+F10 repeating) does not leave it.
      if (!(m.lParam & KF_REPEAT_BIT)) FLeaveKeyDown = true;
      return;
    // TranslateMessage turns other keys into WM_CHAR or WM_SYSCHAR messages, which come back
    // through the loop to HandleChar.
    default: TranslateMessage(&m); return;
  }
}

void TMenuTracker::HandleChar(BYTE ch) {
  size_t deepest = FLevels.size() - 1;
  TMenuRec* m = FindMenuRec(FLevels[deepest].Menu);
  // Control characters below space never match a mnemonic.
  if (!m || ch < ' ') return;
  // The letter is compared in upper case with each item's mnemonic, so 'f' and 'F' both match
  // "&File".
  char key = AnsiUpperCase(String(1, static_cast<char>(ch)))[0];
  std::vector<int> matches;
  for (size_t i = 0; i < m->Items.size(); ++i)
    if (MnemonicOf(m->Items[i].Text) == key) matches.push_back(static_cast<int>(i));
  if (matches.size() == 1) return Activate(deepest, matches.front());
  if (matches.size() > 1) {
    // When several items share the letter, each press lights the next match after the lit item and
    // wraps to the first. With matches {1, 4}: from 1 it lights 4, from 4 it lights 1, and from −1
    // it lights 1.
    auto next = std::upper_bound(matches.begin(), matches.end(), FLevels[deepest].Selected);
    return Select(deepest, next == matches.end() ? matches.front() : *next);
  }
  // With no match, the owner is asked through WM_MENUCHAR. The answer's high word says what to do
  // and the low word names the item; any other answer beeps.
  LRESULT answer = SendMessage(FOwner, WM_MENUCHAR, MAKEWPARAM(ch, IsBar(deepest) ? 0 : MF_POPUP),
                               reinterpret_cast<LPARAM>(m->Handle));
  int index = LOWORD(static_cast<uintptr_t>(answer));
  switch (HIWORD(static_cast<uintptr_t>(answer))) {
    case MNC_EXECUTE: return Activate(deepest, index);
    case MNC_SELECT: return Select(deepest, index);
    case MNC_CLOSE: FDone = true; return;
    default: MessageBeep(0); return;
  }
}

// ------------------------------------------------------------------ mouse

bool TMenuTracker::HitTest(TPoint screen, size_t& level, int& index) const {
  // Levels are searched deepest first because pop-ups lie on top of their parents. The bar has no
  // window, so it is hit only on its items.
  for (size_t l = FLevels.size(); l-- > 0;) {
    const TLevel& lv = FLevels[l];
    bool inside = lv.Wnd ? lv.Bounds.Contains(screen) : false;
    for (size_t i = 0; i < lv.Items.size(); ++i)
      if (lv.Items[i].Contains(screen)) {
        level = l;
        index = static_cast<int>(i);
        return true;
      }
    // Inside a pop-up but not on any item (its border), the hit reports index −1 for that level.
    if (inside) {
      level = l;
      index = -1;
      return true;
    }
  }
  return false;
}

bool IsButtonDownMsg(UINT m) {
  return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN || m == WM_LBUTTONDBLCLK ||
         m == WM_RBUTTONDBLCLK || m == WM_MBUTTONDBLCLK || m == WM_NCLBUTTONDOWN || m == WM_NCRBUTTONDOWN ||
         m == WM_NCMBUTTONDOWN || m == WM_NCLBUTTONDBLCLK || m == WM_NCRBUTTONDBLCLK;
}

bool IsButtonUpMsg(UINT m) {
  return m == WM_LBUTTONUP || m == WM_RBUTTONUP || m == WM_MBUTTONUP || m == WM_NCLBUTTONUP || m == WM_NCRBUTTONUP ||
         m == WM_NCMBUTTONUP;
}

void TMenuTracker::HandleMouse(const MSG& m) {
  size_t level = 0;
  int index = -1;
  bool hit = HitTest(m.pt, level, index);
  // Moving over a separator, a border or off the menus is handled as leaving the items.
  if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
    const TMenuItemRec* item = hit ? Item(level, index) : nullptr;
    if (!item || item->IsSeparator()) {
      // Back on a line of a pop-up, the pointer has left the sub-menu an item of it opened.
      if (item && !IsBar(level)) CloseLevelsAbove(level);
      return PointerOffItems();
    }
    if (IsBar(level)) {
      // Moving over a bar item changes the bar's selection. If a pop-up was open, the new item's
      // pop-up opens as well, with no item lit.
      if (index == FLevels[0].Selected) return;
      bool open = FLevels.size() > 1;
      CloseLevelsAbove(0);
      Select(0, index);
      if (open) OpenSubMenuOf(0, false);
      return;
    }
    FMouseUsed = true;
    // Staying over the item whose sub-menu is already open does nothing, so the sub-menu is not
    // closed and reopened on each move.
    if (FLevels[level].Selected == index && FLevels.size() > level + 1) return;
    CloseLevelsAbove(level);
    Light(level, index);
    OpenSubMenuOf(level, false);
    return;
  }
  if (IsButtonDownMsg(m.message)) {
    // A press outside every menu ends the session without a command.
    if (!hit) {
      FDone = true;
      return;
    }
    if (IsBar(level) && index >= 0) {
      // Pressing the bar item whose pop-up is open closes the whole menu, so a second click on it
      // works as a toggle.
      if (FLevels[0].Selected == index && FLevels.size() > 1) {
        FDone = true;
        return;
      }
      CloseLevelsAbove(0);
      Select(0, index);
      // A bar item without a sub-menu is marked as mouse-used so that the release over it chooses
      // it.
      if (!OpenSubMenuOf(0, false)) FMouseUsed = true;
      return;
    }
    FMouseUsed = true;
    if (index >= 0 && FLevels[level].Selected != index) {
      CloseLevelsAbove(level);
      Light(level, index);
      OpenSubMenuOf(level, false);
    }
    return;
  }
  if (IsButtonUpMsg(m.message)) {
    bool rightButton = m.message == WM_RBUTTONUP || m.message == WM_NCRBUTTONUP;
    // A release chooses an item only over an item and after the mouse has taken part.
    if (!hit || index < 0 || !FMouseUsed) return;
    // The right button chooses only on the bar, or when TPM_RIGHTBUTTON was given.
    if (rightButton && !FBarMode && !(FFlags & TPM_RIGHTBUTTON)) return;
    Choose(level, index);
  }
}

// ------------------------------------------------------------------ the loop

bool IsMouseMsg(UINT m) {
  // This covers client mouse messages and the non-client ones from WM_NCMOUSEMOVE to
  // WM_NCMBUTTONDBLCLK.
  return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
}

void TMenuTracker::HandleMessage(MSG& m) {
  if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN || m.message == WM_KEYUP || m.message == WM_SYSKEYUP)
    HandleKey(m);
  else if (m.message == WM_CHAR || m.message == WM_SYSCHAR)
    HandleChar(static_cast<BYTE>(m.wParam));
  else if (IsMouseMsg(m.message))
    HandleMouse(m);
  else
    DispatchMessage(&m);
}

void TMenuTracker::Loop() {
  while (!FDone) {
    MSG m;
    // The loop waits instead of spinning when the queue is empty, so a flag such as EndMenu's
    // needs a message to be noticed.
    if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      WaitMessage();
      continue;
    }
    if (m.message == WM_QUIT) {
      // WM_QUIT is posted again so the application's own loop still receives it after the menu
      // closes.
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    HandleMessage(m);
    // After every message the session ends if the owner was destroyed or another window took the
    // capture.
    bool ownerGone = !IsWindow(FOwner);
    bool captureLost = GetCapture() != FCaptureWnd;
    if (ownerGone || captureLost) break;
  }
}

void TMenuTracker::Finish() {
  // Pop-ups close deepest first. The level-0 pop-up is destroyed separately because
  // CloseLevelsAbove(0) keeps it, and the bar level has no window.
  if (!FLevels.empty()) CloseLevelsAbove(0);
  if (!FLevels.empty() && FLevels[0].Wnd) {
    DestroyWindow(FLevels[0].Wnd);
    if (Notify() && IsWindow(FOwner)) SendMessage(FOwner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(FLevels[0].Menu), 0);
  }
  FLevels.clear();
  // The capture is released only if it is still ours.
  if (GetCapture() == FCaptureWnd && FCaptureWnd) ReleaseCapture();
  if (!IsWindow(FOwner)) return;
  if (TWindowRec* w = FindWindowRec(FOwner)) DrawNonClientFrame(w);
  if (Notify()) SendMessage(FOwner, WM_MENUSELECT, MAKEWPARAM(0, kNoItem), 0);
  SendMessage(FOwner, WM_EXITMENULOOP, FBarMode ? FALSE : TRUE, 0);
  // WM_EXITMENULOOP comes before the command. The command is posted, so the owner handles it after
  // the menu has fully closed; with TPM_RETURNCMD it is returned instead.
  if (FChosen && !(FFlags & TPM_RETURNCMD)) PostMessage(FOwner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(FCommand), 0), 0);
}

void TMenuTracker::EnterBar(HMENU bar) {
  TLevel level;
  level.Menu = bar;
  // The bar level has no window; its items are the bar's screen rectangles, laid out as
  // PaintMenuBar draws them.
  level.Items = BarItems(FindWindowRec(FOwner));
  FLevels.push_back(level);
}

// Runs the menu; the chosen command id or 0.
UINT TMenuTracker::Run(HMENU menu, TPoint at, const RECT* exclude, int openBarItem, char barMnemonic) {
  // The guard runs Finish and takes this session off the stack on every exit, including the early
  // return when the first pop-up cannot open.
  struct TGuard {
    TMenuTracker* T;
    explicit TGuard(TMenuTracker* t) : T(t) { Trackers().push_back(t); }
    ~TGuard() {
      T->Finish();
      Trackers().erase(std::find(Trackers().begin(), Trackers().end(), T));
    }
  } guard(this);
  SendMessage(FOwner, WM_ENTERMENULOOP, FBarMode ? FALSE : TRUE, 0);
  if (Notify()) SendMessage(FOwner, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  if (FBarMode) {
    EnterBar(menu);
    FCaptureWnd = FOwner;
    SetCapture(FOwner);
    // A letter from Alt+letter goes straight to HandleChar. Clicking a bar item opens that item.
    // Alt alone lights the first selectable item with nothing open.
    if (barMnemonic) {
      HandleChar(static_cast<BYTE>(barMnemonic));
      if (FLevels.size() == 1 && FLevels[0].Selected < 0) FDone = true;  // no item has the letter
    } else if (openBarItem >= 0) {
      Select(0, openBarItem);
      if (!OpenSubMenuOf(0, false)) FMouseUsed = true;
    } else {
      Select(0, Step(0, -1, 1));
    }
  } else {
    // A tracked pop-up counts as shown only once its window exists; the capture goes to that
    // window.
    if (!OpenPopup(menu, {}, false, -1, at, exclude)) return 0;
    FShown = true;
    FCaptureWnd = FLevels[0].Wnd;
    SetCapture(FCaptureWnd);
  }
  if (!FDone && !FLevels.empty()) Loop();
  return FChosen ? FCommand : 0;
}

void StartBarTracking(TWindowRec* w, int openItem, char mnemonic) {
  HMENU bar = BarMenu(w);
  // Nothing happens without a bar, with an empty bar, or while another session runs. Otherwise the
  // session runs to its end before this returns.
  if (!bar || GetMenuItemCount(bar) <= 0 || ActiveTracker()) return;
  TMenuTracker tracker(w->Handle, 0, true);
  tracker.Run(bar, {}, nullptr, openItem, mnemonic);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The bar in the default window procedure

int MenuBarHeight(const TWindowRec* w) {
  HMENU bar = BarMenu(w);
  if (!bar) return 0;
  // The bar is laid out at the origin within the window's width less both frame borders. At least
  // 1 keeps the width positive for a tiny window.
  int width = std::max(1, w->Rect.Width() - 2 * FrameBorder(w, w->Rect));
  std::vector<TRect> items;
  return LayoutBar(bar, w->Handle, {0, 0}, width, items);
}

int PaintMenuBar(TWindowRec* w, const TRegionData& clip, const TRect& inside) {
  HMENU bar = BarMenu(w);
  TWindowRec* top = TopLevelOf(w);
  // The bar is drawn onto its top-level window's surface; without one nothing is drawn and the
  // height is 0.
  if (!bar || !top->Surface) return 0;
  std::vector<TRect> items;
  int height = LayoutBar(bar, w->Handle, inside.TopLeft(), inside.Width(), items);
  HDC dc = CreateSurfaceDC(top->Surface, {0, 0}, clip);
  if (!dc) return height;
  RECT area{inside.Left, inside.Top, inside.Right, inside.Top + height};
  // The whole bar is filled first, so space after the last item on each row also takes the menu
  // colour.
  FillRect(dc, &area, GetSysColorBrush(COLOR_MENU));
  TMenuRec* m = FindMenuRec(bar);
  TMenuTracker* t = ActiveTracker();
  bool tracked = t && t->BarMode() && t->Owner() == w->Handle && !t->Levels().empty();
  for (size_t i = 0; i < items.size(); ++i) {
    TItemLook look;
    look.Bar = true;
    // An item is lit when the running bar session lights it, or when HiliteMenuItem set MF_HILITE
    // on it.
    look.Selected = (tracked && t->Levels()[0].Selected == static_cast<int>(i)) || (m->Items[i].State & MF_HILITE);
    look.Pushed = look.Selected && t->Levels().size() > 1;
    DrawMenuItem(dc, w->Handle, bar, m->Items[i], items[i], look);
  }
  DeleteSurfaceDC(dc);
  return height;
}

bool MenuBarDefProc(TWindowRec* w, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  HWND root = TopLevelOf(w)->Handle;
  switch (msg) {
    case WM_NCCALCSIZE: {
      int height = MenuBarHeight(w);
      if (!height || !lParam) return false;
      auto* r = reinterpret_cast<RECT*>(lParam);
      *r = DefaultClientRect(w->Style, w->ExStyle, *r);
      // The default client area is shrunk from the top by the bar's height, never past its bottom:
      // top 30, bottom 200 and a 20-pixel bar give top 50.
      r->Top = std::min(r->Top + height, r->Bottom);
      result = 0;
      return true;
    }
    case WM_NCHITTEST: {
      if (!BarMenu(w)) return false;
      TPoint p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (!BarArea(w).Contains(p)) return false;
      // Any point in the bar area counts, including empty space after the items.
      result = HTMENU;
      return true;
    }
    case WM_NCLBUTTONDOWN: {
      if (wParam != HTMENU) return false;
      TPoint p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      std::vector<TRect> items = BarItems(w);
      // At most one item contains the point. A click on empty bar space is still answered, so it
      // opens nothing.
      for (size_t i = 0; i < items.size(); ++i)
        if (items[i].Contains(p)) StartBarTracking(w, static_cast<int>(i), 0);
      result = 0;
      return true;
    }
    case WM_SYSKEYUP:
      // Alt or F10 alone enters the bar; F10 that went down with Shift asked for a context menu,
      // whether Shift was let go before it or after.
      if (wParam != VK_MENU && !(wParam == VK_F10 && !F10AsksForContextMenu())) return false;
      // SC_KEYMENU with lParam 0 enters the bar with its first item lit.
      SendMessage(root, WM_SYSCOMMAND, SC_KEYMENU, 0);
      result = 0;
      return true;
    case WM_SYSCHAR:
      // Alt+Space belongs to the window menu, which our windows do not have.
      if (wParam <= ' ' || !(lParam & KF_ALTDOWN_BIT)) return false;
      // The character travels in lParam and becomes the mnemonic StartBarTracking looks up.
      SendMessage(root, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
      result = 0;
      return true;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) != SC_KEYMENU) return false;
      // Without a bar, a letter beeps, and Alt alone does nothing.
      if (BarMenu(w))
        StartBarTracking(w, -1, static_cast<char>(lParam));
      else if (lParam)
        MessageBeep(0);
      result = 0;
      return true;
    case WM_NCDESTROY:
      // The bar's menu is destroyed with the window, and false lets default handling go on.
      if (HMENU bar = BarMenu(w)) DestroyMenu(bar);
      return false;
    default: return false;
  }
}

// ---------------------------------------------------------------------------------------------
// Bars and pop-ups

BOOL SetMenu(HWND wnd, HMENU menu) {
  TWindowRec* w = FindWindowRec(wnd);
  // Child windows cannot have a bar; a null menu removes the bar.
  if (!w || w->IsChildWindow() || (menu && !FindMenuRec(menu))) return FALSE;
  w->Id = reinterpret_cast<LONG_PTR>(menu);
  // SWP_FRAMECHANGED makes WM_NCCALCSIZE run again, so the client area grows or shrinks to fit the
  // bar.
  SetWindowPos(wnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

HMENU GetMenu(HWND wnd) {
  TWindowRec* w = FindWindowRec(wnd);
  if (!w) return nullptr;
  // A child window's Id is returned as it stands; a top-level window's counts only if it names a
  // known menu.
  return w->IsChildWindow() ? reinterpret_cast<HMENU>(w->Id) : BarMenu(w);
}

BOOL DrawMenuBar(HWND wnd) {
  TWindowRec* w = FindWindowRec(wnd);
  if (!w || !BarMenu(w)) return FALSE;
  // A frame change recomputes the client area in case the bar's row count changed, and the frame
  // is then redrawn.
  SetWindowPos(wnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  if ((w = FindWindowRec(wnd))) DrawNonClientFrame(w);
  return TRUE;
}

int GetMenuBarHeight(HWND wnd) {
  TWindowRec* w = FindWindowRec(wnd);
  return w ? MenuBarHeight(w) : 0;
}

BOOL GetMenuItemRect(HWND wnd, HMENU menu, UINT pos, LPRECT rect) {
  if (!rect) return FALSE;
  // With a window, positions refer to its bar. Without one, they refer to open pop-ups of any
  // session whose menu matches. Both give screen coordinates.
  if (wnd) {
    TWindowRec* w = FindWindowRec(wnd);
    if (!w || BarMenu(w) != menu) return FALSE;
    std::vector<TRect> items = BarItems(w);
    if (pos >= items.size()) return FALSE;
    *rect = items[pos];
    return TRUE;
  }
  for (TMenuTracker* t : Trackers())
    for (const TLevel& l : t->Levels())
      if (l.Menu == menu && l.Wnd && pos < l.Items.size()) {
        *rect = l.Items[pos];
        return TRUE;
      }
  return FALSE;
}

int MenuItemFromPoint(HWND wnd, HMENU menu, POINT screen) {
  TMenuRec* m = FindMenuRec(menu);
  if (!m) return -1;
  // Each position's rectangle is tried in turn, and the first that contains the point wins; −1
  // means none does.
  for (UINT i = 0; i < m->Items.size(); ++i) {
    RECT r;
    if (GetMenuItemRect(wnd, menu, i, &r) && r.Contains(screen)) return static_cast<int>(i);
  }
  return -1;
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params) {
  if (!FindMenuRec(menu) || !IsWindow(owner)) return FALSE;
  // A second session starts only with TPM_RECURSE.
  if (ActiveTracker() && !(flags & TPM_RECURSE)) return FALSE;
  TMenuTracker tracker(owner, flags, false);
  // The exclusion rectangle is used only when cbSize says the structure holds it.
  const RECT* exclude = params && params->cbSize >= sizeof(TPMPARAMS) ? &params->rcExclude : nullptr;
  UINT command = tracker.Run(menu, {x, y}, exclude, -1, 0);
  // With TPM_RETURNCMD the chosen id is returned, 0 when nothing was chosen; otherwise the result
  // says whether the pop-up appeared.
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(command);
  return tracker.Shown() ? TRUE : FALSE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  // The reserved argument and the rectangle are ignored.
  return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

BOOL EndMenu() {
  TMenuTracker* t = ActiveTracker();
  if (!t) return FALSE;
  // Only the flag is set here; the loop ends the next time it runs, which the posted message
  // ensures even while it waits.
  t->Cancel();
  PostMessage(t->Owner(), WM_NULL, 0, 0);  // wakes the menu's loop
  return TRUE;
}

HWND GetMenuOwner() {
  // The owner of the innermost running session, or null when no menu runs.
  TMenuTracker* t = ActiveTracker();
  return t ? t->Owner() : nullptr;
}
