// Short, printable quotes of outside text.
#include "platform/base/text_excerpt.h"

namespace gw {

std::string Excerpt(std::string_view text, std::size_t maxBytes) {
    std::size_t length = text.size();
    const bool isCut = length > maxBytes;
    if (isCut) {
        length = maxBytes;
        // Back off continuation bytes so a multi-byte character is not split.
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0u) == 0x80u) --length;
    }
    std::string out;
    out.reserve(length + 3);
    for (std::size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        out += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
    }
    if (isCut) out += "...";
    return out;
}

}  // namespace gw
