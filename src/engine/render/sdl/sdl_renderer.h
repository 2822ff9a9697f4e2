#pragma once

#include <unordered_map>
#include <vector>

#include "engine/render/frame_memory.h"
#include "engine/render/kept_picture.h"
#include "engine/render/renderer.h"
#include "engine/render/sdl/surface_painter.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace eng {

// Draws through an SDL renderer: textured quads with their full affine transform as triangles
// (SDL_RenderGeometry; consecutive quads of one picture go out in one call), tint as vertex
// colour, alpha or additive blending; an opaque picture not turned as a plain copy. Each
// Texture2D is uploaded once, on first use, in the window's own pixel layout, and kept in the
// texture's backend slot, so the frames of a sheet share one upload.
//
// Two ways to show the frame. Given `surfaceWindow`, `renderer` is SDL's software renderer over
// that window's surface: the renderer fits the frame into the surface itself (scaled, centred,
// black borders), keeps its picture from frame to frame so that only what changed is drawn, and
// present() hands the window just the changed pixels. Otherwise `renderer` has the frame as its
// logical size and every frame is drawn whole and presented, unless its output keeps its pixels
// (keepPictureOnOutput): then only what changed is drawn, through a scissor, and a frame where
// nothing changed is not presented.
class SdlRenderer : public Renderer, public KeptPicture {
  public:
    SdlRenderer(SDL_Renderer* renderer, int frameWidth, int frameHeight,
                SDL_Window* surfaceWindow = nullptr);
    // Drops every upload while the SDL renderer still lives.
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void beginFrame(const AffineTransform& designToFrame, Color4B clear) override;
    void beginFrameOver(const AffineTransform& designToFrame) override;
    void drawTexture(const Texture2D& texture, const Rect& sourceRect, bool rotated,
                     const Size& size, const AffineTransform& transform, Color4B tint,
                     BlendMode blend, bool flipX) override;
    void drawRect(const Size& size, const AffineTransform& transform, Color4B color) override;
    void endFrame() override;
    // The picture is kept on a window surface, and on an output said to keep its pixels.
    KeptPicture* keptPicture() override;
    // Says that the renderer's own output keeps its pixels from one present to the next (a
    // page's canvas whose drawing buffer is preserved), so that frames are drawn there in
    // part too, and a frame where nothing changed is not presented at all.
    void keepPictureOnOutput(bool keep) { keepsOutput_ = keep; }
    FrameMemory& frameMemory() override { return memory_; }
    Size framePixels() const override { return Size(float(frameWidth_), float(frameHeight_)); }
    void setClip(const PixelRect* rect) override;
    void fill(const PixelRect& rect, Color4B color) override;
    void setDamage(const std::vector<PixelRect>& rects) override { damage_ = rects; }
    std::vector<PixelRect> takeUnsettled() override;
    void snapCall(const Texture2D& texture, const AffineTransform& designToFrame,
                  DrawnCall& call) override;
    // Whether the last frame drew everything as the same calls will draw it again.
    bool settled() const { return unsettled_.empty(); }
    // Whether turned sprites may be laid from copies turned to the nearest degree (the default)
    // rather than all sampled exactly.
    void setPreTurned(bool on) { painter_.setPreTurned(on); }

    // Shows the last frame: on a window surface only the pixels that changed, nothing when
    // none did. Returns whether anything was shown.
    bool present();
    // A point of the window (its own pixels, y down) in frame pixels (y down).
    Vec2 windowToFrame(float x, float y) const;

    std::size_t uploadedTextures() const { return uploaded_.size(); }
    unsigned long long quadsDrawn() const { return quads_; }
    // SDL draw calls made so far (a batch of triangles, a copy or a filled rectangle each).
    unsigned long long drawCalls() const { return drawCalls_; }
    // Frame pixels presented so far (each frame's changed ones).
    unsigned long long pixelsShown() const { return pixelsShown_; }

  private:
    SDL_Texture* textureFor(const Texture2D& texture);
    // A turned quad drawn straight into the window's surface by the painter (SDL's own
    // triangles cost several times more per pixel); false when the surface's layout is not
    // one it writes. A pixel comes out the same however the quad is clipped.
    bool drawTurned(const Texture2D& texture, const Rect& sourceRect, bool rotated,
                    const Size& size, const AffineTransform& t, Color4B tint, BlendMode blend,
                    bool flipX);
    void flush();
    void startFrame(const AffineTransform& designToFrame);
    // Design units -> output pixels (y down).
    AffineTransform outputOf(const AffineTransform& designToFrame) const;
    // A rectangle of frame pixels in the renderer's output pixels, whole pixels outwards.
    void toOutput(const PixelRect& r, int& x, int& y, int& w, int& h) const;

