/*
 * Turns replay text into timed input events and hands them out by frame number. Parse appends each
 * valid line to mEvents and then stable-sorts the part not yet handed out by frame. TakeEvents
 * moves mNext forward past every event due by the given frame. Calling Parse again adds events
 * without reordering those already taken.
 */
#include "TEventReplay.h"
#include "TImageCodec.h"
#include "kvWriteDbg.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <strings.h>

namespace GX50 {

namespace {

// The whole text must be a decimal number from -1000000 to 1000000; "12x" fails because strtol
// stops at 'x'. The empty check is needed because strtol would read "" as 0.
bool ParseInt(const std::string& text, int& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || value < -1000000 || value > 1000000) return false;
    out = int(value);
    return true;
}

// A non-negative number is taken as the bit mask itself, so "5" is shift plus alt. Otherwise each
// letter adds one bit, so "sa" is also 5. Any other character, a minus sign included, fails the
// whole field.
bool ParseModifiers(const std::string& text, unsigned& mods) {
    mods = 0;
    int number = 0;
    if (ParseInt(text, number) && number >= 0) {
        mods = unsigned(number);
        return true;
    }
    for (char c : text) {
        switch (std::tolower(static_cast<unsigned char>(c))) {
        case 's': mods |= TEvent::kShiftModifier; break;
        case 'c': mods |= TEvent::kControlModifier; break;
        case 'a': mods |= TEvent::kAltModifier; break;
        default: return false;
        }
    }
    return true;
}

struct NamedKey {
    const char* name;
    int key;
};

// Looked up without regard to case, so "enter" and "ENTER" both give kEnter; "Space" gives the
// blank's code 32.
const NamedKey kNamedKeys[] = {
    {"Escape", TEvent::kEscape},     {"Enter", TEvent::kEnter},       {"Tab", TEvent::kTab},
    {"Backspace", TEvent::kBackspace}, {"Space", ' '},                {"Shift", TEvent::kShiftKey},
    {"Control", TEvent::kControlKey}, {"Alt", TEvent::kAltKey},       {"Up", TEvent::kUp},
    {"Down", TEvent::kDown},         {"Left", TEvent::kLeft},         {"Right", TEvent::kRight},
    {"PageUp", TEvent::kPageUp},     {"PageDown", TEvent::kPageDown}, {"Delete", TEvent::kDelete},
    {"Home", TEvent::kHome},         {"End", TEvent::kEnd},           {"Insert", TEvent::kInsert},
};

} // namespace

bool TEventReplay::KeyFromName(const std::string& name, int& key) {
    // A single visible character is tested first, so "a" gives 'A' (65), and "F" or "#" alone is
    // that character, not a function key or a number.
    if (name.size() == 1 && std::isgraph(static_cast<unsigned char>(name[0]))) {
        key = std::toupper(static_cast<unsigned char>(name[0]));
        return true;
    }
    // "#65" gives 65; the number may be negative, as "#-124" for kInsert.
    if (name.size() > 1 && name[0] == '#') return ParseInt(name.substr(1), key);
    for (const NamedKey& k : kNamedKeys)
        if (strcasecmp(name.c_str(), k.name) == 0) {
            key = k.key;
            return true;
        }
    int n = 0;
    // "F1" to "F15" map onto kFnBase; "F3" gives 0x100 + 2 = 0x102.
    if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f') && ParseInt(name.substr(1), n) && n >= 1 && n <= 15) {
        key = TEvent::kFnBase + n - 1;
        return true;
    }
    return false;
}

bool TEventReplay::Load(const std::string& path) {
    std::string text;
    if (!TImageCodec::ReadFile(path, text)) {
        kvWriteDbgLine(path + ": replay file cannot be read; no events replayed");
        return false;
    }
    // Load returns true once the file is read, even when every line is skipped as bad.
    Parse(text, path);
    return true;
}

