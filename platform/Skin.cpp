/*
 * Applies a chosen skin to the whole Qt application. The skin is a style, a palette, a style
 * sheet, a font, tooltip colours and UI effects. The palette starts from a built-in light or dark
 * set, takes the overrides of a ".palette" file found in the skin folders, and is colorized by
 * hue, saturation and brightness. Every setter changes FState and then either applies at once or
 * marks the change pending inside a BeginUpdate/EndUpdate batch. Apply does nothing until a
 * QApplication exists. Its first run captures the platform's style, palette and font, so switching
 * the skin off can restore them. TSkinProxyStyle reads the manager's settings at paint time
 * through a guarded pointer.
 */
#include "Skin.h"

#include "Font.h"
#include "SkinColorize.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolTip>
#include <QWidget>
#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

namespace SkinUnit
{
namespace
{

// Skin files are small; anything larger is not read.
constexpr qint64 CMaxSkinFileSize = 1024 * 1024;

QString ReadSkinFile(const QString& APath)
{
  // Empty text comes back for an empty path, a file over 1 MiB or one that cannot be opened.
  // Callers pass SkinFile's result straight in, so a skin without that file reads as empty text.
  QFile LFile(APath);
  if (APath.isEmpty() || LFile.size() > CMaxSkinFileSize || !LFile.open(QIODevice::ReadOnly))
    return QString();
  return QString::fromUtf8(LFile.readAll());
}

// A plain base name: no folder, no way out of one.
bool IsPlainSkinName(const QString& AName)
{
  // SkinFile joins this name plus an extension onto each skin folder, so a separator, a NUL, "."
  // or ".." must never get through.
  return !AName.isEmpty() && !AName.contains(u'/') && !AName.contains(u'\\') && !AName.contains(QChar(0)) &&
         AName != u"." && AName != u"..";
}

QPalette LightPalette()
{
  // setColor without a group sets every group, so the Inactive and Disabled entries below must
  // come after the plain ones or they would be overwritten.
  QPalette LPalette;
  const QColor LWindow(239, 240, 241), LBase(255, 255, 255), LText(35, 38, 41), LHighlight(48, 140, 198);
  LPalette.setColor(QPalette::Window, LWindow);
  LPalette.setColor(QPalette::WindowText, LText);
  LPalette.setColor(QPalette::Base, LBase);
  LPalette.setColor(QPalette::AlternateBase, QColor(247, 247, 248));
  LPalette.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
  LPalette.setColor(QPalette::ToolTipText, QColor(0, 0, 0));
  LPalette.setColor(QPalette::PlaceholderText, QColor(112, 125, 138));
  LPalette.setColor(QPalette::Text, LText);
  LPalette.setColor(QPalette::Button, QColor(246, 247, 248));
  LPalette.setColor(QPalette::ButtonText, LText);
  LPalette.setColor(QPalette::BrightText, Qt::white);
  LPalette.setColor(QPalette::Light, Qt::white);
  LPalette.setColor(QPalette::Midlight, QColor(227, 229, 231));
  LPalette.setColor(QPalette::Mid, QColor(188, 192, 196));
  LPalette.setColor(QPalette::Dark, QColor(136, 142, 147));
  LPalette.setColor(QPalette::Shadow, QColor(71, 76, 81));
  LPalette.setColor(QPalette::Highlight, LHighlight);
  LPalette.setColor(QPalette::HighlightedText, Qt::white);
  LPalette.setColor(QPalette::Link, QColor(41, 128, 185));
  LPalette.setColor(QPalette::LinkVisited, QColor(127, 140, 141));
  // A row chosen in a list that has no focus stays visible.
  LPalette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(186, 214, 236));
  LPalette.setColor(QPalette::Inactive, QPalette::HighlightedText, LText);
  // Disabled text in all three text roles is one mid grey, so disabled labels, fields and buttons
  // fade alike.
  for (QPalette::ColorRole LRole : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    LPalette.setColor(QPalette::Disabled, LRole, QColor(160, 164, 168));
  // The disabled highlight is grey, so a selection in a disabled list does not show the accent
  // colour.
  LPalette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(190, 190, 190));
  return LPalette;
}

// The dark counterpart of LightPalette, built the same way: plain roles for every group first,
// then the Inactive and Disabled overrides.
QPalette DarkPalette()
{
  QPalette LPalette;
  // The greys lean a little to blue, so that the hue offset shows on them too.
  const QColor LWindow(43, 45, 51), LBase(30, 32, 37), LText(230, 231, 234), LHighlight(38, 112, 196);
  LPalette.setColor(QPalette::Window, LWindow);
  LPalette.setColor(QPalette::WindowText, LText);
  LPalette.setColor(QPalette::Base, LBase);
  LPalette.setColor(QPalette::AlternateBase, QColor(37, 39, 45));
  LPalette.setColor(QPalette::ToolTipBase, QColor(55, 58, 66));
  LPalette.setColor(QPalette::ToolTipText, LText);
  LPalette.setColor(QPalette::PlaceholderText, QColor(140, 144, 152));
  LPalette.setColor(QPalette::Text, LText);
  LPalette.setColor(QPalette::Button, QColor(52, 55, 62));
  LPalette.setColor(QPalette::ButtonText, LText);
  LPalette.setColor(QPalette::BrightText, QColor(255, 90, 90));
  LPalette.setColor(QPalette::Light, QColor(78, 82, 92));
  LPalette.setColor(QPalette::Midlight, QColor(62, 65, 73));
  LPalette.setColor(QPalette::Mid, QColor(80, 84, 94));
  LPalette.setColor(QPalette::Dark, QColor(24, 25, 29));
  LPalette.setColor(QPalette::Shadow, QColor(10, 10, 12));
  LPalette.setColor(QPalette::Highlight, LHighlight);
  LPalette.setColor(QPalette::HighlightedText, Qt::white);
  LPalette.setColor(QPalette::Link, QColor(100, 170, 235));
  LPalette.setColor(QPalette::LinkVisited, QColor(170, 140, 220));
  LPalette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(58, 78, 106));
  LPalette.setColor(QPalette::Inactive, QPalette::HighlightedText, LText);
  for (QPalette::ColorRole LRole : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    LPalette.setColor(QPalette::Disabled, LRole, QColor(120, 124, 132));
  // Disabled fields get a Base a little lighter than the enabled one, so a disabled edit box is
  // told apart from an enabled one.
  LPalette.setColor(QPalette::Disabled, QPalette::Base, QColor(36, 38, 43));
  LPalette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(70, 72, 78));
  return LPalette;
}

// A ".palette" file: one "Role=#RRGGBB" (or "Group.Role=...", the group
// Active, Inactive or Disabled) per line over the built-in palette its
// "Base=dark|light" line names; "Font=Family" names the skin's font. Unknown
// lines are skipped.
struct TPaletteFile
{
  // Set only by a "Base=dark" line. A file without a Base line counts as light whatever the skin's
  // name says.
  bool Dark = false;
  // The family named by a "Font=" line, empty when there is none; only read for the fmFromSkin
  // font mode.
  QString Font;
  // Group -1 means the line had no group prefix and applies to every group; otherwise it holds a
  // QPalette::ColorGroup value.
  QList<std::tuple<int, QPalette::ColorRole, QColor>> Colors;
};

