#pragma once
#include <GL/glew.h>

#include <string>
#include <vector>

// Installs the driver-message callback on the current context; see chooseDebugOutputEntryPoint
// for which entry point is used.
void registerDebugOutput();

void GLAPIENTRY debugOutputCallback(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                                    const GLchar* message, const void* userParam);
void GLAPIENTRY debugOutputCallbackAmd(GLuint id, GLenum category, GLenum severity, GLsizei length,
                                       const GLchar* message, void* userParam);

// "OpenGL Error: <message> [Source = .., Type = .., Severity = .., ID = ..]"
std::string formatDebugOutputMessage(GLenum source, GLenum type, GLuint id, GLenum severity,
                                     const std::string& message);

enum class DebugOutputEntryPoint { NotAvailable, Standard, Arb, Amd };

struct DebugOutputSupport {
    bool standard = false;
    bool arb = false;
    bool amd = false;
};

// On GLX every function name resolves to some address, so whether an entry point exists is
// decided from what the context reports: GL 4.3 or GL_KHR_debug for the standard one,
// GL_ARB_debug_output and GL_AMD_debug_output for the others.
DebugOutputSupport detectDebugOutputSupport(int majorVersion, int minorVersion,
                                            const std::vector<std::string>& extensions);
// The one entry point to install: standard before ARB before AMD.
DebugOutputEntryPoint chooseDebugOutputEntryPoint(const DebugOutputSupport& found);
