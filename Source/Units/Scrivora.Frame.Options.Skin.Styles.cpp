/*
 * Builds the styles options page: a card group box check box mapped to an option, and an arrow
 * style combo whose items are drawn as arrow samples. The constructor swaps the declared combo for
 * a TArrowStyleComboBox that uses TArrowStyleDelegate for the drop-down list. Both of them paint
 * through DrawArrowItem, so the list and the closed box look alike. Picking an item sets the skin
 * manager's arrow style at once. Init selects the manager's current style with FUpdating set, so
 * that selection is not written back.
 */
#include "Scrivora.Frame.Options.Skin.Styles.h"

#include "RaRuraru.Utils.Forms.h"
#include "Scrivora.Frame.Options.Base.h"
#include "Skin.h"

#include <QComboBox>
#include <QLayout>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>

namespace OptionsSkinStylesFrameUnit
{
namespace
{

TOptionPageDeclaration OptionsSkinStylesFrameDeclaration()
{
  using enum TOptionControl;
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxUseCardGroupBoxStyle",
               .Caption = "Use card group box style",
               .Option = "UseCardGroupBoxStyle"},
              {.Control = ocComboBox,
               .Name = "ComboBoxArrowStyle",
               .Caption = "Arrow style",
               .Items = {"Default", "", "", "", ""}},
          }};
}

// Item 0 is its text; items 1 to 4 are four arrows, one per direction, in
// the style of the index.
void DrawArrowItem(QPainter* APainter, const QRect& ARect, int AIndex, const QString& AText, const QColor& AColor,
                   const QFont& AFont)
{
  // Text and arrows start 3 pixels in from the left edge.
  const QRect LText = ARect.adjusted(3, 0, 0, 0);
  if (AIndex <= 0)
  {
    APainter->setPen(AColor);
    APainter->setFont(AFont);
    APainter->drawText(LText, Qt::AlignLeft | Qt::AlignVCenter, AText);
    return;
  }
  // For a row 20 pixels high, LSize is 8 and LTop is the row's top plus 6, so each arrow is drawn
  // in a 16 by 16 rectangle whose centre is the centre of the 8-pixel square. Rows under 12 pixels
  // still get arrows of size 4.
  const int LSize = std::max(4, ARect.height() / 2 - 2);
  const int LTop = ARect.top() + (ARect.height() - LSize) / 2;
  int LLeft = LText.left();
  for (const Qt::ArrowType LType : {Qt::UpArrow, Qt::DownArrow, Qt::LeftArrow, Qt::RightArrow})
  {
    // The rectangle twice the arrow, so that the arrow takes its size.
    DrawSkinArrow(APainter, QRect(LLeft - LSize / 2, LTop - LSize / 2, LSize * 2, LSize * 2), LType,
                  IndexToArrowStyle(AIndex), AColor);
    // Each arrow advances by twice its size plus 2 pixels, which is 18 pixels for LSize 8.
    LLeft += 2 * LSize + 2;
  }
}

class TArrowStyleDelegate : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
  {
    const bool LSelected = AOption.state.testFlag(QStyle::State_Selected);
    // Saved and restored so that the fill, pen and font set here do not carry over to later items.
    APainter->save();
    if (LSelected)
      APainter->fillRect(AOption.rect, AOption.palette.brush(QPalette::Highlight));
    // Selected rows use the highlighted text color for both the text of item 0 and the arrows.
    DrawArrowItem(APainter, AOption.rect, AIndex.row(), AIndex.data().toString(),
                  AOption.palette.color(LSelected ? QPalette::HighlightedText : QPalette::Text), AOption.font);
    APainter->restore();
  }
};

// The closed box shows the chosen item the same way.
class TArrowStyleComboBox : public QComboBox
{
public:
  using QComboBox::QComboBox;

protected:
  void paintEvent(QPaintEvent* AEvent) override
  {
    // Default or no selection: the stock painting of the text is enough.
    if (currentIndex() <= 0)
    {
      QComboBox::paintEvent(AEvent);
      return;
    }
    const QString LText = itemText(currentIndex());
    // The base class draws the frame and button first; the arrows are painted over the edit field,
    // since items 1 to 4 have no text of their own.
    QComboBox::paintEvent(AEvent);
    QPainter LPainter(this);
    QStyleOptionComboBox LOption;
    initStyleOption(&LOption);
    // The edit field rectangle from the style keeps the arrows clear of the drop-down button.
    const QRect LEdit = style()->subControlRect(QStyle::CC_ComboBox, &LOption, QStyle::SC_ComboBoxEditField, this);
    DrawArrowItem(&LPainter, LEdit, currentIndex(), LText, palette().color(QPalette::ButtonText), font());
  }
};

class TOptionsSkinStylesFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsSkinStylesFrame(QWidget* AOwner)
      : TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsSkinStylesFrame"), OptionsSkinStylesFrameDeclaration())
  {
    // The declared box gives its place and items to the drawn one.
    auto* LDeclared = static_cast<QComboBox*>(Control(QStringLiteral("ComboBoxArrowStyle")));
    // The new box shares the declared box's parent and copies its items, so the declaration stays
    // the one source of the item list.
    auto* LBox = new TArrowStyleComboBox(LDeclared->parentWidget());
    for (int LIndex = 0; LIndex < LDeclared->count(); ++LIndex)
      LBox->addItem(LDeclared->itemText(LIndex));
    LBox->setMinimumWidth(LDeclared->minimumWidth());
    LBox->setFocusPolicy(Qt::StrongFocus);
    LBox->setItemDelegate(new TArrowStyleDelegate(LBox));
    // replaceWidget returns the layout item that held the declared box, and deleting it frees that
    // item. Without a layout, the new box is only parented.
    if (QLayout* LLayout = LDeclared->parentWidget()->layout())
      delete LLayout->replaceWidget(LDeclared, LBox);
    delete LDeclared;
    // The name is set only after the declared box is deleted, so two children never carry it at
    // the same time.
    LBox->setObjectName(QStringLiteral("ComboBoxArrowStyle"));
    ComboBoxArrowStyle = LBox;
    connect(LBox, &QComboBox::currentIndexChanged, this,
            [this](int AIndex)
            {
              // Index -1, as emitted when the list is cleared, is ignored, and so is the selection
              // Init makes.
              if (!FUpdating && AIndex >= 0)
                DefaultSkinManager().SetArrowStyle(IndexToArrowStyle(AIndex));
            });
  }

  QComboBox* ComboBoxArrowStyle = nullptr;

protected:
  void Init() override
  {
    FUpdating = true;
    ComboBoxArrowStyle->setCurrentIndex(ArrowStyleToIndex(DefaultSkinManager().ArrowStyle()));
    FUpdating = false;
  }

private:
  bool FUpdating = false;
};

const bool GOptionsSkinStylesFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsSkinStylesFrame"), &OptionsSkinStylesFrameDeclaration);

} // namespace
} // namespace OptionsSkinStylesFrameUnit

TMyOptionsBaseFrame* OptionsSkinStylesFrame(QWidget* AOwner)
{
  return new OptionsSkinStylesFrameUnit::TOptionsSkinStylesFrame(AOwner);
}
