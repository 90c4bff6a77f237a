#pragma once

#include <QFrame>

class QAction;
class QLineEdit;

// One-line search field with a magnifier action at its right end; triggering the action
// reports the typed text, unchanged, unless it is empty.
class Widget_SearchBox : public QFrame
{
    Q_OBJECT

public:
    explicit Widget_SearchBox(QWidget *parent = nullptr);
    ~Widget_SearchBox() override;

    QAction *searchAction() const { return m_pSearchAction; }

signals:
    void searchRequest(const QString &text);

private slots:
    void searchBtnClicked();

private:
    void setupUi();

    QLineEdit *m_pSearchEdt = nullptr;
    QAction *m_pSearchAction = nullptr;
};
