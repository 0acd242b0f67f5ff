# The checks of the layers (scripts/check-include-layers.cmake and
# scripts/check-engine-headless.cmake) run over small source trees of one
# file each: what each must find, and what each must let pass.
#   cmake -DROOT=<repo> -DWORK=<scratch folder> [-DWIDGETS_HEADERS=<folder>]
#     -P tests/checks/layer_checks.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT OR NOT WORK)
  message(FATAL_ERROR "ROOT and WORK are needed")
endif()

set(failures "")
set(number 0)

# One case: the file <path> under src/ holds <content>; src/CMakeLists.txt
# says the engine is widget-free (ON) or not yet (OFF). <expect> is "clean"
# or a text the check's complaint holds.
function(layer_case script switch path expect content)
  math(EXPR n "${number} + 1")
  set(number ${n} PARENT_SCOPE)
  set(dir "${WORK}/case${n}")
  file(REMOVE_RECURSE "${dir}")
  file(WRITE "${dir}/src/CMakeLists.txt" "set(ZOK_ENGINE_WIDGET_FREE ${switch})\n")
  file(WRITE "${dir}/src/${path}" "${content}")
  set(extra "")
  if(WIDGETS_HEADERS)
    set(extra "-DWIDGETS_HEADERS=${WIDGETS_HEADERS}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -DSRC=${dir}/src ${extra} -P "${ROOT}/scripts/${script}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(what "${script}, engine widget-free ${switch}, ${path}")
  if(expect STREQUAL "clean")
    if(NOT status EQUAL 0)
      string(APPEND failures "  ${what}: should pass, but:\n${out}\n")
    endif()
  else()
    string(FIND "${out}" "${expect}" at)
    if(status EQUAL 0)
      string(APPEND failures "  ${what}: should find \"${expect}\", but passed\n")
    elseif(at EQUAL -1)
      string(APPEND failures "  ${what}: should find \"${expect}\", but said:\n${out}\n")
    endif()
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

set(headless check-engine-headless.cmake)
set(layers check-include-layers.cmake)

# The engine: the download model on Qt Core and Gui, the platform and common.
layer_case(${headless} ON engine/Model.cpp clean [=[
#include "engine/Model.h"
#include "common/NumberText.h"
#include "platform/ChildProcess.h"
#include <QColor>
#include <QTimer>
// Waits by a timer, never by processEvents or loop.exec().
/* Not QEventLoop either,
   nor waitSeconds. */
void later() { QTimer::singleShot(0, [] {}); }
]=])
layer_case(${headless} ON engine/Model.cpp "Qt Widgets header <QLabel>" "#include <QLabel>\n")
layer_case(${headless} ON engine/Model.h "Qt Widgets header <QtWidgets/QWidget>" "#include <QtWidgets/QWidget>\n")
layer_case(${headless} ON engine/Model.h "Qt Widgets header <QApplication>" "#include <QApplication>\n")
layer_case(${headless} ON engine/Model.h "takes the Qt Widgets class QWidget" "class QWidget;\n")
layer_case(${headless} ON engine/Model.cpp "window side \"ui/Form1.h\"" "#include \"ui/Form1.h\"\n")
layer_case(${headless} ON engine/Model.cpp "window side \"../ui/Palette.h\"" "#include \"../ui/Palette.h\"\n")
layer_case(${headless} ON engine/Model.cpp "window side \"downloads/QueueView.h\"" "#include \"downloads/QueueView.h\"\n")
layer_case(${headless} ON engine/Model.cpp "platform \"platform/desktop/Prompt.h\"" "#include \"platform/desktop/Prompt.h\"\n")
layer_case(${headless} ON engine/deeper/Model.cpp "engine/deeper/Model.cpp:2: runs an event loop of its own (QEventLoop)"
  "// a wait\nQEventLoop loop;\n")
layer_case(${headless} ON engine/Model.cpp "(<QEventLoop>)" "#include <QEventLoop>\n")
layer_case(${headless} ON engine/Model.cpp "(processEvents)" "void f() { QCoreApplication::processEvents(); }\n")
layer_case(${headless} ON engine/Model.cpp "(waitSeconds)" "void f() { platform::waitSeconds(2); }\n")
layer_case(${headless} ON engine/Model.cpp "(exec())" "void f(QDialog *box) { box->exec(); }\n")
layer_case(${headless} ON engine/Model.cpp "Model.cpp:3: runs an event loop of its own (exec())"
  "/* a loop\n   of its own */ void f() {\n  loop.exec(); }\n")

# The folders' ranks, and the engine's widget code while the switch is off.
layer_case(${layers} ON ui/Panel.cpp clean "#include \"engine/DownloaderFigures.h\"\n#include \"platform/desktop/Desktop.h\"\n")
layer_case(${layers} ON engine/Model.cpp "engine/Model.cpp: #include \"ui/Form1.h\"" "#include \"ui/Form1.h\"\n")
layer_case(${layers} OFF engine/Model.cpp clean "#include \"ui/Form1.h\"\n#include \"platform/desktop/Prompt.h\"\n")
layer_case(${layers} ON engine/Model.cpp "engine/Model.cpp: #include \"platform/desktop/Prompt.h\""
  "#include \"platform/desktop/Prompt.h\"\n")
layer_case(${layers} OFF engine/Model.cpp "engine/Model.cpp: #include \"downloads/QueueView.h\""
  "#include \"downloads/QueueView.h\"\n")
layer_case(${layers} ON platform/Files.cpp "platform/Files.cpp: #include \"platform/desktop/Prompt.h\""
  "#include \"platform/desktop/Prompt.h\"\n")
layer_case(${layers} ON platform/desktop/Box.cpp clean "#include \"platform/desktop/Prompt.h\"\n#include \"platform/DataFolder.h\"\n")
layer_case(${layers} ON platform/DataFolder.cpp "platform/DataFolder.cpp: #include \"engine/Model.h\""
  "#include \"engine/Model.h\"\n")
layer_case(${layers} ON common/Text.cpp "common/Text.cpp: #include \"platform/desktop/Clipboard.h\""
  "#include \"platform/desktop/Clipboard.h\"\n")
layer_case(${layers} ON plugins/network/Get.cpp "plugins/network/Get.cpp: #include \"platform/desktop/Prompt.h\""
  "#include \"platform/desktop/Prompt.h\"\n")
layer_case(${layers} ON downloads/QueueView.cpp clean
  "#include \"engine/DownloadQueue.h\"\n#include \"ui/Form1.h\"\n#include \"platform/desktop/Prompt.h\"\n")
layer_case(${layers} ON downloads/QueueView.cpp "downloads/QueueView.cpp: #include \"history/HistoryLog.h\""
  "#include \"history/HistoryLog.h\"\n")
layer_case(${layers} ON history/HistoryLog.cpp "history/HistoryLog.cpp: #include \"downloads/QueueView.h\""
  "#include \"downloads/QueueView.h\"\n")
layer_case(${layers} ON ui/Form1.cpp "ui/Form1.cpp: #include \"downloads/QueueView.h\"" "#include \"downloads/QueueView.h\"\n")
layer_case(${layers} ON app/SettingsStore.cpp "app/SettingsStore.cpp: #include \"downloads/QueueView.h\""
  "#include \"downloads/QueueView.h\"\n")
layer_case(${layers} ON app/StartUp.cpp clean "#include \"downloads/QueueView.h\"\n#include \"engine/DownloadQueue.h\"\n")

if(failures)
  message(FATAL_ERROR "The layer checks went wrong:\n${failures}")
endif()
message(STATUS "The layer checks hold in ${number} cases")
