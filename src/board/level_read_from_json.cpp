/*
 * Turns the text of a level file into the statics that describe the current level. read_Json finds
 * the file and hands its contents to readFromText, which trims and parses the text before it
 * writes any level data. A failure up to that point returns false and changes only lastProblem; a
 * fault found later is replaced by a default and the read still returns true. There is one set of
 * statics, so a successful read overwrites the level before it.
 */
#include "board/level_read_from_json.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>

#include "engine/assets/file_utils.h"
#include "engine/assets/json_parse.h"
#include "engine/base/log.h"

int LevelReadFromJson::levelType = 0;
int LevelReadFromJson::totalMoves = 0;
int LevelReadFromJson::total_row = 0;
int LevelReadFromJson::total_column = 0;
std::vector<int> LevelReadFromJson::image_Id_List;
std::string LevelReadFromJson::lastProblem;

namespace {

// Scrolling levels (types 1 and 2) are 11 columns wide, rotating ones (type 3) 15.
constexpr int kScrollingColumns = 11;
constexpr int kRotatingColumns = 15;
// In a level file 0 is an empty cell and 9 stands for colour 0.
constexpr int kColourZeroValue = 9;

// Reads a whole-number member, or `fallback` when it is missing or not an int.
int intMember(const rapidjson::Value& root, const char* key, int fallback, const std::string& where,
              std::string& problem) {
    auto it = root.FindMember(key);
    // A missing key gives the fallback silently; only a value of the wrong type is logged and
    // recorded.
    if (it == root.MemberEnd()) return fallback;
    // IsInt also rejects numbers with a fraction part and those outside the 32-bit range, so 3.0
    // and 3000000000 both end in the fallback.
    if (!it->value.IsInt()) {
        // Only the first problem is kept for lastProblem, while the log receives each one.
        if (problem.empty()) problem = std::string("\"") + key + "\" is not a whole number";
        eng::log::warning(where + ": \"" + key + "\" is not a whole number; using " +
                          std::to_string(fallback));
        return fallback;
    }
    return it->value.GetInt();
}

}  // namespace

bool LevelReadFromJson::logsFailures = true;

int LevelReadFromJson::columnsForType(int type) {
    if (type == 1 || type == 2) return kScrollingColumns;
    if (type == 3) return kRotatingColumns;
    // Zero tells readFromText that the type sets no width of its own.
    return 0;
}

bool LevelReadFromJson::read_Json(std::string path) {
    auto* files = eng::FileUtils::getInstance();
    std::string full = files->fullPathForFilename(path);
    if (full.empty() || !files->isFileExist(full)) {
        lastProblem = "file not found";
        if (logsFailures)
            eng::log::error("level file " + path + " not found; keeping the previous level");
        return false;
    }
    return readFromText(files->getStringFromFile(full), path);
}

bool LevelReadFromJson::readFromText(const std::string& text, const std::string& where) {
    // Whatever follows the last closing brace is not part of the level.
    std::string::size_type lastBrace = text.find_last_of('}');
    // The cut falls just after the brace, so `{"a":[]} end` is parsed as `{"a":[]}`.
    std::string body = lastBrace == std::string::npos ? "" : text.substr(0, lastBrace + 1);

    if (lastBrace == std::string::npos) {
        lastProblem = "does not parse: there is no closing \"}\"";
        if (logsFailures)
            eng::log::error(where + " " + lastProblem + "; keeping the previous level");
        return false;
    }
    rapidjson::Document doc;
    const rapidjson::ParseResult parsed = eng::json::parse(body, doc);
    if (parsed.IsError()) {
        std::string what = rapidjson::GetParseError_En(parsed.Code());
        // The final full stop is dropped because the position is appended to the same sentence.
        if (!what.empty() && what.back() == '.') what.pop_back();
        // The place as an editor shows it: line and column from 1, counted in bytes.
        const std::size_t offset = std::min<std::size_t>(parsed.Offset(), body.size());
        std::size_t line = 1;
        std::size_t lineStart = 0;
        for (std::size_t i = 0; i < offset; ++i) {
            if (body[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        }
        lastProblem = "does not parse: " + what + " (line " + std::to_string(line) + ", column " +
                      std::to_string(offset - lineStart + 1) + ", byte " + std::to_string(offset) +
                      ")";
        if (logsFailures)
            eng::log::error(where + " " + lastProblem + "; keeping the previous level");
        return false;
    }
    if (!doc.IsObject()) {
        lastProblem = "does not parse: the top level is not a JSON object";
        if (logsFailures)
            eng::log::error(where + " " + lastProblem + "; keeping the previous level");
        return false;
    }

    std::string problem;
    // The level statics change from here on, so any check that returns false has to stay above
    // this line.
    levelType = intMember(doc, "leveltype", 0, where, problem);
    totalMoves = intMember(doc, "move", 0, where, problem);
    int columns = columnsForType(levelType);
    // An unknown level type keeps the width of the previous level, and the row count below is then
    // worked out with it.
    if (columns > 0) total_column = columns;

    image_Id_List.clear();
    auto board = doc.FindMember("a");
    if (board == doc.MemberEnd() || !board->value.IsArray()) {
        if (problem.empty())
            problem = board == doc.MemberEnd() ? "has no \"a\"" : "\"a\" is not an array";
        eng::log::warning(where + " " + problem + "; the board is empty");
    } else {
        const auto& cells = board->value;
        image_Id_List.reserve(cells.Size());
        for (rapidjson::SizeType i = 0; i < cells.Size(); ++i) {
            // A cell that is not an int stays 0 and so becomes -1 below; it still takes its place,
            // which keeps the cells after it in position.
            int value = 0;
            if (cells[i].IsInt()) {
                value = cells[i].GetInt();
            } else {
                std::string fault = "cell " + std::to_string(i) + " of \"a\" is not a whole number";
                if (problem.empty()) problem = fault;
                eng::log::warning(where + ": " + fault + "; the cell is left empty");
            }
            // File values 0, 9, 5 and 13 become -1, 0, 5 and 13.
            image_Id_List.push_back(value == 0 ? -1 : value == kColourZeroValue ? 0 : value);
        }
    }
    // Integer division leaves out an incomplete last row: 115 cells at 11 columns give 10 rows,
    // and the other 5 codes remain in image_Id_List. The width test prevents a division by zero
    // before any known type has been read.
    total_row = total_column > 0 ? static_cast<int>(image_Id_List.size()) / total_column : 0;
    if (image_Id_List.empty()) total_row = 0;
    // Assigned even when empty, which clears the message of an earlier file.
    lastProblem = problem;
    return true;
}
