/*
 * Holds the two promoted games and builds a tile for one of them: an animated icon with a glow and
 * an invisible button that opens its store page. The caller scales, places and adds the returned
 * icon, and must accept null when the tile cannot be made.
 */
#include "screens/promotion_tile.h"

#include "engine/actions/actions.h"
#include "engine/assets/animation_cache.h"
#include "engine/base/log.h"
#include "engine/scene/sprite.h"
#include "screens/custom_button.h"

namespace {

// The invisible button over a tile that opens the game's store page.
constexpr eng::Size kTapSize(120, 120);

// The order decides the place on the pause popup: the first entry goes left, the second right.
const PromotedGame kGames[2] = {
    {"com.kestrawyn.glimmerwick", "GWK1.png", "glimmerWick", webpages::Page::FirstPromotedGame},
    {"com.kestrawyn.pellucidor.tandrel.free", "Tandrel1.png", "Tandrel",
     webpages::Page::SecondPromotedGame},
};

}  // namespace

const PromotedGame& promotedGame(int index) {
    // Any index other than 0 gives the second game, so no value reads outside the table.
    return kGames[index == 0 ? 0 : 1];
}

eng::Sprite* createPromotionTile(const PromotedGame& game) {
    // A game whose store page this build does not know is not promoted.
    if (webpages::address(game.storePage).empty()) return nullptr;
    eng::Sprite* icon = eng::Sprite::createWithSpriteFrameName(game.iconFrame);
    if (!icon) {
        eng::log::warning(std::string("promotion: the icon \"") + game.iconFrame +
                          "\" is missing; no tile for " + game.packageName);
        return nullptr;
    }
    icon->setName(std::string("promo ") + game.packageName);
    const eng::Size size = icon->getContentSize();
    if (eng::Sprite* glow = eng::Sprite::create("GamePromo/adGlow.png")) {
        glow->setPosition(size.width / 2, size.height / 2);
        // One step below the icon's own order, so -1 when that is 0, to put the glow behind the
        // picture.
        icon->addChild(glow, icon->getLocalZOrder() - 1);
    }
    // Without the animation the tile is still made, with a still icon.
    if (eng::Animation* animation =
            eng::AnimationCache::getInstance()->getAnimation(game.animation))
        icon->runAction(eng::RepeatForever::create(eng::Animate::create(animation)));
    if (CustomButton* button = CustomButton::create()) {
        // Both colours have zero alpha. As a child of the icon, the tap area scales with it: 120
        // becomes 84 at a tile scale of 0.7.
        button->loadColorButton(eng::Color4B(0, 0, 0, 0), eng::Color4B(0, 0, 0, 0), kTapSize, 1.0f);
        button->setPosition(size.width / 2, size.height / 2);
        // Copied so that the callback does not depend on the game reference after this function
        // returns.
        const webpages::Page page = game.storePage;
        button->setOnTouchEnded([page] { webpages::open(page); });
        icon->addChild(button);
    }
    return icon;
}
