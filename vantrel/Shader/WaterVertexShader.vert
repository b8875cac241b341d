#version 330 core

layout(location = 0) in vec3 position;
layout(location = 2) in vec2 uv;

uniform mat4 mvpMatrix;
uniform mat4 modelMatrix;
uniform mat4 modelviewMatrix;

out vec4 clipPosition;
out vec3 worldPosition;
out vec2 waveCoord;
out float viewDistance;

// How often the normal and du/dv maps repeat across the water square.
const float waveTiling = 6.0;

void main()
{
    vec4 world = modelMatrix * vec4(position, 1.0);
    worldPosition = world.xyz;
    viewDistance = length((modelviewMatrix * vec4(position, 1.0)).xyz);
    waveCoord = uv * waveTiling;
    clipPosition = mvpMatrix * vec4(position, 1.0);
    gl_Position = clipPosition;
}
