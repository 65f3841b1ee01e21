// The page control and its sheets: sheets joining and their tabs, the active page and the
// scripted order of events (clicks, code, vetoes, OnShow and OnHide), the focus moving with the
// page and a control that keeps it, hidden tabs, removing active and other sheets, page moves
// and PageIndex errors, loading, the next page, Focusable, and the editor's own configuration.
#include "PageControlTestSupport.h"
#include "lookandfeel/qvLookAndFeels.h"
#include "platform/forms/StdCtrls.h"
#include "support/CaseNames.h"

namespace {

// As MessageOf, with the class of a list error.
template <class TCall>
std::string ListErrorMessageOf(TCall ACall) {
  // Runs the call and turns its outcome into text. The EListError handler comes before the general
  // Exception one, so a list error is reported with an "EListError: " prefix. Any other Exception
  // gives its bare message, and a call that throws nothing gives "(no error)".
  try {
    ACall();
  } catch (const EListError& e) {
    return "EListError: " + e.Message();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(no error)";
}

// Each test starts from a 300 x 200 page control with the sheets One, Two and Three. The control's
// change handlers and each sheet's OnShow and OnHide append to FLog in firing order, so a test can
// compare the exact sequence of events. FAllowChanging and FAllowPageChanging let a test veto
// either change event.
class PageControl : public TPageControlTest {
 protected:
  void SetUp() override {
    TPageControlTest::SetUp();
    // FForm starts null and is set through this pointer to the form that holds the control. Show,
    // Pump and the focus checks later work on that form.
    FControl = NewTabControl<TqvPageControl>(300, 200, &FForm);
    // The first sheet joins an empty control and becomes the active page. The other two stay
    // hidden.
    for (const char* name : {"One", "Two", "Three"}) AddSheet(name);
    FControl->OnChanging = [this](TObject*, bool& Allow) {
      FLog.push_back("changing");
      Allow = FAllowChanging;
    };
    // NewPage can be null, so it is logged as "nil" rather than dereferenced.
    FControl->OnPageChanging = [this](TObject*, TqvTabSheet* NewPage, bool& Allow) {
      FLog.push_back("page changing " + (NewPage ? NewPage->GetCaption() : String("nil")));
      Allow = FAllowPageChanging;
    };
    // The handler reads the active page at the moment it fires, so the log shows the page the
    // change ended on.
    FControl->OnChange = [this](TObject*) {
      TqvTabSheet* page = FControl->GetActivePage();
      FLog.push_back("change " + (page ? page->GetCaption() : String("nil")));
    };
  }
  TqvTabSheet* AddSheet(const char* ACaption) {
    auto* sheet = New<TqvTabSheet>(FForm);
    sheet->SetCaption(ACaption);
    sheet->SetPageControl(FControl);
    // The OnShow and OnHide handlers are set only after the sheet has joined the control. That is
    // why building the fixture leaves FLog empty.
    sheet->OnShow = [this](TObject* Sender) { FLog.push_back("show " + static_cast<TqvTabSheet*>(Sender)->GetCaption()); };
    sheet->OnHide = [this](TObject* Sender) { FLog.push_back("hide " + static_cast<TqvTabSheet*>(Sender)->GetCaption()); };
    return sheet;
  }
  // The index counts all pages in page order, including pages whose tab is hidden.
  TqvTabSheet* Page(Integer i) const { return FControl->GetPage(i); }
  // The index counts visible tabs only. The centre comes from integer halves of the tab's visible
  // rectangle.
  TPoint TabCenter(Integer AVisibleIndex) {
    const TRect r = VisibleTab(FControl, AVisibleIndex)->GetVisibleRect();
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }

  TForm* FForm = nullptr;
  TqvPageControl* FControl = nullptr;
  std::vector<std::string> FLog;
  bool FAllowChanging = true;
  bool FAllowPageChanging = true;
};

TEST_F(PageControl, TheFirstSheetBecomesActiveAndTheTabsFollowTheSheets) {
  EXPECT_EQ(3, FControl->GetPageCount());
  EXPECT_EQ(Page(0), FControl->GetActivePage());
  EXPECT_TRUE(Page(0)->GetVisible());
  EXPECT_FALSE(Page(1)->GetVisible());
  EXPECT_EQ(0, FControl->GetTabIndex());
  EXPECT_EQ(3, FControl->GetTabs()->GetCount());
  EXPECT_EQ("Two", FControl->GetTabs()->Get(1));
  EXPECT_EQ(Page(1)->GetTab(), FControl->GetTabs()->GetTab(1));
  Page(1)->SetCaption("Deux");
  EXPECT_EQ("Deux", FControl->GetTabs()->Get(1));
  Page(1)->SetEnabled(false);
  EXPECT_FALSE(FControl->GetTabs()->GetTab(1)->GetEnabled());
  EXPECT_FALSE(FControl->IsTabPageEnabled(1));
  Page(2)->SetHighlighted(true);
  EXPECT_TRUE(FControl->GetTabs()->GetTab(2)->GetHighlighted());
  Page(2)->SetImageIndex(4);
  EXPECT_EQ(4, FControl->GetTabs()->GetTab(2)->GetImageIndex());
  // Changing Caption, Enabled, Highlighted and ImageIndex on the sheets reaches their tabs without
  // firing any change event.
  EXPECT_TRUE(FLog.empty());
}

TEST_F(PageControl, AClickFiresEachChangeEventOnce) {
  Show(FForm);
  Click(FControl, TabCenter(2));
  EXPECT_EQ(Page(2), FControl->GetActivePage());
  // A click asks OnChanging first and then OnPageChanging. The new page is shown before the old
  // one is hidden, and OnChange fires last.
  EXPECT_EQ((std::vector<std::string>{"changing", "page changing Three", "show Three", "hide One", "change Three"}), FLog);
}

TEST_F(PageControl, SettingTheActivePageFromCodeAsksThePageOnly) {
  FControl->SetActivePage(Page(1));
  EXPECT_EQ(1, FControl->GetTabIndex());
  // From code, OnChanging is not asked, only OnPageChanging.
  EXPECT_EQ((std::vector<std::string>{"page changing Two", "show Two", "hide One", "change Two"}), FLog);
}

TEST_F(PageControl, VetoesKeepThePageAndTheTab) {
  FAllowPageChanging = false;
  FControl->SetActivePage(Page(1));
  FControl->SetTabIndex(2);
  EXPECT_EQ(Page(0), FControl->GetActivePage());
  EXPECT_EQ(0, FControl->GetTabIndex());
  FAllowPageChanging = true;
  FAllowChanging = false;
  FControl->SetTabIndex(2);
  EXPECT_EQ(Page(0), FControl->GetActivePage());
  // The first entry is the vetoed SetActivePage. SetTabIndex(2) then logs "changing" and "page
  // changing Three" while the page veto holds. Once OnChanging itself refuses, the page is never
  // asked, so only "changing" follows.
  EXPECT_EQ((std::vector<std::string>{"page changing Two", "changing", "page changing Three", "changing"}), FLog);
}

TEST_F(PageControl, AFailingOnShowGoesToTheApplicationAndThePageStillChanges) {
  std::vector<std::string> handled;
  // The throw from OnShow reaches this handler instead of leaving SetActivePage.
  Application->OnException = [&](TObject*, Exception* E) { handled.push_back(E->Message()); };
  Page(1)->OnShow = [](TObject*) { throw Exception("no show"); };
  FControl->SetActivePage(Page(1));
  EXPECT_EQ((std::vector<std::string>{"no show"}), handled);
  EXPECT_EQ(Page(1), FControl->GetActivePage());
  EXPECT_FALSE(Page(0)->GetVisible());
}

TEST_F(PageControl, TheFocusMovesToTheNewPagesFirstControl) {
  auto* first = Add<TEdit>(Page(0), Rect(10, 10, 100, 30));
  auto* second = Add<TEdit>(Page(1), Rect(10, 10, 100, 30));
  Show(FForm);
  first->SetFocus();
  // Pump lets the queued focus messages be handled before the page changes.
  Pump();
  FControl->SetActivePage(Page(1));
  Pump();
  EXPECT_EQ(second->GetHandle(), GetFocus());
  EXPECT_EQ(second, FForm->GetActiveControl());
}

struct TKeptFocusCase {
  const char* Name;
  // The control says why it keeps the focus, as an editor refusing its value does.
  bool Refuses;
};

class PageControlKeptFocus : public PageControl, public ::testing::WithParamInterface<TKeptFocusCase> {};

// A click on another tab asks the focused control once to let the focus go: the press and its
// release select no tab once it kept it, and the page stays.
TEST_P(PageControlKeptFocus, AControlThatKeepsTheFocusStopsTheChange) {
  auto* stubborn = Add<TEdit>(Page(0), Rect(10, 10, 100, 30));
  Add<TEdit>(Page(1), Rect(10, 10, 100, 30));
  Show(FForm);
  stubborn->SetFocus();
  Pump();
  std::vector<std::string> refusals;
  Application->OnException = [&](TObject*, Exception* E) { refusals.push_back(E->Message()); };
  // On leaving, the edit takes the focus back. In the refusing case it also throws, and the throw
  // goes to Application->OnException.
  stubborn->OnExit = [&](TObject*) {
    stubborn->SetFocus();
    if (GetParam().Refuses) throw Exception("not a number");
  };
  Click(FControl, TabCenter(1));
  // The handler captures the local refusals vector by reference, so it is cleared before that
  // vector goes out of scope.
  Application->OnException = nullptr;
  EXPECT_EQ(GetParam().Refuses ? std::vector<std::string>{"not a number"} : std::vector<std::string>{}, refusals);
  EXPECT_EQ(Page(0), FControl->GetActivePage());
  EXPECT_EQ(0, FControl->GetTabIndex()) << "the tab is set back";
  EXPECT_TRUE(Page(0)->GetVisible());
  EXPECT_FALSE(Page(1)->GetVisible());
  EXPECT_TRUE(stubborn->Focused());
}

INSTANTIATE_TEST_SUITE_P(Cases, PageControlKeptFocus,
                         ::testing::Values(TKeptFocusCase{"quietly", false}, TKeptFocusCase{"with a refusal", true}),
                         TCaseNameFromDescription());

TEST_F(PageControl, CtrlTabFromInsideAPageSwitchesPages) {
  auto* edit = Add<TEdit>(Page(0), Rect(10, 10, 100, 30));
  Add<TEdit>(Page(1), Rect(10, 10, 100, 30));
  Show(FForm);
  edit->SetFocus();
  Pump();
  Headless::PressKey(VK_TAB, ksCtrl);
  Pump();
  EXPECT_EQ(Page(1), FControl->GetActivePage());
}

// Hiding the active first tab selects Two, the following page. Later, hiding the tab of the active
// last page leaves no following page, so the page before it, Two, is chosen.
TEST_F(PageControl, HidingTheActivePagesTabSelectsTheFollowingPageOrTheNewLast) {
  Page(0)->SetTabVisible(false);
  EXPECT_EQ(Page(1), FControl->GetActivePage());
  FControl->SetActivePage(Page(2));
  Page(2)->SetTabVisible(false);
  EXPECT_EQ(Page(1), FControl->GetActivePage());
  EXPECT_EQ(1, FControl->GetTabIndex());
  FControl->SetActivePage(Page(2));
  EXPECT_EQ(Page(2), FControl->GetActivePage()) << "a page without a tab can still be active";
  // The active page has no visible tab, so TabIndex reports -1.
  EXPECT_EQ(-1, FControl->GetTabIndex());
}

TEST_F(PageControl, FreeingTheActiveSheetActivatesTheNextTabVisiblePage) {
  Page(1)->SetTabVisible(false);
  TqvTabSheet* third = Page(2);
  // Page Two's tab is hidden, so freeing the active page One skips Two and activates Three.
  // Three's TabIndex is 1 because the hidden Two still holds index 0.
  Free(Page(0));
  EXPECT_EQ(third, FControl->GetActivePage());
  EXPECT_EQ(1, FControl->GetTabIndex());
  EXPECT_EQ(2, FControl->GetPageCount());
}

TEST_F(PageControl, FreeingANonActiveSheetKeepsTheActivePage) {
  FControl->SetActivePage(Page(2));
  TqvTabSheet* active = Page(2);
  FLog.clear();
  Free(Page(0));
  EXPECT_EQ(active, FControl->GetActivePage()) << "the user's page does not jump";
  // Freeing One shifts Three's tab from index 2 to 1 without firing any event.
  EXPECT_EQ(1, FControl->GetTabIndex()) << "the selection follows the page's tab";
  EXPECT_TRUE(FLog.empty());
}

TEST_F(PageControl, FreeingTheOnlySheetLeavesNoActivePage) {
  // The sheets are freed from the last to the first, so Page(1) and Page(0) still name the
  // remaining sheets at each step.
  Free(Page(2));
  Free(Page(1));
  Free(Page(0));
  EXPECT_EQ(nullptr, FControl->GetActivePage());
  EXPECT_EQ(-1, FControl->GetTabIndex());
  EXPECT_EQ(0, FControl->GetTabs()->GetCount());
}

TEST_F(PageControl, ASheetJoiningAControlWithAnActivePageDoesNotBecomeActive) {
  TqvTabSheet* fourth = AddSheet("Four");
  EXPECT_EQ(Page(0), FControl->GetActivePage());
  EXPECT_FALSE(fourth->GetVisible());
  // Leaving the control takes the sheet out of the page list and clears its parent. Its PageIndex
  // becomes -1.
  fourth->SetPageControl(nullptr);
  EXPECT_EQ(3, FControl->GetPageCount());
  EXPECT_EQ(nullptr, fourth->GetParent());
  EXPECT_EQ(-1, fourth->GetPageIndex());
}

TEST_F(PageControl, PageIndexOutsideThePagesIsAListErrorEvenBelowZero) {
  EXPECT_EQ("EListError: 3 is an invalid PageIndex value.  PageIndex must be between 0 and 2",
            ListErrorMessageOf([&] { Page(0)->SetPageIndex(3); }));
  EXPECT_EQ("EListError: -1 is an invalid PageIndex value.  PageIndex must be between 0 and 2",
            ListErrorMessageOf([&] { Page(0)->SetPageIndex(-1); }));
  // Neither failed assignment moved the page.
  EXPECT_EQ(0, Page(0)->GetPageIndex());
}

TEST_F(PageControl, MovingAPageKeepsItsTabAndSelectsIt) {
  TqvTabSheet* third = Page(2);
  third->SetImageIndex(5);
  third->SetHighlighted(true);
  // Moving Three to index 0 carries its own tab object, with its image and highlight, to the front
  // and makes it the active, selected page. One shifts to index 1.
  third->SetPageIndex(0);
  EXPECT_EQ(third, Page(0));
  EXPECT_EQ(0, third->GetPageIndex());
  EXPECT_EQ("Three", FControl->GetTabs()->Get(0));
  EXPECT_EQ(third->GetTab(), FControl->GetTabs()->GetTab(0));
  EXPECT_EQ(5, third->GetTab()->GetImageIndex());
  EXPECT_TRUE(third->GetTab()->GetHighlighted());
  EXPECT_EQ(third, FControl->GetActivePage());
  EXPECT_EQ(0, FControl->GetTabIndex());
  EXPECT_EQ("One", FControl->GetTabs()->Get(1));
  EXPECT_EQ(Page(1)->GetTab(), FControl->GetTabs()->GetTab(1));
}

TEST_F(PageControl, FindAndSelectTheNextPage) {
  Page(1)->SetTabVisible(false);
  // In these calls the second argument picks the direction and the third whether pages with hidden
  // tabs are skipped, as the expected pages show. Two's tab is hidden, and the search wraps at
  // either end.
  EXPECT_EQ(Page(2), FControl->FindNextPage(Page(0), true, true));
  EXPECT_EQ(Page(1), FControl->FindNextPage(Page(0), true, false));
  EXPECT_EQ(Page(0), FControl->FindNextPage(Page(2), true, true)) << "wrapping";
  EXPECT_EQ(Page(2), FControl->FindNextPage(Page(0), false, true));
  EXPECT_EQ(Page(0), FControl->FindNextPage(nullptr, true, true)) << "not a page: the first";
  EXPECT_EQ(Page(2), FControl->FindNextPage(nullptr, false, true));
  // SelectNextPage goes forward from One and skips the hidden Two.
  FControl->SelectNextPage(true);
  EXPECT_EQ(Page(2), FControl->GetActivePage());
}

TEST_F(PageControl, ShowingASheetMakesItActive) {
  Page(2)->Show();
  EXPECT_EQ(Page(2), FControl->GetActivePage());
}

TEST_F(PageControl, ADisabledStoredActivePageIsDroppedAfterLoading) {
  FForm->BeginLoading();
  Page(1)->SetEnabled(false);
  FControl->SetActivePage(Page(1));
  // A disabled page stored as active while the form was loading is dropped when loading ends. No
  // page is left active.
  FForm->EndLoading();
  EXPECT_EQ(nullptr, FControl->GetActivePage());
  EXPECT_EQ(-1, FControl->GetTabIndex());
}

TEST_F(PageControl, ASheetAddedWhileLoadingIsNotActivated) {
  // The test uses a fresh form, so the sheet joins a control that has no pages.
  auto* form = NewForm();
  auto* control = Add<TqvPageControl>(form, Rect(0, 0, 200, 100));
  form->BeginLoading();
  auto* sheet = New<TqvTabSheet>(form);
  sheet->SetCaption("Late");
  sheet->SetPageControl(control);
  EXPECT_EQ(nullptr, control->GetActivePage());
  form->EndLoading();
  EXPECT_EQ("Late", control->GetTabs()->Get(0)) << "the tab is updated once loaded";
}

TEST_F(PageControl, NotFocusableLeavesTheTabOrderAndClicksDoNotFocus) {
  // The edit sits below the 200-pixel-high control, so it is clear of the tabs.
  auto* edit = Add<TEdit>(FForm, Rect(10, 215, 100, 235));
  Show(FForm);
  edit->SetFocus();
  Pump();
  FControl->SetFocusable(false);
  EXPECT_FALSE(FControl->GetTabStop());
  EXPECT_FALSE(FControl->CanFocus());
  // A click still changes the page when the control cannot take the focus, but the focus stays on
  // the edit.
  Click(FControl, TabCenter(1));
  EXPECT_EQ(Page(1), FControl->GetActivePage());
  EXPECT_EQ(edit->GetHandle(), GetFocus());
}

TEST_F(PageControl, SheetsFillThePainterDisplayRectangle) {
  Show(FForm);
  const TRect display = FControl->GetPCPainter()->GetDisplayRect();
  EXPECT_EQ(display, Page(0)->GetBoundsRect());
  FControl->SetTabPosition(tpBottom);
  EXPECT_EQ(FControl->GetPCPainter()->GetDisplayRect(), Page(0)->GetBoundsRect());
  // With the tabs at the bottom, the page moves up to the top edge.
  EXPECT_LT(Page(0)->GetBoundsRect().Top, 10);
}

TEST_F(PageControl, ItsTabsFollowItsPagesOnly) {
  // Direct edits to the control's tab list have no effect: Clear, Delete and Add all leave the
  // three tabs that belong to the pages.
  FControl->GetTabs()->Clear();
  FControl->GetTabs()->Delete(0);
  FControl->GetTabs()->Add("Stray");
  EXPECT_EQ(3, FControl->GetTabs()->GetCount());
  EXPECT_EQ(Page(0)->GetTab(), FControl->GetTabs()->GetTab(0));
  Free(Page(0));
  EXPECT_EQ(2, FControl->GetTabs()->GetCount());
}

TEST_F(PageControl, TheEditorsConfiguration) {
  while (FControl->GetPageCount() > 0) Free(Page(0));
  FControl->SetAlign(alClient);
  FControl->SetStyle(1);
  FControl->SetHotTrack(true);
  FControl->GetFont()->SetStyle(fsBold);
  FControl->SetTabHeight(2);
  // An ultra-flat look and feel alone would choose the Flat style, but the Style of 1 set above
  // stays in force.
  FControl->GetLookAndFeel()->SetKind(lfUltraFlat);
  AddSheet("SAT && TP Edit");
  AddSheet("Channel Edit");
  Show(FForm);
  EXPECT_TRUE(FControl->GetPCPainter()->IsExactly<TqvPCTabsPainter>()) << "Style 1 stays over the look and feel";
  // The doubled ampersand in the caption is shown as a single "&".
  EXPECT_EQ("SAT & TP Edit", FControl->GetTabs()->GetTab(0)->GetDisplayCaption());
  // TabHeight 2 lies below the Tabs painter's minimum of 18. It is ignored, so the measured height
  // stays at least 18.
  EXPECT_EQ(std::max(18, FControl->GetTabs()->GetMeasuredTabHeight()), FControl->GetTabs()->GetMeasuredTabHeight());
  Click(FControl, TabCenter(1));
  EXPECT_EQ("Channel Edit", FControl->GetActivePage()->GetCaption());
  MoveTo(FControl, TabCenter(0));
  EXPECT_EQ(0, FControl->GetHotTab());
  // Moving the mouse over the first tab makes it the hot tab, and it shows ink in clHotLight on
  // clBtnFace.
  EXPECT_TRUE(ShowsInk(FControl, VisibleTab(FControl, 0)->GetVisibleRect(), clHotLight, clBtnFace));
}

}  // namespace
