#pragma once
// The scroll-shaped panel: three level buttons, a text line and the answer list. A right-button
// press on its bare surface, or the Menu key or Shift+F10, opens the pop-up menu.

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

    // Whether the pop-up menu may open now: not while the line-up is built or the countdown runs.
    static bool MenuAllowed();
    // The Menu key or Shift+F10: the menu opens at the scroll, under the strip of the controls.
    void MenuKey();

    // The panel takes keyboard focus once, when the game starts; later only a click gives it.
    void TakeFocusAtStart();

protected:
    void MouseDown(int button, int shift, float x, float y) override;
    void CloseRequested() override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keepFocusOnShownControl();
    bool levelButtonKey(QPushButton* button, QKeyEvent* event);
    bool answerListKey(QKeyEvent* event);

    bool focusTakenAtStart_ = false;
    bool focusFrameOnActivation_ = false;
};

} // namespace game
