// The page bindings derived from the section rows, and the text logic of a
// field's load and save.
#include "sections/page_bindings.h"

#include "sections/section_catalog.h"
#include "storage/scramble.h"
#include "storage/secret_wipe.h"
#include "storage/text.h"

#include <vector>

namespace {

// The layouts of the nine pages, made once from the section rows.
struct PageLayouts {
  std::vector<PageBinding> bindings[SECTION_COUNT];
  PageLayout layouts[SECTION_COUNT];
};

// A control's binding: a memo passes through a MEMO_BUFFER_SIZE buffer, a
// character field through one of its width; the control takes one
// character less than the buffer holds.
PageBinding Page_BindControl(const SectionInfo &info,
                             const PageControl &control) {
  PageBinding binding = {control.controlId, control.field, 0, 0, false, false};
  const FIELD4INFO *field = Section_LayoutField(info, control.field);
  if (field == nullptr) return binding;  // no field: nothing fits
  binding.memo = field->type == 'M';
  binding.scrambled = Section_FieldScrambled(*field);
  binding.width =
      binding.memo ? static_cast<unsigned>(MEMO_BUFFER_SIZE) : field->len;
  binding.limit = binding.width - 1;
  return binding;
}

PageLayouts Page_DeriveLayouts() {
  PageLayouts all;
  for (int i = 0; i < SECTION_COUNT; ++i) {
    const SectionInfo &info = SECTIONS[i];
    std::vector<PageBinding> &bindings = all.bindings[i];
    for (int c = 0; c < info.controlCount; ++c)
      bindings.push_back(Page_BindControl(info, info.controls[c]));
    all.layouts[i] = {info.code, info.pageTemplate, bindings.data(),
                      static_cast<int>(bindings.size()),
                      bindings.empty() ? 0 : bindings[0].controlId};
  }
  return all;
}

const PageLayouts &Page_Layouts() {
  static const PageLayouts layouts = Page_DeriveLayouts();
  return layouts;
}

// At most limit characters of text (up to its terminator), trailing blanks
// cut: what a buffer of the binding's width holds after the copy and trim.
std::string Bounded(const PageBinding &binding, const char *text) {
  std::vector<char> buffer(binding.width, '\0');
  for (unsigned i = 0; i < binding.limit && text != nullptr && text[i] != '\0';
       ++i)
    buffer[i] = text[i];
  Text_TrimRight(buffer.data());
  std::string bounded = buffer.data();
  Secret_Wipe(buffer.data(), buffer.size());
  return bounded;
}

}  // namespace

const PageLayout *Page_Layout(SectionCode code) {
  for (const PageLayout &layout : Page_Layouts().layouts)
    if (layout.code == code) return &layout;
  return nullptr;
}

std::string Page_ShownText(const PageBinding &binding, const char *stored,
                           int accountId) {
  std::string text = Bounded(binding, stored);
  if (!binding.scrambled) return text;
  std::string shown = Text_Unscramble(text.c_str(), accountId);
  Text_WipeResults();
  Secret_WipeString(&text);
  return shown;
}

PageSaveAction Page_DecideSave(const PageBinding &binding,
                               const std::string &loaded,
                               const std::string &controlText, int accountId,
                               std::string *toStore) {
  std::string text = Bounded(binding, controlText.c_str());
  PageSaveAction action = PAGE_SAVE_ASSIGN;
  if (loaded == text) {
    action = PAGE_SAVE_KEEP;
  } else if (!binding.scrambled) {
    if (toStore != nullptr) *toStore = text;
  } else if (!Text_ScrambleKeeps(text.c_str(), accountId)) {
    action = PAGE_SAVE_REFUSE;
  } else if (toStore != nullptr) {
    *toStore = Text_Scramble(text.c_str(), accountId);
    Text_WipeResults();
  }
  // The field's text (a password, a card number) does not stay behind in
  // freed memory.
  Secret_WipeString(&text);
  return action;
}
