/*
 * Turns XML property-list text into a tree of PlistValue objects and reads typed values back out
 * of it. loadPlist fetches the text through FileUtils and hands it to parsePlist, where pugixml
 * builds a document and parseNode walks it recursively from its first element. A failure at any
 * depth stops the walk and travels up as false with one message. Reading the tree is lenient
 * instead: a missed lookup gives a shared empty value and an unsuitable type gives the caller's
 * default. The brace parsers at the end work on plain strings and share bracedNumbers.
 */
#include "engine/assets/plist.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/assets/file_utils.h"
#include "engine/base/clamped_cast.h"
#include "engine/base/log.h"

namespace eng {

namespace {

// One static object lets operator[] and at() return a reference on a miss. Since its type is None,
// a further lookup on it lands here again, so root["a"]["b"] is valid even when "a" is absent.
const PlistValue& emptyValue() {
    static const PlistValue empty;
    return empty;
}

std::string trimmed(const std::string& s) {
    auto begin = s.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return "";
    auto end = s.find_last_not_of(" \t\r\n");
    return s.substr(begin, end - begin + 1);
}

// Strict: strtod has to consume the whole trimmed text, so " 12 " reads as 12 while "12px" and
// blank text fail. `out` is written on success alone, so a caller's default survives a failure.
bool parseDouble(const std::string& text, double& out) {
    std::string t = trimmed(text);
    if (t.empty()) return false;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    if (end != t.c_str() + t.size() || errno == ERANGE) return false;
    out = v;
    return true;
}

// Base 10 whatever the prefix, so "010" is ten. "1.5" and "1e40" stop at the '.' or 'e' and fail
// here, which makes parseNode try them as doubles.
bool parseInteger(const std::string& text, long long& out) {
    std::string t = trimmed(text);
    if (t.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(t.c_str(), &end, 10);
    if (end != t.c_str() + t.size() || errno == ERANGE) return false;
    out = v;
    return true;
}

// Depth guard: a hostile list cannot run the parser out of stack.
constexpr int kMaxDepth = 64;

// Recurses once per nested value and assigns `out` only when the whole subtree has parsed. The
// innermost failure sets `error` and the outer calls pass it up unchanged. The root is depth 0, so
// a value at depth 64 is still read and one at 65 is refused.
bool parseNode(const pugi::xml_node& node, PlistValue& out, std::string& error, int depth) {
    if (depth > kMaxDepth) {
        error = "nesting too deep";
        return false;
    }
    std::string name = node.name();
    if (name == "dict") {
        PlistValue::Dict dict;
        // Children are consumed in pairs, a <key> and the element after it; comments and other
        // non-element nodes between them are skipped.
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            if (std::strcmp(child.name(), "key") != 0) {
                error = std::string("expected <key> in <dict>, found <") + child.name() + ">";
                return false;
            }
            std::string key = child.text().get();
            pugi::xml_node valueNode = child.next_sibling();
            while (valueNode && valueNode.type() != pugi::node_element) {
                valueNode = valueNode.next_sibling();
            }
            if (!valueNode) {
                error = "key '" + key + "' has no value";
                return false;
            }
            PlistValue value;
            if (!parseNode(valueNode, value, error, depth + 1)) return false;
            // A repeated key keeps its last value. The key text is stored untrimmed, so lookups
            // must match its spaces too.
            dict[key] = std::move(value);
            // Moves on to the value just read, so that the loop's own step reaches the next <key>;
            // without it the value would be taken for a key and refused.
            child = valueNode;
        }
        out = PlistValue::makeDict(std::move(dict));
    } else if (name == "array") {
        PlistValue::Array array;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            PlistValue value;
            if (!parseNode(child, value, error, depth + 1)) return false;
            array.push_back(std::move(value));
        }
        out = PlistValue::makeArray(std::move(array));
    } else if (name == "string") {
        // Kept with its surrounding white space, unlike numbers and <data>.
        out = PlistValue::makeString(node.text().get());
    } else if (name == "real") {
        double v = 0;
        if (!parseDouble(node.text().get(), v)) {
            error = std::string("bad <real> '") + node.text().get() + "'";
            return false;
        }
        out = PlistValue::makeReal(v);
    } else if (name == "integer") {
        long long v = 0;
        if (!parseInteger(node.text().get(), v)) {
            double d = 0;
            if (!parseDouble(node.text().get(), d)) {
                error = std::string("bad <integer> '") + node.text().get() + "'";
                return false;
            }
            // "1e40" as an integer: the nearest one there is.
            v = clampedCast<long long>(d);
        }
        out = PlistValue::makeInteger(v);
    } else if (name == "true") {
        out = PlistValue::makeBool(true);
    } else if (name == "false") {
        out = PlistValue::makeBool(false);
    } else if (name == "data" || name == "date") {
        // Both stay text: <data> is not decoded and <date> is not interpreted.
        out = PlistValue::makeString(trimmed(node.text().get()));
    } else {
        error = "unknown element <" + name + ">";
        return false;
    }
    return true;
}

// Splits "{a,b}" into its numbers; nullopt when malformed.
std::optional<std::vector<float>> bracedNumbers(const std::string& text, std::size_t count) {
    // Braces are checked for balance but their nesting is not recorded, so "{{1,2},{3,4}}" and
    // "{1,2,3,4}" both give 1, 2, 3, 4.
    std::vector<float> numbers;
    std::string current;
    int depth = 0;
    bool sawOpen = false;
    for (char c : text) {
        if (c == '{') {
            ++depth;
            sawOpen = true;
        } else if (c == '}' || c == ',') {
            if (c == '}') --depth;
            if (depth < 0) return std::nullopt;
            std::string t = trimmed(current);
            // An empty piece is normal in nested forms: in "{{1,2},{3,4}}" the brace after 2 has
            // already stored it, so the comma that follows finds nothing collected.
            if (!t.empty()) {
                double v = 0;
                if (!parseDouble(t, v)) return std::nullopt;
                numbers.push_back(clampedCast<float>(v));
            }
            current.clear();
        } else if (c == ' ' || c == '\t') {
            current += c;
        } else {
            // Outside the braces only spaces, tabs and commas may stand, so "x{1,2}" is malformed.
            if (depth == 0) return std::nullopt;
            current += c;
        }
    }
    // The exact count matters because the callers index the result without checking: "{1,2,3}" is
    // no Vec2.
    if (!sawOpen || depth != 0 || numbers.size() != count) return std::nullopt;
    return numbers;
}

}  // namespace

