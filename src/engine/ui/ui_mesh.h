#pragma once
// Triangles of one frame's widgets in screen pixels, batched by texture in drawing order.
#include <glm/glm.hpp>
#include <vector>

#include "engine/ui/bitmap.h"

namespace engine::ui {

struct UiVertex {
    glm::vec2 pos;
    glm::vec2 uv;
    glm::vec4 color;
};

struct UiBatch {
    Bitmap* texture = nullptr;
    size_t first = 0, count = 0;  // vertices
};

class UiMesh {
public:
    std::vector<UiVertex> vertices;
    std::vector<UiBatch> batches;

    void triangle(Bitmap* tex, const UiVertex& a, const UiVertex& b, const UiVertex& c) {
        if (batches.empty() || batches.back().texture != tex) batches.push_back({tex, vertices.size(), 0});
        vertices.push_back(a);
        vertices.push_back(b);
        vertices.push_back(c);
        batches.back().count += 3;
    }
    // Corners in order bottom-left, top-left, top-right, bottom-right.
    void quad(Bitmap* tex, const UiVertex (&v)[4]) {
        triangle(tex, v[0], v[1], v[2]);
        triangle(tex, v[0], v[2], v[3]);
    }
    void clear() {
        vertices.clear();
        batches.clear();
    }
};

}  // namespace engine::ui
