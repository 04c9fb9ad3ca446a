/*
 * Holds the translation pane's rules as functions without shared state. BuildLanguages fills a
 * list of source languages, each owning its list of targets; TextToTranslate prepares a text for
 * sending and TranslationToShow cleans the reply. The history is a list, newest first, which two
 * functions turn into one string and back; both must agree on the marker and the escapes.
 */
#include "shell/panels/uTranslation.h"

#include "foundation/kpfStringFuncs.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace {

// Marks a stored history whose entries are escaped; no typed text begins with it.
constexpr QChar kEscapedHistoryMark = QChar(0x0001);

struct LanguageRow {
    const char* Code;
    const char* Name;
    std::vector<std::pair<const char*, const char*>> Targets;
};

// The backslash is escaped too, so that a typed backslash followed by "n" isn't read back as a
// line break.
QString Escaped(const QString& entry) {
    QString text;
    text.reserve(entry.size());
    for (QChar c : entry) {
        if (c == QLatin1Char('\\'))
            text += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\r'))
            text += QStringLiteral("\\r");
        else if (c == QLatin1Char('\n'))
            text += QStringLiteral("\\n");
        else
            text += c;
    }
    return text;
}

QString Unescaped(const QString& line) {
    QString text;
    text.reserve(line.size());
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // A lone backslash at the end has nothing to escape and is kept.
        if (c != QLatin1Char('\\') || i + 1 >= line.size()) {
            text += c;
            continue;
        }
        const QChar next = line[++i];
        if (next == QLatin1Char('r'))
            text += QLatin1Char('\r');
        else if (next == QLatin1Char('n'))
            text += QLatin1Char('\n');
        else
            text += next;
    }
    return text;
}

// CR LF stands first in the pattern, so that it counts as one break and not two. Only one empty
// piece is dropped at the end: an empty text gives no entries, while an empty last entry, stored
// as its own line break, survives.
QStringList Lines(const QString& text) {
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // The text of a list ends with a line break: no entry follows the last one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// Every echo mode but the normal one counts. Null and controls that aren't line edits give false.
bool IsPasswordBox(const QWidget* control) {
    const auto* edit = qobject_cast<const QLineEdit*>(control);
    return edit != nullptr && edit->echoMode() != QLineEdit::Normal;
}

// The constructor and destructor stand here because the header only declares TLanguageList before
// TLanguage, and unique_ptr needs the full type to create and delete it.
TLanguage::TLanguage() : targets_(std::make_unique<TLanguageList>()) {}
TLanguage::~TLanguage() = default;

// The list keeps ownership. The pointer stays valid as the list grows, since only the unique_ptrs
// move.
TLanguage* TLanguageList::Add() {
    items_.push_back(std::make_unique<TLanguage>());
    return items_.back().get();
}

TLanguage* TLanguageList::FindByName(const QString& name) const {
    for (const auto& item : items_)
        if (item->Name == name)
            return item.get();
    return nullptr;
}

// Appends to the list without clearing it. Targets are objects of their own with empty target
// lists; to go on from a target, look its name up among the sources.
void BuildLanguages(TLanguageList& sources) {
    const LanguageRow rows[] = {
        {"en",
         "English",
         {{"fr", "French"},
          {"de", "German"},
          {"it", "Italian"},
          {"pt", "Portuguese"},
          {"es", "Spanish"}}},
        {"fr", "French", {{"en", "English"}, {"de", "German"}}},
        {"de", "German", {{"en", "English"}, {"fr", "French"}}},
        {"it", "Italian", {{"en", "English"}}},
        {"pt", "Portuguese", {{"en", "English"}}},
        {"es", "Spanish", {{"en", "English"}}},
    };
    for (const LanguageRow& row : rows) {
        TLanguage* source = sources.Add();
        source->Code = QLatin1String(row.Code);
        source->Name = QLatin1String(row.Name);
        for (const auto& [code, name] : row.Targets) {
            TLanguage* target = source->Targets().Add();
            target->Code = QLatin1String(code);
            target->Name = QLatin1String(name);
        }
    }
}

// The special texts must match whole, without surrounding blanks: "(ac)" becomes "Alternating
// current", but "(ac) motor" takes the general path.
QString TextToTranslate(const QString& text) {
    const QString upper = text.toUpper();
    if (upper == QLatin1String("(AC)"))
        return QStringLiteral("Alternating current");
    if (upper == QLatin1String("(REV)"))
        return QStringLiteral("Reverse current");
    if (text == QLatin1String("(+)"))
        return QStringLiteral("Positive");
    if (text == QLatin1String("(-)"))
        return QStringLiteral("Negative");
    return StripHighChars(SpaceOutSymbols(text));
}

QString TranslationToShow(const QString& result) {
    QString text = result;
    text.remove(QStringLiteral("<font color=red>"), Qt::CaseInsensitive);
    text.remove(QStringLiteral("</font>"), Qt::CaseInsensitive);
    if (text.toUpper().contains(QStringLiteral("HTML returned from Babelfish").toUpper()))
        return QStringLiteral("There was an error translating the selected text");
    return text;
}

QString TranslationMode(const QString& sourceCode, const QString& targetCode) {
    return sourceCode + QLatin1Char('_') + targetCode;
}

// The equal entry goes before the history is cut, so repeating a text in a full history of 10
// leaves 9 and pushes no other entry out. A new text cuts 10 to 9, then goes on top.
void AddToTranslationHistory(QStringList& history, const QString& text) {
    history.removeIf(
        [&](const QString& entry) { return entry.compare(text, Qt::CaseInsensitive) == 0; });
    while (history.size() > kTranslationHistorySize - 1)
        history.removeAt(kTranslationHistorySize - 1);
    history.prepend(text);
}

QString TranslationHistoryToText(const QStringList& history) {
    // One entry with a break, or one beginning with the marker, puts the whole history into the
    // escaped form; otherwise the reader would split it or take it for a marked value.
    const bool plain = std::none_of(history.begin(), history.end(), [](const QString& entry) {
        return entry.contains(QLatin1Char('\r')) || entry.contains(QLatin1Char('\n')) ||
               entry.startsWith(kEscapedHistoryMark);
    });
    QString text;
    if (!plain)
        text += kEscapedHistoryMark;
    for (const QString& entry : history)
        text += (plain ? entry : Escaped(entry)) + QStringLiteral("\r\n");
    return text;
}

QStringList TranslationHistoryFromText(const QString& text) {
    if (!text.startsWith(kEscapedHistoryMark))
        return Lines(text);
    // Splitting comes before unescaping: at this point real breaks only separate entries, and
    // those inside an entry are still escaped.
    QStringList history;
    for (const QString& line : Lines(text.mid(1)))
        history << Unescaped(line);
    return history;
}
