#pragma once
// Opening outside addresses (rating page, developer page, privacy page) in the browser.
#include <string>
#include <vector>

namespace engine {

// Only http and https addresses without control characters are opened; anything else is
// refused with an error in the log. Returns false when refused or the browser could not
// be started. In headless, offscreen and automation runs the address is recorded instead.
bool openUrl(const std::string& url);
// Whether addresses are recorded (true) or handed to the desktop's browser (false).
void setRecordUrls(bool record);
// Every address recorded this run, in order.
const std::vector<std::string>& openedUrls();
void clearOpenedUrls();
// The check openUrl applies.
bool isOpenableUrl(const std::string& url);

}  // namespace engine
