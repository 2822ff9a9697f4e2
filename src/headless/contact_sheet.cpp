/*
 * Lays board thumbnails out on pages and saves each page as a picture. The entries are first
 * sorted into numbered pages, by level or by their order in the list, then each page is drawn from
 * its header down and written under a name made by pagePath. A page that cannot be saved makes the
 * result false, but the remaining pages are still drawn.
 */
#include "headless/contact_sheet.h"

#include <filesystem>
#include <map>

#include "engine/base/log.h"
#include "headless/level_curve.h"
#include "headless/picture.h"

namespace {

constexpr int kColumns = 4;
constexpr int kRows = 5;
constexpr float kThumbW = 192;
constexpr float kThumbH = 256;
constexpr float kGap = 14;
constexpr float kCaption = 26;
constexpr float kHeader = 44;

const eng::Color4B kBackground(24, 26, 34, 255);
const eng::Color4B kFrame(62, 66, 82, 255);
const eng::Color4B kRefused(110, 40, 40, 255);
const eng::Color3B kText{220, 224, 235};
const eng::Color3B kDim{150, 156, 175};

const char* typeName(int type) {
    switch (type) {
        case 1:
            return "top";
        case 2:
            return "cubs";
        case 3:
            return "rotating";
        default:
            return "?";
    }
}

// With several pages, page 2 of "out/sheet.png" becomes "out/sheet-2.png"; a single page keeps the
// path as given, whatever its number.
std::string pagePath(const std::string& path, int page, bool several) {
    if (!several) return path;
    const std::filesystem::path p(path);
    return (p.parent_path() /
            (p.stem().string() + "-" + std::to_string(page) + p.extension().string()))
        .string();
}

}  // namespace

bool drawContactSheets(const std::vector<SheetEntry>& entries, const std::string& path,
                       std::vector<std::string>* written) {
    // Page and place of each entry: the level map's own when every entry names a level of it.
    bool byLevel = !entries.empty();
    // One entry without a place on the map switches the whole run to list order, since mixing both
    // numberings could put two boards in one place.
    for (const SheetEntry& e : entries)
        if (level_curve::pageOf(e.level) == 0) byLevel = false;
    // The map keeps the pages in ascending order and skips those without entries. It points into
    // `entries`, which must stay unchanged while the pages are drawn.
    std::map<int, std::vector<std::pair<int, const SheetEntry*>>> pages;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Levels count from 1 and places from 0: at 20 to a page, level 21 has index 20 and so
        // takes place 0 of page 2.
        const int index = byLevel ? entries[i].level - 1 : static_cast<int>(i);
        pages[index / level_curve::kLevelsPerPage + 1].push_back(
            {index % level_curve::kLevelsPerPage, &entries[i]});
    }
    // With these sizes a page is 4 * 206 + 14 = 838 wide and 44 + 5 * 296 + 14 = 1538 high.
    const int width = static_cast<int>(kColumns * (kThumbW + kGap) + kGap);
    const int height = static_cast<int>(kHeader + kRows * (kThumbH + kCaption + kGap) + kGap);
    bool ok = true;
    for (const auto& [page, placed] : pages) {
        Picture picture(width, height, kBackground);
        std::string title = "page " + std::to_string(page);
        if (byLevel) {
            const int first = (page - 1) * level_curve::kLevelsPerPage + 1;
            title += ": levels " + std::to_string(first) + " to " +
                     std::to_string(first + level_curve::kLevelsPerPage - 1);
        }
        picture.text(title, kGap, height - kHeader / 2, 18, kText);
        for (const auto& [place, entry] : placed) {
            const int row = place / kColumns, column = place % kColumns;
            const float x = kGap + static_cast<float>(column) * (kThumbW + kGap);
            // Heights grow upwards, so rows are taken off the top. Place 5 is row 1, column 1: x
            // is 14 + 206 = 220, top is 1538 - 44 - 296 = 1198 and the thumbnail starts at 942.
            const float top = static_cast<float>(height) - kHeader -
                              static_cast<float>(row) * (kThumbH + kCaption + kGap);
            const float y = top - kThumbH;
            // Drawn before the board and 2 pixels larger on each side, so that a border stays
            // visible around it.
            picture.rect(x - 2, y - 2, kThumbW + 4, kThumbH + 4, kFrame);
            const BoardPicture& board = entry->picture;
            if (entry->playable && !board.rgba.empty())
                picture.image(board.rgba, board.width, board.height, x, y, kThumbW, kThumbH);
            else
                picture.rect(x, y, kThumbW, kThumbH, kRefused);
            const std::string number = entry->level > 0
                                           ? std::to_string(entry->level)
                                           : std::filesystem::path(entry->file).stem().string();
            const float captionY = y - kCaption / 2 - 2;
            picture.text(number, x, captionY, 14, kText);
            const std::string about = entry->playable
                                          ? std::string(typeName(board.levelType)) + "  " +
                                                std::to_string(board.moves) + " moves"
                                          : std::string("cannot be played");
            picture.text(about, x + kThumbW, captionY, 11, kDim, Picture::Align::Right);
        }
        const std::string out = pagePath(path, page, pages.size() > 1);
        std::string why;
        if (!picture.save(out, why)) {
            eng::log::error("check-level: cannot write the contact sheet " + out + ": " + why);
            ok = false;
            continue;
        }
        // Only pages that were really saved are listed; the caller may pass null when it does not
        // need the names.
        if (written) written->push_back(out);
    }
    return ok;
}
