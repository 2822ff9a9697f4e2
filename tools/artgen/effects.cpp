// Frames of the effect animations, the panda sprites and the two promotion icons.

#include <cmath>
#include <functional>
#include <string>

#include "art.h"

namespace art {

namespace {

using Painter = std::function<Pic(int frame, int count)>;

// Frames prefix+first .. prefix+(first+count-1) into a sheet; the first frame is a file too, as
// the game also makes single sprites from it.
void frames(Output& out, const std::string& sheet, const std::string& prefix, int first, int count,
            const Painter& paint) {
    for (int i = 0; i < count; ++i) {
        std::string name = prefix + std::to_string(first + i) + ".png";
        // The painter gets the index from 0, not the number in the file name: boom1.png is painted
        // with i = 0. It also gets the full count, from which most painters work out their
        // progress.
        Pic p = paint(i, count);
        if (i == 0) {
            out.both(sheet, name, p);
        } else {
            out.frame(sheet, name, p);
        }
    }
}

// Fast start, slow finish for t from 0 to 1: 0.5 gives 0.75 and 1 gives 1. Past 1 the curve turns
// back down.
double ease(double t) {
    return 1 - (1 - t) * (1 - t);
}

Pic burstFrame(int i, int n) {
    Pic p = canvas(72, 72);
    cairo_t* cr = p->cr();
    // t runs from 1/n to 1, so the first frame already shows some growth. In the last one fade is
    // 0 and everything is transparent, so the burst ends on an empty picture.
    double t = (i + 1.0) / n, fade = 1 - t;
    glow(cr, 36, 36, 14 + 22 * ease(t), {1, 1, 1}, 0.7 * fade);
    cairo_arc(cr, 36, 36, 10 + 24 * ease(t), 0, 2 * M_PI);
    cairo_set_line_width(cr, 5 * fade + 0.5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9 * fade);
    cairo_stroke(cr);
    for (int k = 0; k < 8; ++k) {
        // Droplets move out with the ring, from the same eased time, and stop at radius 34, inside
        // the 36 pixel half width.
        double a = k * M_PI / 4 + 0.2, r = 8 + 26 * ease(t);
        cairo_arc(cr, 36 + std::cos(a) * r, 36 + std::sin(a) * r, 4 * fade + 0.5, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0.85, 0.95, 1, fade);
        cairo_fill(cr);
    }
    return p;
}

// Adds a jagged line to the current path without stroking it, so the caller can stroke it as often
// as it likes. The end points get no jitter, so the bolt meets both ends exactly.
void bolt(cairo_t* cr, Random& rnd, double x0, double y0, double x1, double y1, double jag,
          int segments) {
    cairo_move_to(cr, x0, y0);
    for (int s = 1; s < segments; ++s) {
        double t = double(s) / segments;
        // Sideways jitter is cut to 30%. In lightningFrame the steps are 20 pixels and the shift
        // at most 7.8, so neighbouring points keep their order and the line does not double back.
        cairo_line_to(cr, x0 + (x1 - x0) * t + rnd.uniform(-jag, jag) * 0.3,
                      y0 + (y1 - y0) * t + rnd.uniform(-jag, jag));
    }
    cairo_line_to(cr, x1, y1);
}

Pic lightningFrame(int i, int n) {
    Pic p = canvas(680, 96);
    cairo_t* cr = p->cr();
    // The frame index in the seed gives each frame its own bolts while repeating them from run to
    // run.
    Random rnd(400 + i);
    // Full strength until the last three frames, which drop in quarters: with 12 frames, indices
    // 9, 10 and 11 get 0.75, 0.5 and 0.25.
    double fade = i < n - 3 ? 1.0 : (n - i) / 4.0;
    cairo_rectangle(cr, 0, 30, 680, 36);
    linearV(cr, 30, 66, {0.5, 0.8, 1}, {0.5, 0.8, 1}, 0.12 * fade);
    cairo_fill(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (int b = 0; b < 3; ++b) {
        bolt(cr, rnd, 0, 48, 680, 48, 26, 34);
        double widths[] = {12, 6, 2.2};
        double alphas[] = {0.18, 0.45, 1.0};
        Rgb colours[] = {{0.4, 0.6, 1}, {0.6, 0.85, 1}, {1, 1, 1}};
        // A stroke clears the path, and calling bolt again would draw new random numbers. The copy
        // lets the same jagged line be stroked three times, from a wide faint halo to a thin white
        // core. It must be released with cairo_path_destroy.
        cairo_path_t* path = cairo_copy_path(cr);
        for (int k = 0; k < 3; ++k) {
            cairo_new_path(cr);
            cairo_append_path(cr, path);
            // The first bolt has full width; the other two are drawn at 60% as side branches.
            cairo_set_line_width(cr, widths[k] * (b == 0 ? 1 : 0.6));
            setRgb(cr, colours[k], alphas[k] * fade);
            cairo_stroke(cr);
        }
        cairo_path_destroy(path);
    }
    return p;
}

Pic elecFrame(int i, int) {
    Pic p = canvas(64, 64);
    cairo_t* cr = p->cr();
    Random rnd(500 + i);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (int k = 0; k < 4; ++k) {
        // Four sparks start anywhere on the circle and cover 0.8 to 1.8 radians, so they may
        // overlap.
        double a0 = rnd.uniform(0, 2 * M_PI), a1 = a0 + rnd.uniform(0.8, 1.8);
        cairo_new_path(cr);
        for (int s = 0; s <= 8; ++s) {
            // Nine points at radius 24.5 to 31.5 around the centre 32, which keeps the line itself
            // within the canvas.
            double a = a0 + (a1 - a0) * s / 8, r = 28 + rnd.uniform(-3.5, 3.5);
            cairo_line_to(cr, 32 + std::cos(a) * r, 32 + std::sin(a) * r);
        }
        cairo_path_t* path = cairo_copy_path(cr);
        cairo_set_line_width(cr, 5);
        cairo_set_source_rgba(cr, 0.3, 0.7, 1, 0.35);
        cairo_stroke(cr);
        // The first stroke emptied the path, so the saved copy is put back for the thin bright
        // core.
        cairo_append_path(cr, path);
        cairo_set_line_width(cr, 1.6);
        cairo_set_source_rgba(cr, 0.9, 0.97, 1, 1);
        cairo_stroke(cr);
        cairo_path_destroy(path);
    }
    return p;
}

Pic atomicFrame(int i, int n) {
    Pic p = canvas(64, 64);
    cairo_t* cr = p->cr();
    glow(cr, 32, 32, 30, rgb255(120, 240, 255), 0.35);
    // Turn covers half a circle over the strip. The electrons use twice that, one full round per
    // pass, so they reach their starting angle as the loop restarts.
    double turn = i * M_PI / n;
    for (int k = 0; k < 3; ++k) {
        cairo_save(cr);
        cairo_translate(cr, 32, 32);
        cairo_rotate(cr, k * M_PI / 3 + turn * 0.3);
        cairo_scale(cr, 1, 0.36);
        cairo_arc(cr, 0, 0, 25, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_set_line_width(cr, 2.2);
        cairo_set_source_rgba(cr, 0.6, 0.95, 1, 0.95);
        cairo_stroke(cr);
        double a = turn * 2 + k * 2.1;
        // The point on the flattened orbit is worked out by hand and then rotated by r, the same
        // angle as the orbit's own. Drawing the ball outside the scaled space keeps it round.
        double ex = std::cos(a) * 25, ey = std::sin(a) * 25 * 0.36;
        double r = k * M_PI / 3 + turn * 0.3;
        glossyBall(cr, 32 + ex * std::cos(r) - ey * std::sin(r),
                   32 + ex * std::sin(r) + ey * std::cos(r), 4, rgb255(255, 230, 80));
    }
    glossyBall(cr, 32, 32, 8, rgb255(255, 90, 140));
    return p;
}

// n is the whole strip of 14, although the animation table plays it as two parts. Growth and
// fading therefore run on across the cut.
Pic boomFrame(int i, int n) {
    Pic p = canvas(96, 96);
    cairo_t* cr = p->cr();
    double t = (i + 1.0) / n;
    double r = 10 + 36 * ease(t);
    // Stays at 1 up to t = 0.6, then falls steadily to 0. Frame 8 has t of about 0.57 and frame 9
    // about 0.64, so the fading falls entirely in the second animation.
    double fade = t < 0.6 ? 1.0 : (1 - t) / 0.4;
    Random rnd(600 + i);
    // Fireball: layered blobs from smoke to white core.
    for (int k = 0; k < 14; ++k) {
        double a = rnd.uniform(0, 2 * M_PI), d = rnd.uniform(0, r * 0.55);
        // The blend starts at 0 when t is 0.6 and reaches full grey at t = 1, so the colour does
        // not jump where the case changes.
        Rgb c = t > 0.6 ? mix(rgb255(255, 120, 30), rgb255(90, 80, 90), (t - 0.6) / 0.4)
                        : rgb255(255, 120, 30);
        glow(cr, 48 + std::cos(a) * d, 48 + std::sin(a) * d, r * rnd.uniform(0.45, 0.7), c,
             0.55 * fade);
    }
    // The yellow and white cores go on top of the blobs. The white one has an extra factor of 1 -
    // t, so it dims from the first frame on.
    glow(cr, 48, 48, r * 0.7, rgb255(255, 220, 90), 0.9 * fade * (1 - t * 0.5));
    glow(cr, 48, 48, r * 0.35, {1, 1, 0.9}, fade * (1 - t));
    return p;
}

Pic shockFrame(int i, int n) {
    Pic p = canvas(96, 96);
    cairo_t* cr = p->cr();
    // Fade ends at 0.1, not 0, so the ring is still faintly there in the last frame, while the
    // inner glow has gone.
    double t = (i + 1.0) / n, fade = 1 - t * 0.9;
    cairo_arc(cr, 48, 48, 12 + 34 * ease(t), 0, 2 * M_PI);
    cairo_set_line_width(cr, 10 * (1 - t) + 1.5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95 * fade);
    cairo_stroke(cr);
    glow(cr, 48, 48, 40, {1, 1, 1}, 0.5 * (1 - t));
    return p;
}

Pic blastFrame(int i, int n) {
    Pic p = canvas(120, 120);
    cairo_t* cr = p->cr();
    double t = (i + 1.0) / n, fade = 1 - t;
    glow(cr, 60, 60, 20 + 38 * ease(t), rgb255(150, 230, 255), 0.6 * fade);
    cairo_arc(cr, 60, 60, 15 + 42 * ease(t), 0, 2 * M_PI);
    cairo_set_line_width(cr, 6 * fade + 1);
    cairo_set_source_rgba(cr, 0.85, 0.97, 1, fade);
    cairo_stroke(cr);
    for (int k = 0; k < 10; ++k) {
        // Adding t turns the rays by up to one radian as they fly outwards.
        double a = k * M_PI / 5 + t;
        double r0 = 10 + 30 * ease(t), r1 = r0 + 12 * fade + 2;
        // Each ray starts with its own move, so all ten sit in one path and a single stroke after
        // the loop draws them.
        cairo_move_to(cr, 60 + std::cos(a) * r0, 60 + std::sin(a) * r0);
        cairo_line_to(cr, 60 + std::cos(a) * r1, 60 + std::sin(a) * r1);
    }
    cairo_set_line_width(cr, 3);
    cairo_set_source_rgba(cr, 1, 1, 0.8, fade);
    cairo_stroke(cr);
    return p;
}

Pic glareFrame(int i, int n) {
    Pic p = canvas(96, 96);
    cairo_t* cr = p->cr();
    double t = (i + 1.0) / n;
    // Rises and falls once over the strip. With 8 frames it peaks at i = 3, where the star reaches
    // radius 48, the edge of the canvas, and is practically 0 at i = 7. The added constants keep a
    // tiny star there.
    double s = std::sin(t * M_PI);
    glow(cr, 48, 48, 44 * s + 4, rgb255(255, 250, 200), 0.8);
    starPath(cr, 48, 48, 46 * s + 2, 5 * s + 1, 4, t * 0.8);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_fill(cr);
    // Turned an eighth of a circle against the first star, so its four points fall between the
    // other's.
    starPath(cr, 48, 48, 26 * s + 1, 4 * s + 1, 4, t * 0.8 + M_PI / 4);
    cairo_set_source_rgba(cr, 1, 0.95, 0.7, 0.8);
    cairo_fill(cr);
    return p;
}

// All sizes and offsets are multiples of r around (cx, cy), so the face scales as a whole. mood
// bends the mouth, with 0 straight and 1 a full smile. blink is a switch at 0.5, with no
// half-closed state.
void pandaFace(cairo_t* cr, double cx, double cy, double r, double mood, double blink) {
    for (int s = -1; s <= 1; s += 2) {
        // Ears come before the head, whose disc covers their inner part.
        glossyBall(cr, cx + s * r * 0.72, cy - r * 0.72, r * 0.33, rgb255(40, 40, 48));
    }
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_pattern_t* g =
        cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.4, r * 0.1, cx, cy, r);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.82, 0.82, 0.88);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    for (int s = -1; s <= 1; s += 2) {
        cairo_save(cr);
        cairo_translate(cr, cx + s * r * 0.38, cy - r * 0.05);
        // The sign of s tilts the two eye patches in opposite directions, mirroring them.
        cairo_rotate(cr, s * 0.5);
        cairo_scale(cr, r * 0.22, r * 0.3);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_set_source_rgb(cr, 0.15, 0.15, 0.2);
        cairo_fill(cr);
        if (blink < 0.5) {
            cairo_arc(cr, cx + s * r * 0.36, cy - r * 0.08, r * 0.09, 0, 2 * M_PI);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_fill(cr);
        } else {
            cairo_move_to(cr, cx + s * r * 0.36 - r * 0.1, cy - r * 0.06);
            cairo_line_to(cr, cx + s * r * 0.36 + r * 0.1, cy - r * 0.06);
            cairo_set_line_width(cr, r * 0.05);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_stroke(cr);
        }
    }
    cairo_save(cr);
    cairo_translate(cr, cx, cy + r * 0.25);
    cairo_scale(cr, r * 0.13, r * 0.09);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.12);
    cairo_fill(cr);
    cairo_move_to(cr, cx - r * 0.22, cy + r * 0.42);
    // Larger y is lower on screen, so a positive mood pulls the middle down into a smile. With r =
    // 40 the dip is 6 pixels at mood 1 and 2.4 at 0.4.
    cairo_curve_to(cr, cx - r * 0.1, cy + r * (0.42 + 0.2 * mood), cx + r * 0.1,
                   cy + r * (0.42 + 0.2 * mood), cx + r * 0.22, cy + r * 0.42);
    cairo_set_line_width(cr, r * 0.06);
    // The round cap stays set on the caller's context after the return and applies to its later
    // strokes.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgb(cr, 0.2, 0.1, 0.1);
    cairo_stroke(cr);
    for (int s = -1; s <= 1; s += 2) {
        cairo_arc(cr, cx + s * r * 0.62, cy + r * 0.3, r * 0.12, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 0.5, 0.6, 0.45);
        cairo_fill(cr);
    }
}

Pic pandaIdleFrame(int i, int) {
    Pic p = canvas(110, 110);
    // The head bobs by one pixel on odd frames, and the eyes close in the third one,
    // pandaIdle3.png.
    pandaFace(p->cr(), 55, 60 + (i % 2), 40, 0.4, i == 2 ? 1 : 0);
    return p;
}

Pic pandaHappyFrame(int i, int) {
    Pic p = canvas(110, 110);
    // Subtracting lifts the face, so it hops 4 pixels on every second frame.
    pandaFace(p->cr(), 55, 60 - (i % 2) * 4, 40, 1.0, 0);
    return p;
}

Pic freePanda() {
    Pic p = canvas(110, 110);
    cairo_t* cr = p->cr();
    glow(cr, 55, 55, 54, rgb255(255, 240, 150), 0.6);
    pandaFace(cr, 55, 60, 40, 1.0, 0);
    for (int s = -1; s <= 1; s += 2) {
        starPath(cr, 55 + s * 44, 22, 7, 3, 5, 0.2 * s);
        setRgb(cr, rgb255(255, 220, 60));
        cairo_fill(cr);
    }
    return p;
}

// The first promoted game: a candle whose wick glimmers.
Pic glimmerWickFrame(int i, int n) {
    Pic p = canvas(110, 110);
    cairo_t* cr = p->cr();
    roundRect(cr, 5, 5, 100, 100, 22);
    linearV(cr, 5, 105, rgb255(40, 30, 90), rgb255(15, 10, 40));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 4);
    setRgb(cr, rgb255(250, 200, 80));
    cairo_stroke(cr);
    // One full sine over the strip, so the flame passes smoothly from the last frame back to the
    // first. With 8 frames it peaks at i = 2 and is lowest at i = 6.
    double flick = std::sin(i * 2 * M_PI / n);
    glow(cr, 55, 40, 34 + 4 * flick, rgb255(255, 190, 80), 0.7);
    roundRect(cr, 42, 52, 26, 44, 5);
    linearV(cr, 52, 96, rgb255(250, 245, 230), rgb255(200, 190, 170));
    cairo_fill(cr);
    cairo_move_to(cr, 55, 52);
    cairo_line_to(cr, 55, 46);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgb(cr, 0.2, 0.15, 0.1);
    cairo_stroke(cr);
    // The flame goes down one side to (55, 47) and up the other to the same tip, which moves
    // between y 17 and 23. Its base overlaps the wick's top at y 46, leaving no gap.
    cairo_move_to(cr, 55, 20 - 3 * flick);
    cairo_curve_to(cr, 64 + 2 * flick, 34, 62, 46, 55, 47);
    cairo_curve_to(cr, 48, 46, 46 - 2 * flick, 34, 55, 20 - 3 * flick);
    linearV(cr, 20, 47, rgb255(255, 250, 200), rgb255(255, 120, 30));
    cairo_fill(cr);
    for (int k = 0; k < 3; ++k) {
        double a = i * 0.6 + k * 2.1;
        starPath(cr, 55 + std::cos(a) * 30, 40 + std::sin(a) * 20, 3, 1, 4, 0);
        cairo_set_source_rgba(cr, 1, 1, 0.8, 0.9);
        cairo_fill(cr);
    }
    return p;
}

