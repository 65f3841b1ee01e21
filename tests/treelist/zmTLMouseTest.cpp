// Tree list mouse: scripted presses, moves and releases for expand buttons, column and row
// sizing, header and band drag and drop with its feedback popups, drag select, hot tracking (also
// with the pointer off the window or on the list's border), the editor delay of each control and
// the clicks that try to leave a value the editor refuses, and the presses in automatic drag mode.
#include "platform/os/Surface.h"
#include "platform/os/WinDialogs.h"
#include "treelist/zmTLFeedback.h"
#include "treelist/zmTextEdit.h"
#include "treelist/zmTLResources.h"
#include "platform/forms/StdCtrls.h"
#include "support/CaseNames.h"
#include "support/MouseInput.h"
#include "support/RefusedPress.h"
#include "zmTLTestSupport.h"

namespace {

// Three 100-pixel columns in a 400 x 200 client area.
class zmTLMouse : public TzmTreeListTest {
 protected:
  // Press, move in steps and release: a drag as a hand makes it.
  void Drag(TPoint From, TPoint To) {
    Down(Tree, From);
    MoveTo(Tree, {(From.X + To.X) / 2, (From.Y + To.Y) / 2});
    MoveTo(Tree, To);
    Up();
  }
  Integer HeaderY() { return Tree->GetMetrics().BandRowHeight + Tree->GetMetrics().HeaderAreaHeight / 2; }
  // The middle of a node's row, at X.
  TPoint InRow(TzmTreeListNode* Node, Integer X) {
    TRect row = Tree->GetNodeRect(Node);
    return {X, (row.Top + row.Bottom) / 2};
  }
  // Puts a tree list of the class T where the fixture's one was.
  template <class T>
  T* Use() {
    Tree->SetVisible(false);
    auto* tree = Add<T>(Form, "Other", Rect(10, 10, 390, 290));
    Tree = tree;
    return tree;
  }
  std::vector<String> ColumnOrder() {
    std::vector<String> captions;
    for (Integer i = 0; i < Tree->GetVisibleColumnCount(); ++i)
      captions.push_back(Tree->ColumnAt(Tree->GetVisibleColumn(i))->GetCaption());
    return captions;
  }
};

TEST_F(zmTLMouse, AClickOnTheButtonTogglesWithoutMouseDownOrDoubleClick) {
  ThreeColumns();
  TzmTreeListNode* root = Node("R");
  Node("C", root);
  Integer downs = 0, doubles = 0;
  Tree->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { ++downs; };
  Tree->OnDblClick = [&](TObject*) { ++doubles; };
  TRect node = Tree->GetNodeRect(root);
  Down(Tree, {8, node.Top + 5});
  Up();
  EXPECT_TRUE(root->GetExpanded());
  EXPECT_EQ(downs, 0);
  EXPECT_EQ(doubles, 0);
  Down(Tree, {150, node.Top + 5});
  Up();
  EXPECT_EQ(downs, 1) << "a cell press reaches OnMouseDown";
}

TEST_F(zmTLMouse, ColumnSizingFollowsTheLineAndStopsAtTheMinimum) {
  ThreeColumns();
  Tree->ColumnAt(0)->SetMinWidth(30);
  Down(Tree, {99, HeaderY()});
  ASSERT_EQ(Tree->GetInteractionState(), tlsColumnSizing);
  TFeedbackWindow* line = Tree->GetSizingLineWindow();
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->IsShown()) << "the line is a popup of its own, never drawn on the desktop";
  MoveTo(Tree, {150, HeaderY()});
  EXPECT_EQ(Tree->GetSizingLinePos(), 150);
  EXPECT_EQ(line->GetLeft(), Tree->ClientToScreen(Point(150, 0)).X);
  MoveTo(Tree, {5, HeaderY()});
  EXPECT_EQ(Tree->GetSizingLinePos(), 30) << "left edge + minimum width";
  MoveTo(Tree, {160, HeaderY()});
  Up();
  EXPECT_EQ(Tree->GetInteractionState(), tlsIdle);
  EXPECT_FALSE(line->IsShown());
  EXPECT_EQ(Tree->ColumnAt(0)->GetWidth(), 161);
  EXPECT_EQ(Tree->ColumnAt(1)->GetWidth(), 100);
}

TEST_F(zmTLMouse, SizingReleasedWhereItStartedOrCancelledChangesNothing) {
  ThreeColumns();
  Integer changes = 0;
  Down(Tree, {99, HeaderY()});
  MoveTo(Tree, {140, HeaderY()});
  MoveTo(Tree, {99, HeaderY()});
  Up();
  EXPECT_EQ(Tree->ColumnAt(0)->GetWidth(), 100);
  // Not a double click on the edge, which would fit the column to its texts.
  Headless::AdvanceClock(GetDoubleClickTime() + 1);
  Down(Tree, {99, HeaderY()});
  MoveTo(Tree, {140, HeaderY()});
  Headless::PressKey(VK_ESCAPE);
  Pump();
  EXPECT_EQ(Tree->GetInteractionState(), tlsIdle);
  EXPECT_FALSE(Tree->GetSizingLineWindow()->IsShown());
  Up();
  EXPECT_EQ(Tree->ColumnAt(0)->GetWidth(), 100);
  EXPECT_EQ(changes, 0);
}

TEST_F(zmTLMouse, RowSizingInTheIndicator) {
  ThreeColumns();
  for (int i = 0; i < 4; ++i) Node(IntToStr(i));
  Tree->SetIndicatorVisible(true);
  Tree->SetExtraOptions(Tree->GetExtraOptions() | zmxRowSizing);
  Integer height = Tree->GetRowHeight();
  TRect row = Tree->GetNodeRect(Tree->VisibleNodeAt(0));
  Drag(Point(3, row.Bottom + 1), Point(3, row.Bottom + 10));
  EXPECT_EQ(Tree->GetRowHeight(), height + 10) << "the row's new height reaches down to the line";
}

TEST_F(zmTLMouse, AHeaderDraggedOntoAnotherColumnMovesThere) {
  ThreeColumns();
  Down(Tree, {50, HeaderY()});
  MoveTo(Tree, {60, HeaderY()});
  MoveTo(Tree, {280, HeaderY()});
  EXPECT_EQ(Tree->GetInteractionState(), tlsColumnDragging);
  ASSERT_NE(Tree->GetDragImageWindow(), nullptr);
  EXPECT_TRUE(Tree->GetDragImageWindow()->IsShown());
  ASSERT_NE(Tree->GetDropArrowsWindow(), nullptr);
  EXPECT_TRUE(Tree->GetDropArrowsWindow()->IsShown());
  EXPECT_EQ(Tree->GetDropArrowsWindow()->GetLeft(), Tree->ClientToScreen(Point(300 - 5, 0)).X) << "arrows at the right edge of C2";
  Up();
  EXPECT_EQ(ColumnOrder(), (std::vector<String>{"C1", "C2", "C0"}));
  EXPECT_FALSE(Tree->GetDragImageWindow()->IsShown());
  EXPECT_FALSE(Tree->GetDropArrowsWindow()->IsShown());
}

