#pragma once
// The start-up routine and the main window's load handling.
#include <QString>
#include <optional>

class Form1;

namespace StartUp {

// The start-up routine: creates, configures and shows the main window.
// Returns the window (owned by the caller in tests; the program keeps it).
Form1 *Main();
// The main window's load handling, run when the window has been created.
void FormLoad(Form1 &f);

// One program per user, settled before any window: when another program of
// this user runs, it is asked to bring its window forward and the exit code
// for this start is returned (0 once it has answered); otherwise nothing is
// returned, and the window Main makes comes forward when a later start asks.
// folder holds the lock and the socket (the user's runtime folder).
std::optional<int> ClaimInstance(const QString &folder);

} // namespace StartUp
