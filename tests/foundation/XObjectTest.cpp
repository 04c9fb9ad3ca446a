/*
 * Checks that objects described by a class table are written to XML and read back unchanged, that
 * doubles get their expected text, and that unfit documents and texts raise errors. A recursive
 * category class exercises nested objects and lists, while a flat class covers the value kinds and
 * their conversions. Saving takes the properties in name order: plain values become attributes of
 * the object's element and nested lists become child elements. Most round-trip tests save into a
 * node, parse or reuse that node, load a second object from it and compare the two.
 */
#include "foundation/kpfErrors.h"
#include "foundation/kpfFloatText.h"
#include "foundation/kpfXObject.h"
#include "tests/foundation/TestPrinting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The document category tree as the structure cache keeps it.
class DocumentCategoryList;

// Category and list refer to each other: a category owns a list whose items are again categories,
// so the tree can be of any depth. The list type is only forward-declared here, which is enough
// for a unique_ptr member.
class DocumentCategory : public TXObject {
public:
    // Constructor and destructor are only declared here, because creating or deleting the list
    // needs its complete type; their bodies follow the list class.
    DocumentCategory();
    ~DocumentCategory() override;
    static const TXClass& StaticXClass();
    // The virtual call leads to the same table as the static one, so base-class code that holds
    // only a TXObject can still find the derived properties.
    const TXClass& XClass() const override { return StaticXClass(); }

    // Set by the constructor and used without a null check by the helpers below. Saving and
    // loading do accept a null here and skip the property.
    std::unique_ptr<DocumentCategoryList> Categories;
    QString Category;
    int CategoryId = 0;
    double CreateDate = 0;
    // Written as -1 for true and 0 for false; reading accepts 1 for true as well.
    bool HasDocuments = false;
    int ParentCategoryId = 0;
    double UpdateDate = 0;
};

// Adds no properties of its own, hence the empty table; its content is its items, which become
// child elements.
class DocumentCategoryList : public TXListOf<DocumentCategory> {
public:
    static const TXClass& StaticXClass() {
        // The element name is the class name without its leading T: TovDocumentCategoryList is
        // written as ovDocumentCategoryList. A changed name here changes the file layout.
        static const TXClass cls("TovDocumentCategoryList", &TXList::StaticXClass(), {});
        return cls;
    }
    const TXClass& XClass() const override { return StaticXClass(); }
};

// A new category has an empty list, so items can be added at once. The list creates no category by
// itself, so construction does not recurse.
DocumentCategory::DocumentCategory() : Categories(std::make_unique<DocumentCategoryList>()) {}
DocumentCategory::~DocumentCategory() = default;

// Each entry ties a member to the exact text used as its attribute or Name value. Renaming the
// member is harmless to files, renaming the text is not.
const TXClass& DocumentCategory::StaticXClass() {
    // Declared out of order on purpose: the walking order comes from the names.
    static const TXClass cls("TovDocumentCategory", &TXObject::StaticXClass(),
                             {XField<&DocumentCategory::UpdateDate>("UpdateDate"),
                              XField<&DocumentCategory::CategoryId>("CategoryId"),
                              XField<&DocumentCategory::Category>("Category"),
                              XField<&DocumentCategory::Categories>("Categories"),
                              XField<&DocumentCategory::CreateDate>("CreateDate"),
                              XField<&DocumentCategory::ParentCategoryId>("ParentCategoryId"),
                              XField<&DocumentCategory::HasDocuments>("HasDocuments")});
    return cls;
}

// The list passed in decides where the category sits in the tree; the parent id is only stored and
// is not checked against it. The returned pointer lets the caller add sub-categories to the new
// item.
DocumentCategory* AddCategory(DocumentCategoryList& list, int id, const QString& name, int parent,
                              bool hasDocuments) {
    DocumentCategory* c = list.AddItem();
    c->CategoryId = id;
    c->Category = name;
    c->ParentCategoryId = parent;
    c->HasDocuments = hasDocuments;
    c->CreateDate = 40000.5 + id;
    // Has more digits than the 15 that are written, so the rounding shows: id 2 gives
    // 40125.12345678901..., written as 40125.123456789.
    c->UpdateDate = 40123.123456789012345 + id;
    return c;
}

