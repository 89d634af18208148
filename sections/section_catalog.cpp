// The section rows and the nine table layouts.
#include "sections/section_catalog.h"

#include "resources/ids_main.h"
#include "resources/ids_pages.h"

#include <cstring>

namespace {
// One tag description serves all nine tables, so each of them must have a KEYWORD field. The
// filter keeps records marked deleted out of the tag, which is why a walk along it needs no
// d4deleted test and why its entries match those of the keyword list.
const TAG4INFO kKeywordTag[] = {
    {SECTION_TAG_NAME, "KEYWORD", ".NOT. DELETED()", 0, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

// A character field of the given width.
constexpr FIELD4INFO Char(const char *name, unsigned short width) {
  return {name, 'C', width, 0, 0};
}
// KeywordDialog accepts at most 49 characters (NEW_KEYWORD_SIZE counts the terminator), so a
// keyword typed there fits the 50 of this field uncut.
constexpr FIELD4INFO kKeyword = Char("KEYWORD", 50);
constexpr FIELD4INFO kNotesMemo = {"NOTES", 'M', MEMO_LISTED_WIDTH, 0, 0};
// The null name ends a layout for code that walks it without a count. Each layout must close with
// this entry, because Section() subtracts exactly one from the array's size.
constexpr FIELD4INFO kEnd = {nullptr, 0, 0, 0, 0};

// KEYWORD comes first here and in every other layout, as SECTION_KEYWORD_POSITION (0) requires.
// The remaining order is free as far as the pages go, since their controls find fields by name.
const FIELD4INFO kWww[] = {kKeyword,
                           Char("URL", 1024),
                           Char("USER_ID", 50),
                           Char("PASSWORD", 50),
                           kNotesMemo,
                           kEnd};

// Eleven fields before the end entry, which is all that SECTION_FIELDS_MAX allows; a further field
// here needs that limit raised too.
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

// A field name does not fix a width across sections: PHONE is 20 here, 50 in kMail and 30 in
// kBank. Take the width from the section's own layout.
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

// The same shape as kCdkey, with SN in the place of CDKEY.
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

// The smallest layout: three array entries, so a fieldCount of 2.
const FIELD4INFO kNotes[] = {kKeyword, kNotesMemo, kEnd};

// Like kMail, this layout reaches SECTION_FIELDS_MAX with its eleven fields.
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

// The pages' controls, each naming the field it shows.
const PageControl kWwwPage[] = {{IDC_WWW_URL, "URL"},
                                {IDC_WWW_USER_ID, "USER_ID"},
                                {IDC_WWW_PASSWORD, "PASSWORD"},
                                {IDC_WWW_NOTES, "NOTES"}};

const PageControl kMailPage[] = {
    {IDC_MAIL_PROVIDER, "PROVIDER"}, {IDC_MAIL_URL, "URL"},
    {IDC_MAIL_USER_ID, "USER_ID"},   {IDC_MAIL_PASSWORD, "PASSWORD"},
    {IDC_MAIL_PHONE, "PHONE"},       {IDC_MAIL_PRIM_DNS, "PRIM_DNS"},
    {IDC_MAIL_SEC_DNS, "SEC_DNS"},   {IDC_MAIL_GATEWAY, "GATEWAY"},
    {IDC_MAIL_IP_ADDR, "IP_ADDR"},   {IDC_MAIL_NOTES, "NOTES"}};

const PageControl kCcPage[] = {
    {IDC_CC_CARD_TYPE, "CARD_TYPE"}, {IDC_CC_CARD_NUM, "CARD_NUM"},
    {IDC_CC_CARD_EXP, "CARD_EXP"},   {IDC_CC_PIN, "PIN"},
    {IDC_CC_PHONE, "PHONE"},         {IDC_CC_BANK, "BANK"},
    {IDC_CC_NOTES, "NOTES"}};

// URL is visited before CDKEY although the layout has them the other way round. That is harmless,
// because a control is tied to its field by name and not by position.
const PageControl kCdkeyPage[] = {{IDC_CDKEY_PRODUCT, "PRODUCT"},
                                  {IDC_CDKEY_MANUF, "MANUF"},
                                  {IDC_CDKEY_URL, "URL"},
                                  {IDC_CDKEY_CDKEY, "CDKEY"},
                                  {IDC_CDKEY_NOTES, "NOTES"}};

const PageControl kSnPage[] = {{IDC_SN_PRODUCT, "PRODUCT"},
                               {IDC_SN_MANUF, "MANUF"},
                               {IDC_SN_SN, "SN"},
                               {IDC_SN_URL, "URL"},
                               {IDC_SN_NOTES, "NOTES"}};

// PHONE and URL are also swapped against kBank; this order decides only how the controls are
// visited.
const PageControl kBankPage[] = {{IDC_BANK_BANK_NAME, "BANK_NAME"},
                                 {IDC_BANK_PHONE, "PHONE"},
                                 {IDC_BANK_URL, "URL"},
                                 {IDC_BANK_USER_ID, "USER_ID"},
                                 {IDC_BANK_PASSWORD, "PASSWORD"},
                                 {IDC_BANK_CHECK_ACCT, "CHECK_ACCT"},
                                 {IDC_BANK_SAVE_ACCT, "SAVE_ACCT"},
                                 {IDC_BANK_PIN, "PIN"},
                                 {IDC_BANK_NOTES, "NOTES"}};

const PageControl kComboPage[] = {{IDC_COMBO_LOCATION, "LOCATION"},
                                  {IDC_COMBO_COMBO, "COMBO"},
                                  {IDC_COMBO_NOTES, "NOTES"}};

// No page has a control for KEYWORD, which is shown by the keyword list instead. Every page
// therefore has one control fewer than its table has fields, here 1 against 2.
const PageControl kNotesPage[] = {{IDC_NOTES_TEXT, "NOTES"}};

// The first entry gets the focus after a load, so moving L_NAME from the front would move the
// focus as well.
const PageControl kPhonePage[] = {
    {IDC_PHONE_L_NAME, "L_NAME"},   {IDC_PHONE_F_NAME, "F_NAME"},
    {IDC_PHONE_W_PHONE, "W_PHONE"}, {IDC_PHONE_H_PHONE, "H_PHONE"},
    {IDC_PHONE_CELL, "CELL"},       {IDC_PHONE_FAX, "FAX"},
    {IDC_PHONE_EMAIL, "EMAIL"},     {IDC_PHONE_URL, "URL"},
    {IDC_PHONE_OTHER, "OTHER"},     {IDC_PHONE_NOTES, "NOTES"}};

// The parts of a row that are not counted; the counts come from the
// arrays, their end entries left out.
struct Row {
  SectionCode code;
  const char *stem;
  const char *title;
  const char *menuName;
  int navCommand;
  int pageTemplate;
  int toolbarImage;
  const char *tip;
  const char *userField;
  const char *passwordField;
};

template <int F, int C>
constexpr SectionInfo Section(const Row &row, const FIELD4INFO (&fields)[F],
                              const PageControl (&controls)[C]) {
  return {row.code,
          row.stem,
          row.title,
          row.menuName,
          row.navCommand,
          row.pageTemplate,
          row.toolbarImage,
          row.tip,
          fields,
          F - 1,
          kKeywordTag,
          controls,
          C,
          row.userField,
          row.passwordField};
}
}  // namespace

const SectionInfo SECTIONS[SECTION_COUNT] = {
    Section({SECTION_WWW, "www", "WWW logins", "WWW", IDM_NAV_WWW, IDD_PAGE_WWW,
             6, "WWW passwords and user ids", "USER_ID", "PASSWORD"},
            kWww, kWwwPage),
    Section({SECTION_CDKEY, "cdkey", "CD keys", "CD Keys", IDM_NAV_CDKEY,
             IDD_PAGE_CDKEY, 9, "CD ROM Key codes", nullptr, "CDKEY"},
            kCdkey, kCdkeyPage),
    Section({SECTION_MAIL, "mail", "e-mail accounts", "E-Mail Accounts",
             IDM_NAV_MAIL, IDD_PAGE_MAIL, 7,
             "E-mail accounts and access information", "USER_ID", "PASSWORD"},
            kMail, kMailPage),
    Section({SECTION_CC, "cc", "credit cards", "Credit Cards", IDM_NAV_CC,
             IDD_PAGE_CC, 8, "Credit Cards", "CARD_NUM", "PIN"},
            kCc, kCcPage),
    Section({SECTION_SN, "sn", "serial numbers", "Serial Numbers", IDM_NAV_SN,
             IDD_PAGE_SN, 10, "Serial numbers", nullptr, "SN"},
            kSn, kSnPage),
    Section({SECTION_BANK, "bank", "bank accounts", "Bank Accounts",
             IDM_NAV_BANK, IDD_PAGE_BANK, 11, "Bank accounts and PIN numbers",
             "USER_ID", "PASSWORD"},
            kBank, kBankPage),
    Section({SECTION_COMBO, "combo", "lock combinations", "Combinations",
             IDM_NAV_COMBO, IDD_PAGE_COMBO, 12, "Lock combinations", nullptr,
             "COMBO"},
            kCombo, kComboPage),
    Section({SECTION_NOTES, "notes", "notes", "Notes", IDM_NAV_NOTES,
             IDD_PAGE_NOTES, 13, "Notes", nullptr, nullptr},
            kNotes, kNotesPage),
    Section({SECTION_PHONE, "phone", "phone numbers", "Phone Numbers",
             IDM_NAV_PHONE, IDD_PAGE_PHONE, 14,
             "Phone numbers and email addresses", "EMAIL", nullptr},
            kPhone, kPhonePage)};

// Compares the code stored in each row, so the order of SECTIONS does not matter. The pointer
// leads into that constant array and stays valid while the program runs.
const SectionInfo *Section_Info(SectionCode code) {
  for (const SectionInfo &info : SECTIONS)
    if (info.code == code) return &info;
  return nullptr;
}

// Should two rows ever share a command, the earlier one would win, so each navCommand has to be
// unique.
SectionCode Section_FromNavCommand(int command) {
  for (const SectionInfo &info : SECTIONS) {
    if (info.navCommand == command) return info.code;
  }
  return SECTION_NONE;
}

// fieldCount leaves out the end entry, so strcmp is not handed its null name. The name must match
// exactly, case included, and must not be null.
const FIELD4INFO *Section_LayoutField(const SectionInfo &info,
                                      const char *name) {
  for (int i = 0; i < info.fieldCount; ++i)
    if (std::strcmp(info.fields[i].name, name) == 0) return &info.fields[i];
  return nullptr;
}

// The field's name alone decides, whatever the section: kWww, kMail and kBank have a PASSWORD
// field. Renaming one of them, or giving another field that name, changes how its content is
// treated.
bool Section_FieldScrambled(const FIELD4INFO &field) {
  return std::strcmp(field.name, "PASSWORD") == 0;
}
