#include <string>

#include <imgui.h>

#include "ui/layout.h"

namespace torvik::ui {

// A table of stretch columns of one weight, without borders. The columns are apart by the
// item spacing, and the first and last reach the region's edges; rows add no space above or below.
EqualColumns::EqualColumns(std::string_view id, int count) {
    const ImGuiStyle& style = ImGui::GetStyle();
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, {style.ItemSpacing.x / 2.0F, 0.0F});
    open_ = ImGui::BeginTable(std::string(id).c_str(), count,
                              ImGuiTableFlags_SizingStretchSame | ImGuiTableFlags_NoPadOuterX);
    ImGui::PopStyleVar();
    if (!open_) return;
    for (int index = 0; index < count; ++index) ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthStretch, 1.0F);
}

EqualColumns::~EqualColumns() {
    if (open_) ImGui::EndTable();
}

void EqualColumns::column(int index) {
    if (!open_) return;
    if (!row_started_) {
        ImGui::TableNextRow();
        row_started_ = true;
    }
    ImGui::TableSetColumnIndex(index);
}

}  // namespace torvik::ui
