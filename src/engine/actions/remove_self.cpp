/*
 * Takes the target node off its parent as an instant action; the clean-up flag is passed on to
 * that removal and kept by clone and reverse.
 */
#include "engine/actions/remove_self.h"

#include "engine/scene/node.h"

namespace eng {

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return make<RemoveSelf>(cleanup);
}

bool RemoveSelf::init(bool cleanup) {
    cleanup_ = cleanup;
    return true;
}

void RemoveSelf::execute() {
    if (Node* node = target_) node->removeFromParentAndCleanup(cleanup_);
}

RemoveSelf* RemoveSelf::clone() const {
    return create(cleanup_);
}

RemoveSelf* RemoveSelf::reverse() const {
    return create(cleanup_);
}

}  // namespace eng
