// The bubbles: nine colours with their marks and every special kind, all in the Bubbles sheet.

#include <cmath>
#include <string>

#include "art.h"

namespace art {

namespace {

// Draws the bubble pictures in code with cairo and hands them to an Output under fixed names.
// paintBubbles is the entry point: it calls the painters in turn, and these return finished
// pictures that it registers as sheet frames, mostly with a separate file too. The painters build
// a picture from back to front on a new canvas, so the order of their drawing steps decides what
// covers what. They share no changing state, only the cell constants, the palette and the two
// helpers woodGrain and cageRing, which draw on a caller's context. Irregular shapes come from
// generators with fixed seeds, so a repeated run draws them alike.
const char* kSheet = "animations/Bubbles";
constexpr int kCell = 57;
// The centre is 28.5, a half pixel, because the cell has an odd width. Many painters also use
// absolute coordinates chosen for a 57 pixel cell, so changing kCell alone would leave those
// details off centre.
constexpr double kC = kCell / 2.0;
// A ball of this radius spans 1.5 to 55.5 in the cell, which leaves a margin of 1.5 pixels on each
// side for soft edges.
constexpr double kR = 27.0;

// The colour indexes the palette without a check, so it must be 0 to 8. The mark goes on after the
// ball, otherwise the ball would hide it.
Pic simpleBubble(int colour) {
    Pic p = canvas(kCell, kCell);
    glossyBall(p->cr(), kC, kC, kR, bubblePalette()[colour]);
    drawColourMark(p->cr(), colour, kC + 1, kC + 4, 21);
    return p;
}

Pic emptyBubble() {
    Pic p = canvas(kCell, kCell);
    cairo_t* cr = p->cr();
    // The gradient starts at half the radius, and cairo extends its first stop inwards. The inner
    // 13.5 pixels therefore stay almost clear at alpha 0.06, and the tint rises to 0.35 only
    // towards the rim.
    cairo_pattern_t* g = cairo_pattern_create_radial(kC, kC, kR * 0.5, kC, kC, kR);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.8, 0.9, 1, 0.06);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.8, 0.9, 1, 0.35);
    cairo_arc(cr, kC, kC, kR, 0, 2 * M_PI);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context holds its own reference to its source pattern, so this drops only the creator's
    // reference. Leaving it out would leak the pattern.
    cairo_pattern_destroy(g);
    // A 2 pixel line on a radius of kR - 1 covers 25 to 27, so the rim ends exactly at the ball's
    // edge instead of spilling past it.
    cairo_arc(cr, kC, kC, kR - 1, 0, 2 * M_PI);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 0.85, 0.95, 1, 0.8);
    cairo_stroke(cr);
    glassShine(cr, kC, kC, kR, 1.0);
    return p;
}

// The turning plate behind a hidden bubble: a dim pinwheel with sparkles.
Pic hiddenBack() {
    Pic p = canvas(kCell, kCell);
    cairo_t* cr = p->cr();
    const auto& pal = bubblePalette();
    for (int i = 0; i < 8; ++i) {
        double a0 = i * M_PI / 4, a1 = a0 + M_PI / 4;
        // Starting at the centre makes cairo_arc add a line from there to the start of the arc,
        // and closing the path then gives a pie slice. Without this point the slice would be only
        // a shallow segment along the rim.
        cairo_move_to(cr, kC, kC);
        cairo_arc(cr, kC, kC, kR - 2, a0, a1);
        cairo_close_path(cr);
        // Stepping by two through nine colours gives 0, 2, 4, 6, 8, 1, 3, 5, so the eight slices
        // all differ and neighbours are not adjacent palette entries. Colour 7 is not used.
        setRgb(cr, darken(pal[(i * 2) % 9], 0.35), 0.9);
        cairo_fill(cr);
    }
    // This dark veil is strongest in the middle and fades to nothing at the rim. It gives the
    // question mark a calm ground while the pinwheel colours still show around it.
    cairo_pattern_t* g = cairo_pattern_create_radial(kC, kC, 2, kC, kC, kR);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.1, 0.05, 0.25, 0.9);
    cairo_pattern_add_color_stop_rgba(g, 0.6, 0.1, 0.05, 0.25, 0.3);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.1, 0.05, 0.25, 0.0);
    cairo_arc(cr, kC, kC, kR - 2, 0, 2 * M_PI);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    for (int i = 0; i < 4; ++i) {
        double a = i * M_PI / 2 + 0.4;
        starPath(cr, kC + std::cos(a) * 15, kC + std::sin(a) * 15, 4, 1.4, 4, 0);
        cairo_set_source_rgba(cr, 1, 1, 0.85, 0.9);
        cairo_fill(cr);
    }
    TextStyle t;
    t.size = 24;
    t.top = {1, 1, 1};
    t.bottom = {0.8, 0.8, 1};
    t.outlineWidth = 3;
    textCentered(cr, "?", kC, kC, t);
    return p;
}

