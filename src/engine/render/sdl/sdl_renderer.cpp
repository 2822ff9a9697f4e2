#include "engine/render/sdl/sdl_renderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/assets/texture2d.h"
#include "engine/base/log.h"
#include "engine/render/resample.h"
#include "engine/render/sdl/surface_blend.h"
#include "engine/render/sdl/turned_texel.h"

namespace eng {
namespace {

// The layout of a picture uploaded for an output of `native` layout: the same channel order
// with an alpha channel, so that drawing it needs no conversion.
std::uint32_t textureFormatFor(std::uint32_t native) {
    switch (native) {
        case SDL_PIXELFORMAT_ARGB8888:
        case SDL_PIXELFORMAT_RGB888:
            return SDL_PIXELFORMAT_ARGB8888;
        case SDL_PIXELFORMAT_ABGR8888:
        case SDL_PIXELFORMAT_BGR888:
            return SDL_PIXELFORMAT_ABGR8888;
        case SDL_PIXELFORMAT_RGBA8888:
        case SDL_PIXELFORMAT_RGBX8888:
            return SDL_PIXELFORMAT_RGBA8888;
        case SDL_PIXELFORMAT_BGRA8888:
        case SDL_PIXELFORMAT_BGRX8888:
            return SDL_PIXELFORMAT_BGRA8888;
        default:
            return SDL_PIXELFORMAT_ARGB8888;
    }
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, int frameWidth, int frameHeight,
                         SDL_Window* surfaceWindow)
    : renderer_(renderer),
      surfaceWindow_(surfaceWindow),
      frameWidth_(std::max(1, frameWidth)),
      frameHeight_(std::max(1, frameHeight)),
      textureFormat_(SDL_PIXELFORMAT_ARGB8888) {
    static_assert(sizeof(Vertex) == sizeof(SDL_Vertex) &&
                  offsetof(Vertex, r) == offsetof(SDL_Vertex, color) &&
                  offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord));
    if (surfaceWindow_) {
        if (SDL_Surface* surface = SDL_GetWindowSurface(surfaceWindow_)) {
            textureFormat_ = textureFormatFor(surface->format->format);
            ownDrawing_ = orderOf(surface, order_);
            alphaMask_ = surface->format->Amask;
        }
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        scale_ = std::min(float(w) / float(frameWidth_), float(h) / float(frameHeight_));
        if (!(scale_ > 0)) scale_ = 1;
        offsetX_ = std::floor((float(w) - float(frameWidth_) * scale_) / 2);
        offsetY_ = std::floor((float(h) - float(frameHeight_) * scale_) / 2);
    } else {
        SDL_RendererInfo info{};
        SDL_Window* window = SDL_RenderGetWindow(renderer_);
        std::uint32_t native = window ? SDL_GetWindowPixelFormat(window) : 0;
        // Only a layout the renderer takes for its textures.
        std::uint32_t wanted = textureFormatFor(native);
        if (SDL_GetRendererInfo(renderer_, &info) == 0) {
            textureFormat_ = SDL_PIXELFORMAT_ABGR8888;
            for (Uint32 i = 0; i < info.num_texture_formats; ++i)
                if (info.texture_formats[i] == wanted) textureFormat_ = wanted;
        }
    }
}

SdlRenderer::~SdlRenderer() {
    for (auto& [key, entry] : resampled_) SDL_DestroyTexture(entry.texture);
    shownPictures_.clear();
    resampled_.clear();
    // Emptying a slot runs its deleter, which forgets the upload.
    std::vector<const Texture2D*> textures;
    for (const auto& [texture, upload] : uploaded_) textures.push_back(texture);
    for (const Texture2D* texture : textures) texture->setBackendHandle(nullptr, {});
    uploaded_.clear();
}

SDL_Texture* SdlRenderer::makeTexture(const Texture2D& texture,
                                      const std::vector<std::uint8_t>& rgba, int w, int h) {
    SDL_Texture* sdl = SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!sdl) {
        log::warning("window: cannot upload '" + texture.getPath() + "': " + SDL_GetError());
        return nullptr;
    }
    if (textureFormat_ == SDL_PIXELFORMAT_RGBA32) {
        SDL_UpdateTexture(sdl, nullptr, rgba.data(), w * 4);
    } else {
        std::vector<std::uint8_t> converted(rgba.size());
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4, textureFormat_,
                          converted.data(), w * 4);
        SDL_UpdateTexture(sdl, nullptr, converted.data(), w * 4);
    }
    SDL_SetTextureScaleMode(sdl, SDL_ScaleModeLinear);
    return sdl;
}

