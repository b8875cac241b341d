#version 330 core

in vec3 worldPosition;
in vec3 worldNormal;
in vec3 worldTangent;
in vec3 worldBitangent;
in vec2 texCoord;
in vec4 lightSpacePosition;

struct PointLight {
    vec3 position;
    vec3 color;
    float linear;
    float quadratic;
    float radius;
};

// The shadow-casting sun.
uniform vec3 lightPos;
uniform sampler2D shadow_texture;
// Each player carries a coloured light; both light both halves of the screen.
uniform PointLight pointLight1;
uniform PointLight pointLight2;
uniform vec3 eyePos;
// Set while the scene is drawn mirrored (the water's reflection): the mirror turns the winding of
// every triangle, so the faces facing the viewer are the ones OpenGL calls back faces.
uniform int mirroredWinding;

// Material of the mesh being drawn.
uniform vec4 color;
uniform vec4 ambientColor;
uniform vec4 specularColor;
uniform float shininess;
uniform int hasColorTexture;
uniform sampler2D color_texture;
uniform int hasBumpMapTexture;
uniform sampler2D bumpmap_texture;

layout(location = 0) out vec4 fragColor;

const vec3 sunColor = vec3(0.85, 0.82, 0.75);
const vec3 skyAmbient = vec3(0.22, 0.24, 0.28);
const float bumpStrength = 6.0;
// Depth the sun's map may be short by, for its limited precision.
const float depthBias = 0.0008;
const float maxDepthPerTexel = 0.05;
// The players' lights are bright enough to mark where a player is, but must not recolour the
// ground: at full strength their red and blue would turn the green floor orange or violet.
const float playerLightStrength = 0.3;

vec3 safeNormalize(vec3 v, vec3 fallback)
{
    float len = length(v);
    return len > 1e-6 ? v / len : fallback;
}

// The bump map holds heights; its slope along the texture axes tilts the surface normal.
vec3 bumpedNormal(vec3 n)
{
    if (hasBumpMapTexture == 0) {
        return n;
    }
    vec2 texel = 1.0 / vec2(textureSize(bumpmap_texture, 0));
    float h = texture(bumpmap_texture, texCoord).r;
    float du = texture(bumpmap_texture, texCoord + vec2(texel.x, 0.0)).r - h;
    float dv = texture(bumpmap_texture, texCoord + vec2(0.0, texel.y)).r - h;
    vec3 t = worldTangent - n * dot(n, worldTangent);
    vec3 b = worldBitangent - n * dot(n, worldBitangent);
    if (dot(t, t) < 1e-12 || dot(b, b) < 1e-12) {
        return n;  // a mesh without tangents cannot be bumped
    }
    return normalize(n - bumpStrength * (du * normalize(t) + dv * normalize(b)));
}

// Fraction of the sun's light that reaches the fragment. The depth seen from the sun is
// compared over a 4 x 4 texel neighbourhood with tent weights, so shadow edges fade over about
// three texels instead of showing the map's texel squares. Each neighbour is compared with the
// depth the fragment's own surface has at that neighbour's centre, not with the fragment's
// depth: a surface tilted away from the sun changes depth from texel to texel, and one depth for
// the whole neighbourhood would put most of a lit slope into its own shadow (acne stripes).
float sunVisibility(vec3 p, vec2 depthPerTexel)
{
    if (p.z > 1.0) {
        return 1.0;
    }
    vec2 size = vec2(textureSize(shadow_texture, 0));
    vec2 position = p.xy * size - 0.5;
    vec2 base = floor(position);
    vec2 weight = position - base;
    float lit = 0.0;
    for (int y = -1; y <= 2; ++y) {
        float wy = y == -1 ? 1.0 - weight.y : (y == 2 ? weight.y : 1.0);
        for (int x = -1; x <= 2; ++x) {
            float wx = x == -1 ? 1.0 - weight.x : (x == 2 ? weight.x : 1.0);
            vec2 texel = base + vec2(x, y);
            float nearest = texture(shadow_texture, (texel + 0.5) / size).r;
            float surface = p.z + dot(depthPerTexel, texel - position);
            lit += wx * wy * ((surface - depthBias > nearest) ? 0.0 : 1.0);
        }
    }
    return lit / 9.0;
}

