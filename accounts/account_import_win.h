// File, "Import from CSV...": a CSV file chosen, its preview looked over,
// and its records added to the open account's sections.
#ifndef QUORVANE_ACCOUNTS_ACCOUNT_IMPORT_WIN_H
#define QUORVANE_ACCOUNTS_ACCOUNT_IMPORT_WIN_H

// The command. The file is chosen while the section is shown; the preview
// is worked out and the records written with every table of the account
// closed (the session's Session_WithTablesClosed), after which the same
// section and record are shown again. Nothing is written unless the person
// chose Import in the preview; a failure leaves every table as it was and
// is told.
void Account_ImportCsv();

#endif
