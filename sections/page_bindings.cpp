// The binding tables of the nine pages and the text logic of a field's load
// and save.
#include "sections/page_bindings.h"

#include "resources/ids_pages.h"
#include "storage/text.h"

#include <vector>

namespace {

// A character field of the given width.
constexpr PageBinding Char(int control, const char *field, unsigned width) {
  return {control, field, width, width - 1, false, false};
}
// A scrambled PASSWORD field (width 50).
constexpr PageBinding Password(int control) {
  return {control, "PASSWORD", 50, 49, true, false};
}
// The NOTES memo.
constexpr PageBinding Memo(int control) {
  return {control, "NOTES", MEMO_BUFFER_SIZE, MEMO_BUFFER_SIZE - 1,
          false,   true};
}

const PageBinding kWww[] = {
    Char(IDC_WWW_URL, "URL", 1024),
    Char(IDC_WWW_USER_ID, "USER_ID", 50),
    Password(IDC_WWW_PASSWORD),
    Memo(IDC_WWW_NOTES),
};

const PageBinding kMail[] = {
    Char(IDC_MAIL_PROVIDER, "PROVIDER", 50),
    Char(IDC_MAIL_URL, "URL", 1024),
    Char(IDC_MAIL_USER_ID, "USER_ID", 50),
    Password(IDC_MAIL_PASSWORD),
    Char(IDC_MAIL_PHONE, "PHONE", 50),
    Char(IDC_MAIL_PRIM_DNS, "PRIM_DNS", 20),
    Char(IDC_MAIL_SEC_DNS, "SEC_DNS", 20),
    Char(IDC_MAIL_GATEWAY, "GATEWAY", 20),
    Char(IDC_MAIL_IP_ADDR, "IP_ADDR", 20),
    Memo(IDC_MAIL_NOTES),
};

const PageBinding kCc[] = {
    Char(IDC_CC_CARD_TYPE, "CARD_TYPE", 20),
    Char(IDC_CC_CARD_NUM, "CARD_NUM", 20),
    Char(IDC_CC_CARD_EXP, "CARD_EXP", 20),
    Char(IDC_CC_PIN, "PIN", 20),
    Char(IDC_CC_PHONE, "PHONE", 20),
    Char(IDC_CC_BANK, "BANK", 50),
    Memo(IDC_CC_NOTES),
};

const PageBinding kCdkey[] = {
    Char(IDC_CDKEY_PRODUCT, "PRODUCT", 50),
    Char(IDC_CDKEY_MANUF, "MANUF", 50),
    Char(IDC_CDKEY_URL, "URL", 1024),
    Char(IDC_CDKEY_CDKEY, "CDKEY", 50),
    Memo(IDC_CDKEY_NOTES),
};

const PageBinding kSn[] = {
    Char(IDC_SN_PRODUCT, "PRODUCT", 50),
    Char(IDC_SN_MANUF, "MANUF", 50),
    Char(IDC_SN_SN, "SN", 50),
    Char(IDC_SN_URL, "URL", 1024),
    Memo(IDC_SN_NOTES),
};

const PageBinding kBank[] = {
    Char(IDC_BANK_BANK_NAME, "BANK_NAME", 50),
    Char(IDC_BANK_PHONE, "PHONE", 30),
    Char(IDC_BANK_URL, "URL", 1024),
    Char(IDC_BANK_USER_ID, "USER_ID", 100),
    Password(IDC_BANK_PASSWORD),
    Char(IDC_BANK_CHECK_ACCT, "CHECK_ACCT", 50),
    Char(IDC_BANK_SAVE_ACCT, "SAVE_ACCT", 50),
    Char(IDC_BANK_PIN, "PIN", 50),
    Memo(IDC_BANK_NOTES),
};

const PageBinding kCombo[] = {
    Char(IDC_COMBO_LOCATION, "LOCATION", 255),
    Char(IDC_COMBO_COMBO, "COMBO", 50),
    Memo(IDC_COMBO_NOTES),
};

const PageBinding kNotes[] = {
    Memo(IDC_NOTES_TEXT),
};

const PageBinding kPhone[] = {
    Char(IDC_PHONE_L_NAME, "L_NAME", 30),
    Char(IDC_PHONE_F_NAME, "F_NAME", 20),
    Char(IDC_PHONE_W_PHONE, "W_PHONE", 15),
    Char(IDC_PHONE_H_PHONE, "H_PHONE", 15),
    Char(IDC_PHONE_CELL, "CELL", 15),
    Char(IDC_PHONE_FAX, "FAX", 15),
    Char(IDC_PHONE_EMAIL, "EMAIL", 254),
    Char(IDC_PHONE_URL, "URL", 1024),
    Char(IDC_PHONE_OTHER, "OTHER", 50),
    Memo(IDC_PHONE_NOTES),
};

template <int N>
constexpr PageLayout Layout(SectionCode code, int templateId,
                            const PageBinding (&bindings)[N]) {
  return {code, templateId, bindings, N, bindings[0].controlId};
}

const PageLayout kLayouts[] = {
    Layout('V', IDD_PAGE_WWW, kWww),      Layout('W', IDD_PAGE_MAIL, kMail),
    Layout('X', IDD_PAGE_CC, kCc),        Layout('Y', IDD_PAGE_CDKEY, kCdkey),
    Layout('Z', IDD_PAGE_SN, kSn),        Layout('[', IDD_PAGE_BANK, kBank),
    Layout('\\', IDD_PAGE_COMBO, kCombo), Layout(']', IDD_PAGE_NOTES, kNotes),
    Layout('^', IDD_PAGE_PHONE, kPhone),
};

// At most limit characters of text (up to its terminator), trailing blanks
// cut: what a buffer of the binding's width holds after the copy and trim.
std::string Bounded(const PageBinding &binding, const char *text) {
  std::vector<char> buffer(binding.width, '\0');
  for (unsigned i = 0; i < binding.limit && text != nullptr && text[i] != '\0';
       ++i)
    buffer[i] = text[i];
  Text_TrimRight(buffer.data());
  return buffer.data();
}

}  // namespace

const SectionCode PageCreationOrder[PAGE_COUNT] = {'V', 'Y',  'W', 'X', 'Z',
                                                   '[', '\\', ']', '^'};

const PageLayout *Page_Layout(SectionCode code) {
  for (const PageLayout &layout : kLayouts)
    if (layout.code == code) return &layout;
  return nullptr;
}

std::string Page_ShownText(const PageBinding &binding, const char *stored,
                           int accountId) {
  std::string text = Bounded(binding, stored);
  if (binding.scrambled) return Text_Unscramble(text.c_str(), accountId);
  return text;
}

PageSaveAction Page_DecideSave(const PageBinding &binding,
                               const std::string &loaded,
                               const std::string &controlText, int accountId,
                               std::string *toStore) {
  const std::string text = Bounded(binding, controlText.c_str());
  if (loaded == text) return PAGE_SAVE_KEEP;
  if (binding.scrambled) {
    if (!Text_ScrambleKeeps(text.c_str(), accountId)) return PAGE_SAVE_REFUSE;
    if (toStore != nullptr) *toStore = Text_Scramble(text.c_str(), accountId);
    return PAGE_SAVE_ASSIGN;
  }
  if (toStore != nullptr) *toStore = text;
  return PAGE_SAVE_ASSIGN;
}