TPaletteFile ParsePaletteFile(const QString& AText)
{
  // Role names are matched case-sensitively, unlike the Base and Font keys, so "text=#000" sets
  // nothing.
  static const std::pair<const char*, QPalette::ColorRole> CRoles[] = {{"Window", QPalette::Window},
                                                                       {"WindowText", QPalette::WindowText},
                                                                       {"Base", QPalette::Base},
                                                                       {"AlternateBase", QPalette::AlternateBase},
                                                                       {"ToolTipBase", QPalette::ToolTipBase},
                                                                       {"ToolTipText", QPalette::ToolTipText},
                                                                       {"PlaceholderText", QPalette::PlaceholderText},
                                                                       {"Text", QPalette::Text},
                                                                       {"Button", QPalette::Button},
                                                                       {"ButtonText", QPalette::ButtonText},
                                                                       {"BrightText", QPalette::BrightText},
                                                                       {"Light", QPalette::Light},
                                                                       {"Midlight", QPalette::Midlight},
                                                                       {"Mid", QPalette::Mid},
                                                                       {"Dark", QPalette::Dark},
                                                                       {"Shadow", QPalette::Shadow},
                                                                       {"Highlight", QPalette::Highlight},
                                                                       {"HighlightedText", QPalette::HighlightedText},
                                                                       {"Link", QPalette::Link},
                                                                       {"LinkVisited", QPalette::LinkVisited}};
  TPaletteFile LFile;
  const QStringList LLines = AText.split(u'\n');
  for (const QString& LRaw : LLines)
  {
    const QString LLine = LRaw.trimmed();
    const qsizetype LEquals = LLine.indexOf(u'=');
    // Lines starting with '#' or ';' are comments. A line with no '=' or with '=' first has no key
    // and is skipped.
    if (LLine.startsWith(u'#') || LLine.startsWith(u';') || LEquals <= 0)
      continue;
    QString LKey = LLine.left(LEquals).trimmed();
    const QString LValue = LLine.mid(LEquals + 1).trimmed();
    // Only the values dark and light pick the built-in palette. "Base=#ffffff" falls through and
    // sets the Base colour role instead.
    if (LKey.compare(u"Base", Qt::CaseInsensitive) == 0 &&
        (LValue.compare(u"dark", Qt::CaseInsensitive) == 0 || LValue.compare(u"light", Qt::CaseInsensitive) == 0))
    {
      LFile.Dark = LValue.compare(u"dark", Qt::CaseInsensitive) == 0;
      continue;
    }
    if (LKey.compare(u"Font", Qt::CaseInsensitive) == 0)
    {
      LFile.Font = LValue;
      continue;
    }
    // "Disabled.Text=#888888" splits into group Disabled and key Text. A leading dot (".Text")
    // leaves the key whole, and it then matches no role.
    int LGroup = -1;
    if (const qsizetype LDot = LKey.indexOf(u'.'); LDot > 0)
    {
      const QString LGroupName = LKey.left(LDot);
      LKey = LKey.mid(LDot + 1);
      LGroup = LGroupName == u"Active"     ? QPalette::Active
               : LGroupName == u"Inactive" ? QPalette::Inactive
               : LGroupName == u"Disabled" ? QPalette::Disabled
                                           : -2;
      // An unknown group prefix skips the line, rather than applying the colour to every group.
      if (LGroup == -2)
        continue;
    }
    // QColor::fromString also takes colour names and short hex forms. Anything it rejects leaves
    // the line unused.
    const QColor LColor = QColor::fromString(LValue);
    if (!LColor.isValid())
      continue;
    // Entries are appended in file order and SkinPalette applies them in that order, so a later
    // line for the same role and group wins.
    for (const auto& [LName, LRole] : CRoles)
      if (LKey == QLatin1String(LName))
        LFile.Colors.append({LGroup, LRole, LColor});
  }
  return LFile;
}

// The proxy of the skin: tip delay, scroll-bar width, arrow buttons and
// arrows, the buttons' focus and colours, card group boxes.
class TSkinProxyStyle : public QProxyStyle
{
public:
  // FManager is a QPointer. If the manager is destroyed, Skinned() turns false and the proxy
  // behaves like its base style.
  TSkinProxyStyle(QStyle* ABase, TSkinManager* AManager) : QProxyStyle(ABase), FManager(AManager) {}

  int styleHint(StyleHint AHint, const QStyleOption* AOption, const QWidget* AWidget,
                QStyleHintReturn* AReturn) const override
  {
    // The tooltip wake-up delay comes from the hints whether or not a skin is active; it is at
    // least 1 ms so that 0 cannot be passed on.
    if (AHint == SH_ToolTip_WakeUpDelay && FManager)
      return std::max(1, FManager->Hints().ShowPause);
    return QProxyStyle::styleHint(AHint, AOption, AWidget, AReturn);
  }

  int pixelMetric(PixelMetric AMetric, const QStyleOption* AOption, const QWidget* AWidget) const override
  {
    // A size of 0 keeps the base style's own scroll-bar width.
    if (AMetric == PM_ScrollBarExtent && Skinned() && FManager->ScrollBarSize() > 0)
      return FManager->ScrollBarSize();
    return QProxyStyle::pixelMetric(AMetric, AOption, AWidget);
  }

  QRect subControlRect(ComplexControl AControl, const QStyleOptionComplex* AOption, SubControl ASub,
                       const QWidget* AWidget) const override
  {
    // ScrollArrowSize -1 keeps the base style's layout of the bar. Any size from 0 up lays the bar
    // out with ScrollBarRect.
    if (AControl == CC_ScrollBar && Skinned() && FManager->ScrollArrowSize() >= 0)
      if (const auto* LBar = qstyleoption_cast<const QStyleOptionSlider*>(AOption))
        return ScrollBarRect(*LBar, ASub, AWidget);
    if (AControl == CC_GroupBox && Skinned() && FManager->CardGroupBoxes())
      if (const auto* LBox = qstyleoption_cast<const QStyleOptionGroupBox*>(AOption))
        return CardRect(*LBox, ASub, AWidget);
    return QProxyStyle::subControlRect(AControl, AOption, ASub, AWidget);
  }

