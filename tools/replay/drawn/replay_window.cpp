#include "tools/replay/drawn/replay_window.h"

#include <memory>
#include <string>

#include "app/frame_loop.h"
#include "platform/sdl/window.h"
#include "session/script.h"
#include "tools/common/frame_timing.h"
#include "tools/replay/drawn/window_replay_platform.h"
#include "tools/replay/replay.h"
#include "tools/replay/replay_options.h"

namespace {

// One frame of the session, and the check of its digest; false when the
// session did not run it (Escape at its top) or it went another way.
enum class Ran { Yes, Ended, Diverged };

Ran RunChecked(WindowReplayPlatform& platform, DigestCheck& check, std::string& why) {
    platform.BeforeFrame();
    const int32_t f = platform.Next();
    if (!RunFrame()) {
        if (!platform.Ending()) platform.EndedAt(f);
        return Ran::Ended;
    }
    return check.After(f, why) ? Ran::Yes : Ran::Diverged;
}

}  // namespace

int ReplayInWindow(const ReplayOptions& o, const SessionScript& script, std::FILE* err) {
    return ReplayInWindow(o, script, err, nullptr);
}

int ReplayInWindow(const ReplayOptions& o, const SessionScript& script, std::FILE* err, SeekObserver* observer) {
    std::unique_ptr<SdlWindow> window = MakeSdlWindow();
    WindowReplayPlatform platform(*window, script, observer);
    FrameClock clock;
    const InstalledReplay installed(platform, clock, o.contact);
    std::string why;
    if (!platform.Start(why) || !StartUp(why)) {
        std::fprintf(err, "tumble-replay: %s\n", why.c_str());
        return 1;
    }
    DigestCheck check(script);
    const auto diverged = [&] {
        std::fprintf(err, "tumble-replay: %s: %s\n", ScriptName(o.script).c_str(), why.c_str());
        return DivergedStatus;
    };
    while (!platform.Ending()) {
        if (const std::optional<int32_t> target = platform.TakeSeek()) {
            // The frames before the one sought run unseen, as fast as they
            // can; a seek asked for meanwhile takes over.
            platform.StartSeek(*target);
            bool landed = true;
            while (landed && !platform.SeekReached(*target)) {
                const Ran ran = RunChecked(platform, check, why);
                if (ran == Ran::Diverged) return diverged();
                platform.KeepAnswering(*target);
                landed = ran == Ran::Yes && !platform.SeekInterrupted();
            }
            if (!landed) continue;
            platform.SeekLanding();
        }
        if (platform.AtEnd()) {
            platform.HoldAtEnd();
            continue;
        }
        if (RunChecked(platform, check, why) == Ran::Diverged) return diverged();
    }
    if (observer != nullptr) observer->Ended(platform.Seeker());
    return check.Report(script, ScriptName(o.script), err);
}
