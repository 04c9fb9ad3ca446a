#pragma once

// The SOAP binding of the outside translation service whose proxy NewLibrary_Intf generates:
// where it is, the namespace of its messages, and the attributes its proxy sets before every
// call. Its peer is a third party's SOAP service, so the message carries no envelope of ours.

#include "services/translation/NewLibrary_Intf.h"

#include <QString>
#include <QStringList>

#include <memory>

class TROSOAPMessage;
class TROWinInetHTTPChannel;

// The endpoint of the build: "https://<translation host>/Translation/Translate.asmx".
QString TranslationEndpoint();
// The namespace URI of the service's messages (a build setting whose path is "/Translation/").
QString TranslationNamespace();

// The ten attributes of one call, in the order the binding names them: "Action" (the namespace
// followed by the operation), "Location", "remap_<operation>", "SOAPInputNameOverride",
// "SOAPOutputNameOverride", "Style", "TargetNamespace", "Type", "Use" and "Wsdl".
void TranslateCallAttributes(const TROOperationInfo& operation, QStringList& names,
                             QStringList& values);

// A message as the translation pane keeps one: SOAP, untyped values, no envelope.
std::shared_ptr<TROSOAPMessage> NewTranslationMessage();
// An HTTP channel aimed at `endpoint`.
std::shared_ptr<TROWinInetHTTPChannel>
NewTranslationChannel(const QString& endpoint = TranslationEndpoint());
