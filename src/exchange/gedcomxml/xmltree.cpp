/*
 * Turns the bytes of an XML file into a tree of nodes and answers simple questions about it.
 * Loading reads the file into memory and hands it to the parser, which follows the reader's events
 * with a stack of the elements still open. Each start tag adds a node below the innermost open
 * element, and each end tag closes that element. The lookups scan attributes or direct children in
 * document order and return the first match. A result carries a usable tree only when ok is true.
 */
#include "exchange/gedcomxml/xmltree.h"

#include <QFile>
#include <QXmlStreamReader>

namespace exchange::gedcomxml {

// A missing attribute and an empty one both return an empty string; only `present` tells them
// apart, and DoLPEventRec() depends on that difference.
QString XmlNode::attribute(const QString& attributeName, bool* present) const {
    for (const auto& a : attributes)
        if (a.first == attributeName) {
            if (present) *present = true;
            return a.second;
        }
    if (present) *present = false;
    return QString();
}

bool XmlNode::hasAttribute(const QString& attributeName) const {
    bool present = false;
    attribute(attributeName, &present);
    return present;
}

// Looks at direct children only. The pointer leads into the children vector, so it is valid only
// as long as that vector is not changed.
const XmlNode* XmlNode::child(const QString& childName) const {
    for (const XmlNode& c : children)
        if (c.name == childName) return &c;
    return nullptr;
}

// Recurses through nested elements, so "a<b>c</b>d" gives "acd".
QString XmlNode::allText() const {
    if (isText()) return text;
    QString t;
    for (const XmlNode& c : children) t += c.allText();
    return t;
}

QString XmlNode::childText(const QString& childName) const {
    const XmlNode* c = child(childName);
    return c ? c->allText() : QString();
}

namespace {

QString positionText(const QXmlStreamReader& xml) {
    return QStringLiteral(" (Zeile ") + QString::number(xml.lineNumber()) + QStringLiteral(", Spalte ") +
           QString::number(xml.columnNumber()) + u')';
}

}  // namespace

XmlLoadResult ParseXmlTree(const QByteArray& bytes) {
    XmlLoadResult result;
    QXmlStreamReader xml(bytes);
    // Nothing outside the file is ever read: the reader has no entity resolver, so an
    // external entity stays an unresolved reference, which is dropped below.
    xml.setNamespaceProcessing(false);
    // Pointers into the nested children vectors. Only the innermost open element's vector grows,
    // and no pointer on the stack leads into that one, so a reallocation cannot leave a stale
    // pointer. The first entry points to result.root, which must not be moved during the loop.
    std::vector<XmlNode*> open;
    bool haveRoot = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            XmlNode node;
            node.name = xml.name().toString();
            for (const QXmlStreamAttribute& a : xml.attributes())
                node.attributes.append({a.qualifiedName().toString(), a.value().toString()});
            if (open.empty()) {
                if (haveRoot) break;  // the reader itself reports a second document element
                haveRoot = true;
                result.root = std::move(node);
                open.push_back(&result.root);
            } else {
                open.back()->children.push_back(std::move(node));
                open.push_back(&open.back()->children.back());
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.empty()) open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // Text outside the document element has no node to belong to and is skipped along with
            // pure white space.
            if (open.empty() || xml.isWhitespace()) break;
            // Text may arrive in pieces. With "a<!-- x -->b" the comment adds no node, so "b" is
            // appended to "a" and the element keeps a single text node "ab".
            if (!open.back()->children.empty() && open.back()->children.back().isText()) {
                open.back()->children.back().text += xml.text();
            } else {
                XmlNode t;
                t.text = xml.text().toString();
                open.back()->children.push_back(std::move(t));
            }
            break;
        // The external DTD counts once and each external entity declaration once more: a DOCTYPE
        // with a SYSTEM identifier and two external entities adds 3, before any reference is met.
        case QXmlStreamReader::DTD:
            // An external DTD and external entities are declared only; they are never loaded.
            if (!xml.dtdSystemId().isEmpty() || !xml.dtdPublicId().isEmpty()) ++result.droppedEntityReferences;
            for (const QXmlStreamEntityDeclaration& d : xml.entityDeclarations())
                if (!d.systemId().isEmpty() || !d.publicId().isEmpty()) ++result.droppedEntityReferences;
            break;
        case QXmlStreamReader::EntityReference:
            // An entity the reader did not expand: an external one, or one not declared.
            ++result.droppedEntityReferences;
            break;
        default: break;
        }
    }
    if (xml.hasError()) {
        result.error = QStringLiteral("Die XML-Datei ist fehlerhaft: ") + xml.errorString() + positionText(xml);
        // The part read before the error is thrown away, so that no caller can import half a file.
        result.root = XmlNode{};
        return result;
    }
    if (!haveRoot) {
        result.error = QStringLiteral("Die XML-Datei enthält kein Wurzelelement.");
        return result;
    }
    result.ok = true;
    return result;
}

// A file that cannot be opened is reported by its path, since there is no position in it to name.
XmlLoadResult LoadXmlTree(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        XmlLoadResult r;
        r.error = QStringLiteral("Die Datei ") + path + QStringLiteral(" kann nicht gelesen werden.");
        return r;
    }
    return ParseXmlTree(file.readAll());
}

}  // namespace exchange::gedcomxml
