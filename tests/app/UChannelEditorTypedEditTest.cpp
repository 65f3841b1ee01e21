// A value typed into a cell editor without Enter reaches its record before a command of the view
// runs, however the command is reached while the editor holds it: the grid's menu opened by a
// right click on the view's scroll bar (no press on the cells ended the editing), or Ctrl+Delete
// in the editor. A value the editor refuses is shown once, by whichever route, and stops the
// command, no menu opening; the editor keeps the typed text.
#include "ChannelEditorWindowFixture.h"
#include "support/IdleScript.h"

namespace {

enum class TCommandRoute {
  ScrollBarMenu,  // a right click on the view's vertical scroll bar
  CellMenu,       // a right click on another row's cell
  HeaderMenu,     // a right click on a column header
  CtrlDelete,     // Ctrl+Delete in the cell editor
};

// The edit typed into the first row's cell: the channel's name, the transponder's frequency.
struct TTypedEdit {
  Integer Record = -1;
  String Typed;  // the editor's whole text
};

class TypedEditInput : public ChannelEditorInput {
 protected:
  TqvGridTableView* View(bool ATransponders) const {
    return ATransponders ? Tables().tvTPTable : Tables().tvChanTable;
  }
  // The page of the view shown, low enough for the view to scroll, and AText typed at the end of
  // the first row's cell in AColumn.
  TTypedEdit TypeIntoFirstRow(bool ATransponders, Integer AColumn, const char* AText) {
    OpenShown(ATransponders ? 0 : 1);
    Form->SetHeight(Form->GetHeight() / 3);
    Pump();
    TqvGridTableView* view = View(ATransponders);
    EXPECT_TRUE(view->GetSite()->GetVScrollBar()->GetVisible()) << "the view scrolls";
    EXPECT_TRUE(OpenCellEditor(view, 0, AColumn));
    Press(VK_END);
    Type(AText);
    TqvCustomEdit* editor = view->GetController()->GetEditingController()->GetEdit();
    return {view->GetDataController()->GetRecordIndexByFilteredIndex(0), editor ? editor->GetText() : String()};
  }
  // The command reached the route's way: in the menu AItem (by name) is chosen by keys; without
  // one, each menu that opens is closed by Esc. The number of menus that opened.
  Integer RunCommand(TqvGridTableView* AView, TCommandRoute ARoute, const char* AItem) {
    if (ARoute == TCommandRoute::CtrlDelete) {
      Press(VK_DELETE, ksCtrl);
      return 0;
    }
    auto menus = std::make_shared<Integer>(0);
    std::vector<TInputStep> steps;
    if (AItem) {
      for (Integer i = 0; i < ItemSteps(Item(AItem)); ++i) steps.push_back([] { Headless::PressKey(VK_DOWN); });
      steps.push_back([] { Headless::PressKey(VK_RETURN); });
    } else {
      for (Integer i = 0; i < kMostMenus; ++i)
        steps.push_back([menus] {
          ++*menus;
          Headless::PressKey(VK_ESCAPE);
        });
    }
    RunWhenIdle(std::move(steps));
    const TPoint at = RightClickPoint(AView, ARoute);
    Headless::Click(at.X, at.Y, kRightButton);
    Pump();
    Headless::SetIdleHandler(nullptr);
    return *menus;
  }
  // Where the route's right click lands, on the screen.
  TPoint RightClickPoint(TqvGridTableView* AView, TCommandRoute ARoute) {
    const Integer column = AView->GetController()->GetFocusedItem()->GetIndex();
    switch (ARoute) {
      case TCommandRoute::CellMenu: return CellPoint(AView, 2, column);
      case TCommandRoute::HeaderMenu: {
        const TPoint cell = CellPoint(AView, 0, column);
        return {cell.X, AView->GetSite()->ClientToScreen({0, kHeaderY}).Y};
      }
      default: {
        TqvControlScrollBar* bar = AView->GetSite()->GetVScrollBar();
        return bar->ClientToScreen({bar->GetWidth() / 2, bar->GetHeight() / 2});
      }
    }
  }
  // The Down presses that highlight the item in its menu, lines skipped.
  static Integer ItemSteps(TMenuItem* AItem) {
    Integer steps = 0;
    for (Integer i = 0; i <= AItem->GetMenuIndex(); ++i) steps += AItem->GetParent()->GetItem(i)->IsLine() ? 0 : 1;
    return steps;
  }

