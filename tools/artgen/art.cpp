/*
 * Draws pictures with cairo and writes them as single files or packed into sprite sheets, each
 * with a plist beside it. A drawing is made on a shared canvas, painted with the helpers at the
 * end, and handed to the output, which also keeps it by name for later lookup. Single files are
 * written at once, but sheet frames only gather until writeSheets() packs them, so that call must
 * come after the last frame. The path helpers only add an outline and leave the fill or stroke to
 * the caller.
 */
#include "art.h"

#include <cairo-ft.h>
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace art {

namespace fs = std::filesystem;

// Channels run from 0 to 1, as cairo takes them: 255, 51, 0 becomes 1, 0.2, 0.
Rgb rgb255(int r, int g, int b) {
    return {r / 255.0, g / 255.0, b / 255.0};
}
Rgb mix(Rgb a, Rgb b, double t) {
    // t goes from 0 (all a) to 1 (all b) and is not clamped. A channel going from 0.2 to 0.6 at t
    // = 0.25 comes out as 0.3.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb lighten(Rgb c, double t) {
    return mix(c, {1, 1, 1}, t);
}
Rgb darken(Rgb c, double t) {
    return mix(c, {0, 0, 0}, t);
}

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
    // A new ARGB32 surface is fully transparent, so whatever is not painted stays see-through. Its
    // pixels are 32-bit words with premultiplied alpha, which writeJpeg relies on when it shifts
    // out the channels.
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr_ = cairo_create(surface_);
}
Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}
Pic canvas(int width, int height) {
    // Shared, because the output can hold the same picture in a sheet and in its table by name.
    return std::make_shared<Canvas>(width, height);
}

// A xorshift generator: the same starting state gives the same sequence, and so the same art. A
// state of 0 maps to itself for ever, so it must start from another value.
uint64_t Random::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
}
double Random::uniform(double lo, double hi) {
    // The top 53 bits, as many as a double holds exactly, divided by 2^53 give a fraction from 0
    // up to but not including 1.
    return lo + (hi - lo) * static_cast<double>(next() >> 11) / 9007199254740992.0;
}
int Random::range(int lo, int hi) {
    // Both ends are included: range(1, 6) takes a remainder of 0 to 5 and adds 1. hi must not be
    // below lo.
    return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1));
}

// ---- output ----

std::string Output::path(const std::string& name) const {
    return root_ + "/" + name;
}

static void ensureParent(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
}

void Output::file(const std::string& name, const Pic& pic) {
    std::string p = path(name);
    ensureParent(p);
    // Pending drawing has to reach the surface before writeJpeg reads its memory directly.
    cairo_surface_flush(pic->surface());
    // The ending picks the format, in lower case only: "bg.jpg" becomes a JPEG and other names a
    // PNG. The length test also keeps size() - 4 from wrapping round on a short name.
    if (name.size() > 4 && name.substr(name.size() - 4) == ".jpg") {
        writeJpeg(p, pic->surface(), 90);
    } else {
        writePng(p, pic->surface());
    }
    pictures_[name] = pic;
    ++filesWritten_;
}

void Output::frame(const std::string& sheet, const std::string& name, const Pic& pic) {
    // A name must be unique over all sheets, not just this one, since pictures_ keeps one picture
    // per name. The check comes first, so a duplicate changes nothing.
    for (auto& [s, frames] : sheets_) {
        for (auto& f : frames) {
            if (f.name == name) throw std::runtime_error("frame drawn twice: " + name);
        }
    }
    sheets_[sheet].push_back({name, pic});
    pictures_[name] = pic;
}

void Output::both(const std::string& sheet, const std::string& name, const Pic& pic) {
    // The frame goes first, so a duplicate name throws before a file is written.
    frame(sheet, name, pic);
    file(name, pic);
}

void Output::text(const std::string& name, const std::string& content) {
    std::string p = path(name);
    ensureParent(p);
    std::ofstream f(p, std::ios::binary);
    f << content;
    if (!f) throw std::runtime_error("cannot write " + p);
    ++filesWritten_;
}

bool Output::hasFrame(const std::string& name) const {
    for (auto& [s, frames] : sheets_) {
        for (auto& f : frames) {
            if (f.name == name) return true;
        }
    }
    return false;
}

Pic Output::picture(const std::string& name) const {
    auto it = pictures_.find(name);
    // Null when no picture has that name, so callers have to check.
    return it == pictures_.end() ? nullptr : it->second;
}