// Builds 1 with children 2 and 3, and 4 below 3. That covers a leaf, a list inside a list, a name
// that needs escaping and a name outside ASCII.
std::unique_ptr<DocumentCategory> SampleTree() {
    auto top = std::make_unique<DocumentCategory>();
    top->CategoryId = 1;
    top->Category = "Radios & \"Head units\"";
    top->CreateDate = 39448.25;
    top->UpdateDate = 40179.0;
    top->HasDocuments = true;
    AddCategory(*top->Categories, 2, "Wiring", 1, false);
    DocumentCategory* dash = AddCategory(*top->Categories, 3, "Dash kits", 1, true);
    // The name is split into two literals because a hex escape swallows every hex digit after it:
    // joined, \x9f and e would be read as \x9fe, too large for a char.
    AddCategory(*dash->Categories, 4,
                QString::fromUtf8("Gr\xc3\xb6\xc3\x9f"
                                  "e"),
                3, false);
    return top;
}

// Keeps the node's own order, so comparing the result checks the order of the attributes as well
// as their presence.
QStringList AttributeNames(const TXmlNode& node) {
    QStringList names;
    for (int i = 0; i < node.AttributeCount(); ++i)
        names << node.AttributeName(i);
    return names;
}

// Compares two categories and then their children pairwise by position, so the same children in
// another order count as different. Both lists must exist.
void ExpectEqualTrees(const DocumentCategory& a, const DocumentCategory& b) {
    EXPECT_EQ(a.Category, b.Category);
    EXPECT_EQ(a.CategoryId, b.CategoryId);
    EXPECT_EQ(a.ParentCategoryId, b.ParentCategoryId);
    EXPECT_EQ(a.HasDocuments, b.HasDocuments);
    // The dates are compared as 15-digit text, since the file holds no more than that; an exact
    // comparison would fail on the lost digits.
    EXPECT_EQ(FloatToTextGeneral(a.CreateDate, 15), FloatToTextGeneral(b.CreateDate, 15));
    EXPECT_EQ(FloatToTextGeneral(a.UpdateDate, 15), FloatToTextGeneral(b.UpdateDate, 15));
    // Stops this level when the counts differ, as the loop below would otherwise ask the shorter
    // list for an index it does not have.
    ASSERT_EQ(a.Categories->GetCount(), b.Categories->GetCount());
    for (int i = 0; i < a.Categories->GetCount(); ++i)
        ExpectEqualTrees(*a.Categories->Items(i), *b.Categories->Items(i));
}

// Categories is absent because a nested list is written as a child element, not as an attribute.
const QStringList kCategoryAttributes = {"Category",     "CategoryId",       "CreateDate",
                                         "HasDocuments", "ParentCategoryId", "UpdateDate"};

// Categories comes before Category because the names first differ at i against y, and Category
// comes before CategoryId because it is the shorter prefix.
TEST(XObject, PropertiesWalkInCaseInsensitiveNameOrder) {
    QStringList names;
    for (const TXProperty& p : DocumentCategory::StaticXClass().Properties())
        names << p.Name;
    EXPECT_EQ(names, QStringList({"Categories", "Category", "CategoryId", "CreateDate",
                                  "HasDocuments", "ParentCategoryId", "UpdateDate"}));
}

