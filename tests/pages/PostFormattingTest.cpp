// The post formatter and the editor's conversions as plain text functions: exact documents for
// the markup of stored posts, the search highlight that leaves markup whole, the quotes, the edit
// marks in the user's time zone, and the round trips between stored posts and edit text.

#include "model/ovForumStructure.h"
#include "pages/uForumPostText.h"
#include "pages/uHtmlEntities.h"
#include "pages/uServerDate.h"
#include "pages/uThreadFormatting.h"
#include "platform/base/Exception.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/TestApplication.h"

#include <QAbstractTextDocumentLayout>
#include <QLocale>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <ostream>

// googletest finds this overload by argument-dependent lookup, so it stands in the global
// namespace beside QString. Inside the unnamed namespace below it would not be found, and a failed
// comparison would not print readable text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// No slash at the end: the image paths joined to it bring their own, as in kSite +
// "/uploads/a.jpg".
const QString kSite = QStringLiteral("https://forums.example");
// The expected documents are compared character by character, so letter case, attribute order and
// spacing in kHead and kTail all count.
const QString kHead = QStringLiteral(
    "<html><body bottomMargin=\"0\" leftMargin=\"8\" topMargin=\"8\" rightMargin=\"8\">"
    "<FONT face=\"Calibri, verdana, arial, helvetica\" size=\"2\">");
const QString kTail = QStringLiteral("</font></p></body></html>");
// The markup around a search hit. The bold tag is the outer one, so kClose has to end the font
// first.
const QString kOpen = QStringLiteral("<b><font color=\"#0000FF\">");
const QString kClose = QStringLiteral("</font></b>");

// Builds the expected markup of one quote: an outer table with a heading row, then a grey table
// whose one-pixel padding shows as a border around a white table with the text. Name and text go
// in as they are, so the result of one call can be the text of another, which is how nested quotes
// are written.
QString Quote(const QString& name, const QString& text) {
    return QStringLiteral("<table width=\"95%\" border=\"0\" align=\"center\" cellpadding=\"0\" "
                          "cellspacing=\"0\" style=\"margin-top:4px; margin-bottom:4px\"><tr><td>"
                          "<font size=\"1\" face=\"verdana\"><b>") +
           name +
           QStringLiteral(" wrote:</b></font></td></tr><tr><td><table width=\"100%\" border=\"0\" "
                          "cellpadding=\"1\" cellspacing=\"0\" bgcolor=\"#999999\"><tr><td><table "
                          "width=\"100%\" border=\"0\" cellpadding=\"2\" cellspacing=\"0\" "
                          "bgcolor=\"#FFFFFF\"><tr><td><font size=\"1\" face=\"verdana\">") +
           text + QStringLiteral("</font></td></tr></table></td></tr></table></td></tr></table>");
}

// Sets only the three fields that these tests vary. By default the signature is both hidden and
// empty, and the signature cases change one or both.
TovThread Post(const QString& body, bool showSignature = false, const QString& signature = {}) {
    TovThread thread;
    thread.Body = body;
    thread.ShowSignature = showSignature;
    thread.Signature = signature;
    return thread;
}

