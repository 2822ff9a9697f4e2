// What the board does after a shot has landed: the same-colour group, the burst queue, the
// bubbles that lost their anchor, the recoil around a placed bubble, and removing empty rows at
// the bottom while hidden rows scroll back into view.
#include <algorithm>
#include <cmath>
#include <deque>
#include <list>

#include "board/app_visible_game_frame.h"
#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/grid_cells.h"
#include "board/level.h"
#include "board/level_read_from_json.h"
#include "board/my_game_scene.h"
#include "bridges/sound_manager.h"
#include "effects/bomb_exlode_effect.h"
#include "effects/bubble_explode.h"
#include "effects/cage_bubble_explode.h"
#include "effects/gear_effect.h"
#include "effects/hidden_bubble_explode.h"
#include "effects/row_elimanator.h"
#include "effects/wood_bubble_effect.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/input/event_listener_touch_one_by_one.h"
#include "engine/physics/physics_body.h"
#include "engine/scene/layer.h"
#include "play/hello_world.h"

namespace {

// Freezed bubbles (category 5) thaw instead of bursting with their group.
constexpr int kFreezedCategory = 5;
// A freed cage cell is tinted green.
constexpr eng::Color3B kFreedCageTint{82, 200, 75};
// The bump of a placed shot: its neighbours recoil 5 units away and back, the shot pushes 3
// units on along its flight, each way in 0.2 s.
constexpr float kNudgeSeconds = 0.2f;
constexpr int kRecoilDistance = 5;
// Empty rows at the bottom scroll the board down at 0.2 s a row.
constexpr float kScrollDownSecondsPerRow = 0.2f;

// Null while the scene has no game scene, so callers test the result. Methods that go through
// gameScene directly, such as turnGears and spreadRainbow, need both the game scene and its level
// to be in place.
Level* levelOf(const HelloWorld* scene) {
    return scene->gameScene ? scene->gameScene->level : nullptr;
}

// The unit vector from `from` to `to`, or zero when they coincide.
eng::Vec2 unitTowards(const eng::Vec2& from, const eng::Vec2& to) {
    const eng::Vec2 d = to - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Written as a negated comparison so that a NaN length also ends here; the finite test catches
    // overflow. Without this the division would put NaN or infinity into a node's position.
    if (!(length > 0) || !std::isfinite(length)) return eng::Vec2(0, 0);
    return eng::Vec2(d.x / length, d.y / length);
}

// A move by `delta` in `seconds` under a quadratic ease-out, then the same way back.
eng::Action* moveAndReturn(float seconds, const eng::Vec2& delta) {
    // MoveBy is relative and its reverse undoes the same delta, so the node ends where it began.
    // The result is null when the move could not be made, which callers check before running it.
    auto* out = eng::EaseQuadraticActionOut::create(eng::MoveBy::create(seconds, delta));
    if (!out) return nullptr;
    return eng::Sequence::create(out, out->reverse());
}

bool rowIsEmpty(const std::vector<Bubble*>& row) {
    return std::all_of(row.begin(), row.end(), [](const Bubble* b) { return b == nullptr; });
}

// Empties the board cell that holds `bubble`, if it does.
void clearCellOf(Level* level, const Bubble* bubble) {
    // The stored row and column are only trusted if the cell really holds this pointer. A bubble
    // whose place has since been taken by another therefore cannot wipe out its successor.
    if (bubble->row >= 0 && bubble->row < static_cast<int>(level->bubbleMatrix.size())) {
        auto& row = level->bubbleMatrix[bubble->row];
        if (bubble->column >= 0 && bubble->column < static_cast<int>(row.size()) &&
            row[bubble->column] == bubble)
            row[bubble->column] = nullptr;
    }
}

}  // namespace

bool HelloWorld::placeShot(Bubble* shot, const eng::Vec2& cell) {
    // Cleared first because the member outlives the call: a true left by the previous shot would
    // otherwise be reported for one that found no free cell.
    shotJustPlaced = false;
    setPosition_InGrid(cell, shot);
    return shotJustPlaced;
}

void HelloWorld::queueGroup(const std::vector<Bubble*>& group) {
    std::vector<Bubble*> bursting;
    for (Bubble* member : group) {
        if (member->category == kFreezedCategory) {
            WoodBubbleEffect().createEffect(member, false);
            member->freezedtoSimple();
        } else {
            bursting.push_back(member);
        }
    }
    burstQueue.insert(burstQueue.begin(), bursting.begin(), bursting.end());
}

