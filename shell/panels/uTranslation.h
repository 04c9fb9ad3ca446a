#pragma once

// The rules of the translation pane that hold without any window: which languages translate into
// which, what is sent for a text, what is shown of a reply, and how the history of texts is kept.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QWidget;
class TLanguageList;

// A password box: its text is never sent for translation.
bool IsPasswordBox(const QWidget* control);

// A language of the service: its two-letter code, its name and the languages it translates into.
class TLanguage {
public:
    TLanguage();
    ~TLanguage();
    TLanguage(const TLanguage&) = delete;
    TLanguage& operator=(const TLanguage&) = delete;

    QString Code;
    QString Name;
    TLanguageList& Targets() { return *targets_; }
    const TLanguageList& Targets() const { return *targets_; }

private:
    std::unique_ptr<TLanguageList> targets_;
};

// An owning list of languages.
class TLanguageList {
public:
    // A new empty language, appended.
    TLanguage* Add();
    int Count() const { return int(items_.size()); }
    TLanguage* Items(int index) const { return items_.at(size_t(index)).get(); }
    // The language of that name, null when none.
    TLanguage* FindByName(const QString& name) const;

private:
    std::vector<std::unique_ptr<TLanguage>> items_;
};

// English into French, German, Italian, Portuguese and Spanish; French and German into English
// and each other; Italian, Portuguese and Spanish into English.
void BuildLanguages(TLanguageList& sources);

// The text as it goes to the service: "(AC)" and "(REV)" in any case, and exactly "(+)" and
// "(-)", as the words they stand for; any other text with its symbols set off by blanks and
// without characters of code 128 and above.
QString TextToTranslate(const QString& text);
// The service's answer as the pane shows it: without its red marks of unknown words, or the
// pane's own error text for the service's error page.
QString TranslationToShow(const QString& result);
// The service's mode for a pair of languages: "en_es".
QString TranslationMode(const QString& sourceCode, const QString& targetCode);

// The text goes to the top of the history; an entry equal to it in any letter case goes, and the
// history keeps the 10 newest.
void AddToTranslationHistory(QStringList& history, const QString& text);
inline constexpr int kTranslationHistorySize = 10;

// The stored form of the history, one entry a line (CR LF between). An entry with line breaks
// of its own is kept whole: the value then begins with a marker character, and backslashes and
// line breaks inside the entries are escaped. A value without the marker reads line by line.
QString TranslationHistoryToText(const QStringList& history);
QStringList TranslationHistoryFromText(const QString& text);
