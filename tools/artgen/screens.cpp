// Backgrounds, panels, buttons, icons, stars and the head-up display.

#include <cmath>
#include <functional>
#include <string>

#include "art.h"

namespace art {

namespace {

// Paints the screen art and hands each picture to the output under its path name. paintScreens
// calls one builder per picture; a builder makes its own canvas, paints it from back to front and
// returns it. Round buttons take their symbol as a function, so one icon serves several colours
// and sizes. Painting relies on cairo's current path: a shape is built, then stroked or filled,
// and the last of these calls must consume it or it leaks into the next shape. Three backgrounds
// go out as plain files, the rest under this shared sheet name.
const char* kSheet = "Panel/Panels";

const Rgb kPanelTop = rgb255(112, 64, 190);
const Rgb kPanelBottom = rgb255(58, 26, 120);
// Also colours the title bands, the unlocked level buttons and the frames of the head-up display,
// so a change here shows in all of them.
const Rgb kPanelBorder = rgb255(250, 205, 90);
const Rgb kGreen = rgb255(70, 190, 70);
const Rgb kBlue = rgb255(50, 140, 230);
const Rgb kOrange = rgb255(245, 150, 40);
const Rgb kRed = rgb255(225, 60, 60);
const Rgb kGrey = rgb255(140, 140, 150);
const Rgb kViolet = rgb255(150, 80, 210);
const Rgb kGold = rgb255(255, 200, 50);

using Icon = std::function<void(cairo_t*, double cx, double cy, double s)>;

void white(cairo_t* cr) {
    cairo_set_source_rgb(cr, 1, 1, 1);
}

// Paints and consumes the current path, which the caller must have built. The white fill covers
// the inner half of the stroke, so about 2 of its 4 units remain as an outline. The width is fixed
// and does not grow with the icon.
void outlineAndFill(cairo_t* cr, Rgb line) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 4);
    setRgb(cr, line, 0.8);
    cairo_stroke_preserve(cr);
    white(cr);
    cairo_fill(cr);
}

