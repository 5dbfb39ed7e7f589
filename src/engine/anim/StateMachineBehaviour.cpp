/*
 * Maps names to behaviour factories in one table for the whole program, filled by add and searched
 * by create and has.
 */
#include "engine/anim/StateMachineBehaviour.h"

#include <map>

namespace eng {
namespace {
// Built on first use, so registrations made during static initialisation find it ready.
std::map<std::string, StateBehaviourRegistry::Factory, std::less<>>& factories() {
    static std::map<std::string, StateBehaviourRegistry::Factory, std::less<>> f;
    return f;
}
} // namespace

// A repeated name replaces the earlier factory.
bool StateBehaviourRegistry::add(const std::string& name, Factory factory) {
    factories()[name] = std::move(factory);
    return true;
}

std::unique_ptr<StateMachineBehaviour> StateBehaviourRegistry::create(std::string_view name) {
    auto it = factories().find(name);
    return it == factories().end() ? nullptr : it->second();
}

bool StateBehaviourRegistry::has(std::string_view name) { return factories().count(name) > 0; }

} // namespace eng
