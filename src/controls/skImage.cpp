/*
 * Shows one decoded picture, optionally scaled to its parent's area, and saves, prints or makes a
 * wallpaper from it. LoadImage fills m_source, and refit derives m_picture from it and resizes the
 * widget, which paintEvent then draws. Refitting starts from the parent's resizes, seen through an
 * event filter, from the widget's own resizes, and from loading or switching the fit on. The file
 * operations take their pixels from filePicture, so they work on the natural size and not on the
 * scaled picture.
 */
#include "controls/skImage.h"

#include "archive/gPack.h"
#include "archive/gPackUtils.h"
#include "archive/uUtils.h"
#include "controls/StretchPicture.h"
#include "controls/skHtml.h"
#include "platform/platform.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>

namespace vedaris {

TSkImage::TSkImage(QWidget *parent) : QWidget(parent)
{
    watchParent();
}

void TSkImage::watchParent()
{
    // The filter moves from the old parent to the new one, so a former parent's resizes no longer
    // refit the picture. m_watched becomes null by itself when the parent is destroyed.
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = parentWidget();
    if (m_watched)
        m_watched->installEventFilter(this);
}

bool TSkImage::eventFilter(QObject *watched, QEvent *event)
{
    // A fitted picture follows its parent's area whether or not anchors
    // tie its own size to it.
    if (watched == m_watched && event->type() == QEvent::Resize && m_fit) {
        refit();
        centreInParent();
    }
    return QWidget::eventFilter(watched, event);
}

bool TSkImage::event(QEvent *event)
{
    // Qt sends ParentChange after the new parent is set, so parentWidget() already names the one
    // to watch.
    if (event->type() == QEvent::ParentChange)
        watchParent();
    return QWidget::event(event);
}

void TSkImage::describe(QJsonObject &out) const
{
    out.insert(QStringLiteral("file"), m_fileName);
    out.insert(QStringLiteral("natural"), QJsonObject{{QStringLiteral("width"), m_source.width()},
                                                      {QStringLiteral("height"), m_source.height()}});
    out.insert(QStringLiteral("fit"), m_fit);
    out.insert(QStringLiteral("suspended"), m_suspended);
    out.insert(QStringLiteral("scale"), CurrentScale());
    out.insert(QStringLiteral("min_scale"), m_minScale);
    out.insert(QStringLiteral("max_scale"), m_maxScale);
    out.insert(QStringLiteral("center"), m_center);
}

double TSkImage::CurrentScale() const
{
    // Without a source there is no ratio to take, and this also avoids dividing by zero. Otherwise
    // a picture 800 wide shown at 400 gives 0.5.
    if (m_source.isNull() || m_source.width() == 0)
        return 1.0;
    return double(m_picture.width()) / m_source.width();
}

QSize TSkImage::parentSize() const
{
    return parentWidget() ? parentWidget()->size() : QSize();
}

void TSkImage::LoadImage(const QString &name)
{
    if (name.isEmpty() || name == m_fileName)
        return;
    m_fileName = name;
    // A picture that fails to decode leaves nothing shown rather than the
    // previous file under the new name.
    m_source = QImage();
    m_picture = QImage();
    update();
    QImage decoded = LoadBitmap(name);
    m_source = decoded;
    m_picture = decoded;
    // Passing false fits the picture even while the control is still hidden. A refit that changes
    // something repaints by itself, so update() is needed only when it returns false.
    if (!refit(false))
        update();
    if (m_fit)
        centreInParent();
}

bool TSkImage::refit(bool onlyWhenVisible)
{
    if (!m_fit || m_source.isNull() || (onlyWhenVisible && isHidden()))
        return false;
    const auto plan = planFit(m_source.size(), parentSize(), m_minScale, m_maxScale);
    // Stopping at an equal size also ends the recursion: the resize below leads to resizeEvent,
    // which calls refit again. For that reason m_picture must get its new size before resize is
    // called.
    if (!plan || plan->target == m_picture.size())
        return false;
    m_picture = plan->target == m_source.size() ? m_source : StretchPicture(m_source, plan->target);
    resize(plan->target);
    update();
    return true;
}

void TSkImage::centreInParent()
{
    const QSize p = parentSize();
    // Without a parent the size is invalid and the control stays where it is. A 600x400 control in
    // an 800x600 parent moves to (100, 100); one 1000 wide moves to x = -100, so both sides are
    // cut equally.
    if (p.isValid())
        move((p.width() - width()) / 2, (p.height() - height()) / 2);
}

void TSkImage::SetFit(bool fit)
{
    m_fit = fit;
    if (fit && refit(false))
        centreInParent();
}

void TSkImage::SuspendFit()
{
    // The flag must be saved before SetFit(false) clears it. Switching off leaves the picture at
    // its present size.
    m_savedFit = m_fit;
    SetFit(false);
    m_suspended = true;
}

void TSkImage::ResumeFit()
{
    if (!m_suspended)
        return;
    // If fitting was on, this refits at once to the size the parent has now.
    SetFit(m_savedFit);
    m_suspended = false;
}

void TSkImage::SetPopupMenu(QMenu *menu)
{
    m_menu = menu;
}

void TSkImage::SetCenter(bool center)
{
    m_center = center;
    update();
}

void TSkImage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Resizes while the window is being built (the geometry keys) keep the
    // scripted place; on screen, and whenever the picture fits itself, a
    // new size re-centres it.
    if (isVisible() || m_fit) {
        refit();
        centreInParent();
    }
}

