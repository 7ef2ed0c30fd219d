// Keeps the main gear's drawn arm as long as the ring it turns in.
#pragma once

#include <memory>

#include "platform/flow/event.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class GameController;
class Mesh;
class MeshFilter;
class PlayfieldController;

// The hook's trigger follows the ring as it grows and shrinks; the arm's mesh
// follows here, so the claw drawn is where the hook is.
class TurningPartFit : public Component {
public:
    Handle<MeshFilter> arm;                           // set with the content
    Handle<PlayfieldController> playfieldController;  // received
    Handle<GameController> gameController;            // received

    void Inject(const Container& container) override;
    void Start() override;
    void Fit();

private:
    Subscription circleUpdate_;
    std::shared_ptr<Mesh> arm_;  // this arm's own mesh, once fitted
    float fittedReach_ = 0.0f;
};

}  // namespace gw
