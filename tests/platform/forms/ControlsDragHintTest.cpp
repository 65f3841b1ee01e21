// Drag and drop between controls with real mouse input (accept, refuse, threshold, Esc), the
// mouse enter/leave tracking (the leave by every route off a control, a control freed by its leave
// or by the one entered, a graphic control freed as the pointer crosses it, a control crossed on
// the way to a menu), hints under the fake clock, and the screen's cursors.
#include "ControlsTestSupport.h"
#include "platform/forms/Menus.h"
#include "platform/os/WinDialogs.h"
#include "platform/os/WinMenus.h"
#include "support/CaseNames.h"
#include "support/IdleScript.h"
#include "support/MouseInput.h"

namespace {

class ControlsDragHintTest : public TFormsTest {
 protected:
  void Build() {
    form = NewForm(400, 200, 0, 0);
    source = Add<TProbeControl>(form, "source", Rect(10, 10, 60, 60));
    source->SetDragMode(dmAutomatic);
    accepting = Add<TProbeControl>(form, "accepting", Rect(100, 10, 160, 60));
    refusing = Add<TProbeGraphic>(form, "refusing", Rect(200, 10, 260, 60));
    accepting->OnDragOver = [this](TObject*, TObject* src, Integer, Integer, TDragState state, bool& accept) {
      states.push_back(state);
      accept = src == source;
    };
    accepting->OnDragDrop = [this](TObject*, TObject* src, Integer x, Integer y) {
      dropSource = src;
      dropAt = {x, y};
      statesAtDrop = states;
    };
    refusing->OnDragOver = [](TObject*, TObject*, Integer, Integer, TDragState, bool& accept) { accept = false; };
    refusing->OnDragDrop = [this](TObject*, TObject*, Integer, Integer) { dropSource = refusing; };
    source->OnEndDrag = [this](TObject*, TObject* target, Integer x, Integer y) {
      ended = true;
      endTarget = target;
      endAt = {x, y};
    };
    form->Show();
    Pump();
  }
  void MoveTo(TControl* c, TPoint local) {
    TPoint p = c->ClientToScreen(local);
    Headless::MoveMouse(p.X, p.Y);
    Pump();
  }

