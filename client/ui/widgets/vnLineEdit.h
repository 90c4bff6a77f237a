#pragma once

#include <QLineEdit>

// Password field that refuses colon, semicolon, apostrophe, double quote, ampersand, plus and
// white space, and more than 32 characters. Whatever is typed or pasted, the field keeps the
// longest beginning of the new text that passes, and reports it with pwdChanged.
class vnLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr int kMaxLength = 32;

    explicit vnLineEdit(QWidget *parent = nullptr);

    // Length of the longest beginning of `text` that the field accepts.
    static int keptPrefixLength(const QString &text);

signals:
    void pwdChanged(const QString &text);

private slots:
    void filterText(const QString &text);

private:
    bool m_bFiltering = false;
};
