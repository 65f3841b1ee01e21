// Controls over windows of another class: mouse input reaching the class first, notifications
// reflected to the child (owner drawing, colours), focus changes told to every control, the
// font handed to the window, and the class painting a window nothing of ours paints.
#include "ControlsTestSupport.h"

#include <algorithm>
#include <set>
#include <string>

#include "platform/forms/StdCtrls.h"
#include "platform/os/Theme.h"
#include "support/CaseNames.h"
#include "support/PixelProbe.h"

namespace {

// A window class of its own that records what reaches its procedure and paints itself green.
constexpr const char* kNativeClass = "QJTestNative";
// Green in the 0x00RRGGBB form the pixel probes return, matching the RGB(0, 0xFF, 0) brush
// NativeProc fills with.
constexpr uint32_t kNativePaint = 0x00FF00;
// Points at the fixture's Log from SetUp to TearDown and is null at other times. While it is null,
// NativeProc still handles mouse messages but records nothing.
std::vector<std::string>* NativeLog = nullptr;

// Logs each button-down, button-up and move as "class:..." and returns 0 without calling
// DefWindowProc. It paints the whole client area green. Every other message goes to DefWindowProc.
LRESULT NativeProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  switch (Msg) {
    case WM_LBUTTONDOWN:
      if (NativeLog) NativeLog->push_back("class:down");
      return 0;
    case WM_LBUTTONUP:
      if (NativeLog) NativeLog->push_back("class:up");
      return 0;
    case WM_MOUSEMOVE:
      if (NativeLog) NativeLog->push_back("class:move");
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint validates the update region and EndPaint ends the paint. The brush is deleted
      // after FillRect so each paint frees the brush it made.
      HDC dc = BeginPaint(Wnd, &ps);
      if (dc) {
        RECT r;
        GetClientRect(Wnd, &r);
        HBRUSH green = CreateSolidBrush(RGB(0, 0xFF, 0));
        FillRect(dc, &r, green);
        DeleteObject(green);
        EndPaint(Wnd, &ps);
      }
      return 0;
    }
    default: return DefWindowProc(Wnd, Msg, WParam, LParam);
  }
}

// Registers the class once per process. Later SetUps find it through GetClassInfoEx and return
// early. ASSERT_TRUE in a void function returns from this function on failure.
void RegisterNativeClass() {
  WNDCLASSEX existing;
  if (GetClassInfoEx(nullptr, kNativeClass, &existing)) return;
  WNDCLASSEX wc;
  wc.lpfnWndProc = NativeProc;
  wc.lpszClassName = kNativeClass;
  ASSERT_TRUE(RegisterClassEx(&wc));
}

// A control over the class above with no message code of its own.
class TNativeControl : public TWinControl {
  QJ_INLINE_CLASS(TNativeControl, TWinControl)
 public:
  explicit TNativeControl(TComponent* AOwner) : TWinControl(AOwner) {}
  // Each message that reaches WndProc is recorded before the base class handles it, so Count sees
  // messages the base class then consumes.
  std::vector<UINT> Messages;
  void WndProc(TMessage& M) override {
    Messages.push_back(M.Msg);
    TWinControl::WndProc(M);
  }
  int Count(UINT Msg) const { return static_cast<int>(std::count(Messages.begin(), Messages.end(), Msg)); }

 protected:
  // CreateSubClass makes the window from kNativeClass. The class must already be registered, which
  // SetUp does before any control is added.
  void CreateParams(TCreateParams& Params) override {
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, kNativeClass);
  }
};

// A plain control over the system's "EDIT" class: no wrapper code at all.
class TBareEdit : public TWinControl {
  QJ_INLINE_CLASS(TBareEdit, TWinControl)
 public:
  explicit TBareEdit(TComponent* AOwner) : TWinControl(AOwner) {}

 protected:
  // The window is made from the system's EDIT class, so caret placement and selection come from
  // that class's procedure.
  void CreateParams(TCreateParams& Params) override {
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, "EDIT");
  }
};

class ControlsNativeTest : public TFormsTest {
 protected:
  // The base class runs first for the fresh headless screen. The class is registered before the
  // form exists, and NativeLog is aimed at Log before any native window can get input. The form
  // sits at 0,0 with a 300 by 200 client area.
  void SetUp() override {
    TFormsTest::SetUp();
    RegisterNativeClass();
    NativeLog = &Log;
    form = NewForm(300, 200, 0, 0);
  }
  // NativeLog is cleared before the base class frees the forms, so messages sent while windows are
  // destroyed are not logged.
  void TearDown() override {
    NativeLog = nullptr;
    TFormsTest::TearDown();
  }
  // Pump runs the show and paint messages, so pixels and counts can be read at once afterwards.
  void ShowForm() {
    form->Show();
    Pump();
  }
  // The point is in the control's client coordinates. It is turned into screen coordinates for the
  // headless click, and Pump delivers the resulting messages.
  void ClickAt(TControl* c, TPoint client) {
    TPoint p = c->ClientToScreen(client);
    Headless::Click(p.X, p.Y);
    Pump();
  }

