// Stepping a compiled regular expression: which characters are taken, when the text is
// complete, how characters are re-cased, and the forced literals of the update mode.
#include <chrono>
#include <set>

#include "editors/qvRegExprAutomat.h"
#include "qvRegExprTestSupport.h"
#include "support/CaseNames.h"

namespace {

// Tests the automaton that a compiled pattern steps through. Most tests use TRecordingRegExpr,
// which types a string one character at a time, returns how many were taken, and keeps the
// accepted text in Text and the forced-literal counts in Added and Deleted. The tables pair a
// pattern and an input with the expected count and completeness. Other tests compare a quantified
// pattern with its written-out form over every short text, and cover re-casing, locale separators,
// stepping back, filtering, the size of state sets and forced literals. Blanks in HexMask are only
// layout, as the "a b" element case shows.
const char* const HexMask = "(\\d | [A-F] | [a-f])+";

// ---------------------------------------------------------------------------------------------
// Pattern x input -> characters accepted, complete

struct TStepCase {
  String Pattern;
  String Input;
  size_t Accepted;  // characters taken before the first refusal
  bool Complete;    // after the accepted ones
  // GoogleTest calls this to label each parameter in test names and failure output.
  friend void PrintTo(const TStepCase& c, std::ostream* os) {
    *os << "<" << c.Pattern << "> x \"" << c.Input << "\"";
  }
};

class RegExprStepTest : public ::testing::TestWithParam<TStepCase> {};

// Type stops at the first refused character. Completeness is judged on the state that remains, so
// "1Fg" under HexMask gives 2 and complete.
TEST_P(RegExprStepTest, TakesThePrefixThePatternAllows) {
  const TStepCase& c = GetParam();
  TRecordingRegExpr re(c.Pattern);
  EXPECT_EQ(re.Type(c.Input), c.Accepted);
  EXPECT_EQ(re.Expr.IsComplete(), c.Complete);
}

// "12 4" stops at the space after two digits, because HexMask has no literal blank. The state
// after "12" is still complete.
INSTANTIATE_TEST_SUITE_P(
    HexMask, RegExprStepTest,
    ::testing::Values(TStepCase{HexMask, "", 0, false}, TStepCase{HexMask, "0", 1, true},
                      TStepCase{HexMask, "1F", 2, true}, TStepCase{HexMask, "ab", 2, true},
                      TStepCase{HexMask, "g", 0, false}, TStepCase{HexMask, "1Fg", 2, true},
                      TStepCase{HexMask, "0123456789abcdefABCDEF", 22, true},
                      TStepCase{HexMask, "12 4", 2, true}));

// Some worked rows: "a{2,4}" takes only four of "aaaaa", and "a{3}" stops at three of "aaaa" and
// stays complete. "a{0}b" refuses a leading "a". "(a|b*){1,3}" takes "aba" of "abab", because the
// third pass is used up. "(a?){2}" is expected to be incomplete on empty input, while "a+?" is
// complete.
INSTANTIATE_TEST_SUITE_P(
    Quantifiers, RegExprStepTest,
    ::testing::Values(
        TStepCase{"a*", "", 0, true}, TStepCase{"a*", "aaa", 3, true}, TStepCase{"a?b?", "", 0, true},
        TStepCase{"a?b?", "ab", 2, true}, TStepCase{"a?b?", "ba", 1, true}, TStepCase{"a+", "", 0, false},
        TStepCase{"a(b?)", "a", 1, false}, TStepCase{"a(b?)", "ab", 2, true}, TStepCase{"a(b)?", "a", 1, true},
        TStepCase{"ab?", "a", 1, true}, TStepCase{"a*?", "aa", 2, true}, TStepCase{"a+?", "", 0, true},
        TStepCase{"a+*", "aaa", 3, true}, TStepCase{"(ab)+", "abab", 4, true}, TStepCase{"(ab)+", "aba", 3, false},
        TStepCase{"a{2,4}", "a", 1, false}, TStepCase{"a{2,4}", "aa", 2, true}, TStepCase{"a{2,4}", "aaaaa", 4, true},
        TStepCase{"a{2,}", "aaaaaaa", 7, true}, TStepCase{"a{3}", "aa", 2, false}, TStepCase{"a{3}", "aaaa", 3, true},
        TStepCase{"a{0,1}b", "b", 1, true}, TStepCase{"a{0}b", "b", 1, true}, TStepCase{"a{0}b", "ab", 0, false},
        TStepCase{"a+{2}", "aaaa", 4, true}, TStepCase{"a+{2}", "a", 1, false},
        TStepCase{"a|ab", "a", 1, true}, TStepCase{"a|ab", "ab", 2, true}, TStepCase{"(a|b)+c", "abbac", 5, true},
        TStepCase{"(a?){2}", "", 0, false}, TStepCase{"(a?){2}", "aaa", 2, true}, TStepCase{"(a?){0,3}", "aaaa", 3, true},
        TStepCase{"(a|b*){1,3}", "abbba", 5, true}, TStepCase{"(a|b*){1,3}", "abab", 3, true}));

// Blanks in a pattern are skipped, so "a b" takes only "a" and then waits for "b". Quotes and \x20
// give a real space, and a doubled quote inside quotes is one quote. ] } - ^ $ and , are plain
// characters outside a class. \s takes NUL and tab but not a vertical tab. "((a)b)\2" takes "aba"
// and refuses a fourth character.
INSTANTIATE_TEST_SUITE_P(
    Elements, RegExprStepTest,
    ::testing::Values(
        TStepCase{"'a b'", "a b", 3, true}, TStepCase{"a\\x20b", "a b", 3, true}, TStepCase{"a b", "a b", 1, false},
        TStepCase{"a]b", "a]b", 3, true}, TStepCase{"a}", "a}", 2, true}, TStepCase{"a-b", "a-b", 3, true},
        TStepCase{"^a$", "^a$", 3, true}, TStepCase{"a,b", "a,b", 3, true}, TStepCase{"'it''s'", "it's", 4, true},
        TStepCase{"[a-]", "-", 1, true}, TStepCase{"[-a]", "a", 1, true}, TStepCase{"[a^]", "^", 1, true},
        TStepCase{"[0-'']", "]", 1, true}, TStepCase{"[0-'']", "a", 0, false}, TStepCase{"[0-']']+", "5A]a", 3, true},
        TStepCase{"[^abc]", "d", 1, true}, TStepCase{"[^abc]", "b", 0, false}, TStepCase{"[\\x30-\\x39]+", "09x", 2, true},
        TStepCase{"[\\d_]+", "1_2", 3, true}, TStepCase{"[ a - c ]+", "abc", 3, true}, TStepCase{".", "\xE9", 1, true},
        TStepCase{"\\d", "7", 1, true}, TStepCase{"\\D", "7", 0, false}, TStepCase{"\\w+", "a_Z9", 4, true},
        TStepCase{"\\W", "-", 1, true}, TStepCase{"\\s", "\v", 0, false}, TStepCase{"\\s\\s", String(1, '\0') + "\t", 2, true},
        TStepCase{"\\S", " ", 0, false}, TStepCase{"\\t\\n", "\t\n", 2, true}, TStepCase{"\\.\\(", ".(", 2, true},
        TStepCase{"a\\", "a", 1, true}, TStepCase{"\\0", "0", 1, true}, TStepCase{"((a)b)\\2", "aba", 3, true},
        TStepCase{"((a)b)\\2", "abab", 3, true}, TStepCase{"(a)+\\1", "aa", 2, true}));

// ---------------------------------------------------------------------------------------------
// Equivalent patterns: the same answers for every short text

struct TEquivalentCase {
  // Pattern and Same must give equal answers. Alphabet lists the characters the texts are built
  // from, and each table row adds one character that neither pattern accepts, so refusals are
  // compared too.
  const char* Pattern;
  const char* Same;
  const char* Alphabet;
};

// For every text over the alphabet up to four characters: the characters taken and whether
// the text is then complete.
std::vector<std::pair<size_t, bool>> Answers(const String& APattern, const String& AAlphabet) {
  std::vector<std::pair<size_t, bool>> answers;
  std::vector<String> texts{""};
  // Each round extends only the texts one character shorter than the target length, and only those
  // present before the round began, because i starts from the size at that moment. With alphabet
  // "ab" this yields 1+2+4+8+16 = 31 texts. The order within a length is reversed, but both
  // patterns get the same order.
  for (size_t length = 1; length <= 4; ++length)
    for (size_t i = texts.size(); i-- > 0;)
      if (texts[i].size() == length - 1)
        for (char c : AAlphabet) texts.push_back(texts[i] + c);
  for (const String& text : texts) {
    // A fresh expression for each text keeps one text's state out of the next one's answer.
    TRecordingRegExpr re(APattern);
    size_t taken = re.Type(text);
    answers.emplace_back(taken, re.Expr.IsComplete());
  }
  return answers;
}

class RegExprEquivalenceTest : public ::testing::TestWithParam<TEquivalentCase> {};

// The vectors are compared element by element. Any difference in the count taken or in
// completeness for any text fails the test.
TEST_P(RegExprEquivalenceTest, BehavesLikeItsExpansion) {
  EXPECT_EQ(Answers(GetParam().Pattern, GetParam().Alphabet), Answers(GetParam().Same, GetParam().Alphabet))
      << GetParam().Pattern << " vs " << GetParam().Same;
}

// The first row checks that the blanks in HexMask change nothing. The last row expects a reference
// inside its own group to behave like the group's text written twice.
INSTANTIATE_TEST_SUITE_P(
    Expansions, RegExprEquivalenceTest,
    ::testing::Values(TEquivalentCase{"(\\d | [A-F] | [a-f])+", "(\\d|[A-F]|[a-f])+", "0aFg"},
                      TEquivalentCase{"a{2,4}", "aa(a(a)?)?", "ab"}, TEquivalentCase{"a{2,}", "aaa*", "ab"},
                      TEquivalentCase{"a{3}", "aaa", "ab"}, TEquivalentCase{"(a?){2}", "((a?)(a?))", "ab"},
                      TEquivalentCase{"(a?){0,2}", "(((a?)(a?)?)?)", "ab"}, TEquivalentCase{"(ab){1,2}", "ab(ab)?", "ab"},
                      TEquivalentCase{"((a)b)\\2", "((a)b)(a)", "ab"}, TEquivalentCase{"a+?", "(a+)?", "ab"},
                      TEquivalentCase{"[a-c]", "a|b|c", "abcd"}, TEquivalentCase{"(a\\1)", "(aa)", "ab"}));

// ---------------------------------------------------------------------------------------------
// Case

TEST(RegExprCase, CaseInsensitiveSymbolsGiveThePatternsCase) {
  // The third argument turns on case-insensitive matching, and the second leaves update-on off.
  // Each typed capital is accepted and rewritten to the pattern's lower case in Text.
  TRecordingRegExpr re("abc", false, true);
  EXPECT_EQ(re.Type("ABC"), 3u);
  EXPECT_EQ(re.Text, "abc");
}

// Case-insensitive pattern x typed text -> the text as the pattern re-cased it. Every path to
// every successor is tested in turn, the character passing from test to test; the last
// accepting symbol test decides its case.
struct TCaseCase {
  const char* Name;
  String Pattern;
  String Typed;
  String Text;
  friend void PrintTo(const TCaseCase& c, std::ostream* os) { *os << c.Name; }
};

class RegExprCaseTest : public ::testing::TestWithParam<TCaseCase> {};

// The count taken is ignored. Only the text as re-cased is compared.
TEST_P(RegExprCaseTest, GivesTheCaseOfTheLastAcceptingTest) {
  TRecordingRegExpr re(GetParam().Pattern, false, true);
  re.Type(GetParam().Typed);
  EXPECT_EQ(re.Text, GetParam().Text) << GetParam().Pattern;
}

// Traces: in "(a|A)x" both alternatives take "a", and the later one, A, sets the case. In "A*a+"
// the loop is tested before a+, so a+ has the last word and "AA" becomes "aa". In "(a|[A-Z]x)" the
// "A" becomes "a", which then fails [A-Z], so "x" is refused. In "([A-Z]x|a)" the later symbol a
// re-cases what the range took, and "x" still follows through the range path.
INSTANTIATE_TEST_SUITE_P(
    Paths, RegExprCaseTest,
    ::testing::Values(
        TCaseCase{"LastAlternative", "(a|A)x", "a", "A"},
        TCaseCase{"ClassStopsAtItsFirstAcceptingTest", "[aA]x", "a", "a"},
        TCaseCase{"LoopTestedBeforeTheNextItem", "A*a+", "AA", "aa"},
        TCaseCase{"EveryPathThroughOptionalGroups", "((A)?)?a", "A", "a"},
        TCaseCase{"ReCasedCharacterMeetsLaterRanges", "(a|[A-Z]x)", "Ax", "a"},
        TCaseCase{"LaterSymbolReCasesWhatARangeTook", "([A-Z]x|a)", "Ax", "ax"}),
    TCaseNameFromDescription());

TEST(RegExprCase, CaseSensitiveMatchingIsExact) {
  TRecordingRegExpr re("abc");
  // Matching is case-sensitive without the third argument, so the capital B stops it after one
  // character.
  EXPECT_EQ(re.Type("aBc"), 1u);
}

TEST(RegExprCase, RangesAndRefusalsKeepTheCharacter) {
  TRecordingRegExpr range("[a-z]", false, true);
  EXPECT_EQ(range.Type("A"), 0u) << "ranges are never folded";
  TRecordingRegExpr inverted("[^a]", false, true);
  char c = 'A';
  // ConsumeChar takes the character by reference and may rewrite it. A refusal leaves it as typed,
  // and the inverted class does not fold 'A' to match 'a'.
  EXPECT_FALSE(inverted.Expr.ConsumeChar(c));
  EXPECT_EQ(c, 'A');
  c = 'b';
  EXPECT_TRUE(inverted.Expr.ConsumeChar(c));
}

TEST(RegExprCase, CaseInsensitiveLettersBeyondAscii) {
  // Folding also covers this single-byte letter outside ASCII, which the source's own comments
  // give as é and É.
  TRecordingRegExpr re("\xE9", false, true);  // é
  EXPECT_EQ(re.Type("\xC9"), 1u);              // É
  EXPECT_EQ(re.Text, "\xE9");
}

// ---------------------------------------------------------------------------------------------
// Separators follow the locale at the time of the test

TEST(RegExprSeparators, FollowTheLocaleWhenTested) {
  // Under the settings in effect here, the '/' and ':' in the pattern match the typed '/' and ':'.
  TRecordingRegExpr re("\\d\\d/\\d\\d:\\d");
  EXPECT_EQ(re.Type("12/34:5"), 7u);
  TFormatSettings german = TFormatSettings::German();
  german.TimeSeparator = '.';
  // The scope swaps in German settings with '.' as the time separator, and the test expects '.' in
  // the date position as well.
  TFormatSettingsScope scope(german);
  TRecordingRegExpr local("\\d\\d/\\d\\d:\\d");
  // "/" is refused here, and Type does not restart, so the next call goes on from after "12".
  // ".34.5" then supplies both separators and completes the text.
  EXPECT_EQ(local.Type("12/"), 2u);
  EXPECT_EQ(local.Type(".34.5"), 5u);
  EXPECT_TRUE(local.Expr.IsComplete());
}

// ---------------------------------------------------------------------------------------------
// Stepping back, restarting and filtering

TEST(RegExprStepping, StepBackReturnsToEachEarlierState) {
  // Trace: after "ab" the text is complete. One step back returns to just after "a", where "c" is
  // taken through the other alternative. Two more steps reach the start, and StepBack there
  // returns false and changes nothing.
  TRecordingRegExpr re("ab|ac");
  EXPECT_TRUE(re.Expr.AtStart());
  re.Type("ab");
  EXPECT_TRUE(re.Expr.IsComplete());
  EXPECT_TRUE(re.Expr.StepBack());
  EXPECT_FALSE(re.Expr.IsComplete());
  EXPECT_EQ(re.Type("c"), 1u);
  EXPECT_TRUE(re.Expr.StepBack());
  EXPECT_TRUE(re.Expr.StepBack());
  EXPECT_TRUE(re.Expr.AtStart());
  EXPECT_FALSE(re.Expr.StepBack());
  EXPECT_TRUE(re.Expr.AtStart());
}

TEST(RegExprStepping, RestartForgetsTheText) {
  TRecordingRegExpr re("a+b");
  re.Type("aaa");
  // After "aaa" a "b" would be taken. Once restarted, a+ needs an "a" first, so "b" is refused.
  re.Expr.Restart();
  EXPECT_TRUE(re.Expr.AtStart());
  EXPECT_FALSE(re.Expr.StepBack());
  char c = 'b';
  EXPECT_FALSE(re.Expr.ConsumeChar(c));
}

TEST(RegExprStepping, FilterTextKeepsAcceptedCharactersAsTyped) {
  TRecordingRegExpr hex(HexMask, false, true);
  // Refused characters are dropped. Accepted ones keep the case they were typed in, unlike Text,
  // which re-cases them.
  EXPECT_EQ(hex.Expr.FilterText("1g2xF"), "12F");
  TRecordingRegExpr word("abc", false, true);
  // "A" is taken, "x" is dropped, and "B" and "C" complete "abc". The next call therefore starts
  // from the end of the pattern, and its "a" is refused.
  EXPECT_EQ(word.Expr.FilterText("AxBC"), "ABC");
  EXPECT_TRUE(word.Expr.IsComplete());
  EXPECT_EQ(word.Expr.FilterText("a"), "") << "filtering goes on from where the automaton stands";
}

// Sets hold every state once: without that, 30 optional items grow the set combinatorially.
TEST(RegExprStepping, StateSetsHoldEachStateOnce) {
  TqvRegExpr owner;
  TqvRegExprErrors errors;
  TqvLexems lexems;
  LexRegExpr("a?a?a?b", lexems, errors);
  // The automaton is built straight from the lexer and parser output, so its state sets can be
  // inspected. owner stands in for the expression that holds it.
  TqvRegExprAutomat automat(ParseRegExpr(lexems, errors), &owner);
  ASSERT_EQ(errors.GetCount(), 0);
  char c = 'a';
  ASSERT_TRUE(automat.ConsumeChar(c, false));
  ASSERT_TRUE(automat.ConsumeChar(c, false));
  EXPECT_EQ(automat.GetCurrent().GetCount(), 2) << "the second and third a, each once";
  const auto& states = automat.GetCurrent().GetItems();
  // Turning the states into a set removes duplicates. Equal sizes show that no state appears
  // twice.
  EXPECT_EQ(std::set<TqvRegExprState*>(states.begin(), states.end()).size(), states.size());
}

// A run of optional items is linked through junctions: links grow with the items, not with
// their square.
TEST(RegExprStepping, OptionalRunsCostLinearLinks) {
  String pattern;
  // This builds 2000 optional items followed by "b".
  for (int i = 0; i < 2000; ++i) pattern += "a?";
  TqvRegExpr owner;
  TqvRegExprErrors errors;
  TqvLexems lexems;
  LexRegExpr(pattern + "b", lexems, errors);
  TqvRegExprAutomat automat(ParseRegExpr(lexems, errors), &owner);
  size_t links = 0;
  // Links are summed over all states. With junctions their number stays under four per state,
  // instead of growing with the square of the item count.
  for (Integer i = 0; i < automat.GetStateCount(); ++i) links += automat.GetState(i)->GetSuccessors().size();
  EXPECT_LT(links, 4u * static_cast<size_t>(automat.GetStateCount()));
  char c = 'b';
  // Since every a? is optional, "b" is taken from the start and completes the text.
  EXPECT_TRUE(automat.ConsumeChar(c, false));
  EXPECT_TRUE(automat.IsComplete());
}

TEST(RegExprStepping, ManyOptionalItemsStayFast) {
  String pattern;
  for (int i = 0; i < 30; ++i) pattern += "a?";
  TRecordingRegExpr re(pattern + "b");
  // Thirty "a" and a "b" give 31 characters taken. This finishes quickly only because each state
  // set stays free of duplicates.
  EXPECT_EQ(re.Type(String(30, 'a') + "b"), 31u);
  EXPECT_TRUE(re.Expr.IsComplete());
}

// ---------------------------------------------------------------------------------------------
// Forced literals (update-on)

struct TForcedCase {
  const char* Pattern;
  const char* Typed;
  const char* Text;  // typed characters and the literals forced around them
  bool Complete;
  friend void PrintTo(const TForcedCase& c, std::ostream* os) {
    *os << "<" << c.Pattern << "> x \"" << c.Typed << "\"";
  }
};

class RegExprForcedTest : public ::testing::TestWithParam<TForcedCase> {};

TEST_P(RegExprForcedTest, AddsTheLiteralsThePatternLeavesNoChoiceAbout) {
  const TForcedCase& c = GetParam();
  // The second argument turns update-on on. Literals are forced as soon as the expression is
  // built, before anything is typed.
  TRecordingRegExpr re(c.Pattern, true);
  re.Type(c.Typed);
  EXPECT_EQ(re.Text, c.Text);
  EXPECT_EQ(re.Expr.IsComplete(), c.Complete);
}

// Traces: after "12" only "/" can follow, so it is added. With "ab", both letters are forced at
// once and a typed "c" is refused. "a|ab" forces "a", and then stops because "b" is optional.
// "a*b" forces nothing, since "a" and "b" are both possible. "(ab)+c" forces "ab" and waits for
// "c" or another "a".
INSTANTIATE_TEST_SUITE_P(
    Literals, RegExprForcedTest,
    ::testing::Values(
        TForcedCase{"\\d\\d/\\d\\d", "", "", false}, TForcedCase{"\\d\\d/\\d\\d", "12", "12/", false},
        TForcedCase{"\\d\\d/\\d\\d", "1234", "12/34", true}, TForcedCase{"ab", "", "ab", true},
        TForcedCase{"ab", "c", "ab", true}, TForcedCase{"a|ab", "", "a", true},
        TForcedCase{"\\(\\d\\d\\d\\)", "", "(", false}, TForcedCase{"\\(\\d\\d\\d\\)", "123", "(123)", true},
        TForcedCase{"x(a|b)yz", "b", "xbyz", true}, TForcedCase{"a*b", "", "", false},
        TForcedCase{"(ab)+c", "", "ab", false}, TForcedCase{"(ab)+c", "c", "abc", true}));

// Mended fault: these patterns can never be completed, and forcing their literals would go on
// for ever. Nothing is forced; typing and stepping back work as without update-on.
INSTANTIATE_TEST_SUITE_P(
    NeverComplete, RegExprForcedTest,
    ::testing::Values(TForcedCase{"a+b{0}", "", "", false}, TForcedCase{"a+b{0}", "aa", "aa", false},
                      TForcedCase{"}*(a){0}", "", "", false}, TForcedCase{"}*(a){0}", "}}", "}}", false},
                      TForcedCase{"xa+b{0}", "", "", false}));

TEST(RegExprForced, BackspaceRemovesForcedLiteralsWithTheCharacterBefore) {
  TRecordingRegExpr re("\\d\\d/\\d\\d", true);
  re.Type("12");
  ASSERT_EQ(re.Text, "12/");
  // Added counts the literals forced so far, here the single "/".
  ASSERT_EQ(re.Added, 1);
  // One backspace removes the forced "/" together with the typed "2" before it, and Deleted counts
  // the forced one. Typing "5" then forces "/" again.
  EXPECT_TRUE(re.Backspace());
  EXPECT_EQ(re.Deleted, 1);
  EXPECT_EQ(re.Text, "1");
  EXPECT_EQ(re.Type("5"), 1u);
  EXPECT_EQ(re.Text, "15/");
}

TEST(RegExprForced, TypedLiteralsThatCouldHaveBeenForcedGoTheSameWay) {
  TRecordingRegExpr re("a-b|a-c", true);
  // Both alternatives begin with "a-", so it is forced at construction.
  ASSERT_EQ(re.Text, "a-");
  EXPECT_EQ(re.Type("b"), 1u);
  // Backspace removes only the typed "b". The forced "a-" before it stays, and Deleted stays zero.
  EXPECT_TRUE(re.Backspace());
  EXPECT_EQ(re.Text, "a-");
  EXPECT_EQ(re.Deleted, 0) << "the b was typed, not forced";
}

TEST(RegExprForced, LeadingLiteralsRollBackToTheStart) {
  TRecordingRegExpr re("\\(\\d\\d\\d\\)", true);
  // This types "1" after the forced "(".
  re.Type("1");
  // This first backspace removes the "1" and leaves the forced "(".
  EXPECT_TRUE(re.Backspace());
  EXPECT_EQ(re.Text, "(");
  // The second backspace returns false but still clears the "(" and returns the automaton to its
  // start.
  EXPECT_FALSE(re.Backspace()) << "only forced literals were left";
  EXPECT_EQ(re.Text, "");
  EXPECT_TRUE(re.Expr.AtStart());
}

TEST(RegExprForced, NeverCompletePatternStepsBackWithoutDeleting) {
  TRecordingRegExpr re("a+b{0}", true);
  re.Type("aa");
  // Nothing was forced, so each backspace steps back over one typed "a" and Deleted stays zero.
  EXPECT_TRUE(re.Backspace());
  EXPECT_TRUE(re.Backspace());
  EXPECT_EQ(re.Deleted, 0);
  EXPECT_TRUE(re.Expr.AtStart());
}

TEST(RegExprForced, SwitchingUpdateOnForcesAtOnceAndRestartDoesNot) {
  TRecordingRegExpr re("\\d\\d/\\d\\d");
  re.Type("12");
  // With update-on off, the "/" after "12" is not added.
  EXPECT_EQ(re.Added, 0);
  // Turning update-on on forces the pending "/" at once. Restart clears the text without forcing
  // anything, so Added stays at one.
  re.Expr.SetUpdateOn(true);
  EXPECT_EQ(re.Text, "12/");
  re.Expr.Restart();
  EXPECT_EQ(re.Added, 1);
  EXPECT_TRUE(re.Expr.AtStart());
}

TEST(RegExprForced, HandlerMayFreeTheExpression) {
  auto* expr = New<TqvRegExpr>();
  Integer added = 0;
  // The handler counts its calls and then frees the expression that called it.
  expr->OnAddChar = [&](char) {
    ++added;
    Free(expr);
  };
  expr->SetUpdateOn(true);
  CompilePattern(*expr, "abc");  // the handler frees it at the first forced literal
  // Only one call is expected: after the first forced literal, no further literal of "abc" reaches
  // the handler.
  EXPECT_EQ(added, 1);
}

}  // namespace