TEST(XObject, DocumentCategoryIsWrittenWithTheElementsAttributesAndOrderOfTheFileLayout) {
    const auto top = SampleTree();
    TXmlDocument document("DocumentStructure");
    TXmlNode* element = nullptr;
    ASSERT_TRUE(top->SaveToXML(document.Root(), element));
    ASSERT_NE(element, nullptr);
    ASSERT_EQ(document.Root().ChildCount(), 1);
    // The pointer handed back is the node inside the document, not a copy, so it is valid only as
    // long as the document keeps that node.
    EXPECT_EQ(&document.Root().Child(0), element);

    EXPECT_EQ(element->Name(), "ovDocumentCategory");
    EXPECT_EQ(AttributeNames(*element), kCategoryAttributes);
    EXPECT_EQ(element->Attribute("HasDocuments"), "-1");
    EXPECT_EQ(element->Attribute("CreateDate"), "39448.25");
    EXPECT_EQ(element->Attribute("UpdateDate"), "40179");
    ASSERT_EQ(element->ChildCount(), 1);
    const TXmlNode& list = element->Child(0);
    EXPECT_EQ(list.Name(), "ovDocumentCategoryList");
    EXPECT_EQ(AttributeNames(list), QStringList({"Name"}));
    // The Name attribute carries the property the list belongs to; this is how loading finds the
    // list again.
    EXPECT_EQ(list.Attribute("Name"), "Categories");
    ASSERT_EQ(list.ChildCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(list.Child(i).Name(), "ovDocumentCategory");
        EXPECT_EQ(AttributeNames(list.Child(i)), kCategoryAttributes);
    }
    EXPECT_EQ(list.Child(0).Attribute("HasDocuments"), "0");
    EXPECT_EQ(list.Child(0).ChildCount(), 0); // no sub-categories, no child element
    // The one child is the list element of category 3, which in turn holds category 4.
    EXPECT_EQ(list.Child(1).ChildCount(), 1);

    // The file text keeps that order too.
    const QByteArray xml = document.ToXml();
    // The whole text is fixed, including one space of indentation per level and the short closing
    // form for elements without children. Any change to the writer's formatting shows up here.
    const QByteArray expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<DocumentStructure>\n"
        " <ovDocumentCategory Category=\"Radios &amp; &quot;Head units&quot;\" CategoryId=\"1\" "
        "CreateDate=\"39448.25\" HasDocuments=\"-1\" ParentCategoryId=\"0\" UpdateDate=\"40179\">\n"
        "  <ovDocumentCategoryList Name=\"Categories\">\n"
        "   <ovDocumentCategory Category=\"Wiring\" CategoryId=\"2\" CreateDate=\"40002.5\" "
        "HasDocuments=\"0\" ParentCategoryId=\"1\" UpdateDate=\"40125.123456789\"/>\n"
        "   <ovDocumentCategory Category=\"Dash kits\" CategoryId=\"3\" CreateDate=\"40003.5\" "
        "HasDocuments=\"-1\" ParentCategoryId=\"1\" UpdateDate=\"40126.123456789\">\n"
        "    <ovDocumentCategoryList Name=\"Categories\">\n"
        "     <ovDocumentCategory Category=\"Gr\xc3\xb6\xc3\x9f"
        "e\" CategoryId=\"4\" "
        "CreateDate=\"40004.5\" HasDocuments=\"0\" ParentCategoryId=\"3\" "
        "UpdateDate=\"40127.123456789\"/>\n"
        "    </ovDocumentCategoryList>\n"
        "   </ovDocumentCategory>\n"
        "  </ovDocumentCategoryList>\n"
        " </ovDocumentCategory>\n"
        "</DocumentStructure>\n";
    EXPECT_EQ(xml.toStdString(), expected.toStdString());
}

TEST(XObject, ReadingBackGivesAnEqualTree) {
    const auto top = SampleTree();
    top->UpdateDate = 45000.123456789012; // 15 significant digits survive
    TXmlDocument document("DocumentStructure");
    TXmlNode* element = nullptr;
    ASSERT_TRUE(top->SaveToXML(document.Root(), element));
    // Goes through the bytes and the parser rather than reusing the nodes, so escaping and
    // encoding are part of the round trip.
    const TXmlDocument read = TXmlDocument::FromXml(document.ToXml());
    EXPECT_EQ(read.Root().Name(), "DocumentStructure");
    DocumentCategory loaded;
    ASSERT_TRUE(loaded.LoadFromXML(read.Root().Child(0)));
    ExpectEqualTrees(*top, loaded);
    // The value is written as 45000.123456789, so about 1.2e-11 is lost, well within the
    // tolerance.
    EXPECT_NEAR(loaded.UpdateDate, 45000.123456789012, 1e-9);
}

