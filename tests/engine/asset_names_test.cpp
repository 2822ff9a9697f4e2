// Every asset name the game asks for is in the generated asset tree: picture files, sprite-sheet
// frames, animations and their frames, fonts, particles, skeletons and the portal outline.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <pugixml.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The build passes this folder in as a macro; every path the tests open is this root plus a name.
const std::string kRoot = MQ_TEST_ASSETS;

// A name without a folder may also be found under these search paths.
const char* kSearchPaths[] = {"", "skeletons/", "Locked/", "pause/"};

// Tries the name under each search path in turn and stops at the first regular file. The empty
// first entry covers names that already carry their folder, such as "Panel/home.png". A directory
// of the same name does not count.
bool findFile(const std::string& name) {
    for (const char* dir : kSearchPaths) {
        if (fs::is_regular_file(kRoot + "/" + dir + name)) return true;
    }
    return false;
}

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string and no
// error, so callers have to check the size before they index into the result.
std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Width and height from a PNG header; (0, 0) if the file is not a PNG.
std::pair<int, int> pngSize(const std::string& path) {
    std::string d = readFile(path);
    // The signature is one non-text byte followed by the letters PNG, hence the compare from
    // offset 1. The 24-byte minimum covers the last byte of the height, at offset 23, so the reads
    // below stay inside the string.
    if (d.size() < 24 || d.compare(1, 3, "PNG") != 0) return {0, 0};
    // PNG stores numbers with the high byte first. The casts to uint8_t keep bytes of 0x80 and
    // above from turning negative where char is signed: 00 00 02 80 gives 2 * 256 + 128 = 640.
    auto be = [&](size_t o) {
        return int((uint8_t(d[o]) << 24) | (uint8_t(d[o + 1]) << 16) | (uint8_t(d[o + 2]) << 8) |
                   uint8_t(d[o + 3]));
    };
    // An 8-byte signature, a 4-byte chunk length and a 4-byte chunk type come first, which puts
    // the width at 16 and the height right after it at 20.
    return {be(16), be(20)};
}

// Paths without extension: the loaders add ".plist", and the texture's name is read from the list
// itself. If a sheet is left out here, pictures whose frames are only in that sheet are reported
// as missing.
const char* kSheets[] = {
    "animations/bubblenewbirst",
    "animations/newlightining",
    "animations/electric-ball",
    "animations/bubbleseteffect",
    "animations/boombastic-wh",
    "animations/blastcircular",
    "animations/pandaIdle",
    "animations/pandaHappy",
    "animations/Bubbles",
    "animations/glare-reveal",
    "Panel/Panels",
    "GamePromo/glimmerWick",
    "GamePromo/Tandrel",
};

// Picture names the game uses; each must be a file and a sprite-sheet frame.
const char* kPictures[] = {
    "0.png",
    "1.png",
    "2.png",
    "3.png",
    "4.png",
    "5.png",
    "6.png",
    "7.png",
    "8.png",
    "BonusScreen/bg.png",
    "BonusScreen/bonus.png",
    "BonusScreen/playon.png",
    "GWK1.png",
    "GamePromo/adGlow.png",
    "GamePromo/adPanel.png",
    "Panel/button/next.png",
    "Panel/button/reload.png",
    "Panel/completed.png",
    "Panel/failed.png",
    "Panel/home.png",
    "Panel/laterBtn.png",
    "Panel/laterdull.png",
    "Panel/next.png",
    "Panel/out_of_bubbles.png",
    "Panel/play.png",
    "Panel/rateBg.png",
    "Panel/rateBtn.png",
    "Panel/readybase.png",
    "Panel/reload.png",
    "Panel/score_rect.png",
    "Panel/star0.png",
    "Panel/star1.png",
    "Panel/star2.png",
    "Panel/starblank0.png",
    "Panel/starblank1.png",
    "Panel/starblank2.png",
    "Panel/target.png",
    "Panel/updateBg.png",
    "Panel/updateBtn.png",
    "Tandrel1.png",
    "atomic0.png",
    "back.png",
    "backHome.png",
    "ballstandbottom.png",
    "ballstandtop.png",
    "base.png",
    "baseportal.png",
    "baseportaltop.png",
    "black.png",
    "blankstar1.png",
    "blastcircular0.png",
    "blur.png",
    "bomb1.png",
    "boom1.png",
    "bottomforhexagon.png",
    "bubble_burst_1.png",
    "cancel.png",
    "cannon-new.png",
    "cannon-newtop.png",
    "cannonbomb.png",
    "elec0.png",
    "emptybubble.png",
    "exitpanel/close.png",
    "exitpanel/ok.png",
    "exitpanel/panel.png",
    "freepanda.png",
    "freezed.png",
    "gabriz.png",
    "gabrizchild1.png",
    "gabrizchild2.png",
    "gabrizchild3.png",
    "glare0.png",
    "glass-trim.png",
    "grass.png",
    "hurdlebubble.png",
    "leg-new.png",
    "light.png",
    "locked.png",
    "music.png",
    "newPanels/bar_base.png",
    "newPanels/bar_top.png",
    "newPanels/scorepanel.png",
    "newPanels/top_panel.png",
    "newlightining0.png",
    "nextLevelPg.png",
    "offmusic.png",
    "offsound.png",
    "particle.png",
    "pause/moregames.png",
    "pause/pp.png",
    "pause/rate.png",
    "pauseBtn.png",
    "pausepanel.png",
    "question.png",
    "r1.png",
    "rainbow.png",
    "reapercell.png",
    "rect.png",
    "sound.png",
    "spelled.png",
    "star1.png",
    "star2.png",
    "star3.png",
    "star.png",
    "switchBubble.png",
    "symbol.png",
    "titlename.png",
    "unlocked.png",
    "wheel1.png",
    "wood.png",
    "wood_crack.png",
    "zombie1.png",
    "zombie2.png",
};

