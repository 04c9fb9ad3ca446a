/*
 * Builds, writes and reads small XML trees. Writing walks the tree recursively into a
 * QXmlStreamWriter. Reading goes through one pull reader: Next checks each token, and ReadTree
 * turns its steps into nodes. FromXml calls Next, then ReadTree, then Finish, because ReadTree
 * starts from the element Next has stopped at and Finish checks what follows the root. Problems
 * with the content and with files both leave as exceptions.
 */
#include "foundation/kpfXmlNode.h"

#include "foundation/kpfErrors.h"
#include "platform/base/SafeFiles.h"

#include <QFile>
#include <QXmlStreamWriter>

TXmlNode::TXmlNode(QString name) : name_(std::move(name)) {}

// The node is held by pointer, so the returned reference stays good when later children make the
// vector grow. ReadTree relies on this for its stack of open elements.
TXmlNode& TXmlNode::AddChild(const QString& name) {
    children_.push_back(std::make_unique<TXmlNode>(name));
    return *children_.back();
}

bool TXmlNode::HasAttribute(const QString& name) const {
    for (const auto& [key, value] : attributes_)
        if (key == name)
            return true;
    return false;
}

QString TXmlNode::Attribute(const QString& name, const QString& defaultValue) const {
    for (const auto& [key, value] : attributes_)
        if (key == name)
            return value;
    return defaultValue;
}

void TXmlNode::AppendAttribute(QString name, QString value) {
    attributes_.emplace_back(std::move(name), std::move(value));
}

void TXmlNode::ReserveAttributes(int count) {
    attributes_.reserve(static_cast<size_t>(count));
}

// Searches the whole list on each call; AppendAttribute skips that where the names are known to
// differ.
void TXmlNode::AddAttribute(const QString& name, const QString& value) {
    for (auto& [key, existing] : attributes_) {
        if (key == name) {
            existing = value;
            return;
        }
    }
    attributes_.emplace_back(name, value);
}

TXmlDocument::TXmlDocument(const QString& rootName) : root_(std::make_unique<TXmlNode>(rootName)) {}

namespace {

void WriteNode(QXmlStreamWriter& writer, const TXmlNode& node) {
    writer.writeStartElement(node.Name());
    // The value is looked up by name, not by index, so the names within one element must be
    // distinct for each to get its own value.
    for (int i = 0; i < node.AttributeCount(); ++i)
        writer.writeAttribute(node.AttributeName(i), node.Attribute(node.AttributeName(i)));
    for (int i = 0; i < node.ChildCount(); ++i)
        WriteNode(writer, node.Child(i));
    writer.writeEndElement();
}

} // namespace

QByteArray TXmlDocument::ToXml() const {
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(1);
    writer.writeStartDocument();
    WriteNode(writer, *root_);
    writer.writeEndDocument();
    // The writer leaves out characters XML cannot carry (most control characters, lone
    // surrogates) and only flags it; a document that no longer holds the tree is an error.
    if (writer.hasError())
        throw EXmlError(QStringLiteral(
            "The XML document cannot be written: a text holds a character XML cannot carry"));
    return bytes;
}

// ---- reading ----

TXmlReader::TXmlReader(const QByteArray& bytes) : reader_(bytes) {
    // Names stay as written, prefix and colon included, so Name and the attribute lookup compare
    // the full text.
    reader_.setNamespaceProcessing(false);
}

void TXmlReader::Refuse(const QString& reason) const {
    throw EXmlError(QStringLiteral("Invalid XML document (line %1, column %2): %3")
                        .arg(reader_.lineNumber())
                        .arg(reader_.columnNumber())
                        .arg(reason));
}

