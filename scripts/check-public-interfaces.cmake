# Checks that the program is built on the public interfaces of the libraries
# it uses, so that it does not depend on one exact Qt version or on another
# library's internals:
# - no source includes a private Qt header (qpa/, private/, *_p.h);
# - no CMake file links a private Qt module (Qt6::GuiPrivate and the like)
#   and no build-dependency list names Qt's private headers' package;
# - with PROGRAM (and NM), the program defines no fontconfig function of its
#   own (one of them would stand in for the library's for every caller).
#   cmake -DROOT=<repo> [-DPROGRAM=<program> -DNM=<nm>] -P scripts/check-public-interfaces.cmake
if(NOT ROOT)
  get_filename_component(ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()

set(faults "")
file(GLOB_RECURSE sources RELATIVE "${ROOT}"
  "${ROOT}/src/*.h" "${ROOT}/src/*.cpp" "${ROOT}/tests/*.h" "${ROOT}/tests/*.cpp"
  "${ROOT}/tools/*.h" "${ROOT}/tools/*.cpp" "${ROOT}/bench/*.h" "${ROOT}/bench/*.cpp")
foreach(rel IN LISTS sources)
  file(STRINGS "${ROOT}/${rel}" lines
    REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*/)?(qpa|private)/|^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]*_p\\.h[>\"]")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    string(APPEND faults "  ${rel}: private header: ${line}\n")
  endforeach()
endforeach()

file(GLOB_RECURSE build_files RELATIVE "${ROOT}" "${ROOT}/src/CMakeLists.txt" "${ROOT}/tests/CMakeLists.txt"
  "${ROOT}/tools/CMakeLists.txt" "${ROOT}/bench/CMakeLists.txt")
file(GLOB scripts RELATIVE "${ROOT}" "${ROOT}/scripts/*.cmake")
list(APPEND build_files CMakeLists.txt ${scripts})
list(REMOVE_ITEM build_files scripts/check-public-interfaces.cmake)
foreach(rel IN LISTS build_files)
  file(STRINGS "${ROOT}/${rel}" lines REGEX "Qt6?::[A-Za-z]+Private")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    string(APPEND faults "  ${rel}: private Qt module: ${line}\n")
  endforeach()
endforeach()

foreach(rel scripts/install-deps.sh debian/control)
  if(EXISTS "${ROOT}/${rel}")
    file(STRINGS "${ROOT}/${rel}" lines REGEX "qt6-base-private-dev")
    foreach(line IN LISTS lines)
      string(STRIP "${line}" line)
      string(APPEND faults "  ${rel}: Qt's private headers: ${line}\n")
    endforeach()
  endif()
endforeach()

if(PROGRAM)
  if(NOT NM)
    set(NM nm)
  endif()
  execute_process(COMMAND "${NM}" -D --defined-only "${PROGRAM}"
    OUTPUT_VARIABLE symbols RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    string(APPEND faults "  ${PROGRAM}: ${NM} failed: ${errors}\n")
  endif()
  string(REGEX MATCHALL "[ \t]Fc[A-Za-z0-9_]*" defined "${symbols}")
  foreach(symbol IN LISTS defined)
    string(STRIP "${symbol}" symbol)
    string(APPEND faults "  ${PROGRAM}: defines fontconfig's ${symbol}\n")
  endforeach()
endif()

if(faults)
  message(FATAL_ERROR "Built on more than public interfaces:\n${faults}")
endif()
list(LENGTH sources count)
message(STATUS "Public interfaces only, in ${count} source files")