// The second promoted game: a turning crystal.
Pic tandrelFrame(int i, int n) {
    Pic p = canvas(110, 110);
    cairo_t* cr = p->cr();
    roundRect(cr, 5, 5, 100, 100, 22);
    linearV(cr, 5, 105, rgb255(20, 120, 120), rgb255(10, 40, 60));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 4);
    setRgb(cr, rgb255(120, 255, 220));
    cairo_stroke(cr);
    double t = double(i) / n;
    // A half turn over the strip: w goes from 22 at i = 0 through about 0 at i = 4 to -20.3 at i =
    // 7.
    double w = 22 * std::cos(t * M_PI);
    glow(cr, 55, 55, 40, rgb255(120, 255, 220), 0.4);
    cairo_move_to(cr, 55, 16);
    // The outline uses the size of w without its sign, plus 6, so seen edge-on the crystal is
    // still 12 wide.
    cairo_line_to(cr, 55 + std::fabs(w) + 6, 50);
    cairo_line_to(cr, 55, 94);
    cairo_line_to(cr, 55 - std::fabs(w) - 6, 50);
    cairo_close_path(cr);
    linearV(cr, 16, 94, rgb255(200, 255, 245), rgb255(30, 160, 170));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    setRgb(cr, rgb255(10, 60, 70));
    cairo_stroke(cr);
    // The pale facet uses the signed w, so it slides from the right half to the left and makes the
    // changing width read as turning.
    cairo_move_to(cr, 55 + w, 50);
    cairo_line_to(cr, 55, 16);
    cairo_line_to(cr, 55, 94);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
    cairo_fill(cr);
    starPath(cr, 55 + w * 0.5, 36, 6, 1.5, 4, 0);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_fill(cr);
    return p;
}

}  // namespace

