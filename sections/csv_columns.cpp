// KeePassXC's columns, the roles' fields in each section, and the labels of
// every other field.
#include "sections/csv_columns.h"

#include <cstring>

const char *const KEEPASSXC_COLUMNS[KEEPASSXC_COLUMN_COUNT] = {
    "Group", "Title", "Username", "Password",      "URL",
    "Notes", "TOTP",  "Icon",     "Last Modified", "Created"};
const CsvRole KEEPASSXC_ROLES[KEEPASSXC_COLUMN_COUNT] = {
    CSV_ROLE_GROUP, CSV_ROLE_TITLE, CSV_ROLE_USER, CSV_ROLE_PASSWORD,
    CSV_ROLE_URL,   CSV_ROLE_NOTES, CSV_ROLE_NONE, CSV_ROLE_NONE,
    CSV_ROLE_NONE,  CSV_ROLE_NONE};

namespace {
// The label of every field, as its page shows it (the asides of the credit
// card labels left out); the keyword is the "Keyword / Title" dialog's.
const OwnColumn kLabels[] = {
    {SECTION_WWW, "KEYWORD", "Keyword"},
    {SECTION_WWW, "URL", "Website URL"},
    {SECTION_WWW, "USER_ID", "User ID"},
    {SECTION_WWW, "PASSWORD", "Password"},
    {SECTION_WWW, "NOTES", "Notes"},
    {SECTION_MAIL, "KEYWORD", "Keyword"},
    {SECTION_MAIL, "PROVIDER", "Name of Internet Service Provider"},
    {SECTION_MAIL, "URL", "Provider Website URL"},
    {SECTION_MAIL, "USER_ID", "User ID"},
    {SECTION_MAIL, "PASSWORD", "Password"},
    {SECTION_MAIL, "PHONE", "Dial-In Access Number"},
    {SECTION_MAIL, "PRIM_DNS", "Primary DNS"},
    {SECTION_MAIL, "SEC_DNS", "Secondary DNS"},
    {SECTION_MAIL, "GATEWAY", "Gateway"},
    {SECTION_MAIL, "IP_ADDR", "Static IP Address"},
    {SECTION_MAIL, "NOTES", "Notes"},
    {SECTION_CC, "KEYWORD", "Keyword"},
    {SECTION_CC, "CARD_TYPE", "Card Type"},
    {SECTION_CC, "CARD_NUM", "Card Number"},
    {SECTION_CC, "CARD_EXP", "Card Expiration Date"},
    {SECTION_CC, "PIN", "PIN"},
    {SECTION_CC, "PHONE", "If lost or stolen call"},
    {SECTION_CC, "BANK", "Bank"},
    {SECTION_CC, "NOTES", "Notes"},
    {SECTION_CDKEY, "KEYWORD", "Keyword"},
    {SECTION_CDKEY, "PRODUCT", "Product"},
    {SECTION_CDKEY, "MANUF", "Manufacturer"},
    {SECTION_CDKEY, "CDKEY", "CD-Key or Registration Code"},
    {SECTION_CDKEY, "URL", "Website URL"},
    {SECTION_CDKEY, "NOTES", "Notes"},
    {SECTION_SN, "KEYWORD", "Keyword"},
    {SECTION_SN, "PRODUCT", "Product"},
    {SECTION_SN, "MANUF", "Manufacturer"},
    {SECTION_SN, "SN", "Serial number"},
    {SECTION_SN, "URL", "Website URL"},
    {SECTION_SN, "NOTES", "Notes"},
    {SECTION_BANK, "KEYWORD", "Keyword"},
    {SECTION_BANK, "BANK_NAME", "Bank Name"},
    {SECTION_BANK, "URL", "Website URL"},
    {SECTION_BANK, "PHONE", "Phone"},
    {SECTION_BANK, "USER_ID", "User ID"},
    {SECTION_BANK, "PASSWORD", "Password"},
    {SECTION_BANK, "CHECK_ACCT", "Checking Account #"},
    {SECTION_BANK, "SAVE_ACCT", "Savings Account #"},
    {SECTION_BANK, "PIN", "PIN"},
    {SECTION_BANK, "NOTES", "Notes"},
    {SECTION_COMBO, "KEYWORD", "Keyword"},
    {SECTION_COMBO, "LOCATION", "Lock Location"},
    {SECTION_COMBO, "COMBO", "Combination"},
    {SECTION_COMBO, "NOTES", "Notes"},
    {SECTION_NOTES, "KEYWORD", "Keyword"},
    {SECTION_NOTES, "NOTES", "Notes"},
    {SECTION_PHONE, "KEYWORD", "Keyword"},
    {SECTION_PHONE, "L_NAME", "Last Name"},
    {SECTION_PHONE, "F_NAME", "First"},
    {SECTION_PHONE, "W_PHONE", "Work Phone"},
    {SECTION_PHONE, "H_PHONE", "Home Phone"},
    {SECTION_PHONE, "FAX", "Fax"},
    {SECTION_PHONE, "CELL", "Cell Phone or Pager"},
    {SECTION_PHONE, "EMAIL", "Email"},
    {SECTION_PHONE, "URL", "Personal Website URL"},
    {SECTION_PHONE, "OTHER", "Other"},
    {SECTION_PHONE, "NOTES", "Notes"}};

bool TakenByRole(const SectionInfo &info, const char *field) {
  for (CsvRole role : {CSV_ROLE_TITLE, CSV_ROLE_USER, CSV_ROLE_PASSWORD,
                       CSV_ROLE_URL, CSV_ROLE_NOTES}) {
    const char *taken = Csv_RoleField(info, role);
    if (taken != nullptr && field != nullptr && std::strcmp(taken, field) == 0)
      return true;
  }
  return false;
}

std::vector<OwnColumn> DeriveOwnColumns() {
  std::vector<OwnColumn> columns;
  for (const SectionInfo &info : SECTIONS) {
    for (int f = 0; f < info.fieldCount; ++f) {
      const char *field = info.fields[f].name;
      if (TakenByRole(info, field)) continue;
      columns.push_back({info.code, field, Csv_FieldLabel(info.code, field)});
    }
  }
  return columns;
}

const char *FieldIf(const SectionInfo &info, const char *name) {
  return Section_LayoutField(info, name) != nullptr ? name : nullptr;
}
}  // namespace

const char *Csv_RoleField(const SectionInfo &info, CsvRole role) {
  switch (role) {
    case CSV_ROLE_TITLE:
      return info.fields[SECTION_KEYWORD_POSITION].name;
    case CSV_ROLE_USER:
      return info.userField;
    case CSV_ROLE_PASSWORD:
      return info.passwordField;
    case CSV_ROLE_URL:
      return FieldIf(info, "URL");
    case CSV_ROLE_NOTES:
      return FieldIf(info, "NOTES");
    default:
      return nullptr;
  }
}

const char *Csv_FieldLabel(SectionCode section, const char *field) {
  for (const OwnColumn &label : kLabels)
    if (label.section == section && std::strcmp(label.field, field) == 0)
      return label.label;
  return field;
}

const std::vector<OwnColumn> &Csv_OwnColumns() {
  static const std::vector<OwnColumn> columns = DeriveOwnColumns();
  return columns;
}

std::string Csv_OwnColumnName(const OwnColumn &column) {
  const SectionInfo *info = Section_Info(column.section);
  return std::string(info != nullptr ? info->title : "") + ": " + column.label;
}

std::string Csv_NoteLine(const std::string &label, const std::string &value) {
  return label + ": " + value;
}
