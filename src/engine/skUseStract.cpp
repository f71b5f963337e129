#include "engine/skUseStract.h"

#include "archive/gPack.h"
#include "archive/gPackUtils.h"
#include "controls/skForm.h"
#include "controls/skSkin.h"
#include "controls/skinFrame.h"
#include "engine/splashWindow.h"
#include "engine/windowState.h"
#include "engine/favorites.h"
#include "platform/platform.h"
#include "script/values.h"

#include <QFile>
#include <QProgressBar>
#include <QSet>

namespace vedaris {

void reportException(const std::exception &e)
{
    Platform::instance().showMessage(MessageKind::Plain, QString::fromUtf8(e.what()));
}

TSkStract::TSkStract(TSkForm *form, const QString &scriptName)
    : QObject(nullptr)
    , Form(form)
{
    SplashCloseAuto = true;
    ReportErrors = true;
    Form->SkinForm->Suspend();
    connect(Form->SkinForm, &TSkSkinFrame::maximizing, this, &TSkStract::maximizeHook, Qt::UniqueConnection);
    Skin = std::make_unique<TSkSkin>(Form);
    connect(Form, &TSkForm::command, this, &TSkStract::DoAction, Qt::UniqueConnection);
    Form->ScriptName = scriptName;
    SavePos = false;
}

TSkStract::~TSkStract()
{
    if (SavePos)
        SavePosition(*this);
    if (Form) {
        Form->SkinForm->Suspend();
        Form->hide();
    }
    CloseSplash();
    m_registry.destroyAll();
    Skin.reset();
    SaveFavorites(*this);
    if (!TempScript.isEmpty())
        QFile::remove(TempScript);
    if (Form) {
        // The window outlives its engine; the engine's connections to it end
        // with the engine.
        Form->SkinForm->Resume();
    }
}

void TSkStract::ReportError(const QString &message)
{
    if (!ReportErrors)
        return;
    Platform::instance().showMessage(MessageKind::Error, Form->ScriptName + QStringLiteral("\r\n") + message);
}

void TSkStract::makeTempScript()
{
    TempScript = TempFileName(AddSlash(LongPathName(TempDir())), QStringLiteral("BMA"));
    TPack pack(Form->ScriptName);
    QFile file(TempScript);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(pack.bytes());
    file.close();
    Ini.load(TempScript);
}

void TSkStract::LoadStruct()
{
    // The frame was suspended when the engine was made; whichever way the
    // load ends (a conversion error, an empty script) the window must paint
    // what was built.
    struct ResumeFrame {
        TSkForm *form;
        ~ResumeFrame() { form->SkinForm->Resume(); }
    } resume{Form};
    makeTempScript();
    // The five program cursors (140-144) are resolved by number where a
    // control's cursor is set; nothing needs registering here.
    const QStringList sections = Ini.sections();
    if (sections.isEmpty()) {
        Platform::instance().showMessage(
            MessageKind::Plain,
            QStringLiteral("Нету данных в ") + Form->ScriptName + QStringLiteral(". Это безусловно End..."));
        return;
    }
    m_work.clear();
    m_work.reserve(sections.size());
    for (const QString &s : sections)
        m_work.append({s, Ini.readString(s, QStringLiteral("master"), QString()),
                       Ini.readString(s, QStringLiteral("type"), QString())});

    buildAll();

    RunAction(Form->FormAction);
    ReadFavorite(*this);
    if (SplashCloseAuto)
        CloseSplash();
    else if (auto *bar = splashBar())
        bar->setValue(bar->maximum());
    if (SavePos)
        RestorePosition(*this);
    connect(Form, &TSkForm::sizeChanged, this, &TSkStract::relayoutHook, Qt::UniqueConnection);
    connect(Form->SkinForm, &TSkSkinFrame::resizing, this, &TSkStract::captureHook, Qt::UniqueConnection);
    m_loadCompleted = true;
}

void TSkStract::buildAll()
{
    // Pass 1: form sections.
    QString pageMaster;
    for (qsizetype i = 0; i < m_work.size();) {
        const QString name = m_work[i].name;
        if (m_work[i].type.compare(QLatin1String("form"), Qt::CaseInsensitive) != 0) {
            ++i;
            continue;
        }
        const QString color = Ini.readString(name, QStringLiteral("color"), QString());
        pageMaster = name.toLower();
        MakeObject(Form, name, QStringLiteral("form"));
        m_work.removeAt(i);
        if (!color.isEmpty())
            Form->SetPageColor(StrToScriptColor(color));
        PageIndex = Form->AddPage();
    }

    // Pass 2: popup menus, before every control that may name them.
    for (qsizetype i = 0; i < m_work.size();) {
        const QString name = m_work[i].name;
        if (m_work[i].type.compare(QLatin1String("pop_menu"), Qt::CaseInsensitive) == 0) {
            MakeObject(Form, name, QStringLiteral("pop_menu"));
            m_work.removeAt(i);
        } else {
            ++i;
        }
    }

    if (m_work.isEmpty())
        return;
    if (!Form->Pages) {
        ReportError(QStringLiteral("LoadStruct. Нет секции окна (type=form): объекты негде разместить"));
        m_work.clear();
        return;
    }

    // Pass 3: page-level objects in file order, each followed at once by its
    // whole subtree. One walk places everything reachable: a container takes
    // its children from wherever they stand in the file, before or after it.
    // Entries whose master never resolves are reported once and dropped.
    QWidget *page = Form->Pages->page(PageIndex);
    m_placed.fill(false, m_work.size());
    m_childrenOf.clear();
    for (qsizetype i = 0; i < m_work.size(); ++i) {
        const QString master = m_work[i].master.toLower();
        if (!master.isEmpty() && master != pageMaster)
            m_childrenOf[master].append(i);
    }
    for (qsizetype i = 0; i < m_work.size(); ++i) {
        const QString master = m_work[i].master.toLower();
        if (m_placed[i] || (!master.isEmpty() && master != pageMaster))
            continue;
        m_placed[i] = true;
        const QString name = m_work[i].name;
        QWidget *container = MakeObject(page, name, m_work[i].type);
        if (Form->PageColor != 0)
            Form->ApplyPageColor(PageIndex);
        if (container)
            MakeChildren(container, name);
    }
    // One report for every entry that could not be placed: a broken script
    // can leave thousands, and each report is a box the user must close.
    QStringList unplaced;
    qsizetype count = 0;
    for (qsizetype i = 0; i < m_work.size(); ++i) {
        if (m_placed[i])
            continue;
        if (++count <= kUnplacedListed)
            unplaced << m_work[i].name + QStringLiteral(" (контейнер ") + m_work[i].master + QLatin1Char(')');
    }
    if (count > 0) {
        QString text = QStringLiteral("LoadStruct. Не размещены объекты: ") + unplaced.join(QStringLiteral(", "));
        if (count > kUnplacedListed)
            text += QStringLiteral(" и ещё ") + QString::number(count - kUnplacedListed);
        ReportError(text);
    }
    m_work.clear();
    m_childrenOf.clear();
    m_placed.clear();
}

void TSkStract::MakeChildren(QWidget *container, const QString &containerName, int depth)
{
    const auto it = m_childrenOf.constFind(containerName.toLower());
    if (it == m_childrenOf.cend())
        return;
    // The window's first show polishes every widget below it down to one that
    // is polished already. A container the script hides is polished before
    // its children are made, so that they wait until they are shown (the
    // window defers the polish of its hidden widgets past its first paint).
    if (container->isHidden())
        container->ensurePolished();
    // Containers nested past any real course's depth are not filled: Qt's
    // cost per widget grows with its depth, so a hostile script could stall
    // the load. Their children stay unplaced and are reported as such.
    if (depth >= kMaxNesting)
        return;
    const QList<qsizetype> children = *it;
    for (const qsizetype i : children) {
        if (m_placed[i])
            continue;
        m_placed[i] = true;
        const QString name = m_work[i].name;
        if (QWidget *child = MakeObject(container, name, m_work[i].type))
            MakeChildren(child, name, depth + 1);
    }
}

void TSkStract::Activate()
{
    if (Form->Pages)
        Form->Pages->setCurrentIndex(PageIndex);
    connect(Form->SkinForm, &TSkSkinFrame::maximizing, this, &TSkStract::maximizeHook, Qt::UniqueConnection);
    connect(Form, &TSkForm::sizeChanged, this, &TSkStract::relayoutHook, Qt::UniqueConnection);
    connect(Form, &TSkForm::command, this, &TSkStract::DoAction, Qt::UniqueConnection);
    relayoutHook();
    ShowMaxButtons(Form->SkinForm->isMaximized());
}

void TSkStract::maximizeHook()
{
    if (Form->MaxButtons.isEmpty() || Form->NormalButtons.isEmpty())
        return;
    if (Form->SkinForm->isMaximized())
        ShowMaxButtons(false);
    else if (!Form->isMinimized())
        ShowMaxButtons(true);
}

void TSkStract::ShowMaxButtons(bool maximized)
{
    auto apply = [this](QString list, bool show) {
        ReportErrors = false;
        do {
            const QString name = CutToken(list, QStringLiteral(";"));
            if (auto *w = qobject_cast<QWidget *>(m_registry.find(name, QStringLiteral("SpButtons"))))
                w->setVisible(show);
        } while (!list.isEmpty());
        ReportErrors = true;
    };
    if (maximized) {
        apply(Form->MaxButtons, true);
        apply(Form->NormalButtons, false);
    } else {
        apply(Form->MaxButtons, false);
        apply(Form->NormalButtons, true);
    }
}

} // namespace vedaris
