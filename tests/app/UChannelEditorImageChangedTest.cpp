// The save question comes when a close is asked for exactly where something a save would write
// has changed: a committed value other than the stored one, an Add, a Delete, a reorder, a
// favourite group's drop, reorder or delete, a genre set by a drop, an LNB chosen. A value typed
// and cancelled, a cancelled row, a value entered as it was, a genre list's delete, sorting,
// grouping, scrolling, selecting, a page or mode switch and an opened list ask nothing. Where a
// save cannot rebuild the image, what decides is whether a save could when it was opened. An image
// no save could write when it was opened asks after the same actions: what decides there is
// whether the views' values or the image's own bytes changed, and Yes shows why the save failed.
#include "ChannelEditorWindowFixture.h"
#include "support/CaseNames.h"

namespace {

constexpr Integer kFirstGenre = ImageLayout::FavoriteGroupCount;  // the favourites combo's first genre

enum class TUserAction {
  NameTypedAndEscaped,
  SidTypedAndEscaped,
  FrequencyTypedAndEscaped,
  NameTypedAndEscapedTwice,
  NameEnteredAndRowEscaped,
  EditorOpenedAndEscaped,
  ListOpenedAndClosed,
  NameEnteredAsItWas,
  DeleteDeclined,
  Sorted,
  GroupedAndExpanded,
  ScrolledAndSelected,
  PagesAndModesSwitched,
  GenreListRowDeleted,
  NameEntered,
  SidEntered,
  FrequencyEntered,
  LnbChosen,
  ChannelAdded,
  TransponderAdded,
  ChannelDeleted,
  TransponderDeleted,
  ChannelsReordered,
  ChannelDroppedOnAGroup,
  GroupReordered,
  GroupRowDeleted,
  GenreSetByADrop,
};

// The ways to end the image.
enum class TCloseRoute {
  FileCloseKey,   // Ctrl+D
  ExitKey,        // Ctrl+Z
  WindowManager,  // the window's close message
};

// The window shown with the sample open on its first page, and what a user does there.
class ImageChangeInput : public ChannelEditorInput {
 protected:
  void ShowPage(Integer APage) {
    Form->GetPageControl()->SetActivePage(Form->GetSheet(APage));
    Pump();
  }
  TqvGridTableView* Channels() const { return Tables().tvChanTable; }
  TqvGridTableView* Favourites() const { return Tables().tvFavTV; }
  // The editor of the cell open with the cell's text erased from its end and AText typed.
  void TypeOver(TqvGridTableView* AView, Integer ARow, Integer AColumn, const String& AText) {
    TqvCustomDataController* data = AView->GetDataController();
    const size_t length = VarToStr(data->GetValue(data->GetRecordIndexByFilteredIndex(ARow), AColumn)).size();
    ASSERT_TRUE(OpenCellEditor(AView, ARow, AColumn));
    Press(VK_END);
    for (size_t i = 0; i < length; ++i) Press(VK_BACK);
    Type(AText);
  }
  // What the first row's cell shows.
  static String FirstRowText(TqvGridTableView* AView, Integer AColumn) {
    TqvCustomDataController* data = AView->GetDataController();
    return VarToStr(data->GetValue(data->GetRecordIndexByFilteredIndex(0), AColumn));
  }
  void SelectRows(TqvCustomDataController* AData, Integer AFirst, Integer ALast) {
    AData->ChangeFocusedRowIndex(AFirst);
    AData->ClearSelection();
    AData->SelectRows(AFirst, ALast);
  }
  void ShowFavourites(Integer AItem) {
    Form->GetFavoriteCombo()->SetItemIndex(AItem);
    Form->ICBFavoritePropertiesChange(nullptr);
  }
  TPoint ClientCellPoint(TqvGridTableView* AView, Integer ARow, Integer AColumn) {
    return AView->GetSite()->ScreenToClient(CellPoint(AView, ARow, AColumn));
  }
  // The channel rows selected are dropped on the favourites view.
  void DropChannelRows(Integer AFirst, Integer ALast) {
    SelectRows(Views().tvChanTable, AFirst, ALast);
    Form->tvFavTVDragDrop(Favourites()->GetSite(), Channels()->GetSite(), 5, 5);
  }
  // The first channel row whose slot the favourites view does not show.
  Integer ChannelRowNotInFavourites() {
    const std::vector<Integer> shown = ShownIntegers(Views().tvFavTV, FavColumn::Slot);
    const std::vector<Integer> slots = ShownIntegers(Views().tvChanTable, ChanColumn::CH_NO);
    for (size_t row = 0; row < slots.size(); ++row)
      if (std::find(shown.begin(), shown.end(), slots[row]) == shown.end()) return Integer(row);
    ADD_FAILURE() << "every channel is a favourite";
    return 0;
  }
  Integer FirstChannelGenre() {
    TqvCustomDataController* channels = Views().tvChanTable;
    return channels->GetValue(channels->GetRecordIndexByFilteredIndex(0), ChanColumn::CH_GENRE).AsInteger();
  }

