/*
 * Draws the engine's quads through an SDL renderer, either onto a window's surface, where a
 * painter may write the pixels itself, or onto the renderer's own output. A frame begins with
 * beginFrame or beginFrameOver, which set the mapping to output pixels and the clip. A draw call
 * then takes the first path that fits it, from a ready-made copy down to triangles collected in a
 * batch. Drawing order holds because the paths that bypass the batch flush it first. Textures are
 * uploaded at first use, and copies made from them go no later than the upload. endFrame empties
 * the batch, and present shows the damaged pixels.
 */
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
    // A layout without alpha has its colours in the same places as its partner with alpha, so both
    // map to one format. The default also answers the 0 that the constructor passes when the
    // renderer has no window.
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
    // flush hands the batch to SDL through a reinterpret_cast, so Vertex has to match SDL_Vertex
    // in size and in where the colour and the texture coordinates lie.
    static_assert(sizeof(Vertex) == sizeof(SDL_Vertex) &&
                  offsetof(Vertex, r) == offsetof(SDL_Vertex, color) &&
                  offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord));
    if (surfaceWindow_) {
        if (SDL_Surface* surface = SDL_GetWindowSurface(surfaceWindow_)) {
            textureFormat_ = textureFormatFor(surface->format->format);
            SurfaceOrder order;
            // When this is false, surfacePixels returns nothing, and the drawing meant for the
            // painter goes through SDL instead.
            ownDrawing_ = orderOf(surface, order);
            painter_ = SurfacePainter(order, surface->format->Amask);
        }
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        // The largest scale at which the whole frame fits, with the rest split into two borders. A
        // 960x640 frame on a 1920x1440 output gets min(2, 2.25) = 2 and offsets of 0 and (1440 -
        // 1280) / 2 = 80.
        scale_ = std::min(float(w) / float(frameWidth_), float(h) / float(frameHeight_));
        // An output of zero width or height gives a scale of 0, and snapCall, markUnsettled and
        // windowToFrame divide by it.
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
            // The fallback when the wanted layout is not in the renderer's list. If the query
            // itself fails, the ARGB8888 of the initializer list stays.
            textureFormat_ = SDL_PIXELFORMAT_ABGR8888;
            for (Uint32 i = 0; i < info.num_texture_formats; ++i)
                if (info.texture_formats[i] == wanted) textureFormat_ = wanted;
        }
    }
}

SdlRenderer::~SdlRenderer() {
    // These go before the uploads: the deleter of an upload calls dropResampled, which would
    // destroy any copy still listed a second time.
    for (auto& [key, entry] : resampled_) SDL_DestroyTexture(entry.texture);
    painter_.forgetAllShown();
    resampled_.clear();
    // Emptying a slot runs its deleter, which forgets the upload.
    std::vector<const Texture2D*> textures;
    // The pointers are gathered first because the deleter erases its entry from uploaded_, which
    // would break a loop running over that map.
    for (const auto& [texture, upload] : uploaded_) textures.push_back(texture);
    for (const Texture2D* texture : textures) texture->setBackendHandle(nullptr, {});
    uploaded_.clear();
}

// Takes straight-alpha RGBA bytes in rows without padding, w * 4 bytes each. The caller owns the
// texture returned; nullptr comes back after a logged warning, and callers then skip the drawing
// or choose another path.
SDL_Texture* SdlRenderer::makeTexture(const Texture2D& texture,
                                      const std::vector<std::uint8_t>& rgba, int w, int h) {
    SDL_Texture* sdl = SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!sdl) {
        log::warning("window: cannot upload '" + texture.getPath() + "': " + SDL_GetError());
        return nullptr;
    }
    // RGBA32 names the layout whose bytes lie in memory as R, G, B, A, which is how the pixels
    // arrive, so they need no conversion.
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

