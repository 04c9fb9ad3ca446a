/*
 * Looks up services and their operations by name, and keeps the control handlers that services
 * add. The registry takes no lock, so it must be filled before requests are looked up, while the
 * control table locks each access. The vehicle catalogue is started once through the shared
 * context, and later callers get the same one.
 */
#include "testserver/tsServiceRegistry.h"

#include "testserver/tsVehicleCatalogue.h"

void TServiceRegistry::Add(TServiceEntry entry) {
    entries_.push_back(std::move(entry));
}

// The result points into the vector, so a later Add can leave it dangling. With two entries of one
// name the first wins.
const TServiceEntry* TServiceRegistry::FindService(const QString& interfaceName) const {
    for (const TServiceEntry& entry : entries_)
        if (interfaceName.compare(QLatin1String(entry.Interface->InterfaceName),
                                  Qt::CaseInsensitive) == 0)
            return &entry;
    return nullptr;
}

const TROOperationInfo* TServiceRegistry::FindOperation(const QString& interfaceName,
                                                        const QString& operationName) const {
    const TServiceEntry* service = FindService(interfaceName);
    if (!service)
        return nullptr;
    for (int i = 0; i < service->OperationCount; ++i)
        if (operationName.compare(QLatin1String(service->Operations[i].Name),
                                  Qt::CaseInsensitive) == 0)
            return &service->Operations[i];
    return nullptr;
}

QString TServiceRegistry::SessionParameter(const QString& interfaceName,
                                           const QString& operationName, bool& needsLive) const {
    needsLive = false;
    const TServiceEntry* service = FindService(interfaceName);
    const TROOperationInfo* op = FindOperation(interfaceName, operationName);
    // Only the first request value can be the session id, so an operation without values has none.
    if (!service || !op || op->RequestCount == 0)
        return {};
    const TROValueInfo& first = op->Request[0];
    const QString name = QString::fromUtf8(first.Name);
    if (first.Type.Kind != TROTypeKind::String ||
        name.compare(QLatin1String("SessionId"), Qt::CaseInsensitive) != 0)
        return {};
    // For an operation listed in SessionOptional the name still comes back, but needsLive is
    // false.
    needsLive = !service->SessionOptional.contains(operationName, Qt::CaseInsensitive);
    return name;
}

void TServerControls::Add(const QString& name, TControlHandler handler) {
    std::lock_guard lock(mutex_);
    handlers_[name.toLower()] = std::move(handler);
}

TControlHandler TServerControls::Find(const QString& name) const {
    std::lock_guard lock(mutex_);
    const auto it = handlers_.find(name.toLower());
    return it == handlers_.end() ? TControlHandler() : it->second;
}

TCatalogueRef ServerCatalogue(TServerContext& context) {
    // The folder and the flag are copied into the task, so the read does not touch the context
    // from its own thread.
    if (!context.Catalogue)
        context.Catalogue = context.Reads.Start<TVehicleCatalogue>(
            [dataDir = context.DataDir,
             keepChanges = context.KeepChanges](const std::stop_token& stop) {
                auto catalogue = std::make_shared<TVehicleCatalogue>(dataDir, stop);
                // Switched on before the catalogue is handed out, so no caller can change it
                // earlier.
                if (keepChanges)
                    catalogue->KeepChangesInFiles();
                return catalogue;
            });
    return *context.Catalogue;
}
