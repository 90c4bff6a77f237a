#pragma once

// Helpers of the setup, reset and lock-screen tests: the users tables emptied before every
// test, the operator's view of a dialog (fields, buttons and tips found by their object
// names and texts) and the toasts it showed.

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QVariantList>

#include <utility>
#include <vector>

#include "ToastProbe.h"

class QLabel;
class QPushButton;
class QWidget;
struct SecurityAnswer;

namespace setuptest {

// The page of a two-page dialog (0 or 1) and the widgets on it.
int CurrentPage(QWidget& dialog);
QWidget* Page(QWidget& dialog, int index);
// The red tip label of a page.
QLabel* Tip(QWidget& dialog, int page);
// The styled button of a page whose text is the interface string stringId.
QPushButton* Button(QWidget& dialog, int page, int stringId);
// Types text into the named field as the operator would (validators and filters apply).
void Type(QWidget& dialog, const char* field, const QString& text);
// Puts text into the named field at once, as a paste would (line-edit filters apply).
void Set(QWidget& dialog, const char* field, const QString& text);
QString FieldText(QWidget& dialog, const char* field);

// The results a dialog content reported with doneRequest, in order.
class DoneLog
{
public:
    explicit DoneLog(QWidget* content);
    int size() const { return int(m_results.size()); }
    int result(int i) const { return m_results.at(i).first; }
    QObject* object(int i) const { return m_results.at(i).second; }

private:
    std::vector<std::pair<int, QObject*>> m_results;
};

// The text of the last toast; a marker toast before an action shows whether it toasted.
using vntest::LastToast;
void MarkToasts();
QString Marker();

// The stored answer rows, in the order the table returns them.
QList<QVariantList> AnswerRows();
bool StoreAnswers(const QList<QPair<int, QString>>& plainAnswers);
// Makes the next write of the table fail (a trigger that aborts it) while when holds.
bool FailWrites(const QString& table, const QString& operation, const QString& when = QStringLiteral("1"));

// Every test starts with no users, no answers and no test triggers.
class UsersPagesTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace setuptest