SDL_Texture* SdlRenderer::textureFor(const Texture2D& texture) {
    if (void* handle = texture.getBackendHandle()) return static_cast<SDL_Texture*>(handle);
    // A renderer that went (a test's, an earlier window's) left no handle behind.
    const std::vector<std::uint8_t>& pixels = texture.getPixels();
    int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    if (pixels.empty() || w <= 0 || h <= 0) return nullptr;
    SDL_Texture* sdl = makeTexture(texture, pixels, w, h);
    if (!sdl) return nullptr;
    uploaded_[&texture] = {sdl, nullptr, 0};
    const Texture2D* key = &texture;
    const std::uint64_t serial = texture.getSerial();
    texture.setBackendHandle(sdl, [this, key, serial](void* h) {
        flush();
        dropResampled(serial);
        auto it = uploaded_.find(key);
        if (batchTexture_ == h || (it != uploaded_.end() && batchTexture_ == it->second.scaled))
            flush();
        if (it != uploaded_.end()) {
            if (it->second.scaled) dropTexture(it->second.scaled);
            uploaded_.erase(it);
        }
        SDL_DestroyTexture(static_cast<SDL_Texture*>(h));
    });
    return sdl;
}

std::size_t SdlRenderer::SpriteKeyHash::operator()(const SpriteKey& k) const {
    std::size_t h = std::size_t(k.texture);
    for (int v : {k.x, k.y, k.w, k.h, k.shownW, k.shownH, int(k.flipX)})
        h = h * 1000003u ^ std::size_t(unsigned(v));
    return h;
}

void SdlRenderer::dropResampled(std::uint64_t textureSerial) {
    premultiplied_.erase(textureSerial);
    for (auto it = resampled_.begin(); it != resampled_.end();) {
        if (it->first.texture == textureSerial) {
            resampledPixels_ -= (long long)it->first.shownW * it->first.shownH;
            dropTexture(it->second.texture);
            it = resampled_.erase(it);
        } else {
            ++it;
        }
    }
}

SDL_Texture* SdlRenderer::resampledFor(const Texture2D& texture, const SpriteKey& key,
                                       bool& later) {
    later = false;
    auto found = resampled_.find(key);
    if (found != resampled_.end()) {
        found->second.lastUsed = frame_;
        return found->second.texture;
    }
    // A size that changes every frame (a sprite growing) is drawn as triangles.
    auto [seen, fresh] = seen_.try_emplace(key, frame_);
    bool steady = !fresh && seen->second + 1 >= frame_ && seen->second != frame_;
    seen->second = frame_;
    if (!steady) {
        later = true;
        return nullptr;
    }
    const long long pixels = (long long)key.shownW * key.shownH;
    const long long budget = 4 * 1024 * 1024;
    if (key.shownW > 4096 || key.shownH > 4096 || pixels > budget / 4) return nullptr;
    const std::vector<std::uint8_t>& all = texture.getPixels();
    const int tw = texture.getPixelsWide(), th = texture.getPixelsHigh();
    if (all.empty() || key.x < 0 || key.y < 0 || key.w <= 0 || key.h <= 0 || key.x + key.w > tw ||
        key.y + key.h > th)
        return nullptr;
    // Room first: the longest unused go.
    while (resampledPixels_ + pixels > budget && !resampled_.empty()) {
        auto oldest = resampled_.begin();
        for (auto it = resampled_.begin(); it != resampled_.end(); ++it)
            if (it->second.lastUsed < oldest->second.lastUsed) oldest = it;
        flush();
        resampledPixels_ -= (long long)oldest->first.shownW * oldest->first.shownH;
        dropTexture(oldest->second.texture);
        resampled_.erase(oldest);
    }
    std::vector<std::uint8_t> region(std::size_t(key.w) * std::size_t(key.h) * 4);
    for (int y = 0; y < key.h; ++y) {
        const std::uint8_t* from = &all[(std::size_t(key.y + y) * std::size_t(tw) + key.x) * 4];
        std::uint8_t* to = &region[std::size_t(y) * std::size_t(key.w) * 4];
        if (!key.flipX) {
            std::copy(from, from + std::size_t(key.w) * 4, to);
        } else {
            for (int x = 0; x < key.w; ++x)
                std::copy(from + std::size_t(key.w - 1 - x) * 4, from + std::size_t(key.w - x) * 4,
                          to + std::size_t(x) * 4);
        }
    }
    std::vector<std::uint8_t> shown = resampleRgba(region, key.w, key.h, key.shownW, key.shownH);
    if (shown.empty()) return nullptr;
    SDL_Texture* made = makeTexture(texture, shown, key.shownW, key.shownH);
    if (!made) return nullptr;
    keepShown(made, shown, key.shownW, key.shownH);
    resampled_[key] = {made, frame_};
    resampledPixels_ += pixels;
    return made;
}

