/*
 * Stores each message twice, as a QString for users and as UTF-8 bytes whose buffer what()
 * returns, so both must always be updated together.
 */
#include "Exception.h"

Exception::Exception(const QString& AMessage) : FMessage(AMessage), FUtf8(AMessage.toUtf8()) {}

Exception::~Exception() = default;

void Exception::SetMessage(const QString& AMessage)
{
  FMessage = AMessage;
  FUtf8 = AMessage.toUtf8();
}

const char* Exception::what() const noexcept
{
  return FUtf8.constData();
}

EAssertionFailed::EAssertionFailed() : Exception(QStringLiteral("Assertion failure")) {}

EAssertionFailed::EAssertionFailed(const QString& AMessage) : Exception(AMessage) {}
