#pragma once
// Caption templates of the preview's labels: a course writes them with
// format places such as "Страница %d из %d" or "%3.0f". A place is
// "%" [index ":"] ["-"] [width] ["." precision] type, with the types d, u,
// x (integers), f, n, e, g (floating point), s, and "%%" for a percent sign.
// Unlike a format routine that throws, a template is course data: a place
// beyond the values given stays as it is written, values beyond the places
// are left out, and a value of the other kind is converted.

#include <QList>
#include <QString>
#include <QVariant>

namespace vedaris {

QString formatTemplate(const QString &text, const QList<QVariant> &values);

} // namespace vedaris
