/*
 * Loads sprite sheets into a map from frame name to SpriteFrame. A sheet is parsed by loadPlist,
 * its texture name is settled, and addSpriteFrames then checks each entry with readFrame and
 * against the texture's size before storing it through addSpriteFrame. A bad entry is skipped with
 * a warning, while a missing "frames" dictionary or texture fails the whole sheet. The map owns
 * one reference per entry, given back when the entry is replaced or the cache is emptied.
 */
#include "engine/assets/sprite_frame_cache.h"

#include <memory>

#include "engine/assets/file_utils.h"
#include "engine/assets/plist.h"
#include "engine/assets/sprite_frame.h"
#include "engine/assets/texture2d.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/log.h"

namespace eng {

namespace {

// The slot can be emptied and filled again, so getInstance after destroyInstance builds a new
// cache; pointers to the old one are then dangling.
std::unique_ptr<SpriteFrameCache>& instanceSlot() {
    static std::unique_ptr<SpriteFrameCache> instance;
    return instance;
}

// Keeps the slash so a file name can be appended directly: "ui/a.plist" gives "ui/", and "a.plist"
// gives "".
std::string directoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// One frame of a sheet; false when its rectangle is missing or malformed.
bool readFrame(const PlistValue& entry, Rect& rect, bool& rotated, Vec2& offset,
               Size& originalSize) {
    // A missing key reads as an empty string, which parsePlistRect refuses, so absent and
    // malformed rectangles end the same way.
    auto frame = parsePlistRect(entry["frame"].asString());
    if (!frame || frame->size.width <= 0 || frame->size.height <= 0 || frame->origin.x < 0 ||
        frame->origin.y < 0) {
        return false;
    }
    rect = *frame;
    rotated = entry["rotated"].asBool(false);
    offset = parsePlistVec2(entry["offset"].asString()).value_or(Vec2());
    auto source = parsePlistSize(entry["sourceSize"].asString());
    // Without a usable source size the picture counts as untrimmed.
    originalSize = (source && source->width > 0 && source->height > 0) ? *source : rect.size;
    return true;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot = std::make_unique<SpriteFrameCache>();
    return slot.get();
}

void SpriteFrameCache::destroyInstance() {
    instanceSlot().reset();
}

SpriteFrameCache::~SpriteFrameCache() {
    removeSpriteFrames();
}

// For "ui/a.plist", a sheet naming no texture uses "ui/a.png", the name "b.png" becomes
// "ui/b.png", and a name containing a slash is taken as it is.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    auto root = loadPlist(plist);
    if (!root) return false;
    std::string texture = (*root)["metadata"]["textureFileName"].asString();
    if (texture.empty()) {
        auto dot = plist.find_last_of('.');
        texture = (dot == std::string::npos ? plist : plist.substr(0, dot)) + ".png";
    } else if (texture.find('/') == std::string::npos) {
        texture = directoryOf(plist) + texture;
    }
    return addSpriteFrames(*root, plist, texture);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                               const std::string& textureFile) {
    auto root = loadPlist(plist);
    return root && addSpriteFrames(*root, plist, textureFile);
}

bool SpriteFrameCache::addSpriteFrames(const PlistValue& root, const std::string& plist,
                                       const std::string& textureFile) {
    const PlistValue& frames = root["frames"];
    if (!frames.isDict()) {
        log::warning("sprite frames: '" + plist + "' has no \"frames\" dictionary");
        return false;
    }
    // A sheet that gives no format counts as format 2 and draws no warning.
    int format = root["metadata"]["format"].asInt(2);
    if (format != 2) {
        log::warning("sprite frames: '" + plist + "' is of format " + std::to_string(format) +
                     "; reading it as format 2");
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) {
        log::warning("sprite frames: texture '" + textureFile + "' of '" + plist +
                     "' is missing; no frames added");
        return false;
    }
    float texW = float(texture->getPixelsWide()), texH = float(texture->getPixelsHigh());
    int added = 0;
    for (const auto& [name, entry] : frames.dict()) {
        Rect rect;
        bool rotated = false;
        Vec2 offset;
        Size original;
        if (!readFrame(entry, rect, rotated, offset, original)) {
            log::warning("sprite frames: frame '" + name + "' of '" + plist +
                         "' has no valid rectangle; skipped");
            continue;
        }
        // The rectangle holds the upright size, so a rotated frame swaps its sides: 40 x 10 at x =
        // 100 takes up 10 pixels across and fits a texture 120 wide, where the upright one would
        // end at 140.
        float storedW = rotated ? rect.size.height : rect.size.width;
        float storedH = rotated ? rect.size.width : rect.size.height;
        if (rect.origin.x + storedW > texW || rect.origin.y + storedH > texH) {
            log::warning("sprite frames: frame '" + name + "' of '" + plist +
                         "' lies outside its texture; skipped");
            continue;
        }
        SpriteFrame* frame = SpriteFrame::create(texture, rect, rotated, offset, original);
        if (frame) {
            addSpriteFrame(frame, name);
            ++added;
        }
    }
    // Recorded even if every frame was skipped, and under the name exactly as passed, so
    // isSpriteFramesWithFileLoaded needs the same spelling.
    loadedFiles_.insert(plist);
    log::debug("sprite frames: " + std::to_string(added) + " frames from '" + plist + "'");
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return loadedFiles_.count(plist) != 0;
}

// A name already present gets the new frame. Retaining first keeps a frame alive when it is added
// again under its own name, where the release drops the reference just replaced.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    frame->retain();
    auto [it, inserted] = frames_.emplace(name, frame);
    if (!inserted) {
        it->second->release();
        it->second = frame;
    }
}

// The pointer is borrowed: no reference is added, so a caller keeping it past the entry's removal
// must retain it.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrames() {
    // The entries are moved out first, so the cache is already empty while the releases run
    // destructors.
    auto frames = std::move(frames_);
    frames_.clear();
    for (auto& [name, frame] : frames) frame->release();
    loadedFiles_.clear();
}

// Compares pointers in a linear scan; a frame stored under several names gives the first one met.
std::string SpriteFrameCache::getNameOf(const SpriteFrame* frame) const {
    for (const auto& [name, cached] : frames_)
        if (cached == frame) return name;
    return std::string();
}

}  // namespace eng
