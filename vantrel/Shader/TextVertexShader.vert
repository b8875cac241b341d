#version 330 core

// Glyph corners in pixels of an 800 x 600 canvas, origin at the lower left.
layout(location = 0) in vec2 vertexPosition_screenspace;
layout(location = 1) in vec2 vertexUV;

out vec2 UV;

void main()
{
    vec2 halfCanvas = vec2(400.0, 300.0);
    gl_Position = vec4((vertexPosition_screenspace - halfCanvas) / halfCanvas, 0.0, 1.0);
    UV = vertexUV;
}
