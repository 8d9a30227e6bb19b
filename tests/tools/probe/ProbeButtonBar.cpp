/*
 * Reads a JSON spec, builds a button bar with its items inside a shown window, and prints each
 * item's name, visibility, geometry, caption, hint and dropdown-arrow kind as JSON, or an "error"
 * object when something fails. RunButtonBar parses the file, installs an error hook for the run,
 * configures the bar, adds the items between BeginUpdate and EndUpdate, lets pending events run,
 * and then reads the laid-out result back from the bar. Actions are kept by name, so items naming
 * the same action get one TAction, set up from the first such item. Dropdown menus are held in a
 * local list that is destroyed after the window and the bar.
 */
#include "Probe.h"

#include "Action.h"
#include "ButtonBar.Control.h"
#include "ErrorBoundary.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QMap>
#include <QMenu>
#include <memory>

namespace ProbeButtonBarCommand
{
namespace
{

// Target for actions whose item asks for a handler; Execute does nothing, so the spec's "handler"
// flag only decides whether an OnExecute method is set.
class TProbeHandler
{
public:
  void Execute(QObject*) {}
};

// Returns x, y, width and height; a null widget gives the values of an empty default QRect instead
// of failing.
QJsonArray Geometry(const QWidget* AWidget)
{
  const QRect LRect = AWidget ? AWidget->geometry() : QRect();
  return QJsonArray{LRect.x(), LRect.y(), LRect.width(), LRect.height()};
}

// Prints {"error": AText} as indented JSON on the probe's output and gives exit code 1, so
// failures after the usage check are reported as JSON.
int Fail(const QString& AText)
{
  ProbeOut(QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("error"), AText}}).toJson()));
  return 1;
}

// An unknown name clears AOk but the loop goes on, so the known names still land in the returned
// set; non-string entries read as empty strings and count as unknown, and an empty array gives an
// empty set with AOk true.
TButtonBarOptions ReadOptions(const QJsonArray& ANames, bool& AOk)
{
  static const QMap<QString, TButtonBarOption> CNames{
      {QStringLiteral("opFormatCaptions"), TButtonBarOption::opFormatCaptions},
      {QStringLiteral("opIgnoreFocus"), TButtonBarOption::opIgnoreFocus},
      {QStringLiteral("opSetFocusOnButtonClick"), TButtonBarOption::opSetFocusOnButtonClick},
      {QStringLiteral("opShowCaptions"), TButtonBarOption::opShowCaptions},
      {QStringLiteral("opShowHints"), TButtonBarOption::opShowHints}};
  TButtonBarOptions LOptions;
  AOk = true;
  for (const QJsonValue& LName : ANames)
  {
    if (!CNames.contains(LName.toString()))
      AOk = false;
    else
      LOptions += CNames.value(LName.toString());
  }
  return LOptions;
}

