/*
 * Turns level files into one JSON line apiece by letting the game's own reader and board classes
 * do the work and reporting what they leave behind. For each file checkLevel reads into the static
 * fields of LevelReadFromJson, tests those values, builds a board from them, tests the board, and
 * copies the results into a LevelReport, which line() turns into text. Those statics, like the
 * offsets in Bubble, are shared by all files, so files are handled one at a time and a report must
 * be filled before the next read. Drawing comes last, from the same board, and runLevelCheck turns
 * the outcomes into an exit status.
 */
#include "headless/level_check.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <regex>

#include "board/app_visible_game_frame.h"
#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/level.h"
#include "board/level_read_from_json.h"
#include "board/my_game_scene.h"
#include "engine/assets/file_utils.h"
#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/render/software/software_renderer.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/window/screenshot.h"
#include "headless/asset_watch.h"
#include "headless/contact_sheet.h"
#include "headless/output_line.h"
#include "headless/progress_counter.h"
#include "play/hello_world.h"
#include "screens/level_start.h"

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Column before row, the same (x, y) order as the pairs that writeCells puts into the JSON.
std::string cellText(int column, int row) {
    return "(" + std::to_string(column) + ", " + std::to_string(row) + ")";
}

// The writer escapes quotes and backslashes in paths and messages, and the explicit lengths keep
// it from stopping at a zero byte.
std::string errorLine(const std::string& file, const std::string& error) {
    rapidjson::StringBuffer out;
    Writer w(out);
    w.StartObject();
    w.Key("file");
    w.String(file.c_str(), static_cast<rapidjson::SizeType>(file.size()));
    w.Key("error");
    w.String(error.c_str(), static_cast<rapidjson::SizeType>(error.size()));
    w.EndObject();
    return out.GetString();
}

// Must be called inside an open object, since it begins with a key. An empty list still gives the
// key, with [] as its value.
void writeCells(Writer& w, const char* key, const std::vector<std::pair<int, int>>& cells) {
    w.Key(key);
    w.StartArray();
    for (const auto& [x, y] : cells) {
        w.StartArray();
        w.Int(x);
        w.Int(y);
        w.EndArray();
    }
    w.EndArray();
}

// The pattern is tied to the end of the name only, so a leading directory does no harm:
// "levels/levelData12.json" gives 12. Six digits at most keep std::stoi within int; seven digits,
// or another name, give 0.
int levelNumberOf(const std::string& file) {
    static const std::regex pattern("levelData([0-9]{1,6})\\.json$");
    std::smatch m;
    if (std::regex_search(file, m, pattern)) return std::stoi(m[1].str());
    return 0;
}

// What the tools will not take on: more shots than any level needs (the bonus phase fires one
// every 0.1 s, so a huge count would run for hours) and more rows than a board can sensibly hold.
constexpr int kMostMoves = 999;
constexpr int kMostRows = 1000;

// Only 1 takes the singular, so a count of zero reads "0 cells".
std::string plural(long long n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The faults of the file as read, before any board is built, that keep the game from playing
// it; "" when there is none.
std::string faultsAsRead() {
    // Works on the statics that read_Json filled, so it is called after a successful read. The
    // first fault found is the one reported, and the tests that follow may lean on the earlier
    // ones having passed.
    const int type = LevelReadFromJson::levelType;
    if (type < 1 || type > 3) return "level type " + std::to_string(type) + " is not 1, 2 or 3";
    const auto& codes = LevelReadFromJson::image_Id_List;
    const int columns = LevelReadFromJson::total_column;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // The codes are one flat list, row after row: with 10 columns, index 23 is column 3 of row
        // 2. The whole list is tested, including cells of an incomplete last row.
        if (!BubbleKind::isPlayableCode(codes[i])) {
            const int row = static_cast<int>(i) / columns;
            const int column = static_cast<int>(i) % columns;
            return "cell " + std::to_string(i) + " at " + cellText(column, row) +
                   " has kind code " + std::to_string(codes[i]) + ", which the game does not play";
        }
    }
    // Tested ahead of the search for a bubble, so that a file without any cells gets this plainer
    // message.
    if (codes.empty()) return "the board \"a\" is empty";
    const int moves = LevelReadFromJson::totalMoves;
    if (moves <= 0)
        return "\"move\" is " + std::to_string(moves) +
               ": the level gives no shot, so it is lost before the first one";
    // The limit itself is allowed: 999 shots pass and 1000 are refused.
    if (moves > kMostMoves)
        return "\"move\" is " + std::to_string(moves) + ", more than the " +
               std::to_string(kMostMoves) + " shots a level may give";
    const int rows = LevelReadFromJson::total_row;
    if (rows > kMostRows)
        return "the board has " + std::to_string(rows) + " rows, more than the " +
               std::to_string(kMostRows) + " a level may have";
    // Only cells in complete rows count as the board. With 10 columns, 2 rows and 23 codes, 20 are
    // kept, so a bubble at index 21 does not save an otherwise empty level. The loop also stops at
    // the end of the list, should rows times columns exceed it.
    const std::size_t kept = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
    bool bubble = false;
    for (std::size_t i = 0; i < kept && i < codes.size(); ++i)
        if (codes[i] != BubbleKind::EMPTY) bubble = true;
    // With no complete row nothing is kept, so the search finds no bubble even when the codes hold
    // one; that case gets its own text with the number of cells present.
    if (!bubble)
        return rows == 0
                   ? "the board has no complete row: " + plural(codes.size(), "cell", "cells") +
                         " of the " + std::to_string(columns) + " a row needs"
                   : "the board has no bubble: every cell of its " + plural(rows, "row", "rows") +
                         " is empty";
    return "";
}

