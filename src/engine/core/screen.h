#pragma once
// The screen as the game sees it: size in pixels (the window's drawable, or --screen in
// offscreen and headless runs), the render resolution set by the settings, and the sleep
// time-out. Screen coordinates have their origin at the bottom-left corner, y up.
namespace engine::Screen {

int width();
int height();
// Set by the display back end (window resizes) and by the app shell for headless runs.
void setSize(int width, int height);

// Render resolution: the 3D view is drawn at this size and scaled to the screen.
// 0 means "the screen size".
void setResolution(int width, int height, bool fullscreen);
int renderWidth();
// The width that keeps the screen's aspect ratio at `lines` lines: (width / height) x lines in
// single precision, cut toward zero, as phones compute a lower resolution.
int widthForLines(int lines);
int renderHeight();
bool fullscreen();

// Screen sleep time-out: -1 never sleep, -2 system setting, else seconds.
void setSleepTimeout(int value);
int sleepTimeout();

}  // namespace engine::Screen
