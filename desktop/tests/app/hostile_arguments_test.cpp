// --open, --ask and --theme with hostile values (100,000 characters, bytes that are not
// UTF-8, control characters): the command line hands each over as it is, and the application
// starts in the light theme, on its home page for such an --open and with such a question in
// the Ask box, read as any typed question is, never crashing.
// No window is needed: the application is created against a GUI context alone.

#include <gtest/gtest.h>

#include <imgui.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/create_app.h"
#include "app/launch.h"

namespace torvik::app {
namespace {

const std::string hostile_values[] = {
    std::string(100'000, 'a'),
    "valmora/" + std::string(100'000, 'n'),
    "\xff\xfe\xc3(\xed\xa0\x80",
    "valmora/\xff",
    std::string("\x01\x1b[31m\t\r\n\x7f", 8),
    std::string("valmora\0/npv", 12),
};

// A GUI context without a window, as creation meets it, kept for the whole program.
ImGuiContext& gui_context() {
    static ImGuiContext& context = [&]() -> ImGuiContext& {
        ImGuiContext* created = ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        return *created;
    }();
    return context;
}

workers::WorkerServices idle_services() {
    workers::WorkerServices table;
    table.build_model = [] {};
    table.search = [](std::string_view, std::size_t) {};
    return table;
}

TEST(HostileArguments, EachValueIsHandedOverAsItIs) {
    for (const std::string& value : hostile_values) {
        const std::vector<std::string> arguments = {"--open", value, "--ask", value, "--theme", value};
        const LaunchAction action = launch_action(arguments);
        ASSERT_TRUE(std::holds_alternative<LaunchOptions>(action)) << value.size();
        EXPECT_EQ(std::get<LaunchOptions>(action), (LaunchOptions{value, value, value})) << value.size();
    }
}

TEST(HostileArguments, TheApplicationStartsInTheLightThemeWithNothingOpened) {
    for (const std::string& value : hostile_values) {
        for (const bool ask : {false, true}) {
            WindowContext window{nullptr, &gui_context(), workers::RepaintHandle()};
            LaunchOptions options{.open = value, .theme = value};
            if (ask) options.ask = value;
            const std::unique_ptr<AppState> app = create_app(std::move(options), window, idle_services());
            EXPECT_FALSE(app->dark) << value.size();
            if (ask) {
                EXPECT_EQ(app->ask, value) << value.size();
            } else {
                EXPECT_TRUE(std::holds_alternative<HomePage>(app->page)) << value.size();
            }
        }
    }
}

}  // namespace
}  // namespace torvik::app
