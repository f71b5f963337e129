#pragma once
// TPoloska: one strip of a bar diagram: a bar proportional to its value,
// the name at the left and the value at the right over a thin separator.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QWidget>

namespace vedaris {

class TPoloska : public QWidget {
    Q_OBJECT
public:
    explicit TPoloska(QWidget *parent = nullptr);

    /// The value shown (nothing is redrawn).
    void SetValue(double value) { m_value = value; }
    double Value() const { return m_value; }
    /// The value that fills the strip's width less its margins.
    void SetMax(double max) { m_max = max; }
    double Max() const { return m_max; }
    void SetCaption(const QString &caption) { m_caption = caption; }
    QString Caption() const { return m_caption; }
    void SetBarColor(const QColor &c) { m_barColor = c; }
    void SetSeparatorColor(const QColor &c) { m_separatorColor = c; }
    void SetSeparatorHeight(int h) { m_separatorHeight = h; }
    void SetMargin(int m) { m_margin = m; }
    /// The fonts and their colours; the diagram keeps them, the strip only reads them.
    void SetFonts(const QFont *caption, const QColor *captionColor, const QFont *number,
                  const QColor *numberColor);

    /// Computes the scale and the bar, text and separator rectangles for a
    /// strip of \a width by \a height.
    void Layout(int width, int height);
    /// Layout at the strip's own size, then a repaint.
    void Relayout();

    double Scale() const { return m_scale; }
    QRect BarRect() const { return m_barRect; }
    QRect TextRect() const { return m_textRect; }
    QRect SeparatorRect() const { return m_separatorRect; }
    /// The value as written, in the locale's general number format ("12,5").
    QString ValueText() const;
    /// The part of the bar rectangle that is filled (empty for values of 0 or
    /// below, whose bar would end left of its start).
    QRect FilledBar() const;

    static QString formatValue(double value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    double m_scale = 0;
    double m_value = 0;
    QRect m_textRect, m_barRect, m_separatorRect;
    QString m_caption = QStringLiteral("TPoloska");
    QFont m_ownCaptionFont, m_ownNumberFont;
    QColor m_ownCaptionColor = Qt::white, m_ownNumberColor = Qt::white;
    const QFont *m_captionFont = &m_ownCaptionFont;
    const QFont *m_numberFont = &m_ownNumberFont;
    const QColor *m_captionColor = &m_ownCaptionColor;
    const QColor *m_numberColor = &m_ownNumberColor;
    QColor m_barColor = Qt::red;
    QColor m_separatorColor = QColor(192, 192, 192);
    int m_separatorHeight = 2;
    int m_margin = 2;
    double m_max = 100.0;
};

} // namespace vedaris
