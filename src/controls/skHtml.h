#pragma once
// TSkHtml: the scripted HTML view (type `html`). Links a page sends become
// commands through command(); the page loading, history and printing live
// with the HTML view itself.

#include "controls/skControl.h"

#include <QLabel>
#include <QPointer>
#include <QTextBrowser>



namespace vedaris {

class TSkHtml : public QTextBrowser, public SkControl {
    Q_OBJECT
public:
    explicit TSkHtml(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void describe(QJsonObject &out) const override;

    /// The label that shows the title of each page (label key `html_title`,
    /// view key `label_title`: the same link from either side).
    void SetTitleLabel(QLabel *label) { m_titleLabel = label; }
    QLabel *TitleLabel() const { return m_titleLabel.data(); }

signals:
    /// A command produced by the view (a command link, a picture link);
    /// the factory connects it to the engine's dispatcher.
    void command(const vedaris::RHelpAction &action);

private:
    QPointer<QLabel> m_titleLabel;
};

} // namespace vedaris
