// The main window headlessly: its parts and captions, the commands enabled in each state,
// opening samples (views, filters, numbering, favourites), the modes, File Close, failed opens,
// save sequences with failures, the save question, and transfers through the window.
#include <optional>

#include "ChannelEditorWindowFixture.h"
#include "platform/rtl/Scopes.h"
#include "support/CaseNames.h"
#include "support/ReceiverBytes.h"

namespace {

// ------------------------------------------------------------------ parts and captions

TEST_F(ChannelEditorWindow, MenusCarryTheirCaptionsAndShortcuts) {
  // Each row names a menu component and the caption and shortcut it must carry; a Key of 0 expects
  // the item to have no shortcut, and a doubled ampersand in a VCL caption shows one literal
  // ampersand.
  struct TRow {
    const char* Name;
    const char* Caption;
    TShortCut Key;
  };
  // Fifteen rows; ASSERT_TRUE in the loop ends the test at the first name that finds no item, so
  // later rows go unchecked.
  const TRow rows[] = {
      {"mnOpen", "File Open", ShortCut('O', ssCtrl)},         {"mnClose", "File Close", ShortCut('D', ssCtrl)},
      {"mnSaveClose", "File Save && Close", ShortCut('F', ssCtrl)}, {"mnSave", "File Save", ShortCut('S', ssCtrl)},
      {"mnSaveAs", "File Save As ..", 0},                     {"mnExit", "Exit", ShortCut('Z', ssCtrl)},
      {"IPSeting", "SETTOP IP Config", 0},                    {"toPC", "Transfer To PC", 0},
      {"toSETTOP", "Transfer To SETTOP", 0},                  {"mnAbout", "About...", 0},
      {"TPNew", "Transponder Add", 0},                        {"TPDel", "Transponder Delete", 0},
      {"CHANNew", "Channel Add", 0},                          {"CHANDel", "Channel Delete", 0},
      {"FAVDel", "Favorite Del", 0}};
  for (const TRow& row : rows) {
    TMenuItem* item = Item(row.Name);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetCaption(), row.Caption) << row.Name;
    EXPECT_EQ(item->GetShortCut(), row.Key) << row.Name;
  }
  // The File menu's order, separators included.
  TMenuItem* file = Form->GetMainMenu()->GetItems()->GetItem(0);
  // Captions are compared in menu order, and "-" is how a VCL menu item shows as a separator line,
  // so the two separators are checked at their places.
  std::vector<String> order;
  for (Integer i = 0; i < file->GetCount(); ++i) order.push_back(file->GetItem(i)->GetCaption());
  EXPECT_EQ(order, (std::vector<String>{"File Open", "File Close", "-", "File Save && Close", "File Save",
                                        "File Save As ..", "-", "Exit"}));
  // The top-level menus, in order; this fails if a menu is added, removed or moved.
  std::vector<String> menus;
  for (Integer i = 0; i < Form->GetMainMenu()->GetItems()->GetCount(); ++i)
    menus.push_back(Form->GetMainMenu()->GetItems()->GetItem(i)->GetCaption());
  EXPECT_EQ(menus, (std::vector<String>{"File", "Transport", "Help"}));
}

// Checks the window's fixed layout as built, before any image is opened; the first sheet must be
// the active one.
TEST_F(ChannelEditorWindow, PagesPanelsGridsAndStatusBar) {
  EXPECT_EQ(Form->GetCaption(), "QJ Editor v2.3");
  TqvPageControl* pages = Form->GetPageControl();
  ASSERT_EQ(pages->GetPageCount(), 2);
  EXPECT_EQ(pages->GetPage(0)->GetCaption(), "SAT && TP Edit");
  EXPECT_EQ(pages->GetPage(1)->GetCaption(), "Channel Edit");
  EXPECT_EQ(pages->GetStyle(), 1);
  EXPECT_TRUE(pages->GetHotTrack());
  EXPECT_EQ(pages->GetLookAndFeel()->GetKind(), lfUltraFlat);
  EXPECT_TRUE(pages->GetFont()->GetStyle() & fsBold);
  EXPECT_EQ(pages->GetActivePage(), pages->GetPage(0));

  // Each grid lies on its sheet and carries its popup; the favourites level is named.
  struct TGridRow {
    const char* Name;
    Integer Sheet;
    const char* Popup;
  };
  // The grids tvSAT and tvTP belong on sheet 0, tvChannel and tvFavorite on sheet 1; a nullptr
  // Popup means the grid must have no popup menu.
  for (const TGridRow& row : {TGridRow{"tvSAT", 0, nullptr}, TGridRow{"tvTP", 0, "TPopup"},
                              TGridRow{"tvChannel", 1, "ChanPopup"}, TGridRow{"tvFavorite", 1, "FavPopup"}}) {
    auto* grid = dynamic_cast<TqvGrid*>(Form->FindComponent(row.Name));
    ASSERT_TRUE(grid) << row.Name;
    // Walks up the parent chain until it reaches the expected sheet or runs out; a null parent
    // afterwards means the grid is not on that sheet at any depth.
    TWinControl* parent = grid->GetParent();
    while (parent && parent != pages->GetPage(row.Sheet)) parent = parent->GetParent();
    EXPECT_TRUE(parent) << row.Name << " lies on sheet " << row.Sheet;
    EXPECT_EQ(grid->GetPopupMenu(), row.Popup ? Form->FindComponent(row.Popup) : nullptr) << row.Name;
    // Each grid has exactly one level under its root.
    EXPECT_EQ(grid->GetRootLevel()->GetCount(), 1) << row.Name;
  }
  EXPECT_EQ(Form->GetFavoriteLevel()->GetName(), "tvFavoriteLevel");
  EXPECT_TRUE(dynamic_cast<TSplitter*>(Form->FindComponent("Splitter1")));
  EXPECT_EQ(Form->GetTVPanel()->GetCaption(), "TV");
  EXPECT_EQ(Form->GetRadioPanel()->GetCaption(), "Radio");
  EXPECT_EQ(Form->GetFavoriteCombo()->GetProperties()->GetDropDownRows(), 16);

  TzmStatusBar* bar = Form->GetStatusBar();
  EXPECT_EQ(bar->GetName(), "zmStatus");
  EXPECT_EQ(bar->GetLookAndFeel()->GetKind(), lfUltraFlat);
  EXPECT_FALSE(bar->GetLookAndFeel()->GetNativeStyle());
  ASSERT_EQ(bar->GetPanels()->GetCount(), 2);
  // Two raised text panels, 200 and 1500 pixels wide, both empty while no image is open.
  for (Integer i = 0; i < 2; ++i) {
    TzmStatusBarPanel* panel = bar->GetPanels()->GetItem(i);
    EXPECT_TRUE(dynamic_cast<TzmStatusBarTextPanelStyle*>(panel->GetPanelStyle()));
    EXPECT_EQ(panel->GetBevel(), zmpbRaised);
    EXPECT_EQ(panel->GetWidth(), i == 0 ? 200 : 1500);
    EXPECT_EQ(panel->GetText(), "");
  }

  // TSaveDialog derives from TOpenDialog in the VCL, so one loop checks the filter and start
  // folder of both dialogs.
  for (TOpenDialog* dialog : {Form->GetOpenDialog(), static_cast<TOpenDialog*>(Form->GetSaveDialog())}) {
    EXPECT_EQ(dialog->GetFilter(), "DB Data File(*.IMG)|*.img|All File(*.*)|*.*");
    EXPECT_EQ(dialog->GetInitialDir(), "./");
  }
  EXPECT_EQ(RootLookAndFeel()->GetKind(), lfUltraFlat);
}

// ------------------------------------------------------------------ first layout

struct TScreenCase {
  // One screen configuration: its size in pixels, the strip the task bar takes, and its dots per
  // inch.
  const char* Name;
  Integer Width, Height;
  // For example, TaskBarBelow at 1280x1024 with 40 gives a work area 1280x984.
  Integer TaskBar;  // the height the work area leaves at the bottom
  int Dpi;
};

