// What every fuzz target demands of a rejected input: one short, clear line.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace gw::fuzz {

// Aborts (a finding for the fuzzer) when `condition` is false.
inline void Require(bool condition, const char* what, const std::string& detail = {}) {
    if (condition) return;
    std::fprintf(stderr, "broken promise: %s\n%.400s\n", what, detail.c_str());
    std::abort();
}

inline void RequireOneClearLine(const std::string& message, std::size_t maxBytes = 400) {
    Require(!message.empty(), "a rejection without a message");
    Require(message.find('\n') == std::string::npos, "a message of more than one line", message);
    Require(message.size() <= maxBytes, "a message too long to read", message);
}

}  // namespace gw::fuzz
