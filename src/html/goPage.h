#pragma once
// TGoPageForm ("Перейти на страницу"): asks the preview's user for a page
// number. OK gives the modal result OK, Cancel and a released Esc give
// Cancel.

#include "controls/skForm.h"

class QGroupBox;

namespace vedaris {

class TSkButton;
class TSkLabel;
class TSkSpinEdit;

class TGoPageForm : public TSkForm {
    Q_OBJECT
public:
    enum Result { Ok = 1, Cancel = 2 };

    explicit TGoPageForm(QWidget *parent = nullptr);

    /// Runs the dialog modally; OK or Cancel.
    int exec();

    TSkLabel *lbIMessage = nullptr;
    QGroupBox *GroupBox = nullptr;
    TSkSpinEdit *PageNum = nullptr;
    TSkButton *OKBtn = nullptr;
    TSkButton *CancelBtn = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void finish(int result);
};

} // namespace vedaris
