// Popup edit: the PopupControl moves into the popup and back exactly, a form loses its border
// while shown, circular references (parents and children of the edit) are refused, the user's
// size is kept, a freed PopupControl is forgotten, and freeing the form, the edit, the control,
// its parent or the popup window while open touches nothing freed.
#include "editors/qvDateEdit.h"
#include "editors/qvPopupEdit.h"
#include "platform/forms/ExtCtrls.h"
#include "qvDropDownTestSupport.h"
#include "support/CaseNames.h"

namespace {

class TPopupEditTest : public TDropDownTest {
 protected:
  // The control may be null. Either way it becomes the PopupControl of a new text edit on the
  // fixture form.
  TqvPopupEdit* NewPopupEdit(TControl* AControl) {
    auto* edit = NewTextEdit<TqvPopupEdit>();
    edit->GetProperties()->SetPopupControl(AControl);
    return edit;
  }
  // The panel has no alignment and sits at (200, 60, 320, 140), so tests can check that it comes
  // back to exactly that place. Its first child is a TEdit that typed keys should reach.
  TPanel* NewPanel() {
    auto* panel = Add<TPanel>(FForm, Rect(200, 60, 320, 140));
    panel->SetAlign(alNone);
    Add<TEdit>(panel, Rect(5, 5, 100, 26));
    return panel;
  }
};

// A fresh popup edit is 250 by 200 with a 100 by 100 minimum. It is sizeable, sized automatically,
// opens at once and takes the focus. Its class is also registered.
TEST_F(TPopupEditTest, DefaultsAreSizeableTwoHundredFiftyByTwoHundred) {
  auto* edit = NewPopupEdit(nullptr);
  TqvPopupEditProperties* p = edit->GetProperties();
  EXPECT_EQ(p->GetPopupWidth(), 250);
  EXPECT_EQ(p->GetPopupHeight(), 200);
  EXPECT_EQ(p->GetPopupMinWidth(), 100);
  EXPECT_EQ(p->GetPopupMinHeight(), 100);
  EXPECT_TRUE(p->GetPopupSizeable());
  EXPECT_TRUE(p->GetPopupAutoSize());
  EXPECT_TRUE(p->GetImmediatePopup());
  EXPECT_TRUE(p->PopupWindowTakesFocus());
  EXPECT_NE(GetRegisteredEditProperties()->FindByClassName("TqvPopupEditProperties"), nullptr);
}

TEST_F(TPopupEditTest, APanelGoesIntoThePopupAndBackToItsPlace) {
  TPanel* panel = NewPanel();
  // The panel starts hidden, so the test shows that the popup makes it visible and then restores
  // the hidden state.
  panel->SetVisible(false);
  auto* edit = NewPopupEdit(panel);
  ShowForm();
  Focus(edit);
  Press(VK_F4);
  ASSERT_TRUE(edit->GetDroppedDown());
  EXPECT_EQ(panel->GetParent(), edit->GetPopupWindow());
  EXPECT_TRUE(panel->GetVisible());
  EXPECT_EQ(panel->GetAlign(), alClient);
  // While open, the panel is client-aligned and fills the popup's client rect.
  EXPECT_EQ(panel->GetBoundsRect(), edit->GetPopupWindow()->GetViewInfo()->ClientRect);
  // The focus went into the popup; Esc there closes it.
  Press(VK_ESCAPE);
  ASSERT_FALSE(edit->GetDroppedDown());
  EXPECT_EQ(panel->GetParent(), FForm);
  // Parent, bounds, alignment and visibility all return to what they were before F4.
  EXPECT_EQ(panel->GetBoundsRect(), Rect(200, 60, 320, 140));
  EXPECT_EQ(panel->GetAlign(), alNone);
  EXPECT_FALSE(panel->GetVisible());
}

TEST_F(TPopupEditTest, AFormLosesItsBorderWhileShownAndGetsItBack) {
  // The form has no owner, so the test frees it at the end. bsDialog is the border it should get
  // back.
  auto* form = New<TForm>(nullptr);
  form->SetBounds(500, 500, 200, 150);
  form->SetBorderStyle(bsDialog);
  auto* edit = NewPopupEdit(form);
  ShowForm();
  Focus(edit);
  edit->DropDown();
  Pump();
  ASSERT_TRUE(edit->GetDroppedDown());
  EXPECT_EQ(form->GetBorderStyle(), bsNone);
  edit->CloseUp(false);
  Pump();
  EXPECT_EQ(form->GetBorderStyle(), bsDialog);
  // After closing, the form stands alone again, with no parent.
  EXPECT_EQ(form->GetParent(), nullptr);
  Free(form);
}

TEST_F(TPopupEditTest, CircularPopupControlsAreRefusedBeforeAnythingMoves) {
  auto* holder = Add<TPanel>(FForm, Rect(0, 0, 300, 100));
  auto* edit = static_cast<TqvPopupEdit*>(TqvCustomEdit::CreateInplace(&TqvPopupEdit::StaticClass(), FForm, false));
  edit->SetParent(holder);
  ShowForm();
  // Each candidate would put the popup inside itself or one of its ancestors: the holder that is
  // the edit's parent, the form above the holder, the edit, its inner control, and its own popup
  // window.
  const std::vector<TControl*> circular{holder, FForm, edit, edit->GetInnerControl(), edit->GetPopupWindow()};
  for (TControl* control : circular) {
    edit->GetProperties()->SetPopupControl(control);
    // The parent is read before DropDown, so the check afterwards shows that the refused control
    // did not move.
    TWinControl* parent = control->GetParent();
    EXPECT_THROW(
        {
          try {
            edit->DropDown();
          } catch (const Exception& e) {
            // The message is checked here and the exception thrown on, so EXPECT_THROW still sees
            // it.
            EXPECT_EQ(e.Message(), "Circular referencing is not allowed");
            throw;
          }
        },
        Exception)
        << control->ClassName();
    Pump();
    EXPECT_FALSE(edit->GetDroppedDown());
    EXPECT_EQ(control->GetParent(), parent);
  }
}

TEST_F(TPopupEditTest, ResizingAndClosingStoresTheSizeAboveTheMinimum) {
  TPanel* panel = NewPanel();
  auto* edit = NewPopupEdit(panel);
  // Without auto size and with the system panel style the popup has a size grip, whose hit rect
  // the test drags.
  edit->GetProperties()->SetPopupAutoSize(false);
  edit->GetProperties()->SetPopupSysPanelStyle(true);
  ShowForm();
  Focus(edit);
  Press(VK_F4);
  TqvCustomEditPopupWindow* popup = edit->GetPopupWindow();
  ASSERT_TRUE(edit->GetDroppedDown());
  EXPECT_EQ(popup->GetWidth(), 250);
  EXPECT_EQ(popup->GetHeight(), 200);
  const TRect grip = popup->GetViewInfo()->GripHitRect;
  ASSERT_FALSE(grip.IsEmpty());
  const TPoint start{(grip.Left + grip.Right) / 2, (grip.Top + grip.Bottom) / 2};
  Down(popup, start);
  // Dragging the grip 400 pixels up and left would take 250 by 200 below zero; the popup stops at
  // the 100 by 100 minimum instead.
  MoveTo(popup, {start.X - 400, start.Y - 400});
  Up();
  EXPECT_EQ(popup->GetWidth(), 100);
  EXPECT_EQ(popup->GetHeight(), 100);
  Press(VK_ESCAPE);
  ASSERT_FALSE(edit->GetDroppedDown());
  // Closing stores the size the user left, 100 by 100, back in the properties.
  EXPECT_EQ(edit->GetProperties()->GetPopupWidth(), 100);
  EXPECT_EQ(edit->GetProperties()->GetPopupHeight(), 100);
}

TEST_F(TPopupEditTest, AFreedPopupControlIsForgotten) {
  TPanel* panel = NewPanel();
  auto* edit = NewPopupEdit(panel);
  ShowForm();
  Free(panel);
  // Freeing the panel clears the PopupControl, and F4 then opens nothing.
  EXPECT_EQ(edit->GetProperties()->GetPopupControl(), nullptr);
  Focus(edit);
  Press(VK_F4);
  EXPECT_FALSE(edit->GetDroppedDown());
}

TEST_F(TPopupEditTest, TypedCharactersOpenThePopupAndReachItsControl) {
  TPanel* panel = NewPanel();
  auto* inner = static_cast<TEdit*>(panel->GetControl(0));
  auto* edit = NewPopupEdit(panel);
  ShowForm();
  Focus(edit);
  Type("x");
  ASSERT_TRUE(edit->GetDroppedDown());
  // The typed character lands in the panel's edit. The popup edit's own text stays empty.
  EXPECT_EQ(inner->GetText(), "x");
  EXPECT_EQ(edit->GetText(), "");
}

TEST_F(TPopupEditTest, InPlaceTheKeyThatStartsEditingOpensThePopupAndReachesItsControl) {
  TPanel* panel = NewPanel();
  auto* inner = static_cast<TEdit*>(panel->GetControl(0));
  // The true makes an in-place edit. ActivateByKey starts editing with 'q' and hands back edit
  // data, which the test frees at the end.
  auto* edit = NewTextEdit<TqvPopupEdit>(true);
  edit->GetProperties()->SetPopupControl(panel);
  ShowForm();
  TqvCustomEditData* data = nullptr;
  edit->ActivateByKey('q', data);
  Pump();
  ASSERT_TRUE(edit->GetDroppedDown());
  EXPECT_EQ(inner->GetText(), "q");
  EXPECT_EQ(edit->GetText(), "");
  edit->Deactivate();
  Pump();
  EXPECT_FALSE(edit->GetDroppedDown());
  // Deactivating closes the popup and gives the panel back to the form.
  EXPECT_EQ(panel->GetParent(), FForm);
  Free(data);
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------------------------
// Freeing while the popup is open, in every order the parts can go: a designed form owns all its
// controls (nested in holders) and frees them last made first, and the popup window is a form of
// the screen that can be freed before the edit's form. Afterwards the popup control has been freed
// once with its owner or is back in its place, and an edit left without its popup control or
// window does not open again.

enum TDroppedKind { dkDateEdit, dkPanelMadeBefore, dkPanelMadeAfter, dkPanelInAHolder, dkFormOfItsOwn };
// The parts a case frees, in its order. fpHolder only applies to dkPanelInAHolder, since Holder
// stays null otherwise.
enum TFreedPart { fpForm, fpEdit, fpPopupControl, fpPopupWindow, fpHolder };
// caFreed: the control went with its owner. caAtHome: it is alive in its recorded place.
// caWithoutParent: it is alive, hidden and without a parent.
enum TControlAfter { caFreed, caAtHome, caWithoutParent };

struct TFreeWhileOpenCase {
  const char* Name;
  TDroppedKind Kind;
  std::vector<TFreedPart> Freed;
  TControlAfter After;
  friend void PrintTo(const TFreeWhileOpenCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }
};

class PopupEditFreedWhileOpen : public TPopupEditTest, public ::testing::WithParamInterface<TFreeWhileOpenCase> {
 protected:
  // The edit and its popup control as the case asks, the form shown.
  void Make(TDroppedKind AKind) {
    switch (AKind) {
      case dkDateEdit: {
        // The date edit's own calendar serves as its popup control.
        auto* edit = NewTextEdit<TqvDateEdit>();
        Edit = edit;
        Control = edit->GetCalendar();
        break;
      }
      // The panel is made before the edit, so the form, which frees the last made first, frees it
      // after the edit.
      case dkPanelMadeBefore:
        Control = NewPanel();
        Edit = NewPopupEdit(Control);
        break;
      // Made after the edit, the panel goes before it when the form is freed.
      case dkPanelMadeAfter:
        Edit = NewPopupEdit(nullptr);
        Control = NewPanel();
        Edit->GetProperties()->SetPopupControl(Control);
        break;
      case dkPanelInAHolder: {
        // The form owns the panel; the holder, made after the edit, goes before it.
        auto* panel = New<TPanel>(FForm);
        Control = panel;
        Edit = NewPopupEdit(panel);
        Holder = Add<TPanel>(FForm, Rect(180, 40, 380, 180));
        panel->SetBoundsRect(Rect(20, 20, 140, 100));
        panel->SetParent(Holder);
        break;
      }
      case dkFormOfItsOwn: {
        // An unowned form with a dialog border, shown in the popup without one.
        auto* form = New<TForm>(nullptr);
        form->SetBounds(500, 500, 200, 150);
        form->SetBorderStyle(bsDialog);
        Control = form;
        Edit = NewPopupEdit(form);
        break;
      }
    }
    // Home is read once the control is set up and before the form is shown. caAtHome cases compare
    // against where the control stood before any popup.
    Home = {Control->GetParent(), Control->GetBoundsRect(), Control->GetVisible()};
    ShowForm();
  }
  void FreePart(TFreedPart APart) {
    switch (APart) {
      case fpForm: Free(FForm); break;
      case fpEdit: Free(Edit); break;
      case fpPopupControl: Free(Control); break;
      // The popup window is reached through the edit, so this step works only while the edit
      // lives. Every case that uses it frees it first.
      case fpPopupWindow: Free(Edit->GetPopupWindow()); break;
      case fpHolder: Free(Holder); break;
    }
    // Pumping after each free lets queued messages run before the next part goes.
    Pump();
  }

  // Typed as the common base, so it can hold either a date edit or a popup edit.
  TqvCustomPopupEdit* Edit = nullptr;
  TControl* Control = nullptr;
  TPanel* Holder = nullptr;
  struct {
    TWinControl* Parent;
    TRect Bounds;
    bool Visible;
  } Home{};
};

TEST_P(PopupEditFreedWhileOpen, TouchesNothingFreedAndGivesTheControlBackOnce) {
  const TFreeWhileOpenCase& c = GetParam();
  Make(c.Kind);
  Focus(Edit);
  Press(VK_F4);
  ASSERT_TRUE(Edit->GetDroppedDown());
  ASSERT_EQ(Control->GetParent(), Edit->GetPopupWindow());
  // Tokens are taken while all three live. Later they tell which of them the frees destroyed.
  const TAliveToken edit = Edit->AliveToken();
  const TAliveToken popup = Edit->GetPopupWindow()->AliveToken();
  const TAliveToken control = Control->AliveToken();
  for (TFreedPart part : c.Freed) FreePart(part);
  // The control must be alive exactly when the case does not expect it freed.
  ASSERT_EQ(bool(control), c.After != caFreed);
  if (c.After == caAtHome) {
    EXPECT_EQ(Control->GetParent(), Home.Parent);
    EXPECT_EQ(Control->GetBoundsRect(), Home.Bounds);
    EXPECT_EQ(Control->GetAlign(), alNone);
    EXPECT_EQ(Control->GetVisible(), Home.Visible);
    // Only a form of its own is a TForm here, and it must have its dialog border back.
    if (auto* form = As<TForm>(Control)) {
      EXPECT_EQ(form->GetBorderStyle(), bsDialog);
    }
  }
  if (c.After == caWithoutParent) {
    EXPECT_EQ(Control->GetParent(), nullptr);
    EXPECT_FALSE(Control->GetVisible());
  }
  // With the edit gone, its popup window must be gone too, and no popup may stay open.
  if (!edit) {
    EXPECT_FALSE(popup);
    EXPECT_EQ(GetOpenPopupCount(), 0);
    return;
  }
  // The edit survives, so the dropped-down state is cleared and F4 tried again; it must not
  // reopen.
  Edit->SetDroppedDown(false);
  Focus(Edit);
  Press(VK_F4);
  EXPECT_FALSE(Edit->GetDroppedDown());
}

// Freeing the popup window leaves the calendar alive without a parent, but puts a panel back home.
// Freeing the holder and then the edit leaves the form-owned panel alive without a parent. Freeing
// the edit's form hands the unowned form back home. Each case is named from its description.
INSTANTIATE_TEST_SUITE_P(
    Orders, PopupEditFreedWhileOpen,
    ::testing::Values(
        TFreeWhileOpenCase{"date edit, its form freed", dkDateEdit, {fpForm}, caFreed},
        TFreeWhileOpenCase{"date edit freed alone", dkDateEdit, {fpEdit}, caFreed},
        TFreeWhileOpenCase{"date edit, its popup window freed", dkDateEdit, {fpPopupWindow}, caWithoutParent},
        TFreeWhileOpenCase{"date edit, its popup window freed, then its form", dkDateEdit, {fpPopupWindow, fpForm},
                           caFreed},
        TFreeWhileOpenCase{"date edit, its calendar freed", dkDateEdit, {fpPopupControl}, caFreed},
        TFreeWhileOpenCase{"date edit, its calendar freed, then its form", dkDateEdit, {fpPopupControl, fpForm},
                           caFreed},
        TFreeWhileOpenCase{"panel made before the edit, the form freed", dkPanelMadeBefore, {fpForm}, caFreed},
        TFreeWhileOpenCase{"panel made after the edit, the form freed", dkPanelMadeAfter, {fpForm}, caFreed},
        TFreeWhileOpenCase{"panel, the edit freed alone", dkPanelMadeBefore, {fpEdit}, caAtHome},
        TFreeWhileOpenCase{"panel freed, then the form", dkPanelMadeBefore, {fpPopupControl, fpForm}, caFreed},
        TFreeWhileOpenCase{"panel freed, then the edit", dkPanelMadeBefore, {fpPopupControl, fpEdit}, caFreed},
        TFreeWhileOpenCase{"panel, the popup window freed", dkPanelMadeBefore, {fpPopupWindow}, caAtHome},
        TFreeWhileOpenCase{"panel, the popup window freed, then the form", dkPanelMadeBefore,
                           {fpPopupWindow, fpForm}, caFreed},
        TFreeWhileOpenCase{"panel in a holder made after the edit, the form freed", dkPanelInAHolder, {fpForm},
                           caFreed},
        TFreeWhileOpenCase{"panel in a holder, the holder freed, then the edit", dkPanelInAHolder,
                           {fpHolder, fpEdit}, caWithoutParent},
        TFreeWhileOpenCase{"form of its own, the edit's form freed", dkFormOfItsOwn, {fpForm}, caAtHome}),
    TCaseNameFromDescription());

}  // namespace
