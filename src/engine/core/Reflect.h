#pragma once
// Reflection: every component declares once, in `static void reflect(Reflector<T>&)`, its
// fields, the methods content may call by name (button clicks, animation events, delayed
// calls) and its message handlers. The document loader, event lists, delayed calls by name,
// the content validator, the inspector and the runner's dump all read this one declaration.
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Object.h"
#include "engine/core/Payload.h"

namespace eng {

using json = nlohmann::ordered_json;

class Component;
class Collider;
struct Collision;
class GameObject;
struct TypeInfo;

// A problem in a content document; the loader turns it into one log error naming the file,
// the object path and the field.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// State shared while one document (or one clone) is read.
class LoadContext {
public:
    std::string file;                   // content file being read, for messages
    std::vector<std::string> objectPath; // path of the object being read
    std::vector<std::string> fieldPath;  // field (and nested member) being read
    GameObject* scope = nullptr;         // relative reference paths start here

    [[noreturn]] void fail(const std::string& message) const;
    std::string where() const;

    // A reference is resolved once the whole tree exists.
    using Fixup = std::function<void(LoadContext&)>;
    void defer(Fixup fixup);
    void runFixups();

    // Finds the object a reference path names: "A/B" from the scope (a document's roots for
    // scenes, the root itself for prefabs and clones; "." is the scope itself), "/A/B" from
    // the active scene's roots.
    GameObject* findPath(const std::string& path) const;
    std::vector<GameObject*> roots; // a scene document's own roots (path lookups start here)
    std::vector<GameObject*> survivors; // roots marked to survive scene loads

private:
    struct Pending {
        Fixup fixup;
        std::vector<std::string> objectPath;
        std::vector<std::string> fieldPath;
        GameObject* scope;
    };
    std::vector<Pending> fixups_;
};

// State shared while fields are written out (dumps, clones, the inspector).
struct SaveContext {
    GameObject* root = nullptr; // references inside this subtree are written as relative paths
    bool forClone = false;      // references outside it are written as ids that only this run understands
};

struct FieldInfo {
    std::string name;
    std::string typeName;
    std::function<void(Component&, const json&, LoadContext&)> read;
    std::function<json(const Component&, SaveContext&)> write;
};

struct MethodInfo {
    std::string name;
    std::vector<std::string> argTypes; // "int", "float", "bool", "string"
    std::function<void(Component&, const json& args)> call;
};

struct HandlerInfo {
    int messageId = -1;
    std::string name;
    PayloadKind kind = PayloadKind::None;
    std::type_index customType{typeid(void)};
    std::function<void(Component&, const Payload&)> call;
    // For custom handlers: turns an int amount into the record (empty when the type cannot).
    std::function<Payload(int)> fromInt;
};

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    std::function<Component*()> create; // empty for abstract types
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<HandlerInfo> handlers;
    // The contact hooks of Component (onTrigger*, onCollision*) that the class overrides, worked
    // out when the type is built: the physics layer builds and delivers contact events only for
    // objects where some component listens, without asking every component every step.
    static constexpr uint8_t kTriggerHooks = 1, kCollisionHooks = 2, kAllContactHooks = 3;
    uint8_t contactHooks = 0;
    // The frame hooks of Component (update, lateUpdate, fixedUpdate, start) that the class
    // overrides: the world calls each hook only on the components that have it, so a frame costs
    // what the scene's scripts do, not what its renderers and colliders number.
    static constexpr uint8_t kUpdateHook = 1, kLateUpdateHook = 2, kFixedUpdateHook = 4, kStartHook = 8, kAllFrameHooks = 15;
    uint8_t frameHooks = kAllFrameHooks;
    const std::type_info* cppType = nullptr; // the class this was built for

    const FieldInfo* field(std::string_view n) const;
    const MethodInfo* method(std::string_view n) const;
    bool isA(const TypeInfo& other) const;
};

// Names of messages are interned once so dispatch compares integers.
int messageId(std::string_view name);

class ComponentRegistry {
public:
    static bool add(const TypeInfo* info);
    static const TypeInfo* find(std::string_view name);
    static const std::map<std::string, const TypeInfo*, std::less<>>& all();
};

// ---------------------------------------------------------------------------------------
// Field value conversion. Specialise FieldTraits<T> for new value types; plain records
// declare `static void reflect(RecordReflector<R>&)`.

template <class T, class Enable = void>
struct FieldTraits;

