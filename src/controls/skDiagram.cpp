/*
 * Turns a name=value text into a stack of bars drawn to one common scale. LoadDiagram decodes the
 * file and hands its lines to FillDiagram, which parses them, fixes the maximum and adds one
 * TPoloska child per line. The diagram owns the strips in m_strips, and m_max has to reach a strip
 * before its value is set. Changes of width or line height go through stackStrips, which gives the
 * strips their positions again.
 */
#include "controls/skDiagram.h"

#include "archive/gPack.h"
#include "archive/gPackUtils.h"
#include "archive/textCodec.h"
#include "controls/uPoloska.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QLocale>

#include <cmath>

namespace vedaris {

double diagramNumber(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    // The locale's reading wins: where the comma groups thousands, "1,234" is 1234. Only a text
    // the locale rejects is tried again with its commas as points, so "2,5" can still become 2.5.
    double v = QLocale().toDouble(t, &ok);
    if (!ok) {
        QString c = t;
        c.replace(QLatin1Char(','), QLatin1Char('.'));
        v = QLocale::c().toDouble(c, &ok);
    }
    return ok && std::isfinite(v) ? v : 0.0;
}

QList<DiagramLine> parseDiagramLines(const QStringList &lines)
{
    // The value of a name is that of its first line, as a name=value list
    // is looked up.
    QHash<QString, double> first;
    QList<DiagramLine> out;
    // The minimum is taken in qsizetype, so the cast to int cannot overflow.
    const int n = int(qMin<qsizetype>(lines.size(), kMaxDiagramStrips));
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        const QString &line = lines.at(i);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        DiagramLine d;
        if (eq >= 0) {
            d.name = line.left(eq);
            const QString key = d.name.toLower();
            auto it = first.constFind(key);
            // With "A=5" followed by "a=9", the second line finds the key "a" already stored and
            // also gets 5, while its name stays "a".
            if (it == first.constEnd())
                it = first.insert(key, diagramNumber(line.mid(eq + 1)));
            d.value = it.value();
        }
        out.append(d);
    }
    return out;
}

TskDiagram::TskDiagram(QWidget *parent) : QWidget(parent)
{
    for (ScriptFont *f : {&m_captionFont, &m_numberFont}) {
        f->font.setFamily(QStringLiteral("Verdana"));
        f->color = Qt::white;
    }
    resize(300, 200);
    setAttribute(Qt::WA_AlwaysShowToolTips);
}

TskDiagram::~TskDiagram() = default;

void TskDiagram::describe(QJsonObject &out) const
{
    QJsonArray bars;
    for (const TPoloska *s : m_strips) {
        // An empty bar (a value of 0 or below) is reported where it starts.
        const QRect filled = s->FilledBar();
        // Strip coordinates are moved by the strip's position, so the report is relative to the
        // diagram.
        const QRect b = (filled.isEmpty() ? QRect(s->BarRect().topLeft(), QSize(0, 0)) : filled).translated(s->pos());
        bars.append(QJsonObject{
            {QStringLiteral("caption"), s->Caption()},
            {QStringLiteral("value"), s->Value()},
            {QStringLiteral("value_text"), s->ValueText()},
            {QStringLiteral("bar"), QJsonObject{{QStringLiteral("x"), b.x()}, {QStringLiteral("y"), b.y()},
                                                {QStringLiteral("width"), b.width()},
                                                {QStringLiteral("height"), b.height()}}}});
    }
    out.insert(QStringLiteral("bars"), bars);
    out.insert(QStringLiteral("max"), m_max);
}

void TskDiagram::LoadDiagram(const QString &fileName)
{
    QFile f(nativePath(fileName));
    if (!f.open(QIODevice::ReadOnly))
        throw PackError(QStringLiteral("Не удается открыть файл %1").arg(fileName).toStdString());
    // More than the strips a diagram shows is never read (a device such as
    // /dev/zero would otherwise be read for ever).
    FillDiagram(splitStringList(decodeCourseText(f.read(kMaxDiagramBytes))));
}

void TskDiagram::FillDiagram(const QStringList &lines)
{
    hide();
    ClearStrips();
    const QList<DiagramLine> parsed = parseDiagramLines(lines);
    // Starting from 0 keeps the maximum at 0 when all values are negative.
    double m = 0;
    for (const DiagramLine &d : parsed)
        m = qMax(m, d.value);
    // Set before the first strip exists, so values 10, 40, 20 are all built against 40 and no
    // strip needs rescaling later.
    SetMax(m);
    for (const DiagramLine &d : parsed)
        AddStrip(d.name, d.value);
    FitHeight();
    if (parentWidget())
        parentWidget()->update();
    // The diagram ends up visible even if it was hidden before the call.
    show();
}

void TskDiagram::ClearStrips()
{
    qDeleteAll(m_strips);
    m_strips.clear();
    // SetMax never lowers the maximum, so without this reset new data would keep the scale of the
    // old.
    m_max = 0;
}

void TskDiagram::SetMax(double value)
{
    if (value < m_max)
        return;
    m_max = value;
    for (TPoloska *s : m_strips)
        s->SetMax(value);
}

void TskDiagram::AddStrip(const QString &name, double value)
{
    // Raises the maximum for the existing strips first; the new one is not in the list yet and
    // gets m_max below.
    SetMax(value);
    auto *s = new TPoloska(this);
    QPalette pal = s->palette();
    pal.setColor(QPalette::Window, m_stripBackground);
    s->setPalette(pal);
    s->resize(width(), m_lineHeight);
    s->SetMax(m_max);
    s->SetValue(value);
    s->SetCaption(name);
    s->SetBarColor(m_barColor);
    s->SetSeparatorColor(m_separatorColor);
    s->SetSeparatorHeight(m_separatorHeight);
    s->SetMargin(m_margin);
    // The strips receive the addresses of the diagram's own font fields, which SetCaptionFont and
    // SetNumberFont overwrite in place before they ask for a repaint.
    s->SetFonts(&m_captionFont.font, &m_captionFont.color, &m_numberFont.font, &m_numberFont.color);
    m_strips.append(s);
    stackStrips();
    s->show();
    s->Relayout();
}

void TskDiagram::SetLineHeight(int height)
{
    m_lineHeight = qMax(0, height);
    for (TPoloska *s : m_strips)
        s->resize(s->width(), m_lineHeight);
    stackStrips();
}

void TskDiagram::FitHeight()
{
    // The product is formed in 64 bits: 5000 strips of height 1000000 make 5000000000, too large
    // for int, and are cut to QWIDGETSIZE_MAX.
    resize(width(), int(qMin<qint64>(qint64(m_strips.size()) * m_lineHeight, QWIDGETSIZE_MAX)));
}

void TskDiagram::SetCaptionFont(const ScriptFont &f)
{
    m_captionFont = f;
    for (TPoloska *s : m_strips)
        s->update();
}

void TskDiagram::SetNumberFont(const ScriptFont &f)
{
    m_numberFont = f;
    for (TPoloska *s : m_strips)
        s->update();
}

void TskDiagram::stackStrips()
{
    int y = 0;
    for (TPoloska *s : m_strips) {
        s->setGeometry(0, y, width(), s->height());
        y += s->height();
    }
}

void TskDiagram::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    stackStrips();
}

} // namespace vedaris
