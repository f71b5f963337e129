/*
 * Turns a line-based movie description into the bytes of a SWF. A line is split into words, then
 * into positional words and KEY=VALUE options, and its first word picks the handler. Shapes, text
 * fields and buttons go to the writer at once, while frame events and tweens are stored and
 * replayed frame by frame after the last line, because a SWF holds its frames in sequence. The
 * movie line has to come before the others: it creates the writer, fixes the frame count and sizes
 * the event table. Errors are thrown from wherever they occur and become one message in a single
 * place.
 */
#include "movieDescription.h"

#include "flash/authoring/actionAssembler.h"
#include "flash/authoring/swfWriter.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <map>
#include <stdexcept>

namespace vedaris::swfgen {

namespace {

using namespace vedaris::flash::test;

// Descriptions give lengths in pixels and SWF stores twips, 20 to the pixel.
constexpr double kTwips = 20.0;

// A description error; the caller adds the line number.
struct DescriptionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being noreturn, it may end a branch of a function that returns a value, as the catch in
// actions() does.
[[noreturn]] void fail(const QString &why) { throw DescriptionError(why.toStdString()); }

// Words separated by blanks; double quotes keep blanks inside a word and are dropped.
QStringList words(const QString &line)
{
    QStringList out;
    QString cur;
    // any remembers that a quote was seen, so that "" yields an empty word instead of nothing.
    bool quoted = false, any = false;
    for (const QChar c : line) {
        // Quotes may open in the middle of a word: release="a b" comes out as the single word
        // release=a b.
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            any = true;
        } else if (c.isSpace() && !quoted) {
            if (any || !cur.isEmpty())
                out << cur;
            cur.clear();
            any = false;
        } else {
            cur += c;
        }
    }
    if (quoted)
        fail(QStringLiteral("unterminated quote"));
    // The last word has no blank behind it to push it out.
    if (any || !cur.isEmpty())
        out << cur;
    return out;
}

// A split description line. The directive itself is positional 0, so its arguments start at index
// 1 and the size checks in the handlers count it too.
struct Line {
    QStringList positional;
    QHash<QString, QString> options;

    QString option(const QString &key, const QString &def = QString()) const { return options.value(key, def); }
    bool has(const QString &key) const { return options.contains(key); }
};

Line splitLine(const QStringList &w)
{
    Line l;
    for (const QString &word : w) {
        const qsizetype eq = word.indexOf(QLatin1Char('='));
        // Splits at the first sign, so the value may contain more of them. A word that begins with
        // the sign has no key and stays positional. A repeated key keeps its last value.
        if (eq > 0)
            l.options.insert(word.left(eq), word.mid(eq + 1));
        else
            l.positional << word;
    }
    return l;
}

double number(const QString &text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        fail(QStringLiteral("not a number: ") + text);
    return v;
}

int integer(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok)
        fail(QStringLiteral("not an integer: ") + text);
    return v;
}

// Rounds to the nearest twip: 12.5 pixels are 250, and 0.03 pixels become 1.
int32_t twips(const QString &text) { return int32_t(std::lround(number(text) * kTwips)); }

RGBA color(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^#([0-9A-Fa-f]{6})$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        fail(QStringLiteral("not a colour #RRGGBB: ") + text);
    // The pattern has already ensured six hex digits, so the conversion cannot fail. For #FF8000
    // the shifts, cut to their low bytes, give 255, 128 and 0; the colour is opaque.
    const uint v = m.captured(1).toUInt(nullptr, 16);
    return RGBA{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255};
}

