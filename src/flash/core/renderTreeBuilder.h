#pragma once
// Builds the render tree of a frame from the display list.

#include "flash/core/displayObject.h"
#include "flash/scene/renderNode.h"

namespace vedaris::flash::core {

class RenderTreeBuilder {
public:
    explicit RenderTreeBuilder(const swf::Movie &movie) : m_movie(movie) {}
    render::RenderNode build(MovieClip *root) const;

private:
    void buildNode(DisplayObject *d, render::RenderNode &node) const;
    void buildChildren(MovieClip *mc, render::RenderNode &node) const;

    const swf::Movie &m_movie;
};

} // namespace vedaris::flash::core