    SDL_Renderer* renderer_;
    SDL_Window* surfaceWindow_;
    int frameWidth_, frameHeight_;
    float scale_ = 1, offsetX_ = 0, offsetY_ = 0;  // frame pixels -> output pixels
    std::uint32_t textureFormat_;
    AffineTransform toTarget_;  // design units -> output pixels (y down)
    FrameMemory memory_;
    std::vector<PixelRect> damage_;
    // Frame pixels of the quads drawn before their resampled copy was made (see resampledFor).
    std::vector<PixelRect> unsettled_;
    void markUnsettled(const AffineTransform& t, const Size& size);
    bool bordersPending_ = true;
    bool keepsOutput_ = false;
    // How an opaque picture or colour is laid: copied where that is cheaper (the window's
    // surface), blended on a page's canvas, where every switch of the blend costs WebGL calls
    // and blending an opaque source gives the same pixels.
    int opaqueMode() const;
    int outputW_ = 0, outputH_ = 0;  // the output's size when its picture was last kept
    // The surface's layout, read once (a new surface comes with a new renderer): whether it is
    // one our own drawing writes (8-bit red, green and blue in the low three bytes of 32-bit
    // words) and where each channel is.
    static bool orderOf(const SDL_Surface* surface, SurfaceOrder& order);
    bool ownDrawing_ = false;
    // How pixels are mixed on the window's surface where our own drawing writes it: the
    // pictures drawn 1:1 over it (those resampled to the size shown) laid by our own blend
    // rather than SDL's blits, which cost several times more per pixel (and convert every pixel
    // of an opaque picture, whose layout has an alpha channel the surface lacks), keyed by their
    // SDL texture; and turned sprites.
    SurfacePainter painter_;
    SurfacePixels surfacePixels() const;
    void keepShown(SDL_Texture* texture, const std::vector<std::uint8_t>& rgba, int w, int h);
    // Destroys a texture of ours and forgets its copy.
    void dropTexture(SDL_Texture* texture);
    // `src` of the picture at `dst` (the same size) over the surface; false: draw it with SDL.
    bool blitShown(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst, Color4B tint,
                   bool additive);
    // A resampled picture copied 1:1: by blitShown where it can, else by SDL.
    void copyShown(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst, Color4B tint,
                   int mode);
    struct Upload {
        SDL_Texture* texture = nullptr;
        // The picture resampled once to the display's scale, drawn 1:1 where a quad shows it
        // at that scale upright.
        SDL_Texture* scaled = nullptr;
        float scale = 0;
    };
    SDL_Texture* scaledFor(const Texture2D& texture, Upload& upload);
    SDL_Texture* makeTexture(const Texture2D& texture, const std::vector<std::uint8_t>& rgba, int w,
                             int h);
    float displayScale_ = 0;  // output pixels per design unit, 0 when not the same both ways

    // Pictures shown upright at another scale than the display's (a node scaled down for
    // good), resampled to the size they are shown at once they are shown so for two frames
    // running, and copied 1:1. Kept while in use, within a budget of pixels.
    struct SpriteKey {
        std::uint64_t texture;
        int x, y, w, h;      // the picture's region in the texture
        int shownW, shownH;  // output pixels
        bool flipX;
        bool operator==(const SpriteKey&) const = default;
    };
    struct SpriteKeyHash {
        std::size_t operator()(const SpriteKey& k) const;
    };
    struct Resampled {
        SDL_Texture* texture = nullptr;
        unsigned long long lastUsed = 0;
    };
    // The picture for `key` when it has one or has earned one; nullptr: draw as triangles.
    // `later`: none yet, but one is made if the next frame shows it so again.
    SDL_Texture* resampledFor(const Texture2D& texture, const SpriteKey& key, bool& later);
    void dropResampled(std::uint64_t textureSerial);
    std::unordered_map<SpriteKey, Resampled, SpriteKeyHash> resampled_;
    std::unordered_map<SpriteKey, unsigned long long, SpriteKeyHash> seen_;  // key -> frame
    long long resampledPixels_ = 0;
    unsigned long long frame_ = 0;
    std::unordered_map<const Texture2D*, Upload> uploaded_;
    // Triangles waiting to go out in one call: all of one texture (or none) and blend mode.
    struct Vertex {
        float x, y;
        unsigned char r, g, b, a;
        float u, v;
    };
    std::vector<Vertex> batch_;
    std::vector<int> batchIndices_;
    SDL_Texture* batchTexture_ = nullptr;
    int batchBlend_ = 0;
    unsigned long long quads_ = 0;
    unsigned long long drawCalls_ = 0;
    unsigned long long pixelsShown_ = 0;
};

}  // namespace eng
