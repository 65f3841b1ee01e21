// The grid's built-in menus as they open: the header menu of a column sorted ascending (one item
// hot, its Alignment sub-menu beside it) and the footer menu of a cell
// summed in the footer, beside the table view they were opened on. Each item is drawn by the
// menu's own owner-draw handler, as the open menu draws it.
#include "GalleryGrid.h"
#include "GalleryPage.h"
#include "core/qvDataStorage.h"
#include "grid/qvGridBuiltInMenus.h"
#include "grid/qvGridLevel.h"
#include "grid/qvGridTableView.h"
#include "platform/forms/StdCtrls.h"
#include "platform/os/Gdi.h"

namespace {

// Shows the items of a menu (or of one item's sub-menu) as an open menu shows them.
class TGalleryMenuPreview : public TCustomControl {
  QJ_INLINE_CLASS(TGalleryMenuPreview, TCustomControl)
 public:
  using TCustomControl::TCustomControl;

  // The size the items need, plus the menu's frame.
  void FitTo(TMenuItem* AItems, Integer AHotIndex) {
    Items = AItems;
    HotIndex = AHotIndex;
    Integer width = 0, height = 0;
    for (Integer i = 0; i < Items->GetCount(); ++i) {
      if (!Items->GetItem(i)->GetVisible()) continue;
      const TSize size = ItemSize(Items->GetItem(i));
      width = std::max(width, size.cx);
      height += size.cy;
    }
    SetBounds(GetLeft(), GetTop(), width + 2 * kFrame, height + 2 * kFrame);
  }
  // The top of item AIndex in the client area.
  Integer ItemTop(Integer AIndex) {
    Integer top = kFrame;
    for (Integer i = 0; i < AIndex; ++i)
      if (Items->GetItem(i)->GetVisible()) top += ItemSize(Items->GetItem(i)).cy;
    return top;
  }

 protected:
  void Paint() override {
    TCanvas* canvas = GetCanvas();
    TRect frame = GetClientRect();
    canvas->GetBrush()->SetColor(clMenu);
    canvas->FillRect(frame);
    DrawEdge(canvas->GetHandle(), &frame, EDGE_RAISED, BF_RECT);
    Integer top = kFrame;
    for (Integer i = 0; Items && i < Items->GetCount(); ++i) {
      TMenuItem* item = Items->GetItem(i);
      if (!item->GetVisible()) continue;
      const TSize size = ItemSize(item);
      TOwnerDrawState state = i == HotIndex ? TOwnerDrawState(odSelected) : 0;
      if (!item->GetEnabled()) state |= odDisabled;
      if (item->GetChecked()) state |= odChecked;
      item->AdvancedDrawItem(canvas, Rect(kFrame, top, GetClientWidth() - kFrame, top + size.cy), state, false);
      top += size.cy;
    }
  }

 private:
  static constexpr Integer kFrame = 3;

  TSize ItemSize(TMenuItem* AItem) {
    Integer width = 0, height = 0;
    AItem->MeasureItem(GetCanvas(), width, height);
    return {width, AItem->IsLine() ? 8 : height};
  }

