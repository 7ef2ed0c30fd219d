// Binds the scene controllers in the injection container.
#pragma once

#include "platform/inject/container.h"
#include "platform/scene/object.h"

namespace gw {

// Carries handles to a play scene's controllers from the scene's builder, which fills them, to the
// injection container, which receives them in InstallBindings.
class BaseView;
class CardsStoreController;
class GameController;
class GameSpeed;
class LevelController;
class MultiplierGearsController;
class PlayfieldController;

class MainSceneMonoInstaller : public MonoInstaller {
public:
    // One left empty is passed over when binding, so its type stays unbound.
    Handle<GameController> gameController;
    Handle<GameSpeed> gameSpeed;
    Handle<BaseView> baseView;
    Handle<PlayfieldController> playfieldController;
    Handle<LevelController> levelController;
    Handle<MultiplierGearsController> multiplierGearsController;
    Handle<CardsStoreController> cardsStoreController;

    void InstallBindings(Container& container) override;
};

}  // namespace gw
