/*
 * Finds the known names closest to a mistyped one and words them as a note to append to a message.
 * closestNamesNote() formats what closestNames() picks, and that ranks the candidates by the edit
 * distance from nameDistance().
 */
#include "engine/core/NameMatch.h"

#include <algorithm>
#include <cctype>

namespace eng {

int nameDistance(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    const size_t n = a.size(), m = b.size();
    // Optimal string alignment: a typed "Jmup" is one swap from "Jump", not two replacements.
    std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1, 0));
    // d[i][j] is the distance between the first i characters of a and the first j of b; against an
    // empty prefix that is one edit per character.
    for (size_t i = 0; i <= n; ++i) d[i][0] = static_cast<int>(i);
    for (size_t j = 0; j <= m; ++j) d[0][j] = static_cast<int>(j);
    for (size_t i = 1; i <= n; ++i)
        for (size_t j = 1; j <= m; ++j) {
            const int cost = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // For "Jmup" and "Jump" this applies at i = j = 3: d[1][1] is 0, so the swap makes 1,
            // and the matching "p" keeps it there.
            if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[n][m];
}

std::vector<std::string> closestNames(std::string_view name, const std::vector<std::string>& candidates, size_t count) {
    std::vector<std::pair<int, size_t>> scored;
    for (size_t i = 0; i < candidates.size(); ++i) {
        // Longer names may differ more: up to 8 characters allow 2 edits, 12 allow 4.
        const int limit = std::max<int>(2, static_cast<int>(std::max(name.size(), candidates[i].size()) / 3));
        const int dist = nameDistance(name, candidates[i]);
        if (dist <= limit) scored.emplace_back(dist, i);
    }
    // Stable, so candidates at equal distance keep the order they were given in.
    std::stable_sort(scored.begin(), scored.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<std::string> out;
    for (size_t k = 0; k < scored.size() && out.size() < count; ++k) out.push_back(candidates[scored[k].second]);
    return out;
}

std::string closestNamesNote(std::string_view name, const std::vector<std::string>& candidates) {
    const auto near = closestNames(name, candidates);
    if (near.empty()) return "";
    std::string note = "; closest: ";
    for (size_t i = 0; i < near.size(); ++i) note += (i ? ", '" : "'") + near[i] + "'";
    return note;
}

} // namespace eng
