// The two calls the host makes when a rewarded video ends: they reach the game-play layer of the
// running scene by its name and grant the extra moves, or end the level as lost. A call that
// finds no game-play layer (the player has left the level), or a level already won or lost,
// changes nothing: a finished level has stopped its tasks and must not come back to life.
#include "bridges/ads_handler.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "play/hello_world.h"

namespace {

HelloWorld* runningGameLayer() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    return HelloWorld::inScene(scene);
}

// Won or lost, or decided and on its way to the result: the burst task runs for the whole level
// and stops only when it ends.
bool hasEnded(const HelloWorld* layer) {
    return layer->outcome == HelloWorld::Outcome::Won ||
           layer->outcome == HelloWorld::Outcome::Lost ||
           !layer->isScheduled("chech_matchingBubbles");
}

}  // namespace

extern "C" {

void Java_com_talvix_marrowquintel_AdsManager_awardBonus(void*, void*) {
    HelloWorld* layer = runningGameLayer();
    if (!layer || hasEnded(layer)) {
        eng::log::info("rewarded video ended outside a level in play; nothing to award");
        return;
    }
    layer->awardBonusBubbles();
}

void Java_com_talvix_marrowquintel_AppActivity_AdsManager_awardBonusFailed(void*, void*) {
    HelloWorld* layer = runningGameLayer();
    if (!layer || hasEnded(layer)) {
        eng::log::info("rewarded video failed outside a level in play; nothing to end");
        return;
    }
    layer->setLooseGameOver(true);
}

}  // extern "C"
