/*
 * Plays an animated picture from bytes held in memory, one decoded frame at a time. LoadGif()
 * fetches the bytes, opens a reader on them and calls advance() for the first frame; an advance()
 * that expects more arms a single-shot timer, whose timeout calls advance() again. When a frame
 * falls due while the widget is hidden, the chain pauses with no timer running and showEvent()
 * takes it up again.
 */
#include "controls/skGif.h"

#include "archive/gPack.h"

#include <QPainter>

namespace vedaris {

TSkGif::TSkGif(QWidget *parent) : QWidget(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TSkGif::advance);
}

TSkGif::~TSkGif() = default;

void TSkGif::describe(QJsonObject &out) const
{
    out.insert(QStringLiteral("file"), m_fileName);
    out.insert(QStringLiteral("frames"), m_frameCount);
    out.insert(QStringLiteral("frame"), m_frame);
    out.insert(QStringLiteral("playing"), Playing());
}

int TSkGif::playedDelay(int fileDelay)
{
    return fileDelay < kMinDelay ? kDefaultDelay : fileDelay;
}

void TSkGif::stop()
{
    m_timer.stop();
    m_waitingForShow = false;
}

void TSkGif::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_waitingForShow) {
        m_waitingForShow = false;
        advance();
    }
}

bool TSkGif::restartReader()
{
    // The reader goes first because it reads through m_buffer; the buffer is closed because
    // QBuffer ignores setBuffer() while it is open.
    m_reader.reset();
    m_buffer.close();
    m_buffer.setBuffer(&m_bytes);
    if (!m_buffer.open(QIODevice::ReadOnly))
        return false;
    m_reader = std::make_unique<QImageReader>(&m_buffer);
    m_reader->setDecideFormatFromContent(true);
    return m_reader->canRead();
}

void TSkGif::LoadGif(const QString &name)
{
    if (name.isEmpty() || name == m_fileName)
        return;
    m_fileName = name;
    stop();
    m_image = QImage();
    m_frame = -1;
    m_frameCount = 0;
    m_delay = 0;
    {
        TPack pack(name);
        m_bytes = pack.takeBytes();
    }
    update();
    if (m_bytes.isEmpty())
        return;
    if (!restartReader())
        throw PackError(QStringLiteral("Ошибка чтения рисунка %1").arg(name).toStdString());
    m_frameCount = qMax(1, m_reader->imageCount());
    // -1 plays for ever; n repeats n more times after the first run.
    m_loopsLeft = m_reader->loopCount();
    advance();
    if (m_image.isNull())
        throw PackError(QStringLiteral("Ошибка чтения рисунка %1").arg(name).toStdString());
}

void TSkGif::advance()
{
    if (!m_reader)
        return;
    // The first frame (m_frame still -1) is decoded even while hidden, so LoadGif() can tell at
    // once whether the file decodes.
    if (m_frame >= 0 && !isVisible()) {
        m_waitingForShow = true;
        return;
    }
    QImage next;
    if (m_reader->canRead())
        next = m_reader->read();
    if (next.isNull() && m_frame >= 0) {
        // End of the file, or a frame that does not decode: the run ends
        // here. A repetition starts again from the first frame.
        if (m_loopsLeft == 0 || m_frame == 0 || !restartReader())
            return stop();
        // A loop count of 2 goes 2, 1, 0, so the file plays three times; -1 is never counted down.
        if (m_loopsLeft > 0)
            --m_loopsLeft;
        m_frame = -1;
        next = m_reader->read();
    }
    if (next.isNull())
        return stop();
    m_image = std::move(next);
    ++m_frame;
    m_delay = playedDelay(m_reader->nextImageDelay());
    update();
    // A still picture (or a one-frame animation) needs no timer.
    if (m_frameCount > 1 || m_reader->canRead())
        m_timer.start(m_delay);
}

void TSkGif::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.drawImage(QPoint(0, 0), m_image);
}

} // namespace vedaris
