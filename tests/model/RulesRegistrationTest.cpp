// The thirty-four rules classes registered at start-up, the binding of the module's tables to the
// program's own rules classes, the generated accessors (by position on a client row, by name on a
// server change, the Blob stream of each) and the remote-data twin proxies.

#include "DataAbstractHost.h"

#include "platform/remoting/BinMessage.h"
#include "platform/remoting/Registry.h"
#include "services/common/kpfROFuncs.h"
#include "services/users/ovUsers_Intf.h"
#include "services/vehicles/ovDocuments_Intf.h"
#include "services/vehicles/ovVehicles_Intf.h"

#include "tests/support/ExceptionText.h"

#include <gtest/gtest.h>

namespace {

using V = TDAValue;

// The class a data-table identifier creates, tried on a scratch table.
template <class T> bool CreatesDataTableRules(const char* id) {
    const TDADataTableRulesFactory factory = FindDataTableRules(QLatin1String(id));
    // An identifier that is not registered gives false, so the caller's expectation fails instead
    // of an empty factory being called.
    if (!factory)
        return false;
    TDADataTable scratch(QStringLiteral("Scratch"));
    // The rules object is a temporary that dies at the end of this statement, before the scratch
    // table it was made for. The cast also accepts a class derived from T, so true means "T or a
    // descendant".
    return dynamic_cast<T*>(factory(scratch).get()) != nullptr;
}

// The same trial against the business processor registry. The delta is declared before the
// processor because the processor works on it by reference, and so it must be destroyed last.
template <class T> bool CreatesProcessorRules(const char* id) {
    const TDABusinessProcessorRulesFactory factory = FindBusinessProcessorRules(QLatin1String(id));
    if (!factory)
        return false;
    TDADelta delta;
    TDABusinessProcessor processor(delta);
    return dynamic_cast<T*>(factory(processor).get()) != nullptr;
}

TEST(RulesRegistration, TheGeneratedClientClassesAreFoundUnderTheirOwnIdentifiers) {
    // Registration has to come before any lookup. Several tests make this call themselves so that
    // each can run alone, which means repeated calls in one process must do no harm.
    uClientBusinessLogic_Initialization();
    // Fourteen classes are looked up here, thirteen in the next test and seven processor classes
    // in the one after, which makes the thirty-four. A new rules class needs a line in the
    // matching test.
    EXPECT_TRUE(CreatesDataTableRules<TCommonInstallCategoriesDataTableRules>(
        "{C70B7DD4-6DC1-4BDA-BCE6-843DE322A7C5}"));
    EXPECT_TRUE(CreatesDataTableRules<TCommonInstallAttributesDataTableRules>(
        "{C58DBA32-7F06-44E6-AD2E-38A4781FAB82}"));
    EXPECT_TRUE(CreatesDataTableRules<THorizontalCategoriesDataTableRules>(
        "{34FFAD17-AD18-4C89-9E0B-B08379029EEF}"));
    EXPECT_TRUE(CreatesDataTableRules<THorizontalCellsDataTableRules>(
        "{61561C6A-A7BF-41BC-8AE7-82AAFE7C7E7A}"));
    EXPECT_TRUE(CreatesDataTableRules<THorizontalColumnsDataTableRules>(
        "{38D20AF2-FC5D-4CC7-8941-47AF88A06488}"));
    EXPECT_TRUE(CreatesDataTableRules<THorizontalGroupsDataTableRules>(
        "{2FAC42AB-3FD5-4E84-BECC-16CE7315BA24}"));
    EXPECT_TRUE(CreatesDataTableRules<THorizontalRowsDataTableRules>(
        "{84EFCB82-3A0C-43DA-9BB6-41BD8BCCC393}"));
    EXPECT_TRUE(CreatesDataTableRules<TProductFeatureValuesDataTableRules>(
        "{2FE6D101-EF50-46DD-9A25-CBAD3A7864AC}"));
    EXPECT_TRUE(CreatesDataTableRules<TProductAccessoriesDataTableRules>(
        "{44C3138B-0377-433D-8364-82AB2D22DB68}"));
    EXPECT_TRUE(CreatesDataTableRules<TAccessoryProductsDataTableRules>(
        "{9D012F12-E702-4305-AB38-616E36632062}"));
    EXPECT_TRUE(CreatesDataTableRules<TProductVehicleNotesDataTableRules>(
        "{EBC9611C-F378-4051-99C5-88F8D47E69AA}"));
    EXPECT_TRUE(
        CreatesDataTableRules<TDocuments2DataTableRules>("{0A7439CF-D478-4B72-9AA2-3E8BAE5BFFE8}"));
    EXPECT_TRUE(CreatesDataTableRules<TProductDocumentsDataTableRules>(
        "{CA1D20E3-471F-4B2A-A6D0-52131CD4E410}"));
    EXPECT_TRUE(CreatesDataTableRules<TProductFeaturesDataTableRules>(
        "{1BF4B5D9-32A7-42F8-AB60-C1A7C053DE81}"));
    // The generated ones are not the program's classes.
    EXPECT_FALSE(
        CreatesDataTableRules<TovDocumentsRules>("{0A7439CF-D478-4B72-9AA2-3E8BAE5BFFE8}"));
}

TEST(RulesRegistration, TheProgramsClassesAreFoundUnderTheTablesIdentifiers) {
    uClientBusinessLogic_Initialization();
    // A table can have two registered classes under different identifiers. Documents2, for
    // example, has its generated class under {0A7439CF-...} and the program's under
    // {FFABAE2E-...}; the identifier set on a table decides which one it gets. ProductFeatures
    // appears only among the generated classes.
    EXPECT_TRUE(CreatesDataTableRules<TovCommonInstallCategoriesRules>(
        "{FE211C4E-1755-4C03-9FCF-9506DF32B2F4}"));
    EXPECT_TRUE(CreatesDataTableRules<TovCommonInstallAttributesRules>(
        "{DD87D66E-9D0F-4F6C-A5F6-862ECCD0D92F}"));
    EXPECT_TRUE(CreatesDataTableRules<TovHorizontalCategoriesRules>(
        "{A0F45C96-3266-40A5-9950-C2718A32838E}"));
    EXPECT_TRUE(
        CreatesDataTableRules<TovHorizontalGroupsRules>("{7E35EC3E-A2E2-4476-9A3A-F619FD05F9BD}"));
    EXPECT_TRUE(
        CreatesDataTableRules<TovHorizontalColumnsRules>("{7A1AD3B2-39C7-4935-8F08-DDBD4B117219}"));
    EXPECT_TRUE(
        CreatesDataTableRules<TovHorizontalRowsRules>("{B8AE629E-7C32-4833-B9DC-4CC41DA390D0}"));
    EXPECT_TRUE(
        CreatesDataTableRules<TovHorizontalCellsRules>("{FAF5933E-DFE4-471F-83CB-021C0F0BC9BF}"));
    EXPECT_TRUE(CreatesDataTableRules<TovProductAccessoriesRules>(
        "{FE3D7655-8A44-45CF-86D8-09D493F5F478}"));
    EXPECT_TRUE(
        CreatesDataTableRules<TovAccessoryProductsRules>("{A29E4C59-F14D-4C26-9E24-F25A8A584460}"));
    EXPECT_TRUE(CreatesDataTableRules<TovProductVehicleNotesRules>(
        "{D6BBB9C3-FA9E-4365-B5D4-777AD0EF15C0}"));
    EXPECT_TRUE(CreatesDataTableRules<TovProductFeatureValuesRules>(
        "{68A1A11E-02F6-40DB-A0B4-B9EC4D8C76EC}"));
    EXPECT_TRUE(CreatesDataTableRules<TovDocumentsRules>("{FFABAE2E-629E-4130-A38C-0D721CD09632}"));
    EXPECT_TRUE(
        CreatesDataTableRules<TovProductDocumentsRules>("{BA9A0347-85E9-445B-97F8-5D751FEE2DEB}"));
}

TEST(RulesRegistration, TheServerClassesAreOnlyInTheBusinessProcessorRegistry) {
    uClientBusinessLogic_Initialization();
    // Pairs an identifier with the instantiation of CreatesProcessorRules for its class, so that
    // one loop can run checks whose types differ at compile time.
    struct Row {
        const char* Id;
        bool (*Creates)(const char*);
    };
    for (const Row& r : {
             Row{"{5B980819-94F4-47E5-8822-9ACCF12581C8}",
                 &CreatesProcessorRules<TAccessoryProductsBusinessProcessorRules>},
             Row{"{288DAE2A-77F5-49D0-84E7-2F11B956AE14}",
                 &CreatesProcessorRules<TDocuments2BusinessProcessorRules>},
             Row{"{F28624F3-D00F-4841-A688-E79E76728664}",
                 &CreatesProcessorRules<TProductAccessoriesBusinessProcessorRules>},
             Row{"{DE8139C9-1897-4D6A-AE8B-FFA633B3B960}",
                 &CreatesProcessorRules<TProductDocumentsBusinessProcessorRules>},
             Row{"{AC672217-FB37-4C37-BE91-E7393870A938}",
                 &CreatesProcessorRules<TProductFeaturesBusinessProcessorRules>},
             Row{"{09CF6E96-F1FC-4536-AEEC-F8AFD8DC0856}",
                 &CreatesProcessorRules<TProductFeatureValuesBusinessProcessorRules>},
             Row{"{91B89754-9698-4B7C-8DBE-D5137C1EE46E}",
                 &CreatesProcessorRules<TProductVehicleNotesBusinessProcessorRules>},
         }) {
        EXPECT_TRUE(r.Creates(r.Id)) << r.Id;
        // The two registries are separate: an identifier known to one must not be found in the
        // other.
        EXPECT_EQ(FindDataTableRules(QLatin1String(r.Id)), nullptr) << r.Id;
    }
    // The identifier of a processor class is the GUID of its change interface.
    EXPECT_STREQ(TDocuments2BusinessProcessorRules::RulesId, IDocuments2Delta::InterfaceId);
    // The table interface has a GUID of its own, which is neither of the two identifiers its table
    // rules are registered under.
    EXPECT_STREQ(IDocuments2::InterfaceId, "{90ACDEB2-BA2D-438E-A97E-B1C88AAC67BA}");
}

TEST(RulesBinding, EveryTableOfTheModuleHasTheProgramsRules) {
    // The host is declared first because the module is built on it, so it also outlives the
    // module.
    TestDataAbstractHost host;
    TDataAbstractData module(host);
    // A null result would mean that the table's rules object does not offer the interface, so each
    // of these lines proves that the right class was bound while the module was constructed.
    EXPECT_NE(module.CommonInstallCategoryTable().RulesAs<IovCommonInstallCategories>(), nullptr);
    EXPECT_NE(module.CommonInstallAttributeTable().RulesAs<IovCommonInstallAttributes>(), nullptr);
    EXPECT_NE(module.HorizontalCategoryTable().RulesAs<IovHorizontalCategories>(), nullptr);
    EXPECT_NE(module.HorizontalGroupTable().RulesAs<IovHorizontalGroups>(), nullptr);
    EXPECT_NE(module.HorizontalColumnTable().RulesAs<IovHorizontalColumns>(), nullptr);
    EXPECT_NE(module.HorizontalRowTable().RulesAs<IovHorizontalRows>(), nullptr);
    EXPECT_NE(module.HorizontalCellTable().RulesAs<IovHorizontalCells>(), nullptr);
    // The product tables answer both the program's interface and the table interface.
    EXPECT_NE(module.GetProductDocumentDetails(), nullptr);
    EXPECT_NE(module.ProductDocumentDetailsTable().RulesAs<IDocuments2>(), nullptr);
    EXPECT_NE(module.GetAccessoryProducts(), nullptr);
    EXPECT_NE(module.GetProductAccessories(), nullptr);
    EXPECT_NE(module.GetProductDocuments(), nullptr);
    EXPECT_NE(module.GetProductFeatureValues(), nullptr);
    EXPECT_NE(module.GetProductVehicleNotes(), nullptr);
    // The identifier under which TovDocumentsRules is registered, so this ties the binding to the
    // lookup tested above.
    EXPECT_EQ(S(module.ProductDocumentDetailsTable().BusinessRulesID()),
              "{FFABAE2E-629E-4130-A38C-0D721CD09632}");
    EXPECT_TRUE(module.CommonInstallAttributeTable().ControlsDisabled());
    // The cells follow their group through a parameter rather than a filter on loaded rows. It
    // stays null until a group supplies a value.
    EXPECT_TRUE(module.HorizontalCellTable().ParamByName(QStringLiteral("GroupId")).Value.IsNull());
    // Addresses are compared, so the master has to be this module's own table object and not
    // another one of the same name.
    EXPECT_EQ(module.CommonInstallAttributeTable().MasterTable(),
              &module.CommonInstallCategoryTable());
    EXPECT_EQ(module.HorizontalCellTable().MasterTable(), &module.HorizontalGroupTable());
    EXPECT_EQ(module.ProductDocumentDetailsTable().MasterTable(), &module.ProductDocumentsTable());
    // Runs while the module and the host still exist; they are destroyed after it, the module
    // first.
    FreeServiceObjects();
}

TEST(GeneratedRules, ClientAccessorsTakeFieldsByPosition) {
    uClientBusinessLogic_Initialization();
    TDADataTable table(ProductFeatureValues_TableInfo);
    // Accessor names take the field name's exact case, hence GetvalueValue and SetvalueIsNull
    // below.
    EXPECT_EQ(S(table.Fields()[3].Name), "value") << "the one field name in lower case";
    TDARowSet rows{table.LogicalName(), table.Fields(), {}};
    // The values must stand in declared field order, as the typed accessors read by position:
    // GetProductIdValue takes the first value, 7001, and GetProductFeatureValue the third,
    // "Bluetooth". Moving a field in the declaration without its accessor would read the wrong
    // cell.
    rows.Rows.push_back(
        {V::FromInt(7001), V::FromInt(9001), V::FromText("Bluetooth"), V::FromInt(1)});
    table.LoadRows(rows);
    table.First();
    IovProductFeatureValues& typed = *table.RulesAs<IovProductFeatureValues>();
    EXPECT_EQ(typed.GetProductIdValue(), 7001);
    EXPECT_EQ(S(typed.GetProductFeatureValue()), "Bluetooth");
    EXPECT_TRUE(typed.GetvalueValue());
    typed.Edit();
    // Only true has an effect on the IsNull setters: it clears the cell. False cannot invent a
    // value, so it changes nothing, whether the cell is set or null.
    typed.SetvalueIsNull(false);
    EXPECT_FALSE(typed.GetvalueIsNull()) << "IsNull false leaves a set value set";
    typed.SetvalueIsNull(true);
    EXPECT_TRUE(typed.GetvalueIsNull());
    typed.SetvalueIsNull(false);
    EXPECT_TRUE(typed.GetvalueIsNull()) << "and a null value null";
    EXPECT_FALSE(typed.GetvalueValue()) << "a null reads as false";
    typed.SetvalueValue(true);
    typed.Post();
    // A true flag compares equal to the integer 1, the form in which the row was loaded.
    EXPECT_EQ(table.Value(3), V::FromInt(1));
}

TEST(GeneratedRules, TheClientFileDataStreamIsRefilledUnlessUpdating) {
    uClientBusinessLogic_Initialization();
    TDADataTable table(Documents2_TableInfo);
    // Brings its own short field list instead of the table's full one, so the cells of each row
    // follow the order in which the fields are added here.
    TDARowSet rows{table.LogicalName(), {}, {}};
    rows.Fields.Add(TDAField{QStringLiteral("DocumentId"), TDADataType::AutoInc, 0, 0, {}});
    rows.Fields.Add(TDAField{QStringLiteral("FileData"), TDADataType::Blob, 0, 0, {}});
    rows.Fields.Add(TDAField{QStringLiteral("DocumentTypeId"), TDADataType::Integer, 0, 0, {}});
    rows.Fields.Add(TDAField{QStringLiteral("Publish"), TDADataType::Boolean, 0, 0, {}});
    rows.Fields.Add(TDAField{QStringLiteral("Universal"), TDADataType::Boolean, 0, 0, {}});
    rows.Rows.push_back(
        {V::FromInt(1), V::FromBytes("first"), V::FromInt(1), V::FromInt(0), V::FromInt(0)});
    rows.Rows.push_back(
        {V::FromInt(2), V::FromBytes("second"), V::FromInt(1), V::FromInt(1), V::FromInt(0)});
    table.LoadRows(rows);
    IovDocuments& typed = *table.RulesAs<IovDocuments>();
    typed.First();
    // The rules own one stream for this field and reuse it for every row. A caller must not free
    // it, and must copy the data if it is needed after moving to another row.
    TDABlobStream* stream = typed.GetFileDataValue();
    EXPECT_EQ(stream->Data(), QByteArray("first"));
    typed.Next();
    EXPECT_EQ(typed.GetFileDataValue(), stream) << "the same stream object";
    EXPECT_EQ(stream->Data(), QByteArray("second"));
    typed.Edit();
    // From here until EndUpdate the stream keeps its own content: reads do not refill it and
    // SetData does not reach the row yet.
    stream->BeginUpdate();
    stream->SetData("changed");
    typed.First(); // posts the edit: nothing of the stream yet
    // The cursor is on row 1, whose blob is "first", yet the held text is returned.
    EXPECT_EQ(typed.GetFileDataValue()->Data(), QByteArray("changed")) << "held while updating";
    typed.Next();
    // Moving to row 1 ended the earlier edit, so row 2 has to be put in edit state again before
    // the stream can write to it.
    typed.Edit();
    // Hands the held text to the current row, which is why the cursor had to be back on row 2
    // first. Post then stores it.
    stream->EndUpdate();
    typed.Post();
    EXPECT_EQ(table.FieldValue(QStringLiteral("FileData")), V::FromBytes("changed"));
}

TEST(GeneratedRules, ProcessorAccessorsFindFieldsByNameOnTheCurrentChange) {
    uClientBusinessLogic_Initialization();
    TDADelta delta;
    delta.Name = QStringLiteral("Documents2");
    // Two fields only, and FileData comes first. Accessors that relied on the table's declared
    // positions would miss them, so the reads below prove the lookup by name.
    delta.Fields.Add(TDAField{QStringLiteral("FileData"), TDADataType::Blob, 0, 0, {}});
    delta.Fields.Add(TDAField{QStringLiteral("DocumentName"), TDADataType::String, 150, 0, {}});
    // An update carries the old values and then the new ones, both in the order of delta.Fields:
    // index 0 is FileData and index 1 is DocumentName.
    delta.Changes.push_back({TDAChangeKind::Update,
                             {V::FromBytes("old"), V::FromText("Was")},
                             {V::FromBytes("new"), V::FromText("Is")}});
    // The processor does not work on a copy: direct changes to the delta below show through the
    // accessors, and the setters write into it.
    TDABusinessProcessor processor(delta);
    // Selects the rules class by its registered identifier, so registration must have run before
    // this and Rules() may only be used after it.
    processor.SetBusinessRulesID(QLatin1String(IDocuments2Delta::InterfaceId));
    auto& rules = *dynamic_cast<TDocuments2BusinessProcessorRules*>(processor.Rules());
    // The same object seen through its change interface; the class reference is kept for the
    // accessor that is called on it directly.
    IDocuments2Delta& typed = rules;
    EXPECT_EQ(S(typed.GetDocumentNameValue()), "Is");
    EXPECT_EQ(S(typed.GetOldDocumentNameValue()), "Was");
    EXPECT_FALSE(rules.GetOldDocumentNameIsNull()) << "reachable through the class";
    typed.SetDocumentNameIsNull(false);
    EXPECT_EQ(S(typed.GetDocumentNameValue()), "Is");
    typed.SetDocumentNameValue(QStringLiteral("Now"));
    EXPECT_EQ(delta.Changes[0].NewValues[1], V::FromText("Now"));

    TDABlobStream* stream = typed.GetFileDataValue();
    EXPECT_EQ(stream->Data(), QByteArray("new"));
    // Changes the delta behind the stream's back. The next getter call picks up the new bytes in
    // the same stream object.
    delta.Changes[0].NewValues[0] = V::FromBytes("refreshed");
    EXPECT_EQ(typed.GetFileDataValue(), stream);
    EXPECT_EQ(stream->Data(), QByteArray("refreshed")) << "refilled on every read";
    stream->BeginUpdate();
    stream->SetData("edited");
    // Lost in both directions: the stream does not pick it up while in update, and EndUpdate then
    // overwrites it with "edited".
    delta.Changes[0].NewValues[0] = V::FromBytes("ignored");
    EXPECT_EQ(typed.GetFileDataValue()->Data(), QByteArray("edited"))
        << "unchanged while in update";
    stream->EndUpdate();
    EXPECT_EQ(delta.Changes[0].NewValues[0], V::FromBytes("edited"))
        << "the change is stored as the new value";
    // Unlike the stream of the new value, this one belongs to the caller through a smart pointer,
    // so it must be held for as long as its data is read.
    const auto old = typed.GetOldFileDataValue();
    EXPECT_EQ(old->Data(), QByteArray("old"));
    // The first stream is still held here, so the second cannot be given the same address and the
    // comparison means something.
    EXPECT_NE(old.get(), typed.GetOldFileDataValue().get()) << "a new stream each time";
    // The field is looked up when the accessor is called, so a delta without FileName works until
    // that field is read, and then an exception names it.
    EXPECT_EQ(S(ErrorOf([&] { typed.GetFileNameValue(); })), "Cannot find field FileName");
}

TEST(TwinProxies, OfferTheDataServiceUnderTheirOwnNames) {
    // Each call registers the proxies of one service unit, which CreateProxy needs in order to
    // find a class by interface identifier.
    ovUsers_Intf_Initialization();
    ovVehicles_Intf_Initialization();
    ovDocuments_Intf_Initialization();
    // One message object is shared by the three proxies. No service method is called on them; only
    // their type and name are checked.
    auto message = std::make_shared<TROBinMessage>();
    struct Twin {
        const char* Id;
        const char* Name;
    };
    for (const Twin& t : {Twin{IovUserDAServices::InterfaceId, "ovUserDAServices"},
                          Twin{IovVehicleDAServices::InterfaceId, "ovVehicleDAServices"},
                          Twin{IovDocumentDAServices::InterfaceId, "ovDocumentDAServices"}}) {
        const auto proxy = CreateProxy(QLatin1String(t.Id), message, GetServiceChannel(QString()));
        // All three twins derive from the common data service proxy, so they can be used wherever
        // that service is expected and differ in the interface name they report.
        auto* data = dynamic_cast<TDataAbstractService_Proxy*>(proxy.get());
        // Stops the test here, because the next line dereferences the pointer.
        ASSERT_NE(data, nullptr) << t.Name;
        EXPECT_EQ(S(data->GetInterfaceName()), t.Name);
        EXPECT_NE(dynamic_cast<IDataAbstractService*>(proxy.get()), nullptr);
    }
    FreeServiceObjects();
}

} // namespace
