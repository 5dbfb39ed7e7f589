/*
 * Turns JSON documents into object trees and back. A Builder walks a node recursively, making the
 * object, then its properties, components and children, while the LoadContext gathers the path for
 * error messages and the references to resolve once the tree stands. Scenes and instantiations are
 * built in a staging scene, so that a failure can discard half-made objects; an instantiation then
 * moves its tree out and wakes it. A prefab is a nested build with a context of its own, and a
 * clone is a serialize followed by a build.
 */
#include "engine/core/Document.h"

#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Project.h"
#include "engine/core/World.h"

namespace eng {
namespace {

// A function-local static, so it exists by the time the first section is registered, even if that
// happens during static initialisation.
std::map<std::string, SceneSectionReader>& sectionReaders() {
    static std::map<std::string, SceneSectionReader> m;
    return m;
}

// Parsed documents by the prefab path as written. Prefab::document() hands out references into
// this map, and a nested prefab may add an entry while an outer one is still being read; std::map
// keeps the existing entries in place. Clearing the map ends those references.
std::map<std::string, json>& prefabCache() {
    static std::map<std::string, json> c;
    return c;
}

constexpr int kMaxPrefabDepth = 16;

const char* const kObjectKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                   "components", "children", "prefab", "overrides", "dontDestroyOnLoad"};

bool isObjectKey(const std::string& k) {
    for (const char* key : kObjectKeys)
        if (k == key) return true;
    return false;
}

// Builds nodes into one scene and reports errors through one context. The fail calls throw, so
// code after them relies on the check having passed, and a path pushed just before a failure is
// left in place for the message. Only the successful way through pops it again.
struct Builder {
    LoadContext& ctx;
    Scene& scene;
    int prefabDepth = 0;

    void readVec3(const json& j, glm::vec3& out, const char* field) {
        ctx.fieldPath.push_back(field);
        FieldTraits<glm::vec3>::read(out, j, ctx);
        ctx.fieldPath.pop_back();
    }

    // Changes only what the node mentions, so the same function serves a new object, a prefab
    // instance laid over its prefab's root, and an override. What is absent keeps its current
    // value.
    void applyObjectProps(GameObject& o, const json& node) {
        if (node.contains("name")) {
            if (!node["name"].is_string()) {
                ctx.fieldPath.push_back("name");
                detail::wrongType(ctx, "string", node["name"]);
            }
            o.setName(node["name"].get<std::string>());
        }
        if (node.contains("tag")) {
            ctx.fieldPath.push_back("tag");
            if (!node["tag"].is_string()) detail::wrongType(ctx, "string", node["tag"]);
            std::string tag = node["tag"].get<std::string>();
            if (!Project::tagExists(tag)) ctx.fail("tag '" + tag + "' is not defined in project.json");
            o.setTag(tag);
            ctx.fieldPath.pop_back();
        }
        if (node.contains("layer")) {
            ctx.fieldPath.push_back("layer");
            const json& l = node["layer"];
            int layer = -1;
            // The range is tested on the wide integer before the cast: 4294967296 cast straight to
            // int would typically become 0 and pass as a valid layer. Here it gives -1, as do 32
            // and -1, and fails below with the excerpt of the value.
            if (l.is_number_unsigned()) layer = l.get<unsigned long long>() <= 31 ? static_cast<int>(l.get<unsigned long long>()) : -1;
            else if (l.is_number_integer()) layer = l.get<long long>() >= 0 && l.get<long long>() <= 31 ? static_cast<int>(l.get<long long>()) : -1;
            else if (l.is_string()) layer = Project::layerIndex(l.get<std::string>());
            else detail::wrongType(ctx, "layer name or number", l);
            if (layer < 0 || layer > 31) ctx.fail("layer " + jsonExcerpt(l) + " is not one of the 32 layers");
            o.setLayer(layer);
            ctx.fieldPath.pop_back();
        }
        if (node.contains("active")) {
            ctx.fieldPath.push_back("active");
            bool a = true;
            FieldTraits<bool>::read(a, node["active"], ctx);
            ctx.fieldPath.pop_back();
            o.setActive(a); // nothing wakes up: the object is still being built
        }
        glm::vec3 v;
        // A world is a few hundred metres across; a position or scale far beyond it is a slip
        // (or hostile) and would only make physics and navigation crawl.
        auto bounded = [&](const char* what, double limit) {
            for (int i = 0; i < 3; ++i)
                if (!within(-limit, limit).admits(v[i])) {
                    ctx.fieldPath.push_back(what);
                    detail::outOfLimits(ctx, within(-limit, limit), v[i]);
                }
        };
        if (node.contains("position")) {
            readVec3(node["position"], v, "position");
            bounded("position", 1e5);
            o.transform().setLocalPosition(v);
        }
        if (node.contains("rotation")) {
            readVec3(node["rotation"], v, "rotation");
            o.transform().setLocalRotation(math::eulerToQuat(v));
        }
        if (node.contains("scale")) {
            readVec3(node["scale"], v, "scale");
            bounded("scale", 1e4);
            o.transform().setLocalScale(v);
        }
    }

