// The cannon, its bubble stand, the portal base with its five buckets, and the board's props.

#include <algorithm>
#include <cmath>
#include <string>

#include "art.h"

namespace art {

namespace {

// Paints a set of separate cairo pictures and hands them to an Output under fixed names. Each
// painter makes its own canvas and returns it, sharing no changing state with the others, so they
// could run in any order. paintCannonAndBoard is the entry point and puts all of them in the sheet
// named here. portalOutline is the shared geometry: the front picture fills its polygons, the back
// picture takes its size, and portalShape writes the same polygons as body data, so that picture
// and body stay in step.
const char* kSheet = "animations/Bubbles";

// Base tints from which the painters derive highlights with lighten and shadows with darken, so
// changing one recolours every part built on it.
const Rgb kSteel = rgb255(92, 70, 150);
const Rgb kBrass = rgb255(236, 176, 58);

// Layers are painted back to front: tube, rings, mouth, socket. Later fills cover earlier ones, so
// the order of the blocks matters.
Pic barrel() {
    Pic p = canvas(90, 150);
    cairo_t* cr = p->cr();
    // Tapered tube, mouth at the top.
    cairo_move_to(cr, 10, 148);
    // Cairo's y grows downwards. The tube is 54 wide at y 16 and 70 wide at y 148.
    cairo_line_to(cr, 18, 16);
    cairo_line_to(cr, 72, 16);
    cairo_line_to(cr, 80, 148);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(10, 0, 80, 0);
    Rgb body = rgb255(230, 70, 60);
    Rgb lo = darken(body, 0.45), hi = lighten(body, 0.4);
    cairo_pattern_add_color_stop_rgb(g, 0, lo.r, lo.g, lo.b);
    // The highlight sits at 35% of the 10 to 80 span, about x 34.5, left of the tube's middle at
    // 45, which makes the light seem to come from the left.
    cairo_pattern_add_color_stop_rgb(g, 0.35, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 0.6, body.r, body.g, body.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, g);
    // The preserving fill keeps the path for the outline stroke below; a plain fill would clear it
    // and the stroke would draw nothing.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    setRgb(cr, darken(body, 0.65));
    cairo_stroke(cr);
    // Brass rings and the mouth.
    for (double y : {22.0, 128.0}) {
        // The rings cover y 15 to 29 and 121 to 135 with one fixed width of 66. At y 22 the tube
        // is only about 55 wide, so the upper ring sticks out as a lip, while at y 128 it is
        // nearly flush.
        roundRect(cr, 12, y - 7, 66, 14, 5);
        cairo_pattern_t* b = cairo_pattern_create_linear(0, y - 7, 0, y + 7);
        Rgb bh = lighten(kBrass, 0.5), bl = darken(kBrass, 0.35);
        cairo_pattern_add_color_stop_rgb(b, 0, bh.r, bh.g, bh.b);
        cairo_pattern_add_color_stop_rgb(b, 1, bl.r, bl.g, bl.b);
        cairo_set_source(cr, b);
        cairo_fill_preserve(cr);
        // The context holds its own reference to the source pattern, so ours can be released here.
        cairo_pattern_destroy(b);
        cairo_set_line_width(cr, 1.5);
        setRgb(cr, darken(kBrass, 0.6));
        cairo_stroke(cr);
    }
    cairo_save(cr);
    cairo_translate(cr, 45, 12);
    // A unit circle under this scale becomes an ellipse spanning x 17 to 73 and y 5 to 19.
    // Restoring the matrix leaves the path already built as it is.
    cairo_scale(cr, 28, 7);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    setRgb(cr, rgb255(40, 15, 30));
    cairo_fill(cr);
    // Window socket for the glass.
    cairo_arc(cr, 45, 75, 33, 0, 2 * M_PI);
    setRgb(cr, rgb255(40, 20, 50));
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    return p;
}

Pic glassTrim() {
    Pic p = canvas(76, 76);
    cairo_t* cr = p->cr();
    cairo_arc(cr, 38, 38, 36, 0, 2 * M_PI);
    // The inner circle runs the opposite way, so under cairo's default winding rule the fill
    // leaves a hole and paints just the band between radius 29 and 36.
    cairo_arc_negative(cr, 38, 38, 29, 2 * M_PI, 0);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 76, 76);
    Rgb hi = lighten(kBrass, 0.6), lo = darken(kBrass, 0.4);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 0.5, kBrass.r, kBrass.g, kBrass.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    for (int i = 0; i < 8; ++i) {
        // Eight beads at 45 degree steps, on radius 32.5, the middle of the band.
        double a = i * M_PI / 4;
        glossyBall(cr, 38 + std::cos(a) * 32.5, 38 + std::sin(a) * 32.5, 2.2,
                   rgb255(250, 240, 200));
    }
    cairo_arc(cr, 38, 38, 29, 0, 2 * M_PI);
    // An opacity of 12% tints the opening while leaving what is drawn beneath it visible.
    cairo_set_source_rgba(cr, 0.7, 0.85, 1, 0.12);
    cairo_fill(cr);
    cairo_arc(cr, 38, 38, 36, 0, 2 * M_PI);
    cairo_set_line_width(cr, 1.5);
    setRgb(cr, darken(kBrass, 0.6));
    cairo_stroke(cr);
    return p;
}

Pic cannonBase() {
    Pic p = canvas(160, 100);
    cairo_t* cr = p->cr();
    cairo_move_to(cr, 4, 98);
    // With y pointing down, the angles from pi to 2 pi pass over the top, giving a dome from x 4
    // to 156 with its crown at y 22.
    cairo_arc(cr, 80, 98, 76, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(60, 50, 5, 80, 98, 80);
    Rgb hi = lighten(kSteel, 0.45), lo = darken(kSteel, 0.5);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 0.6, kSteel.r, kSteel.g, kSteel.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 3);
    setRgb(cr, darken(kSteel, 0.65));
    cairo_stroke(cr);
    for (int i = 0; i < 7; ++i) {
        // The half step puts a stud in the middle of each of seven equal arcs, so none falls on
        // the flat edge. For i = 3 the angle is 270 degrees, the crown.
        double a = M_PI + (i + 0.5) * M_PI / 7;
        glossyBall(cr, 80 + std::cos(a) * 66, 98 + std::sin(a) * 66, 3.5, kBrass);
    }
    return p;
}

Pic legs() {
    Pic p = canvas(170, 70);
    cairo_t* cr = p->cr();
    // s mirrors one leg about the centre line x = 85. The foot balls reach x 12 and 158, inside
    // the 170 wide canvas.
    for (int s = -1; s <= 1; s += 2) {
        cairo_move_to(cr, 85 + s * 20, 4);
        cairo_line_to(cr, 85 + s * 72, 58);
        cairo_line_to(cr, 85 + s * 56, 62);
        cairo_line_to(cr, 85 + s * 8, 14);
        cairo_close_path(cr);
        linearV(cr, 0, 64, lighten(kSteel, 0.3), darken(kSteel, 0.4));
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2);
        setRgb(cr, darken(kSteel, 0.7));
        cairo_stroke(cr);
        glossyBall(cr, 85 + s * 64, 58, 9, rgb255(70, 60, 90));
    }
    // Painted after the legs so that the plate, y 0 to 20, hides their upper ends at y 4 and 14.
    roundRect(cr, 50, 0, 70, 20, 8);
    linearV(cr, 0, 20, lighten(kBrass, 0.4), darken(kBrass, 0.3));
    cairo_fill(cr);
    return p;
}