  TForm* form = nullptr;
  TProbeControl *source = nullptr, *accepting = nullptr;
  TProbeGraphic* refusing = nullptr;
  std::vector<TDragState> states, statesAtDrop;
  TObject* dropSource = nullptr;
  TPoint dropAt{-1, -1};
  bool ended = false;
  TObject* endTarget = nullptr;
  TPoint endAt{-1, -1};
};

TEST_F(ControlsDragHintTest, DraggingOntoAnAcceptingControlDrops) {
  Build();
  MoveTo(source, {5, 5});
  Headless::MouseDown();
  Pump();
  EXPECT_FALSE(ActiveDragObject()) << "the drag waits for the threshold";
  MoveTo(source, {7, 7});
  EXPECT_FALSE(ActiveDragObject());
  MoveTo(source, {20, 5});
  ASSERT_TRUE(ActiveDragObject());
  EXPECT_TRUE(source->Dragging());
  MoveTo(accepting, {10, 12});
  EXPECT_EQ(GetCursorShape(GetCursor()), 0u) << "the drag cursor (a picture of ours) over an accepting target";
  MoveTo(accepting, {11, 13});
  Headless::MouseUp();
  Pump();
  EXPECT_EQ(statesAtDrop, (std::vector<TDragState>{dsDragEnter, dsDragMove, dsDragMove, dsDragLeave}))
      << "the target is left before it takes the drop, so that what it showed for the drag ends";
  EXPECT_EQ(states, statesAtDrop);
  EXPECT_EQ(dropSource, source) << "the targets see the dragged control as the source";
  EXPECT_EQ(dropAt, (TPoint{11, 13}));
  EXPECT_TRUE(ended);
  EXPECT_EQ(endTarget, accepting);
  EXPECT_EQ(endAt, (TPoint{11, 13}));
  EXPECT_FALSE(source->Dragging());
  EXPECT_FALSE(ActiveDragObject());
  EXPECT_EQ(source->Count(WM_LBUTTONUP), 0) << "the mouse went to the drag, not the source";
}

// A busy program receives a quick drag all at once: the pointer is at the drag's end before it
// handles the press.
TEST_F(ControlsDragHintTest, ADragMadeWhileTheProgramWasBusyDropsWhereItEnded) {
  Build();
  MoveTo(source, {5, 5});
  auto queueMove = [](TControl* c, TPoint local) {
    const TPoint p = c->ClientToScreen(local);
    Headless::MoveMouse(p.X, p.Y);
  };
  Headless::MouseDown();
  queueMove(source, {5, 11});
  queueMove(source, {5, 15});
  queueMove(accepting, {10, 12});
  queueMove(accepting, {13, 12});
  Headless::MouseUp();
  Pump();
  EXPECT_EQ(dropSource, source);
  EXPECT_EQ(dropAt, (TPoint{13, 12}));
  EXPECT_EQ(endTarget, accepting);
}

TEST_F(ControlsDragHintTest, DroppingOnARefusingControlEndsWithoutTarget) {
  Build();
  MoveTo(source, {5, 5});
  Headless::MouseDown();
  MoveTo(source, {30, 30});
  MoveTo(accepting, {5, 5});
  MoveTo(refusing, {5, 5});
  EXPECT_EQ(GetCursorShape(GetCursor()), IDC_NO);
  Headless::MouseUp();
  Pump();
  EXPECT_EQ(states.back(), dsDragLeave) << "leaving the accepting control tells it";
  EXPECT_EQ(dropSource, nullptr);
  EXPECT_TRUE(ended);
  EXPECT_EQ(endTarget, nullptr);
}

TEST_F(ControlsDragHintTest, EscCancelsAndAReleaseBeforeTheThresholdStartsNothing) {
  Build();
  MoveTo(source, {5, 5});
  Headless::MouseDown();
  MoveTo(source, {6, 6});
  Headless::MouseUp();
  Pump();
  EXPECT_FALSE(ended);
  EXPECT_FALSE(source->Dragging());

  Headless::MouseDown();
  MoveTo(source, {30, 30});
  MoveTo(accepting, {5, 5});
  ASSERT_TRUE(source->Dragging());
  Headless::PressKey(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(source->Dragging());
  EXPECT_TRUE(ended);
  EXPECT_EQ(endTarget, nullptr);
  Headless::MouseUp();
  Pump();
  EXPECT_EQ(dropSource, nullptr);
}

TEST_F(ControlsDragHintTest, ManualBeginDragAndEndDrag) {
  Build();
  source->SetDragMode(dmManual);
  MoveTo(accepting, {3, 4});
  source->BeginDrag(true);
  ASSERT_TRUE(source->Dragging());
  EXPECT_EQ(states, (std::vector<TDragState>{dsDragEnter, dsDragMove}));
  source->EndDrag(true);
  EXPECT_EQ(dropSource, source);
  EXPECT_EQ(dropAt, (TPoint{3, 4}));
}

TEST_F(ControlsDragHintTest, MouseEnterAndLeaveFollowTheMouse) {
  Build();
  std::vector<std::string> seen;
  accepting->OnMouseEnter = [&](TObject*) { seen.push_back("enter accepting"); };
  accepting->OnMouseLeave = [&](TObject*) { seen.push_back("leave accepting"); };
  refusing->OnMouseEnter = [&](TObject*) { seen.push_back("enter refusing"); };
  MoveTo(accepting, {1, 1});
  MoveTo(accepting, {2, 2});
  MoveTo(refusing, {1, 1});
  EXPECT_EQ(seen, (std::vector<std::string>{"enter accepting", "leave accepting", "enter refusing"}));
  EXPECT_EQ(Application->GetMouseControl(), refusing);
}

// The control the pointer moves on to hears its enter inside the window procedure of the one left:
// a handler of the first that frees the second (a panel rebuilt) ends that procedure there.
TEST_F(ControlsDragHintTest, AControlFreedAsThePointerEntersTheNextIsNotTouchedAgain) {
  Build();
  form->OnMouseEnter = [this](TObject*) { Free(std::exchange(accepting, nullptr)); };
  MoveTo(accepting, {5, 5});
  RECT frame;
  GetWindowRect(form->GetHandle(), &frame);
  Headless::MoveMouse(frame.Left + 1, accepting->ClientToScreen({5, 5}).Y);
  Pump();
  EXPECT_EQ(accepting, nullptr);
  EXPECT_EQ(Application->GetMouseControl(), form);
}

// While a menu opened away from the pointer (from the keyboard) holds the capture, the controls
// see no moves of their own: the one the pointer crosses on its way to the menu hears its leave
// there all the same.
TEST_F(ControlsDragHintTest, AControlCrossedOnTheWayToAMenuHearsItsLeave) {
  Build();
  TPopupMenu* menu = NewPopupMenu(form, "", paLeft, false, {NewItem("&Copy", 0, false, true, nullptr)});
  int leaves = 0;
  accepting->OnMouseLeave = [&](TObject*) { ++leaves; };
  MoveTo(source, {5, 5});
  TControl* onTheWay = nullptr;
  TControl* onTheMenu = source;
  RunWhenIdle({[this] {
                 const TPoint p = accepting->ClientToScreen({5, 5});
                 Headless::MoveMouse(p.X, p.Y);
               },
               [&] {
                 onTheWay = Application->GetMouseControl();
                 RECT item;
                 GetMenuItemRect(nullptr, menu->GetHandle(), 0, &item);
                 Headless::MoveMouse((item.Left + item.Right) / 2, (item.Top + item.Bottom) / 2);
               },
               [&] {
                 onTheMenu = Application->GetMouseControl();
                 Headless::PressKey(VK_ESCAPE);
               }});
  const TPoint away = form->ClientToScreen({220, 100});
  menu->Popup(away.X, away.Y);
  EXPECT_EQ(onTheWay, accepting);
  EXPECT_EQ(onTheMenu, nullptr);
  EXPECT_EQ(leaves, 1);
}

// ------------------------------------------------------------------ a control freed as the pointer crosses it

// Hears the enter and leave of its children before they do, and may free the child then, as a
// panel rebuilt as the pointer moves over it does.
class TRebuildingParent : public TProbeControl {
  QJ_INLINE_CLASS(TRebuildingParent, TProbeControl)
 public:
  using TProbeControl::TProbeControl;
  std::function<void(UINT AMsg, TControl* AChild)> OnChildCrossing;

  void WndProc(TMessage& M) override {
    if ((M.Msg == CM_MOUSEENTER || M.Msg == CM_MOUSELEAVE) && M.LParam && OnChildCrossing)
      OnChildCrossing(M.Msg, reinterpret_cast<TControl*>(M.LParam));
    TProbeControl::WndProc(M);
  }
};

// Who frees the graphic control, and when.
enum class TFreeing {
  ItsEnterHandler,                 // its own handler of the pointer's enter
  ItsLeaveHandler,                 // its own handler of the pointer's leave
  ItsParentAtItsEnter,             // its parent, hearing the enter first
  ItsParentAtItsLeave,             // its parent, hearing the leave first
  TheLeftControlsLeaveAtItsEnter,  // the handler of the leave of the control the pointer came from
};

struct TFreedCrossingCase {
  const char* Name;
  TFreeing Freeing;
  std::vector<std::string> Heard;  // what the graphic control's own handlers heard
  friend void PrintTo(const TFreedCrossingCase& c, std::ostream* os) { *os << c.Name; }
};

class ControlsFreedAtACrossing : public TFormsTest, public ::testing::WithParamInterface<TFreedCrossingCase> {};

// The pointer moves over a graphic control from the one beside it and on into their parent; the
// control freed on the way by a handler the crossing runs is touched no more: none of its own
// handlers runs once it is gone, and it is not the control under the pointer.
TEST_P(ControlsFreedAtACrossing, IsNotTouchedAgain) {
  const TFreeing freeing = GetParam().Freeing;
  TForm* form = NewForm(300, 200, 0, 0);
  auto* parent = Add<TRebuildingParent>(form, "parent", Rect(10, 10, 260, 110));
  auto* beside = Add<TProbeGraphic>(parent, "beside", Rect(20, 20, 70, 50));
  TControl* graphic = Add<TProbeGraphic>(parent, "graphic", Rect(70, 20, 120, 50));
  const TControl* const gone = graphic;
  auto freeGraphicWhen = [&graphic](bool AFrees) {
    if (AFrees && graphic) Free(std::exchange(graphic, nullptr));
  };
  std::vector<std::string> heard;
  graphic->OnMouseEnter = [&](TObject*) {
    heard.push_back("enter");
    freeGraphicWhen(freeing == TFreeing::ItsEnterHandler);
  };
  graphic->OnMouseLeave = [&](TObject*) {
    heard.push_back("leave");
    freeGraphicWhen(freeing == TFreeing::ItsLeaveHandler);
  };
  parent->OnChildCrossing = [&](UINT AMsg, TControl* AChild) {
    if (AChild != graphic) return;
    freeGraphicWhen(AMsg == CM_MOUSEENTER ? freeing == TFreeing::ItsParentAtItsEnter
                                          : freeing == TFreeing::ItsParentAtItsLeave);
  };
  beside->OnMouseLeave = [&](TObject*) { freeGraphicWhen(freeing == TFreeing::TheLeftControlsLeaveAtItsEnter); };
  form->Show();
  Pump();
  MoveTo(beside, {5, 5});
  ASSERT_EQ(Application->GetMouseControl(), beside);
  MoveTo(parent, {85, 30});
  MoveTo(parent, {200, 80});
  EXPECT_EQ(graphic, nullptr);
  EXPECT_EQ(heard, GetParam().Heard);
  EXPECT_NE(Application->GetMouseControl(), gone);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ControlsFreedAtACrossing,
    ::testing::Values(TFreedCrossingCase{"by its enter handler", TFreeing::ItsEnterHandler, {"enter"}},
                      TFreedCrossingCase{"by its leave handler", TFreeing::ItsLeaveHandler, {"enter", "leave"}},
                      TFreedCrossingCase{"by its parent at its enter", TFreeing::ItsParentAtItsEnter, {}},
                      TFreedCrossingCase{"by its parent at its leave", TFreeing::ItsParentAtItsLeave, {"enter"}},
                      TFreedCrossingCase{"as it is entered, by the leave handler of the control left",
                                         TFreeing::TheLeftControlsLeaveAtItsEnter,
                                         {}}),
    TCaseNameFromDescription());

// ------------------------------------------------------------------ leaving by any route

enum class TLeaveRoute { Frame, MenuBar, OffTheWindow, OntoAMessageBox, OntoAPopupMenu };

struct TLeaveCase {
  const char* Name;
  TLeaveRoute Route;
  friend void PrintTo(const TLeaveCase& c, std::ostream* os) { *os << c.Name; }
};

class ControlsLeaveRoutes : public TFormsTest, public ::testing::WithParamInterface<TLeaveCase> {
 protected:
  // A form with a menu bar, and a control in the top left corner of its client area, as a tab row
  // lies, with a popup menu.
  void Build() {
    form = NewForm(400, 200, 100, 100);
    row = Add<TProbeControl>(form, "row", Rect(0, 0, 120, 30));
    row->OnMouseLeave = [this](TObject*) { ++leaves; };
    form->SetMenu(NewMenu(form, "", {NewItem("&File", 0, false, true, nullptr)}));
    popup = NewPopupMenu(form, "", paLeft, false, {NewItem("&Copy", 0, false, true, nullptr)});
    form->Show();
    Pump();
  }
  // What the control heard with the pointer at the end of the route.
  void Look() {
    heard = leaves;
    under = Application->GetMouseControl();
  }
  // The pointer put on the control, then moved off it by the case's route; Look() runs at its end.
  void LeaveByTheRoute() {
    const TPoint onRow = row->ClientToScreen({20, 10});
    Headless::MoveMouse(onRow.X, onRow.Y);
    Pump();
    ASSERT_EQ(Application->GetMouseControl(), row);
    RECT frame;
    GetWindowRect(form->GetHandle(), &frame);
    const TPoint client = form->ClientToScreen({0, 0});
    auto moveAndLook = [this](TPoint p) {
      Headless::MoveMouse(p.X, p.Y);
      Pump();
      Look();
    };
    switch (GetParam().Route) {
      case TLeaveRoute::Frame: moveAndLook({frame.Left + 1, onRow.Y}); break;
      case TLeaveRoute::MenuBar: moveAndLook({client.X + 300, client.Y - 4}); break;
      case TLeaveRoute::OffTheWindow: moveAndLook({onRow.X, frame.Top - 20}); break;
      case TLeaveRoute::OntoAMessageBox:
        RunWhenIdle({[] {
                       RECT box;
                       GetWindowRect(GetActiveWindow(), &box);
                       Headless::MoveMouse(box.Left + 10, (box.Top + box.Bottom) / 2);
                     },
                     [this] {
                       Look();
                       Headless::PressKey(VK_RETURN);
                     }});
        MessageBox(form->GetHandle(), "Something happened.", "Box", MB_OK);
        break;
      case TLeaveRoute::OntoAPopupMenu:
        RunWhenIdle({[this] {
                       RECT item;
                       GetMenuItemRect(nullptr, popup->GetHandle(), 0, &item);
                       Headless::MoveMouse((item.Left + item.Right) / 2, (item.Top + item.Bottom) / 2);
                     },
                     [this] {
                       Look();
                       Headless::PressKey(VK_ESCAPE);
                     }});
        popup->Popup(onRow.X, onRow.Y);
        break;
    }
  }

  TForm* form = nullptr;
  TProbeControl* row = nullptr;
  TPopupMenu* popup = nullptr;
  int leaves = 0, heard = -1;
  TControl* under = nullptr;
};

// The pointer leaves a control by a route where it moves in no client area of ours, or in one
// whose loop is not the application's: the control hears it leave there, and no longer is the
// control under the pointer.
TEST_P(ControlsLeaveRoutes, TheControlHearsThePointerLeave) {
  Build();
  LeaveByTheRoute();
  EXPECT_EQ(heard, 1);
  EXPECT_NE(under, row);
}

// A control its own leave handler frees (a panel rebuilt, a form closed) is not touched again by
// the window procedure that handed the leave over, whichever loop dispatched it.
TEST_P(ControlsLeaveRoutes, AControlFreedByItsLeaveIsNotTouchedAgain) {
  Build();
  TControl* const gone = row;
  row->OnMouseLeave = [this](TObject*) {
    ++leaves;
    Free(std::exchange(row, nullptr));
  };
  LeaveByTheRoute();
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(row, nullptr);
  EXPECT_NE(under, gone);
}

INSTANTIATE_TEST_SUITE_P(Routes, ControlsLeaveRoutes,
                         ::testing::Values(TLeaveCase{"into the frame of its window", TLeaveRoute::Frame},
                                           TLeaveCase{"into the menu bar", TLeaveRoute::MenuBar},
                                           TLeaveCase{"off the window", TLeaveRoute::OffTheWindow},
                                           TLeaveCase{"onto a message box", TLeaveRoute::OntoAMessageBox},
                                           TLeaveCase{"onto a popup menu", TLeaveRoute::OntoAPopupMenu}),
                         TCaseNameFromDescription());

TEST_F(ControlsDragHintTest, HintAppearsAfterThePauseAndGoesOnMoveOutOrClick) {
  Build();
  accepting->SetHint("Short text|Long text");
  accepting->SetShowHint(true);
  Application->SetHintPause(500);
  MoveTo(accepting, {5, 5});
  Headless::AdvanceClock(499);
  Pump();
  EXPECT_EQ(Application->GetHintWindow(), nullptr);
  Headless::AdvanceClock(1);
  Pump();
  THintWindow* hint = Application->GetHintWindow();
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(IsWindowVisible(hint->GetHandle()));
  EXPECT_EQ(hint->GetCaption(), "Short text");
  RECT r;
  GetWindowRect(hint->GetHandle(), &r);
  TPoint cursor = accepting->ClientToScreen({5, 5});
  EXPECT_GT(r.Top, cursor.Y) << "below the cursor";
  EXPECT_NEAR(r.Left, cursor.X, 2);

  MoveTo(form, {390, 190});
  EXPECT_EQ(Application->GetHintWindow(), nullptr) << "moving out hides the hint";

  MoveTo(accepting, {5, 5});
  Headless::AdvanceClock(500);
  Pump();
  ASSERT_NE(Application->GetHintWindow(), nullptr);
  Headless::Click(accepting->ClientToScreen({5, 5}).X, accepting->ClientToScreen({5, 5}).Y);
  Pump();
  EXPECT_EQ(Application->GetHintWindow(), nullptr) << "a click hides the hint";
}

TEST_F(ControlsDragHintTest, HintShowCanChangeOrSuppressTheHint) {
  Build();
  refusing->SetHint("graphic");
  refusing->SetShowHint(true);
  Application->OnShowHint = [](String& text, bool&, THintInfo& info) {
    EXPECT_EQ(info.CursorPos, (TPoint{4, 6}));
    text = "changed " + text;
  };
  MoveTo(refusing, {4, 6});
  Headless::AdvanceClock(Application->GetHintPause());
  Pump();
  ASSERT_NE(Application->GetHintWindow(), nullptr);
  EXPECT_EQ(Application->GetHintWindow()->GetCaption(), "changed graphic");
  Headless::AdvanceClock(Application->GetHintHidePause());
  Pump();
  EXPECT_EQ(Application->GetHintWindow(), nullptr) << "hidden after the hide pause";
  Application->OnShowHint = [](String&, bool& canShow, THintInfo&) { canShow = false; };
  MoveTo(form, {390, 190});
  MoveTo(refusing, {4, 6});
  Headless::AdvanceClock(Application->GetHintPause());
  Pump();
  EXPECT_EQ(Application->GetHintWindow(), nullptr);
  Application->OnShowHint = nullptr;
}

TEST_F(ControlsDragHintTest, ScreenCursorOverridesControlCursors) {
  Build();
  accepting->SetCursor(crHandPoint);
  MoveTo(accepting, {5, 5});
  EXPECT_EQ(GetCursorShape(GetCursor()), IDC_HAND);
  Screen->SetCursor(crHourGlass);
  EXPECT_EQ(GetCursorShape(GetCursor()), IDC_WAIT);
  MoveTo(accepting, {6, 6});
  EXPECT_EQ(GetCursorShape(GetCursor()), IDC_WAIT);
  Screen->SetCursor(crDefault);
  EXPECT_EQ(GetCursorShape(GetCursor()), IDC_HAND);
  EXPECT_EQ(GetCursorShape(Screen->GetCursors(12345)), IDC_ARROW) << "an unknown id gives the arrow";
  EXPECT_EQ(Screen->GetWidth(), GetSystemMetrics(SM_CXSCREEN));
  EXPECT_GE(Screen->GetMonitorCount(), 1);
  EXPECT_TRUE(Screen->MonitorFromPoint({10, 10})->GetPrimary());
  EXPECT_EQ(Mouse->GetCursorPos(), accepting->ClientToScreen({6, 6}));
}

}  // namespace
