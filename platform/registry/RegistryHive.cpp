/*
 * Holds a tree of keys and values under two roots and converts it to and from registry text. Parse
 * decodes the bytes and hands them to TParser, which walks the lines, makes the key of each valid
 * section through Create and stores values in it until the next section line. Serialize goes the
 * other way, walking both roots recursively through AppendKey and AppendValue. In memory, text
 * values are UTF-8, while the hex form in the file is UTF-16LE, so both directions convert. Each
 * key keeps its entries in a vector for their order and a hash from folded name to position for
 * lookup, and the two must change together.
 */
#include "platform/registry/RegistryHive.h"
#include "platform/registry/Registry.h"

#include <QStringDecoder>

namespace {

// The one folding used for both indexes and for SameName. A lookup that folded names in another
// way would miss entries that are there.
QString Folded(const QString& name) {
    return name.toCaseFolded();
}

// Covers 0x00 to 0x1F and 0x7F, so tab, CR and LF count. The format is line based, and a line
// break inside a quoted name or text would split its line in two.
bool HasControlCharacter(const QString& text) {
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    }
    return false;
}

// These types change encoding between memory and file; data of other types passes through byte for
// byte.
bool IsTextType(std::uint32_t type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// Serialize writes this line and the parser compares against it with case, ignoring blanks around
// it.
const char kHeader[] = "Windows Registry Editor Version 5.00";

// ---- writing

void AppendQuoted(QByteArray& out, const QString& text) {
    // Converted as a whole: a character beyond the basic plane is two UTF-16 units.
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (QChar c : text) {
        // These two are also the only escapes that Quoted accepts on reading, so the sets must
        // stay equal. C:\a goes out as C:\\a.
        if (c == u'\\' || c == u'"')
            escaped += u'\\';
        escaped += c;
    }
    out += '"' + escaped.toUtf8() + '"';
}

// Text types go to the file as UTF-16LE bytes, as the Windows export writes them.
QByteArray TextToFileBytes(const QByteArray& utf8) {
    // The terminating NUL is part of the data and is converted too: the bytes 41 00 in memory
    // become 41 00 00 00 in the file.
    const QString text = TRegistryHive::TextFromUtf8(utf8);
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

// Writes comma-separated bytes and folds long lists. A break comes only after a comma, never after
// the last byte, because a trailing backslash would make the parser swallow the next line.
void AppendHex(QByteArray& out, const QByteArray& bytes) {
    static const char digits[] = "0123456789abcdef";
    // Counts what already stands on the line, the value name and type prefix included. With no
    // line break in the output, lastIndexOf gives -1 and the column is the whole size.
    int column = out.size() - (out.lastIndexOf('\n') + 1);
    for (int i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out += digits[b >> 4];
        out += digits[b & 15];
        column += 2;
        if (i + 1 < bytes.size()) {
            out += ',';
            ++column;
            // A continuation line starts at column 2 and gains 3 per byte, so it breaks after 25
            // bytes, at 2 + 75 = 77.
            if (column > 76) {
                out += "\\\n  ";
                column = 2;
            }
        }
    }
}

// A REG_SZ goes out as quoted text when the quoted form gives back the same bytes.
bool FitsQuotedText(const QByteArray& data) {
    // The parser adds exactly one NUL to quoted text, so data without one must go out as hex(1) to
    // come back unchanged.
    if (data.isEmpty() || data.back() != '\0')
        return false;
    const QByteArray body = data.left(data.size() - 1);
    if (body.contains('\0'))
        return false;
    const QString text = TRegistryHive::TextFromUtf8(body);
    // Decoding replaces malformed UTF-8, so encoding the text again and comparing shows whether
    // any byte would be lost.
    return !HasControlCharacter(text) && text.toUtf8() == body;
}

void AppendValue(QByteArray& out, const TRegistryHiveValue& value) {
    if (value.Name.isEmpty())
        out += '@';
    else
        AppendQuoted(out, value.Name);
    out += '=';
    // The short forms are used only where they reproduce the data exactly. A REG_DWORD that is not
    // 4 bytes long falls through to hex(4) and keeps its odd length.
    if (value.Type == REG_SZ && FitsQuotedText(value.Data)) {
        AppendQuoted(out, TRegistryHive::TextFromUtf8(value.Data.left(value.Data.size() - 1)));
    } else if (value.Type == REG_DWORD && value.Data.size() == 4) {
        const auto* d = reinterpret_cast<const unsigned char*>(value.Data.constData());
        // The top byte is widened to unsigned first, since shifting it as an int could reach the
        // sign bit. The bytes 2a 01 00 00 give 0x12a, written as dword:0000012a.
        const std::uint32_t v = d[0] | (d[1] << 8) | (d[2] << 16) | (std::uint32_t(d[3]) << 24);
        out += "dword:" + QByteArray::number(v, 16).rightJustified(8, '0');
    } else {
        // The type number is hexadecimal, so REG_QWORD, which is 11, is written as hex(b).
        if (value.Type == REG_BINARY)
            out += "hex:";
        else
            out += "hex(" + QByteArray::number(value.Type, 16) + "):";
        AppendHex(out, IsTextType(value.Type) ? TextToFileBytes(value.Data) : value.Data);
    }
    out += '\n';
}

// path holds the key's full path; each level appends its name and takes it off again.
void AppendKey(QByteArray& out, const TRegistryHiveKey& key, QString& path, bool isRoot) {
    // A key below a root gets its line even when empty, or it would vanish on the next load. A
    // root exists in any case, so it needs a line only to carry values of its own.
    if (!isRoot || !key.Values().empty()) {
        out += "\n[" + path.toUtf8() + "]\n";
        for (const auto& value : key.Values())
            AppendValue(out, value);
    }
    for (const auto& child : key.Keys()) {
        const qsizetype length = path.size();
        path += u'\\' + child->Name();
        AppendKey(out, *child, path, false);
        path.truncate(length);
    }
}

// ---- reading

class TParser {
public:
    // Accepts both LF and CRLF files by taking one CR off each line.
    TParser(TRegistryHive& hive, const QString& text) : hive_(hive), lines_(text.split(u'\n')) {
        for (QString& line : lines_) {
            if (line.endsWith(u'\r'))
                line.chop(1);
        }
    }

    // Goes on after a fault, so that one bad line costs only what depends on it. Value may move
    // index_ past continuation lines, and the loop then resumes behind them.
    TRegistryParseError Run() {
        bool headerSeen = false;
        for (index_ = 0; index_ < lines_.size(); ++index_) {
            const QString line = TrimLeft(lines_[index_]);
            if (line.isEmpty() || line.startsWith(u';'))
                continue;
            if (!headerSeen) {
                headerSeen = true;
                if (line.trimmed() == QLatin1String(kHeader))
                    continue;
                // Without a return here, a line standing where the header belongs is still read as
                // a key or value, so a file that merely lacks the header keeps its content.
                Fail(QStringLiteral("the first line is not \"%1\"").arg(QLatin1String(kHeader)));
            }
            if (line.startsWith(u'['))
                Section(line);
            else if (line.startsWith(u'"') || line.startsWith(u'@'))
                Value(line);
            else
                Fail(QStringLiteral("unrecognised line"));
        }
        return error_;
    }

    void Fail(const QString& reason) { FailAt(index_ + 1, reason); }

    // Keeps the place and reason of the first fault and only counts later ones. Callers whose line
    // index has already moved on pass the line number themselves.
    void FailAt(int line, const QString& reason) {
        if (error_.Count++ == 0) {
            error_.Line = line;
            error_.Reason = reason;
        }
    }

private:
    static QString TrimLeft(const QString& s) {
        qsizetype i = 0;
        while (i < s.size() && (s[i] == u' ' || s[i] == u'\t'))
            ++i;
        return s.mid(i);
    }

    static bool IsBlank(QStringView s) {
        for (QChar c : s) {
            if (c != u' ' && c != u'\t')
                return false;
        }
        return true;
    }

    void Section(const QString& line) {
        // Cleared before any check, so values below a faulty key line are refused and do not land
        // in the previous key.
        current_ = nullptr;
        // The last bracket is taken because a key name may itself contain "]":
        // [HKEY_CURRENT_USER\a]b] names the key a]b.
        const qsizetype close = line.lastIndexOf(u']');
        if (close < 0 || !IsBlank(QStringView(line).mid(close + 1))) {
            Fail(QStringLiteral("a key line must end with \"]\""));
            return;
        }
        const QString path = line.mid(1, close - 1);
        if (path.startsWith(u'-')) {
            Fail(QStringLiteral("key deletions are not part of a stored hive"));
            return;
        }
        // Empty parts are kept, so a doubled or trailing backslash yields an empty name, which
        // fails the name check below.
        QStringList parts = path.split(u'\\');
        const QString rootName = parts.takeFirst();
        std::uint32_t root = 0;
        for (std::uint32_t candidate : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
            if (rootName.compare(TRegistryHive::RootName(candidate), Qt::CaseInsensitive) == 0)
                root = candidate;
        }
        if (root == 0) {
            Fail(QStringLiteral("unknown root key \"%1\"").arg(rootName.left(64)));
            return;
        }
        // Depth and names are tested here, although Create tests them as well, to report a reason.
        // After these checks Create cannot return null.
        if (parts.size() > TRegistryHive::MaxDepth) {
            Fail(QStringLiteral("the key lies too deep"));
            return;
        }
        for (const QString& part : parts) {
            if (!TRegistryHive::IsValidKeyName(part)) {
                Fail(QStringLiteral("invalid key name"));
                return;
            }
        }
        // A key that appears twice in the file is found again, and its values are merged into the
        // first one.
        current_ = hive_.Create(root, parts);
    }

    // Reads a quoted text starting at pos (on the quote); pos ends after the closing quote.
    bool Quoted(const QString& line, qsizetype& pos, QString& text) {
        text.clear();
        for (++pos; pos < line.size(); ++pos) {
            const QChar c = line[pos];
            if (c == u'"') {
                ++pos;
                return true;
            }
            if (c == u'\\') {
                if (pos + 1 >= line.size())
                    return false;
                // Any other character after a backslash makes the text invalid, as does a missing
                // closing quote.
                const QChar next = line[++pos];
                if (next != u'\\' && next != u'"')
                    return false;
                text += next;
            } else {
                text += c;
            }
        }
        return false;
    }

    void Value(const QString& line) {
        // Remembered because Hex may read on over several lines, while a fault should name the
        // line where the value starts.
        const int firstLine = index_ + 1;
        if (current_ == nullptr) {
            Fail(QStringLiteral("a value outside a valid key"));
            // Skips the value's continued lines as well, or each of them would be counted as a
            // fault of its own.
            SkipContinuation(line);
            return;
        }
        qsizetype pos = 0;
        QString name;
        // Leaves the name empty, which is the default value. A name written as "" passes the
        // checks too and means the same value.
        if (line[0] == u'@') {
            pos = 1;
        } else if (!Quoted(line, pos, name) || !TRegistryHive::IsValidValueName(name)) {
            Fail(QStringLiteral("invalid value name"));
            SkipContinuation(line);
            return;
        }
        while (pos < line.size() && (line[pos] == u' ' || line[pos] == u'\t'))
            ++pos;
        if (pos >= line.size() || line[pos] != u'=') {
            Fail(QStringLiteral("\"=\" expected after the value name"));
            SkipContinuation(line);
            return;
        }
        ++pos;
        while (pos < line.size() && (line[pos] == u' ' || line[pos] == u'\t'))
            ++pos;
        const QStringView data = QStringView(line).mid(pos);
        if (data.startsWith(u'"')) {
            QString text;
            if (!Quoted(line, pos, text) || !IsBlank(QStringView(line).mid(pos))) {
                Fail(QStringLiteral("invalid text value"));
                return;
            }
            // Quoted text carries no NUL in the file, so the terminator is added here. A repeated
            // name replaces the earlier data.
            current_->SetValue(name, REG_SZ, text.toUtf8() + '\0');
        } else if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
            const QString digits = data.mid(6).trimmed().toString();
            bool ok = false;
            const std::uint32_t v = digits.toUInt(&ok, 16);
            // Fewer than 8 digits are accepted: dword:1f is stored as 1f 00 00 00. Signs are
            // refused explicitly because the number conversion would let them through.
            if (!ok || digits.isEmpty() || digits.size() > 8 || digits.startsWith(u'+') ||
                digits.startsWith(u'-')) {
                Fail(QStringLiteral("invalid dword value"));
                return;
            }
            QByteArray bytes(4, '\0');
            for (int i = 0; i < 4; ++i)
                bytes[i] = char((v >> (8 * i)) & 0xFF);
            current_->SetValue(name, REG_DWORD, bytes);
        } else if (data.startsWith(QLatin1String("hex"), Qt::CaseInsensitive)) {
            Hex(name, data.mid(3).toString(), firstLine);
        } else {
            Fail(QStringLiteral("unknown value type"));
            SkipContinuation(line);
        }
    }

    // Joins the lines continued with a trailing "\" into text.
    QString Joined(QString text) {
        QString all;
        for (;;) {
            QString trimmed = text;
            while (trimmed.endsWith(u' ') || trimmed.endsWith(u'\t'))
                trimmed.chop(1);
            // A backslash on the very last line has nothing to join and stays in the text. In a
            // hex list it then fails as an invalid byte, so a file cut off there does not load a
            // shortened value.
            if (!trimmed.endsWith(u'\\') || index_ + 1 >= lines_.size()) {
                all += trimmed;
                return all;
            }
            trimmed.chop(1);
            all += trimmed;
            // Leaves index_ on the last line consumed. The lines "00,01,\" and "  02" join to
            // "00,01,02".
            text = TrimLeft(lines_[++index_]);
        }
    }

    void SkipContinuation(const QString& line) {
        if (line.trimmed().endsWith(u'\\'))
            Joined(line);
    }

    // Takes what follows the word hex, either ":" or "(N):" and the bytes. Plain hex means
    // REG_BINARY. The error paths call Joined just to step over the continued lines.
    void Hex(const QString& name, const QString& rest, int firstLine) {
        std::uint32_t type = REG_BINARY;
        qsizetype pos = 0;
        if (rest.startsWith(u'(')) {
            const qsizetype close = rest.indexOf(u')');
            const QString digits = rest.mid(1, close - 1);
            bool ok = false;
            type = digits.toUInt(&ok, 16);
            if (close < 0 || !ok || digits.isEmpty() || digits.size() > 8 ||
                digits.startsWith(u'+') || digits.startsWith(u'-')) {
                FailAt(firstLine, QStringLiteral("invalid hex value type"));
                Joined(rest);
                return;
            }
            pos = close + 1;
        }
        if (pos >= rest.size() || rest[pos] != u':') {
            FailAt(firstLine, QStringLiteral("\":\" expected after hex"));
            Joined(rest);
            return;
        }
        const QString list = Joined(rest.mid(pos + 1));
        QByteArray bytes;
        bytes.reserve(list.size() / 3 + 1);
        // An empty list is a valid value without data; splitting it would give one empty token and
        // a false fault.
        if (!IsBlank(list)) {
            for (const QStringView token : QStringView(list).split(u',')) {
                const QStringView t = token.trimmed();
                bool ok = false;
                const uint b = t.toUInt(&ok, 16);
                // One digit is enough for a byte, but an empty token is refused, so a trailing
                // comma at the end of the list is a fault.
                if (!ok || t.isEmpty() || t.size() > 2 || t.startsWith(u'+') ||
                    t.startsWith(u'-')) {
                    FailAt(firstLine, QStringLiteral("invalid hex byte"));
                    return;
                }
                bytes += char(b);
            }
        }
        if (IsTextType(type)) {
            if (bytes.size() % 2 != 0) {
                FailAt(firstLine, QStringLiteral("text data of odd length"));
                return;
            }
            QString text;
            text.reserve(bytes.size() / 2);
            // The low byte comes first, matching TextToFileBytes. NULs are kept as found and none
            // is added, so text stored without a terminator, or with several, returns as it was.
            for (qsizetype i = 0; i < bytes.size(); i += 2)
                text += QChar(char16_t(uchar(bytes[i]) | (uchar(bytes[i + 1]) << 8)));
            bytes = text.toUtf8();
        }
        // Reached only when the whole list is good; a faulty value leaves an earlier one of the
        // same name untouched.
        current_->SetValue(name, type, bytes);
    }

    TRegistryHive& hive_;
    QStringList lines_;
    qsizetype index_ = 0;
    // Null before the first valid key line and after a faulty one. Adding keys does not move
    // existing ones, so the pointer holds while parsing goes on.
    TRegistryHiveKey* current_ = nullptr;
    TRegistryParseError error_;
};

} // namespace

