// The shut-down of the program.
#ifndef QUORVANE_APP_APP_SHUTDOWN_WIN_H
#define QUORVANE_APP_APP_SHUTDOWN_WIN_H

// The shut-down sequence: the account closed, every table closed, the
// icon removed, the loop asked to end. A second run changes nothing.
// quiet: the end of the Windows session (nothing may wait for an answer).
void App_Shutdown(bool quiet = false);
// Releases the engine context; App_Main calls it once its message loop has
// returned, so that no handle a dialog's caller holds is freed under it.
void App_ReleaseEngine();

#endif
