/*
 * Builds the level-selection screen and handles paging, opening a level and leaving for the title.
 * The constructor loads the saved progress first, so that init can pick the starting page and draw
 * locked and unlocked buttons from it. The page labels and paging buttons are found again by node
 * name, so the names given when they are added must match those setLables looks up. Swipes, label
 * taps and paging buttons lead to setLables, while update keeps hiding the pages outside the view.
 * A tap on a level goes through openLevel, which lays the intro panel over the page.
 */
#include "screens/level_page.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/app_visible_game_frame.h"
#include "bridges/ads_handler.h"
#include "bridges/web_pages.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/input/event.h"
#include "engine/platform/user_default.h"
#include "engine/scene/director.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/scene/transition.h"
#include "engine/ui/button.h"
#include "engine/ui/layout.h"
#include "screens/custom_button.h"
#include "screens/game_over_page.h"
#include "screens/main_page.h"
#include "screens/promotion_tile.h"
#include "screens/screen_fit.h"
#include "screens/sprite_or_empty.h"

namespace {

// The 0-based index of the last page: 360 levels at 20 a page fill pages 0 to 17. addPages works
// its page count out from total_levels, so this number has to be changed along with the level
// count.
constexpr int kLastPage = 17;

// The page labels along the bottom: five page numbers 50 apart, the current one in the middle
// and larger, each under an invisible tap area; a tap scrolls to its page in 0.25 s.
constexpr int kPageLabelCount = 5;
constexpr float kCurrentPageFontSize = 35.0f;
constexpr float kPageFontSize = 25.0f;
// Two label spacings (2 * 50), which puts the third of the five labels exactly on the centre.
// Change it together with kPageLabelSpacing.
constexpr int kPageLabelsLeftOfCentre = 100;
constexpr float kPageLabelSpacing = 50.0f;
constexpr float kPageLabelsUp = 0.2f;  // of the visible height, from the bottom
constexpr eng::Size kPageTapSize(50, 80);
constexpr float kPageJumpSeconds = 0.25f;
// The paging buttons stand 0.15 of the visible width in from the sides.
constexpr float kPagingButtonsIn = 0.15f;

// A page holds 5 rows of 4 level buttons, 20 apart in a row (60 for the three gaps) and 30
// between rows; on a button the number sits at 0.6 of its height and the stars at 0.1.
constexpr int kRowsPerPage = 5;
// Rows times columns must equal LevelPage::kLevelsPerPage (5 * 4 = 20); otherwise levels would be
// skipped or repeated between pages.
constexpr int kColumnsPerPage = 4;
constexpr int kButtonGap = 20;
constexpr int kButtonRowGaps = 60;
constexpr int kButtonRowSpacing = 30;
constexpr float kNumberUp = 0.6f;
constexpr float kStarsUp = 0.1f;
constexpr int kStarsZOrder = 7;

// The promotion panel beside the way back: its home button and one or two game tiles along its
// middle row.
constexpr float kAdPanelAnchorX = 0.1f;
constexpr float kAdPanelScale = 0.7f;
constexpr float kAdPanelBackScale = 0.8f;
constexpr float kAdPanelBackAt = 0.2f;
constexpr float kAdPanelRowAt = 0.52f;
constexpr float kAdTileScale = 0.7f;
constexpr float kAdSingleTileAt = 0.55f;
constexpr float kAdSecondTileAt = 0.8f;

// The rate prompt comes from the fifth level start on, dropping from above the frame over a shade.
constexpr int kStartsBeforeRatePrompt = 5;
constexpr eng::Color4B kRateShadeColour(0, 0, 0, 200);
constexpr int kRatePromptAboveTop = 200;
// Added to half the visible height, this is how far the prompt falls. On a frame 1000 high with
// its bottom at 0 it starts at 1200, falls 650 and rests at 550, which is 50 above the middle.
constexpr int kRatePromptDrop = 150;
constexpr int kRateButtonX = 290;
constexpr int kLaterButtonX = 120;
constexpr int kRateButtonsY = -50;

// The invisible button over a page label that turns to that page.
constexpr const char* kPageTapName = "pageTap";

// Names the label by its place in the row ("1lable" to "5lable"), not by the page number it shows.
// addPageLabels and setLables both go through here, so the spelling matters only in that it is
// shared.
std::string labelName(int i) {
    return std::to_string(i + 1) + "lable";
}

// Measures the unlocked button's picture at the fitted scale, so that addWayBack can line up with
// the level grid. A missing picture counts as 100 by 100.
eng::Size unlockedButtonSize() {
    eng::Sprite* probe = eng::Sprite::create("unlocked.png");
    eng::Size size = probe ? probe->getContentSize() : eng::Size(100, 100);
    const float s = fittedFrame().scaleFactor;
    return eng::Size(size.width * s, size.height * s);
}

}  // namespace

