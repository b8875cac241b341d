#version 330 core

in vec2 texCoord;

// The sun's depth map, shown as grey levels for inspection.
uniform sampler2D shadow_texture;

layout(location = 0) out vec4 fragColor;

void main()
{
    float depth = texture(shadow_texture, texCoord).r;
    // Stretch the contrast: the scene fills only the near part of the sun's depth range.
    float shade = 1.0 - pow(1.0 - depth, 4.0);
    fragColor = vec4(vec3(shade), 1.0);
}
