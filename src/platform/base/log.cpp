// Platform log lines go to standard error and into the event log.
#include "platform/base/log.h"

#include <cstdio>

#include "platform/app/event_log.h"

namespace gw {

void Log::Write(Level level, std::string_view text) {
    const char* name = level == Level::Info ? "info" : level == Level::Warning ? "warning" : "error";
    if (echo_) std::fprintf(stderr, "[%s] %.*s\n", name, static_cast<int>(text.size()), text.data());
    if (level == Level::Info) {
        events_.Write("log", {{"text", text}});
    } else {
        events_.Write("log", {{"text", text}, {"level", std::string_view(name)}});
    }
}

}  // namespace gw
