// The scene controllers, each one shared instance.
#include "core/main_scene_mono_installer.h"

#include "core/game_controller.h"
#include "ui/base_view.h"

namespace gw {

void MainSceneMonoInstaller::InstallBindings(Container& container) {
    if (GameController* c = gameController.Get()) container.BindInstance(*c);
    if (BaseView* v = baseView.Get()) container.BindInstance(*v);
}

}  // namespace gw
