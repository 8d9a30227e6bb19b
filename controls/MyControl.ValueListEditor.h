#pragma once

#include <QStringList>
#include <QTableWidget>

// Name and value rows, as a settings section reads them.
class TValueListEditor : public QTableWidget
{
  Q_OBJECT

public:
  explicit TValueListEditor(QWidget* AParent = nullptr);

  // The rows as "name=value" lines.
  QStringList Strings() const;
  void SetStrings(const QStringList& AValue);
  // The value of the first row of that name (case ignored); empty when none.
  QString Values(const QString& AKey) const;
};
