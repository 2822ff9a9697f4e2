#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

// Where the game's files are found. Every relative name is looked up under the asset root: first
// in each search path (relative ones are taken under the root), in order, then in the root itself.
// An absolute name is used as it is.
class FileUtils {
  public:
    static FileUtils* getInstance();
    // Forgets the root and the search paths (tests).
    static void destroyInstance();

    // The asset root for an executable at `executablePath`: "<exe dir>/assets" when that exists,
    // else "<exe dir>/../share/<folder>/assets" (the program's folder, appIdentity()) when that
    // exists, else "" (nothing found).
    static std::string findAssetRoot(const std::string& executablePath);
    // The path of the running executable (from /proc/self/exe), "" when unknown.
    static std::string executablePath();

    void setAssetRoot(const std::string& dir);
    const std::string& getAssetRoot() const { return root_; }

    void setSearchPaths(const std::vector<std::string>& paths);
    // Adds a search path at the end (or the front); one already searched is not searched twice.
    void addSearchPath(const std::string& path, bool front = false);

    // The full path of an existing regular file of that name, or "" when there is none.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    // The whole file at `path` as it stands (no search); false when it cannot be read.
    static bool readPath(const std::string& path, std::string& out);
    // The whole file; false (and a log line) when it is missing or unreadable.
    bool readFile(const std::string& filename, std::string& out) const;
    // The whole file, or "" when it is missing or unreadable (logged).
    std::string getStringFromFile(const std::string& filename) const;
    std::vector<unsigned char> getDataFromFile(const std::string& filename) const;

  private:
    std::string root_;
    std::vector<std::string> searchPaths_;
    // Where each name was found under the current root and search paths.
    mutable std::unordered_map<std::string, std::string> found_;
};

}  // namespace eng
