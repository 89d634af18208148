// Resource ids of the section pages, the "Keyword / Title" dialog and the
// toolbar bitmap.
#ifndef QUORVANE_RESOURCES_IDS_PAGES_H
#define QUORVANE_RESOURCES_IDS_PAGES_H

// Page templates, one per section.
#define IDD_PAGE_CDKEY 102
#define IDD_PAGE_WWW 127
#define IDD_PAGE_MAIL 128
#define IDD_PAGE_CC 134
#define IDD_PAGE_SN 135
#define IDD_PAGE_COMBO 136
#define IDD_PAGE_BANK 137
#define IDD_PAGE_NOTES 145
#define IDD_PAGE_PHONE 146

// The "Keyword / Title" dialog and its edit control.
#define IDD_KEYWORD 133
#define IDC_KEYWORD_TEXT 1031

// The toolbar's strip of fifteen 16 by 16 images, and the same drawn at
// 32 by 32 (used from 144 DPI on).
#define IDB_TOOLBAR 131
#define IDB_TOOLBAR_2X 231

// WWW page (127).
#define IDC_WWW_URL 1026
#define IDC_WWW_USER_ID 1027
#define IDC_WWW_PASSWORD 1028
#define IDC_WWW_NOTES 1032

// E-mail page (128).
#define IDC_MAIL_PROVIDER 1033
#define IDC_MAIL_URL 1034
#define IDC_MAIL_USER_ID 1035
#define IDC_MAIL_PASSWORD 1037
#define IDC_MAIL_PHONE 1038
#define IDC_MAIL_PRIM_DNS 1039
#define IDC_MAIL_SEC_DNS 1040
#define IDC_MAIL_GATEWAY 1041
#define IDC_MAIL_IP_ADDR 1042
#define IDC_MAIL_NOTES 1043

// Credit cards page (134).
#define IDC_CC_CARD_TYPE 1045
#define IDC_CC_CARD_NUM 1046
#define IDC_CC_CARD_EXP 1047
#define IDC_CC_PIN 1048
#define IDC_CC_PHONE 1049
#define IDC_CC_BANK 1050
#define IDC_CC_NOTES 1051

// CD keys page (102).
#define IDC_CDKEY_PRODUCT 1014
#define IDC_CDKEY_MANUF 1015
#define IDC_CDKEY_URL 1016
#define IDC_CDKEY_NOTES 1020
#define IDC_CDKEY_GROUP 1021
#define IDC_CDKEY_CDKEY 1022

// Serial numbers page (135).
#define IDC_SN_PRODUCT 1052
#define IDC_SN_MANUF 1053
#define IDC_SN_SN 1054
#define IDC_SN_URL 1055
#define IDC_SN_NOTES 1056

// Lock combinations page (136).
#define IDC_COMBO_LOCATION 1057
#define IDC_COMBO_COMBO 1058
#define IDC_COMBO_NOTES 1059

// Bank accounts page (137).
#define IDC_BANK_USER_ID 1060
#define IDC_BANK_CHECK_ACCT 1062
#define IDC_BANK_PASSWORD 1064
#define IDC_BANK_BANK_NAME 1065
#define IDC_BANK_SAVE_ACCT 1066
#define IDC_BANK_URL 1067
#define IDC_BANK_PHONE 1068
#define IDC_BANK_PIN 1069
#define IDC_BANK_NOTES 1070

// Notes page (145) and the notes control of the phone page (146).
#define IDC_NOTES_TEXT 1101

// Phone numbers page (146).
#define IDC_PHONE_L_NAME 1102
#define IDC_PHONE_W_PHONE 1103
#define IDC_PHONE_H_PHONE 1104
#define IDC_PHONE_CELL 1105
#define IDC_PHONE_FAX 1106
#define IDC_PHONE_EMAIL 1107
#define IDC_PHONE_F_NAME 1108
#define IDC_PHONE_URL 1109
#define IDC_PHONE_OTHER 1111
#define IDC_PHONE_NOTES 1101

#endif
