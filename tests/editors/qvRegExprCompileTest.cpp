// Compiling regular expressions: the error of every pass with its position, the limits that
// keep hostile patterns harmless, and the compile lifecycle.
#include <memory>

#include "core/qvClasses.h"
#include "qvRegExprTestSupport.h"
#include "support/CaseNames.h"
#include "support/ResourceTexts.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Error table: pattern -> every error text, in the order found

struct TErrorCase {
  // Tests compiling patterns. Most tests go through CompileErrors, which returns the full text of
  // each error in the order found, or nothing on success. The tables cover the source, lexer,
  // parser and limit passes, each as a pattern with its list of errors. Positions read "LineN,
  // CharM", counted from 1. Other tests check the depth and bound limits at their edges, how error
  // texts are formatted and translated, that a raised exception can be kept after its expression
  // is gone, the state after a failed compile, and that matching before compilation raises.
  const char* Name;
  String Pattern;
  std::vector<String> Errors;
  friend void PrintTo(const TErrorCase& c, std::ostream* os) { *os << c.Name; }
};

class RegExprErrorTest : public ::testing::TestWithParam<TErrorCase> {};

TEST_P(RegExprErrorTest, ReportsEveryErrorWithItsPosition) {
  // The whole list is compared, so the number, order and wording of the errors all count.
  EXPECT_EQ(CompileErrors(GetParam().Pattern), GetParam().Errors) << GetParam().Pattern;
}

// Space, tab, CR, LF, form feed and NUL count as blanks, and the explicit length 7 keeps the NUL
// in the string. A vertical tab is not a blank, so it compiles without error.
INSTANTIATE_TEST_SUITE_P(
    Source, RegExprErrorTest,
    ::testing::Values(
        TErrorCase{"Empty", "", {"The source stream is empty"}},
        TErrorCase{"OnlyBlanks", String(" \t\r\n\f\0 ", 7), {"The source stream is empty"}},
        TErrorCase{"VerticalTabIsNoBlank", "\v", {}}),
    TCaseNameFromDescription());

INSTANTIATE_TEST_SUITE_P(
    Lexer, RegExprErrorTest,
    ::testing::Values(
        TErrorCase{"SpaceAfterBackslash", "\\ ", {"Line1, Char2: The space character is not allowed after '\\'"}},
        TErrorCase{"TabAfterBackslash", "ab\\\t", {"Line1, Char4: The space character is not allowed after '\\'"}},
        TErrorCase{"MissingParenthesis", "(a", {"Missing ')'"}},
        TErrorCase{"UnnecessaryParenthesis", "a)", {"Unnecessary ')'"}},
        TErrorCase{"OpenQuote", "'abc", {"Line1, Char5: Missing ' ' '"}},
        TErrorCase{"OpenClass", "[abc", {"Line1, Char5: Missing ']'"}},
        TErrorCase{"OpenRange", "[a-", {"Line1, Char4: Missing ']'"}},
        TErrorCase{"OpenParameters", "a{2", {"Line1, Char4: Missing '}'"}},
        TErrorCase{"HexAtEnd", "\\x", {"Line1, Char3: Hexadecimal number expected"}},
        TErrorCase{"HexOneDigit", "\\x4", {"Line1, Char4: Hexadecimal number expected"}},
        TErrorCase{"HexBadDigit", "\\x4g", {"Line1, Char4: Hexadecimal number expected but 'g' found"}},
        TErrorCase{"LetterInParameters", "a{x}", {"Line1, Char3: Illegal 'x'"}},
        TErrorCase{"QuoteInParameters", "a{'}", {"Line1, Char3: Illegal ' ' '"}},
        TErrorCase{"EveryLexerErrorCollected", "a{x}b{y}", {"Line1, Char3: Illegal 'x'", "Line1, Char7: Illegal 'y'"}},
        TErrorCase{"LexerErrorsStopTheParser", "*{x}", {"Line1, Char3: Illegal 'x'"}},
        TErrorCase{"SecondLineAfterCrLf", "a\r\n{x}", {"Line2, Char2: Illegal 'x'"}},
        TErrorCase{"LoneLfRestartsTheCountOnly", "ab\n{x}", {"Line1, Char2: Illegal 'x'"}}),
    TCaseNameFromDescription());

