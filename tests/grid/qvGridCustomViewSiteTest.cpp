// The site and the view controller's base: the order in which site events reach the
// controller and the platform, a view freed by any of them, deferred resizes, painting only
// when laid out and in sight, hit tests as values, internal drags started from hit tests,
// cursors, the cell hint and the small answers the site takes from the controller.
#include "platform/forms/ActnList.h"
#include "platform/forms/StdCtrls.h"
#include "qvGridTestSupport.h"
#include "support/CaseNames.h"
#include "support/MouseInput.h"

namespace {

using TSiteLog = std::vector<std::string>;

// What the controller, the site's events and the grid's subscribers were told, in order. The
// entry named FreeAt frees the view as soon as it is noted.
struct TSiteRecorder {
  // Entries in the order Note received them. Each test clears it after its preparation, so only
  // the act under test is compared.
  TSiteLog Log;
  // When an entry equal to this name is noted while View is still set, Note frees that view right
  // after logging the entry.
  std::string FreeAt;
  // The view Note may free. It is reset to null before the free, and the tests check that null to
  // confirm the free happened.
  TqvCustomGridView* View = nullptr;

  // The entry is appended before any freeing, so the entry that frees the view is still in the
  // log. View is cleared before Free, so a later entry with the same name, or a note made while
  // the view is being freed, sees null and frees nothing a second time.
  void Note(const std::string& AEntry) {
    Log.push_back(AEntry);
    if (AEntry != FreeAt || !View) return;
    TqvCustomGridView* view = View;
    View = nullptr;
    Free(view);
  }
};

// A hit test in the left 50 pixels of a site that offers an internal drag and a cursor.
class TSiteDragObject;
// The view info hands out this hit test for points with X below 50 and Y not below 0. Its static
// answers (code, cursor, drag class) are what the cursor, design-hit and drag tests expect there.
class TSiteDragHitTest : public TqvCustomGridViewHitTest {
  QJ_INLINE_CLASS(TSiteDragHitTest, TqvCustomGridViewHitTest)
 public:
  // This code is read back through GetHitTestCode by the drag object's Init, which is how the drag
  // test knows the drag began on this hit test.
  static Integer HitTestCode() { return 1001; }
  static TCursor Cursor() { return crqvGridDrag; }
  // Defined after TSiteDragObject, because the definition needs that class's StaticClass.
  static TqvDragAndDropObjectClass DragAndDropObjectClass();
};

// Notes its start and whether it is dirty (its image hidden).
class TSiteDragObject : public TqvCustomGridDragAndDropObject {
  QJ_INLINE_CLASS(TSiteDragObject, TqvCustomGridDragAndDropObject)
 public:
  using TqvCustomGridDragAndDropObject::TqvCustomGridDragAndDropObject;
  // Calls the base Init first, then keeps the code of the hit test that began the drag. The drag
  // test expects 1001 here.
  void Init(TPoint P, TqvCustomGridHitTest* AHitTest) override {
    TqvCustomGridDragAndDropObject::Init(P, AHitTest);
    InitCode = AHitTest->GetHitTestCode();
  }
  Integer InitCode = 0;

 protected:
  // Logs every change of the dirty flag. Around a single paint during a drag, the test expects
  // "dirty" and then "clean".
  void DirtyChanged() override { DirtyLog.push_back(GetDirty() ? "dirty" : "clean"); }

 public:
  TSiteLog DirtyLog;
};

// Defined out of class so that TSiteDragObject is a complete type here.
inline TqvDragAndDropObjectClass TSiteDragHitTest::DragAndDropObjectClass() { return &TSiteDragObject::StaticClass(); }

class TSiteView;

// A view info that may refuse to be calculated and answers the drag hit test on the left.
class TSiteViewInfo : public TqvCustomGridViewInfo {
  QJ_INLINE_CLASS(TSiteViewInfo, TqvCustomGridViewInfo)
 public:
  using TqvCustomGridViewInfo::TqvCustomGridViewInfo;
  // Blocked forces a refusal; otherwise the base answers. The resize cases use it to keep a new
  // client size from being laid out at once.
  bool CanRecalculate() const override { return !Blocked && TqvCustomGridViewInfo::CanRecalculate(); }
  // For example, (20,20) yields the drag hit test and (100,20) yields the base's answer. The Y
  // check keeps points above the client area on the base path.
  TOwned<TqvCustomGridHitTest> GetHitTest(TPoint P) override {
    if (P.X >= 50 || P.Y < 0) return TqvCustomGridViewInfo::GetHitTest(P);
    TOwned<TqvCustomGridHitTest> hitTest = TqvCustomGridHitTest::Make<TSiteDragHitTest>(P);
    InitHitTest(hitTest.get());
    // Makes the hit test name another view, so the cursor and drag tests see a hit test that does
    // not belong to this view.
    if (ForeignView) static_cast<TqvCustomGridViewHitTest*>(hitTest.get())->SetGridView(ForeignView);
    return hitTest;
  }
  // Does no layout of its own. It only runs OnCalculate, so a test can act while a calculation is
  // under way, for example to paint or to ask for scroll bars.
  void Calculate() override {
    if (OnCalculate) OnCalculate();
  }
  bool Blocked = false;
  TqvCustomGridView* ForeignView = nullptr;
  std::function<void()> OnCalculate;
};

// Fills its site's client bounds with Color (a cell), leaving the rest to the background.
class TSitePainter : public TqvCustomGridPainter {
  QJ_INLINE_CLASS(TSitePainter, TqvCustomGridPainter)
 public:
  using TqvCustomGridPainter::TqvCustomGridPainter;
  // Declared here and defined after TSiteView, whose CellColor it reads.
  void PaintContent() override;
};

// Notes every call of the site (key messages of its WndProc only) and answers as told.
class TSiteController : public TqvCustomGridController {
  QJ_INLINE_CLASS(TSiteController, TqvCustomGridController)
 public:
  using TqvCustomGridController::TqvCustomGridController;

