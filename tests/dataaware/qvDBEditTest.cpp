// Editor defaults from dataset fields and the default editor of each field type.
#include "dataaware/qvDBEdit.h"
#include "dataaware/qvEditDBRegisteredRepositoryItems.h"
#include "editors/qvBlobEdit.h"
#include "editors/qvCheckBox.h"
#include "editors/qvCurrencyEdit.h"
#include "editors/qvDateEdit.h"
#include "editors/qvImage.h"
#include "editors/qvMaskEdit.h"
#include "editors/qvMemo.h"
#include "editors/qvTimeEdit.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/dataaware/qvDBTestSupport.h"
#include "support/CaseNames.h"

namespace qvDBEditTests {

// Fixture for the provider tests: it owns one provider created without an owner component, and
// Bind points that provider at a field of the fixture's Table, looked up by name. Each test here
// calls Bind only while Table is open.
class DBEditDefaultsTest : public TqvDBTest {
 public:
  DBEditDefaultsTest() : Provider(New<TqvCustomDBEditDefaultValuesProvider>(nullptr)) {}
  void Bind(const String& AFieldName) { Provider->SetField(Field(AFieldName)); }
  TOwned<TqvCustomDBEditDefaultValuesProvider> Provider;
};

// A field that has gone with its closed dataset, no field at all, and a field never attached to a
// dataset must all give the same answers: read-only, not modifiable, left aligned, no mask, zero
// lengths and ranges, no valid character and no display format.
TEST_F(DBEditDefaultsTest, WithoutDataEveryAnswerIsTheOneForNoData) {
  CreateChannels(2);
  Table->Open();
  Bind("Notes");
  Table->Close();
  // Closing the table is enough for the provider to drop its field, so a bound provider can never
  // outlive an open dataset with a stale field.
  EXPECT_EQ(Provider->GetField(), nullptr) << "the default field went with the dataset";
  // The loose field has a mask and right alignment set on purpose, to show that a field outside
  // any dataset has these settings ignored rather than reported.
  TOwned<TStringField> loose(New<TStringField>(nullptr));
  loose->SetEditMask("999");
  loose->SetAlignment(taRightJustify);
  for (TField* field : {static_cast<TField*>(nullptr), static_cast<TField*>(loose.get())}) {
    Provider->SetField(field);
    EXPECT_FALSE(Provider->IsDataAvailable());
    EXPECT_TRUE(Provider->DefaultReadOnly());
    EXPECT_FALSE(Provider->DefaultCanModify());
    EXPECT_EQ(Provider->DefaultAlignment(), taLeftJustify);
    EXPECT_EQ(Provider->DefaultEditMask(), "");
    EXPECT_EQ(Provider->DefaultBlobKind(), TqvBlobKind::None);
    EXPECT_EQ(Provider->DefaultMaxLength(), 0);
    EXPECT_EQ(Provider->DefaultMaxValue(), 0);
    EXPECT_FALSE(Provider->IsValidChar('1'));
    EXPECT_FALSE(Provider->IsDisplayFormatDefined(true));
    EXPECT_FALSE(Provider->IsBlob());
    // IsDataAware stays true even with no data, unlike every other answer in the loop.
    EXPECT_TRUE(Provider->IsDataAware());
  }
}

// The settings changed after Bind show up in the next call, so the provider reads each answer from
// the current field rather than keeping values from the moment of binding.
TEST_F(DBEditDefaultsTest, AnOpenFieldAnswersFromItself) {
  OpenChannels(1);
  Bind("Name");
  EXPECT_TRUE(Provider->IsDataAvailable());
  EXPECT_FALSE(Provider->DefaultReadOnly());
  EXPECT_TRUE(Provider->DefaultCanModify());
  EXPECT_EQ(Provider->DefaultMaxLength(), 30);
  EXPECT_FALSE(Provider->DefaultIsFloatValue());
  Field("Name")->SetEditMask("LLL");
  Field("Name")->SetRequired(true);
  EXPECT_EQ(Provider->DefaultEditMask(), "LLL");
  EXPECT_TRUE(Provider->DefaultRequired());
  // Making the field read-only flips both DefaultReadOnly and DefaultCanModify, which are each
  // other's opposite in every case checked here.
  Field("Name")->SetReadOnly(true);
  EXPECT_TRUE(Provider->DefaultReadOnly());
  EXPECT_FALSE(Provider->DefaultCanModify());
  // An integer field is right aligned and has no maximum length, and its valid characters are
  // digits only: 'x' is refused and '7' accepted.
  Bind("Freq");
  EXPECT_EQ(Provider->DefaultAlignment(), taRightJustify);
  EXPECT_EQ(Provider->DefaultMaxLength(), 0);
  EXPECT_FALSE(Provider->IsValidChar('x'));
  EXPECT_TRUE(Provider->IsValidChar('7'));
  // The display format comes from the numeric field itself, so the cast is needed to reach
  // SetDisplayFormat.
  static_cast<TNumericField*>(Field("Freq"))->SetDisplayFormat("0 kHz");
  EXPECT_EQ(Provider->DefaultDisplayFormat(), "0 kHz");
  Bind("Price");
  EXPECT_TRUE(Provider->DefaultIsFloatValue());
}

// Once OnGetText produces the text, the field's own character rules no longer apply: any character
// is accepted, and a display format counts as defined even when not editing.
TEST_F(DBEditDefaultsTest, AFieldWithOnGetTextAcceptsEveryCharacterAndHasADisplayFormat) {
  OpenChannels(1);
  Bind("Freq");
  // Before the handler is set, a plain integer field has no display format when editing.
  EXPECT_FALSE(Provider->IsDisplayFormatDefined(true));
  Field("Freq")->OnGetText = [](TField*, String& AText, bool) { AText = "x"; };
  EXPECT_TRUE(Provider->IsValidChar('x'));
  EXPECT_TRUE(Provider->IsDisplayFormatDefined(false));
}

// The field here has no owner and is freed by hand while still bound; the provider must notice and
// clear its field, falling back to the no-data answers.
TEST_F(DBEditDefaultsTest, AFreedFieldMeansNoData) {
  CreateChannels(1);
  auto* name = New<TStringField>(nullptr);
  name->SetFieldName("Name");
  name->SetDataSet(Table);
  Table->Open();
  Provider->SetField(name);
  EXPECT_TRUE(Provider->IsDataAvailable());
  Free(name);
  EXPECT_EQ(Provider->GetField(), nullptr);
  EXPECT_TRUE(Provider->DefaultReadOnly());
}

// A lookup field can be modified exactly when its key field can: read-only on Freq makes the
// lookup unmodifiable although the lookup itself was never changed.
TEST_F(DBEditDefaultsTest, ALookupFieldCanBeModifiedThroughItsKeys) {
  CreateChannels(2);
  // Creating persistent fields means Table holds only Id, Freq and the lookup, so the lookup's key
  // Freq must be among them for the dataset to open.
  for (const char* name : {"Id", "Freq"}) {
    TField* field = New<TIntegerField>(Owner.get());
    field->SetFieldName(name);
    field->SetDataSet(Table);
  }
  auto* lookup = New<TStringField>(Owner.get());
  lookup->SetFieldName("Other");
  lookup->SetFieldKind(fkLookup);
  lookup->SetKeyFields("Freq");
  // The lookup dataset supplies Name for each Freq; its key field list must match the count of
  // KeyFields on the main side.
  lookup->SetLookupDataSet(MakeQuery("SELECT Freq, Name FROM Channels"));
  lookup->SetLookupKeyFields("Freq");
  lookup->SetLookupResultField("Name");
  lookup->SetDataSet(Table);
  Table->Open();
  Provider->SetField(lookup);
  EXPECT_TRUE(Provider->DefaultCanModify());
  Field("Freq")->SetReadOnly(true);
  EXPECT_FALSE(Provider->DefaultCanModify());
}

// One row of the blob test: the column to bind, the blob kind expected from the provider, and
// whether IsBlob is expected.
struct TBlobKindCase {
  const char* Column;
  TqvBlobKind Kind;
  bool IsBlob;
};

class BlobKindTest : public TqvDBTest, public ::testing::WithParamInterface<TBlobKindCase> {};

TEST_P(BlobKindTest, TheKindFollowsTheFieldType) {
  // Raw shows that a blob is not always of a named kind: it is a blob but its kind is None, while
  // Pic and Text map to Graphic and Memo.
  Db->ExecSQL("CREATE TABLE Media (Id INTEGER PRIMARY KEY, Pic GRAPHIC, Text MEMO, Raw BLOB, Name VARCHAR(5))");
  Table->SetTableName("Media");
  Table->Open();
  TOwned<TqvCustomDBEditDefaultValuesProvider> provider(New<TqvCustomDBEditDefaultValuesProvider>(nullptr));
  provider->SetField(Field(GetParam().Column));
  EXPECT_EQ(provider->DefaultBlobKind(), GetParam().Kind);
  EXPECT_EQ(provider->IsBlob(), GetParam().IsBlob);
}

// Each case is named after its column, so a failing case reads as, for example,
// Types/BlobKindTest.TheKindFollowsTheFieldType/Raw.
INSTANTIATE_TEST_SUITE_P(Types, BlobKindTest,
                         ::testing::Values(TBlobKindCase{"Pic", TqvBlobKind::Graphic, true},
                                           TBlobKindCase{"Text", TqvBlobKind::Memo, true},
                                           TBlobKindCase{"Raw", TqvBlobKind::None, true},
                                           TBlobKindCase{"Name", TqvBlobKind::None, false}),
                         [](const auto& info) { return String(info.param.Column); });

// ---------------------------------------------------------------------------------------------
// Value ranges

struct TRoundCase {
  // Case name, used by TCaseNameFromDescription to name the instantiated test.
  const char* Name;
  double Value;
  // Count of significant digits to keep; cases below one and above seventeen test the clamping.
  Integer Precision;
  double Expected;
};

class RoundToSignificantDigitsTest : public ::testing::TestWithParam<TRoundCase> {};

TEST_P(RoundToSignificantDigitsTest, RoundsToTheNearest) {
  // EXPECT_EQ compares the doubles with ==, so the function must yield exactly the double nearest
  // to each expected value, not merely a close one.
  EXPECT_EQ(RoundToSignificantDigits(GetParam().Value, GetParam().Precision), GetParam().Expected);
}

// Worked values: 1234.5678 at 5 digits keeps 1234.5 and rounds the next digit 6 up to 1234.6;
// 999.96 at 4 digits rounds up past 999.9 and carries to 1000; precision 0 behaves like 1 digit,
// giving 1000; precision 40 returns the input unchanged.
INSTANTIATE_TEST_SUITE_P(Values, RoundToSignificantDigitsTest,
                         ::testing::Values(TRoundCase{"Five", 1234.5678, 5, 1234.6},
                                           TRoundCase{"CarriesOver", 999.96, 4, 1000},
                                           TRoundCase{"Negative", -0.000123456, 3, -0.000123},
                                           TRoundCase{"Zero", 0, 5, 0},
                                           TRoundCase{"PrecisionBelowOne", 1234.5678, 0, 1000},
                                           TRoundCase{"PrecisionAboveSeventeen", 1234.5678, 40, 1234.5678},
                                           TRoundCase{"Huge", 1.23456e300, 2, 1.2e300}),
                         TCaseNameFromDescription());

// With precision 5, the float range 1234.5678 is reported as 1234.6 while a comma is the decimal
// separator, so the rounding must not pass through text formatted with the current separators.
TEST_F(DBEditDefaultsTest, FloatRangesAreRoundedToThePrecisionWhateverTheSeparator) {
  OpenChannels(1);
  auto* price = static_cast<TFloatField*>(Field("Price"));
  price->SetPrecision(5);
  price->SetMaxValue(1234.5678);
  price->SetMinValue(-1234.5678);
  Bind("Price");
  TFormatSettings comma = FormatSettings();
  comma.DecimalSeparator = ',';
  comma.ThousandSeparator = '.';
  // The comma settings are in force only for the rest of this test, through the scope object.
  TFormatSettingsScope scope(comma);
  EXPECT_EQ(Provider->DefaultMaxValue(), 1234.6);
  EXPECT_EQ(Provider->DefaultMinValue(), -1234.6);
  // Integer ranges are not rounded: 20000 comes back as set, and an unset minimum reads as 0.
  auto* freq = static_cast<TIntegerField*>(Field("Freq"));
  freq->SetMaxValue(20000);
  Bind("Freq");
  EXPECT_EQ(Provider->DefaultMaxValue(), 20000);
  EXPECT_EQ(Provider->DefaultMinValue(), 0);
}

// ---------------------------------------------------------------------------------------------
// Display formats

struct TDisplayFormatCase {
  // Case name, used for the instantiated test's name.
  const char* Name;
  // Builds the field under the given owner, so each case gets a fresh field inside its own test
  // rather than a shared one.
  std::function<TField*(TComponent*)> Make;
  // Passed to IsDisplayFormatDefined: true asks about editing, false about showing.
  bool Editing;
  bool Expected;
};

// Returns a factory that creates a T under the owner it is given and then runs the optional set-up
// on it; with no set-up the field keeps its defaults.
template <class T>
std::function<TField*(TComponent*)> Maker(const std::function<void(T*)>& ASetUp = nullptr) {
  return [ASetUp](TComponent* AOwner) -> TField* {
    T* field = New<T>(AOwner);
    if (ASetUp) ASetUp(field);
    return field;
  };
}

class DisplayFormatDefinedTest : public TqvDBTest, public ::testing::WithParamInterface<TDisplayFormatCase> {};

// The fields join the dataset as its only field, bound to its Price column.
TEST_P(DisplayFormatDefinedTest, CurrencyCountsOnlyForEditing) {
  CreateChannels(1);
  // The field is made under the fixture's Owner, so it lives as long as the fixture.
  TField* field = GetParam().Make(Owner.get());
  field->SetFieldName("Price");
  field->SetDataSet(Table);
  Table->Open();
  TOwned<TqvCustomDBEditDefaultValuesProvider> provider(New<TqvCustomDBEditDefaultValuesProvider>(nullptr));
  provider->SetField(field);
  EXPECT_EQ(provider->IsDisplayFormatDefined(GetParam().Editing), GetParam().Expected);
}

// Currency counts as a display format only when editing, for float, BCD and FMTBCD fields alike,
// while an explicit display format counts when showing; plain float, date and text fields count in
// neither case.
INSTANTIATE_TEST_SUITE_P(
    Fields, DisplayFormatDefinedTest,
    ::testing::Values(
        TDisplayFormatCase{"CurrencyEditing", Maker<TFloatField>([](auto* f) { f->SetCurrency(true); }), true, true},
        TDisplayFormatCase{"CurrencyShowing", Maker<TFloatField>([](auto* f) { f->SetCurrency(true); }), false, false},
        TDisplayFormatCase{"PlainFloat", Maker<TFloatField>(), true, false},
        TDisplayFormatCase{"NumericFormat", Maker<TFloatField>([](auto* f) { f->SetDisplayFormat("0.00"); }), false,
                           true},
        TDisplayFormatCase{"BCDCurrency", Maker<TBCDField>([](auto* f) { f->SetCurrency(true); }), true, true},
        TDisplayFormatCase{"FMTBCDCurrency", Maker<TFMTBCDField>([](auto* f) { f->SetCurrency(true); }), true, true},
        TDisplayFormatCase{"DateFormat", Maker<TDateTimeField>([](auto* f) { f->SetDisplayFormat("yyyy"); }), false,
                           true},
        TDisplayFormatCase{"PlainDate", Maker<TDateTimeField>(), true, false},
        TDisplayFormatCase{"Text", Maker<TStringField>(), true, false}),
    TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Default editors

struct TDefaultEditorCase {
  // Column of the Kinds table to look up.
  const char* Column;
  // Class of the repository item expected for that column's field.
  TClass ItemClass;
};

class DefaultEditorTest : public TqvDBTest, public ::testing::WithParamInterface<TDefaultEditorCase> {};

TEST_P(DefaultEditorTest, EachFieldTypeHasItsEditor) {
  // Each column gets its field type from the declared SQL type; Id also gets a case, falling to
  // the mask item like S and F.
  Db->ExecSQL(
      "CREATE TABLE Kinds (Id INTEGER PRIMARY KEY, B BOOLEAN, C CURRENCY, Bcd DECIMAL(10,2), Fmt DECIMAL(20,6), "
      "D DATE, Dt DATETIME, Ts TIMESTAMP, T TIME, M MEMO, G GRAPHIC, Bl BLOB, S VARCHAR(5), F REAL)");
  Table->SetTableName("Kinds");
  Table->Open();
  // The item comes from the process-wide default registry, so this test depends on what is
  // registered there by default.
  TqvEditRepositoryItem* item = GetDefaultDBEditRepositoryItems()->GetItemByField(Field(GetParam().Column));
  ASSERT_NE(item, nullptr);
  // The item's class name is streamed into the failure message so a wrong mapping is named.
  EXPECT_EQ(item->ClassType(), GetParam().ItemClass) << item->ClassName();
}

INSTANTIATE_TEST_SUITE_P(
    Types, DefaultEditorTest,
    ::testing::Values(TDefaultEditorCase{"B", &TqvEditRepositoryCheckBoxItem::StaticClass()},
                      TDefaultEditorCase{"C", &TqvEditRepositoryCurrencyItem::StaticClass()},
                      TDefaultEditorCase{"Bcd", &TqvEditRepositoryCurrencyItem::StaticClass()},
                      TDefaultEditorCase{"Fmt", &TqvEditRepositoryMaskItem::StaticClass()},
                      TDefaultEditorCase{"D", &TqvEditRepositoryDateItem::StaticClass()},
                      TDefaultEditorCase{"Dt", &TqvEditRepositoryDateItem::StaticClass()},
                      TDefaultEditorCase{"Ts", &TqvEditRepositoryDateItem::StaticClass()},
                      TDefaultEditorCase{"T", &TqvEditRepositoryTimeItem::StaticClass()},
                      TDefaultEditorCase{"M", &TqvEditRepositoryMemoItem::StaticClass()},
                      TDefaultEditorCase{"G", &TqvEditRepositoryImageItem::StaticClass()},
                      TDefaultEditorCase{"Bl", &TqvEditRepositoryBlobItem::StaticClass()},
                      TDefaultEditorCase{"S", &TqvEditRepositoryMaskItem::StaticClass()},
                      TDefaultEditorCase{"F", &TqvEditRepositoryMaskItem::StaticClass()},
                      TDefaultEditorCase{"Id", &TqvEditRepositoryMaskItem::StaticClass()}),
    [](const auto& info) { return String(info.param.Column); });

// An FMTBCD field gets the same item as ftFloat until Currency is set, when it gets a currency
// item instead; a null field gets the registry's default item.
TEST(DefaultEditors, CurrencyMakesAnFMTBcdFieldACurrencyField) {
  TqvEditDBRegisteredRepositoryItems* registry = GetDefaultDBEditRepositoryItems();
  TOwned<TFMTBCDField> field(New<TFMTBCDField>(nullptr));
  EXPECT_EQ(registry->GetItemByField(field.get()), registry->GetItemByFieldType(ftFloat));
  field->SetCurrency(true);
  EXPECT_TRUE(registry->GetItemByField(field.get())->InheritsFrom<TqvEditRepositoryCurrencyItem>());
  EXPECT_EQ(registry->GetItemByField(nullptr), registry->GetDefaultItem());
}

// A private registry, so the process defaults do not interfere: a lookup field uses the lookup
// item whatever its data type, and falls to the default item, not the date item, while no lookup
// item is registered.
TEST(DefaultEditors, ALookupFieldGetsTheLookupItemWhateverItsType) {
  TqvEditDBRegisteredRepositoryItems registry;
  TOwned<TComponent> owner(New<TComponent>(nullptr));
  auto* fallback = New<TqvEditRepositoryMaskItem>(owner.get());
  auto* date = New<TqvEditRepositoryDateItem>(owner.get());
  auto* lookup = New<TqvEditRepositoryCheckBoxItem>(owner.get());
  registry.RegisterDefaultItem(-1, fallback);
  registry.RegisterItemByFieldType(ftDate, -1, date);
  TOwned<TDateField> field(New<TDateField>(nullptr));
  field->SetFieldKind(fkLookup);
  EXPECT_EQ(registry.GetItemByField(field.get()), fallback) << "no lookup item yet";
  registry.RegisterLookupItem(-1, lookup);
  EXPECT_EQ(registry.GetItemByField(field.get()), lookup);
  // Registering the same item under a field type and unregistering it again leaves it registered
  // as the lookup item; only freeing it removes it from the lookup list.
  registry.RegisterItemByFieldType(ftString, -1, lookup);
  registry.UnregisterItemByFieldType(ftString, -1);
  Free(lookup);
  EXPECT_EQ(registry.GetLookupItemCount(), 0) << "a freed item leaves the lookup list too";
  // With the lookup item gone, the lookup field falls back to the default item rather than its
  // date type's item.
  EXPECT_EQ(registry.GetItemByField(field.get()), fallback);
  // As a data field the same date field gets the date item registered for ftDate.
  field->SetFieldKind(fkData);
  EXPECT_EQ(registry.GetItemByField(field.get()), date);
}

}  // namespace qvDBEditTests
