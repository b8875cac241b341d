#version 330 core

// Only the depth counts; the target has no colour buffer.
in vec2 texCoord;

uniform int hasColorTexture;
uniform sampler2D color_texture;

void main()
{
    // Cut-out parts of a textured surface let the sun through.
    if (hasColorTexture != 0 && texture(color_texture, texCoord).a < 0.5) {
        discard;
    }
}
