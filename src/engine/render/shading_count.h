#pragma once
// How many fragments the camera passes shade, by kind of surface, counted with occlusion
// queries (GL_SAMPLES_PASSED). On the software rasteriser a fragment that fails the depth test
// is never shaded, so what passes is what was paid for; set against the screen's pixels it
// says how much of a frame's shading was painted over. Only for measuring runs: reading the
// counts back waits for the frame to finish. Desktop GL only (ES 3.0 has no sample counts).
#include <array>
#include <cstddef>
#include <vector>

namespace engine::render {

enum class Shaded { Scenery, Ground, Sky, Particles, Count };

class ShadingCount {
public:
    void setEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }
    // A camera pass starts: what follows counts towards it.
    void nextPass() { pass_++; }
    // Counts what is drawn between the two as that kind (one at a time).
    void begin(Shaded kind);
    void end();
    // The counts of this frame's queries, summed by kind; the queries are used again next frame.
    std::array<long, size_t(Shaded::Count)> collect();
    // The last collected frame's counts by camera pass, in drawing order.
    const std::vector<long>& passes() const { return passes_; }
    // Drops the queries (deleted while the context is still there).
    void releaseGl(bool contextAlive);

private:
    bool enabled_ = false;
    bool open_ = false;
    std::vector<unsigned> queries_;
    std::vector<Shaded> kinds_;
    std::vector<int> passOf_;
    std::vector<long> passes_;
    size_t used_ = 0;
    int pass_ = -1;
};

}  // namespace engine::render
