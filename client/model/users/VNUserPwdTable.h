#pragma once

#include <QList>
#include <QObject>
#include <QString>

// One stored security answer: the catalogue question and the stored form of the answer.
struct SecurityAnswer {
    qint32 QuestionID = 0;
    QString Answer;
};

// Accessor of the table TUserPwdSecurity: the super user's two security answers, stored only
// in the cipher's stored form. One object per use, on the stack; called on the GUI thread.
class VNUserPwdTable : public QObject
{
    Q_OBJECT
public:
    // Question ids of the catalogue: the first answer's question among 0-4, the second's
    // among 5-9; the text of question n is string id kFirstQuestionTextId + n.
    static constexpr int kQuestionCount = 10;
    static constexpr int kFirstGroupEnd = 5;
    static constexpr int kFirstQuestionTextId = 954;

    explicit VNUserPwdTable(QObject* parent = nullptr);

    // Inserts the answers in list order, one waiting statement each.
    void setSecurityAnswer(const QList<SecurityAnswer>& answers);
    // The rows in stored order, appended to m_answers; returns a copy of m_answers.
    QList<SecurityAnswer> getSecurityAnswer();
    void clearData();

    // Replaces the stored pair in one transaction: deletes every row and inserts the two
    // answers, or changes nothing. Refused (false, table untouched) unless the pair is valid:
    // first question 0-4, second 5-9, both answers stored forms. False also when a statement
    // or the transaction failed; the old pair then stays.
    bool replaceSecurityAnswers(const SecurityAnswer& first, const SecurityAnswer& second);

    // Whether two typed answers match the stored pair: the first two rows must both be valid
    // (question id 0-9, answer a stored form), with their questions equal to the ones asked
    // and each typed answer enciphering to the stored one. Fewer than two valid rows never
    // match. Reads through a fresh read, not m_answers.
    bool checkAnswers(int firstQuestionId, const QString& firstAnswer, int secondQuestionId,
                      const QString& secondAnswer);

    // Whether a row read back is usable: question id 0-9 and an answer in stored form.
    static bool isValidRow(const SecurityAnswer& row);

    QList<SecurityAnswer> m_answers;
};
