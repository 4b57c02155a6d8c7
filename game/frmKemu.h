#pragma once
// Smoke: one puff where the figure stood, or a row of puffs over the line-up.

#include "platform/forms/Form.h"

namespace game {

class frmKemu : public forms::Form {
    Q_OBJECT
public:
    frmKemu();

protected:
    void Design() override;
};

} // namespace game
