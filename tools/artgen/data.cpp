// The animation list, the two particle effects with their textures, and the portal's outline.

#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "art.h"

namespace art {

namespace {

// Holds the tables of frame strips and animations and writes the files that describe them, along
// with two particle effects and the portal's body shape. Painters ask effectFrameCount how many
// frames to draw, and animationList later turns the animation table into a plist, asking the
// Output whether it has each frame listed. The painters must therefore have added their frames
// before writeDataFiles runs. The two tables are separate: a strip made shorter than an animation
// needs stops the run with an exception.
struct Strip {
    const char* prefix;
    int first;
    int count;
};

// Every frame strip drawn by the painters: prefix, first number, number of frames.
const Strip kStrips[] = {
    {"bomb", 1, 6},           {"zombie", 1, 8},         {"elec", 0, 8},  {"atomic", 0, 12},
    {"bubble_burst_", 1, 8},  {"blastcircular", 0, 10}, {"boom", 1, 14}, {"ww", 1, 6},
    {"newlightining", 0, 12}, {"glare", 0, 8},          {"GWK", 1, 8},   {"Tandrel", 1, 8},
    {"pandaIdle", 1, 4},      {"pandaHappy", 1, 4},
};

// Several entries may cut up one strip: the 14 boom frames are split into 1 to 8 and 9 to 14, two
// animations with their own delays.
struct Animation {
    // Written unchanged as the plist key, so its spelling and case are what a lookup must use.
    const char* name;
    const char* prefix;
    int from;   // first frame number
    int count;  // number of frames
    // Seconds per frame, so a pass lasts count times delay: 12 frames at 0.04 make 0.48 s.
    double delay;
};

// Durations: a burst lasts about a quarter second (bursts follow each other every 0.03 s), the
// bomb's three stages together under a second, the row eliminator's lightning about half a
// second, the markers and icons loop.
const Animation kAnimations[] = {
    {"bomb", "bomb", 1, 6, 0.10},
    {"zombie", "zombie", 1, 8, 0.10},
    {"electriccloth", "elec", 0, 8, 0.05},
    {"atomic", "atomic", 0, 12, 0.05},
    {"bubbleburst", "bubble_burst_", 1, 8, 0.03},
    {"blastcircular", "blastcircular", 0, 10, 0.04},
    {"BombExplosionAnimation", "boom", 1, 8, 0.04},
    {"ww", "ww", 1, 6, 0.04},
    {"BombExplosionAnimation1", "boom", 9, 6, 0.05},
    {"newLightining", "newlightining", 0, 12, 0.04},
    {"hiddenExplode", "glare", 0, 8, 0.04},
    {"glimmerWick", "GWK", 1, 8, 0.12},
    {"Tandrel", "Tandrel", 1, 8, 0.12},
    {"pandaIdle", "pandaIdle", 1, 4, 0.25},
    {"pandaHappy", "pandaHappy", 1, 4, 0.15},
};

// Gives up to six significant digits without trailing zeros: 0.10 becomes 0.1 and 20/720 becomes
// 0.0277778. The decimal mark follows the C locale, which is a point unless the program calls
// setlocale.
std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// The text is built in memory and handed over at the end, so a missing frame throws before any of
// this plist is written.
void animationList(Output& out) {
    std::ostringstream s;
    s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
      << "<key>animations</key>\n<dict>\n";
    for (const Animation& a : kAnimations) {
        s << "<key>" << a.name << "</key>\n<dict>\n<key>delay</key><real>" << num(a.delay)
          << "</real>\n<key>frames</key>\n<array>\n";
        for (int i = 0; i < a.count; ++i) {
            // The number counts on from the entry's first frame: the second boom entry, from 9
            // with 6 frames, yields boom9.png to boom14.png.
            std::string frame = a.prefix + std::to_string(a.from + i) + ".png";
            if (!out.hasFrame(frame)) {
                throw std::runtime_error(std::string("animation ") + a.name +
                                         " lists a frame no sheet has: " + frame);
            }
            s << "<string>" << frame << "</string>\n";
        }
        // The table has no field for loops; every animation gets 1.
        s << "</array>\n<key>loops</key><integer>1</integer>\n</dict>\n";
    }
    s << "</dict>\n</dict>\n</plist>\n";
    out.text("animations/animations.plist", s.str());
}

// Filled by position in writeDataFiles, so the field order is part of the contract. A number
// inserted in the middle would shift the following values into the wrong fields, often without a
// compile error.
struct Particle {
    const char* file;
    const char* texture;
    int maxParticles;
    // Times are in seconds. The droplet effect emits for 0.25 and its particles live 0.6 plus or
    // minus 0.2, so the last are gone after about 1.05.
    double duration, life, lifeVar, angle, angleVar, speed, speedVar, gravityY, radial, tangential,
        startSize, startSizeVar, endSize, posVarX, posVarY;
    Rgb start, end;
    // colourVar spreads the red, green and blue of the start colour alike; alpha and the end
    // colour get no variance.
    double startAlpha, endAlpha, colourVar;
};

// Properties without a field in Particle, such as sideways gravity and rotation, are written as
// constants shared by both effects.
void particleFile(Output& out, const Particle& p) {
    std::ostringstream s;
    // Both helpers append to the stream by reference, so keys appear in the order of the calls.
    auto real = [&](const char* key, double v) {
        s << "<key>" << key << "</key><real>" << num(v) << "</real>\n";
    };
    auto integer = [&](const char* key, int v) {
        s << "<key>" << key << "</key><integer>" << v << "</integer>\n";
    };
    s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    s << "<key>configName</key><string>" << p.file << "</string>\n";
    integer("maxParticles", p.maxParticles);
    real("duration", p.duration);
    real("particleLifespan", p.life);
    real("particleLifespanVariance", p.lifeVar);
    real("angle", p.angle);
    real("angleVariance", p.angleVar);
    real("speed", p.speed);
    real("speedVariance", p.speedVar);
    real("gravityx", 0);
    real("gravityy", p.gravityY);
    real("radialAcceleration", p.radial);
    real("radialAccelVariance", 0);
    real("tangentialAcceleration", p.tangential);
    real("tangentialAccelVariance", 0);
    real("startParticleSize", p.startSize);
    real("startParticleSizeVariance", p.startSizeVar);
    real("finishParticleSize", p.endSize);
    real("finishParticleSizeVariance", 0);
    real("rotationStart", 0);
    // A spread of 180 either way lets a particle start at any rotation, and the same below lets it
    // end at any.
    real("rotationStartVariance", 180);
    real("rotationEnd", 0);
    real("rotationEndVariance", 180);
    real("startColorRed", p.start.r);
    real("startColorGreen", p.start.g);
    real("startColorBlue", p.start.b);
    real("startColorAlpha", p.startAlpha);
    real("startColorVarianceRed", p.colourVar);
    real("startColorVarianceGreen", p.colourVar);
    real("startColorVarianceBlue", p.colourVar);
    real("startColorVarianceAlpha", 0);
    real("finishColorRed", p.end.r);
    real("finishColorGreen", p.end.g);
    real("finishColorBlue", p.end.b);
    real("finishColorAlpha", p.endAlpha);
    real("finishColorVarianceRed", 0);
    real("finishColorVarianceGreen", 0);
    real("finishColorVarianceBlue", 0);
    real("finishColorVarianceAlpha", 0);
    real("sourcePositionx", 0);
    real("sourcePositiony", 0);
    real("sourcePositionVariancex", p.posVarX);
    real("sourcePositionVariancey", p.posVarY);
    integer("emitterType", 0);
    integer("blendFuncSource", 770);
    integer("blendFuncDestination", 1);
    s << "<key>textureFileName</key><string>" << p.texture << "</string>\n";
    s << "</dict>\n</plist>\n";
    out.text(p.file, s.str());
}

// White, so that the effect's start and finish colours decide the tint. The glow's radius of 16
// reaches the canvas edges.
Pic softDot() {
    Pic p = canvas(32, 32);
    glow(p->cr(), 16, 16, 16, {1, 1, 1}, 1.0);
    return p;
}

Pic starSprite() {
    Pic p = canvas(32, 32);
    glow(p->cr(), 16, 16, 16, {1, 1, 0.9}, 0.5);
    starPath(p->cr(), 16, 17, 14, 6, 5, 0);
    cairo_set_source_rgb(p->cr(), 1, 1, 1);
    cairo_fill(p->cr());
    return p;
}

// Exports the polygons that portalFront paints, so a change in portalOutline reaches picture and
// body together.
void portalShape(Output& out) {
    Outline o = portalOutline();
    std::ostringstream s;
    s << "{\n  \"rigidBodies\": [\n    {\n      \"name\": \"portalbody\",\n"
      << "      \"imagePath\": \"baseportal.png\",\n"
      << "      \"origin\": {\"x\": 0, \"y\": 0},\n      \"polygons\": [\n";
    for (size_t i = 0; i < o.pieces.size(); ++i) {
        s << "        [";
        for (size_t k = 0; k < o.pieces[i].size(); ++k) {
            // Units of the picture's width, y up from the bottom-left corner.
            double x = o.pieces[i][k].first / o.width;
            // Height is flipped and divided by the width too, which keeps the proportions. The tip
            // of the second post, pixel (144, 4), becomes x 0.2 and y 106/720 = 0.147222.
            double y = (o.height - o.pieces[i][k].second) / o.width;
            s << (k ? ", " : "") << "{\"x\": " << num(x) << ", \"y\": " << num(y) << "}";
        }
        // JSON allows no comma after the last element, hence the test here and the leading
        // separator in the inner loop.
        s << "]" << (i + 1 < o.pieces.size() ? "," : "") << "\n";
    }
    s << "      ],\n      \"circles\": [],\n      \"shapes\": []\n    }\n  ],\n"
      << "  \"dynamicObjects\": []\n}\n";
    out.text("portal.json", s.str());
}

}  // namespace

// Compares the whole prefix, including case and any trailing underscore. An unknown one throws, so
// a misspelt name stops the run rather than producing an empty strip.
int effectFrameCount(const std::string& prefix) {
    for (const Strip& s : kStrips) {
        if (prefix == s.prefix) return s.count;
    }
    throw std::runtime_error("no frame strip " + prefix);
}

// Call after the painters, because animationList looks up their frames. It comes first, so a
// failed lookup leaves the other files here unwritten.
void writeDataFiles(Output& out) {
    animationList(out);
    // The two texture names are repeated in the particle descriptions below and must match them.
    out.file("particle_texture.png", softDot());
    out.file("starParticle.png", starSprite());
    // A puff of glassy droplets where a bubble breaks against the wall or a gabriz bursts.
    particleFile(out, {"particle_texture.plist",
                       "particle_texture.png",
                       60,
                       0.25,
                       0.6,
                       0.2,
                       90,
                       360,
                       190,
                       60,
                       -350,
                       0,
                       0,
                       22,
                       8,
                       4,
                       10,
                       10,
                       {0.75, 0.9, 1.0},
                       {0.4, 0.6, 1.0},
                       1.0,
                       0.0,
                       0.15});
    // Golden stars scattering from a star as it is earned.
    particleFile(out, {"starParticleEffect.plist",
                       "starParticle.png",
                       40,
                       0.2,
                       0.9,
                       0.3,
                       90,
                       360,
                       150,
                       50,
                       -120,
                       0,
                       30,
                       28,
                       8,
                       0,
                       6,
                       6,
                       {1.0, 0.85, 0.3},
                       {1.0, 0.6, 0.1},
                       1.0,
                       0.0,
                       0.1});
    portalShape(out);
}

}  // namespace art
