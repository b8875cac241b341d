#include "render/Renderer.h"

#include <GL/glew.h>

#include "game/Settings.h"

void Renderer::enableWireframe()
{
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    wireframeEnabled = true;
}

void Renderer::disableWireframe()
{
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    wireframeEnabled = false;
}

void Renderer::enableTransparency()
{
    transparencyEnabled = true;
}

void Renderer::disableTransparency()
{
    transparencyEnabled = false;
}

void Renderer::enableFrustumCulling()
{
    frustumCullingEnabled = true;
}

void Renderer::disableFrustumCulling()
{
    frustumCullingEnabled = false;
}

void Renderer::setMagFilterLinear()
{
    textureMagFilter = GL_LINEAR;
}

void Renderer::setMagFilterNearest()
{
    textureMagFilter = GL_NEAREST;
}

void Renderer::setMipmapFilterLinear()
{
    textureMinFilter = GL_LINEAR_MIPMAP_LINEAR;
}

void Renderer::setMipmapFilterNearest()
{
    textureMinFilter = GL_NEAREST_MIPMAP_NEAREST;
}

void Renderer::setMipmapFilterNone()
{
    textureMinFilter = textureMagFilter;
}
