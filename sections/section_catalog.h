// The nine sections: their codes, table stems, Navigation menu commands,
// page templates and table layouts.
#ifndef QUORVANE_SECTIONS_SECTION_CATALOG_H
#define QUORVANE_SECTIONS_SECTION_CATALOG_H

#include "app/app_state.h"
#include "storage/engine.h"

enum { SECTION_COUNT = 9 };
enum { SECTION_FIELDS_MAX = 11 };  // the most fields a section table has
enum { MEMO_LISTED_WIDTH = 5120 };

// The codes, each the command id of the section's toolbar button.
enum {
  SECTION_WWW = 'V',
  SECTION_MAIL = 'W',
  SECTION_CC = 'X',
  SECTION_CDKEY = 'Y',
  SECTION_SN = 'Z',
  SECTION_BANK = '[',
  SECTION_COMBO = '\\',
  SECTION_NOTES = ']',
  SECTION_PHONE = '^'
};

// Field positions in each layout (the order of the field list and of
// SectionState::fields).
enum WwwField { WWW_KEYWORD, WWW_URL, WWW_USER_ID, WWW_PASSWORD, WWW_NOTES };
enum MailField {
  MAIL_KEYWORD,
  MAIL_PROVIDER,
  MAIL_URL,
  MAIL_USER_ID,
  MAIL_PASSWORD,
  MAIL_PHONE,
  MAIL_PRIM_DNS,
  MAIL_SEC_DNS,
  MAIL_GATEWAY,
  MAIL_IP_ADDR,
  MAIL_NOTES
};
enum CcField {
  CC_KEYWORD,
  CC_CARD_TYPE,
  CC_CARD_NUM,
  CC_CARD_EXP,
  CC_PIN,
  CC_PHONE,
  CC_BANK,
  CC_NOTES
};
enum CdkeyField {
  CDKEY_KEYWORD,
  CDKEY_PRODUCT,
  CDKEY_MANUF,
  CDKEY_CDKEY,
  CDKEY_URL,
  CDKEY_NOTES
};
enum SnField { SN_KEYWORD, SN_PRODUCT, SN_MANUF, SN_SN, SN_URL, SN_NOTES };
enum BankField {
  BANK_KEYWORD,
  BANK_BANK_NAME,
  BANK_URL,
  BANK_PHONE,
  BANK_USER_ID,
  BANK_PASSWORD,
  BANK_CHECK_ACCT,
  BANK_SAVE_ACCT,
  BANK_PIN,
  BANK_NOTES
};
enum ComboField { COMBO_KEYWORD, COMBO_LOCATION, COMBO_COMBO, COMBO_NOTES };
enum NotesField { NOTES_KEYWORD, NOTES_NOTES };
enum PhoneField {
  PHONE_KEYWORD,
  PHONE_L_NAME,
  PHONE_F_NAME,
  PHONE_W_PHONE,
  PHONE_H_PHONE,
  PHONE_FAX,
  PHONE_CELL,
  PHONE_EMAIL,
  PHONE_URL,
  PHONE_OTHER,
  PHONE_NOTES
};

struct SectionInfo {
  SectionCode code;
  const char *stem;          // table stem: www, mail, ...
  const char *title;         // for messages: "WWW logins", "credit cards", ...
  int navCommand;            // Navigation menu command id
  int pageTemplate;          // dialog template of the page
  const FIELD4INFO *fields;  // layout, ends with an unnamed entry
  int fieldCount;
  const TAG4INFO *tags;  // KEYWORD_TAG, ends with an unnamed entry
};

// The name and key of every section table's one tag.
#define SECTION_TAG_NAME "KEYWORD_TAG"

// The catalogue entry of code; null for a code that names no section.
const SectionInfo *Section_Info(SectionCode code);
// The nine codes in code order ('V' to '^').
extern const SectionCode SECTION_CODES[SECTION_COUNT];
// The order in which an account's tables are created: www, cdkey, mail, cc,
// sn, bank, combo, notes, phone.
extern const SectionCode SECTION_CREATE_ORDER[SECTION_COUNT];
// The section whose Navigation menu command is command; -1 when none.
SectionCode Section_FromNavCommand(int command);

#endif
