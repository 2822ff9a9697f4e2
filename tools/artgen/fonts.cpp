// The four bitmap fonts, rendered from DejaVu Sans Bold, in the common BMFont text format.

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "art.h"

namespace art {

namespace {

// Turns each font description into a PNG page and a BMFont text file that indexes it. bitmapFont
// first measures and places the characters using a probe canvas, then draws them on a page sized
// to fit, then writes the table. Drawing and table read the same glyph records, so they agree on
// positions. Both cairo contexts need the same face and size, or the ink would miss its measured
// boxes.
struct FontStyle {
    std::string name;  // file name without extension, under Panel/newFont/
    std::string chars;
    double size;
    bool coloured;
};

void bitmapFont(Output& out, const FontStyle& f) {
    const double outline = f.coloured ? 4.0 : 2.0;
    // A stroke reaches half its width beyond the letter: 2 pixels when coloured, where pad is 4 +
    // 2 = 6.
    const int pad = static_cast<int>(std::ceil(outline)) + 2;
    // Only used to measure text; nothing is drawn on it, so its size doesn't matter.
    Canvas probe(8, 8);
    cairo_t* pc = probe.cr();
    cairo_set_font_face(pc, boldFace());
    cairo_set_font_size(pc, f.size);
    cairo_font_extents_t fe;
    cairo_font_extents(pc, &fe);
    int base = static_cast<int>(std::ceil(fe.ascent)) + pad;
    int lineHeight = static_cast<int>(std::ceil(fe.ascent + fe.descent)) + pad;

    struct Glyph {
        int id, x, y, w, h, xoff, yoff, advance;
    };
    std::vector<Glyph> glyphs;
    const int pageWidth = 512;
    int x = 0, y = 0, rowHeight = 0;
    for (char ch : f.chars) {
        // Cairo expects UTF-8, so a one-byte string is a whole character only for ASCII.
        char s[2] = {ch, 0};
        cairo_text_extents_t te;
        cairo_text_extents(pc, s, &te);
        Glyph g{};
        g.id = static_cast<unsigned char>(ch);
        g.advance = static_cast<int>(std::lround(te.x_advance)) + (f.coloured ? 2 : 1);
        // A space has no ink: it keeps zero width, which the drawing loop skips, but its advance
        // still reaches the table.
        if (ch == ' ') {
            glyphs.push_back(g);
            continue;
        }
        int left = static_cast<int>(std::floor(te.x_bearing)) - pad;
        int top = static_cast<int>(std::floor(te.y_bearing)) - pad;
        // Near edges round down and far edges up, so the box holds all the ink. With bearing 2.3,
        // width 20.5 and pad 6, left is -4, right is 29 and w is 33.
        g.w = static_cast<int>(std::ceil(te.x_bearing + te.width)) + pad - left;
        g.h = static_cast<int>(std::ceil(te.y_bearing + te.height)) + pad - top;
        g.xoff = left;
        g.yoff = base + top;
        // Rows fill left to right with a one-pixel gap. A 33-wide glyph still fits at x = 478, but
        // at 479 it starts a new row below the tallest glyph so far.
        if (x + g.w + 1 > pageWidth) {
            x = 0;
            y += rowHeight + 1;
            rowHeight = 0;
        }
        g.x = x;
        g.y = y;
        x += g.w + 1;
        rowHeight = std::max(rowHeight, g.h);
        glyphs.push_back(g);
    }
    // Doubles until the last row fits: 150 gives 256, while exactly 128 stays 128.
    int pageHeight = 16;
    while (pageHeight < y + rowHeight) pageHeight *= 2;

    Pic page = canvas(pageWidth, pageHeight);
    cairo_t* cr = page->cr();
    cairo_set_font_face(cr, boldFace());
    cairo_set_font_size(cr, f.size);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (const Glyph& g : glyphs) {
        if (g.w == 0) continue;
        char s[2] = {static_cast<char>(g.id), 0};
        // Undoes the box offsets to find the pen's origin; as yoff is base + top, oy comes to g.y
        // - top.
        double ox = g.x - g.xoff, oy = g.y - g.yoff + base;
        cairo_new_path(cr);
        cairo_move_to(cr, ox, oy);
        cairo_text_path(cr, s);
        cairo_set_line_width(cr, outline);
        if (f.coloured) {
            cairo_set_source_rgb(cr, 0.3, 0.08, 0.45);
            cairo_stroke_preserve(cr);
            // Below the baseline the gradient holds its last colour, so descenders stay orange.
            double top = oy - fe.ascent * 0.75, bottom = oy;
            cairo_pattern_t* grad = cairo_pattern_create_linear(0, top, 0, bottom);
            cairo_pattern_add_color_stop_rgb(grad, 0, 1, 1, 0.75);
            cairo_pattern_add_color_stop_rgb(grad, 0.5, 1, 0.82, 0.2);
            cairo_pattern_add_color_stop_rgb(grad, 1, 1, 0.5, 0.1);
            cairo_set_source(cr, grad);
            cairo_fill(cr);
            cairo_pattern_destroy(grad);
        } else {
            cairo_set_source_rgba(cr, 0.3, 0.3, 0.35, 0.6);
            cairo_stroke_preserve(cr);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_fill(cr);
        }
    }
    std::string dir = "Panel/newFont/";
    out.file(dir + f.name + ".png", page);

    std::ostringstream s;
    s << "info face=\"DejaVu Sans Bold\" size=" << static_cast<int>(f.size)
      << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0"
      << " spacing=1,1 outline=" << static_cast<int>(outline) << "\n";
    s << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << pageWidth
      << " scaleH=" << pageHeight << " pages=1 packed=0\n";
    s << "page id=0 file=\"" << f.name << ".png\"\n";
    s << "chars count=" << glyphs.size() << "\n";
    for (const Glyph& g : glyphs) {
        s << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.w
          << " height=" << g.h << " xoffset=" << g.xoff << " yoffset=" << g.yoff
          << " xadvance=" << g.advance << " page=0 chnl=15\n";
    }
    out.text(dir + f.name + ".fnt", s.str());
}

}  // namespace

void paintFonts(Output& out) {
    const std::string digits = " 0123456789/:.,+-x";
    std::string ascii;
    // Stops at 127, which a signed char can still hold, so c never overflows.
    for (char c = 32; c < 127; ++c) ascii += c;
    bitmapFont(out, {"coloredNum", digits, 40, true});
    bitmapFont(out, {"simpleNum", digits, 40, false});
    bitmapFont(out, {"coloredAlphabet", ascii, 34, true});
    bitmapFont(out, {"simpleAlphabet", ascii, 34, false});
}

}  // namespace art
