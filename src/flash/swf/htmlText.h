#pragma once
// The HTML subset of text fields, read the same way by the text model that
// scripts read and by the renderer that draws a field's initial text.

#include <QHash>
#include <QString>
#include <QStringView>

namespace vedaris::flash::swf {

// Replaces &amp; &lt; &gt; &quot; &apos; &nbsp; and numeric references (&#NN;
// &#xHH;); anything else, and a reference over ten characters, stays as written.
QString decodeHtmlEntities(QStringView in);

// A tag as written between < and >: its name in lower case, whether it closes, and
// its attributes (keys in lower case, values unquoted and decoded).
struct HtmlTag {
    QString name;
    bool closing = false;
    QHash<QString, QString> attrs;
};
HtmlTag parseHtmlTag(QStringView body);

} // namespace vedaris::flash::swf
