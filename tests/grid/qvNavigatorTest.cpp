// The buttons of a navigator row: enabled states from the data source, clicks and their
// handlers, hints, what the host is told and copies of a collection.
#include "platform/forms/ImgList.h"
#include "qvGridTestSupport.h"
#include "support/CaseNames.h"

namespace {

// A data source with settable answers that logs its actions.
class TFakeNavigatorSource : public IqvNavigator {
 public:
  // Each answer is the matching public flag below, which the enabled-state cases set.
  bool CanDelete() override { return Delete; }
  bool CanEdit() override { return Edit; }
  bool CanInsert() override { return Insert; }
  bool IsBof() override { return Bof; }
  bool IsBookmarkAvailable() override { return Bookmark; }
  bool IsEditing() override { return Editing; }
  bool IsEof() override { return Eof; }
  // Clearing is logged as -1, which is no button index, so it stays apart from the button actions
  // in the log.
  void ClearBookmark() override {
    Bookmark = false;
    Actions.push_back(-1);
  }
  void DoAction(Integer AButtonIndex) override { Actions.push_back(AButtonIndex); }
  TqvNavigatorControlNotifier* GetNotifier() override { return nullptr; }
  bool IsActionSupported(Integer) override { return true; }

  bool Delete = true, Edit = true, Insert = true, Bof = false, Bookmark = false, Editing = false, Eof = false;
  std::vector<Integer> Actions;
};

// Buttons on a counting host whose control is the grid; the data source comes from
// OnGetDataSource, which answers the fake source unless WithSource is false.
class Navigator : public TGridTest {
 protected:
  void SetUp() override {
    TGridTest::SetUp();
    Host.Control = FGrid;
    Buttons.reset(static_cast<TqvNavigatorControlButtons*>(TqvNavigatorControlButtons::StaticClass().Create(&Host)));
    Buttons->OnGetDataSource = [this]() -> IqvNavigator* { return WithSource ? &Source : nullptr; };
  }
  // The buttons are freed before the base teardown, while the grid their host names still exists.
  void TearDown() override {
    Buttons.reset();
    TGridTest::TearDown();
  }
  // One character per button index from 0 to 14, '1' where the button is actually enabled.
  std::string EnabledStates() {
    std::string states;
    for (Integer i = 0; i < TqvCustomNavigatorButtons::ButtonCount; ++i)
      states += Buttons->GetButton(i)->GetActuallyEnabled() ? '1' : '0';
    return states;
  }

