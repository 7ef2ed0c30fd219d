// Templates: named recipes that build an object tree.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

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

// Templates and other resources by path ("Screens/VictoryView").
class TemplateLibrary {
public:
    const Template& Register(const std::string& path, Template::Recipe recipe);
    const Template* Find(const std::string& path) const;

private:
    std::map<std::string, std::unique_ptr<Template>> templates_;
};

}  // namespace gw