// ---- keys

TRegistryHiveKey* TRegistryHiveKey::FindKey(const QString& name) const {
    const auto it = keyIndex_.constFind(Folded(name));
    return it == keyIndex_.constEnd() ? nullptr : keys_[*it].get();
}

// The returned reference survives later additions because the vector holds pointers. The name is
// not checked here; Create does that before calling.
TRegistryHiveKey& TRegistryHiveKey::AddKey(const QString& name) {
    if (TRegistryHiveKey* key = FindKey(name))
        return *key;
    keyIndex_.insert(Folded(name), int(keys_.size()));
    keys_.push_back(std::make_unique<TRegistryHiveKey>(name));
    return *keys_.back();
}

bool TRegistryHiveKey::RemoveKey(const QString& name) {
    const auto it = keyIndex_.constFind(Folded(name));
    if (it == keyIndex_.constEnd())
        return false;
    // The position is read from the index before the index is cleared. Later keys move down by
    // one, so all positions are rebuilt: after removing key 1 of four, keys 2 and 3 become 1 and
    // 2.
    keys_.erase(keys_.begin() + *it);
    keyIndex_.clear();
    for (int i = 0; i < int(keys_.size()); ++i)
        keyIndex_.insert(Folded(keys_[i]->Name()), i);
    return true;
}

