// The nine bubble colours. They were chosen so that every pair stays far apart in CIE Lab for
// normal vision and under full protanopia and deuteranopia (Machado, Oliveira and Fernandes 2009,
// severity 1.0, applied in linear RGB); the generator checks this on every run. Each colour also
// carries a mark of its own, so no player has to tell bubbles apart by colour alone.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "art.h"

namespace art {

// Holds the bubble colours, measures how distinct they stay in three kinds of vision, and draws
// the mark that goes with each. reportPaletteDistances runs minDistance once per vision matrix;
// that passes every pair through simulate, which goes from sRGB to linear light, through the
// matrix and into Lab, where straight-line distance is the CIE76 difference. A colour is known by
// its index: the report prints it and drawColourMark switches on it, so the list and the switch
// must be reordered together.
const std::vector<Rgb>& bubblePalette() {
    static const std::vector<Rgb> palette = {
        rgb255(202, 24, 2),     // 0 red, heart
        rgb255(248, 140, 12),   // 1 orange, triangle
        rgb255(255, 255, 0),    // 2 yellow, star
        rgb255(85, 167, 94),    // 3 green, leaf
        rgb255(43, 66, 251),    // 4 blue, square
        rgb255(129, 26, 171),   // 5 purple, crescent
        rgb255(207, 105, 203),  // 6 pink, flower
        rgb255(33, 203, 174),   // 7 teal, drop
        rgb255(110, 27, 32),    // 8 maroon, ring
    };
    return palette;
}

namespace {

struct Lab {
    double l, a, b;
};

// Undoes the sRGB curve for a component in 0 to 1, with a straight piece near black. An input of
// 0.5 becomes about 0.214.
double toLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Takes linear RGB, goes through XYZ and divides by the D65 white point, so white comes out near l
// = 100 with a and b near 0.
Lab toLab(double r, double g, double b) {
    double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    // The cube root is too steep near zero, so a straight line takes over there. Both pieces give
    // 6/29 at the threshold, so there is no jump.
    auto f = [](double t) {
        return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16) / 116;
    };
    double fx = f(x / 0.95047), fy = f(y), fz = f(z / 1.08883);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

using Matrix = double[3][3];
// Lets normal vision take the same path as the two simulations, so the three results compare
// directly.
const Matrix kIdentity = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
// Each row makes one output channel and sums to about 1, which keeps greys grey.
const Matrix kProtanopia = {{0.152286, 1.052583, -0.204868},
                            {0.114503, 0.786281, 0.099216},
                            {-0.003882, -0.048116, 1.051998}};
const Matrix kDeuteranopia = {{0.367322, 0.860646, -0.227968},
                              {0.280085, 0.672501, 0.047413},
                              {-0.011820, 0.042940, 0.968881}};

Lab simulate(Rgb c, const Matrix& m) {
    double lin[3] = {toLinear(c.r), toLinear(c.g), toLinear(c.b)};
    double out[3];
    for (int i = 0; i < 3; ++i) {
        double v = m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2];
        // Negative matrix entries can push a channel out of range: pure blue under protanopia
        // gives red -0.204868, which becomes 0 before the Lab step.
        out[i] = std::clamp(v, 0.0, 1.0);
    }
    return toLab(out[0], out[1], out[2]);
}

// Returns the smallest distance and writes the indexes of that pair. The outputs are written only
// when a pair is found, so the caller sets them beforehand.
double minDistance(const Matrix& m, int* worstA, int* worstB) {
    const auto& pal = bubblePalette();
    double best = 1e9;
    for (size_t i = 0; i < pal.size(); ++i) {
        // Starting after i skips self-pairs and mirrored pairs: nine colours give 36 comparisons.
        for (size_t j = i + 1; j < pal.size(); ++j) {
            Lab a = simulate(pal[i], m), b = simulate(pal[j], m);
            double d = std::sqrt((a.l - b.l) * (a.l - b.l) + (a.a - b.a) * (a.a - b.a) +
                                 (a.b - b.b) * (a.b - b.b));
            if (d < best) {
                best = d;
                *worstA = static_cast<int>(i);
                *worstB = static_cast<int>(j);
            }
        }
    }
    return best;
}

}  // namespace