// depth_ drops only on the call after an end, so an end still shows the depth of its own start.
// For <a><b/></a> the steps are start 1, start 2, end 2, end 1, and then false with depth 0.
bool TXmlReader::Next() {
    attributes_ = QXmlStreamAttributes();
    // An end was the last step: the element is closed now.
    if (!start_ && depth_ > 0 && reader_.isEndElement())
        --depth_;
    while (!reader_.atEnd()) {
        switch (reader_.readNext()) {
        // Refuse never returns, so neither of these cases runs on into the next one.
        case QXmlStreamReader::DTD:
            Refuse(QStringLiteral("document type declarations are not accepted"));
        case QXmlStreamReader::EntityReference:
            Refuse(QStringLiteral("entity references are not accepted"));
        case QXmlStreamReader::StartElement:
            // Tested before the count goes up: the 256th open level passes and the 257th is
            // refused.
            if (depth_ >= TXmlDocument::kMaxDepth)
                Refuse(QStringLiteral("elements are nested too deeply"));
            ++depth_;
            sawRoot_ = true;
            start_ = true;
            attributes_ = reader_.attributes();
            return true;
        case QXmlStreamReader::EndElement:
            start_ = false;
            return true;
        default:
            break;
        }
    }
    // atEnd is also true after an error, so the loop ends the same way for a broken document and a
    // finished one; this tells them apart.
    if (reader_.hasError())
        Refuse(reader_.errorString());
    start_ = false;
    return false;
}

QStringView TXmlReader::Attribute(QStringView name) const {
    for (const QXmlStreamAttribute& attribute : attributes_)
        if (attribute.qualifiedName() == name)
            return attribute.value();
    return {};
}

// Must be called while a start is current. Ends of inner elements show a greater depth, so the
// first end at the noted depth is the element's own.
void TXmlReader::SkipElement() {
    const int level = depth_;
    while (Next())
        if (!start_ && depth_ == level)
            return;
}

std::unique_ptr<TXmlNode> TXmlReader::ReadTree() {
    auto root = std::make_unique<TXmlNode>(Name().toString());
    // The elements not yet ended, root first. A start adds a child to the last one and pushes it,
    // an end pops.
    std::vector<TXmlNode*> open{root.get()};
    // The reader refuses an attribute given twice, so none needs replacing.
    const auto fill = [this](TXmlNode& node) {
        node.ReserveAttributes(int(attributes_.size()));
        for (const QXmlStreamAttribute& attribute : attributes_)
            node.AppendAttribute(attribute.qualifiedName().toString(),
                                 attribute.value().toString());
    };
    fill(*root);
    // The root's own end empties the stack, and testing that before Next keeps anything after the
    // root unread.
    while (!open.empty() && Next()) {
        if (start_) {
            TXmlNode& child = open.back()->AddChild(Name().toString());
            fill(child);
            open.push_back(&child);
        } else {
            open.pop_back();
        }
    }
    return root;
}

void TXmlReader::Finish() {
    // Reading on brings out errors behind the root as well, such as a second root element.
    while (Next()) {
    }
    if (!sawRoot_)
        Refuse(QStringLiteral("the document has no root element"));
}

TXmlDocument TXmlDocument::FromXml(const QByteArray& bytes) {
    TXmlReader reader(bytes);
    std::unique_ptr<TXmlNode> root;
    if (reader.Next())
        root = reader.ReadTree();
    // Raises when no element was found, so root is set whenever the lines below use it.
    reader.Finish();
    // The constructor makes an empty root of that name, which the tree just read replaces.
    TXmlDocument document(root->Name());
    document.root_ = std::move(root);
    return document;
}

void TXmlDocument::SaveToFile(const QString& fileName) const {
    QString error;
    // ToXml runs before the save begins, so a tree that cannot be written as XML leaves an
    // existing file as it was.
    if (!SaveWholeFile(fileName, ToXml(), TSavedFileMode::Shared, &error))
        throw EFCreateError::ForFile(fileName, error);
}

TXmlDocument TXmlDocument::LoadFromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError::ForFile(fileName, file.errorString());
    return FromXml(file.readAll());
}
