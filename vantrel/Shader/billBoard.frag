#version 330 core

in vec2 texCoord;

uniform sampler2D color_texture;

layout(location = 0) out vec4 fragColor;

void main()
{
    vec4 texel = texture(color_texture, texCoord);
    // Fully transparent texels must not write depth, or they would hide what lies behind.
    if (texel.a < 0.5 / 255.0) {
        discard;
    }
    fragColor = texel;
}