    // A component in a list carries its class name under "type", which is no field and is skipped
    // there. In an override the key already names the component, so "type" is looked up like any
    // other field.
    void readFields(Component& c, const json& fields, bool skipType) {
        const TypeInfo& type = c.typeInfo();
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            if (skipType && it.key() == "type") continue;
            const FieldInfo* f = type.field(it.key());
            ctx.fieldPath.push_back(type.name + "." + it.key());
            if (!f) ctx.fail("unknown field '" + it.key() + "' of " + type.name);
            f->read(c, it.value(), ctx);
            ctx.fieldPath.pop_back();
        }
    }

    void addComponents(GameObject& o, const json& list) {
        if (!list.is_array()) {
            ctx.fieldPath.push_back("components");
            detail::wrongType(ctx, "array of components", list);
        }
        for (const json& cj : list) {
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                ctx.fieldPath.push_back("components");
                ctx.fail("each component needs a \"type\" name");
            }
            std::string typeName = cj["type"].get<std::string>();
            const TypeInfo* type = ComponentRegistry::find(typeName);
            if (!type) {
                ctx.fieldPath.push_back("components");
                ctx.fail("unknown component '" + typeName + "'");
            }
            // Created before its fields are read, since the values are written straight into the
            // component. Fields the document leaves out keep what the constructor gave them.
            Component* c = o.addComponent(*type);
            if (!c) ctx.fail("component '" + typeName + "' cannot be created");
            readFields(*c, cj, true);
        }
    }

    // Each key is a path from the prefab's root, with "" or "." for the root itself. In the
    // changes, {"position": [0, 1, 0], "X": {"speed": 2}} moves the object and sets one field of
    // its component X. Object property names are matched first, so a component type with such a
    // name can't be reached here.
    void applyOverrides(GameObject& root, const json& overrides) {
        if (!overrides.is_object()) {
            ctx.fieldPath.push_back("overrides");
            detail::wrongType(ctx, "object of path -> changes", overrides);
        }
        for (auto it = overrides.begin(); it != overrides.end(); ++it) {
            const std::string& path = it.key();
            Transform* t = (path.empty() || path == ".") ? &root.transform() : root.transform().find(path);
            if (!t) {
                ctx.fieldPath.push_back("overrides");
                ctx.fail("override path '" + path + "' is not inside the prefab");
            }
            GameObject& target = t->gameObject();
            const json& changes = it.value();
            if (!changes.is_object()) {
                ctx.fieldPath.push_back("overrides." + path);
                detail::wrongType(ctx, "object", changes);
            }
            json props = json::object();
            for (auto ch = changes.begin(); ch != changes.end(); ++ch) {
                // Set aside and applied together after the loop, so that the structure check below
                // sees them before applyObjectProps does.
                if (isObjectKey(ch.key())) {
                    props[ch.key()] = ch.value();
                    continue;
                }
                const TypeInfo* type = ComponentRegistry::find(ch.key());
                Component* c = type ? target.getComponent(*type) : nullptr;
                if (!c) {
                    ctx.fieldPath.push_back("overrides." + path);
                    ctx.fail("'" + ch.key() + "' is neither an object property nor a component of '" + target.name() + "'");
                }
                if (!ch.value().is_object()) {
                    ctx.fieldPath.push_back("overrides." + path + "." + ch.key());
                    detail::wrongType(ctx, "object of fields", ch.value());
                }
                readFields(*c, ch.value(), false);
            }
            // isObjectKey lets these four through because they are legal in a node.
            // applyObjectProps would pass over them silently, so they are refused here.
            if (props.contains("components") || props.contains("children") || props.contains("prefab") || props.contains("overrides")) {
                ctx.fieldPath.push_back("overrides." + path);
                ctx.fail("overrides can change properties and fields, not structure");
            }
            applyObjectProps(target, props);
        }
    }

    // Returns the finished object with its whole subtree, but with references still unresolved:
    // the caller must run the fixups once everything they may point at exists. Unknown members are
    // refused up front, so a misspelt key fails instead of being ignored.
    GameObject* build(const json& node, GameObject* parent) {
        if (!node.is_object()) ctx.fail("an object must be a JSON object, got " + detail::jsonKindName(node));
        for (auto it = node.begin(); it != node.end(); ++it)
            if (!isObjectKey(it.key())) ctx.fail("unknown member '" + it.key() + "' of an object");
        // A name that isn't a string counts as empty for now; applyObjectProps then reports the
        // wrong type.
        std::string name = node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>() : std::string();
        GameObject* o = nullptr;
        if (node.contains("prefab")) {
            if (!node["prefab"].is_string()) {
                ctx.fieldPath.push_back("prefab");
                detail::wrongType(ctx, "prefab path", node["prefab"]);
            }
            // The outermost builder has depth 0 and each prefab adds 1. With a prefab that refers
            // to itself, builders 0 to 15 each open another copy and the one at depth 16 stops
            // here, before the recursion can exhaust the stack.
            if (prefabDepth >= kMaxPrefabDepth) ctx.fail("prefabs nest deeper than " + std::to_string(kMaxPrefabDepth) + " levels (a cycle?)");
            Prefab prefab(node["prefab"].get<std::string>());
            const json* doc = nullptr;
            try {
                doc = &prefab.document();
            } catch (const ContentError& e) {
                // Only a failure to load the document is restated with this node's path. An error
                // inside the prefab's content passes through unchanged and names the prefab's own
                // file.
                ctx.fieldPath.push_back("prefab");
                ctx.fail(e.what());
            }
            // The prefab's own content resolves its paths from its root and reports its file.
            LoadContext inner;
            inner.file = Document::prefabFile(prefab.path()).string();
            Builder sub{inner, scene, prefabDepth + 1};
            inner.objectPath = {};
            // buildRoot resolves the prefab's references before it returns, so the inner context
            // can go at the end of this block.
            o = sub.buildRoot((*doc)["root"], parent);
            if (name.empty()) name = o->name();
            ctx.objectPath.push_back(name);
            // The order decides who wins: the prefab's own values come first, then this node's
            // properties, then the overrides. Components and children listed in the node are added
            // after that, so the overrides see only what the prefab brought.
            applyObjectProps(*o, node);
            if (node.contains("overrides")) applyOverrides(*o, node["overrides"]);
        } else {
            // Only a root is given the scene; a child is placed by its parent.
            o = World::current().createObject(name.empty() ? "GameObject" : name, parent, parent ? nullptr : &scene);
            ctx.objectPath.push_back(o->name());
            applyObjectProps(*o, node);
        }
        if (node.contains("components")) addComponents(*o, node["components"]);
        if (node.contains("children")) {
            const json& children = node["children"];
            if (!children.is_array()) {
                ctx.fieldPath.push_back("children");
                detail::wrongType(ctx, "array of objects", children);
            }
            for (const json& c : children) build(c, o);
        }
        if (node.contains("dontDestroyOnLoad")) {
            if (!node["dontDestroyOnLoad"].is_boolean()) {
                ctx.fieldPath.push_back("dontDestroyOnLoad");
                detail::wrongType(ctx, "bool", node["dontDestroyOnLoad"]);
            }
            if (node["dontDestroyOnLoad"].get<bool>()) {
                if (parent) ctx.fail("only root objects can survive scene loads");
                // Only noted here; the code that owns the context acts on the list.
                ctx.survivors.push_back(o);
            }
        }
        ctx.objectPath.pop_back();
        return o;
    }

    // A prefab document's root: built, then its own references resolved with it as scope.
    GameObject* buildRoot(const json& node, GameObject* parent) {
        GameObject* root = nullptr;
        try {
            // If build itself throws, root is still null and the objects made so far stay in the
            // scene for discardStaged. Once root is set, a failing reference removes the whole
            // prefab tree here before the error travels on.
            root = build(node, parent);
            ctx.scope = root;
            ctx.runFixups();
        } catch (...) {
            if (root) World::current().destroyImmediate(root);
            throw;
        }
        return root;
    }
};

} // namespace

