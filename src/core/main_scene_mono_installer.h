// Binds the scene controllers in the injection container.
#pragma once

#include "platform/inject/container.h"
#include "platform/scene/object.h"

namespace gw {

class BaseView;
class GameController;

class MainSceneMonoInstaller : public MonoInstaller {
public:
    Handle<GameController> gameController;
    Handle<BaseView> baseView;

    void InstallBindings(Container& container) override;
};

}  // namespace gw
