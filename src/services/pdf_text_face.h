#pragma once

#include <QByteArray>
#include <QString>

namespace tolvane {

// A standalone copy of one face of an OpenType/TrueType file or collection
// (the face whose family is `family`, else the first), named `new_family`,
// whose character map no longer holds look-alikes: code points outside what
// shop texts are typed in that share their glyph with a typed character of
// a higher code point. PDF writers give each glyph the lowest code point that
// maps to it as its text, so a Kangxi radical sharing 一's outline would
// otherwise be what a copied or searched 一 reads back as. Outlines, metrics
// and layout tables are kept byte for byte. Empty when the file is not a
// font this can read.
QByteArray pdf_text_face(const QByteArray &file, const QString &family, const QString &new_family);

}  // namespace tolvane
