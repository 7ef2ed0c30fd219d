// Finding a component by type over a whole scene.
#pragma once

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace gw {

// First active component of type T in the scene, in creation order.
template <class T>
T* FindObjectOfType(const Scene& scene) {
    for (GameObject* object : scene.AllObjects()) {
        if (!object->activeInHierarchy()) continue;
        if (T* t = object->GetComponent<T>()) return t;
    }
    return nullptr;
}

}  // namespace gw
