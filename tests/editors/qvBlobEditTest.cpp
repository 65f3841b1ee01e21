// The BLOB editor: kinds and texts, the kind images, the popup memo and image with their buttons,
// the save rules of the closing keys, and the kinds that have no popup.
#include <gtest/gtest.h>

#include "editors/qvBlobEdit.h"
#include "lookandfeel/qvButtons.h"
#include "platform/forms/Clipbrd.h"
#include "platform/rtl/Streams.h"
#include "qvDropDownTestSupport.h"
#include "qvEditorsTestSupport.h"

namespace {

// A shared Null variant, used for the empty-value cases in the tables.
const Variant kNull = Null();

// Learns when a component is freed.
class TComponentWatch {
 public:
  // The watch owns its own notificator and registers it with AComponent; with a null component
  // nothing is registered, so Freed stays false.
  explicit TComponentWatch(TComponent* AComponent) : FWatch(New<TqvFreeNotificator>(nullptr)) {
    // The handler captures this, so the watch must stay at one address for as long as the
    // notificator lives.
    FWatch->OnFreeNotification = [this](TComponent*) { FFreed = true; };
    if (AComponent) FWatch->FreeNotification(AComponent);
  }
  bool Freed() const { return FFreed; }

 private:
  // Owned by the watch, so the notificator is freed together with it.
  TOwned<TqvFreeNotificator> FWatch;
  bool FFreed = false;
};

// ---------------------------------------------------------------------------------------------
// Texts and images of values

struct TBlobTextCase {
  TqvBlobEditKind Kind;
  TqvBlobPaintStyle Style;
  Variant Value;
  const char* Paint;    // what the closed editor shows
  const char* Display;  // GetDisplayText
  Integer Image;        // kind image with bpsIcon
};

// Prints a case readably, so a failing row of the table can be identified.
std::ostream& operator<<(std::ostream& os, const TBlobTextCase& c) {
  return os << "kind " << c.Kind << " style " << c.Style << " value \"" << VarToStr(c.Value) << "\"";
}

class BlobEditTexts : public ::testing::TestWithParam<TBlobTextCase> {};

TEST_P(BlobEditTexts, PaintTextDisplayTextAndImage) {
  const TBlobTextCase& c = GetParam();
  // Only the properties are used, with no editor, so the automatic kind has no provider.
  TOwned<TqvBlobEditProperties> p(New<TqvBlobEditProperties>(nullptr));
  p->SetBlobEditKind(c.Kind);
  p->SetBlobPaintStyle(c.Style);
  EXPECT_EQ(p->GetPaintText(c.Value), c.Paint);
  EXPECT_EQ(p->GetDisplayText(c.Value), c.Display);
  EXPECT_EQ(p->GetImageIndex(c.Value), c.Image);
}

// Images come in pairs, with the even index for Null and the odd one for data: blob 0/1, memo 2/3,
// picture 4/5, OLE 6/7. Empty memos and pictures paint in lower case, and filled ones paint in
// upper case. bpsIcon paints no text. bpsText trims leading spaces, turns each CR LF into two
// spaces and a tab into one. A picture under bpsText paints nothing, but its display text stays.
INSTANTIATE_TEST_SUITE_P(
    Table, BlobEditTexts,
    ::testing::Values(TBlobTextCase{bekMemo, bpsDefault, kNull, "(memo)", "", 2},
                      TBlobTextCase{bekMemo, bpsDefault, Variant("abc"), "(MEMO)", "(MEMO)", 3},
                      TBlobTextCase{bekPict, bpsDefault, kNull, "(picture)", "", 4},
                      TBlobTextCase{bekPict, bpsDefault, Variant("xx"), "(PICTURE)", "(PICTURE)", 5},
                      TBlobTextCase{bekOle, bpsDefault, Variant("xx"), "OLE", "OLE", 7},
                      TBlobTextCase{bekOle, bpsDefault, kNull, "OLE", "", 6},
                      TBlobTextCase{bekBlob, bpsDefault, Variant("xx"), "BLOB", "BLOB", 1},
                      TBlobTextCase{bekBlob, bpsIcon, kNull, "", "", 0},
                      TBlobTextCase{bekMemo, bpsIcon, Variant("abc"), "", "", 3},
                      TBlobTextCase{bekMemo, bpsText, Variant("  one\r\ntwo\tthree"), "one  two three",
                                    "one  two three", 3},
                      TBlobTextCase{bekMemo, bpsText, kNull, "", "", 2},
                      TBlobTextCase{bekPict, bpsText, Variant("xx"), "", "(PICTURE)", 5},
                      // No editor, no default values provider: raw data.
                      TBlobTextCase{bekAuto, bpsDefault, Variant("abc"), "BLOB", "BLOB", 1},
                      TBlobTextCase{bekAuto, bpsIcon, kNull, "", "", 0}));

TEST(BlobEditText, AMemoShowsEightyCharactersAndAFullTextRequestTheWholeText) {
  // Thirty "line\r\n" lines make 180 characters. The display text cuts them to 80 characters with
  // each line break turned into two spaces, while passing true as the second argument returns the
  // text unchanged.
  TOwned<TqvBlobEditProperties> p(New<TqvBlobEditProperties>(nullptr));
  p->SetBlobEditKind(bekMemo);
  p->SetBlobPaintStyle(bpsText);
  String text;
  for (Integer i = 0; i < 30; ++i) text += "line\r\n";
  const String shown = p->GetDisplayText(text);
  EXPECT_EQ(shown.size(), 80u);
  EXPECT_EQ(shown.substr(0, 12), "line  line  ");
  EXPECT_EQ(shown.find_first_of("\r\n"), String::npos);
  EXPECT_EQ(p->GetDisplayText(text, true), text);
}

TEST(BlobEditText, KindImagesAreEightOfOneSize) {
  // There are eight square images, two for each of the four kinds in the table above.
  TCustomImageList* images = GetBlobEditImages();
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(images->GetCount(), 8);
  EXPECT_EQ(images->GetWidth(), images->GetHeight());
}

TEST(BlobEditCell, ACellPaintsTheKindImageOrTheText) {
  // A 150×20 cell with no mouse position (-1, -1). With data, the picture kind selects image 5,
  // which puts green on the canvas; with Null it selects image 4, which puts none.
  TOwned<TqvBlobEditProperties> properties(New<TqvBlobEditProperties>(nullptr));
  properties->SetBlobEditKind(bekPict);
  auto style = MakeOwned<TqvCustomEditStyle>(nullptr, true);
  TOwned<TqvCustomEditViewData> data = properties->CreateViewData(style.get(), true);
  struct {
    Variant Value;
    Integer Image;
    bool Green;
  } cases[] = {{Variant("bytes"), 5, true}, {kNull, 4, false}};
  for (const auto& c : cases) {
    // A fresh view info is built from the properties' view-info class for each case, so nothing
    // carries over from the previous value.
    TOwned<TqvCustomEditViewInfo> info(static_cast<TqvCustomEditViewInfo*>(properties->GetViewInfoClass()->Create()));
    TEditorsCanvas canvas(150, 20);
    data->Calculate(canvas.Canvas(), Rect(0, 0, 150, 20), Point(-1, -1), cmbNone, 0, info.get(), false);
    data->EditValueToViewInfo(canvas.Canvas(), c.Value, info.get());
    auto* viewInfo = static_cast<TqvBlobEditViewInfo*>(info.get());
    EXPECT_EQ(viewInfo->ImageIndex, c.Image);
    info->Draw(canvas.Canvas());
    EXPECT_EQ(canvas.Count(clGreen) > 0, c.Green) << c.Image;
  }
  // The same view data, switched to a memo with text painting, shows the line break as two spaces,
  // uses no image (index -1), and draws in clWindowText.
  properties->SetBlobEditKind(bekMemo);
  properties->SetBlobPaintStyle(bpsText);
  TOwned<TqvCustomEditViewInfo> info(static_cast<TqvCustomEditViewInfo*>(properties->GetViewInfoClass()->Create()));
  TEditorsCanvas canvas(150, 20);
  data->Calculate(canvas.Canvas(), Rect(0, 0, 150, 20), Point(-1, -1), cmbNone, 0, info.get(), false);
  data->EditValueToViewInfo(canvas.Canvas(), Variant("Das Erste\r\nZDF"), info.get());
  EXPECT_EQ(static_cast<TqvBlobEditViewInfo*>(info.get())->Text, "Das Erste  ZDF");
  EXPECT_EQ(static_cast<TqvBlobEditViewInfo*>(info.get())->ImageIndex, -1);
  info->Draw(canvas.Canvas());
  EXPECT_GT(canvas.Count(clWindowText), 0);
}

// ---------------------------------------------------------------------------------------------
// Settings

struct TBlobKindCase {
  // The kind set on the properties and the button kind expected for it.
  TqvBlobEditKind Kind;
  TqvEditButtonKind Button;
};

class BlobEditKindButton : public ::testing::TestWithParam<TBlobKindCase> {};

// Memo and picture kinds, which have popup content, get a drop-down arrow; OLE and blob get an
// ellipsis button.
TEST_P(BlobEditKindButton, KindsWithPopupContentHaveAnArrow) {
  TOwned<TqvBlobEditProperties> p(New<TqvBlobEditProperties>(nullptr));
  p->SetBlobEditKind(GetParam().Kind);
  EXPECT_EQ(p->GetButtons()->GetItem(0)->GetKind(), GetParam().Button);
}

INSTANTIATE_TEST_SUITE_P(Table, BlobEditKindButton,
                         ::testing::Values(TBlobKindCase{bekMemo, bkDown}, TBlobKindCase{bekPict, bkDown},
                                           TBlobKindCase{bekOle, bkEllipsis}, TBlobKindCase{bekBlob, bkEllipsis}));

TEST(BlobEditProperties, DefaultsAssignAndRegistration) {
  // Defaults: with no editor to provide a kind, the automatic kind resolves to blob.
  TOwned<TqvBlobEditProperties> a(New<TqvBlobEditProperties>(nullptr));
  EXPECT_TRUE(a->GetAlwaysSaveData());
  EXPECT_EQ(a->GetBlobEditKind(), bekAuto);
  EXPECT_EQ(a->GetBlobPaintStyle(), bpsIcon);
  EXPECT_TRUE(a->GetImmediatePopup());
  EXPECT_TRUE(a->GetMemoWantReturns());
  EXPECT_TRUE(a->GetMemoWantTabs());
  EXPECT_TRUE(a->GetMemoWordWrap());
  EXPECT_TRUE(a->GetPictureAutoSize());
  EXPECT_TRUE(a->GetShowExPopupItems());
  EXPECT_TRUE(a->GetShowPicturePopup());
  EXPECT_EQ(a->GetPopupMinWidth(), 160);
  EXPECT_EQ(a->GetPopupMinHeight(), 140);
  EXPECT_EQ(a->GetSupportedOperations(), esoButtons);
  EXPECT_TRUE(a->DropDownOnClick());
  EXPECT_EQ(a->GetEffectiveKind(), bekBlob);  // no provider

  // Properties of no editor default to TBitmap for pictures.
  a->SetBlobEditKind(bekPict);  // properties of no editor edit bitmaps
  EXPECT_EQ(a->GetPictureGraphicClassName(), "TBitmap");
  a->SetAlwaysSaveData(false);
  a->SetBlobPaintStyle(bpsText);
  a->SetMemoMaxLength(12);
  a->SetMemoScrollBars(ssVertical);
  a->SetPictureFilter("*.bmp");
  a->SetShowExPopupItems(false);
  // Assign copies every setting checked below into fresh properties, and the copy reads its value
  // as evsValue for a picture; changing the original to a memo switches it to evsText.
  TOwned<TqvBlobEditProperties> b(New<TqvBlobEditProperties>(nullptr));
  b->Assign(a.get());
  EXPECT_EQ(b->GetBlobEditKind(), bekPict);
  EXPECT_FALSE(b->GetAlwaysSaveData());
  EXPECT_EQ(b->GetBlobPaintStyle(), bpsText);
  EXPECT_EQ(b->GetMemoMaxLength(), 12);
  EXPECT_EQ(b->GetMemoScrollBars(), ssVertical);
  EXPECT_EQ(b->GetPictureFilter(), "*.bmp");
  EXPECT_EQ(b->GetPictureGraphicClassName(), "TBitmap");
  EXPECT_FALSE(b->GetShowExPopupItems());
  EXPECT_EQ(b->GetEditValueSource(false), evsValue);
  a->SetBlobEditKind(bekMemo);
  EXPECT_EQ(a->GetEditValueSource(false), evsText);
  // The class is registered under its own name, and a repository BLOB item carries blob-edit
  // properties.
  EXPECT_EQ(GetRegisteredEditProperties()->FindByClassName("TqvBlobEditProperties"),
            &TqvBlobEditProperties::StaticClass());
  TOwned<TqvEditRepositoryBlobItem> item(New<TqvEditRepositoryBlobItem>(nullptr));
  EXPECT_NE(As<TqvBlobEditProperties>(item->GetProperties()), nullptr);
}

// ---------------------------------------------------------------------------------------------
// The popup

class BlobEdit : public TDropDownTest {
 protected:
  void SetUp() override {
    // Each popup test gets a new text-style blob editor on the form, shown before the test body
    // runs.
    TDropDownTest::SetUp();
    Edit = NewTextEdit<TqvBlobEdit>();
    ShowForm();
  }
  TqvBlobEditProperties* P() const { return Edit->GetProperties(); }
  void Open() {
    // Opening means focusing the editor and pressing F4. The ASSERT only ends Open itself, so a
    // failure here is followed by the caller's own checks.
    Focus(Edit);
    Press(VK_F4);
    Pump();
    ASSERT_TRUE(Edit->GetDroppedDown());
  }

