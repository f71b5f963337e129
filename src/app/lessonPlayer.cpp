// The lesson player of the main window: chapters and paragraphs of the
// chapter document, each paragraph a movie in `flash_see`, driven by the
// host commands that MainCommand receives.
//
// The player re-enters itself: the title pause pumps messages, and a
// programmatic selection in a combo box runs the box's action (load,
// go_chap), which comes back here. It guards only by disabling buttons, and
// by giving up when the window closed during a pause.

#include "app/uMain.h"

#include "archive/gPack.h"
#include "archive/gPackUtils.h"
#include "archive/uUtils.h"
#include "controls/skComboBox.h"
#include "controls/skFlash.h"
#include "controls/skHtml.h"
#include "controls/skSpeedButton.h"
#include "controls/skTrackBar.h"
#include "engine/lookups.h"
#include "engine/skUseStract.h"
#include "html/previewForm.h"
#include "platform/platform.h"
#include "script/skCommand.h"
#include "script/values.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <stdexcept>

namespace vedaris {

namespace {

// Walks the child elements and returns the one at the zero-based index. Text and comment nodes are
// skipped, so the index agrees with childCount and itemLines. A null parent, a negative index or
// one past the end gives a null element, whose attributes read as empty strings.
QDomElement childElement(const QDomElement &parent, int index)
{
    if (parent.isNull() || index < 0)
        return {};
    int i = 0;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement(), ++i)
        if (i == index)
            return e;
    return {};
}

// A null parent has no first child element, so it counts as 0. The range tests below rely on that
// when no document or chapter is set.
int childCount(const QDomElement &parent)
{
    int n = 0;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        ++n;
    return n;
}

// Lines "title;index" for the combo boxes.
QStringList itemLines(const QDomElement &parent, const QString &attribute)
{
    // The number after the semicolon is the same index childElement takes: children titled A and B
    // give "A;0" and "B;1".
    QStringList lines;
    int i = 0;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement(), ++i)
        lines << e.attribute(attribute) + QLatin1Char(';') + QString::number(i);
    return lines;
}

// Tests may shorten the title pauses (never the program's behaviour otherwise).
int pauseLength(int ms)
{
    // Static, so the environment is read once, at the first pause; later changes to the variable
    // have no effect.
    static const std::optional<int> limit = tryStrToInt(qEnvironmentVariable("VEDARIS_TEST_PAUSE_MS"));
    // The limit can shorten a pause but not lengthen it: for a pause of 1000, a limit of 50 gives
    // 50, -5 gives 0 and 5000 gives 1000.
    return limit ? qBound(0, *limit, ms) : ms;
}

} // namespace

// Lookups -------------------------------------------------------------------

TSkFlash *TfrmMain::flashSee() { return Engine ? GetFlash(*Engine, QStringLiteral("flash_see")) : nullptr; }
// These lookups go by name on each call and return null without an Engine, so callers test the
// result and look up again after anything that pumps messages.
TSkComboBox *TfrmMain::comboBox(const QString &name) { return Engine ? GetComboBox(*Engine, name) : nullptr; }
TSkSpeedButton *TfrmMain::speedButton(const QString &name) { return Engine ? GetSpButton(*Engine, name) : nullptr; }
TSkTrackBar *TfrmMain::trackFlash() { return Engine ? GetTrackBar(*Engine, QStringLiteral("track_flash")) : nullptr; }

// Names that match no button are skipped, so a window script may leave any of them out.
void TfrmMain::enableButtons(std::initializer_list<const char *> names, bool enabled)
{
    for (const char *name : names)
        if (TSkSpeedButton *b = speedButton(QString::fromLatin1(name)))
            b->setEnabled(enabled);
}

void TfrmMain::focusMovie()
{
    if (TSkFlash *f = flashSee(); f && f->isVisible())
        f->setFocus();
}

