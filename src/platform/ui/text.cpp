// Splitting label text into plain runs and inline sprite icons.
#include "platform/ui/text.h"

#include <cctype>
#include <limits>
#include <optional>

namespace gw {
namespace {

// `word` must be lower case, as only `s` is folded. `at` must not exceed s.size(), or the unsigned
// subtraction wraps.
bool StartsWithNoCase(std::string_view s, std::size_t at, std::string_view word) {
    if (s.size() - at < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[at + i]);
        if (std::tolower(c) != word[i]) return false;
    }
    return true;
}

// Reads a non-negative decimal that fits an int; advances `at` past it.
std::optional<int> ReadIndex(std::string_view s, std::size_t& at) {
    const std::size_t start = at;
    long long value = 0;
    while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at]))) {
        value = value * 10 + (s[at] - '0');
        // Testing after each digit stops at 2147483648, long before the long long itself could
        // overflow.
        if (value > std::numeric_limits<int>::max()) return std::nullopt;
        ++at;
    }
    if (at == start) return std::nullopt;
    return static_cast<int>(value);
}

// A sprite tag starting at `at` ('<'): its index and the position after '>'.
std::optional<int> ReadSpriteTag(std::string_view s, std::size_t at, std::size_t& end) {
    // Accepts <sprite=3> and <sprite index=3>. `end` is set only on success.
    std::size_t i = at + 1;
    if (!StartsWithNoCase(s, i, "sprite")) return std::nullopt;
    i += 6;
    if (i < s.size() && s[i] == '=') {
        ++i;
    } else {
        const std::size_t spaces = i;
        while (i < s.size() && s[i] == ' ') ++i;
        // At least one space must separate the words, so <spriteindex=3> is not a tag.
        if (i == spaces || !StartsWithNoCase(s, i, "index=")) return std::nullopt;
        i += 6;
    }
    const std::optional<int> index = ReadIndex(s, i);
    // The '>' must follow the digits directly; <sprite=3 > stays ordinary text.
    if (!index || i >= s.size() || s[i] != '>') return std::nullopt;
    end = i + 1;
    return index;
}

}  // namespace

// "A<sprite=2>B" becomes plain "A", sprite 2, plain "B". A '<' that opens no valid tag is kept as
// text and only that one character is consumed, so "<<sprite=1>" still yields its icon after a
// plain "<".
std::vector<TextRun> Text::ParseRuns(std::string_view text) {
    std::vector<TextRun> runs;
    std::string plain;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = 0;
        if (text[i] == '<') {
            if (const std::optional<int> index = ReadSpriteTag(text, i, end)) {
                if (!plain.empty()) runs.push_back(TextRun::Plain(std::move(plain)));
                // A moved-from string has unspecified contents, so it is emptied before collecting
                // the next run.
                plain.clear();
                runs.push_back(TextRun::Sprite(*index));
                i = end;
                continue;
            }
        }
        plain.push_back(text[i++]);
    }
    if (!plain.empty()) runs.push_back(TextRun::Plain(std::move(plain)));
    return runs;
}

const std::vector<TextRun>& Text::Runs() const {
    // Comparing with the text last parsed lets callers assign `text` directly without any notice.
    // The returned reference is to the cache, whose runs are replaced when a later call finds
    // changed text.
    if (!parsed_ || parsedText_ != text) {
        runs_ = ParseRuns(text);
        parsedText_ = text;
        parsed_ = true;
    }
    return runs_;
}

}  // namespace gw
