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

namespace {

// Pads to the next 4-byte boundary, as each control of a template starts.
void Align(Bytes &b) {
  while (b.data.size() % 4 != 0) b.Byte(0);
}

// A template of three controls, in either form: a static by class ordinal
// with a title, an edit by class name with no title and two creation
// bytes, a button by ordinal with its title by ordinal (an icon's).
Bytes WithControls(bool extended) {
  Bytes b = extended ? DialogEx(kChildWithFont, 217, 210)
                     : Dialog(kChildWithFont, 217, 210);
  // The control count: the fifth word of a DIALOG, the seventh of a
  // DIALOGEX (both builders write another count).
  const size_t countAt = extended ? 16 : 8;
  b.data[countAt] = 3;
  b.data[countAt + 1] = 0;
  struct {
    long x, y, cx, cy;
    unsigned long id;
  } places[] = {{17, 25, 44, 8, 0xFFFF},
                {28, 34, 160, 12, 1026},
                {7, 51, 133, 14, 70000}};
  for (int i = 0; i < 3; ++i) {
    Align(b);
    if (extended)
      b.Dword(0).Dword(0).Dword(0x50010000);
    else
      b.Dword(0x50010000).Dword(0);
    b.Word(places[i].x).Word(places[i].y).Word(places[i].cx).Word(places[i].cy);
    if (extended)
      b.Dword(places[i].id);
    else
      b.Word(places[i].id & 0xFFFF);
    if (i == 0) b.Word(0xFFFF).Word(0x82).Text("Website URL").Word(0);
    if (i == 1) b.Text("EDIT").Word(0).Word(2).Byte(7).Byte(9);
    if (i == 2) b.Word(0xFFFF).Word(0x80).Word(0xFFFF).Word(132).Word(0);
  }
  return b;
}

}  // namespace

TEST(DialogTemplate, ReadsThePlacesOfItsControls) {
  for (bool extended : {false, true}) {
    SCOPED_TRACE(extended ? "DIALOGEX" : "DIALOG");
    const Bytes b = WithControls(extended);
    std::vector<DialogTemplateItem> items;
    ASSERT_TRUE(Dialog_ReadTemplateItems(b.data.data(), b.data.size(), &items));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].id, 0xFFFFu);
    EXPECT_EQ(items[0].x, 17);
    EXPECT_EQ(items[0].y, 25);
    EXPECT_EQ(items[0].cx, 44);
    EXPECT_EQ(items[0].cy, 8);
    EXPECT_EQ(items[1].id, 1026u);
    EXPECT_EQ(items[1].x, 28);
    EXPECT_EQ(items[1].cy, 12);
    // A DIALOG keeps 16 bits of an id.
    EXPECT_EQ(items[2].id, extended ? 70000u : 70000u & 0xFFFF);
    EXPECT_EQ(items[2].cx, 133);
    EXPECT_EQ(items[2].cy, 14);
  }
}

// Cut anywhere before the end of its last control, a template's controls
// are refused and the list left as it was (the bytes again in a buffer of
// exactly that length).
TEST(DialogTemplate, ATemplateCutInsideItsControlsIsRefused) {
  for (bool extended : {false, true}) {
    const Bytes whole = WithControls(extended);
    for (size_t n = 0; n < whole.data.size(); ++n) {
      std::vector<unsigned char> cut(whole.data.begin(),
                                     whole.data.begin() + n);
      std::vector<DialogTemplateItem> items(1);
      EXPECT_FALSE(Dialog_ReadTemplateItems(cut.data(), cut.size(), &items))
          << (extended ? "DIALOGEX " : "DIALOG ") << n;
      EXPECT_EQ(items.size(), 1u);
    }
  }
}