void HelloWorld::turnGears() {
    Level* level = gameScene->level;
    // A copy: a turning gear may move in the list.
    const std::vector<eng::Vec2> gears = level->gearCells;
    for (const eng::Vec2& cell : gears) {
        Bubble* gear = level->bubbleAt(static_cast<int>(cell.y), static_cast<int>(cell.x));
        // isGearMoved stops a second turn in the same pass. A gear that moves into a cell still to
        // come in the copied list would be met again there.
        if (gear && !gear->isGearMoved) GearEffect().createRotationEffect(gear);
    }
    // The marks are cleared through the live list, not the copy, since gears that moved are now
    // found at their new cells. A mark left set would keep that gear from turning on the next
    // shot.
    for (const eng::Vec2& cell : level->gearCells)
        if (Bubble* gear = level->bubbleAt(static_cast<int>(cell.y), static_cast<int>(cell.x)))
            gear->isGearMoved = false;
}

void HelloWorld::reactBesideShot(Bubble* shot, Bubble* n, BubbleKind::BesideShot reaction) {
    using Reaction = BubbleKind::BesideShot;
    switch (reaction) {
        case Reaction::Reveal:
            HiddenBubbleExplode().createExplosion(n);
            gameScene->hiddenBubbleToSimpleBubble(n);
            break;
        case Reaction::Explode:
            BombExlodeEffect().createExplosion(n);
            break;
        // The one case that changes the shot and leaves the neighbour alone: the shot itself
        // becomes a category 1 zombie, so code that runs afterwards no longer sees its old colour.
        case Reaction::Infect:
            shot->category = 1;
            shot->image_id = BubbleKind::ZOMBIE;
            shot->simpleToZombiebubble();
            SoundManager::shared().playSound(Sound::LazyBubbleHit);
            break;
        case Reaction::Crack:
            WoodBubbleEffect().createEffect(n, false);
            n->image_id = BubbleKind::WOOD_CRACKED;
            n->breakwoodBubble();
            break;
        case Reaction::Shatter:
            WoodBubbleEffect().createEffect(n, true);
            break;
        case Reaction::Spread:
            spreadRainbow(shot, n);
            break;
        // Joins the back of the queue, so a matched group put at the front bursts first. The
        // isReleased mark keeps a later floating pass from also adding the bubble to
        // releasedBubbles, which would set it off twice.
        case Reaction::Release:
            burstQueue.push_back(n);
            n->isReleased = true;
            break;
        case Reaction::OpenCage:
        case Reaction::Absorb:
        case Reaction::None:
            break;
    }
}

int HelloWorld::matchingColour(const Bubble* bubble) {
    if (!bubble) return BubbleKind::EMPTY;
    return BubbleKind::matchingColour(bubble->image_id, bubble->category);
}

void HelloWorld::reset_Bubbles() {
    Level* level = levelOf(this);
    if (!level) return;
    for (auto& row : level->bubbleMatrix)
        for (Bubble* bubble : row)
            if (bubble) bubble->isVisited = false;
}

// A breadth-first walk over touching bubbles, in two uses. With sameColour it collects a match;
// without it, it reaches everything connected to the start, whatever the kind. The isVisited marks
// stay set afterwards, and passing resetMarks as false lets several walks build on the same marks.
std::vector<Bubble*> HelloWorld::findLinked_Bubble(Bubble* start, bool resetMarks,
                                                   bool sameColour) {
    std::vector<Bubble*> group;
    if (!start) return group;
    if (resetMarks) reset_Bubbles();

    const int colour = start->image_id;
    std::deque<Bubble*> queue;
    queue.push_back(start);
    start->isVisited = true;
    while (!queue.empty()) {
        Bubble* bubble = queue.front();
        queue.pop_front();
        if (!sameColour || matchingColour(bubble) == colour) group.push_back(bubble);
        for (Bubble* next : neighbour_BubblesList(bubble->row, bubble->column)) {
            if (!next || next->isVisited) continue;
            if (sameColour && matchingColour(next) != colour) continue;
            // Marked when queued rather than when taken out, so a bubble with several neighbours
            // in the group enters the queue once.
            next->isVisited = true;
            queue.push_back(next);
        }
    }
    // A match needs three: a group of 2 comes back empty, one of 3 is kept. Connectivity walks are
    // not cut, as even a lone bubble counts there.
    if (sameColour && group.size() <= 2) group.clear();
    return group;
}

