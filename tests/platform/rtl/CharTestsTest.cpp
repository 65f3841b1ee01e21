/*
 * Checks six one-byte character classifiers against a table of expected answers: digits, ASCII
 * letters, identifier start and continuation, letters of the code page, and space or tab. Each row
 * names a byte and what every classifier should say of it, and the parameterized test puts each
 * row through all six. Bytes just outside each range, such as '/' and ':' beside the digits, pin
 * where the ranges end.
 */
#include <gtest/gtest.h>

#include "platform/rtl/SysUtils.h"
#include "support/CaseNames.h"

namespace {

// One row of the table: a byte and the answer each classifier should give for it.
struct TCharCase {
  const char* Name;
  char Ch;
  // The order of these flags is the order of the column headings above the instantiation: digit,
  // ascii, start, ident, ansi, blank.
  bool Digit, AsciiLetter, IdentStart, Ident, AnsiLetter, SpaceOrTab;
};

class CharTestsTest : public ::testing::TestWithParam<TCharCase> {};

TEST_P(CharTestsTest, ClassifiesOneByteOfTheCodePage) {
  const TCharCase& c = GetParam();
  EXPECT_EQ(IsDigitChar(c.Ch), c.Digit);
  EXPECT_EQ(IsAsciiLetter(c.Ch), c.AsciiLetter);
  // The table tells these two apart by digits, which may continue an identifier but not start one,
  // and by '_', which does both though it is no letter.
  EXPECT_EQ(IsIdentStartChar(c.Ch), c.IdentStart);
  EXPECT_EQ(IsIdentChar(c.Ch), c.Ident);
  // Bytes above 0x7F such as 0xE9 and 0xDF count here, though not as ASCII letters; 0xD7 and 0xA0
  // do not.
  EXPECT_EQ(IsAnsiLetter(c.Ch), c.AnsiLetter);
  // In the table only ' ' and '\t' are blank; '\n' and '\0' are not.
  EXPECT_EQ(IsSpaceOrTab(c.Ch), c.SpaceOrTab);
}

//                                      digit  ascii  start  ident  ansi   blank
INSTANTIATE_TEST_SUITE_P(
    Chars, CharTestsTest,
    ::testing::Values(TCharCase{"Zero", '0', true, false, false, true, false, false},
                      TCharCase{"Nine", '9', true, false, false, true, false, false},
                      TCharCase{"BeforeZero", '/', false, false, false, false, false, false},
                      TCharCase{"AfterNine", ':', false, false, false, false, false, false},
                      TCharCase{"LowerA", 'a', false, true, true, true, true, false},
                      TCharCase{"LowerZ", 'z', false, true, true, true, true, false},
                      TCharCase{"UpperA", 'A', false, true, true, true, true, false},
                      TCharCase{"UpperZ", 'Z', false, true, true, true, true, false},
                      TCharCase{"BeforeUpperA", '@', false, false, false, false, false, false},
                      TCharCase{"AfterUpperZ", '[', false, false, false, false, false, false},
                      TCharCase{"BeforeLowerA", '`', false, false, false, false, false, false},
                      TCharCase{"AfterLowerZ", '{', false, false, false, false, false, false},
                      TCharCase{"Underscore", '_', false, false, true, true, false, false},
                      TCharCase{"Space", ' ', false, false, false, false, false, true},
                      TCharCase{"Tab", '\t', false, false, false, false, false, true},
                      TCharCase{"LineFeed", '\n', false, false, false, false, false, false},
                      TCharCase{"Nul", '\0', false, false, false, false, false, false},
                      TCharCase{"AcuteE", '\xE9', false, false, false, false, true, false},
                      TCharCase{"UpperScaron", '\x8A', false, false, false, false, true, false},
                      TCharCase{"SharpS", '\xDF', false, false, false, false, true, false},
                      TCharCase{"FeminineOrdinal", '\xAA', false, false, false, false, true, false},
                      TCharCase{"MasculineOrdinal", '\xBA', false, false, false, false, true, false},
                      TCharCase{"Multiply", '\xD7', false, false, false, false, false, false},
                      TCharCase{"NonBreakingSpace", '\xA0', false, false, false, false, false, false}),
    TCaseNameFromDescription());

}  // namespace
