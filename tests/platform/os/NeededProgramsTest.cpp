// What an end-to-end test does about a program scripts/setup installs: it runs when the program
// is on PATH; without it, it is skipped on a developer's machine and fails in CI, naming what is
// missing. The check runs here as the tests run it, with its report intercepted.
#include <sys/stat.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include "platform/rtl/FileTestSupport.h"
#include "support/CaseNames.h"
#include "support/EnumNames.h"
#include "support/XDisplay.h"

namespace {

constexpr const char* kPresentProgram = "qj-present-program";
constexpr const char* kMissingProgram = "qj-missing-program";

enum class TNeedOutcome { Ran, Skipped, Failed };

std::ostream& operator<<(std::ostream& os, TNeedOutcome AOutcome) {
  return os << NameOf(AOutcome, {QJ_NAMED(TNeedOutcome::Ran), QJ_NAMED(TNeedOutcome::Skipped),
                                 QJ_NAMED(TNeedOutcome::Failed)});
}

// A body that needs the program present and AProgram; ARan tells whether it went on.
void NeedPrograms(const char* AProgram, bool& ARan) {
  QJ_NEEDS_PROGRAMS(kPresentProgram, AProgram);
  ARan = true;
}

struct TNeedCase {
  const char* Name;
  const char* Program;
  std::optional<const char*> Ci;  // the value of CI; none: not set
  TNeedOutcome Outcome;
  const char* Message;            // a part of the report; "" when there is none
};

void PrintTo(const TNeedCase& ACase, std::ostream* os) { *os << ACase.Name; }

const TNeedCase kNeedCases[] = {
    {"present outside CI runs", kPresentProgram, std::nullopt, TNeedOutcome::Ran, ""},
    {"present in CI runs", kPresentProgram, "true", TNeedOutcome::Ran, ""},
    {"missing outside CI is skipped", kMissingProgram, std::nullopt, TNeedOutcome::Skipped,
     "not installed: qj-missing-program"},
    {"missing with CI empty is skipped", kMissingProgram, "", TNeedOutcome::Skipped,
     "not installed: qj-missing-program"},
    {"missing in CI fails", kMissingProgram, "true", TNeedOutcome::Failed, "not installed in CI: qj-missing-program"},
    {"missing with any CI value fails", kMissingProgram, "1", TNeedOutcome::Failed,
     "not installed in CI: qj-missing-program"},
};

// How the check ended: the body went on, or one report, a skip or a failure.
TNeedOutcome OutcomeOf(bool ARan, const ::testing::TestPartResultArray& AReports) {
  if (ARan) return TNeedOutcome::Ran;
  return AReports.size() == 1 && AReports.GetTestPartResult(0).skipped() ? TNeedOutcome::Skipped
                                                                         : TNeedOutcome::Failed;
}

// PATH holds one folder, with the present program in it.
class TProgramFolderOnPath : public ::testing::Test {
 protected:
  TProgramFolderOnPath() : FPath("PATH", FFolder.Path()) {
    const String program = FFolder.File(kPresentProgram);
    std::ofstream(program) << "#!/bin/sh\n";
    ::chmod(program.c_str(), 0700);
  }

  TTempFolder FFolder;
  TEnvScope FPath;
};

class NeededPrograms : public TProgramFolderOnPath, public ::testing::WithParamInterface<TNeedCase> {};

TEST_P(NeededPrograms, RunsSkipsOrFailsAsTheProgramAndCISay) {
  const TNeedCase& c = GetParam();
  std::optional<TEnvScope> ci;
  if (c.Ci)
    ci.emplace("CI", String(*c.Ci));
  else
    ci.emplace("CI", std::nullopt);
  ::testing::TestPartResultArray reports;
  bool ran = false;
  {
    ::testing::ScopedFakeTestPartResultReporter intercept(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &reports);
    NeedPrograms(c.Program, ran);
  }
  ci.reset();
  EXPECT_EQ(OutcomeOf(ran, reports), c.Outcome);
  if (c.Outcome == TNeedOutcome::Ran) {
    EXPECT_EQ(reports.size(), 0) << "nothing reported";
    return;
  }
  ASSERT_EQ(reports.size(), 1);
  const ::testing::TestPartResult& report = reports.GetTestPartResult(0);
  EXPECT_EQ(report.fatally_failed(), c.Outcome == TNeedOutcome::Failed);
  EXPECT_NE(std::string(report.message()).find(c.Message), std::string::npos) << report.message();
}

INSTANTIATE_TEST_SUITE_P(Cases, NeededPrograms, ::testing::ValuesIn(kNeedCases), TCaseNameFromDescription());

using MissingProgramNames = TProgramFolderOnPath;

TEST_F(MissingProgramNames, NameEveryProgramNotOnPathInOrder) {
  EXPECT_EQ(MissingPrograms({"qj-first-missing", kPresentProgram, "qj-second-missing"}),
            "qj-first-missing, qj-second-missing");
  EXPECT_EQ(MissingPrograms({kPresentProgram}), "");
}

}  // namespace
