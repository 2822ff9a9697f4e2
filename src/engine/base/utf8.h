#pragma once

#include <string>
#include <string_view>

namespace eng {

// `text` with every byte sequence that is not well-formed UTF-8 (a stray continuation byte, a
// sequence cut short, an overlong form, a surrogate, a code point past U+10FFFF) replaced by
// U+FFFD, one for each maximal ill-formed part, as the Unicode standard recommends. Well-formed
// text comes back as it was. For output that must be valid UTF-8 (JSON) whatever a file name or
// a stored value holds.
std::string validUtf8(std::string_view text);

}  // namespace eng