  void Run(TUserAction AAction);
  // The action, then File Close: the question comes (and Cancel keeps the image), or the image
  // closes without one.
  void RunAndClose(TUserAction AAction, bool AAsks);
  void Close(TCloseRoute ARoute) {
    switch (ARoute) {
      case TCloseRoute::FileCloseKey: Press('D', ksCtrl); break;
      case TCloseRoute::ExitKey: Press('Z', ksCtrl); break;
      case TCloseRoute::WindowManager:
        PostMessage(Form->GetHandle(), WM_CLOSE, 0, 0);
        Pump();
        break;
    }
  }
};

void ImageChangeInput::Run(TUserAction AAction) {
  TqvGridTableView* satellites = Tables().tvSATTable;
  TqvGridTableView* transponders = Tables().tvTPTable;
  TqvGridTableView* channels = Channels();
  const String name = FirstRowText(channels, ChanColumn::CH_NAME);
  switch (AAction) {
    case TUserAction::NameTypedAndEscaped:
      ShowPage(1);
      TypeOver(channels, 0, ChanColumn::CH_NAME, "Typed");
      Press(VK_ESCAPE);
      EXPECT_EQ(FirstRowText(channels, ChanColumn::CH_NAME), name) << "the cell shows the old name";
      return;
    case TUserAction::SidTypedAndEscaped:
      ShowPage(1);
      TypeOver(channels, 0, ChanColumn::CH_SID, "12ab");
      Press(VK_ESCAPE);
      return;
    case TUserAction::FrequencyTypedAndEscaped:
      TypeOver(transponders, 0, TpColumn::Frequency, "12345");
      Press(VK_ESCAPE);
      return;
    case TUserAction::NameTypedAndEscapedTwice:
      ShowPage(1);
      TypeOver(channels, 0, ChanColumn::CH_NAME, "Typed");
      Press(VK_ESCAPE);
      Press(VK_ESCAPE);
      return;
    case TUserAction::NameEnteredAndRowEscaped:
      ShowPage(1);
      TypeOver(channels, 0, ChanColumn::CH_NAME, "Typed");
      Press(VK_RETURN);
      EXPECT_EQ(FirstRowText(channels, ChanColumn::CH_NAME), "Typed");
      Press(VK_ESCAPE);
      EXPECT_EQ(FirstRowText(channels, ChanColumn::CH_NAME), name) << "the row's change is cancelled";
      return;
    case TUserAction::EditorOpenedAndEscaped:
      ShowPage(1);
      ASSERT_TRUE(OpenCellEditor(channels, 0, ChanColumn::CH_NAME));
      Press(VK_ESCAPE);
      return;
    case TUserAction::ListOpenedAndClosed:
      ShowPage(1);
      // A double-click on the cell opens its editor with the list dropped down.
      Click(channels, 0, ChanColumn::CH_SATNO);
      DoubleClick(channels, 0, ChanColumn::CH_SATNO);
      if (auto* list = dynamic_cast<TqvCustomDropDownEdit*>(channels->GetController()->GetEditingController()->GetEdit()))
        EXPECT_TRUE(list->GetDroppedDown()) << "the list is open";
      else
        ADD_FAILURE() << "the satellite cell's editor has a list";
      Press(VK_ESCAPE);
      Press(VK_ESCAPE);
      return;
    case TUserAction::NameEnteredAsItWas:
      ShowPage(1);
      TypeOver(channels, 0, ChanColumn::CH_NAME, name);
      Press(VK_RETURN);
      Press(VK_DOWN);
      return;
    case TUserAction::DeleteDeclined:
      ShowPage(1);
      Click(channels, 1, ChanColumn::CH_NAME);
      BoxAnswers.push_back(IDCANCEL);
      Item("CHANDel")->Click();
      return;
    case TUserAction::Sorted:
      ShowPage(1);
      channels->GetColumn(ChanColumn::CH_NAME)->SetSortOrder(soDescending);
      transponders->GetColumn(TpColumn::Frequency)->SetSortOrder(soAscending);
      Pump();
      return;
    case TUserAction::GroupedAndExpanded:
      ShowPage(1);
      channels->GetColumn(ChanColumn::CH_SATNO)->SetGroupIndex(0);
      channels->GetViewData()->Expand(true);
      Pump();
      return;
    case TUserAction::ScrolledAndSelected:
      ShowPage(1);
      SelectRows(Views().tvChanTable, 3, 9);
      channels->GetController()->SetTopRecordIndex(40);
      Pump();
      return;
    case TUserAction::PagesAndModesSwitched:
      ShowPage(1);
      Form->pnRadioClick(nullptr);
      ShowPage(0);
      Form->pnTVClick(nullptr);
      Click(satellites, 2, SatColumn::LnbFreq);
      ShowFavourites(3);
      return;
    case TUserAction::GenreListRowDeleted:
      ShowPage(1);
      ShowFavourites(kFirstGenre + FirstChannelGenre());
      SelectRows(Views().tvFavTV, 0, 0);
      BoxAnswers.push_back(IDOK);
      Form->FAVDelClick(nullptr);
      return;
    case TUserAction::NameEntered:
      ShowPage(1);
      TypeOver(channels, 0, ChanColumn::CH_NAME, "Typed");
      Press(VK_RETURN);
      return;
    case TUserAction::SidEntered:
      ShowPage(1);
      TypeOver(channels, 0, ChanColumn::CH_SID, FirstRowText(channels, ChanColumn::CH_SID) == "12ab" ? "12ac" : "12ab");
      Press(VK_RETURN);
      return;
    case TUserAction::FrequencyEntered:
      TypeOver(transponders, 0, TpColumn::Frequency, "9999");
      Press(VK_RETURN);
      return;
    case TUserAction::LnbChosen: {
      const Variant before = Views().tvSATTable->GetValue(1, SatColumn::LnbFreq);
      Click(satellites, 1, SatColumn::Name);
      Click(satellites, 1, SatColumn::LnbFreq);
      Press(VK_DOWN, ksAlt);
      Press(VK_DOWN);
      Press(VK_RETURN);
      EXPECT_FALSE(Views().tvSATTable->GetValue(1, SatColumn::LnbFreq) == before) << "the next LNB";
      return;
    }
    case TUserAction::ChannelAdded:
      ShowPage(1);
      Item("CHANNew")->Click();
      return;
    case TUserAction::TransponderAdded: Item("TPNew")->Click(); return;
    case TUserAction::ChannelDeleted:
      ShowPage(1);
      Click(channels, 1, ChanColumn::CH_NAME);
      BoxAnswers.push_back(IDOK);
      Item("CHANDel")->Click();
      return;
    case TUserAction::TransponderDeleted:
      Click(transponders, 1, TpColumn::Frequency);
      BoxAnswers.push_back(IDOK);
      Item("TPDel")->Click();
      return;
    case TUserAction::ChannelsReordered: {
      ShowPage(1);
      SelectRows(Views().tvChanTable, 1, 2);
      const TPoint target = ClientCellPoint(channels, 4, ChanColumn::CH_NAME);
      Form->tvChanTableDragDrop(channels->GetSite(), channels->GetSite(), target.X, target.Y);
      return;
    }
    case TUserAction::ChannelDroppedOnAGroup:
      ShowPage(1);
      DropChannelRows(ChannelRowNotInFavourites(), ChannelRowNotInFavourites());
      return;
    case TUserAction::GroupReordered: {
      ShowPage(1);
      ASSERT_GE(Views().tvFavTV->GetRecordCount(), 3) << "the first group lists three channels";
      SelectRows(Views().tvFavTV, 0, 0);
      const TPoint target = ClientCellPoint(Favourites(), 2, FavColumn::Name);
      Form->tvFavTVDragDrop(Favourites()->GetSite(), Favourites()->GetSite(), target.X, target.Y);
      return;
    }
    case TUserAction::GroupRowDeleted:
      ShowPage(1);
      SelectRows(Views().tvFavTV, 0, 0);
      BoxAnswers.push_back(IDOK);
      Form->FAVDelClick(nullptr);
      return;
    case TUserAction::GenreSetByADrop:
      ShowPage(1);
      ShowFavourites(kFirstGenre + (FirstChannelGenre() + 1) % ImageLayout::GenreCount);
      DropChannelRows(0, 0);
      return;
  }
}

void ImageChangeInput::RunAndClose(TUserAction AAction, bool AAsks) {
  Run(AAction);
  Pump();
  Boxes.clear();
  BoxAnswers.clear();
  Press('D', ksCtrl);
  EXPECT_EQ(Boxes, AAsks ? std::vector<String>{ChannelEditorTexts::SaveQuestion} : std::vector<String>{});
  EXPECT_EQ(Form->GetOpened(), AAsks) << "the question was cancelled";
}

struct TImageChangeCase {
  const char* Name;
  TUserAction Action;
  bool Asks;
};

const TImageChangeCase kImageChangeCases[] = {
    TImageChangeCase{"a name typed and escaped", TUserAction::NameTypedAndEscaped, false},
    TImageChangeCase{"a SID typed and escaped", TUserAction::SidTypedAndEscaped, false},
    TImageChangeCase{"a frequency typed and escaped", TUserAction::FrequencyTypedAndEscaped, false},
    TImageChangeCase{"a name typed and escaped twice", TUserAction::NameTypedAndEscapedTwice, false},
    TImageChangeCase{"a name entered and its row escaped", TUserAction::NameEnteredAndRowEscaped, false},
    TImageChangeCase{"an editor opened and escaped", TUserAction::EditorOpenedAndEscaped, false},
    TImageChangeCase{"a list opened and closed", TUserAction::ListOpenedAndClosed, false},
    TImageChangeCase{"a name entered as it was", TUserAction::NameEnteredAsItWas, false},
    TImageChangeCase{"a delete declined", TUserAction::DeleteDeclined, false},
    TImageChangeCase{"sorted", TUserAction::Sorted, false},
    TImageChangeCase{"grouped and expanded", TUserAction::GroupedAndExpanded, false},
    TImageChangeCase{"scrolled and selected", TUserAction::ScrolledAndSelected, false},
    TImageChangeCase{"pages and modes switched", TUserAction::PagesAndModesSwitched, false},
    TImageChangeCase{"a genre list's row deleted", TUserAction::GenreListRowDeleted, false},
    TImageChangeCase{"a name entered", TUserAction::NameEntered, true},
    TImageChangeCase{"a SID entered", TUserAction::SidEntered, true},
    TImageChangeCase{"a frequency entered", TUserAction::FrequencyEntered, true},
    TImageChangeCase{"an LNB chosen", TUserAction::LnbChosen, true},
    TImageChangeCase{"a channel added", TUserAction::ChannelAdded, true},
    TImageChangeCase{"a transponder added", TUserAction::TransponderAdded, true},
    TImageChangeCase{"a channel deleted", TUserAction::ChannelDeleted, true},
    TImageChangeCase{"a transponder deleted", TUserAction::TransponderDeleted, true},
    TImageChangeCase{"channels reordered", TUserAction::ChannelsReordered, true},
    TImageChangeCase{"a channel dropped on a group", TUserAction::ChannelDroppedOnAGroup, true},
    TImageChangeCase{"a group reordered", TUserAction::GroupReordered, true},
    TImageChangeCase{"a group's row deleted", TUserAction::GroupRowDeleted, true},
    TImageChangeCase{"a genre set by a drop", TUserAction::GenreSetByADrop, true},
};

class ImageChanges : public ImageChangeInput, public ::testing::WithParamInterface<TImageChangeCase> {};

TEST_P(ImageChanges, AskTheSaveQuestionOnlyWhenASaveWouldWriteSomethingElse) {
  OpenShown(0);
  RunAndClose(GetParam().Action, GetParam().Asks);
}

INSTANTIATE_TEST_SUITE_P(Actions, ImageChanges, ::testing::ValuesIn(kImageChangeCases), TCaseNameFromDescription());

// Every way to end the image asks the same.
struct TCloseRouteCase {
  const char* Name;
  TCloseRoute Route;
  TUserAction Action;
  bool Asks;
};

class CloseRoutes : public ImageChangeInput, public ::testing::WithParamInterface<TCloseRouteCase> {};

TEST_P(CloseRoutes, AskTheSameQuestion) {
  const TCloseRouteCase& c = GetParam();
  OpenShown(0);
  Run(c.Action);
  Pump();
  Boxes.clear();
  BoxAnswers.assign({IDCANCEL});
  Close(c.Route);
  EXPECT_EQ(Boxes, c.Asks ? std::vector<String>{ChannelEditorTexts::SaveQuestion} : std::vector<String>{});
}

INSTANTIATE_TEST_SUITE_P(
    Routes, CloseRoutes,
    ::testing::Values(
        TCloseRouteCase{"Ctrl+D after a name escaped", TCloseRoute::FileCloseKey, TUserAction::NameTypedAndEscaped, false},
        TCloseRouteCase{"Ctrl+D after a name entered", TCloseRoute::FileCloseKey, TUserAction::NameEntered, true},
        TCloseRouteCase{"Ctrl+Z after a name escaped", TCloseRoute::ExitKey, TUserAction::NameTypedAndEscaped, false},
        TCloseRouteCase{"Ctrl+Z after a name entered", TCloseRoute::ExitKey, TUserAction::NameEntered, true},
        TCloseRouteCase{"the window manager's close after a name escaped", TCloseRoute::WindowManager,
                        TUserAction::NameTypedAndEscaped, false},
        TCloseRouteCase{"the window manager's close after a name entered", TCloseRoute::WindowManager,
                        TUserAction::NameEntered, true}),
    TCaseNameFromDescription());

// The sample with order lists no save can write: the radio list names the TV channels once more,
// cycling, until the lists name one TV channel more than a list holds. The TV list and the first
// rows of the TV view are the sample's.
TDBImage OverfullSample(const TDBImage& ASample) {
  TDBImage image = ASample;
  const std::vector<uint16_t> tv = image.OrderList(true);
  std::vector<uint16_t> radio = image.OrderList(false);
  for (size_t i = 0; tv.size() + i <= size_t(ImageLayout::OrderListLength); ++i) radio.push_back(tv[i % tv.size()]);
  image.SetOrderList(false, radio);
  return image;
}

constexpr const char* kOverfullSaveFailure = "Error saving file.\n10001 channels do not fit a list of 10000 entries";

// The actions that ask over such an image (AAsks) or do not. Its view holds more channels than the
// image has slots: an Add is refused there and asks nothing. Every other action asks as it does
// over the sample.
std::vector<TImageChangeCase> OverfullImageChangeCases(bool AAsks) {
  std::vector<TImageChangeCase> cases;
  for (TImageChangeCase c : kImageChangeCases) {
    if (c.Action == TUserAction::ChannelAdded) c = {"a channel add refused", TUserAction::ChannelAdded, false};
    if (c.Asks == AAsks) cases.push_back(c);
  }
  return cases;
}

class OverfullImageInput : public ImageChangeInput {
 protected:
  String WriteOverfull() {
    WriteSample("sample.img");
    const String file = Folder.File("overfull.img");
    EXPECT_TRUE(WriteImageFile(file, OverfullSample(Sample)));
    return file;
  }
};

class OverfullImageChanges : public OverfullImageInput, public ::testing::WithParamInterface<TImageChangeCase> {};

TEST_P(OverfullImageChanges, AskAfterEveryEditOfTheViewsOrTheImage) {
  OpenShown(0, WriteOverfull());
  ASSERT_EQ(Boxes.size(), 1u) << "the image is reported unsavable as it opens";
  EXPECT_EQ(Boxes[0].substr(0, strlen(ChannelEditorTexts::CannotSave)), ChannelEditorTexts::CannotSave);
  RunAndClose(GetParam().Action, GetParam().Asks);
}

INSTANTIATE_TEST_SUITE_P(NoEdits, OverfullImageChanges, ::testing::ValuesIn(OverfullImageChangeCases(false)),
                         TCaseNameFromDescription());
INSTANTIATE_TEST_SUITE_P(Edits, OverfullImageChanges, ::testing::ValuesIn(OverfullImageChangeCases(true)),
                         TCaseNameFromDescription());

// A renamed channel of that image, then a close by each route answered: Yes runs the save, which
// fails and says why, and the window stays with the edit; No drops the image; Cancel keeps it.
struct TOverfullCloseCase {
  const char* Name;
  TCloseRoute Route;
  int Answer;
  bool Stays;
};

class OverfullImageClose : public OverfullImageInput, public ::testing::WithParamInterface<TOverfullCloseCase> {};

TEST_P(OverfullImageClose, YesShowsWhyTheSaveFailedAndKeepsTheEdit) {
  const TOverfullCloseCase& c = GetParam();
  const String file = WriteOverfull();
  const std::string bytes = EditorFileBytes(file);
  OpenShown(1, file);
  EditChannelName("Renamed");
  Boxes.clear();
  BoxAnswers.assign({c.Answer});
  Close(c.Route);
  std::vector<String> expected{ChannelEditorTexts::SaveQuestion};
  if (c.Answer == IDYES) expected.push_back(kOverfullSaveFailure);
  EXPECT_EQ(Boxes, expected);
  EXPECT_EQ(EditorFileBytes(file), bytes) << "the file is as it was";
  const bool holdsImage = Screen->GetCustomFormCount() > 0 && Form->GetOpened();
  ASSERT_EQ(holdsImage, c.Stays);
  if (!c.Stays) return;
  EXPECT_EQ(VarToStr(Views().tvChanTable->GetValue(0, ChanColumn::CH_NAME)), "Renamed");
  EXPECT_TRUE(Form->GetModified()) << "the next close asks again";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, OverfullImageClose,
    ::testing::Values(TOverfullCloseCase{"Ctrl+D answered Yes", TCloseRoute::FileCloseKey, IDYES, true},
                      TOverfullCloseCase{"Ctrl+Z answered Yes", TCloseRoute::ExitKey, IDYES, true},
                      TOverfullCloseCase{"the window manager's close answered Yes", TCloseRoute::WindowManager,
                                         IDYES, true},
                      TOverfullCloseCase{"Ctrl+D answered No", TCloseRoute::FileCloseKey, IDNO, false},
                      TOverfullCloseCase{"Ctrl+Z answered No", TCloseRoute::ExitKey, IDNO, false},
                      TOverfullCloseCase{"Ctrl+D answered Cancel", TCloseRoute::FileCloseKey, IDCANCEL, true}),
    TCaseNameFromDescription());

// An image whose order lists name one TV channel more than a list holds, or the sample; then
// nothing, a channel deleted, or a PID no save can store set past the cell's check.
enum class TRebuildAction { Nothing, ChannelDeleted, PidNoSaveStores };

struct TRebuildRefusalCase {
  const char* Name;
  bool Overfull;
  TRebuildAction Action;
  bool Asks;
};

class RebuildRefusals : public ChannelEditorWindow, public ::testing::WithParamInterface<TRebuildRefusalCase> {};

TEST_P(RebuildRefusals, AskWhereASaveCouldWriteTheImageOnlyBeforeOrOnlyNow) {
  const TRebuildRefusalCase& c = GetParam();
  String file = WriteSample("sample.img");
  if (c.Overfull) {
    TDBImage overfull = Sample;
    const uint16_t tv = Sample.OrderList(true).front();
    overfull.SetOrderList(true, std::vector<uint16_t>(ImageLayout::OrderListLength, tv));
    overfull.SetOrderList(false, {tv});
    file = Folder.File("overfull.img");
    ASSERT_TRUE(WriteImageFile(file, overfull));
  }
  Open(file);
  ASSERT_EQ(Boxes.size(), c.Overfull ? 1u : 0u) << "an overfull image is reported as it opens";
  TqvCustomDataController* channels = Views().tvChanTable;
  switch (c.Action) {
    case TRebuildAction::Nothing: break;
    case TRebuildAction::ChannelDeleted:
      channels->ClearSelection();
      channels->SelectRows(0, 0);
      BoxAnswers.push_back(IDOK);
      Form->CHANDelClick(nullptr);
      break;
    case TRebuildAction::PidNoSaveStores:
      channels->SetValue(channels->GetRecordIndexByFilteredIndex(0), ChanColumn::CH_PMT, String("not hex"));
      break;
  }
  Boxes.clear();
  Form->mnCloseClick(nullptr);
  EXPECT_EQ(Boxes, c.Asks ? std::vector<String>{ChannelEditorTexts::SaveQuestion} : std::vector<String>{});
}

INSTANTIATE_TEST_SUITE_P(
    Images, RebuildRefusals,
    ::testing::Values(TRebuildRefusalCase{"an overfull image closed as it opened", true, TRebuildAction::Nothing, false},
                      TRebuildRefusalCase{"an overfull image made savable by a delete", true,
                                          TRebuildAction::ChannelDeleted, true},
                      TRebuildRefusalCase{"a PID no save can store", false, TRebuildAction::PidNoSaveStores, true}),
    TCaseNameFromDescription());

}  // namespace
