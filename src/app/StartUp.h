#pragma once
// The start-up routine and the main window's load handling.
class Form1;

namespace StartUp {

// The start-up routine: creates, configures and shows the main window.
// Returns the window (owned by the caller in tests; the program keeps it).
Form1 *Main();
// The main window's load handling, run when the window has been created.
void FormLoad(Form1 &f);

} // namespace StartUp
