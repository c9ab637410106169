/*
 * Each counted stretch of drawing takes the next slot of a query pool that grows to the busiest
 * frame, with its kind and pass kept at the same index; collect adds them up and rewinds to the
 * first slot.
 */
#include "engine/render/shading_count.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace engine::render {

void ShadingCount::begin(Shaded kind) {
    // GL allows one active query per target, so a nested begin is ignored and the outer count runs
    // on.
    if (!enabled_ || open_) return;
    if (used_ == queries_.size()) {
        unsigned q = 0;
        glGenQueries(1, &q);
        queries_.push_back(q);
        kinds_.push_back(kind);
        passOf_.push_back(0);
    }
    kinds_[used_] = kind;
    passOf_[used_] = std::max(pass_, 0);
    glBeginQuery(GL_SAMPLES_PASSED, queries_[used_]);
    open_ = true;
}

void ShadingCount::end() {
    if (!open_) return;
    glEndQuery(GL_SAMPLES_PASSED);
    open_ = false;
    used_++;
}

std::array<long, size_t(Shaded::Count)> ShadingCount::collect() {
    // A query still open has no result to read, so it is closed first.
    end();
    std::array<long, size_t(Shaded::Count)> out{};
    passes_.assign(size_t(std::max(pass_ + 1, 0)), 0);
    for (size_t i = 0; i < used_; i++) {
        GLuint64 samples = 0;
        glGetQueryObjectui64v(queries_[i], GL_QUERY_RESULT, &samples);
        out[size_t(kinds_[i])] += long(samples);
        passes_[size_t(passOf_[i])] += long(samples);
    }
    used_ = 0;
    pass_ = -1;
    return out;
}

void ShadingCount::releaseGl(bool contextAlive) {
    if (contextAlive && !queries_.empty()) glDeleteQueries(GLsizei(queries_.size()), queries_.data());
    queries_.clear();
    kinds_.clear();
    passOf_.clear();
    used_ = 0;
    pass_ = -1;
    open_ = false;
}

}  // namespace engine::render
