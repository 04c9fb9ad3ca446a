// Assign of the user-service records: level by level within a lineage, nothing across flat
// restarts or unrelated records, nested objects copied deeply or freed when the source holds
// none, and the conversion error for sources that cannot be copied at all.

#include "tests/services/users/UserWireSupport.h"

#include "platform/base/Exception.h"
#include "services/users/ovUsers_Intf.h"

#include <gtest/gtest.h>

namespace {

// Table-driven checks fill target and source from different seeds, run Assign and compare field by
// field through the class layout, so covering another record pair takes only a table row. Twins
// filled from the same seeds serve as snapshots: they tell a field that kept its value from one
// that was overwritten, and show whether the source was altered. Where absence matters,
// StoredObjectAt is asked before a getter or ObjectAt runs, because those create a missing object
// and would hide the gap. Hand-built attachments, arrays and factories then cover stream identity,
// item classes and refused sources.
std::string Joined(const QStringList& lines) {
    return lines.join(QLatin1Char('\n')).toStdString();
}

struct AssignPair {
    const char* Target;
    const char* Source;
    int Copied; // the target's fields, from the first in declaration order, that take the source's
};

// gtest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// AssignPair. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const AssignPair& p, std::ostream* os) {
    *os << p.Target << " from " << p.Source;
}

// Neighbouring version numbers do not imply a shared lineage. ovCompany13 takes 43 fields from
// ovCompany12, yet ovCompany14 takes none from ovCompany13 and 46 from ovCompany19. A count of 0
// means that Assign succeeds and changes nothing, not that it raises. Both directions are listed
// for some pairs because the older record can also be the target: ovLoginInfo takes 3 fields from
// ovLoginInfo5.
const AssignPair kPairs[] = {
    // login requests
    {"ovLoginInfo5", "ovLoginInfo2", 4},
    {"ovLoginInfo", "ovLoginInfo5", 3},
    {"ovLoginInfo5", "ovLoginResult19", 0},
    {"ovLoginInfo2", "ovUser6", 0},
    // login result components
    {"ovStructureDates3", "ovStructureDates", 3},
    {"ovStructureDates", "ovStructureDates3", 3},
    {"ovSchedulingInfo", "ovStructureDates", 0},
    {"ovStructureDates", "ovSchedulingInfo", 0},
    // login results: three lineages
    {"ovLoginResult19", "ovLoginResult17", 24},
    {"ovLoginResult14", "ovLogoutInfo", 7},
    {"ovLoginResult16", "ovLoginResult15", 23},
    {"ovLoginResult17", "ovLoginResult16", 0},
    {"ovLoginResult15", "ovLoginResult14", 0},
    {"ovLoginResult15", "ovLogoutInfo", 0},
    {"ovLoginResult16", "ovLogoutInfo", 0},
    {"ovLoginResult17", "ovLogoutInfo", 0},
    {"ovLoginResult18", "ovLogoutInfo", 0},
    {"ovLoginResult19", "ovLogoutInfo", 0},
    {"ovLoginResult19", "ovLoginResult16", 0},
    // e-mail
    {"ovEmail2", "ovEmail", 6},
    {"ovEmail", "ovEmail2", 6},
    {"ovEmailAttachment", "ovEmailAttachment", 4},
    // users
    {"ovUser6", "ovUser5", 16},
    {"ovUser", "ovUserBrowse", 3},
    {"ovUserApplication", "ovApplication", 0},
    {"ovApplication", "ovUserApplication", 0},
    // companies
    {"ovCompany7", "ovCompany3", 33},
    {"ovCompany", "ovCompanyBrowse", 4},
    {"ovCompany8", "ovCompany7", 0},
    {"ovCompany9", "ovCompany8", 39},
    {"ovCompany11", "ovCompany12", 0},
    {"ovCompany12", "ovCompany11", 0},
    {"ovCompany13", "ovCompany12", 43},
    {"ovCompany19", "ovCompany16", 49},
    {"ovCompany14", "ovCompany19", 46},
    {"ovCompany14", "ovCompany13", 0},
    {"ovCompany22", "ovCompany20", 55},
    {"ovCompany20", "ovCompany22", 55},
    {"ovCompany20", "ovCompany19", 0},
    {"ovCompany23", "ovCompany22", 0},
    {"ovCompany22", "ovCompany23", 0},
    // company queries and structures
    {"ovRequestCompanies3", "ovRequestCompanies", 2},
    {"ovRequestCompanies3", "ovRequestCompany", 0},
    {"ovRequestCompanies2", "ovRequestCompanies3", 5},
    {"ovCompanyStructResponse", "ovCompanyStructRequest", 0},
    // leads
    {"ovCompanyLead3", "ovCompanyLead", 15},
    {"ovCompanyLead3", "ovCompanyLead2", 25},
    {"ovCompanyLead", "ovCompanyLead3", 15},
    {"ovCompanyLead3", "ovCompany23", 0},
    {"ovCompany23", "ovCompanyLead3", 0},
    // content records
    {"ovNews", "ovWebLink", 0},
    {"ovPressRelease", "ovNews", 0},
    // web-site settings
    {"ovWebsiteSettings11", "ovWebsiteSettings2", 12},
    {"ovWebsiteSettings5", "ovWebsiteSettings11", 15},
    {"ovAuthorizeNetSettings", "ovWebsiteSettings2", 0},
    {"ovWebsiteSettings2", "ovAuthorizeNetSettings", 0},
    {"ovWebsiteSettings18", "ovWebsiteSettings16", 38},
    {"ovWebsiteSettings12", "ovWebsiteSettings11", 28},
    {"ovHyperLink", "ovWebsiteSettings18", 0},
    {"ovWebsiteSettings18", "ovHyperLink", 0},
    // fit guide options
    {"ovFitGuideOptions2", "ovFitGuideOptions5", 9},
    {"ovFitGuideOptions5", "ovFitGuideOptions", 5},
    {"ovFitGuideProductAttribute", "ovFitGuideOptions", 0},
    {"ovFitGuideOptions", "ovFitGuideProductAttribute", 0},
    {"ovFitGuideProductAttribute", "ovFitGuideAttribute", 0},
};

