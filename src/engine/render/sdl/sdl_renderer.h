#pragma once

#include <unordered_map>

#include "engine/render/renderer.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

// Draws through an SDL renderer whose logical size is the game's frame: textured quads with
// their full affine transform as two triangles (SDL_RenderGeometry), tint as vertex colour,
// alpha or additive blending. Each Texture2D is uploaded once, on first use, and kept in the
// texture's backend slot, so the frames of a sheet share one upload.
class SdlRenderer : public Renderer {
  public:
    SdlRenderer(SDL_Renderer* renderer, int frameWidth, int frameHeight);
    // Drops every upload while the SDL renderer still lives.
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void beginFrame(const AffineTransform& designToFrame, Color4B clear) override;
    void drawTexture(const Texture2D& texture, const Rect& sourceRect, bool rotated,
                     const Size& size, const AffineTransform& transform, Color4B tint,
                     BlendMode blend, bool flipX) override;
    void drawRect(const Size& size, const AffineTransform& transform, Color4B color) override;
    void endFrame() override;

    std::size_t uploadedTextures() const { return uploaded_.size(); }
    unsigned long long quadsDrawn() const { return quads_; }

  private:
    SDL_Texture* textureFor(const Texture2D& texture);

    SDL_Renderer* renderer_;
    int frameHeight_;
    AffineTransform toTarget_;  // design units -> SDL logical pixels (y down)
    struct Upload {
        SDL_Texture* texture = nullptr;
        bool opaque = false;  // every pixel fully opaque
    };
    std::unordered_map<const Texture2D*, Upload> uploaded_;
    unsigned long long quads_ = 0;
};

}  // namespace eng
