#include "foundation/kpfXmlNode.h"

#include "foundation/kpfErrors.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

TXmlNode::TXmlNode(QString name) : name_(std::move(name)) {}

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
    for (int i = 0; i < node.AttributeCount(); ++i)
        writer.writeAttribute(node.AttributeName(i), node.Attribute(node.AttributeName(i)));
    for (int i = 0; i < node.ChildCount(); ++i)
        WriteNode(writer, node.Child(i));
    writer.writeEndElement();
}

[[noreturn]] void Refuse(const QXmlStreamReader& reader, const QString& reason) {
    throw EXmlError(QStringLiteral("Invalid XML document (line %1, column %2): %3")
                        .arg(reader.lineNumber())
                        .arg(reader.columnNumber())
                        .arg(reason));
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

TXmlDocument TXmlDocument::FromXml(const QByteArray& bytes) {
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);
    std::unique_ptr<TXmlNode> root;
    std::vector<TXmlNode*> open;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        switch (token) {
        case QXmlStreamReader::DTD:
            Refuse(reader, QStringLiteral("document type declarations are not accepted"));
        case QXmlStreamReader::EntityReference:
            Refuse(reader, QStringLiteral("entity references are not accepted"));
        case QXmlStreamReader::StartElement: {
            if (static_cast<int>(open.size()) >= kMaxDepth)
                Refuse(reader, QStringLiteral("elements are nested too deeply"));
            TXmlNode* node = nullptr;
            if (open.empty()) {
                root = std::make_unique<TXmlNode>(reader.qualifiedName().toString());
                node = root.get();
            } else {
                node = &open.back()->AddChild(reader.qualifiedName().toString());
            }
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                node->AddAttribute(attribute.qualifiedName().toString(),
                                   attribute.value().toString());
            open.push_back(node);
            break;
        }
        case QXmlStreamReader::EndElement:
            open.pop_back();
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        Refuse(reader, reader.errorString());
    if (!root)
        Refuse(reader, QStringLiteral("the document has no root element"));
    TXmlDocument document(root->Name());
    document.root_ = std::move(root);
    return document;
}

void TXmlDocument::SaveToFile(const QString& fileName) const {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError::ForFile(fileName, file.errorString());
    file.write(ToXml());
    if (!file.commit())
        throw EFCreateError::ForFile(fileName, file.errorString());
}

TXmlDocument TXmlDocument::LoadFromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError::ForFile(fileName, file.errorString());
    return FromXml(file.readAll());
}
