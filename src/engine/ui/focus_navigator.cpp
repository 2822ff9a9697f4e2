#include "engine/ui/focus_navigator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/input/event_dispatcher.h"
#include "engine/scene/director.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/scene.h"
#include "engine/scene/transition.h"
#include "engine/ui/button.h"
#include "engine/ui/page_view.h"

namespace eng {

namespace {

using K = EventKeyboard::KeyCode;

constexpr const char* kRingName = "focusRing";
// Drawn over everything else of its scope.
constexpr int kRingZ = 1 << 28;
// How far the ring stands off the button, and its strokes (design units).
constexpr float kRingGap = 5;
constexpr float kRingLine = 4;
constexpr float kRingEdge = 2;

// Children in drawing order: local z-order, then arrival (what Node::visit sorts by).
std::vector<Node*> drawingOrder(const Node* node) {
    std::vector<Node*> children = node->getChildren();
    std::stable_sort(children.begin(), children.end(), [](const Node* a, const Node* b) {
        return a->getLocalZOrder() < b->getLocalZOrder();
    });
    return children;
}

// The last focus scope drawn under `node` (itself included), among the visible ones.
void findTopScope(Node* node, Node*& top) {
    if (!node->isVisible()) return;
    const std::vector<Node*> children = drawingOrder(node);
    auto it = children.begin();
    for (; it != children.end() && (*it)->getLocalZOrder() < 0; ++it) findTopScope(*it, top);
    if (node->isFocusScope() && node->isRunning()) top = node;
    for (; it != children.end(); ++it) findTopScope(*it, top);
}

// The page view a button stands on, if any.
PageView* pageViewOf(const Node* node) {
    for (Node* n = node->getParent(); n; n = n->getParent())
        if (auto* view = dynamic_cast<PageView*>(n)) return view;
    return nullptr;
}

// The page of `view` that holds `node`.
const Node* pageOf(const Node* node, const PageView* view) {
    const Node* page = node;
    while (page && page->getParent() && page->getParent()->getParent() != view)
        page = page->getParent();
    // A page is a child of the view's inner node, which is the view's child.
    return page;
}

// The page a page view shows (or is turning to), when `node` is it. A page view shows the page it
// turns to only from the next frame on, and the focus goes there at once: such a page counts as
// shown.
bool isCurrentPage(const Node* node) {
    const Node* inner = node->getParent();
    const auto* view = inner ? dynamic_cast<const PageView*>(inner->getParent()) : nullptr;
    return view && view->getPage(view->getCurrentPageIndex()) == node;
}

// A button the focus may take: one press() would act on, or would once its page is shown. Of a
// page view only the page it shows counts.
bool mayTakeFocus(const Button* button) {
    if (!button->isEnabled() || !button->isTouchEnabled() || !button->isRunning()) return false;
    if (const PageView* view = pageViewOf(button))
        if (!isCurrentPage(pageOf(button, view))) return false;
    for (const Node* n = button; n; n = n->getParent())
        if (!n->isVisible() && !isCurrentPage(n)) return false;
    return true;
}

void collect(Node* node, Node* scope, std::vector<Button*>& out) {
    if (node != scope && node->isFocusScope()) return;
    if (!node->isVisible() && !isCurrentPage(node)) return;
    if (auto* button = dynamic_cast<Button*>(node); button && mayTakeFocus(button))
        out.push_back(button);
    for (Node* child : drawingOrder(node)) collect(child, scope, out);
}

Rect worldBox(const Node* node) {
    const Size size = node->getContentSize();
    const Vec2 a = node->convertToWorldSpace(Vec2(0, 0));
    const Vec2 b = node->convertToWorldSpace(Vec2(size.width, size.height));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

Vec2 centreOf(const Node* node) {
    const Rect box = worldBox(node);
    return Vec2(box.getMidX(), box.getMidY());
}

// Rows from the top, each from the left: two buttons share a row when their centres are
// closer in height than half the smaller one.
void readingOrder(std::vector<Button*>& buttons) {
    std::stable_sort(buttons.begin(), buttons.end(), [](const Button* a, const Button* b) {
        return centreOf(a).y > centreOf(b).y;
    });
    std::vector<Button*> sorted;
    std::size_t i = 0;
    while (i < buttons.size()) {
        const float top = centreOf(buttons[i]).y;
        const float tolerance = 0.5f * worldBox(buttons[i]).size.height;
        std::size_t j = i + 1;
        while (j < buttons.size() && top - centreOf(buttons[j]).y <= tolerance) ++j;
        std::vector<Button*> row(buttons.begin() + static_cast<long>(i),
                                 buttons.begin() + static_cast<long>(j));
        std::stable_sort(row.begin(), row.end(), [](const Button* a, const Button* b) {
            return centreOf(a).x < centreOf(b).x;
        });
        sorted.insert(sorted.end(), row.begin(), row.end());
        i = j;
    }
    buttons = std::move(sorted);
}

LayerColor* bar(const Color4B& colour) {
    LayerColor* layer = LayerColor::create(colour);
    layer->setAnchorPoint(Vec2(0, 0));
    return layer;
}

}  // namespace

FocusNavigator::FocusNavigator(EventDispatcher& events) : events_(events) {
    events_.setKeyFilter([this](K key, bool pressed) { return onKey(key, pressed); });
    events_.setTouchWatcher([this] { onTouch(); });
}

FocusNavigator::~FocusNavigator() {
    events_.setKeyFilter(nullptr);
    events_.setTouchWatcher(nullptr);
    clear();
}

void FocusNavigator::clear() {
    hideRing();
    if (ring_) ring_->release();
    ring_ = nullptr;
    if (focused_) focused_->release();
    focused_ = nullptr;
    if (scope_) scope_->release();
    scope_ = nullptr;
    taken_.clear();
    forget([](Node*) { return true; });
}

template <typename Drop>
void FocusNavigator::forget(Drop drop) {
    for (auto it = remembered_.begin(); it != remembered_.end();) {
        if (drop(it->first)) {
            it->first->release();
            it->second->release();
            it = remembered_.erase(it);
        } else {
            ++it;
        }
    }
}

Node* FocusNavigator::currentScope() {
    Director* director = Director::getInstanceIfExists();
    Scene* scene = director ? director->getRunningScene() : nullptr;
    // Nothing has the keys while one screen turns into the next.
    if (!scene || dynamic_cast<TransitionScene*>(scene)) return nullptr;
    Node* top = nullptr;
    findTopScope(scene, top);
    return top;
}

std::vector<Button*> FocusNavigator::candidates() {
    std::vector<Button*> out;
    if (Node* scope = currentScope()) collect(scope, scope, out);
    readingOrder(out);
    return out;
}

Node* FocusNavigator::getRing() const {
    return ring_ && ring_->getParent() ? ring_ : nullptr;
}

void FocusNavigator::focus(Button* button) {
    if (button) button->retain();
    if (focused_) focused_->release();
    focused_ = button;
}

bool FocusNavigator::settle() {
    Node* scope = currentScope();
    if (scope != scope_) {
        // Keep where the focus was in the scope going under, and take up where it was in the
        // one coming back.
        forget([this](Node* s) { return s == scope_ || !s->isRunning(); });
        if (scope_ && focused_ && scope_->isRunning()) {
            scope_->retain();
            focused_->retain();
            remembered_.emplace_back(scope_, focused_);
        }
        Button* resumed = nullptr;
        for (auto& [s, b] : remembered_)
            if (s == scope) resumed = b;
        focus(resumed);
        forget([scope](Node* s) { return s == scope; });
        if (scope) scope->retain();
        if (scope_) scope_->release();
        scope_ = scope;
    }
    if (!scope_) return false;
    const std::vector<Button*> all = candidates();
    if (all.empty()) return false;
    if (focused_ && std::find(all.begin(), all.end(), focused_) != all.end()) return true;
    // A scope that is new, or whose focused button went away: start again.
    auto first = std::find_if(all.begin(), all.end(), [](Button* b) { return b->isFocusFirst(); });
    focus(first != all.end() ? *first : all.front());
    return true;
}

bool FocusNavigator::onKey(K key, bool pressed) {
    if (!pressed) return taken_.erase(key) > 0;
    if (EventKeyboard::isBackKey(key)) return false;
    Move how{};
    bool isMove = true;
    switch (key) {
        case K::KEY_UP_ARROW:
        case K::KEY_PAD_UP:
            how = Move::UP;
            break;
        case K::KEY_DOWN_ARROW:
        case K::KEY_PAD_DOWN:
            how = Move::DOWN;
            break;
        case K::KEY_LEFT_ARROW:
        case K::KEY_PAD_LEFT:
            how = Move::LEFT;
            break;
        case K::KEY_RIGHT_ARROW:
        case K::KEY_PAD_RIGHT:
            how = Move::RIGHT;
            break;
        case K::KEY_TAB:
            how = Move::NEXT;
            break;
        case K::KEY_BACKTAB:
            how = Move::PREVIOUS;
            break;
        case K::KEY_PAGE_UP:
            how = Move::PAGE_BACK;
            break;
        case K::KEY_PAGE_DOWN:
            how = Move::PAGE_ON;
            break;
        case K::KEY_ENTER:
        case K::KEY_SPACE:
        case K::KEY_PAD_A:
            isMove = false;
            break;
        default:
            return false;
    }
    if (!settle()) {
        // A scope with nothing to press (or none at all) leaves the key to the listeners.
        return false;
    }
    taken_.insert(key);
    const bool wasShown = shown_;
    shown_ = true;
    if (isMove) {
        // The first key after the mouse only shows where the focus is.
        if (wasShown || how == Move::PAGE_BACK || how == Move::PAGE_ON) move(how);
    } else if (Button* button = focused_) {
        button->retain();
        button->press();
        button->release();
    }
    placeRing();
    return true;
}

void FocusNavigator::onTouch() {
    hideRing();
    shown_ = false;
}

void FocusNavigator::move(Move how) {
    std::vector<Button*> all = candidates();
    if (all.empty() || !focused_) return;
    const auto at = std::find(all.begin(), all.end(), focused_);
    const long index = at - all.begin();
    const long count = static_cast<long>(all.size());
    if (how == Move::NEXT || how == Move::PREVIOUS) {
        const long step = how == Move::NEXT ? 1 : -1;
        focus(all[static_cast<std::size_t>((index + step + count) % count)]);
        return;
    }
    PageView* view = pageViewOf(focused_);
    if (how == Move::PAGE_BACK || how == Move::PAGE_ON) {
        if (!view) {
            // The scope's page view, when the focus is elsewhere on the screen.
            for (Button* b : all)
                if ((view = pageViewOf(b))) break;
        }
        if (view) turnPage(view, how);
        return;
    }
    Vec2 direction;
    switch (how) {
        case Move::UP:
            direction = Vec2(0, 1);
            break;
        case Move::DOWN:
            direction = Vec2(0, -1);
            break;
        case Move::LEFT:
            direction = Vec2(-1, 0);
            break;
        default:
            direction = Vec2(1, 0);
            break;
    }
    // The nearest button within 60 degrees of the way, sideways distance counting double.
    const Vec2 from = centreOf(focused_);
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Button* b : all) {
        if (b == focused_) continue;
        const Vec2 d = centreOf(b) - from;
        const float along = d.x * direction.x + d.y * direction.y;
        const float aside = std::fabs(d.x * direction.y - d.y * direction.x);
        if (along <= 1 || aside > 1.75f * along) continue;
        const float score = along + 2 * aside;
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    if (best) {
        focus(best);
    } else if (view && (how == Move::LEFT || how == Move::RIGHT)) {
        turnPage(view, how);
    }
}

bool FocusNavigator::turnPage(PageView* view, Move how) {
    const bool back = how == Move::PAGE_BACK || how == Move::LEFT;
    const int from = view->getCurrentPageIndex();
    const int to = from + (back ? -1 : 1);
    if (to < 0 || to >= view->getPageCount()) return false;
    // Where the focus stands on its page (a button of the view's page, else the page's middle).
    const Node* page = view->getPage(from);
    Vec2 place(page->getContentSize().width / 2, page->getContentSize().height / 2);
    if (focused_ && pageViewOf(focused_) == view)
        place = page->convertToNodeSpace(centreOf(focused_));
    view->scrollToPage(to, 0.25f);
    std::vector<Button*> all = candidates();
    const Node* target = view->getPage(to);
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Button* b : all) {
        if (pageOf(b, view) != target) continue;
        const Vec2 p = target->convertToNodeSpace(centreOf(b));
        float score = 0;
        if (how == Move::RIGHT) {
            // In from the left edge: the row's first button.
            score = 1000 * std::fabs(p.y - place.y) + p.x;
        } else if (how == Move::LEFT) {
            score = 1000 * std::fabs(p.y - place.y) - p.x;
        } else {
            score = (p - place).length();
        }
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    if (best) focus(best);
    return true;
}

void FocusNavigator::hideRing() {
    if (ring_ && ring_->getParent()) ring_->removeFromParentAndCleanup(false);
}

void FocusNavigator::placeRing() {
    if (!shown_ || !settle() || !focused_) {
        hideRing();
        return;
    }
    if (!ring_) {
        ring_ = Node::create();
        ring_->retain();
        ring_->setName(kRingName);
        // A light ring on a dark edge reads on the bright buttons and the dark backdrops alike.
        for (int i = 0; i < 4; ++i) ring_->addChild(bar(Color4B(40, 20, 90, 255)), 0);
        for (int i = 0; i < 4; ++i) ring_->addChild(bar(Color4B(255, 236, 90, 255)), 1);
    }
    if (ring_->getParent() != scope_) {
        hideRing();
        scope_->addChild(ring_, kRingZ);
    }
    // The button's box with a gap round it, kept on the screen so that it is never cut off.
    Rect box = worldBox(focused_);
    float left = box.getMinX() - kRingGap - kRingLine, right = box.getMaxX() + kRingGap + kRingLine;
    float bottom = box.getMinY() - kRingGap - kRingLine, top = box.getMaxY() + kRingGap + kRingLine;
    if (Director* director = Director::getInstanceIfExists()) {
        const Vec2 o = director->getVisibleOrigin();
        const Size v = director->getVisibleSize();
        // The dark edge lies outside the light line: it stays on the screen too.
        left = std::max(left, o.x + kRingEdge);
        bottom = std::max(bottom, o.y + kRingEdge);
        right = std::min(right, o.x + v.width - kRingEdge);
        top = std::min(top, o.y + v.height - kRingEdge);
    }
    // In the scope's own space (a popup may be scaled or moved).
    const Vec2 a = scope_->convertToNodeSpace(Vec2(left, bottom));
    const Vec2 b = scope_->convertToNodeSpace(Vec2(right, top));
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float w = std::fabs(b.x - a.x), h = std::fabs(b.y - a.y);
    const std::vector<Node*>& bars = ring_->getChildren();
    auto frame = [&](std::size_t first, float inset, float line) {
        const float x = x0 + inset, y = y0 + inset, ww = w - 2 * inset, hh = h - 2 * inset;
        const Rect sides[4] = {Rect(x, y, ww, line), Rect(x, y + hh - line, ww, line),
                               Rect(x, y, line, hh), Rect(x + ww - line, y, line, hh)};
        for (std::size_t i = 0; i < 4; ++i) {
            Node* side = bars[first + i];
            side->setPosition(Vec2(sides[i].origin.x, sides[i].origin.y));
            side->setContentSize(
                Size(std::max(sides[i].size.width, 0.0f), std::max(sides[i].size.height, 0.0f)));
        }
    };
    frame(0, -kRingEdge, kRingLine + 2 * kRingEdge);
    frame(4, 0, kRingLine);
}

FocusNavigator* FocusNavigator::installOn(Director& director) {
    if (auto* found = director.findHelper<FocusNavigator>()) return found;
    auto made = std::make_unique<FocusNavigator>(*director.getEventDispatcher());
    FocusNavigator* navigator = made.get();
    director.addHelper(std::move(made));
    return navigator;
}

FocusNavigator* FocusNavigator::current() {
    Director* director = Director::getInstanceIfExists();
    return director ? director->findHelper<FocusNavigator>() : nullptr;
}

void FocusNavigator::frame() {
    // What has left the stage is not held on to: its screen is gone.
    forget([](Node* s) { return !s->isRunning(); });
    if (scope_ && !scope_->isRunning()) {
        hideRing();
        focus(nullptr);
        scope_->release();
        scope_ = nullptr;
    }
    if (shown_) placeRing();
}

}  // namespace eng