// "fscommand NAME ARGS" becomes the GetURL the player turns into an fscommand.
QByteArray actions(const QString &source)
{
    QStringList statements;
    for (QString s : source.split(QLatin1Char(';'))) {
        s = s.trimmed();
        if (s.startsWith(QLatin1String("fscommand "))) {
            // Skips the ten characters of "fscommand ". The first word after it is the name and
            // the remainder the argument: "fscommand open lesson 2" becomes getUrl
            // 'FSCommand:open' 'lesson 2'.
            const QString rest = s.mid(10).trimmed();
            const QString name = rest.section(QLatin1Char(' '), 0, 0);
            const QString args = rest.section(QLatin1Char(' '), 1).trimmed();
            s = QStringLiteral("getUrl 'FSCommand:%1' '%2'").arg(name, args);
        }
        // Empty pieces are dropped, so a semicolon at the end of the source adds no statement.
        if (!s.isEmpty())
            statements << s;
    }
    try {
        // An assembler error is thrown again as a description error, which gives it a prefix and,
        // in run(), the line number.
        return ActionAssembler::assemble(statements.join(QLatin1Char(';')));
    } catch (const std::exception &e) {
        fail(QStringLiteral("actions: ") + QString::fromUtf8(e.what()));
    }
}

ShapeSpec shapeSpec(const Line &l)
{
    if (l.positional.size() < 7)
        fail(QStringLiteral("shape NAME rect|ellipse A B C D fill=#RRGGBB"));
    const QString kind = l.positional[2];
    // For a rect the four numbers are left, top, width and height; for an ellipse they are the
    // centre and the two radii.
    const int32_t a = twips(l.positional[3]), b = twips(l.positional[4]);
    const int32_t c = twips(l.positional[5]), d = twips(l.positional[6]);
    ShapeSpec s;
    // Style numbers in a shape count from 1, with 0 meaning none. The 1 passed to the drawing
    // calls below is this fill, and line stays 0 unless a line style is added.
    s.fills.push_back(solidFill(color(l.option(QStringLiteral("fill"), QStringLiteral("#000000")))));
    uint32_t line = 0;
    if (l.has(QStringLiteral("line"))) {
        const QString v = l.option(QStringLiteral("line"));
        // The option reads WIDTH:#RRGGBB with the width in pixels, so line=2:#000000 gives a black
        // line of 40 twips.
        s.lines.push_back(lineStyle(uint16_t(twips(v.section(QLatin1Char(':'), 0, 0))), color(v.section(QLatin1Char(':'), 1))));
        line = 1;
    }
    if (kind == QLatin1String("rect")) {
        if (c <= 0 || d <= 0)
            fail(QStringLiteral("rect needs a positive width and height"));
        // The rectangle's fields run xMin, xMax, yMin, yMax, not corner by corner.
        s.rect({a, a + c, b, b + d}, 1, line);
    } else if (kind == QLatin1String("ellipse")) {
        if (c <= 0 || d <= 0)
            fail(QStringLiteral("ellipse needs positive radii"));
        // Eight quadratic arcs; the control points lie on the circumscribed octagon.
        const double k = 1.0 / std::cos(M_PI / 8);
        // Starts at the rightmost point, angle 0, where the eighth arc also ends, so the outline
        // closes.
        s.moveStyle(a + c, b, 0, 1, line);
        for (int i = 0; i < 8; ++i) {
            // The control point lies at the middle angle of the arc, pushed out by k. With both
            // radii 2000 twips the first arc has its control at (2000, 828) and its end at (1414,
            // 1414), measured from the centre.
            const double mid = (i + 0.5) * M_PI / 4, end = (i + 1) * M_PI / 4;
            s.curveTo(int32_t(std::lround(a + c * k * std::cos(mid))), int32_t(std::lround(b + d * k * std::sin(mid))),
                      int32_t(std::lround(a + c * std::cos(end))), int32_t(std::lround(b + d * std::sin(end))));
        }
    } else {
        fail(QStringLiteral("unknown shape kind: ") + kind);
    }
    return s;
}

// Placement in the description's own units: pixels, a factor, degrees, and alpha from 0 to 1.
// Tweens calculate in these, and the conversion to SWF values happens when a tag is written.
struct DepthState {
    double x = 0, y = 0, scale = 1, rotate = 0, alpha = 1;
};