  void drawComplexControl(ComplexControl AControl, const QStyleOptionComplex* AOption, QPainter* APainter,
                          const QWidget* AWidget) const override
  {
    if (Skinned() && AControl == CC_ScrollBar)
      if (const auto* LBar = qstyleoption_cast<const QStyleOptionSlider*>(AOption))
      {
        DrawScrollBar(*LBar, APainter, AWidget);
        return;
      }
    // Only when the skin draws its own arrows. Otherwise the combo box is drawn entirely by the
    // base style.
    if (Skinned() && AControl == CC_ComboBox && OwnArrows())
      if (const auto* LBox = qstyleoption_cast<const QStyleOptionComboBox*>(AOption))
      {
        // The box as the style draws it, the arrow in the skin's style.
        QStyleOptionComboBox LWithout = *LBox;
        LWithout.subControls &= ~SC_ComboBoxArrow;
        QProxyStyle::drawComplexControl(AControl, &LWithout, APainter, AWidget);
        if (LBox->subControls & SC_ComboBoxArrow)
          DrawSkinArrow(APainter, proxy()->subControlRect(CC_ComboBox, LBox, SC_ComboBoxArrow, AWidget), Qt::DownArrow,
                        FManager->ArrowStyle(), ArrowColor(*LBox));
        return;
      }
    // Must agree with the CC_GroupBox test in subControlRect, so the card is painted where its
    // parts were laid out.
    if (Skinned() && AControl == CC_GroupBox && FManager->CardGroupBoxes())
      if (const auto* LBox = qstyleoption_cast<const QStyleOptionGroupBox*>(AOption))
      {
        DrawCard(*LBox, APainter, AWidget);
        return;
      }
    // Focus is hidden on tool buttons by drawing them from a copy whose state lacks
    // State_HasFocus.
    if (Skinned() && AControl == CC_ToolButton && HideFocus(AWidget))
      if (const auto* LButton = qstyleoption_cast<const QStyleOptionToolButton*>(AOption))
      {
        QStyleOptionToolButton LPlain = *LButton;
        LPlain.state &= ~State_HasFocus;
        QProxyStyle::drawComplexControl(AControl, &LPlain, APainter, AWidget);
        return;
      }
    QProxyStyle::drawComplexControl(AControl, AOption, APainter, AWidget);
  }

  void drawControl(ControlElement AElement, const QStyleOption* AOption, QPainter* APainter,
                   const QWidget* AWidget) const override
  {
    // Push buttons, their bevels, check boxes and radio buttons share the focus rule. Only the
    // bevel gets the accept or refuse tint.
    const bool LButtonElement = AElement == CE_PushButton || AElement == CE_PushButtonBevel ||
                                AElement == CE_CheckBox || AElement == CE_RadioButton;
    if (Skinned() && LButtonElement)
      if (const auto* LButton = qstyleoption_cast<const QStyleOptionButton*>(AOption))
      {
        QStyleOptionButton LShown = *LButton;
        if (HideFocus(AWidget))
          LShown.state &= ~State_HasFocus;
        if (AElement == CE_PushButtonBevel && FManager->ButtonColors())
          TintModalButton(LShown.palette, SkinModalButtonKind(AWidget));
        QProxyStyle::drawControl(AElement, &LShown, APainter, AWidget);
        return;
      }
    QProxyStyle::drawControl(AElement, AOption, APainter, AWidget);
  }

  void drawPrimitive(PrimitiveElement AElement, const QStyleOption* AOption, QPainter* APainter,
                     const QWidget* AWidget) const override
  {
    // Suppressing the focus rectangle here covers styles that draw it as a separate primitive
    // after the button.
    if (AElement == PE_FrameFocusRect && Skinned() && HideFocus(AWidget))
      return;
    const bool LArrow = AElement == PE_IndicatorArrowUp || AElement == PE_IndicatorArrowDown ||
                        AElement == PE_IndicatorArrowLeft || AElement == PE_IndicatorArrowRight;
    // AOption is needed for the rectangle and palette; without it the base style draws the arrow.
    if (LArrow && AOption && OwnArrows())
    {
      const Qt::ArrowType LType = AElement == PE_IndicatorArrowUp     ? Qt::UpArrow
                                  : AElement == PE_IndicatorArrowDown ? Qt::DownArrow
                                  : AElement == PE_IndicatorArrowLeft ? Qt::LeftArrow
                                                                      : Qt::RightArrow;
      DrawSkinArrow(APainter, AOption->rect, LType, FManager->ArrowStyle(), ArrowColor(*AOption));
      return;
    }
    QProxyStyle::drawPrimitive(AElement, AOption, APainter, AWidget);
  }

private:
  bool Skinned() const { return FManager && FManager->Active(); }
  bool OwnArrows() const { return Skinned() && FManager->ArrowStyle() != TacArrowsStyle::arsDefault; }
  bool HideFocus(const QWidget* AWidget) const
  {
    // Dereferences FManager without a check, so every call site tests Skinned() first.
    return !FManager->ButtonFocusRect() && qobject_cast<const QAbstractButton*>(AWidget);
  }

  static QColor ArrowColor(const QStyleOption& AOption)
  {
    // A disabled control's arrow takes the disabled ButtonText colour, matching its greyed label.
    return AOption.palette.color(AOption.state.testFlag(State_Enabled) ? QPalette::Normal : QPalette::Disabled,
                                 QPalette::ButtonText);
  }

  // A button that ends a dialog leans to green when it accepts, to red when
  // it refuses.
  static void TintModalButton(QPalette& APalette, int32_t AKind)
  {
    // Kind 0 (no dialog role) leaves the palette alone. Kind 1 mixes in green; any other kind
    // mixes in red.
    if (AKind == 0)
      return;
    const QColor LTint = AKind == 1 ? QColor(40, 170, 80) : QColor(215, 60, 50);
    for (const QPalette::ColorGroup LGroup : {QPalette::Active, QPalette::Inactive})
    {
      const QColor LButton = APalette.color(LGroup, QPalette::Button);
      // Three fifths button colour, two fifths tint. With the light Button (246,247,248) and
      // green, red is (246*3+40*2)/5 = 163, giving (163,216,180). The Disabled group stays
      // untinted.
      APalette.setColor(LGroup, QPalette::Button,
                        QColor((LButton.red() * 3 + LTint.red() * 2) / 5, (LButton.green() * 3 + LTint.green() * 2) / 5,
                               (LButton.blue() * 3 + LTint.blue() * 2) / 5));
    }
  }