// Waits while messages are still handled, so other handlers of this window can run, and even nest
// another pause, before it returns. On false the caller must return at once without touching the
// window's members.
bool TfrmMain::pause(int ms)
{
    // The window may be deleted while Delay runs. The guarded pointer then reads null, and the
    // function leaves before it touches m_pauseDepth.
    QPointer<TfrmMain> self(this);
    ++m_pauseDepth;
    Delay(pauseLength(ms));
    if (!self)
        return false;
    // With one pause nested in another the depth goes 2 to 1 in the inner one, which schedules
    // nothing; the outer one brings it to 0 and schedules the pending close.
    --m_pauseDepth;
    // A close during the pause is finished once every handler on the stack
    // has returned: the objects they were called from must outlive them.
    if (m_closePending && m_pauseDepth == 0)
        QTimer::singleShot(0, this, [this] { FormCloseQuery(); });
    return live();
}

// False as soon as a close is pending, not just when the engine is gone. Steps that can pump
// messages are followed by this test so that the rest of the sequence is dropped.
bool TfrmMain::live() const
{
    return Engine && !m_closePending;
}

int TfrmMain::chapterCount() const { return childCount(RootNode); }
int TfrmMain::paragraphCount() const { return childCount(ChapterNode); }
// An index outside the chapter yields a null element, so its title, file and page attributes come
// back empty instead of failing.
QDomElement TfrmMain::paragraph(int k) const { return childElement(ChapterNode, k); }

// Commands ------------------------------------------------------------------

void TfrmMain::MainCommand(const RHelpAction &action)
{
    const TSkCommand parsed(action.Action);
    if (parsed.Count == 0 || !live())
        return;
    // A string may hold several commands, but the first alone is carried out here.
    const RCommand &c = parsed.Commands.first();
    const QString &name = c.Name;
    // Numbers convert first: a bad one ends the command before anything is done.
    auto number = [&c] { return StrToInt(GetArg(c.Args, 0)); };
    // An enabled but_stop stands for "a paragraph is under way": playParagraph disables it for the
    // length of the title pause. A window without the button counts as not playing.
    auto stopEnabled = [this] {
        TSkSpeedButton *b = speedButton(QStringLiteral("but_stop"));
        return b && b->isEnabled();
    };

    if (name == QLatin1String("prev_fame") || name == QLatin1String("next_fame")) {
        const int n = number();
        if (!stopEnabled())
            return;
        if (TSkFlash *f = flashSee()) {
            // In 64 bits: a step as large as an Integer goes to the movie's end, not round.
            const qint64 target = qint64(f->CurrentFrame()) + (name == QLatin1String("prev_fame") ? -qint64(n) : qint64(n));
            // The inner max keeps the upper bound from falling below 0 for a movie without frames,
            // which clamp requires. With 100 frames, 10 forward from 95 gives 105 and lands on 99;
            // 10 back from 5 gives -5 and lands on 0.
            f->GotoFrame(int(std::clamp<qint64>(target, 0, std::max(0, f->TotalFrames() - 1))));
            f->Play();
        }
        ShowPlaying();
    } else if (name == QLatin1String("show_aboot")) {
        ShowModalScript(GetArg(c.Args, 0));
    } else if (name == QLatin1String("prev_parag")) {
        // From the first paragraph this passes -1, which GoParagraph ignores.
        GoParagraph(ParagraphIndex - 1);
    } else if (name == QLatin1String("next_parag")) {
        // From the last paragraph this passes the paragraph count, which GoParagraph accepts; the
        // title pause then steps back and the last paragraph plays again.
        GoParagraph(ParagraphIndex + 1);
    } else if (name == QLatin1String("load")) {
        LoadChapter(number());
    } else if (name == QLatin1String("go_chap")) {
        // Despite its name the command takes a paragraph index within the current chapter;
        // chapters are opened by "load".
        GoParagraph(number());
    } else if (name == QLatin1String("end_rolic")) {
        ClipEnded();
    } else if (name == QLatin1String("prev_chap")) {
        PrevChapter();
    } else if (name == QLatin1String("next_chap")) {
        NextChapter();
    } else if (name == QLatin1String("reload_rolic")) {
        // playParagraph disables this button while its title is shown, so a replay requested
        // during that pause is dropped instead of nesting.
        TSkSpeedButton *b = speedButton(QStringLiteral("but_re_play"));
        if (b && b->isEnabled())
            ReplayParagraph();
    } else if (name == QLatin1String("load_xml")) {
        LoadXml(GetArg(c.Args, 0));
    } else if (name == QLatin1String("print")) {
        PrintParagraph();
    } else if (name == QLatin1String("prev_flash")) {
        StepBack();
    } else if (name == QLatin1String("next_flash")) {
        StepForward();
    } else if (name == QLatin1String("flash_track")) {
        ShowPlaying();
    } else if (name == QLatin1String("go_main")) {
        GoMain();
    } else if (name == QLatin1String("swf")) {
        // A clip link of an HTML view: the clip's full name, played in the lesson movie's place.
        if (TSkFlash *f = flashSee()) {
            f->LoadClip(GetArg(c.Args, 0));
            f->Play();
        }
        ShowPlaying();
    } else if (name == QLatin1String("flash_pause_ex")) {
        if (stopEnabled())
            TogglePause();
    }
}

