/*
 * Plain process-wide values behind getters and setters; each render dimension falls back to the
 * screen's own when it is zero or below.
 */
#include "engine/core/screen.h"

namespace engine::Screen {
namespace {
int w = 1280, h = 720, rw = 0, rh = 0, sleep = -2;
bool full = false;
}  // namespace

int width() {
    return w;
}
int height() {
    return h;
}
// Held at 1 or more, so widthForLines never divides by a zero height.
void setSize(int width, int height) {
    w = width > 0 ? width : 1;
    h = height > 0 ? height : 1;
}
void setResolution(int width, int height, bool fs) {
    rw = width;
    rh = height;
    full = fs;
}
int renderWidth() {
    return rw > 0 ? rw : w;
}
int renderHeight() {
    return rh > 0 ? rh : h;
}
bool fullscreen() {
    return full;
}
// At 1280 x 720, 480 lines give 853.33, cut to 853.
int widthForLines(int lines) {
    return int(float(w) / float(h) * float(lines));
}
void setSleepTimeout(int v) {
    sleep = v;
}
int sleepTimeout() {
    return sleep;
}

}  // namespace engine::Screen