template <class R>
class RecordReflector;

namespace detail {
std::string jsonKindName(const json& j);
[[noreturn]] void wrongType(LoadContext& ctx, const char* expected, const json& got);
GameObject* resolveObjectRef(LoadContext& ctx, const std::string& path);
Component* findComponentOfType(GameObject& object, const TypeInfo& type);
json writeObjectRef(const GameObject* target, SaveContext& ctx);
GameObject* readObjectRefId(LoadContext& ctx, const json& j);
const GameObject* ownerOf(const Component& c);
} // namespace detail

template <>
struct FieldTraits<bool> {
    static const char* name() { return "bool"; }
    static void read(bool& v, const json& j, LoadContext& ctx) {
        if (!j.is_boolean()) detail::wrongType(ctx, "bool", j);
        v = j.get<bool>();
    }
    static json write(const bool& v, SaveContext&) { return v; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static const char* name() { return "int"; }
    static void read(T& v, const json& j, LoadContext& ctx) {
        // A value outside the field's type would wrap (2^64 - 1 reads as -1), so it is refused.
        constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
        constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
        if (j.is_number_unsigned()) {
            if (j.get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<T>::max()))
                detail::wrongType(ctx, "integer in range", j);
            v = static_cast<T>(j.get<unsigned long long>());
        } else if (j.is_number_integer()) {
            const long long n = j.get<long long>();
            if (static_cast<double>(n) < lo || static_cast<double>(n) > hi) detail::wrongType(ctx, "integer in range", j);
            v = static_cast<T>(n);
        } else if (j.is_number_float() && std::isfinite(j.get<double>()) && j.get<double>() == std::trunc(j.get<double>())) {
            if (j.get<double>() < lo || j.get<double>() > hi) detail::wrongType(ctx, "integer in range", j);
            v = static_cast<T>(j.get<double>());
        } else {
            detail::wrongType(ctx, "integer", j);
        }
    }
    static json write(const T& v, SaveContext&) { return v; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static const char* name() { return "float"; }
    static void read(T& v, const json& j, LoadContext& ctx) {
        if (!j.is_number()) detail::wrongType(ctx, "number", j);
        double d = j.get<double>();
        // Finite as the field's own type: 1e39 is a finite double but an infinite float.
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
            detail::wrongType(ctx, "finite number", j);
        v = static_cast<T>(d);
    }
    static json write(const T& v, SaveContext&) { return v; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static const char* name() { return "enum"; }
    static void read(T& v, const json& j, LoadContext& ctx) {
        if (!j.is_number_integer() || (j.is_number_unsigned() && j.get<unsigned long long>() > INT_MAX) ||
            j.get<long long>() < INT_MIN || j.get<long long>() > INT_MAX)
            detail::wrongType(ctx, "enumeration number", j);
        v = static_cast<T>(j.get<long long>());
    }
    static json write(const T& v, SaveContext&) { return static_cast<long long>(v); }
};

template <>
struct FieldTraits<std::string> {
    static const char* name() { return "string"; }
    static void read(std::string& v, const json& j, LoadContext& ctx) {
        if (j.is_null()) {
            v.clear();
            return;
        }
        if (!j.is_string()) detail::wrongType(ctx, "string", j);
        v = j.get<std::string>();
    }
    static json write(const std::string& v, SaveContext&) { return v; }
};

template <int N>
struct VecTraits {
    template <class V>
    static void read(V& v, const json& j, LoadContext& ctx) {
        if (!j.is_array() || j.size() != N) detail::wrongType(ctx, N == 2 ? "[x, y]" : N == 3 ? "[x, y, z]" : "[x, y, z, w]", j);
        for (int i = 0; i < N; ++i) {
            if (!j[i].is_number() || !(std::fabs(j[i].get<double>()) <= static_cast<double>(std::numeric_limits<float>::max())))
                detail::wrongType(ctx, "finite number", j[i]);
            v[i] = j[i].get<float>();
        }
    }
    template <class V>
    static json write(const V& v) {
        json a = json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
};

template <>
struct FieldTraits<glm::vec2> {
    static const char* name() { return "vec2"; }
    static void read(glm::vec2& v, const json& j, LoadContext& ctx) { VecTraits<2>::read(v, j, ctx); }
    static json write(const glm::vec2& v, SaveContext&) { return VecTraits<2>::write(v); }
};
template <>
struct FieldTraits<glm::vec3> {
    static const char* name() { return "vec3"; }
    static void read(glm::vec3& v, const json& j, LoadContext& ctx) { VecTraits<3>::read(v, j, ctx); }
    static json write(const glm::vec3& v, SaveContext&) { return VecTraits<3>::write(v); }
};
// Colours are [r, g, b, a] from 0 to 1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldTraits<glm::vec4> {
    static const char* name() { return "color"; }
    static void read(glm::vec4& v, const json& j, LoadContext& ctx);
    static json write(const glm::vec4& v, SaveContext&) { return VecTraits<4>::write(v); }
};
// Rotations are written as Euler angles in degrees.
template <>
struct FieldTraits<glm::quat> {
    static const char* name() { return "rotation"; }
    static void read(glm::quat& v, const json& j, LoadContext& ctx);
    static json write(const glm::quat& v, SaveContext&);
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static std::string typeName() { return std::string("list of ") + FieldTraits<T>::name(); }
    static const char* name() { return "list"; }
    static void read(std::vector<T>& v, const json& j, LoadContext& ctx) {
        if (!j.is_array()) detail::wrongType(ctx, "array", j);
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            // A char, not a one-letter string, before a temporary string, here and elsewhere:
            // GCC 12 at -O3 reports a false overlap (-Wrestrict) inside the one-letter form's
            // insert (a known GCC 12 false positive), which fails a Release build with -Werror.
            ctx.fieldPath.push_back('[' + std::to_string(i) + "]");
            FieldTraits<T>::read(v[i], j[i], ctx);
            ctx.fieldPath.pop_back();
        }
    }
    static json write(const std::vector<T>& v, SaveContext& ctx) {
        json a = json::array();
        for (const auto& e : v) a.push_back(FieldTraits<T>::write(e, ctx));
        return a;
    }
};

template <class T>
struct FieldTraits<std::optional<T>> {
    static const char* name() { return FieldTraits<T>::name(); }
    static void read(std::optional<T>& v, const json& j, LoadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        T value{};
        FieldTraits<T>::read(value, j, ctx);
        v = std::move(value);
    }
    static json write(const std::optional<T>& v, SaveContext& ctx) {
        return v ? FieldTraits<T>::write(*v, ctx) : json(nullptr);
    }
};

// References to objects and components: a path string, null for none.
template <class T>
struct FieldTraits<Ref<T>> {
    static const char* name() { return "reference"; }
    static void read(Ref<T>& ref, const json& j, LoadContext& ctx) {
        ref.reset();
        if (j.is_null()) return;
        if (j.is_object()) { // an id written by a clone of this run
            GameObject* target = detail::readObjectRefId(ctx, j);
            assign(ref, target, ctx);
            return;
        }
        if (!j.is_string()) detail::wrongType(ctx, "reference path", j);
        std::string path = j.get<std::string>();
        Ref<T>* slot = &ref;
        ctx.defer([slot, path](LoadContext& c) {
            GameObject* target = detail::resolveObjectRef(c, path);
            assign(*slot, target, c);
        });
    }
    static void assign(Ref<T>& ref, GameObject* target, LoadContext& ctx) {
        if constexpr (std::is_same_v<T, GameObject>) {
            ref = Ref<T>(target);
        } else {
            Component* c = detail::findComponentOfType(*target, T::staticType());
            if (!c) ctx.fail("the referenced object has no " + T::staticType().name + " component");
            ref = Ref<T>(static_cast<T*>(c));
        }
    }
    static json write(const Ref<T>& ref, SaveContext& ctx) {
        T* t = ref.get();
        if (!t) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            return detail::writeObjectRef(t, ctx);
        } else {
            return detail::writeObjectRef(detail::ownerOf(*t), ctx);
        }
    }
};

