// The open and save dialogs: filters and masks, choosing, cancelling and refusing names through
// injected keys, overwrite prompts, the types' drop-down, folder navigation, and headless answers.
#include "DialogsTestSupport.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/StringList.h"
#include "support/CaseNames.h"
#include "support/WindowParts.h"

namespace {

// Name and mask alternate between bars, giving two entries: images with *.img, and all files with
// *.*.
const char* const kImageFilter = "DB Data File(*.IMG)|*.img|All File(*.*)|*.*";

TEST(DialogsFileFilter, EntriesMasksAndPaths) {
  std::vector<TFileFilter> f = ParseFileFilter(kImageFilter);
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].Name, "DB Data File(*.IMG)");
  EXPECT_EQ(f[0].Masks, "*.img");
  EXPECT_EQ(f[1].Masks, "*.*");
  // "Dangling" has no mask after it, so only the Pictures entry is kept.
  EXPECT_EQ(ParseFileFilter("Pictures|*.bmp;*.jpg|Dangling").size(), 1u) << "a name without masks is dropped";
  EXPECT_TRUE(ParseFileFilter("").empty());
  std::vector<TFileFilter> pictures = ParseFileFilter(GraphicFilter(nullptr));
  ASSERT_FALSE(pictures.empty()) << "the picture editor's filter";
  EXPECT_TRUE(MatchesFileMasks("logo.BMP", pictures[0].Masks)) << pictures[0].Masks;

  struct TMaskCase {
    const char* Name;
    const char* Masks;
    bool Match;
  } masks[] = {
      {"chan.IMG", "*.img", true},
      {"chan.img.bak", "*.img", false},
      {"a.jpg", "*.bmp;*.jpg", true},
      {"README", "*.*", true},
      {"a.txt", "", true},
      {"ab.flt", "a?.flt", true},
      {"abc.flt", "a?.flt", false},
      {"x.jpeg", "*.jpg", false},
      {"x.jpeg", " *.bmp ; *.jpeg ", true},
  };
  for (const TMaskCase& c : masks) EXPECT_EQ(MatchesFileMasks(c.Name, c.Masks), c.Match) << c.Name << " " << c.Masks;

  // A relative path is joined to the base folder, and "." and ".." are resolved.
  EXPECT_EQ(ExpandDialogPath("a/../b/./c.img", "/data"), "/data/b/c.img");
  // An absolute path ignores the base and loses its trailing slash.
  EXPECT_EQ(ExpandDialogPath("/x/y/", "/ignored"), "/x/y");
  // Going up past the root stops at "/".
  EXPECT_EQ(ExpandDialogPath("../../..", "/a"), "/");
  // "./" and "" both resolve to the same default folder.
  EXPECT_EQ(ExpandDialogPath("./"), ExpandDialogPath(""));
}

