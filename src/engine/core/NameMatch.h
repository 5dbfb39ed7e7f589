#pragma once
// "Did you mean …": the names closest to a mistyped one, for messages that refuse a name
// (a script's button, a component, a method) so that the fix is one glance away.
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Edits (insert, delete, replace, swap of neighbours) between two names, ignoring letter case.
int nameDistance(std::string_view a, std::string_view b);

// Up to `count` candidates nearest to `name`, nearest first (ties in the given order); only
// names close enough to be a plausible typo (at most a third of the longer name, at least 2).
std::vector<std::string> closestNames(std::string_view name, const std::vector<std::string>& candidates, size_t count = 3);

// "; closest: 'Jump', 'Jumps'" or "" when nothing is close; for the end of a refusal.
std::string closestNamesNote(std::string_view name, const std::vector<std::string>& candidates);

} // namespace eng
