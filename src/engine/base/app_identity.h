#pragma once
// Who the running program is, set once by the application as it starts: the name of its folders
// (saved data, cache, installed assets) and how it introduces itself to a server. The engine
// knows no program of its own; until a program says who it is, there is no default folder for
// its data or cache and no installed asset tree to look for.
#include <string>

namespace eng {

struct AppIdentity {
    std::string folderName;  // "<data home>/<folderName>", "share/<folderName>/assets", ...
    std::string userAgent;   // sent with network requests, such as "name/1.2.3"
};

void setAppIdentity(AppIdentity identity);
const AppIdentity& appIdentity();

}  // namespace eng