  TCountingNavigatorHost Host;
  TFakeNavigatorSource Source;
  bool WithSource = true;
  TOwned<TqvNavigatorControlButtons> Buttons;
};

struct TEnabledCase {
  const char* Name;
  std::function<void(TFakeNavigatorSource&)> Setup;
  const char* States;  // buttons 0 to 14
};

class NavigatorEnabled : public Navigator, public ::testing::WithParamInterface<TEnabledCase> {};

TEST_P(NavigatorEnabled, FollowsTheDataSource) {
  GetParam().Setup(Source);
  EXPECT_EQ(GetParam().States, EnabledStates());
}

// With the indices in hint order, Browsing has Post (9), Cancel (10) and Goto Bookmark (13) off;
// Bof turns off 0 to 2 and Eof turns off 3 to 5; Editing turns off Edit (8) and turns on 9 and 10;
// ReadOnly turns off 6 to 10; a bookmark turns on 13.
INSTANTIATE_TEST_SUITE_P(
    States, NavigatorEnabled,
    ::testing::Values(TEnabledCase{"Browsing", [](TFakeNavigatorSource&) {}, "111111111001101"},
                      TEnabledCase{"AtTheFirstRecord", [](TFakeNavigatorSource& S) { S.Bof = true; },
                                   "000111111001101"},
                      TEnabledCase{"AtTheLastRecord", [](TFakeNavigatorSource& S) { S.Eof = true; },
                                   "111000111001101"},
                      TEnabledCase{"Editing", [](TFakeNavigatorSource& S) { S.Editing = true; }, "111111110111101"},
                      TEnabledCase{"ReadOnly",
                                   [](TFakeNavigatorSource& S) {
                                     S.Edit = S.Insert = S.Delete = false;
                                     S.Editing = true;
                                   },
                                   "111111000001101"},
                      TEnabledCase{"WithABookmark", [](TFakeNavigatorSource& S) { S.Bookmark = true; },
                                   "111111111001111"}),
    TCaseNameFromDescription());

TEST_F(Navigator, WithoutADataSourceOrWithADisabledHostEveryButtonIsDisabled) {
  WithSource = false;
  // With no source every button is off; a disabled grid turns them all off as well.
  EXPECT_EQ("000000000000000", EnabledStates());
  WithSource = true;
  FGrid->SetEnabled(false);
  EXPECT_EQ("000000000000000", EnabledStates());
  FGrid->SetEnabled(true);
  // A button's own enabled flag turns off that button alone, found in the string at its index.
  Buttons->GetNext()->SetEnabled(false);
  EXPECT_EQ('0', EnabledStates()[nbNext]);
}

// A click passes its own index to DoAction and refreshes the host once; with no source nothing is
// logged, but the host is still refreshed.
TEST_F(Navigator, AClickRunsTheSourcesActionAndRefreshesTheHost) {
  Buttons->GetLast()->Click();
  EXPECT_EQ((std::vector<Integer>{nbLast}), Source.Actions);
  EXPECT_EQ(1, Host.Refreshes);
  WithSource = false;
  Buttons->GetFirst()->Click();
  EXPECT_EQ(1u, Source.Actions.size());
  EXPECT_EQ(2, Host.Refreshes);
}

// OnButtonClick sees every click, and setting ADone for Delete keeps that action from the source,
// so only Post is logged; a button's own OnClick then runs in place of both, and neither the
// handler nor the source sees Refresh.
TEST_F(Navigator, OnButtonClickMayStopTheActionAndAButtonsOwnHandlerReplacesBoth) {
  std::vector<Integer> asked;
  Buttons->OnButtonClick = [&](TqvCustomNavigatorButtons* Sender, Integer AButtonIndex, bool& ADone) {
    EXPECT_EQ(Buttons.get(), Sender);
    asked.push_back(AButtonIndex);
    ADone = AButtonIndex == nbDelete;
  };
  Buttons->GetDelete()->Click();
  Buttons->GetPost()->Click();
  EXPECT_EQ((std::vector<Integer>{nbDelete, nbPost}), asked);
  EXPECT_EQ((std::vector<Integer>{nbPost}), Source.Actions);

  Integer own = 0;
  Buttons->GetRefresh()->OnClick = [&](TObject* Sender) {
    EXPECT_EQ(Buttons->GetRefresh(), Sender);
    ++own;
  };
  Buttons->GetRefresh()->Click();
  EXPECT_EQ(1, own);
  EXPECT_EQ(2u, asked.size());
  EXPECT_EQ(1u, Source.Actions.size());
}

TEST_F(Navigator, HintsDefaultToTheButtonsTexts) {
  // The hints are listed in button index order.
  const std::vector<String> hints = {"First record",  "Prior page",    "Prior record",  "Next record",
                                     "Next page",     "Last record",   "Insert record", "Delete record",
                                     "Edit record",   "Post edit",     "Cancel edit",   "Refresh data",
                                     "Save Bookmark", "Goto Bookmark", "Filter data"};
  for (Integer i = 0; i < TqvCustomNavigatorButtons::ButtonCount; ++i)
    EXPECT_EQ(hints[static_cast<size_t>(i)], Buttons->GetButton(i)->GetActualHint());
  // A hint holding '|' is returned whole as the actual hint.
  Buttons->GetFilter()->SetHint("Filter|Opens the filter builder");
  EXPECT_EQ("Filter|Opens the filter builder", Buttons->GetFilter()->GetActualHint());
  // Index 15 is past the last button and gives an empty hint.
  EXPECT_EQ("", Buttons->GetButtonHint(15));
}

TEST_F(Navigator, TheHostHearsOfChangesThatAlterTheRow) {
  // Disabling Next and setting its image each tell the host once; disabling it again and changing
  // its hint tell it nothing.
  Buttons->GetNext()->SetEnabled(false);
  Buttons->GetNext()->SetImageIndex(3);
  EXPECT_EQ(2, Host.ContentChanges);
  Buttons->GetNext()->SetEnabled(false);
  Buttons->GetNext()->SetHint("Forward");
  EXPECT_EQ(2, Host.ContentChanges);
  // A hidden button's look does not show.
  Buttons->GetPrior()->SetVisible(false);
  Buttons->GetPrior()->SetEnabled(false);
  Buttons->GetPrior()->SetImageIndex(4);
  EXPECT_EQ(3, Host.ContentChanges);
}

// Assign takes the images, ConfirmDelete, each button's visibility and hint, and its OnClick
// handler; the copied handler then runs in place of the source action.
TEST_F(Navigator, AssignCopiesTheButtonsConfirmDeleteAndImages) {
  TCountingNavigatorHost otherHost;
  auto other = TOwned<TqvNavigatorControlButtons>(
      static_cast<TqvNavigatorControlButtons*>(TqvNavigatorControlButtons::StaticClass().Create(&otherHost)));
  auto* images = New<TImageList>(FForm);
  other->SetImages(images);
  other->SetConfirmDelete(false);
  other->GetInsert()->SetVisible(false);
  other->GetEdit()->SetHint("Change");
  Integer clicks = 0;
  other->GetEdit()->OnClick = [&](TObject*) { ++clicks; };
  Buttons->Assign(other.get());
  EXPECT_EQ(images, Buttons->GetImages());
  EXPECT_FALSE(Buttons->GetConfirmDelete());
  EXPECT_FALSE(Buttons->GetInsert()->GetVisible());
  EXPECT_EQ("Change", Buttons->GetEdit()->GetActualHint());
  Buttons->GetEdit()->Click();
  EXPECT_EQ(1, clicks);
  EXPECT_TRUE(Source.Actions.empty());
}

TEST_F(Navigator, AFreedImageListIsDropped) {
  auto* images = New<TImageList>(FForm);
  // Setting the images counts as one content change; freeing the list then clears the reference
  // the buttons hold.
  Buttons->SetImages(images);
  EXPECT_EQ(1, Host.ContentChanges);
  Free(images);
  EXPECT_EQ(nullptr, Buttons->GetImages());
}

// ReleaseBookmark calls ClearBookmark only when the source reports a bookmark, so the first call
// logs nothing and the second logs -1.
TEST_F(Navigator, ReleasingTheBookmarkClearsOnlyASetOne) {
  Buttons->ReleaseBookmark();
  EXPECT_TRUE(Source.Actions.empty());
  Source.Bookmark = true;
  Buttons->ReleaseBookmark();
  EXPECT_EQ((std::vector<Integer>{-1}), Source.Actions);
}

}  // namespace
