// The programs in a web page: tumble, tumble-record and the replay in its
// window, on the SDL back end drawing into the page's canvas. The page calls
// these entries (asynchronously: the frame timer's wait hands the browser its
// turn) and is told the exit status when one returns. Each runs once per
// page; the page loads a fresh module for another run.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/frame_loop.h"
#include "platform/program_name.h"
#include "platform/sdl/window.h"
#include "session/recorder.h"
#include "tools/replay/drawn/sdl_drawing.h"
#include "tools/replay/recording_link.h"
#include "tools/replay/replay.h"

namespace {

// What the page asked for with tumble_stop.
bool stopAsked = false;
bool StopAsked() { return stopAsked; }

// The finished recording, until the page has taken it.
std::string recording;

// What a link to a recording carries, until the page has taken it.
std::string linkText;

}  // namespace

extern "C" {

// tumble.
int tumble_play() {
    SetProgramName("tumble");
    const std::unique_ptr<Platform> window = MakeSdlPlatform();
    return RunTumble(*window);
}

// tumble-record: the session as tumble plays it, its frames handed over as
// the desktop's recorder hands them to its file, and kept here. When it ends,
// by Escape or the page's stop, the recording is tumble_recording's.
int tumble_record() {
    SetProgramName("tumble-record");
    const std::unique_ptr<Platform> window = MakeSdlPlatform();
    SessionRecorder recorder(*window, StopAsked);
    recorder.StreamTo([](std::string_view lines) { recording += lines; });
    const int status = RunTumble(recorder);
    // A session that never started records nothing, as on the desktop.
    if (status != 0) {
        recording.clear();
        return status;
    }
    recording += recorder.Ending();
    return 0;
}

// Ends a recorded session at the next frame's top, as Escape held would.
void tumble_stop() { stopAsked = true; }

const char* tumble_recording() { return recording.data(); }
int32_t tumble_recording_size() { return static_cast<int32_t>(recording.size()); }

// tumble-replay --window PATH: the recording at PATH, in the page's file
// system, played with the replay window's keys and status line.
int tumble_watch(const char* path) {
    SetProgramName("tumble-replay");
    return RunReplay({"--window", path}, stdout, stderr, SdlReplayDrawing());
}

// The recording at PATH, in the page's file system, as a link carries it:
// its digests thinned as tumble-replay --link thins them. The page deflates
// it and writes it in base64url.
const char* tumble_link_text(const char* path) {
    std::ifstream in(path, std::ios::binary);
    linkText = ThinForLink(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    return linkText.data();
}
int32_t tumble_link_text_size() { return static_cast<int32_t>(linkText.size()); }

}  // extern "C"
