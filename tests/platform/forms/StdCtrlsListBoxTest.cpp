// TListBox: items with and without a window, selection modes by mouse, owner drawing, virtual
// lists and type-ahead.
#include "ControlsTestSupport.h"

#include "platform/forms/StdCtrls.h"
#include "support/ListItemShown.h"

namespace {

// Build runs Setup before SetParent, so Setup works on a list without a window; clicks counts
// OnClick, which is set only after Setup.
class StdCtrlsListBoxTest : public TFormsTest {
 protected:
  void Build(std::function<void(TListBox*)> Setup = nullptr) {
    form = NewForm(300, 250, 0, 0);
    list = New<TListBox>(form);
    list->SetName("list");
    list->SetBoundsRect(Rect(10, 10, 160, 170));
    if (Setup) Setup(list);
    list->SetParent(form);
    list->OnClick = [this](TObject*) { ++clicks; };
    form->Show();
    Pump();
    list->SetFocus();
    Pump();
  }
  void AddFruit() {
    // Alphabetical, so the indexes are apple 0, banana 1, blueberry 2, cherry 3, date 4.
    for (const char* s : {"apple", "banana", "blueberry", "cherry", "date"}) list->GetItems()->Add(s);
  }
  // Clicks the middle of an item, with the given shift keys held.
  void ClickItem(Integer index, unsigned shift = ksNone) {
    TRect r = list->ItemRect(index);
    TPoint p = list->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    // Modifiers are held before the click and released after it in reverse order, with Pump
    // between the steps.
    if (shift & ksShift) Headless::KeyDown(VK_SHIFT);
    if (shift & ksCtrl) Headless::KeyDown(VK_CONTROL);
    Pump();
    Headless::Click(p.X, p.Y);
    Pump();
    if (shift & ksCtrl) Headless::KeyUp(VK_CONTROL);
    if (shift & ksShift) Headless::KeyUp(VK_SHIFT);
    Pump();
  }
  std::vector<String> Items() {
    std::vector<String> out;
    for (Integer i = 0; i < list->GetItems()->GetCount(); ++i) out.push_back(list->GetItems()->Get(i));
    return out;
  }

