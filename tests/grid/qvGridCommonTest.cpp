// The text formats of stored layout values: hex text, Boolean text, set text and the "Filter"
// value, both ways, with malformed values.
#include "core/qvFilter.h"
#include "qvGridTestSupport.h"
#include "support/CaseNames.h"
#include "support/ResourceTexts.h"

namespace {

// Bit i of a set is named by entry i, so fcoSoftNull is bit 2.
const std::vector<String> kOptionNames = {"fcoCaseInsensitive", "fcoShowOperatorDescription", "fcoSoftNull",
                                          "fcoSoftCompare"};

// ---------------------------------------------------------------------------------------------
// Hex text

struct THexCase {
  const char* Name;
  String Text;
  String Bytes;
};

std::ostream& operator<<(std::ostream& os, const THexCase& c) { return os << c.Name; }

// Digits may be in any case. An odd last digit is dropped: "ABC" gives one byte.
const THexCase kHexReadCases[] = {
    {"MixedCase", "0a0B", String("\x0A\x0B", 2)},
    {"UnpairedLastDigitIsIgnored", "ABC", String("\xAB", 1)},
    {"Empty", "", ""},
    {"ZeroByte", "ff00", String("\xFF\x00", 2)},
};

class HexRead : public ::testing::TestWithParam<THexCase> {};

TEST_P(HexRead, GivesTheBytes) { EXPECT_EQ(HexToString(GetParam().Text), GetParam().Bytes); }

INSTANTIATE_TEST_SUITE_P(GridConversion, HexRead, ::testing::ValuesIn(kHexReadCases),
                         TCaseNameFromDescription());

// Writing gives upper-case digits, two per byte, first byte first.
const THexCase kHexWriteCases[] = {
    {"UpperCaseFirstByteFirst", "0A0BFF7F", String("\x0A\x0B\xFF\x7F", 4)},
    {"Empty", "", ""},
    {"ZeroBytes", "0000", String("\x00\x00", 2)},
};

class HexWrite : public ::testing::TestWithParam<THexCase> {};

TEST_P(HexWrite, GivesTheText) { EXPECT_EQ(StringToHex(GetParam().Bytes), GetParam().Text); }

INSTANTIATE_TEST_SUITE_P(GridConversion, HexWrite, ::testing::ValuesIn(kHexWriteCases),
                         TCaseNameFromDescription());

// All 256 byte values must survive writing and reading back.
TEST(GridConversion, EveryByteGoesThereAndBack) {
  String bytes;
  for (Integer b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  EXPECT_EQ(HexToString(StringToHex(bytes)), bytes);
}

class HexMalformed : public ::testing::TestWithParam<const char*> {};

TEST_P(HexMalformed, RaisesNamingTheText) {
  try {
    HexToString(GetParam());
    FAIL() << "converted";
  } catch (const EqvHexStringConvertError& e) {
    // The error message must contain the rejected text.
    EXPECT_NE(e.Message().find(GetParam()), String::npos) << e.Message();
  }
}

// "ABZ" fails although "ABC" reads, so an unpaired last character must still be a hex digit;
// spaces, signs and prefixes are rejected.
INSTANTIATE_TEST_SUITE_P(GridConversion, HexMalformed, ::testing::Values("0G", "12 3", "Hex:", "ABZ", "x", "-1"));

// ---------------------------------------------------------------------------------------------
// Boolean text

struct TBooleanCase {
  const char* Text;
  bool Value;
};

class BooleanRead : public ::testing::TestWithParam<TBooleanCase> {};

// Only the words true and false are read, in any mix of case.
TEST_P(BooleanRead, AnyCase) { EXPECT_EQ(StringToBoolean(GetParam().Text), GetParam().Value); }

INSTANTIATE_TEST_SUITE_P(GridConversion, BooleanRead,
                         ::testing::Values(TBooleanCase{"true", true}, TBooleanCase{"True", true},
                                           TBooleanCase{"TRUE", true}, TBooleanCase{"false", false},
                                           TBooleanCase{"fAlSe", false}),
                         [](const auto& info) { return std::string(info.param.Text); });

class BooleanMalformed : public ::testing::TestWithParam<const char*> {};

TEST_P(BooleanMalformed, RaisesNamingTheText) {
  try {
    StringToBoolean(GetParam());
    FAIL() << "converted";
  } catch (const EPropertyConvertError& e) {
    EXPECT_NE(e.Message().find(String("\"") + GetParam() + "\""), String::npos) << e.Message();
  }
}

// No trimming and no numbers: "1", "" and padded words all raise, and the message quotes the text.
INSTANTIATE_TEST_SUITE_P(GridConversion, BooleanMalformed, ::testing::Values("1", "", "yes", " true", "TRUE "));

// ---------------------------------------------------------------------------------------------
// Stored integer and Boolean values

TEST(GridConversion, StoredValuesConvertAsTheVariantDoes) {
  // Stored values may arrive as text or as native values; both convert.
  EXPECT_EQ(StoredInteger("Width", Variant(String("42"))), 42);
  EXPECT_EQ(StoredInteger("Width", Variant(7)), 7);
  EXPECT_TRUE(StoredBoolean("Visible", Variant(String("True"))));
  EXPECT_FALSE(StoredBoolean("Visible", Variant(false)));
}

struct TStoredValueCase {
  const char* Name;
  // A plain function pointer, so each case can carry a lambda without captures.
  void (*Convert)(const String& AName, const Variant& AValue);
  const char* Value;
};

std::ostream& operator<<(std::ostream& os, const TStoredValueCase& c) { return os << c.Name; }

const TStoredValueCase kBadStoredValueCases[] = {
    {"integer from a word", [](const String& AName, const Variant& AValue) { StoredInteger(AName, AValue); }, "wide"},
    {"integer from an empty text", [](const String& AName, const Variant& AValue) { StoredInteger(AName, AValue); },
     ""},
    {"Boolean from a word", [](const String& AName, const Variant& AValue) { StoredBoolean(AName, AValue); },
     "maybe"},
};

class StoredValueMalformed : public ::testing::TestWithParam<TStoredValueCase> {
 protected:
  // ADD_FAILURE rather than FAIL, because FAIL returns from the function and this one must return
  // a String.
  String MessageOf() const {
    try {
      GetParam().Convert("Width", Variant(String(GetParam().Value)));
    } catch (const EPropertyConvertError& e) {
      return e.Message();
    }
    ADD_FAILURE() << "converted";
    return {};
  }
};

TEST_P(StoredValueMalformed, RaisesNamingTheValueAndTheProperty) {
  EXPECT_EQ(MessageOf(), String("The value \"") + GetParam().Value + "\" cannot be given to Width");
}

TEST_P(StoredValueMalformed, RaisesTheHostsText) {
  // TResourceTextScope swaps the text of sqvGridStoredValueError for the scope. The value fills
  // the first %s and the property name the second: "wide" gives "wide: Width? (Width)".
  TResourceTextScope texts{{&sqvGridStoredValueError, "%s: Width? (%s)"}};
  EXPECT_EQ(MessageOf(), String(GetParam().Value) + ": Width? (Width)");
}

INSTANTIATE_TEST_SUITE_P(GridConversion, StoredValueMalformed, ::testing::ValuesIn(kBadStoredValueCases),
                         TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Set text

struct TSetWriteCase {
  const char* Name;
  // Set is a bit mask and Size its width in bytes.
  Cardinal Set;
  Integer Size;
  const char* Text;
};

std::ostream& operator<<(std::ostream& os, const TSetWriteCase& c) { return os << c.Name; }

// 0b0101 holds bits 0 and 2, so fcoCaseInsensitive and fcoSoftNull. In the last case bit 8 lies in
// a second byte, outside a one-byte set, so only bit 3, fcoSoftCompare, is written.
const TSetWriteCase kSetWriteCases[] = {
    {"MembersInOrder", 0b0101, 1, "[fcoCaseInsensitive,fcoSoftNull]"},
    {"Empty", 0, 1, "[]"},
    {"All", 0b1111, 4, "[fcoCaseInsensitive,fcoShowOperatorDescription,fcoSoftNull,fcoSoftCompare]"},
    {"BytesBeyondTheSizeAreNotPartOfTheSet", 0x100 | 0b1000, 1, "[fcoSoftCompare]"},
};

class SetWrite : public ::testing::TestWithParam<TSetWriteCase> {};

TEST_P(SetWrite, GivesTheText) {
  EXPECT_EQ(SetToString(GetParam().Set, GetParam().Size, kOptionNames), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(GridConversion, SetWrite, ::testing::ValuesIn(kSetWriteCases),
                         TCaseNameFromDescription());

TEST(GridConversion, ASetMemberWithoutANameRaises) {
  // Bit 4 has no name among the four, and a size of 5 bytes is out of range; both raise.
  EXPECT_THROW(SetToString(0b10000, 1, kOptionNames), EPropertyConvertError);
  EXPECT_THROW(SetToString(1, 5, kOptionNames), EPropertyConvertError) << "a set is 1 to 4 bytes";
}

struct TSetReadCase {
  const char* Name;
  const char* Text;
  Cardinal Set;
};

std::ostream& operator<<(std::ostream& os, const TSetReadCase& c) { return os << c.Name; }

// Names are not trimmed: " fcoSoftCompare" counts as unknown and is skipped, leaving 0b0100. In
// "[fcoSoftNull]]" the inner text "fcoSoftNull]" is unknown, so the set is empty.
const TSetReadCase kSetReadCases[] = {
    {"UntrimmedNamesAreIgnored", "[fcosoftnull, fcoSoftCompare]", 0b0100},
    {"AnyCase", "[FCOCASEINSENSITIVE,fcoSoftCompare]", 0b1001},
    {"Empty", "[]", 0},
    {"EmptyPieces", "[,,]", 0},
    {"UnknownNames", "[fcoNothing,fcoSoftNull]", 0b0100},
    {"Repeated", "[fcoSoftNull,fcoSoftNull]", 0b0100},
    {"BracketInside", "[fcoSoftNull]]", 0},
};

class SetRead : public ::testing::TestWithParam<TSetReadCase> {};

TEST_P(SetRead, ReplacesTheWholeSet) {
  // The set starts as 0b0010, a member no case names, so a read that added bits instead of
  // replacing them would show it.
  Cardinal set = 0b0010;
  StringToSet(GetParam().Text, set, 1, kOptionNames);
  EXPECT_EQ(set, GetParam().Set);
}

INSTANTIATE_TEST_SUITE_P(GridConversion, SetRead, ::testing::ValuesIn(kSetReadCases),
                         TCaseNameFromDescription());

class SetMalformed : public ::testing::TestWithParam<const char*> {};

TEST_P(SetMalformed, RaisesAndKeepsTheSet) {
  // A failed read must leave the starting set unchanged.
  Cardinal set = 0b0010;
  try {
    StringToSet(GetParam(), set, 1, kOptionNames);
    FAIL() << "converted";
  } catch (const EPropertyConvertError& e) {
    EXPECT_NE(e.Message().find(String("\"") + GetParam() + "\""), String::npos) << e.Message();
  }
  EXPECT_EQ(set, 0b0010u);
}

// The text must start with "[" and end with "]", with nothing before or after.
INSTANTIATE_TEST_SUITE_P(GridConversion, SetMalformed,
                         ::testing::Values("fcoSoftNull", "", "[", "]", "[fcoSoftNull", "fcoSoftNull]", " []"));

TEST(GridConversion, IndexOfNameIgnoresCase) {
  // Gives the position in the list, or -1 when the name is not found; case is ignored but spaces
  // are not.
  EXPECT_EQ(IndexOfName("FCOSOFTNULL", kOptionNames), 2);
  EXPECT_EQ(IndexOfName(" fcoSoftNull", kOptionNames), -1);
  EXPECT_EQ(IndexOfName("", kOptionNames), -1);
}

// ---------------------------------------------------------------------------------------------
// The stored filter

class StoredFilter : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two items with ids 7 and 9, each given an integer value type.
    FController = MakeOwned<TTestGridDataController>(nullptr);
    for (Integer id : {7, 9}) {
      FItems.push_back(MakeOwned<TTestGridItem>(id));
      FController->AddItem(FItems.back().get());
      FController->ChangeValueTypeClass(FController->GetItemCount() - 1, TqvIntegerValueType::Class());
    }
    // FChanges counts each OnChanged of the filter.
    Filter()->OnChanged = [this](TObject*) { ++FChanges; };
  }
  void TearDown() override {
    // The controller is freed before the items it was given as plain pointers.
    FController.reset();
    FItems.clear();
  }
  TqvDataFilterCriteria* Filter() const { return FController->GetFilter(); }
  // One condition: the second item equals 42.
  void FillFilter() {
    // Resetting FChanges makes the tests count only what happens after the filter is filled.
    Filter()->AddItem(nullptr, FItems[1].get(), okEqual, Variant(42), "42");
    FChanges = 0;
  }

  std::vector<TOwned<TTestGridItem>> FItems;
  TOwned<TTestGridDataController> FController;
  Integer FChanges = 0;
};

TEST_F(StoredFilter, TheEmptyFilter) {
  EXPECT_EQ(GetStoredFilterValue(Filter()).AsString(), "Hex:FFFFFFFF0000000000");
}

TEST_F(StoredFilter, GoesThereAndBack) {
  FillFilter();
  const Variant stored = GetStoredFilterValue(Filter());
  const String text = Filter()->GetFilterText();
  Filter()->Clear();
  FChanges = 0;
  // Reading the stored value must rebuild the same filter text with a single change notice.
  SetStoredFilterValue(Filter(), stored);
  EXPECT_EQ(Filter()->GetFilterText(), text);
  EXPECT_EQ(FChanges, 1) << "the filter hears of the change once";
}

struct TBadFilterCase {
  const char* Name;
  const char* Value;
  bool HexError;  // else the stream does not read
};

std::ostream& operator<<(std::ostream& os, const TBadFilterCase& c) { return os << c.Name; }

// The prefix must be "Hex:" in exactly this case. ShortStream and NoStream pass the hex step, but
// the bytes do not make a filter stream that can be read, so EReadError is raised.
const TBadFilterCase kBadFilterCases[] = {
    {"WithoutThePrefix", "FFFFFFFF0000000000", true},
    {"AnotherPrefix", "Bin:FFFFFFFF0000000000", true},
    {"PrefixInAnotherCase", "HEX:FFFFFFFF0000000000", true},
    {"NotHex", "Hex:FFFFFFFF00000000Z0", true},
    {"Empty", "", true},
    {"ShortStream", "Hex:FFFFFFFF0001", false},
    {"NoStream", "Hex:", false},
};

class StoredFilterMalformed : public StoredFilter, public ::testing::WithParamInterface<TBadFilterCase> {};

// On any failure the filter text and the change count stay as they were.
TEST_P(StoredFilterMalformed, ChangesNothing) {
  FillFilter();
  const String text = Filter()->GetFilterText();
  if (GetParam().HexError) {
    try {
      SetStoredFilterValue(Filter(), Variant(String(GetParam().Value)));
      FAIL() << "read";
    } catch (const EqvHexStringConvertError& e) {
      EXPECT_NE(e.Message().find(String("\"") + GetParam().Value + "\""), String::npos) << e.Message();
    }
  } else {
    EXPECT_THROW(SetStoredFilterValue(Filter(), Variant(String(GetParam().Value))), EReadError);
  }
  EXPECT_EQ(Filter()->GetFilterText(), text);
  EXPECT_EQ(FChanges, 0);
}

INSTANTIATE_TEST_SUITE_P(GridConversion, StoredFilterMalformed, ::testing::ValuesIn(kBadFilterCases),
                         TCaseNameFromDescription());

TEST_F(StoredFilter, ALongValueIsNamedByItsStart) {
  // The message quotes only the start of a long value, 36 zeros then "...", and stays under 100
  // characters.
  const String value = "Hex:" + String(200, '0') + "Z";
  try {
    SetStoredFilterValue(Filter(), Variant(value));
    FAIL() << "read";
  } catch (const EqvHexStringConvertError& e) {
    EXPECT_NE(e.Message().find(String(36, '0') + "..."), String::npos) << e.Message();
    EXPECT_LT(e.Message().size(), 100u);
  }
}

}  // namespace