// The frame is passed on as given; unlike the frame step commands, nothing here clamps it to the
// movie's length.
void TfrmMain::GotoFrameRequest(int frame)
{
    if (TSkFlash *f = flashSee())
        f->GotoFrame(frame);
}

// The chapter document ------------------------------------------------------

void TfrmMain::LoadXml(const QString &file)
{
    // The track bar stays disabled until a title pause has ended, when ShowSubsplash enables it
    // again.
    if (TSkTrackBar *t = trackFlash())
        t->setEnabled(false);
    if (TSkComboBox *cb = comboBox(QStringLiteral("cb_sel_chapter"))) {
        cb->Clear();
        cb->SetItemIndex(-1);
        cb->setEnabled(true);
    }
    ChapterIndex = -1;

    // A document found nowhere has been reported by the archive and has no chapters.
    const QByteArray bytes = LoadFile(file);
    if (bytes.isEmpty()) {
        // With a null root chapterCount is 0, so LoadChapter ignores every number until another
        // document loads.
        RootNode = QDomElement();
        return;
    }
    // Parsed into a local document first: if the XML is malformed the exception leaves XmlDoc and
    // RootNode as they were, although the chapter box is already empty and ChapterIndex is -1.
    QDomDocument doc;
    QString message;
    int line = 0, column = 0;
    if (!doc.setContent(bytes, &message, &line, &column)) {
        throw std::runtime_error(QStringLiteral("%1: ошибка XML в строке %2, столбце %3: %4")
                                     .arg(file)
                                     .arg(line)
                                     .arg(column)
                                     .arg(message)
                                     .toStdString());
    }
    XmlDoc = doc;
    RootNode = XmlDoc.firstChildElement(QStringLiteral("root"));
    if (RootNode.isNull())
        return;
    if (TSkComboBox *cb = comboBox(QStringLiteral("cb_sel_chapter"))) {
        cb->LoadLines(itemLines(RootNode, QStringLiteral("official")));
        // Selecting the first item runs the box's action, which opens chapter 0. Without a button
        // list the box is filled but nothing is opened.
        if (ButtonList && !ButtonList->isEmpty())
            cb->SetItemIndex(0);
    }
    focusMovie();
}

// Opens chapter n and plays its first paragraph. The chapter box is detached meanwhile, so that
// selections made in it during the title pauses do not start another load.
void TfrmMain::LoadChapter(int n)
{
    // Out-of-range numbers come only from hand-written commands: ignored.
    if (n < 0 || n >= chapterCount())
        return;
    TSkComboBox *cb = comboBox(QStringLiteral("cb_sel_chapter"));
    // The previous state is saved and put back, not simply set to true, because a caller further
    // up the stack may have detached the box itself.
    const bool attached = cb ? cb->changeAttached() : false;
    const int selected = cb ? cb->ItemIndex() : -1;
    if (cb)
        cb->setChangeAttached(false);
    ParagraphIndex = 0;
    ChapterIndex = n;
    ChapterNode = childElement(RootNode, n);
    OpenChapter();
    if (!live())
        return;
    focusMovie();
    if (cb) {
        // Selected while still detached: with the action attached, putting the selection back
        // would load the chapter again. GoParagraph does these two steps in the opposite order
        // because its action stops itself.
        cb->SetItemIndex(selected);
        cb->setChangeAttached(attached);
    }
}

