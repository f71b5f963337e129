#pragma once
// What the flash.geom, flash.display and flash.filters classes share: their
// package objects and makers of points, rectangles and matrices for natives that
// return them.

#include "flash/core/builtins/natives.h"

namespace vedaris::flash::avm1 {

// _global.flash.<name>, made on first use.
Object *flashPackage(Vm &vm, const char *name);
// A class whose instances keep their state in plain properties set by the constructor.
FunctionObject *makePackageClass(Vm &vm, Object *package, const char *name, FunctionObject::Native ctor,
                                 Object *proto);

// ActionScript's `+`: text joins, everything else adds as numbers.
Value addValues(Vm &vm, const Value &a, const Value &b);
double numberOf(Vm &vm, Object *o, const char *name);

Object *newPoint(Vm &vm, const Value &x, const Value &y);
Object *newRectangle(Vm &vm, double x, double y, double w, double h);
// A matrix in pixels (the display list keeps translation in twips).
Object *newMatrix(Vm &vm, const swf::Matrix &m);
swf::Matrix matrixOf(Vm &vm, Object *o);

// A flash.geom.ColorTransform: its numbers behind accessors.
class ColorTransformObject : public Object {
public:
    using Object::Object;
    swf::ColorTransform ct;
};
inline ColorTransformObject *asColorTransform(Object *o) { return dynamic_cast<ColorTransformObject *>(o); }

// A snapshot of a live BitmapData's pixels (premultiplied ARGB); null for anything else.
QImage bitmapDataImage(Object *o);

void installGeom(Vm &vm);
void installColorTransform(Vm &vm);
void installBitmapData(Vm &vm);
void installExternalInterface(Vm &vm);
void installFilters(Vm &vm);
void installFileReference(Vm &vm);

} // namespace vedaris::flash::avm1