// On a 192-dpi screen the drop arrows are drawn at the screen's resolution: each device line of
// the down arrow's head is narrower than the one above, where a picture of one pixel a unit made
// larger repeats every line.
TEST_F(zmTLMouse, AtHighDpiTheDropArrowsNarrowByEveryDeviceLine) {
  Headless::SetScreenDpi(192);
  TForm* form = NewForm(400, 300, 100, 100);
  Free(Tree);
  Tree = Add<TTestTreeList>(form, "Tree", Rect(10, 10, 390, 290));
  form->Show();
  Pump();
  ThreeColumns();
  Down(Tree, {50, HeaderY()});
  MoveTo(Tree, {60, HeaderY()});
  MoveTo(Tree, {280, HeaderY()});
  TFeedbackWindow* arrows = Tree->GetDropArrowsWindow();
  ASSERT_TRUE(arrows && arrows->IsShown());
  const TSurface* s = Headless::WindowSurface(arrows->GetHandle());
  ASSERT_NE(s, nullptr);
  std::vector<Integer> widths;
  for (Integer line = 2 * 4; line < 2 * FeedbackArrowLength; ++line) {
    Integer width = 0;
    for (Integer x = 0; x < s->Width; ++x) {
      const uint32_t pixel = s->Row(line)[x] & 0xFFFFFF;
      width += pixel == 0 || pixel == 0x00FF00;  // outline or fill; outside the shape is no ink
    }
    widths.push_back(width);
  }
  for (size_t i = 1; i < widths.size(); ++i) EXPECT_LT(widths[i], widths[i - 1]) << "device line " << i;
  Up();
}

TEST_F(zmTLMouse, DropPositionsOfAHeader) {
  ThreeColumns();
  struct Case {
    Integer X;
    Integer Pressed;
    Integer Target;
    Integer ColIndex;
  };
  // On C1's right half coming from C2 (right after it): no move; on C0's left half: first place.
  for (Case c : {Case{180, 2, -2, 1}, Case{20, 2, -3, 0}, Case{120, 0, -2, 1}, Case{180, 0, -3, 1},
                 Case{250, 2, -2, 2}, Case{380, 0, -3, 2}}) {
    TPoint p = Point(c.X, HeaderY());
    TzmTreeListDropPosition drop = Tree->GetHeaderDropPosition(p, c.Pressed, c.Pressed);
    EXPECT_EQ(drop.Target, c.Target) << c.X << " from " << c.Pressed;
    EXPECT_EQ(drop.ColIndex, c.ColIndex) << c.X << " from " << c.Pressed;
  }
  TPoint below = Point(50, 150);
  EXPECT_EQ(Tree->GetHeaderDropPosition(below, 0, 0).Target, -1) << "outside the header rows";
}

TEST_F(zmTLMouse, AHeaderDroppedOutsideStaysWithoutACustomizingForm) {
  ThreeColumns();
  Tree->SetBehaviorOptions(Tree->GetBehaviorOptions() | zmbDragOutHides);
  Drag(Point(50, HeaderY()), Point(50, 150));
  EXPECT_EQ(ColumnOrder(), (std::vector<String>{"C0", "C1", "C2"})) << "nothing could show it again";
  EXPECT_EQ(Tree->GetInteractionState(), tlsIdle);
}

TEST_F(zmTLMouse, EscapeEndsAHeaderDragWithoutMoving) {
  ThreeColumns();
  Down(Tree, {50, HeaderY()});
  MoveTo(Tree, {60, HeaderY()});
  MoveTo(Tree, {280, HeaderY()});
  Headless::PressKey(VK_ESCAPE);
  Pump();
  EXPECT_EQ(Tree->GetInteractionState(), tlsIdle);
  EXPECT_FALSE(Tree->GetDragImageWindow()->IsShown());
  Up();
  EXPECT_EQ(ColumnOrder(), (std::vector<String>{"C0", "C1", "C2"}));
}

TEST_F(zmTLMouse, ABandDraggedOntoTheRightHalfOfTheLastBandGoesLast) {
  ThreeColumns(true);
  Tree->BeginUpdate();
  for (Integer b = 1; b < 3; ++b) {
    Tree->GetBands()->Add()->SetCaption("B" + IntToStr(b));
    Tree->ColumnAt(b)->SetBandIndex(b);
  }
  Tree->GetBands()->GetItem(0)->SetCaption("B0");
  Tree->SetExtraOptions(Tree->GetExtraOptions() | zmxBandMoving);
  Tree->EndUpdate();
  Integer y = Tree->GetMetrics().BandRowHeight / 2;
  Drag(Point(50, y), Point(280, y));
  std::vector<String> order;
  for (Integer b = 0; b < Tree->GetBands()->VisibleCount(); ++b)
    order.push_back(Tree->GetBands()->VisibleItems(b)->GetCaption());
  EXPECT_EQ(order, (std::vector<String>{"B1", "B2", "B0"}));
}

TEST_F(zmTLMouse, HidingTheLastBandIsRefusedEvenWithACustomizingForm) {
  ThreeColumns(true);
  TForm* customize = NewForm(100, 100, 500, 100);
  Tree->SetCustomizeForm(customize);
  Integer y = Tree->GetMetrics().BandRowHeight / 2;
  Drag(Point(50, y), Point(50, 180));
  EXPECT_EQ(Tree->GetBands()->VisibleCount(), 1);
  Tree->SetCustomizeForm(nullptr);
}

TEST_F(zmTLMouse, HeadersAndBandsDroppedOnTheCustomizingFormAreHidden) {
  ThreeColumns(true);
  Tree->BeginUpdate();
  Tree->GetBands()->Add();
  Tree->ColumnAt(2)->SetBandIndex(1);
  Tree->EndUpdate();
  TForm* customize = NewForm(120, 120, 600, 100);
  customize->Show();
  Pump();
  Tree->SetCustomizeForm(customize);
  TPoint form = Tree->ScreenToClient(customize->ClientToScreen(Point(60, 60)));
  std::vector<TCursor> cursors;
  // Presses at From and moves over the form, noting the cursor shown there, then releases.
  auto dropOnForm = [&](TPoint From) {
    Down(Tree, {From.X, From.Y});
    MoveTo(Tree, {From.X + 20, From.Y + 20});
    MoveTo(Tree, {form.X, form.Y});
    cursors.push_back(::Screen->GetCursor());
    Up();
  };
  Tree->ColumnAt(1)->SetDisableCustomizing(true);
  dropOnForm(Point(150, HeaderY()));
  EXPECT_TRUE(Tree->ColumnAt(1)->GetVisible()) << "its customizing is disabled";
  dropOnForm(Point(50, HeaderY()));
  EXPECT_FALSE(Tree->ColumnAt(0)->GetVisible());
  dropOnForm(Point(150, Tree->GetMetrics().BandRowHeight / 2));  // band 1 (the first shows C1 only)
  EXPECT_FALSE(Tree->GetBands()->GetItem(1)->GetVisible());
  EXPECT_EQ(cursors, (std::vector<TCursor>{crzmTLDelete, Tree->GetCursor(), Tree->GetCursor()}));
  EXPECT_EQ(Tree->GetHorzAutoScroll(), 0);

  TAliveToken formAlive = customize->AliveToken();
  Free(Tree);
  Tree = nullptr;
  EXPECT_FALSE(formAlive) << "the control frees its customizing form";
}

TEST_F(zmTLMouse, ACustomizingFormFreedFirstIsForgotten) {
  ThreeColumns();
  TForm* customize = NewForm(120, 120, 600, 100);
  Tree->SetCustomizeForm(customize);
  EXPECT_TRUE(Tree->IsCustomizing());
  Free(customize);
  EXPECT_FALSE(Tree->IsCustomizing());
}

TEST_F(zmTLMouse, DragSelectScrollsWhileTheButtonIsHeldBelowTheRows) {
  ThreeColumns();
  for (int i = 0; i < 30; ++i) Node(IntToStr(i));
  Tree->SetExtraOptions(Tree->GetExtraOptions() | zmxDragSelect);
  TRect first = Tree->GetNodeRect(Tree->VisibleNodeAt(0));
  Down(Tree, {150, first.Top + 3});
  MoveTo(Tree, {150, 205});
  EXPECT_EQ(Tree->GetVertAutoScroll(), 1);
  Integer focused = Tree->GetFocusedIndex();
  Headless::AdvanceClock(60);
  Pump();
  EXPECT_EQ(Tree->GetFocusedIndex(), focused + 1) << "one row a tick";
  Up();
  EXPECT_EQ(Tree->GetVertAutoScroll(), 0);
  EXPECT_EQ(Tree->GetHorzAutoScroll(), 0) << "the horizontal timer is a separate one";
}

