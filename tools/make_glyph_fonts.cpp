// Renders the engine's six glyph strips (the 94 printable ASCII characters
// in one row of glyphs each) from two outline fonts and writes them as C++
// data. Run it by hand (the glyph_fonts target) when the fonts change; the
// engine itself never needs FreeType.
//
//   make_glyph_fonts <standard.ttf> <comic.otf> <output.cpp>
//
// The layout it checks is what the engine's glyph index relies on: every
// glyph is one run of inked columns, glyphs are parted by blank columns, the
// double quote is two strokes with exactly one blank column between them,
// and the ten digits are equally wide.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kFirstChar = 33, kLastChar = 126, kGlyphs = kLastChar - kFirstChar + 1;

struct StripShape {
  int family;  // 0 standard, 1 comic
  int width, height;
};
// Font number = family * 3 + size (normal, small, large).
const StripShape kStrips[6] = {{0, 760, 16}, {0, 650, 12}, {0, 1200, 22},
                              {1, 785, 16}, {1, 650, 12}, {1, 1200, 22}};

// A glyph as columns of ink, each column a vector of rows measured upwards
// from the baseline (negative below it).
struct Glyph {
  std::vector<std::vector<int>> columns;
  int ascent = 0, descent = 0;
};

bool RenderGlyph(FT_Face face, int ch, Glyph* out) {
  if (FT_Load_Char(face, ch, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) return false;
  const FT_Bitmap& bm = face->glyph->bitmap;
  const int top = face->glyph->bitmap_top;
  std::vector<std::vector<int>> cols(bm.width);
  for (unsigned y = 0; y < bm.rows; ++y) {
    const unsigned char* row = bm.buffer + static_cast<long>(y) * bm.pitch;
    for (unsigned x = 0; x < bm.width; ++x)
      if (row[x >> 3] & (0x80 >> (x & 7))) cols[x].push_back(top - 1 - static_cast<int>(y));
  }
  // One run per glyph: blank columns at the sides go, blank columns inside
  // are closed up.
  out->columns.clear();
  for (auto& c : cols)
    if (!c.empty()) out->columns.push_back(c);
  if (out->columns.empty()) return false;
  out->ascent = 0;
  out->descent = 0;
  for (const auto& c : out->columns)
    for (int r : c) {
      out->ascent = std::max(out->ascent, r + 1);
      out->descent = std::max(out->descent, -r);
    }
  return true;
}

// Widens a glyph to width by repeating its middle column.
void Widen(Glyph& g, size_t width) {
  while (g.columns.size() < width) {
    const size_t mid = g.columns.size() / 2;
    g.columns.insert(g.columns.begin() + static_cast<long>(mid), g.columns[mid]);
  }
}

bool MakeGlyphs(FT_Face face, int pixelSize, std::vector<Glyph>* glyphs) {
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize))) return false;
  glyphs->assign(kGlyphs, Glyph());
  for (int ch = kFirstChar; ch <= kLastChar; ++ch)
    if (!RenderGlyph(face, ch, &(*glyphs)[ch - kFirstChar])) return false;
  // The double quote: two apostrophes with one blank column between.
  Glyph& quote = (*glyphs)['"' - kFirstChar];
  const Glyph& tick = (*glyphs)['\'' - kFirstChar];
  quote = tick;
  quote.columns.push_back({});
  for (const auto& c : tick.columns) quote.columns.push_back(c);
  size_t digitWidth = 0;
  for (int d = '0'; d <= '9'; ++d)
    digitWidth = std::max(digitWidth, (*glyphs)[d - kFirstChar].columns.size());
  for (int d = '0'; d <= '9'; ++d) Widen((*glyphs)[d - kFirstChar], digitWidth);
  return true;
}

// Strip rows bottom-up; true = ink.
using Strip = std::vector<std::vector<bool>>;

bool Layout(const std::vector<Glyph>& glyphs, const StripShape& shape, Strip* strip) {
  int ascent = 0, descent = 0;
  size_t inkWidth = 0;
  for (const Glyph& g : glyphs) {
    ascent = std::max(ascent, g.ascent);
    descent = std::max(descent, g.descent);
    inkWidth += g.columns.size();
  }
  if (ascent + descent > shape.height) return false;
  const size_t needed = inkWidth + kGlyphs - 1;
  if (needed > static_cast<size_t>(shape.width)) return false;
  const size_t gap = needed + kGlyphs - 1 <= static_cast<size_t>(shape.width) ? 2 : 1;
  const int baseline = descent + (shape.height - ascent - descent) / 2;
  strip->assign(shape.height, std::vector<bool>(shape.width, false));
  size_t x = 0;
  for (const Glyph& g : glyphs) {
    for (const auto& column : g.columns) {
      for (int r : column) (*strip)[baseline + r][x] = true;
      ++x;
    }
    x += gap;
  }
  return true;
}