// Files only: backgrounds and data files.
const char* kFiles[] = {
    "bg.jpg",
    "Locked/LevelPage.jpg",
    "res/planetpagebg.png",
    "animations/animations.plist",
    "Panel/newFont/coloredNum.fnt",
    "Panel/newFont/simpleNum.fnt",
    "Panel/newFont/simpleAlphabet.fnt",
    "Panel/newFont/coloredAlphabet.fnt",
    "particle_texture.plist",
    "starParticleEffect.plist",
    "portal.json",
    "Small-panda/small-panda.json",
    "Small-panda/small-panda.atlas",
    "Big-panda-animations/big-panda-animations.json",
    "Big-panda-animations/big-panda-animations.atlas",
};

// Checked one way only: animations.plist may hold further animations, but must not lack one of
// these.
const char* kAnimations[] = {
    "bomb",
    "zombie",
    "electriccloth",
    "atomic",
    "bubbleburst",
    "blastcircular",
    "BombExplosionAnimation",
    "ww",
    "BombExplosionAnimation1",
    "newLightining",
    "hiddenExplode",
    "glimmerWick",
    "Tandrel",
};

// Every frame of every sheet, by name.
std::map<std::string, std::string> loadFrames() {
    // Maps a frame name to its sheet; if two sheets share a name, the later one in kSheets wins.
    // The tests only ask whether a name is present.
    std::map<std::string, std::string> frames;
    for (const char* sheet : kSheets) {
        pugi::xml_document doc;
        // A list that does not load is passed over here without a failure;
        // SheetsMatchTheirTextures is the test that asserts on loading.
        if (!doc.load_file((kRoot + "/" + sheet + ".plist").c_str())) continue;
        pugi::xml_node dict = doc.child("plist").child("dict");
        // Keys and values in a plist dict are alternating siblings, so the walk goes from key to
        // key and takes the value from the node that follows.
        for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
            if (std::string(k.text().get()) != "frames") continue;
            pugi::xml_node list = k.next_sibling("dict");
            // Only direct children are visited, so the keys inside a frame's own dict, such as
            // "rotated", are not taken for frame names.
            for (pugi::xml_node f = list.child("key"); f; f = f.next_sibling("key")) {
                frames[f.text().get()] = sheet;
            }
        }
    }
    return frames;
}

// The value node after <key>name</key> in a plist dict.
pugi::xml_node plistValue(pugi::xml_node dict, const std::string& name) {
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        // pugixml drops blank text between elements by default, so the next sibling is the value
        // element itself.
        if (name == k.text().get()) return k.next_sibling();
    }
    // An empty node, on which further lookups give empty nodes and empty text. Chained calls
    // therefore need no check in between; a missing key shows up in the final comparison.
    return {};
}

}  // namespace

