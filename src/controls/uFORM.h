#pragma once
// TfrmFORM: the plain scripted window that form_show and the main window's
// modal scripts open. Everything it shows comes from its script.

#include "controls/skForm.h"

namespace vedaris {

class TfrmFORM : public TSkForm {
    Q_OBJECT
public:
    explicit TfrmFORM(QWidget *parent = nullptr);
};

} // namespace vedaris
