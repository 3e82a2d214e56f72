/*
 * Turns rendered figures into figure records in the same order, moving their texts and pixels
 * across, and creates a texture named after the slug only for figures that have a raster.
 */
#include "app/upload_figures.h"

#include <utility>

namespace torvik::app {

std::vector<FigureTexture> upload_figures(std::vector<compute::RenderedFigure> figures) {
    std::vector<FigureTexture> textures;
    textures.reserve(figures.size());
    for (compute::RenderedFigure& figure : figures) {
        FigureTexture texture;
        // The texture is made before the slug and raster are moved out, because it reads both.
        if (figure.raster) texture.texture.emplace(*figure.raster, "fig-" + figure.slug);
        texture.slug = std::move(figure.slug);
        texture.title = std::move(figure.title);
        texture.caption = std::move(figure.caption);
        texture.svg = std::move(figure.svg);
        texture.raster = std::move(figure.raster);
        textures.push_back(std::move(texture));
    }
    return textures;
}

}  // namespace torvik::app