TEST(AssetNames, EveryPictureIsAFileAndAFrame) {
    auto frames = loadFrames();
    // Stops here when no sheet could be read; otherwise each picture below would fail for the same
    // cause and bury it.
    ASSERT_FALSE(frames.empty()) << "no sprite sheets under " << kRoot;
    for (const char* name : kPictures) {
        // EXPECT rather than ASSERT, so that one run lists all the missing names.
        EXPECT_TRUE(findFile(name)) << "file " << name;
        EXPECT_TRUE(frames.count(name)) << "frame " << name;
    }
    for (const char* name : kFiles) EXPECT_TRUE(findFile(name)) << name;
    // Debris pieces are frames only.
    for (const char* piece : {"piece", "hurdlepiece", "icepiece"}) {
        // Three prefixes with six numbers each, from piece1.png to icepiece6.png, make 18 names.
        for (int i = 1; i <= 6; ++i) {
            std::string name = piece + std::to_string(i) + ".png";
            EXPECT_TRUE(frames.count(name)) << name;
        }
    }
    // The backgrounds are real JPEGs.
    for (const char* jpg : {"bg.jpg", "Locked/LevelPage.jpg"}) {
        std::string d = readFile(kRoot + "/" + jpg);
        // Has to be fatal: the lines below index the first two bytes, and a missing file reads as
        // an empty string.
        ASSERT_GE(d.size(), 3u) << jpg;
        // A JPEG begins with the bytes FF D8. Without the cast, a signed char holding FF would
        // compare as -1.
        EXPECT_EQ(uint8_t(d[0]), 0xFF);
        EXPECT_EQ(uint8_t(d[1]), 0xD8) << jpg << " is not a JPEG";
    }
}

TEST(AssetNames, SheetsMatchTheirTextures) {
    for (const char* sheet : kSheets) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((kRoot + "/" + sheet + ".plist").c_str())) << sheet;
        pugi::xml_node root = doc.child("plist").child("dict");
        pugi::xml_node meta = plistValue(root, "metadata");
        std::string texture = plistValue(meta, "textureFileName").text().get();
        // The texture is looked for in the folder of its list, so "Panel/Panels" leads to a
        // picture inside Panel/.
        std::string texturePath = (fs::path(kRoot + "/" + sheet).parent_path() / texture).string();
        auto [w, h] = pngSize(texturePath);
        // pngSize gives 0 both for a missing file and for one that is not a PNG, so this check
        // catches either.
        ASSERT_GT(w, 0) << sheet << ": texture " << texture;
        // The text has to match exactly, without blanks: a 640 by 480 texture needs "{640,480}".
        EXPECT_EQ(plistValue(meta, "size").text().get(),
                  "{" + std::to_string(w) + "," + std::to_string(h) + "}")
            << sheet;
        pugi::xml_node frames = plistValue(root, "frames");
        int count = 0;
        for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
            pugi::xml_node f = k.next_sibling("dict");
            int x, y, fw, fh;
            // sscanf returns how many numbers it filled in. With fewer than four some would stay
            // unset, so the test stops before they are used.
            ASSERT_EQ(std::sscanf(plistValue(f, "frame").text().get(), "{{%d,%d},{%d,%d}}", &x, &y,
                                  &fw, &fh),
                      4)
                << k.text().get();
            // The far edges may touch the border but not pass it: in a 64-wide texture, x = 48
            // with width 16 fits and x = 49 does not.
            EXPECT_TRUE(x >= 0 && y >= 0 && fw > 0 && fh > 0 && x + fw <= w && y + fh <= h)
                << sheet << " " << k.text().get();
            // A plist boolean is an empty element, so its value is the tag's name and not its
            // text. The bounds check above relies on it, because it takes the width along x, which
            // suits only frames stored unturned.
            EXPECT_STREQ(plistValue(f, "rotated").name(), "false");
            ++count;
        }
        // Without any frames the loop runs zero times and reports nothing; the count is what
        // notices it.
        EXPECT_GT(count, 0) << sheet;
    }
}

TEST(AssetNames, EveryAnimationAndItsFramesExist) {
    auto frames = loadFrames();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((kRoot + "/animations/animations.plist").c_str()));
    pugi::xml_node anims = plistValue(doc.child("plist").child("dict"), "animations");
    std::set<std::string> names;
    for (pugi::xml_node k = anims.child("key"); k; k = k.next_sibling("key")) {
        std::string name = k.text().get();
        names.insert(name);
        pugi::xml_node a = k.next_sibling("dict");
        // A missing delay reads as 0 and fails here as well.
        EXPECT_GT(plistValue(a, "delay").text().as_double(), 0.0) << name;
        int n = 0;
        for (pugi::xml_node f : plistValue(a, "frames").children("string")) {
            EXPECT_TRUE(frames.count(f.text().get())) << name << ": " << f.text().get();
            ++n;
        }
        EXPECT_GT(n, 1) << name;
    }
    for (const char* name : kAnimations) EXPECT_TRUE(names.count(name)) << name;
}

