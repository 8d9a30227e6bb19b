#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>

// Look-ups in the constant tables that give the option objects' properties
// their names (each entry has a char16_t Name), as files and the theme
// inspector address them.
template <typename TId, typename TInfo, size_t N>
std::optional<TId> FindIdByName(const TInfo (&AInfos)[N], const QString& AName)
{
  for (size_t LIndex = 0; LIndex < N; ++LIndex)
    if (AName == QStringView(AInfos[LIndex].Name))
      return TId(LIndex);
  return std::nullopt;
}

template <typename TInfo, size_t N> QStringList AllNames(const TInfo (&AInfos)[N])
{
  QStringList LNames;
  LNames.reserve(qsizetype(N));
  for (const TInfo& LInfo : AInfos)
    LNames.append(QString::fromUtf16(LInfo.Name));
  return LNames;
}
