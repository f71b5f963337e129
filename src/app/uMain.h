#pragma once
// TfrmMain: the main window. Everything it shows comes from the script
// struct_main.txt; the lesson player (lessonPlayer.cpp) lives in the same
// class and plays the course's chapters and paragraphs in `flash_see`.

#include "controls/skForm.h"

#include <QDomDocument>
#include <QDomElement>
#include <QStringList>
#include <memory>
#include <optional>

namespace vedaris {

class TSkStract;
class TSkFlash;
class TSkComboBox;
class TSkTrackBar;
class TSkSpeedButton;
class MainBus;

class TfrmMain : public TSkForm {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    /// Builds the window from struct_main.txt and prepares the lesson player
    /// (run once, right after construction).
    void FormCreate();
    /// Destroys the engine (saving position and favorites); never refuses the close.
    bool FormCloseQuery();
    /// The engine's host hook: the lesson player's commands. A number that
    /// does not convert throws ConversionError before anything is done.
    void MainCommand(const RHelpAction &action);
    /// The external entry point (D-Bus): `flash_see` goes to \a frame,
    /// playing or not as it was.
    void GotoFrameRequest(int frame);

    TSkStract *engine() const { return Engine.get(); }

    // The lesson player's operations.
    void LoadXml(const QString &file);
    void LoadChapter(int n);
    void OpenChapter();
    void ShowSubsplash();
    void GoParagraph(int n);
    void ReplayParagraph();
    void ClipEnded();
    void PrevChapter();
    void NextChapter();
    void UpdateChapterButtons();
    void UpdateParagraphButtons();
    void TogglePause();
    void ShowPlaying();
    void StepBack();
    void StepForward();
    void GoMain();
    void PrintParagraph();
    void ShowModalScript(const QString &script);
    void EnableButtonList(bool flag);
    void OnMinimizeHook();
    void OnRestoreHook();

    /// Chapters of the document, paragraphs of the current chapter.
    int chapterCount() const;
    int paragraphCount() const;
    /// Paragraph \a k of the current chapter (null when there is none).
    QDomElement paragraph(int k) const;
    /// The HTML page the last `print` handed to the print preview.
    QString lastPrintedPage() const { return m_lastPrinted; }
    /// Whether the D-Bus service is registered.
    bool busRegistered() const;

    std::optional<QStringList> ButtonList;
    bool PausedByMinimize = false;
    int ChapterIndex = -1;
    int ParagraphIndex = 0;
    std::unique_ptr<TSkStract> Engine;
    QDomDocument XmlDoc;
    QDomElement RootNode;
    QDomElement ChapterNode;

    /// The title pause and go_main's pause, in milliseconds.
    static constexpr int kTitlePause = 1500;
    /// Where go_main returns to in the start movie.
    static constexpr int kStartMovieFrame = 210;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    TSkFlash *flashSee();
    TSkComboBox *comboBox(const QString &name);
    TSkSpeedButton *speedButton(const QString &name);
    TSkTrackBar *trackFlash();
    void enableButtons(std::initializer_list<const char *> names, bool enabled);
    void focusMovie();
    /// The title and navigation buttons disabled, the title pause, the
    /// paragraph's movie, the buttons again (GoParagraph and ReplayParagraph).
    void playParagraph();
    /// Delay() for the title pauses; returns false when the window closed meanwhile.
    bool pause(int ms);
    /// The engine exists and no close waits for a pause to end.
    bool live() const;

    QString m_lastPrinted;
    int m_pauseDepth = 0;
    bool m_closePending = false;
    std::unique_ptr<MainBus> m_bus;
};

} // namespace vedaris