  TqvBlobEdit* Edit = nullptr;
};

TEST_F(BlobEdit, TheMemoPopupHasCancelAndOKWhichWaitsForAChange) {
  // The popup memo sits on the popup window and starts with the value "first". OK stays disabled
  // until the text changes; pressing it closes the popup, stores the text and sets
  // ModifiedAfterEnter.
  Edit->SetEditValue(String("first"));
  Open();
  TqvPopupMemo* memo = Edit->GetPopupMemo();
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->GetParent(), Edit->GetPopupWindow());
  EXPECT_EQ(memo->GetInnerMemo()->GetText(), "first");
  ASSERT_NE(Edit->GetCancelButton(), nullptr);
  ASSERT_NE(Edit->GetOKButton(), nullptr);
  EXPECT_EQ(Edit->GetCancelButton()->GetCaption(), "&Cancel");
  EXPECT_EQ(Edit->GetOKButton()->GetCaption(), "&OK");
  EXPECT_EQ(Edit->GetOKButton()->GetWidth(), Edit->GetCancelButton()->GetWidth());
  // OK to the left of Cancel, both inside the window.
  const Integer h = Edit->GetCancelButton()->GetHeight();
  // The gap is a third of the button height, so 24-pixel buttons sit 8 pixels apart.
  EXPECT_EQ(Edit->GetCancelButton()->GetLeft() - Edit->GetOKButton()->GetBoundsRect().Right, h / 3);
  EXPECT_EQ(Edit->GetOKButton()->GetTop(), Edit->GetCancelButton()->GetTop());
  // The buttons sit in the system panel below the memo.
  EXPECT_GE(Edit->GetCancelButton()->GetTop(), memo->GetBoundsRect().Bottom);
  EXPECT_LE(Edit->GetCancelButton()->GetBoundsRect().Right, Edit->GetPopupWindow()->GetClientWidth());
  EXPECT_FALSE(Edit->GetOKButton()->GetEnabled());
  Type("x");
  EXPECT_TRUE(Edit->GetOKButton()->GetEnabled());
  Click(Edit->GetOKButton(), {5, 5});
  Pump();
  EXPECT_FALSE(Edit->GetDroppedDown());
  EXPECT_TRUE(VarToStr(Edit->GetEditValue()).find('x') != String::npos);
  EXPECT_TRUE(Edit->GetModifiedAfterEnter());
}