  // Only MouseDown and KeyDown pass on to the base; the other overrides here only note. After
  // Down, the drag test finds the site in ddsPressed.
  void MouseDown(TMouseButton AButton, TShiftState AShift, Integer X, Integer Y) override {
    TqvCustomGridController::MouseDown(AButton, AShift, X, Y);
    Note("MouseDown");
  }
  // Notes nothing else and calls no base. In the MouseMove case the site's OnMouseMove event is
  // noted before this entry, the reverse of the click order.
  void MouseMove(TShiftState, Integer, Integer) override { Note("MouseMove"); }
  void MouseUp(TMouseButton, TShiftState, Integer, Integer) override { Note("MouseUp"); }
  // Notes before calling the base. In the Keys case this entry follows "WndProc" and precedes the
  // site's OnKeyDown event.
  void KeyDown(Word& AKey, TShiftState AShift) override {
    Note("KeyDown");
    TqvCustomGridController::KeyDown(AKey, AShift);
  }
  void KeyPress(char&) override { Note("KeyPress"); }
  void KeyUp(Word&, TShiftState) override { Note("KeyUp"); }
  // The base is not called, so only this entry is recorded for messages routed here. In the Keys
  // case it falls between the grid's nkKeyDown and KeyDown.
  void WndProc(TMessage& AMessage) override {
    if (AMessage.Msg == WM_KEYDOWN) Note("WndProc");
  }
  void DoCancelMode() override { Note("DoCancelMode"); }
  void DoExit() override { Note("DoExit"); }
  void BeforeStartDrag() override { Note("BeforeStartDrag"); }
  void StartDrag(TDragObject*&) override { Note("StartDrag"); }
  void DragOver(TObject*, Integer, Integer, TDragState, bool&) override { Note("DragOver"); }
  void DragDrop(TObject*, Integer, Integer) override { Note("DragDrop"); }
  void EndDrag(TObject*, Integer, Integer) override { Note("EndDrag"); }
  void BeginDragAndDrop() override { Note("BeginDragAndDrop"); }
  void DragAndDrop(TPoint, bool&) override { Note("DragAndDrop"); }
  // Tells an accepted end from a refused one. The internal drag test expects the accepted form
  // after a release.
  void EndDragAndDrop(bool AAccepted) override { Note(AAccepted ? "EndDragAndDrop(accepted)" : "EndDragAndDrop"); }
  // The five answers below are defined after TSiteView, since each reads a field or hook of the
  // view.
  void InitScrollBarsParameters() override;
  TqvMouseWheelScrollingKind GetMouseWheelScrollingKind() override;
  bool IsPixelScrollBar(TScrollBarKind AKind) override;
  bool MayFocus() override;
  TqvHintWindowClass GetHintWindowClass() override;

 private:
  // Forwards to the view's recorder only when one is set.
  void Note(const std::string& AEntry);
  TSiteView* View() const;
};

// Counts how often it is shown.
class TCountingHintWindow : public THintWindow {
  QJ_INLINE_CLASS(TCountingHintWindow, THintWindow)
 public:
  using THintWindow::THintWindow;
  // Counts before showing, so the count includes every activation the controller asks for. The
  // repeat cases compare it with 1 or 2.
  void ActivateHint(TRect ARect, const String& AHint) override {
    ++Activations;
    THintWindow::ActivateHint(ARect, AHint);
  }
  // Shared by every instance and reset in SetUp, so each test starts counting from zero.
  static inline Integer Activations = 0;
};

// Answers actions while its view is focused.
class TSiteDataController : public TTestGridDataController {
  QJ_INLINE_CLASS(TSiteDataController, TTestGridDataController)
 public:
  using TTestGridDataController::TTestGridDataController;
  // Both answers are true, so the focused-view action test sees true only when the site passed the
  // action on to this data controller.
  bool ExecuteAction(TBasicAction*) override { return true; }
  bool UpdateAction(TBasicAction*) override { return true; }
};

class TSiteView : public TBareGridView {
  QJ_INLINE_CLASS(TSiteView, TBareGridView)
 public:
  using TBareGridView::TBareGridView;

  // Records the flag pair (AUpdateGridViewOnly, AKeepMaster) before the base lays out. The resize
  // tests compare this list.
  void SizeOrLayoutChanged(bool AUpdateGridViewOnly, bool AKeepMaster) override {
    SizeChanges.push_back({AUpdateGridViewOnly, AKeepMaster});
    TBareGridView::SizeOrLayoutChanged(AUpdateGridViewOnly, AKeepMaster);
  }
  // The cast holds because GetViewInfoClass below makes the grid build a TSiteViewInfo.
  TSiteViewInfo* Info() const { return static_cast<TSiteViewInfo*>(GetViewInfo()); }

  // Set only for the fixture's view. Extra views made inside tests leave it null, so their
  // controllers note nothing.
  TSiteRecorder* Recorder = nullptr;
  std::vector<std::pair<bool, bool>> SizeChanges;
  // Run by the controller's InitScrollBarsParameters. Tests use it to set scroll bar info, to
  // count requests, or to resize during an update.
  std::function<void()> OnInitScrollBars;
  TqvMouseWheelScrollingKind WheelKind = mwskNone;
  bool PixelScrollBars = false;
  // Read on every MayFocus call, so flipping it changes the next answer the site gets.
  bool Focusable = true;
  TColor CellColor = clRed;

