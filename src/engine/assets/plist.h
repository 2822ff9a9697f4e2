#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/clamped_cast.h"
#include "engine/base/geometry.h"

namespace eng {

// One value of an XML property list: a dictionary, array, string, real, integer or boolean.
// Lookups that miss give an empty value, and the as...() readers give their default for a value
// of another type, so a reader can walk a list without checking every step.
class PlistValue {
  public:
    enum class Type { None, Dict, Array, String, Real, Integer, Bool };
    using Dict = std::map<std::string, PlistValue>;
    using Array = std::vector<PlistValue>;

    PlistValue() = default;
    static PlistValue makeDict(Dict d);
    static PlistValue makeArray(Array a);
    static PlistValue makeString(std::string s);
    static PlistValue makeReal(double v);
    static PlistValue makeInteger(long long v);
    static PlistValue makeBool(bool v);

    Type type() const { return type_; }
    bool isNone() const { return type_ == Type::None; }
    bool isDict() const { return type_ == Type::Dict; }

    // Member of a dictionary (empty value when absent or not a dictionary).
    const PlistValue& operator[](const std::string& key) const;
    // Element of an array (empty value when out of range).
    const PlistValue& at(std::size_t index) const;
    // Members of a dictionary or elements of an array.
    std::size_t size() const;
    const Dict& dict() const { return dict_; }
    const Array& array() const { return array_; }

    // Numbers convert between each other; a string holding a number reads as that number.
    std::string asString(const std::string& def = "") const;
    double asDouble(double def = 0) const;
    float asFloat(float def = 0) const { return clampedCast<float>(asDouble(def), def); }
    int asInt(int def = 0) const;
    bool asBool(bool def = false) const;

  private:
    Type type_ = Type::None;
    Dict dict_;
    Array array_;
    std::string string_;
    double real_ = 0;
    long long integer_ = 0;
    bool bool_ = false;
};

// Parses an XML property list; nullopt with `error` set when the text is not one.
std::optional<PlistValue> parsePlist(const std::string& xml, std::string* error = nullptr);
// Reads and parses a file found through FileUtils; nullopt (logged) on failure.
std::optional<PlistValue> loadPlist(const std::string& filename);

// The brace forms of sprite sheets: "{x,y}" and "{{x,y},{w,h}}"; nullopt when malformed.
std::optional<Vec2> parsePlistVec2(const std::string& text);
std::optional<Size> parsePlistSize(const std::string& text);
std::optional<Rect> parsePlistRect(const std::string& text);

}  // namespace eng
