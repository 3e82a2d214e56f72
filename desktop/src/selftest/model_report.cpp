/*
 * Orders the workers' rows by model position, keeping rows of equal position in their arrival
 * order, and builds the "model/key" label used throughout the report.
 */
#include "selftest/model_report.h"

#include <algorithm>

namespace torvik::selftest {

void order_rows(std::vector<ReportRow>& rows) {
    std::ranges::stable_sort(rows, {}, &ReportRow::first);
}

std::string capability_label(std::string_view model_id, std::string_view key) {
    std::string label;
    label.reserve(model_id.size() + 1 + key.size());
    label.append(model_id).append("/").append(key);
    return label;
}

}  // namespace torvik::selftest