// Layers a shadow, a ball, a light rim and then the icon. The radius stops 3 short of the edge to
// leave room for the shadow, which sits 2 lower: at size 110, c is 55 and r is 52, so the shadow
// ends at 109.
Pic roundButton(int size, Rgb colour, const Icon& icon) {
    Pic p = canvas(size, size);
    cairo_t* cr = p->cr();
    double c = size / 2.0, r = size / 2.0 - 3;
    cairo_arc(cr, c, c + 2, r, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    glossyBall(cr, c, c, r, colour);
    // A 3-wide line centred 1.5 inside the ball puts the rim's outer edge exactly on the ball's
    // edge.
    cairo_arc(cr, c, c, r - 1.5, 0, 2 * M_PI);
    cairo_set_line_width(cr, 3);
    setRgb(cr, lighten(colour, 0.6), 0.8);
    cairo_stroke(cr);
    // Calling an empty std::function throws, so a button without an icon must skip this. Icons
    // treat s as a half-size around the centre; at 0.55 of the radius even a corner at (s, s)
    // stays inside the ball.
    if (icon) icon(cr, c, c, r * 0.55);
    return p;
}

// Draws a shadow, a body with half-round ends, a gloss strip and the label. The body ends at h - 5
// and the shadow at h - 2, so 3 units of shadow show below it.
Pic pillButton(int w, int h, Rgb colour, const std::string& label, double textSize) {
    Pic p = canvas(w, h);
    cairo_t* cr = p->cr();
    roundRect(cr, 2, 4, w - 4, h - 6, h / 2.0);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    roundRect(cr, 2, 2, w - 4, h - 7, (h - 7) / 2.0);
    linearV(cr, 2, h - 5, lighten(colour, 0.35), darken(colour, 0.25));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    setRgb(cr, darken(colour, 0.55));
    cairo_stroke(cr);
    // The gloss covers the top 40 percent of the body's height and is inset at the sides, clear of
    // the round ends.
    roundRect(cr, 10, 6, w - 20, (h - 7) * 0.4, (h - 7) * 0.2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
    cairo_fill(cr);
    TextStyle t;
    t.size = textSize;
    t.outline = darken(colour, 0.6);
    t.outlineWidth = 3.5;
    // Leaves room for the round ends: a 150 by 64 button gives its label at most 111.6.
    t.maxWidth = w - h * 0.6;
    // The body's middle is at h / 2 - 1.5, because the shadow takes the space below, so the label
    // moves up with it.
    textCentered(cr, label, w / 2.0, h / 2.0 - 2, t);
    return p;
}

// ---- icons ----

void playIcon(cairo_t* cr, double cx, double cy, double s) {
    // The triangle reaches further right than left so that its centre of mass, at -0.05 s, lies
    // almost on cx; centring its box would make it look shifted to the left.
    cairo_move_to(cr, cx - s * 0.45, cy - s * 0.7);
    cairo_line_to(cr, cx + s * 0.75, cy);
    cairo_line_to(cr, cx - s * 0.45, cy + s * 0.7);
    cairo_close_path(cr);
    outlineAndFill(cr, {0.1, 0.3, 0.1});
}

void nextIcon(cairo_t* cr, double cx, double cy, double s) {
    // Both triangles go into one path and are painted together. The first ends at cx + 0.05 s,
    // exactly where the second begins, so they touch tip to back.
    for (int k = 0; k < 2; ++k) {
        double x = cx - s * 0.55 + k * s * 0.6;
        cairo_move_to(cr, x, cy - s * 0.6);
        cairo_line_to(cr, x + s * 0.6, cy);
        cairo_line_to(cr, x, cy + s * 0.6);
        cairo_close_path(cr);
    }
    outlineAndFill(cr, {0.1, 0.3, 0.1});
}

void homeIcon(cairo_t* cr, double cx, double cy, double s) {
    // One closed outline: down the right of the roof, in under the eave, down the wall, around the
    // doorway and back up the left side. The doorway is a notch in the outline, so the button
    // shows through it.
    cairo_move_to(cr, cx, cy - s * 0.8);
    cairo_line_to(cr, cx + s * 0.85, cy - s * 0.05);
    cairo_line_to(cr, cx + s * 0.6, cy - s * 0.05);
    cairo_line_to(cr, cx + s * 0.6, cy + s * 0.7);
    cairo_line_to(cr, cx + s * 0.15, cy + s * 0.7);
    cairo_line_to(cr, cx + s * 0.15, cy + s * 0.25);
    cairo_line_to(cr, cx - s * 0.15, cy + s * 0.25);
    cairo_line_to(cr, cx - s * 0.15, cy + s * 0.7);
    cairo_line_to(cr, cx - s * 0.6, cy + s * 0.7);
    cairo_line_to(cr, cx - s * 0.6, cy - s * 0.05);
    cairo_line_to(cr, cx - s * 0.85, cy - s * 0.05);
    cairo_close_path(cr);
    outlineAndFill(cr, {0.1, 0.2, 0.4});
}

void reloadIcon(cairo_t* cr, double cx, double cy, double s) {
    // The arc runs clockwise on screen from 36 to 306 degrees, leaving a quarter turn open for the
    // arrow head.
    const double a0 = M_PI * 0.2, a1 = M_PI * 1.7, r = s * 0.58;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // An open arc can't go through outlineAndFill, since filling would close it into a disc. A
    // wide dark stroke under a narrower white one gives the outline instead, 0.07 s on each side.
    for (int pass = 0; pass < 2; ++pass) {
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, r, a0, a1);
        cairo_set_line_width(cr, pass == 0 ? s * 0.36 : s * 0.22);
        if (pass == 0) {
            cairo_set_source_rgba(cr, 0.35, 0.2, 0.05, 0.8);
        } else {
            white(cr);
        }
        cairo_stroke(cr);
    }
    // Arrow head at the end of the arc, along its direction.
    double ex = cx + std::cos(a1) * r, ey = cy + std::sin(a1) * r;
    // (tx, ty) is the direction of travel along the arc and (nx, ny) points outwards from its
    // centre. The tip lies 0.42 s ahead along the first, the two base corners 0.36 s either way
    // along the second.
    double tx = -std::sin(a1), ty = std::cos(a1), nx = std::cos(a1), ny = std::sin(a1);
    cairo_move_to(cr, ex + tx * s * 0.42, ey + ty * s * 0.42);
    cairo_line_to(cr, ex + nx * s * 0.36, ey + ny * s * 0.36);
    cairo_line_to(cr, ex - nx * s * 0.36, ey - ny * s * 0.36);
    cairo_close_path(cr);
    outlineAndFill(cr, {0.35, 0.2, 0.05});
}

void closeIcon(cairo_t* cr, double cx, double cy, double s) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The stroke consumes the path, so each pass builds the cross again. Both diagonals share one
    // stroke, so the see-through dark colour isn't doubled where they meet.
    for (int pass = 0; pass < 2; ++pass) {
        cairo_move_to(cr, cx - s * 0.55, cy - s * 0.55);
        cairo_line_to(cr, cx + s * 0.55, cy + s * 0.55);
        cairo_move_to(cr, cx + s * 0.55, cy - s * 0.55);
        cairo_line_to(cr, cx - s * 0.55, cy + s * 0.55);
        cairo_set_line_width(cr, pass == 0 ? s * 0.42 : s * 0.26);
        if (pass == 0) {
            cairo_set_source_rgba(cr, 0.4, 0.05, 0.05, 0.8);
        } else {
            white(cr);
        }
        cairo_stroke(cr);
    }
}

void noteIcon(cairo_t* cr, double cx, double cy, double s) {
    // The head is a circle stretched sideways by 1.3. The path survives the restore, while the
    // scale does not, so the later outline keeps an even width.
    cairo_save(cr);
    cairo_translate(cr, cx - s * 0.3, cy + s * 0.45);
    cairo_scale(cr, 1.3, 1);
    cairo_arc(cr, 0, 0, s * 0.25, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_new_sub_path(cr);
    // The stem runs from 0.7 s above the centre to 0.45 s below it, level with the middle of the
    // head, and overlaps the head's right side so the two read as one shape.
    cairo_rectangle(cr, cx - s * 0.06, cy - s * 0.7, s * 0.15, s * 1.15);
    cairo_new_sub_path(cr);
    // The flag leaves the top of the stem, swings out and returns to the stem's right side at cx +
    // 0.09 s.
    cairo_move_to(cr, cx - s * 0.06, cy - s * 0.7);
    cairo_curve_to(cr, cx + s * 0.3, cy - s * 0.6, cx + s * 0.7, cy - s * 0.4, cx + s * 0.5,
                   cy + s * 0.05);
    cairo_curve_to(cr, cx + s * 0.5, cy - s * 0.3, cx + s * 0.2, cy - s * 0.4, cx + s * 0.09,
                   cy - s * 0.35);
    cairo_close_path(cr);
    outlineAndFill(cr, {0.2, 0.1, 0.35});
}

void speakerIcon(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx - s * 0.8, cy - s * 0.25);
    cairo_line_to(cr, cx - s * 0.4, cy - s * 0.25);
    cairo_line_to(cr, cx, cy - s * 0.65);
    cairo_line_to(cr, cx, cy + s * 0.65);
    cairo_line_to(cr, cx - s * 0.4, cy + s * 0.25);
    cairo_line_to(cr, cx - s * 0.8, cy + s * 0.25);
    cairo_close_path(cr);
    // Paints the body on its own first; the waves after it are open lines and only get a stroke.
    outlineAndFill(cr, {0.2, 0.1, 0.35});
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int k = 1; k <= 2; ++k) {
        cairo_new_path(cr);
        // The waves have radii 0.37 s and 0.69 s and open about 46 degrees above and below the
        // horizontal, facing right.
        cairo_arc(cr, cx, cy, s * 0.32 * k + s * 0.05, -0.8, 0.8);
        cairo_set_line_width(cr, s * 0.14);
        white(cr);
        cairo_stroke(cr);
    }
}