TEST_F(zmTLMouse, HotTrackingFollowsThePointerOverCells) {
  ThreeColumns();
  TzmTreeListNode* a = Node("a");
  TzmTreeListNode* b = Node("b");
  Tree->SetExtraOptions(Tree->GetExtraOptions() | zmxHotTrack);
  TRect row = Tree->GetNodeRect(a);
  MoveTo(Tree, {150, row.Top + 3});
  EXPECT_EQ(Tree->GetHotSpot().Node, a);
  EXPECT_EQ(Tree->GetHotSpot().ColumnIndex, 1);
  MoveTo(Tree, {250, row.Bottom + 3});
  EXPECT_EQ(Tree->GetHotSpot().Node, b);
  EXPECT_EQ(Tree->GetHotSpot().ColumnIndex, 2);
  std::vector<std::string> spots;
  Tree->OnHotSpotChanged = [&](TObject*, const TzmTreeListHotSpot& Spot, TCursor& Cursor) {
    spots.push_back((Spot.Node ? Spot.Node->GetStrings(0) : String("header")) + " " + std::to_string(Spot.ColumnIndex));
    if (Spot.Node) Cursor = crHandPoint;
  };
  MoveTo(Tree, {50, row.Top + 3});
  EXPECT_EQ(Tree->GetCursor(), crHandPoint) << "the handler chooses the cursor";
  MoveTo(Tree, {60, row.Top + 3});
  MoveTo(Tree, {150, HeaderY()});
  EXPECT_EQ(Tree->GetCursor(), crDefault);
  EXPECT_EQ(spots, (std::vector<std::string>{"a 0", "header 1"})) << "news only when the spot changes";
  EXPECT_EQ(Tree->GetHotSpot().Node, nullptr) << "a header is hot without a node";
  EXPECT_EQ(Tree->GetHotSpot().HeaderPart, 1);
  Free(b);
  EXPECT_EQ(Tree->GetHotSpot().Node, nullptr);
}

TEST_F(zmTLMouse, AHotHeaderIsPlainOnceThePointerLeftTheWindow) {
  ThreeColumns();
  Tree->SetExtraOptions(Tree->GetExtraOptions() | zmxHotTrack);
  MoveTo(Tree, {150, HeaderY()});
  ASSERT_EQ(Tree->GetHotSpot().HeaderPart, 1);
  MoveOffTheWindow(Tree);
  EXPECT_EQ(Tree->GetHotSpot().HeaderPart, 0);
  EXPECT_EQ(Tree->GetHotSpot().ColumnIndex, -1);
}

// The pointer moved from a hot header onto the list's own border: the frame of the window is no
// part of the list, and the header is plain there.
TEST_F(zmTLMouse, ThePointerOnTheListsBorderLightsNoHeader) {
  ThreeColumns();
  Tree->SetExtraOptions(Tree->GetExtraOptions() | zmxHotTrack);
  MoveTo(Tree, {150, HeaderY()});
  ASSERT_EQ(Tree->GetHotSpot().HeaderPart, 1);
  RECT window;
  GetWindowRect(Tree->GetHandle(), &window);
  Headless::MoveMouse(Tree->ClientToScreen({150, 0}).X, window.Top);
  Pump();
  EXPECT_EQ(Tree->GetHotSpot().HeaderPart, 0);
}

TEST_F(zmTLMouse, AutoWidthBandSizingIsAbsorbedByTheBandsAfter) {
  ThreeColumns(true);
  Tree->BeginUpdate();
  for (Integer b = 1; b < 3; ++b) {
    Tree->GetBands()->Add();
    Tree->ColumnAt(b)->SetBandIndex(b);
  }
  Tree->SetBehaviorOptions(Tree->GetBehaviorOptions() | zmbAutoWidth);
  Tree->EndUpdate();
  Integer total = Tree->GetTotalBandsWidth();
  Integer first = Tree->GetBandDisplayWidth(0);
  Tree->SetBandWidthAuto(0, first + 40);
  EXPECT_NEAR(Tree->GetBandDisplayWidth(0), first + 40, 1);
  EXPECT_EQ(Tree->GetTotalBandsWidth(), total) << "auto width keeps the client width";
  EXPECT_NEAR(Tree->GetBandDisplayWidth(1), Tree->GetBandDisplayWidth(2), 2) << "the others share the change alike";
}

TEST_F(zmTLMouse, ANodeDragShowsItsPictureAndKeysSteerIt) {
  ThreeColumns();
  TzmTreeListNode* a = Node("a");
  TzmTreeListNode* b = Node("b");
  Node("b1", b);
  Tree->SetDragMode(dmAutomatic);
  std::vector<std::string> started;
  Tree->OnNodeDragStart = [&](TObject*, TzmTreeListNode* Node) { started.push_back(Node->GetStrings(0)); };
  TRect rowA = Tree->GetNodeRect(a), rowB = Tree->GetNodeRect(b);
  Down(Tree, {150, rowA.Top + 3});
  MoveTo(Tree, {150, rowA.Top + 12});
  MoveTo(Tree, {150, rowB.Top + 4});
  ASSERT_EQ(Tree->GetInteractionState(), tlsNodeDragging);
  EXPECT_EQ(Tree->GetDraggedNode(), a);
  EXPECT_EQ(started, (std::vector<std::string>{"a"}));
  ASSERT_NE(Tree->GetDragImageWindow(), nullptr);
  EXPECT_TRUE(Tree->GetDragImageWindow()->IsShown());
  Headless::PressKey(VK_ADD);
  Pump();
  EXPECT_TRUE(b->GetExpanded()) << "keypad + opens the node under the pointer";
  Headless::PressKey(VK_ESCAPE);
  Pump();
  EXPECT_EQ(Tree->GetInteractionState(), tlsIdle);
  EXPECT_FALSE(Tree->GetDragImageWindow()->IsShown());
  EXPECT_EQ(Tree->GetDraggedNode(), nullptr);
  Up();
}

TEST_F(zmTLMouse, EachTreeListHasItsOwnEditorDelay) {
  ThreeColumns();
  auto* other = Add<TTestTreeList>(Form, "Other", Rect(10, 225, 390, 275));
  other->CreateColumn(&TzmTreeListColumn::StaticClass(), Form)->SetWidth(200);
  for (TTestTreeList* tree : {Tree, other}) {
    tree->SetBehaviorOptions((tree->GetBehaviorOptions() | zmbEditing) & ~static_cast<TzmTreeListOptions>(zmbRowSelect));
    tree->AddNode(nullptr)->SetStrings(0, "x");
  }
  Pump();
  // Clicks in the first cell, a bit further right each time (so that two are no double click).
  Integer x = 20;
  auto click = [&](TTestTreeList* tree, bool Wait) {
    TzmTreeListDrawInfo info;
    tree->CalcDrawInfo(info);
    x += 20;
    TPoint p = tree->ClientToScreen(Point(x, info.RowsRect.Top + 3));
    Headless::Click(p.X, p.Y);
    Pump();
    if (!Wait) return;
    Headless::AdvanceClock(1000);
    Pump();
  };
  click(Tree, true);
  click(Tree, false);
  EXPECT_TRUE(Tree->IsEditorTimerRunning()) << "a second click on the focused cell waits for a double click";
  click(other, false);
  EXPECT_FALSE(other->IsEditorTimerRunning()) << "a first click only focuses";
  EXPECT_TRUE(Tree->IsEditorTimerRunning()) << "the other control's click leaves this delay alone";
  click(other, false);
  EXPECT_TRUE(other->IsEditorTimerRunning());
  EXPECT_TRUE(Tree->IsEditorTimerRunning());
  Headless::AdvanceClock(1000);
  Pump();
  EXPECT_FALSE(Tree->IsEditorTimerRunning());
  EXPECT_FALSE(other->IsEditorTimerRunning());
  EXPECT_TRUE(Tree->GetInteractionState() == tlsEditing || other->GetInteractionState() == tlsEditing);
}

