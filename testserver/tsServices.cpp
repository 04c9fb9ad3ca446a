#include "testserver/tsServiceRegistry.h"
#include "testserver/tsDocumentService.h"
#include "testserver/tsUserService.h"
#include "testserver/tsVehicleService.h"

// One line per service file.
void AddAllServices(TServiceRegistry& registry) {
    registry.Add(UserServiceEntry());
    registry.Add(VehicleServiceEntry());
    registry.Add(DocumentServiceEntry());
}