// Wraps an icon in a new one that draws it and then a red bar across it, rising to the right. The
// lambda holds its own copy of the icon, since the parameter is gone by the time a button calls
// it.
Icon crossedOut(Icon icon) {
    return [icon](cairo_t* cr, double cx, double cy, double s) {
        icon(cr, cx, cy, s);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, cx - s * 0.85, cy + s * 0.85);
        cairo_line_to(cr, cx + s * 0.85, cy - s * 0.85);
        cairo_set_line_width(cr, s * 0.34);
        cairo_set_source_rgb(cr, 0.3, 0.05, 0.05);
        // Keeps the line so it can be stroked again, narrower and in red, leaving a dark edge of
        // 0.07 s on both sides.
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, s * 0.2);
        setRgb(cr, kRed);
        cairo_stroke(cr);
    };
}

void pauseIcon(cairo_t* cr, double cx, double cy, double s) {
    // The bars span -0.55 s to -0.17 s and 0.17 s to 0.55 s, so the gap is centred on cx.
    roundRect(cr, cx - s * 0.55, cy - s * 0.65, s * 0.38, s * 1.3, s * 0.1);
    roundRect(cr, cx + s * 0.17, cy - s * 0.65, s * 0.38, s * 1.3, s * 0.1);
    outlineAndFill(cr, {0.2, 0.1, 0.35});
}

void gridIcon(cairo_t* cr, double cx, double cy, double s) {
    for (int i = 0; i < 4; ++i) {
        // i % 2 picks the column and i / 2 the row, so i = 2 is the lower left square. Squares 0.6
        // s wide starting at -0.7 s and 0.1 s leave a gap of 0.2 s, centred on the icon.
        double x = cx + (i % 2 ? 0.1 : -0.7) * s, y = cy + (i / 2 ? 0.1 : -0.7) * s;
        roundRect(cr, x, y, s * 0.6, s * 0.6, s * 0.12);
    }
    outlineAndFill(cr, {0.1, 0.2, 0.4});
}

void starIcon(cairo_t* cr, double cx, double cy, double s) {
    starPath(cr, cx, cy + s * 0.05, s * 0.85, s * 0.38, 5, 0);
    outlineAndFill(cr, {0.4, 0.25, 0.0});
}

void backHomeIcon(cairo_t* cr, double cx, double cy, double s) {
    // homeIcon paints and consumes its own path, so the arrow head after it starts clean and lies
    // on top. The house is shrunk and moved right to make room for it.
    homeIcon(cr, cx + s * 0.15, cy, s * 0.8);
    cairo_move_to(cr, cx - s * 0.95, cy + s * 0.35);
    cairo_line_to(cr, cx - s * 0.45, cy + s * 0.0);
    cairo_line_to(cr, cx - s * 0.45, cy + s * 0.7);
    cairo_close_path(cr);
    outlineAndFill(cr, {0.1, 0.2, 0.4});
}

void arrowIcon(cairo_t* cr, double cx, double cy, double s) {
    // Draws the right-pointing arrow: a shaft half as thick as s, and a head that starts at cx.
    cairo_move_to(cr, cx - s * 0.7, cy - s * 0.25);
    cairo_line_to(cr, cx, cy - s * 0.25);
    cairo_line_to(cr, cx, cy - s * 0.7);
    cairo_line_to(cr, cx + s * 0.8, cy);
    cairo_line_to(cr, cx, cy + s * 0.7);
    cairo_line_to(cr, cx, cy + s * 0.25);
    cairo_line_to(cr, cx - s * 0.7, cy + s * 0.25);
    cairo_close_path(cr);
    outlineAndFill(cr, {0.35, 0.2, 0.0});
}

// The page arrow points back (left): the previous-page button shows it as drawn, the next-page
// button mirrored.
void backArrowIcon(cairo_t* cr, double cx, double cy, double s) {
    cairo_save(cr);
    // Together with the flip below, this maps x to 2 * cx - x, a mirror about the icon's own
    // centre. With cx = 45, a point at 60 lands on 30. Flipping alone would throw the icon off the
    // canvas to the left.
    cairo_translate(cr, 2 * cx, 0);
    cairo_scale(cr, -1, 1);
    arrowIcon(cr, cx, cy, s);
    cairo_restore(cr);
}

