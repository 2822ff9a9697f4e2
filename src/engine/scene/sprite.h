#pragma once

#include <string>

#include "engine/render/renderer.h"
#include "engine/scene/node.h"

namespace eng {

class SpriteFrame;
class Texture2D;

// A node that shows a picture: a whole image file, or a sprite frame of a sheet. Its content size
// is the picture's (untrimmed) size and its anchor point the centre. An empty sprite shows
// nothing until it is given a frame or a texture.
class Sprite : public Node {
  public:
    // An empty sprite.
    static Sprite* create();
    // From an image file; when no such file exists, from the sprite frame of that name.
    // nullptr (logged) when neither exists.
    static Sprite* create(const std::string& filename);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // nullptr (logged) when the sprite-frame cache has no such frame.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithTexture(Texture2D* texture);

    Sprite();
    ~Sprite() override;
    bool init() override;
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& frameName);
    virtual bool initWithTexture(Texture2D* texture);

    // Shows `frame` (nullptr is ignored); the content size becomes the frame's original size.
    virtual void setSpriteFrame(SpriteFrame* frame);
    // Shows the cached frame of that name; false (and the picture kept) when there is none.
    bool setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const { return frame_; }
    bool isFrameDisplayed(const SpriteFrame* frame) const { return frame_ == frame; }

    // Shows the whole of an image file / texture; false (picture kept) when it is missing.
    bool setTexture(const std::string& filename);
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_; }
    // The part of the texture shown (pixels, y down) and whether it is stored rotated.
    const Rect& getTextureRect() const { return textureRect_; }
    bool isTextureRectRotated() const { return rectRotated_; }

    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& transform, float opacity,
              const Color3B& color) override;

  private:
    void showTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                     const Size& originalSize);

    Texture2D* texture_ = nullptr;  // retained
    SpriteFrame* frame_ = nullptr;  // retained; null when showing a whole texture
    Rect textureRect_;
    bool rectRotated_ = false;
    Rect drawRect_;  // where the picture sits in the content rectangle (trimmed frames)
    BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace eng
