// The container style and the style controller: values inherited along the controller chain,
// defaults, assigned-value bookkeeping, update brackets, the in-place style, fonts, chains that
// would loop, and controllers that go away while styles hang on them.
#include "LookAndFeelTestSupport.h"
#include "lookandfeel/qvContainer.h"
#include "support/EnumNames.h"

namespace {

class ContainerStyle : public TLookAndFeelTest {
 protected:
  // Frees the controllers newest first while every style still exists, so a controller that lets
  // go of its users still finds them alive. Clearing FStyles afterwards destroys the styles.
  void TearDown() override {
    for (auto it = FControllers.rbegin(); it != FControllers.rend(); ++it) Free(*it);
    FStyles.clear();
    TLookAndFeelTest::TearDown();
  }
  // Creates the style through the class factory with no owner and passes inplace through. The
  // fixture keeps it until TearDown.
  TqvContainerStyle* NewStyle(bool inplace = false) {
    FStyles.push_back(TOwned<TqvContainerStyle>(TqvContainerStyle::StaticClass().Create(nullptr, inplace)));
    return FStyles.back().get();
  }
  // Keeps controllers in creation order so that TearDown can free them in reverse.
  TqvStyleController* NewController() {
    FControllers.push_back(New<TqvStyleController>(nullptr));
    return FControllers.back();
  }
  // Frees a controller during a test and drops it from the list, so TearDown does not free it
  // again. c must have come from NewController and must still be listed, because erase is given
  // whatever find returns.
  void FreeController(TqvStyleController* c) {
    FControllers.erase(std::find(FControllers.begin(), FControllers.end(), c));
    Free(c);
  }

