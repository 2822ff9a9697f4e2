/*
 * Turns a string into positioned bitmap-font glyphs and draws them. Changes to text, size,
 * alignment or bounds go through updateLayout, which chooses a scale and has layoutAt fill
 * glyphs_; draw only sends those stored quads to the renderer. layoutAt also serves as a pure
 * measurement, which the shrinking search calls repeatedly. Without a font nothing is laid out or
 * drawn, but the settings are kept for the layout that initWithBMFont runs.
 */
#include "engine/scene/label.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/bitmap_font.h"
#include "engine/assets/texture2d.h"
#include "engine/base/log.h"
#include "engine/render/renderer.h"

namespace eng {

namespace {

// UTF-8 to code points; a malformed byte becomes U+FFFD.
std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    std::size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        char32_t cp = c;
        if (c >= 0x80) {
            // The high bits of the first byte tell how many bytes follow; the mask keeps its share
            // of the code point.
            if ((c >> 5) == 6) {
                extra = 1;
                cp = c & 0x1f;
            } else if ((c >> 4) == 14) {
                extra = 2;
                cp = c & 0x0f;
            } else if ((c >> 3) == 30) {
                extra = 3;
                cp = c & 0x07;
            } else {
                out.push_back(0xfffd);
                ++i;
                continue;
            }
        }
        // A sequence cut off by the end of the string fails here, before anything past it is read.
        bool ok = i + extra < n;
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            ok = (cc & 0xc0) == 0x80;
            // Each following byte adds six bits: C3 A9 starts as 3, then (3 << 6) | 0x29 gives
            // 233, U+00E9.
            cp = (cp << 6) | (cc & 0x3f);
        }
        if (!ok) {
            out.push_back(0xfffd);
            // Only the first byte is skipped, so a good character behind a broken one survives: E2
            // 41 gives U+FFFD, then "A".
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

}  // namespace

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text,
                               TextHAlignment alignment, int maxLineWidth) {
    auto* label = new Label();
    return eng::keepIf(label, label->initWithBMFont(fntFile, text, alignment, maxLineWidth));
}

Label::Label() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Label::~Label() {
    if (font_) font_->release();
}

bool Label::initWithBMFont(const std::string& fntFile, const std::string& text,
                           TextHAlignment alignment, int maxLineWidth) {
    BitmapFont* font = BitmapFont::getOrLoad(fntFile);
    if (!font) {
        log::warning("label: font '" + fntFile + "' is not available");
        return false;
    }
    // Retained before the old font is released, since both may be the same object.
    font->retain();
    if (font_) font_->release();
    font_ = font;
    text_ = text;
    hAlign_ = alignment;
    maxLineWidth_ = float(std::max(0, maxLineWidth));
    updateLayout();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    updateLayout();
}

void Label::setAlignment(TextHAlignment h) {
    setAlignment(h, vAlign_);
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    hAlign_ = h;
    vAlign_ = v;
    updateLayout();
}

void Label::setBMFontSize(float size) {
    // Zero stands for the font's own size, so updateLayout uses scale 1.
    fontSize_ = (std::isfinite(size) && size > 0) ? size : 0;
    updateLayout();
}

void Label::setOverflow(Overflow overflow) {
    overflow_ = overflow;
    updateLayout();
}

void Label::setDimensions(float width, float height) {
    // Zero leaves that side unbounded, and the text's own extent is used for it.
    auto clean = [](float v) { return (std::isfinite(v) && v > 0) ? v : 0.0f; };
    dimensions_ = Size(clean(width), clean(height));
    updateLayout();
}

void Label::setMaxLineWidth(float width) {
    maxLineWidth_ = (std::isfinite(width) && width > 0) ? width : 0;
    updateLayout();
}