  // The parts of a scroll bar with arrow buttons of the skin's length (none
  // at 0): the groove between them, the handle in proportion to the page.
  QRect ScrollBarRect(const QStyleOptionSlider& ABar, SubControl ASub, const QWidget* AWidget) const
  {
    const QRect LRect = ABar.rect;
    const bool LHorizontal = ABar.orientation == Qt::Horizontal;
    const int LLength = LHorizontal ? LRect.width() : LRect.height();
    // The two buttons are capped at half the length each, so they never overlap. A 100 px bar with
    // arrow size 60 gets 50 px buttons and no groove.
    const int LButton = std::min(FManager->ScrollArrowSize(), LLength / 2);
    const int LGroove = LLength - 2 * LButton;
    int LHandle = LGroove;
    // When the range is empty, the handle fills the whole groove.
    if (ABar.maximum != ABar.minimum)
    {
      const int64_t LRange = int64_t(ABar.maximum) - ABar.minimum;
      // The handle is to the groove as a page is to range plus page. With min 0, max 90, page 10
      // and a 200 px groove, that is 10*200/100 = 20 px. It is then raised to the style's minimum
      // slider length and capped at the groove.
      LHandle = int(int64_t(ABar.pageStep) * LGroove / std::max<int64_t>(1, LRange + ABar.pageStep));
      LHandle = std::min(LGroove, std::max(LHandle, proxy()->pixelMetric(PM_ScrollBarSliderMin, &ABar, AWidget)));
    }
    // The handle's offset is mapped over the groove's free span (groove minus handle), then
    // shifted past the first button.
    const int LStart = LButton + sliderPositionFromValue(ABar.minimum, ABar.maximum, ABar.sliderPosition,
                                                         LGroove - LHandle, ABar.upsideDown);
    int LFrom = 0, LSize = 0;
    switch (ASub)
    {
    case SC_ScrollBarSubLine: LSize = LButton; break;
    case SC_ScrollBarAddLine:
      LFrom = LLength - LButton;
      LSize = LButton;
      break;
    case SC_ScrollBarSubPage:
      LFrom = LButton;
      LSize = LStart - LButton;
      break;
    case SC_ScrollBarAddPage:
      LFrom = LStart + LHandle;
      LSize = LLength - LButton - LFrom;
      break;
    case SC_ScrollBarGroove:
      LFrom = LButton;
      LSize = LGroove;
      break;
    case SC_ScrollBarSlider:
      LFrom = LStart;
      LSize = LHandle;
      break;
    default: return QRect();
    }
    // Zero or negative sizes, such as an arrow size of 0 or a handle at the very start, give an
    // empty rect, and the caller then draws nothing there.
    if (LSize <= 0)
      return QRect();
    const QRect LPart = LHorizontal ? QRect(LRect.left() + LFrom, LRect.top(), LSize, LRect.height())
                                    : QRect(LRect.left(), LRect.top() + LFrom, LRect.width(), LSize);
    // visualRect mirrors the part for right-to-left layouts, so the sub-line button of a
    // horizontal bar moves to the right edge.
    return visualRect(ABar.direction, LRect, LPart);
  }

  void DrawScrollBar(const QStyleOptionSlider& ABar, QPainter* APainter, const QWidget* AWidget) const
  {
    // The style draws the groove and the handle; the arrow buttons are drawn
    // here when the skin has arrows of its own, and not at all at length 0.
    const int LArrows = FManager->ScrollArrowSize();
    // Size -1 with skin arrows still counts as own buttons. Their rects then come from the base
    // style's layout, because subControlRect only takes over from 0 up.
    const bool LOwnButtons = OwnArrows() && LArrows != 0;
    QStyleOptionSlider LRest = ABar;
    if (LArrows == 0 || LOwnButtons)
      LRest.subControls &= ~(SC_ScrollBarSubLine | SC_ScrollBarAddLine);
    QProxyStyle::drawComplexControl(CC_ScrollBar, &LRest, APainter, AWidget);
    if (!LOwnButtons)
      return;
    const bool LHorizontal = ABar.orientation == Qt::Horizontal;
    // In a mirrored horizontal bar the sub-line button sits on the right, so its arrow must point
    // right. Comparing LSubLine with LMirrored flips both arrows.
    const bool LMirrored = LHorizontal && ABar.direction == Qt::RightToLeft;
    for (const SubControl LSub : {SC_ScrollBarSubLine, SC_ScrollBarAddLine})
    {
      if (!(ABar.subControls & LSub))
        continue;
      const QRect LButton = proxy()->subControlRect(CC_ScrollBar, &ABar, LSub, AWidget);
      if (LButton.isEmpty())
        continue;
      // A button looks pressed only while it is the active sub-control and the bar is sunken; its
      // face is then drawn 20% darker.
      const bool LDown = ABar.activeSubControls.testFlag(LSub) && ABar.state.testFlag(State_Sunken);
      const QColor LFace = ABar.palette.color(QPalette::Button);
      APainter->fillRect(LButton, LDown ? LFace.darker(120) : LFace);
      const bool LSubLine = LSub == SC_ScrollBarSubLine;
      const Qt::ArrowType LType = !LHorizontal            ? (LSubLine ? Qt::UpArrow : Qt::DownArrow)
                                  : LSubLine != LMirrored ? Qt::LeftArrow
                                                          : Qt::RightArrow;
      DrawSkinArrow(APainter, LButton, LType, FManager->ArrowStyle(), ArrowColor(ABar));
    }
  }

  // A card: the frame is the whole box, the title inside it at the top, the
  // contents below the title.
  QRect CardRect(const QStyleOptionGroupBox& ABox, SubControl ASub, const QWidget* AWidget) const
  {
    // CPad is the padding on all sides and above the title. Half of it separates the title from
    // the contents.
    constexpr int CPad = 6;
    const QRect LRect = ABox.rect;
    const bool LCheck = ABox.subControls.testFlag(SC_GroupBoxCheckBox);
    const int LIndicator = LCheck ? proxy()->pixelMetric(PM_IndicatorWidth, &ABox, AWidget) : 0;
    const int LTextHeight = ABox.fontMetrics.height();
    const bool LTitled = !ABox.text.isEmpty() || LCheck;
    // A title row exists for text or a check box. It is as tall as the taller of the font and the
    // indicator, and the contents move down by it.
    const int LTitleHeight = LTitled ? std::max(LTextHeight, LIndicator) : 0;
    const int LTitleTop = LRect.top() + CPad;
    QRect LPart;
    switch (ASub)
    {
    case SC_GroupBoxFrame: LPart = LRect; break;
    case SC_GroupBoxCheckBox:
      if (!LCheck)
        return QRect();
      // The indicator is centred vertically in the title row, at the card's left padding.
      LPart = QRect(LRect.left() + CPad, LTitleTop + (LTitleHeight - LIndicator) / 2, LIndicator,
                    proxy()->pixelMetric(PM_IndicatorHeight, &ABox, AWidget));
      break;
    case SC_GroupBoxLabel:
    {
      const int LLeft = LRect.left() + CPad + (LCheck ? LIndicator + CPad / 2 : 0);
      LPart = QRect(LLeft, LTitleTop,
                    std::min(ABox.fontMetrics.horizontalAdvance(ABox.text) + 2, LRect.right() - LLeft), LTitleHeight);
      break;
    }
    case SC_GroupBoxContents:
      // For a 200x100 card with a 16 px font and a title, the contents are inset by 6 on each side
      // and start at 6 + 16 + 3 = 25 from the top.
      LPart = LRect.adjusted(CPad, CPad + (LTitled ? LTitleHeight + CPad / 2 : 0), -CPad, -CPad);
      break;
    // Other sub-controls fall back to the base style's own layout of a group box.
    default: return QProxyStyle::subControlRect(CC_GroupBox, &ABox, ASub, AWidget);
    }
    return visualRect(ABox.direction, LRect, LPart);
  }

