#version 330 core

// Corners of the unit square in the billboard's own x-y plane.
layout(location = 0) in vec3 position;

uniform mat4 modelViewProjectionMatrix;

out vec2 texCoord;

void main()
{
    // Images are stored bottom row first, so the square's lower edge takes v = 0.
    texCoord = position.xy + 0.5;
    // Billboards are drawn into the water's render targets as well, where clip distance 0 is
    // enabled; they have no water plane of their own and stay whole there.
    gl_ClipDistance[0] = 1.0;
    gl_Position = modelViewProjectionMatrix * vec4(position, 1.0);
}
