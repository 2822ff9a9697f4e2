/*
 * Holds one identity for the whole process, built on first use; its strings are empty until
 * setAppIdentity runs.
 */
#include "engine/base/app_identity.h"

#include <utility>

namespace eng {

namespace {

AppIdentity& slot() {
    static AppIdentity identity;
    return identity;
}

}  // namespace

void setAppIdentity(AppIdentity identity) {
    slot() = std::move(identity);
}

const AppIdentity& appIdentity() {
    return slot();
}

}  // namespace eng
