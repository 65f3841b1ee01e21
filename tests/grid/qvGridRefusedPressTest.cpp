// A click while a grid's cell editor keeps the focus with a value it refuses, on each control of
// the libraries the click may land on: the refusal shows once, and the press goes no further on
// that control (no mouse or click event, no scrolling, no step, no repeat afterwards, no page,
// row or menu); the editor keeps its text and the focus. A click on the tab right after the
// refusal's box was answered and the text given up selects the page. And a held press whose mouse
// a box or another window takes, on each control that holds a press, repeats no more, comes up and
// clicks nothing later.
#include "editors/qvButtonEdit.h"
#include "editors/qvCalcEdit.h"
#include "editors/qvComboBox.h"
#include "editors/qvDateEdit.h"
#include "editors/qvPopupEdit.h"
#include "editors/qvRadioGroup.h"
#include "editors/qvSpinEdit.h"
#include "editors/qvTextEdit.h"
#include "grid/qvGridDetailsSite.h"
#include "grid/qvGridLevel.h"
#include "grid/qvNavigator.h"
#include "lookandfeel/qvButtons.h"
#include "pagecontrol/qvPC.h"
#include "pagecontrol/qvPCPainters.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/os/WinDialogs.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variants.h"
#include "qvGridTableViewTestSupport.h"
#include "support/CaseNames.h"
#include "support/IdleScript.h"
#include "support/MouseInput.h"
#include "support/RefusedPress.h"

