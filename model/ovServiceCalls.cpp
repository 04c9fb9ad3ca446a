/*
 * Resolves a session link, raising for a null link and an unset manager alike.
 */
#include "model/ovServiceCalls.h"

#include "platform/base/Exception.h"

TovSessionManager& LinkedSession(const TovSessionRef& link) {
    if (!link || !link->Manager)
        throw Exception(QStringLiteral("No session manager specified"));
    return *link->Manager;
}
