#pragma once
// A course directory with the demo's print preview script, the recording
// platform, an HTML view over a document of a chosen length, and helpers
// that act inside the modal windows the printing layer opens.

#include "archive/gPackUtils.h"
#include "common/testFiles.h"
#include "controls/htmlEx.h"
#include "html/htmlWindows.h"
#include "html/printStatus.h"
#include "platform/recordingPlatform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace vedaris::test {

inline QString paragraphs(int n)
{
    QString html;
    for (int i = 0; i < n; ++i)
        html += QStringLiteral("<p>Абзац %1: текст курса, который занимает строку или две на странице.</p>").arg(i);
    return html;
}

/// Pages of a PDF file written by Qt.
inline int pdfPageCount(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    return int(QString::fromLatin1(f.readAll()).count(page));
}

/// Whether \a image has a dark pixel inside \a area.
inline bool inked(const QImage &image, const QRect &area)
{
    const QRect r = area & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

/// Runs \a body on each matching top-level widget once it is shown (inside
/// its modal loop), as a user would act on it.
class OnShow : public QObject {
public:
    using Body = std::function<void(QWidget *)>;
    OnShow(const char *className, Body body) : m_class(className), m_body(std::move(body))
    {
        qApp->installEventFilter(this);
    }
    ~OnShow() override { qApp->removeEventFilter(this); }
    int seen = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && watched->inherits(m_class)) {
            ++seen;
            QPointer<QWidget> w(static_cast<QWidget *>(watched));
            QTimer::singleShot(0, this, [this, w] {
                if (w)
                    m_body(w);
            });
        }
        return false;
    }

private:
    const char *m_class;
    Body m_body;
};

/// Cancels every print-status dialog at its report of page \a page.
class CancelAt : public QObject {
public:
    explicit CancelAt(int page) : m_page(page) { qApp->installEventFilter(this); }
    ~CancelAt() override { qApp->removeEventFilter(this); }
    int dialogs = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *status = qobject_cast<TPrnStatusForm *>(watched);
            if (status && !status->property("testWatched").toBool()) {
                status->setProperty("testWatched", true);
                connect(status, &TPrnStatusForm::pageReported, status, [this, status](int page) {
                    if (page == m_page)
                        status->CancelButtonClick();
                });
            }
            if (status)
                ++dialogs;
        }
        return false;
    }

private:
    int m_page;
};

struct PrintFixture {
    QTemporaryDir dir;
    RecordingPlatform *platform = nullptr;
    std::unique_ptr<THtmlEx> view;

    /// \a script: the preview's script; the demo course's unless given.
    explicit PrintFixture(const QString &script = QString())
    {
        platform = new RecordingPlatform();
        platform->pdfPrinter = dir.filePath(QStringLiteral("printer.pdf"));
        Platform::install(platform);
        setAppDir(dir.path());
        const QString demo = QStringLiteral(VEDARIS_SOURCE_DIR "/demo/course/");
        QDir().mkpath(dir.filePath(QStringLiteral("skin")));
        QFile::copy(demo + QStringLiteral("skin/demo.qss"), dir.filePath(QStringLiteral("skin/demo.qss")));
        if (script.isNull())
            QFile::copy(demo + QStringLiteral("struct_print.txt"), dir.filePath(QStringLiteral("struct_print.txt")));
        else
            writeText(QStringLiteral("struct_print.txt"), script.toUtf8());
        view = std::make_unique<THtmlEx>();
        view->resize(600, 400);
    }

    void writeText(const QString &name, const QByteArray &bytes) { test::writeFile(dir, name, bytes); }

    void setParagraphs(int n) { view->LoadText(paragraphs(n)); }

    /// The demo's script with section \a name (and its keys) left out.
    static QString demoScriptWithout(const QString &name)
    {
        QFile f(QStringLiteral(VEDARIS_SOURCE_DIR "/demo/course/struct_print.txt"));
        f.open(QIODevice::ReadOnly);
        QStringList kept;
        bool skipping = false;
        for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1Char('[')))
                skipping = line.compare(QLatin1Char('[') + name + QLatin1Char(']'), Qt::CaseInsensitive) == 0;
            if (!skipping)
                kept << line;
        }
        return kept.join(QLatin1Char('\n'));
    }
};

} // namespace vedaris::test