namespace {

// Where the click lands.
enum class TPressTarget {
  ACell,              // a cell of another grid's row 3
  ADoubleClick,       // two clicks on that cell within the double-click time
  ARightClick,        // the right button on that cell
  TheDownArrow,       // the lower arrow of the other grid's vertical scroll bar
  TheTrack,           // the other grid's scroll bar below its thumb
  APageTab,           // the second tab of a page control
  AButton,            // a button
  TheNavigator,       // the Next button of the other grid's navigator
  AnEditorsButton,    // the ellipsis of a button edit
  ASpinButton,        // the up button of a spin edit
  AComboBoxsButton,   // the drop-down button of a combo box
};

struct TRefusedPressCase {
  const char* Name;
  TPressTarget Target;
  friend void PrintTo(const TRefusedPressCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }
};

// A grid whose first column refuses texts that start with "bad"; beside it another grid of 40
// rows that scrolls, with its navigator, a page control, a button, a button edit, a spin edit
// and a combo box, whose mouse and click events the log notes.
class PressTargets : public TGridTableViewTest {
 protected:
  void SetUp() override {
    TGridTableViewTest::SetUp();
    FForm->SetClientWidth(760);
    FForm->SetClientHeight(560);
    Edited = AddGridTableView(2, 20);
    Edited->GetColumn(0)->SetPropertiesClass(&TqvTextEditProperties::StaticClass());
    Edited->GetColumn(0)->GetProperties()->OnValidate = [](TObject*, Variant& AValue, TCaption& AErrorText,
                                                            bool& AError) {
      if (VarToStr(AValue).rfind("bad", 0) == 0) {
        AError = true;
        AErrorText = "No bad names";
      }
    };
    Other = AddOtherGrid();
    Pages = Add<TqvPageControl>(FForm, Bounds(330, 10, 200, 100));
    for (const char* caption : {"One", "Two"}) {
      auto* sheet = New<TqvTabSheet>(FForm);
      sheet->SetCaption(caption);
      sheet->SetPageControl(Pages);
    }
    Button = Add<TqvButton>(FForm, Bounds(330, 130, 90, 25));
    ButtonEdit = Add<TqvButtonEdit>(FForm, Bounds(330, 210, 160, 21));
    ButtonEdit->GetProperties()->OnButtonClick = [this](TObject*, Integer) { Log.push_back("button edit's button"); };
    Spin = Add<TqvSpinEdit>(FForm, Bounds(330, 250, 160, 21));
    Combo = Add<TqvComboBox>(FForm, Bounds(330, 290, 160, 21));
    Combo->GetProperties()->GetItems()->Add("first");
    Pages->OnChange = [this](TObject*) { Log.push_back("page change"); };
    Other->OnFocusedRecordChanged = [this](TqvCustomGridTableView*, TqvCustomGridRecord*, TqvCustomGridRecord*, bool) {
      Log.push_back("other grid's row");
    };
    NotePressEvents(Other->GetSite(), "other grid", Log);
    NotePressEvents(Pages, "page control", Log);
    NotePressEvents(Button, "button", Log);
    NotePressEvents(ButtonEdit, "button edit", Log);
    NotePressEvents(Spin, "spin edit", Log);
    NotePressEvents(Combo, "combo box", Log);
    Edited->GetSite()->SetFocus();
    Edited->GetController()->FocusRecord(1, false);
    Edited->GetController()->SetFocusedItemIndex(0);
    Pump();
  }
  // A second grid below the first, 40 records in a site of a few rows: its scroll bar shows.
  TqvGridTableView* AddOtherGrid() {
    auto* grid = Add<TqvGrid>(FForm, Bounds(10, 240, 300, 200));
    auto* level = New<TqvGridLevel>(FForm);
    grid->GetRootLevel()->AddChild(level);
    auto* view = New<TqvGridTableView>(FForm);
    level->SetGridView(view);
    AddStringColumn(view, "A", "otherCol");
    SetGridTableRecords(view, 40);
    view->GetOptionsView()->SetNavigator(true);
    Pump();
    view->GetController()->FocusRecord(0, false);
    return view;
  }
  TPoint OtherCell(Integer ARow) {
    Other->GetViewInfo()->Recalculate();
    return RectCentre(Other->GetViewInfo()->GetRecordsViewInfo()->GetItem(ARow)->GetBounds());
  }
  TqvControlScrollBar* OtherBar() { return Other->GetSite()->GetVScrollBar(); }
  static TPoint ButtonCentre(TqvCustomEdit* AEdit, Integer AButtonIndex) {
    TqvCustomEditViewInfo* viewInfo = AEdit->GetViewInfo();
    for (Integer i = 0; i < viewInfo->GetButtonCount(); ++i)
      if (viewInfo->GetButton(i)->ButtonIndex == AButtonIndex) return RectCentre(viewInfo->GetButton(i)->Bounds);
    ADD_FAILURE() << "no button " << AButtonIndex;
    return {};
  }
  void PressOn(TPressTarget ATarget) {
    switch (ATarget) {
      case TPressTarget::ACell: Click(Other->GetSite(), OtherCell(3)); return;
      case TPressTarget::ADoubleClick: DoubleClick(Other->GetSite(), OtherCell(3)); return;
      case TPressTarget::ARightClick: Click(Other->GetSite(), OtherCell(3), mbRight); return;
      case TPressTarget::TheDownArrow: Click(OtherBar(), RectCentre(OtherBar()->GetPartBounds(spSecondArrow))); return;
      case TPressTarget::TheTrack: Click(OtherBar(), RectCentre(OtherBar()->GetPartBounds(spSecondPage))); return;
      case TPressTarget::APageTab: {
        const TRect tab = Pages->GetVisibleTabs()->GetTab(1)->GetVisibleRect();
        Click(Pages, RectCentre(tab));
        return;
      }
      case TPressTarget::AButton: Click(Button, ClientCentre(Button)); return;
      case TPressTarget::TheNavigator: {
        TqvNavigatorViewInfo* row =
            static_cast<TqvCustomGridTableViewInfo*>(Other->GetViewInfo())->GetNavigatorViewInfo();
        if (row->IsDirty()) row->Update();
        Click(Other->GetSite(), RectCentre(row->GetButton(nbNext)->Bounds));
        return;
      }
      case TPressTarget::AnEditorsButton: Click(ButtonEdit, ButtonCentre(ButtonEdit, 0)); return;
      case TPressTarget::ASpinButton: Click(Spin, ButtonCentre(Spin, skUp)); return;
      case TPressTarget::AComboBoxsButton: Click(Combo, ButtonCentre(Combo, 0)); return;
    }
  }

