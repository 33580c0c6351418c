// Any text given to the replay's session-script parser: a script whose values
// all lie in their documented ranges, or one line naming the first bad line.
// An accepted script is then replayed for its first frames through the real
// start-up and frame loop, and the world must stay finite.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/frame_loop.h"
#include "app/world_reset.h"
#include "physics/verlet.h"
#include "platform/scripted/scripted_platform.h"
#include "tests/finite_world.h"
#include "tests/fuzz/fuzz_check.h"
#include "session/apply.h"

namespace {

constexpr int32_t kFramesReplayed = 6;

void CheckRejection(std::string_view text, const std::string& why) {
    FUZZ_CHECK(!why.empty() && why.find('\n') == std::string::npos, "reason '%s'", why.c_str());
    if (why == "the script has no 'frames N' line") return;
    FUZZ_CHECK(why.rfind("line ", 0) == 0, "reason '%s'", why.c_str());
    const long line = std::strtol(why.c_str() + 5, nullptr, 10);
    const long lines = long(std::count(text.begin(), text.end(), '\n')) + 1;
    FUZZ_CHECK(line >= 1 && line <= lines, "line %ld of %ld", line, lines);
}

void CheckAccepted(const SessionScript& s) {
    FUZZ_CHECK(s.frames >= 0 && s.frames <= SessionScript::MaxFrames, "frames %d", s.frames);
    FUZZ_CHECK(s.clockStep >= 0, "clock %d", s.clockStep);
    FUZZ_CHECK(s.version >= 0 && s.version <= SessionScript::FormatVersion, "version %d", s.version);
    for (double v : s.randoms) FUZZ_CHECK(std::isfinite(v), "random %g", v);
    for (const ScriptEvent& e : s.events) {
        FUZZ_CHECK(e.frame >= 0 && e.frame <= SessionScript::MaxFrames, "event at %d", e.frame);
        FUZZ_CHECK(e.read >= -1, "event at read %d", e.read);
        FUZZ_CHECK(e.key >= 0 && e.key <= SessionScript::MaxKey, "key %d", e.key);
    }
}

// What the recorder writes for the same events and digests reads back as them.
void CheckWrittenAgain(const SessionScript& s) {
    std::string text = FormatRecordingHead(s.seed, s.clockStep);
    for (const ScriptEvent& e : s.events) text += FormatScriptEvent(e);
    for (const auto& [frame, digest] : s.digests) text += FormatDigestLine(frame, digest);
    text += FormatRecordingEnd(s.frames);
    SessionScript again;
    std::string why;
    FUZZ_CHECK(ParseSessionScript(text, again, why), "written again, refused: %s", why.c_str());
    FUZZ_CHECK(again.events.size() == s.events.size(), "%zu events read back of %zu", again.events.size(),
               s.events.size());
    for (size_t i = 0; i < s.events.size(); ++i)
        FUZZ_CHECK(FormatScriptEvent(again.events[i]) == FormatScriptEvent(s.events[i]), "event %zu", i);
    FUZZ_CHECK(again.digests.size() == s.digests.size(), "digests read back");
    for (const auto& [frame, digest] : s.digests)
        FUZZ_CHECK(FirstDifference(again.digests.at(frame), digest).empty(), "digest of frame %d", frame);
}

void CheckWorldFinite(int32_t frame) {
    const int64_t bad = FirstNonFiniteParticle();
    FUZZ_CHECK(bad < 0, "frame %d: %s", frame, DescribeParticle(bad).c_str());
}

void Replay(const SessionScript& script) {
    ResetWorld();
    ScriptedPlatform platform;
    platform.SetRecording(false);
    ApplySessionScript(script, platform);
    UsePlatform(&platform);
    std::string why;
    FUZZ_CHECK(platform.Start(why) && StartUp(why), "start-up: %s", why.c_str());
    // Escape held by the script may end the run earlier; the end of the
    // script always ends it.
    int32_t ran = 0;
    while (ran <= kFramesReplayed && RunFrame()) {
        CheckWorldFinite(ran);
        ++ran;
    }
    FUZZ_CHECK(ran <= script.frames, "%d frames ran of a script of %d", ran, script.frames);
    ResetWorld();
    UsePlatform(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SessionScript script;
    std::string why;
    if (!ParseSessionScript(text, script, why)) {
        CheckRejection(text, why);
        return 0;
    }
    CheckAccepted(script);
    CheckWrittenAgain(script);
    Replay(script);
    return 0;
}
