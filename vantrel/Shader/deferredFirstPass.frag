#version 330 core

in vec3 worldPosition;
in vec3 worldNormal;
in vec3 worldTangent;
in vec3 worldBitangent;
in vec2 texCoord;

uniform vec4 color;
uniform int hasColorTexture;
uniform sampler2D color_texture;
uniform int hasBumpMapTexture;
uniform sampler2D bumpmap_texture;

// The geometry buffer: where the surface is, which way it faces, and its colour.
layout(location = 0) out vec3 gPosition;
layout(location = 1) out vec3 gNormal;
layout(location = 2) out vec4 gAlbedo;

const float bumpStrength = 6.0;

void main()
{
    vec3 n = normalize(worldNormal);
    vec2 texel = 1.0 / vec2(textureSize(bumpmap_texture, 0));
    float h = texture(bumpmap_texture, texCoord).r;
    float du = texture(bumpmap_texture, texCoord + vec2(texel.x, 0.0)).r - h;
    float dv = texture(bumpmap_texture, texCoord + vec2(0.0, texel.y)).r - h;
    vec3 t = worldTangent - n * dot(n, worldTangent);
    vec3 b = worldBitangent - n * dot(n, worldBitangent);
    if (hasBumpMapTexture != 0 && dot(t, t) > 1e-12 && dot(b, b) > 1e-12) {
        n = normalize(n - bumpStrength * (du * normalize(t) + dv * normalize(b)));
    }

    gPosition = worldPosition;
    gNormal = n;
    gAlbedo = hasColorTexture != 0 ? texture(color_texture, texCoord) : color;
}