Matrix matrixOf(const DepthState &s)
{
    // Scale and rotation share the four matrix terms: scale 2 with 90 degrees gives b = 2 and c =
    // -2, with a and d practically 0. As y grows downwards in SWF, positive angles turn clockwise
    // on screen.
    const double r = s.rotate * M_PI / 180.0;
    Matrix m;
    m.a = s.scale * std::cos(r);
    m.b = s.scale * std::sin(r);
    m.c = -s.scale * std::sin(r);
    m.d = s.scale * std::cos(r);
    m.tx = s.x * kTwips;
    m.ty = s.y * kTwips;
    return m;
}

ColorTransform alphaOf(const DepthState &s)
{
    ColorTransform c;
    // Clamped here and not while parsing, so a tween may run past the ends and simply stays fully
    // clear or opaque there.
    c.aMult = std::clamp(s.alpha, 0.0, 1.0);
    return c;
}

// One "a..b" range of a tween, or a single value.
struct Range {
    double from = 0, to = 0;
};

Range range(const QString &text)
{
    // Looks for two dots in a row, so decimals are no obstacle: "0.5..1" splits into 0.5 and 1. A
    // single value becomes a range with equal ends, which holds the property still.
    const qsizetype dots = text.indexOf(QLatin1String(".."));
    if (dots < 0) {
        const double v = number(text);
        return {v, v};
    }
    return {number(text.left(dots)), number(text.mid(dots + 2))};
}

// One stored "at" line. A removal uses the depth alone, an action just its bytes, and a placement
// the other fields. The kind starts as Action, which at() relies on for action lines.
struct FrameEvent {
    enum Kind { Place, Remove, Action } kind = Action;
    uint16_t depth = 0;
    uint16_t id = 0;
    DepthState state;
    QString instance;
    QByteArray actions;
};

// Both frames belong to the tween. props holds the properties the line named; the others keep
// their value at that depth.
struct Tween {
    uint16_t depth = 0;
    int first = 0, last = 0;
    std::map<QString, Range> props;
};

class Builder {
public:
    BuildResult run(const QString &text)
    {
        BuildResult result;
        const QStringList lines = text.split(QLatin1Char('\n'));
        int lineNo = 0;
        try {
            for (const QString &raw : lines) {
                // Counted before blank lines and comments are skipped, so the number in a message
                // matches the one in a text editor.
                ++lineNo;
                const QString trimmed = raw.trimmed();
                if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
                    continue;
                statement(splitLine(words(trimmed)));
            }
            // Errors from here on concern the whole movie, so 0 switches the line prefix off.
            lineNo = 0;
            if (!m_writer)
                fail(QStringLiteral("no movie line"));
            result.swf = finish();
        } catch (const std::exception &e) {
            result.error = (lineNo > 0 ? QStringLiteral("line %1: ").arg(lineNo) : QString()) + QString::fromUtf8(e.what());
            result.swf.clear();
        }
        return result;
    }

private:
    uint16_t idOf(const QString &name) const
    {
        // Names are entered by the line that defines them, so a character has to be defined above
        // the lines that use it.
        const auto it = m_ids.constFind(name);
        if (it == m_ids.cend())
            fail(QStringLiteral("no character named ") + name);
        return *it;
    }

    uint16_t newId(const QString &name)
    {
        if (name.isEmpty() || m_ids.contains(name))
            fail(QStringLiteral("character name missing or used twice: ") + name);
        // Characters and the shared font draw from the same counter, as they share one id space in
        // the SWF.
        const uint16_t id = m_nextId++;
        m_ids.insert(name, id);
        return id;
    }

    SwfWriter &writer()
    {
        if (!m_writer)
            fail(QStringLiteral("the movie line comes first"));
        return *m_writer;
    }

    int frame(const QString &text) const
    {
        const int f = integer(text);
        // m_frames is 0 until the movie line is read, so before it no frame number passes.
        if (f < 1 || f > m_frames)
            fail(QStringLiteral("frame %1 outside 1..%2").arg(text).arg(m_frames));
        return f;
    }