// What a designer should know about a file the game plays as it is.
std::vector<std::string> warningsAsRead() {
    std::vector<std::string> warnings;
    const auto& codes = LevelReadFromJson::image_Id_List;
    const auto columns = static_cast<std::size_t>(LevelReadFromJson::total_column);
    // The remainder is the length of the incomplete row: 23 codes over 10 columns leave 3. The
    // division needs a column count other than zero.
    const std::size_t lost = codes.size() % columns;
    if (lost != 0) {
        std::string text = "the last row is incomplete: " + std::to_string(lost) + " of " +
                           std::to_string(columns) + " cells, which the game drops";
        if (LevelReadFromJson::levelType == Level::FREE_PANDA_CUBS) {
            int cubs = 0;
            // Starts at the first dropped cell, index 20 in a list of 23 with 3 lost, so cages in
            // complete rows are not counted here.
            for (std::size_t i = codes.size() - lost; i < codes.size(); ++i)
                if (codes[i] == BubbleKind::PANDA || codes[i] == BubbleKind::HEXAGON_CAGE ||
                    codes[i] == BubbleKind::BASE_CAGE)
                    ++cubs;
            if (cubs > 0)
                text += "; the target still counts the " + plural(cubs, "cage", "cages") +
                        " in it, so it can never be met";
        }
        warnings.push_back(text);
    }
    return warnings;
}

// Faults that show once the board is built and keep the game from playing it: a rotating board
// with no hub.
std::string faultsOnBoard(const Level& level) {
    // Needs the built level, as anchorCells is a member of the board's Level and not of the data
    // as read.
    if (level.gameType == Level::ROTATING && level.anchorCells.empty())
        return "a rotating board needs a code-12 hub and this one has none";
    return "";
}

