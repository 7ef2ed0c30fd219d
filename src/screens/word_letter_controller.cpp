// A letter's character, fade and glow.
#include "screens/word_letter_controller.h"

#include <string>

#include "platform/render/particle_system.h"
#include "platform/ui/text.h"

namespace gw {

// Sets a letter's character, fades its label and plays its glow, each step doing nothing when the
// part it needs is absent.
void WordLetterController::SetLetter(char letter) {
    if (Text* label = letterText.Get()) label->text = std::string(1, letter);
}

TweenRef WordLetterController::Fade(float tagetValue, float fadeDutation) {
    Text* label = letterText.Get();
    // Without a label there is nothing to fade, and the caller gets an empty TweenRef.
    if (!label) return {};
    Handle<Text> h(*label);
    return tween::Float(*label, label->color.a, tagetValue, fadeDutation, [h](float a) { h->color.a = a; });
}

void WordLetterController::PlayGlowEffect() {
    if (ParticleSystem* glow = glowEffect.Get()) glow->Play();
}

}  // namespace gw
