// The page table and its factories: every index has its key, icon and text; a page without
// a registered factory opens as a placeholder that shows them.
#include "PageFactory.h"
#include "PlaceholderPage.h"
#include "XmlLanguage.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One expected line of the page table. The key and icon are fixed literals, while the text is a
// QString because most rows look it up at run time.
struct Row {
    int index;
    const char* key;
    const char* icon;
    QString text;
};

// Looks the wording up by its id, so the expected texts follow the loaded language instead of
// being tied to one.
QString text(int id)
{
    return LoadStringFromID(id);
}

class PageFactoryTest : public ::testing::Test
{
protected:
    // The registered factories are static and would reach the next test. Clearing them also drops
    // lambdas that refer to locals of a finished test.
    void TearDown() override { PageFactory::clearFactories(); }
};

TEST_F(PageFactoryTest, EveryIndexHasItsKeyIconAndText)
{
    const Row rows[] = {
        {0, "Mainview", "home/Header/MainViewTab", text(132)},
        {1, "Remote_PlayBack", "home/Header/RemotePBTab", text(216)},
        {2, "Local_PlayBack", "home/Header/LocalPBTab", text(1148)},
        {3, "Local_Log", "home/Header/LogTab", text(744)},
        {4, "File_Management", "home/Header/FileTab", text(650)},
        {5, "Face_ID", "home/Header/HumanTab", text(651)},
        {6, "Device_Management", "home/Header/DeviceTab", text(919)},
        {7, "Alarm_Config", "home/Header/AlarmConfigTab", text(652)},
        {8, "Cruise_Setting", "home/Header/CruiseTab", text(653)},
        {9, "Account_Management", "home/Header/AccountTab", text(654)},
        {10, "Local_Record", "home/Header/RecordTab", text(1152)},
        {11, "System_Config", "home/Header/SystemTab", text(279)},
        {12, "Intelligent_Search", "home/Header/IntelligentTab", text(656)},
        {13, "Emap_Config", "home/Header/MapTab", text(1236)},
        {14, "Car_ID", "home/Header/CarTab", text(1238)},
        {15, "AI_Search", "home/Header/FaceTab", text(1153)},
        {16, "Face_Attendance", "home/Header/Attendance", QStringLiteral("Face Attendance")},
        {17, "Repeat_Visitors", "home/Header/Repeat_Visitors", QStringLiteral("Repeat Visitors")},
        {18, "Face_Config", "home/Header/FaceTab", QStringLiteral("Face Config")},
    };
    // The rows must cover the whole table, so a page added to PageFactory fails here until it gets
    // a row.
    ASSERT_EQ(int(sizeof rows / sizeof rows[0]), PageFactory::kPageCount);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        const QString key = PageFactory::keyOf(row.index);
        EXPECT_EQ(key, QLatin1String(row.key));
        // The way back from key to index shows that no two rows share a key. Icons may repeat: 15
        // and 18 both use FaceTab.
        EXPECT_EQ(PageFactory::indexOf(key), row.index);
        EXPECT_EQ(PageFactory::iconOf(key), QLatin1String(row.icon));
        // The selected icon is the plain path with a suffix: home/Header/LogTab becomes
        // home/Header/LogTab_on.
        EXPECT_EQ(PageFactory::selectedIconOf(key), QLatin1String(row.icon) + QStringLiteral("_on"));
        EXPECT_EQ(PageFactory::textOf(key), row.text);
    }
}

TEST_F(PageFactoryTest, IndexesOutsideTheTableHaveNoKey)
{
    // The last valid index is 18, so 19 is the first one past the end.
    for (int index : {-1, 19, 1000}) {
        EXPECT_TRUE(PageFactory::keyOf(index).isEmpty()) << index;
    }
    // An unknown key gives null, not a placeholder; callers have to expect that.
    EXPECT_EQ(PageFactory::create(QString(), nullptr), nullptr);
    EXPECT_EQ(PageFactory::create(QStringLiteral("NoSuchPage"), nullptr), nullptr);
}

