/*
 * Writes a complete course to disk for the lesson tests. The script and chapter document are
 * string literals, and the movies are built from text by writeMovie. writeLessonCourse puts them
 * all into a temporary directory and then calls enterCourse on it, so it has to run before a
 * player window is created. The pieces are tied together by name, so a file or control renamed in
 * one literal must be renamed wherever else it appears. The caller keeps the QTemporaryDir alive
 * while the course is used, because its destructor deletes the files.
 */
#pragma once
// A small course for the lesson player: the main script with every object
// the player uses, a chapter document of two chapters (three and two
// paragraphs), the start movie, the title movie and one movie per paragraph.

#include "testMovies.h"

#include "app/startup.h"

#include <QFile>
#include <QTemporaryDir>

namespace vedaris::test {

inline const char *lessonScript()
{
    // but_play and but_stop share one action. Tests rely on enabled=false here: flash_pause_ex and
    // reload_rolic must have no effect until a paragraph opens.
    return "[main]\ntype=form\nreg_dat=Software\\Vedaris\\LessonTest\n"
           "[cb_sel_chapter]\ntype=combo_box\nread_only=true\naction=load*insert\n"
           "[cb_sel_paragraph]\ntype=combo_box\nread_only=true\naction=go_chap*insert\n"
           "[but_prev_chapter]\ntype=sp_button\naction=prev_chap\n"
           "[but_next_chapter]\ntype=sp_button\naction=next_chap\n"
           "[but_prev_parag]\ntype=sp_button\naction=prev_parag\n"
           "[but_next_parag]\ntype=sp_button\naction=next_parag\n"
           "[but_play]\ntype=sp_button\nenabled=false\nvisible=false\naction=flash_pause_ex\n"
           "[but_stop]\ntype=sp_button\nenabled=false\naction=flash_pause_ex\n"
           "[but_re_play]\ntype=sp_button\nenabled=false\naction=reload_rolic\n"
           "[but_auto_show]\ntype=sp_button\naction=sbutton_down*but_auto_show\n"
           "[but_print]\ntype=sp_button\nenabled=false\naction=print\n"
           "[track_flash]\ntype=track_bar\n"
           "[flash_see]\ntype=flash\nwidth=320\nheight=240\ntrack_bar=track_flash\n";
}

inline const char *lessonDocument()
{
    // File names hold the zero-based chapter and paragraph: p11 is the second paragraph of the
    // second chapter.
    return "<?xml version=\"1.0\"?>\n<root>\n"
           " <chapter official=\"One\">\n"
           "  <p show=\"One A\" file=\"lessons\\p00.swf\" html=\"pages\\p00.htm\"/>\n"
           "  <p show=\"One B\" file=\"lessons\\p01.swf\" html=\"pages\\p01.htm\"/>\n"
           "  <p show=\"One C\" file=\"lessons\\p02.swf\" html=\"pages\\p02.htm\"/>\n"
           " </chapter>\n"
           " <chapter official=\"Two\">\n"
           "  <p show=\"Two A\" file=\"lessons\\p10.swf\" html=\"pages\\p10.htm\"/>\n"
           "  <p show=\"Two B\" file=\"lessons\\p11.swf\" html=\"pages\\p11.htm\"/>\n"
           " </chapter>\n"
           "</root>\n";
}

/// Frames of each paragraph movie; its last frame sends end_rolic.
constexpr int kParagraphFrames = 12;

/// Writes the course into \a dir and makes it the course directory; empty on success.
inline QString writeLessonCourse(const QTemporaryDir &dir, const QString &document = lessonDocument())
{
    // Turns writeFile's result into true for success; writeMovie works the other way round and
    // returns an empty string for success.
    auto put = [&dir](const QString &name, const QByteArray &bytes) {
        return !writeFile(dir, name, bytes).isEmpty();
    };
    if (!put("struct_main.txt", lessonScript()) || !put("load.xml", document.toUtf8()))
        return QStringLiteral("cannot write the course");
    // These five are written whatever document was passed in, so a custom document can refer to
    // them too.
    for (const char *page : {"p00", "p01", "p02", "p10", "p11"}) {
        const QString name = QString::fromLatin1(page);
        put("pages/" + name + ".htm", "<html><body>" + name.toLatin1() + "</body></html>");
        // The action sits on frame 12 of 12, so one pass at 12 fps takes a second before end_rolic
        // is sent.
        const QString error = writeMovie(dir.path(), "lessons/" + name + ".swf",
                                         movieText(kParagraphFrames, QStringLiteral("at %1 action \"fscommand end_rolic\"\n")
                                                                         .arg(kParagraphFrames)));
        if (!error.isEmpty())
            return error;
    }
    // Long enough for tests that jump to frame 120, and without an end_rolic action.
    QString error = writeMovie(dir.path(), "data/show.dat", movieText(240));
    // Skipped after a failure, so the first error is the one returned.
    if (error.isEmpty())
        error = writeMovie(dir.path(), "data/subsplash.swf",
                           movieText(2, "text title 0 0 100 20 var=title_text\nat 1 place title depth=2\n"));
    enterCourse(dir.path());
    return error;
}

} // namespace vedaris::test
