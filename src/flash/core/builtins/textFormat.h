#pragma once
// A TextFormat: its fields behind accessors on the prototype, each coerced on assignment the
// way the player stores it (integers rounded, margins not negative, colours unsigned, align
// one of its words), null where unset.

#include "flash/core/builtins/natives.h"

namespace vedaris::flash::avm1 {

class TextFormatObject : public Object {
public:
    enum Field { Align, BlockIndent, Bold, Bullet, Color, Display, Font, Indent, Italic, Kerning, Leading,
                 LeftMargin, LetterSpacing, RightMargin, Size, TabStops, Target, Underline, Url, FieldCount };
    using Object::Object;
    Value fields[FieldCount];
    void traceRefs(std::vector<Object *> &out) const override;
};

inline TextFormatObject *asTextFormat(Object *o) { return dynamic_cast<TextFormatObject *>(o); }

void installTextFormat(Vm &vm);
void installTextSnapshot(Vm &vm);

// Writes a field's text to the variable it is bound to, so the next update keeps it.
void writeTextThrough(Vm &vm, core::EditTextInstance *t);

// A TextFormat with every field null (display "block").
TextFormatObject *newTextFormat(Vm &vm);
// Stores `v` in field `f` as an assignment to the property would.
void setFormatField(Vm &vm, TextFormatObject *tf, int f, const Value &v);

} // namespace vedaris::flash::avm1