// Returns the smallest distance over all three visions, whether or not it prints, so callers can
// test it against a limit.
double reportPaletteDistances(bool print) {
    struct Case {
        const char* name;
        const Matrix* m;
    } cases[] = {{"normal vision", &kIdentity},
                 {"protanopia", &kProtanopia},
                 {"deuteranopia", &kDeuteranopia}};
    double smallest = 1e9;
    for (auto& c : cases) {
        int a = 0, b = 0;
        double d = minDistance(*c.m, &a, &b);
        smallest = std::min(smallest, d);
        if (print) {
            std::printf("bubble colours, %-13s: min CIE76 dE %.1f (colours %d and %d)\n", c.name, d,
                        a, b);
        }
    }
    return smallest;
}

// Each case only builds a path around (cx, cy); the shared code at the end paints it. s is the
// full size, so the shapes are laid out in units of r, its half.
void drawColourMark(cairo_t* cr, int colour, double cx, double cy, double s) {
    // Marks are embossed: a light fill with a dark outline reads on every colour.
    cairo_save(cr);
    // cairo_save does not cover the path, so a leftover from the caller would otherwise be painted
    // with the mark.
    cairo_new_path(cr);
    double r = s / 2;
    switch (colour) {
        case 0:  // heart
            cairo_move_to(cr, cx, cy + r * 0.85);
            cairo_curve_to(cr, cx - r * 1.3, cy - r * 0.1, cx - r * 0.6, cy - r * 1.05, cx,
                           cy - r * 0.35);
            cairo_curve_to(cr, cx + r * 0.6, cy - r * 1.05, cx + r * 1.3, cy - r * 0.1, cx,
                           cy + r * 0.85);
            cairo_close_path(cr);
            break;
        case 1:  // triangle
            polygonPath(cr, cx, cy + r * 0.12, r * 0.95, 3, -M_PI / 2);
            break;
        case 2:  // star
            starPath(cr, cx, cy + r * 0.05, r, r * 0.45, 5, 0);
            break;
        case 3:  // leaf
            cairo_move_to(cr, cx - r * 0.8, cy + r * 0.8);
            cairo_curve_to(cr, cx - r * 0.9, cy - r * 0.4, cx + r * 0.2, cy - r * 0.9,
                           cx + r * 0.85, cy - r * 0.85);
            cairo_curve_to(cr, cx + r * 0.9, cy - r * 0.1, cx + r * 0.4, cy + r * 0.9, cx - r * 0.8,
                           cy + r * 0.8);
            cairo_close_path(cr);
            break;
        case 4:  // square
            roundRect(cr, cx - r * 0.72, cy - r * 0.72, r * 1.44, r * 1.44, r * 0.2);
            break;
        case 5:  // crescent
            cairo_arc(cr, cx, cy, r * 0.9, 0, 2 * M_PI);
            // Without a new sub-path, cairo would draw a line from the end of the first circle to
            // the start of the second.
            cairo_new_sub_path(cr);
            cairo_arc_negative(cr, cx + r * 0.42, cy - r * 0.2, r * 0.72, 2 * M_PI, 0);
            break;
        case 6:  // flower of four petals
            for (int i = 0; i < 4; ++i) {
                // Petal centres sit on the diagonals, at 45, 135, 225 and 315 degrees.
                double a = i * M_PI / 2 + M_PI / 4;
                cairo_new_sub_path(cr);
                cairo_arc(cr, cx + std::cos(a) * r * 0.45, cy + std::sin(a) * r * 0.45, r * 0.42, 0,
                          2 * M_PI);
            }
            break;
        case 7:  // drop
            cairo_move_to(cr, cx, cy - r * 1.0);
            cairo_curve_to(cr, cx + r * 0.2, cy - r * 0.5, cx + r * 0.8, cy, cx + r * 0.7,
                           cy + r * 0.45);
            // With y growing downwards, 0 to pi runs through the bottom, giving the drop its round
            // belly.
            cairo_arc(cr, cx, cy + r * 0.35, r * 0.7, 0, M_PI);
            cairo_curve_to(cr, cx - r * 0.8, cy, cx - r * 0.2, cy - r * 0.5, cx, cy - r * 1.0);
            cairo_close_path(cr);
            break;
        // Colour 8 lands here, as does any number without a case of its own.
        default:  // ring
            cairo_arc(cr, cx, cy, r * 0.85, 0, 2 * M_PI);
            cairo_new_sub_path(cr);
            cairo_arc_negative(cr, cx, cy, r * 0.42, 2 * M_PI, 0);
            break;
    }
    // Even-odd leaves the area inside both circles of the ring unfilled, which opens its hole.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 2.2);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    // The stroke goes first and keeps the path, so the light fill then covers its inner half and
    // the dark edge shows mainly outside.
    cairo_stroke_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.82);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace art