// Expects ChapterNode and ChapterIndex to be set. The title is shown here once for the chapter and
// again by GoParagraph for its first paragraph.
void TfrmMain::OpenChapter()
{
    ParagraphIndex = 0;
    if (TSkComboBox *cb = comboBox(QStringLiteral("cb_sel_paragraph"))) {
        // Filled quietly: the box is left with no item selected.
        const bool attached = cb->changeAttached();
        cb->setChangeAttached(false);
        cb->Clear();
        cb->SetItemIndex(-1);
        cb->setEnabled(true);
        cb->LoadLines(itemLines(ChapterNode, QStringLiteral("show")));
        // No selection is what lets GoParagraph(0) below go ahead: ParagraphIndex is already 0, so
        // a box showing item 0 would make it return at once.
        cb->SetItemIndex(-1);
        cb->setChangeAttached(attached);
    }
    ShowSubsplash();
    if (!live())
        return;
    enableButtons({"but_stop", "but_play", "but_re_play"}, true);
    UpdateChapterButtons();
    ShowPlaying();
    if (TSkFlash *f = flashSee())
        f->StopPlay();
    GoParagraph(0);
}

// Paragraphs ------------------------------------------------------------------

void TfrmMain::ShowSubsplash()
{
    // Shows the title movie with the paragraph's name and waits. It may lower ParagraphIndex, so
    // callers must read the index after this call, not before.
    EnableButtonList(false);
    TSkFlash *f = flashSee();
    if (f)
        f->SetTimerEnabled(false);
    if (TSkTrackBar *t = trackFlash()) {
        t->SetPosition(0);
        t->setEnabled(false);
    }
    enableButtons({"but_print"}, false);
    if (f)
        f->SetMovie(AppDir() + QStringLiteral("data\\subsplash.swf"));
    // A single step back: an index two or more beyond the end stays beyond.
    if (ParagraphIndex > paragraphCount() - 1)
        --ParagraphIndex;
    // Set after the step back, so the title names the paragraph that will really play.
    if (f)
        f->SetVariable(QStringLiteral("title_text"), paragraph(ParagraphIndex).attribute(QStringLiteral("show")));
    Platform::instance().processEvents();
    if (!pause(kTitlePause))
        return;
    // The objects are looked up again, since handlers that ran during the pause may have removed
    // them.
    if (TSkTrackBar *t = trackFlash())
        t->setEnabled(true);
    if (TSkFlash *g = flashSee())
        g->SetTimerEnabled(true);
    // Enables every listed button whatever the position, so callers must run the chapter and
    // paragraph button updates afterwards.
    EnableButtonList(true);
}

void TfrmMain::GoParagraph(int n)
{
    TSkComboBox *cb = comboBox(QStringLiteral("cb_sel_paragraph"));
    const int shown = cb ? cb->ItemIndex() : -1;
    // Both tests are needed. When the user picks an item the box already shows n but
    // ParagraphIndex is old; when ClipEnded advances, ParagraphIndex is already n but the box
    // shows the old item. Both cases must play.
    if (n == shown && n == ParagraphIndex)
        return;
    // Below 0 or more than one beyond the last paragraph: ignored. One
    // beyond is the title pause's business (it steps back to the last).
    if (ChapterNode.isNull() || n < 0 || n > paragraphCount())
        return;
    const bool attached = cb ? cb->changeAttached() : false;
    if (cb) {
        cb->setChangeAttached(false);
        // One beyond the end has no item: the box keeps showing the last
        // paragraph, which the title pause steps back to.
        if (n != shown && n < paragraphCount())
            cb->SetItemIndex(n);
    }
    // Read after the selection above. For n = 5 in a chapter of five the box still shows 4, which
    // matches ParagraphIndex once the title pause has stepped back.
    const int selected = cb ? cb->ItemIndex() : -1;
    ParagraphIndex = n;
    playParagraph();
    if (!live())
        return;
    // Selecting again runs the box's action, which comes back here with the
    // index and stops at the first test when it equals ParagraphIndex.
    if (TSkComboBox *box = comboBox(QStringLiteral("cb_sel_paragraph"))) {
        box->setChangeAttached(attached);
        box->SetItemIndex(selected);
    }
}

void TfrmMain::ReplayParagraph()
{
    playParagraph();
}

