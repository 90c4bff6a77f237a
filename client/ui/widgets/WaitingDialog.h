#pragma once

#include <QDialog>

class QHBoxLayout;
class QLabel;
class QMovie;
class QToolButton;
class QVBoxLayout;

// The small busy box a page shows while it waits for a device or a worker: dark, rounded,
// with an animated picture and a line of text, on top of everything. Only its owner ends it
// (by deleting it), or the operator with its cancel button where that is shown; Escape and
// reject() leave it open. It deletes itself when closed, so owners hold it in a QPointer.
class WaitingDialog : public QDialog
{
    Q_OBJECT
public:
    // The mode every caller passes: no cancel button.
    static constexpr int kModeNoCancel = 1;
    static constexpr int kWidth = 130;
    static constexpr int kHeight = 89;

    explicit WaitingDialog(QWidget* parent = nullptr, int mode = kModeNoCancel);
    ~WaitingDialog() override;

    void Start();
    void Stop();

    // The wait is not the operator's to dismiss with Escape.
    void reject() override;

signals:
    void canselProcessReq();

protected:
    void paintEvent(QPaintEvent* event) override;
    // close() ends the dialog (and deletes it) without going through reject().
    void closeEvent(QCloseEvent* event) override;

private slots:
    void on_closeBtn_clicked();

private:
    void setupUi();

    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QToolButton* closeBtn = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* image = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QLabel* label = nullptr;
    QMovie* m_pMovie = nullptr;
    bool m_bStopped = true;
};
