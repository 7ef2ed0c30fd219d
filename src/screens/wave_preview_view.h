// The store's row of the coming wave: an icon and a count per enemy kind.
#pragma once

#include <functional>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class Image;
class Template;
class Text;
struct WaveModel;

// One kind in the row; the root of the entry prefab carries it.
class WaveEntryView : public Component {
public:
    Handle<Image> iconImage;
    Handle<Text> countText;
};

class WavePreviewView : public Component {
public:
    // Set with the content.
    const Template* entryPrefab = nullptr;                   // its root carries a WaveEntryView
    float entrySpacing = 170.0f;                             // between entry centres along the row
    std::function<std::string(const std::string&)> iconFor;  // sprite name of an enemy title

    std::vector<Handle<WaveEntryView>> entries;  // in the wave's order

    // Replaces the row with the wave's expected kinds, centred, and logs them.
    void Show(const WaveModel& wave, int waveIndex);
    static std::string CountLabel(int count);
};

}  // namespace gw
