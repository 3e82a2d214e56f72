#include "app/fonts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

// The toolkit's own TrueType reader, compiled privately here, tells which face holds a glyph.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <imstb_truetype.h>

#include "fonts/embedded_faces.h"
#include "app/glyph_ranges.h"
#include "app/palette.h"
#include "json/json.h"
#include "lib/embedded_documents.h"
#include "text/char_vec.h"

namespace torvik::app {
namespace {

using fonts::embedded_face;
using fonts::embedded_faces;
using fonts::EmbeddedFace;

// One embedded face read directly, independent of the atlas.
class FaceReader {
public:
    explicit FaceReader(std::string_view name) : name_(name), bytes_(embedded_face(name).bytes) {
        ok_ = !bytes_.empty() && stbtt_InitFont(&info_, bytes_.data(), stbtt_GetFontOffsetForIndex(bytes_.data(), 0)) != 0;
    }
    bool ok() const { return ok_; }
    std::string_view name() const { return name_; }
    bool has(char32_t code_point) const {
        return stbtt_FindGlyphIndex(&info_, static_cast<int>(code_point)) != 0;
    }
    // The advance the atlas gives the glyph when it bakes this face at `size` pixels.
    float advance(char32_t code_point, float size) const {
        int advance = 0;
        int left_bearing = 0;
        stbtt_GetCodepointHMetrics(&info_, static_cast<int>(code_point), &advance, &left_bearing);
        return stbtt_ScaleForPixelHeight(&info_, size) * static_cast<float>(advance);
    }

private:
    std::string_view name_;
    std::span<const unsigned char> bytes_;
    stbtt_fontinfo info_{};
    bool ok_ = false;
};

const FaceReader& face_reader(std::string_view name) {
    static const std::map<std::string_view, FaceReader> readers = [] {
        std::map<std::string_view, FaceReader> all;
        for (const EmbeddedFace& face : embedded_faces()) all.emplace(face.name, FaceReader(face.name));
        return all;
    }();
    return readers.at(name);
}

std::vector<char32_t> baked_code_points() {
    std::vector<char32_t> code_points;
    for (const ImWchar* range = glyph_ranges(); range[0] != 0; range += 2) {
        for (char32_t c = range[0]; c <= range[1]; ++c) code_points.push_back(c);
    }
    return code_points;
}

TEST(EmbeddedFacesTest, AreTheSixDejaVuFilesUnderTheirNames) {
    struct Case {
        std::string_view name;
        std::size_t bytes;
    };
    // Debian's DejaVu 2.37 files, as fonts-dejavu-core and fonts-dejavu-extra install them.
    const Case cases[] = {{"sans", 759'720},  {"bold", 708'920},     {"mono", 343'140},
                          {"serif", 380'660}, {"serif-it", 346'544}, {"serif-bf", 356'668}};
    ASSERT_EQ(embedded_faces().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const EmbeddedFace face = embedded_faces()[i];
        EXPECT_EQ(face.name, cases[i].name);
        EXPECT_EQ(face.bytes.size(), cases[i].bytes) << face.name;
        EXPECT_EQ(embedded_face(cases[i].name).bytes.data(), face.bytes.data()) << face.name;
        EXPECT_TRUE(face_reader(face.name).ok()) << face.name;
    }
    EXPECT_TRUE(embedded_face("italic").bytes.empty());
}

TEST(FontFamiliesTest, ListEachFamilysFacesInLookupOrder) {
    const std::map<std::string, std::vector<std::string>> expected{
        {"proportional", {"sans"}},
        {"monospace", {"mono", "sans"}},
        {"bold", {"bold", "sans"}},
        {"math", {"serif", "sans"}},
        {"math-it", {"serif-it", "serif", "sans"}},
        {"math-bf", {"serif-bf", "serif", "sans"}},
    };
    EXPECT_EQ(font_families(), expected);
}

// A headless context with the fonts installed and the atlas built, as the self-test uses one.
class InstalledFontsTest : public ::testing::Test {
protected:
    void SetUp() override {
        install_fonts(*gui_);
        unsigned char* pixels = nullptr;
        gui_->IO.Fonts->GetTexDataAsRGBA32(&pixels, &atlas_width_, &atlas_height_);
        ASSERT_NE(pixels, nullptr);
    }
    void TearDown() override { ImGui::DestroyContext(gui_); }

    // Every baked font with its family: the text styles' fonts and each family for scaled drawing.
    struct Baked {
        std::string label;
        ImFont* font;
        std::string family;
    };
    std::vector<Baked> baked_fonts() {
        std::vector<Baked> all;
        const std::pair<TextStyle, std::string> styles[] = {{TextStyle::heading, "bold"},
                                                            {TextStyle::body, "proportional"},
                                                            {TextStyle::button, "proportional"},
                                                            {TextStyle::small, "proportional"},
                                                            {TextStyle::monospace, "monospace"}};
        for (const auto& [style, family] : styles) {
            all.push_back({"style " + std::to_string(static_cast<int>(style)), style_font(*gui_, style), family});
        }
        for (const auto& [family, faces] : font_families()) {
            all.push_back({"family " + family, family_font(*gui_, family), family});
        }
        return all;
    }

    ImGuiContext* gui_ = ImGui::CreateContext();
    int atlas_width_ = 0;
    int atlas_height_ = 0;
};

TEST_F(InstalledFontsTest, BakesTheTextStylesAndEachFamilyForScaledDrawing) {
    const std::pair<TextStyle, float> sizes[] = {{TextStyle::heading, 22.0F},
                                                 {TextStyle::body, 14.5F},
                                                 {TextStyle::button, 14.0F},
                                                 {TextStyle::small, 12.0F},
                                                 {TextStyle::monospace, 14.0F}};
    std::set<const ImFont*> distinct;
    for (const auto& [style, size] : sizes) {
        const ImFont* font = style_font(*gui_, style);
        ASSERT_NE(font, nullptr) << static_cast<int>(style);
        EXPECT_EQ(font->FontSize, size) << static_cast<int>(style);
        distinct.insert(font);
    }
    for (const auto& [family, faces] : font_families()) {
        const ImFont* font = family_font(*gui_, family);
        ASSERT_NE(font, nullptr) << family;
        EXPECT_EQ(font->FontSize, 32.0F) << family;
        distinct.insert(font);
    }
    EXPECT_EQ(distinct.size(), 5U + font_families().size());
    EXPECT_EQ(gui_->IO.FontDefault, style_font(*gui_, TextStyle::body));
    EXPECT_EQ(family_font(*gui_, "serif"), nullptr);  // a face name is not a family
    EXPECT_EQ(family_font(*gui_, ""), nullptr);
}

// Only the embedded faces are baked, each a borrowed view of the program's bytes: the toolkit's
// own font is not among them and nothing was copied.
TEST_F(InstalledFontsTest, BorrowsTheEmbeddedBytesAndNothingElse) {
    const ImFontAtlas& atlas = *gui_->IO.Fonts;
    ASSERT_FALSE(atlas.ConfigData.empty());
    for (const ImFontConfig& config : atlas.ConfigData) {
        bool embedded = false;
        for (const EmbeddedFace& face : embedded_faces()) {
            embedded = embedded || (config.FontData == face.bytes.data() &&
                                    static_cast<std::size_t>(config.FontDataSize) == face.bytes.size());
        }
        EXPECT_TRUE(embedded) << config.Name;
        EXPECT_FALSE(config.FontDataOwnedByAtlas) << config.Name;
    }
}

// Merging gives fallback order: each glyph comes from the first face of its family that has it,
// which the glyph's advance shows (the faces' advances differ). A code point no face has is left
// to the toolkit's replacement glyph.
TEST_F(InstalledFontsTest, TakesEveryGlyphFromTheFirstFaceOfItsFamilyThatHasIt) {
    const auto families = font_families();
    for (const Baked& baked : baked_fonts()) {
        ASSERT_NE(baked.font, nullptr) << baked.label;
        for (const char32_t c : baked_code_points()) {
            const FaceReader* source = nullptr;
            for (const std::string& face : families.at(baked.family)) {
                if (face_reader(face).has(c)) {
                    source = &face_reader(face);
                    break;
                }
            }
            const ImFontGlyph* glyph = baked.font->FindGlyphNoFallback(static_cast<ImWchar>(c));
            if (source == nullptr) {
                EXPECT_EQ(glyph, nullptr) << baked.label << " U+" << std::hex << static_cast<unsigned>(c);
                continue;
            }
            ASSERT_NE(glyph, nullptr) << baked.label << " U+" << std::hex << static_cast<unsigned>(c);
            EXPECT_NEAR(glyph->AdvanceX, source->advance(c, baked.font->FontSize), 1e-3)
                << baked.label << " U+" << std::hex << static_cast<unsigned>(c) << " from " << source->name();
        }
    }
}

// Glyphs a family's first face lacks, taken from a later face.
TEST_F(InstalledFontsTest, FallsBackForGlyphsTheFirstFaceLacks) {
    struct Case {
        std::string_view family;
        char32_t code_point;
        std::string_view lacking_face;
        std::string_view source_face;
    };
    const Case cases[] = {
        {"monospace", U'∖', "mono", "sans"},
        {"math", U'ℓ', "serif", "sans"},
        {"math-it", U'∯', "serif-it", "sans"},
        {"math-bf", U'∮', "serif-bf", "sans"},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(face_reader(c.lacking_face).has(c.code_point)) << c.family;
        ASSERT_TRUE(face_reader(c.source_face).has(c.code_point)) << c.family;
        const ImFont* font = family_font(*gui_, c.family);
        ASSERT_NE(font, nullptr) << c.family;
        const ImFontGlyph* glyph = font->FindGlyphNoFallback(static_cast<ImWchar>(c.code_point));
        ASSERT_NE(glyph, nullptr) << c.family;
        EXPECT_NEAR(glyph->AdvanceX, face_reader(c.source_face).advance(c.code_point, 32.0F), 1e-3) << c.family;
    }
}

void collect_code_points(const qor::json::JsonValue& value, std::set<char32_t>& code_points) {
    const auto add_text = [&](std::string_view text) {
        for (const char32_t c : qor::text::to_char_vec(text)) code_points.insert(c);
    };
    if (value.is_string()) {
        add_text(value.as_string());
    } else if (value.is_array()) {
        for (const auto& item : value.items()) collect_code_points(item, code_points);
    } else if (value.is_object()) {
        for (const auto& [key, member] : value.members()) {
            add_text(key);
            collect_code_points(member, code_points);
        }
    }
}

// Every character the program shows that DejaVu can draw is baked into every family: the three
// embedded documents, the interface's own texts and the characters the equations set as text.
TEST_F(InstalledFontsTest, CoversTheDocumentsAndTheInterfaceTexts) {
    std::set<char32_t> code_points;
    for (const std::string_view document :
         {valmora::embedded_model_pack(), valmora::embedded_model_descriptor(), valmora::embedded_family_index()}) {
        const auto parsed = qor::json::parse_json(document);
        ASSERT_TRUE(parsed.has_value());
        collect_code_points(*parsed, code_points);
    }
    const std::string_view interface_texts[] = {
        "☀ Light",
        "☾ Dark",
        "Keyboard: Ctrl+K search · Enter compute · ↑ ↓ choose a search result · Esc clear",
        "{} · {}",
        "{} — {}",
        " …",
        "•",
        "Ask in words, e.g. A 3 kg object moves at 4 m/s. What is its kinetic energy?",
        // Operators, big operators, fences, primes and symbols of the equations.
        "+−·×÷±∓∩∪∖∧∨⊕⊗⊙∘∗∙⊔=<>≤≥≈≠:",
        "∑∏∫∬∭∮∯√‖⌊⌋⌈⌉⟨⟩ℓ∂∞Δ⊤′″‴",
        "αβγδεζηθικλμνξοπρστυφχψω ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ",
    };
    for (const std::string_view text : interface_texts) {
        for (const char32_t c : qor::text::to_char_vec(text)) code_points.insert(c);
    }
    ASSERT_GT(code_points.size(), 95U);  // the documents' ASCII at least
    for (const char32_t c : code_points) {
        if (c < 0x20) continue;  // line breaks and tabs are laid out, never drawn
        bool drawable = false;
        for (const EmbeddedFace& face : embedded_faces()) drawable = drawable || face_reader(face.name).has(c);
        if (!drawable) continue;
        for (const Baked& baked : baked_fonts()) {
            ASSERT_NE(baked.font, nullptr) << baked.label;
            EXPECT_NE(baked.font->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr)
                << baked.label << " lacks U+" << std::hex << static_cast<unsigned>(c);
        }
    }
}

// The atlas is one texture the window uploads at start-up; all fonts together stay a modest size.
TEST_F(InstalledFontsTest, FitsTheAtlasInAModestTexture) {
    std::printf("font atlas %d x %d\n", atlas_width_, atlas_height_);
    EXPECT_LE(atlas_width_, 2048);
    EXPECT_LE(atlas_height_, 2048);
}

// The toolkit has no minimum widget height: the theme's frame padding gives a button in the
// button style the 26 pixels every interactive widget has.
TEST_F(InstalledFontsTest, ButtonInTheButtonStyleIs26High) {
    for (const bool dark : {false, true}) {
        apply_theme(*gui_, dark);
        ImGui::SetCurrentContext(gui_);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // a test leaves no settings file behind
        io.DisplaySize = ImVec2(800.0F, 600.0F);
        io.DeltaTime = 1.0F / 60.0F;
        ImGui::NewFrame();
        ImGui::Begin("probe");
        ImGui::PushFont(style_font(*gui_, TextStyle::button));
        ImGui::Button("Compute");
        EXPECT_EQ(ImGui::GetItemRectSize().y, 26.0F) << "dark " << dark;
        ImGui::PopFont();
        ImGui::End();
        ImGui::EndFrame();
    }
}

}  // namespace
}  // namespace torvik::app
