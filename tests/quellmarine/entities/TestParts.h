#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/ModelPart.h"

// Model parts made by hand, without GL: a part with a name and a mesh whose box is given. The parts live as
// long as the object.
class TestParts {
public:
    TestParts() = default;
    ~TestParts()
    {
        for (ModelPart* part : parts_) {
            delete part;  // with its mesh
        }
    }
    TestParts(const TestParts&) = delete;
    TestParts& operator=(const TestParts&) = delete;

    ModelPart* make(const std::string& name, const glm::vec3& min, const glm::vec3& max)
    {
        ModelPart* part = new ModelPart();
        part->name = name;
        part->mesh = new GpuMesh(0, 0);
        part->mesh->box.min = min;
        part->mesh->box.max = max;
        part->mesh->box.size = max - min;
        parts_.push_back(part);
        return part;
    }

private:
    std::vector<ModelPart*> parts_;
};
