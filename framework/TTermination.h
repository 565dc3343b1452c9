#pragma once

namespace GX50 {

// SIGTERM and SIGINT (a system shutdown, a kill, Ctrl+C in a terminal) ask the game to end. The
// request is kept until the next Watch: the main loop ends at it as at a quit, so the save at
// exit is made, and a message box open then is closed (TDesktopLinux), since nobody will answer
// it. SDL's own handler of these signals only queues a quit event, which nothing reads while a
// box waits.
class TTermination {
public:
    // Takes both signals for the game and forgets an earlier request. SDL leaves a handler that
    // is already in place alone, so this may run before or after SDL starts.
    static void Watch();
    // Whether a signal asked the game to end since the last Watch.
    static bool Requested();
    // A socket that receives one byte at each request (-1: none). Set while a message box is
    // open; the handler writes to it, the only thing it may do besides keeping the request.
    static void SetNotifySocket(int socket);
};

} // namespace GX50