// Registering a name again replaces its earlier reader.
void registerSceneSection(const std::string& name, SceneSectionReader reader) { sectionReaders()[name] = std::move(reader); }

json Document::readFile(const std::filesystem::path& file) {
    std::string error;
    auto doc = readJsonFile(file, error);
    if (!doc) throw ContentError(error);
    return std::move(*doc);
}

void Document::forgetPrefabs() { prefabCache().clear(); }

std::filesystem::path Document::prefabFile(const std::string& prefabPath) {
    std::string p = prefabPath;
    // "prefabs/Bullet" becomes "prefabs/Bullet.json", and a path that already ends so is left
    // alone. The size test comes first because size() - 5 would wrap around for a shorter string
    // and make substr throw.
    if (p.size() < 5 || p.substr(p.size() - 5) != ".json") p += ".json";
    return Project::contentPath(p);
}

const json& Prefab::document() const {
    auto& cache = prefabCache();
    auto it = cache.find(path_);
    if (it != cache.end()) return it->second;
    // Prefab paths stay inside the content folder.
    if (path_.find("..") != std::string::npos || (!path_.empty() && path_.front() == '/'))
        throw ContentError("prefab path '" + path_ + "' must be relative to the content folder");
    auto file = Document::prefabFile(path_);
    json doc = Document::readFile(file);
    if (!doc.is_object() || !doc.contains("root") || !doc["root"].is_object())
        throw ContentError(file.string() + ": a prefab document is {\"root\": {object}}");
    // Reached only with a document of the right shape, so a failed read isn't remembered and the
    // next use tries the file again. Callers can take ["root"] without testing for it.
    return cache.emplace(path_, std::move(doc)).first->second;
}