  void DrawCard(const QStyleOptionGroupBox& ABox, QPainter* APainter, const QWidget* AWidget) const
  {
    const QPalette& LPalette = ABox.palette;
    const QColor LWindow = LPalette.color(QPalette::Window), LBase = LPalette.color(QPalette::Base);
    // Halfway from the window's colour to the fields': a card lifts off the
    // page in a light skin and sinks into it in a dark one.
    const QColor LCard((LWindow.red() + LBase.red()) / 2, (LWindow.green() + LBase.green()) / 2,
                       (LWindow.blue() + LBase.blue()) / 2);
    APainter->save();
    APainter->setRenderHint(QPainter::Antialiasing, true);
    APainter->setPen(QPen(LPalette.color(QPalette::Mid), 1));
    APainter->setBrush(LCard);
    // Insetting by half a pixel keeps the antialiased 1 px outline inside the rect, so it does not
    // blur over two pixel rows.
    APainter->drawRoundedRect(QRectF(ABox.rect).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    APainter->restore();
    if (ABox.subControls.testFlag(SC_GroupBoxCheckBox))
    {
      QStyleOptionButton LCheck;
      // The check box copies the group box's common option fields (palette, state, direction, font
      // metrics); only its rect and check state are set afresh.
      LCheck.QStyleOption::operator=(ABox);
      LCheck.rect = proxy()->subControlRect(CC_GroupBox, &ABox, SC_GroupBoxCheckBox, AWidget);
      // All check states are cleared before exactly one of On or Off is set from the box. Focus is
      // dropped so the indicator shows no focus frame.
      LCheck.state &= ~(State_On | State_Off | State_NoChange | State_HasFocus);
      LCheck.state |= ABox.state.testFlag(State_On) ? State_On : State_Off;
      proxy()->drawPrimitive(PE_IndicatorCheckBox, &LCheck, APainter, AWidget);
    }
    if (!ABox.text.isEmpty())
      proxy()->drawItemText(APainter, proxy()->subControlRect(CC_GroupBox, &ABox, SC_GroupBoxLabel, AWidget),
                            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, LPalette,
                            ABox.state.testFlag(State_Enabled), ABox.text, QPalette::WindowText);
  }

  // Guarded pointer: the style can outlive the manager once installed in the application.
  QPointer<TSkinManager> FManager;
};

// A named tooltip colour pair. Hints.Template is compared with Name to choose it.
struct THintTemplate
{
  const char* Name;
  QColor Base;
  QColor Text;
};

const std::vector<THintTemplate>& HintTemplateTable()
{
  // The order here is the order HintTemplates lists them.
  static const std::vector<THintTemplate> CTemplates{{"Classic", QColor(255, 255, 225), QColor(0, 0, 0)},
                                                     {"Dark", QColor(45, 45, 48), QColor(240, 240, 240)},
                                                     {"Light", QColor(250, 250, 250), QColor(40, 40, 40)},
                                                     {"Ocean", QColor(30, 80, 140), QColor(255, 255, 255)}};
  return CTemplates;
}

} // namespace
} // namespace SkinUnit

using namespace SkinUnit;

TSkinManager::TSkinManager(QObject* AOwner) : QObject(AOwner) {}

TSkinManager::~TSkinManager() = default;

void TSkinManager::BeginUpdate()
{
  // Batches nest. Only the EndUpdate matching the outermost BeginUpdate can apply.
  ++FUpdateCount;
}

void TSkinManager::EndUpdate(bool ARepaint, bool AAnimate)
{
  // The count never goes below zero, so an unmatched EndUpdate still reaches the apply step. The
  // outermost one applies when a change is pending, a repaint is asked for, or nothing was ever
  // applied.
  Q_UNUSED(AAnimate);
  if (FUpdateCount > 0)
    --FUpdateCount;
  if (FUpdateCount > 0)
    return;
  if (FPending || ARepaint || !FApplied)
    Apply();
}

void TSkinManager::Changed()
{
  // Inside a batch the change waits. Outside one it applies only once the skin was applied before,
  // so setters called before the first Apply just store their values.
  if (FUpdateCount > 0)
  {
    FPending = true;
    return;
  }
  if (FApplied)
    Apply();
}

void TSkinManager::SetActive(bool AValue)
{
  // Applies even when the value is unchanged and even before anything was applied. This is one of
  // the calls that brings the skin up the first time.
  FState.Active = AValue;
  if (FUpdateCount > 0)
    FPending = true;
  else
    Apply();
}

void TSkinManager::SetSkinName(const QString& AValue)
{
  if (FState.SkinName == AValue)
    return;
  FState.SkinName = AValue;
  Changed();
}

void TSkinManager::SetHueOffset(int32_t AValue)
{
  // Hue offset runs 0..360; saturation and brightness below run -100..100. Out-of-range values are
  // clamped, not refused.
  AValue = std::clamp(AValue, 0, 360);
  if (FState.HueOffset == AValue)
    return;
  FState.HueOffset = AValue;
  Changed();
}

void TSkinManager::SetSaturation(int32_t AValue)
{
  AValue = std::clamp(AValue, -100, 100);
  if (FState.Saturation == AValue)
    return;
  FState.Saturation = AValue;
  Changed();
}

void TSkinManager::SetBrightness(int32_t AValue)
{
  AValue = std::clamp(AValue, -100, 100);
  if (FState.Brightness == AValue)
    return;
  FState.Brightness = AValue;
  Changed();
}

// The proxy reads the arrow style while painting, so a change only needs top-level repaints, not a
// new style or palette. Before the first Apply nothing happens, and the value is simply used
// later.
void TSkinManager::SetArrowStyle(TacArrowsStyle AValue)
{
  if (FState.ArrowStyle == AValue)
    return;
  FState.ArrowStyle = AValue;
  // Only painting changes.
  if (FApplied && FUpdateCount == 0 && qobject_cast<QApplication*>(QCoreApplication::instance()))
    for (QWidget* LWidget : QApplication::topLevelWidgets())
      LWidget->update();
  else if (FUpdateCount > 0)
    FPending = true;
}

void TSkinManager::SetAnimations(const TacAnimations& AValue)
{
  // Stored without an equality check and applied without a full Apply: only the effects and
  // tooltip palette depend on it.
  FState.Animations = AValue;
  if (FApplied && FUpdateCount == 0)
    ApplyHintsAndEffects();
  else if (FUpdateCount > 0)
    FPending = true;
}

void TSkinManager::SetFonts(const TacFonts& AValue)
{
  if (FState.Fonts == AValue)
    return;
  FState.Fonts = AValue;
  Changed();
}

void TSkinManager::SetHints(const TacHints& AValue)
{
  FState.Hints = AValue;
  if (FApplied && FUpdateCount == 0)
    ApplyHintsAndEffects();
  else if (FUpdateCount > 0)
    FPending = true;
}

