/*
 * Lays pages side by side in an inner node and turns them by sliding that node left or right.
 * Touches arrive either through the view's own listener or through interceptTouch, and both feed
 * beginDrag, dragTo and endDrag, which picks a page and hands it to startScroll. The update then
 * moves the inner node each frame until finishScroll settles it and reports the turn. While a
 * scroll runs, current_ already names the target, and turnFrom_ keeps the page last settled on.
 * The inner node is made in init, which has to run before pages are added.
 */
#include "engine/ui/page_view.h"

#include <algorithm>
#include <cmath>

#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener_touch_one_by_one.h"
#include "engine/input/touch.h"
#include "engine/scene/director.h"

namespace eng {

PageView* PageView::create() {
    return make<PageView>();
}

PageView::PageView() = default;

PageView::~PageView() {
    if (listener_) {
        // The listener's callbacks capture this view, so it is taken off the dispatcher before the
        // view goes; at tear-down the dispatcher may already be gone.
        if (EventDispatcher* ed = Director::eventDispatcherIfExists())
            ed->removeEventListener(listener_);
        listener_->release();
    }
}

bool PageView::init() {
    if (!Layout::init()) return false;
    if (!inner_) {
        inner_ = Node::create();
        addChild(inner_);
    }
    if (!listener_) {
        listener_ = EventListenerTouchOneByOne::create();
        // The view's own reference keeps the listener alive while it is unregistered, so onEnter
        // can register the same one again.
        listener_->retain();
        listener_->setSwallowTouches(true);
        listener_->onTouchBegan = [this](Touch* t, Event*) {
            if (!isShownOnStage() || !hitTest(t->getLocation())) return false;
            beginDrag(t->getLocation());
            // This must follow beginDrag, which clears the flag. A touch taken here drags from the
            // first move, without the start distance interceptTouch asks for.
            dragging_ = true;
            return true;
        };
        listener_->onTouchMoved = [this](Touch* t, Event*) { dragTo(t->getLocation()); };
        listener_->onTouchEnded = [this](Touch*, Event*) { endDrag(); };
        listener_->onTouchCancelled = [this](Touch*, Event*) { endDrag(); };
    }
    registerListener();
    return true;
}

void PageView::registerListener() {
    // Both init and onEnter come through here, and this check keeps the listener from being added
    // twice.
    if (!listener_ || listener_->isRegistered()) return;
    if (EventDispatcher* ed = Director::eventDispatcherIfExists())
        ed->addEventListenerWithSceneGraphPriority(listener_, this);
}

void PageView::onEnter() {
    Layout::onEnter();
    // A clean-up (removal from the stage) drops the listener; coming back brings it again.
    registerListener();
    if (scrolling_) scheduleUpdate();
}

// ---------------------------------------------------------------- pages

void PageView::addPage(Layout* page) {
    insertPage(page, getPageCount());
}

void PageView::insertPage(Layout* page, int index) {
    // A page that is already in the view is left where it is, not moved to the new index.
    if (!page || std::find(pages_.begin(), pages_.end(), page) != pages_.end()) return;
    index = std::clamp(index, 0, getPageCount());
    page->setAnchorPoint(Vec2(0, 0));
    pages_.insert(pages_.begin() + index, page);
    inner_->addChild(page);
    layoutPages();
}

Layout* PageView::getPage(int index) const {
    if (index < 0 || index >= getPageCount()) return nullptr;
    return pages_[std::size_t(index)];
}

// With a width of 300 the pages sit at 0, 300 and 600.
void PageView::layoutPages() {
    const float width = getContentSize().width;
    for (std::size_t i = 0; i < pages_.size(); ++i) pages_[i]->setPosition(float(i) * width, 0);
}

void PageView::setContentSize(const Size& size) {
    Layout::setContentSize(size);
    if (!inner_) return;
    layoutPages();
    // A scroll or drag under way keeps its offset; finishScroll works out the resting place afresh
    // from the width at that time.
    if (!scrolling_ && !dragging_) placeInner(restingOffset(current_));
}

// The inner node moves left to show later pages, so offsets are zero or negative: page 2 at a
// width of 300 rests at -600.
float PageView::restingOffset(int index) const {
    return -float(index) * getContentSize().width;
}

void PageView::placeInner(float x) {
    if (inner_) inner_->setPosition(x, 0);
}

float PageView::getPagesOffset() const {
    return inner_ ? inner_->getPositionX() : 0;
}

float PageView::getTurnDistance() const {
    return threshold_ > 0 ? threshold_ : getContentSize().width / 5;
}

// ---------------------------------------------------------------- turning

void PageView::setCurrentPageIndex(int index) {
    if (pages_.empty()) return;
    // Setting turnFrom_ as well makes this jump silent: a later finishScroll on the same page sees
    // no turn to report.
    current_ = turnFrom_ = std::clamp(index, 0, getPageCount() - 1);
    scrolling_ = false;
    unscheduleUpdate();
    placeInner(restingOffset(current_));
}

void PageView::scrollToPage(int index, float seconds) {
    if (pages_.empty()) return;
    startScroll(std::clamp(index, 0, getPageCount() - 1), seconds);
}

void PageView::startScroll(int target, float seconds) {
    current_ = target;
    scrollFrom_ = getPagesOffset();
    scrollTo_ = restingOffset(target);
    // Finishing at once for a zero duration also keeps update from dividing by zero.
    if (seconds <= 0 || scrollFrom_ == scrollTo_) {
        finishScroll();
        return;
    }
    scrolling_ = true;
    scrollTime_ = seconds;
    scrollElapsed_ = 0;
    scheduleUpdate();
}

void PageView::finishScroll() {
    scrolling_ = false;
    unscheduleUpdate();
    placeInner(restingOffset(current_));
    // A scroll that settles back on the page it came from reports nothing.
    if (current_ == turnFrom_) return;
    // Updated before the callback, so that a turn started from inside it is compared with the new
    // page.
    turnFrom_ = current_;
    // The callback may remove the view; keep it alive until it is done.
    retain();
    if (callback_) callback_(this, EventType::TURNING);
    release();
}

void PageView::update(float dt) {
    if (!scrolling_) return;
    scrollElapsed_ += dt;
    const float t = std::min(1.0f, scrollElapsed_ / scrollTime_);
    if (t >= 1) {
        finishScroll();
        return;
    }
    // Quick at first, settling gently on the page.
    const float eased = 1 - (1 - t) * (1 - t);
    // Halfway through the time the eased value is 0.75, so a scroll from -300 to -600 stands at
    // -525.
    placeInner(scrollFrom_ + (scrollTo_ - scrollFrom_) * eased);
}

// ---------------------------------------------------------------- dragging

bool PageView::isShownOnStage() const {
    if (!isRunning()) return false;
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool PageView::hitTest(const Vec2& worldPoint) const {
    const Vec2 p = convertToNodeSpace(worldPoint);
    const Size& s = getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(p);
}

void PageView::beginDrag(Vec2 start) {
    // A finger stops a scroll where it is.
    if (scrolling_) {
        scrolling_ = false;
        unscheduleUpdate();
    }
    tracking_ = true;
    dragging_ = false;
    // The start is kept in the view's own space, so the drag distance comes out in content units
    // even if the view is scaled.
    dragStart_ = convertToNodeSpace(start);
    dragStartOffset_ = getPagesOffset();
}

void PageView::dragTo(Vec2 at) {
    if (!tracking_ || !dragging_ || pages_.empty()) return;
    const float dx = convertToNodeSpace(at).x - dragStart_.x;
    // Three pages of 300 keep the offset between -600 and 0, so neither end can be dragged past.
    // With no pages the lower bound would exceed the upper one, hence the check above.
    placeInner(std::clamp(dragStartOffset_ + dx, restingOffset(getPageCount() - 1), 0.0f));
}

void PageView::endDrag() {
    if (!tracking_) return;
    const bool moved = dragging_;
    tracking_ = dragging_ = false;
    if (pages_.empty()) return;
    if (!moved) {
        // A tap that stopped a scroll lets it finish.
        if (getPagesOffset() != restingOffset(current_)) startScroll(current_, scrollDuration_);
        return;
    }
    const float width = getContentSize().width;
    const float offset = getPagesOffset();
    const int last = getPageCount() - 1;
    // Takes the page nearest to the offset: at -420 with a width of 300, 1.4 rounds to page 1. A
    // zero width would divide by zero, so the current page stays.
    int target = width > 0 ? std::clamp(int(std::lround(-offset / width)), 0, last) : current_;
    const float fromCurrent = offset - restingOffset(current_);
    // A drag too short to round to another page still turns if it passes the turn distance. From
    // page 1 at a width of 300 and a distance of 60, an offset of -370 rounds to 1 but lies 70
    // past the resting place, so page 2 is chosen.
    if (target == current_) {
        if (fromCurrent < -getTurnDistance() && current_ < last) target = current_ + 1;
        if (fromCurrent > getTurnDistance() && current_ > 0) target = current_ - 1;
    }
    startScroll(target, scrollDuration_);
}

bool PageView::interceptTouch(TouchPhase phase, Node*, Touch* touch) {
    switch (phase) {
        case TouchPhase::Began:
            beginDrag(touch->getLocation());
            return false;
        case TouchPhase::Moved:
            if (!tracking_) return false;
            // Only sideways movement counts towards starting a drag; until it exceeds the start
            // distance the answer stays false and dragTo does nothing.
            if (!dragging_ && std::fabs(convertToNodeSpace(touch->getLocation()).x - dragStart_.x) >
                                  kDragStartDistance)
                dragging_ = true;
            dragTo(touch->getLocation());
            return dragging_;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled: {
            // Read before endDrag, which clears the flag.
            const bool took = dragging_;
            endDrag();
            return took;
        }
    }
    return false;
}

}  // namespace eng
