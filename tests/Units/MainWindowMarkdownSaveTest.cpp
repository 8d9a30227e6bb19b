// The Markdown preview's "Save as...": the rendered page into the file the
// save dialog gives, in UTF-8 with its mark, line by line.

#include "FileDialog.h"
#include "MainFormHome.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.h"
#include "Scrivora.Markdown.Preview.h"
#include "TestSupport.h"

#include <QAction>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace MainWindowMarkdownSaveTest
{

TEST(MainWindowMarkdown, SaveAsWritesThePreviewPageInUtf8WithItsMark)
{
  TMainFormHome LHome;
  // The preview must be visible for the page to have a Markdown viewer to read.
  LHome.StartWithSettings("[Options]\r\nMarkdownPreviewVisible=True\r\n");
  TMainForm LForm({"-mi"});
  LForm.show();
  LForm.ActiveEditor()->Open(LHome.File(QStringLiteral("doc.md"), "# Title\n\nSome *words*.\n"));
  TsTabSheet* LTab = LForm.ActiveEditor()->GetActivePage();
  ASSERT_NE(LTab, nullptr);
  const auto* LViewer = qobject_cast<const TMarkdownViewer*>(LTab->Previews().MarkdownPreviewHtmlViewer);
  ASSERT_NE(LViewer, nullptr);
  // SpinUntil waits until the rendering has reached the viewer's page.
  ASSERT_TRUE(SpinUntil([&] { return LViewer->Page().contains(QStringLiteral("Title")); }));

  const QString LTarget = LHome.Work() + QStringLiteral("/page.html");
  TSaveDialogRequest LAsked;
  QString LAnswer = LTarget;
  // The runner records the dialog's request and answers with LAnswer by reference, so clearing
  // LAnswer later makes the next save return an empty name.
  const TSaveDialogRunner LPrevious = SetSaveDialogRunner(
      [&](const TSaveDialogRequest& ARequest)
      {
        LAsked = ARequest;
        return LAnswer;
      });
  // Puts the previous runner back however the test leaves, early assertions included.
  const auto LRestore = qScopeGuard([&] { SetSaveDialogRunner(LPrevious); });
  QAction* LAction = LForm.FindAction(QStringLiteral("ActionMarkdownSaveAs"));
  ASSERT_NE(LAction, nullptr);
  LAction->trigger();
  EXPECT_EQ(LAsked.Title, QStringLiteral("Save As"));
  EXPECT_TRUE(LAsked.Filter.endsWith(QStringLiteral(" (*.html)"))) << LAsked.Filter.toStdString();
  // The filter offers *.html without a separate *.htm entry.
  EXPECT_FALSE(LAsked.Filter.contains(QStringLiteral("*.htm "))) << LAsked.Filter.toStdString();
  EXPECT_EQ(LAsked.DefaultExt, QStringLiteral("html"));

  QFile LFile(LTarget);
  ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
  const QByteArray LBytes = LFile.readAll();
  ASSERT_TRUE(LBytes.startsWith("\xEF\xBB\xBF"));
  QString LExpected;
  // Line by line: each line's break becomes one line feed.
  for (const QString& LLine : LViewer->Page().split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
    LExpected += LLine + u'\n';
  // The three bytes of the UTF-8 mark are skipped before comparing.
  EXPECT_EQ(QString::fromUtf8(LBytes.mid(3)), LExpected);

  // Cancelled: nothing is written.
  LFile.close();
  ASSERT_TRUE(QFile::remove(LTarget));
  // An empty file name from the runner is the cancelled case checked here.
  LAnswer.clear();
  LAction->trigger();
  EXPECT_FALSE(QFile::exists(LTarget));
}

} // namespace MainWindowMarkdownSaveTest
