/*
 * Checks the stored settings, the atomic file writer and the web address opener against real files
 * in throwaway directories. Most store tests follow one path: write or damage store.xml, open a
 * store on its directory, change values, then open a second store to see what reached the disk.
 * Failures are produced through hooks that make one file operation fail or kill the process at a
 * chosen write step. These hooks, the log sink, the launcher and the data directory belong to the
 * whole process, so a test that sets one has to put it back before the next test runs.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "engine/base/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/url_opener.h"
#include "engine/platform/user_default.h"

namespace fs = std::filesystem;
using eng::UrlOpener;
using eng::UserDefault;

namespace {

// Gives each test a directory of its own and removes it with everything in it at the end. Stores
// declared after it are destroyed first, so a last write from their destructors still finds the
// directory.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "mq-store-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the writable buffer of
        // `pattern` and not a constant string.
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code form reports failure without throwing, which matters in a destructor that
        // may run while a test is already unwinding.
        fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// Reads the bytes as they are. A missing file gives an empty string, so comparing with non-empty
// text also proves that the file exists.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& text) {
    // The stream is a temporary, so the file is truncated, written and closed by the end of this
    // statement and the next line can open it.
    std::ofstream(path, std::ios::binary) << text;
}

// The temporary files of writers left in `dir` (none once a write has ended, done or failed).
int temporaryFiles(const std::string& dir) {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        n += entry.path().filename().string().find(".tmp-") != std::string::npos;
    return n;
}

// Captures the log lines written while it lives.
class LogCapture {
  public:
    // The sink keeps a pointer to this object, so the destructor must remove it before `lines_`
    // goes away. A second capture takes the place of the first, so two should not overlap in one
    // test.
    LogCapture() {
        eng::log::setSink(
            [this](eng::LogLevel, const std::string& line) { lines_.push_back(line); });
    }
    ~LogCapture() { eng::log::setSink({}); }
    // Counts the lines that contain `part`, not its occurrences: a line holding it twice adds one.
    int count(const std::string& part) const {
        int n = 0;
        for (const std::string& line : lines_) n += line.find(part) != std::string::npos;
        return n;
    }
    std::string all() const {
        std::string text;
        for (const std::string& line : lines_) text += line + "\n";
        return text;
    }

  private:
    std::vector<std::string> lines_;
};

// Makes one kind of file operation fail with `error` while it lives.
class FaultScope {
  public:
    FaultScope(UserDefault::FileOp op, int error) {
        // The hook is asked before a file operation of kind `o`: 0 lets it go ahead, and another
        // value is the errno it fails with. The destructor clears the hook, so scopes must not be
        // nested.
        UserDefault::setFaultHook(
            [op, error](UserDefault::FileOp o) { return o == op ? error : 0; });
    }
    ~FaultScope() { UserDefault::setFaultHook({}); }
};

// A well-formed store as another session would have left it: progress 40 and sound off, both
// different from the defaults the tests pass.
const std::string kSaved =
    "<store><entry key=\"unlockedLevels\">40</entry><entry key=\"Sounds\">false</entry></store>";

}  // namespace

TEST(UserDefault, ValuesSurviveARestartAndAbsentKeysGiveTheDefault) {
    TempDir dir;
    // Markup characters, both kinds of quotes, a tab, a line break and trailing blanks: what an
    // XML writer must escape and a careless reader would trim.
    const std::string awkward = "3,2,1 <&> \"quoted\" 'single'\ttab\nline  ";
    {
        UserDefault store(dir.path());
        store.setIntegerForKey("unlockedLevels", 12);
        store.setIntegerForKey("low", INT_MIN);
        store.setBoolForKey("Sounds", false);
        store.setBoolForKey("BgMusic", true);
        store.setStringForKey("StarValues", awkward);
        store.setStringForKey("empty", "");
        store.setStringForKey("blank", "   ");
    }
    // The first store is destroyed by now, so these values can come only from the file.
    UserDefault store(dir.path());
    EXPECT_EQ(store.getIntegerForKey("unlockedLevels", 1), 12);
    EXPECT_EQ(store.getIntegerForKey("low"), INT_MIN);
    EXPECT_FALSE(store.getBoolForKey("Sounds", true));
    EXPECT_TRUE(store.getBoolForKey("BgMusic", false));
    EXPECT_EQ(store.getStringForKey("StarValues"), awkward);
    // A key stored with an empty value is present, so the default "x" must not be given.
    EXPECT_EQ(store.getStringForKey("empty", "x"), "");
    EXPECT_EQ(store.getStringForKey("blank"), "   ");
    // Absent keys, and values that are not of the asked type, give the caller's default.
    EXPECT_EQ(store.getIntegerForKey("rateUs", 7), 7);
    EXPECT_TRUE(store.getBoolForKey("nothing", true));
    EXPECT_EQ(store.getStringForKey("BestScores", "none"), "none");
    // "3,2,1 ..." starts with a digit, but a number has to take up the whole value, so the default
    // 5 comes back. In the same way "12" is not a boolean.
    EXPECT_EQ(store.getIntegerForKey("StarValues", 5), 5);
    EXPECT_TRUE(store.getBoolForKey("unlockedLevels", true));
    EXPECT_EQ(temporaryFiles(dir.path()), 0);
}

TEST(UserDefault, HandWrittenValuesOutOfRangeOrNotNumbersGiveTheDefault) {
    TempDir dir;
    // 2147483648 is one more than INT_MAX, and "12abc" has a number only at its start. Both read
    // as the caller's default instead of being clamped or cut short.
    writeFile(dir.file("store.xml"),
              "<store><entry key=\"big\">2147483648</entry><entry key=\"word\">12abc</entry>"
              "<entry>no key</entry><entry key=\"ok\">-5</entry></store>");
    UserDefault store(dir.path());
    EXPECT_EQ(store.getIntegerForKey("big", 1), 1);
    EXPECT_EQ(store.getIntegerForKey("word", 2), 2);
    EXPECT_EQ(store.getIntegerForKey("ok"), -5);
    // Bad values and an entry without a key do not make the file corrupt; it parses, so it stays
    // in place and "ok" still reads as -5.
    EXPECT_FALSE(fs::exists(dir.file("store.xml.corrupt-1")));
}

TEST(UserDefault, AFileThatCannotBeParsedIsKeptAsideAndTheStoreStartsEmpty) {
    TempDir dir;
    // The closing tag lacks its '>', so the whole file fails to parse, and even the
    // complete-looking 40 must not be taken from it.
    const std::string garbage = "<store><entry key=\"unlockedLevels\">40</entry";
    writeFile(dir.file("store.xml"), garbage);
    {
        UserDefault store(dir.path());
        EXPECT_EQ(store.getIntegerForKey("unlockedLevels", 1), 1);
        store.setIntegerForKey("unlockedLevels", 2);
    }
    // The change to 2 made a new store.xml, while the unreadable bytes stay under the .corrupt-1
    // name for recovery.
    EXPECT_EQ(readFile(dir.file("store.xml.corrupt-1")), garbage);
    EXPECT_EQ(UserDefault(dir.path()).getIntegerForKey("unlockedLevels"), 2);

    // A second bad file does not overwrite the first one kept aside; a wrong root counts as bad,
    // and so does a second root element, whose entries the next write would drop.
    writeFile(dir.file("store.xml"), "<other/>");
    UserDefault again(dir.path());
    EXPECT_FALSE(again.hasKey("unlockedLevels"));
    EXPECT_EQ(readFile(dir.file("store.xml.corrupt-1")), garbage);
    // The number goes up past names already taken: .corrupt-1 exists, so this file becomes
    // .corrupt-2 and the next one .corrupt-3.
    EXPECT_EQ(readFile(dir.file("store.xml.corrupt-2")), "<other/>");

    const std::string twoRoots =
        "<store><entry key=\"a\">1</entry></store><store><entry key=\"b\">2</entry></store>";
    writeFile(dir.file("store.xml"), twoRoots);
    LogCapture log;
    UserDefault third(dir.path());
    EXPECT_FALSE(third.hasKey("a"));
    EXPECT_EQ(readFile(dir.file("store.xml.corrupt-3")), twoRoots);
    EXPECT_EQ(log.count("2 root elements"), 1) << log.all();
}

// Two copies of the game on one store: each save writes its own changes over what the other
// saved, and the view takes in the other's keys.
TEST(UserDefault, TwoStoresOnOneFileKeepEachOthersChanges) {
    TempDir dir;
    writeFile(dir.file("store.xml"), kSaved);
    // Both stores read 40 here, before either writes, so `idle` holds an outdated view once
    // `winner` saves.
    UserDefault idle(dir.path());
    UserDefault winner(dir.path());
    {
        // The three changes reach the file together when the batch closes at the end of this
        // block.
        UserDefault::Batch together(&winner);
        winner.setIntegerForKey("unlockedLevels", 41);
        winner.setStringForKey("StarValues", "3,3");
        winner.deleteValueForKey("Sounds");
    }
    // The idle one still sees what it read; its own change goes over the winner's file.
    EXPECT_EQ(idle.getIntegerForKey("unlockedLevels"), 40);
    idle.setBoolForKey("BgMusic", false);
    // Saving BgMusic made `idle` read the file again first: 40 becomes 41 and Sounds disappears,
    // as `winner` left them. Writing its whole old view instead would have undone both changes.
    EXPECT_EQ(idle.getIntegerForKey("unlockedLevels"), 41);
    EXPECT_FALSE(idle.hasKey("Sounds"));
    // A value equal to its stale view is still written: the file holds another by now.
    winner.setBoolForKey("BgMusic", true);
    // `idle` still sees false from its own earlier save, while the file now says true. Skipping
    // the write as "no change" would leave true in the file.
    idle.setBoolForKey("BgMusic", false);

    UserDefault reread(dir.path());
    EXPECT_EQ(reread.getIntegerForKey("unlockedLevels"), 41);
    EXPECT_EQ(reread.getStringForKey("StarValues"), "3,3");
    EXPECT_FALSE(reread.getBoolForKey("BgMusic", true));
    EXPECT_FALSE(reread.hasKey("Sounds"));

    // refresh() reads the other's change without a change of its own.
    winner.setIntegerForKey("unlockedLevels", 42);
    EXPECT_EQ(idle.getIntegerForKey("unlockedLevels"), 41);
    idle.refresh();
    EXPECT_EQ(idle.getIntegerForKey("unlockedLevels"), 42);
}

// The store never writes a file it would not read back; the key keeps its value, and the other
// changes of the same batch are saved.
TEST(UserDefault, AChangeThatWouldTakeTheFileOverTheCapIsRefused) {
    TempDir dir;
    LogCapture log;
    UserDefault store(dir.path());
    store.setIntegerForKey("unlockedLevels", 3);
    const std::string before = readFile(dir.file("store.xml"));
    // 300 000 '<' are 1.2 MB once written as "&lt;".
    for (const std::string& big :
         {std::string(UserDefault::kMaxFileBytes + 1, 'x'), std::string(300000, '<')}) {
        EXPECT_FALSE(store.setStringForKey("StarValues", big));
        EXPECT_FALSE(store.hasKey("StarValues"));
        EXPECT_EQ(readFile(dir.file("store.xml")), before);
    }
    // One line for each refused string, so a refusal is reported every time and not just the
    // first.
    EXPECT_EQ(log.count("not saving \"StarValues\""), 2) << log.all();
    EXPECT_EQ(log.count("more than the 1048576"), 2) << log.all();
    // Of a save's changes only those that grow the file are refused; a batch goes whole or not.
    store.setStringForKey("small", "1");
    {
        UserDefault::Batch together(&store);
        // The value alone is as long as the cap, so the markup around it takes the file over. The
        // small change to 4 in the same batch is dropped with it, and the file keeps 3.
        store.setStringForKey("pad", std::string(UserDefault::kMaxFileBytes, 'y'));
        store.setIntegerForKey("unlockedLevels", 4);
    }
    EXPECT_FALSE(store.hasKey("pad"));
    EXPECT_EQ(UserDefault(dir.path()).getIntegerForKey("unlockedLevels"), 3);
    // Half the cap fits, 524288 bytes plus a little markup. The second half would make 1048576
    // bytes of values alone, so `pad2` is refused and `pad` stays saved.
    store.setStringForKey("pad", std::string(UserDefault::kMaxFileBytes / 2, 'y'));
    store.setStringForKey("pad2", std::string(UserDefault::kMaxFileBytes / 2, 'y'));
    EXPECT_EQ(store.getStringForKey("pad2"), "");
    EXPECT_EQ(UserDefault(dir.path()).getStringForKey("pad").size(),
              UserDefault::kMaxFileBytes / 2);
    EXPECT_LE(fs::file_size(dir.file("store.xml")), std::uintmax_t(UserDefault::kMaxFileBytes));
    EXPECT_EQ(temporaryFiles(dir.path()), 0);
}

// Whatever stands at the old temporary name or at the lock's name, a pipe or a link to another
// file, is neither opened (no hang) nor followed; the writer's own file is new and exclusive.
TEST(AtomicFile, SpecialFilesBesideTheTargetAreNeitherOpenedNorFollowed) {
    TempDir dir;
    writeFile(dir.file("victim"), "the player's own file");
    // Opening a FIFO for writing blocks until someone reads it, so a writer using this fixed name
    // would hang the test here.
    ASSERT_EQ(::mkfifo(dir.file("store.xml.tmp").c_str(), 0600), 0);
    fs::create_symlink(dir.file("victim"), dir.file("remote_settings.json.tmp"));
    fs::create_symlink(dir.file("victim"), dir.file("store.xml.lock"));

    std::string error;
    EXPECT_TRUE(eng::writeFileAtomically(dir.file("remote_settings.json"), "{}\n", error)) << error;
    EXPECT_EQ(readFile(dir.file("remote_settings.json")), "{}\n");
    LogCapture log;
    {
        UserDefault store(dir.path());
        EXPECT_TRUE(store.setIntegerForKey("unlockedLevels", 5));
    }
    // With a link at the lock's name the store says so and saves all the same; a lock that cannot
    // be used must not cost the player the progress.
    EXPECT_EQ(log.count("store.xml.lock as the lock (it is not a file)"), 1) << log.all();
    EXPECT_EQ(UserDefault(dir.path()).getIntegerForKey("unlockedLevels"), 5);
    EXPECT_EQ(readFile(dir.file("victim")), "the player's own file");
    EXPECT_TRUE(fs::is_fifo(dir.file("store.xml.tmp")));
    EXPECT_TRUE(fs::is_symlink(dir.file("remote_settings.json.tmp")));
    // The rename put a regular file in place, and the pipe and the link beside it are still what
    // they were.
    EXPECT_FALSE(fs::is_symlink(dir.file("store.xml")));
    EXPECT_EQ(temporaryFiles(dir.path()), 0);

    // A killed writer's own temporary file is removed by the next store under the lock.
    writeFile(dir.file("store.xml.tmp-Ab12Cd"), "half");
    UserDefault again(dir.path());
    EXPECT_FALSE(fs::exists(dir.file("store.xml.tmp-Ab12Cd")));
}

TEST(UserDefault, AWriterKilledAtAnyStepLeavesTheOldOrTheNewFileWhole) {
    using Step = UserDefault::WriteStep;
    struct Case {
        Step step;
        // 1 means the old file must survive, 2 the new one. The rename is the turning point: a
        // kill before it leaves the target untouched, a kill after it leaves the complete new
        // text.
        int expected;
    };
    const Case cases[] = {{Step::TempOpened, 1}, {Step::HalfWritten, 1},
                          {Step::Written, 1},    {Step::Synced, 1},
                          {Step::Renamed, 2},    {Step::DirectorySynced, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        TempDir dir;
        UserDefault(dir.path()).setIntegerForKey("unlockedLevels", 1);

        // The writer runs in a child, so the kill and the step hook do not touch the test process.
        // The child leaves by signal or _exit, so it does not run the destructor of its copy of
        // `dir`.
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            UserDefault::setWriteStepHook([&c](Step s) {
                // SIGKILL cannot be caught and runs no destructors, so no cleanup code can tidy up
                // after the interrupted write.
                if (s == c.step) ::kill(::getpid(), SIGKILL);
            });
            UserDefault store(dir.path());
            // This first save is where the hook strikes, so the next line is not reached. 5000
            // characters make a half-written file easy to tell from a whole one.
            store.setStringForKey("StarValues", std::string(5000, '3'));
            store.setIntegerForKey("unlockedLevels", 2);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that reached _exit(0) would fail here: it would mean that the step under test
        // did not occur.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        // The first write (StarValues) was killed, so the file is the old or that new one.
        UserDefault store(dir.path());
        // 1 in every case, because the change to 2 comes after the save that was killed. Only the
        // presence of StarValues tells the old file from the new.
        EXPECT_EQ(store.getIntegerForKey("unlockedLevels"), 1);
        EXPECT_EQ(store.hasKey("StarValues"), c.expected == 2);
        if (store.hasKey("StarValues")) {
            EXPECT_EQ(store.getStringForKey("StarValues"), std::string(5000, '3'));
        }
        EXPECT_FALSE(fs::exists(dir.file("store.xml.corrupt-1")));
    }
}

TEST(UserDefault, ABatchWritesItsChangesOnceWhenTheLastBatchCloses) {
    TempDir dir;
    int writes = 0;
    UserDefault::setWriteStepHook([&writes](UserDefault::WriteStep s) {
        // Renamed is reached once in a completed write, so counting it counts the writes.
        if (s == UserDefault::WriteStep::Renamed) ++writes;
    });
    {
        UserDefault store(dir.path());
        {
            UserDefault::Batch outer(&store);
            store.setStringForKey("StarValues", "3,2");
            {
                UserDefault::Batch inner(&store);
                store.setIntegerForKey("unlockedLevels", 3);
            }
            store.deleteValueForKey("rateUs");
            // The inner batch has closed, but the outer one is still open, so nothing has been
            // written yet.
            EXPECT_EQ(writes, 0);
            EXPECT_EQ(store.getIntegerForKey("unlockedLevels"), 3);  // read back at once
        }
        EXPECT_EQ(writes, 1);
        UserDefault::Batch empty(&store);  // a batch without changes writes nothing
    }
    // The empty batch and then the store were destroyed at the end of the block; neither caused
    // another write.
    EXPECT_EQ(writes, 1);
    // The hook refers to the local `writes`, so it must go before this function returns.
    UserDefault::setWriteStepHook(nullptr);
    UserDefault reread(dir.path());
    EXPECT_EQ(reread.getStringForKey("StarValues"), "3,2");
    EXPECT_EQ(reread.getIntegerForKey("unlockedLevels"), 3);
}

TEST(UserDefault, DataDirectoryFollowsTheOverrideThenXdgThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copies are needed because setenv may invalidate what getenv returned. The old pointers serve
    // below just to tell "was unset" from "was empty".
    std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
    UserDefault::setDataDirectory("");  // an earlier test in this process may have set one

    ::setenv("HOME", "/home/player", 1);
    ::setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(UserDefault::dataDirectory(), "/data/xdg/marrowquintel");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    // A relative XDG_DATA_HOME is ignored, as if it were not set, and HOME decides.
    EXPECT_EQ(UserDefault::dataDirectory(), "/home/player/.local/share/marrowquintel");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(UserDefault::dataDirectory(), "/home/player/.local/share/marrowquintel");

    TempDir dir;
    const std::string nested = dir.path() + "/a/b";
    UserDefault::setDataDirectory(nested);
    EXPECT_EQ(UserDefault::dataDirectory(), nested);
    // The first save creates the missing directories "a" and "b" on the way.
    UserDefault::getInstance()->setBoolForKey("Sounds", true);
    EXPECT_TRUE(fs::exists(nested + "/store.xml"));
    // The shared store is tied to the directory it was opened on, so it must go before that
    // directory does, or later tests would get it.
    UserDefault::destroyInstance();
    UserDefault::setDataDirectory("");

    if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    // XDG_DATA_HOME was already unset above, so it needs no else branch; HOME was set to a made-up
    // path and does.
    if (oldHome)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");
}

TEST(UserDefault, AnUnusableDirectoryKeepsValuesInMemoryOnly) {
    TempDir dir;
    writeFile(dir.file("plain"), "a file, not a directory");
    // The path names a regular file, so no store.xml can be created below it. This holds even for
    // root, unlike a directory without write permission.
    UserDefault store(dir.file("plain"));
    EXPECT_FALSE(store.isWritable());
    store.setIntegerForKey("unlockedLevels", 3);
    EXPECT_EQ(store.getIntegerForKey("unlockedLevels"), 3);
    EXPECT_FALSE(store.flush());
}

TEST(UrlOpener, OnlyPlainHttpAddressesAreHandedOnAsOneArgument) {
    std::vector<std::vector<std::string>> launched;
    // Records the argument list instead of starting a program, so running the test opens no
    // browser.
    UrlOpener::setLauncher([&launched](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    struct Case {
        const char* url;
        bool accepted;
    };
    // The refused ones include other schemes, a missing host, blanks or line breaks, and a path
    // with ".." although it ends in .html. A scheme in capitals is accepted.
    const Case cases[] = {
        {"https://play.example.com/store/apps/details?id=com.talvix.marrowquintel", true},
        {"HTTP://example.com", true},
        {"https://example.com/$(id)`ls`;x|y&z", true},  // no shell: harmless characters
        {"ftp://example.com", false},
        {"file:///etc/passwd", false},
        {"file:///usr/share/doc/marrowquintel/privacy.html", true},  // the game's own page
        {"file:///usr/share/doc/../../../etc/x.html", false},
        {"file:///a%20b/privacy.html", true},
        {"javascript:alert(1)", false},
        {"-https://example.com", false},
        {"https://", false},
        {"https:///path", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--help", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        launched.clear();
        EXPECT_EQ(UrlOpener::openURL(c.url), c.accepted);
        if (c.accepted) {
            ASSERT_EQ(launched.size(), 1u);
            EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", c.url}));
        } else {
            EXPECT_TRUE(launched.empty());
        }
    }
    // 3020 characters, refused for length alone, since the same address with a short path passes
    // above.
    EXPECT_FALSE(UrlOpener::isAcceptable("https://example.com/" + std::string(3000, 'a')));
    // A local page's address: every byte that could mean something else is encoded.
    EXPECT_EQ(UrlOpener::fileUrl("/opt/my games/a#b?.html"),
              "file:///opt/my%20games/a%23b%3F.html");
    EXPECT_EQ(UrlOpener::fileUrl("relative.html"), "");
    // The launcher refers to the local `launched`, so it is taken back before the function
    // returns.
    UrlOpener::setLauncher({});
}

TEST(UserDefault, AFileThatCannotBeReadIsNeitherMovedNorOverwrittenAndItsValuesStandOnceReadable) {
    using Op = UserDefault::FileOp;
    struct Case {
        Op op;
        int error;
        const char* said;
    };
    const Case cases[] = {{Op::OpenForRead, EACCES, "permission denied"},
                          {Op::OpenForRead, EIO, "input/output error"},
                          {Op::Read, EIO, "input/output error"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        TempDir dir;
        writeFile(dir.file("store.xml"), kSaved);
        LogCapture log;
        // An optional lets the store be built under the fault and live on after it, which a plain
        // local in the inner block could not.
        std::optional<UserDefault> store;
        {
            FaultScope fault(c.op, c.error);
            store.emplace(dir.path());
            EXPECT_EQ(store->getIntegerForKey("unlockedLevels", 1), 1);
            store->setIntegerForKey("unlockedLevels", 2);
            store->setStringForKey("BestScores", "900");
            // The file's contents are unknown, so saving must fail: writing the session's 2 would
            // destroy the saved 40.
            EXPECT_FALSE(store->flush());
            EXPECT_EQ(store->getIntegerForKey("unlockedLevels"), 2);
            EXPECT_EQ(readFile(dir.file("store.xml")), kSaved);
            EXPECT_FALSE(fs::exists(dir.file("store.xml.corrupt-1")));
        }
        // Opening, two changes and a flush all met the same fault, yet it is reported once.
        EXPECT_EQ(log.count("cannot read " + dir.file("store.xml") + ": " + c.said), 1)
            << log.all();
        EXPECT_EQ(log.count("File was not found"), 0);

        // Readable again: the next save reads the file first. Its saved progress stands over
        // what the session set from defaults; a key it lacks keeps the session's value.
        EXPECT_TRUE(store->flush());
        // The saved 40 wins over the session's 2, which was set without knowing it. BestScores was
        // not in the file, so "900" is added.
        EXPECT_EQ(store->getIntegerForKey("unlockedLevels"), 40);
        // Destroys the store first, so that what follows reads what it left on disk.
        store.reset();
        UserDefault again(dir.path());
        EXPECT_EQ(again.getIntegerForKey("unlockedLevels"), 40);
        EXPECT_EQ(again.getStringForKey("BestScores"), "900");
        EXPECT_FALSE(again.getBoolForKey("Sounds", true));
    }
}

TEST(UserDefault, AFileWithoutReadPermissionIsKept) {
    // Root reads any file: as root the check runs in a child that became "nobody".
    TempDir dir;
    auto check = [&dir] {
        writeFile(dir.file("store.xml"), kSaved);
        fs::permissions(dir.file("store.xml"), fs::perms::none);
        LogCapture log;
        {
            UserDefault store(dir.path());
            store.setIntegerForKey("unlockedLevels", 2);
            EXPECT_EQ(store.getIntegerForKey("unlockedLevels"), 2);
        }
        EXPECT_EQ(log.count("cannot read " + dir.file("store.xml") + ": permission denied"), 1)
            << log.all();
        // Without this the test's own readFile would get nothing, and the comparison below would
        // fail for the wrong reason.
        fs::permissions(dir.file("store.xml"), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(readFile(dir.file("store.xml")), kSaved);
        EXPECT_FALSE(fs::exists(dir.file("store.xml.corrupt-1")));
    };
    if (::geteuid() != 0) return check();
    const uid_t nobody = 65534;
    // The directory belongs to root and is closed to others, so the child could not even create
    // the file in it after changing its user.
    ASSERT_EQ(::chown(dir.path().c_str(), nobody, nobody), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to change first: once the user is no longer root, setgid would be refused.
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(2);
        // Failures recorded in the child stay in its memory, so they are passed on by exit status:
        // 1 for a failed check, 2 when the user could not be changed.
        check();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(UserDefault, AStoreFileThatIsADirectoryIsNamedAsSuchAndLeftAlone) {
    TempDir dir;
    fs::create_directory(dir.file("store.xml"));
    // A file inside shows whether the directory was emptied or replaced, not just whether
    // something of that name is still there.
    writeFile(dir.file("store.xml/keep"), "x");
    LogCapture log;
    UserDefault store(dir.path());
    store.setIntegerForKey("unlockedLevels", 3);
    EXPECT_EQ(store.getIntegerForKey("unlockedLevels"), 3);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(log.count("cannot read " + dir.file("store.xml") + ": it is a directory"), 1)
        << log.all();
    EXPECT_EQ(log.count("allocate memory"), 0);
    EXPECT_TRUE(fs::is_directory(dir.file("store.xml")));
    EXPECT_TRUE(fs::exists(dir.file("store.xml/keep")));

    // Once the directory is gone the next change is saved.
    fs::remove_all(dir.file("store.xml"));
    store.setBoolForKey("Sounds", true);
    EXPECT_TRUE(store.flush());
    // Only Sounds was changed after the directory went, but the 3 kept in memory since the failed
    // save is written with it.
    EXPECT_EQ(UserDefault(dir.path()).getIntegerForKey("unlockedLevels"), 3);
}

TEST(UserDefault, AFailedWriteIsSaidOnceAndRetriedAtTheNextChangeAndAtTheEnd) {
    using Op = UserDefault::FileOp;
    struct Case {
        Op op;
        int error;
        const char* said;
    };
    // One fault for each stage of a save: creating the temporary file, writing it, syncing it and
    // renaming it over the target. The old file has to survive all four.
    const Case cases[] = {{Op::Write, ENOSPC, "cannot write"},
                          {Op::CreateTemp, EROFS, "cannot create"},
                          {Op::Sync, EIO, "cannot flush"},
                          {Op::Rename, EACCES, "cannot replace"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        TempDir dir;
        writeFile(dir.file("store.xml"), kSaved);
        LogCapture log;
        {
            UserDefault store(dir.path());
            {
                FaultScope fault(c.op, c.error);
                store.setIntegerForKey("unlockedLevels", 41);
                store.setStringForKey("BestScores", "1");
                // The third failed attempt, after one for each change; the log must still hold a
                // single message.
                EXPECT_FALSE(store.flush());
                EXPECT_EQ(readFile(dir.file("store.xml")), kSaved);
                EXPECT_EQ(temporaryFiles(dir.path()), 0);
            }
            EXPECT_EQ(log.count("progress could not be saved: " + std::string(c.said)), 1)
                << log.all();
            // Skips the first letter of the system's text, because the log may spell it in lower
            // case: "Permission denied" is looked for as "ermission denied".
            EXPECT_EQ(log.count(std::strerror(c.error) + 1), 1) << log.all();
            // The store goes away with the change unsaved: it is written then.
        }
        // The fault ended before the store did, so its destructor could write both changes.
        UserDefault again(dir.path());
        EXPECT_EQ(again.getIntegerForKey("unlockedLevels"), 41);
        EXPECT_EQ(again.getStringForKey("BestScores"), "1");
    }

    // The shared store's flush, the one call every way out of the game makes.
    TempDir dir;
    UserDefault::setDataDirectory(dir.path());
    {
        FaultScope fault(Op::Write, ENOSPC);
        UserDefault::getInstance()->setIntegerForKey("unlockedLevels", 7);
        EXPECT_FALSE(UserDefault::flushInstance());
    }
    EXPECT_TRUE(UserDefault::flushInstance());
    EXPECT_EQ(UserDefault(dir.path()).getIntegerForKey("unlockedLevels"), 7);
    UserDefault::destroyInstance();
    UserDefault::setDataDirectory("");
    // With the shared store destroyed nothing is waiting to be saved, and that counts as success.
    EXPECT_TRUE(UserDefault::flushInstance());
}

TEST(UserDefault, StringsComeBackExactly) {
    // XML readers turn "\r\n" and a lone "\r" into "\n", may drop text made of blanks, and do not
    // allow most control characters. "&#13; &amp;" is literal text here and must not come back
    // decoded.
    const std::string values[] = {"a\rb",          "line\r\n",      "\r",
                                  "\n\n",          "  both ends  ", "\t\x01\x1f",
                                  "]]> <![CDATA[", "&#13; &amp;",   "pand\xc3\xa4 \xe2\x98\x85"};
    TempDir dir;
    {
        UserDefault store(dir.path());
        for (std::size_t i = 0; i < std::size(values); ++i)
            store.setStringForKey("k" + std::to_string(i), values[i]);
        // The key is stored in an attribute, where a reader turns plain line breaks into blanks,
        // so keys need escaping of their own.
        store.setStringForKey("key\rwith\nbreaks", "v");
    }
    UserDefault store(dir.path());
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(store.getStringForKey("k" + std::to_string(i)), values[i]) << i;
    EXPECT_EQ(store.getStringForKey("key\rwith\nbreaks"), "v");
}

TEST(UserDefault, AStoreFileTooLargeToBeOneIsKeptAsideUnread) {
    TempDir dir;
    // Sparse: three gigabytes that take no room on the disk.
    writeFile(dir.file("store.xml"), "<store>");
    fs::resize_file(dir.file("store.xml"), 3ull << 30);
    LogCapture log;
    {
        UserDefault store(dir.path());
        EXPECT_FALSE(store.hasKey("unlockedLevels"));
        store.setIntegerForKey("unlockedLevels", 2);
    }
    EXPECT_EQ(log.count("more than the 1048576 a store can be"), 1) << log.all();
    // The full size under the new name shows that the file was set aside whole, not cut down to
    // the limit.
    EXPECT_EQ(fs::file_size(dir.file("store.xml.corrupt-1")), 3ull << 30);
    EXPECT_EQ(UserDefault(dir.path()).getIntegerForKey("unlockedLevels"), 2);

    // Exactly at the limit is still a store (if it parses).
    std::string big = "<store><entry key=\"pad\">";
    std::string tail = "</entry></store>";
    // The opening text is 24 bytes and the tail 16, so the value gets 1048576 - 40 = 1048536
    // characters and the file is exactly as long as the limit. One more byte would have it set
    // aside.
    big += std::string(UserDefault::kMaxFileBytes - big.size() - tail.size(), 'x') + tail;
    writeFile(dir.file("store.xml"), big);
    EXPECT_EQ(UserDefault(dir.path()).getStringForKey("pad").size(),
              UserDefault::kMaxFileBytes - 40);
}
