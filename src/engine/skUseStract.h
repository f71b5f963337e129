#pragma once
// TSkStract: the interface script engine of one scripted window. It copies
// the window's script out of the archive, builds the window from it (form
// sections, popup menus, then every object, parent before child), owns every
// object it created, dispatches the commands the controls carry, and reports
// script errors.

#include "engine/objectRegistry.h"
#include "script/helpAction.h"
#include "script/iniFile.h"

#include <QHash>
#include <QImage>
#include <QMetaMethod>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;
class QProgressBar;

namespace vedaris {

class TSkForm;
class TSkSkin;
class SplashWindow;

class TSkStract : public QObject {
    Q_OBJECT
public:
    /// Prepares an engine for \a form and the script \a scriptName; reads nothing yet.
    TSkStract(TSkForm *form, const QString &scriptName);
    /// Saves position and favorites, destroys every object it created and
    /// deletes the temporary script copy.
    ~TSkStract() override;

    /// Reads the script and builds the window. Called once. A value that does
    /// not convert ends the load by throwing ConversionError.
    void LoadStruct();
    /// Containers nested deeper than this are not filled (their children are reported).
    static constexpr int kMaxNesting = 64;
    /// How many unplaced entries the load report names.
    static constexpr int kUnplacedListed = 10;

    /// Makes this engine the one that drives its window (modal windows).
    void Activate();

    /// Shows an error box "<script>\r\n<message>" while ReportErrors is set.
    void ReportError(const QString &message);

    // Commands -------------------------------------------------------------
    void DoAction(const RHelpAction &action);
    void RunAction(const QString &commands);
    /// The common click handler of buttons, speed buttons, images, trees,
    /// menu items, panels and list boxes (double clicks), check boxes and
    /// combo boxes (changes): turns the sender's state into its command.
    void ObjectClick(QObject *sender);
    /// Key handler of edit boxes (key up) and extended trees (key down);
    /// \a key is the Windows virtual-key code.
    void ObjectKey(QObject *sender, int key, Qt::KeyboardModifiers shift);
    /// Item-selection change of extended trees.
    void TreeExSelect(QObject *sender, bool selected);

    // Objects ----------------------------------------------------------------
    /// Creates the object of one section inside \a parent; returns it when it is a container.
    QWidget *MakeObject(QWidget *parent, const QString &name, const QString &type);
    /// Applies the keys of section \a name to \a control (the window for form sections).
    void SetProperty(QObject *control, const QString &name, const QString &type);
    /// First object named \a name among all objects; reports "GetControl. ..." when missing.
    QObject *GetControl(const QString &name);
    /// First object named \a name in \a list; reports "GetComponent. ..." when missing.
    QObject *GetComponent(const QString &name, const QString &list);
    template <class T> T *GetComponentAs(const QString &name, const QString &list)
    {
        return qobject_cast<T *>(GetComponent(name, list));
    }

    // Splash -----------------------------------------------------------------
    void ShowSplash(const QString &value);
    void StepSplash();
    void CloseSplash();

    // Hooks --------------------------------------------------------------------
    void maximizeHook();
    void ShowMaxButtons(bool maximized);
    void captureHook();
    void relayoutHook();

    const ObjectRegistry &registry() const { return m_registry; }
    ObjectRegistry &registry() { return m_registry; }

    // Members named by the script format -----------------------------------------
    QString TempScript;
    int PageIndex = 0;
    bool SavePos = false;
    QString HelpId;
    bool SplashCloseAuto = true;
    QString SplashFile;         ///< picture of the splash window, for the inspector
    int SplashStep = 1;
    QString SkinFile;
    TSkForm *Form = nullptr;
    std::unique_ptr<TSkSkin> Skin;
    IniFile Ini;
    bool ReportErrors = true;
    QStringList Favorites;
    QString FavoriteMenus;
    QString RegPath;

    QWidget *splashWindow() const;
    QProgressBar *splashBar() const;
    /// Whether LoadStruct ran to its end (no conversion error).
    bool loadCompleted() const { return m_loadCompleted; }
    /// Whether a host takes the commands the dispatcher does not know.
    bool hasHost() const { return isSignalConnected(QMetaMethod::fromSignal(&TSkStract::command)); }

signals:
    /// Host hook: every command the dispatcher does not know, with the
    /// commands after it (the main window's lesson player connects here).
    void command(const vedaris::RHelpAction &action);
    /// A modal scripted window opened by form_show has loaded and is about to
    /// run its modal loop (the inspector describes and closes it).
    void modalWindowOpened(vedaris::TSkStract *child);

private:
    struct WorkEntry {
        QString name;
        QString master;
        QString type; ///< as written; each pass compares it in lower case
    };
    void makeTempScript();
    void MakeChildren(QWidget *container, const QString &containerName, int depth = 1);
    void buildAll();

    ObjectRegistry m_registry;
    QList<WorkEntry> m_work;
    /// Pass 3: work-list indices of the entries naming each master (lower
    /// case), in file order, and which entries are placed, so that building a
    /// container's subtree looks at its own children only.
    QHash<QString, QList<qsizetype>> m_childrenOf;
    QList<bool> m_placed;
    QPointer<SplashWindow> m_splash;
    bool m_loadCompleted = false;
    friend struct EngineAccess;
};

/// Reports an exception the way the application's default handler does (a
/// plain message box with its text); used by every event-handler entry so no
/// exception crosses a Qt event handler.
void reportException(const std::exception &e);

} // namespace vedaris
