#include "engine/app/app.h"

#include <cstdio>

namespace engine {
int runApp(int argc, char** argv) {
    std::puts("longshot: app shell not built yet");
    return 0;
}
}  // namespace engine