 protected:
  // These four class answers make the grid create the test controller, data controller, painter
  // and view info for this view.
  TqvGridViewHandlerClass GetControllerClass() const override { return &TSiteController::StaticClass(); }
  TqvCustomDataControllerClass GetDataControllerClass() const override { return &TSiteDataController::StaticClass(); }
  TqvGridViewHandlerClass GetPainterClass() const override { return &TSitePainter::StaticClass(); }
  TqvGridViewHandlerClass GetViewInfoClass() const override { return &TSiteViewInfo::StaticClass(); }
};

inline void TSiteController::Note(const std::string& AEntry) {
  // Views without a recorder pass silently.
  if (TSiteRecorder* recorder = View()->Recorder) recorder->Note(AEntry);
}
inline TSiteView* TSiteController::View() const { return static_cast<TSiteView*>(GetGridView()); }
inline void TSiteController::InitScrollBarsParameters() {
  if (View()->OnInitScrollBars) View()->OnInitScrollBars();
}
inline TqvMouseWheelScrollingKind TSiteController::GetMouseWheelScrollingKind() { return View()->WheelKind; }
inline bool TSiteController::IsPixelScrollBar(TScrollBarKind) { return View()->PixelScrollBars; }
inline bool TSiteController::MayFocus() { return View()->Focusable; }
inline TqvHintWindowClass TSiteController::GetHintWindowClass() { return &TCountingHintWindow::StaticClass(); }

// The cell covers 10..30 on both axes, so pixel (15,15) tests the cell and (50,50) tests the
// background. Excluding the cell keeps the background from painting over it.
inline void TSitePainter::PaintContent() {
  const TRect cell{10, 10, 30, 30};
  GetCanvas()->SetBrushColor(static_cast<TSiteView*>(GetGridView())->CellColor);
  GetCanvas()->FillRect(cell);
  ExcludeFromBackground(cell);
}

// Notes the grid-wide events the site sends.
class TSiteSubscriber : public TqvCustomGridNotification {
  QJ_INLINE_CLASS(TSiteSubscriber, TqvCustomGridNotification)
 public:
  explicit TSiteSubscriber(TSiteRecorder* ARecorder) : FRecorder(ARecorder) {}
  // Subscribes to context-popup and key-down notices only.
  TqvGridNotificationKinds GetSupportedKinds() override { return nkBit(nkContextPopup) | nkBit(nkKeyDown); }
  void Notify(TqvGridNotificationKind AKind, TMessage*) override {
    // Every kind other than nkKeyDown is written as nkContextPopup, which matches because only
    // those two kinds are subscribed.
    FRecorder->Note(AKind == nkKeyDown ? "nkKeyDown" : "nkContextPopup");
  }

 private:
  TSiteRecorder* FRecorder;
};

class GridSite : public TGridTest {
 protected:
  // The view is set on a level added under the root, then linked both ways with the recorder. The
  // subscriber is registered before Pump, so every test starts laid out and listening. Activations
  // is static, so it is reset here.
  void SetUp() override {
    TGridTest::SetUp();
    TCountingHintWindow::Activations = 0;
    FLevel = New<TqvGridLevel>(FForm);
    FGrid->GetRootLevel()->AddChild(FLevel);
    FView = New<TSiteView>(FForm);
    FLevel->SetGridView(FView);
    FRecorder.View = FView;
    FView->Recorder = &FRecorder;
    FSubscriber = std::make_unique<TSiteSubscriber>(&FRecorder);
    FGrid->AddNotification(FSubscriber.get());
    Pump();
  }
  void TearDown() override {
    // Unregisters the fixture-owned subscriber before the base tear-down, so the grid keeps no
    // pointer to it.
    if (FGrid) FGrid->RemoveNotification(FSubscriber.get());
    TGridTest::TearDown();
  }
  TqvGridSite* Site() const { return FView->GetSite(); }
  // The view's site events note themselves.
  void NoteSiteEvents() {
    // Each site event notes "On" plus its name. OnExit is set on the site itself rather than
    // through the view's events.
    TqvCustomGridViewEvents* events = FView->GetEvents();
    TSiteRecorder* r = &FRecorder;
    events->SetOnMouseDown([r](TObject*, TMouseButton, TShiftState, Integer, Integer) { r->Note("OnMouseDown"); });
    events->SetOnMouseMove([r](TObject*, TShiftState, Integer, Integer) { r->Note("OnMouseMove"); });
    events->SetOnMouseUp([r](TObject*, TMouseButton, TShiftState, Integer, Integer) { r->Note("OnMouseUp"); });
    events->SetOnKeyDown([r](TObject*, Word&, TShiftState) { r->Note("OnKeyDown"); });
    events->SetOnKeyPress([r](TObject*, char&) { r->Note("OnKeyPress"); });
    events->SetOnKeyUp([r](TObject*, Word&, TShiftState) { r->Note("OnKeyUp"); });
    events->SetOnDragOver([r](TObject*, TObject*, Integer, Integer, TDragState, bool&) { r->Note("OnDragOver"); });
    events->SetOnDragDrop([r](TObject*, TObject*, Integer, Integer) { r->Note("OnDragDrop"); });
    events->SetOnEndDrag([r](TObject*, TObject*, Integer, Integer) { r->Note("OnEndDrag"); });
    events->SetOnStartDrag([r](TObject*, TDragObject*&) { r->Note("OnStartDrag"); });
    Site()->OnExit = [r](TObject*) { r->Note("OnExit"); };
  }

