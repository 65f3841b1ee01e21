// Modal forms with ModalResult, closing rules (CloseQuery, close actions, caFree), the
// application loop, exceptions, and the calls other threads hand over.
#include "ControlsTestSupport.h"

#include <atomic>
#include <thread>

#include "platform/forms/ExtCtrls.h"
#include "platform/os/Backend.h"
#include "platform/rtl/Threads.h"

namespace {

class FormsModalTest : public TFormsTest {};

TEST_F(FormsModalTest, ShowModalReturnsTheModalResultSetByAClick) {
  TForm* main = NewForm(300, 200, 0, 0);
  main->Show();
  TForm* dialog = NewForm(200, 100, 50, 50);
  auto* ok = Add<TProbeControl>(dialog, "ok", Rect(10, 10, 60, 30));
  ok->OnClick = [dialog](TObject*) { dialog->SetModalResult(mrOk); };
  bool mainEnabledDuringModal = true;
  OnceIdle([&] {
    mainEnabledDuringModal = IsWindowEnabled(main->GetHandle());
    TPoint p = ok->ClientToScreen({5, 5});
    Headless::Click(p.X, p.Y);
  });
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_FALSE(mainEnabledDuringModal) << "other forms are disabled while a modal form runs";
  EXPECT_TRUE(IsWindowEnabled(main->GetHandle()));
  EXPECT_FALSE(dialog->GetVisible());
  EXPECT_FALSE(dialog->GetFormState() & fsModal);
  // The comma expression shows the dialog first, so ShowModal is called on an already visible form
  // and must throw.
  EXPECT_THROW((dialog->Show(), dialog->ShowModal()), EInvalidOperation) << "a visible form cannot go modal";
}

TEST_F(FormsModalTest, CloseQueryCanRefuseAndCloseEndsWithCancel) {
  TForm* dialog = NewForm();
  int asked = 0;
  // The first query sets asked to 1 and refuses; the second sets it to 2 and accepts, so exactly
  // one close attempt is refused.
  dialog->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++asked > 1; };
  // Both steps run inside the modal loop: the modal result asks to close and is refused, then
  // WM_CLOSE closes it with the second query accepting.
  OnceIdle([&] {
    dialog->SetModalResult(mrYes);  // refused by the first CloseQuery
    PostMessage(dialog->GetHandle(), WM_CLOSE, 0, 0);
  });
  // The refused mrYes does not survive: the loop ends through WM_CLOSE, whose result is mrCancel.
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  EXPECT_EQ(asked, 2);
}

TEST_F(FormsModalTest, CaFreeReleasesTheFormAfterTheModalLoop) {
  TForm* dialog = NewForm();
  bool destroyed = false;
  dialog->OnDestroy = [&](TObject*) { destroyed = true; };
  dialog->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
  // The key is pressed once the modal loop is idle; KeyPreview, set below, lets the form's
  // OnKeyDown see it and set mrAbort.
  OnceIdle([&] { Headless::PressKey(VK_ESCAPE); });
  dialog->OnKeyDown = [dialog](TObject*, Word& key, TShiftState) {
    if (key == VK_ESCAPE) dialog->SetModalResult(mrAbort);
  };
  dialog->SetKeyPreview(true);
  EXPECT_EQ(dialog->ShowModal(), mrAbort);
  EXPECT_FALSE(destroyed) << "freed only once the current message is done";
  // The pump runs the deferred release; afterwards no custom form is left on Screen, so the dialog
  // is gone from it as well.
  Pump();
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(Screen->GetCustomFormCount(), 0);
}

TEST_F(FormsModalTest, CloseActionsOfAModelessForm) {
  struct TCase {
    TCloseAction Action;
    bool VisibleAfter;
    bool FreedAfterPump;
  };
  // Each row gives the action OnClose picks, whether the form should still be visible, and whether
  // the pump should have destroyed it.
  for (TCase c : {TCase{caNone, true, false}, TCase{caHide, false, false}, TCase{caFree, false, true}}) {
    SCOPED_TRACE(static_cast<int>(c.Action));
    TForm* form = NewForm();
    bool freed = false;
    form->OnDestroy = [&](TObject*) { freed = true; };
    form->OnClose = [&](TObject*, TCloseAction& action) { action = c.Action; };
    form->Show();
    form->Close();
    Pump();
    EXPECT_EQ(freed, c.FreedAfterPump);
    // A form that survived the pump is freed by hand; a caFree form has already destroyed itself
    // and is not freed again.
    if (!freed) {
      EXPECT_EQ(form->GetVisible(), c.VisibleAfter);
      Free(form);
    }
  }
}

