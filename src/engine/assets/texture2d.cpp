/*
 * Fills a texture in two stages: initWithFile reads only the header's size and remembers the path,
 * and getPixels reads the file again and decodes it on first demand. initWithRgba skips the second
 * stage by taking ready pixels. The const getters write to mutable members, so the decoded pixels,
 * the failed flag and the opacity answer are kept between calls. Both init methods take a new
 * serial and forget the opacity answer, since it belonged to the earlier picture.
 */
#include "engine/assets/texture2d.h"

#include "engine/assets/file_utils.h"
#include "engine/base/log.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>

namespace eng {

namespace {

// The bytes of a picture file as stb reads them.
const stbi_uc* bytesOf(const std::string& data) {
    return reinterpret_cast<const stbi_uc*>(data.data());
}

}  // namespace

std::uint64_t Texture2D::nextSerial() {
    static std::uint64_t serial = 0;
    return ++serial;
}

bool Texture2D::isOpaque() const {
    // Negative means not worked out yet; the scan runs once per picture and its answer is kept as
    // 0 or 1.
    if (opaque_ < 0) {
        const std::vector<std::uint8_t>& pixels = getPixels();
        // An empty buffer means decoding failed, and it must not count as opaque just because the
        // loop finds no alpha byte to reject.
        bool opaque = !pixels.empty();
        for (std::size_t i = 3; i < pixels.size() && opaque; i += 4) opaque = pixels[i] == 255;
        opaque_ = opaque ? 1 : 0;
    }
    return opaque_ == 1;
}

Texture2D::~Texture2D() {
    if (backendHandle_ && backendDeleter_) backendDeleter_(backendHandle_);
}

bool Texture2D::initWithFile(const std::string& fullPath) {
    std::string data;
    if (!FileUtils::readPath(fullPath, data) || data.empty()) {
        log::warning("texture: cannot read '" + fullPath + "'");
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // stb takes the length as an int, so the size test has to come before the cast.
    if (data.size() > 0x7fffffff ||
        !stbi_info_from_memory(bytesOf(data), int(data.size()), &w, &h, &channels) || w <= 0 ||
        h <= 0) {
        log::warning("texture: '" + fullPath + "' is not a PNG or JPEG picture");
        return false;
    }
    // The header is all that is read so far: a picture larger than any the game draws (a few
    // bytes can declare gigabytes of pixels) is refused before it is ever decoded.
    if (w > kMostPixelsASide || h > kMostPixelsASide) {
        log::warning("texture: '" + fullPath + "' is " + std::to_string(w) + "x" +
                     std::to_string(h) + " pixels; the game reads pictures of at most " +
                     std::to_string(kMostPixelsASide) + " a side");
        return false;
    }
    // Members change only after every check has passed, so a failed call leaves the earlier
    // picture as it was.
    path_ = fullPath;
    serial_ = nextSerial();
    opaque_ = -1;
    width_ = w;
    height_ = h;
    pixels_.clear();
    decoded_ = false;
    decodeFailed_ = false;
    return true;
}

bool Texture2D::initWithRgba(int width, int height, std::vector<std::uint8_t> pixels) {
    // Widening before multiplying keeps the product from overflowing int; a 2x3 picture needs
    // exactly 24 bytes.
    if (width <= 0 || height <= 0 ||
        pixels.size() != std::size_t(width) * std::size_t(height) * 4) {
        log::warning("texture: RGBA data does not match its size");
        return false;
    }
    serial_ = nextSerial();
    opaque_ = -1;
    width_ = width;
    height_ = height;
    pixels_ = std::move(pixels);
    decoded_ = true;
    decodeFailed_ = false;
    return true;
}

const std::vector<std::uint8_t>& Texture2D::getPixels() const {
    if (decoded_ || decodeFailed_) return pixels_;
    std::string data;
    int w = 0, h = 0, channels = 0;
    stbi_uc* rgba = nullptr;
    if (FileUtils::readPath(path_, data) && !data.empty() && data.size() <= 0x7fffffff) {
        // The final 4 asks for RGBA whatever the file holds, which the byte count below and the
        // alpha stride in isOpaque rely on.
        rgba = stbi_load_from_memory(bytesOf(data), int(data.size()), &w, &h, &channels, 4);
    }
    // The file may have changed since its header was read; callers already have the old size, so
    // different dimensions count as a failure.
    if (!rgba || w != width_ || h != height_) {
        log::warning("texture: cannot decode '" + path_ + "'" +
                     (rgba ? std::string(": its size changed") : ""));
        if (rgba) stbi_image_free(rgba);
        decodeFailed_ = true;
        pixels_.clear();
        return pixels_;
    }
    pixels_.assign(rgba, rgba + std::size_t(w) * std::size_t(h) * 4);
    stbi_image_free(rgba);
    decoded_ = true;
    return pixels_;
}

void Texture2D::setBackendHandle(void* handle, std::function<void(void*)> deleter) const {
    // Setting the same handle again replaces only the deleter; running the old one would destroy
    // the handle still in use.
    if (backendHandle_ && backendHandle_ != handle && backendDeleter_) {
        backendDeleter_(backendHandle_);
    }
    backendHandle_ = handle;
    backendDeleter_ = std::move(deleter);
}

}  // namespace eng
