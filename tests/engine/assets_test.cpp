/*
 * Checks the loading side of the engine, from finding a file up to building textures, sheets,
 * animations, fonts and particle settings out of it. The caches are shared by the whole process
 * and build on each other: animations look up frames in the sheet cache, and those frames refer to
 * textures. The fixture therefore destroys the caches after every test and sets the asset root
 * before the next. Bad input is expected to come back as null, false or an empty value, often with
 * a logged warning that the test searches for. Lookup and picture-size tests write their own files
 * to a temporary folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/animation.h"
#include "engine/assets/animation_cache.h"
#include "engine/assets/bitmap_font.h"
#include "engine/assets/file_utils.h"
#include "engine/assets/particle_config.h"
#include "engine/assets/plist.h"
#include "engine/assets/sprite_frame.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/assets/texture2d.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/log.h"
#include "engine/base/ref.h"

using namespace eng;

namespace {

const std::string kAssets = std::string(MQ_TEST_FIXTURES) + "/assets";

// Every test starts from an empty set of caches rooted at the fixture assets, with the log
// captured.
class AssetsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FileUtils::getInstance()->setAssetRoot(kAssets);
        log::setSink([this](LogLevel level, const std::string& line) {
            if (level >= LogLevel::Warning) warnings += line + "\n";
        });
    }
    void TearDown() override {
        // Users go before what they use: animations, then the frames they show, then fonts, and
        // only after these the textures.
        AnimationCache::destroyInstance();
        SpriteFrameCache::destroyInstance();
        BitmapFont::purgeCache();
        TextureCache::destroyInstance();
        FileUtils::destroyInstance();
        AutoreleasePool::getInstance().clear();
        log::setSink({});
    }
    std::string warnings;
};

// mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array. The
// array dies with this function; returning std::string copies the name out first. An empty result
// means that the folder could not be made.
std::string makeTempDir() {
    char pattern[] = "/tmp/mq-assets-XXXXXX";
    char* dir = ::mkdtemp(pattern);
    return dir ? dir : "";
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

}  // namespace

TEST_F(AssetsTest, SearchPathsAreTriedInOrderThenTheRoot) {
    std::string root = makeTempDir();
    ASSERT_FALSE(root.empty());
    ::mkdir((root + "/first").c_str(), 0755);
    ::mkdir((root + "/second").c_str(), 0755);
    writeFile(root + "/first/a.txt", "first a");
    writeFile(root + "/second/a.txt", "second a");
    writeFile(root + "/second/b.txt", "second b");
    writeFile(root + "/c.txt", "root c");

    FileUtils* files = FileUtils::getInstance();
    files->setAssetRoot(root);
    files->addSearchPath("second");
    // true puts the path at the front, so the order is first, second, root. That is why a.txt,
    // present in both folders, comes from first although second was added earlier.
    files->addSearchPath("first", true);
    EXPECT_EQ(files->getStringFromFile("a.txt"), "first a");
    EXPECT_EQ(files->getStringFromFile("b.txt"), "second b");
    EXPECT_EQ(files->getStringFromFile("c.txt"), "root c");
    EXPECT_EQ(files->fullPathForFilename("c.txt"), root + "/c.txt");
    EXPECT_EQ(files->fullPathForFilename(root + "/second/b.txt"), root + "/second/b.txt");
    // A folder is not a file, and a missing file resolves to nothing.
    EXPECT_EQ(files->fullPathForFilename("first"), "");
    EXPECT_EQ(files->fullPathForFilename("missing.txt"), "");
    // Filled beforehand to show that a failed read leaves the caller's string alone.
    std::string out = "untouched";
    EXPECT_FALSE(files->readFile("missing.txt", out));
    EXPECT_EQ(out, "untouched");
    EXPECT_NE(warnings.find("missing.txt"), std::string::npos);
    std::filesystem::remove_all(root);
}

// A relative asset folder (--assets from the command line) is taken from the current directory,
// and a path found in it resolves again when handed back, as the level loader does.
TEST_F(AssetsTest, ARelativeAssetRootIsTakenFromTheCurrentDirectory) {
    std::string top = makeTempDir();
    ASSERT_FALSE(top.empty());
    ::mkdir((top + "/assets").c_str(), 0755);
    writeFile(top + "/assets/c.txt", "root c");
    // The current directory belongs to the whole process, so it is saved here and restored before
    // the folder is removed and other tests run.
    char before[PATH_MAX];
    ASSERT_NE(::getcwd(before, sizeof before), nullptr);
    ASSERT_EQ(::chdir(top.c_str()), 0);
    FileUtils* files = FileUtils::getInstance();
    // Three spellings of one folder: plain, with a leading dot and trailing slash, and with a step
    // up and back. Each must give the same absolute path, with no dot steps or doubled slashes
    // left in it.
    for (const char* root : {"assets", "./assets/", "assets/../assets"}) {
        SCOPED_TRACE(root);
        files->setAssetRoot(root);
        const std::string found = files->fullPathForFilename("c.txt");
        EXPECT_EQ(found, top + "/assets/c.txt");
        EXPECT_EQ(files->fullPathForFilename(found), found);
    }
    ASSERT_EQ(::chdir(before), 0);
    std::filesystem::remove_all(top);
}

TEST_F(AssetsTest, AssetRootIsBesideTheExecutableOrInTheInstalledShare) {
    std::string top = makeTempDir();
    ASSERT_FALSE(top.empty());
    ::mkdir((top + "/bin").c_str(), 0755);
    // The executable itself is never created; only its path is used to look for folders around it.
    // With neither candidate present the answer is empty.
    EXPECT_EQ(FileUtils::findAssetRoot(top + "/bin/marrowquintel"), "");
    ::mkdir((top + "/share").c_str(), 0755);
    ::mkdir((top + "/share/marrowquintel").c_str(), 0755);
    ::mkdir((top + "/share/marrowquintel/assets").c_str(), 0755);
    EXPECT_EQ(FileUtils::findAssetRoot(top + "/bin/marrowquintel"),
              top + "/bin/../share/marrowquintel/assets");
    ::mkdir((top + "/bin/assets").c_str(), 0755);
    // Both folders exist now, and the one beside the executable wins over the share folder.
    EXPECT_EQ(FileUtils::findAssetRoot(top + "/bin/marrowquintel"), top + "/bin/assets");
    EXPECT_FALSE(FileUtils::executablePath().empty());
    std::filesystem::remove_all(top);
}

TEST_F(AssetsTest, PlistReadsEveryValueType) {
    auto value = parsePlist(R"(<?xml version="1.0"?><plist version="1.0"><dict>
        <key>name</key><string>bubble</string>
        <key>delay</key><real>0.25</real>
        <key>loops</key><integer>3</integer>
        <key>on</key><true/><key>off</key><false/>
        <key>list</key><array><integer>1</integer><string>two</string><dict/></array>
        </dict></plist>)");
    ASSERT_TRUE(value);
    const PlistValue& v = *value;
    EXPECT_EQ(v["name"].asString(), "bubble");
    EXPECT_FLOAT_EQ(v["delay"].asFloat(), 0.25f);
    EXPECT_EQ(v["loops"].asInt(), 3);
    EXPECT_FLOAT_EQ(v["loops"].asFloat(), 3.0f);
    EXPECT_TRUE(v["on"].asBool());
    // The default is true, so only a value really read from the list can give false.
    EXPECT_FALSE(v["off"].asBool(true));
    ASSERT_EQ(v["list"].size(), 3u);
    EXPECT_EQ(v["list"].at(1).asString(), "two");
    EXPECT_TRUE(v["list"].at(2).isDict());
    // Misses give empty values and defaults, however deep.
    EXPECT_TRUE(v["nope"]["deeper"].at(4).isNone());
    EXPECT_EQ(v["nope"].asInt(7), 7);
    EXPECT_EQ(v["name"].asInt(5), 5);
}

TEST_F(AssetsTest, PlistRejectsBrokenText) {
    const char* cases[] = {
        "",
        "<plist><dict><key>a</key>",                                 // cut short
        "<plist><dict><key>a</key></dict></plist>",                  // key without value
        "<plist><dict><string>a</string></dict></plist>",            // value without key
        "<plist><real>fast</real></plist>",                          // not a number
        "<plist><dict><key>a</key><float>1</float></dict></plist>",  // unknown element
    };
    for (const char* text : cases) {
        // New for each case, so that a message from an earlier one cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(parsePlist(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    std::string deep;
    // The tags are balanced, so what is refused is the depth of 200, not the markup.
    for (int i = 0; i < 200; ++i) deep += "<array>";
    for (int i = 0; i < 200; ++i) deep += "</array>";
    EXPECT_FALSE(parsePlist("<plist>" + deep + "</plist>"));
}

TEST_F(AssetsTest, BraceFormsOfSpriteSheets) {
    EXPECT_EQ(parsePlistRect("{{1,2},{30,40}}"), Rect(1, 2, 30, 40));
    EXPECT_EQ(parsePlistRect("{{ 1.5, -2 }, { 3, 4 }}"), Rect(1.5f, -2, 3, 4));
    EXPECT_EQ(parsePlistVec2("{3,-2}"), Vec2(3, -2));
    EXPECT_EQ(parsePlistSize("{20,10}"), Size(20, 10));
    // Wrong shapes, a missing or non-numeric part, missing braces and an unclosed outer brace are
    // refused whole; no rectangle is made from the numbers that could be read.
    for (const char* bad :
         {"", "{1,2}", "{{1,2},{3}}", "{{1,2},{3,x}}", "1,2,3,4", "{{1,2},{3,4}"}) {
        EXPECT_FALSE(parsePlistRect(bad)) << bad;
    }
    EXPECT_FALSE(parsePlistVec2("{1,2,3}"));
}

TEST_F(AssetsTest, TextureKnowsItsSizeBeforeDecoding) {
    Texture2D* texture = TextureCache::getInstance()->addImage("picture.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getContentSize(), Size(30, 20));
    // Loading reads only the size; getPixels below is what decodes the picture, on first use.
    EXPECT_FALSE(texture->isDecoded());
    const auto& pixels = texture->getPixels();
    // Four bytes a pixel, with alpha in the fourth: 30 * 20 * 4 = 2400.
    ASSERT_EQ(pixels.size(), 30u * 20u * 4u);
    EXPECT_EQ(pixels[0], 10);
    EXPECT_EQ(pixels[3], 40);
    EXPECT_TRUE(texture->isDecoded());
    // Made once per file.
    EXPECT_EQ(TextureCache::getInstance()->addImage("picture.png"), texture);

    int deleted = 0;
    static int handle = 0;
    // The deleter refers to a local counter, so the texture has to die inside this test. Emptying
    // the cache does that, and the count of 1 shows that the deleter ran once. texture must not be
    // used after that point.
    texture->setBackendHandle(&handle, [&deleted](void*) { ++deleted; });
    EXPECT_EQ(texture->getBackendHandle(), &handle);
    TextureCache::getInstance()->removeAllTextures();
    EXPECT_EQ(deleted, 1);
}

TEST_F(AssetsTest, JpegPicturesAreReadToo) {
    Texture2D* texture = TextureCache::getInstance()->addImage("photo.jpg");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getContentSize(), Size(12, 8));
    ASSERT_EQ(texture->getPixels().size(), 12u * 8u * 4u);
    // JPEG is lossy, so the colour is compared with a margin of 4. It has no alpha channel, and
    // the pixels come out opaque.
    EXPECT_NEAR(texture->getPixels()[0], 200, 4);
    EXPECT_EQ(texture->getPixels()[3], 255);
}

TEST_F(AssetsTest, UnreadablePicturesGiveNoTexture) {
    EXPECT_EQ(TextureCache::getInstance()->addImage("broken.png"), nullptr);
    EXPECT_EQ(TextureCache::getInstance()->addImage("missing.png"), nullptr);
    EXPECT_EQ(TextureCache::getInstance()->addImage("sheets/sheet.plist"), nullptr);
    // A failed load leaves no empty entry behind in the cache.
    EXPECT_EQ(TextureCache::getInstance()->size(), 0u);
    EXPECT_NE(warnings.find("broken.png"), std::string::npos);
    EXPECT_NE(warnings.find("missing.png"), std::string::npos);
}

// A PNG of a signature and a header only: `width` x `height` grey pixels declared, none given.
std::string pngHeader(std::uint32_t width, std::uint32_t height) {
    // PNG stores numbers with the high byte first: 4096 is 0x00001000 and gives the bytes 00 00 10
    // 00.
    auto be32 = [](std::uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    // The CRC-32 that ends each PNG chunk, worked out bit by bit. It starts from all ones and is
    // inverted at the end.
    auto crc32 = [](const std::string& bytes) {
        std::uint32_t c = 0xFFFFFFFFu;
        for (unsigned char b : bytes) {
            c ^= b;
            // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the
            // polynomial is mixed in only for a set bit, without a branch.
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return ~c;
    };
    // The length 5 is given because the literal holds zero bytes, and a plain conversion would
    // stop at the first of them. The bytes are the depth of 8, colour type 0 for grey, and zeros
    // for compression, filter and interlace.
    const std::string ihdr = "IHDR" + be32(width) + be32(height) + std::string("\x08\0\0\0\0", 5);
    // The chunk length 13 counts width, height and the five bytes after them (4 + 4 + 5), not the
    // name IHDR, while the checksum covers the name as well. IEND has no data, so its length is 0.
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + ihdr + be32(crc32(ihdr)) + be32(0) +
           "IEND" + be32(crc32("IEND"));
}

// A picture whose header declares more than 4096 pixels a side is refused from its header, before
// anything is decoded (a few bytes may declare gigabytes); the game's own sizes pass.
TEST_F(AssetsTest, PicturesLargerThanTheGameDrawsAreRefusedFromTheirHeader) {
    const std::string dir = makeTempDir();
    struct Case {
        std::uint32_t width, height;
        bool taken;
    } cases[] = {
        {16000, 16000, false}, {4097, 1, false},   {1, 4097, false},
        {4096, 4096, true},    {2048, 1160, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::string path = dir + "/header.png";
        std::ofstream(path, std::ios::binary) << pngHeader(c.width, c.height);
        warnings.clear();
        // Loaded directly, not through the cache: the cache makes one texture per file, and each
        // round writes a new picture to the same path.
        Texture2D* texture = new Texture2D();
        EXPECT_EQ(texture->initWithFile(path), c.taken);
        // Even an accepted picture is not decoded yet, which is why a file without pixel data can
        // be taken.
        EXPECT_FALSE(texture->isDecoded());
        if (!c.taken) {
            EXPECT_NE(warnings.find("at most 4096 a side"), std::string::npos) << warnings;
        }
        texture->release();
    }
    // The crafted bomb of the command-line tests: a real header and a start of its pixels.
    EXPECT_EQ(TextureCache::getInstance()->addImage(std::string(MQ_TEST_FIXTURES) +
                                                    "/hostile/picture-bomb-16000.png"),
              nullptr);
    // Decoded at four bytes a pixel this would be 16000 * 16000 * 4 = 1,024,000,000 bytes. The
    // message states the declared size, which shows that the header was read.
    EXPECT_NE(warnings.find("is 16000x16000 pixels"), std::string::npos) << warnings;
    std::filesystem::remove_all(dir);
}

TEST_F(AssetsTest, SpriteSheetFramesKeepRectRotationOffsetAndSourceSize) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheets/sheet.plist", "sheets/sheet.png"));
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded("sheets/sheet.plist"));

    SpriteFrame* red = cache->getSpriteFrameByName("red.png");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->getRect(), Rect(0, 0, 16, 16));
    EXPECT_FALSE(red->isRotated());
    EXPECT_EQ(red->getTexture()->getContentSize(), Size(64, 32));

    SpriteFrame* rotated = cache->getSpriteFrameByName("rotated.png");
    ASSERT_NE(rotated, nullptr);
    EXPECT_TRUE(rotated->isRotated());
    EXPECT_EQ(rotated->getRect(), Rect(16, 0, 20, 10));

    SpriteFrame* trimmed = cache->getSpriteFrameByName("trimmed.png");
    ASSERT_NE(trimmed, nullptr);
    EXPECT_EQ(trimmed->getOriginalSize(), Size(20, 20));
    EXPECT_EQ(trimmed->getOffset(), Vec2(3, -2));
    // The offset is measured between centres: x is (20 - 10) / 2 + 3 = 8 and y is (20 - 8) / 2 - 2
    // = 4, followed by the trimmed size of 10x8.
    EXPECT_EQ(trimmed->getTrimmedRectInOriginal(), Rect(8, 4, 10, 8));

    // A frame outside its texture and one with a garbled rectangle are left out, with a word.
    EXPECT_EQ(cache->getSpriteFrameByName("outside.png"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("garbled.png"), nullptr);
    EXPECT_NE(warnings.find("outside.png"), std::string::npos);
    EXPECT_NE(warnings.find("garbled.png"), std::string::npos);
    EXPECT_EQ(cache->size(), 3u);
}

TEST_F(AssetsTest, SheetTextureDefaultsToTheMetadataNameBesideTheList) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheets/sheet.plist"));
    EXPECT_TRUE(SpriteFrameCache::getInstance()->hasSpriteFrame("red.png"));
}

TEST_F(AssetsTest, SheetWithMissingPartsAddsNothing) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    // The list itself is good here; without its texture none of its frames may enter the cache.
    EXPECT_FALSE(cache->addSpriteFramesWithFile("sheets/sheet.plist", "sheets/nothing.png"));
    EXPECT_FALSE(cache->addSpriteFramesWithFile("sheets/none.plist", "sheets/sheet.png"));
    EXPECT_FALSE(cache->addSpriteFramesWithFile("truncated.plist", "sheets/sheet.png"));
    EXPECT_EQ(cache->size(), 0u);
    EXPECT_EQ(cache->getSpriteFrameByName("red.png"), nullptr);
}

TEST_F(AssetsTest, AnimationsAreBuiltFromCachedFrames) {
    // The sheet comes first, because the animation list gives its frames by name and they are
    // looked up in this cache.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheets/sheet.plist");
    AnimationCache* cache = AnimationCache::getInstance();
    ASSERT_TRUE(cache->addAnimationsWithFile("sheets/animations.plist"));

    Animation* blink = cache->getAnimation("blink");
    ASSERT_NE(blink, nullptr);
    ASSERT_EQ(blink->getFrames().size(), 3u);
    EXPECT_EQ(blink->getFrames()[0],
              SpriteFrameCache::getInstance()->getSpriteFrameByName("red.png"));
    EXPECT_EQ(blink->getFrames()[1],
              SpriteFrameCache::getInstance()->getSpriteFrameByName("rotated.png"));
    EXPECT_FLOAT_EQ(blink->getDelayPerUnit(), 0.1f);
    EXPECT_EQ(blink->getLoops(), 2u);
    // Three frames of 0.1 s each. The duration is that of one pass; with the two loops counted it
    // would be 0.6.
    EXPECT_FLOAT_EQ(blink->getDuration(), 0.3f);

    // A missing frame is left out; an animation with no frame at all is not added.
    Animation* patchy = cache->getAnimation("patchy");
    ASSERT_NE(patchy, nullptr);
    EXPECT_EQ(patchy->getFrames().size(), 1u);
    EXPECT_EQ(patchy->getLoops(), 1u);
    EXPECT_EQ(cache->getAnimation("ghost"), nullptr);
    EXPECT_NE(warnings.find("nowhere.png"), std::string::npos);

    // Frames outlive the sheet cache that made them.
    SpriteFrameCache::destroyInstance();
    EXPECT_EQ(blink->getFrames()[0]->getRect(), Rect(0, 0, 16, 16));
    EXPECT_FALSE(cache->addAnimationsWithFile("sheets/missing.plist"));
}

TEST_F(AssetsTest, BitmapFontReadsMetricsGlyphsAndKerning) {
    BitmapFont* font = BitmapFont::getOrLoad("fonts/digits.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(BitmapFont::getOrLoad("fonts/digits.fnt"), font);
    EXPECT_FLOAT_EQ(font->getLineHeight(), 20);
    EXPECT_FLOAT_EQ(font->getBase(), 16);
    EXPECT_FLOAT_EQ(font->getFontSize(), 20);
    EXPECT_EQ(font->getGlyphCount(), 4u);
    const BitmapGlyph* two = font->getGlyph(U'2');
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->rect, Rect(8, 0, 8, 16));
    EXPECT_FLOAT_EQ(two->xAdvance, 10);
    EXPECT_FLOAT_EQ(font->getKerning(U'1', U'2'), -2);
    // Kerning belongs to an ordered pair, so "21" does not take over the value of "12".
    EXPECT_FLOAT_EQ(font->getKerning(U'2', U'1'), 0);
    EXPECT_EQ(font->getGlyph(U'x'), nullptr);
    ASSERT_NE(font->getPageTexture(0), nullptr);
    EXPECT_EQ(font->getPageTexture(0)->getContentSize(), Size(32, 32));
    EXPECT_EQ(font->getPageTexture(3), nullptr);
}

TEST_F(AssetsTest, BitmapFontRejectsTextWithoutMetricsOrCharacters) {
    BitmapFont font;
    // A character without a common line has no line height to go with it; the case below has the
    // metrics but no characters.
    EXPECT_FALSE(font.initWithText("char id=49 x=0 y=0 width=8 height=16\n", "", "a"));
    BitmapFont empty;
    EXPECT_FALSE(empty.initWithText("common lineHeight=20 base=16\n", "", "b"));
    EXPECT_EQ(BitmapFont::getOrLoad("fonts/missing.fnt"), nullptr);
}

TEST_F(AssetsTest, ParticleConfigReadsTheCommonKeys) {
    auto config = ParticleConfig::load("sparks.plist");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->maxParticles, 20);
    EXPECT_FLOAT_EQ(config->duration, 0.25f);
    EXPECT_FLOAT_EQ(config->emissionRate, 40.0f);  // maxParticles / lifespan
    EXPECT_EQ(config->gravity, Vec2(0, -200));
    EXPECT_FLOAT_EQ(config->startColor.g, 0.8f);
    EXPECT_FLOAT_EQ(config->finishColor.a, 0.0f);
    EXPECT_EQ(config->blend, BlendMode::Additive);
    EXPECT_EQ(config->textureFileName, "spark.png");

    EXPECT_FALSE(ParticleConfig::load("truncated.plist"));
    EXPECT_FALSE(ParticleConfig::load("nothing.plist"));
    auto none =
        parsePlist("<plist><dict><key>maxParticles</key><integer>0</integer></dict></plist>");
    // The list parses, so the refusal below comes from the particle settings, which do not accept
    // a maximum of zero.
    ASSERT_TRUE(none);
    EXPECT_FALSE(ParticleConfig::fromPlist(*none, "none"));
    auto huge = parsePlist(
        "<plist><dict><key>maxParticles</key><integer>99999999</integer></dict></plist>");
    ASSERT_TRUE(huge);
    auto limited = ParticleConfig::fromPlist(*huge, "huge");
    ASSERT_TRUE(limited);
    // 99,999,999 is cut to the ceiling of 10000 instead of being refused, and with no blend keys
    // the mode is plain alpha.
    EXPECT_EQ(limited->maxParticles, 10000);
    EXPECT_EQ(limited->blend, BlendMode::Alpha);
}

TEST_F(AssetsTest, NumbersPastTheirTypeAreClampedInListsParticlesAndFonts) {
    const std::string hostile = std::string(MQ_TEST_FIXTURES) + "/hostile/";
    auto read = [&](const std::string& name) {
        std::string text;
        EXPECT_TRUE(FileUtils::getInstance()->readFile(hostile + name, text)) << name;
        return text;
    };
    auto integer = parsePlist(read("plist-integer-1e40.plist"));
    ASSERT_TRUE(integer);
    EXPECT_EQ((*integer)["maxParticles"].asString(), std::to_string(LLONG_MAX));
    // asInt gives the default when a value does not fit an int; cutting it down to 32 bits would
    // turn this one into -1.
    EXPECT_EQ((*integer)["maxParticles"].asInt(5), 5);  // not an int either

    struct Case {
        const char* file;
        int maxParticles;  // 0: refused
    } particles[] = {{"plist-integer-1e40.plist", 10000},
                     {"particle-maxParticles-1e30.plist", 10000},
                     {"particle-maxParticles-neg1e30.plist", 0}};
    for (const Case& c : particles) {
        auto list = parsePlist(read(c.file));
        ASSERT_TRUE(list) << c.file;
        auto config = ParticleConfig::fromPlist(*list, c.file);
        // A refused config is counted as 0. The huge positive values end at the ceiling of 10000;
        // the huge negative one is refused like zero.
        EXPECT_EQ(config ? config->maxParticles : 0, c.maxParticles) << c.file;
    }

    BitmapFont page;
    ASSERT_TRUE(page.initWithText(read("fnt-page-1e39.fnt"), "", "page"));
    ASSERT_NE(page.getGlyph(U'A'), nullptr);
    // The character is kept, but its page number leads to no texture, so a caller has to be ready
    // for null.
    EXPECT_EQ(page.getPageTexture(page.getGlyph(U'A')->page), nullptr);
    BitmapFont pageId;
    ASSERT_TRUE(pageId.initWithText(read("fnt-pageid-1e39.fnt"), "", "page id"));
    EXPECT_NE(warnings.find("bad page id"), std::string::npos) << warnings;
    BitmapFont kerning;
    // 1e30 is far past any character code. Converting such a value straight to an integer type is
    // undefined in C++, so it has to be bounded first; the font must load all the same.
    ASSERT_TRUE(kerning.initWithText(
        "common lineHeight=10 base=8\nchar id=65 width=1\nkerning first=1e30 second=65 amount=1\n",
        "", "kerning"));
}
