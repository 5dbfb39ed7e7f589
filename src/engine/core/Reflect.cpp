#include "engine/core/Reflect.h"

#include "engine/core/JsonReader.h"

#include <sstream>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"

namespace eng {

// --- LoadContext -------------------------------------------------------------------------

std::string LoadContext::where() const {
    std::string s = file.empty() ? std::string("<memory>") : file;
    std::string path;
    for (const auto& p : objectPath) path += (path.empty() ? "" : "/") + p;
    s += ": object '" + (path.empty() ? std::string("<document>") : path) + "'";
    if (!fieldPath.empty()) {
        std::string f;
        for (const auto& p : fieldPath) f += (f.empty() || p.front() == '[' ? "" : ".") + p;
        s += ", field '" + f + "'";
    }
    return s;
}

void LoadContext::fail(const std::string& message) const { throw ContentError(where() + ": " + message); }

std::string FieldLimits::describe() const {
    auto number = [](double v) {
        std::ostringstream o;
        o << v;
        return o.str();
    };
    const bool low = std::isfinite(min), high = std::isfinite(max);
    if (low && high) return "from " + number(min) + " to " + number(max);
    if (low) return (minExclusive ? "above " : "at least ") + number(min);
    if (high) return "at most " + number(max);
    return "any number";
}

namespace detail {
void outOfLimits(LoadContext& ctx, const FieldLimits& limits, double got) {
    std::ostringstream o;
    o << got;
    ctx.fail("must be " + limits.describe() + ", got " + o.str());
}
} // namespace detail

void LoadContext::defer(Fixup fixup) { fixups_.push_back(Pending{std::move(fixup), objectPath, fieldPath, scope}); }

void LoadContext::runFixups() {
    // Fixups may add more (a reference inside a nested record); run until none are left.
    for (size_t i = 0; i < fixups_.size(); ++i) {
        Pending p = fixups_[i];
        auto savedObject = objectPath;
        auto savedField = fieldPath;
        GameObject* savedScope = scope;
        objectPath = p.objectPath;
        fieldPath = p.fieldPath;
        // Most references are deferred while their object is still being built, before the
        // builder knows the scope (a prefab's or a clone's root); those take the scope the
        // caller set for resolving.
        scope = p.scope ? p.scope : savedScope;
        p.fixup(*this);
        objectPath = savedObject;
        fieldPath = savedField;
        scope = savedScope;
    }
    fixups_.clear();
}

GameObject* LoadContext::findPath(const std::string& path) const {
    if (path.empty()) return nullptr;
    if (path.front() == '/') return GameObject::findByPath(path, true);
    if (path == ".") return scope;
    if (scope) {
        Transform* t = scope->transform().find(path);
        if (t) return &t->gameObject();
    }
    // A scene document: paths start with one of its roots.
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    std::string rest = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    for (GameObject* r : roots) {
        if (r->name() != first) continue;
        Transform* t = rest.empty() ? &r->transform() : r->transform().find(rest);
        if (t) return &t->gameObject();
    }
    return nullptr;
}

// --- TypeInfo and registry ----------------------------------------------------------------

const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::method(std::string_view n) const {
    for (const auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

bool TypeInfo::isA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

int messageId(std::string_view name) {
    static std::unordered_map<std::string, int> ids;
    auto it = ids.find(std::string(name));
    if (it != ids.end()) return it->second;
    int id = static_cast<int>(ids.size());
    ids.emplace(std::string(name), id);
    return id;
}

namespace {
std::map<std::string, const TypeInfo*, std::less<>>& registryMap() {
    static std::map<std::string, const TypeInfo*, std::less<>> m;
    return m;
}
} // namespace

bool ComponentRegistry::add(const TypeInfo* info) {
    registryMap()[info->name] = info;
    return true;
}

const TypeInfo* ComponentRegistry::find(std::string_view name) {
    auto& m = registryMap();
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}

const std::map<std::string, const TypeInfo*, std::less<>>& ComponentRegistry::all() { return registryMap(); }

bool argsMatch(const MethodInfo& method, const json& args) {
    if (!args.is_array() || args.size() != method.argTypes.size()) return false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& t = method.argTypes[i];
        const json& a = args[i];
        bool ok = (t == "int" && ArgTraits<int>::accepts(a)) || (t == "float" && ArgTraits<float>::accepts(a)) ||
                  (t == "bool" && ArgTraits<bool>::accepts(a)) || (t == "string" && ArgTraits<std::string>::accepts(a));
        if (!ok) return false;
    }
    return true;
}

// --- value conversions ----------------------------------------------------------------------

namespace detail {

std::string jsonKindName(const json& j) {
    switch (j.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "an integer";
    case json::value_t::number_float: return "a number";
    case json::value_t::string: return "a string";
    case json::value_t::array: return "an array";
    case json::value_t::object: return "an object";
    default: return "an unsupported value";
    }
}

void wrongType(LoadContext& ctx, const char* expected, const json& got) {
    if (got.is_object() || got.is_array()) {
        ctx.fail(std::string("expected ") + expected + ", got " + jsonExcerpt(got));
    }
    ctx.fail(std::string("expected ") + expected + ", got " + jsonKindName(got) + " " + jsonExcerpt(got));
}

GameObject* resolveObjectRef(LoadContext& ctx, const std::string& path) {
    GameObject* o = ctx.findPath(path);
    if (!o) ctx.fail("reference '" + path + "' does not resolve");
    return o;
}

Component* findComponentOfType(GameObject& object, const TypeInfo& type) { return object.getComponent(type); }

const GameObject* ownerOf(const Component& c) { return &c.gameObject(); }

json writeObjectRef(const GameObject* target, SaveContext& ctx) {
    if (!target) return nullptr;
    if (ctx.root && target->transform().isChildOf(ctx.root->transform())) {
        if (target == ctx.root) return ".";
        std::string p = target->name();
        for (const GameObject* o = &target->transform().parent()->gameObject(); o != ctx.root; o = &o->transform().parent()->gameObject())
            p = o->name() + "/" + p;
        return p;
    }
    if (ctx.forClone) return json{{"id", target->id().index}, {"generation", target->id().generation}};
    return '/' + target->path();
}

GameObject* readObjectRefId(LoadContext& ctx, const json& j) {
    // Ids are written only by clones of this run; anything else shaped like one is refused.
    auto isId = [&](const char* key) {
        if (!j.contains(key) || !j[key].is_number_integer()) return false;
        if (j[key].is_number_unsigned()) return j[key].get<unsigned long long>() <= UINT32_MAX;
        return j[key].get<long long>() >= 0 && j[key].get<long long>() <= UINT32_MAX;
    };
    if (!isId("id") || !isId("generation")) detail::wrongType(ctx, "reference path", j);
    ObjectId id{j["id"].get<uint32_t>(), j["generation"].get<uint32_t>()};
    auto* o = dynamic_cast<GameObject*>(Object::resolve(id));
    if (!o) ctx.fail("referenced object no longer exists");
    return o;
}

} // namespace detail

void FieldTraits<glm::vec4>::read(glm::vec4& v, const json& j, LoadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        auto hex = [&](size_t at) -> float {
            auto digit = [&](char ch) -> int {
                if (ch >= '0' && ch <= '9') return ch - '0';
                if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
                if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
                ctx.fail("colour '" + s + "' is not #rrggbb or #rrggbbaa");
            };
            return static_cast<float>(digit(s[at]) * 16 + digit(s[at + 1])) / 255.0f;
        };
        if (s.size() != 7 && s.size() != 9) ctx.fail("colour '" + s + "' is not #rrggbb or #rrggbbaa");
        if (s[0] != '#') ctx.fail("colour '" + s + "' is not #rrggbb or #rrggbbaa");
        v = glm::vec4(hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f);
        return;
    }
    if (j.is_array() && j.size() == 3) {
        glm::vec3 rgb;
        VecTraits<3>::read(rgb, j, ctx);
        v = glm::vec4(rgb, 1.0f);
        return;
    }
    VecTraits<4>::read(v, j, ctx);
}

void FieldTraits<glm::quat>::read(glm::quat& v, const json& j, LoadContext& ctx) {
    glm::vec3 e;
    VecTraits<3>::read(e, j, ctx);
    v = math::eulerToQuat(e);
}

json FieldTraits<glm::quat>::write(const glm::quat& v, SaveContext&) { return VecTraits<3>::write(math::quatToEuler(v)); }

} // namespace eng