void TSkImage::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter p(this);
    QPoint at(0, 0);
    // Without centring the picture is drawn from the top-left corner. With it, a picture 200 wide
    // in a control 300 wide starts at x = 50.
    if (m_center)
        at = QPoint((width() - m_picture.width()) / 2, (height() - m_picture.height()) / 2);
    p.drawImage(at, m_picture);
}

QImage TSkImage::filePicture() const
{
    // The kept image saves a second decode. After a failed load it is null, so the file is tried
    // again and a repeated failure throws PackError.
    if (!m_source.isNull())
        return m_source;
    const QImage decoded = LoadBitmap(m_fileName);
    if (decoded.isNull())
        throw PackError(QStringLiteral("Ошибка чтения рисунка %1").arg(m_fileName).toStdString());
    return decoded;
}

namespace {

void writeFileOrReport(const QString &path, const QByteArray &bytes)
{
    QFile f(nativePath(path));
    // Empty bytes count as a failure and are tested first, so an existing file is not truncated
    // when there is nothing to write.
    if (bytes.isEmpty() || !f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        Platform::instance().showMessage(MessageKind::Plain, QStringLiteral("Не удалось записать файл ") + path);
}

} // namespace

void TSkImage::SaveAsJpeg()
{
    QString target = Platform::instance().saveFileDialog(QStringLiteral("*.jpg|*.jpg|*.*|*.*"),
                                                         QFileInfo(m_fileName).completeBaseName()
                                                             + QStringLiteral(".jpg"));
    if (target.isEmpty())
        return;
    // Only a name without a suffix gets one: "photo" becomes "photo.jpg", while "photo.png" keeps
    // its name and still receives JPEG data.
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".jpg");
    writeFileOrReport(target, BitmapToJpeg(filePicture(), 90));
}

void TSkImage::SetAsWallpaper()
{
    // The picture is fetched before the old file is removed, so an exception here leaves the
    // previous wallpaper file in place.
    const QImage picture = filePicture();
    const QString path = WindowsDir() + QStringLiteral("wallp.bmp");
    QFile::remove(nativePath(path));
    if (!picture.save(nativePath(path), "BMP")) {
        Platform::instance().showMessage(MessageKind::Plain, QStringLiteral("Не удалось записать файл ") + path);
        return;
    }
    SetWallpaper(path, false);
}

void TSkImage::PrintImage(const PrintPreview &preview)
{
    // Fails like the other file operations when the file does not decode.
    filePicture();
    // The view lives on the stack and is destroyed on return, so the preview callback must not
    // keep the pointer.
    TSkHtml view(parentWidget());
    view.hide();
    // A relative file name resolves against the application directory.
    view.ShowPicture(AppPath(QStringLiteral("vedaris")), m_fileName);
    if (preview)
        preview(&view);
}

void TSkImage::mousePressEvent(QMouseEvent *event)
{
    // Accepted, so the release comes here too; the window's drag handler
    // sees presses through its own event filter.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void TSkImage::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the control gives no click, which lets the user cancel by dragging away.
    const bool click = m_pressed && event->button() == Qt::LeftButton
                       && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        emit clicked();
}

void TSkImage::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_menu) {
        m_menu->popup(event->globalPos());
        event->accept();
    } else {
        QWidget::contextMenuEvent(event);
    }
}

} // namespace vedaris
