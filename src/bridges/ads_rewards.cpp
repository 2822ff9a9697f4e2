// The two calls the host makes when a rewarded video ends: they reach the game-play layer of the
// running scene by its name and grant the extra moves, or end the level as lost. A call that
// finds no game-play layer (the player has left the level) changes nothing.
#include "bridges/ads_handler.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "play/hello_world.h"

namespace {

HelloWorld* runningGameLayer() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    return dynamic_cast<HelloWorld*>(scene->getChildByName("scrollLayer"));
}

}  // namespace

extern "C" {

void Java_com_talvix_marrowquintel_AdsManager_awardBonus(void*, void*) {
    if (HelloWorld* layer = runningGameLayer())
        layer->awardBonusBubbles();
    else
        eng::log::info("rewarded video ended outside a level; nothing to award");
}

void Java_com_talvix_marrowquintel_AppActivity_AdsManager_awardBonusFailed(void*, void*) {
    if (HelloWorld* layer = runningGameLayer())
        layer->setLooseGameOver(true);
    else
        eng::log::info("rewarded video failed outside a level; nothing to end");
}

}  // extern "C"
