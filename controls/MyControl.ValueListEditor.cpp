/*
 * Shows "name=value" lines as a two-column table. SetStrings splits each line at its first '=',
 * Strings joins the cells back, and Values looks a name up with case ignored.
 */
#include "MyControl.ValueListEditor.h"

TValueListEditor::TValueListEditor(QWidget* AParent) : QTableWidget(0, 2, AParent)
{
  setHorizontalHeaderLabels({QStringLiteral("Key"), QStringLiteral("Value")});
}

QStringList TValueListEditor::Strings() const
{
  QStringList LLines;
  for (int LRow = 0; LRow < rowCount(); ++LRow)
  {
    const QTableWidgetItem* LKey = item(LRow, 0);
    const QTableWidgetItem* LValue = item(LRow, 1);
    // Missing cells count as empty, so each row yields a line with '='; a row with no items gives
    // "=".
    LLines << (LKey ? LKey->text() : QString()) + u'=' + (LValue ? LValue->text() : QString());
  }
  return LLines;
}

void TValueListEditor::SetStrings(const QStringList& AValue)
{
  // Setting the count to zero first drops every old item before the new rows are made.
  setRowCount(0);
  setRowCount(int(AValue.size()));
  for (int LRow = 0; LRow < AValue.size(); ++LRow)
  {
    const QString& LLine = AValue[LRow];
    // Only the first '=' splits: "a=b=c" gives key "a" and value "b=c". A line without '=' becomes
    // a key with an empty value, which Strings writes back as "key=".
    const qsizetype LEqual = LLine.indexOf(u'=');
    setItem(LRow, 0, new QTableWidgetItem(LEqual < 0 ? LLine : LLine.left(LEqual)));
    setItem(LRow, 1, new QTableWidgetItem(LEqual < 0 ? QString() : LLine.mid(LEqual + 1)));
  }
}

QString TValueListEditor::Values(const QString& AKey) const
{
  for (int LRow = 0; LRow < rowCount(); ++LRow)
    if (const QTableWidgetItem* LKey = item(LRow, 0); LKey && LKey->text().compare(AKey, Qt::CaseInsensitive) == 0)
      return item(LRow, 1) ? item(LRow, 1)->text() : QString();
  return QString();
}