std::vector<Bubble*> HelloWorld::find_floatingBubbles(std::vector<eng::Vec2> anchors) {
    std::vector<Bubble*> floating;
    Level* level = levelOf(this);
    if (!level) return floating;
    // The marks are reset once here and the walks are told not to reset them, so bubbles reached
    // from different anchors add up. The walks' returned lists are ignored; only the marks matter.
    reset_Bubbles();
    auto walkFrom = [&](const eng::Vec2& cell) {
        Bubble* anchor = level->bubbleAt(static_cast<int>(cell.y), static_cast<int>(cell.x));
        if (anchor && !anchor->isVisited) findLinked_Bubble(anchor, false, false);
    };
    for (const eng::Vec2& cell : anchors) walkFrom(cell);
    for (const eng::Vec2& cell : level->reaperCells) walkFrom(cell);
    // What is still unmarked has no chain of filled cells to an anchor or a reaper. If no walk
    // finds a bubble to start from, the whole board counts as floating.
    for (auto& row : level->bubbleMatrix)
        for (Bubble* bubble : row)
            if (bubble && !bubble->isVisited) floating.push_back(bubble);
    return floating;
}

void HelloWorld::findAndProcessFloatingBubbles(float) {
    Level* level = levelOf(this);
    if (!level) return;
    // An effect started here that came straight back would find the bubbles this pass is still
    // working through; the pass in progress deals with them all.
    static bool inPass = false;
    if (inPass) return;
    // The destructor clears the flag on every way out, including the early return below. A flag
    // left set would stop all later passes, and being static it is shared by every scene.
    struct PassGuard {
        bool& flag;
        explicit PassGuard(bool& f) : flag(f) { flag = true; }
        ~PassGuard() { flag = false; }
    } guard(inPass);
    std::vector<Bubble*> floating = find_floatingBubbles(level->anchorCells);
    if (floating.empty()) return;

    // All bubbles let go before any is chosen for dropping, because letGo changes what
    // dropsWhenFloating reads: a bomb, for example, gets isBursting here and is then left out of
    // the drop.
    for (Bubble* bubble : floating) letGo(bubble, level);

    // The row eliminators wait for their release, and the bubbles whose effect takes them away
    // are gone already or going: the rest drop.
    std::list<Bubble*> dropping;
    for (Bubble* bubble : floating)
        if (dropsWhenFloating(bubble)) dropping.push_back(bubble);
    dropFromBoard(dropping);
}

void HelloWorld::letGo(Bubble* bubble, Level* level) {
    const int code = bubble->image_id;
    if (bubble->category == 1 && code == BubbleKind::BOMB) {
        // The bomb keeps its cell; its blast clears it.
        BombExlodeEffect().createExplosion(bubble);
        bubble->isBursting = true;
        return;
    }
    if (bubble->category == 2 && !bubble->isReleased) {
        clearCellOf(level, bubble);
        if (code == BubbleKind::ROW_ELIMINATOR) {
            bubble->isReleased = true;
            releasedBubbles.push_back(bubble);
        }
        return;
    }
    // A bubble some effect is already taking away is left to it.
    if (bubble->isBursting) return;
    if (bubble->category == 1) {
        switch (code) {
            case BubbleKind::HURDLE:
            case BubbleKind::WOOD:
            case BubbleKind::WOOD_CRACKED:
                WoodBubbleEffect().createEffect(bubble, true);
                break;
            case BubbleKind::HIDDEN:
                HiddenBubbleExplode().createExplosion(bubble);
                gameScene->hiddenBubbleToSimpleBubble(bubble);
                break;
            case BubbleKind::GEAR: {
                auto& gears = level->gearCells;
                const eng::Vec2 cell(static_cast<float>(bubble->column),
                                     static_cast<float>(bubble->row));
                gears.erase(std::remove(gears.begin(), gears.end(), cell), gears.end());
                break;
            }
            case BubbleKind::GLASS:
                BubbleExplode().createExplosion(bubble);
                break;
            default:
                break;
        }
    }
    if (bubble->category == 3 && (code == BubbleKind::PANDA || code == BubbleKind::HEXAGON_CAGE ||
                                  code == BubbleKind::BASE_CAGE)) {
        bubble->showFrame("blur.png");
        bubble->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        CageBubbleExplode().createExplosion(bubble);
    } else if (bubble->category == BubbleKind::CAGE_CATEGORY) {
        bubble->showFrame("blur.png");
        bubble->setColor(kFreedCageTint);
    }
    clearCellOf(level, bubble);
}

