#include "bridges/web_pages.h"

#include <filesystem>
#include <utility>

#include "engine/assets/file_utils.h"
#include "engine/base/log.h"
#include "engine/platform/url_opener.h"

namespace webpages {

namespace {

const char* nameOf(Page page) {
    switch (page) {
        case Page::AppStore:
            return "store page";
        case Page::FirstPromotedGame:
            return "first promoted game's store page";
        case Page::SecondPromotedGame:
            return "second promoted game's store page";
        case Page::Developer:
            return "developer page";
        case Page::Privacy:
            return "privacy page";
    }
    return "page";
}

constexpr int kPages = int(Page::Privacy) + 1;

std::optional<std::string>& standIn(Page page) {
    static std::optional<std::string> pages[kPages];
    return pages[int(page)];
}

std::string orHomepage(const char* url) {
    return *url ? url : MQ_HOMEPAGE;
}

}  // namespace

std::string installedPrivacyPage(const std::string& executablePath) {
    if (executablePath.empty()) return "";
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(executablePath).parent_path();
    const fs::path page = "share/doc/marrowquintel/privacy.html";
    // For a game at /opt/mq/bin/game the first try is /opt/mq/bin/share/doc/..., the second
    // /opt/mq/bin/../share/doc/..., which weakly_canonical shortens to /opt/mq/share/doc/....
    for (const fs::path& candidate : {dir / page, dir / ".." / page}) {
        // With an error code the file checks report failure instead of throwing, so an unreadable
        // candidate is merely skipped.
        std::error_code ec;
        if (!fs::is_regular_file(candidate, ec)) continue;
        const fs::path found = fs::weakly_canonical(candidate, ec);
        if (ec) continue;
        return eng::UrlOpener::fileUrl(found.string());
    }
    return "";
}

void standInAddress(Page page, std::optional<std::string> url) {
    standIn(page) = std::move(url);
}

std::string address(Page page) {
    if (const std::optional<std::string>& url = standIn(page)) return *url;
    switch (page) {
        case Page::AppStore:
            return orHomepage(MQ_STORE_PAGE_APP);
        case Page::FirstPromotedGame:
            return MQ_STORE_PAGE_GLIMMERWICK;
        case Page::SecondPromotedGame:
            return MQ_STORE_PAGE_TANDREL;
        case Page::Developer:
            return orHomepage(MQ_DEVELOPER_PAGE);
        case Page::Privacy:
#ifdef __EMSCRIPTEN__
            // A page has no files of the game's to open.
            return MQ_PRIVACY_PAGE;
#else
            return *MQ_PRIVACY_PAGE ? MQ_PRIVACY_PAGE
                                    : installedPrivacyPage(eng::FileUtils::executablePath());
#endif
    }
    return "";
}

bool open(Page page) {
    const std::string url = address(page);
    if (url.empty()) {
        eng::log::info(std::string("the ") + nameOf(page) + " has no address in this build");
        return false;
    }
    if (!eng::UrlOpener::isAcceptable(url)) {
        eng::log::warning(std::string("the ") + nameOf(page) + " address \"" + url +
                          "\" is not an address the game opens; not opened");
        return false;
    }
    eng::log::info(std::string("opening the ") + nameOf(page) + ": " + url);
    return eng::UrlOpener::openURL(url);
}

}  // namespace webpages