// The window made on the case's screen, with no stored placement.
class FirstLayout : public ChannelEditorWindow, public ::testing::WithParamInterface<TScreenCase> {
 protected:
  // The base SetUp has already built a Form on the default screen; it is freed and rebuilt here so
  // that the constructor measures the case's screen, work area and DPI.
  void SetUp() override {
    ChannelEditorWindow::SetUp();
    Free(Form);
    const TScreenCase& c = GetParam();
    Headless::SetScreenSize(c.Width, c.Height);
    Headless::SetScreenDpi(c.Dpi);
    // The work area starts at the top-left corner and leaves TaskBar pixels unused at the bottom.
    RECT work{0, 0, c.Width, c.Height - c.TaskBar};
    SystemParametersInfo(SPI_SETWORKAREA, 0, &work, 0);
    // The new Form reads config.ini from the test's folder, like the one the base SetUp made.
    Form = New<TfrmChannelEdit>(nullptr, Folder.File("config.ini"));
  }
  // Puts the work area and screen size back after the base TearDown, so the next test starts from
  // the default 1280x1024 screen.
  void TearDown() override {
    ChannelEditorWindow::TearDown();
    SystemParametersInfo(SPI_SETWORKAREA, 0, nullptr, 0);
    Headless::SetScreenSize(kHeadlessWidth, kHeadlessHeight);
  }
  // The default screen size every case is restored to.
  static constexpr Integer kHeadlessWidth = 1280, kHeadlessHeight = 1024;
};

// The window's whole bounds must lie inside the work area; the failure message prints position,
// size and work area size.
TEST_P(FirstLayout, OpensInsideTheWorkArea) {
  const TRect work = Screen->GetWorkAreaRect();
  const TRect bounds = Form->GetBoundsRect();
  EXPECT_TRUE(bounds.Left >= work.Left && bounds.Top >= work.Top && bounds.Right <= work.Right &&
              bounds.Bottom <= work.Bottom)
      << bounds.Left << "," << bounds.Top << " " << bounds.Width() << "x" << bounds.Height() << " in " << work.Width()
      << "x" << work.Height();
}

// Where the work area allows, every column shows its caption and the widest value of a full image
// (as the grid's best fit measures it), and each view shows all its columns without scrolling.
TEST_P(FirstLayout, ColumnsShowTheirCaptionsAndTheValuesOfAFullImage) {
  // A full-sized image gives the widest values the columns must fit.
  Open(WriteSample("full.img", 9, TSampleSize::Full));
  Form->Show();
  // Clearing the filters lets the transponder and channel views hold every record, so best fit
  // measures all values and not only those of the first satellite.
  for (TqvCustomDataController* view : {Views().tvTPTable, Views().tvChanTable}) view->GetFilter()->Clear();
  // Activating each sheet in turn lays out the grids on both.
  for (Integer page : {0, 1}) {
    Form->GetPageControl()->SetActivePage(Form->GetSheet(page));
    Pump();
  }
  // roomy: the window is narrower than the work area, so it had space to grow; only then must
  // every view fit all its columns.
  const bool roomy = Form->GetWidth() < Screen->GetWorkAreaRect().Width();
  const TChannelTableViews& tables = Form->GetTableViews();
  for (TqvGridTableView* view : {tables.tvSATTable, tables.tvTPTable, tables.tvChanTable, tables.tvFavTV}) {
    TqvGridTableViewInfo* info = view->GetViewInfo();
    info->Recalculate();
    // Each visible column must be at least as wide as best fit would make it, so neither caption
    // nor widest value is cut off.
    for (Integer i = 0; i < view->GetVisibleColumnCount(); ++i) {
      TqvGridColumn* column = view->GetVisibleColumn(i);
      EXPECT_GE(info->GetHeaderViewInfo()->GetColumnRealWidth(column), column->GetBestFitWidth())
          << view->GetName() << " " << column->GetCaption();
    }
    if (roomy) {
      EXPECT_LE(info->GetDataWidth(), info->GetClientWidth()) << view->GetName() << " shows every column";
    }
  }
  // Screens 1600 or more pixels wide must be roomy; narrower ones pass either way, e.g.
  // SmallScreen at 800 passes even when the window fills its width.
  EXPECT_TRUE(roomy || GetParam().Width < 1600) << "a large screen holds the whole window";
}

// Five screens: small with no task bar, the default size with a task bar, and a large screen at
// 96, 144 and 192 DPI.
INSTANTIATE_TEST_SUITE_P(Screens, FirstLayout,
                         ::testing::Values(TScreenCase{"SmallScreen", 800, 600, 0, 96},
                                           TScreenCase{"TaskBarBelow", 1280, 1024, 40, 96},
                                           TScreenCase{"LargeScreen", 1920, 1200, 40, 96},
                                           TScreenCase{"LargeScreenAt144Dpi", 1920, 1200, 40, 144},
                                           TScreenCase{"LargeScreenAt192Dpi", 1920, 1200, 40, 192}),
                         TCaseNameFromDescription());

// The repository must hold its ten items in exactly this order, since the checks at the end read
// items 0 and 8 by position.
TEST_F(ChannelEditorWindow, EditRepositoryHoldsTheTenItems) {
  TqvEditRepository* repository = Form->GetEditRepository();
  struct TItemRow {
    const char* Name;
    const char* Kind;
    bool Centred;
    std::vector<const char*> Items;
  };
  // Items lists the expected descriptions of a combo's entries; each entry's value must equal its
  // position, e.g. "3/4" in ICBFec has value 3.
  const TItemRow rows[] = {
      {"ICBFreq", "TqvEditRepositoryImageComboBoxItem", false, {}},
      {"ICBPol", "TqvEditRepositoryImageComboBoxItem", true, {"V", "H"}},
      {"ICBFec", "TqvEditRepositoryImageComboBoxItem", true, {"AUTO", "1/2", "2/3", "3/4", "5/6", "6/7", "7/8", "8/9"}},
      {"CenterText", "TqvEditRepositoryTextItem", true, {}},
      {"ICBSatellite", "TqvEditRepositoryImageComboBoxItem", false, {}},
      {"ICBTransponder", "TqvEditRepositoryImageComboBoxItem", true, {}},
      {"ICBType", "TqvEditRepositoryImageComboBoxItem", true, {"SD", "HD"}},
      {"ICBDVBType", "TqvEditRepositoryImageComboBoxItem", true, {"AUTO", "DVB-S", "DVB-S2"}},
      {"MIHexStr", "TqvEditRepositoryMaskItem", true, {}},
      {"ICBGenre", "TqvEditRepositoryImageComboBoxItem", true,
       {"ETC", "MOVIE", "NEWS", "SHOW", "SPORTS", "CHILDREN", "MUSIC", "ART", "EDUCATION", "LEISURE", "SHOPPING",
        "ADULT", "USER_A", "USER_B", "USER_C", "USER_D"}}};
  // A count mismatch stops the test before rows[i] could be read past its end.
  ASSERT_EQ(repository->Count(), Integer(std::size(rows)));
  for (Integer i = 0; i < repository->Count(); ++i) {
    const TItemRow& row = rows[i];
    TqvEditRepositoryItem* item = repository->Items(i);
    EXPECT_EQ(item->GetName(), row.Name);
    EXPECT_EQ(item->ClassName(), row.Kind) << row.Name;
    // Centred items align their text to the centre, the others to the left.
    EXPECT_EQ(item->GetProperties()->GetAlignment()->GetHorz(), row.Centred ? taCenter : taLeftJustify) << row.Name;
    auto* combo = dynamic_cast<TqvImageComboBoxProperties*>(item->GetProperties());
    // Items that are not image combos have no entry list, so only name, kind and alignment are
    // checked for them.
    if (!combo) continue;
    ASSERT_EQ(combo->GetItems()->GetCount(), Integer(row.Items.size())) << row.Name;
    for (Integer v = 0; v < combo->GetItems()->GetCount(); ++v) {
      EXPECT_EQ(combo->GetItems()->GetItem(v)->GetDescription(), row.Items[v]) << row.Name;
      EXPECT_EQ(combo->GetItems()->GetItem(v)->GetValue().AsInteger(), v) << row.Name;
    }
  }
  // Item 0 is ICBFreq, whose combo posts its value as soon as it changes.
  EXPECT_TRUE(static_cast<TqvImageComboBoxProperties*>(repository->Items(0)->GetProperties())->GetImmediatePost());
  // Item 8 is MIHexStr: a regular-expression mask that forces upper case, with a maximum length of
  // 0.
  auto* hex = static_cast<TqvMaskEditProperties*>(repository->Items(8)->GetProperties());
  EXPECT_EQ(hex->GetMaskKind(), emkRegExpr);
  EXPECT_EQ(hex->GetEditMask(), "(\\d | [A-F] | [a-f])+");
  EXPECT_EQ(hex->GetCharCase(), ecUpperCase);
  EXPECT_EQ(hex->GetMaxLength(), 0);
}

// ------------------------------------------------------------------ commands per state

struct TCommandCase {
  // One window state for the command checks.
  const char* Name;
  // Brings the window into the state.
  void (*Reach)(ChannelEditorWindow& T, TfrmChannelEdit* Form, const String& Sample);
  // Whether an image is open in that state.
  bool Opened;
};

