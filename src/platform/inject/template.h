// Templates: named recipes that build an object tree.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "platform/scene/object.h"

namespace gw {

class GameObject;
class Scene;
class Transform;

// Builds a fresh tree in a scene. Build it through Scene::Instantiate so that
// the new objects receive their references before they wake.
class Template {
public:
    using Recipe = std::function<GameObject&(Scene& scene, Transform* parent)>;

    Template(std::string name, Recipe recipe);
    ~Template();

    const std::string& name() const { return name_; }
    GameObject& Build(Scene& scene, Transform* parent) const { return recipe_(scene, parent); }
    // An inactive copy that never wakes, for reading titles and models
    // without instantiating; built on first use in the engine's prototype store.
    GameObject& Prototype(Scene& store) const;

private:
    std::string name_;
    Recipe recipe_;
    mutable Handle<GameObject> prototype_;
};

// Templates and data assets by path ("Screens/VictoryView", "SFXData").
class TemplateLibrary {
public:
    const Template& Register(const std::string& path, Template::Recipe recipe);
    const Template* Find(const std::string& path) const;

    template <class T>
    void RegisterAsset(const std::string& path, std::shared_ptr<const T> asset) {
        assets_.insert_or_assign(path, Asset{std::type_index(typeid(T)), std::move(asset)});
    }
    // Null when nothing of that type is registered under the path.
    template <class T>
    std::shared_ptr<const T> LoadAsset(const std::string& path) const {
        auto it = assets_.find(path);
        if (it == assets_.end() || it->second.type != std::type_index(typeid(T))) return nullptr;
        return std::static_pointer_cast<const T>(it->second.asset);
    }

private:
    struct Asset {
        std::type_index type;
        std::shared_ptr<const void> asset;
    };
    std::map<std::string, std::unique_ptr<Template>> templates_;
    std::map<std::string, Asset> assets_;
};

}  // namespace gw