TEST_F(BlobEdit, AnEditorsAutomaticKindIsMemoTextAndANullMemoShowsTheEmptyMemoImage) {
  // Inside an editor the automatic kind becomes a memo read as text, unlike bare properties, which
  // fall back to blob.
  EXPECT_EQ(P()->GetEffectiveKind(), bekMemo);
  EXPECT_EQ(P()->GetEditValueSource(false), evsText);
  Edit->SetEditValue(Null());
  Pump();
  auto* viewInfo = static_cast<TqvBlobEditViewInfo*>(Edit->GetViewInfo());
  EXPECT_EQ(viewInfo->ImageIndex, 2);
  EXPECT_TRUE(viewInfo->Text.empty());
  // The image is centred in the text area.
  const TRect c = viewInfo->ClientRect, i = viewInfo->ImageRect;
  // The doubled centres are compared to avoid halving; for example, client 0..100 and image 42..58
  // both sum to 100. The limit of 1 allows for an odd leftover pixel.
  EXPECT_LE(std::abs((c.Left + c.Right) - (i.Left + i.Right)), 1);
  EXPECT_EQ(i.Width(), GetBlobEditImages()->GetWidth());
  // A filled memo switches to image 3, and text painting drops the image so the text itself is
  // shown.
  Edit->SetEditValue(String("text"));
  Pump();
  EXPECT_EQ(static_cast<TqvBlobEditViewInfo*>(Edit->GetViewInfo())->ImageIndex, 3);
  P()->SetBlobPaintStyle(bpsText);
  Pump();
  viewInfo = static_cast<TqvBlobEditViewInfo*>(Edit->GetViewInfo());
  EXPECT_EQ(viewInfo->ImageIndex, -1);
  EXPECT_EQ(viewInfo->Text, "text");
}

