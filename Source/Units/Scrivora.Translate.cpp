/*
 * Translates windows from language files. TranslateComponent opens the file, reads the section
 * named by the component's objectName, sets the caption and the texts of its direct actions, and
 * then walks the child widgets through TTranslator. TTranslator sets each child by its widget type
 * and hands every TFrame to its own TranslateComponent call, so a frame reads its own section.
 * TranslateActions rebuilds hints and shortcuts from a state kept on each action in the
 * "TranslationState" property, so each run starts from the same base. The shortcut helpers convert
 * between TShortCut values, their texts and Qt key sequences.
 */
#include "Scrivora.Translate.h"

#include "Scrivora.DataModule.Language.h"

#include <QAbstractItemModel>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>

namespace
{

// Default for reads where a key that is present but empty must be told apart from a key that is
// absent; an empty hint or ":s" value still overrides.
const QString CNotFound = QStringLiteral("%!#NF");

// Trims the value and adds one space on each side, so "Options" becomes " Options "; group titles
// and panel captions use it.
QString Blank(const QString& AValue)
{
  return QLatin1Char(' ') + AValue.trimmed() + QLatin1Char(' ');
}

// The label a control carries above it: a label whose buddy it is.
QLabel* BoundLabel(QWidget* AControl)
{
  // Searches every label of the control's top-level window, not only its siblings, and returns the
  // first label whose buddy is this control.
  for (QLabel* LLabel : AControl->window()->findChildren<QLabel*>())
    if (LLabel->buddy() == AControl)
      return LLabel;
  return nullptr;
}

// A control without a bound label keeps the translation nowhere.
void SetBoundLabel(QWidget* AControl, const QString& AValue)
{
  if (QLabel* LLabel = BoundLabel(AControl))
    LLabel->setText(AValue);
}

// The same text becomes both the tooltip and the status-bar tip.
void SetHint(QWidget* AWidget, const QString& AValue)
{
  AWidget->setToolTip(AValue);
  AWidget->setStatusTip(AValue);
}

// Holds a reference to the open file, which must outlive the translator, and the section that
// every Read uses.
class TTranslator
{
public:
  TTranslator(TIniFile& AFile, const QString& ASection) : FFile(AFile), FSection(ASection) {}

  // The empty default makes an absent key and an empty value alike; callers then keep the designed
  // text.
  QString Read(const QString& AKey) { return FFile.ReadString(FSection, AKey, QString()); }

