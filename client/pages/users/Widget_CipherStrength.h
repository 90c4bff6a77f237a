#pragma once

#include <QString>
#include <QWidget>

// Three bars beside a new password that light up red, yellow or green with the password's
// strength. It only shows a judgement; no dialog refuses a password because of it.
class Widget_CipherStrength : public QWidget
{
    Q_OBJECT
public:
    // The levels the bars can show: grey, red, two yellow, three green.
    enum Level { kLevelNone = 0, kLevelWeak = 1, kLevelMedium = 2, kLevelStrong = 3 };

    static constexpr int kMinStrongLength = 8;
    static constexpr int kBarMinWidth = 40;
    static constexpr int kBarHeight = 10;
    static constexpr int kBarSpacing = 4;

    explicit Widget_CipherStrength(QWidget* parent = nullptr);

    // The level of a password: empty none, shorter than eight characters weak, otherwise by
    // how many of upper-case, lower-case, digit and other characters occur.
    static Level levelOf(const QString& text);

    // Shows 1, 2 or 3 as such and any other value as level 0.
    void SetPasswordLevel(unsigned char level);
    void HideStrengthLab();

public slots:
    void onPasswordEditTextChange(QString text);

private:
    QWidget* m_pLevel1 = nullptr;
    QWidget* m_pLevel2 = nullptr;
    QWidget* m_pLevel3 = nullptr;
    QString m_strRed;
    QString m_strYellow;
    QString m_strGreen;
    QString m_strGrey;
};
