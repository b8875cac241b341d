#version 330 core

layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
layout(location = 3) in vec3 tangent;
layout(location = 4) in vec3 bitangent;

uniform mat4 model;
uniform mat3 normalMatrix;
uniform mat4 modelViewProjectionMatrix;

out vec3 worldPosition;
out vec3 worldNormal;
out vec3 worldTangent;
out vec3 worldBitangent;
out vec2 texCoord;

void main()
{
    vec4 world = model * vec4(position, 1.0);
    worldPosition = world.xyz;
    worldNormal = normalMatrix * normal;
    worldTangent = mat3(model) * tangent;
    worldBitangent = mat3(model) * bitangent;
    texCoord = uv;
    gl_Position = modelViewProjectionMatrix * vec4(position, 1.0);
}
