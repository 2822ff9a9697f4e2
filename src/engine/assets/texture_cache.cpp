/*
 * Resolves a file name to its full path and hands out the one texture kept under that path, making
 * it on the first request. The map holds a reference to each texture until removeAllTextures,
 * which the destructor also calls, gives it up.
 */
#include "engine/assets/texture_cache.h"

#include <memory>

#include "engine/assets/file_utils.h"
#include "engine/assets/texture2d.h"
#include "engine/base/log.h"

namespace eng {

namespace {
std::unique_ptr<TextureCache>& instanceSlot() {
    static std::unique_ptr<TextureCache> instance;
    return instance;
}
}  // namespace

TextureCache* TextureCache::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot = std::make_unique<TextureCache>();
    return slot.get();
}

void TextureCache::destroyInstance() {
    instanceSlot().reset();
}

TextureCache::~TextureCache() {
    removeAllTextures();
}

Texture2D* TextureCache::addImage(const std::string& filename) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(filename);
    if (path.empty()) {
        // A name that resolves to no file may still be a key in the map, so it is tried as it
        // stands.
        if (auto it = textures_.find(filename); it != textures_.end()) return it->second;
        log::warning("texture: image not found: '" + filename + "'");
        return nullptr;
    }
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    auto* texture = new Texture2D();
    if (!texture->initWithFile(path)) {
        // Nothing is stored for a failed load, so the next request tries the file again.
        texture->release();
        return nullptr;
    }
    // The map keeps the reference from creation; the caller gets a plain pointer and must retain
    // it to outlast the cache's hold.
    textures_[path] = texture;
    return texture;
}

void TextureCache::removeAllTextures() {
    // The map is emptied before the first release, so code run by a texture's destruction finds no
    // dying entries here.
    auto textures = std::move(textures_);
    textures_.clear();
    for (auto& [key, texture] : textures) texture->release();
}

std::string TextureCache::getKeyOf(const Texture2D* texture) const {
    for (const auto& [key, kept] : textures_)
        if (kept == texture) return key;
    return std::string();
}

}  // namespace eng