TEST_F(BlobEdit, AClickOnTheValueOpensThePopup) {
  // DropDownOnClick is on by default, so a click 20 pixels into the value opens the memo popup;
  // Escape closes it again.
  Focus(Edit);
  Click(Edit, {20, Edit->GetHeight() / 2});
  Pump();
  EXPECT_TRUE(Edit->GetDroppedDown());
  EXPECT_NE(Edit->GetPopupMemo(), nullptr);
  Press(VK_ESCAPE);
}

TEST_F(BlobEdit, APopupsControlsLiveAsLongAsIt) {
  // The memo and both buttons exist only while the popup is open. They are freed on close, and
  // reopening builds a new memo holding the current value.
  Open();
  TComponentWatch watch(Edit->GetPopupMemo());
  Press(VK_ESCAPE);
  EXPECT_FALSE(Edit->GetDroppedDown());
  EXPECT_TRUE(watch.Freed());
  EXPECT_EQ(Edit->GetPopupMemo(), nullptr);
  EXPECT_EQ(Edit->GetOKButton(), nullptr);
  EXPECT_EQ(Edit->GetCancelButton(), nullptr);
  Edit->SetEditValue(String("again"));
  Open();
  ASSERT_NE(Edit->GetPopupMemo(), nullptr);
  EXPECT_EQ(Edit->GetPopupMemo()->GetInnerMemo()->GetText(), "again");
  Press(VK_ESCAPE);
}

