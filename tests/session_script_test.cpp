/*
 * Checks the text format that drives a session, both as a script written by hand and as a
 * recording. ParseSessionScript turns text into a SessionScript of settings, random values, events
 * and digests, or returns false with a reason in its last argument. The Format functions write the
 * same lines, and the tests send their output back through the parser to show that nothing is
 * lost. The last test covers recordings that stop early, where the parser must keep whole frames
 * and drop the rest.
 */
#include "session/script.h"

#include <gtest/gtest.h>

#include <string>

TEST(SessionScript, ReadsEveryCommandWithCommentsAndBlankLines) {
    SessionScript s;
    std::string why;
    // The comment after the frame count shows that a # also ends a line that already holds a
    // command.
    ASSERT_TRUE(ParseSessionScript("# a session\n"
                                   "seed 42\n"
                                   "frames 300   # ten seconds\n"
                                   "clock 40\n"
                                   "\n"
                                   "random 3.5\n"
                                   "random 250\n"
                                   "at 0 space\n"
                                   "at 5 key 65\n"
                                   "at 6 hold 32\n"
                                   "at 7 release 32\n"
                                   "at 8 mouse 400 -20\n"
                                   "at 9 down\n"
                                   "at 12 up\n",
                                   s, why))
        << why;
    EXPECT_EQ(s.seed, 42);
    EXPECT_EQ(s.frames, 300);
    EXPECT_EQ(s.clockStep, 40);
    // Random values are kept in the order of their lines, apart from the events.
    EXPECT_EQ(s.randoms, (std::vector<double>{3.5, 250}));
    // Seven lines begin with 'at', and the indexes below follow their order in the text.
    ASSERT_EQ(s.events.size(), 7u);
    EXPECT_EQ(s.events[0].kind, ScriptEvent::Kind::Hit);
    // 'space' has no kind of its own: it is a hit of key 32, as 'key 32' would be.
    EXPECT_EQ(s.events[0].key, 32);
    EXPECT_EQ(s.events[1].key, 65);
    EXPECT_EQ(s.events[4].kind, ScriptEvent::Kind::Mouse);
    EXPECT_EQ(s.events[4].y, -20);
    EXPECT_EQ(s.events[6].kind, ScriptEvent::Kind::Up);
    EXPECT_EQ(s.events[6].frame, 12);
}

TEST(SessionScript, DefaultsGiveAFixedSeedAnd33MsFrames) {
    SessionScript s;
    std::string why;
    // The text has no line break at its end, and its one line must still count.
    ASSERT_TRUE(ParseSessionScript("frames 1", s, why)) << why;
    EXPECT_EQ(s.seed, SessionScript::DefaultSeed);
    EXPECT_EQ(s.clockStep, 33);
}

TEST(SessionScript, BadLinesNameTheLineAndTheFault) {
    struct Case {
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {"frames 10\njump 3\n", "line 2: unknown command 'jump'"},
        {"frames ten", "line 1: 'ten' is not a whole number from 0 to 100000000"},
        {"frames -1", "line 1: '-1' is not a whole number from 0 to 100000000"},
        {"frames 10\nframes 20", "line 2: 'frames' given twice"},
        {"frames 1 2", "line 1: 'frames' has extra words"},
        {"seed", "line 1: 'seed' is missing a value"},
        {"seed 99999999999", "line 1: '99999999999' is not a whole number from -2147483648 to 2147483647"},
        {"frames 5\n\n# c\nat 3", "line 4: 'at' needs a frame and an action"},
        {"frames 5\nat x space", "line 2: 'x' is not a whole number from 0 to 100000000"},
        {"frames 5\nat 1 jump", "line 2: unknown action 'jump'"},
        {"frames 5\nat 1 key 300", "line 2: '300' is not a whole number from 0 to 255"},
        {"frames 5\nat 1 mouse 3", "line 2: 'mouse' is missing a value"},
        {"frames 5\nat 1 space now", "line 2: 'space' has extra words"},
        {"frames 5\nrandom nan", "line 2: 'nan' is not a finite number"},
        {"frames 5\nrandom 1e999", "line 2: '1e999' is not a finite number"},
        {"frames 5\nrandom 5e55", "line 2: '5e55' is beyond the range of a 32-bit float"},
        {"frames 5\nrandom -3.5e38", "line 2: '-3.5e38' is beyond the range of a 32-bit float"},
        {"frames 5\nclock -3", "line 2: '-3' is not a whole number from 0 to 86400000"},
        {"seed 3\n", "the script has no 'frames N' line"},
        // What a recording adds.
    };
    for (const Case& c : cases) {
        SessionScript s;
        std::string why;
        EXPECT_FALSE(ParseSessionScript(c.text, s, why)) << c.text;
        EXPECT_EQ(why, c.why) << c.text;
    }
}

