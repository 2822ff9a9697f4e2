/*
 * Keeps one entry per target, found through index_ and stepped in order of arrival through
 * entries_, with a slot for each action. Removal happens in two phases: dropAction empties a slot
 * and queues the manager's reference, then compact erases the empty slots, frees the entries left
 * without any and lets the references go. During update the second phase is held back until the
 * loop has finished, so call-backs may add or remove actions while it runs.
 */
#include "engine/actions/action_manager.h"

#include <algorithm>

#include "engine/actions/action.h"
#include "engine/actions/repeat.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace eng {

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

// Retains the action once per slot and the target once per entry; compact gives both references
// back. The paused argument counts only when an entry is made here, as an existing one keeps its
// own flag.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log::warning("ActionManager: ignored an action without an action or a target");
        return;
    }
    // A running action has a target until it is stopped or removed (also inside a composite).
    if (action->getTarget()) {
        log::warning("ActionManager: ignored an action that is already running");
        return;
    }
    Entry* entry = find(target);
    if (!entry) {
        entry = new Entry;
        entry->target = target;
        entry->paused = paused;
        target->retain();
        entries_.push_back(entry);
        index_[target] = entry;
    }
    action->retain();
    // Outside an update the slot is not fresh, so the next update steps it. Inside one it is
    // marked fresh and passed over, even if its entry's turn is still to come.
    entry->slots.push_back(Slot{action, updating_});
    action->startWithTarget(target);
}

// Empties the slot instead of erasing it, so that indexes held by running loops stay valid. A slot
// already empty returns early, which keeps one reference from being queued twice.
void ActionManager::dropAction(Entry& entry, std::size_t index) {
    Action* action = entry.slots[index].action;
    if (!action) return;
    entry.slots[index].action = nullptr;
    pendingRelease_.push_back(action);
}

// Does nothing during an update, because the step loop still relies on the entries and slots;
// update calls it again at the end.
void ActionManager::compact() {
    if (updating_) return;
    std::vector<Ref*> releases;
    std::vector<Entry*> kept;
    kept.reserve(entries_.size());
    for (Entry* e : entries_) {
        std::erase_if(e->slots, [](const Slot& s) { return s.action == nullptr; });
        for (Slot& s : e->slots) s.fresh = false;
        if (e->slots.empty()) {
            index_.erase(e->target);
            releases.push_back(e->target);
            delete e;
        } else {
            kept.push_back(e);
        }
    }
    entries_.swap(kept);
    for (Action* a : pendingRelease_) releases.push_back(a);
    // Cleared before the releases below, since a destructor may re-enter compact and would
    // otherwise release the same actions again.
    pendingRelease_.clear();
    // Releasing may destroy nodes whose destructors call back into the manager; the lists are
    // consistent by now.
    for (Ref* r : releases) r->release();
}

void ActionManager::removeAllActions() {
    for (Entry* e : entries_) {
        for (std::size_t i = 0; i < e->slots.size(); ++i) {
            if (e->slots[i].action) {
                // Removal calls abandon, while an action that runs to its end gets stop; Animate,
                // for one, puts the original frame back only in stop.
                e->slots[i].action->abandon();
                dropAction(*e, i);
            }
        }
    }
    compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (std::size_t i = 0; i < e->slots.size(); ++i) {
        if (e->slots[i].action) {
            e->slots[i].action->abandon();
            dropAction(*e, i);
        }
    }
    compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (std::size_t i = 0; i < e->slots.size(); ++i) {
        Action* a = e->slots[i].action;
        if (a && a->getTag() == tag) {
            a->abandon();
            dropAction(*e, i);
            break;
        }
    }
    compact();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (std::size_t i = 0; i < e->slots.size(); ++i) {
        Action* a = e->slots[i].action;
        if (a && a->getTag() == tag) {
            a->abandon();
            dropAction(*e, i);
        }
    }
    compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Entry* e = find(target);
    if (!e) return nullptr;
    for (const Slot& s : e->slots) {
        if (s.action && s.action->getTag() == tag) return s.action;
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Entry* e = find(target);
    if (!e) return 0;
    // Slots emptied during an update linger until compact, so slots.size() could count too many.
    return static_cast<std::size_t>(std::count_if(
        e->slots.begin(), e->slots.end(), [](const Slot& s) { return s.action != nullptr; }));
}

std::size_t ActionManager::getNumberOfEndingActions() const {
    std::size_t n = 0;
    for (const Entry* e : entries_) {
        if (e->paused) continue;
        for (const Slot& s : e->slots)
            if (s.action && !dynamic_cast<const RepeatForever*>(s.action)) ++n;
    }
    return n;
}

// Without an entry the pause is not remembered; addAction receives the state when the first action
// arrives.
void ActionManager::pauseTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

void ActionManager::update(float dt) {
    if (updating_) {
        log::warning("ActionManager: update called from inside an update; ignored");
        return;
    }
    updating_ = true;
    // Entries are never deleted during the update (only after it), so indexes stay valid; entries
    // and slots added meanwhile are appended and skipped as fresh.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry* e = entries_[i];
        // The pause flag is read before each step, so a call-back that pauses the target also
        // holds back its remaining actions in this frame.
        for (std::size_t j = 0; j < e->slots.size() && !e->paused; ++j) {
            // Read by index each time, because an addAction inside a step can grow the vector and
            // move its slots.
            Action* a = e->slots[j].action;
            if (!a || e->slots[j].fresh) continue;
            a->step(dt);
            // A call-back inside the step may have removed the action (or all of the target's).
            if (e->slots[j].action == a && a->isDone()) {
                a->stop();
                if (e->slots[j].action == a) dropAction(*e, j);
            }
        }
    }
    updating_ = false;
    compact();
}

}  // namespace eng
