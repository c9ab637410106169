#include "engine/app/screenshot.h"

#include <filesystem>

#include "engine/app/display.h"

namespace engine {

bool isPlainFileName(const std::string& fileName) {
    if (fileName.empty() || fileName[0] == '.') return false;
    for (unsigned char c : fileName)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}

bool saveScreenshot(const std::string& folder, const std::string& fileName, int scale, std::string& error) {
    Display* d = display();
    if (!d) {
        error = "no display (headless run)";
        return false;
    }
    if (!isPlainFileName(fileName)) {
        error = "\"" + fileName + "\" is not a plain file name";
        return false;
    }
    std::filesystem::path file = std::filesystem::path(folder.empty() ? "." : folder) / fileName;
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        error = file.string() + " exists already";
        return false;
    }
    return d->screenshot(file.string(), scale, error);
}

}  // namespace engine
