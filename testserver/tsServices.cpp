#include "testserver/tsServiceRegistry.h"
#include "testserver/tsUserService.h"

// One line per service file.
void AddAllServices(TServiceRegistry& registry) {
    registry.Add(UserServiceEntry());
}