  TForm* form = nullptr;
  TListBox* list = nullptr;
  int clicks = 0;
};

TEST_F(StdCtrlsListBoxTest, ItemsBeforeTheWindowAreKeptSortedAndSurviveRecreation) {
  TObject marker;
  Build([&](TListBox* l) {
    l->SetSorted(true);
    l->GetItems()->Add("cherry");
    l->GetItems()->AddObject("apple", &marker);
    l->GetItems()->Add("banana");
    // Chosen inside Setup, before the window exists, on the sorted list where 1 is banana.
    l->SetItemIndex(1);
    EXPECT_EQ(l->GetItems()->Get(0), "apple");
  });
  EXPECT_EQ(Items(), (std::vector<String>{"apple", "banana", "cherry"}));
  EXPECT_EQ(list->GetItems()->GetObject(0), &marker);
  EXPECT_EQ(list->GetItemIndex(), 1);
  // "CHERRY" finds "cherry" at 2 despite the case.
  EXPECT_EQ(list->GetItems()->IndexOf("CHERRY"), 2) << "finding is case-insensitive as the window's";
  list->SetSorted(false);
  // The list is unsorted now, so the insert stays at 0 and moves every other item one down.
  list->GetItems()->Insert(0, "zucchini");
  EXPECT_EQ(Items(), (std::vector<String>{"zucchini", "apple", "banana", "cherry"}));
  EXPECT_EQ(list->GetItems()->GetObject(1), &marker) << "objects survive a new window";
  list->GetItems()->Put(1, "apricot");
  EXPECT_EQ(list->GetItems()->Get(1), "apricot");
  EXPECT_EQ(list->GetItems()->GetObject(1), &marker);
  // Four items make index 4 one past the last.
  EXPECT_THROW(list->GetItems()->Get(4), EStringListError);
  EXPECT_THROW(list->GetSelected(-1), EListError);
  list->SetItemIndex(42);
  // The insert moved banana and the item index from 1 to 2; 42 is past the items and is ignored.
  EXPECT_EQ(list->GetItemIndex(), 2) << "an index past the items changes nothing";
}

// The item chosen before the list has its window is in view once the window shows it.
TEST_F(StdCtrlsListBoxTest, AnItemChosenBeforeTheWindowShowsInView) {
  Build([](TListBox* l) {
    for (Integer i = 0; i < 40; ++i) l->GetItems()->Add("item " + IntToStr(i));
    l->SetItemIndex(30);
  });
  ASSERT_EQ(list->GetItemIndex(), 30);
  EXPECT_TRUE(ShowsItemWhole(list, 30));
}

TEST_F(StdCtrlsListBoxTest, SingleSelectionByClickAndKeys) {
  Build();
  AddFruit();
  ClickItem(1);
  EXPECT_EQ(list->GetItemIndex(), 1);
  EXPECT_TRUE(list->GetSelected(1));
  // The click counts as one OnClick.
  EXPECT_EQ(clicks, 1);
  Headless::PressKey(VK_DOWN);
  Pump();
  EXPECT_EQ(list->GetItemIndex(), 2);
  // Moving the selection by key also fires OnClick.
  EXPECT_EQ(clicks, 2);
  Headless::PressKey(VK_END);
  Pump();
  EXPECT_EQ(list->GetItemIndex(), 4);
  list->SetSelected(4, false);
  // Unselecting the selected item leaves no item index.
  EXPECT_EQ(list->GetItemIndex(), -1);
  EXPECT_EQ(list->GetSelCount(), -1) << "a single-selection list has no count of selected items";
  int doubleClicks = 0;
  list->OnDblClick = [&](TObject*) { ++doubleClicks; };
  TRect r = list->ItemRect(0);
  TPoint p = list->ClientToScreen({r.Left + 5, r.Top + 2});
  Headless::DoubleClick(p.X, p.Y);
  Pump();
  EXPECT_EQ(doubleClicks, 1);
}

TEST_F(StdCtrlsListBoxTest, ExtendedSelectionWithShiftAndCtrlClicks) {
  Build([](TListBox* l) { l->SetMultiSelect(true); });
  AddFruit();
  ClickItem(0);
  ClickItem(2, ksShift);
  // Shift-click from 0 to 2 selects 0, 1 and 2.
  EXPECT_EQ(list->GetSelCount(), 3);
  ClickItem(1, ksCtrl);
  EXPECT_EQ(list->GetSelCount(), 2);
  // Ctrl-click toggles item 1 alone, leaving 0 and 2 selected.
  EXPECT_FALSE(list->GetSelected(1));
  EXPECT_TRUE(list->GetSelected(2));
  ClickItem(4);
  EXPECT_EQ(list->GetSelCount(), 1) << "a plain click selects one item";
  list->SelectAll();
  EXPECT_EQ(list->GetSelCount(), 5);
  list->SetSelected(0, false);
  list->DeleteSelected();
  // All five are selected and then 0 is unselected, so deleting the rest leaves only apple.
  EXPECT_EQ(Items(), (std::vector<String>{"apple"}));
}

TEST_F(StdCtrlsListBoxTest, MultipleSelectionTogglesEachClickedItem) {
  Build([](TListBox* l) {
    l->SetMultiSelect(true);
    l->SetExtendedSelect(false);
  });
  AddFruit();
  ClickItem(1);
  ClickItem(3);
  EXPECT_EQ(list->GetSelCount(), 2);
  ClickItem(1);
  // Clicking 1 again unselects it, leaving only 3.
  EXPECT_EQ(list->GetSelCount(), 1);
  EXPECT_TRUE(list->GetSelected(3));
  list->SetMultiSelect(false);
  // Switching MultiSelect off gives the list a new window; the items must come through.
  EXPECT_EQ(list->GetItems()->GetCount(), 5) << "a new window keeps the items";
}

TEST_F(StdCtrlsListBoxTest, OwnerDrawFixedDrawsEveryVisibleItemWithItsState) {
  struct TDraw {
    Integer Index;
    TRect Rect;
    TOwnerDrawState State;
  };
  std::vector<TDraw> drawn;
  Build([&](TListBox* l) {
    l->SetStyle(lbOwnerDrawFixed);
    l->SetItemHeight(24);
    l->OnDrawItem = [&](TWinControl*, Integer index, TRect rect, TOwnerDrawState state) {
      drawn.push_back({index, rect, state});
    };
  });
  AddFruit();
  // Set before drawn is cleared, so only the calls of the repaint below are checked.
  list->SetItemIndex(2);
  drawn.clear();
  list->Repaint();
  // Five items of 24 pixels take 120, which fits the list, so each is drawn once.
  ASSERT_EQ(drawn.size(), 5u);
  for (size_t i = 0; i < drawn.size(); ++i) {
    EXPECT_EQ(drawn[i].Index, Integer(i));
    EXPECT_EQ(drawn[i].Rect.Top, Integer(i) * 24);
    EXPECT_EQ(drawn[i].Rect.Height(), 24);
    EXPECT_EQ((drawn[i].State & odSelected) != 0, i == 2) << i;
  }
  // The selected item also has the focus state, since Build gave the list the focus.
  EXPECT_TRUE(drawn[2].State & odFocused);
  EXPECT_EQ(list->GetItemHeight(), 24);
  list->SetItemHeight(0);
  EXPECT_EQ(list->GetItemHeight(), 24) << "a height below 1 is refused";
  // y = 24 * 3 + 5 = 77 lies in item 3; y = 125 is below all five items, giving -1 with true and
  // 5, the count, with false.
  EXPECT_EQ(list->ItemAtPos({20, 24 * 3 + 5}, true), 3);
  EXPECT_EQ(list->ItemAtPos({20, 24 * 5 + 5}, true), -1);
  EXPECT_EQ(list->ItemAtPos({20, 24 * 5 + 5}, false), 5);
  EXPECT_EQ(list->ItemRect(5).Top, 24 * 5) << "the place after the last item";
}

TEST_F(StdCtrlsListBoxTest, OwnerDrawVariableMeasuresEachItem) {
  Build([](TListBox* l) {
    l->SetStyle(lbOwnerDrawVariable);
    // Heights 10, 15, 20, 25, 30 for items 0 to 4.
    l->OnMeasureItem = [](TWinControl*, Integer index, Integer& height) { height = 10 + index * 5; };
  });
  AddFruit();
  EXPECT_EQ(list->ItemRect(0).Height(), 10);
  EXPECT_EQ(list->ItemRect(3).Height(), 25);
  // Item 3 starts below items 0, 1 and 2: 10 + 15 + 20 = 45.
  EXPECT_EQ(list->ItemRect(3).Top, 10 + 15 + 20);
}

TEST_F(StdCtrlsListBoxTest, ZeroHeightItemsDoNotHangTheLayout) {
  Build([](TListBox* l) {
    l->SetStyle(lbOwnerDrawVariable);
    l->OnMeasureItem = [](TWinControl*, Integer, Integer& height) { height = 0; };
  });
  AddFruit();
  // With every item 0 pixels high, setting the top, repainting and paging down must each return;
  // the count check only shows that the test got there.
  list->SetTopIndex(3);
  list->Repaint();
  Headless::PressKey(VK_NEXT);
  Pump();
  EXPECT_EQ(list->GetItems()->GetCount(), 5);
}

TEST_F(StdCtrlsListBoxTest, VirtualListAsksForItsData) {
  std::vector<String> drawnTexts;
  Build([&](TListBox* l) {
    l->SetStyle(lbVirtual);
    l->OnData = [](TWinControl*, Integer index, String& data) { data = "Item " + IntToStr(index); };
    // rfind at position 0 tests only for the prefix "Item "; the five characters of the prefix are
    // skipped and the rest is parsed as the index.
    l->OnDataFind = [](TWinControl*, const String& s) { return s.rfind("Item ", 0) == 0 ? StrToInt(s.substr(5)) : -1; };
    l->SetCount(1000);
  });
  EXPECT_EQ(list->GetCount(), 1000);
  // Texts come from OnData: item 742 is "Item 742".
  EXPECT_EQ(list->GetItems()->Get(742), "Item 742");
  // The index comes back from OnDataFind.
  EXPECT_EQ(list->GetItems()->IndexOf("Item 17"), 17);
  list->GetItems()->Add("ignored");
  // Add is ignored; Clear below resets the count to 0.
  EXPECT_EQ(list->GetCount(), 1000) << "a virtual list takes no items";
  list->SetTopIndex(500);
  EXPECT_EQ(list->GetTopIndex(), 500);
  list->GetItems()->Clear();
  EXPECT_EQ(list->GetCount(), 0);
}

TEST_F(StdCtrlsListBoxTest, TypeAheadFindsThePrefixTypedInARow) {
  Build();
  AddFruit();
  Headless::TypeText("bl");
  Pump();
  // "bl" typed in a row skips banana and finds blueberry at 2; the added "u" makes "blu", still
  // blueberry.
  EXPECT_EQ(list->GetItemIndex(), 2);
  Headless::TypeText("u");
  Pump();
  EXPECT_EQ(list->GetItemIndex(), 2);
  // Advances the clock by 600 before the next letter, so "c" starts a new prefix and finds cherry
  // at 3.
  Headless::AdvanceClock(600);
  Headless::TypeText("c");
  Pump();
  EXPECT_EQ(list->GetItemIndex(), 3) << "a pause starts a new prefix";
  Headless::AdvanceClock(600);
  Headless::TypeText("x");
  Pump();
  EXPECT_EQ(list->GetItemIndex(), 3) << "no match keeps the selection";
  // Type-ahead selections fire OnClick too, at least for the two that changed the item.
  EXPECT_GE(clicks, 2);
}

TEST_F(StdCtrlsListBoxTest, ColumnsAndScrollWidthReachTheWindow) {
  Build([](TListBox* l) { l->SetColumns(2); });
  for (int i = 0; i < 30; ++i) list->GetItems()->Add("item " + IntToStr(i));
  EXPECT_TRUE(GetWindowLong(list->GetHandle(), GWL_STYLE) & LBS_MULTICOLUMN);
  TRect first = list->ItemRect(0);
  // The number of items in the first column: client height over item height.
  Integer rows = list->GetClientHeight() / first.Height();
  // Item rows is the first of the second column, so its left edge is the first column's right
  // edge.
  EXPECT_EQ(list->ItemRect(rows).Left, first.Right) << "the next column starts after the first";
  list->SetColumns(0);
  list->SetScrollWidth(400);
  EXPECT_EQ(list->GetScrollWidth(), 400);
  // Going back to one column with a scroll width leaves the window shown.
  EXPECT_TRUE(IsWindowVisible(list->GetHandle()));
}

TEST_F(StdCtrlsListBoxTest, AScrollBarThatAppearsIsPaintedAtOnce) {
  Build();
  AddFruit();
  Pump();
  // Five items fit; twenty more make the vertical bar appear.
  for (int i = 0; i < 20; ++i) list->GetItems()->Add("item");
  Pump();
  // The bar shows as a full repaint of the list box draws it.
  SCROLLBARINFO bar;
  ASSERT_TRUE(GetScrollBarInfo(list->GetHandle(), OBJID_VSCROLL, &bar));
  // A zero first state means no flag, such as invisible, is set for the bar.
  ASSERT_EQ(bar.rgstate[0], 0u) << "the bar is shown";
  // Reads the bar's screen rectangle column by column through the form's pixels.
  auto shown = [&] {
    std::vector<uint32_t> pixels;
    for (Integer x = bar.rcScrollBar.Left; x < bar.rcScrollBar.Right; ++x)
      for (Integer y = bar.rcScrollBar.Top; y < bar.rcScrollBar.Bottom; ++y)
        pixels.push_back(ClientPixel(form, form->ScreenToClient({x, y})));
    return pixels;
  };
  std::vector<uint32_t> first = shown();
  // Forces a full repaint of the list and its frame; the bar must look the same as before, which
  // shows it was already painted when it appeared.
  RedrawWindow(list->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_UPDATENOW);
  EXPECT_EQ(first, shown());
}

}  // namespace

