/*
 * Turns three tables of plain text, for the commands, the options and the environment variables,
 * into the --help usage and the roff of the manual page. Each text builder walks its table from
 * top to bottom, so the order of the rows is the order on the page. The manual builders pass table
 * text through the escaping helper and add their own markup outside it, while the usage takes the
 * text as it stands. The tables are built on first use and not changed afterwards, so the builders
 * may be called in any order.
 */
#include "app/options_table.h"

#include <cstddef>

namespace {

// Roff's own characters made plain: a backslash, a hyphen (else a line may break there or a
// typesetter print a dash) and a control character at the start of a line.
std::string roff(const std::string& text) {
    // Works on a copy because each replacement is longer than the character it stands for:
    // "--level" becomes "\-\-level". Text must pass through here just once, since a second pass
    // would escape the backslashes added by the first.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Position 0 counts as a line start because the manual paragraphs are put right after a
        // newline. Where the text follows markup on the same line, the extra guard below prints
        // nothing.
        const bool lineStart = i == 0 || text[i - 1] == '\n';
        // Roff takes a line that begins with a dot or an apostrophe as a request and would not
        // print it. The zero-width "\&" in front makes it ordinary text; the character itself is
        // still added below.
        if (lineStart && (c == '.' || c == '\'')) out += "\\&";
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    return out;
}

}  // namespace

// The reference stays valid until the program's static objects are destroyed, so callers may keep
// it without copying the rows.
const std::vector<CommandDoc>& commandDocs() {
    // An entry without a second part needs "" and not a null pointer, because the builders read
    // its first character to see whether there is one.
    static const std::vector<CommandDoc> commands = {
        {"[options]", ""},
        {"check-level FILE... [--seed S] [--sheet F]", "[--screenshot F] [--frame WxH]"},
        {"simulate FILE --shots A,B,... [--seed S] [--frame WxH]", "[--video] [--screenshot F]"},
        {"autoplay FILE... [--seed S] [--tries K] [--jobs J]",
         "[--player P] [--curve] [--chart F] [--frame WxH]"},
        {"store list|get KEY|set KEY VALUE|unset KEY", "[--int|--bool|--string] [--data-dir DIR]"},
    };
    return commands;
}

const std::vector<OptionDoc>& optionDocs() {
    // Neighbouring string literals join into one. A missing comma between two fields would fuse
    // them and leave the last field null, and a missing space at the end of a piece would run two
    // words together. A switch has "" as its argument, never null.
    static const std::vector<OptionDoc> options = {
        {"--level", "N", "start straight into level N",
         "Start straight into level N, with the saved progress as level selection has it."},
        {"--seed", "S", "seed the game's random numbers (replays exactly)",
         "Seed the game's random numbers; a run with the same seed repeats exactly."},
        {"--data-dir", "DIR", "where saved progress lives",
         "Keep saved progress and settings in DIR instead of the user's data directory."},
        {"--assets", "DIR", "the asset tree to use",
         "Use the asset tree in DIR instead of the one installed with the game."},
        {"--frame", "WxH", "headless runs' screen (default 540x960, showing 576x1024)",
         "The screen of a run without a window and of the level tools, in pixels; 540x960 (the "
         "default window's, which shows 576x1024 design units) when not given."},
        {"--shots", "A,B,...", "simulate: aim angles in degrees (0 right, 90 up)",
         "simulate: the aim angles, in degrees (0 to the right, 90 straight up)."},
        {"--video", "", "a rewarded video is ready when moves run out (the game, simulate)",
         "A rewarded video is on offer when the shots run out (the game and simulate)."},
        {"--tries", "K", "autoplay: tries per level, seeds S, S+1, ...",
         "autoplay: tries per level, with the seeds S, S+1 and so on."},
        {"--jobs", "J", "autoplay: tries played side by side",
         "autoplay: tries played side by side, in as many player processes started once."},
        {"--player", "P", "autoplay: perfect (default) or human, or both: human,perfect",
         "autoplay: who plays. perfect: the planner's best shot over both bubbles, aimed "
         "exactly. human: a careful person with the aiming guide (the current shot only, a "
         "swap only when the loaded colour has no use, an aim error of 1 degree, 1 shot in 20 "
         "careless). Several, joined by commas: each plays every try and --curve judges the "
         "first."},
        {"--curve", "", "autoplay: judge each level against its band of the curve",
         "autoplay: judge each level against its band of the difficulty curve (the share of "
         "tries won, page by page) and say which fall outside it."},
        {"--chart", "F", "autoplay: draw win rate and stars per level into the PNG F",
         "autoplay: draw the win rate and the stars of every level, with the curve's bands, "
         "into the PNG F."},
        {"--sheet", "F", "check-level: draw the boards, 20 to a page, into the PNG F",
         "check-level: draw the boards, 20 to a page, into the PNG F (boards of several pages of "
         "levels: a file a page, F's name with -1, -2 and so on)."},
        {"--window", "WxH", "the window's game frame in pixels (default 540x960)",
         "The game's frame in the window, in pixels (540x960 when not given); the window opens "
         "wholly on a display, shrunk to fit with its shape kept."},
        {"--fullscreen", "", "start full screen (F11 switches)",
         "Start full screen (F11 switches)."},
        {"--screenshot", "F", "no window: write the last frame drawn as the PNG F",
         "Open no window: run the frames asked for and write the last one as the PNG F "
         "(check-level and simulate: the board)."},
        {"--frames", "N", "frames to run (headless default 1; a replay: its own length)",
         "Frames to run (without a window 1 when not given; a replay runs its own length)."},
        {"--headless", "", "no window and no picture: run the frames only",
         "Open no window and draw nothing: only run the frames."},
        {"--record", "F", "write every touch and key the game receives to F (JSON lines)",
         "Write the game frame, then every touch and key the game receives to F, one line of "
         "JSON each with its frame."},
        {"--replay", "F", "play the input of F instead of the window's",
         "Play the input of a recording instead of the window's, in the game frame it was "
         "recorded in; with the same --seed and --data-dir a replay is exact. Its key names: "
         "back, escape, enter, space, tab, shifttab, left, right, up, down, pageup, pagedown, "
         "menu, p; a gamepad's buttons: a, b, x, y, start, back, dpup, dpdown, dpleft, dpright; "
         "its stick: leftx, lefty."},
        {"--dump-scene", "F", "write the scene graph as JSON to F when the run ends",
         "Write the scene graph as JSON to F when the run ends."},
        {"--int, --bool, --string", "", "store set: the type of a new key",
         "store set: the type of a new key."},
        {"--remote-settings", "URL", "fetch the remote settings from URL (\"\": no fetch)",
         "Fetch the remote settings from URL (http://, https:// or file://) instead of the "
         "build's address or MARROWQUINTEL_REMOTE_SETTINGS; \"\" turns the fetch off."},
        {"--help", "", "show this text", "Show the usage and exit."},
        {"--version", "", "show the version", "Show the version and exit."},
    };
    return options;
}