// A subrange needs its start strictly below its end, so [a-a] fails like [z-a]. The parser keeps
// going after an error: ")(*a|b{}" reports all three errors. "{2}" with no item yields three
// errors, one each at its first three characters.
INSTANTIATE_TEST_SUITE_P(
    Parser, RegExprErrorTest,
    ::testing::Values(
        TErrorCase{"TrailingBar", "a|", {"The alternative should not be empty"}},
        TErrorCase{"LeadingBar", "|a", {"Line1, Char1: The alternative should not be empty"}},
        TErrorCase{"EmptyBlock", "()", {"Line1, Char2: The block should not be empty"}},
        TErrorCase{"EmptyAlternativeInBlock", "(a|)", {"Line1, Char4: The block should not be empty"}},
        TErrorCase{"ClosingFirst", ")(a", {"Line1, Char1: Illegal ')'"}},
        TErrorCase{"EmptyClass", "[]", {"Line1, Char2: Can't create empty enumeration"}},
        TErrorCase{"EmptyNegatedClass", "[^]", {"Line1, Char3: Can't create empty enumeration"}},
        TErrorCase{"EqualRangeEnds", "[a-a]", {"Line1, Char4: The starting character of the subrange must be less than the finishing one"}},
        TErrorCase{"ReversedRange", "[z-a]", {"Line1, Char4: The starting character of the subrange must be less than the finishing one"}},
        TErrorCase{"ChainedRange", "[a-c-e]", {"Line1, Char5: Illegal '-'"}},
        TErrorCase{"RangeEndingOnTheClosingBracket", "[a-'']", {"Line1, Char6: The starting character of the subrange must be less than the finishing one"}},
        TErrorCase{"LeadingStar", "*a", {"Line1, Char1: Illegal quantifier '*'"}},
        TErrorCase{"LeadingPlus", "+a", {"Line1, Char1: Illegal quantifier '+'"}},
        TErrorCase{"LeadingQuestion", "?a", {"Line1, Char1: Illegal quantifier '?'"}},
        TErrorCase{"StarOverOptional", "a?*", {"Line1, Char3: The '*' quantifier cannot be applied here"}},
        TErrorCase{"PlusOverEmptyGroup", "(a?)+", {"Line1, Char5: The '+' quantifier cannot be applied here"}},
        TErrorCase{"StarOverStar", "a**", {"Line1, Char3: The '*' quantifier cannot be applied here"}},
        TErrorCase{"ParametersWithoutItem", "{2}", {"Line1, Char1: Incorrect parameter quantifier",
                                                    "Line1, Char2: Illegal integer value", "Line1, Char3: Illegal '}'"}},
        TErrorCase{"BoundsReversed", "a{2,1}", {"Line1, Char5: Incorrect parameter quantifier"}},
        TErrorCase{"LowerBoundMissing", "a{,3}", {"Line1, Char3: Incorrect parameter quantifier"}},
        TErrorCase{"NoBounds", "a{}", {"Line1, Char3: Incorrect parameter quantifier"}},
        TErrorCase{"TwoCommas", "a{1,,2}", {"Line1, Char5: Incorrect parameter quantifier"}},
        TErrorCase{"ExtraBound", "a{1,2,3}", {"Line1, Char6: Incorrect parameter quantifier"}},
        TErrorCase{"ParametersOverOptional", "a?{2}", {"Line1, Char3: The parameter quantifier cannot be applied here"}},
        TErrorCase{"BoundsOverStar", "a*{0,2}", {"Line1, Char3: The parameter quantifier cannot be applied here"}},
        TErrorCase{"ReferenceBeyondBlocks", "(a)\\2", {"Line1, Char4: Too big reference number"}},
        TErrorCase{"EveryParserErrorCollected", ")(*a|b{}", {"Line1, Char1: Illegal ')'", "Line1, Char3: Illegal quantifier '*'",
                                                            "Line1, Char8: Incorrect parameter quantifier"}}),
    TCaseNameFromDescription());

