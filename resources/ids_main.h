// Resource ids of the main window: its menu, accelerator table and icon,
// the menu command ids and the toolbar's command ids.
#ifndef QUORVANE_RESOURCES_IDS_MAIN_H
#define QUORVANE_RESOURCES_IDS_MAIN_H

#define IDR_MAIN_MENU 101
#define IDR_MAIN_ACCELERATORS 145
#define IDI_QUORVANE 132

// File menu.
#define IDM_NEW_ACCOUNT 40026
#define IDM_OPEN_ACCOUNT 40016
#define IDM_DELETE_ACCOUNT 40071
#define IDM_EXIT 40001
#define IDM_LOCK 40090  // reads "Unlock" while the account is locked

// Edit menu.
#define IDM_CUT 40057
#define IDM_COPY 40058
#define IDM_PASTE 40059
#define IDM_CLEAR 40060
#define IDM_ADD_RECORD 40006
#define IDM_DELETE_RECORD 40007
#define IDM_EDIT_RECORD 40068
#define IDM_COMPACT_SECTION 40017
#define IDM_OPTIONS 40074
#define IDM_COPY_USER_NAME 40091
#define IDM_COPY_PASSWORD 40092
#define IDM_FIND 40093
#define IDM_PASSWORD_REPORT 40130

// A page field's context menu: the edit control's usual items.
#define IDM_FIELD_COPY 40094
#define IDM_FIELD_UNDO 40110
#define IDM_FIELD_CUT 40111
#define IDM_FIELD_PASTE 40112
#define IDM_FIELD_DELETE 40113
#define IDM_FIELD_SELECT_ALL 40114

// Navigation menu, one command per section.
#define IDM_NAV_WWW 40061
#define IDM_NAV_MAIL 40062
#define IDM_NAV_CC 40063
#define IDM_NAV_CDKEY 40064
#define IDM_NAV_SN 40065
#define IDM_NAV_BANK 40066
#define IDM_NAV_COMBO 40067
#define IDM_NAV_NOTES 40080
#define IDM_NAV_PHONE 40081
// The keyboard's way to the keyword list.
#define IDM_KEYWORD_LIST 40140

// Extras menu.
#define IDM_PASSWORD_GENERATOR 40073
#define IDM_OS_VERSION 40079

// Help menu.
#define IDM_HELP 40069
#define IDM_ABOUT 40070
#define IDM_VISIT_SITE 40072

// Toolbar command ids; the nine section buttons carry their section codes
// 86 ('V') to 94 ('^').
#define IDT_OPEN_ACCOUNT 80
#define IDT_CUT 81
#define IDT_COPY 82
#define IDT_PASTE 83
#define IDT_NEW_RECORD 84
#define IDT_DELETE_RECORD 85

// The Find dialog.
#define IDD_FIND 150
#define IDC_FIND_TEXT 1194
#define IDC_FIND_GO 1195
#define IDC_FIND_RESULTS 1196

// The main window's timers: the clipboard countdown and the idle count,
// each ticking once a second.
#define IDT_TIMER_CLIPBOARD 1701
#define IDT_TIMER_IDLE 1702

// The notification-area icon: its id and the message it sends.
#define TRAY_ICON_ID 1234
#define WM_TRAY_CALLBACK 32769

#endif
