/*
 * Tests the scope guards from Scopes.h. Each scope does something when it opens and runs an undo
 * when it closes, and the tests check four things: the undo runs exactly once, nested undos run
 * innermost first, the right error reaches the caller when the block, the undo or both raise, and
 * nothing is touched once the object or its owner is gone. TBracketProbe records every bracket
 * call in Log and counts its undos, so a test only compares a log and a count. A parameterized
 * suite crosses five kinds of scope with four raise combinations. Separate tests cover rollbacks,
 * completion-aware ends, value, property and counter scopes, and scopes guarded by an owner token.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RtlTestSupport.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Scopes.h"
#include "support/EnumNames.h"

namespace {

using ScopeLog = std::vector<String>;

// A component with the bracket shapes scopes meet: an update pair that may be cancelled, a pair
// whose end learns whether the block completed, a Lock(bool) switch, a Level property. Its undos
// (EndUpdate, CancelUpdate, Lock(false), Level back to 0) are counted and raise "undo failed"
// when asked to.
class TBracketProbe : public TComponent {
  QJ_CLASS(TBracketProbe, TComponent)
 public:
  explicit TBracketProbe(TComponent* AOwner) : TComponent(AOwner) {}

  void BeginUpdate() { Log.push_back("begin"); }
  // Each undo-like member goes through Undo, so it is logged and counted. BeginUpdate, Lock(true)
  // and non-zero levels are only logged and never counted.
  void EndUpdate() { Undo("end"); }
  void EndUpdateCompleted(bool ACompleted) { Undo(ACompleted ? "end completed" : "end abandoned"); }
  void CancelUpdate() { Undo("cancel"); }
  void Lock(bool ALock) {
    if (ALock)
      Log.push_back("lock");
    else
      Undo("unlock");
  }
  Integer GetLevel() const { return FLevel; }
  // Setting 0 counts as an undo because the level starts at 0, so a property scope restoring the
  // original value ends with SetLevel(0). For example, a scope that opens with 1 logs "level 1",
  // and closing it logs "level 0" and raises Undos to 1.
  void SetLevel(Integer AValue) {
    FLevel = AValue;
    if (AValue == 0)
      Undo("level 0");
    else
      Log.push_back("level " + std::to_string(AValue));
  }

  // The sequence of bracket calls, in order, which the tests compare with an expected list.
  ScopeLog Log;
  int Undos = 0;
  // When set, every undo raises after it has logged and counted, so Undos still reads 1 in the
  // raising cases.
  bool RaiseAtUndo = false;

 private:
  // Logs and counts before throwing so that an undo which raises is still visible to the
  // assertions.
  void Undo(const String& AWhat) {
    Log.push_back(AWhat);
    ++Undos;
    if (RaiseAtUndo) throw Exception("undo failed");
  }

  Integer FLevel = 0;
};

QJ_IMPLEMENT_CLASS(TBracketProbe)

using TCompletionScope = TUpdateScope<TBracketProbe, &TBracketProbe::BeginUpdate, &TBracketProbe::EndUpdateCompleted>;
using TLevelScope = TPropertyScope<&TBracketProbe::GetLevel, &TBracketProbe::SetLevel>;

// ---------------------------------------------------------------------------------------------
// The error rule every ending scope shares

enum class TEndingScope { Update, Cancellable, LockSwitch, Property, Finally };

// Turns the enum into the text used in generated test names.
std::string EndingScopeName(TEndingScope AScope) {
  return NameOf(AScope, {QJ_NAMED(TEndingScope::Update), QJ_NAMED(TEndingScope::Cancellable),
                         QJ_NAMED(TEndingScope::LockSwitch), QJ_NAMED(TEndingScope::Property),
                         QJ_NAMED(TEndingScope::Finally)});
}

struct TEndingCase {
  const char* Name;
  bool BlockRaises;
  bool UndoRaises;
  const char* Expected;  // the message that reaches the caller
};

// Here "no error" is what ErrorOf yields when nothing raises. In the last row both sides raise,
// and only the block's message is expected.
const TEndingCase kEndingCases[] = {
    {"QuietBlockQuietUndo", false, false, "no error"},
    {"UndoErrorReachesCaller", false, true, "undo failed"},
    {"BlockErrorReachesCaller", true, false, "block failed"},
    {"BlockErrorWinsOverUndoError", true, true, "block failed"},
};

// FProbe is created by its member initializer for each test and freed in TearDown, so every case
// starts with an empty log and zero undos.
class ScopeEndingTest : public ::testing::TestWithParam<std::tuple<TEndingScope, TEndingCase>> {
 protected:
  void TearDown() override { Free(FProbe); }

  // Runs the block inside the scope under test.
  void RunBlock(TEndingScope AScope, bool ABlockRaises) {
    auto block = [&] {
      if (ABlockRaises) throw Exception("block failed");
    };
    // Every branch ends with exactly one counted undo on the probe. Update calls EndUpdate,
    // Cancellable calls EndUpdate or CancelUpdate, LockSwitch calls Lock(false), Property calls
    // SetLevel(0), and Finally calls the lambda's EndUpdate.
    switch (AScope) {
      case TEndingScope::Update: {
        // The probe type is deduced from the pointer argument.
        TUpdateScope update(FProbe);
        block();
        break;
      }
      case TEndingScope::Cancellable: {
        TCancellableUpdateScope<TBracketProbe> update(FProbe);
        block();
        break;
      }
      case TEndingScope::LockSwitch: {
        TLockSwitchScope<TBracketProbe, &TBracketProbe::Lock> locked(FProbe);
        block();
        break;
      }
      case TEndingScope::Property: {
        // The probe starts at level 0, so closing the scope restores 0, and that is the counted
        // undo.
        TLevelScope level(FProbe, 1);
        block();
        break;
      }
      case TEndingScope::Finally: {
        TFinally undo([this] { FProbe->EndUpdate(); });
        block();
        break;
      }
    }
  }

  TBracketProbe* FProbe = New<TBracketProbe>(nullptr);
};

TEST_P(ScopeEndingTest, UndoRunsOnceAndTheRightErrorReachesTheCaller) {
  const TEndingScope scope = std::get<0>(GetParam());
  const TEndingCase& c = std::get<1>(GetParam());
  FProbe->RaiseAtUndo = c.UndoRaises;
  // When both the block and the undo raise, only "block failed" is expected, so the undo's error
  // must not replace it or end the program.
  EXPECT_EQ(ErrorOf<Exception>([&] { RunBlock(scope, c.BlockRaises); }), c.Expected);
  // Exactly one undo, even when that undo raises.
  EXPECT_EQ(FProbe->Undos, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Scopes, ScopeEndingTest,
    ::testing::Combine(::testing::Values(TEndingScope::Update, TEndingScope::Cancellable, TEndingScope::LockSwitch,
                                         TEndingScope::Property, TEndingScope::Finally),
                       ::testing::ValuesIn(kEndingCases)),
    [](const auto& info) {
      // Produces names such as "Update_QuietBlockQuietUndo".
      return EndingScopeName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).Name;
    });

// A scope opened in a destructor that runs while another exception unwinds has no exception of
// its own in flight: its undo's error reaches the code around it, and a rollback keeps the work
// of its completed block.
struct TUndoInDestructor {
  // Pointers to the test's locals, because a destructor has no other way to report what happened.
  String* Caught;
  bool* RolledBack;
  ~TUndoInDestructor() {
    { TRollback undo([this] { *RolledBack = true; }); }
    try {
      // This undo's error is caught just below. It is not dropped on account of the outer
      // exception, because this scope's own block raised nothing.
      TFinally undo([] { throw Exception("undo failed"); });
    } catch (const Exception& e) {
      *Caught = e.Message();
    }
  }
};

TEST(ScopesTest, ScopeOpenedDuringUnwindingAnswersForItsOwnBlock) {
  String caught;
  bool rolledBack = false;
  EXPECT_EQ(ErrorOf<Exception>([&] {
              // The guard's destructor runs while "block failed" propagates out of the lambda.
              TUndoInDestructor guard{&caught, &rolledBack};
              throw Exception("block failed");
            }),
            "block failed");
  EXPECT_EQ(caught, "undo failed");
  EXPECT_FALSE(rolledBack);
}

// ---------------------------------------------------------------------------------------------
// Rollback

struct TRollbackCase {
  const char* Name;
  bool BlockRaises;
  bool UndoRaises;
  const char* Expected;  // the message that reaches the caller
  // Expected undo count: 0 when the block completes, because a rollback undoes only a block that
  // raised.
  int Undos;
};

// Lets gtest print the case name in failure messages.
std::ostream& operator<<(std::ostream& os, const TRollbackCase& c) { return os << c.Name; }

const TRollbackCase kRollbackCases[] = {
    {"CompletedBlockKeepsItsWork", false, false, "no error", 0},
    {"CompletedBlockNeverMeetsTheUndoError", false, true, "no error", 0},
    {"FailedBlockIsUndone", true, false, "block failed", 1},
    {"BlockErrorWinsOverUndoError", true, true, "block failed", 1},
};

class RollbackTest : public ::testing::TestWithParam<TRollbackCase> {};

TEST_P(RollbackTest, UndoesOnlyAFailedBlock) {
  TOwned<TBracketProbe> probe = MakeOwned<TBracketProbe>(nullptr);
  probe->RaiseAtUndo = GetParam().UndoRaises;
  EXPECT_EQ(ErrorOf<Exception>([&] {
              // The undo runs only if the block raises. In the second case it is therefore never
              // called, so its raising flag has no effect.
              TRollback undo([&] { probe->CancelUpdate(); });
              if (GetParam().BlockRaises) throw Exception("block failed");
            }),
            GetParam().Expected);
  EXPECT_EQ(probe->Undos, GetParam().Undos);
}

INSTANTIATE_TEST_SUITE_P(Scopes, RollbackTest, ::testing::ValuesIn(kRollbackCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------------------------------------
// Update brackets

// The string list's OnChange raising inside EndUpdate reached std::terminate through a
// destructor that could not throw.
TEST(ScopesTest, ChangeHandlerErrorInEndUpdateReachesTheCaller) {
  TOwned<TStringList> list = MakeOwned<TStringList>();
  // The handler refuses every change, including the one reported when the update ends.
  list->OnChange = [](TObject*) { throw Exception("refused"); };
  EXPECT_EQ(ErrorOf<Exception>([&] {
              // Takes the list by reference; elsewhere the scope is given a pointer.
              TUpdateScope update(*list);
              list->Add("one");
            }),
            "refused");
  // The Add took effect before the handler raised, so the item stays.
  EXPECT_EQ(list->GetCount(), 1);
}

TEST(ScopesTest, UpdateScopeLeavesAnObjectDestroyedInTheBlockAlone) {
  ScopeLog log;
  auto* probe = New<TBracketProbe>(nullptr);
  {
    TUpdateScope update(probe);
    // The log is copied before Free, since the probe cannot be read afterwards. Only "begin" is
    // expected, so the closing scope must not call EndUpdate on the freed probe.
    log = probe->Log;
    Free(probe);
  }
  EXPECT_EQ(log, (ScopeLog{"begin"}));
}

TEST(ScopesTest, UpdateScopeOnNoObjectDoesNothing) {
  TBracketProbe* none = nullptr;
  // A null pointer: the scope calls neither begin nor end, and nothing raises.
  EXPECT_EQ(ErrorOf<Exception>([&] { TUpdateScope update(none); }), "no error");
}

TEST(ScopesTest, EndLearnsWhetherTheBlockCompleted) {
  TOwned<TBracketProbe> probe = MakeOwned<TBracketProbe>(nullptr);
  { TCompletionScope update(probe.get()); }
  EXPECT_EQ(ErrorOf<Exception>([&] {
              TCompletionScope update(probe.get());
              throw Exception("block failed");
            }),
            "block failed");
  EXPECT_EQ(probe->Log, (ScopeLog{"begin", "end completed", "begin", "end abandoned"}));
}

TEST(ScopesTest, CancellableUpdateEndsACompletedBlockAndCancelsAFailedOne) {
  TOwned<TBracketProbe> probe = MakeOwned<TBracketProbe>(nullptr);
  { TCancellableUpdateScope<TBracketProbe> update(probe.get()); }
  EXPECT_EQ(ErrorOf<Exception>([&] {
              TCancellableUpdateScope<TBracketProbe> update(probe.get());
              throw Exception("block failed");
            }),
            "block failed");
  EXPECT_EQ(probe->Log, (ScopeLog{"begin", "end", "begin", "cancel"}));
}

TEST(ScopesTest, LockSwitchScopeSwitchesOnAndOff) {
  TOwned<TBracketProbe> probe = MakeOwned<TBracketProbe>(nullptr);
  {
    TLockSwitchScope<TBracketProbe, &TBracketProbe::Lock> locked(probe.get());
    probe->Log.push_back("block");
  }
  EXPECT_EQ(probe->Log, (ScopeLog{"lock", "block", "unlock"}));
}

TEST(ScopesTest, UpdateScopesNestInnerFirst) {
  TOwned<TBracketProbe> probe = MakeOwned<TBracketProbe>(nullptr);
  {
    TUpdateScope outer(*probe);
    // Declared after outer, so it is destroyed first: "unlock" is logged before "end".
    TLockSwitchScope<TBracketProbe, &TBracketProbe::Lock> inner(probe.get());
  }
  EXPECT_EQ(probe->Log, (ScopeLog{"begin", "lock", "unlock", "end"}));
}

// ---------------------------------------------------------------------------------------------
// Value, property and counter scopes

TEST(ScopesTest, ValueScopePutsTheOldValueBackHoweverTheBlockEnds) {
  String caption = "old";
  {
    // Saves "old", assigns "new", and assigns "old" back when the scope closes, whether the block
    // completes or raises.
    TValueScope scope(caption, String("new"));
    EXPECT_EQ(caption, "new");
  }
  EXPECT_EQ(caption, "old");
  EXPECT_EQ(ErrorOf<Exception>([&] {
              TValueScope scope(caption, String("new"));
              throw Exception("block failed");
            }),
            "block failed");
  EXPECT_EQ(caption, "old");
}

// The owner's field stands for one that dies with it: only the token says whether it is gone.
TEST(ScopesTest, GuardedValueScopeRestoresOnlyWhileTheOwnerLives) {
  bool flag = false;
  // Destroying the owner invalidates its token. A scope holding that token then skips the restore,
  // so in the second block the flag keeps true.
  auto owner = std::make_unique<TAliveFlag>();
  { TValueScope scope(flag, true, owner->Token()); }
  EXPECT_FALSE(flag);
  {
    TValueScope scope(flag, true, owner->Token());
    owner.reset();
  }
  EXPECT_TRUE(flag);
}

TEST(ScopesTest, PropertyScopesNestAndGiveTheSetterTheOldValueBack) {
  TOwned<TBracketProbe> probe = MakeOwned<TBracketProbe>(nullptr);
  {
    // Trace: outer sets 2 and logs "level 2", inner sets 3, inner restores 2 and logs "level 2",
    // then outer restores its saved 0 and logs "level 0".
    TLevelScope outer(probe.get(), 2);
    TLevelScope inner(probe.get(), 3);
    EXPECT_EQ(probe->GetLevel(), 3);
  }
  EXPECT_EQ(probe->Log, (ScopeLog{"level 2", "level 3", "level 2", "level 0"}));
}

TEST(ScopesTest, PropertyScopeLeavesAComponentDestroyedInTheBlockAlone) {
  ScopeLog log;
  auto* probe = New<TBracketProbe>(nullptr);
  {
    // The probe is freed inside the block, so the log holds only "level 1" and the scope must not
    // call SetLevel on it.
    TLevelScope level(probe, 1);
    log = probe->Log;
    Free(probe);
  }
  EXPECT_EQ(log, (ScopeLog{"level 1"}));
}

// A property of a plain object that dies with its owner.
struct TPlainSwitch {
  // Not a component, so only the owner's token can tell the scope whether it is still alive.
  bool On = false;
  bool GetOn() const { return On; }
  void SetOn(bool AValue) { On = AValue; }
};

TEST(ScopesTest, GuardedPropertyScopeRestoresOnlyWhileTheOwnerLives) {
  TPlainSwitch plain;
  auto owner = std::make_unique<TAliveFlag>();
  { TPropertyScope<&TPlainSwitch::GetOn, &TPlainSwitch::SetOn> on(&plain, true, owner->Token()); }
  EXPECT_FALSE(plain.On);
  {
    TPropertyScope<&TPlainSwitch::GetOn, &TPlainSwitch::SetOn> on(&plain, true, owner->Token());
    owner.reset();
  }
  EXPECT_TRUE(plain.On);
}

TEST(ScopesTest, CounterScopeRaisesAndLowersHoweverTheBlockEnds) {
  Integer count = 0;
  {
    // Each scope adds one when it opens and subtracts one when it closes, so two nested scopes
    // give 2 and then 0.
    TCounterScope outer(count);
    TCounterScope inner(count);
    EXPECT_EQ(count, 2);
  }
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ErrorOf<Exception>([&] {
              TCounterScope scope(count);
              throw Exception("block failed");
            }),
            "block failed");
  EXPECT_EQ(count, 0);
}

TEST(ScopesTest, GuardedCounterScopeLowersOnlyWhileTheOwnerLives) {
  Integer count = 0;
  auto owner = std::make_unique<TAliveFlag>();
  {
    // The owner dies before the scope closes, so the decrement is skipped and the count stays at
    // 1.
    TCounterScope scope(count, owner->Token());
    owner.reset();
  }
  EXPECT_EQ(count, 1);
}

}  // namespace