// OpenFile exposes the fixture's Open to the free Reach functions, which receive the test only as
// a ChannelEditorWindow reference.
class CommandsPerState : public ChannelEditorWindow, public ::testing::WithParamInterface<TCommandCase> {
 public:
  void OpenFile(const String& file) { Open(file); }
};

// The window as the fixture built it, before any open.
void ReachStart(ChannelEditorWindow&, TfrmChannelEdit*, const String&) {}
void ReachOpened(ChannelEditorWindow& T, TfrmChannelEdit*, const String& Sample) {
  // The downcast holds because every Reach function receives the running CommandsPerState test.
  static_cast<CommandsPerState&>(T).OpenFile(Sample);
}
// An unedited image, so File Close closes it without a question.
void ReachClosed(ChannelEditorWindow& T, TfrmChannelEdit* Form, const String& Sample) {
  static_cast<CommandsPerState&>(T).OpenFile(Sample);
  Form->mnCloseClick(nullptr);
}
// The appended suffix names a file that does not exist, while the sample written by the test stays
// untouched.
void ReachFailedOpen(ChannelEditorWindow& T, TfrmChannelEdit*, const String& Sample) {
  static_cast<CommandsPerState&>(T).OpenFile(Sample + ".missing");
}

// The sample is written before Reach runs, so every state sees the same file in the folder.
TEST_P(CommandsPerState, OpenOnlyCommandsFollowTheState) {
  GetParam().Reach(*this, Form, WriteSample("sample.img"));
  const bool opened = GetParam().Opened;
  EXPECT_EQ(Form->GetOpened(), opened);
  // File Open and Transfer To PC are enabled exactly when no image is open.
  for (const char* name : {"mnOpen", "toPC"}) EXPECT_EQ(Item(name)->GetEnabled(), !opened) << name;
  // The commands that need an image are enabled exactly when one is open.
  for (const char* name :
       {"mnClose", "mnSaveClose", "mnSave", "mnSaveAs", "toSETTOP", "TPNew", "TPDel", "CHANNew", "CHANDel"})
    EXPECT_EQ(Item(name)->GetEnabled(), opened) << name;
  // Exit, IP settings and favourite delete stay enabled in all four states, and About stays
  // disabled.
  for (const char* name : {"mnExit", "IPSeting", "FAVDel"}) EXPECT_TRUE(Item(name)->GetEnabled()) << name;
  EXPECT_FALSE(Item("mnAbout")->GetEnabled());
  // Every state without an image shows the first sheet.
  if (!opened) {
    EXPECT_EQ(Form->GetPageControl()->GetActivePage(), Form->GetSheet(0));
  }
}

// Start, opened, closed after an open, and a failed open of a missing name.
INSTANTIATE_TEST_SUITE_P(States, CommandsPerState,
                         ::testing::Values(TCommandCase{"AtStart", &ReachStart, false},
                                           TCommandCase{"Opened", &ReachOpened, true},
                                           TCommandCase{"AfterFileClose", &ReachClosed, false},
                                           TCommandCase{"AfterFailedOpen", &ReachFailedOpen, false}),
                         TCaseNameFromDescription());

// ------------------------------------------------------------------ opening and modes

TEST_F(ChannelEditorWindow, OpeningASampleFillsTheViewsForTheFirstSatellite) {
  // Checks everything an open of a good sample sets: caption, status, names, flags and the
  // contents of each view.
  const String file = WriteSample("sample.img");
  Open(file);
  // gtest evaluates the streamed message only when the check fails, so Boxes.front() is reached
  // only when Boxes is not empty.
  EXPECT_TRUE(Boxes.empty()) << Boxes.front();
  // After a load the caption joins title and file name with " : ".
  EXPECT_EQ(Form->GetCaption(), "QJ Editor v2.3 : " + file);
  EXPECT_EQ(Form->GetStatusText(), file);
  EXPECT_EQ(Form->GetSourceName(), file);
  EXPECT_FALSE(Form->GetModified());
  EXPECT_FALSE(Form->GetBusy());
  EXPECT_EQ(Form->GetPageControl()->GetActivePage(), Form->GetSheet(0));

  // The first satellite is focused and only its transponders show, numbered from 1.
  ASSERT_EQ(Views().tvSATTable->GetRecordCount(), Integer(Sample.Satellites().size()));
  // Record 0 of the satellite view is the focused one.
  EXPECT_EQ(Views().tvSATTable->GetFocusedRecordIndex(), 0);
  const uint8_t firstSatellite = Sample.Satellites().front().Id;
  size_t itsTransponders = 0;
  // Adding a bool counts 1 for each transponder of the first satellite and 0 for the others.
  for (const auto& [index, tp] : Sample.Transponders()) itsTransponders += tp.SatelliteId == firstSatellite;
  ASSERT_GT(itsTransponders, 0u);
  // The No column numbers the shown transponders 1, 2, ... n rather than carrying their indexes in
  // the image.
  EXPECT_EQ(ShownIntegers(Views().tvTPTable, TpColumn::No), OneToN(itsTransponders));
  // Every row the filter lets through belongs to the first satellite.
  for (Integer i = 0; i < Views().tvTPTable->GetFilteredRecordCount(); ++i)
    EXPECT_EQ(VarToStr(Views().tvTPTable->GetValue(Views().tvTPTable->GetRecordIndexByFilteredIndex(i),
                                                   TpColumn::SatNumber)),
              IntToStr(firstSatellite));

  // TV channels, numbered from 1; the favourites of group 1 for TV.
  EXPECT_TRUE(Form->GetTVMode());
  // In TV mode the channel view holds the TV order list, numbered from 1.
  EXPECT_EQ(ShownIntegers(Views().tvChanTable, ChanColumn::CH_SEQ), OneToN(Sample.OrderList(true).size()));
  // Combo index 0 is the first favourite group.
  EXPECT_EQ(Form->GetFavoriteCombo()->GetItemIndex(), 0);
  const std::vector<uint16_t> group = Sample.FavoriteList(0, true);
  ASSERT_EQ(Views().tvFavTV->GetRecordCount(), Integer(group.size()));
  for (Integer i = 0; i < Views().tvFavTV->GetRecordCount(); ++i) {
    // No is 1-based, Slot is the channel slot stored in the group, and Name is that slot's channel
    // name from the image.
    EXPECT_EQ(Views().tvFavTV->GetValue(i, FavColumn::No).AsInteger(), i + 1);
    EXPECT_EQ(Views().tvFavTV->GetValue(i, FavColumn::Slot).AsInteger(), group[i]);
    EXPECT_EQ(VarToStr(Views().tvFavTV->GetValue(i, FavColumn::Name)), Sample.Channel(group[i]).Name);
  }
  // In TV mode the radio favourites view is empty.
  EXPECT_EQ(Views().tvFavRadio->GetRecordCount(), 0);
}

// Checks that the combo lists the grids edit through are rebuilt from the opened image.
TEST_F(ChannelEditorWindow, ComboListsFollowTheImage) {
  Open(WriteSample("sample.img"));
  auto combo = [this](const char* name) {
    return static_cast<TqvEditRepositoryItem*>(Form->FindComponent(name))->GetProperties();
  };
  // One transponder entry per transponder in the image.
  auto* transponders = static_cast<TqvImageComboBoxProperties*>(combo("ICBTransponder"));
  const auto tps = Sample.Transponders();
  ASSERT_EQ(transponders->GetItems()->GetCount(), Integer(tps.size()));
  const TTransponderEntry& first = tps.front().second;
  // The description is the frequency, (V) for polarisation 0 or (H) for any other value, then the
  // symbol rate, both padded to five places; e.g. 11000, 0 and 27500 give "11000(V)27500".
  EXPECT_EQ(transponders->GetItems()->GetItem(0)->GetDescription(),
            Format(first.Polarisation == 0 ? "%5d(V)%5d" : "%5d(H)%5d",
                   {Integer(first.Frequency), Integer(first.SymbolRate)}));
  // The entry's value is the transponder id, not its position.
  EXPECT_EQ(transponders->GetItems()->GetItem(0)->GetValue().AsInteger(), first.Id);
  EXPECT_EQ(static_cast<TqvImageComboBoxProperties*>(combo("ICBFreq"))->GetItems()->GetCount(),
            Integer(Sample.Lnbs().size()));
  EXPECT_EQ(static_cast<TqvImageComboBoxProperties*>(combo("ICBSatellite"))->GetItems()->GetCount(),
            Integer(Sample.Satellites().size()));

  TqvImageComboBoxItems* favorites = Form->GetFavoriteCombo()->GetProperties()->GetItems();
  // 23 entries: the seven favourite groups at indexes 0 to 6, then the 16 genres ETC to USER_D at
  // 7 to 22, in the ICBGenre order.
  ASSERT_EQ(favorites->GetCount(), 23);
  EXPECT_EQ(favorites->GetItem(0)->GetDescription(), "Favorite 1 (" + Sample.FavoriteGroupName(0) + ")");
  EXPECT_EQ(favorites->GetItem(6)->GetDescription(), "Favorite 7 (" + Sample.FavoriteGroupName(6) + ")");
  EXPECT_EQ(favorites->GetItem(7)->GetDescription(), "ETC");
  EXPECT_EQ(favorites->GetItem(22)->GetDescription(), "USER_D");
  // Each entry's value equals its index.
  for (Integer i = 0; i < 23; ++i) EXPECT_EQ(favorites->GetItem(i)->GetValue().AsInteger(), i);
}

