#pragma once
// The About box: the one framed window, modal, closed by OK, Enter or its close box.

#include "platform/forms/Form.h"

class QLabel;
class QPushButton;

namespace game {

class frm_Version : public forms::Form {
    Q_OBJECT
public:
    frm_Version();

    QLabel* Image1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label2_1 = nullptr; // element 1 of the Label2 array
    QPushButton* Command1 = nullptr;

    void Command1_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void drawEngravedRule();
};

} // namespace game
