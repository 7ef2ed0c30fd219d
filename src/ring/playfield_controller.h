// The ring of gears: its templates, its gears in slot order and its layout.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class GameController;
class GameObject;
class Gear;
class SwapPreviewer;
class Template;

class PlayfieldController : public Component {
public:
    std::vector<const Template*> gears;  // the template table; entry 0 is the main gear
    Handle<GameObject> slotParent;       // at the origin, unrotated, unit scale
    int gearsStartCount = 3;
    std::vector<std::string> startingGears;  // when set, the ring after the main gear, instead of random draws
    float baseRadius = 2.0f;
    float gearSpacing = 1.0f;
    float animationDuration = 0.3f;
    float gearRotationDuration = 1.0f;
    float gearPositionY = 1.0f;
    Handle<GameController> gameController;   // received
    Handle<SwapPreviewer> swapPreviewer;     // set with the content; may be empty
    std::vector<Handle<Gear>> currentGears;  // slot order

    void Inject(const Container& container) override;

    void GenerateCircularGrid();
    void AddNewGear(const std::string& gearTitle, bool animate);
    Gear* InstantiateGear(const Template& gear, glm::vec3 position);
    float CalculateRadius();
    glm::vec3 GetSlotPosition(Gear& gear);
    // Where slot `index` of the ring as it is now lies; turns nothing.
    glm::vec3 SlotPositionAt(int index);
    void UpdateCircle();
    void RemoveGear(Gear& gear);
    void CheckDefeat();
    const Template* GetGearByTitle(const std::string& title) const;

    // A bought gear flies in from outside the ring into the nearest gap.
    void InsertGearIntoCircle(const Template& gear);
    int GetInsertIndex(Gear& newGear);
    // The nearest other ring gear within swap reach of the dragged one, or null.
    Gear* GetClosestGear(Gear& draggedGear);
    Gear* GetClosestGearWithin(Gear& draggedGear, float reach);
    Gear* GetClosestGearToPosition(glm::vec3 position);
    // The target moves to the dragged gear's slot now; the dragged gear on release.
    void SwapGears(Gear& draggedGear, Gear& targetGear);
    int SlotOf(const Gear& gear) const;  // -1 when off the ring

    // One ring rotation step from the main gear round: meshing gears turn opposite ways.
    void RotateGearRenderer(bool firstClockwise);
    // Turns the gear's model by the delta, landing on the 60-degree grid.
    void RotateGearWithSnap(Gear& gear, float rotationDelta, std::function<void()> onComplete);
    int MainGearIndex() const;  // the first gear tagged "MainGear", or -1
    // How far from the main gear's centre its hook reaches, for the ring as it is laid out.
    float NeighbourDistance();
    int rotationSteps = 0;  // steps taken in this scene

    // The title a template's prototype carries, without instantiating it.
    std::string TitleOf(const Template& gear) const;
    static float SlotYaw(glm::vec3 slot);
};

}  // namespace gw