template <class R>
concept ReflectedRecord = requires(RecordReflector<R>& r) { R::reflect(r); };

template <class R>
struct FieldTraits<R, std::enable_if_t<ReflectedRecord<R>>> {
    static const char* name() { return "record"; }
    static void read(R& v, const json& j, LoadContext& ctx);
    static json write(const R& v, SaveContext& ctx);
};

// Fields of a plain record (level tables and the like).
template <class R>
class RecordReflector {
public:
    struct Field {
        std::string name;
        std::function<void(R&, const json&, LoadContext&)> read;
        std::function<json(const R&, SaveContext&)> write;
    };
    template <class M>
    RecordReflector& field(std::string name, M R::*member) {
        fields.push_back(Field{std::move(name),
                               [member](R& r, const json& j, LoadContext& ctx) { FieldTraits<M>::read(r.*member, j, ctx); },
                               [member](const R& r, SaveContext& ctx) { return FieldTraits<M>::write(r.*member, ctx); }});
        return *this;
    }
    std::vector<Field> fields;

    static const RecordReflector& instance() {
        static const RecordReflector r = [] {
            RecordReflector rr;
            R::reflect(rr);
            return rr;
        }();
        return r;
    }
};

template <class R>
void FieldTraits<R, std::enable_if_t<ReflectedRecord<R>>>::read(R& v, const json& j, LoadContext& ctx) {
    if (!j.is_object()) detail::wrongType(ctx, "object", j);
    const auto& refl = RecordReflector<R>::instance();
    for (auto it = j.begin(); it != j.end(); ++it) {
        const typename RecordReflector<R>::Field* f = nullptr;
        for (const auto& candidate : refl.fields)
            if (candidate.name == it.key()) f = &candidate;
        ctx.fieldPath.push_back(it.key());
        if (!f) ctx.fail("unknown member '" + it.key() + "'");
        f->read(v, it.value(), ctx);
        ctx.fieldPath.pop_back();
    }
}

