/*
 * Turns the atlas and skeleton JSON into flat arrays, then works out from them where each slot's
 * picture sits at a given moment. Loading resolves names to array indices as it goes, so the order
 * is fixed: regions before slots, parent bones before children, bones before slots and timelines.
 * Posing copies the setup bones, applies the timeline values sampled at the wrapped or clamped
 * time, chains the transforms down from the roots and places each slot by its region's pivot. It
 * relies on checks made while loading: valid indices, non-empty sorted keys and no negative
 * duration.
 */
#include "engine/skeleton/skeleton_data.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/assets/json_parse.h"

namespace eng {

namespace {

using Value = rapidjson::Value;

bool parseDocument(std::string_view text, rapidjson::Document& doc, const char* what,
                   std::string& error) {
    const rapidjson::ParseResult parsed = json::parse(text, doc);
    if (parsed.IsError()) {
        error = std::string(what) + ": invalid JSON at offset " + std::to_string(parsed.Offset()) +
                ": " + rapidjson::GetParseError_En(parsed.Code());
        return false;
    }
    if (!doc.IsObject()) {
        error = std::string(what) + ": the top level is not an object";
        return false;
    }
    return true;
}

// A number member, or `fallback` when it is absent; false when present but not a number.
bool number(const Value& obj, const char* key, float fallback, float* out) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) {
        *out = fallback;
        return true;
    }
    if (!it->value.IsNumber()) return false;
    // Reading a double first lets the range be tested before narrowing: 1e39 is a number in JSON
    // but lies above a float's limit of about 3.4e38, so it is refused. `out` is left unset on
    // either refusal.
    const double value = it->value.GetDouble();
    // Past a float's range is not a pose (and converting it would be undefined).
    if (!(std::fabs(value) <= double(std::numeric_limits<float>::max()))) return false;
    *out = static_cast<float>(value);
    return true;
}

bool requiredNumber(const Value& obj, const char* key, float* out) {
    return obj.HasMember(key) && number(obj, key, 0, out);
}

// The pointer leads into the JSON document's own storage, so the parsers copy the text into a
// std::string before their document goes away.
const char* string(const Value& obj, const char* key) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd() || !it->value.IsString()) return nullptr;
    return it->value.GetString();
}

// Transforms apply right to left: scale, then turn, then move. With x 10, y 0, 90 degrees and
// scale 2, the point (1, 0) goes to (2, 0), then (0, 2), then (10, 2).
AffineTransform local(float x, float y, float degrees, float sx, float sy) {
    return AffineTransform::translation(x, y)
        .concat(AffineTransform::rotation(degrees * std::numbers::pi_v<float> / 180.f))
        .concat(AffineTransform::scale(sx, sy));
}

}  // namespace

bool SkeletonData::load(std::string_view skeletonJson, std::string_view atlasJson,
                        std::string* error) {
    *this = SkeletonData();
    std::string message;
    // The atlas goes first because each slot is looked up among its regions. Either parser can
    // stop halfway with some arrays filled, which is why a failure resets the whole object again.
    if (!parseAtlas(atlasJson, message) || !parseSkeleton(skeletonJson, message)) {
        *this = SkeletonData();
        if (error) *error = message;
        return false;
    }
    return true;
}

