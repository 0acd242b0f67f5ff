#pragma once
// Work left for when a window shows: a window made hidden at start-up is
// polished and laid out with the main window, long before anyone sees it.
#include <functional>

class QObject;
class QWidget;

namespace ctl {

// Runs run once, when window is next shown, unless context is gone by then.
void onNextShow(QWidget *window, QObject *context, std::function<void()> run);

} // namespace ctl
