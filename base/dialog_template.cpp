// Reading a dialog template's header: the fixed part, then the menu, class
// and title (each none, an ordinal or a text of 16-bit characters), then
// the font when the style asks for one.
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
};

}  // namespace

bool Dialog_ReadTemplateHeader(const unsigned char *bytes, size_t size,
                               DialogTemplateHeader *header) {
  if (bytes == nullptr || header == nullptr) return false;
  Reader r = {bytes, size, 0, true};
  DialogTemplateHeader found;
  const bool extended = size >= 4 && bytes[0] == 1 && bytes[1] == 0 &&
                        bytes[2] == 0xFF && bytes[3] == 0xFF;
  if (extended) {
    r.Dword();  // version and signature
    r.Dword();  // help id
    r.Dword();  // extended style
    found.style = r.Dword();
  } else {
    found.style = r.Dword();
    r.Dword();  // extended style
  }
  r.Word();   // controls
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
  if (!r.ok) return false;
  *header = found;
  return true;
}
