#include "engine/render/sdl/sdl_renderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/assets/texture2d.h"
#include "engine/base/log.h"

namespace eng {

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, int frameWidth, int frameHeight)
    : renderer_(renderer), frameHeight_(frameHeight) {
    (void)frameWidth;
}

SdlRenderer::~SdlRenderer() {
    // Emptying a slot runs its deleter, which forgets the upload.
    std::vector<const Texture2D*> textures;
    for (const auto& [texture, upload] : uploaded_) textures.push_back(texture);
    for (const Texture2D* texture : textures) texture->setBackendHandle(nullptr, {});
    uploaded_.clear();
}

SDL_Texture* SdlRenderer::textureFor(const Texture2D& texture) {
    if (void* handle = texture.getBackendHandle()) return static_cast<SDL_Texture*>(handle);
    // A renderer that went (a test's, an earlier window's) left no handle behind.
    const std::vector<std::uint8_t>& pixels = texture.getPixels();
    int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    if (pixels.empty() || w <= 0 || h <= 0) return nullptr;
    SDL_Texture* sdl =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!sdl) {
        log::warning("window: cannot upload '" + texture.getPath() + "': " + SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(sdl, nullptr, pixels.data(), w * 4);
    SDL_SetTextureScaleMode(sdl, SDL_ScaleModeLinear);
    bool opaque = true;
    for (std::size_t i = 3; i < pixels.size() && opaque; i += 4) opaque = pixels[i] == 255;
    uploaded_[&texture] = {sdl, opaque};
    const Texture2D* key = &texture;
    texture.setBackendHandle(sdl, [this, key](void* h) {
        uploaded_.erase(key);
        SDL_DestroyTexture(static_cast<SDL_Texture*>(h));
    });
    return sdl;
}

void SdlRenderer::beginFrame(const AffineTransform& designToFrame, Color4B clear) {
    toTarget_ = AffineTransform{1, 0, 0, -1, 0, float(frameHeight_)}.concat(designToFrame);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::drawTexture(const Texture2D& texture, const Rect& sourceRect, bool rotated,
                              const Size& size, const AffineTransform& transform, Color4B tint,
                              BlendMode blend, bool flipX) {
    if (tint.a == 0 || size.width <= 0 || size.height <= 0) return;
    SDL_Texture* sdl = textureFor(texture);
    if (!sdl) return;
    // A fully opaque picture drawn at full opacity over what is there is a plain copy.
    bool copy = blend == BlendMode::Alpha && tint.a == 255 && uploaded_[&texture].opaque;
    SDL_SetTextureBlendMode(sdl, blend == BlendMode::Additive ? SDL_BLENDMODE_ADD
                                 : copy                       ? SDL_BLENDMODE_NONE
                                                              : SDL_BLENDMODE_BLEND);
    AffineTransform t = toTarget_.concat(transform);
    if (t.b == 0 && t.c == 0 && !rotated && copy) {
        // An opaque picture not turned: a scaled copy, mirrored where a scale is negative, the
        // same picture and much cheaper than triangles on a software renderer (for blended
        // pictures SDL's blended scaled copy is the slower of the two).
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
        SDL_RenderCopyExF(renderer_, sdl, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
        ++quads_;
        return;
    }
    float tw = float(texture.getPixelsWide()), th = float(texture.getPixelsHigh());
    const Rect& r = sourceRect;
    // Quad corners (u, v) in content units, y up, and their upright picture coordinates.
    const float us[4] = {0, size.width, size.width, 0};
    const float vs[4] = {size.height, size.height, 0, 0};  // top-left, top-right, ...
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 p = t.apply(Vec2(us[i], vs[i]));
        float col = us[i] / size.width * r.size.width;
        if (flipX) col = r.size.width - col;
        float row = (size.height - vs[i]) / size.height * r.size.height;
        float tx = rotated ? r.origin.x + (r.size.height - row) : r.origin.x + col;
        float ty = rotated ? r.origin.y + col : r.origin.y + row;
        vertices[i].position = {p.x, p.y};
        vertices[i].color = {tint.r, tint.g, tint.b, tint.a};
        vertices[i].tex_coord = {tx / tw, ty / th};
    }
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    // The tint is in the vertices; the texture's own modulation (from a copy) must not add to it.
    SDL_SetTextureColorMod(sdl, 255, 255, 255);
    SDL_SetTextureAlphaMod(sdl, 255);
    SDL_RenderGeometry(renderer_, sdl, vertices, 4, indices, 6);
    ++quads_;
}

void SdlRenderer::drawRect(const Size& size, const AffineTransform& transform, Color4B color) {
    if (color.a == 0 || size.width <= 0 || size.height <= 0) return;
    AffineTransform t = toTarget_.concat(transform);
    SDL_SetRenderDrawBlendMode(renderer_,
                               color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (t.b == 0 && t.c == 0) {
        // Not turned: a plain filled rectangle.
        float x0 = t.tx, x1 = t.tx + t.a * size.width;
        float y0 = t.ty, y1 = t.ty + t.d * size.height;
        SDL_FRect rect{std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer_, &rect);
        ++quads_;
        return;
    }
    const Vec2 corners[4] = {{0, size.height}, {size.width, size.height}, {size.width, 0}, {0, 0}};
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 p = t.apply(corners[i]);
        vertices[i].position = {p.x, p.y};
        vertices[i].color = {color.r, color.g, color.b, color.a};
        vertices[i].tex_coord = {0, 0};
    }
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, vertices, 4, indices, 6);
    ++quads_;
}

void SdlRenderer::endFrame() {}

}  // namespace eng
