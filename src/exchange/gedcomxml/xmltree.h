#pragma once
// A GEDCOM XML file as a small tree of elements and text nodes, read with Qt's stream
// reader. The reader never loads anything the file points to: a document type declaration is
// passed over, an entity the file declares as external (SYSTEM or PUBLIC) is never read, and
// a reference to one is dropped and counted. No network access is made. Internal entities are
// expanded within the reader's expansion limit, so an entity bomb ends as a parse error.
// Text nodes that hold only white space are dropped, as an XML document model without
// white-space preservation does.

#include <QList>
#include <QPair>
#include <QString>

#include <vector>

namespace exchange::gedcomxml {

struct XmlNode {
    QString name;  // element name; empty for a text node
    QString text;  // a text node's text
    QList<QPair<QString, QString>> attributes;
    std::vector<XmlNode> children;

    bool isText() const { return name.isEmpty(); }
    // The attribute's value; `present` tells whether the element has it at all.
    QString attribute(const QString& attributeName, bool* present = nullptr) const;
    bool hasAttribute(const QString& attributeName) const;
    // The first child element of that name, or null.
    const XmlNode* child(const QString& childName) const;
    // All text below the node in document order, joined without separator.
    QString allText() const;
    // allText() of the first child element of that name; empty when there is none.
    QString childText(const QString& childName) const;
};

struct XmlLoadResult {
    bool ok = false;
    XmlNode root;                 // the document element
    QString error;                // why the file could not be read (German, for the user)
    // External DTDs and entities the file declares, and references to entities the reader
    // did not expand: none of them was read.
    int droppedEntityReferences = 0;
};

// Reads the whole file. A file that cannot be opened, is not well-formed, or has no document
// element gives ok false and an error text with line and column.
XmlLoadResult LoadXmlTree(const QString& path);
// The same over bytes in memory (tests, and files already read).
XmlLoadResult ParseXmlTree(const QByteArray& bytes);

}  // namespace exchange::gedcomxml