void lockIcon(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_path(cr);
    // With y growing downwards, pi to 2 pi passes over the top, which makes the shackle. It is
    // drawn before the body, so the body covers its lower ends.
    cairo_arc(cr, cx, cy - s * 0.15, s * 0.38, M_PI, 2 * M_PI);
    cairo_set_line_width(cr, s * 0.18);
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.9);
    cairo_stroke(cr);
    roundRect(cr, cx - s * 0.6, cy - s * 0.15, s * 1.2, s * 0.9, s * 0.15);
    // The gradient runs exactly from the top to the bottom of the body, whose height is 0.9 s.
    linearV(cr, cy - s * 0.15, cy + s * 0.75, lighten(kGold, 0.4), darken(kGold, 0.3));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    setRgb(cr, darken(kGold, 0.6));
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy + s * 0.2, s * 0.12, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.3, 0.2, 0.05);
    cairo_fill(cr);
}

// ---- stars ----

Pic star(int size, bool full, double tilt) {
    // Draws an earned star in gold with a glow, or an empty one as a dark shape with a pale rim.
    // Both use the same outline for the same size and tilt, so one can stand in the other's place.
    Pic p = canvas(size, size);
    cairo_t* cr = p->cr();
    // The margin of 3 holds the outer half of the outline: at size 130 the line is about 5.4 wide
    // and reaches 2.7 beyond the shape.
    double c = size / 2.0, r = size / 2.0 - 3;
    // Goes first so that it lies behind the star, and before the star's path is started.
    if (full) glow(cr, c, c, c, rgb255(255, 240, 150), 0.5);
    starPath(cr, c, c + r * 0.06, r, r * 0.48, 5, tilt);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (full) {
        // The inner circle sits up and to the left of the centre, so the star looks lit from
        // there.
        cairo_pattern_t* g = cairo_pattern_create_radial(c - r * 0.2, c - r * 0.3, 1, c, c, r);
        cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.98, 0.7);
        cairo_pattern_add_color_stop_rgb(g, 0.5, 1, 0.8, 0.15);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.9, 0.5, 0.05);
        cairo_set_source(cr, g);
        // Keeps the path for the outline stroke that follows.
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        // Small stars would get a hairline from size / 24, so the width never drops below 2: size
        // 40 uses 2 rather than 1.67.
        cairo_set_line_width(cr, std::max(2.0, size / 24.0));
        cairo_set_source_rgb(cr, 0.55, 0.3, 0.02);
        cairo_stroke(cr);
        // A smaller star, shifted up and left with the same tilt, adds a pale highlight.
        starPath(cr, c - r * 0.1, c - r * 0.12, r * 0.35, r * 0.16, 5, tilt);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
        cairo_fill(cr);
    } else {
        cairo_set_source_rgba(cr, 0.15, 0.08, 0.3, 0.75);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, std::max(2.0, size / 24.0));
        cairo_set_source_rgba(cr, 0.75, 0.7, 0.9, 0.9);
        cairo_stroke(cr);
    }
    return p;
}

// Draws three stars, the first `filled` of them gold: 0 leaves all empty, 3 fills all.
Pic starRow(int filled) {
    Pic p = canvas(96, 36);
    for (int i = 0; i < 3; ++i) {
        Pic s = star(30, i < filled, 0);
        // The offsets place the star's top left corner. Stars 30 wide start at 3, 34 and 65, so
        // the last ends at 95 of the 96 pixels.
        cairo_set_source_surface(p->cr(), s->surface(), 3 + i * 31, 3);
        cairo_paint(p->cr());
    }
    return p;
}

// ---- panels and banners ----

// A panel. `dots` adds an inner border of little bubbles along its lower edge (left out where
// buttons stand there); the title band spans `bandFrom` to `bandTo` of the width, and `band`
// draws it even with no title (for a title the screen writes on it), `bandY` below the top.
Pic plainPanel(int w, int h, const std::string& title, bool dots = true, bool band = false,
               double bandFrom = 0.2, double bandTo = 0.8, double bandY = 0) {
    // Draws the frame, then the bubbles, then the band, so the band overlaps the frame's upper
    // edge.
    Pic p = canvas(w, h);
    cairo_t* cr = p->cr();
    panel(cr, 6, 6, w - 12, h - 12, 34, kPanelTop, kPanelBottom, kPanelBorder);
    const auto& pal = bubblePalette();
    int n = 0;
    // Testing `dots` in the condition skips the whole loop when it is false. At a width of 400 the
    // bubbles stand at 40, 66 and so on up to 352, 13 in all.
    for (double x = 40; dots && x < w - 36; x += 26) {
        // Wraps around the nine palette colours, so the tenth bubble is red again.
        glossyBall(cr, x, h - 26, 5, pal[(n++) % 9]);
    }
    if (!title.empty() || band) {
        // With a width of 480 and a span of 0.2 to 0.62, the band runs from 96 to 297.6.
        roundRect(cr, w * bandFrom, bandY, w * (bandTo - bandFrom), 56, 26);
        linearV(cr, bandY, bandY + 56, lighten(kPanelBorder, 0.3), darken(kPanelBorder, 0.25));
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 3);
        setRgb(cr, darken(kPanelBorder, 0.6));
        cairo_stroke(cr);
        TextStyle t;
        t.size = 30;
        t.outline = rgb255(120, 60, 10);
        // The title is centred on the picture, not on the band, so a panel that passes a title
        // needs a band symmetrical about the middle, as the default 0.2 to 0.8 is.
        textCentered(cr, title, w / 2.0, bandY + 28, t);
    }
    return p;
}

