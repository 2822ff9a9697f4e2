#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/affine_transform.h"
#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/render/renderer.h"
#include "engine/render/sdl/surface_blend.h"

namespace eng {

class Texture2D;

// The pixels of a surface of 32-bit words, rows `pitch` bytes apart.
struct SurfacePixels {
    std::uint8_t* pixels = nullptr;
    int pitch = 0, w = 0, h = 0;
    std::uint32_t* row(int y) const {
        return reinterpret_cast<std::uint32_t*>(pixels + std::ptrdiff_t(y) * pitch);
    }
};

// Where a surface keeps red, green and blue: the byte of its 32-bit words for each.
struct SurfaceOrder {
    int byteOf[3] = {0, 1, 2};
};

// How pixels are mixed on the window's surface, once the renderer has chosen what to draw:
// premultiplied pictures in the surface's own byte order laid 1:1 (the blit), sprites sampled
// turned (four taps mixed bilinearly), and turned sprites laid 1:1 from a copy made once,
// turned to the nearest whole degree, whose pixels are kept: a board of bubbles turned alike
// costs one sampling of each picture. Works on the surface's words only; knows nothing of SDL.
class SurfacePainter {
  public:
    // The turn between two pre-turned copies of a picture.
    static constexpr double kTurnStep = 3.14159265358979323846 / 180;
    // How fine the scale of a pre-turned copy is kept: the copy's linear part in these steps.
    static constexpr float kScaleSteps = 4096;
    // The pixels of pre-turned copies kept from frame to frame (4 bytes each), at least; a
    // big window keeps more (see turnedBudget).
    static constexpr long long kTurnedBudget = 4 * 1024 * 1024;

    SurfacePainter() = default;
    SurfacePainter(SurfaceOrder order, std::uint32_t alphaMask)
        : order_(order), alphaMask_(alphaMask) {}

    // The output pixels the following drawing may change, [x0, x1) x [y0, y1).
    void setClip(int x0, int y0, int x1, int y1) {
        clipX0_ = x0;
        clipY0_ = y0;
        clipX1_ = x1;
        clipY1_ = y1;
    }
    // Whether turned sprites may be laid from pre-turned copies (else all are sampled exactly).
    void setPreTurned(bool on) { preTurned_ = on; }
    // Starts a frame: copies unused for a while go.
    void newFrame();

    // An RGBA texel (straight alpha) premultiplied, as a word in the surface's order, alpha on
    // top.
    std::uint32_t word(const std::uint8_t* rgba) const;
    // The tint premultiplied, in 256ths, by byte of the surface.
    SurfaceBlend blendFor(Color4B tint, bool additive) const;

    // Keeps `rgba` premultiplied in the surface's order under `id`, to be laid 1:1 by blit.
    void keepShown(const void* id, const std::vector<std::uint8_t>& rgba, int w, int h);
    void forgetShown(const void* id) { shown_.erase(id); }
    void forgetAllShown() { shown_.clear(); }
    // The part `src` of the picture kept under `id` laid at `dst` (of the same size), tinted;
    // false when none is kept.
    bool blitShown(const SurfacePixels& surface, const void* id, const PixelRect& src,
                   const PixelRect& dst, Color4B tint, bool additive);

    // A quad of a picture under `t` (quad (0, 0, size) -> output pixels), laid from its copy
    // turned to the nearest whole step (made on first use, kept while the budget allows), or
    // where none can be made (a picture shown huge, squashed flat) sampled exactly. Either way
    // the pixels depend on the call alone. False when it cannot be drawn here.
    bool drawTurned(const SurfacePixels& surface, const Texture2D& texture, const Rect& sourceRect,
                    bool rotated, const Size& size, const AffineTransform& t, Color4B tint,
                    bool additive, bool flipX);
    // A turned picture, by what it draws: the picture, its region and quad, and the quad's
    // linear part less its turn (in kScaleSteps) and the turn in whole kTurnStep.
    struct TurnKey {
        std::uint64_t texture = 0;
        float rx = 0, ry = 0, rw = 0, rh = 0, w = 0, h = 0;
        bool rotated = false, flipX = false;
        int la = 0, lc = 0, ld = 0, turn = 0;
        bool operator==(const TurnKey&) const = default;
    };
    // Where drawTurned lays the quad from a pre-turned copy: the copy's key and the output
    // pixels of the whole copy (the pixels drawn depend on these alone). False: the quad is
    // sampled exactly.
    bool placeCopy(const Texture2D& texture, const Rect& sourceRect, bool rotated, const Size& size,
                   const AffineTransform& t, bool flipX, TurnKey& key, PixelRect& dst) const;
    bool preTurnedOn() const { return preTurned_; }
    // Whether a texture's pixels can be sampled here (kept, and within the sampler's reach).
    static bool samplable(const Texture2D& texture);
    // Forgets every copy made of a texture's pixels.
    void forgetTexture(std::uint64_t serial);