class AssignBetween : public ::testing::TestWithParam<AssignPair> {};

TEST_P(AssignBetween, CopiesTheSharedLevelsOnly) {
    const AssignPair& pair = GetParam();
    std::unique_ptr<TROComplexType> target = NewRecord(QString::fromUtf8(pair.Target));
    // A second record with the target's class and seed keeps the values from before the
    // assignment. The fields that must not be copied are compared with it, which relies on
    // FillRecord giving the same values for the same seed.
    std::unique_ptr<TROComplexType> before = NewRecord(QString::fromUtf8(pair.Target));
    std::unique_ptr<TROComplexType> source = NewRecord(QString::fromUtf8(pair.Source));
    std::unique_ptr<TROComplexType> sourceBefore = NewRecord(QString::fromUtf8(pair.Source));
    // Seeds of different parity: every field of the source differs from the target's.
    FillRecord(*target, 2);
    FillRecord(*before, 2);
    FillRecord(*source, 1);
    FillRecord(*sourceBefore, 1);

    // Pairs with a count of 0 pass through here too: unrelated records are accepted without an
    // error, unlike the sources in kRefusedSources.
    ASSERT_NO_THROW(target->Assign(source.get()));

    const TROClassLayout& layout = target->Info()->Layout();
    // A count larger than the target's field list would otherwise go unnoticed, since the loop
    // below ends at the last field and would simply treat all of them as copied.
    ASSERT_LE(pair.Copied, static_cast<int>(layout.Fields.size()));
    // For ovLoginInfo5 from ovLoginInfo2 with a count of 4, indexes 0 to 3 must match the source
    // and every index from 4 on must still match the snapshot. A field copied too many fails just
    // as one copied too few.
    for (int i = 0; i < static_cast<int>(layout.Fields.size()); ++i) {
        const QString name = QString::fromUtf8(layout.Fields[i]->Name);
        const bool object = IsObjectKind(layout.Fields[i]->Type.Kind);
        if (i < pair.Copied) {
            // The source's index is looked up by name, so the check does not depend on both
            // classes placing the field at the same position. A negative result means that the
            // source lacks a field the table claims is shared.
            const int from = source->Info()->Layout().IndexOf(name);
            ASSERT_GE(from, 0) << name.toStdString();
            // Nested objects are compared by content, because a deep copy has an address of its
            // own and comparing pointers would fail on a correct result.
            if (object)
                EXPECT_EQ(Joined(Differences(source->StoredObjectAt(from),
                                             target->StoredObjectAt(i), name)),
                          "");
            else
                EXPECT_EQ(target->FieldValue(i), source->FieldValue(from)) << name.toStdString();
        } else if (object) {
            // An object outside the shared levels must neither be freed nor refilled, so its
            // content is held against the snapshot's object.
            EXPECT_EQ(
                Joined(Differences(before->StoredObjectAt(i), target->StoredObjectAt(i), name)),
                "");
        } else {
            EXPECT_EQ(target->FieldValue(i), before->FieldValue(i)) << name.toStdString();
        }
    }
    // Comparing with the untouched twin catches an Assign that moves a nested object out of the
    // source instead of copying it.
    EXPECT_EQ(Joined(Differences(sourceBefore.get(), source.get())), "")
        << "the source must stay as it was";
}

