/*
 * Draws per-level results as two stacked bar panels that share one column per level, win rate
 * above and mean stars below. The column width is settled first, since the picture's width follows
 * from it. Then come the title, panels, grid and labels, and last the levels from left to right.
 * Later shapes cover earlier ones, so the order of drawing decides what stays visible.
 */
#include "headless/curve_chart.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/log.h"
#include "headless/picture.h"

namespace {

const eng::Color4B kBackground(24, 26, 34, 255);
const eng::Color4B kPanel(36, 39, 50, 255);
const eng::Color4B kGrid(62, 66, 82, 255);
const eng::Color4B kBand(52, 110, 70, 255);
const eng::Color4B kProven(120, 210, 130, 255);
const eng::Color4B kOutside(235, 90, 80, 255);
const eng::Color4B kStarless(240, 150, 60, 255);
const eng::Color4B kInterval(230, 232, 240, 255);
const eng::Color4B kStars(240, 196, 70, 255);
const eng::Color3B kText{220, 224, 235};
const eng::Color3B kDim{150, 156, 175};

// The chart's layout, in pixels from the bottom left: the title 30 below the top, the win-rate
// panel's grid in quarters and the stars panel's in whole stars, their labels 8 left of the
// panels, the captions 14 above them, and each page's mark reaching 6 below the stars panel with
// its number 18 below it. A column at least 6 wide keeps a gap of 1 on each side of its bars.
constexpr std::size_t kTitleChars = 160;
constexpr float kTitleDrop = 30.0f;
constexpr int kRateGridSteps = 4;
constexpr int kMostStars = 3;
constexpr int kLabelFontSize = 11;
constexpr int kCaptionFontSize = 12;
constexpr float kCaptionLift = 14;
constexpr float kPageMarkDrop = 6;
constexpr float kPageLabelDrop = 18;
constexpr float kNarrowestGappedColumn = 6;

// Rounds to a whole percent for the axis labels: 0.25 gives "25%".
std::string percent(double v) {
    char text[16];
    std::snprintf(text, sizeof text, "%.0f%%", 100 * v);
    return text;
}

}  // namespace

bool drawCurveChart(const std::vector<LevelTally>& levels, const std::string& path) {
    const int n = static_cast<int>(levels.size());
    // The levels share 1600 pixels within limits: 100 levels get 16 each, 10 levels stop at 40,
    // and 1000 levels get 4 each, which widens the picture instead. Counting at least one level
    // avoids a division by zero and leaves an empty list with a plot one column wide.
    const float column = std::clamp(1600.0f / static_cast<float>(std::max(n, 1)), 4.0f, 40.0f);
    const float left = 70, right = 30;
    const float plotW = column * static_cast<float>(std::max(n, 1));
    const int width = static_cast<int>(left + plotW + right);
    // The stars panel spans 70 to 270 and the rate panel 330 to 630, which leaves room for a
    // caption above each and for the title at 690.
    const float rateY = 330, rateH = 300;  // win rate panel
    const float starY = 70, starH = 200;   // mean stars panel
    const int height = 720;
    Picture picture(width, height, kBackground);

    int won = 0, inBand = 0, proven = 0;
    for (const LevelTally& t : levels) {
        if (t.won > 0) ++won;
        if (t.inBand()) ++inBand;
        if (t.proven()) ++proven;
    }
    char title[kTitleChars];
    std::snprintf(title, sizeof title,
                  "%d levels: %d won at least once, %d in their band, %d proven (won mostly with "
                  "a star too)",
                  n, won, inBand, proven);
    picture.text(title, left, height - kTitleDrop, 16, kText);

    picture.rect(left, rateY, plotW, rateH, kPanel);
    picture.rect(left, starY, plotW, starH, kPanel);
    // Step 1 of 4 lies at 330 + 300 / 4 = 405 and is labelled 25%.
    for (int i = 0; i <= kRateGridSteps; ++i) {
        const float y = rateY + rateH * static_cast<float>(i) / kRateGridSteps;
        picture.rect(left, y, plotW, 1, kGrid);
        picture.text(percent(i / static_cast<double>(kRateGridSteps)), left - 8, y, kLabelFontSize,
                     kDim, Picture::Align::Right);
    }
    for (int s = 0; s <= kMostStars; ++s) {
        const float y = starY + starH * static_cast<float>(s) / kMostStars;
        picture.rect(left, y, plotW, 1, kGrid);
        picture.text(std::to_string(s), left - 8, y, kLabelFontSize, kDim, Picture::Align::Right);
    }
    picture.text(
        "win rate (bar), its 95 % interval (line) and its band (green); red: outside the band, "
        "orange: won mostly without a star",
        left + plotW, rateY + rateH + kCaptionLift, kCaptionFontSize, kDim, Picture::Align::Right);
    picture.text("mean stars", left + plotW, starY + starH + kCaptionLift, kCaptionFontSize, kDim,
                 Picture::Align::Right);

    // Below 6 pixels a column has no room to spare, so its bars touch those beside it.
    const float gap = column >= kNarrowestGappedColumn ? 1 : 0;
    // No page has this number, so the first level with a number always gets a page mark.
    int lastPage = -1;
    for (int i = 0; i < n; ++i) {
        const LevelTally& t = levels[i];
        const float x = left + column * static_cast<float>(i);
        // A level without a number has no place on the curve: it gets its bars but no band or page
        // mark. A band from 0.6 to 0.8 starts at 330 + 180 = 510 and is 60 high.
        if (t.level > 0) {
            picture.rect(x, rateY + rateH * static_cast<float>(t.band.low), column,
                         rateH * static_cast<float>(t.band.high - t.band.low), kBand);
            const int page = level_curve::pageOf(t.level);
            // Compares with the last numbered level only, so a list out of level order marks a
            // page again each time it returns to it.
            if (page != lastPage) {
                picture.rect(x, starY - kPageMarkDrop, 1, rateY + rateH - starY + kPageMarkDrop,
                             kGrid);
                picture.text(std::to_string(page), x + 2, starY - kPageLabelDrop, kLabelFontSize,
                             kDim);
                lastPage = page;
            }
        }
        // The order of the tests matters: orange is what remains for a level that is in its band
        // and still not proven.
        const eng::Color4B bar = t.proven() ? kProven : !t.inBand() ? kOutside : kStarless;
        // At least 2 pixels high, so that a level never won still shows its colour.
        const float rateBar = std::max(2.0f, rateH * static_cast<float>(t.winRate()));
        picture.rect(x + gap, rateY, column - 2 * gap, rateBar, bar);
        // The interval: where the level's true rate lies, given its tries.
        const auto [low, high] = t.interval();
        // Half a pixel to the left centres the line on its column. It is drawn after the bar,
        // which would otherwise hide its lower part.
        picture.rect(x + column / 2 - 0.5f, rateY + rateH * static_cast<float>(low), 1,
                     rateH * static_cast<float>(high - low), kInterval);
        // Scaled to the full 3 stars: a mean of 1.5 fills 100 of the panel's 200 pixels.
        picture.rect(x + gap, starY, column - 2 * gap,
                     starH * static_cast<float>(t.meanStars()) / static_cast<float>(kMostStars),
                     kStars);
    }
    picture.text("page", left - 8, starY - kPageLabelDrop, kLabelFontSize, kDim,
                 Picture::Align::Right);
    std::string why;
    if (!picture.save(path, why)) {
        eng::log::error("autoplay: cannot write the chart " + path + ": " + why);
        return false;
    }
    return true;
}
