#pragma once

#include <QFrame>
#include <QString>

class QEvent;
class QMouseEvent;
class Ui_VNFaceDevBtn;

// One device's tab in a row of device tabs: the device name (with the result count in
// brackets once one is known), a close button and a selected look. The face pages own their
// tabs; the look follows the dynamic properties "hover", "selected" and "pressed", which the
// application style sheet matches.
class VNFaceDevBtn : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kCloseWidth = 20;
    static constexpr int kCloseIconSize = 16;

    explicit VNFaceDevBtn(QWidget* parent = nullptr);
    ~VNFaceDevBtn() override;

    // Keeps the name apart from the label so that a count can follow it.
    void setName(QString name);
    QString name() const { return m_name; }
    void setSelectedEx(bool selected);
    bool selectedEx() const { return m_bSelected; }
    void hideClose();
    // What the tab shows.
    QString labelText() const;

public slots:
    // "name[total]"; a hidden tab keeps its label.
    void updateBtnName(int total);

signals:
    void btnClicked();
    void closeTabReq();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Writes the property only when it changes, then restyles and repaints; true when it did.
    bool setLook(const char* property, bool value);

    Ui_VNFaceDevBtn* m_pUi = nullptr;
    QString m_name;
    bool m_bSelected = false;
    // A left press started on the tab and its release is not reported yet.
    bool m_bClicked = false;
};
