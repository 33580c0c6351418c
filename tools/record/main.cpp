// tumble-record FILE: the sandbox in its window, as tumble runs it, with the
// session recorded as it goes into FILE.partial, which becomes FILE when the
// session ends by Escape, SIGTERM, Ctrl+C or a lost display. A recorder that
// is killed leaves FILE.partial, its frames up to then. tumble-replay FILE
// plays a recording back and checks it frame by frame.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "app/frame_loop.h"
#include "session/recorder.h"
#include "tools/common/partial_file.h"
#include "platform/program_name.h"
#include "platform/sdl/window.h"
#include "tools/common/termination.h"
#include "tools/common/version.h"

namespace {

constexpr const char* kUsage =
    "usage: tumble-record FILE | --version | --help\n"
    "Runs tumble in its window and records the session into FILE.partial as it goes, renamed to\n"
    "FILE when the session ends (Escape, SIGTERM, Ctrl+C or a lost display). A recorder that is\n"
    "killed leaves FILE.partial. tumble-replay FILE replays a recording and checks every frame.\n";

// What the display-lost hook needs: it runs where nothing else can be reached.
struct Recording {
    PartialFile* file = nullptr;
    const SessionRecorder* recorder = nullptr;
    const char* name = nullptr;
};
Recording active;

// A file that cannot be written ends the session: nothing more of it would be kept.
bool EndRequested() { return TerminationRequested() || active.file->Failed(); }

// The recording's last lines, and FILE.partial renamed to FILE; false, having
// said why in one line, when that failed.
bool Finish() {
    std::string why;
    active.file->Append(active.recorder->Ending());
    if (active.file->Finish(why)) return true;
    std::fprintf(stderr, "tumble-record: cannot write the recording %s: %s; what was recorded is in %s\n",
                 active.name, why.c_str(), active.file->PartialPath().c_str());
    return false;
}

void FinishBeforeTheEnd() { Finish(); }

}  // namespace

int main(int argc, char** argv) {
    SetProgramName("tumble-record");
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("tumble-record %s\n", kTumbleVersion);
        return 0;
    }
    if (argc != 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "tumble-record: give one FILE to record into (see --help)\n");
        return 2;
    }
    // Caught before the file exists, so that no signal can end the program
    // between its creation and the session that either fills or removes it.
    CatchTermination();
    // The platform makes the program's folder current when it starts; the
    // file stays where the user named it.
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::absolute(argv[1], ec);
    PartialFile file;
    std::string why;
    if (ec || !file.Open(path.string(), why)) {
        std::fprintf(stderr, "tumble-record: cannot write the recording %s: %s\n", argv[1],
                     ec ? ec.message().c_str() : why.c_str());
        return 1;
    }
    auto window = MakeSdlPlatform();
    SessionRecorder recorder(*window, EndRequested);
    recorder.StreamTo([&file](std::string_view lines) { file.Append(lines); });
    active = {&file, &recorder, argv[1]};
    SetDisplayLostHook(FinishBeforeTheEnd);
    const int status = RunTumble(recorder);
    // A session that never started has nothing to record: FILE stays as it
    // was, and nothing is left beside it.
    if (status != 0) {
        file.Discard();
        return status;
    }
    if (!Finish()) return 1;
    EndAsTerminated();
    return 0;
}
