#pragma once
// Picture files read by the reader their first bytes ask for. Left to find
// the format itself, Qt's reader asks every picture plugin, which loads all
// of them with their libraries into the program for good; read by its kind,
// a PNG picture takes Qt's own reader and a JPEG picture the JPEG plugin
// only.

#include <QImage>
#include <QString>

// The picture FileName (a file or a resource), whatever its name says: PNG,
// JPEG, GIF, BMP and WebP pictures are told by their first bytes, any other
// is read as Qt finds it (which loads the plugins). A missing, damaged or
// unreadable one gives a null picture. AutoTransform: turned as the
// picture's own data says (a photo's orientation).
QImage ReadPictureFile(const QString& FileName, bool AutoTransform = false);
