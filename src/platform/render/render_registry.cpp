// The scene's drawn components in the order of its object list.
#include "platform/render/render_registry.h"

#include <algorithm>
#include <utility>

#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/scene/game_object.h"

namespace gw {
namespace {

// The stress wave's crowd, its ring and their effects, so that spawns take no fresh memory.
constexpr std::size_t kEntryRoom = 4096;

std::size_t IndexOnObject(const Component& component) {
    const auto& components = component.gameObject().components();
    return static_cast<std::size_t>(
        std::find_if(components.begin(), components.end(), [&](const auto& c) { return c.get() == &component; }) -
        components.begin());
}

}  // namespace

RenderRegistry::RenderRegistry(Scene&) { entries_.reserve(kEntryRoom); }

void RenderRegistry::Join(Camera& camera) { Add(camera, Kind::Camera); }
void RenderRegistry::Join(MeshFilter& filter) { Add(filter, Kind::MeshFilter); }
void RenderRegistry::Join(MeshRenderer& renderer) { Add(renderer, Kind::MeshRenderer); }
void RenderRegistry::Join(LineRenderer& line) { Add(line, Kind::Line); }
void RenderRegistry::Join(ParticleSystem& system) { Add(system, Kind::Particles); }

// The run of entries for one object: where its components are, or where they would go.
std::pair<RenderRegistry::Iterator, RenderRegistry::Iterator> RenderRegistry::EntriesOf(const GameObject& object) {
    const std::uint64_t number = object.creationNumber();
    const auto first = std::lower_bound(entries_.begin(), entries_.end(), number,
                                        [](const Entry& e, std::uint64_t n) { return e.creationNumber < n; });
    const auto last =
        std::find_if(first, entries_.end(), [number](const Entry& e) { return e.creationNumber != number; });
    return {first, last};
}

// An object's number and a component's place among its object's never change
// (components are only appended or removed), so inserting in place keeps the
// list sorted.
void RenderRegistry::Add(Component& component, Kind kind) {
    const GameObject& object = component.gameObject();
    const auto [first, last] = EntriesOf(object);
    if (std::any_of(first, last, [&](const Entry& e) { return e.component == &component; })) return;
    auto at = last;
    if (first != last) {
        const std::size_t index = IndexOnObject(component);
        at = std::find_if(first, last, [&](const Entry& e) { return IndexOnObject(*e.component) > index; });
    }
    entries_.insert(at, Entry{&component, &object, object.creationNumber(), kind});
}

void RenderRegistry::Leave(Component& component) {
    const auto [first, last] = EntriesOf(component.gameObject());
    const auto it = std::find_if(first, last, [&](const Entry& e) { return e.component == &component; });
    if (it != last) entries_.erase(it);
}

}  // namespace gw
