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
const eng::Color4B kStars(240, 196, 70, 255);
const eng::Color3B kText{220, 224, 235};
const eng::Color3B kDim{150, 156, 175};

std::string percent(double v) {
    char text[16];
    std::snprintf(text, sizeof text, "%.0f%%", 100 * v);
    return text;
}

}  // namespace

bool drawCurveChart(const std::vector<LevelTally>& levels, const std::string& path) {
    const int n = static_cast<int>(levels.size());
    const float column = std::clamp(1600.0f / static_cast<float>(std::max(n, 1)), 4.0f, 40.0f);
    const float left = 70, right = 30;
    const float plotW = column * static_cast<float>(std::max(n, 1));
    const int width = static_cast<int>(left + plotW + right);
    const float rateY = 330, rateH = 300;  // win rate panel
    const float starY = 70, starH = 200;   // mean stars panel
    const int height = 720;
    Picture picture(width, height, kBackground);

    int won = 0, proven = 0;
    for (const LevelTally& t : levels) {
        if (t.won > 0) ++won;
        if (t.proven()) ++proven;
    }
    char title[160];
    std::snprintf(title, sizeof title, "%d levels: %d won at least once, %d proven in their band",
                  n, won, proven);
    picture.text(title, left, height - 30.0f, 16, kText);

    picture.rect(left, rateY, plotW, rateH, kPanel);
    picture.rect(left, starY, plotW, starH, kPanel);
    for (int i = 0; i <= 4; ++i) {
        const float y = rateY + rateH * static_cast<float>(i) / 4;
        picture.rect(left, y, plotW, 1, kGrid);
        picture.text(percent(i / 4.0), left - 8, y, 11, kDim, Picture::Align::Right);
    }
    for (int s = 0; s <= 3; ++s) {
        const float y = starY + starH * static_cast<float>(s) / 3;
        picture.rect(left, y, plotW, 1, kGrid);
        picture.text(std::to_string(s), left - 8, y, 11, kDim, Picture::Align::Right);
    }
    picture.text("win rate (bar) and its band (green)", left + plotW, rateY + rateH + 14, 12, kDim,
                 Picture::Align::Right);
    picture.text("mean stars", left + plotW, starY + starH + 14, 12, kDim, Picture::Align::Right);

    const float gap = column >= 6 ? 1 : 0;
    int lastPage = -1;
    for (int i = 0; i < n; ++i) {
        const LevelTally& t = levels[i];
        const float x = left + column * static_cast<float>(i);
        if (t.level > 0) {
            picture.rect(x, rateY + rateH * static_cast<float>(t.band.low), column,
                         rateH * static_cast<float>(t.band.high - t.band.low), kBand);
            const int page = level_curve::pageOf(t.level);
            if (page != lastPage) {
                picture.rect(x, starY - 6, 1, rateY + rateH - starY + 6, kGrid);
                picture.text(std::to_string(page), x + 2, starY - 18, 11, kDim);
                lastPage = page;
            }
        }
        const eng::Color4B bar = t.proven() ? kProven : kOutside;
        const float rateBar = std::max(2.0f, rateH * static_cast<float>(t.winRate()));
        picture.rect(x + gap, rateY, column - 2 * gap, rateBar, bar);
        picture.rect(x + gap, starY, column - 2 * gap,
                     starH * static_cast<float>(t.meanStars()) / 3.0f, kStars);
    }
    picture.text("page", left - 8, starY - 18, 11, kDim, Picture::Align::Right);
    std::string why;
    if (!picture.save(path, why)) {
        eng::log::error("autoplay: cannot write the chart " + path + ": " + why);
        return false;
    }
    return true;
}
