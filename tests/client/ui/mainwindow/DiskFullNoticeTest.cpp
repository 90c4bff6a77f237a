// Disk-full notices: at most one toast per 12 seconds, naming the mount point of the path.
#include "DiskFullNotice.h"
#include "XmlLanguage.h"

#include <QStorageInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(DiskFullNotice, NoticesAtZeroFiveAndTwelveSecondsShowTheFirstAndTheThird)
{
    const QDateTime start(QDate(2024, 3, 1), QTime(10, 0, 0));
    QDateTime now = start;
    QStringList shown;
    DiskFullNotice notice([&now] { return now; }, [&shown](const QString& text) { shown << text; });

    struct Step {
        int atSecs;
        bool shown;
    };
    // Twelve seconds count from the last notice shown, not from the last one asked for: the
    // refused call at 5 does not delay the one at 12. After that, 23 is only 11 seconds later and
    // is refused, while 24 is allowed.
    const Step steps[] = {{0, true}, {5, false}, {12, true}, {23, false}, {24, true}};
    for (const Step& step : steps) {
        now = start.addSecs(step.atSecs);
        EXPECT_EQ(notice.notify(QStringLiteral("/")), step.shown) << step.atSecs;
    }
    EXPECT_EQ(shown.size(), 3);
}

TEST(DiskFullNotice, ATimeGoingBackwardsShowsNothing)
{
    const QDateTime start(QDate(2024, 3, 1), QTime(10, 0, 0));
    QDateTime now = start;
    int shown = 0;
    DiskFullNotice notice([&now] { return now; }, [&shown](const QString&) { ++shown; });
    notice.notify(QStringLiteral("/"));
    // One minute before the notice just shown, so the elapsed time is negative and must not count
    // as a finished wait.
    now = start.addSecs(-60);
    EXPECT_FALSE(notice.notify(QStringLiteral("/")));
    EXPECT_EQ(shown, 1);
}

TEST(DiskFullNotice, TheTextNamesTheMountPointNotTheFirstCharacter)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Looked up at run time, since the temporary folder may lie on any mount.
    const QString mount = QStorageInfo(dir.path()).rootPath();
    ASSERT_FALSE(mount.isEmpty());
    const QString text = LoadStringFromID(DiskFullNotice::kTextId);

    struct Case {
        const char* name;
        QString path;
        QString expected;
    };
    // A missing folder must still resolve to the mount it would lie on. Empty and blank paths name
    // no mount and give the bare text, without a leading blank.
    const Case cases[] = {
        {"an existing folder", dir.path(), mount + QLatin1Char(' ') + text},
        {"a folder that has gone", dir.path() + QStringLiteral("/gone/deeper"), mount + QLatin1Char(' ') + text},
        {"the root", QStringLiteral("/"), QStorageInfo::root().rootPath() + QLatin1Char(' ') + text},
        {"an empty path", QString(), text},
        {"blanks only", QStringLiteral("   "), text},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DiskFullNotice::messageFor(c.path), c.expected) << c.name;
    }
}

TEST(DiskFullNotice, AnEmptyPathStillShowsTheNotice)
{
    QStringList shown;
    // An empty clock function is passed here, so the notice has to work without one supplied by
    // the caller.
    DiskFullNotice notice(DiskFullNotice::Clock(), [&shown](const QString& text) { shown << text; });
    EXPECT_TRUE(notice.notify(QString()));
    EXPECT_EQ(shown, QStringList{LoadStringFromID(DiskFullNotice::kTextId)});
}

}  // namespace