template <class R>
json FieldTraits<R, std::enable_if_t<ReflectedRecord<R>>>::write(const R& v, SaveContext& ctx) {
    json o = json::object();
    for (const auto& f : RecordReflector<R>::instance().fields) o[f.name] = f.write(v, ctx);
    return o;
}

// Arguments of methods called by name from content.
template <class A>
struct ArgTraits;
template <>
struct ArgTraits<int> {
    static constexpr const char* name = "int";
    static int get(const json& j) { return j.is_number() ? static_cast<int>(j.get<double>()) : 0; }
    static bool accepts(const json& j) { return j.is_number_integer(); }
};
template <>
struct ArgTraits<float> {
    static constexpr const char* name = "float";
    static float get(const json& j) { return j.is_number() ? j.get<float>() : 0.0f; }
    static bool accepts(const json& j) { return j.is_number(); }
};
template <>
struct ArgTraits<bool> {
    static constexpr const char* name = "bool";
    static bool get(const json& j) { return j.is_boolean() && j.get<bool>(); }
    static bool accepts(const json& j) { return j.is_boolean(); }
};
template <>
struct ArgTraits<std::string> {
    static constexpr const char* name = "string";
    static std::string get(const json& j) { return j.is_string() ? j.get<std::string>() : std::string(); }
    static bool accepts(const json& j) { return j.is_string(); }
};

bool argsMatch(const MethodInfo& method, const json& args);

// ---------------------------------------------------------------------------------------
// Limits of a tuning value (a speed, a mass, a rate): a document that sets it outside them is
// refused when it loads, naming the object and the field, so a bad number never reaches the
// physics or the controllers. Non-finite numbers are refused for every float already.
struct FieldLimits {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool minExclusive = false; // "above min" rather than "at least min"

    bool admits(double v) const { return (minExclusive ? v > min : v >= min) && v <= max; }
    std::string describe() const;
};
inline FieldLimits atLeast(double min) { return FieldLimits{min}; }
inline FieldLimits above(double min) { return FieldLimits{min, std::numeric_limits<double>::infinity(), true}; }
inline FieldLimits within(double min, double max) { return FieldLimits{min, max}; }

namespace detail {
[[noreturn]] void outOfLimits(LoadContext& ctx, const FieldLimits& limits, double got);
}

template <class T>
class Reflector {
public:
    explicit Reflector(TypeInfo& info) : info_(info) {}

