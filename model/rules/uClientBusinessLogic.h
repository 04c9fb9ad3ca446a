/*
 * Gives each remote table a typed interface and a rules class that implements it on top of the
 * generated class. Readers work with the interface, whose accessors take no row argument; the
 * rules class answers them by forwarding to the generated getters or by inheriting the generated
 * implementation. The interfaces keep no data, and the only computed value is the documents'
 * checksum. A class can be used through the business-rules mechanism once the initialization
 * function has registered it.
 */
#pragma once

// The program's own rules classes of the thirteen remote tables, each derived from the generated
// client rules class of its table, and the program's interface of each table: what the category
// frames, the information pages and the product details read of it.

#include "model/rules/ovDataTables_Intf.h"

// Rows form a tree by id: a category with ParentCategoryId 4 lies below the one whose CategoryId
// is 4.
class IovCommonInstallCategories : public virtual IDAStronglyTypedDataTable {
public:
    // The key the interface is known by. It must differ from that of every other interface, and it
    // belongs to the type, so it can be read without an object.
    static constexpr const char* InterfaceId = "{5146D5BA-CDFD-4A31-B8EB-DF1DEA6D955F}";
    virtual std::int32_t CategoryId() = 0;
    // Null for a top-level category.
    virtual std::int32_t ParentCategoryId() = 0;
    // Ask this before using ParentCategoryId: a plain integer cannot show that the field is null.
    virtual bool ParentCategoryIdIsNull() = 0;
    virtual QString Caption() = 0;
    // The stored number as it is; nothing in this class sorts by it.
    virtual std::int32_t Order() = 0;
};

// The attributes of the current common-install category; Locate finds one by field and value.
class IovCommonInstallAttributes : public virtual IDAStronglyTypedDataTable {
public:
    static constexpr const char* InterfaceId = "{C51A7869-B89F-44B1-ABD1-908D81C22BE5}";
    // Together with AttributeId this makes a row a link: it ties one attribute to one category and
    // carries nothing else here.
    virtual std::int32_t CategoryId() = 0;
    virtual std::int32_t AttributeId() = 0;
};

// Has the same accessors as the common-install categories, but as a separate type with its own id,
// so the two trees cannot be mistaken for each other.
class IovHorizontalCategories : public virtual IDAStronglyTypedDataTable {
public:
    static constexpr const char* InterfaceId = "{C1C59A1D-D293-4B4B-9BDE-9970B40B7B05}";
    virtual std::int32_t CategoryId() = 0;
    virtual std::int32_t ParentCategoryId() = 0;
    // As with the common-install categories, this is what marks a root; the value of
    // ParentCategoryId alone does not.
    virtual bool ParentCategoryIdIsNull() = 0;
    virtual QString Caption() = 0;
    virtual std::int32_t Order() = 0;
};

// A flat list: a group has no parent accessor, unlike the categories.
class IovHorizontalGroups : public virtual IDAStronglyTypedDataTable {
public:
    static constexpr const char* InterfaceId = "{36100269-241B-4146-8C8D-C92339D6C07C}";
    virtual std::int32_t GroupId() = 0;
    virtual QString Caption() = 0;
};

// A column is identified by ColumnId, which the cells repeat; its caption need not be unique for
// that.
class IovHorizontalColumns : public virtual IDAStronglyTypedDataTable {
public:
    static constexpr const char* InterfaceId = "{C81A9A7E-36AD-4806-86D8-B3FE6EB28811}";
    virtual std::int32_t ColumnId() = 0;
    virtual QString Caption() = 0;
    // Handed on as stored, with no unit or limit applied here, so the reader must cope with
    // whatever number the row holds.
    virtual std::int32_t WidthHint() = 0;
};

// The counterpart of the columns: cells name a row by its RowId, while Order is a separate number
// and must not be used to match them.
class IovHorizontalRows : public virtual IDAStronglyTypedDataTable {
public:
    static constexpr const char* InterfaceId = "{E60E8C2E-88B0-458A-9530-85A9073E5D8B}";
    virtual std::int32_t RowId() = 0;
    virtual QString Caption() = 0;
    virtual std::int32_t Order() = 0;
};

