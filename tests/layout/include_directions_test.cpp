// The folders of src/ include one way only, and the libraries under the engine are seen only by
// the engine module that wraps them. The README's layout section says the same in words; the
// tables here are the rule the build holds to.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The game's folders from the bottom up. A folder may include the engine, itself and any folder
// before it in this list, never one after it.
const std::vector<std::string> kGameFolders = {"bridges", "board",    "effects", "play",
                                               "screens", "headless", "app"};

// The engine's modules from the bottom up, held as the game's folders are: a module may include
// itself and any module before it. Reading up: the basics (geometry, colours, clock, log, quit
// signals); the asset readers and caches; the drawing interface; the scene graph and its
// director; what acts on the scene (physics, input, actions); the services that post back to it
// (store, remote settings, links); sound; the widgets; skeletal animation; the window, which
// runs the director; and the tester's tools over everything. There are no exceptions: where the
// scene graph meets a system above it, it holds it through an interface of its own
// (engine/scene/node_system.h) or the member is defined up in that system's module.
const std::vector<std::string> kEngineModules = {
    "base",     "assets", "render", "scene",    "physics", "input",   "actions",
    "platform", "audio",  "ui",     "skeleton", "window",  "devtools"};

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

int rankIn(const std::vector<std::string>& order, const std::string& name) {
    auto it = std::find(order.begin(), order.end(), name);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

int rankOf(const std::string& folder) {
    return rankIn(kGameFolders, folder);
}

// "engine/scene/node.cpp" -> "scene"
std::string engineModuleOf(const std::string& path) {
    const std::size_t start = path.find('/') + 1;
    return path.substr(start, path.find('/', start) - start);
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
    if (from == "engine") {
        if (to != "engine") return "the engine layer includes nothing of the game";
        const std::string fromModule = engineModuleOf(inc.file);
        const std::string toModule = engineModuleOf(inc.target);
        const int fromRank = rankIn(kEngineModules, fromModule);
        const int toRank = rankIn(kEngineModules, toModule);
        if (toRank < 0) return "'" + toModule + "' is no module of src/engine/";
        if (toRank > fromRank)
            return "engine/" + fromModule + "/ is below engine/" + toModule +
                   "/ and may not include it";
        return {};
    }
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

TEST(IncludeDirections, EveryEngineModuleHasItsPlace) {
    for (const auto& entry : fs::directory_iterator(sourceRoot() / "engine")) {
        if (!entry.is_directory()) continue;
        const std::string name = entry.path().filename().string();
        EXPECT_GE(rankIn(kEngineModules, name), 0)
            << "src/engine/" << name
            << " is not in the engine's module order: add it to kEngineModules and the README";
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
        {{"engine/scene/sprite.cpp", 1, "engine/render/renderer.h", true}, true},
        {{"engine/render/screenshot.cpp", 1, "engine/scene/director.h", true}, false},
        {{"engine/assets/particle_config.h", 1, "engine/render/renderer.h", true}, false},
        {{"engine/window/sdl/sdl_view.cpp", 1, "engine/scene/director.h", true}, true},
        {{"engine/scene/node.cpp", 1, "engine/actions/action.h", true}, false},
        {{"engine/actions/node_actions.cpp", 1, "engine/scene/node.h", true}, true},
        {{"engine/scene/sprite.cpp", 1, "engine/actions/action.h", true}, false},
        {{"engine/platform/remote_config.cpp", 1, "engine/window/gl_view.h", true}, false},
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
