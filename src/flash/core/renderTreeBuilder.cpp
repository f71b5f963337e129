// The snapshot of one frame the renderer draws: the display list as a tree of
// placed characters (a button's those of the state it shows), with script masks resolved.

#include "flash/core/renderTreeBuilder.h"

#include "flash/core/avm1Vm.h"
#include "flash/core/drawing.h"
#include "flash/core/focusManager.h"
#include "flash/core/player.h"

#include <QPolygonF>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace vedaris::flash::core {

namespace {

swf::RGBA rgb(uint32_t c) { return {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255}; }

int32_t twips(double v) { return int32_t(std::clamp(std::round(v), -1e9, 1e9)); }

// The field's definition with what scripts set since: its box, wrapping, password and the
// new-text format (a field made by createTextField has only these).
std::shared_ptr<const swf::EditText> fieldDescription(const EditTextInstance *t)
{
    auto e = std::make_shared<swf::EditText>(t->definition() ? *t->definition() : swf::EditText{});
    const QRectF b = t->localBounds();
    e->bounds = {twips(b.left()), twips(b.right()), twips(b.top()), twips(b.bottom())};
    e->wordWrap = t->props.wordWrap;
    e->multiline = t->props.multiline;
    e->password = t->props.password;
    e->useOutlines = t->props.embedFonts;
    e->html = true;
    e->fontHeight = uint16_t(std::clamp(t->newFormat.c.size * 20, 20.0, 65535.0));
    e->align = swf::TextAlign(int(t->newFormat.p.align));
    e->textColor = rgb(t->newFormat.c.color);
    e->hasTextColor = true;
    return e;
}

render::RenderNode::FieldRun fieldRun(const TextContent::Run &r)
{
    render::RenderNode::FieldRun f;
    f.length = r.length;
    f.face = r.style.c.font;
    f.size = (std::isfinite(r.style.c.size) ? std::clamp(r.style.c.size, 1.0, 1000.0) : 12.0) * 20;
    f.color = rgb(r.style.c.color);
    f.bold = r.style.c.bold;
    f.italic = r.style.c.italic;
    f.underline = r.style.c.underline;
    f.url = r.style.c.url;
    f.align = swf::TextAlign(int(r.style.p.align));
    f.bullet = r.style.p.bullet;
    return f;
}

} // namespace


