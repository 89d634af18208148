// The section catalogue and the nine table layouts.
#include "sections/section_catalog.h"

namespace {
const TAG4INFO kKeywordTag[] = {
    {SECTION_TAG_NAME, "KEYWORD", ".NOT. DELETED()", 0, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

const FIELD4INFO kWww[] = {{"KEYWORD", 'C', 50, 0, 0},
                           {"URL", 'C', 1024, 0, 0},
                           {"USER_ID", 'C', 50, 0, 0},
                           {"PASSWORD", 'C', 50, 0, 0},
                           {"NOTES", 'M', MEMO_LISTED_WIDTH, 0, 0},
                           {nullptr, 0, 0, 0, 0}};

const FIELD4INFO kMail[] = {{"KEYWORD", 'C', 50, 0, 0},
                            {"PROVIDER", 'C', 50, 0, 0},
                            {"URL", 'C', 1024, 0, 0},
                            {"USER_ID", 'C', 50, 0, 0},
                            {"PASSWORD", 'C', 50, 0, 0},
                            {"PHONE", 'C', 50, 0, 0},
                            {"PRIM_DNS", 'C', 20, 0, 0},
                            {"SEC_DNS", 'C', 20, 0, 0},
                            {"GATEWAY", 'C', 20, 0, 0},
                            {"IP_ADDR", 'C', 20, 0, 0},
                            {"NOTES", 'M', MEMO_LISTED_WIDTH, 0, 0},
                            {nullptr, 0, 0, 0, 0}};

const FIELD4INFO kCc[] = {
    {"KEYWORD", 'C', 50, 0, 0},  {"CARD_TYPE", 'C', 20, 0, 0},
    {"CARD_NUM", 'C', 20, 0, 0}, {"CARD_EXP", 'C', 20, 0, 0},
    {"PIN", 'C', 20, 0, 0},      {"PHONE", 'C', 20, 0, 0},
    {"BANK", 'C', 50, 0, 0},     {"NOTES", 'M', MEMO_LISTED_WIDTH, 0, 0},
    {nullptr, 0, 0, 0, 0}};

const FIELD4INFO kCdkey[] = {
    {"KEYWORD", 'C', 50, 0, 0}, {"PRODUCT", 'C', 50, 0, 0},
    {"MANUF", 'C', 50, 0, 0},   {"CDKEY", 'C', 50, 0, 0},
    {"URL", 'C', 1024, 0, 0},   {"NOTES", 'M', MEMO_LISTED_WIDTH, 0, 0},
    {nullptr, 0, 0, 0, 0}};

const FIELD4INFO kSn[] = {
    {"KEYWORD", 'C', 50, 0, 0}, {"PRODUCT", 'C', 50, 0, 0},
    {"MANUF", 'C', 50, 0, 0},   {"SN", 'C', 50, 0, 0},
    {"URL", 'C', 1024, 0, 0},   {"NOTES", 'M', MEMO_LISTED_WIDTH, 0, 0},
    {nullptr, 0, 0, 0, 0}};

const FIELD4INFO kBank[] = {
    {"KEYWORD", 'C', 50, 0, 0},    {"BANK_NAME", 'C', 50, 0, 0},
    {"URL", 'C', 1024, 0, 0},      {"PHONE", 'C', 30, 0, 0},
    {"USER_ID", 'C', 100, 0, 0},   {"PASSWORD", 'C', 50, 0, 0},
    {"CHECK_ACCT", 'C', 50, 0, 0}, {"SAVE_ACCT", 'C', 50, 0, 0},
    {"PIN", 'C', 50, 0, 0},        {"NOTES", 'M', MEMO_LISTED_WIDTH, 0, 0},
    {nullptr, 0, 0, 0, 0}};

const FIELD4INFO kCombo[] = {{"KEYWORD", 'C', 50, 0, 0},
                             {"LOCATION", 'C', 255, 0, 0},
                             {"COMBO", 'C', 50, 0, 0},
                             {"NOTES", 'M', MEMO_LISTED_WIDTH, 0, 0},
                             {nullptr, 0, 0, 0, 0}};

const FIELD4INFO kNotes[] = {{"KEYWORD", 'C', 50, 0, 0},
                             {"NOTES", 'M', MEMO_LISTED_WIDTH, 0, 0},
                             {nullptr, 0, 0, 0, 0}};

const FIELD4INFO kPhone[] = {{"KEYWORD", 'C', 50, 0, 0},
                             {"L_NAME", 'C', 30, 0, 0},
                             {"F_NAME", 'C', 20, 0, 0},
                             {"W_PHONE", 'C', 15, 0, 0},
                             {"H_PHONE", 'C', 15, 0, 0},
                             {"FAX", 'C', 15, 0, 0},
                             {"CELL", 'C', 15, 0, 0},
                             {"EMAIL", 'C', 254, 0, 0},
                             {"URL", 'C', 1024, 0, 0},
                             {"OTHER", 'C', 50, 0, 0},
                             {"NOTES", 'M', MEMO_LISTED_WIDTH, 0, 0},
                             {nullptr, 0, 0, 0, 0}};

// In code order, so that code - 'V' is the index.
const SectionInfo kSections[SECTION_COUNT] = {
    {SECTION_WWW, "www", "WWW logins", 40061, 127, kWww, 5, kKeywordTag},
    {SECTION_MAIL, "mail", "e-mail accounts", 40062, 128, kMail, 11,
     kKeywordTag},
    {SECTION_CC, "cc", "credit cards", 40063, 134, kCc, 8, kKeywordTag},
    {SECTION_CDKEY, "cdkey", "CD keys", 40064, 102, kCdkey, 6, kKeywordTag},
    {SECTION_SN, "sn", "serial numbers", 40065, 135, kSn, 6, kKeywordTag},
    {SECTION_BANK, "bank", "bank accounts", 40066, 137, kBank, 10, kKeywordTag},
    {SECTION_COMBO, "combo", "lock combinations", 40067, 136, kCombo, 4,
     kKeywordTag},
    {SECTION_NOTES, "notes", "notes", 40080, 145, kNotes, 2, kKeywordTag},
    {SECTION_PHONE, "phone", "phone numbers", 40081, 146, kPhone, 11,
     kKeywordTag}};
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
