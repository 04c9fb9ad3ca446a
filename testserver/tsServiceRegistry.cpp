#include "testserver/tsServiceRegistry.h"

void TServiceRegistry::Add(TServiceEntry entry) { entries_.push_back(std::move(entry)); }

const TServiceEntry* TServiceRegistry::FindService(const QString& interfaceName) const {
    for (const TServiceEntry& entry : entries_)
        if (interfaceName.compare(QLatin1String(entry.Interface->InterfaceName), Qt::CaseInsensitive) == 0)
            return &entry;
    return nullptr;
}

const TROOperationInfo* TServiceRegistry::FindOperation(const QString& interfaceName,
                                                        const QString& operationName) const {
    const TServiceEntry* service = FindService(interfaceName);
    if (!service)
        return nullptr;
    for (int i = 0; i < service->OperationCount; ++i)
        if (operationName.compare(QLatin1String(service->Operations[i].Name), Qt::CaseInsensitive) == 0)
            return &service->Operations[i];
    return nullptr;
}

bool TServiceRegistry::UsesSession(const QString& interfaceName, const QString& operationName) const {
    const TServiceEntry* service = FindService(interfaceName);
    const TROOperationInfo* op = FindOperation(interfaceName, operationName);
    if (!service || !op || service->SessionRenewals.contains(operationName, Qt::CaseInsensitive))
        return false;
    for (int i = 0; i < op->RequestCount; ++i)
        if (QLatin1String(op->Request[i].Name).compare(QLatin1String("SessionId"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
