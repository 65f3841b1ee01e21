// The row of navigator buttons: its layout per look and feel and with spare width, the glyphs,
// the press and its repeat on a fake clock, clicks on release, hints and painting.
#include "grid/qvNavigator.h"
#include "lookandfeel/qvControls.h"
#include "lookandfeel/qvLookAndFeelPainters.h"
#include "platform/forms/Forms.h"
#include "platform/forms/ImgList.h"
#include "qvGridTestSupport.h"

namespace {

// A data source at record Record of Count that moves on the prior and next actions.
class TRowSource : public IqvNavigator {
 public:
  bool CanDelete() override { return true; }
  bool CanEdit() override { return true; }
  bool CanInsert() override { return true; }
  bool IsBof() override { return Record == 0; }
  bool IsBookmarkAvailable() override { return false; }
  bool IsEditing() override { return false; }
  bool IsEof() override { return Record == Count - 1; }
  void ClearBookmark() override {}
  void DoAction(Integer AButtonIndex) override {
    Actions.push_back(AButtonIndex);
    if (AButtonIndex == nbNext) Record = std::min(Record + 1, Count - 1);
    if (AButtonIndex == nbPrior) Record = std::max(Record - 1, 0);
    if (AButtonIndex == nbLast) Record = Count - 1;
  }
  TqvNavigatorControlNotifier* GetNotifier() override { return nullptr; }
  bool IsActionSupported(Integer) override { return true; }

  Integer Record = 5;
  Integer Count = 100;
  std::vector<Integer> Actions;
};

// A control whose client area shows one row.
class TRowHost : public TqvControl, public IqvNavigatorOwner {
  QJ_INLINE_CLASS(TRowHost, TqvControl)
 public:
  explicit TRowHost(TComponent* AOwner) : TqvControl(AOwner) {
    Buttons.reset(static_cast<TqvNavigatorControlButtons*>(TqvNavigatorControlButtons::StaticClass().Create(this)));
    Buttons->OnGetDataSource = [this]() -> IqvNavigator* { return &Source; };
    Row = MakeOwned<TqvNavigatorViewInfo>(this, false);
  }
  TRect NavigatorArea() override { return GetClientRect(); }
  TqvCustomNavigatorButtons* NavigatorButtonSet() override { return Buttons.get(); }
  TCanvas* NavigatorPaintCanvas() override { return GetCanvas()->GetCanvas(); }
  TWinControl* NavigatorHostControl() override { return this; }
  bool NavigatorHasFocus() override { return false; }
  TqvLookAndFeel* NavigatorLookAndFeel() override { return GetLookAndFeel(); }
  TComponent* NavigatorOwnerComponent() override { return this; }
  bool NavigatorShowsHints() override { return ShowsHints; }
  bool NavigatorIsTabStop() override { return false; }
  void RefreshNavigatorButtons() override { Row->UpdateEnabledStates(); }
  void NavigatorContentChanged() override { Row->MakeDirty(); }

  // The centre of shown button AIndex.
  TPoint Centre(Integer AIndex) {
    if (Row->IsDirty()) Row->Update();
    const TRect r = Row->GetButton(AIndex)->Bounds;
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }

  TRowSource Source;
  TOwned<TqvNavigatorControlButtons> Buttons;
  TOwned<TqvNavigatorViewInfo> Row;
  bool ShowsHints = true;

