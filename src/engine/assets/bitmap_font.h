#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace eng {

class Texture2D;

// One character of a bitmap font: where it is in its page texture (pixels, y down), how far its
// top-left is moved from the pen (y down from the line's top) and how far the pen moves after it.
struct BitmapGlyph {
    Rect rect;
    float xOffset = 0;
    float yOffset = 0;
    float xAdvance = 0;
    int page = 0;
};

// A bitmap font in the common BMFont text format (".fnt": info, common, page, char, kerning
// lines). Fonts are loaded once and kept by file name.
class BitmapFont : public Ref {
  public:
    // The font of that file, loaded on first use; nullptr (logged) when missing or unreadable.
    static BitmapFont* getOrLoad(const std::string& fntFile);
    // Lets go of every font loaded so far (the cache also does so when the program ends).
    static void purgeCache();

    BitmapFont() = default;
    ~BitmapFont() override;
    // Parses the text of a ".fnt" file; page pictures are looked up beside it in `directory`.
    // False (logged) when it has no "common" line or no characters.
    bool initWithText(const std::string& text, const std::string& directory,
                      const std::string& nameForLog);

    float getLineHeight() const { return lineHeight_; }
    float getBase() const { return base_; }
    // The size the font was drawn at ("info size"), 0 when not given.
    float getFontSize() const { return fontSize_; }
    // nullptr for a character the font lacks.
    const BitmapGlyph* getGlyph(char32_t c) const;
    float getKerning(char32_t first, char32_t second) const;
    // nullptr when the page picture is missing (the text is still measured).
    Texture2D* getPageTexture(int page) const;
    std::size_t getGlyphCount() const { return glyphs_.size(); }

  private:
    float lineHeight_ = 0;
    float base_ = 0;
    float fontSize_ = 0;
    std::map<char32_t, BitmapGlyph> glyphs_;
    std::map<std::pair<char32_t, char32_t>, float> kerning_;
    std::vector<Texture2D*> pages_;  // retained, may hold nullptr
};

}  // namespace eng
