#pragma once

#include <optional>
#include <string>

// The web pages the screens open, set when the game is built (deployment settings).
namespace webpages {

enum class Page { AppStore, FirstPromotedGame, SecondPromotedGame, Developer, Privacy };

// The address configured for `page`, empty when this build has none: the screens show no
// button for a page without an address. This game's store page and the developer's page fall
// back on the homepage. The privacy policy with no address set is the game's own page, found
// beside the executable (share/doc/marrowquintel/privacy.html, in the build tree or one level
// up where the game is installed) and opened as a file:// address.
std::string address(Page page);

// The file:// address of the privacy page installed with the game, found from the executable
// at `executablePath`; empty when there is none.
std::string installedPrivacyPage(const std::string& executablePath);

// Tests: `url` stands in for the build's address of `page` (nullopt: the build's again).
void standInAddress(Page page, std::optional<std::string> url);

// Opens `page` through the platform's URL opener. An empty or unacceptable address is logged
// and nothing happens; returns whether a browser was asked to open it.
bool open(Page page);

}  // namespace webpages
