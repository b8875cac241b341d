#version 330 core

layout(location = 0) in vec3 position;
layout(location = 2) in vec2 uv;

// The sun's projection and view times the object's model matrix.
uniform mat4 modelViewProjectionMatrix;

out vec2 texCoord;

void main()
{
    texCoord = uv;
    gl_Position = modelViewProjectionMatrix * vec4(position, 1.0);
}