// Switches to radio mode and back, checking the channel list, the radio favourites and how the two
// mode panels are drawn.
TEST_F(ChannelEditorWindow, RadioModeShowsRadioChannelsAndTheRadioFavourites) {
  Open(WriteSample("sample.img"));
  // The click handler receives the radio panel as its sender, as a real click would pass it.
  Form->pnRadioClick(Form->GetRadioPanel());
  EXPECT_FALSE(Form->GetTVMode());
  EXPECT_EQ(ShownIntegers(Views().tvChanTable, ChanColumn::CH_SEQ), OneToN(Sample.OrderList(false).size()));
  // Every row shown in radio mode has 1 in the CH_GB column.
  for (Integer gb : ShownIntegers(Views().tvChanTable, ChanColumn::CH_GB)) EXPECT_EQ(gb, 1);
  EXPECT_EQ(Views().tvFavRadio->GetRecordCount(), Integer(Sample.FavoriteList(0, false).size()));

  // The selected panel is drawn pressed and takes no clicks; the other one is raised.
  TPanel* radio = Form->GetRadioPanel();
  TPanel* tv = Form->GetTVPanel();
  // A disabled panel takes no clicks, so the current mode's panel cannot be clicked again.
  EXPECT_FALSE(radio->GetEnabled());
  EXPECT_EQ(radio->GetColor(), clSilver);
  EXPECT_EQ(radio->GetFont()->GetColor(), clNavy);
  EXPECT_TRUE(radio->GetFont()->GetStyle() & fsBold);
  EXPECT_EQ(radio->GetBevelInner(), bvLowered);
  EXPECT_EQ(radio->GetBevelOuter(), bvNone);
  EXPECT_TRUE(tv->GetEnabled());
  EXPECT_EQ(tv->GetColor(), clBtnFace);
  EXPECT_EQ(tv->GetFont()->GetColor(), clBlack);
  EXPECT_FALSE(tv->GetFont()->GetStyle() & fsBold);
  EXPECT_EQ(tv->GetBevelInner(), bvNone);
  EXPECT_EQ(tv->GetBevelOuter(), bvRaised);

  // Back to TV: the channel view returns to the TV order list.
  Form->pnTVClick(tv);
  EXPECT_TRUE(Form->GetTVMode());
  EXPECT_EQ(ShownIntegers(Views().tvChanTable, ChanColumn::CH_SEQ), OneToN(Sample.OrderList(true).size()));
  EXPECT_FALSE(Form->GetModified()) << "a mode switch is no edit";
}

// Picks a genre through the favourite combo with the keyboard and checks that the favourites view
// lists that genre's channels.
TEST_F(ChannelEditorWindow, GenreListShowsTheChannelsOfThatGenre) {
  Open(WriteSample("sample.img"));
  // Genre 2 is entry 7 + 2 = 9 of the combo, NEWS, since the genre entries start at index 7.
  const Integer genre = 2;
  // The user steps from the genre before to it in the focused combo.
  Form->Show();
  Form->GetPageControl()->SetActivePage(Form->GetSheet(1));
  // Starts one entry above, at 8, so that the Down key moves the combo to 9 and its change handler
  // runs.
  Form->GetFavoriteCombo()->SetItemIndex(7 + genre - 1);
  // Focus must be on the combo for Press to reach it.
  Form->GetFavoriteCombo()->SetFocus();
  Press(VK_DOWN);
  ASSERT_EQ(Form->GetFavoriteCombo()->GetItemIndex(), 7 + genre);
  std::vector<Integer> expected;
  // The expected slots follow the TV order list and keep only channels whose Genre is 2.
  for (uint16_t slot : Sample.OrderList(true))
    if (Sample.Channel(slot).Genre == genre) expected.push_back(slot);
  // The sample must hold at least one such channel, or the check below would pass on an empty
  // view.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(ShownIntegers(Views().tvFavTV, FavColumn::Slot), expected);
  EXPECT_EQ(ShownIntegers(Views().tvFavTV, FavColumn::No), OneToN(expected.size()));
}

// Builds an image where one satellite has no transponders and checks that moving the focus changes
// the transponder filter.
TEST_F(ChannelEditorWindow, FocusingAnotherSatelliteFiltersItsTransponders) {
  TDBImage image;
  BuildSampleImage(image, 5, TSampleSize::Small);
  // The last satellite loses its transponders to the first.
  const uint8_t first = image.Satellites().front().Id, last = image.Satellites().back().Id;
  // Each transponder of the last satellite gets the first satellite's id written at its
  // SatelliteId byte, leaving the last satellite with none.
  for (const auto& [index, tp] : image.Transponders())
    if (tp.SatelliteId == last) image.SetU8(TDBImage::TransponderOffset(index) + ImageLayout::Tp::SatelliteId, first);
  const String file = Folder.File("moved.img");
  ASSERT_TRUE(WriteImageFile(file, image));
  Open(file);

  TqvCustomDataController* satellites = Views().tvSATTable;
  const Integer lastRecord = satellites->GetRecordCount() - 1;
  // Focusing the last satellite record must leave the filter showing nothing.
  satellites->ChangeFocusedRecordIndex(lastRecord);
  EXPECT_EQ(Views().tvTPTable->GetFilteredRecordCount(), 0) << "a satellite without transponders";
  // Focusing record 1 shows the transponders of the image's second satellite, numbered from 1.
  satellites->ChangeFocusedRecordIndex(1);
  const uint8_t second = image.Satellites()[1].Id;
  size_t count = 0;
  for (const auto& [index, tp] : image.Transponders()) count += tp.SatelliteId == second;
  EXPECT_EQ(ShownIntegers(Views().tvTPTable, TpColumn::No), OneToN(count));
}

// Closes an opened image in radio mode and checks every view, combo, caption and flag is emptied,
// while the mode stays.
TEST_F(ChannelEditorWindow, FileCloseEmptiesEverything) {
  Open(WriteSample("sample.img"));
  // The mode switch is no edit, so the close below asks nothing.
  Form->pnRadioClick(nullptr);
  Form->mnCloseClick(nullptr);
  EXPECT_TRUE(Boxes.empty());
  for (TqvCustomDataController* view : Views().Shown()) EXPECT_EQ(view->GetRecordCount(), 0);
  EXPECT_EQ(Form->GetFavoriteCombo()->GetProperties()->GetItems()->GetCount(), 0);
  EXPECT_EQ(Form->GetCaption(), "QJ Editor v2.3");
  EXPECT_EQ(Form->GetStatusText(), "");
  EXPECT_FALSE(Form->GetTVMode()) << "the mode survives File Close";
  // The in-memory image loses its magic, so it no longer counts as loaded.
  EXPECT_FALSE(Form->GetDBImage().HasMagic());
  // The next load switches to TV.
  Open(Folder.File("sample.img"));
  EXPECT_TRUE(Form->GetTVMode());
}

// ------------------------------------------------------------------ failed opens

struct TFailedOpenCase {
  // One kind of file that cannot be opened, the writer that makes it and the message expected.
  const char* Name;
  // Writes the file to open; the name is in the folder.
  void (*Write)(const String& file);
  // The message box's text, with the file's name for %s.
  const char* Message;
};

// 1000 bytes of 'x', shorter than an image, so the read fails on size before the magic is looked
// at.
void WriteShortFile(const String& file) { std::ofstream(file, std::ios::binary) << std::string(1000, 'x'); }
// A sample image whose first 32-bit word is overwritten, so it has the full size but not the
// magic.
void WriteWrongMagic(const String& file) {
  TDBImage image;
  BuildSampleImage(image, 3, TSampleSize::Small);
  image.SetU32(0, 0x12345678);
  WriteImageFile(file, image);
}
// mkfifo makes a named pipe, which exists under the name but is not a regular file.
void MakePipe(const String& file) { ::mkfifo(file.c_str(), 0600); }

