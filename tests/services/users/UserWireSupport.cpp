/*
 * Turns values into request bytes and back, walks two object trees side by side to list where they
 * differ, and parses two text files into the tables the wire tests compare against. A round trip
 * writes with one message and reads with another, so nothing but the bytes passes between them,
 * and the object read can then go to the comparison. The parsers report a bad file or line as a
 * test failure and carry on with what they have. The loopback channel closes the circle by feeding
 * request bytes to a dispatcher that answers with a message of the same kind.
 */
#include "tests/services/users/UserWireSupport.h"

#include "platform/remoting/BinMessage.h"
#include "platform/remoting/Registry.h"
#include "platform/remoting/SOAPMessage.h"
#include "services/users/ovUsers_Invk.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <gtest/gtest.h>

std::unique_ptr<TROMessage> NewMessage(MessageKind kind) {
    if (kind == MessageKind::Binary)
        return std::make_unique<TROBinMessage>();
    return std::make_unique<TROSOAPMessage>();
}

const char* MessageKindName(MessageKind kind) {
    return kind == MessageKind::Binary ? "Binary" : "Soap";
}

namespace {

// An invalid variant prints as "(none)", so a report can tell a field without a value from one
// holding an empty string.
QString Show(const QVariant& v) {
    return v.isValid() ? v.toString() : QStringLiteral("(none)");
}

// Recursive step behind Differences. The checks run from coarse to fine: presence, identity,
// class, and then the content of a stream, an array or a record. Each mismatch that makes deeper
// comparison meaningless ends the branch with one line, while sibling fields and items are still
// compared. `path` grows on the way down, so an entry can read "value.Items[2].Name: a != b".
void Compare(const TROPersistent* a, const TROPersistent* b, const QString& path,
             QStringList& out) {
    // Two nulls count as equal and add nothing. If one side is null, the line is reported and the
    // branch ends, since the code below dereferences both.
    if (!a || !b) {
        if (a || b)
            out << QStringLiteral("%1: %2 != %3")
                       .arg(path, a ? QStringLiteral("present") : QStringLiteral("absent"),
                            b ? QStringLiteral("present") : QStringLiteral("absent"));
        return;
    }
    // Comes after the null check, otherwise two absent objects would be reported as one shared
    // instance.
    if (a == b) {
        out << path + QStringLiteral(": one instance on both sides");
        return;
    }
    // The static casts of `b` further down rely on this check: once the class names match, a
    // dynamic cast that succeeds on `a` settles the type of `b` as well.
    if (a->ClassName() != b->ClassName()) {
        out << QStringLiteral("%1: class %2 != %3").arg(path, a->ClassName(), b->ClassName());
        return;
    }
    if (const auto* sa = dynamic_cast<const TROBinaryMemoryStream*>(a)) {
        const auto* sb = static_cast<const TROBinaryMemoryStream*>(b);
        if (sa->Data() != sb->Data())
            out << QStringLiteral("%1: bytes %2 != %3")
                       .arg(path, QString::fromLatin1(sa->Data().toHex()),
                            QString::fromLatin1(sb->Data().toHex()));
        return;
    }
    if (const auto* aa = dynamic_cast<const TROArray*>(a)) {
        const auto* ab = static_cast<const TROArray*>(b);
        // Unequal counts stop here, because the loop takes its bound from `a` and would index past
        // the end of a shorter `b`.
        if (aa->Count() != ab->Count()) {
            out << QStringLiteral("%1: count %2 != %3").arg(path).arg(aa->Count()).arg(ab->Count());
            return;
        }
        for (int i = 0; i < aa->Count(); ++i) {
            const QString at = QStringLiteral("%1[%2]").arg(path).arg(i);
            // String and integer arrays hold plain values and are compared in place. Other item
            // kinds are taken to be record arrays, whose items are objects and go back through
            // Compare.
            switch (aa->Info()->ItemKind) {
            case TROItemKind::String: {
                const QString ta = static_cast<const TROStringArray*>(aa)->Items(i);
                const QString tb = static_cast<const TROStringArray*>(ab)->Items(i);
                if (ta != tb)
                    out << QStringLiteral("%1: %2 != %3").arg(at, ta, tb);
                break;
            }
            case TROItemKind::Integer: {
                const std::int32_t na = static_cast<const TROIntegerArray*>(aa)->Items(i);
                const std::int32_t nb = static_cast<const TROIntegerArray*>(ab)->Items(i);
                if (na != nb)
                    out << QStringLiteral("%1: %2 != %3").arg(at).arg(na).arg(nb);
                break;
            }
            default:
                Compare(static_cast<const TRORecordArray*>(aa)->ItemAt(i),
                        static_cast<const TRORecordArray*>(ab)->ItemAt(i), at, out);
            }
        }
        return;
    }
    const auto* ra = dynamic_cast<const TROComplexType*>(a);
    const auto* rb = dynamic_cast<const TROComplexType*>(b);
    if (!ra || !rb) {
        out << path + QStringLiteral(": not a record");
        return;
    }
    // One layout serves both sides, and the same index addresses the same field in each, because
    // the class names were found equal.
    const TROClassLayout& layout = ra->Info()->Layout();
    for (int i = 0; i < static_cast<int>(layout.Fields.size()); ++i) {
        const QString at = path + QLatin1Char('.') + QString::fromUtf8(layout.Fields[i]->Name);
        // Object fields are followed by recursion, so a nested object missing on one side appears
        // as present against absent. Comparing them as variants would not look inside them.
        if (IsObjectKind(layout.Fields[i]->Type.Kind)) {
            Compare(ra->StoredObjectAt(i), rb->StoredObjectAt(i), at, out);
            continue;
        }
        const QVariant va = ra->FieldValue(i);
        const QVariant vb = rb->FieldValue(i);
        if (va != vb)
            out << QStringLiteral("%1: %2 != %3").arg(at, Show(va), Show(vb));
    }
}

QString SourceFile(const char* relative) {
    return QStringLiteral(SELFIX_TEST_SOURCE_DIR "/") + QString::fromUtf8(relative);
}

// An unreadable file records a failure without ending the test and yields an empty list, so
// callers need no error path of their own.
QStringList ReadLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    QStringList lines;
    QTextStream in(&file);
    while (!in.atEnd())
        lines << in.readLine();
    return lines;
}

