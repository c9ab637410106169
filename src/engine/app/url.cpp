/*
 * Checks web addresses, then either records them or starts the desktop's opener for them,
 * depending on one shared switch. Started processes are remembered and collected on a later open,
 * so the game never waits for a browser.
 */
#include "engine/app/url.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"

extern char** environ;

namespace engine {
namespace {
// Recording is the default, so no browser starts until setRecordUrls(false) is called.
bool recordUrls = true;
std::vector<std::string> opened;
std::vector<pid_t> children;

void reapChildren() {
    // waitpid gives 0 while the child runs; an ended child or an error drops it from the list.
    // Without this, ended children would remain as zombies.
    std::erase_if(children, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

// `prefix` must be in lower case, as only `s` is lowered.
bool startsWithNoCase(const std::string& s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); i++)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

bool isOpenableUrl(const std::string& url) {
    size_t hostAt = 0;
    if (startsWithNoCase(url, "https://"))
        hostAt = 8;
    else if (startsWithNoCase(url, "http://"))
        hostAt = 7;
    else
        return false;
    if (url.size() <= hostAt || url[hostAt] == '/') return false;  // no host
    return std::none_of(url.begin(), url.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

bool openUrl(const std::string& url) {
    if (!isOpenableUrl(url)) {
        log::error("openUrl: refused to open \"", url, "\": only http and https addresses are opened");
        return false;
    }
    if (recordUrls) {
        opened.push_back(url);
        log::info("openUrl: ", url);
        return true;
    }
    reapChildren();
    // The address goes to the browser as one argument; no shell ever sees it.
    std::string program = "xdg-open";
    std::vector<char*> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // Success means the program started, not that a page opened.
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        log::error("openUrl: could not start xdg-open for ", url);
        return false;
    }
    children.push_back(pid);
    log::info("openUrl: ", url);
    return true;
}

void setRecordUrls(bool record) {
    recordUrls = record;
}
// Refers to the live list, which later calls change.
const std::vector<std::string>& openedUrls() {
    return opened;
}
void clearOpenedUrls() {
    opened.clear();
}

}  // namespace engine
