#version 330 core

in vec4 clipPosition;
in vec3 worldPosition;
in vec2 waveCoord;
in float viewDistance;

// The scene mirrored in the water plane and the scene below it, both rendered from this
// view, so a fragment finds its texel at its own screen position.
uniform sampler2D waterReflection;
uniform sampler2D waterRefraction;
uniform sampler2D normalMap;
uniform sampler2D dudv;
uniform float uniTime;
uniform vec4 vBaseColorValue;
uniform vec3 ViewPos;
uniform vec3 LightPos;

layout(location = 0) out vec4 fragColor;

const float waveStrength = 0.02;
const float flowSpeed = 0.03;
const float tintAmount = 0.2;
const vec3 sunColor = vec3(1.0, 0.95, 0.85);

void main()
{
    vec2 screen = clipPosition.xy / clipPosition.w * 0.5 + 0.5;

    // Two lookups of the du/dv map, the second shifted by the first, make the ripples drift.
    float flow = fract(uniTime * flowSpeed);
    vec2 drift = texture(dudv, vec2(waveCoord.x + flow, waveCoord.y)).rg * 0.1;
    vec2 rippleCoord = waveCoord + vec2(drift.x, drift.y + flow);
    vec2 distortion = (texture(dudv, rippleCoord).rg * 2.0 - 1.0) * waveStrength;
    // Far away the ripples shrink on screen, and so does their distortion.
    distortion *= clamp(1.0 - viewDistance / 120.0, 0.25, 1.0);

    vec2 sampleAt = clamp(screen + distortion, vec2(0.001), vec2(0.999));
    vec3 reflection = texture(waterReflection, sampleAt).rgb;
    vec3 refraction = texture(waterRefraction, sampleAt).rgb;

    vec3 bump = texture(normalMap, rippleCoord).rgb;
    vec3 normal = normalize(vec3(bump.r * 2.0 - 1.0, bump.b * 3.0, bump.g * 2.0 - 1.0));

    vec3 toEye = normalize(ViewPos - worldPosition);
    // Looking straight down shows the depths, a grazing view mostly the mirror image.
    float fresnel = pow(clamp(dot(toEye, normal), 0.0, 1.0), 0.8);
    vec3 water = mix(reflection, refraction, fresnel);
    water = mix(water, vBaseColorValue.rgb, tintAmount * vBaseColorValue.a);

    vec3 toLight = normalize(LightPos - worldPosition);
    float highlight = pow(max(dot(reflect(-toLight, normal), toEye), 0.0), 40.0) * 0.6;

    fragColor = vec4(min(water + sunColor * highlight, vec3(1.0)), 1.0);
}
