// Menu operations, their registry with the shared image list, and the standard menu made of them.
#include <algorithm>

#include "core/qvClasses.h"
#include "grid/qvGridPopupMenu.h"
#include "grid/qvGridTableView.h"
#include "platform/forms/ImgList.h"
#include "platform/os/GdiScopes.h"
#include "platform/rtl/Scopes.h"

QJ_IMPLEMENT_CLASS(TqvGridPopupMenuOperation)
QJ_IMPLEMENT_CLASS(TqvGridTablePopupMenuOperation)
QJ_IMPLEMENT_CLASS(TStdGridPopupMenu)
QJ_IMPLEMENT_CLASS(TqvGridStdHeaderMenu)
QJ_IMPLEMENT_CLASS(TqvGridStdFooterMenu)

namespace {

struct TMenuOperationRegistry {
  std::vector<TqvGridPopupMenuOperationEntry> Entries;
  TOwned<TImageList> Images;
};

// Never destroyed: the image list must outlive every menu, also those freed at exit.
TMenuOperationRegistry& MenuOperationRegistry() {
  // A function-local static, so the registry is made on the first call from any accessor or
  // registration, and the language runs that initialisation only once.
  static TMenuOperationRegistry* const registry = new TMenuOperationRegistry;
  return *registry;
}

void EnsureStandardMenuOperations() {
  // The comma expression makes the GetBuiltInMenus call the initialiser of a bool, so it runs on
  // the first call from GetEntries or GetImages and never again once it has returned.
  static const bool registered = (GetBuiltInMenus(), true);
  (void)registered;
}

// The item's pieces, left to right (mirrored for right-to-left menus).
// The glyph box and the gaps the platform's item measure leaves (image, 8, text, 8).
constexpr Integer kMenuGlyphBoxWidth = 20;
// The text starts 4 pixels after the 20-pixel glyph box. For an item rect of 0..200 the text runs
// from 24 to 194, because it ends kMenuRightIndent (6) before the right edge.
constexpr Integer kMenuTextIndent = 4;
constexpr Integer kMenuRightIndent = 6;
// The shortcut text ends this far inside the text's end (194 - 12 = 182 in the example above),
// leaving room for a sub-menu arrow.
constexpr Integer kMenuShortCutIndent = 12;
// Half the arrow's height and also its depth: the arrow is 8 pixels tall and 4 pixels deep.
constexpr Integer kMenuArrowSize = 4;

// Reflects ARect about the centre of ABounds, keeping the vertical extent. With bounds 0..200, a
// glyph box at 0..20 becomes 180..200.
TRect MirroredIn(const TRect& ABounds, const TRect& ARect) {
  return Rect(ABounds.Left + ABounds.Right - ARect.Right, ARect.Top, ABounds.Left + ABounds.Right - ARect.Left,
              ARect.Bottom);
}

void DrawMenuSeparator(TCanvas* ACanvas, const TRect& ARect) {
  // A 2-pixel band centred vertically and inset 1 pixel at each side. In an item 10 pixels high at
  // Top 0 it spans 4..6, and the etched edge is drawn along its top.
  RECT line{ARect.Left + 1, ARect.Top + ARect.Height() / 2 - 1, ARect.Right - 1, ARect.Top + ARect.Height() / 2 + 1};
  DrawEdge(ACanvas->GetHandle(), &line, EDGE_ETCHED, BF_TOP);
}

// A check mark drawn in the text colour, for checked items without an image.
void DrawMenuCheckMark(TCanvas* ACanvas, const TRect& ABox, TColor AColor) {
  ACanvas->GetPen()->SetColor(AColor);
  // Centres a 7 x 7 tick and shifts it 2 pixels down. In a 20 x 20 box at the origin, x = 6 and y
  // = 8.
  const Integer x = ABox.Left + (ABox.Width() - 7) / 2, y = ABox.Top + (ABox.Height() - 7) / 2 + 2;
  // Three strokes one pixel apart thicken the tick. Each stroke goes down 2 pixels to the valley,
  // then up 5 pixels to the right, e.g. (6,8)→(8,10)→(13,5).
  for (Integer i = 0; i < 3; ++i) {
    ACanvas->MoveTo(x, y + i);
    ACanvas->LineTo(x + 2, y + 2 + i);
    ACanvas->LineTo(x + 7, y - 3 + i);
  }
}

// The image of a checked item sits on a raised background framed by an edge: button face when
// selected, else the button face and button highlight halftone.
void DrawCheckedImageBackground(TCanvas* ACanvas, const TRect& ABox, bool ASelected) {
  if (ASelected) {
    ACanvas->GetBrush()->SetColor(clBtnFace);
    ACanvas->FillRect(ABox);
  } else {
    // An 8 x 8 checkerboard of the two colours, laid as a brush pattern to get the halftone.
    TBitmap pattern;
    pattern.SetSize(8, 8);
    for (Integer y = 0; y < 8; ++y)
      for (Integer x = 0; x < 8; ++x) pattern.GetCanvas()->SetPixel(x, y, (x + y) % 2 ? clBtnHighlight : clBtnFace);
    ACanvas->GetBrush()->SetBitmap(&pattern);
    ACanvas->FillRect(ABox);
    // The brush drops the local pattern before the bitmap goes out of scope.
    ACanvas->GetBrush()->SetBitmap(nullptr);
  }
  RECT frame{ABox.Left, ABox.Top, ABox.Right, ABox.Bottom};
  DrawEdge(ACanvas->GetHandle(), &frame, BDR_SUNKENOUTER, BF_RECT);
}

// The arrow of an item that opens a sub-menu, pointing away from the menu.
void DrawSubMenuArrow(TCanvas* ACanvas, const TRect& AItemRect, TColor AColor, bool AMirrored) {
  const Integer cy = AItemRect.Top + AItemRect.Height() / 2;
  // The tip sits 6 pixels inside the far edge and the base 4 pixels further in. For an item whose
  // Right is 200 the points are (190,cy-4), (194,cy) and (190,cy+4).
  const Integer tip = AMirrored ? AItemRect.Left + kMenuRightIndent : AItemRect.Right - kMenuRightIndent;
  const Integer base = AMirrored ? tip + kMenuArrowSize : tip - kMenuArrowSize;
  ACanvas->GetPen()->SetColor(AColor);
  ACanvas->GetBrush()->SetColor(AColor);
  ACanvas->Polygon({Point(base, cy - kMenuArrowSize), Point(tip, cy), Point(base, cy + kMenuArrowSize)});
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Operations

String TqvGridPopupMenuOperation::GetCaption() { return GetLocalizedResourceString(FCaption); }

TqvGridPopupMenu* TqvGridPopupMenuOperation::GetGridPopupMenu() const {
  // Items are created with the standard menu's owner as their owner (NewOwnerDrawnItem). The
  // operation therefore reaches the grid's popup menu component through that owner.
  return FMenuItem ? As<TqvGridPopupMenu>(FMenuItem->GetOwner()) : nullptr;
}

void TqvGridPopupMenuOperation::Run(TMenuItem* AItem) {
  TqvGridPopupMenuParams params;
  // A copy, so that OnMenuItemClick can replace or clear the handler for this run without changing
  // FHandler.
  TqvGridPopupMenuItemHandler handler = FHandler;
  bool handled = true;
  // OnMenuItemClick or the handler may destroy the item, and with it the menu that owns this
  // operation. The token lets the code skip touching the operation afterwards.
  auto itemAlive = FMenuItem->AliveToken();
  FParams = &params;
  // Runs even when the event or handler throws, so FParams never points at the finished local list
  // while the item is alive.
  TFinally done([&] {
    if (itemAlive) FParams = nullptr;
  });
  TqvGridPopupMenu* menu = GetGridPopupMenu();
  if (menu && menu->OnMenuItemClick) menu->OnMenuItemClick(AItem, menu->GetHitTest(), handler, &params, handled);
  // The event cancels the run by setting handled to false.
  if (handled && handler && itemAlive) handler(AItem);
}

TqvCustomGridView* TqvGridTablePopupMenuOperation::GetGridView() const {
  TqvGridPopupMenu* menu = GetGridPopupMenu();
  return menu ? menu->GetPopupHitView() : nullptr;
}

TqvGridTableView* TqvGridTablePopupMenuOperation::GetTableView() const { return As<TqvGridTableView>(GetGridView()); }

TqvGridViewHitType TqvGridTablePopupMenuOperation::GetHitType() const {
  TqvGridPopupMenu* menu = GetGridPopupMenu();
  return menu ? menu->GetHitType() : gvhtUnknown;
}

TqvGridColumn* TqvGridTablePopupMenuOperation::GetColumn() const {
  TqvGridPopupMenu* menu = GetGridPopupMenu();
  // GetColumn gives nullptr when there is no popup hit test, when the hit test is not a column hit
  // test, or when its column is not a TqvGridColumn.
  auto* hitTest = menu ? As<TqvCustomGridColumnHitTest>(menu->GetHitTest()) : nullptr;
  return hitTest ? As<TqvGridColumn>(hitTest->GetColumn()) : nullptr;
}

TqvGridOperationHelper* TqvGridTablePopupMenuOperation::GetOperationHelper() const {
  TqvGridPopupMenu* menu = GetGridPopupMenu();
  return menu ? menu->GetOperationHelper() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Registry

void TqvGridPopupMenuOperations::RegisterOperation(TqvGridPopupMenuOperationClass AClass, const char* ABitmapResourceName) {
  if (!AClass) return;
  TMenuOperationRegistry& registry = MenuOperationRegistry();
  Integer imageIndex = -1;
  if (ABitmapResourceName) {
    TBitmap image;
    image.LoadFromResourceName(nullptr, ABitmapResourceName);
    if (!image.GetEmpty()) {
      // The first non-empty image decides the list's width and height for every later image.
      if (!registry.Images) registry.Images.reset(New<TImageList>(nullptr, image.GetWidth(), image.GetHeight()));
      registry.Images->AddMasked(&image, clDefault);
      // The new image is the last in the list; for example, the third image added gets index 2.
      imageIndex = registry.Images->GetCount() - 1;
    }
  }
  // An operation without an image is still appended, with -1, so the entries keep registration
  // order.
  registry.Entries.push_back({AClass, imageIndex});
}

const std::vector<TqvGridPopupMenuOperationEntry>& TqvGridPopupMenuOperations::GetEntries() {
  EnsureStandardMenuOperations();
  return MenuOperationRegistry().Entries;
}

TCustomImageList* TqvGridPopupMenuOperations::GetImages() {
  EnsureStandardMenuOperations();
  return MenuOperationRegistry().Images.get();
}

// ---------------------------------------------------------------------------------------------
// The standard menu

TStdGridPopupMenu::TStdGridPopupMenu(TComponent* AOwner) : TPopupMenu(AOwner) {}

// Frees the operations before the items whose Tag and OnClick point at them.
TStdGridPopupMenu::~TStdGridPopupMenu() { FreeItems(); }

void TStdGridPopupMenu::AfterConstruction() {
  inherited::AfterConstruction();
  // The images are set before the items are made, so the entries' image indexes refer to this
  // shared list. The list can be nullptr when no image was registered.
  SetImages(TqvGridPopupMenuOperations::GetImages());
  CreateItems();
}

void TStdGridPopupMenu::FreeItems() {
  FOperations.clear();
  GetItems()->Clear();
}

// A linear search of the operations this menu made; items of other menus give nullptr.
TqvGridPopupMenuOperation* TStdGridPopupMenu::GetItemOperation(TMenuItem* AItem) const {
  for (const auto& operation : FOperations)
    if (operation->GetMenuItem() == AItem) return operation.get();
  return nullptr;
}

TMenuItem* TStdGridPopupMenu::FindParentItem(TMenuItem* AItems, TqvGridPopupMenuOperationClass AClass) const {
  for (Integer i = 0; i < AItems->GetCount(); ++i) {
    TMenuItem* item = AItems->GetItem(i);
    // Separators and items without an operation are skipped together with their sub-items.
    TqvGridPopupMenuOperation* operation = item->IsLine() ? nullptr : GetItemOperation(item);
    if (!operation) continue;
    // Matches an operation of AClass or a descendant. The parent therefore has to be registered,
    // and so created, before its children, or the child lands at the top level.
    if (operation->InheritsFrom(AClass)) return item;
    if (TMenuItem* found = FindParentItem(item, AClass)) return found;
  }
  return nullptr;
}

TMenuItem* TStdGridPopupMenu::NewOwnerDrawnItem() {
  auto* item = New<TMenuItem>(GetOwner());
  item->OnAdvancedDrawItem = [this](TObject* ASender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState AState) {
    AdvancedDrawItem(ASender, ACanvas, ARect, AState);
  };
  return item;
}

void TStdGridPopupMenu::CreateItems() {
  for (const TqvGridPopupMenuOperationEntry& entry : TqvGridPopupMenuOperations::GetEntries()) {
    // Skips operations meant for another menu class and classes that cannot be created. With the
    // default MenuClass (TComponent) an operation appears in every standard menu.
    if (!InheritsFrom(entry.OperationClass->GetMenuClass()) || !entry.OperationClass->CanCreate()) continue;
    TMenuItem* item = NewOwnerDrawnItem();
    TqvGridPopupMenuOperation* operation = entry.OperationClass->Create(item);
    FOperations.emplace_back(operation);
    // The item's Tag holds the raw operation pointer; the operation itself is owned by
    // FOperations.
    item->SetTag(reinterpret_cast<NativeInt>(operation));
    if (operation->GetBeginGroup()) {
      TMenuItem* separator = NewOwnerDrawnItem();
      separator->SetCaption("-");
      GetItems()->Add(separator);
    }
    if (operation->GetHandler())
      item->OnClick = [operation](TObject* ASender) { operation->Run(static_cast<TMenuItem*>(ASender)); };
    item->SetImageIndex(entry.ImageIndex);
    item->SetCaption(operation->GetCaption());
    TqvGridPopupMenuOperationClass parentClass = operation->GetParentOperationClass();
    // The search covers only items added so far, depth-first from the top level.
    TMenuItem* parent = parentClass ? FindParentItem(GetItems(), parentClass) : nullptr;
    (parent ? parent : GetItems())->Add(item);
  }
}

void TStdGridPopupMenu::UpdateItems(TMenuItem* AItems) {
  for (Integer i = 0; i < AItems->GetCount(); ++i) {
    TMenuItem* item = AItems->GetItem(i);
    if (TqvGridPopupMenuOperation* operation = GetItemOperation(item)) {
      item->SetEnabled(operation->GetEnabled());
      item->SetChecked(operation->GetChecked());
      item->SetVisible(operation->GetVisible());
      // The caption is read again on each update, so a changed resource text shows the next time
      // the menu opens.
      item->SetCaption(operation->GetCaption());
    }
    // Recurses into every item, with or without an operation, so sub-menus are updated too.
    UpdateItems(item);
  }
}

void TStdGridPopupMenu::DoPopup(TObject* Sender) {
  // The states are refreshed before the base class opens the menu, so they reflect the popup that
  // was just hit.
  UpdateItems();
  inherited::DoPopup(Sender);
}

// Shows the menu at the screen point; the sender menu and the hit test are not used here.
void TStdGridPopupMenu::PopupAt(TComponent*, TqvCustomGridHitTest*, Integer X, Integer Y) { Popup(X, Y); }

TqvGridOnPopupProc TStdGridPopupMenu::GetPopupProc() {
  // Captures this, so the procedure must not be called after the menu is destroyed.
  return [this](TComponent* ASenderMenu, TqvCustomGridHitTest* AHitTest, Integer X, Integer Y) {
    PopupAt(ASenderMenu, AHitTest, X, Y);
  };
}

void TStdGridPopupMenu::AdvancedDrawItem(TObject* ASender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState AState) {
  auto* item = As<TMenuItem>(ASender);
  if (!item) return;
  // A hot-lit item is drawn as selected. An item is drawn disabled by either the draw state or its
  // own Enabled flag.
  const bool selected = (AState & (odSelected | odHotLight)) != 0;
  const bool disabled = (AState & (odDisabled | odGrayed)) != 0 || !item->GetEnabled();
  const bool mirrored = GetBiDiMode() != bdLeftToRight;
  auto place = [&](const TRect& R) { return mirrored ? MirroredIn(ARect, R) : R; };

  // Separators keep the menu colour even when selected.
  ACanvas->GetBrush()->SetColor(selected && !item->IsLine() ? clHighlight : clMenu);
  ACanvas->FillRect(ARect);
  if (item->IsLine()) {
    DrawMenuSeparator(ACanvas, ARect);
    return;
  }
  const TColor textColor = disabled ? clGrayText : selected ? clHighlightText : clMenuText;
  const TRect glyphBox = place(Rect(ARect.Left, ARect.Top, ARect.Left + kMenuGlyphBoxWidth, ARect.Bottom));
  TCustomImageList* images = GetImages();
  const Integer imageIndex = item->GetImageIndex();
  // An index outside the list falls back to a check mark for a checked item.
  if (images && imageIndex >= 0 && imageIndex < images->GetCount()) {
    // Centres the image in the glyph box; a 16-pixel image in the 20-pixel box starts 2 pixels in.
    const Integer x = glyphBox.Left + (glyphBox.Width() - images->GetWidth()) / 2;
    const Integer y = glyphBox.Top + (glyphBox.Height() - images->GetHeight()) / 2;
    if (item->GetChecked())
      DrawCheckedImageBackground(ACanvas, Rect(x - 2, y - 2, x + images->GetWidth() + 2, y + images->GetHeight() + 2),
                                 selected);
    images->Draw(ACanvas, x, y, imageIndex, !disabled);
  } else if (item->GetChecked()) {
    DrawMenuCheckMark(ACanvas, glyphBox, textColor);
  }

  TFont* font = ACanvas->GetFont();
  font->SetColor(textColor);
  if (item->GetDefault()) font->SetStyle(font->GetStyle() | fsBold);
  // Transparent text lets the highlight or menu fill show behind the caption.
  SetBkMode(ACanvas->GetHandle(), TRANSPARENT);
  const TRect textRect = place(
      Rect(ARect.Left + kMenuGlyphBoxWidth + kMenuTextIndent, ARect.Top, ARect.Right - kMenuRightIndent, ARect.Bottom));
  RECT r{textRect.Left, textRect.Top, textRect.Right, textRect.Bottom};
  const String caption = item->GetCaption();
  const UINT align = mirrored ? DT_RIGHT | DT_RTLREADING : DT_LEFT;
  // Hides the accelerator underlines when the draw state says accelerators are not shown.
  const UINT prefix = (AState & odNoAccel) ? DT_HIDEPREFIX : 0;
  ::DrawText(ACanvas->GetHandle(), caption.c_str(), static_cast<int>(caption.size()), &r,
             DT_SINGLELINE | DT_VCENTER | align | prefix);
  if (item->GetShortCut()) {
    const String keys = ShortCutToText(item->GetShortCut());
    // The shortcut is aligned to the far side of the text area, kMenuShortCutIndent inside it.
    // When mirrored, the indent moves to the left edge and the alignment flips.
    RECT k{textRect.Left, textRect.Top, textRect.Right - (mirrored ? 0 : kMenuShortCutIndent), textRect.Bottom};
    if (mirrored) k.Left += kMenuShortCutIndent;
    ::DrawText(ACanvas->GetHandle(), keys.c_str(), static_cast<int>(keys.size()), &k,
               DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (mirrored ? DT_LEFT : DT_RIGHT));
  }
  // Only items with sub-items get an arrow.
  if (item->GetCount() > 0) DrawSubMenuArrow(ACanvas, ARect, textColor, mirrored);
}