// Adds two lines of text to a titled panel at fixed shares of its height: for 240 they are centred
// at 100.8 and 144. The second line reuses the style with only the size changed.
Pic panelWithText(int w, int h, const std::string& title, const std::string& line1,
                  const std::string& line2) {
    Pic p = plainPanel(w, h, title);
    TextStyle t;
    t.size = 26;
    t.top = {1, 1, 1};
    t.bottom = rgb255(255, 230, 160);
    t.outline = rgb255(40, 10, 80);
    textCentered(p->cr(), line1, w / 2.0, h * 0.42, t);
    t.size = 22;
    textCentered(p->cr(), line2, w / 2.0, h * 0.6, t);
    return p;
}

// The update offer: its buttons stand in its lower part (centres 50 above its bottom edge), so
// the text keeps to the upper part and the lower one has no dotted border.
Pic updatePanel() {
    // At this height the button centres lie at 250, so the two lines at 105 and 150 stay well
    // above them.
    const int w = 380, h = 300;
    Pic p = plainPanel(w, h, "UPDATE", /*dots=*/false);
    cairo_t* cr = p->cr();
    TextStyle t;
    t.size = 26;
    t.top = {1, 1, 1};
    t.bottom = rgb255(255, 230, 160);
    t.outline = rgb255(40, 10, 80);
    t.maxWidth = w - 40;
    textCentered(cr, "A new version is ready", w / 2.0, 105, t);
    t.size = 22;
    textCentered(cr, "with more levels!", w / 2.0, 150, t);
    return p;
}

// A banner is text alone on a clear canvas. The letter size follows the height, 60.5 for a height
// of 110, and the width limit leaves 6 at each side.
Pic banner(int w, int h, const std::string& text, Rgb top, Rgb bottom) {
    Pic p = canvas(w, h);
    cairo_t* cr = p->cr();
    TextStyle t;
    t.size = h * 0.55;
    t.top = top;
    t.bottom = bottom;
    t.outline = rgb255(60, 20, 90);
    t.outlineWidth = 7;
    t.maxWidth = w - 12;
    textCentered(cr, text, w / 2.0, h / 2.0, t);
    return p;
}

Pic target() {
    Pic p = canvas(110, 110);
    cairo_t* cr = p->cr();
    Rgb rings[] = {kRed, {1, 1, 1}, kRed, {1, 1, 1}, kRed};
    // Discs are painted from the largest, radius 50, to the smallest, radius 10, each covering the
    // middle of the last. Reversing the order would leave a single red disc.
    for (int i = 0; i < 5; ++i) {
        cairo_arc(cr, 55, 55, 50 - i * 10, 0, 2 * M_PI);
        setRgb(cr, rings[i]);
        cairo_fill(cr);
    }
    glassShine(cr, 55, 55, 50, 0.8);
    return p;
}

Pic atomSymbol() {
    Pic p = canvas(50, 50);
    cairo_t* cr = p->cr();
    // Three flattened orbits turned by 0, 60 and 120 degrees; a further 60 would repeat the first,
    // as an ellipse looks the same after half a turn.
    for (int k = 0; k < 3; ++k) {
        cairo_save(cr);
        cairo_translate(cr, 25, 25);
        cairo_rotate(cr, k * M_PI / 3);
        cairo_scale(cr, 1, 0.38);
        cairo_arc(cr, 0, 0, 21, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_set_line_width(cr, 2.5);
        cairo_set_source_rgb(cr, 0.55, 0.95, 1);
        cairo_stroke(cr);
    }
    // The nucleus comes last so that it covers the crossing of the orbits.
    glossyBall(cr, 25, 25, 6, rgb255(255, 90, 140));
    return p;
}

// 100 units square: five rows of them with their 30-unit gaps stand between the promotion panel
// and the page labels on a full-width upright frame (scale factor 1).
Pic levelButton(bool unlocked) {
    Pic p = canvas(100, 100);
    cairo_t* cr = p->cr();
    // The shapes below are laid out on a 110-unit square and shrunk to the 100-pixel canvas, so
    // new coordinates belong in the 110-unit space: its centre is 55, not 50.
    cairo_scale(cr, 100.0 / 110.0, 100.0 / 110.0);
    Rgb c = unlocked ? rgb255(60, 160, 240) : rgb255(110, 105, 130);
    roundRect(cr, 5, 8, 100, 98, 26);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
    // The tile sits 4 units above its shadow, and the gradient below spans the same 4 to 102.
    roundRect(cr, 5, 4, 100, 98, 26);
    linearV(cr, 4, 102, lighten(c, 0.35), darken(c, 0.35));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 4);
    setRgb(cr, unlocked ? kPanelBorder : rgb255(70, 65, 85));
    cairo_stroke(cr);
    roundRect(cr, 14, 10, 82, 34, 16);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    cairo_fill(cr);
    // Drawn after the gloss so that the lock is not paled by it.
    if (!unlocked) lockIcon(cr, 55, 52, 36);
    return p;
}

Pic bonusBundle() {
    Pic p = canvas(200, 150);
    cairo_t* cr = p->cr();
    const auto& pal = bubblePalette();
    // A pyramid of three, two and one, listed from the bottom row up, so upper bubbles overlap the
    // ones below.
    double pos[][2] = {{50, 100}, {100, 105}, {150, 100}, {75, 62}, {125, 62}, {100, 28}};
    // Stepping by two gives colours 0, 2, 4, 6, 8 and 1, so no two bubbles share one.
    for (int i = 0; i < 6; ++i) glossyBall(cr, pos[i][0], pos[i][1], 25, pal[(i * 2) % 9]);
    TextStyle t;
    t.size = 44;
    t.top = {1, 1, 0.8};
    t.bottom = kGold;
    t.outline = rgb255(120, 40, 10);
    t.outlineWidth = 6;
    textCentered(cr, "+10", 100, 80, t);
    return p;
}

