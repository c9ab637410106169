#pragma once
// A fixed-seed maker of damaged inputs for the fuzz tests: each case starts from a valid
// text and breaks it the ways hostile input does (flipped and foreign bytes, NUL, invalid
// UTF-8, truncation, deep nesting, numbers beyond every range, oversized texts).
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace testsupport {

class Fuzzer {
public:
    explicit Fuzzer(uint32_t seed) : rng_(seed) {}

    std::string mutate(const std::string& valid) {
        std::string s = valid;
        int edits = 1 + pick(3);
        for (int i = 0; i < edits; i++) edit(s);
        return s;
    }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

private:
    size_t at(const std::string& s) { return s.empty() ? 0 : size_t(pick(int(s.size()) + 1)); }

    void edit(std::string& s) {
        static const std::vector<std::string> numbers = {"1e400",
                                                         "-1e400",
                                                         "1e-400",
                                                         "18446744073709551616",
                                                         "-9223372036854775809",
                                                         "4294967299",
                                                         "-1",
                                                         "1e300",
                                                         "NaN",
                                                         "0.5",
                                                         "2147483648"};
        static const std::vector<std::string> bytes = {
            "\xff", "\xc3", "\xed\xa0\x80", "\xf4\x90\x80\x80", std::string(1, '\0'), "\x01", "\"", "\\",
            "{",    "]"};
        switch (pick(8)) {
            case 0:  // flip one byte
                if (!s.empty()) s[at(s) % s.size()] ^= char(1 << pick(8));
                break;
            case 1:  // a foreign or broken byte sequence
                s.insert(at(s), bytes[pick(int(bytes.size()))]);
                break;
            case 2:  // cut short
                s.resize(at(s));
                break;
            case 3: {  // a number beyond what the field takes, in place of a digit run
                size_t d = s.find_first_of("0123456789", at(s));
                if (d == std::string::npos) d = s.find_first_of("0123456789");
                if (d == std::string::npos) break;
                size_t e = s.find_first_not_of("0123456789.", d);
                s.replace(d, (e == std::string::npos ? s.size() : e) - d, numbers[pick(int(numbers.size()))]);
                break;
            }
            case 4: {  // nesting far beyond any real file
                int n = 150 + pick(2) * 5000 + pick(100);
                size_t p = at(s);
                s.insert(p, std::string(n, '[') + std::string(pick(2) ? n : 0, ']'));
                break;
            }
            case 5:  // an oversized text
                s.insert(at(s), "\"" + std::string(size_t(1) << (10 + pick(8)), 'a' + char(pick(26))) + "\"");
                break;
            case 6: {  // a piece of the text repeated
                if (s.empty()) break;
                size_t p = at(s) % s.size(), n = 1 + at(s) % 40;
                s.insert(at(s), s.substr(p, n));
                break;
            }
            default: {  // a value of another kind slipped in after a key
                static const char* kinds[] = {"null", "true", "[]", "{}", "\"\""};
                size_t c = s.find(':', at(s));
                if (c != std::string::npos) s.insert(c + 1, kinds[pick(5)]);
                break;
            }
        }
    }

    std::mt19937 rng_;
};

}  // namespace testsupport
