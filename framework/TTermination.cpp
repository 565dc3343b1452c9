#include "TTermination.h"

#include <signal.h>
#include <sys/socket.h>

namespace GX50 {

namespace {

volatile sig_atomic_t gRequested = 0;
volatile sig_atomic_t gNotifySocket = -1;

void OnTerminationSignal(int) {
    gRequested = 1;
    const int socket = gNotifySocket;
    // A closed or full socket is no error here: the request itself is kept.
    if (socket >= 0) (void)!::send(socket, "x", 1, MSG_DONTWAIT | MSG_NOSIGNAL);
}

} // namespace

void TTermination::Watch() {
    gRequested = 0;
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

bool TTermination::Requested() { return gRequested != 0; }

void TTermination::SetNotifySocket(int socket) { gNotifySocket = socket; }

} // namespace GX50