TEST_F(FormsModalTest, ClosingTheMainFormEndsRun) {
  // A loop of its own, so the program's application object stays unterminated for the others.
  auto* app = New<TApplication>(nullptr);
  TForm* main = NewForm();
  // Both application objects get the same main form, but only app runs a loop; Application's is
  // cleared again at the end.
  Application->SetMainForm(main);
  app->SetMainForm(main);
  int idles = 0;
  // The first idle step posts WM_CLOSE to the main form; done = false keeps idle steps coming, so
  // Run returns once the close terminated app.
  app->OnIdle = [&](TObject*, bool& done) {
    if (++idles == 1) PostMessage(main->GetHandle(), WM_CLOSE, 0, 0);
    done = false;
  };
  app->Run();
  EXPECT_TRUE(app->GetTerminated());
  EXPECT_FALSE(app->GetRunning());
  EXPECT_TRUE(main->GetVisible()) << "the main form stays; the loop ends";
  EXPECT_FALSE(Application->GetTerminated());
  Application->SetMainForm(nullptr);
  Free(app);
}

// A modal form that ends itself when a close request reaches a window it disables.
class TEndingDialog : public TForm {
 public:
  using TForm::TForm;
  bool Ends = false;

 protected:
  // With Ends set the dialog closes itself, which ends its ShowModal with mrCancel as the tests
  // show, and reports true; otherwise it reports false and keeps running.
  bool EndModalForCloseRequest() override {
    if (Ends) Close();
    return Ends;
  }
};

// The window system's close request (a window manager's, a taskbar's) to a main form a modal loop
// disables: the modal form comes forward and either keeps the request from the main form, or ends
// and lets the main form close after it.
class ModalCloseRequest : public FormsModalTest {
 protected:
  void SetUp() override {
    FormsModalTest::SetUp();
    Main = NewForm(400, 300, 0, 0);
    Main->OnCloseQuery = [this](TObject*, bool& canClose) {
      ++Asked;
      // As a question answered Cancel: the test's application goes on.
      canClose = false;
    };
    // The main form is made the application's main form for the request to reach; TearDown clears
    // it again.
    Application->SetMainForm(Main);
    Main->Show();
  }
  void TearDown() override {
    Application->SetMainForm(nullptr);
    FormsModalTest::TearDown();
  }

