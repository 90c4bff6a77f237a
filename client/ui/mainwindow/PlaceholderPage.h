#pragma once

#include <QString>
#include <QWidget>

// Stands in for a page whose library has not registered its factory: shows the page's tab
// icon and text, so the tab works like any other; it keeps the page key for the window.
class PlaceholderPage : public QWidget
{
    Q_OBJECT
public:
    PlaceholderPage(const QString& key, const QString& iconPath, const QString& text,
                    QWidget* parent = nullptr);

    const QString& pageKey() const { return m_key; }
    const QString& iconPath() const { return m_iconPath; }
    const QString& text() const { return m_text; }

private:
    QString m_key;
    QString m_iconPath;
    QString m_text;
};
