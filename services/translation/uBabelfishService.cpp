/*
 * Supplies what a SOAP proxy needs to reach the translation service: addresses fixed at build
 * time, the attributes of one call, and fresh message and channel objects.
 */
#include "services/translation/uBabelfishService.h"

#include "BuildConfig.h"
#include "platform/remoting/HTTPChannel.h"
#include "platform/remoting/SOAPMessage.h"

QString TranslationEndpoint() {
    return QStringLiteral(SELFIX_TRANSLATION_ENDPOINT);
}

QString TranslationNamespace() {
    return QStringLiteral(SELFIX_TRANSLATION_NAMESPACE);
}

// Names and values pair up by index, so both lists must change together. For an operation named
// Translate, the third name is remap_Translate and its value the namespace followed by Translate.
void TranslateCallAttributes(const TROOperationInfo& operation, QStringList& names,
                             QStringList& values) {
    const QString op = QString::fromUtf8(operation.Name);
    // No separator is added, so the namespace has to end in its own slash.
    const QString action = TranslationNamespace() + op;
    names = {QStringLiteral("Action"),
             QStringLiteral("Location"),
             QStringLiteral("remap_") + op,
             QStringLiteral("SOAPInputNameOverride"),
             QStringLiteral("SOAPOutputNameOverride"),
             QStringLiteral("Style"),
             QStringLiteral("TargetNamespace"),
             QStringLiteral("Type"),
             QStringLiteral("Use"),
             QStringLiteral("Wsdl")};
    values = {action,
              TranslationEndpoint(),
              action,
              op,
              op + QStringLiteral("Response"),
              QStringLiteral("document"),
              TranslationNamespace(),
              QStringLiteral("SOAP"),
              QStringLiteral("literal"),
              TranslationEndpoint() + QStringLiteral("?WSDL")};
}

std::shared_ptr<TROSOAPMessage> NewTranslationMessage() {
    auto message = std::make_shared<TROSOAPMessage>();
    // Adds the flag to the options the message starts with instead of replacing them.
    message->SerializationOptions |= xsoSendUntyped;
    return message;
}

std::shared_ptr<TROWinInetHTTPChannel> NewTranslationChannel(const QString& endpoint) {
    auto channel = std::make_shared<TROWinInetHTTPChannel>();
    channel->SetTargetURL(endpoint);
    return channel;
}
