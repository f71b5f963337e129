// TextSnapshot: the characters of the static text placed directly in a clip, in depth
// order, as scripts read them (getCount, getText, findText). Static text has no selection
// here, so the selection methods answer as for a snapshot with nothing selected.

#include "flash/core/builtins/natives.h"

namespace vedaris::flash::avm1 {

namespace {

class TextSnapshotObject : public Object {
public:
    using Object::Object;
    Object *target = nullptr; // the clip's script object; null when made for no clip
    void traceRefs(std::vector<Object *> &out) const override
    {
        Object::traceRefs(out);
        if (target)
            out.push_back(target);
    }
};

constexpr int MaxSnapshotChars = 1 << 20;

// The text of the clip's static text, one record after another ("\n" between lines when
// asked); null when the snapshot has no clip.
QString snapshotText(Vm &vm, Object *self, bool lineEndings)
{
    auto *s = dynamic_cast<TextSnapshotObject *>(self);
    core::DisplayObject *d = s && s->target ? vm.clipOf(s->target) : nullptr;
    core::MovieClip *mc = d ? d->asClip() : nullptr;
    if (!mc)
        return {};
    QString out(QLatin1String(""));
    const swf::Movie &movie = mc->definitions();
    for (const auto &[depth, child] : mc->children()) {
        const auto *text = child->character ? std::get_if<swf::StaticText>(&child->character->data) : nullptr;
        if (!text)
            continue;
        for (const swf::TextRecord &r : text->records) {
            const swf::Character *fc = movie.character(r.fontId);
            const swf::Font *font = fc ? std::get_if<swf::Font>(&fc->data) : nullptr;
            if (!font)
                continue;
            QHash<int, uint16_t> codeOf;
            for (auto it = font->glyphForCode.constBegin(); it != font->glyphForCode.constEnd(); ++it)
                codeOf.insert(it.value(), it.key());
            if (lineEndings && !out.isEmpty())
                out += QLatin1Char('\n');
            for (const swf::TextGlyph &g : r.glyphs)
                if (out.size() < MaxSnapshotChars)
                    out += QChar(codeOf.value(int(g.index), u' '));
        }
    }
    return out;
}

Value snapshotCtor(Vm &vm, Object *self, const Args &a)
{
    auto *s = vm.heap().make<TextSnapshotObject>();
    s->setProto(self ? self->proto() : nullptr);
    Object *clip = arg(a, 0).asObject();
    core::DisplayObject *d = clip ? vm.clipOf(clip) : nullptr;
    if (d && d->asClip())
        s->target = clip;
    return Value(s);
}

Value snapshotCount(Vm &vm, Object *self, const Args &)
{
    const QString t = snapshotText(vm, self, false);
    return t.isNull() ? Value() : Value(double(t.size()));
}

// getText(start, end[, includeLineEndings]): end is clamped to the text, start below it.
Value snapshotGetText(Vm &vm, Object *self, const Args &a)
{
    if (a.size() < 2)
        return {};
    const int from = toIntSafe(vm.toNumber(a[0])), to = toIntSafe(vm.toNumber(a[1]));
    const QString t = snapshotText(vm, self, a.size() > 2 && vm.toBoolean(a[2]));
    if (t.isNull())
        return {};
    const int end = std::clamp(to, 0, int(t.size()));
    const int begin = std::clamp(from, 0, std::max(0, end - 1));
    return Value(t.mid(begin, std::max(0, end - begin)));
}

// findText(start, text, caseSensitive): the index of the first match from start, -1 for none.
Value snapshotFindText(Vm &vm, Object *self, const Args &a)
{
    if (a.size() < 3)
        return {};
    const int from = toIntSafe(vm.toNumber(a[0]));
    const QString needle = vm.toString(a[1]);
    const bool exact = vm.toBoolean(a[2]);
    const QString t = snapshotText(vm, self, false);
    if (t.isNull())
        return {};
    return Value(double(t.indexOf(needle, std::max(0, from), exact ? Qt::CaseSensitive : Qt::CaseInsensitive)));
}

Value snapshotNothingSelected(Vm &vm, Object *self, const Args &)
{
    return snapshotText(vm, self, false).isNull() ? Value() : Value(false);
}

Value snapshotSelectedText(Vm &vm, Object *self, const Args &)
{
    return snapshotText(vm, self, false).isNull() ? Value() : Value("");
}

} // namespace

void installTextSnapshot(Vm &vm)
{
    Object *proto = vm.newObject();
    method(vm, proto, "getCount", snapshotCount);
    method(vm, proto, "getText", snapshotGetText, 3);
    method(vm, proto, "findText", snapshotFindText, 3);
    method(vm, proto, "getSelected", snapshotNothingSelected, 2);
    method(vm, proto, "getSelectedText", snapshotSelectedText, 1);
    method(vm, proto, "setSelected", noop, 3);
    method(vm, proto, "setSelectColor", noop, 1);
    makeClass(vm, "TextSnapshot", snapshotCtor, snapshotCtor, proto);
}

} // namespace vedaris::flash::avm1
