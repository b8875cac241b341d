#version 330 core

// Mesh vertex layout: every channel in its own buffer at a fixed attribute number.
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
layout(location = 3) in vec3 tangent;
layout(location = 4) in vec3 bitangent;

uniform mat4 model;
uniform mat3 normalMatrix;
uniform mat4 modelViewProjectionMatrix;
uniform mat4 lightMPV;
// The water passes keep only one side of the water plane; the views leave the clip
// distance disabled, so the plane only matters there.
uniform vec4 u_plane0;

out vec3 worldPosition;
out vec3 worldNormal;
out vec3 worldTangent;
out vec3 worldBitangent;
out vec2 texCoord;
out vec4 lightSpacePosition;

void main()
{
    vec4 world = model * vec4(position, 1.0);
    worldPosition = world.xyz;
    worldNormal = normalMatrix * normal;
    // Tangents run along the surface, so they follow the model matrix, not its inverse transpose.
    worldTangent = mat3(model) * tangent;
    worldBitangent = mat3(model) * bitangent;
    texCoord = uv;
    lightSpacePosition = lightMPV * world;
    gl_ClipDistance[0] = dot(world, u_plane0);
    gl_Position = modelViewProjectionMatrix * vec4(position, 1.0);
}
