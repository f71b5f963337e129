#pragma once
// A generated window that exercises every placement rule of the container
// layout at once: a chain of nested panels docked and anchored in turn, one
// panel with a great many children docked to every side, anchored in every
// combination or hidden, and a field of small panels holding leaf controls.
// The geometry test loads it at a small size; the load benchmark at full size.

#include <QByteArray>

namespace vedaris::layoutstress {

struct Sizes {
    int depth = 64;      // nesting of the chain (page-level panel included)
    int wide = 5000;     // children of the one wide panel
    int fieldUnits = 2200; // units of the field, 20 objects each
};

inline QByteArray num(int v) { return QByteArray::number(v); }

inline QByteArray geometry(int x, int y, int w, int h)
{
    return "left=" + num(x) + "\ntop=" + num(y) + "\nwidth=" + num(w) + "\nheight=" + num(h) + "\n";
}

// The anchor key's fields are left, top, right and bottom distances, "*" for
// an edge that is not anchored.
inline const char *anchorFor(int i)
{
    static const char *const kAnchors[] = {"* * 4 *", "* * * 4", "2 * 4 *", "* 3 * 6",
                                           "* * 3 3", "5 5 * *", "* * * *", "1 * 1 2"};
    return kAnchors[i % 8];
}

inline QByteArray makeScript(const Sizes &s)
{
    QByteArray out = "[main]\ntype=form\nwidth=1000\nheight=700\nsizeable=1\n";
    // The chain: each level docked to the next side in turn or anchored.
    static const char *const kChainAlign[] = {"client", "top", "left", "none", "bottom", "right"};
    QByteArray parent;
    for (int d = 0; d < s.depth; ++d) {
        const QByteArray name = "chain" + num(d);
        out += "[" + name + "]\ntype=panel\n";
        if (!parent.isEmpty())
            out += "master=" + parent + "\n";
        out += geometry(3, 4, 900 - 10 * d, 640 - 8 * d);
        const char *align = kChainAlign[d % 6];
        if (d > 0 && qstrcmp(align, "none") != 0)
            out += QByteArray("align=") + align + "\n";
        else if (d > 0)
            out += QByteArray("anchor=") + anchorFor(d) + "\n";
        // A sibling at every level, so the docked chain shares its parent.
        out += "[chainleaf" + num(d) + "]\ntype=button\ncaption=L" + num(d) + "\n";
        if (!parent.isEmpty())
            out += "master=" + parent + "\n";
        out += geometry(5, 5, 30, 12);
        out += QByteArray("anchor=") + anchorFor(d + 3) + "\n";
        parent = name;
    }
    // The wide panel: children docked to every side, anchored, hidden.
    out += "[wide]\ntype=panel\n" + geometry(10, 10, 960, 660) + "anchor=0 0 0 0\n";
    static const char *const kWideAlign[] = {"top", "bottom", "left", "right", "none", "none", "client", "none"};
    static const char *const kWideTypes[] = {"panel", "button", "label", "panel"};
    for (int i = 0; i < s.wide; ++i) {
        out += "[w" + num(i) + "]\ntype=" + kWideTypes[i % 4] + "\nmaster=wide\n";
        out += geometry((i * 37) % 900, (i * 23) % 600, 8 + i % 13, 3 + i % 7);
        const char *align = kWideAlign[(i / 4) % 8];
        if (qstrcmp(align, "none") != 0)
            out += QByteArray("align=") + align + "\n";
        else if (i % 4 != 2) // labels take no anchor key
            out += QByteArray("anchor=") + anchorFor(i) + "\n";
        if (i % 4 == 2)
            out += "auto_size=false\ncaption=w\n";
        if (i % 11 == 5)
            out += "visible=0\n";
    }
    // The field: small panels of leaves, as a large course page has them.
    static const char *const kLeafTypes[] = {"button", "label", "edit_box", "combo_box"};
    for (int u = 0; u < s.fieldUnits; ++u) {
        QByteArray up;
        for (int d = 0; d < 4; ++d) {
            const QByteArray name = "f" + num(u) + "_" + num(d);
            out += "[" + name + "]\ntype=panel\n";
            if (!up.isEmpty())
                out += "master=" + up + "\n";
            out += d == 0 ? geometry((u % 10) * 96, (u / 10) * 30 % 660, 92, 28)
                          : geometry(1 + d, 1 + d, 90 - 2 * d, 26 - 2 * d);
            if (d == 1 && u % 3 == 0)
                out += "align=client\n";
            up = name;
        }
        for (int l = 0; l < 16; ++l) {
            out += "[c" + num(u) + "_" + num(l) + "]\ntype=" + kLeafTypes[l % 4] + "\nmaster=" + up + "\n";
            out += geometry((l % 4) * 20, (l / 4) * 5, 19, 5);
            if (l % 4 == 1)
                out += "auto_size=false\ncaption=t\n";
            if (l == 5)
                out += "align=bottom\n";
        }
    }
    return out;
}

} // namespace vedaris::layoutstress
