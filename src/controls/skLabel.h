#pragma once
// TSkLabel: the skinned text label (type `label`). It runs no command; with
// the `url` key it looks like a hyperlink.

#include "controls/skControl.h"
#include "script/values.h"

#include <QLabel>

namespace vedaris {

class TSkLabel : public QLabel, public SkControl {
    Q_OBJECT
public:
    /// Shows hints; sizes itself to its caption until SetAutoSize(false).
    explicit TSkLabel(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void describe(QJsonObject &out) const override;


    /// The caption, shown as plain text (the `caption` key, the "label"
    /// command and the page titles an HTML view reports).
    void SetCaption(const QString &caption);
    QString Caption() const { return text(); }
    void SetHint(const QString &hint) { setToolTip(hint); }

    /// `url`: true gives underline, blue and the pointing hand; false gives no
    /// font style, the window-text colour and the default cursor. The `link`
    /// property tells a skin which look is on.
    void SetLinkLook(bool link);
    bool LinkLook() const { return m_link; }

    void SetTextAlign(TextAlignment alignment);
    void SetWordWrap(bool wrap);
    /// `auto_size`: the label takes the size of its caption (keeping its width
    /// while it wraps).
    void SetAutoSize(bool autoSize);
    bool AutoSize() const { return m_autoSize; }

    /// The font with its text colour, for the `font` key.
    ScriptFont scriptFont() const;
    void SetScriptFont(const ScriptFont &font);

    /// While held, fits to the caption wait; the release makes the one that
    /// waits. Each fit asks for the size the label is drawn at, which polishes
    /// it (its skin's rules, its font loaded): over a section's caption, font
    /// and theme one fit and one polish serve instead of one of each per key.
    void holdFitting(bool hold);

protected:
    /// A skin's style sheet sets its font when the label is polished, often
    /// after the caption: the size follows the font the label is drawn with.
    void changeEvent(QEvent *event) override;

private:
    void fitToCaption();

    bool m_link = false;
    bool m_autoSize = true;
    bool m_fitHeld = false;
    bool m_fitWaiting = false;
};

} // namespace vedaris
