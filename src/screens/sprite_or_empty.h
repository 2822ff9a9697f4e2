#pragma once
// A screen's picture that may be missing from the asset tree: the screen is still built, on an
// empty sprite in its place, so its buttons and labels keep working.
#include <string>

#include "engine/base/geometry.h"

namespace eng {
class Sprite;
}

// The picture `file` as a sprite; when it is missing, an empty sprite of `fallbackSize`. With
// `screen` set, the missing picture is named in the log as that screen's ("pause popup: ...").
eng::Sprite* spriteOrEmpty(const std::string& file, const eng::Size& fallbackSize = eng::Size(),
                           const char* screen = nullptr);