    void statement(const Line &l)
    {
        // value(0) gives an empty string when the line holds nothing but options; it matches no
        // directive and is reported as unknown.
        const QString &verb = l.positional.value(0);
        if (verb == QLatin1String("movie"))
            movie(l);
        else if (verb == QLatin1String("shape"))
            writer().defineShape(newId(l.positional.value(1)), shapeSpec(l));
        else if (verb == QLatin1String("text"))
            textField(l);
        else if (verb == QLatin1String("button"))
            button(l);
        else if (verb == QLatin1String("at"))
            at(l);
        else if (verb == QLatin1String("tween"))
            tween(l);
        else
            fail(QStringLiteral("unknown directive: ") + verb);
    }

    void movie(const Line &l)
    {
        if (m_writer)
            fail(QStringLiteral("a second movie line"));
        const QStringList size = l.positional.value(1).split(QLatin1Char('x'));
        if (size.size() != 2)
            fail(QStringLiteral("movie WIDTHxHEIGHT"));
        const double fps = number(l.option(QStringLiteral("fps"), QStringLiteral("12")));
        m_frames = integer(l.option(QStringLiteral("frames"), QStringLiteral("1")));
        if (fps <= 0 || fps > 120 || m_frames < 1 || m_frames > 16000)
            fail(QStringLiteral("fps must be in 0..120 and frames in 1..16000"));
        m_writer.emplace(uint8_t(integer(l.option(QStringLiteral("version"), QStringLiteral("6")))),
                         Rect{0, twips(size[0]), 0, twips(size[1])}, fps);
        m_writer->setBackgroundColor(color(l.option(QStringLiteral("background"), QStringLiteral("#FFFFFF"))));
        // Frames count from 1, so one extra slot lets the frame number serve as the index. Slot 0
        // stays empty.
        m_events.resize(size_t(m_frames) + 1);
    }

    void textField(const Line &l)
    {
        if (l.positional.size() < 6)
            fail(QStringLiteral("text NAME X Y W H"));
        // The text fields share one font, defined at the first field because the font has to stand
        // before the text that refers to it. _sans is a device font name, so no glyph outlines are
        // supplied.
        if (!m_fontId) {
            m_fontId = m_nextId++;
            FontSpec font;
            font.name = QStringLiteral("_sans");
            font.hasLayout = false;
            writer().defineFont(*m_fontId, font);
        }
        const uint16_t id = newId(l.positional[1]);
        EditTextSpec e;
        const int32_t x = twips(l.positional[2]), y = twips(l.positional[3]);
        // Again xMin, xMax, yMin, yMax: x=10 with a width of 100 gives 200 and 2200.
        e.bounds = {x, x + twips(l.positional[4]), y, y + twips(l.positional[5])};
        e.fontId = *m_fontId;
        e.fontHeight = uint16_t(twips(l.option(QStringLiteral("size"), QStringLiteral("16"))));
        e.textColor = color(l.option(QStringLiteral("color"), QStringLiteral("#000000")));
        e.wordWrap = e.multiline = true;
        e.noSelect = true;
        e.hasLayout = true;
        const QString align = l.option(QStringLiteral("align"), QStringLiteral("left"));
        // A word other than center and right gives left alignment without an error.
        e.align = align == QLatin1String("center") ? TextAlign::Center
                  : align == QLatin1String("right") ? TextAlign::Right
                                                    : TextAlign::Left;
        e.variableName = l.option(QStringLiteral("var"));
        if (l.has(QStringLiteral("text")))
            e.initialText = l.option(QStringLiteral("text"));
        writer().defineEditText(id, e);
    }