 protected:
  void Paint() override { Row->Paint(); }
};

class NavigatorRow : public TGridTest {
 protected:
  TRowHost* AddHost(Integer AWidth = 400, Integer AHeight = 20) {
    auto* host = New<TRowHost>(FForm);
    host->SetParent(FForm);
    host->SetBounds(10, 250, AWidth, AHeight);
    Pump();
    return host;
  }
  static std::vector<Integer> Widths(TqvNavigatorViewInfo* ARow) {
    std::vector<Integer> widths;
    for (Integer i = 0; i < ARow->GetButtonCount(); ++i) widths.push_back(ARow->GetButton(i)->Bounds.Width());
    return widths;
  }
  // An image list of AWidth x 11 pixel images.
  TImageList* Images(Integer AWidth, Integer ACount = 15) {
    auto* images = New<TImageList>(FForm);
    images->SetWidth(AWidth);
    images->SetHeight(11);
    TBitmap strip;
    strip.SetSize(AWidth * ACount, 11);
    images->Add(&strip, nullptr);
    return images;
  }
};

// ---------------------------------------------------------------------------------------------
// Layout

struct TRowSizeCase {
  const char* Name;
  TqvLookAndFeelKind Kind;
  std::vector<Integer> Widths;  // first, second and last of the fifteen
  Integer Height;
};

class NavigatorRowSizes : public NavigatorRow, public ::testing::WithParamInterface<TRowSizeCase> {};

TEST_P(NavigatorRowSizes, AreTheGlyphWithTheLookAndFeelsMargins) {
  const TRowSizeCase& c = GetParam();
  TRowHost* host = AddHost(10, 5);
  host->GetLookAndFeel()->SetNativeStyle(false);
  host->GetLookAndFeel()->SetKind(c.Kind);
  Integer width = 0, height = 0;
  host->Row->Calculate(width, height);
  ASSERT_EQ(15, host->Row->GetButtonCount());
  const std::vector<Integer> widths = Widths(host->Row.get());
  EXPECT_EQ(c.Widths, (std::vector<Integer>{widths[0], widths[1], widths[14]}));
  EXPECT_EQ(c.Height, height);
  Integer total = 0;
  for (Integer w : widths) total += w;
  EXPECT_EQ(total, width);
  EXPECT_EQ(0, host->Row->GetButton(0)->Bounds.Left);
  EXPECT_EQ(widths[0], host->Row->GetButton(1)->Bounds.Left);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NavigatorRowSizes,
                         ::testing::Values(TRowSizeCase{"UltraFlat", lfUltraFlat, {16, 15, 16}, 16},
                                           TRowSizeCase{"Flat", lfFlat, {15, 15, 15}, 14},
                                           TRowSizeCase{"Standard", lfStandard, {17, 17, 17}, 16}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

struct TSpareWidthCase {
  const char* Name;
  Integer Width;
  Integer ButtonWidth, RowWidth;
};

class NavigatorRowSpareWidth : public NavigatorRow, public ::testing::WithParamInterface<TSpareWidthCase> {};

// Ten visible 20-pixel buttons (the glyph plus the look and feel's margins).
TEST_P(NavigatorRowSpareWidth, IsSharedEvenlyAndTheRestLeftUnused) {
  const TSpareWidthCase& c = GetParam();
  TRowHost* host = AddHost(10, 5);
  host->GetLookAndFeel()->SetNativeStyle(false);
  host->GetLookAndFeel()->SetKind(lfFlat);
  host->Buttons->SetImages(Images(20 - 3));
  for (Integer i = 0; i < 15; ++i) {
    host->Buttons->GetButton(i)->SetImageIndex(i);
    host->Buttons->GetButton(i)->SetVisible(i < 10);
  }
  Integer width = c.Width, height = 0;
  host->Row->Calculate(width, height);
  EXPECT_EQ(std::vector<Integer>(10, c.ButtonWidth), Widths(host->Row.get()));
  EXPECT_EQ(c.RowWidth, width);
}

INSTANTIATE_TEST_SUITE_P(Widths, NavigatorRowSpareWidth,
                         ::testing::Values(TSpareWidthCase{"Narrower", 150, 20, 200},
                                           TSpareWidthCase{"Exact", 200, 20, 200},
                                           TSpareWidthCase{"Wider", 300, 30, 300},
                                           TSpareWidthCase{"NotAMultiple", 305, 30, 300}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST_F(NavigatorRow, AButtonWithoutAnImageIndexKeepsItsDefaultGlyph) {
  TRowHost* host = AddHost(10, 5);
  host->GetLookAndFeel()->SetNativeStyle(false);
  host->GetLookAndFeel()->SetKind(lfFlat);
  host->Buttons->SetImages(Images(30));
  host->Buttons->GetButton(nbNext)->SetImageIndex(0);
  Integer width = 0, height = 0;
  host->Row->Calculate(width, height);
  EXPECT_EQ(12 + 3, host->Row->GetButton(nbPrior)->Bounds.Width());
  EXPECT_EQ(30 + 3, host->Row->GetButton(nbNext)->Bounds.Width());
  TCustomImageList* glyphs = TqvNavigatorViewInfo::GetDefaultImages();
  EXPECT_EQ(15, glyphs->GetCount());
  EXPECT_EQ(12, glyphs->GetWidth());
  EXPECT_EQ(11, glyphs->GetHeight());
}

// ---------------------------------------------------------------------------------------------
// Mouse and repeat

TEST_F(NavigatorRow, HoldingNextRepeatsAfterTheFirstDelayAndClicksOnceMoreAtRelease) {
  TRowHost* host = AddHost();
  TqvNavigatorViewInfo* row = host->Row.get();
  const TPoint next = host->Centre(nbNext);
  row->MouseMove(next.X, next.Y);
  row->MouseDown(next.X, next.Y);
  Wait(399);
  EXPECT_TRUE(host->Source.Actions.empty());
  Wait(1);
  EXPECT_EQ(1u, host->Source.Actions.size());
  Wait(100);
  Wait(100);
  EXPECT_EQ(3u, host->Source.Actions.size());
  row->MouseUp();
  EXPECT_EQ(std::vector<Integer>(4, nbNext), host->Source.Actions);
  EXPECT_EQ(9, host->Source.Record);
  Wait(500);
  EXPECT_EQ(4u, host->Source.Actions.size());
}

TEST_F(NavigatorRow, HoldingLastClicksOnlyAtRelease) {
  TRowHost* host = AddHost();
  const TPoint last = host->Centre(nbLast);
  host->Row->MouseMove(last.X, last.Y);
  host->Row->MouseDown(last.X, last.Y);
  Wait(1000);
  EXPECT_TRUE(host->Source.Actions.empty());
  host->Row->MouseUp();
  EXPECT_EQ((std::vector<Integer>{nbLast}), host->Source.Actions);
}

TEST_F(NavigatorRow, ThePointerOffTheHeldButtonStopsTheRepeatButTheReleaseStillClicks) {
  TRowHost* host = AddHost();
  const TPoint next = host->Centre(nbNext);
  host->Row->MouseMove(next.X, next.Y);
  host->Row->MouseDown(next.X, next.Y);
  EXPECT_EQ(qvbsPressed, host->Row->GetButtonState(host->Row->GetPressedButton()));
  host->Row->MouseMove(next.X, 300);
  EXPECT_EQ(qvbsNormal, host->Row->GetButtonState(host->Row->GetButton(nbNext)));
  Wait(600);
  EXPECT_TRUE(host->Source.Actions.empty());
  host->Row->MouseUp();
  EXPECT_EQ((std::vector<Integer>{nbNext}), host->Source.Actions);
}

TEST_F(NavigatorRow, ADisabledButtonCannotBePressed) {
  TRowHost* host = AddHost();
  host->Source.Record = 0;
  host->Row->Update();
  const TPoint first = host->Centre(nbFirst);
  host->Row->MouseDown(first.X, first.Y);
  EXPECT_EQ(nullptr, host->Row->GetPressedButton());
  EXPECT_EQ(qvbsDisabled, host->Row->GetButtonState(host->Row->GetButton(nbFirst)));
  host->Row->MouseUp();
  EXPECT_TRUE(host->Source.Actions.empty());
}

TEST_F(NavigatorRow, EnabledStatesFollowTheSourceWhenRefreshed) {
  TRowHost* host = AddHost();
  host->Row->Update();
  EXPECT_TRUE(host->Row->GetButton(nbNext)->Enabled);
  host->Source.Record = 99;
  host->RefreshNavigatorButtons();
  EXPECT_FALSE(host->Row->GetButton(nbNext)->Enabled);
  EXPECT_TRUE(host->Row->GetButton(nbPrior)->Enabled);
}

// ---------------------------------------------------------------------------------------------
// Hints

TEST_F(NavigatorRow, TheHintShowsAfterADelayWithItsShortPart) {
  TRowHost* host = AddHost();
  host->Buttons->GetFilter()->SetHint("Filter|Opens the filter builder");
  // Hint texts are taken when the row updates.
  host->Row->Update();
  const TPoint filter = host->Centre(nbFilter);
  host->Row->MouseMove(filter.X, filter.Y);
  Wait(499);
  EXPECT_EQ("", host->Row->GetShownHint());
  Wait(1);
  EXPECT_EQ("Filter", host->Row->GetShownHint());
  ASSERT_NE(nullptr, host->Row->GetHintWindow());
  // Another button while a hint shows: its hint at once.
  const TPoint refresh = host->Centre(nbRefresh);
  host->Row->MouseMove(refresh.X, refresh.Y);
  EXPECT_EQ("Refresh data", host->Row->GetShownHint());
  host->Row->MouseMove(refresh.X, 300);
  EXPECT_EQ(nullptr, host->Row->GetHintWindow());
}

TEST_F(NavigatorRow, NoHintWithoutHintsOrText) {
  TRowHost* host = AddHost();
  host->ShowsHints = false;
  const TPoint first = host->Centre(nbFirst);
  host->Row->MouseMove(first.X, first.Y);
  Wait(600);
  EXPECT_EQ(nullptr, host->Row->GetHintWindow());
  host->ShowsHints = true;
  host->Buttons->GetPrior()->SetHint("|only the long part");
  host->Row->Update();
  const TPoint prior = host->Centre(nbPrior);
  host->Row->MouseMove(prior.X, prior.Y);
  Wait(600);
  EXPECT_EQ(nullptr, host->Row->GetHintWindow());
}

// ---------------------------------------------------------------------------------------------
// Painting

TEST_F(NavigatorRow, GlyphsAreDrawnAndAPressedGlyphMovesByOnePixel) {
  TRowHost* host = AddHost();
  host->GetLookAndFeel()->SetNativeStyle(false);
  host->GetLookAndFeel()->SetKind(lfStandard);
  TOwned<TBitmap> bitmap;
  const auto darkestRow = [&](Integer AIndex) {
    const TRect r = host->Row->GetButton(AIndex)->Bounds;
    for (Integer y = r.Top + 3; y < r.Bottom - 3; ++y)
      for (Integer x = r.Left + 3; x < r.Right - 3; ++x)
        if (bitmap->GetCanvas()->GetPixel(x, y) == clBlack) return y;
    return -1;
  };
  bitmap = PaintSiteOnSentinel(host);
  const Integer insertTop = darkestRow(nbInsert);
  ASSERT_NE(-1, insertTop);
  const TPoint insert = host->Centre(nbInsert);
  host->Row->MouseMove(insert.X, insert.Y);
  host->Row->MouseDown(insert.X, insert.Y);
  bitmap = PaintSiteOnSentinel(host);
  EXPECT_EQ(insertTop + 1, darkestRow(nbInsert));
  host->Row->MouseUp();
  // A disabled button's glyph is not drawn in black.
  host->Source.Record = 0;
  host->Row->UpdateEnabledStates();
  bitmap = PaintSiteOnSentinel(host);
  EXPECT_EQ(-1, darkestRow(nbFirst));
  EXPECT_NE(-1, darkestRow(nbLast));
}

}  // namespace
