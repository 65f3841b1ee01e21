// Menus: shortcut texts, the item tree and its window-system menu, the menu bar driven by keys
// and the mouse, shortcuts from anywhere in the form, pop-up menus on right click and the menu
// key, and items drawn here.
#include <vector>

#include "ControlsTestSupport.h"
#include "platform/forms/ImgList.h"
#include "platform/forms/Menus.h"

namespace {

// ------------------------------------------------------------------ shortcuts and captions

struct TShortCutCase {
  Word Key;
  TShiftState Shift;
  const char* Text;
};

TEST(MenusShortCut, TextAndKeysRoundTrip) {
  const TShortCutCase cases[] = {
      {'S', ssCtrl, "Ctrl+S"},           {VK_F5, 0, "F5"},
      {VK_DELETE, ssShift, "Shift+Del"}, {VK_BACK, ssAlt, "Alt+BkSp"},
      {'1', ssCtrl | ssShift, "Shift+Ctrl+1"}, {VK_RETURN, ssCtrl, "Ctrl+Enter"},
      {VK_F12, ssCtrl | ssAlt, "Ctrl+Alt+F12"}, {VK_NUMPAD3, 0, "Num 3"},
  };
  // Each case must give the same shortcut from text as from ShortCut, and ShortCutToKey must split
  // it back into the same key and shift.
  for (const TShortCutCase& c : cases) {
    TShortCut sc = ShortCut(c.Key, c.Shift);
    EXPECT_EQ(ShortCutToText(sc), c.Text);
    EXPECT_EQ(TextToShortCut(c.Text), sc) << c.Text;
    Word key = 0;
    TShiftState shift = 0;
    ShortCutToKey(sc, key, shift);
    EXPECT_EQ(key, c.Key);
    EXPECT_EQ(shift, c.Shift);
  }
  // Pins the exact number, so stored shortcuts keep their meaning.
  EXPECT_EQ(ShortCut(VK_RETURN, ssCtrl), 16397) << "the encoding programs store";
  // The result is the modifier flags ORed with the key's upper-case letter.
  EXPECT_EQ(TextToShortCut("ctrl+shift+s"), scCtrl | scShift | 'S') << "names are read without case";
}

TEST(MenusShortCut, UnknownTextAndKeysGiveNothing) {
  EXPECT_EQ(TextToShortCut(""), 0);
  EXPECT_EQ(TextToShortCut("Ctrl+"), 0);
  EXPECT_EQ(TextToShortCut("Ctrl+Banana"), 0);
  EXPECT_EQ(ShortCutToText(0), "");
  EXPECT_EQ(ShortCutToText(scCtrl | 0xFF), "") << "a key without a name";
  // Keys above one byte give 0 rather than a truncated key.
  EXPECT_EQ(ShortCut(0x1234, ssCtrl), 0) << "keys above one byte are no shortcut";
}

TEST(MenusShortCut, HotkeysHonourDoubledAmpersands) {
  EXPECT_EQ(GetHotkey("&File"), 'F');
  EXPECT_EQ(GetHotkey("Save &as"), 'A');
  // A doubled ampersand is a literal "&" and is skipped. The letter after a single "&" is the
  // hotkey, returned in upper case ('a' gives 'A'). A trailing "&" marks nothing.
  EXPECT_EQ(GetHotkey("Fish && &Chips"), 'C');
  EXPECT_EQ(GetHotkey("Fish && Chips"), 0);
  EXPECT_EQ(GetHotkey("Trailing&"), 0);
  EXPECT_EQ(StripHotkey("Fish && &Chips"), "Fish & Chips");
  // IsAccel ignores case for the marked letter and is false for an unmarked one, such as the F
  // here.
  EXPECT_TRUE(IsAccel('c', "Fish && &Chips"));
  EXPECT_FALSE(IsAccel('F', "Fish && &Chips"));
  EXPECT_FALSE(IsAccel('X', "No marks"));
}

// ------------------------------------------------------------------ fixture

class MenusTest : public TFormsTest {
 protected:
  void TearDown() override {
    // Frees the ownerless components that Keep collected, before the base teardown runs.
    for (TComponent* c : Owned) Free(c);
    Owned.clear();
    TFormsTest::TearDown();
  }

  template <class T>
  T* Keep(T* c) {
    Owned.push_back(c);
    return c;
  }

