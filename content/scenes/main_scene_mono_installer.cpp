// The scene controllers, each one shared instance.

#include "content/scenes/main_scene_mono_installer.h"
#include "core/game_controller.h"
#include "core/game_speed.h"
#include "levels/level_controller.h"
#include "ring/multiplier_gears_controller.h"
#include "ring/playfield_controller.h"
#include "store/cards_store_controller.h"
#include "ui/base_view.h"

namespace gw {

// Offers the scene's controllers to the injection container as shared instances, so that whoever
// asks for one gets the scene's own component. A handle that gives null is skipped, which leaves
// its type unbound. The handles must be filled before this runs, since each is read here once.
void MainSceneMonoInstaller::InstallBindings(Container& container) {
    if (GameController* c = gameController.Get()) container.BindInstance(*c);
    if (GameSpeed* s = gameSpeed.Get()) container.BindInstance(*s);
    if (BaseView* v = baseView.Get()) container.BindInstance(*v);
    if (PlayfieldController* p = playfieldController.Get()) container.BindInstance(*p);
    if (LevelController* l = levelController.Get()) container.BindInstance(*l);
    if (MultiplierGearsController* m = multiplierGearsController.Get()) {
        container.BindInstance(*m);
        // One object under two types, so a request for either reaches the same controller.
        container.BindInstance<MultiplierRegistry>(*m);  // what multiplier gears register with
    }
    if (CardsStoreController* c = cardsStoreController.Get()) container.BindInstance(*c);
}

}  // namespace gw