  TForm* form = nullptr;
  std::vector<std::string> Log;
};

// ---------------------------------------------------------------------------------------------
// Mouse input

TEST_F(ControlsNativeTest, TheWindowClassSeesEachMouseMessageBeforeTheEvents) {
  // The first move brings the pointer over the control before OnMouseMove is set and before Log is
  // cleared, so the entering move is left out. Only the 3-pixel move that follows is compared.
  auto* c = Add<TNativeControl>(form, "native", Rect(10, 10, 110, 60));
  c->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, Integer, Integer) { Log.push_back("event:down"); };
  c->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, Integer, Integer) { Log.push_back("event:up"); };
  c->OnClick = [this](TObject*) { Log.push_back("event:click"); };
  ShowForm();
  TPoint p = c->ClientToScreen({20, 20});
  Headless::MoveMouse(p.X, p.Y);
  Pump();
  c->OnMouseMove = [this](TObject*, TShiftState, Integer, Integer) { Log.push_back("event:move"); };
  Log.clear();
  Headless::MoveMouse(p.X + 3, p.Y);
  Pump();
  EXPECT_EQ(Log, (std::vector<std::string>{"class:move", "event:move"}));
  Log.clear();
  Headless::Click(p.X + 3, p.Y);
  Pump();
  // On release the class sees the up first, then OnClick runs, and only after it does OnMouseUp.
  EXPECT_EQ(Log, (std::vector<std::string>{"class:down", "event:down", "class:up", "event:click", "event:up"}));
}

TEST_F(ControlsNativeTest, AControlFreedByItsClickHandlerStopsTheMessageSafely) {
  auto* c = Add<TNativeControl>(form, "native", Rect(10, 10, 110, 60));
  bool upAfterFree = false;
  // The control frees itself inside OnClick, which runs before OnMouseUp. The test expects the up
  // handling to stop there: the name is gone from the form, and OnMouseUp never sets upAfterFree.
  c->OnClick = [c](TObject*) { Free(c); };
  c->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { upAfterFree = true; };
  ShowForm();
  ClickAt(c, {20, 20});
  EXPECT_EQ(form->FindComponent("native"), nullptr);
  EXPECT_FALSE(upAfterFree);
}

