/*
 * Turns level files into lines of JSON on stdout, each holding either what was derived from the
 * built board or the first fault found. runLevelCheck prepares the frame, the launch settings and,
 * when pictures are wanted, the art once, then hands the files to checkLevelFile one after
 * another. There a file goes through the reader, faultsAsRead, the building of the board and
 * faultsOnBoard, and a board that passes may be drawn by drawBoard. The parsed level sits in
 * statics of LevelReadFromJson and Bubble, so only one file can be in work at a time.
 */
#include "app/level_check.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <filesystem>
#include <regex>

#include "app/app_visible_game_frame.h"
#include "app/level_start.h"
#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/level.h"
#include "board/level_read_from_json.h"
#include "board/my_game_scene.h"
#include "engine/assets/file_utils.h"
#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/render/screenshot.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "play/hello_world.h"

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

std::string cellText(int column, int row) {
    return "(" + std::to_string(column) + ", " + std::to_string(row) + ")";
}

// The writer escapes quotes and line breaks inside the strings and adds no layout of its own, so
// even a message that spans lines stays one line of output.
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

// Each cell becomes an [x, y] pair, with the float coordinates cut to whole numbers. An empty list
// still writes its key, with an empty array.
void writeCells(Writer& w, const char* key, const std::vector<eng::Vec2>& cells) {
    w.Key(key);
    w.StartArray();
    for (const eng::Vec2& cell : cells) {
        w.StartArray();
        w.Int(static_cast<int>(cell.x));
        w.Int(static_cast<int>(cell.y));
        w.EndArray();
    }
    w.EndArray();
}

// The pattern is tied only to the end of the path, so "levels/levelData12.json" gives 12. The
// limit of six digits keeps std::stoi within int; a longer number or another name gives 0.
int levelNumberOf(const std::string& file) {
    static const std::regex pattern("levelData([0-9]{1,6})\\.json$");
    std::smatch m;
    if (std::regex_search(file, m, pattern)) return std::stoi(m[1].str());
    return 0;
}

// The faults of the file as read, before any board is built; "" when there is none.
std::string faultsAsRead() {
    // The type is tested first because checkLevelFile casts this number to Level::GAMETYPE once
    // this function finds no fault.
    const int type = LevelReadFromJson::levelType;
    if (type < 1 || type > 3) return "level type " + std::to_string(type) + " is not 1, 2 or 3";
    const auto& codes = LevelReadFromJson::image_Id_List;
    const int columns = LevelReadFromJson::total_column;
    // The codes are one flat list, row after row. With 11 columns, index 25 is row 25 / 11 = 2 and
    // column 25 % 11 = 3, reported as "(3, 2)". Only the first bad code is named.
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (!BubbleKind::isPlayableCode(codes[i])) {
            const int row = static_cast<int>(i) / columns;
            const int column = static_cast<int>(i) % columns;
            return "cell " + std::to_string(i) + " at " + cellText(column, row) +
                   " has kind code " + std::to_string(codes[i]) + ", which the game does not play";
        }
    }
    // An empty list passes the loop above untouched and would also leave no remainder below, so it
    // needs its own test.
    if (codes.empty()) return "the board \"a\" is empty";
    // With 11 columns, 25 codes fill two rows and leave 25 % 11 = 3 over, reported as "3 of 11
    // cells".
    const std::size_t lost = codes.size() % static_cast<std::size_t>(columns);
    if (lost != 0)
        return "the last row is incomplete: " + std::to_string(lost) + " of " +
               std::to_string(columns) + " cells, which the game drops";
    return "";
}

