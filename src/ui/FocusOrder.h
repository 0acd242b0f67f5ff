#pragma once
// The main window's keyboard stops in Tab order, and the controls read as a
// whole: a table of object names, so that a new control is one row.
#include "ui/KeyboardAccess.h"

#include <span>

// "#" stands for the index of each download panel (newest first).
// name: what a screen reader reads instead of the caption; nameFrom: a label
// whose caption names the control; description: read after the name.
struct FocusRow
{
    const char *control;
    KeyboardAccess::Area area;
    KeyboardAccess::Kind kind;
    const char *name = nullptr;
    const char *nameFrom = nullptr;
    bool opensRows = false;            // a list whose rows open on a click: Enter opens the current one
    const char *description = nullptr; // what an action does, where its caption does not say
};

extern const std::span<const FocusRow> kFocusOrder;
