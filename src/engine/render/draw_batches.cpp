#include "engine/render/draw_batches.h"

#include <epoxy/gl.h>

#include <deque>

#include "engine/render/gl_context.h"

namespace engine::render {
namespace {

// About 2 MB of binned data a batch on a mission's camera pass. Smaller batches cost more
// in the rasteriser's per-batch set-up than they save; larger ones hold more memory.
constexpr long kBatchTriangles = 4000;
// Batches flushed and not yet known finished: one shading while the next is submitted.
constexpr size_t kBatchesInFlight = 2;
// A batch that has not finished in this long is not waited for any more.
constexpr GLuint64 kWaitNanoseconds = 2'000'000'000;

bool enabled = false;
long pending = 0;
long flushed = 0;
std::deque<GLsync> inFlight;

}  // namespace

void setBatchesDraws(bool on) {
    enabled = on;
    pending = 0;
}

bool batchesDraws() {
    return enabled;
}

void noteDrawn(long triangles) {
    if (!enabled || !hasContext()) return;
    pending += triangles;
    if (pending < kBatchTriangles) return;
    pending = 0;
    inFlight.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
    glFlush();
    flushed++;
    while (inFlight.size() > kBatchesInFlight) {
        glClientWaitSync(inFlight.front(), 0, kWaitNanoseconds);
        glDeleteSync(inFlight.front());
        inFlight.pop_front();
    }
}

void forgetDrawBatches() {
    if (hasContext())
        for (GLsync s : inFlight) glDeleteSync(s);
    inFlight.clear();
    pending = 0;
}

long drawBatchesFlushed() {
    return flushed;
}

}  // namespace engine::render
