#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/color.h"

namespace eng {
class Node;
}

// A picture for a designer, drawn through the engine's software renderer: solid rectangles,
// text in the game's bitmap font and other pictures, placed in pixels from the bottom-left, and
// written as a PNG. The charts and contact sheets of the headless tools are drawn with it.
class Picture {
  public:
    enum class Align { Left, Centre, Right };

    Picture(int width, int height, eng::Color4B background);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    void rect(float x, float y, float w, float h, eng::Color4B colour);
    // A straight line `thickness` wide from (x0, y0) to (x1, y1).
    void line(float x0, float y0, float x1, float y1, float thickness, eng::Color4B colour);
    // One line of text whose capitals stand about `size` pixels tall, its baseline region
    // centred on y, aligned on x.
    void text(const std::string& text, float x, float y, float size, eng::Color3B colour,
              Align align = Align::Left);
    // RGBA pixels (row 0 at the top) drawn into the rectangle (x, y, w, h).
    void image(const std::vector<std::uint8_t>& rgba, int pixelsWide, int pixelsHigh, float x,
               float y, float w, float h);

    // False, with the reason in `why`, when the file cannot be written whole.
    bool save(const std::string& path, std::string& why) const;

  private:
    int width_;
    int height_;
    eng::Color4B background_;
    eng::Node* root_;
};