SDL_Texture* SdlRenderer::scaledFor(const Texture2D& texture, Upload& upload) {
    if (upload.scaled && upload.scale == displayScale_) return upload.scaled;
    if (upload.scaled) {
        flush();
        dropTexture(upload.scaled);
        upload.scaled = nullptr;
    }
    int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    int sw = int(std::lround(w * displayScale_)), sh = int(std::lround(h * displayScale_));
    if (sw <= 0 || sh <= 0 || sw > 16384 || sh > 16384) return nullptr;
    std::vector<std::uint8_t> pixels = resampleRgba(texture.getPixels(), w, h, sw, sh);
    if (pixels.empty()) return nullptr;
    upload.scaled = makeTexture(texture, pixels, sw, sh);
    if (upload.scaled) keepShown(upload.scaled, pixels, sw, sh);
    upload.scale = displayScale_;
    return upload.scaled;
}

void SdlRenderer::startFrame(const AffineTransform& designToFrame) {
    ++frame_;
    if (seen_.size() > 4096) seen_.clear();
    toTarget_ =
        AffineTransform{scale_, 0, 0, -scale_, offsetX_, offsetY_ + frameHeight_ * scale_}.concat(
            designToFrame);
    float sx = designToFrame.a * scale_, sy = designToFrame.d * scale_;
    displayScale_ =
        designToFrame.b == 0 && designToFrame.c == 0 && sx > 0 && std::fabs(sx - sy) <= 1e-6f * sx
            ? sx
            : 0;
    damage_ = {PixelRect{0, 0, frameWidth_, frameHeight_}};
    setClip(nullptr);
}

void SdlRenderer::beginFrame(const AffineTransform& designToFrame, Color4B clear) {
    startFrame(designToFrame);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
    bordersPending_ = false;
}

void SdlRenderer::beginFrameOver(const AffineTransform& designToFrame) {
    startFrame(designToFrame);
    // A new surface holds nothing yet, not even the black around the frame.
    if (bordersPending_ || !surfaceWindow_) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        bordersPending_ = false;
    }
}

void SdlRenderer::toOutput(const PixelRect& r, int& x, int& y, int& w, int& h) const {
    float x0 = std::floor(offsetX_ + float(r.x) * scale_);
    float y0 = std::floor(offsetY_ + float(r.y) * scale_);
    float x1 = std::ceil(offsetX_ + float(r.x + r.w) * scale_);
    float y1 = std::ceil(offsetY_ + float(r.y + r.h) * scale_);
    x = int(x0);
    y = int(y0);
    w = int(x1 - x0);
    h = int(y1 - y0);
}

void SdlRenderer::setClip(const PixelRect* rect) {
    flush();
    // Nothing is drawn outside the frame: the borders round it stay black, whatever a scene
    // places past its edges.
    const PixelRect whole{0, 0, frameWidth_, frameHeight_};
    SDL_Rect clip;
    toOutput(rect ? *rect : whole, clip.x, clip.y, clip.w, clip.h);
    clipX0_ = clip.x;
    clipY0_ = clip.y;
    clipX1_ = clip.x + clip.w;
    clipY1_ = clip.y + clip.h;
    SDL_RenderSetClipRect(renderer_, &clip);
}

namespace {

// Floor and ceiling of a / b for b != 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

std::int64_t ceilDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) == (b < 0))) ++q;
    return q;
}

// A texel's four bytes as one word, the first in the low byte.
std::uint32_t texelAt(const std::uint8_t* p) {
    std::uint32_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Asks for the cache line holding p ahead of its use; only a hint.
void prefetch(const std::uint8_t* p) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// Narrows [first, last] to the x where 0 <= start + step * x <= most.
void keepInside(std::int64_t start, std::int64_t step, std::int64_t most, int& first, int& last) {
    if (first > last) return;
    std::int64_t lo = first, hi = last;
    if (step == 0) {
        if (start < 0 || start > most) last = first - 1;
        return;
    }
    if (step > 0) {
        lo = std::max(lo, ceilDiv(-start, step));
        hi = std::min(hi, floorDiv(most - start, step));
    } else {
        lo = std::max(lo, ceilDiv(most - start, step));
        hi = std::min(hi, floorDiv(-start, step));
    }
    if (lo > hi) {
        last = first - 1;
        return;
    }
    first = int(lo);
    last = int(hi);
}

}  // namespace

std::uint32_t SdlRenderer::surfaceWord(const std::uint8_t* rgba) const {
    std::uint32_t word = std::uint32_t(rgba[3]) << 24;
    for (int c = 0; c < 3; ++c)
        word |= std::uint32_t((rgba[c] * unsigned(rgba[3]) + 127) / 255) << (8 * order_.byteOf[c]);
    return word;
}

SurfaceBlend SdlRenderer::blendFor(Color4B tint, bool additive) const {
    SurfaceBlend blend;
    const unsigned ta = tint.a + (tint.a >> 7);
    const unsigned tintOf[3] = {(tint.r * ta) / 255, (tint.g * ta) / 255, (tint.b * ta) / 255};
    unsigned* tintAt[3] = {&blend.tint0, &blend.tint1, &blend.tint2};
    for (int c = 0; c < 3; ++c) *tintAt[order_.byteOf[c]] = tintOf[c];
    blend.tintA = ta;
    blend.additive = additive;
    blend.alphaMask = alphaMask_;
    return blend;
}

