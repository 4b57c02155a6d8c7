#pragma once
// The countdown digit above the line-up.

#include "platform/forms/Form.h"

namespace game {

class frmCount : public forms::Form {
    Q_OBJECT
public:
    frmCount();

protected:
    void Design() override;
};

} // namespace game
