// Reading a dialog template: the header's fixed part, then the menu, class
// and title (each none, an ordinal or a text of 16-bit characters), then
// the font when the style asks for one; then, each on a 4-byte boundary,
// the controls: a fixed part, a class and a title (each an ordinal or a
// text) and a count of creation bytes that follow.
#include "base/dialog_template.h"

namespace {

enum : unsigned long {
  STYLE_SET_FONT = 0x40,  // DS_SETFONT, also part of DS_SHELLFONT
};

// A cursor over the template's bytes, in 16-bit little-endian steps.
struct Reader {
  const unsigned char *bytes;
  size_t size;
  size_t at;
  bool ok;

  unsigned Word() {
    if (!ok || at > size || size - at < 2) {
      ok = false;
      return 0;
    }
    const unsigned value = bytes[at] | (bytes[at + 1] << 8);
    at += 2;
    return value;
  }
  unsigned long Dword() {
    const unsigned long low = Word();
    return low | (static_cast<unsigned long>(Word()) << 16);
  }
  long Short() {
    const unsigned value = Word();
    return value >= 0x8000 ? static_cast<long>(value) - 0x10000
                           : static_cast<long>(value);
  }
  unsigned Byte() {
    if (!ok || at >= size) {
      ok = false;
      return 0;
    }
    return bytes[at++];
  }
  std::u16string Text() {
    std::u16string text;
    for (unsigned c = Word(); ok && c != 0; c = Word())
      text.push_back(static_cast<char16_t>(c));
    return text;
  }
  // A menu or class field: none, 0xFFFF and an ordinal, or a text.
  void SkipNameOrOrdinal() {
    const unsigned first = Word();
    if (first == 0xFFFF) {
      Word();
    } else if (first != 0) {
      Text();
    }
  }
  void Skip(size_t count) {
    if (!ok || at > size || size - at < count) {
      ok = false;
      return;
    }
    at += count;
  }
  void AlignToDword() { Skip((4 - at % 4) % 4); }
};

bool Dialog_IsExtended(const unsigned char *bytes, size_t size) {
  return size >= 4 && bytes[0] == 1 && bytes[1] == 0 && bytes[2] == 0xFF &&
         bytes[3] == 0xFF;
}

// Reads the header into found and leaves r at its end; the number of
// controls in *count.
void Dialog_ReadHeader(Reader &r, bool extended, DialogTemplateHeader &found,
                       unsigned *count) {
  if (extended) {
    r.Dword();  // version and signature
    r.Dword();  // help id
    r.Dword();  // extended style
    found.style = r.Dword();
  } else {
    found.style = r.Dword();
    r.Dword();  // extended style
  }
  *count = r.Word();
  r.Short();  // x
  r.Short();  // y
  found.cx = r.Short();
  found.cy = r.Short();
  r.SkipNameOrOrdinal();  // menu
  r.SkipNameOrOrdinal();  // class
  r.Text();               // title
  if ((found.style & STYLE_SET_FONT) != 0) {
    found.hasFont = true;
    found.pointSize = static_cast<int>(r.Word());
    if (extended) {
      found.weight = static_cast<int>(r.Word());
      found.italic = r.Byte() != 0;
      r.Byte();  // character set
    }
    found.face = r.Text();
  }
}

DialogTemplateItem Dialog_ReadItem(Reader &r, bool extended) {
  DialogTemplateItem item;
  r.AlignToDword();
  if (extended) {
    r.Dword();  // help id
    r.Dword();  // extended style
    r.Dword();  // style
  } else {
    r.Dword();  // style
    r.Dword();  // extended style
  }
  item.x = r.Short();
  item.y = r.Short();
  item.cx = r.Short();
  item.cy = r.Short();
  item.id = extended ? r.Dword() : r.Word();
  r.SkipNameOrOrdinal();  // class
  r.SkipNameOrOrdinal();  // title
  r.Skip(r.Word());       // creation data
  return item;
}

}  // namespace

bool Dialog_ReadTemplateHeader(const unsigned char *bytes, size_t size,
                               DialogTemplateHeader *header) {
  if (bytes == nullptr || header == nullptr) return false;
  Reader r = {bytes, size, 0, true};
  DialogTemplateHeader found;
  unsigned count = 0;
  Dialog_ReadHeader(r, Dialog_IsExtended(bytes, size), found, &count);
  if (!r.ok) return false;
  *header = found;
  return true;
}

bool Dialog_ReadTemplateItems(const unsigned char *bytes, size_t size,
                              std::vector<DialogTemplateItem> *items) {
  if (bytes == nullptr || items == nullptr) return false;
  Reader r = {bytes, size, 0, true};
  const bool extended = Dialog_IsExtended(bytes, size);
  DialogTemplateHeader header;
  unsigned count = 0;
  Dialog_ReadHeader(r, extended, header, &count);
  std::vector<DialogTemplateItem> found;
  for (unsigned i = 0; i < count && r.ok; ++i)
    found.push_back(Dialog_ReadItem(r, extended));
  if (!r.ok) return false;
  *items = found;
  return true;
}