// The upload lives in the texture's own backend slot, so later calls return at once. Returns
// nullptr for a texture without pixels or a failed upload, and the quad is then not drawn.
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
    // The deleter captures this renderer, which is why the destructor empties the slots before the
    // renderer goes. The texture's address serves only as a map key here and the serial is held by
    // value, so nothing is read from the texture itself.
    texture.setBackendHandle(sdl, [this, key, serial](void* h) {
        // The batch may still hold quads that use this texture, and they have to reach SDL before
        // it is destroyed.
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
    // Multiplying before each xor makes the order of the fields count, so that a size of 16 by 32
    // and one of 32 by 16 do not simply cancel into the same hash.
    for (int v : {k.x, k.y, k.w, k.h, k.shownW, k.shownH, int(k.flipX)})
        h = h * 1000003u ^ std::size_t(unsigned(v));
    return h;
}

void SdlRenderer::dropResampled(std::uint64_t textureSerial) {
    painter_.forgetTexture(textureSerial);
    for (auto it = resampled_.begin(); it != resampled_.end();) {
        if (it->first.texture == textureSerial) {
            // The same product that resampledFor added, so that the total stays the sum over the
            // copies held.
            resampledPixels_ -= (long long)it->first.shownW * it->first.shownH;
            dropTexture(it->second.texture);
            it = resampled_.erase(it);
        } else {
            ++it;
        }
    }
}

// Finds or makes the copy of one region at one shown size; on nullptr the caller draws another
// way. `later` is true only when the copy was put off until the size proves steady. Refusals for
// size, bounds or a failed upload leave it false, since a caller that marked those areas unsettled
// would have them redrawn frame after frame.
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
    // Steady means last asked for in exactly the previous frame. With frame_ at 10, a stored 9
    // passes, an 8 is too old, and a 10 is a second sprite with the same key in this frame, which
    // says nothing about the next.
    bool steady = !fresh && seen->second + 1 >= frame_ && seen->second != frame_;
    seen->second = frame_;
    if (!steady) {
        later = true;
        return nullptr;
    }
    const long long pixels = (long long)key.shownW * key.shownH;
    const long long budget = 4 * 1024 * 1024;
    // One copy may take at most a quarter of the budget, 1048576 pixels: 1024 by 1024 passes, 1025
    // by 1024 does not. A refused size falls through to the other drawing paths.
    if (key.shownW > 4096 || key.shownH > 4096 || pixels > budget / 4) return nullptr;
    const std::vector<std::uint8_t>& all = texture.getPixels();
    const int tw = texture.getPixelsWide(), th = texture.getPixelsHigh();
    // The row copies below do no checks of their own, so the region has to lie wholly inside the
    // picture.
    if (all.empty() || key.x < 0 || key.y < 0 || key.w <= 0 || key.h <= 0 || key.x + key.w > tw ||
        key.y + key.h > th)
        return nullptr;
    // Room first: the longest unused go.
    while (resampledPixels_ + pixels > budget && !resampled_.empty()) {
        // A plain search for the smallest lastUsed. It repeats until the new copy fits or no copy
        // is left.
        auto oldest = resampled_.begin();
        for (auto it = resampled_.begin(); it != resampled_.end(); ++it)
            if (it->second.lastUsed < oldest->second.lastUsed) oldest = it;
        flush();
        resampledPixels_ -= (long long)oldest->first.shownW * oldest->first.shownH;
        dropTexture(oldest->second.texture);
        resampled_.erase(oldest);
    }
    // Only the region is handed to the resampling, so that neighbouring sprites of a sheet cannot
    // bleed into its edges.
    std::vector<std::uint8_t> region(std::size_t(key.w) * std::size_t(key.h) * 4);
    for (int y = 0; y < key.h; ++y) {
        const std::uint8_t* from = &all[(std::size_t(key.y + y) * std::size_t(tw) + key.x) * 4];
        std::uint8_t* to = &region[std::size_t(y) * std::size_t(key.w) * 4];
        if (!key.flipX) {
            std::copy(from, from + std::size_t(key.w) * 4, to);
        } else {
            // Whole pixels change places while the four bytes inside each keep their order: with a
            // width of 3, x 0 takes source pixel 2. The mirroring is thus part of the copy, which
            // is why flipX belongs to the key and the copy is later drawn unflipped.
            for (int x = 0; x < key.w; ++x)
                std::copy(from + std::size_t(key.w - 1 - x) * 4, from + std::size_t(key.w - x) * 4,
                          to + std::size_t(x) * 4);
        }
    }
    std::vector<std::uint8_t> shown = resampleRgba(region, key.w, key.h, key.shownW, key.shownH);
    if (shown.empty()) return nullptr;
    SDL_Texture* made = makeTexture(texture, shown, key.shownW, key.shownH);
    if (!made) return nullptr;
    // The painter gets the same pixels under the same texture, so that blitShown can draw the copy
    // without SDL.
    keepShown(made, shown, key.shownW, key.shownH);
    resampled_[key] = {made, frame_};
    resampledPixels_ += pixels;
    return made;
}