TEST(XObject, LoadingLeavesMissingValuesAndRebuildsLists) {
    const TXmlDocument doc =
        TXmlDocument::FromXml("<r><ovDocumentCategory categoryid=\"9\" Category=\"\" "
                              "HasDocuments=\"1\" CreateDate=\"2.5\">"
                              "<x Name=\"categories\"><a/></x>"
                              "</ovDocumentCategory></r>");
    DocumentCategory c;
    // The values set before loading differ from the defaults, so a property left alone can be told
    // from one that was reset.
    c.CategoryId = 5;
    c.Category = "before";
    c.UpdateDate = 7;
    AddCategory(*c.Categories, 1, "kept", 0, false);
    ASSERT_TRUE(c.LoadFromXML(doc.Root().Child(0)));
    EXPECT_EQ(c.CategoryId, 5); // names compare exactly
    EXPECT_EQ(c.Category, "");  // an empty attribute sets an empty text
    EXPECT_TRUE(c.HasDocuments);
    EXPECT_DOUBLE_EQ(c.CreateDate, 2.5);
    EXPECT_DOUBLE_EQ(c.UpdateDate, 7);      // missing: unchanged
    EXPECT_EQ(c.Categories->GetCount(), 1); // "categories" is not "Categories"

    // A list element with three children gives exactly three items, whatever its name.
    const TXmlDocument three = TXmlDocument::FromXml(
        "<r><c><other Name=\"Categories\"><a CategoryId=\"1\"/><b CategoryId=\"2\"/><c/></other>"
        "</c></r>");
    // Loads into the same object: the kept item is replaced, not added to, so the count is 3 and
    // not 4. The child without attributes still makes an item.
    ASSERT_TRUE(c.LoadFromXML(three.Root().Child(0)));
    ASSERT_EQ(c.Categories->GetCount(), 3);
    EXPECT_EQ(c.Categories->Items(1)->CategoryId, 2);
    // A bad index is the list-index error of the program's own error family.
    for (int bad : {-1, 3}) {
        EXPECT_THROW(c.Categories->Items(bad), EListError);
        EXPECT_THROW(c.Categories->GetItems(bad), EListError);
    }
    // Children without attributes never match a nested object.
    const TXmlDocument bare = TXmlDocument::FromXml("<r><c><x/></c></r>");
    // The child has no Name attribute, so the list is not touched and keeps its three items.
    ASSERT_TRUE(c.LoadFromXML(bare.Root().Child(0)));
    EXPECT_EQ(c.Categories->GetCount(), 3);
}

TEST(XObject, EmptyObjectsAndListsWriteNothing) {
    class Empty : public TXObject {};
    Empty empty;
    TXmlNode parent("p");
    // Starts out non-null, so the null found afterwards proves that the call cleared it.
    TXmlNode* element = reinterpret_cast<TXmlNode*>(&parent);
    // True means that nothing failed, not that an element was made; a caller has to check the
    // pointer before using it.
    EXPECT_TRUE(empty.SaveToXML(parent, element));
    EXPECT_EQ(element, nullptr);
    EXPECT_EQ(parent.ChildCount(), 0);

    DocumentCategoryList list;
    EXPECT_TRUE(list.SaveToXML(parent, element));
    EXPECT_EQ(element, nullptr);
    EXPECT_EQ(parent.ChildCount(), 0);

    // A nested object that is not there is skipped both ways.
    DocumentCategory c;
    c.Categories.reset();
    ASSERT_TRUE(c.SaveToXML(parent, element));
    // The plain values still produce an element, even though the missing list adds no child to it.
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->ChildCount(), 0);
    EXPECT_TRUE(c.LoadFromXML(*element));
}

// Values of every kind, with the conversions of attributes.
enum class Fit { Universal, Vehicle, Custom };

// Holds integers of several widths and signs, a flag, a double, a character, an enumeration, a set
// and a computed text, so each conversion can be tested without nesting.
class Sample : public TXObject {
public:
    static const TXClass& StaticXClass() {
        // The enumeration is given its lowest and highest value, which makes 0 to 2 the accepted
        // numbers. The set names stand for bits in order: Wired is bit 0, Wireless bit 1, Remote
        // bit 2. Reordering them would change the meaning of stored bits.
        static const TXClass cls(
            "TSample", &TXObject::StaticXClass(),
            {XField<&Sample::Count>("Count"), XField<&Sample::Small>("Small"),
             XField<&Sample::Unsigned>("Unsigned"), XField<&Sample::Big>("Big"),
             XField<&Sample::Flag>("Flag"), XField<&Sample::Ratio>("Ratio"),
             XField<&Sample::Letter>("Letter"),
             XEnum<&Sample::Kind>("Kind", Fit::Universal, Fit::Custom),
             XSet<&Sample::Options>("Options", {"Wired", "Wireless", "Remote"}),
             XReadOnly<&Sample::Label>("Label", TXKind::String)});
        return cls;
    }
    const TXClass& XClass() const override { return StaticXClass(); }
    // Has no storage of its own. It is written like other properties, and its attribute is
    // tolerated on loading, after which it follows the loaded Count.
    QString Label() const { return QStringLiteral("#%1").arg(Count); }

