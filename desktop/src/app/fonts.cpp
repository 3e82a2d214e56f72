#include "app/fonts.h"

#include <cstdio>
#include <cstring>

#include <imgui.h>
#include <imgui_internal.h>

#include "fonts/embedded_faces.h"
#include "app/font_plan.h"
#include "app/glyph_ranges.h"

namespace torvik::app {

namespace {

// Each baked font is found again by the name of its first face's configuration, e.g. "bold 22".
struct BakedName {
    char text[sizeof(ImFontConfig::Name)] = {};
};

BakedName baked_name(std::string_view family, float size) {
    BakedName name;
    std::snprintf(name.text, sizeof name.text, "%.*s %g", static_cast<int>(family.size()), family.data(),
                  static_cast<double>(size));
    return name;
}

// One font of the atlas per family and size: the family's first face, then each further face
// merged in. Merging keeps the glyphs already taken, so a glyph comes from the first face that
// has it.
void bake_family(ImFontAtlas& atlas, const FontFamily& family, float size) {
    const BakedName name = baked_name(family.name, size);
    bool first = true;
    for (const std::string_view face_name : family.faces) {
        const fonts::EmbeddedFace face = fonts::embedded_face(face_name);
        ImFontConfig config;
        config.MergeMode = !first;
        // Two horizontal samples look the same as the toolkit's three and halve the texture.
        config.OversampleH = 2;
        std::memcpy(config.Name, name.text, sizeof config.Name);
        // The bytes live in the program image and are borrowed, never copied: handed over as
        // the atlas's own it keeps the pointer (handed over as not its own, it would copy them),
        // and marked as not its own right after, it never frees them.
        config.FontDataOwnedByAtlas = true;
        void* data = const_cast<unsigned char*>(face.bytes.data());  // the atlas only reads it
        atlas.AddFontFromMemoryTTF(data, static_cast<int>(face.bytes.size()), size, &config, glyph_ranges());
        atlas.ConfigData.back().FontDataOwnedByAtlas = false;
        first = false;
    }
}

ImFont* find_baked(const ImGuiContext& gui, std::string_view family, float size) {
    const ImFontAtlas* atlas = gui.IO.Fonts;
    if (atlas == nullptr) return nullptr;
    const BakedName name = baked_name(family, size);
    for (const ImFontConfig& config : atlas->ConfigData) {
        if (!config.MergeMode && std::strcmp(config.Name, name.text) == 0) return config.DstFont;
    }
    return nullptr;
}

}  // namespace

void install_fonts(ImGuiContext& gui) {
    ImFontAtlas& atlas = *gui.IO.Fonts;
    // The toolkit's own font is left out: it holds no glyph DejaVu lacks.
    atlas.Clear();
    for (const TextStyle style : text_styles()) {
        const BakedSize baked = text_style_size(style);
        bake_family(atlas, *find_font_family(baked.family), baked.size);
    }
    for (const FontFamily& family : font_family_table()) bake_family(atlas, family, scaled_drawing_size);
    gui.IO.FontDefault = style_font(gui, TextStyle::body);
}

ImFont* style_font(ImGuiContext& gui, TextStyle style) {
    const BakedSize baked = text_style_size(style);
    return find_baked(gui, baked.family, baked.size);
}

ImFont* family_font(ImGuiContext& gui, std::string_view family) {
    if (find_font_family(family) == nullptr) return nullptr;
    return find_baked(gui, family, scaled_drawing_size);
}

std::map<std::string, std::vector<std::string>> font_families() {
    std::map<std::string, std::vector<std::string>> table;
    for (const FontFamily& family : font_family_table()) {
        table[std::string(family.name)] = {family.faces.begin(), family.faces.end()};
    }
    return table;
}

}  // namespace torvik::app