eng::Scene* LevelPage::createScene() {
    eng::Scene* scene = eng::Scene::create();
    auto* page = new LevelPage();
    if (!page->init()) {
        // The page has not been handed to autorelease yet, so it is deleted directly. The caller
        // still gets a valid scene, only an empty one.
        delete page;
        eng::log::error("level selection could not be built");
        return scene;
    }
    page->autorelease();
    scene->addChild(page);
    return scene;
}

LevelPage::LevelPage() {
    // Must run before init, which reads unlockedLevelNo and levelStars while it builds the
    // buttons.
    loadProgress();
}

int LevelPage::pageOfLevel(int unlocked) {
    int page = unlocked / kLevelsPerPage;
    // The last level of a page divides evenly and would land one page too far: 20 / 20 is 1,
    // corrected to page 0, while 21 stays on page 1. An input of 0 becomes -1 here and is raised
    // to 0 below.
    if (unlocked % kLevelsPerPage == 0) page -= 1;
    const int pages = (total_levels + kLevelsPerPage - 1) / kLevelsPerPage;
    if (page < 0) page = 0;
    if (page > pages - 1) page = pages - 1;
    return page;
}

bool LevelPage::init() {
    if (!initWithColor(eng::Color4B(0, 0, 0, 0))) return false;
    // On a frame shorter than the design the screen is laid out upright and shown scaled down,
    // on the level background stretched over the whole frame.
    if (fittedScale() < 1) {
        if (eng::Sprite* back = eng::Sprite::create("Locked/LevelPage.jpg")) {
            const eng::Size size = back->getContentSize();
            const AppVisibleGameFrame& real = g_visibleframeRect;
            // The larger ratio makes the picture cover the frame in both directions, with the
            // excess running over the edges. A picture of 800 by 1200 on a frame of 1600 by 1200
            // gives 2 and 1, so it is scaled by 2. The size check avoids dividing by zero.
            if (size.width > 0 && size.height > 0)
                back->setScale(
                    std::max(real.visibleWidth / size.width, real.visibleHeight / size.height));
            back->setPosition(real.center);
            // Has to be added before addPages, which looks for this name to decide whether the
            // page view needs a background of its own.
            addChild(back, -1, "levelBackground");
        }
    }
    // Everything below is placed on content_, so it must exist before the add methods run. The
    // labels, paging buttons and pages must in turn exist before setLables and setCurrentPageIndex
    // are called.
    content_ = addFittedRoot(this);
    addPageLabels();
    addPagingButtons();
    // The back key: this layer's own key listener (onKeyReleased).
    addPages();
    const int first = pageOfLevel(unlockedLevelNo);
    pageView->setCurrentPageIndex(first);
    setLables(first);
    // Sets the visibility for the first frame; from then on the scheduled update does it.
    showPagesInView();
    scheduleUpdate();
    addWayBack();
    addRatePrompt();
    return true;
}