// Keeps one copy of the entire picture per upload, at the current display scale; a change of scale
// replaces it. After a failure `scaled` stays null, so the next call tries again, and the caller
// goes on to another path.
SDL_Texture* SdlRenderer::scaledFor(const Texture2D& texture, Upload& upload) {
    if (upload.scaled && upload.scale == displayScale_) return upload.scaled;
    if (upload.scaled) {
        flush();
        dropTexture(upload.scaled);
        upload.scaled = nullptr;
    }
    int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    // A picture that rounds to nothing gets no copy: one pixel at a scale of 0.4 gives 0.
    int sw = int(std::lround(w * displayScale_)), sh = int(std::lround(h * displayScale_));
    if (sw <= 0 || sh <= 0 || sw > 16384 || sh > 16384) return nullptr;
    std::vector<std::uint8_t> pixels = resampleRgba(texture.getPixels(), w, h, sw, sh);
    if (pixels.empty()) return nullptr;
    upload.scaled = makeTexture(texture, pixels, sw, sh);
    if (upload.scaled) keepShown(upload.scaled, pixels, sw, sh);
    upload.scale = displayScale_;
    return upload.scaled;
}

// Design units go to frame pixels first, then to output pixels with y turned downwards. With a
// frame height of 640, a scale of 2 and an offset of 80, frame y 0 lands at 1360 and frame y 640
// at 80.
AffineTransform SdlRenderer::outputOf(const AffineTransform& designToFrame) const {
    return AffineTransform{scale_, 0, 0, -scale_, offsetX_, offsetY_ + frameHeight_ * scale_}
        .concat(designToFrame);
}

