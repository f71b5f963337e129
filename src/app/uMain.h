#pragma once
// TfrmMain: the main window. Everything it shows comes from the script
// struct_main.txt; the lesson player lives in the same class.

#include "controls/skForm.h"

#include <QStringList>
#include <memory>
#include <optional>

namespace vedaris {

class TSkStract;

class TfrmMain : public TSkForm {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    /// Builds the window from struct_main.txt (run once, right after construction).
    void FormCreate();
    /// Destroys the engine (saving position and favorites); never refuses the close.
    bool FormCloseQuery();
    /// The engine's host hook: the lesson player's commands.
    void MainCommand(const RHelpAction &action);

    TSkStract *engine() const { return Engine.get(); }

    std::optional<QStringList> ButtonList;
    bool PausedByMinimize = false;
    int ChapterIndex = 0;
    int ParagraphIndex = 0;
    std::unique_ptr<TSkStract> Engine;

protected:
    void closeEvent(QCloseEvent *event) override;
};

} // namespace vedaris