  // The children of AParent, down to frames, which translate themselves.
  void Visit(QWidget* AParent, const QString& ALanguage, const QString& AExtension)
  {
    // Menus are skipped without descending into them. A frame is translated as a component of its
    // own and is not walked further here, because its own call walks it. Every other widget is set
    // first and then its children are visited. AParent itself is not set here.
    for (QObject* LChild : AParent->children())
    {
      auto* LWidget = qobject_cast<QWidget*>(LChild);
      if (!LWidget || qobject_cast<QMenu*>(LWidget))
        continue;
      if (auto* LFrame = qobject_cast<TFrame*>(LWidget))
      {
        TranslateComponent(LFrame, ALanguage, AExtension);
        continue;
      }
      TranslateOne(LWidget);
      Visit(LWidget, ALanguage, AExtension);
    }
  }

private:
  // Widgets without an objectName are left as designed. Only the first matching branch runs, so a
  // QTreeWidget takes the QTreeView branch.
  void TranslateOne(QWidget* AWidget)
  {
    const QString LName = AWidget->objectName();
    if (LName.isEmpty())
      return;
    // Read under the form's section for every type; push buttons ignore it.
    const QString LValue = Read(LName);
    if (auto* LButton = qobject_cast<QPushButton*>(AWidget))
    {
      // Push buttons read the shared "Buttons" section by their name, so buttons with the same
      // name share one caption across forms.
      const QString LCaption = FFile.ReadString(QStringLiteral("Buttons"), LName, QString());
      if (!LCaption.isEmpty())
        LButton->setText(LCaption);
    }
    else if (auto* LLabel = qobject_cast<QLabel*>(AWidget))
    {
      // A bound label takes its text through its control.
      if (!LLabel->buddy() && !LValue.isEmpty())
        LLabel->setText(LValue);
    }
    else if (auto* LRadio = qobject_cast<QRadioButton*>(AWidget))
    {
      // The focus policy changes even when no translation exists; a translated caption gets a
      // leading space.
      LRadio->setFocusPolicy(Qt::TabFocus);
      if (!LValue.isEmpty())
        LRadio->setText(QLatin1Char(' ') + LValue);
    }
    else if (auto* LCheck = qobject_cast<QCheckBox*>(AWidget))
    {
      // The separating space goes after the text under right-to-left layout and before it
      // otherwise.
      if (!LValue.isEmpty())
        LCheck->setText(LCheck->layoutDirection() == Qt::RightToLeft ? LValue + QLatin1Char(' ')
                                                                     : QLatin1Char(' ') + LValue);
      ReadHint(AWidget);
    }
    else if (auto* LGroup = qobject_cast<QGroupBox*>(AWidget))
    {
      if (!LValue.isEmpty())
        LGroup->setTitle(Blank(LValue));
      ReadHint(AWidget);
    }
    else if (AWidget->inherits("TMyPanel"))
    {
      // The class is matched by name through inherits, and the caption is set through its
      // "Caption" property.
      if (!LValue.isEmpty())
        AWidget->setProperty("Caption", Blank(LValue));
    }
    else if (auto* LCombo = qobject_cast<QComboBox*>(AWidget))
    {
      // A combo box's caption goes to its bound label; "<name>:th" sets its placeholder text.
      if (!LValue.isEmpty())
        SetBoundLabel(AWidget, LValue);
      ReadHint(AWidget);
      const QString LTextHint = Read(LName + QStringLiteral(":th"));
      if (!LTextHint.isEmpty())
        LCombo->setPlaceholderText(LTextHint);
    }
    else if (qobject_cast<QAbstractSpinBox*>(AWidget) || qobject_cast<QAbstractSlider*>(AWidget) ||
             AWidget->inherits("TVelloc"))
    {
      // These controls have no caption of their own, so only their bound label changes.
      if (!LValue.isEmpty())
        SetBoundLabel(AWidget, LValue);
    }
    else if (auto* LEdit = qobject_cast<QLineEdit*>(AWidget))
    {
      if (!LValue.isEmpty())
        SetBoundLabel(AWidget, LValue);
      const QString LTextHint = Read(LName + QStringLiteral(":th"));
      if (!LTextHint.isEmpty())
        LEdit->setPlaceholderText(LTextHint);
    }
    else if (auto* LTabs = qobject_cast<QTabWidget*>(AWidget))
    {
      // Each page's title is read under the page's own objectName; unnamed pages keep their
      // titles.
      for (int I = 0; I < LTabs->count(); ++I)
      {
        const QString LTab = Read(LTabs->widget(I)->objectName());
        if (!LTabs->widget(I)->objectName().isEmpty() && !LTab.isEmpty())
          LTabs->setTabText(I, LTab);
      }
    }
    else if (auto* LTree = qobject_cast<QTreeView*>(AWidget))
    {
      ReadHint(AWidget);
      // Without a model there are no columns. Column titles are keyed "<name>:<column>", so for a
      // tree named List the first column reads "List:0".
      const int LColumns = LTree->model() ? LTree->model()->columnCount() : 0;
      for (int J = 0; J < LColumns; ++J)
      {
        const QString LTitle = Read(QString::asprintf("%s:%d", qUtf8Printable(LName), J));
        if (LTitle.isEmpty())
          continue;
        // A QTreeWidget takes the title on its header item; any other view sets it as horizontal
        // header data on its model.
        if (auto* LWidgetTree = qobject_cast<QTreeWidget*>(LTree))
          LWidgetTree->headerItem()->setText(J, LTitle);
        else
          LTree->model()->setHeaderData(J, Qt::Horizontal, LTitle);
      }
    }
  }

  void ReadHint(QWidget* AWidget)
  {
    // The hint key is "<name>:h"; an empty or absent hint leaves the designed tooltip and status
    // tip.
    const QString LHint = Read(AWidget->objectName() + QStringLiteral(":h"));
    if (!LHint.isEmpty())
      SetHint(AWidget, LHint);
  }