struct TCloseCase {
  bool AlwaysSaveData;
  Word Key;
  unsigned Shift;
  bool Kept;
};

std::ostream& operator<<(std::ostream& os, const TCloseCase& c) {
  return os << "AlwaysSaveData " << c.AlwaysSaveData << " key " << c.Key << " shift " << c.Shift;
}

class BlobEditClose : public BlobEdit, public ::testing::WithParamInterface<TCloseCase> {};

TEST_P(BlobEditClose, TheClosingKeysKeepOrDropTheChange) {
  const TCloseCase& c = GetParam();
  // The value "old" is opened, Ctrl+End moves the caret to the end of the memo, "Z" is typed, and
  // then the closing key is pressed; a kept change gives "oldZ".
  P()->SetAlwaysSaveData(c.AlwaysSaveData);
  Edit->SetEditValue(String("old"));
  Open();
  Press(VK_END, ksCtrl);
  Type("Z");
  Press(BYTE(c.Key), c.Shift);
  Pump();
  EXPECT_FALSE(Edit->GetDroppedDown());
  EXPECT_EQ(VarToStr(Edit->GetEditValue()), c.Kept ? "oldZ" : "old");
  EXPECT_EQ(Edit->GetPopupMemo(), nullptr);
}

// Escape never keeps the change. F4 and Alt+Up or Alt+Down keep it only with AlwaysSaveData.
// Ctrl+Enter always keeps it.
INSTANTIATE_TEST_SUITE_P(Table, BlobEditClose,
                         ::testing::Values(TCloseCase{true, VK_ESCAPE, ksNone, false},
                                           TCloseCase{false, VK_ESCAPE, ksNone, false},
                                           TCloseCase{true, VK_F4, ksNone, true},
                                           TCloseCase{false, VK_F4, ksNone, false},
                                           TCloseCase{true, VK_UP, ksAlt, true},
                                           TCloseCase{false, VK_DOWN, ksAlt, false},
                                           TCloseCase{false, VK_RETURN, ksCtrl, true},
                                           TCloseCase{true, VK_RETURN, ksCtrl, true}));

