/*
 * Runs the panel's dialogs from a script and reads the view tables back as strings to compare.
 * SetUp resets the tables and installs a runner that takes the next name from the shared answer
 * list for each name dialog. Answers must be set before the action that opens a dialog, and
 * TearDown fails the test if some are left.
 */
#include "ViewTreeTestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVariant>

#include "AddCruiseTaskDialog.h"
#include "Dialog_Base.h"
#include "Dialog_TitleBar.h"
#include "VNWindBase.h"
#include "WorkerQueries.h"

namespace viewtreetest {

void ViewTreeTest::SetUp()
{
    for (const char* sql : {"DELETE FROM TTreeChannel", "DELETE FROM TTreeGroup",
                            "INSERT INTO TTreeGroup(ID, Name, ParentID, Path, ScreenIndex, type) VALUES (1, 'Views', 0, '', 0, 1)"}) {
        ASSERT_TRUE(tabletest::Exec(QString::fromLatin1(sql))) << sql;
    }
    VNWindBase::setDialogRunner([this](QDialog& dialog) {
        auto* frame = qobject_cast<Dialog_Base*>(&dialog);
        // A dialog of another class still adds an empty entry, so the list grows by one per run.
        titles << (frame != nullptr ? frame->windowTitle() : QString());
        // The view editor is left at once; the tests hand the panel its results themselves.
        if (dialog.findChild<AddCruiseTaskDialog*>() != nullptr) {
            // Returns before the answer list is touched, so the editor uses up no scripted name.
            return int(kResultCancelled);
        }
        if (m_answers.isEmpty()) {
            ADD_FAILURE() << "an unexpected dialog";
            return -1;
        }
        const QString name = m_answers.takeFirst();
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit"));
        const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>(QStringLiteral("tablebtn"));
        if (edit == nullptr || buttons.size() != 2) {
            ADD_FAILURE() << "not the name dialog";
            return -1;
        }
        // Zero stands for still open: after OK, a result that is still 0 leads to the cancel click
        // below.
        dialog.setResult(0);
        if (!name.isEmpty()) {
            edit->clear();
            QTest::keyClicks(edit, name);
            buttons.at(0)->click();
        }
        if (dialog.result() == 0) {
            buttons.at(1)->click();
        }
        return dialog.result();
    });
}

void ViewTreeTest::TearDown()
{
    // The runner captures this fixture, so it must go before the fixture is destroyed.
    VNWindBase::setDialogRunner(nullptr);
    EXPECT_TRUE(m_answers.isEmpty()) << "dialogs that never came: " << m_answers.join(',').toStdString();
}

void ViewTreeTest::answerNames(const QStringList& names)
{
    m_answers = names;
}

QStringList GroupRows()
{
    QStringList out;
    // The left join keeps a group without a parent row: the seeded one reads "Views@-/1/0".
    for (const QVariantList& row :
         tabletest::Select(QStringLiteral("SELECT g.Name, coalesce(p.Name, '-'), g.type, g.ScreenIndex FROM TTreeGroup g "
                                          "LEFT JOIN TTreeGroup p ON p.ID = g.ParentID ORDER BY g.ID"))) {
        out << QStringLiteral("%1@%2/%3/%4").arg(row[0].toString(), row[1].toString()).arg(row[2].toInt()).arg(row[3].toInt());
    }
    return out;
}

QStringList ChannelRows()
{
    QStringList out;
    // The inner join leaves out a channel whose group row is gone.
    for (const QVariantList& row : tabletest::Select(
             QStringLiteral("SELECT g.Name, c.ChID, c.VideoIndex, c.ChStream FROM TTreeChannel c "
                            "JOIN TTreeGroup g ON g.ID = c.GroupID ORDER BY c.ID"))) {
        out << QStringLiteral("%1:%2@%3/%4").arg(row[0].toString()).arg(row[1].toLongLong()).arg(row[2].toLongLong()).arg(row[3].toLongLong());
    }
    return out;
}

}  // namespace viewtreetest
