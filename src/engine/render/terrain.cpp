#include "engine/render/terrain.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

void Terrain::awake() {
    dirty_ = true;
}

void Terrain::rebuild() {
    dirty_ = true;
}

const HeightField& Terrain::heightField() {
    if (!dirty_) return field_;
    dirty_ = false;
    int n = std::clamp(resolution, 2, 1025);
    if (!heights.empty()) {
        if (heights.size() != size_t(n) * n) {
            log::error("Terrain \"", gameObject().name(), "\": ", heights.size(),
                       " heights given for resolution ", n, " (needs ", n * n, "); using generated hills");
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
    if (mesh_ && !mesh_->needsRebuild()) return mesh_.get();
    mesh_ = std::make_shared<Mesh>();
    mesh_->name = "Terrain";
    mesh_->keepCpuCopy = false;  // heights and normals are read from the height field, not the mesh
    int n = f.resolution;
    float cx = f.size.x / float(n - 1), cz = f.size.z / float(n - 1);
    for (int z = 0; z < n; z++)
        for (int x = 0; x < n; x++) {
            float px = float(x) * cx, pz = float(z) * cz;
            mesh_->positions.push_back({px, f.sample(x, z) * f.size.y, pz});
            mesh_->normals.push_back(f.normalAt(px, pz));
            mesh_->uvs.push_back({px, pz});  // world-scaled, for the shader's detail noise
        }
    // One submesh per square tile of cells, with its box, so the renderer draws only the
    // tiles in view, nearest first, and shades far tiles without the close-up grain.
    int tiles = (n - 1 + kTileCells - 1) / kTileCells;
    mesh_->submeshes.assign(size_t(tiles) * tiles, {});
    tileBounds_.assign(size_t(tiles) * tiles, {glm::vec3(1e30f), glm::vec3(-1e30f)});
    tileSlopes_.assign(size_t(tiles) * tiles, 0.f);
    for (int z = 0; z + 1 < n; z++)
        for (int x = 0; x + 1 < n; x++) {
            size_t tile = size_t(z / kTileCells) * tiles + size_t(x / kTileCells);
            uint32_t i00 = uint32_t(z * n + x), i10 = i00 + 1, i01 = i00 + uint32_t(n), i11 = i01 + 1;
            mesh_->submeshes[tile].insert(mesh_->submeshes[tile].end(), {i00, i10, i11, i00, i11, i01});
            for (uint32_t i : {i00, i10, i01, i11}) {
                tileBounds_[tile].first = glm::min(tileBounds_[tile].first, mesh_->positions[i]);
                tileBounds_[tile].second = glm::max(tileBounds_[tile].second, mesh_->positions[i]);
                tileSlopes_[tile] = std::max(tileSlopes_[tile], 1.f - mesh_->normals[i].y);
            }
        }
    mesh_->finish();
    return mesh_.get();
}

namespace {
// Tiling value noise for the ground's colour variation: one lookup instead of hashing per
// pixel, which matters on phones and on software GL.
std::shared_ptr<Texture2D> groundNoise() {
    if (auto t = Texture2D::find("terrain-noise")) return t;
    const int n = 256, cell = 8, cells = n / cell;
    std::vector<float> lattice(size_t(cells) * cells);
    uint32_t x = 2463534242u;
    for (float& v : lattice) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        v = float(x % 1000) / 999.f;
    }
    auto at = [&](int i, int j) { return lattice[size_t((j % cells) * cells + (i % cells))]; };
    auto t = std::make_shared<Texture2D>(n, n);
    for (int py = 0; py < n; py++)
        for (int px = 0; px < n; px++) {
            int i = px / cell, j = py / cell;
            float fx = float(px % cell) / cell, fy = float(py % cell) / cell;
            fx = fx * fx * (3 - 2 * fx);
            fy = fy * fy * (3 - 2 * fy);
            float v = glm::mix(glm::mix(at(i, j), at(i + 1, j), fx),
                               glm::mix(at(i, j + 1), at(i + 1, j + 1), fx), fy);
            t->setPixel(px, py, glm::vec4(v, v, v, 1));
        }
    Texture2D::add("terrain-noise", t);
    return t;
}
}  // namespace

// Every mipmap level of the ground's noise in one image, for the shader to filter by hand with
// one fetch a level (see noiseAt in Terrain.glsl): each texel holds the four texels a bilinear
// read there blends (itself, the one to the right, above, above right, wrapping round), the
// very 8-bit values of the texture's own levels. Level L, of side s = 256 >> L, lies at
// (0, 512 - 2 s): level 0 in the bottom half, each smaller one above the last.
std::vector<uint8_t> paintNoiseLevels() {
    const std::vector<uint8_t>& rgba = groundNoise()->pixels();
    std::vector<uint8_t> level(256 * 256);
    for (size_t i = 0; i < level.size(); i++) level[i] = rgba[i * 4];
    std::vector<uint8_t> out(size_t(256) * 512 * 4, 0);
    for (int size = 256;; size /= 2) {
        auto at = [&](int x, int y) { return level[size_t((y % size) * size + (x % size))]; };
        for (int y = 0; y < size; y++)
            for (int x = 0; x < size; x++) {
                uint8_t* o = &out[(size_t(512 - 2 * size + y) * 256 + size_t(x)) * 4];
                o[0] = at(x, y), o[1] = at(x + 1, y), o[2] = at(x, y + 1), o[3] = at(x + 1, y + 1);
            }
        if (size == 1) break;
        // The next level as the texture's upload makes it (rounded means of rounded pairs).
        int half = size / 2;
        std::vector<uint8_t> next(size_t(half) * half);
        for (int y = 0; y < half; y++)
            for (int x = 0; x < half; x++) {
                unsigned low = (unsigned(at(2 * x, 2 * y)) + at(2 * x + 1, 2 * y) + 1) / 2;
                unsigned high = (unsigned(at(2 * x, 2 * y + 1)) + at(2 * x + 1, 2 * y + 1) + 1) / 2;
                next[size_t(y) * half + x] = uint8_t((low + high + 1) / 2);
            }
        level = std::move(next);
    }
    return out;
}

std::shared_ptr<Texture2D> groundNoiseLevels() {
    if (auto t = Texture2D::find("terrain-noise-levels")) return t;
    auto t = std::make_shared<Texture2D>(256, 512);
    t->filterMode = FilterMode::Point;
    t->paintBeforeUpload([](Texture2D& self) { self.setPixels(paintNoiseLevels()); });
    Texture2D::add("terrain-noise-levels", t);
    return t;
}

Material* Terrain::drawMaterial() {
    if (!material) material = Material::create("Terrain");
    if (!material->getTexture("_NoiseTex")) material->setTexture("_NoiseTex", groundNoise());
    if (!material->getTexture("_NoiseLevels")) material->setTexture("_NoiseLevels", groundNoiseLevels());
    material->setColor("_GrassColor", grassColor);
    material->setColor("_DirtColor", dirtColor);
    material->setColor("_RockColor", rockColor);
    material->setColor("_SandColor", sandColor);
    material->setColor("_SnowColor", snowColor);
    material->setVector("_Layers", glm::vec4(sandAmount, snowAmount, snowLine, 0.f));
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
        .field("sandColor", &Terrain::sandColor)
        .field("snowColor", &Terrain::snowColor)
        .field("sandAmount", &Terrain::sandAmount)
        .field("snowAmount", &Terrain::snowAmount)
        .field("snowLine", &Terrain::snowLine)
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
