// XMLNode and XML: a tree of element and text nodes with the player's node API,
// its parser (xmlDocument.h) and toString, and XML.load through the host.

#include "flash/core/builtins/natives.h"

#include "flash/core/xmlDocument.h"

namespace vedaris::flash::avm1 {

namespace {

// Keeps an XML tree as linked XmlNode objects and lets scripts read, change, parse and print it. A
// document is a type 1 node with a null name: parseInto empties it and buildNodes fills it from
// the parser's data, while toText turns a tree back into text. Properties such as firstChild are
// worked out by getSpecial on each read. A link is held at both ends, in the child's `parent` and
// the parent's `children`, and appendTo, detach and nodeInsertBefore keep the two in step.
// installXml makes XMLNode's prototype first because XML's inherits from it.
class XmlNode : public Object {
public:
    explicit XmlNode(Heap &h) : Object(h) {}
    Kind kind() const override { return Kind::XmlNode; }

    // 3 is text; 1 is an element, or a document when the name is null.
    int type = 1;
    QString name;  // null for text nodes and documents
    QString value; // null for elements
    Object *attributes = nullptr;
    std::vector<XmlNode *> children;
    XmlNode *parent = nullptr;

    // Position among the parent's children by linear search, -1 for a detached node. A result of 0
    // or more therefore also proves that `parent` is set.
    int indexIn() const
    {
        if (!parent)
            return -1;
        for (size_t i = 0; i < parent->children.size(); ++i)
            if (parent->children[i] == this)
                return int(i);
        return -1;
    }
    // A node counts as its own ancestor here, so one call refuses both a node put into itself and
    // one put below its own descendant.
    bool isAncestorOf(const XmlNode *n) const
    {
        for (int guard = 0; n && guard < 100000; n = n->parent, ++guard)
            if (n == this)
                return true;
        return false;
    }
    void detach()
    {
        if (const int i = indexIn(); i >= 0)
            parent->children.erase(parent->children.begin() + i);
        parent = nullptr;
    }