TEST(PostFormatterTest, DocumentsOfStoredPosts) {
    // The edit mark case writes out a date, so the locale is pinned for the whole test.
    LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        const char* name;
        TovThread thread;
        QString search;
        QString expected;
    };
    // A signature needs both the flag and some text: with either missing, not even the separator
    // line appears. The search for FUSE finds "fuse" in any letter case but keeps the post's own
    // spelling. The edit mark case builds its date with the same functions and the default zone,
    // so it holds on a machine in any time zone; the exact dates are checked in the tests with
    // explicit zones.
    const Case cases[] = {
        {"plain text",
         Post(QStringLiteral("Check the ground first.")),
         {},
         kHead + QStringLiteral("Check the ground first.") + kTail},
        {"signature shown",
         Post(QStringLiteral("Hi"), true, QStringLiteral("ray, Bench")),
         {},
         kHead + QStringLiteral("Hi<br>________________<br>ray, Bench") + kTail},
        {"signature hidden",
         Post(QStringLiteral("Hi"), false, QStringLiteral("ray")),
         {},
         kHead + QStringLiteral("Hi") + kTail},
        {"empty signature",
         Post(QStringLiteral("Hi"), true),
         {},
         kHead + QStringLiteral("Hi") + kTail},
        {"smiley in other letter case",
         Post(QStringLiteral("ok <img SRC=\"smileys/smile.png\">")),
         {},
         kHead + QStringLiteral("ok <img SRC=\"") + kSite +
             QStringLiteral("/smileys/smile.png\">") + kTail},
        {"root-relative image and an absolute one",
         Post(QStringLiteral("<IMG src=\"/uploads/a.jpg\"><IMG src=\"http://x.example/b.png\">")),
         {},
         kHead + QStringLiteral("<IMG src=\"") + kSite +
             QStringLiteral("/uploads/a.jpg\"><IMG src=\"http://x.example/b.png\">") + kTail},
        {"a word twice", Post(QStringLiteral("fuse then fuse")), QStringLiteral("FUSE"),
         kHead + kOpen + QStringLiteral("fuse") + kClose + QStringLiteral(" then ") + kOpen +
             QStringLiteral("fuse") + kClose + kTail},
        {"one quote",
         Post(QStringLiteral("[QUOTE=ray]wiring done[/QUOTE]Looks clean.")),
         {},
         kHead + Quote(QStringLiteral("ray"), QStringLiteral("wiring done")) +
             QStringLiteral("Looks clean.") + kTail},
        {"edit mark with an editor, noon at the server",
         Post(QStringLiteral("Fixed.<edited><editID>demo</editID><editDate>45658.5</editDate>"
                             "</edited>")),
         {},
         kHead + QStringLiteral("Fixed.<br><br>Edited by demo on ") +
             FormatEditDate(ServerTimeToLocal(45658.5)) + kTail},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatThreadHtml(c.thread, c.search, kSite), c.expected) << c.name;
}

// Marks must pair by nesting. If the outer opening mark were paired with the first closing mark,
// "Did it?" would fall outside the outer table.
TEST(PostFormatterTest, AQuoteInsideAQuoteStandsInsideItsTable) {
    // The outer author's own words stay inside the outer quote, after the inner one.
    EXPECT_EQ(ExpandQuotes(QStringLiteral("[QUOTE=m][QUOTE=r]done[/QUOTE]Did it?[/QUOTE]Yes.")),
              Quote(QStringLiteral("m"), Quote(QStringLiteral("r"), QStringLiteral("done")) +
                                             QStringLiteral("Did it?")) +
                  QStringLiteral("Yes."));
    // Two quotes side by side must not be taken for one: pairing the first opening mark with the
    // last closing mark would swallow " and " and the second quote.
    EXPECT_EQ(ExpandQuotes(QStringLiteral("[QUOTE=a]1[/QUOTE] and [QUOTE=b]2[/QUOTE]")),
              Quote(QStringLiteral("a"), QStringLiteral("1")) + QStringLiteral(" and ") +
                  Quote(QStringLiteral("b"), QStringLiteral("2")));
    // A name without its closing bracket: the whole inside is the name.
    EXPECT_EQ(QuoteBlockHtml(QStringLiteral("[QUOTE=abc[/QUOTE]")),
              Quote(QStringLiteral("abc"), QString()));
}