// Mended faults: no pattern builds an endless expansion, an unbounded tree or a deep stack.
INSTANTIATE_TEST_SUITE_P(
    Limits, RegExprErrorTest,
    ::testing::Values(
        TErrorCase{"OpenBoundOverEmptyGroup", "(a?){2,}", {"Line1, Char5: The parameter quantifier cannot be applied here"}},
        TErrorCase{"OpenBoundOverEmptyAlternative", "(a|b*){1,}", {"Line1, Char7: The parameter quantifier cannot be applied here"}},
        TErrorCase{"BoundOverEmptyCount", "a{0}{2,}", {"Line1, Char5: The parameter quantifier cannot be applied here"}},
        TErrorCase{"BoundAboveCap", "a{1001}", {"Line1, Char3: Incorrect parameter quantifier"}},
        TErrorCase{"UpperBoundAboveCap", "a{2,5000}", {"Line1, Char5: Incorrect parameter quantifier"}},
        TErrorCase{"BoundBeyondInteger", "a{99999999999}", {"Line1, Char3: Illegal integer value"}},
        TErrorCase{"UpperBoundBeyondInteger", "a{1,2147483648}", {"Line1, Char5: Illegal integer value"}},
        TErrorCase{"NestedBoundsBeyondBudget", "(a{1000}){1000}", {"Line1, Char10: Incorrect parameter quantifier"}},
        TErrorCase{"DoublingReferences", "(ab\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1)",
                   {"Line1, Char26: Too big reference number", "Line1, Char28: Too big reference number",
                    "Line1, Char30: Too big reference number"}},
        TErrorCase{"DeepParentheses", String(150, '(') + "a" + String(150, ')'), {"Line1, Char101: Illegal '('"}}),
    TCaseNameFromDescription());

TEST(RegExprLimits, EndlessQuantifierWrappingStopsAtTheGroupDepth) {
  // Counting the 'a' at Char1, the position MaxGroupDepth+3 falls on the next-to-last '+'. That
  // plus is the first one refused, and one more error follows it. MaxGroupDepth+1 pluses still
  // compile.
  String pattern = "a" + String(TqvRegExpr::MaxGroupDepth + 3, '+');
  std::vector<String> errors = CompileErrors(pattern);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "Line1, Char" + IntToStr(TqvRegExpr::MaxGroupDepth + 3) +
                           ": The '+' quantifier cannot be applied here");
  EXPECT_TRUE(CompileErrors("a" + String(TqvRegExpr::MaxGroupDepth + 1, '+')).empty());
}

TEST(RegExprLimits, LargestBoundsStillCompile) {
  // A bound of 1000 is the largest accepted, as "a{1001}" in the limits table shows. Nesting
  // exactly MaxParenthesesDepth groups also compiles.
  EXPECT_TRUE(CompileErrors("a{1000}").empty());
  EXPECT_TRUE(CompileErrors("a{0,1000}").empty());
  EXPECT_TRUE(CompileErrors("(ab){1000,}").empty());
  EXPECT_TRUE(CompileErrors(String(TqvRegExpr::MaxParenthesesDepth, '(') + "a" +
                            String(TqvRegExpr::MaxParenthesesDepth, ')')).empty());
}

// A group that a {n,m} quantifier replaced stays referable: \1 repeats (a) itself.
TEST(RegExprLimits, ReferenceToAGroupReplacedByItsBoundsStaysValid) {
  TqvRegExpr expr;
  CompilePattern(expr, "(a){2}\\1");
  char c = 'a';
  // "(a){2}\1" takes exactly three "a". It is complete after the third and refuses a fourth.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(expr.ConsumeChar(c)) << i;
  EXPECT_TRUE(expr.IsComplete());
  EXPECT_FALSE(expr.ConsumeChar(c));
}

// ---------------------------------------------------------------------------------------------
// Texts and the lifecycle

TEST(RegExprCompile, MissingSourceIsReported) {
  TqvRegExpr expr;
  try {
    // Compiling without a source raises a compile error. Its text is in the error list, and
    // Message is empty.
    expr.Compile(nullptr);
    FAIL() << "compiled without a source";
  } catch (const EqvRegExprError& e) {
    ASSERT_EQ(e.GetErrors().GetCount(), 1);
    EXPECT_EQ(e.GetErrors().GetItem(0).GetFullText(), "The source stream is not assigned");
    EXPECT_EQ(e.Message(), "");
  }
  EXPECT_FALSE(expr.IsCompiled());
}

