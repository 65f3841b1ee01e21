// The dataset's contract with its links: which hooks each operation calls, in which order, and
// where the link's window stands afterwards.
#include "DataTestSupport.h"
#include "support/CaseNames.h"

namespace {

using TTableStep = std::function<void(TDataTest&, TSQLiteTable*)>;

// Each case runs in ReachLinksInOrder: Prepare runs on the freshly opened table, the link's log is
// cleared, then Operation runs. Events is compared as the comma-separated text that Events()
// returns. The three integers are checked afterwards against the link and the table.
struct TEventCase {
  const char* Name;
  TTableStep Prepare;   // before the log is cleared
  TTableStep Operation;
  // Empty text means no hook fired, as in PriorAtFirst, where Prior on the first record moves
  // nothing.
  const char* Events;
  // This is the zero-based row of the current record inside the link's window of LinkRecordCount
  // rows.
  Integer LinkActiveRecord;
  Integer LinkRecordCount;
  // RecNo is one-based. It is 0 while an inserted record is not yet posted (Insert, Append) and
  // after Close.
  Integer RecNo;
};

// This no-op step serves as Prepare wherever a case starts from the first record just after
// opening.
void Nothing(TDataTest&, TSQLiteTable*) {}

// Worked scroll numbers, with 20 records and a five-row window that starts on records 1 to 5 with
// the cursor on record 1. MoveBy(4) reaches record 5 inside the window, so the hook reports
// DataSetScrolled(0) and the active row is 4. MoveBy(5) reaches record 6 and slides the window by
// 1. MoveBy(12) reaches record 13, giving window 9 to 13 and a slide of 8. MoveBy(100) stops at
// record 20, giving window 16 to 20 and a slide of 15. From record 13, MoveBy(-5) reaches record
// 8, giving window 8 to 12, Scrolled(-1) and active row 0.
const TEventCase EventCases[] = {
    {"NextInsideWindow", Nothing, [](TDataTest&, TSQLiteTable* t) { t->Next(); }, "DataSetScrolled(0)", 1, 5, 2},
    {"MoveByToLastRow", Nothing, [](TDataTest&, TSQLiteTable* t) { t->MoveBy(4); }, "DataSetScrolled(0)", 4, 5, 5},
    {"MoveByPastWindow", Nothing, [](TDataTest&, TSQLiteTable* t) { t->MoveBy(5); }, "DataSetScrolled(1)", 4, 5, 6},
    {"MoveByFar", Nothing, [](TDataTest&, TSQLiteTable* t) { t->MoveBy(12); }, "DataSetScrolled(8)", 4, 5, 13},
    {"PriorAboveWindow", [](TDataTest&, TSQLiteTable* t) { t->MoveBy(12); },
     [](TDataTest&, TSQLiteTable* t) { t->MoveBy(-5); }, "DataSetScrolled(-1)", 0, 5, 8},
    {"PriorAtFirst", Nothing, [](TDataTest&, TSQLiteTable* t) { t->Prior(); }, "", 0, 5, 1},
    {"NextOntoEnd", [](TDataTest&, TSQLiteTable* t) { t->MoveBy(19); },
     [](TDataTest&, TSQLiteTable* t) { t->Next(); }, "DataSetScrolled(0)", 4, 5, 20},
    {"MoveByBeyondEnd", Nothing, [](TDataTest&, TSQLiteTable* t) { t->MoveBy(100); }, "DataSetScrolled(15)", 4, 5, 20},
    {"RecNo", Nothing, [](TDataTest&, TSQLiteTable* t) { t->SetRecNo(10); }, "DataSetScrolled(5)", 4, 5, 10},
    {"First", [](TDataTest&, TSQLiteTable* t) { t->MoveBy(12); }, [](TDataTest&, TSQLiteTable* t) { t->First(); },
     "DataSetChanged", 0, 5, 1},
    {"Last", Nothing, [](TDataTest&, TSQLiteTable* t) { t->Last(); }, "DataSetChanged", 4, 5, 20},
    {"LocateCentres", Nothing,
     [](TDataTest&, TSQLiteTable* t) { EXPECT_TRUE(t->Locate("Id", 10, 0)); }, "DataSetChanged", 2, 5, 10},
    {"Bookmark", [](TDataTest& f, TSQLiteTable* t) { t->MoveBy(15); f.Link->Clear(); },
     [](TDataTest&, TSQLiteTable* t) { t->SetBookmark("3"); }, "DataSetChanged", 2, 5, 3},
    {"Edit", Nothing, [](TDataTest&, TSQLiteTable* t) { t->Edit(); }, "EditingChanged, RecordChanged(nil)", 0, 5, 1},
    {"SetField", [](TDataTest&, TSQLiteTable* t) { t->Edit(); },
     [](TDataTest& f, TSQLiteTable*) { f.Field("Name")->SetAsString("x"); }, "RecordChanged(Name)", 0, 5, 1},
    {"Post", [](TDataTest& f, TSQLiteTable* t) { t->Edit(); f.Field("Name")->SetAsString("x"); },
     [](TDataTest&, TSQLiteTable* t) { t->Post(); }, "UpdateData, EditingChanged, DataSetChanged", 0, 5, 1},
    {"Cancel", [](TDataTest& f, TSQLiteTable* t) { t->Edit(); f.Field("Name")->SetAsString("x"); },
     [](TDataTest&, TSQLiteTable* t) { t->Cancel(); }, "EditingChanged, DataSetChanged", 0, 5, 1},
    {"Insert", [](TDataTest&, TSQLiteTable* t) { t->MoveBy(2); }, [](TDataTest&, TSQLiteTable* t) { t->Insert(); },
     "EditingChanged, DataSetChanged", 2, 5, 0},
    {"Append", Nothing, [](TDataTest&, TSQLiteTable* t) { t->Append(); }, "EditingChanged, DataSetChanged", 4, 5, 0},
    {"PostInsert",
     [](TDataTest& f, TSQLiteTable* t) {
       // MoveBy(2) puts the cursor on record 3, so the new row opens on window row 2, as in the
       // Insert case.
       t->MoveBy(2);
       t->Insert();
       f.Field("Name")->SetAsString("new");
     },
     // the new row number puts it last
     [](TDataTest&, TSQLiteTable* t) { t->Post(); }, "UpdateData, EditingChanged, DataSetChanged", 4, 5, 21},
    {"CancelInsert", [](TDataTest&, TSQLiteTable* t) { t->MoveBy(2); t->Insert(); },
     [](TDataTest&, TSQLiteTable* t) { t->Cancel(); }, "EditingChanged, DataSetChanged", 2, 5, 3},
    {"CheckBrowseModeCancelsBlankInsert", [](TDataTest&, TSQLiteTable* t) { t->Insert(); },
     [](TDataTest&, TSQLiteTable* t) { t->CheckBrowseMode(); }, "UpdateData, EditingChanged, DataSetChanged", 0, 5, 1},
    {"Delete", [](TDataTest&, TSQLiteTable* t) { t->MoveBy(2); }, [](TDataTest&, TSQLiteTable* t) { t->Delete(); },
     "DataSetChanged", 2, 5, 3},
    {"DeleteWhileEditing", [](TDataTest&, TSQLiteTable* t) { t->Edit(); },
     [](TDataTest&, TSQLiteTable* t) { t->Delete(); }, "EditingChanged, DataSetChanged", 0, 5, 1},
    {"Refresh", Nothing, [](TDataTest&, TSQLiteTable* t) { t->Refresh(); }, "DataSetChanged", 0, 5, 1},
    {"DisableAndEnable", Nothing,
     [](TDataTest&, TSQLiteTable* t) {
       // DisableControls nests, so two calls need two EnableControls calls. The MoveBy(3) made in
       // between shows up in the log as a single DataSetChanged after DisabledStateChange(0), not
       // as a DataSetScrolled.
       t->DisableControls();
       t->DisableControls();
       t->MoveBy(3);
       t->EnableControls();
       t->EnableControls();
     },
     "DisabledStateChange(0), DataSetChanged", 3, 5, 4},
    {"EnableAfterStateChange", Nothing,
     [](TDataTest&, TSQLiteTable* t) {
       // The Edit made while controls are disabled is reported once they are enabled, as
       // EditingChanged followed by DataSetChanged.
       t->DisableControls();
       t->Edit();
       t->EnableControls();
     },
     "DisabledStateChange(0), EditingChanged, DataSetChanged", 0, 5, 1},
    {"EnableAfterLayoutChange", Nothing,
     [](TDataTest& f, TSQLiteTable* t) {
       // A field display change made while controls are disabled comes out as LayoutChanged, not
       // as DataSetChanged.
       t->DisableControls();
       f.Field("Qty")->SetDisplayWidth(3);
       t->EnableControls();
     },
     "DisabledStateChange(0), LayoutChanged", 0, 5, 1},
    {"FieldLayout", Nothing, [](TDataTest& f, TSQLiteTable*) { f.Field("Qty")->SetDisplayLabel("Quantity"); },
     "LayoutChanged", 0, 5, 1},
    {"FocusControl", Nothing, [](TDataTest& f, TSQLiteTable*) { f.Field("Qty")->FocusControl(); },
     "FocusControl(Qty)", 0, 5, 1},
    {"Filter", Nothing,
     [](TDataTest&, TSQLiteTable* t) {
       // Setting the text and switching filtering on together yield one DataSetChanged in the log.
       t->SetFilter("Qty > 100");
       t->SetFiltered(true);
     },
     "DataSetChanged", 0, 5, 1},
    {"Close", Nothing, [](TDataTest&, TSQLiteTable* t) { t->Close(); }, "ActiveChanged", 0, 0, 0},
    {"CloseWhileEditing", [](TDataTest&, TSQLiteTable* t) { t->Edit(); },
     [](TDataTest&, TSQLiteTable* t) { t->Close(); }, "ActiveChanged, EditingChanged", 0, 0, 0},
    {"Open", [](TDataTest&, TSQLiteTable* t) { t->Close(); }, [](TDataTest&, TSQLiteTable* t) { t->Open(); },
     "ActiveChanged", 0, 5, 1},
};

// TDataTest supplies Table, Source and Link. The parameter supplies the case.
class DataSetEvents : public TDataTest, public ::testing::WithParamInterface<TEventCase> {};

TEST_P(DataSetEvents, ReachLinksInOrder) {
  const TEventCase& c = GetParam();
  // The second argument sets the link's window. Every case that stays open ends with a
  // LinkRecordCount of 5.
  OpenItems(20, 5);
  c.Prepare(*this, Table);
  // The log is cleared only after Prepare, so only the Operation's hooks are compared. The
  // Bookmark case also clears inside its own Prepare.
  Link->Clear();
  c.Operation(*this, Table);
  EXPECT_EQ(Link->Events(), c.Events);
  EXPECT_EQ(Link->GetActiveRecord(), c.LinkActiveRecord);
  EXPECT_EQ(Link->GetRecordCount(), c.LinkRecordCount);
  // RecNo is read from the table, not from the link.
  EXPECT_EQ(Table->GetRecNo(), c.RecNo);
}

INSTANTIATE_TEST_SUITE_P(Operations, DataSetEvents, ::testing::ValuesIn(EventCases),
                         TCaseNameFromDescription());

// ------------------------------------------------------------------ windows of several links

TEST_F(TDataTest, EachLinkHearsHowFarItsOwnWindowMoved) {
  OpenItems(20, 5);
  // The second link keeps its default window. Its final record count of 1 shows that the window
  // has one row.
  auto narrow = MakeOwned<TRecordingLink>();
  narrow->SetDataSource(Source);
  narrow->Clear();
  EXPECT_EQ(Table->GetBufferCount(), 5) << "the dataset keeps the widest link's window";
  // Steps for Link's five-row window, which starts on records 1 to 5. Moving +1 to record 2, +1 to
  // 3 and +2 to 5 all stay inside it. Moving +3 to record 8 gives window 4 to 8, a scroll of 3.
  // Moving -1 to record 7 stays inside. Moving -6 to record 1 gives window 1 to 5, a scroll of -3.
  for (Integer step : {1, 1, 2, 3, -1, -6}) Table->MoveBy(step);
  EXPECT_EQ(narrow->Events(),
            "DataSetScrolled(1), DataSetScrolled(1), DataSetScrolled(2), DataSetScrolled(3), "
            "DataSetScrolled(-1), DataSetScrolled(-6)")
      << "a one-row window moves with every record";
  EXPECT_EQ(Link->Events(),
            "DataSetScrolled(0), DataSetScrolled(0), DataSetScrolled(0), DataSetScrolled(3), "
            "DataSetScrolled(0), DataSetScrolled(-3)");
  EXPECT_EQ(narrow->GetRecordCount(), 1);
  EXPECT_EQ(narrow->GetActiveRecord(), 0);
}

TEST_F(TDataTest, ActiveRecordSwitchesTheRowTheFieldsRead) {
  OpenItems(20, 5);
  // MoveBy(2) puts record 3 on row 2 of window 1 to 5. That move is the only event in the log.
  Table->MoveBy(2);
  std::vector<String> names;
  for (Integer row = 0; row < Link->GetRecordCount(); ++row) {
    // Setting the active record repoints the table's current record, so Name() and GetRecNo read
    // that window row.
    Link->SetActiveRecord(row);
    names.push_back(Name() + "@" + IntToStr(Table->GetRecNo()));
  }
  // This puts row 2 back as the active row. Otherwise the loop would leave the table on row 4.
  Link->SetActiveRecord(2);
  EXPECT_EQ(names, (std::vector<String>{"Item1@1", "Item2@2", "Item3@3", "Item4@4", "Item5@5"}));
  EXPECT_EQ(Name(), "Item3");
  EXPECT_EQ(Link->Events(), "DataSetScrolled(0)") << "switching rows tells nobody";
}

TEST_F(TDataTest, WideningALinkFillsTheWindowAroundTheCursor) {
  OpenItems(20, 1);
  // With a one-row window, Last leaves record 20 on row 0.
  Table->Last();
  // No records follow record 20, so widening to 8 rows fills records 13 to 20 above it, with
  // record 20 on row 7.
  Link->SetBufferCount(8);
  EXPECT_EQ(Link->GetRecordCount(), 8);
  EXPECT_EQ(Link->GetActiveRecord(), 7) << "the last record stays last";
  EXPECT_EQ(Table->GetRecNo(), 20);
  // Narrowing keeps records 18 to 20, with record 20 on row 2. The table's buffer count follows
  // the link down to 3.
  Link->SetBufferCount(3);
  EXPECT_EQ(Table->GetBufferCount(), 3);
  EXPECT_EQ(Link->GetRecordCount(), 3);
  EXPECT_EQ(Link->GetActiveRecord(), 2);
}

// A provider restores a row by MoveBy(BufferCount - 1 - a), MoveBy(a - BufferCount + 1) or
// MoveBy(-a), MoveBy(a) after going to the bookmark: the record lands on row a again.
TEST_F(TDataTest, MovesByTheWindowPutARecordBackOnItsRow) {
  // There are 30 records and a six-row window. First and then MoveBy(12) put record 13 on row 5,
  // and the next move shifts the cursor up to the tested row.
  OpenItems(30, 6);
  for (Integer row = 0; row < 6; ++row) {
    Table->First();
    Table->MoveBy(12);
    Table->MoveBy(row - 5);  // the record of RecNo 13 + row - 5 on row `row`
    ASSERT_EQ(Link->GetActiveRecord(), row);
    TBookmarkStr bookmark = Table->GetBookmark();
    Table->First();
    // After the bookmark jump, the record may sit on another row, called current. Each pair of
    // moves goes to the window's edge and back by the same distance, so the record stays the same.
    Table->SetBookmark(bookmark);
    Integer current = Link->GetActiveRecord();
    if (row < current) {
      Table->MoveBy(6 - 1 - row);
      Table->MoveBy(row - 6 + 1);
    } else if (row > current) {
      // Example: if the record is on row 2 and row is 4, MoveBy(-4) passes the window top, so the
      // window slides and the target lands on row 0. Then MoveBy(4) brings the bookmarked record
      // back, on row 4.
      Table->MoveBy(-row);
      Table->MoveBy(row);
    }
    EXPECT_EQ(Link->GetActiveRecord(), row);
    EXPECT_EQ(Table->GetBookmark(), bookmark);
  }
}

TEST_F(TDataTest, UpdateDataPushesValuesBeforePostWithoutEchoToItsLink) {
  OpenItems(3, 1);
  // The hook writes Qty while Post is running. The value read back after Post shows the write was
  // kept.
  Link->OnUpdateData = [this] { Field("Qty")->SetAsInteger(77); };
  Table->Edit();
  Link->Clear();
  Table->Post();
  EXPECT_EQ(Link->Events(), "UpdateData, EditingChanged, DataSetChanged") << "no RecordChanged for its own write";
  EXPECT_EQ(Field("Qty")->GetAsInteger(), 77);
}

TEST_F(TDataTest, FocusControlStopsAtTheLinkThatTakesIt) {
  OpenItems(3, 1);
  auto second = MakeOwned<TRecordingLink>();
  second->SetDataSource(Source);
  second->Clear();
  // FocusTarget makes the first-attached link take the focus, so the call does not go on to the
  // second link.
  Link->FocusTarget = Field("Qty");
  Field("Qty")->FocusControl();
  EXPECT_EQ(Link->Events(), "FocusControl(Qty)");
  EXPECT_EQ(second->Events(), "") << "the field was focused already";
}

// Whether a dataset has links to tell is kept as links and sources come and go: after each
// rewiring, the link named hears the next step, and a dataset left without links walks on.
struct TWiringCase {
  const char* Name;
  // Rewires the fixture's link and source, a second source and a second link; returns the link
  // that must hear the step, nullptr for none.
  std::function<TRecordingLink*(TDataTest&, TDataSource*, TRecordingLink*)> Rewire;
};

// Each Rewire leaves at most one link attached to Table. Since the window has one row, Next
// scrolls by 1, so the link that is named logs DataSetScrolled(1) and every other link logs
// nothing.
const TWiringCase WiringCases[] = {
    {"LinkLeft", [](TDataTest& f, TDataSource*, TRecordingLink*) -> TRecordingLink* {
       f.Link->SetDataSource(nullptr);
       return nullptr;
     }},
    {"LinkBackOnItsSource", [](TDataTest& f, TDataSource*, TRecordingLink*) {
       f.Link->SetDataSource(nullptr);
       f.Link->SetDataSource(f.Source);
       return f.Link.get();
     }},
    {"SourceLeftWithItsLink", [](TDataTest& f, TDataSource*, TRecordingLink*) -> TRecordingLink* {
       // Unhooking the source from the dataset also cuts off the link still on that source.
       f.Source->SetDataSet(nullptr);
       return nullptr;
     }},
    {"SourceBackWithItsLink", [](TDataTest& f, TDataSource*, TRecordingLink*) {
       f.Source->SetDataSet(nullptr);
       f.Source->SetDataSet(f.Table);
       return f.Link.get();
     }},
    {"LinkOnASecondSource", [](TDataTest& f, TDataSource* ASecond, TRecordingLink* AProbe) {
       f.Link->SetDataSource(nullptr);
       // Here the dataset is attached first and the link second. The next case uses the reverse
       // order, and both orders must reach the probe.
       ASecond->SetDataSet(f.Table);
       AProbe->SetDataSource(ASecond);
       return AProbe;
     }},
    {"SecondSourceComesWithItsLink", [](TDataTest& f, TDataSource* ASecond, TRecordingLink* AProbe) {
       f.Link->SetDataSource(nullptr);
       AProbe->SetDataSource(ASecond);
       ASecond->SetDataSet(f.Table);
       return AProbe;
     }},
    {"LinkMovedToADetachedSource", [](TDataTest& f, TDataSource* ASecond, TRecordingLink*) -> TRecordingLink* {
       // The second source has no dataset, so the link moved onto it hears nothing.
       f.Link->SetDataSource(ASecond);
       return nullptr;
     }},
    {"SourceOfTheOnlyLinkFreed", [](TDataTest& f, TDataSource*, TRecordingLink*) -> TRecordingLink* {
       // The fixture's Link survives but loses its source, as FreeingTheSourceDetachesItsLinks
       // shows.
       Free(f.Source);
       return nullptr;
     }},
    {"LinkFreedBesideALinkOfASecondSource", [](TDataTest& f, TDataSource* ASecond, TRecordingLink* AProbe) {
       ASecond->SetDataSet(f.Table);
       AProbe->SetDataSource(ASecond);
       // Destroying the fixture's link must not cut off the probe on the other source.
       f.Link.reset();
       return AProbe;
     }},
};

class DataSetWiring : public TDataTest, public ::testing::WithParamInterface<TWiringCase> {};

TEST_P(DataSetWiring, TheLinksOfTheTimeHearTheStep) {
  // The one-row window makes each Next report DataSetScrolled(1).
  OpenItems(20, 1);
  // The second source starts without a dataset. Cases that need it attach it themselves.
  auto second = TOwned<TDataSource>(New<TDataSource>(nullptr));
  auto probe = MakeOwned<TRecordingLink>();
  TRecordingLink* hearing = GetParam().Rewire(*this, second.get(), probe.get());
  for (TRecordingLink* link : {Link.get(), probe.get()})
    if (link) link->Clear();
  Table->Next();
  // The cursor must move whether or not any link is listening.
  EXPECT_EQ(Table->GetRecNo(), 2);
  for (TRecordingLink* link : {Link.get(), probe.get()}) {
    if (link) {
      EXPECT_EQ(link->Events(), link == hearing ? "DataSetScrolled(1)" : "");
    }
  }
  probe->SetDataSource(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Rewirings, DataSetWiring, ::testing::ValuesIn(WiringCases),
                         TCaseNameFromDescription());

TEST_F(TDataTest, ChangingTheSourcesDataSetRebindsItsLinks) {
  OpenItems(3, 1);
  auto other = TOwned<TSQLiteTable>(New<TSQLiteTable>(nullptr));
  // The other table was never opened. The link turns inactive and hears ActiveChanged, then is
  // active again once it is back on Table.
  Source->SetDataSet(other.get());
  EXPECT_EQ(Link->Events(), "ActiveChanged");
  EXPECT_FALSE(Link->GetActive());
  Source->SetDataSet(Table);
  EXPECT_TRUE(Link->GetActive());
}

TEST_F(TDataTest, FreeingTheDataSetDeactivatesItsLinks) {
  OpenItems(3, 1);
  // Freeing the table clears the references held by both the source and the link.
  Free(Table);
  EXPECT_EQ(Link->Events(), "ActiveChanged");
  EXPECT_EQ(Source->GetDataSet(), nullptr);
  EXPECT_EQ(Link->GetDataSet(), nullptr);
}

TEST_F(TDataTest, FreeingTheSourceDetachesItsLinks) {
  OpenItems(3, 1);
  Free(Source);
  EXPECT_EQ(Link->Events(), "ActiveChanged");
  EXPECT_EQ(Link->GetDataSource(), nullptr);
}

TEST_F(TDataTest, LinkEditGoesThroughAutoEdit) {
  OpenItems(3, 1);
  // With AutoEdit off, Link->Edit returns false and leaves the table in dsBrowse. With AutoEdit
  // on, it returns true and the table enters dsEdit.
  Source->SetAutoEdit(false);
  EXPECT_FALSE(Link->Edit());
  EXPECT_EQ(Table->GetState(), dsBrowse);
  Source->SetAutoEdit(true);
  EXPECT_TRUE(Link->Edit());
  EXPECT_EQ(Table->GetState(), dsEdit);
}

TEST_F(TDataTest, ALinkOffersActionsToItsDataSource) {
  // This source records which of its overrides were called. Because the two give opposite answers,
  // the link's results show it passes each answer on.
  struct TActionSource : TDataSource {
    using TDataSource::TDataSource;
    std::vector<String> Offered;
    bool ExecuteAction(TBasicAction*) override {
      Offered.push_back("execute");
      return true;
    }
    bool UpdateAction(TBasicAction*) override {
      Offered.push_back("update");
      return false;
    }
  };
  EXPECT_FALSE(Link->ExecuteAction(nullptr)) << "no source";
  auto source = TOwned<TActionSource>(New<TActionSource>(nullptr));
  Link->SetDataSource(source.get());
  EXPECT_TRUE(Link->ExecuteAction(nullptr));
  EXPECT_FALSE(Link->UpdateAction(nullptr));
  EXPECT_EQ(source->Offered, (std::vector<String>{"execute", "update"}));
  Link->SetDataSource(Source);
  EXPECT_FALSE(Link->ExecuteAction(nullptr)) << "a plain source handles no action";
}

TEST_F(TDataTest, CircularSourcesAreRefused) {
  CreateItems(2);
  auto query = TOwned<TSQLiteQuery>(New<TSQLiteQuery>(nullptr));
  query->SetDatabase(Db);
  auto querySource = TOwned<TDataSource>(New<TDataSource>(nullptr));
  querySource->SetDataSet(query.get());
  // The query would follow a source that shows the query itself, so the assignment is refused.
  EXPECT_THROW(query->SetDataSource(querySource.get()), EDatabaseError);
  query->SetDataSource(Source);
  EXPECT_TRUE(query->IsLinkedTo(Source));
  // The query now follows Source, so letting Source show the query would close the loop.
  EXPECT_THROW(Source->SetDataSet(query.get()), EDatabaseError) << "the query follows this source";
  try {
    // The refused call is repeated only to read its message.
    Source->SetDataSet(query.get());
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Circular datalinks are not allowed");
  }
  // The failed assignment left Source on Table.
  EXPECT_EQ(Source->GetDataSet(), Table) << "nothing changed";
}

}  // namespace
