#pragma once
// The scroll-shaped panel: three level buttons, a text line and the answer list. A right-button
// press on its bare surface opens the pop-up menu.

#include "platform/forms/Form.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace game {

class frmMaki : public forms::Form {
    Q_OBJECT
public:
    frmMaki();

    QComboBox* Combo1 = nullptr;
    QPushButton* Command1 = nullptr; // 下
    QPushButton* Command2 = nullptr; // 中
    QPushButton* Command3 = nullptr; // 上
    QLabel* Label1 = nullptr;

    // Selects an answer entry from the program; like a player's choice it raises the list's
    // selection handler.
    void SelectAnswer(int index);

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Combo1_Click();

protected:
    void MouseDown(int button, int shift, float x, float y) override;
};

} // namespace game
