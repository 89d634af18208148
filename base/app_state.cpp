// The process-wide state's storage.
#include "base/app_state.h"

CODE4 Engine = {};
DATA4 *AccountsTable = nullptr;
AccountId CurrentAccount = ACCOUNT_NONE;
SectionCode CurrentSection = 'V';
int HideTips = 0;
int HidePasswords = 0;
int RememberPassword = 0;
char EnteredPassword[ENTERED_PASSWORD_SIZE] = {};