// Plays the paragraph at ParagraphIndex from its title on. The buttons go off first because
// handlers can run during the title pause and would otherwise start a second paragraph inside this
// one.
void TfrmMain::playParagraph()
{
    enableButtons({"but_prev_chapter", "but_next_chapter", "but_prev_parag", "but_next_parag", "but_play", "but_stop",
                   "but_re_play"},
                  false);
    ShowSubsplash();
    if (!live())
        return;
    if (TSkFlash *f = flashSee()) {
        f->StopPlay();
        f->LoadClip(AppDir() + paragraph(ParagraphIndex).attribute(QStringLiteral("file")));
    }
    ShowPlaying();
    // The two updates come after ShowSubsplash, which may have changed ParagraphIndex and has
    // re-enabled the button list.
    UpdateParagraphButtons();
    focusMovie();
    UpdateChapterButtons();
    enableButtons({"but_re_play", "but_play", "but_stop", "but_print"}, true);
}

void TfrmMain::ClipEnded()
{
    // Advanced on trial: the branches below either go on with the new index or, at the end, take
    // it back. After paragraph 4 of five it becomes 5, and auto-show moves to the next chapter,
    // where OpenChapter resets it to 0.
    ++ParagraphIndex;
    TSkSpeedButton *autoShow = speedButton(QStringLiteral("but_auto_show"));
    const bool autoOn = autoShow && autoShow->Down();
    if (ParagraphIndex > paragraphCount() - 1) {
        TSkSpeedButton *next = speedButton(QStringLiteral("but_next_chapter"));
        // The button's state doubles as the range check: it is disabled on the last chapter, and
        // NextChapter does not test the index itself.
        if (autoOn && next && next->isEnabled()) {
            NextChapter();
            return;
        }
    } else if (autoOn) {
        GoParagraph(ParagraphIndex);
        return;
    }
    --ParagraphIndex;
    TogglePause();
}

// Chapters --------------------------------------------------------------------

void TfrmMain::PrevChapter()
{
    enableButtons({"but_next_chapter", "but_prev_chapter", "but_next_parag", "but_prev_parag"}, false);
    // Expects an earlier chapter; UpdateChapterButtons keeps the button off at index 0. The
    // selection below runs the box's action, and that does the loading, title pauses included,
    // before it returns.
    --ChapterIndex;
    if (TSkComboBox *cb = comboBox(QStringLiteral("cb_sel_chapter")))
        cb->SetItemIndex(ChapterIndex);
    if (!live())
        return;
    UpdateChapterButtons();
    focusMovie();
}

void TfrmMain::NextChapter()
{
    enableButtons({"but_next_chapter", "but_prev_chapter", "but_next_parag", "but_prev_parag", "but_re_play", "but_stop",
                   "but_play"},
                  false);
    ++ChapterIndex;
    if (TSkComboBox *cb = comboBox(QStringLiteral("cb_sel_chapter")))
        cb->SetItemIndex(ChapterIndex);
    if (!live())
        return;
    UpdateChapterButtons();
    focusMovie();
    // Turns the playback buttons back on even if the window has no chapter box and so nothing was
    // loaded.
    enableButtons({"but_re_play", "but_stop", "but_play"}, true);
}

void TfrmMain::UpdateChapterButtons()
{
    if (ChapterNode.isNull())
        return;
    if (TSkSpeedButton *b = speedButton(QStringLiteral("but_prev_chapter")))
        b->setEnabled(ChapterIndex > 0);
    // With three chapters, index 2 is not below 2, so the button goes off on the last one.
    if (TSkSpeedButton *b = speedButton(QStringLiteral("but_next_chapter")))
        b->setEnabled(ChapterIndex < chapterCount() - 1);
}

void TfrmMain::UpdateParagraphButtons()
{
    // With no paragraphs the count is 0 and both buttons go off at index 0.
    if (TSkSpeedButton *b = speedButton(QStringLiteral("but_prev_parag")))
        b->setEnabled(ParagraphIndex > 0);
    if (TSkSpeedButton *b = speedButton(QStringLiteral("but_next_parag")))
        b->setEnabled(ParagraphIndex < paragraphCount() - 1);
}

// Playback ------------------------------------------------------------------------

