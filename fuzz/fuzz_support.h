#pragma once

// What the fuzz targets share: a quiet log, a scratch directory of this process, and the bytes of
// an input as a file in it (the readers under test read files, as the game does).

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/base/log.h"

namespace fuzz {

inline void quietLog() {
    eng::log::setSink([](eng::LogLevel, const std::string&) {});
}

// A directory of this process, made once, under $TMPDIR; removed when the process exits. Kept
// on the heap so that it outlives the static destructors that run before the exit handler.
inline const std::string& scratch() {
    static const std::string* dir = [] {
        std::filesystem::path p =
            std::filesystem::temp_directory_path() / ("mq-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        auto* path = new std::string(p.string());
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*dir, ignored);
        });
        return path;
    }();
    return *dir;
}

inline std::string writeInput(const std::string& name, std::string_view bytes) {
    std::string path = scratch() + "/" + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
    return path;
}

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz
