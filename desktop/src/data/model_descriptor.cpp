// Lookups in a descriptor, and the process-wide descriptors of the program's models.

#include "data/model_descriptor.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "lib/model.h"

namespace torvik::data {

const ExampleValue* CapData::example_value(std::string_view symbol) const {
    const auto input = std::find_if(example.begin(), example.end(),
                                    [&](const auto& entry) { return entry.first == symbol; });
    return input == example.end() ? nullptr : &input->second;
}

const CapData* ModelDescriptor::find_cap(std::string_view key) const {
    const auto found = caps.find(key);
    return found == caps.end() ? nullptr : &found->second;
}

const Explain* ModelDescriptor::find_explain(std::string_view key) const {
    const auto found = explain.find(key);
    return found == explain.end() ? nullptr : &found->second;
}

namespace {

// One model's descriptor, read by whichever caller first asks for it; the others wait.
struct DescriptorSlot {
    std::once_flag read;
    ModelDescriptor descriptor;
};

// One slot per model of the program's list, made on first use. Never destroyed, so a worker
// still reading while the process exits finds its descriptor intact.
std::vector<DescriptorSlot>& descriptor_slots() {
    static std::vector<DescriptorSlot>& slots =
        *new std::vector<DescriptorSlot>(valmora::model_entries().size());
    return slots;
}

}  // namespace

const ModelDescriptor& model_descriptor(std::size_t position) {
    DescriptorSlot& slot = descriptor_slots().at(position);
    std::call_once(slot.read, [&] {
        slot.descriptor = load_model_descriptor(valmora::model_entries()[position].descriptor());
    });
    return slot.descriptor;
}

}  // namespace torvik::data
