#include "engine/ui/loading_bar.h"

#include <cmath>

#include "engine/assets/sprite_frame_cache.h"
#include "engine/scene/sprite.h"

namespace eng {

LoadingBar* LoadingBar::create(const std::string& image, float percent) {
    auto* bar = new LoadingBar();
    if (!bar->initWithImage(image, percent)) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

LoadingBar::LoadingBar() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

bool LoadingBar::initWithImage(const std::string& image, float percent) {
    if (!Node::init()) return false;
    if (SpriteFrameCache::getInstance()->getSpriteFrameByName(image))
        bar_ = Sprite::createWithSpriteFrameName(image);
    else
        bar_ = Sprite::create(image);
    if (!bar_) bar_ = Sprite::create();
    bar_->setAnchorPoint(Vec2(0, 0));
    addChild(bar_);
    setContentSize(bar_->getContentSize());
    setPercent(percent);
    return true;
}

void LoadingBar::setPercent(float percent) {
    if (!std::isfinite(percent)) percent = 0;
    percent_ = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
    layout();
}

void LoadingBar::layout() {
    if (!bar_) return;
    bar_->setPosition(Vec2(0, 0));
    bar_->setScale(percent_ / 100.0f, 1.0f);
}

}  // namespace eng
