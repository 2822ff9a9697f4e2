/*
 * Tries the file first and, when no sprite comes of it, falls back to an empty one, so a caller
 * can name, place and add the result unchecked.
 */
#include "screens/sprite_or_empty.h"

#include "engine/base/log.h"
#include "engine/scene/sprite.h"

eng::Sprite* spriteOrEmpty(const std::string& file, const eng::Size& fallbackSize,
                           const char* screen) {
    if (eng::Sprite* sprite = eng::Sprite::create(file)) return sprite;
    if (screen) eng::log::warning(std::string(screen) + ": \"" + file + "\" is missing");
    eng::Sprite* empty = eng::Sprite::create();
    if (fallbackSize.width > 0 || fallbackSize.height > 0) empty->setContentSize(fallbackSize);
    return empty;
}