  TIniFile& FFile;
  QString FSection;
};

// Direct buttons of the form (not those inside frames).
void CollectButtons(QWidget* AParent, QList<QPushButton*>& AButtons)
{
  for (QObject* LChild : AParent->children())
  {
    auto* LWidget = qobject_cast<QWidget*>(LChild);
    // Frames are neither collected nor descended into, because their own TranslateComponent call
    // widens their buttons.
    if (!LWidget || qobject_cast<TFrame*>(LWidget))
      continue;
    if (auto* LButton = qobject_cast<QPushButton*>(LWidget))
      AButtons.append(LButton);
    CollectButtons(LWidget, AButtons);
  }
}

// Measures each caption in the button's font and widens the button when it is narrower. Only the
// first '&' (the mnemonic) is removed, and the first space is measured as '_'. The width adds 12
// for padding and 20 more when there is an icon: a 60-pixel text with an icon needs 92, so an
// 80-pixel button gets a minimum width of 92 and is resized to it. Buttons are never made
// narrower.
void WidenButtons(QWidget* AComponent)
{
  QList<QPushButton*> LButtons;
  CollectButtons(AComponent, LButtons);
  for (QPushButton* LButton : LButtons)
  {
    if (LButton->property("Tag").toInt() == 666)
      continue;
    QString LText = LButton->text();
    const qsizetype LAmp = LText.indexOf(QLatin1Char('&'));
    if (LAmp >= 0)
      LText.remove(LAmp, 1);
    const qsizetype LBlank = LText.indexOf(QLatin1Char(' '));
    if (LBlank >= 0)
      LText[LBlank] = QLatin1Char('_');
    int LNeeded = QFontMetrics(LButton->font()).horizontalAdvance(LText) + 12;
    if (!LButton->icon().isNull())
      LNeeded += 20;
    if (LButton->width() < LNeeded)
    {
      LButton->setMinimumWidth(LNeeded);
      LButton->resize(LNeeded, LButton->height());
    }
  }
}

struct TKeyName
{
  // Virtual-key code whose Qt key lies outside the ranges that ShortCutToKeySequence computes.
  uint16_t Key;
  Qt::Key QtKey;
};

// Searched in order, and the first match wins. The keypad operators map to the same Qt keys as the
// main keys, so a key sequence does not tell them apart.
const TKeyName CKeys[] = {
    {vkBack, Qt::Key_Backspace},
    {vkTab, Qt::Key_Tab},
    {vkReturn, Qt::Key_Return},
    {vkEscape, Qt::Key_Escape},
    {vkSpace, Qt::Key_Space},
    {vkPrior, Qt::Key_PageUp},
    {vkNext, Qt::Key_PageDown},
    {vkEnd, Qt::Key_End},
    {vkHome, Qt::Key_Home},
    {vkLeft, Qt::Key_Left},
    {vkUp, Qt::Key_Up},
    {vkRight, Qt::Key_Right},
    {vkDown, Qt::Key_Down},
    {vkInsert, Qt::Key_Insert},
    {vkDelete, Qt::Key_Delete},
    {vkPause, Qt::Key_Pause},
    {vkMultiply, Qt::Key_Asterisk},
    {vkAdd, Qt::Key_Plus},
    {vkSubtract, Qt::Key_Minus},
    {vkDivide, Qt::Key_Slash},
    {vkDecimal, Qt::Key_Period},
    {vkSemicolon, Qt::Key_Semicolon},
    {vkEqual, Qt::Key_Equal},
    {vkComma, Qt::Key_Comma},
    {vkMinus, Qt::Key_Minus},
    {vkPeriod, Qt::Key_Period},
    {vkSlash, Qt::Key_Slash},
    {vkTilde, Qt::Key_QuoteLeft},
    {vkLeftBracket, Qt::Key_BracketLeft},
    {vkBackslash, Qt::Key_Backslash},
    {vkRightBracket, Qt::Key_BracketRight},
    {vkQuote, Qt::Key_Apostrophe},
};

// What this action's hint and shortcuts are built from, kept on the action so
// that another run rebuilds them instead of appending again.
struct TActionState
{
  // Hint without the appended shortcut texts.
  QString BaseHint;
  // Primary shortcut text as the language file gave it; it stays empty when the shortcut came from
  // the designer.
  QString Primary;
  QStringList Secondary;
  TShortCut PrimaryShortCut = 0;
  QList<TShortCut> SecondaryShortCuts;
};

} // namespace

// Tries the language-file form through TextToShortCut first and then Qt's portable text. A
// sequence of more than one chord, such as "Ctrl+K, Ctrl+C", gives 0, and so does a key that
// QtKeyToVirtualKey cannot map.
TShortCut ReadShortCutText(const QString& AText)
{
  const QString LText = AText.trimmed();
  if (LText.isEmpty())
    return 0;
  if (const TShortCut LShortCut = TextToShortCut(LText))
    return LShortCut;
  const QKeySequence LSequence = QKeySequence::fromString(LText, QKeySequence::PortableText);
  if (LSequence.count() != 1)
    return 0;
  const QKeyCombination LCombination = LSequence[0];
  const uint16_t LKey = QtKeyToVirtualKey(LCombination.key(), LCombination.keyboardModifiers());
  return LKey ? ShortCut(LKey, QtModifiersToShiftState(LCombination.keyboardModifiers())) : 0;
}