void LevelPage::addPageLabels() {
    const AppVisibleGameFrame& frame = fittedFrame();
    const float h = frame.visibleHeight;
    for (int i = 0; i < kPageLabelCount; ++i) {
        const bool middle = i == 2;
        // The ":" is a placeholder that setLables replaces. It is also what a label shows when its
        // page number would fall outside the real pages.
        eng::Label* label = eng::Label::createWithBMFont(
            middle ? "Panel/newFont/coloredNum.fnt" : "Panel/newFont/simpleNum.fnt", ":",
            eng::TextHAlignment::CENTER);
        if (!label) continue;
        label->setBMFontSize(middle ? kCurrentPageFontSize : kPageFontSize);
        label->setOverflow(eng::Label::Overflow::SHRINK);
        label->setAlignment(eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
        // With the centre at 360 the five labels stand at 260, 310, 360, 410 and 460.
        label->setPosition(
            frame.center.x - kPageLabelsLeftOfCentre + kPageLabelSpacing * static_cast<float>(i),
            frame.bottomCenter.y + kPageLabelsUp * h);
        content_->addChild(label, 2, labelName(i));

        if (CustomButton* tap = CustomButton::create()) {
            tap->loadColorButton(eng::Color4B(0, 0, 0, 0), eng::Color4B(0, 0, 0, 0), kPageTapSize,
                                 1.0f);
            tap->setName(kPageTapName);
            tap->setPosition(label->getContentSize().width * 0.5f,
                             label->getContentSize().height * 0.5f);
            tap->setOnTouchEnded([this, label] {
                // The text is read at the moment of the tap, because setLables keeps changing it.
                // A ":" reads as 0 and the tap does nothing; "7" scrolls to index 6. The labels
                // themselves are renewed by the turn event, not here.
                const int n = std::atoi(label->getString().c_str());
                if (n > 0 && pageView) pageView->scrollToPage(n - 1, kPageJumpSeconds);
            });
            label->addChild(tap);
        }
    }
}

void LevelPage::addPagingButtons() {
    const AppVisibleGameFrame& frame = fittedFrame();
    const float w = frame.visibleWidth;
    const float h = frame.visibleHeight;
    const float y = frame.bottomCenter.y + 0.19f * h;
    if (eng::Button* prev = eng::Button::create("nextLevelPg.png", "nextLevelPg.png")) {
        prev->setPressedActionEnabled(true);
        prev->setPosition(frame.bottomLeft.x + kPagingButtonsIn * w, y);
        prev->addClickEventListener([this](eng::Ref*) {
            MainPage::soundManager.playSound(Sound::Button);
            const int index = pageView->getCurrentPageIndex();
            if (index > 0) {
                pageView->scrollToPage(index - 1, kPageJumpSeconds);
                // The labels change at once with the click instead of waiting for the page view's
                // turn event.
                setLables(index - 1);
            }
        });
        content_->addChild(prev, 2, "prevLevelBtn");
    }
    if (eng::Button* next = eng::Button::create("nextLevelPg.png", "nextLevelPg.png")) {
        next->setPressedActionEnabled(true);
        // Both paging buttons use the same picture; this one is mirrored to point the other way.
        next->setFlippedX(true);
        next->setPosition(frame.bottomRight.x - kPagingButtonsIn * w, y);
        next->addClickEventListener([this](eng::Ref*) {
            MainPage::soundManager.playSound(Sound::Button);
            const int index = pageView->getCurrentPageIndex();
            if (index < kLastPage) {
                pageView->scrollToPage(index + 1, kPageJumpSeconds);
                setLables(index + 1);
            }
        });
        content_->addChild(next, 2, "nextLevelBtn");
    }
}

void LevelPage::addPages() {
    const AppVisibleGameFrame& frame = fittedFrame();
    pageView = eng::PageView::create();
    pageView->setName("pageView");
    pageView->setContentSize(frame.visibleSize);
    // Where the background is stretched over the whole frame the pages show it through: a
    // second copy at the fitted scale would stand out at its edges.
    if (!getChildByName("levelBackground")) pageView->setBackGroundImage("Locked/LevelPage.jpg");
    pageView->setPosition(frame.visibleOrigin);
    pageView->setScrollDuration(0.5f);
    // Passes the page view's events on to OnPageTurnEvent, which is how the labels follow a swipe
    // or a label tap.
    pageView->addEventListener(
        [this](eng::Ref* sender, eng::PageView::EventType type) { OnPageTurnEvent(sender, type); });
    content_->addChild(pageView);

    // Rounds up, so a last page that is only partly filled still gets made: 360 levels give 18
    // pages, 361 would give 19.
    const int pages = (total_levels + kLevelsPerPage - 1) / kLevelsPerPage;
    for (int p = 0; p < pages; ++p) {
        eng::Layout* page = eng::Layout::create();
        page->setContentSize(frame.visibleSize);
        // Rows count from 1 and columns from 0; addLevelButton's formulas rely on exactly this.
        for (int r = 1; r <= kRowsPerPage; ++r)
            for (int c = 0; c < kColumnsPerPage; ++c) addLevelButton(page, p, r, c);
        pageView->addPage(page);
    }
}

void LevelPage::addLevelButton(eng::Node* page, int p, int r, int c) {
    // The 0-based level index. Page 1, row 2, column 3 gives 20 + 4 + 3 = 27, which is level 28.
    const int k = kLevelsPerPage * p + kColumnsPerPage * (r - 1) + c;
    // Leaves the remaining places of a partly filled last page empty and keeps the index inside
    // levelStars.
    if (k >= total_levels) return;
    // The index is one less than the level number, so with unlockedLevelNo at 5 the indexes 0 to
    // 4, levels 1 to 5, are open.
    const bool unlocked = k < unlockedLevelNo;
    eng::Button* button = eng::Button::create(unlocked ? "unlocked.png" : "locked.png");
    if (!button) return;
    button->setScale(fittedFrame().scaleFactor);
    button->setName("button " + std::to_string(c));
    // The bounding box includes the scale set above, so the grid is spaced by the size seen on
    // screen. The number and stars are placed with the unscaled content size instead, since they
    // are children and scale with the button.
    const eng::Size box = button->getBoundingBox().size;
    const eng::Size pageSize = page->getContentSize();
    const float bw = box.width, bh = box.height;
    // Centres the row. On a page 720 wide with buttons 100 wide, the centres are 180, 300, 420 and
    // 540. As rows start at 1, one button height plus a gap stays free above the first row, where
    // the way back stands.
    button->setPosition(pageSize.width / 2 - (kColumnsPerPage * bw + kButtonRowGaps) / 2 + bw / 2 +
                            c * (bw + kButtonGap),
                        pageSize.height - (bh / 2 + r * (bh + kButtonRowSpacing)));

    const eng::Size own = button->getContentSize();
    const int levelNumber = k + 1;
    if (unlocked) {
        if (eng::Label* number = eng::Label::createWithBMFont("Panel/newFont/coloredNum.fnt",
                                                              std::to_string(levelNumber),
                                                              eng::TextHAlignment::CENTER)) {
            number->setName("movesLable");
            number->setPosition(own.width * 0.5f, own.height * kNumberUp);
            button->addChild(number);
        }
        const int stars = levelStars[static_cast<std::size_t>(k)];
        if (stars > 0) {
            // A stored count above three (an edited store) shows three.
            const std::string file = "star" + std::to_string(stars > 3 ? 3 : stars) + ".png";
            if (eng::Sprite* star = eng::Sprite::create(file)) {
                star->setName(file);
                star->setPosition(own.width * 0.5f, own.height * kStarsUp);
                button->addChild(star, kStarsZOrder);
            }
        }
    }
    // Locked buttons get the listener too; openLevel is what turns them away.
    button->addClickEventListener([this, levelNumber](eng::Ref*) { openLevel(levelNumber); });
    // The keyboard's focus starts on the level the player is up to.
    if (levelNumber == std::min(unlockedLevelNo, total_levels)) button->setFocusFirst(true);
    page->addChild(button);
}

void LevelPage::openLevel(int levelNumber) {
    MainPage::soundManager.playSound(Sound::Button);
    // The click sound has already played, so a locked level answers with the sound alone.
    if (levelNumber > unlockedLevelNo) return;
    if (GameOverPage* intro = GameOverPage::createLayer(levelNumber, 0)) addChild(intro, 3);
}

void LevelPage::update(float) {
    // Runs every frame because a scroll moves the pages continuously, between turn events as well.
    showPagesInView();
}

void LevelPage::showPagesInView() {
    // The pages are not clipped: on a frame wider than the fitted screen the neighbours of the
    // page shown would stand beside it. Only pages that reach into the view are drawn.
    if (!pageView) return;
    const float width = pageView->getContentSize().width;
    const float offset = pageView->getPagesOffset();
    for (int p = 0; p < pageView->getPageCount(); ++p) {
        // The page's left edge relative to the view. With a width of 720 and an offset of -720,
        // page 1 is at 0 and shown, while pages 0 and 2 at -720 and 720 are hidden. At an offset
        // of -1000, pages 1 and 2 are at -280 and 440 and both are drawn.
        const float x = static_cast<float>(p) * width + offset;
        pageView->getPage(p)->setVisible(x > -width && x < width);
    }
}

void LevelPage::setLables(int p) {
    for (int i = 0; i < kPageLabelCount; ++i) {
        auto* label = content_->getChildByName<eng::Label*>(labelName(i));
        if (!label) continue;
        // Puts the current page, p + 1, on the middle label (i = 2). Index 3 gives 2 3 4 5 6,
        // index 0 gives : : 1 2 3, and index 17 gives 16 17 18 : :.
        const int number = p + i - 1;
        label->setString(number >= 1 && number <= kLastPage + 1 ? std::to_string(number) : ":");
        // The tap area stays on the label as its text changes width.
        if (eng::Node* tap = label->getChildByName(kPageTapName))
            tap->setPosition(label->getContentSize().width * 0.5f,
                             label->getContentSize().height * 0.5f);
    }
    auto* prev = content_->getChildByName<eng::Button*>("prevLevelBtn");
    auto* next = content_->getChildByName<eng::Button*>("nextLevelBtn");
    // At either end only the button leading past that end is disabled; the other keeps the state
    // it had. Pages in between enable both.
    if (p == kLastPage) {
        if (next) next->setEnabled(false);
    } else if (p != 0) {
        if (prev) prev->setEnabled(true);
        if (next) next->setEnabled(true);
    } else {
        if (prev) prev->setEnabled(false);
    }
}

void LevelPage::OnPageTurnEvent(eng::Ref*, eng::PageView::EventType type) {
    // Other event types are ignored. The page view has its current index by now, so the labels are
    // simply rebuilt from it.
    if (type == eng::PageView::EventType::TURNING && pageView)
        setLables(pageView->getCurrentPageIndex());
}

void LevelPage::addWayBack() {
    const AppVisibleGameFrame& frame = fittedFrame();
    AdsHandler* ads = AdsHandler::getInstance();
    bool missing[2];
    int count = 0;
    for (int i = 0; i < 2; ++i) {
        // A game is promoted while it is not installed and this build has its store page.
        missing[i] = !ads->isAppInstalled(promotedGame(i).packageName) &&
                     !webpages::address(promotedGame(i).storePage).empty();
        if (missing[i]) ++count;
    }
    const eng::Size button = unlockedButtonSize();
    // The left edge of the first button column, using the same 4 buttons plus 60 as
    // addLevelButton, and 15 below the top of the screen. If the grid's columns or gaps change,
    // this has to follow.
    const eng::Vec2 at(frame.visibleOrigin.x + frame.visibleWidth / 2 - (4 * button.width + 60) / 2,
                       frame.visibleOrigin.y + frame.visibleHeight - button.height / 2 - 15);

    // Makes the home button for both layouts, differing only in scale. It returns null if the
    // button cannot be created, and both callers check for that.
    auto backHome = [this](float scale) -> CustomButton* {
        CustomButton* back = CustomButton::create();
        if (!back) return nullptr;
        back->setName("backHome");
        back->loadTexture("backHome.png", "backHome.png", "backHome.png", 1.0f,
                          CustomButton::kLocal);
        back->setScale(scale);
        back->setOnTouchEnded([this] {
            MainPage::soundManager.playSound(Sound::Button);
            goToTitle();
        });
        return back;
    };

    if (count == 0) {
        if (CustomButton* back = backHome(0.5f)) {
            back->setPosition(at);
            content_->addChild(back, 2);
        }
        return;
    }
    eng::Sprite* panel = spriteOrEmpty("GamePromo/adPanel.png");
    panel->setName("adPanel");
    // With the anchor near its left end, the panel reaches mostly to the right of the point it is
    // placed at.
    panel->setAnchorPoint(eng::Vec2(kAdPanelAnchorX, 0.5f));
    panel->setPosition(at);
    panel->setScale(kAdPanelScale * frame.scaleFactor);
    content_->addChild(panel);
    // The unscaled size, as the home button and tiles are children of the panel. Their own scales
    // multiply with the panel's: a tile at 0.7 in a panel at 0.7 appears at 0.49, times the
    // frame's scale factor.
    const eng::Size ps = panel->getContentSize();
    if (CustomButton* back = backHome(kAdPanelBackScale)) {
        back->setPosition(ps.width * kAdPanelBackAt, ps.height * kAdPanelRowAt);
        panel->addChild(back, 2);
    }
    auto tile = [&](int game, float x) {
        if (eng::Sprite* icon = createPromotionTile(promotedGame(game))) {
            icon->setScale(kAdTileScale);
            icon->setPosition(ps.width * x, ps.height * kAdPanelRowAt);
            panel->addChild(icon);
        }
    };
    if (count == 1) {
        // Exactly one game is left to promote, so if it is not the first it must be the second.
        tile(missing[0] ? 0 : 1, kAdSingleTileAt);
    } else {
        if (!ads->isAppInstalled(promotedGame(0).packageName)) tile(0, 0.5f);
        if (!ads->isAppInstalled(promotedGame(1).packageName)) tile(1, kAdSecondTileAt);
    }
}

void LevelPage::addRatePrompt() {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    // Both keys default to 0, so a fresh store shows no prompt. Once userRated is set the prompt
    // stays away, whatever the count says.
    if (store->getIntegerForKey("rateUs", 0) < kStartsBeforeRatePrompt ||
        store->getIntegerForKey("userRated", 0) != 0)
        return;
    // Nowhere to rate the game: no prompt.
    if (webpages::address(webpages::Page::AppStore).empty()) return;
    const AppVisibleGameFrame& frame = fittedFrame();
    CustomLayerColor* shade = CustomLayerColor::create(kRateShadeColour);
    shade->setName("rateShade");
    addChild(shade, 3);

    eng::Sprite* prompt = spriteOrEmpty("Panel/rateBg.png");
    prompt->setName("rateBg");
    prompt->setPosition(frame.topCenter.x, frame.topCenter.y + kRatePromptAboveTop);
    // The prompt slides in over the pages, so it needs a root above them (z 3), fitted to the
    // frame as the popups are.
    eng::Node* promptRoot = addFittedRoot(this, 3);
    // The prompt's two buttons have the keyboard's focus while it is up.
    promptRoot->setFocusScope(true);
    promptRoot->addChild(prompt);
    // Waits one second, then drops the prompt in over another second, overshooting slightly before
    // it settles.
    prompt->runAction(eng::Sequence::create(
        eng::DelayTime::create(1.0f),
        eng::EaseBackOut::create(
            eng::MoveBy::create(1.0f, eng::Vec2(0, -frame.visibleHeight / 2 - kRatePromptDrop)))));

    // Holds copies of the two pointers because the button handlers run long after this method has
    // returned. The shade and the prompt's root are separate children of the page, so both have to
    // be removed.
    auto close = [promptRoot, shade] {
        promptRoot->removeFromParentAndCleanup(true);
        shade->removeFromParentAndCleanup(true);
    };
    if (eng::Button* rate =
            eng::Button::create("Panel/rateBtn.png", "Panel/rateBtn.png", "Panel/rateBtn.png")) {
        rate->setName("rateBtn");
        rate->setPressedActionEnabled(true);
        rate->setPosition(kRateButtonX, kRateButtonsY);
        rate->addClickEventListener([close](eng::Ref*) {
            MainPage::soundManager.playSound(Sound::Button);
            eng::UserDefault::getInstance()->setIntegerForKey("userRated", 1);
            webpages::open(webpages::Page::AppStore);
            // Comes last because it removes the nodes that hold this very button.
            close();
        });
        prompt->addChild(rate);
    }
    if (eng::Button* later =
            eng::Button::create("Panel/laterBtn.png", "Panel/laterBtn.png", "Panel/laterBtn.png")) {
        later->setName("laterBtn");
        // Keyboard focus starts on the button that puts the rating off, so a confirm key pressed
        // by habit does not open the store page.
        later->setFocusFirst(true);
        later->setPressedActionEnabled(true);
        later->setPosition(kLaterButtonX, kRateButtonsY);
        later->addClickEventListener([close](eng::Ref*) {
            MainPage::soundManager.playSound(Sound::Button);
            // Starts the count again, so the prompt returns only once it has reached five anew.
            eng::UserDefault::getInstance()->setIntegerForKey("rateUs", 0);
            close();
        });
        prompt->addChild(later);
    }
}

// The shared way out for the home button and the back key; it replaces this scene with a new title
// scene through a one-second fade.
void LevelPage::goToTitle() {
    eng::Director::getInstance()->replaceScene(
        eng::TransitionFade::create(1.0f, MainPage::createScene()));
}

void LevelPage::onEnter() {
    CustomLayerColor::onEnter();
    AdsHandler::getInstance()->showBanner();
}

void LevelPage::onEnterTransitionDidFinish() {
    CustomLayerColor::onEnterTransitionDidFinish();
    // Waits for the transition into this scene to end, so the full-screen ad does not come up in
    // the middle of it. The banner is already requested in onEnter.
    AdsHandler::getInstance()->showInterstial();
}

void LevelPage::onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event* event) {
    if (!eng::EventKeyboard::isBackKey(key)) return;
    // Stops the event here so that no later listener acts on the same key press. Other keys return
    // above and travel on untouched.
    event->stopPropagation();
    goToTitle();
}
