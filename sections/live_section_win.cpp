// The nine live sections, made beside the catalogue rows on first use.
#include "sections/live_section_win.h"

namespace {

// Keeps the live sections in one static array, filled on the first lookup, in the order of
// SECTIONS. A catalogue row and its live section therefore share an index, and later lookups
// return pointers to the same objects.
LiveSection *Live_Sections() {
  static LiveSection live[SECTION_COUNT];
  static const bool made = [] {
    for (int i = 0; i < SECTION_COUNT; ++i) {
      const SectionInfo &row = SECTIONS[i];
      LiveSection &section = live[i];
      section.row = &row;
      section.layout = Page_Layout(row.code);
      section.tables = Section_State(row.code);
      section.page = nullptr;
      // One empty text per binding, so that shown can be indexed like the layout's bindings.
      section.shown.assign(static_cast<size_t>(section.layout->count),
                           std::string());
      section.editKnownFor = nullptr;
      section.editable = false;
      section.appendLost = false;
      section.unreadRecord = 0;
    }
    return true;
  }();
  (void)made;
  return live;
}

}  // namespace

LiveSection *Live_AtRow(int index) {
  if (index < 0 || index >= SECTION_COUNT) return nullptr;
  return &Live_Sections()[index];
}

LiveSection *Live_Section(SectionCode code) {
  const SectionInfo *row = Section_Info(code);
  // The subtraction gives the row's index only because Section_Info points into SECTIONS itself.
  return row != nullptr ? Live_AtRow(static_cast<int>(row - SECTIONS))
                        : nullptr;
}