TEST_F(BlobEdit, ClosingOtherThanByCancelKeepsTheChangeOnlyWithAlwaysSaveData) {
  // Closing from code with SetDroppedDown(false) acts like F4. Both passes reuse the same editor,
  // so each pass first resets the value.
  for (bool always : {true, false}) {
    P()->SetAlwaysSaveData(always);
    Edit->SetEditValue(String("old"));
    Open();
    Press(VK_END, ksCtrl);
    Type("Q");
    Edit->SetDroppedDown(false);
    Pump();
    EXPECT_FALSE(Edit->GetDroppedDown());
    EXPECT_EQ(VarToStr(Edit->GetEditValue()), always ? "oldQ" : "old") << always;
  }
}

TEST_F(BlobEdit, TheStylesColourAndFontFollowIntoTheOpenPopup) {
  // Colour and font changes made while the popup is open reach the memo's style and the fonts of
  // both buttons.
  Open();
  Edit->GetStyle()->SetColor(clYellow);
  Edit->GetStyle()->GetFont()->SetSize(14);
  EXPECT_EQ(Edit->GetPopupMemo()->GetStyle()->GetColor(), clYellow);
  EXPECT_EQ(Edit->GetPopupMemo()->GetStyle()->GetFont()->GetSize(), 14);
  EXPECT_EQ(Edit->GetOKButton()->GetFont()->GetSize(), 14);
  EXPECT_EQ(Edit->GetCancelButton()->GetFont()->GetSize(), 14);
  Press(VK_ESCAPE);
}

TEST_F(BlobEdit, EnterMakesALineUnlessTheMemoWantsNoReturns) {
  // With returns wanted (the default), Enter adds a line and the popup stays open, so Escape
  // leaves "a". Once returns are off, Enter closes the popup and saves "ab".
  Edit->SetEditValue(String("a"));
  Open();
  Press(VK_END, ksCtrl);
  Press(VK_RETURN);
  EXPECT_TRUE(Edit->GetDroppedDown());
  Press(VK_ESCAPE);
  EXPECT_EQ(VarToStr(Edit->GetEditValue()), "a");
  P()->SetMemoWantReturns(false);
  Open();
  Press(VK_END, ksCtrl);
  Type("b");
  Press(VK_RETURN);
  EXPECT_FALSE(Edit->GetDroppedDown());
  EXPECT_EQ(VarToStr(Edit->GetEditValue()), "ab");
}

