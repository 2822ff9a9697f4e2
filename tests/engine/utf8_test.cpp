#include "engine/base/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Well-formed text is kept; each maximal ill-formed part becomes one U+FFFD.
TEST(ValidUtf8, ReplacesWhatIsNotUtf8) {
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\x88 \xF4\x8F\xBF\xBF",
         "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\x88 \xF4\x8F\xBF\xBF"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"\xFF\xFE", r + r},                  // never in UTF-8
        {"\x80x", r + "x"},                   // a stray continuation byte
        {"\xC3", r},                          // cut short at the end
        {"\xE2\x82x", r + "x"},               // cut short: one replacement for the part
        {"\xC0\xAF", r + r},                  // an overlong '/'
        {"\xE0\x80\xAF", r + r + r},          // an overlong form of three bytes
        {"\xED\xA0\x80", r + r + r},          // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},  // past U+10FFFF
        {"\xF0\x9F\x8E", r},                  // four bytes cut short
        {"ok\xF0\x9F\x8E\x88\xF0\x9F", "ok\xF0\x9F\x8E\x88" + r},
    };
    for (const Case& c : cases) EXPECT_EQ(eng::validUtf8(c.in), c.out) << c.in;
}

}  // namespace
