// Loading an object straight from a document's bytes reads what the tree form reads: the same
// values, the same nested objects and list items, the same refusals.

#include "foundation/kpfErrors.h"
#include "foundation/kpfXObject.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// ItemList is a list of Item while Item owns lists of that type, so the name has to exist before
// either class is complete.
class Item;

class ItemList : public TXListOf<Item> {
public:
    static const TXClass& StaticXClass() {
        static const TXClass cls("TItemList", &TXList::StaticXClass(), {});
        return cls;
    }
    const TXClass& XClass() const override { return StaticXClass(); }
};

class Item : public TXObject {
public:
    // Both lists exist from the start, so nested elements have somewhere to go. A new list holds
    // no items, which is what ends the recursion between Item and ItemList.
    Item() : Items(std::make_unique<ItemList>()), Spare(std::make_unique<ItemList>()) {}
    static const TXClass& StaticXClass() {
        // Built once, on the first call, this table ties each XML name to a member. A member left
        // out here would be missing from both readings alike, so comparing them would not reveal
        // it.
        static const TXClass cls("TItem", &TXObject::StaticXClass(),
                                 {XField<&Item::Items>("Items"), XField<&Item::Spare>("Spare"),
                                  XField<&Item::Caption>("Caption"), XField<&Item::Id>("Id"),
                                  XField<&Item::Flag>("Flag"), XField<&Item::Date>("Date"),
                                  XSet<&Item::Options>("Options", {"Wired", "Wireless"})});
        return cls;
    }
    const TXClass& XClass() const override { return StaticXClass(); }

    std::unique_ptr<ItemList> Items;
    std::unique_ptr<ItemList> Spare;
    QString Caption;
    int Id = 0;
    bool Flag = false;
    double Date = 0;
    std::uint32_t Options = 0;
};

// A list that also has a nested object of its own, read through the tree.
class TaggedList : public TXListOf<Item> {
public:
    TaggedList() : Tag(std::make_unique<Item>()) {}
    static const TXClass& StaticXClass() {
        static const TXClass cls("TTaggedList", &TXList::StaticXClass(),
                                 {XField<&TaggedList::Tag>("Tag")});
        return cls;
    }
    const TXClass& XClass() const override { return StaticXClass(); }
    std::unique_ptr<Item> Tag;
};

// The object as written out again, or the refusal's message.
template <class T> QString ReadBothWays(const QByteArray& bytes, bool stream) {
    // The object is made anew inside the try, so one half filled by a refused document never
    // reaches another comparison.
    try {
        T object;
        if (stream) {
            if (LoadXObjectDocument(object, bytes) == TXDocumentLoad::NoObject)
                return QStringLiteral("no object");
        } else {
            // The tree form parses the whole document before it loads the first element inside the
            // root. In <r><x Id="1"/><y></r> the unclosed y therefore refuses everything although
            // x is readable by itself, and the stream form has to agree.
            const TXmlDocument document = TXmlDocument::FromXml(bytes);
            if (document.Root().ChildCount() == 0)
                return QStringLiteral("no object");
            object.LoadFromXML(document.Root().Child(0));
        }
        TXmlDocument written("r");
        TXmlNode* element = nullptr;
        // Writing the object out turns nested lists and items into one string, so a single
        // comparison covers values at every depth.
        object.SaveToXML(written.Root(), element);
        return QString::fromUtf8(written.ToXml());
    } catch (const EXmlError&) {
        // XML errors collapse to one fixed word, so the two readers may phrase them differently.
        // Other exceptions return their own message below and must match to the letter.
        return QStringLiteral("refused");
    } catch (const Exception& error) {
        return error.Message();
    }
}

TEST(XmlStreamLoad, ReadsWhatTheTreeReads) {
    const QByteArray documents[] = {
        // Written by SaveToXML, attributes in property order.
        "<r><x Caption=\"A &amp; B\" Date=\"40179.5\" Flag=\"-1\" Id=\"7\" Options=\"Wireless\">"
        "<l Name=\"Items\"><i Id=\"1\"/><i Caption=\"two\" Id=\"2\"><l Name=\"Items\"><i Id=\"3\"/>"
        "</l></i></l></x></r>",
        // Attributes in any order, unknown attributes and children, text and comments around.
        "<?xml version=\"1.0\"?><!-- c --><r> <x Id=\"4\" Other=\"?\" Caption=\"c\"><?pi x?>"
        "<unknown><deep Name=\"Items\"><i Id=\"9\"/></deep></unknown>text"
        "<l Name=\"Items\"><i Id=\"5\"/></l><l Name=\"Items\"><i Id=\"6\"/></l>"
        "<l Name=\"Spare\"><z/><z Id=\"8\"/></l><l Name=\"items\"><i Id=\"66\"/></l></x></r>",
        // Nothing inside the root, and more than one element inside it.
        "<r/>",
        "<r><x Id=\"1\"/><y Id=\"2\"><z/></y></r>",
        // Refusals: bad values, bad XML before and after the object, types, depth.
        "<r><x Id=\"many\"/></r>",
        "<r><x Flag=\"1e99999\"/></r>",
        "<r><x Id=\"1\"/><y></r>",
        "<!DOCTYPE r [<!ENTITY e \"x\">]><r><x Caption=\"&e;\"/></r>",
        "<r><x Options=\"Wired,Nope\"/></r>",
        "<r><x Caption=\"&undeclared;\"/></r>",
        "",
    };
    for (const QByteArray& bytes : documents) {
        SCOPED_TRACE(bytes.toStdString());
        EXPECT_EQ(ReadBothWays<Item>(bytes, true), ReadBothWays<Item>(bytes, false));
    }
    // Equality alone would also hold if both ways lost the same data, so one known value is
    // checked: Id 4 must be written exactly once.
    EXPECT_EQ(ReadBothWays<Item>("<r><x Id=\"4\"/></r>", true).count("Id=\"4\""), 1);
}

TEST(XmlStreamLoad, NestingBeyondTheLimitIsRefusedAsByTheTree) {
    QByteArray deep = "<r>";
    // The root is already one open element, so kMaxDepth lists inside it make kMaxDepth + 1
    // levels. Each is closed again below, which leaves the depth as the reason for the refusal.
    for (int i = 0; i < TXmlDocument::kMaxDepth; ++i)
        deep += "<l Name=\"Items\">";
    for (int i = 0; i < TXmlDocument::kMaxDepth; ++i)
        deep += "</l>";
    deep += "</r>";
    EXPECT_EQ(ReadBothWays<Item>(deep, true), QStringLiteral("refused"));
    EXPECT_EQ(ReadBothWays<Item>(deep, false), QStringLiteral("refused"));
}

TEST(XmlStreamLoad, AListWithANestedObjectOfItsOwnReadsLikeTheTree) {
    // The x element plays two parts: its Name matches the Tag field, and as a child of a list it
    // is also an item. With the i element that makes a count of 2.
    const QByteArray bytes = "<r><t><x Name=\"Tag\" Caption=\"tag\"/><i Id=\"1\"/></t></r>";
    EXPECT_EQ(ReadBothWays<TaggedList>(bytes, true), ReadBothWays<TaggedList>(bytes, false));
    TaggedList list;
    ASSERT_EQ(LoadXObjectDocument(list, bytes), TXDocumentLoad::Loaded);
    EXPECT_EQ(list.Tag->Caption, QStringLiteral("tag"));
    EXPECT_EQ(list.GetCount(), 2) << "every child is an item, the tagged one too";
}

} // namespace