void SdlRenderer::snapCall(const Texture2D& texture, const AffineTransform& designToFrame,
                           DrawnCall& call) {
    // Only what drawTexture hands the painter turned: a picture that is not a plain copy, on
    // a surface the painter writes, truly turned (an upright one takes the 1:1 paths).
    if (!surfaceWindow_ || !ownDrawing_ || !painter_.preTurnedOn() || call.color.a == 0 ||
        call.size.width <= 0 || call.size.height <= 0)
        return;
    // An opaque picture at full opacity is not drawn by drawTurned, so it must not be compared by
    // the painter's steps either.
    if (call.blend == BlendMode::Alpha && call.color.a == 255 && texture.isOpaque()) return;
    const AffineTransform t = outputOf(designToFrame).concat(call.transform);
    if (t.b == 0 && t.c == 0) return;
    SurfacePainter::TurnKey key;
    PixelRect dst;
    if (!painter_.placeCopy(texture, call.sourceRect, call.rotated, call.size, t, call.flipX, key,
                            dst))
        return;
    // These six numbers no longer map points. They hold the key's values and the corner of the
    // copy so that drawsSameAs can compare them, and `snapped` keeps them from matching a true
    // transform that happens to have the same numbers.
    call.transform = AffineTransform{float(key.la),   float(key.lc), float(key.ld),
                                     float(key.turn), float(dst.x),  float(dst.y)};
    call.snapped = true;
    // The copy lays nothing outside its own place: the box needs no margin for the turn and
    // the rounding beyond it (a turning board's boxes shrink by a sixth).
    const int x0 = int(std::floor((float(dst.x) - offsetX_) / scale_));
    // Back to frame pixels, rounded down at the near edge and up at the far one, so that no
    // touched pixel is lost. With scale 2 and offset 80, a copy at y 83 of height 4 covers rows
    // floor(1.5) = 1 up to ceil(3.5) = 4.
    const int y0 = int(std::floor((float(dst.y) - offsetY_) / scale_));
    const int x1 = int(std::ceil((float(dst.x + dst.w) - offsetX_) / scale_));
    const int y1 = int(std::ceil((float(dst.y + dst.h) - offsetY_) / scale_));
    // Intersecting with the old box means it can only shrink, so it stays within whatever limits
    // it already had.
    const int bx0 = std::max(call.box.x, x0), by0 = std::max(call.box.y, y0);
    const int bx1 = std::min(call.box.x + call.box.w, x1);
    const int by1 = std::min(call.box.y + call.box.h, y1);
    // Without a common pixel the box becomes empty, and mergeRects drops empty boxes from the
    // damage.
    call.box = bx0 < bx1 && by0 < by1 ? PixelRect{bx0, by0, bx1 - bx0, by1 - by0}
                                      : PixelRect{call.box.x, call.box.y, 0, 0};
}

// The part common to both ways of starting a frame. frame_ has to advance here, once per frame,
// because resampledFor tells a steady size by it.
void SdlRenderer::startFrame(const AffineTransform& designToFrame) {
    ++frame_;
    // Keys are not removed one by one, so the map is emptied when it grows large. The price is
    // that a sprite still without a copy waits one more frame for it.
    if (seen_.size() > 4096) seen_.clear();
    painter_.newFrame();
    toTarget_ = outputOf(designToFrame);
    float sx = designToFrame.a * scale_, sy = designToFrame.d * scale_;
    // Output pixels per design unit when the mapping is unturned and scales both directions alike,
    // for example 0.5 * 2 = 1. Otherwise 0, which switches off the path in drawTexture that uses
    // the whole picture's copy.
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
    // SDL_RenderClear ignores the clip set by startFrame, so the area round the frame has been
    // covered as well.
    bordersPending_ = false;
}

// Asking has an effect when the output is kept: the output's size is compared on each call. It has
// to be asked before the frame memory is updated, or a resize would be noticed too late for that
// frame.
KeptPicture* SdlRenderer::keptPicture() {
    if (surfaceWindow_) return this;
    if (!keepsOutput_) return nullptr;
    // A resized output holds nothing of the last picture.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (w != outputW_ || h != outputH_) {
        outputW_ = w;
        outputH_ = h;
        memory_.invalidate();
        // beginFrameOver sees this and blackens the whole output before the next picture is drawn.
        bordersPending_ = true;
    }
    return this;
}

void SdlRenderer::beginFrameOver(const AffineTransform& designToFrame) {
    startFrame(designToFrame);
    // A new surface holds nothing yet, not even the black around the frame.
    if (bordersPending_ || (!surfaceWindow_ && !keepsOutput_)) {
        // The clear reaches the frame's own pixels too, not only the borders, so the frame that
        // follows has to be drawn whole.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        bordersPending_ = false;
    }
}

// Rounds outwards so that each output pixel the rectangle touches is included. At scale 1.5 and
// offset 0, x 1 with width 1 spans 1.5 to 3 and becomes x 1 with width 2. Neighbouring frame
// rectangles can therefore share a column or row of output pixels.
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
    // Quads already batched belong to the old clip and have to go out before it changes.
    flush();
    // Nothing is drawn outside the frame: the borders round it stay black, whatever a scene
    // places past its edges.
    const PixelRect whole{0, 0, frameWidth_, frameHeight_};
    SDL_Rect clip;
    toOutput(rect ? *rect : whole, clip.x, clip.y, clip.w, clip.h);
    // The painter and SDL each keep a clip of their own, given as corners to one and as origin and
    // size to the other. Both have to agree, since either may draw the next call.
    painter_.setClip(clip.x, clip.y, clip.x + clip.w, clip.y + clip.h);
    SDL_RenderSetClipRect(renderer_, &clip);
}