TEST(AssetNames, FontsHaveTheirGlyphsOnTheirPages) {
    struct Case {
        const char* font;
        std::string mustHave;
    } cases[] = {
        {"coloredNum", "0123456789/:.,+- "},
        {"simpleNum", "0123456789/:.,+- "},
        {"simpleAlphabet", "Score Level do you want to exit Need more bubbles?!"},
        {"coloredAlphabet", "Need more bubbles to play on..?"},
    };
    for (const Case& c : cases) {
        std::string dir = kRoot + "/Panel/newFont/";
        // A .fnt file is text with one record per line, told apart by its first word. The "common"
        // line has to come before the "char" lines, because glyphs are checked against scaleW and
        // scaleH while reading.
        std::istringstream in(readFile(dir + c.font + ".fnt"));
        std::string line, page;
        std::set<int> ids;
        int scaleW = 0, scaleH = 0;
        bool inside = true;
        while (std::getline(in, line)) {
            if (line.rfind("common ", 0) == 0) {
                std::sscanf(line.c_str() + line.find("scaleW="), "scaleW=%d scaleH=%d", &scaleW,
                            &scaleH);
            } else if (line.rfind("page ", 0) == 0) {
                // Skips the six characters of file=" and then reads up to the closing quote, so
                // file="abc.png" gives abc.png.
                size_t q = line.find("file=\"") + 6;
                page = line.substr(q, line.find('"', q) - q);
            } else if (line.rfind("char ", 0) == 0) {
                int id, x, y, w, h;
                // A blank in the pattern matches a run of blanks, so padded columns are read too,
                // but the fields must come in this order.
                ASSERT_EQ(std::sscanf(line.c_str(), "char id=%d x=%d y=%d width=%d height=%d", &id,
                                      &x, &y, &w, &h),
                          5)
                    << line;
                ids.insert(id);
                // One stray glyph turns this false for good, which gives a single failure per font
                // instead of one per glyph.
                inside = inside && x + w <= scaleW && y + h <= scaleH;
            }
        }
        EXPECT_TRUE(inside) << c.font;
        // Ties the header's size to the real picture; the glyph check above only says something
        // about the picture if the two agree.
        EXPECT_EQ(pngSize(dir + page), std::make_pair(scaleW, scaleH)) << c.font;
        // Glyph ids are character codes and these strings are plain ASCII, so a char can be looked
        // up directly.
        for (char ch : c.mustHave) EXPECT_TRUE(ids.count(ch)) << c.font << " '" << ch << "'";
    }
}

TEST(AssetNames, ParticlesNameTheirTextures) {
    for (const char* file : {"particle_texture.plist", "starParticleEffect.plist"}) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((kRoot + "/" + file).c_str())) << file;
        pugi::xml_node d = doc.child("plist").child("dict");
        EXPECT_TRUE(findFile(plistValue(d, "textureFileName").text().get())) << file;
        EXPECT_GT(plistValue(d, "maxParticles").text().as_int(), 0) << file;
        EXPECT_GT(plistValue(d, "particleLifespan").text().as_double(), 0.0) << file;
        // Type 0 is required; as_int() also gives 0 when the key is absent.
        EXPECT_EQ(plistValue(d, "emitterType").text().as_int(), 0) << file;
    }
}

TEST(AssetNames, PortalOutlineFitsItsPicture) {
    rapidjson::Document doc;
    doc.Parse(readFile(kRoot + "/portal.json").c_str());
    ASSERT_FALSE(doc.HasParseError());
    auto [w, h] = pngSize(kRoot + "/baseportal.png");
    ASSERT_GT(w, 0);
    // Points into doc, so it is valid only while doc is alive and unchanged.
    const rapidjson::Value* body = nullptr;
    for (auto& b : doc["rigidBodies"].GetArray()) {
        if (std::string(b["name"].GetString()) == "portalbody") body = &b;
    }
    ASSERT_NE(body, nullptr);
    ASSERT_GT((*body)["polygons"].Size(), 1u);
    for (auto& polygon : (*body)["polygons"].GetArray()) {
        EXPECT_GE(polygon.Size(), 3u);
        for (auto& p : polygon.GetArray()) {
            double x = p["x"].GetDouble(), y = p["y"].GetDouble();
            // Both coordinates are measured in picture widths, so x ends at 1 and y at h / w: a
            // picture 200 wide and 100 high allows y up to 0.5. The tiny margin absorbs rounding
            // for points on the edge.
            EXPECT_TRUE(x >= 0 && x <= 1 && y >= 0 && y <= double(h) / w + 1e-9) << x << "," << y;
        }
    }
}