void RenderTreeBuilder::buildNode(DisplayObject *d, render::RenderNode &node) const
{
    node.characterId = d->characterId;
    node.matrix = d->matrix;
    node.cxform = d->cxform;
    node.ratio = d->ratio;
    node.depth = d->depth;
    node.clipDepth = d->clipDepth;
    node.visible = d->visible;
    node.filters = d->filters;
    node.blendMode = d->blendMode;
    node.hasOpaqueBackground = d->hasOpaqueBackground;
    node.opaqueBackground = d->opaqueBackground;
    node.scale9Grid = d->scale9Grid;
    if (node.scale9Grid.isEmpty())
        if (auto it = m_movie.scalingGrids.constFind(d->characterId); it != m_movie.scalingGrids.constEnd())
            node.scale9Grid = QRectF(it->xMin, it->yMin, it->width(), it->height());
    switch (d->type()) {
    case DisplayObject::Type::MovieClip: {
        node.kind = render::RenderNode::Container;
        if (const Drawing *dr = d->asClip()->drawing.get())
            node.drawing = dr->shape();
        if (const auto &loaded = d->asClip()->loadedMovie; loaded && loaded.get() != &m_movie) {
            // A loaded movie's children come from its own dictionary.
            node.movie = loaded;
            RenderTreeBuilder(*loaded).buildChildren(d->asClip(), node);
        } else {
            buildChildren(d->asClip(), node);
        }
        break;
    }
    case DisplayObject::Type::EditText: {
        auto *t = static_cast<EditTextInstance *>(d);
        node.kind = render::RenderNode::EditText;
        node.html = t->html;
        node.text = t->html ? t->htmlText() : t->plainText();
        // Drawn run by run, so formats set by scripts show.
        node.fieldText = t->plainText().isNull() ? QString(QLatin1String("")) : t->plainText();
        node.fieldRuns.reserve(t->content.runs().size());
        for (const TextContent::Run &r : t->content.runs())
            node.fieldRuns.push_back(fieldRun(r));
        node.field = fieldDescription(t);
        node.fieldBackground = t->props.background;
        node.fieldBorder = t->props.border;
        node.fieldBackgroundColor = rgb(t->props.backgroundColor);
        node.fieldBorderColor = rgb(t->props.borderColor);
        node.scroll = std::max(0, t->props.scroll - 1);
        node.hscroll = std::max(0, t->props.hscroll);
        const FocusManager &focus = t->player().focus();
        if (focus.focused() == t && focus.caretIndex() >= 0) {
            node.caret = focus.caretIndex();
            node.selectionBegin = focus.beginIndex();
            node.selectionEnd = focus.endIndex();
            // Only a field that takes typing shows where typing goes.
            node.caretVisible = t->props.input && focus.caretShown();
        }
        break;
    }
    case DisplayObject::Type::Button:
        // The children of the state the button shows.
        node.kind = render::RenderNode::Button;
        buildChildren(d->asContainer(), node);
        break;
    case DisplayObject::Type::Graphic: {
        const auto &data = d->character->data;
        if (std::holds_alternative<swf::MorphShape>(data))
            node.kind = render::RenderNode::MorphShape;
        else if (std::holds_alternative<swf::StaticText>(data))
            node.kind = render::RenderNode::StaticText;
        else if (std::holds_alternative<swf::Bitmap>(data))
            node.kind = render::RenderNode::Bitmap;
        else
            node.kind = render::RenderNode::Shape;
        break;
    }
    }
}

void RenderTreeBuilder::buildChildren(MovieClip *mc, render::RenderNode &node) const
{
    // Masks set by setMask() are emitted right before the clip they mask, with a
    // clip depth that covers that clip only; their own place shows nothing.
    QSet<const DisplayObject *> scriptMasks;
    for (const auto &[depth, c] : mc->children())
        if (c->maskedBy && c->maskedBy->display && c->maskedBy->display->parent == mc)
            scriptMasks.insert(c->maskedBy->display);
    node.children.reserve(mc->children().size());
    for (const auto &[depth, c] : mc->children()) {
        if (scriptMasks.contains(c.get()) || c->unloaded)
            continue; // an unloaded clip is gone but for its unload handler
        if (!c->character && c->type() != DisplayObject::Type::MovieClip && c->type() != DisplayObject::Type::EditText)
            continue; // nothing to draw from (a script-made field carries its own description)
        if (c->maskedBy && c->maskedBy->display && c->maskedBy->display->parent == mc) {
            render::RenderNode maskNode;
            buildNode(c->maskedBy->display, maskNode);
            maskNode.depth = c->depth;
            maskNode.clipDepth = c->depth;
            maskNode.visible = true;
            node.children.push_back(std::move(maskNode));
        }
        node.children.emplace_back();
        buildNode(c.get(), node.children.back());
    }
}

render::RenderNode RenderTreeBuilder::build(MovieClip *rootClip) const
{
    render::RenderNode root;
    buildNode(rootClip, root);
    root.characterId = 0;
    if (const DisplayObject *d = rootClip->player().focus().focusRectTarget()) {
        const QRectF b = d->localBounds();
        if (!b.isEmpty()) {
            const swf::Matrix m = d->stageMatrix();
            auto map = [&m](QPointF p) { return QPointF(m.a * p.x() + m.c * p.y() + m.tx, m.b * p.x() + m.d * p.y() + m.ty); };
            const QPolygonF corners{QVector<QPointF>{map(b.topLeft()), map(b.topRight()), map(b.bottomRight()), map(b.bottomLeft())}};
            root.focusRect = corners.boundingRect();
        }
    }
    return root;
}

} // namespace vedaris::flash::core
