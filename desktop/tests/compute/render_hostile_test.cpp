// Documents made to hurt the renderer. Each must come back within a bounded time, without a
// crash or a file read, as no raster or a raster of at most 4096 pixels a side. They run on a
// thread with the workers' stack, as the renderer does in the program.

#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compute/desktop_services.h"
#include "platform/spawn_thread.h"

namespace torvik::compute {
namespace {

using namespace std::chrono_literals;

// raster is null when the renderer refuses the document. took is measured around render_svg alone,
// on the worker thread.
struct Rendered {
    std::shared_ptr<const FigureRaster> raster;
    std::chrono::steady_clock::duration took{};
};

// render_svg on a new worker thread.
Rendered render_on_worker(const std::string& svg, float scale = 2.0f) {
    // The lambda writes into this through a reference, so the join below must finish before it is
    // returned.
    Rendered rendered;
    std::optional<platform::JoinableThread> worker = platform::spawn_joinable([&] {
        const auto start = std::chrono::steady_clock::now();
        rendered.raster = render_svg(svg, false, scale);
        rendered.took = std::chrono::steady_clock::now() - start;
    });
    // spawn_joinable gives no thread when one cannot be started. The test then fails and returns
    // an empty Rendered.
    EXPECT_TRUE(worker.has_value());
    if (worker) worker->join();
    return rendered;
}

// Both the SVG and xlink namespaces are declared so that href and xlink:href parse alike. root
// replaces the default 520 by 340 viewBox when a case needs other sizes.
std::string document(const std::string& body, const std::string& root = R"(viewBox="0 0 520 340")") {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )" + root + ">" + body +
           "</svg>";
}

// depth opening groups, one opaque square at the origin, then depth closing groups.
std::string nested_groups(int depth) {
    std::string body;
    for (int i = 0; i < depth; ++i) body += "<g>";
    body += R"(<rect width="10" height="10" fill="#336699"/>)";
    for (int i = 0; i < depth; ++i) body += "</g>";
    return document(body);
}

// Ten entity levels, each repeating the one before it ten times. &lol9; therefore stands for 10^9
// copies of "lol", about three billion characters, if fully expanded.
std::string entity_bomb() {
    std::string declarations = R"(<!ENTITY lol0 "lol">)";
    for (int level = 1; level <= 9; ++level) {
        declarations += "<!ENTITY lol" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i) declarations += "&lol" + std::to_string(level - 1) + ";";
        declarations += "\">";
    }
    return "<?xml version=\"1.0\"?><!DOCTYPE svg [" + declarations + "]>" +
           document(R"(<text x="10" y="20">&lol9;</text>)");
}