// Like the other factories, sets the type tag together with the one field that belongs to it. The
// remaining fields keep their defaults, so dict() on a value that is no dictionary is an empty
// map.
PlistValue PlistValue::makeDict(Dict d) {
    PlistValue v;
    v.type_ = Type::Dict;
    v.dict_ = std::move(d);
    return v;
}
PlistValue PlistValue::makeArray(Array a) {
    PlistValue v;
    v.type_ = Type::Array;
    v.array_ = std::move(a);
    return v;
}
PlistValue PlistValue::makeString(std::string s) {
    PlistValue v;
    v.type_ = Type::String;
    v.string_ = std::move(s);
    return v;
}
PlistValue PlistValue::makeReal(double r) {
    PlistValue v;
    v.type_ = Type::Real;
    v.real_ = r;
    return v;
}
PlistValue PlistValue::makeInteger(long long i) {
    PlistValue v;
    v.type_ = Type::Integer;
    v.integer_ = i;
    return v;
}
PlistValue PlistValue::makeBool(bool b) {
    PlistValue v;
    v.type_ = Type::Bool;
    v.bool_ = b;
    return v;
}

// Uses find because the map's own operator[] would insert missing keys and cannot be called on a
// const map. The reference points into this value, so it must not outlive it.
const PlistValue& PlistValue::operator[](const std::string& key) const {
    if (type_ != Type::Dict) return emptyValue();
    auto it = dict_.find(key);
    return it == dict_.end() ? emptyValue() : it->second;
}

const PlistValue& PlistValue::at(std::size_t index) const {
    if (type_ != Type::Array || index >= array_.size()) return emptyValue();
    return array_[index];
}

// Zero for a string as well as for numbers: text length is not counted, and a loop over the
// elements simply does not run.
std::size_t PlistValue::size() const {
    if (type_ == Type::Dict) return dict_.size();
    if (type_ == Type::Array) return array_.size();
    return 0;
}