Pic standTop() {
    Pic p = canvas(90, 50);
    cairo_t* cr = p->cr();
    cairo_save(cr);
    cairo_translate(cr, 45, 38);
    // The ellipse spans x 5 to 85, the same width as the cup rim in standBottom, so the two
    // pictures must change together.
    cairo_scale(cr, 40, 11);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    setRgb(cr, rgb255(50, 30, 70));
    cairo_fill(cr);
    return p;
}

Pic standBottom() {
    Pic p = canvas(90, 80);
    cairo_t* cr = p->cr();
    // Cup front.
    cairo_move_to(cr, 5, 14);
    // The path goes out along a deep curve and back along a shallow one, leaving a crescent. In
    // the middle the curves lie at y 33.5 and 23, so it is 10.5 thick there and tapers to points
    // at both rims. The column starts at y 32 and so overlaps it.
    cairo_curve_to(cr, 10, 40, 80, 40, 85, 14);
    cairo_curve_to(cr, 80, 26, 10, 26, 5, 14);
    cairo_close_path(cr);
    linearV(cr, 10, 40, lighten(kBrass, 0.5), darken(kBrass, 0.3));
    cairo_fill(cr);
    // Column and foot.
    cairo_move_to(cr, 36, 32);
    cairo_line_to(cr, 54, 32);
    cairo_line_to(cr, 58, 66);
    cairo_line_to(cr, 32, 66);
    cairo_close_path(cr);
    linearV(cr, 32, 66, lighten(kSteel, 0.3), darken(kSteel, 0.4));
    cairo_fill(cr);
    roundRect(cr, 18, 64, 54, 14, 6);
    linearV(cr, 64, 78, lighten(kBrass, 0.3), darken(kBrass, 0.4));
    cairo_fill(cr);
    return p;
}

