/*
 * frameTree grants a budget of 20000 and hands the main timeline to timelineTree, which replays
 * control tags into a display list keyed by depth. Each placed character goes through
 * characterNode, which calls timelineTree again for a sprite's frames and itself for a button's
 * records. The budget travels by reference through this mutual recursion, so sibling branches draw
 * on one count. Tags other than place and remove are passed over.
 */
#pragma once

// Test-only: the render tree of a frame, built by replaying PlaceObject/RemoveObject of the
// timeline up to that frame. Sprites show their first frame. Enough to render parsed files in
// parser and renderer tests without the player core.

#include "flash/render/renderTree.h"
#include "flash/swf/swfFilters.h"
#include "flash/swf/swfTypes.h"

#include <map>

namespace vedaris::flash::test {

// The index is the position of an alternative in the variant behind Character::data, so reordering
// that variant changes this mapping without a compile error. Alternatives not listed fall back to
// Container.
inline render::RenderNode::Kind nodeKind(const swf::Character &c)
{
    using K = render::RenderNode;
    switch (c.data.index()) {
    case 1: return K::Shape;
    case 2: return K::MorphShape;
    case 3: return K::Bitmap;
    case 5: return K::StaticText;
    case 6: return K::EditText;
    case 8: return K::Button;
    default: return K::Container;
    }
}

// Sprites that place themselves several times multiply at every level; the
// budget bounds the whole tree, not just its depth.
inline render::RenderNode timelineTree(const swf::Movie &movie, const std::vector<swf::Frame> &frames,
                                       size_t frame, int nesting, int &budget);

inline render::RenderNode characterNode(const swf::Movie &movie, uint16_t id, int nesting, int &budget)
{
    render::RenderNode n;
    n.characterId = id;
    const swf::Character *c = movie.character(id);
    // An unknown id or a spent budget still yields a node with its id but no children, so the
    // caller has something to place.
    if (!c || --budget <= 0) return n;
    n.kind = nodeKind(*c);
    if (auto g = movie.scalingGrids.constFind(id); g != movie.scalingGrids.constEnd())
        n.scale9Grid = QRectF(g->xMin, g->yMin, g->width(), g->height());
    // Main timeline characters have nesting 0, so a sprite that contains itself stops expanding at
    // level 16.
    if (const auto *s = std::get_if<swf::Sprite>(&c->data); s && nesting < 16)
        n.children = timelineTree(movie, s->frames, 0, nesting + 1, budget).children;
    if (const auto *b = std::get_if<swf::Button>(&c->data); b && nesting < 16) {
        // Only records of the up state are drawn, in record order.
        for (const swf::ButtonRecord &r : b->records) {
            if (!r.stateUp) continue;
            render::RenderNode child = characterNode(movie, r.characterId, nesting + 1, budget);
            child.matrix = r.matrix;
            child.cxform = r.colorTransform;
            child.depth = r.depth;
            n.children.push_back(std::move(child));
        }
    }
    return n;
}

inline render::RenderNode timelineTree(const swf::Movie &movie, const std::vector<swf::Frame> &frames,
                                       size_t frame, int nesting, int &budget)
{
    // The map sorts by depth, so the root's children come out lowest first, the drawing order.
    std::map<int, render::RenderNode> list;
    for (size_t f = 0; f <= frame && f < frames.size(); ++f) {
        for (const swf::ControlTag &t : frames[f].tags) {
            if (const auto *p = std::get_if<swf::PlaceObject>(&t)) {
                auto it = list.find(p->depth);
                // An occupied depth with both flags set is a swap: the new character inherits
                // matrix, colour transform and clip depth, then the tag's own fields override
                // them. Without a character the tag modifies what is there, and is ignored if the
                // depth is empty.
                const bool replace = p->hasCharacter && (!p->move || it == list.end());
                if (replace || (p->hasCharacter && p->move)) {
                    render::RenderNode n = characterNode(movie, p->characterId, nesting, budget);
                    if (it != list.end() && p->move) {
                        n.matrix = it->second.matrix;
                        n.cxform = it->second.cxform;
                        n.clipDepth = it->second.clipDepth;
                    }
                    list[p->depth] = std::move(n);
                } else if (it == list.end()) {
                    continue;
                }
                render::RenderNode &n = list[p->depth];
                n.depth = p->depth;
                if (p->hasMatrix) n.matrix = p->matrix;
                if (p->hasColorTransform) n.cxform = p->colorTransform;
                if (p->hasRatio) n.ratio = p->ratio;
                if (p->hasClipDepth) n.clipDepth = p->clipDepth;
                if (p->hasVisible) n.visible = p->visible;
                if (p->hasFilterList) n.filters = swf::decodeFilters(p->filterData);
                if (p->hasBlendMode) n.blendMode = p->blendMode;
                if (p->hasBackgroundColor) {
                    n.hasOpaqueBackground = true;
                    n.opaqueBackground = p->backgroundColor;
                }
            } else if (const auto *r = std::get_if<swf::RemoveObject>(&t)) {
                list.erase(r->depth);
            }
        }
    }
    render::RenderNode root;
    for (auto &[depth, n] : list) root.children.push_back(std::move(n));
    return root;
}

inline render::RenderNode frameTree(const swf::Movie &movie, size_t frame = 0)
{
    int budget = 20000;
    return timelineTree(movie, movie.frames, frame, 0, budget);
}

}  // namespace vedaris::flash::test
