// Lays out the coming wave's kinds and counts under the store's cards.
#include "screens/wave_preview_view.h"

#include "levels/wave_model.h"
#include "platform/app/event_log.h"
#include "platform/app/services.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace gw {

// Rebuilds the row of enemy kinds for a wave each time Show is called: it destroys the previous
// entries, asks the wave for its expected units, and creates one entry per kind with its icon and
// a count such as "×3". The handles in entries are what the next call uses to clear the row.
std::string WavePreviewView::CountLabel(int count) { return "\u00d7" + std::to_string(count); }

void WavePreviewView::Show(const WaveModel& wave, int waveIndex) {
    for (const Handle<WaveEntryView>& entry : entries) {
        if (WaveEntryView* view = entry.Get()) scene().Destroy(view->gameObject());
    }
    entries.clear();
    const std::vector<WaveUnitCount> units = wave.ExpectedUnits();
    std::string listed;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const WaveUnitCount& unit = units[i];
        // Builds the logged text, such as "A:3 B:1", with a space before each item but the first.
        // It comes before the prefab check, so the log lists the whole wave even when no entries
        // can be made.
        listed += (listed.empty() ? "" : " ") + unit.unitTitle + ":" + std::to_string(unit.count);
        if (!entryPrefab) continue;
        GameObject& object = scene().Instantiate(*entryPrefab, &transform());
        object.SetName("WaveEntry" + std::to_string(i));
        if (RectTransform* rect = object.GetComponent<RectTransform>()) {
            // Centres the row on x = 0. Three entries at a spacing of 170 have their middle at 1
            // and land at -170, 0 and 170; two have it at 0.5 and land at -85 and 85.
            const float middle = (static_cast<float>(units.size()) - 1.0f) * 0.5f;
            rect->anchoredPosition.x = (static_cast<float>(i) - middle) * entrySpacing;
        }
        WaveEntryView* view = object.GetComponent<WaveEntryView>();
        if (!view) continue;
        if (Image* icon = view->iconImage.Get()) icon->sprite = iconFor ? iconFor(unit.unitTitle) : std::string();
        if (Text* count = view->countText.Get()) count->text = CountLabel(unit.count);
        entries.emplace_back(view);
    }
    services().eventLog().Write("wave_preview", {{"wave", waveIndex}, {"units", listed}});
}

}  // namespace gw
