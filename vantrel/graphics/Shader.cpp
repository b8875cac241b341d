#include "graphics/Shader.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "ConsoleText.h"
#include "FileKind.h"
#include "graphics/Log.h"

std::map<std::string, Shader*> shaderRegistry;

const ShaderProgramFiles shaderProgramList[10] = {
    {"deferredFirstPass", "Shader/deferredFirstPass.vert", "Shader/deferredFirstPass.frag",
     "Failed to load Deferred Geometry Pass Shader"},
    {"deferredRenderPass", "Shader/deferredRenderPass.vert", "Shader/deferredRenderPass.frag",
     "Failed to load Deferred Lighting Pass Shader"},
    {"forwardRender", "Shader/forwardRenderPass.vert", "Shader/forwardRenderPass.frag",
     "Failed to load Forward Render Pass Shader"},
    {"billBoardShader", "Shader/billBoard.vert", "Shader/billBoard.frag",
     "Failed to load Billboard Shader"},
    {"shadowMap", "Shader/shadowMap.vert", "Shader/shadowMap.frag",
     "Failed to load Shadowmapping Shader"},
    {"drawShadowMap", "Shader/drawShadowMap.vert", "Shader/drawShadowMap.frag",
     "Failed to load Shadowmap draw Shader"},
    {"waterShader", "Shader/WaterVertexShader.vert", "Shader/WaterFragmentShader.frag",
     "Failed to load water draw Shader"},
    {"skyBoxShader", "Shader/skyBoxShader.vert", "Shader/skyBoxShader.frag",
     "Failed to load skybox draw Shader"},
    {"LenseFlairPostProzess", "Shader/LenseFlairPostProzess.vert",
     "Shader/LenseFlairPostProzess.frag", "Failed to load lensFlair draw Shader"},
    {"guiElementShader", "Shader/UIQuadShader.vert", "Shader/UIQuadShader.frag",
     "Failed to load GuiElement draw Shader"},
};

Shader::Shader()
{
    program = glCreateProgram();
    if (program == 0) {
        logError("Failed to create Shader Program");
    }
}

Shader::~Shader()
{
    glDeleteProgram(program);
    // Deleting a stage that was never created would only raise GL_INVALID_VALUE.
    for (GLuint stage : {vertexShader, fragmentShader, geometryShader}) {
        if (stage != noStage) {
            glDeleteShader(stage);
        }
    }
}

bool Shader::addShaderFile(const std::string& path, GLenum type)
{
    if (type == GL_VERTEX_SHADER || type == GL_FRAGMENT_SHADER || type == GL_GEOMETRY_SHADER) {
        files_.push_back(path);
    }
    switch (type) {
    case GL_VERTEX_SHADER:
        return compileShaderFile(path, type, vertexShader);
    case GL_FRAGMENT_SHADER:
        return compileShaderFile(path, type, fragmentShader);
    case GL_GEOMETRY_SHADER:
        return compileShaderFile(path, type, geometryShader);
    default:
        return false;
    }
}

bool Shader::compileShaderFile(const std::string& path, GLenum type, GLuint& slot)
{
    // Only a regular file is read: a folder fails every read, a device reads without end and a
    // FIFO blocks start-up for good.
    const FileText file = readWholeFile(path, kTextFileLimitBytes);
    if (file.check.refused()) {
        logError("Cannot open shader file " + path + ": " + file.check.reason);
        return false;
    }
    if (!file.check.readable()) {
        // Paths are relative, so a game started from another folder finds none of its files;
        // saying where it looked tells that apart from a file that is really gone. The folder's
        // name may hold any byte but "/" and NUL, escape sequences included.
        std::error_code ignored;
        logError("Cannot open shader file " + path + " (working directory: " +
                 escapedForConsole(std::filesystem::current_path(ignored).string()) + ")");
        return false;
    }
    const std::string& source = file.text;

    slot = glCreateShader(type);
    if (slot == 0) {
        logError("Failed to create shader");
        return false;
    }
    const char* text = source.c_str();
    glShaderSource(slot, 1, &text, nullptr);
    glCompileShader(slot);

    GLint status = GL_FALSE;
    glGetShaderiv(slot, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE && glIsShader(slot) == GL_TRUE) {
        return true;
    }

    GLint length = 0;
    glGetShaderiv(slot, GL_INFO_LOG_LENGTH, &length);
    // One extra zero so that an empty or unwritten log still reads as an empty text.
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    if (length > 0) {
        glGetShaderInfoLog(slot, length, nullptr, log.data());
    }
    std::string info(log.data());
    logError(path + " - Failed to compile Shader: " + info);
    logError(info);
    return false;
}

