// Templates, their prototypes, and the library of templates by path.
#include "platform/inject/template.h"

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace gw {

// Builds object trees from stored recipes and keeps the templates by path. Each template also
// caches one inactive prototype through a handle, while the library owns its templates and hands
// out plain references and pointers.
Template::Template(std::string name, Recipe recipe) : name_(std::move(name)), recipe_(std::move(recipe)) {}
Template::~Template() = default;

GameObject& Template::Prototype(Scene& store) const {
    // While the cached prototype lives, it is returned whatever `store` is passed.
    if (GameObject* existing = prototype_.Get()) return *existing;
    store.BeginBuild();
    GameObject& root = recipe_(store, nullptr);
    root.SetActive(false);
    store.FinishBuild(false);
    prototype_ = Handle<GameObject>(root);
    return root;
}

const Template& TemplateLibrary::Register(const std::string& path, Template::Recipe recipe) {
    auto& slot = templates_[path];
    // Registering a path again destroys its previous Template, so references to that one end here.
    slot = std::make_unique<Template>(path, std::move(recipe));
    return *slot;
}

const Template* TemplateLibrary::Find(const std::string& path) const {
    auto it = templates_.find(path);
    return it == templates_.end() ? nullptr : it->second.get();
}

}  // namespace gw
