// The report of an error that ends the program.
#ifndef QUORVANE_BASE_APP_FATAL_H
#define QUORVANE_BASE_APP_FATAL_H

// Shows text under the caption "Fatal Error" with the error icon, then
// App_BeginShutdown. The caller then returns without further work, and so
// does every caller above it: each checks Session_Ending after a call that
// can end this way. Once the shut-down has begun, it does nothing.
void App_FatalError(const char *text);
// The shut-down, where the person has been told why already: the session
// is Shutting down, and the main window is asked to close, which runs the
// shut-down sequence at once.
void App_BeginShutdown();

#endif
