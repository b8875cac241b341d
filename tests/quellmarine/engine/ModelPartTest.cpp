#include "engine/ModelPart.h"

#include <gtest/gtest.h>

namespace {

// An original part as the loader makes it: its material belongs to the model (here the test).
struct Original {
    Original(bool textured, uint8_t hasAlphaMap)
    {
        material.reflectivity = 0.4f;
        material.shineDamper = 12.0f;
        material.colour = glm::vec3(0.1f, 0.2f, 0.3f);
        material.shadeless = 0;
        material.castsShadow = 1;
        material.name = "Eye";
        part.material = &material;
        part.mesh = new GpuMesh(7, 36);
        part.mesh->box.max = glm::vec3(2.0f);
        part.name = "Pyramid_Eye";
        if (textured) {
            part.textures = new TextureSet{11, 12, hasAlphaMap, 13};
        }
    }

    Material material;
    ModelPart part;
};

TEST(ModelPartTest, CopySharesTheMeshAndOwnsAFreshMaterialAndTextureSet)
{
    for (uint8_t hasAlphaMap : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(int{hasAlphaMap});
        Original source(true, hasAlphaMap);
        ModelPart* copy = new ModelPart(&source.part);
        EXPECT_EQ(copy->name, "Pyramid_Eye");
        EXPECT_EQ(copy->mesh, source.part.mesh);
        EXPECT_EQ(copy->copiedFrom, &source.part);
        ASSERT_NE(copy->textures, nullptr);
        EXPECT_NE(copy->textures, source.part.textures);
        EXPECT_EQ(copy->textures->normalMap, 11u);
        EXPECT_EQ(copy->textures->alphaMap, 12u);
        EXPECT_EQ(copy->textures->hasAlphaMap, hasAlphaMap);
        EXPECT_EQ(copy->textures->diffuse, 13u);
        ASSERT_NE(copy->material, nullptr);
        ASSERT_NE(copy->material, &source.material);
        EXPECT_EQ(copy->material->reflectivity, 0.4f);
        EXPECT_EQ(copy->material->shineDamper, 12.0f);
        EXPECT_EQ(copy->material->castsShadow, 1);
        EXPECT_EQ(copy->material->shadeless, 0);
        EXPECT_EQ(copy->material->name, "Eye");
        EXPECT_EQ(copy->material->colour, glm::vec3(0.0f)) << "the colour is not copied";

        copy->material->shadeless = 1;
        copy->textures->diffuse = 99;
        EXPECT_EQ(source.material.shadeless, 0);
        EXPECT_EQ(source.part.textures->diffuse, 13u);

        delete copy;  // the shared mesh and the source's material must survive
        EXPECT_EQ(source.part.mesh->vao, 7u);
        EXPECT_EQ(source.part.mesh->count, 36);
        EXPECT_EQ(source.part.mesh->box.max, glm::vec3(2.0f));
        EXPECT_EQ(source.material.name, "Eye");
    }
}

TEST(ModelPartTest, CopyOfAnUntexturedPartHasNoTextureSet)
{
    Original source(false, 0);
    ModelPart copy(&source.part);
    EXPECT_EQ(copy.textures, nullptr);
    EXPECT_EQ(copy.mesh, source.part.mesh);
}

TEST(ModelPartTest, NewPartIsEmptyAndANewMeshBoxIsEmpty)
{
    ModelPart part;
    EXPECT_EQ(part.material, nullptr);
    EXPECT_EQ(part.textures, nullptr);
    EXPECT_EQ(part.mesh, nullptr);
    EXPECT_EQ(part.copiedFrom, nullptr);
    EXPECT_EQ(part.name, "");
    GpuMesh mesh(3, 4);
    EXPECT_EQ(mesh.box.min, glm::vec3(3.4028235e38f));
    EXPECT_EQ(mesh.box.max, glm::vec3(-3.4028235e38f));
    EXPECT_EQ(mesh.box.size, glm::vec3(0.0f));
    Material material;
    EXPECT_EQ(material.reflectivity, 0.0f);
    EXPECT_EQ(material.shineDamper, 1.0f);
    EXPECT_EQ(material.colour, glm::vec3(0.0f));
    EXPECT_EQ(material.shadeless, 0);
    EXPECT_EQ(material.castsShadow, 0);
}

}  // namespace