// Faults that show once the board is built: a cage that swallows a special bubble, a board with
// no empty bottom row, a rotating board with no hub.
std::string faultsOnBoard(const Level& level, const std::vector<int>& codesAsRead) {
    const int columns = LevelReadFromJson::total_column;
    for (const auto& line : level.bubbleMatrix) {
        for (const Bubble* bubble : line) {
            if (!bubble || bubble->image_id != BubbleKind::CAGE_CELL) continue;
            // Turns the bubble's row and column back into an index of the flat list, so the cage
            // cell can be compared with the code the file had in that place.
            const std::size_t i = static_cast<std::size_t>(bubble->row) * columns + bubble->column;
            // An index past the end of the list counts as EMPTY, so a cage cell reaching below the
            // file's last row covers nothing. The range test that follows relies on the numeric
            // order of the kind codes from PANDA to BASE_CAGE.
            const int was = i < codesAsRead.size() ? codesAsRead[i] : BubbleKind::EMPTY;
            if (was == BubbleKind::HUB ||
                (was >= BubbleKind::PANDA && was <= BubbleKind::BASE_CAGE))
                return "a big cage's cell at " + cellText(bubble->column, bubble->row) +
                       " covers the kind-" + std::to_string(was) + " bubble there";
        }
    }
    // The hub is looked for on the built board, not in the file's codes, so one that did not make
    // it onto the board counts as missing.
    if (level.gameType == Level::ROTATING) {
        bool hub = false;
        for (const auto& line : level.bubbleMatrix)
            for (const Bubble* bubble : line)
                if (bubble && bubble->image_id == BubbleKind::HUB) hub = true;
        if (!hub) return "a rotating board needs a code-12 hub and this one has none";
    }
    // A shot lands in the cell under it, and the board only grows after a landing: without an
    // empty bottom row the first shot that reaches the bubbles from below has nowhere to go.
    if (!level.bubbleMatrix.empty()) {
        // Rows count from 0, so on a board of 12 rows the message names row 11.
        const auto& bottom = level.bubbleMatrix.back();
        for (const Bubble* bubble : bottom) {
            if (bubble)
                return "the bottom row " + std::to_string(level.bubbleMatrix.size() - 1) +
                       " holds a bubble at " + cellText(bubble->column, bubble->row) +
                       ": end the board with an empty row, or no shot can land";
        }
    }
    return "";
}

// The board on a scene of the visible frame, over the game's background, as the level's scene
// shows it before the first shot; false (logged) when the picture cannot be written.
bool drawBoard(HelloWorld* board, const std::string& path, int frames) {
    const AppVisibleGameFrame& f = g_visibleframeRect;
    eng::Scene* stage = eng::Scene::create();
    if (eng::Sprite* bg = eng::Sprite::create("bg.jpg")) {
        // The anchor is the middle of the picture's lower edge, so the position centres it across
        // the visible frame and stands it on the frame's bottom. Without the picture the board is
        // drawn on a bare stage.
        bg->setAnchorPoint(eng::Vec2(0.5f, 0));
        bg->setPosition(f.visibleOrigin.x + f.visibleWidth / 2, f.visibleOrigin.y);
        stage->addChild(bg, -5000);
    }
    stage->addChild(board);
    auto* director = eng::Director::getInstance();
    // The first board drawn starts the director; a later one takes the place of the stage left
    // running by the file before.
    if (director->getRunningScene())
        director->replaceScene(stage);  // switched before the next frame is drawn
    else
        director->runWithScene(stage);
    // The result is kept until the board is off the stage, so a failed write detaches it as well.
    const bool written = eng::takeScreenshot(path, frames);
    // The board goes with its file; the stage stays until the next file's replaces it.
    stage->removeChild(board, false);
    if (!written) eng::log::error("check-level: cannot write the screenshot " + path);
    return written;
}

}  // namespace

