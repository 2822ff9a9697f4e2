/*
 * Turns a run's input into JSON lines and back into dispatched events. While recording, callbacks
 * set on the event dispatcher format each touch, key and axis event with the current frame number
 * and append it to a file. For replay, a reader validates the script line by line, and the replay
 * object holds one line ahead until the director's frame number reaches it, then dispatches it.
 * The same name tables serve writing and parsing, so both directions must agree on them. A
 * recorder has to be started before it hears anything, and finishing detaches it before the end
 * line is written.
 */
#include "engine/devtools/input_recording.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <utility>

#include "engine/assets/json_parse.h"
#include "engine/base/log.h"
#include "engine/devtools/scene_dump.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"

namespace eng {
namespace {

using K = EventKeyboard::KeyCode;

// Pairs a script name with its key code. Lookups in either direction scan a table from the top, so
// the order of entries decides which name wins when a code appears twice.
struct NamedKey {
    const char* name;
    K code;
};
// The first name of a code is the one written; "backspace" reads as the back key it is.
const NamedKey kKeys[] = {
    {"back", K::KEY_BACK},       {"escape", K::KEY_ESCAPE},      {"enter", K::KEY_ENTER},
    {"space", K::KEY_SPACE},     {"backspace", K::KEY_BACK},     {"tab", K::KEY_TAB},
    {"left", K::KEY_LEFT_ARROW}, {"right", K::KEY_RIGHT_ARROW},  {"up", K::KEY_UP_ARROW},
    {"down", K::KEY_DOWN_ARROW}, {"menu", K::KEY_MENU},          {"p", K::KEY_P},
    {"pageup", K::KEY_PAGE_UP},  {"pagedown", K::KEY_PAGE_DOWN}, {"shifttab", K::KEY_BACKTAB},
};

// SDL's names of a game controller's buttons.
const NamedKey kPadButtons[] = {
    {"a", K::KEY_PAD_A},           {"b", K::KEY_PAD_B},         {"x", K::KEY_PAD_X},
    {"y", K::KEY_PAD_Y},           {"start", K::KEY_PAD_START}, {"back", K::KEY_PAD_BACK},
    {"dpup", K::KEY_PAD_UP},       {"dpdown", K::KEY_PAD_DOWN}, {"dpleft", K::KEY_PAD_LEFT},
    {"dpright", K::KEY_PAD_RIGHT},
};

// Runs parallel to kPhaseCodes: the same index must mean the same phase in both arrays, and the
// loops over them count to 4.
const char* const kPhases[] = {"began", "moved", "ended", "cancelled"};
const TouchPhase kPhaseCodes[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended,
                                  TouchPhase::Cancelled};

// Joins the table's names with ", " for an error message, so the message follows the table when a
// key is added.
template <std::size_t N>
std::string allNames(const NamedKey (&table)[N]) {
    std::string names;
    for (const NamedKey& k : table) names += std::string(names.empty() ? "" : ", ") + k.name;
    return names;
}

// No game frame is larger (the command line's limit for a window).
constexpr int kMostFrameSide = 8192;

// "state": "pressed" or "released", when the line has one.
bool readKeyState(const rapidjson::Document& doc, InputLine& line, std::string& why) {
    // Without a "state" the line keeps its default, PressedAndReleased, which replays as a full
    // press within one frame.
    auto state = doc.FindMember("state");
    if (state == doc.MemberEnd()) return true;
    // A value that is not a string becomes "" here, matches neither word and ends in the same
    // error as an unknown word.
    const char* s = state->value.IsString() ? state->value.GetString() : "";
    if (std::strcmp(s, "pressed") == 0) {
        line.keyState = InputLine::KeyState::Pressed;
    } else if (std::strcmp(s, "released") == 0) {
        line.keyState = InputLine::KeyState::Released;
    } else {
        why = "\"state\" must be \"pressed\" or \"released\"";
        return false;
    }
    return true;
}

// One line of a script, or the reason it is not one.
bool parseLine(const std::string& text, InputLine& line, std::string& why) {
    rapidjson::Document doc;
    const rapidjson::ParseResult parsed = json::parse(text, doc);
    if (parsed.IsError()) {
        why = std::string("not JSON: ") + rapidjson::GetParseError_En(parsed.Code());
        return false;
    }
    // Member lookups below are only valid on an object, so an array or a bare number has to be
    // turned away first.
    if (!doc.IsObject()) {
        why = "not a JSON object";
        return false;
    }
    auto frame = doc.FindMember("frame");
    // A negative or fractional number fails IsUint64, and so does 3.0, which JSON parsing stores
    // as a double.
    if (frame == doc.MemberEnd() || !frame->value.IsUint64()) {
        why = "\"frame\" must be a whole number from 0";
        return false;
    }
    line.frame = frame->value.GetUint64();
    // Counting the kinds first means the branches below can be tried in any order, and that the
    // last one may take "end" for granted.
    int kinds = 0;
    for (const char* k : {"touch", "key", "tap", "pad", "axis", "end", "gameFrame"})
        kinds += doc.HasMember(k) ? 1 : 0;
    if (kinds != 1) {
        why =
            "a line needs exactly one of \"touch\", \"key\", \"tap\", \"pad\", \"axis\", "
            "\"end\" or \"gameFrame\"";
        return false;
    }
    if (doc.HasMember("gameFrame")) {
        const rapidjson::Value& v = doc["gameFrame"];
        int w = 0, h = 0;
        // Catches anything after the height: "540x960" converts two items and passes, "540x960p"
        // converts a third into tail and fails, and "540" converts only one.
        char tail = 0;
        if (!v.IsString() || std::sscanf(v.GetString(), "%dx%d%c", &w, &h, &tail) != 2 || w < 1 ||
            h < 1 || w > kMostFrameSide || h > kMostFrameSide) {
            why = "\"gameFrame\" must be \"WxH\", two whole numbers from 1 to " +
                  std::to_string(kMostFrameSide);
            return false;
        }
        line.kind = InputLine::Kind::GameFrame;
        line.gameFrame = Size(float(w), float(h));
        return true;
    }
    // Gives null for a value that is not a string. The key must be present, since operator[] on a
    // rapidjson object requires an existing member; each caller has tested HasMember first.
    auto text_of = [&doc](const char* key) -> const char* {
        const rapidjson::Value& v = doc[key];
        return v.IsString() ? v.GetString() : nullptr;
    };
    if (doc.HasMember("touch")) {
        const char* phase = text_of("touch");
        bool known = false;
        // A null phase ends the loop at once and leaves known false, so a non-string falls into
        // the same error as an unknown word.
        for (int i = 0; phase && i < 4; ++i) {
            if (std::strcmp(phase, kPhases[i]) == 0) {
                line.phase = kPhaseCodes[i];
                known = true;
            }
        }
        if (!known) {
            why = "\"touch\" must be \"began\", \"moved\", \"ended\" or \"cancelled\"";
            return false;
        }
        auto x = doc.FindMember("x");
        auto y = doc.FindMember("y");
        if (x == doc.MemberEnd() || y == doc.MemberEnd() || !x->value.IsNumber() ||
            !y->value.IsNumber() || !std::isfinite(x->value.GetDouble()) ||
            !std::isfinite(y->value.GetDouble())) {
            why = "a touch needs numbers \"x\" and \"y\" (design units)";
            return false;
        }
        // The id is optional; a line without one keeps touch id 0, which is also the id the
        // recorder leaves out.
        if (auto id = doc.FindMember("id"); id != doc.MemberEnd()) {
            if (!id->value.IsInt() || id->value.GetInt() < 0) {
                why = "a touch's \"id\" must be a whole number from 0";
                return false;
            }
            line.touchId = id->value.GetInt();
        }
        line.kind = InputLine::Kind::Touch;
        line.point = Vec2(float(x->value.GetDouble()), float(y->value.GetDouble()));
        return true;
    }
    if (doc.HasMember("key")) {
        const char* name = text_of("key");
        auto code = name ? keyFromName(name) : std::nullopt;
        if (!code) {
            why = "\"key\" must be one of " + allNames(kKeys);
            return false;
        }
        line.kind = InputLine::Kind::Key;
        line.key = *code;
        return readKeyState(doc, line, why);
    }
    // Buttons become Kind::Key lines with their own codes, so the replay needs no separate case
    // for them. The tables stay apart because "back" is a name in both: KEY_BACK as a key,
    // KEY_PAD_BACK as a pad button.
    if (doc.HasMember("pad")) {
        const char* name = text_of("pad");
        auto code = name ? padButtonFromName(name) : std::nullopt;
        if (!code) {
            why = "\"pad\" must be one of " + allNames(kPadButtons);
            return false;
        }
        line.kind = InputLine::Kind::Key;
        line.key = *code;
        return readKeyState(doc, line, why);
    }
    if (doc.HasMember("axis")) {
        const char* name = text_of("axis");
        if (name && std::strcmp(name, "leftx") == 0) {
            line.axis = EventDispatcher::PadAxis::LEFT_X;
        } else if (name && std::strcmp(name, "lefty") == 0) {
            line.axis = EventDispatcher::PadAxis::LEFT_Y;
        } else {
            why = "\"axis\" must be \"leftx\" or \"lefty\"";
            return false;
        }
        auto value = doc.FindMember("value");
        // Both ends are allowed: -1 and 1 pass, 1.01 is refused.
        if (value == doc.MemberEnd() || !value->value.IsNumber() ||
            !std::isfinite(value->value.GetDouble()) || std::fabs(value->value.GetDouble()) > 1) {
            why = "an axis needs a \"value\" from -1 to 1";
            return false;
        }
        line.kind = InputLine::Kind::Axis;
        line.value = static_cast<float>(value->value.GetDouble());
        return true;
    }
    // Only the name is checked here. Whether such a node exists can't be known until the tap's
    // frame is played, so that is decided in feed().
    if (doc.HasMember("tap")) {
        const char* name = text_of("tap");
        if (!name || !*name) {
            why = "\"tap\" must name a node";
            return false;
        }
        line.kind = InputLine::Kind::Tap;
        line.node = name;
        return true;
    }
    // Exactly one kind was counted and the other six have returned, so "end" is present. Its value
    // must be the boolean true; false or 1 is an error.
    if (!doc["end"].IsBool() || !doc["end"].GetBool()) {
        why = "\"end\" must be true";
        return false;
    }
    line.kind = InputLine::Kind::End;
    return true;
}

// Formats a coordinate or axis value for a recorded line: 270.456 gives "270.46", 270.5 gives
// "270.50" and then "270.5", and 480 gives "480".
std::string number(double v) {
    // Two decimals are finer than a pixel at any window size; whole numbers stay whole.
    char buffer[64];
    double rounded = std::round(v * 100) / 100;
    if (rounded == std::floor(rounded))
        std::snprintf(buffer, sizeof buffer, "%.0f", rounded);
    else
        std::snprintf(buffer, sizeof buffer, "%.2f", rounded);
    // Zeros are stripped only when there is a decimal point, otherwise 100 would shrink to 1. A
    // small negative such as -0.001 rounds to negative zero and prints as "-0", which the line
    // after turns into "0".
    std::string s = buffer;
    while (s.find('.') != std::string::npos && s.back() == '0') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

// Returns the text as a JSON string, with its surrounding quotes and any escapes, so callers add
// no quotes of their own.
std::string quoted(const std::string& text) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.String(text.c_str(), rapidjson::SizeType(text.size()));
    return std::string(buffer.GetString(), buffer.GetSize());
}

// The frame number stamped on recorded lines. It is the director's running total, read at the
// moment the event is heard.
unsigned long long currentFrame() {
    return Director::getInstance()->getTotalFrames();
}

}  // namespace

const char* keyName(EventKeyboard::KeyCode key) {
    for (const NamedKey& k : kKeys)
        if (k.code == key) return k.name;
    return "none";
}

// Matches the exact, case-sensitive name. Several names may lead to one code: "back" and
// "backspace" both give KEY_BACK.
std::optional<EventKeyboard::KeyCode> keyFromName(const std::string& name) {
    for (const NamedKey& k : kKeys)
        if (name == k.name) return k.code;
    return std::nullopt;
}

// Searches the pad table only, so the caller must already know that the code is a pad button, as
// the recorder does through isPadKey.
const char* padButtonName(EventKeyboard::KeyCode key) {
    for (const NamedKey& k : kPadButtons)
        if (k.code == key) return k.name;
    return "none";
}

std::optional<EventKeyboard::KeyCode> padButtonFromName(const std::string& name) {
    for (const NamedKey& k : kPadButtons)
        if (name == k.name) return k.code;
    return std::nullopt;
}

const char* touchPhaseName(TouchPhase phase) {
    for (int i = 0; i < 4; ++i)
        if (kPhaseCodes[i] == phase) return kPhases[i];
    return "?";
}

namespace {

// One line of `in` without its '\n', at most `cap` bytes of it kept; false at the end of the
// stream. `tooLong` tells a line that had more.
bool readLine(std::istream& in, std::string& text, std::size_t cap, bool& tooLong) {
    // Clearing first lets the caller reuse one string for the whole script.
    text.clear();
    tooLong = false;
    // Characters are taken straight from the stream buffer, which allows the length cap but
    // bypasses the stream's own state handling; that is why the end is marked by hand below.
    std::streambuf* buffer = in.rdbuf();
    if (!buffer) return false;
    bool any = false;
    // c stays an int so that the byte 0xFF is not mistaken for the end marker.
    for (int c = buffer->sbumpc(); c != std::char_traits<char>::eof(); c = buffer->sbumpc()) {
        any = true;
        if (c == '\n') return true;
        // Past the cap, bytes are still consumed up to the newline but not stored, so an endless
        // line can't use up memory.
        if (text.size() < cap)
            text.push_back(char(c));
        else
            tooLong = true;
    }
    in.setstate(std::ios::eofbit);
    // A last line without a newline still counts as a line, while a file that ends in a newline
    // yields no extra empty one.
    return any;
}

}  // namespace

bool InputScriptReader::next(InputLine& line) {
    // An error is final: once set, later calls return false without reading on.
    if (!error_.empty()) return false;
    std::string text;
    bool tooLong = false;
    while (readLine(in_, text, kMostLineBytes, tooLong)) {
        // Counts blank and comment lines too, so the number in a message matches what a text
        // editor shows.
        ++number_;
        const std::string at = "line " + std::to_string(number_) + ": ";
        if (tooLong) {
            error_ = at + "longer than " + std::to_string(kMostLineBytes) + " bytes";
            return false;
        }
        // Accepts scripts with CRLF line ends, as the file is opened in binary mode and keeps the
        // '\r'.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        std::size_t first = text.find_first_not_of(" \t");
        if (first == std::string::npos || text[first] == '#') continue;
        // A fresh object for each line, so no field of an earlier line carries over. The caller's
        // line is assigned only after every check has passed.
        InputLine read;
        std::string why;
        if (!parseLine(text, read, why)) {
            error_ = at + why;
            return false;
        }
        // Checked after blank lines and comments were skipped, so those may still follow the end
        // line.
        if (ended_) {
            error_ = at + "nothing may follow the \"end\" line";
            return false;
        }
        // Equal frames are fine, as several events can arrive in one frame; only a step back is
        // refused, because the replay looks no further than the next line.
        if (read.frame < lastFrame_) {
            error_ = at + "frame " + std::to_string(read.frame) + " comes after frame " +
                     std::to_string(lastFrame_);
            return false;
        }
        // any_ is set only by an accepted input line, so comments may stand above the "gameFrame"
        // line.
        if (read.kind == InputLine::Kind::GameFrame && (any_ || read.frame != 0)) {
            error_ = at + "the \"gameFrame\" line can only be the first, at frame 0";
            return false;
        }
        lastFrame_ = read.frame;
        read.lineNumber = number_;
        ended_ = read.kind == InputLine::Kind::End;
        any_ = true;
        line = std::move(read);
        return true;
    }
    if (in_.bad()) error_ = "cannot be read";
    return false;
}

bool parseInputScript(std::istream& in, std::vector<InputLine>& lines, std::string& error) {
    // On failure, lines still holds those read before the bad one; the return value tells whether
    // the script is whole.
    lines.clear();
    InputScriptReader reader(in);
    InputLine line;
    while (reader.next(line)) lines.push_back(std::move(line));
    error = reader.error();
    return error.empty();
}

// ---------------------------------------------------------------- recording

InputRecorder::~InputRecorder() {
    // Closes a recording that was not finished explicitly. finish() sets file_ to null, so after a
    // normal finish nothing happens here.
    if (file_) {
        Director* director = Director::getInstanceIfExists();
        finish(director ? director->getTotalFrames() : 0);
    }
}

bool InputRecorder::start(const std::string& path, const Size& gameFrame) {
    failed_ = false;
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        log::error("record: cannot write " + path + ": " + std::strerror(errno));
        return false;
    }
    path_ = path;
    // The game lays its screens out for its frame: a replay needs the same one to be the same.
    write("{\"frame\": 0, \"gameFrame\": \"" + std::to_string(int(std::lround(gameFrame.width))) +
          "x" + std::to_string(int(std::lround(gameFrame.height))) + "\"}");
    // The callbacks capture this, so the recorder must stay in place until finish() has removed
    // them.
    EventDispatcher::InputObserver observer;
    observer.touch = [this](TouchPhase phase, Vec2 p, int id) {
        std::string line = "{\"frame\": " + std::to_string(currentFrame()) + ", \"touch\": \"" +
                           touchPhaseName(phase) + "\", \"x\": " + number(p.x) +
                           ", \"y\": " + number(p.y);
        if (id != 0) line += ", \"id\": " + std::to_string(id);
        write(line + "}");
    };
    observer.key = [this](EventKeyboard::KeyCode key, bool pressed) {
        // The code alone decides between "pad" and "key", and with it which table supplies the
        // name.
        const bool pad = EventKeyboard::isPadKey(key);
        write("{\"frame\": " + std::to_string(currentFrame()) +
              (pad ? ", \"pad\": " : ", \"key\": ") +
              quoted(pad ? padButtonName(key) : keyName(key)) + ", \"state\": \"" +
              (pressed ? "pressed" : "released") + "\"}");
    };
    observer.axis = [this](EventDispatcher::PadAxis axis, float value) {
        write("{\"frame\": " + std::to_string(currentFrame()) + ", \"axis\": \"" +
              (axis == EventDispatcher::PadAxis::LEFT_X ? "leftx" : "lefty") +
              "\", \"value\": " + number(value) + "}");
    };
    Director::getInstance()->getEventDispatcher()->setInputObserver(std::move(observer));
    return true;
}

