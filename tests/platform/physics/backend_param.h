// Runs physics tests once on each backend: the game's own and Bullet, the reference.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics/physics_backend_kind.h"
#include "support/test_engine.h"

namespace gw::test {

inline constexpr PhysicsBackendKind kPhysicsBackends[] = {PhysicsBackendKind::Perception, PhysicsBackendKind::Bullet};

// A table row together with the backend it runs on.
template <class Case>
struct OnBackend : Case {
    PhysicsBackendKind backend = PhysicsBackendKind::Perception;
};

template <class Case>
std::vector<OnBackend<Case>> OnEveryBackend(const std::vector<Case>& cases) {
    std::vector<OnBackend<Case>> out;
    for (const PhysicsBackendKind backend : kPhysicsBackends) {
        for (const Case& c : cases) out.push_back({c, backend});
    }
    return out;
}

inline PhysicsBackendKind BackendOf(PhysicsBackendKind backend) { return backend; }
template <class Case>
PhysicsBackendKind BackendOf(const OnBackend<Case>& param) {
    return param.backend;
}

inline TestEngineOptions OnPhysics(PhysicsBackendKind backend) {
    TestEngineOptions options;
    options.physicsBackend = backend;
    return options;
}

// "SphereNear_bullet", or just "bullet" for a parameter that is only a backend.
struct BackendLabelName {
    std::string operator()(const testing::TestParamInfo<PhysicsBackendKind>& info) const {
        return std::string(NameOf(info.param));
    }
    template <class Case>
    std::string operator()(const testing::TestParamInfo<OnBackend<Case>>& info) const {
        return info.param.label + "_" + std::string(NameOf(info.param.backend));
    }
};

}  // namespace gw::test
