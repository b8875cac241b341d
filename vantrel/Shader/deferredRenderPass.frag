#version 330 core

in vec2 texCoord;

struct PointLight {
    vec3 position;
    vec3 color;
    float linear;
    float quadratic;
    float radius;
};

uniform sampler2D gPositionTexture;
uniform sampler2D gNormalTexture;
uniform sampler2D gAlbedoTexture;
uniform PointLight pointLight1;
uniform PointLight pointLight2;
uniform vec3 lightPos;
uniform vec3 eyePos;

layout(location = 0) out vec4 fragColor;

const vec3 sunColor = vec3(0.85, 0.82, 0.75);
const vec3 skyAmbient = vec3(0.22, 0.24, 0.28);

vec3 shade(PointLight light, vec3 position, vec3 n, vec3 toEye, vec3 albedo)
{
    vec3 offset = light.position - position;
    float distance = length(offset);
    if (light.radius <= 0.0 || distance >= light.radius) {
        return vec3(0.0);
    }
    vec3 toLight = offset / max(distance, 1e-4);
    float attenuation = 1.0 / (1.0 + light.linear * distance + light.quadratic * distance * distance);
    attenuation *= 1.0 - smoothstep(0.8 * light.radius, light.radius, distance);
    float diffuse = max(dot(n, toLight), 0.0);
    float specular = pow(max(dot(n, normalize(toLight + toEye)), 0.0), 32.0) * step(0.0, diffuse);
    return light.color * attenuation * (albedo * diffuse + vec3(0.3 * specular));
}

void main()
{
    vec3 position = texture(gPositionTexture, texCoord).rgb;
    vec3 n = texture(gNormalTexture, texCoord).rgb;
    vec4 albedo = texture(gAlbedoTexture, texCoord);
    if (dot(n, n) < 1e-8) {
        discard;  // no surface was written here
    }
    n = normalize(n);
    vec3 toEye = normalize(eyePos - position);
    vec3 toSun = normalize(lightPos - position);

    vec3 lit = albedo.rgb * skyAmbient;
    lit += albedo.rgb * sunColor * max(dot(n, toSun), 0.0);
    lit += shade(pointLight1, position, n, toEye, albedo.rgb);
    lit += shade(pointLight2, position, n, toEye, albedo.rgb);
    fragColor = vec4(min(lit, vec3(1.0)), albedo.a);
}