TEST_F(BlobEdit, AReadOnlyEditorsPopupHasOnlyAClosebutton) {
  // A read-only editor shows one button captioned Close in the cancel slot. The memo is read-only,
  // so typed text is ignored and F4 leaves "fixed".
  P()->SetReadOnly(true);
  Edit->SetEditValue(String("fixed"));
  Open();
  ASSERT_NE(Edit->GetCancelButton(), nullptr);
  EXPECT_EQ(Edit->GetCancelButton()->GetCaption(), "&Close");
  EXPECT_EQ(Edit->GetOKButton(), nullptr);
  EXPECT_TRUE(Edit->GetPopupMemo()->GetProperties()->GetReadOnly());
  Type("q");
  Press(VK_F4);
  EXPECT_FALSE(Edit->GetDroppedDown());
  EXPECT_EQ(VarToStr(Edit->GetEditValue()), "fixed");
}

TEST_F(BlobEdit, KindsWithoutPopupContentDoNotDropDown) {
  // OLE and blob kinds open neither through F4 nor through their button. They create no popup
  // controls, leave the value as it was, and produce no entries in Errors.
  for (TqvBlobEditKind kind : {bekOle, bekBlob}) {
    P()->SetBlobEditKind(kind);
    Edit->SetEditValue(String("raw"));
    Focus(Edit);
    Press(VK_F4);
    Pump();
    EXPECT_FALSE(Edit->GetDroppedDown()) << kind;
    Click(Edit, DropDownButtonCentre(Edit));
    Pump();
    EXPECT_FALSE(Edit->GetDroppedDown()) << kind;
    EXPECT_EQ(Edit->GetPopupMemo(), nullptr);
    EXPECT_EQ(Edit->GetPopupImage(), nullptr);
    EXPECT_EQ(VarToStr(Edit->GetEditValue()), "raw");
  }
  EXPECT_TRUE(Errors.empty());
}

TEST_F(BlobEdit, ACharacterReplacesTheMemoTextWithAutoReplace) {
  // With auto-replace on, a character typed into the closed editor opens the popup with the memo
  // holding only that character and OK enabled; Ctrl+Enter stores "k".
  P()->SetMemoAutoReplace(true);
  Edit->SetEditValue(String("long text"));
  Focus(Edit);
  Type("k");
  Pump();
  ASSERT_TRUE(Edit->GetDroppedDown());
  EXPECT_EQ(Edit->GetPopupMemo()->GetInnerMemo()->GetText(), "k");
  EXPECT_TRUE(Edit->GetOKButton()->GetEnabled());
  Press(VK_RETURN, ksCtrl);
  EXPECT_EQ(VarToStr(Edit->GetEditValue()), "k");
}

TEST_F(BlobEdit, InPlaceTheKeyThatStartsEditingReplacesTheMemoText) {
  auto* edit = NewTextEdit<TqvBlobEdit>(true, Rect(10, 60, 170, 80));
  // In place without a data binding there is no default values provider to ask.
  edit->GetProperties()->SetBlobEditKind(bekMemo);
  edit->GetProperties()->SetMemoAutoReplace(true);
  edit->SetEditValue(String("cell text"));
  TqvCustomEditData* data = nullptr;
  // ActivateByKey passes back edit data through its reference argument; the test owns that data
  // and frees it only after Deactivate.
  edit->ActivateByKey('w', data);
  Pump();
  ASSERT_TRUE(edit->GetDroppedDown());
  ASSERT_NE(edit->GetPopupMemo(), nullptr);
  EXPECT_EQ(edit->GetPopupMemo()->GetInnerMemo()->GetText(), "w");
  Press(VK_RETURN, ksCtrl);
  EXPECT_FALSE(edit->GetDroppedDown());
  EXPECT_EQ(VarToStr(edit->GetEditValue()), "w");
  edit->Deactivate();
  Pump();
  Free(data);
}

TEST_F(BlobEdit, FreeingTheEditorWhileOpenFreesThePopupsControls) {
  Open();
  TComponentWatch watch(Edit->GetPopupMemo());
  // Edit is cleared because the object it pointed to has been freed.
  Free(Edit);
  Edit = nullptr;
  Pump();
  EXPECT_TRUE(watch.Freed());
}

// Builds a 30×20 24-bit red bitmap and returns its stream bytes for use as a picture value.
String SmallBmp() {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(30, 20);
  bitmap.GetCanvas()->GetBrush()->SetColor(clRed);
  bitmap.GetCanvas()->FillRect(Rect(0, 0, 30, 20));
  TStringStream stream;
  bitmap.SaveToStream(&stream);
  return stream.GetDataString();
}

