#pragma once
// Mesa's software rasteriser (llvmpipe) sorts every triangle of a pass into the screen's
// 64-pixel tiles and keeps them there, with their interpolants and each draw's state, until
// the pass is flushed; only then do its threads start shading. A mission's camera pass held
// about 48 MB that way, the largest single share of the game's memory, and the rasteriser
// threads sat idle until the main thread had handed over the last draw.
//
// So on that driver the draws are handed over in batches: after every few thousand
// triangles the batch is flushed (the rasteriser starts on it at once) and, with two
// batches already in flight, the main thread waits for the older one before it goes on.
// The picture is the same: tiles are shaded in the same order, each batch starting from
// what the one before it left in colour and depth. Drivers that keep their own command
// buffers (every hardware one; on a phone's tiling GPU a flush in the middle of a pass
// costs a store and reload of every tile) are left alone.
namespace engine::render {

// Whether draws are handed over in batches: set when the context is made, from the driver.
void setBatchesDraws(bool on);
bool batchesDraws();
// After each draw, with its triangles: flushes a full batch and waits for an old one.
void noteDrawn(long triangles);
// The context went away, and its fences with it.
void forgetDrawBatches();
// Batches flushed since the process started (tests and benchmarks read it).
long drawBatchesFlushed();

// The end of a frame without a swap (offscreen): waits until it is drawn, so the next frame
// starts from a finished picture.
void finishFrame();
// Seconds the main thread has spent waiting on the rasteriser (for old batches and in
// finishFrame) since the process started, and a hook called after each batch's flush
// (benchmarks' timelines).
double drawBatchesWaited();
void setFlushHook(void (*hook)());

}  // namespace engine::render
