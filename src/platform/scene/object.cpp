// The process-wide object table behind weak handles.
#include "platform/scene/object.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace gw {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

// Room for a big level's objects and components, spares included, from the start: the lists then never
// move while a wave comes out. Untouched, the room is only address space.
constexpr std::size_t kFirstSlots = std::size_t{1} << 16;

struct ObjectTable {
    ObjectTable() {
        slots.reserve(kFirstSlots);
        freeSlots.reserve(kFirstSlots);
    }
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    std::size_t live = 0;
};

ObjectTable& Table() {
    static ObjectTable table;
    return table;
}

}  // namespace

Object::Object() { AcquireId(); }

Object::~Object() { ReleaseId(); }

void Object::AcquireId() {
    ObjectTable& table = Table();
    std::uint32_t index;
    if (!table.freeSlots.empty()) {
        index = table.freeSlots.back();
        table.freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(table.slots.size());
        table.slots.emplace_back();
    }
    Slot& slot = table.slots[index];
    slot.object = this;
    id_ = {index, slot.generation};
    ++table.live;
}

void Object::ReleaseId() {
    if (id_.IsNull()) return;  // already given up by a recycled object
    ObjectTable& table = Table();
    Slot& slot = table.slots[id_.index];
    slot.object = nullptr;
    if (++slot.generation == 0) slot.generation = 1;
    table.freeSlots.push_back(id_.index);
    --table.live;
    id_ = {};
}

namespace detail {

Object* LookupObject(ObjectId id) {
    if (id.IsNull()) return nullptr;
    const ObjectTable& table = Table();
    if (id.index >= table.slots.size()) return nullptr;
    const Slot& slot = table.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

void NullHandleDereferenced() {
    std::fputs("fatal: a null or dead handle was dereferenced\n", stderr);
    std::abort();
}

std::size_t LiveObjectCount() { return Table().live; }

}  // namespace detail
}  // namespace gw
