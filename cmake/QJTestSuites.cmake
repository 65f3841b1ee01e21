# Run by CTest before the tests: registers a test program's GoogleTest suites with CTest in groups
# of whole suites of at most QJ_TEST_GROUP_CASES cases each, a larger suite alone
# (`<program>:<first suite>+<more>`, running `--gtest_filter=<suite>.*:...`, labelled with every
# suite it runs: `ctest -L <suite>`).
# Every process pays the program's start and the sanitizers' exit checks (about a second in the
# sanitizer build): one process per suite spent more time there than in the tests, while groups
# still spread the programs over every core. The list is made again whenever the program, this
# file or the caller's settings are newer than it.
#
# A case of an end-to-end suite starts an X server, runs xdotool and often a program of its own:
# seconds each, in the sanitizer build what a hundred other cases take. It counts for
# QJ_TEST_SCREEN_CASE_WEIGHT cases, and such suites are spread over the groups case by case
# (`<suite>.<case>`), so that no group holds more than a couple of them.
#
# Set by the caller: QJ_TEST_PROGRAM, QJ_TEST_NAME, QJ_TEST_LIST (the file written),
# QJ_TEST_SETTINGS (the file that sets these), QJ_TEST_WORKDIR, QJ_TEST_ENV (a list of
# VAR=value), QJ_TEST_CASE_WEIGHT (what one of the program's cases counts for),
# QJ_TEST_SCREEN_SUITES (the end-to-end suites, without a parameterised suite's prefix).

set(QJ_TEST_GROUP_CASES 100)
set(QJ_TEST_SCREEN_CASE_WEIGHT 40)

# Appends to <script_var> one test that runs the <filters> (`<suite>.*` or `<suite>.<case>`) of the
# <suites>, which count for <weight> cases.
function(qj_group_test script_var filters suites weight)
  list(GET filters 0 first)
  string(REGEX REPLACE "\\.\\*$" "" first "${first}")
  list(LENGTH filters size)
  set(name "${QJ_TEST_NAME}:${first}")
  if(size GREATER 1)
    math(EXPR more "${size} - 1")
    string(APPEND name "+${more}")
  endif()
  list(JOIN filters ":" filter)
  list(REMOVE_DUPLICATES suites)
  string(APPEND ${script_var}
    "add_test([==[${name}]==] [==[${QJ_TEST_PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${QJ_TEST_WORKDIR}]==]"
    " ENVIRONMENT [==[${QJ_TEST_ENV}]==] LABELS [==[${suites}]==] COST ${weight})\n")
  set(${script_var} "${${script_var}}" PARENT_SCOPE)
endfunction()

# Whether the listed suite (Prefix/Suite for a parameterised one) is an end-to-end suite.
function(qj_is_screen_suite out suite)
  string(REGEX REPLACE "^.*/" "" bare "${suite}")
  list(FIND QJ_TEST_SCREEN_SUITES "${bare}" at)
  if(at GREATER -1)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

function(qj_write_suite_list)
  execute_process(COMMAND "${QJ_TEST_PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${QJ_TEST_WORKDIR}"
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result
    TIMEOUT 60)
  if(NOT result EQUAL 0)
    file(WRITE "${QJ_TEST_LIST}"
      "add_test([==[${QJ_TEST_NAME}:LIST_FAILED]==] [==[${QJ_TEST_PROGRAM}]==] --gtest_list_tests)\n")
    message(WARNING "${QJ_TEST_PROGRAM} --gtest_list_tests failed (${result}): ${errors}")
    return()
  endif()

  # A suite line is "Suite.", a case line is indented. The comments that follow either ("  #
  # TypeParam = ...", "  # GetParam() = ...") go first: parameters may hold brackets or
  # semicolons, which would spoil the list of lines.
  string(REGEX REPLACE "  #[^\n]*" "" listing "${listing}")
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  # The items a group is made of: a whole suite, or one case of an end-to-end suite; each with the
  # suite it belongs to and what it counts for.
  set(items)
  set(item_count 0)
  set(screen FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ][^ ]*)\\.$")
      set(suite "${CMAKE_MATCH_1}")
      qj_is_screen_suite(screen "${suite}")
      if(NOT screen)
        set(item_${item_count} "${suite}.*")
        set(item_suite_${item_count} "${suite}")
        set(item_weight_${item_count} 0)
        list(APPEND items ${item_count})
        math(EXPR item_count "${item_count} + 1")
      endif()
    elseif(line MATCHES "^  ([^ ]+)" AND DEFINED suite)
      if(screen)
        set(item_${item_count} "${suite}.${CMAKE_MATCH_1}")
        set(item_suite_${item_count} "${suite}")
        set(item_weight_${item_count} ${QJ_TEST_SCREEN_CASE_WEIGHT})
        list(APPEND items ${item_count})
        math(EXPR item_count "${item_count} + 1")
      else()
        math(EXPR last "${item_count} - 1")
        math(EXPR item_weight_${last} "${item_weight_${last}} + ${QJ_TEST_CASE_WEIGHT}")
      endif()
    endif()
  endforeach()

  # A group is closed before an item would take it past the size.
  set(script "")
  set(filters)
  set(group_suites)
  set(group_weight 0)
  foreach(item IN LISTS items)
    math(EXPR with "${group_weight} + ${item_weight_${item}}")
    if(filters AND with GREATER QJ_TEST_GROUP_CASES)
      qj_group_test(script "${filters}" "${group_suites}" ${group_weight})
      set(filters)
      set(group_suites)
      set(group_weight 0)
    endif()
    list(APPEND filters "${item_${item}}")
    list(APPEND group_suites "${item_suite_${item}}")
    math(EXPR group_weight "${group_weight} + ${item_weight_${item}}")
  endforeach()
  if(filters)
    qj_group_test(script "${filters}" "${group_suites}" ${group_weight})
  endif()
  file(WRITE "${QJ_TEST_LIST}" "${script}")
endfunction()

if(NOT EXISTS "${QJ_TEST_PROGRAM}")
  add_test([==[${QJ_TEST_NAME}:NOT_BUILT]==] [==[${QJ_TEST_NAME}_NOT_BUILT]==])
  return()
endif()
if(NOT EXISTS "${QJ_TEST_LIST}" OR "${QJ_TEST_PROGRAM}" IS_NEWER_THAN "${QJ_TEST_LIST}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${QJ_TEST_LIST}" OR "${QJ_TEST_SETTINGS}" IS_NEWER_THAN "${QJ_TEST_LIST}")
  qj_write_suite_list()
endif()
include("${QJ_TEST_LIST}")