// Needs a font. The first pass breaks the text into lines with glyphs placed from each line's
// start; the second shifts them by the alignment, which needs the final line widths and count.
// With no `out` it stops after measuring.
Size Label::layoutAt(float scale, float maxWidth, std::vector<PlacedGlyph>* out,
                     std::size_t* lineCountOut) const {
    struct Line {
        std::vector<PlacedGlyph> glyphs;  // x relative to the line start, y to the line top
        float width = 0;
    };
    // There is at least one line, so empty text still measures one line high.
    std::vector<Line> lines(1);
    float lineHeight = font_->getLineHeight() * scale;
    std::u32string text = decodeUtf8(text_);

    auto advanceOf = [&](char32_t c) {
        const BitmapGlyph* g = font_->getGlyph(c);
        if (g) return g->xAdvance * scale;
        // A font without a space glyph gets a quarter of the line height; other missing characters
        // take no room.
        if (c == U' ') return font_->getLineHeight() * scale / 4;
        return 0.0f;
    };
    auto wordWidth = [&](std::size_t from) {
        float w = 0;
        for (std::size_t k = from; k < text.size() && text[k] != U' ' && text[k] != U'\n'; ++k) {
            w += advanceOf(text[k]);
        }
        return w;
    };

    float pen = 0;
    char32_t previous = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c == U'\n') {
            lines.back().width = pen;
            lines.emplace_back();
            pen = 0;
            previous = 0;
            continue;
        }
        bool wordStart = c != U' ' && (i == 0 || text[i - 1] == U' ');
        // The pen > 0 test leaves a word wider than the limit on its own line, unsplit, instead of
        // putting an empty line before it. With advances of 10 and a limit of 50, "abc def"
        // reaches "d" at pen 40; 40 + 30 is too wide, so it wraps and the first line is 40 - 10 =
        // 30 wide. The 0.01 absorbs rounding.
        if (maxWidth > 0 && wordStart && pen > 0 && pen + wordWidth(i) > maxWidth + 0.01f) {
            // Wrap before this word; the spaces that ended the line do not count.
            float trimmedWidth = pen;
            for (std::size_t k = i; k > 0 && text[k - 1] == U' '; --k) {
                trimmedWidth -= advanceOf(U' ');
            }
            lines.back().width = std::max(0.0f, trimmedWidth);
            lines.emplace_back();
            pen = 0;
            previous = 0;
        }
        // `previous` is 0 at the start of a line, so no kerning reaches across a break.
        if (previous) pen += font_->getKerning(previous, c) * scale;
        if (const BitmapGlyph* g = font_->getGlyph(c)) {
            // A glyph with no area, as a space may be, only moves the pen.
            if (g->rect.size.width > 0 && g->rect.size.height > 0) {
                PlacedGlyph placed;
                placed.source = g->rect;
                placed.page = g->page;
                float h = g->rect.size.height * scale;
                // yOffset counts down from the line top while y grows upwards: offset 4 and height
                // 20 at scale 1 put the quad from -24 to -4.
                placed.quad = Rect(pen + g->xOffset * scale, -g->yOffset * scale - h,
                                   g->rect.size.width * scale, h);
                lines.back().glyphs.push_back(placed);
            }
        }
        pen += advanceOf(c);
        previous = c;
    }
    lines.back().width = pen;

    float width = 0;
    for (const Line& line : lines) width = std::max(width, line.width);
    Size extent(width, lineHeight * float(lines.size()));
    if (lineCountOut) *lineCountOut = lines.size();
    if (!out) return extent;

    Size box(dimensions_.width > 0 ? dimensions_.width : extent.width,
             dimensions_.height > 0 ? dimensions_.height : extent.height);
    // `top` is the upper edge of the text block, measured from the box bottom. For a box 100 high
    // and text 40 high it is 100, 70 when centred or 40 at the bottom.
    float top = box.height;
    if (vAlign_ == TextVAlignment::CENTER) top = (box.height + extent.height) / 2;
    if (vAlign_ == TextVAlignment::BOTTOM) top = extent.height;
    out->clear();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        float x0 = 0;
        // Each line is placed by its own width; one wider than the box gets a negative x0 and
        // sticks out evenly on both sides.
        if (hAlign_ == TextHAlignment::CENTER) x0 = (box.width - lines[i].width) / 2;
        if (hAlign_ == TextHAlignment::RIGHT) x0 = box.width - lines[i].width;
        float lineTop = top - lineHeight * float(i);
        for (PlacedGlyph g : lines[i].glyphs) {
            g.quad.origin.x += x0;
            g.quad.origin.y += lineTop;
            out->push_back(g);
        }
    }
    return extent;
}

void Label::updateLayout() {
    if (!font_) return;
    // A size of 24 with a line height of 48 gives scale 0.5.
    float base = fontSize_ > 0 ? fontSize_ / font_->getLineHeight() : 1.0f;
    // The box width takes precedence over maxLineWidth_.
    float wrap = dimensions_.width > 0 ? dimensions_.width : maxLineWidth_;
    float scale = base;
    if (overflow_ == Overflow::SHRINK && (dimensions_.width > 0 || dimensions_.height > 0)) {
        // Measures at scale s with the wrap width unchanged, so smaller text may also need fewer
        // lines. An unbounded side always fits.
        auto fits = [&](float s) {
            Size e = layoutAt(s, wrap, nullptr, nullptr);
            return (dimensions_.width <= 0 || e.width <= dimensions_.width + 0.01f) &&
                   (dimensions_.height <= 0 || e.height <= dimensions_.height + 0.01f);
        };
        if (!fits(base)) {
            // The largest scale that still fits, found by halving the interval.
            float lo = 0, hi = base;
            // `lo` fits and `hi` does not, throughout. If text fits up to 0.6 of a base of 1, the
            // tries are 0.5 (fits), 0.75 and 0.625 (too big), and so on; 24 halvings narrow the
            // gap to base / 16777216.
            for (int k = 0; k < 24; ++k) {
                float mid = (lo + hi) / 2;
                (fits(mid) ? lo : hi) = mid;
            }
            scale = lo;
        }
    }
    renderScale_ = scale;
    // Runs once more at the chosen scale, as the trials stored no glyphs.
    Size extent = layoutAt(scale, wrap, &glyphs_, &lineCount_);
    Node::setContentSize(Size(dimensions_.width > 0 ? dimensions_.width : extent.width,
                              dimensions_.height > 0 ? dimensions_.height : extent.height));
}

void Label::draw(Renderer& renderer, const AffineTransform& transform, float opacity,
                 const Color3B& color) {
    if (!font_) return;
    // Clamped so the byte below cannot wrap around; an opacity of 0.5 gives 127.5, rounded to 128.
    float alpha = std::clamp(opacity, 0.0f, 1.0f) * 255.0f;
    Color4B tint(color, std::uint8_t(std::lround(alpha)));
    for (const PlacedGlyph& g : glyphs_) {
        Texture2D* page = font_->getPageTexture(g.page);
        // Glyphs whose page has no texture are skipped, and the rest still draw.
        if (!page) continue;
        // Moves the quad to its place within the label first, then applies the label's transform.
        // Its size already includes the text scale.
        AffineTransform t =
            transform.concat(AffineTransform::translation(g.quad.origin.x, g.quad.origin.y));
        renderer.drawTexture(*page, g.source, false, g.quad.size, t, tint, BlendMode::Alpha, false);
    }
}

}  // namespace eng
