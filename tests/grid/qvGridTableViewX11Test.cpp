// A table view of 10,000 channel rows on a real X display: on the X11 backend under Xvfb a user
// sorts by header clicks (Shift adds a column), moves a column by its header, sizes one by its
// edge, fits one from the header menu, edits a cell, moves the focus by keys and filters by a
// column's drop-down; the screen shows each result.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../lookandfeel/qvControlsTestSupport.h"
#include "core/qvDataStorage.h"
#include "editors/qvListBox.h"
#include "grid/qvGrid.h"
#include "grid/qvGridFilterPopup.h"
#include "grid/qvGridLevel.h"
#include "grid/qvGridPopupMenu.h"
#include "grid/qvGridTableView.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/os/WinMenus.h"
#include "platform/forms/Menus.h"
#include "platform/rtl/Variants.h"
#include "support/X11Screen.h"
#include "support/PixelProbe.h"

namespace {

enum TChannelColumn { ccNo, ccChannel, ccSid, ccProvider, ccFrequency, ccSatellite, ccColumnCount = 13 };

constexpr Integer kChannelRows = 10000;
const char* const kX11Providers[] = {"ZDFvision", "ARD", "Sky Deutschland", "ORF", "SRG SSR"};
const char* const kX11Satellites[] = {"19.2E", "13.0E", "28.2E"};

// The channel name of record R: the names run in a scrambled order, none first by accident.
String ChannelNameOf(Integer R) {
  const std::string number = std::to_string((Int64(R) * 7919 + 1234) % kChannelRows);
  return "Channel " + std::string(5 - number.size(), '0') + number;
}

class GridTableViewX11 : public TX11UnitsTest<TqvLookAndFeelUnits> {
 protected:
  // A borderless form at (20, 20) filled by a grid whose table view shows thirteen channel
  // columns over 10,000 rows, with the header menus of a grid popup menu.
  void Build() {
    FForm = New<TForm>(nullptr);
    FForm->SetBorderStyle(bsNone);
    FForm->SetBounds(20, 20, 760, 540);
    FGrid = New<TqvGrid>(FForm);
    FGrid->SetAlign(alClient);
    FGrid->SetParent(FForm);
    auto* level = New<TqvGridLevel>(FForm);
    FGrid->GetRootLevel()->AddChild(level);
    FView = New<TqvGridTableView>(FForm);
    level->SetGridView(FView);
    const char* const captions[ccColumnCount] = {"No",        "Channel",  "SID",       "Provider",  "Frequency",
                                                 "Satellite", "Polarity", "Symbols",   "Video PID", "Audio PID",
                                                 "PCR PID",   "Type",     "Scrambled"};
    const Integer widths[ccColumnCount] = {50, 130, 60, 120, 80, 80, 60, 70, 70, 70, 70, 50, 70};
    TqvCustomDataController* data = FView->GetDataController();
    for (Integer c = 0; c < ccColumnCount; ++c) {
      TqvGridColumn* column = FView->CreateColumn();
      column->SetCaption(captions[c]);
      column->SetWidth(widths[c]);
      data->ChangeValueTypeClass(c, TqvStringValueType::Class());
    }
    {
      TUpdateScope update(data);
      data->SetRecordCount(kChannelRows);
      for (Integer r = 0; r < kChannelRows; ++r) {
        data->SetValue(r, ccNo, IntToStr(r + 1));
        data->SetValue(r, ccChannel, ChannelNameOf(r));
        data->SetValue(r, ccSid, IntToStr(10000 + r * 7));
        data->SetValue(r, ccProvider, String(kX11Providers[r % 5]));
        data->SetValue(r, ccFrequency, IntToStr(10714 + (r % 40) * 25));
        data->SetValue(r, ccSatellite, String(kX11Satellites[r % 3]));
        for (Integer c = ccSatellite + 1; c < ccColumnCount; ++c) data->SetValue(r, c, IntToStr((r * c) % 997));
      }
    }
    FMenu = New<TqvGridPopupMenu>(FForm);
    FMenu->SetGrid(FGrid);
    FForm->Show();
    FView->GetSite()->SetFocus();
  }

