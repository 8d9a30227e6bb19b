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
// The shown name of the very object AEncoding. One that is not in the list
// (UTF-16 read without its mark, a code page the list leaves out) is named
// for what it is, never as another encoding: the name tells what a save
// writes. Empty for none.
QString GetEncodingName(const TVellocEncoding* AEncoding);
