/*
 * Sends each message to the installed sink or, without one, to stderr. Threshold and sink are
 * shared by the whole process; the threshold's starting value is read once from the environment,
 * before any call to setThreshold can replace it.
 */
#include "engine/base/log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace eng::log {
namespace {

LogLevel initialThreshold() {
    const char* env = std::getenv("MQ_LOG");
    if (env && std::strcmp(env, "debug") == 0) return LogLevel::Debug;
    if (env && std::strcmp(env, "warning") == 0) return LogLevel::Warning;
    if (env && std::strcmp(env, "error") == 0) return LogLevel::Error;
    // An unset variable or an unknown word ends here; the match is case-sensitive, so "Debug" also
    // gives Info.
    return LogLevel::Info;
}

LogLevel g_threshold = initialThreshold();
Sink g_sink;

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

}  // namespace

void setThreshold(LogLevel level) {
    g_threshold = level;
}
LogLevel threshold() {
    return g_threshold;
}
void setSink(Sink sink) {
    g_sink = std::move(sink);
}
const Sink& currentSink() {
    return g_sink;
}

void write(LogLevel level, const std::string& message) {
    // The sink comes before the threshold test, so it receives every level; the threshold filters
    // stderr only.
    if (g_sink) {
        g_sink(level, message);
        return;
    }
    if (level < g_threshold) return;
    std::fprintf(stderr, "[%s] %s\n", levelName(level), message.c_str());
}

}  // namespace eng::log