bool HelloWorld::dropsWhenFloating(const Bubble* bubble) {
    const int code = bubble->image_id;
    // A row eliminator must stay on the board layer until its release tick. The codes refused
    // below already got their break-up effect in letGo.
    if (bubble->category == 2 && code == BubbleKind::ROW_ELIMINATOR) return false;
    if (bubble->isBursting) return false;
    return code != BubbleKind::HURDLE && code != BubbleKind::GLASS && code != BubbleKind::WOOD &&
           code != BubbleKind::WOOD_CRACKED;
}

void HelloWorld::dropFromBoard(const std::list<Bubble*>& dropping) {
    eng::Layer* board = gameScene->bubbleLayer;
    for (Bubble* bubble : dropping) {
        // The node is later detached without cleanup, which leaves its actions alive. A plain
        // bubble still in a recoil move would otherwise go on being moved by it while falling.
        if (bubble->category == 0) bubble->stopAllActions();
        eng::Node* parent = bubble->getParent();
        // Worked out before the bubble is detached, since the board layer may have scrolled and
        // its transform is needed to keep the bubble at the same place on screen.
        const eng::Vec2 onScene =
            parent ? convertToNodeSpace(parent->convertToWorldSpace(bubble->getPosition()))
                   : bubble->getPosition();
        // Detaching gives up the parent's reference, which may be the last one. This extra one
        // keeps the bubble alive until addChild takes its own, after which it is released.
        bubble->retain();
        if (parent) {
            if (parent != board) eng::log::debug("a floating bubble was not on the board layer");
            bubble->removeFromParentAndCleanup(false);
        }
        if (eng::PhysicsBody* body = bubble->getPhysicsBody();
            body && body->getName() == "firedBody")
            bubble->setPhysicsBody(nullptr);
        addChild(bubble);
        bubble->setPosition(onScene);
        bubble->release();
    }
    if (!dropping.empty()) gameScene->convert_ToPhysicsBubbles(dropping);
}

void HelloWorld::addEffect_NeighbourBubbles(Bubble* placed) {
    if (!placed) return;
    std::vector<Bubble*> ring = neighbour_BubblesList(placed->row, placed->column);
    std::vector<Bubble*> outer;
    for (Bubble* n : ring)
        if (n) {
            std::vector<Bubble*> around = neighbour_BubblesList(n->row, n->column);
            outer.insert(outer.end(), around.begin(), around.end());
        }
    ring.insert(ring.end(), outer.begin(), outer.end());

    for (Bubble* n : ring) {
        if (!n) continue;
        const eng::Vec2 d = unitTowards(n->getPosition(), placed->getPosition());
        if (eng::Action* recoil = moveAndReturn(
                kNudgeSeconds, eng::Vec2(-kRecoilDistance * d.x, -kRecoilDistance * d.y)))
            n->runAction(recoil);
    }
    const eng::Vec2 shot = shotDirection ? *shotDirection : eng::Vec2(0, 0);
    if (eng::Action* push = moveAndReturn(kNudgeSeconds, eng::Vec2(3 * shot.x, 3 * shot.y)))
        placed->runAction(push);
}

int HelloWorld::remove_EmptyRows() {
    Level* level = levelOf(this);
    if (!level) return 0;
    auto& matrix = level->bubbleMatrix;
    int empty = 0;
    for (auto row = matrix.rbegin(); row != matrix.rend() && rowIsEmpty(*row); ++row) ++empty;
    if (empty < 2) return 0;

    const int back = getShift_rowOffset(empty);
    if (back > 0) shift_Rows(back, SCROLL_DOWN, kScrollDownSecondsPerRow);
    matrix.resize(matrix.size() - static_cast<std::size_t>(empty - 1));
    LevelReadFromJson::total_row = static_cast<int>(matrix.size());
    return back;
}

void HelloWorld::shift_Rows(int rows, SCROLL direction, float secondsPerRow) {
    if (!gameScene || !gameScene->bubbleLayer) return;
    int distance = 0;
    int tag = 0;
    if (direction == SCROLL_UP) {
        distance = rows;
        tag = 1;
    } else if (direction == SCROLL_DOWN) {
        distance = -rows;
        tag = 2;
    }
    const float seconds = std::max(0.0f, static_cast<float>(rows) * secondsPerRow);
    auto* move = eng::MoveBy::create(
        seconds, eng::Vec2(0, Bubble::kDesignRowHeight * g_visibleframeRect.scaleFactor *
                                  static_cast<float>(distance)));
    if (!move) return;
    move->setTag(tag);
    if (tag == 0) {
        gameScene->bubbleLayer->runAction(move);
        return;
    }
    // Touches are off while the board moves; the listener may be gone by the time it ends.
    auto setTouches = [this](bool on) {
        return eng::CallFunc::create([this, on] {
            if (touchListener) touchListener->setEnabled(on);
        });
    };
    auto* scroll = eng::Sequence::create(setTouches(false), move, setTouches(true));
    scroll->setTag(tag);
    gameScene->bubbleLayer->runAction(scroll);
}