void Output::writeSheets() {
    // Clear pixels to the right of and below each frame, so that filtered sampling at its edge
    // does not pick up a neighbour.
    const int pad = 2;
    for (auto& [sheet, framesIn] : sheets_) {
        std::vector<Frame> frames = framesIn;
        // Tallest first, so the frames on a shelf are close in height and little is wasted below
        // them. Names break ties, which makes the layout independent of the order of drawing.
        std::stable_sort(frames.begin(), frames.end(), [](const Frame& a, const Frame& b) {
            if (a.pic->height() != b.pic->height()) return a.pic->height() > b.pic->height();
            return a.name < b.name;
        });
        double area = 0;
        int widest = 0;
        for (auto& f : frames) {
            area += double(f.pic->width() + pad) * (f.pic->height() + pad);
            widest = std::max(widest, f.pic->width() + pad);
        }
        // The width doubles until the widest frame fits and a square of that width holds the
        // padded area plus 15% for gaps. For 100 frames of 62x62 the area is 64 * 64 * 100 =
        // 409600, or 471040 with the extra; 512 * 512 = 262144 is too small, so the sheet is 1024
        // wide.
        int width = 256;
        while (width < widest || double(width) * width < area * 1.15) width *= 2;
        // Shelf packing: rows of frames, tallest first.
        struct Place {
            int x, y;
        };
        std::vector<Place> places;
        int x = 0, y = 0, shelf = 0;
        for (auto& f : frames) {
            int w = f.pic->width() + pad, h = f.pic->height() + pad;
            // A frame that would cross the right edge opens a new shelf below the tallest one of
            // this row. At 1024 wide, 16 frames of 64 fill a row exactly and the 17th starts the
            // next.
            if (x + w > width) {
                x = 0;
                y += shelf;
                shelf = 0;
            }
            places.push_back({x, y});
            x += w;
            shelf = std::max(shelf, h);
        }
        // y moves only when a new shelf opens, so the last shelf is added here. The sum is rounded
        // up to a multiple of 4: 450 becomes 452, and 448 stays.
        int height = (y + shelf + 3) / 4 * 4;

        Canvas page(width, height);
        std::ostringstream plist;
        // The sheet's name may carry folders, but the texture is named without them because it
        // lies beside the plist: "ui/buttons" gives "buttons.png".
        std::string texture = fs::path(sheet).filename().string() + ".png";
        plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              << "<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
        // The plist lists frames by name. Sorting indices instead of the frames keeps frames[i]
        // and places[i] in step.
        std::vector<size_t> order(frames.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&](size_t a, size_t b) { return frames[a].name < frames[b].name; });
        for (size_t i = 0; i < frames.size(); ++i) {
            cairo_set_source_surface(page.cr(), frames[i].pic->surface(), places[i].x, places[i].y);
            cairo_paint(page.cr());
        }
        for (size_t i : order) {
            int w = frames[i].pic->width(), h = frames[i].pic->height();
            // Frames are packed whole and upright, so the offset is zero and the source size
            // equals the frame's. The name goes into the XML as it is, so it must hold no markup
            // characters such as & or <.
            plist << "<key>" << frames[i].name << "</key>\n<dict>\n"
                  << "<key>frame</key><string>{{" << places[i].x << "," << places[i].y << "},{" << w
                  << "," << h << "}}</string>\n"
                  << "<key>offset</key><string>{0,0}</string>\n"
                  << "<key>rotated</key><false/>\n"
                  << "<key>sourceColorRect</key><string>{{0,0},{" << w << "," << h
                  << "}}</string>\n"
                  << "<key>sourceSize</key><string>{" << w << "," << h << "}</string>\n"
                  << "</dict>\n";
        }
        plist << "</dict>\n<key>metadata</key>\n<dict>\n"
              << "<key>format</key><integer>2</integer>\n"
              << "<key>size</key><string>{" << width << "," << height << "}</string>\n"
              << "<key>textureFileName</key><string>" << texture << "</string>\n"
              << "</dict>\n</dict>\n</plist>\n";
        std::string png = path(sheet + ".png");
        ensureParent(png);
        cairo_surface_flush(page.surface());
        writePng(png, page.surface());
        ++filesWritten_;
        text(sheet + ".plist", plist.str());
    }
}

void writePng(const std::string& path, cairo_surface_t* surface) {
    if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot write " + path);
    }
}

