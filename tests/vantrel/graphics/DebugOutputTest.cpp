#include <GL/glew.h>
#include <gtest/gtest.h>

#include "graphics/DebugOutput.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"

TEST(DebugOutput, FormatsTheLineExactly)
{
    EXPECT_EQ(
        formatDebugOutputMessage(GL_DEBUG_SOURCE_SHADER_COMPILER, GL_DEBUG_TYPE_ERROR, 5, GL_DEBUG_SEVERITY_HIGH, "x"),
        "OpenGL Error: x [Source = Shader Compiler, Type = Error, Severity = High, ID = 5]");
    EXPECT_EQ(formatDebugOutputMessage(GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_OTHER, 4294967295u,
                                       GL_DEBUG_SEVERITY_NOTIFICATION, ""),
              "OpenGL Error:  [Source = API, Type = Other, Severity = Unknown, ID = 4294967295]");
}

TEST(DebugOutput, WordTables)
{
    const struct {
        GLenum source, type, severity;
        const char* words;
    } cases[] = {
        {0x8246, 0x824C, 0x9146, "Source = API, Type = Error, Severity = High"},
        {0x8247, 0x824D, 0x9147, "Source = Window System, Type = Deprecated Behavior, Severity = Medium"},
        {0x8248, 0x824E, 0x9148, "Source = Shader Compiler, Type = Undefined Behavior, Severity = Low"},
        {0x8249, 0x824F, 0x826B, "Source = Third Party, Type = Portability, Severity = Unknown"},
        {0x824A, 0x8250, 0x9146, "Source = Application, Type = Performance, Severity = High"},
        {0x824B, 0x8251, 0x9146, "Source = Other, Type = Other, Severity = High"},
        {0, 0, 0, "Source = Unknown, Type = Unknown, Severity = Unknown"},
        // The standard tables do not leak into each other.
        {0x824C, 0x8246, 0x9149, "Source = Unknown, Type = Unknown, Severity = Unknown"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatDebugOutputMessage(c.source, c.type, 1, c.severity, "m"),
                  std::string("OpenGL Error: m [") + c.words + ", ID = 1]");
    }
}

// AMD categories arrive as both source and type; each table knows only some of them.
TEST(DebugOutput, AmdCategoriesMapThroughBothTables)
{
    const struct {
        GLenum category;
        const char* words;
    } cases[] = {
        {0x9149, "Source = API, Type = Unknown"},
        {0x914A, "Source = Window System, Type = Unknown"},
        {0x914B, "Source = Unknown, Type = Deprecated Behavior"},
        {0x914C, "Source = Unknown, Type = Undefined Behavior"},
        {0x914D, "Source = Unknown, Type = Performance"},
        {0x914E, "Source = Shader Compiler, Type = Unknown"},
        {0x914F, "Source = Application, Type = Unknown"},
        {0x9150, "Source = Other, Type = Other"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        debugOutputCallbackAmd(9, c.category, 0x9146, 3, "amd", nullptr);
        EXPECT_EQ(log.text(), std::string("OpenGL Error: amd [") + c.words + ", Severity = High, ID = 9]\n");
    }
}

TEST(DebugOutput, CallbackWritesOneLineIgnoringLength)
{
    LogCapture log;
    debugOutputCallback(GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_ERROR, 1280, GL_DEBUG_SEVERITY_HIGH, 2, "whole message",
                        nullptr);
    EXPECT_EQ(log.text(), "OpenGL Error: whole message [Source = API, Type = Error, Severity = High, ID = 1280]\n");
}

TEST(DebugOutput, EntryPointFromWhatTheContextReports)
{
    using E = DebugOutputEntryPoint;
    const struct {
        int major, minor;
        std::vector<std::string> extensions;
        E expected;
    } cases[] = {
        {4, 3, {}, E::Standard},
        {4, 6, {"GL_ARB_debug_output"}, E::Standard},
        {5, 0, {}, E::Standard},
        {3, 3, {"GL_KHR_debug", "GL_ARB_debug_output", "GL_AMD_debug_output"}, E::Standard},
        {4, 2, {"GL_ARB_debug_output", "GL_AMD_debug_output"}, E::Arb},
        {3, 3, {"GL_AMD_debug_output"}, E::Amd},
        {4, 2, {"GL_KHR_debug_extra", "GL_ARB_debug"}, E::NotAvailable},
        {3, 3, {}, E::NotAvailable},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chooseDebugOutputEntryPoint(detectDebugOutputSupport(c.major, c.minor, c.extensions)), c.expected)
            << c.major << "." << c.minor << " with " << c.extensions.size() << " extensions";
    }
}

class DebugOutputGlTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Other GL tests of this process expect a quiet console.
        if (glDebugMessageCallback) {
            glDebugMessageCallback(nullptr, nullptr);
        }
    }
};

TEST_F(DebugOutputGlTest, InsertedMessageReachesTheConsoleSynchronously)
{
    REQUIRE_GL_CONTEXT();
    registerDebugOutput();
    EXPECT_TRUE(glIsEnabled(GL_DEBUG_OUTPUT_SYNCHRONOUS));

    LogCapture log;
    const char message[] = "marker message";
    glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_MARKER, 4000000000u, GL_DEBUG_SEVERITY_NOTIFICATION,
                         -1, message);
    glDebugMessageInsert(GL_DEBUG_SOURCE_THIRD_PARTY, GL_DEBUG_TYPE_PERFORMANCE, 7, GL_DEBUG_SEVERITY_MEDIUM, -1,
                         "second");
    EXPECT_EQ(log.text(),
              "OpenGL Error: marker message [Source = Application, Type = Unknown, Severity = Unknown, "
              "ID = 4000000000]\n"
              "OpenGL Error: second [Source = Third Party, Type = Performance, Severity = Medium, ID = 7]\n");
}

TEST_F(DebugOutputGlTest, DriverErrorIsReportedDuringTheFaultyCall)
{
    REQUIRE_GL_CONTEXT();
    registerDebugOutput();
    LogCapture log;
    glEnable(0x1234);  // not a capability: the driver reports an API error
    std::string text = log.text();
    glGetError();
    EXPECT_EQ(text.rfind("OpenGL Error: ", 0), 0u) << text;
    EXPECT_NE(text.find("[Source = API, Type = Error, Severity = High, ID = "), std::string::npos) << text;
}
