// The translation pane: its languages, what goes out for a text, what is shown of a reply, the
// history of ten texts kept whole in the settings, and translations by the test server's
// service, which checks the request as the outside service does.

#include "tests/shell/ShellDataFixture.h"

#include "foundation/controls/cxExpandButton.h"
#include "foundation/controls/cxFlowPanel.h"
#include "shell/fTranslate.h"
#include "shell/uTranslation.h"
#include "tests/support/RecordedErrors.h"
#include "tests/support/TestScreenshot.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gmock/gmock.h>

namespace {

// Checks translation in two layers. The TranslationRules tests call free functions on plain
// values: preparing a text, cleaning a reply, building the language list, and keeping and storing
// the history. The TranslateFrameTest tests drive a shown TTranslateFrame whose endpoint setting
// names the test server, so a text runs from TranslateText through the service into ResultMemo and
// History. Errors the frame reports collect in errors_, which the tests read after the call. The
// endpoint must be in the settings before LoadSettings runs, or the frame would not take it.
std::string S(const QString& text) {
    return text.toStdString();
}

// The expected strings fix the order of the steps: a symbol gets a space on both sides, the ends
// are trimmed, and only then do the characters from 128 up go. So "12V+" becomes "12V + " and,
// trimmed, "12V +". In the last case the degree sign still stands at the end during the trim, so
// the space before it survives.
TEST(TranslationRules, TextsGoOutWithTheirShorthandSpeltOut) {
    const struct {
        const char* Text;
        const char* Sent;
    } cases[] = {
        {"(ac)", "Alternating current"},
        {"(AC)", "Alternating current"},
        {"(Rev)", "Reverse current"},
        {"(+)", "Positive"},
        {"(-)", "Negative"},
        {" (+)", "(  +  )"}, // only exactly "(+)" is the shorthand
        {"12V+", "12V +"},
        {"red/white wire", "red / white wire"},
        {"ground", "ground"},
        // Characters of code 128 and above go once they were set off like symbols.
        {"caf\xC3\xA9 12\xC2\xB0", "caf   12 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(S(TextToTranslate(QString::fromUtf8(c.Text))), c.Sent) << c.Text;
    // The source code comes first; swapped codes would name the opposite direction.
    EXPECT_EQ(S(TranslationMode(QStringLiteral("en"), QStringLiteral("es"))), "en_es");
}

// The font tags go in any mix of upper and lower case while the text between them and its line
// breaks stay. The error page is replaced as a whole, so none of its markup reaches the pane.
TEST(TranslationRules, RepliesLoseTheirRedMarksAndTheErrorPageIsNamed) {
    const struct {
        const char* Reply;
        const char* Shown;
    } cases[] = {
        {"rojo cable <font color=red>to</font> tierra", "rojo cable to tierra"},
        {"<FONT COLOR=RED>V</Font>", "V"},
        {"hola\r\ngracias", "hola\r\ngracias"},
        {"<html>html RETURNED from babelfish</html>",
         "There was an error translating the selected text"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(S(TranslationToShow(QString::fromLatin1(c.Reply))), c.Shown) << c.Reply;
}

TEST(TranslationRules, TheLanguagesAndTheirTargets) {
    TLanguageList languages;
    BuildLanguages(languages);
    QStringList rows;
    // Each source becomes one row of its code and its targets, such as "fr:en,de", so a single
    // comparison pins both the members and their order. The order matters because the pane falls
    // back to the first target.
    for (int i = 0; i < languages.Count(); ++i) {
        const TLanguage* source = languages.Items(i);
        QStringList targets;
        for (int j = 0; j < source->Targets().Count(); ++j)
            targets << source->Targets().Items(j)->Code;
        rows << source->Code + QLatin1Char(':') + targets.join(QLatin1Char(','));
    }
    EXPECT_EQ(S(rows.join(QLatin1Char(' '))),
              "en:fr,de,it,pt,es fr:en,de de:en,fr it:en pt:en es:en");
    EXPECT_EQ(languages.FindByName(QStringLiteral("German"))->Code, QStringLiteral("de"));
    // An unknown name gives a null pointer, so a caller has to test the result before using it.
    EXPECT_EQ(languages.FindByName(QStringLiteral("Klingon")), nullptr);
}

TEST(TranslationRules, TheHistoryKeepsTenNewestFirstWithoutRepeats) {
    QStringList history;
    // Twelve texts go into ten places, so "text 1" and "text 2" drop off the end.
    for (int i = 1; i <= 12; ++i)
        AddToTranslationHistory(history, QStringLiteral("text %1").arg(i));
    ASSERT_EQ(history.size(), 10);
    EXPECT_EQ(S(history.first()), "text 12");
    EXPECT_EQ(S(history.last()), "text 3");
    // The repeat is found regardless of case and moved to the front in its new spelling. The old
    // entry has to go before the list is cut to ten; otherwise "text 3" would be lost for nothing.
    AddToTranslationHistory(history, QStringLiteral("TEXT 7"));
    ASSERT_EQ(history.size(), 10);
    EXPECT_EQ(S(history.first()), "TEXT 7");
    EXPECT_EQ(history.count(QStringLiteral("text 7")), 0);
    EXPECT_EQ(S(history.last()), "text 3") << "a repeat makes no room";
}

TEST(TranslationRules, TheStoredHistoryKeepsEveryEntryWhole) {
    const QStringList plain = {QStringLiteral("ground"), QStringLiteral("C:\\new wire")};
    // Without line breaks in the entries the value is one entry a line, as it always was.
    EXPECT_EQ(S(TranslationHistoryToText(plain)), "ground\r\nC:\\new wire\r\n");
    EXPECT_EQ(TranslationHistoryFromText(TranslationHistoryToText(plain)), plain);
    // These entries are easy to confuse once stored: a CRLF, a backslash followed by the letter n,
    // and a bare LF. Each must come back as it was, so a literal backslash has to be told apart
    // from an escaped line break.
    const QStringList lines = {QStringLiteral("first line\r\nsecond line"), QStringLiteral("a\\nb"),
                               QStringLiteral("one\nmore")};
    const QString stored = TranslationHistoryToText(lines);
    EXPECT_EQ(TranslationHistoryFromText(stored), lines);
    // A value written without escapes reads line by line, backslashes and all.
    EXPECT_EQ(TranslationHistoryFromText(QStringLiteral("ground\r\nC:\\new\\r wire\r\nlast")),
              (QStringList{QStringLiteral("ground"), QStringLiteral("C:\\new\\r wire"),
                           QStringLiteral("last")}));
    // An empty value means no entries, not one empty entry.
    EXPECT_TRUE(TranslationHistoryFromText(QString()).isEmpty());
}

class TranslateFrameTest : public ShellDataTest {
protected:
    // The base comes first because it provides the settings and the server address used here. The
    // frame is shown because the tests ask isVisible, which is false for children of a hidden
    // parent.
    void SetUp() override {
        ShellDataTest::SetUp();
        frame_ = std::make_unique<TTranslateFrame>(nullptr, nullptr);
        frame_->Errors = &errorGuard_;
        frame_->resize(260, 420);
        frame_->show();
        Data().GetSettings().WriteString(QStringLiteral("TranslationEndpoint"), Endpoint());
        frame_->LoadSettings(Data().GetSettings());
    }
    QString Endpoint() { return SiteBase() + QStringLiteral("/Translation/Translate.asmx"); }
    // Reads the memo as soon as TranslateText returns, so it relies on the call being finished by
    // then. After a failed call it returns the previous result, not an empty text.
    QString Translate(const QString& text) {
        frame_->TranslateText(text);
        return frame_->ResultMemo()->toPlainText();
    }
    // The text the service got last, from the journal of the server.
    QJsonObject LastRequest() {
        const QJsonArray journal = server_->Journal();
        return journal.isEmpty() ? QJsonObject() : journal.last().toObject();
    }

    std::unique_ptr<TTranslateFrame> frame_;
    QStringList errors_;
    // Declared after errors_, which its initializer takes.
    TRecordedErrors errorGuard_{errors_};
};

TEST_F(TranslateFrameTest, StartsInEnglishToSpanishAndFrenchListsEnglishAndGerman) {
    EXPECT_EQ(S(frame_->FromComboBox()->currentText()), "English");
    EXPECT_EQ(S(frame_->ToComboBox()->currentText()), "Spanish");
    EXPECT_EQ(S(frame_->FromLabel()->text()), "From English to Spanish:");
    EXPECT_FALSE(frame_->TranslateAction()->isEnabled()) << "no text yet";
    // Choosing a source refills the target list. Spanish is no target of French, so the selection
    // falls to the first one, English.
    frame_->FromComboBox()->setCurrentText(QStringLiteral("French"));
    EXPECT_EQ(frame_->ToComboBox()->count(), 2);
    EXPECT_EQ(S(frame_->ToComboBox()->itemText(0)), "English");
    EXPECT_EQ(S(frame_->ToComboBox()->itemText(1)), "German");
    EXPECT_EQ(S(frame_->ToComboBox()->currentText()), "English");
    EXPECT_EQ(S(frame_->FromLabel()->text()), "From French to English:");
    // Expanded, the label only says where from.
    frame_->LanguageExpandButton()->SetExpanded(true);
    EXPECT_EQ(S(frame_->FromLabel()->text()), "From:");
    EXPECT_TRUE(frame_->ToComboBox()->isVisible());
    frame_->LanguageExpandButton()->SetExpanded(false);
    EXPECT_FALSE(frame_->ToComboBox()->isVisible());
    EXPECT_EQ(S(frame_->FromLabel()->text()), "From French to English:");
}

TEST_F(TranslateFrameTest, StoredLanguagesAreTakenOnlyWhenTheyAreInTheList) {
    // The two names are checked one after the other. An unknown source falls back to English, and
    // German is kept because English has it as a target. Spanish is a known language but no target
    // of Italian, so the target falls back to English there.
    const struct {
        const char* From;
        const char* To;
        const char* SelectedFrom;
        const char* SelectedTo;
    } cases[] = {
        {"German", "French", "German", "French"},
        {"Klingon", "German", "English", "German"},
        {"Italian", "Spanish", "Italian", "English"},
    };
    for (const auto& c : cases) {
        TkpfSettings& settings = Data().GetSettings();
        settings.WriteString(QStringLiteral("TranslateFrom"), QLatin1String(c.From));
        settings.WriteString(QStringLiteral("TranslateTo"), QLatin1String(c.To));
        // A new frame for each case, so that a fallback comes from the defaults and not from the
        // selection of the case before.
        TTranslateFrame frame(nullptr, nullptr);
        frame.LoadSettings(settings);
        EXPECT_EQ(S(frame.FromComboBox()->currentText()), c.SelectedFrom) << c.From;
        EXPECT_EQ(S(frame.ToComboBox()->currentText()), c.SelectedTo) << c.From;
    }
}

TEST_F(TranslateFrameTest, TheServiceTranslatesAndTheHistoryGrows) {
    EXPECT_EQ(S(Translate(QStringLiteral("red wire to ground"))), "rojo cable to tierra");
    EXPECT_EQ(S(Translate(QStringLiteral("(ac)"))), "corriente alterna");
    EXPECT_EQ(S(Translate(QStringLiteral("12V+"))), "12V +");
    EXPECT_TRUE(errors_.isEmpty()) << S(errors_.join(' '));
    // The history holds the texts as they were typed, not as they were sent: "12V+" stays although
    // "12V +" went out.
    EXPECT_EQ(frame_->History(), (QStringList{QStringLiteral("12V+"), QStringLiteral("(ac)"),
                                              QStringLiteral("red wire to ground")}));
    EXPECT_EQ(frame_->TextComboBox()->count(), 3);
    Translate(QStringLiteral("(AC)"));
    EXPECT_EQ(frame_->History().size(), 3) << "the same text in other letters is one entry";
    EXPECT_EQ(S(frame_->History().first()), "(AC)");

    frame_->FromComboBox()->setCurrentText(QStringLiteral("Italian"));
    frame_->ToComboBox()->setCurrentText(QStringLiteral("English"));
    frame_->FromComboBox()->setCurrentText(QStringLiteral("German"));
    // The sentence is the one TranslationToShow gives for the service's error page; it appears as
    // a result in the memo.
    EXPECT_EQ(S(Translate(QString(500, QLatin1Char('a')))),
              "There was an error translating the selected text");
    SaveShot(frame_.get(), QStringLiteral("translate-frame"));
}

TEST_F(TranslateFrameTest, AFailedCallLeavesTheResultAndTheHistory) {
    Translate(QStringLiteral("ground"));
    // Nothing is expected to listen on this local port, so the call fails without leaving the
    // machine.
    frame_->SetEndpoint(QStringLiteral("http://127.0.0.1:9/Translation/Translate.asmx"));
    Translate(QStringLiteral("battery"));
    ASSERT_EQ(errors_.size(), 1);
    // The result and the history change only after a successful call: "tierra" from the first text
    // stays, and "battery" is not remembered.
    EXPECT_EQ(S(frame_->ResultMemo()->toPlainText()), "tierra");
    EXPECT_EQ(frame_->History(), QStringList{QStringLiteral("ground")});
}

TEST_F(TranslateFrameTest, TheSettingsKeepTheHistoryAndTheLanguages) {
    // The line break makes this entry depend on the escaping of the stored history; unescaped, it
    // would come back as two entries.
    Translate(QStringLiteral("first line\nsecond line"));
    Translate(QStringLiteral("ground"));
    // Spanish has English as its only target, so the target changes along with the source and both
    // are saved.
    frame_->FromComboBox()->setCurrentText(QStringLiteral("Spanish"));
    frame_->SaveSettings(Data().GetSettings());
    TTranslateFrame again(nullptr, nullptr);
    again.LoadSettings(Data().GetSettings());
    EXPECT_EQ(again.History(), frame_->History());
    EXPECT_EQ(S(again.FromComboBox()->currentText()), "Spanish");
    EXPECT_EQ(S(again.ToComboBox()->currentText()), "English");
    EXPECT_EQ(S(Data().GetSettings().ReadString(QStringLiteral("TranslateTo"), {})), "English");
}

TEST_F(TranslateFrameTest, TheServiceIsReachedOverHttpsUnlessTheSettingsNameAnotherAddress) {
    TTranslateFrame fresh(nullptr, nullptr);
    EXPECT_THAT(S(fresh.Endpoint()), ::testing::StartsWith("https://"));
    // This overwrites the address SetUp stored. A file address is not accepted, so the https
    // default stays in place after loading.
    Data().GetSettings().WriteString(QStringLiteral("TranslationEndpoint"),
                                     QStringLiteral("file:///etc/passwd"));
    fresh.LoadSettings(Data().GetSettings());
    EXPECT_THAT(S(fresh.Endpoint()), ::testing::StartsWith("https://"));
    // The older frame keeps what it loaded in SetUp; a later change to the settings does not reach
    // it without another LoadSettings.
    EXPECT_EQ(S(frame_->Endpoint()), S(Endpoint()));
}

TEST_F(TranslateFrameTest, TheDisclaimerOpensAndCloses) {
    EXPECT_FALSE(frame_->DisclaimerPanel()->isVisible());
    // Opened through the double click handler but closed through the button, which shows that both
    // work on the same state.
    frame_->DisclaimerExpandPanelDblClick();
    EXPECT_TRUE(frame_->DisclaimerPanel()->isVisible());
    EXPECT_EQ(S(frame_->DisclaimerPanel()->Caption()),
              "The above translation is provided by a third party and, as such, Quellbrook "
              "cannot be held liable for its accuracy.");
    SaveShot(frame_.get(), QStringLiteral("translate-frame-disclaimer"));
    frame_->DisclaimerExpandButton()->SetExpanded(false);
    EXPECT_FALSE(frame_->DisclaimerPanel()->isVisible());
}

} // namespace
