// The scene's buttons in scene order.
#include "platform/ui/button_registry.h"

#include <algorithm>
#include <cstddef>

#include "platform/scene/game_object.h"
#include "platform/ui/button.h"

namespace gw {
namespace {

constexpr std::size_t kButtonRoom = 64;  // a store page's worth, so opening one takes no fresh memory

std::size_t IndexOnObject(const Button& button) {
    const auto& components = button.gameObject().components();
    return static_cast<std::size_t>(
        std::find_if(components.begin(), components.end(), [&](const auto& c) { return c.get() == &button; }) -
        components.begin());
}

// An object's number and a component's place on it never change, so the list stays sorted.
bool ComesBefore(const Button& a, const Button& b) {
    const GameObject& objectA = a.gameObject();
    const GameObject& objectB = b.gameObject();
    if (&objectA != &objectB) return objectA.creationNumber() < objectB.creationNumber();
    return IndexOnObject(a) < IndexOnObject(b);
}

}  // namespace

ButtonRegistry::ButtonRegistry(Scene&) { buttons_.reserve(kButtonRoom); }

void ButtonRegistry::Join(Button& button) {
    if (std::find(buttons_.begin(), buttons_.end(), &button) != buttons_.end()) return;
    const auto at = std::upper_bound(buttons_.begin(), buttons_.end(), &button,
                                     [](const Button* a, const Button* b) { return ComesBefore(*a, *b); });
    buttons_.insert(at, &button);
}

void ButtonRegistry::Leave(Button& button) {
    const auto it = std::find(buttons_.begin(), buttons_.end(), &button);
    if (it != buttons_.end()) buttons_.erase(it);
}

}  // namespace gw