void SdlRenderer::markUnsettled(const AffineTransform& t, const Size& size) {
    // Output pixels back to frame pixels, whole pixels outwards with one to spare.
    const Rect box = t.apply(Rect(0, 0, size.width, size.height));
    const float x0 = std::floor((box.getMinX() - offsetX_) / scale_) - 1;
    const float y0 = std::floor((box.getMinY() - offsetY_) / scale_) - 1;
    const float x1 = std::ceil((box.getMaxX() - offsetX_) / scale_) + 1;
    const float y1 = std::ceil((box.getMaxY() - offsetY_) / scale_) + 1;
    if (!(x0 < x1 && y0 < y1) || !std::isfinite(x0) || !std::isfinite(y1)) return;
    const int ix0 = int(std::clamp(x0, 0.0f, float(frameWidth_)));
    const int iy0 = int(std::clamp(y0, 0.0f, float(frameHeight_)));
    const int ix1 = int(std::clamp(x1, 0.0f, float(frameWidth_)));
    const int iy1 = int(std::clamp(y1, 0.0f, float(frameHeight_)));
    if (ix0 < ix1 && iy0 < iy1) unsettled_.push_back({ix0, iy0, ix1 - ix0, iy1 - iy0});
}

std::vector<PixelRect> SdlRenderer::takeUnsettled() {
    std::vector<PixelRect> out;
    out.swap(unsettled_);
    return out;
}

bool SdlRenderer::orderOf(const SDL_Surface* surface, SurfaceOrder& order) {
    // Red, green and blue in the low three bytes of the surface's words, in any order.
    const SDL_PixelFormat* f = surface->format;
    if (f->BytesPerPixel != 4) return false;
    int seen = 0;
    for (int c = 0; c < 3; ++c) {
        const Uint8 shift = c == 0 ? f->Rshift : c == 1 ? f->Gshift : f->Bshift;
        const Uint32 mask = c == 0 ? f->Rmask : c == 1 ? f->Gmask : f->Bmask;
        if (shift % 8 != 0 || shift > 16 || mask != Uint32(0xff) << shift) return false;
        order.byteOf[c] = shift / 8;
        seen |= 1 << order.byteOf[c];
    }
    return seen == 7 && (f->Amask == 0 || f->Amask == 0xff000000u);
}

void SdlRenderer::dropTexture(SDL_Texture* texture) {
    shownPictures_.erase(texture);
    SDL_DestroyTexture(texture);
}

void SdlRenderer::keepShown(SDL_Texture* texture, const std::vector<std::uint8_t>& rgba, int w,
                            int h) {
    if (!ownDrawing_ || rgba.size() != std::size_t(w) * std::size_t(h) * 4) return;
    Shown& shown = shownPictures_[texture];
    shown.w = w;
    shown.h = h;
    shown.words.resize(std::size_t(w) * std::size_t(h));
    for (std::size_t i = 0; i < shown.words.size(); ++i) shown.words[i] = surfaceWord(&rgba[i * 4]);
}

bool SdlRenderer::blitShown(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst,
                            Color4B tint, bool additive) {
    auto found = shownPictures_.find(texture);
    if (found == shownPictures_.end()) return false;
    SDL_Surface* surface = SDL_GetWindowSurface(surfaceWindow_);
    const Shown& shown = found->second;
    if (!surface) return false;
    flush();
    SDL_RenderFlush(renderer_);
    // The part of dst inside the clip, the surface and the picture.
    int x0 = std::max({dst.x, clipX0_, 0, dst.x - src.x});
    int y0 = std::max({dst.y, clipY0_, 0, dst.y - src.y});
    int x1 = std::min({dst.x + dst.w, clipX1_, surface->w, dst.x - src.x + shown.w});
    int y1 = std::min({dst.y + dst.h, clipY1_, surface->h, dst.y - src.y + shown.h});
    ++drawCalls_;
    if (x0 >= x1 || y0 >= y1) return true;
    const SurfaceBlend blend = blendFor(tint, additive);
    for (int y = y0; y < y1; ++y) {
        const std::uint32_t* from =
            &shown.words[std::size_t(src.y + y - dst.y) * std::size_t(shown.w) +
                         std::size_t(src.x + x0 - dst.x)];
        auto* to = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                    std::ptrdiff_t(y) * surface->pitch) +
                   x0;
        blend.row(from, to, std::size_t(x1 - x0));
    }
    return true;
}