// SPEC: {"orientation": "horizontal"|"vertical", "options": [...], "autoSize": bool,
// "width": n, "height": n, "items": [{"style", "caption", "hint", "action",
// "shortcut", "visible", "dropdown", "handler"}], "find": name}. Items naming the
// same action share it.
int RunButtonBar(const QStringList& AArguments)
{
  // Exactly one argument, the spec path, is accepted; anything else is a usage error with exit
  // code 2.
  if (AArguments.size() != 1)
  {
    ProbeError(QStringLiteral("usage: probe button-bar SPEC.json\n"));
    return 2;
  }
  QFile LFile(AArguments[0]);
  if (!LFile.open(QIODevice::ReadOnly))
    return Fail(QStringLiteral("Cannot open \"%1\"").arg(AArguments[0]));
  QJsonParseError LParseError;
  const QJsonDocument LDocument = QJsonDocument::fromJson(LFile.readAll(), &LParseError);
  // Anything but a JSON object is rejected, a valid array included.
  if (!LDocument.isObject())
    return Fail(LParseError.errorString());
  const QJsonObject LSpec = LDocument.object();

  QString LHandlerError;
  // Errors reported through the hook during the build are stored instead of shown; a later one
  // overwrites an earlier one, and a stored error turns the result into a failure at the end.
  const TErrorHook LPrevious = SetErrorHook([&LHandlerError](const QString& AText) { LHandlerError = AText; });
  TProbeHandler LHandler;
  QMap<QString, TAction*> LActions;
  // Declared before the window, so the menus are destroyed after it and stay valid for as long as
  // the bar refers to them.
  std::vector<std::unique_ptr<QMenu>> LMenus;
  QWidget LWindow;
  // Parented to the window, which deletes it.
  auto* LBar = new TButtonBar(&LWindow);
  QJsonObject LResult;
  try
  {
    // Any orientation other than "vertical", a missing one included, gives a horizontal bar.
    LBar->SetOrientation(LSpec.value(QStringLiteral("orientation")).toString() == QLatin1String("vertical")
                             ? TScrollOrientation::soVertical
                             : TScrollOrientation::soHorizontal);
    if (LSpec.contains(QStringLiteral("options")))
    {
      bool LOk = true;
      LBar->SetOptions(ReadOptions(LSpec.value(QStringLiteral("options")).toArray(), LOk));
      if (!LOk)
        return Fail(QStringLiteral("unknown option"));
    }
    if (LSpec.value(QStringLiteral("autoSize")).toBool())
    {
      LBar->SetAlign(TAlign::alNone);
      LBar->SetAutoSize(true);
    }
    // Width and height default to 600 and 40 when absent.
    LBar->resize(LSpec.value(QStringLiteral("width")).toInt(600), LSpec.value(QStringLiteral("height")).toInt(40));
    // The window is 20 pixels larger than the bar or than 100 in each direction, whichever is
    // more; a 600 by 40 bar gives a 620 by 120 window.
    LWindow.resize(std::max(LBar->width(), 100) + 20, std::max(LBar->height(), 100) + 20);
    LWindow.show();
    LBar->Items().BeginUpdate();
    for (const QJsonValue& LValue : LSpec.value(QStringLiteral("items")).toArray())
    {
      const QJsonObject LSpecItem = LValue.toObject();
      TButtonBarCollectionItem* LItem = LBar->Items().Add();
      // A missing style means "button", which keeps the item's default style; an unknown style
      // throws, and the catch below turns it into an error result.
      const QString LStyle = LSpecItem.value(QStringLiteral("style")).toString(QStringLiteral("button"));
      if (LStyle == QLatin1String("divider"))
        LItem->SetStyle(TButtonBarItemStyle::stDivider);
      else if (LStyle == QLatin1String("space"))
        LItem->SetStyle(TButtonBarItemStyle::stSpace);
      else if (LStyle != QLatin1String("button"))
        throw EButtonBarException(QStringLiteral("unknown style \"%1\"").arg(LStyle));
      const QString LCaption = LSpecItem.value(QStringLiteral("caption")).toString();
      const QString LHint = LSpecItem.value(QStringLiteral("hint")).toString();
      // Items are visible unless "visible" is false.
      const bool LVisible = LSpecItem.value(QStringLiteral("visible")).toBool(true);
      QMenu* LMenu = nullptr;
      // A dropdown item gets its own menu with one entry, owned by LMenus.
      if (LSpecItem.value(QStringLiteral("dropdown")).toBool())
      {
        LMenus.push_back(std::make_unique<QMenu>());
        LMenu = LMenus.back().get();
        LMenu->addAction(QStringLiteral("Item"));
      }
      const QString LActionName = LSpecItem.value(QStringLiteral("action")).toString();
      if (!LActionName.isEmpty())
      {
        // The map reference is null for a new name, so the first item naming an action creates it
        // and later items reuse it, ignoring their own caption, hint, shortcut, visible and
        // handler values.
        TAction*& LAction = LActions[LActionName];
        if (!LAction)
        {
          // Owned by the window.
          LAction = new TAction(LCaption, &LWindow);
          LAction->setObjectName(LActionName);
          LAction->SetHint(LHint);
          LAction->setShortcut(QKeySequence(LSpecItem.value(QStringLiteral("shortcut")).toString()));
          LAction->setVisible(LVisible);
          if (LSpecItem.value(QStringLiteral("handler")).toBool())
            LAction->SetOnExecute(MakeMethod<void(QObject*)>(&LHandler, &TProbeHandler::Execute));
        }
        // For an action item the caption, hint and visibility go to the action instead of being
        // set on the item.
        if (LMenu)
        {
          LItem->SetDropdownMenu(LMenu);
          LItem->Dropdown().SetVisible(true);
        }
        LItem->SetAction(LAction);
      }
      else
      {
        LItem->SetCaption(LCaption);
        LItem->SetHint(LHint);
        LItem->SetVisible(LVisible);
        if (LMenu)
        {
          LItem->SetDropdownMenu(LMenu);
          LItem->Dropdown().SetVisible(true);
        }
        // A "name" is applied only to items without an action.
        if (LSpecItem.contains(QStringLiteral("name")))
          LItem->SetName(LSpecItem.value(QStringLiteral("name")).toString());
      }
    }
    LBar->Items().EndUpdate();
    // Lets the shown window handle queued events before geometry is read back.
    QApplication::processEvents();

    QJsonArray LItems;
    for (int32_t I = 0; I < LBar->Items().Count(); ++I)
    {
      TButtonBarCollectionItem* LItem = LBar->Items().Items(I);
      TButtonBarControl* LButton = LItem->Button();
      // The item's panel stands for it when there is one, else its button; when both are null the
      // item reads as not visible with the empty rect.
      const QWidget* LControl = LItem->ButtonPanel() ? static_cast<QWidget*>(LItem->ButtonPanel()) : LButton;
      QString LArrow = QStringLiteral("none");
      int32_t LArrowWidth = 0;
      // A separate dropdown button gives "part" with that button's width; otherwise an arrow drawn
      // inside the button gives "inside" with its width; otherwise "none" with width 0.
      if (LItem->DropdownButton())
      {
        LArrow = QStringLiteral("part");
        LArrowWidth = LItem->DropdownButton()->width();
      }
      else if (LButton && LButton->ArrowWidth > 0)
      {
        LArrow = QStringLiteral("inside");
        LArrowWidth = LButton->ArrowWidth;
      }
      LItems.append(QJsonObject{{QStringLiteral("name"), LItem->GetDisplayName()},
                                {QStringLiteral("visible"), LControl && LControl->isVisibleTo(LBar)},
                                {QStringLiteral("geometry"), Geometry(LControl)},
                                {QStringLiteral("caption"), LButton ? LButton->text() : QString()},
                                {QStringLiteral("hint"), LButton ? LButton->toolTip() : QString()},
                                {QStringLiteral("arrow"), LArrow},
                                {QStringLiteral("arrowWidth"), LArrowWidth}});
    }
    LResult.insert(QStringLiteral("items"), LItems);
    // The bar's size is read after layout, not taken from the spec.
    LResult.insert(QStringLiteral("size"), QJsonArray{LBar->width(), LBar->height()});
    // "find" looks an item up by name and reports that item's display name.
    if (LSpec.contains(QStringLiteral("find")))
      LResult.insert(QStringLiteral("found"),
                     LBar->GetItemByName(LSpec.value(QStringLiteral("find")).toString())->GetDisplayName());
  }
  catch (const Exception& E)
  {
    // The previous hook is restored on this path too, before the error is printed.
    SetErrorHook(LPrevious);
    return Fail(E.Message());
  }
  SetErrorHook(LPrevious);
  // An error that came through the hook without a throw still fails the run, after the previous
  // hook is back.
  if (!LHandlerError.isEmpty())
    return Fail(LHandlerError);
  ProbeOut(QString::fromUtf8(QJsonDocument(LResult).toJson()));
  return 0;
}

const TProbeRegistration GButtonBar({"button-bar", "SPEC.json",
                                     "builds a button bar from a JSON list of items and prints its layout as JSON",
                                     RunButtonBar, true});

} // namespace
} // namespace ProbeButtonBarCommand
