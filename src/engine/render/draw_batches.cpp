#include "engine/render/draw_batches.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <deque>

#include "engine/render/gl_context.h"

namespace engine::render {
namespace {

// About 4 MB of binned data a batch on a mission's camera pass. Every batch costs the
// rasteriser a fixed price: its threads meet at the end of each one, so the one that drew the
// lighter tiles waits for the other, and they sleep and wake. Where the threads are the
// bottleneck (two cores) batches of 4000 made the frame 2-11 % dearer than a whole pass; at
// 8000 it is 2-9 % cheaper, the main thread's submission overlapping the shading, for 2-7 MB
// more at the peak. Larger ones hold more memory still.
constexpr long kBatchTriangles = 8000;
// A triangle drawn into a depth-only target (the shadow map) carries no values to
// interpolate, so the driver keeps a fraction of a shaded one's for it; and its pixels cost
// next to nothing, so each batch's fixed cost (the rasteriser threads meeting at its end,
// waking, the main thread's wait) is most of the pass's time. Such a pass goes in batches
// this many times larger: a mission's shadow pass is one or two batches.
constexpr long kDepthOnlyShare = 8;
// Batches flushed and not yet known finished: one shading, one queued behind it, while the
// next is submitted. With one the threads run dry whenever the main thread is slower to bin
// a batch than they are to shade it (13-18 % dearer on mission 3).
constexpr size_t kBatchesInFlight = 2;
// A batch that has not finished in this long is not waited for any more.
constexpr GLuint64 kWaitNanoseconds = 2'000'000'000;

bool enabled = false;
long pending = 0;          // what the open batch holds, in shares of a shaded triangle
GLint pendingTarget = -1;  // the framebuffer drawn into since the last flush
long flushed = 0;
double waited = 0;  // seconds
void (*flushHook)() = nullptr;

std::deque<GLsync> inFlight;

void waitOldest() {
    auto start = std::chrono::steady_clock::now();
    glClientWaitSync(inFlight.front(), 0, kWaitNanoseconds);
    waited += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    glDeleteSync(inFlight.front());
    inFlight.pop_front();
}

}  // namespace

void setBatchesDraws(bool on) {
    enabled = on;
    pending = 0;
    pendingTarget = -1;
}

bool batchesDraws() {
    return enabled;
}

void noteDrawn(long triangles) {
    if (!enabled || !hasContext()) return;
    // Another target: the driver handed over what the last one had when it was bound.
    GLint target = 0, drawBuffer = GL_NONE;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    if (target != pendingTarget) pending = 0, pendingTarget = target;
    glGetIntegerv(GL_DRAW_BUFFER0, &drawBuffer);
    pending += drawBuffer == GL_NONE ? triangles : triangles * kDepthOnlyShare;
    if (pending < kBatchTriangles * kDepthOnlyShare) return;
    pending = 0;
    inFlight.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
    glFlush();
    flushed++;
    if (flushHook) flushHook();
    while (inFlight.size() > kBatchesInFlight) waitOldest();
}

void finishFrame() {
    if (!hasContext()) return;
    auto start = std::chrono::steady_clock::now();
    glFinish();
    waited += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (GLsync s : inFlight) glDeleteSync(s);  // all signalled now
    inFlight.clear();
}

void forgetDrawBatches() {
    if (hasContext())
        for (GLsync s : inFlight) glDeleteSync(s);
    inFlight.clear();
    pending = 0;
    pendingTarget = -1;
}

long drawBatchesFlushed() {
    return flushed;
}

double drawBatchesWaited() {
    return waited;
}

void setFlushHook(void (*hook)()) {
    flushHook = hook;
}

}  // namespace engine::render
