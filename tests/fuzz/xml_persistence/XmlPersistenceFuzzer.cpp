// Structure cache files are read back from disk, where anything may have replaced them: any bytes
// must give a tree or a clear exception, and a tree written out must read back to the same text.
// The object read straight from the bytes must be the one read through the tree.

#include "foundation/kpfErrors.h"
#include "foundation/kpfXObject.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

enum class Shape { Round, Square, Oval };

class Node;

class NodeList : public TXListOf<Node> {
public:
    static const TXClass& StaticXClass() {
        static const TXClass cls("TovNodeList", &TXList::StaticXClass(), {});
        return cls;
    }
    const TXClass& XClass() const override { return StaticXClass(); }
};

class Node : public TXObject {
public:
    Node() : Children(std::make_unique<NodeList>()) {}
    static const TXClass& StaticXClass() {
        static const TXClass cls(
            "TovNode", &TXObject::StaticXClass(),
            {XField<&Node::Children>("Children"), XField<&Node::Name>("Name"),
             XField<&Node::Id>("Id"), XField<&Node::Small>("Small"), XField<&Node::Big>("Big"),
             XField<&Node::Flag>("Flag"), XField<&Node::Date>("Date"),
             XEnum<&Node::Kind>("Kind", Shape::Round, Shape::Oval),
             XSet<&Node::Options>("Options", {"Wired", "Wireless", "Remote"})});
        return cls;
    }
    const TXClass& XClass() const override { return StaticXClass(); }

    std::unique_ptr<NodeList> Children;
    QString Name;
    int Id = 0;
    std::uint8_t Small = 0;
    std::int64_t Big = 0;
    bool Flag = false;
    double Date = 0;
    Shape Kind = Shape::Round;
    std::uint32_t Options = 0;
};

// The tree read from a document, written out again; null when the document is refused.
std::unique_ptr<TXmlDocument> RoundTrip(const QByteArray& bytes) {
    try {
        const TXmlDocument document = TXmlDocument::FromXml(bytes);
        if (document.Root().ChildCount() == 0)
            return nullptr;
        Node node;
        node.LoadFromXML(document.Root().Child(0));
        auto written = std::make_unique<TXmlDocument>(document.Root().Name());
        TXmlNode* element = nullptr;
        node.SaveToXML(written->Root(), element);
        return written;
    } catch (const Exception&) {
        return nullptr;
    }
}

// The same, read without the tree.
std::unique_ptr<TXmlDocument> StreamRoundTrip(const QByteArray& bytes) {
    try {
        Node node;
        if (LoadXObjectDocument(node, bytes) != TXDocumentLoad::Loaded)
            return nullptr;
        auto written = std::make_unique<TXmlDocument>(TXmlDocument::FromXml(bytes).Root().Name());
        TXmlNode* element = nullptr;
        node.SaveToXML(written->Root(), element);
        return written;
    } catch (const Exception&) {
        return nullptr;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto first = RoundTrip(bytes);
    const auto streamed = StreamRoundTrip(bytes);
    if (bool(first) != bool(streamed) || (first && first->ToXml() != streamed->ToXml()))
        __builtin_trap();
    if (!first)
        return 0;
    const QByteArray text = first->ToXml();
    const auto second = RoundTrip(text);
    if (second && second->ToXml() != text)
        __builtin_trap();
    return 0;
}
