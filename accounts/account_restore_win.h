// File, "Restore Backup...": the open account's checked backup copies
// listed with their date and the records of each section, and one put in
// place of the tables.
#ifndef QUORVANE_ACCOUNTS_ACCOUNT_RESTORE_WIN_H
#define QUORVANE_ACCOUNTS_ACCOUNT_RESTORE_WIN_H

#include <windows.h>

// The command: the "Restore Backup" dialog (template 172), a question
// before the tables are replaced, then the restore with every table of the
// account closed (the current tables kept as a backup of their own first),
// after which the same section is shown again on its first record. When
// the copy kept of the current tables fails its check, the restore stops,
// says so and asks whether to restore over them all the same.
void Account_RestoreBackup();

INT_PTR CALLBACK RestoreBackupDialog(HWND dialog, UINT message, WPARAM wParam,
                                     LPARAM lParam);

#endif