std::string checkLevelFile(const std::string& file, bool& ok, const std::string& screenshot,
                           int frames) {
    // False until the board has passed the checks, so the early returns need not set it.
    ok = false;
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(file, ec);
    // The error_code overloads turn a file system failure into an error line instead of an
    // exception. A directory is refused here too.
    if (ec || !std::filesystem::is_regular_file(path, ec)) return errorLine(file, "no such file");

    // Clears what the previous file's board left in the shared statics before the next one is
    // read.
    Bubble::resetStaticElements();
    if (!LevelReadFromJson::read_Json(path.string()))
        return errorLine(file, LevelReadFromJson::lastProblem);
    // A read that reports success can still leave a problem behind, and that counts as a fault
    // too.
    if (!LevelReadFromJson::lastProblem.empty())
        return errorLine(file, LevelReadFromJson::lastProblem);
    std::string fault = faultsAsRead();
    if (!fault.empty()) return errorLine(file, fault);

    // Build the board as the level's scene does: rotating boards cut three columns on the left
    // and one on the right and fix the row offset first; scrolling boards place the pictures
    // first.
    const auto type = static_cast<Level::GAMETYPE>(LevelReadFromJson::levelType);
    const bool rotating = type == Level::ROTATING;
    Bubble::column_offset = rotating ? 3 : 0;
    Bubble::column_rightoffset = rotating ? 1 : 0;
    // A copy, because faultsOnBoard needs the codes as they stood before the board was built.
    const std::vector<int> codesAsRead = LevelReadFromJson::image_Id_List;

    // This function holds the reference that new gives, so each return from here on must release
    // it.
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

    fault = faultsOnBoard(level, codesAsRead);
    if (!fault.empty()) {
        scene->release();
        return errorLine(file, fault);
    }

    rapidjson::StringBuffer out;
    Writer w(out);
    w.StartObject();
    w.Key("file");
    w.String(file.c_str(), static_cast<rapidjson::SizeType>(file.size()));
    w.Key("levelType");
    w.Int(LevelReadFromJson::levelType);
    w.Key("totalMoves");
    w.Int(LevelReadFromJson::totalMoves);
    w.Key("rows");
    w.Int(LevelReadFromJson::total_row);
    w.Key("columns");
    w.Int(LevelReadFromJson::total_column);
    w.Key("target");
    w.Int(level.target);
    w.Key("maxScore");
    w.Int(level.maxScore);
    w.Key("rowOffset");
    w.Int(Bubble::rowOffset);
    writeCells(w, "anchorCells", level.anchorCells);
    writeCells(w, "reaperCells", level.reaperCells);
    writeCells(w, "bigCageCells", level.bigCageCells);
    writeCells(w, "gearCells", level.gearCells);
    // topMarkers may hold null entries; only the others are counted.
    int markers = 0;
    for (const auto* marker : level.topMarkers)
        if (marker) ++markers;
    w.Key("topMarkers");
    w.Int(markers);
    w.Key("cells");
    w.StartArray();
    // One inner array per row; a place without a bubble is written as the EMPTY code, so the
    // columns stay aligned.
    for (const auto& line : level.bubbleMatrix) {
        w.StartArray();
        for (const Bubble* bubble : line) w.Int(bubble ? bubble->image_id : BubbleKind::EMPTY);
        w.EndArray();
    }
    w.EndArray();
    w.Key("colours");
    w.StartArray();
    for (int colour : board->getBubbleTypeinMainbubbleMatrix()) w.Int(colour);
    w.EndArray();
    w.EndObject();

    ok = true;
    // An empty path skips the drawing. When the picture cannot be written, ok turns false but the
    // full line is still returned, so a playable board can come with exit status 1.
    if (!screenshot.empty() && !drawBoard(scene, screenshot, frames)) ok = false;
    scene->release();
    return out.GetString();
}

// Returns 2 when no file is given, 1 when at least one file failed and 0 otherwise. A failed file
// does not stop those after it.
int runLevelCheck(const std::vector<std::string>& files, const LevelCheckOptions& options) {
    if (files.empty()) {
        std::fputs("marrowquintel: check-level needs at least one level file\n", stderr);
        return 2;
    }
    if (options.seed) eng::seedRandom(*options.seed);
    // The checker runs without the game's pictures and animations; only errors are worth a line.
    eng::log::setThreshold(eng::LogLevel::Error);

    auto* director = eng::Director::getInstance();
    // The frame size, 768 by 1024 unless given, is set before applyLaunchSettings, which sets up
    // the visible frame.
    const auto frame = options.frame.value_or(std::pair<int, int>{768, 1024});
    director->setFrameSize(
        eng::Size(static_cast<float>(frame.first), static_cast<float>(frame.second)));
    Bubble::resetStaticElements();
    applyLaunchSettings();

    // Pictures only when a board is to be drawn.
    if (options.screenshot) loadGameArt();

    int status = 0;
    for (const std::string& file : files) {
        bool ok = false;
        std::string picture;
        if (options.screenshot) {
            picture = *options.screenshot;
            // With several files each picture needs its own name: "out/board.png" and
            // "levelData3.json" give "out/board-levelData3.png". A single file uses the path as
            // given.
            if (files.size() > 1) {
                std::filesystem::path p(picture);
                picture = (p.parent_path() /
                           (p.stem().string() + "-" + std::filesystem::path(file).stem().string() +
                            p.extension().string()))
                              .string();
            }
        }
        std::string line = checkLevelFile(file, ok, picture, options.frames);
        std::fputs(line.c_str(), stdout);
        std::fputc('\n', stdout);
        if (!ok) status = 1;
    }
    eng::AutoreleasePool::getInstance().clear();
    return status;
}
