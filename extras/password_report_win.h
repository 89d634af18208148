// Edit, Password Report: the report of the open account's passwords and
// reused PINs (extras/password_report.h) in a dialog, the most severe
// first, each with its section, keyword, kind and findings; the breach
// list the account uses (extras/breach_setting.h), chosen here; and the
// record to show, chosen by a double click or Enter. The report is built
// when the dialog opens and again when another breach list is chosen; it
// lives in memory only, and the breach list is open only while the dialog
// is.
#ifndef QUORVANE_EXTRAS_PASSWORD_REPORT_WIN_H
#define QUORVANE_EXTRAS_PASSWORD_REPORT_WIN_H

#include "extras/password_report.h"

#include <windows.h>

#include <string>

// Runs the dialog (template IDD_PASSWORD_REPORT) for the open account,
// whose shown page has been stored. True when a row was chosen: *chosen is
// its record, to be shown.
bool ReportDialog_Run(ReportPlace *chosen);

// Tests: where the breach list is chosen instead of the file and folder
// pickers (folder says which was asked for); "" is a cancelled choice.
// Null restores the pickers.
using ReportPicker = std::string (*)(HWND owner, bool folder);
void ReportDialog_SetPickerForTest(ReportPicker picker);

INT_PTR CALLBACK PasswordReportDialog(HWND dialog, UINT message, WPARAM wParam,
                                      LPARAM lParam);

#endif