QString WriteShortCutText(TShortCut AShortCut)
{
  return ShortCutToText(AShortCut);
}

// Letter and digit codes are taken over unchanged as the Qt key. F-keys are offset, so F5 becomes
// Key_F1 + 4, and keypad digits become plain digit keys. Only Shift, Ctrl and Alt carry over. A
// key without a mapping gives an empty sequence.
QKeySequence ShortCutToKeySequence(TShortCut AShortCut)
{
  uint16_t LKey;
  TShiftState LShift;
  ShortCutToKey(AShortCut, LKey, LShift);
  if (!LKey)
    return QKeySequence();
  int LQtKey = 0;
  if ((LKey >= vk0 && LKey <= vk0 + 9) || (LKey >= vkA && LKey <= vkA + 25))
    LQtKey = LKey;
  else if (LKey >= vkF1 && LKey <= vkF24)
    LQtKey = Qt::Key_F1 + (LKey - vkF1);
  else if (LKey >= vkNumpad0 && LKey <= vkNumpad0 + 9)
    LQtKey = Qt::Key_0 + (LKey - vkNumpad0);
  else
    for (const TKeyName& LName : CKeys)
      if (LName.Key == LKey)
      {
        LQtKey = LName.QtKey;
        break;
      }
  if (!LQtKey)
    return QKeySequence();
  Qt::KeyboardModifiers LModifiers;
  if (LShift.Contains(TShiftStateFlag::ssShift))
    LModifiers |= Qt::ShiftModifier;
  if (LShift.Contains(TShiftStateFlag::ssCtrl))
    LModifiers |= Qt::ControlModifier;
  if (LShift.Contains(TShiftStateFlag::ssAlt))
    LModifiers |= Qt::AltModifier;
  return QKeySequence(QKeyCombination(LModifiers, static_cast<Qt::Key>(LQtKey)));
}

