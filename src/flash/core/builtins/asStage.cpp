// Stage.

#include "flash/core/builtins/natives.h"

namespace vedaris::flash::avm1 {

namespace {

// Stage.scaleMode and Stage.align keep what the player made of the value set: the
// scale mode by its name in any case (anything else is showAll), the alignment as the
// letters L, T, R and B it holds, in that order.
class StageObject : public Object {
public:
    using Object::Object;
    bool getSpecial(Vm &, const QString &name, Value &out) override
    {
        if (nameIs(name, "scaleMode"))
            out = Value(m_scaleMode);
        else if (nameIs(name, "align"))
            out = Value(m_align);
        else
            return false;
        return true;
    }
    bool setSpecial(Vm &vm, const QString &name, const Value &v) override
    {
        if (nameIs(name, "scaleMode")) {
            const QString mode = vm.toString(v);
            m_scaleMode = QStringLiteral("showAll");
            for (const char *known : {"showAll", "exactFit", "noBorder", "noScale"})
                if (mode.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
                    m_scaleMode = QString::fromLatin1(known);
            return true;
        }
        if (nameIs(name, "align")) {
            const QString text = vm.toString(v).toUpper();
            m_align.clear();
            for (QChar c : {QChar(u'L'), QChar(u'T'), QChar(u'R'), QChar(u'B')})
                if (text.contains(c))
                    m_align += c;
            return true;
        }
        return false;
    }

private:
    static bool nameIs(const QString &name, const char *lit) { return name.compare(QLatin1String(lit), Qt::CaseInsensitive) == 0; }
    QString m_scaleMode = QStringLiteral("showAll");
    QString m_align;
};

} // namespace

void installStage(Vm &vm)
{
    Object *g = vm.global();
    Object *stage = vm.heap().make<StageObject>();
    stage->setProto(vm.protos().object);
    addBroadcasterMethods(vm, stage);
    g->putOwn(QStringLiteral("Stage"), Value(stage), DontEnum);
}

} // namespace vedaris::flash::avm1
