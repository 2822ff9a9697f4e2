/*
 * Gives the engine the game's name, plain and with version.
 */
#include "app/identity.h"

#include "engine/base/app_identity.h"

void declareGameIdentity() {
    eng::setAppIdentity({"marrowquintel", "marrowquintel/" MQ_VERSION});
}
