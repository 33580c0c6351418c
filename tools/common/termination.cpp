#include "tools/common/termination.h"

#include <signal.h>

#include <csignal>
#include <initializer_list>
#include <utility>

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

std::thread ThreadWithoutSignals(std::function<void()> body) {
#ifdef _WIN32
    return std::thread(std::move(body));
#else
    // A thread starts with the mask of the thread that made it.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    std::thread thread(std::move(body));
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return thread;
#endif
}