  TqvGridColumn* Column(TChannelColumn AColumn) const { return FView->GetColumn(AColumn); }
  TqvGridColumnHeaderViewInfo* HeaderCell(TqvGridColumn* AColumn) const {
    return FView->GetViewInfo()->GetHeaderViewInfo()->FindItem(AColumn);
  }
  TRect HeaderBounds(TqvGridColumn* AColumn) const {
    TqvGridColumnHeaderViewInfo* cell = HeaderCell(AColumn);
    return cell ? cell->GetBounds() : TRect{};
  }
  // A site point on the screen.
  TPoint OnScreen(TPoint ASite) const { return FView->GetSite()->ClientToScreen(ASite); }
  static std::string At(TPoint AScreen) { return std::to_string(AScreen.X) + " " + std::to_string(AScreen.Y); }
  bool ClickAt(TPoint ASite, const std::string& AButton = "1") {
    return XDo("mousemove " + At(OnScreen(ASite)) + " click " + AButton);
  }
  // The middle of a column's header cell, left of its sort mark and filter button.
  TPoint HeaderPoint(TqvGridColumn* AColumn) const {
    const TRect cell = HeaderBounds(AColumn);
    return {cell.Left + 12, (cell.Top + cell.Bottom) / 2};
  }
  // The cell of a column in the row shown at AVisibleIndex.
  TRect DataCell(Integer AVisibleIndex, TqvGridColumn* AColumn) const {
    TqvGridRowsViewInfo* rows = FView->GetViewInfo()->GetRowsViewInfo();
    if (AVisibleIndex >= rows->GetVisibleCount()) return {};
    const TRect row = rows->GetItem(AVisibleIndex)->GetBounds();
    const TRect header = HeaderBounds(AColumn);
    return {header.Left, row.Top, header.Right, row.Bottom};
  }
  String FirstRowText(TqvGridColumn* AColumn) const {
    return FView->GetViewData()->GetRecord(0)->GetDisplayText(AColumn->GetIndex());
  }
  std::vector<uint32_t> Pixels(TXScreenReader& AScreen, const TRect& ASite) const {
    const TPoint origin = OnScreen(ASite.TopLeft());
    return AScreen.Pixels(origin.X, origin.Y, ASite.Width(), ASite.Height());
  }
  // Pixels of the site rectangle that differ from the colour at its top-left corner.
  Integer Ink(TXScreenReader& AScreen, const TRect& ASite) const {
    const std::vector<uint32_t> pixels = Pixels(AScreen, ASite);
    if (pixels.empty()) return 0;
    return static_cast<Integer>(std::count_if(pixels.begin(), pixels.end(), [&](uint32_t p) { return p != pixels[0]; }));
  }
  // Presses AColumn's header and moves the mouse past the drag threshold: the header drag runs.
  bool BeginHeaderDrag(TqvGridColumn* AColumn) {
    const TPoint start = HeaderPoint(AColumn);
    TqvGridTableController* controller = FView->GetController();
    return XDo("mousemove " + At(OnScreen(start)) + " mousedown 1") &&
           PumpUntil([&] { return controller->GetPressedColumn() == AColumn; }) &&
           XDo("mousemove " + At(OnScreen({start.X + 20, start.Y}))) &&
           PumpUntil([&] { return controller->GetMovingColumn() == AColumn; });
  }
  // Input handled and no change of the grid waiting to be laid out.
  bool Settled() {
    Application->ProcessMessages();
    return FGrid->GetChangeQueue().GetCount() == 0;
  }