// What the built board tells a designer: cages that swallow special bubbles, a full bottom row,
// a hub the wall check destroys, a goal drawn at random or already met.
void warningsOnBoard(const Level& level, const std::vector<int>& codesAsRead, int collected,
                     std::vector<std::string>& warnings) {
    // Compares the built board with the codes in the file, because a cell under a big cage no
    // longer shows what the designer put there. `collected` is the scene's count before any shot;
    // new texts are added after those already in `warnings`.
    const int columns = LevelReadFromJson::total_column;
    for (const auto& line : level.bubbleMatrix) {
        for (const Bubble* bubble : line) {
            if (!bubble || bubble->image_id != BubbleKind::CAGE_CELL) continue;
            // Leads from the built bubble back to its place in the flat list: row 2, column 3 with
            // 10 columns is index 23. A place beyond the end of the list is taken as empty.
            const std::size_t i = static_cast<std::size_t>(bubble->row) * columns + bubble->column;
            const int was = i < codesAsRead.size() ? codesAsRead[i] : BubbleKind::EMPTY;
            // Lets through the hub and the codes from PANDA to BASE_CAGE; ordinary cells under a
            // cage give no warning. The range test depends on the numeric order of those
            // constants, so renumbering them changes what is reported.
            if (was != BubbleKind::HUB && (was < BubbleKind::PANDA || was > BubbleKind::BASE_CAGE))
                continue;
            // The goal was counted from the codes as read, so a covered goal bubble still counts.
            const bool stillCounted =
                (level.gameType == Level::CLEAR_THE_TOP && was == BubbleKind::REAPER) ||
                (level.gameType == Level::FREE_PANDA_CUBS && was != BubbleKind::REAPER &&
                 was != BubbleKind::HUB);
            warnings.push_back("a big cage's cell at " + cellText(bubble->column, bubble->row) +
                               " covers the kind-" + std::to_string(was) +
                               " bubble there, which becomes a plain cage cell (code 60)" +
                               (stillCounted ? "; the target still counts it" : ""));
        }
    }
    // The guard is needed because back() on an empty matrix is undefined. One warning is enough
    // for the row, so the loop stops at its first bubble; in a board of 12 rows the text names row
    // 11.
    if (!level.bubbleMatrix.empty()) {
        const auto& bottom = level.bubbleMatrix.back();
        for (const Bubble* bubble : bottom) {
            if (!bubble) continue;
            warnings.push_back("the bottom row " + std::to_string(level.bubbleMatrix.size() - 1) +
                               " holds a bubble at " + cellText(bubble->column, bubble->row) +
                               ": the board starts with no empty row under it (the game adds one "
                               "when a shot lands below)");
            break;
        }
    }
    if (level.gameType == Level::ROTATING) {
        // A board may have several hubs, and each one on row 0 gets its own warning.
        for (const eng::Vec2& hub : level.anchorCells) {
            if (hub.y != 0) continue;
            warnings.push_back("the hub at " +
                               cellText(static_cast<int>(hub.x), static_cast<int>(hub.y)) +
                               " is on row 0, where the rotating board's wall check destroys "
                               "bubbles");
        }
    }
    if (level.gameType == Level::CLEAR_THE_TOP) {
        if (level.reaperCells.empty())
            warnings.push_back(
                "with no reaper the goal is drawn at random from 7 to 10 top cells "
                "(this run drew " +
                std::to_string(level.target) + ")");
        // Reaching the goal exactly is enough: with 3 reapers and 3 empty top cells already
        // collected, the level counts as won. The test applies to a drawn goal too, so on a level
        // without reapers this warning can depend on the draw.
        if (collected >= level.target) {
            const std::string goal =
                level.reaperCells.empty()
                    ? "the goal of " + std::to_string(level.target)
                    : "the goal of " + plural(level.target, "reaper", "reapers");
            warnings.push_back("the level is won before the first shot: its " +
                               plural(collected, "empty top cell", "empty top cells") +
                               " count as collected and meet " + goal);
        }
    }
}

// Puts the board on a scene of the visible frame, over the game's background, as the level's
// scene shows it before the first shot; the stage is the director's running scene afterwards.
eng::Scene* stageBoard(HelloWorld* board) {
    // The anchor at the middle of the bottom edge centres the background across the frame and sets
    // it on the frame's floor: origin 0 and width 640 put it at x = 320. Its low z order keeps it
    // behind the board, and without the picture the board is staged alone.
    const AppVisibleGameFrame& f = g_visibleframeRect;
    eng::Scene* stage = eng::Scene::create();
    if (eng::Sprite* bg = eng::Sprite::create("bg.jpg")) {
        bg->setAnchorPoint(eng::Vec2(0.5f, 0));
        bg->setPosition(f.visibleOrigin.x + f.visibleWidth / 2, f.visibleOrigin.y);
        stage->addChild(bg, -5000);
    }
    stage->addChild(board);
    auto* director = eng::Director::getInstance();
    if (director->getRunningScene())
        director->replaceScene(stage);  // switched before the next frame is drawn
    else
        director->runWithScene(stage);
    return stage;
}

// The staged board into a PNG; false (logged, by the writer) when the picture cannot be written.
bool drawBoard(HelloWorld* board, const std::string& path, int frames) {
    // The board is taken off the stage again after the shot, so that checkLevel can hand the same
    // board to drawBoardSmall, which puts it on a new stage.
    eng::Scene* stage = stageBoard(board);
    const bool written = eng::takeScreenshot(path, frames);
    // The board goes with its file; the stage stays until the next file's replaces it.
    stage->removeChild(board, false);
    return written;  // a failure is in the log once, with its reason
}