// A cell is placed by two ids: one with ColumnId 3 and RowId 7 belongs where the column with id 3
// meets the row with id 7. The ids are keys and not positions, so the cells must be matched
// against the column and row tables.
class IovHorizontalCells : public virtual IDAStronglyTypedDataTable {
public:
    static constexpr const char* InterfaceId = "{6E5B7EDB-B926-4637-8FE1-34A508B7C714}";
    virtual std::int32_t ColumnId() = 0;
    virtual std::int32_t RowId() = 0;
    virtual std::int32_t AttributeId() = 0;
    // Decides whether AttributeId may be used; check it first, since a cell can lack an attribute.
    virtual bool AttributeIdIsNull() = 0;
    virtual QString StaticText() = 0;
};

// The product tables: their typed fields as the generated table interface has them.
class IovProductAccessories : public virtual IProductAccessories {
public:
    // The only thing added to the inherited interface; a new typed field would come from there and
    // not from this class.
    static constexpr const char* InterfaceId = "{95DE31E5-F1D0-4609-81FF-D55E542470B8}";
};
class IovAccessoryProducts : public virtual IAccessoryProducts {
public:
    static constexpr const char* InterfaceId = "{252C4E48-010E-4D51-84EB-D9B737AF51B7}";
};
class IovProductVehicleNotes : public virtual IProductVehicleNotes {
public:
    static constexpr const char* InterfaceId = "{F18E7F05-F4D3-4E45-8257-C9FFF8F4A630}";
};
class IovProductFeatureValues : public virtual IProductFeatureValues {
public:
    static constexpr const char* InterfaceId = "{F2396D09-9677-4DD1-A81B-0F7FA9F0DEE2}";
};
// The base is IDocuments2, in line with the Documents2 table description its rules class is
// registered for; the name without the digit is used only on this side.
class IovDocuments : public virtual IDocuments2 {
public:
    static constexpr const char* InterfaceId = "{FCF1C989-1729-4403-9FAD-11DBEBE680DC}";
};
class IovProductDocuments : public virtual IProductDocuments {
public:
    static constexpr const char* InterfaceId = "{06A2FB2B-A2EA-4C9C-A9C7-3CA7F6CB8D1C}";
};

// Joins the generated class with the program's interface. The interface is a virtual base and
// derives virtually itself, so bases that are virtual on both paths exist once in the object and
// conversions to them stay unambiguous. The inherited constructors let the factory create this
// class as it would the generated one.
class TovCommonInstallCategoriesRules : public TCommonInstallCategoriesDataTableRules,
                                        public virtual IovCommonInstallCategories {
public:
    using TCommonInstallCategoriesDataTableRules::TCommonInstallCategoriesDataTableRules;
    std::int32_t CategoryId() override { return GetCategoryIdValue(); }
    std::int32_t ParentCategoryId() override { return GetParentCategoryIdValue(); }
    // Forwards the null state separately, so a reader can tell a missing parent from whatever
    // GetParentCategoryIdValue returns for one.
    bool ParentCategoryIdIsNull() override { return GetParentCategoryIdIsNull(); }
    QString Caption() override { return GetCaptionValue(); }
    std::int32_t Order() override { return GetOrderValue(); }
};

// Both accessors hand on generated getters unchanged, so a change of field type in the generated
// class shows up here as a conversion to std::int32_t.
class TovCommonInstallAttributesRules : public TCommonInstallAttributesDataTableRules,
                                        public virtual IovCommonInstallAttributes {
public:
    using TCommonInstallAttributesDataTableRules::TCommonInstallAttributesDataTableRules;
    std::int32_t CategoryId() override { return GetCategoryIdValue(); }
    std::int32_t AttributeId() override { return GetAttributeIdValue(); }
};

// The bodies equal those of the common-install categories, but the getters belong to another
// generated class; a change to one does not reach the other.
class TovHorizontalCategoriesRules : public THorizontalCategoriesDataTableRules,
                                     public virtual IovHorizontalCategories {
public:
    using THorizontalCategoriesDataTableRules::THorizontalCategoriesDataTableRules;
    std::int32_t CategoryId() override { return GetCategoryIdValue(); }
    std::int32_t ParentCategoryId() override { return GetParentCategoryIdValue(); }
    bool ParentCategoryIdIsNull() override { return GetParentCategoryIdIsNull(); }
    QString Caption() override { return GetCaptionValue(); }
    std::int32_t Order() override { return GetOrderValue(); }
};

