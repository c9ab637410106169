#include "engine/render/terrain.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

void Terrain::awake() { dirty_ = true; }

void Terrain::rebuild() { dirty_ = true; }

const HeightField& Terrain::heightField() {
    if (!dirty_) return field_;
    dirty_ = false;
    int n = std::clamp(resolution, 2, 1025);
    if (!heights.empty()) {
        if (heights.size() != size_t(n) * n) {
            log::error("Terrain \"", gameObject().name(), "\": ", heights.size(), " heights given for resolution ", n,
                       " (needs ", n * n, "); using generated hills");
            field_ = HeightField::generate(n, size, hills);
        } else {
            field_ = HeightField::flat(n, size);
            field_.heights = heights;
            for (float& h : field_.heights) h = std::clamp(h, 0.f, 1.f);
        }
    } else {
        field_ = HeightField::generate(n, size, hills);
    }
    mesh_.reset();
    return field_;
}

float Terrain::heightAt(float x, float z) {
    glm::vec3 o = transform().position();
    return o.y + heightField().heightAt(x - o.x, z - o.z);
}

glm::vec3 Terrain::normalAt(float x, float z) {
    glm::vec3 o = transform().position();
    return heightField().normalAt(x - o.x, z - o.z);
}

Mesh* Terrain::mesh() {
    const HeightField& f = heightField();
    if (mesh_) return mesh_.get();
    mesh_ = std::make_shared<Mesh>();
    mesh_->name = "Terrain";
    int n = f.resolution;
    float cx = f.size.x / float(n - 1), cz = f.size.z / float(n - 1);
    for (int z = 0; z < n; z++)
        for (int x = 0; x < n; x++) {
            float px = float(x) * cx, pz = float(z) * cz;
            mesh_->positions.push_back({px, f.sample(x, z) * f.size.y, pz});
            mesh_->normals.push_back(f.normalAt(px, pz));
            mesh_->uvs.push_back({px, pz});  // world-scaled, for the shader's detail noise
        }
    auto& idx = mesh_->submeshes[0];
    for (int z = 0; z + 1 < n; z++)
        for (int x = 0; x + 1 < n; x++) {
            uint32_t i00 = uint32_t(z * n + x), i10 = i00 + 1, i01 = i00 + uint32_t(n), i11 = i01 + 1;
            idx.insert(idx.end(), {i00, i10, i11, i00, i11, i01});
        }
    mesh_->finish();
    return mesh_.get();
}

Material* Terrain::drawMaterial() {
    if (!material) material = Material::create("Terrain");
    material->setColor("_GrassColor", grassColor);
    material->setColor("_DirtColor", dirtColor);
    material->setColor("_RockColor", rockColor);
    glm::vec3 o = transform().position();
    material->setVector("_HeightRange", glm::vec4(o.y, o.y + size.y, 0, 0));
    return material.get();
}

ENGINE_REGISTER(Terrain)
void Terrain::describe(Describe<Terrain>& d) {
    auto hill = [&d](const char* name, auto HillParams::*member) {
        using V = std::decay_t<decltype(HillParams{}.*member)>;
        d.template property<V>(
            name, [member](const Terrain& t) { return t.hills.*member; },
            [member](Terrain& t, V v) {
                t.hills.*member = v;
                t.rebuild();
            });
    };
    d.field("size", &Terrain::size)
        .field("resolution", &Terrain::resolution)
        .field("heights", &Terrain::heights)
        .field("grassColor", &Terrain::grassColor)
        .field("dirtColor", &Terrain::dirtColor)
        .field("rockColor", &Terrain::rockColor)
        .field("material", &Terrain::material);
    hill("seed", &HillParams::seed);
    hill("hills", &HillParams::hills);
    hill("hillRadiusMin", &HillParams::hillRadiusMin);
    hill("hillRadiusMax", &HillParams::hillRadiusMax);
    hill("roughness", &HillParams::roughness);
    hill("baseHeight", &HillParams::baseHeight);
    hill("flatCentre", &HillParams::flatCentre);
}

}  // namespace engine
