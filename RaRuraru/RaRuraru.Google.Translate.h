#pragma once

#include <QString>
#include <QUrl>

// The translation of AText from ASourceLanguage into ATargetLanguage (codes
// such as "en", "de") by the web translation service, waiting for it in a
// local event loop (the window keeps painting) up to the time-out. Empty on
// any failure, with the reason in AError: no connection, an error status,
// an answer that is not the service's JSON, the time-out, a text too long
// for one request (nothing is sent then). Line breaks are sent as they are.
QString TranslateText(const QString& AText, const QString& ASourceLanguage, const QString& ATargetLanguage,
                      QString& AError);
// The same without the reason.
QString TranslateText(const QString& AText, const QString& ASourceLanguage, const QString& ATargetLanguage);

// The service's base address (HTTPS; plain HTTP only to this machine) and the
// time-out, 60 seconds; tests point them at their own server.
QUrl TranslateServiceBase();
void SetTranslateServiceBase(const QUrl& ABase);
int TranslateTimeoutMilliseconds();
void SetTranslateTimeoutMilliseconds(int AMilliseconds);
// The longest request address sent.
constexpr qsizetype MaxTranslateAddressLength = 16 * 1024;
