// The loading scene: a bar that fills over two seconds, then the saved level's scene.
#pragma once

#include "platform/flow/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class Image;
class Text;

class LoadingSceneController : public Component {
public:
    Handle<Text> loadingText;
    Handle<Image> filledImage;
    float loadingTime = 2.0f;
    bool isSceneLoaded = false;

    void Start() override;

private:
    Routine AnimateLoadingText();
    Routine LoadGameplayScene();
};

}  // namespace gw
