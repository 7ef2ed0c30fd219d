// Excerpts of outside text stay short, printable and whole characters.
#include "platform/base/text_excerpt.h"

#include <gtest/gtest.h>

#include <string>

#include "support/param_name.h"

namespace gw {
namespace {

// Runs Excerpt over a table of texts and byte limits and compares the whole result.
struct ExcerptCase {
    const char* label;
    std::string text;
    // Counts bytes of text, not characters, and leaves out the "..." added after a cut: "hello
    // world" at 5 gives 8 bytes. A two-byte character starting at the limit's last byte is dropped
    // whole.
    std::size_t maxBytes;
    std::string expected;
};

const ExcerptCase kCases[] = {
    {"short_text_unchanged", "hello", 10, "hello"},
    {"exactly_the_limit", "hello", 5, "hello"},
    {"cut_marked", "hello world", 5, "hello..."},
    {"control_characters_shown", std::string("a\nb\0c\x7f", 6), 10, "a?b?c?"},
    {"multibyte_never_split", "ab\xc3\xa9\xc3\xa9", 3, "ab..."},
    {"multibyte_kept_whole", "ab\xc3\xa9\xc3\xa9", 4, "ab\xc3\xa9..."},
    {"empty", "", 4, ""},
};

class ExcerptTest : public testing::TestWithParam<ExcerptCase> {};

TEST_P(ExcerptTest, Shows) { EXPECT_EQ(Excerpt(GetParam().text, GetParam().maxBytes), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Texts, ExcerptTest, testing::ValuesIn(kCases), test::LabelName());

}  // namespace
}  // namespace gw