TEST(SessionScript, ReadsWhatARecordingAdds) {
    SessionScript s;
    std::string why;
    // Nine decimal fields, then sixteen hex words of eight digits. The frame number is not among
    // them; it stands before them on the digest line.
    const std::string digest = "43 12 1.5 10 6 5 990 40 33 00000001 00000002 00000003 00000004 00000005 00000006 "
                               "00000007 00000008 00000009 0000000a 0000000b 0000000c 0000000d 0000000e 0000000f "
                               "00000010";
    // The two events of frame 2 come with read 4100 before read 0, and one digest serves three
    // frames: neither sorted reads nor a digest for each frame is required.
    ASSERT_TRUE(ParseSessionScript("version 1\nframes 3\n"
                                   "at 0 read 1 millis -20\n"
                                   "at 2 read 4100 mouse 3 -7\n"
                                   "at 2 read 0 key 65\n"
                                   "digest 1 " + digest + "\n"
                                   "end\n",
                                   s, why))
        << why;
    EXPECT_EQ(s.version, 1);
    ASSERT_EQ(s.events.size(), 3u);
    EXPECT_EQ(s.events[0].kind, ScriptEvent::Kind::Millis);
    EXPECT_EQ(s.events[0].read, 1);
    // A clock reading may be negative, unlike the step set by 'clock'.
    EXPECT_EQ(s.events[0].ms, -20);
    EXPECT_EQ(s.events[1].frame, 2);
    EXPECT_EQ(s.events[1].read, 4100);
    EXPECT_EQ(s.events[1].x, 3);
    // Events stay in the order of the text and are not sorted by read.
    EXPECT_EQ(s.events[2].read, 0);
    ASSERT_EQ(s.digests.size(), 1u);
    // Digests are looked up by frame number, here 1, not by position. Formatting the parsed one
    // must give back the same text, leading zeros included.
    EXPECT_EQ(FormatDigest(s.digests.at(1)), digest);
}

TEST(SessionScript, RecordingLinesReadBackAsTheyWereWritten) {
    const ScriptEvent events[] = {
        {4, -1, ScriptEvent::Kind::Hit, 32, 0, 0, 0},       {4, 7, ScriptEvent::Kind::Hit, 65, 0, 0, 0},
        {5, -1, ScriptEvent::Kind::Hold, 27, 0, 0, 0},      {5, 2, ScriptEvent::Kind::Release, 27, 0, 0, 0},
        {6, 9000, ScriptEvent::Kind::Mouse, 0, -4, 612, 0}, {6, -1, ScriptEvent::Kind::Down, 0, 0, 0, 0},
        {7, 3, ScriptEvent::Kind::Up, 0, 0, 0, 0},          {0, 0, ScriptEvent::Kind::Millis, 0, 0, 0, INT32_MIN},
    };
    WorldDigest d;
    d.NearestVerlet = 17;
    // 0.1f has no exact binary value, so the text needs enough digits to read back as the same
    // float.
    d.NearestDist = 0.1f;
    // The top bit is set, so the word must be read as unsigned.
    d.verlets[3] = 0xdeadbeef;
    // The head takes the seed and the clock step but no frame count; that arrives with the end,
    // and s.frames is 9 because of it.
    std::string text = FormatRecordingHead(-5, 33);
    for (const ScriptEvent& e : events) text += FormatScriptEvent(e);
    text += FormatDigestLine(8, d) + FormatRecordingEnd(9);
    SessionScript s;
    std::string why;
    ASSERT_TRUE(ParseSessionScript(text, s, why)) << why << "\n" << text;
    EXPECT_EQ(s.seed, -5);
    EXPECT_EQ(s.frames, 9);
    ASSERT_EQ(s.events.size(), std::size(events));
    // Compared as text: writing, parsing and writing again must give the same line. INT32_MIN is
    // among the values, so the sign has to be read together with the digits.
    for (size_t i = 0; i < std::size(events); ++i) EXPECT_EQ(FormatScriptEvent(s.events[i]), FormatScriptEvent(events[i]));
    ASSERT_EQ(s.digests.count(8), 1u);
    // An empty string means that no field differs.
    EXPECT_EQ(FirstDifference(s.digests.at(8), d), "");
}

