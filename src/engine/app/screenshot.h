#pragma once
// Screenshots: PNG pictures of the last finished frame. Every screenshot the game writes (the
// menu's K key, the driver's "screenshot", the pixel tests' pictures) goes through
// saveScreenshot, which writes only a screenshot name inside the folder it is given (the
// data folder), never through a symbolic link and never over a file that is not an earlier
// screenshot; every write, the sync and the close are checked.
//
//   std::string error;
//   if (!engine::saveScreenshot(engine::options().dataDir, "Screenshot3.png", 4, error)) ...
//   engine::saveScreenshot(dir, "screenshots/menu.png", 1, error);   // the screenshots/ folder
#include <string>
#include <vector>

namespace engine {

// The largest picture a screenshot may be: at most this many pixels a side and in all (a
// quarter of a gigabyte of pixels, well inside what the PNG writer's sizes can count).
constexpr int kMaxScreenshotSide = 16384;
constexpr long long kMaxScreenshotPixels = 8192LL * 8192LL;

// True when `fileName` names a file directly inside a folder: no separators, not "." or "..",
// not hidden, no control characters.
bool isPlainFileName(const std::string& fileName);
// A screenshot name: a plain file name ending in ".png", or "screenshots/" and one. False
// with `why` otherwise.
bool isScreenshotName(const std::string& name, std::string& why);

// Writes the last finished frame at `scale` (1 to 8) times the screen size as `folder`/`name`.
// The file is made new and moved into place whole; a file of that name is replaced only
// when it is a regular file holding a PNG (an earlier screenshot). False with `error` in
// headless runs, for a name that is not a screenshot name, a picture beyond the bounds above
// or beyond what the GL driver can make, and when anything in the writing fails.
bool saveScreenshot(const std::string& folder, const std::string& name, int scale, std::string& error);

// Writes RGBA pixels (bottom row first, as GL reads them) under the same rules.
bool writeScreenshotFile(const std::string& folder, const std::string& name, int width, int height,
                         const std::vector<unsigned char>& rgba, std::string& error);

}  // namespace engine
