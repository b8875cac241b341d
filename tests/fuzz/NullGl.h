#pragma once
// A stand-in GL for fuzz targets whose reader uploads what it read: no context, no display.
// Include it in exactly one file of a target and call installNullGl() before the reader runs.
// Every call that hands memory to GL reads all of it, so the sanitizers see a size our code got
// wrong; the index buffers are kept so a target can check the indices against its vertices, and
// the buffers given to attribute 0 so it can check the positions.
// The GL 1.1 entry points are defined here and so take the place of the system library's; the
// later ones are GLEW's function pointers, set by installNullGl().
#include <GL/glew.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace nullgl {

inline GLuint nextName = 1;
inline std::vector<std::vector<uint32_t>> indexBuffers;  // in the order of upload
inline std::vector<std::vector<float>> positionBuffers;  // in the order their attribute was set
inline std::vector<float> lastArrayBuffer;
inline volatile uint8_t sink;

inline void touch(const void* data, size_t bytes)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint8_t sum = 0;
    for (size_t i = 0; p && i < bytes; ++i) {
        sum = static_cast<uint8_t>(sum + p[i]);
    }
    sink = sum;
}

inline void GLAPIENTRY genNames(GLsizei n, GLuint* names)
{
    for (GLsizei i = 0; i < n; ++i) {
        names[i] = nextName++;
    }
}
inline void GLAPIENTRY ignoreNames(GLsizei, const GLuint*) {}
inline void GLAPIENTRY bindBuffer(GLenum, GLuint) {}
inline void GLAPIENTRY bufferData(GLenum target, GLsizeiptr size, const void* data, GLenum)
{
    touch(data, static_cast<size_t>(size));
    if (target == GL_ELEMENT_ARRAY_BUFFER) {
        std::vector<uint32_t>& indices = indexBuffers.emplace_back(static_cast<size_t>(size) / sizeof(uint32_t));
        if (!indices.empty()) {
            std::memcpy(indices.data(), data, indices.size() * sizeof(uint32_t));
        }
    } else if (target == GL_ARRAY_BUFFER) {
        lastArrayBuffer.assign(static_cast<size_t>(size) / sizeof(float), 0.0f);
        if (data && !lastArrayBuffer.empty()) {
            std::memcpy(lastArrayBuffer.data(), data, lastArrayBuffer.size() * sizeof(float));
        }
    }
}
inline void GLAPIENTRY enableAttribute(GLuint) {}
inline void GLAPIENTRY attributePointer(GLuint index, GLint, GLenum, GLboolean, GLsizei, const void*)
{
    if (index == 0) {
        positionBuffers.push_back(lastArrayBuffer);
    }
}
inline void GLAPIENTRY bindVertexArray(GLuint) {}
inline void GLAPIENTRY activeTexture(GLenum) {}
inline void GLAPIENTRY generateMipmap(GLenum) {}

inline void installNullGl()
{
    __glewGenBuffers = genNames;
    __glewGenVertexArrays = genNames;
    __glewDeleteBuffers = ignoreNames;
    __glewDeleteVertexArrays = ignoreNames;
    __glewBindBuffer = bindBuffer;
    __glewBufferData = bufferData;
    __glewEnableVertexAttribArray = enableAttribute;
    __glewVertexAttribPointer = attributePointer;
    __glewBindVertexArray = bindVertexArray;
    __glewActiveTexture = activeTexture;
    __glewGenerateMipmap = generateMipmap;
}

}  // namespace nullgl

extern "C" {
void GLAPIENTRY glGenTextures(GLsizei n, GLuint* names)
{
    nullgl::genNames(n, names);
}
void GLAPIENTRY glDeleteTextures(GLsizei, const GLuint*) {}
void GLAPIENTRY glBindTexture(GLenum, GLuint) {}
void GLAPIENTRY glTexParameteri(GLenum, GLenum, GLint) {}
void GLAPIENTRY glTexParameterf(GLenum, GLenum, GLfloat) {}
void GLAPIENTRY glPixelStorei(GLenum, GLint) {}
// Limits as a common driver gives them, so that what is checked against them is checked here too;
// other queries leave the value as it was.
void GLAPIENTRY glGetIntegerv(GLenum name, GLint* value)
{
    if (name == GL_MAX_TEXTURE_SIZE || name == GL_MAX_CUBE_MAP_TEXTURE_SIZE) {
        *value = 16384;
    }
}
// Only the formats the games upload, as unsigned bytes: one a pixel (GL_ALPHA) or four. Every row
// but the last is padded to the default unpack alignment of 4, as GL reads them.
void GLAPIENTRY glTexImage2D(GLenum, GLint, GLint, GLsizei width, GLsizei height, GLint, GLenum format, GLenum,
                             const void* pixels)
{
    if (width > 0 && height > 0) {
        const size_t row = static_cast<size_t>(width) * (format == GL_ALPHA ? 1 : 4);
        const size_t pitch = (row + 3) / 4 * 4;
        nullgl::touch(pixels, pitch * (static_cast<size_t>(height) - 1) + row);
    }
}
}
