/*
 * Fills the checksum column of document rows and registers the rules classes of the tables, each
 * under the identifier in its table's description. The static object at the end of the unit starts
 * the registration during static initialization, and a call counter turns later calls into no-ops.
 * The checksum code runs apart from this, on the field list and row values it is handed.
 */
#include "model/rules/uClientBusinessLogic.h"

#include "foundation/kpfCrc32.h"

#include <QFileInfo>

void TovDocumentsRules::CalculateFields(const TDAFieldList& fields, TDARowValues& values) {
    const int path = fields.IndexOf(QStringLiteral("LocalFilePath"));
    const int checksum = fields.IndexOf(QStringLiteral("LocalChecksum"));
    // Without both columns the row stays untouched, as a negative index must not reach values.
    if (path < 0 || checksum < 0)
        return;
    const QString fileName = values[path].Text();
    // The empty name is tested first and a directory fails isFile, so both give 0 without reading
    // anything.
    values[checksum] = TDAValue::FromInt(
        !fileName.isEmpty() && QFileInfo(fileName).isFile() ? GetFileCrc32(fileName) : 0);
}

namespace {

template <class T> void Register(const TDATableInfo& table) {
    RegisterDataTableRules(QLatin1String(table.BusinessRulesID), &TDACreateDataTableRules<T>);
}

// Constant-initialized, so it is already 0 when the constructor of autoRegistration runs.
int startCount = 0;

} // namespace

void uClientBusinessLogic_Initialization() {
    // The first call sees 0 and goes on; the second sees 1 and returns.
    if (startCount++ > 0)
        return;
    ovDataTables_Intf_Initialization();
    // The identifiers are those the tables' descriptions give them, in the order the module sets
    // them.
    Register<TovCommonInstallCategoriesRules>(CommonInstallCategories_TableInfo);
    Register<TovCommonInstallAttributesRules>(CommonInstallAttributes_TableInfo);
    Register<TovHorizontalCategoriesRules>(HorizontalCategories_TableInfo);
    Register<TovHorizontalGroupsRules>(HorizontalGroups_TableInfo);
    Register<TovHorizontalColumnsRules>(HorizontalColumns_TableInfo);
    Register<TovHorizontalRowsRules>(HorizontalRows_TableInfo);
    Register<TovHorizontalCellsRules>(HorizontalCells_TableInfo);
    Register<TovProductVehicleNotesRules>(ProductVehicleNotes_TableInfo);
    Register<TovProductFeatureValuesRules>(ProductFeatureValues_TableInfo);
    Register<TovDocumentsRules>(Documents2_TableInfo);
    Register<TovProductDocumentsRules>(ProductDocuments_TableInfo);
    Register<TovAccessoryProductsRules>(AccessoryProducts_TableInfo);
    Register<TovProductAccessoriesRules>(ProductAccessories_TableInfo);
}

namespace {
// Start-up of the unit, as the remote-data module expects the classes to be registered.
struct AutoRegistration {
    AutoRegistration() { uClientBusinessLogic_Initialization(); }
} autoRegistration;
} // namespace
