/*
 * Finds llvmpipe's threads by name under /proc and, when cores are scarce, pins each to one, or
 * gives them back the caller's whole mask; on other systems both functions report no threads.
 */
#include "engine/render/rasteriser_threads.h"

#if defined(__linux__)
#include <dirent.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#endif

namespace engine::render {

#if defined(__linux__)
std::vector<RasteriserThread> rasteriserThreads() {
    std::vector<RasteriserThread> out;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return out;
    while (dirent* e = readdir(tasks)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        constexpr const char* kPrefix = "llvmpipe-";
        // Searching from position 0 can match only at the start, so this is a prefix test; a
        // thread gone before its name was read leaves an empty name and is skipped too.
        if (name.rfind(kPrefix, 0) != 0) continue;
        out.push_back(
            {pid_t(std::atoi(e->d_name)), std::atoi(name.c_str() + std::char_traits<char>::length(kPrefix))});
    }
    closedir(tasks);
    return out;
}

int spreadRasteriserThreads(bool on) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // Pid 0 is the calling thread, whose mask stands for the whole process, so call this from a
    // thread that is not itself pinned.
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 0;
    std::vector<int> cores;
    for (int c = 0; c < CPU_SETSIZE; c++)
        if (CPU_ISSET(c, &allowed)) cores.push_back(c);
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    bool confined = !cores.empty() && online > 0 && long(cores.size()) < online;
    auto threads = rasteriserThreads();
    for (const RasteriserThread& t : threads) {
        if (!on) {
            sched_setaffinity(t.tid, sizeof(cpu_set_t), &allowed);
        } else if (confined) {
            cpu_set_t one;
            CPU_ZERO(&one);
            // Indexes past the core count wrap: with cores 2 and 5 allowed, index 3 gives 3 % 2 =
            // 1, so core 5.
            CPU_SET(cores[size_t(t.index) % cores.size()], &one);
            sched_setaffinity(t.tid, sizeof(cpu_set_t), &one);
        }
    }
    return int(threads.size());
}
#else
std::vector<RasteriserThread> rasteriserThreads() {
    return {};
}
int spreadRasteriserThreads(bool) {
    return 0;
}
#endif

}  // namespace engine::render
