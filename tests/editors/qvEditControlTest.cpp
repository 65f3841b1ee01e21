// The editor control: the error message queue it owns, posting errors in place, the empty
// validation error, permission, change events under a lock, the clear and click keys, button
// clicks, in-place activation by key and mouse, clipboard messages, and repository items.
#include "qvEditTestSupport.h"
#include "support/ResourceTexts.h"

namespace {

// Repository item whose properties class is TTestEditProperties, so a TTestEdit accepts it. Only
// the test that assigns an item while the form is loading uses it.
class TTestItemForLoading : public TqvEditRepositoryItemOf<TTestEditProperties> {
  QJ_INLINE_CLASS(TTestItemForLoading, TqvEditRepositoryItemOf<TTestEditProperties>)
 public:
  using TqvEditRepositoryItemOf::TqvEditRepositoryItemOf;
};

// Each test gets a shown form holding one standalone editor, FEdit, plus the fixture's FOther
// control as a second focus target.
class EditControl : public TEditControlTest {
 protected:
  // The base SetUp runs first so the form exists. The editor is then made and the form shown, so
  // the editor already has a window when a test calls GetHandle.
  void SetUp() override {
    TEditControlTest::SetUp();
    FEdit = NewEdit();
    ShowForm();
  }
  void Focus() {
    // Pump lets the focus messages run before a test checks Focused() or sends keys.
    FEdit->SetFocus();
    Pump();
  }
  // Makes the editor modified since it got the focus, as typing does.
  void Modify(const String& AText = "x") {
    // Focusing first means the typed text counts as a change made since entering, which is what
    // GetModifiedAfterEnter reports.
    Focus();
    Type(AText);
  }

