// The filter builder dialog, run modally and answered through its buttons and the file dialogs'
// handlers.
#include <filesystem>

#include "grid/qvFilterControlDialog.h"
#include "lookandfeel/qvButtons.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "qvFilterControlTestSupport.h"
#include "support/MouseInput.h"

namespace {

// Each test forgets the remembered bounds and shows the base fixture's form. It also gets its own
// temporary directory, which serves as the dialogs' initial directory and holds the filter files
// that tests write and open.
class FilterControlDialog : public TFilterControlTest {
 protected:
  void SetUp() override {
    TFilterControlTest::SetUp();
    // Forgetting the bounds before each test lets every test's first dialog open at the default
    // size and centred. TearDown forgets them again, so bounds left by one test never reach the
    // next.
    TfmFilterControlDialog::ResetRememberedBounds();
    Show();
    // The process id in the name keeps test processes running side by side from sharing, or
    // removing, each other's directory.
    Dir = std::filesystem::temp_directory_path() / ("qj-filter-dialog-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override {
    // The handlers that tests install capture the test's locals by reference. Clearing both here
    // stops a later file dialog from calling into a test that has already finished.
    SetDialogExecuteHandler(&TOpenDialog::StaticClass(), nullptr);
    SetDialogExecuteHandler(&TSaveDialog::StaticClass(), nullptr);
    std::filesystem::remove_all(Dir);
    TfmFilterControlDialog::ResetRememberedBounds();
    TFilterControlTest::TearDown();
  }

  // The dialog being shown.
  static TfmFilterControlDialog* Dialog() {
    // Searches the screen's forms for the dialog. It returns null once the modal loop has closed
    // the dialog, and tests compare against null to learn whether the dialog is still open.
    for (Integer i = 0; i < Screen->GetCustomFormCount(); ++i)
      if (auto* dialog = As<TfmFilterControlDialog>(Screen->GetCustomForm(i))) return dialog;
    return nullptr;
  }
  // Call this only while the dialog is shown, because the result of Dialog() is dereferenced
  // without a check.
  static TqvFilterControl* DialogBuilder() { return As<TqvFilterControl>(Dialog()->GetFilterControl()); }
  // Ends the dialog with a result, waking its loop.
  static void CloseWith(TModalResult AResult) {
    Dialog()->SetModalResult(AResult);
    // Setting the result alone leaves the modal loop waiting for a message. The posted WM_NULL
    // wakes the loop so it sees the result and returns.
    PostMessage(Dialog()->GetHandle(), WM_NULL, 0, 0);
  }

  // Runs the dialog for the link with the steps; the apply handler counts.
  bool Run(std::vector<std::function<void()>> ASteps) {
    // Steps queued here run one per idle pass while ShowFilterControlDialog blocks in its modal
    // loop. The steps are taken in order, and Run returns only when the last one has closed the
    // dialog.
    RunWhenIdle(std::move(ASteps));
    // Arguments: the link, no look-and-feel, the default colour, an apply handler that counts, no
    // show handler, and the temporary directory as the initial directory. The result is true after
    // OK and false after Cancel or Escape, as the tests below expect.
    return ShowFilterControlDialog(Link, nullptr, clDefault, [this](TObject*) { ++Applies; }, nullptr,
                                   Dir.string());
  }
  String FileName(const char* AName) const { return (Dir / AName).string(); }

  // Counts calls to the apply handler across runs. Apply and OK each add one, while an OK that a
  // bad row refuses adds none.
  Integer Applies = 0;
  std::filesystem::path Dir;
};

// The bounds set in the first run are remembered even though that run ends with Cancel, and the
// second run opens with exactly those bounds.
TEST_F(FilterControlDialog, FirstDialogIsCentredAndTitledThenTheNextOpensWhereItClosed) {
  TRect first;
  String caption;
  Run({[&] {
         caption = Dialog()->GetCaption();
         first = Dialog()->GetBoundsRect();
         Dialog()->SetBounds(40, 30, 600, 400);
         QueueClick(Dialog()->GetCancelButton());
       }});
  EXPECT_EQ("Filter builder - [untitled.flt]", caption);
  EXPECT_EQ(TfmFilterControlDialog::DefaultWidth, first.Width());
  EXPECT_EQ(TfmFilterControlDialog::DefaultHeight, first.Height());
  const TRect screen = Rect(0, 0, Screen->GetWidth(), Screen->GetHeight());
  // A one-pixel tolerance allows for rounding when the difference between the screen size and the
  // dialog size is odd.
  EXPECT_NEAR((screen.Width() - first.Width()) / 2, first.Left, 1);
  EXPECT_NEAR((screen.Height() - first.Height()) / 2, first.Top, 1);
  TRect second;
  Run({[&] {
    second = Dialog()->GetBoundsRect();
    QueueClick(Dialog()->GetCancelButton());
  }});
  EXPECT_EQ(Bounds(40, 30, 600, 400), second);
}

TEST_F(FilterControlDialog, RememberedBoundsOffTheWorkAreaOpenInsideIt) {
  Run({[&] {
    // Bounds far outside every screen are remembered as they are. The next dialog must pull them
    // back inside the work area rather than open out of sight.
    Dialog()->SetBounds(-3000, 5000, 600, 400);
    QueueClick(Dialog()->GetCancelButton());
  }});
  TRect opened;
  Run({[&] {
    opened = Dialog()->GetBoundsRect();
    CloseWith(mrCancel);
  }});
  const TRect area = Screen->GetWorkAreaRect();
  EXPECT_GE(opened.Left, area.Left);
  EXPECT_GE(opened.Top, area.Top);
  EXPECT_LE(opened.Right, area.Right);
  EXPECT_LE(opened.Bottom, area.Bottom);
}

TEST_F(FilterControlDialog, LayoutOfTheButtons) {
  Run({[&] {
    TfmFilterControlDialog* d = Dialog();
    EXPECT_EQ(38, d->GetBottomPanel()->GetHeight());
    EXPECT_EQ(alBottom, d->GetBottomPanel()->GetAlign());
    EXPECT_EQ(Bounds(6, 8, 74, 23), d->GetOpenButton()->GetBoundsRect());
    EXPECT_EQ(Bounds(85, 8, 76, 23), d->GetSaveButton()->GetBoundsRect());
    // OK, Cancel and Apply stand on a panel 248 wide at the right, so Apply (167 + 75) ends 6
    // pixels before the right edge however wide the dialog is.
    TWinControl* right = d->GetApplyButton()->GetParent();
    EXPECT_EQ(d->GetBottomPanel(), right->GetParent());
    EXPECT_EQ(alRight, right->GetAlign());
    EXPECT_EQ(248, right->GetWidth());
    EXPECT_EQ(Bounds(7, 8, 74, 23), d->GetOkButton()->GetBoundsRect());
    EXPECT_EQ(Bounds(88, 8, 75, 23), d->GetCancelButton()->GetBoundsRect());
    EXPECT_EQ(Bounds(167, 8, 75, 23), d->GetApplyButton()->GetBoundsRect());
    EXPECT_EQ(right, d->GetOkButton()->GetParent());
    EXPECT_EQ(right, d->GetCancelButton()->GetParent());
    // Maps Apply's right edge into the bottom panel's coordinates, so the 6-pixel margin below is
    // measured against the bottom panel and not against the right-hand panel that holds the
    // buttons.
    const TPoint applyRight = d->GetApplyButton()->ClientToParent({d->GetApplyButton()->GetWidth(), 0}, d->GetBottomPanel());
    EXPECT_EQ(6, d->GetBottomPanel()->GetClientWidth() - applyRight.X);
    EXPECT_EQ("&Open...", d->GetOpenButton()->GetCaption());
    EXPECT_EQ("&Save As...", d->GetSaveButton()->GetCaption());
    EXPECT_EQ("&Apply", d->GetApplyButton()->GetCaption());
    EXPECT_EQ("Open|Opens an existing filter", d->GetOpenButton()->GetHint());
    EXPECT_EQ("Save As|Saves the active filter with a new name", d->GetSaveButton()->GetHint());
    EXPECT_EQ(alClient, d->GetFilterControl()->GetAlign());
    // The filter control fills the space above the bottom panel, so its bottom edge meets the
    // panel's top.
    EXPECT_EQ(d->GetBottomPanel()->GetTop(), d->GetFilterControl()->GetTop() + d->GetFilterControl()->GetHeight());
    EXPECT_EQ("Filters (*.flt)|*.flt", d->GetOpenDialog()->GetFilter());
    EXPECT_EQ("flt", d->GetSaveDialog()->GetDefaultExt());
    EXPECT_EQ("Save the active filter to file", d->GetSaveDialog()->GetTitle());
    EXPECT_EQ(Dir.string(), d->GetOpenDialog()->GetInitialDir());
    EXPECT_EQ(520, d->GetConstraints()->GetMinWidth());
    EXPECT_EQ(165, d->GetConstraints()->GetMinHeight());
    CloseWith(mrCancel);
  }});
}

TEST_F(FilterControlDialog, ApplyThenCancelKeepsTheAppliedFilter) {
  const bool result = Run({[&] {
                             // An empty condition is added in the dialog's own builder, and Apply
                             // pushes it to the link. The second step runs on a later idle pass,
                             // after Apply has been handled.
                             DialogBuilder()->AddCondition(nullptr);
                             QueueClick(Dialog()->GetApplyButton());
                           },
                           [&] {
                             EXPECT_NE(nullptr, Dialog()) << "Apply leaves the dialog open";
                             QueueClick(Dialog()->GetCancelButton());
                           }});
  EXPECT_FALSE(result);
  EXPECT_EQ(1, Applies);
  // One item under the root shows that the applied condition survives the Cancel that follows.
  EXPECT_EQ(1, Link->Filter()->GetRoot()->GetCount());
}

TEST_F(FilterControlDialog, OkAppliesAndCloses) {
  // The filter is set on the link before the dialog opens, so the dialog reads it: two rows, the
  // root group and this condition.
  AddFilter(nullptr, 1, okGreater, 5, "5");
  const bool result = Run({[&] {
    EXPECT_EQ(2, DialogBuilder()->GetRowCount()) << "the link's filter is read";
    // The join is changed only in the dialog's builder. The link's root becomes OR only once OK
    // has applied it.
    DialogBuilder()->GetRootRow()->BoolOperator = fjkOr;
    QueueClick(Dialog()->GetOkButton());
  }});
  EXPECT_TRUE(result);
  EXPECT_EQ(1, Applies);
  EXPECT_EQ(fjkOr, Link->Filter()->GetRoot()->GetJoinKind());
}

TEST_F(FilterControlDialog, OkWithAnIncompleteRowStaysOpen) {
  // The added item becomes index 3. Pointing the new row at it by SetItemIndex(3) leaves a row
  // that OK refuses, so the dialog stays open, nothing is applied and the link's filter stays
  // empty.
  Link->AddItem(40, "", TqvStringValueType::Class());
  bool stillOpen = false;
  const bool result = Run({[&] {
                             DialogBuilder()->AddCondition(nullptr);
                             As<TqvConditionViewInfo>(DialogBuilder()->GetRow(1))->SetItemIndex(3);
                             QueueClick(Dialog()->GetOkButton());
                           },
                           [&] {
                             stillOpen = Dialog() != nullptr;
                             CloseWith(mrCancel);
                           }});
  EXPECT_TRUE(stillOpen);
  EXPECT_FALSE(result);
  EXPECT_EQ(0, Applies);
  EXPECT_TRUE(Link->Filter()->IsEmpty());
}

TEST_F(FilterControlDialog, EscapeCancelsUnlessAValueEditorIsOpen) {
  AddFilter(nullptr, 0, okEqual, String("a"), "a");
  bool editorWasOpen = false;
  const bool result = Run({[&] {
                             TqvFilterControl* builder = DialogBuilder();
                             builder->SetFocus();
                             // Moves the focus straight to the first value of row 1, so that
                             // typing "b" opens that value's editor.
                             builder->GetFocusedInfo().Row = builder->GetRow(1);
                             builder->GetFocusedInfo().ValueIndex = 0;
                             builder->SetFocusKind(fhkValue);
                             Headless::TypeText("b");
                           },
                           [&] {
                             // Runs on the next idle pass, after typing has opened the editor. The
                             // first Escape should close only the editor, and the second should
                             // cancel the dialog.
                             editorWasOpen = DialogBuilder()->GetValueEditor() != nullptr;
                             Headless::PressKey(VK_ESCAPE);
                           },
                           [&] {
                             EXPECT_NE(nullptr, Dialog()) << "the first Esc closed the editor only";
                             Headless::PressKey(VK_ESCAPE);
                           }});
  EXPECT_TRUE(editorWasOpen);
  EXPECT_FALSE(result);
  EXPECT_EQ(0, Applies);
}

TEST_F(FilterControlDialog, SaveAsProposesTheNameAndAsksBeforeOverwriting) {
  AddFilter(nullptr, 0, okLike, String("x%"), "x%");
  String proposed;
  TOpenOptions options = 0;
  // Answers the save dialog without showing it. It records the name the builder proposed and the
  // options set, then chooses mine.flt in the test directory.
  SetDialogExecuteHandler(&TSaveDialog::StaticClass(), [&](TCommonDialog* ADialog) {
    auto* save = static_cast<TSaveDialog*>(ADialog);
    proposed = save->GetFileName();
    options = save->GetOptions();
    save->SetFileName(FileName("mine.flt"));
    return daOk;
  });
  String caption;
  Run({[&] { QueueClick(Dialog()->GetSaveButton()); },
       [&] {
         caption = Dialog()->GetCaption();
         CloseWith(mrCancel);
       }});
  EXPECT_EQ("untitled.flt", proposed);
  EXPECT_NE(0u, options & ofOverwritePrompt);
  EXPECT_TRUE(std::filesystem::exists(Dir / "mine.flt"));
  // After saving, the caption names the full path that was chosen, no longer untitled.flt.
  EXPECT_EQ("Filter builder - [" + FileName("mine.flt") + "]", caption);
}

TEST_F(FilterControlDialog, AForeignFilterIsRefusedAndTheDialogStaysOpen) {
  // The foreign file is read but cannot be built into a filter. The error is reported, while the
  // rows, the caption and the link's condition on item 2 all stay as they were.
  WriteForeignFilter(FileName("foreign.flt"));
  AddFilter(nullptr, 2, okEqual, String("mine"), "mine");
  SetDialogExecuteHandler(&TOpenDialog::StaticClass(), [&](TCommonDialog* ADialog) {
    static_cast<TOpenDialog*>(ADialog)->SetFileName(FileName("foreign.flt"));
    return daOk;
  });
  bool stillOpen = false;
  Integer rows = 0;
  String caption;
  Run({[&] { QueueClick(Dialog()->GetOpenButton()); },
       [&] {
         stillOpen = Dialog() != nullptr;
         rows = DialogBuilder()->GetRowCount();
         caption = Dialog()->GetCaption();
         // OK applies the unchanged rows. The last check confirms that the link's condition still
         // refers to item 2, not to anything from the refused file.
         QueueClick(Dialog()->GetOkButton());
       }});
  ASSERT_EQ(1u, Errors.size());
  EXPECT_EQ("Can't build filter from source", Errors[0]);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(2, rows);
  EXPECT_EQ("Filter builder - [untitled.flt]", caption);
  EXPECT_EQ(Link->Item(2), static_cast<TqvFilterCriteriaItem*>(Link->Filter()->GetRoot()->GetItem(0))->GetItemLink());
}

TEST_F(FilterControlDialog, OpeningAFileLoadsItAndNamesTheDialog) {
  // Writes a one-condition filter through the fixture's builder, then clears the link. The dialog
  // therefore opens empty, and any rows it shows can only come from the file.
  AddFilter(nullptr, 1, okBetween, VarArrayOf({1, 2}), "1;2");
  Builder->SetLinkComponent(Link);
  Builder->SaveToFile(FileName("range.flt"));
  Link->Filter()->Clear();
  SetDialogExecuteHandler(&TOpenDialog::StaticClass(), [&](TCommonDialog* ADialog) {
    // The open dialog starts with no file name, because nothing has been opened or saved yet.
    EXPECT_EQ("", static_cast<TOpenDialog*>(ADialog)->GetFileName());
    static_cast<TOpenDialog*>(ADialog)->SetFileName(FileName("range.flt"));
    return daOk;
  });
  Integer rows = 0;
  String caption;
  Run({[&] { QueueClick(Dialog()->GetOpenButton()); },
       [&] {
         rows = DialogBuilder()->GetRowCount();
         caption = Dialog()->GetCaption();
         CloseWith(mrCancel);
       }});
  EXPECT_EQ(2, rows);
  EXPECT_EQ("Filter builder - [" + FileName("range.flt") + "]", caption);
  // Opening a file loads it into the dialog's builder only. The link's filter is still empty after
  // the Cancel.
  EXPECT_TRUE(Link->Filter()->IsEmpty()) << "opening does not apply";
}

TEST_F(FilterControlDialog, LookAndFeelColourAndShowEvent) {
  auto lookAndFeel = MakeOwned<TqvLookAndFeel>(nullptr);
  lookAndFeel->SetKind(lfUltraFlat);
  bool shown = false;
  TColor color = clNone;
  TqvLookAndFeelKind kind = lfStandard;
  // Queues the steps directly rather than through Run, because Run passes fixed arguments and this
  // test needs its own look-and-feel, colour and show handler.
  RunWhenIdle({[&] {
         color = DialogBuilder()->GetColor();
         kind = Dialog()->GetApplyButton()->GetLookAndFeel()->GetKind();
         EXPECT_EQ(lfUltraFlat, DialogBuilder()->GetLookAndFeel()->GetKind());
         CloseWith(mrCancel);
       }});
  // The look-and-feel reaches both the builder and the buttons, and the colour reaches the
  // builder. The show handler runs before the steps close the dialog.
  ShowFilterControlDialog(Link, lookAndFeel.get(), clInfoBk, nullptr, [&](TObject*) { shown = true; }, "");
  EXPECT_TRUE(shown);
  EXPECT_EQ(clInfoBk, color);
  EXPECT_EQ(lfUltraFlat, kind);
}

}  // namespace
