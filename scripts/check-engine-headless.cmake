# Checks that the engine (src/engine/) is the download model alone, without
# the window: no file there includes a Qt Widgets header (<QWidget>,
# <QApplication>, <QtWidgets/...>, any class of the QtWidgets folder) or the
# program's window side (ui/, platform/desktop/, the features, app/), none
# declares a Qt Widgets class to take pointers to it, and none runs an event
# loop of its own (QEventLoop, processEvents, waitSeconds, exec()): the
# engine's waits are timers and signals, so the window never freezes behind
# them and the engine runs without a display.
#   cmake -DSRC=<repo>/src [-DWIDGETS_HEADERS=<Qt's QtWidgets include folder>]
#     -P scripts/check-engine-headless.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT SRC)
  get_filename_component(SRC "${CMAKE_CURRENT_LIST_DIR}/../src" ABSOLUTE)
endif()
if(NOT WIDGETS_HEADERS)
  file(GLOB WIDGETS_HEADERS LIST_DIRECTORIES true /usr/include/*/qt6/QtWidgets /usr/include/qt6/QtWidgets)
  list(SORT WIDGETS_HEADERS)
  list(LENGTH WIDGETS_HEADERS found)
  if(found GREATER 1)
    list(GET WIDGETS_HEADERS 0 WIDGETS_HEADERS)
  endif()
endif()

# The names Qt Widgets' headers are included by: every file of its folder
# (<QLabel>, <qlabel.h>). Without the folder, the classes most often reached
# for.
set(widget_headers QWidget QApplication QLabel QPushButton QAbstractButton QMessageBox QFileDialog
  QDialog QFrame QLayout QBoxLayout QVBoxLayout QHBoxLayout QGridLayout QLineEdit QScrollArea
  QScrollBar QStyle QMainWindow QMenu QProgressBar QToolTip QGraphicsOpacityEffect)
if(WIDGETS_HEADERS AND IS_DIRECTORY "${WIDGETS_HEADERS}")
  file(GLOB widget_headers RELATIVE "${WIDGETS_HEADERS}" "${WIDGETS_HEADERS}/*")
endif()
foreach(name IN LISTS widget_headers)
  set(widget_header_${name} TRUE)
endforeach()

# The folders the engine may include besides its own.
set(allowed_folders common platform engine)

file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/engine/*.h" "${SRC}/engine/*.cpp")
list(SORT files)
set(faults "")
foreach(rel IN LISTS files)
  file(READ "${SRC}/${rel}" text)
  # One list item a line: CMake's list separators and brackets masked first.
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "[" "<open>" text "${text}")
  string(REPLACE "]" "<close>" text "${text}")
  string(REPLACE "\\" "<backslash>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  set(in_comment FALSE)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    # What is code on the line: comments are left out.
    set(code "${line}")
    if(in_comment)
      string(FIND "${code}" "*/" close)
      if(close EQUAL -1)
        continue()
      endif()
      math(EXPR close "${close} + 2")
      string(SUBSTRING "${code}" ${close} -1 code)
      set(in_comment FALSE)
    endif()
    string(REGEX REPLACE "/\\*.*\\*/" "" code "${code}")
    string(FIND "${code}" "/*" open)
    if(NOT open EQUAL -1)
      string(SUBSTRING "${code}" 0 ${open} code)
      set(in_comment TRUE)
    endif()
    string(REGEX REPLACE "//.*$" "" code "${code}")

    set(why "")
    if(code MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>")
      set(header "${CMAKE_MATCH_1}")
      if(header MATCHES "^QtWidgets(/|$)" OR widget_header_${header})
        set(why "includes the Qt Widgets header <${header}>")
      elseif(header MATCHES "^(QtCore/)?(QEventLoop|qeventloop\\.h)$")
        set(why "runs an event loop of its own (<${header}>)")
      endif()
    elseif(code MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
      set(header "${CMAKE_MATCH_1}")
      string(REGEX REPLACE "^(\\.\\./)+" "" inner "${header}")
      if(inner MATCHES "^([^/]+)/")
        set(folder "${CMAKE_MATCH_1}")
        if(inner MATCHES "^platform/desktop/")
          set(why "includes the display's side of the platform \"${header}\"")
        elseif(NOT folder IN_LIST allowed_folders)
          set(why "includes the window side \"${header}\"")
        endif()
      endif()
    elseif(code MATCHES "^[ \t]*class[ \t]+(Q[A-Za-z]+)[ \t]*<semicolon>")
      if(widget_header_${CMAKE_MATCH_1})
        set(why "takes the Qt Widgets class ${CMAKE_MATCH_1}")
      endif()
    elseif(code MATCHES "(QEventLoop|processEvents|waitSeconds)")
      set(why "runs an event loop of its own (${CMAKE_MATCH_1})")
    elseif(code MATCHES "(\\.|->|::)exec[ \t]*\\(")
      set(why "runs an event loop of its own (exec())")
    endif()
    if(why)
      string(STRIP "${line}" shown)
      string(REPLACE "<semicolon>" ";" shown "${shown}")
      string(REPLACE "<open>" "[" shown "${shown}")
      string(REPLACE "<close>" "]" shown "${shown}")
      string(REPLACE "<backslash>" "\\" shown "${shown}")
      string(APPEND faults "  ${rel}:${number}: ${why}: ${shown}\n")
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "The engine reaches for the window:\n${faults}")
endif()
list(LENGTH files count)
message(STATUS "Engine without widgets or event loops of its own in ${count} files")