Pic switchArrows() {
    Pic p = canvas(72, 72);
    cairo_t* cr = p->cr();
    glossyBall(cr, 36, 36, 34, rgb255(60, 180, 230));
    cairo_set_line_width(cr, 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int s = 0; s < 2; ++s) {
        // Each arc covers about 2.34 radians and leaves a gap of 0.8, roughly 16 pixels at radius
        // 20, which gives the arrowhead room.
        double a0 = s * M_PI + 0.3, a1 = a0 + M_PI - 0.8;
        cairo_arc(cr, 36, 36, 20, a0, a1);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_stroke(cr);
        double hx = 36 + std::cos(a1) * 20, hy = 36 + std::sin(a1) * 20;
        // The tangent in the direction of growing angle, clockwise on screen. The head's tip lies
        // 8 pixels along it, and its base reaches 7 pixels to either side of the arc.
        double tx = -std::sin(a1), ty = std::cos(a1);
        cairo_move_to(cr, hx + tx * 8, hy + ty * 8);
        cairo_line_to(cr, hx + std::cos(a1) * 7, hy + std::sin(a1) * 7);
        cairo_line_to(cr, hx - std::cos(a1) * 7, hy - std::sin(a1) * 7);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    return p;
}

Pic light() {
    Pic p = canvas(110, 60);
    cairo_t* cr = p->cr();
    cairo_save(cr);
    cairo_translate(cr, 55, 30);
    cairo_scale(cr, 1.8, 1.0);
    // The glow is painted while the scale is in force, so its fade is stretched as well: 54 by 30
    // from the centre on a 110 by 60 canvas.
    glow(cr, 0, 0, 30, rgb255(255, 240, 170), 0.8);
    cairo_restore(cr);
    return p;
}

Pic wallStrip() {
    Pic p = canvas(24, 520);
    cairo_t* cr = p->cr();
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 24, 0);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.25, 0.12, 0.45);
    cairo_pattern_add_color_stop_rgb(g, 0.4, 0.65, 0.5, 0.9);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.2, 0.08, 0.35);
    cairo_rectangle(cr, 0, 0, 24, 520);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Studs run from y 20 to 500, leaving 20 at both ends, so strips placed end to end keep the
    // spacing of 40.
    for (int y = 20; y < 520; y += 40) {
        glossyBall(cr, 12, y, 4, rgb255(250, 210, 110));
    }
    return p;
}

Pic aimDot() {
    Pic p = canvas(14, 14);
    glow(p->cr(), 7, 7, 7, {1, 1, 1}, 1.0);
    cairo_arc(p->cr(), 7, 7, 2.5, 0, 2 * M_PI);
    cairo_set_source_rgb(p->cr(), 1, 1, 1);
    cairo_fill(p->cr());
    return p;
}

Pic dimmer() {
    Pic p = canvas(128, 128);
    cairo_set_source_rgba(p->cr(), 0, 0, 0, 0.62);
    cairo_paint(p->cr());
    return p;
}

Pic grass() {
    Pic p = canvas(768, 70);
    cairo_t* cr = p->cr();
    // A constant seed repeats the same meadow. Adding or removing a draw shifts all the random
    // values after it.
    Random rnd(30);
    cairo_rectangle(cr, 0, 40, 768, 30);
    linearV(cr, 40, 70, rgb255(60, 150, 60), rgb255(20, 80, 40));
    cairo_fill(cr);
    for (int i = 0; i < 260; ++i) {
        double x = rnd.uniform(0, 768), h = rnd.uniform(14, 38), lean = rnd.uniform(-8, 8);
        // Blades are rooted at y 48, below the soil's top edge at 40, and their tips end between y
        // 34 and 10.
        cairo_move_to(cr, x - 3, 48);
        cairo_curve_to(cr, x + lean * 0.3, 48 - h * 0.4, x + lean * 0.7, 48 - h * 0.8, x + lean,
                       48 - h);
        cairo_curve_to(cr, x + lean * 0.6, 48 - h * 0.6, x + lean * 0.3, 48 - h * 0.3, x + 3, 48);
        cairo_close_path(cr);
        Rgb c = mix(rgb255(70, 170, 60), rgb255(140, 220, 90), rnd.uniform(0, 1));
        setRgb(cr, c);
        cairo_fill(cr);
    }
    for (int i = 0; i < 14; ++i) {
        double x = rnd.uniform(10, 758), y = rnd.uniform(30, 50);
        starPath(cr, x, y, 4, 2, 5, 0);
        setRgb(cr, i % 2 ? rgb255(255, 230, 90) : rgb255(255, 150, 200));
        cairo_fill(cr);
    }
    return p;
}

}  // namespace