void TfrmMain::TogglePause()
{
    TSkFlash *f = flashSee();
    if (!f)
        return;
    if (f->Playing()) {
        f->Stop();
    } else {
        f->GotoFrame(f->FrameNum() - 1);
        f->Play();
    }
    // Asked again after the change, so the buttons follow what the movie really does. One of the
    // two is visible at a time, which OnMinimizeHook relies on.
    const bool playing = f->Playing();
    if (TSkSpeedButton *b = speedButton(QStringLiteral("but_play")))
        b->setVisible(!playing);
    if (TSkSpeedButton *b = speedButton(QStringLiteral("but_stop")))
        b->setVisible(playing);
}

// Sets the buttons to the playing state without asking the movie, unlike TogglePause, so it
// belongs after a step that starts playback.
void TfrmMain::ShowPlaying()
{
    if (TSkSpeedButton *b = speedButton(QStringLiteral("but_play")))
        b->setVisible(false);
    if (TSkSpeedButton *b = speedButton(QStringLiteral("but_stop")))
        b->setVisible(true);
    focusMovie();
}

void TfrmMain::StepBack()
{
    if (TSkFlash *f = flashSee())
        f->PrevFrame();
    focusMovie();
}

void TfrmMain::StepForward()
{
    if (TSkFlash *f = flashSee())
        f->NextFrame();
    focusMovie();
}

void TfrmMain::EnableButtonList(bool flag)
{
    if (!ButtonList)
        return;
    for (const QString &name : *ButtonList)
        if (TSkSpeedButton *b = speedButton(name))
            b->setEnabled(flag);
}

void TfrmMain::GoMain()
{
    if (TSkFlash *f = flashSee())
        f->Stop();
    ChapterIndex = -1;
    enableButtons({"but_prev_chapter", "but_next_chapter", "but_play", "but_stop", "but_re_play"}, false);
    if (TSkTrackBar *t = trackFlash())
        t->setEnabled(false);
    if (TSkComboBox *cb = comboBox(QStringLiteral("cb_sel_chapter"))) {
        cb->SetItemIndex(-1);
        cb->setEnabled(false);
    }
    // The start movie is loaded after the pause, and not at all if the window is closing by then.
    if (!pause(kTitlePause))
        return;
    if (TSkFlash *f = flashSee()) {
        f->LoadClip(AppDir() + QStringLiteral("data\\show.dat"));
        // Must follow LoadClip, as the frame number belongs to the new clip.
        f->GotoFrame(kStartMovieFrame);
    }
}

// Modal windows -----------------------------------------------------------------

void TfrmMain::PrintParagraph()
{
    if (ChapterNode.isNull())
        return;
    TSkFlash *f = flashSee();
    const bool wasPlaying = f && f->Playing();
    if (f)
        f->Stop();
    // Mirrors the title pause's step back: index 5 in a chapter of five prints paragraph 4.
    const int k = ParagraphIndex > paragraphCount() - 1 ? ParagraphIndex - 1 : ParagraphIndex;
    const QString page = paragraph(k).attribute(QStringLiteral("html"));
    {
        // An invisible viewer placed in the window carries the page to the preview.
        TSkHtml viewer(this);
        viewer.hide();
        try {
            viewer.LoadPage(page);
            // Reached after the page has loaded, so a missing page leaves the previous name in
            // place.
            m_lastPrinted = page;
            PreviewHtml(this, &viewer);
        } catch (const PageNotFound &e) {
            // Reported like any missing page; the movie goes on as it was.
            reportException(e);
        }
    }
    // Looked up afresh, because the window's objects may have changed while the preview was open.
    if (wasPlaying && (f = flashSee()))
        f->Play();
}

void TfrmMain::ShowModalScript(const QString &script)
{
    TSkFlash *f = flashSee();
    const bool wasPlaying = f && f->Playing();
    if (f)
        f->Stop();
    if (Engine && !script.isEmpty())
        Engine->RunAction(QStringLiteral("form_show*") + script);
    if (wasPlaying && (f = flashSee()))
        f->Play();
}

void TfrmMain::OnMinimizeHook()
{
    // Cleared first, so a movie the user had already paused is not started by the next restore.
    PausedByMinimize = false;
    TSkSpeedButton *b = speedButton(QStringLiteral("but_stop"));
    if (b && b->isVisible() && b->isEnabled()) {
        TogglePause();
        PausedByMinimize = true;
    }
}

void TfrmMain::OnRestoreHook()
{
    if (PausedByMinimize)
        TogglePause();
}

} // namespace vedaris