bool Shader::link()
{
    // A stage whose file was missing keeps its "none" value and is left out.
    for (GLuint stage : {vertexShader, fragmentShader, geometryShader}) {
        if (stage != noStage) {
            glAttachShader(program, stage);
        }
    }
    glLinkProgram(program);
    materialLocationsKnown_ = false;

    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == GL_TRUE) {
        return true;
    }

    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    if (length > 0) {
        glGetProgramInfoLog(program, length, nullptr, log.data());
    }
    logError("Failed to link Shader Program!");
    // The link log speaks of stages and names, not files; with every program built alike at
    // start-up, only this tells which pair to look at.
    std::string files;
    for (const std::string& file : files_) {
        files += (files.empty() ? "" : ", ") + escapedForConsole(file);
    }
    logError("Files of the program: " + (files.empty() ? std::string("none") : files));
    logError(std::string(log.data()));
    return false;
}

const Shader::MaterialLocations& Shader::materialLocations()
{
    if (!materialLocationsKnown_) {
        materialLocations_.color = glGetUniformLocation(program, "color");
        materialLocations_.ambientColor = glGetUniformLocation(program, "ambientColor");
        materialLocations_.specularColor = glGetUniformLocation(program, "specularColor");
        materialLocations_.shininess = glGetUniformLocation(program, "shininess");
        materialLocations_.hasColorTexture = glGetUniformLocation(program, "hasColorTexture");
        materialLocations_.colorTexture = glGetUniformLocation(program, "color_texture");
        materialLocations_.hasBumpMapTexture = glGetUniformLocation(program, "hasBumpMapTexture");
        materialLocations_.bumpmapTexture = glGetUniformLocation(program, "bumpmap_texture");
        materialLocationsKnown_ = true;
    }
    return materialLocations_;
}

void Shader::use()
{
    glUseProgram(program);
}

void Shader::unuse()
{
    glUseProgram(0);
}

Shader* Shader::get(const std::string& key)
{
    auto found = shaderRegistry.find(key);
    if (found == shaderRegistry.end()) {
        logError("Shader program \"" + key + "\" is not loaded");
        endProcess(-1);
    }
    return found->second;
}

void Shader::deleteAll()
{
    for (auto& entry : shaderRegistry) {
        delete entry.second;
    }
    shaderRegistry.clear();
}

void Shader::loadAll()
{
    if (loadAllUpToFailure() != nullptr) {
        endProcess(-1);
    }
}

const ShaderProgramFiles* Shader::loadAllUpToFailure()
{
    logInfo("Loading Shaders!");
    for (const ShaderProgramFiles& row : shaderProgramList) {
        Shader* shader = new Shader();
        // Both stages are tried, so that every file that is missing is named. A program without
        // one of its stages may still link, and then draws garbage (a world in flat white):
        // that is a failed program all the same.
        bool vertexLoaded = shader->addShaderFile(row.vertexFile, GL_VERTEX_SHADER);
        bool fragmentLoaded = shader->addShaderFile(row.fragmentFile, GL_FRAGMENT_SHADER);
        bool linked = shader->link();
        if (!vertexLoaded || !fragmentLoaded || !linked) {
            logInfo(row.failureMessage);
            delete shader;
            return &row;
        }
        Shader*& slot = shaderRegistry[row.key];
        delete slot;  // a second load replaces the program the registry owned so far
        slot = shader;
    }
    return nullptr;
}
