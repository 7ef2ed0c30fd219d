// The ring of gears: its templates, its gears in slot order and its layout.
#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class GameController;
class GameObject;
class Gear;
class Template;

class PlayfieldController : public Component {
public:
    std::vector<const Template*> gears;  // the template table; entry 0 is the main gear
    Handle<GameObject> slotParent;       // at the origin, unrotated, unit scale
    int gearsStartCount = 3;
    float baseRadius = 2.0f;
    float gearSpacing = 1.0f;
    float animationDuration = 0.3f;
    float gearRotationDuration = 1.0f;
    float gearPositionY = 1.0f;
    Handle<GameController> gameController;  // received
    std::vector<Handle<Gear>> currentGears;  // slot order

    void Inject(const Container& container) override;

    void GenerateCircularGrid();
    void AddNewGear(const std::string& gearTitle, bool animate);
    Gear* InstantiateGear(const Template& gear, glm::vec3 position);
    float CalculateRadius();
    glm::vec3 GetSlotPosition(Gear& gear);
    void UpdateCircle();
    void RemoveGear(Gear& gear);
    void CheckDefeat();
    const Template* GetGearByTitle(const std::string& title) const;

    // The title a template's prototype carries, without instantiating it.
    std::string TitleOf(const Template& gear) const;
    static float SlotYaw(glm::vec3 slot);
};

}  // namespace gw