    void button(const Line &l)
    {
        if (l.positional.size() < 3)
            fail(QStringLiteral("button NAME SHAPE release=\"ACTIONS\""));
        const uint16_t up = idOf(l.positional[2]);
        // The states fall back in a chain: without "over" the up shape is used, and without "down"
        // whatever "over" came to.
        const uint16_t over = l.has(QStringLiteral("over")) ? idOf(l.option(QStringLiteral("over"))) : up;
        const uint16_t down = l.has(QStringLiteral("down")) ? idOf(l.option(QStringLiteral("down"))) : over;
        // The name is registered after the shapes are looked up, so a button cannot name itself as
        // one of its own states.
        const uint16_t id = newId(l.positional[1]);
        auto record = [](uint16_t character, bool u, bool o, bool d, bool hit) {
            ButtonRecord r;
            r.characterId = character;
            r.depth = 1;
            r.stateUp = u;
            r.stateOver = o;
            r.stateDown = d;
            r.stateHitTest = hit;
            return r;
        };
        std::vector<ButtonRecord> records;
        // When the states look the same, one record serves them all. Otherwise each state has its
        // own record and depth, and the up shape alone defines the area that reacts to the mouse,
        // however large the others are.
        if (up == over && over == down) {
            records.push_back(record(up, true, true, true, true));
        } else {
            records.push_back(record(up, true, false, false, true));
            records.push_back(record(over, false, true, false, false));
            records.push_back(record(down, false, false, true, false));
            records[1].depth = 2;
            records[2].depth = 3;
        }
        ButtonCondAction release;
        release.conditions = 0x0800; // OverDownToOverUp: released over the button
        release.actions = actions(l.option(QStringLiteral("release")));
        writer().defineButton2(id, records, {release});
    }

    uint16_t depth(const Line &l) const
    {
        // The default of 0 lies outside the allowed range on purpose of the check below, so
        // leaving out the depth is an error.
        const int d = integer(l.option(QStringLiteral("depth"), QStringLiteral("0")));
        if (d < 1 || d > 16000)
            fail(QStringLiteral("depth must be in 1..16000"));
        return uint16_t(d);
    }

    void at(const Line &l)
    {
        if (l.positional.size() < 3)
            fail(QStringLiteral("at FRAME place|remove|action ..."));
        const int f = frame(l.positional[1]);
        const QString &what = l.positional[2];
        FrameEvent e;
        if (what == QLatin1String("place")) {
            e.kind = FrameEvent::Place;
            // A missing name arrives as an empty string, which newId() does not admit, so the
            // lookup fails with a message.
            e.id = idOf(l.positional.value(3));
            e.depth = depth(l);
            e.state.x = number(l.option(QStringLiteral("x"), QStringLiteral("0")));
            e.state.y = number(l.option(QStringLiteral("y"), QStringLiteral("0")));
            e.state.scale = number(l.option(QStringLiteral("scale"), QStringLiteral("1")));
            e.state.rotate = number(l.option(QStringLiteral("rotate"), QStringLiteral("0")));
            e.state.alpha = number(l.option(QStringLiteral("alpha"), QStringLiteral("1")));
            e.instance = l.option(QStringLiteral("name"));
        } else if (what == QLatin1String("remove")) {
            e.kind = FrameEvent::Remove;
            e.depth = depth(l);
        } else if (what == QLatin1String("action")) {
            // The words are joined again with single blanks; longer runs of blanks survive just
            // inside quotes.
            e.actions = actions(l.positional.mid(3).join(QLatin1Char(' ')));
        } else {
            fail(QStringLiteral("unknown frame event: ") + what);
        }
        // Appending keeps the order of the description within a frame, so a removal written before
        // a placement at the same depth is also carried out first.
        m_events[size_t(f)].push_back(e);
    }

    void tween(const Line &l)
    {
        Tween t;
        t.depth = depth(l);
        const QStringList span = l.option(QStringLiteral("frames")).split(QLatin1Char('-'));
        if (span.size() != 2)
            fail(QStringLiteral("tween frames=A-B"));
        t.first = frame(span[0]);
        t.last = frame(span[1]);
        // Also keeps the division in finish() from dividing by zero.
        if (t.last <= t.first)
            fail(QStringLiteral("a tween ends after it starts"));
        for (const char *p : {"x", "y", "scale", "rotate", "alpha"})
            if (l.has(QString::fromLatin1(p)))
                t.props[QString::fromLatin1(p)] = range(l.option(QString::fromLatin1(p)));
        if (t.props.empty())
            fail(QStringLiteral("a tween changes nothing"));
        m_tweens.push_back(t);
    }