// `t` leads to output pixels, as in drawTexture. The rectangle noted here makes the next frame
// draw the sprite again, and by then its size counts as steady and gets its copy.
void SdlRenderer::markUnsettled(const AffineTransform& t, const Size& size) {
    // Output pixels back to frame pixels, whole pixels outwards with one to spare.
    const Rect box = t.apply(Rect(0, 0, size.width, size.height));
    const float x0 = std::floor((box.getMinX() - offsetX_) / scale_) - 1;
    const float y0 = std::floor((box.getMinY() - offsetY_) / scale_) - 1;
    const float x1 = std::ceil((box.getMaxX() - offsetX_) / scale_) + 1;
    const float y1 = std::ceil((box.getMaxY() - offsetY_) / scale_) + 1;
    // Comparisons with NaN are false, so the negated test drops a NaN box along with an empty one.
    if (!(x0 < x1 && y0 < y1) || !std::isfinite(x0) || !std::isfinite(y1)) return;
    // Clamped while still a float, because converting a float beyond the range of int is
    // undefined. A box wholly outside the frame ends up empty and is not noted.
    const int ix0 = int(std::clamp(x0, 0.0f, float(frameWidth_)));
    const int iy0 = int(std::clamp(y0, 0.0f, float(frameHeight_)));
    const int ix1 = int(std::clamp(x1, 0.0f, float(frameWidth_)));
    const int iy1 = int(std::clamp(y1, 0.0f, float(frameHeight_)));
    if (ix0 < ix1 && iy0 < iy1) unsettled_.push_back({ix0, iy0, ix1 - ix0, iy1 - iy0});
}

std::vector<PixelRect> SdlRenderer::takeUnsettled() {
    std::vector<PixelRect> out;
    // The swap leaves the member empty, so that a rectangle is handed out once and not redrawn in
    // each later frame.
    out.swap(unsettled_);
    return out;
}

// Decides whether the painter can write this surface, and fills `order` with the byte each colour
// occupies. `order` may be partly filled when the answer is false.
bool SdlRenderer::orderOf(const SDL_Surface* surface, SurfaceOrder& order) {
    // Red, green and blue in the low three bytes of the surface's words, in any order.
    const SDL_PixelFormat* f = surface->format;
    if (f->BytesPerPixel != 4) return false;
    int seen = 0;
    for (int c = 0; c < 3; ++c) {
        const Uint8 shift = c == 0 ? f->Rshift : c == 1 ? f->Gshift : f->Bshift;
        const Uint32 mask = c == 0 ? f->Rmask : c == 1 ? f->Gmask : f->Bmask;
        // Each colour has to fill one whole byte. RGB888 has shifts of 16, 8 and 0 for red, green
        // and blue, so byteOf becomes 2, 1, 0.
        if (shift % 8 != 0 || shift > 16 || mask != Uint32(0xff) << shift) return false;
        order.byteOf[c] = shift / 8;
        seen |= 1 << order.byteOf[c];
    }
    // 7 has one bit for each of the three low bytes, so no two colours share one. Alpha is either
    // absent or fills the top byte.
    return seen == 7 && (f->Amask == 0 || f->Amask == 0xff000000u);
}

void SdlRenderer::dropTexture(SDL_Texture* texture) {
    // The painter has to forget the texture before it is destroyed, since a later texture may get
    // the same address.
    painter_.forgetShown(texture);
    SDL_DestroyTexture(texture);
}

