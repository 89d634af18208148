// The header of a dialog template read from its bytes, as the resource
// compiler writes them: DIALOG and DIALOGEX, menus and classes given as
// none, an ordinal or a name, with and without a font; and a template cut
// anywhere inside its header, which is refused without a read past it.
#include "base/dialog_template.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds template bytes in 16-bit little-endian steps.
struct Bytes {
  std::vector<unsigned char> data;
  Bytes &Word(unsigned w) {
    data.push_back(static_cast<unsigned char>(w & 0xFF));
    data.push_back(static_cast<unsigned char>((w >> 8) & 0xFF));
    return *this;
  }
  Bytes &Dword(unsigned long d) {
    return Word(static_cast<unsigned>(d & 0xFFFF))
        .Word(static_cast<unsigned>(d >> 16));
  }
  Bytes &Byte(unsigned b) {
    data.push_back(static_cast<unsigned char>(b));
    return *this;
  }
  Bytes &Text(const char *text) {
    for (const char *c = text; *c != '\0'; ++c)
      Word(static_cast<unsigned char>(*c));
    return Word(0);
  }
};

const unsigned long kChildWithFont =
    0x40000000ul | 0x40;  // WS_CHILD|DS_SETFONT
const unsigned long kChildNoFont = 0x40000000ul;

// A DIALOG template: no menu, no class, a title, the font when asked.
Bytes Dialog(unsigned long style, int cx, int cy) {
  Bytes b;
  b.Dword(style).Dword(0).Word(3).Word(0).Word(0).Word(cx).Word(cy);
  b.Word(0).Word(0).Text("Page");
  if (style & 0x40) b.Word(8).Text("MS Sans Serif");
  return b;
}

// A DIALOGEX template with a menu by ordinal and a class by name.
Bytes DialogEx(unsigned long style, int cx, int cy) {
  Bytes b;
  b.Word(1).Word(0xFFFF).Dword(0).Dword(0).Dword(style);
  b.Word(5).Word(10).Word(20).Word(cx).Word(cy);
  b.Word(0xFFFF).Word(101).Text("MyClass").Text("Options");
  if (style & 0x40) b.Word(9).Word(700).Byte(1).Byte(0).Text("Tahoma");
  return b;
}

std::u16string U16(const char *text) {
  std::u16string out;
  for (const char *c = text; *c != '\0'; ++c) out.push_back(*c);
  return out;
}

}  // namespace

TEST(DialogTemplate, ReadsTheSizeAndTheFontOfEitherForm) {
  struct Case {
    const char *name;
    Bytes bytes;
    long cx, cy;
    bool hasFont;
    int pointSize, weight;
    bool italic;
    const char *face;
  };
  const Case cases[] = {
      {"DIALOG with font", Dialog(kChildWithFont, 205, 199), 205, 199, true, 8,
       0, false, "MS Sans Serif"},
      {"DIALOG without font", Dialog(kChildNoFont, 100, 50), 100, 50, false, 0,
       0, false, ""},
      {"DIALOGEX with font", DialogEx(kChildWithFont, 186, 150), 186, 150, true,
       9, 700, true, "Tahoma"},
      {"DIALOGEX without font", DialogEx(kChildNoFont, 40, 30), 40, 30, false,
       0, 0, false, ""},
  };
  for (const Case &c : cases) {
    DialogTemplateHeader h;
    ASSERT_TRUE(
        Dialog_ReadTemplateHeader(c.bytes.data.data(), c.bytes.data.size(), &h))
        << c.name;
    EXPECT_EQ(h.cx, c.cx) << c.name;
    EXPECT_EQ(h.cy, c.cy) << c.name;
    EXPECT_EQ(h.hasFont, c.hasFont) << c.name;
    EXPECT_EQ(h.pointSize, c.pointSize) << c.name;
    EXPECT_EQ(h.weight, c.weight) << c.name;
    EXPECT_EQ(h.italic, c.italic) << c.name;
    EXPECT_TRUE(h.face == U16(c.face)) << c.name;
  }
}

// Cut anywhere before the end of its header (the face's terminator), a
// template is refused and the header left as it was; the bytes are copied
// into a buffer of exactly that length, so that a read past it is caught
// by the address sanitizer.
TEST(DialogTemplate, ATemplateCutInsideItsHeaderIsRefused) {
  for (const Bytes &whole :
       {Dialog(kChildWithFont, 205, 199), DialogEx(kChildWithFont, 186, 150)}) {
    for (size_t n = 0; n < whole.data.size(); ++n) {
      std::vector<unsigned char> cut(whole.data.begin(),
                                     whole.data.begin() + n);
      DialogTemplateHeader h;
      h.cx = -7;
      EXPECT_FALSE(Dialog_ReadTemplateHeader(cut.data(), cut.size(), &h)) << n;
      EXPECT_EQ(h.cx, -7) << n;
    }
  }
}
