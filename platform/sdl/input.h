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
    // The same, once SDL's queue says it holds an event. In a page, events
    // reach the queue only while the program waits, and telling the time is
    // a call out to the page, where looking at the queue is not.
    void HandleQueued();
    // What a query calls first: handles the queued events unless that was
    // done less than kFreshness ago. Inline: the particle pass makes four
    // queries per particle, and telling the time is most of their cost.
    void Refresh() {
#if defined(__EMSCRIPTEN__)
        HandleQueued();
#else
        if (sincePoll_.Passed()) HandlePending();
#endif
    }
    // Waits up to `ms` for an event and handles it, with those queued before it.
    void WaitAndHandle(uint32_t ms);

    InputState& State() { return state_; }

private:
    void Polled();

    InputState state_;
    ElapsedCheck sincePoll_{kFreshness};
};

// How many times the display has been asked for events since the program
// started, by the queries and the timer's waits together; the benchmark
// reports it per frame, and a test holds it to the bound above.
int64_t DisplayPolls();