class FailedOpen : public ChannelEditorWindow, public ::testing::WithParamInterface<TFailedOpenCase> {};

// After each failure the window must be back in the closed state with File Open enabled.
TEST_P(FailedOpen, SaysWhyAndEndsClosedWithEmptyViews) {
  // A good image first, so that a failure has something to clear.
  Open(WriteSample("good.img"));
  Form->mnCloseClick(nullptr);
  const String file = Folder.File("bad.img");
  GetParam().Write(file);
  Open(file);
  // Exactly one message box, with the file's name put in for %s; the wrong-magic message has no %s
  // and stays as it is.
  EXPECT_EQ(Boxes, (std::vector<String>{Format(GetParam().Message, {file})}));
  EXPECT_FALSE(Form->GetOpened());
  EXPECT_FALSE(Form->GetDBImage().HasMagic());
  for (TqvCustomDataController* view : Views().Shown()) EXPECT_EQ(view->GetRecordCount(), 0);
  EXPECT_EQ(Form->GetFavoriteCombo()->GetProperties()->GetItems()->GetCount(), 0);
  EXPECT_EQ(Form->GetCaption(), "QJ Editor v2.3");
  EXPECT_EQ(Form->GetStatusText(), "");
  EXPECT_TRUE(Item("mnOpen")->GetEnabled());
}

// A file too short, a pipe, and an image with the wrong magic.
INSTANTIATE_TEST_SUITE_P(
    Files, FailedOpen,
    ::testing::Values(
        TFailedOpenCase{"Short", &WriteShortFile,
                        "Can not read file !\nCannot read file \"%s\". It holds 1000 bytes; an image has 690520"},
        TFailedOpenCase{"Pipe", &MakePipe, "Can not read file !\nCannot open file \"%s\". Not a regular file"},
        TFailedOpenCase{"WrongMagic", &WriteWrongMagic, "This is not DB file"}),
    TCaseNameFromDescription());

// An image whose order lists name slot 0 in every entry loads, but no save could ever store it:
// the user hears so when it opens, and it stays open to be looked at.
TEST_F(ChannelEditorWindow, ImageThatCanNeverBeSavedIsReportedWhenItOpens) {
  // A fresh image with only the magic set; everything else in it is zero.
  TDBImage zeros;
  zeros.SetU32(0, ImageLayout::Magic);
  const String file = Folder.File("zeros.img");
  ASSERT_TRUE(WriteImageFile(file, zeros));
  Open(file);
  // One box for the unsavable image, and the image stays open.
  EXPECT_EQ(Boxes, (std::vector<String>{"This image can not be saved.\nThe order lists name 20000 TV channels; a list "
                                        "holds 10000 (slot 0 is named 20000 times)."}));
  EXPECT_TRUE(Form->GetOpened());
  // Clearing Boxes lets the next check see only what the sample's open shows.
  Boxes.clear();
  Open(WriteSample("sample.img"));
  EXPECT_TRUE(Boxes.empty()) << "a sample opens without a word";
}

// The open dialog takes no name that does not exist: it says so, and the image open stays.
TEST_F(ChannelEditorWindow, OpenRefusesAMissingNameAndKeepsTheImage) {
  // A failed open of a missing name must leave the image already open, and the caption naming it,
  // as they were.
  const String file = WriteSample("good.img");
  Open(file);
  const String missing = Folder.File("gone.img");
  Open(missing);
  // The box puts the missing name on its own line before the two lines of the message.
  EXPECT_EQ(Boxes, (std::vector<String>{missing + "\nFile not found.\nCheck the file name and try again."}));
  EXPECT_TRUE(Form->GetOpened());
  EXPECT_EQ(Form->GetCaption(), "QJ Editor v2.3 : " + file);
}

// Save As onto a file that exists asks first: No writes nothing, Yes replaces it.
TEST_F(ChannelEditorWindow, SaveAsOntoAnExistingFileAsksBeforeReplacingIt) {
  // A second sample, built with a different first argument, whose bytes must survive the refused
  // Save As.
  const String other = WriteSample("other.img", 8);
  const std::string otherBytes = EditorFileBytes(other);
  Open(WriteSample("sample.img", 9, TSampleSize::Full));
  const String question = other + " already exists.\nDo you want to replace it?";
  // The queued answers drive the save dialog to pick the other file and the replace question to
  // say No.
  FileAnswers.push_back(other);
  BoxAnswers.push_back(IDNO);
  Form->mnSaveAsClick(nullptr);
  EXPECT_EQ(Boxes, (std::vector<String>{question}));
  // No writes nothing to the other file.
  EXPECT_EQ(EditorFileBytes(other), otherBytes);

  // The same Save As again, answered Yes this time; the question appears a second time.
  FileAnswers.push_back(other);
  BoxAnswers.push_back(IDYES);
  Form->mnSaveAsClick(nullptr);
  EXPECT_EQ(Boxes, (std::vector<String>{question, question}));
  // The image opened is unedited, so the replaced file holds exactly the sample's bytes.
  EXPECT_EQ(EditorFileBytes(other), ImageBytes(Sample));
}

// Keys that arrive while File Open reads and loads find a window that takes no input.
TEST_F(ChannelEditorWindow, InputDuringAnOpenIsIgnored) {
  // Checks that the window ignores input that arrives while an open is in progress.
  Form->Show();
  const String file = WriteSample("sample.img");
  // The open dialog will answer with the sample's name.
  FileAnswers.push_back(file);
  // Focusing a grid sends the queued key presses to the main window.
  static_cast<TqvGrid*>(Form->FindComponent("tvSAT"))->SetFocus();
  // File Close, File Save && Close and Exit, waiting in the queue when the open begins.
  for (char key : {'D', 'F', 'Z'}) Headless::PressKey(BYTE(key), ksCtrl);
  // If the queued keys ran during the open, the image would be closed, saved and closed, or the
  // window exited; the checks below find it open and the window ready.
  Form->mnOpenClick(nullptr);
  EXPECT_TRUE(Form->GetOpened());
  EXPECT_EQ(Form->GetCaption(), "QJ Editor v2.3 : " + file);
  EXPECT_TRUE(Boxes.empty());
  EXPECT_FALSE(Form->GetBusy());
  // The window is enabled again, not busy, and the cursor back to normal after the open.
  EXPECT_TRUE(IsWindowEnabled(Form->GetHandle()));
  EXPECT_EQ(Screen->GetCursor(), crDefault);
  // Afterwards the window takes its keys again.
  Press('D', ksCtrl);
  // Ctrl+D, pressed after the open, is handled and closes the image.
  EXPECT_FALSE(Form->GetOpened());
}

// Ctrl+O and Ctrl+D reach their commands as soon as the window is shown, before any image is open.
TEST_F(ChannelEditorWindow, ShortcutsWorkFromTheStart) {
  Form->Show();
  const String file = WriteSample("sample.img");
  FileAnswers.push_back(file);
  Press('O', ksCtrl);
  EXPECT_EQ(Form->GetCaption(), "QJ Editor v2.3 : " + file);
  Press('D', ksCtrl);
  EXPECT_FALSE(Form->GetOpened());
}

// An empty answer cancels the open dialog; nothing opens, no box shows, and the open dialog is the
// only one recorded.
TEST_F(ChannelEditorWindow, CancelledOpenDialogChangesNothing) {
  FileAnswers.push_back("");
  Form->mnOpenClick(nullptr);
  EXPECT_FALSE(Form->GetOpened());
  EXPECT_TRUE(Boxes.empty());
  EXPECT_EQ(Dialogs, (std::vector<String>{"TOpenDialog"}));
}

// ------------------------------------------------------------------ saving

TEST_F(ChannelEditorWindow, SaveWritesTheEditsUnderTheOpenedName) {
  // The save writes back to the file the image was opened from, without a save dialog.
  const String file = WriteSample("sample.img", 9, TSampleSize::Full);
  Open(file);
  EditChannelName("Edited");
  EXPECT_TRUE(Form->GetModified());
  Form->mnSaveClick(nullptr);
  EXPECT_TRUE(Boxes.empty());
  // The only dialog is the one the open used, so File Save asked for no name.
  EXPECT_TRUE(Dialogs == std::vector<String>{"TOpenDialog"}) << "no save dialog for a file";
  // After a save the caption joins title and name with a space, unlike the " : " of a load, so the
  // two can be told apart.
  EXPECT_EQ(Form->GetCaption(), "QJ Editor v2.3 " + file);
  EXPECT_EQ(Form->GetStatusText(), file);
  EXPECT_FALSE(Form->GetModified());
  TDBImage saved;
  ASSERT_TRUE(ReadImageFile(file, saved));
  // The saved image must carry the edited name at the first slot of the TV order list.
  const uint16_t slot = Sample.OrderList(true).front();
  EXPECT_EQ(saved.Channel(slot).Name, "Edited");
}

