#pragma once
// Scene and prefab documents: JSON object trees with names, tags, layers, transforms and
// components with their field values; references by path inside the document; prefab
// instances with overrides. Building never crashes on bad content: it fails with one
// ContentError naming the file, the object path and the field.
#include <filesystem>
#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Reflect.h"

namespace eng {

class GameObject;
class Scene;

// A reference to a prefab document in content ("prefabs/Bullet"), as a component field.
class Prefab {
public:
    Prefab() = default;
    explicit Prefab(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }
    bool isSet() const { return !path_.empty(); }
    explicit operator bool() const { return isSet(); }
    // The parsed document (cached); throws ContentError when it cannot be read.
    const json& document() const;

private:
    std::string path_;
};

template <>
struct FieldTraits<Prefab> {
    static const char* name() { return "prefab"; }
    static void read(Prefab& v, const json& j, LoadContext& ctx);
    static json write(const Prefab& v, SaveContext&) { return v.isSet() ? json(v.path()) : json(nullptr); }
};

// Top-level members of a scene document other than "objects" go to section readers that the
// engine's other layers register ("navigation", "environment", ...).
using SceneSectionReader = std::function<void(const json& section, LoadContext& ctx)>;
void registerSceneSection(const std::string& name, SceneSectionReader reader);

class Document {
public:
    // Reads and parses a content file; throws ContentError with the file name.
    static json readFile(const std::filesystem::path& file);
    static std::filesystem::path prefabFile(const std::string& prefabPath);
    // Prefab documents are read once and kept; this drops them so that the next use reads the
    // files again (after content changed on disk).
    static void forgetPrefabs();

    // Builds one object node (and its children) under `parent` (or as a root of `scene`).
    // The objects are created in `scene`; when it is a staging scene nothing wakes up yet.
    static GameObject* buildObject(const json& node, GameObject* parent, Scene& scene, LoadContext& ctx);

    // Builds a whole scene document's roots into `staging` and resolves its references;
    // runs the section readers. On error, removes what it built and rethrows.
    static void buildScene(const json& doc, Scene& staging, LoadContext& ctx);
    // The steps of buildScene, for loads spread over frames: check the shape and sections,
    // build the roots one by one (buildObject), then resolve references and run the sections.
    static void checkScene(const json& doc, LoadContext& ctx);
    static void finishScene(const json& doc, LoadContext& ctx);
    static void discardStaged(Scene& staging);

    // Writes an object and its subtree in the document form (the dump and clones use this).
    static json serialize(const GameObject& object, SaveContext& ctx);
    static json serializeComponent(const Component& component, SaveContext& ctx);
};

// Instantiation: the new objects wake up inside the call, as they would after a scene load.
GameObject* instantiate(const Prefab& prefab, GameObject* parent = nullptr);
GameObject* instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation, GameObject* parent = nullptr);
GameObject* instantiate(const GameObject& original, GameObject* parent = nullptr);
GameObject* instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation, GameObject* parent = nullptr);

} // namespace eng
