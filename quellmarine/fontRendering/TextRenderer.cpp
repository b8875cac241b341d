#include "fontRendering/TextRenderer.h"

#include <algorithm>

#include <GL/glew.h>

#include "engine/GpuLoader.h"
#include "fontRendering/BitmapFont.h"
#include "fontRendering/FontShader.h"
#include "fontRendering/OnScreenText.h"

namespace fontRendering {

FontShader* TextRenderer::shader = nullptr;
GpuLoader* TextRenderer::loader = nullptr;
std::map<BitmapFont*, std::vector<OnScreenText*>> TextRenderer::shownTexts;

namespace {

// Takes the first occurrence of the name out of the list; false when it is not there.
bool takeOut(std::vector<uint32_t>& names, uint32_t name)
{
    auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) {
        return false;
    }
    names.erase(found);
    return true;
}

}  // namespace

void OnScreenText::show()
{
    TextRenderer::loadText(*this);
}

void OnScreenText::rebuild()
{
    TextRenderer::removeText(*this);
    TextRenderer::loadText(*this);
}

void OnScreenText::remove()
{
    TextRenderer::removeText(*this);
}

void TextRenderer::init(GpuLoader& gpuLoader)
{
    shader = new FontShader;
    shader->bindAttributeLocations();
    shader->link();
    shader->validate();
    shader->queryUniformLocations();
    loader = &gpuLoader;
}

void TextRenderer::loadText(OnScreenText& text)
{
    TextMeshData* data = text.font->buildTextMesh(text);
    uint32_t vao = loader->createVao();
    loader->storeAttribute(0, 2, data->positions);
    text.positionsBuffer = loader->vbos.back();
    loader->storeAttribute(1, 2, data->textureCoords);
    text.textureCoordsBuffer = loader->vbos.back();
    glBindVertexArray(0);
    text.vao = vao;
    text.vertexCount = int32_t(data->positions.size() / 2);
    delete data;
    shownTexts[text.font].push_back(&text);
}

void TextRenderer::removeText(OnScreenText& text)
{
    for (auto entry = shownTexts.begin(); entry != shownTexts.end();) {
        std::vector<OnScreenText*>& texts = entry->second;
        for (size_t i = texts.size(); i-- > 0;) {
            if (texts[i] == &text) {
                texts.erase(texts.begin() + long(i));
            }
        }
        entry = texts.empty() ? shownTexts.erase(entry) : std::next(entry);
    }
    // Only what this text made is deleted: a text that was never shown (or was removed already)
    // names nothing the loader holds.
    if (takeOut(loader->vaos, text.vao)) {
        glDeleteVertexArrays(1, &text.vao);
        // Each rebuild makes two buffers; left to the end of the program they would pile up.
        const uint32_t buffers[2] = {text.positionsBuffer, text.textureCoordsBuffer};
        for (uint32_t buffer : buffers) {
            if (takeOut(loader->vbos, buffer)) {
                glDeleteBuffers(1, &buffer);
            }
        }
    }
    text.vao = ~0u;
    text.vertexCount = 0;
    text.positionsBuffer = 0;
    text.textureCoordsBuffer = 0;
}

void TextRenderer::render()
{
    drawTexts();
}

void TextRenderer::drawTexts()
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(shader->program);
    for (auto& entry : shownTexts) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, entry.first->atlas);
        for (OnScreenText* text : entry.second) {
            glBindVertexArray(text->vao);
            glEnableVertexAttribArray(0);
            glEnableVertexAttribArray(1);
            shaders::ShaderProgram::loadVector3(shader->colorLocation, text->colour);
            shaders::ShaderProgram::loadVector2(shader->translationLocation, text->position);
            glDrawArrays(GL_TRIANGLES, 0, text->vertexCount);
            glDisableVertexAttribArray(0);
            glDisableVertexAttribArray(1);
            glBindVertexArray(0);
        }
    }
    glUseProgram(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

void TextRenderer::cleanUp()
{
    shader->release();
    delete shader;
    shader = nullptr;
}

}  // namespace fontRendering
