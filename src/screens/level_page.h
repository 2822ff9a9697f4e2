#pragma once

#include <string>
#include <vector>

#include "engine/ui/page_view.h"
#include "screens/custom_layer_color.h"

namespace eng {
class Ref;
class Scene;
}  // namespace eng

// The level-selection screen and the player's saved progress: the highest unlocked level and the
// best stars and best score of every level, kept here for the whole run and mirrored in the store
// under "unlockedLevels", "StarValues" and "BestScores". The tables are stored as the decimal
// values of all entries in level order joined by single commas ("3,2,1,0,..."); the result popup
// writes them, the level page reads them back each time it is built.
//
// The screen shows the levels 20 to a page in a paged view, a row of five page numbers,
// previous/next page buttons, the way back to the title (alone or in a panel promoting the
// maker's other games) and, when due, the prompt to rate the game.
class LevelPage : public CustomLayerColor {
  public:
    // A new scene holding a new level page (which loads the progress from the store).
    static eng::Scene* createScene();

    LevelPage();
    bool init() override;

    // The page labels and paging buttons for the page with the 0-based index `pageIndex`.
    void setLables(int pageIndex);
    void OnPageTurnEvent(eng::Ref* sender, eng::PageView::EventType type);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void update(float dt) override;
    void onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event* event) override;

    // The page that holds the highest unlocked level `unlocked` (20 levels a page).
    static int pageOfLevel(int unlocked);
    static constexpr int kLevelsPerPage = 20;

    eng::PageView* pageView = nullptr;
    // What the screen stands on: the layer's fitted content (see screen_fit.h).
    eng::Node* content_ = nullptr;

    static const int total_levels;
    // Entry i is the best star count (0..3) of level i+1; always total_levels entries.
    static std::vector<int> levelStars;
    // Entry i is the best score of level i+1; always total_levels entries.
    static std::vector<int> levelBestScores;
    // Levels 1..unlockedLevelNo are playable; 0 until the progress is first loaded.
    static int unlockedLevelNo;

    // Replaces the progress in memory by the stored one (missing keys: level 1 unlocked, tables
    // left as they are, which is all zero on a first start).
    static void loadProgress();

    // The readers of a stored table: the k-th comma-separated piece sets entry k. An empty or
    // blank piece leaves its entry as it is, a piece that does not start with a number stores 0,
    // a number beyond the int range stores the nearest limit, and entries past the last piece
    // keep their values. Pieces past the end of the table are ignored (and logged).
    static void stringtoarrayforstars(const std::string& text);
    static void stringtoarrayforscores(const std::string& text);
    static void readTable(const std::string& text, std::vector<int>& table, const char* key);

  private:
    void addPageLabels();
    void addPagingButtons();
    void addPages();
    void addLevelButton(eng::Node* page, int pageIndex, int row, int column);
    void openLevel(int levelNumber);
    void addWayBack();
    void addRatePrompt();
    void goToTitle();
    void showPagesInView();
};
