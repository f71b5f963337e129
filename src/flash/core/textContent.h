#pragma once
// What a text field holds: its characters (paragraphs end at '\r') with a format per run of
// characters, the paragraph settings taken from each paragraph's first character, and the
// HTML subset scripts read and write through htmlText, in the player's own spelling.

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace vedaris::flash::core {

struct CharFormat {
    QString font = QStringLiteral("Times New Roman");
    double size = 12; // pixels
    uint32_t color = 0;
    bool bold = false, italic = false, underline = false, kerning = false;
    double letterSpacing = 0;
    QString url, target;
    bool operator==(const CharFormat &) const = default;
};

enum class ParaAlign : uint8_t { Left, Right, Center, Justify };

struct ParaFormat {
    ParaAlign align = ParaAlign::Left;
    double blockIndent = 0, indent = 0, leading = 0, leftMargin = 0, rightMargin = 0;
    bool bullet = false;
    std::vector<double> tabStops;
    bool operator==(const ParaFormat &) const = default;
};

struct TextStyle {
    CharFormat c;
    ParaFormat p;
    bool operator==(const TextStyle &) const = default;
};

QString alignName(ParaAlign a); // "left", "right", ...
bool parseAlign(const QString &word, ParaAlign &out);

class TextContent {
public:
    struct Run {
        int length = 0;
        TextStyle style;
    };

    const QString &text() const { return m_text; }
    int size() const { return int(m_text.size()); }
    const std::vector<Run> &runs() const { return m_runs; }

    // The style of character i, clamped into the text; `fallback` when the text is empty.
    const TextStyle &styleAt(int i, const TextStyle &fallback) const;
    // Replaces [from, to) by `s` in `style`; line breaks of any kind become '\r'.
    void replace(int from, int to, const QString &s, const TextStyle &style);
    void setText(const QString &s, const TextStyle &style) { replace(0, size(), s, style); }
    // Calls `change(TextStyle &)` on every run within [from, to), splitting runs at the ends.
    template <class F> void restyle(int from, int to, F &&change)
    {
        splitAt(from);
        splitAt(to);
        int pos = 0;
        for (Run &r : m_runs) {
            if (pos >= from && pos + r.length <= to)
                change(r.style);
            pos += r.length;
        }
        merge();
    }
    // The paragraph holding character i: [begin, end) without its '\r'.
    std::pair<int, int> paragraphAt(int i) const;
    // Every paragraph takes the settings of its first character.
    void normalizeParagraphs();

    // htmlText as the player wrote it: <TEXTFORMAT>, <P ALIGN> or <LI>, <FONT>, <A>, <B>, <I>, <U>.
    QString toHtml(const TextStyle &fallback) const;
    // Reads the HTML subset; `multiline` false joins paragraphs; `condenseWhite` folds runs
    // of white space into one space. `before8` reads it as movies before version 8 saw it:
    // white space alone between tags is nothing, and fonts take no kerning attribute.
    void setHtml(const QString &html, const TextStyle &base, bool multiline, bool condenseWhite,
                 bool before8 = false);

private:
    QString writeHtml(const TextStyle &fallback) const;
    void splitAt(int pos);
    void merge();

    QString m_text;
    std::vector<Run> m_runs; // lengths add up to m_text.size()
    // The last toHtml() and the fallback it was written with: every frame draws a field from
    // its HTML, and a long text must not be written out again while it stays the same.
    mutable QString m_html;
    mutable TextStyle m_htmlFallback;
    mutable bool m_htmlValid = false;
};

} // namespace vedaris::flash::core
