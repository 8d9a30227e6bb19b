#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// Base of every exception the program raises. The message is kept as text for
// the user; what() gives it as UTF-8 for diagnostics.
class Exception : public std::exception
{
public:
  explicit Exception(const QString& AMessage);
  ~Exception() override;

  const QString& Message() const { return FMessage; }
  void SetMessage(const QString& AMessage);
  const char* what() const noexcept override;

private:
  QString FMessage;
  QByteArray FUtf8;
};

// A broken contract: unbalanced locks, misuse of a list, an impossible state.
class EAssertionFailed : public Exception
{
public:
  EAssertionFailed();
  explicit EAssertionFailed(const QString& AMessage);
};

// Raises EAssertionFailed when the condition does not hold.
inline void Assert(bool ACondition)
{
  if (!ACondition)
    throw EAssertionFailed();
}

// A value outside the range a routine accepts.
class EArgumentOutOfRangeException : public Exception
{
public:
  using Exception::Exception;
};

// A list index outside the list.
class EListError : public Exception
{
public:
  using Exception::Exception;
};
