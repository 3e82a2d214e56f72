#pragma once

// The fixed orders of the engine's ranked and sorted lists.
//
// Many of these lists are gathered from hash maps and hash sets, whose iteration order
// changes from run to run; sorting them here, stably and on fully specified keys, is what
// makes answers, messages and figures the same on every run. Every ordering is a stable
// sort: when all keys of two elements are equal they keep the order the caller gave, and
// the result depends only on the keys and that order, whatever the length of the list.
//
// Texts compare on their UTF-8 bytes taken as unsigned values, a proper prefix first, with
// no case folding or locale: "Zeta" comes before "alpha", and a text that starts with "é"
// after every text that starts with an ASCII character. Floats compare with the IEEE
// comparisons, so -0.0 equals 0.0. A NaN is neither above nor below anything under those
// comparisons, which no sort can work with; here a NaN sorts after every number, in either
// direction, so a list holding one still comes out with every element exactly once.
//
// The orderings of records that other modules own (readings, figure candidates, samples)
// take an accessor for the field they compare: anything std::invoke accepts, such as a
// pointer to the data member or a lambda.

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <functional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace qor::ask {

namespace order {

// A text, a pointer to one, or a reference wrapper around one.
template <class T>
concept TextLike = std::is_convertible_v<const T&, std::string_view> ||
                   (std::is_pointer_v<T> && std::is_convertible_v<const std::remove_pointer_t<T>&, std::string_view>) ||
                   requires(const T& wrapper) {
                       { wrapper.get() } -> std::convertible_to<std::string_view>;
                   };

template <TextLike T>
constexpr std::string_view text_of(const T& text) noexcept {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string_view(text);
    } else if constexpr (std::is_pointer_v<T>) {
        return std::string_view(*text);
    } else {
        return std::string_view(text.get());
    }
}

// An element itself, or what a pointer or reference wrapper refers to.
template <class T>
constexpr const auto& referent(const T& element) noexcept {
    if constexpr (std::is_pointer_v<T>) {
        return *element;
    } else if constexpr (requires { element.get(); }) {
        return element.get();
    } else {
        return element;
    }
}

enum class Direction : bool { ascending, descending };

// One key of an ordering: the field an accessor reads, compared in one direction. Texts
// compare in byte order, floats as above (NaN last), anything else, such as a count, with
// its own < and ==.
template <class Accessor, Direction direction>
struct Key {
    Accessor accessor;

    // Negative when a comes first, positive when b comes first, 0 when this key finds the
    // two equal.
    template <class T>
    constexpr int compare(const T& a, const T& b) const {
        decltype(auto) x = std::invoke(accessor, a);
        decltype(auto) y = std::invoke(accessor, b);
        using Field = std::remove_cvref_t<decltype(x)>;
        int ascending_sign = 0;
        if constexpr (std::floating_point<Field>) {
            const bool x_nan = std::isnan(x);
            const bool y_nan = std::isnan(y);
            if (x_nan || y_nan) return static_cast<int>(x_nan) - static_cast<int>(y_nan);
            ascending_sign = x < y ? -1 : y < x ? 1 : 0;
        } else if constexpr (TextLike<Field>) {
            const int c = text_of(x).compare(text_of(y));  // char_traits<char> compares unsigned bytes
            ascending_sign = c < 0 ? -1 : c > 0 ? 1 : 0;
        } else {
            ascending_sign = x < y ? -1 : y < x ? 1 : 0;
        }
        return direction == Direction::ascending ? ascending_sign : -ascending_sign;
    }
};

template <class Accessor>
constexpr Key<Accessor, Direction::ascending> ascending(Accessor accessor) {
    return {std::move(accessor)};
}

template <class Accessor>
constexpr Key<Accessor, Direction::descending> descending(Accessor accessor) {
    return {std::move(accessor)};
}

// Stable sort of a list the caller owns by the given keys; a later key is consulted only
// when every earlier one finds the two elements equal.
template <std::ranges::random_access_range List, class... Keys>
void stable_sort_by(List&& list, const Keys&... keys) {
    using Element = std::ranges::range_value_t<List>;
    std::ranges::stable_sort(list, [&](const Element& a, const Element& b) {
        int decided = 0;
        (void)((decided = keys.compare(a, b), decided != 0) || ...);
        return decided < 0;
    });
}

inline constexpr auto itself = [](const auto& element) -> const auto& { return element; };
inline constexpr auto first_of = [](const auto& element) -> const auto& { return referent(element).first; };
inline constexpr auto second_of = [](const auto& element) -> const auto& { return referent(element).second; };

}  // namespace order