// Null clears the reference. Otherwise the document is loaded at once, so a missing or malformed
// prefab fails while the field's path is known rather than at the first instantiate, which then
// finds it in the cache.
void FieldTraits<Prefab>::read(Prefab& v, const json& j, LoadContext& ctx) {
    if (j.is_null()) {
        v = Prefab();
        return;
    }
    if (!j.is_string()) detail::wrongType(ctx, "prefab path", j);
    v = Prefab(j.get<std::string>());
    try {
        v.document();
    } catch (const ContentError& e) {
        ctx.fail(e.what());
    }
}

// Neither resolves references nor cleans up. After the last root the caller runs finishScene, and
// after a failure discardStaged.
GameObject* Document::buildObject(const json& node, GameObject* parent, Scene& scene, LoadContext& ctx) {
    Builder b{ctx, scene};
    return b.build(node, parent);
}

// Runs before anything is built, so an unknown section fails without creating an object.
// finishScene relies on this check when it looks up readers.
void Document::checkScene(const json& doc, LoadContext& ctx) {
    if (!doc.is_object()) ctx.fail("a scene document must be a JSON object");
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() == "objects" || it.key() == "name") continue;
        if (!sectionReaders().count(it.key())) ctx.fail("unknown scene section '" + it.key() + "'");
    }
    if (!doc.contains("objects") || !doc["objects"].is_array()) ctx.fail("a scene document needs an \"objects\" array");
}

void Document::finishScene(const json& doc, LoadContext& ctx) {
    // The references left in this context belong to the scene, not to one prefab, so no object
    // limits them. They wait until now because a reference may point at a root built later.
    ctx.scope = nullptr;
    ctx.runFixups();
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() == "objects" || it.key() == "name") continue;
        ctx.fieldPath = {it.key()};
        // The index operator would insert an empty reader for an unknown name, and calling that
        // throws; checkScene has already ruled such names out. The section's name in fieldPath
        // leads the errors its reader reports.
        sectionReaders()[it.key()](it.value(), ctx);
        ctx.fieldPath.clear();
    }
}

void Document::buildScene(const json& doc, Scene& staging, LoadContext& ctx) {
    try {
        checkScene(doc, ctx);
        Builder b{ctx, staging};
        for (const json& node : doc["objects"]) ctx.roots.push_back(b.build(node, nullptr));
        finishScene(doc, ctx);
    } catch (...) {
        // Catches everything, including errors from fixups and section readers, so a failed load
        // leaves no staged roots behind.
        discardStaged(staging);
        throw;
    }
}

void Document::discardStaged(Scene& staging) {
    // Works on a copy, so the loop doesn't depend on the scene's own list staying unchanged while
    // its roots are destroyed.
    std::vector<GameObject*> roots = staging.roots;
    for (GameObject* r : roots) World::current().destroyImmediate(r);
}

