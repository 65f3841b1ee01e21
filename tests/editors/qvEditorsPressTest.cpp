// Presses on the controls that take the keyboard at a press while an edit refuses to be left (with
// a box, with an exception its handler reports, or quietly by taking the focus back): the press
// goes no further, so nothing clicks, scrolls, selects or starts a drag. And the inner controls
// of the editors (a radio group's buttons, a text edit's inner edit, a list box's inner list) in
// the editor's automatic drag mode: a press and release is their click, a move past the drag
// threshold drags the editor, as a press on any other control of the library does.
#include "editors/qvEditTestSupport.h"
#include "editors/qvListBox.h"
#include "editors/qvRadioGroup.h"
#include "editors/qvTextEdit.h"
#include "platform/forms/ExtCtrls.h"
#include "support/CaseNames.h"
#include "support/EnumNames.h"
#include "support/MouseInput.h"
#include "support/PixelProbe.h"
#include "support/RefusedPress.h"

namespace {

// A binding that never lets the value change: its list box reads only.
class TReadOnlyBinding : public TqvDataBinding {
  QJ_INLINE_CLASS(TReadOnlyBinding, TqvDataBinding)
 public:
  using TqvDataBinding::TqvDataBinding;
  bool CanModify() const override { return false; }
};

class TReadOnlyListBox : public TqvListBox {
  QJ_INLINE_CLASS(TReadOnlyListBox, TqvListBox)
 public:
  using TqvListBox::TqvListBox;

 protected:
  TqvCustomDataBindingClass GetDataBindingClass() const override { return &TReadOnlyBinding::StaticClass(); }
};

// What the hand does on a control.
enum class TGestureKind {
  AClick,           // a press and release in place
  ADragPastTheEdge  // a press moved past the drag threshold onto the drop target, released there
};

// A form with an edit to leave and a panel beside that takes every drop, noting the drags that
// reach it.
class PressedControls : public TEditControlTest {
 protected:
  void SetUp() override {
    TEditControlTest::SetUp();
    FForm->SetClientWidth(640);
    FForm->SetClientHeight(400);
    DropTarget = Add<TPanel>(FForm, Rect(480, 250, 620, 380));
    DropTarget->OnDragOver = [this](TObject*, TObject*, Integer, Integer, TDragState AState, bool& AAccept) {
      AAccept = true;
      if (AState == dsDragEnter) Log.push_back("drag over the target");
    };
    DropTarget->OnDragDrop = [this](TObject*, TObject* ASource, Integer, Integer) { Dropped = ASource; };
  }
  TqvRadioGroup* AddGroup() {
    auto* group = Add<TqvRadioGroup>(FForm, Rect(10, 40, 210, 140));
    for (const char* caption : {"Horizontal", "Vertical", "Circular"})
      group->GetProperties()->GetItems()->Add()->SetCaption(caption);
    return group;
  }
  template <class TList>
  TList* AddList() {
    auto* list = Add<TList>(FForm, Rect(230, 40, 350, 140));
    for (const char* item : {"BBC One", "BBC Two", "ITV"}) list->GetItems()->Add(item);
    return list;
  }
  // The middle of a list item, in the inner list's coordinates.
  static TPoint OnItem(TqvListBox* AList, Integer AIndex) {
    const TRect item = AList->GetInnerListBox()->ItemRect(AIndex);
    return {item.Left + 10, (item.Top + item.Bottom) / 2};
  }
  // The screen points of a gesture that starts at AAt on AControl: a click stays there, a drag
  // moves out of the drag square a few pixels at a time, as a hand does, and on to the drop
  // target.
  std::vector<TPoint> PathFrom(TControl* AControl, TPoint AAt, TGestureKind AKind) {
    const TPoint from = AControl->ClientToScreen(AAt);
    if (AKind == TGestureKind::AClick) return {from};
    const Integer past = Mouse->GetDragThreshold();
    return {from, {from.X + 2, from.Y + 2}, {from.X + past, from.Y + past},
            DropTarget->ClientToScreen(ClientCentre(DropTarget))};
  }

