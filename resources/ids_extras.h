// Resource ids of the extras resources.
#ifndef QUORVANE_RESOURCES_IDS_EXTRAS_H
#define QUORVANE_RESOURCES_IDS_EXTRAS_H

// Dialog templates.
#define IDD_HELP 139
#define IDD_PASSWORD_GENERATOR 140
#define IDD_ABOUT 144

// Help (template 139); "Done" is IDOK (1).
#define IDC_HELP_TEXT 1074
#define IDC_HELP_TOPICS 1076

// Password Generator (template 140).
#define IDC_PWGEN_PASSWORD 1077
#define IDC_PWGEN_ALL 1080
#define IDC_PWGEN_LETTERS 1081
#define IDC_PWGEN_NUMBERS 1082
#define IDC_PWGEN_GENERATE 1083
#define IDC_PWGEN_COPY 1084
#define IDC_PWGEN_DONE 1085
#define IDC_PWGEN_LENGTH 1089
#define IDC_PWGEN_ALPHANUM 1097
#define IDC_PWGEN_STRENGTH 1350

// Password Report (template 180); "Show Record" is IDOK (1), "Close"
// IDCANCEL (2).
#define IDD_PASSWORD_REPORT 180
#define IDC_REPORT_BREACH_PATH 1351
#define IDC_REPORT_CHOOSE_FILE 1352
#define IDC_REPORT_CHOOSE_FOLDER 1353
#define IDC_REPORT_NO_BREACH 1354
#define IDC_REPORT_BREACH_STATE 1355
#define IDC_REPORT_LIST 1356
#define IDC_REPORT_DETAILS 1357
#define IDC_REPORT_SUMMARY 1358

// About Quorvane (template 144); "Done" is IDOK (1).
#define IDC_ABOUT_WEB 1098

#endif