// Points are in picture pixels with y down. Piece 0 is the floor and the rest are posts;
// portalFront relies on that order and on points 0 and 3 of a post being its left and right sides.
Outline portalOutline() {
    Outline o;
    o.width = 720;
    o.height = 110;
    double w = o.width, h = o.height;
    // Floor along the bottom.
    o.pieces.push_back({{0, h - 20}, {w, h - 20}, {w, h}, {0, h}});
    // Posts between the five buckets and at both ends, pointed so that bubbles slide in.
    for (int k = 0; k <= 5; ++k) {
        double x = w * k / 5.0;
        // Clamping keeps the end posts inside the picture at half width: k = 0 gives 0 to 9, k = 1
        // gives 135 to 153.
        double l = std::max(0.0, x - 9), r = std::min(w, x + 9);
        o.pieces.push_back({{l, h - 20}, {l, 22}, {x, 4}, {r, 22}, {r, h - 20}});
    }
    return o;
}

namespace {

Pic portalFront() {
    Outline o = portalOutline();
    Pic p = canvas(o.width, o.height);
    cairo_t* cr = p->cr();
    for (size_t i = 0; i < o.pieces.size(); ++i) {
        cairo_new_path(cr);
        // After cairo_new_path there is no current point, so the first cairo_line_to acts as a
        // move.
        for (auto& [x, y] : o.pieces[i]) cairo_line_to(cr, x, y);
        cairo_close_path(cr);
        if (i == 0) {
            linearV(cr, o.height - 20, o.height, lighten(kSteel, 0.35), darken(kSteel, 0.5));
        } else {
            cairo_pattern_t* g =
                cairo_pattern_create_linear(o.pieces[i][0].first, 0, o.pieces[i][3].first, 0);
            Rgb hi = lighten(kBrass, 0.5), lo = darken(kBrass, 0.4);
            cairo_pattern_add_color_stop_rgb(g, 0, lo.r, lo.g, lo.b);
            cairo_pattern_add_color_stop_rgb(g, 0.4, hi.r, hi.g, hi.b);
            cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
            cairo_set_source(cr, g);
            cairo_pattern_destroy(g);
        }
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2);
        setRgb(cr, darken(kSteel, 0.7));
        cairo_stroke(cr);
    }
    for (int k = 0; k <= 5; ++k) {
        // The outer balls are pulled in from x 0 and 720 to 9 and 711, so that they show whole.
        glossyBall(cr, std::clamp(o.width * k / 5.0, 9.0, o.width - 9.0), 30, 5,
                   rgb255(255, 120, 160));
    }
    return p;
}

Pic portalBack() {
    Outline o = portalOutline();
    Pic p = canvas(o.width, o.height);
    cairo_t* cr = p->cr();
    const char* points[] = {"100", "300", "500", "300", "100"};
    const Rgb cups[] = {rgb255(70, 120, 220), rgb255(150, 80, 220), rgb255(240, 150, 40),
                        rgb255(150, 80, 220), rgb255(70, 120, 220)};
    for (int k = 0; k < 5; ++k) {
        // Buckets are 144 apart with 6 trimmed from both sides, so the first spans 6 to 138. Posts
        // reach 9 from the dividing line and cover these edges when the front picture lies on top.
        double x0 = o.width * k / 5.0 + 6, x1 = o.width * (k + 1) / 5.0 - 6;
        roundRect(cr, x0, 18, x1 - x0, o.height - 24, 12);
        linearV(cr, 18, o.height, darken(cups[k], 0.55), darken(cups[k], 0.15));
        cairo_fill(cr);
        TextStyle t;
        t.size = 22;
        t.top = {1, 1, 0.85};
        t.bottom = lighten(cups[k], 0.5);
        t.outline = darken(cups[k], 0.7);
        t.outlineWidth = 3;
        textCentered(cr, points[k], (x0 + x1) / 2, o.height - 44, t);
    }
    return p;
}

}  // namespace

void paintCannonAndBoard(Output& out) {
    out.both(kSheet, "cannon-newtop.png", barrel());
    out.both(kSheet, "glass-trim.png", glassTrim());
    out.both(kSheet, "cannon-new.png", cannonBase());
    out.both(kSheet, "leg-new.png", legs());
    out.both(kSheet, "ballstandtop.png", standTop());
    out.both(kSheet, "ballstandbottom.png", standBottom());
    out.both(kSheet, "switchBubble.png", switchArrows());
    out.both(kSheet, "light.png", light());
    out.both(kSheet, "rect.png", wallStrip());
    out.both(kSheet, "particle.png", aimDot());
    out.both(kSheet, "black.png", dimmer());
    out.both(kSheet, "grass.png", grass());
    // portalShape writes this file name as its imagePath, so rename both together.
    out.both(kSheet, "baseportal.png", portalFront());
    out.both(kSheet, "baseportaltop.png", portalBack());
}

}  // namespace art