bool SkeletonData::parseAtlas(std::string_view text, std::string& error) {
    rapidjson::Document doc;
    if (!parseDocument(text, doc, "atlas", error)) return false;
    const char* page = string(doc, "page");
    if (!page || !*page) {
        error = "atlas: no \"page\" file name";
        return false;
    }
    page_ = page;
    float w = 0, h = 0;
    if (!requiredNumber(doc, "width", &w) || !requiredNumber(doc, "height", &h) || w <= 0 ||
        h <= 0) {
        error = "atlas: the page needs a positive \"width\" and \"height\"";
        return false;
    }
    pageSize_ = {w, h};
    auto regions = doc.FindMember("regions");
    if (regions == doc.MemberEnd() || !regions->value.IsObject()) {
        error = "atlas: no \"regions\" object";
        return false;
    }
    for (auto& m : regions->value.GetObject()) {
        std::string name = m.name.GetString();
        const Value& r = m.value;
        // These hold nothing until read, and the reads stop at the first failure. Width and height
        // must come before the pivots, whose fallbacks are half of them: a region 150 wide without
        // pivotX gets 75.
        float x, y, rw, rh, px, py;
        if (!r.IsObject() || !requiredNumber(r, "x", &x) || !requiredNumber(r, "y", &y) ||
            !requiredNumber(r, "width", &rw) || !requiredNumber(r, "height", &rh) ||
            !number(r, "pivotX", rw / 2, &px) || !number(r, "pivotY", rh / 2, &py)) {
            error = "atlas: region \"" + name + "\" needs numbers x, y, width, height";
            return false;
        }
        // Touching the page's far edge is allowed: on a page 512 wide, x 400 with width 112 fits
        // and 113 does not. The pivot is not held to the region, so it may lie outside the
        // picture.
        if (rw <= 0 || rh <= 0 || x < 0 || y < 0 || x + rw > w || y + rh > h) {
            error = "atlas: region \"" + name + "\" lies outside the page";
            return false;
        }
        regions_.push_back({name, Rect(x, y, rw, rh), Vec2(px, py)});
    }
    return true;
}

