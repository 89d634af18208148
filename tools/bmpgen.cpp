// Turns a readable pixel-art source (palette lines and 16 by 16 images)
// into a 4-bit Windows bitmap: the images side by side in one strip.
//
//   bmpgen [--2x] <source.txt> <output.bmp>
//
// With --2x each image is drawn at twice the size, 32 by 32, by Scale2x
// (EPX): every pixel becomes four, and a corner of the four takes the
// colour of the two neighbours it touches when they agree and the other two
// do not, so that diagonal edges stay smooth instead of turning into
// stairs of 2 by 2 blocks. Outside its cell an image is taken to repeat its
// edge pixels, so no image bleeds into the next.
//
// Source lines: "# ..." and blank lines are ignored; "colour <char>
// <RRGGBB>" adds a palette entry (at most 16); "image <name>" is followed by
// 16 rows of 16 palette characters; "outline <face> <edge>" names the
// button face's colour and the one colour that may border it.
//
// The outline rule keeps every image readable on any button face, a dark
// high-contrast one included: the toolbar maps black to the system's
// button text colour, which always stands out from the button face, so an
// image whose every pixel next to the face (or to the cell's edge, beyond
// which the face lies) is the edge colour keeps its shape on any face. An
// image that breaks it is refused with the first pixel at fault.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum { CELL = 16, MAX_COLOURS = 16 };

struct Colour {
  unsigned char r, g, b;
};

struct Source {
  std::vector<Colour> palette;
  std::map<char, int> index;
  std::vector<std::vector<std::string>> images;  // rows of characters
  std::vector<std::string> names;
  std::vector<int> lines;   // where each image starts
  char face = 0, edge = 0;  // the outline rule, when given
};

bool Fail(int line, const std::string &what) {
  std::cerr << "bmpgen: line " << line << ": " << what << "\n";
  return false;
}

bool ParseSource(std::istream &in, Source *source) {
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    ++line;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.empty() || text[0] == '#') continue;
    std::istringstream words(text);
    std::string keyword;
    words >> keyword;
    if (keyword == "colour") {
      std::string name, hex;
      words >> name >> hex;
      if (name.size() != 1 || hex.size() != 6 ||
          hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return Fail(line, "expected: colour <char> <RRGGBB>");
      if (source->palette.size() >= MAX_COLOURS)
        return Fail(line, "more than 16 colours");
      if (source->index.count(name[0]) != 0)
        return Fail(line, "colour defined twice");
      const unsigned long value = std::strtoul(hex.c_str(), nullptr, 16);
      source->index[name[0]] = static_cast<int>(source->palette.size());
      source->palette.push_back({static_cast<unsigned char>(value >> 16),
                                 static_cast<unsigned char>(value >> 8),
                                 static_cast<unsigned char>(value)});
    } else if (keyword == "outline") {
      std::string face, edge;
      words >> face >> edge;
      if (face.size() != 1 || edge.size() != 1 ||
          source->index.count(face[0]) == 0 ||
          source->index.count(edge[0]) == 0)
        return Fail(line, "expected: outline <face colour> <edge colour>");
      source->face = face[0];
      source->edge = edge[0];
    } else if (keyword == "image") {
      std::string name;
      words >> name;
      source->names.push_back(name);
      source->lines.push_back(line);
      std::vector<std::string> rows;
      while (rows.size() < CELL && std::getline(in, text)) {
        ++line;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.size() != CELL)
          return Fail(line, "an image row must have 16 characters");
        for (char c : text)
          if (source->index.count(c) == 0)
            return Fail(line, std::string("unknown colour '") + c + "'");
        rows.push_back(text);
      }
      if (rows.size() != CELL) return Fail(line, "an image needs 16 rows");
      source->images.push_back(rows);
    } else {
      return Fail(line, "unknown line");
    }
  }
  if (source->images.empty()) return Fail(line, "no image");
  return true;
}

// Every pixel of every image that touches the face or the cell's edge is
// the edge colour (see the top of the file); false, with the first pixel
// that is not, otherwise.
bool CheckOutlines(const Source &source) {
  if (source.face == 0) return true;
  for (size_t i = 0; i < source.images.size(); ++i) {
    const std::vector<std::string> &rows = source.images[i];
    auto face = [&](int x, int y) {
      return x < 0 || y < 0 || x >= CELL || y >= CELL ||
             rows[static_cast<size_t>(y)][static_cast<size_t>(x)] ==
                 source.face;
    };
    for (int y = 0; y < CELL; ++y) {
      for (int x = 0; x < CELL; ++x) {
        const char pixel = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
        if (pixel == source.face || pixel == source.edge) continue;
        if (face(x - 1, y) || face(x + 1, y) || face(x, y - 1) ||
            face(x, y + 1))
          return Fail(source.lines[i] + 1 + y,
                      "image " + source.names[i] + ": '" +
                          std::string(1, pixel) + "' at column " +
                          std::to_string(x + 1) +
                          " touches the button face; only '" +
                          std::string(1, source.edge) + "' may");
      }
    }
  }
  return true;
}

