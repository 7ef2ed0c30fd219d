// The windowed game one frame at a time: events, the step, drawing and a due screenshot.
#include "windowed_run.h"

#include <chrono>
#include <cstdio>

#include "command_line.h"
#include "platform/app/engine.h"
#include "platform/app/event_log.h"
#include "platform/base/color.h"
#include "platform/inject/template.h"
#include "platform/input/key_input.h"
#include "platform/input/pointer_input.h"
#include "platform/render/scene_renderer.h"
#include "platform/scene/scene.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/ui_renderer.h"
#include "run_end.h"

namespace gw {
namespace {

// What shows where no camera draws; the scene's first camera clears to its own.
constexpr Color kBackground{0.09f, 0.11f, 0.15f, 1.0f};

}  // namespace

// Draws the 3D scene, then its UI, and reports the cost once a second of game time.
class FrameDrawer {
public:
    // Must succeed before Draw, which uses both renderers without checking them.
    bool Init(Engine& engine, std::string& error) {
        scene_ = SceneRenderer::Create(error);
        if (!scene_) return false;
        const auto sprites = engine.templates().LoadAsset<SpriteLibrary>("Sprites");
        ui_ = UiRenderer::Create(sprites.get(), error);
        return ui_ != nullptr;
    }

    void Draw(Engine& engine, Window& window) {
        // The time covers this one frame's drawing, not an average over the second, and leaves out
        // EndFrame, which Frame calls later.
        const auto started = std::chrono::steady_clock::now();
        Scene* scene = engine.activeScene();
        window.BeginFrame(kBackground.r, kBackground.g, kBackground.b);
        // The window has already begun its frame with the background colour; without a scene there
        // are no statistics either.
        if (!scene) return;
        scene_->Render(*scene, window.DrawableWidth(), window.DrawableHeight());
        ui_->Render(*scene, window.DrawableWidth(), window.DrawableHeight());
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        if (engine.clock().time >= nextReport_) {
            // Counted from now rather than from the missed mark: a report at 1.02 puts the next at
            // 2.02, so a long frame causes no burst of reports.
            nextReport_ = engine.clock().time + 1.0;
            engine.eventLog().Write("render_stats", {{"drawCalls", scene_->stats().drawCalls + ui_->stats().drawCalls},
                                                     {"triangles", scene_->stats().triangles + ui_->stats().triangles},
                                                     {"frameMs", ms}});
        }
    }

private:
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    double nextReport_ = 0.0;
};

WindowedRun::WindowedRun(Engine& engine, const CommandLine& options) : engine_(engine), options_(options) {}

// Defined here because destroying the drawer needs the full FrameDrawer type, which only this file
// has.
WindowedRun::~WindowedRun() = default;

// On false, status_ already holds the exit status 1 and the reason has been printed.
bool WindowedRun::Open(const WindowSettings& settings) {
    std::string error;
    window_ = Window::Open(settings, error);
    if (!window_) {
        status_ = Fail(1, "cannot open the window: " + error);
        return false;
    }
    std::fprintf(stderr, "gearward: %s\n", window_->Describe().c_str());
    drawer_ = std::make_unique<FrameDrawer>();
    if (!drawer_->Init(engine_, error)) {
        status_ = Fail(1, "cannot start the renderer: " + error);
        return false;
    }
    // The callbacks capture the engine rather than `this`, so the engine must outlive them. They
    // look up the active scene at each event, and drop the event when there is none.
    Engine& engine = engine_;
    window_->onPointer = [&engine](const PointerSample& sample) {
        Scene* scene = engine.activeScene();
        if (!scene) return;
        PointerInput& input = PointerInput::Of(*scene);
        const glm::vec2 at{sample.x, sample.y};
        switch (sample.phase) {
            case PointerSample::Phase::Down:
                input.Press(at);
                break;
            case PointerSample::Phase::Move:
                input.Move(at);
                break;
            case PointerSample::Phase::Up:
                input.Release(at);
                break;
        }
    };
    window_->onKey = [&engine](Key key) {
        if (Scene* scene = engine.activeScene()) KeyInput::Of(*scene).Press(key);
    };
    return true;
}

// Returns false so that Frame can end with it directly. The end is logged before Finish looks for
// write errors, so losing that last event still turns status 0 into 1.
bool WindowedRun::End(const std::string& reason, int status) {
    EndAfterLastFrame(engine_, reason);
    status_ = Finish(engine_, status);
    isOver_ = true;
    return false;
}

bool WindowedRun::Frame(double step) {
    if (isOver_) return false;
    if (!window_->PumpEvents()) return End("window-closed", 0);
    // Refreshed before the step, so game code sees a resized window in the same frame.
    engine_.screen() = Screen{window_->DrawableWidth(), window_->DrawableHeight()};
    // A quit requested during a step is noticed here on the next call, after that step's frame was
    // drawn.
    if (const auto& quit = engine_.quitReason()) return End(*quit, 0);
    // With steps of 0.25 and a limit of 1, frames run at 0, 0.25, 0.5 and 0.75, and the run ends
    // before frame 4. The 1e-9 absorbs rounding in the summed time, which could otherwise allow
    // one frame more.
    if (options_.maxSeconds && NextFrameTime(engine_, step) >= *options_.maxSeconds - 1e-9) {
        EndRun(engine_, *options_.maxSeconds, engine_.clock().frameCount, "max-seconds");
        status_ = Finish(engine_, 0);
        isOver_ = true;
        return false;
    }
    engine_.Step(step);
    // No run_ended is written, as the log is already lost; Finish turns the 0 into a failure.
    if (!engine_.eventLog().writeError().empty()) {
        status_ = Finish(engine_, 0);
        isOver_ = true;
        return false;
    }
    drawer_->Draw(engine_, *window_);
    // Taken after Draw and before EndFrame, at the first frame that reaches the time. It ends the
    // run, so there is at most one; a failed save changes the status, not the logged reason.
    if (options_.screenshotAt && engine_.clock().time >= *options_.screenshotAt) {
        std::string error;
        int status = 0;
        if (!window_->SaveScreenshot(options_.screenshotPath, error)) status = Fail(1, "--screenshot: " + error);
        return End("screenshot", status);
    }
    window_->EndFrame();
    return true;
}

}  // namespace gw
