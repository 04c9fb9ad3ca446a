// The application's last resort: an exception that an event handler lets through is caught by
// notify, handed to the program's error handler, and the program carries on; in a test program
// the test in which that happens fails, so the last resort never hides a missing guard.

#include "platform/base/Exception.h"
#include "platform/widgets/GuardedApplication.h"
#include "tests/support/TestApplication.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#ifdef SELFIX_TESTS_CHECK_LEAKS
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Qt is not built to unwind: an exception that runs up through QApplication::notify leaves the
// copies of the event and the guard pointer that notify holds on its stack undestroyed, which is
// what the last resort is there to survive. Those blocks are Qt's, and the leak checker is told
// to leave what is allocated while a case raises.
class QtUnwindLeaks {
public:
#ifdef SELFIX_TESTS_CHECK_LEAKS
    QtUnwindLeaks() {
        __lsan_disable();
    }
    ~QtUnwindLeaks() {
        __lsan_enable();
    }
#else
    QtUnwindLeaks() = default;
#endif
    QtUnwindLeaks(const QtUnwindLeaks&) = delete;
    QtUnwindLeaks& operator=(const QtUnwindLeaks&) = delete;
};

TEST(LastResortTest, AnExceptionAHandlerLetsThroughIsReportedCountedAndTheProgramGoesOn) {
    TestApplication();
    ASSERT_TRUE(dynamic_cast<TGuardedApplication*>(QCoreApplication::instance()));
    QStringList reported;
    const TGuardedApplication::THandler previous = TGuardedApplication::SetErrorHandler(
        [&](const std::exception& error) { reported << QString::fromUtf8(error.what()); });
    const int before = TGuardedApplication::Count();

    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked,
                     [] { throw Exception(QStringLiteral("A handler without its guard.")); });
    struct Case {
        const char* Name;
        std::function<void()> Raise;
    };
    const Case cases[] = {
        {"a click the user makes", [&] { QTest::mouseClick(&button, Qt::LeftButton); }},
        {"a queued call",
         [] {
             QMetaObject::invokeMethod(
                 QCoreApplication::instance(),
                 [] { throw Exception(QStringLiteral("A handler without its guard.")); },
                 Qt::QueuedConnection);
             QCoreApplication::processEvents();
         }},
        {"a timer",
         [] {
             bool fired = false;
             QTimer::singleShot(1, [&fired] {
                 fired = true;
                 throw Exception(QStringLiteral("A handler without its guard."));
             });
             QTRY_VERIFY(fired);
         }},
        {"what is no exception of the program's", [] {
             QMetaObject::invokeMethod(
                 QCoreApplication::instance(), [] { throw 42; }, Qt::QueuedConnection);
             QCoreApplication::processEvents();
         }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const int reports = int(reported.size());
        ::testing::TestPartResultArray failures;
        {
            ::testing::ScopedFakeTestPartResultReporter intercept(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                &failures);
            [[maybe_unused]] const QtUnwindLeaks qtLeaks;
            c.Raise();
        }
        // The test in which it happened fails, naming the error.
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures.GetTestPartResult(0).nonfatally_failed());
        EXPECT_TRUE(std::string(failures.GetTestPartResult(0).message()).find("last resort") !=
                    std::string::npos)
            << failures.GetTestPartResult(0).message();
        // The program's handler told the user, and the program goes on.
        ASSERT_EQ(int(reported.size()), reports + 1);
        EXPECT_FALSE(reported.back().isEmpty());
    }
    EXPECT_EQ(TGuardedApplication::Count(), before + int(std::size(cases)));
    EXPECT_EQ(reported.front(), QStringLiteral("A handler without its guard."));
    EXPECT_EQ(reported.back(), QStringLiteral("An unknown error occurred."));
    TGuardedApplication::SetErrorHandler(previous);
}

} // namespace