Pic glowDisc(int size) {
    Pic p = canvas(size, size);
    // The glow's radius is half the picture, so it reaches the edges but not the corners.
    glow(p->cr(), size / 2.0, size / 2.0, size / 2.0, rgb255(255, 240, 160), 0.9);
    return p;
}

Pic adPanel() {
    Pic p = canvas(460, 150);
    panel(p->cr(), 4, 4, 452, 142, 30, rgb255(80, 50, 160), rgb255(40, 20, 100), kPanelBorder);
    return p;
}

Pic scoreRect() {
    Pic p = canvas(260, 70);
    roundRect(p->cr(), 2, 2, 256, 66, 20);
    cairo_set_source_rgba(p->cr(), 0.1, 0.04, 0.25, 0.6);
    cairo_fill(p->cr());
    return p;
}

// The strip under the top band; the progress bar and the score and target labels sit on it, and
// its lower edge stops just short of the board's first row. The game scales it to the visible
// width, so its width sets the size of everything on it: 840 leaves the score beside the bar
// and a two-digit count ("10/10") beside the target icon.
Pic topPanel() {
    constexpr int kW = 840;
    Pic p = canvas(kW, 56);
    cairo_t* cr = p->cr();
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, kW, 0);
    cairo_line_to(cr, kW, 40);
    // The curve is lowest at mid-width: with ends at 40 and control points at 56 it gets to 52.
    // Half of the 4-wide border adds 2, so the strip ends at 54, inside the 56-pixel canvas.
    cairo_curve_to(cr, kW * 0.78, 56, kW * 0.22, 56, 0, 40);
    cairo_close_path(cr);
    linearV(cr, 0, 54, rgb255(100, 50, 180), rgb255(45, 15, 114));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 4);
    setRgb(cr, kPanelBorder);
    cairo_stroke(cr);
    // A faint light band across the full width brightens the top 16 pixels.
    cairo_rectangle(cr, 0, 0, kW, 16);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.08);
    cairo_fill(cr);
    return p;
}

// The trough is 10 wider and 8 taller than the bar from barTop, which leaves a margin of 5 at the
// sides and 4 above and below when the two are centred.
Pic barBase() {
    Pic p = canvas(300, 26);
    roundRect(p->cr(), 1, 1, 298, 24, 12);
    cairo_set_source_rgba(p->cr(), 0.08, 0.02, 0.2, 0.9);
    cairo_fill_preserve(p->cr());
    cairo_set_line_width(p->cr(), 2.5);
    setRgb(p->cr(), kPanelBorder);
    cairo_stroke(p->cr());
    return p;
}

Pic barTop() {
    Pic p = canvas(290, 18);
    cairo_t* cr = p->cr();
    roundRect(cr, 0, 0, 290, 18, 9);
    // The colour runs along the length from green through yellow to orange, with yellow at 60
    // percent, not from top to bottom as on the panels.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 290, 0);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.3, 0.85, 0.3);
    cairo_pattern_add_color_stop_rgb(g, 0.6, 0.95, 0.9, 0.2);
    cairo_pattern_add_color_stop_rgb(g, 1, 1, 0.6, 0.1);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    roundRect(cr, 6, 2, 278, 6, 3);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
    cairo_fill(cr);
    return p;
}

// The score and target panels of the head-up display, which the game keeps see-through: only
// their size counts. The target label stands right of the panel's middle and the target icon
// 40 from its left edge, so the width gives a two-digit count room beside the icon; the cub
// icon stands 20 above the bottom edge, so the height keeps the cub below the frame's top.
Pic scorePanel() {
    Pic p = canvas(240, 120);
    roundRect(p->cr(), 2, 2, 236, 116, 18);
    linearV(p->cr(), 2, 118, rgb255(80, 40, 150), rgb255(40, 10, 90));
    cairo_fill_preserve(p->cr());
    cairo_set_line_width(p->cr(), 3);
    setRgb(p->cr(), kPanelBorder);
    cairo_stroke(p->cr());
    return p;
}

// ---- backgrounds ----

void bokeh(cairo_t* cr, Random& rnd, int w, int h, int count) {
    // Scatters `count` soft glows and then twice as many small white stars. Every value comes from
    // the shared generator, so adding or removing a draw here also changes the hills painted after
    // it.
    const auto& pal = bubblePalette();
    for (int i = 0; i < count; ++i) {
        double x = rnd.uniform(0, w), y = rnd.uniform(0, h), r = rnd.uniform(8, 50);
        glow(cr, x, y, r, lighten(pal[rnd.range(0, 8)], 0.4), rnd.uniform(0.05, 0.2));
    }
    for (int i = 0; i < count * 2; ++i) {
        // Stars keep to the upper 80 percent; hills painted later cover those that fall too low.
        double x = rnd.uniform(0, w), y = rnd.uniform(0, h * 0.8);
        cairo_arc(cr, x, y, rnd.uniform(0.6, 1.8), 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 1, 1, rnd.uniform(0.3, 0.9));
        cairo_fill(cr);
    }
}

