#include "engine/render/software/software_renderer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/assets/texture2d.h"
#include "engine/base/log.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace eng {
namespace {

// Rounded to the nearest byte (the value is clamped first, so adding a half rounds).
std::uint8_t toByte(float v) {
    // 255 becomes 255.5 and truncates back to 255, so the added half cannot overflow the byte;
    // 99.5 becomes 100.
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
}

}  // namespace

// A side below 1 is raised to 1, which keeps the pixel array non-empty. The clip, damage and array
// are sized from the members, not the parameters, so width_ and height_ must stay declared ahead
// of them in the class.
SoftwareRenderer::SoftwareRenderer(int width, int height, bool keepPicture)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      keepPicture_(keepPicture),
      clip_{0, 0, width_, height_},
      damage_{clip_},
      pixels_(std::size_t(width_) * std::size_t(height_) * 4, 0) {
    if (width <= 0 || height <= 0)
        log::error("SoftwareRenderer: picture " + std::to_string(width) + "x" +
                   std::to_string(height) + " is empty; drawing into 1x1 instead");
}

void SoftwareRenderer::beginFrame(const AffineTransform& designToFrame, Color4B clear) {
    beginFrameOver(designToFrame);
    // The clip is the whole picture again by now, so this wipes whatever the last frame left.
    // Since fill replaces pixels, a translucent clear colour does not let the old picture show
    // through.
    fill(clip_, clear);
}

// Starts a frame on top of the pixels already there. Damage counts as the whole picture unless
// setDamage narrows it afterwards.
void SoftwareRenderer::beginFrameOver(const AffineTransform& designToFrame) {
    ++frames_;
    designToFrame_ = designToFrame;
    clip_ = {0, 0, width_, height_};
    damage_ = {clip_};
}

void SoftwareRenderer::setClip(const PixelRect* rect) {
    clip_ = {0, 0, width_, height_};
    if (!rect) return;
    int x0 = std::clamp(rect->x, 0, width_), y0 = std::clamp(rect->y, 0, height_);
    // The far edge is clamped no lower than the near one, so a rect outside the picture gives an
    // empty clip and not a negative size. In a picture 100 wide, x = -10 and w = 30 give x0 = 0,
    // x1 = 20.
    int x1 = std::clamp(rect->x + rect->w, x0, width_);
    int y1 = std::clamp(rect->y + rect->h, y0, height_);
    clip_ = {x0, y0, x1 - x0, y1 - y0};
}

void SoftwareRenderer::fill(const PixelRect& rect, Color4B color) {
    // Kept premultiplied.
    float a = color.a / 255.0f;
    // Red 200 at alpha 128 is stored as 200 * 128 / 255 = 100.4, so 100.
    std::uint8_t px[4] = {toByte(color.r * a), toByte(color.g * a), toByte(color.b * a), color.a};
    int x0 = std::clamp(rect.x, 0, width_), y0 = std::clamp(rect.y, 0, height_);
    int x1 = std::clamp(rect.x + rect.w, x0, width_);
    int y1 = std::clamp(rect.y + rect.h, y0, height_);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            std::copy(px, px + 4, &pixels_[(std::size_t(y) * std::size_t(width_) + x) * 4]);
        }
    }
}

template <typename Shade>
void SoftwareRenderer::rasterize(const Size& size, const AffineTransform& transform,
                                 Shade&& shade) {
    // Written as a negated test so that a NaN size is turned away along with zero and negative
    // ones.
    if (!(size.width > 0) || !(size.height > 0)) return;
    // Quad coordinates -> frame pixels (y up) -> picture pixels (y down).
    AffineTransform toPicture =
        AffineTransform{1, 0, 0, -1, 0, float(height_)}.concat(designToFrame_.concat(transform));
    // A quad squashed to a line or a point covers no area, and its transform has no usable
    // inverse.
    if (std::fabs(toPicture.determinant()) < 1e-12f) return;
    Rect box = toPicture.apply(Rect(0, 0, size.width, size.height));
    // Casting an infinite or NaN float to int is undefined, so this has to come before the bounds
    // below.
    if (!std::isfinite(box.origin.x) || !std::isfinite(box.origin.y) ||
        !std::isfinite(box.size.width) || !std::isfinite(box.size.height))
        return;
    // The bounds are inclusive and may take in a pixel too many at the far side; the u, v test in
    // the loop decides what is really covered.
    int x0 = std::max(clip_.x, int(std::floor(box.getMinX())));
    int x1 = std::min(clip_.x + clip_.w - 1, int(std::ceil(box.getMaxX())));
    int y0 = std::max(clip_.y, int(std::floor(box.getMinY())));
    int y1 = std::min(clip_.y + clip_.h - 1, int(std::ceil(box.getMaxY())));
    if (x0 > x1 || y0 > y1) return;
    AffineTransform inv = toPicture.inverse();
    for (int y = y0; y <= y1; ++y) {
        float py = float(y) + 0.5f;
        // The share of the inverse transform that depends on the row alone, worked out once per
        // row.
        float ru = inv.c * py + inv.tx, rv = inv.d * py + inv.ty;
        for (int x = x0; x <= x1; ++x) {
            // Worked out afresh for each pixel, so that a pixel comes out the same whatever part
            // of the quad is drawn (a clipped redraw equals the whole one).
            float px = float(x) + 0.5f;
            float u = inv.a * px + ru, v = inv.b * px + rv;
            // Half-open on both axes, so that a centre lying exactly on the edge between two
            // abutting quads belongs to one of them and is not blended twice.
            if (u < 0 || v < 0 || u >= size.width || v >= size.height) continue;
            shade(x, y, u, v);
        }
    }
}

