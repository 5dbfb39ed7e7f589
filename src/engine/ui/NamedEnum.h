#pragma once
// Enumerations that content writes by name ("Horizontal", "MiddleCenter", "Sphere") rather
// than by number: a document is read by people, and a number says nothing about the choice.
// Numbers are still accepted so that dumps of older content keep loading.
#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "engine/core/Reflect.h"

namespace eng::detail {

inline bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

template <class E, size_t N>
void readNamedEnum(E& v, const json& j, LoadContext& ctx, const std::array<const char*, N>& names) {
    if (j.is_number_integer()) {
        long long n = j.get<long long>();
        if (n < 0 || n >= static_cast<long long>(N)) ctx.fail("value " + std::to_string(n) + " is out of range");
        v = static_cast<E>(n);
        return;
    }
    if (!j.is_string()) wrongType(ctx, "name", j);
    const std::string s = j.get<std::string>();
    for (size_t i = 0; i < N; ++i) {
        if (equalsIgnoreCase(s, names[i])) {
            v = static_cast<E>(i);
            return;
        }
    }
    std::string known;
    for (const char* n : names) known += (known.empty() ? "" : ", ") + std::string(n);
    ctx.fail("unknown value '" + s + "' (one of " + known + ")");
}

template <class E, size_t N>
json writeNamedEnum(E v, const std::array<const char*, N>& names) {
    size_t i = static_cast<size_t>(v);
    return i < N ? json(names[i]) : json(static_cast<long long>(i));
}

} // namespace eng::detail

// Declares FieldTraits for an enumeration whose values are named, in order, by NAMES.
#define RS_NAMED_ENUM_TRAITS(Enum, Label, ...)                                                   \
    template <>                                                                                  \
    struct FieldTraits<Enum> {                                                                   \
        static constexpr std::array kNames{__VA_ARGS__};                                         \
        static const char* name() { return Label; }                                              \
        static void read(Enum& v, const json& j, LoadContext& ctx) { detail::readNamedEnum(v, j, ctx, kNames); } \
        static json write(const Enum& v, SaveContext&) { return detail::writeNamedEnum(v, kNames); } \
    };
