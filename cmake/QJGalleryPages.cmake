# Run by CTest before the tests: registers one test per gallery page (`gallery:<page>`, running
# `gallery --shot DIR --page <page>`, every variant) and, for each high resolution, one that
# renders the page's default variant at that resolution (`gallery-144dpi:<page>` into
# DIR-144dpi, `gallery-192dpi:<page>` into DIR-192dpi). Each fails on any pixel no control
# painted.
# The list is made again whenever the program is newer than it.
#
# Set by the caller: QJ_GALLERY (the program), QJ_GALLERY_LIST (the file written), QJ_GALLERY_SHOTS.

# The variant the high-resolution shots take: the one the interactive gallery opens with.
set(QJ_GALLERY_DPI_VARIANT ultraflat-themes-on)
# 150%, where a unit is one or two device pixels by where it lies, and 200%.
set(QJ_GALLERY_HIGH_DPIS 144 192)

function(qj_write_gallery_list)
  execute_process(COMMAND "${QJ_GALLERY}" --list
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
  if(NOT result EQUAL 0)
    file(WRITE "${QJ_GALLERY_LIST}" "add_test([==[gallery:LIST_FAILED]==] [==[${QJ_GALLERY}]==] --list)\n")
    message(WARNING "${QJ_GALLERY} --list failed (${result}): ${errors}")
    return()
  endif()
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" pages "${listing}")
  set(script "")
  foreach(page IN LISTS pages)
    if(page STREQUAL "")
      continue()
    endif()
    set(name "gallery:${page}")
    string(APPEND script
      "add_test([==[${name}]==] [==[${QJ_GALLERY}]==] --shot [==[${QJ_GALLERY_SHOTS}]==] --page [==[${page}]==] --fail-on-unpainted)\n"
      "set_tests_properties([==[${name}]==] PROPERTIES ENVIRONMENT [==[LC_ALL=C;TZ=UTC;QJ_BACKEND=headless]==])\n")
    foreach(dpi IN LISTS QJ_GALLERY_HIGH_DPIS)
      set(name "gallery-${dpi}dpi:${page}")
      string(APPEND script
        "add_test([==[${name}]==] [==[${QJ_GALLERY}]==] --shot [==[${QJ_GALLERY_SHOTS}-${dpi}dpi]==] --page [==[${page}]==] --variant ${QJ_GALLERY_DPI_VARIANT} --fail-on-unpainted)\n"
        "set_tests_properties([==[${name}]==] PROPERTIES ENVIRONMENT [==[LC_ALL=C;TZ=UTC;QJ_BACKEND=headless;QJ_DPI=${dpi}]==])\n")
    endforeach()
  endforeach()
  file(WRITE "${QJ_GALLERY_LIST}" "${script}")
endfunction()

if(NOT EXISTS "${QJ_GALLERY}")
  add_test([==[gallery:NOT_BUILT]==] [==[gallery_NOT_BUILT]==])
  return()
endif()
if(NOT EXISTS "${QJ_GALLERY_LIST}" OR "${QJ_GALLERY}" IS_NEWER_THAN "${QJ_GALLERY_LIST}")
  qj_write_gallery_list()
endif()
include("${QJ_GALLERY_LIST}")
