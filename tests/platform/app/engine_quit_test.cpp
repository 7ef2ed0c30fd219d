/*
 * Checks that a quit requested in the middle of a frame lets the frame finish before its callback
 * writes to the event log. One component calls Quit twice from Update, and another logs from
 * LateUpdate in the same frame. After one step the first reason must stand, and its callback must
 * have written the last line, once.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/app/engine.h"
#include "platform/app/event_log.h"
#include "platform/scene/game_object.h"
#include "support/test_engine.h"

namespace gw {
namespace {

// Quits in its Update; the frame goes on and other components still log after it.
class Quitter : public Component {
public:
    Engine* engine = nullptr;
    void Update() override {
        if (!engine) return;
        EventLog& log = services().eventLog();
        // The callback runs after Update has returned. That works because log is a reference, so
        // the capture refers to the service object and not to a local.
        engine->Quit("first", [&log] { log.Write("last_words", {{"who", "first"}}); });
        engine->Quit("second", [&log] { log.Write("last_words", {{"who", "second"}}); });
    }
};

class LateTalker : public Component {
public:
    void LateUpdate() override { services().eventLog().Write("late", {}); }
};

TEST(EngineQuit, LastWordsComeAfterEverythingElseInTheFrameAndTheFirstQuitStands) {
    Quitter* quitter = nullptr;
    test::TestEngine engine(
        [&quitter](Scene& s) {
            s.CreateObject("Talker").AddComponent<LateTalker>();
            quitter = &s.CreateObject("Quitter").AddComponent<Quitter>();
        },
        test::RecordingEvents());
    ASSERT_NE(quitter, nullptr);
    quitter->engine = &engine.engine;
    engine.Step();
    ASSERT_TRUE(engine.engine.quitReason());
    EXPECT_EQ(*engine.engine.quitReason(), "first");
    const auto lines = engine.Events();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find(R"("event":"last_words","who":"first")"), std::string::npos) << lines.back();
    EXPECT_EQ(engine.EventsWith("last_words").size(), 1u);
    EXPECT_EQ(engine.EventsWith(R"("event":"late")").size(), 1u);
}

}  // namespace
}  // namespace gw
