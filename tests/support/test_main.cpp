// The main of the test programs: every test process gets a private temporary folder of its own
// and runs inside it. ctest runs the tests side by side, and other checkouts on the machine run
// theirs at the same time; a folder named after a test (or a store left at its default place
// under $HOME) was shared by every process that ran that test at once, and one removed the files
// another was reading. TMPDIR, XDG_DATA_HOME and XDG_CACHE_HOME all point into the private
// folder, so temp_directory_path(), the store and the remote settings' cache never meet another
// process's. The folder is removed when the process ends.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/base/app_identity.h"

namespace {

std::string g_privateDir;
pid_t g_owner = 0;

void removePrivateDir() {
    // A child forked by a test inherits this handler; only the process that made the folder
    // removes it.
    if (g_privateDir.empty() || ::getpid() != g_owner) return;
    std::error_code ignored;
    std::filesystem::remove_all(g_privateDir, ignored);
}

bool makePrivateDir() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "mq-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return false;
    // Others may pass through (not list): a test that drops root to check file permissions
    // works in a folder below this one.
    if (::chmod(pattern.c_str(), 0711) != 0) return false;
    g_privateDir = pattern;
    g_owner = ::getpid();
    std::atexit(removePrivateDir);
    return ::setenv("TMPDIR", g_privateDir.c_str(), 1) == 0 &&
           ::setenv("XDG_DATA_HOME", (g_privateDir + "/data").c_str(), 1) == 0 &&
           ::setenv("XDG_CACHE_HOME", (g_privateDir + "/cache").c_str(), 1) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (!makePrivateDir()) {
        std::perror("tests: cannot make a private temporary folder");
        return 1;
    }
    // The tests' store and cache folders are named as the game's are.
    eng::setAppIdentity({"marrowquintel", "marrowquintel/" MQ_VERSION});
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
