#include "compute/svg_font_database.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "fonts/embedded_faces.h"

namespace torvik::compute {

namespace {

// The faces in the order the font library is given them: the first that fits best wins a tie.
constexpr std::array<std::string_view, 3> figure_faces{"sans", "bold", "mono"};

// The family rules. A pattern that names no generic family gets sans-serif last, so unknown
// families (and the parser's own default) end on "DejaVu Sans"; the generic names are then
// replaced by the embedded families, bound as strongly as the name they stand for.
constexpr char family_rules[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match target="pattern">
    <test qual="all" name="family" compare="not_eq"><string>sans-serif</string></test>
    <test qual="all" name="family" compare="not_eq"><string>serif</string></test>
    <test qual="all" name="family" compare="not_eq"><string>monospace</string></test>
    <edit name="family" mode="append_last"><string>sans-serif</string></edit>
  </match>
  <alias binding="same"><family>serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias binding="same"><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias binding="same"><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
</fontconfig>
)";

bool write_all(int fd, std::span<const unsigned char> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

// A sealed in-memory file holding the face, named by a path the font library can open; none
// when the system refuses one. The descriptor stays open for the life of the process: the
// font library opens the face by that path whenever it draws with it, and nothing ever
// touches the disk.
std::optional<std::string> face_in_memory_file(const fonts::EmbeddedFace& face) {
    const std::string name = "torvik-" + std::string(face.name);
    const int fd = ::memfd_create(name.c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return std::nullopt;
    if (face.bytes.empty() || !write_all(fd, face.bytes)) {
        ::close(fd);
        return std::nullopt;
    }
    ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
    return "/proc/self/fd/" + std::to_string(fd);
}

// A configuration without the system's configuration files, font folders or caches: the
// embedded faces, the family rules and no rescanning.
FcConfig* build_configuration() {
    FcConfig* config = FcConfigCreate();
    if (config == nullptr) return nullptr;
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(family_rules), FcTrue);
    // An empty system font set now, so that making the configuration current scans nothing.
    FcConfigBuildFonts(config);
    for (std::string_view name : figure_faces) {
        if (const std::optional<std::string> path = face_in_memory_file(fonts::embedded_face(name))) {
            FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path->c_str()));
        }
    }
    FcConfigSetRescanInterval(config, 0);
    return config;
}

}  // namespace

void svg_font_database() {
    // The reference made here is never given back: the configuration outlives every font map
    // and font set taken from it, whatever becomes current later.
    static const bool made_current = [] {
        FcConfig* config = build_configuration();
        return config != nullptr && FcConfigSetCurrent(config) == FcTrue;
    }();
    static_cast<void>(made_current);
}

}  // namespace torvik::compute