TEST_F(PageFactoryTest, TheDeviceWebPageHasAKeyButNoIndex)
{
    const QString key = QString::fromLatin1(PageFactory::kRemoteSettingKey);
    // An index of -1 does not mean that the page is unknown: this key still has an icon, a text
    // and a widget.
    EXPECT_EQ(PageFactory::indexOf(key), -1);
    EXPECT_EQ(PageFactory::iconOf(key), QStringLiteral("home/Header/DeviceTab"));
    EXPECT_EQ(PageFactory::textOf(key), text(219));
    // Created without a parent, so the test has to own it.
    std::unique_ptr<QWidget> page(PageFactory::create(key, nullptr));
    auto* placeholder = qobject_cast<PlaceholderPage*>(page.get());
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->pageKey(), key);
}

TEST_F(PageFactoryTest, AMissingFactoryGivesAPlaceholderWithIconAndTextKeepingTheKeyUnseen)
{
    QWidget parent;
    QWidget* page = PageFactory::create(QStringLiteral("Local_Log"), &parent);
    auto* placeholder = qobject_cast<PlaceholderPage*>(page);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(page->parent(), &parent);
    EXPECT_EQ(placeholder->pageKey(), QStringLiteral("Local_Log"));
    // The placeholder holds a file path, not the table's bare icon name: the ending .png has been
    // added. Only the end is compared, which leaves the folder open.
    EXPECT_TRUE(placeholder->iconPath().endsWith(QStringLiteral("LogTab.png"))) << placeholder->iconPath().toStdString();
    EXPECT_EQ(placeholder->text(), text(744));
    auto* caption = placeholder->findChild<QLabel*>(QStringLiteral("placeholderText"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), text(744)) << "the operator never reads the internal key";
}

TEST_F(PageFactoryTest, TheIntelligentSearchPageIsAlwaysEmpty)
{
    QWidget parent;
    QWidget* page = PageFactory::create(PageFactory::keyOf(PageFactory::kEmptyPage), &parent);
    ASSERT_NE(page, nullptr);
    // With no factory registered other pages become placeholders, but this one is a bare widget
    // without even a caption.
    EXPECT_EQ(qobject_cast<PlaceholderPage*>(page), nullptr);
    EXPECT_TRUE(page->children().isEmpty());
}

TEST_F(PageFactoryTest, ARegisteredFactoryBuildsThePageUntilItIsRemoved)
{
    QWidget parent;
    QWidget* built = nullptr;
    // Keeps the address of the widget it builds, so the test can tell that create() hands out that
    // very object and no wrapper.
    PageFactory::registerFactory(11, [&built](QWidget* p) { return built = new QLabel(QStringLiteral("settings"), p); });
    EXPECT_TRUE(PageFactory::hasFactory(QStringLiteral("System_Config")));
    QWidget* page = PageFactory::create(QStringLiteral("System_Config"), &parent);
    EXPECT_EQ(page, built);
    EXPECT_EQ(page->parent(), &parent);

    // An empty factory removes the entry. It was registered by index 11 and is removed by key, so
    // both forms reach the same page.
    PageFactory::registerFactory(QStringLiteral("System_Config"), PageFactory::Factory());
    EXPECT_FALSE(PageFactory::hasFactory(QStringLiteral("System_Config")));
    EXPECT_NE(qobject_cast<PlaceholderPage*>(PageFactory::create(QStringLiteral("System_Config"), &parent)), nullptr);
}

TEST_F(PageFactoryTest, FactoriesForUnknownPagesAreRefused)
{
    // The first index past the table; its key is empty, which is why the empty key is checked
    // below too.
    PageFactory::registerFactory(19, [](QWidget* p) { return new QWidget(p); });
    PageFactory::registerFactory(QStringLiteral("Elsewhere"), [](QWidget* p) { return new QWidget(p); });
    EXPECT_FALSE(PageFactory::hasFactory(QStringLiteral("Elsewhere")));
    EXPECT_FALSE(PageFactory::hasFactory(QString()));
}

}  // namespace
