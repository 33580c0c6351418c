#include "app/session_script.h"

#include <gtest/gtest.h>

TEST(SessionScript, ReadsEveryCommandWithCommentsAndBlankLines) {
    SessionScript s;
    std::string why;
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
    EXPECT_EQ(s.randoms, (std::vector<double>{3.5, 250}));
    ASSERT_EQ(s.events.size(), 7u);
    EXPECT_EQ(s.events[0].kind, ScriptEvent::Kind::Hit);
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
    };
    for (const Case& c : cases) {
        SessionScript s;
        std::string why;
        EXPECT_FALSE(ParseSessionScript(c.text, s, why)) << c.text;
        EXPECT_EQ(why, c.why) << c.text;
    }
}