  TMenuItem* Items = nullptr;
  Integer HotIndex = -1;
};

TqvGridTableView* AddMenuSampleGrid(TWinControl* Parent, const TRect& ABounds, TqvGrid*& AGrid) {
  auto* view = AddGalleryGridView(Parent, ABounds, &AGrid);
  const char* captions[] = {"Channel", "Frequency", "Satellite"};
  TqvValueTypeClass types[] = {TqvStringValueType::Class(), TqvIntegerValueType::Class(), TqvStringValueType::Class()};
  for (Integer i = 0; i < 3; ++i) {
    TqvGridColumn* column = view->CreateColumn();
    column->SetCaption(captions[i]);
    view->GetDataController()->ChangeValueTypeClass(i, types[i]);
  }
  TqvCustomDataController* data = view->GetDataController();
  {
    TUpdateScope update(data);
    data->SetRecordCount(12);
    const char* satellites[] = {"Astra 19.2E", "Hotbird 13E", "Eutelsat 5W"};
    for (Integer r = 0; r < 12; ++r) {
      data->SetValue(r, 0, "Channel " + std::to_string(r + 1));
      data->SetValue(r, 1, 10714 + r * 25);
      data->SetValue(r, 2, String(satellites[r % 3]));
    }
  }
  view->GetOptionsView()->SetFooter(true);
  view->GetColumn(0)->SetSortOrder(soAscending);
  TqvDataSummaryItem* sum = data->GetSummary()->GetFooterSummaryItems()->Add();
  sum->SetItemLink(view->GetColumn(1));
  sum->SetKind(skSum);
  return view;
}

template <class TMenu>
TMenu* BuiltInMenu(TqvGridPopupMenu* AMenu) {
  TqvPopupMenuInfos* infos = AMenu->GetBuiltInPopupMenus()->GetPopupMenuInfos();
  for (Integer i = 0; i < infos->GetCount(); ++i)
    if (auto* menu = As<TMenu>(infos->GetItem(i)->GetPopupMenu())) return menu;
  return nullptr;
}

// The popup component told of a right click on AHitTest, its menus brought up to date as they
// are before they open (nothing opens).
void ClickRight(TqvGridPopupMenu* AMenu, TqvGridTableView* AView, TOwned<TqvCustomGridColumnHitTest> AHitTest,
                TqvGridColumn* AColumn) {
  AHitTest->SetGridView(AView);
  AHitTest->SetColumn(AColumn);
  AMenu->PopupForHitTest(TOwned<TqvCustomGridHitTest>(AHitTest.release()), AView->GetSite()->ClientToScreen({5, 5}));
  BuiltInMenu<TqvGridStdHeaderMenu>(AMenu)->UpdateItems();
  BuiltInMenu<TqvGridStdFooterMenu>(AMenu)->UpdateItems();
}

TGalleryMenuPreview* AddPreview(TWinControl* Parent, Integer X, Integer Y, TMenuItem* AItems, Integer AHotIndex) {
  auto* preview = New<TGalleryMenuPreview>(Parent);
  preview->SetLeft(X);
  preview->SetTop(Y);
  preview->SetParent(Parent);
  preview->FitTo(AItems, AHotIndex);
  return preview;
}

// A popup component of its own for each menu shown, so that each keeps the state of its click.
TqvGridPopupMenu* NewSamplePopup(TWinControl* Parent, TqvGrid* AGrid) {
  auto* popup = New<TqvGridPopupMenu>(Parent);
  popup->SetGrid(AGrid);
  popup->OnPopup = [](TComponent*, TqvCustomGridHitTest*, Integer, Integer, bool& AAllow) { AAllow = false; };
  return popup;
}

void BuildGridMenusPage(TWinControl* Parent) {
  const TPoint first = Cell(0);
  AddLabel(Parent, first.X, first.Y, "Table view: sorted by channel, a summed footer",
           2 * kCellWidth + kCellGap);
  TqvGrid* grid = nullptr;
  TqvGridTableView* view = AddMenuSampleGrid(
      Parent, Rect(first.X, first.Y + kLabelHeight, first.X + 400, first.Y + kLabelHeight + 300), grid);

  const Integer menusLeft = first.X + 400 + kCellGap;
  AddLabel(Parent, menusLeft, first.Y, "Header menu of \"Channel\", \"Alignment\" open");
  TqvGridPopupMenu* headerPopup = NewSamplePopup(Parent, grid);
  ClickRight(headerPopup, view, TqvCustomGridHitTest::Make<TqvGridColumnHeaderHitTest>({5, 5}), view->GetColumn(0));
  TMenuItem* header = BuiltInMenu<TqvGridStdHeaderMenu>(headerPopup)->GetItems();
  TMenuItem* alignment = header->Find("Alignment");
  const Integer alignmentIndex = header->IndexOf(alignment);
  TGalleryMenuPreview* headerPreview = AddPreview(Parent, menusLeft, first.Y + kLabelHeight, header, alignmentIndex);
  AddPreview(Parent, headerPreview->GetLeft() + headerPreview->GetWidth() - 4,
             headerPreview->GetTop() + headerPreview->ItemTop(alignmentIndex) - 3, alignment, -1);

  const Integer footerLeft = menusLeft + 300;
  AddLabel(Parent, footerLeft, first.Y, "Footer menu of \"Frequency\" (summed)", 2 * kCellWidth);
  TqvGridPopupMenu* footerPopup = NewSamplePopup(Parent, grid);
  ClickRight(footerPopup, view, TqvCustomGridHitTest::Make<TqvGridFooterCellHitTest>({5, 5}), view->GetColumn(1));
  AddPreview(Parent, footerLeft, first.Y + kLabelHeight, BuiltInMenu<TqvGridStdFooterMenu>(footerPopup)->GetItems(), 2);

  const Integer textTop = first.Y + kLabelHeight + 330;
  AddLabel(Parent, first.X, textTop, "Footer menu of \"Channel\" (text): only Count and None");
  TqvGridPopupMenu* textPopup = NewSamplePopup(Parent, grid);
  ClickRight(textPopup, view, TqvCustomGridHitTest::Make<TqvGridFooterCellHitTest>({5, 5}), view->GetColumn(0));
  AddPreview(Parent, first.X, textTop + kLabelHeight, BuiltInMenu<TqvGridStdFooterMenu>(textPopup)->GetItems(), -1);
}

const TGalleryPageRegistration GridMenusPageRegistration("Grid menus", 410, &BuildGridMenusPage);

}  // namespace
