#pragma once

#include <QString>

#include "Widget_DialogBase.h"

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The content of every yes-or-cancel question, hosted in a Dialog_Base whose title is the
// question's heading: Yes (or Return/Enter) ends the frame with 0, Cancel, the close button
// and Escape with -1.
class Widget_ConfirmBox : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kWidth = 330;
    static constexpr int kHeight = 120;

    explicit Widget_ConfirmBox(const QString& text, QWidget* parent = nullptr,
                               bool showCheckBox = false, const QString& checkText = QString());
    ~Widget_ConfirmBox() override;

    // Asks TEXT in a modal frame titled TITLE over WINDOW; true only for Yes.
    static bool confirmed(const QString& text, const QString& title, QWidget* window);

    // Escape is a way of saying no: it must never give the Yes value 0.
    int escapeResult() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void yesRequest();
    void cancelRequest();

private:
    void setupUi();
    void InitText();

    QVBoxLayout* verticalLayout = nullptr;
    QLabel* m_pMsg = nullptr;
    QCheckBox* checkBox = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QPushButton* m_pBtnYes = nullptr;
    QPushButton* m_pBtnCancel = nullptr;
};
