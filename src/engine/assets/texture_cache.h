#pragma once

#include <map>
#include <string>

namespace eng {

class Texture2D;

// Textures by full path, each made once and kept until removed.
class TextureCache {
  public:
    static TextureCache* getInstance();
    static void destroyInstance();
    ~TextureCache();

    // The texture of a file (resolved by FileUtils); nullptr (logged) when missing or unreadable.
    Texture2D* addImage(const std::string& filename);
    // The key a texture is kept under (its full path; "" when it is not kept), for the scene
    // dump.
    std::string getKeyOf(const Texture2D* texture) const;
    void removeAllTextures();
    std::size_t size() const { return textures_.size(); }

  private:
    std::map<std::string, Texture2D*> textures_;
};

}  // namespace eng