bool SkeletonData::parseSkeleton(std::string_view text, std::string& error) {
    rapidjson::Document doc;
    if (!parseDocument(text, doc, "skeleton", error)) return false;
    // At least one bone is required, and empty() relies on it: no bones means that nothing is
    // loaded.
    auto bones = doc.FindMember("bones");
    if (bones == doc.MemberEnd() || !bones->value.IsArray() || bones->value.Empty()) {
        error = "skeleton: no \"bones\" array";
        return false;
    }
    for (const Value& b : bones->value.GetArray()) {
        const char* name = b.IsObject() ? string(b, "name") : nullptr;
        if (!name) {
            error = "skeleton: a bone without a name";
            return false;
        }
        if (boneIndex(name) >= 0) {
            error = std::string("skeleton: bone \"") + name + "\" is defined twice";
            return false;
        }
        Bone bone{name, -1, 0, 0, 0, 1, 1};
        // The parent is searched only among the bones stored so far, so its index is lower than
        // this bone's. That rules out cycles and lets pose() work through the bones in one pass.
        if (b.HasMember("parent")) {
            const char* parent = string(b, "parent");
            bone.parent = parent ? boneIndex(parent) : -1;
            if (bone.parent < 0) {
                error = std::string("skeleton: bone \"") + name +
                        "\" names a parent that is not defined before it";
                return false;
            }
        }
        if (!number(b, "x", 0, &bone.x) || !number(b, "y", 0, &bone.y) ||
            !number(b, "rotation", 0, &bone.rotation) || !number(b, "scaleX", 1, &bone.scaleX) ||
            !number(b, "scaleY", 1, &bone.scaleY)) {
            error = std::string("skeleton: bone \"") + name + "\" has a value that is not a number";
            return false;
        }
        bones_.push_back(bone);
    }

    auto slots = doc.FindMember("slots");
    if (slots == doc.MemberEnd() || !slots->value.IsArray()) {
        error = "skeleton: no \"slots\" array";
        return false;
    }
    for (const Value& s : slots->value.GetArray()) {
        const char* name = s.IsObject() ? string(s, "name") : nullptr;
        const char* bone = name ? string(s, "bone") : nullptr;
        const char* region = name ? string(s, "region") : nullptr;
        if (!name || !bone || !region) {
            error = "skeleton: a slot needs \"name\", \"bone\" and \"region\"";
            return false;
        }
        int bi = boneIndex(bone);
        const Region* r = this->region(region);
        if (bi < 0 || !r) {
            error = std::string("skeleton: slot \"") + name + "\" names an unknown " +
                    (bi < 0 ? "bone" : "atlas region");
            return false;
        }
        // The region is kept as an index, not as the pointer just found, because an index stays
        // right when the SkeletonData object is copied.
        slots_.push_back({name, bi, static_cast<int>(r - regions_.data())});
    }

    auto anims = doc.FindMember("animations");
    if (anims == doc.MemberEnd()) return true;
    if (!anims->value.IsObject()) {
        error = "skeleton: \"animations\" is not an object";
        return false;
    }
    for (auto& m : anims->value.GetObject()) {
        Animation anim{m.name.GetString(), 0, {}};
        const std::string where = "skeleton: animation \"" + anim.name + "\"";
        const Value& a = m.value;
        if (!a.IsObject()) {
            error = where + " is not an object";
            return false;
        }
        auto timelines = a.FindMember("timelines");
        if (timelines == a.MemberEnd() || !timelines->value.IsArray()) {
            error = where + " has no \"timelines\" array";
            return false;
        }
        // The latest key time over all the animation's timelines, used when "duration" is absent:
        // timelines ending at 1.5 and 2 seconds give 2.
        float lastKey = 0;
        for (const Value& t : timelines->value.GetArray()) {
            const char* bone = t.IsObject() ? string(t, "bone") : nullptr;
            const char* type = bone ? string(t, "type") : nullptr;
            int bi = bone ? boneIndex(bone) : -1;
            if (bi < 0 || !type) {
                error = where + ": a timeline needs a known \"bone\" and a \"type\"";
                return false;
            }
            Timeline tl{bi, Channel::Rotate, {}};
            std::string kind = type;
            if (kind == "rotate") {
                tl.channel = Channel::Rotate;
            } else if (kind == "translate") {
                tl.channel = Channel::Translate;
            } else if (kind == "scale") {
                tl.channel = Channel::Scale;
            } else {
                error = where + ": unknown timeline type \"" + kind + "\"";
                return false;
            }
            auto keys = t.FindMember("keys");
            // sample() reads the first and last key without asking, so a timeline must have at
            // least one.
            if (keys == t.MemberEnd() || !keys->value.IsArray() || keys->value.Empty()) {
                error = where + ": a timeline without keys";
                return false;
            }
            for (const Value& k : keys->value.GetArray()) {
                Key key{0, 0, 0};
                bool ok = k.IsObject() && requiredNumber(k, "time", &key.time) && key.time >= 0;
                if (ok && tl.channel == Channel::Rotate) {
                    ok = requiredNumber(k, "angle", &key.a);
                } else if (ok) {
                    // A missing axis takes the value that changes nothing: 1 for a scale, which
                    // multiplies, 0 for a translation, which adds. A scale key with only x 2
                    // leaves the height alone.
                    float neutral = tl.channel == Channel::Scale ? 1.f : 0.f;
                    ok = number(k, "x", neutral, &key.a) && number(k, "y", neutral, &key.b);
                }
                // Equal times are accepted and make a jump: with keys at 0, 1, 1 and 2, sample()
                // approaches the first key at 1, and from t = 1 goes on from the second.
                if (!ok || (!tl.keys.empty() && key.time < tl.keys.back().time)) {
                    error = where + ": a key needs a time (not before the previous key's) and " +
                            "number values";
                    return false;
                }
                tl.keys.push_back(key);
                lastKey = std::max(lastKey, key.time);
            }
            anim.timelines.push_back(std::move(tl));
        }
        // A given duration may differ from the last key's time. When it is longer, the last values
        // hold until the end; when shorter, playback stops or wraps before reaching the later
        // keys. A negative one is refused because pose() clamps between 0 and the duration.
        if (!number(a, "duration", lastKey, &anim.duration) || anim.duration < 0) {
            error = where + ": \"duration\" is not a number of seconds";
            return false;
        }
        animations_.push_back(std::move(anim));
    }
    return true;
}

