// tumble-record FILE: the sandbox in its window, as tumble runs it, with the
// session recorded into FILE when it ends, by Escape, SIGTERM, Ctrl+C or a
// lost display. tumble-replay FILE plays it back and checks it frame by frame.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/frame_loop.h"
#include "app/session_recorder.h"
#include "platform/pending_file.h"
#include "platform/sdl_platform.h"
#include "platform/termination.h"

namespace {

constexpr const char* kUsage =
    "usage: tumble-record FILE\n"
    "Runs tumble in its window and records the session into FILE when it ends (Escape,\n"
    "SIGTERM, Ctrl+C or a lost display). tumble-replay FILE replays it and checks every frame.\n";

// What the display-lost hook needs: it runs where nothing else can be reached.
struct Recording {
    PendingFile* file = nullptr;
    const SessionRecorder* recorder = nullptr;
    std::string name;
};
Recording active;

bool Save(std::string& why) {
    const std::string text = active.recorder->Text();
    return active.file->Write(text.data(), text.size(), why) && active.file->Commit(why);
}

void SaveBeforeTheEnd() {
    std::string why;
    if (!Save(why)) std::fprintf(stderr, "tumble-record: cannot write the recording %s: %s\n", active.name.c_str(), why.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "tumble-record: give one FILE to record into (see --help)\n");
        return 2;
    }
    // Caught before the file exists, so that no signal can leave its
    // temporary twin behind.
    CatchTermination();
    // The platform makes the program's folder current when it starts; the
    // file stays where the user named it.
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::absolute(argv[1], ec);
    PendingFile file;
    std::string why;
    if (ec || !file.Open(path.string(), why)) {
        std::fprintf(stderr, "tumble-record: cannot write the recording %s: %s\n", argv[1],
                     ec ? ec.message().c_str() : why.c_str());
        return 1;
    }
    auto window = MakeSdlPlatform();
    SessionRecorder recorder(*window, TerminationRequested);
    active = {&file, &recorder, argv[1]};
    SetDisplayLostHook(SaveBeforeTheEnd);
    const int status = RunTumble(recorder);
    // A session that never started has nothing to record, and the file
    // stays as it was.
    if (status != 0) return status;
    if (!Save(why)) {
        std::fprintf(stderr, "tumble-record: cannot write the recording %s: %s\n", argv[1], why.c_str());
        return 1;
    }
    EndAsTerminated();
    return 0;
}
