#version 330 core

in vec3 direction;

uniform samplerCube skybox;

layout(location = 0) out vec4 fragColor;

void main()
{
    fragColor = vec4(texture(skybox, direction).rgb, 1.0);
}
