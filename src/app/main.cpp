#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/identity.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/devtools/scene_dump.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"

// The page's --dump-scene, for testers and the browser test: the running scene as JSON (the same
// form as the file), read from the page with UTF8ToString(Module._mq_scene_json()). The text
// stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mq_scene_json() {
    static std::string json;
    eng::Director* director = eng::Director::getInstanceIfExists();
    json = eng::sceneToJson(director ? director->getRunningScene() : nullptr);
    return json.c_str();
}
#endif

int main(int argc, char** argv) {
    declareGameIdentity();
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = parseCommandLine(args);
    if (!parsed.commandLine) {
        // The fault alone, where the player sees it; the usage is one option away.
        std::fprintf(stderr, "marrowquintel: %s\nmarrowquintel: see --help\n",
                     parsed.error.c_str());
        return 2;
    }
    return runCommandLine(*parsed.commandLine);
}
