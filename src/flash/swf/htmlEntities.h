#pragma once
// Character references in the HTML subset of text fields, shared by the text
// model that scripts read and the renderer that draws a field's initial text.

#include <QString>
#include <QStringView>

namespace vedaris::flash::swf {

// Replaces &amp; &lt; &gt; &quot; &apos; &nbsp; and numeric references (&#NN;
// &#xHH;); anything else, and a reference over ten characters, stays as written.
QString decodeHtmlEntities(QStringView in);

} // namespace vedaris::flash::swf
