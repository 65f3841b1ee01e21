// The state indicators: the seven lamp bitmaps drawn in code and registered under their resource
// names, the items and list that tell their panel of every change, and lamps on high-DPI screens.
#include <set>
#include <vector>

#include "StatusBarTestSupport.h"
#include "support/CaseNames.h"
#include "statusbar/zmStatusBar.h"

namespace {

using StateIndicators = TStatusBarTest;

const TzmStatusBarStateIndicatorType kTypes[] = {sitOff, sitYellow, sitBlue, sitGreen, sitRed, sitTeal, sitPurple};

TEST_F(StateIndicators, SevenLampsUnderTheirResourceNames) {
  const char* const names[] = {"ZMSTATUSBAR_GRAY", "ZMSTATUSBAR_YELLOW", "ZMSTATUSBAR_BLUE", "ZMSTATUSBAR_GREEN",
                               "ZMSTATUSBAR_RED",  "ZMSTATUSBAR_TEAL",   "ZMSTATUSBAR_PURPLE"};
  RegisterStateIndicatorBitmaps();
  std::set<uint32_t> faces;
  for (size_t i = 0; i < std::size(kTypes); ++i) {
    EXPECT_EQ(GetStateIndicatorResourceName(kTypes[i]), names[i]);
    TBitmap lamp;
    lamp.LoadFromResourceName(nullptr, names[i]);
    ASSERT_EQ(lamp.GetWidth(), 16) << names[i];
    ASSERT_EQ(lamp.GetHeight(), 16) << names[i];
    const uint32_t corner = lamp.ScanLine(15)[0] & 0xFFFFFF, centre = lamp.ScanLine(9)[8] & 0xFFFFFF;
    EXPECT_NE(corner, centre) << names[i] << ": a lamp on a background";
    EXPECT_EQ(corner, lamp.ScanLine(0)[15] & 0xFFFFFF) << "every corner is background";
    faces.insert(centre);
  }
  EXPECT_EQ(faces.size(), std::size(kTypes)) << "seven different colours";
}

TEST_F(StateIndicators, AnItemDrawsItsLampTransparently) {
  TzmStatusBarStateIndicators indicators;
  TzmStatusBarStateIndicatorItem* item = indicators.Add();
  EXPECT_EQ(item->GetIndicatorType(), sitOff);
  EXPECT_TRUE(item->GetVisible());
  item->SetIndicatorType(sitRed);
  TBitmap* lamp = item->GetIndicatorBitmap();
  ASSERT_EQ(lamp->GetWidth(), 16);
  Canvas()->Draw(10, 10, lamp);
  EXPECT_EQ(Pixel(10, 10), Rgb(Paper)) << "the background stays as it was";
  EXPECT_NE(Pixel(18, 19), Rgb(Paper));
  EXPECT_EQ(InkBox().Width(), 14) << "the lamp is round within its 16 pixels";
}

TEST_F(StateIndicators, ChangesOfItemsAndOfTheListNotify) {
  TzmStatusBarStateIndicators indicators;
  Integer changes = 0;
  indicators.OnChange = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &indicators);
    ++changes;
  };
  TzmStatusBarStateIndicatorItem* item = indicators.Add();
  const Integer added = changes;
  EXPECT_GE(added, 1) << "adding changes the list";
  const uint32_t offCentre = item->GetIndicatorBitmap()->ScanLine(9)[8];
  item->SetIndicatorType(sitGreen);
  EXPECT_EQ(changes, added + 1);
  EXPECT_NE(item->GetIndicatorBitmap()->ScanLine(9)[8], offCentre) << "the type's bitmap is loaded";
  item->SetIndicatorType(sitGreen);
  EXPECT_EQ(changes, added + 1) << "the same value is no change";
  item->SetVisible(false);
  EXPECT_EQ(changes, added + 2);

  TzmStatusBarStateIndicators copy;
  copy.Assign(&indicators);
  ASSERT_EQ(copy.GetCount(), 1);
  EXPECT_EQ(copy.GetItem(0)->GetIndicatorType(), sitGreen);
  EXPECT_FALSE(copy.GetItem(0)->GetVisible());
  EXPECT_EQ(copy.GetItem(0)->GetIndicatorBitmap()->ScanLine(9)[8], item->GetIndicatorBitmap()->ScanLine(9)[8]);
  indicators.Delete(0);
  EXPECT_EQ(changes, added + 3);
}

