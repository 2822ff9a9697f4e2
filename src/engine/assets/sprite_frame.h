#pragma once

#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace eng {

class Texture2D;

// A picture inside a texture. `rect` is in texture pixels (y down from the top-left) and holds the
// picture's upright size; when `rotated` the picture is stored rotated 90 degrees clockwise, so it
// covers rect.size.height x rect.size.width pixels of the texture from rect.origin. A trimmed
// picture is smaller than its `originalSize`; `offset` is how far the centre of the kept part
// lies from the centre of the original (y up).
class SpriteFrame : public Ref {
  public:
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated,
                               const Vec2& offset, const Size& originalSize);
    SpriteFrame() = default;
    ~SpriteFrame() override;
    bool init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
              const Size& originalSize);

    Texture2D* getTexture() const { return texture_; }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }
    // Where the kept part sits inside the original picture (y up from its bottom-left).
    Rect getTrimmedRectInOriginal() const;

  private:
    Texture2D* texture_ = nullptr;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace eng