json Document::serializeComponent(const Component& c, SaveContext& ctx) {
    json o = json::object();
    o["type"] = c.typeInfo().name;
    for (const FieldInfo& f : c.typeInfo().fields) o[f.name] = f.write(c, ctx);
    return o;
}

// Writes the form that build reads. The tag "Untagged" and layer 0 are left out, and rotation is
// turned into the Euler angles that applyObjectProps converts back. No "prefab" member is written,
// so a prefab instance comes out as a plain tree with its current values.
json Document::serialize(const GameObject& object, SaveContext& ctx) {
    json o = json::object();
    o["name"] = object.name();
    if (object.tag() != "Untagged") o["tag"] = object.tag();
    if (object.layer() != 0) o["layer"] = object.layer();
    o["active"] = object.activeSelf();
    const Transform& t = object.transform();
    o["position"] = VecTraits<3>::write(t.localPosition());
    o["rotation"] = VecTraits<3>::write(math::quatToEuler(t.localRotation()));
    o["scale"] = VecTraits<3>::write(t.localScale());
    json comps = json::array();
    for (const auto& c : object.components()) comps.push_back(serializeComponent(*c, ctx));
    if (!comps.empty()) o["components"] = std::move(comps);
    json children = json::array();
    for (const GameObject* child : t.children()) children.push_back(serialize(*child, ctx));
    if (!children.empty()) o["children"] = std::move(children);
    return o;
}

namespace {

// Common path of prefabs and clones. Bad content is logged and gives null, so callers must test
// the result. A null position or rotation means that this step is skipped.
GameObject* instantiateNode(const json& node, const std::string& file, GameObject* parent, const glm::vec3* position,
                            const glm::quat* rotation, bool isPrefabRoot) {
    World& w = World::current();
    auto staging = w.makeStagingScene("instantiate");
    LoadContext ctx;
    ctx.file = file;
    GameObject* built = nullptr;
    try {
        Builder b{ctx, *staging};
        if (isPrefabRoot) {
            built = b.buildRoot(node, nullptr);
        } else {
            built = b.build(node, nullptr);
            // The node is the whole document here, so references are resolved with the new object
            // as their scope, as buildRoot does for a prefab.
            ctx.scope = built;
            ctx.runFixups();
        }
    } catch (const ContentError& e) {
        Log::error(e.what());
        Document::discardStaged(*staging);
        return nullptr;
    }
    // Out of staging, into the parent (or the active scene), placed, then woken up.
    staging->roots.clear();
    w.adopt(built, parent);
    // Placed after adoption because the position and rotation are set through the non-local
    // setters, and before the wake-up so that hooks already find the object where it belongs.
    if (position) built->transform().setPosition(*position);
    if (rotation) built->transform().setRotation(*rotation);
    w.refreshActivation(built);
    return built;
}

GameObject* instantiatePrefab(const Prefab& prefab, GameObject* parent, const glm::vec3* position, const glm::quat* rotation) {
    try {
        return instantiateNode(prefab.document()["root"], Document::prefabFile(prefab.path()).string(), parent, position, rotation, true);
    } catch (const ContentError& e) { // the prefab document itself cannot be read
        Log::error(e.what());
        return nullptr;
    }
}

// A clone is the original written out in the document form and read back: references inside
// it point at the clone, references outside keep their targets.
GameObject* instantiateClone(const GameObject& original, GameObject* parent, const glm::vec3* position, const glm::quat* rotation) {
    SaveContext sc{const_cast<GameObject*>(&original), true};
    json node = Document::serialize(original, sc);
    // A clone of "Bullet" is named "Bullet(Clone)", and cloning that one appends the suffix again.
    node["name"] = original.name() + "(Clone)";
    return instantiateNode(node, "<clone of " + original.path() + ">", parent, position, rotation, false);
}

} // namespace

GameObject* instantiate(const Prefab& prefab, GameObject* parent) { return instantiatePrefab(prefab, parent, nullptr, nullptr); }

GameObject* instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation, GameObject* parent) {
    return instantiatePrefab(prefab, parent, &position, &rotation);
}

GameObject* instantiate(const GameObject& original, GameObject* parent) { return instantiateClone(original, parent, nullptr, nullptr); }

GameObject* instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation, GameObject* parent) {
    return instantiateClone(original, parent, &position, &rotation);
}

} // namespace eng