    std::size_t preTurnedCopies() const { return turned_.size(); }

  private:
    // A premultiplied copy of a picture's region, maybe shrunk; 32-bit words in the surface's
    // order, as bytes.
    struct Source {
        int w = 0, h = 0;
        std::vector<std::uint8_t> pixels;
    };
    const Source& source(const Texture2D& texture, int x, int y, int w, int h, int copyW,
                         int copyH);
    // The mapping of a quad's output pixels to the taps of its premultiplied source.
    struct Sampling {
        const Source* source = nullptr;
        AffineTransform inv, toCopy;
        std::int64_t uA = 0, vB = 0, uMax = 0, vMax = 0, sA = 0, tB = 0;
        int lastX = 0, lastY = 0;
    };
    bool prepare(const Texture2D& texture, const Rect& sourceRect, bool rotated, const Size& size,
                 const AffineTransform& t, bool flipX, Sampling& sampling);
    // The quad's pixels in [x0, x1) x [y0, y1) mixed from their four taps: laid over `surface`
    // by `mixer`, or with no surface written as they are (premultiplied) into `into`, rows
    // `x1 - x0` words long.
    void sample(const Sampling& sampling, int x0, int y0, int x1, int y1,
                const SurfacePixels* surface, std::uint32_t* into, const struct TurnedTexel* mixer);

    struct TurnKeyHash {
        std::size_t operator()(const TurnKey& k) const;
    };
    struct Turned {
        int w = 0, h = 0;
        // Each row's pixels that are not clear, [from, to): all a blit needs to look at, and
        // all that is kept, one row after the other from `at` on in `words`.
        struct Row {
            int from = 0, to = 0;
            std::size_t at = 0;
        };
        std::vector<Row> rows;
        std::vector<std::uint32_t> words;
        unsigned long long lastUsed = 0;
        // The kept pixel (x, y) of a row, from <= x < to.
        const std::uint32_t* at(int x, int y) const {
            const Row& row = rows[std::size_t(y)];
            return &words[row.at + std::size_t(x - row.from)];
        }
    };
    // The pixels the copies may keep: the budget, or more on a big window's surface.
    long long turnedBudget() const;
    // The copy's size and the map of the quad onto it, from the key alone; false when too big.
    static bool turnedGrid(const TurnKey& key, const Size& size, AffineTransform& toTurned, int& w,
                           int& h);
    // Drops the copies used longest ago, down to three quarters of the budget.
    void trim();
    // The copy for `key`, made now if need be; nullptr when it cannot be made.
    const Turned* preTurned(const Texture2D& texture, const TurnKey& key, const Size& size);

    SurfaceOrder order_;
    std::uint32_t alphaMask_ = 0;
    int clipX0_ = 0, clipY0_ = 0, clipX1_ = 1 << 30, clipY1_ = 1 << 30;
    bool preTurned_ = true;
    unsigned long long frame_ = 0;
    // Words kept for 1:1 blits. A big picture's rows lie a page or more apart, so that a blit
    // of a few of its rows walks the page tables for each: it goes on huge pages where the
    // system gives them.
    class Words {
      public:
        void resize(std::size_t n);
        std::uint32_t* data() const { return words_.get(); }
        std::size_t size() const { return size_; }

      private:
        struct Free {
            void operator()(std::uint32_t* p) const;
        };
        std::unique_ptr<std::uint32_t[], Free> words_;
        std::size_t size_ = 0;
    };
    struct Shown {
        int w = 0, h = 0;
        bool opaque = false;  // every pixel: a plain blend of it is a copy
        Words words;
    };
    std::unordered_map<const void*, Shown> shown_;
    std::unordered_map<std::uint64_t, std::unordered_map<std::uint64_t, std::vector<Source>>>
        sources_;
    std::unordered_map<TurnKey, Turned, TurnKeyHash> turned_;
    long long turnedPixels_ = 0;
    long long surfacePixels_ = 0;         // of the surface last drawn on
    std::vector<std::uint32_t> scratch_;  // a copy as it is sampled, before it is packed
};

}  // namespace eng
