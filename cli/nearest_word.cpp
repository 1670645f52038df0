/*
 * Picks a correction by measuring the edit distance from the word to each candidate and keeping
 * the smallest within the limits. The distance table is filled row by row, with only the rows
 * still needed kept.
 */
#include "cli/nearest_word.h"

#include <algorithm>
#include <vector>

namespace relief::cli {

std::size_t edit_distance(std::string_view a, std::string_view b) {
    // Three rows of the table: two back for a swap, one back, and the one being filled.
    std::vector<std::size_t> before(b.size() + 1);
    std::vector<std::size_t> previous(b.size() + 1);
    std::vector<std::size_t> current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t substitution = a[i - 1] == b[j - 1] ? 0 : 1;
            current[j] =
                std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + substitution});
            // For "rnu" against "run", at i = 3 and j = 3 the last two letters are crossed, so
            // before[1] + 1 = 1 replaces the 2 found without a swap.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                current[j] = std::min(current[j], before[j - 2] + 1);
        }
        // Afterwards before holds row i - 1, previous holds row i and current a stale row to
        // overwrite, so the result is read from previous.
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return previous[b.size()];
}

std::optional<std::string> nearest_word(std::string_view word,
                                        std::span<const std::string> candidates) {
    // Option names are compared without their dashes: "-V" is not a slip for "-h".
    const auto name = [](std::string_view w) {
        // A word of dashes alone gives npos, which min turns into the size, leaving an empty name
        // that matches nothing.
        return w.substr(std::min(w.find_first_not_of('-'), w.size()));
    };
    std::optional<std::string> nearest;
    std::size_t nearest_distance = 0;
    for (const std::string& candidate : candidates) {
        const std::size_t distance = edit_distance(name(word), name(candidate));
        if (distance <= 2 && distance < name(word).size() &&
            (!nearest || distance < nearest_distance)) {
            nearest = candidate;
            nearest_distance = distance;
        }
    }
    return nearest;
}

}  // namespace relief::cli
