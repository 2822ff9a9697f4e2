/*
 * Parses text font descriptions into glyph, kerning and page tables, and caches each parsed font
 * by file name. getOrLoad reads the file and passes its text to initWithText, which splits every
 * line into a tag and key=value pairs and fills the table that the tag selects. Page textures come
 * from the texture cache and are retained by the font. The cache owns the fonts it returns, so a
 * caller that keeps one across purgeCache must retain it.
 */
#include "engine/assets/bitmap_font.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "engine/assets/file_utils.h"
#include "engine/assets/texture2d.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/clamped_cast.h"
#include "engine/base/log.h"

namespace eng {

namespace {

// The fonts loaded so far by file name, retained; let go at the latest when the program ends.
struct FontCache {
    std::map<std::string, BitmapFont*> fonts;
    ~FontCache() { releaseAll(); }
    void releaseAll() {
        // Emptied before the releases, so a lookup made meanwhile cannot return a font that is
        // being let go.
        auto held = std::move(fonts);
        fonts.clear();
        for (auto& [name, font] : held) font->release();
    }
};

FontCache& fontCache() {
    static FontCache cache;
    return cache;
}

// The key=value pairs of one line; values may be quoted.
std::map<std::string, std::string> readPairs(const std::string& line, std::string& tag) {
    std::map<std::string, std::string> pairs;
    std::size_t i = 0, n = line.size();
    auto skipBlanks = [&] {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    };
    skipBlanks();
    // The first word of the line is the tag. A blank line gives an empty tag, which initWithText
    // ignores.
    std::size_t start = i;
    while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    tag = line.substr(start, i - start);
    while (i < n) {
        skipBlanks();
        start = i;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        std::string key = line.substr(start, i - start);
        // A word without '=' is dropped. The scan stopped at a blank or at the end of the line, so
        // the next round moves on and the loop ends.
        if (i >= n || line[i] != '=') continue;
        ++i;
        std::string value;
        // Quotes let a value contain blanks: face="My Font" size=32 gives "My Font" and "32". An
        // unclosed quote takes the rest of the line.
        if (i < n && line[i] == '"') {
            ++i;
            start = i;
            while (i < n && line[i] != '"') ++i;
            value = line.substr(start, i - start);
            if (i < n) ++i;
        } else {
            start = i;
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            value = line.substr(start, i - start);
        }
        if (!key.empty()) pairs[key] = value;
    }
    return pairs;
}

float number(const std::map<std::string, std::string>& pairs, const std::string& key,
             float def = 0) {
    auto it = pairs.find(key);
    if (it == pairs.end()) return def;
    std::istringstream in(it->second);
    double v = def;
    // Text that does not start with a number falls back to the default, so callers can use -1 to
    // detect a missing or unreadable id.
    if (!(in >> v) || !std::isfinite(v)) return def;
    return clampedCast<float>(v);
}

// Keeps the slash so that a page name can be appended directly: "fonts/a.fnt" gives "fonts/", and
// "a.fnt" gives "".
std::string directoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace

BitmapFont* BitmapFont::getOrLoad(const std::string& fntFile) {
    auto& cache = fontCache().fonts;
    if (auto it = cache.find(fntFile); it != cache.end()) return it->second;
    std::string text;
    if (!FileUtils::getInstance()->readFile(fntFile, text)) {
        log::warning("font: cannot load '" + fntFile + "'");
        return nullptr;
    }
    auto* font = new BitmapFont();
    if (!font->initWithText(text, directoryOf(fntFile), fntFile)) {
        // A failed font is not cached, so the next call reads the file again.
        font->release();
        return nullptr;
    }
    // The reference from new passes to the cache, hence no retain here.
    cache[fntFile] = font;
    return font;
}

void BitmapFont::purgeCache() {
    fontCache().releaseAll();
}

BitmapFont::~BitmapFont() {
    for (Texture2D* page : pages_) {
        if (page) page->release();
    }
}

bool BitmapFont::initWithText(const std::string& text, const std::string& directory,
                              const std::string& nameForLog) {
    std::istringstream lines(text);
    std::string line;
    bool sawCommon = false;
    while (std::getline(lines, line)) {
        std::string tag;
        auto pairs = readPairs(line, tag);
        if (tag == "info") {
            // The sign is dropped: -32 is stored as 32.
            fontSize_ = std::fabs(number(pairs, "size"));
        } else if (tag == "common") {
            sawCommon = true;
            lineHeight_ = number(pairs, "lineHeight");
            base_ = number(pairs, "base");
        } else if (tag == "page") {
            int id = clampedCast<int>(number(pairs, "id", -1));
            // A page line without an id arrives here as -1. The upper limit also bounds the resize
            // below, whatever number the file holds.
            if (id < 0 || id > 255) {
                log::warning("font: '" + nameForLog + "' has a bad page id; skipped");
                continue;
            }
            // Pages may come in any order: id 2 first makes three slots, with 0 and 1 null until
            // their own lines are read.
            if (pages_.size() <= std::size_t(id)) pages_.resize(std::size_t(id) + 1, nullptr);
            std::string file = pairs["file"];
            Texture2D* texture = TextureCache::getInstance()->addImage(directory + file);
            if (!texture) {
                log::warning("font: page picture '" + file + "' of '" + nameForLog +
                             "' is missing; the text is measured but not drawn");
            } else {
                // Retained before the slot's old texture is released, as a repeated id may name
                // the same picture.
                texture->retain();
                if (pages_[std::size_t(id)]) pages_[std::size_t(id)]->release();
                pages_[std::size_t(id)] = texture;
            }
        } else if (tag == "char") {
            float id = number(pairs, "id", -1);
            // Code points up to 0x10ffff are below 2^24, so a float holds them exactly.
            if (id < 0 || id > 0x10ffff) continue;
            BitmapGlyph glyph;
            glyph.rect =
                Rect(number(pairs, "x"), number(pairs, "y"), std::max(0.0f, number(pairs, "width")),
                     std::max(0.0f, number(pairs, "height")));
            glyph.xOffset = number(pairs, "xoffset");
            glyph.yOffset = number(pairs, "yoffset");
            glyph.xAdvance = number(pairs, "xadvance");
            // Not checked against pages_, since the page line may come later or its picture may be
            // missing; getPageTexture handles both.
            glyph.page = clampedCast<int>(number(pairs, "page"));
            glyphs_[char32_t(id)] = glyph;
        } else if (tag == "kerning") {
            float first = number(pairs, "first", -1), second = number(pairs, "second", -1);
            // A pair lacking either character is ignored. The order matters: an entry for (A, V)
            // says nothing about (V, A).
            if (first < 0 || second < 0 || first > 0x10ffff || second > 0x10ffff) continue;
            kerning_[{char32_t(first), char32_t(second)}] = number(pairs, "amount");
        }
    }
    // Checked only after the last line, so the order of the lines in the file does not matter.
    if (!sawCommon || lineHeight_ <= 0) {
        log::warning("font: '" + nameForLog + "' has no \"common\" line with a line height");
        return false;
    }
    if (glyphs_.empty()) {
        log::warning("font: '" + nameForLog + "' has no characters");
        return false;
    }
    return true;
}

const BitmapGlyph* BitmapFont::getGlyph(char32_t c) const {
    auto it = glyphs_.find(c);
    // The pointer leads into glyphs_, so it must not be used after the font is gone.
    return it == glyphs_.end() ? nullptr : &it->second;
}

float BitmapFont::getKerning(char32_t first, char32_t second) const {
    auto it = kerning_.find({first, second});
    return it == kerning_.end() ? 0 : it->second;
}

Texture2D* BitmapFont::getPageTexture(int page) const {
    if (page < 0 || std::size_t(page) >= pages_.size()) return nullptr;
    // May be null for a valid index too, when the id was skipped or its picture was not found.
    return pages_[std::size_t(page)];
}

}  // namespace eng
