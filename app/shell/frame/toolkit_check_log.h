#pragma once

// A failed check of the toolkit (its assertions) in a release build is written to the program's
// log and to standard error, and the program goes on: the toolkit's own answer is a modal dialog
// whose "Stop" ends the program with the user's unsaved work. A debug build keeps the dialog.
// Called once before the toolkit starts.
void LogToolkitChecks();