  TqvGridTableView* Edited = nullptr;
  TqvGridTableView* Other = nullptr;
  TqvPageControl* Pages = nullptr;
  TqvButton* Button = nullptr;
  TqvButtonEdit* ButtonEdit = nullptr;
  TqvSpinEdit* Spin = nullptr;
  TqvComboBox* Combo = nullptr;
  std::vector<std::string> Log;
};

// The editor open on the edited grid's row 1 with a text it refuses; every box answered OK.
class GridRefusedPress : public PressTargets, public ::testing::WithParamInterface<TRefusedPressCase> {
 protected:
  void SetUp() override {
    PressTargets::SetUp();
    SetMessageBoxHandler([this](HWND, const String& AText, const String&, UINT) {
      Asked.push_back(AText);
      return IDOK;
    });
    Press(VK_F2);
    Type("badname");
  }
  void TearDown() override {
    SetMessageBoxHandler(nullptr);
    PressTargets::TearDown();
  }

  std::vector<String> Asked;
};

TEST_P(GridRefusedPress, AsksOnceAndGoesNoFurther) {
  TqvCustomEdit* editor = Edited->GetController()->GetEditingController()->GetEdit();
  ASSERT_NE(editor, nullptr);
  PressOn(GetParam().Target);
  Headless::AdvanceClock(2000);  // a repeat the press started would have stepped many times by now
  Pump();
  EXPECT_EQ(Asked, std::vector<String>{"No bad names."});
  EXPECT_EQ(Log, std::vector<std::string>{});
  EXPECT_EQ(Other->GetController()->GetTopRecordIndex(), 0) << "the other grid does not scroll";
  EXPECT_EQ(Other->GetController()->GetFocusedRowIndex(), 0);
  EXPECT_EQ(OtherBar()->GetPressedPart(), spNone);
  EXPECT_EQ(Pages->GetActivePage(), Pages->GetPage(0));
  EXPECT_EQ(VarToStr(Spin->GetEditValue()), "0");
  EXPECT_FALSE(Spin->IsSpinning());
  EXPECT_FALSE(Combo->GetDroppedDown());
  EXPECT_EQ(GetCapture(), nullptr);
  ASSERT_TRUE(Edited->GetController()->IsEditing());
  EXPECT_TRUE(editor->IsEditFocused());
  String text;
  editor->GetDisplayValue(text);
  EXPECT_EQ(text, "badname");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridRefusedPress,
    ::testing::Values(TRefusedPressCase{"a cell of another grid", TPressTarget::ACell},
                      TRefusedPressCase{"a double click on a cell of another grid", TPressTarget::ADoubleClick},
                      TRefusedPressCase{"a right click on another grid", TPressTarget::ARightClick},
                      TRefusedPressCase{"the down arrow of another grid's scroll bar", TPressTarget::TheDownArrow},
                      TRefusedPressCase{"the track of another grid's scroll bar", TPressTarget::TheTrack},
                      TRefusedPressCase{"a page tab", TPressTarget::APageTab},
                      TRefusedPressCase{"a button", TPressTarget::AButton},
                      TRefusedPressCase{"the navigator", TPressTarget::TheNavigator},
                      TRefusedPressCase{"an editor's button", TPressTarget::AnEditorsButton},
                      TRefusedPressCase{"a spin button", TPressTarget::ASpinButton},
                      TRefusedPressCase{"a combo box's button", TPressTarget::AComboBoxsButton}),
    TCaseNameFromDescription());

// The editor open on the edited grid's row 1 with a text it refuses; the refusal's box shows and
// Return answers it.
class GridRefusalInABox : public PressTargets {
 protected:
  void SetUp() override {
    PressTargets::SetUp();
    Press(VK_F2);
    Type("badname");
  }
  // The refused click on the second tab; true when the box had the activation as Return answered it.
  bool ClickTheTabAnsweringTheBox() {
    bool boxActive = false;
    OnceIdle([&] {
      boxActive = GetActiveWindow() != FForm->GetHandle();
      Headless::PressKey(VK_RETURN);
    });
    PressOn(TPressTarget::APageTab);
    return boxActive;
  }
};

// A click on the page tab right after the box of its refusal was answered and Esc gave the text
// up, where the refused click was and within the double-click time, selects the page: it is a
// click of its own, not the second click of a double click whose first was refused.
TEST_F(GridRefusalInABox, AClickRightAfterTheBoxSelectsThePage) {
  ASSERT_TRUE(ClickTheTabAnsweringTheBox());
  ASSERT_EQ(Pages->GetActivePage(), Pages->GetPage(0)) << "the refused click";
  ASSERT_TRUE(Edited->GetController()->IsEditing());
  Press(VK_ESCAPE);
  ASSERT_FALSE(Edited->GetController()->IsEditing());
  PressOn(TPressTarget::APageTab);
  EXPECT_EQ(Pages->GetActivePage(), Pages->GetPage(1));
  EXPECT_EQ(Log, (std::vector<std::string>{"page control mouse down", "page change", "page control click",
                                           "page control mouse up"}));
}

// ------------------------------------------------------------------ a held press that loses its mouse

// What the mouse holds down.
enum class THeldPart {
  TheDownArrow,       // the lower arrow of the other grid's scroll bar
  TheTrack,           // the other grid's scroll bar below its thumb
  ASpinButton,        // the up button of the spin edit
  AButton,            // the button
  AnEditorsButton,    // the ellipsis of the button edit
  TheGridsNavigator,  // the Next button of the other grid's navigator
  ANavigator,         // the Next button of a navigator control driving the other grid
  APageArrow,         // the forward arrow of a page control whose tabs are buttons and overflow
  TheGoButton,        // that page control's go button
  APageButton,        // the button of that page control's second page
  ACalendarArrow,     // the forward arrow of a date edit's drop-down calendar
  ACalculatorButton,  // the 7 of a calc edit's drop-down calculator
  APopupsCloseButton, // the close button of a popup edit's popup
  ARadioButton,       // the second button of a radio group
  ALevelTab,          // the active tab of a grid's level tabs, drawn by the theme (hot-tracked)
};

struct THeldPressCase {
  const char* Name;
  THeldPart Part;
  std::vector<std::string> Log;  // what the press made reach the events, all of it at the press
  friend void PrintTo(const THeldPressCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }
};

// Beside the press targets a navigator control driving the other grid, a page control with more
// tabs than it shows, drawn as buttons, and a go button, a date edit, a calc edit, a popup edit
// showing a panel above a panel with a close button, a radio group of two items and a grid with
// two level tabs.
class HeldPressLost : public PressTargets, public ::testing::WithParamInterface<THeldPressCase> {
 protected:
  void SetUp() override {
    PressTargets::SetUp();
    FForm->SetClientHeight(660);
    Navigator = Add<TqvNavigator>(FForm, Bounds(540, 130, 210, 25));
    Navigator->SetControl(dynamic_cast<IqvNavigator*>(Other->GetControl()));
    ScrolledPages = Add<TqvPageControl>(FForm, Bounds(540, 10, 150, 100));
    ScrolledPages->SetStyle(TqvPCButtonsPainter::StyleID());
    ScrolledPages->SetOptions(pcoBit(pcoGoDialog));
    for (Integer i = 1; i <= 8; ++i) {
      auto* sheet = New<TqvTabSheet>(FForm);
      sheet->SetCaption("Sheet " + IntToStr(i));
      sheet->SetPageControl(ScrolledPages);
    }
    DateEdit = Add<TqvDateEdit>(FForm, Bounds(330, 330, 160, 21));
    CalcEdit = Add<TqvCalcEdit>(FForm, Bounds(330, 370, 160, 21));
    PopupPanel = Add<TPanel>(FForm, Bounds(540, 460, 120, 80));
    PopupPanel->SetVisible(false);
    PopupEdit = Add<TqvPopupEdit>(FForm, Bounds(540, 170, 160, 21));
    PopupEdit->GetProperties()->SetPopupControl(PopupPanel);
    PopupEdit->GetProperties()->SetPopupSysPanelStyle(true);
    RadioGroup = Add<TqvRadioGroup>(FForm, Bounds(540, 200, 185, 105));
    for (const char* caption : {"first", "second"}) RadioGroup->GetProperties()->GetItems()->Add()->SetCaption(caption);
    TabbedGrid = AddTabbedGrid();
    NotePressEvents(Navigator, "navigator", Log);
    NotePressEvents(ScrolledPages, "scrolled pages", Log);
    NotePressEvents(TabbedGrid, "tabbed grid", Log);
    Pump();
    SetMessageBoxHandler([this](HWND, const String& AText, const String&, UINT) {
      Boxes.push_back(AText);
      return IDOK;
    });
  }
  void TearDown() override {
    SetMessageBoxHandler(nullptr);
    PressTargets::TearDown();
  }
  // A grid at the bottom whose two root levels show as tabs, drawn by the theme.
  TqvGrid* AddTabbedGrid() {
    auto* grid = Add<TqvGrid>(FForm, Bounds(330, 420, 200, 120));
    grid->GetLookAndFeel()->SetNativeStyle(true);
    grid->GetRootLevel()->GetOptions()->SetDetailTabsPosition(dtpTop);
    for (const char* name : {"tabOne", "tabTwo"}) {
      auto* level = New<TqvGridLevel>(FForm);
      grid->GetRootLevel()->AddChild(level);
      level->SetCaption(name);
      auto* view = New<TqvGridTableView>(FForm);
      level->SetGridView(view);
      AddStringColumn(view, "A", name);
    }
    return grid;
  }
  // The edit whose drop-down shows the part, or none.
  TqvCustomDropDownEdit* DroppingDown(THeldPart APart) {
    switch (APart) {
      case THeldPart::ACalendarArrow: return DateEdit;
      case THeldPart::ACalculatorButton: return CalcEdit;
      case THeldPart::APopupsCloseButton: return PopupEdit;
      default: return nullptr;
    }
  }
  // Brings the part on screen: the date edit, the calc edit or the popup edit drops down.
  void ShowPart(THeldPart APart) {
    TqvCustomDropDownEdit* edit = DroppingDown(APart);
    if (!edit) return;
    edit->SetFocus();
    Press(VK_F4);
    ASSERT_TRUE(edit->GetDroppedDown());
  }
  TPoint PartCentre(THeldPart APart) {
    switch (APart) {
      case THeldPart::TheDownArrow: return RectCentre(OtherBar()->GetPartBounds(spSecondArrow));
      case THeldPart::TheTrack: return RectCentre(OtherBar()->GetPartBounds(spSecondPage));
      case THeldPart::ASpinButton: return ButtonCentre(Spin, skUp);
      case THeldPart::AButton: return ClientCentre(Button);
      case THeldPart::AnEditorsButton: return ButtonCentre(ButtonEdit, 0);
      case THeldPart::TheGridsNavigator: return RectCentre(GridNavigatorRow()->GetButton(nbNext)->Bounds);
      case THeldPart::ANavigator: return RectCentre(Navigator->GetViewInfo()->GetButton(nbNext)->Bounds);
      case THeldPart::APageArrow: return RectCentre(PageArrowBounds());
      case THeldPart::TheGoButton: return RectCentre(ScrolledPages->GetPCPainter()->GetGoDialogButtonBounds());
      case THeldPart::APageButton: return RectCentre(ScrolledPages->GetVisibleTabs()->GetTab(1)->GetVisibleRect());
      case THeldPart::ACalendarArrow: return RectCentre(DateEdit->GetCalendar()->GetArrowRect(true));
      case THeldPart::ACalculatorButton: return RectCentre(CalcEdit->GetCalculator()->GetButton(cbNum7).Bounds);
      case THeldPart::APopupsCloseButton: return RectCentre(PopupEdit->GetPopupWindow()->GetViewInfo()->CloseButtonRect);
      case THeldPart::ARadioButton: return ClientCentre(RadioGroup->GetButton(1));
      case THeldPart::ALevelTab: return RectCentre(LevelTab()->GetBounds());
    }
    return {};
  }
  TControl* PartControl(THeldPart APart) {
    switch (APart) {
      case THeldPart::TheDownArrow:
      case THeldPart::TheTrack: return OtherBar();
      case THeldPart::ASpinButton: return Spin;
      case THeldPart::AButton: return Button;
      case THeldPart::AnEditorsButton: return ButtonEdit;
      case THeldPart::TheGridsNavigator: return Other->GetSite();
      case THeldPart::ANavigator: return Navigator;
      case THeldPart::APageArrow:
      case THeldPart::TheGoButton:
      case THeldPart::APageButton: return ScrolledPages;
      case THeldPart::ACalendarArrow: return DateEdit->GetCalendar();
      case THeldPart::ACalculatorButton: return CalcEdit->GetCalculator();
      case THeldPart::APopupsCloseButton: return PopupEdit->GetPopupWindow();
      case THeldPart::ARadioButton: return RadioGroup->GetButton(1);
      case THeldPart::ALevelTab: return TabbedGrid;
    }
    return nullptr;
  }
  // Whether the part looks pressed (a calendar's arrow, which looks the same either way: whether
  // it repeats).
  bool LooksPressed(THeldPart APart) {
    switch (APart) {
      case THeldPart::TheDownArrow:
      case THeldPart::TheTrack: return OtherBar()->GetPressedPart() != spNone;
      case THeldPart::ASpinButton: return Spin->GetViewInfo()->PressedButtonIndex >= 0;
      case THeldPart::AButton: return Button->GetDrawState() == qvbsPressed;
      case THeldPart::AnEditorsButton: return ButtonEdit->GetViewInfo()->PressedButtonIndex >= 0;
      case THeldPart::TheGridsNavigator: return GridNavigatorRow()->GetPressedButton() != nullptr;
      case THeldPart::ANavigator: return Navigator->GetViewInfo()->GetPressedButton() != nullptr;
      case THeldPart::APageArrow: return ScrolledPages->GetNavigatorButtonState(nbBottomRight) == nbsPressed;
      case THeldPart::TheGoButton: return ScrolledPages->GetNavigatorButtonState(nbGoDialog) == nbsPressed;
      case THeldPart::APageButton: return ScrolledPages->GetPressedTab() != -1;
      case THeldPart::ACalendarArrow: return DateEdit->GetCalendar()->IsArrowRepeating();
      case THeldPart::ACalculatorButton: return CalcEdit->GetCalculator()->GetButton(cbNum7).Pressed;
      case THeldPart::APopupsCloseButton: return PopupEdit->GetPopupWindow()->GetViewInfo()->CloseButtonState == qvbsPressed;
      case THeldPart::ARadioButton: return RadioGroup->GetButton(1)->GetButtonState() == rbsPressed;
      case THeldPart::ALevelTab: return LevelTab()->GetState() == gcsPressed;
    }
    return false;
  }
  // What a repeat or a click would change.
  std::string Steps() {
    TqvPopupCalendar* calendar = DateEdit->GetCalendar();
    return "top row " + std::to_string(Other->GetController()->GetTopRecordIndex()) + ", focused row " +
           std::to_string(Other->GetController()->GetFocusedRowIndex()) + ", spin value " +
           VarToStr(Spin->GetEditValue()) + ", first tab " + std::to_string(ScrolledPages->GetFirstVisibleTab()) +
           ", page " + std::to_string(ScrolledPages->GetTabIndex()) +
           (ScrolledPages->IsGoDialogOpen() ? ", go dialog open" : "") + ", month " +
           (calendar ? DateToStr(calendar->GetFirstDate()) : String("none")) + ", calculator " +
           FloatToStr(CalcEdit->GetCalculator()->GetDisplayValue()) +
           (PopupEdit->GetDroppedDown() ? ", popup open" : "") + ", radio item " +
           std::to_string(RadioGroup->GetItemIndex()) + ", tab " + TabbedGrid->GetActiveLevel()->GetCaption();
  }
  TqvCustomGridDetailsSiteTabViewInfo* LevelTab() {
    return TabbedGrid->GetViewInfo()->GetDetailsSite()->GetTabsViewInfo()->GetItem(0);
  }
  TqvNavigatorViewInfo* GridNavigatorRow() {
    TqvNavigatorViewInfo* row = static_cast<TqvCustomGridTableViewInfo*>(Other->GetViewInfo())->GetNavigatorViewInfo();
    if (row->IsDirty()) row->Update();
    return row;
  }
  TRect PageArrowBounds() {
    for (const TqvPCNavigatorButtonInfo& info :
         static_cast<TqvPCStandardPainter*>(ScrolledPages->GetPCPainter())->GetNavigatorButtonInfos())
      if (info.Button == nbBottomRight) return info.Bounds;
    ADD_FAILURE() << "no forward arrow";
    return {};
  }
  // A box shows while the button is held, as for an error the press raised: it cancels the mode
  // and takes the mouse, and the release with it.
  void ShowABox() {
    ShowAnErrorBox(FForm);
    Pump();
  }

