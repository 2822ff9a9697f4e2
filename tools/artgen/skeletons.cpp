// The two panda skeletons (the caged cub and the mascot mother) in our skeleton format: a JSON
// skeleton of bones, slots and keyframed animations, and a JSON atlas of named regions on one
// page. The engine's reader is engine/skeleton/skeleton_data.h, which documents the format.

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "art.h"

namespace art {

namespace {

// One picture on the atlas page together with the code that paints it. skeleton() packs regions by
// w and h, then calls paint on a separate canvas of exactly that size, so painters work from (0,
// 0) and know nothing of their place on the page.
struct Region {
    std::string name;
    int w, h;
    double pivotX, pivotY;  // pixels from the region's top-left
    std::function<void(cairo_t*, int w, int h)> paint;
};

// A joint placed relative to its parent; the root has an empty parent, which skeleton() leaves out
// of the JSON. Y grows upward here (the ears sit at +56 on the head), unlike the y-down pixels of
// Region pivots and cairo drawing.
struct Bone {
    std::string name, parent;
    double x, y, rotation;
};

// Rotate keys carry the angle in a, and b is never written out for them. Translate and scale keys
// use both numbers.
struct Key {
    double time, a, b;  // angle, or x and y
};
struct Timeline {
    std::string bone, kind;  // "rotate", "translate", "scale"
    std::vector<Key> keys;
};
// In each animation built below, the first key of a timeline is at time 0 and the last is at
// duration, so a changed duration means moving the final keys too.
struct Anim {
    std::string name;
    double duration;
    std::vector<Timeline> timelines;
};

const Rgb kFur = rgb255(250, 250, 252);
const Rgb kBlack = rgb255(38, 36, 46);

// Fills an ellipse with a highlight up and to the left, then outlines it. The 3 pixel outline
// reaches 1.5 pixels outside rx and ry, so shapes that fill their region are inset by 3 or 4
// pixels to keep it from being cut off.
void furEllipse(cairo_t* cr, double cx, double cy, double rx, double ry, Rgb c) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // The path survives the restore, but the uneven scale does not. Stroking while still scaled
    // would make the outline thicker along one axis than the other.
    cairo_restore(cr);
    cairo_pattern_t* g =
        cairo_pattern_create_radial(cx - rx * 0.3, cy - ry * 0.35, 1, cx, cy, std::max(rx, ry));
    Rgb hi = lighten(c, 0.3), lo = darken(c, 0.25);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, g);
    // The path is kept because the stroke below outlines the same ellipse.
    cairo_fill_preserve(cr);
    // The context holds its own reference to the gradient, so ours can be dropped here.
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 3);
    setRgb(cr, darken(c, 0.7), 0.6);
    cairo_stroke(cr);
}

