#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace eng {

// A picture. Its size is read from the file's header when the texture is made; the RGBA pixels
// are decoded only when someone asks for them (the window renderer, once, or a screenshot).
// Headless runs never decode.
class Texture2D : public Ref {
  public:
    Texture2D() = default;
    ~Texture2D() override;

    // The largest picture side a file may declare (the game's largest sheet is 2048 wide).
    static constexpr int kMostPixelsASide = 4096;

    // From a PNG or JPEG file at `fullPath`; false (logged) when the file is missing, is not a
    // picture we can read, or declares more than kMostPixelsASide pixels a side.
    bool initWithFile(const std::string& fullPath);
    // From RGBA pixels, row by row from the top (`pixels` holds width * height * 4 bytes).
    bool initWithRgba(int width, int height, std::vector<std::uint8_t> pixels);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    const std::string& getPath() const { return path_; }

    // RGBA pixels, decoded on first use; empty when decoding fails (logged once).
    const std::vector<std::uint8_t>& getPixels() const;
    bool isDecoded() const { return decoded_; }
    // Every pixel fully opaque (decodes the picture; false when it cannot be decoded).
    bool isOpaque() const;
    // Different for every picture a texture has held in this run, so that a frame drawn from
    // it earlier can tell the picture is the same (texture addresses are reused).
    std::uint64_t getSerial() const { return serial_; }

    // A slot for the window renderer's own copy of this picture (made once per texture). The
    // deleter runs when the texture goes or the slot is refilled.
    void* getBackendHandle() const { return backendHandle_; }
    void setBackendHandle(void* handle, std::function<void(void*)> deleter) const;

  private:
    static std::uint64_t nextSerial();

    std::string path_;
    std::uint64_t serial_ = nextSerial();
    mutable signed char opaque_ = -1;  // unknown until asked
    int width_ = 0;
    int height_ = 0;
    mutable std::vector<std::uint8_t> pixels_;
    mutable bool decoded_ = false;
    mutable bool decodeFailed_ = false;
    mutable void* backendHandle_ = nullptr;
    mutable std::function<void(void*)> backendDeleter_;
};

}  // namespace eng