// The post as the viewer lays it out: where each word stands, and in which quote box.
class RenderedPost {
public:
    // The fixed width gives the percentage-wide tables something to resolve against, and makes the
    // rectangles of one document comparable with each other.
    explicit RenderedPost(const QString& html) {
        document_.setHtml(html);
        document_.setTextWidth(600);
    }
    // Walks the blocks in document order, table cells included, and returns the first one holding
    // the word, with letter case respected. A test should therefore search for text that occurs
    // once; a word that is not there gives an invalid block.
    QTextBlock Block(const QString& word) const {
        for (QTextBlock block = document_.begin(); block.isValid(); block = block.next())
            if (block.text().contains(word))
                return block;
        return {};
    }
    // The innermost quote box (the white table of a quote) around the word; null outside any.
    QTextTable* Box(const QString& word) const {
        // The cursor stands at the start of the block, and currentTable gives the innermost table
        // around it. A word that is not found also gives null, so null alone does not prove that
        // the word stands outside a quote.
        const QTextBlock block = Block(word);
        return block.isValid() ? QTextCursor(block).currentTable() : nullptr;
    }
    QRectF Rect(const QString& word) const {
        return document_.documentLayout()->blockBoundingRect(Block(word));
    }
    // Both Rect overloads answer in the coordinates of the whole document, which is why a block
    // can be compared with a table.
    QRectF Rect(QTextFrame* frame) const {
        return document_.documentLayout()->frameBoundingRect(frame);
    }
    // Climbs from the inner frame to the root. A frame counts as inside itself, and a null inner
    // frame gives false.
    static bool Inside(const QTextFrame* inner, const QTextFrame* outer) {
        for (const QTextFrame* frame = inner; frame; frame = frame->parentFrame())
            if (frame == outer)
                return true;
        return false;
    }
    // Qt keeps an HTML font size as a step relative to the default size, not in points. This reads
    // it from the first fragment of the block, and gives 0 where no size was set.
    int SizeAdjustment(const QString& word) const {
        return Block(word)
            .begin()
            .fragment()
            .charFormat()
            .property(QTextFormat::FontSizeAdjustment)
            .toInt();
    }

private:
    // Owns the blocks and tables handed out above, so a pointer from Box is good only while this
    // object lives.
    QTextDocument document_;
};

TEST(PostFormatterTest, EachQuoteOfANestedQuoteHoldsItsOwnWordsInItsBox) {
    // Qt needs a GUI application before it can measure fonts, so this comes before the first
    // document is laid out.
    TestApplication();
    const RenderedPost post(FormatThreadHtml(
        Post(QStringLiteral("Before [QUOTE=mara][QUOTE=ray]done[/QUOTE]Did it?[/QUOTE]Yes.")), {},
        kSite));
    QTextTable* inner = post.Box(QStringLiteral("done"));
    QTextTable* outer = post.Box(QStringLiteral("Did it?"));
    // ASSERT rather than EXPECT: the checks below use these pointers, so the test has to stop here
    // if a box is missing.
    ASSERT_TRUE(inner);
    ASSERT_TRUE(outer);
    EXPECT_NE(inner, outer);
    // Confirms that Box landed on the white table and not on the grey one that forms its border.
    EXPECT_EQ(outer->format().background().color(), QColor(Qt::white));
    // The inner quote stands inside the outer quote's box, and so do the outer author's words,
    // below it and in the quotes' size; the reply after the quote stands outside both.
    EXPECT_TRUE(RenderedPost::Inside(inner, outer));
    EXPECT_TRUE(post.Rect(outer).contains(post.Rect(inner)));
    EXPECT_TRUE(post.Rect(outer).contains(post.Rect(QStringLiteral("Did it?"))));
    EXPECT_GE(post.Rect(QStringLiteral("Did it?")).top(), post.Rect(inner).bottom());
    EXPECT_EQ(post.SizeAdjustment(QStringLiteral("Did it?")),
              post.SizeAdjustment(QStringLiteral("done")));
    EXPECT_EQ(post.Box(QStringLiteral("Yes.")), nullptr);
    EXPECT_EQ(post.Box(QStringLiteral("Before")), nullptr);
    EXPECT_GE(post.Rect(QStringLiteral("Yes.")).top(), post.Rect(outer).bottom());
    // Each heading names its own author above its own box.
    EXPECT_TRUE(RenderedPost::Inside(outer, post.Box(QStringLiteral("mara wrote:"))));
    EXPECT_TRUE(RenderedPost::Inside(inner, post.Box(QStringLiteral("ray wrote:"))));
    // The check above would also hold if ray's heading stood in the outermost table, since that
    // table contains both boxes. This one rules it out: the inner quote's heading table lies
    // within the outer box, not around it.
    EXPECT_FALSE(RenderedPost::Inside(outer, post.Box(QStringLiteral("ray wrote:"))));
}