Pic stoneBubble() {
    Pic p = canvas(kCell, kCell);
    cairo_t* cr = p->cr();
    glossyBall(cr, kC, kC, kR, rgb255(128, 124, 132));
    // The fixed seed keeps the specks in place from run to run. The numbers are taken in the order
    // x, y, radius, alpha for one speck after another, so an extra draw inside the loop would move
    // all the later specks.
    Random rnd(10);
    cairo_save(cr);
    cairo_arc(cr, kC, kC, kR - 2, 0, 2 * M_PI);
    // The clip keeps specks and bands inside a radius of 25. The bands are drawn across the full
    // cell width and rely on it to end at the curve of the ball.
    cairo_clip(cr);
    for (int i = 0; i < 26; ++i) {
        double x = rnd.uniform(4, 53), y = rnd.uniform(4, 53), r = rnd.uniform(1, 3.2);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0.2, 0.2, 0.25, rnd.uniform(0.15, 0.4));
        cairo_fill(cr);
    }
    // Iron bands crossing the stone.
    cairo_set_line_width(cr, 5);
    cairo_move_to(cr, 0, kC - 9);
    cairo_line_to(cr, kCell, kC - 9);
    cairo_move_to(cr, 0, kC + 9);
    cairo_line_to(cr, kCell, kC + 9);
    cairo_set_source_rgba(cr, 0.25, 0.22, 0.2, 0.85);
    cairo_stroke(cr);
    for (int i = 0; i < 5; ++i) {
        for (int row = -1; row <= 1; row += 2) {
            // Five rivets per band sit at x = 8, 18.5, 29, 39.5 and 50. The steps of 2 in row give
            // -1 and 1, which match the two bands at 9 pixels above and below the centre.
            cairo_arc(cr, 8 + i * 10.5, kC + row * 9, 1.6, 0, 2 * M_PI);
            cairo_set_source_rgba(cr, 0.85, 0.8, 0.7, 0.9);
            cairo_fill(cr);
        }
    }
    // The clip must be lifted here, or the shine would be cut off 2 pixels short of the rim.
    cairo_restore(cr);
    glassShine(cr, kC, kC, kR, 0.6);
    return p;
}

Pic bombFrame(int frame) {
    Pic p = canvas(kCell, kCell);
    cairo_t* cr = p->cr();
    // The bomb is smaller than a normal ball and sits low and to the left. It spans 4 to 48 across
    // and 9 to 53 down, which frees the top right corner for the cap, fuse and spark.
    double cx = 26, cy = 31, r = 22;
    glossyBall(cr, cx, cy, r, rgb255(50, 52, 70));
    // Warning band with a red skull-less "!" plate.
    cairo_save(cr);
    cairo_arc(cr, cx, cy, r - 1, 0, 2 * M_PI);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, cy + 2, kCell, 7);
    cairo_set_source_rgba(cr, 0.95, 0.75, 0.1, 0.9);
    cairo_fill(cr);
    // The stripes are slanted parallelograms 4 pixels wide at a spacing of 8, so equal strips of
    // yellow remain between them. All eight are collected in one path and filled once, and the
    // clip trims those that reach past the ball.
    for (int i = 0; i < 8; ++i) {
        cairo_move_to(cr, i * 8, cy + 9);
        cairo_line_to(cr, i * 8 + 4, cy + 2);
        cairo_line_to(cr, i * 8 + 8, cy + 2);
        cairo_line_to(cr, i * 8 + 4, cy + 9);
        cairo_close_path(cr);
    }
    cairo_set_source_rgba(cr, 0.1, 0.1, 0.1, 0.8);
    cairo_fill(cr);
    cairo_restore(cr);
    glassShine(cr, cx, cy, r, 0.7);
    // Cap and fuse.
    cairo_save(cr);
    cairo_translate(cr, cx + 13, cy - 16);
    cairo_rotate(cr, M_PI / 4);
    roundRect(cr, -5, -4, 10, 7, 2);
    setRgb(cr, rgb255(150, 150, 160));
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_move_to(cr, cx + 16, cy - 19);
    cairo_curve_to(cr, cx + 19, cy - 23, cx + 21, cy - 20, cx + 23, cy - 23);
    cairo_set_line_width(cr, 2.2);
    setRgb(cr, rgb255(120, 90, 60));
    cairo_stroke(cr);
    // Spark: grows and turns from frame to frame.
    double s = 4 + 1.8 * std::sin(frame * 1.3);
    // This is the end point of the fuse curve above; the two have to be changed together or the
    // spark comes loose from the fuse.
    double sx = cx + 23, sy = cy - 23;
    glow(cr, sx, sy, s + 3.5, rgb255(255, 200, 60), 0.9);
    starPath(cr, sx, sy, s, s * 0.4, 6, frame * 0.5);
    cairo_set_source_rgba(cr, 1, 1, 0.8, 1);
    cairo_fill(cr);
    return p;
}