  TEndingDialog* NewDialog(bool ends) {
    // Created with no owner, so each test frees its dialogs itself.
    auto* dialog = New<TEndingDialog>(nullptr);
    dialog->SetBounds(50, 50, 200, 100);
    dialog->Ends = ends;
    return dialog;
  }
  // The request as the backend hands it over, once the modal loop runs; the dialog is put
  // behind the other windows first, to be seen coming forward.
  void RequestCloseDuring(TCustomForm* dialog) {
    // Two idle steps in order: the first sends the dialog to the bottom and delivers the request
    // to the disabled main form, the second records the top and active windows it left, then ends
    // the dialog with mrOk.
    RunWhenIdle({[this, dialog] {
                   SetWindowPos(dialog->GetHandle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                   WinInput::NativeCloseRequest(Main->GetHandle());
                 },
                 [this, dialog] {
                   TopDuringModal = GetTopWindow(nullptr);
                   ActiveDuringModal = GetActiveWindow();
                   EndModal(dialog, mrOk);
                 }});
  }
  // Ends a modal loop from an idle step: the loop wakes for a message.
  static void EndModal(TCustomForm* dialog, TModalResult result) {
    dialog->SetModalResult(result);
    // WM_NULL does nothing itself, but wakes a loop waiting for a message so it sees the modal
    // result.
    PostMessage(dialog->GetHandle(), WM_NULL, 0, 0);
  }

  TForm* Main = nullptr;
  // Asked counts the main form's CloseQuery calls; the two windows hold what the second idle step
  // saw.
  int Asked = 0;
  HWND TopDuringModal = nullptr, ActiveDuringModal = nullptr;
};

TEST_F(ModalCloseRequest, BringsAModalFormForwardAndGoesNoFurther) {
  TEndingDialog* dialog = NewDialog(false);
  RequestCloseDuring(dialog);
  EXPECT_EQ(dialog->ShowModal(), mrOk) << "the dialog stayed until its own answer";
  EXPECT_EQ(TopDuringModal, dialog->GetHandle());
  EXPECT_EQ(ActiveDuringModal, dialog->GetHandle());
  Pump();
  EXPECT_EQ(Asked, 0) << "the main form never heard of the request";
  EXPECT_TRUE(Main->GetVisible());
  Free(dialog);
}

TEST_F(ModalCloseRequest, AModalFormThatEndsForItLetsTheMainFormCloseAfterIt) {
  TEndingDialog* dialog = NewDialog(true);
  // The request arrives while the dialog runs; Ends makes the dialog close itself instead of the
  // main form being asked.
  OnceIdle([&] { WinInput::NativeCloseRequest(Main->GetHandle()); });
  EXPECT_EQ(dialog->ShowModal(), mrCancel) << "ended as by its close box";
  EXPECT_EQ(Asked, 0) << "nothing asked while the dialog ran";
  EXPECT_TRUE(IsWindowEnabled(Main->GetHandle()));
  // The main form's CloseQuery runs only on this pump, after the dialog went; it refuses, so Main
  // stays.
  Pump();
  EXPECT_EQ(Asked, 1) << "the main form is asked once the dialog went";
  Free(dialog);
}

TEST_F(ModalCloseRequest, ANestedModalFormAnswersForTheOneBelow) {
  TEndingDialog* outer = NewDialog(true);
  TEndingDialog* inner = NewDialog(false);
  TModalResult innerResult = mrNone;
  // Inside the outer loop's first idle step the inner dialog runs its own loop and takes the
  // request; the outer dialog, with Ends set, would have ended with mrCancel had it been asked.
  OnceIdle([&] {
    RequestCloseDuring(inner);
    innerResult = inner->ShowModal();
    EndModal(outer, mrOk);
  });
  EXPECT_EQ(outer->ShowModal(), mrOk) << "the outer dialog, disabled, was not asked";
  EXPECT_EQ(innerResult, mrOk);
  EXPECT_EQ(TopDuringModal, inner->GetHandle());
  Pump();
  EXPECT_EQ(Asked, 0);
  Free(inner);
  Free(outer);
}

TEST_F(ModalCloseRequest, WithoutAModalFormTheMainFormIsAsked) {
  // No modal loop runs, so the request goes straight to Main's CloseQuery on the pump.
  WinInput::NativeCloseRequest(Main->GetHandle());
  Pump();
  EXPECT_EQ(Asked, 1);
}

TEST_F(FormsModalTest, ExceptionsInHandlersReachOnExceptionOrTheMessageBox) {
  TForm* form = NewForm();
  auto* probe = Add<TProbeControl>(form, "probe", Rect(0, 0, 50, 50));
  probe->OnClick = [](TObject*) { throw EConvertError("bad value"); };
  form->Show();
  Pump();
  TPoint p = probe->ClientToScreen({5, 5});
  Headless::Click(p.X, p.Y);
  Pump();
  // Without an OnException handler the exception's message goes to a message box, ending with a
  // period.
  EXPECT_EQ(Boxes, (std::vector<String>{"bad value."}));
  String seen;
  TObject* sender = nullptr;
  Application->OnException = [&](TObject* s, Exception* e) {
    seen = e->Message();
    sender = s;
  };
  // EAbort reaches neither the handler nor a box, so seen stays empty.
  probe->OnClick = [](TObject*) { throw EAbort("silent"); };
  Headless::Click(p.X, p.Y);
  Pump();
  EXPECT_EQ(seen, "") << "EAbort is silent";
  probe->OnClick = [](TObject*) { throw EInvalidOperation("nope"); };
  Headless::Click(p.X, p.Y);
  Pump();
  EXPECT_EQ(seen, "nope");
  // The sender is the control whose handler threw.
  EXPECT_EQ(sender, probe);
}

TEST_F(FormsModalTest, TimersFireUnderTheFakeClock) {
  auto* timer = New<TTimer>(nullptr);
  int ticks = 0;
  timer->SetInterval(100);
  timer->SetOnTimer([&](TObject*) { ++ticks; });
  // 99 ms is one short of the 100 ms interval, so no tick; the next 1 ms reaches 100 and fires
  // exactly once.
  Headless::AdvanceClock(99);
  Pump();
  EXPECT_EQ(ticks, 0);
  Headless::AdvanceClock(1);
  Pump();
  EXPECT_EQ(ticks, 1);
  timer->SetEnabled(false);
  Headless::AdvanceClock(500);
  Pump();
  EXPECT_EQ(ticks, 1);
  timer->SetEnabled(true);
  timer->SetInterval(0);
  Headless::AdvanceClock(500);
  Pump();
  EXPECT_EQ(ticks, 1) << "interval 0 stops the timer";
  Free(timer);
}

TEST_F(FormsModalTest, SynchronizeRunsOnTheGuiThreadThroughTheLoop) {
  Headless::SetThreadWait(2000);
  std::atomic<bool> ran{false};
  std::thread::id ranOn;
  // Synchronize blocks the worker until the GUI thread runs the call from its message loop.
  std::thread worker([&] {
    TThread::Synchronize(nullptr, [&] {
      ranOn = std::this_thread::get_id();
      ran = true;
    });
  });
  Application->OnIdle = [&](TObject*, bool& done) { done = !ran; };  // no more waiting once it ran
  String failure;
  try {
    // At most 100 messages are handled, stopping as soon as the call ran; an exception is kept, so
    // the worker is still joined before the checks.
    for (int i = 0; i < 100 && !ran; ++i) Application->HandleMessage();
  } catch (Exception& e) {
    failure = e.Message();
  }
  worker.join();
  EXPECT_EQ(failure, "");
  EXPECT_TRUE(ran);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

}  // namespace
