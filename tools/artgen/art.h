#pragma once

// Shared pieces of the art generator: a drawing canvas, colours, a seeded random source, the
// output registry (files and sprite-sheet frames) and the drawing helpers every painter uses.

#include <cairo.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace art {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb rgb255(int r, int g, int b);
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighten(Rgb c, double t);
Rgb darken(Rgb c, double t);

// One picture being drawn: an ARGB32 cairo surface with its context.
class Canvas {
  public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }

  private:
    int width_, height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};
using Pic = std::shared_ptr<Canvas>;
Pic canvas(int width, int height);

// A small seeded generator (xorshift), the same numbers on every build and every machine.
class Random {
  public:
    explicit Random(uint64_t seed) : state_(seed * 2654435761u + 0x9E3779B97F4A7C15ull) {}
    uint64_t next();
    double uniform(double lo, double hi);  // [lo, hi)
    int range(int lo, int hi);             // [lo, hi]

  private:
    uint64_t state_;
};

// Everything the generator produces, written under the asset root.
class Output {
  public:
    explicit Output(std::string root) : root_(std::move(root)) {}

    // A picture file at `name` (PNG; a ".jpg" name is written as JPEG).
    void file(const std::string& name, const Pic& pic);
    // A frame named `name` in the sprite sheet `sheet` ("animations/Bubbles").
    void frame(const std::string& sheet, const std::string& name, const Pic& pic);
    // Both: the name as a file and as a frame of the sheet.
    void both(const std::string& sheet, const std::string& name, const Pic& pic);
    // A text file.
    void text(const std::string& name, const std::string& content);

    // Packs every sheet into "<sheet>.png" with its "<sheet>.plist".
    void writeSheets();
    bool hasFrame(const std::string& name) const;
    // A picture drawn earlier under `name` (file or frame), or null.
    Pic picture(const std::string& name) const;
    int filesWritten() const { return filesWritten_; }
    const std::string& root() const { return root_; }
    std::string path(const std::string& name) const;

  private:
    struct Frame {
        std::string name;
        Pic pic;
    };
    std::string root_;
    std::map<std::string, std::vector<Frame>> sheets_;
    std::map<std::string, Pic> pictures_;
    int filesWritten_ = 0;
};

void writePng(const std::string& path, cairo_surface_t* surface);
void writeJpeg(const std::string& path, cairo_surface_t* surface, int quality);

// Drawing helpers (cairo, y down).
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double rotation);
void polygonPath(cairo_t* cr, double cx, double cy, double r, int sides, double rotation);
void setRgb(cairo_t* cr, Rgb c, double alpha = 1.0);
void linearV(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double alpha = 1.0);
// A glossy ball: shaded body, darker rim, soft top-left highlight and a bottom glow.
void glossyBall(cairo_t* cr, double cx, double cy, double r, Rgb base);
// Only the glass shine of a ball (highlights and rim), over whatever is beneath.
void glassShine(cairo_t* cr, double cx, double cy, double r, double strength = 1.0);
// A glossy panel with a border.
void panel(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb top, Rgb bottom,
           Rgb border);
// A soft radial glow.
void glow(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha);

// Text in DejaVu Sans Bold.
cairo_font_face_t* boldFace();
struct TextStyle {
    double size = 32;
    Rgb top{1, 1, 1};
    Rgb bottom{1, 1, 1};
    Rgb outline{0.1, 0.05, 0.2};
    double outlineWidth = 4;
    bool shadow = true;
    double maxWidth = 0;  // shrinks the text to fit when above zero
};
void textCentered(cairo_t* cr, const std::string& text, double cx, double cy,
                  const TextStyle& style);

// The nine bubble colours, and a small mark per colour so that colour is never the only cue.
const std::vector<Rgb>& bubblePalette();
void drawColourMark(cairo_t* cr, int colour, double cx, double cy, double size);
// Prints the minimum pairwise colour distances under normal vision and the two common red-green
// deficiencies; returns the smallest of the three.
double reportPaletteDistances(bool print);

// The portal base: its picture size and the convex pieces of its outline in picture pixels
// (y down), shared by the picture and by the shape file.
struct Outline {
    int width = 0, height = 0;
    std::vector<std::vector<std::pair<double, double>>> pieces;
};
Outline portalOutline();

// Number of frames of a strip of effect frames ("boom", "elec", ...), shared by the painters and
// the animation list.
int effectFrameCount(const std::string& prefix);

// The painters.
void paintBubbles(Output& out);
void paintCannonAndBoard(Output& out);
void paintEffects(Output& out);
void paintScreens(Output& out);
void paintFonts(Output& out);
void paintSkeletons(Output& out);
void writeDataFiles(Output& out);  // animations, particles, the portal outline
void paintContactSheet(const Output& out, const std::string& path);
// The application icon at the icon theme's sizes: "<themeDir>/hicolor/<n>x<n>/apps/<name>.png".
void paintIcons(const std::string& themeDir, const std::string& name);

}  // namespace art