// The result points into the vector itself, so adding or removing a value of this key may
// invalidate it.
const TRegistryHiveValue* TRegistryHiveKey::FindValue(const QString& name) const {
    const auto it = valueIndex_.constFind(Folded(name));
    return it == valueIndex_.constEnd() ? nullptr : &values_[*it];
}

// Overwriting keeps the value's position and the spelling of its first writer; only type and data
// change.
void TRegistryHiveKey::SetValue(const QString& name, std::uint32_t type, const QByteArray& data) {
    const auto it = valueIndex_.constFind(Folded(name));
    if (it != valueIndex_.constEnd()) {
        values_[*it].Type = type;
        values_[*it].Data = data;
        return;
    }
    valueIndex_.insert(Folded(name), int(values_.size()));
    values_.push_back({name, type, data});
}

bool TRegistryHiveKey::RemoveValue(const QString& name) {
    const auto it = valueIndex_.constFind(Folded(name));
    if (it == valueIndex_.constEnd())
        return false;
    values_.erase(values_.begin() + *it);
    valueIndex_.clear();
    for (int i = 0; i < int(values_.size()); ++i)
        valueIndex_.insert(Folded(values_[i].Name), i);
    return true;
}

// Merges: values of the same name are replaced and other entries of this key remain. The source
// must not be an ancestor of this key, since the copy would then keep walking into keys it has
// just added.
void TRegistryHiveKey::CopyFrom(const TRegistryHiveKey& source) {
    for (const auto& value : source.Values())
        SetValue(value.Name, value.Type, value.Data);
    for (const auto& child : source.Keys())
        AddKey(child->Name()).CopyFrom(*child);
}