Pic zombieFrame(int frame) {
    Pic p = canvas(kCell, kCell);
    cairo_t* cr = p->cr();
    // The mouth's sway repeats after eight frames: the value is 1 at frame 2, 0 at frame 4 and -1
    // at frame 6.
    double wob = std::sin(frame * M_PI / 4);
    glossyBall(cr, kC, kC, kR, rgb255(128, 178, 64));
    // The generator is made anew with the same seed for each frame, so the spots stay still while
    // the face moves. One generator carried across frames would make them jump.
    Random rnd(20);
    cairo_save(cr);
    cairo_arc(cr, kC, kC, kR - 2, 0, 2 * M_PI);
    cairo_clip(cr);
    for (int i = 0; i < 7; ++i) {
        cairo_arc(cr, rnd.uniform(8, 50), rnd.uniform(8, 50), rnd.uniform(2, 5), 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0.3, 0.4, 0.1, 0.35);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // Eyes, one larger than the other, pupils rolling.
    double ex[2] = {19, 38}, er[2] = {7.5, 6};
    for (int i = 0; i < 2; ++i) {
        cairo_arc(cr, ex[i], 23, er[i], 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 0.98, 0.96, 0.8);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1.5);
        cairo_set_source_rgb(cr, 0.2, 0.25, 0.1);
        cairo_stroke(cr);
        // A pupil advances 0.8 radians per frame, so eight frames make 6.4, slightly more than a
        // full turn. The second eye runs 2 radians ahead, which keeps the two from looking the
        // same way.
        double a = frame * 0.8 + i * 2;
        // The pupil stays inside the white: for the larger eye, 2.5 of travel plus a radius of
        // 3.15 reaches 5.65 of 7.5, and for the smaller one 5.02 of 6.
        cairo_arc(cr, ex[i] + std::cos(a) * 2.5, 23 + std::sin(a) * 2.5, er[i] * 0.42, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 0.6, 0.05, 0.1);
        cairo_fill(cr);
    }
    // Stitched grin.
    cairo_move_to(cr, 15, 38 + wob);
    cairo_curve_to(cr, 22, 44 + wob, 34, 44 - wob, 42, 37 - wob);
    cairo_set_line_width(cr, 2.4);
    cairo_set_source_rgb(cr, 0.15, 0.2, 0.05);
    cairo_stroke(cr);
    for (int i = 0; i < 5; ++i) {
        double x = 18 + i * 5.5;
        // The factor falls from 1 at the first stitch to -0.6 at the last, so the left stitches
        // move one way while the right ones move the other, following the tilt of the mouth line.
        cairo_move_to(cr, x, 37 + wob * (1 - i * 0.4));
        cairo_line_to(cr, x + 1, 45 + wob * (1 - i * 0.4));
    }
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    glassShine(cr, kC, kC, kR, 0.6);
    return p;
}

Pic gear() {
    Pic p = canvas(kCell, kCell);
    cairo_t* cr = p->cr();
    const int teeth = 10;
    cairo_new_path(cr);
    for (int i = 0; i < teeth * 4; ++i) {
        double a = i * 2 * M_PI / (teeth * 4);
        // Four points of 9 degrees each make one tooth: two on the outer radius of 27 and two at
        // the root radius of 21. Forty points therefore give ten teeth with slightly sloping
        // flanks.
        double r = (i % 4 == 0 || i % 4 == 1) ? kR : kR - 6;
        cairo_line_to(cr, kC + r * std::cos(a), kC + r * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, kCell, kCell);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.92, 0.9, 0.82);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 0.62, 0.6, 0.58);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.35, 0.33, 0.36);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 1.5);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.22);
    cairo_stroke(cr);
    // The hub is stacked from the outside in, with a dark disc of 13, a gold ball of 10 and an
    // axle dot of 3.5. The six dots at 17 sit in the strip of plate between the disc and the tooth
    // roots.
    cairo_arc(cr, kC, kC, 13, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.45, 0.35, 0.2);
    cairo_fill(cr);
    glossyBall(cr, kC, kC, 10, rgb255(214, 160, 52));
    for (int i = 0; i < 6; ++i) {
        double a = i * M_PI / 3;
        cairo_arc(cr, kC + std::cos(a) * 17, kC + std::sin(a) * 17, 2, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
        cairo_fill(cr);
    }
    cairo_arc(cr, kC, kC, 3.5, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.2, 0.15, 0.1);
    cairo_fill(cr);
    return p;
}

