#pragma once
// The speech balloon beside the figure.

#include "platform/forms/Form.h"

namespace game {

class frmTalk : public forms::Form {
    Q_OBJECT
public:
    frmTalk();
};

} // namespace game
