/*
 * Builds delays; clone and reverse alike give a new one of equal duration.
 */
#include "engine/actions/delay_time.h"

namespace eng {

DelayTime* DelayTime::create(float duration) {
    return make<DelayTime>(duration);
}

DelayTime* DelayTime::clone() const {
    return create(duration_);
}

DelayTime* DelayTime::reverse() const {
    return create(duration_);
}

}  // namespace eng