// The generated name, such as ovLoginInfo5_from_ovLoginInfo2, must be unique within the suite.
// Listing the same pair twice makes gtest reject the registration.
INSTANTIATE_TEST_SUITE_P(Pairs, AssignBetween, ::testing::ValuesIn(kPairs), [](const auto& info) {
    return std::string(info.param.Target) + "_from_" + info.param.Source;
});

struct AbsentSource {
    const char* Target;
    const char* Source;
    const char* Field; // an object field the source never created
};

void PrintTo(const AbsentSource& c, std::ostream* os) {
    *os << c.Target << "." << c.Field << " from " << c.Source;
}

// Each field must exist in both classes and lie in a level they share. For a field outside the
// shared levels Assign would leave the target's object alone, and the expected null would never
// appear. Rows with the same class on both sides test the plain copy, the others test the copy
// across versions.
const AbsentSource kAbsentSources[] = {
    {"ovLoginResult19", "ovLoginResult19", "StructureDates"},
    {"ovLoginResult19", "ovLoginResult17", "Services"},
    {"ovLoginResult14", "ovLoginResult3", "VehicleSubscriptionInfo"},
    {"ovVehicleSubscriptionInfo", "ovVehicleSubscriptionInfo", "SubscribedVehicleIds"},
    {"ovUser6", "ovUser2", "Applications"},
    {"ovCompany7", "ovCompany4", "Locales"},
    {"ovCompany19", "ovCompany14", "Calls"},
    {"ovCompany22", "ovCompany20", "DealerLocators"},
    {"ovCompany23", "ovCompany23", "Users"},
    {"ovCompanyLead3", "ovCompanyLead", "Calls"},
    {"ovLTemplate", "ovLTemplate", "Locales"},
    {"ovCompanyStructResponse", "ovCompanyStructResponse", "Manufacturers"},
    {"ovRequestCompanies3", "ovRequestCompanies3", "ApplicationIds"},
    {"ovWebsiteSettings18", "ovWebsiteSettings17", "FitGuideProductAttributes"},
    {"ovWebsiteSettings12", "ovWebsiteSettings12", "Hyperlinks"},
    {"ovEmail2", "ovEmail2", "Attachments"},
    {"ovEmailAttachment", "ovEmailAttachment", "Content"},
};

class AssignFromAbsent : public ::testing::TestWithParam<AbsentSource> {};

