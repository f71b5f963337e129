#pragma once
// A scripted window with its engine, as the program makes one for a script:
// the window is created first and destroyed last, after the engine has
// saved into it and hidden it.

#include "controls/skForm.h"
#include "controls/skinFrame.h"
#include "controls/uFORM.h"
#include "engine/objectRegistry.h"
#include "engine/skUseStract.h"

#include <QWidget>

#include <memory>

namespace vedaris::test {

template <class Form = TfrmFORM>
struct EngineWindow {
    std::unique_ptr<Form> form;
    std::unique_ptr<TSkStract> engine;

    EngineWindow() = default;
    /// A new window and an engine for \a script (not loaded yet).
    explicit EngineWindow(const QString &script) { open(script); }
    ~EngineWindow() { close(); }
    EngineWindow(const EngineWindow &) = delete;
    EngineWindow &operator=(const EngineWindow &) = delete;

    /// Replaces the window and engine by new ones for \a script.
    void open(const QString &script)
    {
        close();
        form = std::make_unique<Form>();
        engine = std::make_unique<TSkStract>(form.get(), script);
    }
    /// Destroys the engine (position and favorites are saved), then the window.
    void close()
    {
        engine.reset();
        form.reset();
    }

    /// The object the script named \a name, when it is a \a T.
    template <class T = QWidget> T *get(const QString &name) const
    {
        return qobject_cast<T *>(engine->registry().find(name));
    }
    /// The engine's current page.
    QWidget *page() const { return form->Pages->page(engine->PageIndex); }
    /// Resizes the window as the user would: the frame's capture signal first,
    /// then the new size with the layout and the relayout.
    void resizeBy(int dw, int dh)
    {
        emit form->SkinForm->resizing();
        form->resize(form->width() + dw, form->height() + dh);
    }
};

} // namespace vedaris::test