int SkeletonData::boneIndex(const std::string& name) const {
    for (size_t i = 0; i < bones_.size(); ++i) {
        if (bones_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

const SkeletonData::Region* SkeletonData::region(const std::string& name) const {
    for (const Region& r : regions_) {
        if (r.name == name) return &r;
    }
    return nullptr;
}

const SkeletonData::Animation* SkeletonData::animation(const std::string& name) const {
    for (const Animation& a : animations_) {
        if (a.name == name) return &a;
    }
    return nullptr;
}

bool SkeletonData::hasAnimation(const std::string& name) const {
    return animation(name) != nullptr;
}

float SkeletonData::duration(const std::string& name) const {
    const Animation* a = animation(name);
    return a ? a->duration : 0.f;
}

std::vector<std::string> SkeletonData::animationNames() const {
    std::vector<std::string> names;
    for (const Animation& a : animations_) names.push_back(a.name);
    return names;
}

void SkeletonData::sample(const std::vector<Key>& keys, float t, float* a, float* b) {
    if (t <= keys.front().time) {
        *a = keys.front().a;
        *b = keys.front().b;
        return;
    }
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t < keys[i].time) {
            const Key& k0 = keys[i - 1];
            const Key& k1 = keys[i];
            // Here k0.time <= t < k1.time, so the divisor is above 0 even when other keys share a
            // time. At t = 1.5 between keys at 1 and 3, u is 0.25, and the values 10 and 30 give
            // 15.
            float u = (t - k0.time) / (k1.time - k0.time);
            *a = k0.a + (k1.a - k0.a) * u;
            *b = k0.b + (k1.b - k0.b) * u;
            return;
        }
    }
    *a = keys.back().a;
    *b = keys.back().b;
}

std::vector<SkeletonData::SlotPose> SkeletonData::pose(const std::string& name, float time,
                                                       bool loop) const {
    // The timelines change this copy, so each call starts from the setup pose and nothing builds
    // up from frame to frame.
    std::vector<Bone> posed = bones_;
    if (const Animation* anim = animation(name)) {
        // An infinite or NaN time counts as 0, since std::fmod would turn infinity into NaN and
        // spread it through the transforms.
        float t = std::isfinite(time) ? time : 0.f;
        if (loop && anim->duration > 0) {
            // With a duration of 2, a time of 5.5 wraps to 1.5, and -0.5 is lifted to 1.5 by the
            // next line. A time of exactly 2 wraps to 0, so a loop shows its start there, not its
            // end.
            t = std::fmod(t, anim->duration);
            if (t < 0) t += anim->duration;
        } else {
            t = std::clamp(t, 0.f, anim->duration);
        }
        for (const Timeline& tl : anim->timelines) {
            float a = 0, b = 0;
            sample(tl.keys, t, &a, &b);
            Bone& bone = posed[static_cast<size_t>(tl.bone)];
            switch (tl.channel) {
                case Channel::Rotate:
                    bone.rotation += a;
                    break;
                case Channel::Translate:
                    bone.x += a;
                    bone.y += b;
                    break;
                case Channel::Scale:
                    bone.scaleX *= a;
                    bone.scaleY *= b;
                    break;
            }
        }
    }
    std::vector<AffineTransform> world(posed.size());
    for (size_t i = 0; i < posed.size(); ++i) {
        const Bone& b = posed[i];
        AffineTransform l = local(b.x, b.y, b.rotation, b.scaleX, b.scaleY);
        // The parent's entry is already filled in, because parents stand before their children.
        // Its transform is applied after the bone's own.
        world[i] = b.parent < 0 ? l : world[static_cast<size_t>(b.parent)].concat(l);
    }
    std::vector<SlotPose> out;
    out.reserve(slots_.size());
    for (const Slot& s : slots_) {
        const Region& r = regions_[static_cast<size_t>(s.region)];
        // The pivot, measured y down from the top-left, is (px, h - py) in the region's y-up
        // pixels.
        AffineTransform toPivot =
            AffineTransform::translation(-r.pivot.x, -(r.rect.size.height - r.pivot.y));
        // For a region 100 high with its pivot 30 below the top, toPivot lowers the picture by 70,
        // which puts the pivot on the origin; the bone's transform then carries it into place.
        out.push_back({s.name, r.name, world[static_cast<size_t>(s.bone)].concat(toPivot)});
    }
    return out;
}

}  // namespace eng