// Blanks around a name and empty parts are dropped: " A, ,B " gives A and B.
QStringList SplitNames(const QString& text) {
    QStringList names;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty())
            names << part.trimmed();
    return names;
}

} // namespace

QStringList Differences(const TROPersistent* a, const TROPersistent* b, const QString& path) {
    QStringList out;
    Compare(a, b, path, out);
    return out;
}

// `declared` picks the array or the struct path on both sides, so it must describe `value`
// correctly: the static cast to TROArray is not checked. The result belongs to the caller.
std::unique_ptr<TROPersistent> RoundTrip(MessageKind kind, const TROClassInfo& declared,
                                         const TROComplexType* value) {
    std::unique_ptr<TROMessage> out = NewMessage(kind);
    out->InitializeRequestMessage(nullptr, QStringLiteral("ovUsers"),
                                  QStringLiteral("ovUserServices"), QStringLiteral("Carry"));
    // Writer and reader use this same name for the value.
    const QString name = QStringLiteral("Value");
    if (declared.IsArray())
        out->Serializer().WriteArray(name, declared, static_cast<const TROArray*>(value), -1);
    else
        out->Serializer().WriteStruct(name, declared, value, -1);
    // The message is finalized before its bytes are taken, so that they form a complete request.
    out->Finalize();
    const QByteArray bytes = out->WriteToStream();

    std::unique_ptr<TROMessage> in = NewMessage(kind);
    in->ReadFromStream(bytes);
    std::unique_ptr<TROPersistent> read;
    if (declared.IsArray())
        in->Serializer().ReadArray(name, declared, read, -1);
    else
        in->Serializer().ReadStruct(name, declared, read, -1);
    return read;
}