  TPanel* DropTarget = nullptr;
  TObject* Dropped = nullptr;
  std::vector<std::string> Log;
};

// ------------------------------------------------------------------ a press whose focus is refused

// The control the press lands on.
enum class TPressed {
  AButton,         // a platform button
  AScrollBar,      // the lower arrow of a library scroll bar in a plain panel
  AReadOnlyList,   // an item of a list box whose binding reads only
  ARadioGroupItem  // the second button of a radio group
};

std::string PressedName(TPressed P) {
  return NameOf(P, {QJ_NAMED(TPressed::AButton), QJ_NAMED(TPressed::AScrollBar), QJ_NAMED(TPressed::AReadOnlyList),
                    QJ_NAMED(TPressed::ARadioGroupItem)});
}

using TRefusedPressCase = std::tuple<TPressed, TRefusal, TDragMode>;

class RefusedPress : public PressedControls, public ::testing::WithParamInterface<TRefusedPressCase> {
 protected:
  // The pressed control of the case on the form, with what a press on it would change noted in
  // the log; the control the press lands on, and where.
  std::pair<TControl*, TPoint> AddPressed(TPressed APressed, TDragMode ADragMode) {
    switch (APressed) {
      case TPressed::AButton: {
        auto* button = Add<TButton>(FForm, Rect(10, 40, 100, 65));
        NotePressEvents(button, "button", Log);
        return {button, ClientCentre(button)};
      }
      case TPressed::AScrollBar: {
        auto* panel = Add<TPanel>(FForm, Rect(10, 40, 110, 240));
        auto* bar = New<TqvControlScrollBar>(FForm);
        bar->SetKind(sbVertical);
        bar->SetParent(panel);
        bar->SetBoundsRect(Rect(80, 10, 97, 190));
        bar->SetScrollParams(0, 100, 0, 10);
        bar->SetVisible(true);
        bar->OnScroll = [this](TObject*, TScrollCode, Integer&) { Log.push_back("bar scroll"); };
        NotePressEvents(bar, "bar", Log);
        return {bar, RectCentre(bar->GetPartBounds(spSecondArrow))};
      }
      case TPressed::AReadOnlyList: {
        auto* list = AddList<TReadOnlyListBox>();
        list->SetDragMode(ADragMode);
        NotePressEvents(list, "list", Log);
        return {list->GetInnerListBox(), OnItem(list, 1)};
      }
      case TPressed::ARadioGroupItem: {
        TqvRadioGroup* group = AddGroup();
        group->SetDragMode(ADragMode);
        NotePressEvents(group, "group", Log);
        group->GetProperties()->OnChange = [this](TObject*) { Log.push_back("group change"); };
        ShowForm();
        return {group->GetButton(1), {5, 5}};
      }
    }
    return {};
  }
  TRefusalsSeen Seen;
};

// The press asks the edit for the focus once; the refusal stops it there, whatever form it takes:
// none of the control's mouse, click, scroll, selection or change events comes, no drag starts,
// and the edit keeps the focus. In automatic drag mode the press moves past the drag threshold
// onto a drop target and is released there.
TEST_P(RefusedPress, GoesNoFurther) {
  const auto& [pressed, refusal, dragMode] = GetParam();
  const auto [control, at] = AddPressed(pressed, dragMode);
  ShowForm();
  FOther->SetFocus();
  Pump();
  RefuseToBeLeft(FOther, refusal, Seen);
  // A move at a time: the box's answer is the only step a loop waits for.
  const std::vector<TPoint> path =
      PathFrom(control, at, dragMode == dmAutomatic ? TGestureKind::ADragPastTheEdge : TGestureKind::AClick);
  Headless::MoveMouse(path.front().X, path.front().Y);
  Down();
  for (const TPoint& p : path) {
    Headless::MoveMouse(p.X, p.Y);
    Pump();
  }
  Up();
  Headless::AdvanceClock(2000);  // a repeat the press started would have stepped many times by now
  Pump();
  EXPECT_EQ(Log, std::vector<std::string>{});
  EXPECT_EQ(Dropped, nullptr);
  EXPECT_TRUE(FOther->Focused());
  EXPECT_EQ(Seen.Boxes, refusal == TRefusal::WithABox ? 1 : 0);
  EXPECT_EQ(Seen.Reports, refusal == TRefusal::WithAReport ? std::vector<String>{"Out of range"} : std::vector<String>{});
  EXPECT_EQ(GetCapture(), nullptr);
}

std::string RefusedPressName(const ::testing::TestParamInfo<TRefusedPressCase>& AInfo) {
  return PressedName(std::get<0>(AInfo.param)) + "Refused" + RefusalName(std::get<1>(AInfo.param));
}

INSTANTIATE_TEST_SUITE_P(ManualDragMode, RefusedPress,
                         ::testing::Combine(::testing::Values(TPressed::AButton, TPressed::AScrollBar,
                                                              TPressed::AReadOnlyList, TPressed::ARadioGroupItem),
                                            ::testing::Values(TRefusal::WithABox, TRefusal::WithAReport,
                                                              TRefusal::Quietly),
                                            ::testing::Values(dmManual)),
                         RefusedPressName);

// The editors' inner controls in automatic drag mode take the focus at the press as in manual
// mode, so a refusal keeps the drag from starting.
INSTANTIATE_TEST_SUITE_P(AutomaticDragMode, RefusedPress,
                         ::testing::Combine(::testing::Values(TPressed::AReadOnlyList, TPressed::ARadioGroupItem),
                                            ::testing::Values(TRefusal::WithABox, TRefusal::WithAReport,
                                                              TRefusal::Quietly),
                                            ::testing::Values(dmAutomatic)),
                         RefusedPressName);

// ------------------------------------------------------------------ automatic drag mode

// The inner control the press lands on.
enum class TInner {
  ARadioGroupButton,  // the second button of a radio group
  AnInnerEdit,        // a text edit's inner edit
  AnInnerList,        // the second item of a list box's inner list
};

struct TAutoDragCase {
  const char* Name;
  TInner Inner;
  TGestureKind Gesture;
  std::vector<std::string> Log;  // the editor's events and changes
  bool Drops;                    // the editor dropped on the target
};

void PrintTo(const TAutoDragCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }

class InnerControlAutoDrag : public PressedControls, public ::testing::WithParamInterface<TAutoDragCase> {
 protected:
  // The editor of the case in automatic drag mode on the shown form, its events noted; the inner
  // control a press lands on, and where.
  std::tuple<TqvContainer*, TControl*, TPoint> AddEditor(TInner AInner) {
    switch (AInner) {
      case TInner::ARadioGroupButton: {
        TqvRadioGroup* group = AddGroup();
        group->SetDragMode(dmAutomatic);
        group->GetProperties()->OnChange = [this, group](TObject*) {
          Log.push_back("item " + std::to_string(group->GetItemIndex()));
        };
        ShowForm();
        return {group, group->GetButton(1), {5, 5}};
      }
      case TInner::AnInnerEdit: {
        auto* edit = Add<TqvTextEdit>(FForm, Rect(10, 40, 210, 61));
        edit->SetEditValue(String("Astra"));
        edit->SetDragMode(dmAutomatic);
        ShowForm();
        return {edit, edit->GetInnerControl(), {5, 5}};
      }
      case TInner::AnInnerList: {
        auto* list = AddList<TqvListBox>();
        list->SetDragMode(dmAutomatic);
        ShowForm();
        list->GetInnerListBox()->OnClick = [this, list](TObject*) {
          Log.push_back("item " + std::to_string(list->GetItemIndex()));
        };
        return {list, list->GetInnerListBox(), OnItem(list, 1)};
      }
    }
    return {};
  }
};

// A press and release on an editor's inner control in the editor's automatic drag mode is the
// inner control's click (its item checked or selected, the caret placed); a press moved past the
// drag threshold drags the editor, and its release drops it on the target.
TEST_P(InnerControlAutoDrag, ClicksInPlaceAndDragsTheEditorPastTheThreshold) {
  const TAutoDragCase& c = GetParam();
  const auto [editor, inner, at] = AddEditor(c.Inner);
  NotePressEvents(editor, "editor", Log);
  DragAlong(PathFrom(inner, at, c.Gesture));
  EXPECT_EQ(Log, c.Log);
  EXPECT_EQ(Dropped, c.Drops ? editor : nullptr);
  EXPECT_FALSE(editor->Dragging());
  EXPECT_EQ(GetCapture(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InnerControlAutoDrag,
    ::testing::Values(
        TAutoDragCase{"a click on a radio group's button",
                      TInner::ARadioGroupButton,
                      TGestureKind::AClick,
                      {"editor click", "item 1", "editor mouse down", "editor mouse up"},
                      false},
        TAutoDragCase{"a drag from a radio group's button",
                      TInner::ARadioGroupButton,
                      TGestureKind::ADragPastTheEdge,
                      {"editor click", "item 1", "editor mouse down", "drag over the target"},
                      true},
        TAutoDragCase{"a click on an inner edit",
                      TInner::AnInnerEdit,
                      TGestureKind::AClick,
                      {"editor mouse down", "editor click", "editor mouse up"},
                      false},
        TAutoDragCase{"a drag from an inner edit",
                      TInner::AnInnerEdit,
                      TGestureKind::ADragPastTheEdge,
                      {"editor mouse down", "drag over the target"},
                      true},
        TAutoDragCase{"a click on an inner list",
                      TInner::AnInnerList,
                      TGestureKind::AClick,
                      {"item 1", "editor click", "editor mouse down", "editor mouse up"},
                      false},
        TAutoDragCase{"a drag from an inner list",
                      TInner::AnInnerList,
                      TGestureKind::ADragPastTheEdge,
                      {"item 1", "editor click", "editor mouse down", "drag over the target"},
                      true}),
    TCaseNameFromDescription());

}  // namespace
