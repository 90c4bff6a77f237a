#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <QWidget>

// How a dialog's content ended it; the frame hands the value unchanged to QDialog::done, so it
// is what the frame's exec() returns.
enum ResultType {
    kResultCancelled = -1,  // Cancel buttons, the title bar's close button
    kResultConfirmed = 0,   // Yes of the confirm box, OK of some forms; no result object kept
    kResultFinished = 1,    // finished with a result object, kept in Dialog_Base::m_pResult
};

// Base of every dialog's content widget. The content reports how it ended with doneRequest
// and asks its frame (Dialog_Base) to move or to enable its close button with the other
// signals; it never sees the frame itself.
class QGridLayout;
class QLayout;

class Widget_DialogBase : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_DialogBase(QWidget* parent = nullptr);
    // inObject is what the content works on (the device an edit dialog changes, the file a
    // viewer opens); not owned.
    Widget_DialogBase(QObject* inObject, QWidget* parent);

    virtual void closeResponse();

    // What the frame's exec() returns when Escape (or reject()) ends the dialog. A content
    // whose 0 means "yes" answers with a cancel value here, so that Escape never confirms.
    virtual int escapeResult() const;

    // The reversible password cipher of stored passwords and security answers.
    QString MEncrypt(QString text);
    QString MDecrypt(QString text);

    QObject* m_pInObject = nullptr;

signals:
    void doneRequest(ResultType r, QObject* result);
    void doneClose(bool flag);
    void moveMainWindowRequest(QPoint point);
    void setCloseBtnEnable(bool b);

protected:
    // Puts content in the middle cell of grid, with stretching space on all four sides, so
    // that a small form stays centred in its dialog.
    static void centreInGrid(QGridLayout* grid, QLayout* content);

    // Draws style-sheet backgrounds and borders, which a plain QWidget subclass skips.
    void paintEvent(QPaintEvent* event) override;
};
