// Field name lists, key values, filter field names, what fields allow and show, the adapter
// registries and the SQL NULL operators.
#include "core/qvVariants.h"
#include "dataaware/qvDB.h"
#include "dataaware/qvDBFilter.h"
#include "platform/data/DBFilter.h"
#include "platform/rtl/StringList.h"
#include "tests/dataaware/qvDBTestSupport.h"
#include "support/CaseNames.h"

namespace qvDBTests {

// ---------------------------------------------------------------------------------------------
// Name lists

struct TNameListCase {
  // Case name, used to name the instantiated test.
  const char* Name;
  // The semicolon-separated list under test.
  const char* List;
  // Expected result of GetFieldNameCount.
  Integer Count;
  // Expected result of IsMultipleFieldNames, true here whenever Count is above one.
  bool Multiple;
  // Expected names after splitting, in order.
  std::vector<String> Names;
};

class NameListTest : public ::testing::TestWithParam<TNameListCase> {};

// Counting, the several-names check and splitting must agree on every list below.
TEST_P(NameListTest, CountsSplitsAndTellsSeveral) {
  const TNameListCase& c = GetParam();
  EXPECT_EQ(GetFieldNameCount(c.List), c.Count);
  EXPECT_EQ(IsMultipleFieldNames(c.List), c.Multiple);
  TStringList list;
  // The stale entry must be gone afterwards, because the expected names never include it:
  // SplitFieldNames replaces the list's contents rather than appending.
  list.Add("stale");
  SplitFieldNames(c.List, &list);
  std::vector<String> names;
  for (Integer i = 0; i < list.GetCount(); ++i) names.push_back(list.Get(i));
  EXPECT_EQ(names, c.Names);
}

// A trailing separator adds no name, blanks around names are trimmed, and an empty name between
// two separators is kept and counted, so "a;;b" gives 3 names of which the middle one is empty.
INSTANTIATE_TEST_SUITE_P(
    Lists, NameListTest,
    ::testing::Values(TNameListCase{"Empty", "", 0, false, {}}, TNameListCase{"One", "Id", 1, false, {"Id"}},
                      TNameListCase{"OneWithSeparator", "Id;", 1, false, {"Id"}},
                      TNameListCase{"TwoWithBlanks", " Id ; Name ", 2, true, {"Id", "Name"}},
                      TNameListCase{"Three", "a;b;c", 3, true, {"a", "b", "c"}},
                      TNameListCase{"EmptyBetween", "a;;b", 3, true, {"a", "", "b"}}),
    TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Key values

class KeyValuesTest : public TqvDBTest {};

// GetFieldValues gives Null for no fields, the plain value for one field, and a zero-based variant
// array in list order for several.
TEST_F(KeyValuesTest, NoFieldIsNullOneIsPlainSeveralAreAnArray) {
  OpenChannels(3);
  EXPECT_TRUE(VarIsNull(GetFieldValues({})));
  Variant one = GetFieldValues(GetDataSetFields(Table, "Freq"));
  EXPECT_FALSE(VarIsArray(one)) << "one field gives its value, not an array of one";
  EXPECT_EQ(one.AsInteger(), 10010);
  // The blank after the separator in "Name; Freq" is trimmed before the lookup, so both fields are
  // found.
  Variant two = GetFieldValues(GetDataSetFields(Table, "Name; Freq"));
  ASSERT_TRUE(VarIsArray(two));
  EXPECT_EQ(VarArrayLowBound(two, 1), 0);
  EXPECT_EQ(VarArrayHighBound(two, 1), 1);
  EXPECT_EQ(VarToStr(two.GetElement(0)), "Ch1");
  EXPECT_EQ(two.GetElement(1).AsInteger(), 10010);
}

// SetFieldValues writes element i of the array to field i; an empty field list ignores whatever
// value is passed, and a single field takes a plain value rather than an array.
TEST_F(KeyValuesTest, SetFieldValuesWritesEachFieldItsElement) {
  OpenChannels(1);
  TqvDBFieldList fields = GetDataSetFields(Table, "Name;Freq");
  // Edit is needed before writing and Post to store the values, which are then read back from the
  // record.
  Table->Edit();
  SetFieldValues(fields, VarArrayOf({"Zed", 42}));
  SetFieldValues({}, 7);  // nothing to write
  Table->Post();
  EXPECT_EQ(Field("Name")->GetAsString(), "Zed");
  EXPECT_EQ(Field("Freq")->GetAsInteger(), 42);
  Table->Edit();
  SetFieldValues(GetDataSetFields(Table, "Freq"), 5);
  Table->Post();
  EXPECT_EQ(Field("Freq")->GetAsInteger(), 5);
}

// A single unknown name makes the whole lookup raise EDatabaseError, even though Name exists.
TEST_F(KeyValuesTest, AMissingNameRaises) {
  OpenChannels(1);
  EXPECT_THROW(GetDataSetFields(Table, "Name;Nope"), EDatabaseError);
}

// ---------------------------------------------------------------------------------------------
// Filter field names

struct TFilterNameCase {
  // Case name, used to name the instantiated test.
  const char* Name;
  const char* FieldName;
  // Origin set on the field; empty means none.
  const char* Origin;
  // When true, the origin is skipped even if set.
  bool IgnoreOrigin;
  // Expected text for use in a filter expression.
  const char* Expected;
};

class FilterFieldNameTest : public ::testing::TestWithParam<TFilterNameCase> {};

// GetFilterFieldName returns the origin when one is set and not ignored; otherwise a plain
// identifier stays as it is and any other name is bracketed with each closing bracket doubled, so
// a]b becomes [a]]b].
TEST_P(FilterFieldNameTest, OriginOrQuotedName) {
  const TFilterNameCase& c = GetParam();
  TOwned<TStringField> field(New<TStringField>(nullptr));
  field->SetFieldName(c.FieldName);
  field->SetOrigin(c.Origin);
  EXPECT_EQ(GetFilterFieldName(field.get(), c.IgnoreOrigin), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FilterFieldNameTest,
    ::testing::Values(TFilterNameCase{"Identifier", "Name", "", false, "Name"},
                      TFilterNameCase{"Underscore", "_a1", "", false, "_a1"},
                      TFilterNameCase{"Blank", "Unit Price", "", false, "[Unit Price]"},
                      TFilterNameCase{"LeadingDigit", "1st", "", false, "[1st]"},
                      TFilterNameCase{"ClosingBracket", "a]b", "", true, "[a]]b]"},
                      TFilterNameCase{"Injection", "x] = 1 OR [y", "", true, "[x]] = 1 OR [y]"},
                      TFilterNameCase{"Origin", "Name", "Channels.Name", false, "Channels.Name"},
                      TFilterNameCase{"OriginIgnored", "Unit Price", "Channels.Price", true, "[Unit Price]"}),
    TCaseNameFromDescription());

// A null field gives an empty name rather than raising.
TEST(FilterFieldName, NoFieldGivesNothing) { EXPECT_EQ(GetFilterFieldName(nullptr, false), ""); }

// Quoting and parsing must round-trip: each quoted name followed by " = 1" parses to one
// comparison whose first operand is a field with exactly the original name, including "]]" and a
// name with a blank.
TEST(FilterFieldName, AQuotedNameReadsBackAsOneFieldName) {
  for (const char* name : {"a]b", "x] = 1 OR [y", "]]", "Unit Price"}) {
    String quoted = name;
    QuoteFieldName(quoted);
    std::unique_ptr<TFilterNode> node = ParseFilterExpression(quoted + " = 1");
    ASSERT_TRUE(node) << name;
    ASSERT_EQ(node->Kind, TFilterNodeKind::Compare) << name;
    EXPECT_TRUE(node->Operands[0].IsField) << name;
    EXPECT_EQ(node->Operands[0].FieldName, name);
  }
}

// SameTextUpper ignores case, including for the escaped byte strings in the second pair, but still
// needs equal text: a longer string never matches.
TEST(FilterFieldName, SameTextUpperIgnoresCaseOfEveryLetter) {
  EXPECT_TRUE(SameTextUpper("freq", "FREQ"));
  EXPECT_TRUE(SameTextUpper("\xE9t\xE9", "\xC9T\xC9"));
  EXPECT_FALSE(SameTextUpper("freq", "freqs"));
}

// ---------------------------------------------------------------------------------------------
// What a field allows and shows

class FieldRulesTest : public TqvDBTest {};

// CanModifyField takes the field and whether it is edited by value: by value any writable kind
// goes, while a blob edited as text also needs OnSetText, and read-only refuses both ways.
TEST_F(FieldRulesTest, CanModifyField) {
  OpenChannels(1);
  TField* logo = Field("Logo");
  EXPECT_TRUE(CanModifyField(Field("Name"), false));
  EXPECT_TRUE(CanModifyField(logo, true)) << "by value any kind goes";
  EXPECT_FALSE(CanModifyField(logo, false)) << "a blob edited as text needs OnSetText";
  logo->OnSetText = [](TField*, const String&) {};
  EXPECT_TRUE(CanModifyField(logo, false));
  Field("Name")->SetReadOnly(true);
  EXPECT_FALSE(CanModifyField(Field("Name"), true));
}

// GetFieldsCanModify is false with no dataset and for a field with no key fields; for a lookup it
// is true only while every key field can be modified, here Freq and Name.
TEST_F(FieldRulesTest, LookupFieldsNeedEveryKeyModifiable) {
  CreateChannels(2);
  TOwned<TStringField> lookup(New<TStringField>(nullptr));
  EXPECT_FALSE(GetFieldsCanModify(lookup.get())) << "no dataset";
  // The persistent fields are owned by the fixture's Owner and make up Table's whole field list
  // once it opens.
  TField* freq = New<TIntegerField>(Owner.get());
  TField* name = New<TStringField>(Owner.get());
  freq->SetFieldName("Freq");
  name->SetFieldName("Name");
  freq->SetDataSet(Table);
  name->SetDataSet(Table);
  lookup->SetFieldName("Look");
  lookup->SetFieldKind(fkLookup);
  lookup->SetKeyFields("Freq;Name");
  lookup->SetLookupDataSet(MakeQuery("SELECT Freq, Name, Id FROM Channels"));
  lookup->SetLookupKeyFields("Freq;Name");
  lookup->SetLookupResultField("Id");
  lookup->SetDataSet(Table);
  Table->Open();
  EXPECT_TRUE(GetFieldsCanModify(lookup.get()));
  Field("Name")->SetReadOnly(true);
  EXPECT_FALSE(GetFieldsCanModify(lookup.get()));
  EXPECT_FALSE(GetFieldsCanModify(Field("Freq"))) << "no key fields";
  // The lookup is closed off and detached from Table before its TOwned holder goes out of scope at
  // the end of the test.
  Table->Close();
  lookup->SetDataSet(nullptr);
}

struct TDisplayTextCase {
  // Case name, used to name the instantiated test.
  const char* Name;
  // Builds a fresh field outside any dataset for each case.
  std::function<TOwned<TField>()> Make;
  // Second argument of FieldNeedsDisplayText.
  bool ForBinary;
  bool Expected;
};

template <class T>
TOwned<TField> MakeField(const std::function<void(T*)>& ASetUp = nullptr) {
  T* field = New<T>(nullptr);
  if (ASetUp) ASetUp(field);
  return TOwned<TField>(field);
}

class FieldNeedsDisplayTextTest : public ::testing::TestWithParam<TDisplayTextCase> {};

// An edit mask, OnGetText, a display or edit format, or Currency makes a field need display text
// whatever ForBinary is; blob and boolean fields need it only when ForBinary is true; plain fields
// never.
TEST_P(FieldNeedsDisplayTextTest, FirstMatchingRuleDecides) {
  TOwned<TField> field = GetParam().Make();
  EXPECT_EQ(FieldNeedsDisplayText(field.get(), GetParam().ForBinary), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, FieldNeedsDisplayTextTest,
    ::testing::Values(
        TDisplayTextCase{"PlainText", [] { return MakeField<TStringField>(); }, true, false},
        TDisplayTextCase{"EditMask", [] { return MakeField<TStringField>([](auto* f) { f->SetEditMask("999;0;_"); }); },
                         false, true},
        TDisplayTextCase{"OnGetText",
                         [] {
                           return MakeField<TIntegerField>(
                               [](auto* f) { f->OnGetText = [](TField*, String&, bool) {}; });
                         },
                         false, true},
        TDisplayTextCase{"BlobForBinary", [] { return MakeField<TBlobField>(); }, true, true},
        TDisplayTextCase{"BlobNotForBinary", [] { return MakeField<TMemoField>(); }, false, false},
        TDisplayTextCase{"Boolean", [] { return MakeField<TBooleanField>(); }, true, true},
        TDisplayTextCase{"BooleanNotForBinary", [] { return MakeField<TBooleanField>(); }, false, false},
        TDisplayTextCase{"PlainInteger", [] { return MakeField<TIntegerField>(); }, true, false},
        TDisplayTextCase{"IntegerDisplayFormat",
                         [] { return MakeField<TIntegerField>([](auto* f) { f->SetDisplayFormat("0000"); }); }, false,
                         true},
        TDisplayTextCase{"IntegerEditFormat",
                         [] { return MakeField<TIntegerField>([](auto* f) { f->SetEditFormat("0"); }); }, false, true},
        TDisplayTextCase{"FloatCurrency", [] { return MakeField<TFloatField>([](auto* f) { f->SetCurrency(true); }); },
                         false, true},
        TDisplayTextCase{"PlainFloat", [] { return MakeField<TFloatField>(); }, false, false},
        TDisplayTextCase{"BCDCurrency", [] { return MakeField<TBCDField>([](auto* f) { f->SetCurrency(true); }); },
                         false, true},
        TDisplayTextCase{"FMTBCDCurrency",
                         [] { return MakeField<TFMTBCDField>([](auto* f) { f->SetCurrency(true); }); }, false, true},
        TDisplayTextCase{"PlainDate", [] { return MakeField<TDateField>(); }, true, false},
        TDisplayTextCase{"DateFormat",
                         [] { return MakeField<TDateTimeField>([](auto* f) { f->SetDisplayFormat("yyyy"); }); }, false,
                         true},
        TDisplayTextCase{"AggregateCurrency",
                         [] { return MakeField<TAggregateField>([](auto* f) { f->SetCurrency(true); }); }, false,
                         true},
        TDisplayTextCase{"AggregateFormat",
                         [] { return MakeField<TAggregateField>([](auto* f) { f->SetDisplayFormat("0.0"); }); }, false,
                         true},
        TDisplayTextCase{"PlainAggregate", [] { return MakeField<TAggregateField>(); }, false, false},
        TDisplayTextCase{"TimeStampFormat",
                         [] { return MakeField<TSQLTimeStampField>([](auto* f) { f->SetDisplayFormat("hh"); }); },
                         false, true}),
    TCaseNameFromDescription());

// Walks every field type ordinal from ftUnknown to ftFMTBcd and pins the exact ordinals reported
// as non-scalar, so reordering the enumeration or changing IsNonScalarFieldType breaks this test.
TEST(FieldTypes, NonScalarTypesAreTheirOrdinals) {
  std::vector<Integer> nonScalar;
  for (Integer t = ftUnknown; t <= ftFMTBcd; ++t)
    if (IsNonScalarFieldType(static_cast<TFieldType>(t))) nonScalar.push_back(t);
  EXPECT_EQ(nonScalar, (std::vector<Integer>{12, 13, 15, 16, 17, 18, 19, 20, 21, 22, 26, 27, 28, 29}));
}

// ---------------------------------------------------------------------------------------------
// The adapter registry

class TTestAdapterA : public TqvDBAdapterItem {
  // Two separate adapter classes, with the base constructors inherited, so list entries can be
  // told apart by class name.
  QJ_INLINE_CLASS(TTestAdapterA, TqvDBAdapterItem)
 public:
  using TqvDBAdapterItem::TqvDBAdapterItem;
};

class TTestAdapterB : public TqvDBAdapterItem {
  QJ_INLINE_CLASS(TTestAdapterB, TqvDBAdapterItem)
 public:
  using TqvDBAdapterItem::TqvDBAdapterItem;
};

// Metaclass helpers for the hierarchy used below: TDataSet, then TSQLiteDataSet, then its two
// descendants TSQLiteTable and TSQLiteQuery.
TClass DataSetClass() { return &TDataSet::StaticClass(); }
TClass SQLiteClass() { return &TSQLiteDataSet::StaticClass(); }
TClass TableClass() { return &TSQLiteTable::StaticClass(); }
TClass QueryClass() { return &TSQLiteQuery::StaticClass(); }
const TqvDBAdapterItem::MetaType* AdapterA() { return &TTestAdapterA::StaticClass(); }
const TqvDBAdapterItem::MetaType* AdapterB() { return &TTestAdapterB::StaticClass(); }

// "<class of the dataset>:<adapter>" for every entry in list order.
std::vector<String> Entries(const TqvDBAdapterList& AList) {
  std::vector<String> entries;
  for (Integer i = 0; i < AList.GetCount(); ++i)
    entries.push_back(AList.GetItem(i)->GetDataSetClass()->ClassName() + ":" + AList.GetItem(i)->ClassName());
  return entries;
}

// The list keeps ancestors ahead of descendants however entries were registered; the two sibling
// classes come out with Query ahead of Table although Table was registered first.
TEST(AdapterList, AncestorsGoBeforeDescendantsWhateverTheOrderOfRegistration) {
  TqvDBAdapterList list;
  list.RegisterAdapter(TableClass(), AdapterA());
  list.RegisterAdapter(DataSetClass(), AdapterA());
  list.RegisterAdapter(SQLiteClass(), AdapterB());
  list.RegisterAdapter(QueryClass(), AdapterB());
  EXPECT_EQ(Entries(list), (std::vector<String>{"TDataSet:TTestAdapterA", "TSQLiteDataSet:TTestAdapterB",
                                                "TSQLiteQuery:TTestAdapterB", "TSQLiteTable:TTestAdapterA"}));
}

// FindAdapter sets index to the entry of the nearest registered ancestor, or of the class itself
// when registered.
TEST(AdapterList, LookupFindsTheNearestRegisteredAncestor) {
  TqvDBAdapterList list;
  list.RegisterAdapter(DataSetClass(), AdapterA());
  list.RegisterAdapter(QueryClass(), AdapterB());
  Integer index = -1;
  ASSERT_TRUE(list.FindAdapter(QueryClass(), index));
  EXPECT_EQ(list.GetItem(index)->ClassName(), "TTestAdapterB");
  index = -1;
  // TSQLiteTable has no entry and neither has TSQLiteDataSet, so the search falls back to the
  // TDataSet entry.
  ASSERT_TRUE(list.FindAdapter(TableClass(), index)) << "an unrelated class falls back to TDataSet's";
  EXPECT_EQ(list.GetItem(index)->GetDataSetClass(), DataSetClass());
}

// On a miss in a non-empty list, index is set to 0 in both cases here; on an empty list it is left
// as it was, -1.
TEST(AdapterList, AMissReportsTheLowestDescendant) {
  TqvDBAdapterList list;
  list.RegisterAdapter(TableClass(), AdapterA());
  list.RegisterAdapter(QueryClass(), AdapterB());
  Integer index = -1;
  EXPECT_FALSE(list.FindAdapter(SQLiteClass(), index));
  EXPECT_EQ(index, 0);
  index = -1;
  EXPECT_FALSE(list.FindAdapter(DataSetClass(), index));
  EXPECT_EQ(index, 0);
  TqvDBAdapterList empty;
  index = -1;
  EXPECT_FALSE(empty.FindAdapter(DataSetClass(), index));
  EXPECT_EQ(index, -1);
}

// A second adapter for the same dataset class is found ahead of the first, and both entries stay
// in the list.
TEST(AdapterList, TheNewerAdapterOfOneClassWinsAndUnregisterTakesExactlyItsClass) {
  TqvDBAdapterList list;
  list.RegisterAdapter(SQLiteClass(), AdapterA());
  list.RegisterAdapter(SQLiteClass(), AdapterB());
  Integer index = -1;
  ASSERT_TRUE(list.FindAdapter(TableClass(), index));
  EXPECT_EQ(list.GetItem(index)->ClassName(), "TTestAdapterB");
  // Neither call removes anything: unregistering needs both the exact dataset class and the exact
  // adapter class, and an ancestor adapter class does not match.
  list.UnregisterAdapter(TableClass(), AdapterA());  // another dataset class
  list.UnregisterAdapter(SQLiteClass(), &TqvDBAdapterItem::StaticClass());  // an ancestor class
  EXPECT_EQ(list.GetCount(), 2);
  list.UnregisterAdapter(SQLiteClass(), AdapterB());
  EXPECT_EQ(Entries(list), std::vector<String>{"TSQLiteDataSet:TTestAdapterA"});
}

// The process registries already hold adapters that serve a TSQLiteTable, while a null dataset
// gets no filter operator adapter.
TEST(AdapterList, TheProcessRegistriesServeEveryDataSet) {
  TOwned<TSQLiteTable> table(New<TSQLiteTable>(nullptr));
  EXPECT_TRUE(As<TqvDBProviderDetailFilterAdapter>(DBDetailFilterAdapters()->FindAdapterFor(table.get())));
  EXPECT_TRUE(FindFilterOperatorAdapter(table.get()));
  EXPECT_EQ(FindFilterOperatorAdapter(nullptr), nullptr);
}

// ---------------------------------------------------------------------------------------------
// SQL NULL operators

// A dataset of the SQL database that does not say which NULL syntax it reads.
template <const char* Name>
class TSilentDataSet : public TSQLiteTable {
 public:
  using MetaType = TSQLiteTable::MetaType;
  // Only the class name and the NULL syntax answer differ from TSQLiteTable; the dataset behaves
  // like a table otherwise.
  explicit TSilentDataSet(TComponent* AOwner) : TSQLiteTable(AOwner) {}
  static const MetaType& StaticClass() {
    // One metaclass per instantiation, named by the template argument and derived from
    // TSQLiteTable, so each case presents a different class name.
    static const MetaType meta = MetaType::template Make<TSilentDataSet>(Name, &TSQLiteTable::StaticClass());
    return meta;
  }
  TClass ClassType() const override { return &StaticClass(); }
  // Claiming no SQL NULL syntax leaves the class name as the only thing the adapter can go by in
  // these cases.
  bool GetUsesSQLNullSyntax() const override { return false; }
};

// Namespace-scope arrays, so their addresses can serve as template arguments for TSilentDataSet.
constexpr char kPlainName[] = "TPlainSet";
constexpr char kLowerQueryName[] = "TMyquerySet";
constexpr char kUpperQueryName[] = "QUERYSet";
constexpr char kEndQueryName[] = "TCacheQuErY";

struct TNullSyntaxCase {
  // Case name, used to name the instantiated test.
  const char* Name;
  // Makes the dataset the adapter is asked about.
  std::function<TOwned<TDataSet>()> Make;
  // Whether blank tests are expected to become the SQL IS and IS NOT operators.
  bool SQLSyntax;
};

template <class T>
TOwned<TDataSet> MakeDataSet() {
  return TOwned<TDataSet>(New<T>(nullptr));
}

class NullSyntaxTest : public ::testing::TestWithParam<TNullSyntaxCase> {};

// PrepareOperatorClass rewrites the operator class passed to it: the blank and not-blank classes
// become their SQL versions for a dataset that says it uses SQL NULL syntax or whose class name
// contains "query" in any case, at the start, middle or end; other classes stay as they are.
TEST_P(NullSyntaxTest, BlankTestsOfSQLDataSetsReadIsNull) {
  TOwned<TDataSet> dataSet = GetParam().Make();
  TqvDBFilterOperatorAdapter* adapter = FindFilterOperatorAdapter(dataSet.get());
  ASSERT_TRUE(adapter);
  TqvFilterOperatorClass blank = &TqvFilterNullOperator::StaticClass();
  TqvFilterOperatorClass notBlank = &TqvFilterNotNullOperator::StaticClass();
  TqvFilterOperatorClass equal = &TqvFilterEqualOperator::StaticClass();
  adapter->PrepareOperatorClass(nullptr, dataSet.get(), blank);
  adapter->PrepareOperatorClass(nullptr, dataSet.get(), notBlank);
  adapter->PrepareOperatorClass(nullptr, dataSet.get(), equal);
  bool sql = GetParam().SQLSyntax;
  EXPECT_EQ(blank, sql ? &TqvFilterSQLNullOperator::StaticClass() : &TqvFilterNullOperator::StaticClass());
  EXPECT_EQ(notBlank, sql ? &TqvFilterSQLNotNullOperator::StaticClass() : &TqvFilterNotNullOperator::StaticClass());
  EXPECT_EQ(equal, &TqvFilterEqualOperator::StaticClass()) << "only blank tests change";
}

INSTANTIATE_TEST_SUITE_P(
    DataSets, NullSyntaxTest,
    ::testing::Values(TNullSyntaxCase{"Plain", MakeDataSet<TSilentDataSet<kPlainName>>, false},
                      TNullSyntaxCase{"LowerCaseQuery", MakeDataSet<TSilentDataSet<kLowerQueryName>>, true},
                      TNullSyntaxCase{"UpperCaseQueryFirst", MakeDataSet<TSilentDataSet<kUpperQueryName>>, true},
                      TNullSyntaxCase{"MixedCaseQueryLast", MakeDataSet<TSilentDataSet<kEndQueryName>>, true},
                      TNullSyntaxCase{"SaysSo", MakeDataSet<TSQLiteTable>, true}),
    TCaseNameFromDescription());

// The SQL operators write IS and IS NOT into the expression but derive from the plain blank
// operators, so matching and the caption shown to users stay the same.
TEST(NullSyntax, TheSQLOperatorsWriteIsAndIsNot) {
  TqvFilterSQLNullOperator blank(nullptr);
  TqvFilterSQLNotNullOperator notBlank(nullptr);
  EXPECT_EQ(blank.GetExpressionText(), "IS");
  EXPECT_EQ(notBlank.GetExpressionText(), "IS NOT");
  EXPECT_TRUE(blank.InheritsFrom<TqvFilterNullOperator>()) << "matching and captions stay the base's";
  EXPECT_EQ(notBlank.GetDisplayText(), TqvFilterNotNullOperator(nullptr).GetDisplayText());
}

// ---------------------------------------------------------------------------------------------
// Detail selection

class DetailAdapterTest : public TqvDBTest {
 public:
  // Six channels are created; the query selects by the Radio parameter, and the adapter comes from
  // the process detail registry for that query.
  void SetUp() override {
    CreateChannels(6);
    Query = MakeQuery("SELECT * FROM Channels WHERE Radio = :Radio ORDER BY Id", false);
    Adapter = As<TqvDBProviderDetailFilterAdapter>(DBDetailFilterAdapters()->FindAdapterFor(Query));
    ASSERT_TRUE(Adapter);
  }

  TSQLiteQuery* Query = nullptr;
  TqvDBProviderDetailFilterAdapter* Adapter = nullptr;
};

// New parameter values make ReopenSQL reopen the query and report it; afterwards 3 of the 6
// channels match Radio 1, controls are enabled again, and IsCurrentQuery matches only the values
// used.
TEST_F(DetailAdapterTest, ReopenWithNewValuesReopensOnce) {
  bool reopened = false;
  Adapter->ReopenSQL(Query, "Radio", 1, reopened);
  EXPECT_TRUE(reopened);
  EXPECT_TRUE(Query->GetActive());
  EXPECT_EQ(Query->GetRecordCount(), 3);
  EXPECT_FALSE(Query->ControlsDisabled());
  EXPECT_TRUE(Adapter->IsCurrentQuery(Query, "Radio", 1));
  EXPECT_FALSE(Adapter->IsCurrentQuery(Query, "Radio", 0));
}

// Reopening with the values already in force does not reopen; it only moves back to the first
// record, so RecNo goes from the last record to 1.
TEST_F(DetailAdapterTest, ReopenWithTheSameValuesOnlyGoesToTheFirstRecord) {
  bool reopened = false;
  Adapter->ReopenSQL(Query, "Radio", 1, reopened);
  Query->Last();
  reopened = false;
  Adapter->ReopenSQL(Query, "Radio", 1, reopened);
  EXPECT_FALSE(reopened);
  EXPECT_EQ(Query->GetRecNo(), 1);
  EXPECT_TRUE(Query->GetActive());
}

// An unknown parameter name raises EDatabaseError, reopened stays false, and the controls disabled
// during the attempt are enabled again.
TEST_F(DetailAdapterTest, AFailedReopenReenablesTheControls) {
  bool reopened = false;
  EXPECT_THROW(Adapter->ReopenSQL(Query, "Nope", 1, reopened), EDatabaseError);
  EXPECT_FALSE(reopened);
  EXPECT_FALSE(Query->ControlsDisabled());
}

// A table has no parameters, so it is never the current query and ReopenSQL leaves it open without
// reporting a reopen.
TEST_F(DetailAdapterTest, ADataSetWithoutParametersIsNeverTheCurrentQuery) {
  Table->Open();
  bool reopened = false;
  EXPECT_FALSE(Adapter->IsCurrentQuery(Table, "Id", 1));
  Adapter->ReopenSQL(Table, "Id", 1, reopened);
  EXPECT_FALSE(reopened);
  EXPECT_TRUE(Table->GetActive());
}

// With SQL mode off, SelectDetail locates the record whose Freq is 10040 in the open table, here
// Id 4, without reopening; with SQL mode on it reopens the query through its parameter.
TEST_F(DetailAdapterTest, SelectDetailLocatesOutsideSQLMode) {
  Table->Open();
  bool reopened = false;
  Adapter->SelectDetail(Table, "Freq", 10040, false, reopened);
  EXPECT_EQ(Field("Id")->GetAsInteger(), 4);
  EXPECT_FALSE(reopened);
  Adapter->SelectDetail(Query, "Radio", 0, true, reopened);
  EXPECT_TRUE(reopened);
  EXPECT_EQ(Query->GetRecordCount(), 3);
}

}  // namespace qvDBTests
