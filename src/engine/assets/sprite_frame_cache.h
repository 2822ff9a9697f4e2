#pragma once

#include <map>
#include <set>
#include <string>

namespace eng {

class PlistValue;
class SpriteFrame;

// Sprite frames by name, loaded from sprite-sheet property lists (format 2: "frames" with
// "frame", "offset", "rotated", "sourceColorRect", "sourceSize"; "metadata").
class SpriteFrameCache {
  public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();
    ~SpriteFrameCache();

    // Adds every frame of the sheet `plist` cut from the texture file `textureFile`. False
    // (logged) when either is missing or the list cannot be read; frames already added stay.
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    // As above with the texture named by the list's metadata ("textureFileName"), else the list's
    // name with ".png".
    bool addSpriteFramesWithFile(const std::string& plist);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // nullptr when there is no such frame (the game often asks just to find out).
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const {
        return getSpriteFrameByName(name) != nullptr;
    }
    // The name a frame is cached under ("" when it is not cached); a slow look through every
    // frame, for the scene dump.
    std::string getNameOf(const SpriteFrame* frame) const;
    void removeSpriteFrames();
    std::size_t size() const { return frames_.size(); }

  private:
    // The frames of the list `root`, read from the file `plist`.
    bool addSpriteFrames(const PlistValue& root, const std::string& plist,
                         const std::string& textureFile);

    std::map<std::string, SpriteFrame*> frames_;
    std::set<std::string> loadedFiles_;
};

}  // namespace eng
