#pragma once

// Every action of the engine, for game code that builds animations.
#include "engine/actions/action.h"
#include "engine/actions/action_ease.h"
#include "engine/actions/action_manager.h"
#include "engine/actions/animate.h"
#include "engine/actions/call_func.h"
#include "engine/actions/delay_time.h"
#include "engine/actions/fade_to.h"
#include "engine/actions/move_by.h"
#include "engine/actions/remove_self.h"
#include "engine/actions/repeat.h"
#include "engine/actions/rotate_by.h"
#include "engine/actions/scale_to.h"
#include "engine/actions/sequence.h"
#include "engine/actions/spawn.h"
#include "engine/actions/targeted_action.h"
#include "engine/actions/tint_to.h"