// How the depth seen from the sun changes per texel of the map across the fragment's triangle,
// from how the light-space position changes between neighbouring pixels. Surfaces seen edge-on
// by the sun give no usable answer; they get little sunlight anyway.
vec2 sunDepthSlope(vec3 p)
{
    vec3 stepX = dFdx(p);
    vec3 stepY = dFdy(p);
    vec2 size = vec2(textureSize(shadow_texture, 0));
    stepX.xy *= size;
    stepY.xy *= size;
    float det = stepX.x * stepY.y - stepX.y * stepY.x;
    if (abs(det) < 1e-8) {
        return vec2(0.0);
    }
    vec2 slope = vec2(stepY.y * stepX.z - stepX.y * stepY.z, stepX.x * stepY.z - stepY.x * stepX.z) / det;
    return clamp(slope, vec2(-maxDepthPerTexel), vec2(maxDepthPerTexel));
}

float specularTerm(vec3 n, vec3 toLight, vec3 toEye)
{
    vec3 halfway = safeNormalize(toLight + toEye, n);
    return pow(max(dot(n, halfway), 0.0), max(shininess, 1.0));
}

vec3 pointLightContribution(PointLight light, vec3 n, vec3 toEye, vec3 albedo)
{
    vec3 offset = light.position - worldPosition;
    float distance = length(offset);
    if (light.radius <= 0.0 || distance >= light.radius) {
        return vec3(0.0);
    }
    vec3 toLight = offset / max(distance, 1e-4);
    float attenuation = 1.0 / (1.0 + light.linear * distance + light.quadratic * distance * distance);
    // Fade out over the last fifth of the light volume instead of cutting off hard.
    attenuation *= 1.0 - smoothstep(0.8 * light.radius, light.radius, distance);
    float diffuse = max(dot(n, toLight), 0.0);
    vec3 specular = specularColor.rgb * specularTerm(n, toLight, toEye) * step(0.0, diffuse);
    return light.color * playerLightStrength * attenuation * (albedo * diffuse + specular);
}

void main()
{
    // Screen-space derivatives need every pixel of a 2 x 2 block, so before any branch.
    vec3 sunSpace = lightSpacePosition.xyz / lightSpacePosition.w * 0.5 + 0.5;
    vec2 depthPerTexel = sunDepthSlope(sunSpace);

    vec4 base = color;
    if (hasColorTexture != 0) {
        vec4 texel = texture(color_texture, texCoord);
        base = vec4(texel.rgb, texel.a * color.a);
    }

    vec3 n = bumpedNormal(safeNormalize(worldNormal, vec3(0.0, 1.0, 0.0)));
    vec3 toEye = safeNormalize(eyePos - worldPosition, n);
    bool facingViewer = gl_FrontFacing != (mirroredWinding != 0);
    if (!facingViewer) {
        n = -n;  // two-sided drawing of transparent objects
    }

    vec3 toSun = safeNormalize(lightPos - worldPosition, vec3(0.0, 1.0, 0.0));
    float sunDiffuse = max(dot(n, toSun), 0.0);
    float visibility = sunDiffuse > 0.0 ? sunVisibility(sunSpace, depthPerTexel) : 0.0;

    vec3 lit = base.rgb * (skyAmbient + ambientColor.rgb * 0.5);
    lit += visibility * sunColor *
           (base.rgb * sunDiffuse + specularColor.rgb * specularTerm(n, toSun, toEye));
    lit += pointLightContribution(pointLight1, n, toEye, base.rgb);
    lit += pointLightContribution(pointLight2, n, toEye, base.rgb);

    fragColor = vec4(min(lit, vec3(1.0)), base.a);
}
