// The program's directory (AppDirectory): the folder of the running program
// file, ending with the platform's separator. Every file the program opens
// is named below it.
//
// App_GetDirectory fills one shared buffer of 260 bytes (terminator
// included) and returns it; every call clears and refills it. Callers form
// their path at once (the helpers of base/app_paths.h do so) and never keep
// two results of it.
#ifndef QUORVANE_BASE_APP_DIRECTORY_H
#define QUORVANE_BASE_APP_DIRECTORY_H

enum { APP_DIRECTORY_BUFFER_SIZE = 260 };

// The module name every caller passes.
#define APP_MODULE_NAME "Quorvane.exe"

// The directory of the running program, or null after a message:
//  Win32: the directory of the loaded module named moduleName (compared
//    without regard to case); "Could not obtain the Module Handle for the
//    Application." when there is none, "Could not obtain the Module name
//    for the Application." when its file name cannot be read or does not fit
//    the buffer.
//  POSIX: the directory of the running executable (moduleName is not
//    compared); the second message when it cannot be read or does not fit.
// While a directory override is set, it is returned instead.
const char *App_GetDirectory(const char *moduleName);

// Tests: makes App_GetDirectory yield directory (which ends with the
// separator) instead of asking the platform. Null or "" restores the
// platform's answer.
void App_SetDirectoryOverride(const char *directory);

// The separator of directory names on this platform.
inline char App_PathSeparator() {
#ifdef _WIN32
  return '\\';
#else
  return '/';
#endif
}

// Creates one directory; true when it was created or already exists as a
// directory.
bool App_CreateDirectory(const char *path);

#endif
