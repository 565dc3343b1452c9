#pragma once
#include <string>
#include <vector>

#include "TEvent.h"

namespace GX50 {

// Timed input events read from a text file, handed to the main loop frame by frame
// (KV_REPLAY_FILE; format in docs/headless.md). One event a line, "<frame> <event> [args]":
//   12 move 100 200        12 down 100 200        12 up 100 200
//   12 rdown 5 5 / rup / mdown / mup / wheelup / wheeldown (position optional)
//   12 keydown A [s|c|a...]   12 keyup Enter       12 text héllo wörld
//   12 activate 0|1        12 fullscreen          12 quit
// Frames count from 1. Blank lines and lines starting with "#" are skipped; a malformed line is
// logged (file and line) and skipped. Events of one frame keep their file order.
class TEventReplay {
public:
    // False (logged) when the file cannot be read; bad lines do not fail the load.
    bool Load(const std::string& path);
    void Parse(const std::string& text, const std::string& nameForLog);
    // Appends, in order, the events of every frame up to and including frame not handed yet.
    void TakeEvents(unsigned frame, std::vector<TEvent>& out);
    size_t GetCount() const { return mEvents.size(); }
    bool IsDone() const { return mNext >= mEvents.size(); }

    // The key code of a key name as replay files write it ("A", "Enter", "F3", "#65"); false for
    // an unknown name.
    static bool KeyFromName(const std::string& name, int& key);

private:
    struct Timed {
        unsigned frame;
        TEvent event;
    };
    std::vector<Timed> mEvents;
    size_t mNext = 0;
};

} // namespace GX50