void SdlRenderer::keepShown(SDL_Texture* texture, const std::vector<std::uint8_t>& rgba, int w,
                            int h) {
    if (ownDrawing_) painter_.keepShown(texture, rgba, w, h);
}

// The surface is asked for at each use because SDL makes a new one when the window is resized, and
// the old pixels are then gone. Callers take null pixels to mean that SDL has to draw.
SurfacePixels SdlRenderer::surfacePixels() const {
    SDL_Surface* surface = surfaceWindow_ ? SDL_GetWindowSurface(surfaceWindow_) : nullptr;
    if (!surface || !ownDrawing_) return {};
    return {static_cast<std::uint8_t*>(surface->pixels), surface->pitch, surface->w, surface->h};
}

bool SdlRenderer::blitShown(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst,
                            Color4B tint, bool additive) {
    const SurfacePixels surface = surfacePixels();
    if (!surface.pixels) return false;
    // The painter writes straight into the surface, so earlier drawing has to be there already:
    // flush moves the batch into SDL's queue, and SDL_RenderFlush carries that queue out.
    flush();
    SDL_RenderFlush(renderer_);
    if (!painter_.blitShown(surface, texture, PixelRect{src.x, src.y, src.w, src.h},
                            PixelRect{dst.x, dst.y, dst.w, dst.h}, tint, additive))
        return false;
    ++drawCalls_;
    return true;
}

// Does not flush the batch itself; drawTexture does so just before the call. When this returns
// false, drawTexture goes on to the triangles.
bool SdlRenderer::drawTurned(const Texture2D& texture, const Rect& sourceRect, bool rotated,
                             const Size& size, const AffineTransform& t, Color4B tint,
                             BlendMode blend, bool flipX) {
    const SurfacePixels surface = surfacePixels();
    if (!surface.pixels) return false;
    SDL_RenderFlush(renderer_);
    if (!painter_.drawTurned(surface, texture, sourceRect, rotated, size, t, tint,
                             blend == BlendMode::Additive, flipX))
        return false;
    ++drawCalls_;
    return true;
}

// Meant for sources whose alpha is 255, for which both modes give the same pixels. With a partial
// alpha, NONE would overwrite what is there where BLEND mixes.
int SdlRenderer::opaqueMode() const {
    return keepsOutput_ && !surfaceWindow_ ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
}

