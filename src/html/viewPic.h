#pragma once
// TfrmViewPic ("Увеличенное изображение"): a picture a page links to, alone
// in an HTML view of its own, in a window exactly large enough for it, or
// full screen on top of the others when it does not fit the work area. A
// companion ".cap" file gives the caption. The window is designed in code,
// with its own bar of caption buttons.

#include "controls/skForm.h"

#include <QJsonObject>
#include <QPointer>
#include <QTimer>

class QAction;

namespace vedaris {

class THtmlEx;
class TSkButton;
class TSkHtml;
class TSkPanel;
class TSkSpeedButton;

class TfrmViewPic : public TSkForm {
    Q_OBJECT
public:
    explicit TfrmViewPic(QWidget *parent = nullptr);
    ~TfrmViewPic() override;

    /// Shows \a picture (resolved against the folder of \a base; an empty
    /// base is the application directory), takes the caption from its ".cap"
    /// file and sizes the window for it.
    void ShowPictureFile(const QString &base, const QString &picture);

    void sbFullScrinClick();
    void sbPrintClick();
    void mnuPRINTClick();
    void butCloseClick() { close(); }
    void TimerTimer();

    /// Whether the window shows the picture full screen (no border, on top).
    bool fullScreen() const;
    bool stayOnTop() const { return m_onTop; }
    QString pictureFile() const { return m_file; }
    QSize pictureSize() const { return m_pictureSize; }
    /// The window's state as vedaris-inspect reports it.
    QJsonObject describePicture() const;

    QWidget *ToolBar = nullptr;
    TSkSpeedButton *sbPrint = nullptr;
    TSkSpeedButton *sbFullScrin = nullptr;
    TSkPanel *panelCaption = nullptr;
    TSkButton *butPrint = nullptr;
    TSkButton *butFullScrin = nullptr;
    TSkButton *butClose = nullptr;
    QTimer Timer;
    QAction *mnuPRINT = nullptr;
    TSkHtml *View = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setStayOnTop(bool on);
    void setFullScreenLook(bool full);
    void goFullScreen(const QRect &work);
    /// The viewer component of the picture view (what printing lays out).
    THtmlEx *viewer() const;

    QString m_file;
    QSize m_pictureSize;
    bool m_onTop = false;
    QRect m_normalGeometry; ///< where the window was before it went full screen
};

/// Opens \a picture (from a page whose file is \a base) in its own modal
/// window, owned by the application, and destroys the window afterwards.
/// \a skin: the style sheet of the window the link was clicked in.
void ShowPictureWindow(const QString &base, const QString &picture, const QString &skin = QString());

} // namespace vedaris