void HelloWorld::chech_matchingBubbles(float) {
    if (burstQueue.empty()) return;
    Bubble* bubble = burstQueue.front();
    // Taken off before any check, so a null or vanished entry costs one tick and cannot block the
    // queue.
    burstQueue.pop_front();
    if (!bubble) return;

    // A queued bubble must still be on the board layer (in its cell, or out of it like a
    // released row eliminator): one that something else has removed may be gone already, so
    // look for the pointer itself before touching the bubble.
    eng::Layer* board = gameScene ? gameScene->bubbleLayer : nullptr;
    const bool onBoard =
        board && std::find(board->getChildren().begin(), board->getChildren().end(),
                           static_cast<eng::Node*>(bubble)) != board->getChildren().end();
    if (!onBoard) {
        eng::log::warning("a queued bubble had left the board before its burst; skipped");
        return;
    }

    if (bubble->category == 2 && bubble->image_id == BubbleKind::ROW_ELIMINATOR) {
        RowElimanator().createExplosion(bubble);
        return;
    }
    // A spelled bubble in a group goes with it; left queued-and-marked it would hang on the
    // board for good (and, next to a rotating board's hub, keep the hub from being freed).
    if (bubble->category == 4) {
        BubbleExplode().createExplosion(bubble);
        return;
    }
    // Only plain bubbles burst here. Anything else (the cages, reapers and cage cells that a row
    // eliminator keeps in its row) goes back to the board unmarked: left marked as bursting it
    // would never burst, fall or be taken by a later blast, and would hang on the board for good.
    if (bubble->category != 0) {
        bubble->isBursting = false;
        return;
    }

    // Runs before the bubble's own explosion because its row, column and code are read here. The
    // break limits each burst to one reveal, the first found in direction order; a question bubble
    // takes the burst bubble's colour.
    for (Bubble* n : neighbour_BubblesList(bubble->row, bubble->column)) {
        if (!n) continue;
        const bool question = n->category == 2 && n->image_id == BubbleKind::QUESTION;
        const bool hidden = n->category == 1 && n->image_id == BubbleKind::HIDDEN;
        if (!question && !hidden) continue;
        HiddenBubbleExplode().createExplosion(n);
        if (question)
            gameScene->hiddenBubbleToSimpleBubble(n, bubble->image_id);
        else
            gameScene->hiddenBubbleToSimpleBubble(n);
        break;
    }
    BubbleExplode().createExplosion(bubble);
}

void HelloWorld::releaseFloatingSpecials(float) {
    if (releasedBubbles.empty()) return;
    Bubble* eliminator = releasedBubbles.front();
    // Popped before it is set off, so each entry is used once; further eliminators wait for later
    // ticks.
    releasedBubbles.pop_front();
    if (eliminator) RowElimanator().createExplosion(eliminator);
}

void HelloWorld::spreadRainbow(Bubble* shot, Bubble* rainbow) {
    Level* level = gameScene->level;
    // Only free cells are filled: if the shot and one other bubble already sit beside a rainbow in
    // mid-board, up to four new bubbles appear. A bubble that cannot be created leaves its cell
    // empty.
    for (const eng::Vec2& cell : neighbour_BubblesPositionList(rainbow->row, rainbow->column)) {
        if (GridCells::isNoCell(cell)) continue;
        const int row = static_cast<int>(cell.y);
        const int column = static_cast<int>(cell.x);
        if (level->bubbleAt(row, column)) continue;
        Bubble* b = gameScene->createSimpleBubble({shot->image_id});
        if (!b) continue;
        b->row = row;
        b->column = column;
        gameScene->bubbleLayer->addChild(b);
        b->set_BubblePosition();
        // Direct indexing relies on the matrix matching the row and column totals, which bounded
        // the neighbour cells above.
        level->bubbleMatrix[row][column] = b;
    }
    rainbow->image_id = shot->image_id;
    rainbow->category = shot->category;
    // The picture is chosen by the code's last digit together with the category, so a code of 23
    // asks for picture 3.
    rainbow->showFrame(Bubble::get_Bubble_ImageName(shot->image_id % 10, shot->category));
}
