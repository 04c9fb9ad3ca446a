#pragma once

#include "platform/base/Exception.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <memory>
#include <utility>
#include <vector>

// The small XML layer under the persistence classes: elements with attributes in the order they
// were added and child elements in document order. Text, comments and processing instructions
// are not kept.

// An XML document that cannot be read: not well-formed, too deeply nested, or carrying a document
// type declaration (refused, so that no entity of any kind is ever expanded or fetched).
class EXmlError : public Exception {
public:
    using Exception::Exception;
};

class TXmlNode {
public:
    explicit TXmlNode(QString name);
    TXmlNode(const TXmlNode&) = delete;
    TXmlNode& operator=(const TXmlNode&) = delete;

    const QString& Name() const { return name_; }

    int ChildCount() const { return static_cast<int>(children_.size()); }
    const TXmlNode& Child(int index) const { return *children_.at(static_cast<size_t>(index)); }
    TXmlNode& Child(int index) { return *children_.at(static_cast<size_t>(index)); }
    // A new child element, appended as the last child.
    TXmlNode& AddChild(const QString& name);

    int AttributeCount() const { return static_cast<int>(attributes_.size()); }
    const QString& AttributeName(int index) const {
        return attributes_.at(static_cast<size_t>(index)).first;
    }
    bool HasAttribute(const QString& name) const;
    // The value of the attribute (names compare exactly), or defaultValue when it is missing.
    QString Attribute(const QString& name, const QString& defaultValue = QString()) const;
    // Appends the attribute after the existing ones; an attribute of that name is replaced in
    // place.
    void AddAttribute(const QString& name, const QString& value);
    // Appends the attribute; the caller knows the element holds none of that name yet.
    void AppendAttribute(QString name, QString value);
    void ReserveAttributes(int count);

private:
    QString name_;
    std::vector<std::pair<QString, QString>> attributes_;
    std::vector<std::unique_ptr<TXmlNode>> children_;
};

// A document read one element at a time under the rules of TXmlDocument::FromXml, for loaders
// that take what they need as they go instead of building the whole tree first.
class TXmlReader {
public:
    explicit TXmlReader(const QByteArray& bytes);
    TXmlReader(const TXmlReader&) = delete;
    TXmlReader& operator=(const TXmlReader&) = delete;

    // Moves to the next start or end of an element, passing over text, comments and processing
    // instructions; false once the document has ended. Raises EXmlError for a document that is
    // not well-formed, carries a document type declaration or nests deeper than
    // TXmlDocument::kMaxDepth.
    bool Next();
    bool AtStart() const { return start_; }
    // Of the element just started.
    QStringView Name() const { return reader_.qualifiedName(); }
    const QXmlStreamAttributes& Attributes() const { return attributes_; }
    // The value of the attribute of the element just started; isNull when it has none.
    QStringView Attribute(QStringView name) const;
    // Reads on to the end of the element just started.
    void SkipElement();
    // The element just started, with everything in it, as a tree; the reader is left at its end.
    std::unique_ptr<TXmlNode> ReadTree();
    // Reads on to the end of the document; raises EXmlError as Next does, and for a document
    // without any element.
    void Finish();

private:
    [[noreturn]] void Refuse(const QString& reason) const;

    QXmlStreamReader reader_;
    // Shares the reader's list while an element's start is current, and lets go before the next
    // token, so that the reader refills its own list instead of making a new one.
    QXmlStreamAttributes attributes_;
    int depth_ = 0;
    bool start_ = false;
    bool sawRoot_ = false;
};

class TXmlDocument {
public:
    // Nesting deeper than this is refused when reading.
    static constexpr int kMaxDepth = 256;

    explicit TXmlDocument(const QString& rootName);

    TXmlNode& Root() { return *root_; }
    const TXmlNode& Root() const { return *root_; }

    // UTF-8 XML with a declaration, indented. Raises EXmlError when a name or value holds a
    // character XML cannot carry.
    QByteArray ToXml() const;
    // Raises EXmlError for anything but a well-formed document without a document type
    // declaration and within kMaxDepth levels.
    static TXmlDocument FromXml(const QByteArray& bytes);

    // Raise EFCreateError / EFOpenError for file errors, EXmlError for bad content.
    void SaveToFile(const QString& fileName) const;
    static TXmlDocument LoadFromFile(const QString& fileName);

private:
    std::unique_ptr<TXmlNode> root_;
};