// ---- hive

TRegistryHive::TRegistryHive()
    : currentUser_(std::make_unique<TRegistryHiveKey>(RootName(HKEY_CURRENT_USER))),
      localMachine_(std::make_unique<TRegistryHiveKey>(RootName(HKEY_LOCAL_MACHINE))) {}

TRegistryHiveKey* TRegistryHive::Root(std::uint32_t hkey) const {
    if (hkey == HKEY_CURRENT_USER)
        return currentUser_.get();
    if (hkey == HKEY_LOCAL_MACHINE)
        return localMachine_.get();
    return nullptr;
}

QString TRegistryHive::RootName(std::uint32_t hkey) {
    if (hkey == HKEY_CURRENT_USER)
        return QStringLiteral("HKEY_CURRENT_USER");
    if (hkey == HKEY_LOCAL_MACHINE)
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    return QString();
}

// An empty path gives the root itself, and an unknown root gives null.
TRegistryHiveKey* TRegistryHive::Find(std::uint32_t hkey, const QStringList& path) const {
    TRegistryHiveKey* key = Root(hkey);
    for (qsizetype i = 0; key != nullptr && i < path.size(); ++i)
        key = key->FindKey(path[i]);
    return key;
}

TRegistryHiveKey* TRegistryHive::Create(std::uint32_t hkey, const QStringList& path) {
    TRegistryHiveKey* key = Root(hkey);
    if (key == nullptr || path.size() > MaxDepth)
        return nullptr;
    for (const QString& name : path) {
        // All names are checked before the first key is added, so a refused path leaves no partly
        // created branch behind.
        if (!IsValidKeyName(name))
            return nullptr;
    }
    for (const QString& name : path)
        key = &key->AddKey(name);
    return key;
}

