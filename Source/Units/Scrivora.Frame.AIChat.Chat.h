#pragma once

#include "Scrivora.AIChat.Client.h"
#include "Scrivora.Translate.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTextBrowser>
#include <array>
#include <functional>

class QAction;
class QPlainTextEdit;
class QToolButton;

enum class TMessageKind : uint8_t
{
  mkUser,
  mkAssistant,
  mkSystem,
  mkError
};

using TAIChatAddMessage =
    std::function<void(const QString& AMessage, const TMessageKind AKind, const int32_t AMessagePos)>;

// A message's text as page markup: escaped first, so that what a message
// holds is shown as typed, then code fences, inline code, bold, "###"
// headings and line breaks.
QString AIChatMessageToHtml(const QString& AText);

// The page: images only from the view's own icons, nothing else is loaded.
class TAIChatHtmlViewer : public QTextBrowser
{
  Q_OBJECT

public:
  using TImageRequest = std::function<QImage(const QString& AName)>;
  explicit TAIChatHtmlViewer(QWidget* AParent, TImageRequest AImageRequest);

  QVariant loadResource(int AType, const QUrl& AName) override;

private:
  TImageRequest FImageRequest;
};

// One conversation: the messages sent with each request, and their page.
class TAIChatChatFrame : public TFrame
{
  Q_OBJECT

public:
  explicit TAIChatChatFrame(QWidget* AOwner = nullptr);
  ~TAIChatChatFrame() override;

  void NewMessage(const QString& AText, TMessageKind AKind, bool AUpdateHtmlViewer);
  void UpdateHtmlViewer(bool AWelcome);
  void CopyToClipboard(QObject* ASender = nullptr);
  // Finds the text, case-sensitive, and selects it; a message's position
  // marker ("AIChatDocPos=" + position + "#!;") scrolls to that message.
  bool Find(const QString& AText);
  void SelectAll();
  void Clear();

  const TAIChatAddMessage& AddMessage() const { return FAddMessage; }
  void SetAddMessage(TAIChatAddMessage AValue) { FAddMessage = std::move(AValue); }
  const QString& ChatGUID() const { return FChatGUID; }
  void SetChatGUID(const QString& AValue) { FChatGUID = AValue; }
  TAIChatClient* OpenAI() const { return FOpenAI; }
  void SetOpenAI(TAIChatClient* AValue) { FOpenAI = AValue; }
  bool IsTyping() const { return FIsTyping; }
  int32_t MessageCount() const { return FMessageCount; }
  const TAIChatBuffer& Buffer() const { return FBuffer; }

  // What each shown message was, for the window's list and for tests.
  struct TRow
  {
    TMessageKind Kind;
    QString Text;
    QString Html;
  };
  const QList<TRow>& Rows() const { return FRows; }
  // The whole page as loaded into the viewer.
  const QString& PageHtml() const { return FPageHtml; }

  TAIChatHtmlViewer* HtmlViewer() const { return FHTMLViewer; }

  QAction* ActionSend;
  QFrame* PanelSend;
  QFrame* PanelMemo;
  QFrame* PanelMemoQuery;
  QToolButton* SVGIconImageSend;
  QPlainTextEdit* MemoQuery;

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;

private:
  void CreatePageHeader();
  void AddMessageRow(const QString& AText, TMessageKind AKind, int32_t APosition);
  QImage HtmlViewerImageRequest(const QString& AName);
  void ActionSendExecute();
  void ShowAnswer(const QStringList& AContents);
  void ShowError(const QString& AText);
  void SetTyping(bool AValue);
  void MemoQueryKeyUp();
  void UpdateQueryHeight();

  TAIChatAddMessage FAddMessage;
  TAIChatBuffer FBuffer;
  QString FChatGUID;
  QStringList FContent;
  QStringList FContentHeader;
  TAIChatHtmlViewer* FHTMLViewer;
  // "SVG0", "SVG2", "SVG3", "SVG4", made on first use.
  std::array<QImage, 5> FImages;
  bool FIsTyping = false;
  int32_t FMessageCount = 0;
  QPointer<TAIChatClient> FOpenAI;
  // Used when no window gave a client.
  TAIChatClient* FOwnClient = nullptr;
  QPointer<TAIChatRequest> FRequest;
  QString FTextHint;
  QList<TRow> FRows;
  QString FPageHtml;
};
