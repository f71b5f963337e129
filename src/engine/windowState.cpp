/*
 * Turns a window's bounds into one semicolon-separated string and back, stored in the platform's
 * settings under the engine's RegPath. Saving and restoring go through WriteReg and ReadReg, which
 * build the key with regKey and report to the engine when RegPath is empty. The field order is
 * fixed by position alone, so the joining and the cutting code must change together.
 */
#include "engine/windowState.h"

#include "archive/gPackUtils.h"
#include "controls/skForm.h"
#include "controls/skinFrame.h"
#include "engine/formState.h"
#include "engine/skUseStract.h"
#include "platform/platform.h"
#include "script/values.h"

namespace vedaris {

namespace {
const QString kNoRegPath = QStringLiteral("WriteReg. Укажите путь в реестре (reg_dat для form)");
}

QString regKey(const QString &regPath, const QString &name)
{
    // "\Software\A\" becomes "/Software/A/", then "Software/A", so the name x gives "Software/A/x"
    // however the script wrote its slashes.
    QString path = regPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path + QLatin1Char('/') + name;
}

void WriteReg(TSkStract &engine, const QString &name, const QString &text)
{
    if (engine.RegPath.isEmpty()) {
        engine.ReportError(kNoRegPath);
        return;
    }
    Platform::instance().setSettingsValue(regKey(engine.RegPath, name), text);
}

QString ReadReg(TSkStract &engine, const QString &name)
{
    if (engine.RegPath.isEmpty()) {
        engine.ReportError(kNoRegPath);
        return QString();
    }
    return Platform::instance().settingsValue(regKey(engine.RegPath, name), QString()).toString();
}

void SavePosition(TSkStract &engine)
{
    TSkForm *form = engine.Form;
    const QRect r = form->geometry();
    const QString text = QString::number(r.top()) + QLatin1Char(';') + QString::number(r.left()) + QLatin1Char(';')
                         + QString::number(r.width()) + QLatin1Char(';') + QString::number(r.height())
                         + QLatin1Char(';') + FlagToStr(form->SkinForm->isMaximized());
    WriteReg(engine, QStringLiteral("pos_") + form->objectName(), text);
    Platform::instance().syncSettings();
}

void RestorePosition(TSkStract &engine)
{
    TSkForm *form = engine.Form;
    QString text = ReadReg(engine, QStringLiteral("pos_") + form->objectName());
    // These calls must run in the order SavePosition joined the fields, top before left, while
    // QRect below takes left first.
    const QString top = CutToken(text, QStringLiteral(";"));
    const QString left = CutToken(text, QStringLiteral(";"));
    const QString width = CutToken(text, QStringLiteral(";"));
    const QString height = CutToken(text, QStringLiteral(";"));
    // One empty field is enough to leave the window's bounds untouched.
    if (top.isEmpty() || left.isEmpty() || width.isEmpty() || height.isEmpty())
        return;
    setWindowBounds(form, QRect(StrToInt(left), StrToInt(top), StrToInt(width), StrToInt(height)));
}

} // namespace vedaris
