// SetProperty: applies the keys of one section to the object just created
// for it (or to the window for form sections). The common pass runs first
// and backwards, so a common key always acts before the type keys of the
// same section, and of two common keys the later one in the file acts first.

#include "engine/skUseStract.h"

#include "controls/dockLayout.h"
#include "controls/skForm.h"
#include "controls/skLabel.h"
#include "engine/keys/keyTable.h"
#include "platform/platform.h"
#include "script/values.h"

#include <QWidget>

namespace vedaris {

namespace {

// The anchor set lives on the widget as a property so the control classes
// and the relayout code share it without knowing the engine.
Qt::Edges anchorsOf(QObject *o)
{
    const QVariant v = o->property("vedarisAnchors");
    return v.isValid() ? Qt::Edges(v.toInt()) : Qt::Edges(Qt::LeftEdge | Qt::TopEdge);
}

void setAnchors(QObject *o, Qt::Edges edges)
{
    // Through the layout, so that the distances to the anchored edges are
    // measured from the bounds the control has now.
    if (auto *w = qobject_cast<QWidget *>(o); w && !w->isWindow())
        SetAnchors(w, edges);
    else
        o->setProperty("vedarisAnchors", static_cast<int>(edges));
}

void applyMovingRule(TSkStract &engine, QObject *object)
{
    if (!engine.Form->Moving)
        return;
    if (auto *w = qobject_cast<QWidget *>(object))
        engine.Form->installDragHandler(w);
}

// A label fits itself to its caption at every key that changes what it
// shows. Over the keys of its section that change only that, the fit waits
// for the last of them; any other key (the bounds read by `anchor`, how it
// fits) finds the label fitted, as does whatever follows the section, even
// when a key throws.
class LabelFitHold {
public:
    explicit LabelFitHold(QObject *control) : m_label(qobject_cast<TSkLabel *>(control)) {}
    ~LabelFitHold()
    {
        if (m_label)
            m_label->holdFitting(false);
    }
    LabelFitHold(const LabelFitHold &) = delete;
    LabelFitHold &operator=(const LabelFitHold &) = delete;

    void beforeKey(const QString &key)
    {
        static const QSet<QString> contentKeys{QStringLiteral("caption"), QStringLiteral("font"),
                                               QStringLiteral("skin"),    QStringLiteral("hint"),
                                               QStringLiteral("text_align"), QStringLiteral("action")};
        if (m_label)
            m_label->holdFitting(contentKeys.contains(key));
    }

private:
    TSkLabel *m_label;
};

} // namespace

void TSkStract::SetProperty(QObject *control, const QString &name, const QString &typeName)
{
    StepSplash();
    const QString type = typeName.toLower();
    const QStringList keys = Ini.keys(name);
    if (keys.isEmpty())
        return;

    QStringList lowerKeys;
    lowerKeys.reserve(keys.size());
    bool anchorKey = false;
    for (const QString &k : keys) {
        lowerKeys.append(k.toLower());
        anchorKey = anchorKey || lowerKeys.last() == QLatin1String("anchor");
    }

    // Only an `anchor` key can change the anchor set; without one, clearing
    // and restoring it would be a round trip through the layout for nothing.
    const Qt::Edges saved = anchorKey ? anchorsOf(control) : Qt::Edges();
    if (anchorKey)
        setAnchors(control, {});

    // A value that does not convert ends the load; its message gains the
    // place it was written, so an author can find it.
    const auto apply = [&](const auto &handler, qsizetype i) {
        KeyContext ctx{*this, control, name, type, lowerKeys[i]};
        try {
            handler(ctx, Ini.readString(name, keys[i], QString()));
        } catch (const ConversionError &e) {
            if (QByteArrayView(e.what()).contains('\n'))
                throw; // a nested load already said where
            throw ConversionError(e, QStringLiteral("Сценарий %1, секция [%2], ключ %3")
                                         .arg(Form->ScriptName, name, keys[i]));
        }
    };

    // Common pass, last key first.
    const auto &common = commonKeys();
    for (qsizetype i = keys.size() - 1; i >= 0; --i) {
        if (const auto handler = common.value(lowerKeys[i]))
            apply(handler, i);
    }

    // Type pass, in file order.
    const auto &tables = keyTables();
    const auto table = tables.constFind(type);
    if (table == tables.cend()) {
        Platform::instance().showMessage(MessageKind::Plain, QStringLiteral("SetProperty. Объект ") + name
                                                                 + QStringLiteral(" имеет неизвестный тип ") + typeName);
    } else {
        LabelFitHold fitHold(control);
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const QString &key = lowerKeys[i];
            if (const auto handler = table->keys.value(key)) {
                fitHold.beforeKey(key);
                apply(handler, i);
            }
            if (table->movingRule && !table->movingExcluded.contains(key))
                applyMovingRule(*this, control);
        }
    }

    if (anchorKey && saved && !anchorsOf(control))
        setAnchors(control, saved);
}

} // namespace vedaris