class DialogsFileTest : public TDialogsTest {
 protected:
  void SetUp() override {
    TDialogsTest::SetUp();
    // The box answer is read from BoxAnswer on each call, so a test can change it while the dialog
    // is still open.
    Application->SetMessageBoxFunc([this](const String& text, const String&, UINT) {
      Boxes.push_back(text);
      return BoxAnswer;
    });
    // The scratch folder holds one image, one text file and a subfolder with its own image. With
    // filter 1 (*.img) the top level lists "sub/" and "chan.img".
    Files.File("chan.img");
    Files.File("notes.txt");
    Files.File("sub/inner.img");
    Open = New<TOpenDialog>(nullptr);
    Open->SetFilter(kImageFilter);
    Open->SetInitialDir(Files.Path);
  }
  void TearDown() override {
    SetDialogExecuteHandler(&TOpenDialog::StaticClass(), nullptr);
    unsetenv("QJ_FILEDIALOG_ANSWERS");
    Free(Open);
    TDialogsTest::TearDown();
  }
  // Folders are listed with a trailing "/".
  std::vector<String> Listed(TCustomForm* dialog) {
    TStrings* items = Find<TListBox>(dialog, "FileList")->GetItems();
    std::vector<String> names;
    for (Integer i = 0; i < items->GetCount(); ++i) names.push_back(items->Get(i));
    return names;
  }
  // The types' drop-down and the list it drops.
  TWinControl* Types(TCustomForm* dialog) { return Find<TWinControl>(dialog, "TypeList"); }
  // Looks for the popup menu among the drop-down's components. If none is found, the test fails
  // and this returns nullptr.
  TPopupMenu* TypeList(TCustomForm* dialog) {
    TWinControl* types = Types(dialog);
    for (Integer i = 0; types && i < types->GetComponentCount(); ++i)
      if (auto* menu = dynamic_cast<TPopupMenu*>(types->GetComponent(i))) return menu;
    ADD_FAILURE() << "the types drop no list";
    return nullptr;
  }
  void ClickOnDroppedType(TCustomForm* dialog, UINT index) {
    RECT item{};
    // GetMenuItemRect gives the item's rectangle in screen coordinates. Its centre is clicked.
    // index counts from 0.
    ASSERT_TRUE(GetMenuItemRect(nullptr, TypeList(dialog)->GetHandle(), index, &item));
    Headless::Click((item.Left + item.Right) / 2, (item.Top + item.Bottom) / 2);
  }
  // The dropped list's items as "caption" with a "*" before the checked one.
  std::vector<String> DroppedTypes(TCustomForm* dialog) {
    std::vector<String> items;
    TMenuItem* list = TypeList(dialog)->GetItems();
    for (Integer i = 0; i < list->GetCount(); ++i)
      items.push_back((list->GetItem(i)->GetChecked() ? "*" : "") + list->GetItem(i)->GetCaption());
    return items;
  }

  TScratchFolder Files;
  TOpenDialog* Open = nullptr;
  Integer BoxAnswer = IDOK;
};

// The script runs inside Execute, so setting DefaultExt after Script still takes effect. The typed
// "chan" becomes "chan.img" in the scratch folder.
TEST_F(DialogsFileTest, TypingANameAndEnterChoosesIt) {
  std::vector<String> listed;
  String caption;
  Script({[&](TCustomForm* d) {
            listed = Listed(d);
            caption = d->GetCaption();
          },
          Type("chan"), Keys(VK_RETURN)});
  Open->SetDefaultExt("img");
  ASSERT_TRUE(Open->Execute());
  EXPECT_EQ(Open->GetFileName(), Files.Path + "/chan.img") << "absolute, with the default extension";
  EXPECT_EQ(Open->GetFiles()->GetCount(), 1);
  EXPECT_EQ(Open->GetFilterIndex(), 1);
  // inner.img is not listed because it lies in "sub", and notes.txt is not listed because filter 1
  // keeps only *.img.
  EXPECT_EQ(listed, (std::vector<String>{"sub/", "chan.img"})) << "folders first, then files of the filter";
  EXPECT_EQ(caption, "Open");
}

TEST_F(DialogsFileTest, EscapeCancelsAndKeepsTheFileName) {
  Open->SetFileName("old.img");
  Script({Type("chan.img"), Keys(VK_ESCAPE)});
  EXPECT_FALSE(Open->Execute());
  EXPECT_EQ(Open->GetFileName(), "old.img");
}

TEST_F(DialogsFileTest, AMissingFileIsRefusedWhenItMustExist) {
  Open->SetOptions(Open->GetOptions() | ofFileMustExist);
  bool stillOpen = false;
  // Enter on a missing name shows one box and leaves the dialog visible. Ctrl+A then replaces the
  // typed name with one that exists.
  Script({Type("missing.img"), Keys(VK_RETURN), [&](TCustomForm* d) { stillOpen = d->GetVisible(); },
          Act([](TCustomForm*) {
            Headless::PressKey('A', ksCtrl);
            Headless::TypeText("chan.img");
            Headless::PressKey(VK_RETURN);
          })});
  ASSERT_TRUE(Open->Execute());
  EXPECT_TRUE(stillOpen);
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_NE(Boxes[0].find("missing.img\nFile not found."), String::npos) << Boxes[0];
  EXPECT_EQ(Open->GetFileName(), Files.Path + "/chan.img");
}

