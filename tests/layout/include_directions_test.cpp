// The folders of src/ include one way only, and the libraries under the engine are seen only by
// the engine module that wraps them. The README's layout section says the same in words; the
// tables here are the rule the build holds to.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The game's folders from the bottom up. A folder may include the engine, itself and any folder
// before it in this list, never one after it.
const std::vector<std::string> kGameFolders = {"bridges", "board",    "effects", "play",
                                               "screens", "headless", "app"};

// Which parts of src/ may include a library's headers (by the first path segment under src/, or
// a deeper prefix for the engine's backends). RapidJSON reads and writes the game's own formats
// at its edges: the level and shape readers (board) and the tools' JSON lines (headless, app);
// the scenes and effects between them work on game types only.
const std::map<std::string, std::vector<std::string>> kLibraryUsers = {
    {"SDL", {"engine/window/sdl/", "engine/render/sdl/", "engine/audio/mixer/"}},
    {"chipmunk", {"engine/physics/chipmunk/"}},
    {"curl", {"engine/platform/"}},
    {"pugixml", {"engine/"}},
    {"rapidjson", {"engine/", "board/", "headless/", "app/"}},
};

struct Include {
    std::string file;  // relative to src/
    int line;
    std::string target;
    bool quoted;
};

std::vector<Include> includesUnder(const fs::path& src) {
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    std::vector<Include> found;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::ifstream in(entry.path());
        std::string text;
        int line = 0;
        while (std::getline(in, text)) {
            ++line;
            std::smatch m;
            if (std::regex_search(text, m, kInclude))
                found.push_back({fs::relative(entry.path(), src).generic_string(), line, m[2].str(),
                                 m[1].str() == "\""});
        }
    }
    return found;
}

std::string firstSegment(const std::string& path) {
    return path.substr(0, path.find('/'));
}

int rankOf(const std::string& folder) {
    auto it = std::find(kGameFolders.begin(), kGameFolders.end(), folder);
    return it == kGameFolders.end() ? -1 : static_cast<int>(it - kGameFolders.begin());
}

// Why `inc` breaks the layout, or empty when it keeps to it.
std::string fault(const Include& inc) {
    const std::string from = firstSegment(inc.file);
    if (!inc.quoted) {
        for (const auto& [library, users] : kLibraryUsers) {
            if (inc.target.rfind(library, 0) != 0) continue;
            for (const std::string& prefix : users)
                if (inc.file.rfind(prefix, 0) == 0) return {};
            return library + " headers are for " + users.front() + " and the others listed";
        }
        return {};
    }
    if (inc.target.find('/') == std::string::npos)
        return "includes are written from src/ (folder/file.h)";
    const std::string to = firstSegment(inc.target);
    if (from == "engine")
        return to == "engine" ? std::string() : "the engine layer includes nothing of the game";
    if (to == "engine") return {};
    const int fromRank = rankOf(from);
    const int toRank = rankOf(to);
    if (toRank < 0) return "'" + to + "' is no folder of src/";
    if (toRank > fromRank) return from + "/ is below " + to + "/ and may not include it";
    return {};
}

fs::path sourceRoot() {
    return fs::path(MQ_SOURCE_DIR) / "src";
}

}  // namespace

TEST(IncludeDirections, EveryFolderOfSrcHasItsPlace) {
    for (const auto& entry : fs::directory_iterator(sourceRoot())) {
        if (!entry.is_directory()) continue;
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "engine" || rankOf(name) >= 0)
            << "src/" << name
            << " is not in the include order: add it to kGameFolders and the README's layout";
    }
}

TEST(IncludeDirections, NoFolderIncludesUpwardsAndLibrariesStayInTheirModules) {
    const std::vector<Include> includes = includesUnder(sourceRoot());
    ASSERT_GT(includes.size(), 100u) << "no sources found under " << sourceRoot();
    for (const Include& inc : includes) {
        const std::string why = fault(inc);
        EXPECT_TRUE(why.empty()) << "src/" << inc.file << ":" << inc.line << " includes "
                                 << inc.target << ": " << why;
    }
}

// The rule itself, on made-up includes, so that a change to it that lets everything through
// shows here.
TEST(IncludeDirections, TheRuleTellsUpFromDown) {
    struct Case {
        Include inc;
        bool allowed;
    };
    const Case cases[] = {
        {{"board/bubble.cpp", 1, "board/level.h", true}, true},
        {{"board/bubble.cpp", 1, "bridges/sound_manager.h", true}, true},
        {{"board/bubble.cpp", 1, "play/hello_world.h", true}, false},
        {{"effects/a.cpp", 1, "screens/main_page.h", true}, false},
        {{"app/launch.cpp", 1, "headless/simulate.h", true}, true},
        {{"headless/simulate.cpp", 1, "app/launch.h", true}, false},
        {{"bridges/x.cpp", 1, "board/bubble.h", true}, false},
        {{"engine/scene/node.cpp", 1, "board/bubble.h", true}, false},
        {{"play/x.cpp", 1, "hello_world.h", true}, false},
        {{"play/x.cpp", 1, "SDL2/SDL.h", false}, false},
        {{"engine/scene/node.cpp", 1, "SDL2/SDL.h", false}, false},
        {{"engine/window/sdl/sdl_view.cpp", 1, "SDL2/SDL.h", false}, true},
        {{"play/x.cpp", 1, "rapidjson/document.h", false}, false},
        {{"board/x.cpp", 1, "rapidjson/document.h", false}, true},
        {{"play/x.cpp", 1, "vector", false}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fault(c.inc).empty(), c.allowed) << c.inc.file << " -> " << c.inc.target;
}
