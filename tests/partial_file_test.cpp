// The file a recording grows in: beside the file it will replace, holding
// every append at once, synced on a schedule, renamed only when finished,
// and never overwriting what a recording that did not end left there.

#include "tools/common/partial_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <latch>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/test_random.h"
#include "tests/scratch_folder.h"

namespace {

class PartialFiles : public ScratchFolderTest {
protected:
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(std::filesystem::symlink_status(Path(name))); }
};

TEST_F(PartialFiles, HoldsEveryAppendAtOnceAndBecomesTheFileWhenFinished) {
    Write("s.rec", "the old recording");
    PartialFile file;
    std::string why;
    ASSERT_TRUE(file.Open(Path("s.rec"), why)) << why;
    EXPECT_EQ(file.PartialPath(), Path("s.rec.partial"));
    ASSERT_TRUE(file.Append("frame 0\n"));
    ASSERT_TRUE(file.Append("frame 1\n"));
    // What a process killed now would leave.
    EXPECT_EQ(Read("s.rec.partial"), "frame 0\nframe 1\n");
    EXPECT_EQ(Read("s.rec"), "the old recording");
    ASSERT_TRUE(file.Finish(why)) << why;
    EXPECT_EQ(Read("s.rec"), "frame 0\nframe 1\n");
    EXPECT_FALSE(Exists("s.rec.partial"));
    EXPECT_EQ(file.Syncs(), 1);
}

// The syncs asked for are made by the file's own thread, as many as were
// asked or fewer when they come faster than the disk; Finish makes its own.
TEST_F(PartialFiles, MakesTheSyncsAskedForAndOneAtTheFinish) {
    uint64_t now = 0;
    PartialFile file([&now] { return now; });
    std::string why;
    ASSERT_TRUE(file.Open(Path("s.rec"), why)) << why;
    for (int i = 0; i < 5; ++i) {
        now += PartialFile::SyncPeriodMs;
        ASSERT_TRUE(file.Append("frame\n"));
    }
    EXPECT_EQ(file.SyncsAsked(), 5);
    ASSERT_TRUE(file.Finish(why)) << why;
    EXPECT_GE(file.Syncs(), 2);
    EXPECT_LE(file.Syncs(), 6);
    EXPECT_EQ(Read("s.rec"), "frame\nframe\nframe\nframe\nframe\n");
}

TEST_F(PartialFiles, DiscardLeavesTheFileAsItWasAndNothingBeside) {
    Write("s.rec", "kept");
    PartialFile file;
    std::string why;
    ASSERT_TRUE(file.Open(Path("s.rec"), why)) << why;
    file.Discard();
    EXPECT_EQ(Read("s.rec"), "kept");
    EXPECT_FALSE(Exists("s.rec.partial"));
}

TEST_F(PartialFiles, ALinkedFileIsReplacedWhereItLies) {
    std::filesystem::create_directory(Path("elsewhere"));
    Write("elsewhere/real.rec", "old");
    ASSERT_EQ(symlink("elsewhere/real.rec", Path("link.rec").c_str()), 0);
    PartialFile file;
    std::string why;
    ASSERT_TRUE(file.Open(Path("link.rec"), why)) << why;
    EXPECT_EQ(file.PartialPath(), std::filesystem::canonical(Path("elsewhere")).string() + "/real.rec.partial");
    ASSERT_TRUE(file.Append("new\n") && file.Finish(why)) << why;
    EXPECT_TRUE(std::filesystem::is_symlink(Path("link.rec")));
    EXPECT_EQ(Read("link.rec"), "new\n");
}

TEST_F(PartialFiles, RefusesWhatItCannotReplaceAndWhatARecordingLeft) {
    Write("left.rec.partial", "frames of a killed recorder");
    std::filesystem::create_directory(Path("folder.rec"));
    std::filesystem::create_directory(Path("dir.rec.partial"));
    ASSERT_EQ(symlink("nowhere.rec", Path("dangling.rec").c_str()), 0);
    PartialFile writing;
    std::string why;
    ASSERT_TRUE(writing.Open(Path("busy.rec"), why)) << why;
    const std::string left = " already exists (a recording that did not end keeps its frames there): replay it or "
                             "move it away";
    const std::pair<std::string, std::string> cases[] = {
        {Path("left.rec"), "left.rec.partial" + left},
        {Path("dir.rec"), "dir.rec.partial" + left},
        {Path("busy.rec"), "busy.rec.partial is being written by another recorder"},
        {Path("folder.rec"), "is a directory"},
        {Path("dangling.rec"), "broken symbolic link"},
        {Path("no-such-folder/s.rec"), "folder does not exist"},
        {"", "cannot write file: empty path"},
    };
    for (const auto& [path, reason] : cases) {
        PartialFile file;
        EXPECT_FALSE(file.Open(path, why)) << path;
        EXPECT_EQ(why, reason) << path;
        EXPECT_FALSE(file.IsOpen()) << path;
    }
    EXPECT_EQ(Read("left.rec.partial"), "frames of a killed recorder");
    EXPECT_FALSE(Exists("left.rec"));
    EXPECT_TRUE(writing.Append("still mine\n"));
    EXPECT_EQ(Read("busy.rec.partial"), "still mine\n");
}

