// Builds each generated mesh on first use and hands out the same one afterwards.
#include "content/art/art_library.h"

#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <numbers>
#include <utility>

#include "content/art/enemy_mesh.h"
#include "content/art/gear_mesh.h"
#include "content/art/ground_mesh.h"

namespace gw {
namespace {

// The ring starts with the main gear and three more on a circle of radius
// 2 + 1.1 * 4 / (2 pi); neighbours sit a quarter turn apart.
constexpr int kStartingGears = 4;
constexpr float kStartingRingRadius =
    2.0f + 1.1f * static_cast<float>(kStartingGears) / (2.0f * std::numbers::pi_v<float>);
constexpr float kNeighbourRadius = 0.6f;
constexpr float kPastTheRim = 0.12f;

std::mutex& LibraryMutex() {
    static std::mutex mutex;
    return mutex;
}

template <class Build>
const std::shared_ptr<Mesh>& Cached(std::map<std::string, std::shared_ptr<Mesh>, std::less<>>& cache,
                                    const std::string& title, Build build) {
    const std::lock_guard lock(LibraryMutex());
    auto it = cache.find(title);
    if (it == cache.end()) it = cache.emplace(title, build()).first;
    return it->second;  // map nodes never move, so the reference stays good
}

// Arms are built to the centimetre.
int TurningReachKey(float reach) { return static_cast<int>(std::lround(reach * 100.0f)); }

}  // namespace

float MainGearTurningReach() {
    return MainGearTurningReachFor(2.0f * kStartingRingRadius *
                                   std::sin(std::numbers::pi_v<float> / static_cast<float>(kStartingGears)));
}

float MainGearTurningReachFor(float neighbourDistance) { return neighbourDistance - kNeighbourRadius + kPastTheRim; }

const std::shared_ptr<Mesh>& GearMesh(const std::string& title) {
    static std::map<std::string, std::shared_ptr<Mesh>, std::less<>> cache;
    return Cached(cache, title, [&title] {
        auto mesh = BuildGearMesh(GearShapeFor(title));
        mesh->name = "Gear_" + title;
        return mesh;
    });
}

const std::shared_ptr<Mesh>& EnemyMesh(const std::string& title) {
    // Keyed by build, not title: titles without a build of their own share the grunt's.
    static std::map<EnemyBuild, std::shared_ptr<Mesh>> cache;
    const EnemyBuild build = EnemyBuildFor(title);
    const std::lock_guard lock(LibraryMutex());
    auto it = cache.find(build);
    if (it == cache.end()) it = cache.emplace(build, BuildEnemyMesh(build)).first;
    return it->second;
}

const std::shared_ptr<Mesh>& MainGearTurningPart() {
    static const std::shared_ptr<Mesh>& mesh = MainGearTurningPart(MainGearTurningReach());
    return mesh;
}

const std::shared_ptr<Mesh>& MainGearTurningPart(float reach) {
    // A ring holds a few dozen gears at most, so a mesh per centimetre of reach stays a short list.
    static std::map<int, std::shared_ptr<Mesh>> cache;
    const int key = TurningReachKey(reach);
    const std::lock_guard lock(LibraryMutex());
    auto it = cache.find(key);
    if (it == cache.end()) {
        auto mesh = std::make_shared<Mesh>();
        BuildMainGearTurningPart(reach, *mesh);
        it = cache.emplace(key, std::move(mesh)).first;
    }
    return it->second;
}

void BuildMainGearTurningPart(float reach, Mesh& mesh) {
    BuildTurningPartInto(TurningPartFor(GearShapeFor("mainGear"), static_cast<float>(TurningReachKey(reach)) / 100.0f),
                         mesh);
}

const std::shared_ptr<Mesh>& GroundMesh() {
    static const std::shared_ptr<Mesh> mesh = BuildGroundMesh();
    return mesh;
}

}  // namespace gw