TEST_F(DialogsFileTest, TheReadOnlyBoxShowsUnlessHiddenAndSetsTheOption) {
  bool shownByDefault = true;
  Script(
      {[&](TCustomForm* d) { shownByDefault = Find<TCheckBox>(d, "ReadOnlyCheck")->GetVisible(); }, Keys(VK_ESCAPE)});
  // With the dialog's default options the read-only box is hidden.
  Open->Execute();
  EXPECT_FALSE(shownByDefault);

  // With the options reduced to ofFileMustExist the box shows. Space ticks it, and accepting adds
  // ofReadOnly.
  Open->SetOptions(ofFileMustExist);
  Script({[](TCustomForm* d) { Find<TCheckBox>(d, "ReadOnlyCheck")->SetFocus(); }, Keys(VK_SPACE),
          [](TCustomForm* d) { Find<TEdit>(d, "FileNameEdit")->SetFocus(); }, Type("chan.img"), Keys(VK_RETURN)});
  ASSERT_TRUE(Open->Execute());
  EXPECT_EQ(Open->GetOptions(), ofFileMustExist | ofReadOnly);
}

TEST_F(DialogsFileTest, SeveralFilesAreChosenWhenTheListAllowsIt) {
  Files.File("b.img");
  Open->SetOptions(ofAllowMultiSelect | ofFileMustExist);
  // The list reads "sub/", "b.img", "chan.img". Home selects the folder, Down moves to b.img, and
  // Shift+Down extends the selection to chan.img.
  Script({[](TCustomForm* d) { Find<TListBox>(d, "FileList")->SetFocus(); }, Keys(VK_HOME), Keys(VK_DOWN),
          Keys(VK_DOWN, ksShift), Keys(VK_RETURN)});
  ASSERT_TRUE(Open->Execute());
  ASSERT_EQ(Open->GetFiles()->GetCount(), 2);
  EXPECT_EQ(Open->GetFiles()->Get(0), Files.Path + "/b.img");
  EXPECT_EQ(Open->GetFiles()->Get(1), Files.Path + "/chan.img");
  // The file name is the first of the chosen files.
  EXPECT_EQ(Open->GetFileName(), Files.Path + "/b.img");

  Open->SetOptions(ofFileMustExist);
  // gone.img does not exist, so the whole call is refused and Files keeps the two names from
  // before.
  EXPECT_FALSE(Open->AcceptFileNames({"b.img", "gone.img"}, Files.Path)) << "one refused name refuses all";
  EXPECT_EQ(Open->GetFiles()->GetCount(), 2) << "the previous choice stays";
}

TEST_F(DialogsFileTest, SavingOverAFileAsksFirst) {
  auto* save = New<TSaveDialog>(nullptr);
  save->SetFilter(kImageFilter);
  save->SetInitialDir(Files.Path);
  save->SetOptions(ofOverwritePrompt | ofHideReadOnly);
  // The first Enter is answered No, which keeps the dialog open. The next step switches to Yes and
  // presses Enter again, so the same Execute shows two boxes.
  BoxAnswer = IDNO;
  Script({Type("chan.img"), Keys(VK_RETURN), Act([&](TCustomForm* d) {
            EXPECT_EQ(d->GetCaption(), "Save As");
            BoxAnswer = IDYES;
            Headless::PressKey(VK_RETURN);
          })});
  EXPECT_TRUE(save->Execute());
  EXPECT_EQ(Boxes.size(), 2u) << "No kept the dialog open, Yes accepted";
  EXPECT_EQ(save->GetFileName(), Files.Path + "/chan.img");

  Boxes.clear();
  // new.img does not exist in the folder, so no overwrite box is shown.
  Script({Type("new.img"), Keys(VK_RETURN)});
  EXPECT_TRUE(save->Execute());
  EXPECT_TRUE(Boxes.empty()) << "no prompt for a new file";
  Free(save);
}

