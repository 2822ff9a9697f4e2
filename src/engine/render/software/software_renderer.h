#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/frame_memory.h"
#include "engine/render/kept_picture.h"
#include "engine/render/renderer.h"

namespace eng {

// Draws frames into an RGBA picture in memory, with no display: full affine textured quads with
// bilinear sampling, alpha and additive blending, tint and solid rectangles. Used for
// screenshots and by tests that look at what was drawn. The picture is `width` x `height` frame
// pixels, row 0 at the top. `keepPicture` makes it keep its picture between frames, so that the
// draw queue redraws only what changed, as on the window.
class SoftwareRenderer : public Renderer, public KeptPicture {
  public:
    SoftwareRenderer(int width, int height, bool keepPicture = false);

    void beginFrame(const AffineTransform& designToFrame, Color4B clear) override;
    void beginFrameOver(const AffineTransform& designToFrame) override;
    KeptPicture* keptPicture() override { return keepPicture_ ? this : nullptr; }
    FrameMemory& frameMemory() override { return memory_; }
    Size framePixels() const override { return Size(float(width_), float(height_)); }
    void setClip(const PixelRect* rect) override;
    void fill(const PixelRect& rect, Color4B color) override;
    void setDamage(const std::vector<PixelRect>& rects) override { damage_ = rects; }
    // Where the last frame changed the picture (all of it for a renderer that keeps nothing).
    const std::vector<PixelRect>& lastDamage() const { return damage_; }
    void drawTexture(const Texture2D& texture, const Rect& sourceRect, bool rotated,
                     const Size& size, const AffineTransform& transform, Color4B tint,
                     BlendMode blend, bool flipX) override;
    void drawRect(const Size& size, const AffineTransform& transform, Color4B color) override;
    void endFrame() override {}

    int width() const { return width_; }
    int height() const { return height_; }
    // Frames begun since the renderer was made.
    unsigned framesBegun() const { return frames_; }
    // The pixel at column x, row y (row 0 at the top); transparent black outside the picture.
    Color4B pixel(int x, int y) const;
    // The pixel under a frame point (pixels, y up from the bottom-left).
    Color4B pixelAtFramePoint(float x, float y) const;
    // RGBA bytes, row by row from the top.
    std::vector<std::uint8_t> rgba() const;
    // Writes the picture as a PNG; false, with the reason in `why` ("No space left on device"),
    // when the file cannot be written whole (what was begun of a regular file is removed).
    bool writePng(const std::string& path, std::string& why) const;

  private:
    // Calls `shade(x, y, u, v)` for every pixel whose centre falls in the quad (0, 0, size)
    // under `transform` (quad coordinates u, v, y up).
    template <typename Shade>
    void rasterize(const Size& size, const AffineTransform& transform, Shade&& shade);
    void blendPixel(std::size_t index, float r, float g, float b, float a, BlendMode blend);

    int width_;
    int height_;
    bool keepPicture_;
    FrameMemory memory_;
    PixelRect clip_;
    std::vector<PixelRect> damage_;
    unsigned frames_ = 0;
    AffineTransform designToFrame_;
    // Premultiplied RGBA bytes, row 0 at the top.
    std::vector<std::uint8_t> pixels_;
};

}  // namespace eng