class TovHorizontalGroupsRules : public THorizontalGroupsDataTableRules,
                                 public virtual IovHorizontalGroups {
public:
    using THorizontalGroupsDataTableRules::THorizontalGroupsDataTableRules;
    std::int32_t GroupId() override { return GetGroupIdValue(); }
    QString Caption() override { return GetCaptionValue(); }
};

class TovHorizontalColumnsRules : public THorizontalColumnsDataTableRules,
                                  public virtual IovHorizontalColumns {
public:
    using THorizontalColumnsDataTableRules::THorizontalColumnsDataTableRules;
    std::int32_t ColumnId() override { return GetColumnIdValue(); }
    QString Caption() override { return GetCaptionValue(); }
    // No default is put in for a missing width here.
    std::int32_t WidthHint() override { return GetWidthHintValue(); }
};

class TovHorizontalRowsRules : public THorizontalRowsDataTableRules,
                               public virtual IovHorizontalRows {
public:
    using THorizontalRowsDataTableRules::THorizontalRowsDataTableRules;
    std::int32_t RowId() override { return GetRowIdValue(); }
    QString Caption() override { return GetCaptionValue(); }
    std::int32_t Order() override { return GetOrderValue(); }
};

class TovHorizontalCellsRules : public THorizontalCellsDataTableRules,
                                public virtual IovHorizontalCells {
public:
    using THorizontalCellsDataTableRules::THorizontalCellsDataTableRules;
    std::int32_t ColumnId() override { return GetColumnIdValue(); }
    std::int32_t RowId() override { return GetRowIdValue(); }
    std::int32_t AttributeId() override { return GetAttributeIdValue(); }
    // Must stay paired with AttributeId: dropping it would leave readers no way to recognise a
    // cell without an attribute.
    bool AttributeIdIsNull() override { return GetAttributeIdIsNull(); }
    QString StaticText() override { return GetStaticTextValue(); }
};

// Has no bodies of its own: the typed fields IovProductAccessories inherits are implemented by the
// generated class, which works only while both reach IProductAccessories as the same virtual base.
class TovProductAccessoriesRules : public TProductAccessoriesDataTableRules,
                                   public virtual IovProductAccessories {
public:
    using TProductAccessoriesDataTableRules::TProductAccessoriesDataTableRules;
};

class TovAccessoryProductsRules : public TAccessoryProductsDataTableRules,
                                  public virtual IovAccessoryProducts {
public:
    using TAccessoryProductsDataTableRules::TAccessoryProductsDataTableRules;
};

class TovProductVehicleNotesRules : public TProductVehicleNotesDataTableRules,
                                    public virtual IovProductVehicleNotes {
public:
    using TProductVehicleNotesDataTableRules::TProductVehicleNotesDataTableRules;
};

class TovProductFeatureValuesRules : public TProductFeatureValuesDataTableRules,
                                     public virtual IovProductFeatureValues {
public:
    using TProductFeatureValuesDataTableRules::TProductFeatureValuesDataTableRules;
};

// LocalChecksum is the CRC-32 of the file LocalFilePath names, 0 when there is no such file; it is
// computed for every row loaded and every row posted (so setting LocalFilePath and posting gives
// the local file's checksum).
class TovDocumentsRules : public TDocuments2DataTableRules, public virtual IovDocuments {
public:
    using TDocuments2DataTableRules::TDocuments2DataTableRules;
    // Works on the values in place and changes the checksum entry alone; a stored checksum is
    // overwritten, never compared.
    void CalculateFields(const TDAFieldList& fields, TDARowValues& values) override;
};

// Does not override CalculateFields, so the file checksum of TovDocumentsRules is not computed for
// these rows by this class.
class TovProductDocumentsRules : public TProductDocumentsDataTableRules,
                                 public virtual IovProductDocuments {
public:
    using TProductDocumentsDataTableRules::TProductDocumentsDataTableRules;
};

// Registers the thirteen classes under the business-rules identifiers the remote-data module gives
// its tables (after the generated classes of the tables). Runs once however often it is called;
// the unit calls it itself at start-up.
void uClientBusinessLogic_Initialization();
