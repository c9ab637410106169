#pragma once
// Where the software rasteriser's threads run.
//
// Mesa's llvmpipe shades with one thread per core the process may use. When the process is
// confined to a few of the machine's cores (taskset, a container's cpuset) the kernel's load
// balancer, which weighs the whole machine, was seen to leave both threads of a two-core run
// queued on one core, taking turns in 4 ms slices, while the other core sat idle for 10 to
// 30 ms: one frame in three of mission 1 lost a third of its shading that way. Given a core
// each, they cannot queue behind one another; the main thread still runs wherever there is
// room. A process free to use every core is left to the kernel.
#include <sys/types.h>

#include <vector>

namespace engine::render {

struct RasteriserThread {
    pid_t tid;
    int index;  // N of its name, "llvmpipe-N"
};

// The rasteriser's threads that have started (they name themselves once running, so a frame
// must have been drawn); none on other drivers and other systems.
std::vector<RasteriserThread> rasteriserThreads();

// Gives each rasteriser thread its own core of those the process may use, when there are
// fewer of those than the machine has; with `on` false, lets them run on all of those again.
// Returns the number of threads it found.
int spreadRasteriserThreads(bool on = true);

}  // namespace engine::render
