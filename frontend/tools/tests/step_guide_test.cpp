// The guide's reader: items split at commas and line ends, quoted items, pages ended by
// "[next]", Next at the end, Back from the start, and a missing file.

#include "frontend/tools/step_guide.hpp"

#include <gtest/gtest.h>

#include "frontend/main/shared_state.hpp"
#include "frontend/main/tests/state_fixture.hpp"

namespace {

using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

TEST(GuideItems, CommasQuotesAndLineEnds) {
    // Blanks around an item are trimmed. A comma at the very end opens an empty last item, but a
    // final line end does not. CR LF counts as one line end, and whatever stands between a closing
    // quote and the next comma is dropped. "[next]" is an ordinary item at this level.
    const struct {
        const char* text;
        Lines items;
    } cases[] = {
        {"a, b", {"a", "b"}},
        {"\"a, b\"", {"a, b"}},
        {"  lead,trail  ,", {"lead", "trail", ""}},
        {"a\r\nb\rc\n", {"a", "b", "c"}},
        {"a\n\nb", {"a", "", "b"}},
        {"\"q\" rest, next", {"q", "next"}},
        {"x,[next],[next],y", {"x", "[next]", "[next]", "y"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Mod::GuideItems(c.text), c.items) << c.text;
}

class GuidePages : public festate_test::StateTest {
  protected:
    // Every page from the first, as Next shows them.
    std::vector<Lines> pages(const std::string& text) {
        Mod::StepGuide g;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void.
        // Open already stands on the first page, so its lines are taken before the first Next.
        EXPECT_TRUE(g.Open(write("stepbystep.txt", text)));
        std::vector<Lines> out{g.Lines()};
        while (g.Next()) out.push_back(g.Lines());
        return out;
    }
};

TEST_F(GuidePages, PagesEndAtNext) {
    // "[next]" ends a page: when only a line end follows the last one, no page is added, but one
    // more empty line makes a page with a single empty item. Two in a row enclose a page with no
    // items.
    const struct {
        const char* text;
        std::vector<Lines> pages;
    } cases[] = {
        {"a, b", {{"a", "b"}}},
        {"\"a, b\"", {{"a, b"}}},
        {"one\ntwo\n", {{"one", "two"}}},
        {"x,[next],[next],y", {{"x"}, {}, {"y"}}},
        {"p\n[next]\nq\n[next]\n", {{"p"}, {"q"}}},
        {"p\n[next]\n\n", {{"p"}, {""}}},
    };
    for (const auto& c : cases) EXPECT_EQ(pages(c.text), c.pages) << c.text;
}

TEST_F(GuidePages, BackReadsAgainFromTheStart) {
    Mod::StepGuide g;
    ASSERT_TRUE(g.Open(write("stepbystep.txt", "one\n[next]\ntwo, 2\n[next]\nthree")));
    EXPECT_FALSE(g.Back()) << "nothing before page 1";
    EXPECT_EQ(g.Lines(), Lines{"one"});
    ASSERT_TRUE(g.Next());
    ASSERT_TRUE(g.Next());
    EXPECT_EQ(g.Lines(), Lines{"three"});
    EXPECT_EQ(g.Page(), 3);
    EXPECT_FALSE(g.Next());
    // The file changed meanwhile: Back shows what it holds now.
    write("stepbystep.txt", "one\n[next]\nTWO\n[next]\nthree");
    ASSERT_TRUE(g.Back());
    EXPECT_EQ(g.Page(), 2);
    EXPECT_EQ(g.Lines(), Lines{"TWO"});
    ASSERT_TRUE(g.Back());
    EXPECT_EQ(g.Lines(), Lines{"one"});
    ASSERT_TRUE(g.Next());
    EXPECT_EQ(g.Lines(), Lines{"TWO"}) << "the position follows the page read again";
}

TEST_F(GuidePages, AMissingOrVanishedFile) {
    Mod::StepGuide g;
    EXPECT_FALSE(g.Open((root / "none.txt").string()));
    EXPECT_TRUE(g.Lines().empty());
    EXPECT_FALSE(g.Next());
    EXPECT_FALSE(g.Back());

    const std::string path = write("stepbystep.txt", "a\n[next]\nb");
    ASSERT_TRUE(g.Open(path));
    ASSERT_TRUE(g.Next());
    fs::remove(path);
    EXPECT_FALSE(g.Back()) << "the file cannot be read again";
    // A Back that fails must leave the shown lines and the page number as they were.
    EXPECT_EQ(g.Lines(), Lines{"b"});
    EXPECT_EQ(g.Page(), 2);
}

TEST_F(GuidePages, TheGuideOfTheEngineDirectoryAndItsCopy) {
    Mod::PathQVR = data;
    write("StepByStep.TXT", "x");
    EXPECT_EQ(Mod::GuidePath(), (fs::path(data) / "StepByStep.TXT").string());
    // A line feed goes before each item, the first and the empty one included, so "a", "" and "b"
    // give "\na", "\n" and "\nb".
    EXPECT_EQ(Mod::GuideCopyText({"a", "", "b"}), "\na\n\nb");
    EXPECT_EQ(Mod::GuideCopyText({}), "");
}

}  // namespace