TEST(RegExprCompile, ErrorTextsOmitMissingPositionParts) {
  // A zero character drops the ", CharM" part, and a zero line drops the whole position prefix.
  EXPECT_EQ(TqvRegExprError(1, 5, "Illegal '}'").GetFullText(), "Line1, Char5: Illegal '}'");
  EXPECT_EQ(TqvRegExprError(3, 0, "x").GetFullText(), "Line3: x");
  EXPECT_EQ(TqvRegExprError(0, 7, "x").GetFullText(), "x");
}

TEST(RegExprCompile, TextsComeThroughTheResourceStringGetter) {
  // The scope replaces the "Line" word and the illegal-symbol format with other texts, while
  // "Char" stays as it is.
  TResourceTextScope texts{{&sqvRegExprLine, "Zeile"}, {&sqvRegExprIllegalSymbol, "Unerlaubt '%s'"}};
  EXPECT_EQ(CompileErrors("a{x}"), std::vector<String>{"Zeile1, Char3: Unerlaubt 'x'"});
}

// The raised exception carries its own errors: they outlive the expression that raised them.
TEST(RegExprCompile, ErrorsOutliveTheExpression) {
  std::unique_ptr<EqvRegExprError> raised;
  {
    auto expr = MakeOwned<TqvRegExpr>();
    try {
      CompilePattern(*expr, "a{x}");
    } catch (const EqvRegExprError& e) {
      // The exception is copied out of the handler, and the expression is destroyed when the block
      // ends. The copy still holds exactly one error, and asking for a second raises EListError.
      raised = std::make_unique<EqvRegExprError>(e);
    }
  }
  ASSERT_TRUE(raised);
  EXPECT_EQ(raised->GetErrors().GetItem(0).GetFullText(), "Line1, Char3: Illegal 'x'");
  EXPECT_THROW(raised->GetErrors().GetItem(1), EListError);
}

TEST(RegExprCompile, FailedCompilationLeavesNothingUsable) {
  TqvRegExpr expr;
  CompilePattern(expr, "ab");
  ASSERT_TRUE(expr.IsCompiled());
  ASSERT_NE(expr.GetSource(), nullptr);
  // After a successful compile, the source stream holds the pattern's bytes.
  EXPECT_EQ(String(static_cast<const char*>(expr.GetSource()->Memory()), 2), "ab");
  // A failed compile clears both the compiled flag and the source. The same object then compiles a
  // new pattern normally.
  EXPECT_THROW(CompilePattern(expr, "a)"), EqvRegExprError);
  EXPECT_FALSE(expr.IsCompiled());
  EXPECT_EQ(expr.GetSource(), nullptr);
  CompilePattern(expr, "c");
  char c = 'c';
  EXPECT_TRUE(expr.ConsumeChar(c));
  EXPECT_TRUE(expr.IsComplete());
}

TEST(RegExprCompile, MatchingBeforeCompilationRaises) {
  TqvRegExpr expr;
  char c = 'a';
  const String message = "Regular expression is not compiled";
  // Each operation must raise the not-compiled message. No exception, or a compile error in its
  // place, counts as a failure.
  auto expectRaises = [&](const std::function<void()>& operation) {
    try {
      operation();
      ADD_FAILURE() << "no exception";
    } catch (const EqvRegExprError&) {
      ADD_FAILURE() << "a compile error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), message);
    }
  };
  expectRaises([&] { expr.IsComplete(); });
  expectRaises([&] { expr.AtStart(); });
  expectRaises([&] { expr.ConsumeChar(c); });
  expectRaises([&] { expr.StepBack(); });
  expectRaises([&] { expr.Restart(); });
  expectRaises([&] { expr.FilterText("a"); });
  EXPECT_FALSE(expr.IsCompiled());
  expr.SetUpdateOn(true);  // allowed: it only takes effect once compiled
  EXPECT_TRUE(expr.GetUpdateOn());
}

}  // namespace
