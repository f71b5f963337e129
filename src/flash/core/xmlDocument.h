#pragma once
// The XML text parser of the XML class, as the player parsed: elements, text,
// CDATA, comments skipped, the XML declaration and DOCTYPE kept as text, and a
// status code for the first fault. Depth and size are bounded.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace vedaris::flash::core {

struct XmlNodeData {
    enum Type { Element = 1, Text = 3 } type = Element;
    QString name;   // elements
    QString value;  // text
    std::vector<std::pair<QString, QString>> attributes; // in document order
    std::vector<std::unique_ptr<XmlNodeData>> children;
};

struct XmlParseResult {
    std::vector<std::unique_ptr<XmlNodeData>> nodes; // top level
    QString xmlDecl;
    QString docTypeDecl;
    int status = 0; // 0, or the player's negative fault codes
};

struct XmlLimits {
    int maxDepth = 256;
    int maxNodes = 100000;
};

// Parses `text`; with ignoreWhite, text nodes of white space only are dropped.
XmlParseResult parseXml(const QString &text, bool ignoreWhite, const XmlLimits &limits = {});

// &amp; &lt; &gt; &quot; &apos; and numeric references.
QString xmlUnescape(const QString &s);
QString xmlEscape(const QString &s);

} // namespace vedaris::flash::core
