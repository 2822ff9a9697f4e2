#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_keyboard.h"
#include "engine/input/touch.h"

namespace eng {

// The input of a run as JSON lines, one event a line, each with the frame it arrived in (0 is
// the first frame of the run), touches in design units (origin bottom-left, y up):
//   {"frame": 12, "touch": "began", "x": 270.5, "y": 480}      began|moved|ended|cancelled
//   {"frame": 30, "key": "back"}                     pressed and released in that frame
//   {"frame": 30, "key": "left", "state": "pressed"}  or "released": one half of a press
//   {"frame": 40, "tap": "playBtn"}   down and up at the centre of the first visible node of
//                                     that name in drawing order
//   {"frame": 50, "pad": "a"}         a gamepad's button, named as SDL's game controllers name
//                                     them; "state" as for a key
//   {"frame": 51, "axis": "leftx", "value": -0.8}   a gamepad's left stick, from -1 to 1
//                                     ("lefty": y down)
//   {"frame": 900, "end": true}       the run's length: a replay runs this many frames
//   {"frame": 0, "gameFrame": "540x960"}   the game frame the run was recorded in (pixels,
//                                     as --window sets it); only as the first line
// Blank lines and lines starting with '#' are skipped.
struct InputLine {
    enum class Kind { Touch, Key, Tap, Axis, End, GameFrame };
    enum class KeyState { PressedAndReleased, Pressed, Released };
    Kind kind = Kind::Touch;
    unsigned long long frame = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 point;
    EventKeyboard::KeyCode key = EventKeyboard::KeyCode::KEY_NONE;
    KeyState keyState = KeyState::PressedAndReleased;
    int touchId = 0;   // Touch: "id", for a second finger
    std::string node;  // Tap
    EventDispatcher::PadAxis axis = EventDispatcher::PadAxis::LEFT_X;  // Axis
    float value = 0;                                                   // Axis
    Size gameFrame;                                                    // GameFrame
    std::uint64_t lineNumber = 0;
};

// The key names of the lines: back (also "backspace"), escape, enter, space, tab, shifttab,
// left, right, up, down, pageup, pagedown, menu, p.
const char* keyName(EventKeyboard::KeyCode key);
std::optional<EventKeyboard::KeyCode> keyFromName(const std::string& name);
// The gamepad's buttons: a, b, x, y, start, back, dpup, dpdown, dpleft, dpright.
const char* padButtonName(EventKeyboard::KeyCode key);
std::optional<EventKeyboard::KeyCode> padButtonFromName(const std::string& name);
const char* touchPhaseName(TouchPhase phase);

// Reads a script a line at a time, holding only the line it reads: a replay of any length takes
// the same memory. Lines are counted in 64 bits; a line longer than kMostLineBytes is refused
// (no line the recorder writes comes near it).
class InputScriptReader {
  public:
    static constexpr std::size_t kMostLineBytes = 4096;

    explicit InputScriptReader(std::istream& in) : in_(in) {}
    // The next input line (blank lines and comments skipped). False at the end of the script,
    // or on a bad line, with error() naming its line number and the fault ("line 3: \"frame\"
    // must be a whole number from 0"); frames must not go backwards, the "gameFrame" line can
    // only be the first and nothing may follow the end line.
    bool next(InputLine& line);
    const std::string& error() const { return error_; }

  private:
    std::istream& in_;
    std::uint64_t number_ = 0;
    unsigned long long lastFrame_ = 0;
    bool any_ = false;
    bool ended_ = false;
    std::string error_;
};

// Reads a whole script into `lines` (for scripts made in memory). On a bad line returns false
// with `error` as InputScriptReader::error() says it.
bool parseInputScript(std::istream& in, std::vector<InputLine>& lines, std::string& error);

// Writes the input the event dispatcher hears to a file, a line at a time (flushed, so a run
// that is killed keeps what it had), and the run's length at the end.
class InputRecorder {
  public:
    InputRecorder() = default;
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Opens (truncates) `path`, writes the game frame the run is played in as its first line
    // and starts hearing the director's event dispatcher; false (logged) when the file cannot
    // be written.
    bool start(const std::string& path, const Size& gameFrame);
    // Writes the end line with the frames run and closes the file; stops hearing. False when any
    // line could not be written or the file not closed (a full disk): said once in the log, as
    // the first failure came, and the recording is not said to be written.
    bool finish(unsigned long long framesRun);

  private:
    void write(const std::string& line);
    std::FILE* file_ = nullptr;
    std::string path_;
    bool failed_ = false;
};

// Hands a script's lines to the director's event dispatcher, frame by frame, as the director's
// frame input feed. A tap whose node cannot be found fails the replay: the message names the
// line, and the director is ended.
class InputReplay {
  public:
    explicit InputReplay(std::vector<InputLine> lines);
    // A replay of the script file `path`: the whole file is checked first (a bad line fails here,
    // before the game starts), then read again a line at a time as its frames come, so that a
    // long replay holds no more than one line. Null, with the reason in `error`, when the file
    // cannot be read or has a bad line.
    static std::unique_ptr<InputReplay> open(const std::string& path, std::string& error);

    // The frames the replay asks for: the end line's count, else one past the last line's
    // frame plus `margin` frames for what the last input sets going.
    unsigned long long framesToRun(unsigned long long margin) const;
    // Installs this replay as the director's frame input feed (it must outlive the run).
    void install();
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    bool finished() const { return !pending_ && exhausted_; }
    // The game frame the script was recorded in, when it says.
    std::optional<Size> gameFrame() const;

    // Dispatches the lines of `frame`; false when no lines are left.
    bool feed(unsigned long long frame);

  private:
    // The next line from wherever the lines come; false when there are none left.
    using Source = std::function<bool(InputLine&)>;
    InputReplay(Source source, std::optional<InputLine> last);
    // Makes `pending_` the next line when there is one.
    void pull();
    void fail(const std::string& why);

    Source source_;
    std::optional<InputLine> pending_;
    std::optional<InputLine> last_;  // the script's last line, for its length
    std::optional<Size> gameFrame_;
    bool exhausted_ = false;
    std::string error_;
    // A replay of a file: the file, read again as the frames come.
    std::unique_ptr<std::istream> file_;
    std::unique_ptr<InputScriptReader> reader_;
};

}  // namespace eng