// `i` is a byte offset into pixels_, four per pixel. No bounds are checked here; callers pass
// pixels that rasterize has already clipped.
void SoftwareRenderer::blendPixel(std::size_t i, float r, float g, float b, float a,
                                  BlendMode blend) {
    // r, g, b come premultiplied by a (all 0..255), so a normal blend keeps of the destination only
    // what the source leaves uncovered, and an additive one adds the source outright.
    std::uint8_t* d = &pixels_[i];
    // Colours add up and saturate at 255, while alpha grows as in ordinary covering: 100 under a
    // source alpha of 51 becomes 100 + 51 * 155 / 255 = 131.
    if (blend == BlendMode::Additive) {
        d[0] = toByte(d[0] + r);
        d[1] = toByte(d[1] + g);
        d[2] = toByte(d[2] + b);
        d[3] = toByte(d[3] + a * (255.0f - d[3]) / 255.0f);
        return;
    }
    // The part of the old pixel that still shows. With a = 51, k is 0.8, so a source of 40 over
    // 100 gives 40 + 80 = 120; with a = 255 the old pixel is replaced.
    float k = 1.0f - a / 255.0f;
    d[0] = toByte(r + d[0] * k);
    d[1] = toByte(g + d[1] * k);
    d[2] = toByte(b + d[2] * k);
    d[3] = toByte(a + d[3] * k);
}