// Ways a save's target refuses the write, with why ("%s" stands for the file's name). Break
// answers false where it cannot break the target. A folder's permissions do not stop a user with
// rights over every file: those cases save as an ordinary user.
struct TSaveFailureCase {
  // One way to make a save's target refuse the write.
  const char* Name;
  // Returns false when this cannot be set up here, and the test is then skipped.
  bool (*Break)(const String& folder, const String& file);
  // Undoes Break, so that TearDown can clean the folder.
  void (*Mend)(const String& folder, const String& file);
  const char* Reason;
  // True where a folder's permissions must apply to the saving user.
  bool AsOrdinaryUser = false;
};

// Mode 0444 leaves the file readable and writable by nobody.
bool MakeFileReadOnly(const String&, const String& file) { return ::chmod(file.c_str(), 0444) == 0; }
// The image stays the saving user's own and writable; only its folder takes no new files.
bool MakeFolderReadOnly(const String& folder, const String& file) {
  // When running as root, the file is first given to the user the save will run as, so it stays
  // writable for that user; a failing chown means the case cannot be set up.
  if (::geteuid() == 0 && ::chown(file.c_str(), TOrdinaryUserScope::kNobody, TOrdinaryUserScope::kNoGroup) != 0)
    return false;
  // Mode 0555 lets the folder be read and entered but takes no new entries, such as a temporary
  // file beside the target.
  return ::chmod(folder.c_str(), 0555) == 0;
}
// Gives back owner write rights on both; return values are ignored because either one may not
// exist.
void MakeWritable(const String& folder, const String& file) {
  ::chmod(folder.c_str(), 0700);
  ::chmod(file.c_str(), 0600);
}
// Removes the file and puts a directory of the same name in its place; returns whether that
// directory was made.
bool ReplaceByFolder(const String&, const String& file) {
  std::filesystem::remove(file.c_str());
  return std::filesystem::create_directory(file.c_str());
}
void KeepFolder(const String&, const String&) {}
// Replaces the low-level write with one that fails every call with ENOSPC, as a full disk would;
// it cannot fail to set up.
bool FillTheDisk(const String&, const String&) {
  SetAtomicWriteFunc([](int, const void*, size_t) -> long {
    errno = ENOSPC;
    return -1;
  });
  return true;
}
// nullptr puts the normal write function back.
void EmptyTheDisk(const String&, const String&) { SetAtomicWriteFunc(nullptr); }

class FailedSave : public ChannelEditorWindow, public ::testing::WithParamInterface<TSaveFailureCase> {
 protected:
  // Opens a sample, edits it and breaks its file; false when the target cannot be broken here.
  bool OpenEditAndBreak() {
    // The file is written and opened, and the edit made, before Break, so the load and the edit
    // work on a sound target.
    File = WriteSample("sample.img");
    Open(File);
    EditChannelName("Edited");
    const bool broken = GetParam().Break(Folder.Path(), File);
    // The bytes are taken after Break, so the check compares against the target as broken.
    Before = EditorFileBytes(File);
    // The ordinary user is taken on only after Break, which may need root's rights for chown.
    if (GetParam().AsOrdinaryUser) User.emplace();
    return broken && (!User || User->Ok());
  }
  // The user scope ends before Mend runs, so Mend works with the rights the test started with.
  void TearDown() override {
    User.reset();
    GetParam().Mend(Folder.Path(), File);
    ChannelEditorWindow::TearDown();
  }
  // Each failure message starts with the editor's own line, then the reason with the file's name
  // put in for %s.
  String Message() const { return "failed file save.\n" + Format(GetParam().Reason, {File}); }
  String File;
  std::string Before;
  std::optional<TOrdinaryUserScope> User;
};

// Both a plain save and Save && Close must fail with one box each and leave the window as if
// nothing were saved.
TEST_P(FailedSave, NeverShowsAsSuccessAndSaysWhy) {
  if (!OpenEditAndBreak()) GTEST_SKIP() << "the target cannot be broken this way here";
  Form->mnSaveClick(nullptr);
  Form->mnSaveCloseClick(nullptr);
  EXPECT_EQ(Boxes, (std::vector<String>{Message(), Message()}));
  EXPECT_EQ(Form->GetCaption(), "QJ Editor v2.3 : " + File) << "the caption still names the load";
  EXPECT_EQ(Form->GetStatusText(), File);
  // Save && Close closes only after a save succeeded, so the image is still open.
  EXPECT_TRUE(Form->GetOpened()) << "Save && Close closes only after a save";
  EXPECT_TRUE(Form->GetModified());
  // Neither failed save changed the target.
  EXPECT_EQ(EditorFileBytes(File), Before);
}

// Answering Yes to the close question starts a save; when it fails, the image and its edit stay
// open.
TEST_P(FailedSave, YesToTheQuestionKeepsTheImageWhenTheSaveFails) {
  if (!OpenEditAndBreak()) GTEST_SKIP() << "the target cannot be broken this way here";
  BoxAnswers.push_back(IDYES);
  Form->mnCloseClick(nullptr);
  // The question comes first, then the failure message.
  EXPECT_EQ(Boxes, (std::vector<String>{"The image has changed. Save it?", Message()}));
  EXPECT_TRUE(Form->GetOpened());
  // Record 0 of the channel view is the one the edit changed.
  EXPECT_EQ(VarToStr(Views().tvChanTable->GetValue(0, ChanColumn::CH_NAME)), "Edited");
}

// A read-only file, a read-only folder saved as an ordinary user, a directory in the file's place,
// and a full disk.
INSTANTIATE_TEST_SUITE_P(
    Targets, FailedSave,
    ::testing::Values(
        TSaveFailureCase{"ReadOnlyFile", &MakeFileReadOnly, &MakeWritable, "Cannot write file \"%s\". The file is read-only"},
        TSaveFailureCase{"ReadOnlyFolder", &MakeFolderReadOnly, &MakeWritable,
                         "Cannot write file \"%s\". Its folder refuses the temporary file the new content goes to "
                         "first (Permission denied); the file is unchanged",
                         true},
        TSaveFailureCase{"FolderInTheWay", &ReplaceByFolder, &KeepFolder, "Cannot create file \"%s\". Is a directory"},
        TSaveFailureCase{"FullDisk", &FillTheDisk, &EmptyTheDisk, "Cannot write file \"%s\". No space left on device"}),
    TCaseNameFromDescription());

// The rebuild's own refusal reaches the user after the editor's message.
TEST_F(ChannelEditorWindow, RefusedRebuildSaysWhy) {
  // Makes the TV channels one more than a list holds, so the rebuild refuses the save.
  const String file = WriteSample("sample.img");
  Open(file);
  const std::string before = EditorFileBytes(file);
  TqvCustomDataController* channels = Views().tvChanTable;
  // Radio channels share the channel view, so they are added to the limit below.
  const Integer radio = Integer(Sample.OrderList(false).size());
  {
    // The scope brackets the appends as one batch of changes to the view.
    TUpdateScope bracket(channels);  // copies of the first TV channel, one more than the list holds
    // Appends copies of record 0 until the view holds OrderListLength + radio + 1 records; with
    // lists of 10000 that gives 10001 TV channels, as the message states.
    while (channels->GetRecordCount() <= ImageLayout::OrderListLength + radio) {
      const Integer record = channels->AppendRecord();
      // Each column of the new record takes record 0's value.
      for (Integer column = 0; column < ChanColumn::Count; ++column)
        channels->SetValue(record, column, channels->GetValue(0, column));
    }
  }
  Form->mnSaveClick(nullptr);
  // The editor's line comes first, then the rebuild's own reason.
  EXPECT_EQ(Boxes, (std::vector<String>{"Error saving file.\n10001 channels do not fit a list of 10000 entries"}));
  // A refused rebuild writes nothing.
  EXPECT_EQ(EditorFileBytes(file), before);
}

