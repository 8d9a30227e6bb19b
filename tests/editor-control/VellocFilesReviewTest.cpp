#include "Velloc.h"

#include <QBuffer>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{

// A device whose reads fail once the bytes it was given are used up.
class TFailingReader : public QIODevice
{
public:
  explicit TFailingReader(QByteArray ABytes) : FBytes(std::move(ABytes)) { open(QIODevice::ReadOnly); }
  bool isSequential() const override { return true; }

protected:
  qint64 readData(char* AData, qint64 AMaxSize) override
  {
    if (FBytes.isEmpty())
    {
      setErrorString(QStringLiteral("Input/output error"));
      return -1;
    }
    const qint64 LCount = std::min<qint64>(AMaxSize, FBytes.size());
    memcpy(AData, FBytes.constData(), size_t(LCount));
    FBytes.remove(0, LCount);
    return LCount;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

private:
  QByteArray FBytes;
};

// A load that breaks off part way leaves a document that is not whole: it
// cannot be edited (and so not saved over its file by accident) until a
// load succeeds.
TEST(VellocFilesReviewTest, ALoadThatBreaksOffLeavesTheDocumentReadOnly)
{
  for (const QByteArray& LFirst : {QByteArray("one\ntwo\n") + QByteArray(1016, 'a'), QByteArray(1024, 'a')})
  {
    QWidget LParent;
    TVelloc LEditor(&LParent);
    LEditor.SetFileMaxReadBufferSize(1024);
    LEditor.SetText(QStringLiteral("old"));
    TFailingReader LStream(LFirst);
    EXPECT_THROW(LEditor.LoadFromStream(LStream), Exception);
    ASSERT_TRUE(LEditor.Lines()->LoadIncomplete());
    EXPECT_TRUE(LEditor.ReadOnly());
    EXPECT_GE(LEditor.Lines()->Count(), 1);
    const QString LText = LEditor.Text();
    LEditor.CommandProcessor(TKeyCommands::Char, QLatin1Char('x'));
    LEditor.CommandProcessor(TKeyCommands::BlockIndent);
    EXPECT_EQ(LEditor.Text(), LText);

    QBuffer LGood;
    LGood.setData("fine\n");
    ASSERT_TRUE(LGood.open(QIODevice::ReadOnly));
    LEditor.LoadFromStream(LGood);
    EXPECT_FALSE(LEditor.ReadOnly());
  }
}

TEST(VellocFilesReviewTest, AFailedLoadKeepsAReadOnlySetByTheCaller)
{
  QWidget LParent;
  TVelloc LEditor(&LParent);
  LEditor.SetFileMaxReadBufferSize(1024);
  LEditor.SetReadOnly(true);
  TFailingReader LStream(QByteArray(1024, 'a'));
  EXPECT_THROW(LEditor.LoadFromStream(LStream), Exception);
  QBuffer LGood;
  LGood.setData("fine\n");
  ASSERT_TRUE(LGood.open(QIODevice::ReadOnly));
  LEditor.LoadFromStream(LGood);
  EXPECT_TRUE(LEditor.ReadOnly());
}

// Loading into a control that was already edited leaves nothing of the old
// document behind: no caret on a line that is gone, no undo of another text,
// no modified state.
TEST(VellocFilesReviewTest, LoadingIntoAnEditedControlStartsAfresh)
{
  QWidget LParent;
  TVelloc LEditor(&LParent);
  LParent.resize(300, 200);
  LParent.show();
  LEditor.SetText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8"));
  LEditor.SetTextPosition(GetPosition(2, 6));
  LEditor.SetSelectedText(QStringLiteral("x"));
  ASSERT_TRUE(LEditor.CanUndo()) << LEditor.Text().toStdString();
  ASSERT_TRUE(LEditor.Modified());

  QBuffer LNew;
  LNew.setData("ab\ncd\n");
  ASSERT_TRUE(LNew.open(QIODevice::ReadOnly));
  LEditor.LoadFromStream(LNew);
  EXPECT_FALSE(LEditor.Modified());
  EXPECT_FALSE(LEditor.CanUndo());
  EXPECT_EQ(LEditor.TextPosition().Line, 0);
  EXPECT_EQ(LEditor.TextPosition().Char, 1);
  const int32_t LCount = LEditor.Lines()->Count();
  LEditor.SetSelectedText(QStringLiteral("z"));
  EXPECT_EQ(LEditor.Lines()->Count(), LCount); // no lines padded up to the old caret
  EXPECT_EQ(LEditor.Lines()->Get(0), QStringLiteral("zab"));
}

} // namespace
