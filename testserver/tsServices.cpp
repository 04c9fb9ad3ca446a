/*
 * Fills the registry with the entries of the server's services; their order here is the order in
 * which the server registers their handlers.
 */
#include "testserver/tsDataService.h"
#include "testserver/tsDocumentService.h"
#include "testserver/tsForumService.h"
#include "testserver/tsProductService.h"
#include "testserver/tsServiceRegistry.h"
#include "testserver/tsUpdateService.h"
#include "testserver/tsUserService.h"
#include "testserver/tsVehicleService.h"

// One line per service file.
void AddAllServices(TServiceRegistry& registry) {
    // FindService returns the first entry whose interface name matches, so each entry needs a name
    // of its own.
    registry.Add(UserServiceEntry());
    registry.Add(VehicleServiceEntry());
    registry.Add(DocumentServiceEntry());
    registry.Add(ProductServiceEntry());
    registry.Add(ForumServiceEntry());
    registry.Add(UpdateServiceEntry());
    registry.Add(StructureDataServiceEntry());
    registry.Add(DocumentDataServiceEntry());
    registry.Add(ProductDataServiceEntry());
}