void Put16(std::string *out, unsigned value) {
  out->push_back(static_cast<char>(value & 0xFF));
  out->push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(std::string *out, unsigned long value) {
  Put16(out, static_cast<unsigned>(value & 0xFFFF));
  Put16(out, static_cast<unsigned>((value >> 16) & 0xFFFF));
}

// One image as palette indices, rows top-down.
using Grid = std::vector<std::vector<int>>;

Grid ImageGrid(const Source &source, const std::vector<std::string> &rows) {
  Grid grid(rows.size(), std::vector<int>(rows[0].size()));
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x)
      grid[y][x] = source.index.at(rows[y][x]);
  return grid;
}

// Scale2x: each pixel E with neighbours A (above), B (right), C (left) and
// D (below) becomes E0 E1 / E2 E3.
Grid Scale2x(const Grid &in) {
  const int h = static_cast<int>(in.size());
  const int w = static_cast<int>(in[0].size());
  auto at = [&](int x, int y) {
    x = x < 0 ? 0 : (x >= w ? w - 1 : x);
    y = y < 0 ? 0 : (y >= h ? h - 1 : y);
    return in[static_cast<size_t>(y)][static_cast<size_t>(x)];
  };
  Grid out(2 * static_cast<size_t>(h),
           std::vector<int>(2 * static_cast<size_t>(w)));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int e = at(x, y), a = at(x, y - 1), b = at(x + 1, y),
                c = at(x - 1, y), d = at(x, y + 1);
      const bool apart = a != d && c != b;
      const size_t ox = 2 * static_cast<size_t>(x),
                   oy = 2 * static_cast<size_t>(y);
      out[oy][ox] = apart && c == a ? a : e;
      out[oy][ox + 1] = apart && a == b ? b : e;
      out[oy + 1][ox] = apart && d == c ? c : e;
      out[oy + 1][ox + 1] = apart && b == d ? d : e;
    }
  }
  return out;
}

// BITMAPFILEHEADER, BITMAPINFOHEADER, 16 RGBQUADs, then the rows bottom-up,
// two pixels a byte, each row padded to 4 bytes. Every image is a square
// of cell pixels.
std::string WriteBitmap(const Source &source, const std::vector<Grid> &images,
                        unsigned cell) {
  const unsigned width = static_cast<unsigned>(images.size()) * cell;
  const unsigned stride = ((width * 4 + 31) / 32) * 4;
  const unsigned offset = 14 + 40 + 4 * MAX_COLOURS;
  const unsigned size = offset + stride * cell;
  std::string out;
  out += "BM";
  Put32(&out, size);
  Put32(&out, 0);
  Put32(&out, offset);
  Put32(&out, 40);
  Put32(&out, width);
  Put32(&out, cell);
  Put16(&out, 1);              // planes
  Put16(&out, 4);              // bits per pixel
  Put32(&out, 0);              // BI_RGB
  Put32(&out, stride * cell);  // image size
  Put32(&out, 2835);           // 72 dpi
  Put32(&out, 2835);
  Put32(&out, MAX_COLOURS);  // colours used
  Put32(&out, 0);            // important: all
  for (int i = 0; i < MAX_COLOURS; ++i) {
    const Colour c = i < static_cast<int>(source.palette.size())
                         ? source.palette[static_cast<size_t>(i)]
                         : Colour{0, 0, 0};
    out.push_back(static_cast<char>(c.b));
    out.push_back(static_cast<char>(c.g));
    out.push_back(static_cast<char>(c.r));
    out.push_back('\0');
  }
  for (unsigned y = cell; y-- > 0;) {
    std::string row(stride, '\0');
    for (unsigned x = 0; x < width; ++x) {
      const int pixel = images[x / cell][y][x % cell];
      if (x % 2 == 0)
        row[x / 2] = static_cast<char>(pixel << 4);
      else
        row[x / 2] = static_cast<char>(row[x / 2] | pixel);
    }
    out += row;
  }
  return out;
}

}  // namespace

int main(int argc, char **argv) {
  const bool twice = argc == 4 && std::string(argv[1]) == "--2x";
  if (argc != 3 && !twice) {
    std::cerr << "usage: bmpgen [--2x] <source.txt> <output.bmp>\n";
    return 2;
  }
  const char *sourcePath = argv[twice ? 2 : 1];
  const char *outputPath = argv[twice ? 3 : 2];
  std::ifstream in(sourcePath);
  if (!in) {
    std::cerr << "bmpgen: cannot read " << sourcePath << "\n";
    return 1;
  }
  Source source;
  if (!ParseSource(in, &source) || !CheckOutlines(source)) return 1;
  std::vector<Grid> images;
  for (const auto &rows : source.images) {
    const Grid grid = ImageGrid(source, rows);
    images.push_back(twice ? Scale2x(grid) : grid);
  }
  const unsigned cell = twice ? 2 * CELL : CELL;
  const std::string bitmap = WriteBitmap(source, images, cell);
  std::ofstream out(outputPath, std::ios::binary | std::ios::trunc);
  out.write(bitmap.data(), static_cast<std::streamsize>(bitmap.size()));
  if (!out) {
    std::cerr << "bmpgen: cannot write " << outputPath << "\n";
    return 1;
  }
  std::cout << "bmpgen: " << source.images.size() << " images of " << cell
            << " by " << cell << ", " << bitmap.size() << " bytes\n";
  return 0;
}