// A writer killed before its first write leaves an empty FILE.partial that
// nobody holds: nothing to keep, so the next one starts afresh.
TEST_F(PartialFiles, AnEmptyFileThatNoWriterHoldsIsReplaced) {
    Write("s.rec.partial", "");
    PartialFile file;
    std::string why;
    ASSERT_TRUE(file.Open(Path("s.rec"), why)) << why;
    ASSERT_TRUE(file.Append("frame 0\n") && file.Finish(why)) << why;
    EXPECT_EQ(Read("s.rec"), "frame 0\n");
}

// Writers started on one file in the same instant, each as a recorder is
// one: exactly one gets FILE.partial, the others are refused with the one
// reason, whether a stale empty one was there or not, and nothing of the
// losers is left beside it. Many rounds, as the moment they meet varies.
TEST_F(PartialFiles, OfManyWritersStartedAtOnceExactlyOneGetsTheFile) {
    constexpr int kWriters = 12;
    constexpr int kRounds = 40;
    for (const bool stale : {false, true}) {
        for (int round = 0; round < kRounds; ++round) {
            const std::string name = (stale ? "stale-" : "fresh-") + std::to_string(round) + ".rec";
            if (stale) Write(name + ".partial", "");
            std::vector<PartialFile> files(kWriters);
            std::vector<std::string> whys(kWriters);
            std::vector<char> opened(kWriters, 0);
            std::latch start(kWriters);
            std::vector<std::thread> writers;
            for (int i = 0; i < kWriters; ++i) {
                writers.emplace_back([&, i] {
                    start.arrive_and_wait();
                    opened[static_cast<size_t>(i)] = files[static_cast<size_t>(i)].Open(Path(name), whys[static_cast<size_t>(i)]);
                });
            }
            for (std::thread& t : writers) t.join();
            int winners = 0;
            for (int i = 0; i < kWriters; ++i) {
                if (opened[static_cast<size_t>(i)]) {
                    ++winners;
                    continue;
                }
                EXPECT_EQ(whys[static_cast<size_t>(i)], name + ".partial is being written by another recorder") << name;
            }
            ASSERT_EQ(winners, 1) << name;
            for (int i = 0; i < kWriters; ++i) {
                if (!opened[static_cast<size_t>(i)]) continue;
                std::string why;
                ASSERT_TRUE(files[static_cast<size_t>(i)].Append("the winner's\n") && files[static_cast<size_t>(i)].Finish(why)) << why;
            }
            EXPECT_EQ(Read(name), "the winner's\n") << name;
            EXPECT_FALSE(Exists(name + ".partial")) << name;
        }
    }
    // Only the finished files: no name a writer made its file under is left.
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
        EXPECT_EQ(entry.path().extension(), ".rec") << entry.path();
}

TEST_F(PartialFiles, AFinishThatFailsKeepsWhatWasWritten) {
    PartialFile file;
    std::string why;
    ASSERT_TRUE(file.Open(Path("s.rec"), why)) << why;
    ASSERT_TRUE(file.Append("frame 0\n"));
    // Something else took the name meanwhile; a file cannot replace a folder.
    std::filesystem::create_directory(Path("s.rec"));
    EXPECT_FALSE(file.Finish(why));
    EXPECT_EQ(why, "cannot write file: Is a directory");
    EXPECT_EQ(Read("s.rec.partial"), "frame 0\n");
    EXPECT_EQ(file.PartialPath(), Path("s.rec.partial"));
}

// Appends at the clock readings `times` (the first is the Open's): those
// that asked for a sync.
std::vector<uint64_t> SyncTimes(const std::string& path, const std::vector<uint64_t>& times) {
    size_t at = 0;
    PartialFile file([&] { return times[at]; });
    std::string why;
    EXPECT_TRUE(file.Open(path, why)) << why;
    std::vector<uint64_t> synced;
    for (at = 1; at < times.size(); ++at) {
        const int64_t before = file.SyncsAsked();
        EXPECT_TRUE(file.Append("x\n"));
        if (file.SyncsAsked() != before) synced.push_back(times[at]);
    }
    file.Discard();
    return synced;
}

TEST_F(PartialFiles, AsksForASyncAtTheFirstAppendHalfASecondAfterTheLast) {
    EXPECT_EQ(SyncTimes(Path("a.rec"), {1000, 1100, 1499, 1500, 1501, 1999, 2000, 2100, 9000, 9001}),
              (std::vector<uint64_t>{1500, 2000, 9000}));
    // A clock that went back is no reason to wait.
    EXPECT_EQ(SyncTimes(Path("b.rec"), {1000, 400}), (std::vector<uint64_t>{400}));
}

// Frames ending every 33 ms, as the program runs, or at any pace up to half
// a second apart: a sync is asked for within a second of every append.
TEST_F(PartialFiles, FramesUpToHalfASecondApartAreSyncedWithinASecond) {
    TestRandom rng(17);
    for (const bool steady : {true, false}) {
        std::vector<uint64_t> times{5000};
        while (times.back() < 60000) times.push_back(times.back() + (steady ? 33 : 1 + rng.Below(500)));
        const std::vector<uint64_t> synced = SyncTimes(Path(steady ? "steady.rec" : "uneven.rec"), times);
        ASSERT_FALSE(synced.empty());
        size_t next = 0;
        for (size_t i = 1; i < times.size() && times[i] <= synced.back(); ++i) {
            while (synced[next] < times[i]) ++next;
            EXPECT_LE(synced[next] - times[i], 1000u) << "append at " << times[i];
        }
        // And no more often than the schedule says.
        for (size_t i = 1; i < synced.size(); ++i) EXPECT_GE(synced[i] - synced[i - 1], PartialFile::SyncPeriodMs);
    }
}

}  // namespace