TEST(PostFormatterTest, HighlightMarksOnlyTheTextOfThePost) {
    // Each search word below is chosen against this text. "font" is visible once and is also the
    // editor's name, "img" is visible once and also a tag and a file name, while "amp", "quoter"
    // and "45658" occur only in markup.
    const QString post =
        QStringLiteral("<b>bold</b> &amp; [QUOTE=quoter]font img quote[/QUOTE] x > y"
                       "<edited><editID>font</editID><editDate>45658.5</editDate></edited>"
                       "<IMG src=\"https://s.example/img.png\">");
    struct Case {
        const char* search;
        QString expected;
    };
    const auto mark = [](const char* text) { return kOpen + QLatin1String(text) + kClose; };
    // A case that expects the post itself back means that no hit was marked. The single ">" after
    // x closes no tag and so counts as text, whereas "b>" and "</b>" match only by reaching into a
    // tag. A search for QUOTE marks the lower-case word and leaves the quote marks whole.
    const Case cases[] = {
        {">", QStringLiteral("<b>bold</b> &amp; [QUOTE=quoter]font img quote[/QUOTE] x ") +
                  mark(">") +
                  QStringLiteral(" y<edited><editID>font</editID><editDate>45658.5</editDate>"
                                 "</edited><IMG src=\"https://s.example/img.png\">")},
        {"b>", post},
        {"</b>", post},
        {"amp", post},
        {"font", QStringLiteral("<b>bold</b> &amp; [QUOTE=quoter]") + mark("font") +
                     QStringLiteral(" img quote[/QUOTE] x > y<edited><editID>font</editID>"
                                    "<editDate>45658.5</editDate></edited>"
                                    "<IMG src=\"https://s.example/img.png\">")},
        {"img", QStringLiteral("<b>bold</b> &amp; [QUOTE=quoter]font ") + mark("img") +
                    QStringLiteral(" quote[/QUOTE] x > y<edited><editID>font</editID>"
                                   "<editDate>45658.5</editDate></edited>"
                                   "<IMG src=\"https://s.example/img.png\">")},
        {"QUOTE", QStringLiteral("<b>bold</b> &amp; [QUOTE=quoter]font img ") + mark("quote") +
                      QStringLiteral("[/QUOTE] x > y<edited><editID>font</editID>"
                                     "<editDate>45658.5</editDate></edited>"
                                     "<IMG src=\"https://s.example/img.png\">")},
        {"45658", post},
        // The author's name in the quote mark is markup, not the post's text.
        {"quoter", post},
    };
    // Markup put inside an editDate would leave a value that ParseEditDate cannot read, and it
    // would throw EConvertError. The second loop would catch that for the search "45658".
    for (const Case& c : cases)
        EXPECT_EQ(HighlightSearchText(post, QString::fromLatin1(c.search)), c.expected) << c.search;
    // The whole document still expands its marks after any of them.
    for (const Case& c : cases)
        EXPECT_NO_THROW(FormatThreadHtml(Post(post), QString::fromLatin1(c.search), kSite))
            << c.search;
    // Unlike the free ">" above, a "<" that opens no tag is not marked.
    EXPECT_EQ(HighlightSearchText(QStringLiteral("a < b"), QStringLiteral("<")),
              QStringLiteral("a < b"));
    // Hits do not overlap: after the one at position 0 the search goes on at 2, so "aaaa" gives
    // two hits and not three.
    EXPECT_EQ(HighlightSearchText(QStringLiteral("aaaa"), QStringLiteral("aa")),
              mark("aa") + mark("aa"));
}

