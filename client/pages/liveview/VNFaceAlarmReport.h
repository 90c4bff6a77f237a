#pragma once

#include <QWidget>

#include <functional>

class QGridLayout;
class QHBoxLayout;
class QListWidget;
class QTimer;
class QToolButton;
class QVBoxLayout;

// The narrow face-alarm panel at the grid's right edge. It only says what it wants (pinned
// into the layout or floating, hidden after the pointer left it); the grid places it.
class VNFaceAlarmReport : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 236;
    static constexpr int kListWidth = 232;
    static constexpr int kAutoHideMs = 3000;

    // Makes the face-alarm list that fills the panel. The list lives in a library above the
    // live view, so the application installs this once; without it the list's place stays
    // empty.
    using ListFactory = std::function<QListWidget*(QWidget* parent)>;
    static void setListFactory(ListFactory factory);

    explicit VNFaceAlarmReport(QWidget* parent);

    // Tests shorten the auto-hide delay.
    void setAutoHideInterval(int ms) { m_autoHideMs = ms; }

    // 0 floating (the state at start), 1 pinned by the operator.
    int m_nSolid = 0;

    QGridLayout* gridLayout = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QToolButton* m_pbtnFix = nullptr;
    QListWidget* listWidget = nullptr;  // null without a list factory

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The panel was pinned (1) or unpinned (0).
    void Adjustlayout(int Status);
    // The panel asks to be hidden.
    void HideFaceReport();

private slots:
    void SetSolidOrDynamic();

private:
    QTimer* m_pHideTimer = nullptr;
    int m_autoHideMs = kAutoHideMs;
};