  // Made in SetUp. Tests that free the editor set this to null.
  TTestEdit* FEdit = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The error message

TEST_F(EditControl, PostedErrorIsRaisedFromTheEditorsOwnQueue) {
  // Posting only queues the text. Errors stays empty until Pump dispatches the message.
  FEdit->PostEditError("later");
  EXPECT_TRUE(Errors.empty());
  Pump();
  EXPECT_EQ(Errors, std::vector<String>({"later"}));
}

TEST_F(EditControl, ErrorMessagesNotPostedByTheEditorAreIgnored) {
  String text = "forged";
  // A foreign poster hands a pointer: the editor neither reads nor frees it.
  PostMessage(FEdit->GetHandle(), WM_QV_EDITERROR, reinterpret_cast<WPARAM>(&text), 0);
  // A plain number that the editor never handed out is ignored in the same way.
  PostMessage(FEdit->GetHandle(), WM_QV_EDITERROR, 12345, 0);
  Pump();
  EXPECT_TRUE(Errors.empty());
  // The string behind the foreign pointer is unchanged, so the editor did not write through it.
  EXPECT_EQ(text, "forged");
}

TEST_F(EditControl, EachPostedErrorIsRaisedOnce) {
  // Both texts are raised in the order they were posted.
  FEdit->PostEditError("one");
  FEdit->PostEditError("two");
  Pump();
  // A replay of an id already used raises nothing.
  PostMessage(FEdit->GetHandle(), WM_QV_EDITERROR, 1, 0);
  Pump();
  EXPECT_EQ(Errors, std::vector<String>({"one", "two"}));
}

TEST_F(EditControl, ErrorOfAnEditorWithoutWindowIsRaisedAtOnce) {
  // The loose editor has no parent, so it has no window to post to.
  TTestEdit* loose = New<TTestEdit>(FForm);
  EXPECT_THROW(loose->PostEditError("now"), Exception);
  // Raising at once must not create a window as a side effect.
  EXPECT_FALSE(loose->HandleAllocated());
}

// ---------------------------------------------------------------------------------------------
// Validation and posting

TEST_F(EditControl, EmptyErrorTextFocusesWithoutRaisingAndLeavesPendingMessages) {
  // The handler reports an error but clears the text, which is the case under test.
  FEdit->Props()->OnValidate = [](TObject*, Variant&, TCaption& AErrorText, bool& AError) {
    AError = true;
    AErrorText.clear();
  };
  Modify();
  FocusOther();  // leaving is refused silently: the editor keeps the focus
  EXPECT_TRUE(FEdit->Focused());
  EXPECT_TRUE(Errors.empty());
  // This message is queued before the validation below runs.
  FEdit->PostEditError("pending");
  // With an empty error text, ValidateEdit(true) returns false instead of raising, and it keeps
  // the focus on the editor.
  EXPECT_FALSE(FEdit->ValidateEdit(true));
  EXPECT_TRUE(FEdit->Focused());
  EXPECT_TRUE(Errors.empty());  // nothing was processed inside the validation
  // The failed validation leaves the value marked as changed since entering.
  EXPECT_TRUE(FEdit->GetModifiedAfterEnter());
  // Only the next Pump delivers the queued message, after the validation has finished.
  Pump();
  EXPECT_EQ(Errors, std::vector<String>({"pending"}));
}

TEST_F(EditControl, ErrorTextDefaultsToTheLibraryText) {
  // The error is set only when the handler receives the library's default text. The message raised
  // below therefore proves that the default is passed in and then used.
  FEdit->Props()->OnValidate = [](TObject*, Variant&, TCaption& AErrorText, bool& AError) {
    AError = AErrorText == "Invalid input value. Use escape key to abandon changes";
  };
  Modify();
  try {
    FEdit->ValidateEdit(true);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Invalid input value. Use escape key to abandon changes");
  }
  // With false, the same failure comes back as the result instead of an exception.
  EXPECT_FALSE(FEdit->ValidateEdit(false));
}

TEST_F(EditControl, ValidatedValueIsNotValidatedAgainUntilModified) {
  Integer calls = 0;
  // The handler replaces the value, so the editor's text shows whatever validation produced.
  FEdit->Props()->OnValidate = [&](TObject*, Variant& AValue, TCaption&, bool&) {
    ++calls;
    AValue = String("replaced");
  };
  Modify("b");
  EXPECT_TRUE(FEdit->ValidateEdit(true));
  EXPECT_EQ(FEdit->Text, "replaced");
  // The value was just validated and not changed since, so the handler is not called again and
  // calls stays 1.
  EXPECT_TRUE(FEdit->ValidateEdit(true));
  EXPECT_EQ(calls, 1);
  // New typing makes the value modified again, so the next validation reaches the handler a second
  // time.
  Type("c");
  EXPECT_TRUE(FEdit->ValidateEdit(true));
  EXPECT_EQ(calls, 2);
}

TEST_F(EditControl, FailedInplacePostIsReportedAndKeepsTheValueModified) {
  // An in-place editor that validates and posts on Enter. Its post handler throws, standing in for
  // a grid that refuses the value.
  TTestEdit* edit = NewEdit(true);
  edit->Props()->SetValidateOnEnter(true);
  edit->OnPostEditValue = [](TObject*) { throw Exception("grid refused"); };
  TqvCustomEditData* data = nullptr;
  // With data null, Activate creates the edit data. The test owns it and deletes it at the end.
  edit->Activate(data);
  Pump();
  Type("z");
  Press(VK_RETURN);
  // The exception thrown while posting is reported through Errors and does not escape from Press.
  EXPECT_EQ(Errors, std::vector<String>({"grid refused"}));
  EXPECT_TRUE(edit->GetEditModified());
  EXPECT_TRUE(edit->GetModifiedAfterEnter());
  EXPECT_TRUE(edit->Focused());
  // The posting state is reset even though the post failed.
  EXPECT_FALSE(edit->IsPosting());
  delete data;
}

TEST_F(EditControl, FailedStandalonePostReachesTheCaller) {
  Modify();
  // The test binding's Fail flag makes the post throw, and for a standalone editor the exception
  // reaches the caller.
  FEdit->Binding()->Fail = true;
  EXPECT_THROW(FEdit->PostEditValue(), Exception);
  EXPECT_TRUE(FEdit->GetModifiedAfterEnter());
  // After the exception the editor is still modified and no longer posting.
  EXPECT_FALSE(FEdit->IsPosting());
}

TEST_F(EditControl, EnterWithoutValidateOnEnterNeitherValidatesNorPosts) {
  Integer calls = 0;
  FEdit->Props()->OnValidate = [&](TObject*, Variant&, TCaption&, bool&) { ++calls; };
  Modify();
  Press(VK_RETURN);
  EXPECT_EQ(calls, 0);
  // Without ValidateOnEnter, Enter calls no OnValidate and leaves the binding's Stored list empty.
  EXPECT_TRUE(FEdit->Binding()->Stored.empty());
}

// ---------------------------------------------------------------------------------------------
// Value, permission and change events

TEST_F(EditControl, ValueFromCodeIsNotModified) {
  Modify();
  // Setting the value from code after typing clears both modified flags.
  FEdit->SetEditValue(String("code"));
  EXPECT_FALSE(FEdit->GetEditModified());
  EXPECT_FALSE(FEdit->GetModifiedAfterEnter());
  EXPECT_EQ(FEdit->Text, "code");
}

TEST_F(EditControl, ClearKeyIsAUserChangeThatNeedsPermission) {
  // Ctrl+Del is set as the clear key.
  FEdit->Props()->SetClearKey(ShortCut(VK_DELETE, ssCtrl));
  FEdit->SetEditValue(String("full"));
  Focus();
  bool allow = false;
  Integer asked = 0;
  FEdit->OnEditing = [&](TObject*, bool& ACanEdit) {
    ++asked;
    ACanEdit = allow;
  };
  // Clearing goes through OnEditing. With allow false the text and flags stay as they were.
  Press(VK_DELETE, ksCtrl);
  EXPECT_GT(asked, 0);
  EXPECT_EQ(FEdit->Text, "full");
  EXPECT_FALSE(FEdit->GetModifiedAfterEnter());
  allow = true;
  Press(VK_DELETE, ksCtrl);
  // The base class's GetEditValue is called directly. Once clearing is allowed it returns Null,
  // and the value counts as changed by the user.
  EXPECT_TRUE(VarIsNull(FEdit->TqvCustomEdit::GetEditValue()));
  EXPECT_TRUE(FEdit->GetModifiedAfterEnter());
  EXPECT_TRUE(FEdit->GetEditModified());
}

TEST_F(EditControl, TypingIsRefusedByOnEditing) {
  Focus();
  // OnEditing is set after the focus, so the refusal applies to the typed key itself.
  FEdit->OnEditing = [](TObject*, bool& ACanEdit) { ACanEdit = false; };
  Type("q");
  EXPECT_EQ(FEdit->Text, "");
  EXPECT_FALSE(FEdit->GetModifiedAfterEnter());
}

TEST_F(EditControl, ReadOnlyPropertiesRefuseEditing) {
  FEdit->Props()->SetReadOnly(true);
  EXPECT_FALSE(FEdit->CanModify());
  // DoEditing reports refusal while read-only, and it reports permission again once the flag is
  // cleared.
  EXPECT_FALSE(FEdit->DoEditing());
  FEdit->Props()->SetReadOnly(false);
  EXPECT_TRUE(FEdit->DoEditing());
}

TEST_F(EditControl, ChangeEventsUnderALockFireOnceAtTheLastUnlock) {
  Integer changes = 0, valueChanges = 0;
  FEdit->Props()->OnChange = [&](TObject*) { ++changes; };
  FEdit->Props()->OnEditValueChanged = [&](TObject*) { ++valueChanges; };
  // The locks nest: two locks need two unlocks.
  FEdit->LockChangeEvents(true);
  FEdit->LockChangeEvents(true);
  FEdit->SetEditValue(String("1"));
  FEdit->SetEditValue(String("2"));
  // The first unlock leaves one lock held, so no event fires yet.
  FEdit->LockChangeEvents(false);
  EXPECT_EQ(changes, 0);
  FEdit->LockChangeEvents(false);
  // The last unlock fires each event once for the two changes made under the lock.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(valueChanges, 1);
  // An unlock with no lock held fires nothing, and the later equal value does not count as a
  // change.
  FEdit->LockChangeEvents(false);  // unmatched: nothing
  FEdit->SetEditValue(String("2"));  // equal value: no change
  EXPECT_EQ(changes, 1);
}

TEST_F(EditControl, UnlockWithoutInvokeDropsPendingEvents) {
  Integer changes = 0;
  FEdit->Props()->OnChange = [&](TObject*) { ++changes; };
  FEdit->LockChangeEvents(true);
  FEdit->SetEditValue(String("1"));
  // Passing false as the second argument drops the pending events instead of firing them.
  FEdit->LockChangeEvents(false, false);
  EXPECT_EQ(changes, 0);
}

TEST_F(EditControl, EscRestoresTheValueOnEnterOnlyWhileRevertingIsAllowed) {
  FEdit->SetEditValue(String("start"));
  // Typing "x" after "start" gives "startx".
  Modify("x");
  FEdit->Props()->Revertable = false;
  // With Revertable false, Esc keeps the typed text.
  Press(VK_ESCAPE);
  EXPECT_EQ(FEdit->Text, "startx");
  FEdit->Props()->Revertable = true;
  // With Revertable true, Esc restores the value held on entering, "start", and clears the
  // modified flag.
  Press(VK_ESCAPE);
  EXPECT_EQ(FEdit->Text, "start");
  EXPECT_FALSE(FEdit->GetModifiedAfterEnter());
}

TEST_F(EditControl, ValueSetDuringThePermissionQueryIsIgnored) {
  FEdit->SetEditValue(String("kept"));
  // A value set from inside the permission query is discarded. DoEditing still grants editing.
  FEdit->OnEditing = [&](TObject*, bool&) { FEdit->SetEditValue(String("sneaked")); };
  EXPECT_TRUE(FEdit->DoEditing());
  EXPECT_EQ(FEdit->Text, "kept");
}

TEST_F(EditControl, AutoSizeGivesTheHeightTheEditorNeeds) {
  TTestEdit* edit = New<TTestEdit>(FForm);
  edit->SetParent(FForm);
  // The height of 100 asked for here is replaced by the height that GetEditSize computes, because
  // auto size is on by default for a standalone editor. The width of 100 is kept.
  edit->SetBounds(10, 60, 100, 100);
  const TSize size = edit->GetProperties()->GetEditSize(edit->GetCanvas(), edit->GetStyle(), false, edit->GetEditValue(),
                                                        TqvEditSizeProperties{1, 100});
  EXPECT_EQ(edit->GetHeight(), size.cy);
  EXPECT_EQ(edit->GetWidth(), 100);
  // With auto size off, the requested height of 50 is kept.
  edit->SetAutoSize(false);
  edit->SetBounds(10, 60, 100, 50);
  EXPECT_EQ(edit->GetHeight(), 50);
}

TEST_F(EditControl, TabMovesToTheNextControl) {
  Focus();
  Press(VK_TAB);
  EXPECT_TRUE(FOther->Focused());
}

TEST_F(EditControl, LoadedEditorTakesItsRepositoryItem) {
  auto* item = New<TTestItemForLoading>(FForm);
  TTestEdit* edit = New<TTestEdit>(FForm);
  // The item is assigned while the form is loading, and it takes effect once loading ends.
  FForm->BeginLoading();
  edit->SetRepositoryItem(item);
  FForm->EndLoading();
  EXPECT_EQ(edit->GetActiveProperties(), item->GetProperties());
  // While the item is in use, the own properties have no OnPropertiesChanged handler. The handler
  // is set again once the item is removed.
  EXPECT_FALSE(edit->GetOwnProperties()->OnPropertiesChanged);
  edit->SetRepositoryItem(nullptr);
  EXPECT_TRUE(edit->GetOwnProperties()->OnPropertiesChanged);
}

// ---------------------------------------------------------------------------------------------
// Keys and buttons

TEST_F(EditControl, ClickKeyWithoutButtonsReachesOnKeyDown) {
  Integer keyDowns = 0, clicks = 0;
  // Ctrl+Enter is the click key. Only Enter presses are counted.
  FEdit->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { keyDowns += Key == VK_RETURN; };
  FEdit->Props()->OnButtonClick = [&](TObject*, Integer) { ++clicks; };
  Focus();
  // With no buttons, the click key is passed on to OnKeyDown as an ordinary key.
  Press(VK_RETURN, ksCtrl);
  EXPECT_EQ(keyDowns, 1);
  EXPECT_EQ(clicks, 0);
}

TEST_F(EditControl, ClickKeyWithButtonsClicksTheDefaultButtonInsteadOfOnKeyDown) {
  FEdit->Props()->GetButtons()->Add();
  FEdit->Props()->GetButtons()->Add()->SetDefault(true);
  // The view info is rebuilt so that it holds the two new buttons.
  FEdit->RefreshContainerAtCursor();
  ASSERT_EQ(FEdit->GetViewInfo()->GetButtonCount(), 2);
  Integer keyDowns = 0;
  std::vector<Integer> clicked;
  FEdit->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { keyDowns += Key == VK_RETURN; };
  FEdit->Props()->OnButtonClick = [&](TObject*, Integer AIndex) { clicked.push_back(AIndex); };
  Focus();
  // With buttons present, the click key clicks the default button, index 1, and OnKeyDown never
  // sees it.
  Press(VK_RETURN, ksCtrl);
  EXPECT_EQ(keyDowns, 0);
  EXPECT_EQ(clicked, std::vector<Integer>({1}));
}

TEST_F(EditControl, PressAndReleaseOverOneButtonClicksItOnce) {
  FEdit->Props()->GetButtons()->Add();
  FEdit->Props()->GetButtons()->Add();
  // The view info is rebuilt so that GetButton(0) has bounds to aim at.
  FEdit->RefreshContainerAtCursor();
  ASSERT_EQ(FEdit->GetViewInfo()->GetButtonCount(), 2);
  std::vector<Integer> clicked;
  FEdit->Props()->OnButtonClick = [&](TObject*, Integer AIndex) { clicked.push_back(AIndex); };
  const TRect b = FEdit->GetViewInfo()->GetButton(0)->Bounds;
  // Centre of the first button's bounds: for example, bounds (80, 4)-(96, 20) give (88, 12).
  const TPoint centre{(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2};
  Click(FEdit, centre);
  // The click reports the button's ButtonIndex taken from the view info.
  EXPECT_EQ(clicked, std::vector<Integer>({FEdit->GetViewInfo()->GetButton(0)->ButtonIndex}));
  Down(FEdit, centre);
  // Pressing on the button and releasing after moving away to (2, 2) must not add a second click.
  MoveTo(FEdit, {2, 2});
  Up();
  EXPECT_EQ(clicked.size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// In-place activation

class EditInplace : public EditControl {
 protected:
  // The standalone editor is hidden so that it neither takes the focus nor gets clicks. The
  // in-place editor starts hidden until it is activated.
  void SetUp() override {
    EditControl::SetUp();
    FEdit->SetVisible(false);
    FInplace = NewEdit(true);
    FInplace->SetVisible(false);
  }
  void TearDown() override {
    // FData is made by the activations and owned by the test. It is null if nothing was activated.
    delete FData;
    EditControl::TearDown();
  }
  TTestEdit* FInplace = nullptr;
  TqvCustomEditData* FData = nullptr;
};

TEST_F(EditInplace, KeyThatStartsEditingBecomesTheFirstCharacter) {
  // Activation by a key shows and focuses the editor, and the key becomes its text and counts as a
  // change.
  FInplace->ActivateByKey('k', FData);
  Pump();
  EXPECT_TRUE(FInplace->GetVisible());
  EXPECT_TRUE(FInplace->Focused());
  EXPECT_EQ(FInplace->Text, "k");
  EXPECT_TRUE(FInplace->GetModifiedAfterEnter());
}

TEST_F(EditInplace, NavigationKeysGoToTheAfterKeyDownHandler) {
  std::vector<Word> keys;
  FInplace->OnAfterKeyDown = [&](TObject*, Word& Key, TShiftState) { keys.push_back(Key); };
  FInplace->Activate(FData);
  Pump();
  // Down and Page Up reach OnAfterKeyDown. The letter A does not.
  Press(VK_DOWN);
  Press(VK_PRIOR);
  Press('A');
  EXPECT_EQ(keys, std::vector<Word>({VK_DOWN, VK_PRIOR}));
}

TEST_F(EditInplace, RefusedActivationKeyOnlyActivates) {
  // '#' is refused as a first character: the editor is still activated and focused, but the text
  // and the modified flag stay empty.
  FInplace->ActivateByKey('#', FData);
  Pump();
  EXPECT_TRUE(FInplace->Focused());
  EXPECT_EQ(FInplace->Text, "");
  EXPECT_FALSE(FInplace->GetEditModified());
}

TEST_F(EditInplace, ActivationMakesEditDataAndResetsClearedData) {
  // With FData null, Activate creates the data and links it to the editor in both directions.
  FInplace->Activate(FData);
  ASSERT_NE(FData, nullptr);
  EXPECT_EQ(FData->GetEdit(), FInplace);
  EXPECT_EQ(FInplace->GetEditData(), FData);
  const Integer resets = FInplace->ResetEditDataCount;
  // Clearing the data that is current resets the editor's data at once and leaves the cleared flag
  // false.
  FData->Clear();  // current data: reset at once
  EXPECT_EQ(FInplace->ResetEditDataCount, resets + 1);
  EXPECT_FALSE(FData->GetCleared());
}

TEST_F(EditInplace, ClearedDataThatIsNotCurrentResetsAtItsNextActivation) {
  TqvCustomEditData* other = nullptr;
  FInplace->Activate(FData);
  // Activating with other data makes FData no longer current.
  FInplace->Activate(other);
  const Integer resets = FInplace->ResetEditDataCount;
  // Data that is not current is only marked cleared. No reset happens yet.
  FData->Clear();
  EXPECT_TRUE(FData->GetCleared());
  EXPECT_EQ(FInplace->ResetEditDataCount, resets);
  // Reactivating with the cleared data performs the pending reset and clears the flag.
  FInplace->Activate(FData);
  EXPECT_EQ(FInplace->ResetEditDataCount, resets + 1);
  EXPECT_FALSE(FData->GetCleared());
  delete other;
}

TEST_F(EditInplace, EditDataOutlivesItsEditor) {
  FInplace->Activate(FData);
  // Freeing the editor detaches the data, which stays alive for the test to delete.
  Free(FInplace);
  FInplace = nullptr;
  EXPECT_EQ(FData->GetEdit(), nullptr);
  // With no editor left, Clear can only mark the data as cleared.
  FData->Clear();
  EXPECT_TRUE(FData->GetCleared());
}

TEST_F(EditInplace, ActivationByMouseReplaysTheClickAndArmsTheDoubleClick) {
  std::vector<std::string> log;
  FInplace->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer X, Integer Y) {
    log.push_back("down " + std::to_string(X) + "," + std::to_string(Y));
  };
  FInplace->OnDblClick = [&](TObject*) { log.push_back("double"); };
  FInplace->ActivateByMouse(ssLeft, 30, 20, FData);  // the form's client point (30, 20)
  // The replayed press arrives in the editor's own coordinates. The form point (30, 20) becomes
  // (20, 10), so the editor's origin is at (10, 10) on the form.
  EXPECT_EQ(log, std::vector<std::string>({"down 20,10"}));
  // The second press of the double click that started editing arrives within the time.
  const LPARAM pos = MAKELPARAM(20, 10);
  SendMessage(FInplace->GetHandle(), WM_LBUTTONUP, 0, pos);
  SendMessage(FInplace->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, pos);
  // The second press comes within the double-click time, so it yields a double click followed by
  // its own mouse-down.
  EXPECT_EQ(log, std::vector<std::string>({"down 20,10", "double", "down 20,10"}));
  SendMessage(FInplace->GetHandle(), WM_LBUTTONUP, 0, pos);
  SendMessage(FInplace->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, pos);
  EXPECT_EQ(log.back(), "down 20,10");  // the timer served one double click
}

TEST_F(EditInplace, DeactivateValidates) {
  // Only the value "no" is rejected, with the text "refused".
  FInplace->Props()->OnValidate = [](TObject*, Variant& AValue, TCaption& AErrorText, bool& AError) {
    AError = VarToStr(AValue) == "no";
    AErrorText = "refused";
  };
  FInplace->ActivateByKey('n', FData);
  Pump();
  Type("o");
  // 'n' from the activation plus the typed 'o' gives "no", so Deactivate raises the validation
  // error.
  EXPECT_THROW(FInplace->Deactivate(), Exception);
  Press(VK_BACK);
  FInplace->Text = "ok";
  // After the text is set from code, the editor is marked modified again so that Deactivate
  // validates the new value and accepts it.
  FInplace->SetModifiedAfterEnter(true);
  EXPECT_TRUE(FInplace->Deactivate());
}

TEST_F(EditInplace, InplaceEditorStartsWithoutAutoSizeAndIgnoresIt) {
  EXPECT_FALSE(FInplace->GetAutoSize());
  // An in-place editor ignores the request to turn auto size on, while a new standalone editor has
  // it on.
  FInplace->SetAutoSize(true);
  EXPECT_FALSE(FInplace->GetAutoSize());
  EXPECT_TRUE(New<TTestEdit>(FForm)->GetAutoSize());
}

TEST_F(EditInplace, MouseWheelNeedsTheSettingOrCtrlInPlace) {
  // A standalone editor uses the wheel with no keys held.
  EXPECT_TRUE(FEdit->CanUseMouseWheel(0));
  FInplace->Props()->SetUseMouseWheel(false);
  EXPECT_FALSE(FInplace->CanUseMouseWheel(0));
  // With the setting off, an in-place editor uses the wheel only while Ctrl is held.
  EXPECT_TRUE(FInplace->CanUseMouseWheel(ssCtrl));
}

// ---------------------------------------------------------------------------------------------
// Clipboard messages

TEST_F(EditControl, ClipboardMessagesRunTheEditorsOperations) {
  SendMessage(FEdit->GetHandle(), WM_COPY, 0, 0);
  SendMessage(FEdit->GetHandle(), WM_CUT, 0, 0);
  SendMessage(FEdit->GetHandle(), WM_PASTE, 0, 0);
  // Each message runs the editor's own operation, and the test editor logs each one.
  FEdit->Props()->SetReadOnly(true);
  SendMessage(FEdit->GetHandle(), WM_CUT, 0, 0);
  SendMessage(FEdit->GetHandle(), WM_PASTE, 0, 0);
  // While read-only, cut only copies and paste does nothing, so the log gains one more "copy".
  EXPECT_EQ(FEdit->Log, std::vector<std::string>({"copy", "cut", "paste by user", "copy"}));
}

// ---------------------------------------------------------------------------------------------
// Repository items

class EditRepositoryItem : public EditControl {
 protected:
  TqvEditRepositoryItem* NewItem(TqvEditRepositoryItemClass AClass) {
    // The repository creates the item of the given class, with the form as owner.
    return FRepository->CreateItemEx(AClass, FForm);
  }
  TqvEditRepository* FRepository = nullptr;
  void SetUp() override {
    EditControl::SetUp();
    // A fresh repository for each test, owned by the form. Tests that free it set this to null.
    FRepository = New<TqvEditRepository>(FForm);
  }
};

class TTestItem : public TqvEditRepositoryItemOf<TTestEditProperties> {
  // Item class the test editor accepts. Its base TqvEditRepositoryItem is used as the class that
  // is not acceptable.
  QJ_INLINE_CLASS(TTestItem, TqvEditRepositoryItemOf<TTestEditProperties>)
 public:
  using TqvEditRepositoryItemOf::TqvEditRepositoryItemOf;
};

TEST_F(EditRepositoryItem, EditorUsesTheItemsPropertiesAndFallsBackWhenItDies) {
  TqvEditRepositoryItem* item = NewItem(&TTestItem::StaticClass());
  FEdit->SetRepositoryItem(item);
  EXPECT_EQ(FEdit->GetActiveProperties(), item->GetProperties());
  // Assigning the item registers the editor as its only listener.
  EXPECT_EQ(item->GetListenerCount(), 1);
  const Integer changes = FEdit->PropertiesChangedCount;
  // Freeing the item makes the editor drop it and go back to its own properties, with one
  // properties-changed notice.
  Free(item);
  EXPECT_EQ(FEdit->GetRepositoryItem(), nullptr);
  EXPECT_EQ(FEdit->GetActiveProperties(), FEdit->GetOwnProperties());
  EXPECT_EQ(FEdit->PropertiesChangedCount, changes + 1);  // the view follows its own properties
  FEdit->GetOwnProperties()->SetReadOnly(true);
  // After the fallback, changes to the editor's own properties notify the editor again.
  EXPECT_EQ(FEdit->PropertiesChangedCount, changes + 2);
  // The own properties use the binding's default values provider.
  EXPECT_EQ(FEdit->GetOwnProperties()->GetDefaultValuesProvider(), FEdit->GetDataBinding()->GetDefaultValuesProvider());
}

TEST_F(EditRepositoryItem, RepositoryFreedWithItsItemsLeavesEditorsWorking) {
  TqvEditRepositoryItem* item = NewItem(&TTestItem::StaticClass());
  FEdit->SetRepositoryItem(item);
  // Freeing the repository frees its items too, and the editor falls back to its own properties
  // and keeps accepting input.
  Free(FRepository);
  FRepository = nullptr;
  EXPECT_EQ(FEdit->GetActiveProperties(), FEdit->GetOwnProperties());
  Modify("still");
  EXPECT_EQ(FEdit->Text, "still");
}

TEST_F(EditRepositoryItem, AlignmentChangeOfTheItemReachesEveryEditorUsingIt) {
  TqvEditRepositoryItem* item = NewItem(&TTestItem::StaticClass());
  TTestEdit* second = NewEdit();
  TTestEdit* bystander = NewEdit();
  FEdit->SetRepositoryItem(item);
  second->SetRepositoryItem(item);
  const Integer first = FEdit->PropertiesChangedCount, other = second->PropertiesChangedCount,
                none = bystander->PropertiesChangedCount;
  // A change on the item's properties notifies every editor that uses the item, once each. The
  // editor not using it is not notified.
  item->GetProperties()->GetAlignment()->SetHorz(taRightJustify);
  EXPECT_EQ(FEdit->PropertiesChangedCount, first + 1);
  EXPECT_EQ(second->PropertiesChangedCount, other + 1);
  EXPECT_EQ(bystander->PropertiesChangedCount, none);
  FEdit->GetOwnProperties()->GetAlignment()->SetHorz(taCenter);  // not in use: silent
  EXPECT_EQ(FEdit->PropertiesChangedCount, first + 1);
}

TEST_F(EditRepositoryItem, ItemOfAnotherKindIsNotAcceptable) {
  TqvEditRepositoryItem* good = NewItem(&TTestItem::StaticClass());
  // The base item class does not carry TTestEditProperties, so the test editor rejects it.
  TqvEditRepositoryItem* base = NewItem(&TqvEditRepositoryItem::StaticClass());
  FEdit->SetRepositoryItem(good);
  try {
    FEdit->SetRepositoryItem(base);
    ADD_FAILURE() << "accepted";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "The repository item is not acceptable");
  }
  // The rejected assignment keeps the previous item, and the rejected item gains no listener.
  EXPECT_EQ(FEdit->GetRepositoryItem(), good);
  EXPECT_EQ(base->GetListenerCount(), 0);
}

TEST_F(EditRepositoryItem, ItemChangesReachTheEditorAndOwnPropertiesStaySilent) {
  TqvEditRepositoryItem* item = NewItem(&TTestItem::StaticClass());
  FEdit->SetRepositoryItem(item);
  // Props() reaches the item's properties here. The read-only flag stops applying once the item is
  // removed below.
  FEdit->Props()->SetReadOnly(true);
  EXPECT_FALSE(FEdit->CanModify());
  FEdit->SetProperties(FEdit->GetOwnProperties());  // ignored while an item is set
  // Removing the item brings back the own properties, which were never made read-only, and
  // unregisters the editor from the item.
  FEdit->SetRepositoryItem(nullptr);
  EXPECT_TRUE(FEdit->CanModify());
  EXPECT_EQ(item->GetListenerCount(), 0);
}

TEST_F(EditRepositoryItem, FreedEditorLeavesItsItem) {
  TqvEditRepositoryItem* item = NewItem(&TTestItem::StaticClass());
  FEdit->SetRepositoryItem(item);
  // Freeing the editor unregisters it from the item.
  Free(FEdit);
  FEdit = nullptr;
  EXPECT_EQ(item->GetListenerCount(), 0);
  // A notice from the item after that must not reach the freed editor.
  item->PropertiesChanged();
}

// ---------------------------------------------------------------------------------------------
// In-place edit list

class InplaceEditList : public TEditControlTest {
 protected:
  // The list under test. No editor from the form takes part.
  TqvInplaceEditList FList;
};

TEST_F(InplaceEditList, OneHiddenEditorPerPropertiesObject) {
  // Two properties objects of the same class, used as distinct keys.
  auto shared = MakeOwned<TTestEditProperties>(nullptr);
  auto equal = MakeOwned<TTestEditProperties>(nullptr);
  TqvCustomEdit* first = FList.GetEdit(shared.get());
  EXPECT_TRUE(first->IsExactly<TTestEdit>());
  EXPECT_TRUE(first->IsInplace());
  EXPECT_FALSE(first->GetVisible());
  // The list is keyed by the properties object's address: the same object gives the same editor,
  // and an equal but distinct object gives a second one.
  EXPECT_EQ(FList.GetEdit(shared.get()), first);
  EXPECT_NE(FList.GetEdit(equal.get()), first);
  EXPECT_EQ(FList.Count(), 2);
}

TEST_F(InplaceEditList, GetEditAppliesTheCurrentSettingsEveryTime) {
  auto properties = MakeOwned<TTestEditProperties>(nullptr);
  TqvCustomEdit* edit = FList.GetEdit(properties.get());
  // The editor starts with the settings its properties had when it was made.
  EXPECT_FALSE(edit->GetActiveProperties()->GetValidateOnEnter());
  properties->SetValidateOnEnter(true);
  properties->Revertable = false;
  // Asking again returns the same editor but copies the current settings into it.
  EXPECT_EQ(FList.GetEdit(properties.get()), edit);
  EXPECT_TRUE(edit->GetActiveProperties()->GetValidateOnEnter());
  EXPECT_FALSE(static_cast<TTestEdit*>(edit)->Props()->Revertable);
  // The editor's active properties are its own copy, not the key object.
  EXPECT_NE(edit->GetActiveProperties(), properties.get());
}

TEST_F(InplaceEditList, ByPropertiesClassMatchesTheExactClass) {
  auto properties = MakeOwned<TTestEditProperties>(nullptr);
  TqvCustomEdit* edit = FList.GetEdit(properties.get());
  // The editor made for TTestEditProperties is found by its exact properties class.
  EXPECT_EQ(FList.GetEditByPropertiesClass(&TTestEditProperties::StaticClass()), edit);
  // No editor exists yet for this class, so one of the matching editor class is made. The test
  // expects it to be visible.
  TqvCustomEdit* other = FList.GetEditByPropertiesClass(&TTestOtherEditProperties::StaticClass());
  EXPECT_TRUE(other->IsExactly<TTestOtherEdit>());
  EXPECT_TRUE(other->GetVisible());
  // The new editor is keyed by its own properties, and a second lookup returns it instead of
  // making another.
  EXPECT_EQ(FList.FindEdit(other->GetOwnProperties()), other);
  EXPECT_EQ(FList.GetEditByPropertiesClass(&TTestOtherEditProperties::StaticClass()), other);
}

TEST_F(InplaceEditList, RemoveItemFreesTheEditorAndIgnoresUnknownKeys) {
  auto properties = MakeOwned<TTestEditProperties>(nullptr);
  auto unknown = MakeOwned<TTestEditProperties>(nullptr);
  TqvCustomEdit* edit = FList.GetEdit(properties.get());
  // The token turns false once the editor is freed.
  TAliveToken alive = edit->AliveToken();
  // Removing a key that is not in the list changes nothing.
  FList.RemoveItem(unknown.get());
  EXPECT_EQ(FList.Count(), 1);
  FList.RemoveItem(properties.get());
  EXPECT_EQ(FList.Count(), 0);
  EXPECT_FALSE(alive);
  // With the list empty, reading index 0 raises EListError.
  EXPECT_THROW(FList.Items(0), EListError);
}

// ---------------------------------------------------------------------------------------------
// Data binding

TEST_F(EditControl, StandaloneBindingGivesNeutralAnswersAndOwnsTheProvider) {
  TqvEditDataBinding* binding = FEdit->GetDataBinding();
  // A standalone binding grants modification and edit mode, and it has the editor as its owner.
  EXPECT_TRUE(binding->CanModify());
  EXPECT_TRUE(binding->SetEditMode());
  EXPECT_EQ(binding->GetOwner(), FEdit);
  // The binding has a default values provider, and the editor's own properties share it.
  ASSERT_NE(binding->GetDefaultValuesProvider(), nullptr);
  EXPECT_EQ(FEdit->GetOwnProperties()->GetDefaultValuesProvider(), binding->GetDefaultValuesProvider());
  FEdit->Text = "shown";
  // The display value follows the editor's text, and setting Text from code does not mark the
  // binding modified.
  EXPECT_EQ(VarToStr(binding->GetDisplayValue()), "shown");
  EXPECT_FALSE(binding->GetModified());
}

TEST_F(EditControl, InplaceEditorHasNoProviderFromItsBinding) {
  TTestEdit* edit = NewEdit(true);
  // An in-place editor's own properties get no default values provider.
  EXPECT_EQ(edit->GetOwnProperties()->GetDefaultValuesProvider(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Routines

TEST(EditRoutines, MouseKeysFromShiftStates) {
  // Each state maps to its Windows mouse-key flag: Shift 4, Ctrl 8, left 1, right 2, middle 0x10.
  // These are summed in the expected value.
  EXPECT_EQ(ShiftStateToMouseKeys(ssShift | ssCtrl | ssLeft | ssRight | ssMiddle), WPARAM(4 | 8 | 1 | 2 | 0x10));
  // Alt has no mouse-key flag, so it maps to 0.
  EXPECT_EQ(ShiftStateToMouseKeys(ssAlt), WPARAM(0));
  EXPECT_EQ(MouseButtonToShiftState(mbRight), TShiftState(ssRight));
  // cmbNone gives an empty state. cmbMiddle gives the middle-button state.
  EXPECT_EQ(MouseCodeToShiftState(cmbNone), TShiftState(0));
  EXPECT_EQ(MouseCodeToShiftState(cmbMiddle), TShiftState(ssMiddle));
}

TEST(EditRoutines, VarEqualsExactNeedsTheSameType) {
  EXPECT_TRUE(VarEqualsExact(Variant(1), Variant(1)));
  // The values must match in type as well as in content: 1 equals neither "1" nor 1.0.
  EXPECT_FALSE(VarEqualsExact(Variant(1), Variant(String("1"))));
  EXPECT_FALSE(VarEqualsExact(Variant(1), Variant(1.0)));
  // Two Nulls count as equal.
  EXPECT_TRUE(VarEqualsExact(Null(), Null()));
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------------------------
// Inner edit

class EditInnerEdit : public TEditControlTest {
 protected:
  void SetUp() override {
    TEditControlTest::SetUp();
    // SetUp calls the virtual GetInplace, which the derived fixture overrides, so the same tests
    // run on a standalone editor and on an in-place one.
    FEdit = static_cast<TTestInnerEditEdit*>(
        TqvCustomEdit::CreateInplace(&TTestInnerEditEdit::StaticClass(), FForm, GetInplace()));
    // Auto size is turned off so that the bounds from (10, 10) to (150, 31) hold, giving 140 by
    // 21, before the editor is placed on the form.
    FEdit->SetAutoSize(false);
    FEdit->SetBoundsRect(Rect(10, 10, 150, 31));
    FEdit->SetParent(FForm);
    ShowForm();
  }
  void TearDown() override {
    // FData is made only by the in-place activation tests.
    delete FData;
    TEditControlTest::TearDown();
  }
  virtual bool GetInplace() const { return false; }
  // The inner edit's control, cast to the test's inner edit class.
  TTestInnerEdit* Inner() const { return static_cast<TTestInnerEdit*>(FEdit->GetInnerEdit()->GetControl()); }

  TTestInnerEditEdit* FEdit = nullptr;
  TqvCustomEditData* FData = nullptr;
};

TEST_F(EditInnerEdit, InnerEditIsTheContainersInnerControlAndFollowsReadOnly) {
  ASSERT_NE(FEdit->GetInnerEdit(), nullptr);
  EXPECT_EQ(FEdit->GetInnerControl(), Inner());
  // The inner edit is a child of the editor, and it takes the read-only state from the editor's
  // properties.
  EXPECT_EQ(Inner()->GetParent(), FEdit);
  EXPECT_FALSE(Inner()->GetReadOnly());
  FEdit->Props()->SetReadOnly(true);
  EXPECT_TRUE(Inner()->GetReadOnly());
}

TEST_F(EditInnerEdit, TypingIntoTheInnerEditModifiesAndFiresOnChange) {
  Integer changes = 0;
  FEdit->Props()->OnChange = [&](TObject*) { ++changes; };
  // Focusing the editor passes the focus on to its inner edit.
  FEdit->SetFocus();
  Pump();
  EXPECT_TRUE(Inner()->Focused());
  Type("hi");
  EXPECT_EQ(Inner()->GetText(), "hi");
  // OnChange fires once for each typed character: two for "hi".
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(FEdit->GetModifiedAfterEnter());
  EXPECT_TRUE(FEdit->GetEditModified());
}

TEST_F(EditInnerEdit, ChangeWithoutFocusIsNotAModification) {
  Integer changes = 0;
  FEdit->Props()->OnChange = [&](TObject*) { ++changes; };
  // A change from code while nothing is focused fires OnChange but is not counted as the user's
  // modification.
  Inner()->SetText("set by code");
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(FEdit->GetModifiedAfterEnter());
}

// With its inner edit focused, the editor's place in the tab order is the inner edit's: Tab and
// Shift+Tab from the inner edit reach the controls after and before the editor, never the
// editor itself (which would only hand the focus back to its inner edit).
TEST_F(EditInnerEdit, TabAndShiftTabFromTheInnerEditLeaveTheEditor) {
  // A control placed below the editor, so that it comes after the editor in the tab order.
  TEdit* after = Add<TEdit>(FForm, Rect(10, 240, 110, 262));
  struct TStep {
    unsigned Shift;
    TWinControl* Expected;
    const char* Name;
  };
  // Each step starts from a focused inner edit and checks where the focus lands.
  for (const TStep& step : {TStep{0, after, "Tab"}, TStep{ksShift, FOther, "Shift+Tab"}}) {
    Inner()->SetFocus();
    Pump();
    ASSERT_TRUE(Inner()->Focused());
    Press(VK_TAB, step.Shift);
    EXPECT_TRUE(step.Expected->Focused()) << step.Name;
  }
  Inner()->SetFocus();
  Pump();
  std::vector<TWinControl*> order;
  // While the inner edit has the focus, the tab order lists the inner edit once and the editor not
  // at all.
  FForm->GetTabOrderList(order);
  EXPECT_EQ(std::count(order.begin(), order.end(), FEdit), 0);
  EXPECT_EQ(std::count(order.begin(), order.end(), Inner()), 1);
  // With the focus elsewhere, the editor is listed again.
  FOther->SetFocus();
  Pump();
  order.clear();
  FForm->GetTabOrderList(order);
  EXPECT_EQ(std::count(order.begin(), order.end(), FEdit), 1);
}

class EditInnerEditInplace : public EditInnerEdit {
 protected:
  // Makes SetUp create the editor in place.
  bool GetInplace() const override { return true; }
};

TEST_F(EditInnerEditInplace, ActivationKeyPassesTheHookedInnerEditOnlyDuringActivation) {
  // The activation key goes through the hooked inner edit, which records it, and becomes the inner
  // text.
  FEdit->ActivateByKey('k', FData);
  Pump();
  EXPECT_EQ(FEdit->HookedChars, std::vector<char>({'k'}));
  EXPECT_EQ(Inner()->GetText(), "k");
  // Keys typed after the activation reach the inner edit without going through the hook.
  Type("m");
  EXPECT_EQ(Inner()->GetText(), "km");
  EXPECT_EQ(FEdit->HookedChars, std::vector<char>({'k'}));
}

TEST_F(EditInnerEditInplace, TabStaysWithTheGridWhenTheEditorHasAnInnerEdit) {
  // An in-place editor with an inner edit does not claim Tab, so Tab goes to the grid. It still
  // claims the arrow keys.
  EXPECT_FALSE(FEdit->GetKeys() & dkBit(dkTab));
  EXPECT_TRUE(FEdit->GetKeys() & dkBit(dkArrows));
}

TEST_F(EditInnerEdit, FreeingTheEditorFreesTheInnerEdit) {
  // The token turns false once the inner edit is freed.
  TAliveToken inner = Inner()->AliveToken();
  Free(FEdit);
  EXPECT_FALSE(inner);
}

// ---------------------------------------------------------------------------------------------
// Filter words

TEST(EditorsUnit, FilterWordsGoThroughTheLocalisableGetter) {
  {
    // Within this scope, the filter word is replaced by the given text.
    TResourceTextScope texts{{&sqvFilterOperatorEqual, "gleich"}};
    // The getter returns the replacement while the scope is open.
    EXPECT_EQ(GetFilterResourceString(&sqvFilterOperatorEqual), "gleich");
  }
  // After the scope ends, the getter returns the default text again.
  EXPECT_EQ(GetFilterResourceString(&sqvFilterOperatorEqual), "equals");
}

}  // namespace