const SdlRenderer::TurnedSource& SdlRenderer::turnedSource(const Texture2D& texture, int x, int y,
                                                           int w, int h, int copyW, int copyH) {
    std::vector<TurnedSource>& copies =
        premultiplied_[texture.getSerial()]
                      [(std::uint64_t(unsigned(x)) << 48) | (std::uint64_t(unsigned(y)) << 32) |
                       (std::uint64_t(unsigned(w)) << 16) | unsigned(h)];
    for (const TurnedSource& copy : copies)
        if (copy.w == copyW && copy.h == copyH) return copy;
    const std::vector<std::uint8_t>& texels = texture.getPixels();
    const std::size_t tw = std::size_t(texture.getPixelsWide());
    std::vector<std::uint8_t> region(std::size_t(w) * std::size_t(h) * 4);
    for (int row = 0; row < h; ++row) {
        const std::uint8_t* from = &texels[(std::size_t(y + row) * tw + std::size_t(x)) * 4];
        std::copy(from, from + std::size_t(w) * 4, &region[std::size_t(row) * std::size_t(w) * 4]);
    }
    if (copyW != w || copyH != h) region = resampleRgba(region, w, h, copyW, copyH);
    // Premultiplied, each channel where the surface keeps it and alpha in the top byte.
    for (std::size_t at = 0; at + 3 < region.size(); at += 4) {
        const std::uint32_t word = surfaceWord(&region[at]);
        std::memcpy(&region[at], &word, sizeof word);
    }
    copies.push_back({copyW, copyH, std::move(region)});
    return copies.back();
}

