// The section catalogue and the nine table layouts.
#include "sections/section_catalog.h"

namespace {
const TAG4INFO kKeywordTag[] = {
    {SECTION_TAG_NAME, "KEYWORD", ".NOT. DELETED()", 0, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

// A character field of the given width.
constexpr FIELD4INFO Char(const char *name, unsigned short width) {
  return {name, 'C', width, 0, 0};
}
constexpr FIELD4INFO kKeyword = Char("KEYWORD", 50);
constexpr FIELD4INFO kNotesMemo = {"NOTES", 'M', MEMO_LISTED_WIDTH, 0, 0};
constexpr FIELD4INFO kEnd = {nullptr, 0, 0, 0, 0};

const FIELD4INFO kWww[] = {kKeyword,
                           Char("URL", 1024),
                           Char("USER_ID", 50),
                           Char("PASSWORD", 50),
                           kNotesMemo,
                           kEnd};

const FIELD4INFO kMail[] = {kKeyword,
                            Char("PROVIDER", 50),
                            Char("URL", 1024),
                            Char("USER_ID", 50),
                            Char("PASSWORD", 50),
                            Char("PHONE", 50),
                            Char("PRIM_DNS", 20),
                            Char("SEC_DNS", 20),
                            Char("GATEWAY", 20),
                            Char("IP_ADDR", 20),
                            kNotesMemo,
                            kEnd};

const FIELD4INFO kCc[] = {kKeyword,
                          Char("CARD_TYPE", 20),
                          Char("CARD_NUM", 20),
                          Char("CARD_EXP", 20),
                          Char("PIN", 20),
                          Char("PHONE", 20),
                          Char("BANK", 50),
                          kNotesMemo,
                          kEnd};

const FIELD4INFO kCdkey[] = {kKeyword,
                             Char("PRODUCT", 50),
                             Char("MANUF", 50),
                             Char("CDKEY", 50),
                             Char("URL", 1024),
                             kNotesMemo,
                             kEnd};

const FIELD4INFO kSn[] = {kKeyword,
                          Char("PRODUCT", 50),
                          Char("MANUF", 50),
                          Char("SN", 50),
                          Char("URL", 1024),
                          kNotesMemo,
                          kEnd};

const FIELD4INFO kBank[] = {kKeyword,
                            Char("BANK_NAME", 50),
                            Char("URL", 1024),
                            Char("PHONE", 30),
                            Char("USER_ID", 100),
                            Char("PASSWORD", 50),
                            Char("CHECK_ACCT", 50),
                            Char("SAVE_ACCT", 50),
                            Char("PIN", 50),
                            kNotesMemo,
                            kEnd};

const FIELD4INFO kCombo[] = {kKeyword, Char("LOCATION", 255), Char("COMBO", 50),
                             kNotesMemo, kEnd};

const FIELD4INFO kNotes[] = {kKeyword, kNotesMemo, kEnd};

const FIELD4INFO kPhone[] = {kKeyword,
                             Char("L_NAME", 30),
                             Char("F_NAME", 20),
                             Char("W_PHONE", 15),
                             Char("H_PHONE", 15),
                             Char("FAX", 15),
                             Char("CELL", 15),
                             Char("EMAIL", 254),
                             Char("URL", 1024),
                             Char("OTHER", 50),
                             kNotesMemo,
                             kEnd};

// A catalogue entry; the field count is that of the layout, its end entry
// left out.
template <int N>
constexpr SectionInfo Section(SectionCode code, const char *stem,
                              const char *title, int navCommand,
                              int pageTemplate, const FIELD4INFO (&fields)[N]) {
  return {code,         stem,   title, navCommand,
          pageTemplate, fields, N - 1, kKeywordTag};
}

// In code order, so that code - 'V' is the index.
const SectionInfo kSections[SECTION_COUNT] = {
    Section(SECTION_WWW, "www", "WWW logins", 40061, 127, kWww),
    Section(SECTION_MAIL, "mail", "e-mail accounts", 40062, 128, kMail),
    Section(SECTION_CC, "cc", "credit cards", 40063, 134, kCc),
    Section(SECTION_CDKEY, "cdkey", "CD keys", 40064, 102, kCdkey),
    Section(SECTION_SN, "sn", "serial numbers", 40065, 135, kSn),
    Section(SECTION_BANK, "bank", "bank accounts", 40066, 137, kBank),
    Section(SECTION_COMBO, "combo", "lock combinations", 40067, 136, kCombo),
    Section(SECTION_NOTES, "notes", "notes", 40080, 145, kNotes),
    Section(SECTION_PHONE, "phone", "phone numbers", 40081, 146, kPhone)};
}  // namespace

const SectionCode SECTION_CODES[SECTION_COUNT] = {
    SECTION_WWW,  SECTION_MAIL,  SECTION_CC,    SECTION_CDKEY, SECTION_SN,
    SECTION_BANK, SECTION_COMBO, SECTION_NOTES, SECTION_PHONE};

const SectionCode SECTION_CREATE_ORDER[SECTION_COUNT] = {
    SECTION_WWW,  SECTION_CDKEY, SECTION_MAIL,  SECTION_CC,   SECTION_SN,
    SECTION_BANK, SECTION_COMBO, SECTION_NOTES, SECTION_PHONE};

const SectionInfo *Section_Info(SectionCode code) {
  if (code < SECTION_WWW || code > SECTION_PHONE) return nullptr;
  return &kSections[code - SECTION_WWW];
}

SectionCode Section_FromNavCommand(int command) {
  for (const SectionInfo &info : kSections) {
    if (info.navCommand == command) return info.code;
  }
  return SECTION_NONE;
}
