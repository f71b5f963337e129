#pragma once
// TskDiagram: the horizontal bar diagram (type `diagram`): one strip per
// name=value line of a data file, stacked from the top, all scaled to the
// largest value.

#include "controls/skControl.h"
#include "script/values.h"

#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>

namespace vedaris {

class TPoloska;

/// One line of a diagram data file as the diagram shows it.
struct DiagramLine {
    QString name;
    double value = 0;
};

/// Most strips a diagram shows; a data file of a million empty lines would
/// otherwise create a million controls.
constexpr int kMaxDiagramStrips = 5000;
/// Most bytes of a data file read: far more than kMaxDiagramStrips lines need.
constexpr qint64 kMaxDiagramBytes = 16 << 20;

/// A value of a data file: a number with the locale's decimal separator (a
/// point or a comma is taken either way, since course files come from
/// machines of any locale); anything else, infinities and NaN included, is 0.
double diagramNumber(const QString &text);
/// The lines as strips: the name is the text before the first "=", the value
/// that of the first line with that name (names compared without case; a
/// line without "=" names nothing and has the value 0).
QList<DiagramLine> parseDiagramLines(const QStringList &lines);

class TskDiagram : public QWidget, public SkControl {
    Q_OBJECT
public:
    explicit TskDiagram(QWidget *parent = nullptr);
    ~TskDiagram() override;

    QWidget *widget() override { return this; }
    void describe(QJsonObject &out) const override;
    void SetHint(const QString &hint) { setToolTip(hint); }

    /// Reads the text file \a fileName from disk (as written: relative to the
    /// current directory, not through the archive) and fills the diagram.
    /// A file that cannot be read throws PackError; the strips stay.
    void LoadDiagram(const QString &fileName);
    /// Replaces the strips with one per line.
    void FillDiagram(const QStringList &lines);
    void ClearStrips();
    /// Raises the maximum (never lowers it); strips use it at their next resize.
    void SetMax(double value);
    double Max() const { return m_max; }
    void AddStrip(const QString &name, double value);
    /// The height of every strip (the diagram's own height stays).
    void SetLineHeight(int height);
    int LineHeight() const { return m_lineHeight; }
    /// The diagram's height := strips × line height.
    void FitHeight();

    void SetBarColor(const QColor &c) { m_barColor = c; }
    void SetSeparatorColor(const QColor &c) { m_separatorColor = c; }
    void SetSeparatorHeight(int h) { m_separatorHeight = h; }
    void SetMargin(int m) { m_margin = m; }
    ScriptFont CaptionFont() const { return m_captionFont; }
    ScriptFont NumberFont() const { return m_numberFont; }
    void SetCaptionFont(const ScriptFont &f);
    void SetNumberFont(const ScriptFont &f);

    const QList<TPoloska *> &Strips() const { return m_strips; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    /// The strips stacked from the top, each as high as it is, as wide as the diagram.
    void stackStrips();

    int m_lineHeight = 20;
    double m_max = 0;
    QList<TPoloska *> m_strips;
    ScriptFont m_captionFont;
    ScriptFont m_numberFont;
    QColor m_stripBackground = QColor(128, 128, 128);
    QColor m_barColor = QColor(255, 0, 0);
    QColor m_separatorColor = QColor(192, 192, 192);
    int m_separatorHeight = 2;
    int m_margin = 2;
};

} // namespace vedaris
