// One pooled letter of a motivation word.
#pragma once

#include "platform/flow/tween.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class ParticleSystem;
class RectTransform;
class Text;

class WordLetterController : public Component {
public:
    Handle<RectTransform> rectTransform;  // set with the content
    Handle<Text> letterText;
    Handle<ParticleSystem> glowEffect;  // may be absent

    void SetLetter(char letter);
    // The label's opacity, from where it is to `tagetValue`.
    TweenRef Fade(float tagetValue, float fadeDutation);
    void PlayGlowEffect();
};

}  // namespace gw
