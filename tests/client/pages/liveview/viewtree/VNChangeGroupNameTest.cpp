// The view tree's name dialog: which names it takes, what it says to the others, and that
// only letters and digits can be typed or pasted.

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "LiveTestSupport.h"
#include "VNChangeGroupName.h"
#include "ViewTreeTestSupport.h"
#include "XmlLanguage.h"

namespace {

TreeNameList Names(std::initializer_list<std::pair<const char*, qint64>> records)
{
    TreeNameList out;
    for (const auto& r : records) {
        out.append(QSharedPointer<TreeNameInfo>::create(TreeNameInfo{QString::fromLatin1(r.first), r.second}));
    }
    return out;
}

// OK with each typed name: the toast or the accepted name, and the records the list holds
// afterwards. Names are unique over the whole tree, whatever the parent; the dialog's own
// opening name stays free.
TEST(VNChangeGroupNameTest, OkTakesFreeNamesOnly)
{
    struct Case {
        const char* opening;
        const char* typed;
        int toast;            // 0: accepted
    };
    const Case cases[] = {
        {"", "", VNChangeGroupName::kTextEmptyName},
        {"", "Views", VNChangeGroupName::kTextNameTaken},
        {"", "Floor", VNChangeGroupName::kTextNameTaken},   // taken under another parent
        {"", "floor", 0},                                   // names are case-sensitive
        {"Floor", "Floor", 0},                              // its own name
        {"Floor", "Lobby", 0},
        {"Lobby", "Views", VNChangeGroupName::kTextNameTaken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.opening) + " -> " + c.typed);
        VNChangeGroupName dialog(QString::fromLatin1(c.opening));
        dialog.m_nameList = Names({{"Views", 0}, {"Floor", 1}});
        dialog.setparentid(7);
        QList<int> done;
        QObject::connect(&dialog, &Widget_DialogBase::doneRequest, [&done](ResultType r, QObject*) { done << r; });
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit"));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.opening));
        edit->setText(QString::fromLatin1(c.typed));
        livetest::MarkToasts();
        dialog.findChildren<QPushButton*>(QStringLiteral("tablebtn")).at(0)->click();
        if (c.toast != 0) {
            EXPECT_EQ(livetest::LastToast(), LoadStringFromID(c.toast));
            EXPECT_EQ(done.size(), 0);
            EXPECT_TRUE(dialog.getname().isEmpty());
            EXPECT_EQ(dialog.m_nameList.size(), 2);
        } else {
            ASSERT_EQ(done.size(), 1);
            EXPECT_EQ(done.at(0), kResultFinished);
            EXPECT_EQ(dialog.getname(), QString::fromLatin1(c.typed));
            ASSERT_EQ(dialog.m_nameList.size(), 3);
            EXPECT_EQ(dialog.m_nameList.last()->m_strName, QString::fromLatin1(c.typed));
            EXPECT_EQ(dialog.m_nameList.last()->m_nParentID, 7);
        }
    }
}

// Typed and pasted text outside letters and digits never reaches the field; Cancel ends
// with -1 and no name.
TEST(VNChangeGroupNameTest, OnlyLettersAndDigitsAndCancel)
{
    VNChangeGroupName dialog(QString{});
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit"));
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, QStringLiteral("Ab 1'_-;2"));
    EXPECT_EQ(edit->text(), QStringLiteral("Ab12"));
    for (const char* pasted : {"x'y", "a b", "Lobby;DROP", "é"}) {
        edit->clear();
        QApplication::clipboard()->setText(QString::fromUtf8(pasted));
        edit->paste();
        EXPECT_TRUE(edit->text().isEmpty()) << pasted;
    }
    QApplication::clipboard()->setText(QStringLiteral("Hall2"));
    edit->paste();
    EXPECT_EQ(edit->text(), QStringLiteral("Hall2"));

    QList<int> done;
        QObject::connect(&dialog, &Widget_DialogBase::doneRequest, [&done](ResultType r, QObject*) { done << r; });
    dialog.findChildren<QPushButton*>(QStringLiteral("tablebtn")).at(1)->click();
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done.at(0), kResultCancelled);
    EXPECT_TRUE(dialog.getname().isEmpty());
    EXPECT_EQ(dialog.size(), QSize(300, 100));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("label"))->text(), LoadStringFromID(VNChangeGroupName::kTextLabel));
}

}  // namespace