void TSkinManager::SetScrollBarSize(int32_t AValue)
{
  // Negative sizes become 0, which the proxy reads as the style's own width.
  AValue = std::max(0, AValue);
  if (FState.ScrollBarSize == AValue)
    return;
  FState.ScrollBarSize = AValue;
  Changed();
}

void TSkinManager::SetScrollArrowSize(int32_t AValue)
{
  // -1 selects the base style's scroll-bar layout; lower values are raised to it.
  AValue = std::max(-1, AValue);
  if (FState.ScrollArrowSize == AValue)
    return;
  FState.ScrollArrowSize = AValue;
  Changed();
}

void TSkinManager::SetButtonFocusRect(bool AValue)
{
  if (FState.ButtonFocusRect == AValue)
    return;
  FState.ButtonFocusRect = AValue;
  Changed();
}

void TSkinManager::SetButtonColors(bool AValue)
{
  if (FState.ButtonColors == AValue)
    return;
  FState.ButtonColors = AValue;
  Changed();
}

void TSkinManager::SetCardGroupBoxes(bool AValue)
{
  if (FState.CardGroupBoxes == AValue)
    return;
  FState.CardGroupBoxes = AValue;
  Changed();
}

void TSkinManager::SetState(const TSkinState& AState)
{
  // SetState runs its own batch. If an outer batch is open, EndUpdate only decrements the count
  // and the pending flag waits for the outer end.
  BeginUpdate();
  FState = AState;
  FState.HueOffset = std::clamp(FState.HueOffset, 0, 360);
  FState.Saturation = std::clamp(FState.Saturation, -100, 100);
  FState.Brightness = std::clamp(FState.Brightness, -100, 100);
  FPending = true;
  // The repaint argument makes the outermost end apply even if FPending was cleared elsewhere.
  EndUpdate(true, false);
  // Top-level widgets repaint even if Apply made no style or palette change, so painting that
  // depends on state (such as arrows) is redrawn.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()))
    for (QWidget* LWidget : QApplication::topLevelWidgets())
      LWidget->update();
}

// The built-in names. SkinNames never lists a file-based skin under them, and IsDarkSkin answers
// for them without reading files.
QString TSkinManager::LightSkinName()
{
  return QStringLiteral("Light");
}

QString TSkinManager::DarkSkinName()
{
  return QStringLiteral("Dark");
}

void TSkinManager::SetSkinsFolders(const QStringList& AFolders)
{
  // Folder order matters: SkinFile takes the first folder holding the file.
  FSkinsFolders = AFolders;
  Changed();
}

QString TSkinManager::SkinFile(const QString& AName, const QString& AExtension) const
{
  // An unsafe name finds no file at all, so every caller sees it as a skin without files.
  if (!IsPlainSkinName(AName))
    return QString();
  for (const QString& LFolder : FSkinsFolders)
  {
    const QString LPath = QDir(LFolder).filePath(AName + AExtension);
    // Only regular files count; a folder named like a skin file is passed over.
    if (QFileInfo(LPath).isFile())
      return LPath;
  }
  return QString();
}

QStringList TSkinManager::SkinNames() const
{
  QStringList LFound;
  for (const QString& LFolder : FSkinsFolders)
  {
    const QFileInfoList LFiles =
        QDir(LFolder).entryInfoList({QStringLiteral("*.qss"), QStringLiteral("*.palette")}, QDir::Files);
    for (const QFileInfo& LFile : LFiles)
    {
      // completeBaseName drops only the last suffix, so "Ocean.blue.qss" lists as "Ocean.blue".
      const QString LName = LFile.completeBaseName();
      if (!LName.isEmpty() && !LFound.contains(LName) && LName != LightSkinName() && LName != DarkSkinName())
        LFound.append(LName);
    }
  }
  LFound.sort(Qt::CaseInsensitive);
  // The two built-ins always come first in fixed order; file skins follow, sorted
  // case-insensitively.
  return QStringList{LightSkinName(), DarkSkinName()} + LFound;
}

QStringList TSkinManager::ChoosableSkinNames() const
{
  QStringList LNames = SkinNames();
  // The current skin stays choosable even when its files are no longer in any folder.
  if (!FState.SkinName.isEmpty() && !LNames.contains(FState.SkinName))
    LNames.append(FState.SkinName);
  return LNames;
}

bool TSkinManager::IsDarkSkin(const QString& AName) const
{
  if (AName == LightSkinName())
    return false;
  if (AName == DarkSkinName())
    return true;
  // A palette file decides alone. One without a Base line makes the skin light even if its name is
  // "DarkBlue".
  if (const QString LPalette = SkinFile(AName, QStringLiteral(".palette")); !LPalette.isEmpty())
    return ParsePaletteFile(ReadSkinFile(LPalette)).Dark;
  // Without a palette file the name is searched case-insensitively, so "Midnight" counts as dark
  // through "night".
  for (const char* LWord : {"dark", "night", "black"})
    if (AName.contains(QLatin1String(LWord), Qt::CaseInsensitive))
      return true;
  return false;
}

QPalette TSkinManager::SkinPalette(const QString& AName) const
{
  // IsDarkSkin may read the palette file as well. The file's entries are then laid over the chosen
  // built-in set.
  QPalette LPalette = IsDarkSkin(AName) ? DarkPalette() : LightPalette();
  const QString LFile = SkinFile(AName, QStringLiteral(".palette"));
  const TPaletteFile LParsed = LFile.isEmpty() ? TPaletteFile() : ParsePaletteFile(ReadSkinFile(LFile));
  // An entry without a group overwrites that role in every group, including the built-in Inactive
  // and Disabled colours. Lines for a single group placed after it take precedence.
  for (const auto& [LGroup, LRole, LColor] : LParsed.Colors)
    if (LGroup < 0)
      LPalette.setColor(LRole, LColor);
    else
      LPalette.setColor(QPalette::ColorGroup(LGroup), LRole, LColor);
  return LPalette;
}

QString TSkinManager::SkinStyleSheet(const QString& AName) const
{
  // An unknown or unsafe name gives an empty sheet.
  return ReadSkinFile(SkinFile(AName, QStringLiteral(".qss")));
}

QString TSkinManager::SkinFontFamily(const QString& AName) const
{
  // Only a palette file can name a skin font; a skin with just a .qss gives an empty family.
  if (const QString LFile = SkinFile(AName, QStringLiteral(".palette")); !LFile.isEmpty())
    return ParsePaletteFile(ReadSkinFile(LFile)).Font;
  return QString();
}

QPalette TSkinManager::AppliedPalette() const
{
  // Without a skin, the platform palette captured at the first Apply is returned; before that
  // capture, the application's current palette is.
  if (!FState.Active)
    return FPlatformCaptured ? FPlatformPalette : QGuiApplication::palette();
  // The colorizing happens on each call, so callers always get the current hue, saturation and
  // brightness.
  return ColorizePalette(SkinPalette(FState.SkinName), FState.HueOffset, FState.Saturation, FState.Brightness);
}

