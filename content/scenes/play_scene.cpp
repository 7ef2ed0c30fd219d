// A play scene. It holds only its root for now; the level comes with the gameplay.
#include "content/scenes/scenes.h"

#include "platform/scene/game_object.h"

namespace gw {

void BuildPlayScene(Scene& scene) { scene.CreateObject("Playfield"); }

}  // namespace gw
