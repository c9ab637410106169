#pragma once
// Screenshots the game itself takes (the menu's K key): a new PNG of the last finished frame,
// under a plain file name in a folder the caller names (the data folder). A name with a
// folder in it, or one that is already taken, is refused, so nothing outside the folder is
// ever written and no earlier picture is overwritten.
#include <string>

namespace engine {

// True when `fileName` names a file directly inside a folder: no separators, not "." or "..",
// not hidden, no control characters.
bool isPlainFileName(const std::string& fileName);

// Writes `folder`/`fileName` at `scale` times the screen size. False with `error` in headless
// runs, for a name that is not plain, for a file that exists, or when writing fails.
bool saveScreenshot(const std::string& folder, const std::string& fileName, int scale, std::string& error);

}  // namespace engine
