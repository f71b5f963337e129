#pragma once
// Printing an HTML view from the print dialog, and the two helpers that wrap
// body lines into a complete document (picture strip, grids).

#include <QStringList>

class QPrinter;
class QTextDocument;

namespace vedaris {

class THtmlEx;

/// Puts "<html>", "<head></head>" and "<body " + \a bodyAttributes + ">" in front of \a lines.
void AddHtmlHeader(QStringList &lines, const QString &bodyAttributes);
/// Appends "</body>" and "</html>".
void AddHtmlFooter(QStringList &lines);

/// How many printer pages \a view's document makes on \a printer at its print scale.
int printerPageCount(const THtmlEx &view, QPrinter &printer);
/// Prints pages \a from to \a to (1-based, clamped to the document) of
/// \a view's document on \a printer; returns how many were printed.
int printHtmlPages(const THtmlEx &view, QPrinter &printer, int from, int to);

/// The print dialog for \a view's document (page range 1 to its page count);
/// on OK the chosen pages are printed. Errors are swallowed after the cursor
/// is restored.
void PrintHtml(THtmlEx *view);

} // namespace vedaris