// The staged board drawn small, `picture->width` pixels wide, into memory.
void drawBoardSmall(HelloWorld* board, int frames, BoardPicture* picture) {
    eng::Scene* stage = stageBoard(board);
    auto* director = eng::Director::getInstance();
    // These steps of a sixtieth of a second let the director switch to the new stage before the
    // drawing below. The loop also stops once the director has ended.
    for (int i = 0; i < frames && !director->isEnded(); ++i) director->mainLoop(1.0f / 60.0f);
    // The frame shrinks for the one drawing: the design and what it shows stay the same.
    const eng::Size frame = director->getFrameSize();
    const int width = picture->width > 0 ? picture->width : 192;
    // Keeps the frame's proportions, rounded to the nearest pixel: a 640 by 960 frame drawn 192
    // wide becomes 288 high.
    const int height = static_cast<int>(std::lround(frame.height * width / frame.width));
    director->setFrameSize(eng::Size(static_cast<float>(width), static_cast<float>(height)));
    eng::SoftwareRenderer renderer(width, height);
    director->drawScene(renderer);
    // The full size must come back before the next board, or later pictures would be drawn in, and
    // measured from, the small frame.
    director->setFrameSize(frame);
    // Hands back the size really used, so a caller that passed 0 finds 192 here and can make sense
    // of the pixel data.
    picture->width = width;
    picture->height = height;
    picture->rgba = renderer.rgba();
    stage->removeChild(board, false);
}

// What the game derives from a playable file, as its board was built.
void describeBoard(LevelReport& report, const Level& level, MyGameScene& board) {
    // Expects a fresh report, since markers are counted up and rows of cells are appended. Half of
    // the values come from statics, so it must run before another file is read.
    report.playable = true;
    report.levelType = LevelReadFromJson::levelType;
    report.totalMoves = LevelReadFromJson::totalMoves;
    report.rows = LevelReadFromJson::total_row;
    report.columns = LevelReadFromJson::total_column;
    report.target = level.target;
    report.maxScore = level.maxScore;
    report.rowOffset = Bubble::rowOffset;
    auto cellsOf = [](const std::vector<eng::Vec2>& cells) {
        std::vector<std::pair<int, int>> out;
        for (const eng::Vec2& cell : cells)
            out.emplace_back(static_cast<int>(cell.x), static_cast<int>(cell.y));
        return out;
    };
    report.anchorCells = cellsOf(level.anchorCells);
    report.reaperCells = cellsOf(level.reaperCells);
    report.bigCageCells = cellsOf(level.bigCageCells);
    report.gearCells = cellsOf(level.gearCells);
    // Empty slots in the list are null and do not count.
    for (const auto* marker : level.topMarkers)
        if (marker) ++report.topMarkers;
    // The codes come from the built bubbles, not from the file, so a cell covered by a big cage
    // appears as a cage cell. A null slot is written as the empty code, which keeps the columns
    // lined up.
    for (const auto& line : level.bubbleMatrix) {
        std::vector<int>& codes = report.cells.emplace_back();
        for (const Bubble* bubble : line)
            codes.push_back(bubble ? bubble->image_id : BubbleKind::EMPTY);
    }
    report.colours = board.getBubbleTypeinMainbubbleMatrix();
}

}  // namespace