TEST_P(AssignFromAbsent, FreesTheTargetsObjectAndLeavesTheSourceWithout) {
    const AbsentSource& c = GetParam();
    std::unique_ptr<TROComplexType> target = NewRecord(QString::fromUtf8(c.Target));
    std::unique_ptr<TROComplexType> source = NewRecord(QString::fromUtf8(c.Source));
    FillRecord(*target, 2);
    FillRecord(*source, 1);
    // The two indexes are looked up separately because target and source may be different classes
    // with different layouts.
    const int mine = target->Info()->Layout().IndexOf(QString::fromUtf8(c.Field));
    const int theirs = source->Info()->Layout().IndexOf(QString::fromUtf8(c.Field));
    ASSERT_GE(mine, 0);
    ASSERT_GE(theirs, 0);
    // FillRecord may have put an object in the field, so it is taken out here to bring about the
    // absent state the case is about.
    source->TakeObjectAt(theirs);
    // If the target held nothing beforehand, the null expected after the assignment would prove
    // nothing.
    ASSERT_NE(target->StoredObjectAt(mine), nullptr);

    target->Assign(source.get());

    // Both null checks have to come before ObjectAt below, which creates the object on demand and
    // would make the field look filled.
    EXPECT_EQ(target->StoredObjectAt(mine), nullptr);
    EXPECT_EQ(source->StoredObjectAt(theirs), nullptr);
    // Reading the field afterwards gives a new empty object of the declared class.
    TROPersistent* fresh = target->ObjectAt(mine);
    ASSERT_NE(fresh, nullptr);
    // NewInstance supplies an unfilled object of the same class. No difference from it means that
    // none of the values from seed 2 survived in the recreated field.
    std::unique_ptr<TROPersistent> empty = fresh->NewInstance();
    EXPECT_EQ(Joined(Differences(empty.get(), fresh)), "");
}

INSTANTIATE_TEST_SUITE_P(Fields, AssignFromAbsent, ::testing::ValuesIn(kAbsentSources),
                         [](const auto& info) {
                             return std::string(info.param.Target) + "_" + info.param.Field +
                                    "_from_" + info.param.Source;
                         });

TEST(AssignContent, AttachmentGetsAStreamOfItsOwnWithTheSameBytes) {
    ovEmailAttachment source;
    // The length is given explicitly because the text contains a zero byte; without it QByteArray
    // would stop after the 8 bytes of "%PDF-1.4". The 17 bytes are the 16 written characters and
    // the terminating zero of the literal.
    const QByteArray bytes("%PDF-1.4\0\xff\x10 body", 17);
    source.GetContent()->SetData(bytes);
    source.SetFileName(QStringLiteral("wiring.pdf"));
    ovEmailAttachment target;
    target.GetContent()->SetData(QByteArray("old"));
    // The address is noted before the assignment so that the test can tell copying into the
    // existing stream from replacing it. Code that holds on to the pointer depends on this.
    TROBinaryMemoryStream* held = target.GetContent();

    target.Assign(&source);

    ASSERT_NE(target.GetContent(), source.GetContent());
    EXPECT_EQ(target.GetContent(), held) << "the target copies into the stream it holds";
    EXPECT_EQ(target.GetContent()->Data(), bytes);
    EXPECT_EQ(target.GetFileName(), QStringLiteral("wiring.pdf"));
    // Changing the source afterwards shows that the bytes themselves were copied: with a shared
    // stream the target would now read "changed".
    source.GetContent()->SetData(QByteArray("changed"));
    EXPECT_EQ(target.GetContent()->Data(), bytes);
}

TEST(AssignContent, AttachmentWithoutContentWritesAnEmptyBinaryValue) {
    for (MessageKind kind : {MessageKind::Binary, MessageKind::Soap}) {
        ovEmailAttachment fresh;
        // The attachment is written without its content ever having been read or set, so a stream
        // can only come into being during the writing itself.
        std::unique_ptr<TROPersistent> read = RoundTrip(kind, ovEmailAttachment::ClassInfo, &fresh);
        auto* attachment = dynamic_cast<ovEmailAttachment*>(read.get());
        ASSERT_NE(attachment, nullptr);
        const int content = attachment->Info()->Layout().IndexOf(QStringLiteral("Content"));
        // The stored slot is checked before GetContent is called on the next line, since the
        // getter would create a stream and hide one that had not arrived.
        ASSERT_NE(attachment->StoredObjectAt(content), nullptr) << MessageKindName(kind);
        EXPECT_EQ(attachment->GetContent()->Size(), 0);
        EXPECT_NE(fresh.StoredObjectAt(content), nullptr) << "writing went through the getter";
    }
}

