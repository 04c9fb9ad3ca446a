// The translation binding: the generated proxy with its ten call attributes, the request as a
// document/literal peer expects it (SOAPAction header, namespace, element names, untyped values,
// no envelope of ours), and calls against the test server's translation service, which checks
// all of that as a real peer does, at its HTTP port and at the in-process library's own port.

#include "services/translation/uBabelfishService.h"

#include "BuildConfig.h"
#include "platform/remoting/Channel.h"
#include "platform/remoting/Exceptions.h"
#include "platform/remoting/HTTPChannel.h"
#include "platform/remoting/Registry.h"
#include "platform/remoting/SOAPMessage.h"
#include "tests/testserver/TestServerHarness.h"

#include <QUrl>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <httplib.h>

namespace {

using ::testing::HasSubstr;

// Checks the translation client from both ends: first what it puts on the wire, then how a test
// server answers it. The binding tests use RecordingChannel, which keeps the request and hands
// back a prepared reply, so no network is needed. TranslationCalls instead asks the running server
// for its address in SetUp and builds a message and an HTTP channel for that endpoint. Its tests
// either go through the proxy with Translate or send raw XML with Post, the latter to reach
// refusals that the proxy's own requests would not provoke.
std::string S(const QString& text) {
    return text.toStdString();
}

// Comes from the build configuration and has to end in a slash, because the operation name is
// appended directly: the path /Translation/ becomes /Translation/BabelFish in the action.
const QString kNamespace = QStringLiteral(SELFIX_TRANSLATION_NAMESPACE);

TEST(TranslationBinding, TheInterfaceHasItsNamesIdentifierAndOperation) {
    NewLibrary_Intf_Initialization();
    EXPECT_STREQ(Translate_Interface.LibraryName, "NewLibrary");
    EXPECT_STREQ(Translate_Interface.InterfaceName, "Translate");
    EXPECT_STREQ(ITranslate::InterfaceId, "{1722776F-56B7-4DD8-8BA4-59A9092CADB4}");
    EXPECT_TRUE(IsProxyClassRegistered(QStringLiteral("{1722776F-56B7-4DD8-8BA4-59A9092CADB4}")));
    ASSERT_EQ(Translate_OperationCount, 1);
    const TROOperationInfo& op = Translate_Operations[0];
    EXPECT_STREQ(op.Name, "BabelFish");
    ASSERT_EQ(op.RequestCount, 2);
    EXPECT_STREQ(op.Request[0].Name, "translationmode");
    EXPECT_STREQ(op.Request[1].Name, "sourcedata");
    ASSERT_EQ(op.ReplyCount, 1);
    EXPECT_STREQ(op.Reply[0].Name, "BabelFishResult");
    // All three values, the two sent and the one returned, must be wide strings.
    for (const TROValueInfo& v : {op.Request[0], op.Request[1], op.Reply[0]})
        EXPECT_EQ(v.Type.Kind, TROTypeKind::WideString) << v.Name;
}

TEST(TranslationBinding, EveryCallSetsTheTenAttributesOfTheBinding) {
    QStringList names, values;
    // Fills two parallel lists, in which names[i] belongs to values[i].
    TranslateCallAttributes(Translate_Operations[0], names, values);
    const QString endpoint = TranslationEndpoint();
    EXPECT_EQ(S(endpoint),
              "https://" SELFIX_TRANSLATION_HOST_FOR_TEST "/Translation/Translate.asmx");
    EXPECT_TRUE(QUrl(kNamespace).path() == QLatin1String("/Translation/"));
    // The order is part of the expectation, since the lists are compared by index. It is
    // alphabetical when letter case is ignored, which puts remap_BabelFish between Location and
    // the SOAP names.
    const std::vector<std::pair<QString, QString>> expected = {
        {QStringLiteral("Action"), kNamespace + QStringLiteral("BabelFish")},
        {QStringLiteral("Location"), endpoint},
        {QStringLiteral("remap_BabelFish"), kNamespace + QStringLiteral("BabelFish")},
        {QStringLiteral("SOAPInputNameOverride"), QStringLiteral("BabelFish")},
        {QStringLiteral("SOAPOutputNameOverride"), QStringLiteral("BabelFishResponse")},
        {QStringLiteral("Style"), QStringLiteral("document")},
        {QStringLiteral("TargetNamespace"), kNamespace},
        {QStringLiteral("Type"), QStringLiteral("SOAP")},
        {QStringLiteral("Use"), QStringLiteral("literal")},
        {QStringLiteral("Wsdl"), endpoint + QStringLiteral("?WSDL")},
    };
    // Fatal, because the loop reads both lists up to the expected size.
    ASSERT_EQ(names.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(S(names[i]), S(expected[i].first));
        EXPECT_EQ(S(values[i]), S(expected[i].second)) << S(names[i]);
    }
}

// A channel that keeps the request with its header lines and answers a fixed reply.
class RecordingChannel : public TROTransportChannel {
public:
    QByteArray Request;
    QByteArrayList Headers;
    // Has to be set before the call; the dispatch returns it whatever the request was.
    QByteArray Reply;

protected:
    QByteArray IntDispatch(const QByteArray& request, const QString&) override {
        Request = request;
        // Copied while the dispatch is running, so that the test can still inspect the header
        // lines after the call has returned.
        Headers = RequestHeaders();
        return Reply;
    }
};

// Wraps the text in the envelope of a successful answer. The text goes in unescaped, so it must
// not contain XML markup characters.
QByteArray ReplyOf(const QString& text) {
    return ("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
            "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
            "<BabelFishResponse xmlns=\"" +
            kNamespace + "\"><BabelFishResult>" + text +
            "</BabelFishResult></BabelFishResponse></soap:Body></soap:Envelope>")
        .toUtf8();
}

TEST(TranslationBinding, TheRequestIsWhatADocumentLiteralPeerChecks) {
    auto message = NewTranslationMessage();
    auto channel = std::make_shared<RecordingChannel>();
    channel->Reply = ReplyOf(QStringLiteral("hola"));
    auto translate = CoTranslate::Create(message, channel);
    QString result;
    translate->BabelFish(QStringLiteral("en_es"), QStringLiteral("hello"), result);
    EXPECT_EQ(S(result), "hola");
    // The attributes belong to a single call and must be gone after a successful one too.
    EXPECT_FALSE(message->HasAttributes(channel.get()));

    // The action is the only extra header line, and its value is expected in double quotes.
    ASSERT_EQ(channel->Headers.size(), 1);
    EXPECT_EQ(channel->Headers[0].toStdString(), "SOAPAction: \"" + S(kNamespace) + "BabelFish\"");
    EXPECT_TRUE(channel->Request.startsWith("<?xml")) << "no envelope of ours";
    EXPECT_FALSE(channel->Request.contains("xsi:type")) << "untyped values";
    // The rest is checked on the parsed tree, so the test depends on local names and namespaces
    // and not on the prefixes the writer happens to choose.
    const std::unique_ptr<TROXmlNode> document = ParseXml(channel->Request);
    const TROXmlNode* body = document->Child(QStringLiteral("Body"));
    ASSERT_NE(body, nullptr);
    // Document/literal style puts exactly one element into the body, named after the operation,
    // with the values as its direct children.
    ASSERT_EQ(body->Children.size(), 1u);
    const TROXmlNode& call = *body->Children.front();
    EXPECT_EQ(S(call.Name), "BabelFish");
    EXPECT_EQ(S(call.Namespace), S(kNamespace));
    ASSERT_EQ(call.Children.size(), 2u);
    EXPECT_EQ(S(call.Children[0]->Name), "translationmode");
    EXPECT_EQ(S(call.Children[0]->Namespace), S(kNamespace)) << "values qualified";
    EXPECT_EQ(S(call.Children[0]->Text), "en_es");
    EXPECT_EQ(S(call.Children[1]->Name), "sourcedata");
    EXPECT_EQ(S(call.Children[1]->Text), "hello");
}

TEST(TranslationBinding, AReplyUnderAnotherElementIsNoReply) {
    auto channel = std::make_shared<RecordingChannel>();
    // The replacement hits the opening and the closing tag alike, so the reply stays well-formed
    // XML and only the element's name can be the cause of the error. BabelFishResult does not
    // contain the replaced text and remains as it was.
    channel->Reply = ReplyOf(QStringLiteral("x")).replace("BabelFishResponse", "SomethingElse");
    QString result;
    EXPECT_THROW(CoTranslate::Create(NewTranslationMessage(), channel)
                     ->BabelFish(QStringLiteral("en_es"), QStringLiteral("hello"), result),
                 EROException);
}

TEST(TranslationBinding, TheMessageRefusesABindingItCannotWrite) {
    // Each pass changes one attribute of the document/literal binding and leaves the other unset,
    // so either value alone must be enough for a refusal.
    for (const auto& [name, value] : {std::pair{"Style", "rpc"}, std::pair{"Use", "encoded"}}) {
        TROSOAPMessage message;
        RecordingChannel channel;
        message.SetAttributes(&channel,
                              {QStringLiteral("TargetNamespace"), QString::fromLatin1(name)},
                              {kNamespace, QString::fromLatin1(value)});
        // The error is due when the request is begun, before anything is dispatched to the
        // channel.
        EXPECT_THROW(message.InitializeRequestMessage(&channel, QStringLiteral("NewLibrary"),
                                                      QStringLiteral("Translate"),
                                                      QStringLiteral("BabelFish")),
                     EROException)
            << name;
    }
}

// ---- against the test server ----

class TranslationCalls : public ::testing::TestWithParam<TServerKind> {
public:
    void SetUp() override {
        // The server is shared between tests and only borrowed here. Resetting it first keeps
        // earlier calls from showing in this test's journal.
        server_ = &SharedServer(GetParam());
        server_->Reset();
        const QString base =
            server_->Control(QStringLiteral("status"))[QStringLiteral("downloadBase")].toString();
        // The address, including its port, is known only once the server reports it. A fatal
        // failure in SetUp also skips the test body, so no call is placed unless the address is on
        // the local machine.
        ASSERT_TRUE(base.startsWith(QLatin1String("http://127.0.0.1:"))) << S(base);
        endpoint_ = base + QStringLiteral("/Translation/Translate.asmx");
        message_ = NewTranslationMessage();
        channel_ = NewTranslationChannel(endpoint_);
    }

