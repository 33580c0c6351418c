#pragma once
// Turns the window's SDL events into the input state the queries read, and
// decides when the display is asked for new events.

#include <chrono>
#include <cstdint>

#include "platform/sdl/elapsed_check.h"
#include "platform/input_state.h"

union SDL_Event;

class SdlInput {
public:
    // The bound of the queries' contract: a query sees every event that
    // reached the program at least this long before it. Asking the display
    // costs about 10 us, and the particle pass reads the mouse for every
    // particle, so the queries ask at most once per interval.
    static constexpr std::chrono::microseconds kFreshness{1000};

    // Every event comes through here, whoever took it off the queue. The
    // close box is ignored: only the program itself decides to end.
    void Handle(const SDL_Event& event);
    // Handles every event already queued, without waiting.
    void HandlePending();
    // What a query calls first: handles the queued events unless that was
    // done less than kFreshness ago. Inline: the particle pass makes four
    // queries per particle, and telling the time is most of their cost.
    //
    // In a page, events reach the queue only while the program waits, and
    // the wait handles them before it returns; what else comes between two
    // waits the program queued itself. So a query there looks at a flag that
    // SDL's queue sets as an event goes in (see Watch), not at the queue:
    // asking SDL is a chain of calls, some 64,000 times a frame at 2000
    // boxes, and telling the time is a call out to the page.
    void Refresh() {
#if defined(__EMSCRIPTEN__)
        if (queued_) HandlePending();
#else
        if (sincePoll_.Passed()) HandlePending();
#endif
    }
    // Has SDL tell this input of every event put on its queue from now until
    // SDL stops or the input goes. The window's platform asks it in a page.
    void Watch();
    // Whether an event may have come onto the queue since it was last
    // emptied; always true before Watch.
    bool MayHaveQueued() const { return queued_; }
    ~SdlInput();
    // Waits up to `ms` for an event and handles it, with those queued before it.
    void WaitAndHandle(uint32_t ms);

    InputState& State() { return state_; }

private:
    void Polled();

    InputState state_;
    ElapsedCheck sincePoll_{kFreshness};
    bool watched_ = false;
    bool queued_ = true;  // an event may have been queued since the queue was last emptied
};

// How many times the display has been asked for events since the program
// started, by the queries and the timer's waits together; the benchmark
// reports it per frame, and a test holds it to the bound above.
int64_t DisplayPolls();