TEST(SessionScript, ASecondDigestForAFrameIsABadLine) {
    WorldDigest d;
    const std::string text = "frames 2\n" + FormatDigestLine(0, d) + FormatDigestLine(0, d);
    SessionScript s;
    std::string why;
    EXPECT_FALSE(ParseSessionScript(text, s, why));
    EXPECT_EQ(why, "line 3: a second digest for frame 0");
}

// A recording without its end line was cut short: it keeps the frames up to
// its last digest, and a last line without its line break is half of one.
// A script without a version line is read as it stands.
TEST(SessionScript, ARecordingWithoutItsEndLineKeepsItsWholeFrames) {
    const std::string digest0 = FormatDigestLine(0, WorldDigest{});
    const std::string digest1 = FormatDigestLine(1, WorldDigest{});
    // Three lines without a frame count. In a cut recording that is no fault; the count is then
    // worked out from the digests.
    const std::string head = "version 1\nseed 3\nclock 33\n";
    struct Case {
        const char* name;
        std::string text;
        bool cutOff;
        // For a cut recording this is the last digest's frame plus one: digests 0 and 1 give 2.
        // With no whole digest it is 0, and the events go too.
        int32_t frames;
        size_t events;
    };
    // Events after the last digest are dropped even when their lines are whole: in the second case
    // the key and the mouse move of frame 1 go, and one event is left. A 'frames' line does not
    // make a recording complete, but 'end' does, even without its line break. The script of no
    // version keeps its unbroken last line, so both its events count.
    const Case cases[] = {
        {"cut inside a line", head + "at 0 space\n" + digest0 + "at 1 key 65\n" + digest1 + "at 2 read 4 mou", true, 2,
         2},
        {"cut inside a frame", head + "at 0 space\n" + digest0 + "at 1 key 65\nat 1 read 3 mouse 5 5\n", true, 1, 1},
        {"cut after a digest", head + "at 0 space\n" + digest0, true, 1, 1},
        {"cut inside a digest", head + "at 0 space\n" + digest0.substr(0, 30), true, 0, 0},
        {"cut before the end line", head + digest0 + digest1 + "frames 2\n", true, 2, 0},
        {"an end line without its line break", head + digest0 + "frames 1\nend", false, 1, 0},
        {"a script of no version", "frames 4\nat 0 space\nat 3 key 65", false, 4, 2},
    };
    for (const Case& c : cases) {
        SessionScript s;
        std::string why;
        ASSERT_TRUE(ParseSessionScript(c.text, s, why)) << c.name << ": " << why;
        EXPECT_EQ(s.cutOff, c.cutOff) << c.name;
        EXPECT_EQ(s.frames, c.frames) << c.name;
        EXPECT_EQ(s.events.size(), c.events) << c.name;
        // Searching backwards from position 0 can match just at the start, so this asks whether
        // the text begins with head. Settings from the head must survive a cut, even when no frame
        // does.
        EXPECT_EQ(s.seed, c.text.rfind(head, 0) == 0 ? 3 : SessionScript::DefaultSeed) << c.name;
    }
    // A whole line that is bad is still a bad line, cut or not.
    SessionScript s;
    std::string why;
    EXPECT_FALSE(ParseSessionScript(head + "at 0 jump\n" + digest0, s, why));
    EXPECT_EQ(why, "line 4: unknown action 'jump'");
}
