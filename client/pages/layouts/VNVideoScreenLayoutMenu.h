#pragma once

#include <QFrame>
#include <QMap>

class QGridLayout;
class QToolButton;

// The popup of picture buttons with which a grid page chooses its layout: the 18 built-in
// layouts (layout indexes 0 to 17), an edit button that opens the custom layout editor and one
// button per custom layout (indexes 20 to 24). The owning page places it with move() and
// shows it; as a popup it closes when the operator clicks elsewhere.
class VNVideoScreenLayoutMenu : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kPickableLayouts = 18;
    static constexpr int kCustomButtons = 5;
    // Layout index of the first custom layout slot.
    static constexpr int kFirstCustomLayout = 20;

    explicit VNVideoScreenLayoutMenu(QWidget* parent = nullptr);
    ~VNVideoScreenLayoutMenu() override;

    // Hides the preset buttons of layouts with more than limit windows (never shows one
    // again) and fixes the popup's size to the buttons left.
    void setLayoutNums(int limit);
    // Shows the edit button and one button per custom layout, named after it.
    void ShowCustomLayout();

    // The button of built-in layout index (0 to 17), or null outside that range.
    QToolButton* presetButton(int index) const;
    QToolButton* editButton() const { return m_pBtnEdit; }
    // Custom button k (0 to 4), the button of custom slot k, or null outside that range.
    QToolButton* customButton(int k) const;

signals:
    void currentIndexChanged(int index);
    void CustomLayRes(int index);

private slots:
    void layout1Response();
    void layout4Response();
    void layout6Response();
    void layout8Response();
    void layout9Response();
    void layout10Response();
    void layout101Response();
    void layout13Response();
    void layout131Response();
    void layout14Response();
    void layout16Response();
    void layout17Response();
    void layout19Response();
    void layout22Response();
    void layout25Response();
    void layout32Response();
    void layout64Response();
    void layout128Response();
    void CustomEdit();
    void Custom1Layout();
    void Custom2Layout();
    void Custom3Layout();
    void Custom4Layout();
    void Custom5Layout();
    void CustombtnResponse(int index);

private:
    struct Form;

    void Init();

    Form* m_pForm = nullptr;
    QToolButton* m_pBtnEdit = nullptr;
    QMap<QToolButton*, int> m_windowCounts;
};