bool SdlRenderer::drawTurned(const Texture2D& texture, const Rect& sourceRect, bool rotated,
                             const Size& size, const AffineTransform& t, Color4B tint,
                             BlendMode blend, bool flipX) {
    SDL_Surface* surface = SDL_GetWindowSurface(surfaceWindow_);
    if (!ownDrawing_ || !surface || std::fabs(t.determinant()) < 1e-9f) return false;
    const std::vector<std::uint8_t>& texels = texture.getPixels();
    const int tw = texture.getPixelsWide(), th = texture.getPixelsHigh();
    if (texels.empty() || tw <= 0 || th <= 0 || tw > 32767 || th > 32767) return false;
    const Rect box = t.apply(Rect(0, 0, size.width, size.height));
    if (!(std::fabs(box.getMinX()) < 1e6f && std::fabs(box.getMaxX()) < 1e6f &&
          std::fabs(box.getMinY()) < 1e6f && std::fabs(box.getMaxY()) < 1e6f))
        return true;
    const int x0 = std::max({0, clipX0_, int(std::floor(box.getMinX()))});
    const int y0 = std::max({0, clipY0_, int(std::floor(box.getMinY()))});
    const int x1 = std::min({surface->w, clipX1_, int(std::ceil(box.getMaxX())) + 1});
    const int y1 = std::min({surface->h, clipY1_, int(std::ceil(box.getMaxY())) + 1});
    if (x0 >= x1 || y0 >= y1) return true;
    SDL_RenderFlush(renderer_);
    // Output pixel -> quad coordinates (u right, v up) -> texel coordinates, both affine, in
    // 16.16 fixed point: a pixel's coordinates are the row's start plus x steps, exactly.
    const AffineTransform inv = t.inverse();
    const float pw = sourceRect.size.width, ph = sourceRect.size.height;
    const float qx = pw / size.width, qy = ph / size.height;
    // Quad (u, v) -> upright picture (col, row): col = u qx (mirrored: pw - u qx), row = ph - v qy.
    AffineTransform picture{flipX ? -qx : qx, 0, 0, -qy, flipX ? pw : 0, ph};
    // Upright picture -> texel: stored turned, the column runs down and the row leftwards.
    AffineTransform stored =
        rotated ? AffineTransform{0, 1, -1, 0, sourceRect.origin.x + ph, sourceRect.origin.y}
                : AffineTransform{1, 0, 0, 1, sourceRect.origin.x, sourceRect.origin.y};
    const AffineTransform toTexel = stored.concat(picture).concat(inv);
    const double one = 65536.0;
    auto fixedOf = [&](double v) { return std::int64_t(std::llround(v * one)); };
    const std::int64_t uA = fixedOf(inv.a), vB = fixedOf(inv.b);
    const std::int64_t uMax = fixedOf(size.width), vMax = fixedOf(size.height);
    // The stored region in the texture, for clamping samples to the frame's own pixels.
    const float storedW = rotated ? ph : pw, storedH = rotated ? pw : ph;
    const int sx0 = std::clamp(int(std::floor(sourceRect.origin.x)), 0, tw - 1);
    const int sy0 = std::clamp(int(std::floor(sourceRect.origin.y)), 0, th - 1);
    const int sx1 = std::clamp(int(std::ceil(sourceRect.origin.x + storedW)) - 1, sx0, tw - 1);
    const int sy1 = std::clamp(int(std::ceil(sourceRect.origin.y + storedH)) - 1, sy0, th - 1);
    // How many output pixels one texel spans along each of the picture's axes. A sprite shown
    // much smaller than its picture is drawn from a copy of its pixels shrunk once, by area, to
    // about the size shown (a step of a quarter octave at or above it, so that a sprite that
    // breathes keeps its copy): every output pixel then stands for the texels it covers rather
    // than for four of them, and the taps stay close together in memory.
    const AffineTransform toOutput = toTexel.inverse();
    const float acrossX = std::hypot(toOutput.a, toOutput.b);
    const float acrossY = std::hypot(toOutput.c, toOutput.d);
    const int regionW = sx1 - sx0 + 1, regionH = sy1 - sy0 + 1;
    auto shrunkSide = [](int side, float shown) {
        // The largest 2^(-k/4) at or above `shown`; below two steps the picture is kept.
        float keep = 1;
        for (int k = 1; k < 40 && std::exp2(-0.25f * float(k)) >= shown; ++k)
            keep = std::exp2(-0.25f * float(k));
        if (keep > 0.75f) return side;
        return std::max(1, int(std::lround(float(side) * keep)));
    };
    const int copyW = shrunkSide(regionW, acrossX), copyH = shrunkSide(regionH, acrossY);
    const TurnedSource& source = turnedSource(texture, sx0, sy0, regionW, regionH, copyW, copyH);
    const std::vector<std::uint8_t>& pre = source.pixels;
    if (pre.size() != std::size_t(copyW) * std::size_t(copyH) * 4) return false;
    // Output pixel -> the copy's own pixels.
    const AffineTransform toCopy =
        AffineTransform{float(copyW) / float(regionW), 0, 0, float(copyH) / float(regionH), 0, 0}
            .concat(AffineTransform::translation(-float(sx0), -float(sy0)))
            .concat(toTexel);
    const std::int64_t sA = fixedOf(toCopy.a), tB = fixedOf(toCopy.b);
    const int lastX = copyW - 1, lastY = copyH - 1;
    TurnedTexel mix;
    mix.blend = blendFor(tint, blend == BlendMode::Additive);
    mix.prepare();
    const std::size_t stride = std::size_t(copyW) * 4;
    // The taps of a turned, shrunk sprite land all over its region, and between two frames the
    // region has usually left the cache: asking for all of it up front, in order, costs far less
    // than waiting for each tap's line in turn.
    for (std::size_t at = 0; at < pre.size(); at += 64) prefetch(&pre[at]);
    for (int y = y0; y < y1; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                std::ptrdiff_t(y) * surface->pitch);
        // At pixel centres (x + 0.5, y + 0.5); the row's values at x = 0.
        const double py = double(y) + 0.5;
        const std::int64_t u0 = fixedOf(inv.c * py + inv.tx + inv.a * 0.5);
        const std::int64_t v0 = fixedOf(inv.d * py + inv.ty + inv.b * 0.5);
        // Texel coordinates less half a texel: the bilinear taps' origin.
        const std::int64_t s0 = fixedOf(toCopy.c * py + toCopy.tx + toCopy.a * 0.5 - 0.5);
        const std::int64_t t0 = fixedOf(toCopy.d * py + toCopy.ty + toCopy.b * 0.5 - 0.5);
        // Only the pixels whose centres fall inside the quad: 0 <= u < uMax and 0 <= v < vMax.
        int xs = x0, xe = x1 - 1;
        keepInside(u0, uA, uMax - 1, xs, xe);
        keepInside(v0, vB, vMax - 1, xs, xe);
        for (int x = xs; x <= xe; ++x) {
            const std::int64_t fs = s0 + sA * x, ft = t0 + tB * x;
            const int ix = int(fs >> 16), iy = int(ft >> 16);
            const unsigned wx = unsigned((fs >> 8) & 255), wy = unsigned((ft >> 8) & 255);
            const int cx0 = std::clamp(ix, 0, lastX), cx1 = std::clamp(ix + 1, 0, lastX);
            const int cy0 = std::clamp(iy, 0, lastY), cy1 = std::clamp(iy + 1, 0, lastY);
            const std::uint8_t* top = &pre[std::size_t(cy0) * stride];
            const std::uint8_t* bottom = &pre[std::size_t(cy1) * stride];
            const std::uint32_t q00 = texelAt(top + std::size_t(cx0) * 4),
                                q01 = texelAt(top + std::size_t(cx1) * 4),
                                q10 = texelAt(bottom + std::size_t(cx0) * 4),
                                q11 = texelAt(bottom + std::size_t(cx1) * 4);
            if (((q00 | q01 | q10 | q11) >> 24) == 0) continue;  // all four taps clear
            mix.draw(q00, q01, q10, q11, wx, wy, row[x]);
        }
    }
    ++drawCalls_;
    return true;
}

void SdlRenderer::fill(const PixelRect& rect, Color4B color) {
    flush();
    SDL_Rect r;
    toOutput(rect, r.x, r.y, r.w, r.h);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(renderer_, &r);
    ++drawCalls_;
}

