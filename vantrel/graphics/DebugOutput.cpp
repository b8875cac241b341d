#include "graphics/DebugOutput.h"

#include <algorithm>

#include "graphics/Log.h"

namespace {

const char* sourceWord(GLenum source)
{
    switch (source) {
    case 0x8246:  // GL_DEBUG_SOURCE_API
    case 0x9149:  // GL_DEBUG_CATEGORY_API_ERROR_AMD
        return "API";
    case 0x8247:  // GL_DEBUG_SOURCE_WINDOW_SYSTEM
    case 0x914A:  // GL_DEBUG_CATEGORY_WINDOW_SYSTEM_AMD
        return "Window System";
    case 0x8248:  // GL_DEBUG_SOURCE_SHADER_COMPILER
    case 0x914E:  // GL_DEBUG_CATEGORY_SHADER_COMPILER_AMD
        return "Shader Compiler";
    case 0x8249:  // GL_DEBUG_SOURCE_THIRD_PARTY
        return "Third Party";
    case 0x824A:  // GL_DEBUG_SOURCE_APPLICATION
    case 0x914F:  // GL_DEBUG_CATEGORY_APPLICATION_AMD
        return "Application";
    case 0x824B:  // GL_DEBUG_SOURCE_OTHER
    case 0x9150:  // GL_DEBUG_CATEGORY_OTHER_AMD
        return "Other";
    default:
        return "Unknown";
    }
}

const char* typeWord(GLenum type)
{
    switch (type) {
    case 0x824C:  // GL_DEBUG_TYPE_ERROR
        return "Error";
    case 0x824D:  // GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR
    case 0x914B:  // GL_DEBUG_CATEGORY_DEPRECATION_AMD
        return "Deprecated Behavior";
    case 0x824E:  // GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR
    case 0x914C:  // GL_DEBUG_CATEGORY_UNDEFINED_BEHAVIOR_AMD
        return "Undefined Behavior";
    case 0x824F:  // GL_DEBUG_TYPE_PORTABILITY
        return "Portability";
    case 0x8250:  // GL_DEBUG_TYPE_PERFORMANCE
    case 0x914D:  // GL_DEBUG_CATEGORY_PERFORMANCE_AMD
        return "Performance";
    case 0x8251:  // GL_DEBUG_TYPE_OTHER
    case 0x9150:  // GL_DEBUG_CATEGORY_OTHER_AMD
        return "Other";
    default:
        return "Unknown";
    }
}

const char* severityWord(GLenum severity)
{
    switch (severity) {
    case 0x9146:  // GL_DEBUG_SEVERITY_HIGH, also the AMD value
        return "High";
    case 0x9147:  // GL_DEBUG_SEVERITY_MEDIUM
        return "Medium";
    case 0x9148:  // GL_DEBUG_SEVERITY_LOW
        return "Low";
    default:
        return "Unknown";
    }
}

bool hasExtension(const std::vector<std::string>& extensions, const char* name)
{
    return std::find(extensions.begin(), extensions.end(), name) != extensions.end();
}

}  // namespace

std::string formatDebugOutputMessage(GLenum source, GLenum type, GLuint id, GLenum severity, const std::string& message)
{
    return "OpenGL Error: " + message + " [Source = " + sourceWord(source) + ", Type = " + typeWord(type) +
           ", Severity = " + severityWord(severity) + ", ID = " + std::to_string(id) + "]";
}

void GLAPIENTRY debugOutputCallback(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei /*length*/,
                                    const GLchar* message, const void* /*userParam*/)
{
    logInfo(formatDebugOutputMessage(source, type, id, severity, message ? message : ""));
}

void GLAPIENTRY debugOutputCallbackAmd(GLuint id, GLenum category, GLenum severity, GLsizei /*length*/,
                                       const GLchar* message, void* /*userParam*/)
{
    logInfo(formatDebugOutputMessage(category, category, id, severity, message ? message : ""));
}

DebugOutputSupport detectDebugOutputSupport(int majorVersion, int minorVersion,
                                            const std::vector<std::string>& extensions)
{
    DebugOutputSupport found;
    found.standard =
        majorVersion > 4 || (majorVersion == 4 && minorVersion >= 3) || hasExtension(extensions, "GL_KHR_debug");
    found.arb = hasExtension(extensions, "GL_ARB_debug_output");
    found.amd = hasExtension(extensions, "GL_AMD_debug_output");
    return found;
}

DebugOutputEntryPoint chooseDebugOutputEntryPoint(const DebugOutputSupport& found)
{
    if (found.standard) {
        return DebugOutputEntryPoint::Standard;
    }
    if (found.arb) {
        return DebugOutputEntryPoint::Arb;
    }
    if (found.amd) {
        return DebugOutputEntryPoint::Amd;
    }
    return DebugOutputEntryPoint::NotAvailable;
}

void registerDebugOutput()
{
    GLint major = 0, minor = 0, count = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    std::vector<std::string> extensions;
    for (GLint i = 0; i < count; ++i) {
        const GLubyte* name = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
        if (name) {
            extensions.emplace_back(reinterpret_cast<const char*>(name));
        }
    }
    DebugOutputSupport found = detectDebugOutputSupport(major, minor, extensions);
    // A pointer GLEW left null means the entry point is missing after all.
    found.standard = found.standard && glDebugMessageCallback;
    found.arb = found.arb && glDebugMessageCallbackARB;
    found.amd = found.amd && glDebugMessageCallbackAMD;

    switch (chooseDebugOutputEntryPoint(found)) {
    case DebugOutputEntryPoint::Standard:
        glDebugMessageCallback(debugOutputCallback, nullptr);
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        break;
    case DebugOutputEntryPoint::Arb:
        glDebugMessageCallbackARB(debugOutputCallback, nullptr);
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        break;
    case DebugOutputEntryPoint::Amd:
        glDebugMessageCallbackAMD(debugOutputCallbackAmd, nullptr);
        break;
    case DebugOutputEntryPoint::NotAvailable:
        break;
    }
}