    template <class M, class C>
    Reflector& field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        replaceOrAdd(info_.fields,
                     FieldInfo{name, fieldTypeName<M>(),
                               [member](Component& c, const json& j, LoadContext& ctx) {
                                   FieldTraits<M>::read(static_cast<C&>(c).*member, j, ctx);
                               },
                               [member](const Component& c, SaveContext& ctx) {
                                   return FieldTraits<M>::write(static_cast<const C&>(c).*member, ctx);
                               }});
        return *this;
    }

    // A number that must stay within limits (see FieldLimits); vectors are checked per part.
    template <class M, class C>
    Reflector& field(std::string name, M C::*member, FieldLimits limits) {
        static_assert(std::is_base_of_v<C, T>);
        replaceOrAdd(info_.fields,
                     FieldInfo{name, fieldTypeName<M>(),
                               [member, limits](Component& c, const json& j, LoadContext& ctx) {
                                   M value{};
                                   FieldTraits<M>::read(value, j, ctx);
                                   checkLimits(value, limits, ctx);
                                   static_cast<C&>(c).*member = value;
                               },
                               [member](const Component& c, SaveContext& ctx) {
                                   return FieldTraits<M>::write(static_cast<const C&>(c).*member, ctx);
                               }});
        return *this;
    }

    // A field with custom accessors (for values that need a setter to take effect), optionally
    // with limits a document may not break.
    template <class M>
    Reflector& property(std::string name, std::function<M(const T&)> get, std::function<void(T&, const M&)> set,
                        std::optional<FieldLimits> limits = std::nullopt) {
        replaceOrAdd(info_.fields,
                     FieldInfo{name, fieldTypeName<M>(),
                               [get, set, limits](Component& c, const json& j, LoadContext& ctx) {
                                   M value = get(static_cast<const T&>(c));
                                   FieldTraits<M>::read(value, j, ctx);
                                   if (limits) checkLimits(value, *limits, ctx);
                                   set(static_cast<T&>(c), value);
                               },
                               [get](const Component& c, SaveContext& ctx) {
                                   return FieldTraits<M>::write(get(static_cast<const T&>(c)), ctx);
                               }});
        return *this;
    }

    template <class C, class... Args>
    Reflector& method(std::string name, void (C::*fn)(Args...)) {
        static_assert(std::is_base_of_v<C, T>);
        MethodInfo m;
        m.name = name;
        (m.argTypes.push_back(ArgTraits<std::decay_t<Args>>::name), ...);
        m.call = [fn](Component& c, const json& args) {
            callWith<C, Args...>(static_cast<C&>(c), fn, args, std::index_sequence_for<Args...>{});
        };
        replaceOrAdd(info_.methods, std::move(m));
        return *this;
    }

    // Message handlers: the parameter type picks the payload kind.
    template <class C>
    Reflector& handler(std::string name, void (C::*fn)()) {
        return addHandler(name, PayloadKind::None, typeid(void),
                          [fn](Component& c, const Payload&) { (static_cast<C&>(c).*fn)(); }, {});
    }
    template <class C>
    Reflector& handler(std::string name, void (C::*fn)(float)) {
        return addHandler(name, PayloadKind::Float, typeid(void),
                          [fn](Component& c, const Payload& p) { (static_cast<C&>(c).*fn)(p.asFloat()); }, {});
    }
    template <class C>
    Reflector& handler(std::string name, void (C::*fn)(int)) {
        return addHandler(name, PayloadKind::Int, typeid(void),
                          [fn](Component& c, const Payload& p) { (static_cast<C&>(c).*fn)(p.asInt()); }, {});
    }
    template <class C, class R>
        requires(!std::is_arithmetic_v<std::decay_t<R>>)
    Reflector& handler(std::string name, void (C::*fn)(R)) {
        using Rec = std::decay_t<R>;
        std::function<Payload(int)> fromInt;
        if constexpr (requires { PayloadFromInt<Rec>::make(0); }) fromInt = [](int amount) { return Payload(PayloadFromInt<Rec>::make(amount)); };
        return addHandler(name, PayloadKind::Custom, typeid(Rec),
                          [fn](Component& c, const Payload& p) {
                              if (const Rec* rec = p.custom<Rec>()) (static_cast<C&>(c).*fn)(*rec);
                          },
                          std::move(fromInt));
    }

