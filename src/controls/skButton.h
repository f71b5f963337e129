#pragma once
// TSkButton: the skinned push button (type `button`). A click runs its action
// (the factory connects clicked()).

#include "controls/skControl.h"
#include "script/values.h"

#include <QPushButton>

namespace vedaris {

class TSkButton : public QPushButton, public SkControl {
    Q_OBJECT
public:
    /// Shows hints, is transparent, takes part in the Tab order.
    explicit TSkButton(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void describe(QJsonObject &out) const override;


    void SetCaption(const QString &caption) { setText(caption); }
    void SetHint(const QString &hint) { setToolTip(hint); }
    /// `text_align`: where the caption sits (centred by default).
    void SetTextAlign(TextAlignment alignment);
    TextAlignment TextAlign() const { return m_alignment; }
    /// `word_wrap`: the caption wraps onto several lines.
    void SetWordWrap(bool wrap);
    bool WordWrap() const { return m_wordWrap; }
    /// `transparent`: no background of its own (the `transparent` property
    /// lets a skin tell the two apart).
    void SetTransparent(bool transparent);
    bool Transparent() const { return m_transparent; }

    /// The font with its text colour, for the `font` key.
    ScriptFont scriptFont() const;
    void SetScriptFont(const ScriptFont &font);

    /// "button_show_or_hide".
    void ToggleVisible() { setVisible(isHidden()); }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    TextAlignment m_alignment = TextAlignment::Center;
    bool m_wordWrap = false;
    bool m_transparent = true;
};

} // namespace vedaris
