#pragma once

#include <string>

// The web pages the screens open, set when the game is built (deployment settings).
namespace webpages {

enum class Page { AppStore, FirstPromotedGame, SecondPromotedGame, Developer, Privacy };

// The address configured for `page` (may be empty).
std::string address(Page page);

// Whether `page` has an address this build can open (a button with none is not shown).
bool hasAddress(Page page);

// Opens `page` through the platform's URL opener. An empty or unacceptable address is logged
// and nothing happens; returns whether a browser was asked to open it.
bool open(Page page);

}  // namespace webpages