void SdlRenderer::fill(const PixelRect& rect, Color4B color) {
    flush();
    SDL_Rect r;
    toOutput(rect, r.x, r.y, r.w, r.h);
    // A colour with partial alpha has to be stored as it is, since fill replaces pixels, so it
    // must not take the blending mode that opaqueMode may return.
    SDL_SetRenderDrawBlendMode(renderer_,
                               color.a == 255 ? SDL_BlendMode(opaqueMode()) : SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(renderer_, &r);
    ++drawCalls_;
}

void SdlRenderer::flush() {
    // Costs nothing on an empty batch, so a path can call this ahead of its own drawing without
    // checking.
    if (batchIndices_.empty()) return;
    if (batchTexture_) {
        // The tint is in the vertices; the texture's own modulation (from a copy) must not add.
        SDL_SetTextureColorMod(batchTexture_, 255, 255, 255);
        SDL_SetTextureAlphaMod(batchTexture_, 255);
        SDL_SetTextureBlendMode(batchTexture_, SDL_BlendMode(batchBlend_));
    } else {
        // Without a texture, SDL_RenderGeometry takes the blend mode from the renderer.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BlendMode(batchBlend_));
    }
    SDL_RenderGeometry(renderer_, batchTexture_, reinterpret_cast<const SDL_Vertex*>(batch_.data()),
                       int(batch_.size()), batchIndices_.data(), int(batchIndices_.size()));
    ++drawCalls_;
    batch_.clear();
    batchIndices_.clear();
}

// Callers have flushed the batch and pass `src` and `dst` of equal size, so the copy is 1:1
// whether the painter or SDL makes it.
void SdlRenderer::copyShown(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst,
                            Color4B tint, int mode) {
    if (blitShown(texture, src, dst, tint, mode == SDL_BLENDMODE_ADD)) return;
    SDL_SetTextureBlendMode(texture, SDL_BlendMode(mode));
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    SDL_RenderCopy(renderer_, texture, &src, &dst);
    ++drawCalls_;
}

// Tries its paths in turn: the whole picture's copy at the display scale, a resampled copy of the
// sprite, SDL's scaled copy for opaque pictures, the painter's turned drawing, and last the
// triangle batch, which takes any quad. A path that cannot serve the call falls through to the
// next.
void SdlRenderer::drawTexture(const Texture2D& texture, const Rect& sourceRect, bool rotated,
                              const Size& size, const AffineTransform& transform, Color4B tint,
                              BlendMode blend, bool flipX) {
    if (tint.a == 0 || size.width <= 0 || size.height <= 0) return;
    SDL_Texture* sdl = textureFor(texture);
    if (!sdl) return;
    // A fully opaque picture drawn at full opacity over what is there is a plain copy.
    bool copy = blend == BlendMode::Alpha && tint.a == 255 && texture.isOpaque();
    // Additive blending comes first, since it has to add even where the picture is opaque; only a
    // plain copy takes the opaque mode.
    int mode = blend == BlendMode::Additive ? SDL_BLENDMODE_ADD
               : copy                       ? opaqueMode()
                                            : SDL_BLENDMODE_BLEND;
    // Maps the quad's own units to output pixels with y down. An upright quad thus has a positive
    // t.a and a negative t.d, and its top edge lies at t.ty + t.d * size.height.
    AffineTransform t = toTarget_.concat(transform);
    ++quads_;
    const Rect& r = sourceRect;
    if (displayScale_ > 0 && t.b == 0 && t.c == 0 && !rotated && !flipX && r.size.width > 0 &&
        r.size.height > 0) {
        // Upright and shown at the display's scale: the picture resampled once, copied 1:1.
        float sx = t.a * size.width / r.size.width, sy = -t.d * size.height / r.size.height;
        // The tolerance absorbs float rounding in the transforms. A quad 200 units wide that shows
        // 100 picture pixels with a t.a of 1.5 has an sx of 3, so at a display scale of 1.5 it
        // does not belong here. Mirrored quads fail too, as their sx or sy is negative.
        const float near = 1e-4f * displayScale_;
        if (std::fabs(sx - displayScale_) <= near && std::fabs(sy - displayScale_) <= near) {
            auto it = uploaded_.find(&texture);
            SDL_Texture* scaled = it != uploaded_.end() ? scaledFor(texture, it->second) : nullptr;
            if (scaled) {
                flush();
                const float k = displayScale_;
                // The edges are rounded rather than the width, so that adjoining regions still
                // meet in the copy: at 1.5, the spans 0 to 5 and 5 to 10 become 0 to 8 and 8 to
                // 15.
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
    // flipX is allowed here, unlike above, because the copy is made already mirrored. Negative
    // scales are left to the later paths.
    if (surfaceWindow_ && t.b == 0 && t.c == 0 && !rotated && t.a > 0 && t.d < 0) {
        // Upright at a scale of its own, the same from frame to frame: resampled once.
        const int x0 = int(std::lround(r.origin.x)), y0 = int(std::lround(r.origin.y));
        // Region and size in whole pixels, without the position, so a sprite that moves keeps its
        // copy and equal sprites share one.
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
        // A negative horizontal scale and flipX cancel each other, so the picture is mirrored only
        // when exactly one of them holds.
        if ((x1 < x0) != flipX) flip |= SDL_FLIP_HORIZONTAL;
        // Output y grows downwards, so a top edge with the larger y means that the quad stands on
        // its head.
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
    // On a surface the opaque mode is NONE, so this keeps turned opaque pictures at full opacity
    // away from the painter and leaves them to the triangles. snapCall makes the same choice, and
    // the two have to agree, or calls would be compared by steps they are not drawn with.
    if (surfaceWindow_ && mode != SDL_BLENDMODE_NONE) {
        flush();
        if (drawTurned(texture, sourceRect, rotated, size, t, tint, blend, flipX)) return;
    }
    // A batch has one texture and one blend mode, so a change of either sends out what was
    // collected before.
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
        // In a rotated picture, upright columns run down the sheet and upright rows run from right
        // to left. With origin (10, 20) and an upright size of 30 by 40, the upright top-left
        // corner is read at (50, 20) and the top-right one at (50, 50).
        float tx = rotated ? r.origin.x + (r.size.height - row) : r.origin.x + col;
        float ty = rotated ? r.origin.y + col : r.origin.y + row;
        batch_.push_back({p.x, p.y, tint.r, tint.g, tint.b, tint.a, tx / tw, ty / th});
    }
    // Two triangles that share the corners 0 and 2, counted from `first` because the batch may
    // already hold other quads.
    for (int i : {0, 1, 2, 0, 2, 3}) batchIndices_.push_back(first + i);
}

void SdlRenderer::drawRect(const Size& size, const AffineTransform& transform, Color4B color) {
    if (color.a == 0 || size.width <= 0 || size.height <= 0) return;
    AffineTransform t = toTarget_.concat(transform);
    int mode = color.a == 255 ? opaqueMode() : SDL_BLENDMODE_BLEND;
    ++quads_;
    if (t.b == 0 && t.c == 0) {
        // Not turned: a plain filled rectangle.
        flush();
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BlendMode(mode));
        float x0 = t.tx, x1 = t.tx + t.a * size.width;
        float y0 = t.ty, y1 = t.ty + t.d * size.height;
        // A negative scale puts the second edge before the first, so the smaller one serves as
        // origin and the size is taken without its sign.
        SDL_FRect rect{std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer_, &rect);
        ++drawCalls_;
        return;
    }
    // A null texture marks a batch of solid quads, which cannot share a batch with textured ones.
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
    // Quads still batched would otherwise miss this frame's picture. Showing it is left to
    // present.
    flush();
}

// Returns whether anything was shown. An output that is not kept is presented every time; a
// surface or a kept output only when there is damage.
bool SdlRenderer::present() {
    if (!surfaceWindow_) {
        if (keepsOutput_) {
            // Nothing drawn: the output shows the last picture as it is.
            if (damage_.empty()) return false;
            for (const PixelRect& r : damage_) pixelsShown_ += (unsigned long long)r.w * r.h;
            damage_.clear();
        } else {
            pixelsShown_ += (unsigned long long)frameWidth_ * (unsigned long long)frameHeight_;
        }
        SDL_RenderPresent(renderer_);
        return true;
    }
    if (damage_.empty()) return false;
    for (const PixelRect& r : damage_) pixelsShown_ += (unsigned long long)r.w * r.h;
    // SDL may still hold queued drawing, which has to be on the surface before the window is
    // updated from it.
    SDL_RenderFlush(renderer_);
    std::vector<SDL_Rect> rects;
    for (const PixelRect& r : damage_) {
        SDL_Rect out;
        toOutput(r, out.x, out.y, out.w, out.h);
        rects.push_back(out);
    }
    // The full update also shows the borders round the frame, which the rectangles from toOutput
    // do not cover.
    bool whole = damage_.size() == 1 && damage_[0] == PixelRect{0, 0, frameWidth_, frameHeight_};
    if (whole) {
        SDL_UpdateWindowSurface(surfaceWindow_);
    } else {
        SDL_UpdateWindowSurfaceRects(surfaceWindow_, rects.data(), int(rects.size()));
    }
    // A second call without a new frame then finds nothing to show and returns false.
    damage_.clear();
    return true;
}

// The result has y down from the frame's top edge and is not clamped, so a point on a border lies
// outside the frame. With 720 window units for 1440 pixels, an offset of 80 and a scale of 2, y
// 100 becomes (200 - 80) / 2 = 60.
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
