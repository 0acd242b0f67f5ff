# Checks that the folders under src/ include each other in one direction only:
#   common < platform < engine < ui < history, sites, downloader, downloads, playlist < app < main.cpp
# plugins/ holds code built into plugins of its own, loaded at run time: it
# includes only common and platform (where the plugins' interfaces are), and
# nothing outside it includes it.
# A file may include its own folder and the layers below it. The features do
# not include each other, and in app/ only the start-up routine (the one place
# where behaviours are made and wired) includes the features. Ranks that only
# go down leave no cycle between folders.
# Behaviours are given each other by the start-up routine, so findChild is
# left only for the helpers attached to one widget (pointer events, own
# pointer, colour key). Starting, waiting for and reaping processes are
# system calls, which only platform/ makes.
#   cmake -DSRC=<repo>/src -P scripts/check-include-layers.cmake
if(NOT SRC)
  get_filename_component(SRC "${CMAKE_CURRENT_LIST_DIR}/../src" ABSOLUTE)
endif()

set(rank_common 0)
set(rank_platform 1)
set(rank_engine 2)
set(rank_ui 3)
set(rank_plugins 2)
set(rank_history 4)
set(rank_sites 4)
set(rank_downloader 4)
set(rank_downloads 4)
set(rank_playlist 4)
set(rank_app 5)
set(rank_main 6)
set(feature_rank 4)

file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*.h" "${SRC}/*.cpp")
set(faults "")
foreach(rel IN LISTS files)
  if(rel MATCHES "^([^/]+)/")
    set(own "${CMAKE_MATCH_1}")
  else()
    set(own main)
  endif()
  if(NOT DEFINED rank_${own})
    string(APPEND faults "  ${rel}: folder '${own}' has no layer\n")
    continue()
  endif()
  file(STRINGS "${SRC}/${rel}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "\"([^/\"]+)/[^\"]*\"")
      continue()
    endif()
    set(target "${CMAKE_MATCH_1}")
    if(target STREQUAL own OR NOT DEFINED rank_${target})
      continue()
    endif()
    set(ok TRUE)
    if(target STREQUAL "plugins" OR NOT rank_${target} LESS rank_${own})
      set(ok FALSE)
    elseif(own STREQUAL "app" AND rank_${target} EQUAL feature_rank
           AND NOT rel MATCHES "^app/StartUp\\.(h|cpp)$")
      set(ok FALSE)
    endif()
    if(NOT ok)
      string(STRIP "${line}" line)
      string(APPEND faults "  ${rel}: ${line}\n")
    endif()
  endforeach()
  file(STRINGS "${SRC}/${rel}" lookups REGEX "findChild[ \t]*<")
  foreach(line IN LISTS lookups)
    string(REGEX MATCHALL "findChild[ \t]*<[^>*]*" found "${line}")
    foreach(one IN LISTS found)
      string(REGEX REPLACE "findChild[ \t]*<[ \t]*" "" type "${one}")
      string(STRIP "${type}" type)
      if(NOT type MATCHES "^(ctl::)?(PointerEvents|OwnPointer|WindowColorKey)$")
        string(APPEND faults "  ${rel}: findChild<${type}> between behaviours\n")
      endif()
    endforeach()
  endforeach()
  if(NOT own STREQUAL "platform")
    file(STRINGS "${SRC}/${rel}" calls REGEX "(pipe2|posix_spawnp?|waitpid|[^a-z_]fork)[ \t]*\\(")
    foreach(line IN LISTS calls)
      string(STRIP "${line}" line)
      string(APPEND faults "  ${rel}: system call outside platform/: ${line}\n")
    endforeach()
  endif()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes against the folder layers:\n${faults}")
endif()
list(LENGTH files count)
message(STATUS "Folder layers kept in ${count} files")
