#include "Scrivora.Types.h"

#include "TextCase.h"
#include <QKeySequence>
#include <QMenu>

namespace
{

constexpr int32_t CExternalToolsImage = 86;

QString Key(const QString& AName)
{
  return LowerCodeUnits(AName);
}

} // namespace

TActionUsed::TActionUsed() : Action(std::make_unique<TAction>()) {}

TActionUsed::~TActionUsed() = default;

TShortCut ActionShortCut(const QAction& AAction)
{
  const QKeySequence LSequence = AAction.shortcut();
  if (LSequence.isEmpty())
    return 0;
  const QKeyCombination LCombination = LSequence[0];
  const uint16_t LKey = QtKeyToVirtualKey(LCombination.key(), LCombination.keyboardModifiers());
  return LKey ? ShortCut(LKey, QtModifiersToShiftState(LCombination.keyboardModifiers())) : 0;
}

std::unique_ptr<TActionUsed> CreateActionUsed(const QAction& ASource, int32_t AExternalToolsImageIndex)
{
  auto LEntry = std::make_unique<TActionUsed>();
  TAction& LAction = *LEntry->Action;
  LAction.setObjectName(ASource.objectName());
  QString LCaption = ASource.text();
  const qsizetype LAmpersand = LCaption.indexOf(u'&');
  if (LAmpersand >= 0)
    LCaption.remove(LAmpersand, 1);
  LAction.setText(LCaption);
  QString LHint = ActionHint(&ASource);
  const QString LShortCutText = u'(' + ShortCutToText(ActionShortCut(ASource)) + u')';
  const qsizetype LShortCutAt = LHint.indexOf(LShortCutText);
  if (LShortCutAt >= 0)
    LHint.remove(LShortCutAt, LShortCutText.length());
  LAction.SetHint(LHint);
  const int32_t LImageIndex = ActionImageIndex(&ASource);
  LAction.SetImageIndex(LImageIndex >= 0 && LImageIndex == AExternalToolsImageIndex ? CExternalToolsImage
                                                                                    : LImageIndex);
  LAction.setIcon(ASource.icon());
  LAction.SetTag(ActionTag(&ASource));
  return LEntry;
}

void TPopupMenuRegistry::Add(const QString& AName, QMenu* AMenu)
{
  FMenus.insert(Key(AName), QPointer<QMenu>(AMenu));
}

void TPopupMenuRegistry::Remove(const QString& AName)
{
  FMenus.remove(Key(AName));
}

void TPopupMenuRegistry::Clear()
{
  FMenus.clear();
}

QMenu* TPopupMenuRegistry::Find(const QString& AName)
{
  const auto LFound = FMenus.find(Key(AName));
  if (LFound == FMenus.end())
    return nullptr;
  if (LFound->isNull())
  {
    FMenus.erase(LFound);
    return nullptr;
  }
  return LFound->data();
}

int32_t TPopupMenuRegistry::Count() const
{
  int32_t LCount = 0;
  for (const QPointer<QMenu>& LMenu : FMenus)
    if (!LMenu.isNull())
      ++LCount;
  return LCount;
}

TPopupMenuRegistry& PopupMenuRegistry()
{
  static TPopupMenuRegistry LRegistry;
  return LRegistry;
}

QHash<QString, QString>& MenuBarCaptions()
{
  static QHash<QString, QString> LCaptions;
  return LCaptions;
}
