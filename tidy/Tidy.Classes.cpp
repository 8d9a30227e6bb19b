/*
 * The fallback Assign throws EConvertError naming the source and the target class.
 */
#include "Tidy.Classes.h"

#include "ColorNames.h"

void TTidyOptionGroup::Assign(const TTidyOptionGroup& ASource)
{
  throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2")
                          .arg(QString::fromLatin1(ASource.ClassName()), QString::fromLatin1(ClassName())));
}