void SdlRenderer::flush() {
    if (batchIndices_.empty()) return;
    if (batchTexture_) {
        // The tint is in the vertices; the texture's own modulation (from a copy) must not add.
        SDL_SetTextureColorMod(batchTexture_, 255, 255, 255);
        SDL_SetTextureAlphaMod(batchTexture_, 255);
        SDL_SetTextureBlendMode(batchTexture_, SDL_BlendMode(batchBlend_));
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BlendMode(batchBlend_));
    }
    SDL_RenderGeometry(renderer_, batchTexture_, reinterpret_cast<const SDL_Vertex*>(batch_.data()),
                       int(batch_.size()), batchIndices_.data(), int(batchIndices_.size()));
    ++drawCalls_;
    batch_.clear();
    batchIndices_.clear();
}

void SdlRenderer::copyShown(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst,
                            Color4B tint, int mode) {
    if (blitShown(texture, src, dst, tint, mode == SDL_BLENDMODE_ADD)) return;
    SDL_SetTextureBlendMode(texture, SDL_BlendMode(mode));
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    SDL_RenderCopy(renderer_, texture, &src, &dst);
    ++drawCalls_;
}

void SdlRenderer::drawTexture(const Texture2D& texture, const Rect& sourceRect, bool rotated,
                              const Size& size, const AffineTransform& transform, Color4B tint,
                              BlendMode blend, bool flipX) {
    if (tint.a == 0 || size.width <= 0 || size.height <= 0) return;
    SDL_Texture* sdl = textureFor(texture);
    if (!sdl) return;
    // A fully opaque picture drawn at full opacity over what is there is a plain copy.
    bool copy = blend == BlendMode::Alpha && tint.a == 255 && texture.isOpaque();
    int mode = blend == BlendMode::Additive ? SDL_BLENDMODE_ADD
               : copy                       ? SDL_BLENDMODE_NONE
                                            : SDL_BLENDMODE_BLEND;
    AffineTransform t = toTarget_.concat(transform);
    ++quads_;
    const Rect& r = sourceRect;
    if (displayScale_ > 0 && t.b == 0 && t.c == 0 && !rotated && !flipX && r.size.width > 0 &&
        r.size.height > 0) {
        // Upright and shown at the display's scale: the picture resampled once, copied 1:1.
        float sx = t.a * size.width / r.size.width, sy = -t.d * size.height / r.size.height;
        const float near = 1e-4f * displayScale_;
        if (std::fabs(sx - displayScale_) <= near && std::fabs(sy - displayScale_) <= near) {
            auto it = uploaded_.find(&texture);
            SDL_Texture* scaled = it != uploaded_.end() ? scaledFor(texture, it->second) : nullptr;
            if (scaled) {
                flush();
                const float k = displayScale_;
                int x0 = int(std::lround(r.origin.x * k)), y0 = int(std::lround(r.origin.y * k));
                int x1 = int(std::lround((r.origin.x + r.size.width) * k));
                int y1 = int(std::lround((r.origin.y + r.size.height) * k));
                SDL_Rect src{x0, y0, x1 - x0, y1 - y0};
                SDL_Rect dst{int(std::lround(t.tx)), int(std::lround(t.ty + t.d * size.height)),
                             src.w, src.h};
                copyShown(scaled, src, dst, tint, mode);
                return;
            }
        }
    }
    if (surfaceWindow_ && t.b == 0 && t.c == 0 && !rotated && t.a > 0 && t.d < 0) {
        // Upright at a scale of its own, the same from frame to frame: resampled once.
        const int x0 = int(std::lround(r.origin.x)), y0 = int(std::lround(r.origin.y));
        SpriteKey key{texture.getSerial(),
                      x0,
                      y0,
                      int(std::lround(r.origin.x + r.size.width)) - x0,
                      int(std::lround(r.origin.y + r.size.height)) - y0,
                      int(std::lround(t.a * size.width)),
                      int(std::lround(-t.d * size.height)),
                      flipX};
        if (key.shownW > 0 && key.shownH > 0) {
            bool later = false;
            if (SDL_Texture* shown = resampledFor(texture, key, later)) {
                flush();
                SDL_Rect dst{int(std::lround(t.tx)), int(std::lround(t.ty + t.d * size.height)),
                             key.shownW, key.shownH};
                copyShown(shown, SDL_Rect{0, 0, key.shownW, key.shownH}, dst, tint, mode);
                return;
            }
            // Drawn another way this once: the copy made next frame draws it a little apart.
            if (later) markUnsettled(t, size);
        }
    }
    if (t.b == 0 && t.c == 0 && !rotated && copy) {
        // An opaque picture not turned: a scaled copy, mirrored where a scale is negative, the
        // same picture and much cheaper than triangles on a software renderer (for blended
        // pictures SDL's blended scaled copy is the slower of the two).
        flush();
        SDL_SetTextureBlendMode(sdl, SDL_BlendMode(mode));
        SDL_SetTextureColorMod(sdl, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(sdl, tint.a);
        float x0 = t.tx, x1 = t.tx + t.a * size.width;
        float y0 = t.ty, y1 = t.ty + t.d * size.height;  // y1 is the quad's top on screen
        int flip = SDL_FLIP_NONE;
        if ((x1 < x0) != flipX) flip |= SDL_FLIP_HORIZONTAL;
        if (y1 > y0) flip |= SDL_FLIP_VERTICAL;
        SDL_Rect src{int(std::lround(sourceRect.origin.x)), int(std::lround(sourceRect.origin.y)),
                     int(std::lround(sourceRect.size.width)),
                     int(std::lround(sourceRect.size.height))};
        SDL_FRect dst{std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
        if (flip == SDL_FLIP_NONE) {
            SDL_RenderCopyF(renderer_, sdl, &src, &dst);
        } else {
            SDL_RenderCopyExF(renderer_, sdl, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
        }
        ++drawCalls_;
        return;
    }
    if (surfaceWindow_ && mode != SDL_BLENDMODE_NONE) {
        flush();
        if (drawTurned(texture, sourceRect, rotated, size, t, tint, blend, flipX)) return;
    }
    if (batchTexture_ != sdl || batchBlend_ != mode) flush();
    batchTexture_ = sdl;
    batchBlend_ = mode;
    float tw = float(texture.getPixelsWide()), th = float(texture.getPixelsHigh());
    // Quad corners (u, v) in content units, y up, and their upright picture coordinates.
    const float us[4] = {0, size.width, size.width, 0};
    const float vs[4] = {size.height, size.height, 0, 0};  // top-left, top-right, ...
    int first = int(batch_.size());
    for (int i = 0; i < 4; ++i) {
        Vec2 p = t.apply(Vec2(us[i], vs[i]));
        float col = us[i] / size.width * r.size.width;
        if (flipX) col = r.size.width - col;
        float row = (size.height - vs[i]) / size.height * r.size.height;
        float tx = rotated ? r.origin.x + (r.size.height - row) : r.origin.x + col;
        float ty = rotated ? r.origin.y + col : r.origin.y + row;
        batch_.push_back({p.x, p.y, tint.r, tint.g, tint.b, tint.a, tx / tw, ty / th});
    }
    for (int i : {0, 1, 2, 0, 2, 3}) batchIndices_.push_back(first + i);
}

void SdlRenderer::drawRect(const Size& size, const AffineTransform& transform, Color4B color) {
    if (color.a == 0 || size.width <= 0 || size.height <= 0) return;
    AffineTransform t = toTarget_.concat(transform);
    int mode = color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    ++quads_;
    if (t.b == 0 && t.c == 0) {
        // Not turned: a plain filled rectangle.
        flush();
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BlendMode(mode));
        float x0 = t.tx, x1 = t.tx + t.a * size.width;
        float y0 = t.ty, y1 = t.ty + t.d * size.height;
        SDL_FRect rect{std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer_, &rect);
        ++drawCalls_;
        return;
    }
    if (batchTexture_ != nullptr || batchBlend_ != mode) flush();
    batchTexture_ = nullptr;
    batchBlend_ = mode;
    const Vec2 corners[4] = {{0, size.height}, {size.width, size.height}, {size.width, 0}, {0, 0}};
    int first = int(batch_.size());
    for (const Vec2& corner : corners) {
        Vec2 p = t.apply(corner);
        batch_.push_back({p.x, p.y, color.r, color.g, color.b, color.a, 0, 0});
    }
    for (int i : {0, 1, 2, 0, 2, 3}) batchIndices_.push_back(first + i);
}

void SdlRenderer::endFrame() {
    flush();
}

bool SdlRenderer::present() {
    if (!surfaceWindow_) {
        SDL_RenderPresent(renderer_);
        pixelsShown_ += (unsigned long long)frameWidth_ * (unsigned long long)frameHeight_;
        return true;
    }
    if (damage_.empty()) return false;
    for (const PixelRect& r : damage_) pixelsShown_ += (unsigned long long)r.w * r.h;
    SDL_RenderFlush(renderer_);
    std::vector<SDL_Rect> rects;
    for (const PixelRect& r : damage_) {
        SDL_Rect out;
        toOutput(r, out.x, out.y, out.w, out.h);
        rects.push_back(out);
    }
    bool whole = damage_.size() == 1 && damage_[0] == PixelRect{0, 0, frameWidth_, frameHeight_};
    if (whole) {
        SDL_UpdateWindowSurface(surfaceWindow_);
    } else {
        SDL_UpdateWindowSurfaceRects(surfaceWindow_, rects.data(), int(rects.size()));
    }
    damage_.clear();
    return true;
}

Vec2 SdlRenderer::windowToFrame(float x, float y) const {
    if (!surfaceWindow_) return Vec2(x, y);
    // The window's size in its own units may differ from its surface's pixels (high density).
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(surfaceWindow_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    float kx = ww > 0 ? float(pw) / float(ww) : 1, ky = wh > 0 ? float(ph) / float(wh) : 1;
    return Vec2((x * kx - offsetX_) / scale_, (y * ky - offsetY_) / scale_);
}

}  // namespace eng