// Each step looks for an opening and a closing mark. With one missing, or the two in the wrong
// order, it has to return, and return the text unchanged.
TEST(PostFormatterTest, MarksLeftOpenOrClosedFirstEndEachStep) {
    struct Case {
        const char* name;
        QString (*step)(const QString&);
        QString text;
    };
    // ExpandEditMarks also takes an optional time zone. Default arguments are not part of a
    // function pointer's type, so a lambda gives it the one-parameter shape that the table needs.
    const auto quotes = [](const QString& text) { return ExpandQuotes(text); };
    const auto edits = [](const QString& text) { return ExpandEditMarks(text); };
    const Case cases[] = {
        {"unclosed quote", quotes, QStringLiteral("a [QUOTE=x]b")},
        {"quote closed first", quotes, QStringLiteral("a [/QUOTE] b [QUOTE=x]c")},
        {"unclosed edit mark", edits, QStringLiteral("a <edited><editDate>1</editDate>")},
        {"edit mark closed first", edits, QStringLiteral("</edited> a <edited>")},
        {"unclosed signature", StripSignature, QStringLiteral("a <appsig> b")},
        {"signature closed first", StripSignature, QStringLiteral("</appsig> a <appsig>")},
        {"unclosed edit mark stripped", StripEditMarks, QStringLiteral("a <edited> b")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.step(c.text), c.text) << c.name;
    // Without a date the mark ends after the editor's name, and the text that follows joins on
    // with no separator, hence "xb".
    EXPECT_EQ(ExpandEditMarks(QStringLiteral("a<edited><editID>x</editID></edited>b")),
              QStringLiteral("a<br><br>Edited by xb"));
}

TEST(PostFormatterTest, EditDatesAreTheServersClockInTheUsersZone) {
    // The expected texts contain English month names, so the result must not depend on the
    // machine's locale.
    LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        const char* name;
        // Whole days, with the time of day as a fraction: 45658 is 1 January 2025, and 45839 is
        // 181 days later, 1 July.
        double serial;
        QByteArray zone;
        const char* expected;
    };
    // The server's clock is eight hours behind UTC all year. Noon is 8:00pm UTC and so 1:30am the
    // next day in Kolkata, at +5:30. The July case shows that the server has no summer time:
    // 8:00pm UTC is 4:00pm in New York at -4, while a server at -7 would give 3:00pm. In the last
    // case 0.125 of a day is 3:00am, so 11:00am UTC.
    const Case cases[] = {
        // 1 January 2025, noon at the server.
        {"UTC", 45658.5, "UTC", "Jan/1/2025 at 8:00pm"},
        {"server's own offset", 45658.5, "UTC-08:00", "Jan/1/2025 at 12:00pm"},
        {"half-hour zone", 45658.5, "Asia/Kolkata", "Jan/2/2025 at 1:30am"},
        // 1 July 2025, noon: summer time in New York.
        {"daylight saving", 45839.5, "America/New_York", "Jul/1/2025 at 4:00pm"},
        {"winter", 45658.5, "America/New_York", "Jan/1/2025 at 3:00pm"},
        {"midnight", 45658.125, "UTC", "Jan/1/2025 at 11:00am"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatEditDate(ServerTimeToLocal(c.serial, QTimeZone(c.zone))),
                  QString::fromLatin1(c.expected))
            << c.name;
    // With no editor the wording becomes "Edited on", without "by". The zone given here must reach
    // the date, or the result would follow the machine's own zone.
    EXPECT_EQ(ExpandEditMarks(QStringLiteral("<edited><editDate>45658.5</editDate></edited>"),
                              QTimeZone("UTC")),
              QStringLiteral("<br><br>Edited on Jan/1/2025 at 8:00pm"));
}

TEST(PostFormatterTest, ForumDateTimesAreTheServersClockInTheUsersZoneAndDatesStay) {
    struct Case {
        const char* text;
        QByteArray zone;
        const char* shown;
    };
    // Month first, on the same clock eight hours behind UTC. 9:42:17 PM becomes 5:42:17 AM UTC on
    // the next day, and 11:30 PM on 31 December is 7:30 AM UTC, so 4:30 PM in Tokyo on 1 January.
    // 12:00:00 AM has to be read as midnight, not noon.
    const Case cases[] = {
        {"12/25/2026 9:42:17 PM", "UTC", "12/26/2026 5:42:17 AM"},
        {"12/25/2026 9:42:17 PM", "UTC-08:00", "12/25/2026 9:42:17 PM"},
        {"12/25/2026 9:42:17 PM", "Asia/Kolkata", "12/26/2026 11:12:17 AM"},
        // Summer time in New York, and the last hour of a year that ends there in the next one.
        {"7/1/2025 12:00:00 PM", "America/New_York", "7/1/2025 4:00:00 PM"},
        {"12/31/2026 11:30:00 PM", "Asia/Tokyo", "1/1/2027 4:30:00 PM"},
        {"1/1/2025 12:00:00 AM", "UTC", "1/1/2025 8:00:00 AM"},
        // A date alone names a day, not a moment: it stays; so does a text that is no date.
        {"7/3/2023", "Asia/Tokyo", "7/3/2023"},
        {"", "UTC", ""},
        {"soon: 25:99", "UTC", "soon: 25:99"},
    };
    for (const Case& c : cases) {
        const QTimeZone zone(c.zone);
        // Text that cannot be read as a date comes back unchanged, so this function can be shown
        // directly. ForumDateTime reports the same failure through an invalid value instead.
        EXPECT_EQ(ForumDateText(QString::fromLatin1(c.text), zone), QString::fromLatin1(c.shown))
            << c.text << " in " << c.zone.constData();
    }
    EXPECT_EQ(ForumDateTime(QStringLiteral("12/25/2026 9:42:17 PM"), QTimeZone("UTC")),
              QDateTime(QDate(2026, 12, 26), QTime(5, 42, 17), QTimeZone("UTC")));
    EXPECT_EQ(ForumDateTime(QStringLiteral("7/3/2023"), QTimeZone("Asia/Tokyo")).date(),
              QDate(2023, 7, 3));
    // Blank text and an impossible month or day give an invalid date and not an exception, so a
    // caller has to test isValid.
    EXPECT_FALSE(ForumDateTime(QStringLiteral(" "), QTimeZone("UTC")).isValid());
    EXPECT_FALSE(
        ForumDateTime(QStringLiteral("13/45/2026 1:00:00 PM"), QTimeZone("UTC")).isValid());
}

TEST(PostFormatterTest, EditDatesReadTheDecimalPointInEveryLocale) {
    // German writes a decimal comma, but stored posts use a point. Parsing by the user's locale
    // would misread the number or refuse it.
    LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_DOUBLE_EQ(ParseEditDate(QStringLiteral("45986.938553")), 45986.938553);
    // A comma must fail even under the German locale. "1e400" is too large for a double and "nan"
    // is no point in time, so a parser that merely accepts floating-point text is not enough.
    for (const char* bad : {"45986,5", "soon", "", "1e400", "nan"})
        EXPECT_THROW(ParseEditDate(QString::fromLatin1(bad)), EConvertError) << bad;
    // The exception leaves FormatThreadHtml as well: one unreadable edit date means no document
    // for that post, and the caller has to be ready for it.
    EXPECT_THROW(FormatThreadHtml(Post(QStringLiteral("<edited><editDate>x</editDate></edited>")),
                                  {}, kSite),
                 EConvertError);
}

TEST(PostFormatterTest, StrippingLeavesThePostsOwnText) {
    // Two edit marks, one with an editor and one without, then the signature. Removing only the
    // first mark would fail here.
    const QString body = QStringLiteral(
        "Mode 3.<edited><editID>demo</editID><editDate>45986.9</editDate></edited> Works."
        "<edited><editDate>46046.5</editDate></edited><appsig><br><br><i>Posted from Quellbrook, "
        "Inc. Selfix Guide</i></appsig>");
    // The space before "Works." belongs to the post and stays.
    EXPECT_EQ(StripEditMarksAndSignature(body), QStringLiteral("Mode 3. Works."));
}

TEST(PostFormatterTest, PictureAddressesWithAnEmptySiteEnd) {
    // With an empty site the replacement still begins with a slash and matches again. A step that
    // searched from the start after each replacement would not end, so it has to go on behind the
    // text it has just written.
    const QString pictures = QStringLiteral("<IMG src=\"/a.png\"> and <img SRC=\"/b.png\">");
    EXPECT_EQ(AbsoluteImagePaths(pictures, QString()), pictures);
    // A smiley path has no leading slash of its own, so the step adds one, even when the site is
    // empty.
    EXPECT_EQ(AbsoluteSmileyPaths(QStringLiteral("<IMG src=\"smileys/a.gif\">"), QString()),
              QStringLiteral("<IMG src=\"/smileys/a.gif\">"));
    EXPECT_EQ(AbsoluteImagePaths(pictures, kSite), QStringLiteral("<IMG src=\"") + kSite +
                                                       QStringLiteral("/a.png\"> and <img SRC=\"") +
                                                       kSite + QStringLiteral("/b.png\">"));
}

TEST(PostFormatterTest, SiteAddressesOfWebAddresses) {
    // Scheme, host and port are kept; the path and its closing slash go.
    EXPECT_EQ(ForumSiteAddressOf(QStringLiteral("http://127.0.0.1:8080/forum/")),
              QStringLiteral("http://127.0.0.1:8080"));
    // An address that is not a web address, or an empty one, falls back to the default site.
    EXPECT_EQ(ForumSiteAddressOf(QStringLiteral("file:///etc/passwd")), ForumSiteAddress());
    EXPECT_EQ(ForumSiteAddressOf(QString()), ForumSiteAddress());
    // Image paths are appended with their own slash, so one at the end here would double it.
    EXPECT_FALSE(ForumSiteAddress().endsWith(QLatin1Char('/')));
}

// ---- the editor's conversions ----

TEST(PostTextTest, CharacterReferences) {
    struct Case {
        const char* text;
        const char* decoded;
    };
    // Letter case matters where it names another character, as in &eacute; and &Eacute;, yet &AMP;
    // is accepted too. Unknown or malformed references stay as typed, as do 1114112, one past the
    // last Unicode code point, and 55296, the first surrogate. Decoding runs once: "&amp;amp;"
    // gives "&amp;" and not "&".
    const Case cases[] = {
        {"&amp;&lt;&gt;&quot;", "&<>\""},
        {"&apos;&#39;&#x27;&#X27;", "''''"},
        {"caf&eacute; &Eacute;", "caf\xc3\xa9 \xc3\x89"},
        {"&AMP; &nbsp;", "& \xc2\xa0"},
        {"&bogus; & x &#; &#xZZ; &#1114112; &#55296;",
         "&bogus; & x &#; &#xZZ; &#1114112; &#55296;"},
        {"&amp;amp;", "&amp;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HtmlDecode(QString::fromUtf8(c.text)), QString::fromUtf8(c.decoded)) << c.text;
    EXPECT_EQ(HtmlEncode(QStringLiteral("\"a\" & <b>")),
              QStringLiteral("&quot;a&quot; &amp; &lt;b&gt;"));
}

TEST(PostTextTest, StoredBodiesAsEditText) {
    struct Case {
        const char* body;
        const char* text;
    };
    // Tags have to be removed before references are decoded, or the "<b>" that comes from
    // "&lt;b&gt;" would be lost as a tag. A "<" that opens no tag stays. Non-breaking spaces
    // become ordinary ones here, whereas HtmlDecode keeps them as U+00A0.
    const Case cases[] = {
        {"a &lt;b&gt; c", "a <b> c"},
        {"line one<br>line two<BR>three</br>four", "line one\r\nline two\r\nthree\r\nfour"},
        {"a&nbsp;b&NBSP;c", "a b c"},
        {"<table><tr><td>x</td></tr></table>", "\r\nx\r\n"},
        {"x < y and no closing", "x < y and no closing"},
        {"<i>a</i> < b", "a < b"},
        {"caf&eacute; &#x27;quoted&apos; &unknown;", "caf\xc3\xa9 'quoted' &unknown;"},
        {"Mine.<edited><editID>d</editID><editDate>1</editDate></edited><appsig><br><br><i>Posted "
         "from Quellbrook, Inc. Selfix Guide</i></appsig>",
         "Mine."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StoredBodyToEditText(QString::fromUtf8(c.body)), QString::fromUtf8(c.text))
            << c.body;
}

TEST(PostTextTest, EditTextAsStoredBody) {
    // Each kind of line end gives one <br>, and the pair "\n\r" counts as one too. The typed
    // characters are escaped but the <br> tags are not, so breaks must not be put in before the
    // escaping.
    EXPECT_EQ(EditTextToStoredBody(QStringLiteral("a < b > \"c\" & d\r\ne\n\rf\ng\rh")),
              QStringLiteral("a &lt; b &gt; &quot;c&quot; &amp; d<br>e<br>f<br>g<br>h") +
                  kPostSignatureBlock);
    // Even an empty text is stored with the signature block.
    EXPECT_EQ(EditTextToStoredBody(QString()), kPostSignatureBlock);
}

TEST(PostTextTest, RoundTripsKeepTheTextAndOneSignature) {
    // The line break is written "\r\n" because that is what reading back produces; a lone "\n"
    // would not return as typed. The typed "&eacute;" must come back as those eight characters,
    // not as the letter.
    const char* texts[] = {"a <b> c",      "Fish & chips \"now\"",
                           "two\r\nlines", "caf\xc3\xa9 &eacute;",
                           "x < y",        "[QUOTE=a]b[/QUOTE]c"};
    for (const char* text : texts) {
        const QString typed = QString::fromUtf8(text);
        QString body = EditTextToStoredBody(typed);
        // Each round stands for opening a stored post in the editor and saving it again. Saving
        // adds a signature, so reading must remove the old one, or the count below would grow with
        // each round.
        for (int round = 0; round < 3; ++round) {
            EXPECT_EQ(StoredBodyToEditText(body), typed) << text;
            body = EditTextToStoredBody(StoredBodyToEditText(body));
            EXPECT_EQ(body.count(kPostSignatureBlock), 1) << text;
        }
    }
    QString subject = QStringLiteral("Amp & sub");
    // The subject passes through both conversions twice per round. If "&" were escaped on the way
    // out but not decoded on the way in, it would gain another "amp;" each time.
    for (int round = 0; round < 3; ++round)
        subject = EditTextToStoredSubject(
            StoredSubjectToEditText(EditTextToStoredSubject(StoredSubjectToEditText(subject))));
    EXPECT_EQ(StoredSubjectToEditText(subject), QStringLiteral("Amp & sub"));
    // The stored body becomes edit text first, so its <br> turns into a line break inside the
    // marks. The two line breaks at the end leave a blank line before the reply.
    EXPECT_EQ(QuoteEditText(QStringLiteral("ray"), QStringLiteral("hi<br>there")),
              QStringLiteral("[QUOTE=ray]hi\r\nthere[/QUOTE]\r\n\r\n"));
}

} // namespace