TEST_F(DialogsFileTest, SwitchingTheFilterRelistsTheFolder) {
  std::vector<String> before, after;
  Script({[&](TCustomForm* d) {
            before = Listed(d);
            Types(d)->SetFocus();
          },
          Keys(VK_DOWN),
          [&](TCustomForm* d) {
            after = Listed(d);
            Find<TEdit>(d, "FileNameEdit")->SetFocus();
          },
          Type("notes.txt"), Keys(VK_RETURN)});
  ASSERT_TRUE(Open->Execute());
  EXPECT_EQ(before, (std::vector<String>{"sub/", "chan.img"}));
  EXPECT_EQ(after, (std::vector<String>{"sub/", "chan.img", "notes.txt"}));
  // Filter indices count from 1.
  EXPECT_EQ(Open->GetFilterIndex(), 2);
}

TEST_F(DialogsFileTest, TheTypesDropDownAsAListAndTheChoiceRelistsTheFolder) {
  // The first type's name contains "&".
  Open->SetFilter("A & B|*.img|All File(*.*)|*.*");
  Integer height = 0;
  std::vector<String> dropped, after;
  Script({[&](TCustomForm* d) { height = Types(d)->GetHeight(); }, Act([&](TCustomForm* d) { ClickCentre(Types(d)); }),
          [&](TCustomForm* d) { dropped = DroppedTypes(d); }, Act([&](TCustomForm* d) { ClickOnDroppedType(d, 1); }),
          [&](TCustomForm* d) {
            after = Listed(d);
            Find<TEdit>(d, "FileNameEdit")->SetFocus();
          },
          Type("notes.txt"), Keys(VK_RETURN)});
  ASSERT_TRUE(Open->Execute());
  EXPECT_EQ(height, 23) << "one line, not a list of types";
  // The caption doubles "&" so the menu shows it as a plain character rather than an accelerator
  // mark.
  EXPECT_EQ(dropped, (std::vector<String>{"*A && B", "All File(*.*)"})) << "the chosen type checked, '&' shown as it is";
  EXPECT_EQ(after, (std::vector<String>{"sub/", "chan.img", "notes.txt"}));
  EXPECT_EQ(Open->GetFilterIndex(), 2);
}

// The keys of the drop-down: the arrows and Home and End choose at once; F4 and Alt+Down drop the
// list, where Escape changes nothing.
TEST_F(DialogsFileTest, KeysChooseATypeOrDropTheList) {
  std::vector<std::vector<String>> listed;
  std::vector<std::vector<String>> dropped;
  auto look = [&](TCustomForm* d) { listed.push_back(Listed(d)); };
  auto lookAtList = [&](TCustomForm* d) { dropped.push_back(DroppedTypes(d)); };
  // Focus starts on type 1, showing images. End picks 2 (all), Up picks 1, Right picks 2, Home
  // picks 1. F4 and Alt+Down each drop the list, and Escape closes it with type 1 still chosen.
  // The last Escape cancels the dialog.
  Script({[&](TCustomForm* d) { Types(d)->SetFocus(); }, Keys(VK_END), look, Keys(VK_UP), look, Keys(VK_RIGHT), look,
          Keys(VK_HOME), look, Keys(VK_F4), lookAtList, Keys(VK_ESCAPE), look, Keys(VK_DOWN, ksAlt), lookAtList,
          Keys(VK_ESCAPE), look, Keys(VK_ESCAPE)});
  EXPECT_FALSE(Open->Execute());
  const std::vector<String> images{"sub/", "chan.img"}, all{"sub/", "chan.img", "notes.txt"};
  EXPECT_EQ(listed, (std::vector<std::vector<String>>{all, images, all, images, images, images}));
  const std::vector<String> list{"*DB Data File(*.IMG)", "All File(*.*)"};
  EXPECT_EQ(dropped, (std::vector<std::vector<String>>{list, list}));
}

