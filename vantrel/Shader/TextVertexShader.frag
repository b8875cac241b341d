#version 330 core

in vec2 UV;

uniform sampler2D myTextureSampler;

out vec4 fragColor;

void main()
{
    // The caller blends by alpha, so the glyph's coverage is all it takes.
    fragColor = texture(myTextureSampler, UV);
}
