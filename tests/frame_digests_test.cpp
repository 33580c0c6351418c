/*
 * Checks that per-frame digests survive being written as text and read back, and that a changed
 * dump is traced to its first differing frame and line. Both digest tests build on one small
 * synthetic dump of three frames with eight lines each. The last test compares two raw texts
 * directly, without digests.
 */
#include "tests/frame_digests.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Three frames whose later lines repeat the frame before, as a dump's do.
std::string Dump(const std::string& changedLine = "verlet 1 5 6") {
    std::string dump;
    for (int f = 0; f < 3; ++f) {
        dump += "frame " + std::to_string(f) + " mouse 0 0 0\nworld 1\nverlet 0 " + std::to_string(f) + "\n";
        // Only frame 2 takes the changed line, so frames 0 and 1 still match and the search has to
        // pass them.
        dump += f == 2 ? changedLine : std::string("verlet 1 5 6");
        // With the verlet line above, these four make a run of five unchanged lines, over the
        // minimum of 4 that Unchanged shortens.
        dump += "\nconstraint 0 0 1 5 0\nconstraint 1 0 1 5 0\nconstraint 2 0 1 5 0\nconstraint 3 0 1 5 0\n";
    }
    return dump;
}

TEST(FrameDigests, SurviveTheirTextWithRunsOfUnchangedLines) {
    const std::vector<FrameDigest> digests = DigestFrames(Dump());
    const std::string text = FormatFrameDigests(digests);
    EXPECT_NE(text.find(".5."), std::string::npos) << text;  // frame 1 ends in five lines of frame 0
    const std::vector<FrameDigest> back = ParseFrameDigests("# a comment\n" + text);
    ASSERT_EQ(back.size(), 3u);
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].frame, digests[i].frame);
        EXPECT_EQ(back[i].digest, digests[i].digest);
        EXPECT_EQ(back[i].lines, digests[i].lines);
    }
}

TEST(FrameDigests, NameTheFirstFrameAndLineThatDiffer) {
    // Golden digests go through their text form, so the run markers are expanded before comparing.
    const std::vector<FrameDigest> golden = ParseFrameDigests(FormatFrameDigests(DigestFrames(Dump())));
    // The collision case depends on LineDigit's exact mixing and on these line texts; changing
    // either calls for another colliding value.
    const struct {
        const char* name;
        std::string dump;
        std::string where;
    } cases[] = {
        {"the same dump", Dump(), ""},
        {"one line changed", Dump("verlet 1 5 8"), "frame 2, line 4: verlet 1 5 8"},
        // Six bits of a line's digest are the same for 1 in 64 changes; the
        // frame's digest still tells, and its lines are shown instead.
        {"a change the line digests miss", Dump("verlet 1 5 17"),
         "frame 2: a line whose short digest is the golden one's; the frame's lines:\n  frame 2 mouse 0 0 0\n"
         "  world 1\n  verlet 0 2\n  verlet 1 5 17\n  constraint 0 0 1 5 0\n  constraint 1 0 1 5 0\n"
         "  constraint 2 0 1 5 0\n  constraint 3 0 1 5 0"},
        {"a frame missing", Dump().substr(0, Dump().find("frame 2")), "2 frames, the golden dump 3"},
        {"a frame shorter", Dump().substr(0, Dump().rfind("constraint 3")), "frame 2: ends after line 7 of 8"},
    };
    for (const auto& c : cases) EXPECT_EQ(FirstDifference(golden, c.dump), c.where) << c.name;
}

TEST(FrameDigests, FirstDifferentLineShowsBothVersions) {
    EXPECT_EQ(FirstDifferentLine("a\nb\n", "a\nb\n"), "");
    EXPECT_EQ(FirstDifferentLine("a\nb\n", "a\nc\n"), "line 2:\n  b\n  c");
    EXPECT_EQ(FirstDifferentLine("a\n", "a\nb\n"), "line 2: one dump ends there");
}

}  // namespace