// Draws the complete wooden ball onto the caller's canvas, shared by the whole and the cracked
// picture so that the two match everywhere except for the crack.
void woodGrain(cairo_t* cr) {
    glossyBall(cr, kC, kC, kR, rgb255(170, 110, 55));
    cairo_save(cr);
    cairo_arc(cr, kC, kC, kR - 2, 0, 2 * M_PI);
    cairo_clip(cr);
    for (int i = 1; i < 6; ++i) {
        cairo_save(cr);
        cairo_translate(cr, kC + 4, kC + 3);
        cairo_scale(cr, 1.0, 0.7);
        cairo_arc(cr, 0, 0, i * 5.0, 0, 2 * M_PI);
        // The scale is undone before the stroke. Cairo keeps the path points already placed, so
        // the ring stays an ellipse, but its line is drawn with an even width rather than one
        // flattened to 0.7.
        cairo_restore(cr);
        cairo_set_line_width(cr, 1.6);
        cairo_set_source_rgba(cr, 0.35, 0.18, 0.06, 0.55);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    glassShine(cr, kC, kC, kR, 0.5);
}

Pic wood(bool cracked) {
    Pic p = canvas(kCell, kCell);
    cairo_t* cr = p->cr();
    woodGrain(cr);
    if (cracked) {
        const double crack[][2] = {{8, 12}, {18, 22}, {16, 30}, {28, 32}, {33, 44}, {44, 50}};
        const double branch[][2] = {{28, 32}, {38, 24}, {48, 20}};
        // The crack is drawn twice along the same points, first wide and pale, then narrow and
        // dark. The pale line shows 1.25 pixels on each side and reads as splintered edges.
        for (int pass = 0; pass < 2; ++pass) {
            cairo_set_line_width(cr, pass == 0 ? 4.5 : 2.0);
            if (pass == 0) {
                cairo_set_source_rgba(cr, 1, 0.85, 0.6, 0.5);
            } else {
                cairo_set_source_rgb(cr, 0.15, 0.06, 0.02);
            }
            cairo_move_to(cr, crack[0][0], crack[0][1]);
            for (auto& pt : crack) cairo_line_to(cr, pt[0], pt[1]);
            // The branch starts at (28, 32), which is also the fourth point of the main crack, so
            // the two join. Stroking both at once keeps the half transparent pale line from
            // doubling where they meet.
            cairo_move_to(cr, branch[0][0], branch[0][1]);
            for (auto& pt : branch) cairo_line_to(cr, pt[0], pt[1]);
            cairo_stroke(cr);
        }
    }
    return p;
}

Pic rowEliminator() {
    Pic p = canvas(kCell, kCell);
    cairo_t* cr = p->cr();
    glossyBall(cr, kC, kC, kR, rgb255(40, 150, 235));
    // A double arrow across the row.
    cairo_move_to(cr, 6, kC);
    cairo_line_to(cr, 16, kC - 9);
    cairo_line_to(cr, 16, kC - 4);
    cairo_line_to(cr, 41, kC - 4);
    cairo_line_to(cr, 41, kC - 9);
    cairo_line_to(cr, 51, kC);
    cairo_line_to(cr, 41, kC + 9);
    cairo_line_to(cr, 41, kC + 4);
    cairo_line_to(cr, 16, kC + 4);
    cairo_line_to(cr, 16, kC + 9);
    cairo_close_path(cr);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgb(cr, 0.05, 0.15, 0.4);
    // The outline is stroked before the fill, so the white covers its inner half and 1 pixel of
    // blue remains outside the arrow. The path must be preserved for that fill.
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    // Bolt in the middle.
    cairo_move_to(cr, 30, kC - 3);
    cairo_line_to(cr, 25, kC + 1);
    cairo_line_to(cr, 29, kC + 1);
    cairo_line_to(cr, 26, kC + 4);
    cairo_line_to(cr, 33, kC - 1);
    cairo_line_to(cr, 29, kC - 1);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 0.8, 0.1);
    cairo_fill(cr);
    return p;
}

Pic cannonBomb() {
    Pic p = canvas(kCell, kCell);
    cairo_t* cr = p->cr();
    glossyBall(cr, kC, kC, kR, rgb255(240, 170, 40));
    glossyBall(cr, kC - 2, kC + 3, 13, rgb255(40, 40, 50));
    starPath(cr, kC + 11, kC - 11, 7, 3, 8, 0.2);
    cairo_set_source_rgb(cr, 1, 0.35, 0.1);
    cairo_fill(cr);
    // The smaller pale star is turned slightly against the orange one beneath, so the orange shows
    // around it as the outer part of the flash.
    starPath(cr, kC + 11, kC - 11, 4, 2, 8, 0);
    cairo_set_source_rgb(cr, 1, 1, 0.7);
    cairo_fill(cr);
    return p;
}