  TForm* FForm = nullptr;
  TqvGrid* FGrid = nullptr;
  TqvGridTableView* FView = nullptr;
  TqvGridPopupMenu* FMenu = nullptr;
};

// The screen rectangle of the header menu's item with ACaption while the menu shows it; false
// while it does not.
bool OpenMenuItemRect(TqvGridPopupMenu* AMenu, const String& ACaption, TRect& ARect) {
  TqvPopupMenuInfos* infos = AMenu->GetBuiltInPopupMenus()->GetPopupMenuInfos();
  for (Integer i = 0; i < infos->GetCount(); ++i) {
    auto* menu = As<TqvGridStdHeaderMenu>(infos->GetItem(i)->GetPopupMenu());
    TMenuItem* item = menu ? menu->GetItems()->Find(ACaption) : nullptr;
    if (!item) continue;
    HMENU handle = menu->GetHandle();
    for (int pos = 0; pos < GetMenuItemCount(handle); ++pos) {
      RECT r{};
      if (GetMenuItemID(handle, pos) == item->GetCommand() && GetMenuItemRect(nullptr, handle, static_cast<UINT>(pos), &r)) {
        ARect = r;
        return true;
      }
    }
  }
  return false;
}

TEST_F(GridTableViewX11, AUserSortsMovesSizesFitsEditsAndFiltersAndTheScreenShowsIt) {
  QJ_NEEDS_PROGRAMS("Xvfb", "xdotool");
  if (!InOwnProcess()) return;
  StartScreen(261);
  Build();
  TXScreenReader screen(FServer.Display());
  ASSERT_TRUE(screen.Ok());
  ASSERT_TRUE(PumpUntil([&] { return FForm->GetActive() && Settled(); }));
  ASSERT_EQ(FView->GetDataController()->GetRowCount(), kChannelRows);

  // A click on "Provider" sorts by it: its sort mark shows and the first row is an ARD channel.
  TqvGridColumn* provider = Column(ccProvider);
  TqvGridColumn* channel = Column(ccChannel);
  const TRect firstChannelCell = DataCell(0, channel);
  const std::vector<uint32_t> unsortedFirstRow = Pixels(screen, firstChannelCell);
  ASSERT_TRUE(ClickAt(HeaderPoint(provider)));
  ASSERT_TRUE(PumpUntil([&] { return provider->GetSortOrder() == soAscending && Settled(); }));
  EXPECT_EQ(FirstRowText(provider), "ARD");
  TqvGridColumnHeaderAreaViewInfo* mark = HeaderCell(provider)->FindArea(hakSortingMark);
  ASSERT_NE(mark, nullptr) << "a sorted column's header has a sort mark";
  const TRect markBounds = mark->GetBounds();
  EXPECT_TRUE(PumpUntil([&] { return Ink(screen, markBounds) > 4; })) << "the sort mark is painted";
  EXPECT_TRUE(PumpUntil([&] { return Pixels(screen, firstChannelCell) != unsortedFirstRow; }))
      << "the first row shows another channel";

  // Shift+click on "Channel" sorts by it within each provider: the first ARD channel by name.
  String firstArd;
  for (Integer r = 1; r < kChannelRows; r += 5)
    if (firstArd.empty() || ChannelNameOf(r) < firstArd) firstArd = ChannelNameOf(r);
  ASSERT_NE(FirstRowText(channel), firstArd) << "the provider sort alone keeps the records' order";
  const std::vector<uint32_t> providerSortedFirstRow = Pixels(screen, firstChannelCell);
  ASSERT_TRUE(XDo("mousemove " + At(OnScreen(HeaderPoint(channel))) + " keydown shift click 1 keyup shift"));
  ASSERT_TRUE(PumpUntil([&] { return channel->GetSortOrder() == soAscending && Settled(); }));
  EXPECT_EQ(provider->GetSortOrder(), soAscending) << "Shift keeps the first sort";
  EXPECT_EQ(provider->GetSortIndex(), 0);
  EXPECT_EQ(channel->GetSortIndex(), 1);
  EXPECT_EQ(FirstRowText(channel), firstArd);
  ASSERT_NE(HeaderCell(channel)->FindArea(hakSortingMark), nullptr);
  const TRect channelMark = HeaderCell(channel)->FindArea(hakSortingMark)->GetBounds();
  EXPECT_TRUE(PumpUntil([&] { return Ink(screen, channelMark) > 4; }));
  EXPECT_TRUE(PumpUntil([&] { return Pixels(screen, firstChannelCell) != providerSortedFirstRow; }));

  // "SID" dragged by its header in front of "Channel".
  TqvGridColumn* sid = Column(ccSid);
  const TRect channelHeader = HeaderBounds(channel);
  const std::vector<uint32_t> channelHeaderPixels = Pixels(screen, channelHeader);
  const TPoint sidStart = HeaderPoint(sid);
  ASSERT_TRUE(BeginHeaderDrag(sid));
  ASSERT_TRUE(XDo("mousemove " + At(OnScreen({channelHeader.Left + 4, sidStart.Y}))));
  auto* moving = dynamic_cast<TqvGridColumnHeaderMovingObject*>(FView->GetSite()->GetDragAndDropObject());
  ASSERT_NE(moving, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return moving->GetDestinationZone() == channel->GetVisibleIndex(); }));
  ASSERT_TRUE(XDo("mouseup 1"));
  ASSERT_TRUE(PumpUntil([&] { return FView->GetController()->GetMovingColumn() == nullptr && Settled(); }));
  EXPECT_EQ(sid->GetVisibleIndex(), 1);
  EXPECT_EQ(channel->GetVisibleIndex(), 2);
  EXPECT_EQ(HeaderBounds(sid).Left, channelHeader.Left) << "SID stands where Channel stood";
  // The header shows "SID" where "Channel" stood: that place's pixels changed.
  EXPECT_TRUE(PumpUntil([&] { return Pixels(screen, channelHeader) != channelHeaderPixels; }));

  // "Channel" sized by the edge of its header cell, 40 pixels wider.
  const Integer oldWidth = channel->GetWidth();
  const TRect edgeCell = HeaderBounds(channel);
  const TPoint edge{edgeCell.Right - 2, (edgeCell.Top + edgeCell.Bottom) / 2};
  ASSERT_TRUE(XDo("mousemove " + At(OnScreen(edge)) + " mousedown 1"));
  ASSERT_TRUE(PumpUntil([&] { return FView->GetController()->GetSizingColumn() == channel; }));
  ASSERT_TRUE(XDo("mousemove " + At(OnScreen({edge.X + 20, edge.Y}))));
  ASSERT_TRUE(XDo("mousemove " + At(OnScreen({edge.X + 40, edge.Y}))));
  ASSERT_TRUE(PumpUntil([&] { return GetCapture() != nullptr && Settled(); }));
  ASSERT_TRUE(XDo("mouseup 1"));
  ASSERT_TRUE(PumpUntil([&] { return FView->GetController()->GetSizingColumn() == nullptr && Settled(); }));
  EXPECT_EQ(channel->GetWidth(), oldWidth + 40);
  EXPECT_EQ(HeaderBounds(channel).Width(), oldWidth + 40);

  // A right click on "Frequency"'s header and "Best Fit" from its menu.
  TqvGridColumn* frequency = Column(ccFrequency);
  frequency->SetWidth(40);
  ASSERT_TRUE(PumpUntil([&] { return Settled(); }));
  ASSERT_GT(frequency->GetBestFitWidth(), 40);
  // The menu runs its own loop: a timer of this test clicks the item once the menu shows it.
  bool chosen = false;
  TTimer chooser(nullptr);
  chooser.SetInterval(50);
  chooser.SetOnTimer([&](TObject*) {
    TRect item;
    if (chosen || !OpenMenuItemRect(FMenu, "Best Fit", item)) return;
    chosen = true;
    XDo("mousemove " + At({(item.Left + item.Right) / 2, (item.Top + item.Bottom) / 2}) + " click 1");
  });
  chooser.SetEnabled(true);
  const TRect narrow = HeaderBounds(frequency);
  ASSERT_TRUE(ClickAt({narrow.Left + 4, (narrow.Top + narrow.Bottom) / 2}, "3"));
  ASSERT_TRUE(PumpUntil([&] { return chosen; })) << "the header menu shows";
  ASSERT_TRUE(PumpUntil([&] { return frequency->GetWidth() != 40 && Settled(); }));
  chooser.SetEnabled(false);
  EXPECT_EQ(frequency->GetWidth(), frequency->GetBestFitWidth());
  const TRect fitted = DataCell(0, frequency);
  EXPECT_TRUE(PumpUntil([&] { return Ink(screen, {fitted.Left + 1, fitted.Top + 1, fitted.Right - 1, fitted.Bottom - 1}) > 10; }))
      << "the fitted column shows its text";

  // A click on the third row's channel, a typed name and Enter; a click on another row posts the
  // record with the name (the move gave the columns and their data items new indexes).
  const TRect third = DataCell(2, channel);
  const Integer record = FView->GetViewData()->GetRecord(2)->GetRecordIndex();
  ASSERT_TRUE(ClickAt({third.Left + 20, (third.Top + third.Bottom) / 2}));
  ASSERT_TRUE(PumpUntil([&] {
    return FView->GetController()->GetFocusedRowIndex() == 2 && FView->GetController()->GetFocusedItem() == channel;
  }));
  const std::vector<uint32_t> before = Pixels(screen, third);
  ASSERT_TRUE(XDo("type Zapp"));
  ASSERT_TRUE(PumpUntil([&] { return FView->GetController()->IsEditing(); }));
  ASSERT_TRUE(XDo("key Return"));
  ASSERT_TRUE(PumpUntil([&] { return !FView->GetController()->IsEditing() && Settled(); }));
  // Sorted by name within ARD, the edited record moved to the end of ARD's rows, still focused,
  // and the view followed it; row 2's place shows another channel.
  EXPECT_EQ(FView->GetDataController()->GetFocusedRecordIndex(), record);
  EXPECT_EQ(FView->GetController()->GetFocusedRowIndex(), kChannelRows / 5 - 1);
  EXPECT_TRUE(PumpUntil([&] { return Pixels(screen, third) != before; }));

  TqvGridTableController* controller = FView->GetController();
  const TRect fifth = DataCell(4, sid);
  const Integer clicked = controller->GetTopRecordIndex() + 4;
  ASSERT_TRUE(ClickAt({fifth.Left + 10, (fifth.Top + fifth.Bottom) / 2}));
  ASSERT_TRUE(PumpUntil([&] { return !FView->GetDataController()->IsEditing() && Settled(); }));
  EXPECT_EQ(VarToStr(FView->GetDataController()->GetValue(record, channel->GetIndex())), "Zapp");
  EXPECT_EQ(controller->GetFocusedRowIndex(), clicked);

  // The keys that move the focus: arrows, pages, Ctrl+End and Ctrl+Home; the focused row shows
  // the selection colour on the screen.
  const auto focusedRowShowsSelected = [&] {
    TqvCustomGridRecordViewInfo* row =
        FView->GetViewInfo()->GetRecordsViewInfo()->GetRecordViewInfo(controller->GetFocusedRowIndex());
    if (!row) return false;
    const TRect bounds = row->GetBounds();
    const std::vector<uint32_t> pixels = Pixels(screen, {bounds.Left, bounds.Top + 2, bounds.Left + 300, bounds.Bottom - 2});
    return std::count(pixels.begin(), pixels.end(), PixelOfColor(ColorToRGB(clHighlight))) > 100;
  };
  struct TKeyStep {
    const char* Keys;
    Integer Row;
  };
  const Integer lastWhole =
      controller->GetTopRecordIndex() + FView->GetViewInfo()->GetRecordsViewInfo()->GetFullyVisibleCount() - 1;
  for (const TKeyStep& step : {TKeyStep{"Down", clicked + 1}, TKeyStep{"Up", clicked}, TKeyStep{"Page_Down", lastWhole},
                               TKeyStep{"ctrl+End", kChannelRows - 1}, TKeyStep{"ctrl+Home", 0}}) {
    ASSERT_TRUE(XDo(std::string("key ") + step.Keys));
    EXPECT_TRUE(PumpUntil([&] { return controller->GetFocusedRowIndex() == step.Row && Settled(); })) << step.Keys;
    EXPECT_TRUE(PumpUntil(focusedRowShowsSelected)) << step.Keys;
  }
  const Integer firstPageLast = FView->GetViewInfo()->GetRecordsViewInfo()->GetVisibleCount() - 1;
  ASSERT_TRUE(XDo("key Page_Down Page_Down"));
  EXPECT_TRUE(PumpUntil([&] { return controller->GetTopRecordIndex() == firstPageLast && Settled(); }))
      << "a page down on the last visible row makes it the top row";
  ASSERT_TRUE(XDo("key ctrl+Home"));
  ASSERT_TRUE(PumpUntil([&] { return controller->GetTopRecordIndex() == 0 && Settled(); }));

  // The Satellite column's filter drop-down: "19.2E" keeps a third of the rows.
  TqvGridColumn* satellite = Column(ccSatellite);
  FView->GetController()->MakeItemVisible(satellite);
  ASSERT_TRUE(PumpUntil([&] { return Settled() && HeaderCell(satellite); }));
  TqvGridColumnHeaderAreaViewInfo* button = HeaderCell(satellite)->FindArea(hakFilterButton);
  ASSERT_NE(button, nullptr);
  const TRect buttonBounds = button->GetBounds();
  ASSERT_TRUE(ClickAt({(buttonBounds.Left + buttonBounds.Right) / 2, (buttonBounds.Top + buttonBounds.Bottom) / 2}));
  ASSERT_TRUE(PumpUntil([&] {
    return FView->GetController()->HasFilterPopup() && FView->GetController()->GetFilterPopup()->IsOpen();
  }));
  TqvGridFilterPopup* popup = FView->GetController()->GetFilterPopup();
  TqvListBox* list = popup->GetListBox();
  const Integer line = list->GetItems()->IndexOf("19.2E");
  ASSERT_NE(line, -1);
  TqvInnerListBox* inner = list->GetInnerListBox();
  const TRect lineRect = inner->ItemRect(line);
  const TPoint linePoint = inner->ClientToScreen({lineRect.Left + 10, (lineRect.Top + lineRect.Bottom) / 2});
  EXPECT_TRUE(PumpUntil([&] { return screen.Pixel(inner->ClientToScreen({inner->GetWidth() - 4, lineRect.Top + 1}).X,
                                                  inner->ClientToScreen({0, lineRect.Top + 1}).Y) == 0xFFFFFF; }))
      << "the drop-down paints its list on the screen";
  ASSERT_TRUE(XDo("mousemove " + At(linePoint) + " click 1"));
  ASSERT_TRUE(PumpUntil([&] { return FView->GetDataController()->GetRowCount() == (kChannelRows + 2) / 3 && Settled(); }));
  EXPECT_FALSE(popup->IsOpen());
  for (Integer row = 0; row < 5; ++row)
    EXPECT_EQ(FView->GetViewData()->GetRecord(row)->GetDisplayText(satellite->GetIndex()), "19.2E") << row;
}

