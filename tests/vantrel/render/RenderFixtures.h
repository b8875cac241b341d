#pragma once
// Small helpers for the sky box and billboard GL tests: an off-screen target to read pixels
// from, one registered program, and solid-colour images written to a private folder.
#include <GL/glew.h>
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "game/Camera.h"
#include "game/SceneObject.h"
#include "graphics/Mesh.h"
#include "graphics/Shader.h"
#include "support/LogCapture.h"

struct Colour {
    uint8_t r, g, b, a;
    bool operator==(const Colour& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

inline std::ostream& operator<<(std::ostream& out, const Colour& c)
{
    return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

// A colour framebuffer with a depth buffer, bound while the object lives.
class OffscreenTarget {
public:
    OffscreenTarget(int width, int height)
        : width_(width)
        , height_(height)
    {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous_);
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glGenRenderbuffers(1, &colour_);
        glBindRenderbuffer(GL_RENDERBUFFER, colour_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glViewport(0, 0, width, height);
    }
    ~OffscreenTarget()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_));
        glDeleteRenderbuffers(1, &depth_);
        glDeleteRenderbuffers(1, &colour_);
        glDeleteFramebuffers(1, &fbo_);
    }
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool complete() const { return complete_; }

    void clear(Colour c)
    {
        glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
        glClearDepth(1.0);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    std::vector<Colour> pixels() const
    {
        std::vector<Colour> result(static_cast<size_t>(width_ * height_));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, result.data());
        return result;
    }

    Colour centre() const
    {
        Colour c{};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(width_ / 2, height_ / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &c);
        return c;
    }

private:
    int width_;
    int height_;
    GLint previous_ = 0;
    GLuint fbo_ = 0;
    GLuint colour_ = 0;
    GLuint depth_ = 0;
    bool complete_ = false;
};

// Builds one program of the game's list from the run folder and registers it under its key for
// the lifetime of the object (unless something registered it already).
class RegisteredProgram {
public:
    RegisteredProgram(const std::string& key, const std::string& vertexFile, const std::string& fragmentFile)
        : key_(key)
    {
        auto found = shaderRegistry.find(key);
        if (found != shaderRegistry.end()) {
            ok_ = true;
            return;
        }
        Shader* shader = new Shader();
        shader->addShaderFile(vertexFile, GL_VERTEX_SHADER);
        shader->addShaderFile(fragmentFile, GL_FRAGMENT_SHADER);
        if (!shader->link()) {
            delete shader;
            return;
        }
        shaderRegistry[key] = shader;
        owned_ = shader;
        ok_ = true;
    }
    ~RegisteredProgram()
    {
        if (owned_ != nullptr) {
            shaderRegistry.erase(key_);
            delete owned_;
        }
    }
    RegisteredProgram(const RegisteredProgram&) = delete;
    RegisteredProgram& operator=(const RegisteredProgram&) = delete;

    bool ok() const { return ok_; }

private:
    std::string key_;
    Shader* owned_ = nullptr;
    bool ok_ = false;
};

// A private folder under the system's temporary directory, removed with the object.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-render-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) != nullptr) {
            path_ = buffer.data();
        }
    }
    ~ScratchFolder()
    {
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    std::string write(const std::string& name, const std::string& content) const
    {
        const std::string full = file(name);
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream out(full, std::ios::binary);
        out << content;
        return full;
    }

    // A square image of one colour in the given FreeImage format (PNG or GIF).
    std::string writeSolid(const std::string& name, Colour c, int size = 4,
        FREE_IMAGE_FORMAT format = FIF_PNG) const
    {
        const std::string full = file(name);
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        FIBITMAP* image = FreeImage_Allocate(size, size, 32);
        for (int y = 0; y < size; ++y) {
            BYTE* row = FreeImage_GetScanLine(image, y);
            for (int x = 0; x < size; ++x) {
                row[x * 4 + FI_RGBA_RED] = c.r;
                row[x * 4 + FI_RGBA_GREEN] = c.g;
                row[x * 4 + FI_RGBA_BLUE] = c.b;
                row[x * 4 + FI_RGBA_ALPHA] = c.a;
            }
        }
        if (format == FIF_GIF) {
            // GIF holds palette images only.
            FIBITMAP* rgb = FreeImage_ConvertTo24Bits(image);
            FreeImage_Unload(image);
            image = FreeImage_ColorQuantize(rgb, FIQ_WUQUANT);
            FreeImage_Unload(rgb);
        }
        const bool saved = image != nullptr && FreeImage_Save(format, image, full.c_str(), 0) != 0;
        FreeImage_Unload(image);
        EXPECT_TRUE(saved) << full;
        return full;
    }

private:
    std::string path_;
};

// Switches the working directory for the lifetime of the object.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::string& path)
        : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(path);
    }
    ~WorkingDirectory()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::filesystem::path previous_;
};

// Both cameras back to a blank state, detached from any world, light or player object.
inline void resetCameras()
{
    for (Camera* camera : {player1Camera, player2Camera}) {
        camera->physicsWorld = nullptr;
        camera->playerObject = nullptr;
        camera->light = nullptr;
        camera->onFloor = false;
        camera->setPosition(0, 0, 0);
        camera->setAngles(0, 0, 0);
    }
}

// A scene object made from OBJ and MTL text written to `folder`, appended to `list`; its meshes
// are also kept in `meshes` for the test to release.
inline SceneObject* addSceneObject(ScratchFolder& folder, std::vector<Mesh*>& meshes, std::vector<SceneObject*>* list,
    const std::string& name, const std::string& obj, const std::string& mtlName, const std::string& mtl)
{
    folder.write(mtlName, mtl);
    const std::string path = folder.write(name + ".obj", obj);
    LogCapture quiet;
    SceneObject* object = new SceneObject();
    object->name = name;
    object->meshes = Mesh::loadFromFile(path);
    EXPECT_FALSE(object->meshes.empty()) << name;
    meshes.insert(meshes.end(), object->meshes.begin(), object->meshes.end());
    list->push_back(object);
    return object;
}