TEST_F(BlobEdit, ThePicturePopupShowsThePictureAndKeepsTheValueWhenUnchanged) {
  // With the extra popup items off, the image menu drops Load and Save but keeps Copy. The picture
  // is stretched, and Enter on an unchanged picture returns the same bytes without setting
  // ModifiedAfterEnter.
  P()->SetBlobEditKind(bekPict);
  P()->SetShowExPopupItems(false);
  const String bytes = SmallBmp();
  Edit->SetEditValue(bytes);
  Open();
  TqvPopupImage* image = Edit->GetPopupImage();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetPicture()->GetWidth(), 30);
  EXPECT_TRUE(image->GetProperties()->GetStretch());
  const TqvPopupMenuItems items = image->GetProperties()->GetPopupMenuLayout()->GetMenuItems();
  EXPECT_EQ(items & (pmiBit(pmiLoad) | pmiBit(pmiSave)), 0u);
  EXPECT_NE(items & pmiBit(pmiCopy), 0u);
  // Auto size: the popup is at least the picture's size.
  EXPECT_GE(image->GetWidth(), 30);
  Press(VK_RETURN);
  EXPECT_FALSE(Edit->GetDroppedDown());
  EXPECT_EQ(VarToStr(Edit->GetEditValue()), bytes);
  EXPECT_FALSE(Edit->GetModifiedAfterEnter());
}

TEST_F(BlobEdit, APastedPictureIsStoredAndItsClassRemembered) {
  P()->SetBlobEditKind(bekPict);
  // The graphic class name is cleared, so it can only be known through the paste; pasting a 12×9
  // bitmap with Ctrl+V enables OK.
  P()->SetPictureGraphicClassName("");
  Open();
  EXPECT_FALSE(Edit->GetOKButton()->GetEnabled());
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(12, 9);
  Clipboard()->Assign(&bitmap);
  Press('V', ksCtrl);
  EXPECT_TRUE(Edit->GetOKButton()->GetEnabled());
  Click(Edit->GetOKButton(), {5, 5});
  Pump();
  EXPECT_FALSE(Edit->GetDroppedDown());
  TPicture back;
  // The stored value loads back as the 12-pixel-wide bitmap, and the properties now report TBitmap
  // as their graphic class.
  LoadPictureFromValue(&back, Edit->GetEditValue(), nullptr);
  EXPECT_EQ(back.GetWidth(), 12);
  EXPECT_EQ(P()->GetPictureGraphicClass(), &TBitmap::StaticClass());
}

TEST_F(BlobEdit, ThePictureClosesLikeTheMemoOnF4AndEscape) {
  P()->SetBlobEditKind(bekPict);
  // Shift+Delete clears the picture. Only F4 with AlwaysSaveData stores that as Null; otherwise
  // the previous bitmap bytes remain.
  for (bool always : {true, false})
    for (BYTE key : {BYTE(VK_F4), BYTE(VK_ESCAPE)}) {
      P()->SetAlwaysSaveData(always);
      Edit->SetEditValue(SmallBmp());
      Open();
      Press(VK_DELETE, ksShift);
      Press(key);
      EXPECT_FALSE(Edit->GetDroppedDown());
      const bool kept = always && key == VK_F4;
      EXPECT_EQ(VarIsNull(Edit->GetEditValue()), kept) << always << " key " << int(key);
    }
}

TEST_F(BlobEdit, ADeletedPictureIsStoredAsNullOnOK) {
  // Enter after Shift+Delete stores the emptied picture as a Null value.
  P()->SetBlobEditKind(bekPict);
  Edit->SetEditValue(SmallBmp());
  Open();
  ASSERT_NE(Edit->GetPopupImage(), nullptr);
  Press(VK_DELETE, ksShift);
  Press(VK_RETURN);
  EXPECT_FALSE(Edit->GetDroppedDown());
  EXPECT_TRUE(VarIsNull(Edit->GetEditValue()));
}

}  // namespace
