#include "engine/ModelPart.h"

ModelPart::ModelPart(const ModelPart* source) : mesh(source->mesh), name(source->name), copiedFrom(source)
{
    if (source->textures) {
        textures = new TextureSet(*source->textures);
    }
    // The colour stays black: the copy is meant to be restyled, not to look like its source.
    material = new Material();
    material->reflectivity = source->material->reflectivity;
    material->shineDamper = source->material->shineDamper;
    material->shadeless = source->material->shadeless;
    material->castsShadow = source->material->castsShadow;
    material->name = source->material->name;
}

ModelPart::~ModelPart()
{
    // A copy owns its material and shares the mesh; an original shares the model's material
    // and owns the mesh. The GL objects behind either belong to the loader.
    if (copiedFrom) {
        delete material;
    } else {
        delete mesh;
    }
    delete textures;
}
