#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

class Shader;

// The level's sky: a cube map on a cube that follows the camera's rotation but not its position.
class Skybox {
public:
    Skybox();
    explicit Skybox(std::vector<std::string> faces);
    ~Skybox();

    Skybox(const Skybox&) = delete;
    Skybox& operator=(const Skybox&) = delete;

    // Starts decoding the six faces of the game's sky on worker threads, so that building the
    // sky later only uploads them; its lines and GL calls stay where they were.
    static void decodeAhead();
    // Waits for the workers and frees faces decoded ahead but never loaded.
    static void dropDecodedAhead();

    void loadCubemap(const std::vector<std::string>& faces);
    void loadFace(const std::string& path, int face);
    void initUniforms();
    void createCube();
    void draw(glm::mat4 view, glm::mat4 projection, int unit);

    unsigned int cubemapTexture; // GLuint
    unsigned int vao;
    unsigned int vbo;
    int skyboxLocation;          // GLint
    int viewProjectionLocation;
    Shader* shader;              // owned by the shader registry
};
