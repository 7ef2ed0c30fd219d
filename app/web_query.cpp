// Reads the page address's parameters into the command line they stand for.
#include "web_query.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/base/text_excerpt.h"

namespace gw {
namespace {

// Reads a query string pair by pair into the arguments a command line would have, then lets
// ParseCommandLine check the numbers. Each pair is split first and decoded after. Script text
// skips the arguments and goes straight into the launch. The first problem ends the reading
// through Fail, whose result holds a message and no launch.
WebQueryResult Fail(std::string error) { return {std::nullopt, std::move(error)}; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Form encoding: '+' is a space, %XX a byte.
std::optional<std::string> Decode(std::string_view text) {
    std::string out;
    // Decoding never lengthens the text, so this is enough room.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] != '%') {
            out += text[i];
        } else {
            // Both digits must lie inside the text: "%41" passes, while "%4" at the end is
            // refused.
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = HexDigit(text[i + 1]);
            const int low = HexDigit(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            // "%41" gives 4 * 16 + 1 = 65, the letter A.
            out += static_cast<char>(high * 16 + low);
            i += 2;
        }
    }
    return out;
}

// The parameters that stand for an option taking a number.
constexpr std::array<std::string_view, 3> kNumberKeys = {"seed", "scene", "max-seconds"};

}  // namespace

WebQueryResult ParseWebQuery(std::string_view query) {
    // Removed before the size check, so the '?' does not count towards the limit.
    if (query.starts_with('?')) query.remove_prefix(1);
    if (query.size() > kMaxWebQueryBytes) {
        return Fail("the page address's parameters are " + std::to_string(query.size()) + " bytes, more than the " +
                    std::to_string(kMaxWebQueryBytes) + " allowed");
    }
    WebLaunch launch;
    std::vector<std::string> args;
    // Holds decoded keys, so "seed" and "%73eed" count as the same parameter.
    std::vector<std::string> seen;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty()) continue;
        // Only the first '=' separates: "script=a=b" has the value "a=b". An encoded "%26" or
        // "%3D" never separates, as decoding comes later.
        const std::size_t equals = pair.find('=');
        const std::optional<std::string> key = Decode(pair.substr(0, equals));
        const std::optional<std::string> value =
            Decode(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
        if (!key || !value) return Fail("'" + Excerpt(pair) + "': a '%' not followed by two hex digits");
        if (std::find(seen.begin(), seen.end(), *key) != seen.end()) return Fail(*key + ": given more than once");
        seen.push_back(*key);

        if (*key == "script") {
            // Measures the decoded text. Fully percent-encoded, 64 KiB takes 192 KiB, which still
            // fits the limit on the whole query.
            if (value->size() > kMaxWebScriptBytes) {
                return Fail("script: " + std::to_string(value->size()) + " bytes, more than the " +
                            std::to_string(kMaxWebScriptBytes) + " allowed");
            }
            // An empty text means "no script" in WebLaunch, so it cannot also stand for a script
            // that was given.
            if (value->empty()) return Fail("script: missing value");
            launch.scriptText = *value;
        } else if (*key == "bot") {
            // "bot", "bot=" and "bot=1" all turn it on; "bot=0" is an error rather than off.
            if (!value->empty() && *value != "1")
                return Fail("bot: takes no value or 1, got '" + Excerpt(*value) + "'");
            args.push_back("--bot");
        } else if (std::find(kNumberKeys.begin(), kNumberKeys.end(), *key) != kNumberKeys.end()) {
            // "=" keeps a value such as "--5" from being read as another option.
            args.push_back("--" + *key + "=" + *value);
        } else {
            return Fail("unknown parameter '" + Excerpt(*key) + "' (seed, scene, script, bot or max-seconds)");
        }
    }
    CommandLineResult parsed = ParseCommandLine(args);
    if (!parsed.options) {
        // The options' messages name them as "--seed: ..."; the page calls them "seed".
        std::string_view error = parsed.error;
        if (error.starts_with("--")) error.remove_prefix(2);
        return Fail(std::string(error));
    }
    launch.options = *parsed.options;
    return {std::move(launch), {}};
}

}  // namespace gw