// A header dragged to the right end of the scrollable area scrolls the view while the mouse rests
// there; the drop lands among the columns it brought into view.
TEST_F(GridTableViewX11, AHeaderHeldAtTheEdgeScrollsTheViewAndDropsAmongTheColumnsItBrought) {
  QJ_NEEDS_PROGRAMS("Xvfb", "xdotool");
  if (!InOwnProcess()) return;
  StartScreen(266);
  Build();
  TXScreenReader screen(FServer.Display());
  ASSERT_TRUE(screen.Ok());
  ASSERT_TRUE(PumpUntil([&] { return FForm->GetActive() && Settled(); }));
  TqvGridTableController* controller = FView->GetController();
  ASSERT_EQ(controller->GetLeftPos(), 0);
  TqvGridColumn* number = Column(ccNo);
  TqvGridColumn* type = FView->GetColumn(11);
  const TRect area = FView->GetViewInfo()->GetScrollableAreaBounds();
  ASSERT_GE(HeaderBounds(type).Left, area.Right) << "\"Type\" lies beyond the view's right edge";
  const TRect header = FView->GetViewInfo()->GetHeaderViewInfo()->GetBounds();
  const TRect headerStrip{area.Left, header.Top, area.Right, header.Bottom};
  const std::vector<uint32_t> unscrolled = Pixels(screen, headerStrip);
  const TPoint start = HeaderPoint(number);
  ASSERT_TRUE(BeginHeaderDrag(number));
  // Held in the right zone: the view scrolls to its end on the timer alone.
  ASSERT_TRUE(XDo("mousemove " + At(OnScreen({area.Right - 5, start.Y}))));
  ASSERT_TRUE(PumpUntil([&] { return controller->GetDragScroller()->GetDirection() == sdRight; }));
  ASSERT_TRUE(PumpUntil([&] { return !controller->CanScrollInDirection(sdRight); }, std::chrono::seconds(60)))
      << "scrolled to " << controller->GetLeftPos();
  EXPECT_GT(controller->GetLeftPos(), 0);
  EXPECT_EQ(controller->GetMovingColumn(), number) << "the drag goes on while the view scrolls";
  EXPECT_TRUE(PumpUntil([&] { return Settled() && Pixels(screen, headerStrip) != unscrolled; }))
      << "the header shows the scrolled columns";

  // Out of the zone the scrolling stops; the drop in front of "Type" moves "No" there.
  const TRect typeCell = HeaderBounds(type);
  ASSERT_LT(typeCell.Left + 3, area.Right - FView->GetController()->DragScrollZone) << "\"Type\" came into view";
  ASSERT_TRUE(XDo("mousemove " + At(OnScreen({typeCell.Left + 3, start.Y}))));
  ASSERT_TRUE(PumpUntil([&] { return controller->GetDragScroller()->GetDirection() == sdNone; }));
  auto* moving = dynamic_cast<TqvGridColumnHeaderMovingObject*>(FView->GetSite()->GetDragAndDropObject());
  ASSERT_NE(moving, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return moving->GetDestinationZone() == type->GetVisibleIndex(); }));
  EXPECT_TRUE(moving->GetArrowsWindow() && moving->GetArrowsWindow()->IsShown()) << "the insert arrows show the place";
  const Integer leftPos = controller->GetLeftPos();
  ASSERT_TRUE(XDo("mouseup 1"));
  ASSERT_TRUE(PumpUntil([&] { return controller->GetMovingColumn() == nullptr && Settled(); }));
  EXPECT_EQ(number->GetVisibleIndex(), type->GetVisibleIndex() - 1);
  EXPECT_EQ(controller->GetLeftPos(), leftPos) << "the drop keeps the view where it was scrolled";
}