// Draws one ridge as a closed shape, from the bottom left corner up to `base`, across in humps 120
// to 240 wide, and down the right side. At a width of 768 that makes between 4 and 7 humps.
void hills(cairo_t* cr, Random& rnd, int w, int h, double base, Rgb top, Rgb bottom) {
    cairo_move_to(cr, 0, h);
    cairo_line_to(cr, 0, base);
    double x = 0;
    while (x < w) {
        double nx = x + rnd.uniform(120, 240);
        // Each hump starts where the last one ended, so the ridge has no breaks. Its control
        // points lie 20 to 90 above `base`, and a curve stays below its control points, so no
        // crest reaches the gradient's start at base - 90.
        cairo_curve_to(cr, x + (nx - x) * 0.3, base - rnd.uniform(20, 90), x + (nx - x) * 0.7,
                       base - rnd.uniform(20, 90), nx, base + rnd.uniform(-10, 10));
        // The last hump may end past the right edge; the canvas cuts it off there.
        x = nx;
    }
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    linearV(cr, base - 90, h, top, bottom);
    cairo_fill(cr);
}

// Paints sky, lights and two ridges, from back to front. The seed fixes every random choice, so
// the same arguments give the same picture.
Pic background(uint64_t seed, Rgb sky, Rgb horizon, int height = 1024) {
    Pic p = canvas(768, height);
    cairo_t* cr = p->cr();
    cairo_rectangle(cr, 0, 0, 768, height);
    linearV(cr, 0, height, sky, horizon);
    cairo_fill(cr);
    Random rnd(seed);
    // The number of lights grows with the height to keep them equally dense: 40 at 1024, and 66 at
    // 1708, where integer division drops the fraction.
    bokeh(cr, rnd, 768, height, 40 * height / 1024);
    // The far ridge stands 70 higher and is lighter; the near one is painted over its foot.
    hills(cr, rnd, 768, height, height - 164, rgb255(90, 60, 170), rgb255(50, 25, 110));
    hills(cr, rnd, 768, height, height - 94, rgb255(60, 40, 140), rgb255(30, 12, 80));
    return p;
}

Pic planetBackground() {
    // The loading screen scales its background to the frame's width, so the picture is tall
    // enough (9:20) to cover an upright phone's frame at that width; its middle 768 x 1024 holds
    // the planet and the name.
    constexpr int kHeight = 1708;
    // Half of the extra height, 342, goes above the middle part and half below.
    constexpr double dy = (kHeight - 1024) / 2.0;
    Pic p = background(41, rgb255(12, 8, 40), rgb255(70, 30, 120), kHeight);
    cairo_t* cr = p->cr();
    // From here on, coordinates refer to the middle 768 x 1024: the planet's centre at y = 470
    // lands on 812 of the full picture.
    cairo_translate(cr, 0, dy);
    glow(cr, 384, 470, 300, rgb255(130, 90, 255), 0.35);
    // The ring: its far half behind the planet, its near half in front.
    auto ring = [&](double from, double to) {
        cairo_save(cr);
        cairo_translate(cr, 384, 470);
        // The ring is a circle of radius 270 squashed to a quarter of its height and tilted by
        // about 17 degrees, right side up. The transform is dropped before the stroke, so the line
        // keeps an even width of 14.
        cairo_rotate(cr, -0.3);
        cairo_scale(cr, 1, 0.25);
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, 270, from, to);
        cairo_restore(cr);
        cairo_set_line_width(cr, 14);
        cairo_set_source_rgba(cr, 1, 0.85, 0.5, 0.7);
        cairo_stroke(cr);
    };
    // Angles from pi to 2 pi are the upper half, which counts as the far side. The planet has to
    // be painted between the two calls to hide it.
    ring(M_PI, 2 * M_PI);
    cairo_arc(cr, 384, 470, 170, 0, 2 * M_PI);
    // The bright spot sits up and to the left of the planet's centre, and the colour darkens
    // towards the rim.
    cairo_pattern_t* g = cairo_pattern_create_radial(320, 400, 20, 384, 470, 170);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.6, 0.85, 1);
    cairo_pattern_add_color_stop_rgb(g, 0.6, 0.25, 0.45, 0.85);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.1, 0.12, 0.4);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    ring(0, M_PI);
    TextStyle t;
    t.size = 60;
    t.top = {1, 1, 1};
    t.bottom = rgb255(255, 210, 120);
    t.outline = rgb255(50, 20, 90);
    t.outlineWidth = 8;
    t.maxWidth = 700;
    textCentered(cr, "Marrowquintel", 384, 780, t);
    return p;
}

Pic levelPageBackground() {
    // The seed differs from those of the other two backgrounds, so the lights and hills do not
    // repeat.
    Pic p = background(42, rgb255(40, 110, 200), rgb255(120, 80, 200));
    return p;
}

Pic titleLogo() {
    // A rainbow of bubbles arching over the name, every one of them clear of the letters and
    // inside the picture.
    Pic p = canvas(640, 270);
    cairo_t* cr = p->cr();
    const auto& pal = bubblePalette();
    // The count matches the palette, so each colour appears once.
    for (int i = 0; i < 9; ++i) {
        const double t = i / 8.0;
        const double x = 100 + t * 440;
        // Half a sine wave forms the arch: the end bubbles are at y = 78 and the middle one at 30,
        // so its top edge, at 11, stays inside. Centres are 55 apart across and the bubbles are 38
        // wide, so they do not touch.
        const double y = 78 - 48 * std::sin(M_PI * t);
        glossyBall(cr, x, y, 19, pal[i]);
    }
    TextStyle t;
    t.size = 84;
    t.top = rgb255(255, 250, 190);
    t.bottom = rgb255(255, 140, 30);
    t.outline = rgb255(80, 20, 110);
    t.outlineWidth = 10;
    t.maxWidth = 580;
    textCentered(cr, "Marrowquintel", 320, 165, t);
    // The second line keeps the purple outline of the first but thins it to 5, as 10 would swamp
    // letters a third of the size.
    t.size = 28;
    t.top = {1, 1, 1};
    t.bottom = rgb255(200, 230, 255);
    t.outlineWidth = 5;
    textCentered(cr, "bubble shooter", 320, 238, t);
    return p;
}

}  // namespace

