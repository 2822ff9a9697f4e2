#pragma once

#include <functional>
#include <vector>

#include "engine/ui/layout.h"
#include "engine/ui/touch_interceptor.h"

namespace eng {

class EventListenerTouchOneByOne;

// Pages side by side, one page-view width apart, of which one is shown. A finger dragging
// sideways carries the pages along (also when it came down on a button of a page: the drag takes
// the touch from the button, which then does not act); on release the view settles on the next or
// previous page when the drag went further than the turn distance, else back on the page it
// showed, over the scroll duration. `scrollToPage` turns to a page by itself, over the scroll
// duration or a time of its own. The current page index changes when a scroll starts; the
// page-turn report (TURNING) comes when a scroll that changed the index has arrived. A jump by
// `setCurrentPageIndex` moves at once and reports nothing.
//
// The view listens to touches at its own scene-graph priority and swallows the ones it takes:
// those that begin on its rectangle while it and its ancestors are visible.
class PageView : public Layout, public TouchInterceptor {
  public:
    enum class EventType { TURNING };
    using Callback = std::function<void(Ref* sender, EventType type)>;

    static PageView* create();
    PageView();
    ~PageView() override;
    bool init() override;

    // -- pages. A page is placed by the view (anchor (0, 0), one view width per index); the
    // view retains it as a child.
    void addPage(Layout* page);
    void insertPage(Layout* page, int index);
    const std::vector<Layout*>& getPages() const { return pages_; }
    // nullptr for an index out of range.
    Layout* getPage(int index) const;
    int getPageCount() const { return int(pages_.size()); }

    // -- turning. Indexes out of range are clamped to the pages there are.
    int getCurrentPageIndex() const { return current_; }
    void setCurrentPageIndex(int index);
    void scrollToPage(int index) { scrollToPage(index, scrollDuration_); }
    // A time of 0 or less jumps (and reports a turn when the index changed).
    void scrollToPage(int index, float seconds);
    bool isScrolling() const { return scrolling_; }
    void setScrollDuration(float seconds) { scrollDuration_ = seconds > 0 ? seconds : 0; }
    float getScrollDuration() const { return scrollDuration_; }
    // How far (design units, in the view's own scale) a drag must go to turn a page; 0 or less
    // means a fifth of the view's width, the default.
    void setCustomScrollThreshold(float distance) { threshold_ = distance; }
    float getTurnDistance() const;

    void addEventListener(const Callback& callback) { callback_ = callback; }

    // The x offset of the pages now (0 shows page 0, -width page 1, ...), for tests and drawing.
    float getPagesOffset() const;

    void setContentSize(const Size& size) override;
    void update(float dt) override;
    void onEnter() override;
    bool interceptTouch(TouchPhase phase, Node* sender, Touch* touch) override;

    // Sideways movement after which a touch on a page's button becomes a drag of the pages.
    static constexpr float kDragStartDistance = 12;

  private:
    void layoutPages();
    void placeInner(float x);
    float restingOffset(int index) const;
    void beginDrag(Vec2 start);
    void dragTo(Vec2 at);
    // The finger is lifted: a drag settles on a page, a tap lets a scroll finish.
    void endDrag();
    void startScroll(int target, float seconds);
    void finishScroll();
    bool isShownOnStage() const;
    bool hitTest(const Vec2& worldPoint) const;
    void registerListener();

    Node* inner_ = nullptr;  // child holding the pages
    std::vector<Layout*> pages_;
    int current_ = 0;
    float scrollDuration_ = 0.5f;
    float threshold_ = 0;
    Callback callback_;
    EventListenerTouchOneByOne* listener_ = nullptr;  // retained

    // A drag in progress: where the finger came down, the offset then, whether it moves the
    // pages yet (a touch of a button only does after kDragStartDistance).
    bool tracking_ = false;
    bool dragging_ = false;
    Vec2 dragStart_;
    float dragStartOffset_ = 0;

    // A scroll in progress.
    bool scrolling_ = false;
    float scrollFrom_ = 0, scrollTo_ = 0;
    float scrollTime_ = 0, scrollElapsed_ = 0;
    int turnFrom_ = 0;
};

}  // namespace eng
