#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng {

// Opens a web page in the desktop's browser. Only http and https addresses are accepted, and
// file:// addresses of a local HTML page (the game's own documents). The page
// is opened by running "xdg-open" with the address as its one argument (never through a shell);
// with no desktop session (no DISPLAY or WAYLAND_DISPLAY) or when launching is switched off, the
// request is only logged.
class UrlOpener {
  public:
    // True when `url` is an http or https address that is safe to hand on: a host after the
    // scheme, no white space or control characters, of sane length; or a file:// address of an
    // absolute path to an HTML page ("file:///....html", as fileUrl() makes it).
    static bool isAcceptable(const std::string& url);
    // The file:// address of the absolute `path`, every byte but letters, digits and "/-._~"
    // percent-encoded; empty for a relative path.
    static std::string fileUrl(const std::string& path);

    // Returns true when the page was handed to a browser.
    static bool openURL(const std::string& url);

    // Headless runs switch launching off; a switched-off opener only logs.
    static void setLaunchingEnabled(bool enabled);
    // Test hook: replaces the launcher (given the argument vector, returns success). An empty
    // function restores posix_spawn of xdg-open.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
    static void setLauncher(Launcher launcher);
};

}  // namespace eng
