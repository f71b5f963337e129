#pragma once
// TSkImage: the zoomable picture (type `image`). It shows a BMP or JPEG (or
// any picture Qt reads) from the archive, can fit itself to its parent's
// area within a smallest and a largest scale, keeps itself centred there,
// and saves, prints or makes a wallpaper of its file. A click runs its
// action.
//
// The decoded file is kept, so refitting after a resize resamples from the
// file's own pixels without decoding it again.

#include "controls/skControl.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>

class QMenu;

namespace vedaris {

class TSkHtml;

/// Opens the print preview for a prepared view and returns when it closes.
/// The preview stands above the controls, so whoever asks for printing
/// passes it in.
using PrintPreview = std::function<void(TSkHtml *view)>;

class TSkImage : public QWidget, public SkControl {
    Q_OBJECT
public:
    explicit TSkImage(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void describe(QJsonObject &out) const override;

    /// Loads and shows \a name; an empty name or the name shown now (exact
    /// comparison) does nothing. Decoder errors throw PackError; the name is
    /// stored first, so loading it again does nothing.
    void LoadImage(const QString &name);
    /// Fitting on or off; turning it on fits the picture now.
    void SetFit(bool fit);
    /// Remembers the fit flag and switches fitting off (around maximizing
    /// and closing, when the window's size passes through states the
    /// picture should not follow).
    void SuspendFit();
    /// Restores the fit flag that SuspendFit remembered.
    void ResumeFit();
    /// Saves the file's picture as a JPEG (quality 90) under a name the user
    /// chooses.
    void SaveAsJpeg();
    /// Makes the file's picture the desktop wallpaper, untiled.
    void SetAsWallpaper();
    /// Shows the picture alone in a hidden HTML view and hands that to \a preview.
    void PrintImage(const PrintPreview &preview);

    /// Scale bounds as factors; 0 is no bound.
    void SetMinScale(double scale) { m_minScale = scale; }
    void SetMaxScale(double scale) { m_maxScale = scale; }
    /// Centres the picture inside the control when the control is larger.
    void SetCenter(bool center);
    void SetPopupMenu(QMenu *menu);

    bool Fit() const { return m_fit; }
    bool Suspended() const { return m_suspended; }
    QString FileName() const { return m_fileName; }
    QSize NaturalSize() const { return m_source.size(); }
    /// The picture as shown now.
    const QImage &Picture() const { return m_picture; }
    /// Shown width over natural width (1 for no picture).
    double CurrentScale() const;

signals:
    /// Left button pressed and released over the picture.
    void clicked();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void watchParent();
    QSize parentSize() const;
    /// Fits the decoded file into the parent's area when fitting is on and
    /// the size shown differs from the fitted one (after a resize only while
    /// the picture is not hidden). True when it changed.
    bool refit(bool onlyWhenVisible = true);
    void centreInParent();
    /// The decoded file: the one kept, else decoded again (an empty name
    /// fails like a missing file).
    QImage filePicture() const;

    bool m_suspended = false;
    bool m_savedFit = false;
    bool m_fit = false;
    bool m_center = false;
    bool m_pressed = false;
    QString m_fileName;
    double m_minScale = 0;
    double m_maxScale = 0;
    QImage m_source;  ///< the file as decoded
    QImage m_picture; ///< what is shown
    QPointer<QMenu> m_menu;
    QPointer<QWidget> m_watched; ///< the parent whose resizes refit the picture
};

} // namespace vedaris