// Draws the whole face in proportion to the region size. Crying swaps open eyes for arched lines
// and the smile for a frown; the expression is baked into the picture, so no animation can change
// it.
void head(cairo_t* cr, int w, int h, bool crying, bool bow) {
    double cx = w / 2.0, cy = h / 2.0, rx = w / 2.0 - 4, ry = h / 2.0 - 4;
    furEllipse(cr, cx, cy, rx, ry, kFur);
    // s is -1 for the left half and 1 for the right, which mirrors the positions and the tilt of
    // the eye patches.
    for (int s = -1; s <= 1; s += 2) {
        cairo_save(cr);
        cairo_translate(cr, cx + s * rx * 0.38, cy - ry * 0.02);
        cairo_rotate(cr, s * 0.55);
        cairo_scale(cr, rx * 0.22, ry * 0.3);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        setRgb(cr, kBlack);
        cairo_fill(cr);
        if (crying) {
            // Cairo angles run clockwise on screen because y points down, so going from 1.1 pi to
            // 1.9 pi passes over the top and gives an arch, read as a shut eye.
            cairo_arc(cr, cx + s * rx * 0.36, cy + ry * 0.02, rx * 0.1, M_PI * 1.1, M_PI * 1.9);
            cairo_set_line_width(cr, 4);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_stroke(cr);
        } else {
            cairo_arc(cr, cx + s * rx * 0.36, cy - ry * 0.04, rx * 0.09, 0, 2 * M_PI);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_fill(cr);
            // The pupil is shifted 2 pixels right in both eyes, not mirrored by s, so they look
            // the same way.
            cairo_arc(cr, cx + s * rx * 0.36 + 2, cy - ry * 0.07, rx * 0.035, 0, 2 * M_PI);
            setRgb(cr, kBlack);
            cairo_fill(cr);
        }
        cairo_arc(cr, cx + s * rx * 0.62, cy + ry * 0.3, rx * 0.12, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 0.5, 0.6, 0.5);
        cairo_fill(cr);
    }
    cairo_save(cr);
    cairo_translate(cr, cx, cy + ry * 0.25);
    cairo_scale(cr, rx * 0.13, ry * 0.09);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    setRgb(cr, kBlack);
    cairo_fill(cr);
    cairo_new_path(cr);
    if (crying) {
        // An arc over the top of its circle curves down at the ends, a frown. The smile below
        // takes the bottom of the circle, and its centre is higher so that both mouths land in a
        // similar place.
        cairo_arc(cr, cx, cy + ry * 0.62, rx * 0.16, M_PI * 1.15, M_PI * 1.85);
    } else {
        cairo_arc(cr, cx, cy + ry * 0.38, rx * 0.18, M_PI * 0.15, M_PI * 0.85);
    }
    cairo_set_line_width(cr, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setRgb(cr, kBlack);
    cairo_stroke(cr);
    if (bow) {
        // The bow has a fixed pixel size. On the mother's 213 by 188 head it is centred near (163,
        // 26) and spans x 137 to 189, which stays inside the region.
        double bx = cx + rx * 0.55, by = cy - ry * 0.75;
        for (int s = -1; s <= 1; s += 2) {
            cairo_move_to(cr, bx, by);
            cairo_line_to(cr, bx + s * 26, by - 16);
            cairo_line_to(cr, bx + s * 26, by + 16);
            cairo_close_path(cr);
            setRgb(cr, rgb255(240, 80, 140));
            cairo_fill(cr);
        }
        glossyBall(cr, bx, by, 8, rgb255(255, 120, 170));
    }
}

// Builds the parts for one panda. The mother's are 1.25 times larger, and bones() uses the same
// factor, so the two must change together or the limbs come apart from the body.
std::vector<Region> regions(bool mother) {
    double k = mother ? 1.25 : 1.0;
    // Sizes are rounded to whole pixels with halves going up, so the mother's head width of 170 *
    // 1.25 = 212.5 becomes 213. Centre pivots are half of the rounded size, here 106.5, which
    // keeps them in the exact middle of the picture.
    auto sz = [k](double v) { return static_cast<int>(std::lround(v * k)); };
    auto px = [k](double v) { return std::round(v * k); };
    std::vector<Region> r;
    r.push_back(
        {"body", sz(150), sz(150), sz(150) / 2.0, sz(150) / 2.0, [](cairo_t* cr, int w, int h) {
             furEllipse(cr, w / 2.0, h / 2.0, w / 2.0 - 4, h / 2.0 - 4, kFur);
             furEllipse(cr, w / 2.0, h * 0.6, w * 0.28, h * 0.26, rgb255(235, 230, 225));
         }});
    // The flag is captured by value because the painter runs after this function has returned. The
    // cub always cries and has no bow; the mother smiles and wears one.
    r.push_back({"head", sz(170), sz(150), sz(170) / 2.0, sz(150) / 2.0,
                 [mother](cairo_t* cr, int w, int h) { head(cr, w, h, !mother, mother); }});
    r.push_back({"ear", sz(52), sz(52), sz(52) / 2.0, sz(52) / 2.0, [](cairo_t* cr, int w, int h) {
                     furEllipse(cr, w / 2.0, h / 2.0, w / 2.0 - 3, h / 2.0 - 3, kBlack);
                 }});
    // Limbs hang from their top end.
    r.push_back({"arm", sz(48), sz(96), sz(48) / 2.0, px(14), [](cairo_t* cr, int w, int h) {
                     roundRect(cr, 3, 3, w - 6, h - 6, w / 2.0 - 3);
                     linearV(cr, 0, h, lighten(kBlack, 0.25), kBlack);
                     cairo_fill(cr);
                 }});
    r.push_back({"leg", sz(62), sz(64), sz(62) / 2.0, px(14), [](cairo_t* cr, int w, int h) {
                     furEllipse(cr, w / 2.0, h / 2.0, w / 2.0 - 3, h / 2.0 - 3, kBlack);
                     furEllipse(cr, w / 2.0, h * 0.62, w * 0.22, h * 0.16, rgb255(240, 170, 180));
                 }});
    // Bones, slots and cry timelines for tears are added under this same condition. A slot or
    // timeline left in for the mother would name a region or bone she does not have.
    if (!mother) {
        r.push_back({"tear", 22, 32, 11, 6, [](cairo_t* cr, int w, int h) {
                         cairo_move_to(cr, w / 2.0, 2);
                         cairo_curve_to(cr, w - 2, h * 0.55, w - 2, h - 2, w / 2.0, h - 2);
                         cairo_curve_to(cr, 2, h - 2, 2, h * 0.55, w / 2.0, 2);
                         cairo_close_path(cr);
                         linearV(cr, 0, h, rgb255(200, 240, 255), rgb255(70, 160, 240));
                         cairo_fill(cr);
                     }});
    }
    return r;
}

// Parents are listed before their children. Offsets add up along the chain: the cub's head is 105
// above the body, which is 105 above the root. They are scaled but not rounded, so the mother's
// legs sit at 56.25.
std::vector<Bone> bones(bool mother) {
    double k = mother ? 1.25 : 1.0;
    std::vector<Bone> b = {
        {"root", "", 0, 0, 0},
        {"leg_l", "root", -45 * k, 52 * k, 0},
        {"leg_r", "root", 45 * k, 52 * k, 0},
        {"body", "root", 0, 105 * k, 0},
        {"arm_l", "body", -62 * k, 35 * k, -25},
        {"arm_r", "body", 62 * k, 35 * k, 25},
        {"head", "body", 0, 105 * k, 0},
        {"ear_l", "head", -62 * k, 56 * k, 0},
        {"ear_r", "head", 62 * k, 56 * k, 0},
    };
    if (!mother) {
        // Unscaled like the tear picture, since both belong to the cub alone.
        b.push_back({"tear_l", "head", -38, -12, 0});
        b.push_back({"tear_r", "head", 38, -12, 0});
    }
    return b;
}

// Pairs of bone name and region name; skeleton() also uses the bone name as the slot name. Left
// and right limbs share one region. The order is kept in the JSON, with the ears ahead of the head
// and the arms after it.
std::vector<std::pair<std::string, std::string>> slots(bool mother) {
    std::vector<std::pair<std::string, std::string>> s = {
        {"leg_l", "leg"}, {"leg_r", "leg"}, {"body", "body"}, {"ear_l", "ear"},
        {"ear_r", "ear"}, {"head", "head"}, {"arm_l", "arm"}, {"arm_r", "arm"},
    };
    if (!mother) {
        s.push_back({"tear_l", "tear"});
        s.push_back({"tear_r", "tear"});
    }
    return s;
}

// Left and right arm angles are mirrored in sign. Apart from the falling tears, every timeline
// ends on the values it began with, so a repeat has no jump.
std::vector<Anim> animations(bool mother) {
    std::vector<Anim> a;
    a.push_back({"idle-animation",
                 2.0,
                 {{"body", "scale", {{0, 1, 1}, {1.0, 1.03, 0.97}, {2.0, 1, 1}}},
                  {"head", "rotate", {{0, 0, 0}, {1.0, 4, 0}, {2.0, 0, 0}}},
                  {"arm_l", "rotate", {{0, 0, 0}, {1.0, -6, 0}, {2.0, 0, 0}}},
                  {"arm_r", "rotate", {{0, 0, 0}, {1.0, 6, 0}, {2.0, 0, 0}}}}});
    a.push_back({"small-win",
                 1.0,
                 {{"root",
                   "translate",
                   {{0, 0, 0}, {0.25, 0, 18}, {0.5, 0, 0}, {0.75, 0, 18}, {1.0, 0, 0}}},
                  {"arm_l",
                   "rotate",
                   {{0, 0, 0}, {0.25, -140, 0}, {0.5, -110, 0}, {0.75, -140, 0}, {1.0, 0, 0}}},
                  {"arm_r",
                   "rotate",
                   {{0, 0, 0}, {0.25, 140, 0}, {0.5, 110, 0}, {0.75, 140, 0}, {1.0, 0, 0}}},
                  {"head", "rotate", {{0, 0, 0}, {0.5, -8, 0}, {1.0, 0, 0}}}}});
    // The root has two timelines of different kinds. They meet at 0.6, where the jump height is
    // back to 0 and the scale of 1.08 by 0.94 squashes the figure as it lands.
    a.push_back(
        {"big-win",
         1.2,
         {{"root", "translate", {{0, 0, 0}, {0.3, 0, 45}, {0.6, 0, 0}, {0.9, 0, 45}, {1.2, 0, 0}}},
          {"root", "scale", {{0, 1, 1}, {0.6, 1.08, 0.94}, {1.2, 1, 1}}},
          {"arm_l",
           "rotate",
           {{0, -150, 0}, {0.3, -170, 0}, {0.6, -130, 0}, {0.9, -170, 0}, {1.2, -150, 0}}},
          {"arm_r",
           "rotate",
           {{0, 150, 0}, {0.3, 170, 0}, {0.6, 130, 0}, {0.9, 170, 0}, {1.2, 150, 0}}},
          {"head", "rotate", {{0, -10, 0}, {0.6, 10, 0}, {1.2, -10, 0}}}}});
    // Both pandas get this animation, so the same name exists in either skeleton.
    Anim cry{"baby-panda-cry",
             1.2,
             {{"head", "rotate", {{0, 0, 0}, {0.3, -6, 0}, {0.6, 0, 0}, {0.9, 6, 0}, {1.2, 0, 0}}},
              {"body",
               "scale",
               {{0, 1, 1}, {0.3, 1.04, 0.95}, {0.6, 1, 1}, {0.9, 1.04, 0.95}, {1.2, 1, 1}}},
              {"arm_l", "rotate", {{0, 185, 0}, {0.6, 170, 0}, {1.2, 185, 0}}},
              {"arm_r", "rotate", {{0, -185, 0}, {0.6, -170, 0}, {1.2, -185, 0}}}}};
    if (!mother) {
        // Each tear drifts outward by 6 and falls by 50, growing to full size by 0.3 and shrinking
        // to 0.3 at the end. It does not return to its start, so on a repeat the small drop is
        // replaced by a new one at the eye.
        cry.timelines.push_back({"tear_l", "translate", {{0, 0, 0}, {1.2, -6, -50}}});
        cry.timelines.push_back({"tear_r", "translate", {{0, 0, 0}, {1.2, 6, -50}}});
        cry.timelines.push_back({"tear_l", "scale", {{0, 0.6, 0.6}, {0.3, 1, 1}, {1.2, 0.3, 0.3}}});
        cry.timelines.push_back({"tear_r", "scale", {{0, 0.6, 0.6}, {0.3, 1, 1}, {1.2, 0.3, 0.3}}});
    }
    a.push_back(cry);
    return a;
}

// Formats a number for JSON with up to six significant digits and no trailing zeros: 131.25 stays
// 131.25 and 2.0 becomes 2. The longest possible result fits well within the buffer.
std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// Writes three outputs sharing one base name: the page picture, the atlas and the skeleton. Names
// go into the JSON without escaping, so they must not contain quotes or backslashes.
void skeleton(Output& out, const std::string& dir, const std::string& name, bool mother) {
    // Atlas page: regions in a row-packed page.
    std::vector<Region> regs = regions(mother);
    // Regions are placed left to right with 2 pixels between them. One has to be at most 510 wide
    // to fit a row; the widest now is 213.
    const int pageWidth = 512;
    int x = 0, y = 0, row = 0;
    std::vector<std::pair<int, int>> places;
    for (auto& r : regs) {
        // Starts a new row below the tallest region of the current one. For the cub, the five
        // larger parts bring x to 492; the tear needs 24 more, which passes 512, so it goes to (0,
        // 152), under the 150 high row.
        if (x + r.w + 2 > pageWidth) {
            x = 0;
            y += row + 2;
            row = 0;
        }
        places.push_back({x, y});
        x += r.w + 2;
        row = std::max(row, r.h);
    }
    // Doubles until the last row fits, keeping the height a power of two. The cub needs 152 + 32 =
    // 184 and gets 256; the mother needs 190 + 120 = 310 and gets 512.
    int pageHeight = 64;
    while (pageHeight < y + row) pageHeight *= 2;
    Pic page = canvas(pageWidth, pageHeight);
    std::ostringstream atlas;
    atlas << "{\n  \"page\": \"" << name << ".png\",\n  \"width\": " << pageWidth
          << ",\n  \"height\": " << pageHeight << ",\n  \"regions\": {\n";
    for (size_t i = 0; i < regs.size(); ++i) {
        // Painting on its own canvas clips each part to its region, so a stray stroke cannot reach
        // a neighbour on the page.
        Pic part = canvas(regs[i].w, regs[i].h);
        regs[i].paint(part->cr(), regs[i].w, regs[i].h);
        // The offset puts the part's corner at its packed place. Outside the part the source is
        // transparent, so painting the whole page leaves earlier parts as they were.
        cairo_set_source_surface(page->cr(), part->surface(), places[i].first, places[i].second);
        cairo_paint(page->cr());
        // A comma follows every entry but the last, as JSON allows no trailing comma. The lists
        // below do the same.
        atlas << "    \"" << regs[i].name << "\": {\"x\": " << places[i].first
              << ", \"y\": " << places[i].second << ", \"width\": " << regs[i].w
              << ", \"height\": " << regs[i].h << ", \"pivotX\": " << num(regs[i].pivotX)
              << ", \"pivotY\": " << num(regs[i].pivotY) << "}" << (i + 1 < regs.size() ? "," : "")
              << "\n";
    }
    atlas << "  }\n}\n";
    out.file(dir + "/" + name + ".png", page);
    out.text(dir + "/" + name + ".atlas", atlas.str());

    std::ostringstream s;
    s << "{\n  \"format\": \"mq-skeleton 1\",\n  \"bones\": [\n";
    std::vector<Bone> bs = bones(mother);
    for (size_t i = 0; i < bs.size(); ++i) {
        s << "    {\"name\": \"" << bs[i].name << "\"";
        if (!bs[i].parent.empty()) s << ", \"parent\": \"" << bs[i].parent << "\"";
        s << ", \"x\": " << num(bs[i].x) << ", \"y\": " << num(bs[i].y)
          << ", \"rotation\": " << num(bs[i].rotation) << ", \"scaleX\": 1, \"scaleY\": 1}"
          << (i + 1 < bs.size() ? "," : "") << "\n";
    }
    s << "  ],\n  \"slots\": [\n";
    auto sl = slots(mother);
    for (size_t i = 0; i < sl.size(); ++i) {
        s << "    {\"name\": \"" << sl[i].first << "\", \"bone\": \"" << sl[i].first
          << "\", \"region\": \"" << sl[i].second << "\"}" << (i + 1 < sl.size() ? "," : "")
          << "\n";
    }
    s << "  ],\n  \"animations\": {\n";
    auto as = animations(mother);
    for (size_t i = 0; i < as.size(); ++i) {
        s << "    \"" << as[i].name << "\": {\n      \"duration\": " << num(as[i].duration)
          << ",\n      \"timelines\": [\n";
        for (size_t t = 0; t < as[i].timelines.size(); ++t) {
            const Timeline& tl = as[i].timelines[t];
            s << "        {\"bone\": \"" << tl.bone << "\", \"type\": \"" << tl.kind
              << "\", \"keys\": [";
            for (size_t k = 0; k < tl.keys.size(); ++k) {
                const Key& key = tl.keys[k];
                s << (k ? ", " : "") << "{\"time\": " << num(key.time);
                // The kind string decides the field names: rotate gives an angle, and any other
                // kind gives x and y.
                if (tl.kind == "rotate") {
                    s << ", \"angle\": " << num(key.a) << "}";
                } else {
                    s << ", \"x\": " << num(key.a) << ", \"y\": " << num(key.b) << "}";
                }
            }
            s << "]}" << (t + 1 < as[i].timelines.size() ? "," : "") << "\n";
        }
        s << "      ]\n    }" << (i + 1 < as.size() ? "," : "") << "\n";
    }
    s << "  }\n}\n";
    out.text(dir + "/" + name + ".json", s.str());
}

}  // namespace

