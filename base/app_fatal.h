// The report of an error that ends the program.
#ifndef QUORVANE_BASE_APP_FATAL_H
#define QUORVANE_BASE_APP_FATAL_H

// Shows text under the caption "Fatal Error" with the error icon, sets
// ShutdownBegun and asks the main window to close, which runs the
// shut-down sequence at once. The caller then returns without further
// work, and so does every caller above it: each checks ShutdownBegun after
// a call that can end this way. Once ShutdownBegun is set, it does nothing.
void App_FatalError(const char *text);

#endif
