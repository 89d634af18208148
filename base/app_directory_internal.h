// What the two versions of App_GetDirectory share.
#ifndef QUORVANE_BASE_APP_DIRECTORY_INTERNAL_H
#define QUORVANE_BASE_APP_DIRECTORY_INTERNAL_H

#include "base/app_directory.h"
#include "base/ui_seam.h"

// The one directory buffer.
extern char g_appDirectory[APP_DIRECTORY_BUFFER_SIZE];

// When an override is set: fills the buffer from it (or reports, when it
// does not fit), sets *result and returns true.
bool App_DirectoryFromOverride(const char **result);

// "Could not obtain the Module name for the Application."
void App_ReportNoModuleName();

#endif