  TMenuItem* Item(const char* caption, std::vector<String>* log = nullptr, TShortCut sc = 0) {
    TMenuItem* item = NewItem(caption, sc, false, true, nullptr);
    // The log gets the caption with its hotkey marks stripped. The lambda keeps the caption
    // pointer, so callers pass string literals.
    if (log) item->OnClick = [log, caption](TObject*) { log->push_back(StripHotkey(caption)); };
    return item;
  }

  // A form with a focused control and a File/Edit bar.
  TForm* FormWithBar(std::vector<String>& log) {
    TForm* form = NewForm(400, 200, 100, 100);
    Probe = Add<TProbeControl>(form, "probe", Rect(10, 10, 100, 60));
    // Records only letter keys that reach the control, so a test can see whether a shortcut key
    // was taken before it got there.
    Probe->OnKeyDown = [this](TObject*, Word& key, TShiftState) {
      if (key >= 'A' && key <= 'Z') ProbeKeys.push_back(key);
    };
    // File holds New (Ctrl+N), Open, a separator and Exit at positions 0..3; Edit holds Copy
    // (Ctrl+C) and Paste.
    File = NewSubMenu("&File", 0, "", {Item("&New", &log, ShortCut('N', ssCtrl)), Item("&Open", &log), NewLine(),
                                        Item("E&xit", &log)});
    Edit = NewSubMenu("&Edit", 0, "", {Item("&Copy", &log, ShortCut('C', ssCtrl)), Item("&Paste", &log)});
    Bar = NewMenu(form, "", {File, Edit});
    form->SetMenu(Bar);
    form->Show();
    // The probe has the focus, so keys start at a control and not at the form.
    Probe->SetFocus();
    Pump();
    return form;
  }

