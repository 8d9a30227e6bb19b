/*
 * Drives the unit-converter form as a user would, and prints what it computes. For each
 * tab-separated line on standard input, it picks the kind and the two units in the form's combo
 * boxes by keystrokes, clears and retypes the value, and prints the result field. Options from any
 * --ini files are read before the form opens. A malformed line, or one with an unknown kind or
 * unit, is reported and sets exit code 2, but the lines after it are still converted.
 */
#include "Probe.h"

#include "Scrivora.Convert.Units.h"
#include "Scrivora.Form.Convert.h"
#include "Scrivora.Options.Container.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTextStream>
#include <cstdio>

namespace ProbeConvertCommand
{
namespace
{

// Chooses item AIndex with the keyboard, as a person does.
bool Pick(QComboBox* ABox, qsizetype AIndex)
{
  // An index of -1, which indexOf gives for an unknown key, fails here without touching the box.
  if (AIndex < 0 || AIndex >= ABox->count())
    return false;
  ABox->setFocus();
  // Home goes to item 0, then AIndex presses of Down walk to the target; for example, index 3
  // takes Home plus three Downs. The closing check returns false if the box did not land on that
  // item.
  QTest::keyClick(ABox, Qt::Key_Home);
  for (qsizetype LStep = 0; LStep < AIndex; ++LStep)
    QTest::keyClick(ABox, Qt::Key_Down);
  return ABox->currentIndex() == AIndex;
}

int Run(const QStringList& AArguments)
{
  // Each complete "--ini FILE" pair is read in order. Any other argument, or a trailing --ini with
  // no file, stops with the usage text.
  for (qsizetype LIndex = 0; LIndex < AArguments.size(); ++LIndex)
    if (AArguments[LIndex] == u"--ini" && LIndex + 1 < AArguments.size())
      OptionsContainer().ReadIniFile(AArguments[++LIndex]);
    else
    {
      ProbeError(QStringLiteral("usage: probe convert [--ini FILE] < lines TYPE<TAB>FROM<TAB>TO<TAB>VALUE\n"));
      return 2;
    }
  TConvertForm* LForm = ConvertForm();
  LForm->Open();
  QTextStream LInput(stdin);
  int LResult = 0;
  QString LLine;
  while (LInput.readLineInto(&LLine))
  {
    const QStringList LFields = LLine.split(u'\t');
    if (LFields.size() != 4)
    {
      ProbeError(QStringLiteral("not TYPE TAB FROM TAB TO TAB VALUE: %1\n").arg(LLine));
      LResult = 2;
      continue;
    }
    // The type box is picked first. The short-circuit order means the From and To boxes are only
    // chosen after the kind has changed, and an unknown kind fails before any unit is picked.
    const qsizetype LType = ConvertKindKeys().indexOf(LFields[0]);
    const QStringList LUnits = ConvertUnitKeys(int32_t(LType));
    if (!Pick(LForm->ComboBoxType, LType) || !Pick(LForm->ComboBoxFrom, LUnits.indexOf(LFields[1])) ||
        !Pick(LForm->ComboBoxTo, LUnits.indexOf(LFields[2])))
    {
      ProbeError(QStringLiteral("unknown type or unit: %1\n").arg(LLine));
      LResult = 2;
      continue;
    }
    // Ctrl+A then Backspace empties the field, so each printed result comes from this line's VALUE
    // alone.
    LForm->EditValue->setFocus();
    QTest::keyClick(LForm->EditValue, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(LForm->EditValue, Qt::Key_Backspace);
    ProbeTypeText(LForm->EditValue, LFields[3]);
    // The result field is read right after the last keystroke, giving one output line per accepted
    // input line.
    ProbeOut(LForm->EditResult->text() + u'\n');
  }
  delete LForm;
  return LResult;
}

// Registers the command under "convert" with its usage and description, and Run as its entry
// point.
const TProbeRegistration GRegistration({"convert", "[--ini FILE]",
                                        "converts lines TYPE TAB FROM TAB TO TAB VALUE from standard input in the "
                                        "unit converter, typing each value",
                                        Run, true});

} // namespace
} // namespace ProbeConvertCommand
