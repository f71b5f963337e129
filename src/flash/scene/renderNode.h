#pragma once
// The neutral description of one frame that the core hands to the renderer: a tree of placed
// characters with their own matrix and colour transform (relative to the parent), in depth order.
// It sits beside both, so the core builds it without knowing the renderer.

#include "flash/swf/swfFilters.h"
#include "flash/swf/swfTypes.h"

#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

namespace vedaris::flash::render {

// A text field's description as a snapshot holds it: shared, and compared by
// content, since the core describes the field anew for every snapshot.
struct FieldDescription : std::shared_ptr<const swf::EditText> {
    using std::shared_ptr<const swf::EditText>::shared_ptr;
    FieldDescription(std::shared_ptr<const swf::EditText> p) : std::shared_ptr<const swf::EditText>(std::move(p)) {}
    bool operator==(const FieldDescription &o) const { return get() == o.get() || (get() && o.get() && *get() == *o.get()); }
};

struct RenderNode {
    enum Kind : uint8_t { Container, Shape, MorphShape, StaticText, EditText, Bitmap, Button };
    Kind kind = Container;
    uint16_t characterId = 0;       // 0 for the root container
    swf::Matrix matrix;             // relative to the parent
    swf::ColorTransform cxform;     // relative to the parent
    uint16_t ratio = 0;             // MorphShape
    int depth = 0;
    int clipDepth = 0;              // > 0: this node masks the following siblings with depth <= clipDepth
    bool visible = true;
    // Compositing: filters in order, the blend mode (0 and 1 normal, then layer,
    // multiply, screen, lighten, darken, difference, add, subtract, invert, alpha,
    // erase, overlay, hardlight), a solid background behind the node's bounds.
    std::vector<swf::Filter> filters;
    uint8_t blendMode = 0;
    bool hasOpaqueBackground = false;
    swf::RGBA opaqueBackground;
    // A Container's 9-slice grid in its own twips (empty: none): scaled, the
    // shapes directly inside keep their corners and stretch only their middles.
    QRectF scale9Grid;
    std::vector<RenderNode> children;  // Container and Button (the current state's records), by depth
    // Container: what scripts drew into the clip, drawn under its children.
    std::shared_ptr<const swf::Shape> drawing;
    // Container: the movie whose dictionary its children's character ids name (a
    // movie loaded into the clip); null: the same as the parent's (the player's own
    // movie at the root).
    std::shared_ptr<const swf::Movie> movie;

    // EditText: what the field shows now (its variable's value or its own text).
    QString text;
    bool html = false;
    int scroll = 0;                 // first visible line (scroll property, 1-based in AS; 0 here = top)
    bool hasTextColorOverride = false;
    swf::RGBA textColorOverride;
    // EditText: the field as the core holds it now (its box and settings), so fields made or
    // changed by scripts draw as they are; null draws the definition as it stands.
    FieldDescription field;
    QString formattedText;          // the text with its runs' formats, as HTML, when `field` is set
    // A field the core describes: its characters (paragraphs end at '\r') and their formats
    // run by run, drawn from these rather than from HTML when `fieldText` is not null.
    struct FieldRun {
        int length = 0;
        QString face;
        double size = 240;          // twips
        swf::RGBA color{0, 0, 0, 255};
        bool bold = false, italic = false, underline = false;
        QString url;
        swf::TextAlign align = swf::TextAlign::Left;  // of the paragraph it starts
        bool bullet = false;
        bool operator==(const FieldRun &) const = default;
    };
    QString fieldText;
    std::vector<FieldRun> fieldRuns;
    bool fieldBackground = false, fieldBorder = false;
    swf::RGBA fieldBackgroundColor{255, 255, 255, 255}, fieldBorderColor{0, 0, 0, 255};
    // EditText with the keyboard focus: its selection [selectionBegin, selectionEnd) and caret
    // as indices of its characters (caret -1: the field has no focus), and whether the caret
    // is in the shown half of its blink. The horizontal scroll in pixels.
    int caret = -1, selectionBegin = 0, selectionEnd = 0;
    bool caretVisible = false;
    int hscroll = 0;
    // The root: the rectangle around the object Tab gave the focus to, in stage twips (empty: none).
    QRectF focusRect;

    // Two snapshots that compare equal draw the same picture: every member takes
    // part; a drawing compares by identity (one that changes while a snapshot
    // holds it is copied first).
    bool operator==(const RenderNode &) const = default;
};

}  // namespace vedaris::flash::render