void SoftwareRenderer::drawTexture(const Texture2D& texture, const Rect& sourceRect, bool rotated,
                                   const Size& size, const AffineTransform& transform, Color4B tint,
                                   BlendMode blend, bool flipX) {
    if (tint.a == 0) return;
    const std::vector<std::uint8_t>& texels = texture.getPixels();
    int tw = texture.getPixelsWide(), th = texture.getPixelsHigh();
    if (texels.empty() || tw <= 0 || th <= 0) return;
    // The stored region in the texture, for clamping samples to the frame's own pixels.
    float storedW = rotated ? sourceRect.size.height : sourceRect.size.width;
    float storedH = rotated ? sourceRect.size.width : sourceRect.size.height;
    // The first and last texels a sample may touch, so that filtering at the edge does not pull in
    // a neighbouring picture of the same texture. An origin of 10 and a stored width of 20 allow
    // texels 10 to 29.
    int sx0 = std::clamp(int(std::floor(sourceRect.origin.x)), 0, tw - 1);
    int sy0 = std::clamp(int(std::floor(sourceRect.origin.y)), 0, th - 1);
    int sx1 = std::clamp(int(std::ceil(sourceRect.origin.x + storedW)) - 1, sx0, tw - 1);
    int sy1 = std::clamp(int(std::ceil(sourceRect.origin.y + storedH)) - 1, sy0, th - 1);
    // Quad coordinates -> upright picture coordinates (0..rect size, y down) -> texture.
    float pw = sourceRect.size.width, ph = sourceRect.size.height;
    float qx = size.width > 0 ? pw / size.width : 0, qy = size.height > 0 ? ph / size.height : 0;
    float tr = tint.r / 255.0f, tg = tint.g / 255.0f, tb = tint.b / 255.0f, ta = tint.a / 255.0f;

    rasterize(size, transform, [&](int x, int y, float u, float v) {
        float col = u * qx;
        if (flipX) col = pw - col;
        // v runs up and picture rows run down, hence the subtraction.
        float row = (size.height - v) * qy;
        float tx, ty;
        if (rotated) {
            // Stored rotated 90 degrees clockwise: the picture's column runs down the texture,
            // its row runs from the region's right edge to the left.
            tx = sourceRect.origin.x + (ph - row);
            ty = sourceRect.origin.y + col;
        } else {
            tx = sourceRect.origin.x + col;
            ty = sourceRect.origin.y + row;
        }
        // Bilinear between the four nearest texel centres, premultiplied to keep edges clean.
        // The texel coordinates are never below -0.5, so the shifted cast is a floor.
        float fx = tx - 0.5f, fy = ty - 0.5f;
        // At fx = -0.5 this gives int(0.5) - 1 = -1 and a weight of 0.5, where a plain cast would
        // give 0 and a negative weight.
        int ix = int(fx + 1.0f) - 1, iy = int(fy + 1.0f) - 1;
        float wx = fx - float(ix), wy = fy - float(iy);
        // Only the taps are clamped, after the weights were taken from the unclamped position;
        // past the edge both taps land on the same border texel, which repeats it.
        const int cx0 = std::clamp(ix, sx0, sx1), cx1 = std::clamp(ix + 1, sx0, sx1);
        const int cy0 = std::clamp(iy, sy0, sy1), cy1 = std::clamp(iy + 1, sy0, sy1);
        const std::uint8_t* row0 = &texels[std::size_t(cy0) * std::size_t(tw) * 4];
        const std::uint8_t* row1 = &texels[std::size_t(cy1) * std::size_t(tw) * 4];
        const std::uint8_t* taps[4] = {row0 + cx0 * 4, row0 + cx1 * 4, row1 + cx0 * 4,
                                       row1 + cx1 * 4};
        const float weights[4] = {(1 - wx) * (1 - wy), wx * (1 - wy), (1 - wx) * wy, wx * wy};
        float acc[4] = {0, 0, 0, 0};
        for (int k = 0; k < 4; ++k) {
            const std::uint8_t* t = taps[k];
            float w = weights[k];
            // Texels are read as straight alpha and weighed by it here. Half opaque red and half
            // clear white thus mix to red 127.5 at alpha 127.5, with no white fringe.
            float wa = w * t[3] * (1.0f / 255.0f);
            acc[0] += t[0] * wa;
            acc[1] += t[1] * wa;
            acc[2] += t[2] * wa;
            acc[3] += t[3] * w;
        }
        float a = acc[3] * ta;
        if (a <= 0) return;
        // The colours take the tint's alpha as well as its own channel, since blendPixel expects
        // them premultiplied by the final alpha.
        blendPixel((std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4, acc[0] * tr * ta,
                   acc[1] * tg * ta, acc[2] * tb * ta, a, blend);
    });
}

void SoftwareRenderer::drawRect(const Size& size, const AffineTransform& transform, Color4B color) {
    if (color.a == 0) return;
    float a = color.a / 255.0f;
    // Colour and alpha both stay on the 0..255 scale that blendPixel takes; the colour is the same
    // for the whole quad, so the lambda ignores u and v.
    float r = color.r * a, g = color.g * a, b = color.b * a, alpha = float(color.a);
    rasterize(size, transform, [&](int x, int y, float, float) {
        blendPixel((std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4, r, g, b, alpha,
                   BlendMode::Alpha);
    });
}

Color4B SoftwareRenderer::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B(0, 0, 0, 0);
    const std::uint8_t* p = &pixels_[(std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4];
    if (p[3] == 0) return Color4B(0, 0, 0, 0);
    // Undoes the premultiplying, with the loss of byte rounding: a stored 100 at alpha 128 reads
    // back as 199 even if 200 was filled in. Zero alpha has returned already, so this cannot
    // divide by zero.
    float k = 255.0f / p[3];
    return Color4B(toByte(p[0] * k), toByte(p[1] * k), toByte(p[2] * k), p[3]);
}

Color4B SoftwareRenderer::pixelAtFramePoint(float x, float y) const {
    // Floor keeps -0.5 outside the picture, where a cast would make it 0. In a picture 100 high, y
    // = 0.5 is row 99, the bottom one.
    return pixel(int(std::floor(x)), height_ - 1 - int(std::floor(y)));
}

std::vector<std::uint8_t> SoftwareRenderer::rgba() const {
    std::vector<std::uint8_t> out(pixels_.size());
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            // Goes through pixel() and does not copy pixels_, because PNG wants colours that are
            // not premultiplied.
            Color4B c = pixel(x, y);
            std::size_t i = (std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4;
            out[i] = c.r;
            out[i + 1] = c.g;
            out[i + 2] = c.b;
            out[i + 3] = c.a;
        }
    }
    return out;
}

bool SoftwareRenderer::writePng(const std::string& path, std::string& why) const {
    std::vector<std::uint8_t> out = rgba();
    // The picture is encoded in memory, then written and closed with every result checked: a
    // full disk or a lost file system is a failure, never a truncated file said to be written.
    int length = 0;
    unsigned char* png = stbi_write_png_to_mem(out.data(), width_ * 4, width_, height_, 4, &length);
    why.clear();
    if (!png) {
        why = "no memory to encode the picture";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        why = std::strerror(errno);
    } else {
        struct stat st {};
        const bool regular = ::fstat(::fileno(file), &st) == 0 && S_ISREG(st.st_mode);
        const bool written = std::fwrite(png, 1, std::size_t(length), file) == std::size_t(length);
        if (!written || std::fflush(file) != 0) why = std::strerror(errno);
        if (std::fclose(file) != 0 && why.empty()) why = std::strerror(errno);
        // What was begun of the file goes: no half picture is left to be taken for one.
        if (!why.empty() && regular) std::remove(path.c_str());
    }
    STBIW_FREE(png);
    return why.empty();
}

}  // namespace eng