void paintSkeletons(Output& out) {
    skeleton(out, "skeletons/Small-panda", "small-panda", false);
    skeleton(out, "skeletons/Big-panda-animations", "big-panda-animations", true);
}

// A rough game screen put together from the pictures, to judge how they look side by side.
void paintScenePreview(const Output& out, const std::string& path) {
    Canvas scene(768, 1024);
    cairo_t* cr = scene.cr();
    // Draws a picture centred on (cx, cy). Names that are not in the output are skipped, so the
    // preview still works with some pictures missing. Later calls cover earlier ones, which makes
    // the order of calls below the layering.
    auto put = [&](const std::string& name, double cx, double cy, double scale) {
        Pic p = out.picture(name);
        if (!p) return;
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, p->surface(), -p->width() / 2.0, -p->height() / 2.0);
        cairo_paint(cr);
        cairo_restore(cr);
    };
    put("bg.jpg", 384, 512, 1);
    // The modulus of 22 used to pick from this list is its length, so both must change together.
    const char* row[] = {"0.png",
                         "1.png",
                         "2.png",
                         "3.png",
                         "4.png",
                         "5.png",
                         "6.png",
                         "7.png",
                         "8.png",
                         "bomb1.png",
                         "zombie1.png",
                         "wood.png",
                         "r1.png",
                         "rainbow.png",
                         "question.png",
                         "gabriz.png",
                         "spelled.png",
                         "freezed.png",
                         "hurdlebubble.png",
                         "wheel1.png",
                         "wood_crack.png",
                         "emptybubble.png"};
    // The first division is between integers, 627 / 2 = 313, giving 56.75. Even rows then run from
    // x = 85.25 to 655.25.
    double originX = 384 - (11 * 57) / 2 - 0.25 * 57;
    int n = 0;
    for (int r = 0; r < 7; ++r) {
        // Odd rows hold 10 bubbles and start half a cell further right, so they nest between the
        // 11 of the rows around them. A row step of 50 for a spacing of 57 is close to hexagonal
        // packing.
        for (int c = 0; c < (r % 2 ? 10 : 11); ++c) {
            double x = originX + (c + (r % 2 ? 1.0 : 0.5)) * 57, y = 80 + r * 50 + 25;
            // Stepping by 7, which shares no factor with 22, mixes the kinds and never repeats a
            // picture within a row. The top row starts with entries 0, 7, 14, 21 and 6.
            std::string name = row[(n * 7 + r) % 22];
            ++n;
            // Drawn in three layers, with the empty bubble last so that it covers the figure
            // inside.
            if (name == "gabriz.png") {
                put(name, x, y, 1);
                put("gabrizchild1.png", x, y, 1);
                put("emptybubble.png", x, y, 1);
            } else if (name == "emptybubble.png") {
                put("back.png", x, y, 1);
                put(name, x, y, 1);
            } else {
                put(name, x, y, 1);
            }
        }
    }
    // Uses the grid formula for row 8, column 4. The bubbles stop at row 6, so row 7 stays empty
    // between them.
    put("reapercell.png", originX + 4.5 * 57, 80 + 8 * 50 + 25, 1);
    put("newPanels/top_panel.png", 384, 70, 1);
    put("newPanels/bar_base.png", 384, 50, 1);
    put("newPanels/bar_top.png", 386, 50, 1);
    put("pauseBtn.png", 30, 25, 0.5);
    put("rect.png", 20, 512, 2);
    put("rect.png", 748, 512, 2);
    double portalY = 1024 - 105;
    put("baseportaltop.png", 384, portalY, 1);
    // Five lights, 144 apart from x = 96 to 672, are drawn between the two portal pictures so that
    // the front one overlaps them.
    for (int k = -2; k <= 2; ++k) put("light.png", 384 + k * 144, 1024 - 120, 1);
    put("baseportal.png", 384, portalY, 1);
    put("grass.png", 384, 1024 - 35, 1);
    double cannonY = 1024 - 342;
    put("cannon-new.png", 384, cannonY + 104 - 40, 0.8);
    put("leg-new.png", 384, cannonY + 104 + 28, 0.8);
    put("cannon-newtop.png", 384, cannonY + 52, 0.8);
    // The trim and the ball share the centre and the scale of 0.68, so the ball lies squarely over
    // the trim.
    put("glass-trim.png", 384, cannonY + 52, 0.68);
    put("3.png", 384, cannonY + 52, 0.68);
    put("ballstandtop.png", 124, 1024 - 198, 1);
    put("ballstandbottom.png", 124, 1024 - 198 + 20, 1);
    put("5.png", 124, 1024 - 198 - 10, 1);
    put("switchBubble.png", 284, 1024 - 259, 0.7);
    // A dotted line going up from the cannon, from y = 642 to 292.
    for (int i = 0; i < 8; ++i) put("particle.png", 384, cannonY - 40 - i * 50, 1);
    // Completes any pending drawing before the surface is handed over for writing.
    cairo_surface_flush(scene.surface());
    writePng(path, scene.surface());
}