    QByteArray finish()
    {
        // What stands at each depth at the current frame. It outlives the frame, so a tween can
        // start long after the placement and finds the values left by earlier ones.
        std::map<uint16_t, DepthState> live;
        SwfWriter &w = *m_writer;
        for (int f = 1; f <= m_frames; ++f) {
            QByteArray frameActions;
            // Events come before tweens, so an object can be placed and tweened on the same frame.
            for (const FrameEvent &e : m_events[size_t(f)]) {
                if (e.kind == FrameEvent::Place) {
                    live[e.depth] = e.state;
                    PlaceSpec p;
                    p.depth = e.depth;
                    p.characterId = e.id;
                    p.matrix = matrixOf(e.state);
                    if (e.state.alpha != 1)
                        p.cxform = alphaOf(e.state);
                    if (!e.instance.isEmpty())
                        p.name = e.instance;
                    w.placeObject2(p);
                } else if (e.kind == FrameEvent::Remove) {
                    // A tween still running at this depth will then fail, unless something is
                    // placed there again on the same frame.
                    live.erase(e.depth);
                    w.removeObject2(e.depth);
                } else {
                    // One DoAction per frame: the assembler ends each list with its own End.
                    frameActions.append(e.actions.chopped(1));
                }
            }
            for (const Tween &t : m_tweens) {
                if (f < t.first || f > t.last)
                    continue;
                const auto it = live.find(t.depth);
                if (it == live.end())
                    fail(QStringLiteral("tween at depth %1 on frame %2: nothing placed there").arg(t.depth).arg(f));
                // Runs from 0 on the first frame to 1 on the last. With frames=1-5 and x=10..50,
                // frame 3 gives 0.5 and x = 30.
                const double k = double(f - t.first) / double(t.last - t.first);
                // A reference into live, so the last value stays in force after the tween ends and
                // a later tween of another property does not reset it.
                DepthState &s = it->second;
                for (const auto &[prop, r] : t.props) {
                    const double v = r.from + (r.to - r.from) * k;
                    if (prop == QLatin1String("x")) s.x = v;
                    else if (prop == QLatin1String("y")) s.y = v;
                    else if (prop == QLatin1String("scale")) s.scale = v;
                    else if (prop == QLatin1String("rotate")) s.rotate = v;
                    else s.alpha = v;
                }
                PlaceSpec p;
                p.depth = t.depth;
                // Changes the object already at the depth, so no character id is given. The colour
                // transform is sent even when alpha is 1, because an omitted one would leave the
                // object with its previous alpha.
                p.move = true;
                p.matrix = matrixOf(s);
                p.cxform = alphaOf(s);
                w.placeObject2(p);
            }
            // Puts back one End, the zero byte, for the lists joined above. Lists of 9 and 5 bytes
            // thus become 8 + 4 + 1 = 13.
            if (!frameActions.isEmpty())
                w.doAction(frameActions + QByteArray(1, '\0'));
            w.showFrame();
        }
        return w.finish(Compression::Zlib);
    }

    // Empty until the movie line has been read; that emptiness is what the order checks test.
    std::optional<SwfWriter> m_writer;
    int m_frames = 0;
    uint16_t m_nextId = 1;
    std::optional<uint16_t> m_fontId;
    QHash<QString, uint16_t> m_ids;
    std::vector<std::vector<FrameEvent>> m_events;
    std::vector<Tween> m_tweens;
};

} // namespace

BuildResult buildMovie(const QString &description)
{
    // A fresh Builder for each call, so names, ids and events do not carry over between
    // descriptions.
    return Builder().run(description);
}

} // namespace vedaris::swfgen
