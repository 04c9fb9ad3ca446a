#include "platform/remoting/TypeInfo.h"

#include "platform/remoting/Persistent.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// Every layout this copy of the runtime built, freed when it goes: a service library that is
// unloaded takes its tables along, and would leave their layouts behind.
struct LayoutStore {
    std::mutex Mutex;
    std::vector<std::unique_ptr<const TROClassLayout>> Layouts;
};
LayoutStore gLayouts;

TROClassLayout* BuildLayout(const TROClassInfo& cls) {
    auto* layout = new TROClassLayout;
    layout->NameSize = static_cast<std::uint32_t>(std::strlen(cls.Name));
    std::vector<const TROClassInfo*> chain;
    for (const TROClassInfo* c = &cls; c; c = c->Parent)
        chain.push_back(c);
    std::reverse(chain.begin(), chain.end());
    for (const TROClassInfo* level : chain) {
        layout->Levels.push_back(level);
        layout->LevelStart.push_back(static_cast<int>(layout->Fields.size()));
        for (int i = 0; i < level->FieldCount; ++i) {
            layout->Fields.push_back(&level->Fields[i]);
            layout->Names.push_back(QString::fromUtf8(level->Fields[i].Name));
            layout->InitialSlots.push_back(InitialValue(level->Fields[i].Type.Kind));
        }
    }
    layout->BinaryOrder.resize(layout->Fields.size());
    for (size_t i = 0; i < layout->Fields.size(); ++i)
        layout->BinaryOrder[i] = static_cast<int>(i);
    std::stable_sort(layout->BinaryOrder.begin(), layout->BinaryOrder.end(), [&](int a, int b) {
        return CompareFieldNames(layout->Fields[a]->Name, layout->Fields[b]->Name) < 0;
    });
    return layout;
}

} // namespace

int CompareFieldNames(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const unsigned char ca = static_cast<unsigned char>(UpperAscii(*a));
        const unsigned char cb = static_cast<unsigned char>(UpperAscii(*b));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

bool TROClassInfo::InheritsFrom(const TROClassInfo* other) const {
    for (const TROClassInfo* c = this; c; c = c->Parent)
        if (c == other)
            return true;
    return false;
}

const TROClassLayout& TROClassInfo::MakeLayout() const {
    // Layouts live as long as the tables they describe; a thread that loses the race frees its
    // copy.
    std::unique_ptr<TROClassLayout> built(BuildLayout(*this));
    const TROClassLayout* expected = nullptr;
    if (!Layout_.compare_exchange_strong(expected, built.get(), std::memory_order_acq_rel))
        return *expected;
    std::lock_guard lock(gLayouts.Mutex);
    gLayouts.Layouts.push_back(std::move(built));
    return *gLayouts.Layouts.back();
}

int TROClassLayout::IndexOf(const QString& name) const {
    const QByteArray utf8 = name.toUtf8();
    for (size_t i = 0; i < Fields.size(); ++i)
        if (utf8 == Fields[i]->Name)
            return static_cast<int>(i);
    for (size_t i = 0; i < Fields.size(); ++i)
        if (CompareFieldNames(utf8.constData(), Fields[i]->Name) == 0)
            return static_cast<int>(i);
    return -1;
}

TROValue InitialValue(TROTypeKind kind) {
    switch (kind) {
    case TROTypeKind::String:
    case TROTypeKind::WideString:
        return QString();
    case TROTypeKind::Double:
    case TROTypeKind::DateTime:
        return 0.0;
    case TROTypeKind::Binary:
    case TROTypeKind::Record:
    case TROTypeKind::Array:
        return std::unique_ptr<TROPersistent>();
    default:
        return std::int64_t(0);
    }
}
