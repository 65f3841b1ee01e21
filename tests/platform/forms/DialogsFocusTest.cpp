// The dialogs' own drawn controls on the screen: the colour dialog's cells and the file dialog's
// types show the keyboard focus exactly while they hold it, whichever way it came (a Tab, the
// dialog's activation coming back) and went (a Tab, the dialog's deactivation by another window).
#include "DialogsTestSupport.h"
#include "support/CaseNames.h"
#include "support/EnumNames.h"

namespace {

enum TDialogControl { dcBasicColors, dcFileTypes };
enum TDialogFocusArrival { dfaTab, dfaActivation };
enum TDialogFocusDeparture { dfdTab, dfdDeactivation };

std::string DialogControlName(TDialogControl C) { return NameOf(C, {QJ_NAMED(dcBasicColors), QJ_NAMED(dcFileTypes)}); }
std::string DialogArrivalName(TDialogFocusArrival A) { return NameOf(A, {QJ_NAMED(dfaTab), QJ_NAMED(dfaActivation)}); }
std::string DialogDepartureName(TDialogFocusDeparture D) {
  return NameOf(D, {QJ_NAMED(dfdTab), QJ_NAMED(dfdDeactivation)});
}

struct TDialogFocusCase {
  const char* Name;
  TDialogControl Control;
  TDialogFocusArrival Arrival;
  TDialogFocusDeparture Departure;
  friend std::ostream& operator<<(std::ostream& os, const TDialogFocusCase& c) {
    return os << DialogControlName(c.Control) << ", " << DialogArrivalName(c.Arrival) << " then "
              << DialogDepartureName(c.Departure);
  }
};

// The colour dialog opens on the fifth basic colour; the file dialog offers two types.
constexpr Integer kChosenBasicColor = 4;

class DialogsFocus : public TDialogsTest, public ::testing::WithParamInterface<TDialogFocusCase> {
 protected:
  // Opens the case's dialog, runs AInDialog on it once it shows, and closes it once its
  // activation came back (the step's own input is handled by then: Escape is left to the loop).
  void RunDialog(std::function<void(TCustomForm*)> AInDialog) {
    Script({Act([AInDialog](TCustomForm* d) {
      AInDialog(d);
      WinInput::NativeActivated(d->GetHandle(), true);
      Pump();
      Headless::PressKey(VK_ESCAPE);
    })});
    if (GetParam().Control == dcBasicColors) {
      TOwned<TColorDialog> dialog(New<TColorDialog>(nullptr));
      dialog->SetColor(ColorDialogBasicColor(kChosenBasicColor));
      dialog->Execute();
      return;
    }
    TOwned<TOpenDialog> dialog(New<TOpenDialog>(nullptr));
    dialog->SetFilter("Images|*.img|All files|*.*");
    dialog->SetInitialDir(Files.Path);
    dialog->Execute();
  }
  static const char* ControlName(TDialogControl AControl) {
    return AControl == dcBasicColors ? "BasicColors" : "TypeList";
  }
  // The control before it in the dialog's tab order (the basic colours come first: Tab wraps).
  static const char* PreviousName(TDialogControl AControl) {
    return AControl == dcBasicColors ? "CancelButton" : "FileNameEdit";
  }
  // Where the focus rectangle lies: one pixel inside the chosen cell's frame, or around the
  // chosen type beside the drop button.
  static TRect FocusRect(TDialogControl AControl, TWinControl* AShown) {
    constexpr Integer kColumns = 8, kCellWidth = 26, kCellHeight = 22;
    if (AControl == dcBasicColors) {
      const Integer x = (kChosenBasicColor % kColumns) * kCellWidth, y = (kChosenBasicColor / kColumns) * kCellHeight;
      return {x + 1, y + 1, x + kCellWidth - 1, y + kCellHeight - 1};
    }
    const TRect client = AShown->GetClientRect();
    return {client.Left + 1, client.Top + 1, client.Right - GetSystemMetrics(SM_CXVSCROLL) - 1, client.Bottom - 1};
  }
  // The window system takes the dialog's activation away (another program's window came up) and
  // the dialog is painted again while it lies behind, as an uncovered window is.
  static void DeactivateAndUncover(TCustomForm* ADialog) {
    WinInput::NativeActivated(ADialog->GetHandle(), false);
    Pump();
    RedrawWindow(ADialog->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    Pump();
  }
  void Arrive(TCustomForm* ADialog, TWinControl* AControl) {
    switch (GetParam().Arrival) {
      case dfaTab:
        Find<TWinControl>(ADialog, PreviousName(GetParam().Control))->SetFocus();
        Pump();
        Press(VK_TAB);
        return;
      case dfaActivation:
        AControl->SetFocus();
        DeactivateAndUncover(ADialog);
        WinInput::NativeActivated(ADialog->GetHandle(), true);
        Pump();
        return;
    }
  }
  void Depart(TCustomForm* ADialog) {
    switch (GetParam().Departure) {
      case dfdTab: Press(VK_TAB); return;
      case dfdDeactivation:
        WinInput::NativeActivated(ADialog->GetHandle(), false);
        Pump();
        return;
    }
  }

  TScratchFolder Files;
};

TEST_P(DialogsFocus, TheControlShowsTheFocusWhileItHoldsTheKeyboard) {
  const TDialogFocusCase& c = GetParam();
  Headless::KeepShownPixels();
  bool heldAfterArrival = false, shownAfterArrival = false, heldAfterDeparture = true, shownAfterDeparture = true;
  RunDialog([&](TCustomForm* d) {
    auto* control = Find<TWinControl>(d, ControlName(c.Control));
    Arrive(d, control);
    heldAfterArrival = control->Focused();
    shownAfterArrival = ShowsFocusRect(control, FocusRect(c.Control, control));
    Depart(d);
    heldAfterDeparture = control->Focused();
    shownAfterDeparture = ShowsFocusRect(control, FocusRect(c.Control, control));
  });
  ASSERT_TRUE(heldAfterArrival);
  EXPECT_TRUE(shownAfterArrival) << "after the focus came";
  ASSERT_FALSE(heldAfterDeparture);
  EXPECT_FALSE(shownAfterDeparture) << "after the focus went";
}

INSTANTIATE_TEST_SUITE_P(
    Controls, DialogsFocus,
    ::testing::Values(
        TDialogFocusCase{"basic colours, tab in, the dialog deactivated", dcBasicColors, dfaTab, dfdDeactivation},
        TDialogFocusCase{"basic colours, the activation coming back, tab out", dcBasicColors, dfaActivation, dfdTab},
        TDialogFocusCase{"file types, tab in, the dialog deactivated", dcFileTypes, dfaTab, dfdDeactivation},
        TDialogFocusCase{"file types, the activation coming back, tab out", dcFileTypes, dfaActivation, dfdTab}),
    TCaseNameFromDescription());

}  // namespace