// The dropped list of types lights the type under the pointer; once the pointer leaves the list,
// the type the keyboard lit is lit again, as Return would take it, and the pointer's goes.
TEST_F(DialogsFileTest, TheDroppedTypesLightTheKeyboardsTypeAgainWhenThePointerLeaves) {
  std::vector<std::vector<bool>> lit;
  auto look = [&](TCustomForm* d) {
    const HMENU list = TypeList(d)->GetHandle();
    lit.push_back({MenuItemShowsLit(list, 0), MenuItemShowsLit(list, 1)});
  };
  // F4 drops the list on type 1, and End lights type 2, giving {false, true}. The pointer on item
  // 0 lights it instead. Moving the pointer onto the file list lights type 2 again. One Escape
  // closes the list and the second cancels.
  Script({[&](TCustomForm* d) { Types(d)->SetFocus(); }, Keys(VK_F4), Keys(VK_END), look,
          Act([&](TCustomForm* d) {
            RECT first;
            GetMenuItemRect(nullptr, TypeList(d)->GetHandle(), 0, &first);
            Headless::MoveMouse(RectCentre(first).X, RectCentre(first).Y);
          }),
          look,
          Act([&](TCustomForm* d) {
            const TPoint onTheFiles = Find<TListBox>(d, "FileList")->ClientToScreen({20, 20});
            Headless::MoveMouse(onTheFiles.X, onTheFiles.Y);
          }),
          look, Keys(VK_ESCAPE), Keys(VK_ESCAPE)});
  EXPECT_FALSE(Open->Execute());
  EXPECT_EQ(lit, (std::vector<std::vector<bool>>{{false, true}, {true, false}, {false, true}}));
}

// The dropped list opens on the chosen type, highlighted, and the arrows move on from it.
struct TDroppedTypeCase {
  const char* Name;
  // The filter index counts from 1.
  Integer Chosen;  // the filter index the dialog opens with
  BYTE Key;
  Integer Taken;  // the type listed after the key and Enter
};

class DialogsFileDroppedTypes : public DialogsFileTest, public ::testing::WithParamInterface<TDroppedTypeCase> {};

TEST_P(DialogsFileDroppedTypes, OpenOnTheChosenType) {
  const TDroppedTypeCase& c = GetParam();
  std::vector<bool> lit;
  std::vector<String> listed;
  Script({[&](TCustomForm* d) { Types(d)->SetFocus(); }, Keys(VK_F4),
          [&](TCustomForm* d) {
            const HMENU list = TypeList(d)->GetHandle();
            lit = {MenuItemShowsLit(list, 0), MenuItemShowsLit(list, 1)};
          },
          Keys(c.Key), Keys(VK_RETURN), [&](TCustomForm* d) { listed = Listed(d); }, Keys(VK_ESCAPE)});
  // The index is set before Execute, and the script runs while Execute shows the dialog.
  Open->SetFilterIndex(c.Chosen);
  EXPECT_FALSE(Open->Execute());
  // Exactly the chosen item is lit when the list opens.
  EXPECT_EQ(lit, (std::vector<bool>{c.Chosen == 1, c.Chosen == 2})) << "the chosen type lit as the list opens";
  const std::vector<String> images{"sub/", "chan.img"}, all{"sub/", "chan.img", "notes.txt"};
  // A Taken of 1 lists images only, and any other value lists all files.
  EXPECT_EQ(listed, c.Taken == 1 ? images : all);
}

INSTANTIATE_TEST_SUITE_P(Keys, DialogsFileDroppedTypes,
                         ::testing::Values(TDroppedTypeCase{"TheFirstChosenDownTakesTheSecond", 1, VK_DOWN, 2},
                                           TDroppedTypeCase{"TheSecondChosenUpTakesTheFirst", 2, VK_UP, 1}),
                         TCaseNameFromDescription());

