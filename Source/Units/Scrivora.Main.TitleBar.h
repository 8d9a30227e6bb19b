#pragma once

#include <QList>
#include <QString>

class TVellocEncoding;

// One encoding a document can be given, with the name the selectors show.
struct TTitleBarEncoding
{
  QString Name;
  TVellocEncoding* Encoding = nullptr;
};

// The encodings the title row and the selector offer, in picker order;
// encodings this system cannot convert are left out.
QList<TTitleBarEncoding> TitleBarEncodings();
// The shown name of the very object AEncoding; the first entry's name for
// one that is not in the list.
QString GetEncodingName(const TVellocEncoding* AEncoding);