void TEventReplay::Parse(const std::string& text, const std::string& nameForLog) {
    std::istringstream lines(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(lines, line)) {
        ++lineNo;
        // Drops the carriage return of CRLF files so it does not stick to the last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string frameText, kind;
        // The first word is read with whitespace skipped, so an indented line starting with "#" is
        // a comment too.
        if (!(words >> frameText) || frameText[0] == '#') continue;
        auto bad = [&](const char* why) {
            kvWriteDbgLine(nameForLog + ": line " + std::to_string(lineNo) + ": " + why + "; skipped");
        };
        int frame = 0;
        if (!ParseInt(frameText, frame) || frame < 1) {
            bad("frame must be a number from 1");
            continue;
        }
        if (!(words >> kind)) {
            bad("no event");
            continue;
        }
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);

        TEvent e;
        bool ok = true;
        // Only the kMouseButton kinds may leave out the position; move, down and up need exactly
        // two numbers.
        auto position = [&](bool optional) {
            if (args.empty() && optional) return true;
            return args.size() == 2 && ParseInt(args[0], e.mX) && ParseInt(args[1], e.mY);
        };
        struct Button {
            const char* name;
            int type;
            int code;
        };
        static const Button kButtons[] = {
            {"move", TEvent::kMouseMove, 0},  {"down", TEvent::kMouseDown, 0},
            {"up", TEvent::kMouseUp, 0},      {"rdown", TEvent::kMouseButton, TEvent::kRightDown},
            {"rup", TEvent::kMouseButton, TEvent::kRightUp},
            {"mdown", TEvent::kMouseButton, TEvent::kMiddleDown},
            {"mup", TEvent::kMouseButton, TEvent::kMiddleUp},
            {"wheelup", TEvent::kMouseButton, TEvent::kWheelUp},
            {"wheeldown", TEvent::kMouseButton, TEvent::kWheelDown},
        };
        const Button* button = nullptr;
        // Event names match exactly and are case-sensitive, unlike key names.
        for (const Button& b : kButtons)
            if (kind == b.name) button = &b;
        if (button) {
            e.mType = button->type;
            e.mButton = button->code;
            ok = position(button->type == TEvent::kMouseButton);
        } else if (kind == "keydown" || kind == "keyup") {
            e.mType = kind == "keydown" ? TEvent::kKeyDown : TEvent::kKeyUp;
            // Either a key alone or a key and modifiers; "keydown A sc" gives key 65 with
            // modifiers 3.
            ok = (args.size() == 1 || args.size() == 2) && KeyFromName(args[0], e.mKey) &&
                 (args.size() == 1 || ParseModifiers(args[1], e.mModifiers));
        } else if (kind == "text") {
            e.mType = TEvent::kTextInput;
            // The text is the rest of the line after the event name and one blank.
            const size_t at = line.find("text");
            // The frame word is all digits, so the first "text" found is the event name; at + 5
            // skips it and one character after it. "12 text hi" gives "hi", and a bare "text"
            // gives empty, which is rejected.
            e.mText = at + 5 <= line.size() ? line.substr(at + 5) : std::string();
            ok = !e.mText.empty();
        } else if (kind == "activate") {
            e.mType = TEvent::kActivate;
            // Any number other than 0 or 1 is rejected.
            ok = args.size() == 1 && ParseInt(args[0], e.mValue) && (e.mValue == 0 || e.mValue == 1);
        } else if (kind == "fullscreen") {
            e.mType = TEvent::kToggleFullscreen;
            ok = args.empty();
        } else if (kind == "quit") {
            e.mType = TEvent::kQuit;
            ok = args.empty();
        } else {
            bad("unknown event");
            continue;
        }
        if (!ok) {
            bad("bad arguments");
            continue;
        }
        mEvents.push_back({unsigned(frame), std::move(e)});
    }
    // Frames may be written out of order; one frame's events keep their order.
    std::stable_sort(mEvents.begin() + std::ptrdiff_t(mNext), mEvents.end(),
                     [](const Timed& a, const Timed& b) { return a.frame < b.frame; });
}

// Takes every event due by frame, so skipped frames lose nothing: with events at 3 and 5, frame 4
// returns the one at 3, and frame 10 then returns the one at 5.
void TEventReplay::TakeEvents(unsigned frame, std::vector<TEvent>& out) {
    while (mNext < mEvents.size() && mEvents[mNext].frame <= frame) out.push_back(mEvents[mNext++].event);
}

} // namespace GX50
