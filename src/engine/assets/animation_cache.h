#pragma once

#include <map>
#include <string>

namespace eng {

class Animation;

// Named animations, loaded from an animations property list:
// <dict><key>animations</key><dict><key>NAME</key><dict><key>delay</key><real>..</real>
// <key>frames</key><array><string>frame.png</string>..</array><key>loops</key>..</dict>..
// Frame names are looked up in the sprite-frame cache when the list is read, so the sheets must
// be loaded first.
class AnimationCache {
  public:
    static AnimationCache* getInstance();
    static void destroyInstance();
    ~AnimationCache();

    // False (logged) when the file is missing or cannot be read. An animation whose frames are
    // all missing is skipped (logged); missing frames of the others are left out (logged).
    bool addAnimationsWithFile(const std::string& plist);
    void addAnimation(Animation* animation, const std::string& name);
    // nullptr (logged) when there is no such animation.
    Animation* getAnimation(const std::string& name) const;
    void removeAll();
    std::size_t size() const { return animations_.size(); }

  private:
    std::map<std::string, Animation*> animations_;
};

}  // namespace eng
