#include "bridges/web_pages.h"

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

}  // namespace

std::string address(Page page) {
    switch (page) {
        case Page::AppStore:
            return MQ_STORE_PAGE_APP;
        case Page::FirstPromotedGame:
            return MQ_STORE_PAGE_GLIMMERWICK;
        case Page::SecondPromotedGame:
            return MQ_STORE_PAGE_TANDREL;
        case Page::Developer:
            return MQ_DEVELOPER_PAGE;
        case Page::Privacy:
            return MQ_PRIVACY_PAGE;
    }
    return "";
}

bool hasAddress(Page page) {
    return eng::UrlOpener::isAcceptable(address(page));
}

bool open(Page page) {
    const std::string url = address(page);
    if (url.empty()) {
        eng::log::info(std::string("the ") + nameOf(page) + " has no address in this build");
        return false;
    }
    if (!eng::UrlOpener::isAcceptable(url)) {
        eng::log::warning(std::string("the ") + nameOf(page) + " address \"" + url +
                          "\" is not an http(s) address; not opened");
        return false;
    }
    eng::log::info(std::string("opening the ") + nameOf(page) + ": " + url);
    return eng::UrlOpener::openURL(url);
}

}  // namespace webpages