    int Count = 0;
    std::uint8_t Small = 0;
    std::uint32_t Unsigned = 0;
    std::int64_t Big = 0;
    bool Flag = false;
    double Ratio = 0;
    char16_t Letter = 0;
    Fit Kind = Fit::Universal;
    std::uint32_t Options = 0;
};

TEST(XObject, ValuesOfEveryKindRoundTrip) {
    Sample s;
    // Written as a subtraction because 2147483648 does not fit an int, so negating it would not be
    // an int expression; Big below uses the same form for 64 bits.
    s.Count = -2147483647 - 1;
    s.Small = 255;
    s.Unsigned = 4294967295u;
    s.Big = -9223372036854775807LL - 1;
    s.Flag = true;
    s.Ratio = 1.5e-7;
    s.Letter = u'\u00e9';
    s.Kind = Fit::Custom;
    // Bits 0 and 2 are set, which gives the text Wired,Remote.
    s.Options = 0b101;
    TXmlNode parent("p");
    TXmlNode* e = nullptr;
    ASSERT_TRUE(s.SaveToXML(parent, e));
    EXPECT_EQ(AttributeNames(*e), QStringList({"Big", "Count", "Flag", "Kind", "Label", "Letter",
                                               "Options", "Ratio", "Small", "Unsigned"}));
    EXPECT_EQ(e->Attribute("Count"), "-2147483648");
    EXPECT_EQ(e->Attribute("Unsigned"), "4294967295");
    EXPECT_EQ(e->Attribute("Big"), "-9223372036854775808");
    EXPECT_EQ(e->Attribute("Kind"), "2");
    // Characters are stored as their decimal code: U+00E9 is 233.
    EXPECT_EQ(e->Attribute("Letter"), "233");
    EXPECT_EQ(e->Attribute("Options"), "Wired,Remote");
    EXPECT_EQ(e->Attribute("Ratio"), "1.5E-7");
    EXPECT_EQ(e->Attribute("Label"), "#-2147483648");

    Sample back;
    ASSERT_TRUE(back.LoadFromXML(*e));
    EXPECT_EQ(back.Count, s.Count);
    EXPECT_EQ(back.Small, s.Small);
    EXPECT_EQ(back.Unsigned, s.Unsigned);
    EXPECT_EQ(back.Big, s.Big);
    EXPECT_EQ(back.Flag, s.Flag);
    EXPECT_DOUBLE_EQ(back.Ratio, s.Ratio);
    EXPECT_EQ(back.Letter, s.Letter);
    EXPECT_EQ(back.Kind, s.Kind);
    EXPECT_EQ(back.Options, s.Options);
}

