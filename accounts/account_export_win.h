// File, "Export to CSV...": every record of the open account written to a
// UTF-8 CSV file for another keeper, after the account's password has been
// given again and the person has read that the file holds every secret
// unscrambled.
#ifndef QUORVANE_ACCOUNTS_ACCOUNT_EXPORT_WIN_H
#define QUORVANE_ACCOUNTS_ACCOUNT_EXPORT_WIN_H

#include <windows.h>

// The command: the "Export to CSV" dialog (template 171: the warning and
// the password, taken through the login delay), the file chooser, then the
// export with every table of the account closed, so that the file holds the
// last change; the same section and record are shown again. The person is
// told where the file is, or why it was not written (a file of that name
// already there is then as it was).
void Account_ExportCsv();

INT_PTR CALLBACK ExportCsvDialog(HWND dialog, UINT message, WPARAM wParam,
                                 LPARAM lParam);

#endif
