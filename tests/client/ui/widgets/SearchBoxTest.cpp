// The search box reports its text, unchanged, when the magnifier action is triggered.
#include "Widget_SearchBox.h"
#include "XmlLanguage.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>

namespace {

// The starting text is real content and is reported like typed text. Only an empty field holds the
// signal back.
TEST(SearchBox, ReportsTextUnlessEmpty)
{
    Widget_SearchBox box;
    auto *edit = box.findChild<QLineEdit *>(QStringLiteral("searchEdt"));
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->text(), LoadStringFromID(764)) << "the text itself, not a placeholder";
    ASSERT_TRUE(edit->actions().contains(box.searchAction()));

    QSignalSpy spy(&box, &Widget_SearchBox::searchRequest);
    box.searchAction()->trigger();
    ASSERT_EQ(spy.size(), 1);
    // takeFirst() also empties the spy, so the later checks count new signals only.
    EXPECT_EQ(spy.takeFirst().at(0).toString(), LoadStringFromID(764));

    edit->clear();
    box.searchAction()->trigger();
    EXPECT_TRUE(spy.isEmpty());

    // Blanks are not trimmed, so two spaces count as text and arrive as two spaces.
    edit->setText(QStringLiteral("  "));
    box.searchAction()->trigger();
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.takeFirst().at(0).toString(), QStringLiteral("  "));
}

} // namespace