  TqvGridLevel* FLevel = nullptr;
  TSiteView* FView = nullptr;
  TSiteRecorder FRecorder;
  std::unique_ptr<TSiteSubscriber> FSubscriber;
};

// ---------------------------------------------------------------------------------------------
// Routing

struct TRoutingCase {
  // Used as the test name through TCaseNameFromDescription.
  const char* Name;
  // Prepares what must not be noted (focus, the pointer's place).
  std::function<void(TqvGridSite*)> Prepare;
  // The gesture whose notes are compared.
  std::function<void(TqvGridSite*)> Act;
  // The entries in the exact order expected. The first one is also the entry that frees the view
  // in the freeing test.
  TSiteLog Expected;
  // What is noted when the first call frees the view (its first entry unless given): the rest
  // of the gesture reaches whatever lies under the pointer then.
  TSiteLog ExpectedWhenFreed = {};
};

// Processes messages so the focus change, and anything it notes, is finished before the test
// clears the log.
void FocusTheSite(TqvGridSite* ASite) {
  ASite->SetFocus();
  Application->ProcessMessages();
}

// In clicks the controller is noted before the site event, for both press and release. For keys
// the grid's notice and WndProc come first, and the site event precedes the controller only for
// KeyDown.
const TRoutingCase kRoutingCases[] = {
    {"LeftClick", [](TqvGridSite* s) { MoveTo(s, {100, 60}); },
     [](TqvGridSite*) {
       Down();
       Up();
     },
     {"MouseDown", "OnMouseDown", "MouseUp", "OnMouseUp"}},
    {"RightClick", [](TqvGridSite* s) { MoveTo(s, {100, 60}); },
     [](TqvGridSite*) {
       Down(mbRight);
       Up(mbRight);
     },
     // The release's context-menu request reaches the grid before the release itself, once.
     {"MouseDown", "OnMouseDown", "nkContextPopup", "MouseUp", "OnMouseUp"},
     {"MouseDown", "nkContextPopup"}},
    {"MouseMove", [](TqvGridSite* s) { MoveTo(s, {100, 60}); },
     [](TqvGridSite* s) { MoveTo(s, {110, 65}); }, {"OnMouseMove", "MouseMove"}},
    {"Keys", [](TqvGridSite* s) { FocusTheSite(s); },
     [](TqvGridSite*) {
       // The key is pressed, and processing messages delivers the resulting key-down, character
       // and key-up before the log is read.
       Headless::PressKey('A');
       Application->ProcessMessages();
     },
     {"nkKeyDown", "WndProc", "KeyDown", "OnKeyDown", "OnKeyPress", "KeyPress", "OnKeyUp", "KeyUp"}},
    {"CancelMode", nullptr, [](TqvGridSite* s) { s->Perform(WM_CANCELMODE, 0, 0); }, {"DoCancelMode"}},
    {"Exit", [](TqvGridSite* s) { FocusTheSite(s); },
     [](TqvGridSite* s) {
       // Focusing a new edit on the same form takes focus from the site. The controller's DoExit
       // is expected before the site's OnExit.
       TCustomForm* form = GetParentForm(s);
       auto* edit = New<TEdit>(form);
       edit->SetBoundsRect(Rect(320, 10, 420, 30));
       edit->SetParent(form);
       edit->SetFocus();
       Application->ProcessMessages();
     },
     {"DoExit", "OnExit"}},
    {"DragOver", nullptr,
     [](TqvGridSite* s) {
       // Starts refused, and only the order of notes is checked, not what ends up in accept.
       bool accept = false;
       s->DragOver(nullptr, 5, 5, dsDragMove, accept);
     },
     {"OnDragOver", "DragOver"}},
    {"DragDrop", nullptr, [](TqvGridSite* s) { s->DragDrop(nullptr, 5, 5); }, {"DragDrop", "OnDragDrop"}},
    {"EndDrag", nullptr, [](TqvGridSite* s) { s->DoEndDrag(nullptr, 5, 5); }, {"EndDrag", "OnEndDrag"}},
    {"StartDrag", [](TqvGridSite* s) { MoveTo(s, {100, 60}); },
     [](TqvGridSite* s) {
       // The token is taken before BeginDrag, so EndDrag is called only while the site is still
       // alive. CancelDrag then ends whatever drag is left.
       TAliveToken alive = s->AliveToken();
       s->BeginDrag(true);
       if (alive) s->EndDrag(false);
       CancelDrag();
     },
     {"BeforeStartDrag", "OnStartDrag", "StartDrag"}},
};

// The same case table drives both tests below.
class GridSiteRouting : public GridSite, public ::testing::WithParamInterface<TRoutingCase> {};

TEST_P(GridSiteRouting, EventsReachTheControllerInOrder) {
  const TRoutingCase& c = GetParam();
  NoteSiteEvents();
  if (c.Prepare) c.Prepare(Site());
  FRecorder.Log.clear();
  c.Act(Site());
  TSiteLog log = FRecorder.Log;
  // For StartDrag the log is cut to the expected length, so only the start of the drag is
  // compared. Entries made while ending it are not checked.
  if (std::string(c.Name) == "StartDrag") log.resize(std::min(log.size(), c.Expected.size()));
  EXPECT_EQ(log, c.Expected);
}

// A view freed by the first call an event makes leaves nothing to call after it: the site
// neither hands the event on nor touches itself again.
TEST_P(GridSiteRouting, AViewFreedByTheFirstCallStopsTheEvent) {
  const TRoutingCase& c = GetParam();
  NoteSiteEvents();
  if (c.Prepare) c.Prepare(Site());
  FRecorder.Log.clear();
  // Freeing at the first expected entry makes the first call of the event free the view.
  FRecorder.FreeAt = c.Expected.front();
  c.Act(Site());
  // Runs pending messages after the gesture, so any late call that touched the freed view or noted
  // again would appear in the log.
  Pump();
  // Unless the case gives its own list, only the freeing entry may appear.
  EXPECT_EQ(FRecorder.Log, c.ExpectedWhenFreed.empty() ? TSiteLog{c.Expected.front()} : c.ExpectedWhenFreed);
  EXPECT_EQ(FRecorder.View, nullptr) << "the view was freed";
  EXPECT_EQ(FGrid->GetViewCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(GridSite, GridSiteRouting, ::testing::ValuesIn(kRoutingCases),
                         TCaseNameFromDescription());

// Each answer the site gives comes from the controller, which reads the view's fields. Flipping
// Focusable afterwards shows MayFocus is asked again rather than kept.
TEST_F(GridSite, TheSiteAsksTheControllerForItsAnswers) {
  FView->WheelKind = mwskHorizontal;
  FView->PixelScrollBars = true;
  TqvControl* control = Site();
  struct TProbe : TqvControl {
    // The local subclass gives access to the protected members of TqvControl through member
    // pointers. Calling them on the site dispatches to its overrides.
    static TqvMouseWheelScrollingKind Wheel(TqvControl* c) { return (c->*(&TProbe::GetMouseWheelScrollingKind))(); }
    static bool Pixel(TqvControl* c) { return (c->*(&TProbe::IsPixelScrollBar))(sbHorizontal); }
    static bool May(TqvControl* c) { return (c->*(&TProbe::MayFocus))(); }
  };
  EXPECT_EQ(TProbe::Wheel(control), mwskHorizontal);
  EXPECT_TRUE(TProbe::Pixel(control));
  EXPECT_TRUE(TProbe::May(control));
  FView->Focusable = false;
  EXPECT_FALSE(TProbe::May(control));
}

// With Focusable false the click leaves focus on the edit; once it is true, a click focuses the
// site.
TEST_F(GridSite, AControllerThatMayNotFocusKeepsAClickFromFocusingTheSite) {
  auto* edit = Add<TEdit>(FForm, Rect(320, 10, 420, 30));
  edit->SetFocus();
  FView->Focusable = false;
  Click(Site(), {100, 60});
  EXPECT_TRUE(edit->Focused());
  FView->Focusable = true;
  Click(Site(), {200, 120});
  EXPECT_TRUE(Site()->Focused());
}

// ---------------------------------------------------------------------------------------------
// Scroll bars, focus by scroll bar, actions

struct TScrollBarClickCase {
  const char* Name;
  // Whether an edit inside the grid holds focus before the click, rather than an edit elsewhere on
  // the form.
  bool GridFocused;
  bool SiteFocusedAfter;
};

class GridSiteScrollBarClick : public GridSite, public ::testing::WithParamInterface<TScrollBarClickCase> {};

TEST_P(GridSiteScrollBarClick, FocusesTheSiteOnlyWhileTheGridIsNotFocused) {
  // The hook gives the vertical bar its info whenever the controller is asked, so UpdateScrollBars
  // makes the bar visible, which is asserted before clicking.
  FView->OnInitScrollBars = [this] { Site()->SetScrollBarInfo(sbVertical, 0, 100, 1, 10, 0, true, true); };
  Site()->UpdateScrollBars();
  Pump();
  TqvControlScrollBar* bar = Site()->GetVScrollBar();
  ASSERT_TRUE(bar->GetVisible());
  auto* edit = Add<TEdit>(FForm, Rect(320, 10, 420, 30));
  TWinControl* focusedBefore = edit;
  if (GetParam().GridFocused) {
    // The edit is parented to the grid, so focusing it leaves the grid focused while the site is
    // not.
    auto* inner = Add<TEdit>(FGrid, Rect(0, 0, 10, 10));
    inner->SetFocus();
    focusedBefore = inner;
  } else {
    edit->SetFocus();
  }
  Pump();
  ASSERT_TRUE(focusedBefore->Focused());
  // Clicks the middle of the bar. Focus moves to the site only when the grid held no focus.
  Click(bar, {bar->GetWidth() / 2, bar->GetHeight() / 2});
  EXPECT_EQ(Site()->Focused(), GetParam().SiteFocusedAfter);
}

const TScrollBarClickCase kScrollBarClickCases[] = {{"OtherControlFocused", false, true},
                                                     {"GridFocused", true, false}};
INSTANTIATE_TEST_SUITE_P(GridSite, GridSiteScrollBarClick, ::testing::ValuesIn(kScrollBarClickCases),
                         TCaseNameFromDescription());

TEST_F(GridSite, UpdatingScrollBarsWaitsForTheCalculation) {
  Integer asked = 0;
  // Counts every request for scroll bar parameters made during the recalculation. One request
  // means the update asked for inside Calculate did not run inside it and then again afterwards.
  FView->OnInitScrollBars = [&] { ++asked; };
  FView->Info()->OnCalculate = [this] { Site()->UpdateScrollBars(); };
  FView->GetViewInfo()->Recalculate();
  // The hooks are cleared before the expectation because they capture the local counter and this
  // fixture by reference.
  FView->OnInitScrollBars = nullptr;
  FView->Info()->OnCalculate = nullptr;
  EXPECT_EQ(asked, 1) << "only after the calculation";
}

TEST_F(GridSite, ActionsReachTheDataControllerOfAFocusedView) {
  TBasicAction action(nullptr);
  auto* other = New<TSiteView>(FForm);
  // Attached straight to the grid without a level, and not focused, so its site refuses actions.
  other->SetControl(FGrid);
  ASSERT_FALSE(other->IsFocused());
  EXPECT_FALSE(other->GetSite()->ExecuteAction(&action));
  EXPECT_FALSE(other->GetSite()->UpdateAction(&action));
  // The fixture's view is the focused one, so its site hands both calls to TSiteDataController,
  // which answers true.
  ASSERT_TRUE(FView->IsFocused());
  EXPECT_TRUE(Site()->ExecuteAction(&action));
  EXPECT_TRUE(Site()->UpdateAction(&action));
}

// ---------------------------------------------------------------------------------------------
// Deferred resize

struct TResizeCase {
  const char* Name;
  bool Blocked;
  bool DuringScrollBarUpdate;
  // How many different bounds are set in a row.
  Integer Changes;
  // The pairs SizeOrLayoutChanged is expected to receive, in order, once messages have run.
  std::vector<std::pair<bool, bool>> Expected;
};

class GridSiteResize : public GridSite, public ::testing::WithParamInterface<TResizeCase> {};

// Each change of the client size lays the view out at once when it can be calculated; changes
// made while it cannot, during an update of the scroll bars, collapse into one deferred size
// change once the message loop runs.
TEST_P(GridSiteResize, ClientSizeChangesLayTheViewOut) {
  const TResizeCase& c = GetParam();
  TqvGridSite* site = Site();
  // A first client size lays nothing out (see AFirstClientSizeLaysNothingOut), so this checks the
  // site already has a size.
  ASSERT_GT(site->GetLastClientWidth(), 0);
  FView->Info()->Blocked = c.Blocked;
  FView->SizeChanges.clear();
  // With three changes the sizes are 201x151, 202x152 and 203x153. Each differs from the last, so
  // each is a real change of the client size.
  const auto change = [site, n = c.Changes] {
    for (Integer i = 1; i <= n; ++i) site->SetBounds(0, 0, 200 + i, 150 + i);
  };
  if (c.DuringScrollBarUpdate) {
    bool done = false;
    // The done flag makes only the first request resize. Later requests, such as those the resizes
    // themselves may cause, return at once.
    FView->OnInitScrollBars = [&] {
      if (done) return;
      done = true;
      // An ASSERT failing here returns from the lambda only, but it still fails the test.
      ASSERT_TRUE(site->IsUpdatingScrollBars());
      change();
    };
    site->UpdateScrollBars();
    FView->OnInitScrollBars = nullptr;
  } else {
    change();
  }
  // Unblocked before Pump, so a deferred change can be calculated when the loop runs.
  FView->Info()->Blocked = false;
  Pump();
  EXPECT_EQ(FView->SizeChanges, c.Expected);
}

// Unblocked, three changes give three immediate layouts with (true,false). Ten blocked changes
// during a scroll bar update give one deferred layout with (true,true). Three blocked changes
// outside an update give none, even after unblocking and pumping.
const TResizeCase kResizeCases[] = {
    {"CalculableChangesAtOnce", false, false, 3, {{true, false}, {true, false}, {true, false}}},
    {"TenDuringAScrollBarUpdateCollapse", true, true, 10, {{true, true}}},
    {"BlockedOutsideAnUpdateWait", true, false, 3, {}},
};
INSTANTIATE_TEST_SUITE_P(GridSite, GridSiteResize, ::testing::ValuesIn(kResizeCases),
                         TCaseNameFromDescription());

// The layout that a new client size runs fires the grid's event, whose handler may free the
// view: the site's own handling of its new size stops there.
TEST_F(GridSite, ALayoutHandlerFreeingTheViewEndsTheResize) {
  TSiteView* view = FView;
  TqvGridSite* site = Site();
  // FreeAndNil clears the captured pointer, so the test can see the handler freed the view during
  // SetBounds.
  FGrid->OnLayoutChanged = [&view](TqvCustomGrid*, TqvCustomGridView* AView) {
    if (AView && AView == view) FreeAndNil(view);
  };
  site->SetBounds(0, 0, 180, 120);
  // Cleared before the expectations and Pump, so no later layout runs the handler against a freed
  // view.
  FGrid->OnLayoutChanged = nullptr;
  EXPECT_EQ(view, nullptr);
  EXPECT_EQ(FGrid->GetViewCount(), 0);
  Pump();
}

TEST_F(GridSite, AFirstClientSizeLaysNothingOut) {
  // Attached directly to the grid. Its site has never been sized, so its last client width is
  // zero.
  auto* view = New<TSiteView>(FForm);
  view->SetControl(FGrid);
  TqvGridSite* site = view->GetSite();
  ASSERT_EQ(site->GetLastClientWidth(), 0);
  // The first size is only remembered (120). The second, at width 130, causes exactly one layout.
  site->SetBounds(0, 0, 120, 80);
  EXPECT_TRUE(view->SizeChanges.empty());
  EXPECT_EQ(site->GetLastClientWidth(), 120);
  site->SetBounds(0, 0, 130, 80);
  EXPECT_EQ(view->SizeChanges.size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Painting

struct TPaintCase {
  const char* Name;
  // Returns the bitmap the site painted onto; it is expected to be non-null in every case.
  std::function<TOwned<TBitmap>(TSiteView*)> Paint;
  bool Painted;
};

const TPaintCase kPaintCases[] = {
    {"LaidOut", [](TSiteView* v) { return PaintSiteOnSentinel(v->GetSite()); }, true},
    {"Parked", [](TSiteView* v) {
       // At qvGridSiteParkedLeft the site is out of sight, and the expected result is the sentinel
       // untouched.
       v->GetSite()->SetLeft(qvGridSiteParkedLeft);
       return PaintSiteOnSentinel(v->GetSite());
     },
     false},
    {"Calculating", [](TSiteView* v) {
       TOwned<TBitmap> bitmap;
       // The bitmap is captured by reference and filled from inside Calculate, so the paint
       // happens mid-calculation.
       v->Info()->OnCalculate = [&] { bitmap = PaintSiteOnSentinel(v->GetSite()); };
       v->GetViewInfo()->Recalculate();
       v->Info()->OnCalculate = nullptr;
       return bitmap;
     },
     false},
};

class GridSitePaint : public GridSite, public ::testing::WithParamInterface<TPaintCase> {};

TEST_P(GridSitePaint, PaintsOnlyWhenLaidOutAndInSight) {
  TOwned<TBitmap> bitmap = GetParam().Paint(FView);
  ASSERT_TRUE(bitmap);
  TCanvas* canvas = bitmap->GetCanvas();
  // Converted with ColorToRGB so it compares with the RGB pixels read from the canvas.
  const TColor background = ColorToRGB(FView->GetViewInfo()->GetBackgroundColor());
  if (GetParam().Painted) {
    EXPECT_EQ(canvas->GetPixel(15, 15), ColorToRGB(clRed)) << "the cell";
    EXPECT_EQ(canvas->GetPixel(50, 50), background) << "the background";
  } else {
    // Neither the cell nor the background replaced the sentinel, so nothing was painted.
    EXPECT_EQ(canvas->GetPixel(15, 15), kGridSentinel);
    EXPECT_EQ(canvas->GetPixel(50, 50), kGridSentinel);
  }
}

INSTANTIATE_TEST_SUITE_P(GridSite, GridSitePaint, ::testing::ValuesIn(kPaintCases),
                         TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Hit tests, cursors and internal drags

TEST_F(GridSite, HitTestsAreValuesTheirHoldersKeep) {
  // Two hit tests are held at once. Each is its own object, and the first keeps its own point
  // after the second is made.
  TOwned<TqvCustomGridHitTest> first = FView->GetViewInfo()->GetHitTestAt(100, 60);
  TOwned<TqvCustomGridHitTest> second = FView->GetViewInfo()->GetHitTestAt(120, 70);
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(first->GetPos(), Point(100, 60)) << "a later request leaves a kept hit test alone";
  // (100,60) lies outside the drag zone, so the base answers: code 0, a none hit test naming this
  // view, and no view info.
  EXPECT_EQ(first->GetHitTestCode(), 0);
  EXPECT_TRUE(first->InheritsFrom<TqvGridViewNoneHitTest>());
  EXPECT_EQ(static_cast<TqvCustomGridViewHitTest*>(first.get())->GetGridView(), FView);
  EXPECT_EQ(first->GetViewInfo(), nullptr);
  TqvGridSite* site = FView->GetSite();
  // Offsetting by the site's position turns site coordinates into grid coordinates. At (5,5) the
  // view returns its drag hit test, so both codes are the drag code.
  EXPECT_EQ(FGrid->GetViewInfo()->GetHitTest({site->GetLeft() + 5, site->GetTop() + 5})->GetHitTestCode(),
            FView->GetViewInfo()->GetHitTestAt(5, 5)->GetHitTestCode())
      << "the grid answers what its active view has there";
}

TEST_F(GridSite, AKeptHitTestForgetsAFreedView) {
  // The kept hit test outlives the view. After the free it names no view but keeps its point.
  TOwned<TqvCustomGridHitTest> kept = FView->GetViewInfo()->GetHitTestAt(100, 60);
  Free(FView);
  FView = nullptr;
  EXPECT_EQ(static_cast<TqvCustomGridViewHitTest*>(kept.get())->GetGridView(), nullptr);
  EXPECT_EQ(kept->GetPos(), Point(100, 60));
}

TEST_F(GridSite, TheCursorIsTheHitTestsWhenTheControllerHandlesIt) {
  TqvCustomGridController* controller = FView->GetController();
  // (20,20) is in the drag zone and gets the drag hit test's cursor; (100,20) is not and gets
  // crDefault.
  EXPECT_EQ(controller->GetCurrentCursor(20, 20), crqvGridDrag);
  EXPECT_EQ(controller->GetCurrentCursor(100, 20), crDefault);
  auto* other = New<TSiteView>(FForm);
  // The hit test now names another view, so the controller does not take its cursor.
  FView->Info()->ForeignView = other;
  EXPECT_EQ(controller->GetCurrentCursor(20, 20), crDefault) << "another view's hit test";
}

struct TDesignHitCase {
  const char* Name;
  TPoint P;
  // Mouse-key flags passed as the message's WPARAM.
  WPARAM Keys;
  LRESULT Expected;
};

class GridSiteDesignHit : public GridSite, public ::testing::WithParamInterface<TDesignHitCase> {};

TEST_P(GridSiteDesignHit, TheLeftButtonOverAHitTestOfferingADragHandlesTheMouse) {
  const TDesignHitCase& c = GetParam();
  // The point is packed into the low and high words of LPARAM. A result of 1 means the site
  // handles the mouse there.
  EXPECT_EQ(Site()->Perform(CM_DESIGNHITTEST, c.Keys, MAKELPARAM(c.P.X, c.P.Y)), c.Expected);
}

// Only the left button over the drag zone gives 1. The same point without the button, or the
// button at (100,20), gives 0.
const TDesignHitCase kDesignHitCases[] = {{"DragOffered", {20, 20}, MK_LBUTTON, 1},
                                          {"NothingOffered", {100, 20}, MK_LBUTTON, 0},
                                          {"NoLeftButton", {20, 20}, 0, 0}};
INSTANTIATE_TEST_SUITE_P(GridSite, GridSiteDesignHit, ::testing::ValuesIn(kDesignHitCases),
                         TCaseNameFromDescription());

TEST_F(GridSite, AHitTestOfferingADragStartsAnInternalDragAndDrop) {
  TqvGridSite* site = Site();
  // Puts the pointer at (20,20) first, so the press lands in the drag zone and becomes the drag's
  // start point.
  MoveTo(site, {20, 20});
  FRecorder.Log.clear();
  Down();
  ASSERT_EQ(site->GetDragAndDropState(), ddsPressed);
  auto* object = As<TSiteDragObject>(site->GetDragAndDropObject());
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetStartPoint(), Point(20, 20));
  EXPECT_EQ(object->InitCode, 1001);
  // A move of 40 pixels on each axis turns the pressed drag into a dragging one.
  MoveTo(site, {60, 60});
  EXPECT_EQ(site->GetDragAndDropState(), ddsDragging);
  object->DirtyLog.clear();
  // Painting during the drag sets the object dirty and then clean, once each.
  PaintSiteOnSentinel(site);
  EXPECT_EQ(object->DirtyLog, TSiteLog({"dirty", "clean"})) << "the drag image hides while the view paints";
  Up();
  EXPECT_EQ(site->GetDragAndDropState(), ddsNone);
  // The controller's notes run from press to release, with the drag entries between MouseDown and
  // MouseUp.
  EXPECT_EQ(FRecorder.Log,
            TSiteLog({"MouseDown", "BeginDragAndDrop", "DragAndDrop", "EndDragAndDrop(accepted)", "MouseUp"}));
}

TEST_F(GridSite, AHitTestOfAnotherViewStartsNoDrag) {
  // The drag-zone hit test now names another view, so the press starts nothing.
  FView->Info()->ForeignView = New<TSiteView>(FForm);
  Down(Site(), {20, 20});
  EXPECT_EQ(Site()->GetDragAndDropState(), ddsNone);
  Up();
}

// ---------------------------------------------------------------------------------------------
// Cell hint

class GridSiteHint : public GridSite {
 protected:
  // Moves R so its top-left sits at that point's screen position, keeping its size. For example,
  // (40,30,90,46) becomes (40+dx, 30+dy, 90+dx, 46+dy), where (dx,dy) is the site's client origin
  // on screen minus nothing more.
  TRect ScreenOf(const TRect& R) {
    const TPoint p = Site()->ClientToScreen(R.TopLeft());
    return qvOffsetRect(R, p.X - R.Left, p.Y - R.Top);
  }
};

TEST_F(GridSiteHint, TheHintTextLiesOverTheCellText) {
  TqvCustomGridController* controller = FView->GetController();
  const TRect textRect{40, 30, 90, 46};
  controller->ShowHint(Rect(38, 28, 92, 48), textRect, FGrid->GetFont(), false, "A long text");
  THintWindow* hint = controller->GetHintWindow();
  ASSERT_NE(hint, nullptr);
  const TRect calc = hint->CalcHintRect(INT_MAX, "A long text", nullptr);
  const TRect text = ScreenOf(textRect);
  const TRect window = hint->GetBoundsRect();
  // The frame is the distance from the window's left edge to its client origin, plus 2. The window
  // is expected to start one frame left of and above the cell text.
  const Integer frame = hint->GetClientOrigin().X - window.Left + 2;
  EXPECT_EQ(window.Left, text.Left - frame);
  EXPECT_EQ(window.Top, text.Top - frame);
  // The size is traced from CalcHintRect: the width gains a frame on each side after losing 6, and
  // the height gains two frames after losing 2 and then 4.
  EXPECT_EQ(window.Width(), calc.Width() - 6 + 2 * frame);
  EXPECT_EQ(window.Height(), calc.Height() - 2 + 2 * frame - 4);
  // Client x 2 is where the hint draws its text, so that point must land on the cell text's left
  // edge.
  EXPECT_EQ(hint->ClientToScreen({2, 0}).X, text.Left) << "where the hint window writes its text";
  EXPECT_EQ(hint->GetColor(), Application->GetHintColor());
  EXPECT_EQ(hint->GetFont()->GetName(), FGrid->GetFont()->GetName());
  EXPECT_EQ(hint->GetFont()->GetColor(), clInfoText);
}

struct THintRepeatCase {
  const char* Name;
  String SecondText;
  TRect SecondRect;
  Integer Activations;
};

class GridSiteHintRepeat : public GridSiteHint, public ::testing::WithParamInterface<THintRepeatCase> {};

TEST_P(GridSiteHintRepeat, TheSameHintIsNotShownAgain) {
  TqvCustomGridController* controller = FView->GetController();
  const TRect bounds{0, 0, 200, 100};
  controller->ShowHint(bounds, Rect(40, 30, 90, 46), FGrid->GetFont(), false, "Text");
  THintWindow* first = controller->GetHintWindow();
  controller->ShowHint(bounds, GetParam().SecondRect, FGrid->GetFont(), false, GetParam().SecondText);
  // The same text in the same text rectangle is shown once. A change of either text or rectangle
  // shows it again, for 2 activations.
  EXPECT_EQ(TCountingHintWindow::Activations, GetParam().Activations);
  // The second call reuses the window of the first; its caption always ends as the second text.
  EXPECT_EQ(controller->GetHintWindow(), first) << "one window for the hints of a controller";
  EXPECT_EQ(controller->GetHintWindow()->GetCaption(), GetParam().SecondText);
}

const THintRepeatCase kHintRepeatCases[] = {{"SameTextSameCell", "Text", {40, 30, 90, 46}, 1},
                                            {"OtherText", "Other", {40, 30, 90, 46}, 2},
                                            {"OtherCell", "Text", {40, 50, 90, 66}, 2}};
INSTANTIATE_TEST_SUITE_P(GridSite, GridSiteHintRepeat, ::testing::ValuesIn(kHintRepeatCases),
                         TCaseNameFromDescription());

TEST_F(GridSiteHint, LeavingTheHintBoundsHidesTheHint) {
  TqvCustomGridController* controller = FView->GetController();
  // (50,40) lies inside the hint bounds (30..100, 20..60) and (150,120) lies outside them. Each
  // Wait gives mouse tracking time to react.
  MoveTo(Site(), {50, 40});
  controller->ShowHint(Rect(30, 20, 100, 60), Rect(40, 30, 90, 46), FGrid->GetFont(), false, "Text");
  Wait(50);
  EXPECT_NE(controller->GetHintWindow(), nullptr) << "the mouse stays inside";
  MoveTo(Site(), {150, 120});
  Wait(50);
  EXPECT_EQ(controller->GetHintWindow(), nullptr);
}

struct THintClipCase {
  const char* Name;
  // Where the text lies, from the work area's bottom-right corner.
  TPoint FromWorkCorner;
};

class GridSiteHintClip : public GridSiteHint, public ::testing::WithParamInterface<THintClipCase> {};

// A hint past the edges of the work area is cut there; its size never turns negative.
TEST_P(GridSiteHintClip, AHintIsCutAtTheWorkArea) {
  TqvCustomGridController* controller = FView->GetController();
  // The work area of the site's monitor, with its bottom-right corner turned into site client
  // coordinates, so each case's offset is measured from that corner.
  const TRect work = GetMonitorWorkArea(Site()->GetBoundsRect());
  const TPoint corner = Site()->ScreenToClient(work.BottomRight());
  // For example, {-20,-10} puts a 60x16 text box 20 left of and 10 above the corner, so it crosses
  // the right edge by 40 and the bottom edge by 6.
  const TPoint at{corner.X + GetParam().FromWorkCorner.X, corner.Y + GetParam().FromWorkCorner.Y};
  controller->ShowHint(Rect(0, 0, 10, 10), Bounds(at.X, at.Y, 60, 16), FGrid->GetFont(), false, "Text");
  const TRect window = controller->GetHintWindow()->GetBoundsRect();
  EXPECT_GE(window.Width(), 0);
  EXPECT_GE(window.Height(), 0);
  // Taking the max with Left covers a window that starts beyond the edge, where cutting leaves it
  // zero wide.
  EXPECT_LE(window.Right, std::max(work.Right, window.Left));
  // The bottom limit lies 4 pixels above the work area's bottom, with the same allowance for a
  // window that starts below it.
  EXPECT_LE(window.Bottom, std::max(work.Bottom - 4, window.Top));
}

const THintClipCase kHintClipCases[] = {{"NearTheCorner", {-20, -10}},
                                        {"PastTheRightEdge", {200, -100}},
                                        {"PastTheBottomEdge", {-300, 200}},
                                        {"PastBoth", {500, 500}}};
INSTANTIATE_TEST_SUITE_P(GridSite, GridSiteHintClip, ::testing::ValuesIn(kHintClipCases),
                         TCaseNameFromDescription());

TEST_F(GridSiteHint, AFreedControllerTakesItsHintWithIt) {
  TqvCustomGridController* controller = FView->GetController();
  // The controller is kept as a tracking caller only to be compared after the free. It is not
  // called through.
  IqvMouseTrackingCaller* caller = controller;
  controller->ShowHint(Rect(30, 20, 100, 60), Rect(40, 30, 90, 46), FGrid->GetFont(), false, "Text");
  ASSERT_TRUE(IsMouseTracking(caller));
  Free(FView);
  FView = nullptr;
  // Freeing the view takes the controller's mouse tracking, and so its hint, with it.
  EXPECT_FALSE(IsMouseTracking(caller));
  // Lets any pending tracking timer run after the free.
  Wait(50);
}

}  // namespace
