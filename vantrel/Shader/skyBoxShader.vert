#version 330 core

// Corners of the cube around the viewer.
layout(location = 0) in vec3 position;

// Projection times the view without its translation: the sky turns with the camera but never
// comes closer.
uniform mat4 ViewProjectionMatrix;

out vec3 direction;

void main()
{
    direction = position;
    vec4 clip = ViewProjectionMatrix * vec4(position, 1.0);
    // z = w puts every sky fragment on the far plane, behind anything the scene drew.
    gl_Position = clip.xyww;
}