TColor TSkinManager::GlobalColor() const
{
  // The active highlight of whatever palette applies, skinned or platform.
  return QColorToColor(AppliedPalette().color(QPalette::Active, QPalette::Highlight));
}

TColor TSkinManager::EditColor() const
{
  // Only the default clWindow is replaced by the skin's field colour while a skin is active; any
  // other chosen colour is kept as is.
  if (FState.Active && FEditColor == clWindow)
    return QColorToColor(AppliedPalette().color(QPalette::Base));
  return FEditColor;
}

TColor TSkinManager::EditFontColor() const
{
  // Like EditColor: the default clWindowText becomes the skin's text colour only while a skin is
  // active.
  if (FState.Active && FEditFontColor == clWindowText)
    return QColorToColor(AppliedPalette().color(QPalette::Text));
  return FEditFontColor;
}

void TSkinManager::CapturePlatform()
{
  // Captured only once. Later captures would record the proxy, palette and font that Apply itself
  // installed.
  if (FPlatformCaptured)
    return;
  FPlatformCaptured = true;
  FPlatformStyleName = QApplication::style() ? QApplication::style()->name() : QStringLiteral("Fusion");
  // If a proxy is already installed, the name of the style under it is recorded, so that the
  // platform style can be rebuilt.
  if (auto* LProxy = qobject_cast<QProxyStyle*>(QApplication::style()); LProxy && LProxy->baseStyle())
    FPlatformStyleName = LProxy->baseStyle()->name();
  FPlatformPalette = QApplication::palette();
  FPlatformFont = QApplication::font();
}

void TSkinManager::Apply()
{
  // Cleared even when there is no QApplication yet. The next Apply then happens through SetActive,
  // EndUpdate or a later Changed after the first real Apply.
  FPending = false;
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    return;
  FApplied = true;
  // Must come before the style, palette and font are replaced below, so the platform's originals
  // are what get recorded.
  CapturePlatform();
  // The style: one proxy over Fusion with the skin, over the platform's own
  // style without; made anew only when the base changes (every widget is
  // polished again then).
  const QString LBase = FState.Active ? QStringLiteral("Fusion") : FPlatformStyleName;
  bool LStyleChanged = false;
  // A new proxy is also made when something else replaced the application style, so the skin's
  // proxy is always the installed one.
  if (FStyleBase.compare(LBase, Qt::CaseInsensitive) != 0 || !dynamic_cast<TSkinProxyStyle*>(QApplication::style()))
  {
    QStyle* LBaseStyle = QStyleFactory::create(LBase);
    // A platform style name that the factory does not know falls back to Fusion.
    if (!LBaseStyle)
      LBaseStyle = QStyleFactory::create(QStringLiteral("Fusion"));
    // QApplication::setStyle takes ownership of the proxy and deletes the previous style.
    QApplication::setStyle(new TSkinProxyStyle(LBaseStyle, this));
    FStyleBase = LBase;
    LStyleChanged = true;
  }
  const QPalette LPalette = AppliedPalette();
  // A new style is given the palette even if it looks unchanged, since setting a style resets the
  // palette.
  if (LStyleChanged || QApplication::palette() != LPalette)
    QApplication::setPalette(LPalette);
  // A style sheet restyles every widget: set only when it changes.
  const QString LSheet = FState.Active ? ColorizeStyleSheet(SkinStyleSheet(FState.SkinName), FState.HueOffset,
                                                            FState.Saturation, FState.Brightness)
                                       : QString();
  if (qApp->styleSheet() != LSheet)
    qApp->setStyleSheet(LSheet);
  // The font starts from the platform font every time, so leaving custom or skin mode returns to
  // it. A skin font counts only while a skin is active.
  QFont LFont = FPlatformFont;
  if (FState.Fonts.MainMode == TacFontMode::fmCustom && !FState.Fonts.MainFont.isEmpty())
    LFont.setFamily(FState.Fonts.MainFont);
  else if (FState.Fonts.MainMode == TacFontMode::fmFromSkin && FState.Active)
    if (const QString LFamily = SkinFontFamily(FState.SkinName); !LFamily.isEmpty())
      LFont.setFamily(LFamily);
  if (QApplication::font() != LFont)
    QApplication::setFont(LFont);
  // Runs after setPalette, because the tooltip palette is derived from the application palette
  // just set.
  ApplyHintsAndEffects();
  // A new style measured every widget already; otherwise they measure again
  // when a size or form of the proxy changed, and repaint for the rest.
  const auto LMeasured =
      std::make_tuple(FState.Active, FState.ScrollBarSize, FState.ScrollArrowSize, FState.CardGroupBoxes);
  // A new style already made widgets measure again. Otherwise Relayout runs only when a value that
  // changes sizes (scroll-bar width, arrow size, card layout, on/off) differs from the last Apply.
  if (!LStyleChanged && LMeasured != FMeasured)
    Relayout();
  FMeasured = LMeasured;
  // Every top-level widget repaints so colour-only changes show.
  for (QWidget* LWidget : QApplication::topLevelWidgets())
    LWidget->update();
}

void TSkinManager::Relayout()
{
  // What a new style would do, without polishing every widget again.
  for (QWidget* LWidget : QApplication::allWidgets())
  {
    // Each widget is sent the event a style change would send, then asked to recompute its size
    // hint, without a full re-polish.
    QEvent LChange(QEvent::StyleChange);
    QApplication::sendEvent(LWidget, &LChange);
    LWidget->updateGeometry();
  }
}

void TSkinManager::ApplyHintsAndEffects()
{
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    return;
  // Animation on turns Qt's effects on; off leaves the platform's own. A
  // combo box's list is no form or dialog: it opens at once, so a key right
  // after the click reaches the list, not the window under it.
  static const std::vector<std::pair<Qt::UIEffect, bool>> CPlatformEffects = []
  {
    std::vector<std::pair<Qt::UIEffect, bool>> LEffects;
    for (const Qt::UIEffect LEffect : {Qt::UI_AnimateMenu, Qt::UI_FadeMenu, Qt::UI_AnimateTooltip, Qt::UI_FadeTooltip})
      LEffects.emplace_back(LEffect, QApplication::isEffectEnabled(LEffect));
    return LEffects;
  }();
  const TacAnimations& LTimes = FState.Animations;
  // Any non-zero show or skin-change time counts as animated; all zero leaves only the platform's
  // own effects on.
  const bool LAnimated = LTimes.FormShow > 0 || LTimes.DialogShow > 0 || LTimes.SkinChanging > 0;
  for (const auto& [LEffect, LPlatform] : CPlatformEffects)
  {
    const bool LTip = LEffect == Qt::UI_AnimateTooltip || LEffect == Qt::UI_FadeTooltip;
    // Tooltip effects follow Hints.Animated instead of the animation times. An effect the platform
    // had on is never turned off.
    QApplication::setEffectEnabled(LEffect, (LTip ? FState.Hints.Animated : LAnimated) || LPlatform);
  }
  QPalette LTips = QApplication::palette();
  // A template name matching no entry leaves the tooltip colours of the application palette.
  for (const THintTemplate& LTemplate : HintTemplateTable())
    if (FState.Hints.Template == QLatin1String(LTemplate.Name))
    {
      LTips.setColor(QPalette::ToolTipBase, LTemplate.Base);
      LTips.setColor(QPalette::ToolTipText, LTemplate.Text);
      LTips.setColor(QPalette::Window, LTemplate.Base);
      LTips.setColor(QPalette::WindowText, LTemplate.Text);
    }
  QToolTip::setPalette(LTips);
}