// Frame counts come from the strip table, but the first numbers are written out here and must
// agree with those the animation table uses. Run it before writeDataFiles, which checks that the
// listed frames exist.
void paintEffects(Output& out) {
    frames(out, "animations/bubblenewbirst", "bubble_burst_", 1, effectFrameCount("bubble_burst_"),
           burstFrame);
    frames(out, "animations/newlightining", "newlightining", 0, effectFrameCount("newlightining"),
           lightningFrame);
    frames(out, "animations/electric-ball", "elec", 0, effectFrameCount("elec"), elecFrame);
    frames(out, "animations/bubbleseteffect", "atomic", 0, effectFrameCount("atomic"), atomicFrame);
    frames(out, "animations/boombastic-wh", "boom", 1, effectFrameCount("boom"), boomFrame);
    frames(out, "animations/boombastic-wh", "ww", 1, effectFrameCount("ww"), shockFrame);
    frames(out, "animations/blastcircular", "blastcircular", 0, effectFrameCount("blastcircular"),
           blastFrame);
    frames(out, "animations/glare-reveal", "glare", 0, effectFrameCount("glare"), glareFrame);
    frames(out, "animations/pandaIdle", "pandaIdle", 1, effectFrameCount("pandaIdle"),
           pandaIdleFrame);
    frames(out, "animations/pandaHappy", "pandaHappy", 1, effectFrameCount("pandaHappy"),
           pandaHappyFrame);
    out.both("animations/pandaHappy", "freepanda.png", freePanda());
    frames(out, "GamePromo/glimmerWick", "GWK", 1, effectFrameCount("GWK"), glimmerWickFrame);
    frames(out, "GamePromo/Tandrel", "Tandrel", 1, effectFrameCount("Tandrel"), tandrelFrame);
}

}  // namespace art