// The pixels of a picture's rows Top to Bottom between Left and Right.
std::vector<uint32_t> Pixels(TBitmap* Bitmap, Integer Left, Integer Right) {
  std::vector<uint32_t> pixels;
  for (Integer y = 0; y < Bitmap->GetHeight(); ++y)
    for (Integer x = Left; x < Right; ++x) pixels.push_back(Bitmap->GetCanvas()->GetPixel(x, y));
  return pixels;
}

TEST_F(zmTLMouse, DraggedCaptionsLookLikeTheirHeaders) {
  ThreeColumns(true);
  TOwned<TBitmap> plain(Tree->CreateHeaderDragImage(1));
  EXPECT_EQ(plain->GetWidth(), 100) << "as wide as the header";
  EXPECT_EQ(plain->GetHeight(), Tree->GetMetrics().HeaderRowHeight);
  EXPECT_EQ(plain->GetCanvas()->GetPixel(40, 2), static_cast<TColor>(ColorToRGB(clBtnFace))) << "the button face";
  Tree->ColumnAt(1)->SetSorted(TzmTreeListColumnSort::csUp);
  TOwned<TBitmap> sorted(Tree->CreateHeaderDragImage(1));
  EXPECT_NE(Pixels(sorted.get(), 80, 100), Pixels(plain.get(), 80, 100)) << "the sort arrow at the right";
  EXPECT_EQ(Pixels(sorted.get(), 0, 60), Pixels(plain.get(), 0, 60)) << "the same caption";
  Tree->ColumnAt(1)->SetCaption(String());
  TOwned<TBitmap> empty(Tree->CreateHeaderDragImage(1));
  EXPECT_NE(Pixels(empty.get(), 0, 60), Pixels(plain.get(), 0, 60)) << "the caption is drawn";

  TOwned<TBitmap> band(Tree->CreateBandDragImage(0));
  EXPECT_EQ(band->GetWidth(), Tree->GetBandDisplayWidth(0));
  EXPECT_EQ(band->GetHeight(), Tree->GetMetrics().BandRowHeight);
}

// An editor that notes the presses and releases the tree list hands on to it.
class TPointerEdit : public TzmInplaceTreeListTextEdit {
  QJ_INLINE_CLASS(TPointerEdit, TzmInplaceTreeListTextEdit)
 public:
  using TzmInplaceTreeListTextEdit::TzmInplaceTreeListTextEdit;
  static std::vector<std::string>& Heard() {
    static std::vector<std::string> heard;
    return heard;
  }
  void ContainerMouseDown(Integer X, Integer Y) override { Heard().push_back(Note("down", X, Y)); }
  void ContainerMouseUp(Integer X, Integer Y) override { Heard().push_back(Note("up", X, Y)); }

 private:
  static std::string Note(const char* What, Integer X, Integer Y) {
    return std::string(What) + " " + std::to_string(X) + "," + std::to_string(Y);
  }
};

class TPointerColumn : public TzmTreeListColumn {
  QJ_INLINE_CLASS(TPointerColumn, TzmTreeListColumn)
 public:
  using TzmTreeListColumn::TzmTreeListColumn;
  TzmInplaceEditClass GetEditorClass() override { return &TPointerEdit::StaticClass(); }
};