void writeJpeg(const std::string& path, cairo_surface_t* surface, int quality) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error handler must be set before jpeg_create_compress, which may already report through
    // it.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so they come after it; they also set a quality of
    // their own, so ours comes after them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
    // jpeg_write_scanlines advances next_scanline, which ends the loop. Rows are found by cairo's
    // stride, not by width times 4, as cairo decides the row length.
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint32_t* px = reinterpret_cast<const uint32_t*>(data + cinfo.next_scanline * stride);
        for (int x = 0; x < w; ++x) {
            // Backgrounds are opaque; premultiplied alpha would only darken a transparent pixel.
            uint32_t p = px[x];
            // The words are laid out as alpha, red, green, blue from the top: 0xff336699 gives
            // 0x33, 0x66, 0x99.
            row[x * 3 + 0] = (p >> 16) & 0xff;
            row[x * 3 + 1] = (p >> 8) & 0xff;
            row[x * 3 + 2] = p & 0xff;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(f);
}

// ---- drawing helpers ----

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // At most half the shorter side, or the corner arcs would overlap: a 100x20 box asked for 16
    // gets 10 and becomes a pill.
    r = std::min(r, std::min(w, h) / 2);
    // Without a new sub-path cairo would draw a line from the current point to the first arc. The
    // straight sides come from cairo joining each arc to the next.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // y grows downward, so starting at -90 degrees puts the first tip at the top. Tips and
        // notches alternate: 5 points make 10 corners, 36 degrees apart.
        double a = rotation - M_PI / 2 + i * M_PI / points;
        double r = (i % 2 == 0) ? outer : inner;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void polygonPath(cairo_t* cr, double cx, double cy, double r, int sides, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < sides; ++i) {
        // With no rotation the first corner points right, not up as in starPath.
        double a = rotation + i * 2 * M_PI / sides;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void setRgb(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void linearV(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern after cairo_set_source, so this one can
    // be dropped; the other helpers do the same.
    cairo_pattern_destroy(p);
}

void glassShine(cairo_t* cr, double cx, double cy, double r, double strength) {
    // Upper highlight: a soft white crescent.
    cairo_save(cr);
    cairo_translate(cr, cx - r * 0.18, cy - r * 0.42);
    // From here the unit circle stands for a flat ellipse above and to the left of the centre. For
    // r = 50 at (100, 100) it is centred on (91, 79) and reaches 31 sideways and 20 up and down.
    cairo_scale(cr, r * 0.62, r * 0.40);
    cairo_pattern_t* h = cairo_pattern_create_radial(0, 0.1, 0.05, 0, 0.2, 1.0);
    cairo_pattern_add_color_stop_rgba(h, 0, 1, 1, 1, 0.85 * strength);
    cairo_pattern_add_color_stop_rgba(h, 0.6, 1, 1, 1, 0.35 * strength);
    cairo_pattern_add_color_stop_rgba(h, 1, 1, 1, 1, 0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_set_source(cr, h);
    cairo_fill(cr);
    cairo_pattern_destroy(h);
    // Undoes the scaling too, or the dot and the rim below would be squashed.
    cairo_restore(cr);
    // Specular dot.
    cairo_arc(cr, cx - r * 0.42, cy - r * 0.38, r * 0.11, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9 * strength);
    cairo_fill(cr);
    // Rim.
    cairo_arc(cr, cx, cy, r - 0.8, 0, 2 * M_PI);
    // The line is centred on r - 0.8, so at 1.6 wide its outer edge falls exactly on r and stays
    // inside the ball.
    cairo_set_line_width(cr, 1.6);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.45 * strength);
    cairo_stroke(cr);
}

void glossyBall(cairo_t* cr, double cx, double cy, double r, Rgb base) {
    cairo_pattern_t* body =
        cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.35, r * 0.05, cx, cy, r);
    Rgb hi = lighten(base, 0.45), mid = base, lo = darken(base, 0.45);
    cairo_pattern_add_color_stop_rgb(body, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(body, 0.55, mid.r, mid.g, mid.b);
    cairo_pattern_add_color_stop_rgb(body, 1, lo.r, lo.g, lo.b);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    // Reflected light along the bottom edge.
    cairo_save(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    // The clip keeps the bounce inside the ball. Its centre lies 1.15 r below the middle and it
    // fades out 0.85 r from there, so only the part lower than cy + 0.3 r is lit.
    cairo_clip(cr);
    cairo_pattern_t* bounce =
        cairo_pattern_create_radial(cx, cy + r * 1.15, r * 0.2, cx, cy + r * 1.15, r * 0.85);
    Rgb b = lighten(base, 0.6);
    cairo_pattern_add_color_stop_rgba(bounce, 0, b.r, b.g, b.b, 0.55);
    cairo_pattern_add_color_stop_rgba(bounce, 1, b.r, b.g, b.b, 0);
    cairo_set_source(cr, bounce);
    cairo_paint(cr);
    cairo_pattern_destroy(bounce);
    cairo_restore(cr);
    // Dark rim.
    cairo_arc(cr, cx, cy, r - 0.9, 0, 2 * M_PI);
    cairo_set_line_width(cr, 1.8);
    setRgb(cr, darken(base, 0.6), 0.85);
    cairo_stroke(cr);
    // Last, so that the highlights lie over the dark rim.
    glassShine(cr, cx, cy, r, 1.0);
}

void panel(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb top, Rgb bottom,
           Rgb border) {
    // Drop shadow.
    for (int i = 6; i >= 1; --i) {
        // Six faint layers, each half a pixel higher than the one before, give the shadow a soft
        // lower edge. Where all overlap, the black adds up to 1 - 0.95^6, about 0.26.
        roundRect(cr, x + 2, y + 4 + i * 0.5, w - 4, h - 4, radius);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.05);
        cairo_fill(cr);
    }
    roundRect(cr, x, y, w, h - 4, radius);
    linearV(cr, y, y + h, top, bottom);
    cairo_fill_preserve(cr);
    // The border is centred on the outline, so 2.5 units of it fall outside the given rectangle
    // and the canvas needs that margin.
    cairo_set_line_width(cr, 5);
    setRgb(cr, border);
    cairo_stroke(cr);
    // Inner bevel and top sheen.
    roundRect(cr, x + 6, y + 6, w - 12, h - 16, std::max(2.0, radius - 6));
    cairo_set_line_width(cr, 2);
    setRgb(cr, lighten(top, 0.5), 0.6);
    cairo_stroke(cr);
    cairo_save(cr);
    // The sheen covers the top 35% of the inner height: 35 units for h = 116. The radius shrinks
    // with the inset so that the curves run parallel, and the floor of 2 keeps a small radius from
    // going negative.
    roundRect(cr, x + 8, y + 8, w - 16, (h - 16) * 0.35, std::max(2.0, radius - 8));
    linearV(cr, y + 8, y + 8 + (h - 16) * 0.35, {1, 1, 1}, {1, 1, 1}, 0.18);
    cairo_fill(cr);
    cairo_restore(cr);
}

void glow(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha) {
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 0.4, c.r, c.g, c.b, alpha * 0.45);
    // Fully clear at r, so the circle filled below shows no edge.
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

cairo_font_face_t* boldFace() {
    // Loaded on the first call and kept for the whole run. The FreeType face is static too,
    // because the cairo face goes on using it. If loading throws, nothing is stored and the next
    // call tries again.
    static cairo_font_face_t* face = [] {
        static FT_Library library;
        static FT_Face ftFace;
        const char* file = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
        if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, file, 0, &ftFace) != 0) {
            throw std::runtime_error(std::string("cannot load the font ") + file);
        }
        return cairo_ft_font_face_create_for_ft_face(ftFace, 0);
    }();
    return face;
}

