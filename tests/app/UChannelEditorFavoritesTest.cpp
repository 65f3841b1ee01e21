// The favourites view of the main window: channels dropped on a group or a genre, favourites
// reordered and deleted, a favourite followed to its channel, and lists of a damaged image.
#include "ChannelEditorWindowFixture.h"
#include "support/CaseNames.h"
#include "support/IdleScript.h"
#include "support/MouseInput.h"

namespace {

// The favourites combo lists the groups first and the genres after them, so item kFirstGenreItem +
// g shows the list of genre g, and items below kFirstGenreItem are group numbers.
constexpr Integer kFirstGenreItem = ImageLayout::FavoriteGroupCount;

// The favourites window with the sample open: lists chosen, channel rows selected and the raw
// entries of a group's list.
class Favourites : public ChannelEditorInput {
 protected:
  void OpenSample(bool radio = false) {
    Open(WriteSample("sample.img"));
    // Radio mode is reached through the panel's click handler, the same path a user click takes,
    // so the form switches its lists and views with it.
    if (radio) Form->pnRadioClick(nullptr);
  }
  void ShowList(Integer AItem) {
    // Setting the index alone is followed by a direct call of the change handler; the tests then
    // expect the favourites view to hold the list of item AItem.
    Form->GetFavoriteCombo()->SetItemIndex(AItem);
    Form->ICBFavoritePropertiesChange(nullptr);
  }
  // The slot of the channel row (in the current mode's display order).
  uint16_t ChannelSlot(Integer ARow) const {
    TqvCustomDataController* channels = Views().tvChanTable;
    // ARow is a displayed (filtered) row, mapped to its record first; the CH_NO cell of that
    // record holds the slot number, narrowed to 16 bits.
    return uint16_t(channels->GetValue(channels->GetRecordIndexByFilteredIndex(ARow), ChanColumn::CH_NO).AsInteger());
  }
  std::vector<Integer> Slots(const std::vector<Integer>& ARows) const {
    std::vector<Integer> slots;
    for (Integer row : ARows) slots.push_back(ChannelSlot(row));
    return slots;
  }
  // Writes the group's list of the current mode and shows it.
  void SetGroup(Integer AGroup, const std::vector<Integer>& ASlots) {
    // The list is written straight into the image for whichever mode the form is in, each value
    // narrowed to uint16_t, and then reloaded into the view.
    Form->GetDBImage().SetFavoriteList(AGroup, Form->GetTVMode(), std::vector<uint16_t>(ASlots.begin(), ASlots.end()));
    ShowList(AGroup);
  }
  void SelectChannelRows(const std::vector<Integer>& ARows) {
    TqvCustomDataController* channels = Views().tvChanTable;
    // The selection is cleared first and each row selected on its own, so scattered rows such as
    // {4, 1, 3} end up as one multi-selection whatever their order in ARows.
    channels->ClearSelection();
    for (Integer row : ARows) channels->SelectRows(row, row);
  }
  // GetTVMode() true picks the TV favourites grid, false the radio one; every helper below follows
  // the mode through this call.
  TqvGridTableView* FavTable() const { return Form->GetTVMode() ? Tables().tvFavTV : Tables().tvFavRadio; }
  TqvCustomDataController* FavView() const { return FavTable()->GetDataController(); }
  std::vector<Integer> FavSlots() const { return ShownIntegers(FavView(), FavColumn::Slot); }
  // All 200 entries of the list, end markers included.
  std::vector<Integer> RawGroup(Integer AGroup, bool ATV) const {
    // A list starts at the groups' base, plus AGroup whole group records, plus the TV or radio
    // list's offset inside the record; entries are two bytes, hence 2 * i.
    const size_t list = ImageLayout::FavoriteGroups + size_t(AGroup) * ImageLayout::FavoriteGroupSize +
                        (ATV ? ImageLayout::FavoriteTvList : ImageLayout::FavoriteRadioList);
    std::vector<Integer> entries;
    for (Integer i = 0; i < ImageLayout::FavoriteListLength; ++i)
      entries.push_back(Form->GetDBImage().U16(list + 2 * size_t(i)));
    return entries;
  }
  static std::vector<Integer> Padded(std::vector<Integer> ASlots) {
    // Pads to the full list length with end markers, the form in which a written list is expected
    // to appear; {a, b} becomes a, b followed by end markers up to FavoriteListLength.
    ASlots.resize(ImageLayout::FavoriteListLength, ImageLayout::EndMark);
    return ASlots;
  }
  // A drag that started in the view's grid, dropped at the middle of a row's name cell.
  TPoint FavCell(Integer ARow) const {
    // CellPoint yields a screen point; the drag handlers are called with grid-client coordinates,
    // so it is converted against the favourites grid's site.
    return FavTable()->GetSite()->ScreenToClient(CellPoint(FavTable(), ARow, FavColumn::Name));
  }
  TObject* ChannelSource() const { return Tables().tvChanTable->GetSite(); }
  TObject* FavSource() const { return FavTable()->GetSite(); }
  // The drop point (5, 5) is fixed: for a drag from the channel view the tests expect the handler
  // to take it anywhere.
  void DropChannels() { Form->tvFavTVDragDrop(FavSource(), ChannelSource(), 5, 5); }
};

// ------------------------------------------------------------------ drops from the channel view

struct TFavDropCase {
  const char* Name;
  // True runs the case in radio mode, false in TV mode.
  bool Radio;
  Integer Group;
  std::vector<Integer> Prefill;  // channel rows already in the group
  Integer Filler;                // more rows in the group, from row 100 on
  std::vector<Integer> Selected;
  std::vector<Integer> Added;  // the rows the drop appends
  bool Full;                   // the drop stops with the message
};

class FavouriteDrops : public Favourites, public ::testing::WithParamInterface<TFavDropCase> {
 protected:
  // The sample open in the case's mode with its group shown, holding the prefilled and the filler
  // channels as the image was saved; their slots.
  std::vector<Integer> ShowTheGroup(const TFavDropCase& c) {
    OpenShown(1);
    if (c.Radio) Form->pnRadioClick(nullptr);
    std::vector<Integer> slots = Slots(c.Prefill);
    // Filler rows come from channel row 100 on; a Filler of 199 leaves room for one more entry,
    // 200 leaves none.
    for (Integer i = 0; i < c.Filler; ++i) slots.push_back(ChannelSlot(100 + i));
    SetGroup(c.Group, slots);
    // Saving right after the list is set makes the modified flag start clear, which the final
    // check of GetModified depends on.
    Form->mnSaveClick(nullptr);
    return slots;
  }
};

TEST_P(FavouriteDrops, AppendNewChannelsAndWriteTheWholeList) {
  const TFavDropCase& c = GetParam();
  const std::vector<Integer> before = ShowTheGroup(c);
  // RawGroup takes "is TV" as its flag, so passing c.Radio reads the list of the mode that is not
  // shown: the radio list in a TV case and the TV list in a radio case.
  const std::vector<Integer> otherMode = RawGroup(c.Group, c.Radio);
  SelectChannelRows(c.Selected);

  // accept starts false so only the handler can make the check pass.
  bool accept = false;
  Form->tvFavTVDragOver(FavSource(), ChannelSource(), 5, 5, dsDragMove, accept);
  EXPECT_TRUE(accept) << "a drag from the channel view is taken anywhere";
  DropChannels();

  std::vector<Integer> expected = before;
  // Added lists rows in row order, not selection order: selecting {4, 1, 3} appends the slots of
  // rows 1, 3, 4, and a row already in the group (row 1 in the first case) is skipped.
  for (Integer slot : Slots(c.Added)) expected.push_back(slot);
  EXPECT_EQ(FavSlots(), expected);
  // The No column renumbers the whole list 1..n after the drop.
  EXPECT_EQ(ShownIntegers(FavView(), FavColumn::No), OneToN(expected.size()));
  // !c.Radio is the shown mode's list; the drop must already be in the image, padded with end
  // markers, without a save.
  EXPECT_EQ(RawGroup(c.Group, !c.Radio), Padded(expected)) << "written at once, in the mode's list";
  EXPECT_EQ(RawGroup(c.Group, c.Radio), otherMode) << "the other mode's list stays";
  if (c.Full) {
    ASSERT_EQ(Boxes.size(), 1u);
    // The message must start with the group's own combo description and mention "full".
    const String combo = Form->GetFavoriteCombo()->GetProperties()->GetItems()->GetItem(c.Group)->GetDescription();
    EXPECT_EQ(Boxes.front().rfind(combo, 0), 0u) << Boxes.front();
    EXPECT_NE(Boxes.front().find("full"), String::npos) << Boxes.front();
  } else {
    EXPECT_TRUE(Boxes.empty());
  }
  // The flag was cleared by the save in ShowTheGroup; a full group that takes nothing stays
  // unmodified.
  EXPECT_EQ(Form->GetModified(), !c.Added.empty()) << "changed only by a favourite added";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FavouriteDrops,
    ::testing::Values(TFavDropCase{"OneOfThreeAlreadyThere", false, 2, {1}, 0, {0, 1, 2}, {0, 2}, false},
                      TFavDropCase{"InRowOrder", false, 5, {}, 0, {4, 1, 3}, {1, 3, 4}, false},
                      TFavDropCase{"RadioList", true, 4, {}, 0, {3, 1}, {1, 3}, false},
                      TFavDropCase{"GroupAt199", false, 3, {}, 199, {0, 1, 2}, {0}, true},
                      TFavDropCase{"FullGroup", false, 6, {}, 200, {0}, {}, true}),
    TCaseNameFromDescription());

// The rows a drop added are the selected ones, the last of them focused and scrolled into sight;
// a drop that adds nothing leaves the focus and the selection where they were.
TEST_P(FavouriteDrops, SelectTheAddedRowsAndShowTheLast) {
  const TFavDropCase& c = GetParam();
  const std::vector<Integer> before = ShowTheGroup(c);
  // Only a group with entries can have a focused, selected row; it is set so a drop that adds
  // nothing can be shown to leave both alone.
  if (!before.empty()) {
    FavView()->ChangeFocusedRecordIndex(0);
    FavView()->SelectRows(0, 0);
  }
  // Pending messages are processed so focus, selection and scrolling have settled before they are
  // read.
  Pump();
  auto selectedRows = [this] {
    std::vector<Integer> rows;
    for (Integer row = 0; row < FavView()->GetRowCount(); ++row)
      if (FavView()->IsRowSelected(row)) rows.push_back(row);
    return rows;
  };
  const Integer focusedBefore = FavView()->GetFocusedRowIndex();
  const std::vector<Integer> selectedBefore = selectedRows();
  SelectChannelRows(c.Selected);
  DropChannels();
  Pump();

  if (c.Added.empty()) {
    EXPECT_EQ(FavView()->GetFocusedRowIndex(), focusedBefore);
    EXPECT_EQ(selectedRows(), selectedBefore);
    return;
  }
  // The appended rows follow the old ones; for GroupAt199 that is 199 + 1 - 1 = row 199.
  const Integer last = Integer(before.size() + c.Added.size()) - 1;
  std::vector<Integer> added;
  for (Integer row = Integer(before.size()); row <= last; ++row) added.push_back(row);
  EXPECT_EQ(FavView()->GetFocusedRowIndex(), last);
  EXPECT_EQ(selectedRows(), added);
  TqvCustomGridRecordsViewInfo* records = FavTable()->GetViewInfo()->GetRecordsViewInfo();
  TqvCustomGridRecordViewInfo* shown = records->GetRecordViewInfo(last);
  ASSERT_TRUE(shown) << "the last row added is laid out";
  // The row's bottom within the records area means it is fully scrolled into sight, not cut off at
  // the view's edge.
  EXPECT_LE(shown->GetBounds().Bottom, records->GetBounds().Bottom) << "and shows whole";
}

TEST_F(Favourites, GenreDropSetsTheGenreInTheViewAndTheImage) {
  OpenShown(1);
  const uint8_t genre = Sample.Channel(ChannelSlot(0)).Genre;
  // other is the first row after row 0 with a different genre; the loop relies on the sample
  // holding one.
  Integer other = 1;
  while (Sample.Channel(ChannelSlot(other)).Genre == genre) ++other;
  ShowList(kFirstGenreItem + genre);
  const std::vector<Integer> before = FavSlots();
  // Row 0's channel is already in its own genre's list, so dropping it again must not duplicate
  // it.
  ASSERT_NE(std::find(before.begin(), before.end(), ChannelSlot(0)), before.end());
  // Group 0's TV list is kept to prove a genre drop leaves the group lists unwritten.
  const std::vector<Integer> groups = RawGroup(0, true);
  // Selecting {other, 0} gives one channel to change and one already of that genre.
  SelectChannelRows({other, 0});
  DropChannels();

  std::vector<Integer> expected = before;
  expected.push_back(ChannelSlot(other));
  EXPECT_EQ(FavSlots(), expected) << "one new row, no duplicate";
  TqvCustomDataController* channels = Views().tvChanTable;
  for (Integer row : {other, Integer(0)}) {
    const Integer record = channels->GetRecordIndexByFilteredIndex(row);
    EXPECT_EQ(channels->GetValue(record, ChanColumn::CH_GENRE).AsInteger(), genre) << row;
    EXPECT_EQ(Form->GetDBImage().Channel(ChannelSlot(row)).Genre, genre) << row;
    // Both dropped rows stay selected after their genre changes.
    EXPECT_TRUE(channels->IsRowSelected(row)) << row;
  }
  EXPECT_EQ(RawGroup(0, true), groups) << "a genre drop writes no group";
  EXPECT_TRUE(Boxes.empty());
  EXPECT_TRUE(Form->GetModified());
}

// The genre is written into the slot by itself: a channel whose record cannot be stored (a PID
// text that is no number, set past the cell's check) gets it all the same.
TEST_F(Favourites, GenreDropReachesTheImageOfAChannelThatCannotBeStored) {
  OpenShown(1);
  const uint16_t slot = ChannelSlot(0);
  // Wraps around sixteen, e.g. 15 becomes 0, so the target genre always differs from the channel's
  // current one.
  const uint8_t genre = uint8_t((Sample.Channel(slot).Genre + 1) % 16);
  TqvCustomDataController* channels = Views().tvChanTable;
  // A PMT text that is not hexadecimal is refused with a message box, counted in Boxes, and leaves
  // the record unstorable.
  channels->SetValue(channels->GetRecordIndexByFilteredIndex(0), ChanColumn::CH_PMT, String("not hex"));
  ASSERT_EQ(Boxes.size(), 1u) << "the edit is refused";
  ShowList(kFirstGenreItem + genre);
  SelectChannelRows({0});
  DropChannels();
  // The drop's attempt to store the record fails again with a second box, yet the next line
  // expects the genre in the image.
  EXPECT_EQ(Boxes.size(), 2u) << "so is the genre's change of the record";
  EXPECT_EQ(Form->GetDBImage().Channel(slot).Genre, genre);
}

// ------------------------------------------------------------------ drags by the mouse

// A drag from the channel view that first goes down across channel rows is a drag all the same:
// the channel pressed is added, and neither view keeps a row highlighted.
TEST_F(Favourites, AChannelDraggedDownFirstIsAddedAndNothingStaysHighlighted) {
  OpenShown(1);
  SetGroup(2, Slots({10, 11, 12}));
  TqvGridTableView* channels = Tables().tvChanTable;
  const TPoint from = CellPoint(channels, 4, ChanColumn::CH_NAME);
  // The press on row 4 first moves 3 and 6 pixels down and over rows 5 and 6, as a selection sweep
  // would, before entering the favourites grid.
  DragAlong({from, {from.X, from.Y + 3}, {from.X, from.Y + 6}, CellPoint(channels, 5, ChanColumn::CH_NAME),
             CellPoint(channels, 6, ChanColumn::CH_NAME), CellPoint(FavTable(), 1, FavColumn::Name),
             CellPoint(FavTable(), 2, FavColumn::Name)});

  // The pressed row's slot is appended at the end, not at favourite row 2 where the mouse was
  // released.
  EXPECT_EQ(FavSlots(), Slots({10, 11, 12, 4}));
  // The sweep over rows 5 and 6 selected nothing more: only the pressed row is selected and
  // focused.
  ASSERT_EQ(channels->GetController()->GetSelectedRecordCount(), 1);
  EXPECT_EQ(Views().tvChanTable->GetFocusedRowIndex(), 4);
  EXPECT_EQ(channels->GetController()->GetDragHighlightedRecord(), nullptr);
  EXPECT_EQ(FavTable()->GetController()->GetDragHighlightedRecord(), nullptr);
}

// A drop on the top row of the scrolled favourites view, which scrolls it back while the mouse
// stays there, ends that scrolling with the drag.
TEST_F(Favourites, ADropAtTheFavouritesEdgeLeavesThemStill) {
  OpenShown(1);
  std::vector<Integer> slots = Slots({2});
  // Sixty more entries make the list long enough to scroll, so the top can be set to record 20.
  for (Integer row = 100; row < 160; ++row) slots.push_back(ChannelSlot(row));
  SetGroup(2, slots);
  TqvGridTableController* favourites = FavTable()->GetController();
  favourites->SetTopRecordIndex(20);
  Pump();
  const TPoint from = CellPoint(Tables().tvChanTable, 2, ChanColumn::CH_NAME);
  // The 12-pixel move starts the drag; ending on favourite row 20, now the top visible row, puts
  // the mouse on the edge that starts drag-scrolling.
  ASSERT_TRUE(PressAndMoveAlong({from, {from.X + 12, from.Y}, CellPoint(FavTable(), 20, FavColumn::Name)}));
  ASSERT_TRUE(favourites->GetDragScroller()->IsScrolling()) << "the top row is the edge";
  Up();
  // The clock runs ten scroll intervals past the release; any scrolling still running would have
  // moved the top record by then.
  Headless::AdvanceClock(10 * TqvCustomGridTableController::RecordDragScrollInterval);
  Pump();
  EXPECT_EQ(favourites->GetTopRecordIndex(), 20);
  // Row 2's slot is the list's first entry, so the drop adds nothing.
  EXPECT_EQ(FavSlots(), slots) << "the channel was there already";
}

// ------------------------------------------------------------------ reordering

struct TFavMoveCase {
  const char* Name;
  std::vector<Integer> Selected;  // favourite rows; the first is focused
  // The favourite row the block is dropped on.
  Integer Target;
  std::vector<Integer> Order;  // the former rows in their new order
};

class FavouriteMoves : public Favourites, public ::testing::WithParamInterface<TFavMoveCase> {};

TEST_P(FavouriteMoves, RewriteTheGroupInTheNewOrder) {
  const TFavMoveCase& c = GetParam();
  OpenShown(1);
  const std::vector<Integer> slots = Slots({10, 11, 12, 13, 14});
  SetGroup(1, slots);
  // The first selected row is made the focused one, as the case's Selected comment requires.
  FavView()->ChangeFocusedRecordIndex(c.Selected.front());
  FavView()->ClearSelection();
  for (Integer row : c.Selected) FavView()->SelectRows(row, row);
  const TPoint target = FavCell(c.Target);
  bool accept = false;
  // Source and sender are both the favourites grid, which makes this a reorder rather than a
  // channel drop.
  Form->tvFavTVDragOver(FavSource(), FavSource(), target.X, target.Y, dsDragMove, accept);
  EXPECT_TRUE(accept);
  Form->tvFavTVDragDrop(FavSource(), FavSource(), target.X, target.Y);

  std::vector<Integer> expected;
  // Order names former rows, so expected maps each to its slot; e.g. {1, 2, 0, 3, 4} moves the
  // first slot behind the third.
  for (Integer row : c.Order) expected.push_back(slots[size_t(row)]);
  EXPECT_EQ(FavSlots(), expected);
  EXPECT_EQ(ShownIntegers(FavView(), FavColumn::No), OneToN(expected.size()));
  EXPECT_EQ(RawGroup(1, true), Padded(expected)) << "same count, end marker in place";
  EXPECT_TRUE(Form->GetModified());
}

INSTANTIATE_TEST_SUITE_P(Cases, FavouriteMoves,
                         ::testing::Values(TFavMoveCase{"DownLandsAfterTheTarget", {0}, 2, {1, 2, 0, 3, 4}},
                                           TFavMoveCase{"UpLandsBeforeTheTarget", {3}, 1, {0, 3, 1, 2, 4}},
                                           TFavMoveCase{"BlockDown", {0, 1}, 3, {2, 3, 0, 1, 4}},
                                           TFavMoveCase{"ToTheLastRow", {1}, 4, {0, 2, 3, 4, 1}}),
                         TCaseNameFromDescription());

// Drags that must not move favourites: the view and the image stay as they were.
struct TFavRefusalCase {
  const char* Name;
  // Runs after the group is written and shown, to sort the grid or switch the list before the
  // drag.
  void (*Prepare)(Favourites& F, TqvGridTableView* AView);
  Integer Target;
  // True makes the transponder grid the drag's source.
  bool FromTransponders;
};

class FavouriteRefusals : public Favourites, public ::testing::WithParamInterface<TFavRefusalCase> {
 public:
  void ShowGenreOfFirstRow() { ShowList(kFirstGenreItem + Sample.Channel(ChannelSlot(0)).Genre); }
};

TEST_P(FavouriteRefusals, LeaveTheViewAndTheImage) {
  const TFavRefusalCase& c = GetParam();
  OpenShown(1);
  SetGroup(1, Slots({10, 11, 12, 13, 14}));
  c.Prepare(*this, FavTable());
  // Target row 2 must exist, which also holds the genre case to a list of at least three rows.
  ASSERT_GE(FavView()->GetRecordCount(), 3);
  FavView()->ChangeFocusedRecordIndex(0);
  FavView()->ClearSelection();
  FavView()->SelectRows(0, 0);
  const std::vector<Integer> shown = FavSlots();
  // The whole image is snapshotted as bytes, so any write to it fails the final check.
  const std::string image = ImageBytes(Form->GetDBImage());
  TObject* source = c.FromTransponders ? Tables().tvTPTable->GetSite() : FavSource();
  const TPoint target = FavCell(c.Target);
  // accept starts true, so only the handler can refuse the drag.
  bool accept = true;
  Form->tvFavTVDragOver(FavSource(), source, target.X, target.Y, dsDragMove, accept);
  EXPECT_FALSE(accept);
  Form->tvFavTVDragDrop(FavSource(), source, target.X, target.Y);
  EXPECT_EQ(FavSlots(), shown);
  EXPECT_TRUE(ImageBytes(Form->GetDBImage()) == image);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FavouriteRefusals,
    ::testing::Values(TFavRefusalCase{"SortedView",
                                      [](Favourites&, TqvGridTableView* V) {
                                        V->GetColumn(FavColumn::Name)->SetSortOrder(soAscending);
                                      },
                                      2, false},
                      TFavRefusalCase{"GenreList",
                                      [](Favourites& F, TqvGridTableView*) {
                                        // The cast holds because the test passes *this, which is
                                        // always a FavouriteRefusals fixture.
                                        static_cast<FavouriteRefusals&>(F).ShowGenreOfFirstRow();
                                      },
                                      2, false},
                      TFavRefusalCase{"OverTheFocusedRow", [](Favourites&, TqvGridTableView*) {}, 0, false},
                      TFavRefusalCase{"FromAnotherView", [](Favourites&, TqvGridTableView*) {}, 2, true}),
    TCaseNameFromDescription());

// ------------------------------------------------------------------ deleting

struct TFavDeleteCase {
  const char* Name;
  bool Genre;
  // The message box result queued for the confirmation.
  int Answer;
};

class FavouriteDeletes : public Favourites, public ::testing::WithParamInterface<TFavDeleteCase> {};

TEST_P(FavouriteDeletes, RemoveEveryEntryOfTheSlotFromAGroupOnly) {
  const TFavDeleteCase& c = GetParam();
  OpenShown(1);
  const std::vector<Integer> a = Slots({0}), b = Slots({1}), d = Slots({2});
  // Slot a is listed twice, so deleting row 0 is expected to remove both of its entries.
  SetGroup(2, {a[0], b[0], a[0], d[0]});
  // The genre case shows the genre list of row 0's channel instead of group 2.
  if (c.Genre) ShowList(kFirstGenreItem + Sample.Channel(ChannelSlot(0)).Genre);
  const std::vector<Integer> shown = FavSlots();
  const std::string image = ImageBytes(Form->GetDBImage());
  FavView()->ClearSelection();
  FavView()->SelectRows(0, 0);
  BoxAnswers.push_back(c.Answer);
  Form->FAVDelClick(nullptr);
  ASSERT_EQ(Boxes, std::vector<String>{"Delete selected Favorite ?"});

  std::vector<Integer> expected;
  // On cancel every entry stays; otherwise every entry with row 0's slot goes, not only the
  // selected row.
  for (Integer slot : shown)
    if (c.Answer == IDCANCEL || slot != shown.front()) expected.push_back(slot);
  EXPECT_EQ(FavSlots(), expected);
  EXPECT_EQ(ShownIntegers(FavView(), FavColumn::No), OneToN(expected.size()));
  // A genre list loses the row in the view but keeps the image as it was; only a confirmed group
  // delete writes.
  if (c.Genre || c.Answer == IDCANCEL) {
    EXPECT_TRUE(ImageBytes(Form->GetDBImage()) == image) << "nothing reaches the image";
  } else {
    EXPECT_EQ(expected, (std::vector<Integer>{b[0], d[0]}));
    // From a, b, a, d the list becomes b, d and the freed places are filled with end markers.
    EXPECT_EQ(RawGroup(2, true), Padded(expected)) << "compacted and padded with end markers";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FavouriteDeletes,
                         ::testing::Values(TFavDeleteCase{"Group", false, IDOK},
                                           TFavDeleteCase{"Cancelled", false, IDCANCEL},
                                           TFavDeleteCase{"GenreList", true, IDOK}),
                         TCaseNameFromDescription());

TEST_F(Favourites, DeleteKeyAndThePopupCommandAskFirst) {
  OpenShown(1);
  SetGroup(0, Slots({3, 4}));
  Click(FavTable(), 1, FavColumn::Name);
  // One answer is queued for each way of deleting, since each asks once.
  BoxAnswers.push_back(IDCANCEL);
  Press(VK_DELETE);
  BoxAnswers.push_back(IDCANCEL);
  Item("FAVDel")->Click();
  EXPECT_EQ(Boxes, (std::vector<String>{"Delete selected Favorite ?", "Delete selected Favorite ?"}));
  EXPECT_EQ(FavSlots(), Slots({3, 4}));
}

// ------------------------------------------------------------------ following a favourite

TEST_F(Favourites, DoubleClickFocusesAndSelectsExactlyItsChannel) {
  OpenShown(1);
  SetGroup(0, Slots({7, 2}));
  // The earlier channel selection {0, 1, 3} must be replaced, not extended.
  SelectChannelRows({0, 1, 3});
  // Favourite row 1 holds channel row 2's slot, so the channel view must focus row 2.
  DoubleClick(FavTable(), 1, FavColumn::Name);
  TqvCustomDataController* channels = Views().tvChanTable;
  EXPECT_EQ(channels->GetFocusedRowIndex(), 2);
  TqvGridTableView* view = Tables().tvChanTable;
  ASSERT_EQ(view->GetController()->GetSelectedRecordCount(), 1);
  EXPECT_EQ(view->GetController()->GetSelectedRecord(0)->GetRecordIndex(), channels->GetFocusedRecordIndex());
  // Keyboard focus moves to the channel grid and its channel view.
  EXPECT_TRUE(static_cast<TqvGrid*>(Form->FindComponent("tvChannel"))->IsFocused());
  EXPECT_EQ(view->GetGrid()->GetFocusedView(), view);
}

TEST_F(Favourites, FavouriteWithoutItsChannelClearsTheSelectionOnly) {
  OpenShown(1);
  // A slot no channel row shows.
  const Integer stray = ImageLayout::FirstRadioSlot - 1;
  const std::vector<Integer> shown = ShownIntegers(Views().tvChanTable, ChanColumn::CH_NO);
  ASSERT_EQ(std::find(shown.begin(), shown.end(), stray), shown.end());
  SetGroup(0, {stray});
  TqvCustomDataController* channels = Views().tvChanTable;
  channels->ChangeFocusedRecordIndex(channels->GetRecordIndexByFilteredIndex(4));
  SelectChannelRows({4, 5});
  FavView()->ChangeFocusedRecordIndex(0);
  // The double-click handler is called directly with favourite row 0 focused.
  Form->tvFavTVDblClick(nullptr);
  EXPECT_EQ(Tables().tvChanTable->GetController()->GetSelectedRecordCount(), 0);
  // The selection is cleared but focus stays on row 4, since no row has that slot.
  EXPECT_EQ(channels->GetFocusedRowIndex(), 4);
}

// ------------------------------------------------------------------ rows kept up to date

TEST_F(Favourites, ChannelEditRefreshesItsFavouriteRow) {
  OpenSample();
  const uint16_t slot = ChannelSlot(0);
  // Row 0's channel is placed second, so favourite row 1 must follow its edits.
  SetGroup(0, {ChannelSlot(1), slot});
  TqvCustomDataController* channels = Views().tvChanTable;
  const Integer record = channels->GetRecordIndexByFilteredIndex(0);
  channels->SetValue(record, ChanColumn::CH_SID, String("0abc"));
  channels->SetValue(record, ChanColumn::CH_NAME, String("Renamed"));
  EXPECT_EQ(VarToStr(FavView()->GetValue(1, FavColumn::Sid)), "0abc");
  EXPECT_EQ(VarToStr(FavView()->GetValue(1, FavColumn::Name)), "Renamed");
  // The other favourite keeps its own channel's name.
  EXPECT_EQ(VarToStr(FavView()->GetValue(0, FavColumn::Name)), Sample.Channel(ChannelSlot(1)).Name);
}

// ------------------------------------------------------------------ lists of a damaged image

// Entries of 10,000 and more name no slot; a slot freed since the last save (still listed) is no
// channel of any genre.
TEST_F(Favourites, ListsSkipEntriesThatNameNoChannel) {
  BuildSampleImage(Sample, 5, TSampleSize::Small);
  const std::vector<uint16_t> order = Sample.OrderList(true);
  const uint16_t kept1 = order[0], kept2 = order[1], freed = order[2];
  // 10000 and 0xFFFE both name no slot, and the freed slot is listed too; only kept1 and kept2
  // should show.
  Sample.SetFavoriteList(3, true, {kept1, 10000, kept2, 0xFFFE, freed});
  std::vector<uint16_t> damaged = order;
  // A bad entry in the order list as well, after its first entry.
  damaged.insert(damaged.begin() + 1, 12345);
  Sample.SetOrderList(true, damaged);
  Sample.FreeChannelSlot(freed);  // and still listed, as between a delete and the next save
  const String file = Folder.File("damaged.img");
  ASSERT_TRUE(WriteImageFile(file, Sample));
  Open(file);
  ASSERT_TRUE(Form->GetOpened());

  ShowList(3);
  EXPECT_EQ(FavSlots(), (std::vector<Integer>{kept1, kept2}));
  ShowList(kFirstGenreItem);  // "ETC": freed slots are all zero
  const std::vector<Integer> etc = FavSlots();
  EXPECT_EQ(std::find(etc.begin(), etc.end(), freed), etc.end()) << "no nameless ghost channel";
  // Every slot in the genre list must be a real slot number.
  for (Integer slot : etc) EXPECT_LT(slot, ImageLayout::SlotCount);

  // A drop rewrites the group whole, without the entries that named nothing.
  ShowList(3);
  SelectChannelRows({3});
  DropChannels();
  // The drop rewrites the list from its shown entries, so the invalid entries and the freed slot
  // drop out and row 3's slot is appended.
  EXPECT_EQ(RawGroup(3, true), Padded({kept1, kept2, ChannelSlot(3)}));
}

}  // namespace
