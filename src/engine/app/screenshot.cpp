/*
 * Saves the last finished frame as a PNG in a given folder. Both entry points check the scale,
 * read the pixels from a display and pass them to one writer, which checks the name and size,
 * opens the folder, encodes in memory and moves a finished temporary file into place. The folder
 * is held open by descriptor and the later file calls work relative to it, so they stay in the
 * same folder even if its path changes meanwhile.
 */
#include "engine/app/screenshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/app/display.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"  // the writer's formats we do not use
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

constexpr const char* kShotsFolder = "screenshots/";
constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// A folder descriptor that closes itself.
struct Fd {
    // -1 means no descriptor, and the destructor then closes nothing. Assigning `fd` directly is
    // right only while it is -1, or the old descriptor would stay open.
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    // A copy would close the same descriptor a second time, perhaps after the number had been
    // given to another file.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Reads errno, so call it straight after the failed call, before anything else can change it.
std::string systemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// May a file of this name in `dir` be replaced? Absent, or a regular file (not a link) that
// starts as a PNG does.
bool mayReplace(int dir, const std::string& base, const std::string& shown, std::string& error) {
    struct stat st {};
    // Without following links, so a link is reported as a link and not as the file it points to.
    if (fstatat(dir, base.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return true;
        error = systemError("cannot look at " + shown);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = shown + (S_ISLNK(st.st_mode) ? " is a symbolic link" : " is not a regular file") +
                "; it is left alone";
        return false;
    }
    // O_NOFOLLOW again, in case the name became a link after the look above. A file shorter than
    // eight bytes gives a short read and counts as no screenshot, so an empty file is kept too.
    Fd f(openat(dir, base.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    unsigned char head[8] = {};
    if (f.fd < 0 || ::read(f.fd, head, sizeof head) != ssize_t(sizeof head) ||
        std::memcmp(head, kPngSignature, sizeof head) != 0) {
        error = shown + " exists and is not a screenshot; it is left alone";
        return false;
    }
    return true;
}

bool writeAll(int fd, const std::vector<unsigned char>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take just part of the bytes; the loop goes on from `done`, and a call
        // interrupted by a signal is repeated.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno, so one is supplied for the message the caller
            // builds from it.
            if (n == 0) errno = EIO;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

}  // namespace

bool isPlainFileName(const std::string& fileName) {
    // The leading-dot test covers ".", ".." and hidden names at once. Bytes above 0x7f pass, so
    // UTF-8 names are allowed.
    if (fileName.empty() || fileName[0] == '.' || fileName.size() > 255) return false;
    for (unsigned char c : fileName)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}

bool isScreenshotName(const std::string& name, std::string& why) {
    std::string base = name.rfind(kShotsFolder, 0) == 0 ? name.substr(std::strlen(kShotsFolder)) : name;
    // The prefix is removed once, so "screenshots/a/b.png" leaves "a/b.png" and fails on its
    // slash. The length test comes before the subtraction, which would wrap for a name under four
    // characters. The ending is case-sensitive: "a.PNG" is refused.
    if (!isPlainFileName(base) || base.size() < 5 || base.compare(base.size() - 4, 4, ".png") != 0) {
        why =
            "a screenshot is a file name ending in .png in the data folder or its screenshots/ "
            "folder (as \"menu.png\" or \"screenshots/menu.png\"), not a path";
        return false;
    }
    return true;
}

bool writeScreenshotFile(const std::string& folder, const std::string& name, int width, int height,
                         const std::vector<unsigned char>& rgba, std::string& error) {
    if (!isScreenshotName(name, error)) return false;
    // Both limits matter: a 1920x1080 screen at scale 6 is 11520x6480, within the side limit, but
    // its 74,649,600 pixels exceed the 67,108,864 allowed.
    if (width < 1 || height < 1 || width > kMaxScreenshotSide || height > kMaxScreenshotSide ||
        (long long)width * height > kMaxScreenshotPixels) {
        error = "a screenshot of " + std::to_string(width) + "x" + std::to_string(height) +
                " is too large (at most " + std::to_string(kMaxScreenshotSide) + " a side and " +
                std::to_string(kMaxScreenshotPixels) + " pixels)";
        return false;
    }
    if (rgba.size() < size_t(width) * size_t(height) * 4) {
        error = "not enough pixels";
        return false;
    }
    const std::string shown = (std::filesystem::path(folder) / name).string();
    Fd top(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (top.fd < 0) {
        error = systemError("cannot open the folder " + folder);
        return false;
    }
    // The screenshots/ folder is made when missing and never followed through a link.
    std::string base = name;
    Fd sub(-1);
    if (name.rfind(kShotsFolder, 0) == 0) {
        base = name.substr(std::strlen(kShotsFolder));
        // An existing entry is accepted here whatever it is; the open below then fails unless it
        // is a real folder.
        if (mkdirat(top.fd, "screenshots", 0755) != 0 && errno != EEXIST) {
            error = systemError("cannot make " + folder + "/screenshots");
            return false;
        }
        sub.fd = openat(top.fd, "screenshots", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub.fd < 0) {
            error = systemError("cannot use " + folder + "/screenshots");
            return false;
        }
    }
    // Borrowed from `top` or `sub`, which close it on return; do not close it here.
    const int dir = sub.fd >= 0 ? sub.fd : top.fd;
    // Asked before encoding, so a refusal costs no compression work.
    if (!mayReplace(dir, base, shown, error)) return false;

    std::vector<unsigned char> png;
    // The pixels start with the bottom row and a PNG with the top one. The setting stays on in the
    // writer for later calls.
    stbi_flip_vertically_on_write(1);
    auto append = [](void* to, void* data, int size) {
        auto* out = static_cast<std::vector<unsigned char>*>(to);
        out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
        error = "cannot encode the PNG of " + shown;
        return false;
    }
    // Written whole under a new hidden name, made durable, then moved over the name: a full
    // disk or a crash leaves no half picture, and the move never follows a link.
    const std::string temp = "." + base + ".tmp-" + std::to_string(getpid());
    // O_EXCL makes the open fail if the name is taken, so no existing file is written into.
    int fd = openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = systemError("cannot create " + shown);
        return false;
    }
    bool ok = writeAll(fd, png) && ::fsync(fd) == 0;
    // The message is built before close, which could overwrite errno. A close error is reported
    // only when nothing failed earlier, so the first cause is kept.
    if (!ok) error = systemError("cannot write " + shown);
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = systemError("cannot finish writing " + shown);
    }
    if (ok && renameat(dir, temp.c_str(), dir, base.c_str()) != 0) {
        ok = false;
        error = systemError("cannot put " + shown + " in place");
    }
    if (!ok) unlinkat(dir, temp.c_str(), 0);
    return ok;
}

bool saveScreenshot(const std::string& folder, const std::string& name, int scale, std::string& error) {
    Display* d = display();
    if (!d) {
        error = "no display (headless run)";
        return false;
    }
    // The writer checks the name again; testing it here avoids reading back a frame for a name
    // that would be refused.
    if (!isScreenshotName(name, error)) return false;
    if (scale < 1 || scale > 8) {
        error = "the scale of a screenshot is 1 to 8";
        return false;
    }
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    if (!d->readFrame(scale, w, h, rgba, error)) return false;
    return writeScreenshotFile(folder.empty() ? "." : folder, name, w, h, rgba, error);
}

bool Display::screenshot(const std::string& file, int scale, std::string& error) {
    std::filesystem::path p(file);
    // "out/menu.png" splits into the folder "out" and the name "menu.png". The name never holds a
    // slash, so this path creates no screenshots/ folder and the parent must exist.
    std::string folder = p.has_parent_path() ? p.parent_path().string() : ".";
    if (scale < 1 || scale > 8) {
        error = "the scale of a screenshot is 1 to 8";
        return false;
    }
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    if (!readFrame(scale, w, h, rgba, error)) return false;
    return writeScreenshotFile(folder, p.filename().string(), w, h, rgba, error);
}

}  // namespace engine