void InputRecorder::write(const std::string& line) {
    // After the first failure nothing more is written, so the log isn't filled with one error per
    // event.
    if (!file_ || failed_) return;
    if (std::fputs(line.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF ||
        std::fflush(file_) != 0) {
        // Said once; the run goes on, and its end reports the recording as not written.
        failed_ = true;
        log::error("record: cannot write " + path_ + ": " + std::strerror(errno));
    }
}

bool InputRecorder::finish(unsigned long long framesRun) {
    // A repeated call writes nothing and gives the same result as the one that closed the file.
    if (!file_) return !failed_;
    // Detached first, so that no event can be written after the end line or to a closed file.
    if (Director* director = Director::getInstanceIfExists())
        director->getEventDispatcher()->setInputObserver({});
    write("{\"frame\": " + std::to_string(framesRun) + ", \"end\": true}");
    // fclose runs even after an earlier failure, to free the handle. It can itself fail while
    // flushing, which counts as a failed recording but is logged only if nothing was before.
    if (std::fclose(file_) != 0 && !failed_) {
        failed_ = true;
        log::error("record: cannot write " + path_ + ": " + std::strerror(errno));
    }
    file_ = nullptr;
    if (failed_) return false;
    log::info("record: wrote " + path_ + " (" + std::to_string(framesRun) + " frames)");
    return true;
}

// ---------------------------------------------------------------- replaying

InputReplay::InputReplay(std::vector<InputLine> lines)
    : last_(lines.empty() ? std::nullopt : std::optional<InputLine>(lines.back())) {
    // last_ and gameFrame_ must be taken before the lines are moved away just below.
    if (!lines.empty() && lines.front().kind == InputLine::Kind::GameFrame)
        gameFrame_ = lines.front().gameFrame;
    // Held through a shared pointer so that copying the std::function, which needs a copyable
    // callable, doesn't copy the whole script.
    auto held = std::make_shared<std::vector<InputLine>>(std::move(lines));
    source_ = [held, next = std::size_t(0)](InputLine& line) mutable {
        if (next >= held->size()) return false;
        line = (*held)[next++];
        return true;
    };
    // Loads the first line now, so finished() is already right before the first frame: an empty
    // script is finished at once.
    pull();
}

// Does not pull, unlike the public constructor: open() must first set reader_, or an error on the
// first line would go unnoticed.
InputReplay::InputReplay(Source source, std::optional<InputLine> last)
    : source_(std::move(source)), last_(std::move(last)) {}

std::unique_ptr<InputReplay> InputReplay::open(const std::string& path, std::string& error) {
    // Lives on the heap because the reader keeps a reference to it; the stream's address must not
    // change when ownership passes to the replay.
    auto file = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!*file) {
        error = "cannot be opened";
        return nullptr;
    }
    // The whole file is checked before the game starts; only its last line is kept, but for a
    // pipe (--replay <(...)), which cannot be read twice: its lines are kept as they come.
    const bool seekable = file->tellg() != std::streampos(-1);
    std::optional<InputLine> last;
    std::optional<Size> gameFrame;
    std::vector<InputLine> kept;
    {
        InputScriptReader check(*file);
        InputLine line;
        while (check.next(line)) {
            if (!seekable) kept.push_back(line);
            if (!last && line.kind == InputLine::Kind::GameFrame) gameFrame = line.gameFrame;
            last = std::move(line);
        }
        if (!check.error().empty()) {
            error = check.error();
            return nullptr;
        }
    }
    // The public constructor works out the last line and the game frame again from the kept lines.
    if (!seekable) return std::make_unique<InputReplay>(std::move(kept));
    // The checking pass left the stream at its end, so its state is cleared and the position set
    // back to the start.
    file->clear();
    file->seekg(0);
    if (!*file) {
        error = "cannot be read again";
        return nullptr;
    }
    // A new reader, because the checking one has its line count, last frame and end flag at the
    // script's end and would refuse the first line.
    auto reader = std::make_unique<InputScriptReader>(*file);
    // The raw pointer stays valid after the move into reader_, as only ownership moves and not the
    // object.
    InputScriptReader* from = reader.get();
    std::unique_ptr<InputReplay> replay(
        new InputReplay([from](InputLine& line) { return from->next(line); }, std::move(last)));
    replay->gameFrame_ = gameFrame;
    replay->file_ = std::move(file);
    replay->reader_ = std::move(reader);
    replay->pull();
    if (replay->failed()) {
        error = replay->error();
        return nullptr;
    }
    return replay;
}

