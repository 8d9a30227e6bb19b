/*
 * Registers the text-coder probe command, which reads all of standard input, checks that it is
 * UTF-8, runs the named coder's Encode or Decode on it and prints the result. The coder is found
 * by a scan of NamedTextCoders(), and an unknown name prints the list of known names. A usage
 * error returns 2, while read, UTF-8 and coder failures return 1.
 */
#include "Probe.h"

#include "Velloc.Encoding.Names.h"
#include "Velloc.Encoding.h"

#include <QFile>
#include <cstdio>

namespace ProbeTextCoderCommand
{
namespace
{

// Codes standard input with one of the editor's text coders, UTF-8 in and out.
int Run(const QStringList& AArguments)
{
  // LEncode is true only with exactly two arguments and "encode"; the next test then takes
  // "decode" as the only other accepted word.
  const bool LEncode = AArguments.size() == 2 && AArguments[1] == QLatin1String("encode");
  if (AArguments.size() != 2 || (!LEncode && AArguments[1] != QLatin1String("decode")))
  {
    ProbeError(QStringLiteral("usage: probe text-coder NAME encode|decode\n"));
    return 2;
  }
  TTextCoder* LCoder = nullptr;
  // The scan does not stop at a match, so a later entry with the same name wins; LCoder stays null
  // when no entry matches.
  for (const TNamedTextCoder& LEntry : NamedTextCoders())
    if (AArguments[0] == QLatin1String(LEntry.Name))
      LCoder = LEntry.Getter();
  if (!LCoder)
  {
    QStringList LNames;
    for (const TNamedTextCoder& LEntry : NamedTextCoders())
      LNames.append(QString::fromLatin1(LEntry.Name));
    ProbeError(QStringLiteral("unknown coder \"%1\"; one of: %2\n").arg(AArguments[0], LNames.join(QLatin1Char(' '))));
    return 2;
  }
  QFile LInput;
  if (!LInput.open(stdin, QIODevice::ReadOnly))
  {
    ProbeError(QStringLiteral("cannot read standard input: %1\n").arg(LInput.errorString()));
    return 1;
  }
  const QByteArray LBytes = LInput.readAll();
  const QString LText = GetUTF8WithoutBOM()->GetString(LBytes);
  // Input is accepted only if encoding the decoded text gives back exactly the bytes read, so any
  // byte sequence the decoder could not keep fails the check.
  if (GetUTF8WithoutBOM()->GetBytes(LText) != LBytes)
  {
    ProbeError(QStringLiteral("standard input is not UTF-8\n"));
    return 1;
  }
  try
  {
    // Coder failures arrive as Exception and become exit code 1 with the message on stderr.
    ProbeOut(LEncode ? LCoder->Encode(LText) : LCoder->Decode(LText));
    return 0;
  }
  catch (const Exception& E)
  {
    ProbeError(E.Message() + QLatin1Char('\n'));
    return 1;
  }
}

const TProbeRegistration GRegistration({"text-coder", "NAME encode|decode",
                                        "codes standard input with a text coder of the editor (NAME as Rotate13, "
                                        "Base64NoLineBreaks, ...), UTF-8 in and out",
                                        Run});

} // namespace
} // namespace ProbeTextCoderCommand
