# Fails when the header maps do not say where a library's sources live.
#   cmake -DQJ_ROOT=<tree> -DQJ_LAYERS=<table, as cmake/QJLayers.cmake> -P HeaderMaps.cmake
# A header's map is the comment block it starts with; the .cpp names in it are its entries.
# - A .cpp without a header of its own name is an entry of exactly one header of its folder.
# - An entry names a .cpp of the header's folder.
# - A header longer than QJ_HEADER_MAP_LINES lines has a map.
# - A .cpp whose function definitions are mostly members of the classes of one header of its
#   folder is named after that header: its name starts with the header's.
# Program entries (QJ_PROGRAM_ENTRIES) need neither a map entry nor a header of their own. Each
# violation prints as "violation: ...".
#
# The house style writes definitions at column 0, so a definition is a line that starts with a
# name and reaches its parameter list before any of ";={}", is not a declaration (it does not end
# in ";") and is not a macro (more than a lone name before the parenthesis). It is a member of
# TFoo when its name is qualified as TFoo::name (TFoo::TInner::name too: the outermost class
# counts). The header of TFoo is the header of the folder that declares it at column 0:
# "class TFoo" or "struct TFoo" followed by a base list, a body or the end of the line (a
# forward declaration "class TFoo;" is none). Free functions say nothing of their header, so a
# .cpp of mostly free functions is left to its map.
cmake_minimum_required(VERSION 3.25)
include(${QJ_LAYERS})

set(violations 0)
macro(violation text)
  message("violation: ${text}")
  math(EXPR violations "${violations} + 1")
endmacro()

# The .cpp names in the comment block a header starts with.
function(map_entries header out)
  file(READ ${header} content)
  string(REGEX MATCH "^(//[^\n]*\n)+" block "${content}")
  string(REGEX MATCHALL "[A-Za-z0-9_]+\\.cpp" entries "${block}")
  list(REMOVE_DUPLICATES entries)
  set(${out} "${entries}" PARENT_SCOPE)
endfunction()

# The classes a header declares at column 0.
function(declared_classes header out)
  set(declaration "^(template *<[^>]*> *)?(class|struct) +(T[A-Za-z0-9_]*)( +final)? *([:{].*)?$")
  file(STRINGS ${header} lines REGEX "${declaration}")
  set(classes)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "${declaration}" "\\3" class "${line}")
    list(APPEND classes ${class})
  endforeach()
  set(${out} "${classes}" PARENT_SCOPE)
endfunction()

# The number of function definitions in a source, and the class of each member among them.
function(defined_members source count_out classes_out)
  file(STRINGS ${source} lines REGEX "^[A-Za-z_~][^;={}()]*\\(")
  set(count 0)
  set(classes)
  foreach(line IN LISTS lines)
    if(line MATCHES ";[ \t]*$" OR line MATCHES "^[A-Za-z_][A-Za-z0-9_]*\\(")
      continue()
    endif()
    math(EXPR count "${count} + 1")
    string(REGEX MATCH "^[^(]*\\(" head "${line}")
    if(" ${head}" MATCHES "[^A-Za-z0-9_:](T[A-Za-z0-9_]*)(<[^()]*>)?(::[A-Za-z_][A-Za-z0-9_]*(<[^()]*>)?)*::(~?[A-Za-z_][A-Za-z0-9_]*|operator[^()]*) *\\($")
      list(APPEND classes ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${count_out} ${count} PARENT_SCOPE)
  set(${classes_out} "${classes}" PARENT_SCOPE)
endfunction()

# The folder's header that declares most of the members a source defines, and how many it
# declares; empty when the source defines no member of a class of the folder's headers.
function(implemented_header folder classes header_out members_out)
  set(headers)
  foreach(class IN LISTS classes)
    if(DEFINED header_of_${folder}_${class})
      set(header ${header_of_${folder}_${class}})
      if(NOT header IN_LIST headers)
        list(APPEND headers ${header})
        set(members_${header} 0)
      endif()
      math(EXPR members_${header} "${members_${header}} + 1")
    endif()
  endforeach()
  set(top "")
  set(most 0)
  foreach(header IN LISTS headers)
    if(members_${header} GREATER most)
      set(top ${header})
      set(most ${members_${header}})
    endif()
  endforeach()
  set(${header_out} "${top}" PARENT_SCOPE)
  set(${members_out} ${most} PARENT_SCOPE)
endfunction()

function(line_count file out)
  file(READ ${file} content)
  string(REGEX MATCHALL "\n" breaks "${content}")
  list(LENGTH breaks count)
  set(${out} ${count} PARENT_SCOPE)
endfunction()

foreach(folder IN LISTS QJ_LAYER_FOLDERS)
  file(GLOB headers RELATIVE ${QJ_ROOT}/${folder} ${QJ_ROOT}/${folder}/*.h)
  file(GLOB sources RELATIVE ${QJ_ROOT}/${folder} ${QJ_ROOT}/${folder}/*.cpp)
  list(SORT headers)
  list(SORT sources)
  foreach(header IN LISTS headers)
    map_entries(${QJ_ROOT}/${folder}/${header} entries)
    set(entries_${header} "${entries}")
    foreach(entry IN LISTS entries)
      if(NOT entry IN_LIST sources)
        violation("${folder}/${header} names ${entry}, which is not in ${folder}")
      endif()
    endforeach()
    line_count(${QJ_ROOT}/${folder}/${header} lines)
    if(lines GREATER QJ_HEADER_MAP_LINES AND NOT entries)
      violation("${folder}/${header} has ${lines} lines and no map")
    endif()
    declared_classes(${QJ_ROOT}/${folder}/${header} classes)
    foreach(class IN LISTS classes)
      if(NOT DEFINED header_of_${folder}_${class})
        set(header_of_${folder}_${class} ${header})
      endif()
    endforeach()
  endforeach()
  foreach(source IN LISTS sources)
    defined_members(${QJ_ROOT}/${folder}/${source} definitions classes)
    implemented_header(${folder} "${classes}" header members)
    math(EXPR twice "${members} * 2")
    string(REGEX REPLACE "\\.h$" "" base "${header}")
    string(FIND "${source}" "${base}" at)
    if(twice GREATER definitions AND NOT at EQUAL 0)
      violation("${folder}/${source} implements ${folder}/${header} (${members} of ${definitions} definitions) but is not named after it")
    endif()
  endforeach()
  foreach(source IN LISTS sources)
    string(REGEX REPLACE "\\.cpp$" ".h" own ${source})
    if(own IN_LIST headers OR "${folder}/${source}" IN_LIST QJ_PROGRAM_ENTRIES)
      continue()
    endif()
    set(owners)
    foreach(header IN LISTS headers)
      if(source IN_LIST entries_${header})
        list(APPEND owners ${folder}/${header})
      endif()
    endforeach()
    list(LENGTH owners count)
    if(count EQUAL 0)
      violation("${folder}/${source} is named in no header map")
    elseif(count GREATER 1)
      list(JOIN owners " " names)
      violation("${folder}/${source} is named in ${count} header maps (${names})")
    endif()
  endforeach()
endforeach()

if(violations GREATER 0)
  message(FATAL_ERROR "${violations} header map fault(s)")
endif()
