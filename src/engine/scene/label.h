#pragma once

#include <string>
#include <vector>

#include "engine/scene/node.h"

namespace eng {

class BitmapFont;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// A line of text (or several, split at '\n') in a bitmap font. The anchor point is the centre.
// Without dimensions the content size is the text's extent; with dimensions the text is laid out
// in that box (wrapped at spaces to its width, placed by the alignments) and the content size is
// the box. The font size scales the glyphs by fontSize / the font's line height (0 = the font's
// own size). Overflow SHRINK makes the text smaller, never larger, until it fits the dimensions.
class Label : public Node {
  public:
    enum class Overflow { NONE, SHRINK };

    // nullptr (logged) when the font file is missing or unreadable.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment alignment = TextHAlignment::LEFT,
                                   int maxLineWidth = 0);

    Label();
    ~Label() override;
    bool initWithBMFont(const std::string& fntFile, const std::string& text,
                        TextHAlignment alignment, int maxLineWidth);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    void setAlignment(TextHAlignment h);
    void setAlignment(TextHAlignment h, TextVAlignment v);

    void setBMFontSize(float size);
    void setOverflow(Overflow overflow);
    // The layout box; (0, 0) for none. Setting a label's content size sets its dimensions.
    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }
    void setContentSize(const Size& size) override { setDimensions(size.width, size.height); }
    void setMaxLineWidth(float width);

    // Glyph scale in use: font size scale times the shrink factor.
    float getRenderingScale() const { return renderScale_; }
    std::size_t getLineCount() const { return lineCount_; }

    void draw(Renderer& renderer, const AffineTransform& transform, float opacity,
              const Color3B& color) override;

  private:
    struct PlacedGlyph {
        Rect source;  // in the page texture
        Rect quad;    // in the label's content rectangle, y up
        int page = 0;
    };
    void updateLayout();
    // Lays the text out at `scale` with lines no wider than `maxWidth` (0 = no wrapping);
    // returns the extent.
    Size layoutAt(float scale, float maxWidth, std::vector<PlacedGlyph>* out,
                  std::size_t* lines) const;

    BitmapFont* font_ = nullptr;  // retained
    std::string text_;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    float fontSize_ = 0;
    Overflow overflow_ = Overflow::NONE;
    Size dimensions_;
    float maxLineWidth_ = 0;
    float renderScale_ = 1;
    std::size_t lineCount_ = 0;
    std::vector<PlacedGlyph> glyphs_;
};

}  // namespace eng