void TranslateComponent(QWidget* AComponent, const QString& ALanguage, const QString& AExtension)
{
  // A null component or a missing language file leaves everything as designed.
  if (!AComponent)
    return;
  std::unique_ptr<TIniFile> LFile = OpenLanguageFile(ALanguage, AExtension);
  if (!LFile)
    return;
  TTranslator LTranslator(*LFile, AComponent->objectName());
  const QString LCaption = LTranslator.Read(QStringLiteral("Caption"));
  if (!LCaption.isEmpty())
    AComponent->setWindowTitle(LCaption);
  // Only direct child actions are renamed here, and only those that have a name and already have a
  // text.
  for (QAction* LAction : AComponent->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
  {
    const QString LValue = LTranslator.Read(LAction->objectName());
    if (!LAction->objectName().isEmpty() && !LAction->text().isEmpty() && !LValue.isEmpty())
      LAction->setText(LValue);
  }
  LTranslator.Visit(AComponent, ALanguage, AExtension);
  // Runs after Visit, so the buttons are measured with their translated captions.
  WidenButtons(AComponent);
}

// Unlike TranslateComponent, this takes every descendant action, and its extension comes before
// the language.
void TranslateActions(QObject* AComponent, const QString& AExtension, const QString& ALanguage, bool AAddShortcutToHint)
{
  if (!AComponent)
    return;
  std::unique_ptr<TIniFile> LFile = OpenLanguageFile(ALanguage, AExtension);
  if (!LFile)
    return;
  const QString LSection = AComponent->objectName();
  const bool LExitWithEsc = OptionsContainer().AllowExitWithEsc();
  const TShortCut LEsc = ShortCut(vkEscape, TShiftState());
  for (QAction* LAction : AComponent->findChildren<QAction*>())
  {
    const QString LName = LAction->objectName();
    if (LName.isEmpty())
      continue;
    TActionState LState;
    // On later runs the kept state replaces what the action now shows. Without it, a hint that
    // already ends in its shortcut texts would get them appended again.
    const QVariant LKept = LAction->property("TranslationState");
    if (LKept.isValid())
    {
      const QVariantList LList = LKept.toList();
      LState.BaseHint = LList.value(0).toString();
      LState.Primary = LList.value(1).toString();
      LState.Secondary = LList.value(2).toStringList();
      LState.PrimaryShortCut = static_cast<TShortCut>(LList.value(3).toUInt());
      for (const QVariant& LValue : LList.value(4).toList())
        LState.SecondaryShortCuts.append(static_cast<TShortCut>(LValue.toUInt()));
    }
    else
    {
      // First run: the designed status tip and shortcuts become the base. Unreadable shortcuts are
      // kept as 0 entries and skipped when the sequences are built. Primary and Secondary stay
      // empty, so designed shortcuts are not added to the hint.
      LState.BaseHint = LAction->statusTip();
      const QList<QKeySequence> LDesigned = LAction->shortcuts();
      for (int I = 0; I < LDesigned.size(); ++I)
      {
        const TShortCut LShortCut = ReadShortCutText(LDesigned[I].toString(QKeySequence::PortableText));
        if (I == 0)
          LState.PrimaryShortCut = LShortCut;
        else
          LState.SecondaryShortCuts.append(LShortCut);
      }
    }
    const bool LIsExit = LName == QLatin1String("ActionFileExit");

    const QString LHint = LFile->ReadString(LSection, LName + QStringLiteral(":h"), CNotFound);
    if (LHint != CNotFound)
      LState.BaseHint = QString(LHint).remove(QLatin1Char('&'));

    const QString LShort = LFile->ReadString(LSection, LName + QStringLiteral(":s"), CNotFound);
    bool LDone = false;
    // For the exit action, "ESC" means Escape only while the option allows it and no shortcut
    // otherwise. Its text is cleared so the hint never shows it, and ":s2" is not read.
    if (LIsExit && LShort == QLatin1String("ESC"))
    {
      LState.PrimaryShortCut = LExitWithEsc ? LEsc : 0;
      LState.Primary.clear();
      LDone = true;
    }
    else if (LShort != CNotFound)
    {
      // A present ":s" replaces the primary shortcut; an empty value clears it. An unreadable text
      // gives the shortcut 0 but still appears in the hint.
      LState.PrimaryShortCut = ReadShortCutText(LShort);
      LState.Primary = LShort;
    }
    if (!LDone)
    {
      // An absent and an empty ":s2" are alike and keep the earlier secondary. The exit action's
      // "ESC" here sets the primary shortcut, not a secondary one.
      const QString LSecond = LFile->ReadString(LSection, LName + QStringLiteral(":s2"), QString());
      if (LIsExit && LSecond == QLatin1String("ESC"))
        LState.PrimaryShortCut = LExitWithEsc ? LEsc : 0;
      else if (!LSecond.isEmpty())
      {
        // Replaced, not added: another run must not repeat it.
        LState.Secondary = {LSecond};
        LState.SecondaryShortCuts = {ReadShortCutText(LSecond)};
      }
    }

    QString LFullHint = LState.BaseHint;
    // Only a non-blank hint gets the texts appended: base "Find", Primary "Ctrl+F" and Secondary
    // {"F3"} give "Find (Ctrl+F, F3)".
    if (AAddShortcutToHint && !LFullHint.trimmed().isEmpty())
    {
      QStringList LTexts;
      if (!LState.Primary.isEmpty())
        LTexts.append(LState.Primary);
      LTexts += LState.Secondary;
      if (!LTexts.isEmpty())
        LFullHint += QStringLiteral(" (") + LTexts.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    LAction->setStatusTip(LFullHint);
    LAction->setToolTip(LFullHint);
    QList<QKeySequence> LSequences;
    // The primary entry goes in even when it is empty, so the secondaries stay behind it. When it
    // is the only entry and empty, the list is cleared so the action has no shortcut.
    LSequences.append(ShortCutToKeySequence(LState.PrimaryShortCut));
    for (TShortCut LShortCut : LState.SecondaryShortCuts)
      if (LShortCut)
        LSequences.append(ShortCutToKeySequence(LShortCut));
    if (LSequences.size() == 1 && LSequences[0].isEmpty())
      LSequences.clear();
    LAction->setShortcuts(LSequences);
    QVariantList LSecondaries;
    for (TShortCut LShortCut : LState.SecondaryShortCuts)
      LSecondaries.append(static_cast<uint>(LShortCut));
    // The order here must match the indexes 0 to 4 that the restore reads.
    LAction->setProperty("TranslationState", QVariantList{LState.BaseHint, LState.Primary, LState.Secondary,
                                                          static_cast<uint>(LState.PrimaryShortCut), LSecondaries});
  }
}

void TranslateForm(QWidget* AForm, bool AAddShortcutToHint)
{
  // An empty language takes the Language option. The ".override" passes run after the ".lng"
  // passes, so their values win.
  TranslateComponent(AForm, QString(), QStringLiteral(".lng"));
  TranslateComponent(AForm, QString(), QStringLiteral(".override"));
  TranslateActions(AForm, QStringLiteral(".lng"), QString(), AAddShortcutToHint);
  TranslateActions(AForm, QStringLiteral(".override"), QString(), AAddShortcutToHint);
}