TEST(XObject, AttributeTextsConvertOrRaise) {
    struct Case {
        QString attribute;
        QString text;
        enum { Ok, Range, Convert } outcome;
        qint64 count; // expected Count / Flag / Small after a successful read
    };
    // A text that is a number but does not fit is a range error; one that is no number for that
    // property is a conversion error. Count drops a fraction toward zero, so -12.9 gives -12,
    // while the 64-bit Big refuses 12.5. 1e10 is understood as a number and then exceeds the int
    // range.
    const std::vector<Case> cases = {
        {"Count", "12.9", Case::Ok, 12},    {"Count", "-12.9", Case::Ok, -12},
        {"Count", " 42 ", Case::Ok, 42},    {"Count", "2147483648", Case::Range, 0},
        {"Count", "1e10", Case::Range, 0},  {"Count", "abc", Case::Convert, 0},
        {"Count", "", Case::Convert, 0},    {"Small", "256", Case::Range, 0},
        {"Small", "-1", Case::Range, 0},    {"Unsigned", "-1", Case::Range, 0},
        {"Kind", "3", Case::Range, 0},      {"Flag", "1", Case::Ok, 1},
        {"Flag", "-1", Case::Ok, 1},        {"Flag", "0", Case::Ok, 0},
        {"Flag", "true", Case::Convert, 0}, {"Big", "12.5", Case::Convert, 0},
        {"Ratio", "1,5", Case::Convert, 0}, {"Options", "Wired,Bogus", Case::Convert, 0},
    };
    for (const auto& c : cases) {
        TXmlNode element("e");
        element.AddAttribute(c.attribute, c.text);
        Sample s;
        s.Flag = c.attribute == "Flag" ? false : s.Flag;
        const std::string label = (c.attribute + "=" + c.text).toStdString();
        try {
            ASSERT_TRUE(s.LoadFromXML(element)) << label;
            EXPECT_EQ(c.outcome, Case::Ok) << label;
            // The rows that succeed use only Flag and Count. A successful row for another property
            // would need its own branch here, or it would be compared with Count.
            const qint64 got = c.attribute == "Flag" ? qint64(s.Flag) : qint64(s.Count);
            EXPECT_EQ(got, c.count) << label;
        } catch (const ERangeError& e) {
            EXPECT_EQ(c.outcome, Case::Range) << label;
            EXPECT_EQ(e.Message(), "Range check error");
        } catch (const EConvertError&) {
            EXPECT_EQ(c.outcome, Case::Convert) << label;
        }
    }
}

// Loading is not all or nothing: Big and Count are already set when 300 exceeds the 8-bit Small,
// and Unsigned is never reached. After an error the object holds a mixture of new and old values.
TEST(XObject, AFailedReadLeavesEarlierPropertiesSet) {
    TXmlNode element("e");
    element.AddAttribute("Big", "7");
    element.AddAttribute("Count", "9");
    element.AddAttribute("Small", "300");
    element.AddAttribute("Unsigned", "5");
    Sample s;
    EXPECT_THROW(s.LoadFromXML(element), ERangeError);
    EXPECT_EQ(s.Big, 7);
    EXPECT_EQ(s.Count, 9);
    EXPECT_EQ(s.Unsigned, 0u);
}

