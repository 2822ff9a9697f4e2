/*
 * Puts a sink of its own into the engine's log for as long as the object lives and keeps the first
 * warning or error whose start marks it as an asset problem. The constructor saves the sink in
 * place and the destructor puts it back, so nested watches must end in the reverse order of their
 * creation.
 */
#include "headless/asset_watch.h"

#include <cstdio>

#include "engine/base/log.h"

namespace {

const char* levelName(eng::LogLevel level) {
    switch (level) {
        case eng::LogLevel::Debug:
            return "debug";
        case eng::LogLevel::Info:
            return "info";
        case eng::LogLevel::Warning:
            return "warning";
        case eng::LogLevel::Error:
            return "error";
    }
    return "?";
}

}  // namespace

AssetWatch::AssetWatch() : previous_(eng::log::currentSink()) {
    // The sink holds this, so the object must stay at its address until the destructor takes the
    // sink out again.
    eng::log::setSink([this](eng::LogLevel level, const std::string& line) {
        if (level >= eng::LogLevel::Warning && fault_.empty() && isAssetFault(line)) fault_ = line;
        if (previous_)
            previous_(level, line);
        else if (level >= eng::log::threshold())
            std::fprintf(stderr, "[%s] %s\n", levelName(level), line.c_str());
    });
}

AssetWatch::~AssetWatch() {
    eng::log::setSink(previous_);
}

bool AssetWatch::isAssetFault(const std::string& line) {
    // The prefixes the engine's asset readers, caches and asset-built nodes write, and the
    // board's shape file reader.
    static const char* const kPrefixes[] = {"assets:",
                                            "texture:",
                                            "sprite frames:",
                                            "sprite:",
                                            "animations:",
                                            "plist:",
                                            "font:",
                                            "label:",
                                            "particles:",
                                            "skeleton:",
                                            "shape file",
                                            "shape ",
                                            "game scene: no portal"};
    // Searching backwards from index 0 can match only at the very start, so a line that mentions
    // "texture:" further on is not a fault.
    for (const char* prefix : kPrefixes)
        if (line.rfind(prefix, 0) == 0) return true;
    return false;
}

std::string untrustedMessage(const std::string& tool, const std::string& fault) {
    return "marrowquintel: " + tool +
           ": an asset the game's play depends on is missing or broken, so the result would not "
           "be the game's: " +
           fault;
}