  static constexpr int kRightButton = 1;
  static constexpr Integer kMostMenus = 3;
  static constexpr Integer kHeaderY = 5;  // within the column headers, at the site's top
};

struct TTypedEditCase {
  const char* Name;
  bool Transponders;  // Frequency in the transponder view, else Ch Name in the channel view
  TCommandRoute Route;
  const char* Item;  // the menu item the route runs
  int Answer;        // to the delete question; 0: none is asked
};

class TypedEditCommands : public TypedEditInput, public ::testing::WithParamInterface<TTypedEditCase> {};

// The typed value is saved in its record; the command's own change aside, nothing else is.
TEST_P(TypedEditCommands, SeeTheTypedValueCommittedFirst) {
  const TTypedEditCase& c = GetParam();
  const TTypedEdit edit = TypeIntoFirstRow(c.Transponders, c.Transponders ? TpColumn::Frequency : ChanColumn::CH_NAME,
                                           c.Transponders ? "1" : "!");
  TqvGridTableView* view = View(c.Transponders);
  TqvCustomDataController* data = view->GetDataController();
  const Integer records = data->GetRecordCount();
  TDBImage expected = Sample;
  if (c.Transponders) {
    const uint16_t id = uint16_t(data->GetValue(edit.Record, TpColumn::TpNo).AsInteger());
    for (const auto& [index, tp] : Sample.Transponders()) {
      if (tp.Id != id) continue;
      TTransponderEntry edited = tp;
      edited.Frequency = uint32_t(StrToInt64(edit.Typed));
      expected.WriteTransponder(index, edited);
    }
  } else {
    const uint16_t slot = uint16_t(data->GetValue(edit.Record, ChanColumn::CH_NO).AsInteger());
    TChannelFields edited = Sample.Channel(slot);
    edited.Name = edit.Typed;
    expected.WriteChannel(slot, edited);
  }
  if (c.Answer) BoxAnswers.push_back(c.Answer);

  RunCommand(view, c.Route, c.Item);
  const char* question = c.Transponders ? "Delete selected Transponder ?" : "Delete selected Channel ?";
  EXPECT_EQ(Boxes, c.Answer ? std::vector<String>{question} : std::vector<String>{});
  EXPECT_EQ(data->GetRecordCount(), c.Answer ? records : records + 1);
  Form->mnSaveClick(nullptr);
  TDBImage saved;
  ASSERT_TRUE(ReadImageFile(Form->GetSourceName(), saved));
  ExpectChannelSlotsAsIn(expected, saved);
  ExpectTranspondersAsIn(expected, saved);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, TypedEditCommands,
    ::testing::Values(
        TTypedEditCase{"ChannelAddFromTheMenu", false, TCommandRoute::ScrollBarMenu, "CHANNew", 0},
        TTypedEditCase{"ChannelDeleteByCtrlDeleteDeclined", false, TCommandRoute::CtrlDelete, nullptr, IDCANCEL},
        TTypedEditCase{"TransponderAddFromTheMenu", true, TCommandRoute::ScrollBarMenu, "TPNew", 0},
        TTypedEditCase{"TransponderDeleteByCtrlDeleteDeclined", true, TCommandRoute::CtrlDelete, nullptr, IDCANCEL}),
    TCaseNameFromDescription());

struct TRefusedEditCase {
  const char* Name;
  bool Transponders;  // a frequency that is no 32-bit number, else a SID of five hexadecimal digits
  TCommandRoute Route;
};

class RefusedTypedEdit : public TypedEditInput, public ::testing::WithParamInterface<TRefusedEditCase> {};

// As Enter shows the refusal: once, with no menu and no question, the editor open with the text.
TEST_P(RefusedTypedEdit, ShowsOnceAndStopsTheCommand) {
  const TRefusedEditCase& c = GetParam();
  const TTypedEdit edit =
      TypeIntoFirstRow(c.Transponders, c.Transponders ? TpColumn::Frequency : ChanColumn::CH_SID, "99999999999");
  TqvGridTableView* view = View(c.Transponders);
  const Integer records = view->GetDataController()->GetRecordCount();

  EXPECT_EQ(RunCommand(view, c.Route, nullptr), 0) << "menus opened";
  EXPECT_EQ(Boxes, std::vector<String>{c.Transponders ? "Out of Range (0 ~ 4294967295)" : "Out of Range (0000 ~ FFFF)"});
  EXPECT_EQ(view->GetDataController()->GetRecordCount(), records);
  ASSERT_TRUE(view->GetController()->IsEditing());
  EXPECT_EQ(view->GetController()->GetEditingController()->GetEdit()->GetText(), edit.Typed);
}

INSTANTIATE_TEST_SUITE_P(Commands, RefusedTypedEdit,
                         ::testing::Values(TRefusedEditCase{"ChannelScrollBarMenu", false, TCommandRoute::ScrollBarMenu},
                                           TRefusedEditCase{"ChannelCellMenu", false, TCommandRoute::CellMenu},
                                           TRefusedEditCase{"ChannelHeaderMenu", false, TCommandRoute::HeaderMenu},
                                           TRefusedEditCase{"ChannelCtrlDelete", false, TCommandRoute::CtrlDelete},
                                           TRefusedEditCase{"TransponderScrollBarMenu", true, TCommandRoute::ScrollBarMenu},
                                           TRefusedEditCase{"TransponderCtrlDelete", true, TCommandRoute::CtrlDelete}),
                         TCaseNameFromDescription());

}  // namespace