void InputReplay::pull() {
    // Does nothing while a line is waiting, so calling it repeatedly never loses one. Once the
    // source has run out it isn't asked again.
    if (pending_ || exhausted_) return;
    InputLine line;
    if (source_ && source_(line)) {
        pending_ = std::move(line);
        return;
    }
    exhausted_ = true;
    // The file changed since it was checked: the replay stops at the bad line.
    if (reader_ && !reader_->error().empty()) fail(reader_->error());
}

// Stops the replay for good: with pending_ empty and exhausted_ set, feed() has nothing more to
// dispatch, and failed() tells this apart from a normal finish.
void InputReplay::fail(const std::string& why) {
    error_ = why;
    log::error("replay: " + error_);
    pending_.reset();
    exhausted_ = true;
    if (Director* director = Director::getInstanceIfExists()) director->end();
}

// An end line at frame 900 gives 900, and one at frame 0 still gives 1. Without an end line, a
// last event at frame 40 and a margin of 60 give 40 + 1 + 60 = 101.
unsigned long long InputReplay::framesToRun(unsigned long long margin) const {
    if (!last_) return margin;
    const InputLine& last = *last_;
    if (last.kind == InputLine::Kind::End) return std::max<unsigned long long>(last.frame, 1);
    return last.frame + 1 + margin;
}