private:
    template <class M>
    static void checkLimits(const M& value, const FieldLimits& limits, LoadContext& ctx) {
        if constexpr (std::is_arithmetic_v<M>) {
            if (!limits.admits(static_cast<double>(value))) detail::outOfLimits(ctx, limits, static_cast<double>(value));
        } else {
            for (int i = 0; i < M::length(); ++i)
                if (!limits.admits(static_cast<double>(value[i]))) detail::outOfLimits(ctx, limits, static_cast<double>(value[i]));
        }
    }
    template <class M>
    static std::string fieldTypeName() {
        if constexpr (requires { FieldTraits<M>::typeName(); }) return FieldTraits<M>::typeName();
        else return FieldTraits<M>::name();
    }
    template <class C, class... Args, size_t... I>
    static void callWith(C& c, void (C::*fn)(Args...), const json& args, std::index_sequence<I...>) {
        static const json none;
        (c.*fn)(ArgTraits<std::decay_t<Args>>::get(I < args.size() ? args[I] : none)...);
    }

    Reflector& addHandler(const std::string& name, PayloadKind kind, std::type_index type,
                          std::function<void(Component&, const Payload&)> fn, std::function<Payload(int)> fromInt) {
        int id = messageId(name);
        for (auto& h : info_.handlers) {
            if (h.messageId == id && h.kind == kind && h.customType == type) {
                h.call = std::move(fn);
                h.fromInt = std::move(fromInt);
                return *this;
            }
        }
        info_.handlers.push_back(HandlerInfo{id, name, kind, type, std::move(fn), std::move(fromInt)});
        return *this;
    }

    template <class E>
    static void replaceOrAdd(std::vector<E>& list, E entry) {
        for (auto& e : list) {
            if (e.name == entry.name) {
                e = std::move(entry);
                return;
            }
        }
        list.push_back(std::move(entry));
    }

    TypeInfo& info_;
};

namespace detail {
// True unless T (or a base between it and Component) overrides the hook: naming the member
// through T then gives a pointer to a member of that class instead of Component. A hook that
// cannot be named from here (declared private) counts as overridden.
#define RS_HOOK_INHERITED(hook, Arg) \
    requires { requires std::is_same_v<decltype(&T::hook), void (Component::*)(Arg)>; }
template <class T>
constexpr uint8_t contactHooksOf() {
    uint8_t hooks = 0;
    if (!(RS_HOOK_INHERITED(onTriggerEnter, Collider&) && RS_HOOK_INHERITED(onTriggerStay, Collider&) &&
          RS_HOOK_INHERITED(onTriggerExit, Collider&)))
        hooks |= TypeInfo::kTriggerHooks;
    if (!(RS_HOOK_INHERITED(onCollisionEnter, const Collision&) && RS_HOOK_INHERITED(onCollisionStay, const Collision&) &&
          RS_HOOK_INHERITED(onCollisionExit, const Collision&)))
        hooks |= TypeInfo::kCollisionHooks;
    return hooks;
}
template <class T>
constexpr uint8_t frameHooksOf() {
    uint8_t hooks = 0;
    if (!RS_HOOK_INHERITED(update, )) hooks |= TypeInfo::kUpdateHook;
    if (!RS_HOOK_INHERITED(lateUpdate, )) hooks |= TypeInfo::kLateUpdateHook;
    if (!RS_HOOK_INHERITED(fixedUpdate, )) hooks |= TypeInfo::kFixedUpdateHook;
    if (!RS_HOOK_INHERITED(start, )) hooks |= TypeInfo::kStartHook;
    return hooks;
}
#undef RS_HOOK_INHERITED
} // namespace detail

template <class T>
TypeInfo buildTypeInfo(const char* name) {
    TypeInfo info;
    if constexpr (!std::is_same_v<typename T::Super, void>) {
        const TypeInfo& base = T::Super::staticType();
        info = base;
        info.base = &base;
    }
    info.name = name;
    info.contactHooks = detail::contactHooksOf<T>();
    info.frameHooks = detail::frameHooksOf<T>();
    info.cppType = &typeid(T);
    info.create = nullptr;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) info.create = [] { return static_cast<Component*>(new T()); };
    Reflector<T> r(info);
    if constexpr (requires { T::reflect(r); }) T::reflect(r);
    return info;
}

} // namespace eng

// Declares the reflection hooks of a component class. Use inside the class body.
#define RS_COMPONENT(Type, Base)                                                   \
public:                                                                            \
    using Super = Base;                                                            \
    static const ::eng::TypeInfo& staticType();                                    \
    const ::eng::TypeInfo& typeInfo() const override { return staticType(); }      \
                                                                                   \
private:

// Defines them and registers the type by name. Use once, in the component's source file,
// inside its namespace.
#define RS_REGISTER_COMPONENT(Type)                                                 \
    const ::eng::TypeInfo& Type::staticType() {                                     \
        static const ::eng::TypeInfo info = ::eng::buildTypeInfo<Type>(#Type);      \
        return info;                                                                \
    }                                                                               \
    [[maybe_unused]] static const bool rs_registered_##Type = ::eng::ComponentRegistry::add(&Type::staticType());