// Of the text builders only manualEnvironment reads this table, so a variable added here shows up
// in the manual page but not in the usage.
const std::vector<EnvironmentDoc>& environmentDocs() {
    static const std::vector<EnvironmentDoc> variables = {
        {"XDG_DATA_HOME", "Where the data directory lies (~/.local/share when unset)."},
        {"XDG_CACHE_HOME",
         "Where the remote settings' cache lies, marrowquintel/remote_settings.json "
         "(~/.cache when unset)."},
        {"HOME", "The user's home, for the default data and cache directories."},
        {"MARROWQUINTEL_REMOTE_SETTINGS",
         "The remote settings' address, over the build's; --remote-settings wins over it, and "
         "an empty value turns the fetch off."},
        {"SDL_VIDEODRIVER", "The window system to use (for example x11 or wayland)."},
        {"SDL_RENDER_DRIVER", "The renderer to draw the window with (for example software)."},
    };
    return variables;
}

std::string usageFromTable() {
    std::string text;
    bool first = true;
    for (const CommandDoc& c : commandDocs()) {
        // Both prefixes are 21 characters long, so the synopses of the later commands line up
        // under the first.
        text += first ? "usage: marrowquintel " : "       marrowquintel ";
        text += c.synopsis;
        text += "\n";
        if (*c.more) text += std::string("                ") + c.more + "\n";
        first = false;
    }
    text += "\noptions:\n";
    // Width of the left part, names and argument together. With the two leading spaces, the help
    // texts line up after 19 characters.
    constexpr std::size_t kColumn = 17;
    for (const OptionDoc& o : optionDocs()) {
        std::string left = std::string(o.names) + (*o.argument ? " " : "") + o.argument;
        // "--level N" has 9 characters and gets 8 spaces. "--int, --bool, --string" has 23, so it
        // gets three spaces and its help starts further right. The size test must come before the
        // subtraction, which is unsigned and would wrap to a huge count.
        left += left.size() < kColumn ? std::string(kColumn - left.size(), ' ') : "   ";
        text += "  " + left + o.help + "\n";
    }
    return text;
}

// Unlike the usage, this keeps both parts of a command on one source line and leaves the wrapping
// to roff.
std::string manualSynopsis() {
    std::string text;
    bool first = true;
    for (const CommandDoc& c : commandDocs()) {
        // Roff fills consecutive text lines into one paragraph, so a break is needed before each
        // command after the first.
        if (!first) text += ".br\n";
        // "\fB" switches to bold and "\fP" back to the previous font. They stay outside the roff()
        // call, which would turn their backslashes into printed ones.
        text += "\\fBmarrowquintel\\fP " + roff(c.synopsis);
        if (*c.more) text += std::string(" ") + roff(c.more);
        text += "\n";
        first = false;
    }
    return text;
}

// Each entry is a tagged paragraph: the line after ".TP" is the tag, and what follows is the
// indented body.
std::string manualOptions() {
    std::string text;
    for (const OptionDoc& o : optionDocs()) {
        text += ".TP\n\\fB" + roff(o.names) + "\\fP";
        // The space belongs to this branch, so a switch gets no trailing blank in its tag.
        if (*o.argument) text += " \\fI" + roff(o.argument) + "\\fP";
        // The newline before the text ends the tag; the one after it puts the next ".TP" at the
        // start of a line, where roff recognises it as a request.
        text += "\n" + roff(o.manual) + "\n";
    }
    return text;
}

// Same layout as manualOptions, but a variable has no argument, so its tag is the bold name alone.
std::string manualEnvironment() {
    std::string text;
    for (const EnvironmentDoc& e : environmentDocs())
        text += ".TP\n\\fB" + roff(e.name) + "\\fP\n" + roff(e.manual) + "\n";
    return text;
}