// Save As writes a copy but leaves File Save pointed at the file the image was opened from.
TEST_F(ChannelEditorWindow, SaveAsKeepsTheSourceNameAndCancelDoesNothing) {
  const String file = WriteSample("sample.img", 9, TSampleSize::Full);
  Open(file);
  // An empty answer cancels the dialog; nothing is written, so the folder still has one entry.
  FileAnswers.push_back("");
  Form->mnSaveAsClick(nullptr);
  EXPECT_EQ(Form->GetCaption(), "QJ Editor v2.3 : " + file);
  EXPECT_EQ(Folder.EntryCount(), 1u) << "the folder holds the sample alone";

  const String copy = Folder.File("copy.img");
  FileAnswers.push_back(copy);
  Form->mnSaveAsClick(nullptr);
  // The copy holds the unedited sample's bytes.
  EXPECT_EQ(EditorFileBytes(copy), ImageBytes(Sample));
  EXPECT_EQ(Form->GetCaption(), "QJ Editor v2.3 " + copy);
  // The source name stays the opened file, though the caption now names the copy.
  EXPECT_EQ(Form->GetSourceName(), file);

  // The next edit and File Save go to the opened file; the copy keeps its bytes.
  EditChannelName("Again");
  Form->mnSaveClick(nullptr);
  EXPECT_EQ(Form->GetCaption(), "QJ Editor v2.3 " + file) << "File Save writes where the image came from";
  EXPECT_EQ(EditorFileBytes(copy), ImageBytes(Sample));
}

// After a successful Save && Close the image is closed and the file holds the edit.
TEST_F(ChannelEditorWindow, SaveAndCloseClosesAfterASave) {
  const String file = WriteSample("sample.img");
  Open(file);
  EditChannelName("Closing");
  Form->mnSaveCloseClick(nullptr);
  EXPECT_FALSE(Form->GetOpened());
  TDBImage saved;
  ASSERT_TRUE(ReadImageFile(file, saved));
  EXPECT_EQ(saved.Channel(Sample.OrderList(true).front()).Name, "Closing");
}

// ------------------------------------------------------------------ the save question

struct TQuestionCase {
  // One answer to the save question and what it must lead to.
  const char* Name;
  int Answer;  // to "The image has changed. Save it?"
  // Whether the file on disk must hold the edit afterwards.
  bool Saved;
  bool Dropped;  // the image was closed (or the window went)
};

class SaveQuestion : public ChannelEditorWindow, public ::testing::WithParamInterface<TQuestionCase> {};

// File Close asks once; Yes saves and closes, No closes without saving, Cancel keeps the image
// open and unsaved.
TEST_P(SaveQuestion, FileCloseAsksWhenTheImageChanged) {
  const String file = WriteSample("sample.img");
  Open(file);
  EditChannelName("Asked");
  BoxAnswers.push_back(GetParam().Answer);
  Form->mnCloseClick(nullptr);
  EXPECT_EQ(Boxes, (std::vector<String>{"The image has changed. Save it?"}));
  EXPECT_EQ(Form->GetOpened(), !GetParam().Dropped);
  TDBImage saved;
  ASSERT_TRUE(ReadImageFile(file, saved));
  // The saved name matches the edit exactly when the answer saved.
  EXPECT_EQ(saved.Channel(Sample.OrderList(true).front()).Name == "Asked", GetParam().Saved);
}

// The same answers through Exit, where dropping means the window itself goes away.
TEST_P(SaveQuestion, ClosingTheWindowAsksWhenTheImageChanged) {
  const String file = WriteSample("sample.img");
  Open(file);
  EditChannelName("Asked");
  BoxAnswers.push_back(GetParam().Answer);
  // The token tests false once the window is destroyed, so the comparison with Dropped shows
  // whether Exit went through.
  TAliveToken alive = Form->AliveToken();
  Form->mnExitClick(nullptr);
  // Pumping messages lets the close that Exit started finish.
  Pump();
  EXPECT_EQ(Boxes, (std::vector<String>{"The image has changed. Save it?"}));
  EXPECT_EQ(!alive, GetParam().Dropped);
  TDBImage saved;
  ASSERT_TRUE(ReadImageFile(file, saved));
  EXPECT_EQ(saved.Channel(Sample.OrderList(true).front()).Name == "Asked", GetParam().Saved);
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveQuestion,
                         ::testing::Values(TQuestionCase{"Yes", IDYES, true, true},
                                           TQuestionCase{"No", IDNO, false, true},
                                           TQuestionCase{"Cancel", IDCANCEL, false, false}),
                         TCaseNameFromDescription());

// A mode switch, a new satellite focus and another favourite group are no edits, so File Close
// asks nothing.
TEST_F(ChannelEditorWindow, UnchangedImageClosesWithoutAQuestion) {
  Open(WriteSample("sample.img"));
  Form->pnRadioClick(nullptr);
  Views().tvSATTable->ChangeFocusedRecordIndex(2);
  Form->GetFavoriteCombo()->SetItemIndex(3);
  Form->mnCloseClick(nullptr);
  EXPECT_TRUE(Boxes.empty());
  EXPECT_FALSE(Form->GetOpened());
}

// ------------------------------------------------------------------ images from the receiver

TEST_F(ChannelEditorWindow, ReceivedImageIsSavedUnderAChosenName) {
  // An image that came from the receiver has no file, so the caption and status name the address
  // it came from.
  BuildSampleImage(Sample, 9, TSampleSize::Full);
  Form->OpenReceivedImage(Sample, "10.1.2.3");
  EXPECT_TRUE(Form->GetFromReceiver());
  EXPECT_EQ(Form->GetCaption(), "QJ Editor v2.3 : 10.1.2.3");
  EXPECT_EQ(Form->GetStatusText(), "10.1.2.3");

  // File Save on such an image must ask for a name through the save dialog; cancelling writes
  // nothing.
  FileAnswers.push_back("");
  Form->mnSaveClick(nullptr);
  EXPECT_EQ(Dialogs, (std::vector<String>{"TSaveDialog"}));
  EXPECT_EQ(Folder.EntryCount(), 0u) << "a cancelled dialog writes nothing";

  const String file = Folder.File("received.img");
  FileAnswers.push_back(file);
  // With a name given, the image is written there and the caption takes the save form.
  Form->mnSaveClick(nullptr);
  EXPECT_EQ(EditorFileBytes(file), ImageBytes(Sample));
  EXPECT_EQ(Form->GetCaption(), "QJ Editor v2.3 " + file);
}

// A received image without the magic is refused like a file, and the window stays closed and not
// from the receiver.
TEST_F(ChannelEditorWindow, ReceivedImageWithoutMagicIsRefused) {
  BuildSampleImage(Sample, 9, TSampleSize::Small);
  // Zeroing the first 32-bit word removes the magic.
  Sample.SetU32(0, 0);
  Form->OpenReceivedImage(Sample, "10.1.2.3");
  EXPECT_EQ(Boxes, (std::vector<String>{"This is not DB file"}));
  EXPECT_FALSE(Form->GetOpened());
  EXPECT_FALSE(Form->GetFromReceiver());
}

// The address of the receiver decides nothing: a file named like it is still a file.
TEST_F(ChannelEditorWindow, FileNamedLikeTheReceiverIsSavedInPlace) {
  // A file named with the receiver's default address is still treated as a file.
  const String file = WriteSample(ReceiverSettings::DefaultAddress);
  Open(file);
  EditChannelName("Here");
  Form->mnSaveClick(nullptr);
  // Only the open dialog appears, so the save went back to the file in place.
  EXPECT_EQ(Dialogs, (std::vector<String>{"TOpenDialog"}));
  TDBImage saved;
  ASSERT_TRUE(ReadImageFile(file, saved));
  EXPECT_EQ(saved.Channel(Sample.OrderList(true).front()).Name, "Here");
}

// The image for an upload is rebuilt from the views, so it carries edits not yet saved.
TEST_F(ChannelEditorWindow, UploadSendsTheImageRebuiltFromTheViews) {
  const String file = WriteSample("sample.img", 9, TSampleSize::Full);
  Open(file);
  EditChannelName("Sent");
  const TDBImage& sent = Form->RebuildUploadImage();
  EXPECT_EQ(sent.Channel(Sample.OrderList(true).front()).Name, "Sent");
}

// ------------------------------------------------------------------ transfer through the window

class ChannelEditorTransfer : public ChannelEditorWindow {
 protected:
  // config.ini is written before the base SetUp builds the window, so the window reads the
  // loopback address and the fake server's port.
  void SetUp() override {
    std::ofstream(Folder.File("config.ini")) << "[SETTOPINFO]\nADDR=127.0.0.1\nPORT=" << Fake.Port() << "\n";
    ChannelEditorWindow::SetUp();
  }
  // Reads the request, sends the reply, then waits until the editor closes.
  loopback::Server::Script Answer(size_t requestSize, std::string reply) {
    // The script runs on the server's side of one connection; reply is moved into the lambda so it
    // lives as long as the script.
    return [this, requestSize, reply = std::move(reply)](int fd) {
      const int one = 1;
      // Disabling Nagle's algorithm sends each small write at once rather than holding it back.
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      // Reads exactly the size of the request the test expects and keeps it for the checks.
      Request = loopback::ReadExactly(fd, requestSize);
      loopback::WriteAll(fd, reply);
      // The one-byte read returns only when the editor sends more or closes its end, so the server
      // does not close the connection first.
      loopback::ReadExactly(fd, 1);
    };
  }