TEST_F(zmTLMouse, TheClickThatOpensTheEditorGoesOnToIt) {
  Tree->CreateColumn(&TPointerColumn::StaticClass(), Form)->SetWidth(200);
  Pump();
  Tree->SetBehaviorOptions((Tree->GetBehaviorOptions() | zmbEditing | zmbConvertsEditorClicks) &
                           ~static_cast<TzmTreeListOptions>(zmbRowSelect));
  TzmTreeListNode* node = Node("n");
  Tree->SetFocus();
  Tree->SetFocusedNodeColumn(node, 0, false);
  TPointerEdit::Heard().clear();
  TRect row = Tree->GetNodeRect(node);
  Click(Tree, {50, row.Top + 4});
  ASSERT_EQ(Tree->GetInteractionState(), tlsEditing) << "a release on the focused cell";
  Headless::PressKey(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(Tree->IsEditorTimerRunning()) << "the editor opened: its delay is over";
  EXPECT_TRUE(Tree->Focused()) << "the closed editor gave the focus back";
  Headless::AdvanceClock(1000);
  Pump();
  EXPECT_EQ(Tree->GetInteractionState(), tlsIdle) << "Esc closed it for good";
  Tree->SetExtraOptions(Tree->GetExtraOptions() | zmxMouseDownEditor);
  Down(Tree, {60, row.Top + 5});
  EXPECT_EQ(Tree->GetInteractionState(), tlsEditing) << "a press opens it at once";
  Up();
  std::string first = "50," + std::to_string(row.Top + 4), second = "60," + std::to_string(row.Top + 5);
  EXPECT_EQ(TPointerEdit::Heard(), (std::vector<std::string>{"up " + first, "down " + second, "up " + second}));
}

// ------------------------------------------------------------------ header buttons and clicks

// Column headers with drop-down buttons; the clicks are logged with what the control tells of them
// while they are handled.
class THeaderButtonsTree : public TTestTreeList {
  QJ_INLINE_CLASS(THeaderButtonsTree, TTestTreeList)
 public:
  using TTestTreeList::TTestTreeList;
  using TCustomzmTreeList::GetDropDownColumn;
  using TCustomzmTreeList::IsSortMultiRequested;
  using TCustomzmTreeList::IsSortResetRequested;
  using TCustomzmTreeList::SetDropDownListOpen;
  std::vector<std::string> Clicks;
  bool OpensList = false;

 protected:
  bool HasHeaderDropDownButtons() override { return true; }
  void DoHeaderDropDownClick(Integer Column) override {
    Clicks.push_back("drop-down " + std::to_string(Column) + " while " + std::to_string(GetDropDownColumn()));
    if (!OpensList) return;
    // A list shown from here: while it is open its button is hot as part 3.
    SetDropDownListOpen(true);
    TzmTreeListHitTestInfo hit;
    TPoint p = ScreenToClient(Mouse->GetCursorPos());
    CalcHitTest(p, hit);
    UpdateHotSpot(hit);
    Clicks.push_back("part " + std::to_string(GetHotSpot().HeaderPart));
    SetDropDownListOpen(false);
  }
  void DoColumnClick(Integer Column) override {
    Clicks.push_back("column " + std::to_string(Column) + (IsSortMultiRequested() ? " add" : "") +
                     (IsSortResetRequested() ? " reset" : ""));
  }
};

TEST_F(zmTLMouse, AHeaderDropDownButtonIsHotPressedAndClickedApart) {
  auto* tree = Use<THeaderButtonsTree>();
  ThreeColumns();
  const Integer zone = 90, y = HeaderY();  // the right 15 pixels inside column 0's edges
  MoveTo(Tree, {zone, y});
  EXPECT_EQ(tree->GetHotSpot().HeaderPart, zmHeaderPartDropDown);
  EXPECT_EQ(tree->GetHeaderButtonState(0), zmhbShown | zmhbHot);
  EXPECT_EQ(tree->GetHeaderButtonState(1), zmhbShown);
  Down(Tree, {zone, y});
  EXPECT_EQ(tree->GetInteractionState(), tlsDropDownButtonDown);
  EXPECT_EQ(tree->GetHeaderButtonState(0), zmhbShown | zmhbHot | zmhbPressed);
  MoveTo(Tree, {50, y});
  Up();
  EXPECT_EQ(tree->GetInteractionState(), tlsIdle);
  EXPECT_TRUE(tree->Clicks.empty()) << "released beside the button";

  Click(Tree, {zone, y});
  Click(Tree, {50, y});
  EXPECT_EQ(tree->Clicks, (std::vector<std::string>{"drop-down 0 while 0", "column 0"}));
  EXPECT_EQ(tree->GetDropDownColumn(), -1) << "only while the click is handled";

  tree->Clicks.clear();
  tree->OpensList = true;
  Click(Tree, {zone, y});
  EXPECT_EQ(tree->Clicks, (std::vector<std::string>{"drop-down 0 while 0", "part 3"}));
}

TEST_F(zmTLMouse, AColumnClickTellsWhichSortingItsKeysAskFor) {
  auto* tree = Use<THeaderButtonsTree>();
  ThreeColumns();
  const Integer y = HeaderY();
  Click(Tree, {150, y});
  ClickWith(ksShift, Tree, {150, y});
  tree->SetExtraOptions(tree->GetExtraOptions() | zmxMultiSort);
  ClickWith(ksShift, Tree, {150, y});
  ClickWith(ksCtrl, Tree, {150, y});
  EXPECT_EQ(tree->Clicks, (std::vector<std::string>{"column 1", "column 1", "column 1 add", "column 1 reset"}));
  EXPECT_FALSE(tree->IsSortMultiRequested());
  EXPECT_FALSE(tree->IsSortResetRequested());
}

// How a held press loses its mouse: another window of the program takes the capture, or a box
// shows (it cancels the mode).
enum class TMouseTaker { AnotherWindow, ABox };

struct THeldHeaderCase {
  const char* Name;
  TPoint From;     // the press, in the header row
  TPoint To;       // where the pointer is when the mouse is taken
  TzmTreeListState Held;
  TMouseTaker Taker;
  friend void PrintTo(const THeldHeaderCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }
};

class zmTLHeldHeaderLost : public zmTLMouse, public ::testing::WithParamInterface<THeldHeaderCase> {
 protected:
  void SetUp() override {
    zmTLMouse::SetUp();
    SetMessageBoxHandler([](HWND, const String&, const String&, UINT) { return IDOK; });
  }
  void TearDown() override {
    SetMessageBoxHandler(nullptr);
    zmTLMouse::TearDown();
  }
  void TakeTheMouse(TMouseTaker ATaker) {
    if (ATaker == TMouseTaker::AnotherWindow)
      SetCapture(Form->GetHandle());
    else
      ShowAnErrorBox(Form);
    Pump();
  }
};

// A sizing, a pressed header or a header drag whose mouse is taken ends unapplied at once: the
// release, where it lands, sizes, clicks and moves nothing.
TEST_P(zmTLHeldHeaderLost, EndsUnappliedAndTheReleaseDoesNothing) {
  auto* tree = Use<THeaderButtonsTree>();
  ThreeColumns();
  const THeldHeaderCase& held = GetParam();
  const TPoint from{held.From.X, HeaderY()}, to{held.To.X, HeaderY()};
  Down(Tree, from);
  MoveTo(Tree, {(from.X + to.X) / 2, to.Y});
  MoveTo(Tree, to);
  ASSERT_EQ(tree->GetInteractionState(), held.Held);
  TakeTheMouse(held.Taker);
  EXPECT_EQ(tree->GetInteractionState(), tlsIdle);
  EXPECT_FALSE(tree->GetSizingLineWindow() && tree->GetSizingLineWindow()->IsShown());
  EXPECT_FALSE(tree->GetDragImageWindow() && tree->GetDragImageWindow()->IsShown());
  Up();
  ReleaseCapture();
  EXPECT_EQ(tree->GetInteractionState(), tlsIdle);
  EXPECT_EQ(ColumnOrder(), (std::vector<String>{"C0", "C1", "C2"}));
  EXPECT_EQ(tree->ColumnAt(0)->GetWidth(), 100);
  EXPECT_TRUE(tree->Clicks.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, zmTLHeldHeaderLost,
    ::testing::Values(
        THeldHeaderCase{"a sizing taken by another window", {99, 0}, {150, 0}, tlsColumnSizing, TMouseTaker::AnotherWindow},
        THeldHeaderCase{"a sizing ended by a box", {99, 0}, {150, 0}, tlsColumnSizing, TMouseTaker::ABox},
        THeldHeaderCase{"a pressed header taken by another window", {50, 0}, {51, 0}, tlsColumnDown, TMouseTaker::AnotherWindow},
        THeldHeaderCase{"a pressed header ended by a box", {50, 0}, {51, 0}, tlsColumnDown, TMouseTaker::ABox},
        THeldHeaderCase{"a header drag taken by another window", {50, 0}, {280, 0}, tlsColumnDragging, TMouseTaker::AnotherWindow},
        THeldHeaderCase{"a header drag ended by a box", {50, 0}, {280, 0}, tlsColumnDragging, TMouseTaker::ABox}),
    TCaseNameFromDescription());

// A status panel with a close button.
class TStatusPanelTree : public TTestTreeList {
  QJ_INLINE_CLASS(TStatusPanelTree, TTestTreeList)
 public:
  using TTestTreeList::TTestTreeList;
  using TCustomzmTreeList::GetStatusCloseButtonDown;
  using TCustomzmTreeList::GetStatusCloseButtonHot;
  int Closes = 0;

 protected:
  bool IsStatusPanelShown() override { return true; }
  bool HasStatusCloseButton() override { return true; }
  void DoStatusPanelCloseClick() override { ++Closes; }
};

TEST_F(zmTLMouse, TheStatusCloseButtonIsHotPressedAndClicked) {
  auto* tree = Use<TStatusPanelTree>();
  ThreeColumns();
  TRect button;
  tree->GetStatusCloseButtonRect(button);
  ASSERT_FALSE(button.IsEmpty());
  TPoint centre = Point((button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2);
  MoveTo(Tree, {centre.X, centre.Y});
  EXPECT_TRUE(tree->GetStatusCloseButtonHot());
  Down(Tree, {centre.X, centre.Y});
  EXPECT_EQ(tree->GetInteractionState(), tlsStatusCloseDown);
  EXPECT_TRUE(tree->GetStatusCloseButtonDown());
  MoveTo(Tree, {button.Right + 30, centre.Y});
  EXPECT_FALSE(tree->GetStatusCloseButtonHot());
  Up();
  EXPECT_EQ(tree->Closes, 0) << "released away from the button";
  EXPECT_FALSE(tree->GetStatusCloseButtonDown());
  Click(Tree, {centre.X, centre.Y});
  EXPECT_EQ(tree->Closes, 1);
  EXPECT_EQ(tree->GetInteractionState(), tlsIdle);
}

// ------------------------------------------------------------------ the new-item row

class TNewItemRowTree : public TTestTreeList {
  QJ_INLINE_CLASS(TNewItemRowTree, TTestTreeList)
 public:
  using TTestTreeList::TTestTreeList;
  std::vector<std::string> Asked;

 protected:
  bool IsNewItemRowShown() override { return true; }
  void DoNewItemRowPressed() override { Asked.push_back("pressed"); }
  void DoCanEditNewItemRow(bool& Allow) override {
    Asked.push_back("may edit");
    Allow = true;
  }
};

TEST_F(zmTLMouse, TheNewItemRowTakesTheFocusFromMouseAndKeys) {
  auto* tree = Use<TNewItemRowTree>();
  ThreeColumns();
  tree->SetBehaviorOptions((tree->GetBehaviorOptions() | zmbEditing | zmbConvertsEditorClicks) &
                           ~static_cast<TzmTreeListOptions>(zmbRowSelect));
  TzmTreeListDrawInfo info;
  tree->CalcAreaRects(info);
  ASSERT_FALSE(info.NewItemRowRect.IsEmpty());
  Integer rowY = (info.NewItemRowRect.Top + info.NewItemRowRect.Bottom) / 2;
  Click(Tree, {150, rowY});
  EXPECT_EQ(tree->Asked, (std::vector<std::string>{"pressed"})) << "no node focused yet";
  EXPECT_FALSE(tree->GetNewItemRowFocused());

  TzmTreeListNode* first = Node("first");
  Node("second");
  tree->SetFocusedNodeColumn(first, 0, false);
  tree->Asked.clear();
  Headless::AdvanceClock(1000);  // no double click
  Click(Tree, {150, rowY});
  EXPECT_TRUE(tree->GetNewItemRowFocused());
  EXPECT_EQ(tree->GetFocusedVisibleColumn(), 1) << "the column under the pointer";
  EXPECT_EQ(tree->GetInteractionState(), tlsEditing) << "the release on the same cell opens the editor";
  EXPECT_EQ(tree->Asked, (std::vector<std::string>{"may edit"}));
  Headless::PressKey(VK_ESCAPE);
  Pump();

  Headless::PressKey(VK_DOWN);
  Pump();
  EXPECT_FALSE(tree->GetNewItemRowFocused());
  EXPECT_EQ(tree->GetFocusedNode(), first) << "the top node takes the focus";
  for (BYTE key : {VK_UP, VK_PRIOR}) {
    Headless::PressKey(key);
    Pump();
    EXPECT_TRUE(tree->GetNewItemRowFocused()) << "from the first root";
    Headless::PressKey(VK_NEXT);
    Pump();
    EXPECT_FALSE(tree->GetNewItemRowFocused());
  }
  Headless::PressKey(VK_UP, ksCtrl);
  Pump();
  EXPECT_TRUE(tree->GetNewItemRowFocused());
}

// ------------------------------------------------------------------ a refused value left by a click

// Where a click tries to end the editing of a cell whose value its column refuses.
enum class TLeavingClick {
  AnotherRow,           // a cell of another row
  AnotherCellOfTheRow,  // the next cell of the edited row
  AHeader,              // the first column's header
  TheIndicator,         // another row's indicator
  TheNewItemRow,        // the new-item row's cell
  AnExpandButton,       // the button of a node with children
  ADoubleClick,         // two clicks on another row within the double-click time
  ARightClick,          // the right button on another row
  TheWheel,             // the wheel turned over another row
  TheScrollBar,         // the vertical scroll bar's lower arrow
  AnotherControl,       // an edit beside the tree list
};

struct TRefusedClickCase {
  const char* Name;
  TLeavingClick Click;
  TDragMode DragMode = dmManual;
  friend void PrintTo(const TRefusedClickCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }
};

// A tree list that notes its column clicks and header button clicks.
class TClickNotingTree : public TTestTreeList {
  QJ_INLINE_CLASS(TClickNotingTree, TTestTreeList)
 public:
  using TTestTreeList::TTestTreeList;

 protected:
  void DoColumnClick(Integer Column) override { Log.push_back("column click " + std::to_string(Column)); }
  void DoHeaderButtonClick() override { Log.push_back("header button click"); }
};

// One with a new-item row that notes its presses too.
class TRefusingTree : public TClickNotingTree {
  QJ_INLINE_CLASS(TRefusingTree, TClickNotingTree)
 public:
  using TClickNotingTree::TClickNotingTree;

 protected:
  bool IsNewItemRowShown() override { return true; }
  void DoNewItemRowPressed() override { Log.push_back("new-item row pressed"); }
};

class zmTLRefusedClick : public zmTLMouse, public ::testing::WithParamInterface<TRefusedClickCase> {
 protected:
  void SetUp() override {
    zmTLMouse::SetUp();
    Application->OnException = [this](TObject*, Exception* E) {
      Errors.push_back(E->ClassName() + ": " + E->Message());
    };
    Beside = Add<TEdit>(Form, "Beside", Rect(10, 240, 150, 262));
    Use<TRefusingTree>();
    Tree->SetDragMode(GetParam().DragMode);
    ThreeColumns();
    ClientSize(340, 200);  // the vertical scroll bar inside the form
    Tree->SetIndicatorVisible(true);
    Tree->SetBehaviorOptions((Tree->GetBehaviorOptions() | zmbEditing | zmbConvertsEditorClicks) &
                             ~static_cast<TzmTreeListOptions>(zmbRowSelect));
    Roots(20);
    Node("child", Tree->GetRootNode(3));
    Tree->ColumnAt(1)->OnValidate = [](TObject*, String& Text, bool& Accept) {
      Text = "Out of range";
      Accept = false;
    };
    Pump();
  }
  void TearDown() override {
    Application->OnException = nullptr;
    zmTLMouse::TearDown();
  }
  // The editor open on the second root's second cell, holding a typed value.
  TzmInplaceEdit* EditRefusedValue() {
    Tree->SetFocus();
    Tree->SetFocusedNodeColumn(Tree->GetRootNode(1), 1, false);
    Tree->ShowEditor();
    Pump();
    TzmInplaceEdit* editor = Tree->GetActiveEditor();
    editor->SelectAll();
    Type("12a45");
    return editor;
  }
  void ClickToLeave(TLeavingClick AClick) {
    TzmTreeListDrawInfo info;
    Tree->CalcAreaRects(info);
    TzmTreeListNode* another = Tree->GetRootNode(4);
    switch (AClick) {
      case TLeavingClick::AnotherRow: Click(Tree, InRow(another, 150)); return;
      case TLeavingClick::AnotherCellOfTheRow: Click(Tree, InRow(Tree->GetRootNode(1), 250)); return;
      case TLeavingClick::AHeader: Click(Tree, {50, HeaderY()}); return;
      case TLeavingClick::TheIndicator:
        Click(Tree, InRow(another, (info.IndicatorRect.Left + info.IndicatorRect.Right) / 2));
        return;
      case TLeavingClick::TheNewItemRow:
        Click(Tree, {250, (info.NewItemRowRect.Top + info.NewItemRowRect.Bottom) / 2});
        return;
      case TLeavingClick::AnExpandButton: {
        TzmTreeListHitTestInfo hit;
        TPoint p = InRow(Tree->GetRootNode(3), info.IndicatorRect.Right + 8);
        Tree->CalcHitTest(p, hit);
        ASSERT_EQ(hit.Kind, tlhButton);
        Click(Tree, p);
        return;
      }
      case TLeavingClick::ADoubleClick: DoubleClick(Tree, InRow(another, 150)); return;
      case TLeavingClick::ARightClick: Click(Tree, InRow(another, 150), mbRight); return;
      case TLeavingClick::TheWheel:
        MoveTo(Tree, InRow(another, 150));
        Headless::Wheel(-WHEEL_DELTA);
        Pump();
        return;
      case TLeavingClick::TheScrollBar:
        // Released in whichever loop holds the button: the bar repeats its scroll while it is down.
        DragAlong({Tree->ClientToScreen(
            Point(Tree->GetClientWidth() + GetSystemMetrics(SM_CXVSCROLL) / 2, Tree->GetClientHeight() - 3))});
        return;
      case TLeavingClick::AnotherControl: Click(Beside, {20, 10}); return;
    }
  }

  TEdit* Beside = nullptr;
  std::vector<String> Errors;
};

// The click asks the editor to let go once: the refusal reaches the application, which reports it
// as it does for the keys, and the click goes no further (no focus moving, no node toggling, no
// column click, no context menu, no editor delay); the editor keeps the typed text and the focus.
TEST_P(zmTLRefusedClick, ReportsOnceAndKeepsTheEditorWithItsText) {
  TzmInplaceEdit* editor = EditRefusedValue();
  Tree->RecordEvents();
  Tree->OnClick = [this](TObject*) { Tree->Log.push_back("click"); };
  Tree->OnDblClick = [this](TObject*) { Tree->Log.push_back("double click"); };
  Tree->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, Integer, Integer) {
    Tree->Log.push_back("mouse down");
  };
  Tree->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, Integer, Integer) { Tree->Log.push_back("mouse up"); };
  Tree->OnContextPopup = [this](TObject*, TPoint, bool&) { Tree->Log.push_back("context popup"); };
  ClickToLeave(GetParam().Click);
  EXPECT_EQ(Errors, std::vector<String>{"EzmEditInvalidInput: Out of range"});
  EXPECT_EQ(Tree->GetInteractionState(), tlsEditing);
  EXPECT_TRUE(editor->IsEditVisible());
  EXPECT_EQ(GetFocus(), editor->GetHandle());
  EXPECT_EQ(editor->GetText(), "12a45");
  EXPECT_EQ(Tree->GetFocusedNode(), Tree->GetRootNode(1));
  EXPECT_EQ(Tree->GetFocusedVisibleColumn(), 1);
  EXPECT_FALSE(Tree->GetNewItemRowFocused());
  EXPECT_FALSE(Tree->GetRootNode(3)->GetExpanded());
  EXPECT_EQ(Tree->GetTopIndex(), 0);
  EXPECT_EQ(Tree->Log, std::vector<std::string>{});
  EXPECT_FALSE(Tree->IsEditorTimerRunning());
  EXPECT_EQ(GetCapture(), nullptr);
  Headless::AdvanceClock(1000);
  Pump();
  EXPECT_EQ(Tree->GetInteractionState(), tlsEditing);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, zmTLRefusedClick,
    ::testing::Values(TRefusedClickCase{"on another row", TLeavingClick::AnotherRow},
                      TRefusedClickCase{"on another cell of the row", TLeavingClick::AnotherCellOfTheRow},
                      TRefusedClickCase{"on a header", TLeavingClick::AHeader},
                      TRefusedClickCase{"on the indicator", TLeavingClick::TheIndicator},
                      TRefusedClickCase{"on the new item row", TLeavingClick::TheNewItemRow},
                      TRefusedClickCase{"on an expand button", TLeavingClick::AnExpandButton},
                      TRefusedClickCase{"a double click", TLeavingClick::ADoubleClick},
                      TRefusedClickCase{"a right click", TLeavingClick::ARightClick},
                      TRefusedClickCase{"the wheel", TLeavingClick::TheWheel},
                      TRefusedClickCase{"on the scroll bar", TLeavingClick::TheScrollBar},
                      TRefusedClickCase{"on another control", TLeavingClick::AnotherControl},
                      TRefusedClickCase{"on another row in automatic drag mode", TLeavingClick::AnotherRow, dmAutomatic},
                      TRefusedClickCase{"on a header in automatic drag mode", TLeavingClick::AHeader, dmAutomatic},
                      TRefusedClickCase{"on an expand button in automatic drag mode", TLeavingClick::AnExpandButton,
                                        dmAutomatic},
                      TRefusedClickCase{"a double click in automatic drag mode", TLeavingClick::ADoubleClick,
                                        dmAutomatic}),
    TCaseNameFromDescription());

// ------------------------------------------------------------------ a press another editor refuses

// Where a click lands on the tree list while an edit beside it refuses to be left.
enum class TPressOnTheTree {
  ACell,           // a cell of another row
  ADoubleClick,    // two clicks on that cell within the double-click time
  ARightClick,     // the right button on that cell
  AHeader,         // the first column's header
  AnExpandButton,  // the button of a node with children
};

struct TPressOnTheTreeCase {
  const char* Name;
  TPressOnTheTree Press;
  TDragMode DragMode = dmManual;
  friend void PrintTo(const TPressOnTheTreeCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }
};

class zmTLPressRefusedElsewhere : public zmTLMouse, public ::testing::WithParamInterface<TPressOnTheTreeCase> {
 protected:
  void SetUp() override {
    zmTLMouse::SetUp();
    Application->OnException = [this](TObject*, Exception* E) { Errors.push_back(E->Message()); };
    Use<TClickNotingTree>();
    Tree->SetDragMode(GetParam().DragMode);
    ThreeColumns();
    ClientSize(340, 300);
    Roots(5);
    Node("child", Tree->GetRootNode(3));
    Tree->SetFocusedNodeColumn(Tree->GetRootNode(1), 1, false);
    Refusing = Add<TEdit>(Form, "Refusing", Rect(10, 240, 150, 262));
    Pump();
    Refusing->SetFocus();
    Pump();
    RefuseToBeLeft(Refusing, "Out of range");
  }
  void TearDown() override {
    Application->OnException = nullptr;
    zmTLMouse::TearDown();
  }
  void PressOnTheTree(TPressOnTheTree APress) {
    const TPoint cell = InRow(Tree->GetRootNode(4), 150);
    switch (APress) {
      case TPressOnTheTree::ACell: Click(Tree, cell); return;
      case TPressOnTheTree::ADoubleClick: DoubleClick(Tree, cell); return;
      case TPressOnTheTree::ARightClick: Click(Tree, cell, mbRight); return;
      case TPressOnTheTree::AHeader: Click(Tree, {50, HeaderY()}); return;
      case TPressOnTheTree::AnExpandButton: {
        TzmTreeListDrawInfo info;
        Tree->CalcAreaRects(info);
        TPoint p = InRow(Tree->GetRootNode(3), info.IndicatorRect.Right + 8);
        TzmTreeListHitTestInfo hit;
        Tree->CalcHitTest(p, hit);
        ASSERT_EQ(hit.Kind, tlhButton);
        Click(Tree, p);
        return;
      }
    }
  }

  TEdit* Refusing = nullptr;
  std::vector<String> Errors;
};

// The tree list asks for the focus once, which the edit refuses with its report; the press then
// goes no further on the tree list: no event, no node focused, toggled or selected, no column
// click, no menu, and its release and a double click's second press add nothing.
TEST_P(zmTLPressRefusedElsewhere, GoesNoFurtherOnTheTree) {
  Tree->RecordEvents();
  NotePressEvents(Tree, "tree", Tree->Log);
  PressOnTheTree(GetParam().Press);
  EXPECT_EQ(Errors, std::vector<String>{"Out of range"});
  EXPECT_EQ(Tree->Log, std::vector<std::string>{});
  EXPECT_EQ(GetFocus(), Refusing->GetHandle());
  EXPECT_EQ(Tree->GetFocusedNode(), Tree->GetRootNode(1));
  EXPECT_FALSE(Tree->GetRootNode(3)->GetExpanded());
  EXPECT_EQ(Tree->GetInteractionState(), tlsIdle);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(Tree->Dragging());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, zmTLPressRefusedElsewhere,
    ::testing::Values(TPressOnTheTreeCase{"a cell", TPressOnTheTree::ACell},
                      TPressOnTheTreeCase{"a double click", TPressOnTheTree::ADoubleClick},
                      TPressOnTheTreeCase{"a right click", TPressOnTheTree::ARightClick},
                      TPressOnTheTreeCase{"a header", TPressOnTheTree::AHeader},
                      TPressOnTheTreeCase{"an expand button", TPressOnTheTree::AnExpandButton},
                      TPressOnTheTreeCase{"a cell in automatic drag mode", TPressOnTheTree::ACell, dmAutomatic},
                      TPressOnTheTreeCase{"a double click in automatic drag mode", TPressOnTheTree::ADoubleClick,
                                          dmAutomatic},
                      TPressOnTheTreeCase{"a header in automatic drag mode", TPressOnTheTree::AHeader, dmAutomatic}),
    TCaseNameFromDescription());

// ------------------------------------------------------------------ automatic drag mode

// Where the left button goes in automatic drag mode. The press is the control's, as in manual
// mode: the class library's own wait for a drag at the press would keep it from the control.
enum class TAutoDragPress {
  ACellOfAnotherRow,      // a click on the second cell of the row "b"
  AnExpandButton,         // a click on the button of "p"
  ADoubleClickOnAParent,  // a double click on the second cell of "p"
  AHeaderEdge,            // the first column's right edge dragged 40 pixels to the right
  AHeader,                // a click on the second column's header
  TheHeaderCorner,        // a click on the header's corner button
};

struct TAutoDragPressCase {
  const char* Name;
  TAutoDragPress Press;
  std::vector<std::string> Expected;  // the events, then the selected nodes and the column widths
  friend void PrintTo(const TAutoDragPressCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }
};

// Roots "a", "b" and "p" (with a child "c") under three columns, with multi-select, cells apart
// and the header corner's button, "a" focused in the first column; the drag mode is automatic.
class zmTLAutoDrag : public zmTLMouse {
 protected:
  void SetUp() override {
    zmTLMouse::SetUp();
    Use<TClickNotingTree>();
    ThreeColumns();
    Tree->SetIndicatorVisible(true);
    Tree->KeepsSelection = true;
    Tree->SetBehaviorOptions((Tree->GetBehaviorOptions() | zmbMultiSelect) & ~static_cast<TzmTreeListOptions>(zmbRowSelect));
    Tree->SetExtraOptions(Tree->GetExtraOptions() | zmxHeaderButton);
    Tree->SetDragMode(dmAutomatic);
    A = Node("a");
    B = Node("b");
    P = Node("p");
    Node("c", P);
    Tree->SetFocus();
    Tree->SetFocusedNodeColumn(A, 0, false);
    Pump();
    Tree->RecordEvents();
    Tree->OnClick = [this](TObject*) { Tree->Log.push_back("click"); };
    Tree->OnDblClick = [this](TObject*) { Tree->Log.push_back("double click"); };
  }
  // A point of the kind asked, checked by the control's hit test.
  TPoint At(TzmTreeListHitKind Kind, TPoint Point) {
    TzmTreeListHitTestInfo hit;
    Tree->CalcHitTest(Point, hit);
    EXPECT_EQ(hit.Kind, Kind) << "at " << Point.X << "," << Point.Y;
    return Point;
  }
  void PressAs(TAutoDragPress APress) {
    TzmTreeListDrawInfo info;
    Tree->CalcDrawInfo(info);
    switch (APress) {
      case TAutoDragPress::ACellOfAnotherRow: Click(Tree, At(tlhCell, InRow(B, 150))); return;
      case TAutoDragPress::AnExpandButton: Click(Tree, At(tlhButton, InRow(P, info.IndicatorRect.Right + 8))); return;
      case TAutoDragPress::ADoubleClickOnAParent: DoubleClick(Tree, At(tlhCell, InRow(P, 150))); return;
      case TAutoDragPress::AHeaderEdge: {
        TPoint edge = At(tlhHeaderEdge, {info.Headers.front().Bounds.Right - 1, HeaderY()});
        Down(Tree, edge);
        MoveTo(Tree, {edge.X + 40, edge.Y});
        Up();
        return;
      }
      case TAutoDragPress::AHeader: Click(Tree, At(tlhHeader, {150, HeaderY()})); return;
      case TAutoDragPress::TheHeaderCorner:
        Click(Tree, At(tlhHeaderCorner, {(info.IndicatorRect.Left + info.IndicatorRect.Right) / 2, HeaderY()}));
        return;
    }
  }
  // The events noted, then the selected nodes and the column widths.
  std::vector<std::string> Outcome() {
    std::vector<std::string> outcome = Tree->Log;
    std::string selected = "selected", widths = "widths";
    for (Integer i = 0; i < Tree->GetVisibleNodeCount(); ++i)
      if (Tree->VisibleNodeAt(i)->GetSelected()) selected += " " + Tree->VisibleNodeAt(i)->GetStrings(0);
    for (Integer i = 0; i < 3; ++i) widths += " " + std::to_string(Tree->ColumnAt(i)->GetWidth());
    outcome.push_back(selected);
    outcome.push_back(widths);
    return outcome;
  }

  TzmTreeListNode* A = nullptr;
  TzmTreeListNode* B = nullptr;
  TzmTreeListNode* P = nullptr;
};

class zmTLAutoDragPress : public zmTLAutoDrag, public ::testing::WithParamInterface<TAutoDragPressCase> {};

TEST_P(zmTLAutoDragPress, DoesWhatItDoesInManualMode) {
  PressAs(GetParam().Press);
  EXPECT_EQ(Outcome(), GetParam().Expected);
  EXPECT_FALSE(Tree->Dragging()) << "no drag waits after the release";
  EXPECT_EQ(Tree->GetInteractionState(), tlsIdle);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, zmTLAutoDragPress,
    ::testing::Values(
        TAutoDragPressCase{"a click on a cell of another row",
                           TAutoDragPress::ACellOfAnotherRow,
                           {"focused b", "column 1", "click", "selected b", "widths 100 100 100"}},
        TAutoDragPressCase{"a click on an expand button",
                           TAutoDragPress::AnExpandButton,
                           {"expanding p", "expanded p", "selected", "widths 100 100 100"}},
        TAutoDragPressCase{"a double click on a parent",
                           TAutoDragPress::ADoubleClickOnAParent,
                           {"focused p", "column 1", "click", "expanding p", "expanded p", "double click", "selected p",
                            "widths 100 100 100"}},
        TAutoDragPressCase{"a header edge dragged", TAutoDragPress::AHeaderEdge, {"selected", "widths 140 100 100"}},
        TAutoDragPressCase{"a click on a header", TAutoDragPress::AHeader, {"column click 1", "selected", "widths 100 100 100"}},
        TAutoDragPressCase{"a click on the header corner",
                           TAutoDragPress::TheHeaderCorner,
                           {"header button click", "selected", "widths 100 100 100"}}),
    TCaseNameFromDescription());

// The press only focuses and selects; past five pixels from it the drag is asked for, and the
// drag itself starts once the pointer leaves the drag square around that point.
TEST_F(zmTLAutoDrag, ANodeDragStartsOnlyBeyondFivePixels) {
  std::vector<std::string> started;
  Tree->OnNodeDragStart = [&](TObject*, TzmTreeListNode* Node) { started.push_back(Node->GetStrings(0)); };
  TPoint press = InRow(B, 150);
  Down(Tree, press);
  EXPECT_EQ(Tree->GetFocusedNode(), B);
  EXPECT_TRUE(B->GetSelected());
  EXPECT_EQ(Tree->GetInteractionState(), tlsNodeDown);
  MoveTo(Tree, {press.X + 5, press.Y - 5});
  EXPECT_EQ(Tree->GetInteractionState(), tlsNodeDown) << "five pixels are not beyond";
  EXPECT_FALSE(Tree->Dragging());
  MoveTo(Tree, {press.X + 6, press.Y});
  EXPECT_TRUE(Tree->Dragging()) << "the drag is asked for";
  MoveTo(Tree, {press.X + 12, press.Y});
  EXPECT_EQ(Tree->GetInteractionState(), tlsNodeDragging);
  EXPECT_EQ(Tree->GetDraggedNode(), B);
  EXPECT_EQ(started, std::vector<std::string>{"b"});
  Up();
  EXPECT_EQ(Tree->GetInteractionState(), tlsIdle);
  EXPECT_FALSE(Tree->Dragging());
}

}  // namespace
