// probe page-drag: three page controls driven by real drags and right clicks.

#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace PageDragProbeTest
{
namespace
{

// "A1 A2 +@1": the pages of control AName and its active index.
QString Pages(const QString& ALine, const char* AName)
{
  const QJsonObject LControl = QJsonDocument::fromJson(ALine.toUtf8()).object().value(AName).toObject();
  QStringList LPages;
  for (const QJsonValue& LPage : LControl.value("pages").toArray())
    LPages.append(LPage.toString());
  return LPages.join(u' ') + u'@' + QString::number(LControl.value("active").toInt());
}

} // namespace

TEST(PageDragProbe, DragsRightClicksAndVisibleIndexesAsTheControlsSeeThem)
{
  const TProbeRun LRun =
      RunProbeProgram({"page-drag", "--right-click-select", "drag:A:0:B:0", "state", "drag:A:0:C:0", "rclick:B:2",
                       "hide:B:1", "visible:B:1", "visible:B:3", "visible:B:4", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  const QStringList LLines = LRun.Lines();
  ASSERT_EQ(LLines.size(), 5) << LRun.Out.constData();
  EXPECT_EQ(Pages(LLines[0], "A"), "A1 A2 +@1");
  EXPECT_EQ(Pages(LLines[0], "B"), "A0 B0 B1 B2 +@0");
  EXPECT_EQ(QJsonDocument::fromJson(LLines[0].toUtf8()).object().value("B").toObject().value("afterDragDrop").toInt(),
            1);
  EXPECT_EQ(LLines.mid(1, 3), (QStringList{"visible 1 2", "visible 3 4", "visible 4 -1"}));
  // C has another Tag: nothing moved, the press only made A1 active; the
  // right click selected B1.
  EXPECT_EQ(Pages(LLines[4], "C"), "C0 C1 C2 +@0");
  EXPECT_EQ(Pages(LLines[4], "A"), "A1 A2 +@0");
  EXPECT_EQ(Pages(LLines[4], "B"), "A0 B0 B1 B2 +@2");
}

} // namespace PageDragProbeTest