Pic rainbow() {
    Pic p = canvas(kCell, kCell);
    cairo_t* cr = p->cr();
    const int stripes[][3] = {{235, 50, 50}, {250, 150, 30}, {250, 230, 40},
                              {70, 200, 90}, {50, 130, 240}, {150, 70, 210}};
    cairo_save(cr);
    cairo_arc(cr, kC, kC, kR, 0, 2 * M_PI);
    cairo_clip(cr);
    for (int i = 0; i < 6; ++i) {
        // Stripes are 9.4 high but only 9.2 apart, and the overlap of 0.2 prevents faint seams
        // from edge smoothing. Together they cover 1 to 56.4, enough for the ball's 1.5 to 55.5.
        cairo_rectangle(cr, 0, 1 + i * 9.2, kCell, 9.4);
        setRgb(cr, rgb255(stripes[i][0], stripes[i][1], stripes[i][2]));
        cairo_fill(cr);
    }
    cairo_pattern_t* shade = cairo_pattern_create_radial(kC - 8, kC - 10, 2, kC, kC, kR);
    cairo_pattern_add_color_stop_rgba(shade, 0, 1, 1, 1, 0.25);
    cairo_pattern_add_color_stop_rgba(shade, 0.6, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0.4);
    cairo_set_source(cr, shade);
    // Painting without a path fills the whole clip, so the shading covers exactly the disc. It
    // lightens the area near the top left and darkens towards the rim.
    cairo_paint(cr);
    cairo_pattern_destroy(shade);
    cairo_restore(cr);
    cairo_arc(cr, kC, kC, kR - 0.9, 0, 2 * M_PI);
    cairo_set_line_width(cr, 1.8);
    cairo_set_source_rgba(cr, 0.2, 0.1, 0.3, 0.7);
    cairo_stroke(cr);
    starPath(cr, kC, kC, 10, 4.5, 5, 0);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_fill(cr);
    glassShine(cr, kC, kC, kR, 1.0);
    return p;
}

Pic question() {
    Pic p = canvas(kCell, kCell);
    cairo_t* cr = p->cr();
    glossyBall(cr, kC, kC, kR, rgb255(170, 175, 195));
    TextStyle t;
    t.size = 34;
    t.top = {1, 1, 1};
    t.bottom = {0.85, 0.85, 0.95};
    t.outline = {0.2, 0.2, 0.35};
    t.outlineWidth = 4;
    textCentered(cr, "?", kC, kC + 1, t);
    return p;
}

Pic gabriz() {
    Pic p = canvas(kCell, kCell);
    cairo_t* cr = p->cr();
    glossyBall(cr, kC, kC, kR, rgb255(60, 20, 90));
    // The hole's alpha falls to zero at its radius of 14, so it blends into the purple ball
    // without a visible edge.
    cairo_pattern_t* hole = cairo_pattern_create_radial(kC, kC, 0, kC, kC, 14);
    cairo_pattern_add_color_stop_rgba(hole, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(hole, 1, 0.1, 0, 0.2, 0);
    cairo_arc(cr, kC, kC, 14, 0, 2 * M_PI);
    cairo_set_source(cr, hole);
    cairo_fill(cr);
    cairo_pattern_destroy(hole);
    return p;
}

// The turning swirl on a gabriz bubble; later stages glow hotter and crack.
Pic gabrizChild(int stage) {
    Pic p = canvas(kCell, kCell);
    cairo_t* cr = p->cr();
    Rgb colours[3] = {rgb255(120, 220, 255), rgb255(255, 180, 60), rgb255(255, 60, 60)};
    // The stage must be 1 to 3, since it indexes the three colours directly.
    Rgb c = colours[stage - 1];
    for (int arm = 0; arm < 3; ++arm) {
        cairo_save(cr);
        cairo_translate(cr, kC, kC);
        cairo_rotate(cr, arm * 2 * M_PI / 3);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, 10, -4, 18, 4, 22, 14);
        cairo_curve_to(cr, 14, 6, 8, 4, 0, 0);
        // Restoring after each arm keeps the rotations from adding up, while the path survives
        // because cairo does not save it with the graphics state. The three arms are then filled
        // together below.
        cairo_restore(cr);
    }
    setRgb(cr, c, 0.9);
    cairo_fill(cr);
    glow(cr, kC, kC, 10, c, 0.9);
    // Counters: lit dots for the hits still to come.
    for (int i = 0; i < 3; ++i) {
        double a = -M_PI / 2 + i * 2 * M_PI / 3;
        cairo_arc(cr, kC + std::cos(a) * 21, kC + std::sin(a) * 21, 3, 0, 2 * M_PI);
        // Stage 1 lights three dots, stage 2 two and stage 3 one. The first dot is at the top, and
        // the count goes down from the last one.
        if (i < 4 - stage) {
            setRgb(cr, lighten(c, 0.5));
        } else {
            cairo_set_source_rgba(cr, 0.2, 0.1, 0.2, 0.8);
        }
        cairo_fill(cr);
    }
    if (stage >= 2) {
        cairo_set_line_width(cr, 1.5);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
        cairo_move_to(cr, 12, 16);
        cairo_line_to(cr, 20, 22);
        cairo_line_to(cr, 18, 30);
        // Stage 3 adds two more cracks to the one from stage 2, so the damage grows without the
        // first crack moving.
        if (stage == 3) {
            cairo_move_to(cr, 44, 38);
            cairo_line_to(cr, 36, 34);
            cairo_line_to(cr, 38, 26);
            cairo_move_to(cr, 26, 48);
            cairo_line_to(cr, 30, 40);
        }
        cairo_stroke(cr);
    }
    return p;
}

