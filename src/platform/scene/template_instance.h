// What a template instance was built from, and the room a destroyed instance leaves for the next build.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <typeinfo>
#include <vector>

#include "platform/base/kept_block_allocator.h"
#include "platform/scene/game_object.h"

namespace gw {

class Template;

// Kept by the instance's root while it lives. When the whole tree goes at
// once, just as the recipe made it, its objects and component storage stay
// here; the next build of the same template runs the recipe again and takes
// them back in creation order instead of asking the heap.
struct TemplateInstance {
    struct Block {
        void* memory = nullptr;
        const std::type_info* type = nullptr;
    };

    explicit TemplateInstance(const Template& made) : recipe(&made) {}
    ~TemplateInstance() { DropSpares(); }
    TemplateInstance(const TemplateInstance&) = delete;
    TemplateInstance& operator=(const TemplateInstance&) = delete;

    // What a build did not take back: the recipe made fewer or other things.
    void DropSpares() {
        DropSpareComponents();
        spareObjects.clear();
        nextObject = 0;
    }
    void DropSpareComponents() {
        for (std::size_t i = nextComponent; i < spareComponents.size(); ++i)
            ::operator delete(spareComponents[i].memory);
        spareComponents.clear();
        nextComponent = 0;
    }

    const Template* recipe;
    std::vector<Handle<GameObject>> objects;                // made by the recipe, in creation order
    std::vector<Handle<Component>> components;              // added by the recipe, in creation order
    std::vector<std::unique_ptr<GameObject>> spareObjects;  // by creation order; ids already given up
    std::vector<Block> spareComponents;                     // destroyed, storage kept
    BlockStash blocks;  // what its containers and shared states gave back, for the rebuild's own
    std::size_t nextObject = 0;
    std::size_t nextComponent = 0;
};

// A template's destroyed instances waiting for reuse, and the size of its
// last build, so that a new instance's lists are made once at the right size.
struct TemplateSpares {
    std::vector<std::unique_ptr<TemplateInstance>> instances;
    std::size_t objects = 0;
    std::size_t components = 0;
};

}  // namespace gw
