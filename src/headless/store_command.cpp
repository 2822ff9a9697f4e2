#include "headless/store_command.h"

#include <charconv>
#include <cstdio>

#include "engine/base/utf8.h"
#include "engine/platform/user_default.h"

namespace {

constexpr int kCommandLockPatienceMs = 60000;

// The store keeps text only; a value's type is what the text reads as: an integer, a boolean
// ("true"/"false", as the store writes them), else a string.
std::string typeOf(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, value);
    // The parse must use up the whole text without overflowing: "-12" is an integer, while "12a"
    // stops early and "2147483648" is out of range, so both count as strings.
    if (!text.empty() && result.ec == std::errc() && result.ptr == end) return "int";
    if (text == "true" || text == "false") return "bool";
    return "string";
}

// A key or a value as a JSON string: anything that is not UTF-8 (the store keeps whatever bytes
// it was given) is written as U+FFFD, so that the listing is always valid JSON.
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : eng::validUtf8(text)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

int usage(const std::string& why) {
    std::fprintf(
        stderr,
        "marrowquintel store: %s\n"
        "usage: marrowquintel store list|get KEY|set KEY VALUE|unset KEY [--data-dir DIR]\n"
        "       (set: --int, --bool or --string for a key the store does not have)\n",
        why.c_str());
    return 2;
}

// The whole store as one JSON object, keys in order, each value in its type.
int listStore(eng::UserDefault* store) {
    std::string out = "{";
    bool first = true;
    for (const std::string& key : store->keys()) {
        std::string value = store->getStringForKey(key);
        std::string type = typeOf(value);
        // Only strings are quoted and escaped; integers and booleans go out bare.
        out += std::string(first ? "" : ",") + "\n  " + jsonString(key) + ": " +
               (type == "string" ? jsonString(value) : value);
        first = false;
    }
    out += first ? "}\n" : "\n}\n";
    std::fputs(out.c_str(), stdout);
    return 0;
}

int getKey(eng::UserDefault* store, const std::string& key) {
    // Asked first, so that a missing key (status 1, nothing on stdout) differs from an empty value
    // (a blank line, status 0).
    if (!store->hasKey(key)) {
        std::fprintf(stderr, "marrowquintel store: no key \"%s\"\n", key.c_str());
        return 1;
    }
    std::printf("%s\n", store->getStringForKey(key).c_str());
    return 0;
}

int unsetKey(eng::UserDefault* store, const std::string& key) {
    if (!store->hasKey(key)) {
        std::fprintf(stderr, "marrowquintel store: no key \"%s\"; nothing changed\n", key.c_str());
        return 1;
    }
    store->deleteValueForKey(key);
    // The deletion counts as done only once the flush reports success.
    return store->flush() ? 0 : 1;
}

// A key keeps the type it holds; a new one takes the type flag's.
int setKey(eng::UserDefault* store, const std::string& key, const std::string& value,
           const std::string& typeFlag) {
    std::string type = typeFlag;
    if (store->hasKey(key)) {
        std::string held = typeOf(store->getStringForKey(key));
        if (!type.empty() && type != held)
            return usage("\"" + key + "\" holds " +
                         (held == "int"    ? "an integer"
                          : held == "bool" ? "a boolean"
                                           : "a string") +
                         "; it keeps that type");
        type = held;
    } else if (type.empty()) {
        return usage("\"" + key + "\" is new: say --int, --bool or --string");
    }
    if (type == "int") {
        int n = 0;
        const char* end = value.data() + value.size();
        auto result = std::from_chars(value.data(), end, n);
        if (value.empty() || result.ec != std::errc() || result.ptr != end)
            return usage("\"" + key + "\" holds an integer; \"" + value +
                         "\" is not one (from -2147483648 to 2147483647)");
        if (!store->setIntegerForKey(key, n)) return 1;
    } else if (type == "bool") {
        if (value != "true" && value != "false")
            return usage("\"" + key + "\" holds a boolean: true or false, not \"" + value + "\"");
        if (!store->setBoolForKey(key, value == "true")) return 1;
    } else if (!store->setStringForKey(key, value)) {
        return 1;  // refused as too large; the store said why
    }
    // A write that failed was said once by the store; the change is not on disk.
    return store->flush() ? 0 : 1;
}

}  // namespace

int runStoreCommand(const std::vector<std::string>& args, const std::string& typeFlag) {
    if (args.empty()) return usage("say list, get, set or unset");
    const std::string& verb = args[0];
    std::size_t want = verb == "list"                     ? 1
                       : verb == "get" || verb == "unset" ? 2
                       : verb == "set"                    ? 3
                                                          : 0;
    if (want == 0) return usage("unknown store command: " + verb);
    if (args.size() != want)
        return usage(verb + " takes " + std::to_string(want - 1) + " argument" +
                     (want == 2 ? "" : "s"));
    if (!typeFlag.empty() && verb != "set") return usage("--" + typeFlag + " goes with set only");

    // A command run by hand or by a script waits out a copy of the game that is saving, however
    // slow the disk, rather than fail where the game would retry later.
    eng::UserDefault::setLockPatience(kCommandLockPatienceMs);
    eng::UserDefault* store = eng::UserDefault::getInstance();
    if (verb == "list") return listStore(store);
    const std::string& key = args[1];
    if (verb == "get") return getKey(store, key);
    if (!store->isWritable()) {
        std::fprintf(stderr, "marrowquintel store: %s cannot be written; nothing changed\n",
                     store->getFilePath().c_str());
        return 1;
    }
    if (verb == "unset") return unsetKey(store, key);
    return setKey(store, key, args[2], typeFlag);
}