  // The loopback server standing in for the receiver.
  loopback::Server Fake;
  // The bytes the editor sent, as read by the server script.
  std::string Request;
};

// A download request followed by a full reply opens the received image under the receiver's
// address.
TEST_F(ChannelEditorTransfer, DownloadOpensTheImageUnderTheReceiversAddress) {
  Form->Show();
  // The port comes from the config.ini written in SetUp.
  EXPECT_EQ(Form->GetSTBAddr().Port, Fake.Port());
  BuildSampleImage(Sample, 9, TSampleSize::Small);
  // The reply's header gives 690524 bytes to follow: the 4-byte U32 plus the 690520-byte image.
  Fake.Serve(Answer(8, HeaderBytes(0x0101, 690524) + U32Bytes(0x10) + ImageBytes(Sample)));
  Form->toPCClick(nullptr);
  // The request is one 8-byte header whose length field is 0, with nothing after it.
  EXPECT_EQ(Request, HeaderBytes(0x0101, 0));
  EXPECT_TRUE(Form->GetOpened());
  EXPECT_TRUE(Form->GetFromReceiver());
  EXPECT_EQ(Form->GetCaption(), "QJ Editor v2.3 : 127.0.0.1");
  EXPECT_EQ(Form->GetStatusText(), "127.0.0.1") << "the load names the image after the transfer's messages";
  // The channel view holds both TV and radio channels.
  EXPECT_EQ(Views().tvChanTable->GetRecordCount(),
            Integer(Sample.OrderList(true).size() + Sample.OrderList(false).size()));
}

// An upload sends the header and then the image rebuilt from the views, with the unsaved edit.
TEST_F(ChannelEditorTransfer, UploadSendsWhatTheViewsShow) {
  Form->Show();
  const String file = WriteSample("sample.img", 9, TSampleSize::Full);
  Open(file);
  EditChannelName("Uploaded");
  // The server reads the 8-byte header plus a whole image; the reply's header counts the 4 bytes
  // of the U32 that follows it.
  Fake.Serve(Answer(8 + TDBImage::Size, HeaderBytes(0x0102, 4) + U32Bytes(0x10)));
  Form->toSETTOPClick(nullptr);
  ASSERT_EQ(Request.size(), 8 + TDBImage::Size);
  // The upload header's length field is 690520, the size of the image that follows.
  EXPECT_EQ(Request.substr(0, 8), HeaderBytes(0x0102, 690520));
  TDBImage sent;
  // The payload after the 8-byte header is copied into an image to read the sent channel name.
  std::memcpy(sent.Data(), Request.data() + 8, TDBImage::Size);
  EXPECT_EQ(sent.Channel(Sample.OrderList(true).front()).Name, "Uploaded");
  EXPECT_TRUE(Form->GetOpened());
}

// The refusal of an image without the magic shows once the connection is closed, and the status
// panel keeps the transfer's last text.
TEST_F(ChannelEditorTransfer, AnImageWithoutMagicIsRefusedAfterTheConnectionClosed) {
  // Checks that the refusal box shows only after the server side of the connection has finished.
  Form->Show();
  BuildSampleImage(Sample, 9, TSampleSize::Small);
  Sample.SetU32(0, 0);
  std::string ending;
  // The server answers a download with an image lacking the magic, then reads whatever follows
  // until the editor closes.
  Fake.Serve([&](int fd) {
    Request = loopback::ReadExactly(fd, 8);
    loopback::WriteAll(fd, HeaderBytes(0x0101, 690524) + U32Bytes(0x10) + ImageBytes(Sample));
    ending = loopback::ReadToTheEnd(fd);
  });
  bool closedBeforeTheBox = false;
  // The box hook records the text and waits for the server there, so closedBeforeTheBox tells
  // whether the connection was already closed when the box appeared.
  Application->SetMessageBoxFunc([&](const String& text, const String&, UINT) {
    Boxes.push_back(text);
    closedBeforeTheBox = Fake.Finished.Wait();
    return IDOK;
  });
  Form->toPCClick(nullptr);
  // The server must finish in any case before the remaining checks run.
  ASSERT_TRUE(Fake.Finished.Wait());
  EXPECT_EQ(Boxes, (std::vector<String>{"This is not DB file"}));
  EXPECT_TRUE(closedBeforeTheBox) << "the connection stayed open behind the message box";
  EXPECT_EQ(ending, "end") << "the reply came whole";
  EXPECT_FALSE(Form->GetOpened());
  // The refusal does not replace the last transfer text in the status panel.
  EXPECT_EQ(Form->GetStatusText(), "Recv Success !!!");
}

// The status panel is one line: a failure's reason follows its message there.
TEST_F(ChannelEditorTransfer, TheStatusPanelShowsAMessageAndItsReasonOnOneLine) {
  // The reason follows the message after a single space.
  Form->ShowTransferStatus(MessageWithReason("Socket Connected Failed !!!", "Cannot connect to 127.0.0.1:1"));
  EXPECT_EQ(Form->GetStatusText(), "Socket Connected Failed !!! Cannot connect to 127.0.0.1:1");
}

// Calls the Transfer To PC handler directly while an edited image is open; Cancel to the question
// leaves everything as it was.
TEST_F(ChannelEditorTransfer, TransferToPCAsksFirstAndCancelStaysPut) {
  // The sample is opened, closed and opened again from the same file before the edit.
  Open(WriteSample("sample.img"));
  Form->mnCloseClick(nullptr);
  Open(Folder.File("sample.img"));
  EditChannelName("Unsaved");
  // Transfer To PC is off while an image is open; its question still guards the image.
  BoxAnswers.push_back(IDCANCEL);
  // The handler runs though its menu item is disabled while an image is open.
  Form->toPCClick(nullptr);
  EXPECT_EQ(Boxes, (std::vector<String>{"The image has changed. Save it?"}));
  EXPECT_TRUE(Form->GetOpened());
  // The edit is still in record 0.
  EXPECT_EQ(VarToStr(Views().tvChanTable->GetValue(0, ChanColumn::CH_NAME)), "Unsaved");
}

// The window started with settings no transfer can go by.
struct TBadSettingsStartCase {
  // One kind of unusable settings file the window starts with.
  const char* Name;
  const char* Content;  // of config.ini; nullptr: a folder stands in its place
  const char* Status;   // "%s" the file's name
};

// Writes config.ini, or puts a folder in its place, before the base SetUp builds the window that
// reads it.
class ChannelEditorBadSettings : public ChannelEditorWindow,
                                 public ::testing::WithParamInterface<TBadSettingsStartCase> {
 protected:
  void SetUp() override {
    if (GetParam().Content)
      std::ofstream(Folder.File("config.ini")) << GetParam().Content;
    else
      ::mkdir(Folder.File("config.ini").c_str(), 0700);
    ChannelEditorWindow::SetUp();
  }
};

// The transfer dialog opens as for any receiver, and its failure says why in the status panel.
TEST_P(ChannelEditorBadSettings, TransferToPCFailsWithTheReasonInTheStatusPanel) {
  // No message box appears; the reason goes only to the status panel and no image opens.
  Form->Show();
  Form->toPCClick(nullptr);
  // The streamed Boxes.front() runs only when the check fails, that is when Boxes is not empty.
  EXPECT_TRUE(Boxes.empty()) << Boxes.front();
  // Format puts the settings file's name in for %s; the port case has no %s and stays as written.
  EXPECT_EQ(Form->GetStatusText(), Format(GetParam().Status, {Folder.File("config.ini")}));
  EXPECT_FALSE(Form->GetOpened());
}

// A port of 70000, past the TCP range of 0 to 65535, and a folder where the settings file should
// be.
INSTANTIATE_TEST_SUITE_P(
    Files, ChannelEditorBadSettings,
    ::testing::Values(TBadSettingsStartCase{"PortAboveTcpsRange", "[SETTOPINFO]\nADDR=127.0.0.1\nPORT=70000\n",
                                            "Socket Connected Failed !!! Port 70000 is out of range (0..65535)"},
                      TBadSettingsStartCase{"AFolderInsteadOfTheFile", nullptr,
                                            "Socket Connected Failed !!! The settings file \"%s\" could not be "
                                            "read: Is a directory"}),
    TCaseNameFromDescription());

}  // namespace