    // Creates a new proxy for each call, but on the same message and channel, so several calls in
    // a row also show that one leaves nothing behind to disturb the next.
    QString Translate(const QString& mode, const QString& text) {
        QString result;
        CoTranslate::Create(message_, channel_)->BabelFish(mode, text, result);
        return result;
    }
    // A request written by hand, as another client might send it: status and body.
    std::pair<int, QString> Post(const QByteArray& body, const std::string& action) {
        const QUrl url(endpoint_);
        httplib::Client client(url.host().toStdString(), url.port());
        httplib::Headers headers;
        // An empty action leaves the header out altogether instead of sending it with an empty
        // value.
        if (!action.empty())
            headers.emplace("SOAPAction", action);
        const auto res = client.Post(url.path().toStdString().c_str(), headers, body.toStdString(),
                                     "text/xml; charset=utf-8");
        // Without any HTTP response the status is 0, which no real answer has, so the callers'
        // comparisons fail instead of crashing on a missing result.
        if (!res)
            return {0, {}};
        return {res->status, QString::fromStdString(res->body)};
    }

protected:
    TServerUnderTest* server_ = nullptr;
    QString endpoint_;
    std::shared_ptr<TROSOAPMessage> message_;
    std::shared_ptr<TROWinInetHTTPChannel> channel_;
};

TEST_P(TranslationCalls, TextsAreTranslatedFromTheDictionary) {
    // Among other things the rows show that whole phrases are found before single words, that case
    // and outer blanks are ignored ("  the RED wire " gives "das rote Kabel"), and that a pair
    // without English works. In "12V +" the number and the sign stay, and only the unknown V is
    // marked.
    const struct {
        const char* Mode;
        QString Text;
        QString Expected;
    } cases[] = {
        {"en_es", QStringLiteral("battery"), QStringLiteral("batería")},
        {"en_fr", QStringLiteral("Hello"), QStringLiteral("bonjour")},
        {"en_de", QStringLiteral("  the RED wire "), QStringLiteral("das rote Kabel")},
        {"en_it", QStringLiteral("Alternating current"), QStringLiteral("corrente alternata")},
        {"en_pt", QStringLiteral("Reverse current"), QStringLiteral("corrente reversa")},
        {"fr_de", QStringLiteral("fusible"), QStringLiteral("Sicherung")},
        {"es_en", QStringLiteral("negro"), QStringLiteral("black")},
        // Word by word, a word the dictionary lacks marked in red; lines and symbols stay.
        {"en_es", QStringLiteral("red wire to ground"),
         QStringLiteral("rojo cable <font color=red>to</font> tierra")},
        {"en_es", QStringLiteral("hello\r\nthank you"), QStringLiteral("hola\r\ngracias")},
        {"en_es", QStringLiteral("12V +"), QStringLiteral("12<font color=red>V</font> +")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(S(c.Text));
        EXPECT_EQ(S(Translate(QLatin1String(c.Mode), c.Text)), S(c.Expected));
    }
    const QJsonArray journal = server_->Journal();
    ASSERT_FALSE(journal.isEmpty());
    // The last entry belongs to the last row of the table, since the proxy calls above are placed
    // one after another.
    const QJsonObject last = journal.last().toObject();
    EXPECT_EQ(S(last[QStringLiteral("interface")].toString()), "Translate");
    EXPECT_EQ(S(last[QStringLiteral("operation")].toString()), "BabelFish");
    EXPECT_EQ(last[QStringLiteral("parameters")].toArray(),
              QJsonArray({QStringLiteral("translationmode"), QStringLiteral("sourcedata")}));
    EXPECT_EQ(S(last[QStringLiteral("outcome")].toString()), "reply");
}

TEST_P(TranslationCalls, ATextTheServiceCannotTakeGetsItsErrorPage) {
    // An unsupported language pair and a text of 500 letters are both answered with an ordinary
    // reply whose text is the error page. No exception is raised, so a caller has to recognise the
    // page by its content.
    for (const auto& [mode, text] :
         {std::pair{QStringLiteral("it_de"), QStringLiteral("ciao")},
          std::pair{QStringLiteral("en_es"), QString(500, QLatin1Char('a'))}})
        EXPECT_THAT(S(Translate(mode, text)), HasSubstr("HTML returned from Babelfish"));
}

TEST_P(TranslationCalls, TheServiceRefusesARequestOfAnotherBinding) {
    const QByteArray good =
        ("<?xml version=\"1.0\"?><soap:Envelope "
         "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
         "<BabelFish xmlns=\"" +
         kNamespace +
         "\"><translationmode>en_es</translationmode><sourcedata>hello</sourcedata></BabelFish>"
         "</soap:Body></soap:Envelope>")
            .toUtf8();
    const std::string action = "\"" + S(kNamespace) + "BabelFish\"";
    // Shows that the handwritten request is accepted as it stands, so each refusal below comes
    // from the one thing its case changes.
    EXPECT_EQ(Post(good, action).first, 200);
    QByteArray unqualified = good;
    // An empty xmlns cancels the default namespace inherited from the parent, so the element keeps
    // its name but belongs to no namespace.
    unqualified.replace("<translationmode>", "<translationmode xmlns=\"\">");
    QByteArray otherOperation = good;
    // Only the case of one letter changes, in both tags so that the XML stays well-formed. The
    // refusal therefore shows that operation names are compared with their case.
    otherOperation.replace("BabelFish xmlns", "Babelfish xmlns")
        .replace("</BabelFish>", "</Babelfish>");
    const struct {
        QByteArray Body;
        // Empty means that no header is sent; the service then quotes an empty action in its
        // reason.
        std::string Action;
        const char* Reason;
    } cases[] = {
        {good, "", "The SOAPAction \"\" names no operation of this service."},
        {good, "\"urn:NewLibrary-Translate#BabelFish\"", "names no operation of this service"},
        {unqualified, action, "The element \"translationmode\" is not in the service's namespace."},
        {otherOperation, action, "The element \"Babelfish\" of namespace"},
        {"<nonsense", action, "The request is no SOAP message"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Reason);
        const auto [status, body] = Post(c.Body, c.Action);
        EXPECT_EQ(status, 500);
        // Leaves the namespace prefix open, since the server may choose its own.
        EXPECT_THAT(S(body), HasSubstr(":Fault>"));
        // The client reads the fault as the server's error, with the reason.
        TROSOAPMessage reader;
        try {
            // Feeding the body to a message of its own checks the client's side as well: reading a
            // fault has to throw, and the server's reason has to survive inside the longer error
            // text.
            reader.ReadFromStream(body.toUtf8());
            ADD_FAILURE() << "no error";
        } catch (const EROException& error) {
            EXPECT_THAT(S(error.Message()), HasSubstr("An exception was raised on the server: "));
            EXPECT_THAT(S(error.Message()), HasSubstr(c.Reason));
        }
    }
}

// Both kinds are reached over HTTP at the address taken in SetUp, and the tests bring their own
// SOAP message, whichever kind is running.
INSTANTIATE_TEST_SUITE_P(Servers, TranslationCalls,
                         ::testing::Values(TServerKind::InProcess, TServerKind::HttpBinary),
                         [](const auto& info) { return ServerKindName(info.param); });

} // namespace