TEST_F(ControlsNativeTest, ASubclassedEditPlacesItsCaretAtAClickWithoutWrapperCode) {
  auto* e = Add<TBareEdit>(form, "bare", Rect(10, 10, 200, 31));
  ShowForm();
  e->SetText("MMMMMMMM");
  // EM_POSFROMCHAR returns the client position of character 4 with x in the low word and y in the
  // high word. GET_X_LPARAM and GET_Y_LPARAM unpack them.
  LRESULT fourth = SendMessage(e->GetHandle(), EM_POSFROMCHAR, 4, 0);
  int downs = 0;
  e->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { ++downs; };
  // The click is 1 pixel right of and 3 pixels below that character's top-left corner. With wide
  // "M" glyphs this lands in the left part of character 4, so the caret goes before it and the
  // selection is 4 to 4.
  ClickAt(e, {GET_X_LPARAM(fourth) + 1, GET_Y_LPARAM(fourth) + 3});
  DWORD from = 0, to = 0;
  // EM_GETSEL writes the start and end of the selection into the two DWORDs whose addresses it is
  // given.
  SendMessage(e->GetHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(from, 4u);
  EXPECT_EQ(to, 4u);
  EXPECT_EQ(downs, 1);
  EXPECT_TRUE(e->Focused());
}

// ---------------------------------------------------------------------------------------------
// Owner drawing: the child is found through the struct, not through the message's id

TEST_F(ControlsNativeTest, EveryChildWindowGetsAControlIdOfItsOwn) {
  // Each id must be non-zero, and GetDlgItem on the form must map it back to the same window. Five
  // distinct values in the set show that no two children share an id.
  std::set<int> ids;
  for (int i = 0; i < 5; ++i) {
    auto* c = Add<TProbeControl>(form, ("c" + std::to_string(i)).c_str(), Rect(0, i * 10, 50, i * 10 + 10));
    int id = GetDlgCtrlID(c->GetHandle());
    EXPECT_NE(id, 0);
    EXPECT_EQ(GetDlgItem(form->GetHandle(), id), c->GetHandle());
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 5u);
}

// Each struct names b by CtlID and, where the struct has the field, by hwndItem. The message's
// wParam carries a's id. MEASUREITEMSTRUCT has no window field, so for WM_MEASUREITEM b can only
// be found through CtlID.
TEST_F(ControlsNativeTest, OwnerDrawMessagesReachTheChildTheyNameAsCNMessages) {
  auto* a = Add<TProbeControl>(form, "a", Rect(0, 0, 50, 50));
  auto* b = Add<TProbeControl>(form, "b", Rect(60, 0, 110, 50));
  HWND bw = b->GetHandle();
  auto aId = static_cast<UINT>(GetDlgCtrlID(a->GetHandle()));
  auto bId = static_cast<UINT>(GetDlgCtrlID(bw));
  DRAWITEMSTRUCT draw;
  draw.CtlType = ODT_LISTBOX;
  draw.CtlID = bId;
  draw.hwndItem = bw;
  DELETEITEMSTRUCT del;
  del.CtlType = ODT_LISTBOX;
  del.CtlID = bId;
  del.hwndItem = bw;
  COMPAREITEMSTRUCT cmp;
  cmp.CtlType = ODT_LISTBOX;
  cmp.CtlID = bId;
  cmp.hwndItem = bw;
  MEASUREITEMSTRUCT measure;
  measure.CtlType = ODT_LISTBOX;
  measure.CtlID = bId;
  // The message sent to the form, the CN_ code the child should receive, and the struct passed as
  // lParam.
  struct Case {
    UINT Msg, Reflected;
    void* Struct;
  };
  for (const Case& k : {Case{WM_DRAWITEM, CN_DRAWITEM, &draw}, Case{WM_DELETEITEM, CN_DELETEITEM, &del},
                        Case{WM_COMPAREITEM, CN_COMPAREITEM, &cmp}, Case{WM_MEASUREITEM, CN_MEASUREITEM, &measure}}) {
    // Failures inside the loop are labelled with the message number.
    SCOPED_TRACE(k.Msg);
    a->Messages.clear();
    b->Messages.clear();
    // The message's own id names the other child: the struct decides.
    SendMessage(form->GetHandle(), k.Msg, aId, reinterpret_cast<LPARAM>(k.Struct));
    EXPECT_EQ(b->Count(k.Reflected), 1);
    EXPECT_EQ(a->Count(k.Reflected), 0);
  }
}

// The menu draw struct names a's window through hwndItem, yet it must not reach a because its type
// is ODT_MENU. The listbox measure carries an id the test expects no child to hold. The last send
// has no struct at all (lParam 0).
TEST_F(ControlsNativeTest, MenuItemsAndUnknownIdsAreNotReflected) {
  auto* a = Add<TProbeControl>(form, "a", Rect(0, 0, 50, 50));
  DRAWITEMSTRUCT menuDraw;
  menuDraw.CtlType = ODT_MENU;
  menuDraw.hwndItem = a->GetHandle();
  MEASUREITEMSTRUCT menuMeasure;
  menuMeasure.CtlType = ODT_MENU;
  MEASUREITEMSTRUCT unknown;
  unknown.CtlType = ODT_LISTBOX;
  unknown.CtlID = 0x7FFFFFF0;
  SendMessage(form->GetHandle(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&menuDraw));
  SendMessage(form->GetHandle(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&menuMeasure));
  SendMessage(form->GetHandle(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&unknown));
  SendMessage(form->GetHandle(), WM_DRAWITEM, 0, 0);
  EXPECT_EQ(a->Count(CN_DRAWITEM), 0);
  EXPECT_EQ(a->Count(CN_MEASUREITEM), 0);
}

TEST_F(ControlsNativeTest, AnOwnerDrawnListBoxAmongOtherChildrenDrawsItsOwnItems) {
  // A probe control before and after the list gives the form other children with ids of their own,
  // so the reflection must pick the list among them.
  Add<TProbeControl>(form, "first", Rect(0, 0, 20, 20));
  auto* list = Add<TListBox>(form, "list", Rect(30, 10, 200, 150));
  Add<TProbeControl>(form, "last", Rect(210, 0, 230, 20));
  list->SetStyle(lbOwnerDrawVariable);
  std::vector<Integer> measured, drawn;
  // With lbOwnerDrawVariable each item is measured on its own. Every item is set to 20 pixels
  // high, so item 0 covers 0 to 20 and item 1 starts at Top 20.
  list->OnMeasureItem = [&](TWinControl*, Integer index, Integer& height) {
    measured.push_back(index);
    height = 20;
  };
  list->OnDrawItem = [&](TWinControl*, Integer index, TRect, TOwnerDrawState) { drawn.push_back(index); };
  list->GetItems()->Add("one");
  list->GetItems()->Add("two");
  ShowForm();
  EXPECT_EQ(measured, (std::vector<Integer>{0, 1}));
  EXPECT_EQ(list->ItemRect(1).Top, 20);
  EXPECT_FALSE(drawn.empty());
}

// ---------------------------------------------------------------------------------------------
// Focus changes, fonts, painting

TEST_F(ControlsNativeTest, FocusChangesAreToldToNestedAndGraphicChildren) {
  auto* outer = Add<TProbeControl>(form, "outer", Rect(0, 0, 150, 150));
  auto* inner = Add<TProbeControl>(outer, "inner", Rect(10, 10, 60, 60));
  auto* graphic = Add<TProbeGraphic>(outer, "graphic", Rect(70, 10, 90, 30));
  auto* target = Add<TProbeControl>(form, "target", Rect(160, 0, 200, 40));
  ShowForm();
  // The counts are cleared after showing, so focus set while the form appears does not count. Only
  // the move to target is measured.
  inner->Messages.clear();
  graphic->Messages.clear();
  target->Messages.clear();
  target->SetFocus();
  Pump();
  // CM_FOCUSCHANGED reaches a child nested inside outer, a graphic child that has no window, and
  // the newly focused control itself, each exactly once.
  EXPECT_EQ(inner->Count(CM_FOCUSCHANGED), 1);
  EXPECT_EQ(graphic->Count(CM_FOCUSCHANGED), 1);
  EXPECT_EQ(target->Count(CM_FOCUSCHANGED), 1);
}

// The classic look: a frame in the window-frame colour around the active button.
TEST_F(ControlsNativeTest, TheDefaultButtonLosesItsFrameWhileAnotherButtonHasTheFocus) {
  // With theming off the buttons draw the classic look. The test turns theming back on at its end.
  ThemeEngine::SetEnabled(false);
  auto* ok = Add<TButton>(form, "ok", Rect(10, 10, 85, 35));
  auto* other = Add<TButton>(form, "other", Rect(100, 10, 175, 35));
  auto* edit = Add<TEdit>(form, "edit", Rect(10, 50, 150, 71));
  ok->SetDefault(true);
  ShowForm();
  edit->SetFocus();
  Pump();
  uint32_t frame = ColorToRGB(clWindowFrame);
  // (0, 12) is on the left edge of the 75 by 25 button, halfway down, where the classic frame line
  // is drawn.
  auto framed = [&] { return ScreenPixelOf(ok, {0, 12}) == frame; };
  EXPECT_TRUE(framed()) << "the default button is active while an edit has the focus";
  other->SetFocus();
  Pump();
  EXPECT_FALSE(framed()) << "another button took the Enter key";
  edit->SetFocus();
  Pump();
  EXPECT_TRUE(framed());
  ThemeEngine::SetEnabled(true);
}

// c and inherits are native windows, while e is an edit. inherits keeps taking its parent's font
// throughout, whereas c's font is changed directly below.
TEST_F(ControlsNativeTest, TheWindowGetsTheControlsFontWhenMadeAndWhenTheFontChanges) {
  auto* c = Add<TNativeControl>(form, "native", Rect(0, 0, 50, 50));
  auto* e = Add<TEdit>(form, "edit", Rect(0, 60, 150, 81));
  auto* inherits = Add<TNativeControl>(form, "inherits", Rect(160, 0, 200, 50));
  ShowForm();
  // Making the window sends WM_SETFONT once with the control's font.
  EXPECT_EQ(c->Count(WM_SETFONT), 1);
  EXPECT_EQ(SendMessage(e->GetHandle(), WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(e->GetFont()->GetHandle()));
  // A new size gives the edit a new font handle, and the window must report the new handle, not
  // the old one.
  e->GetFont()->SetSize(20);
  c->GetFont()->SetStyle(fsBold);
  EXPECT_EQ(c->Count(WM_SETFONT), 2);
  EXPECT_EQ(SendMessage(e->GetHandle(), WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(e->GetFont()->GetHandle()));
  // Changing c's and e's fonts does not touch inherits.
  EXPECT_EQ(inherits->Count(WM_SETFONT), 1);
  form->GetFont()->SetSize(14);  // reaches the children that take their parent's font
  EXPECT_EQ(inherits->Count(WM_SETFONT), 2);
  // c, whose font was changed on its own above, is not told when the form's font changes.
  EXPECT_EQ(c->Count(WM_SETFONT), 2);
}

TEST_F(ControlsNativeTest, TheClassPaintsAWindowUnlessGraphicChildrenShareIt) {
  auto* c = Add<TNativeControl>(form, "native", Rect(10, 10, 110, 60));
  ShowForm();
  // (50, 25) is the centre of the 100 by 50 client area. It is green because NativeProc painted it
  // with no graphic child present.
  EXPECT_EQ(SurfacePixelOf(c, {50, 25}), kNativePaint);
  // Once a graphic child shares the window, the control paints. The pixel inside the 20 by 20
  // child must then be the child's red.
  auto* g = Add<TProbeGraphic>(c, "graphic", Rect(0, 0, 20, 20));
  c->Invalidate();
  Pump();
  EXPECT_EQ(SurfacePixelOf(c, {5, 5}), kRedPixel) << "the graphic child is painted by the control";
  EXPECT_GT(g->Paints, 0);
}

TEST_F(ControlsNativeTest, AFormWithoutChildrenStillRunsOnPaint) {
  int paints = 0;
  // The form has no children, so this checks that OnPaint still runs when only the form itself is
  // painted.
  form->OnPaint = [&](TObject*) { ++paints; };
  ShowForm();
  EXPECT_GT(paints, 0);
}

// ---------------------------------------------------------------------------------------------
// Colours of the native controls, seen in pixels

struct ColourCase {
  const char* Name;
  // Builds an unparented control owned by the form and already holding text. The test sets its
  // bounds and parent afterwards.
  TWinControl* (*Make)(TForm* Form);
};

// The wide letters "WWWW" leave enough glyph pixels for the blue count to find.
TWinControl* MakeEdit(TForm* f) {
  auto* e = New<TEdit>(f);
  e->SetText("WWWW");
  return e;
}

TWinControl* MakeMemo(TForm* f) {
  auto* m = New<TMemo>(f);
  m->SetText("WWWW");
  return m;
}

TWinControl* MakeListBox(TForm* f) {
  auto* l = New<TListBox>(f);
  l->GetItems()->Add("WWWW");
  return l;
}

// Takes the form and Log from ControlsNativeTest, and one ColourCase per instance.
class ControlsNativeColourTest : public ControlsNativeTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ControlsNativeColourTest, ColorAndFontColorShowInThePixels) {
  Add<TProbeControl>(form, "focus", Rect(250, 10, 270, 30));  // keeps the focus (and selection) away
  TWinControl* c = GetParam().Make(form);
  c->SetBoundsRect(Rect(10, 10, 210, 70));
  c->SetParent(form);
  c->SetColor(clYellow);
  c->GetFont()->SetColor(clBlue);
  // Size 20 and bold make the glyph strokes thick enough to contain pixels of the exact font
  // colour.
  c->GetFont()->SetSize(20);
  c->GetFont()->SetStyle(fsBold);
  ShowForm();
  TRect client = c->GetClientRect();
  // 3 pixels in from the bottom-right corner is away from the text, so only the background colour
  // can show there.
  EXPECT_EQ(SurfacePixelOf(c, {client.Right - 3, client.Bottom - 3}), 0xFFFF00u) << "the background";
  int blue = 0;
  // Every client pixel is scanned. Only exact 0x0000FF pixels are counted, so a single one proves
  // the text was drawn in the font colour.
  for (Integer y = 0; y < client.Bottom; ++y)
    for (Integer x = 0; x < client.Right; ++x) blue += SurfacePixelOf(c, {x, y}) == 0x0000FFu;
  EXPECT_GT(blue, 0) << "the text";
  // After the colour changes, Pump lets the repaint run before the same corner pixel is read
  // again.
  c->SetColor(clAqua);
  Pump();
  EXPECT_EQ(SurfacePixelOf(c, {client.Right - 3, client.Bottom - 3}), 0x00FFFFu) << "a new colour repaints";
}

// One instance each for an edit, a memo and a list box. Each case's name labels its instance.
INSTANTIATE_TEST_SUITE_P(Controls, ControlsNativeColourTest,
                         ::testing::Values(ColourCase{"Edit", MakeEdit}, ColourCase{"Memo", MakeMemo},
                                           ColourCase{"ListBox", MakeListBox}),
                         TCaseNameFromDescription());

}  // namespace