void paintScreens(Output& out) {
    // Backgrounds are plain image files.
    out.file("bg.jpg", background(40, rgb255(25, 20, 80), rgb255(110, 50, 150)));
    out.file("res/planetpagebg.png", planetBackground());
    out.file("Locked/LevelPage.jpg", levelPageBackground());

    // Sends a picture to the output under the shared sheet name, so the calls below give only
    // their path and picture.
    auto both = [&](const std::string& name, const Pic& p) { out.both(kSheet, name, p); };
    // Buttons.
    both("Panel/play.png", roundButton(180, kGreen, playIcon));
    both("Panel/next.png", roundButton(110, kGreen, nextIcon));
    // The grey version has the size and icon of the green one, so either fits the same place.
    both("Panel/button/next.png", roundButton(110, kGrey, nextIcon));
    both("Panel/home.png", roundButton(110, kBlue, homeIcon));
    both("Panel/reload.png", roundButton(110, kOrange, reloadIcon));
    both("Panel/button/reload.png", roundButton(110, kGrey, reloadIcon));
    both("cancel.png", roundButton(70, kRed, closeIcon));
    both("exitpanel/close.png", pillButton(150, 64, kRed, "NO", 30));
    both("exitpanel/ok.png", pillButton(150, 64, kGreen, "YES", 30));
    both("Panel/rateBtn.png", pillButton(150, 60, kGreen, "RATE", 28));
    both("Panel/laterBtn.png", pillButton(150, 60, kBlue, "LATER", 26));
    both("Panel/updateBtn.png", pillButton(160, 60, kGreen, "UPDATE", 26));
    both("Panel/laterdull.png", pillButton(150, 60, kGrey, "LATER", 26));
    both("BonusScreen/playon.png", pillButton(230, 80, kGreen, "PLAY ON", 34));
    both("pause/pp.png", pillButton(220, 54, kViolet, "Privacy Policy", 20));
    both("music.png", roundButton(90, kViolet, noteIcon));
    // The muted state is the same note in grey with a bar across it; the sound buttons below
    // follow the same pattern.
    both("offmusic.png", roundButton(90, kGrey, crossedOut(noteIcon)));
    both("sound.png", roundButton(90, kViolet, speakerIcon));
    both("offsound.png", roundButton(90, kGrey, crossedOut(speakerIcon)));
    both("pause/moregames.png", roundButton(100, kBlue, gridIcon));
    both("pause/rate.png", roundButton(100, kOrange, starIcon));
    both("pauseBtn.png", roundButton(100, kViolet, pauseIcon));
    both("backHome.png", roundButton(100, kBlue, backHomeIcon));
    both("nextLevelPg.png", roundButton(90, kOrange, backArrowIcon));
    both("unlocked.png", levelButton(true));
    both("locked.png", levelButton(false));
    // Stars.
    for (int n = 1; n <= 3; ++n) both("star" + std::to_string(n) + ".png", starRow(n));
    // The result's stars stand at one, two and three star widths along the panel's top edge:
    // a quarter of the panel's width each keeps the row centred on it.
    for (int j = 0; j < 3; ++j) {
        // The tilts are -0.2, 0 and 0.2, so the three stars fan out. Full and blank stars get the
        // same size and tilt and so cover each other exactly.
        double tilt = (j - 1) * 0.2;
        both("Panel/star" + std::to_string(j) + ".png", star(130, true, tilt));
        both("Panel/starblank" + std::to_string(j) + ".png", star(130, false, tilt));
    }
    both("star.png", star(40, true, 0));
    both("blankstar1.png", star(40, false, 0));
    // Panels, banners and titles.
    both("Panel/readybase.png", plainPanel(520, 440, ""));
    // The pause popup writes "Level N" on its band and hangs its close button at 0.7 of its width.
    both("pausepanel.png", plainPanel(480, 400, "", true, true, 0.2, 0.62, 28));
    both("exitpanel/panel.png", plainPanel(400, 220, "EXIT"));
    both("Panel/rateBg.png",
         panelWithText(420, 240, "RATE US", "Enjoying the bubbles?", "Give us five stars!"));
    both("Panel/updateBg.png", updatePanel());
    // The offer's play-on button stands on its lower edge.
    both("BonusScreen/bg.png", plainPanel(480, 420, "", false));
    both("BonusScreen/bonus.png", bonusBundle());
    both("Panel/out_of_bubbles.png",
         banner(520, 110, "OUT OF BUBBLES!", rgb255(255, 240, 200), rgb255(255, 90, 60)));
    both("Panel/completed.png",
         banner(440, 90, "LEVEL COMPLETE!", rgb255(255, 255, 190), rgb255(120, 230, 60)));
    both("Panel/failed.png",
         banner(440, 90, "LEVEL FAILED", rgb255(255, 230, 220), rgb255(240, 70, 60)));
    both("Panel/target.png", target());
    both("Panel/score_rect.png", scoreRect());
    both("titlename.png", titleLogo());
    both("GamePromo/adPanel.png", adPanel());
    both("GamePromo/adGlow.png", glowDisc(160));
    // Head-up display.
    both("newPanels/top_panel.png", topPanel());
    both("newPanels/bar_base.png", barBase());
    both("newPanels/bar_top.png", barTop());
    both("newPanels/scorepanel.png", scorePanel());
    both("symbol.png", atomSymbol());
}

}  // namespace art