bool TRegistryHive::Remove(std::uint32_t hkey, const QStringList& path) {
    // A root cannot be removed. For a path of one name, the parent lookup gets an empty path and
    // yields the root.
    if (path.isEmpty())
        return false;
    TRegistryHiveKey* parent = Find(hkey, path.mid(0, path.size() - 1));
    return parent != nullptr && parent->RemoveKey(path.back());
}

// The length counts UTF-16 units. The backslash separates path levels, and unpaired surrogates are
// refused because they would not survive the UTF-8 file.
bool TRegistryHive::IsValidKeyName(const QString& name) {
    return !name.isEmpty() && name.size() <= MaxKeyNameLength && !name.contains(u'\\') &&
           !HasControlCharacter(name) && name.isValidUtf16();
}

bool TRegistryHive::SameName(const QString& a, const QString& b) {
    return Folded(a) == Folded(b);
}

// Unlike a key name, it may be empty, for the default value, and may contain backslashes, which
// are escaped on writing.
bool TRegistryHive::IsValidValueName(const QString& name) {
    return name.size() <= MaxValueNameLength && !HasControlCharacter(name) && name.isValidUtf16();
}

// Adds to what the hive already holds, replacing values of the same name; load into a new hive to
// get the file's content alone.
TRegistryParseError TRegistryHive::Parse(const QByteArray& bytes) {
    QString text;
    bool badEncoding = false;
    // A UTF-16LE mark selects that encoding, and anything else is read as UTF-8 with or without
    // its mark. The mark is cut off by hand because the decoder is told to keep one, which would
    // spoil the header comparison.
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::ConvertInitialBom);
        text = decoder.decode(bytes.mid(2));
        badEncoding = decoder.hasError();
    } else {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        text = decoder.decode(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
        badEncoding = decoder.hasError();
    }
    TParser parser(*this, text);
    if (badEncoding)
        parser.FailAt(0, QStringLiteral("the file is not valid UTF-8 text"));
    return parser.Run();
}

QString TRegistryHive::TextFromUtf8(const QByteArray& utf8) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

// A hive without keys and values gives the header line alone. The output is UTF-8 without a
// byte-order mark, with LF line ends, and the order of keys and values is that of their insertion.
QByteArray TRegistryHive::Serialize() const {
    QByteArray out = QByteArray(kHeader) + '\n';
    QString path = currentUser_->Name();
    AppendKey(out, *currentUser_, path, true);
    path = localMachine_->Name();
    AppendKey(out, *localMachine_, path, true);
    return out;
}
