# The CTest groups cmake/QJTestSuites.cmake makes of a program's suites: whole suites up to the
# size, a larger suite alone, the cases of an end-to-end suite (a parameterised one too) spread
# over the groups, and a program's case weight. The program is a script that prints a listing.
# Run as `cmake -DQJ_ROOT=<source> -P TestGroupsTest.cmake` in a folder it may write to.

set(scratch "${CMAKE_CURRENT_BINARY_DIR}/test-groups")
file(REMOVE_RECURSE "${scratch}")
file(MAKE_DIRECTORY "${scratch}")

# A listing as GoogleTest prints it: Plain has 60 cases, Small 30, Tail 5, the end-to-end suites
# Screen three and Values/ScreenParam two.
set(listing "")
foreach(suite_and_count Plain:60 Small:30)
  string(REPLACE ":" ";" pair "${suite_and_count}")
  list(GET pair 0 suite)
  list(GET pair 1 count)
  string(APPEND listing "${suite}.\n")
  foreach(i RANGE 1 ${count})
    string(APPEND listing "  Case${i}\n")
  endforeach()
endforeach()
string(APPEND listing "Screen.\n  Opens\n  Saves\n  Closes\n")
string(APPEND listing "Values/ScreenParam.\n  Shows/0  # GetParam() = 1\n  Shows/1  # GetParam() = 2\n")
string(APPEND listing "Tail.\n  T1\n  T2\n  T3\n  T4\n  T5\n")
file(WRITE "${scratch}/listing.txt" "${listing}")
file(WRITE "${scratch}/program" "#!/bin/sh\ncat '${scratch}/listing.txt'\n")
file(CHMOD "${scratch}/program" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# CTest's commands, as the list file calls them: each group as "name|filter|labels|cost".
function(add_test name program filter)
  string(REPLACE "--gtest_filter=" "" filter "${filter}")
  set_property(GLOBAL APPEND PROPERTY test_groups_seen "${name}|${filter}")
endfunction()
function(set_tests_properties name)
  math(EXPR last "${ARGC} - 1")
  foreach(i RANGE 1 ${last})
    math(EXPR next "${i} + 1")
    if(ARGV${i} STREQUAL "LABELS")
      string(REPLACE ";" "," labels "${ARGV${next}}")
    elseif(ARGV${i} STREQUAL "COST")
      set(cost "${ARGV${next}}")
    endif()
  endforeach()
  get_property(seen GLOBAL PROPERTY test_groups_seen)
  list(POP_BACK seen group)
  list(APPEND seen "${group}|${labels}|${cost}")
  set_property(GLOBAL PROPERTY test_groups_seen "${seen}")
endfunction()

# Lists the groups of the program with the case weight, and compares them with the expected ones.
function(expect_groups weight)
  set_property(GLOBAL PROPERTY test_groups_seen "")
  set(QJ_TEST_PROGRAM "${scratch}/program")
  set(QJ_TEST_NAME prog)
  set(QJ_TEST_LIST "${scratch}/groups-${weight}.cmake")
  set(QJ_TEST_SETTINGS "${scratch}/listing.txt")
  set(QJ_TEST_WORKDIR "${scratch}")
  set(QJ_TEST_ENV "")
  set(QJ_TEST_CASE_WEIGHT ${weight})
  set(QJ_TEST_SCREEN_SUITES Screen ScreenParam)
  include("${QJ_ROOT}/cmake/QJTestSuites.cmake")
  get_property(seen GLOBAL PROPERTY test_groups_seen)
  if(NOT seen STREQUAL ARGN)
    string(REPLACE ";" "\n  " seen "${seen}")
    string(REPLACE ";" "\n  " expected "${ARGN}")
    message(SEND_ERROR "case weight ${weight}: the groups are\n  ${seen}\nexpected\n  ${expected}")
  endif()
endfunction()

# Plain and Small fill a group; each end-to-end case counts for 40, so a group holds two.
expect_groups(1
  "prog:Plain+1|Plain.*:Small.*|Plain,Small|90"
  "prog:Screen.Opens+1|Screen.Opens:Screen.Saves|Screen|80"
  "prog:Screen.Closes+1|Screen.Closes:Values/ScreenParam.Shows/0|Screen,Values/ScreenParam|80"
  "prog:Values/ScreenParam.Shows/1+1|Values/ScreenParam.Shows/1:Tail.*|Values/ScreenParam,Tail|45")
# At two a case, Plain is larger than a group and stands alone; a group may reach the size.
expect_groups(2
  "prog:Plain|Plain.*|Plain|120"
  "prog:Small+1|Small.*:Screen.Opens|Small,Screen|100"
  "prog:Screen.Saves+1|Screen.Saves:Screen.Closes|Screen|80"
  "prog:Values/ScreenParam.Shows/0+2|Values/ScreenParam.Shows/0:Values/ScreenParam.Shows/1:Tail.*|Values/ScreenParam,Tail|90")

# The end-to-end suites are those of the *X11Test.cpp sources, each named once.
include("${QJ_ROOT}/cmake/QJModules.cmake")
file(WRITE "${scratch}/WindowX11Test.cpp"
  "TEST(Window, Opens) {}\nTEST_F(WindowFixture, Closes) {}\nTEST_P(Sizes, Fit) {}\nTEST(Window, Moves) {}\n")
file(WRITE "${scratch}/WindowTest.cpp" "TEST(Headless, Opens) {}\n")
qj_screen_suites(suites "${scratch}/WindowX11Test.cpp" "${scratch}/WindowTest.cpp")
if(NOT suites STREQUAL "Window;WindowFixture;Sizes")
  message(SEND_ERROR "the end-to-end suites are '${suites}', expected 'Window;WindowFixture;Sizes'")
endif()