TEST(FloatText, GeneralAndFixedForms) {
    struct Case {
        double value;
        QString general15;
    };
    // Zeros at the end are dropped, and the exponent has neither plus sign nor padding. The plain
    // form holds down to 0.0001 and up to 15 integer digits; a 16th digit forces rounding and an
    // exponent, so 1234567890123456 ends in 346E15. The literal with seventeen nines is already 1
    // as a double.
    const std::vector<Case> cases = {
        {0, "0"},
        {1, "1"},
        {-2.5, "-2.5"},
        {40179.75, "40179.75"},
        {0.1, "0.1"},
        {1.0 / 3, "0.333333333333333"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1.23456789012346E15"},
        {1e20, "1E20"},
        {-1.5e-7, "-1.5E-7"},
        {0.99999999999999999, "1"},
        {std::nan(""), "NAN"},
        {HUGE_VAL, "INF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToTextGeneral(c.value, 15), c.general15) << c.value;
    // The separator applies to this call only; without the argument it is a point, as in the cases
    // above.
    EXPECT_EQ(FloatToTextGeneral(2.5, 15, ','), "2,5");
    EXPECT_EQ(FloatToTextFixed(4.7, 5, 1), "4.7");
    EXPECT_EQ(FloatToTextFixed(4.75, 5, 1), "4.8");
    EXPECT_EQ(FloatToTextFixed(0.04, 5, 1), "0.0");
    EXPECT_EQ(FloatToTextFixed(-0.04, 5, 1), "0.0");
    // The second argument limits the significant digits, the third sets the decimals. Five digits
    // turn 12345.67 into 12346, and the decimal is then filled with zero.
    EXPECT_EQ(FloatToTextFixed(12345.67, 5, 1), "12346.0");
    // Here five digits keep 99.96 whole, and rounding to one decimal carries over into a third
    // integer digit. In the same way -0.04 above rounds to zero and loses its sign.
    EXPECT_EQ(FloatToTextFixed(99.96, 5, 1), "100.0");
}

TEST(XmlDocument, RefusesDocumentTypesEntitiesAndBadDocuments) {
    // The first three are refused for their document type, the others as malformed: an undeclared
    // entity, crossed tags, a repeated attribute, no root element. The last one opens 300 elements
    // and closes none.
    const std::vector<QByteArray> refused = {
        "<!DOCTYPE r [<!ENTITY x \"y\">]><r a=\"&x;\"/>",
        "<!DOCTYPE r SYSTEM \"file:///etc/passwd\"><r/>",
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><r>&e;</r>",
        "<r a=\"&undeclared;\"/>",
        "<r><a></r>",
        "<r a=\"1\" a=\"2\"/>",
        "",
        "just text",
        QByteArray(300, 'x').replace('x', "<a>"),
    };
    for (const QByteArray& bytes : refused)
        EXPECT_THROW(TXmlDocument::FromXml(bytes), EXmlError) << bytes.left(80).toStdString();

    // Nests exactly as many elements as allowed, built from the constant so that the test follows
    // a changed limit. One more element around it must raise.
    QByteArray deep;
    for (int i = 0; i < TXmlDocument::kMaxDepth; ++i)
        deep += "<a>";
    for (int i = 0; i < TXmlDocument::kMaxDepth; ++i)
        deep += "</a>";
    EXPECT_NO_THROW(TXmlDocument::FromXml(deep));
    EXPECT_THROW(TXmlDocument::FromXml("<a>" + deep + "</a>"), EXmlError);

    // Text, comments and processing instructions are accepted but do not count as children, so y
    // has index 1. Attributes keep the order of the document instead of being sorted, and &#65; is
    // read as A.
    const TXmlDocument ok =
        TXmlDocument::FromXml("<?xml version=\"1.0\"?><!-- c --><r b=\"2\" "
                              "a=\"1\">text<x/><?pi?><y n=\"&amp;&#65;\"/></r>");
    EXPECT_EQ(AttributeNames(ok.Root()), QStringList({"b", "a"}));
    ASSERT_EQ(ok.Root().ChildCount(), 2);
    EXPECT_EQ(ok.Root().Child(1).Attribute("n"), "&A");
}

TEST(XmlDocument, TextsRoundTripOrTheWriteRaises) {
    struct Case {
        const char* label;
        QString text;
        bool writable;
    };
    // A parser turns a raw tab or line break in an attribute into a space, so these survive only
    // when written as character references. The last four texts hold code units that XML 1.0 does
    // not allow even as references, so no escaping could save them.
    const std::vector<Case> cases = {
        {"line breaks and tabs", QStringLiteral("a\tb\nc\r\nd  e"), true},
        {"markup characters", QStringLiteral("<a href=\"x\">&amp;'</a>"), true},
        {"beyond the basic plane", QString::fromUtf8("\xf0\x9f\x94\x8a 12V"), true},
        {"control character", QStringLiteral("bad\x0btail"), false},
        {"NUL", QString(QChar(0)) + QStringLiteral("x"), false},
        {"lone surrogate", QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"), false},
        {"non-character", QStringLiteral("a") + QChar(0xFFFE), false},
    };
    // The process id keeps test processes that run at the same time from sharing the file.
    const QString file = QDir::temp().filePath(
        QStringLiteral("selfix-xml-roundtrip-%1.xml").arg(QCoreApplication::applicationPid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TXmlDocument document("r");
        document.Root().AddChild("c").AddAttribute("v", c.text);
        if (c.writable) {
            const TXmlDocument back = TXmlDocument::FromXml(document.ToXml());
            ASSERT_EQ(back.Root().ChildCount(), 1);
            EXPECT_EQ(back.Root().Child(0).Attribute("v"), c.text);
            continue;
        }
        // Leaving the character out would store a different text under a valid checksum.
        EXPECT_THROW(document.ToXml(), EXmlError);
        // A valid file is put in place first. The failed save must leave it as it was, so the
        // error has to come before the old content is given up.
        TXmlDocument("old").SaveToFile(file);
        EXPECT_THROW(document.SaveToFile(file), EXmlError);
        EXPECT_EQ(TXmlDocument::LoadFromFile(file).Root().Name(), "old");
    }
    QFile::remove(file);
}

} // namespace
