/*
 * Prints, as one JSON line, the form the page for one capability key opens with, or null when the
 * model lacks the key. Any other number of arguments exits 2.
 */
#include "form_probe.h"

#include <iostream>

#include "compute/capability_form.h"
#include "form_json.h"

namespace torvik::probe {

int form(std::span<const std::string> arguments) {
    if (arguments.size() != 1) {
        std::cerr << "torvik-probe form: give one capability key\n";
        return 2;
    }
    const std::optional<compute::CapabilityForm> found = compute::capability_form(arguments.front());
    // The form goes through form_json, so `compute -` can read this output back.
    std::cout << (found ? qor::json::write_json(form_json(*found)) : "null") << '\n';
    return 0;
}

}  // namespace torvik::probe