TEST_F(DialogsFileTest, FoldersOpenFromTheListAndTheTypedPathAndGoUp) {
  std::vector<String> inSub, afterUp, typed;
  // Home selects "sub/", and Enter on a folder opens it instead of choosing it. Backspace then
  // goes back up.
  Script({[&](TCustomForm* d) { Find<TListBox>(d, "FileList")->SetFocus(); }, Keys(VK_HOME), Keys(VK_RETURN),  // "sub/"
          [&](TCustomForm* d) { inSub = Listed(d); }, Keys(VK_BACK),
          [&](TCustomForm* d) {
            afterUp = Listed(d);
            Find<TEdit>(d, "FolderEdit")->SetFocus();
          },
          Act([&](TCustomForm*) {
            Headless::PressKey('A', ksCtrl);
            Headless::TypeText(Files.Path + "/sub");
            Headless::PressKey(VK_RETURN);
          }),
          [&](TCustomForm* d) {
            typed = Listed(d);
            Find<TEdit>(d, "FileNameEdit")->SetFocus();
          },
          Type("inner.img"), Keys(VK_RETURN)});
  ASSERT_TRUE(Open->Execute());
  EXPECT_EQ(inSub, (std::vector<String>{"inner.img"}));
  EXPECT_EQ(afterUp, (std::vector<String>{"sub/", "chan.img"}));
  EXPECT_EQ(typed, inSub);
  // The typed name is resolved against "sub", the folder the dialog is showing.
  EXPECT_EQ(Open->GetFileName(), Files.Path + "/sub/inner.img");
}

TEST_F(DialogsFileTest, AHandlerAnswersAndItsNameIsCheckedLikeTheOkButton) {
  std::vector<String> classes;
  String answer = "chan.img";
  // Each answer is checked like a name accepted with the OK button. A relative name is joined to
  // the initial folder. An empty answer returns daCancel.
  SetDialogExecuteHandler(&TOpenDialog::StaticClass(), [&](TCommonDialog* d) {
    classes.push_back(d->ClassName());
    auto* open = static_cast<TOpenDialog*>(d);
    open->SetFileName(answer);
    return answer.empty() ? daCancel : daOk;
  });
  EXPECT_TRUE(Open->Execute());
  EXPECT_EQ(Open->GetFileName(), Files.Path + "/chan.img");

  // Each SetOptions call replaces the whole option set. With ofFileMustExist, gone.img is refused
  // with one box and Execute returns false.
  Open->SetOptions(ofFileMustExist);
  answer = "gone.img";
  EXPECT_FALSE(Open->Execute());
  EXPECT_EQ(Boxes.size(), 1u);

  // With ofPathMustExist the missing folder "nowhere" makes the second box report a missing path.
  Open->SetOptions(ofPathMustExist);
  answer = "nowhere/x.img";
  EXPECT_FALSE(Open->Execute());
  ASSERT_EQ(Boxes.size(), 2u);
  EXPECT_NE(Boxes[1].find("Path does not exist"), String::npos) << Boxes[1];

  auto* save = New<TSaveDialog>(nullptr);
  save->SetInitialDir(Files.Path);
  answer = "";
  // The save dialog is answered by the handler set for TOpenDialog, which records "TSaveDialog" as
  // its class name. The empty answer cancels.
  EXPECT_FALSE(save->Execute()) << "a save dialog uses the open dialog's handler";
  Free(save);
  EXPECT_EQ(classes, (std::vector<String>{"TOpenDialog", "TOpenDialog", "TOpenDialog", "TSaveDialog"}));
}

TEST_F(DialogsFileTest, TheEnvironmentListAnswersOneDialogAfterAnother) {
  // Entries are taken one per Execute, with the spaces around them trimmed. "cancel" gives false,
  // and names are resolved against the initial folder.
  setenv("QJ_FILEDIALOG_ANSWERS", "cancel; chan.img ;sub/inner.img", 1);
  EXPECT_FALSE(Open->Execute());
  EXPECT_TRUE(Open->Execute());
  EXPECT_EQ(Open->GetFileName(), Files.Path + "/chan.img");
  EXPECT_TRUE(Open->Execute());
  EXPECT_EQ(Open->GetFileName(), Files.Path + "/sub/inner.img");
  // Once the three entries are used up, the dialog is shown again, so this Escape is what ends the
  // fourth Execute.
  Script({Keys(VK_ESCAPE)});
  EXPECT_FALSE(Open->Execute()) << "a used-up list shows the dialog again";
}

}  // namespace