// Goes from cheap tests to costly ones: the path, the reading, the values, then the built board. A
// refusal at any stage returns a report with `playable` still false and leaves `picture`
// untouched.
LevelReport checkLevel(const std::string& file, const std::string& screenshot, int frames,
                       BoardPicture* picture) {
    LevelReport report;
    report.file = file;
    auto refused = [&](const std::string& error) {
        report.error = error;
        return report;
    };
    // The error_code forms report trouble without throwing, so a bad path becomes an error line
    // and the remaining files are still checked.
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(file, ec);
    if (ec || !std::filesystem::exists(path, ec)) return refused("no such file");
    if (std::filesystem::is_directory(path, ec)) return refused("is a directory, not a level file");
    if (!std::filesystem::is_regular_file(path, ec)) return refused("not a regular file");

    // Clears what the previous file's board left in the static members before this one is read.
    Bubble::resetStaticElements();
    // The report names what is wrong; the game's "keeping the previous level" means nothing here.
    struct Quiet {
        // The destructor turns logging back on at every way out of checkLevel, including the early
        // refusals.
        Quiet() { LevelReadFromJson::logsFailures = false; }
        ~Quiet() { LevelReadFromJson::logsFailures = true; }
    } quiet;
    if (!LevelReadFromJson::read_Json(path.string()))
        return refused(LevelReadFromJson::lastProblem);
    // A read can succeed and still leave a problem text; the checker refuses the file in that case
    // as well.
    if (!LevelReadFromJson::lastProblem.empty()) return refused(LevelReadFromJson::lastProblem);
    std::string fault = faultsAsRead();
    if (!fault.empty()) return refused(fault);
    std::vector<std::string> warnings = warningsAsRead();

    // Build the board as the level's scene does: rotating boards cut three columns on the left
    // and one on the right and fix the row offset first; scrolling boards place the pictures
    // first.
    const auto type = static_cast<Level::GAMETYPE>(LevelReadFromJson::levelType);
    const bool rotating = type == Level::ROTATING;
    Bubble::column_offset = rotating ? 3 : 0;
    Bubble::column_rightoffset = rotating ? 1 : 0;
    // Copied before the board is built, so warningsOnBoard has the file's own codes to compare
    // with.
    const std::vector<int> codesAsRead = LevelReadFromJson::image_Id_List;

    // Created with new and given back with release(), so every return below this point must
    // release it. A file whose name carries no level number is built as level 0.
    HelloWorld* scene = new HelloWorld(levelNumberOf(file));
    scene->init();
    scene->gameScene = new MyGameScene(scene, scene->levelNumber, type);
    MyGameScene* board = scene->gameScene;
    if (rotating) {
        board->set_Rowoffset();
        board->add_Images_For_Bubbles();
    } else {
        board->add_Images_For_Bubbles();
        board->set_Rowoffset();
    }
    const Level& level = *board->level;

    fault = faultsOnBoard(level);
    if (!fault.empty()) {
        scene->release();
        return refused(fault);
    }
    warningsOnBoard(level, codesAsRead, scene->collectedTargets, warnings);

    describeBoard(report, level, *board);
    report.warnings = std::move(warnings);

    // The file stays playable when its picture cannot be written; the failure is kept apart in
    // `pictureFailed`. An empty path skips the drawing altogether.
    if (!screenshot.empty() && !drawBoard(scene, screenshot, frames)) report.pictureFailed = true;
    if (picture) {
        drawBoardSmall(scene, frames, picture);
        picture->levelType = LevelReadFromJson::levelType;
        picture->moves = LevelReadFromJson::totalMoves;
        picture->target = level.target;
    }
    // Comes after the drawing and after the last use of `level` and `board`, both reached through
    // the scene. The report and the picture hold copies and outlive it.
    scene->release();
    return report;
}

// An unplayable file gives just its name and the error. For a playable one all keys are written,
// with empty lists as [], so a reader of the output need not test for missing ones.
std::string LevelReport::line() const {
    if (!playable) return errorLine(file, error);
    rapidjson::StringBuffer out;
    Writer w(out);
    w.StartObject();
    w.Key("file");
    w.String(file.c_str(), static_cast<rapidjson::SizeType>(file.size()));
    w.Key("levelType");
    w.Int(levelType);
    w.Key("totalMoves");
    w.Int(totalMoves);
    w.Key("rows");
    w.Int(rows);
    w.Key("columns");
    w.Int(columns);
    w.Key("target");
    w.Int(target);
    w.Key("maxScore");
    w.Int(maxScore);
    w.Key("rowOffset");
    w.Int(rowOffset);
    writeCells(w, "anchorCells", anchorCells);
    writeCells(w, "reaperCells", reaperCells);
    writeCells(w, "bigCageCells", bigCageCells);
    writeCells(w, "gearCells", gearCells);
    w.Key("topMarkers");
    w.Int(topMarkers);
    w.Key("cells");
    w.StartArray();
    for (const auto& line : cells) {
        w.StartArray();
        for (int code : line) w.Int(code);
        w.EndArray();
    }
    w.EndArray();
    w.Key("colours");
    w.StartArray();
    for (int colour : colours) w.Int(colour);
    w.EndArray();
    w.Key("warnings");
    w.StartArray();
    for (const std::string& warning : warnings)
        w.String(warning.c_str(), static_cast<rapidjson::SizeType>(warning.size()));
    w.EndArray();
    w.EndObject();
    return out.GetString();
}