void textCentered(cairo_t* cr, const std::string& text, double cx, double cy,
                  const TextStyle& style) {
    cairo_save(cr);
    cairo_set_font_face(cr, boldFace());
    cairo_set_font_size(cr, style.size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // The outline sticks out by half its width on either side, so all of it counts. Size 40 with
    // text 390 wide, outline 10 and maxWidth 200 becomes 40 * 200 / 400 = 20; the extents are then
    // measured again for the placement.
    if (style.maxWidth > 0 && ext.width + style.outlineWidth > style.maxWidth) {
        double size = style.size * style.maxWidth / (ext.width + style.outlineWidth);
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, text.c_str(), &ext);
    }
    // Centres the ink, not the pen position, by taking off the bearing. With cx = 100, width 80
    // and bearing 3, the pen starts at 57 and the ink runs from 60 to 140.
    double x = cx - ext.width / 2 - ext.x_bearing;
    double y = cy - ext.height / 2 - ext.y_bearing;
    if (style.shadow) {
        cairo_move_to(cr, x + 2, y + 3);
        cairo_text_path(cr, text.c_str());
        // The shadow is stroked as wide as the outline, so that it matches the finished letters
        // rather than the bare glyphs.
        cairo_set_line_width(cr, style.outlineWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
    }
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    if (style.outlineWidth > 0) {
        cairo_set_line_width(cr, style.outlineWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        setRgb(cr, style.outline);
        // The path is kept for the fill below, which covers the inner half of the outline and
        // leaves half its width showing round each letter.
        cairo_stroke_preserve(cr);
    }
    // The gradient spans the ink from top to bottom, so short and tall texts both show the two
    // colours in full.
    linearV(cr, y + ext.y_bearing, y + ext.y_bearing + ext.height, style.top, style.bottom);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace art
