/*
 * Checks an address, logs the request and hands it on to be shown: in a new tab under Emscripten,
 * through an xdg-open child process elsewhere. openURL is the path through it all, and nothing is
 * launched before isAcceptable has passed the address. A started child is remembered and collected
 * by a later openURL, so opening a page does not wait for the child to end. The launcher, the
 * switch and the list of children are shared by the whole process without a lock, so calls must
 * not overlap between threads.
 */
#include "engine/platform/url_opener.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "engine/base/log.h"

#ifdef __EMSCRIPTEN__
// In the browser: a new tab, which knows nothing of the game's page.
EM_JS(void, openInNewTab, (const char* url),
      { window.open(UTF8ToString(url), '_blank', 'noopener'); });
#else
extern char** environ;
#endif

namespace eng {

namespace {

bool launchingEnabled = true;
UrlOpener::Launcher launcher;

bool startsWithNoCase(const std::string& text, const char* prefix) {
    std::size_t n = std::strlen(prefix);
    if (text.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// The address as it may appear in the log: control characters shown as '?'.
std::string printable(const std::string& url) {
    // Cut to 200 bytes, so a refused address of any length makes a short log line.
    std::string out = url.substr(0, 200);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

#ifdef __EMSCRIPTEN__
bool isPageFile(const std::string& url) {
    if (url.empty() || url.front() == '/' || url.find("..") != std::string::npos) return false;
    // A colon is not in the set, which rules out a scheme, and the leading slash refused above
    // also rules out "//host/page".
    for (unsigned char c : url)
        if (!std::isalnum(c) && c != '.' && c != '_' && c != '-' && c != '/') return false;
    return true;
}
#endif

#ifndef __EMSCRIPTEN__
// Process ids started here and not yet collected. An id must leave the list once it is waited for,
// because the system may give the number to another process.
std::vector<pid_t> children;

// Collects browsers' launchers that have finished, so none lingers as a zombie.
void reapChildren() {
    for (auto it = children.begin(); it != children.end();) {
        int status = 0;
        pid_t r = ::waitpid(*it, &status, WNOHANG);
        // Zero means still running. The id itself (finished) and -1 (nothing to wait for) both
        // drop the entry.
        if (r == 0)
            ++it;
        else
            it = children.erase(it);
    }
}

bool spawnXdgOpen(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    // The pointers borrow the strings of argv, which must stay unchanged until the spawn call
    // returns; the list ends with a null pointer, as exec requires.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // An empty signal mask for the child, which would otherwise inherit the signals blocked in the
    // calling thread.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    int err = ::posix_spawnp(&pid, args[0], nullptr, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    // The error is the return value, not errno. Success means only that the process started, not
    // that a page appeared.
    if (err != 0) {
        log::error(std::string("open-URL: cannot run xdg-open: ") + std::strerror(err));
        return false;
    }
    children.push_back(pid);
    return true;
}
#endif

}  // namespace

bool UrlOpener::isAcceptable(const std::string& url) {
    if (url.size() > 2048) return false;
#ifdef __EMSCRIPTEN__
    // In a page, a file beside the page (such as its privacy page) is opened from the page's
    // own site: letters, digits and . _ - / only, never a scheme, a host or a parent folder.
    if (isPageFile(url)) return true;
#endif
    std::size_t hostStart;
    if (startsWithNoCase(url, "file:///")) {
        // Only a page (the game's own documents), never another local file.
        const std::string page = ".html";
        if (url.size() <= 8 + page.size() || url.find("/..", 7) != std::string::npos ||
            url.compare(url.size() - page.size(), page.size(), page) != 0)
            return false;
        for (unsigned char c : url)
            if (c <= 0x20 || c == 0x7f || c == '?' || c == '#') return false;
        return true;
    }
    if (startsWithNoCase(url, "https://"))
        hostStart = 8;
    else if (startsWithNoCase(url, "http://"))
        hostStart = 7;
    else
        return false;
    if (hostStart >= url.size() || url[hostStart] == '/' || url[hostStart] == '?' ||
        url[hostStart] == '#')
        return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

std::string UrlOpener::fileUrl(const std::string& path) {
    if (path.empty() || path.front() != '/') return "";
    static const char* hex = "0123456789ABCDEF";
    std::string url = "file://";
    // Works on bytes, not characters: a space becomes %20 and a two-byte UTF-8 letter becomes two
    // escapes. Unsigned keeps both hex indexes within 0 to 15.
    for (unsigned char c : path) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            url += char(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

bool UrlOpener::openURL(const std::string& url) {
#ifndef __EMSCRIPTEN__
    reapChildren();
#endif
    if (!isAcceptable(url)) {
        log::warning("open-URL: refused \"" + printable(url) +
                     "\" (only plain http and https addresses and local files)");
        return false;
    }
    log::info("open-URL: " + url);
    std::vector<std::string> argv{"xdg-open", url};
    // Asked before the switch and the desktop check, so a set launcher gets the request even with
    // launching off or no display.
    if (launcher) return launcher(argv);
    if (!launchingEnabled) return false;
#ifdef __EMSCRIPTEN__
    openInNewTab(url.c_str());
    return true;
#else
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no session.
    if (!(x11 && *x11) && !(wayland && *wayland)) {
        log::info("open-URL: no desktop session; not opened");
        return false;
    }
    return spawnXdgOpen(argv);
#endif
}

void UrlOpener::setLaunchingEnabled(bool enabled) {
    launchingEnabled = enabled;
}

void UrlOpener::setLauncher(Launcher l) {
    launcher = std::move(l);
}

}  // namespace eng
