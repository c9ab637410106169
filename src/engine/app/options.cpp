/*
 * Turns the command line into the Options the app shell runs with, and builds the help text.
 * Arguments are read from left to right and each accepted value is stored at once, so a repeated
 * option keeps its last value, and a run that ends in an error may leave `out` partly filled. The
 * backend is settled after the last argument. Options added by packages sit in one shared list
 * that both the parser and the help text read, so they must be added before either runs.
 */
#include "engine/app/options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/core/clock.h"

namespace engine {
namespace {

// The whole text must be one number: strtoll would skip leading blanks, so they are refused first,
// and `*end` is non-zero when anything follows the digits, as in "12x". A value too big for long
// long sets errno. `out` is untouched on failure.
bool parseLong(const std::string& s, long long min, long long max, long long& out) {
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno || *end || v < min || v > max) return false;
    out = v;
    return true;
}

// The first character must be a digit because strtoull accepts a minus sign and wraps the result,
// which would turn "-1" into the largest unsigned number.
bool parseUnsigned(const std::string& s, unsigned long long& out) {
    if (s.empty() || s[0] < '0' || s[0] > '9') return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    if (errno || *end) return false;
    out = v;
    return true;
}

// strtod also reads "inf" and "nan"; the isfinite test refuses both, so callers can compare the
// result with their bounds without thinking of NaN.
bool parseDouble(const std::string& s, double& out) {
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (errno || *end || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// The list is a local static, made on first use, because addOption is called from static
// initialisers of other source files, which may run before the globals of this one exist.
std::vector<ExtraOption>& extraOptions() {
    static std::vector<ExtraOption> list;
    return list;
}

}  // namespace

void addOption(ExtraOption option) {
    extraOptions().push_back(std::move(option));
}

std::string usageText() {
    std::string extra;
    for (auto& o : extraOptions()) {
        std::string left = "  --" + o.name + " " + o.value;
        // Help starts in column 23, as in the fixed rows. "  --pak FILE" has 12 characters and is
        // padded to 23; a left part of 23 or more gets a single space instead.
        left.resize(std::max<size_t>(left.size() + 1, 23), ' ');
        extra += left + o.help + "\n";
    }
    return "usage: longshot [options]\n"
           "  --headless           run without a window or rendering\n"
           "  --offscreen          render without a display\n"
           "  --automation         play under remote control: JSON commands on stdin, replies on stdout\n"
           "  --data-dir DIR       saved data and log folder (default $XDG_DATA_HOME/longshot)\n"
           "  --seed N             seed of the random source\n"
           "  --dt SECONDS         frame time of headless and offscreen runs (default 1/60, at most 0.25)\n"
           "  --level N            start as if level N had been chosen in the menu\n"
           "  --scene NAME         start in a scene outside the build list\n"
           "  --frames N           quit after N frames\n"
           "  --seconds S          quit after S seconds of real time\n"
           "  --memory-mb N        the device memory the game reads\n"
           "  --clock DATETIME     local wall clock at start, as 2026-12-22T10:00:00\n"
           "  --screen WxH         screen size in pixels (default 1280x720)\n"
           "  --fullscreen         fill the screen\n" +
           extra +
           "  --help               show this text\n"
           "  --version            show the version\n";
}

ParseOutcome parseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
    bool headless = false, offscreen = false;
    for (size_t i = 0; i < args.size(); i++) {
        std::string name = args[i];
        std::string value;
        bool inlineValue = false;
        // "--seed=5" becomes the name "--seed" and the value "5". The split is at the first '=',
        // so a value may itself contain one.
        if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            // Kept apart from `value` because "--scene=" has an inline value that is empty: it
            // must be refused as empty, not replaced by the next argument.
            inlineValue = true;
        }
        auto takeValue = [&](const char* what) {
            if (inlineValue) return true;
            if (i + 1 >= args.size()) {
                error = name + " needs " + what;
                return false;
            }
            // Moves the loop past the value. The next argument is taken whatever it looks like, so
            // "--scene --help" names a scene "--help".
            value = args[++i];
            return true;
        };
        auto bad = [&](const std::string& why) {
            error = name + " " + value + ": " + why;
            return ParseOutcome::Error;
        };
        auto flag = [&]() {
            if (!inlineValue) return true;
            error = name + " takes no value";
            return false;
        };
        long long n = 0;
        double d = 0;

        if (name == "--help") {
            if (!flag()) return ParseOutcome::Error;
            // Returns at once: later arguments are not looked at, while a mistake before this
            // point has already ended the parse.
            return ParseOutcome::Help;
        } else if (name == "--version") {
            if (!flag()) return ParseOutcome::Error;
            return ParseOutcome::Version;
        } else if (name == "--headless") {
            if (!flag()) return ParseOutcome::Error;
            headless = true;
        } else if (name == "--offscreen") {
            if (!flag()) return ParseOutcome::Error;
            offscreen = true;
        } else if (name == "--automation") {
            if (!flag()) return ParseOutcome::Error;
            out.automation = true;
        } else if (name == "--fullscreen") {
            if (!flag()) return ParseOutcome::Error;
            out.fullscreen = true;
        } else if (name == "--data-dir") {
            if (!takeValue("a folder")) return ParseOutcome::Error;
            if (value.empty()) return bad("the folder name is empty");
            out.dataDir = value;
        } else if (name == "--seed") {
            if (!takeValue("a number")) return ParseOutcome::Error;
            unsigned long long s = 0;
            if (!parseUnsigned(value, s)) return bad("expected a whole number from 0");
            out.seed = s;
        } else if (name == "--dt") {
            if (!takeValue("seconds")) return ParseOutcome::Error;
            // parseDouble lets through finite numbers only, so these two comparisons cover the
            // range: 0.25 passes, 0 and 0.3 do not.
            if (!parseDouble(value, d) || d <= 0 || d > 0.25)
                return bad("expected seconds above 0 and at most 0.25");
            out.dt = d;
        } else if (name == "--level") {
            if (!takeValue("a level number")) return ParseOutcome::Error;
            // The upper bound keeps the narrowing to int below from losing digits; the bounds of
            // --frames and --memory-mb do the same for theirs.
            if (!parseLong(value, 0, 1000000, n)) return bad("expected a build index from 0");
            out.level = int(n);
        } else if (name == "--scene") {
            if (!takeValue("a scene name")) return ParseOutcome::Error;
            if (value.empty()) return bad("the scene name is empty");
            out.scene = value;
        } else if (name == "--frames") {
            if (!takeValue("a frame count")) return ParseOutcome::Error;
            if (!parseLong(value, 0, 1000000000, n)) return bad("expected a whole number of frames from 0");
            out.frames = long(n);
        } else if (name == "--seconds") {
            if (!takeValue("seconds")) return ParseOutcome::Error;
            if (!parseDouble(value, d) || d < 0) return bad("expected seconds from 0");
            out.seconds = d;
        } else if (name == "--memory-mb") {
            if (!takeValue("megabytes")) return ParseOutcome::Error;
            if (!parseLong(value, 1, 1 << 30, n)) return bad("expected a whole number of megabytes above 0");
            out.memoryMb = int(n);
        } else if (name == "--clock") {
            if (!takeValue("a date-time")) return ParseOutcome::Error;
            // The text is parsed here just to refuse a bad one early; what is stored is the text
            // itself.
            if (!DateTime::parse(value)) return bad("expected a local date-time as 2026-12-22T10:00:00");
            out.clock = value;
        } else if (name == "--screen") {
            if (!takeValue("a size")) return ParseOutcome::Error;
            auto x = value.find('x');
            long long w = 0, h = 0;
            // "1280x720" splits at index 4 into 1280 and 720. The missing 'x' is tested first, so
            // substr never works from npos. In "1280x720x2" the second part is "720x2", which
            // parseLong refuses.
            if (x == std::string::npos || !parseLong(value.substr(0, x), 1, 16384, w) ||
                !parseLong(value.substr(x + 1), 1, 16384, h))
                return bad("expected WIDTHxHEIGHT in pixels, as 1280x720");
            out.screenWidth = int(w);
            out.screenHeight = int(h);
        } else if (auto it = std::find_if(extraOptions().begin(), extraOptions().end(),
                                          [&](const ExtraOption& o) { return name == "--" + o.name; });
                   it != extraOptions().end()) {
            // Package options are looked up after the built-in names, so one that reuses a
            // built-in name is never reached. The value is always required.
            if (!takeValue(it->value.c_str())) return ParseOutcome::Error;
            std::string why;
            // An option without a check accepts any value, even an empty one given as "--name=".
            if (it->check && !it->check(value, why)) return bad(why);
            out.extra[it->name] = value;
        } else {
            // Quotes the argument as typed, with any "=value" part that was cut from `name`.
            error = "unknown option " + args[i];
            return ParseOutcome::Error;
        }
    }
    // Tested after the loop so that the order of the two flags does not matter.
    if (headless && offscreen) {
        error = "--headless and --offscreen exclude each other";
        return ParseOutcome::Error;
    }
    out.backend = headless ? Backend::Headless : offscreen ? Backend::Offscreen : Backend::Windowed;
    return ParseOutcome::Run;
}

}  // namespace engine
