#version 330 core

// The rectangle's corners, already in normalised device coordinates of the player's half.
layout(location = 0) in vec3 position;

// The same rectangle as (left, bottom, right, top); it maps the corners onto the image.
uniform vec4 quad;

out vec2 texCoord;

void main()
{
    vec2 extent = quad.zw - quad.xy;
    vec2 safeExtent = vec2(abs(extent.x) > 1e-6 ? extent.x : 1.0, abs(extent.y) > 1e-6 ? extent.y : 1.0);
    texCoord = (position.xy - quad.xy) / safeExtent;
    // The head-up display lies just behind the near plane, in front of every scene fragment.
    // Layers drawn later at the same place fail the less-than depth test, so the first image
    // drawn at a spot keeps it.
    gl_Position = vec4(position.xy, -0.999, 1.0);
}