  TqvNavigator* Navigator = nullptr;
  TqvPageControl* ScrolledPages = nullptr;
  TqvDateEdit* DateEdit = nullptr;
  TqvCalcEdit* CalcEdit = nullptr;
  TPanel* PopupPanel = nullptr;
  TqvPopupEdit* PopupEdit = nullptr;
  TqvRadioGroup* RadioGroup = nullptr;
  TqvGrid* TabbedGrid = nullptr;
  std::vector<String> Boxes;
};

// A held press whose mouse another window of the program takes (as a box takes it, and the
// release with it) repeats no more and comes up at once; the release, and the pointer coming
// back over the part afterwards, click nothing.
TEST_P(HeldPressLost, RepeatsNoMoreAndComesUp) {
  const THeldPart part = GetParam().Part;
  ShowPart(part);
  Down(PartControl(part), PartCentre(part));
  ASSERT_TRUE(LooksPressed(part));
  const std::string afterThePress = Steps();
  SetCapture(FForm->GetHandle());
  Pump();
  EXPECT_FALSE(LooksPressed(part));
  Headless::AdvanceClock(2000);
  Pump();
  EXPECT_EQ(Steps(), afterThePress) << "no repeat";
  EXPECT_FALSE(Spin->IsSpinning());
  Up();
  ReleaseCapture();
  MoveTo(PartControl(part), PartCentre(part));
  EXPECT_FALSE(LooksPressed(part));
  EXPECT_EQ(Steps(), afterThePress);
  EXPECT_EQ(Log, GetParam().Log);
}

// A box that shows while the button is held ends the press the same way; the pointer coming back
// over the part with the button still held, and the release there, click nothing.
TEST_P(HeldPressLost, ABoxEndsItAndTheReleaseOnThePartClicksNothing) {
  const THeldPart part = GetParam().Part;
  ShowPart(part);
  Down(PartControl(part), PartCentre(part));
  ASSERT_TRUE(LooksPressed(part));
  const std::string afterThePress = Steps();
  ShowABox();
  EXPECT_EQ(Boxes.size(), 1u);
  EXPECT_FALSE(LooksPressed(part));
  Headless::AdvanceClock(2000);
  Pump();
  EXPECT_EQ(Steps(), afterThePress) << "no repeat";
  MoveTo(PartControl(part), PartCentre(part));
  EXPECT_FALSE(LooksPressed(part));
  Up();
  Headless::AdvanceClock(2000);
  Pump();
  EXPECT_FALSE(LooksPressed(part));
  EXPECT_FALSE(Spin->IsSpinning());
  EXPECT_EQ(Steps(), afterThePress);
  EXPECT_EQ(Log, GetParam().Log);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeldPressLost,
    ::testing::Values(
        THeldPressCase{"the down arrow of a scroll bar", THeldPart::TheDownArrow, {}},
        THeldPressCase{"the track of a scroll bar", THeldPart::TheTrack, {}},
        THeldPressCase{"a spin button", THeldPart::ASpinButton, {"spin edit mouse down"}},
        THeldPressCase{"a button", THeldPart::AButton, {"button mouse down"}},
        THeldPressCase{"an editor's button", THeldPart::AnEditorsButton, {"button edit mouse down"}},
        THeldPressCase{"the grid's navigator", THeldPart::TheGridsNavigator, {"other grid mouse down"}},
        THeldPressCase{"a navigator", THeldPart::ANavigator, {"navigator mouse down"}},
        THeldPressCase{"a page control's arrow", THeldPart::APageArrow, {"scrolled pages mouse down"}},
        THeldPressCase{"a page control's go button", THeldPart::TheGoButton, {"scrolled pages mouse down"}},
        THeldPressCase{"a page control's button", THeldPart::APageButton, {"scrolled pages mouse down"}},
        THeldPressCase{"a date edit's calendar arrow", THeldPart::ACalendarArrow, {}},
        THeldPressCase{"a calc edit's calculator button", THeldPart::ACalculatorButton, {}},
        THeldPressCase{"a popup's close button", THeldPart::APopupsCloseButton, {}},
        THeldPressCase{"a radio group's button", THeldPart::ARadioButton, {}},
        THeldPressCase{"a grid's level tab", THeldPart::ALevelTab, {"tabbed grid mouse down"}}),
    TCaseNameFromDescription());

}  // namespace