QStringList TSkinManager::HintTemplates()
{
  QStringList LNames;
  for (const THintTemplate& LTemplate : HintTemplateTable())
    LNames.append(QString::fromLatin1(LTemplate.Name));
  return LNames;
}

bool TSkinManager::ShowHint(QWidget* AControl, const QPoint& AGlobalPos, const QString& AHint)
{
  // An empty hint falls back to the control's own tooltip text; with no control and no text
  // nothing is shown.
  QString LHint = AHint.isEmpty() && AControl ? AControl->toolTip() : AHint;
  if (LHint.isEmpty())
    return false;
  bool LCanShow = true;
  // The handler may rewrite the text or veto showing it. True is still returned, since a hint
  // existed.
  if (OnShowHint)
    OnShowHint(this, LHint, LCanShow, AControl);
  if (LCanShow && !LHint.isEmpty())
    QToolTip::showText(AGlobalPos, LHint, AControl, QRect(), std::max(1, FState.Hints.HidePause));
  return true;
}

TColor TSkinManager::SectionColor(const QString& /*ASection*/) const
{
  // Every section gets clWindow; the name is not looked at.
  return clWindow;
}

int32_t TSkinManager::ScaleInt(int32_t AValue) const
{
  // Scaling applies only in custom PPI mode. At 96 PPI the value is unchanged, and at 192 PPI 10
  // becomes 20.
  if (FScaleMode != TacScaleMode::smCustomPPI || FPixelsPerInch == 96)
    return AValue;
  return MulDiv(AValue, FPixelsPerInch, 96);
}

int32_t SkinModalButtonKind(const QWidget* AButton)
{
  const auto* LButton = qobject_cast<const QPushButton*>(AButton);
  if (!LButton)
    return 0;
  // A button in a dialog button box is judged only by its role. Even one named ButtonOK gives 0
  // there when its role is neither accept nor reject.
  if (const auto* LBox = qobject_cast<const QDialogButtonBox*>(LButton->parentWidget()))
    switch (LBox->buttonRole(const_cast<QPushButton*>(LButton)))
    {
    case QDialogButtonBox::AcceptRole:
    case QDialogButtonBox::YesRole: return 1;
    case QDialogButtonBox::RejectRole:
    case QDialogButtonBox::NoRole: return 2;
    default: return 0;
    }
  // Outside a button box, the object name decides: 1 for OK or Yes, 2 for Cancel or No.
  const QString LName = LButton->objectName();
  if (LName == u"ButtonOK" || LName == u"ButtonYes")
    return 1;
  if (LName == u"ButtonCancel" || LName == u"ButtonNo")
    return 2;
  return 0;
}

TSkinManager& DefaultSkinManager()
{
  // Created on the first call and shared from then on by every caller.
  static TSkinManager LManager;
  return LManager;
}

void DrawSkinArrow(QPainter* APainter, const QRect& ARect, Qt::ArrowType AType, TacArrowsStyle AStyle,
                   const QColor& AColor)
{
  // A null painter or a rect under 2 px on either side draws nothing.
  if (!APainter || ARect.width() < 2 || ARect.height() < 2)
    return;
  // Size 1 is the small arrow, size 2 (and the third solid one) the larger.
  const bool LLarge =
      AStyle == TacArrowsStyle::arsSolid2 || AStyle == TacArrowsStyle::arsLines2 || AStyle == TacArrowsStyle::arsSolid3;
  // arsDefault draws as the small solid arrow, so anyone calling with it still gets a visible
  // arrow.
  const bool LSolid = AStyle == TacArrowsStyle::arsSolid1 || AStyle == TacArrowsStyle::arsSolid2 ||
                      AStyle == TacArrowsStyle::arsSolid3 || AStyle == TacArrowsStyle::arsDefault;
  // The triangle is sized from the shorter side. A 20x10 rect gives a 6 px arrow in the large
  // styles and 4 px in the small ones.
  const qreal LSide = std::min(ARect.width(), ARect.height()) * (LLarge ? 0.6 : 0.4);
  const QPointF LCentre = QRectF(ARect).center();
  // The base is LSide wide and half of it deep, centred on the rect: the tip sits a quarter side
  // ahead of the centre, the base a quarter side behind.
  const qreal LHalf = LSide / 2, LQuarter = LSide / 4;
  QPointF LTip, LLeft, LRight;
  switch (AType)
  {
  case Qt::UpArrow:
    LTip = LCentre + QPointF(0, -LQuarter);
    LLeft = LCentre + QPointF(-LHalf, LQuarter);
    LRight = LCentre + QPointF(LHalf, LQuarter);
    break;
  case Qt::LeftArrow:
    LTip = LCentre + QPointF(-LQuarter, 0);
    LLeft = LCentre + QPointF(LQuarter, LHalf);
    LRight = LCentre + QPointF(LQuarter, -LHalf);
    break;
  case Qt::RightArrow:
    LTip = LCentre + QPointF(LQuarter, 0);
    LLeft = LCentre + QPointF(-LQuarter, -LHalf);
    LRight = LCentre + QPointF(-LQuarter, LHalf);
    break;
  // Down arrows and any other arrow type end up here, so the default branch draws a downward
  // arrow.
  default:
    LTip = LCentre + QPointF(0, LQuarter);
    LLeft = LCentre + QPointF(-LHalf, -LQuarter);
    LRight = LCentre + QPointF(LHalf, -LQuarter);
    break;
  }
  APainter->save();
  APainter->setRenderHint(QPainter::Antialiasing, true);
  if (LSolid)
  {
    QPainterPath LPath;
    LPath.moveTo(LLeft);
    LPath.lineTo(LTip);
    LPath.lineTo(LRight);
    LPath.closeSubpath();
    APainter->setPen(Qt::NoPen);
    APainter->setBrush(AColor);
    APainter->drawPath(LPath);
  }
  else
  {
    // The line styles draw an open chevron with round caps and joins, 2 px wide when large and 1.5
    // px when small, and no fill.
    APainter->setPen(QPen(AColor, LLarge ? 2.0 : 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    APainter->setBrush(Qt::NoBrush);
    APainter->drawPolyline(QPolygonF{LLeft, LTip, LRight});
  }
  APainter->restore();
}
