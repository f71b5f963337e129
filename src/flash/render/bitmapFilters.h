#pragma once
// The SWF 8 bitmap filters as image operations on premultiplied ARGB pictures,
// the way Flash Player drew them: blurs are repeated box blurs ("quality" is the
// number of passes), shadows and glows are the blurred alpha of the object in
// one colour, bevels the difference of two offset copies of it.

#include "flash/swf/swfFilters.h"

#include <QImage>
#include <QPointF>

namespace vedaris::flash::render {

// How far (in device pixels) filter `f` can reach beyond the object's own
// pixels, for a stage drawn at `scale` device pixels per stage pixel.
int filterMargin(const swf::Filter &f, double scale);

// Applies `f` to `image` (ARGB32 premultiplied) in place; the image must already
// hold the margin the filter needs. `scale` is as for filterMargin; `origin` is
// where the object's box begins in the image (a displacement map is laid from there).
void applyFilter(QImage &image, const swf::Filter &f, double scale, QPointF origin = {});

// A colour transform on a whole picture (ARGB32 premultiplied) in place, on
// straight colour as transforms work: how a group drawn apart (filters, blend
// modes) takes its own and its parents' transform as one.
void applyColorTransform(QImage &image, const swf::ColorTransform &cx);

}  // namespace vedaris::flash::render
