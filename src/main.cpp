// Longshot: the game's entry point. The app shell parses the command line, opens the store
// and the window (or runs headless) and drives the frame loop.
#include "engine/app/app.h"

int main(int argc, char** argv) {
    return engine::runApp(argc, argv);
}
