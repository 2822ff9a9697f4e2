#pragma once

// Reading JSON with our own number conversion. Debian's RapidJSON (1.1.0) overflows a signed
// integer when it turns some exponents (1.5e-2147483635 and the like) into a double, so the files
// of the game are parsed with numbers kept as text and each one is converted here: whole numbers
// that fit become integers, the rest doubles; a value too large for a double is a parse error
// ("number too big"), one too small to tell from zero is zero. Needs RapidJSON's headers.

#include <rapidjson/document.h>
#include <rapidjson/error/error.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace eng::json {

namespace detail {

enum class NumberKind { Int64, Uint64, Double, TooBig };

struct Number {
    NumberKind kind = NumberKind::Double;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    double d = 0;
};

// `text` is a number as JSON writes it (the reader checked its form).
inline Number convert(std::string_view text) {
    Number n;
    const char* first = text.data();
    const char* last = first + text.size();
    const bool whole = text.find_first_of(".eE") == std::string_view::npos;
    if (whole) {
        if (auto r = std::from_chars(first, last, n.i); r.ec == std::errc() && r.ptr == last) {
            n.kind = NumberKind::Int64;
            return n;
        }
        if (auto r = std::from_chars(first, last, n.u); r.ec == std::errc() && r.ptr == last) {
            n.kind = NumberKind::Uint64;
            return n;
        }
    }
#if __cpp_lib_to_chars >= 201611L
    auto r = std::from_chars(first, last, n.d);
    if (r.ec == std::errc() && r.ptr == last && std::isfinite(n.d)) return n;
#else
    // A standard library without a floating-point from_chars (the web build's): strtod reads the
    // same plain number.
    {
        std::string whole(text);
        char* end = nullptr;
        errno = 0;
        n.d = std::strtod(whole.c_str(), &end);
        if (errno == 0 && end == whole.c_str() + whole.size() && std::isfinite(n.d)) return n;
    }
#endif
    // Out of a double's range: too large, or so small that it is zero (strtod tells which; the
    // text is a plain number, so no locale matters).
    std::string copy(text);
    errno = 0;
    n.d = std::strtod(copy.c_str(), nullptr);
    if (!std::isfinite(n.d)) n.kind = NumberKind::TooBig;
    return n;
}

// Passes every event on to the document, numbers converted as above.
template <typename Handler>
struct CheckedNumbers {
    Handler& to;
    bool Null() { return to.Null(); }
    bool Bool(bool b) { return to.Bool(b); }
    bool Int(int v) { return to.Int(v); }
    bool Uint(unsigned v) { return to.Uint(v); }
    bool Int64(std::int64_t v) { return to.Int64(v); }
    bool Uint64(std::uint64_t v) { return to.Uint64(v); }
    bool Double(double v) { return to.Double(v); }
    bool RawNumber(const char* str, rapidjson::SizeType length, bool) {
        Number n = convert(std::string_view(str, length));
        switch (n.kind) {
            case NumberKind::Int64:
                if (n.i >= INT32_MIN && n.i <= INT32_MAX) return to.Int(static_cast<int>(n.i));
                return to.Int64(n.i);
            case NumberKind::Uint64:
                return to.Uint64(n.u);
            case NumberKind::Double:
                return to.Double(n.d);
            case NumberKind::TooBig:
                tooBig = true;
                return false;
        }
        return false;
    }
    bool String(const char* str, rapidjson::SizeType length, bool copy) {
        return to.String(str, length, copy);
    }
    bool StartObject() { return to.StartObject(); }
    bool Key(const char* str, rapidjson::SizeType length, bool copy) {
        return to.Key(str, length, copy);
    }
    bool EndObject(rapidjson::SizeType members) { return to.EndObject(members); }
    bool StartArray() { return to.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) { return to.EndArray(elements); }
    bool tooBig = false;
};

}  // namespace detail

// Replaces `doc` with the JSON in `text`, the whole of it: a NUL byte after the value is refused
// like any other second value (its old values and their memory go). Returns the result as
// RapidJSON's own Parse would; on an error `doc` is null. `ExtraFlags` adds RapidJSON parse
// flags (kParseValidateEncodingFlag, say) to the ones used here.
template <unsigned ExtraFlags = 0>
rapidjson::ParseResult parse(std::string_view text, rapidjson::Document& doc) {
    rapidjson::Document fresh;
    rapidjson::ParseResult result;
    auto generate = [&](rapidjson::Document& into) {
        detail::CheckedNumbers<rapidjson::Document> handler{into};
        rapidjson::MemoryStream stream(text.data(), text.size());
        rapidjson::Reader reader;
        result = reader.Parse<rapidjson::kParseIterativeFlag |
                              rapidjson::kParseNumbersAsStringsFlag | ExtraFlags>(stream, handler);
        if (handler.tooBig) result.Set(rapidjson::kParseErrorNumberTooBig, result.Offset());
        // The reader takes a NUL byte for the end of the text: whatever follows one is text all
        // the same, and a document with more than its one value is not JSON.
        if (!result.IsError() && stream.Tell() != text.size())
            result.Set(rapidjson::kParseErrorDocumentRootNotSingular, stream.Tell());
        return !result.IsError();
    };
    fresh.Populate(generate);
    if (result.IsError()) fresh.SetNull();
    doc.Swap(fresh);
    return result;
}

}  // namespace eng::json
