// The application icon for the desktop's menus and docks: a cluster of glossy bubbles on the
// game's night-purple tile, drawn at each size the icon theme asks for. Small sizes drop the
// detail that would turn to mud: under 32 pixels the tile holds one big bubble.

#include <filesystem>
#include <string>

#include "art.h"

namespace art {
namespace {

void drawIcon(cairo_t* cr, int size) {
    const double s = size / 256.0;
    cairo_save(cr);
    cairo_scale(cr, s, s);
    // The tile: a rounded square with a little margin, as desktop icons have.
    roundRect(cr, 12, 12, 232, 232, 48);
    linearV(cr, 12, 244, rgb255(70, 34, 150), rgb255(28, 12, 66));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 6);
    setRgb(cr, rgb255(150, 110, 230), 0.9);
    cairo_stroke(cr);
    glow(cr, 128, 120, 110, rgb255(120, 200, 255), 0.25);

    const auto& pal = bubblePalette();
    if (size < 32) {
        glossyBall(cr, 128, 128, 88, pal[4]);
        glassShine(cr, 128, 128, 88);
    } else {
        // Three bubbles in a hexagonal huddle, as they sit on the board, and one flying in.
        struct Ball {
            double x, y, r;
            int colour;
        };
        const Ball balls[] = {
            {84, 100, 50, 0}, {172, 100, 50, 4}, {128, 176, 50, 2}, {196, 194, 26, 3}};
        for (const Ball& b : balls) {
            glossyBall(cr, b.x, b.y, b.r, pal[b.colour]);
            glassShine(cr, b.x, b.y, b.r);
        }
    }
    cairo_restore(cr);
}

}  // namespace

void paintIcons(const std::string& themeDir, const std::string& name) {
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        Canvas pic(size, size);
        drawIcon(pic.cr(), size);
        cairo_surface_flush(pic.surface());
        std::string dim = std::to_string(size) + "x" + std::to_string(size);
        std::string dir = themeDir + "/hicolor/" + dim + "/apps";
        std::filesystem::create_directories(dir);
        writePng(dir + "/" + name + ".png", pic.surface());
    }
}

}  // namespace art