// "Satellite" dragged by its header into the group-by box: the rows become one group row per
// satellite, the column leaves the header for the box, and the screen shows both.
TEST_F(GridTableViewX11, AHeaderDroppedIntoTheGroupByBoxGroupsTheRows) {
  QJ_NEEDS_PROGRAMS("Xvfb", "xdotool");
  if (!InOwnProcess()) return;
  StartScreen(268);
  Build();
  TXScreenReader screen(FServer.Display());
  ASSERT_TRUE(screen.Ok());
  ASSERT_TRUE(PumpUntil([&] { return FForm->GetActive() && Settled(); }));
  TqvGridTableController* controller = FView->GetController();
  TqvGridGroupByBoxViewInfo* box = FView->GetViewInfo()->GetGroupByBoxViewInfo();
  ASSERT_NE(box, nullptr);
  const TRect boxBounds = box->GetBounds();
  ASSERT_GT(boxBounds.Height(), 0) << "the group-by box shows";
  ASSERT_EQ(FView->GetGroupedColumnCount(), 0);
  TqvGridColumn* satellite = Column(ccSatellite);
  const TRect satelliteHeader = HeaderBounds(satellite);
  // The first row's part inside the view: the row itself is as wide as all the columns.
  const TRect area = FView->GetViewInfo()->GetScrollableAreaBounds();
  const TRect row = FView->GetViewInfo()->GetRowsViewInfo()->GetItem(0)->GetBounds();
  const TRect firstRow{area.Left, row.Top, area.Right, row.Bottom};
  const std::vector<uint32_t> boxPixels = Pixels(screen, boxBounds);
  const std::vector<uint32_t> headerPixels = Pixels(screen, satelliteHeader);
  const std::vector<uint32_t> firstRowPixels = Pixels(screen, firstRow);
  ASSERT_FALSE(boxPixels.empty() || headerPixels.empty() || firstRowPixels.empty()) << "all lie on the screen";

  ASSERT_TRUE(BeginHeaderDrag(satellite));
  const TPoint drop{boxBounds.Left + 120, (boxBounds.Top + boxBounds.Bottom) / 2};
  ASSERT_TRUE(XDo("mousemove " + At(OnScreen(drop))));
  auto* moving = dynamic_cast<TqvGridColumnHeaderMovingObject*>(FView->GetSite()->GetDragAndDropObject());
  ASSERT_NE(moving, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return moving->GetDestinationKind() == ckGroupByBox && moving->GetDestinationZone() == 0; }));
  EXPECT_TRUE(moving->GetArrowsWindow() && moving->GetArrowsWindow()->IsShown()) << "the insert arrows show the place";
  ASSERT_TRUE(XDo("mouseup 1"));
  ASSERT_TRUE(PumpUntil([&] { return controller->GetMovingColumn() == nullptr && Settled(); }));

  EXPECT_EQ(satellite->GetGroupIndex(), 0);
  EXPECT_FALSE(satellite->GetVisible()) << "a column grouped by a drop leaves the header";
  EXPECT_EQ(HeaderCell(satellite), nullptr);
  ASSERT_EQ(box->GetCount(), 1);
  EXPECT_EQ(box->GetColumn(0), satellite);
  TqvGridViewData* rows = FView->GetViewData();
  ASSERT_EQ(rows->GetRowCount(), 3) << "one collapsed group row per satellite";
  const char* const groups[] = {"Satellite : 13.0E", "Satellite : 19.2E", "Satellite : 28.2E"};
  for (Integer r = 0; r < 3; ++r) {
    auto* group = As<TqvGridGroupRow>(rows->GetRow(r));
    ASSERT_NE(group, nullptr) << r;
    EXPECT_EQ(group->GetGroupRowText(), groups[r]);
  }
  EXPECT_TRUE(PumpUntil([&] { return Pixels(screen, boxBounds) != boxPixels; }))
      << "the box shows the column's cell instead of its prompt";
  EXPECT_TRUE(PumpUntil([&] { return Pixels(screen, satelliteHeader) != headerPixels; }))
      << "another column stands where Satellite stood";
  EXPECT_TRUE(PumpUntil([&] { return Pixels(screen, firstRow) != firstRowPixels; })) << "the first row is a group row";
}