// Lays chosen pictures out in a labelled grid, writes it to path, then writes the scene preview
// next to it. The pictures are looked up in out, so they must have been added before this is
// called.
void paintContactSheet(const Output& out, const std::string& path) {
    std::vector<std::string> names;
    for (int c = 0; c < 9; ++c) names.push_back(std::to_string(c) + ".png");
    for (const char* n : {"emptybubble.png",
                          "back.png",
                          "hurdlebubble.png",
                          "bomb1.png",
                          "zombie1.png",
                          "zombie2.png",
                          "wheel1.png",
                          "wood.png",
                          "wood_crack.png",
                          "r1.png",
                          "cannonbomb.png",
                          "rainbow.png",
                          "question.png",
                          "gabriz.png",
                          "gabrizchild1.png",
                          "gabrizchild2.png",
                          "gabrizchild3.png",
                          "blur.png",
                          "base.png",
                          "spelled.png",
                          "freezed.png",
                          "piece1.png",
                          "hurdlepiece1.png",
                          "icepiece1.png",
                          "elec0.png",
                          "atomic0.png",
                          "glare0.png",
                          "boom1.png",
                          "ww1.png",
                          "blastcircular0.png",
                          "bubble_burst_1.png",
                          "bottomforhexagon.png",
                          "reapercell.png",
                          "GWK1.png",
                          "Tandrel1.png",
                          "freepanda.png",
                          "switchBubble.png",
                          "glass-trim.png"}) {
        names.push_back(n);
    }
    const int cell = 190, cols = 8;
    // Rounds up so that a partly filled last row still gets space: 47 names in 8 columns need 6
    // rows.
    int rows = static_cast<int>((names.size() + cols - 1) / cols);
    Canvas sheet(cols * cell, rows * cell);
    cairo_t* cr = sheet.cr();
    cairo_set_source_rgb(cr, 0.16, 0.1, 0.3);
    cairo_paint(cr);
    for (size_t i = 0; i < names.size(); ++i) {
        Pic p = out.picture(names[i]);
        // A missing picture leaves its cell blank and unlabelled; the others keep their places
        // because the position comes from i.
        if (!p) continue;
        double x = (i % cols) * cell, y = (i / cols) * cell;
        // Fits the longer side to 150 pixels but enlarges at most twice. A 300 pixel picture is
        // halved, while a 50 pixel one grows to 100. At 150 high it ends 160 into the cell, clear
        // of the label at 178.
        double scale = std::min(2.0, 150.0 / std::max(p->width(), p->height()));
        cairo_save(cr);
        cairo_translate(cr, x + (cell - p->width() * scale) / 2, y + 10);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, p->surface(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        // Text is drawn after the restore, so the picture's scale does not affect the label size.
        cairo_set_font_face(cr, boldFace());
        cairo_set_font_size(cr, 13);
        cairo_move_to(cr, x + 8, y + cell - 12);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_show_text(cr, names[i].c_str());
    }
    cairo_surface_flush(sheet.surface());
    writePng(path, sheet.surface());
    // Drops the last four characters, so path must end in an extension of that length: sheet.png
    // gives sheet-scene.png.
    paintScenePreview(out, path.substr(0, path.size() - 4) + "-scene.png");
}

}  // namespace art