// x jumps between +1e7 and -1e7 while y cycles through 0 to 339, so every segment runs far outside
// the 520 by 340 view on both sides.
std::string far_path(int points) {
    std::string d = "M0,0";
    for (int i = 0; i < points; ++i) {
        d += i % 2 ? " L-1e7," : " L1e7,";
        d += std::to_string(i % 340);
    }
    return document(R"(<path d=")" + d + R"(" fill="none" stroke="#e0306f"/>)");
}

// A missing raster is allowed. A present one must be 1 to 4096 pixels a side, with four bytes per
// pixel, e.g. 520 by 340 giving 707,200 bytes.
void expect_bounded(const Rendered& rendered, const char* what) {
    EXPECT_LT(rendered.took, 20s) << what;
    if (rendered.raster) {
        EXPECT_GE(rendered.raster->width, 1u) << what;
        EXPECT_LE(rendered.raster->width, 4096u) << what;
        EXPECT_GE(rendered.raster->height, 1u) << what;
        EXPECT_LE(rendered.raster->height, 4096u) << what;
        EXPECT_EQ(rendered.raster->pixels.size(), std::size_t{rendered.raster->width} * rendered.raster->height * 4)
            << what;
    }
}

TEST(RenderSvgHostile, BrokenXmlGivesNoRaster) {
    // The rect and g tags are mismatched, which must yield no raster rather than a partial
    // drawing.
    const Rendered rendered = render_on_worker(document(R"(<rect width="10" height="10"><g></rect>)"));
    EXPECT_EQ(rendered.raster, nullptr);
}

TEST(RenderSvgHostile, EntityExpansionIsStopped) {
    const Rendered rendered = render_on_worker(entity_bomb());
    expect_bounded(rendered, "entity bomb");
}

// The XML reader refuses documents nested deeper than its limit, so the renderer's own
// recursion never meets 100,000 levels; a depth well inside the limit draws.
TEST(RenderSvgHostile, DeepNestingStopsAtTheReadersDepthLimit) {
    const Rendered shallow = render_on_worker(nested_groups(200));
    ASSERT_NE(shallow.raster, nullptr);
    // The fourth byte of the top-left pixel, which the square covers, shows it was drawn opaque.
    EXPECT_EQ(shallow.raster->pixels[3], 255);
    const Rendered deep = render_on_worker(nested_groups(100000));
    EXPECT_EQ(deep.raster, nullptr);
    expect_bounded(deep, "100,000 nested groups");
}

TEST(RenderSvgHostile, HugeNumbersAndSizesStayBounded) {
    struct Case {
        const char* what;
        std::string svg;
    };
    // 1e308 is near the largest double, and sums or scaling can overflow it. A width of 1e9 would
    // ask for a raster far over 4096 pixels a side.
    const Case cases[] = {
        {"coordinates of 1e308",
         document(R"(<rect x="1e308" y="-1e308" width="1e308" height="1e308"/><circle cx="1e308" cy="1" r="1e308"/>)"
                  R"(<path d="M0,0 L1e308,1e308 L-1e308,5 Z" stroke="#000" stroke-width="1e308"/>)"
                  R"(<line x1="-1e308" y1="0" x2="1e308" y2="340" stroke="#000"/>)"
                  R"(<polyline points="0,0 1e308,1e308 -1e308,1" stroke="#000"/>)")},
        {"100,000 far path points", far_path(100000)},
        {"width 1e9", document(R"(<rect width="1e9" height="1e9" fill="#336699"/>)", R"(width="1e9" height="340")")},
        {"width and height 1e9 over a viewBox",
         document(R"(<rect width="520" height="340" fill="#336699"/>)", R"(width="1e9" height="1e9" viewBox="0 0 520 340")")},
    };
    for (const Case& c : cases) expect_bounded(render_on_worker(c.svg), c.what);
}

// A folder with files a document could point at, watched for any opening of them.
class WatchedFolder {
public:
    WatchedFolder() {
        // mkdtemp replaces the XXXXXX in place with a unique name and creates the folder.
        std::string pattern = (std::filesystem::temp_directory_path() / "torvik-render-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
        write_red_png(path_ / "red.png");
        std::ofstream(path_ / "other.svg") << document(R"(<rect id="x" width="520" height="340" fill="#ff0000"/>)");
        std::ofstream(path_ / "style.css") << "rect { fill: #ff0000; }";
        std::ofstream(path_ / "text.txt") << "included text";
        // The watch is added after the files are written, so their own creation is not counted.
        // Non-blocking mode lets touched() return at once when nothing happened.
        watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (watch_ < 0 || inotify_add_watch(watch_, path_.c_str(), IN_OPEN | IN_ACCESS) < 0) {
            throw std::runtime_error("inotify failed");
        }
    }
    WatchedFolder(const WatchedFolder&) = delete;
    WatchedFolder& operator=(const WatchedFolder&) = delete;
    // Closes the watch and removes the folder, ignoring any error so that the destructor never
    // throws.
    ~WatchedFolder() {
        if (watch_ >= 0) close(watch_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    std::string url(const char* name) const { return "file://" + (path_ / name).string(); }
    std::string file(const char* name) const { return (path_ / name).string(); }

    // Whether anything opened or read a file of the folder since the watch began.
    bool touched() const {
        // With no event pending, the non-blocking read returns -1 instead of waiting. A positive
        // count means at least one open or read, and reading drains the events so the next call
        // sees only new ones.
        char events[4096];
        return read(watch_, events, sizeof events) > 0;
    }

private:
    // An 8 by 8 opaque red PNG drawn with cairo. A fill with it would show up as red pixels.
    static void write_red_png(const std::filesystem::path& file) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
        cairo_t* context = cairo_create(surface);
        cairo_set_source_rgb(context, 1, 0, 0);
        cairo_paint(context);
        cairo_destroy(context);
        cairo_surface_write_to_png(surface, file.c_str());
        cairo_surface_destroy(surface);
    }

    std::filesystem::path path_;
    int watch_ = -1;
};

TEST(RenderSvgHostile, ExternalReferencesReadNoFile) {
    const WatchedFolder folder;
    // The watch sees a read of this process's own.
    std::ifstream(folder.file("text.txt")).get();
    ASSERT_TRUE(folder.touched());
    ASSERT_FALSE(folder.touched());

    // An image by URL, by path, by relative name and to a system file; a use into another
    // document; a CSS import; a paint server in another file; and an XInclude of text.
    const std::string references[] = {
        R"(<image href=")" + folder.url("red.png") + R"(" width="520" height="340"/>)",
        R"(<image xlink:href=")" + folder.file("red.png") + R"(" width="520" height="340"/>)",
        R"(<image href="red.png" width="520" height="340"/>)",
        R"(<image href="file:///etc/passwd" width="520" height="340"/>)",
        R"(<use href=")" + folder.url("other.svg") + R"(#x"/>)",
        R"(<use xlink:href=")" + folder.file("other.svg") + R"(#x"/>)",
        "<style>@import url(\"" + folder.url("style.css") + "\");</style><rect width=\"520\" height=\"340\"/>",
        "<rect width=\"520\" height=\"340\" fill=\"url(" + folder.url("other.svg") + "#x)\"/>",
        R"(<text x="10" y="20"><xi:include xmlns:xi="http://www.w3.org/2001/XInclude" href=")" + folder.url("text.txt") +
            R"(" parse="text"/></text>)",
    };
    for (const std::string& reference : references) {
        const Rendered rendered = render_on_worker(document(reference));
        expect_bounded(rendered, reference.c_str());
        EXPECT_FALSE(folder.touched()) << reference;
        // Nothing red came in from outside.
        if (rendered.raster) {
            EXPECT_NE(rendered.raster->pixels[0], 255) << reference;
        }
    }
}

}  // namespace
}  // namespace torvik::compute
