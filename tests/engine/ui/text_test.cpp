// Text layout: where lines break.
#include "engine/ui/text.h"

#include "ui_fixture.h"

namespace uitest {
namespace {

TEST(TextLines, WrapsAtWordsKeepsLongWordsAndHonoursNewlines) {
    Text t;
    // The widths below depend on this size: at 40, "SELECT LEVEL" fits in 2000 but not in 200.
    t.fontSize = 40;
    struct Case {
        const char* text;
        bool wrap;
        float width;
        std::vector<std::string> lines;
    } cases[] = {
        {"SELECT LEVEL", true, 2000.f, {"SELECT LEVEL"}},
        {"SELECT LEVEL", true, 200.f, {"SELECT", "LEVEL"}},
        {"SELECT LEVEL", false, 200.f, {"SELECT LEVEL"}},
        {"UNBREAKABLEWORD here", true, 100.f, {"UNBREAKABLEWORD", "here"}},
        {"LEVEL\nCOMPLETE", true, 2000.f, {"LEVEL", "COMPLETE"}},
        {"", true, 100.f, {""}},
    };
    // The space at a break belongs to neither line, a word wider than the limit stays whole, and
    // empty text still gives one empty line.
    for (auto& c : cases) {
        t.text = c.text;
        t.wrap = c.wrap;
        EXPECT_EQ(t.lines(c.width), c.lines) << c.text << " in " << c.width;
    }
}

}  // namespace
}  // namespace uitest
