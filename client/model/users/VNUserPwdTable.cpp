/*
 * Keeps the answers to the security questions, one from each of two question groups, and checks
 * typed answers against them. replaceSecurityAnswers swaps the old pair for a new one in a single
 * transaction, so a failure leaves the old pair in force. checkAnswers compares by position, which
 * is why the answer of the first group is inserted first.
 */
#include "VNUserPwdTable.h"

#include <QSqlQuery>
#include <QVariant>

#include "DataBaseWrap.h"
#include "PasswordCipher.h"
#include "VNUserTable.h"
#include "vnDataBase.h"

namespace {

const char kInsert[] = "INSERT INTO TUserPwdSecurity(QuestionID, Answer)VALUES(?, ?)";
const char kDelete[] = "DELETE FROM TUserPwdSecurity";

bool inFirstGroup(int questionId)
{
    return questionId >= 0 && questionId < VNUserPwdTable::kFirstGroupEnd;
}

// kFirstGroupEnd itself already belongs to this group, so the two ranges meet without a gap or an
// overlap.
bool inSecondGroup(int questionId)
{
    return questionId >= VNUserPwdTable::kFirstGroupEnd && questionId < VNUserPwdTable::kQuestionCount;
}

}  // namespace

VNUserPwdTable::VNUserPwdTable(QObject* parent) : QObject(parent) {}

void VNUserPwdTable::setSecurityAnswer(const QList<SecurityAnswer>& answers)
{
    DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
    if (wrap == nullptr) {
        return;
    }
    for (const SecurityAnswer& answer : answers) {
        // Adds to the rows already stored. Each answer is a statement of its own, so one that
        // fails does not undo the others.
        wrap->sendSqlexec(QString::fromLatin1(kInsert), {answer.QuestionID, answer.Answer}, sqlCallback());
    }
}

QList<SecurityAnswer> VNUserPwdTable::getSecurityAnswer()
{
    if (DataBaseWrap* wrap = DataBaseWrap::getDbWrap()) {
        wrap->sendSqlexec(QStringLiteral("SELECT QuestionID,Answer FROM TUserPwdSecurity "), {},
                          [this](QSqlQuery* q, bool ok) {
                              while (ok && q != nullptr && q->next()) {
                                  SecurityAnswer row;
                                  row.QuestionID = q->value(0).toInt();
                                  row.Answer = q->value(1).toString();
                                  m_answers.append(row);
                              }
                          });
    }
    return m_answers;
}

void VNUserPwdTable::clearData()
{
    if (DataBaseWrap* wrap = DataBaseWrap::getDbWrap()) {
        wrap->sendSqlexec(QString::fromLatin1(kDelete), {}, sqlCallback());
    }
}

bool VNUserPwdTable::replaceSecurityAnswers(const SecurityAnswer& first, const SecurityAnswer& second)
{
    // Everything is checked before the delete, so a rejected pair leaves the stored answers
    // untouched. The answers must arrive in stored form already, as nothing here converts them.
    if (!inFirstGroup(first.QuestionID) || !inSecondGroup(second.QuestionID) ||
        !PasswordCipher::isStoredForm(first.Answer) || !PasswordCipher::isStoredForm(second.Answer)) {
        return false;
    }
    DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
    if (wrap == nullptr) {
        return false;
    }
    // The job writes this through a reference while the caller waits, and it stays false when the
    // job cannot begin its transaction.
    bool replaced = false;
    // One job on the database thread's connection: the delete and both inserts commit
    // together or, when any of them fails, are rolled back together.
    wrap->sendSqlexec([&](QSqlQuery*, bool) {
        // The connection object is made inside the job because a Qt database connection may be
        // used only on the thread that created it.
        vnDataBase db;
        if (!db.isUsable() || !db.beginTransaction()) {
            return;
        }
        // The chain stops at the first failure, so no answer is inserted when the delete has
        // failed.
        const bool ok = db.execSql(QString::fromLatin1(kDelete)) &&
                        db.execSql(QString::fromLatin1(kInsert), {first.QuestionID, first.Answer}) &&
                        db.execSql(QString::fromLatin1(kInsert), {second.QuestionID, second.Answer});
        if (ok) {
            replaced = db.endTransaction();
        }
        // This covers a failed statement as well as a failed commit, so the connection is not left
        // inside an open transaction.
        if (!replaced) {
            db.execSql(QStringLiteral("ROLLBACK"));
        }
    });
    return replaced;
}

bool VNUserPwdTable::isValidRow(const SecurityAnswer& row)
{
    return row.QuestionID >= 0 && row.QuestionID < kQuestionCount && PasswordCipher::isStoredForm(row.Answer);
}

bool VNUserPwdTable::checkAnswers(int firstQuestionId, const QString& firstAnswer, int secondQuestionId,
                                  const QString& secondAnswer)
{
    // getSecurityAnswer appends to the object's own list, so a fresh reader makes sure that only
    // the rows of this one read are compared.
    VNUserPwdTable reader;
    const QList<SecurityAnswer> rows = reader.getSecurityAnswer();
    // The size is tested first, as at(1) needs two rows. Rows after the second are ignored.
    if (rows.size() < 2 || !isValidRow(rows.at(0)) || !isValidRow(rows.at(1))) {
        return false;
    }
    // Both questions and both answers must fit their positions: the right pair given in swapped
    // order is refused. The question IDs are compared first, so no answer is matched against the
    // wrong question.
    return rows.at(0).QuestionID == firstQuestionId && rows.at(1).QuestionID == secondQuestionId &&
           PasswordCipher::matches(rows.at(0).Answer, firstAnswer) &&
           PasswordCipher::matches(rows.at(1).Answer, secondAnswer);
}