// The runs of inked columns, as [first, last] pairs.
std::vector<std::pair<int, int>> InkRuns(const Strip& strip, int width) {
  std::vector<std::pair<int, int>> runs;
  int start = -1;
  for (int x = 0; x <= width; ++x) {
    bool ink = false;
    if (x < width)
      for (const auto& row : strip) ink = ink || row[x];
    if (ink && start < 0) start = x;
    if (!ink && start >= 0) {
      runs.push_back({start, x - 1});
      start = -1;
    }
  }
  return runs;
}

bool CheckLayout(const Strip& strip, const StripShape& shape, int font) {
  const auto runs = InkRuns(strip, shape.width);
  // Glyph 1 (the double quote) is two runs; every other glyph one.
  if (runs.size() != kGlyphs + 1) {
    std::fprintf(stderr, "font %d: %zu ink runs, expected %d\n", font, runs.size(), kGlyphs + 1);
    return false;
  }
  if (runs[2].first - runs[1].second != 2) {
    std::fprintf(stderr, "font %d: the double quote's strokes are not one column apart\n", font);
    return false;
  }
  // Digits are glyphs 15..24, which are runs 16..25.
  const int digitWidth = runs[16].second - runs[16].first;
  for (int i = 17; i <= 25; ++i)
    if (runs[i].second - runs[i].first != digitWidth) {
      std::fprintf(stderr, "font %d: digit %d differs in width\n", font, i - 16);
      return false;
    }
  return true;
}

void WriteStrip(FILE* out, const Strip& strip, const StripShape& shape, int font) {
  std::fprintf(out, "const uint8_t kStrip%d[] = {", font);
  int n = 0;
  for (int y = 0; y < shape.height; ++y) {
    for (int x = 0; x < shape.width; x += 8) {
      unsigned byte = 0;
      for (int b = 0; b < 8 && x + b < shape.width; ++b)
        if (strip[y][x + b]) byte |= 0x80u >> b;
      std::fprintf(out, "%s0x%02X,", n % 16 == 0 ? "\n    " : "", byte);
      ++n;
    }
  }
  std::fprintf(out, "\n};\n\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_glyph_fonts <standard font> <comic font> <output.cpp>\n");
    return 2;
  }
  FT_Library library;
  if (FT_Init_FreeType(&library)) return 1;
  FT_Face faces[2];
  for (int f = 0; f < 2; ++f)
    if (FT_New_Face(library, argv[1 + f], 0, &faces[f])) {
      std::fprintf(stderr, "cannot open font %s\n", argv[1 + f]);
      return 1;
    }
  Strip strips[6];
  int sizes[6];
  for (int font = 0; font < 6; ++font) {
    const StripShape& shape = kStrips[font];
    bool done = false;
    for (int px = shape.height * 3 / 2; px >= 6 && !done; --px) {
      std::vector<Glyph> glyphs;
      if (!MakeGlyphs(faces[shape.family], px, &glyphs)) continue;
      done = Layout(glyphs, shape, &strips[font]);
      sizes[font] = px;
    }
    if (!done || !CheckLayout(strips[font], shape, font)) {
      std::fprintf(stderr, "font %d: no layout fits %d x %d\n", font, shape.width, shape.height);
      return 1;
    }
  }
  FILE* out = std::fopen(argv[3], "w");
  if (!out) return 1;
  std::fprintf(out,
               "// Glyph strips of the six built-in fonts, made by tools/make_glyph_fonts from\n"
               "// DejaVu Sans Bold (Standard) and Comic Neue Bold (Comic); see\n"
               "// tools/fonts/ for their licences. Generated: do not edit.\n"
               "// Rows bottom-up, (width + 7) / 8 bytes per row, most significant bit\n"
               "// first, 1 = ink.\n"
               "#include \"engine/render/text/font_data.h\"\n\nnamespace vl {\nnamespace {\n\n");
  for (int font = 0; font < 6; ++font) {
    std::fprintf(out, "// Font %d: %d x %d, rendered at %d pixels.\n", font, kStrips[font].width,
                 kStrips[font].height, sizes[font]);
    WriteStrip(out, strips[font], kStrips[font], font);
  }
  std::fprintf(out, "}  // namespace\n\nconst PackedStrip kPackedStrips[kFontCount] = {\n");
  for (int font = 0; font < 6; ++font)
    std::fprintf(out, "    {%d, %d, kStrip%d},\n", kStrips[font].width, kStrips[font].height, font);
  std::fprintf(out, "};\n\n}  // namespace vl\n");
  std::fclose(out);
  for (int f = 0; f < 2; ++f) FT_Done_Face(faces[f]);
  FT_Done_FreeType(library);
  return 0;
}
