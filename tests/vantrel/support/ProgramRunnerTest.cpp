// The runner's own promises: closed input, collected output, and no wait that can hang.
#include <gtest/gtest.h>

#include "support/ProgramRunner.h"

// Each test puts a small shell script in the copied run folder in place of the game.

TEST(ProgramRunner, CollectsOutputAndExitStatusInTheRunFolder)
{
    ProgramRunner runner;
    runner.writeFile("vantrel",
                     "#!/bin/sh\necho \"dir $(basename \"$PWD\")\"\necho oops >&2\ncat options.ini\nexit 3\n");
    runner.writeFile("options.ini", "[Window]\n");
    ASSERT_TRUE(runner.start(ProgramDisplay::Unset));
    EXPECT_TRUE(runner.waitForLine("dir run", 10)) << runner.report();
    EXPECT_EQ(runner.waitForExit(10), 3);
    EXPECT_EQ(runner.output(), "dir run\n[Window]\n");
    EXPECT_EQ(runner.errors(), "oops\n");
}

TEST(ProgramRunner, StandardInputReadsAsEndOfFile)
{
    ProgramRunner runner;
    runner.writeFile("vantrel", "#!/bin/sh\nif read line; then echo got; else echo eof; fi\n");
    ASSERT_TRUE(runner.start(ProgramDisplay::Unset));
    EXPECT_EQ(runner.waitForExit(10), 0);
    EXPECT_EQ(runner.output(), "eof\n");
}

TEST(ProgramRunner, WaitsEndInTimeAndKillTheProgram)
{
    ProgramRunner runner;
    runner.writeFile("vantrel", "#!/bin/sh\necho started\nsleep 1000 &\nwait\n");
    ASSERT_TRUE(runner.start(ProgramDisplay::Unset));
    ASSERT_TRUE(runner.waitForLine("started", 10));
    const double before = xdriver::monotonicSeconds();
    EXPECT_FALSE(runner.waitForLine("never printed", 0.5));
    EXPECT_LT(xdriver::monotonicSeconds() - before, 15);
    EXPECT_FALSE(runner.running());
    EXPECT_EQ(runner.waitForExit(1), -1);
}

TEST(ProgramRunner, ExitTimeoutKillsTheProgram)
{
    ProgramRunner runner;
    runner.writeFile("vantrel", "#!/bin/sh\nexec sleep 1000\n");
    ASSERT_TRUE(runner.start(ProgramDisplay::Unset));
    EXPECT_EQ(runner.waitForExit(0.3), -1);
    EXPECT_FALSE(runner.running());
    EXPECT_EQ(runner.terminationSignal(), 9);
}

TEST(ProgramRunner, PrivateDisplayIsSetForTheProgramAndTheDriver)
{
    ProgramRunner runner;
    runner.writeFile("vantrel", "#!/bin/sh\necho \"display $DISPLAY\"\n");
    ASSERT_TRUE(runner.start(ProgramDisplay::Private));
    ASSERT_FALSE(runner.displayName().empty());
    EXPECT_EQ(runner.waitForExit(10), 0);
    EXPECT_EQ(runner.output(), "display " + runner.displayName() + "\n");
    EXPECT_TRUE(runner.x().connected());
}

TEST(ProgramRunner, FrameRateTitles)
{
    EXPECT_TRUE(isFrameRateTitle("59.940060"));
    EXPECT_TRUE(isFrameRateTitle("1234.000000"));
    EXPECT_FALSE(isFrameRateTitle("Window"));
    EXPECT_FALSE(isFrameRateTitle("59.94006"));
    EXPECT_FALSE(isFrameRateTitle(".940060"));
    EXPECT_FALSE(isFrameRateTitle("inf"));
}

TEST(ProgramRunner, OnlyLeaksThroughOurCodeCount)
{
    const std::string report = "==1==ERROR: LeakSanitizer: detected memory leaks\n"
                               "\n"
                               "Direct leak of 24 byte(s) in 1 object(s) allocated from:\n"
                               "    #0 0x7f in operator new(unsigned long) asan_new_delete.cpp:95\n"
                               "    #1 0x55 in Game::init() /src/vantrel/game/Game.cpp:114\n"
                               "\n"
                               "Indirect leak of 56 byte(s) in 1 object(s) allocated from:\n"
                               "    #0 0x7f in calloc asan_malloc_linux.cpp:77\n"
                               "    #1 0x7f  (/usr/lib/x86_64-linux-gnu/libasan.so.8.0.0+0x38edaf)\n"
                               "\n"
                               "Direct leak of 8 byte(s) in 1 object(s) allocated from:\n"
                               "    #0 0x7f in malloc asan_malloc_linux.cpp:69\n"
                               "    #1 0x55  (/tmp/run/vantrel+0x1234)\n"
                               "\n"
                               "SUMMARY: AddressSanitizer: 88 byte(s) leaked in 3 allocation(s).\n";
    const std::string ours = leaksOfOurs(report, "/src/", "/tmp/run/vantrel");
    EXPECT_NE(ours.find("Direct leak of 24 byte(s)"), std::string::npos) << ours;
    EXPECT_NE(ours.find("Direct leak of 8 byte(s)"), std::string::npos) << ours;
    EXPECT_EQ(ours.find("56 byte(s)"), std::string::npos) << ours;
    EXPECT_EQ(leaksOfOurs("no report at all\n", "/src/", "/tmp/run/vantrel"), "");
}