  std::vector<TComponent*> Owned;
  TProbeControl* Probe = nullptr;
  std::vector<Word> ProbeKeys;  // letter keys only
  TMainMenu* Bar = nullptr;
  TMenuItem* File = nullptr;
  TMenuItem* Edit = nullptr;
};

// ------------------------------------------------------------------ the item tree

TEST_F(MenusTest, TreeRefusesBadInsertsAndFreesSubItems) {
  auto* menu = Keep(New<TPopupMenu>(nullptr));
  TMenuItem* a = Item("A");
  TMenuItem* sub = NewSubMenu("Sub", 0, "", {Item("B")});
  menu->GetItems()->Add(a);
  menu->GetItems()->Add(sub);
  // a already has the root as its parent, so a second Add throws.
  EXPECT_THROW(menu->GetItems()->Add(a), EMenuError) << "an item has one parent";
  EXPECT_THROW(sub->Add(sub), EMenuError);
  // B lies under Sub, which lies under the root, so adding the root to B would make a cycle.
  EXPECT_THROW(sub->GetItem(0)->Add(menu->GetItems()), EMenuError) << "no cycles through the root";
  TMenuItem* stray = Item("C");
  // Position 5 is past the two items. The item is not taken, so the test frees it itself.
  EXPECT_THROW(menu->GetItems()->Insert(5, stray), EMenuError);
  Free(stray);
  EXPECT_THROW(menu->GetItems()->GetItem(2), EMenuError);
  // B is Sub's child, not the root's, so the root cannot remove it.
  EXPECT_THROW(menu->GetItems()->Remove(sub->GetItem(0)), EMenuError);
  // Find matches captions without regard to case.
  EXPECT_EQ(menu->GetItems()->Find("a"), a);
  EXPECT_EQ(sub->GetParentMenu(), menu);
  sub->GetItem(0)->SetMenuIndex(0);
  // Moving a to index 1 puts Sub first, so Delete(0) removes Sub.
  a->SetMenuIndex(1);
  EXPECT_EQ(a->GetMenuIndex(), 1);
  menu->GetItems()->Delete(0);  // frees Sub and B
  EXPECT_EQ(menu->GetItems()->GetCount(), 1);
}

TEST_F(MenusTest, ItemsOwnedByAFormGoWithItInEitherOrder) {
  for (bool itemsFirst : {true, false}) {
    TForm* form = NewForm();
    // Each pass creates the items in a different order relative to the menu, and all parts are
    // owned by the form.
    TMenuItem* early = itemsFirst ? New<TMenuItem>(form) : nullptr;
    auto* menu = New<TPopupMenu>(form);
    TMenuItem* late = New<TMenuItem>(form);
    if (early) menu->GetItems()->Add(early);
    menu->GetItems()->Add(late);
    auto* child = New<TMenuItem>(form);
    late->Add(child);
    // Creates the window-system menu, so freeing the form also has to release it.
    menu->GetHandle();
    std::vector<TAliveToken> parts = {menu->AliveToken(), late->AliveToken(), child->AliveToken()};
    if (early) parts.push_back(early->AliveToken());
    Free(form);
    for (const TAliveToken& part : parts) EXPECT_FALSE(part.Alive()) << "items first: " << itemsFirst;
  }
}

TEST_F(MenusTest, WindowSystemMenuFollowsTheItems) {
  auto* menu = Keep(New<TPopupMenu>(nullptr));
  TMenuItem* save = Item("&Save", nullptr, ShortCut('S', ssCtrl));
  TMenuItem* hidden = Item("Hidden");
  TMenuItem* sub = NewSubMenu("&More", 0, "", {Item("One")});
  for (TMenuItem* i : {save, NewLine(), hidden, sub}) menu->GetItems()->Add(i);
  hidden->SetVisible(false);
  HMENU h = menu->GetHandle();
  // With the hidden item left out, Save is at 0, the separator at 1 and More at 2.
  ASSERT_EQ(GetMenuItemCount(h), 3) << "invisible items are left out";
  char text[64];
  GetMenuString(h, 0, text, sizeof text, MF_BYPOSITION);
  // The item text is the caption, a tab, then the shortcut text.
  EXPECT_STREQ(text, "&Save\tCtrl+S");
  EXPECT_TRUE(GetMenuState(h, 1, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_EQ(GetSubMenu(h, 2), sub->GetHandle());

  save->SetEnabled(false);
  save->SetChecked(true);
  save->SetDefault(true);
  // The same handle h shows the new states; it did not have to be fetched again.
  UINT state = GetMenuState(h, 0, MF_BYPOSITION);
  EXPECT_TRUE(state & MF_GRAYED);
  EXPECT_TRUE(state & MF_CHECKED);
  EXPECT_TRUE(state & MF_DEFAULT);
  hidden->SetVisible(true);
  // With the hidden item shown, More moves to position 3.
  EXPECT_EQ(GetMenuItemCount(h), 4);
  sub->Clear();
  EXPECT_EQ(GetSubMenu(h, 3), nullptr) << "an item without sub-items opens nothing";
}

TEST_F(MenusTest, RadioItemsOfAGroupCheckOneAtATime) {
  auto* menu = Keep(New<TPopupMenu>(nullptr));
  std::vector<TMenuItem*> items;
  for (int i = 0; i < 4; ++i) {
    TMenuItem* item = Item("R");
    item->SetRadioItem(true);
    // Items 0..2 form group 1 and item 3 is alone in group 2.
    item->SetGroupIndex(i < 3 ? 1 : 2);
    menu->GetItems()->Add(item);
    items.push_back(item);
  }
  items[0]->SetChecked(true);
  items[3]->SetChecked(true);
  items[1]->SetChecked(true);
  EXPECT_FALSE(items[0]->GetChecked());
  EXPECT_TRUE(items[1]->GetChecked());
  EXPECT_TRUE(items[3]->GetChecked()) << "another group keeps its check";
  items[2]->SetAutoCheck(true);
  // With AutoCheck on, a click checks item 2 and unchecks item 1 of its group.
  items[2]->Click();
  EXPECT_TRUE(items[2]->GetChecked());
  EXPECT_FALSE(items[1]->GetChecked());
  EXPECT_TRUE(GetMenuState(menu->GetHandle(), 2, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_FALSE(GetMenuState(menu->GetHandle(), 1, MF_BYPOSITION) & MF_CHECKED);
}

// ------------------------------------------------------------------ the menu bar

struct TBarKeysCase {
  const char* Name;
  BYTE OpenKey;
  unsigned OpenShift;
  std::vector<BYTE> Keys;  // pressed one at a time while the menu runs
  const char* Chosen;
};

TEST_F(MenusTest, BarIsDrivenByTheKeyboard) {
  // Alt+F opens File and Down moves from New to Open. F10 selects the bar, Right moves to Edit,
  // Down opens it, and 'P' picks Paste. Alt alone selects the bar and Down opens File on New. Up
  // from New wraps past the separator to Exit.
  const TBarKeysCase cases[] = {
      {"Alt+letter, arrow, Enter", 'F', ksAlt, {VK_DOWN, VK_RETURN}, "Open"},
      {"F10, right, down, mnemonic", VK_F10, ksNone, {VK_RIGHT, VK_DOWN, 'P'}, "Paste"},
      {"Alt alone, down opens, Enter", VK_MENU, ksNone, {VK_DOWN, VK_RETURN}, "New"},
      {"Alt+letter, Up wraps to the last item", 'F', ksAlt, {VK_UP, VK_RETURN}, "Exit"},
  };
  std::vector<String> log;
  TForm* form = FormWithBar(log);
  EXPECT_EQ(GetMenu(form->GetHandle()), Bar->GetHandle());
  EXPECT_GT(GetMenuBarHeight(form->GetHandle()), 0);
  for (const TBarKeysCase& c : cases) {
    log.clear();
    std::vector<TInputStep> steps;
    for (BYTE key : c.Keys) steps.push_back([key] { Headless::PressKey(key); });
    // The steps are queued before the opening key is pressed, so they are run one at a time while
    // the menu runs.
    RunWhenIdle(std::move(steps));
    Headless::PressKey(c.OpenKey, c.OpenShift);
    Pump();
    EXPECT_EQ(log, std::vector<String>{c.Chosen}) << c.Name;
  }
}

TEST_F(MenusTest, SelectedItemsShowTheirLongHintInTheApplication) {
  std::vector<String> log;
  FormWithBar(log);
  File->GetItem(1)->SetHint("Open|Opens a channel list");
  String during;
  // Down selects Open and its hint is read while the menu is open; then two Escapes close the
  // drop-down and leave the bar.
  RunWhenIdle({[] { Headless::PressKey(VK_DOWN); }, [&] {
                 during = Application->GetHint();
                 Headless::PressKey(VK_ESCAPE);
               },
               [] { Headless::PressKey(VK_ESCAPE); }});
  Headless::PressKey('F', ksAlt);
  Pump();
  EXPECT_EQ(during, "Opens a channel list");
  // Only the text after "|" shows while the item is selected.
  EXPECT_EQ(Application->GetHint(), "") << "closing the menu clears the hint";
}

TEST_F(MenusTest, EscapeLeavesTheBarWithoutACommand) {
  std::vector<String> log;
  FormWithBar(log);
  RunWhenIdle({[] { Headless::PressKey(VK_ESCAPE); }, [] { Headless::PressKey(VK_ESCAPE); }});
  Headless::PressKey('F', ksAlt);
  Pump();
  EXPECT_TRUE(log.empty());
  // No menu is left running after the two Escapes.
  EXPECT_EQ(GetMenuOwner(), nullptr);
}

TEST_F(MenusTest, BarWorksWithTheMouseAndSubMenuParentsHearTheirOpening) {
  std::vector<String> log;
  TForm* form = FormWithBar(log);
  File->OnClick = [&](TObject*) { log.push_back("File opens"); };
  RECT bar;
  // Item 0 of the bar is File.
  ASSERT_TRUE(GetMenuItemRect(form->GetHandle(), Bar->GetHandle(), 0, &bar));
  RunWhenIdle({[&] {
         RECT r;
         // Position 3 of File is Exit, since the separator takes position 2. File's own OnClick
         // fires when it opens, before Exit's.
         ASSERT_TRUE(GetMenuItemRect(nullptr, File->GetHandle(), 3, &r));
         Headless::Click((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
       }});
  Headless::Click((bar.Left + bar.Right) / 2, (bar.Top + bar.Bottom) / 2);
  Pump();
  EXPECT_EQ(log, (std::vector<String>{"File opens", "Exit"}));
}

// ------------------------------------------------------------------ shortcuts

TEST_F(MenusTest, ShortCutsReachTheirItemsFromAFocusedControl) {
  std::vector<String> log;
  FormWithBar(log);
  Headless::PressKey('N', ksCtrl);
  Pump();
  EXPECT_EQ(log, std::vector<String>{"New"});
  EXPECT_TRUE(ProbeKeys.empty()) << "a key taken by a menu does not reach the control";

  // With Copy disabled, Ctrl+C is not taken and reaches the probe as 'C'.
  Edit->GetItem(0)->SetEnabled(false);
  Headless::PressKey('C', ksCtrl);
  Pump();
  EXPECT_EQ(log.size(), 1u) << "a disabled item's shortcut does nothing";
  EXPECT_EQ(ProbeKeys, std::vector<Word>{'C'}) << "and the key goes on to the control";

  Edit->GetItem(0)->SetEnabled(true);
  // Copy is enabled again, but its parent Edit is hidden.
  Edit->SetVisible(false);
  Headless::PressKey('C', ksCtrl);
  Pump();
  EXPECT_EQ(log.size(), 1u) << "items under a hidden parent are out of reach";
}

TEST_F(MenusTest, ShortCutsGoToTheFormHandlerFirstAndThenToTheMainForm) {
  std::vector<String> log;
  TForm* main = FormWithBar(log);
  Application->SetMainForm(main);
  bool formSaw = false;
  main->OnShortCut = [&](TMessage& M, bool& handled) {
    formSaw = true;
    // The handler takes Ctrl+Q only, so no menu or control sees it.
    handled = ShortCutFromMessage(M) == ShortCut('Q', ssCtrl);
  };
  Headless::PressKey('Q', ksCtrl);
  Pump();
  EXPECT_TRUE(formSaw);
  EXPECT_TRUE(ProbeKeys.empty()) << "the handler took the key";

  TForm* other = NewForm(200, 100, 500, 500);
  auto* otherProbe = Add<TProbeControl>(other, "other", Rect(0, 0, 50, 50));
  other->Show();
  otherProbe->SetFocus();
  Pump();
  // The focus is in a form without a menu, and Ctrl+N still reaches New on the main form's bar.
  Headless::PressKey('N', ksCtrl);
  Pump();
  EXPECT_EQ(log, std::vector<String>{"New"}) << "the main form's menu answers for a form without one";
  // Resets the main form so later tests do not inherit it.
  Application->SetMainForm(nullptr);
}

// ------------------------------------------------------------------ pop-up menus

class PopupMenusTest : public MenusTest {
 protected:
  void SetUp() override {
    MenusTest::SetUp();
    Form = NewForm(300, 200, 100, 100);
    Target = Add<TProbeControl>(Form, "target", Rect(20, 20, 120, 80));
    Popup = New<TPopupMenu>(Form);
    // Cut is item 0 and Copy, with Ctrl+P, is item 1; OnPopup logs "popup" before any item.
    Popup->GetItems()->Add(Item("&Cut", &Log));
    Popup->GetItems()->Add(Item("Co&py", &Log, ShortCut('P', ssCtrl)));
    Popup->OnPopup = [this](TObject*) { Log.push_back("popup"); };
    Target->SetPopupMenu(Popup);
    Form->Show();
    Target->SetFocus();
    Pump();
  }

  TForm* Form = nullptr;
  TProbeControl* Target = nullptr;
  TPopupMenu* Popup = nullptr;
  std::vector<String> Log;
};

TEST_F(PopupMenusTest, RightClickShowsTheMenuAtTheMouse) {
  TPoint at = Target->ClientToScreen({30, 25});
  // The first Down selects Cut, the second Copy, and Enter chooses it.
  RunWhenIdle({[] { Headless::PressKey(VK_DOWN); }, [] { Headless::PressKey(VK_DOWN); }, [] { Headless::PressKey(VK_RETURN); }});
  Headless::Click(at.X, at.Y, 1);
  Pump();
  EXPECT_EQ(Log, (std::vector<String>{"popup", "Copy"}));
  EXPECT_EQ(Popup->GetPopupComponent(), Target);
  // The popup point is the click's screen point.
  EXPECT_EQ(Popup->GetPopupPoint(), at);
  EXPECT_TRUE(Target->Focused()) << "the focus comes back to the control";
  EXPECT_TRUE(Form->GetActive());
}

TEST_F(PopupMenusTest, MenuKeyShowsTheMenuAndEscapeCancels) {
  bool closed = false;
  Popup->OnClose = [&](TObject*) { closed = true; };
  RunWhenIdle({[] { Headless::PressKey(VK_ESCAPE); }});
  Headless::PressKey(VK_APPS);
  Pump();
  EXPECT_EQ(Log, std::vector<String>{"popup"});
  EXPECT_TRUE(closed);
  // Opened from the keyboard, the menu's point is the control's client origin on the screen.
  EXPECT_EQ(Popup->GetPopupPoint(), Target->ClientToScreen({0, 0})) << "the keyboard opens it at the control";
}

TEST_F(PopupMenusTest, HandledContextPopupOrNoAutoPopupShowsNothing) {
  TPoint at = Target->ClientToScreen({10, 10});
  // With AutoPopup off nothing opens; with it on, the handler marks the context popup handled. In
  // both cases OnPopup never fires, so the log stays empty.
  Popup->SetAutoPopup(false);
  Headless::Click(at.X, at.Y, 1);
  Pump();
  Popup->SetAutoPopup(true);
  Target->OnContextPopup = [](TObject*, TPoint, bool& handled) { handled = true; };
  Headless::Click(at.X, at.Y, 1);
  Pump();
  EXPECT_TRUE(Log.empty());
}

TEST_F(PopupMenusTest, ShortCutsOfTheControlsPopupMenuWork) {
  // The control's pop-up menu takes Ctrl+P without being shown.
  Headless::PressKey('P', ksCtrl);
  Pump();
  EXPECT_EQ(Log, std::vector<String>{"Copy"});
}

TEST_F(PopupMenusTest, FreeingTheMenuClearsTheControlsReferenceAndAClickMayFreeTheMenu) {
  // Choosing Cut frees the menu from inside its own click, and FreeAndNil sets the member to null.
  Popup->GetItems()->GetItem(0)->OnClick = [this](TObject*) { FreeAndNil(Popup); };
  RunWhenIdle({[] { Headless::PressKey(VK_DOWN); }, [] { Headless::PressKey(VK_RETURN); }});
  Popup->Popup(200, 200);
  EXPECT_EQ(Popup, nullptr);
  // Freeing the menu also cleared the control's reference to it.
  EXPECT_EQ(Target->GetPopupMenu(), nullptr);
}

// ------------------------------------------------------------------ items drawn here

TEST_F(PopupMenusTest, ItemsWithImagesAreMeasuredAndDrawnByTheMenu) {
  auto* images = New<TImageList>(Form);
  TBitmap glyph;
  glyph.SetSize(16, 16);
  images->Add(&glyph, nullptr);
  Popup->SetImages(images);
  TMenuItem* cut = Popup->GetItems()->GetItem(0);
  // Giving the item an image makes it owner-drawn in the window-system menu.
  cut->SetImageIndex(0);
  EXPECT_TRUE(GetMenuState(Popup->GetHandle(), 0, MF_BYPOSITION) & MF_OWNERDRAW);
  int measured = 0;
  std::vector<TOwnerDrawState> drawn;
  cut->OnMeasureItem = [&](TObject*, TCanvas*, Integer& w, Integer& h) {
    ++measured;
    EXPECT_GT(w, 16);
    // The width handed in already counts the 16-pixel image; the height set here is what the draw
    // handler gets.
    h = 30;
  };
  cut->OnAdvancedDrawItem = [&](TObject*, TCanvas* canvas, TRect r, TOwnerDrawState state) {
    EXPECT_EQ(r.Height(), 30);
    canvas->GetBrush()->SetColor(clRed);
    canvas->FillRect(r);
    drawn.push_back(state);
  };
  // Down selects Cut after it was first drawn unselected, so the last drawing shows it selected.
  RunWhenIdle({[] { Headless::PressKey(VK_DOWN); }, [] { Headless::PressKey(VK_ESCAPE); }});
  Popup->Popup(150, 150);
  EXPECT_GE(measured, 1);
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.front() & odSelected, 0u);
  EXPECT_NE(drawn.back() & odSelected, 0u) << "the selected item is drawn again as selected";
  cut->OnMeasureItem = nullptr;
  cut->OnAdvancedDrawItem = nullptr;
  // Freeing the image list clears the menu's reference, and with no images and no handlers the
  // item is no longer owner-drawn.
  Free(images);
  EXPECT_EQ(Popup->GetImages(), nullptr);
  EXPECT_FALSE(GetMenuState(Popup->GetHandle(), 0, MF_BYPOSITION) & MF_OWNERDRAW);
}

}  // namespace
