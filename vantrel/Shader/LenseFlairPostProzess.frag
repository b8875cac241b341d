#version 330 core

in vec2 texCoord;

uniform sampler2D ligthSourceTex;  // the flare image
uniform sampler2D renderTex;       // the captured scene colour
uniform sampler2D depthTex;        // the captured scene depth
uniform vec3 lightPosScreenSpace;  // the light in normalised device coordinates
uniform vec3 chromaticDistortion;
uniform float halowidth;
uniform float ghostBrightness;
uniform float haloBrightness;

layout(location = 0) out vec4 fragColor;

const int ghostCount = 4;
const float ghostSpacing = 0.45;
const float flareSize = 0.25;

// The flare image centred at a screen position, each colour channel pulled apart a little
// along the flare's axis.
vec3 flareAt(vec2 centre, float size, vec2 axis)
{
    vec2 local = (texCoord - centre) / size + 0.5;
    if (any(lessThan(local, vec2(0.0))) || any(greaterThan(local, vec2(1.0)))) {
        return vec3(0.0);
    }
    vec2 spread = axis * 0.02;
    return vec3(texture(ligthSourceTex, local + spread * chromaticDistortion.r).r,
                texture(ligthSourceTex, local + spread * chromaticDistortion.g).g,
                texture(ligthSourceTex, local + spread * chromaticDistortion.b).b);
}

void main()
{
    vec3 scene = texture(renderTex, texCoord).rgb;
    vec2 light = lightPosScreenSpace.xy * 0.5 + 0.5;

    // Nothing flares when the light is off screen, behind the viewer or hidden by the scene.
    bool onScreen = all(greaterThanEqual(light, vec2(0.0))) && all(lessThanEqual(light, vec2(1.0))) &&
                    abs(lightPosScreenSpace.z) <= 1.0;
    float lightDepth = lightPosScreenSpace.z * 0.5 + 0.5;
    float sceneDepth = texture(depthTex, clamp(light, vec2(0.0), vec2(1.0))).r;
    float visibility = (onScreen && lightDepth <= sceneDepth + 1e-4) ? 1.0 : 0.0;

    vec2 axis = vec2(0.5) - light;
    vec3 flare = flareAt(light, flareSize, axis);
    // Ghosts sit on the line from the light through the screen centre.
    for (int i = 1; i <= ghostCount; ++i) {
        vec2 centre = light + axis * (float(i) * ghostSpacing);
        flare += flareAt(centre, flareSize / (1.0 + float(i) * 0.5), axis) * ghostBrightness / float(i);
    }
    // A ring around the screen centre, brightest on the side facing the light.
    vec2 fromCentre = texCoord - vec2(0.5);
    float ring = 1.0 - smoothstep(0.0, 0.03, abs(length(fromCentre) - halowidth));
    float facing = max(dot(normalize(fromCentre + 1e-6), normalize(-axis + 1e-6)), 0.0);
    flare += vec3(ring * facing * haloBrightness * 0.3);

    fragColor = vec4(scene + flare * visibility, 1.0);
}
