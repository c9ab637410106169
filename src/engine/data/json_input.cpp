#include "engine/data/json_input.h"

namespace engine {
namespace {

// Length of the valid UTF-8 sequence starting at text[i], or 0 when it is not one.
size_t utf8Length(std::string_view t, size_t i) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(t[k]); };
    unsigned char c = b(i);
    if (c < 0x80) return 1;
    size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > t.size()) return 0;
    for (size_t k = 1; k < n; k++)
        if ((b(i + k) & 0xC0) != 0x80) return 0;
    // Overlong forms, UTF-16 surrogates and code points above U+10FFFF.
    if (c == 0xE0 && b(i + 1) < 0xA0) return 0;
    if (c == 0xED && b(i + 1) > 0x9F) return 0;
    if (c == 0xF0 && b(i + 1) < 0x90) return 0;
    if (c == 0xF4 && b(i + 1) > 0x8F) return 0;
    return n;
}

// Finds what the parser must never see: NUL bytes (the parser takes one for the end of the
// input and would silently drop the rest) and nesting beyond kMaxJsonDepth.
bool checkShape(std::string_view t, std::string& error) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < t.size(); i++) {
        char c = t[i];
        if (c == '\0') {
            error = "a NUL byte at byte " + std::to_string(i + 1);
            return false;
        }
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) {
                error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at byte " +
                        std::to_string(i + 1);
                return false;
            }
        } else if (c == ']' || c == '}') {
            depth--;
        }
    }
    return true;
}

}  // namespace

std::string validUtf8(std::string_view t) {
    std::string out;
    out.reserve(t.size());
    for (size_t i = 0; i < t.size();) {
        size_t n = utf8Length(t, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            i++;
        } else {
            out.append(t.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::string shortText(std::string_view t, size_t max) {
    if (t.size() <= max) return validUtf8(t);
    size_t cut = max > 3 ? max - 3 : 0;
    // Back to the start of a character so the cut never splits one.
    while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80) cut--;
    return validUtf8(t.substr(0, cut)) + "...";
}

namespace {
// Writes at most about `budget` bytes of `v`, going at most a few levels down, so a huge or
// deeply nested value costs no more to show than a small one.
void showInto(const nlohmann::json& v, std::string& out, size_t budget, int depth) {
    if (out.size() > budget) return;
    if (!v.is_structured()) {
        out += shortText(v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), budget);
        return;
    }
    const bool array = v.is_array();
    if (v.empty()) {
        out += array ? "[]" : "{}";
        return;
    }
    if (depth >= 3) {
        out += array ? "[...]" : "{...}";
        return;
    }
    out += array ? '[' : '{';
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (out.size() > budget) break;
        if (!first) out += ',';
        first = false;
        if (!array)
            out +=
                nlohmann::json(it.key()).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + ':';
        showInto(*it, out, budget, depth + 1);
    }
    out += array ? ']' : '}';
}
}  // namespace

std::string shownValue(const nlohmann::json& value) {
    constexpr size_t kShown = 60;
    std::string out;
    showInto(value, out, kShown, 0);
    return shortText(out, kShown);
}

std::optional<nlohmann::json> parseJsonText(std::string_view text, std::string& error) {
    if (!checkShape(text, error)) return std::nullopt;
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        // nlohmann's words say where ("parse error at line 1, column 9: ..."); numbers too large
        // for a double come as an out-of-range error. The token it quotes may be long or broken.
        std::string why = e.what();
        if (auto p = why.find("] "); p != std::string::npos) why = why.substr(p + 2);
        error = shortText(why, 200);
        return std::nullopt;
    } catch (const std::exception& e) {
        error = shortText(e.what(), 200);
        return std::nullopt;
    }
}

}  // namespace engine
