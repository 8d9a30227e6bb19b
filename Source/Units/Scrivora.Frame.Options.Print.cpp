/*
 * Builds the print options page as one declaration of rows and hands it to the base frame, which
 * creates the controls and loads and stores every row that names an option. The rows are the
 * general print settings first, then one block per header and footer element, then two line check
 * boxes. The frame then moves the single column of controls onto an Options tab and a Header and
 * footer tab. Element positions are not row options: GetData decodes each element's stored code
 * into its Visible box and two radio pairs, and PutData encodes them back. The declaration is also
 * registered under the page name when the unit loads.
 */
#include "Scrivora.Frame.Options.Print.h"

#include "MyControl.RadioGroup.h"
#include "Scrivora.Frame.Options.Base.h"
#include "Scrivora.Options.Container.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QLayout>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace OptionsPrintFrameUnit
{

// Each header and footer element is one code: 0 footer left, 1 footer right,
// 2 header left, 3 header right, 4 not printed.
struct TPrintElement
{
  // Appended to every control name in the element's block, and used by Button to find those
  // controls again.
  const char* Suffix;
  // Caption of the element's group box.
  const char* Caption;
  // Name of the stored option that holds the element's code.
  const char* Option;
};

// The array order fixes the order of the blocks and their grid cells in MakeTabs: entries 0 and 1
// share the top row, and entries 2 and 3 share the second.
constexpr TPrintElement CElements[] = {
    {"Filename", " Filename ", "PrintFilename"},
    {"PageNumber", " Page number", "PrintPageNumber"},
    {"DateTime", " Date time ", "PrintDateTime"},
    {"PrintedBy", " Printed by ", "PrintPrintedBy"},
};

// Code written when Visible is unchecked; any other value that is read back checks Visible.
constexpr int32_t CNotPrinted = 4;

// Rows of the Options tab. EnabledWhen lists the controls whose checked state enables a row: the
// color theme follows Enabled, In margin follows Visible, and the custom font and size controls
// follow their Custom radio buttons.
std::vector<TOptionRow> OptionsTabRows()
{
  using enum TOptionControl;
  using enum TOptionMapping;
  return {
      {.Name = "CheckBoxWordWrap", .Caption = "Word wrap", .Option = "PrintWordWrapLine"},
      {.Control = ocGroupBox, .Name = "GroupBoxColors", .Caption = " Colors "},
      {.Name = "CheckBoxColorsEnabled", .Caption = "Enabled", .Option = "PrintColors", .Group = "GroupBoxColors"},
      {.Control = ocComboBox,
       .Name = "ComboBoxColorTheme",
       .Caption = "Color theme",
       .Option = "PrintColorTheme",
       .Mapping = mkComboText,
       .Group = "GroupBoxColors",
       .EnabledWhen = {"CheckBoxColorsEnabled"}},
      {.Control = ocGroupBox, .Name = "GroupBoxLineNumbers", .Caption = " Line numbers "},
      {.Name = "CheckBoxLineNumbersVisible",
       .Caption = "Visible",
       .Option = "PrintShowLineNumbers",
       .Group = "GroupBoxLineNumbers"},
      {.Name = "CheckBoxLineNumbersInMargin",
       .Caption = "In margin",
       .Option = "PrintLineNumbersInMargin",
       .Group = "GroupBoxLineNumbers",
       .EnabledWhen = {"CheckBoxLineNumbersVisible"}},
      {.Control = ocGroupBox, .Name = "GroupBoxMargins", .Caption = " Margins "},
      {.Control = ocSpinEdit,
       .Name = "SpinEditMarginsLeft",
       .Caption = "Left",
       .Option = "PrintMarginLeft",
       .Mapping = mkSpinValue,
       .Min = 1,
       .Group = "GroupBoxMargins"},
      {.Control = ocSpinEdit,
       .Name = "SpinEditMarginsTop",
       .Caption = "Top",
       .Option = "PrintMarginTop",
       .Mapping = mkSpinValue,
       .Min = 1,
       .Group = "GroupBoxMargins"},
      {.Control = ocSpinEdit,
       .Name = "SpinEditMarginsRight",
       .Caption = "Right",
       .Option = "PrintMarginRight",
       .Mapping = mkSpinValue,
       .Min = 1,
       .Group = "GroupBoxMargins"},
      {.Control = ocSpinEdit,
       .Name = "SpinEditMarginsBottom",
       .Caption = "Bottom",
       .Option = "PrintMarginBottom",
       .Mapping = mkSpinValue,
       .Min = 1,
       .Group = "GroupBoxMargins"},
      // The font pattern with "Editor" where other pages say "Default".
      {.Control = ocGroupBox, .Name = "GroupBoxFont", .Caption = " Font "},
      {.Control = ocRadioButton,
       .Name = "RadioButtonFontEditor",
       .Caption = " Editor",
       .Option = "PrintUseEditorFont",
       .Mapping = mkCheckBox,
       .Group = "GroupBoxFont"},
      {.Control = ocRadioButton, .Name = "RadioButtonFontCustom", .Caption = " Custom", .Group = "GroupBoxFont"},
      {.Control = ocFontComboBox,
       .Name = "FontComboBoxFont",
       .Option = "PrintFontName",
       .Group = "GroupBoxFont",
       .EnabledWhen = {"RadioButtonFontCustom"}},
      {.Control = ocGroupBox, .Name = "GroupBoxFontSize", .Caption = " Font size "},
      {.Control = ocRadioButton,
       .Name = "RadioButtonFontSizeEditor",
       .Caption = " Editor",
       .Option = "PrintUseEditorFontSize",
       .Mapping = mkCheckBox,
       .Group = "GroupBoxFontSize"},
      {.Control = ocRadioButton,
       .Name = "RadioButtonFontSizeCustom",
       .Caption = " Custom",
       .Group = "GroupBoxFontSize"},
      {.Control = ocSpinEdit,
       .Name = "SpinEditFontSize",
       .Option = "PrintFontSize",
       .Mapping = mkSpinValue,
       .Min = 1,
       .Group = "GroupBoxFontSize",
       .EnabledWhen = {"RadioButtonFontSizeCustom"}},
  };
}

// Builds one element's block from its suffix: a group box holding a Visible box and two nested
// radio groups, all enabled only while Visible is checked. For Suffix "DateTime" the names come
// out as "GroupBoxDateTime", "CheckBoxVisibleDateTime", "RadioButtonAlignmentLeftDateTime" and so
// on. These are the names Button rebuilds in GetData and PutData.
std::vector<TOptionRow> ElementRows(const TPrintElement& AElement)
{
  using enum TOptionControl;
  const QString LSuffix = QString::fromLatin1(AElement.Suffix);
  const QString LGroup = QStringLiteral("GroupBox") + LSuffix;
  const QString LVisible = QStringLiteral("CheckBoxVisible") + LSuffix;
  const QString LVertical = QStringLiteral("GroupBoxVerticalAlignment") + LSuffix;
  const QString LAlignment = QStringLiteral("GroupBoxAlignment") + LSuffix;
  // The code is read and written by the page, not by a row.
  std::vector<TOptionRow> LRows = {
      {.Control = ocGroupBox, .Name = LGroup, .Caption = QString::fromLatin1(AElement.Caption)},
      {.Name = LVisible, .Caption = QStringLiteral("Visible"), .Group = LGroup},
      {.Control = ocGroupBox,
       .Name = LVertical,
       .Caption = QStringLiteral(" Vertical alignment "),
       .Group = LGroup,
       .EnabledWhen = {LVisible}},
      {.Control = ocRadioButton,
       .Name = QStringLiteral("RadioButtonVerticalAlignmentHeader") + LSuffix,
       .Caption = QStringLiteral("Header"),
       .Group = LVertical,
       .EnabledWhen = {LVisible}},
      {.Control = ocRadioButton,
       .Name = QStringLiteral("RadioButtonVerticalAlignmentFooter") + LSuffix,
       .Caption = QStringLiteral("Footer"),
       .Group = LVertical,
       .EnabledWhen = {LVisible}},
      {.Control = ocGroupBox,
       .Name = LAlignment,
       .Caption = QStringLiteral(" Alignment "),
       .Group = LGroup,
       .EnabledWhen = {LVisible}},
      {.Control = ocRadioButton,
       .Name = QStringLiteral("RadioButtonAlignmentRight") + LSuffix,
       .Caption = QStringLiteral("Right"),
       .Group = LAlignment,
       .EnabledWhen = {LVisible}},
      {.Control = ocRadioButton,
       .Name = QStringLiteral("RadioButtonAlignmentLeft") + LSuffix,
       .Caption = QStringLiteral("Left"),
       .Group = LAlignment,
       .EnabledWhen = {LVisible}},
  };
  // Only the page number block gets these two extra check boxes, and unlike the radio buttons they
  // are stored as ordinary options.
  if (LSuffix == u"PageNumber")
  {
    LRows.push_back({.Name = QStringLiteral("CheckBoxShowOnlyPageNumber"),
                     .Caption = QStringLiteral("Show only page number"),
                     .Option = QStringLiteral("PrintShowOnlyPageNumber"),
                     .Group = LGroup,
                     .EnabledWhen = {LVisible}});
    LRows.push_back({.Name = QStringLiteral("CheckBoxUseRomanNumerals"),
                     .Caption = QStringLiteral("Use Roman numerals"),
                     .Option = QStringLiteral("PrintUseRomanNumbers"),
                     .Group = LGroup,
                     .EnabledWhen = {LVisible}});
  }
  return LRows;
}

// Concatenates the four element blocks in CElements order and appends the two line check boxes.
// Those two have no group, so MakeTabs sees them as top-level widgets after the last element group
// box and puts them on the Header and footer tab.
std::vector<TOptionRow> HeaderAndFooterTabRows()
{
  std::vector<TOptionRow> LRows;
  for (const TPrintElement& LElement : CElements)
  {
    std::vector<TOptionRow> LElementRows = ElementRows(LElement);
    LRows.insert(LRows.end(), LElementRows.begin(), LElementRows.end());
  }
  LRows.push_back({.Name = QStringLiteral("CheckBoxShowHeaderLine"),
                   .Caption = QStringLiteral("Show header line"),
                   .Option = QStringLiteral("PrintShowHeaderLine")});
  LRows.push_back({.Name = QStringLiteral("CheckBoxShowFooterLine"),
                   .Caption = QStringLiteral("Show footer line"),
                   .Option = QStringLiteral("PrintShowFooterLine")});
  return LRows;
}

// The Options tab rows must come before the header and footer rows, because MakeTabs walks the
// laid-out widgets in this order and switches tab at the first element group box. Both parts use
// the osOptions store.
TOptionPageDeclaration OptionsPrintFrameDeclaration()
{
  TOptionPageDeclaration LDeclaration{TOptionStore::osOptions, OptionsTabRows()};
  const std::vector<TOptionRow> LRows = HeaderAndFooterTabRows();
  LDeclaration.Rows.insert(LDeclaration.Rows.end(), LRows.begin(), LRows.end());
  return LDeclaration;
}

class TOptionsPrintFrame : public TMyOptionsBaseFrame
{
public:
  // MakeTabs runs here, after the base constructor has returned, and rearranges the controls it
  // finds in PageLayout.
  explicit TOptionsPrintFrame(QWidget* AOwner)
      : TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsPrintFrame"), OptionsPrintFrameDeclaration())
  {
    MakeTabs();
  }

protected:
  void Init() override
  {
    // Clears the combo before adding the highlighter color strings, so calling Init again does not
    // add them twice.
    auto* LCombo = qobject_cast<QComboBox*>(Control(QStringLiteral("ComboBoxColorTheme")));
    LCombo->clear();
    LCombo->addItems(OptionsContainer().HighlighterColorStrings);
  }

  void GetData() override
  {
    TMyOptionsBaseFrame::GetData();
    // The Custom radio buttons carry no option, so they are set here after the base class has
    // loaded the Editor flags.
    CheckCustom(QStringLiteral("Font"), QStringLiteral("PrintUseEditorFont"));
    CheckCustom(QStringLiteral("FontSize"), QStringLiteral("PrintUseEditorFontSize"));
    for (const TPrintElement& LElement : CElements)
    {
      bool LOk = false;
      // A missing or non-numeric value fails toInt and becomes -1, which leaves Visible checked
      // but selects no position.
      const int32_t LCode = ReadOptionText(TOptionStore::osOptions, QString::fromLatin1(LElement.Option)).toInt(&LOk);
      const int32_t LValue = LOk ? LCode : -1;
      Button(u"CheckBoxVisible", LElement)->setChecked(LValue != CNotPrinted);
      // A code outside 0..3 shows no position.
      QAbstractButton* LHeader = Button(u"RadioButtonVerticalAlignmentHeader", LElement);
      QAbstractButton* LFooter = Button(u"RadioButtonVerticalAlignmentFooter", LElement);
      QAbstractButton* LLeft = Button(u"RadioButtonAlignmentLeft", LElement);
      QAbstractButton* LRight = Button(u"RadioButtonAlignmentRight", LElement);
      const bool LKnown = LValue >= 0 && LValue <= 3;
      // Codes 2 and 3 mean header and codes 0 and 1 mean footer; even codes mean left and odd
      // codes mean right. Code 3, for example, checks Header and Right.
      SetRadioButtonChecked({LHeader, LFooter}, !LKnown ? nullptr : LValue >= 2 ? LHeader : LFooter);
      SetRadioButtonChecked({LRight, LLeft}, !LKnown ? nullptr : LValue % 2 == 0 ? LLeft : LRight);
    }
  }

  void PutData() override
  {
    TMyOptionsBaseFrame::PutData();
    for (const TPrintElement& LElement : CElements)
    {
      // An unchecked Visible stores 4. Otherwise footer with left gives 0 and footer with right
      // gives 1. Any other vertical state, including neither radio checked, gives 2 or 3, and
      // anything but Left checked counts as right.
      int32_t LCode = CNotPrinted;
      if (Button(u"CheckBoxVisible", LElement)->isChecked())
      {
        const bool LLeft = Button(u"RadioButtonAlignmentLeft", LElement)->isChecked();
        if (Button(u"RadioButtonVerticalAlignmentFooter", LElement)->isChecked())
          LCode = LLeft ? 0 : 1;
        else
          LCode = LLeft ? 2 : 3;
      }
      // The code is written as decimal text, the same form GetData parses.
      WriteOptionText(TOptionStore::osOptions, QString::fromLatin1(LElement.Option), QString::number(LCode));
    }
  }

  void SetFields() override
  {
    TMyOptionsBaseFrame::SetFields();
    // FPageControl stays null until MakeTabs has run, so any earlier call skips the geometry
    // update. After that, the visible sheet recomputes its size once the base class has updated
    // the fields.
    if (FPageControl)
      FPageControl->currentWidget()->updateGeometry();
  }

private:
  QAbstractButton* Button(QStringView APrefix, const TPrintElement& AElement) const
  {
    return qobject_cast<QAbstractButton*>(Control(APrefix.toString() + QString::fromLatin1(AElement.Suffix)));
  }

  void CheckCustom(const QString& APrefix, const QString& AOption)
  {
    // Any value other than exactly "True", including an empty or missing one, selects Custom; the
    // Editor radio is left to the base class mapping.
    if (ReadOptionText(TOptionStore::osOptions, AOption) != u"True")
      qobject_cast<QAbstractButton*>(Control(QStringLiteral("RadioButton%1Custom").arg(APrefix)))->setChecked(true);
  }

  // The rows were laid out in one column; the top-level ones move onto the
  // two tab sheets, the options rows first.
  void MakeTabs()
  {
    QVBoxLayout* LLayout = PageLayout();
    FPageControl = new QTabWidget(this);
    FPageControl->setObjectName(QStringLiteral("PageControl"));
    // Builds one tab sheet holding a frameless, resizable scroll area and returns the
    // top-left-aligned layout inside it, so content taller than the sheet scrolls.
    const auto LSheet = [this](const QString& ASheet, const QString& AScrollBox, const QString& ACaption)
    {
      auto* LSheetWidget = new QWidget;
      LSheetWidget->setObjectName(ASheet);
      auto* LSheetLayout = new QVBoxLayout(LSheetWidget);
      LSheetLayout->setContentsMargins(0, 0, 0, 0);
      auto* LScroll = new QScrollArea(LSheetWidget);
      LScroll->setObjectName(AScrollBox);
      LScroll->setWidgetResizable(true);
      LScroll->setFrameShape(QFrame::NoFrame);
      auto* LContent = new QWidget;
      auto* LContentLayout = new QVBoxLayout(LContent);
      LContentLayout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
      LScroll->setWidget(LContent);
      LSheetLayout->addWidget(LScroll);
      FPageControl->addTab(LSheetWidget, ACaption);
      return LContentLayout;
    };
    QVBoxLayout* LOptions =
        LSheet(QStringLiteral("TabSheetOptions"), QStringLiteral("ScrollBoxOptions"), QStringLiteral("Options"));
    QVBoxLayout* LHeaderAndFooter =
        LSheet(QStringLiteral("TabSheetHeadedAndFooter"), QStringLiteral("ScrollBoxHeaderAndFooter"),
               QStringLiteral("Header and footer"));
    // The four elements two by two, so that all of them fit in one view.
    auto* LElements = new QGridLayout;
    LHeaderAndFooter->addLayout(LElements);
    // Names of the four element group boxes, indexed like CElements, used to recognise them among
    // the laid-out widgets.
    QStringList LElementGroups;
    for (const TPrintElement& LElement : CElements)
      LElementGroups.append(QStringLiteral("GroupBox") + QString::fromLatin1(LElement.Suffix));
    QVBoxLayout* LTarget = LOptions;
    // Empties PageLayout front to back, keeping the declaration order. Deleting the layout item
    // leaves its widget alive, and items with no widget are dropped. Once the first element group
    // box is met, every later top-level widget goes to the Header and footer sheet.
    while (LLayout->count() > 0)
    {
      QLayoutItem* LItem = LLayout->takeAt(0);
      QWidget* LWidget = LItem->widget();
      delete LItem;
      if (!LWidget)
        continue;
      if (const qsizetype LElement = LElementGroups.indexOf(LWidget->objectName()); LElement >= 0)
      {
        // For example, element 3, PrintedBy, lands in row 1, column 1.
        LElements->addWidget(LWidget, int(LElement / 2), int(LElement % 2), Qt::AlignLeft | Qt::AlignTop);
        LTarget = LHeaderAndFooter;
      }
      else
        LTarget->addWidget(LWidget, 0, Qt::AlignLeft);
    }
    // Clears the page layout's alignment and gives the tab widget stretch 1, so the tabs take the
    // whole page.
    LLayout->setAlignment(Qt::Alignment());
    LLayout->addWidget(FPageControl, 1);
  }

  QTabWidget* FPageControl = nullptr;
};

// Registers the declaration under the page name during static initialization; the bool exists only
// to make the call run.
const bool GOptionsPrintFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsPrintFrame"), &OptionsPrintFrameDeclaration);

} // namespace OptionsPrintFrameUnit

// Creates the print frame, whose tabs are built by its constructor.
TMyOptionsBaseFrame* OptionsPrintFrame(QWidget* AOwner)
{
  return new OptionsPrintFrameUnit::TOptionsPrintFrame(AOwner);
}
