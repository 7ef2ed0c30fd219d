// The event log kept in memory: the same bytes as the file, and switching between the two.
#include <gtest/gtest.h>

#include <string>

#include "platform/app/event_log.h"
#include "support/temp_dir.h"

namespace gw {
namespace {

// A mix of what lines carry: frames, field kinds, escapes and a bad byte.
void WriteSample(EventLog& log) {
    // Written before SetFrame, so it carries time 0 and frame 0.
    log.Write("boot");
    log.SetFrame(7.0 / 60.0, 7);
    log.Write("unit_spawned", {{"title", "grunt"}, {"x", -3.25f}, {"z", 1.0 / 3.0}});
    // The lone \xe9 is not valid UTF-8, and std::size_t picks the unsigned kind.
    log.Write("say", {{"text", "a \"quote\"\n\\ caf\xe9"}, {"ok", true}, {"count", std::size_t{3}}});
    log.SetFrame(2.0, 120);
    log.Write("quit", {{"code", -1}});
}

TEST(EventLogMemory, HoldsTheBytesTheFileGets) {
    test::TempDir dir;
    const std::string path = dir.File("events.jsonl");
    {
        // The inner scope destroys the log, which finishes the file before it is read below.
        EventLog file;
        std::string error;
        ASSERT_TRUE(file.Open(path, error)) << error;
        WriteSample(file);
    }
    EventLog memory;
    memory.OpenMemory();
    EXPECT_TRUE(memory.IsOpen());
    WriteSample(memory);
    memory.Flush();
    EXPECT_EQ(memory.memoryText(), dir.Read("events.jsonl"));
    // rfind with position 0 can match only at the start, so this is a prefix test. It pins real
    // text, as two equally wrong outputs would pass the comparison above.
    EXPECT_EQ(memory.memoryText().rfind("{\"t\":0,\"frame\":0,\"event\":\"boot\"}\n", 0), 0u);
}

TEST(EventLogMemory, ReopeningSwitchesWhereLinesGo) {
    test::TempDir dir;
    EventLog log;
    log.OpenMemory();
    log.Write("a");
    log.OpenMemory();  // starts afresh
    log.Write("b");
    EXPECT_EQ(log.memoryText(), "{\"t\":0,\"frame\":0,\"event\":\"b\"}\n");

    std::string error;
    ASSERT_TRUE(log.Open(dir.File("after.jsonl"), error)) << error;
    log.Write("c");
    log.Flush();
    // Opening a file leaves the old memory text readable but adds nothing to it.
    EXPECT_EQ(log.memoryText(), "{\"t\":0,\"frame\":0,\"event\":\"b\"}\n") << "a file takes over";
    EXPECT_EQ(dir.Read("after.jsonl"), "{\"t\":0,\"frame\":0,\"event\":\"c\"}\n");

    log.OpenMemory();
    log.Write("d");
    log.Flush();
    EXPECT_EQ(dir.Read("after.jsonl"), "{\"t\":0,\"frame\":0,\"event\":\"c\"}\n") << "the file was finished";
    // Going back to memory clears it again: "b" is gone and only "d" remains.
    EXPECT_EQ(log.memoryText(), "{\"t\":0,\"frame\":0,\"event\":\"d\"}\n");
}

TEST(EventLogMemory, AClosedLogKeepsNothing) {
    EventLog log;
    // Neither Open nor OpenMemory was called, so the line is dropped.
    log.Write("ignored");
    EXPECT_FALSE(log.IsOpen());
    EXPECT_EQ(log.memoryText(), "");
}

}  // namespace
}  // namespace gw
