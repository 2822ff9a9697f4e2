#pragma once

#include <functional>
#include <string>

namespace eng {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

// The engine's plain text log. Lines go to stderr as "[level] message"; a test may install a sink
// to capture them. Lines below the threshold (Info by default; Debug with MQ_LOG=debug) are
// dropped.
namespace log {

void setThreshold(LogLevel level);
LogLevel threshold();
using Sink = std::function<void(LogLevel, const std::string&)>;
// Replaces where lines go; an empty sink restores stderr.
void setSink(Sink sink);
// Where lines go now (empty: stderr), for a sink that passes lines on to the one before it.
const Sink& currentSink();
void write(LogLevel level, const std::string& message);

inline void debug(const std::string& m) {
    write(LogLevel::Debug, m);
}
inline void info(const std::string& m) {
    write(LogLevel::Info, m);
}
inline void warning(const std::string& m) {
    write(LogLevel::Warning, m);
}
inline void error(const std::string& m) {
    write(LogLevel::Error, m);
}

}  // namespace log
}  // namespace eng