    bool getSpecial(Vm &vm, const QString &n, Value &out) override;
    bool setSpecial(Vm &vm, const QString &n, const Value &v) override;
    // Parent and children are both reported, so a script that holds a single node keeps the whole
    // tree it belongs to reachable.
    void traceRefs(std::vector<Object *> &out) const override
    {
        Object::traceRefs(out);
        if (attributes)
            out.push_back(attributes);
        if (parent)
            out.push_back(parent);
        for (XmlNode *c : children)
            out.push_back(c);
    }
    // Children count one unit each and text one per 16 characters: 3 children, a 5-character name
    // and a 30-character value add 3 + 35 / 16 = 5.
    size_t liveUnits() const override { return Object::liveUnits() + children.size() + size_t(name.size() + value.size()) / 16; }
};

Value nodeOrNull(XmlNode *n) { return n ? Value(n) : Value::null(); }
// A null QString becomes null for scripts, while an empty one stays an empty string.
Value textOrNull(const QString &s) { return s.isNull() ? Value::null() : Value(s); }

QString prefixOf(const QString &name)
{
    const int colon = name.indexOf(QLatin1Char(':'));
    return colon >= 0 ? name.left(colon) : QString(QLatin1String(""));
}

// Splits at the first colon, as prefixOf does: "a:b:c" has prefix "a" and local name "b:c".
// Without a colon the whole name is local and the prefix is "".
QString localOf(const QString &name)
{
    const int colon = name.indexOf(QLatin1Char(':'));
    return colon >= 0 ? name.mid(colon + 1) : name;
}

// The namespace a prefix is bound to on the node or its ancestors ("" the default).
// The player took every attribute whose name begins with "xmlns" as a namespace
// declaration: "xmlns:p" declares prefix p; "xmlns", "xmlns:" and any other
// ("xmlnsaaa") the default namespace. The first declaration in document order
// wins, nearest node first.
bool declaredPrefix(const QString &attr, QString &prefix)
{
    if (!attr.startsWith(QLatin1String("xmlns")))
        return false;
    prefix = attr.size() > 5 && attr.at(5) == QLatin1Char(':') ? attr.mid(6) : QString();
    return true;
}

// The first namespace declaration up the node's ancestry that `match` accepts
// (called with the declared prefix and URI); false when there is none.
template <typename Match> bool findDeclaration(Vm &vm, XmlNode *n, Match match)
{
    for (int guard = 0; n && guard < 10000; n = n->parent, ++guard)
        if (n->attributes)
            for (const QString &k : n->attributes->enumerate(vm)) {
                QString prefix;
                // declaredPrefix is tested first, so `match` sees namespace declarations only and
                // ordinary attributes are not converted to text.
                if (declaredPrefix(k, prefix) && match(prefix, vm.toString(n->attributes->get(vm, k))))
                    return true;
            }
    return false;
}

Value namespaceFor(Vm &vm, XmlNode *n, const QString &prefix)
{
    Value out = Value::null();
    findDeclaration(vm, n, [&](const QString &p, const QString &uri) {
        // QString treats null and empty as equal in this comparison, so the null prefix of a
        // default declaration matches a lookup for "".
        if (p != prefix)
            return false;
        out = Value(uri);
        return true;
    });
    return out;
}

// Returns false for a name that is not one of the node's own properties. The sibling cases rely on
// `i`: it is -1 without a parent, so `parent` is read only when it exists.
bool XmlNode::getSpecial(Vm &vm, const QString &n, Value &out)
{
    const int i = indexIn();
    if (n == QLatin1String("nodeType")) out = Value(type);
    else if (n == QLatin1String("nodeName")) out = textOrNull(name);
    else if (n == QLatin1String("nodeValue")) out = textOrNull(value);
    else if (n == QLatin1String("firstChild")) out = nodeOrNull(children.empty() ? nullptr : children.front());
    else if (n == QLatin1String("lastChild")) out = nodeOrNull(children.empty() ? nullptr : children.back());
    else if (n == QLatin1String("parentNode")) out = nodeOrNull(parent);
    else if (n == QLatin1String("previousSibling")) out = nodeOrNull(i > 0 ? parent->children[size_t(i - 1)] : nullptr);
    else if (n == QLatin1String("nextSibling"))
        out = nodeOrNull(i >= 0 && size_t(i + 1) < parent->children.size() ? parent->children[size_t(i + 1)] : nullptr);
    else if (n == QLatin1String("childNodes")) {
        // The array is built anew on each read; a script that alters it does not alter the tree.
        std::vector<Value> items;
        for (XmlNode *c : children)
            items.push_back(Value(c));
        out = Value(vm.newArray(items));
    } else if (n == QLatin1String("attributes")) out = attributes ? Value(attributes) : Value();
    else if (n == QLatin1String("prefix")) out = name.isNull() ? Value::null() : Value(prefixOf(name));
    else if (n == QLatin1String("localName")) out = name.isNull() ? Value::null() : Value(localOf(name));
    else if (n == QLatin1String("namespaceURI")) out = name.isNull() ? Value::null() : namespaceFor(vm, this, prefixOf(name));
    else return false;
    return true;
}

// Null or undefined clears a name or value to a null QString, which getSpecial reads back as null.
// A new `attributes` object is referenced, not copied, and a value that is no object is ignored.
bool XmlNode::setSpecial(Vm &vm, const QString &n, const Value &v)
{
    if (n == QLatin1String("nodeName")) {
        name = v.isNullish() ? QString() : vm.toString(v);
        return true;
    }
    if (n == QLatin1String("nodeValue")) {
        value = v.isNullish() ? QString() : vm.toString(v);
        return true;
    }
    if (n == QLatin1String("attributes")) {
        if (Object *o = v.asObject())
            attributes = o;
        return true;
    }
    // Read-only names report true without storing anything, so the assignment is consumed
    // silently.
    for (const char *ro : {"nodeType", "firstChild", "lastChild", "parentNode", "previousSibling", "nextSibling",
                           "childNodes", "prefix", "localName", "namespaceURI"})
        if (n == QLatin1String(ro))
            return true;
    return false;
}

XmlNode *asNode(Object *o) { return o && o->kind() == Object::Kind::XmlNode ? static_cast<XmlNode *>(o) : nullptr; }

// A null `proto` means XMLNode's prototype. A null name is kept, since that is what marks a
// document, but null text becomes "" so that a text node's value is not null. Text nodes get an
// attributes object too.
XmlNode *makeNode(Vm &vm, int type, const QString &nameOrValue, Object *proto)
{
    auto *n = vm.heap().make<XmlNode>();
    n->setProto(proto ? proto : vm.protos().xmlNode);
    n->type = type;
    if (type == 1)
        n->name = nameOrValue;
    else
        n->value = nameOrValue.isNull() ? QString(QLatin1String("")) : nameOrValue;
    n->attributes = vm.newObject();
    return n;
}

// Moves the child from wherever it was to the end of the new parent. It makes no cycle check:
// callers must pass a child that is new or, as nodeAppendChild ensures, no ancestor of the parent.
void appendTo(XmlNode *parent, XmlNode *child)
{
    child->detach();
    child->parent = parent;
    parent->children.push_back(child);
}

void buildNodes(Vm &vm, XmlNode *into, const std::vector<std::unique_ptr<core::XmlNodeData>> &nodes)
{
    for (const auto &d : nodes) {
        XmlNode *n = makeNode(vm, d->type, d->type == core::XmlNodeData::Element ? d->name : d->value, nullptr);
        for (const auto &[k, v] : d->attributes)
            n->attributes->set(vm, k, Value(v));
        appendTo(into, n);
        buildNodes(vm, n, d->children);
    }
}

void toText(Vm &vm, XmlNode *n, QString &out, int depth)
{
    // Checked on entry to each node, so the walk ends by throwing once it goes below depth 1000 or
    // the text has outgrown the string limit.
    if (depth > 1000 || out.size() > vm.limits().maxStringLength)
        throw ScriptAbort("XML text too long");
    if (n->type == 3) {
        out += core::xmlEscape(n->value);
        return;
    }
    // A node without a name, such as a document, writes no tag of its own, only its children.
    const bool element = !n->name.isNull();
    if (element) {
        out += QLatin1Char('<') + n->name;
        if (n->attributes) {
            // Attributes are written in the reverse of the order in which enumerate lists them.
            QStringList names = n->attributes->enumerate(vm);
            std::reverse(names.begin(), names.end());
            for (const QString &k : names)
                out += QLatin1Char(' ') + k + QLatin1String("=\"") + core::xmlEscape(vm.toString(n->attributes->get(vm, k))) + QLatin1Char('"');
        }
        if (n->children.empty()) {
            out += QLatin1String(" />");
            return;
        }
        out += QLatin1Char('>');
    }
    for (XmlNode *c : n->children)
        toText(vm, c, out, depth + 1);
    if (element)
        out += QLatin1String("</") + n->name + QLatin1Char('>');
}

// The copy is detached, keeps the source's prototype and gets an attributes object of its own. A
// deep copy takes children down to depth 1000 and leaves out what lies below.
XmlNode *cloneNode(Vm &vm, XmlNode *n, bool deep, int depth)
{
    XmlNode *c = makeNode(vm, n->type, n->type == 1 ? n->name : n->value, n->proto());
    // makeNode fills only one of the two and turns null text into "", so both are copied again
    // exactly.
    c->name = n->name;
    c->value = n->value;
    if (n->attributes)
        for (const QString &k : n->attributes->enumerate(vm))
            c->attributes->set(vm, k, n->attributes->get(vm, k));
    if (deep && depth < 1000)
        for (XmlNode *ch : n->children)
            appendTo(c, cloneNode(vm, ch, true, depth + 1));
    return c;
}

void parseInto(Vm &vm, XmlNode *doc, const QString &text)
{
    // A script may still hold the old children; clearing their link makes them detached roots
    // rather than nodes that point to a parent which no longer lists them.
    for (XmlNode *c : doc->children)
        c->parent = nullptr;
    doc->children.clear();
    // Looked up at each parse, so a value set on the document takes the place of the prototype's
    // default of false.
    const bool ignoreWhite = vm.toBoolean(doc->get(vm, QStringLiteral("ignoreWhite")));
    const core::XmlParseResult r = core::parseXml(text, ignoreWhite);
    buildNodes(vm, doc, r.nodes);
    doc->set(vm, QStringLiteral("status"), Value(r.status));
    if (!r.xmlDecl.isEmpty())
        doc->set(vm, QStringLiteral("xmlDecl"), Value(r.xmlDecl));
    if (!r.docTypeDecl.isEmpty())
        doc->set(vm, QStringLiteral("docTypeDecl"), Value(r.docTypeDecl));
}

// ---- XMLNode

Value nodeCtor(Vm &vm, Object *, const Args &a)
{
    // Types other than 3 become 1: a type of 4 gives an element, and the second argument is then
    // its name.
    const int type = toIntSafe(vm.toNumber(arg(a, 0)));
    const Value v = arg(a, 1);
    return Value(makeNode(vm, type == 3 ? 3 : 1, v.isNullish() ? QString() : vm.toString(v), nullptr));
}

// Does nothing when either side is not a node or when the move would make a cycle, which the
// recursive walks depend on not meeting.
Value nodeAppendChild(Vm &, Object *self, const Args &a)
{
    XmlNode *p = asNode(self), *c = asNode(arg(a, 0).asObject());
    if (p && c && c != p && !c->isAncestorOf(p))
        appendTo(p, c);
    return {};
}

Value nodeInsertBefore(Vm &, Object *self, const Args &a)
{
    XmlNode *p = asNode(self), *c = asNode(arg(a, 0).asObject()), *before = asNode(arg(a, 1).asObject());
    if (!p || !c || !before || c == before || before->parent != p || c->isAncestorOf(p))
        return {};
    c->detach();
    // The index is taken after the detach because that may shift it. With children [c, x, before],
    // `before` moves from 2 to 1, and inserting at 1 gives [x, c, before].
    const int at = before->indexIn();
    c->parent = p;
    p->children.insert(p->children.begin() + std::max(0, at), c);
    return {};
}

Value nodeRemoveNode(Vm &, Object *self, const Args &)
{
    if (XmlNode *n = asNode(self))
        n->detach();
    return {};
}

Value nodeCloneNode(Vm &vm, Object *self, const Args &a)
{
    XmlNode *n = asNode(self);
    return n ? Value(cloneNode(vm, n, vm.toBoolean(arg(a, 0)), 0)) : Value();
}

Value nodeHasChildNodes(Vm &, Object *self, const Args &)
{
    XmlNode *n = asNode(self);
    return Value(n && !n->children.empty());
}

Value nodeToString(Vm &vm, Object *self, const Args &)
{
    XmlNode *n = asNode(self);
    if (!n)
        return Value("[object Object]");
    QString out;
    // Only a parentless, nameless type 1 node, a document, puts its XML and DOCTYPE declarations
    // before the tree's text.
    if (!n->parent && n->name.isNull() && n->type == 1) {
        const Value decl = n->get(vm, QStringLiteral("xmlDecl")), doctype = n->get(vm, QStringLiteral("docTypeDecl"));
        if (!decl.isNullish())
            out += vm.toString(decl);
        if (!doctype.isNullish())
            out += vm.toString(doctype);
    }
    toText(vm, n, out, 0);
    return Value(out);
}

Value nodeNamespaceForPrefix(Vm &vm, Object *self, const Args &a)
{
    XmlNode *n = asNode(self);
    return n ? namespaceFor(vm, n, vm.toString(arg(a, 0))) : Value::null();
}

// The first declaration found, nearest node first, gives the prefix; the default namespace answers
// "" and an undeclared URI null.
Value nodePrefixForNamespace(Vm &vm, Object *self, const Args &a)
{
    const QString uri = vm.toString(arg(a, 0));
    Value out = Value::null();
    findDeclaration(vm, asNode(self), [&](const QString &p, const QString &declared) {
        if (declared != uri)
            return false;
        out = Value(p.isNull() ? QString(QLatin1String("")) : p);
        return true;
    });
    return out;
}

// ---- XML

Value xmlCtor(Vm &vm, Object *, const Args &a)
{
    XmlNode *doc = makeNode(vm, 1, QString(), vm.protos().xml);
    if (!a.empty() && !a[0].isNullish())
        parseInto(vm, doc, vm.toString(a[0]));
    return Value(doc);
}

Value xmlParse(Vm &vm, Object *self, const Args &a)
{
    if (XmlNode *doc = asNode(self))
        parseInto(vm, doc, vm.toString(arg(a, 0)));
    return {};
}

Value xmlCreateElement(Vm &vm, Object *, const Args &a) { return Value(makeNode(vm, 1, vm.toString(arg(a, 0)), nullptr)); }
Value xmlCreateTextNode(Vm &vm, Object *, const Args &a) { return Value(makeNode(vm, 3, vm.toString(arg(a, 0)), nullptr)); }

} // namespace

// Loaded text arrives here: onData gets the raw text; the default onData parses it
// and calls onLoad(success).
Value xmlOnDataDefault(Vm &vm, Object *self, const Args &a)
{
    XmlNode *doc = asNode(self);
    if (!doc)
        return {};
    const Value text = arg(a, 0);
    // Undefined text stands for a failed load. An empty string is still parsed and reported as a
    // success, and onLoad gets true whatever `status` the parse left.
    if (text.isUndefined()) {
        doc->set(vm, QStringLiteral("loaded"), Value(false));
        vm.callMethod(Value(doc), QStringLiteral("onLoad"), {Value(false)});
        return {};
    }
    parseInto(vm, doc, vm.toString(text));
    // Set before the call so that the script's onLoad already sees it.
    doc->set(vm, QStringLiteral("loaded"), Value(true));
    vm.callMethod(Value(doc), QStringLiteral("onLoad"), {Value(true)});
    return {};
}

void installXml(Vm &vm)
{
    Object *np = vm.newObject();
    vm.protos().xmlNode = np;
    method(vm, np, "appendChild", nodeAppendChild, 1);
    method(vm, np, "insertBefore", nodeInsertBefore, 2);
    method(vm, np, "removeNode", nodeRemoveNode);
    method(vm, np, "cloneNode", nodeCloneNode, 1);
    method(vm, np, "hasChildNodes", nodeHasChildNodes);
    method(vm, np, "toString", nodeToString);
    method(vm, np, "getNamespaceForPrefix", nodeNamespaceForPrefix, 1);
    method(vm, np, "getPrefixForNamespace", nodePrefixForNamespace, 1);
    makeClass(vm, "XMLNode", nodeCtor, nodeCtor, np);

    Object *xp = vm.heap().make<Object>();
    // Through this link documents also answer XMLNode's methods, such as appendChild and toString.
    xp->setProto(np);
    vm.protos().xml = xp;
    method(vm, xp, "parseXML", xmlParse, 1);
    method(vm, xp, "createElement", xmlCreateElement, 1);
    method(vm, xp, "createTextNode", xmlCreateTextNode, 1);
    method(vm, xp, "onData", xmlOnDataDefault, 1);
    method(vm, xp, "addRequestHeader", noop, 2);
    xp->putOwn(QStringLiteral("contentType"), Value("application/x-www-form-urlencoded"), DontEnum);
    xp->putOwn(QStringLiteral("ignoreWhite"), Value(false), DontEnum);
    addLoaderMethods(vm, xp);
    makeClass(vm, "XML", xmlCtor, xmlCtor, xp);
}

} // namespace vedaris::flash::avm1
