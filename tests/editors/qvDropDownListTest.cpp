// The list of a drop-down editor opens on the editor's value: its item shows in the rows the list
// has and is highlighted, whatever rows the list had when the item was set (its first window,
// another size) and wherever the wheel left it; the keys that move the highlight keep it in view.
// Every kind of list alike.
#include <functional>
#include <vector>

#include "editors/qvColorComboBox.h"
#include "editors/qvComboBox.h"
#include "editors/qvImageComboBox.h"
#include "qvDropDownTestSupport.h"
#include "support/CaseNames.h"
#include "support/ListItemShown.h"

namespace {

constexpr Integer kListItems = 16;

class TDropDownListTest : public TDropDownTest {
 public:
  template <class T>
  T* MakeEdit() {
    return NewTextEdit<T>();
  }
};

// A kind of drop-down list: the editor, holding kListItems items, not yet shown.
struct TListKind {
  const char* Name;
  std::function<TqvCustomComboBox*(TDropDownListTest*)> Make;
};

TqvCustomComboBox* SixteenItemFixedListCombo(TDropDownListTest* T) {
  auto* combo = T->MakeEdit<TqvComboBox>();
  combo->GetProperties()->SetDropDownListStyle(lsFixedList);
  for (Integer i = 0; i < kListItems; ++i) combo->GetProperties()->GetItems()->Add("Item " + IntToStr(i));
  return combo;
}

TqvCustomComboBox* SixteenItemImageCombo(TDropDownListTest* T) {
  auto* combo = T->MakeEdit<TqvImageComboBox>();
  for (Integer i = 0; i < kListItems; ++i) {
    TqvImageComboBoxItem* item = combo->GetProperties()->GetItems()->Add();
    item->SetDescription("Item " + IntToStr(i));
    item->SetValue(i);
  }
  return combo;
}

TqvCustomComboBox* SixteenColorCombo(TDropDownListTest* T) {
  auto* combo = T->MakeEdit<TqvColorComboBox>();
  for (Integer i = 0; i < kListItems; ++i) combo->GetProperties()->GetItems()->AddColor(RGB(i * 16, 0, 0), "");
  return combo;
}

const TListKind kListKinds[] = {
    {"FixedListCombo", SixteenItemFixedListCombo},
    {"ImageCombo", SixteenItemImageCombo},
    {"ColorCombo", SixteenColorCombo},
};

// The editor's value is item Item; the list shows Rows rows. Opened, the wheel may turn the list
// back to its top first; then the keys are pressed, and item Highlighted is the one shown
// highlighted at the end.
struct TOpenListCase {
  const char* Name;
  Integer Item;
  Integer Rows;
  bool WheelToTheTop;
  std::vector<BYTE> Keys;
  Integer Highlighted;
};

const TOpenListCase kOpenListCases[] = {
    {"OpensOnAnItemBeyondItsFirstRows", 12, 8, false, {}, 12},
    {"OpensOnTheLastItem", 15, 8, false, {}, 15},
    {"OpensOnItsItemInFewerRowsThanItsFirstWindow", 4, 3, false, {}, 4},
    {"DownMovesOnInView", 12, 8, false, {VK_DOWN}, 13},
    {"UpMovesBackInView", 12, 8, false, {VK_UP}, 11},
    {"PageDownMovesTheRowsLessOneInView", 6, 4, false, {VK_NEXT}, 9},
    {"PageUpMovesTheRowsLessOneInView", 12, 8, false, {VK_PRIOR}, 5},
    {"HomeGoesToTheFirstItemInView", 12, 8, false, {VK_HOME}, 0},
    {"EndGoesToTheLastItemInView", 9, 8, false, {VK_END}, 15},
    {"EndOnTheLastItemTheWheelTookAwayBringsItBack", 15, 8, true, {VK_END}, 15},
    {"ReopenedAfterTheWheelOpensOnItsItem", 12, 8, true, {VK_ESCAPE, VK_F4}, 12},
};

struct TOpenListParam {
  const TListKind* Kind;
  const TOpenListCase* Case;
};

std::vector<TOpenListParam> AllOpenListParams() {
  std::vector<TOpenListParam> params;
  for (const TListKind& kind : kListKinds)
    for (const TOpenListCase& c : kOpenListCases) params.push_back({&kind, &c});
  return params;
}

class TDropDownListOpens : public TDropDownListTest, public ::testing::WithParamInterface<TOpenListParam> {
 protected:
  static void ExpectShownHighlighted(TqvCustomComboBox* ACombo, Integer AIndex) {
    ASSERT_NE(List(ACombo), nullptr);
    ExpectItemShownHighlighted(List(ACombo), AIndex);
  }
};

TEST_P(TDropDownListOpens, ShowsItsItemHighlighted) {
  const TOpenListCase& c = *GetParam().Case;
  TqvCustomComboBox* combo = GetParam().Kind->Make(this);
  combo->GetProperties()->SetDropDownRows(c.Rows);
  combo->SetItemIndex(c.Item);
  ShowForm();
  Focus(combo);
  Press(VK_F4);
  ASSERT_TRUE(combo->GetDroppedDown());
  {
    SCOPED_TRACE("opened");
    ExpectShownHighlighted(combo, c.Item);
  }
  if (c.WheelToTheTop) {
    TqvCustomEditListBox* list = List(combo);
    MoveTo(list, {5, 5});
    for (Integer turns = 0; turns < kListItems && list->GetTopIndex() > 0; ++turns) {
      Headless::Wheel(WHEEL_DELTA);
      Pump();
    }
    ASSERT_GE(list->ItemRect(c.Item).Top, list->GetClientHeight()) << "the wheel took the item out of view";
  }
  for (BYTE key : c.Keys) Press(key);
  ASSERT_TRUE(combo->GetDroppedDown());
  SCOPED_TRACE("after the keys");
  ExpectShownHighlighted(combo, c.Highlighted);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TDropDownListOpens, ::testing::ValuesIn(AllOpenListParams()),
                         [](const ::testing::TestParamInfo<TOpenListParam>& AInfo) {
                           return std::string(AInfo.param.Kind->Name) + "_" + AInfo.param.Case->Name;
                         });

}  // namespace
