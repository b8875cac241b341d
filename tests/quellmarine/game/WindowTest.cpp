#include <gtest/gtest.h>

#include <GL/glew.h>

#include <string>
#include <vector>

#include "game/Window.h"
#include "quellmarine/support/TestWindow.h"
#include "support/LogCapture.h"

namespace {

using Lines = std::vector<std::string>;

TEST(GlErrorNames, NamedCodesAndTheRestWithoutName)
{
    EXPECT_EQ(glErrorName(1280), "INVALID_ENUM");
    EXPECT_EQ(glErrorName(1281), "INVALID_VALUE");
    EXPECT_EQ(glErrorName(1282), "INVALID_OPERATION");
    EXPECT_EQ(glErrorName(1285), "OUT_OF_MEMORY");
    EXPECT_EQ(glErrorName(1286), "INVALID_FRAMEBUFFER_OPERATION");
    EXPECT_EQ(glErrorName(1283), "");
    EXPECT_EQ(glErrorName(1284), "");
}

// Drivers may keep only the first error until it is read; the report must still take every
// error the driver hands out, in its order.
std::vector<unsigned int> scriptedErrors;
size_t scriptedCalls = 0;
unsigned int scriptedError()
{
    const size_t call = scriptedCalls++;
    return call < scriptedErrors.size() ? scriptedErrors[call] : 0;
}

TEST(GlErrorReport, EveryPendingErrorGivesTwoLinesInTheOrderReturned)
{
    scriptedErrors = {1282, 1283, 1280};
    scriptedCalls = 0;
    LogCapture log;
    reportGlErrors(scriptedError);
    EXPECT_EQ(log.lines(), (Lines{"GL Error detected!", "Error: 1282 -> INVALID_OPERATION", "GL Error detected!",
                                  "Error: 1283 -> ", "GL Error detected!", "Error: 1280 -> INVALID_ENUM"}));
    EXPECT_EQ(scriptedCalls, 4u) << "asks once more and stops at the first 0";
}

class EndFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window_.ready()) << "no OpenGL context (is DISPLAY set?)";
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    TestWindow window_;
};

struct ProvokedError {
    const char* name;
    void (*provoke)();
    Lines lines;
};

class EndFrameErrors : public EndFrame, public ::testing::WithParamInterface<ProvokedError> {};

TEST_P(EndFrameErrors, ReportsWhatTheDriverHoldsOnceAndThenNothing)
{
    GetParam().provoke();
    LogCapture log;
    endFrame();
    EXPECT_EQ(log.lines(), GetParam().lines);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    LogCapture next;
    endFrame();
    EXPECT_EQ(next.text(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Provoked, EndFrameErrors,
    ::testing::Values(
        ProvokedError{"BadCapability", [] { glEnable(0x7fff); }, {"GL Error detected!", "Error: 1280 -> INVALID_ENUM"}},
        ProvokedError{
            "NegativeSize", [] { glViewport(0, 0, -1, -1); }, {"GL Error detected!", "Error: 1281 -> INVALID_VALUE"}},
        ProvokedError{"EndWithoutBegin", [] { glEnd(); }, {"GL Error detected!", "Error: 1282 -> INVALID_OPERATION"}},
        ProvokedError{"StackUnderflow", [] { glPopAttrib(); }, {"GL Error detected!", "Error: 1284 -> "}},
        ProvokedError{"IncompleteFramebuffer",
                      [] {
                          GLuint framebuffer = 0;
                          glGenFramebuffers(1, &framebuffer);
                          glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
                          glClear(GL_COLOR_BUFFER_BIT);
                          glBindFramebuffer(GL_FRAMEBUFFER, 0);
                          glDeleteFramebuffers(1, &framebuffer);
                      },
                      {"GL Error detected!", "Error: 1286 -> INVALID_FRAMEBUFFER_OPERATION"}},
        ProvokedError{"Nothing", [] {}, {}}),
    [](const ::testing::TestParamInfo<ProvokedError>& info) { return std::string(info.param.name); });

}  // namespace