// A real goes through std::to_string and so has six decimals: 0.5 becomes "0.500000".
// Dictionaries, arrays and empty values give `def`.
std::string PlistValue::asString(const std::string& def) const {
    switch (type_) {
        case Type::String:
            return string_;
        case Type::Integer:
            return std::to_string(integer_);
        case Type::Real:
            return std::to_string(real_);
        case Type::Bool:
            return bool_ ? "true" : "false";
        default:
            return def;
    }
}

// A string must be a number as a whole, by parseDouble's rules: "2.5" gives 2.5, "2.5s" gives
// `def`.
double PlistValue::asDouble(double def) const {
    switch (type_) {
        case Type::Real:
            return real_;
        case Type::Integer:
            return double(integer_);
        case Type::Bool:
            return bool_ ? 1 : 0;
        case Type::String: {
            double v = 0;
            return parseDouble(string_, v) ? v : def;
        }
        default:
            return def;
    }
}

// Goes through asDouble, so strings and booleans convert too, and fractions are cut towards zero:
// 2.9 gives 2, -2.9 gives -2.
int PlistValue::asInt(int def) const {
    double v = asDouble(double(def));
    // The range is checked before the cast because converting an out-of-range double to int is
    // undefined; 3e9 therefore gives `def` and is not clamped.
    if (!(v >= -2147483648.0 && v <= 2147483647.0)) return def;  // also rejects NaN
    return int(v);
}

// Strings must match exactly, case included and without trimming: "YES" is true, but "yes" gives
// `def`.
bool PlistValue::asBool(bool def) const {
    switch (type_) {
        case Type::Bool:
            return bool_;
        case Type::Integer:
            return integer_ != 0;
        case Type::Real:
            return real_ != 0;
        case Type::String:
            if (string_ == "true" || string_ == "YES" || string_ == "1") return true;
            if (string_ == "false" || string_ == "NO" || string_ == "0") return false;
            return def;
        default:
            return def;
    }
}

std::optional<PlistValue> parsePlist(const std::string& xml, std::string* error) {
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_buffer(xml.data(), xml.size());
    if (!result) {
        if (error) *error = std::string("not XML: ") + result.description();
        return std::nullopt;
    }
    pugi::xml_node top = doc.child("plist");
    // The <plist> wrapper is optional: without it the document's own top element, a bare <dict>
    // for instance, is the value.
    if (!top) top = doc;
    pugi::xml_node first;
    // Takes the first element and passes over comments and the like; elements after it are
    // ignored.
    for (pugi::xml_node child = top.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) {
            first = child;
            break;
        }
    }
    if (!first) {
        if (error) *error = "no value in the property list";
        return std::nullopt;
    }
    PlistValue value;
    // A local message, because `error` may be null while parseNode needs a string to write to.
    std::string message;
    if (!parseNode(first, value, message, 0)) {
        if (error) *error = message;
        return std::nullopt;
    }
    return value;
}

std::optional<PlistValue> loadPlist(const std::string& filename) {
    std::string text;
    // No log line here, since readFile writes its own.
    if (!FileUtils::getInstance()->readFile(filename, text)) return std::nullopt;
    std::string error;
    auto value = parsePlist(text, &error);
    if (!value) log::warning("plist: cannot read '" + filename + "': " + error);
    return value;
}

std::optional<Vec2> parsePlistVec2(const std::string& text) {
    auto n = bracedNumbers(text, 2);
    if (!n) return std::nullopt;
    return Vec2((*n)[0], (*n)[1]);
}

std::optional<Size> parsePlistSize(const std::string& text) {
    auto n = bracedNumbers(text, 2);
    if (!n) return std::nullopt;
    return Size((*n)[0], (*n)[1]);
}

// Reads the flattened numbers as x, y, width, height: "{{2,3},{10,20}}" has origin (2,3) and size
// 10 x 20. Negative sizes pass; judging them is left to the caller.
std::optional<Rect> parsePlistRect(const std::string& text) {
    auto n = bracedNumbers(text, 4);
    if (!n) return std::nullopt;
    return Rect((*n)[0], (*n)[1], (*n)[2], (*n)[3]);
}

}  // namespace eng