 private:
  std::vector<TOwned<TqvContainerStyle>> FStyles;
  std::vector<TqvStyleController*> FControllers;
};

// Counts the change notifications of a style while it lives; the style outlives it (the fixture
// frees the styles and controllers, which still tell them of changes).
struct TChangeCounter {
  // The handler captures this. Copying is deleted so that no copy is left while the style's
  // handler still counts into the original. The destructor clears the handler, so the style never
  // calls into a counter that is gone.
  explicit TChangeCounter(TqvContainerStyle* s) : Style(s) {
    s->OnChanged = [this](TObject*) { ++Count; };
  }
  ~TChangeCounter() { Style->OnChanged = nullptr; }
  TChangeCounter(const TChangeCounter&) = delete;
  TChangeCounter& operator=(const TChangeCounter&) = delete;
  TqvContainerStyle* Style;
  Integer Count = 0;
};

// The default is ultra flat. The controller's single border then reads through, yet the style's
// own assigned set stays 0. Freeing the controller clears the link, and the default comes back.
TEST_F(ContainerStyle, AValueComesFromTheControllerAndFallsBackToTheDefaultWhenItGoes) {
  auto* style = NewStyle();
  auto* controller = NewController();
  EXPECT_EQ(cbsUltraFlat, style->GetBorderStyle());
  style->SetStyleController(controller);
  controller->GetStyle()->SetBorderStyle(cbsSingle);
  EXPECT_EQ(cbsSingle, style->GetBorderStyle());
  EXPECT_EQ(0u, style->GetAssignedValues());
  FreeController(controller);
  EXPECT_EQ(nullptr, style->GetStyleController());
  EXPECT_EQ(cbsUltraFlat, style->GetBorderStyle());
}

// Each value is looked up on its own. Shadow is set only on the controller and comes through.
// BorderColor is assigned here, so blue wins over the controller's red.
TEST_F(ContainerStyle, AValueAssignedHereWinsOverTheChain) {
  auto* style = NewStyle();
  auto* controller = NewController();
  style->SetStyleController(controller);
  controller->GetStyle()->SetShadow(true);
  controller->GetStyle()->SetBorderColor(clRed);
  style->SetBorderColor(clBlue);
  EXPECT_TRUE(style->GetShadow());
  EXPECT_EQ(clBlue, style->GetBorderColor());
}

// The lookup walks style, near, far and takes the first assignment it meets. Edges is set only on
// far and reaches the style. HotTrack is set on both, and near's true beats far's false.
TEST_F(ContainerStyle, ValuesFollowAChainOfTwoControllers) {
  auto* style = NewStyle();
  auto* near = NewController();
  auto* far = NewController();
  style->SetStyleController(near);
  near->GetStyle()->SetStyleController(far);
  far->GetStyle()->SetEdges(qvBorder(bLeft));
  far->GetStyle()->SetHotTrack(false);
  near->GetStyle()->SetHotTrack(true);
  EXPECT_EQ(qvBorder(bLeft), style->GetEdges());
  EXPECT_TRUE(style->GetHotTrack());
}

// The kind decides the unassigned border: flat gives flat, standard gives 3D, ultra flat gives
// ultra flat.
TEST_F(ContainerStyle, TheDefaultBorderFollowsTheLookAndFeelKind) {
  auto* style = NewStyle();
  const std::pair<TqvLookAndFeelKind, TqvContainerBorderStyle> cases[] = {
      {lfFlat, cbsFlat}, {lfStandard, cbs3D}, {lfUltraFlat, cbsUltraFlat}};
  for (auto [kind, border] : cases) {
    style->GetLookAndFeel()->SetKind(kind);
    EXPECT_EQ(border, style->GetBorderStyle()) << kind;
  }
}

// The style never touches its own look and feel. The controller style's lfStandard still turns the
// user's default border into cbs3D.
TEST_F(ContainerStyle, TheControllersLookAndFeelIsTheMasterOfItsUsers) {
  auto* style = NewStyle();
  auto* controller = NewController();
  style->SetStyleController(controller);
  controller->GetStyle()->GetLookAndFeel()->SetKind(lfStandard);
  EXPECT_EQ(cbs3D, style->GetBorderStyle());
}

class ValueAssignedUpTheChain : public ContainerStyle, public ::testing::WithParamInterface<TqvContainerStyleValue> {};

// IsValueAssigned searches up the chain, while GetAssignedValues reports only the style's own
// bits. The bit set on far therefore counts as assigned here, and the set here stays 0.
TEST_P(ValueAssignedUpTheChain, IsReportedAsAssigned) {
  auto* style = NewStyle();
  auto* near = NewController();
  auto* far = NewController();
  style->SetStyleController(near);
  near->GetStyle()->SetStyleController(far);
  EXPECT_FALSE(style->IsValueAssigned(GetParam()));
  far->GetStyle()->SetAssignedValues(csvBit(GetParam()));
  EXPECT_TRUE(style->IsValueAssigned(GetParam()));
  EXPECT_EQ(0u, style->GetAssignedValues());
}

std::string ValueName(const ::testing::TestParamInfo<TqvContainerStyleValue>& info) {
  return NameOf(info.param, {{csvBorderColor, "BorderColor"}, {csvBorderStyle, "BorderStyle"}, {csvColor, "Color"},
                             {csvEdges, "Edges"}, {csvFont, "Font"}, {csvHotTrack, "HotTrack"}, {csvShadow, "Shadow"},
                             {csvTransparentBorder, "TransparentBorder"}});
}

// Range(0, 8) gives the indices 0 to 7, one instance per value. 8 is left out; the next test
// checks that it has no name.
INSTANTIATE_TEST_SUITE_P(EachValue, ValueAssignedUpTheChain, ::testing::Range(0, 8), ValueName);

// 8 is one past the last value. GetStyleValueName returns false and overwrites the "x" with an
// empty name, and IsValueAssigned(8) is false.
TEST_F(ContainerStyle, ValueNamesAreKnownForTheEightValuesOnly) {
  auto* style = NewStyle();
  String name = "x";
  EXPECT_TRUE(style->GetStyleValueName(csvTransparentBorder, name));
  EXPECT_EQ("TransparentBorder", name);
  EXPECT_FALSE(style->GetStyleValueName(8, name));
  EXPECT_EQ("", name);
  EXPECT_FALSE(style->IsValueAssigned(8));
}

// With no controller, setting the colour it already has still sets the colour bit and notifies
// once. Once the bit is set, assigning an equal value again notifies nothing.
TEST_F(ContainerStyle, AssigningTheInheritedValueMarksItAndASecondSetNotifiesNothing) {
  auto* style = NewStyle();
  TChangeCounter changes(style);
  style->SetColor(style->GetColor());
  EXPECT_EQ(csvBit(csvColor), style->GetAssignedValues());
  EXPECT_EQ(1, changes.Count);
  style->SetColor(style->GetColor());
  EXPECT_EQ(1, changes.Count);
}

// The two changes inside the bracket give one notification, at EndUpdate. The extra EndUpdate adds
// none and does not hold back later changes: SetHotTrack then notifies at once and brings the
// count to 2.
TEST_F(ContainerStyle, ChangesInsideAnUpdateAreReportedOnce) {
  auto* style = NewStyle();
  TChangeCounter changes(style);
  style->BeginUpdate();
  style->SetShadow(true);
  style->SetEdges(qvBorder(bTop));
  EXPECT_EQ(0, changes.Count);
  style->EndUpdate();
  EXPECT_EQ(1, changes.Count);
  style->EndUpdate();
  EXPECT_EQ(1, changes.Count);
  style->SetHotTrack(false);
  EXPECT_EQ(2, changes.Count);
}

// The local true hides the controller's false until the assigned set is cleared to 0. After that
// the controller's value reads through again.
TEST_F(ContainerStyle, RemovingAnAssignedValueReturnsItToTheChain) {
  auto* style = NewStyle();
  auto* controller = NewController();
  style->SetStyleController(controller);
  controller->GetStyle()->SetTransparentBorder(false);
  style->SetTransparentBorder(true);
  EXPECT_TRUE(style->GetTransparentBorder());
  style->SetAssignedValues(0);
  EXPECT_FALSE(style->GetTransparentBorder());
}

// An in-place style reports all eight bits (0xFF) and fixed values: no edges, no shadow, a
// transparent border, clDefault border colour and no font. A font set on it is returned as the
// same pointer, here the test's own object.
TEST_F(ContainerStyle, AnInPlaceStyleReportsEveryValueAndFixedAnswers) {
  auto* style = NewStyle(true);
  EXPECT_EQ(0xFFu, style->GetAssignedValues());
  EXPECT_EQ(0u, style->GetEdges());
  EXPECT_FALSE(style->GetShadow());
  EXPECT_TRUE(style->GetTransparentBorder());
  EXPECT_EQ(clDefault, style->GetBorderColor());
  EXPECT_EQ(nullptr, style->GetFont());
  TFont font;
  style->SetFont(&font);
  EXPECT_EQ(&font, style->GetFont());
}

// Changing the controller's font shows through while the font bit is clear. Changing the style's
// own font (the size to 20) sets the bit, after which the controller's switch to Arial no longer
// arrives. Clearing the set brings Arial back.
TEST_F(ContainerStyle, TheFontFollowsTheControllerUntilItIsAssignedHere) {
  auto* style = NewStyle();
  auto* controller = NewController();
  style->SetStyleController(controller);
  controller->GetStyle()->GetFont()->SetName("Courier New");
  EXPECT_EQ("Courier New", style->GetFont()->GetName());
  EXPECT_FALSE(style->GetAssignedValues() & csvBit(csvFont));

  style->GetFont()->SetSize(20);
  EXPECT_TRUE(style->GetAssignedValues() & csvBit(csvFont));
  controller->GetStyle()->GetFont()->SetName("Arial");
  EXPECT_EQ("Courier New", style->GetFont()->GetName());

  style->SetAssignedValues(0);
  EXPECT_EQ("Arial", style->GetFont()->GetName());
}

// a to b is accepted. b to a would close a loop, so b keeps no controller. Making a its own
// controller is refused too, and a keeps b. The lookup from a then stops at b and finds the ultra
// flat default.
TEST_F(ContainerStyle, AControllerThatWouldCloseALoopIsRefused) {
  auto* a = NewController();
  auto* b = NewController();
  a->GetStyle()->SetStyleController(b);
  b->GetStyle()->SetStyleController(a);
  EXPECT_EQ(nullptr, b->GetStyle()->GetStyleController());
  a->GetStyle()->SetStyleController(a);
  EXPECT_EQ(b, a->GetStyle()->GetStyleController());
  // Looking a value up still ends.
  EXPECT_EQ(cbsUltraFlat, a->GetStyle()->GetBorderStyle());
}

// OnStyleChanged is called for the controller's own style first, then for each user in the order
// they attached. The first user gets exactly one OnChanged, and the second reads the new colour.
TEST_F(ContainerStyle, TheControllerTellsItsOwnStyleAndEachUserOnce) {
  auto* controller = NewController();
  auto* first = NewStyle();
  auto* second = NewStyle();
  first->SetStyleController(controller);
  second->SetStyleController(controller);
  std::vector<TqvContainerStyle*> told;
  controller->OnStyleChanged = [&](TObject*, TqvContainerStyle* s) { told.push_back(s); };
  TChangeCounter changes(first);
  controller->GetStyle()->SetColor(clYellow);
  EXPECT_EQ((std::vector<TqvContainerStyle*>{controller->GetStyle(), first, second}), told);
  EXPECT_EQ(1, changes.Count);
  EXPECT_EQ(clYellow, second->GetColor());
}

// While the controller walks its users, the first user's handler detaches the second. The walk
// goes on without it: the count drops to 1, and the second, no longer attached, keeps the default
// shadow of false.
TEST_F(ContainerStyle, AUserThatLeavesWhileTheControllerTellsDoesNotBreakTheWalk) {
  auto* controller = NewController();
  auto* first = NewStyle();
  auto* second = NewStyle();
  first->SetStyleController(controller);
  second->SetStyleController(controller);
  first->OnChanged = [second](TObject*) { second->SetStyleController(nullptr); };
  controller->GetStyle()->SetShadow(true);
  EXPECT_EQ(1, controller->GetStyleCount());
  EXPECT_FALSE(second->GetShadow());
}

// Assign copies the controller, the border style, the shadow, the look-and-feel kind and the
// assigned set as one change, giving one notification.
TEST_F(ContainerStyle, AssignCopiesValuesControllerAndAssignedSet) {
  auto* controller = NewController();
  auto* source = NewStyle();
  source->SetStyleController(controller);
  source->SetBorderStyle(cbsThick);
  source->SetShadow(true);
  source->GetLookAndFeel()->SetKind(lfFlat);
  auto* target = NewStyle();
  TChangeCounter changes(target);
  target->Assign(source);
  EXPECT_EQ(controller, target->GetStyleController());
  EXPECT_EQ(cbsThick, target->GetBorderStyle());
  EXPECT_TRUE(target->GetShadow());
  EXPECT_EQ(lfFlat, target->GetLookAndFeel()->GetKind());
  EXPECT_EQ(source->GetAssignedValues(), target->GetAssignedValues());
  EXPECT_EQ(1, changes.Count);
}

}  // namespace