Pic blur() {
    Pic p = canvas(kCell, kCell);
    cairo_t* cr = p->cr();
    // The gradient reaches full transparency at 28, the same radius as the arc, so the disc has no
    // hard edge and still fits in the cell.
    cairo_pattern_t* g = cairo_pattern_create_radial(kC, kC, 0, kC, kC, kR + 1);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 0.7, 0.85, 0.92, 1, 0.75);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.7, 0.85, 1, 0);
    cairo_arc(cr, kC, kC, kR + 1, 0, 2 * M_PI);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    return p;
}

// Cage bars drawn around the six neighbours of a big cage's centre.
void cageRing(cairo_t* cr, double cx, double cy, double r) {
    polygonPath(cr, cx, cy, r, 6, M_PI / 6);
    cairo_set_source_rgba(cr, 0.4, 0.45, 0.6, 0.18);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 6);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.36);
    // The hexagon path is kept through the fill and the dark stroke, so the narrower light stroke
    // runs along the middle of the same bars and makes them look rounded.
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    cairo_set_source_rgb(cr, 0.8, 0.82, 0.9);
    cairo_stroke(cr);
    for (int i = 0; i < 12; ++i) {
        // The bars sit at 15, 45, 75 degrees and so on, which puts each knob drawn below midway
        // between two bars. They start 30 pixels from the centre, leaving room for the middle ball
        // of radius 24 or 27.
        double a = i * M_PI / 6 + M_PI / 12;
        cairo_move_to(cr, cx + std::cos(a) * 30, cy + std::sin(a) * 30);
        cairo_line_to(cr, cx + std::cos(a) * (r - 3), cy + std::sin(a) * (r - 3) * 0.95);
    }
    cairo_set_line_width(cr, 4);
    cairo_set_source_rgb(cr, 0.35, 0.36, 0.42);
    cairo_stroke(cr);
    for (int i = 0; i < 6; ++i) {
        double a = i * M_PI / 3 + M_PI / 6;
        glossyBall(cr, cx + std::cos(a) * r, cy + std::sin(a) * r, 5, rgb255(190, 190, 205));
    }
}

Pic hexagonCage() {
    Pic p = canvas(180, 170);
    cairo_t* cr = p->cr();
    double cx = 90, cy = 85;
    cageRing(cr, cx, cy, 82);
    glossyBall(cr, cx, cy, 24, rgb255(150, 155, 175));
    // Padlock.
    cairo_arc(cr, cx, cy - 6, 7, M_PI, 2 * M_PI);
    cairo_set_line_width(cr, 3);
    cairo_set_source_rgb(cr, 0.25, 0.2, 0.1);
    cairo_stroke(cr);
    roundRect(cr, cx - 10, cy - 6, 20, 16, 3);
    setRgb(cr, rgb255(230, 180, 40));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy + 1, 2.5, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.2, 0.15, 0.05);
    cairo_fill(cr);
    return p;
}

Pic reaper() {
    Pic p = canvas(180, 170);
    cairo_t* cr = p->cr();
    double cx = 90, cy = 85;
    cageRing(cr, cx, cy, 82);
    glossyBall(cr, cx, cy, kR, rgb255(70, 40, 95));
    // Hood and skull face.
    cairo_move_to(cr, cx - 15, cy + 20);
    cairo_curve_to(cr, cx - 18, cy - 10, cx - 8, cy - 22, cx, cy - 22);
    cairo_curve_to(cr, cx + 8, cy - 22, cx + 18, cy - 10, cx + 15, cy + 20);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.12, 0.05, 0.18);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy - 3);
    cairo_scale(cr, 1, 1.15);
    cairo_arc(cr, 0, 0, 9, 0, 2 * M_PI);
    // Only the path needed the stretch, giving a skull 9 wide and 10.35 high from its centre. The
    // restore returns to plain canvas coordinates for the eyes and mouth.
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 0.95, 0.93, 0.85);
    cairo_fill(cr);
    for (int s = -1; s <= 1; s += 2) {
        cairo_arc(cr, cx + s * 3.8, cy - 5, 2.6, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 0.8, 0.1, 0.2);
        cairo_fill(cr);
    }
    cairo_move_to(cr, cx - 4, cy + 5);
    cairo_line_to(cr, cx + 4, cy + 5);
    cairo_set_line_width(cr, 1.5);
    cairo_set_source_rgb(cr, 0.2, 0.1, 0.1);
    cairo_stroke(cr);
    // Scythe.
    cairo_move_to(cr, cx + 20, cy + 24);
    cairo_line_to(cr, cx + 14, cy - 22);
    cairo_set_line_width(cr, 2.5);
    cairo_set_source_rgb(cr, 0.55, 0.35, 0.2);
    cairo_stroke(cr);
    // The blade begins at the top of the handle, runs along its outer curve to the tip at the left
    // and returns along a flatter inner curve, which leaves a crescent.
    cairo_move_to(cr, cx + 14, cy - 22);
    cairo_curve_to(cr, cx + 4, cy - 30, cx - 10, cy - 26, cx - 16, cy - 16);
    cairo_curve_to(cr, cx - 6, cy - 22, cx + 4, cy - 22, cx + 13, cy - 17);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.85, 0.88, 0.95);
    cairo_fill(cr);
    glassShine(cr, cx, cy, kR, 0.5);
    return p;
}

