#include "render/Skybox.h"

#include <iterator>

#include <GL/glew.h>
#include <FreeImage.h>

#include "FileKind.h"
#include "ImageLimits.h"
#include "graphics/Log.h"
#include "graphics/Shader.h"
#include "graphics/WorkAhead.h"

namespace {

// Two counter-clockwise triangles per face as seen from inside, so culling could stay on.
const GLfloat kCubeVertices[108] = {
    -1.0f, 1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 1.0f, -1.0f, -1.0f,
    1.0f, -1.0f, -1.0f, 1.0f, 1.0f, -1.0f, -1.0f, 1.0f, -1.0f,

    -1.0f, -1.0f, 1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 1.0f, -1.0f,
    -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, -1.0f, -1.0f, 1.0f,

    1.0f, -1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, -1.0f, 1.0f, -1.0f, -1.0f,

    -1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
    1.0f, 1.0f, 1.0f, 1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f,

    -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 1.0f,
    1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, -1.0f,

    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 1.0f, 1.0f, -1.0f, -1.0f,
    1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f,
};

const char* const kFacePaths[6] = {
    "Assets/skybox/skybox_right.png",
    "Assets/skybox/skybox_left.png",
    "Assets/skybox/skybox_top.png",
    "Assets/skybox/skybox_bottom.png",
    "Assets/skybox/skybox_near.png",
    "Assets/skybox/skybox_far.png",
};

// A face as its upload needs it: whether the file's type was recognised, whether its header
// claims more than a face may hold, and its 32-bit pixels (null when it did not decode).
struct DecodedFace {
    bool recognised = false;
    bool tooLarge = false;
    FIBITMAP* pixels = nullptr;
};

GLint maxFaceSize()
{
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &maxSize);
    return maxSize;
}

// Makes no GL call, so that it can run on any thread: the face size limit comes with it.
DecodedFace decodeFace(const std::string& path, GLint maxSize)
{
    DecodedFace face;
    // The decoder must never be handed a device or FIFO: it would read without end or block.
    if (!checkFile(path).readable()) {
        return face;
    }
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.c_str(), 0);
    face.recognised = format != FIF_UNKNOWN;
    if (!face.recognised) {
        return face;
    }
    // A few bytes of file can claim gigabytes of pixels that the GL would refuse as a face anyway;
    // the decoder would spend minutes on them first.
    face.tooLarge = !imageHeaderFitsTexture(format, path, maxSize);
    if (face.tooLarge) {
        return face;
    }
    FIBITMAP* loaded = FreeImage_Load(format, path.c_str(), 0);
    face.pixels = loaded != nullptr ? FreeImage_ConvertTo32Bits(loaded) : nullptr;
    if (loaded != nullptr) {
        FreeImage_Unload(loaded);
    }
    return face;
}

void discardFace(DecodedFace& face)
{
    if (face.pixels != nullptr) {
        FreeImage_Unload(face.pixels);
    }
}

// Never destroyed: workers may still be finishing when the process ends.
WorkAhead<DecodedFace>& facesAhead = *new WorkAhead<DecodedFace>(discardFace);

} // namespace

void Skybox::decodeAhead()
{
    const GLint maxSize = maxFaceSize();
    for (const char* path : kFacePaths) {
        const std::string face(path);
        facesAhead.queue(face, [face, maxSize] { return decodeFace(face, maxSize); });
    }
}

void Skybox::dropDecodedAhead()
{
    facesAhead.drop();
}

Skybox::Skybox()
    : cubemapTexture(0)
    , vao(0)
    , vbo(0)
    , skyboxLocation(-1)
    , viewProjectionLocation(-1)
    , shader(nullptr)
{
    const std::vector<std::string> faces(std::begin(kFacePaths), std::end(kFacePaths));
    loadCubemap(faces);
    shader = Shader::get("skyBoxShader");
    initUniforms();
    createCube();
}

Skybox::Skybox(std::vector<std::string> /*faces*/)
    : cubemapTexture(0)
    , vao(0)
    , vbo(0)
    , skyboxLocation(-1)
    , viewProjectionLocation(-1)
    , shader(nullptr)
{
}

Skybox::~Skybox()
{
    // Deleting name 0 is a no-op, so a sky box that never built its cube is fine here.
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
}

void Skybox::loadCubemap(const std::vector<std::string>& faces)
{
    glGenTextures(1, &cubemapTexture);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cubemapTexture);

    for (int i = 0; i < 6; ++i) {
        if (static_cast<size_t>(i) < faces.size()) {
            loadFace(faces[static_cast<size_t>(i)], i);
        }
    }

    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);

    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    logInfo("Skybox in memory!");
}

void Skybox::loadFace(const std::string& path, int face)
{
    DecodedFace decoded;
    if (!facesAhead.take(path, decoded)) {
        decoded = decodeFace(path, maxFaceSize());
    }
    // A face too large to hold is as useless as a missing one, and left out like it.
    if (!decoded.recognised || decoded.tooLarge) {
        logInfo(imageUnreadableLine(path));
        return;
    }
    FIBITMAP* converted = decoded.pixels;

    // A file that is recognised but does not decode leaves an empty face, like a missing one
    // leaves the cube map incomplete.
    GLsizei width = 0;
    GLsizei height = 0;
    const void* pixels = nullptr;
    if (converted != nullptr) {
        width = static_cast<GLsizei>(FreeImage_GetWidth(converted));
        height = static_cast<GLsizei>(FreeImage_GetHeight(converted));
        pixels = FreeImage_GetBits(converted);
    }

    // FreeImage pads rows to 4 bytes, which 32-bit pixels always meet.
    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), 0, GL_RGB, width, height, 0, GL_BGRA,
        GL_UNSIGNED_BYTE, pixels);

    if (converted != nullptr) {
        FreeImage_Unload(converted);
    }
}

void Skybox::initUniforms()
{
    const GLuint program = shader != nullptr ? shader->program : 0;
    if (program == 0) {
        skyboxLocation = -1;
        viewProjectionLocation = -1;
        return;
    }
    skyboxLocation = glGetUniformLocation(program, "skybox");
    viewProjectionLocation = glGetUniformLocation(program, "ViewProjectionMatrix");
}

void Skybox::createCube()
{
    if (vao != 0) {
        return;
    }
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kCubeVertices), kCubeVertices, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(GLfloat), nullptr);
    glBindVertexArray(0);
}

void Skybox::draw(glm::mat4 view, glm::mat4 projection, int unit)
{
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    shader->use();

    // Without the translation the sky stays infinitely far away whatever the camera's position.
    const glm::mat4 rotationOnly = glm::mat4(glm::mat3(view));
    const glm::mat4 viewProjection = projection * rotationOnly;
    glUniformMatrix4fv(viewProjectionLocation, 1, GL_FALSE, &viewProjection[0][0]);

    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_CUBE_MAP, cubemapTexture);
    glUniform1i(skyboxLocation, unit);

    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, 36);
    glBindVertexArray(0);

    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    shader->unuse();
}
