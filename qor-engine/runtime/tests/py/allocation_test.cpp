// Scalars live inside the value, so making, copying and dropping them must never reach
// the allocator, and copying a container must only add a reference. A replaced global
// operator new counts the allocations this thread makes while a test watches.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "py/arithmetic.h"
#include "py/function.h"
#include "py/objects.h"
#include "py/subscript.h"
#include "py/value.h"
#include "pymath/math_module.h"

namespace {

thread_local bool counting_allocations = false;
thread_local std::size_t allocation_count = 0;

class AllocationCounter {
public:
    AllocationCounter() {
        allocation_count = 0;
        counting_allocations = true;
    }
    ~AllocationCounter() { counting_allocations = false; }
    std::size_t count() const { return allocation_count; }
};

}  // namespace

// Every unaligned form is replaced, so that whatever a library allocates with one form and
// frees with another still meets the same allocator. Where g++ inlines a replaced delete
// into code whose new it does not see as replaced, it takes the free for a mismatch; every
// new here is malloc, so free is the matching release.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {

void* counted_allocation(std::size_t size) noexcept {
    if (counting_allocations) ++allocation_count;
    return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void* operator new(std::size_t size) {
    if (void* memory = counted_allocation(size)) return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* memory = counted_allocation(size)) return memory;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted_allocation(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted_allocation(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

namespace qor::py {
namespace {

PyValue scalar_round_trip(PyValue value) {
    PyValue copy = value;
    PyValue moved = std::move(copy);
    copy = moved;
    return clone_value(copy);
}

TEST(Allocation, ScalarsNeverAllocate) {
    std::size_t allocations = 0;
    {
        AllocationCounter counter;
        for (int n = 0; n < 100; ++n) {
            PyValue values[] = {PyValue::none(), PyValue::boolean(n % 2 == 0), PyValue::integer(n),
                                PyValue::floating(n * 0.5), PyValue::complex(n, -n)};
            for (PyValue& value : values) value = scalar_round_trip(value);
            if (!truth_value(values[2]) && n != 0) allocations += 1000;
        }
        allocations += counter.count();
    }
    EXPECT_EQ(allocations, 0u);
}

TEST(Allocation, ScalarArithmeticNeverAllocates) {
    std::size_t allocations = 0;
    {
        AllocationCounter counter;
        PyValue total = PyValue::floating(0.0);
        PyValue count = PyValue::integer(0);
        for (int n = 0; n < 100; ++n) {
            total = op_add(op_mul(total, PyValue::floating(0.9)).value(), PyValue::floating(n)).value();
            total = op_truediv(op_sub(total, PyValue::floating(1.0)).value(), PyValue::floating(1.01)).value();
            count = op_add(count, PyValue::boolean(true)).value();
            total = op_add(total, PyValue::complex(0.0, 0.0)).value();
            total = PyValue::floating(total.as_complex().real);
        }
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0u);
}

// Root finders call their objective through a function value in a loop.
TEST(Allocation, CallingAFunctionValueAllocatesNothingForAScalarResult) {
    const PyValue rate = PyValue::floating(0.05);
    const PyValue objective = make_function([rate](std::span<const PyValue> args) { return op_mul(args[0], rate); });
    std::size_t allocations = 0;
    {
        AllocationCounter counter;
        for (int n = 0; n < 100; ++n) {
            if (!call_value(objective, PyValue::floating(n))) allocations += 1000;
        }
        allocations += counter.count();
    }
    EXPECT_EQ(allocations, 0u);
}

// The exact sum keeps its partials at hand: summing a list of numbers or a caller's doubles
// allocates nothing unless the partials outgrow their room.
TEST(Allocation, ExactSumOfNumbersAllocatesNothing) {
    std::vector<double> numbers;
    std::vector<PyValue> items;
    for (int n = 0; n < 1000; ++n) {
        numbers.push_back(0.1 * n - 1e-17 * n * n);
        items.push_back(n % 3 == 0 ? PyValue::integer(n) : PyValue::floating(numbers.back()));
    }
    const PyValue list = make_list(std::move(items));
    std::size_t allocations = 0;
    {
        AllocationCounter counter;
        if (!math_fsum(numbers) || !math_fsum(list)) allocations += 1000;
        allocations += counter.count();
    }
    EXPECT_EQ(allocations, 0u);
}

TEST(Allocation, CopyingAContainerOnlyAddsAReference) {
    PyValue list = make_list({PyValue::integer(1), make_str("shared")});
    PyValue dict = make_dict({{make_str("k"), list}});
    std::size_t allocations = 0;
    {
        AllocationCounter counter;
        PyValue list_copy = list;
        PyValue dict_copy = dict;
        PyValue again = dict_copy;
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(list.shared_payload()->reference_count(), 2u);  // the list and the dict's value
}

TEST(Allocation, TheCounterSeesHeapPayloads) {
    std::size_t allocations = 0;
    {
        AllocationCounter counter;
        PyValue text = make_str("a text longer than the small-string buffer");
        allocations = counter.count();
    }
    EXPECT_GE(allocations, 2u);  // the payload and its text
}

}  // namespace
}  // namespace qor::py