// The line does not mention a failed screenshot, so `ok` is what tells the caller about it: a
// playable level can print its full line and still give false.
std::string checkLevelFile(const std::string& file, bool& ok, const std::string& screenshot,
                           int frames, BoardPicture* picture) {
    const LevelReport report = checkLevel(file, screenshot, frames, picture);
    ok = report.playable && !report.pictureFailed;
    return report.line();
}

// Returns 2 when no file is given, 1 when a file or a picture failed, and kUntrustedStatus when
// the art was at fault, which takes precedence over 0 and 1.
int runLevelCheck(const std::vector<std::string>& files, const LevelCheckOptions& options) {
    if (files.empty()) {
        std::fputs("marrowquintel: check-level needs at least one level file\n", stderr);
        return 2;
    }
    // Seeded once before the first file, not anew for each one.
    if (options.seed) eng::seedRandom(*options.seed);
    // The checker runs without the game's pictures and animations; only errors are worth a line.
    eng::log::setThreshold(eng::LogLevel::Error);

    auto* director = eng::Director::getInstance();
    const auto frame =
        options.frame.value_or(std::pair<int, int>{kDefaultWindowWidth, kDefaultWindowHeight});
    director->setFrameSize(
        eng::Size(static_cast<float>(frame.first), static_cast<float>(frame.second)));
    Bubble::resetStaticElements();
    applyLaunchSettings();

    // Pictures only when a board is to be drawn. What the checker prints depends on no art, so
    // only a drawn board is watched for art that is missing or broken.
    std::optional<AssetWatch> assets;
    // The watch is set up before loadGameArt, so the loading itself takes place while it exists.
    if (options.screenshot || options.sheet) {
        assets.emplace();
        loadGameArt();
    }

    int status = 0;
    std::vector<SheetEntry> sheet;
    ProgressCounter counter("check-level", options.sheet ? files.size() : 0, "boards");
    for (const std::string& file : files) {
        bool ok = false;
        std::string picture;
        if (options.screenshot) {
            picture = *options.screenshot;
            // Several files need names of their own: "out/board.png" with "levels/levelData7.json"
            // becomes "out/board-levelData7.png". A single file uses the path as given.
            if (files.size() > 1) {
                std::filesystem::path p(picture);
                picture = (p.parent_path() /
                           (p.stem().string() + "-" + std::filesystem::path(file).stem().string() +
                            p.extension().string()))
                              .string();
            }
        }
        SheetEntry entry;
        entry.file = file;
        entry.level = levelNumberOfFile(file);
        std::string line = checkLevelFile(file, ok, picture, options.frames,
                                          options.sheet ? &entry.picture : nullptr);
        // Printed as soon as the file is done, so the results come in the order of the arguments.
        // One failure sets the status for the run, and the loop goes on.
        printLine(line);
        if (!ok) status = 1;
        entry.playable = ok;
        if (options.sheet) {
            // Refused files are added too, so the sheet has an entry for each file given. The move
            // hands over the pixels without copying them; `entry` is not used afterwards.
            sheet.push_back(std::move(entry));
            counter.show(sheet.size());
        }
        // Emptied after each board, so that autoreleased objects do not pile up over a long list
        // of files.
        eng::AutoreleasePool::getInstance().clear();
    }
    counter.finish();
    if (options.sheet) {
        std::vector<std::string> written;
        if (!drawContactSheets(sheet, *options.sheet, &written)) status = 1;
        for (const std::string& path : written)
            std::fprintf(stderr, "check-level: wrote the contact sheet %s\n", path.c_str());
    }
    eng::AutoreleasePool::getInstance().clear();
    // Tested last, so that art loaded late, while a board was being drawn, counts as well. The
    // JSON lines are already out by then; the message goes to stderr.
    if (assets && assets->faulty()) {
        std::fprintf(stderr, "%s\n", untrustedMessage("check-level", assets->fault()).c_str());
        return kUntrustedStatus;
    }
    return status;
}
