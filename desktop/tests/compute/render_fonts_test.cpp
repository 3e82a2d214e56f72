/*
 * Checks that the font configuration used for drawing figures holds only three faces embedded in
 * the program. It names no system fonts, configuration files, font folders or caches. The tests
 * also check that render_svg settles every font-family request on one of those faces.
 * svg_font_database() is called first so that fontconfig's current configuration is the one it set
 * up. The rendering test then draws one line of text in the three faces and matches each later
 * raster byte for byte to tell which face drew it.
 */
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "compute/desktop_services.h"
#include "compute/svg_font_database.h"
#include "fonts/embedded_faces.h"

namespace torvik::compute {
namespace {

// Gives the property's first value, or an empty text when the pattern lacks it or holds another
// type. The string stays owned by the pattern, so it is copied into the returned std::string.
std::string text_of(const FcPattern* font, const char* property) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(font, property, 0, &value) != FcResultMatch) return {};
    return reinterpret_cast<const char*>(value);
}

TEST(SvgFontDatabase, IsTheThreeEmbeddedFacesAndNothingOfTheSystem) {
    // Called only to install its configuration as fontconfig's current one; the return value is
    // not needed here.
    svg_font_database();
    FcConfig* config = FcConfigGetCurrent();
    ASSERT_NE(config, nullptr);

    const FcFontSet* system = FcConfigGetFonts(config, FcSetSystem);
    EXPECT_TRUE(system == nullptr || system->nfont == 0);
    const FcFontSet* application = FcConfigGetFonts(config, FcSetApplication);
    ASSERT_NE(application, nullptr);
    // Exactly three faces, in the same order as faces[] below: sans, bold, mono.
    ASSERT_EQ(application->nfont, 3);
    struct Face {
        std::string_view embedded;
        std::string family;
        std::string style;
    };
    const Face faces[] = {{"sans", "DejaVu Sans", "Book"}, {"bold", "DejaVu Sans", "Bold"}, {"mono", "DejaVu Sans Mono", "Book"}};
    for (int i = 0; i < 3; ++i) {
        const FcPattern* font = application->fonts[i];
        EXPECT_EQ(text_of(font, FC_FAMILY), faces[i].family);
        EXPECT_EQ(text_of(font, FC_STYLE), faces[i].style);
        // A file in memory, whole.
        const std::string file = text_of(font, FC_FILE);
        // A /proc/self/fd/ path means the face is read through a descriptor of this process, not
        // from a font folder. Its size matching the embedded bytes shows the whole face was
        // written.
        EXPECT_TRUE(file.starts_with("/proc/self/fd/")) << file;
        EXPECT_EQ(std::filesystem::file_size(file), fonts::embedded_face(faces[i].embedded).bytes.size()) << file;
    }

    // No configuration file, font folder or cache of the system is named, and nothing rescans.
    for (FcStrList* list : {FcConfigGetConfigFiles(config), FcConfigGetFontDirs(config), FcConfigGetConfigDirs(config),
                            FcConfigGetCacheDirs(config)}) {
        // An empty list's first entry is null. Each list is released with FcStrListDone whatever
        // it held.
        const FcChar8* entry = FcStrListNext(list);
        EXPECT_EQ(entry, nullptr) << reinterpret_cast<const char*>(entry);
        FcStrListDone(list);
    }
    // An interval of 0 turns off fontconfig's periodic check for changed font files.
    EXPECT_EQ(FcConfigGetRescanInterval(config), 0);
}

// A line of text in the given font attributes at scale 1.
std::shared_ptr<const FigureRaster> text_in(std::string_view font) {
    // A 420 by 60 view at scale 1. The text mixes letters, digits, a comma, a point and a percent
    // sign, so the faces differ in many glyphs.
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 420 60"><text x="10" y="40" )" +
                            std::string(font) + R"( font-size="24">Figures 0123,456.7 %</text></svg>)";
    return render_svg(svg, false, 1.0f);
}

TEST(RenderSvg, EveryFamilyDrawsWithAnEmbeddedFace) {
    const std::shared_ptr<const FigureRaster> sans = text_in(R"(font-family="DejaVu Sans")");
    const std::shared_ptr<const FigureRaster> bold = text_in(R"(font-family="DejaVu Sans" font-weight="700")");
    const std::shared_ptr<const FigureRaster> mono = text_in(R"(font-family="DejaVu Sans Mono")");
    ASSERT_TRUE(sans && bold && mono);
    // The three faces draw differently, and draw something, so equal pixels below mean the
    // same face.
    EXPECT_FALSE(sans->pixels == mono->pixels);
    EXPECT_FALSE(sans->pixels == bold->pixels);
    EXPECT_FALSE(bold->pixels == mono->pixels);
    // At least one non-zero byte proves the text was drawn, so two equal rasters below cannot both
    // simply be blank.
    EXPECT_TRUE(std::ranges::any_of(sans->pixels, [](std::uint8_t byte) { return byte != 0; }));

    struct Case {
        const char* font;
        const FigureRaster* face;
    };
    // Every family outside the embedded ones falls back to sans. A weight of 600, 700 or bold
    // picks the bold face, except for monospace, which has only one face and so draws bold as
    // plain mono.
    const Case cases[] = {
        // The figures' own families.
        {R"(font-family="system-ui, sans-serif")", sans.get()},
        {R"(font-family="ui-monospace,Menlo,Consolas,monospace")", mono.get()},
        {R"(font-family="system-ui, sans-serif" font-weight="600")", bold.get()},
        // The generic families.
        {R"(font-family="sans-serif")", sans.get()},
        {R"(font-family="serif")", sans.get()},
        {R"(font-family="monospace")", mono.get()},
        {R"(font-family="monospace" font-weight="bold")", mono.get()},
        // No family, and families that are not embedded (one of them installed on many
        // systems): the default family.
        {"", sans.get()},
        {R"(font-family="DejaVu Serif")", sans.get()},
        {R"(font-family="Liberation Sans, Arial")", sans.get()},
        {R"(font-family="cursive")", sans.get()},
        {R"(font-family="No Such Family" font-weight="bold")", bold.get()},
    };
    for (const Case& c : cases) {
        const std::shared_ptr<const FigureRaster> raster = text_in(c.font);
        ASSERT_NE(raster, nullptr) << c.font;
        // The whole pixel buffers must match byte for byte.
        EXPECT_TRUE(raster->pixels == c.face->pixels) << c.font;
    }
}

}  // namespace
}  // namespace torvik::compute