Pic baseCage() {
    Pic p = canvas(kCell, kCell);
    cairo_t* cr = p->cr();
    roundRect(cr, 3, 3, kCell - 6, kCell - 6, 9);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kCell);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.75, 0.77, 0.85);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.3, 0.32, 0.4);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.2);
    cairo_stroke(cr);
    for (int i = 0; i < 4; ++i) {
        // The low bit of i picks the column and the high bit the row, so 0 to 3 give (10, 10),
        // (47, 10), (10, 47) and (47, 47).
        double x = i % 2 ? kCell - 10 : 10, y = i / 2 ? kCell - 10 : 10;
        glossyBall(cr, x, y, 3, rgb255(200, 200, 210));
    }
    // Bars standing on the plate.
    for (int i = 0; i < 4; ++i) {
        roundRect(cr, 14 + i * 8.5, 12, 4, 33, 2);
        setRgb(cr, rgb255(60, 62, 75));
        cairo_fill(cr);
    }
    // The cross bar comes last and spans 10 to 47, so it lies over all four upright bars, which
    // occupy 14 to 43.5.
    roundRect(cr, 10, 24, 37, 8, 3);
    setRgb(cr, rgb255(230, 180, 40));
    cairo_fill(cr);
    return p;
}

Pic spelled() {
    Pic p = canvas(kCell, kCell);
    cairo_t* cr = p->cr();
    cairo_pattern_t* g = cairo_pattern_create_linear(4, 4, 53, 53);
    const auto& pal = bubblePalette();
    for (int i = 0; i < 9; ++i) {
        // Steps of four modulo nine give 0, 4, 8, 3, 7, 2, 6, 1, 5, so each palette colour appears
        // once and in mixed order. The stop offset divides by 8.0 to run from 0 to 1; an integer
        // division would put nearly all the stops at 0.
        Rgb c = lighten(pal[(i * 4) % 9], 0.15);
        cairo_pattern_add_color_stop_rgb(g, i / 8.0, c.r, c.g, c.b);
    }
    cairo_arc(cr, kC, kC, kR, 0, 2 * M_PI);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // The fill above used up the path, so the circle is laid again for the violet tint that pulls
    // the mixed colours together.
    cairo_arc(cr, kC, kC, kR, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0.3, 0.1, 0.5, 0.35);
    cairo_fill(cr);
    starPath(cr, kC, kC + 1, 15, 6, 5, 0);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 0.25, 0.05, 0.35, 0.8);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgba(cr, 1, 0.95, 0.7, 0.95);
    cairo_fill(cr);
    for (int i = 0; i < 3; ++i) {
        double a = i * 2.1 + 0.6;
        starPath(cr, kC + std::cos(a) * 19, kC + std::sin(a) * 19, 3.5, 1.2, 4, 0);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
        cairo_fill(cr);
    }
    cairo_arc(cr, kC, kC, kR - 0.9, 0, 2 * M_PI);
    cairo_set_line_width(cr, 1.8);
    cairo_set_source_rgba(cr, 0.2, 0.05, 0.3, 0.7);
    cairo_stroke(cr);
    glassShine(cr, kC, kC, kR, 1.0);
    return p;
}

Pic freezed() {
    Pic p = canvas(kCell, kCell);
    cairo_t* cr = p->cr();
    roundRect(cr, 3, 3, kCell - 6, kCell - 6, 12);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, kCell, kCell);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.9, 0.97, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 0.5, 0.6, 0.85, 1, 0.85);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.35, 0.6, 0.9, 0.95);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_stroke(cr);
    // Facets.
    cairo_move_to(cr, 6, 20);
    cairo_line_to(cr, 22, 6);
    cairo_move_to(cr, 36, 52);
    cairo_line_to(cr, 52, 36);
    cairo_set_line_width(cr, 3);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_stroke(cr);
    // Snowflake.
    for (int i = 0; i < 6; ++i) {
        double a = i * M_PI / 3;
        double ex = kC + std::cos(a) * 14, ey = kC + std::sin(a) * 14;
        cairo_move_to(cr, kC, kC);
        cairo_line_to(cr, ex, ey);
        // The side twigs branch off 9 pixels along a 14 pixel arm, 0.8 radians to either side.
        double bx = kC + std::cos(a) * 9, by = kC + std::sin(a) * 9;
        cairo_move_to(cr, bx, by);
        cairo_line_to(cr, bx + std::cos(a + 0.8) * 5, by + std::sin(a + 0.8) * 5);
        cairo_move_to(cr, bx, by);
        cairo_line_to(cr, bx + std::cos(a - 0.8) * 5, by + std::sin(a - 0.8) * 5);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 4);
    cairo_set_source_rgba(cr, 0.2, 0.4, 0.7, 0.6);
    // The whole snowflake is one path, stroked wide in blue and then narrow in white, which leaves
    // a blue edge of 1 pixel. Stroking the arms one by one would darken the half transparent blue
    // where they cross.
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_stroke(cr);
    return p;
}