// The readings of one question, best first: score descending, then capability key ascending.
template <std::ranges::random_access_range List, class ScoreOf, class KeyOf>
void sort_readings(List&& readings, ScoreOf score_of, KeyOf key_of) {
    order::stable_sort_by(readings, order::descending(std::move(score_of)), order::ascending(std::move(key_of)));
}

// Expansions of a query term (records with `word` and `weight`): weight descending, then
// word ascending.
template <std::ranges::random_access_range List>
void sort_weighted_words(List&& words) {
    order::stable_sort_by(words, order::descending([](const auto& w) { return w.weight; }),
                          order::ascending([](const auto& w) -> const auto& { return w.word; }));
}

// Texts ascending.
template <std::ranges::random_access_range List>
void sort_strings(List&& texts) {
    order::stable_sort_by(texts, order::ascending(order::itself));
}

// References to texts (pointers or reference wrappers) by the texts they refer to.
template <std::ranges::random_access_range List>
void sort_string_refs(List&& texts) {
    order::stable_sort_by(texts, order::ascending(order::itself));
}

// Pairs of texts by the first text, then the second.
template <std::ranges::random_access_range List>
void sort_string_pairs(List&& pairs) {
    order::stable_sort_by(pairs, order::ascending(order::first_of), order::ascending(order::second_of));
}

// Entries of a text-keyed table whose values are pairs of texts, by key, then the value's
// first text, then its second. An entry is the table's element (key, (first, second)), a
// pointer to one, or a pair of pointers to the key and to the value.
template <std::ranges::random_access_range List>
void sort_map_entries(List&& entries) {
    const auto value_first = [](const auto& e) -> const auto& { return order::referent(order::referent(e).second).first; };
    const auto value_second = [](const auto& e) -> const auto& { return order::referent(order::referent(e).second).second; };
    order::stable_sort_by(entries, order::ascending(order::first_of), order::ascending(value_first),
                          order::ascending(value_second));
}

// Counted candidates, largest count first; by default the count is the element's `first`.
template <std::ranges::random_access_range List, class CountOf = decltype(order::first_of)>
void sort_by_count_desc(List&& candidates, CountOf count_of = order::first_of) {
    order::stable_sort_by(candidates, order::descending(std::move(count_of)));
}

// Counted names, largest count first; by default the count is the element's `first`.
template <std::ranges::random_access_range List, class CountOf = decltype(order::first_of)>
void sort_counted_names(List&& names, CountOf count_of = order::first_of) {
    order::stable_sort_by(names, order::descending(std::move(count_of)));
}

// Candidate figures, highest priority first.
template <std::ranges::random_access_range List, class PriorityOf>
void sort_figure_candidates(List&& candidates, PriorityOf priority_of) {
    order::stable_sort_by(candidates, order::descending(std::move(priority_of)));
}

// Samples of a sweep by the swept value, ascending.
template <std::ranges::random_access_range List, class SweptOf>
void sort_sweep_samples(List&& samples, SweptOf swept_of) {
    order::stable_sort_by(samples, order::ascending(std::move(swept_of)));
}

// Samples of the roots figure by position, ascending.
template <std::ranges::random_access_range List, class PositionOf>
void sort_root_samples(List&& samples, PositionOf position_of) {
    order::stable_sort_by(samples, order::ascending(std::move(position_of)));
}

// Floats ascending.
template <std::ranges::random_access_range List>
void sort_floats(List&& values) {
    order::stable_sort_by(values, order::ascending(order::itself));
}

// Short lists (up to about 20 elements) by insertion, with no allocation; the result is the
// same as that of the general orderings above.

// Texts ascending, stable.
inline void insertion_sort_strings(std::vector<std::string>& texts) {
    for (std::size_t i = 1; i < texts.size(); ++i) {
        std::string moving = std::move(texts[i]);
        std::size_t j = i;
        for (; j > 0 && moving < texts[j - 1]; --j) texts[j] = std::move(texts[j - 1]);
        texts[j] = std::move(moving);
    }
}

// Pairs of texts by the first text, then the second, stable.
inline void insertion_sort_string_pairs(std::vector<std::pair<std::string, std::string>>& pairs) {
    for (std::size_t i = 1; i < pairs.size(); ++i) {
        std::pair<std::string, std::string> moving = std::move(pairs[i]);
        std::size_t j = i;
        for (; j > 0 && moving < pairs[j - 1]; --j) pairs[j] = std::move(pairs[j - 1]);
        pairs[j] = std::move(moving);
    }
}

// Removes every text equal to the one kept just before it, keeping the first of each run;
// on a sorted list this leaves each distinct text once.
inline void dedup_strings(std::vector<std::string>& texts) {
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
}

}  // namespace qor::ask
