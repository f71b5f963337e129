#pragma once
// Typed lookups of the window's objects: each searches the list of one
// control type by name (case ignored, first created wins) and reports a
// missing name through the engine, as GetComponent does. The lists without a
// lookup of their own (list boxes, check boxes, ...) are searched with
// GetControl.

#include <QString>

namespace vedaris {

class TSkStract;
class TSkButton;
class TSkSpeedButton;
class TSkLabel;
class TSkPanel;
class TParentPanel;
class TSkSplitter;
class TSkScrollBox;
class TSkEditBox;
class TSkComboBox;
class TSkTrackBar;
class TSkPopMenu;
class TSkHtml;
class TSkTree;
class TSkTreeEx;
class TSkFlash;
class TSkMedia;
class TSkImage;
class TSkGrid;

TSkButton *GetButton(TSkStract &engine, const QString &name);
TSkSpeedButton *GetSpButton(TSkStract &engine, const QString &name);
TSkLabel *GetLabel(TSkStract &engine, const QString &name);
TSkPanel *GetPanel(TSkStract &engine, const QString &name);
TParentPanel *GetParentPanel(TSkStract &engine, const QString &name);
TSkSplitter *GetSplitter(TSkStract &engine, const QString &name);
TSkScrollBox *GetScrollBox(TSkStract &engine, const QString &name);
TSkEditBox *GetEditBox(TSkStract &engine, const QString &name);
TSkComboBox *GetComboBox(TSkStract &engine, const QString &name);
TSkTrackBar *GetTrackBar(TSkStract &engine, const QString &name);
TSkPopMenu *GetPopMenu(TSkStract &engine, const QString &name);
TSkHtml *GetHtml(TSkStract &engine, const QString &name);
TSkTree *GetTree(TSkStract &engine, const QString &name);
TSkTreeEx *GetTreeEx(TSkStract &engine, const QString &name);
TSkFlash *GetFlash(TSkStract &engine, const QString &name);
TSkMedia *GetMedia(TSkStract &engine, const QString &name);
TSkImage *GetImage(TSkStract &engine, const QString &name);
TSkGrid *GetGrid(TSkStract &engine, const QString &name);

/// The first combo box whose action, up to its first "*", is \a command
/// (case ignored); nullptr without a message when none is.
TSkComboBox *FindComboByCommand(TSkStract &engine, const QString &command);
/// The first speed button whose action, split at its first "*", has the head
/// \a command and, when \a arguments is not empty, the rest \a arguments
/// (both case ignored); nullptr without a message when none has.
TSkSpeedButton *FindSpButtonByCommand(TSkStract &engine, const QString &command, const QString &arguments);

/// Runs \a body with the engine's error boxes off, for lookups whose miss is
/// expected; the previous setting comes back afterwards.
template <class F> auto withoutReports(TSkStract &engine, F body);

} // namespace vedaris

#include "engine/skUseStract.h"

namespace vedaris {

template <class F> auto withoutReports(TSkStract &engine, F body)
{
    struct Restore {
        TSkStract &e;
        bool was;
        ~Restore() { e.ReportErrors = was; }
    } restore{engine, engine.ReportErrors};
    engine.ReportErrors = false;
    return body();
}

} // namespace vedaris