// With preview lines and a footer the rows area rarely ends on a row's edge: the last row is cut
// off by the footer. After a sort by a header click, Down walks past that row and every focused
// row shows whole above the footer, its cells and the end of its preview in the selection colour
// on the screen.
TEST_F(GridTableViewX11, TheFocusedRowStaysInSightAboveTheFooter) {
  QJ_NEEDS_PROGRAMS("Xvfb", "xdotool");
  if (!InOwnProcess()) return;
  StartScreen(270);
  Build();
  FView->GetPreview()->SetColumn(Column(ccProvider));
  FView->GetPreview()->SetVisible(true);
  FView->GetOptionsView()->SetFooter(true);
  TXScreenReader screen(FServer.Display());
  ASSERT_TRUE(screen.Ok());
  ASSERT_TRUE(PumpUntil([&] { return FForm->GetActive() && Settled(); }));
  TqvGridTableController* controller = FView->GetController();
  TqvGridRowsViewInfo* rows = FView->GetViewInfo()->GetRowsViewInfo();
  ASSERT_GT(rows->GetVisibleCount(), rows->GetFullyVisibleCount()) << "the footer cuts the last row off";

  TqvGridColumn* channel = Column(ccChannel);
  ASSERT_TRUE(ClickAt(HeaderPoint(channel)));
  ASSERT_TRUE(PumpUntil([&] { return channel->GetSortOrder() == soAscending && Settled(); }));
  ASSERT_TRUE(XDo("key ctrl+Home"));
  ASSERT_TRUE(PumpUntil([&] { return controller->GetFocusedRowIndex() == 0 && Settled(); }));
  const Integer steps = rows->GetVisibleCount() + 1;
  for (Integer row = 1; row <= steps; ++row) {
    ASSERT_TRUE(XDo("key Down"));
    ASSERT_TRUE(PumpUntil([&] { return controller->GetFocusedRowIndex() == row && Settled(); })) << row;
    TqvGridRowsViewInfo* now = FView->GetViewInfo()->GetRowsViewInfo();
    TqvCustomGridRecordViewInfo* focused = now->GetRecordViewInfo(row);
    ASSERT_NE(focused, nullptr) << row;
    const TRect bounds = focused->GetBounds();
    EXPECT_LE(bounds.Bottom, now->GetRowsAreaBounds().Bottom) << "row " << row << " ends above the footer";
    const TRect cells{bounds.Left + 60, bounds.Top + 2, bounds.Left + 360, bounds.Top + now->GetDataRowHeight() - 2};
    const TRect previewEnd{cells.Left, bounds.Bottom - 3, cells.Right, bounds.Bottom - 1};
    EXPECT_TRUE(PumpUntil([&] {
      const std::vector<uint32_t> pixels = Pixels(screen, cells);
      return std::count(pixels.begin(), pixels.end(), PixelOfColor(ColorToRGB(clHighlight))) * 2 >
             static_cast<Integer>(pixels.size());
    })) << "row " << row << " shows its cells selected on the screen";
    EXPECT_TRUE(PumpUntil([&] {
      const std::vector<uint32_t> pixels = Pixels(screen, previewEnd);
      return std::count(pixels.begin(), pixels.end(), PixelOfColor(ColorToRGB(clHighlight))) * 2 >
             static_cast<Integer>(pixels.size());
    }, std::chrono::seconds(2))) << "row " << row << " shows the end of its preview, not the footer";
  }
}

}  // namespace