// ------------------------------------------------------------------ high DPI

struct TLampDpiCase {
  const char* Name;
  int Dpi;
  friend void PrintTo(const TLampDpiCase& c, std::ostream* os) { *os << c.Name; }
};

class StateIndicatorsAtHighDpi : public TStatusBarTest, public ::testing::WithParamInterface<TLampDpiCase> {
 protected:
  // The device pixels of one red lamp of a state-indicator bar, painted over the sentinel.
  TControlDevicePixels PaintOneRedLamp() {
    Headless::SetScreenDpi(GetParam().Dpi);
    TForm* form = NewForm(200, 60);
    TzmStatusBar* bar = AddBar(form);
    TzmStatusBarPanel* panel = AddPanel(bar, "TzmStatusBarStateIndicatorPanelStyle");
    auto* style = static_cast<TzmStatusBarStateIndicatorPanelStyle*>(panel->GetPanelStyle());
    style->GetIndicators()->Add()->SetIndicatorType(sitRed);
    Show(form);
    RepaintOverSentinel(bar);
    return ControlDevicePixelsOf(bar);
  }
};

// The lamp's pixels: all that is not the bar's greys (its face, its edges' shadow and light).
bool IsLamp(TRgb p) {
  const Integer r = GetRValue(p.Value), g = GetGValue(p.Value), b = GetBValue(p.Value);
  return r != g || g != b;
}

// On a high-DPI screen a lamp is drawn at the device's pixels: its outline is round and as even
// on one side as on the other, where its 16-pixel picture made larger is blocks of 2 x 2 at 192
// dpi and, at 144, has one-pixel and two-pixel steps by turns, so that one side differs from the
// other.
TEST_P(StateIndicatorsAtHighDpi, ALampIsRoundAtDevicePixels) {
  const TControlDevicePixels px = PaintOneRedLamp();
  TRect box{px.Width, px.Height, 0, 0};
  for (Integer y = 0; y < px.Height; ++y)
    for (Integer x = 0; x < px.Width; ++x) {
      ASSERT_NE(px.At(x, y), TRgb{SentinelRGB}) << "device pixel (" << x << "," << y << ") left unpainted";
      if (!IsLamp(px.At(x, y))) continue;
      box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1), std::max(box.Bottom, y + 1)};
    }
  ASSERT_FALSE(box.IsEmpty());
  const double scale = GetParam().Dpi / 96.0;
  EXPECT_NEAR(box.Width(), 14 * scale, 1) << "the lamp's 14 units at the device's size";
  EXPECT_EQ(box.Width(), box.Height());
  // Each row's first and last lamp pixel, from the box's left and right edges.
  std::vector<Integer> lefts, rights;
  for (Integer y = box.Top; y < box.Bottom; ++y) {
    Integer first = box.Right, last = box.Left - 1;
    for (Integer x = box.Left; x < box.Right; ++x)
      if (IsLamp(px.At(x, y))) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
    lefts.push_back(first - box.Left);
    rights.push_back(box.Right - 1 - last);
  }
  const size_t n = lefts.size();
  Integer finer = 0;
  for (size_t i = 0; i < n; ++i) {
    EXPECT_EQ(lefts[i], rights[i]) << "device row " << i << " is as far in on the left as on the right";
    EXPECT_EQ(lefts[i], lefts[n - 1 - i]) << "device row " << i << " mirrors row " << n - 1 - i;
    if (i % 2 == 1) finer += lefts[i] != lefts[i - 1];
  }
  EXPECT_GT(finer, 0) << "the outline steps within pairs of device rows, not only between them";
}

INSTANTIATE_TEST_SUITE_P(Resolutions, StateIndicatorsAtHighDpi,
                         ::testing::Values(TLampDpiCase{"144 dpi", 144}, TLampDpiCase{"192 dpi", 192}),
                         TCaseNameFromDescription());

}  // namespace