TEST(AssignArrays, CopyKeepsItemClassesAndAbsentEntriesAndSharesNoItem) {
    ovUser3Array source;
    // A later record class goes into an array declared for ovUser3, so the copy has to follow the
    // class of the item and not the item class of the array.
    auto later = std::make_unique<ovUser6>();
    FillRecord(*later, 1);
    source.Add(std::move(later));
    // A null entry counts as an element and must keep its position, which is why the copy is
    // expected to hold 3 items and not 2.
    source.Add(nullptr);
    auto plain = std::make_unique<ovUser3>();
    FillRecord(*plain, 3);
    source.Add(std::move(plain));
    ovUser3Array target;
    // The item already in the target shows that Assign replaces the contents. Appending would give
    // 4 items instead of 3.
    target.Add(std::make_unique<ovUser3>());

    target.Assign(&source);

    ASSERT_EQ(target.Count(), 3);
    // Creating the copy from the array's declared item class would give an ovUser3 here and lose
    // the fields that ovUser6 adds.
    EXPECT_EQ(target.Items(0)->ClassName(), QStringLiteral("ovUser6"));
    EXPECT_EQ(target.Items(1), nullptr);
    EXPECT_EQ(Joined(Differences(&source, &target)), "");
}

// The objects are described by factories rather than held in the table, so each case builds its
// own pair when it runs and the static table owns no records.
struct RefusedSource {
    const char* Case;
    std::function<std::unique_ptr<TROPersistent>()> Target;
    std::function<std::unique_ptr<TROPersistent>()> Source; // null: no source at all
    const char* Message;
};

void PrintTo(const RefusedSource& c, std::ostream* os) {
    *os << c.Case;
}

// The lambda returns a unique_ptr to T, which std::function converts to the base pointer. That
// lets records, arrays and byte streams share one table column.
template <class T> std::function<std::unique_ptr<TROPersistent>()> Make() {
    return [] { return std::make_unique<T>(); };
}

// The message names the source class first and the target class second, with "nil" standing in
// when there is no source. Arrays are stricter than records here: ovUser2Array is refused by
// ovUser3Array, while unrelated records are accepted and copy nothing.
const RefusedSource kRefusedSources[] = {
    {"RecordFromNothing", Make<ovLoginInfo5>(), nullptr, "Cannot assign a nil to a ovLoginInfo5"},
    {"RecordFromByteStream", Make<ovLoginInfo5>(), Make<TROBinaryMemoryStream>(),
     "Cannot assign a TROBinaryMemoryStream to a ovLoginInfo5"},
    {"ArrayFromNothing", Make<ovUser3Array>(), nullptr, "Cannot assign a nil to a ovUser3Array"},
    {"ArrayFromAnotherArrayClass", Make<ovUser3Array>(), Make<ovUser2Array>(),
     "Cannot assign a ovUser2Array to a ovUser3Array"},
    {"ArrayFromItsItemRecord", Make<ovUser3Array>(), Make<ovUser3>(),
     "Cannot assign a ovUser3 to a ovUser3Array"},
};

class AssignRefused : public ::testing::TestWithParam<RefusedSource> {};

TEST_P(AssignRefused, RaisesTheConversionError) {
    std::unique_ptr<TROPersistent> target = GetParam().Target();
    // The factory is tested before the call because invoking an empty std::function throws
    // std::bad_function_call.
    std::unique_ptr<TROPersistent> source = GetParam().Source ? GetParam().Source() : nullptr;
    // A try block is used instead of EXPECT_THROW because the text has to be checked as well. An
    // exception of another type is not caught here and fails the test.
    try {
        target->Assign(source.get());
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message().toStdString(), GetParam().Message);
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, AssignRefused, ::testing::ValuesIn(kRefusedSources),
                         [](const auto& info) { return std::string(info.param.Case); });

} // namespace
