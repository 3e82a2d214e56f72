#include "py/sort.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>

#include "py/compare.h"
#include "py/float_sort.h"

namespace qor::py {

namespace {

// Up to this many items an insertion sort does fewer comparisons than merging.
constexpr std::size_t insertion_sort_limit = 20;

class ValueSorter {
public:
    void sort(std::vector<PyValue>& items) {
        if (items.size() <= insertion_sort_limit) {
            insertion_sort(items);
        } else {
            std::vector<PyValue> scratch(items.size());
            merge_sort(std::span(items), std::span(scratch));
        }
    }

    std::optional<PyError>& failure() { return failure_; }

private:
    bool less(const PyValue& a, const PyValue& b) {
        auto order = value_less_than(a, b);
        if (!order) {
            failure_ = std::move(order).error();
            return false;
        }
        return *order < 0;
    }

    // Each new item moves left past the items it is less than.
    void insertion_sort(std::vector<PyValue>& items) {
        for (std::size_t i = 1; i < items.size(); ++i) {
            PyValue item = std::move(items[i]);
            std::size_t j = i;
            for (; j > 0 && less(item, items[j - 1]); --j) items[j] = std::move(items[j - 1]);
            items[j] = std::move(item);
        }
    }

    // Stable: an item of the right half goes first only when it is less than the left one.
    void merge_sort(std::span<PyValue> items, std::span<PyValue> scratch) {
        if (items.size() <= 1) return;
        const std::size_t middle = items.size() / 2;
        merge_sort(items.first(middle), scratch.first(middle));
        merge_sort(items.subspan(middle), scratch.subspan(middle));
        std::size_t left = 0;
        std::size_t right = middle;
        std::size_t out = 0;
        while (left < middle && right < items.size()) {
            if (less(items[right], items[left])) {
                scratch[out++] = std::move(items[right++]);
            } else {
                scratch[out++] = std::move(items[left++]);
            }
        }
        while (left < middle) scratch[out++] = std::move(items[left++]);
        while (right < items.size()) scratch[out++] = std::move(items[right++]);
        std::ranges::move(scratch.first(out), items.begin());
    }

    std::optional<PyError> failure_;
};

// Lists of one machine kind are sorted on their plain numbers, where the runtime's ordering
// of two items is `<` on them: floats without a NaN (the ordering fails on a NaN, so a list
// holding one takes the general path and fails as it always did) and ints (not bools, which
// would come back as ints). `<` on such numbers is a strict weak ordering, under which every
// stable sort puts the items in one and the same order (by value, equivalent ones such as
// -0.0 and 0.0 as they came), so each number goes exactly where the merge above moves its
// value. Each is then put back as a value of its kind, which is all a float or an int is.
template <typename Number, typename Read, typename Sort, typename Make>
std::vector<PyValue> sort_as_numbers(std::vector<PyValue> items, Read read, Sort sort, Make make) {
    std::vector<Number> numbers;
    numbers.reserve(items.size());
    for (const PyValue& item : items) numbers.push_back(read(item));
    sort(std::span(numbers));
    for (std::size_t k = 0; k < items.size(); ++k) items[k] = make(numbers[k]);
    return items;
}

bool is_ordered_float(const PyValue& item) { return item.is(Kind::Float) && !std::isnan(item.as_float()); }
bool is_machine_int(const PyValue& item) { return item.is(Kind::Int); }

}  // namespace

PyResult<std::vector<PyValue>> sort_values(std::vector<PyValue> items) {
    if (std::ranges::all_of(items, is_ordered_float)) {
        return sort_as_numbers<double>(
            std::move(items), [](const PyValue& item) { return item.as_float(); }, sort_doubles_stably, PyValue::floating);
    }
    if (std::ranges::all_of(items, is_machine_int)) {
        return sort_as_numbers<std::int64_t>(
            std::move(items), [](const PyValue& item) { return item.as_int(); },
            [](std::span<std::int64_t> numbers) { std::ranges::stable_sort(numbers); }, PyValue::integer);
    }
    ValueSorter sorter;
    sorter.sort(items);
    if (sorter.failure()) return std::unexpected(std::move(*sorter.failure()));
    return items;
}

}  // namespace qor::py