// A "record" line opens an entry, and the "binary:" and "soap:" lines after it fill the entry
// opened last. Blank lines and lines starting with # are skipped.
std::vector<ExpectedOrder> ReadFieldOrders() {
    std::vector<ExpectedOrder> orders;
    for (const QString& raw : ReadLines(SourceFile("field_orders.txt"))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The prefix lengths drive the mid() calls: "record " and "binary:" have seven characters,
        // "soap:" has five.
        if (line.startsWith(QLatin1String("record "))) {
            orders.push_back({line.mid(7).trimmed(), {}, {}});
        } else if (line.startsWith(QLatin1String("binary:")) && !orders.empty()) {
            orders.back().Binary = SplitNames(line.mid(7));
        } else if (line.startsWith(QLatin1String("soap:")) && !orders.empty()) {
            // Parts alternate between a class name and its fields: "Base; A, B; Child; C" becomes
            // class Base, A, B, class Child, C. Empty parts are kept by the split, so a class
            // without fields still takes its place and the even and odd positions stay aligned.
            const QStringList parts = line.mid(5).split(QLatin1Char(';'));
            for (int i = 0; i < parts.size(); ++i) {
                if (i % 2 == 0)
                    orders.back().Strict << QStringLiteral("class ") + parts[i].trimmed();
                else
                    orders.back().Strict << SplitNames(parts[i]);
            }
        } else {
            // A binary or soap line that comes before the first record also ends up here, because
            // there is no entry to attach it to.
            ADD_FAILURE() << "unreadable line in field_orders.txt: " << line.toStdString();
        }
    }
    return orders;
}

// Parsed on the first call and kept for the rest of the process, so the returned reference stays
// valid.
const UserSchema& ReadUserSchema() {
    static const UserSchema schema = [] {
        UserSchema s;
        const QRegularExpression record(QStringLiteral("^record\\s+(\\w+)\\s*:\\s*(\\S+)"));
        const QRegularExpression array(QStringLiteral("^array\\s+(\\w+)\\s*:"));
        const QRegularExpression exception(QStringLiteral("^exception\\s+(\\w+)"));
        const QRegularExpression field(QStringLiteral("^\\s+(\\w+)\\s*:"));
        bool inRecord = false;
        for (QString line : ReadLines(SourceFile("../../../services/users/ovUsers.wire"))) {
            // The comment is cut off but leading blanks are kept, since indentation is what tells
            // a field line from a declaration.
            line = line.section(QLatin1Char('#'), 0, 0);
            if (line.trimmed().isEmpty())
                continue;
            QRegularExpressionMatch m;
            if ((m = record.match(line)).hasMatch()) {
                s.Records.push_back({m.captured(1), m.captured(2), {}});
                inRecord = true;
            } else if ((m = field.match(line)).hasMatch()) {
                // Indented lines below an array or an exception also match the field pattern. The
                // flag keeps them from being added to the record before.
                if (inRecord)
                    s.Records.back().Fields << m.captured(1);
            } else {
                // An unindented line that opens no record ends the current one.
                inRecord = false;
                if ((m = array.match(line)).hasMatch())
                    s.Arrays << m.captured(1);
                else if ((m = exception.match(line)).hasMatch())
                    s.Exceptions << m.captured(1);
            }
        }
        return s;
    }();
    return schema;
}

const TROClassInfo& ClassNamed(const QString& name) {
    const TROClassInfo* info = FindROClass(name);
    if (!info) {
        // ADD_FAILURE lets the function run on, and there is no object to return a reference to,
        // so the exception has to end the call.
        ADD_FAILURE() << "no class registered under " << name.toStdString();
        throw std::runtime_error("unregistered class");
    }
    return *info;
}

std::unique_ptr<TROComplexType> NewRecord(const QString& className) {
    return ClassNamed(className).Create();
}

UserServiceLoopback::UserServiceLoopback(MessageKind kind, std::shared_ptr<IovUserServices> handler)
    : server_(NewMessage(kind)) {
    TovUserServices_Invoker::Register(dispatcher_, std::move(handler));
}

// The content type is ignored, as the constructor already fixed the kind of the answering message,
// which is reused for each request.
QByteArray UserServiceLoopback::IntDispatch(const QByteArray& request, const QString&) {
    return dispatcher_.Dispatch(*server_, request);
}
