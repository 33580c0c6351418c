#include "tools/common/termination.h"

#include <csignal>
#include <initializer_list>

namespace {

volatile std::sig_atomic_t caught = 0;

void Catch(int signal) { caught = signal; }

}  // namespace

void CatchTermination() {
#ifdef _WIN32
    // No sigaction on Windows. Its C runtime raises SIGINT for Ctrl+C and
    // resets the handler first, so a second Ctrl+C ends the program at once.
    for (int signal : {SIGTERM, SIGINT}) {
        if (std::signal(signal, Catch) == SIG_IGN) std::signal(signal, SIG_IGN);
    }
#else
    struct sigaction action {};
    action.sa_handler = Catch;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes go on; the program asks between frames.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT}) {
        struct sigaction before {};
        sigaction(signal, nullptr, &before);
        // One the shell has ignored for us (SIGINT in a background job) stays ignored.
        if (before.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
#endif
}

bool TerminationRequested() { return caught != 0; }

void EndAsTerminated() {
    const int signal = caught;
    if (signal == 0) return;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