std::optional<Size> InputReplay::gameFrame() const {
    return gameFrame_;
}

void InputReplay::install() {
    Director::getInstance()->setFrameInputFeed(
        [this](unsigned long long frame) { return feed(frame); });
}

bool InputReplay::feed(unsigned long long frame) {
    Director* director = Director::getInstance();
    EventDispatcher* events = director->getEventDispatcher();
    // Dispatches everything due up to this frame, in script order. With lines at frames 12, 12 and
    // 30, feed(12) sends two and keeps the third waiting. The comparison is <= so that a line
    // whose frame has already passed is sent late, not stuck.
    for (pull(); pending_ && pending_->frame <= frame; pull()) {
        // Taken out and reset before dispatching, as pull() loads the next line only when pending_
        // is empty.
        const InputLine line = std::move(*pending_);
        pending_.reset();
        switch (line.kind) {
            case InputLine::Kind::Touch:
                events->dispatchTouch(line.phase, line.point, line.touchId);
                break;
            case InputLine::Kind::Key:
                // The two tests overlap on purpose: PressedAndReleased passes both and sends down,
                // then up, while the other states pass just one.
                if (line.keyState != InputLine::KeyState::Released)
                    events->dispatchKey(line.key, true);
                if (line.keyState != InputLine::KeyState::Pressed)
                    events->dispatchKey(line.key, false);
                break;
            case InputLine::Kind::Tap: {
                // Looked up at the moment of the tap, in the scene running then, so the node may
                // have been created by earlier input.
                Node* node = findShownNodeByName(director->getRunningScene(), line.node);
                if (!node) {
                    fail("line " + std::to_string(line.lineNumber) + ": at frame " +
                         std::to_string(frame) + " no visible node is named \"" + line.node + "\"");
                    return false;
                }
                if (!events->isEnabled())
                    log::warning("replay: line " + std::to_string(line.lineNumber) +
                                 ": the tap on \"" + line.node + "\" at frame " +
                                 std::to_string(frame) +
                                 " comes while input is off (a scene transition); nobody hears it");
                // The centre is computed once, before the press, so the release lands on the same
                // point even if the press moves or removes the node.
                Rect box = worldBoundingBox(node);
                Vec2 centre(box.getMidX(), box.getMidY());
                events->dispatchTouch(TouchPhase::Began, centre, 0);
                events->dispatchTouch(TouchPhase::Ended, centre, 0);
                break;
            }
            case InputLine::Kind::Axis:
                events->dispatchPadAxis(line.axis, line.value);
                break;
            // These carry no input. The run's length and the game frame were taken from them when
            // the replay was built.
            case InputLine::Kind::End:
            case InputLine::Kind::GameFrame:
                break;
        }
    }
    // True while a later line is waiting. The loop's last pull() has already looked ahead, so the
    // call that sends the final line also returns false.
    return pending_.has_value();
}

}  // namespace eng
