// Resource ids of the accounts resources.
#ifndef QUORVANE_RESOURCES_IDS_ACCOUNTS_H
#define QUORVANE_RESOURCES_IDS_ACCOUNTS_H

// Dialog templates.
#define IDD_OPEN_ACCOUNT 124
#define IDD_NEW_ACCOUNT 125
#define IDD_ACCOUNT_PASSWORD 126
#define IDD_DELETE_ACCOUNT 138
#define IDD_OPTIONS 143

// "Open User Account".
#define IDC_OPEN_OPEN 1003
#define IDC_OPEN_CANCEL 1004
#define IDC_OPEN_USERS 1005
#define IDC_OPEN_MAKE_DEFAULT 1011

// "New User Account".
#define IDC_NEW_USER_NAME 1008
#define IDC_NEW_PASSWORD 1009
#define IDC_NEW_VERIFY 1010

// "Account Password".
#define IDC_PASSWORD_TEXT 1013
#define IDC_PASSWORD_REMEMBER 1096

// "Delete User Account".
#define IDC_DELETE_USERS 1071
#define IDC_DELETE_DELETE 1072
#define IDC_DELETE_DONE 1073

// "Options".
#define IDC_OPTIONS_HIDE_TIPS 1092
#define IDC_OPTIONS_HIDE_PASSWORDS 1093

#endif