// A debris shard: an irregular polygon with a highlight edge.
Pic shard(uint64_t seed, Rgb colour, double alpha) {
    Pic p = canvas(22, 22);
    cairo_t* cr = p->cr();
    // The seed fixes the whole shape: first the corner count, then the starting angle, then one
    // radius per corner. Changing the order or number of draws changes the existing shards.
    Random rnd(seed);
    int n = rnd.range(4, 6);
    double a0 = rnd.uniform(0, 1);
    cairo_new_path(cr);
    for (int i = 0; i < n; ++i) {
        // Corners are evenly spaced in angle and only their distance varies. At most 10 from the
        // centre at 11, they stay at least 1 pixel inside the 22 pixel canvas, which leaves some
        // room for the outline.
        double a = a0 + i * 2 * M_PI / n, r = rnd.uniform(5, 10);
        cairo_line_to(cr, 11 + std::cos(a) * r, 11 + std::sin(a) * r);
    }
    cairo_close_path(cr);
    linearV(cr, 1, 21, lighten(colour, 0.35), darken(colour, 0.35), alpha);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.2);
    setRgb(cr, darken(colour, 0.6), 0.9);
    cairo_stroke(cr);
    return p;
}

}  // namespace

void paintBubbles(Output& out) {
    for (int c = 0; c < 9; ++c) out.both(kSheet, std::to_string(c) + ".png", simpleBubble(c));
    out.both(kSheet, "emptybubble.png", emptyBubble());
    out.both(kSheet, "back.png", hiddenBack());
    out.both(kSheet, "hurdlebubble.png", stoneBubble());
    // Frames are numbered from 1, and their count comes from the function the animation list also
    // uses, so the two agree. Only the first bomb frame is also written as its own file; the rest
    // exist only in the sheet.
    for (int f = 1; f <= effectFrameCount("bomb"); ++f) {
        std::string name = "bomb" + std::to_string(f) + ".png";
        if (f == 1) {
            out.both(kSheet, name, bombFrame(f));
        } else {
            out.frame(kSheet, name, bombFrame(f));
        }
    }
    for (int f = 1; f <= effectFrameCount("zombie"); ++f) {
        std::string name = "zombie" + std::to_string(f) + ".png";
        if (f <= 2) {
            out.both(kSheet, name, zombieFrame(f));
        } else {
            out.frame(kSheet, name, zombieFrame(f));
        }
    }
    out.both(kSheet, "wheel1.png", gear());
    out.both(kSheet, "wood.png", wood(false));
    out.both(kSheet, "wood_crack.png", wood(true));
    out.both(kSheet, "r1.png", rowEliminator());
    out.both(kSheet, "cannonbomb.png", cannonBomb());
    out.both(kSheet, "rainbow.png", rainbow());
    out.both(kSheet, "question.png", question());
    out.both(kSheet, "gabriz.png", gabriz());
    for (int s = 1; s <= 3; ++s) {
        out.both(kSheet, "gabrizchild" + std::to_string(s) + ".png", gabrizChild(s));
    }
    out.both(kSheet, "blur.png", blur());
    out.both(kSheet, "bottomforhexagon.png", hexagonCage());
    out.both(kSheet, "reapercell.png", reaper());
    out.both(kSheet, "base.png", baseCage());
    out.both(kSheet, "spelled.png", spelled());
    out.both(kSheet, "freezed.png", freezed());
    for (int i = 1; i <= 6; ++i) {
        std::string n = std::to_string(i) + ".png";
        // The bases 100, 200 and 300 give the three kinds separate seeds, 101 to 106 and so on, so
        // they do not share shapes. The wood pieces use the same brown as woodGrain, which has to
        // be changed here as well to keep them matching.
        out.both(kSheet, "piece" + n, shard(100 + i, rgb255(170, 110, 55), 1.0));
        out.both(kSheet, "hurdlepiece" + n, shard(200 + i, rgb255(130, 126, 134), 1.0));
        out.both(kSheet, "icepiece" + n, shard(300 + i, rgb255(170, 215, 255), 0.85));
    }
}

}  // namespace art
