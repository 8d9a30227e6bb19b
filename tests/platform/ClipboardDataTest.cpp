#include "ClipboardData.h"

#include <gtest/gtest.h>

namespace
{

TClipboardFormat HTMLFormat()
{
  return RegisterClipboardFormat(QStringLiteral("HTML Format"));
}

// The fragment an "HTML Format" text names by its offsets.
QByteArray FragmentOf(const QByteArray& AText)
{
  const auto Number = [&](const char* AKey)
  {
    const qsizetype LAt = AText.indexOf(AKey) + qsizetype(qstrlen(AKey));
    return AText.mid(LAt, 8).toLongLong();
  };
  return AText.mid(Number("StartFragment:"), Number("EndFragment:") - Number("StartFragment:"));
}

TEST(ClipboardDataTest, HTMLGoesToTheDesktopClipboardWithoutTheHeader)
{
  const QByteArray LHtml = "<html><body><!--StartFragment--><b>\xC3\xA9</b><!--EndFragment--></body></html>";
  const QByteArray LText = HTMLFormatText(LHtml, 32, 41);
  EXPECT_TRUE(LText.startsWith("Version:1.0\r\nStartHTML:00000097\r\nEndHTML:00000170\r\n"));
  EXPECT_EQ(FragmentOf(LText), "<b>\xC3\xA9</b>");
  EXPECT_EQ(ClipboardFormatMimeType(HTMLFormat()), "text/html");
  EXPECT_EQ(ClipboardFormatToMimeData(HTMLFormat(), LText), LHtml);
  // And back for a caller that asks for the format: the same bytes.
  EXPECT_EQ(ClipboardFormatFromMimeData(HTMLFormat(), LHtml), LText);
}

TEST(ClipboardDataTest, PlainHTMLFromTheClipboardGetsAHeaderNamingItsFragment)
{
  const struct
  {
    QByteArray Html;
    QByteArray Fragment;
  } LRows[] = {
      {"<p>x<!--StartFragment-->marked<!--EndFragment-->y</p>", "marked"},
      {"<HTML><BODY class=\"a\">in the body</BODY></HTML>", "in the body"},
      {"<i>no body at all</i>", "<i>no body at all</i>"},
      {"", ""},
  };
  for (const auto& LRow : LRows)
  {
    const QByteArray LText = ClipboardFormatFromMimeData(HTMLFormat(), LRow.Html);
    EXPECT_TRUE(LText.startsWith("Version:1.0\r\n")) << LRow.Html.constData();
    EXPECT_EQ(FragmentOf(LText), LRow.Fragment) << LRow.Html.constData();
    EXPECT_EQ(ClipboardFormatToMimeData(HTMLFormat(), LText), LRow.Html);
  }
}

TEST(ClipboardDataTest, OtherDataPassesUnchanged)
{
  const TClipboardFormat LRtf = RegisterClipboardFormat(QStringLiteral("Rich Text Format"));
  const QByteArray LHeaderLike = "Version:1.0\r\nStartHTML:00000097\r\n";
  EXPECT_EQ(ClipboardFormatToMimeData(LRtf, LHeaderLike), LHeaderLike);
  EXPECT_EQ(ClipboardFormatFromMimeData(LRtf, "{\\rtf1}"), "{\\rtf1}");
  // A header whose offsets point past the data is no header: kept as it is.
  const QByteArray LBroken = "Version:1.0\r\nStartHTML:99999999\r\nEndHTML:99999999\r\n<b>x</b>";
  EXPECT_EQ(ClipboardFormatToMimeData(HTMLFormat(), LBroken), LBroken);
  // Text that already has a header is not framed twice.
  EXPECT_EQ(ClipboardFormatFromMimeData(HTMLFormat(), LBroken), LBroken);
}

} // namespace
