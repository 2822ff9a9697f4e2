// mq_artgen: draws every picture, sprite sheet, font, animation list, particle file, skeleton and
// shape file of the game into an asset tree. Same bytes on every run.
//
//   mq_artgen ASSET_DIR [--contact-sheet FILE]   draw everything
//   mq_artgen --check-palette                    only check the bubble colours
//   mq_artgen --icons THEME_DIR NAME             only the application icon, at every size

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "art.h"

namespace {

// The smallest CIE76 distance any pair of bubble colours may have, in any of the three visions.
constexpr double kMinColourDistance = 25.0;

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--check-palette") == 0) {
        double d = art::reportPaletteDistances(true);
        if (d < kMinColourDistance) {
            std::fprintf(stderr, "mq_artgen: bubble colours too close (%.1f < %.1f)\n", d,
                         kMinColourDistance);
            return 1;
        }
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--icons") == 0) {
        try {
            art::paintIcons(argv[2], argv[3]);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "mq_artgen: %s\n", e.what());
            return 1;
        }
        return 0;
    }
    if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--contact-sheet") == 0)) {
        std::fprintf(stderr,
                     "usage: mq_artgen ASSET_DIR [--contact-sheet FILE]\n"
                     "       mq_artgen --check-palette\n"
                     "       mq_artgen --icons THEME_DIR NAME\n");
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    try {
        double d = art::reportPaletteDistances(false);
        if (d < kMinColourDistance) {
            std::fprintf(stderr, "mq_artgen: bubble colours too close (%.1f)\n", d);
            return 1;
        }
        art::Output out(argv[1]);
        art::paintBubbles(out);
        art::paintCannonAndBoard(out);
        art::paintEffects(out);
        art::paintScreens(out);
        art::paintFonts(out);
        art::paintSkeletons(out);
        art::writeDataFiles(out);
        out.writeSheets();
        if (argc == 4) art::paintContactSheet(out, argv[3]);
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        std::printf("mq_artgen: %d files in %s (%.0f ms)\n", out.filesWritten(), argv[1], ms);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mq_artgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
